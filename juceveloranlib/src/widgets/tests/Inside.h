/*
 * Gives tests read access to a slider's inner text entry, reset timer and mapping; the accessor
 * holds only a reference, so the slider must outlive it.
 */
#pragma once

// What the tests read inside this folder's widgets.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/widgets/Slider.h"

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::Slider>
{
    Veloran::JuceVeloranLib::Slider& o;

    juce::TextEditor* GetTextEditor() const { return o.mTextEditor.get(); }
    Veloran::JuceVeloranLib::TimerReset& GetTimerReset() const { return o.mTimerReset; }
    const Veloran::ParamMapping& GetMapping() const { return o.mMapping; }
};
