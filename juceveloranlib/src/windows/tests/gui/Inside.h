#pragma once

// What the tests read inside this folder's classes.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/windows/Dialog.h"
#include "juceveloranlib/src/windows/TopLevelComponent.h"

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::VeloranDialog>
{
    Veloran::JuceVeloranLib::VeloranDialog& o;

    juce::Label& GetDescription() const { return o.mDescription; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::TopLevelPanel>
{
    Veloran::JuceVeloranLib::TopLevelPanel& o;

    const juce::Colour& GetOverlayColour() const { return o.mOpenGLOverlayColour; }
};
