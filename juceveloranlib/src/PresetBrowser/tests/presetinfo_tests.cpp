/*
 * Tests how preset rows from the database are merged into one info record, how a described preset
 * is matched to its stored key, and how characteristics of a selection are listed and rewritten.
 * The plain cases feed the record and the row callbacks with hand-built values. The fixture cases
 * store presets through Add, tie names to them through Link, then load a record or set its key ids
 * before calling the selection. Writes go through a linker that records its arguments and touches
 * the same database, so results can be read back with CharacteristicsOf.
 */
#include "juceveloranlib/src/PresetBrowser/PresetInfoSelection.h"
#include "juceveloranlib/src/PresetBrowser/testing/PresetDatabaseGenerator.h"
#include "juceveloranlib/src/PresetBrowser/tests/ModelTestFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace Veloran::JuceVeloranLib;
using Veloran::JuceVeloranLib::Testing::ModelTest;

namespace
{
// Writes the links as the controller does, on bound statements, and keeps
// what it was asked.
class RecordingLinker : public IPresetCharacteristicsLinker
{
public:
    explicit RecordingLinker(Database& database) : mDatabase(database) {}

    // Replaces the preset's links: the old rows go first, then one row per name is inserted. A
    // name without a key ends the call with false, after the delete and any earlier inserts have
    // run. No transaction is opened here; useTransaction is just recorded.
    bool LinkPresetToCharacteristics(const CharacteristicsMap& characteristics, const std::string& keyId,
                                     CharacteristicKeyMap& keys, bool useTransaction) override
    {
        // Recorded before any statement runs, so a call that later returns false is kept as well.
        mCalls.push_back({characteristics, keyId, useTransaction});
        mDatabase.execute("DELETE FROM Preset_Characteristics WHERE preset_key = ?", {keyId}, nullptr, nullptr);
        for (const auto& [type, names] : characteristics)
            for (const std::string& name : names)
            {
                // The two maps are turned round: characteristics go from type to names, while the
                // key map is looked up by the pair of name and type. The same name under two types
                // therefore has two keys.
                const auto key = keys.find({name, type});
                if (key == keys.end())
                    return false;
                mDatabase.execute("INSERT OR IGNORE INTO Preset_Characteristics (preset_key, characteristic_key) "
                                  "VALUES (?, ?)",
                                  {keyId, key->second}, nullptr, nullptr);
            }
        return true;
    }

    struct Call
    {
        CharacteristicsMap characteristics;
        std::string keyId;
        bool useTransaction = false;
    };
    std::vector<Call> mCalls;

private:
    // Held by reference, so the database must outlive the linker.
    Database& mDatabase;
};

// Defaults let a test state just the fields it cares about. The calls use designated initializers,
// which C++ requires in declaration order, so moving a field here can stop them from compiling.
struct NewPreset
{
    std::string name{};
    std::string comment{};
    std::string pack = "User Pack";
    bool factoryPack = false;
    std::string designer = "Designer";
    std::string type = "Bass";
    std::string subtype = "Sub Bass";
    // Left empty, Add makes up a path of its own.
    std::string path{};
    bool liked = false;
    bool hidden = false;
};

class PresetInfoTest : public ModelTest
{
protected:
    // Stores the lookup rows first, because AddPreset takes their keys, and returns the key of the
    // new preset. Presets added one after another are expected to get rising keys.
    std::int32_t Add(NewPreset preset)
    {
        PresetDataId id;
        id.mName = preset.name;
        // The counter keeps generated paths apart even for equal names and packs: a first preset
        // "Alpha" in "User Pack" gets "/presets/User Pack/Alpha0", and a second one would end in
        // 1.
        if (preset.path.empty())
            preset.path = "/presets/" + preset.pack + "/" + preset.name + std::to_string(mNext++);
        // The number 84 is repeated for the instrument set, the variation and the preset, and
        // tests compare it as the text "84"; change them together.
        mModel->AddInstrumentSet({84});
        const std::int32_t type = mModel->GetOrAddType(preset.type);
        const std::int32_t subtype = mModel->GetOrAddSubtype(preset.subtype, preset.type);
        const std::int32_t designer = mModel->GetOrAddSoundDesigner(preset.designer);
        const std::int32_t pack = mModel->GetOrAddPack(preset.pack, preset.factoryPack);
        const int variation = mModel->GetOrAddVariation(0, 84, false);
        return static_cast<std::int32_t>(mModel->AddPreset(id, type, subtype, 84, designer, pack, variation,
                                                           preset.path, preset.comment, 1700000000, "0", preset.liked,
                                                           {}, preset.hidden, 0, 0, 1, 1, 0));
    }

    // Stores the names, then links them to the preset. It replaces earlier links of that preset,
    // since the linker deletes before it inserts.
    void Link(std::int32_t presetKey, const CharacteristicsMap& characteristics)
    {
        std::map<std::string, std::set<std::string>> toAdd;
        for (const auto& [type, names] : characteristics)
            toAdd[type].insert(names.begin(), names.end());
        mModel->AddCharacteristics(toAdd);
        // The keys must be loaded after AddCharacteristics, or the linker would not find the new
        // names and would return false.
        CharacteristicKeyMap keys = mModel->LoadCharacteristics();
        RecordingLinker linker(mModel->mDatabase);
        // ASSERT_TRUE returns from Link alone; the calling test goes on after a failure.
        ASSERT_TRUE(linker.LinkPresetToCharacteristics(characteristics, std::to_string(presetKey), keys, false));
    }

    // Reads one preset's links back through a selection of its own. Reading needs no linker, hence
    // the null pointer, and the key id is set directly instead of loading a record.
    CharacteristicsMap CharacteristicsOf(std::int32_t key)
    {
        PresetInfoSelection selection(*mModel, nullptr);
        selection.mRecord.mKeyIds = {std::to_string(key)};
        CharacteristicsMap out;
        selection.GetCharacteristics(out, -1);
        return out;
    }

    int mNext = 0;
};
} // namespace

// Merging is checked without a database, one value after another as rows would deliver them.
TEST(PresetInfoRecord, MergeField)
{
    struct Case
    {
        std::vector<std::string> values;
        std::string text;
        bool differs;
    };
    // An empty text takes over a later value without counting as a difference, so "", "a", "a"
    // gives "a". Once a text is held, another value or an empty one blanks the field and marks it,
    // and the mark stays: "a", "b", "a" ends blank.
    const Case cases[] = {
        {{"a", "a", "b"}, "", true}, {{"", "a", "a"}, "a", false}, {{"a", "", "a"}, "", true},
        {{"a", "b", "a"}, "", true}, {{"", "", ""}, "", false},    {{"x"}, "x", false},
    };
    for (const Case& c : cases)
    {
        // A new record per case, because the difference marks outlast a merge.
        PresetInfoRecord record;
        for (const std::string& value : c.values)
            record.MergeField(PresetInfoRecord::kComment, value);
        EXPECT_EQ(record.mComment, c.text);
        EXPECT_EQ(record.IsDiffering(PresetInfoRecord::kComment), c.differs);
        // Comparing the whole mask, here 2048 for the comment's bit 11, also shows that no other
        // field was marked.
        EXPECT_EQ(record.mDifferingFields, c.differs ? 1u << 11 : 0u);
    }
    PresetInfoRecord record;
    // Indexes outside the fields must be turned away before a bit is formed, as shifting by a
    // negative count or by the mask's width or more is undefined in C++.
    record.MergeField(-1, "x");
    record.MergeField(12, "x");
    record.MergeField(1000, "x");
    EXPECT_EQ(record.mDifferingFields, 0u);
    record.MergeField(PresetInfoRecord::kPresetName, "Name");
    EXPECT_EQ(record.mPresetName, "Name");
}

TEST(PresetInfoRecord, ClearAndCopy)
{
    PresetInfoRecord record;
    record.mPresetName = "n";
    record.mKeyIds = {"1"};
    record.mCharacteristics["Styles"] = {"Dark"};
    record.mIsFactory = true;
    record.mHideInBrowser = true;
    record.mDifferingFields = 5;
    record.mFilePath = "/p";
    PresetInfoRecord copy;
    copy = record;
    EXPECT_EQ(copy.mCharacteristics, record.mCharacteristics);
    EXPECT_TRUE(copy.mHideInBrowser);
    // Assigning through the alias is a self-assignment. The path must survive it, which a copy
    // that cleared its target first would break.
    auto& self = copy;
    copy = self;
    EXPECT_EQ(copy.mFilePath, "/p");
    copy.Clear();
    // This loop reaches the text fields alone; the key ids, the characteristics, the two flags and
    // the mask need checks of their own below.
    for (std::int32_t i = 0; i < PresetInfoRecord::kFieldCount; ++i)
        EXPECT_TRUE(copy.GetField(i)->empty());
    EXPECT_TRUE(copy.mKeyIds.empty());
    EXPECT_TRUE(copy.mCharacteristics.empty());
    EXPECT_FALSE(copy.mIsFactory);
    EXPECT_FALSE(copy.mHideInBrowser);
    EXPECT_EQ(copy.mDifferingFields, 0u);
    // An index past the last field gives a null pointer, so a caller must keep to the range before
    // it dereferences the result.
    EXPECT_EQ(copy.GetField(12), nullptr);
}

// Columns are taken by position, and the column names may be null. A change in the query's column
// order must be matched in the reader and in this row.
TEST(PresetInfoRecord, RowReaderMapsColumnsAndNull)
{
    char c0[] = "7", c1[] = "comment", c2[] = "name", c3[] = "3", c4[] = "84", c5[] = "sd", c6[] = "1", c7[] = "Bass",
         c8[] = "pack", c9[] = "1", c10[] = "/p", c11[] = "2", c12[] = "Sub Bass";
    char* row[] = {c0, c1, c2, c3, c4, c5, c6, c7, c8, c9, c10, c11, c12};
    PresetInfoRecord record;
    ReadPresetInfoRow(&record, 13, row, nullptr);
    EXPECT_EQ(record.mKeyIds, (std::vector<std::string>{"7"}));
    EXPECT_EQ(record.mComment, "comment");
    EXPECT_EQ(record.mPresetName, "name");
    EXPECT_EQ(record.mPackId, "3");
    EXPECT_EQ(record.mInstrumentKey, "84");
    EXPECT_EQ(record.mSoundDesigner, "sd");
    EXPECT_EQ(record.mTypeId, "1");
    EXPECT_EQ(record.mTypeName, "Bass");
    EXPECT_EQ(record.mPackName, "pack");
    EXPECT_EQ(record.mFavorite, "1");
    EXPECT_EQ(record.mFilePath, "/p");
    EXPECT_EQ(record.mSubtypeId, "2");
    EXPECT_EQ(record.mSubtypeName, "Sub Bass");

    // A NULL comment merges like an empty one.
    char* nullComment[] = {c0, nullptr, c2, c3, c4, c5, c6, c7, c8, c9, c10, c11, c12};
    // A second row into the same record appends its key without looking for duplicates, so "7" is
    // now held twice. The held "comment" meets an empty value and is blanked and marked, while the
    // equal name stays.
    ReadPresetInfoRow(&record, 13, nullComment, nullptr);
    EXPECT_EQ(record.mComment, "");
    EXPECT_TRUE(record.IsDiffering(PresetInfoRecord::kComment));
    EXPECT_EQ(record.mPresetName, "name");
    EXPECT_EQ(record.mKeyIds.size(), 2u);

    // A short row reads what it has.
    PresetInfoRecord shortRecord;
    // The count limits the reading, not the array, which still has 13 entries: key, comment and
    // name are filled, and the pack id at index 3 stays empty.
    ReadPresetInfoRow(&shortRecord, 3, row, nullptr);
    EXPECT_EQ(shortRecord.mPresetName, "name");
    EXPECT_EQ(shortRecord.mPackId, "");
}

// This reader finds its columns by their names, unlike the preset row reader, and fills a map from
// characteristic name to key.
TEST(PresetInfoRecord, CharacteristicKeyRowReader)
{
    std::map<std::string, std::string> keys;
    char k[] = "5", n[] = "Dark", keyName[] = "key_id", nameName[] = "name", other[] = "x";
    char* values[] = {k, n};
    char* names[] = {keyName, nameName};
    ReadCharacteristicKeyRow(&keys, 2, values, names);
    EXPECT_EQ(keys, (std::map<std::string, std::string>{{"Dark", "5"}}));
    char k2[] = "9";
    char* replaced[] = {k2, n};
    // A name seen again takes the later key, so "Dark" moves from "5" to "9" and the map does not
    // grow.
    ReadCharacteristicKeyRow(&keys, 2, replaced, names);
    EXPECT_EQ(keys.at("Dark"), "9");
    // Three rows follow that add no entry: one without a column called "name", one with the key
    // column alone, and one whose key is null.
    char* unnamed[] = {keyName, other};
    ReadCharacteristicKeyRow(&keys, 2, values, unnamed);
    ReadCharacteristicKeyRow(&keys, 1, values, names);
    char* nulls[] = {nullptr, n};
    ReadCharacteristicKeyRow(&keys, 2, nulls, names);
    EXPECT_EQ(keys.size(), 1u);
}

TEST_F(PresetInfoTest, EmptySelectionRunsNothing)
{
    PresetInfoRecord record;
    record.mPresetName = "old";
    record.mDifferingFields = 3;
    // An empty list still has to clear the record, or the old name and marks would be shown for a
    // selection of nothing.
    record.LoadFromKeyIds({}, *mModel);
    EXPECT_TRUE(record.mPresetName.empty());
    EXPECT_EQ(record.mDifferingFields, 0u);
    EXPECT_TRUE(record.mKeyIds.empty());
}

// Three presets agree in designer, pack and instrument and differ elsewhere. The type and subtype
// differ through the second, the favorite through the third, and the paths through Add's counter.
TEST_F(PresetInfoTest, MultiSelectionMergesAndBlanksDifferingFields)
{
    const std::int32_t a = Add({.name = "Alpha", .comment = "a", .designer = "Same"});
    const std::int32_t b =
        Add({.name = "Beta", .comment = "a", .designer = "Same", .type = "Lead", .subtype = "Solo Lead"});
    const std::int32_t c = Add({.name = "Gamma", .comment = "b", .designer = "Same", .liked = true});
    PresetInfoRecord record;
    record.LoadFromKeyIds({a, b, c}, *mModel);
    EXPECT_EQ(record.mKeyIds.size(), 3u);
    // The comments arrive as "a", "a", "b", which leaves the text blank. The mark is what tells
    // this from a comment that is empty in all three presets.
    EXPECT_EQ(record.mComment, "");
    EXPECT_TRUE(record.IsDiffering(PresetInfoRecord::kComment));
    EXPECT_EQ(record.mSoundDesigner, "Same");
    EXPECT_FALSE(record.IsDiffering(PresetInfoRecord::kSoundDesigner));
    EXPECT_EQ(record.mPackName, "User Pack");
    EXPECT_EQ(record.mInstrumentKey, "84");
    for (const std::int32_t field :
         {PresetInfoRecord::kPresetName, PresetInfoRecord::kTypeName, PresetInfoRecord::kTypeId,
          PresetInfoRecord::kSubtypeName, PresetInfoRecord::kFavorite, PresetInfoRecord::kFilePath})
    {
        EXPECT_TRUE(record.IsDiffering(field)) << field;
        EXPECT_TRUE(record.GetField(field)->empty()) << field;
    }
    EXPECT_FALSE(record.mIsFactory);
    EXPECT_FALSE(record.mHideInBrowser);
    EXPECT_TRUE(record.mCharacteristics.empty());

    // A single preset fills every field.
    record.LoadFromKeyIds({b}, *mModel);
    EXPECT_EQ(record.mPresetName, "Beta");
    EXPECT_EQ(record.mTypeName, "Lead");
    EXPECT_EQ(record.mSubtypeName, "Solo Lead");
    EXPECT_EQ(record.mFavorite, "0");
    // Reloading the same record drops the marks of the three-preset load; without that clearing
    // the fields would stay blank.
    EXPECT_EQ(record.mDifferingFields, 0u);
    EXPECT_EQ(record.mKeyIds, (std::vector<std::string>{std::to_string(b)}));
}

TEST_F(PresetInfoTest, CommentOrderDecides)
{
    // Added first to get the lowest key. Read in the middle instead, as "a", "", "a", the empty
    // comment would blank the field.
    const std::int32_t empty = Add({.name = "E", .comment = ""});
    const std::int32_t a1 = Add({.name = "A1", .comment = "a"});
    const std::int32_t a2 = Add({.name = "A2", .comment = "a"});
    PresetInfoRecord record;
    // Rows come in key order here: empty, a, a.
    record.LoadFromKeyIds({empty, a1, a2}, *mModel);
    EXPECT_EQ(record.mComment, "a");
    EXPECT_FALSE(record.IsDiffering(PresetInfoRecord::kComment));
}

TEST_F(PresetInfoTest, FactoryFlagNeedsAFactoryPack)
{
    // The two packs share the name "Mixed" but differ in the factory flag, and the checks below
    // rely on their being separate rows.
    const std::int32_t user = Add({.name = "U", .pack = "Mixed"});
    const std::int32_t factory = Add({.name = "F", .pack = "Mixed", .factoryPack = true});
    PresetInfoRecord record;
    record.LoadFromKeyIds({user}, *mModel);
    EXPECT_FALSE(record.mIsFactory);
    record.LoadFromKeyIds({user, factory}, *mModel);
    EXPECT_TRUE(record.mIsFactory);
    // A value other than exactly 1 never counts.
    mModel->mDatabase.execute("UPDATE Packs SET factory = 2 WHERE factory = 1", nullptr, nullptr);
    record.LoadFromKeyIds({user, factory}, *mModel);
    EXPECT_FALSE(record.mIsFactory);
    // Unknown keys give an empty record.
    record.LoadFromKeyIds({999999}, *mModel);
    // The key ids come from the rows found, not from the list asked for, so an unknown key leaves
    // no trace.
    EXPECT_TRUE(record.mKeyIds.empty());
    EXPECT_FALSE(record.mIsFactory);
}

TEST_F(PresetInfoTest, SelectionOfManyPresetsOnAGeneratedDatabase)
{
    PresetDatabaseGeneratorOptions options;
    options.presetCount = 1200;
    options.packCount = 3;
    options.designerCount = 1;
    GeneratePresetDatabase(*mModel, options);
    std::vector<std::int32_t> keys;
    // The lambda has no captures so that it converts to a plain callback pointer; the vector
    // travels through the data argument instead. Returning 0 lets SQLite go on to the next row.
    mModel->mDatabase.execute(
        "SELECT key_id FROM Preset_Id ORDER BY key_id",
        [](void* data, int, char** values, char**) {
            static_cast<std::vector<std::int32_t>*>(data)->push_back(std::atoi(values[0]));
            return 0;
        },
        &keys);
    // A fatal check, since with few keys the tests on a load spread over statements would prove
    // little.
    ASSERT_GE(keys.size(), 1100u);
    PresetInfoRecord record;
    record.LoadFromKeyIds(keys, *mModel);
    // Every preset with its lookup rows is covered, across statements.
    const std::int32_t joined = Count(
        "SELECT count(*) FROM Preset_Id pi INNER JOIN Types_V2 t ON t.key_id = pi.type_v2 INNER JOIN Subtypes_V2 st "
        "ON st.key_id = pi.subtype_v2 INNER JOIN Instruments i ON i.key_id = pi.instrument_key INNER JOIN "
        "Sound_Designers sd ON sd.key_id = pi.sound_designer INNER JOIN Packs p ON p.key_id = pi.pack");
    // Compared with the joined count and not with keys.size(), as an inner join drops presets that
    // lack a lookup row. The match also shows that no key was added twice where two statements
    // meet.
    EXPECT_EQ(static_cast<std::int32_t>(record.mKeyIds.size()), joined);
    EXPECT_TRUE(record.mPresetName.empty());
    EXPECT_TRUE(record.IsDiffering(PresetInfoRecord::kPresetName));
    // The generated data decides whether factory packs exist, so the expected flag is computed.
    EXPECT_EQ(record.mIsFactory, Count("SELECT count(*) FROM Packs WHERE factory = 1") > 0);

    PresetInfoSelection selection(*mModel, nullptr);
    selection.mRecord = record;
    CharacteristicsMap all;
    selection.GetCharacteristics(all, -1);
    std::size_t total = 0;
    for (const auto& entry : all)
        total += entry.second.size();
    // The same lists as one statement over every preset gives.
    CharacteristicsMap direct;
    mModel->mDatabase.execute("SELECT DISTINCT c.name, ct.name FROM Characteristics c INNER JOIN Characteristics_Types "
                              "ct ON ct.key_id = c.type_key INNER JOIN Preset_Characteristics pc ON "
                              "pc.characteristic_key = c.key_id ORDER BY c.name ASC",
                              ReadCharacteristicRow, &direct);
    // Equality covers the order inside each list too. Partial results therefore have to be merged
    // into sorted lists without repeats, as the single statement returns them.
    EXPECT_EQ(all, direct);
    // Two empty maps would be equal as well, so this keeps the comparison meaningful.
    EXPECT_FALSE(all.empty());
    // Counts distinct pairs of name and type, because one name may stand under two types and is
    // then listed twice.
    EXPECT_EQ(static_cast<std::int32_t>(total),
              Count("SELECT count(*) FROM (SELECT DISTINCT c.name, ct.name FROM Characteristics c INNER JOIN "
                    "Characteristics_Types ct ON ct.key_id = c.type_key INNER JOIN Preset_Characteristics pc ON "
                    "pc.characteristic_key = c.key_id)"));
}

TEST_F(PresetInfoTest, FindKeyIdByPathMatchesPathAndNameOnly)
{
    // The quote, semicolon and percent sign must be compared as plain characters: a quote would
    // end an SQL literal and a percent sign is a wildcard in LIKE.
    const std::int32_t key = Add({.name = "It's; 100% DROP", .pack = "P'ack", .path = "/presets/It's; 100%"});
    PresetInfoSelection selection(*mModel, nullptr);
    PresetInfoRecord record;
    record.mPresetName = "It's; 100% DROP";
    record.mFilePath = "/presets/It's; 100%";
    // Pack, instrument and both flags are wrong on purpose; with a path given they must not take
    // part in the match.
    record.mPackName = "wrong pack";
    record.mInstrumentKey = "1";
    record.mIsFactory = true;
    record.mHideInBrowser = true;
    record.mKeyIds = {"earlier"};
    EXPECT_TRUE(selection.FindKeyId(record));
    // The found key is appended to the ids the passed record already had, and the wrong pack name
    // is kept rather than replaced by the stored one.
    EXPECT_EQ(selection.mRecord.mKeyIds, (std::vector<std::string>{"earlier", std::to_string(key)}));
    EXPECT_EQ(selection.mRecord.mPackName, "wrong pack");

    record.mPresetName = "It's; 100% drop";
    record.mKeyIds.clear();
    // The name differs from the stored one in case alone and does not match. The result is still
    // true, and the miss shows as a single empty key id, which callers have to look for.
    EXPECT_TRUE(selection.FindKeyId(record));
    EXPECT_EQ(selection.mRecord.mKeyIds, (std::vector<std::string>{""}));
    // The tables are intact after the hostile texts.
    EXPECT_EQ(Count("SELECT count(*) FROM Preset_Id"), 1);
}

// With no path, a preset is matched by name, pack, instrument, factory flag and hidden flag
// together.
TEST_F(PresetInfoTest, FindKeyIdWithoutPath)
{
    // A user preset of the same name and pack is stored first, so a search that ignored the
    // factory flag would have two candidates.
    Add({.name = "O'Brien", .pack = "Bank 'A'"});
    const std::int32_t factory = Add({.name = "O'Brien", .pack = "Bank 'A'", .factoryPack = true});
    const std::int32_t hidden = Add({.name = "Hidden", .pack = "Bank 'A'", .hidden = true});
    PresetInfoSelection selection(*mModel, nullptr);
    PresetInfoRecord record;
    record.mPresetName = "O'Brien";
    record.mPackName = "Bank 'A'";
    record.mInstrumentKey = "84";
    record.mIsFactory = true;
    selection.FindKeyId(record);
    EXPECT_EQ(selection.mRecord.mKeyIds, (std::vector<std::string>{std::to_string(factory)}));

    record.mPresetName = "Hidden";
    record.mIsFactory = false;
    // The passed record's own key list is still empty, so results of successive searches replace
    // each other instead of adding up.
    selection.FindKeyId(record);
    EXPECT_EQ(selection.mRecord.mKeyIds, (std::vector<std::string>{""}));
    record.mHideInBrowser = true;
    selection.FindKeyId(record);
    EXPECT_EQ(selection.mRecord.mKeyIds, (std::vector<std::string>{std::to_string(hidden)}));

    record.mInstrumentKey = "60";
    selection.FindKeyId(record);
    EXPECT_EQ(selection.mRecord.mKeyIds, (std::vector<std::string>{""}));
    // A part instrument matches too.
    mModel->mDatabase.execute("UPDATE Preset_Id SET instrument_key_part1 = 60 WHERE key_id = ?", {hidden}, nullptr,
                              nullptr);
    // The main instrument is still 84; the match on "60" comes from the part column just updated.
    selection.FindKeyId(record);
    EXPECT_EQ(selection.mRecord.mKeyIds, (std::vector<std::string>{std::to_string(hidden)}));
}

TEST_F(PresetInfoTest, CharacteristicsOfTheSelection)
{
    const std::int32_t a = Add({.name = "A"});
    const std::int32_t b = Add({.name = "B"});
    Link(a, {{"Styles", {"Warm", "Dark"}}, {"Genres", {"Techno"}}});
    Link(b, {{"Styles", {"Bright", "Dark"}}});

    PresetInfoSelection selection(*mModel, nullptr);
    selection.mRecord.mKeyIds = {std::to_string(a), std::to_string(b)};
    CharacteristicsMap all;
    selection.GetCharacteristics(all, -1);
    // Names shared by both presets appear once, and lists come back sorted although "Warm" was
    // linked before "Dark".
    EXPECT_EQ(all, (CharacteristicsMap{{"Genres", {"Techno"}}, {"Styles", {"Bright", "Dark", "Warm"}}}));
    CharacteristicsMap same;
    // Index 2 lies just past the two presets and means the whole selection, the same as -1.
    selection.GetCharacteristics(same, 2);
    EXPECT_EQ(same, all);
    CharacteristicsMap second;
    // The index counts from zero, so 1 picks the second preset.
    selection.GetCharacteristics(second, 1);
    EXPECT_EQ(second, (CharacteristicsMap{{"Styles", {"Bright", "Dark"}}}));
    // Appended to what the map held, without a duplicate test.
    CharacteristicsMap existing{{"Styles", {"Dark"}}};
    // The held "Dark" is followed by the sorted "Bright", "Dark". Pass an empty map where repeats
    // are unwanted.
    selection.GetCharacteristics(existing, 1);
    EXPECT_EQ(existing.at("Styles"), (std::vector<std::string>{"Dark", "Bright", "Dark"}));
    // A selection whose key was not found adds nothing.
    selection.mRecord.mKeyIds = {""};
    CharacteristicsMap none;
    selection.GetCharacteristics(none, -1);
    EXPECT_TRUE(none.empty());

    selection.LoadCharacteristicKeys();
    EXPECT_EQ(selection.mCharacteristicKeys.count("Dark"), 1u);
    // Count hands back the first column of the result, so here it delivers the key itself and not
    // a number of rows.
    EXPECT_EQ(selection.mCharacteristicKeys.at("Techno"),
              std::to_string(Count("SELECT key_id FROM Characteristics WHERE name = 'Techno'")));
}

TEST_F(PresetInfoTest, ApplyOverSeveralPresetsFollowsTheTicks)
{
    const std::int32_t first = Add({.name = "First"});
    const std::int32_t second = Add({.name = "Second"});
    Link(first, {{"Styles", {"Dark", "Warm"}}});
    Link(second, {{"Styles", {"Bright"}}});

    RecordingLinker linker(mModel->mDatabase);
    PresetInfoSelection selection(*mModel, &linker);
    selection.mRecord.LoadFromKeyIds({first, second}, *mModel);
    // With several presets an unticked name is removed, a ticked one is added, and a name missing
    // from the state is left alone. Thus "Warm" stays on the first preset and "Bright" on the
    // second.
    const CharacteristicEditState editState{{"Styles", {{"Dark", false}, {"Soft", true}}}};
    // "Soft" is not stored yet, so it has to be created and its key loaded before the linker is
    // called; otherwise the linker returns false.
    EXPECT_TRUE(selection.ApplyCharacteristics({{"Styles", {"Soft"}}}, editState));

    ASSERT_EQ(linker.mCalls.size(), 2u);
    EXPECT_TRUE(linker.mCalls[0].useTransaction);
    EXPECT_EQ(linker.mCalls[0].keyId, std::to_string(first));
    EXPECT_EQ(CharacteristicsOf(first), (CharacteristicsMap{{"Styles", {"Soft", "Warm"}}}));
    EXPECT_EQ(CharacteristicsOf(second), (CharacteristicsMap{{"Styles", {"Bright", "Soft"}}}));
    // The linker receives the kept names first and the added ones after them; the read-back above
    // is sorted and so shows another order.
    EXPECT_EQ(linker.mCalls[0].characteristics.at("Styles"), (std::vector<std::string>{"Warm", "Soft"}));
}

TEST_F(PresetInfoTest, ApplyOverOnePresetWritesExactly)
{
    const std::int32_t key = Add({.name = "One"});
    Link(key, {{"Styles", {"Dark", "Warm"}}});
    RecordingLinker linker(mModel->mDatabase);
    PresetInfoSelection selection(*mModel, &linker);
    selection.mRecord.LoadFromKeyIds({key}, *mModel);
    const CharacteristicsMap edited{{"Genres", {"Techno", "Drum & Bass; '--"}}};
    // For a single preset the edited map is written as it stands and the ticks are ignored: "Warm"
    // is ticked, yet it is gone afterwards.
    EXPECT_TRUE(selection.ApplyCharacteristics(edited, {{"Styles", {{"Warm", true}, {"Other", true}}}}));
    ASSERT_EQ(linker.mCalls.size(), 1u);
    EXPECT_EQ(linker.mCalls[0].characteristics, edited);
    EXPECT_EQ(CharacteristicsOf(key), (CharacteristicsMap{{"Genres", {"Drum & Bass; '--", "Techno"}}}));

    // A preset whose key was not found gets no links.
    PresetInfoRecord missing;
    missing.mPresetName = "Not stored";
    missing.mFilePath = "/nowhere";
    selection.FindKeyId(missing);
    ASSERT_EQ(selection.mRecord.mKeyIds, (std::vector<std::string>{""}));
    linker.mCalls.clear();
    // An empty key id is skipped and the call still succeeds; linking it would create rows with an
    // empty preset key.
    EXPECT_TRUE(selection.ApplyCharacteristics(edited, {}));
    EXPECT_TRUE(linker.mCalls.empty());
    // A missing key beside a real one must not stop the real one from being linked.
    selection.mRecord.mKeyIds = {"", std::to_string(key)};
    EXPECT_TRUE(selection.ApplyCharacteristics(edited, {}));
    ASSERT_EQ(linker.mCalls.size(), 1u);
    EXPECT_EQ(linker.mCalls[0].keyId, std::to_string(key));
    EXPECT_EQ(Count("SELECT count(*) FROM Preset_Characteristics WHERE preset_key = ''"), 0);

    // With no key nothing is linked, but the names exist afterwards.
    selection.mRecord.Clear();
    linker.mCalls.clear();
    EXPECT_TRUE(selection.ApplyCharacteristics({{"Styles", {"Brand New"}}}, {}));
    EXPECT_TRUE(linker.mCalls.empty());
    EXPECT_EQ(Count("SELECT count(*) FROM Characteristics WHERE name = 'Brand New'"), 1);
}
