#pragma once

// What the tests read inside this folder's widgets.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/widgets/graphicswidgets/AutoScrollLabel.h"

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::AutoScrollLabel>
{
    Veloran::JuceVeloranLib::AutoScrollLabel& o;

    bool IsScrolling() const { return o.isTimerRunning(); }
    bool IsScrollNeeded() const { return o.mScrollNeeded; }
    int GetTextWidthPixels() const { return o.mTextWidthPixels; }
    int GetOffset() const { return o.mOffset; }
    int GetMinOffset() const { return o.mMinOffset; }
    float GetElapsed() const { return o.mElapsed; }
    float GetScrollPeriod() const { return o.mScrollPeriod; }
    float GetScrollDelay() const { return o.mScrollDelay; }
    float GetScrollDuration() const { return o.mScrollDuration; }
    int GetDirection() const { return o.mDirection; }
};
