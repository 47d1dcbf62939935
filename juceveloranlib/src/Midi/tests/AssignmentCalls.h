/*
 * Registers itself with a manager for its whole lifetime and appends each assignment callback to a
 * list in arrival order, dropping the two range values. The manager is held by reference, so it
 * must outlive the recorder.
 */
#pragma once

// The assignment changes a manager tells its listeners, as (parameter,
// controller, channel): parameter -1 for a removal.

#include "juceveloranlib/src/Midi/MidiConfigManager.h"

#include <array>
#include <cstdint>
#include <vector>

struct AssignmentCalls : Veloran::JuceVeloranLib::MidiConfigManager::IListener
{
    explicit AssignmentCalls(Veloran::JuceVeloranLib::MidiConfigManager& manager) : mManager(manager)
    {
        mManager.AddListener(this);
    }
    ~AssignmentCalls() { mManager.RemoveListener(this); }
    // A copy would have an address the manager was never given, so the constructor's registration
    // and the destructor's removal would no longer pair up.
    AssignmentCalls(const AssignmentCalls&) = delete;
    AssignmentCalls& operator=(const AssignmentCalls&) = delete;

    void OnMIDIConfigChanged() override {}
    void OnParamSelectedForMidiCCAssignment(std::int32_t) override {}
    void OnMIDIAssignmentChanged(std::int32_t paramId, std::int32_t controller, std::int32_t channel, float,
                                 float) override
    {
        mCalls.push_back({paramId, controller, channel});
    }
    void OnMIDIAssignmentRangeChanged(std::int32_t, std::int32_t, float, float) override {}

    int Count() const { return static_cast<int>(mCalls.size()); }

    Veloran::JuceVeloranLib::MidiConfigManager& mManager;
    std::vector<std::array<std::int32_t, 3>> mCalls;
};
