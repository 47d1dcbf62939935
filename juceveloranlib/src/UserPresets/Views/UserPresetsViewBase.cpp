/*
 * Holds what list views of user presets share: reading their style from XML, owning the item
 * buttons, stacking them and showing which are selected. ReadListAttributes has to run before
 * AddItem, because each item copies the colours when it is added. The views supply IsItemSelected,
 * which UpdateItemsState asks for every item, and use StackItems to lay the items out and learn
 * the height they need.
 */
#include "juceveloranlib/src/UserPresets/Views/UserPresetsViewBase.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/UIBuilder.h"
#include "juceveloranlib/src/DeclarativeUI/UIBuilderUtils.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserController.h"
#include "juceveloranlib/src/UserPresets/PlaylistController.h"
#include "juceveloranlib/src/graphics/AttributeReading.h"

#include <algorithm>
#include <stdexcept>

namespace Veloran::JuceVeloranLib
{
// Follows the chain from builder to preset manager to browser controller to playlists. A missing
// link or one of another type leaves null for the next step, so each such case ends in the same
// exception and the reference returned is valid.
PlaylistController& RequirePlaylistController(DeclarativeUI::UIBuilderContext& context)
{
    const auto* builder = dynamic_cast<DeclarativeUI::UIBuilder*>(context.mControllerGenerator);
    IPresetManager* presets = builder != nullptr ? builder->GetPresetManager() : nullptr;
    auto* browser =
        presets != nullptr ? dynamic_cast<PresetBrowserController*>(presets->GetBrowserController()) : nullptr;
    auto* playlists = browser != nullptr ? dynamic_cast<PlaylistController*>(browser->GetPlaylists()) : nullptr;
    if (playlists == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    return *playlists;
}

UserPresetsViewBase::UserPresetsViewBase(const std::string& name, PlaylistController& controller)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mController(controller)
{}

UserPresetsViewBase::~UserPresetsViewBase()
{
    ClearItems();
}

void UserPresetsViewBase::ReadListAttributes(const XmlTools::Node* node, DeclarativeUI::UIBuilderContext& context)
{
    const XmlTools::Node* style = DeclarativeUI::GetPredefinedStyle(node, context);
    const std::string owner = GetName();
    if (const XmlTools::Attribute* a = DeclarativeUI::FindAttribute("item-h", node, style))
    {
        // A height of 0 or less is refused, as the items would be stacked with no room. Without
        // the attribute the default height stays.
        mItemHeight = AttributeReading::WholeNumber(a, context, owner);
        if (mItemHeight <= 0)
            VELORAN_THROW(owner + ": item-h must be above 0");
    }
    // An attribute that is absent from both node and style leaves the field's default in place.
    const auto colour = [&](std::string_view attribute, juce::Colour& field) {
        if (const XmlTools::Attribute* a = DeclarativeUI::FindAttribute(attribute, node, style))
            field = AttributeReading::Colour(a, context, owner);
    };
    colour("text-color-grey", mGreyTextColour);
    colour("item-bg-color", mItemColour);
    colour("item-active-color", mItemActiveColour);
    colour("text-color-active", mItemTextActiveColour);
    if (const XmlTools::Attribute* a = DeclarativeUI::FindAttribute("minimum-height-component", node, style))
        mMinimumHeightName = AttributeReading::Text(a, context);
}

void UserPresetsViewBase::InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root)
{
    FindPopups(root);
    // The component is looked up only now because the name may refer to one built later than this
    // view.
    if (!mMinimumHeightName.empty() && root != nullptr)
        mMinimumHeight = root->FindChild(mMinimumHeightName, true);
}

Button* UserPresetsViewBase::GetItem(std::int32_t index) const
{
    // Any index outside the list gives null, so callers can pass an IndexOfItem result of -1
    // unchecked but must test the answer.
    return index >= 0 && index < static_cast<std::int32_t>(mItems.size())
               ? mItems[static_cast<std::size_t>(index)].get()
               : nullptr;
}

std::int32_t UserPresetsViewBase::IndexOfItem(const juce::Component* component) const
{
    for (std::size_t i = 0; i < mItems.size(); ++i)
        if (mItems[i].get() == component)
            return static_cast<std::int32_t>(i);
    return -1;
}

void UserPresetsViewBase::ClearItems()
{
    for (auto& item : mItems)
    {
        // Each item is detached as listener source and child before it is destroyed by the clear.
        item->RemoveListener(this);
        removeChildComponent(item.get());
    }
    mItems.clear();
}

Button& UserPresetsViewBase::AddItem(std::unique_ptr<Button> item)
{
    // Taken before the move into mItems; the reference remains valid when the vector grows, since
    // the button itself does not move.
    Button& added = *item;
    added.SetTextColour(mTextColour);
    added.mUseStateBackgroundColours = true;
    added.mBackgroundColourInactive = mItemColour;
    added.mBackgroundColour = mItemColour;
    added.mBackgroundColourActive = mItemActiveColour;
    // A transparent active colour counts as not set, and the items then keep one text colour in
    // all states.
    if (!mItemTextActiveColour.isTransparent())
    {
        added.mUseStateTextColours = true;
        added.mStateTextColours = {mTextColour, mItemTextActiveColour, mTextColour};
    }
    added.mJustification = mJustification;
    added.mTextX = mTextX;
    added.SetFont(mFont);
    added.AddListener(this);
    addAndMakeVisible(added);
    mItems.push_back(std::move(item));
    return added;
}

void UserPresetsViewBase::UpdateItemsState()
{
    for (std::size_t i = 0; i < mItems.size(); ++i)
        mItems[i]->SetToggleState(IsItemSelected(static_cast<std::int32_t>(i)));
    repaint();
}

int UserPresetsViewBase::StackItems(const std::function<float(std::int32_t)>& fontScale)
{
    const float scale = GetScaleFactor();
    // The scaled height is cut to whole pixels once, so all items are equally high. At scale 1.5
    // an item-h of 25 gives 37, and three visible items sit at 0, 37 and 74 with 111 returned.
    // Hidden items take no room.
    const int height = static_cast<int>(scale * static_cast<float>(mItemHeight));
    int y = 0;
    for (std::size_t i = 0; i < mItems.size(); ++i)
    {
        Button& item = *mItems[i];
        if (!item.isVisible())
            continue;
        juce::Font font = mFont;
        // fontScale shrinks or enlarges single items: a 14 high font at scale 1.5 and 0.5 becomes
        // 10.5. The height never falls below 1.
        font.setHeight(std::max(1.0f, scale * mFont.getHeight() * fontScale(static_cast<std::int32_t>(i))));
        item.SetFont(font);
        item.setBounds(0, y, getWidth(), height);
        item.repaint();
        y += height;
    }
    return y;
}

int UserPresetsViewBase::MinimumHeight() const
{
    // 10 stands in when no component was named or found.
    return mMinimumHeight != nullptr ? mMinimumHeight->getHeight() : 10;
}

void UserPresetsViewBase::Post(std::function<void()> work)
{
    // The work runs later on the message thread, and is dropped if the view has been destroyed by
    // then, so it may use the view freely.
    const juce::Component::SafePointer<UserPresetsViewBase> alive(this);
    juce::MessageManager::callAsync([alive, work = std::move(work)] {
        if (alive != nullptr)
            work();
    });
}
} // namespace Veloran::JuceVeloranLib
