#pragma once

// What the tests read inside this folder's widgets.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/widgets/indicators/Led.h"

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::Led>
{
    Veloran::JuceVeloranLib::Led& o;

    bool HasReceivedValue() const { return o.mValueReceived; }
};
