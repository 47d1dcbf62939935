#pragma once

#include "basictools/xml_tools.h"
#include "juceveloranlib/src/Midi/MidiConfigManager.h"

#include <memory>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// Most configurations taken from one file (with its includes); each holds a
// full controller table.
constexpr std::size_t kMaxMidiConfigsPerFile = 1024;
constexpr std::size_t kMaxMidiIncludes = 64;

// Appends one configuration per valid "midiconfig" child of node. Out-of-range
// controllers, channels, RPN numbers and parameters the filter refuses are
// dropped with a log line.
void GetMidiConfigsFromXmlDocument(
    std::vector<std::unique_ptr<MidiAssignmentConfig>>& configs, const XmlTools::Node* node,
    const MidiConfigManager::ParamNameResolver& paramNameResolver,
    const MidiConfigManager::LearnableFilter& learnable = MidiConfigManager::LearnableFilter());

// Appends config under parent, with everything it holds (take-over, ignore,
// read-only, RPN and NRPN), so that reading it back gives the same configuration.
void WriteMidiConfigsToXmlDocument(XmlTools::Document& document, XmlTools::Node* parent,
                                   const MidiAssignmentConfig& config);
} // namespace Veloran::JuceVeloranLib
