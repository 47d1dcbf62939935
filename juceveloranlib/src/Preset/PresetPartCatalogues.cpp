#include "juceveloranlib/src/Preset/PresetPartCatalogues.h"

namespace Veloran::JuceVeloranLib
{
namespace
{
bool IsPresetHostIndex(std::uint32_t index) { return index == 1 || index == 50 || index == 60; }
} // namespace

std::uint32_t GetInstrumentPartCount(std::uint32_t instrumentIndex)
{
    switch (instrumentIndex)
    {
    case 1:
    case 7:
    case 50:
    case 60:
        return 2;
    case 13:
        return 12;
    case 26:
        return 10;
    default:
        return 0;
    }
}

std::pair<std::string, std::string> GetPartNamePrefixes(std::uint32_t part, std::uint32_t instrumentIndex)
{
    if (part == 0 || !IsPresetHostIndex(instrumentIndex))
        return {};
    const std::string number = std::to_string(part);
    return {"_Slot" + number + "_", "Part " + number};
}

// Keys are walked in ascending order by the upgrade: the order here is only for reading.
const std::map<std::string, std::vector<std::string>> InstrumentTypeSubtypes = {
    {"Bass", {"Digital Bass", "Hard Bass", "Plucked Bass", "Sub Bass", "Synth Bass", "Acoustic Bass"}},
    {"Brass", {"Brass Ensemble", "Solo Brass", "Synth Brass"}},
    {"Dorer & Winds",
     {"Dorer Acoustic", "Dorer Hybrid", "Dorer Synth", "Winds Acoustic", "Winds Hybrid", "Winds Synth"}},
    {"Drums", {"Drum Kit", "Percussion", "Synth Drums"}},
    {"Keys", {"Classic Synth Keys", "Plucked Keys", "Electric Piano", "Mallets", "Guitar"}},
    {"Lead", {"Hard Lead", "Plucked Lead", "Poly Lead", "Soft Lead", "Solo Lead"}},
    {"Organ", {"Electric Organ", "Pipe Organ", "Synth Organ"}},
    {"Pad", {"Atmosphere", "Bright Pad", "Classic Synth Pad", "Evolving Pad", "Ambient Pad"}},
    {"Piano", {"Acoustic Grand", "Acoustic Upright", "Hybrid"}},
    {"Sequence", {"Arpeggio", "Noise Sequence", "Pattern"}},
    {"Sound Effects", {"Ambient SFX", "Noise", "Soundtrack", "Impact"}},
    {"Strings", {"Bowed Strings", "Plucked Strings", "String Ensemble", "Synth Strings"}},
    {"Vocal", {"Choir", "Solo Voice", "Vocoder"}},
};

const std::map<std::string, std::vector<std::string>> EffectTypeSubtypes = {
    {"Delay", {"Digital Delay", "Tape Delay", "Ping Pong"}},
    {"Distortion", {"Overdrive", "Saturation", "Bitcrusher"}},
    {"Dynamics", {"Compressor", "Gate", "Limiter"}},
    {"EQ", {"Graphic EQ", "Parametric EQ"}},
    {"Filter", {"Low Pass", "High Pass", "Band Pass", "Formant"}},
    {"Modulation", {"Chorus", "Flanger", "Phaser", "Tremolo", "Rotary"}},
    {"Reverb", {"Hall", "Plate", "Room", "Spring"}},
    {"Spatial", {"Stereo Widener", "Panner"}},
};
} // namespace Veloran::JuceVeloranLib
