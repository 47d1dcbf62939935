#pragma once
// The user's tags beside the result list ("tagslistcomponent"): one item per
// tag with its colour dot, the page's liked button above them, an edit mode
// that lists every tag with its switch of the tag menus, renaming through
// the text-input pop-up, and tagging by dropping presets on a tag. The tag
// state is the browser controller's tags controller. Message thread.
#include "basictools/TestAccess.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserModel.h"
#include "juceveloranlib/src/PresetBrowser/TagsController.h"
#include "juceveloranlib/src/UserPresets/ViewBase/UserPresetsViewBase.h"
#include "juceveloranlib/src/buttons/Button.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Veloran::JuceVeloranLib
{
class IPresetDragSource;
class PresetBrowserController;

// One tag's item.
class TagDetailComponent : public Button
{
public:
    TagDetailComponent(const std::string& name, const TagEntry& tag);
    // The colour dot and, in edit mode, the switch, over the button's own painting.
    void paintOverChildren(juce::Graphics& g) override;

    TagEntry mTag;
    bool mSelected = false;
    int mIconX = 0;
    float mSwitchInset = 0.0f;
    juce::Colour mSwitchColour{0xFF3B82F6u};
    bool mEditMode = false;
};

class TagsListComponent : public UserPresetsViewBase, public ITagsView
{
public:
    // Screen readers see the tags as one group of items.
    class TagsListAH : public SmartComponentAH
    {
    public:
        explicit TagsListAH(TagsListComponent& list) : SmartComponentAH(list, juce::AccessibilityRole::group) {}
    };

    // Throws std::runtime_error "The preset Browser Controller hasn't been created yet".
    TagsListComponent(const std::string& name, PresetBrowserController& controller);
    ~TagsListComponent() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);

    void RebuildItems(bool recreate) override;
    bool FocusItem(std::int32_t index);
    void SelectLiked();
    // Selects the tag at that position (from 0) as a click outside the edit
    // mode does; a position outside the list selects nothing (false).
    bool SelectTagAt(std::int32_t index);
    void OpenRenamePopup(TagDetailComponent& item);
    // The tag of the controller's browsing entry (empty: none).
    void HighlightTag(const std::string& displayName);

    // ---- SmartComponent and the base -----------------------------------------------------
    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;
    void UpdateChildrenBounds() override;
    bool keyPressed(const juce::KeyPress& key) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    bool IsItemSelected(std::int32_t index) const override;
    void OnItemClicked(std::int32_t index) override;
    void OnItemRightClicked(Button* item) override;
    void OnClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    bool OnArrowKey(DeclarativeUI::SmartComponent* component, bool up) override;
    void OnFocusGained(DeclarativeUI::SmartComponent* component) override;

    // ---- juce::DragAndDropTarget -----------------------------------------------------------
    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragEnter(const SourceDetails& details) override;
    void itemDragMove(const SourceDetails& details) override;
    void itemDragExit(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;

    TagDetailComponent* GetTagItem(std::int32_t index) const;

    int mTagIconX = 0;
    juce::Colour mSwitchColour{0xFF3B82F6u};
    // The items' background ("item-bg-color").
    juce::Colour mItemColour{0u};

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void PostRebuild(bool recreate, bool focusList);
    void ClearDropHover();

    PresetBrowserController& mController;
    TagsController& mTags;
    // A sibling of the list in the page: either may go first.
    juce::Component::SafePointer<Button> mLikedButton;
    std::optional<std::int32_t> mHighlighted;
    std::int32_t mDropHover = -1;
    IPresetDragSource* mDragSource = nullptr;

    std::unique_ptr<StringSignal> mSelectTag;
    std::unique_ptr<VoidSignal> mOpenTagsView;
    std::unique_ptr<VoidSignal> mOpenFavoritesView;
    std::unique_ptr<VoidSignal> mOpenAllSoundsView;
    std::unique_ptr<StringSignal> mSetEditButtonText;
    std::unique_ptr<VoidSignal> mHideEditButton;
};
} // namespace Veloran::JuceVeloranLib
