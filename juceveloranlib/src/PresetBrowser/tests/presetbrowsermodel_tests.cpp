/*
 * Checks the preset browser's model and the free functions around it: name validation, type
 * labels, the subtype lookup and the SQLite row callbacks. Tests on the ModelTest fixture share
 * its mModel and often set its fields directly, so the rules for rows can be checked without
 * running a search. Result rows enter mResults, SelectRow marks one of them, and CommitSelection
 * turns the marked row into the current preset. The last test swaps the process-wide SQLite
 * library name, and has to put it back for whatever runs next.
 */
#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "juceveloranlib/src/Preset/PresetFiles.h"
#include "juceveloranlib/src/PresetBrowser/BundleImport.h"
#include "juceveloranlib/src/PresetBrowser/DatabaseSchema.h"
#include "juceveloranlib/src/PresetBrowser/testing/PresetDatabaseGenerator.h"
#include "juceveloranlib/src/PresetBrowser/tests/Inside.h"
#include "juceveloranlib/src/PresetBrowser/tests/ModelTestFixture.h"

#include <gtest/gtest.h>

#include <fstream>

namespace Veloran::JuceVeloranLib
{
namespace
{
using Testing::ModelTest;

// Fills the fields that decide whether the stepping tests can load a row. Passing instrument 0 or
// an empty path builds a row that cannot become current.
PresetResultRow MakeRow(const std::string& name, const std::string& pack, std::int32_t instrument,
                        const std::string& path)
{
    PresetResultRow row;
    row.mId.mName = name;
    row.mId.mPackName = pack;
    row.mId.mInstrumentIndex = instrument;
    row.filePath = path;
    return row;
}

// Looks the index up at run time, so the tests don't depend on where effects sit in the instrument
// table. The search starts at 1, which leaves 0 free to mean that none was found; callers assert
// on that before using the result.
std::uint32_t FirstEffectInstrument()
{
    for (std::uint32_t i = 1; i < kInstrumentCount; ++i)
        if (IsEffectInstrument(i))
            return i;
    return 0;
}

// The table count leaves out names that begin with Preset_Search. An underscore is a wildcard in
// LIKE, hence the ESCAPE clause, and the doubled backslashes in the C++ literal reach SQLite as
// single ones.
TEST_F(ModelTest, ConstructionCreatesSchemaAndRegistersInstruments)
{
    EXPECT_EQ(Count("PRAGMA user_version"), PresetDatabaseSchema::kSchemaVersion);
    // The schema's tables and the side index of the searched texts.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'Preset\\_Search%' "
                    "ESCAPE '\\'"),
              32);
    EXPECT_TRUE(PresetDatabaseSchema::HasSearchIndex(mModel->mDatabase));
    EXPECT_EQ(mModel->mInstrumentKeys, std::vector<std::string>{"84"});
    EXPECT_EQ(Single("SELECT name || '|' || display_name || '|' || version || '|' || category_id FROM Instruments "
                     "WHERE key_id = 84"),
              "Corvane DORER|Corv. DORER|1|1");
    EXPECT_EQ(mModel->mCurrentIndex, -1);
    EXPECT_EQ(mModel->mSelectedRow, -1);
    EXPECT_EQ(mModel->mSortColumn, 1);
    EXPECT_EQ(mModel->mSecondarySortColumn, 3);
    EXPECT_TRUE(mModel->mResults.empty());
}

// Each call replaces the key list instead of extending it: three names, one of them unknown, leave
// two keys, and an empty list leaves none. The duplicate stays in the key list, but the
// Instruments table still holds a single row for it.
TEST_F(ModelTest, AddInstrumentsSkipsUnknownNamesAndKeepsDuplicates)
{
    mModel->AddInstruments({"No Such Product", "Corvane DORER", "Corvane DORER"});
    EXPECT_EQ(mModel->mInstrumentKeys, (std::vector<std::string>{"84", "84"}));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Instruments"), 1);
    mModel->AddInstruments({});
    EXPECT_TRUE(mModel->mInstrumentKeys.empty());
}

TEST_F(ModelTest, ReopeningKeepsTheRows)
{
    AddSimplePreset("Kept", "/x/Kept");
    const std::string path = (mFolder / "db.db3").string();
    // Closes the first model before the second opens the same file. Assigning straight to mModel
    // would construct the new model while the old one still held the database.
    mModel.reset();
    mModel = std::make_unique<PresetBrowserModel>(path, std::vector<std::string>{"Corvane DORER"});
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Preset_Id"), 1);
}

TEST(NameValidationTest, Codes)
{
    // The order of the checks shows where two rules apply: " CON" reports the space (2) and ".CON"
    // the dot (3), not the reserved name (4). Reserved names match in any letter case but only as
    // a whole, so "Com1" gives 4 while "COM10" and "CON.txt" give 0.
    const std::vector<std::pair<std::string, std::int32_t>> cases = {
        {"", 1},     {" Lead", 2},   {"Lead ", 2}, {"Lead.", 3}, {".Lead", 3}, {"con", 4},     {"Com1", 4},
        {"LPT9", 4}, {"CON.txt", 0}, {" CON", 2},  {".CON", 3},  {"Lead", 0},  {"It's ok", 0}, {"COM10", 0},
    };
    for (const auto& [name, code] : cases)
        EXPECT_EQ(ValidateName(name), code) << name;
}

// The second argument is the noun put into the sentence. Code 5 speaks of the item itself and not
// of its name, and a code without a text of its own, such as -1, gets the same general refusal as
// 6.
TEST(NameValidationTest, Messages)
{
    EXPECT_EQ(GetNameValidationMessage(0, "preset"), "");
    EXPECT_EQ(GetNameValidationMessage(1, "preset"), "This preset name cannot be empty.");
    EXPECT_EQ(GetNameValidationMessage(2, "preset"), "This preset name cannot start or end with a space.");
    EXPECT_EQ(GetNameValidationMessage(3, "bank"), "This bank name cannot start or end with a dot.");
    EXPECT_EQ(GetNameValidationMessage(4, "preset"),
              "This preset name cannot be used because it's reserved by the system.");
    EXPECT_EQ(GetNameValidationMessage(5, "preset"), "This preset already exists.");
    EXPECT_EQ(GetNameValidationMessage(6, "preset"), "This preset name is not allowed.");
    EXPECT_EQ(GetNameValidationMessage(-1, "preset"), "This preset name is not allowed.");
}

TEST(NameValidationTest, SafeFileNameComponent)
{
    // The entry with an embedded zero byte passes its length of 3 explicitly. Built from the bare
    // literal, the string would end at the zero and become plain "a", which is an acceptable name.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"Lead 1", true},
        {"It's; 100%", true},
        {"", false},
        {".", false},
        {"..", false},
        {"a/b", false},
        {"a\\b", false},
        {"../x", false},
        {"con", false},
        {std::string("a\0b", 3), false},
        {"tab\there", false},
        {"a:b", false},
        {"a*", false},
        {"a?", false},
        {"a|b", false},
        {" x", false},
        {"x.", false},
        // A save adds a free name's suffix and writes a temporary file
        // beside it, within 255 bytes.
        {std::string(kMaxSavedNameBytes, 'a'), true},
        {std::string(kMaxSavedNameBytes + 1, 'a'), false},
        {std::string(255, 'a'), false},
        {std::string(256, 'a'), false},
    };
    for (const auto& [name, safe] : cases)
        EXPECT_EQ(IsSafeFileNameComponent(name), safe) << name;
}

// An import checks a bundle's names before it writes the samples: what it
// lets through is what the save then writes.
TEST(NameValidationTest, ImportableNamesAreTheOnesASaveWrites)
{
    // One byte apart, so the pair pins the limit exactly: a name of kMaxSavedNameBytes passes and
    // the next longer one fails. The cases below try the longer one as pack and as preset name,
    // since either alone must block the import.
    const std::string longest(kMaxSavedNameBytes, 'a');
    const std::string longer(kMaxSavedNameBytes + 1, 'a');
    const struct
    {
        std::string pack;
        std::string name;
        bool importable;
    } cases[] = {
        {"Pack", "Lead", true},
        {longest, longest, true},
        {longer, "Lead", false},
        {"Pack", longer, false},
        {"Pack", std::string(255, 'a'), false},
        {"Pack", "../Lead", false},
    };
    for (const auto& c : cases)
    {
        PresetData preset;
        preset.mId.mPackName = c.pack;
        preset.mId.mName = c.name;
        EXPECT_EQ(HasImportableNames(preset), c.importable) << c.pack.size() << "/" << c.name;
    }
}

// The label depends on the sort column. Sorting by column 2 gives "Type > Subtype", even with an
// empty subtype. Otherwise the subtype stands alone, except that "Other" is joined with its type
// to "Other Bass" and an empty subtype falls back to the type.
TEST_F(ModelTest, TypeLabels)
{
    PresetResultRow row;
    row.mId.mType = "Bass";
    row.mId.mSubtype = "Other";
    EXPECT_EQ(GetTypeLabel(*mModel, row), "Other Bass");
    mModel->mSortColumn = 2;
    EXPECT_EQ(GetTypeLabel(*mModel, row), "Bass > Other");
    row.mId.mSubtype.clear();
    EXPECT_EQ(GetTypeLabel(*mModel, row), "Bass > ");
    mModel->mSortColumn = 1;
    EXPECT_EQ(GetTypeLabel(*mModel, row), "Bass");
    row.mId.mSubtype = "Sub Bass";
    EXPECT_EQ(GetTypeLabel(*mModel, row), "Sub Bass");

    // For an effect instrument the sort by column 2 adds no type prefix: the same row that read
    // "Bass > Other" above now reads just "Other".
    const std::uint32_t effect = FirstEffectInstrument();
    ASSERT_NE(effect, 0u);
    row.mId.mSubtype = "Other";
    mModel->mSortColumn = 2;
    EXPECT_EQ(GetTypeLabel(*mModel, row, effect), "Other");
}

// The lookup is case-sensitive and depends on the instrument: "Doubler" has no type for 84 but
// belongs to "Delay" for an effect. Index 500 gets the same answer for "Sub Bass" as 84 does.
TEST(TypeTaxonomyTest, TypeOfSubtype)
{
    EXPECT_EQ(FindTypeOfSubtype(84, "Sub Bass"), std::optional<std::string>("Bass"));
    EXPECT_EQ(FindTypeOfSubtype(84, "sub bass"), std::nullopt);
    EXPECT_EQ(FindTypeOfSubtype(84, "Doubler"), std::nullopt);
    EXPECT_EQ(FindTypeOfSubtype(500, "Sub Bass"), std::optional<std::string>("Bass"));
    const std::uint32_t effect = FirstEffectInstrument();
    ASSERT_NE(effect, 0u);
    EXPECT_EQ(FindTypeOfSubtype(effect, "Doubler"), std::optional<std::string>("Delay"));
    EXPECT_EQ(FindTypeOfSubtype(effect, "Template"), std::optional<std::string>("Other"));
}

TEST_F(ModelTest, SelectAndCommitRows)
{
    mModel->mResults.push_back(MakeRow("A", "P", 84, "/a"));
    mModel->mResults.push_back(MakeRow("B", "P", 84, "/b"));
    mModel->mResults[1].mId.mSubtype = "Sub Bass";
    mModel->mResults[1].mId.mFavorite = true;

    EXPECT_EQ(mModel->CommitSelection(), -1); // nothing selected: the current index
    const SBrowserRow none = mModel->SelectRow(-1);
    EXPECT_TRUE(none.mPresetName.empty());
    EXPECT_EQ(mModel->mSelectedRow, -1);
    // With two rows, index 5 is past the end. It is refused like -1 and leaves nothing selected.
    mModel->SelectRow(5);
    EXPECT_EQ(mModel->mSelectedRow, -1);

    const SBrowserRow shown = mModel->SelectRow(1);
    EXPECT_EQ(shown.mInstrumentName, "Corvane DORER");
    EXPECT_EQ(shown.mPresetName, "B");
    EXPECT_EQ(shown.mTypeLabel, "Sub Bass");
    EXPECT_TRUE(shown.mFavorite);
    EXPECT_EQ(mModel->mSelectedRow, 1);
    // Committing moves the selection into the current preset and resets mSelectedRow to -1. A
    // second commit therefore finds nothing selected and returns the current index, again 1.
    EXPECT_EQ(mModel->CommitSelection(), 1);
    EXPECT_EQ(mModel->mSelectedRow, -1);
    EXPECT_EQ(mModel->mCurrentPresetPath, "/b");
    EXPECT_EQ(mModel->mCurrentPresetId.mName, "B");
    EXPECT_EQ(mModel->CommitSelection(), 1);

    // Sets the field directly, because SelectRow would refuse such values. A commit with a bad
    // selection returns -1 and clears the selection, yet the current index stays at 1, as the
    // check after ClearResults shows.
    mModel->mSelectedRow = 7;
    EXPECT_EQ(mModel->CommitSelection(), -1);
    mModel->mSelectedRow = -3;
    EXPECT_EQ(mModel->CommitSelection(), -1);
    EXPECT_EQ(mModel->mSelectedRow, -1);

    // Clearing the results keeps the current preset, so mCurrentIndex can be 1 while mResults is
    // empty. Code that indexes mResults with it must check the size first.
    mModel->ClearResults();
    EXPECT_TRUE(mModel->mResults.empty());
    EXPECT_EQ(mModel->mCurrentIndex, 1);
    mModel->ClearCurrentPreset();
    EXPECT_EQ(mModel->mCurrentIndex, -1);
    EXPECT_TRUE(mModel->mCurrentPresetPath.empty());
}

// The path argument decides, not the row's own filePath: the last call passes a row with "/a" but
// an empty path, and the current preset is cleared. Instrument 0, by contrast, leaves the current
// preset as it was.
TEST_F(ModelTest, SetCurrentPresetRules)
{
    mModel->SetCurrentPreset(MakeRow("A", "P", 84, "/a"), "/a", 0);
    EXPECT_EQ(mModel->mCurrentIndex, 0);
    mModel->SetCurrentPreset(MakeRow("Z", "P", 0, "/z"), "/z", 3); // no instrument: unchanged
    EXPECT_EQ(mModel->mCurrentIndex, 0);
    EXPECT_EQ(mModel->mCurrentPresetPath, "/a");
    mModel->SetCurrentPreset(MakeRow("A", "P", 84, "/a"), "", 0); // no path: cleared
    EXPECT_EQ(mModel->mCurrentIndex, -1);
}

TEST_F(ModelTest, ResultRowCallback)
{
    std::vector<std::string> texts(23, "");
    texts = {"7", "Name", "Bass", "Pack", "7", "/p", "Des", "Pack", "Sub", "Inst", "7", "84",
             "1", "1",    "1",    "3",    "2", "84", "2",   "1",    "0",   "1",    "1"};
    // These pointers refer to the buffers inside texts, so texts must not grow or be reassigned
    // while they are in use. The additional column further down is therefore a separate string.
    std::vector<char*> values;
    for (auto& text : texts)
        values.push_back(text.data());
    values[16] = nullptr; // NULL variation index counts as 0
    EXPECT_EQ(PresetResultRowCallback(mModel.get(), 23, values.data(), nullptr), 0);
    // Only the result query's two shapes are rows.
    std::string extra = "extra";
    values.push_back(extra.data());
    // A wrong column count adds no row but still returns 0, because a nonzero result from a
    // callback makes sqlite3_exec abort the whole query.
    for (const int wrongShape : {21, 24})
        EXPECT_EQ(PresetResultRowCallback(mModel.get(), wrongShape, values.data(), nullptr), 0);
    EXPECT_EQ(PresetResultRowCallback(nullptr, 22, values.data(), nullptr), 0);
    // The second row uses the shape with 22 columns, which lacks the last one, so hasSubtype stays
    // false. The null at 15 reads as not featured, where "3" had counted as featured, and the null
    // at 8 gives an empty subtype.
    values[15] = nullptr;
    values[8] = nullptr;
    EXPECT_EQ(PresetResultRowCallback(mModel.get(), 22, values.data(), nullptr), 0);
    // Six calls leave two rows: the two wrong shapes and the null model added none.
    ASSERT_EQ(mModel->mResults.size(), 2u);
    const PresetResultRow& row = mModel->mResults[0];
    EXPECT_EQ(row.mId.mName, "Name");
    EXPECT_EQ(row.mId.mType, "Bass");
    EXPECT_EQ(row.mId.mPackName, "Pack");
    EXPECT_EQ(row.presetKey, 7);
    EXPECT_EQ(row.filePath, "/p");
    EXPECT_EQ(row.mId.mSoundDesigner, "Des");
    EXPECT_EQ(row.mId.mSubtype, "Sub");
    EXPECT_EQ(row.mId.mInstrumentIndex, 84);
    EXPECT_TRUE(row.mId.mFavorite);
    EXPECT_TRUE(row.mId.mFactory);
    EXPECT_EQ(row.mId.mMode, 1);
    EXPECT_TRUE(row.isFeatured);
    EXPECT_EQ(row.mId.mVariationIndex, 0);
    EXPECT_EQ(row.mId.mInstrumentPart1, 84u);
    EXPECT_EQ(row.mId.mInstrumentPart2, 2u);
    EXPECT_EQ(row.mId.mInstrumentPart1VariationIdx, 1);
    EXPECT_EQ(row.mId.mInstrumentPart2VariationIdx, 0);
    EXPECT_TRUE(row.isOndineFactory);
    EXPECT_TRUE(row.hasSubtype);
    EXPECT_FALSE(mModel->mResults[1].isFeatured);
    EXPECT_TRUE(mModel->mResults[1].mId.mSubtype.empty());
    EXPECT_FALSE(mModel->mResults[1].hasSubtype);
}

TEST_F(ModelTest, FindResultIndexAndStepping)
{
    mModel->mResults.push_back(MakeRow("A", "P", 84, "/a"));
    mModel->mResults.push_back(MakeRow("B", "P", 84, ""));
    mModel->mResults.push_back(MakeRow("A", "P", 84, "/a2"));
    mModel->mResults.push_back(MakeRow("C", "Q", 0, "/c"));
    mModel->mResults.push_back(MakeRow("D", "Q", 84, "/d"));

    PresetDataId wanted;
    wanted.mName = "A";
    wanted.mPackName = "P";
    // The second argument is a hint that is tried first. "A" exists at 0 and 2, so hint 2 returns
    // 2, while hint 1 (row "B") and the out-of-range 99 fall back to the first match, 0. Names
    // compare case-sensitively, so pack "p" finds nothing.
    EXPECT_EQ(mModel->FindResultIndex(wanted, 2), 2);
    EXPECT_EQ(mModel->FindResultIndex(wanted, 1), 0);
    EXPECT_EQ(mModel->FindResultIndex(wanted, 99), 0);
    wanted.mPackName = "p";
    EXPECT_EQ(mModel->FindResultIndex(wanted, -1), -1);

    // Stepping skips rows without a path, but stops at the first row that has one. From row 3 it
    // meets "/c" with instrument 0 and gives up, although row 4 could be loaded. Starts outside
    // the list, 5 and -1, change nothing.
    mModel->SelectFirstLoadableFrom(1); // row 1 has no path: row 2
    EXPECT_EQ(mModel->mCurrentIndex, 2);
    EXPECT_EQ(mModel->mCurrentPresetPath, "/a2");
    mModel->SelectFirstLoadableFrom(3); // row 3 has no instrument: nothing, no further search
    EXPECT_EQ(mModel->mCurrentIndex, 2);
    mModel->SelectLastLoadableUpTo(1); // backwards: row 0
    EXPECT_EQ(mModel->mCurrentIndex, 0);
    mModel->SelectFirstLoadableFrom(5);
    mModel->SelectLastLoadableUpTo(-1);
    EXPECT_EQ(mModel->mCurrentIndex, 0);
    mModel->SelectLastLoadableUpTo(4);
    EXPECT_EQ(mModel->mCurrentIndex, 4);
}

// Column 0 is not checked here; the fields are read from column 1 on, with the name at 1, the
// hidden flag at 13 and the subtype at 14. A null target vector is accepted and returns 0.
TEST_F(ModelTest, PresetIdRowCallback)
{
    std::vector<std::string> texts = {"1", "N",   "84", "1.2",        "Des", "Lead", "Pk",       "1",
                                      "0", "Com", "1",  "1700000000", "3",   "0",    "Solo Lead"};
    std::vector<char*> values;
    for (auto& text : texts)
        values.push_back(text.data());
    std::vector<PresetDataId> ids;
    EXPECT_EQ(PresetIdRowCallback(&ids, 15, values.data(), nullptr), 0);
    EXPECT_EQ(PresetIdRowCallback(nullptr, 15, values.data(), nullptr), 0);
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(ids[0].mName, "N");
    EXPECT_EQ(ids[0].mInstrumentIndex, 84);
    EXPECT_EQ(ids[0].mVersion, "1.2");
    EXPECT_EQ(ids[0].mSoundDesigner, "Des");
    EXPECT_EQ(ids[0].mType, "Lead");
    EXPECT_EQ(ids[0].mPackName, "Pk");
    EXPECT_TRUE(ids[0].mFavorite);
    EXPECT_FALSE(ids[0].mFactory);
    EXPECT_EQ(ids[0].mComment, "Com");
    EXPECT_EQ(ids[0].mMode, 1);
    EXPECT_EQ(ids[0].mTimeLastSave, 1700000000u);
    EXPECT_EQ(ids[0].mVariationIndex, 3);
    EXPECT_EQ(ids[0].mPlaylistPreset, 0);
    EXPECT_EQ(ids[0].mSubtype, "Solo Lead");

    // A row hidden from the browser is a playlist's copy.
    texts[13] = "1";
    // Fetches the pointer again, since assigning to a string may move its buffer.
    values[13] = texts[13].data();
    EXPECT_EQ(PresetIdRowCallback(&ids, 15, values.data(), nullptr), 0);
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids[1].mPlaylistPreset, 1);
}

TEST(ModelNoLibraryTest, MissingLibraryGivesEmptyAnswers)
{
    // The name is shared by the whole process. If it were not restored at the end, models opened
    // by later tests would find no SQLite either. The checks in between use EXPECT, which does not
    // leave the test on failure, so the restore is still reached.
    const std::string previous = Database::GetDefaultLibraryName();
    Veloran::TestAccess<Database>::SetDefaultLibraryName("libno-such-sqlite.so.0");
    const auto folder = std::filesystem::temp_directory_path() / "presetmodel_nolib";
    {
        PresetBrowserModel model((folder / "db.db3").string(), {"Corvane DORER"});
        EXPECT_FALSE(model.mDatabase.IsLoaded());
        // The instrument key is found even without a database, so the name lookup does not depend
        // on the Instruments table.
        EXPECT_EQ(model.mInstrumentKeys, std::vector<std::string>{"84"});
        EXPECT_EQ(model.GetOrAddPack("P", true), 0);
        EXPECT_EQ(model.GetPackKeyId("P", true), "");
        std::string value = "x";
        std::uint64_t timestamp = 5;
        EXPECT_EQ(model.GetStatus("DBUpdate", value, timestamp), Sqlite::kNotLoaded);
        EXPECT_TRUE(model.LoadLookupTables().mPacks.empty());
    }
    Veloran::TestAccess<Database>::SetDefaultLibraryName(previous);
}
} // namespace
} // namespace Veloran::JuceVeloranLib
