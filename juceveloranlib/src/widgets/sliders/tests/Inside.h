#pragma once

// What the tests read inside this folder's widgets.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/widgets/sliders/TextSlider.h"

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::TextSlider>
{
    Veloran::JuceVeloranLib::TextSlider& o;

    juce::TextEditor* GetEditor() const { return o.mEditor.get(); }
    bool IsArmed() const { return o.mArmed; }
    bool IsEditing() const { return o.mEditing; }
};
