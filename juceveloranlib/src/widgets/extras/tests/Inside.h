/*
 * Opens private state of four widgets to the tests through specialisations of TestAccess. Each one
 * holds a plain reference to its widget, so it must not outlive it, and reads or steps the live
 * object, not a copy. Changes made through the picker or the pulse step therefore act on the
 * widget under test.
 */
#pragma once

// What the tests read inside this folder's widgets.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/widgets/extras/ColorSelector.h"
#include "juceveloranlib/src/widgets/extras/CopyIcon.h"
#include "juceveloranlib/src/widgets/extras/OpenGLSlider.h"
#include "juceveloranlib/src/widgets/extras/Shadower.h"

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::ColorSelector>
{
    Veloran::JuceVeloranLib::ColorSelector& o;

    juce::ColourSelector& GetPicker() { return o.mPicker; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::CopyIcon>
{
    Veloran::JuceVeloranLib::CopyIcon& o;

    std::int32_t GetMode() const { return o.mMode; }
    // The running timer is itself the pulse state, so a pulse is over once the timer stops.
    bool IsPulsing() const { return o.isTimerRunning(); }
    const juce::Colour& GetDimmedActiveDiscColour() const { return o.mDimmedActiveDisc; }
    // One pulse tick, stepped by hand.
    void StepPulse() { o.timerCallback(); }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::OpenGLSlider>
{
    Veloran::JuceVeloranLib::OpenGLSlider& o;

    const juce::Colour& GetDiscColour() const { return o.mDisc; }
    bool IsBipolar() const { return o.mBipolar; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::Shadower>
{
    Veloran::JuceVeloranLib::Shadower& o;

    bool IsShadowVisible() const { return o.mShadowVisible; }
};
