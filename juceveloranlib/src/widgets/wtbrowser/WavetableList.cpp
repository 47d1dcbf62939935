/*
 * Turns the files of one folder into list items and passes what the user does with them on to an
 * owner. Create builds a list from XML. FillItems then makes items from the files of mFolder that
 * pass Accepts, and LayoutItems places and styles them. Choices, deletions and double clicks are
 * handed to mOwner and dropped while it is null.
 */
#include "juceveloranlib/src/widgets/wtbrowser/WavetableList.h"

#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/widgets/wtbrowser/WTBrowserNames.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace Veloran::JuceVeloranLib::LumoraShared
{
namespace fs = std::filesystem;

WavetableList::WavetableList(const std::string& name)
    : WTBrowserList(name), mExtensions(WildcardToExtensions(kDefaultWildcard))
{}

std::unique_ptr<WavetableList> WavetableList::Create(const XmlTools::Node* node, const std::string& name,
                                                     DeclarativeUI::UIBuilderContext& context)
{
    auto list = std::make_unique<WavetableList>(name);
    list->ReadAttributes(node, context);
    const XmlTools::Node* style = DeclarativeUI::GetPredefinedStyle(node, context);
    list->mExtensions = WildcardToExtensions(
        DeclarativeUI::GetAttributeOrDefault("wildcard", node, style, kDefaultWildcard, context.mStringConstants));
    return list;
}

bool WavetableList::Accepts(const std::string& fileName) const
{
    return HasAcceptedExtension(fileName, mExtensions);
}

void WavetableList::FillItems(bool factory, bool withDefault)
{
    std::vector<std::string> names;
    // With the error code a missing or unreadable folder does not throw: the loop ends and no
    // files are listed.
    std::error_code error;
    for (fs::directory_iterator it(mFolder, error), end; !error && it != end; it.increment(error))
    {
        // Kept apart from error, so a file whose type cannot be read is skipped without ending the
        // loop.
        std::error_code status;
        const std::string fileName = it->path().filename().string();
        if (it->is_regular_file(status) && Accepts(fileName))
            names.push_back(fileName);
    }
    // Sorted before the default item is added, which keeps that item first. The order is by bytes:
    // "Saw(1).wav" comes before "Saw.wav".
    std::sort(names.begin(), names.end());
    if (withDefault)
        AddItem(std::make_unique<WTBrowserItem>(mDefaultWavetable, true, false, mStyle, true));
    for (const std::string& fileName : names)
    {
        auto item = std::make_unique<WTBrowserItem>(fileName, factory, false, mStyle, false);
        item->SetContainer(this);
        AddItem(std::move(item));
    }
}

int WavetableList::LayoutItems()
{
    const ItemGeometry geometry = WavetableItemGeometry(getWidth());
    for (std::size_t i = 0; i < mItems.size(); ++i)
    {
        mItems[i]->setBounds(0, geometry.mPitch * static_cast<int>(i), geometry.mWidth, geometry.mHeight);
        mItems[i]->ApplyStyle(mStyle);
    }
    // Leaves one spare row at the end: four items with a pitch of 15 give 75.
    return geometry.mPitch * static_cast<int>(mItems.size() + 1);
}

void WavetableList::DeleteItem(const std::string& name)
{
    if (mOwner != nullptr)
        mOwner->OnDeleteWavetable(name);
}

void WavetableList::ChooseItem(WTBrowserItem& item)
{
    if (mOwner != nullptr)
        mOwner->OnWavetableChosen(item.GetName(), item.IsDefault());
}

std::string WavetableList::GetDeleteMessage(const std::string& name) const
{
    return "Are you sure you want to delete " + mFileType + " " + name + " ? This will affect all presets using this " +
           mFileType + ".";
}

void WavetableList::OnMouseDoubleClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&)
{
    if (mOwner != nullptr && dynamic_cast<WTBrowserItem*>(component) != nullptr)
        mOwner->OnWavetableDoubleClicked(component->GetName());
}
} // namespace Veloran::JuceVeloranLib::LumoraShared
