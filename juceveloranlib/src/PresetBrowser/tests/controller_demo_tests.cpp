// The controller over a database filled from the demo instrument's shipped
// factory presets: every filter value leads to the presets that carry it.
#include "juceveloranlib/src/PresetBrowser/tests/ControllerTestFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace Veloran::JuceVeloranLib
{
namespace
{
namespace fs = std::filesystem;
using Testing::ControllerTest;

// Takes the map by value, so the caller's copy keeps its order. Only the names inside each kind
// are sorted, so a name filed under the wrong kind still counts as a difference.
CharacteristicsMap Sorted(CharacteristicsMap map)
{
    for (auto& [kind, names] : map)
        std::sort(names.begin(), names.end());
    return map;
}

// Reduces a list of presets to their names, which makes it comparable with ResultSet() and
// Expected(). Order and repeated names are lost here.
std::set<std::string> NameSetOf(const std::vector<PresetDataId>& presets)
{
    std::set<std::string> names;
    for (const PresetDataId& preset : presets)
        names.insert(preset.mName);
    return names;
}

// Fills the database straight through the model, one row per preset file, and keeps what was read
// from the files as the reference. The tests compare the controller's answers with that reference
// and not with another query.
class DemoControllerTest : public ControllerTest
{
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        // canonical() throws if the folder is missing, and generic_string() gives forward slashes.
        // The same spelling goes into the rows and into mFiles, which the lookups by path depend
        // on.
        const std::string root = fs::canonical(fs::path(CONTENT_DIR) / "Presets" / "Corvane DORER").generic_string();
        // The name has to be in the table before the lookup tables are loaded, because at() throws
        // for a name that is not there.
        Model().AddLegacyTypes({"Unknown"});
        const std::int32_t legacyType = Model().LoadLookupTables().mLegacyTypes.at("Unknown");
        // Preset files carry no extension, so the test for an empty one also keeps
        // presets.featured.xml out of the list.
        std::vector<fs::path> files;
        for (const auto& entry : fs::recursive_directory_iterator(root))
            if (entry.is_regular_file() && entry.path().extension().empty())
                files.push_back(entry.path());
        // Directory iteration has no fixed order. Sorting makes an index such as mIdentities[3] or
        // mFiles[7] stand for the same preset on every run.
        std::sort(files.begin(), files.end());
        // A fatal failure in SetUp() keeps the test body from running, so the tests can use fixed
        // indexes and the count of 12 without checking again.
        ASSERT_EQ(files.size(), 12u);
        for (const auto& file : files)
        {
            PresetDataId id;
            ASSERT_TRUE(PresetData::ReadPresetId(file.string(), id, 0)) << file;
            PresetBrowserModel& model = Model();
            // The lookup rows come first because AddPreset() takes their keys. The subtype is
            // looked up together with the name of its type.
            const std::int32_t type = model.GetOrAddType(id.mType);
            const std::int32_t subtype = model.GetOrAddSubtype(id.mSubtype, id.mType);
            const std::int32_t designer = model.GetOrAddSoundDesigner(id.mSoundDesigner);
            const std::int32_t pack = model.GetOrAddPack(id.mPackName, id.mFactory);
            const std::uint32_t key = model.AddPreset(
                id, type, subtype, static_cast<std::uint32_t>(id.mInstrumentIndex), designer, pack, mVariation,
                file.generic_string(), id.mComment, id.mTimeLastSave, std::to_string(id.mMode), id.mFavorite,
                id.mMetadata, false, id.mInstrumentPart1, id.mInstrumentPart2, 1, 1, legacyType);
            ASSERT_GT(key, 0u) << file;
            // Names are added before the map is loaded, and the map is loaded again for each
            // preset because each one may bring new names. The map's key is {name, kind}, the
            // reverse of the nesting in the identity; at() throws if a pair is absent.
            model.AddCharacteristicsOfPreset(id.mCharacteristics);
            const auto characteristics = model.LoadCharacteristics();
            for (const auto& [kind, names] : id.mCharacteristics)
                for (const auto& name : names)
                    model.mDatabase.execute("INSERT OR IGNORE INTO Preset_Characteristics (preset_key, "
                                            "characteristic_key) VALUES (?, ?)",
                                            {static_cast<long long>(key), characteristics.at({name, kind})}, nullptr,
                                            nullptr);
            // Both lists grow together, after the checks on the file have passed, so index i is
            // the same preset in each.
            mIdentities.push_back(id);
            mFiles.push_back(file.generic_string());
        }
        // Opened only after the last insert, so whatever the controller loads at this point finds
        // all twelve presets.
        mController->SetBrowserOpen(true);
    }

    // Works out the wanted names from the file identities alone, without the database. A keep
    // function that matches nothing gives an empty set, which is a valid expectation.
    std::set<std::string> Expected(const std::function<bool(const PresetDataId&)>& keep)
    {
        std::set<std::string> names;
        for (const PresetDataId& id : mIdentities)
            if (keep(id))
                names.insert(id.mName);
        return names;
    }

    std::vector<PresetDataId> mIdentities;
    std::vector<std::string> mFiles;
};

TEST_F(DemoControllerTest, EveryTypePackAndDesignerLeadsToItsPresets)
{
    // No filter is set yet. ResultSet() holds each name once, so a size of 12 also shows that the
    // twelve names differ and that a name is enough to tell presets apart.
    Refilter();
    EXPECT_EQ(ResultSet().size(), 12u);
    // With an empty list the loop below would pass without checking anything.
    ASSERT_FALSE(mController->GetTypesFilter()->GetNames().empty());
    for (const std::string& type : mController->GetTypesFilter()->GetNames())
    {
        // Without clearing, the value selected in the previous round would still take part. No
        // Refilter() follows the toggle, so the toggle itself has to bring the results up to date.
        mController->ClearAllFilters(false);
        mController->GetTypesFilter()->ToggleSelected(type, false, true);
        EXPECT_EQ(ResultSet(), Expected([&](const PresetDataId& id) { return id.mType == type; })) << type;
    }
    ASSERT_EQ(mController->GetPacksFilter()->GetNames().size(), 3u);
    for (const std::string& pack : mController->GetPacksFilter()->GetNames())
    {
        mController->ClearAllFilters(false);
        mController->GetPacksFilter()->ToggleSelected(pack, false, true);
        EXPECT_EQ(ResultSet(), Expected([&](const PresetDataId& id) { return id.mPackName == pack; })) << pack;
        // The direct query by pack name has to agree with what the pack filter shows.
        EXPECT_EQ(NameSetOf(mController->GetPresetsByTypesAndPacks(2, pack, 0, "", 60, "", {})), ResultSet());
    }
    for (const std::string& designer : mController->GetDesignersFilter()->GetNames())
    {
        mController->ClearAllFilters(false);
        mController->GetDesignersFilter()->ToggleSelected(designer, false, true);
        EXPECT_EQ(ResultSet(), Expected([&](const PresetDataId& id) { return id.mSoundDesigner == designer; }))
            << designer;
    }
}

TEST_F(DemoControllerTest, CharacteristicsCombineWithAnd)
{
    // Looks for the name under every kind, since the selection below is also given by name alone.
    const auto carries = [](const PresetDataId& id, const std::string& name) {
        for (const auto& [kind, names] : id.mCharacteristics)
            if (std::find(names.begin(), names.end(), name) != names.end())
                return true;
        return false;
    };
    const std::vector<std::string> names = mController->GetCharacteristicsFilter()->GetNames();
    ASSERT_GE(names.size(), 2u);
    // Tests neighbouring pairs, at most six: four names give (0,1), (1,2) and (2,3). Writing i + 1
    // < size() avoids the unsigned wrap that size() - 1 has on an empty list.
    for (std::size_t i = 0; i + 1 < names.size() && i < 6; ++i)
    {
        mController->ClearAllFilters(false);
        // A preset with just one of the two names must drop out; if the names were combined with
        // OR it would stay. A pair that no preset carries expects an empty result.
        mController->GetCharacteristicsFilter()->SetSelection({names[i], names[i + 1]}, true);
        EXPECT_EQ(ResultSet(),
                  Expected([&](const PresetDataId& id) { return carries(id, names[i]) && carries(id, names[i + 1]); }))
            << names[i] << " + " << names[i + 1];
    }
}

TEST_F(DemoControllerTest, LookupsReturnTheFilesIdentities)
{
    for (std::size_t i = 0; i < mFiles.size(); ++i)
    {
        const PresetDataId found = mController->GetPresetByPath(mFiles[i]);
        EXPECT_EQ(found.mName, mIdentities[i].mName);
        EXPECT_EQ(found.mPackName, mIdentities[i].mPackName);
        EXPECT_EQ(found.mType, mIdentities[i].mType);
        EXPECT_EQ(found.mSubtype, mIdentities[i].mSubtype);
        // Same names per kind; the database gives them in its own order.
        EXPECT_EQ(Sorted(found.mCharacteristics), Sorted(mIdentities[i].mCharacteristics)) << found.mName;
        EXPECT_TRUE(mController->PresetNameExists(found.mName));
        EXPECT_TRUE(mController->CountPresetsNamed(mIdentities[i], true));
    }
    // The search text takes effect with the explicit Refilter(). Comparing whole vectors asks for
    // exactly one hit, while GetPresets() below still returns all twelve with the search set.
    mController->SetSearchText(mIdentities[3].mName);
    Refilter();
    EXPECT_EQ(ResultNames(), std::vector<std::string>{mIdentities[3].mName});
    EXPECT_EQ(mController->GetPresets(2, 60).size(), 12u);
}

TEST_F(DemoControllerTest, FeaturedOrderAndLikedPresets)
{
    // The featured list: the first item gets the highest position.
    std::ifstream in(fs::path(CONTENT_DIR) / "Presets" / "Corvane DORER" / "presets.featured.xml", std::ios::binary);
    ASSERT_TRUE(in);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string xml = text.str();
    // The greedy part runs to the last slash inside the quotes, so path="a/b/Name" captures
    // "Name". A path without a slash does not match.
    const std::regex item(R"re(<item\s+path="[^"]*/([^"/]+)")re");
    std::vector<std::string> featured;
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), item); it != std::sregex_iterator(); ++it)
        featured.push_back((*it)[1].str());
    ASSERT_EQ(featured.size(), 12u);
    // With twelve items, item 0 gets 12 and item 11 gets 1. The INSERT takes its key from a SELECT
    // by name, so a name without a row inserts nothing and shows up in the order check below.
    for (std::size_t i = 0; i < featured.size(); ++i)
        Model().mDatabase.execute(
            "INSERT INTO Featured (instrument_key, preset_key, featured_idx) SELECT 84, key_id, ? "
            "FROM Preset_Id WHERE name = ?",
            {static_cast<int>(featured.size() - i), featured[i]}, nullptr, nullptr);
    Model().mFeaturedOrder = true;
    Refilter();
    EXPECT_EQ(ResultNames(), featured);
    // all_of() is true for an empty list; the comparison above, which expects twelve names, covers
    // that case.
    EXPECT_TRUE(std::all_of(Model().mResults.begin(), Model().mResults.end(),
                            [](const PresetResultRow& row) { return row.isFeatured; }));

    // Liked presets: mode 1 lists them, favourites first puts them ahead.
    Model().mFeaturedOrder = false;
    // The flags change the rows but not mIdentities, so both names are added to the expected set
    // by hand. The set also absorbs a preset that its file already marks as favourite.
    Model().SetFavoriteFlag(Model().GetPresetKeyId(mFiles[2]), true);
    Model().SetFavoriteFlag(Model().GetPresetKeyId(mFiles[7]), true);
    Model().mBrowsingMode = 1;
    Refilter();
    std::set<std::string> liked = Expected([](const PresetDataId& id) { return id.mFavorite; });
    liked.insert(mIdentities[2].mName);
    liked.insert(mIdentities[7].mName);
    EXPECT_EQ(ResultSet(), liked);
    // Back to mode 0, where the liked presets no longer limit the list and all twelve are expected
    // again.
    Model().mBrowsingMode = 0;
    Model().mFavoritesFirst = true;
    Refilter();
    ASSERT_EQ(ResultNames().size(), 12u);
    // The first liked.size() places must all be liked presets; their order among themselves is
    // left open.
    for (std::size_t i = 0; i < liked.size(); ++i)
        EXPECT_EQ(liked.count(ResultNames()[i]), 1u) << i;
}

TEST_F(DemoControllerTest, FactoryBanksInTheMenus)
{
    std::vector<std::string> packs = mController->GetPackNames(0);
    std::sort(packs.begin(), packs.end());
    EXPECT_EQ(packs, (std::vector<std::string>{"Factory", "Stage", "Studio"}));
    EXPECT_TRUE(mController->GetPackNames(1).empty());
    // Both sides are compared as sets, so neither the order of the menu nor a repeated type
    // matters.
    std::set<std::string> types;
    for (const PresetDataId& id : mIdentities)
        types.insert(id.mType);
    const std::vector<std::string> listed = mController->GetTypeNames(2, "", 2, 91);
    EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), types);
}
} // namespace
} // namespace Veloran::JuceVeloranLib
