// The controller's name lists for menus and dialogs, its preset lists and
// its single-preset lookups, on real database files.
#include "juceveloranlib/src/Preset/PresetTaxonomy.h"
#include "juceveloranlib/src/PresetBrowser/testing/PresetDatabaseGenerator.h"
#include "juceveloranlib/src/PresetBrowser/tests/ControllerTestFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Veloran::JuceVeloranLib
{
namespace
{
using Testing::ControllerTest;
using Testing::PresetRowInput;

// Runs a preset controller against rows written before each test and compares the results with
// hand-worked lists. Two fixtures add rows that overlap on purpose in name, pack, type and
// instrument, so that each filter has something to leave out. The filters share a convention:
// factory kind 0 is factory, 1 is user, 2 is both; mode 0 or 1 selects the number after the
// instrument in a row, 2 takes either; instrument 91 takes all instruments. Expectations through
// Names check order and duplicates, those through NameSet check neither.
std::vector<std::string> Names(const std::vector<PresetDataId>& presets)
{
    std::vector<std::string> names;
    for (const PresetDataId& preset : presets)
        names.push_back(preset.mName);
    return names;
}

// Drops order and duplicates, for expectations where two presets may share a name, such as the two
// named Alpha in LookupTest.
std::set<std::string> NameSet(const std::vector<PresetDataId>& presets)
{
    // The list is held in a variable because both iterators below must come from the same vector;
    // calling Names twice would pair iterators of two different temporaries.
    const auto names = Names(presets);
    return {names.begin(), names.end()};
}

// Rows for the name lists. Rows that stop after the subtype count as instrument 84, mode 0, which
// the expectations for One and Three rely on. A new row can change several expected lists at once,
// as the tests share them.
class NameListTest : public ControllerTest
{
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        // Pack keys follow creation: Factory A, Only Multi, User B, User Multi, Empty Factory.
        Add({"One", "Factory A", true, "Bass", "Sub Bass"});
        Add({"Two", "Factory A", true, "Lead", "Classic Lead", "Designer A", 84, 1});
        // Only Multi and User Multi hold nothing but a preset at instrument 26, so they show how a
        // pack list treats packs without presets at other instruments.
        Add({"Single 26", "Only Multi", true, "Pad", "Choir", "Designer A", 26, 0});
        Add({"Three", "User B", false, "Keys", "Bell"});
        Add({"User 26", "User Multi", false, "Pad", "Choir", "Designer A", 26, 0});
        // Creates a pack without a preset, to tell lists read from the packs from lists that need
        // a matching preset.
        Model().GetOrAddPack("Empty Factory", true);
        Add({"O'Hara", "Bank 'Quoted'", false, "Organ", "Electric Organ", "Designer A", 2});
    }
};

TEST_F(NameListTest, PackNamesByFactoryKind)
{
    // Only Multi is a factory pack but is left out because its one preset is at instrument 26,
    // while Empty Factory stays although it has no preset.
    EXPECT_EQ(mController->GetPackNames(0), (std::vector<std::string>{"Factory A", "Empty Factory"}));
    // Kind 1 differs from the other two: User Multi is listed here, yet missing from the combined
    // list for kind 2 below.
    EXPECT_EQ(mController->GetPackNames(1), (std::vector<std::string>{"User B", "User Multi", "Bank 'Quoted'"}));
    EXPECT_EQ(mController->GetPackNames(2),
              (std::vector<std::string>{"Factory A", "User B", "Empty Factory", "Bank 'Quoted'"}));
}

// Arguments are factory kind, mode, instrument. For example (2, 1, 84) accepts either kind but
// needs mode 1 at instrument 84, which only the row Two has, so Factory A alone remains.
TEST_F(NameListTest, PackNamesOfAnInstrument)
{
    EXPECT_EQ(mController->GetPackNamesOfInstrument(0, 2, 91), (std::vector<std::string>{"Factory A", "Only Multi"}));
    EXPECT_EQ(mController->GetPackNamesOfInstrument(1, 2, 84), std::vector<std::string>{"User B"});
    EXPECT_EQ(mController->GetPackNamesOfInstrument(2, 1, 84), std::vector<std::string>{"Factory A"});
    EXPECT_EQ(mController->GetPackNamesOfInstrument(2, 0, 26), (std::vector<std::string>{"Only Multi", "User Multi"}));
}

TEST_F(NameListTest, DistinctNamesConditions)
{
    // A value without a column adds no condition.
    EXPECT_EQ(mController->GetDistinctNames("Types_V2", 2, 91, "type_v2", "", "1"),
              (std::vector<std::string>{"Bass", "Keys", "Lead", "Organ", "Pad"}));
    // Mode 0 at 84 leaves One and Three: Two has mode 1, the Pad rows are at 26 and the Organ row
    // is at 2.
    EXPECT_EQ(mController->GetDistinctNames("Types_V2", 0, 84, "type_v2", "", ""),
              (std::vector<std::string>{"Bass", "Keys"}));
    // Identifiers are never taken from text that is no plain name.
    EXPECT_TRUE(mController->GetDistinctNames("Types_V2 t; DROP TABLE Packs; --", 2, 91, "type_v2", "", "").empty());
    // Here the identifiers are plain and the value is at fault: it must yield no rows rather than
    // become part of the condition.
    EXPECT_TRUE(mController->GetDistinctNames("Packs", 2, 91, "pack", "factory", "1 OR 1=1").empty());
    EXPECT_TRUE(mController->PackNameExists("User B"));
}

// The order of arguments differs from GetPackNamesOfInstrument: mode comes first, then pack,
// factory kind and instrument. An empty pack name means no limit by pack.
TEST_F(NameListTest, TypeNames)
{
    EXPECT_EQ(mController->GetTypeNames(2, "", 2, 91),
              (std::vector<std::string>{"Bass", "Keys", "Lead", "Organ", "Pad"}));
    EXPECT_EQ(mController->GetTypeNames(2, "Bank 'Quoted'", 2, 91), std::vector<std::string>{"Organ"});
    EXPECT_EQ(mController->GetTypeNames(2, "", 0, 91), (std::vector<std::string>{"Bass", "Lead", "Pad"}));
    EXPECT_EQ(mController->GetTypeNames(2, "", 1, 84), std::vector<std::string>{"Keys"});
    // The leading 1 is the mode, so of the two rows in Factory A only Two remains, with type Lead.
    EXPECT_EQ(mController->GetTypeNames(1, "Factory A", 2, 84), std::vector<std::string>{"Lead"});
    // The explicit length 8 keeps the embedded null and the text after it (3 + 1 + 4); without it
    // the string would end at "Bad".
    EXPECT_TRUE(mController->GetTypeNames(2, std::string("Bad\0Name", 8), 2, 91).empty());
}

TEST_F(NameListTest, MatchingNamesQueryOfTheSearchView)
{
    const auto run = [&](const std::string& query) {
        std::vector<std::string> names;
        Model().mDatabase.execute(query, CollectFirstColumnCallback, &names);
        // Sorted here so that the expectations do not depend on the order in which the query
        // returns its rows.
        std::sort(names.begin(), names.end());
        return names;
    };
    // No type contains "A S" literally. Bass matches because case is ignored and the space is not
    // matched as a character of its own.
    EXPECT_EQ(run(mController->BuildMatchingNamesQuery(BuildSearchLikePattern("A S"), "Types_V2", "type_v2")),
              std::vector<std::string>{"Bass"});
    // Empty Factory also contains the text but is not expected: it has no preset.
    EXPECT_EQ(run(mController->BuildMatchingNamesQuery(BuildSearchLikePattern("factory"), "Packs", "pack")),
              std::vector<std::string>{"Factory A"});
    EXPECT_TRUE(
        run(mController->BuildMatchingNamesQuery(BuildSearchLikePattern("'; DROP TABLE Packs; --"), "Packs", "pack"))
            .empty());
    EXPECT_TRUE(mController->PackNameExists("Factory A"));
    // A table name that is no plain identifier gives an empty query string, so callers get no
    // statement to run.
    EXPECT_TRUE(mController->BuildMatchingNamesQuery("'%a%' ", "Packs p;", "pack").empty());
}

class LookupTest : public ControllerTest
{
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        PresetRowInput first{"Alpha",
                             "Factory A",
                             true,
                             "Bass",
                             "Sub Bass",
                             "Designer A",
                             84,
                             0,
                             true,
                             false,
                             "first comment",
                             {{"Styles", {"Dark", "Warm"}}, {"Genres", {"Techno"}}}};
        // The quote in the value checks that metadata comes back from the database unchanged.
        first.metadata = {{"ZFVersionLast", "1.2"}, {"Origin", "O'Neil"}};
        mAlphaKey = Add(first);
        // Read before the second Alpha is added below, since mPaths is looked up by name alone and
        // both presets share it.
        mAlphaPath = mPaths["Alpha"];
        Add({"Beta",
             "User B",
             false,
             "Lead",
             "Classic Lead",
             "Designer B",
             84,
             0,
             false,
             false,
             "",
             {{"Styles", {"Dark"}}}});
        Add({"Gamma",
             "User B",
             false,
             "Bass",
             "Hard Bass",
             "Designer B",
             84,
             1,
             false,
             false,
             "",
             {{"Styles", {"Warm", "Dark"}}}});
        // Shares pack, type, subtype, instrument and mode with the first Alpha, so only its last
        // flag can explain why the lists omit it.
        Add({"Hidden", "Factory A", true, "Bass", "Sub Bass", "Designer A", 84, 0, false, true});
        Add({"Elsewhere", "Factory A", true, "Bass", "Sub Bass", "Designer A", 2, 0});
        Add({"Alpha", "User B", false, "Pad", "Choir", "Designer A", 84, 0, false, false, "", {{"Styles", {"Dark"}}}});
        Add({"It's", "Bank 'O'", false, "Keys", "Bell"});
    }
    std::uint32_t mAlphaKey = 0;
    std::string mAlphaPath;
};

TEST_F(LookupTest, PresetListsByModeAndInstrument)
{
    EXPECT_EQ(Names(mController->GetPresets(2, 91)),
              (std::vector<std::string>{"Alpha", "Alpha", "Beta", "Elsewhere", "Gamma", "It's"}));
    // Instrument 60 returns rows added with 84 but not Elsewhere, added with 2. Gamma drops out
    // through its mode 1.
    EXPECT_EQ(NameSet(mController->GetPresets(0, 60)), (std::set<std::string>{"Alpha", "Beta", "It's"}));
    EXPECT_EQ(Names(mController->GetPresets(1, 84)), std::vector<std::string>{"Gamma"});
    EXPECT_EQ(Names(mController->GetPresets(2, 2)), std::vector<std::string>{"Elsewhere"});
    const std::vector<PresetDataId> all = mController->GetPresets(2, 84);
    // The factory flag is needed as well as the name, because User B has an Alpha with other
    // values. The assertion after it stops the test before an end iterator is dereferenced.
    const auto alpha =
        std::find_if(all.begin(), all.end(), [](const PresetDataId& p) { return p.mName == "Alpha" && p.mFactory; });
    ASSERT_NE(alpha, all.end());
    EXPECT_EQ(alpha->mPackName, "Factory A");
    EXPECT_EQ(alpha->mType, "Bass");
    EXPECT_EQ(alpha->mSubtype, "Sub Bass");
    EXPECT_EQ(alpha->mSoundDesigner, "Designer A");
    EXPECT_TRUE(alpha->mFavorite);
    EXPECT_EQ(alpha->mComment, "first comment");
}

// Arguments are mode, pack, factory kind, type, instrument, subtype and characteristics; empty
// strings and an empty list set no condition.
TEST_F(LookupTest, PresetListsByTypesPacksAndCharacteristics)
{
    EXPECT_EQ(NameSet(mController->GetPresetsByTypesAndPacks(2, "", 1, "", 91, "", {})),
              (std::set<std::string>{"Alpha", "Beta", "Gamma", "It's"}));
    EXPECT_EQ(NameSet(mController->GetPresetsByTypesAndPacks(2, "Factory A", 0, "Bass", 91, "", {})),
              (std::set<std::string>{"Alpha", "Elsewhere"}));
    EXPECT_EQ(NameSet(mController->GetPresetsByTypesAndPacks(2, "", 2, "Bass", 84, "Hard Bass", {})),
              std::set<std::string>{"Gamma"});
    EXPECT_EQ(NameSet(mController->GetPresetsByTypesAndPacks(2, "Bank 'O'", 2, "", 60, "", {})),
              std::set<std::string>{"It's"});
    // Grouped by name: both Alpha presets together carry Dark and Warm.
    EXPECT_EQ(NameSet(mController->GetPresetsByTypesAndPacks(2, "", 2, "", 91, "", {"Dark", "Warm"})),
              (std::set<std::string>{"Alpha", "Gamma"}));
    // Dark is a style and Techno a genre: the names are matched without their type, and a preset
    // must have all of them. Beta and Gamma have Dark but not Techno.
    EXPECT_EQ(NameSet(mController->GetPresetsByTypesAndPacks(2, "", 2, "", 91, "", {"Dark", "Techno"})),
              std::set<std::string>{"Alpha"});
    EXPECT_TRUE(mController->GetPresetsByTypesAndPacks(2, "", 2, "", 91, "", {"O'Brien' OR 1=1 --"}).empty());
}

TEST_F(LookupTest, SinglePresetByKeyAndPath)
{
    const PresetDataId alpha = mController->GetPresetByKeyId(mAlphaKey);
    EXPECT_EQ(alpha.mName, "Alpha");
    EXPECT_EQ(alpha.mPackName, "Factory A");
    EXPECT_EQ(alpha.mVariationIndex, 0);
    EXPECT_EQ(alpha.mCharacteristics, (CharacteristicsMap{{"Genres", {"Techno"}}, {"Styles", {"Dark", "Warm"}}}));
    EXPECT_EQ(alpha.mMetadata, (std::map<std::string, std::string>{{"Origin", "O'Neil"}, {"ZFVersionLast", "1.2"}}));

    const PresetDataId byPath = mController->GetPresetByPath(mPaths["Beta"]);
    EXPECT_EQ(byPath.mName, "Beta");
    EXPECT_FALSE(byPath.mFactory);

    // An unknown path gives a default-like result with empty name and maps, not an error, so
    // callers must check the name.
    const PresetDataId none = mController->GetPresetByPath((mFolder / "missing'; DROP TABLE Packs; --").string());
    EXPECT_EQ(none.mName, "");
    EXPECT_EQ(none.mVariationIndex, 0);
    EXPECT_TRUE(none.mCharacteristics.empty());
    EXPECT_TRUE(none.mMetadata.empty());
    EXPECT_TRUE(mController->PackNameExists("Factory A"));

    EXPECT_EQ(mController->GetPresetFilePathByKey(std::to_string(mAlphaKey)), mAlphaPath);
    EXPECT_EQ(mController->GetPresetFilePathByKey("1 OR 1=1"), "");
    EXPECT_EQ(mController->GetPresetFilePathByKey("999999"), "");
}

TEST_F(LookupTest, NamesAndCounts)
{
    PresetDataId alpha;
    alpha.mName = "Alpha";
    alpha.mInstrumentIndex = 84;
    alpha.mPackName = "Factory A";
    alpha.mFactory = true;
    EXPECT_TRUE(mController->CountPresetsNamed(alpha, true));
    alpha.mFactory = false;
    // With true the factory flag must match too. User B does hold a user preset named Alpha, so
    // this result also depends on the pack name being compared.
    EXPECT_FALSE(mController->CountPresetsNamed(alpha, true));
    EXPECT_TRUE(mController->CountPresetsNamed(alpha, false));

    PresetDataId hidden = alpha;
    hidden.mName = "Hidden";
    // The copy still names Factory A, and the flag is ignored with false, so the hidden state
    // alone rules the row out.
    EXPECT_FALSE(mController->CountPresetsNamed(hidden, false));

    PresetDataId quoted;
    quoted.mName = "It's";
    quoted.mInstrumentIndex = 84;
    quoted.mPackName = "Bank 'O'";
    EXPECT_TRUE(mController->CountPresetsNamed(quoted, false));
    EXPECT_FALSE(mController->GetPresetFilePath(quoted, false).empty());

    EXPECT_TRUE(mController->PresetNameExists("It's"));
    // Existence checks are case-sensitive, unlike the search patterns above.
    EXPECT_FALSE(mController->PresetNameExists("alpha"));
    EXPECT_FALSE(mController->PresetNameExists("' OR '1'='1"));
    EXPECT_TRUE(mController->PackNameExists("Bank 'O'"));
    EXPECT_FALSE(mController->PackNameExists("bank 'o'"));

    std::vector<std::pair<std::string, std::int32_t>> found;
    // An empty pack and instrument 0 set no limit, so both Alpha presets are found; the second
    // call narrows this to the one in User B.
    mController->FindPresetFilesByName(found, "Alpha", "", 0);
    EXPECT_EQ(found.size(), 2u);
    found.clear();
    mController->FindPresetFilesByName(found, "Alpha", "User B", 84);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].second, 84);
}

TEST_F(LookupTest, CharacteristicsByType)
{
    Add({"Vintage",
         "Factory A",
         true,
         "Bass",
         "Sub Bass",
         "Designer A",
         84,
         0,
         false,
         false,
         "",
         {{"Styles", {VintageFactoryCharacteristic}}}});
    const CharacteristicsMap byType = mController->GetCharacteristicsByType();
    const auto& styles = byType.at("Styles");
    ASSERT_GE(styles.size(), 3u);
    // Expected first although its row was added last, after the rows with Dark and Warm.
    EXPECT_EQ(styles[0], VintageFactoryCharacteristic);
    EXPECT_EQ(styles[1], "Dark");
    EXPECT_EQ(styles[2], "Warm");
    // The built-in names follow, each once.
    const CharacteristicCatalogue& builtIn = GetProductCharacteristics();
    // A built-in name that a preset also uses must not be appended again. A missing type makes
    // at() throw, which fails the test.
    for (const auto& [type, names] : builtIn)
        for (const std::string& name : names)
            EXPECT_EQ(std::count(byType.at(type).begin(), byType.at(type).end(), name), 1) << type << "/" << name;
    EXPECT_EQ(mController->GetCharacteristicNames(), FlattenListsByType(byType));

    // In this mode the names found in the database are left out and the built-in catalogue is
    // returned alone.
    mManager.mSoundDesign = true;
    EXPECT_EQ(mController->GetCharacteristicsByType(), builtIn);
}

TEST_F(ControllerTest, SoundDesignCharacteristicsOnAnEmptyDatabase)
{
    mManager.mSoundDesign = true;
    EXPECT_EQ(mController->GetCharacteristicsByType(), GetProductCharacteristics());
    mManager.mSoundDesign = false;
    const CharacteristicsMap merged = mController->GetCharacteristicsByType();
    // Compares the number of types, not the names within them: an empty database must add no type
    // and lose none.
    EXPECT_EQ(merged.size(), GetProductCharacteristics().size());
}

// The file name is cut from the database path to get the root, and an empty path falls back to
// another root. The controller is not rebuilt in between, so it must read the path on each call.
TEST_F(ControllerTest, DefaultPresetPath)
{
    const std::string tail = "/" + GetInstrumentName(OwnInstrumentIndex, true) + "/Factory/Factory/Default";
    mManager.mDatabasePath = "/root/of/presets/db.db3";
    EXPECT_EQ(mController->GetDefaultPresetPath(), "/root/of/presets" + tail);
    mManager.mDatabasePath.clear();
    EXPECT_EQ(mController->GetDefaultPresetPath(), "/presets-root" + tail);
}

TEST(FlattenLists, InMapOrder)
{
    // Types come in key order, so z from A precedes x and y from B, whose own order is kept; the
    // empty C adds nothing.
    EXPECT_EQ(FlattenListsByType({{"B", {"x", "y"}}, {"A", {"z"}}, {"C", {}}}),
              (std::vector<std::string>{"z", "x", "y"}));
    EXPECT_TRUE(FlattenListsByType({}).empty());
}
} // namespace
} // namespace Veloran::JuceVeloranLib
