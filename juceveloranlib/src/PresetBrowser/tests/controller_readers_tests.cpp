// Row readers of the controller's queries and the SQL list fragments, fed
// with hand-made rows (NULL columns, bad numbers) and with real queries.
#include "juceveloranlib/src/PresetBrowser/PresetBrowserControllerReaders.h"
#include "juceveloranlib/src/PresetBrowser/tests/ControllerTestFixture.h"

#include <gtest/gtest.h>

#include <limits>

namespace Veloran::JuceVeloranLib
{
namespace
{
using Testing::ControllerTest;

// Feeds one row of texts (nullptr = NULL) to a reader.
template <typename Target>
int Feed(int (*reader)(void*, int, char**, char**), Target& target, std::vector<const char*> row)
{
    // A reader takes its row in the shape of a C callback, as a char** without const. The
    // const_cast only satisfies that type: the pointers lead to string literals, so a reader fed
    // through here must not write to the text.
    std::vector<char*> values;
    for (const char* value : row)
        values.push_back(const_cast<char*>(value));
    // The column names are all null, so a reader tested this way has to go by the position of a
    // column and not by its name.
    std::vector<char*> names(values.size(), nullptr);
    return reader(&target, static_cast<int>(values.size()), values.data(), names.data());
}

// Each row holds a value and then its type. A NULL in either column or a missing second column
// adds nothing, yet the reader still returns 0, so one such row would not end a query.
TEST(ControllerRowReaders, CharacteristicsByTypeKeepRowOrderAndSkipNulls)
{
    CharacteristicsMap map;
    EXPECT_EQ(Feed(CharacteristicsByTypeRowCallback, map, {"Warm", "Styles"}), 0);
    EXPECT_EQ(Feed(CharacteristicsByTypeRowCallback, map, {"Dark", "Styles"}), 0);
    EXPECT_EQ(Feed(CharacteristicsByTypeRowCallback, map, {"Lost", nullptr}), 0);
    EXPECT_EQ(Feed(CharacteristicsByTypeRowCallback, map, {nullptr, "Styles"}), 0);
    EXPECT_EQ(Feed(CharacteristicsByTypeRowCallback, map, {"Alone"}), 0);
    // Warm before Dark is the order of the rows. An alphabetical list would have them the other
    // way round.
    EXPECT_EQ(map, (CharacteristicsMap{{"Styles", {"Warm", "Dark"}}}));
}

// The second row for Key does not replace "first", and the row with three columns is passed over.
// A NULL value is different: its key is kept, with empty text.
TEST(ControllerRowReaders, MetadataKeepsTheFirstValue)
{
    std::map<std::string, std::string> metadata;
    Feed(MetadataRowCallback, metadata, {"Key", "first"});
    Feed(MetadataRowCallback, metadata, {"Key", "second"});
    Feed(MetadataRowCallback, metadata, {"Three", "columns", "x"});
    Feed(MetadataRowCallback, metadata, {"Empty", nullptr});
    EXPECT_EQ(metadata, (std::map<std::string, std::string>{{"Empty", ""}, {"Key", "first"}}));
}

// The text "0" alone means visible. A numeric reading would take "00" and the empty text for zero
// as well, but both count as hidden here, and so does NULL.
TEST(ControllerRowReaders, HiddenFlagIsATextComparison)
{
    struct Case
    {
        const char* value;
        bool hidden;
    };
    const Case cases[] = {{"0", false}, {"1", true}, {"2", true}, {"", true}, {"00", true}, {nullptr, true}};
    for (const Case& c : cases)
    {
        KeyAndHidden row;
        EXPECT_EQ(Feed(KeyAndHiddenRowCallback, row, {"17", c.value}), 0);
        EXPECT_EQ(row.keyText, "17");
        EXPECT_EQ(row.hidden, c.hidden) << (c.value ? c.value : "NULL");
    }
    // A row with a single column must leave the target as it was, so the key text stays empty
    // instead of becoming "1".
    KeyAndHidden untouched;
    Feed(KeyAndHiddenRowCallback, untouched, {"1"});
    EXPECT_EQ(untouched.keyText, "");
}

// All columns of a row are read as ids, and the digits at the start of a text are enough: "12abc"
// gives 12. NULL and "none" both give 0, which the set holds once, so four values end up as 0, 7
// and 12.
TEST(ControllerRowReaders, ProductIdsAreLenient)
{
    std::set<std::int64_t> ids;
    Feed(ProductIdsRowCallback, ids, {"12abc", nullptr, "7"});
    Feed(ProductIdsRowCallback, ids, {"none"});
    EXPECT_EQ(ids, (std::set<std::int64_t>{0, 7, 12}));
}

// The name is taken from the first column, so the "x" beside "B" does not appear. A NULL name is
// left out and does not become an empty entry.
TEST(ControllerRowReaders, MatchingNamesSkipNull)
{
    std::set<std::string> names;
    Feed(MatchingNamesRowCallback, names, {"B", "x"});
    Feed(MatchingNamesRowCallback, names, {nullptr});
    Feed(MatchingNamesRowCallback, names, {"A"});
    EXPECT_EQ(names, (std::set<std::string>{"A", "B"}));
}

// NULL or empty text in the second and third column reads as 0, so the first row becomes {84, 0,
// 0}. A row that is too short is ignored with result 0, while text that is no number, or a number
// beyond 32 bits, gives a non-zero result and adds nothing.
TEST(ControllerRowReaders, InstrumentCombinationsAreStrict)
{
    std::set<InstrumentCombination> combinations;
    EXPECT_EQ(Feed(InstrumentCombinationRowCallback, combinations, {"84", nullptr, ""}), 0);
    EXPECT_EQ(Feed(InstrumentCombinationRowCallback, combinations, {"84", "2", "26"}), 0);
    EXPECT_EQ(Feed(InstrumentCombinationRowCallback, combinations, {"84", "2"}), 0);
    EXPECT_NE(Feed(InstrumentCombinationRowCallback, combinations, {"x", "2", "26"}), 0);
    EXPECT_NE(Feed(InstrumentCombinationRowCallback, combinations, {"99999999999", "2", "26"}), 0);
    EXPECT_EQ(combinations, (std::set<InstrumentCombination>{{84, 0, 0}, {84, 2, 26}}));
}

// The strict reader allows leading blanks and trailing text, so " -7x" is -7, but it needs at
// least one digit and a value within range: 2147483647 passes and 2147483648 does not. The lenient
// reader falls back to 0 where the strict one gives no value.
TEST(ControllerRowReaders, StrictAndLenientNumbers)
{
    EXPECT_EQ(ReadStrictInt32("42"), 42);
    EXPECT_EQ(ReadStrictInt32(" -7x"), -7);
    EXPECT_EQ(ReadStrictInt32("2147483647"), std::numeric_limits<std::int32_t>::max());
    EXPECT_FALSE(ReadStrictInt32("2147483648"));
    EXPECT_FALSE(ReadStrictInt32("x1"));
    EXPECT_FALSE(ReadStrictInt32(""));
    EXPECT_FALSE(ReadStrictInt32(nullptr));
    EXPECT_FALSE(ReadStrictInt32("-"));
    EXPECT_EQ(ReadLenientInt64("12abc"), 12);
    EXPECT_EQ(ReadLenientInt64("abc"), 0);
    EXPECT_EQ(ReadLenientInt64(nullptr), 0);
}

// The target bundles two outputs, the preset and its key. Each row overwrites both, so a query
// that returns several rows leaves the values of the last one.
TEST(ControllerRowReaders, PresetRecordLastRowWins)
{
    PresetDataId preset;
    std::string key;
    PresetRecordTarget target{&preset, &key};
    // Columns go by position, counted from 0: the key is column 0, the name column 1, the
    // variation index column 12 ("3") and the subtype column 14 ("Sub").
    std::vector<const char*> row = {"5", "First", "84", "1",  "D", "Bass", "P",  "1",
                                    "1", "",      "0",  "10", "3", "0",    "Sub"};
    Feed(PresetRecordRowCallback, target, row);
    row[0] = "6";
    row[1] = "Second";
    Feed(PresetRecordRowCallback, target, row);
    EXPECT_EQ(key, "6");
    EXPECT_EQ(preset.mName, "Second");
    EXPECT_EQ(preset.mSubtype, "Sub");
    EXPECT_EQ(preset.mVariationIndex, 3);
}

// An empty list gives empty text from both builders, so neither an "IN ( )" nor an INSERT without
// values is produced. Quotes inside a name are doubled, which keeps the name within its SQL
// literal.
TEST(ControllerListFragments, JoinsQuotesAndDecimals)
{
    const std::vector<std::string> none;
    EXPECT_EQ(JoinToText(none.begin(), none.end(), ",", [](const std::string& s) { return s; }), "");
    EXPECT_EQ(BuildCharacteristicNameList({"Rock 'n' Roll", "Warm"}), "c.name IN ( 'Rock ''n'' Roll' , 'Warm' )");
    EXPECT_EQ(BuildCharacteristicNameList({}), "");
    EXPECT_EQ(BuildCharacteristicLinksInsert(9, {3, 14}),
              "INSERT OR IGNORE INTO Preset_Characteristics (preset_key, characteristic_key) VALUES (9,3), (9,14)");
    EXPECT_EQ(BuildCharacteristicLinksInsert(9, {}), "");

    const std::uint32_t samples32[] = {0, 7, 255, 256, 1000, 4294967295u};
    for (const std::uint32_t value : samples32)
    {
        // The text starts with "x" to show that the digits are appended and that what was there
        // before stays.
        std::string text = "x";
        AppendDecimal(text, value);
        EXPECT_EQ(text, "x" + std::to_string(value));
    }
    // The largest 64-bit value has 20 digits, the longest text this function has to produce for an
    // unsigned number.
    std::string text;
    AppendDecimal(text, std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(text, "18446744073709551615");
}

// The second row has 'x' where a number is needed, so the reader returns non-zero and the query
// ends there with an error result. The pair from row 'a' had already been stored and stays; row
// 'c' is not read.
TEST_F(ControllerTest, StrictReaderStopsAReportedQueryAndKeepsEarlierRows)
{
    std::vector<std::pair<std::string, std::int32_t>> found;
    const int result = Model().mDatabase.execute("SELECT 'a', '1' UNION ALL SELECT 'b', 'x' UNION ALL SELECT 'c', '2'",
                                                 FoundFilesRowCallback, &found);
    EXPECT_NE(result, 0);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], (std::pair<std::string, std::int32_t>{"a", 1}));
}

TEST_F(ControllerTest, CharacteristicLinksInsertOneRowPerPair)
{
    const std::uint32_t key = Add({"Linked"});
    // This puts the two names into the database so that they have keys. The links to the preset
    // are made further down, by the statement under test.
    Model().AddCharacteristicsOfPreset({{"Styles", {"Dark", "Warm"}}});
    std::vector<std::int64_t> keys;
    for (const auto& [name, characteristicKey] : Model().LoadCharacteristics())
        keys.push_back(characteristicKey);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(Model().mDatabase.execute(BuildCharacteristicLinksInsert(key, keys), nullptr, nullptr), 0);
    // One preset key and two characteristic keys make two value pairs, hence two rows. The
    // controller then reads them back as names under their type, which shows that the links lead
    // to the right entries.
    EXPECT_EQ(Model().mDatabase.ExecuteInt("SELECT COUNT(*) FROM Preset_Characteristics WHERE preset_key = " +
                                           std::to_string(key)),
              2);
    EXPECT_EQ(mController->GetPresetByKeyId(key).mCharacteristics, (CharacteristicsMap{{"Styles", {"Dark", "Warm"}}}));
}

// The type key 'x' in the second row ends the reading of the subtypes: First is kept, Third is
// lost. The types are not affected by this, so Bass is still found.
TEST_F(ControllerTest, LookupKeysStopAtAKeyThatIsNoNumber)
{
    PresetBrowserModel& model = Model();
    const std::int32_t bass = model.GetOrAddType("Bass");
    ASSERT_GT(bass, 0);
    model.mDatabase.execute("INSERT INTO Subtypes_V2 (name, type_key) VALUES ('First', ?), ('Broken', 'x'), "
                            "('Third', ?)",
                            {bass, bass}, nullptr, nullptr);
    const LookupTables tables = model.LoadLookupTables();
    // A subtype is looked up by its name together with its type key, so the same subtype name can
    // exist under several types.
    EXPECT_EQ(tables.mSubtypes.count({"First", bass}), 1u);
    EXPECT_EQ(tables.mSubtypes.count({"Third", bass}), 0u);
    EXPECT_EQ(tables.mTypes.count("Bass"), 1u);

    // Descriptions: the controller's filters read the rows of their own category.
    model.mDatabase.execute("INSERT INTO Descriptions (table_display_name, name, description) VALUES ('Types', "
                            "'Bass', 'Low ''end'''), ('Banks', 'Bass', 'other')",
                            nullptr, nullptr);
    // Init comes after the insert so that the filters can pick up the new rows. The name Bass
    // exists in two categories with different descriptions, which would show if a filter read the
    // rows of the other one.
    mController->Init(false);
    EXPECT_EQ(mController->GetTypesFilter()->GetDescription("Bass"), "Low 'end'");
    EXPECT_EQ(mController->GetPacksFilter()->GetDescription("Bass"), "other");
}

TEST_F(ControllerTest, FilterNameReadersSkipNullRows)
{
    Add({"One", "Pack A", true, "Bass", "Sub Bass"});
    Add({"Two", "Pack B", true, "Lead", "Classic Lead"});
    // A preset whose type row is gone: its NULL names are skipped.
    Model().mDatabase.execute("UPDATE Preset_Id SET subtype_v2 = 9999 WHERE name = 'Two'", nullptr, nullptr);
    // The filters compute their names when the browser opens, so the link has to be broken before
    // this call.
    mController->SetBrowserOpen(true);
    // The update changed the subtype link alone. Lead therefore remains among the types, while the
    // subtype list has no entry for it and asking for the subtypes of Lead gives an empty list.
    EXPECT_EQ(mController->GetTypesFilter()->GetNames(), (std::vector<std::string>{"Bass", "Lead"}));
    EXPECT_EQ(mController->GetSubtypesFilter()->GetNames(), std::vector<std::string>{"Sub Bass"});
    EXPECT_EQ(mController->GetSubtypesFilter()->GetSubtypes("Bass"), std::vector<std::string>{"Sub Bass"});
    EXPECT_TRUE(mController->GetSubtypesFilter()->GetSubtypes("Lead").empty());
}
} // namespace
} // namespace Veloran::JuceVeloranLib
