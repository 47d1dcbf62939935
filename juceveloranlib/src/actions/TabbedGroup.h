#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/TabbedGroupSetup.h"
#include "juceveloranlib/src/actions/ActionSupport.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// Shows one page of components at a time ("tabbed_group"). Each page has an
// optional toggle button and its components; a group of one page is opened
// and closed instead, with an optional component shown while it is closed.
// Message thread. Errors of slots, clicks and parameter changes are logged,
// never thrown back into the toolkit.
class TabbedGroup : public NonVisualAction, public UI::Signals, public UI::Slots, public UI::ITabbedGroup
{
public:
    struct Page
    {
        UI::SmartComponent* mButton = nullptr;
        std::vector<UI::SmartComponent*> mComponents;
    };

    explicit TabbedGroup(const std::string& title);
    ~TabbedGroup() override;

    // "tabbed_group": a parameter-bound group when its "default" child names a "param".
    static std::unique_ptr<UI::ISmartComponentListener> Create(const XmlTools::Node* node, const std::string& title,
                                                               UI::UIBuilder& builder);

    // ---- Listener ----------------------------------------------------------------------
    void OnClick(UI::SmartComponent* component, const juce::MouseEvent& event) override;
    void OnMouseEnter(UI::SmartComponent* component, const juce::MouseEvent& event) override;
    void OnComponentDeleted(UI::SmartComponent* component) override;

    // ---- Own operations ------------------------------------------------------------------
    virtual void ValidateParameter() {}
    virtual void SetActive(int index, bool byClick);
    virtual void OnButtonClicked(UI::SmartComponent* component);
    virtual void SetOpen(bool open);
    virtual void InitFromXML(const XmlTools::Node* node, const std::string& name, UI::UIBuilder& builder);
    void AddConnection(UI::SmartComponent* button, const std::vector<UI::SmartComponent*>& components,
                       UI::SmartComponent* offComponent);
    void ShowPage(int index);
    void HidePage(int index);
    void AllVisible();

    // ---- What the builder's set-up asks ----------------------------------------------------
    bool AcceptsControl(const UI::SmartComponent& control) const override;
    void AddController(UI::SmartComponent* control, const std::vector<UI::SmartComponent*>& components,
                       UI::SmartComponent* off) override;
    std::size_t GetControllerCount() const override { return mPages.size(); }
    bool ControllerShows(std::size_t index, const UI::SmartComponent* component) const override;
    UI::SmartComponent* GetControllerOffComponent(std::size_t) const override { return mOffComponent; }
    void Toggle(bool on) override { SetOpen(on); }
    bool IsSetActiveOnShow() const override { return mSetActiveOnShow; }
    void SelectIndex(int index) override { SetActive(index, false); }
    void CheckParameterItems() override { ValidateParameter(); }

    const std::vector<Page>& GetPages() const { return mPages; }
    UI::SmartComponent* GetOffComponent() const { return mOffComponent; }

protected:
    // Runs a run-time entry point; an error is logged on "gui" and dropped.
    void Guarded(const char* where, const std::function<void()>& function) const;
    // An index that names no page, with where it was met and the values that tell.
    void LogInvalidPage(int line, const char* operation, const char* text, int index) const;
    // Shows (or, with close-instead-of-open, hides) a component.
    void Reveal(UI::SmartComponent* component, bool show) const;
    static void SetButton(UI::SmartComponent* button, bool on);
    static bool ButtonIsOn(const UI::SmartComponent* button);
    // The first component of a page; null when the index or the page has none.
    UI::SmartComponent* FirstComponentOf(int index) const;
    void RegisterSlotOnce(const std::string& name, const std::function<void()>& slot);

    std::vector<Page> mPages;
    UI::SmartComponent* mOffComponent = nullptr;
    bool mSelectOnMouseEntry = false;
    int mAllOffIndex = -1;
    bool mSetActiveOnShow = true;
    bool mBringToFront = false;
    bool mCloseInsteadOfOpen = false;
    int mPreviousIndex = -1;

    UI::SignalType<UI::e_void_int> mSwitchVisible;
    UI::SignalType<UI::e_void_int> mSwitchVisibleByClick;
    UI::SignalType<UI::e_void_void> mChangeFinished;
    UI::SignalType<UI::e_void_int> mChangeFinishedForComponent;

private:
    VELORAN_TESTS_LOOK_INSIDE;
};

// A group whose page follows one discrete parameter; a page button writes it.
class TabbedGroupControlled : public TabbedGroup, public UI::IViewControlled
{
public:
    TabbedGroupControlled(UI::IParameterControllerGenerator* generator, const std::string& title, std::uint32_t id);

    void onAllGUILoaded() override;
    void UpdateViewFromModel(std::uint32_t paramId) override;
    void ValidateParameter() override;
    void SetActive(int index, bool byClick) override;
    void OnButtonClicked(UI::SmartComponent* component) override;
    void InitFromXML(const XmlTools::Node* node, const std::string& name, UI::UIBuilder& builder) override;
    // The standard parameter signals and slots ("SetParamValue", "ResetParam",
    // "ParameterValueChanged" and their kin), on the group itself.
    bool CreateSignal(const std::string& name) override;
    bool CreateSlot(const std::string& name) override;

    // trunc(n * v) clamped to 0 .. n - 1; 0 when n < 1 or without a parameter.
    int GetParameterPage();
    // A sliding group built without a parameter has none: it stays on the
    // page of no items, 0, and its writes go nowhere.
    bool HasParameter() const { return mParamId != kNoParam; }

protected:
    // The parameter's item count; 0 without a parameter.
    std::int32_t ItemCount();
    // One edit of the parameter with notification; nothing without a parameter.
    void WriteValue(float value);
    // Writes page p into the parameter as one edit, then shows it.
    void WritePage(int page);
    // The parameter signals that connections asked for: the value and the page.
    void EmitParameterSignals();
    bool Frozen() const { return mLoaded && mNoChangeAfterInit; }

    std::uint32_t mParamId;
    bool mLoaded = false;
    bool mNoChangeAfterInit = false;

private:
    VELORAN_TESTS_LOOK_INSIDE;
};

// A parameter-bound group that slides the outgoing page out and the
// incoming one in on a 50 ms timer ("sliding_tabbed_group").
class SlidingTabbedGroupControlled : public TabbedGroupControlled, public juce::Timer
{
public:
    static constexpr int kTickMs = 50;

    SlidingTabbedGroupControlled(UI::IParameterControllerGenerator* generator, const std::string& title,
                                 std::uint32_t id);
    ~SlidingTabbedGroupControlled() override;

    static std::unique_ptr<UI::ISmartComponentListener> Create(const XmlTools::Node* node, const std::string& title,
                                                               UI::UIBuilder& builder);

    void onAllGUILoaded() override;
    void UpdateViewFromModel(std::uint32_t paramId) override;
    void SetActive(int index, bool byClick) override;
    void InitFromXML(const XmlTools::Node* node, const std::string& name, UI::UIBuilder& builder) override;
    void timerCallback() override;


private:
    VELORAN_TESTS_LOOK_INSIDE;
    UI::SmartComponent* SlidingComponentOf(int index) const { return FirstComponentOf(index); }
    // A page that can blur does, along the slide, by the slide's change of position.
    void SetMotionBlur(UI::SmartComponent* page, float delta) const;
    static void EndMotionBlur(UI::SmartComponent* page);

    int mDurationMs = 0;
    int mStepCount = 1;
    int mEasing = 0;
    int mCurrent = 0;
    int mTarget = 0;
    int mStep = 0;
    float mLastEased = 0.0f;
    bool mBackwards = true;
    bool mShown = false;
    bool mCircularOrder = false;
    bool mHorizontalSliding = false;
};

// What both resizable groups share: the base component that takes the size
// of the page on show plus a margin.
class ResizableTabbedGroupBase
{
public:
    virtual ~ResizableTabbedGroupBase() = default;
    // A margin of 0 or less takes the component's current size.
    virtual void SetBaseComponent(UI::SmartComponent* component, int width, int height);
    void ResizeBase(UI::SmartComponent* component);
    // "base-component", "base-w", "base-h", "resize-flags".
    void ReadBaseAttributes(const XmlTools::Node* node, UI::UIBuilder& builder);


protected:
    // The component whose resize resizes the base: the visible off
    // component, else the first visible first component of a page.
    static UI::SmartComponent* ComponentOnShow(const TabbedGroup& group);

    UI::SmartComponent* mBase = nullptr;
    int mBaseWidth = 0;
    int mBaseHeight = 0;
    int mResizeFlags = 2;
    UI::SmartComponent* mCurrent = nullptr;
};

// "resizable_tabbed_group" without a parameter.
class ResizableTabbedGroup : public TabbedGroup, public ResizableTabbedGroupBase
{
public:
    using TabbedGroup::TabbedGroup;
    ~ResizableTabbedGroup() override;

    static std::unique_ptr<UI::ISmartComponentListener> Create(const XmlTools::Node* node, const std::string& title,
                                                               UI::UIBuilder& builder);

    void SetBaseComponent(UI::SmartComponent* component, int width, int height) override;
    void OnResized(UI::SmartComponent* component) override;
    void OnComponentDeleted(UI::SmartComponent* component) override;
    void onAllGUILoaded() override;
    void SetActive(int index, bool byClick) override;
    void SetOpen(bool open) override;
};

// "resizable_tabbed_group" bound to a parameter.
class ResizableTabbedGroupControlled : public TabbedGroupControlled, public ResizableTabbedGroupBase
{
public:
    using TabbedGroupControlled::TabbedGroupControlled;
    ~ResizableTabbedGroupControlled() override;

    void SetBaseComponent(UI::SmartComponent* component, int width, int height) override;
    void OnResized(UI::SmartComponent* component) override;
    void OnComponentDeleted(UI::SmartComponent* component) override;
    void UpdateViewFromModel(std::uint32_t paramId) override;
};
} // namespace Veloran::JuceVeloranLib
