#pragma once

// What the tests read inside the signal and slot registries.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/DeclarativeUI/Signals/Signals.h"

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::DeclarativeUI::NameKey>
{
    Veloran::JuceVeloranLib::DeclarativeUI::NameKey& o;

    // A stored key holds its own copy of the text.
    bool IsStored() const noexcept { return o.mStored; }
};
