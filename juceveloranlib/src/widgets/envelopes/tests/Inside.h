#pragma once

// What the tests read inside this folder's classes.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/widgets/envelopes/ADSREnvelope.h"

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::ADSREnvelope>
{
    Veloran::JuceVeloranLib::ADSREnvelope& o;

    int GetStatus() const { return o.mStatus; }
};
