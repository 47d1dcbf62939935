/*
 * Checks the SQL that the preset search is put together from, first as text and then by running
 * it. The builder tests compare exact strings for the instrument filter, sort keys, ORDER BY,
 * search rank and WHERE parts, so a changed blank fails them too. The tests on a filled database
 * set search fields on the model, let BuildResultQuery turn them into one statement and read the
 * rows back from the model's results. What they expect mostly comes from separate COUNT queries on
 * the same tables, not from fixed numbers.
 */
#include "juceveloranlib/src/PresetBrowser/testing/PresetDatabaseGenerator.h"
#include "juceveloranlib/src/PresetBrowser/tests/ModelTestFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <sstream>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
namespace
{
using Testing::ModelTest;

TEST(SearchQueryBuilderTest, InstrumentFilter)
{
    struct Case
    {
        std::vector<std::string> keys;
        std::string with;
        std::string condition;
    };
    // Key 16 puts no limit of its own: alone it gives the always true (0=0), and beside 12 it
    // drops out and only 12 remains. Key 26 counts only together with mode 1, so it goes into a
    // list apart from keys such as 12 or 27. A single given key is compared directly; with
    // several, the WITH lists are used even if just one key is left.
    const std::vector<Case> cases = {
        {{}, "", "(0=0)"},
        {{"16"}, "", "(0=0)"},
        {{"16", "1", "28"}, "", "(0=0)"},
        {{"26"}, "", "(pi.mode=1 AND pi.instrument_key=26)"},
        {{"12"}, "", "(pi.instrument_key=12)"},
        {{"16", "12"}, "WITH insts_any AS (VALUES (12)) ", "(( (pi.instrument_key IN insts_any) ))"},
        {{"26", "27"},
         "WITH insts_any AS (VALUES (27)) , insts_multi AS (VALUES (26)) ",
         "(( (pi.instrument_key IN insts_any) OR (pi.mode=1 AND pi.instrument_key IN insts_multi) ))"},
        {{"16", "26"}, "WITH insts_multi AS (VALUES (26)) ", "(( (pi.mode=1 AND pi.instrument_key IN insts_multi) ))"},
        {{"12", "26", "40"},
         "WITH insts_any AS (VALUES (12),(40)) , insts_multi AS (VALUES (26)) ",
         "(( (pi.instrument_key IN insts_any) OR (pi.mode=1 AND pi.instrument_key IN insts_multi) ))"},
    };
    for (const auto& c : cases)
    {
        const InstrumentFilter filter = BuildInstrumentFilter(c.keys, true);
        EXPECT_EQ(filter.withClause, c.with) << c.keys.size();
        EXPECT_EQ(filter.condition, c.condition) << c.keys.size();
    }
    // With the flag off, 16 is a key like the others and is compared as it stands.
    EXPECT_EQ(BuildInstrumentFilter({"16"}, false).condition, "(pi.instrument_key=16)");
}

// The keys become part of the SQL text as they are, so anything but a plain number throws instead
// of being quoted. One bad key spoils the whole list, and even a trailing blank is refused.
TEST(SearchQueryBuilderTest, InstrumentKeysMustBeNumbers)
{
    EXPECT_THROW(BuildInstrumentFilter({"84) OR (1=1"}, true), std::invalid_argument);
    EXPECT_THROW(BuildInstrumentFilter({"12", "x"}, true), std::invalid_argument);
    EXPECT_THROW(BuildInstrumentFilter({"12 "}, true), std::invalid_argument);
}

TEST(SearchQueryBuilderTest, SortKeys)
{
    // Each fragment ends in a blank, so that further parts can be appended. Where a column sorts
    // by two names, as column 2 does, the direction is repeated for both, since DESC in SQL
    // applies to one term only.
    EXPECT_EQ(BuildSortKey(1, false), "LOWER(pi.name) ASC ");
    EXPECT_EQ(BuildSortKey(2, true), "LOWER(t.name) DESC , LOWER(st.name) DESC ");
    EXPECT_EQ(BuildSortKey(3, false), "LOWER(sd.name) ASC ");
    EXPECT_EQ(BuildSortKey(5, false),
              "(CASE WHEN pi.ondine_factory > 0 THEN LOWER('Ondine Factory') ELSE LOWER(p.name) END) ASC ");
    EXPECT_EQ(BuildSortKey(6, false), "f.featured_idx DESC, LOWER(pi.name) ASC ");
    // Columns without a key, here 0 and 7, give an empty fragment, and the callers then have
    // nothing to sort by.
    EXPECT_EQ(BuildSortKey(0, true), "");
    EXPECT_EQ(BuildSortKey(7, false), "");
}

TEST(SearchQueryBuilderTest, OrderBy)
{
    // The featured flag does not add a term of its own; it changes the name key, whether that
    // comes first, as here, or second, as in the last case.
    EXPECT_EQ(BuildOrderByClause(false, true, 1, false, 3, false, false),
              " ORDER BY f.featured_idx DESC, LOWER(pi.name) ASC , LOWER(sd.name) ASC ");
    // With second column 0, neither the search rank nor the favourites get into the clause,
    // although both flags are set. With first column 0 there is no ORDER BY at all. Columns 3 and
    // 1 give the full form: rank, favourites, then both keys.
    EXPECT_EQ(BuildOrderByClause(true, false, 1, false, 0, false, true), " ORDER BY LOWER(pi.name) ASC ");
    EXPECT_EQ(BuildOrderByClause(true, false, 0, false, 3, false, true), "");
    EXPECT_EQ(BuildOrderByClause(true, false, 3, true, 1, false, true),
              " ORDER BY  cast(search_found as text)  ASC ,  favorite DESC, LOWER(sd.name) DESC , LOWER(pi.name) ASC ");
    EXPECT_EQ(BuildOrderByClause(false, true, 3, false, 1, false, false),
              " ORDER BY LOWER(sd.name) ASC , f.featured_idx DESC, LOWER(pi.name) ASC ");
}

TEST(SearchQueryBuilderTest, SearchRank)
{
    EXPECT_EQ(BuildSearchRankColumn(""), "");
    // The text is folded like the names (no spaces, lower case) and its apostrophe doubled for the
    // literal. CASE stops at the first match, so a preset that matches by both name and comment
    // ranks 1, not 2.
    EXPECT_EQ(BuildSearchRankColumn("It's Good"),
              ", CASE WHEN REPLACE(LOWER(pi.name), ' ', '') LIKE '%it''sgood%' THEN 1 WHEN "
              "REPLACE(LOWER(pi.comment), ' ', '') LIKE '%it''sgood%' THEN 2 END search_found ");
    // A NUL cannot end the literal early: it is dropped.
    EXPECT_EQ(BuildSearchRankColumn(std::string("a\0b", 3)), BuildSearchRankColumn("ab"));
    const std::string columns = BuildSearchColumns("");
    // A search backwards from position 0 can only match at the very start, so this is a test for
    // the beginning of the string.
    EXPECT_EQ(columns.rfind("SELECT DISTINCT(pi.key_id), pi.name AS pName, t.name AS typeName,", 0), 0u);
    EXPECT_NE(columns.find(", pi.ondine_factory FROM Preset_Id pi "), std::string::npos);
    EXPECT_NE(BuildSearchColumns("x").find("END search_found  FROM Preset_Id pi "), std::string::npos);
}

// A WHERE part already begun (a stream opened at its end) goes on with AND.
TEST(SearchQueryBuilderTest, WhereChaining)
{
    // In the first case the empty condition is skipped, a opens the WHERE part and b is joined by
    // AND. Conditions that are all empty must leave no bare WHERE behind.
    const struct
    {
        const char* mBegun;
        std::vector<std::string> mConditions;
        const char* mExpected;
    } cases[] = {
        {"", {"", "a", "", "b"}, " WHERE a AND b"},
        {"", {"", ""}, ""},
        {" WHERE x", {"", "a"}, " WHERE x AND a"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mBegun);
        // Without ate the stream would write from its start, over the text already begun.
        std::ostringstream where(c.mBegun, std::ios::ate);
        for (const std::string& condition : c.mConditions)
            AppendWhereClause(where, condition);
        EXPECT_EQ(where.str(), c.mExpected);
    }
}

// The builders' SQL against a filled database.
class FilledDatabaseTest : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        PresetDatabaseGeneratorOptions options;
        // The counts in the tests below rest on this number.
        options.presetCount = 1000;
        GeneratePresetDatabase(*mModel, options);
    }

    // Clears the rows of the run before, so that the size of the results is that of this query
    // alone. Returns the SQLite result code, where 0 means success.
    int RunQuery(const std::string& extra = {})
    {
        mModel->ClearResults();
        return mModel->mDatabase.execute(BuildResultQuery(*mModel, extra), PresetResultRowCallback, mModel.get());
    }
};

// The join at the end must give exactly 1000: an inner join loses a preset whose variation or type
// is missing and repeats one whose key is found twice.
TEST_F(FilledDatabaseTest, GeneratorFillsEveryTable)
{
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Preset_Id"), 1000);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Packs"), 300);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Sound_Designers"), 200);
    EXPECT_GT(Count("SELECT COUNT(*) FROM Preset_Characteristics"), 1000);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Preset_Tags_V2"), 200);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Playlist_Presets"), 1000);
    EXPECT_GT(Count("SELECT COUNT(*) FROM Featured"), 0);
    // Every preset joins its lookup rows.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Preset_Id pi INNER JOIN Variations v ON v.key_id = "
                    "pi.instrument_variation_key_id INNER JOIN Types_V2 t ON t.key_id = pi.type_v2"),
              1000);
}

TEST_F(FilledDatabaseTest, ResultQueryInEverySortOrder)
{
    const int visible = Count("SELECT COUNT(*) FROM Preset_Id WHERE hide_in_browser = 0 AND instrument_key = 84");
    // Runs past the sortable columns on purpose: 0 and 7 have no sort key. The order must never
    // change which rows are found, so each setting has to give the same count.
    for (int column = 0; column <= 7; ++column)
        for (const bool featured : {false, true})
        {
            mModel->mSortColumn = column;
            mModel->mFeaturedOrder = featured;
            mModel->mFavoritesFirst = column % 2 == 0;
            ASSERT_EQ(RunQuery(), 0) << column << BuildResultQuery(*mModel, "");
            ASSERT_EQ(static_cast<int>(mModel->mResults.size()), visible) << column << BuildResultQuery(*mModel, "");
        }
    mModel->mSortColumn = 1;
    mModel->mSecondarySortColumn = 3;
    mModel->mFeaturedOrder = false;
    mModel->mFavoritesFirst = true;
    ASSERT_EQ(RunQuery(), 0);
    // Favourites first, then by name.
    bool seenOther = false;
    // Once a row that is no favourite has been seen, a later favourite breaks the order.
    for (const auto& row : mModel->mResults)
    {
        if (!row.mId.mFavorite)
            seenOther = true;
        else
            EXPECT_FALSE(seenOther);
    }
    EXPECT_EQ(mModel->mResults[0].mId.mInstrumentIndex, 84);
    EXPECT_FALSE(mModel->mResults[0].filePath.empty());
}

TEST_F(FilledDatabaseTest, InstrumentRestriction)
{
    // 84 is taken in any mode, 26 only in mode 1, the same split as in the InstrumentFilter cases.
    mModel->mInstrumentKeys = {"84", "26"};
    ASSERT_EQ(RunQuery(), 0);
    const int expected = Count("SELECT COUNT(*) FROM Preset_Id WHERE hide_in_browser = 0 AND (instrument_key = 84 OR "
                               "(instrument_key = 26 AND mode = 1))");
    EXPECT_EQ(static_cast<int>(mModel->mResults.size()), expected);
    // Lifts the restriction altogether, so the count below has no instrument condition.
    mModel->mInstrumentKeys = {"16"};
    ASSERT_EQ(RunQuery(), 0);
    EXPECT_EQ(static_cast<int>(mModel->mResults.size()),
              Count("SELECT COUNT(*) FROM Preset_Id WHERE hide_in_browser = 0"));
}

TEST_F(FilledDatabaseTest, SearchRanksNameMatchesBeforeCommentMatches)
{
    PresetDataId id;
    id.mName = "Zeta Unique";
    const std::int32_t variation = mModel->GetOrAddVariation(0, 84, false);
    mModel->AddPreset(id, 1, 1, 84, 1, 1, variation, "/s/1", "", 1, "0", false, {}, false, 0, 0, 1, 1, 1);
    id.mName = "Other";
    mModel->AddPreset(id, 1, 1, 84, 1, 1, variation, "/s/2", "has zeta unique inside", 1, "0", false, {}, false, 0, 0,
                      1, 1, 1);
    // Folds to "zetaunique", which is found in the name of the first preset and in the comment of
    // the second. By name alone "Other" would come before "Zeta Unique", so the order below can
    // only come from the rank.
    mModel->mSearchText = "ZetaUni que";
    mModel->mSortColumn = 1;
    // A second column is needed for the rank to take part: in the OrderBy cases it is missing when
    // this column is 0.
    mModel->mSecondarySortColumn = 3;
    ASSERT_EQ(RunQuery(), 0);
    ASSERT_EQ(mModel->mResults.size(), 2u);
    EXPECT_EQ(mModel->mResults[0].mId.mName, "Zeta Unique");
    EXPECT_EQ(mModel->mResults[1].mId.mName, "Other");
}

TEST_F(FilledDatabaseTest, HostileSearchTextChangesNothing)
{
    // Each text has characters with a meaning in SQL. Result 0 shows that the statement stayed
    // well formed, and the empty list that a part such as OR 1=1 was compared as text and not
    // carried out.
    const std::vector<std::string> texts = {
        "'; DROP TABLE Preset_Id; --", "it's", "\"quoted\"", "a;b", "100%'--", "' OR 1=1 OR '"};
    for (const auto& text : texts)
    {
        mModel->mSearchText = text;
        EXPECT_EQ(RunQuery(), 0) << text;
        EXPECT_TRUE(mModel->mResults.empty()) << text;
    }
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Preset_Id"), 1000);
    // % keeps its LIKE meaning: it matches every visible preset.
    mModel->mSearchText = "%";
    ASSERT_EQ(RunQuery(), 0);
    EXPECT_EQ(static_cast<int>(mModel->mResults.size()),
              Count("SELECT COUNT(*) FROM Preset_Id WHERE hide_in_browser = 0 AND instrument_key = 84"));
}

TEST_F(FilledDatabaseTest, LookupTablesOfAFilledDatabase)
{
    const LookupTables tables = mModel->LoadLookupTables();
    EXPECT_EQ(tables.mPacks.size(), 300u);
    EXPECT_EQ(tables.mSoundDesigners.size(), 200u);
    EXPECT_EQ(tables.mTypes.size(), 15u);
    EXPECT_EQ(tables.mLegacyTypes.size(), 4u);
    EXPECT_EQ(tables.mSubtypes.size(), 75u);
    EXPECT_FALSE(tables.mCharacteristics.empty());
    // The lookup tables are keyed by the name together with a flag and hold numbers, while
    // GetPackKeyId returns the same key as a string.
    EXPECT_EQ(mModel->GetPackKeyId("Pack 0", true), std::to_string(tables.mPacks.at({"Pack 0", true})));
    // Every built-in subtype of a type is used by some of the 1000 presets.
    const auto subtypes = mModel->GetSubtypeNames("Lead", 84);
    EXPECT_EQ(subtypes.size(), 9u);
    // Compares lowered copies, since the names are expected in an order that ignores case. The
    // cast to unsigned char matters because tolower is undefined for negative values.
    EXPECT_TRUE(std::is_sorted(subtypes.begin(), subtypes.end(), [](const std::string& a, const std::string& b) {
        std::string la = a, lb = b;
        for (auto& c : la)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (auto& c : lb)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return la < lb;
    }));
}

TEST_F(FilledDatabaseTest, LimitToOne)
{
    // Far more than one preset is visible here, so a single row can only come from the limit.
    mModel->mLimitToOne = true;
    ASSERT_EQ(RunQuery(), 0);
    EXPECT_EQ(mModel->mResults.size(), 1u);
}
} // namespace
} // namespace Veloran::JuceVeloranLib
