// The factory presets shipped with the demo instrument: each file reads back,
// carries the description's parameters and a catalogued classification, and
// the featured list names exactly the shipped files.

#include "basictools/CSingleton.h"
#include "basictools/tests/LogTestSupport.h"
#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "juceveloranlib/src/Preset/PresetData.h"
#include "juceveloranlib/src/Preset/PresetTaxonomy.h"
#include "juceveloranlib/src/Preset/PresetTypeTaxonomy.h"
#include "juceveloranlib/src/Preset/testing/CharacteristicCheck.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/VeloranProcessor/ProcessorDescriptors.h"
#include "wrapperlib/src/VeloranProcessor/testing/SavedPresetDefaults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <set>

using namespace Veloran::JuceVeloranLib;
namespace fs = std::filesystem;

namespace
{
constexpr unsigned kCheckAndUpgrade = 3;

std::string PresetsRoot()
{
    return fs::canonical(fs::path(CONTENT_DIR) / "Presets").generic_string();
}

std::string FactoryFolder()
{
    return PresetsRoot() + "/" + GetInstrumentName(OwnInstrumentIndex, true) + "/" + kFactoryKind;
}

// Paths relative to the presets root, sorted.
std::vector<std::string> ShippedPresets()
{
    std::vector<std::string> paths;
    const std::string root = PresetsRoot();
    for (const auto& entry : fs::recursive_directory_iterator(FactoryFolder()))
        if (entry.is_regular_file())
            paths.push_back(entry.path().generic_string().substr(root.size()));
    std::sort(paths.begin(), paths.end());
    return paths;
}

// What a preset of a new patch saves, as the loaded description says.
const std::map<std::string, float>& SavedDefaults()
{
    static const std::map<std::string, float> defaults = [] {
        // Read from a copy into empty process-wide tables, as in a plug-in
        // process that starts: the descriptions other tests of this program
        // left for the same instrument would otherwise be read into, and a
        // path already read is not read again. The copy stays for the
        // program's run: it is the resources folder from now on.
        static logtest::TempDir folder;
        const std::string name = GetInstrumentName(OwnInstrumentIndex, true) + ".xml";
        for (const std::string& file : {name, std::string("Corvane DORER_effects.xml")})
            fs::copy_file(fs::path(CONTENT_DIR) / file, fs::path(folder.Path()) / file);
        CSingleton<Veloran::WrapperLib::InstrumentParamDescArray>::DestroyInstance();
        CSingleton<Veloran::WrapperLib::ProcessorDescriptors>::DestroyInstance();
        std::map<std::string, float> values;
        std::string error;
        EXPECT_TRUE(Veloran::WrapperLib::ReadSavedPresetDefaults(folder.Path(), OwnInstrumentIndex, values, error))
            << error;
        return values;
    }();
    return defaults;
}
} // namespace

TEST(DemoFactoryPresetsTest, TwelvePresetsInThreeBanks)
{
    const std::vector<std::string> paths = ShippedPresets();
    EXPECT_EQ(paths.size(), 12u);
    std::map<std::string, int> perBank;
    for (const auto& path : paths)
        ++perBank[fs::path(path).parent_path().filename().string()];
    EXPECT_EQ(perBank, (std::map<std::string, int>{{"Factory", 4}, {"Stage", 4}, {"Studio", 4}}));
}

TEST(DemoFactoryPresetsTest, EveryPresetReadsBackWithTheDescriptionsParameters)
{
    const std::map<std::string, float>& defaults = SavedDefaults();
    std::set<std::string> names;
    for (const auto& [name, value] : defaults)
        names.insert(name);
    ASSERT_GT(names.size(), 50u);
    std::set<std::vector<float>> distinctValues;
    for (const auto& relative : ShippedPresets())
    {
        SCOPED_TRACE(relative);
        const std::string path = PresetsRoot() + relative;
        PresetData preset;
        ASSERT_TRUE(PresetData::ReadPresetFile(path, preset, 0));

        std::set<std::string> stored;
        std::vector<float> values;
        for (const auto& [name, value] : preset.mFloatValues)
        {
            stored.insert(name);
            values.push_back(value);
            EXPECT_GE(value, 0.0f) << name;
            EXPECT_LE(value, 1.0f) << name;
        }
        EXPECT_EQ(stored, names);
        EXPECT_TRUE(preset.mStringValues.empty());
        EXPECT_TRUE(preset.mChildren.empty());
        distinctValues.insert(values);
        // Each preset moves some parameters away from the defaults.
        int changed = 0;
        for (const auto& [name, value] : preset.mFloatValues)
            if (value != defaults.at(name))
                ++changed;
        EXPECT_GE(changed, 3);

        const PresetDataId& id = preset.mId;
        const fs::path file(path);
        EXPECT_EQ(id.mName, file.filename().string());
        EXPECT_EQ(id.mPackName, file.parent_path().filename().string());
        EXPECT_EQ(id.mInstrumentIndex, OwnInstrumentIndex);
        EXPECT_TRUE(id.mFactory);
        EXPECT_FALSE(id.mFavorite);
        EXPECT_EQ(id.mMode, 0);
        EXPECT_EQ(id.mVariationIndex, 0);
        EXPECT_EQ(id.mVersion, "1.0.0");
        EXPECT_FALSE(id.mSoundDesigner.empty());
        EXPECT_FALSE(id.mComment.empty());
        EXPECT_GT(id.mTimeLastSave, 0u);
        EXPECT_EQ(id.GetInstrumentPresetPath(), relative.substr(1));
    }
    // No two presets are the same sound.
    EXPECT_EQ(distinctValues.size(), ShippedPresets().size());
}

TEST(DemoFactoryPresetsTest, ClassificationIsCatalogued)
{
    const TypeSubtypeMap& types = GetTypeTaxonomy(OwnInstrumentIndex);
    const CharacteristicCatalogue& catalogue = GetCharacteristicsCatalogue(OwnInstrumentIndex);
    for (const auto& relative : ShippedPresets())
    {
        SCOPED_TRACE(relative);
        PresetDataId id;
        ASSERT_TRUE(PresetData::ReadPresetId(PresetsRoot() + relative, id, 0));
        const auto type = types.find(id.mType);
        ASSERT_NE(type, types.end()) << id.mType;
        EXPECT_NE(std::find(type->second.begin(), type->second.end(), id.mSubtype), type->second.end()) << id.mSubtype;
        EXPECT_FALSE(id.mCharacteristics.empty());
        for (const auto& [kind, list] : id.mCharacteristics)
        {
            EXPECT_FALSE(list.empty()) << kind;
            for (const auto& name : list)
                EXPECT_TRUE(IsCharacteristicAllowed(catalogue, kind, name)) << kind << "/" << name;
        }
    }
}

// Read as the browser reads them (name check and upgrade), on copies: the
// shipped files need no rename and no upgrade.
TEST(DemoFactoryPresetsTest, UpgradeLeavesThemAsShipped)
{
    logtest::TempDir dir;
    const std::string copyRoot = dir.Path();
    fs::copy(PresetsRoot(), copyRoot, fs::copy_options::recursive);
    for (const auto& relative : ShippedPresets())
    {
        SCOPED_TRACE(relative);
        const std::string copy = copyRoot + relative;
        const std::string before = logtest::ReadFile(copy);
        PresetData plain;
        PresetData upgraded;
        ASSERT_TRUE(PresetData::ReadPresetFile(PresetsRoot() + relative, plain, 0));
        ASSERT_TRUE(PresetData::ReadPresetFile(copy, upgraded, kCheckAndUpgrade));
        EXPECT_EQ(upgraded.mId.mType, plain.mId.mType);
        EXPECT_EQ(upgraded.mId.mSubtype, plain.mId.mSubtype);
        EXPECT_EQ(upgraded.mId.mCharacteristics, plain.mId.mCharacteristics);
        EXPECT_EQ(upgraded.mId.mName, plain.mId.mName);
        EXPECT_EQ(upgraded.mId.mPackName, plain.mId.mPackName);
        EXPECT_EQ(upgraded.mFloatValues, plain.mFloatValues);
        EXPECT_EQ(logtest::ReadFile(copy), before);
    }
}

TEST(DemoFactoryPresetsTest, FeaturedListNamesEveryShippedPresetOnce)
{
    const std::string featuredPath =
        PresetsRoot() + "/" + GetInstrumentName(OwnInstrumentIndex, true) + "/presets.featured.xml";
    const std::string xml = logtest::ReadFile(featuredPath);
    ASSERT_FALSE(xml.empty()) << featuredPath;
    const std::regex item(R"re(<item\s+path="([^"]+)"\s*/>)re");
    std::vector<std::string> listed;
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), item); it != std::sregex_iterator(); ++it)
        listed.push_back((*it)[1].str());
    // Paths are appended to the presets root as they are.
    for (const auto& path : listed)
    {
        EXPECT_EQ(path.rfind('/', 0), 0u) << path;
        EXPECT_TRUE(fs::is_regular_file(PresetsRoot() + path)) << path;
    }
    std::vector<std::string> sorted = listed;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, ShippedPresets());
}
