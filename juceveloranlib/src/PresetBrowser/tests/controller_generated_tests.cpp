// The controller over a generated database of realistic shape: filter
// clicks against direct counts, matching names, and the characteristics
// names query against its plain join form.
#include "basictools/tests/LogTestSupport.h"
#include "juceveloranlib/src/Preset/PresetTaxonomy.h"
#include "juceveloranlib/src/PresetBrowser/PresetDatabaseGenerator.h"
#include "juceveloranlib/src/PresetBrowser/tests/ControllerTestFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace Veloran::JuceVeloranLib
{
namespace
{
using Testing::ControllerTest;

class ExposedController : public PresetBrowserController
{
public:
    using PresetBrowserController::BuildCharacteristicNamesQuery;
    using PresetBrowserController::PresetBrowserController;
};

using Rows = std::set<std::pair<std::string, std::string>>;

int PairCallback(void* data, int columnCount, char** values, char**)
{
    if (columnCount >= 2)
        static_cast<Rows*>(data)->emplace(values[0] ? values[0] : "<null>", values[1] ? values[1] : "<null>");
    return 0;
}

class GeneratedControllerTest : public ControllerTest
{
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        PresetDatabaseGeneratorOptions options;
        options.presetCount = 3000;
        options.packCount = 40;
        options.designerCount = 30;
        GeneratePresetDatabase(Model(), options);
        mController->SetBrowserOpen(true);
    }

    Rows Run(const std::string& query)
    {
        Rows rows;
        EXPECT_EQ(Model().mDatabase.execute(query, PairCallback, &rows), 0) << query;
        return rows;
    }
    std::int32_t Count(const std::string& sql) { return Model().mDatabase.ExecuteInt(sql); }

    std::string Visible() const { return "pi.hide_in_browser = 0 AND pi.instrument_key = 84"; }
};

TEST_F(GeneratedControllerTest, FilterClicksMatchDirectCounts)
{
    auto& types = *mController->GetTypesFilter();
    ASSERT_FALSE(types.GetNames().empty());
    const std::string type = types.GetNames().front();
    types.SetSelection({type}, false);
    mController->RefreshResults();
    EXPECT_EQ(static_cast<std::int32_t>(Model().mResults.size()),
              Count("SELECT COUNT(*) FROM Preset_Id pi JOIN Types_V2 t ON t.key_id = pi.type_v2 WHERE " + Visible() +
                    " AND t.name = " + SqlText(type)));
    EXPECT_GT(Model().mResults.size(), 0u);

    // Packs offered while the type is selected: those of that type's presets.
    std::vector<std::string> packs;
    Model().mDatabase.execute("SELECT DISTINCT p.name FROM Preset_Id pi JOIN Packs p ON p.key_id = pi.pack JOIN "
                              "Types_V2 t ON t.key_id = pi.type_v2 WHERE " +
                                  Visible() + " AND t.name = " + SqlText(type),
                              CollectFirstColumnCallback, &packs);
    EXPECT_EQ(mController->GetPacksFilter()->GetMatchingNames(), std::set<std::string>(packs.begin(), packs.end()));

    types.ClearSelection(false);
    auto& characteristics = *mController->GetCharacteristicsFilter();
    ASSERT_GE(characteristics.GetNames().size(), 2u);
    const std::string first = characteristics.GetNames()[0];
    const std::string second = characteristics.GetNames()[1];
    characteristics.SetSelection({first, second}, false);
    mController->RefreshResults();
    const std::string has = "SELECT pc.preset_key FROM Preset_Characteristics pc JOIN Characteristics c ON c.key_id "
                            "= pc.characteristic_key WHERE c.name = ";
    EXPECT_EQ(static_cast<std::int32_t>(Model().mResults.size()),
              Count("SELECT COUNT(*) FROM Preset_Id pi WHERE " + Visible() + " AND pi.key_id IN (" + has +
                    SqlText(first) + ") AND pi.key_id IN (" + has + SqlText(second) + ")"));

    characteristics.ClearSelection(false);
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

TEST_F(GeneratedControllerTest, CharacteristicNamesQueryGivesThePlainJoinsRows)
{
    ExposedController exposed(mDatabasePath, &mManager, {"Corvane DORER"});
    exposed.SetPopulateOnInit(false);
    exposed.Init(false);
    FilterCharacteristicsController& plain = *exposed.GetCharacteristicsFilter();

    struct Case
    {
        const char* what;
        std::string joins;
        std::string where;
        std::string extra;
    };
    const std::string packs = "INNER JOIN Packs p ON p.key_id = pi.pack ";
    std::vector<Case> cases = {
        {"names", packs, " WHERE (pi.hide_in_browser = 0) AND (pi.instrument_key=84)", ""},
        {"user presets", packs, " WHERE (pi.hide_in_browser = 0) AND  (p.factory = 0)  AND (pi.instrument_key=84)", ""},
        {"nothing", packs, " WHERE (0 = 1)", ""},
    };

    // A full matching-names case: a characteristic (grouped), a type and a search.
    auto& characteristics = *exposed.GetCharacteristicsFilter();
    exposed.SetBrowserOpen(true);
    characteristics.SetSelection({characteristics.GetNames()[0]}, false);
    exposed.GetTypesFilter()->SetSelection({exposed.GetTypesFilter()->GetNames().front()}, false);
    exposed.SetSearchText("a");
    exposed.RefreshResults();
    FilterClauses clauses;
    exposed.BuildFilterClauses("a", clauses, false);
    const std::string fullJoins =
        "INNER JOIN Types_V2 t ON t.key_id = pi.type_v2 LEFT OUTER JOIN Subtypes_V2 st ON st.key_id = pi.subtype_v2 "
        "INNER JOIN Instruments i ON i.key_id = pi.instrument_key INNER JOIN Packs p ON p.key_id = pi.pack INNER "
        "JOIN Variations v ON v.key_id = pi.instrument_variation_key_id LEFT OUTER JOIN Variations v1 ON v1.key_id "
        "= pi.instrument_variation_part1_key_id LEFT OUTER JOIN Variations v2 ON v2.key_id = "
        "pi.instrument_variation_part2_key_id INNER JOIN Sound_Designers sd ON sd.key_id = pi.sound_designer LEFT "
        "OUTER JOIN Featured f ON f.preset_key = pi.key_id AND f.instrument_key = 84 " +
        clauses.joins;
    ASSERT_NE(exposed.GetLastBaseCondition().find("GROUP BY"), std::string::npos);
    cases.push_back({"matching", fullJoins, exposed.GetLastBaseCondition(), BuildSearchRankColumn("a")});

    for (const Case& c : cases)
    {
        const Rows expected = Run(plain.BuildNamesQuery(c.joins, c.where, "c", c.extra, ""));
        const Rows rewritten = Run(exposed.BuildCharacteristicNamesQuery(c.joins, c.where, c.extra, ""));
        EXPECT_EQ(rewritten, expected) << c.what;
        if (std::string(c.what) != "nothing")
        {
            EXPECT_FALSE(expected.empty()) << c.what;
        }
    }
}
TEST_F(GeneratedControllerTest, CharacteristicsInUseQueryGivesThePlainJoinsRowsInOrder)
{
    // A characteristic of an excluded instrument only, and the vintage one.
    Model().AddCharacteristicsOfPreset({{"Styles", {"Effect Only", VintageFactoryCharacteristic}}});
    Model().mDatabase.execute("INSERT INTO Preset_Characteristics (preset_key, characteristic_key) SELECT pi.key_id, "
                              "c.key_id FROM Preset_Id pi, Characteristics c WHERE pi.instrument_key = 2 AND c.name "
                              "= 'Effect Only'",
                              nullptr, nullptr);
    Model().mDatabase.execute("INSERT OR IGNORE INTO Preset_Characteristics (preset_key, characteristic_key) SELECT "
                              "pi.key_id, c.key_id FROM Preset_Id pi, Characteristics c WHERE pi.instrument_key = 84 "
                              "AND pi.key_id % 7 = 0 AND c.name = " +
                                  SqlText(VintageFactoryCharacteristic),
                              nullptr, nullptr);
    const std::string excluded = "2,6,8";
    const std::string plain =
        "SELECT DISTINCT c.name, ct.name FROM Characteristics c INNER JOIN Characteristics_Types ct ON ct.key_id = "
        "c.type_key INNER JOIN Preset_Characteristics pc ON pc.characteristic_key = c.key_id INNER JOIN Preset_Id pi "
        "ON pi.key_id = pc.preset_key INNER JOIN Instruments i ON i.key_id = pi.instrument_key  WHERE i.key_id  NOT "
        "IN (" +
        excluded + ") ORDER BY c.name == " + SqlText(VintageFactoryCharacteristic) + " DESC, LOWER(c.name)  ASC";
    std::vector<std::pair<std::string, std::string>> expected;
    std::vector<std::pair<std::string, std::string>> rewritten;
    const auto collect = [](void* data, int columnCount, char** values, char**) {
        if (columnCount >= 2)
            static_cast<std::vector<std::pair<std::string, std::string>>*>(data)->emplace_back(
                values[0] ? values[0] : "<null>", values[1] ? values[1] : "<null>");
        return 0;
    };
    ASSERT_EQ(Model().mDatabase.execute(plain, collect, &expected), 0);
    ASSERT_EQ(Model().mDatabase.execute(BuildCharacteristicsInUseQuery(excluded), collect, &rewritten), 0);
    ASSERT_GT(expected.size(), 10u);
    EXPECT_EQ(rewritten, expected);
    EXPECT_EQ(expected.front().first, VintageFactoryCharacteristic);
    EXPECT_TRUE(
        std::none_of(expected.begin(), expected.end(), [](const auto& row) { return row.first == "Effect Only"; }));
}
// The statements the controller ran while the log captured them.
std::vector<std::string> ExecutedStatements(const std::string& logText)
{
    std::vector<std::string> statements;
    std::istringstream lines(logText);
    const std::string marker = "[execute] ";
    for (std::string line; std::getline(lines, line);)
        if (const std::size_t at = line.find(marker); at != std::string::npos)
            statements.push_back(line.substr(at + marker.size()));
    return statements;
}

// The preset table's line of a statement's query plan.
std::string PresetTablePlan(Database& database, const std::string& statement)
{
    std::string plan;
    Statement explain(database, "EXPLAIN QUERY PLAN " + statement);
    EXPECT_TRUE(explain.IsValid()) << explain.GetError();
    while (explain.Next())
    {
        const std::string detail = explain.ColumnText(3);
        if (detail.rfind("SEARCH pi ", 0) == 0 || detail.rfind("SCAN pi", 0) == 0)
            plan += (plan.empty() ? "" : "; ") + detail;
    }
    return plan;
}

// The panels' queries of a click read the filter index alone, never the
// preset rows, and the designers' counts read the designer index.
TEST_F(GeneratedControllerTest, PanelQueriesReadTheFilterIndexes)
{
    for (SmartFilledController* panel : std::initializer_list<SmartFilledController*>{
             mController->GetPacksFilter(), mController->GetTypesFilter(), mController->GetCharacteristicsFilter(),
             mController->GetDesignersFilter()})
        panel->mFilterVisible = true;
    auto& types = *mController->GetTypesFilter();
    auto& packs = *mController->GetPacksFilter();
    auto& designers = *mController->GetDesignersFilter();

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
    };
    for (const Click& click : clicks)
    {
        SCOPED_TRACE(click.what);
        mController->ClearAllFilters(false);
        std::vector<std::string> statements;
        {
            logtest::ConfiguredLog log("LogInRelease 1\nLogOutputColors 0\ndatabase notice\n");
            click.run();
            statements = ExecutedStatements(log.Text());
        }
        int panelQueries = 0;
        for (const std::string& statement : statements)
        {
            const bool panel = statement.rfind("SELECT DISTINCT p.name AS packname", 0) == 0 ||
                               statement.rfind("SELECT DISTINCT t.name", 0) == 0 ||
                               statement.rfind("SELECT DISTINCT st.name", 0) == 0 ||
                               statement.rfind("SELECT DISTINCT sd.name", 0) == 0 ||
                               statement.rfind("SELECT DISTINCT v.display_name", 0) == 0 ||
                               statement.rfind("SELECT DISTINCT c.name, ct.name", 0) == 0;
            if (panel)
            {
                ++panelQueries;
                EXPECT_NE(PresetTablePlan(Model().mDatabase, statement).find("USING COVERING INDEX pid_filters"),
                          std::string::npos)
                    << statement << "\n"
                    << PresetTablePlan(Model().mDatabase, statement);
            }
            if (statement.rfind("SELECT sd.name, count(pi.key_id)", 0) == 0)
            {
                ++panelQueries;
                EXPECT_NE(PresetTablePlan(Model().mDatabase, statement).find("USING COVERING INDEX pid_designer"),
                          std::string::npos)
                    << PresetTablePlan(Model().mDatabase, statement);
            }
        }
        EXPECT_GE(panelQueries, 4);
    }
}
} // namespace
} // namespace Veloran::JuceVeloranLib
