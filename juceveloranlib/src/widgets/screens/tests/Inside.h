#pragma once

// What the tests read inside this folder's classes.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/widgets/screens/ReverbScreen.h"

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::ReverbScreen>
{
    Veloran::JuceVeloranLib::ReverbScreen& o;

    float GetSize() const { return o.mSize; }
    juce::Colour GetColour() const { return o.mColour; }
};
