/*
 * Drives the preset browser's model through its own calls, then often reads the SQLite tables
 * directly, so an error shared by a setter and its getter still shows. The tests build on each
 * other's rules: names become lookup rows with integer keys, presets refer to those keys, and a
 * preset is recognised by its file path. Text with quotes, semicolons or NUL bytes is passed in
 * throughout to show that it is stored as data or refused. Absolute row counts depend on the
 * fixture starting with empty lookup and preset tables. The last test leaves the single model and
 * lets two connections compete for one status row.
 */
#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "juceveloranlib/src/Preset/PresetTypeTaxonomy.h"
#include "juceveloranlib/src/PresetBrowser/testing/PresetDatabaseGenerator.h"
#include "juceveloranlib/src/PresetBrowser/tests/ModelTestFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

namespace Veloran::JuceVeloranLib
{
namespace
{
using Testing::ModelTest;

// Names that would end or change a statement built by plain splicing.
const std::vector<std::string> kHostileNames = {
    "It's",      "'; DROP TABLE Packs; --", "a;b;c", "100% pure_", "\"double\" quotes", "' OR '1'='1", "back\\slash",
    "Ünïcödé ✓",
};

TEST_F(ModelTest, StatusRows)
{
    // Both outputs start with junk, because a missing row counts as success: GetStatus returns 0
    // and must itself reset them to "" and 0.
    std::string value = "stale";
    std::uint64_t timestamp = 99;
    EXPECT_EQ(mModel->GetStatus("DBUpdate", value, timestamp), 0);
    EXPECT_EQ(value, "");
    EXPECT_EQ(timestamp, 0u);

    EXPECT_EQ(mModel->SetStatus("UpdateCounter", "3"), 0);
    EXPECT_EQ(mModel->GetStatus("UpdateCounter", value, timestamp), 0);
    EXPECT_EQ(value, "3");
    // The caller passes no time, so the model stamps the row itself. The bound only shows a
    // plausible count of seconds since 1970, not an exact moment.
    EXPECT_GT(timestamp, 1600000000u);

    // The string goes in as the new value and comes back as the old one. With no row yet, "1" is
    // written and "" returned; the next call writes "0" and returns "1".
    std::string exchanged = "1";
    EXPECT_EQ(mModel->ExchangeUpdateStatus(exchanged, timestamp), 0);
    EXPECT_EQ(exchanged, "");
    EXPECT_EQ(timestamp, 0u);
    EXPECT_EQ(Single("SELECT value FROM Status WHERE name = 'DBUpdate'"), "1");
    exchanged = "0";
    EXPECT_EQ(mModel->ExchangeUpdateStatus(exchanged, timestamp), 0);
    EXPECT_EQ(exchanged, "1");
    EXPECT_GT(timestamp, 0u);
    EXPECT_EQ(Single("SELECT value FROM Status WHERE name = 'DBUpdate'"), "0");
}

// A timestamp that is not a number makes the read fail, and the exchange must then give up before
// writing. Both the caller's "0" and the stored "1" stay as they were, so a failed exchange cannot
// be taken for a successful one.
TEST_F(ModelTest, StatusWithBadTimestampFailsAndExchangeWritesNothing)
{
    mModel->mDatabase.execute("INSERT INTO Status (name, value, timestamp) VALUES ('DBUpdate', '1', 'soon')", nullptr,
                              nullptr);
    std::string value;
    std::uint64_t timestamp = 0;
    EXPECT_NE(mModel->GetStatus("DBUpdate", value, timestamp), 0);
    std::string exchanged = "0";
    EXPECT_NE(mModel->ExchangeUpdateStatus(exchanged, timestamp), 0);
    EXPECT_EQ(exchanged, "0");
    EXPECT_EQ(Single("SELECT value FROM Status WHERE name = 'DBUpdate'"), "1");
    // The exchange's transaction is over: a new one begins normally.
    ScopedTransaction transaction(mModel->mDatabase);
    EXPECT_TRUE(transaction.IsActive());
}

TEST_F(ModelTest, GetOrAddLookupRows)
{
    // An empty name is answered with key 0 and leaves no row behind, so 0 can serve as "no key"
    // for these calls.
    EXPECT_EQ(mModel->GetOrAddPack("", true), 0);
    EXPECT_EQ(mModel->GetOrAddSoundDesigner(""), 0);
    EXPECT_EQ(mModel->GetOrAddType(""), 0);
    EXPECT_EQ(Count("SELECT (SELECT COUNT(*) FROM Packs) + (SELECT COUNT(*) FROM Sound_Designers) + "
                    "(SELECT COUNT(*) FROM Types_V2)"),
              0);

    // A pack is identified by its name together with the factory flag, so "Shared" gives two rows
    // with different keys, and asking again returns the existing key.
    const std::int32_t factory = mModel->GetOrAddPack("Shared", true);
    const std::int32_t user = mModel->GetOrAddPack("Shared", false);
    EXPECT_NE(factory, 0);
    EXPECT_NE(user, 0);
    EXPECT_NE(factory, user);
    EXPECT_EQ(mModel->GetOrAddPack("Shared", true), factory);
    EXPECT_EQ(mModel->GetPackKeyId("Shared", false), std::to_string(user));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Packs"), 2);
    mModel->RenamePack("Shared", "Renamed");
    // RenamePack takes no factory flag and so renames both the factory and the user row: the count
    // is 2, not 1.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Packs WHERE name = 'Renamed'"), 2);
    EXPECT_EQ(mModel->GetPackKeyId("", true), "");

    const std::int32_t designer = mModel->GetOrAddSoundDesigner("D");
    EXPECT_EQ(mModel->GetOrAddSoundDesigner("D"), designer);
    const std::int32_t type = mModel->GetOrAddType("Bass");
    EXPECT_EQ(mModel->GetTypeKeyId("Bass"), std::to_string(type));
    EXPECT_EQ(mModel->GetTypeKeyId("Nope"), "");
}

TEST_F(ModelTest, HostileNamesAreStoredAsTheyAre)
{
    for (const auto& name : kHostileNames)
    {
        // The returned key is an integer, so the queries below may join it into their text. The
        // name itself is only compared with what comes back.
        const std::int32_t pack = mModel->GetOrAddPack(name, false);
        ASSERT_NE(pack, 0) << name;
        EXPECT_EQ(mModel->GetPackKeyId(name, false), std::to_string(pack)) << name;
        EXPECT_EQ(Single("SELECT name FROM Packs WHERE key_id = " + std::to_string(pack)), name);
        EXPECT_NE(mModel->GetOrAddSoundDesigner(name), 0) << name;
        EXPECT_NE(mModel->GetOrAddType(name), 0) << name;
        // The name serves as subtype and parent type at once. This works only because GetOrAddType
        // has stored the type just before; without it the result would be 0.
        EXPECT_NE(mModel->GetOrAddSubtype(name, name), 0) << name;
        EXPECT_FALSE(mModel->GetSubtypeKeyId(name, name).empty()) << name;
    }
    // The bulk calls are checked apart from the single-row calls above, since each has to handle
    // quotes and semicolons on its own path.
    mModel->AddPacks({{"x'y", true}, {"p;q", true}, {"50%", false}});
    mModel->AddSoundDesigners({"O'Hara", "semi;colon"});
    mModel->AddTypes({"Ty'pe"});
    mModel->AddLegacyTypes({"Le'gacy"});
    // Must follow AddTypes, because a subtype whose type has no row is skipped.
    mModel->AddSubtypes({{"Sub'type", "Ty'pe"}});
    const LookupTables tables = mModel->LoadLookupTables();
    EXPECT_EQ(tables.mPacks.count({"x'y", true}), 1u);
    EXPECT_EQ(tables.mPacks.count({"p;q", true}), 1u);
    EXPECT_EQ(tables.mPacks.count({"50%", false}), 1u);
    EXPECT_EQ(tables.mSoundDesigners.count("O'Hara"), 1u);
    EXPECT_EQ(tables.mLegacyTypes.count("Le'gacy"), 1u);
    // Subtypes are keyed by name and the key of their type, not the type's name. The at() call
    // throws if "Ty'pe" was not stored, which also fails the test.
    EXPECT_EQ(tables.mSubtypes.count({"Sub'type", tables.mTypes.at("Ty'pe")}), 1u);
    // Every table is still there.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'"), 39);
    mModel->RenamePack("x'y", "z'; --");
    EXPECT_EQ(mModel->GetPackKeyId("z'; --", true).empty(), false);
}

TEST_F(ModelTest, SubtypeNeedsItsType)
{
    // Neither an empty nor an unknown type is created on the way; the call returns 0 and the table
    // stays empty.
    EXPECT_EQ(mModel->GetOrAddSubtype("Sub Bass", ""), 0);
    EXPECT_EQ(mModel->GetOrAddSubtype("Sub Bass", "Unknown Type"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Subtypes_V2"), 0);
    mModel->GetOrAddType("Bass");
    // Unlike packs, designers and types, an empty subtype name gets a real row and key, provided
    // its type exists. GetSubtypeKeyId still answers "" for it, so the key has to be kept from
    // GetOrAddSubtype.
    const std::int32_t empty = mModel->GetOrAddSubtype("", "Bass");
    EXPECT_NE(empty, 0);
    EXPECT_EQ(mModel->GetOrAddSubtype("", "Bass"), empty);
    EXPECT_EQ(mModel->GetSubtypeKeyId("", "Bass"), "");
    // The empty subtype is used by a preset but never listed.
    PresetDataId id;
    id.mName = "N";
    mModel->AddInstrumentSet({84});
    mModel->AddPreset(id, mModel->GetOrAddType("Bass"), empty, 84, 1, 1, 1, "/n", "", 1, "0", false, {}, false, 0, 0, 1,
                      1, 0);
    const auto names = mModel->GetSubtypeNames("Bass", 84);
    // The preset uses the empty subtype, yet the list equals the built-in one exactly. An entry ""
    // at the front would break the comparison.
    EXPECT_EQ(names, kInstrumentTypesSubtypes.at("Bass"));
}

TEST_F(ModelTest, BulkAddsSkipOnlyTheBadElement)
{
    // Empty lists are valid input and must add nothing.
    mModel->AddTypes({});
    mModel->AddPacks({});
    mModel->AddSoundDesigners({});
    mModel->AddSubtypes({});
    mModel->AddCharacteristics({});
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Packs"), 0);

    mModel->AddTypes({"Bass", "Lead"});
    mModel->AddSubtypes(
        {{"Sub Bass", "Bass"}, {"Orphan", "No Such Type"}, {"Solo Lead", "Lead"}, {std::string("N\0L", 3), "Lead"}});
    // Four pairs go in and two rows come out: "Orphan" has no type, and the last name holds a NUL
    // byte. "Solo Lead" stands after the orphan, so finding it shows that the loop goes on past a
    // bad element.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Subtypes_V2"), 2);
    EXPECT_FALSE(mModel->GetSubtypeKeyId("Solo Lead", "Lead").empty());

    // The explicit length 4 keeps the trailing NUL in the string; built from the plain literal it
    // would just be "Bad" and would be accepted.
    mModel->AddSoundDesigners({"Good", std::string("Bad\0", 4)});
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Sound_Designers"), 1);

    // "Dark" and "Warm" are stored and the value with the NUL is dropped, which gives 2. "Genres"
    // has no values, so this call does not create its type row either.
    mModel->AddCharacteristics({{"Styles", {"Dark", std::string("x\0y", 3), "Warm"}}, {"Genres", {}}});
    const auto characteristics = mModel->LoadCharacteristics();
    EXPECT_EQ(characteristics.size(), 2u);
    EXPECT_EQ(characteristics.count({"Dark", "Styles"}), 1u);
    EXPECT_TRUE(mModel->GetCharacteristicTypeKeyId("Genres").empty());

    // AddCharacteristicsOfPreset treats an empty list differently from AddCharacteristics:
    // "Characteristics" gets its type row although it has no values. The repeated "Techno" must
    // not disturb the insert.
    CharacteristicsMap ofPreset;
    ofPreset["Genres"] = {"Techno", "Techno"};
    ofPreset["Characteristics"] = {};
    mModel->AddCharacteristicsOfPreset(ofPreset);
    EXPECT_FALSE(mModel->GetCharacteristicTypeKeyId("Characteristics").empty());
    EXPECT_EQ(mModel->LoadCharacteristics().count({"Techno", "Genres"}), 1u);
}

// Loading from tables without rows gives empty containers. It also confirms the starting state
// that the absolute counts in the other tests depend on.
TEST_F(ModelTest, LookupTablesOfEmptyDatabase)
{
    const LookupTables tables = mModel->LoadLookupTables();
    EXPECT_TRUE(tables.mPacks.empty());
    EXPECT_TRUE(tables.mSoundDesigners.empty());
    EXPECT_TRUE(tables.mTypes.empty());
    EXPECT_TRUE(tables.mLegacyTypes.empty());
    EXPECT_TRUE(tables.mSubtypes.empty());
    EXPECT_TRUE(tables.mCharacteristics.empty());
}

TEST_F(ModelTest, SubtypeNamesUsedFirstThenBuiltIn)
{
    // With no preset using the type, the list is just the built-in one. A type that is not built
    // in gives an empty list.
    EXPECT_EQ(mModel->GetSubtypeNames("Bass", 84), kInstrumentTypesSubtypes.at("Bass"));
    EXPECT_TRUE(mModel->GetSubtypeNames("Nope", 84).empty());
    mModel->AddInstrumentSet({84});
    const std::int32_t type = mModel->GetOrAddType("Bass");
    PresetDataId id;
    id.mName = "A";
    int n = 0;
    // The counter gives each preset its own path; with one shared path the later calls would
    // update the first preset instead of adding four.
    for (const std::string subtype : {"zeta", "Sub Bass", "Alpha", "zeta"})
        mModel->AddPreset(id, type, mModel->GetOrAddSubtype(subtype, "Bass"), 84, 1, 1, 1, "/s/" + std::to_string(n++),
                          "", 1, "0", false, {}, false, 0, 0, 1, 1, 0);
    mModel->GetOrAddSubtype("Unused", "Bass");
    // The subtypes in use come first, sorted and without repeats: "zeta" is used twice but listed
    // once. The built-in names follow, leaving out "Sub Bass", which is already there. "Unused"
    // has a row but no preset, so it does not appear.
    const std::vector<std::string> expected = {"Alpha",     "Sub Bass",     "zeta",     "Bass Line",
                                               "Hard Bass", "Plucked Bass", "Soft Bass"};
    EXPECT_EQ(mModel->GetSubtypeNames("Bass", 84), expected);
}

TEST_F(ModelTest, DeleteUnreferenced)
{
    mModel->GetOrAddPack("Used", true);
    mModel->GetOrAddPack("Unused", true);
    AddSimplePreset("A", "/a", "Used");
    // Removes the packs whose key does not occur in the pack column of Preset_Id. "Used" is held
    // by preset A and stays; "Unused" goes.
    mModel->DeleteUnreferenced("Packs", "pack", "Preset_Id", "", "");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Packs"), 1);
    EXPECT_FALSE(mModel->GetPackKeyId("Used", true).empty());

    // A NULL among the references must not keep every unreferenced row.
    mModel->GetOrAddPack("Orphan", true);
    const std::string used = mModel->GetPackKeyId("Used", true);
    ASSERT_EQ(mModel->mDatabase.execute("CREATE TABLE PackRefs (pack INTEGER)", nullptr, nullptr), Sqlite::kOk);
    // In SQL, "x NOT IN (NULL, 1)" is never true: it is false for 1 and NULL for other values. A
    // deletion built on that test without dropping the NULLs would remove nothing, and "Orphan"
    // would survive.
    ASSERT_EQ(mModel->mDatabase.execute("INSERT INTO PackRefs (pack) VALUES (NULL), (" + used + ")", nullptr, nullptr),
              Sqlite::kOk);
    mModel->DeleteUnreferenced("Packs", "pack", "PackRefs", "", "");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Packs"), 1);
    EXPECT_TRUE(mModel->GetPackKeyId("Orphan", true).empty());
}

TEST_F(ModelTest, Instruments)
{
    // Key 0 is no instrument and gets no row.
    mModel->AddInstrument(0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Instruments WHERE key_id = 0"), 0);
    mModel->AddInstrument(95);
    // In SQLite, joining text with a NULL gives NULL, so getting "||0|0" also proves that both
    // names are empty strings and not NULL.
    EXPECT_EQ(Single("SELECT name || '|' || display_name || '|' || version || '|' || category_id FROM Instruments "
                     "WHERE key_id = 95"),
              "||0|0");
    mModel->AddInstrument(26);
    EXPECT_EQ(Single("SELECT display_name FROM Instruments WHERE key_id = 26"), "Orchestr.");

    mModel->AddInstrumentSet({84, 2});
    const int variations = Count("SELECT COUNT(*) FROM Variations");
    // The edited display name acts as a marker. Adding the same set again must neither rewrite
    // existing instruments nor add their variations a second time.
    mModel->mDatabase.execute("UPDATE Instruments SET display_name = 'Kept' WHERE key_id = 2", nullptr, nullptr);
    mModel->AddInstrumentSet({84, 2});
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Variations"), variations);
    EXPECT_EQ(Single("SELECT display_name FROM Instruments WHERE key_id = 2"), "Kept");
    // Variations of an instrument without a row go.
    mModel->mDatabase.execute("INSERT INTO Variations (name, variation_idx, instrument_id) VALUES ('x', 0, 77)",
                              nullptr, nullptr);
    mModel->AddInstrumentSet({84});
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Variations WHERE instrument_id = 77"), 0);
}

TEST_F(ModelTest, Variations)
{
    // An instrument with named variations (Stereo, Mono).
    const std::uint32_t named = 6;
    ASSERT_EQ(InstrumentVariations.at(6).names.size(), 2u);
    // The instrument has two names, so the valid indexes are 0 and 1. Both 2 and -1 lie outside
    // and are answered with 1, even though no variation of this instrument has been added yet.
    EXPECT_EQ(mModel->GetOrAddVariation(2, named, true), 1);
    EXPECT_EQ(mModel->GetOrAddVariation(-1, named, true), 1);
    // The last argument allows writing. With false a missing row gives 0 and stays missing; with
    // true it is added but still reported as 0, so a caller who needs the new key has to ask
    // again.
    EXPECT_EQ(mModel->GetOrAddVariation(1, named, false), 0);
    EXPECT_EQ(mModel->GetOrAddVariation(1, named, true), 0); // added, key not read back
    const int mono = mModel->GetOrAddVariation(1, named, false);
    EXPECT_NE(mono, 0);
    EXPECT_EQ(Single("SELECT name FROM Variations WHERE key_id = " + std::to_string(mono)), "Mono");
    // The names are spoiled by hand to show that a call with true also refreshes an existing row.
    // It restores "Mono" in both columns and, as the row was there, returns its key at once.
    mModel->mDatabase.execute("UPDATE Variations SET name = 'Old', display_name = 'Old' WHERE key_id = " +
                                  std::to_string(mono),
                              nullptr, nullptr);
    EXPECT_EQ(mModel->GetOrAddVariation(1, named, true), mono);
    EXPECT_EQ(Single("SELECT name || display_name FROM Variations WHERE key_id = " + std::to_string(mono)), "MonoMono");

    // Without names: index 0, named after the instrument.
    EXPECT_EQ(mModel->GetOrAddVariation(5, 84, true), 0);
    // Index 5 was requested above, but the row is found under index 0, and asking with 5 again
    // gives the same key. The index is not used to tell rows apart for an instrument without named
    // variations.
    const int own = mModel->GetOrAddVariation(0, 84, false);
    EXPECT_NE(own, 0);
    EXPECT_EQ(mModel->GetOrAddVariation(5, 84, false), own);
}

TEST_F(ModelTest, ReAddingAPresetKeepsItsKeyAndLinks)
{
    const std::string path = (mFolder / "Lead").string();
    // The file has to exist on disk, so that two spellings of its path can be recognised as one
    // file.
    std::ofstream(path) << "x";
    const std::uint32_t key = AddSimplePreset("Lead", path, "P", {{"ZFVersionLast", "1.0"}});
    ASSERT_NE(key, 0u);
    // A tag link and a featured entry are attached by preset key. If adding the preset again
    // replaced the row under a new key, both would be left pointing at nothing.
    mModel->mDatabase.execute("INSERT INTO Tags_V2 (name, display_name) VALUES ('Red', 'Red')", nullptr, nullptr);
    mModel->mDatabase.execute("INSERT INTO Preset_Tags_V2 (preset_key, tag_key, date_added) VALUES (" +
                                  std::to_string(key) + ", 1, '0')",
                              nullptr, nullptr);
    mModel->mDatabase.execute("INSERT INTO Featured (featured_idx, instrument_key, preset_key) VALUES (3, 84, " +
                                  std::to_string(key) + ")",
                              nullptr, nullptr);

    PresetDataId id;
    id.mName = "Lead Renamed";
    // The same file through another spelling of its path.
    const std::string other = (mFolder / "." / "Lead").string();
    const std::uint32_t again = mModel->AddPreset(id, 1, 1, 84, 1, 1, 1, other, "new comment", 1800000000, "1", true,
                                                  {{"A", "b"}}, false, 0, 0, 1, 1, 0);
    // The second spelling, with "." in the middle, leads to the same row: same key, one preset,
    // and the new name, comment, mode, favorite flag and save time written over the old ones.
    EXPECT_EQ(again, key);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Preset_Id"), 1);
    EXPECT_EQ(Single("SELECT name || '|' || comment || '|' || mode || '|' || favorite || '|' || time_last_save FROM "
                     "Preset_Id"),
              "Lead Renamed|new comment|1|1|1800000000");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Preset_Tags_V2 WHERE preset_key = " + std::to_string(key)), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Featured WHERE preset_key = " + std::to_string(key)), 1);
    // Metadata is replaced, not merged: the earlier "ZFVersionLast" entry is gone and only the
    // pair of the second call remains.
    EXPECT_EQ(Single("SELECT name || '=' || value FROM Preset_Metadata WHERE preset_key = " + std::to_string(key)),
              "A=b");
    EXPECT_EQ(mModel->GetPresetKeyId(path), std::to_string(key));

    // An empty metadata map still clears the rows.
    AddSimplePreset("Lead", path);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Preset_Metadata"), 0);
}

TEST_F(ModelTest, AddPresetDefaultsAndRefusals)
{
    const std::uint32_t key = AddSimplePreset("A", "/not/there/A");
    ASSERT_NE(key, 0u);
    // A path with no file behind it is accepted and stored as given.
    EXPECT_EQ(Single("SELECT file_path FROM Preset_Id"), "/not/there/A");
    EXPECT_EQ(Single("SELECT featured_idx || '|' || rating || '|' || time_last_open FROM Preset_Id"), "10000|0.0|0");

    PresetDataId id;
    id.mName = "B";
    // The mode is passed as text but has to be a number. Otherwise the whole preset is refused:
    // the result is 0 and no row is added.
    EXPECT_EQ(mModel->AddPreset(id, 1, 1, 84, 1, 1, 1, "/b", "", 1, "0); DROP TABLE Preset_Id; --", false, {}, false, 0,
                                0, 1, 1, 0),
              0u);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Preset_Id"), 1);
    // Backslashes become slashes; the backslash text then finds nothing.
    EXPECT_NE(mModel->AddPreset(id, 1, 1, 84, 1, 1, 1, "C:\\x\\B", "", 1, "0", false, {}, false, 0, 0, 1, 1, 0), 0u);
    // Only storing converts the separators; the lookup compares the text as it is. A caller has to
    // ask with the forward-slash form, "C:/x/B".
    EXPECT_EQ(mModel->GetPresetKeyId("C:\\x\\B"), "");
    EXPECT_NE(mModel->GetPresetKeyId("C:/x/B"), "");
}

TEST_F(ModelTest, HostilePresetNamesAndPaths)
{
    for (std::size_t i = 0; i < kHostileNames.size(); ++i)
    {
        // Each name is used as preset name, pack, metadata key and value, and part of the path, so
        // one round covers these columns together.
        const std::string& name = kHostileNames[i];
        // Stored paths use forward slashes only.
        const std::string path = PathToUtf8String("/p/" + name, true);
        const std::uint32_t key = AddSimplePreset(name, path, name, {{name, name}});
        ASSERT_NE(key, 0u) << name;
        EXPECT_EQ(mModel->GetPresetKeyId(path), std::to_string(key));
        PresetDataId id;
        id.mName = name;
        id.mPackName = name;
        id.mInstrumentIndex = 84;
        id.mFactory = true;
        EXPECT_EQ(mModel->FindPresetFilePath(id, true), path) << name;
        // The row moves from path to path + "2" and then to path + "3". The key stays the same, so
        // the metadata rows, which are tied to it, are still counted at the end.
        mModel->RenamePresetRow(path, name + "2", path + "2");
        mModel->UpdatePresetFilePath(path + "2", path + "3");
        EXPECT_EQ(mModel->GetPresetKeyId(path + "3"), std::to_string(key));
    }
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Preset_Id"), static_cast<int>(kHostileNames.size()));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Preset_Metadata"), static_cast<int>(kHostileNames.size()));
}

TEST_F(ModelTest, UpdatePreset)
{
    const std::uint32_t key = AddSimplePreset("A", "/a");
    const std::string keyText = std::to_string(key);
    const std::string before = Single("SELECT name || sound_designer || type_v2 || subtype_v2 || pack || comment || "
                                      "file_path || mode FROM Preset_Id");
    PresetDataId unnamed;
    // Empty texts and an unnamed id mean "leave this column alone". The comment "ignored" is not
    // written because the flag after the path is false; the second call below passes true and its
    // comment is stored.
    mModel->UpdatePreset(keyText, "", true, "ignored", 42, "", "", "", "", "", unnamed, "", false, true, 84, 2, 3, 4, 5,
                         {}, false);
    EXPECT_EQ(Single("SELECT name || sound_designer || type_v2 || subtype_v2 || pack || comment || file_path || mode "
                     "FROM Preset_Id"),
              before);
    // The save time, favorite flag, part keys and hidden flag are written even when the texts are
    // empty. The four part values 2, 3, 4 and 5 appear joined as "2345".
    EXPECT_EQ(Single("SELECT time_last_save || '|' || favorite || '|' || instrument_key_part1 || "
                     "instrument_key_part2 || instrument_variation_part1_key_id || instrument_variation_part2_key_id "
                     "|| '|' || hide_in_browser FROM Preset_Id"),
              "42|1|2345|1");

    PresetDataId named;
    named.mName = "B'c";
    mModel->UpdatePreset(keyText, "1", false, "it's", 43, "1", "1", "1", "1", "1", named, "/b'c", true, false, 84, 0, 0,
                         1, 1, {{"k", "v"}}, true);
    EXPECT_EQ(Single("SELECT name || '|' || comment || '|' || file_path || '|' || mode FROM Preset_Id"),
              "B'c|it's|/b'c|1");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Preset_Metadata"), 1);

    // Key texts that are no numbers change nothing.
    mModel->UpdatePreset("1 OR 1=1", "", true, "", 44, "", "", "", "", "", named, "", false, false, 84, 0, 0, 1, 1, {},
                         false);
    mModel->UpdatePreset(keyText, "1; DROP TABLE Packs", true, "", 45, "", "", "", "", "", named, "", false, false, 84,
                         0, 0, 1, 1, {}, false);
    EXPECT_EQ(Single("SELECT time_last_save FROM Preset_Id"), "43");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'"), 39);
}

TEST_F(ModelTest, FavoriteFlags)
{
    const std::uint32_t a = AddSimplePreset("A", "/a");
    const std::uint32_t b = AddSimplePreset("B", "/b");
    // An empty key and an empty list are accepted and change no row.
    mModel->SetFavoriteFlag("", true);
    mModel->SetFavoriteFlags({}, true);
    EXPECT_EQ(Count("SELECT SUM(favorite) FROM Preset_Id"), 0);
    mModel->SetFavoriteFlag(std::to_string(a), true);
    EXPECT_EQ(Count("SELECT favorite FROM Preset_Id WHERE key_id = " + std::to_string(a)), 1);
    // The unusable key in the middle is skipped without giving up the list: the key of A comes
    // after it and is still cleared.
    mModel->SetFavoriteFlags({std::to_string(b), "0) OR (1=1", std::to_string(a)}, false);
    EXPECT_EQ(Count("SELECT SUM(favorite) FROM Preset_Id"), 0);
    // With no usable key left, the call must do nothing rather than run without a restriction and
    // mark every preset.
    mModel->SetFavoriteFlags({"x"}, true);
    EXPECT_EQ(Count("SELECT SUM(favorite) FROM Preset_Id"), 0);
    mModel->SetFavoriteFlags({std::to_string(b)}, true);
    EXPECT_EQ(Count("SELECT SUM(favorite) FROM Preset_Id"), 1);
}

TEST_F(ModelTest, FindPresetFilePathLeavesHiddenPresetsOut)
{
    AddSimplePreset("A", "/a", "P");
    PresetDataId id;
    id.mName = "A";
    id.mPackName = "P";
    id.mInstrumentIndex = 84;
    id.mFactory = false;
    // The second argument decides whether the factory flag of the id takes part in the match. The
    // id says false while the pack is a factory pack, so the preset is found only when the flag is
    // left out.
    EXPECT_EQ(mModel->FindPresetFilePath(id, false), "/a");
    EXPECT_EQ(mModel->FindPresetFilePath(id, true), ""); // the pack is a factory pack
    EXPECT_EQ(mModel->FindPresetFilePath(id, false, true), "");
    mModel->mDatabase.execute("UPDATE Preset_Id SET hide_in_browser = 1", nullptr, nullptr);
    EXPECT_EQ(mModel->FindPresetFilePath(id, false), "");
}

TEST_F(ModelTest, MetadataIsNeverStoredUnderKeyZero)
{
    // Keys have to be positive numbers. Zero is also what AddPreset returns on refusal, so storing
    // under it would collect metadata that belongs to no preset.
    mModel->SetPresetMetadata("0", {{"a", "b"}});
    mModel->SetPresetMetadata("-3", {{"a", "b"}});
    mModel->SetPresetMetadata("x", {{"a", "b"}});
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Preset_Metadata"), 0);
    const std::uint32_t key = AddSimplePreset("A", "/a");
    // The third name ends in a NUL byte and is skipped alone; the other two pairs are stored.
    mModel->SetPresetMetadata(std::to_string(key), {{"b", "2"}, {"a", "1"}, {std::string("n\0", 2), "x"}});
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Preset_Metadata"), 2);
}

TEST_F(ModelTest, FilledFromTheDemoContent)
{
    // Every file of the demo instrument's preset folder becomes a row.
    const std::filesystem::path folder = std::filesystem::path(CONTENT_DIR) / "local_presets";
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    {
        if (!entry.is_regular_file())
            continue;
        ++files;
        const std::string name = entry.path().stem().string();
        ASSERT_NE(AddSimplePreset(name, entry.path().string(), entry.path().parent_path().filename().string()), 0u);
    }
    // Without this check an empty folder would let the test pass, as 0 rows would equal 0 files.
    ASSERT_GT(files, 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Preset_Id"), files);
    // The callback adds to mResults, so rows from earlier queries have to go before the count
    // below means anything.
    mModel->ClearResults();
    // Each INNER JOIN drops a preset whose type, instrument, pack, variation or designer row is
    // missing, so getting all files back shows that these links were filled in. The outer joins
    // keep presets that have no subtype, part variation or featured entry.
    std::string query = BuildSearchColumns("") +
                        "INNER JOIN Types_V2 t ON t.key_id = pi.type_v2 LEFT OUTER JOIN Subtypes_V2 st ON st.key_id = "
                        "pi.subtype_v2 INNER JOIN Instruments i ON i.key_id = pi.instrument_key INNER JOIN Packs p ON "
                        "p.key_id = pi.pack INNER JOIN Variations v ON v.key_id = pi.instrument_variation_key_id LEFT "
                        "OUTER JOIN Variations v1 ON v1.key_id = pi.instrument_variation_part1_key_id LEFT OUTER JOIN "
                        "Variations v2 ON v2.key_id = pi.instrument_variation_part2_key_id INNER JOIN Sound_Designers "
                        "sd ON sd.key_id = pi.sound_designer LEFT OUTER JOIN Featured f ON f.preset_key = pi.key_id "
                        "AND f.instrument_key = 84 ";
    std::ostringstream where;
    AppendWhereClause(where, BuildInstrumentFilter(mModel->mInstrumentKeys, true).condition);
    query += where.str() + BuildOrderByClause(false, false, 1, false, 3, false, false);
    ASSERT_EQ(mModel->mDatabase.execute(query, PresetResultRowCallback, mModel.get()), 0);
    EXPECT_EQ(static_cast<int>(mModel->mResults.size()), files);
}
} // namespace
} // namespace Veloran::JuceVeloranLib

namespace Veloran::JuceVeloranLib
{
namespace
{
// Two instances (two models, two connections on one file) race for the
// update flag: exactly one of them sees it clear.
TEST_F(ModelTest, UpdateFlagIsTakenByOneInstanceOnly)
{
    // The fixture's model has to work on this same file, since it resets the flag that the two new
    // models then compete for.
    const std::string path = (mFolder / "db.db3").string();
    for (int round = 0; round < 5; ++round)
    {
        std::string reset = "0";
        std::uint64_t ignored = 0;
        // Writing "0" at the start of each round clears the "1" left by the previous one. It also
        // makes sure the row exists, so that the winner reads "0" and not the "" of a missing row.
        ASSERT_EQ(mModel->ExchangeUpdateStatus(reset, ignored), 0);
        PresetBrowserModel first(path, {"Corvane DORER"});
        PresetBrowserModel second(path, {"Corvane DORER"});
        std::string firstOld = "1";
        std::string secondOld = "1";
        int firstResult = -1;
        int secondResult = -1;
        // Each thread has its own model, string, result and timestamp, so the database file is the
        // only thing they share.
        std::thread a([&] {
            std::uint64_t timestamp = 0;
            firstResult = first.ExchangeUpdateStatus(firstOld, timestamp);
        });
        std::thread b([&] {
            std::uint64_t timestamp = 0;
            secondResult = second.ExchangeUpdateStatus(secondOld, timestamp);
        });
        // Both joins come before the first ASSERT: a failing ASSERT leaves the function, and
        // destroying a thread that is still joinable ends the program. They also make it valid to
        // read the results here.
        a.join();
        b.join();
        ASSERT_EQ(firstResult, 0);
        ASSERT_EQ(secondResult, 0);
        // The first exchange gets "0" and the second gets the "1" just written, so the sum is 1.
        // If reading and writing were separate steps, both could read "0" and the sum would be 2.
        EXPECT_EQ((firstOld == "0") + (secondOld == "0"), 1) << firstOld << " " << secondOld;
    }
}
} // namespace
} // namespace Veloran::JuceVeloranLib
