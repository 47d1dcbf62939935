/*
 * Backs the MIDI-learn interface with the configuration manager's own storage, so a test can read
 * back the assignments a widget made. The two edit calls append a line of text to a shared log and
 * then forward to MidiConfigManager, while relative mode, removal and learn selection are stubs.
 * Tests clear the log, run a widget and compare the text, which checks the order of the edits as
 * well as their content.
 */
#pragma once

#include "juceveloranlib/src/Midi/IMidiAssignmentManager.h"

#include <cstdint>
#include <string>
#include <vector>

namespace MidiTest
{
// The component's MIDI-learn side over the configuration manager, recording the edits.
class RecordingMidiManager : public Veloran::JuceVeloranLib::IMidiAssignmentManager
{
public:
    RecordingMidiManager()
    {
        // The configuration is added first, then selected by the same name.
        AddUserConfig("User");
        SetCurrentMIDIConfig("User");
    }
    std::int32_t RemoveMIDIConfig(const std::string&) override { return -1; }
    void SetMIDIAssignmentRelative(bool, std::int32_t, std::int32_t, bool) override {}
    void SetMIDIAssignmentRange(float min, float max, std::int32_t controller, std::int32_t channel, bool) override
    {
        mCalls.push_back("range " + std::to_string(controller) + "/" + std::to_string(channel));
        MidiConfigManager::SetMIDIAssignmentRange(min, max, controller, channel);
    }
    bool SetMIDICCAssigned(std::int32_t paramId, std::int32_t controller, std::int32_t channel, bool,
                           bool notifyHost) override
    {
        // Assigning parameter 5 to controller 20 on channel 0 with the host told logs "assign 5
        // 20/0 host"; a release appears as -1/-1.
        mCalls.push_back("assign " + std::to_string(paramId) + " " + std::to_string(controller) + "/" +
                         std::to_string(channel) + (notifyHost ? " host" : ""));
        return MidiConfigManager::SetMIDICCAssigned(paramId, controller, channel);
    }
    bool IsAftertouchController(std::int32_t controller) override { return controller == 128; }
    bool IsPitchBendController(std::int32_t controller) override { return controller == 129; }
    bool HasAssignmentTableSize(std::uint32_t channels, std::uint32_t controllers) override
    {
        // Controllers 0 to 127 plus aftertouch at 128 and pitch bend at 129 make 130 per channel.
        return channels == 16 && controllers == 130;
    }
    bool IsMidiLearnOn() override { return mLearn; }
    void SetMidiLearnMode(bool on) override { mLearn = on; }
    std::int32_t GetSelectedParamForMidiLearn() override { return -1; }
    void SetSelectedParamForMidiLearn(std::int32_t) override {}
    std::uint32_t GetMidiAssignParamId() override { return 0; }
    std::uint32_t GetAssignmentChangedParamId() override { return 0; }
    std::string GetParameterName(std::uint32_t id) override { return "p" + std::to_string(id); }

    bool mLearn = false;
    std::vector<std::string> mCalls;
};
} // namespace MidiTest
