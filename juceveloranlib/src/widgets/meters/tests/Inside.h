#pragma once

// What the tests read inside this folder's classes.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/widgets/meters/Oscilloscope.h"

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::Oscilloscope>
{
    Veloran::JuceVeloranLib::Oscilloscope& o;

    float GetSampleRate() const { return o.mSampleRate; }
};
