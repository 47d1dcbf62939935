/*
 * Holds the fixed product catalogue and the lookups over it. The row index ties everything
 * together: text goes to an index by a linear scan, and an index goes to a row, a display name, a
 * short name or a pair of FX steps. Index 0 means both no instrument and not found, so a caller
 * can't tell the two apart. The side maps point at rows by number or by bare name, so renaming a
 * row means updating them by hand.
 */
#include "juceveloranlib/src/Preset/InstrumentsTable.h"

#include <algorithm>
#include <cstdint>

namespace Veloran::JuceVeloranLib
{
namespace
{
using C = InstrumentCategory;

// Both lists must stay above InstrumentVariations, which copies them while it is built: objects in
// one source file are initialised from top to bottom.
const std::vector<std::string> kStereoMono = {"Stereo", "Mono"};
// Mono is number 2 here but number 1 in kStereoMono. Its normalised value is 1 in both, since it
// comes last, while MonoToStereo lands on 1 / 2 = 0.5.
const std::vector<std::string> kStereoMonoToStereoMono = {"Stereo", "MonoToStereo", "Mono"};
} // namespace

// Indexes are stored in presets and in the preset database: append, never reorder.
const std::array<InstrumentEntry, kInstrumentCount> InstrumentsTable = {{
    /*  0 */ {"", 0, C::None, "", ""},
    /*  1 */ {"Ondine", 4, C::PresetHost, " ", "ondine"},
    /*  2 */ {"Arcwave", 1, C::Instrument, "", "arcwave"},
    /*  3 */ {"Basalt", 1, C::Instrument, "", "basalt"},
    /*  4 */ {"Cinder Piano", 1, C::Keys, "", "cinder-piano"},
    /*  5 */ {"Drift Organ", 1, C::Organ, "", "drift-organ"},
    /*  6 */ {"Echoplate", 1, C::Effect, "", "echoplate"},
    /*  7 */ {"Tessel Duo", 1, C::Instrument, "", "tessel-duo"},
    /*  8 */ {"Fennel Chorus", 1, C::Effect, "", "fennel-chorus"},
    /*  9 */ {"Gantry", 1, C::Instrument, "", "gantry"},
    /* 10 */ {"Halden Phaser", 1, C::Effect, "", "halden-phaser"},
    /* 11 */ {"Isola", 1, C::Instrument, "", "isola"},
    /* 12 */ {"Juniper Delay", 1, C::Effect, "", "juniper-delay"},
    /* 13 */ {"Mosaik", 1, C::Instrument, "", "mosaik"},
    /* 14 */ {"Kestrel Comp", 1, C::Effect, "", "kestrel-comp"},
    /* 15 */ {"Halcyon Strings", 2, C::Instrument, "", "halcyon-strings"},
    /* 16 */ {"Larch Flanger", 1, C::Effect, "", "larch-flanger"},
    /* 17 */ {"Marram Keys", 1, C::Keys, "", "marram-keys"},
    /* 18 */ {"Nimbus Reverb", 1, C::Effect, "", "nimbus-reverb"},
    /* 19 */ {"Oriel Organ", 1, C::Organ, "", "oriel-organ"},
    /* 20 */ {"Pallas Filter", 1, C::Effect, "", "pallas-filter"},
    /* 21 */ {"Quarry", 1, C::Instrument, "", "quarry"},
    /* 22 */ {"Lumora", 4, C::Instrument, "", "lumora"},
    /* 23 */ {"Rime Distortion", 1, C::Effect, "", "rime-distortion"},
    /* 24 */ {"Sable", 1, C::Instrument, "", "sable"},
    /* 25 */ {"Tamarisk Tape", 1, C::Effect, "", "tamarisk-tape"},
    /* 26 */ {"Orchestrion", 1, C::Instrument, "", "orchestrion"},
    /* 27 */ {"Umber EQ", 1, C::Effect, "", "umber-eq"},
    /* 28 */ {"Vesper", 1, C::Instrument, "", "vesper"},
    /* 29 */ {"Wicket Tremolo", 1, C::Effect, "", "wicket-tremolo"},
    /* 30 */ {"Yarrow Pads", 1, C::Instrument, "", "yarrow-pads"},
    /* 31 */ {"Zephyr Ensemble", 1, C::Effect, "", "zephyr-ensemble"},
    /* 32 */ {"Trelvo", 1, C::Hardware, "", "trelvo"},
    /* 33 */ {"Alder Clavinet", 1, C::Keys, "", "alder-clavinet"},
    /* 34 */ {"Brackish Drums", 1, C::Instrument, "", "brackish-drums"},
    /* 35 */ {"Cairn Winds", 1, C::Instrument, "", "cairn-winds"},
    /* 36 */ {"Dunlin Saturator", 1, C::Effect, "", "dunlin-saturator"},
    /* 37 */ {"Eskar", 1, C::Instrument, "", "eskar"},
    /* 38 */ {"Fjord Widener", 1, C::Effect, "", "fjord-widener"},
    /* 39 */ {"Glimmer", 1, C::Instrument, "", "glimmer"},
    /* 40 */ {"Basalt", 2, C::Instrument, " ", "basalt-2"},
    /* 41 */ {"Heron Brass", 1, C::Instrument, "", "heron-brass"},
    /* 42 */ {"Ingle Rotary", 1, C::Effect, "", "ingle-rotary"},
    /* 43 */ {"Jasper", 1, C::Instrument, "", "jasper"},
    /* 44 */ {"Kelp Crusher", 1, C::Effect, "", "kelp-crusher"},
    /* 45 */ {"Cinder Piano", 2, C::Keys, " ", "cinder-piano-2"},
    /* 46 */ {"Lichen", 1, C::Instrument, "", "lichen"},
    /* 47 */ {"Moraine Limiter", 1, C::Effect, "", "moraine-limiter"},
    /* 48 */ {"Drift Organ", 2, C::Organ, " ", "drift-organ-2"},
    /* 49 */ {"Nacre Bells", 1, C::Instrument, "", "nacre-bells"},
    /* 50 */ {"Ondine Essentials", 1, C::PresetHost, "", "ondine-essentials"},
    /* 51 */ {"Osprey", 1, C::Instrument, "", "osprey"},
    /* 52 */ {"Petrel Guitars", 1, C::Instrument, "", "petrel-guitars"},
    /* 53 */ {"Quill Choir", 1, C::Instrument, "", "quill-choir"},
    /* 54 */ {"Trelvo Mk2", 1, C::Hardware, "", "trelvo-mk2"},
    /* 55 */ {"Rook Chorus", 1, C::Effect, "", "rook-chorus"},
    /* 56 */ {"Saltmarsh", 1, C::Instrument, "", "saltmarsh"},
    /* 57 */ {"Isola", 2, C::Instrument, " ", "isola-2"},
    /* 58 */ {"Tern Echo", 1, C::Effect, "", "tern-echo"},
    /* 59 */ {"Umbra", 1, C::Instrument, "", "umbra"},
    /* 60 */ {"Ondine", 5, C::PresetHost, " V", "ondine-v"},
    /* 61 */ {"Vetch Keys", 1, C::Keys, "", "vetch-keys"},
    /* 62 */ {"Basalt", 3, C::Instrument, " ", "basalt-3"},
    /* 63 */ {"Wold Organ", 1, C::Organ, "", "wold-organ"},
    /* 64 */ {"Nimbus Reverb", 2, C::Effect, " V", "nimbus-reverb-v2"},
    /* 65 */ {"Xylem", 1, C::Instrument, "", "xylem"},
    /* 66 */ {"Yew Compressor", 1, C::Effect, "", "yew-compressor"},
    /* 67 */ {"Zircon Percussion", 1, C::Instrument, "", "zircon-percussion"},
    /* 68 */ {"Sable", 2, C::Instrument, " ", "sable-2"},
    /* 69 */ {"Alcove Harp", 1, C::Instrument, "", "alcove-harp"},
    /* 70 */ {"Bramble", 1, C::Instrument, "", "bramble"},
    /* 71 */ {"Corvane Sketch", 1, C::Instrument, "", "corvane-sketch"},
    /* 72 */ {"Coppice", 1, C::Instrument, "", "coppice"},
    /* 73 */ {"Dell Vibrato", 1, C::Effect, "", "dell-vibrato"},
    /* 74 */ {"Eyot", 1, C::Instrument, "", "eyot"},
    /* 75 */ {"Fen Voices", 1, C::Instrument, "", "fen-voices"},
    /* 76 */ {"Grebe Keys", 1, C::Keys, "", "grebe-keys"},
    /* 77 */ {"Hollin Flutes", 1, C::Instrument, "", "hollin-flutes"},
    /* 78 */ {"Ibis Reeds", 1, C::Instrument, "", "ibis-reeds"},
    /* 79 */ {"Jetty", 1, C::Instrument, "", "jetty"},
    /* 80 */ {"Knoll Organ", 1, C::Organ, "", "knoll-organ"},
    /* 81 */ {"Loam", 1, C::Instrument, "", "loam"},
    /* 82 */ {"Mere Horns", 1, C::Instrument, "", "mere-horns"},
    /* 83 */ {"Ness Gate", 1, C::Effect, "", "ness-gate"},
    /* 84 */ {"Corvane DORER", 1, C::Instrument, "", "corvane-dorer"},
    /* 85 */ {"Ochre", 1, C::Instrument, "", "ochre"},
    /* 86 */ {"Pintail Winds", 1, C::Instrument, "", "pintail-winds"},
    /* 87 */ {"Quartz Shimmer", 1, C::Effect, "", "quartz-shimmer"},
    /* 88 */ {"Reedbed", 1, C::Instrument, "", "reedbed"},
    /* 89 */ {"Trelvo Mini", 1, C::Hardware, "", "trelvo-mini"},
    /* 90 */ {"Tarn", 1, C::Instrument, "", "tarn"},
}};

// Sparse, so look indexes up with find: being an effect doesn't guarantee an entry, as row 44
// shows.
const std::map<std::int32_t, VariationSet> InstrumentVariations = {
    {0, {"", {"Undefined"}, false}},
    {6, {"Variations", kStereoMono, false}},
    {8, {"Variations", kStereoMono, false}},
    {10, {"Variations", kStereoMono, false}},
    {12, {"Variations", kStereoMono, false}},
    {14, {"Variations", kStereoMono, false}},
    {16, {"Variations", kStereoMono, false}},
    {18, {"Variations", kStereoMono, false}},
    {20, {"Variations", kStereoMono, false}},
    {23, {"Variations", kStereoMono, false}},
    {25, {"Variations", kStereoMono, false}},
    {27, {"Variations", kStereoMono, false}},
    {29, {"Variations", kStereoMono, false}},
    {31, {"Variations", kStereoMono, false}},
    {36, {"Variations", kStereoMono, false}},
    {38, {"Variations", kStereoMonoToStereoMono, false}},
    {41, {"Section", {"Solo", "Quartet", "Ensemble"}, false}},
    {42, {"Variations", kStereoMono, false}},
    {64, {"Variations", kStereoMono, false}},
};

// 3 -> 40 -> 62 is the one two-step chain.
const std::map<std::int32_t, std::int32_t> InstrumentUpgrades = {
    {1, 60}, {3, 40}, {4, 45}, {5, 48}, {11, 57}, {18, 64}, {24, 68}, {40, 62},
};

// The new names are spelled as GetInstrumentName builds them with the edition, so
// GetInstrumentIndexFromKey can resolve them: "Ondine V" gives 60, "Lumora" 22 and "Heron Brass"
// 41.
const std::map<std::string, std::string> InstrumentNameChanges = {
    {"Ondine 4", "Ondine V"},
    {"Lumora Studio", "Lumora"},
    {"Heron Horns", "Heron Brass"},
};

const std::map<std::int32_t, std::string> InstrumentShortNames = {
    {15, "Halcyon"}, {26, "Orchestr."},   {41, "Heron"},   {52, "Petrel Gtr"},
    {60, "Multi"},   {84, "Corv. DORER"}, {86, "Pintail"},
};

// Keyed by the bare row name, so the editions of a product share one pair: rows 3, 40 and 62 are
// all "Basalt" and all get (5, 6).
const std::map<std::string, std::pair<std::int32_t, std::int32_t>> FxSelectorsByInstrumentName = {
    {"Arcwave", {4, 6}}, {"Basalt", {5, 6}}, {"Gantry", {4, 7}}, {"Isola", {6, 5}},
    {"Jasper", {5, 4}},  {"Lichen", {7, 6}}, {"Osprey", {4, 5}}, {"Quarry", {6, 7}},
    {"Sable", {5, 5}},   {"Umbra", {7, 4}},  {"Vesper", {6, 6}},
};

std::string GetInstrumentName(std::uint32_t index, bool withVersion)
{
    // The upper check keeps the array access below in range. It also catches a negative index
    // converted by the caller, since -1 arrives as 4294967295.
    if (index == 0 || index >= kInstrumentCount)
        return {};
    const InstrumentEntry& entry = InstrumentsTable[index];
    // The suffix goes in whether or not the edition is asked for: row 64 reads "Nimbus Reverb V"
    // without it and "Nimbus Reverb V2" with it.
    std::string name = entry.name + entry.suffix;
    // These products never show their edition in their name.
    const bool editionless = index == 15 || index == 22 || index == 60;
    // Row 40 becomes "Basalt 2", while row 3, at edition 1, stays "Basalt". Without the exclusion
    // row 60 would read "Ondine V5".
    if (!editionless && withVersion && entry.version > 1)
        name += std::to_string(entry.version);
    return name;
}

// Compares the bare name only, so "Basalt" gives 3 and never 40 or 62. Use
// GetInstrumentIndexFromKey when the edition matters.
std::int32_t GetInstrumentIndexFromName(const std::string& name)
{
    for (std::size_t i = 0; i < kInstrumentCount; ++i)
        if (InstrumentsTable[i].name == name)
            return static_cast<std::int32_t>(i);
    return 0;
}

// Inverts GetInstrumentName with the edition switched on, so "Basalt 2" gives 40 and "Basalt"
// gives 3. Plain "Ondine" finds nothing and gives 0, because rows 1 and 60 read "Ondine 4" and
// "Ondine V".
std::int32_t GetInstrumentIndexFromKey(const std::string& key)
{
    for (std::uint32_t i = 0; i < kInstrumentCount; ++i)
        if (GetInstrumentName(i, true) == key)
            return static_cast<std::int32_t>(i);
    return 0;
}

std::string GetInstrumentShortName(std::uint32_t index)
{
    if (index <= static_cast<std::uint32_t>(INT32_MAX))
    {
        const auto found = InstrumentShortNames.find(static_cast<std::int32_t>(index));
        if (found != InstrumentShortNames.end())
            return found->second;
    }
    // The fallback carries neither suffix nor edition: row 40 gives "Basalt", the same text as row
    // 3.
    if (index < kInstrumentCount)
        return InstrumentsTable[index].name;
    return {};
}

// Gives back a row name, not a key, so the edition is lost: "Multi" belongs to row 60 but returns
// "Ondine", which GetInstrumentIndexFromName then resolves to row 1.
std::string GetInstrumentNameFromShortName(const std::string& shortName)
{
    for (const auto& [index, name] : InstrumentShortNames)
        if (name == shortName)
            return index >= 0 && static_cast<std::size_t>(index) < kInstrumentCount ? InstrumentsTable[index].name
                                                                                    : std::string();
    return shortName;
}

const InstrumentEntry& GetInstrumentEntry(std::uint32_t index)
{
    return InstrumentsTable[index < kInstrumentCount ? index : 0];
}

bool IsEffectInstrument(std::uint32_t index)
{
    // An index past the table is judged by row 0, whose category is None, so the answer is false.
    return GetInstrumentEntry(index).category == InstrumentCategory::Effect;
}

float GetVariationNormalizedValue(const VariationSet& variations, std::size_t number)
{
    const std::size_t count = variations.names.size();
    // Covers the empty set as well as the set of one. With no names count - 1 would wrap to the
    // largest size_t, and with one name the division would be by zero.
    if (count <= 1)
        return 0.0f;
    // A number past the end is clamped to the last variation. In the three-name "Section" set of
    // row 41, number 1 gives 1 / 2 = 0.5 and number 7 gives 2 / 2 = 1.
    return static_cast<float>(std::min(number, count - 1)) / static_cast<float>(count - 1);
}

std::pair<std::int32_t, std::int32_t> GetFxSelectorSteps(std::uint32_t index)
{
    // Tested first, or no instrument would end at the (5, 7) fallback.
    if (index == 0)
        return {0, 0};
    if (index < kInstrumentCount)
    {
        const auto found = FxSelectorsByInstrumentName.find(InstrumentsTable[index].name);
        if (found != FxSelectorsByInstrumentName.end())
            return found->second;
    }
    // Reached by a row whose name isn't in the map and also by an index past the table, so 91
    // gives (5, 7) and not the (0, 0) of row 0.
    return {5, 7};
}
} // namespace Veloran::JuceVeloranLib
