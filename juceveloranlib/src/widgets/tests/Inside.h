#pragma once

// What the tests read inside this folder's classes.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/widgets/Slider.h"

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::Slider>
{
    Veloran::JuceVeloranLib::Slider& o;

    const Veloran::ParamMapping& GetMapping() const { return o.mMapping; }
};
