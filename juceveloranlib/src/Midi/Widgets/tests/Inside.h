#pragma once

// What the tests read inside this folder's widgets.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/Midi/Widgets/MidiAssignementWidgets.h"

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::MidiAssignementChannel>
{
    Veloran::JuceVeloranLib::MidiAssignementChannel& o;

    // The menu shown by the last click, while it is open.
    bool IsMenuOpen() const { return o.mMenuOpen; }
};
