#pragma once

#include "juceveloranlib/src/Midi/MidiConfigManager.h"

#include <cstdint>
#include <string>

namespace Veloran::JuceVeloranLib
{
// The configuration manager as the MIDI-learn views and the controller
// surface see it: the edits that the plug-in component publishes (with the
// controller flag: true when the change comes from the controller
// configuration rather than from the user) and the MIDI-learn state that only
// the component holds, in its reserved parameters.
class IMidiAssignmentManager : public MidiConfigManager
{
public:
    ~IMidiAssignmentManager() override = default;

    // -1 when the name is not a user configuration.
    virtual std::int32_t RemoveMIDIConfig(const std::string& name) = 0;
    virtual void SetMIDIAssignmentRelative(bool relative, std::int32_t controller, std::int32_t channel,
                                           bool controllerConfig) = 0;
    virtual void SetMIDIAssignmentRange(float min, float max, std::int32_t controller, std::int32_t channel,
                                        bool controllerConfig) = 0;
    // controller -1 removes the parameter's assignment; false when the table
    // refused the change.
    virtual bool SetMIDICCAssigned(std::int32_t paramId, std::int32_t controller, std::int32_t channel,
                                   bool controllerConfig, bool notifyHost) = 0;

    // 128 is channel aftertouch, 129 pitch bend.
    virtual bool IsAftertouchController(std::int32_t controller) = 0;
    virtual bool IsPitchBendController(std::int32_t controller) = 0;
    // The editor refuses to build against a table of another shape.
    virtual bool HasAssignmentTableSize(std::uint32_t nbChannels, std::uint32_t nbControllersPerChannel) = 0;
    virtual bool IsMidiLearnOn() = 0;
    virtual void SetMidiLearnMode(bool on) = 0;
    // -1 when no parameter is selected.
    virtual std::int32_t GetSelectedParamForMidiLearn() = 0;
    virtual void SetSelectedParamForMidiLearn(std::int32_t paramId) = 0;
    virtual std::uint32_t GetMidiAssignParamId() = 0;
    virtual std::uint32_t GetAssignmentChangedParamId() = 0;
    virtual std::string GetParameterName(std::uint32_t paramId) = 0;
};
} // namespace Veloran::JuceVeloranLib
