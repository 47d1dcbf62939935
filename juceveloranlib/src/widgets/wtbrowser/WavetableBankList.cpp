/*
 * Fills the bank list from folders on disk: those below "Factory" and those below "User" in the
 * sample root, with the optional subfolder in between. Filling also creates the user folders, so
 * it writes to the disk as well as reading it. Choosing or deleting a bank is only passed on to
 * the owner, which does the work. The default user bank and the subfolder shape the paths, so they
 * have to be set before a fill.
 */
#include "juceveloranlib/src/widgets/wtbrowser/WavetableBankList.h"

#include "basictools/Log.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/widgets/wtbrowser/WTBrowserNames.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace Veloran::JuceVeloranLib::LumoraShared
{
namespace fs = std::filesystem;

WavetableBankList::WavetableBankList(const std::string& name) : WTBrowserList(name) {}

std::unique_ptr<WavetableBankList> WavetableBankList::Create(const XmlTools::Node* node, const std::string& name,
                                                             DeclarativeUI::UIBuilderContext& context)
{
    auto list = std::make_unique<WavetableBankList>(name);
    list->ReadAttributes(node, context);
    const XmlTools::Node* style = DeclarativeUI::GetPredefinedStyle(node, context);
    // Empty pieces are dropped, so "a,,b" ignores just a and b.
    list->mIgnoredBanks = SplitText(
        DeclarativeUI::GetAttributeOrDefault("ignore-banks", node, style, "", context.mStringConstants), ',', false);
    return list;
}

// Returns the names of the direct subfolders, sorted because directory order is unspecified. A
// folder that cannot be opened gives an empty list; a read error part way keeps the names found so
// far.
std::vector<std::string> WavetableBankList::ListBanks(const std::string& folder) const
{
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    {
        std::error_code status;
        const std::string name = it->path().filename().string();
        // The ignored names match exactly, case included. A link to a directory counts as a
        // directory.
        if (it->is_directory(status) &&
            std::find(mIgnoredBanks.begin(), mIgnoredBanks.end(), name) == mIgnoredBanks.end())
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

void WavetableBankList::FillItems(bool, bool)
{
    const std::string sub = mBankSubfolder.empty() ? std::string() : "/" + mBankSubfolder;
    std::vector<std::string> factory;
    std::error_code error;
    const std::string factoryFolder = mFolder + "/Factory" + sub;
    if (fs::is_directory(factoryFolder, error))
        factory = ListBanks(factoryFolder);
    const std::string userFolder = mFolder + "/User" + sub;
    // Created before the user folder is listed below, so that the default user bank appears even
    // on a fresh sample root.
    fs::create_directories(userFolder, error);
    if (!mDefaultUserBank.empty())
        fs::create_directories(userFolder + "/" + mDefaultUserBank, error);
    if (error)
        VLOG("gui", kLogError, "Cannot create the user banks' folder " + userFolder + ": " + error.message());
    for (const std::string& name : factory)
        AddItem(std::make_unique<WTBrowserItem>(name, true, true, mStyle, false));
    // Counted once the factory banks are in: with 4 of them the default user bank goes in at index
    // 4, ahead of user banks that sort before it.
    const auto factoryCount = static_cast<std::int64_t>(mItems.size());
    for (const std::string& name : ListBanks(userFolder))
    {
        const bool isDefault = name == mDefaultUserBank;
        auto item = std::make_unique<WTBrowserItem>(name, isDefault, false, mStyle, false);
        item->SetContainer(this);
        AddItem(std::move(item), isDefault ? factoryCount : -1);
    }
}

int WavetableBankList::LayoutItems()
{
    const ItemGeometry geometry = BankItemGeometry(getWidth());
    ItemStyle style = mStyle;
    style.mFullName = true;
    for (std::size_t i = 0; i < mItems.size(); ++i)
    {
        mItems[i]->setBounds(0, geometry.mPitch * static_cast<int>(i), geometry.mWidth, geometry.mHeight);
        mItems[i]->ApplyStyle(style);
    }
    // One pitch more than the items take: 3 items at a pitch of 20 start at 0, 20 and 40, and the
    // result is 80.
    return geometry.mPitch * static_cast<int>(mItems.size() + 1);
}

void WavetableBankList::DeleteItem(const std::string& name)
{
    if (mOwner != nullptr)
        mOwner->OnDeleteBank(name);
}

void WavetableBankList::ChooseItem(WTBrowserItem& item)
{
    // The default user bank is created as a fixed item too, so being fixed is not enough to report
    // a factory bank.
    if (mOwner != nullptr)
        mOwner->OnBankChosen(item.GetName(), item.IsFixed() && item.GetName() != mDefaultUserBank);
}

std::string WavetableBankList::GetDeleteMessage(const std::string& name) const
{
    return "Are you sure you want to delete bank " + name + " ? All presets using " + mFileType +
           "s coming from this bank will be affected.";
}
} // namespace Veloran::JuceVeloranLib::LumoraShared
