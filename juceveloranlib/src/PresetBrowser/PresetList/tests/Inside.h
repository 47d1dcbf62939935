#pragma once

// What the tests read inside this folder's classes.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/PresetBrowser/PresetList/DropPresetComponent.h"

#include <cstdint>

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::DropPresetComponent>
{
    Veloran::JuceVeloranLib::DropPresetComponent& o;

    std::int32_t GetSlot() const { return o.mSlot; }
    bool IsFading() const { return o.isTimerRunning(); }
    const juce::Colour& GetCurrentColour() const { return o.mCurrentColour; }
};
