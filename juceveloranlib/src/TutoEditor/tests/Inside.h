#pragma once

// What the tests read inside this folder's classes.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/TutoEditor/TutoStepItem.h"
#include "juceveloranlib/src/windows/Dialog.h"
#include "juceveloranlib/src/windows/tests/gui/Inside.h"

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::TutoEditor::TutoStepItem>
{
    Veloran::JuceVeloranLib::TutoEditor::TutoStepItem& o;

    juce::Label& GetStepLabel() { return o.mStep; }
};
