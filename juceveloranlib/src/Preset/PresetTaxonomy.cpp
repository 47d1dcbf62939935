/*
 * Holds the word lists and rename tables for classifying presets, and picks the list that applies
 * to an instrument. The choice rests on one test, whether the instrument's row in InstrumentsTable
 * is an effect; the product-wide getters run the same test on OwnInstrumentIndex. The getters
 * return references to the constants here, so nothing is copied. The rename tables are plain data
 * and do no work themselves, but they depend on each other's names, so the order in which they are
 * applied matters.
 */
#include "juceveloranlib/src/Preset/PresetTaxonomy.h"

#include "juceveloranlib/src/Preset/InstrumentsTable.h"

#include <algorithm>

namespace Veloran::JuceVeloranLib
{
// Definition order is build order within this file: the lists below copy the
// pack-name constants, so those come first.

const CharacteristicCatalogue InstrumentCharacteristics = {
    {"Characteristics",
     {"Acoustic",    "Additive",  " Ad Libs",     "Amp",           "Analog",    "Arpeggiated", "Chord",  "Delay",
      "Digital",     "Distorted", "Dry",          "Ensemble",      "Evolving",  "Filtered",    "FM",     "Gated",
      "Glide",       "Glitch",    "Granular",     "Hoover",        "Hybrid",    "Layered",     "Leslie", "Long",
      "Multi/Split", "Natural",   "Noise",        "Phrases",       "Processed", "Random",      "Reese",  "Reverb",
      "Reversed",    "Rise",      "Sample-based", "Sequence/Loop", "Short",     "Slow Attack", "Solo",   "Stab",
      "Synced",      "Synth",     "Transient",    "Tribute",       "Vibrato",   "Wah"}},
    {"Styles", {"Acid", "Airy",  "Atmospheric", "Bizarre", "Bright",     "Classic", "Clean",  "Complex", "Dark",
                "Deep", "Dirty", "Funky",       "Hard",    "Harsh",      "Huge",    "Mellow", "Melodic", "Punchy",
                "Sad",  "Sharp", "Simple",      "Soft",    "Soundscape", "Thin",    "Warm"}},
    {"Genres",
     {"60s",         "70s",         "80s",        "90s",         "Ambient",      "Bass Music",  "Berlin",
      "Breakbeat",   "Chiptune",    "Cinematic",  "Classical",   "Disco",        "Detroit",     "Downtempo",
      "Drum & Bass", "Dub/Reggae",  "Dubstep",    "Electro",     "Experimental", "Footwork",    "Funk",
      "Fusion",      "Future Bass", "Game Audio", "Grime",       "Hard Techno",  "Heavy Metal", "Hip Hop/Trap",
      "House",       "IDM",         "Industrial", "Indie Dance", "Jazz/Blues",   "Jungle",      "Latin",
      "Lofi",        "Minimal",     "Modern",     "Pop",         "Psytrance",    "Reggaeton",   "Rock",
      "Soundtrack",  "Soul/R&B",    "Synthwave",  "Techno",      "Trance",       "Trip Hop",    "Tropical House",
      "UK Garage",   "World"}},
};

// Kept apart from the instrument catalogue because the words differ, even in spelling: "Hip Hop /
// Trap" here is "Hip Hop/Trap" there, and names compare as exact text. Being a std::map, a
// catalogue iterates its kinds in sorted order (Characteristics, Genres, Styles), not as written;
// only the names inside a kind keep their written order.
const CharacteristicCatalogue EffectCharacteristics = {
    {"Characteristics",
     {"Acoustic",      "Bass",         "Digital",      "Distorted",  "Drums",       "Envelope Follower",
      "Evolving",      "Feedback",     "Filtered",     "Gated",      "Guitar",      "Keys",
      "LFO",           "Long Release", "Mechanical",   "Mono",       "Noise",       "Orchestral",
      "Parallel",      "Piano",        "Plucks",       "Random",     "Resonant",    "Reverse",
      "Rhythmic",      "Rotating",     "Sequenced",    "Short Tail", "Side Chain",  "Solid State",
      "Sound Effects", "Synth",        "Tempo-Synced", "Threshold",  "Transformer", "Transient",
      "Triggered",     "Tube",         "Vocals"}},
    {"Styles", {"Airy",   "Atmospheric", "Bizarre",  "Bright", "Chaotic", "Dark",   "Dusty",    "Fast",     "Glitchy",
                "Harsh",  "Hissy",       "Hypnotic", "Loud",   "Lush",    "Mellow", "Metallic", "Piercing", "Pulsating",
                "Sci-Fi", "Shimmer",     "Slammed",  "Slow",   "Subtle",  "Thick",  "Thin",     "Warm",     "Wide"}},
    {"Genres",
     {"60s",         "70s",          "80s",           "90s",        "Ambient",      "Bass Music",  "Berlin",
      "Breakbeat",   "Chiptune",     "Cinematic",     "Classical",  "Detroit",      "Disco",       "Downtempo",
      "Drum & Bass", "Dub / Reggae", "Dubstep",       "Electro",    "Experimental", "Footwork",    "Funk",
      "Fusion",      "Future Bass",  "Game Audio",    "Grime",      "Hard Techno",  "Heavy Metal", "Hip Hop / Trap",
      "House",       "IDM",          "Indie Dance",   "Industrial", "Jazz / Blues", "Jungle",      "Lofi",
      "Minimal",     "Modern",       "Neo-Classical", "Pop",        "Psytrance",    "Reggaeton",   "Rock",
      "Soul / R&B",  "Soundtrack",   "Synthwave",     "Techno",     "Trance",       "Trip Hop",    "Tropical House",
      "UK Garage",   "World"}},
};

const std::string FactoryPackName = "Factory";
const std::string VintageFactoryPackName = "Vintage Factory";

// Holds copies of the two constants, so a new text for either one reaches this list and
// ExtendedFactoryPacks without further edits.
const std::vector<std::string> InstrumentFactoryBanks = {FactoryPackName, VintageFactoryPackName};
// "Factory" is spelled out here, so this entry does not follow a change of FactoryPackName.
const std::vector<std::string> EffectFactoryBanks = {"Factory", "Mono", "Stereo", "MonoToStereo"};
// The sibling product's editions, each shipped with a pack of its own; the
// browser matches these names against the packs its database holds.
const std::vector<std::string> ExtendedFactoryPacks = {FactoryPackName, VintageFactoryPackName, "Lumora 2.0",
                                                       "Lumora 3.0",    "Lumora 3.5",           "Lumora 4.0"};
const std::string VintageFactoryCharacteristic = "Vintage Factory";

// Several old words may lead to one subtype: "Aggressive" and "Hard" both give "Hard Bass". Each
// old word can stand only once, since a std::map built from a list keeps one entry per key and
// drops a second one silently.
const NameRenames BassSubtypeByCharacteristic = {
    {"Aggressive", "Hard Bass"}, {"Dark", "Sub Bass"},  {"Digital", "Digital Bass"},
    {"Hard", "Hard Bass"},       {"Quiet", "Sub Bass"}, {"Short", "Plucked Bass"},
};

// The same word means something else per type, which is why the tables cannot be merged: "Dark" is
// "Soft Lead" here, "Sub Bass" for a bass and "Ambient Pad" for a pad.
const NameRenames LeadSubtypeByCharacteristic = {
    {"Aggressive", "Hard Lead"}, {"Ambient", "Soft Lead"}, {"Dark", "Soft Lead"},  {"Ensemble", "Poly Lead"},
    {"Funky", "Solo Lead"},      {"Hard", "Hard Lead"},    {"Quiet", "Soft Lead"}, {"Short", "Plucked Lead"},
    {"Simple", "Solo Lead"},     {"Soft", "Soft Lead"},
};

const NameRenames PadSubtypeByCharacteristic = {
    {"Acid", "Bright Pad"},   {"Aggressive", "Bright Pad"},   {"Ambient", "Ambient Pad"}, {"Bizarre", "Evolving Pad"},
    {"Bright", "Bright Pad"}, {"Complex", "Evolving Pad"},    {"Dark", "Ambient Pad"},    {"Digital", "Bright Pad"},
    {"Hard", "Bright Pad"},   {"Long", "Ambient Pad"},        {"Quiet", "Ambient Pad"},   {"Simple", "Ambient Pad"},
    {"Soft", "Ambient Pad"},  {"Soundtrack", "Evolving Pad"},
};

// "Noise" and "Soundtrack" map to themselves because the value is a subtype, not a new spelling.
// The table belongs to the old type "SFX", which TypeRenames turns into "Sound Effects", so the
// old type must still be known when this table is chosen.
const NameRenames SfxSubtypeByCharacteristic = {
    {"Ambient", "Ambient SFX"},
    {"Noise", "Noise"},
    {"Soundtrack", "Soundtrack"},
};

const NameRenames StringsSubtypeByCharacteristic = {
    {"Ensemble", "String Ensemble"},
    {"Long", "Bowed Strings"},
    {"Short", "Plucked Strings"},
};

// No new name is also an old one, so applying the table twice gives the same result as once. Keep
// it that way when adding entries.
const NameRenames TypeRenames = {
    {"Percussive", "Drums"}, {"Percussion", "Drums"},  {"Dorer", "Dorer & Winds"},
    {"Synth Lead", "Lead"},  {"SFX", "Sound Effects"}, {"Guitar", "Keys"},
};

// The outer key is the type after TypeRenames. A preset of type "Dorer" with subtype "Woodwind"
// first becomes "Dorer & Winds" and then finds "Winds Acoustic"; looked up under "Dorer" it would
// find no table.
const std::map<std::string, NameRenames> SubtypeRenames = {
    {"Piano",
     {{"Grand Piano", "Acoustic Grand"},
      {"Upright Piano", "Acoustic Upright"},
      {"Cinematic Piano", "Hybrid"},
      {"Creative Piano", "Hybrid"}}},
    {"Dorer & Winds",
     {{"Orchestral Dorer", "Dorer Acoustic"},
      {"Creative Dorer", "Dorer Hybrid"},
      {"Wind Ensemble", "Winds Hybrid"},
      {"Woodwind", "Winds Acoustic"},
      {"Synth Dorer", "Dorer Synth"}}},
};

// "Aggressive", "Long" and "Quiet" are removed here but are also keys of the subtype tables above,
// so a subtype has to be derived before this table is applied, or the word it depends on is gone.
// The replacements that are not empty are all names in InstrumentCharacteristics, and none is
// itself an old name.
const NameRenames CharacteristicRenames = {
    {"Soundscapes", "Soundscape"},
    {"Sequence", "Sequence/Loop"},
    {"Overdrive", "Distorted"},
    {"Pop/Rock", "Pop"},
    {"Hip Hop / Trap", "Hip Hop/Trap"},
    {"Aggressive", ""},
    {"Arpeggio", ""},
    {"Kick", ""},
    {"Synth Choir", ""},
    {"Woodwind", ""},
    {"Initial", ""},
    {"Long", ""},
    {"Phase", ""},
    {"Quiet", ""},
};

// The map is const, so operator[] is not available: use find, or at, which throws for a word that
// is not listed.
const std::map<std::string, std::int32_t> TutoCondition = {{"next", 0}, {"", 1}};
const std::string TutorialPreActionName = "__Internal_PreAction";

namespace
{
bool IsEffectRow(std::int32_t instrumentIndex)
{
    // The sign is tested before the cast, since -1 as std::size_t would be a huge index, and the
    // bounds are tested before the row is read. An index outside the table therefore counts as no
    // effect.
    return instrumentIndex >= 0 && static_cast<std::size_t>(instrumentIndex) < kInstrumentCount &&
           InstrumentsTable[static_cast<std::size_t>(instrumentIndex)].category == InstrumentCategory::Effect;
}
} // namespace

const CharacteristicCatalogue& GetCharacteristicsCatalogue(std::int32_t instrumentIndex)
{
    return IsEffectRow(instrumentIndex) ? EffectCharacteristics : InstrumentCharacteristics;
}

const CharacteristicCatalogue& GetProductCharacteristics()
{
    return GetCharacteristicsCatalogue(OwnInstrumentIndex);
}

const std::vector<std::string>& GetProductFactoryBanks()
{
    // The bank list follows the category of this product's own row, not that of the preset at
    // hand.
    return IsEffectRow(OwnInstrumentIndex) ? EffectFactoryBanks : InstrumentFactoryBanks;
}

const std::vector<std::string>& GetFactoryPacksOfInstrument(std::int32_t instrumentIndex)
{
    // Tested before the category, so these two rows get the extended list whatever category the
    // table gives them.
    if (instrumentIndex == 22 || instrumentIndex == PresetHostInstrumentIndex)
        return ExtendedFactoryPacks;
    return IsEffectRow(instrumentIndex) ? EffectFactoryBanks : InstrumentFactoryBanks;
}

bool IsFactoryBank(const std::string& bank)
{
    // Names are compared exactly, so "factory" in lower case is not found. Only this product's
    // banks are searched, not ExtendedFactoryPacks: "Lumora 2.0" gives false.
    const std::vector<std::string>& banks = GetProductFactoryBanks();
    if (std::find(banks.begin(), banks.end(), bank) != banks.end())
        return true;
    // The preset host's own bank counts as factory whether this product is an effect or an
    // instrument. Its name is taken from the table, so renaming that row changes which bank is
    // recognised.
    return bank == InstrumentsTable[PresetHostInstrumentIndex].name + " Factory";
}
} // namespace Veloran::JuceVeloranLib
