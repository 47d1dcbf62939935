#pragma once

// What the tests read inside this folder's widgets.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/widgets/graphicswidgets/AutoScrollLabel.h"
#include "juceveloranlib/src/widgets/graphicswidgets/LocalPresetComboboxBrowser.h"
#include "juceveloranlib/src/widgets/graphicswidgets/LocalPresetManager.h"

#include <cstdint>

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

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::LocalPresetComboboxBrowser>
{
    Veloran::JuceVeloranLib::LocalPresetComboboxBrowser& o;

    int GetCurrentIndex() const { return o.mCurrentIndex; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::LocalPresetManager>
{
    Veloran::JuceVeloranLib::LocalPresetManager& o;

    std::int32_t GetLastError() const { return o.mLastError; }
};
