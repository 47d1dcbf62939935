/*
 * Gives tests a read-only look at the rows of a MidiAssignmentResultList and at whether an update
 * is waiting, by specialising TestAccess for it.
 */
#pragma once

// What the tests read inside this folder's classes.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/MidiViews/MidiAssignmentResultList.h"

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::MidiAssignmentResultList>
{
    Veloran::JuceVeloranLib::MidiAssignmentResultList& o;

    const std::vector<Veloran::JuceVeloranLib::MidiAssignmentRow>& GetRows() const { return o.mRows; }
    bool HasPendingUpdate() const { return o.mPendingUpdate.has_value(); }
};
