#pragma once

// What the tests read inside this folder's widgets.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/widgets/misc/LiveClock.h"
#include "juceveloranlib/src/widgets/misc/Ribbon.h"

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::LiveClock>
{
    Veloran::JuceVeloranLib::LiveClock& o;

    // Angles in radians, newest first.
    const std::deque<float>& GetHistory() const { return o.mHistory; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::Ribbon>
{
    Veloran::JuceVeloranLib::Ribbon& o;

    bool IsMarkerShown() const { return o.mShown; }
    int GetPressX() const { return o.mPressX; }
    bool IsHideTimerRunning() const { return o.isTimerRunning(); }
    // The hide timer's tick, without waiting a second.
    void FireHideTimer() { o.timerCallback(); }
};
