/*
 * Gives tests a view of private state in widgets, the builder and its factory tables, through one
 * TestAccess specialisation per class. A test wraps a live object with Veloran::Inside, as
 * GalleryBuilder does on itself, and the accessor keeps a reference to that object and reads its
 * fields directly. Most getters hand back the stored value, pointer or reference, while a few work
 * out an answer, such as the slot a part sits in or the buttons under a heading. A handful of
 * methods write instead: the display area override, the builder's image switching and legacy keys,
 * and the tutorial zone's zoomable component. Ownership stays with the object, so it must outlive
 * the accessor and whatever was taken from it.
 */
#pragma once

// What the gallery tests read inside widgets whose folders have no tests of their own.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/BrowserPage/MultiLoader/PresetMultiLoaderComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/FactoryTables.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/UIBuilder.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/testing/RecordingBuildWalk.h"
#include "juceveloranlib/src/PresetBrowser/PresetList/DropPresetComponent.h"
#include "juceveloranlib/src/PresetBrowser/PresetList/tests/Inside.h"
#include "juceveloranlib/src/Quillon/LayerPartsOrganizer.h"
#include "juceveloranlib/src/Quillon/ModKnobBg.h"
#include "juceveloranlib/src/Quillon/ModPropertiesComp.h"
#include "juceveloranlib/src/Quillon/ModStripView.h"
#include "juceveloranlib/src/Quillon/ModulationStrip.h"
#include "juceveloranlib/src/Quillon/QuillonBg.h"
#include "juceveloranlib/src/Quillon/QuillonEventListener.h"
#include "juceveloranlib/src/Tutorials/TutoFocusComponent.h"
#include "juceveloranlib/src/Tutorials/TutoListComponent.h"
#include "juceveloranlib/src/Tutorials/TutoTextDisplay.h"
#include "juceveloranlib/src/Tutorials/TutoZoneSelection.h"
#include "juceveloranlib/src/Tutorials/TutorialAction.h"
#include "juceveloranlib/src/widgets/filterScreen/IFilterScreen.h"
#include "juceveloranlib/src/widgets/filterScreen/tests/Inside.h"
#include "juceveloranlib/src/widgets/highlight/GraduationComponent.h"
#include "juceveloranlib/src/widgets/highlight/HighlightContainer.h"
#include "juceveloranlib/src/widgets/highlight/MatrixLine.h"
#include "juceveloranlib/src/widgets/tracers/CircularBandsViewer.h"
#include "juceveloranlib/src/widgets/tracers/tests/Inside.h"
#include "juceveloranlib/src/widgets/window/CustomShapedComponent.h"
#include "juceveloranlib/src/widgets/window/SyncedTimeRuler.h"
#include "juceveloranlib/src/widgets/window/WindowCorners.h"
#include "juceveloranlib/src/widgets/window/WindowResizerButton.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

// A specialisation has to be declared before the first use that would instantiate TestAccess for
// its class, so a test that looks inside one of these widgets includes this header ahead of that
// use.
template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::CustomShapedComponent>
{
    // A reference, so the accessor must be made from an existing object and cannot be pointed at
    // another one later. Constness of a method covers the accessor and not the object behind it,
    // which is why const methods further down can still assign to the object's fields.
    Veloran::JuceVeloranLib::CustomShapedComponent& o;

    // Returned by reference, so the path is not copied and the caller sees the outline as it
    // stands at each read.
    const juce::Path& GetOutline() const { return o.mOutline; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::SyncedTimeRuler>
{
    Veloran::JuceVeloranLib::SyncedTimeRuler& o;

    int GetStepsPerBar() const { return o.mStepsPerBar; }
};

// The controlled ruler reads as the synced ruler it is.
template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::SyncedTimeRulerControlled>
    : Veloran::TestAccess<Veloran::JuceVeloranLib::SyncedTimeRuler>
{
    // The controlled ruler binds to the base accessor's SyncedTimeRuler reference, so the
    // inherited getter reads this same object and no second copy of the field access is needed.
    // This relies on SyncedTimeRulerControlled deriving from SyncedTimeRuler.
    explicit TestAccess(JuceVeloranLib::SyncedTimeRulerControlled& ruler)
        : TestAccess<JuceVeloranLib::SyncedTimeRuler>{ruler}
    {}
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::SyncableTimeRuler>
{
    Veloran::JuceVeloranLib::SyncableTimeRuler& o;

    bool IsSynced() const { return o.mSynced; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::WindowCornerBase>
{
    // The screen area the corners measure their room on; none gives back the displays'.
    static void SetDisplayArea(std::function<juce::Rectangle<int>()> area)
    {
        // The override belongs to the class and not to one corner, so it affects every user of it
        // and stays until it is replaced. A test that sets it passes an empty function when done,
        // and whatever the function captures must live until then.
        Veloran::JuceVeloranLib::WindowCornerBase::DisplayAreaOverride() = std::move(area);
    }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::ScaleCornerComponent>
{
    Veloran::JuceVeloranLib::ScaleCornerComponent& o;

    const std::vector<JuceVeloranLib::WindowResizerButton*>& GetResizers() const { return o.mResizers; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::StepWindowResizer>
{
    Veloran::JuceVeloranLib::StepWindowResizer& o;

    bool IsRetryPending() const { return o.mRetryPending; }
};

// The button reads as the step resizer it is.
template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::WindowResizerButton>
    : Veloran::TestAccess<Veloran::JuceVeloranLib::StepWindowResizer>
{
    // Same arrangement as for the controlled ruler: the button is bound as its StepWindowResizer
    // base, so IsRetryPending reads the button's own flag.
    explicit TestAccess(JuceVeloranLib::WindowResizerButton& button)
        : TestAccess<JuceVeloranLib::StepWindowResizer>{button}
    {}
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::GraduationComponent>
{
    Veloran::JuceVeloranLib::GraduationComponent& o;

    const std::vector<Veloran::JuceVeloranLib::GraduationMark>& GetMarks() const { return o.mMarks; }
    const Veloran::JuceVeloranLib::GraduationSettings& GetSettings() const { return o.mSettings; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::HighlightContainer>
{
    Veloran::JuceVeloranLib::HighlightContainer& o;

    bool IsContainerHovered() const { return o.mHovered; }
    Veloran::JuceVeloranLib::Button* GetEditButton() const { return o.mEditButton; }
    Veloran::JuceVeloranLib::DeclarativeUI::SmartComponent* GetLabel() const { return o.mLabel; }
    // The colour is stored apart from the flag that HasHighlight reads, so a test that cares
    // whether a highlight is set has to ask for both.
    juce::Colour GetHighlightColour() const { return o.mHighlightColour; }
    bool HasHighlight() const { return o.mHasHighlight; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::MatrixLine>
{
    Veloran::JuceVeloranLib::MatrixLine& o;

    std::uint32_t GetMask() const { return o.mMask; }
    std::int32_t GetColumnCount() const { return o.mColumnCount; }
    float GetColumnSpacing() const { return o.mColumnSpacing; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::MatrixHighlight>
{
    Veloran::JuceVeloranLib::MatrixHighlight& o;

    bool IsMatrixHovered() const { return o.mHovered; }
    std::int32_t GetDisplayedColumn() const { return o.mDisplayedColumn; }
    std::int32_t GetDisplayedRowY() const { return o.mDisplayedRowY; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::Quillon::ModulationStrip>
{
    Veloran::JuceVeloranLib::Quillon::ModulationStrip& o;

    // The strip keeps ownership of the help component; the result is null while it holds none.
    Veloran::JuceVeloranLib::DeclarativeUI::SmartComponent* GetHelp() const { return o.mHelp.get(); }
    // This is the strip's own count, kept separately from the panel vector, so it need not equal
    // the number of panels that GetPanel can reach.
    int GetPanelCount() const { return o.mCount; }
    Veloran::JuceVeloranLib::Quillon::ModPropertiesComp* GetPanel(int index) const
    {
        // The bounds come from the vector and not from mCount. With three panels, index 2 gives
        // the last one, while 3 and -1 give null. The sign is tested before the cast because -1
        // would turn into a huge unsigned value.
        return index >= 0 && static_cast<std::size_t>(index) < o.mPanels.size()
                   ? o.mPanels[static_cast<std::size_t>(index)].get()
                   : nullptr;
    }
    bool IsActive() const { return o.mActive; }
    bool IsMorph() const { return o.mMorph; }
    float GetScale() const { return o.mScale; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::PresetMultiLoaderComponent>
{
    Veloran::JuceVeloranLib::PresetMultiLoaderComponent& o;

    const std::vector<Veloran::JuceVeloranLib::MultiLoaderVoice>& GetVoices() const { return o.mVoices; }
    std::int32_t GetCurrentGroup() const { return o.mCurrentGroup; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::DeclarativeUI::FactoryTables>
{
    using Tables = Veloran::JuceVeloranLib::DeclarativeUI::FactoryTables;

    // One row of a factory table: the name's hash, the name and the class it makes.
    struct Row
    {
        // The defaults are empty strings and not null, so a default row can be read as text. The
        // two names are pointers into the table's own text, which is not copied.
        std::uint64_t mHash = 0;
        const char* mName = "";
        const char* mClassName = "";
    };

    // The widget factory's and the action factory's rows, in table order.
    static std::vector<Row> WidgetRows() { return Rows(Tables::sWidgetRows); }
    static std::vector<Row> ActionRows() { return Rows(Tables::sActionRows); }

    // A template, so the two tables may differ in type. A table only has to work in a range-based
    // for loop and have rows with a hash, a name and a class name.
    template <class Table>
    static std::vector<Row> Rows(const Table& table)
    {
        std::vector<Row> rows;
        // Rows are copied in table order without sorting or removing duplicates, so a test can
        // check the order and the uniqueness of the table itself. Anything else a row holds is
        // left out.
        for (const auto& row : table)
            rows.push_back({row.mHash, row.mName, row.mClassName});
        return rows;
    }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::DeclarativeUI::UIBuilder>
{
    Veloran::JuceVeloranLib::DeclarativeUI::UIBuilder& o;

    const std::vector<Veloran::JuceVeloranLib::DeclarativeUI::ISmartComponentListener*>& GetLayouts() const
    {
        return o.mLayouts;
    }
    // The builder owns these records through unique_ptr, so the vector cannot be copied and is
    // returned by reference.
    const std::vector<std::unique_ptr<Veloran::JuceVeloranLib::DeclarativeUI::IMultiSampleMemory>>&
    GetMultiSampleMemories() const
    {
        return o.mMultiSampleMemories;
    }
    Veloran::JuceVeloranLib::DeclarativeUI::ISmartComponentListener* GetDebugController() const
    {
        return o.mDebugController;
    }
    const std::map<std::string, std::int64_t>& GetComponentTimes() const { return o.mComponentTimes; }
    const std::map<std::string, std::int64_t>& GetActionTimes() const { return o.mActionTimes; }
    // Builds without switching the image sets to the chosen resolution.
    void SetImageSwitchingEnabled(bool enabled) const { o.mImageSwitchingEnabled = enabled; }
    // The sibling products whose slot views keep older widgets.
    void SetLegacyProductKeys(std::string first, std::string second) const
    {
        // Both strings arrive by value and are moved into the builder. GalleryBuilder sets them in
        // its constructor, before a build, and passes the same first key, ORMAND1, to BuildUI.
        o.mLegacyProductKey = std::move(first);
        o.mSecondProductKey = std::move(second);
    }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::DeclarativeUI::MultiSampleMemoryRecord>
{
    Veloran::JuceVeloranLib::DeclarativeUI::MultiSampleMemoryRecord& o;

    const Veloran::JuceVeloranLib::DeclarativeUI::MultiSampleMemorySettings& GetSettings() const { return o.mSettings; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::DeclarativeUI::ViewComp>
{
    Veloran::JuceVeloranLib::DeclarativeUI::ViewComp& o;

    bool GetMultisampling() const { return o.mMultisampling; }
    std::int32_t GetSwapInterval() const { return o.mSwapInterval; }
    // The flag is atomic. The acquire load means that a caller who sees a value stored with
    // release order also sees the writes made before that store.
    bool IsRenderingEnabled() const { return o.mRenderingEnabled.load(std::memory_order_acquire); }
    Veloran::JuceVeloranLib::DeclarativeUI::OpenGLContextHolder* GetOpenGLContextHolder() const
    {
        // Null when the view holds no OpenGL context; the view keeps ownership otherwise.
        return o.mOpenGL.get();
    }
    // Not const, unlike its neighbours, and it returns the view's own context for writing, so
    // changes made through it reach the view.
    Veloran::JuceVeloranLib::DeclarativeUI::ViewContext& GetViewContext() { return o.mOwnViewContext; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::DeclarativeUI::BaseView>
{
    Veloran::JuceVeloranLib::DeclarativeUI::BaseView& o;

    bool IsLoaded() const { return o.mLoaded; }
    // Derived from the helper's timer and not from a flag of its own: it turns false as soon as
    // the timer stops, whether or not a rebuild took place.
    bool IsRebuildPending() const { return o.mRebuildHelper.isTimerRunning(); }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::DeclarativeUI::RecordingBuildWalk>
{
    Veloran::JuceVeloranLib::DeclarativeUI::RecordingBuildWalk& o;

    const std::vector<std::pair<std::string, std::string>>& GetConnections() const { return o.mConnections; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::Quillon::LayerPartsOrganizer>
{
    Veloran::JuceVeloranLib::Quillon::LayerPartsOrganizer& o;

    const Veloran::JuceVeloranLib::Quillon::LayerPartsOrganizer::Order& GetOrder() const { return o.mOrder; }
    Veloran::JuceVeloranLib::DeclarativeUI::SmartComponent* GetDragIcon(std::size_t part) const
    {
        // The index goes straight to the table, so the caller passes a valid part. The same holds
        // for the placeholder and part getters below.
        return o.mDragIcons[part];
    }
    Veloran::JuceVeloranLib::Quillon::LayerPartPlaceholder* GetPlaceholder(std::size_t slot) const
    {
        return o.mPlaceholders[slot];
    }
    Veloran::JuceVeloranLib::DeclarativeUI::SmartComponent* GetPart(std::size_t part) const { return o.mParts[part]; }
    // The slot that shows the part now, -1 when the panels are not found.
    int SlotOfPart(std::size_t part) const
    {
        // The slot is read from the component tree and not from mOrder, so a test can compare the
        // two. Both null checks matter: a null part cannot be asked for its parent, and a part
        // without a parent would otherwise match a null placeholder. For a part whose parent is
        // placeholder 1, slot 0 fails and the result is 1.
        for (std::size_t slot = 0; slot < o.kParts; ++slot)
            if (o.mParts[part] != nullptr && o.mPlaceholders[slot] != nullptr &&
                o.mParts[part]->getParentComponent() == o.mPlaceholders[slot])
                return static_cast<int>(slot);
        // Also the result for a part that exists but whose parent is none of the placeholders. The
        // int return type leaves room for this value beside the slots.
        return -1;
    }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::Quillon::ModKnobBg>
{
    Veloran::JuceVeloranLib::Quillon::ModKnobBg& o;

    Veloran::JuceVeloranLib::ButtonControlled* GetAssignButton() const { return o.mAssignButton; }
    bool IsInside() const { return o.mInside; }
    bool IsDelayPending() const { return o.mDelayPending; }
    juce::Colour GetBackgroundActiveColour() const { return o.mBackgroundActiveColour; }
    juce::Colour GetBorderActiveColour() const { return o.mBorderActiveColour; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::Quillon::ModPropertiesComp>
{
    Veloran::JuceVeloranLib::Quillon::ModPropertiesComp& o;

    // This and the slider and button getters below return the pointers as the panel holds them,
    // without a null check, so a test checks them before use.
    Veloran::JuceVeloranLib::DeclarativeUI::SmartComponent* GetTitle() const { return o.mTitle; }
    Veloran::JuceVeloranLib::ButtonControlled* GetActivateButton() const { return o.mActivateButton; }
    Veloran::JuceVeloranLib::TextSlider* GetAmountSlider() const { return o.mAmountSlider; }
    Veloran::JuceVeloranLib::CurveSlopeSlider* GetRemapSlider() const { return o.mRemapSlider; }
    Veloran::JuceVeloranLib::TextSlider* GetMinSlider() const { return o.mMinSlider; }
    Veloran::JuceVeloranLib::TextSlider* GetMaxSlider() const { return o.mMaxSlider; }
    const Veloran::JuceVeloranLib::Quillon::ModPropertiesStyle& GetStyle() const { return o.mStyle; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::Quillon::ModStripView>
{
    Veloran::JuceVeloranLib::Quillon::ModStripView& o;

    const Veloran::JuceVeloranLib::Quillon::IModDestinationChoices* GetDestinationChooser() const { return o.mChooser; }
    const std::vector<Veloran::JuceVeloranLib::Quillon::ModStripView::Slot>& GetSlots() const { return o.mSlots; }
    Veloran::JuceVeloranLib::DeclarativeUI::SmartComponent* GetHelpLabel() const { return o.mHelp; }
    bool IsMorph() const { return o.mMorph; }
    const std::array<int, 4>& GetMorphRows() const { return o.mMorphRows; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::Quillon::QuillonBg>
{
    Veloran::JuceVeloranLib::Quillon::QuillonBg& o;

    // A live reference: to compare the routing before and after a change, copy the array first, or
    // both sides will show the new values.
    const std::array<std::uint8_t, 4>& GetRouting() const { return o.mRouting; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::Quillon::QuillonEventListener>
{
    Veloran::JuceVeloranLib::Quillon::QuillonEventListener& o;

    // The registration flag sits on the inner mGlobalListener, so this reads through one more
    // object than the other getters here.
    bool IsRegistered() const { return o.mGlobalListener.mRegistered; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::TutoFocusComponent>
{
    Veloran::JuceVeloranLib::TutoFocusComponent& o;

    const std::vector<Veloran::JuceVeloranLib::DeclarativeUI::SmartComponent*>& GetFocusedComponents() const
    {
        return o.mFocused;
    }
    const juce::RectangleList<int>& GetClearArea() const { return o.mClearArea; }
    const juce::RectangleList<int>& GetDimArea() const { return o.mDimArea; }
    const Veloran::JuceVeloranLib::TutorialTooltipTable& GetTooltips() const { return o.mTooltips; }
    bool AreTooltipsShown() const { return o.mTooltipsShown; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::TutoListComponent>
{
    Veloran::JuceVeloranLib::TutoListComponent& o;

    // The buttons of a category, in order; empty for a category it does not have.
    std::vector<Veloran::JuceVeloranLib::Button*> GetButtons(const std::string& category) const
    {
        std::vector<Veloran::JuceVeloranLib::Button*> buttons;
        // The search goes on after a match, so two categories with the same heading would both add
        // their buttons, in list order. GetHeading below stops at the first match instead.
        for (const auto& entry : o.mCategories)
            if (entry.mHeading->GetName() == category)
                for (const auto& button : entry.mButtons)
                    buttons.push_back(button.get());
        // The vector is the caller's, but the buttons stay owned by the list component, so the
        // pointers last only as long as its entries do.
        return buttons;
    }
    Veloran::JuceVeloranLib::DeclarativeUI::SmartComponent* GetHeading(const std::string& category) const
    {
        for (const auto& entry : o.mCategories)
            if (entry.mHeading->GetName() == category)
                return entry.mHeading.get();
        // Null tells the caller that no category has this heading, where GetButtons gives an empty
        // vector for the same case.
        return nullptr;
    }
    Veloran::JuceVeloranLib::DeclarativeUI::SmartComponent* GetMainTitle() const { return o.mMainTitle.get(); }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::TutoTextDisplay>
{
    Veloran::JuceVeloranLib::TutoTextDisplay& o;

    const std::vector<Veloran::JuceVeloranLib::TutorialText>& GetTexts() const { return o.mTexts; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::TutoZoneSelection>
{
    Veloran::JuceVeloranLib::TutoZoneSelection& o;

    // A copy of the mode at the time of the call, so ask again after each mouse event that may
    // change it.
    Veloran::JuceVeloranLib::ZoneDragMode GetDragMode() const { return o.mDragMode; }
    // As a "viewport" attribute naming the zoomable component binds it.
    void Bind(Veloran::JuceVeloranLib::ZoomableComponent* zoomable) { o.mZoomable = zoomable; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::TutorialAction>
{
    Veloran::JuceVeloranLib::TutorialAction& o;

    std::int32_t GetCurrentTutoId() const { return o.mCurrentTutoId; }
};
