/*
 * Gives the meter tests a view of the private state of each widget through one TestAccess
 * specialisation per class. Each holds a plain reference to the widget, so it owns nothing and
 * must not outlive it. The accessors read the live members without driving the widget; a test
 * first sets a parameter or steps the meter, then looks. The one that changes state replaces the
 * scope's clock.
 */
#pragma once

// What the tests read inside this folder's widgets.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/widgets/meters/IVuMeter.h"
#include "juceveloranlib/src/widgets/meters/ImageVuMeter.h"
#include "juceveloranlib/src/widgets/meters/Oscilloscope.h"
#include "juceveloranlib/src/widgets/meters/SoftVuMeter.h"
#include "juceveloranlib/src/widgets/meters/VuMeter.h"
#include "juceveloranlib/src/widgets/meters/VuMeterClip.h"

#include <utility>

// The levels and step counts live in the base class, so tests of a derived meter name it
// explicitly, as in Inside<IVuMeter>(*meter); plain Inside(*meter) picks the derived class's own
// accessors.
template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::IVuMeter>
{
    Veloran::JuceVeloranLib::IVuMeter& o;

    float GetTargetLevel() const { return o.mTarget; }
    float GetDisplayedLevel() const { return o.mDisplayed; }
    float GetPeakLevel() const { return o.mPeak; }
    int GetReleaseSteps() const { return o.mReleaseSteps; }
    int GetPeakHoldSteps() const { return o.mPeakHoldSteps; }
    int GetPeakReleaseSteps() const { return o.mPeakReleaseSteps; }
    bool ShowsPeak() const { return o.mShowPeak; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::ImageVuMeter>
{
    Veloran::JuceVeloranLib::ImageVuMeter& o;

    const Veloran::JuceVeloranLib::MeterImages& GetImages() const { return o.mImages; }
};

// Two timers are told apart here: the scope's own, which runs while it reads a stream, and
// mInitTimer. The display values come back by reference and may change at the next tick.
template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::Oscilloscope>
{
    Veloran::JuceVeloranLib::Oscilloscope& o;

    int GetPeriodSamples() const { return o.mPeriodSamples; }
    const std::vector<float>& GetDisplayValues() const { return o.mDisplayValues; }
    std::size_t GetHistorySize() const { return o.mHistory.size(); }
    bool IsReading() const { return o.isTimerRunning(); }
    bool IsLookingForStream() const { return o.mInitTimer.isTimerRunning(); }
    float GetSampleRate() const { return o.mSampleRate; }
    // With a clock the test advances by hand, the time between two ticks no longer depends on the
    // machine.
    void SetClock(Veloran::JuceVeloranLib::Oscilloscope::Clock clock) { o.mClock = std::move(clock); }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::SoftVuMeter>
{
    Veloran::JuceVeloranLib::SoftVuMeter& o;

    const std::vector<Veloran::JuceVeloranLib::SoftVuMeter::ColourStep>& GetColourSteps() const
    {
        return o.mColourSteps;
    }
    float GetClippingPosition() const { return o.mClippingPosition; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::VuMeter>
{
    Veloran::JuceVeloranLib::VuMeter& o;

    float GetDisplayedLevel() const { return o.mDisplayed; }
    float GetPeakLevel() const { return o.mPeak; }
    int GetFallSteps() const { return o.mFallSteps; }
    int GetPeakHoldSteps() const { return o.mPeakHoldSteps; }
    int GetPeakCursorSize() const { return o.mPeakCursorSize; }
    bool ShowsPeak() const { return o.mShowPeak; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::VuMeterClip>
{
    Veloran::JuceVeloranLib::VuMeterClip& o;

    bool IsClipped() const { return o.mClipped; }
    bool IsAutomaticReset() const { return o.mAutomaticReset; }
    int GetResetTime() const { return o.mResetTime; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::VuMeterPeakDisplay>
{
    Veloran::JuceVeloranLib::VuMeterPeakDisplay& o;

    bool IsAutomaticReset() const { return o.mAutomaticReset; }
    int GetResetTime() const { return o.mResetTime; }
};
