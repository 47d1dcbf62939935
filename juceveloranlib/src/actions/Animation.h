#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/actions/ActionSupport.h"
#include "juceveloranlib/src/actions/MotionClock.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Veloran::JuceVeloranLib
{
struct AnimationAttributes
{
    std::int32_t mTime = 0;
    std::int32_t mStepCount = 0;
    std::string mType;
    std::string mImagePath;
    std::string mImageExtension = ".png";
    bool mReversed = false;
    bool mDrawAsImage = false;
    float mAlphaBegin = -1.0f;
    float mAlphaEnd = -1.0f;
    bool mTriggerOnSignal = false;
    bool mTriggerEvenOnFirstTime = false;
    std::int32_t mEasing = 0;
    bool mLoop = false;
    bool mRealTime = false;
    bool mResetStepAtEnd = true;
};

// A timed sequence on one component ("animation"): an alpha fade, frame
// images drawn over it, or both. "show"/"hide" play on the component's
// visibility requests (a hidden component disappears once the run is over),
// "on"/"off" when a button's state turns on or off. Message thread.
class Animation : public NonVisualAction, public UI::Slots, public UI::Signals, public juce::Timer
{
public:
    Animation(const std::string& title, UI::SmartComponent* component, const AnimationAttributes& attributes);
    ~Animation() override;

    static std::unique_ptr<Animation> Create(const XmlTools::Node* node, const std::string& title,
                                             UI::UIBuilder& builder);
    static AnimationAttributes GetAnimationAttributes(const XmlTools::Node* node, UI::UIBuilder& builder);
    // The frame image name of frame k (1 to the step count).
    static std::string FrameFileName(const AnimationAttributes& attributes, int k);
    // The component's image key of frame index i (0-based).
    std::string FrameKey(int index) const;

    bool StartAnimation(bool visible);
    void timerCallback() override;
    bool AllowVisibilityChange(UI::SmartComponent* component, bool visible) override;
    void OnToggleStateChanged(UI::SmartComponent* component) override;
    void OnComponentDeleted(UI::SmartComponent* component) override;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void Play();
    void Tick();
    int FramePeriod(float speed) const;
    std::int64_t WholeMillisecondsSinceReference() const;
    void SetRelativeSpeed(double speed);
    void SetReversed(int value);

    UI::SmartComponent* mComponent;
    AnimationAttributes mAttributes;
    MotionClock mClock = SteadyMotionClock();
    float mRelativeSpeed = 1.0f;
    bool mSpeedWasSet = false;
    bool mFirstRequestSeen = false;
    std::int32_t mStep = -1;
    std::optional<bool> mRememberedVisibility;
    bool mCancelNext = false;
    bool mPendingVisibility = false;
    std::int64_t mReferenceTime = 0;

    UI::SignalType<UI::e_void_void> mStartedSignal;
    UI::SignalType<UI::e_void_void> mEndedSignal;
    UI::SignalType<UI::e_void_void> mLastStepSignal;
};
} // namespace Veloran::JuceVeloranLib
