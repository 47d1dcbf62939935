#pragma once

// What the tests read inside this folder's widgets.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/zoomable/VeloranViewport.h"

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::VeloranViewport>
{
    Veloran::JuceVeloranLib::VeloranViewport& o;

    const JuceVeloranLib::VeloranViewport::BarRange& GetVerticalBarRange() const { return o.mVerticalBarRange; }
};
