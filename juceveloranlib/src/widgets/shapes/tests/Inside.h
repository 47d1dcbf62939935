#pragma once

// What the tests read inside this folder's classes.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/widgets/shapes/DispersionPanel.h"

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::DispersionPanel>
{
    Veloran::JuceVeloranLib::DispersionPanel& o;

    Veloran::JuceVeloranLib::DispersionSlider& GetSlider(int voice) const
    {
        return *o.mSliders.at(static_cast<std::size_t>(voice));
    }
};
