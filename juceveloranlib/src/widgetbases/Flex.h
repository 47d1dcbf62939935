#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/IResolutionState.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
// The layout container of the editor: its children one after the other along
// a main axis, laid out by juce::FlexBox (and by our own pass for
// "space-evenly", which the toolkit lacks), optionally wrapped, and its own
// length following what its children need, with an animated resize. Message
// thread.
class Flex : public SmartComponent, public ISmartComponentListener, public juce::Timer
{
public:
    // Codes of the flex box's properties, as juce::FlexBox numbers them;
    // justify-content adds 5 for space-evenly.
    enum JustifyCode : std::int32_t
    {
        kJustifySpaceEvenly = 5,
    };
    // Layout length of the adapted axis while adapting.
    static constexpr int kUnboundedLength = 100000;
    // Whole milliseconds of a steady clock.
    using Clock = std::function<std::int64_t()>;

    explicit Flex(const std::string& name);
    Flex(const std::string& name, std::int32_t justifyContent, std::int32_t alignContent, std::int32_t alignItems,
         std::int32_t wrap, std::int32_t direction, bool ignoreVisibleState, bool forceScaleResize);
    ~Flex() override;

    // "flex-horizontal" (horizontal) and "flex-vertical".
    static std::unique_ptr<Flex> Create(const XmlTools::Node* node, const std::string& name, UIBuilderContext& context,
                                        bool horizontal);

    // Lays the children out; false when the pass did not run (not yet
    // initialised, hidden, already running, or animating).
    bool PerformLayout();
    // The length on the adapted axis that the children need.
    int GetChildrenLength() const;
    // Sets the own length on the adapted axis and the record in the parent.
    void SetAdaptedLength(int length);
    // One step of the resize animation (the timer's work).
    void StepAnimation();

    // ---- Component overrides ---------------------------------------------------------
    void UpdateChildrenBounds() override;
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(SmartComponent* root) override;
    void setVisible(bool shouldBeVisible) override;
    void OnVisibilityChanged(bool showing) override;
    void AddSmartChild(SmartComponent* child) override;
    void DetachSmartChild(SmartComponent* child) override;
    SmartComponent* TakeSmartChild(const std::string& name) override;
    void DeleteSmartChild(SmartComponent* child) override;
    void ClearSmartChildren() override;
    void RefreshLayout() override;
    const AttributeDefinitions& GetAttributeDefinitions() const override;

    // ---- What the children tell -----------------------------------------------------------
    void OnClick(SmartComponent*, const juce::MouseEvent&) override {}
    void OnResized(SmartComponent* child) override;
    void OnVisibilityChanged(SmartComponent* child, bool visible) override;
    void OnComponentDeleted(SmartComponent* child) override;

    // ---- Settings (the run-time attribute table reads and writes them) ----------------------
    bool mIgnoreVisibleState = false;
    bool mIgnoreOwnVisibleState = false;
    bool mForceScaleResize = true;
    bool mAdaptToChildrenLength = false;
    bool mAnimateResize = false;
    std::int32_t mDirection = 0;
    std::int32_t mWrap = 0;
    std::int32_t mAlignContent = 1;
    std::int32_t mAlignItems = 1;
    std::int32_t mJustifyContent = 0;
    std::int32_t mDuration = 500;
    std::int32_t mFramesPerSecond = 1000;
    std::int32_t mEasing = 2;
    // Set by derived classes: every item takes the container's whole width (height).
    bool mFillWidth = false;
    bool mFillHeight = false;

    // Refreshes the adapted axis and the far item from direction and wrap.
    void RefreshAxisPair();

    void timerCallback() override { StepAnimation(); }

private:
    VELORAN_TESTS_LOOK_INSIDE;
    juce::FlexItem MakeFlexItem(SmartComponent& child) const;
    int GetItemWidth(const SmartComponent& child) const;
    int GetItemHeight(const SmartComponent& child) const;
    int GetItemLength(const SmartComponent& child, bool width) const;
    bool Counts(const SmartComponent& child) const;
    void StopAnimation();
    // The toolkit's pass, with the justification it has.
    void RunFlexBox(juce::Rectangle<float> area);
    // Places the items of each line with equal gaps before, between and after them.
    void SpaceEvenly(juce::Rectangle<float> area);
    std::int64_t Now() const;

    bool mInitialised = false;
    bool mFarItemIsLast = true;
    bool mAdaptedAxisVertical = false;
    std::map<SmartComponent*, bool> mChildVisibility;
    juce::FlexBox mFlexBox;
    bool mAnimationRunning = false;
    double mProgress = 0.0;
    double mStepPerMs = 0.0;
    int mTargetLength = 0;
    int mStartLength = 0;
    int mDelta = 0;
    std::int64_t mLastTick = 0;
    bool mGrowing = false;
    bool mInLayout = false;
    SmartComponent* mRootView = nullptr;
    Clock mClock;
};
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
