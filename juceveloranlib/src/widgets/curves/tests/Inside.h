#pragma once

// What the tests read inside this folder's classes.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/widgets/curves/EnvelopeEditor.h"

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::EnvelopeEditor>
{
    Veloran::JuceVeloranLib::EnvelopeEditor& o;

    const Veloran::JuceVeloranLib::EnvelopeEditor::Attributes& GetAttributes() const { return o.mAttributes; }
};
