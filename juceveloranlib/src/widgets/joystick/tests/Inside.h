/*
 * Opens private state of the joystick widgets to their tests through one TestAccess specialisation
 * per widget. Each holds a reference to its widget, so it must not outlive it, and its getters
 * read the members as they are at the call. Most only read; the random seed and the clock can be
 * replaced to make results repeatable.
 */
#pragma once

// What the tests read inside this folder's widgets.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/widgets/joystick/Joystick.h"
#include "juceveloranlib/src/widgets/joystick/JoystickPath.h"
#include "juceveloranlib/src/widgets/joystick/VocalFilterComponentXY.h"
#include "juceveloranlib/src/widgets/joystick/XYPad.h"
#include "juceveloranlib/src/widgets/joystick/XYParameterPin.h"

#include <cstdint>
#include <utility>

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::Joystick>
{
    Veloran::JuceVeloranLib::Joystick& o;

    std::int32_t GetFrameNumber() const { return o.mFrameNumber; }
    std::int32_t GetNbImages() const { return o.mNbImages; }
    bool IsRotated() const { return o.mRotate; }
    // A reference into the joystick, valid only while the joystick lives.
    const ParamMapping& GetMappingX() const { return o.mMappingX; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::JoystickPath>
{
    Veloran::JuceVeloranLib::JoystickPath& o;

    int GetPointCount() const { return o.mCount; }
    int GetLastActive() const { return o.mLastActive; }
    int GetEditedPoint() const { return o.mEdited; }
    int GetFeedbackNext() const { return o.mFeedbackNext; }
    // A fixed seed makes the next random path repeatable.
    void SetRandomSeed(std::uint32_t seed) { o.mRandom.seed(seed); }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::VocalFilterComponentXY>
{
    Veloran::JuceVeloranLib::VocalFilterComponentXY& o;

    float GetXValue() const { return o.mX; }
    float GetYValue() const { return o.mY; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::XYPad>
{
    Veloran::JuceVeloranLib::XYPad& o;

    bool IsLockable() const { return o.mLockable; }
    // Null until the pad has found its pin.
    Veloran::JuceVeloranLib::DeclarativeUI::SmartComponent* GetPin() const { return o.mPin; }
    float GetXValue() const { return o.mX; }
    float GetYValue() const { return o.mY; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::XYParameterPin>
{
    Veloran::JuceVeloranLib::XYParameterPin& o;

    // A pin that was never given a slide time has no timer and counts as not sliding.
    bool IsSliding() const { return o.mTimer != nullptr && o.mTimer->isTimerRunning(); }
    int GetSlideTime() const { return o.mSlideMs; }
    float GetXValue() const { return o.mX; }
    float GetYValue() const { return o.mY; }
    // Replace the clock before a slide starts: the start time is stored in the old clock's
    // nanoseconds and would not fit the new one.
    void SetClock(Veloran::JuceVeloranLib::XYParameterPin::Clock clock) { o.mClock = std::move(clock); }
};
