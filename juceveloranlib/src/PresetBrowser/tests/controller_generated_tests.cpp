// The controller over a generated database of realistic shape: filter
// clicks against direct counts, matching names, and the characteristics
// names query against its plain join form.
#include "basictools/tests/LogTestSupport.h"
#include "juceveloranlib/src/Preset/PresetTaxonomy.h"
#include "juceveloranlib/src/PresetBrowser/PresetListWorker.h"
#include "juceveloranlib/src/PresetBrowser/testing/PresetDatabaseGenerator.h"
#include "juceveloranlib/src/PresetBrowser/tests/ControllerTestFixture.h"
#include "juceveloranlib/src/PresetBrowser/tests/Inside.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <stdexcept>

namespace Veloran::JuceVeloranLib
{
namespace
{
using Testing::ControllerTest;

// The using declarations make the two query-building members callable from the tests, which
// compare the SQL text and the plan itself rather than only what a refresh shows. The inherited
// constructors let it be built with the same arguments as the base controller.
class ExposedController : public PresetBrowserController
{
public:
    using PresetBrowserController::BuildCharacteristicNamesQuery;
    using PresetBrowserController::PlanPresetListUpdate;
    using PresetBrowserController::PresetBrowserController;
};

using Rows = std::set<std::pair<std::string, std::string>>;
using OrderedRows = std::vector<std::pair<std::string, std::string>>;

// SQLite row callback; data has to point to a Rows set. Equal rows collapse and their order is
// lost, which suits comparisons of content only. A NULL becomes "<null>" so that it stays
// different from an empty name.
int PairCallback(void* data, int columnCount, char** values, char**)
{
    if (columnCount >= 2)
        static_cast<Rows*>(data)->emplace(values[0] ? values[0] : "<null>", values[1] ? values[1] : "<null>");
    // Zero lets SQLite go on with the next row; any other value would abort the query and make
    // execute report an error.
    return 0;
}

// Same conversion as PairCallback, but into a vector, so the order of the rows and any repeated
// row survive. Callers use it where a query has to give each row once and in a fixed order.
int OrderedPairCallback(void* data, int columnCount, char** values, char**)
{
    if (columnCount >= 2)
        static_cast<OrderedRows*>(data)->emplace_back(values[0] ? values[0] : "<null>",
                                                      values[1] ? values[1] : "<null>");
    return 0;
}

// The joins of every full preset query of the controller, before the panels' own.
const std::string kFullJoins =
    "INNER JOIN Types_V2 t ON t.key_id = pi.type_v2 LEFT OUTER JOIN Subtypes_V2 st ON st.key_id = pi.subtype_v2 "
    "INNER JOIN Instruments i ON i.key_id = pi.instrument_key INNER JOIN Packs p ON p.key_id = pi.pack INNER "
    "JOIN Variations v ON v.key_id = pi.instrument_variation_key_id LEFT OUTER JOIN Variations v1 ON v1.key_id "
    "= pi.instrument_variation_part1_key_id LEFT OUTER JOIN Variations v2 ON v2.key_id = "
    "pi.instrument_variation_part2_key_id INNER JOIN Sound_Designers sd ON sd.key_id = pi.sound_designer LEFT "
    "OUTER JOIN Featured f ON f.preset_key = pi.key_id AND f.instrument_key = 84 ";

// Fixture for the tests that need a list longer than a few pages. Visible() and Count() let a test
// write its expected number as plain SQL, while Run() and RunInOrder() execute a names query and
// hand back its rows for comparison.
class GeneratedControllerTest : public ControllerTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, because the lines below already use Model() and
        // mController.
        ControllerTest::SetUp();
        PresetDatabaseGeneratorOptions options;
        // The paging tests depend on this size: they assert more than 1000 result rows, or a list
        // longer than four times the rows a refresh reads at first. A smaller database would fail
        // those assertions before anything about paging is checked.
        options.presetCount = 3000;
        options.packCount = 40;
        options.designerCount = 30;
        GeneratePresetDatabase(Model(), options);
        // Opened only once the database is filled. The tests take names from the panels, such as
        // the front of GetNames(), straight after this SetUp, so the lists have to be loaded from
        // the generated rows by then.
        mController->SetBrowserOpen(true);
    }

    Rows Run(const std::string& query)
    {
        // EXPECT rather than ASSERT, since a function that returns a value cannot use ASSERT. A
        // failing query reports its own text and the rows collected so far are still returned.
        Rows rows;
        EXPECT_EQ(Model().mDatabase.execute(query, PairCallback, &rows), 0) << query;
        return rows;
    }
    OrderedRows RunInOrder(const std::string& query)
    {
        OrderedRows rows;
        EXPECT_EQ(Model().mDatabase.execute(query, OrderedPairCallback, &rows), 0) << query;
        return rows;
    }
    // (characteristic, type) rows by the characteristic's key.
    OrderedRows InKeyOrder(const Rows& rows)
    {
        // Each name is looked up for its key, and the pairs are sorted by key first and by the row
        // itself second. Rows with keys 5, 2 and 9 come out as 2, 5, 9 whatever their names. The
        // input is a set, so the result holds each row once, which lets callers detect duplicates
        // by comparing with it.
        std::vector<std::pair<std::int32_t, std::pair<std::string, std::string>>> keyed;
        for (const auto& row : rows)
            keyed.push_back(
                {Model().mDatabase.ExecuteInt("SELECT key_id FROM Characteristics WHERE name = ?", {row.first}), row});
        std::sort(keyed.begin(), keyed.end());
        OrderedRows ordered;
        for (const auto& [key, row] : keyed)
            ordered.push_back(row);
        return ordered;
    }
    std::int32_t Count(const std::string& sql) { return Model().mDatabase.ExecuteInt(sql); }

    // The restriction that the direct counts start from. It names the alias pi, so a query that
    // uses it has to call the preset table pi.
    std::string Visible() const { return "pi.hide_in_browser = 0 AND pi.instrument_key = 84"; }
};

// Three rounds, each a different kind of filter: one type, two characteristics together, then a
// search with a designer. Each round clears the previous selection, refreshes once and compares
// the number of result rows with a count written by hand.
TEST_F(GeneratedControllerTest, FilterClicksMatchDirectCounts)
{
    auto& types = *mController->GetTypesFilter();
    ASSERT_FALSE(types.GetNames().empty());
    const std::string type = types.GetNames().front();
    // With false the selection leaves the refresh to the explicit RefreshResults call below. Tests
    // that pass true make no such call and rely on the selection to refresh.
    types.SetSelection({type}, false);
    mController->RefreshResults();
    EXPECT_EQ(static_cast<std::int32_t>(Model().mResults.size()),
              Count("SELECT COUNT(*) FROM Preset_Id pi JOIN Types_V2 t ON t.key_id = pi.type_v2 WHERE " + Visible() +
                    " AND t.name = " + SqlText(type)));
    // Without this the comparison above would also hold for an empty list against a count of zero.
    EXPECT_GT(Model().mResults.size(), 0u);

    // Packs offered while the type is selected: those of that type's presets.
    std::vector<std::string> packs;
    Model().mDatabase.execute("SELECT DISTINCT p.name FROM Preset_Id pi JOIN Packs p ON p.key_id = pi.pack JOIN "
                              "Types_V2 t ON t.key_id = pi.type_v2 WHERE " +
                                  Visible() + " AND t.name = " + SqlText(type),
                              CollectFirstColumnCallback, &packs);
    // Compared as sets, because the order in which the packs are listed is not what this checks.
    EXPECT_EQ(MatchingNamesOf(*mController->GetPacksFilter()), std::set<std::string>(packs.begin(), packs.end()));

    // The type has to go before the characteristics are tried, since the next direct count has no
    // condition on the type.
    types.ClearSelection(false);
    auto& characteristics = *mController->GetCharacteristicsFilter();
    ASSERT_GE(characteristics.GetNames().size(), 2u);
    const std::string first = characteristics.GetNames()[0];
    const std::string second = characteristics.GetNames()[1];
    characteristics.SetSelection({first, second}, false);
    mController->RefreshResults();
    // An unfinished subquery: the quoted name is appended at each use. Two separate IN terms
    // joined by AND demand a preset that carries both characteristics; a single IN over both names
    // would also count presets that carry just one.
    const std::string has = "SELECT pc.preset_key FROM Preset_Characteristics pc JOIN Characteristics c ON c.key_id "
                            "= pc.characteristic_key WHERE c.name = ";
    EXPECT_EQ(static_cast<std::int32_t>(Model().mResults.size()),
              Count("SELECT COUNT(*) FROM Preset_Id pi WHERE " + Visible() + " AND pi.key_id IN (" + has +
                    SqlText(first) + ") AND pi.key_id IN (" + has + SqlText(second) + ")"));

    characteristics.ClearSelection(false);
    // The search is expected to ignore case and spaces in both the name and the comment, which the
    // count imitates with LOWER and REPLACE. A preset named "Star Dust" becomes "stardust" and
    // matches, and so would one named "Du St".
    mController->SetSearchText("dust");
    mController->GetDesignersFilter()->SetSelection({"Designer 3"}, false);
    mController->RefreshResults();
    EXPECT_EQ(static_cast<std::int32_t>(Model().mResults.size()),
              Count("SELECT COUNT(*) FROM Preset_Id pi JOIN Sound_Designers sd ON sd.key_id = pi.sound_designer "
                    "WHERE " +
                    Visible() +
                    " AND sd.name = 'Designer 3' AND (REPLACE(LOWER(pi.name), ' ', '') LIKE '%dust%' OR "
                    "REPLACE(LOWER(pi.comment), ' ', '') LIKE '%dust%')"));
}

// Runs the controller's query for the characteristics panel next to the panel's own plain join
// query, over several conditions and in both forms the controller can choose. The plain query is
// the reference for the rows; the order by key is expected on top of it.
TEST_F(GeneratedControllerTest, CharacteristicNamesQueryGivesThePlainJoinsRows)
{
    ExposedController exposed(mDatabasePath, &mManager, {"Corvane DORER"});
    // Set before Init so that the setting is already in force when Init runs.
    Inside<PresetBrowserController>(exposed).SetPopulateOnInit(false);
    exposed.Init(false);
    FilterCharacteristicsController& plain = *exposed.GetCharacteristicsFilter();

    struct Case
    {
        // More than a label: the case called "nothing" is exempt from the check that rows were
        // found.
        const char* what;
        std::string joins;
        std::string where;
        std::string extra;
        // The selection's joins: in the join list for the plain form, the
        // preset source of the controller's form.
        std::string characteristicJoins;
        std::string source;
    };
    const std::string packs = "INNER JOIN Packs p ON p.key_id = pi.pack ";
    // These three need no more than the packs join, which the condition on p.factory refers to.
    // The condition 0 = 1 selects no preset and shows that both forms then give no rows instead of
    // an error.
    std::vector<Case> cases = {
        {"names", packs, " WHERE (pi.hide_in_browser = 0) AND (pi.instrument_key=84)", "", "", ""},
        {"user presets", packs, " WHERE (pi.hide_in_browser = 0) AND  (p.factory = 0)  AND (pi.instrument_key=84)", "",
         "", ""},
        {"nothing", packs, " WHERE (0 = 1)", "", "", ""},
    };

    // Full matching-names cases: a type and a search, and a characteristic (grouped) with them.
    auto& characteristics = *exposed.GetCharacteristicsFilter();
    exposed.SetBrowserOpen(true);
    exposed.GetTypesFilter()->SetSelection({exposed.GetTypesFilter()->GetNames().front()}, false);
    exposed.SetSearchText("a");
    // The second pass keeps the type and the search of the first and adds one characteristic. The
    // plain condition then needs a GROUP BY and the controller's form gets a preset source of its
    // own.
    for (const bool grouped : {false, true})
    {
        if (grouped)
            characteristics.SetSelection({characteristics.GetNames()[0]}, false);
        // The refresh has to come before the condition is read, because GetLastBaseCondition
        // returns what the last refresh built.
        exposed.RefreshResults();
        FilterClauses clauses;
        exposed.BuildFilterClauses("a", clauses, false);
        std::string characteristicJoins, condition;
        characteristics.AppendCondition(" AND ", condition, characteristicJoins);
        // Makes sure that each pass really produced the shape it is named after. Otherwise the
        // grouped case could pass while testing the ungrouped query a second time.
        ASSERT_EQ(
            Veloran::Inside<Veloran::JuceVeloranLib::PresetBrowserController>(exposed).GetLastBaseCondition().find(
                "GROUP BY") != std::string::npos,
            grouped);
        ASSERT_EQ(clauses.presetSource.empty(), !grouped);
        cases.push_back(
            {grouped ? "matching, grouped" : "matching", kFullJoins + clauses.joins,
             Veloran::Inside<Veloran::JuceVeloranLib::PresetBrowserController>(exposed).GetLastBaseCondition(),
             BuildSearchRankColumn("a"), characteristicJoins, clauses.presetSource});
    }

    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Puts the characteristic's joins between the common joins and the panels' own. A case
        // with such joins has c.joins equal to kFullJoins followed by clauses.joins, so cutting
        // off kFullJoins.size() characters leaves clauses.joins. A new case with
        // characteristicJoins therefore has to start its joins with kFullJoins, or the cut lands
        // inside other text.
        const std::string plainJoins = c.characteristicJoins.empty()
                                           ? c.joins
                                           : kFullJoins + c.characteristicJoins + c.joins.substr(kFullJoins.size());
        const Rows expected = Run(plain.BuildNamesQuery(plainJoins, c.where, "c", c.extra, ""));
        if (std::string(c.what) != "nothing")
        {
            EXPECT_FALSE(expected.empty());
        }
        // Both forms, whatever the share of presets the condition selects.
        for (const bool many : {false, true})
        {
            SCOPED_TRACE(many ? "many presets" : "few presets");
            const auto rows =
                RunInOrder(exposed.BuildCharacteristicNamesQuery(c.joins, c.where, c.extra, "", c.source, many));
            // The set comparison checks the content and the next one the order and the absence of
            // duplicates. A row returned twice passes here, because the set merges it, and fails
            // there, because InKeyOrder lists it once.
            EXPECT_EQ(Rows(rows.begin(), rows.end()), expected);
            EXPECT_EQ(rows, InKeyOrder(expected));
        }
    }
}
// Compares BuildCharacteristicsInUseQuery with a join over all links, row by row and in order. The
// data is prepared so that one characteristic must be left out and another must come first.
TEST_F(GeneratedControllerTest, CharacteristicsInUseQueryGivesThePlainJoinsRowsInOrder)
{
    // A characteristic of an excluded instrument only, and the vintage one.
    Model().AddCharacteristicsOfPreset({{"Styles", {"Effect Only", VintageFactoryCharacteristic}}});
    // Instrument 2 is in the excluded list below, and these are the links this characteristic
    // gets, so it must not appear in either result.
    Model().mDatabase.execute("INSERT INTO Preset_Characteristics (preset_key, characteristic_key) SELECT pi.key_id, "
                              "c.key_id FROM Preset_Id pi, Characteristics c WHERE pi.instrument_key = 2 AND c.name "
                              "= 'Effect Only'",
                              nullptr, nullptr);
    // OR IGNORE steps over presets that already carry the characteristic. The modulus spreads the
    // links thinly, over keys such as 7, 14 and 21.
    Model().mDatabase.execute("INSERT OR IGNORE INTO Preset_Characteristics (preset_key, characteristic_key) SELECT "
                              "pi.key_id, c.key_id FROM Preset_Id pi, Characteristics c WHERE pi.instrument_key = 84 "
                              "AND pi.key_id % 7 = 0 AND c.name = " +
                                  SqlText(VintageFactoryCharacteristic),
                              nullptr, nullptr);
    const std::string excluded = "2,6,8";
    // In SQLite the comparison c.name == x gives 1 or 0, so sorting it descending puts that one
    // characteristic before all others; the rest follow by name without regard to case.
    const std::string plain =
        "SELECT DISTINCT c.name, ct.name FROM Characteristics c INNER JOIN Characteristics_Types ct ON ct.key_id = "
        "c.type_key INNER JOIN Preset_Characteristics pc ON pc.characteristic_key = c.key_id INNER JOIN Preset_Id pi "
        "ON pi.key_id = pc.preset_key INNER JOIN Instruments i ON i.key_id = pi.instrument_key  WHERE i.key_id  NOT "
        "IN (" +
        excluded + ") ORDER BY c.name == " + SqlText(VintageFactoryCharacteristic) + " DESC, LOWER(c.name)  ASC";
    std::vector<std::pair<std::string, std::string>> expected;
    std::vector<std::pair<std::string, std::string>> rewritten;
    // The lambda captures nothing and can therefore be passed as a plain callback pointer; the
    // target vector arrives through data instead. It keeps the order, which is half of what is
    // compared here.
    const auto collect = [](void* data, int columnCount, char** values, char**) {
        if (columnCount >= 2)
            static_cast<std::vector<std::pair<std::string, std::string>>*>(data)->emplace_back(
                values[0] ? values[0] : "<null>", values[1] ? values[1] : "<null>");
        return 0;
    };
    ASSERT_EQ(Model().mDatabase.execute(plain, collect, &expected), 0);
    ASSERT_EQ(Model().mDatabase.execute(BuildCharacteristicsInUseQuery(excluded), collect, &rewritten), 0);
    // An ASSERT, because front() below needs at least one row; it also keeps two empty results
    // from counting as a match.
    ASSERT_GT(expected.size(), 10u);
    EXPECT_EQ(rewritten, expected);
    EXPECT_EQ(expected.front().first, VintageFactoryCharacteristic);
    EXPECT_TRUE(
        std::none_of(expected.begin(), expected.end(), [](const auto& row) { return row.first == "Effect Only"; }));
}
// The statements the controller ran while the log captured them.
std::vector<std::string> ExecutedStatements(const std::string& logText)
{
    // Takes the text after the marker on each log line that has one and skips the others. The
    // lines are read one by one, so a statement is expected to stand on a single log line.
    std::vector<std::string> statements;
    std::istringstream lines(logText);
    const std::string marker = "[execute] ";
    for (std::string line; std::getline(lines, line);)
        if (const std::size_t at = line.find(marker); at != std::string::npos)
            statements.push_back(line.substr(at + marker.size()));
    return statements;
}

// A statement's query plan, one detail line after the other.
std::string QueryPlan(Database& database, const std::string& statement)
{
    std::string plan;
    // Preparing with this prefix makes SQLite describe the plan instead of running the statement.
    // The fourth column, index 3, holds the readable detail; the parts are joined with "; " so
    // that callers can match a whole detail and not just its beginning.
    Statement explain(database, "EXPLAIN QUERY PLAN " + statement);
    EXPECT_TRUE(explain.IsValid()) << explain.GetError();
    while (explain.Next())
        plan += (plan.empty() ? "" : "; ") + explain.ColumnText(3);
    return plan;
}

bool StartsWith(const std::string& text, const char* start)
{
    // rfind with position 0 can only match at the very start, so it does not search the rest of a
    // long statement.
    return text.rfind(start, 0) == 0;
}

bool Has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The panels' queries of a click read the filter index alone, never the
// preset rows; with a characteristic selected every query starts from that
// characteristic's links and reads the presets by key; the characteristics
// panel, when it checks each characteristic, reads one characteristic's
// links at a time; the designers' counts read the designer index.
TEST_F(GeneratedControllerTest, PanelQueriesReadTheFilterIndexes)
{
    // The element type is spelled out because the getters return pointers to different panel
    // classes, from which no common list type could be deduced.
    for (SmartFilledController* panel : std::initializer_list<SmartFilledController*>{
             mController->GetPacksFilter(), mController->GetTypesFilter(), mController->GetCharacteristicsFilter(),
             mController->GetDesignersFilter()})
        panel->mFilterVisible = true;
    auto& types = *mController->GetTypesFilter();
    auto& packs = *mController->GetPacksFilter();
    auto& designers = *mController->GetDesignersFilter();
    auto& characteristics = *mController->GetCharacteristicsFilter();
    // Kept in a vector before any click, so that indexes 0 and 1 mean the same characteristics in
    // all clicks that use them.
    const std::vector<std::string> characteristicNames = characteristics.GetNames();
    ASSERT_GE(characteristicNames.size(), 2u);

    struct Click
    {
        const char* what;
        std::function<void()> run;
    };
    const Click clicks[] = {
        {"type", [&] { types.SetSelection({types.GetNames().front()}, true); }},
        {"pack", [&] { packs.SetSelection({packs.GetNames().front()}, true); }},
        {"designer", [&] { designers.SetSelection({designers.GetNames().front()}, true); }},
        {"nothing selected", [&] { mController->RefreshResults(); }},
        {"names after a change", [&] { mController->UpdateSmartFilledControllers(false); }},
        {"characteristic", [&] { characteristics.ToggleSelected(characteristicNames[0], false, true); }},
        {"two characteristics and a type",
         [&] {
             characteristics.SetSelection({characteristicNames[0], characteristicNames[1]}, false);
             types.SetSelection({types.GetNames().front()}, true);
         }},
        {"characteristic and a pack",
         [&] {
             characteristics.SetSelection({characteristicNames[1]}, false);
             packs.SetSelection({packs.GetNames().front()}, true);
         }},
    };
    // Count how often each form of the characteristics panel's query was met. Both must be above
    // zero at the end; otherwise the expectations in one of the branches below would never have
    // run.
    int linkChecks = 0;
    int presetLookups = 0;
    for (const Click& click : clicks)
    {
        SCOPED_TRACE(click.what);
        // Done before the log is opened, so that anything run by the clearing is not taken for a
        // statement of the click.
        mController->ClearAllFilters(false);
        std::vector<std::string> statements;
        {
            // The log captures only within this block, and its text is taken before the block
            // ends. The EXPLAIN statements below run after it and so cannot end up among the
            // captured ones.
            logtest::ConfiguredLog log("LogInRelease 1\nLogOutputColors 0\ndatabase notice\n");
            click.run();
            statements = ExecutedStatements(log.Text());
        }
        int panelQueries = 0;
        for (const std::string& statement : statements)
        {
            const std::string plan = QueryPlan(Model().mDatabase, statement);
            // Recognises a query that starts from the links of a selected characteristic by its
            // join text. CROSS JOIN matters here: SQLite does not reorder the tables around it, so
            // the links stay the outer loop.
            const bool fromLinks = Has(statement, "CROSS JOIN Preset_Id pi ON pi.key_id = pc0.preset_key");
            // The panel queries are told apart by how their select lists begin. A change to the
            // head of one of those queries has to be repeated here, or its plan drops out of the
            // checks without any failure.
            const bool panel = StartsWith(statement, "SELECT DISTINCT p.name AS packname") ||
                               StartsWith(statement, "SELECT DISTINCT t.name") ||
                               StartsWith(statement, "SELECT DISTINCT st.name") ||
                               StartsWith(statement, "SELECT DISTINCT sd.name") ||
                               StartsWith(statement, "SELECT DISTINCT v.display_name") ||
                               StartsWith(statement, "SELECT DISTINCT c.name, ct.name");
            if (panel)
                ++panelQueries;
            // Never the whole preset table or the whole link table.
            if (panel || StartsWith(statement, "SELECT DISTINCT(pi.key_id)") ||
                StartsWith(statement, "SELECT pi.key_id,"))
            {
                // Matching up to the separator singles out a full table scan. "SCAN pi; " is found
                // in a plan that walks the whole preset table, while "SCAN pi USING COVERING INDEX
                // pid_filters" is not, and "SCAN pc; " does not match "SCAN pc0; ".
                for (const char* scan : {"SCAN pi", "SCAN pc", "SCAN pc0"})
                {
                    EXPECT_FALSE(Has(plan + "; ", std::string(scan) + "; ")) << statement << "\n" << plan;
                }
            }
            if (fromLinks)
            {
                // The links index alone must give the preset keys of the characteristic, and each
                // preset is then fetched by its key. The filter index must not appear, since that
                // would mean the presets are searched by condition first.
                EXPECT_TRUE(Has(plan, "SEARCH pc0 USING COVERING INDEX pc_characteristic")) << statement << "\n"
                                                                                            << plan;
                EXPECT_TRUE(Has(plan, "SEARCH pi USING INTEGER PRIMARY KEY")) << statement << "\n" << plan;
                EXPECT_FALSE(Has(plan, "pid_filters")) << statement << "\n" << plan;
            }
            else if (panel && Has(statement, "WHERE EXISTS (SELECT pi.key_id AS pKey"))
            {
                // In this form the panel asks for each characteristic whether a matching preset
                // exists among its links, so it needs the links index and a lookup by key and not
                // the filter index.
                ++linkChecks;
                EXPECT_TRUE(Has(plan, "SEARCH pc USING COVERING INDEX pc_characteristic")) << statement << "\n" << plan;
                EXPECT_TRUE(Has(plan, "SEARCH pi USING INTEGER PRIMARY KEY")) << statement << "\n" << plan;
            }
            else if (panel)
            {
                presetLookups += StartsWith(statement, "SELECT DISTINCT c.name, ct.name") ? 1 : 0;
                // The text leaves out the first word of the detail on purpose, so both a SEARCH
                // and a SCAN are accepted as long as the filter index covers all the columns read.
                EXPECT_TRUE(Has(plan, "pi USING COVERING INDEX pid_filters")) << statement << "\n" << plan;
            }
            // The designers' count query begins differently from the heads listed above, so it is
            // counted here and not twice.
            if (StartsWith(statement, "SELECT sd.name, count(pi.key_id)"))
            {
                ++panelQueries;
                EXPECT_TRUE(Has(plan, "USING COVERING INDEX pid_designer")) << plan;
            }
        }
        // The characteristics always ask; the panels without a condition of
        // their own read the result rows.
        EXPECT_GE(panelQueries, 1);
    }
    // Both forms of the characteristics panel were planned.
    EXPECT_GT(linkChecks, 0);
    EXPECT_GT(presetLookups, 0);
}

// A panel without a condition of its own after a click takes its matching
// names from the result rows just read; one with a condition, or any panel
// while characteristics are selected, asks the database.
TEST_F(GeneratedControllerTest, PanelsWithoutConditionOfTheirOwnRunNoQuery)
{
    for (SmartFilledController* panel : std::initializer_list<SmartFilledController*>{
             mController->GetPacksFilter(), mController->GetTypesFilter(), mController->GetDesignersFilter()})
        panel->mFilterVisible = true;
    auto& types = *mController->GetTypesFilter();
    auto& packs = *mController->GetPacksFilter();
    auto& designers = *mController->GetDesignersFilter();
    auto& characteristics = *mController->GetCharacteristicsFilter();
    struct Click
    {
        const char* what;
        std::function<void()> run;
        // These say which panels must ask the database after the click. A panel's own condition is
        // left out when its names are looked up: with a type selected, the result rows hold just
        // that type, while the types panel still has to offer the others. The other panels can
        // take their names from the rows.
        bool packsQuery;
        bool designersQuery;
        bool typesQuery;
    };
    const Click clicks[] = {
        {"nothing selected", [&] { mController->RefreshResults(); }, false, false, false},
        {"type", [&] { types.SetSelection({types.GetNames().front()}, true); }, false, false, true},
        {"pack", [&] { packs.SetSelection({packs.GetNames().front()}, true); }, true, false, false},
        {"designer", [&] { designers.SetSelection({designers.GetNames().front()}, true); }, false, true, false},
        {"search",
         [&] {
             mController->SetSearchText("dust");
             mController->RefreshResults();
         },
         false, false, false},
        {"characteristic", [&] { characteristics.ToggleSelected(characteristics.GetNames().front(), false, true); },
         true, true, true},
    };
    for (const Click& click : clicks)
    {
        SCOPED_TRACE(click.what);
        mController->ClearAllFilters(false);
        // The search click comes before the characteristic click, so its text is cleared
        // explicitly to keep it from narrowing the next one.
        mController->SetSearchText("");
        std::vector<std::string> statements;
        {
            logtest::ConfiguredLog log("LogInRelease 1\nLogOutputColors 0\ndatabase notice\n");
            click.run();
            statements = ExecutedStatements(log.Text());
        }
        const auto matching = [&](const char* head) {
            // The Featured join separates the matching-names queries from other statements with
            // the same beginning. Comparing with exactly 1 or 0 also catches a panel that asks
            // twice for one click.
            return std::count_if(statements.begin(), statements.end(), [&](const std::string& statement) {
                return StartsWith(statement, head) && Has(statement, "LEFT OUTER JOIN Featured f");
            });
        };
        EXPECT_EQ(matching("SELECT DISTINCT p.name AS packname"), click.packsQuery ? 1 : 0);
        EXPECT_EQ(matching("SELECT DISTINCT sd.name"), click.designersQuery ? 1 : 0);
        EXPECT_EQ(matching("SELECT DISTINCT t.name"), click.typesQuery ? 1 : 0);
        // Checked after each click, with or without a query, so that a panel cannot meet the
        // expected count of zero by simply having no names.
        EXPECT_FALSE(MatchingNamesOf(*mController->GetTypesFilter()).empty());
        EXPECT_FALSE(MatchingNamesOf(*mController->GetPacksFilter()).empty());
        EXPECT_FALSE(Veloran::Inside(static_cast<Veloran::JuceVeloranLib::SmartFilledController&>(
                                         *mController->GetDesignersFilter()))
                         .GetMatchingNames()
                         .empty());
    }
}

// What a click shows: the result rows' keys in order and the matching names
// of each panel.
struct ClickRows
{
    // The keys are kept apart from the text of the rows so that a wrong order shows up as a short
    // list of numbers.
    std::vector<std::int32_t> results;
    // What the list shows of each row, in order.
    std::vector<std::string> shownRows;
    std::set<std::string> packs;
    std::set<std::string> types;
    std::set<std::string> subtypes;
    std::set<std::string> characteristics;
    std::set<std::string> variations;
    std::set<std::string> designers;
};

std::string Shows(const PresetResultRow& row)
{
    const PresetDataId& id = row.mId;
    // Packs the visible fields into one string, so that two rows are compared at once and a
    // failure prints all of them. A featured and liked preset with key 12 reads like
    // "12|Name|path|Pack|Designer|Type|Subtype|fl|0"; the flag part is empty when neither holds.
    return std::to_string(row.presetKey) + "|" + id.mName + "|" + row.filePath + "|" + id.mPackName + "|" +
           id.mSoundDesigner + "|" + id.mType + "|" + id.mSubtype + "|" + (row.isFeatured ? "f" : "") +
           (id.mFavorite ? "l" : "") + "|" + std::to_string(id.mVariationIndex);
}

int KeyCallback(void* data, int columnCount, char** values, char**)
{
    if (columnCount >= 1 && values[0] != nullptr)
        static_cast<std::vector<std::int32_t>*>(data)->push_back(std::atoi(values[0]));
    return 0;
}

int NamesCallback(void* data, int columnCount, char** values, char**)
{
    // Gathers the first and second columns into separate sets, which is how one query of the types
    // panel yields both type and subtype names. NULLs are skipped, as a preset without a subtype
    // row gives one in the second column.
    auto& names = *static_cast<std::pair<std::set<std::string>, std::set<std::string>>*>(data);
    if (columnCount >= 1 && values[0] != nullptr)
        names.first.insert(values[0]);
    if (columnCount >= 2 && values[1] != nullptr)
        names.second.insert(values[1]);
    return 0;
}

// A click reads the first rows and the keys; a row further down is read
// with its page when asked for, and a preset is found by its path without
// reading the rows before it.
TEST_F(GeneratedControllerTest, ResultRowsAreReadAPageAtATime)
{
    mController->RefreshResults();
    const PresetResultRows& results = Model().mResults;
    const std::size_t first = 2 * PresetResultRows::kPageRows;
    const std::size_t count = results.size();
    // The list has to be long enough for the last rows and the middle row to lie on different
    // pages that the refresh has not read.
    ASSERT_GT(count, 4 * first);
    EXPECT_EQ(results.HeldRows(), first);

    const std::size_t far = count - 3;
    // A copy, because the reads further down fetch other pages and the row is still needed after
    // them.
    const PresetResultRow row = results[far];
    EXPECT_FALSE(row.filePath.empty());
    // At most one page more, not exactly one: the last page may be shorter. With pages of 100 and
    // 2950 rows, for instance, reading row 2947 would add 50.
    EXPECT_LE(results.HeldRows(), first + PresetResultRows::kPageRows);
    const std::size_t held = results.HeldRows();
    // The middle row's page is read for its path, then found by it.
    EXPECT_EQ(Model().FindResultIndexOfPath(results[count / 2].filePath), static_cast<int>(count / 2));
    // Exactly one full page was added, for reading the middle row itself. Looking it up by its
    // path afterwards added nothing.
    EXPECT_EQ(results.HeldRows(), held + PresetResultRows::kPageRows);
    EXPECT_EQ(Model().FindResultIndexOfPath(row.filePath), static_cast<int>(far));
    EXPECT_EQ(Model().FindResultIndexOfPath("/no/such/preset"), -1);
    // Neither the search for a row already held nor the one for an unknown path may read further
    // pages.
    EXPECT_EQ(results.HeldRows(), held + PresetResultRows::kPageRows);

    // Selecting that row makes it current: navigation starts from there.
    mController->SelectResultAt(static_cast<std::int32_t>(far));
    EXPECT_EQ(Model().mCurrentIndex, static_cast<std::int32_t>(far));
    EXPECT_EQ(Model().mCurrentPresetPath, row.filePath);
    EXPECT_EQ(Model().FindResultIndex(row.mId, 0), static_cast<std::int32_t>(far));
}

// A search of many rows hands its first page over as soon as its rows are
// read, then again with the count and every panel's names, read apart from
// the sorted keys; they are what the keys query gives, and the keys follow
// alone. Overtaken after the first rows, it reads nothing more.
TEST_F(GeneratedControllerTest, AFirstPageCarriesTheCountAndTheNamesOfAllRows)
{
    ExposedController exposed(mDatabasePath, &mManager, {"Corvane DORER"});
    Inside<PresetBrowserController>(exposed).SetPopulateOnInit(false);
    exposed.Init(false);
    for (const std::string text : {"", "a", "e"})
    {
        SCOPED_TRACE("search \"" + text + "\"");
        exposed.SetSearchText(text);
        const PresetListRequest request = exposed.PlanPresetListUpdate();
        // This query is what lets the count and the names be read apart from the sorted keys; the
        // copy with it cleared below serves as the reference, where they come from the keys query.
        ASSERT_FALSE(request.rowNamesQuery.empty());
        PresetListRequest withKeys = request;
        withKeys.rowNamesQuery.clear();
        const PresetListResult expected = RunPresetList(Model().mDatabase, withKeys);
        // The list must go beyond the first rows, or there would be nothing left to deliver after
        // the first page.
        ASSERT_GT(expected.count, request.firstRows) << request.resultQuery;

        std::vector<PresetListResult> ahead;
        // The empty third argument means that nothing can overtake this run. The callback collects
        // what is handed over early, and the return value holds what is left for the end.
        const PresetListResult rest = RunPresetList(
            Model().mDatabase, request, {}, [&](PresetListResult&& first) { ahead.push_back(std::move(first)); });
        ASSERT_EQ(ahead.size(), 2u);
        const PresetListResult& rows = ahead[0];
        EXPECT_TRUE(rows.firstPage);
        EXPECT_FALSE(rows.countKnown);
        EXPECT_FALSE(rows.withNames);
        // Until the count is known, this is just the number of rows read so far, which is why
        // countKnown has to be looked at first.
        EXPECT_EQ(rows.count, request.firstRows);
        ASSERT_EQ(rows.rows.size(), request.firstRows);
        for (std::size_t i = 0; i < rows.rows.size(); ++i)
            EXPECT_EQ(rows.rows[i].presetKey, expected.keys.at(i)) << i;
        // The names are optional values: absent means not read yet, which differs from an empty
        // set saying that nothing matches.
        EXPECT_FALSE(rows.names.types.has_value());

        const PresetListResult& counted = ahead[1];
        EXPECT_TRUE(counted.firstPage);
        EXPECT_TRUE(counted.countKnown);
        EXPECT_TRUE(counted.withNames);
        EXPECT_EQ(counted.count, expected.count);
        EXPECT_EQ(counted.rows.size(), request.firstRows);
        EXPECT_EQ(counted.names.types, expected.names.types);
        EXPECT_EQ(counted.names.subtypes, expected.names.subtypes);
        EXPECT_EQ(counted.names.packs, expected.names.packs);
        EXPECT_EQ(counted.names.designers, expected.names.designers);
        EXPECT_EQ(counted.names.characteristics, expected.names.characteristics);
        EXPECT_EQ(counted.names.variations, expected.names.variations);
        // The names were already delivered with the second page, so the final result does not
        // carry them again.
        EXPECT_FALSE(rest.withNames);
        EXPECT_EQ(rest.keys, expected.keys);
        EXPECT_EQ(rest.count, expected.count);

        // Overtaken once the first rows are handed over: no count, names or keys.
        bool overtaken = false;
        std::size_t handedOver = 0;
        const PresetListResult stopped = RunPresetList(
            Model().mDatabase, request, [&overtaken] { return overtaken; },
            [&](PresetListResult&&) {
                ++handedOver;
                overtaken = true;
            });
        // One delivery only: the second page, with the count and the names, must not arrive after
        // the run was overtaken.
        EXPECT_EQ(handedOver, 1u);
        EXPECT_TRUE(stopped.keys.empty());
        EXPECT_FALSE(stopped.names.types.has_value());
    }
}

// The orders by name, type, designer, bank, instrument (of one instrument
// without presets of several parts) and featured position read the first
// page in the order of indexes, without sorting every preset, also with the
// liked presets first (the liked and the other presets read apart and
// merged), and give the rows and keys the plain joins give sorted by the
// same terms, ties (shared names, designers, banks) and missing subtypes
// included; a search keeps the plain query for the lookups' orders.
TEST_F(GeneratedControllerTest, ListOrdersReadTheFirstPageInIndexOrder)
{
    ExposedController exposed(mDatabasePath, &mManager, {"Corvane DORER"});
    Inside<PresetBrowserController>(exposed).SetPopulateOnInit(false);
    exposed.Init(false);
    // One sort order and how the plain SQL writes it. In terms, %1 stands for the direction; a
    // term with a fixed direction, such as the featured position, is written out and does not turn
    // round with the list.
    struct Order
    {
        std::int32_t column;
        bool featured;
        const char* terms;
        // The liked presets and the others are read apart, then merged.
        bool likedMerged;
    };
    const Order orders[] = {
        {1, false, "LOWER(pi.name) %1", false},
        {2, false, "LOWER(t.name) %1, LOWER(st.name) %1", true},
        {3, false, "LOWER(sd.name) %1", true},
        {5, false, "LOWER(p.name) %1", true},
        {4, false,
         "(CASE WHEN pi.instrument_key_part1 != 0 THEN LOWER(v1.name) ELSE (CASE WHEN pi.instrument_key_part2 != 0 "
         "THEN LOWER(v2.name) ELSE LOWER(i.name) END) END) %1",
         true},
        {1, true, "f.featured_idx DESC, LOWER(pi.name) %1", true},
        {6, false, "f.featured_idx DESC, LOWER(pi.name) %1", true},
    };
    ASSERT_GT(Count("SELECT COUNT(*) FROM Featured"), 0);
    PresetBrowserModel& model = exposed.GetModel();
    // Liked presets spread over the names; ties in every order: runs of
    // presets share a name (in two letter cases), and some have no subtype
    // row (NULL in the type order's second term).
    ASSERT_EQ(model.mDatabase.execute("UPDATE Preset_Id SET favorite = (key_id % 7 = 0);"
                                      "UPDATE Preset_Id SET name = 'Same Name' WHERE key_id % 50 < 3;"
                                      "UPDATE Preset_Id SET name = 'SAME name' WHERE key_id % 50 = 3;"
                                      "UPDATE Preset_Id SET subtype_v2 = 99999 WHERE key_id % 13 = 0",
                                      nullptr, nullptr),
              0);
    // Some liked presets must be among the ties, as key 350 would be, being divisible by both 7
    // and 50. The update went through the other controller's model, so this also shows that the
    // fixture's model sees the same data.
    ASSERT_GT(Count("SELECT COUNT(*) FROM Preset_Id WHERE name = 'Same Name' AND favorite = 1"), 0);
    // Checks one order in one direction: first the plan, then the keys and rows against the plain
    // query. The argument merged says whether the liked and the other presets are expected to be
    // read as two merged streams.
    const auto check = [&](const Order& order, bool liked, bool descending, bool merged) {
        SCOPED_TRACE(std::to_string(order.column) + (order.featured ? " featured" : "") +
                     (liked ? " liked first" : "") + (descending ? " descending" : " ascending"));
        model.mFavoritesFirst = liked;
        model.mSortColumn = order.column;
        model.mFeaturedOrder = order.featured;
        model.mSortDescending = descending;
        model.mSecondarySortColumn = 3;
        model.mSecondarySortDescending = false;
        const PresetListRequest request = exposed.PlanPresetListUpdate();
        // The limit belongs to the question, since it makes this the plan for the first page and
        // not for the whole list.
        const std::string plan =
            QueryPlan(model.mDatabase, request.resultQuery + " LIMIT " + std::to_string(request.firstRows));
        // SQLite uses this wording when it sorts by the whole ORDER BY. When an index already
        // gives the leading terms and only ties are sorted, the text is different, so such a
        // partial sort is allowed.
        EXPECT_FALSE(Has(plan, "USE TEMP B-TREE FOR ORDER BY")) << request.resultQuery << "\n" << plan;
        EXPECT_FALSE(Has(plan + "; ", "SCAN pi; ")) << plan;
        // A merge is expected for the liked orders that are read apart, and also for the two
        // featured orders when the liked presets do not come first, where it does not depend on
        // the flag merged.
        EXPECT_EQ(Has(plan, "MERGE (UNION ALL)"), merged || (!liked && order.featured) || (!liked && order.column == 6))
            << plan;

        std::string terms = order.terms;
        // Replaces one %1 at a time until none is left; the inserted words contain no %1, so the
        // loop ends. Descending, "LOWER(t.name) %1, LOWER(st.name) %1" gets DESC in both places.
        for (std::size_t at = terms.find("%1"); at != std::string::npos; at = terms.find("%1"))
            terms.replace(at, 2, descending ? "DESC" : "ASC");
        std::vector<std::int32_t> expected;
        std::int32_t columns = -1;
        std::vector<std::string> values;
        AllColumnsTarget target{&values, &columns};
        // The reference query repeats the settings made above: the order's own terms, then the
        // designer ascending as the second sort column. Ending with the key leaves no ties, so the
        // two lists can be compared item by item.
        model.mDatabase.execute("SELECT pi.key_id FROM Preset_Id pi " + kFullJoins + "WHERE " + Visible() +
                                    " ORDER BY " + (liked ? "pi.favorite DESC, " : "") + terms +
                                    ", LOWER(sd.name) ASC, pi.key_id",
                                CollectAllColumnsCallback, &target);
        for (const std::string& value : values)
            expected.push_back(std::atoi(value.c_str()));
        const PresetListResult result = RunPresetList(model.mDatabase, request);
        ASSERT_GT(expected.size(), request.firstRows);
        EXPECT_EQ(result.keys, expected);
        ASSERT_EQ(result.rows.size(), request.firstRows);
        for (std::size_t i = 0; i < result.rows.size(); ++i)
            EXPECT_EQ(result.rows[i].presetKey, expected[i]) << i;
        // The whole list, read as the model reads it.
        const std::vector<std::int32_t> all(expected.begin(), expected.begin() + request.firstRows + 100);
        std::vector<std::int32_t> unlimited;
        model.mDatabase.execute(request.resultQuery + " LIMIT " + std::to_string(all.size()), PresetKeyRowCallback,
                                &unlimited);
        EXPECT_EQ(unlimited, all);
    };
    for (const Order& order : orders)
        for (const bool liked : {false, true})
            for (const bool descending : {false, true})
                check(order, liked, descending, liked && order.likedMerged);
    // A liked flag other than 1 or 0 (as an older file may hold) sorts in
    // its place: the liked presets are then not read apart.
    ASSERT_EQ(model.mDatabase.execute("UPDATE Preset_Id SET favorite = NULL WHERE key_id % 50 = 1;"
                                      "UPDATE Preset_Id SET favorite = 2 WHERE key_id % 50 = 2",
                                      nullptr, nullptr),
              0);
    for (const Order& order : orders)
        check(order, true, false, false);
    // Brings all flags back to 0 or 1, on which the index-ordered form with the liked presets
    // first depends in the checks below.
    ASSERT_EQ(model.mDatabase.execute("UPDATE Preset_Id SET favorite = 0 WHERE favorite IS NULL OR favorite = 2",
                                      nullptr, nullptr),
              0);
    model.mFavoritesFirst = false;
    model.mFeaturedOrder = false;
    model.mSortColumn = 3;
    model.mSortDescending = false;
    model.mFavoritesFirst = true;
    // CROSS JOIN fixes the join order in SQLite and serves here as the sign of the index-ordered
    // form. It is expected for the designer order with and without the liked presets first, and
    // must be gone as soon as a search or a browsing mode limits the list.
    EXPECT_TRUE(Has(exposed.PlanPresetListUpdate().resultQuery, "CROSS JOIN"));
    model.mFavoritesFirst = false;
    EXPECT_TRUE(Has(exposed.PlanPresetListUpdate().resultQuery, "CROSS JOIN"));
    exposed.SetSearchText("a");
    EXPECT_FALSE(Has(exposed.PlanPresetListUpdate().resultQuery, "CROSS JOIN"));
    exposed.SetSearchText("");
    // A part of the list (the liked presets) is found by its own index.
    model.mBrowsingMode = 1;
    EXPECT_FALSE(Has(exposed.PlanPresetListUpdate().resultQuery, "CROSS JOIN"));
    model.mBrowsingMode = 0;
}

// A search in name order reads its first rows in the name index's order:
// the name matches first, then the comment matches, each in name order
// with their ties, as the whole sorted list gives them; with few name
// matches the comment matches fill the page, with none the page is theirs.
TEST_F(GeneratedControllerTest, SearchFirstRowsFollowTheRankThenTheName)
{
    ExposedController exposed(mDatabasePath, &mManager, {"Corvane DORER"});
    Inside<PresetBrowserController>(exposed).SetPopulateOnInit(false);
    exposed.Init(false);
    PresetBrowserModel& model = exposed.GetModel();
    // Comment matches for "zebra" are frequent, one in nine keys, while name matches are rare, two
    // in 400, so the first page needs both. The order of the updates counts: key 99 is divisible
    // by 9 and by 11 and ends up with the comment "okapi".
    ASSERT_EQ(model.mDatabase.execute("UPDATE Preset_Id SET comment = 'a zebra here' WHERE key_id % 9 = 0;"
                                      "UPDATE Preset_Id SET name = 'Zebra' WHERE key_id % 400 = 0;"
                                      "UPDATE Preset_Id SET name = 'ZEBRA two' WHERE key_id % 400 = 1;"
                                      "UPDATE Preset_Id SET comment = 'okapi' WHERE key_id % 11 = 0",
                                      nullptr, nullptr),
              0);
    model.mSortColumn = 1;
    model.mSecondarySortColumn = 3;
    model.mFeaturedOrder = false;
    model.mFavoritesFirst = false;
    // "ze bra" must behave like "zebra", because spaces are ignored. "okapi" was put into comments
    // only, and the last text is meant to match no preset, which covers the empty result.
    for (const std::string text : {"a", "e", "zebra", "ze bra", "okapi", "nothing like it"})
        for (const bool descending : {false, true})
        {
            SCOPED_TRACE(text + (descending ? " descending" : " ascending"));
            exposed.SetSearchText(text);
            model.mSortDescending = descending;
            const PresetListRequest request = exposed.PlanPresetListUpdate();
            ASSERT_FALSE(request.rankedRowsQuery.empty());
            const std::string plan = QueryPlan(model.mDatabase, request.rankedRowsQuery);
            EXPECT_FALSE(Has(plan, "USE TEMP B-TREE FOR ORDER BY")) << plan;
            std::vector<std::int32_t> all;
            // The full sorted list is the reference, since the ranked query is only a quicker way
            // to its first rows.
            model.mDatabase.execute(request.resultQuery, PresetKeyRowCallback, &all);
            const PresetListResult result = RunPresetList(model.mDatabase, request);
            EXPECT_EQ(result.keys, all);
            EXPECT_EQ(result.count, all.size());
            // A search with few matches gives fewer rows than a page; with none, both sizes are
            // zero and the loop below has nothing to compare.
            ASSERT_EQ(result.rows.size(), std::min(all.size(), request.firstRows));
            for (std::size_t i = 0; i < result.rows.size(); ++i)
                EXPECT_EQ(result.rows[i].presetKey, all[i]) << i;
        }
    // Both ranks on the first page, and only the second.
    exposed.SetSearchText("zebra");
    model.mSortDescending = false;
    const PresetListResult zebra = RunPresetList(model.mDatabase, exposed.PlanPresetListUpdate());
    ASSERT_EQ(zebra.rows.size(), PresetResultRows::kPageRows * 2);
    const auto named = [](const PresetResultRow& row) {
        std::string name = row.mId.mName;
        // The cast to unsigned char is needed because tolower is undefined for negative values,
        // which a plain char can have outside ASCII.
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        return name.find("zebra") != std::string::npos;
    };
    // The first row matches by its name and the last only by its comment, so the page really
    // crosses from one rank to the other.
    EXPECT_TRUE(named(zebra.rows.front())) << zebra.rows.front().mId.mName;
    EXPECT_FALSE(named(zebra.rows.back())) << zebra.rows.back().mId.mName;
    exposed.SetSearchText("");
    // Without a search there is no rank to sort by, so no ranked query is planned.
    EXPECT_TRUE(exposed.PlanPresetListUpdate().rankedRowsQuery.empty());
}

// Presets removed after a click leave stand-ins (their key only) in the
// rows not yet read, never a shifted or missing row.
TEST_F(GeneratedControllerTest, RowsRemovedAfterAClickStandIn)
{
    mController->RefreshResults();
    PresetResultRows& results = Model().mResults;
    const std::size_t count = results.size();
    ASSERT_GT(count, 1000u);
    const std::size_t gone = 700;
    // The key of row 700 without reading its row: the keys are known.
    std::int32_t key = 0;
    // Tries key after key and asks only for its position, until the one at row 700 is found. The
    // upper bound merely ends the loop if no key fits, and the assertion after it then reports
    // that.
    for (std::int32_t candidate = 1; key == 0 && candidate < 100000; ++candidate)
        if (const auto index = results.IndexOfKey(candidate); index && *index == gone)
            key = candidate;
    ASSERT_NE(key, 0);
    // Shows that finding the key read no further rows. The row must still be unread when its
    // preset is deleted, or the page held in memory would hide the deletion.
    ASSERT_EQ(results.HeldRows(), 2 * PresetResultRows::kPageRows);
    // Deleted directly in the database, so the result list is not told and keeps the key at its
    // place.
    ASSERT_EQ(
        Model().mDatabase.execute("DELETE FROM Preset_Id WHERE key_id = " + std::to_string(key), nullptr, nullptr), 0);
    EXPECT_EQ(results.size(), count);
    EXPECT_EQ(results[gone].presetKey, key);
    EXPECT_TRUE(results[gone].filePath.empty());
    EXPECT_FALSE(results[gone + 1].filePath.empty());
    EXPECT_FALSE(results[gone - 1].filePath.empty());
    EXPECT_FALSE(mController->SelectResultAt(static_cast<std::int32_t>(gone)));
    // An index equal to the size is already outside the list. The cast drops the value, since only
    // the exception matters.
    EXPECT_THROW(static_cast<void>(results[count]), std::out_of_range);
}

// Adds the awkward rows in which a rewritten query could differ from the plain joins: links to
// presets that no list shows, references without a row behind them, a preset featured twice and a
// subtype with an empty name. Shown() reads what the controller holds, and Plain() works out the
// same from the simple queries.
class PlainFormsTest : public GeneratedControllerTest
{
protected:
    void SetUp() override
    {
        GeneratedControllerTest::SetUp();
        // Characteristics only presets of another instrument carry, only
        // hidden presets, only presets of a missing pack, and one of a missing type.
        Model().AddCharacteristicsOfPreset({{"Styles", {"Elsewhere", "Hidden Only", "Packless"}}});
        // No type has key 999, so an inner join with the types drops this characteristic: it can
        // be selected by name but must not be listed.
        Exec("INSERT INTO Characteristics (name, type_key) VALUES ('Typeless', 999)");
        Link("Elsewhere", "instrument_key = 2 AND key_id % 3 = 0");
        Link("Hidden Only", "hide_in_browser = 1");
        Link("Typeless", "instrument_key = 84 AND key_id % 11 = 0");
        // Pack 99999 has no row, so the inner join on the packs removes these presets from the
        // lists. The update has to come before the next Link, which finds its presets by that
        // pack.
        Exec("UPDATE Preset_Id SET pack = 99999 WHERE instrument_key = 84 AND key_id % 101 = 1");
        Link("Packless", "pack = 99999");
        // A featured preset at a second position: two result rows.
        Exec("INSERT INTO Featured (featured_idx, instrument_key, preset_key) SELECT f.featured_idx + 5000, 84, "
             "f.preset_key FROM Featured f JOIN Preset_Id pi ON pi.key_id = f.preset_key WHERE f.instrument_key = "
             "84 AND pi.instrument_key = 84 AND pi.hide_in_browser = 0 AND pi.pack != 99999 ORDER BY "
             "f.featured_idx LIMIT 1");
        mTwiceFeatured = Count("SELECT preset_key FROM Featured WHERE featured_idx >= 5000");
        // Presets without a subtype row, and a subtype with an empty name.
        Exec("UPDATE Preset_Id SET subtype_v2 = 0 WHERE instrument_key = 84 AND key_id % 53 = 2");
        // A subtype that exists but has an empty name, as opposed to the presets above, for which
        // the join finds no subtype and gives NULL.
        Exec("INSERT INTO Subtypes_V2 (key_id, name, type_key) VALUES (9999, '', (SELECT MIN(key_id) FROM "
             "Types_V2))");
        Exec("UPDATE Preset_Id SET subtype_v2 = 9999, type_v2 = (SELECT MIN(key_id) FROM Types_V2) WHERE "
             "instrument_key = 84 AND key_id % 59 = 3");
        // The rows were changed by plain SQL behind the controller's back, so its lists of names
        // are loaded again here.
        mController->UpdateSmartFilledControllers(false);
    }

    std::int32_t mTwiceFeatured = 0;

    // The ASSERT leaves only this helper, not the caller: after a failed statement the test is
    // marked as failed but goes on.
    void Exec(const std::string& sql) { ASSERT_EQ(Model().mDatabase.execute(sql, nullptr, nullptr), 0) << sql; }
    void Link(const std::string& characteristic, const std::string& presets)
    {
        // The characteristic is looked up by name inside the statement, so it must already exist
        // when this runs. The argument presets is a bare SQL condition on the columns of
        // Preset_Id.
        Exec("INSERT OR IGNORE INTO Preset_Characteristics (preset_key, characteristic_key) SELECT key_id, (SELECT "
             "key_id FROM Characteristics WHERE name = " +
             SqlText(characteristic) + ") FROM Preset_Id WHERE " + presets);
    }

    // The controller's rows after the last refresh.
    ClickRows Shown()
    {
        ClickRows rows;
        // Walking the whole list reads all of its pages, so a check of how many rows are held has
        // to come before a call of Shown().
        for (const PresetResultRow& row : Model().mResults)
        {
            rows.results.push_back(row.presetKey);
            rows.shownRows.push_back(Shows(row));
        }
        rows.packs = MatchingNamesOf(*mController->GetPacksFilter());
        rows.types = MatchingNamesOf(*mController->GetTypesFilter());
        rows.subtypes = Veloran::Inside(static_cast<Veloran::JuceVeloranLib::SmartFilledController&>(
                                            *mController->GetSubtypesFilter()))
                            .GetMatchingNames();
        rows.characteristics = Veloran::Inside(static_cast<Veloran::JuceVeloranLib::SmartFilledController&>(
                                                   *mController->GetCharacteristicsFilter()))
                                   .GetMatchingNames();
        rows.variations = Veloran::Inside(static_cast<Veloran::JuceVeloranLib::SmartFilledController&>(
                                              *mController->GetVariationsFilter()))
                              .GetMatchingNames();
        rows.designers = Veloran::Inside(static_cast<Veloran::JuceVeloranLib::SmartFilledController&>(
                                             *mController->GetDesignersFilter()))
                             .GetMatchingNames();
        return rows;
    }

    // The same rows by the plain query forms: the characteristics' joins in
    // the join list after the preset table, the characteristics panel as
    // FilterCharacteristicsController::BuildNamesQuery, each panel's
    // condition as the matching-names table lists them.
    ClickRows Plain()
    {
        // Starts from what is shown and then overwrites each part with the plain result. The
        // subtypes and variations are replaced only while their panels are offered; otherwise they
        // stay as shown and compare equal.
        ClickRows rows = Shown();
        const std::string text = Model().mSearchText;
        FilterClauses clauses;
        mController->BuildFilterClauses(text, clauses, false);
        std::string characteristicJoins, unused;
        // Only the joins are wanted from this call. The condition it also builds is already part
        // of the clauses and is thrown away.
        mController->GetCharacteristicsFilter()->AppendCondition(" AND ", unused, characteristicJoins);
        const std::string joins = kFullJoins + characteristicJoins + clauses.joins;
        const std::string extra = BuildSearchRankColumn(text);
        const std::string& prefix = clauses.instrumentPrefix;
        // Appends the conditions that are not empty, with WHERE before the first and AND before
        // the others. With an empty start and the conditions A and B it gives " WHERE A AND B"; if
        // clauses.where already has text, both are added with AND.
        const auto with = [&](std::initializer_list<const std::string*> conditions) {
            std::string where = clauses.where;
            for (const std::string* condition : conditions)
                if (!condition->empty())
                    where += (where.empty() ? " WHERE " : " AND ") + *condition;
            return where;
        };
        // The order of this list matters, because the text is compared with the controller's own
        // condition below, character by character.
        std::string base = with({&clauses.packsCondition, &clauses.typesCondition, &clauses.characteristicsCondition,
                                 &clauses.instrumentCondition, &clauses.variationsCondition,
                                 &clauses.designersCondition, &clauses.extraCondition});
        // The joins give one row for each selected characteristic a preset carries. With two
        // selected, a preset that has both forms a group of 2 and stays, and one that has a single
        // characteristic forms a group of 1 and is dropped.
        if (const std::size_t selected = mController->GetCharacteristicsFilter()->GetSelectedSet().size())
            base += " GROUP BY pi.key_id HAVING COUNT(pi.key_id) = " + std::to_string(selected) + " ";
        EXPECT_EQ(
            base,
            Veloran::Inside<Veloran::JuceVeloranLib::PresetBrowserController>(*mController).GetLastBaseCondition());

        const auto names = [&](const std::string& query) {
            std::pair<std::set<std::string>, std::set<std::string>> found;
            EXPECT_EQ(Model().mDatabase.execute(query, NamesCallback, &found), 0) << query;
            return found;
        };
        rows.results.clear();
        rows.shownRows.clear();
        const PresetBrowserModel& m = Model();
        const std::string results =
            prefix + BuildSearchColumns(text) + joins + base +
            BuildOrderByClause(m.mFavoritesFirst, m.mFeaturedOrder, m.mSortColumn, m.mSortDescending,
                               m.mSecondarySortColumn, m.mSecondarySortDescending, !text.empty()) +
            // The list breaks ties by key so that its pages agree.
            ", pi.key_id";
        // The same statement runs twice, once for the keys and once for complete rows, because
        // each callback fills one kind of target.
        EXPECT_EQ(Model().mDatabase.execute(results, KeyCallback, &rows.results), 0) << results;
        std::vector<PresetResultRow> all;
        EXPECT_EQ(Model().mDatabase.execute(results, PresetResultRowsCallback, &all), 0) << results;
        for (const PresetResultRow& row : all)
            rows.shownRows.push_back(Shows(row));
        // The characteristics panel gets the full condition, its own selection included, so it
        // lists what can still be combined with the selected ones. The panels below leave out
        // their own condition instead.
        rows.characteristics =
            names(mController->GetCharacteristicsFilter()->BuildNamesQuery(joins, base, "c", extra, prefix)).first;
        if (mController->GetVariationsFilter()->mOffered)
            rows.variations =
                names(mController->GetVariationsFilter()->BuildNamesQuery(
                          joins,
                          with({&clauses.packsCondition, &clauses.typesCondition, &clauses.characteristicsCondition,
                                &clauses.instrumentCondition, &clauses.designersCondition, &clauses.extraCondition}),
                          "v", extra, prefix))
                    .first;
        // The condition on the types is left out so that the other types stay on offer. The extra
        // column st.name brings the subtypes along in the same query, as the second column.
        const auto types = names(mController->GetTypesFilter()->BuildNamesQuery(
            joins,
            with({&clauses.packsCondition, &clauses.characteristicsCondition, &clauses.instrumentCondition,
                  &clauses.variationsCondition, &clauses.designersCondition, &clauses.extraCondition}),
            "t", ", st.name " + extra, prefix));
        rows.types = types.first;
        if (mController->GetSubtypesFilter()->mOffered)
            rows.subtypes = types.second;
        rows.packs =
            names(mController->GetPacksFilter()->BuildNamesQuery(
                      joins,
                      with({&clauses.typesCondition, &clauses.characteristicsCondition, &clauses.instrumentCondition,
                            &clauses.variationsCondition, &clauses.designersCondition, &clauses.extraCondition}),
                      "p", extra, prefix))
                .first;
        rows.designers =
            names(mController->GetDesignersFilter()->BuildNamesQuery(
                      joins,
                      with({&clauses.packsCondition, &clauses.typesCondition, &clauses.characteristicsCondition,
                            &clauses.instrumentCondition, &clauses.variationsCondition, &clauses.extraCondition}),
                      "sd", extra, prefix))
                .first;
        return rows;
    }

    // The characteristics the names panels list, and the plain form's rows in key order.
    std::pair<OrderedRows, OrderedRows> CharacteristicNames()
    {
        FilterClauses clauses;
        mController->BuildFilterClauses("", clauses, true);
        std::string where = clauses.where;
        if (!clauses.instrumentCondition.empty())
            where += (where.empty() ? " WHERE " : " AND ") + clauses.instrumentCondition;
        // The plain rows are read first; the controller then refreshes its lists, from which the
        // shown rows are taken.
        const Rows plain = Run(mController->GetCharacteristicsFilter()->BuildNamesQuery(
            "INNER JOIN Packs p ON p.key_id = pi.pack " + clauses.joins, where, "c", "", clauses.instrumentPrefix));
        mController->UpdateSmartFilledControllers(false);
        OrderedRows shown;
        const auto& filter = *mController->GetCharacteristicsFilter();
        for (const auto& [type, characteristics] : Veloran::Inside(filter).GetNamesByType())
            for (const std::string& name : characteristics)
                shown.emplace_back(name, type);
        // The panels' lists are per type; the names list keeps the query's order.
        OrderedRows ordered;
        // The lists by type have lost the overall order, so the rows are put back in the order of
        // GetNames(). With names B, A and the pairs (A, x) and (B, y), the result is (B, y), (A,
        // x).
        for (const std::string& name : filter.GetNames())
            for (const auto& row : shown)
                if (row.first == name)
                    ordered.push_back(row);
        return {ordered, InKeyOrder(plain)};
    }
};

void ExpectSameRows(const ClickRows& shown, const ClickRows& plain)
{
    EXPECT_EQ(shown.results, plain.results);
    EXPECT_EQ(shown.shownRows.size(), plain.shownRows.size());
    // The form of mismatch with four iterators stops at the end of the shorter list, so lists of
    // different length can be passed. Only the first difference is reported, which keeps a shifted
    // list from filling the output.
    const auto differs =
        std::mismatch(shown.shownRows.begin(), shown.shownRows.end(), plain.shownRows.begin(), plain.shownRows.end());
    // Both iterators must point to a row before they are printed. If one list is just the
    // beginning of the other, the size comparison above is what fails.
    if (differs.first != shown.shownRows.end() && differs.second != plain.shownRows.end())
        ADD_FAILURE() << "row " << (differs.first - shown.shownRows.begin()) << ": " << *differs.first << " against "
                      << *differs.second;
    EXPECT_EQ(shown.packs, plain.packs);
    EXPECT_EQ(shown.types, plain.types);
    EXPECT_EQ(shown.subtypes, plain.subtypes);
    EXPECT_EQ(shown.characteristics, plain.characteristics);
    EXPECT_EQ(shown.variations, plain.variations);
    EXPECT_EQ(shown.designers, plain.designers);
}

// Every click gives the rows of the plain query forms: the result list in
// its order and each panel's matching names, with the links by
// characteristic and without them (an older file that could not gain them).
TEST_F(PlainFormsTest, ClicksGiveThePlainFormsRows)
{
    auto& types = *mController->GetTypesFilter();
    auto& packs = *mController->GetPacksFilter();
    auto& designers = *mController->GetDesignersFilter();
    auto& characteristics = *mController->GetCharacteristicsFilter();
    const std::vector<std::string> c = characteristics.GetNames();
    const std::vector<std::string> t = types.GetNames();
    const std::vector<std::string> p = packs.GetNames();
    const std::vector<std::string> d = designers.GetNames();
    // The clicks below use the characteristics up to index 7, and types and packs up to index 1,
    // so the table can only be built when that many names exist.
    ASSERT_GE(c.size(), 8u);
    ASSERT_GE(t.size(), 2u);
    ASSERT_GE(p.size(), 2u);
    ASSERT_GE(d.size(), 1u);
    EXPECT_EQ(std::count(c.begin(), c.end(), "Typeless"), 0);

    struct Click
    {
        const char* what;
        // The browsing mode, used here as 0 for all presets, 1 for the liked ones, 2 for a tag and
        // 3 for user presets.
        std::int32_t mode;
        std::string search;
        std::vector<std::string> characteristics;
        std::vector<std::string> types;
        std::vector<std::string> packs;
        std::vector<std::string> designers;
        // The result list's first sort column: by type many rows tie.
        std::int32_t sortColumn = 1;
    };
    // Each entry is a whole state and not a step from the one before. The last four select
    // characteristics by name that SetUp gave to presets outside the list or that have no type.
    const Click clicks[] = {
        {"nothing", 0, "", {}, {}, {}, {}},
        {"type", 0, "", {}, {t[0]}, {}, {}},
        {"two types", 0, "", {}, {t[0], t[1]}, {}, {}},
        {"pack", 0, "", {}, {}, {p[1]}, {}},
        {"designer", 0, "", {}, {}, {}, {d[0]}},
        {"characteristic", 0, "", {c[0]}, {}, {}, {}},
        {"two characteristics", 0, "", {c[0], c[1]}, {}, {}, {}},
        {"two characteristics and a type", 0, "", {c[2], c[3]}, {t[0]}, {}, {}},
        {"characteristic, pack and designer", 0, "", {c[4]}, {}, {p[0]}, {d[0]}},
        {"six characteristics", 0, "", {c[0], c[1], c[2], c[3], c[4], c[5]}, {}, {}, {}},
        {"search", 0, "dust", {}, {}, {}, {}},
        {"search and characteristic", 0, "a", {c[6]}, {}, {}, {}},
        {"liked", 1, "", {}, {}, {}, {}},
        {"liked and characteristic", 1, "", {c[7]}, {}, {}, {}},
        {"user presets", 3, "", {}, {}, {}, {}},
        {"user presets and characteristic", 3, "", {c[1]}, {t[1]}, {}, {}},
        {"tag", 2, "", {}, {}, {}, {}},
        {"tag and characteristic", 2, "", {c[2]}, {}, {}, {}},
        {"tag and two characteristics", 2, "", {c[2], c[3]}, {}, {}, {}},
        {"by type", 0, "", {}, {}, {}, {}, 2},
        {"by type, characteristic", 0, "", {c[3]}, {}, {}, {}, 2},
        {"by pack, characteristic and type", 0, "", {c[5]}, {t[0]}, {}, {}, 5},
        {"other instrument's characteristic", 0, "", {"Elsewhere"}, {}, {}, {}},
        {"hidden presets' characteristic", 0, "", {"Hidden Only"}, {}, {}, {}},
        {"characteristic of a missing pack", 0, "", {"Packless"}, {}, {}, {}},
        {"characteristic of a missing type", 0, "", {"Typeless", c[0]}, {}, {}, {}},
    };
    // The round with the index must come first, because dropping it is not undone within the test.
    // The second round expects the same rows without it.
    for (const bool linkIndex : {true, false})
    {
        SCOPED_TRACE(linkIndex ? "link index" : "no link index");
        if (!linkIndex)
            Exec("DROP INDEX pc_characteristic");
        bool nonEmpty = false;
        for (const Click& click : clicks)
        {
            SCOPED_TRACE(click.what);
            mController->ClearAllFilters(false);
            Model().mBrowsingMode = click.mode;
            Model().mSortColumn = click.sortColumn;
            mController->GetTagsController().mSelectedTag = "Red";
            mController->SetSearchText(click.search);
            // All selections are set without refreshing, and the single RefreshResults below then
            // applies them together.
            characteristics.SetSelection(click.characteristics, false);
            types.SetSelection(click.types, false);
            packs.SetSelection(click.packs, false);
            designers.SetSelection(click.designers, false);
            mController->RefreshResults();
            // Only the first rows are read until others are asked for.
            EXPECT_LE(Model().mResults.HeldRows(), 2 * PresetResultRows::kPageRows);
            const ClickRows shown = Shown();
            ExpectSameRows(shown, Plain());
            // Remembers whether any click with a characteristic found presets. If all of them came
            // back empty, the shown and the plain rows would agree without proving anything.
            nonEmpty = nonEmpty || (!shown.results.empty() && !click.characteristics.empty());
            if (std::string(click.what) == "nothing")
            {
                // The preset with two featured positions must appear twice, just as the plain
                // joins give it.
                EXPECT_EQ(std::count(shown.results.begin(), shown.results.end(), mTwiceFeatured), 2);
            }
            // Only a click with exactly one characteristic is considered, since these three are
            // carried solely by presets that the list leaves out: of another instrument, hidden,
            // or with a pack that has no row.
            const std::string single = click.characteristics.size() == 1 ? click.characteristics.front() : "";
            if (single == "Elsewhere" || single == "Hidden Only" || single == "Packless")
            {
                EXPECT_TRUE(shown.results.empty());
                EXPECT_TRUE(shown.types.empty());
            }
        }
        EXPECT_TRUE(nonEmpty);
        for (const std::int32_t mode : {0, 1, 3})
        {
            SCOPED_TRACE(mode);
            mController->ClearAllFilters(false);
            Model().mBrowsingMode = mode;
            const auto [shown, plain] = CharacteristicNames();
            EXPECT_EQ(shown, plain);
            // Equal lists alone would not be enough, as two empty ones are equal too.
            EXPECT_FALSE(shown.empty());
        }
        Model().mBrowsingMode = 0;
        Model().mSortColumn = 1;
    }
}
} // namespace
} // namespace Veloran::JuceVeloranLib
