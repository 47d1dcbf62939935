#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/actions/ActionSupport.h"
#include "juceveloranlib/src/actions/MotionClock.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// One step of a component's path; rectangles are fractions of the root's size.
struct AnimatorStep
{
    float mInitialX = 0.0f;
    float mInitialY = 0.0f;
    float mInitialWidth = 0.0f;
    float mInitialHeight = 0.0f;
    float mFinalX = 0.0f;
    float mFinalY = 0.0f;
    float mFinalWidth = 0.0f;
    float mFinalHeight = 0.0f;
    float mTime = 0.0f;
    std::int32_t mEasing = 0;
    bool mDrawAsImage = true;
    bool mToFront = false;
};

// The step a component is playing.
struct AnimatorStepRun
{
    std::int32_t mStepIndex = -1;
    std::int32_t mDirection = 1;
    juce::Rectangle<float> mFrom;
    juce::Rectangle<float> mTo;
    float mDuration = 0.0f;
    std::int32_t mEasing = 0;
    std::int64_t mLastTime = 0;
    double mElapsed = 0.0;
    bool mRunning = false;
};

// Moves and resizes components between two states through declared steps
// with easing ("ms-component-animator"): position 1 plays every path first
// to last, position 0 last to first. A "Position" parameter or the slots
// start it, a "Disable" parameter makes every change immediate. Timer of
// 40 ms, message thread.
class MultipleStepComponentAnimator : public UI::IViewControlled,
                                      public NonVisualAction,
                                      public UI::Slots,
                                      public UI::Signals,
                                      public juce::Timer
{
public:
    MultipleStepComponentAnimator(const std::string& title, UI::SmartComponent* root,
                                  UI::IParameterControllerGenerator* generator, const std::vector<std::uint32_t>& ids);
    ~MultipleStepComponentAnimator() override;

    static std::unique_ptr<MultipleStepComponentAnimator> Create(const XmlTools::Node* node, const std::string& title,
                                                                 UI::UIBuilder& builder);

    void AddStep(UI::SmartComponent* component, const AnimatorStep& step);
    void SetInitialStep(UI::SmartComponent* component, std::uint32_t index);
    void SetOneWay(bool oneWay) { mOneWay = oneWay; }
    // While suspended (a tutorial runs) the step triggers are ignored.
    void SetSuspended(bool suspended) { mSuspended = suspended; }
    void Animate(int direction);

    void onAllGUILoaded() override;
    void UpdateViewFromModel(std::uint32_t paramId) override;
    void timerCallback() override;
    void OnComponentDeleted(UI::SmartComponent* component) override;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    juce::Rectangle<float> Pixels(float x, float y, float width, float height) const;
    juce::Rectangle<float> InitialOf(const AnimatorStep& step) const;
    juce::Rectangle<float> FinalOf(const AnimatorStep& step) const;
    void Place(UI::SmartComponent& component, juce::Rectangle<int> bounds);
    void AnimateComponent(UI::SmartComponent& component, int direction);
    void StartNextStep(UI::SmartComponent& component, int direction, std::int32_t current);
    void ProcessPosition();

    juce::Component::SafePointer<UI::SmartComponent> mRoot;
    std::map<UI::SmartComponent*, std::vector<AnimatorStep>> mSteps;
    std::map<UI::SmartComponent*, std::uint32_t> mInitialSteps;
    std::map<UI::SmartComponent*, AnimatorStepRun> mRuns;
    std::uint32_t mDisableId = UI::IParameterController::kNoParam;
    std::uint32_t mPositionId = UI::IParameterController::kNoParam;
    bool mDisabled = false;
    bool mOneWay = false;
    bool mSuspended = false;
    bool mLoaded = false;
    bool mPosition = false;
    MotionClock mClock = SteadyMotionClock();

    UI::SignalType<UI::e_void_int> mIsRunningSignal;
    UI::SignalType<UI::e_void_void> mEndedSignal;
    UI::SignalType<UI::e_void_int> mDirectionSignal;
};
} // namespace Veloran::JuceVeloranLib
