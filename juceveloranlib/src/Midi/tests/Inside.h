#pragma once

// What the tests read inside this folder's classes.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/Midi/MidiConfigManager.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::MidiConfigManager>
{
    Veloran::JuceVeloranLib::MidiConfigManager& o;

    // A new controller configuration at the end of the list (the files fill
    // the list in the plug-in).
    Veloran::JuceVeloranLib::MidiAssignmentConfig& AddControllerConfig(const std::string& name)
    {
        o.mControllerConfigs.push_back(std::make_unique<Veloran::JuceVeloranLib::MidiAssignmentConfig>(name));
        return *o.mControllerConfigs.back();
    }

    const std::vector<std::unique_ptr<Veloran::JuceVeloranLib::MidiAssignmentConfig>>& GetControllerConfigs() const
    {
        return o.mControllerConfigs;
    }
    const Veloran::JuceVeloranLib::MidiTakeoverRecord* GetTakeoverRecord(std::int32_t path, std::int32_t controller,
                                                                         std::int32_t channel) const
    {
        std::uint32_t key = 0;
        if ((path != o.kEditPath && path != o.kAudioPath) ||
            !Veloran::JuceVeloranLib::MidiAssignmentConfig::GetKey(controller, channel, key))
            return nullptr;
        return &(*o.mTakeover[path])[key];
    }
};
