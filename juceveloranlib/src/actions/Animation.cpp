/*
 * Plays a run of numbered frames on one component, as an alpha fade, a series of images or both. A
 * node is parsed and checked into attributes first; a visibility request, a button toggle or a
 * slot then starts the run, and Tick carries it on by drawing the current frame and arming the
 * timer for the next. The tick that finds mStep at the step count ends the run: it does the
 * postponed hide, then loops or clears the image. mStep is the shared state, -1 when idle. Signal
 * handlers may destroy the component, so code that emits checks for that before going on.
 */
#include "juceveloranlib/src/actions/Animation.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "basictools/NumberText.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/buttons/Button.h"
#include "juceveloranlib/src/graphics/VeloranImageManager.h"
#include "juceveloranlib/src/widgetbases/Easing.h"

#include <climits>
#include <cmath>

namespace Veloran::JuceVeloranLib
{
namespace
{
// An absent attribute gives the default; one that is present is parsed, so it can also switch a
// default of true off.
bool Flag(const XmlTools::Node* node, const char* name, bool defaultValue)
{
    const XmlTools::Attribute* attribute = node->first_attribute(name);
    return attribute != nullptr ? XmlTools::GetBoolAttribute(attribute, "animation") : defaultValue;
}

int RequiredPlainInt(const XmlTools::Node* node, const char* name)
{
    std::string text;
    if (!ActionSupport::Attribute(node, name, text))
        VELORAN_THROW(std::string("Attribute (") + name + ") required not defined");
    return ActionSupport::PlainInt(text);
}

// A timer period in whole milliseconds, kept in the timer's range (a speed
// of 0 or a huge time would make it infinite).
int ClampedPeriod(float period)
{
    // Written as a negated comparison so that NaN, which 0 ms divided by a speed of 0 gives, also
    // ends up as 1.
    if (!(period >= 1.0f))
        return 1;
    // INT_MAX as a float rounds up to 2147483648, so this test stops every value that would
    // overflow the cast below.
    if (period >= static_cast<float>(INT_MAX))
        return INT_MAX;
    return static_cast<int>(period);
}
} // namespace

Animation::Animation(const std::string& title, UI::SmartComponent* component, const AnimationAttributes& attributes)
    : NonVisualAction(title), mComponent(component), mAttributes(attributes)
{
    if (mComponent != nullptr)
    {
        // Listening brings in the visibility requests, toggle changes and deletion notice handled
        // further down.
        mComponent->AddListener(this);
        if (!mAttributes.mImagePath.empty())
            for (int k = 1; k <= mAttributes.mStepCount; ++k)
                mComponent->SetDrawableImage(FrameKey(k - 1), FrameFileName(mAttributes, k), true);
    }
    RegisterSignal("AnimationStarted", &mStartedSignal);
    RegisterSignal("AnimationEnded", &mEndedSignal);
    RegisterSignal("AnimationLastStep", &mLastStepSignal);
    // Without trig-on-signal this slot does nothing. With it, the run plays for the visibility
    // last held back by AllowVisibilityChange, which is false until a request has come.
    RegisterSlot("TrigAnimation", std::function<void()>([this] {
                     if (mAttributes.mTriggerOnSignal)
                         StartAnimation(mPendingVisibility);
                 }));
    // Cancels the next start, not a run in progress; StartAnimation uses the flag up.
    RegisterSlot("CancelAnimation", std::function<void()>([this] { mCancelNext = true; }));
    RegisterSlot("ResetAnimationCancelled", std::function<void()>([this] { mCancelNext = false; }));
    RegisterSlot("SetRelativeSpeed", std::function<void(double)>([this](double speed) { SetRelativeSpeed(speed); }));
    RegisterSlot("SetReversed", std::function<void(int)>([this](int value) { SetReversed(value); }));
}

Animation::~Animation()
{
    stopTimer();
}

std::string Animation::FrameFileName(const AnimationAttributes& attributes, int k)
{
    // A path of "glow" with the default extension gives "glow1.png" for k = 1.
    return attributes.mImagePath + std::to_string(k) + attributes.mImageExtension;
}

std::string Animation::FrameKey(int index) const
{
    // The animation's name is part of the key, so differently named animations on one component
    // keep their frames apart.
    return mName + "img-path" + std::to_string(index);
}

AnimationAttributes Animation::GetAnimationAttributes(const XmlTools::Node* node, UI::UIBuilder& builder)
{
    AnimationAttributes attributes;
    attributes.mTime = RequiredPlainInt(node, "time-ms");
    attributes.mStepCount = RequiredPlainInt(node, "nb-step");
    if (!ActionSupport::Attribute(node, "type", attributes.mType))
        VELORAN_THROW("Attribute (type) required not defined");
    // Without a frame there is nothing to play, and a looping run that ends
    // at its first tick would start itself again without end.
    if (attributes.mStepCount < 1)
        VELORAN_THROW("nb-step of animation must be at least 1");
    std::string text;
    if (ActionSupport::Attribute(node, "img-path", text))
    {
        std::string extension;
        if (ActionSupport::Attribute(node, "img-ext", extension))
            attributes.mImageExtension = "." + extension;
        attributes.mImagePath = UI::SubstituteConstants(text, builder.GetBuildContext().mStringConstants);
        VeloranImageManager* images = CSingleton<VeloranImageManager>::GetInstance();
        // Looks up every frame now, so a gap in the numbering fails while the node is read and not
        // in the middle of a run.
        for (int k = 1; k <= attributes.mStepCount; ++k)
        {
            const std::string name = FrameFileName(attributes, k);
            std::string path;
            if (!images->FindImageFile(name, path, false, true))
                VELORAN_THROW("Can't find image " + name + " for animation. ");
        }
    }
    attributes.mReversed = Flag(node, "reverse", false);
    attributes.mResetStepAtEnd = Flag(node, "reset-step-at-end", true);
    // The presence of alpha-fading is what counts; its value is not read.
    const bool alphaFading = node->first_attribute("alpha-fading") != nullptr;
    attributes.mDrawAsImage = Flag(node, "draw-as-image", false);
    if (alphaFading)
    {
        // Show fades from 0 to 1; the other types fade from 1 to 0.
        const bool show = attributes.mType == "show";
        attributes.mAlphaBegin = show ? 0.0f : 1.0f;
        attributes.mAlphaEnd = show ? 1.0f : 0.0f;
    }
    // Explicit ends replace those of alpha-fading. If just one is given without alpha-fading, the
    // other stays at -1 and Tick leaves the alpha alone.
    if (ActionSupport::Attribute(node, "alpha-begin", text))
        attributes.mAlphaBegin = ParseLeadingFloat(text);
    if (ActionSupport::Attribute(node, "alpha-end", text))
        attributes.mAlphaEnd = ParseLeadingFloat(text);
    if (ActionSupport::Attribute(node, "easing", text))
        attributes.mEasing = EasingFromName(text);
    attributes.mTriggerOnSignal = Flag(node, "trig-on-signal", false);
    attributes.mTriggerEvenOnFirstTime = Flag(node, "trig-even-on-first-time", false);
    attributes.mLoop = Flag(node, "loop", false);
    attributes.mRealTime = Flag(node, "real-time", false);
    return attributes;
}

std::unique_ptr<Animation> Animation::Create(const XmlTools::Node* node, const std::string& title,
                                             UI::UIBuilder& builder)
{
    UI::SmartComponent* component =
        builder.GetComponentOfAttribute(node->first_attribute("component"), "component", "animation", true);
    const AnimationAttributes attributes = GetAnimationAttributes(node, builder);
    const std::string& type = attributes.mType;
    // These two types are started by OnToggleStateChanged, which needs a Button to read the state
    // from.
    if (type == "on" || type == "off")
    {
        if (dynamic_cast<Button*>(component) == nullptr)
            VELORAN_THROW(title + " should be a button to have access to type on or off");
    }
    else if (type != "show" && type != "hide")
        VELORAN_THROW("Type not known for animation " + title + ". Enabled are show or hide");
    return std::make_unique<Animation>(title, component, attributes);
}

// Returns whether the request may take effect at once. False means that the run handles it, that
// it waits for TrigAnimation, or that it repeats the remembered state.
bool Animation::AllowVisibilityChange(UI::SmartComponent*, bool visible)
{
    if (!mFirstRequestSeen)
    {
        // The first request normally sets the starting state without a run; it is remembered so
        // that a repeat of it is recognised.
        mFirstRequestSeen = true;
        if (!mAttributes.mTriggerEvenOnFirstTime)
        {
            mRememberedVisibility = visible;
            return true;
        }
    }
    // A repeated request must not restart a run that is already going towards that state.
    if (mRememberedVisibility.has_value() && *mRememberedVisibility == visible)
        return false;
    if (!mAttributes.mTriggerOnSignal)
        return StartAnimation(visible);
    mPendingVisibility = visible;
    const std::string& type = mAttributes.mType;
    // This direction has nothing to play, so it need not wait for the signal.
    if ((visible && type == "hide") || (!visible && type == "show"))
    {
        mRememberedVisibility = visible;
        return true;
    }
    return false;
}

// Rewinds to the first frame and plays when the direction matches the type. Returns true when the
// caller may apply the visibility itself, false when the run takes care of it or the start was
// cancelled.
bool Animation::StartAnimation(bool visible)
{
    if (mCancelNext)
    {
        // One cancel swallows one start. The remembered visibility stays as it was, so the same
        // request can be made again.
        mCancelNext = false;
        return false;
    }
    if (mComponent == nullptr)
        return true;
    if (!mAttributes.mImagePath.empty())
        for (int i = 0; i < mAttributes.mStepCount; ++i)
            mComponent->GetDrawableImage(FrameKey(i));
    mRememberedVisibility = visible;
    VLOG("gui", 2,
         "I'm visible " + std::string(visible ? "1" : "0") + " :" + mComponent->GetName() + " for animation " + mName);
    mStep = 0;
    mReferenceTime = mClock();
    stopTimer();
    const std::string& type = mAttributes.mType;
    if (visible)
    {
        // A component must be visible for its fade-in to be seen. The qualified call runs the base
        // version directly, not an override.
        mComponent->juce::Component::setVisible(true);
        if (type == "show")
        {
            Play();
            return false;
        }
        return type == "hide";
    }
    if (type == "hide")
    {
        // The component stays visible during the run; Tick hides it at the end.
        Play();
        return false;
    }
    return true;
}

void Animation::Play()
{
    if (mAttributes.mDrawAsImage)
        mComponent->setBufferedToImage(true);
    // A handler of the started signal may delete the component, hence the check before the first
    // frame, which is drawn without waiting for the timer.
    const juce::Component::SafePointer<juce::Component> alive(mComponent);
    UI::EmitSignal(&mStartedSignal);
    if (alive != nullptr)
        Tick();
}

int Animation::FramePeriod(float speed) const
{
    // N frames have N - 1 gaps: 500 ms with 11 steps at speed 1 gives 50 ms, at speed 2 gives 25
    // ms. A single step counts as one gap to avoid dividing by 0.
    const float frames = static_cast<float>(mAttributes.mStepCount > 1 ? mAttributes.mStepCount - 1 : 1);
    return ClampedPeriod(static_cast<float>(mAttributes.mTime) / (frames * speed));
}

std::int64_t Animation::WholeMillisecondsSinceReference() const
{
    // The clock counts nanoseconds; the division drops any started millisecond.
    return (mClock() - mReferenceTime) / 1000000;
}

void Animation::timerCallback()
{
    Tick();
}

void Animation::Tick()
{
    // Idle (no run started): nothing to show.
    if (mComponent == nullptr || mStep < 0)
        return;
    const std::int32_t count = mAttributes.mStepCount;
    if (mAttributes.mRealTime)
    {
        // A run without duration ends at this tick, which also avoids the division by 0 below.
        if (mAttributes.mTime <= 0)
            mStep = count;
        else
        {
            const float elapsed = static_cast<float>(WholeMillisecondsSinceReference());
            // In real time the step follows the clock, so late ticks skip frames: 250 of 500 ms
            // with 10 steps gives step 5.
            const float step = elapsed / static_cast<float>(mAttributes.mTime) * static_cast<float>(count);
            mStep = step >= static_cast<float>(count) ? count : static_cast<std::int32_t>(step);
        }
    }
    const juce::Component::SafePointer<juce::Component> alive(mComponent);
    if (mStep < count)
    {
        if (mStep == count - 1)
        {
            // Sent before the last frame is drawn.
            UI::EmitSignal(&mLastStepSignal);
            if (alive == nullptr || mComponent == nullptr)
                return;
        }
        if (mAttributes.mAlphaBegin >= 0.0f && mAttributes.mAlphaEnd >= 0.0f)
        {
            // Dividing by count - 1 lets the last frame reach the end alpha exactly: step 5 of 11
            // gives 0.5. A single frame shows the begin alpha.
            const float fraction = count > 1 ? static_cast<float>(mStep) / static_cast<float>(count - 1) : 0.0f;
            const float x = mAttributes.mAlphaBegin + (mAttributes.mAlphaEnd - mAttributes.mAlphaBegin) * fraction;
            mComponent->setAlpha(ApplyEasing(x, mAttributes.mEasing));
        }
        if (!mAttributes.mImagePath.empty() && !mAttributes.mDrawAsImage)
        {
            // Reversing turns the image order round; the fade keeps its direction.
            const int index = mAttributes.mReversed ? count - 1 - mStep : mStep;
            mComponent->mOverrideImage = mComponent->GetDrawableImage(FrameKey(index));
        }
        mComponent->repaint();
        ++mStep;
        if (mSpeedWasSet)
            mReferenceTime = mClock();
        // Armed anew for each frame so that a changed speed takes effect. At speed 0 the period
        // becomes INT_MAX, so the run practically stands still.
        startTimer(FramePeriod(mRelativeSpeed));
        return;
    }
    UI::EmitSignal(&mEndedSignal);
    if (alive == nullptr || mComponent == nullptr)
        return;
    if (mAttributes.mResetStepAtEnd)
        mStep = -1;
    if (mAttributes.mDrawAsImage)
        mComponent->setBufferedToImage(false);
    stopTimer();
    // The hide postponed by StartAnimation happens here, once the last frame has had its time.
    if (mRememberedVisibility.has_value() && !*mRememberedVisibility)
        mComponent->juce::Component::setVisible(false);
    if (mAttributes.mLoop)
        StartAnimation(mRememberedVisibility.value_or(true));
    else if (mAttributes.mResetStepAtEnd)
    {
        mComponent->mOverrideImage = juce::Image();
        mComponent->repaint();
    }
}

void Animation::OnToggleStateChanged(UI::SmartComponent* component)
{
    // Starts a run directly through Tick, so neither the started signal nor a waiting cancel plays
    // a part.
    auto* button = dynamic_cast<Button*>(component);
    if (button == nullptr)
        return;
    const bool on = button->GetToggleState();
    if ((on && mAttributes.mType == "on") || (!on && mAttributes.mType == "off"))
    {
        mStep = 0;
        stopTimer();
        Tick();
    }
}

void Animation::SetRelativeSpeed(double speed)
{
    // A NaN or negative speed has no frame period.
    if (!(speed >= 0.0))
        return;
    mSpeedWasSet = true;
    const float previous = mRelativeSpeed;
    mRelativeSpeed = static_cast<float>(speed);
    // An idle animation only keeps the speed for its next run.
    if (mStep < 0)
        return;
    // Pauses: mStep is kept, so a later speed above 0 goes on from the same frame.
    if (speed == 0.0)
        stopTimer();
    else if (previous == 0.0f)
        Tick(); // resumes with the new speed (the old one, 0, has no period)
    else
    {
        const std::int64_t elapsed = WholeMillisecondsSinceReference();
        const float frames = static_cast<float>(mAttributes.mStepCount > 1 ? mAttributes.mStepCount - 1 : 1);
        // Waits out the rest of the old period; the new speed counts from the next tick on. With a
        // 50 ms period and a reference 20 ms back, 30 ms remain.
        const float period = std::trunc(static_cast<float>(mAttributes.mTime) / (frames * previous));
        startTimer(ClampedPeriod(period - static_cast<float>(elapsed)));
    }
}

void Animation::SetReversed(int value)
{
    const bool reversed = value > 0;
    if (reversed == mAttributes.mReversed)
        return;
    mAttributes.mReversed = reversed;
    // Mirrors the position so the images turn back where they are: with 10 steps, mStep 3 becomes
    // 6, which reversed is still image 3, followed by 2. When no timer runs, a new run is
    // requested, which plays for type "show".
    if (isTimerRunning())
        mStep = mAttributes.mStepCount - mStep - 1;
    else
        StartAnimation(true);
}

void Animation::OnComponentDeleted(UI::SmartComponent* component)
{
    if (component != mComponent)
        return;
    // Tick and StartAnimation treat a null component as nothing to animate, so later signals do no
    // harm.
    stopTimer();
    mComponent = nullptr;
}
} // namespace Veloran::JuceVeloranLib
