/*
 * Draws the list of preset tags as clickable rows and turns clicks, key presses and drops on them
 * into changes of the selected tag or of a tag's contents. The tag entries, the selected name and
 * the edit flag live in the tags controller, which the list reaches through the browser controller
 * and registers with as its view. Selecting a tag stores its name there and then asks for a
 * rebuild, and that rebuild emits the signals that open the matching view. Rows hold copies of
 * their entry and of the display state, so a layout pass has to follow each change to push the new
 * state into them. The liked sounds button sits outside the list but is handled as index -1, one
 * step before row 0.
 */
#include "juceveloranlib/src/BrowserPage/TagsListComponent.h"

#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/BrowserPage/PresetBrowser.h"
#include "juceveloranlib/src/BrowserPage/Toolbar/PresetPopupMenu.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/UIBuilder.h"
#include "juceveloranlib/src/DeclarativeUI/Signals/NamedSignalsAndSlots.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserController.h"
#include "juceveloranlib/src/PresetBrowser/PresetList/PresetsResultList.h"
#include "juceveloranlib/src/UserPresets/Views/PlaylistViewSupport.h"
#include "juceveloranlib/src/buttons/MenuRunner.h"
#include "juceveloranlib/src/graphics/ZColour.h"
#include "juceveloranlib/src/windows/InputPopups.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace Veloran::JuceVeloranLib
{
namespace
{
constexpr std::int32_t kTagsMode = 2;
// Must not be 0, because JUCE reports 0 when a popup menu is dismissed without a choice.
constexpr int kRenameItem = 1;
constexpr int kMaxTagNameLength = 256;

// A generator that is null or of another type ends up as a null manager, so RequirePresetBrowser
// is the one place that deals with both cases.
PresetBrowserController& RequireController(DeclarativeUI::UIBuilderContext& context)
{
    auto* builder = dynamic_cast<DeclarativeUI::UIBuilder*>(context.mControllerGenerator);
    return RequirePresetBrowser(builder != nullptr ? builder->GetPresetManager() : nullptr);
}
} // namespace

// The entry is copied, so later changes in the tags controller do not reach a row until its mTag
// is updated or the row is recreated.
TagDetailComponent::TagDetailComponent(const std::string& name, const TagEntry& tag) : Button(name, false), mTag(tag)
{
    // The whole row takes the click, whatever its background.
    mIgnoreAlphaHitTest = true;
    SetText(tag.mDisplayName);
    SetAccessibilityTexts(tag.mDisplayName, "Opens the " + tag.mDisplayName + " preset tag", {}, false);
}

// Paints the tag's dot and, in edit mode, the switch for showing the tag in the menu. Both are
// derived from the row's current size, so they follow scaling without stored geometry.
void TagDetailComponent::paintOverChildren(juce::Graphics& g)
{
    Button::paintOverChildren(g);
    const int h = getHeight();
    const float w = static_cast<float>(getWidth());
    const float hf = static_cast<float>(h);
    // A tag without a colour of its own gets its dot in the colour the graphics context already
    // holds.
    if (!mTag.mColor.empty())
        g.setColour(ZColour::ParseColourString(mTag.mColor));
    // The division is done on integers: a row 32 high gives a dot 10 wide, with its top edge at
    // 10, which centres it to within a pixel or so.
    const float d = static_cast<float>(h / 3);
    const juce::Rectangle<float> dot(static_cast<float>(mIconX), d, d, d);
    if (mSelected)
        g.fillEllipse(dot);
    else
        g.drawEllipse(dot, 1.0f);
    if (!mEditMode)
        return;
    // The knob is as high as the track minus the inset on both sides. With a row of 200 by 40 and
    // an inset of 5, the track is 18.8 high and the knob 8.8 wide.
    const float i = mSwitchInset;
    const float k = 0.47f * hf - 2.0f * i;
    g.setColour(mTag.mShowInMenu ? mSwitchColour : juce::Colour(0xFFC4C4C4u));
    g.fillRoundedRectangle(0.8f * w, 0.3f * hf, 0.12f * w, 0.47f * hf, 0.25f * hf);
    g.setColour(juce::Colour(0xFFFFFFFFu));
    // The knob rests one inset from the right end when on and one inset from the left end when
    // off. For the 200 by 40 row, the track runs from 160 to 184 and the knob starts at 170.2 or
    // 165.
    const float knobX = 0.8f * w + (mTag.mShowInMenu ? 0.12f * w - k - i : i);
    g.fillEllipse(knobX, 0.3f * hf + i, k, k);
}

TagsListComponent::TagsListComponent(const std::string& name, PresetBrowserController& controller)
    : UserPresetsViewBase(name), mController(controller), mTags(controller.GetTagsController())
{
    mSeparators = false;
    // Has to come before PostRebuild, which returns without doing anything while the tags
    // controller has no view.
    mTags.SetView(this);
    if (!mTags.mSelectedTag.empty())
        PostRebuild(false, false);
    mTags.ReloadTags();
    DeclarativeUI::CreateNamedSignal(*this, "SelectTag", mSelectTag);
    DeclarativeUI::CreateNamedSignal(*this, "OpenTagsView", mOpenTagsView);
    DeclarativeUI::CreateNamedSignal(*this, "OpenFavoritesView", mOpenFavoritesView);
    DeclarativeUI::CreateNamedSignal(*this, "OpenAllSoundsView", mOpenAllSoundsView);
    DeclarativeUI::CreateNamedSignal(*this, "SetEditButtonText", mSetEditButtonText);
    DeclarativeUI::CreateNamedSignal(*this, "HideEditButton", mHideEditButton);
    // With the selection cleared first, the rebuild cannot take the branch for a vanished tag, so
    // it keeps the rows and just refreshes their state.
    RegisterSlot("ExitTagsMode", std::function<void()>([this] {
                     mTags.mSelectedTag.clear();
                     PostRebuild(false, false);
                 }));
    // The flag is flipped before anything else, so the button text and the new rows already see
    // the new mode. The rows are recreated because they hold copies of entries that the reload may
    // have changed.
    RegisterSlot("ToggleEditMode", std::function<void()>([this] {
                     mTags.mEditMode = !mTags.mEditMode;
                     DeclarativeUI::EmitSignal(mSetEditButtonText, std::string(mTags.mEditMode ? "Done" : "Edit"));
                     mTags.ReloadTags();
                     PostRebuild(true, false);
                     mController.AddLikedEntries();
                 }));
    // While editing, the request is ignored, so the button that ends edit mode stays available.
    RegisterSlot("ShouldHideEditButton", std::function<void()>([this] {
                     if (!mTags.mEditMode)
                         DeclarativeUI::EmitSignal(mHideEditButton);
                 }));
}

// Another list may have registered as the view in the meantime, so the registration is removed
// just when it is still this one. The liked button belongs to the page and can outlive the list,
// which is why the listener has to be taken off; the pointer reads as null if the button went
// first.
TagsListComponent::~TagsListComponent()
{
    if (mTags.GetView() == this)
        mTags.SetView(nullptr);
    if (mLikedButton != nullptr)
        mLikedButton->RemoveListener(this);
}

std::unique_ptr<DeclarativeUI::SmartComponent> TagsListComponent::Create(const XmlTools::Node* node,
                                                                         const std::string& name,
                                                                         DeclarativeUI::UIBuilderContext& context)
{
    auto view = std::make_unique<TagsListComponent>(name, RequireController(context));
    // Kept in the view because rows are created later, in RebuildItems, and each of them needs
    // this colour.
    view->mItemColour = ReadPlaylistViewAttributes(*view, node, context);
    const XmlTools::Node* style = DeclarativeUI::GetPredefinedStyle(node, context);
    view->mTagIconX = DeclarativeUI::GetAttributeOrDefault<int>("tag-icon-x", node, style, 0, context.mNumericConstants,
                                                                std::numeric_limits<int>::max());
    if (const XmlTools::Attribute* colour = DeclarativeUI::FindAttribute("switch-color", node, style))
        view->mSwitchColour = ZColour::ColourFromAttribute(colour, context);
    return view;
}

// Requests a rebuild that is dropped if the list is gone by the time it runs. With recreate false
// the existing rows stay and just their state is refreshed; focusList then moves the keyboard
// focus to the preset results.
void TagsListComponent::PostRebuild(bool recreate, bool focusList)
{
    if (mTags.GetView() == nullptr)
        return;
    PostWhileAlive(*this, [this, recreate, focusList] {
        RebuildItems(recreate);
        if (!focusList)
            return;
        if (auto* page = dynamic_cast<PresetBrowser*>(mController.GetBrowser()))
            if (PresetsResultList* list = page->GetList(); list != nullptr && list->isShowing())
                list->grabKeyboardFocus();
    });
}

// Brings rows and views in line with the tags controller. Rows are created in the order of the
// controller's tags, and the rest of the class relies on this: a row's index is also used as the
// index of its tag.
void TagsListComponent::RebuildItems(bool recreate)
{
    if (recreate)
    {
        ClearItems();
        // The fraction is cut off: a height of 31 at scale 1.5 gives 46, not 46.5.
        const int itemHeight = static_cast<int>(GetScaleFactor() * static_cast<float>(mItemHeight));
        for (const TagEntry& tag : mTags.mTags)
        {
            auto item =
                std::make_unique<TagDetailComponent>(GetName() + "_Item_" + std::to_string(GetItemCount()), tag);
            // Sized first: the item's text size is taken relative to its width.
            item->setSize(getWidth(), itemHeight);
            AddPlaylistItem(*this, std::move(item), mItemColour);
        }
    }
    // Three cases follow. A display name means the selected tag exists and its view is opened; no
    // name but a stored selection means the tag has disappeared; neither means no tag is selected
    // and no signal is sent.
    const std::string text = mTags.GetSelectedTagDisplayName();
    if (!text.empty())
    {
        DeclarativeUI::EmitSignal(text == TagsController::kLikedTag ? mOpenFavoritesView : mOpenTagsView);
        DeclarativeUI::EmitSignal(mSelectTag, text);
    }
    else if (!mTags.mSelectedTag.empty())
    {
        // The selected tag is gone.
        mTags.mSelectedTag.clear();
        // The selection has to be empty before this call. The repeated pass would otherwise find
        // the same missing tag and request yet another one.
        PostRebuild(false, false);
        DeclarativeUI::EmitSignal(mOpenAllSoundsView);
    }
    UpdateChildrenBounds();
}

TagDetailComponent* TagsListComponent::GetTagItem(std::int32_t index) const
{
    return dynamic_cast<TagDetailComponent*>(GetItem(index));
}

// Besides the layout, this copies selection, edit mode and switch look into the rows, so it is
// also the way to refresh them when no size has changed.
void TagsListComponent::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    const float scale = GetScaleFactor();
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(GetItemCount()); ++i)
        if (TagDetailComponent* item = GetTagItem(i))
        {
            item->mSelected = item->mTag.mName == mTags.mSelectedTag;
            item->mIconX = static_cast<int>(scale * static_cast<float>(mTagIconX));
            item->mSwitchColour = mSwitchColour;
            item->mSwitchInset = 5.0f * scale;
            item->mEditMode = mTags.mEditMode;
        }
    const int height = StackItems([](std::int32_t) { return 1.0f; });
    // Applying the height just when it differs lets a layout pass triggered by setSize come to
    // rest. A height of 0 is not applied, so an empty list keeps its previous size.
    if (height > 0 && height != getHeight())
        setSize(getWidth(), height);
    UpdateItemsState();
    repaint();
}

// The selected tag wins, then the row under a drag, then the highlighted one. With tag 2 selected,
// a drag over row 4 and row 1 highlighted, rows 2 and 4 count as selected and row 1 does not until
// the drag ends.
bool TagsListComponent::IsItemSelected(std::int32_t index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= mTags.mTags.size())
        return false;
    if (mTags.mTags[static_cast<std::size_t>(index)].mName == mTags.mSelectedTag)
        return true;
    if (mDropHover >= 0)
        return index == mDropHover;
    return mHighlighted && *mHighlighted == index;
}

// Matches the display name, unlike the selection, which compares mName. An empty or unknown name
// removes the highlight, and if several tags share the name the last one gets it.
void TagsListComponent::HighlightTag(const std::string& displayName)
{
    mHighlighted.reset();
    for (std::size_t i = 0; i < mTags.mTags.size(); ++i)
        if (!displayName.empty() && mTags.mTags[i].mDisplayName == displayName)
            mHighlighted = static_cast<std::int32_t>(i);
    UpdateItemsState();
}

void TagsListComponent::OnClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event)
{
    const std::int32_t index =
        component != nullptr && component == mLikedButton.getComponent() ? -1 : IndexOfItem(component);
    if (index < -1)
        return;
    // An index of -1 is accepted from the liked button alone; from another component it would
    // wrongly select the liked sounds.
    if (index == -1 && component != mLikedButton.getComponent())
        return;
    // The liked button has no context menu, so a right click on it goes on to the branch below and
    // selects it. A press that turned into a drag does not count as a click, so dragging leaves
    // the selection alone.
    if (event.mods.isRightButtonDown() && index >= 0)
        OnItemRightClicked(GetItem(index));
    else if (!event.mouseWasDraggedSinceMouseDown())
        OnItemClicked(index);
    mHighlighted.reset();
    UpdateItemsState();
}

void TagsListComponent::SelectLiked()
{
    mTags.mSelectedTag = TagsController::kLikedTag;
    PostRebuild(false, true);
    // Makes the next Down key continue at row 0.
    mFocusedItem = -1;
}

// Selects without switching the browsing mode or moving the focus to the row, and regardless of
// edit mode. An index out of range leaves the selection as it was.
bool TagsListComponent::SelectTagAt(std::int32_t index)
{
    if (index < 0 || index >= static_cast<std::int32_t>(mTags.mTags.size()))
        return false;
    mTags.mSelectedTag = mTags.mTags[static_cast<std::size_t>(index)].mName;
    PostRebuild(false, true);
    return true;
}

void TagsListComponent::OnItemClicked(std::int32_t index)
{
    if (index < -1 || index >= static_cast<std::int32_t>(mTags.mTags.size()))
        return;
    if (index == -1)
    {
        SelectLiked();
        return;
    }
    mController.SetBrowsingMode(kTagsMode, true);
    TagDetailComponent* item = GetTagItem(index);
    if (item != nullptr && item->isShowing())
        item->grabKeyboardFocus();
    // Copied, because the calls below may change the controller's list while the entry is still in
    // use.
    const TagEntry tag = mTags.mTags[static_cast<std::size_t>(index)];
    if (mTags.mEditMode)
    {
        if (mTags.SetTagShownInMenu(tag, !tag.mShowInMenu) && item != nullptr)
        {
            // The row paints from its own copy, so that copy has to be flipped as well for the
            // switch to move. If the controller reports failure, the switch stays as it is.
            item->mTag.mShowInMenu = !tag.mShowInMenu;
            item->repaint();
        }
        return;
    }
    mTags.mSelectedTag = tag.mName;
    PostRebuild(false, true);
}

void TagsListComponent::OnItemRightClicked(Button* item)
{
    auto* tagItem = dynamic_cast<TagDetailComponent*>(item);
    if (tagItem == nullptr || mTags.mEditMode)
        return;
    juce::PopupMenu menu;
    menu.addItem(kRenameItem, "Rename");
    // The rows may be recreated, or the whole list deleted, while the menu is open, so the
    // callback checks both before using them.
    const juce::Component::SafePointer<TagDetailComponent> alive(tagItem);
    const juce::Component::SafePointer<TagsListComponent> self(this);
    ShowMenuAt(menu, juce::PopupMenu::Options(), *tagItem, [alive, self](int result) {
        if (self == nullptr)
            return;
        if (result == kRenameItem && alive != nullptr)
            self->OpenRenamePopup(*alive);
        else
            self->UpdateItemsState();
    });
}

void TagsListComponent::OpenRenamePopup(TagDetailComponent& item)
{
    if (mTextInputPopup == nullptr)
        return;
    // The popup's callback works on a copy of the entry, since the row can disappear before a name
    // is entered.
    const TagEntry tag = item.mTag;
    const juce::Component::SafePointer<TagsListComponent> self(this);
    mTextInputPopup->AskName("Rename Tag", kRenameGlyph, tag.mDisplayName, kMaxTagNameLength,
                             [self, tag](const std::string& entered) {
                                 if (self == nullptr)
                                     return true;
                                 std::string message;
                                 if (self->mTags.RenameTag(tag, tag.mDisplayName, entered, message))
                                     DeclarativeUI::EmitSignal(self->mSelectTag, entered);
                                 else
                                     self->ShowMessagePopup("Error", message);
                                 return true;
                             },
                             {});
}

// Accepts -1 for the liked button up to the last row, so with 3 rows -1 to 2 are valid. Outside
// that range it changes nothing and returns false, which keyPressed uses to wrap around. The
// position is recorded even if the target is not showing and cannot take the focus.
bool TagsListComponent::FocusItem(std::int32_t index)
{
    const auto count = static_cast<std::int32_t>(GetItemCount());
    if (index < -1 || index >= count)
        return false;
    mSelection = {index};
    mFocusedItem = index;
    juce::Component* target = index == -1 ? static_cast<juce::Component*>(mLikedButton.getComponent()) : GetItem(index);
    if (target != nullptr && target->isShowing())
        target->grabKeyboardFocus();
    return true;
}

bool TagsListComponent::keyPressed(const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    // Tab pressed in a row first brings the focus back to the list itself. Once the list has it,
    // Tab is passed on to the base class.
    if (code == juce::KeyPress::tabKey && !hasKeyboardFocus(false))
    {
        grabKeyboardFocus();
        return true;
    }
    const bool up = code == juce::KeyPress::upKey;
    const bool down = code == juce::KeyPress::downKey;
    if ((up || down) && hasKeyboardFocus(false))
        return FocusItem(-1);
    // With 3 rows, Down on row 2 tries 3, fails and goes to the liked button at -1. Up from there
    // tries -2, fails and lands on row 2.
    if (down)
        return FocusItem(mFocusedItem + 1) || FocusItem(-1);
    if (up)
        return FocusItem(mFocusedItem - 1) || FocusItem(static_cast<std::int32_t>(GetItemCount()) - 1);
    return SmartComponent::keyPressed(key);
}

std::unique_ptr<juce::AccessibilityHandler> TagsListComponent::createAccessibilityHandler()
{
    return std::make_unique<TagsListAH>(*this);
}

// Continues the same cycle when the key arrives at the liked button: Up goes to the last row and
// Down to the first. False means the key was not handled here, as with an empty list.
bool TagsListComponent::OnArrowKey(DeclarativeUI::SmartComponent* component, bool up)
{
    if (component == nullptr || component != mLikedButton.getComponent() || !mLikedButton->hasKeyboardFocus(false) ||
        GetItemCount() == 0)
        return false;
    if (up)
        return FocusItem(static_cast<std::int32_t>(GetItemCount()) - 1);
    mSelection = {0};
    mFocusedItem = 0;
    if (Button* first = GetItem(0); first != nullptr && first->isShowing())
        first->grabKeyboardFocus();
    return true;
}

void TagsListComponent::OnFocusGained(DeclarativeUI::SmartComponent* component)
{
    // Keeps the position right when the button gets the focus by other means than FocusItem, for
    // example by a mouse click.
    if (component != nullptr && component == mLikedButton.getComponent())
        mFocusedItem = -1;
}

// Looks up the page and its liked button here because the constructor runs before the list has a
// parent. The rows are built directly at the end, as the constructor's own rebuild request does
// not create them.
void TagsListComponent::InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root)
{
    UserPresetsViewBase::InitAfterAllGUILoaded(root);
    auto* page = findParentComponentOfClass<PresetBrowser>();
    if (page == nullptr)
        page = dynamic_cast<PresetBrowser*>(mController.GetBrowser());
    if (page != nullptr)
        mLikedButton = page->GetLikedSoundsButton();
    if (mLikedButton != nullptr)
    {
        mLikedButton->AddListener(this);
        mLikedButton->setWantsKeyboardFocus(true);
    }
    setVisible(true);
    RebuildItems(true);
}

// ---- Dropping presets on a tag ------------------------------------------------------------------

bool TagsListComponent::isInterestedInDragSource(const SourceDetails& details)
{
    // If the source component has been deleted, the cast yields null and the drag is declined.
    return dynamic_cast<IPresetDragSource*>(details.sourceComponent.get()) != nullptr;
}

void TagsListComponent::ClearDropHover()
{
    mDropHover = -1;
    UpdateItemsState();
}

void TagsListComponent::itemDragEnter(const SourceDetails&)
{
    // Starting from no row makes the first row reached count as a change, so itemDragMove records
    // the drag source for it.
    mDropHover = -1;
}

void TagsListComponent::itemDragMove(const SourceDetails& details)
{
    std::int32_t hovered = -1;
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(GetItemCount()); ++i)
        if (Button* item = GetItem(i); item != nullptr && item->getBounds().contains(details.localPosition))
        {
            hovered = i;
            break;
        }
    // Drag moves arrive in quick succession, so the rows are refreshed just when the hovered one
    // changes.
    if (hovered == mDropHover)
        return;
    mDropHover = hovered;
    UpdateItemsState();
    if (hovered < 0)
        return;
    mDragSource = dynamic_cast<IPresetDragSource*>(details.sourceComponent.get());
    if (details.sourceComponent != nullptr)
        details.sourceComponent->setMouseCursor(juce::MouseCursor::CopyingCursor);
}

void TagsListComponent::itemDragExit(const SourceDetails& details)
{
    // The copy cursor was set on the source component, which would keep it after the drag if it
    // were not reset here and on a drop.
    if (details.sourceComponent != nullptr)
        details.sourceComponent->setMouseCursor(juce::MouseCursor::NormalCursor);
    ClearDropHover();
}

void TagsListComponent::itemDropped(const SourceDetails& details)
{
    if (details.sourceComponent != nullptr)
        details.sourceComponent->setMouseCursor(juce::MouseCursor::NormalCursor);
    auto* source = dynamic_cast<IPresetDragSource*>(details.sourceComponent.get());
    // The drop counts if it ends over a row and comes from the source recorded while hovering. The
    // size check covers tags that were reloaded since the rows were built.
    if (mDropHover >= 0 && source != nullptr && source == mDragSource &&
        static_cast<std::size_t>(mDropHover) < mTags.mTags.size())
    {
        std::vector<PresetData> presets;
        if (source->mHasPreparedPresets)
        {
            // Prepared presets are used up by the drop: they are moved out and the flag is
            // cleared, so a later drag from the same source does not add them again.
            presets = std::move(source->mPreparedPresets);
            source->mPreparedPresets.clear();
            source->mHasPreparedPresets = false;
        }
        else
            presets = source->GetDraggedPresetsData();
        std::vector<std::string> paths;
        for (const PresetData& preset : presets)
            if (const std::string path = mController.GetPresetFilePath(preset.mId, true); !path.empty())
                paths.push_back(path);
        // The tags controller refreshes the tags' results itself.
        mTags.AddPresetsToTag(paths, mTags.mTags[static_cast<std::size_t>(mDropHover)]);
    }
    ClearDropHover();
}
} // namespace Veloran::JuceVeloranLib
