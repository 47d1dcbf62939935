#pragma once
// The view base of every filter panel of the preset browser: a grid or a flow
// of toggle elements showing names, with paging, titles, separators, keyboard
// navigation and the signals and slots that GUI XML connects. Message thread.
#include "basictools/TestAccess.h"
#include "juceveloranlib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/EditableButton.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/FilledComponentParams.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserViews.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class MessagePopup;
class TextInputPopup;
class ZoomableComponent;

class SimpleFilledComponent : public DeclarativeUI::SmartComponent,
                              public DeclarativeUI::ISmartComponentListener,
                              public IFilterPanel
{
public:
    // In arrow-key mode the panel is one button reached by Tab.
    class SimpleFilledComponentDefaultAH : public SmartComponentAH
    {
    public:
        explicit SimpleFilledComponentDefaultAH(SimpleFilledComponent& panel)
            : SmartComponentAH(panel, juce::AccessibilityRole::button)
        {}
    };
    // In tab mode the elements are reached one by one and the panel is ignored.
    class SimpleFilledComponentIgnoredAH : public SmartComponentAH
    {
    public:
        explicit SimpleFilledComponentIgnoredAH(SimpleFilledComponent& panel)
            : SmartComponentAH(panel, juce::AccessibilityRole::ignored)
        {}
    };

    SimpleFilledComponent(const std::string& name, const FilledComponentParams& params);
    ~SimpleFilledComponent() override;

    // ---- The panel's virtual operations ---------------------------------------------------------
    std::vector<std::string> GetSelectedNames() const override;
    std::vector<std::string> GetNames() const override;
    virtual bool IsMatching(const std::string& name) const;
    bool IsSelected(const std::string& name) const override;
    bool IsNameDisabled(const std::string& name) const override;
    virtual void AddName(const std::string& name);
    virtual void FocusFirstElement(bool forward);
    virtual void GrabPanelFocus();
    virtual void FillWithNames(const std::vector<std::string>& names, bool trackChanges, bool clearChanges);
    virtual void SetNbElements(std::size_t count);
    void UpdateElement(std::int32_t index) override;
    virtual void HighlightElement(std::int32_t index);
    void ScrollToElement(std::int32_t index) override;
    virtual void Reorganize();
    virtual std::string GetAdditionalElementName() const { return " + "; }
    virtual void AddOrRemoveName(bool added, const std::string& name, bool commandDown, bool notify);
    virtual void AddNames(const std::vector<std::string>& names, bool commandDown, bool notify);
    virtual void ClearSelection(bool refilter);
    virtual juce::Colour GetElementBackgroundColour(std::size_t index, bool selected) const;
    std::string GetElementImagePath(const std::string& name, bool hover, bool useDefault) override;
    virtual void PlaceElement(std::size_t index);
    virtual void OnElementUpdated(EditableButton& element, const std::string& name, bool selected, bool matching);

    // ---- What the filter controllers ask of a panel ------------------------------------------------
    void FillWithNames(const std::vector<std::string>& names) override { FillWithNames(names, false, true); }
    void HighlightElement(std::int32_t index, std::int32_t) override { HighlightElement(index); }
    bool IsEnabledInTree() const override;
    void ShowIf(bool show) override { SmartComponent::ShowIf(show ? 1 : 0); }
    void ShowIf(int value) override { SmartComponent::ShowIf(value); }
    void SetVisible(bool visible) override { setVisible(visible); }
    void SetShowSelectedOnly(bool selectedOnly) override;
    void UpdateListenersColour() override;
    void RemoveFromParent() override;
    std::string GetImageFolder() const override;
    // A plain panel has no controller.
    void SetController(SmartFilledController*) override {}

    // ---- Public operations --------------------------------------------------------------------------
    void SetElementText(std::size_t index, const std::string& text);
    // An editable panel ends its names with the add entry.
    void SetEditable(bool editable) { mEditable = editable; }
    bool IsEditable() const { return mEditable; }
    void SelectNames(const std::vector<std::string>& names, bool notify);
    std::set<std::string> GetShownNames() const;
    void SetNameInputRestrictions(const std::string& allowedCharacters);
    void SetTextColourActive(const std::string& text);
    void ScrollElements(bool next);
    void MoveFocus(bool forward);

    // ---- Overrides ----------------------------------------------------------------------------------
    bool keyPressed(const juce::KeyPress& key) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;
    void UpdateChildrenBounds() override;
    bool CreateSignal(const std::string& name) override;
    bool CreateSlot(const std::string& name) override;
    void OnClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void OnMouseDoubleClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void OnFocusGained(DeclarativeUI::SmartComponent* component) override;
    void OnFocusLost(DeclarativeUI::SmartComponent* component) override;

    // ---- Reading ------------------------------------------------------------------------------------
    std::size_t GetCount() const { return mCount; }
    EditableButton* GetElement(std::size_t index) const
    {
        return index < mElements.size() ? mElements[index].get() : nullptr;
    }
    // The element's index, or -1 when the component is none of them.
    std::int64_t GetElementIndex(const juce::Component* component) const { return IndexOf(component); }
    const std::vector<std::pair<std::string, bool>>& GetChanges() const { return mChanges; }
    // The name of an element's title component.
    std::string TitleName(const std::string& text) const { return GetName() + " title " + text; }

    // ---- Settings (members of the panel; subclasses and the builder set some) ----------------------------
    MessagePopup* mMessagePopup = nullptr;
    TextInputPopup* mTextInputPopup = nullptr;
    std::int32_t mEditWidth = 0;
    juce::Colour mEditTextColour{0xFFFFFFFFu};
    bool mCommandSelection = true;
    bool mTabKeyResult = true;
    std::int32_t mElemByRow;
    std::int32_t mFirstShownIndex = -1;
    std::int32_t mMaxRows;
    bool mShowAll = true;
    std::int64_t mRowCount = 0;
    std::int32_t mNextAccessibilityPosition = 1;
    bool mArrowKeyNavigation = true;
    std::size_t mFocusedIndex = 0;
    std::string mArrowKeysHint = ", use arrow keys to navigate through.";
    std::string mTabHint = ", use tab to navigate through.";
    std::string mNavigationHint = mArrowKeysHint;
    std::size_t mCount = 0;
    std::string mNameAllowedCharacters;
    std::int32_t mNameMaxLength = 0;
    std::int32_t mItemHeight;
    float mScale = 1.0f;
    bool mLayoutReady = false;
    std::int32_t mPadding;
    bool mBottomPadding;
    juce::Colour mItemActiveColour;
    juce::Colour mItemBgColour;
    juce::Colour mItemHoverColour;
    juce::Colour mItemDisableColour;
    juce::Colour mTitleTextColour;
    juce::Colour mTitleTextSelectedColour;
    juce::Colour mTextColourHover;
    juce::Colour mTextColourActive;
    juce::Colour mBorderColourActive;
    Button::IconAttributes mIconAttributes;
    float mHighlightAlpha;
    bool mPreviewPanel;
    std::string mOnImage;
    std::string mOffImage;
    std::string mOnHoverImage;
    std::string mOffHoverImage;
    std::string mDisabledImage;
    std::string mDefaultSelected;
    std::int32_t mNotMatching;
    bool mMultipleSelection;
    bool mMultipleSelectionUsingCommand;
    bool mEnableIcon;
    std::int32_t mNbCharBeforeEllipsize;
    bool mInLayout = false;
    bool mTrackChanges = false;
    std::vector<std::pair<std::string, bool>> mChanges;
    bool mLastElement;
    std::string mLastElementName;
    bool mDynamicWidth;
    bool mDisplayTitleOutOfElement;
    std::vector<std::int32_t> mTitleBounds;
    float mTitleFontsizeRatio;
    std::int32_t mTitleJustification;
    bool mElementResize;
    std::vector<std::int32_t> mElementBounds;
    std::string mImagePath;
    std::unordered_map<std::string, std::string> mImagePathCache;
    std::string mImageType;
    bool mSeparator;
    juce::Colour mSeparatorColour;
    bool mCross;
    bool mShowSelectedOnly = false;
    bool mCloseOnClick;
    bool mIsTitleButton;
    bool mAdaptToChildrenWidth;
    std::vector<std::unique_ptr<IDrawable>> mElementDecorations;
    std::optional<std::int32_t> mHighlightedIndex;
    // The nearest zoomable ancestor, which scrolls to the highlighted element.
    juce::Component::SafePointer<ZoomableComponent> mZoomable;

protected:
    void ConfigureElement(EditableButton& element);
    // The font an element takes at the current scale.
    virtual juce::Font ElementFont(const EditableButton& element) const;
    void ApplyElementColours(Button& button);
    void UpdateTitle(EditableButton& element, const std::string& name, bool on, bool matching);
    // Tab mode: puts the element into the panel's accessibility layer, after
    // the panel and the elements put there before it.
    void AddToAccessibilityLayer(EditableButton& element);
    std::int64_t GridLayout(std::int32_t columns);
    std::int64_t FlowLayout();
    void LayoutSeparators();
    // The element's index, or -1 when the component is none of them.
    std::int64_t IndexOf(const juce::Component* component) const;
    float Gap() const;
    int ElementHeight() const;
    int TextWidth(const EditableButton& element) const;
    // The width of the icon text shown beside the element's text; 0 without one.
    int SecondaryTextWidth(const EditableButton& element) const;
    float PanelCorner() const;
    // The panel's corner size and border thickness in pixels at the current scale.
    float PanelCornerPixels() const;
    float PanelBorderPixels() const;
    // A placed element takes the panel's corner size and border thickness in
    // pixels, whatever its own width.
    void TakePanelShape(EditableButton& element) const;
    bool DrawsBorder() const;
    juce::Colour HighlightColour(const juce::Colour& colour) const;
    bool InUpdate() const { return mInUpdate; }
    static bool EnabledInTreeOf(const juce::Component& component);
    void Emit(std::unique_ptr<StringSignal>& signal, const std::string& text);
    void Emit(std::unique_ptr<IntSignal>& signal, int value);
    void Emit(std::unique_ptr<VoidSignal>& signal);

    std::vector<std::unique_ptr<EditableButton>> mElements;
    std::vector<std::unique_ptr<DeclarativeUI::SmartComponent>> mSeparators;
    // What an element's titles and nested panels were before it showed another
    // name: hidden, and freed with the panel, since the refill that detached
    // them may run inside one of their own callbacks.
    std::vector<std::unique_ptr<DeclarativeUI::SmartComponent>> mDetached;
    bool mInUpdate = false;
    bool mEditable = false;

    using StringIntSignal = DeclarativeUI::SignalType<DeclarativeUI::e_void_string_int>;
    std::unique_ptr<StringSignal> mUpdateListenersColorSignal;
    std::unique_ptr<IntSignal> mIsEmptySignal;
    std::unique_ptr<VoidSignal> mReorganizedSignal;
    std::unique_ptr<VoidSignal> mElementClickedSignal;
    std::unique_ptr<StringSignal> mElementClickedStringSignal;
    std::unique_ptr<VoidSignal> mLastAdditionalElementClickedSignal;
    std::unique_ptr<StringIntSignal> mAddOrRemoveNamesSignal;
    std::unique_ptr<StringSignal> mSelectedNamesSignal;
    std::unique_ptr<IntSignal> mDisablePreviousSignal;
    std::unique_ptr<IntSignal> mDisableNextSignal;
    std::unique_ptr<IntSignal> mHideSeeAllSignal;

private:
    VELORAN_TESTS_LOOK_INSIDE;
};

// Splits a text at commas, dropping empty parts.
std::vector<std::string> SplitNames(const std::string& text);
std::string JoinNames(const std::vector<std::string>& names);
} // namespace Veloran::JuceVeloranLib
