/*
 * Drives an audio level meter: a bar that jumps up at once and falls back at a fixed rate, plus an
 * optional peak cursor that holds before it falls. New parameter values are turned into a target
 * position, and a timer moves the shown level and peak towards it through one shared step
 * function. The timer runs only while there is movement to show: it stops once both have reached
 * the target or the meter is hidden, and a new value or becoming visible starts it again.
 * Attributes must be read before loading finishes, since the step counts and cursor size come from
 * them.
 */
#include "juceveloranlib/src/widgets/meters/IVuMeter.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/graphics/AttributeReading.h"

#include <algorithm>
#include <cmath>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;

// Maps linear amplitude to a bar position, piecewise linear in decibels. Adjacent segments meet at
// their limits, so the bar doesn't jump: at 0.1 the log is -1 and both formulas give 0.5.
// Amplitudes above 1 give positions above 1.
float PpmScale(float amplitude)
{
    // The negated test also sends NaN to 0, which a plain "<=" would let through to the logarithm.
    if (!(amplitude > 0.00031622776f))
        return 0.0f;
    const float a = std::log10(amplitude);
    if (amplitude > 0.1f)
        return 0.5f * a + 1.0f;
    if (amplitude > 0.031622775f)
        return 0.4f * a + 0.9f;
    if (amplitude > 0.01f)
        return 0.3f * a + 0.75f;
    if (amplitude > 0.0031622776f)
        return 0.15f * a + 0.45f;
    if (amplitude > 0.001f)
        return 0.05f * a + 0.2f;
    return 0.1f * a + 0.35f;
}

IVuMeter::IVuMeter(const std::string& name, UI::IParameterControllerGenerator* generator, std::uint32_t id)
    : SmartComponent(name), IViewControlled(generator, id, this)
{}

IVuMeter::~IVuMeter()
{
    // Stopped before the members go, so that no tick reaches a half-destroyed meter.
    stopTimer();
}

// Converts milliseconds to whole 40 ms ticks, dropping the remainder: 400 gives 10, 39 gives 0.
int IVuMeter::StepsOf(double ms)
{
    const double steps = std::trunc(ms * 0.025);
    if (!std::isfinite(steps))
        return 0;
    // Casting an out-of-range double to int is undefined, hence the clamp first.
    return static_cast<int>(std::clamp(steps, -2147483648.0, 2147483647.0));
}

void IVuMeter::ReadVuMeterMapping(const XmlTools::Node* node, UI::UIBuilderContext& context)
{
    mStyle = UI::GetPredefinedStyle(node, context);
    const auto& numbers = context.mNumericConstants;
    // "0" or "1", or a GUI constant standing for one of them.
    const auto flag = [&](const char* attribute, bool fallback) {
        const XmlTools::Attribute* found = UI::FindAttribute(attribute, node, mStyle);
        return found == nullptr ? fallback
                                : AttributeReading::FlagOrConstant(found, std::string(UI::NameOf(node)), context,
                                                                   getName().toStdString());
    };
    mVertical = !flag("horizontal", false);
    mReleaseSteps = StepsOf(UI::GetAttributeOrDefault<double>("release-time", node, mStyle, 400.0, numbers));
    // Defaults to the release time already cut to whole ticks, so mReleaseSteps has to be set
    // first.
    mPeakReleaseSteps = StepsOf(UI::GetAttributeOrDefault<double>(
        "peak-release-time", node, mStyle, static_cast<double>(mReleaseSteps) * kStepMs, numbers));
    mPeakHoldSteps = StepsOf(UI::GetAttributeOrDefault<double>("peak-hold-time", node, mStyle, 400.0, numbers));
    mPeakCursorSize = UI::TruncateToInt(
        UI::GetAttributeOrDefault<double>("peak-cursor-size", node, mStyle, 0.0, numbers), "peak-cursor-size");
    mInvert = flag("invert", false);
    const std::string mapping = UI::GetAttributeOrDefault("vu-mapping", node, mStyle, "ppm", context.mStringConstants);
    if (mapping == "ppm")
        mMapping = 0;
    else if (mapping == "param")
        mMapping = 1;
    else
        VELORAN_THROW(std::string("vu-mapping") + "argument for component " + getName().toStdString() +
                      "is not a valid vu-meter mapping.");
    // A hold time shorter than one tick also hides the peak cursor.
    mShowPeak = mPeakHoldSteps > 0 && mPeakCursorSize > 0;
}

float IVuMeter::ThresholdToPosition(double threshold)
{
    // The threshold is in decibels here: -20 becomes amplitude 0.1 and position 0.5, matching
    // where the bar stands for that level.
    if (mMapping == 0)
        return PpmScale(static_cast<float>(std::pow(10.0, threshold / 20.0)));
    if (GetParamCount() == 0)
        return 0.0f;
    return GetParameterController(kNoParam).GetParamMapping().MappedToNormalized(static_cast<float>(threshold));
}

void IVuMeter::UpdateViewFromModel(std::uint32_t)
{
    if (GetParamCount() == 0)
        return;
    float v = GetParameterController(kNoParam).GetValue();
    // A NaN target would never compare equal in Settled(), and the timer would run on.
    if (!std::isfinite(v))
        v = 0.0f;
    mTarget = mMapping == 0 ? PpmScale(v) : v;
    // A running timer picks up the new target on its next tick; stepping here too would make the
    // fall depend on how often values arrive.
    if (isTimerRunning())
        return;
    UpdateLevels();
    if (mLoaded && Animates() && !Settled() && UI::IsShowingOnDesktop(*this))
        startTimer(kStepMs);
}

void IVuMeter::timerCallback()
{
    // Hidden or at rest, the meter waits for a new value or for showing
    // again: an idle editor's meters cost nothing.
    if (!UI::IsShowingOnDesktop(*this))
    {
        stopTimer();
        return;
    }
    UpdateLevels();
    if (Settled())
        stopTimer();
}

bool IVuMeter::Settled() const
{
    // Exact float comparison works because UpdateLevels() assigns the target itself once a step
    // would pass it.
    return mDisplayed == mTarget && (!mShowPeak || mPeak == mTarget);
}

void IVuMeter::UpdateAfterChildrenLoading()
{
    const int length = BarLength();
    mRelativePeakCursorSize =
        length > 0 ? static_cast<float>(mPeakCursorSize) / static_cast<float>(length) : mRelativePeakCursorSize;
    mLoaded = true;
    if (Animates())
        startTimer(kStepMs);
}

void IVuMeter::OnVisibilityChanged(bool showing)
{
    // Resumes the animation that timerCallback() stopped while hidden. A running timer is left
    // alone, as starting it again would restart its interval.
    if (showing && mLoaded && Animates() && !isTimerRunning())
        startTimer(kStepMs);
    SmartComponent::OnVisibilityChanged(showing);
}

void IVuMeter::UpdateLevels()
{
    const float oldLevel = mDisplayed;
    if (mDisplayed > mTarget && mReleaseSteps > 0)
    {
        // Full scale takes mReleaseSteps ticks. With 10 steps, a fall from 0.55 to 0.3 goes 0.45,
        // 0.35, 0.3.
        const float next = mDisplayed - 1.0f / static_cast<float>(mReleaseSteps);
        mDisplayed = next >= mTarget ? std::min(next, 1.0f) : mTarget;
    }
    else
        mDisplayed = mTarget;
    UpdateLevelIndex();
    if (UI::IsShowingOnDesktop(*this) && NeedsRepaint(oldLevel, mDisplayed, false))
        repaint();

    if (!mShowPeak)
        return;
    const float oldPeak = mPeak;
    if (mPeak > mTarget)
    {
        // The countdown is reloaded whenever the target reaches the peak, so a hold of 10 keeps it
        // still for ten ticks and it drops on the eleventh.
        if (mHoldCountdown > 0)
            --mHoldCountdown;
        else if (mPeakReleaseSteps > 0)
        {
            const float next = mPeak - 1.0f / static_cast<float>(mPeakReleaseSteps);
            mPeak = next >= mTarget ? std::min(next, 1.0f) : mTarget;
        }
        else
            mPeak = mTarget;
    }
    else
    {
        mPeak = mTarget;
        mHoldCountdown = mPeakHoldSteps;
    }
    UpdatePeakIndex();
    if (UI::IsShowingOnDesktop(*this) && NeedsRepaint(oldPeak, mPeak, true))
        repaint();
}
} // namespace Veloran::JuceVeloranLib
