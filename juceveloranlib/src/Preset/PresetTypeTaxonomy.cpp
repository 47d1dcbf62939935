/*
 * Keeps the preset vocabulary in constant tables and answers lookups on them. A caller first gets
 * a map, either by instrument key or for the product's own index, and then passes it to the search
 * and append helpers, which work on either map. The display order covers instrument types alone,
 * so sorting by it suits names from the instrument map, while the product's type names come out in
 * the map's key order. Maps are handed out by reference and lists as fresh copies, so callers
 * share no mutable state.
 */
#include "juceveloranlib/src/Preset/PresetTypeTaxonomy.h"

#include "juceveloranlib/src/Preset/InstrumentsTable.h"

#include <algorithm>

namespace Veloran::JuceVeloranLib
{
// No subtype appears under two types here, so a subtype identifies its type. Template and Custom
// have empty lists and therefore can't be found through a subtype.
const TypeSubtypeMap kInstrumentTypesSubtypes = {
    {"Bass", {"Bass Line", "Hard Bass", "Plucked Bass", "Soft Bass", "Sub Bass"}},
    {"Dorer & Winds",
     {"Dorer Acoustic", "Dorer Hybrid", "Dorer Synth", "Winds Acoustic", "Winds Hybrid", "Winds Synth"}},
    {"Keys",
     {"Classic Synth Keys", "Lofi Keys", "Evolving Keys", "Percussive Keys", "Plucked Keys", "Bells", "Mallets"}},
    {"Lead",
     {"Solo Lead", "Poly Lead", "Big Lead", "Hard Lead", "Soft Lead", "Percussive Lead", "Plucked Lead", "Dirty Lead",
      "Synced Lead"}},
    {"Pad", {"Choir", "Atmosphere", "Classic Synth Pad", "Evolving Pad", "Bright Pad", "Strings Pad"}},
    {"Drums",
     {"Clap", "Cowbell", "Cymbal", "High Hat", "Kick", "Drum Kit", "Snare", "Tom", "Percussion", "Creative Drums",
      "Drum Loop"}},
    {"Sound Effects",
     {"Ambient SFX", "Nature Sounds", "Soundtrack", "Noise", "Creative SFX", "Machines", "Hit", "Sweeps"}},
    {"Sequence", {"Arpeggio", "Rhythmic Sequence", "Noise Sequence", "Melodic Sequence"}},
    {"Strings", {"Bowed Strings", "Plucked Strings", "String Ensemble", "Guitar"}},
    {"Piano", {"Acoustic Grand", "Acoustic Upright", "Hybrid", "Percussive"}},
    {"Electric Piano", {"Clavinet", "Classic EP", "Creative EP", "Digital Piano"}},
    {"Organ", {"Combo Organ", "Synth Organ", "Tonewheel Organ", "Pipe Organ"}},
    {"Vocal", {"Real Choir", "Synth Choir", "Vocoder"}},
    {"Template", {}},
    {"Custom", {}},
};

// Subtypes are not unique in this map: "Doubler" stands under both Delay and Pitch. "Template" is
// a type of its own and also a subtype of Other.
const TypeSubtypeMap kEffectTypesSubtypes = {
    {"EQ",
     {"Classic EQ", "Dynamic EQ", "Graphical EQ", "Loudness Curve", "M/S EQ", "Resonant EQ", "Telephone FX", "Tilt",
      "Vocal Presence"}},
    {"Filter",
     {"Bandpass", "Comb Filter", "Envelope Filter", "Formant", "High pass", "Low pass", "Modulated Filter",
      "Multimode Filter", "Notch Filter", "Sequenced Filter", "Static Filter", "Wah FX"}},
    {"Dynamics",
     {"Clipper", "Compressor", "De-Esser", "Ducker", "Expander", "Gate", "Glue Comp", "Limiter", "Multiband Comp",
      "Levelling", "Transient Shaper"}},
    {"Reverb",
     {"Ambience Reverb", "Chamber", "Church Reverb", "Early Reflections", "FX Reverb", "Gated Reverb", "Hall",
      "IR Reverb", "Non Linear", "Plate", "Reverse Reverb", "Room", "Spring", "Studio Reverb"}},
    {"Delay",
     {"Analog Delay", "Creative Delay", "Digital Delay", "Doubler", "Looper", "M/S Delay", "Modulated Delay",
      "Multi-tap Delay", "Ping-Pong Delay", "Slap Delay", "Tape Delay"}},
    {"Modulation",
     {"Chorus", "Flanger", "Rotator", "Panner", "Phaser", "Ring Mod", "Sequenced Modulation", "Tremolo", "Vibrato",
      "Frequency Shifter"}},
    {"Distortion",
     {"Bass Amp", "Bitcrusher", "Cabinet & Speaker", "Feedback", "Fuzz", "Guitar Amp", "Multiband Distortion",
      "Overdrive", "Preamp", "Saturation", "Tube Distortion", "Waveshaper"}},
    {"Pitch",
     {"Arpeggiator", "Pitch Shifter", "Doubler", "Granular", "Harmonizer", "MicroShift", "Pitch Correction", "Octaver",
      "Unison/Spread", "Vocoder"}},
    {"Utilities",
     {"Audio Repair", "Dithering", "Gain", "Metering", "Noise Reduction", "Signal Generator", "Tuner", "Modulator",
      "Phase Correction"}},
    {"FX Chain", {"Bus Processing", "Channel Strip", "Mastering", "Mixing", "Multi FX"}},
    {"Other",
     {"Enhancer", "Exciter", "Imaging", "Mechanical", "Phase Shifter", "Spectral FX", "Sub Bass", "Surround", "Tape",
      "Template", "Time Stretch", "Vinyl"}},
    {"Template", {}},
    {"Custom", {}},
};

// The names must match the keys of the instrument map exactly. A type added there but not here is
// dropped by SortTypesByDisplayOrder.
const std::vector<std::string> kInstrumentTypesOrder = {
    "Bass",          "Keys",  "Lead",     "Pad",   "Piano",         "Electric Piano", "Organ",    "Strings",
    "Dorer & Winds", "Drums", "Sequence", "Vocal", "Sound Effects", "Custom",         "Template",
};

const TypeSubtypeMap& InstrumentTypeSubtypes = kInstrumentTypesSubtypes;
const TypeSubtypeMap& EffectTypeSubtypes = kEffectTypesSubtypes;

const TypeSubtypeMap& GetTypeTaxonomy(std::uint32_t instrumentKey)
{
    // The range test comes first so that IsEffectInstrument is asked just about rows inside the
    // table. A negative index cast to unsigned becomes a huge key and ends at the instrument map.
    if (instrumentKey < kInstrumentCount && IsEffectInstrument(instrumentKey))
        return kEffectTypesSubtypes;
    return kInstrumentTypesSubtypes;
}

const TypeSubtypeMap& GetProductTypeTaxonomy()
{
    return GetTypeTaxonomy(static_cast<std::uint32_t>(OwnInstrumentIndex));
}

std::optional<std::string> FindTypeOfSubtype(const TypeSubtypeMap& taxonomy, const std::string& subtype)
{
    // With the effect map, "Doubler" gives "Delay", because that key sorts before "Pitch". The
    // name is returned as a copy.
    for (const auto& [type, subtypes] : taxonomy)
        if (std::find(subtypes.begin(), subtypes.end(), subtype) != subtypes.end())
            return type;
    return std::nullopt;
}

std::vector<std::string> AppendBuiltInSubtypes(std::vector<std::string> used, const TypeSubtypeMap& taxonomy,
                                               const std::string& type)
{
    // An unknown type adds nothing, so `used` comes back unchanged. For "Piano" with used
    // {"Hybrid"} the result is Hybrid, Acoustic Grand, Acoustic Upright, Percussive.
    const auto found = taxonomy.find(type);
    if (found != taxonomy.end())
        for (const std::string& subtype : found->second)
            if (std::find(used.begin(), used.end(), subtype) == used.end())
                used.push_back(subtype);
    return used;
}

std::vector<std::string> SortTypesByDisplayOrder(const std::vector<std::string>& types)
{
    std::vector<std::string> ordered;
    // Walking the fixed order rather than the input also removes duplicates: {"Template", "Bass",
    // "Keys", "Bass"} becomes Bass, Keys, Template. Effect types such as "Reverb" are not in the
    // order and vanish.
    for (const std::string& type : kInstrumentTypesOrder)
        if (std::find(types.begin(), types.end(), type) != types.end())
            ordered.push_back(type);
    return ordered;
}

std::vector<std::string> GetProductTypeNames()
{
    std::vector<std::string> names;
    // The key order differs from the display order: "Electric Piano" comes before "Keys" here.
    for (const auto& entry : GetProductTypeTaxonomy())
        names.push_back(entry.first);
    return names;
}
} // namespace Veloran::JuceVeloranLib
