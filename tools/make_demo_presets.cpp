// Writes the factory presets of the demo instrument and its featured list.
//
//   make_demo_presets <content folder>
//
// Every preset starts from the defaults of the instrument's description and
// changes a few parameters; the files go to
// <content>/Presets/Corvane DORER/Factory/<bank>/<name>, the featured list to
// <content>/Presets/Corvane DORER/presets.featured.xml. Running it again
// gives the same files.

#include "basictools/xml_tools.h"
#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "juceveloranlib/src/Preset/PresetData.h"
#include "juceveloranlib/src/Preset/PresetTaxonomy.h"
#include "juceveloranlib/src/Preset/PresetTypeTaxonomy.h"
#include "juceveloranlib/src/Preset/testing/CharacteristicCheck.h"
#include "wrapperlib/src/VeloranProcessor/testing/SavedPresetDefaults.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using Veloran::JuceVeloranLib::CharacteristicsMap;
using Veloran::JuceVeloranLib::PresetData;

namespace
{
// Fixed so that regenerated files do not differ from the committed ones.
constexpr std::uint64_t kSaveTime = 1766275200; // 2025-12-21 00:00 UTC
constexpr const char* kVersion = "1.0.0";

// One preset, written as its differences from the defaults. The strings are pointers to literals,
// so a recipe owns only its characteristics and values. CheckRecipe tests the fields that must
// match a known vocabulary; bank, name, designer and comment are taken as they stand.
struct PresetRecipe
{
    // Stored as the pack name and used as a folder in the featured path, so renaming a bank
    // changes where its presets are looked for.
    const char* bank;
    // The last part of the featured path, and the label in the error messages; two recipes in one
    // bank with the same name would give the same path.
    const char* name;
    const char* designer;
    // Must be a key of kInstrumentTypesSubtypes, and subtype must stand in the list under that
    // key: "Soft Lead" is looked up under "Lead" only.
    const char* type;
    const char* subtype;
    // Maps a kind, such as "Styles", to the names chosen from it; each pair of kind and name is
    // checked on its own.
    CharacteristicsMap characteristics;
    // Parameter names exactly as they appear in the defaults, with values from 0 to 1. Parameters
    // not listed keep their default. The pairs are applied in order, so a name given twice would
    // end with its later value.
    std::vector<std::pair<const char*, float>> values;
    const char* comment;
};

// The order of the table is the order of the items in the featured list. Presets are added here
// alone; the loop in main and the final count both follow the table's size.
const std::vector<PresetRecipe>& Recipes()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and every call sees the same table.
    static const std::vector<PresetRecipe> recipes = {
        {"Factory",
         "Warm Section",
         "Ann Keller",
         "Dorer & Winds",
         "Dorer Acoustic",
         {{"Characteristics", {"Acoustic", "Ensemble"}}, {"Styles", {"Warm", "Mellow"}}, {"Genres", {"Jazz/Blues"}}},
         {{"Brightness", 0.42f},
          {"Breath", 0.25f},
          {"Unison Spread", 0.7f},
          {"Filter Cutoff", 0.55f},
          {"Vibrato Depth", 0.1f}},
         "A soft section sound for pads of chords."},
        {"Factory",
         "Bright Solo",
         "Ann Keller",
         "Dorer & Winds",
         "Dorer Acoustic",
         {{"Characteristics", {"Solo", "Vibrato"}}, {"Styles", {"Bright", "Sharp"}}, {"Genres", {"Pop"}}},
         {{"Brightness", 0.85f},
          {"Breath", 0.12f},
          {"Filter Cutoff", 0.8f},
          {"Vibrato Depth", 0.25f},
          {"Vibrato Rate", 0.45f}},
         "Cuts through a full mix."},
        {"Factory",
         "Muted Lead",
         "Marc Orlan",
         "Lead",
         "Soft Lead",
         {{"Characteristics", {"Solo", "Filtered"}}, {"Styles", {"Soft", "Dark"}}, {"Genres", {"Jazz/Blues"}}},
         {{"Mute Amount", 0.8f}, {"Brightness", 0.35f}, {"Filter Cutoff", 0.4f}, {"Glide Time", 0.2f}},
         "A cup mute in the bell; use the mod wheel for more vibrato."},
        {"Factory",
         "Breathy Pad",
         "Lena Voss",
         "Pad",
         "Atmosphere",
         {{"Characteristics", {"Slow Attack", "Noise", "Long"}},
          {"Styles", {"Airy", "Atmospheric"}},
          {"Genres", {"Ambient"}}},
         {{"Breath", 0.75f},
          {"AmpEnv_Attack", 0.6f},
          {"AmpEnv_Release", 0.65f},
          {"AmpEnv_Sustain", 0.9f},
          {"Brightness", 0.5f}},
         "Slow swell with plenty of air."},
        {"Stage",
         "Growl Bass",
         "Marc Orlan",
         "Bass",
         "Hard Bass",
         {{"Characteristics", {"Distorted", "Synth"}}, {"Styles", {"Dirty", "Punchy"}}, {"Genres", {"Funk"}}},
         {{"Growl", 0.7f},
          {"Growl Rate", 0.4f},
          {"Filter Cutoff", 0.35f},
          {"Filter Resonance", 0.45f},
          {"AmpEnv_Release", 0.1f}},
         "Play it low; velocity opens the growl."},
        {"Stage",
         "Punchy Stab",
         "Ann Keller",
         "Dorer & Winds",
         "Dorer Hybrid",
         {{"Characteristics", {"Stab", "Short"}}, {"Styles", {"Punchy", "Hard"}}, {"Genres", {"Funk", "Disco"}}},
         {{"AmpEnv_Attack", 0.02f},
          {"AmpEnv_Decay", 0.25f},
          {"AmpEnv_Sustain", 0.3f},
          {"AmpEnv_Release", 0.12f},
          {"Brightness", 0.75f}},
         "Short horn hits."},
        {"Stage",
         "Big Unison Lead",
         "Lena Voss",
         "Lead",
         "Big Lead",
         {{"Characteristics", {"Synth", "Layered"}}, {"Styles", {"Huge", "Bright"}}, {"Genres", {"Trance"}}},
         {{"Unison Detune", 0.55f}, {"Unison Spread", 0.9f}, {"Brightness", 0.8f}, {"Filter Cutoff", 0.75f}},
         "Wide unison for big hooks."},
        {"Stage",
         "Dirty Sax Lead",
         "Marc Orlan",
         "Lead",
         "Dirty Lead",
         {{"Characteristics", {"Solo", "Distorted"}}, {"Styles", {"Dirty", "Harsh"}}, {"Genres", {"Rock"}}},
         {{"Growl", 0.45f}, {"Breath", 0.35f}, {"Brightness", 0.7f}, {"Glide Time", 0.15f}},
         "Raspy lead with a touch of glide."},
        {"Studio",
         "Night Session",
         "Ann Keller",
         "Dorer & Winds",
         "Winds Acoustic",
         {{"Characteristics", {"Natural", "Dry"}}, {"Styles", {"Mellow", "Deep"}}, {"Genres", {"Downtempo"}}},
         {{"Brightness", 0.38f}, {"Breath", 0.3f}, {"Vibrato Depth", 0.08f}, {"AmpEnv_Release", 0.35f}},
         "Close and dry, like a late take."},
        {"Studio",
         "Synth Brass Keys",
         "Lena Voss",
         "Keys",
         "Classic Synth Keys",
         {{"Characteristics", {"Synth", "Analog"}}, {"Styles", {"Classic", "Warm"}}, {"Genres", {"80s"}}},
         {{"Filter Env Amount", 0.75f},
          {"Filter Cutoff", 0.45f},
          {"FilterEnv_Decay", 0.4f},
          {"FilterEnv_Sustain", 0.6f}},
         "An analog brass keyboard sound."},
        {"Studio",
         "Evolving Choir",
         "Lena Voss",
         "Pad",
         "Choir",
         {{"Characteristics", {"Evolving", "Slow Attack"}},
          {"Styles", {"Soundscape", "Sad"}},
          {"Genres", {"Cinematic"}}},
         {{"AmpEnv_Attack", 0.7f},
          {"AmpEnv_Release", 0.75f},
          {"LFO1_Depth", 0.4f},
          {"LFO1_Rate", 0.2f},
          {"Breath", 0.45f}},
         "The modulation slowly moves the tone."},
        {"Studio",
         "Soft Flute Air",
         "Ann Keller",
         "Dorer & Winds",
         "Winds Synth",
         {{"Characteristics", {"Noise", "Vibrato"}}, {"Styles", {"Soft", "Airy"}}, {"Genres", {"World"}}},
         {{"Breath", 0.6f}, {"Brightness", 0.55f}, {"Vibrato Depth", 0.2f}, {"Mute Amount", 0.2f}},
         "A breathy woodwind tone."},
    };
    return recipes;
}

// Refuses a recipe that names something the instrument or the vocabulary does
// not know, so a typo cannot ship.
bool CheckRecipe(const PresetRecipe& recipe, const std::map<std::string, float>& defaults)
{
    using namespace Veloran::JuceVeloranLib;
    // Collects the result instead of returning at the first fault, so one run prints everything
    // that is wrong with a recipe.
    bool ok = true;
    // An unknown name must be caught here, since main assigns through the map's operator[], which
    // would quietly add it as a new parameter. Both ends of the range are allowed: 0 and 1 pass,
    // 1.2 does not.
    for (const auto& [name, value] : recipe.values)
        if (defaults.count(name) == 0 || value < 0.0f || value > 1.0f)
        {
            std::cerr << recipe.name << ": bad parameter " << name << "\n";
            ok = false;
        }
    const auto type = kInstrumentTypesSubtypes.find(recipe.type);
    // The test for a missing type has to come first: it ends the condition before type is
    // dereferenced.
    if (type == kInstrumentTypesSubtypes.end() ||
        std::find(type->second.begin(), type->second.end(), recipe.subtype) == type->second.end())
    {
        std::cerr << recipe.name << ": bad type or subtype\n";
        ok = false;
    }
    // Tests every pair of kind and name, five for "Warm Section": two characteristics, two styles
    // and one genre. The kind is passed along, so a name must be allowed under the kind it is
    // listed in.
    for (const auto& [kind, names] : recipe.characteristics)
        for (const auto& name : names)
            if (!IsCharacteristicAllowed(InstrumentCharacteristics, kind, name))
            {
                std::cerr << recipe.name << ": bad characteristic " << kind << "/" << name << "\n";
                ok = false;
            }
    return ok;
}
} // namespace

// Reads the defaults first, because each recipe is checked against them and built on them, then
// saves one preset per recipe and the featured list last. Returns 2 for a wrong command line and 1
// for any later failure. A failure stops the run at that recipe; the presets saved before it stay
// on disk.
int main(int argc, char** argv)
{
    using namespace Veloran::JuceVeloranLib;
    if (argc != 2)
    {
        std::cerr << "usage: make_demo_presets <content folder>\n";
        return 2;
    }
    const fs::path content = argv[1];
    std::map<std::string, float> defaults;
    std::string error;
    // The names in this map decide which parameters a recipe may change, so nothing can be checked
    // or saved without it.
    if (!Veloran::WrapperLib::ReadSavedPresetDefaults(content.string(), OwnInstrumentIndex, defaults, error))
    {
        std::cerr << error << "\n";
        return 1;
    }

    // Used both for the folder and in the featured paths, so the two agree.
    const std::string instrumentName = GetInstrumentName(OwnInstrumentIndex, true);
    const fs::path instrumentFolder = content / "Presets" / instrumentName;
    std::error_code code;
    // A folder that already exists is no error, which lets the tool run again over its own output.
    // The error code form returns the reason instead of throwing.
    fs::create_directories(instrumentFolder, code);
    if (code)
    {
        std::cerr << "can't create " << instrumentFolder.string() << ": " << code.message() << "\n";
        return 1;
    }

    // "rootnode": the component's default-preset lookup reads the same list.
    auto featured = std::make_unique<XmlTools::Document>();
    // Each saved preset gets one item under this root, in the order of the recipes.
    XmlTools::Node* const featuredRoot = XmlTools::CreateDocument(featured);
    for (const PresetRecipe& recipe : Recipes())
    {
        // Checked before anything of this recipe is written, so a bad one leaves neither a preset
        // file nor an item.
        if (!CheckRecipe(recipe, defaults))
            return 1;
        // A new object for every recipe, so no value or characteristic carries over from the one
        // before.
        PresetData preset;
        // Copies the whole map, so the file holds a value for every parameter and not just the
        // changed ones. "Muted Lead" lists four values; the rest are the defaults.
        preset.mFloatValues = defaults;
        // Replaces values that are already in the map: CheckRecipe has made sure that each name
        // exists, so the set of parameters stays the same.
        for (const auto& [name, value] : recipe.values)
            preset.mFloatValues[name] = value;
        // A reference into preset, not a copy, so the assignments below end up in what is saved.
        PresetDataId& id = preset.mId;
        id.mName = recipe.name;
        id.mPackName = recipe.bank;
        id.mInstrumentIndex = OwnInstrumentIndex;
        id.mSoundDesigner = recipe.designer;
        id.mVersion = kVersion;
        id.mVariationIndex = 0;
        id.mFactory = true;
        id.mComment = recipe.comment;
        id.mTimeLastSave = kSaveTime;
        id.mType = recipe.type;
        id.mSubtype = recipe.subtype;
        id.mCharacteristics = recipe.characteristics;
        // Only the instrument's folder is passed; the bank and the name are known from the id
        // alone, so it must be filled in by now.
        if (!preset.SaveToFile(instrumentFolder.string()))
        {
            std::cerr << "can't write preset " << recipe.name << "\n";
            return 1;
        }
        // Relative to the presets root, appended to it as it is.
        XmlTools::Node* const item = XmlTools::AddChildNode(*featured, "item", featuredRoot);
        // The path starts with a slash because it is appended without a separator. It is joined
        // from strings with "/" and not through fs::path, so the text does not depend on the
        // platform's separator. For "Growl Bass" it ends in "/Stage/Growl Bass".
        XmlTools::AddAttribute(*featured, item, "path",
                               "/" + instrumentName + "/" + kFactoryKind + "/" + recipe.bank + "/" + recipe.name);
    }

    // Written like every XML file of the system: a temporary file renamed over the list.
    const fs::path featuredPath = instrumentFolder / "presets.featured.xml";
    // Reached only after every recipe was checked and saved, so the list never names a preset that
    // this run failed to write.
    if (!XmlTools::SaveDocument(featuredPath.string(), featured))
    {
        std::cerr << "can't write " << featuredPath.string() << "\n";
        return 1;
    }
    // The size of the table is the number written, since any failure has already returned; with
    // the recipes above it is 12.
    std::cout << Recipes().size() << " presets written to " << instrumentFolder.string() << "\n";
    return 0;
}
