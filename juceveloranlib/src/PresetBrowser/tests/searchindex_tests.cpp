// The side index of the searched texts: a search through it gives the rows
// and the order of the plain search in every case, follows the presets as
// they are added, renamed and removed (by any connection), and is added to a
// file made without it.
#include "juceveloranlib/src/PresetBrowser/DatabaseSchema.h"
#include "juceveloranlib/src/PresetBrowser/PresetListWorker.h"
#include "juceveloranlib/src/PresetBrowser/tests/ControllerTestFixture.h"
#include "juceveloranlib/src/PresetBrowser/tests/Inside.h"

#include <gtest/gtest.h>

#include <cctype>
#include <limits>
#include <utility>

namespace Veloran::JuceVeloranLib
{
namespace
{
using Testing::ControllerTest;
using Testing::PresetRowInput;

// The text is folded first (spaces removed, ASCII letters lowered), then cut at the LIKE wildcards
// % and _. Runs of fewer than three characters are left out and the rest become quoted phrases
// joined by AND. Leaving a run out only widens the pre-selection, so the LIKE test still has to
// decide on each row. An empty result means there is nothing to MATCH with.
TEST(SearchIndexMatchTest, RunsBetweenTheWildcardsAreQuotedPhrases)
{
    struct Case
    {
        std::string text;
        std::string match;
    };
    // Traced: "a%bcd_ef" is cut into a, bcd and ef, and only bcd is long enough to stay. "k e"
    // folds to "ke" and gives nothing. Within the phrase quotes, NEAR, OR and * are plain text
    // instead of FTS operators, and a quote in the text is doubled.
    const std::vector<Case> cases = {
        {"", ""},
        {"a", ""},
        {"ke", ""},
        {"k e", ""},
        {"zzq", "\"zzq\""},
        {"Big Lead", "\"biglead\""},
        {"a%bcd_ef", "\"bcd\""},
        {"abc%def", "\"abc\" AND \"def\""},
        {"%_%", ""},
        {"x\"yz", "\"x\"\"yz\""},
        {"NEAR(a b)", "\"near(ab)\""},
        {"a* OR b", "\"a*orb\""},
        {"o'brien", "\"o'brien\""},
        // Characters, not bytes: two characters of two bytes each are too few.
        {"\xc3\xa9\xc3\xa9", ""},
        {"\xc3\xa9t\xc3\xa9", "\"\xc3\xa9t\xc3\xa9\""},
        // Not UTF-8: no pre-selection.
        {"ab\xff", ""},
        {"abc\xc3", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildSearchIndexMatch(c.text), c.match) << c.text;
    // Shorter runs are found by a scan of the texts the index holds.
    EXPECT_NE(BuildSearchIndexCondition("ab").find("Preset_Search_content WHERE c0 LIKE '%ab%'"), std::string::npos);
    // A text of nothing but spaces folds to the empty text, which restricts nothing, so there is
    // no condition to add.
    EXPECT_TRUE(BuildSearchIndexCondition(" ").empty());
    // Two levels of quoting meet here: the double quotes make the FTS phrase, and the apostrophe
    // is doubled because the whole phrase sits in an SQL string literal.
    EXPECT_NE(BuildSearchIndexCondition("o'brien").find("MATCH '\"o''brien\"'"), std::string::npos);
}

// Brings the planning step into the public part, so a test can take a request, look at its SQL and
// change it before running it, which a full refilter does not allow.
class ExposedController : public PresetBrowserController
{
public:
    using PresetBrowserController::PlanPresetListUpdate;
    using PresetBrowserController::PresetBrowserController;
};

// The first rows' names and all rows' keys of a list, in order.
struct Listed
{
    // May be shorter than keys, as a paged list reads just its first rows; names[i] and keys[i]
    // belong to the same row.
    std::vector<std::string> names;
    std::vector<std::int32_t> keys;
};

// Runs each search with and without the index on the same rows. The helpers share one database and
// one model, so a sort order set on the model stays in force for later searches of the same test.
class SearchIndexTest : public ControllerTest
{
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        // Has to be an ExposedController, since Plan casts mController down to that type without a
        // check.
        mController =
            std::make_unique<ExposedController>(mDatabasePath, &mManager, std::vector<std::string>{"Corvane DORER"});
        mController->Init(false);
        Model().AddInstrumentSet({OwnInstrumentIndex, 26, 2, 60});
        Model().GetOrAddVariation(0, OwnInstrumentIndex, true);
        mVariation = Model().GetOrAddVariation(0, OwnInstrumentIndex, false);
        // The rows are picked for the edges of the folding and of the index: one phrase with and
        // without a space, in a name or in a comment, umlauts in both cases, wildcards, quotes and
        // FTS operators as text. "Hidden Lead" and "Other Lead" (instrument 2) contain "lead" too,
        // and are there to be kept out of the lists although the index has a row for every preset.
        const std::vector<PresetRowInput> presets = {
            {"Alpha Bass", "Pack A", true, "Bass", "Sub Bass", "Designer A"},
            {"Beta Lead", "Pack B", true, "Lead", "Classic Lead", "Designer B"},
            {"big lead", "Pack A", false, "Lead", "Classic Lead", "Designer C"},
            {"BigLead Two", "Pack C", true, "Lead", "Classic Lead", "Designer A", OwnInstrumentIndex, 0, true},
            {"Plain", "Pack B", true, "Pad", "Choir", "Designer B", OwnInstrumentIndex, 0, false, false,
             "A Big Lead for the night"},
            {"Zebra Pad", "Pack C", true, "Pad", "Choir", "Designer C", OwnInstrumentIndex, 0, true, false,
             "warm zzq pad"},
            {"\xc3\x84rger Keys", "Pack A", true, "Keys", "Piano", "Designer A"},
            {"\xc3\xa4rger Keys", "Pack B", true, "Keys", "Piano", "Designer B"},
            {"100% Wet_Dry", "Pack A", true, "Pad", "Choir", "Designer C", OwnInstrumentIndex, 0, true},
            {"100x Wet Dry", "Pack B", true, "Pad", "Choir", "Designer A"},
            {"O'Brien \"Quoted\" Lead", "Pack C", true, "Lead", "Classic Lead", "Designer B"},
            {"Keys AND Pads", "Pack A", true, "Keys", "Piano", "Designer C", OwnInstrumentIndex, 0, false, false,
             "NEAR(keys pads) * star"},
            {"Hidden Lead", "Pack A", true, "Lead", "Classic Lead", "Designer A", OwnInstrumentIndex, 0, false, true},
            {"Other Lead", "Pack A", true, "Lead", "Classic Lead", "Designer A", 2},
        };
        for (const PresetRowInput& preset : presets)
            Add(preset);
        // Makes lists long enough to be paged, with many ties in type, designer and pack, so the
        // order among equal rows is compared too. For "lead", 100 fillers match by name and 43 by
        // comment, 15 of them by both, which makes 128.
        for (int i = 0; i < 300; ++i)
            Add({"Filler " + std::to_string(i) + (i % 3 == 0 ? " lead" : " bass"), i % 2 == 0 ? "Pack A" : "Pack B",
                 true, i % 2 == 0 ? "Bass" : "Lead", i % 2 == 0 ? "Sub Bass" : "Classic Lead",
                 i % 4 == 0 ? "Designer A" : "Designer B", OwnInstrumentIndex, 0, i % 5 == 0, false,
                 i % 7 == 0 ? "warm leads" : ""});
        // The rows added above are so far only noted as changes. Applying them here lets each test
        // start with a filled index and an empty change table; if this fails, the test body is not
        // run.
        ASSERT_TRUE(PresetDatabaseSchema::ApplySearchIndexChanges(Model().mDatabase));
        ASSERT_TRUE(PresetDatabaseSchema::HasSearchIndex(Model().mDatabase));
    }

    // The result names of a search, and whether its query went through the
    // side index.
    std::vector<std::string> Search(const std::string& text, bool* indexed = nullptr)
    {
        mController->SetSearchText(text);
        Refilter();
        // Read after Refilter, since it is the condition of the last query made. A text with short
        // runs only, such as "le", reports false here: it is looked up in Preset_Search_content,
        // not by MATCH.
        if (indexed != nullptr)
            *indexed = Veloran::Inside<Veloran::JuceVeloranLib::PresetBrowserController>(*mController)
                           .GetLastBaseCondition()
                           .find("Preset_Search MATCH") != std::string::npos;
        return ResultNames();
    }

    // Only plans, without running anything. The sort settings must be on the model before this
    // call, as the request already carries its finished queries.
    PresetListRequest Plan(const std::string& text)
    {
        mController->SetSearchText(text);
        return static_cast<ExposedController&>(*mController).PlanPresetListUpdate();
    }

    static bool Indexed(const PresetListRequest& request)
    {
        return request.baseCondition.find("Preset_Search MATCH") != std::string::npos;
    }

    Listed Run(const PresetListRequest& request)
    {
        PresetListResult result = RunPresetList(Model().mDatabase, request);
        Listed listed;
        for (const PresetResultRow& row : result.rows)
            listed.names.push_back(row.mId.mName);
        listed.keys = result.keys;
        return listed;
    }

    // The search as the file without the side index's triggers gives it:
    // all rows of the plain result query, and the paged list. The index is
    // made again afterwards.
    std::pair<Listed, Listed> PlainSearch(const std::string& text)
    {
        Database& database = Model().mDatabase;
        // Losing one of the three triggers is enough for HasSearchIndex to say no, so the plan
        // made next leaves the index out. The drop must therefore come before Plan.
        EXPECT_EQ(database.execute("DROP TRIGGER preset_search_removed", nullptr, nullptr), 0);
        EXPECT_FALSE(PresetDatabaseSchema::HasSearchIndex(database));
        const PresetListRequest request = Plan(text);
        EXPECT_FALSE(Indexed(request));
        // The result query is run directly, without paging, so this list has both the name and the
        // key of every row and can serve as the reference.
        std::vector<PresetResultRow> rows;
        EXPECT_EQ(database.execute(request.resultQuery, PresetResultRowsCallback, &rows), 0);
        Listed all;
        for (const PresetResultRow& row : rows)
        {
            all.names.push_back(row.mId.mName);
            all.keys.push_back(row.presetKey);
        }
        const Listed paged = Run(request);
        // Puts the trigger back before returning; otherwise the caller's next Plan would be a
        // plain one too, and the comparison would compare nothing.
        EXPECT_TRUE(PresetDatabaseSchema::AddSearchIndex(database));
        return {all, paged};
    }

    // The first rows and the keys of the list are those of the plain query.
    static void ExpectSameList(const Listed& listed, const Listed& all)
    {
        // The keys must agree over the whole length, while the names are compared only as far as
        // the list has read them.
        EXPECT_EQ(listed.keys, all.keys);
        // Keeps the iterator range below inside all.names. A failure here leaves only this helper,
        // and the calling test goes on.
        ASSERT_LE(listed.names.size(), all.names.size());
        // An empty list is a prefix of any list, so without this line a paged list that read no
        // rows would pass.
        EXPECT_FALSE(listed.names.empty() && !all.names.empty());
        EXPECT_EQ(listed.names, std::vector<std::string>(all.names.begin(), all.names.begin() + listed.names.size()));
    }

    // The visible presets whose name or comment holds the text as the
    // search compares them, counted by a query of its own.
    std::int32_t LikeCount(const std::string& text)
    {
        // Folds the text the way the search does but leaves % and _ as wildcards: "Big Lead"
        // becomes "%biglead%", "wet_dry" becomes "%wet_dry%".
        std::string pattern = "%";
        for (const char c : text)
            if (c != ' ' && c != '\0')
                pattern.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        pattern += "%";
        // The pattern is bound, so quotes in it need no doubling, and ?1 uses the one value in
        // both places. The literal 84 has to stay the key under which presets of
        // OwnInstrumentIndex are stored.
        return Model().mDatabase.ExecuteInt(
            "SELECT COUNT(*) FROM Preset_Id pi WHERE pi.hide_in_browser = 0 AND pi.instrument_key = 84 AND "
            "(REPLACE(LOWER(pi.name), ' ', '') LIKE ?1 OR REPLACE(LOWER(pi.comment), ' ', '') LIKE ?1)",
            {pattern});
    }

    // Asks the index alone, so a change that is noted but not applied does not show here, while
    // Search does find it. Hidden presets are counted as well.
    std::int32_t IndexRows(const std::string& match)
    {
        return Model().mDatabase.ExecuteInt("SELECT COUNT(*) FROM Preset_Search WHERE Preset_Search MATCH ?", {match});
    }
};

TEST_F(SearchIndexTest, SearchesGiveThePlainSearchsRowsInItsOrder)
{
    // "ead%lea" shows why MATCH is not enough: every text with "lead" contains both "ead" and
    // "lea", yet none has "lea" after "ead", so the LIKE test must reject all the candidates.
    const std::vector<std::string> texts = {
        "lead",       "LEAD",         "Big Lead",     "biglead",   "night",   "zzq",       "qqqzzz",  "a",
        "le",         "l e",          "wet",          "100%wet",   "wet_dry", "%_%",       "ead%lea", "o'brien",
        "\"quoted\"", "\"",           "AND",          "keys AND",  "NEAR(",   "near(keys", "*",       "star*",
        "ys OR pa",   "\xc3\xa4rger", "\xc3\x84RGER", "\xc3\xa4r", "rger",    "filler 1",
    };
    struct Order
    {
        std::int32_t column;
        bool descending;
        bool likedFirst;
    };
    // The columns are those of BuildSortKey: 1 is the name, 2 type and subtype, 3 the sound
    // designer, 5 the pack.
    const std::vector<Order> orders = {{1, false, false}, {1, true, false}, {1, false, true}, {1, true, true},
                                       {2, false, false}, {2, false, true}, {3, true, false}, {3, false, true},
                                       {5, false, false}, {5, true, true}};
    for (const Order& order : orders)
    {
        Model().mSortColumn = order.column;
        Model().mSortDescending = order.descending;
        Model().mFavoritesFirst = order.likedFirst;
        for (const std::string& text : texts)
        {
            SCOPED_TRACE("\"" + text + "\" by " + std::to_string(order.column) + (order.descending ? " desc" : "") +
                         (order.likedFirst ? " liked first" : ""));
            // Goes first, because it takes the index away and makes it again; the request planned
            // below then uses the index.
            const auto [all, plainPaged] = PlainSearch(text);
            // Plain and indexed search could be wrong in the same way; this count comes from SQL
            // that shares nothing with the query builders.
            EXPECT_EQ(static_cast<std::int32_t>(all.keys.size()), LikeCount(text));
            ExpectSameList(plainPaged, all);
            PresetListRequest request = Plan(text);
            EXPECT_EQ(Indexed(request), !BuildSearchIndexMatch(text).empty());
            // Read in an index's order wherever the order allows it.
            EXPECT_FALSE(request.rankedRowsQuery.empty());
            if (!request.rankedRowsQuery.empty())
            {
                // Only prepares the statement, so an SQL error is reported with its message
                // instead of as a wrong list.
                Statement walk(Model().mDatabase, request.rankedRowsQuery);
                EXPECT_TRUE(walk.IsValid()) << walk.GetError();
            }
            // The first rows sorted from the index's presets, and walked.
            for (const std::size_t walkCandidates : {std::numeric_limits<std::size_t>::max(), std::size_t{0}})
            {
                // Both ends of the range are tried, so the comparison does not depend on how many
                // presets a text happens to hit.
                request.walkCandidates = walkCandidates;
                ExpectSameList(Run(request), all);
            }
        }
    }
    // Some of the texts do find rows, through the index too.
    Model().mSortColumn = 1;
    // The loops above leave column 5, descending, with liked presets first; the name lists below
    // need ascending names.
    Model().mSortDescending = false;
    Model().mFavoritesFirst = false;
    // LOWER and LIKE fold ASCII letters only, so the capital umlaut does not find the preset
    // written with the small one.
    EXPECT_EQ(Search("\xc3\x84RGER"), std::vector<std::string>{"\xc3\x84rger Keys"});
    // The % stands for any characters: in "100%wet_dry" it covers the percent sign, in
    // "100xwetdry" the x.
    EXPECT_EQ(Search("100%wet"), (std::vector<std::string>{"100% Wet_Dry", "100x Wet Dry"}));
    // The index offers both presets, as both hold "wet" and "dry". The _ needs exactly one
    // character between them, which "100xwetdry" lacks.
    EXPECT_EQ(Search("wet_dry"), std::vector<std::string>{"100% Wet_Dry"});
    // "Plain" is found by its comment. The space in "big lead" sorts before the l of "biglead
    // two", because names are ordered with their spaces and only compared without them.
    EXPECT_EQ(Search("Big Lead"), (std::vector<std::string>{"big lead", "BigLead Two", "Plain"}));
    EXPECT_EQ(Search("NEAR("), std::vector<std::string>{"Keys AND Pads"});
    EXPECT_EQ(Search("\"quoted\""), std::vector<std::string>{"O'Brien \"Quoted\" Lead"});
}

TEST_F(SearchIndexTest, TheIndexFollowsAddedRenamedAndRemovedPresets)
{
    Database& database = Model().mDatabase;
    Add({"Crimson Wave", "Pack A"});
    // Found before the change is put into the index, and after it.
    EXPECT_EQ(Search("crimson"), std::vector<std::string>{"Crimson Wave"});
    // The index has no row for the preset yet, so the search above must have found it through the
    // noted change.
    EXPECT_EQ(IndexRows("\"crimson\""), 0);
    EXPECT_TRUE(PresetDatabaseSchema::ApplySearchIndexChanges(database));
    EXPECT_EQ(IndexRows("\"crimson\""), 1);
    EXPECT_EQ(Search("crimson"), std::vector<std::string>{"Crimson Wave"});

    const std::string path = mPaths.at("Crimson Wave");
    Model().RenamePresetRow(path, "Azure Tide", path + "-renamed");
    // The first pass runs with the rename only noted, while the index still holds the old name:
    // that stale row must not bring the preset up under "crimson".
    for (const bool applied : {false, true})
    {
        SCOPED_TRACE(applied ? "applied" : "noted");
        if (applied)
        {
            EXPECT_TRUE(PresetDatabaseSchema::ApplySearchIndexChanges(database));
        }
        EXPECT_TRUE(Search("crimson").empty());
        EXPECT_EQ(Search("azure"), std::vector<std::string>{"Azure Tide"});
    }
    EXPECT_EQ(IndexRows("\"crimson\""), 0);
    // The phrase has no space, as the index holds the folded texts.
    EXPECT_EQ(IndexRows("\"azuretide\""), 1);

    // Another connection's writes are noted by the triggers in the file, and
    // its statement's conflict policy does not make the triggers fail them.
    {
        Database other(mDatabasePath);
        ASSERT_TRUE(other.IsLoaded());
        // In SQLite the conflict policy of the outer statement replaces the one written inside a
        // trigger, so the trigger bodies cannot count on their own.
        EXPECT_EQ(other.execute("UPDATE OR ABORT Preset_Id SET comment = 'emerald shine' WHERE name = 'Plain'", nullptr,
                                nullptr),
                  0);
        EXPECT_EQ(other.execute("DELETE FROM Preset_Id WHERE name = 'Azure Tide'", nullptr, nullptr), 0);
    }
    EXPECT_EQ(Search("emeraldshine"), std::vector<std::string>{"Plain"});
    EXPECT_TRUE(Search("azure").empty());
    EXPECT_TRUE(PresetDatabaseSchema::ApplySearchIndexChanges(database));
    EXPECT_EQ(Search("emerald"), std::vector<std::string>{"Plain"});
    // "night" stood only in the comment that was replaced, so applying the change has to take the
    // old text out as well as put the new one in.
    EXPECT_TRUE(Search("night").empty());
    EXPECT_EQ(IndexRows("\"azure\""), 0);
    // Applying empties the change table and leaves one index row for each preset, hidden ones
    // included.
    EXPECT_EQ(database.ExecuteInt("SELECT COUNT(*) FROM Preset_Search_Changes"), 0);
    EXPECT_EQ(database.ExecuteInt("SELECT COUNT(*) FROM Preset_Search"),
              database.ExecuteInt("SELECT COUNT(*) FROM Preset_Id"));

    // While another connection writes, the changes stay noted (without
    // waiting for it) and are still found.
    Add({"Saffron Glow", "Pack B"});
    {
        Database writer(mDatabasePath);
        // Takes the write lock at once, without a write. Other connections can still read, so the
        // search below works while applying the changes fails.
        ASSERT_EQ(writer.execute("BEGIN IMMEDIATE", nullptr, nullptr), 0);
        EXPECT_FALSE(PresetDatabaseSchema::ApplySearchIndexChanges(database, false));
        EXPECT_EQ(Search("saffron"), std::vector<std::string>{"Saffron Glow"});
        // The lock must be given up before the next attempt, which does not wait for it either.
        ASSERT_EQ(writer.execute("COMMIT", nullptr, nullptr), 0);
    }
    EXPECT_TRUE(PresetDatabaseSchema::ApplySearchIndexChanges(database, false));
    EXPECT_EQ(IndexRows("\"saffron\""), 1);
}

TEST_F(SearchIndexTest, AFileMadeWithoutTheIndexGainsItWhenOpened)
{
    Database& database = Model().mDatabase;
    // The triggers go first, so that none is left to fire on a table that is gone.
    for (const char* sql :
         {"DROP TRIGGER preset_search_added", "DROP TRIGGER preset_search_changed",
          "DROP TRIGGER preset_search_removed", "DROP TABLE Preset_Search", "DROP TABLE Preset_Search_Changes"})
        ASSERT_EQ(database.execute(sql, nullptr, nullptr), 0) << sql;
    ASSERT_FALSE(PresetDatabaseSchema::HasSearchIndex(database));
    const std::vector<std::string> plain = Search("lead");
    ASSERT_FALSE(plain.empty());
    // Written meanwhile by a program that knows nothing of the index.
    ASSERT_EQ(database.execute("UPDATE Preset_Id SET name = 'Violet Lead' WHERE name = 'Beta Lead'", nullptr, nullptr),
              0);
    // Taken from the plain search after the rename, this is the list the rebuilt index has to
    // reproduce.
    const std::vector<std::string> renamed = Search("lead");

    // Opened again (here by another instance, on a connection of its own).
    {
        // Constructing the model is all it takes: opening the file adds the missing index.
        PresetBrowserModel reopened(mDatabasePath, {"Corvane DORER"});
        EXPECT_TRUE(PresetDatabaseSchema::HasSearchIndex(reopened.mDatabase));
    }
    EXPECT_TRUE(PresetDatabaseSchema::HasSearchIndex(database));
    // The DROPs do not touch user_version, so a lowered number cannot be what tells the model that
    // the index is missing.
    EXPECT_EQ(PresetDatabaseSchema::ReadUserVersion(database), PresetDatabaseSchema::kSchemaVersion);
    EXPECT_EQ(database.ExecuteInt("SELECT COUNT(*) FROM Preset_Search"),
              database.ExecuteInt("SELECT COUNT(*) FROM Preset_Id"));
    // The index is built from the rows as they are now, so a name written while no trigger existed
    // is in it and the old one is not.
    EXPECT_EQ(IndexRows("\"violetlead\""), 1);
    EXPECT_EQ(IndexRows("\"betalead\""), 0);
    bool indexed = false;
    EXPECT_EQ(Search("lead", &indexed), renamed);
    EXPECT_TRUE(indexed);
    // Shows that the rename did change the list; otherwise the comparison with it would prove
    // little.
    EXPECT_NE(renamed, plain);
}
} // namespace
} // namespace Veloran::JuceVeloranLib
