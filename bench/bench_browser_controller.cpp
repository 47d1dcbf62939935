// A filter click through the preset browser controller, from the click to the
// result rows and the other panels' matching names, on generated databases.
#include "BrowserBenchSupport.h"
#include "juceveloranlib/src/PresetBrowser/DatabaseSchema.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserController.h"
#include "juceveloranlib/src/PresetBrowser/PresetListWorker.h"
#include "juceveloranlib/src/PresetBrowser/testing/PresetDatabaseGenerator.h"
#include "juceveloranlib/src/PresetBrowser/tests/Inside.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace
{
using namespace Veloran::JuceVeloranLib;

class ExposedController : public PresetBrowserController
{
public:
    using PresetBrowserController::ApplyPresetList;
    using PresetBrowserController::BuildCharacteristicNamesQuery;
    using PresetBrowserController::PlanPresetListUpdate;
    using PresetBrowserController::PresetBrowserController;
    using PresetBrowserController::ShowResults;
};

// One generated database and controller per size and index set for the
// whole run. Without the filter indexes the file is as an older build left it.
class ControllerDatabases
{
public:
    ~ControllerDatabases()
    {
        mControllers.clear();
        std::error_code ignored;
        std::filesystem::remove_all(mFolder, ignored);
    }
    ExposedController& Get(std::int64_t presets, std::int64_t filterIndexes = 1)
    {
        auto& controller = mControllers[{presets, filterIndexes != 0}];
        if (!controller)
        {
            std::filesystem::create_directories(mFolder);
            const auto path =
                mFolder / ("db_" + std::to_string(presets) + "_" + std::to_string(filterIndexes) + ".db3");
            controller = std::make_unique<ExposedController>(path.string(), &mManager,
                                                             std::vector<std::string>{"Corvane DORER"});
            controller->Init(false);
            PresetDatabaseGeneratorOptions options;
            options.presetCount = static_cast<std::uint32_t>(presets);
            GeneratePresetDatabase(controller->GetModel(), options);
            if (filterIndexes == 0)
                for (const auto& index : PresetDatabaseSchema::FilterIndexes())
                    controller->GetModel().mDatabase.execute(std::string("DROP INDEX ") + index.mName, nullptr,
                                                             nullptr);
            controller->SetBrowserOpen(true);
        }
        return *controller;
    }

private:
    BrowserBench::SilentPresetManager mManager;
    std::filesystem::path mFolder =
        std::filesystem::temp_directory_path() / ("bench_controller_" + std::to_string(::getpid()));
    std::map<std::pair<std::int64_t, bool>, std::unique_ptr<ExposedController>> mControllers;
};

ControllerDatabases& Databases()
{
    static ControllerDatabases databases;
    return databases;
}

// Which panels are shown, by bit: packs, types, characteristics, variations, designers.
constexpr int kAllPanels = 0x1F;

void Show(PresetBrowserController& controller, int shownPanels)
{
    SmartFilledController* const shown[] = {controller.GetPacksFilter(), controller.GetTypesFilter(),
                                            controller.GetCharacteristicsFilter(), controller.GetVariationsFilter(),
                                            controller.GetDesignersFilter()};
    for (int i = 0; i < 5; ++i)
        shown[i]->mFilterVisible = (shownPanels & (1 << i)) != 0;
}

// Resets the panels' visibility and selections between benchmarks.
void Reset(PresetBrowserController& controller, int shownPanels)
{
    controller.ClearAllFilters(false);
    Show(controller, shownPanels);
}

enum class Panel
{
    Types,
    Packs,
    Designers,
    Characteristics,
};

SmartFilledController& FilterOf(PresetBrowserController& controller, Panel panel)
{
    switch (panel)
    {
    case Panel::Packs:
        return *controller.GetPacksFilter();
    case Panel::Designers:
        return *controller.GetDesignersFilter();
    case Panel::Characteristics:
        return *controller.GetCharacteristicsFilter();
    default:
        return *controller.GetTypesFilter();
    }
}

// A request planned and run up to its first page, which the model takes as
// the views would; unpaged (or without paging), the whole list.
void ShowFirstPage(ExposedController& controller, bool paged = true)
{
    PresetListRequest request = controller.PlanPresetListUpdate();
    request.paged = request.paged && paged;
    PresetListResult first;
    if (request.paged)
        RunPresetList(
            controller.GetModel().mDatabase, request, [] { return true; },
            [&first](PresetListResult&& ahead) { first = std::move(ahead); });
    if (!first.firstPage)
        first = RunPresetList(controller.GetModel().mDatabase, request);
    controller.ApplyPresetList(request, std::move(first));
}

// A click on a name of a panel, alternating between two names: the result
// query and the matching names of the shown panels (all of them is the state
// before the browser shows a panel). Arguments: presets, shown panels,
// filter indexes.
void Click(benchmark::State& state, Panel panel, int shownPanels)
{
    PresetBrowserController& controller = Databases().Get(state.range(0), state.range(2));
    Reset(controller, shownPanels);
    SmartFilledController& filter = FilterOf(controller, panel);
    const std::string first = filter.GetNames().at(0);
    const std::string second = filter.GetNames().at(1);
    bool toggle = false;
    for (auto _ : state)
    {
        filter.ToggleSelected(toggle ? first : second, false, true);
        toggle = !toggle;
        benchmark::DoNotOptimize(controller.GetModel().mResults.size());
    }
    state.counters["rows"] = static_cast<double>(controller.GetModel().mResults.size());
    Reset(controller, kAllPanels);
}

void BM_ControllerTypeClickAllPanels(benchmark::State& state)
{
    Click(state, Panel::Types, kAllPanels);
}
BENCHMARK(BM_ControllerTypeClickAllPanels)
    ->ArgNames({"presets", "", "indexes"})
    ->ArgsProduct({{1000, 10000, 100000}, {kAllPanels}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

void BM_ControllerPackClickAllPanels(benchmark::State& state)
{
    Click(state, Panel::Packs, kAllPanels);
}
BENCHMARK(BM_ControllerPackClickAllPanels)
    ->ArgNames({"presets", "", "indexes"})
    ->ArgsProduct({{10000, 100000}, {kAllPanels}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

void BM_ControllerDesignerClickAllPanels(benchmark::State& state)
{
    Click(state, Panel::Designers, kAllPanels);
}
BENCHMARK(BM_ControllerDesignerClickAllPanels)
    ->ArgNames({"presets", "", "indexes"})
    ->ArgsProduct({{10000, 100000}, {kAllPanels}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// Only one panel shown (bit of Reset), or none: the result query alone.
void BM_ControllerTypeClickOnePanel(benchmark::State& state)
{
    Click(state, Panel::Types, static_cast<int>(state.range(1)));
}
BENCHMARK(BM_ControllerTypeClickOnePanel)
    ->ArgNames({"presets", "panel", "indexes"})
    ->ArgsProduct({{1000, 10000, 100000}, {0, 1, 2, 4, 8, 16}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// One panel's matching-names query alone, after a click on a type, a pack, a
// designer or a characteristic (0, 1, 2, 3) left that name selected, or with
// every filter cleared (4); the panel by bit as above.
void BM_ControllerPanelQuery(benchmark::State& state)
{
    PresetBrowserController& controller = Databases().Get(state.range(0), state.range(3));
    Reset(controller, static_cast<int>(state.range(2)));
    if (state.range(1) < 4)
    {
        SmartFilledController& filter = FilterOf(controller, static_cast<Panel>(state.range(1)));
        filter.ToggleSelected(filter.GetNames().at(1), false, true);
    }
    else
        controller.RefreshResults();
    for (auto _ : state)
        controller.UpdateSmartFilledMatchingNames();
    Reset(controller, kAllPanels);
}
BENCHMARK(BM_ControllerPanelQuery)
    ->ArgNames({"presets", "clicked", "panel", "indexes"})
    ->ArgsProduct({{100000}, {0, 1, 2, 3, 4}, {1, 2, 4, 16}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// A click on a characteristic that replaces the selected one, alternating
// between two, all panels shown; with nothing else (0), a pack (1) or a type
// (2) selected as well.
void BM_ControllerCharacteristicClickAllPanels(benchmark::State& state)
{
    PresetBrowserController& controller = Databases().Get(state.range(0), state.range(2));
    Reset(controller, kAllPanels);
    if (state.range(1) != 0)
    {
        SmartFilledController& other = FilterOf(controller, state.range(1) == 1 ? Panel::Packs : Panel::Types);
        other.SetSelection({other.GetNames().at(1)}, false);
    }
    FilterCharacteristicsController& characteristics = *controller.GetCharacteristicsFilter();
    const std::string first = characteristics.GetNames().at(0);
    const std::string second = characteristics.GetNames().at(1);
    bool toggle = false;
    for (auto _ : state)
    {
        characteristics.SetSelection({toggle ? first : second}, true);
        toggle = !toggle;
        benchmark::DoNotOptimize(controller.GetModel().mResults.size());
    }
    state.counters["rows"] = static_cast<double>(controller.GetModel().mResults.size());
    Reset(controller, kAllPanels);
}
BENCHMARK(BM_ControllerCharacteristicClickAllPanels)
    ->ArgNames({"presets", "with", "indexes"})
    ->ArgsProduct({{10000, 100000}, {0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// Every filter cleared: the whole list and every shown panel's names.
void BM_ControllerClearAllPanels(benchmark::State& state)
{
    PresetBrowserController& controller = Databases().Get(state.range(0), state.range(2));
    Reset(controller, static_cast<int>(state.range(1)));
    for (auto _ : state)
    {
        controller.RefreshResults();
        benchmark::DoNotOptimize(controller.GetModel().mResults.size());
    }
    state.counters["rows"] = static_cast<double>(controller.GetModel().mResults.size());
}
BENCHMARK(BM_ControllerClearAllPanels)
    ->ArgNames({"presets", "panel", "indexes"})
    ->ArgsProduct({{100000}, {0, 1, 2, 4, 16, kAllPanels}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// Two characteristics selected, then a type click.
void BM_ControllerClickWithCharacteristics(benchmark::State& state)
{
    PresetBrowserController& controller = Databases().Get(state.range(0), state.range(2));
    Reset(controller, static_cast<int>(state.range(1)));
    FilterCharacteristicsController& characteristics = *controller.GetCharacteristicsFilter();
    characteristics.SetSelection({characteristics.GetNames().at(0), characteristics.GetNames().at(1)}, false);
    FilterTypesController& types = *controller.GetTypesFilter();
    const std::string type = types.GetNames().at(0);
    for (auto _ : state)
    {
        types.ToggleSelected(type, false, true);
        benchmark::DoNotOptimize(controller.GetModel().mResults.size());
    }
    Reset(controller, kAllPanels);
}
BENCHMARK(BM_ControllerClickWithCharacteristics)
    ->ArgNames({"presets", "panel", "indexes"})
    ->ArgsProduct({{1000, 10000, 100000}, {0, kAllPanels}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The seven names queries after a database change.
void BM_ControllerFilterNames(benchmark::State& state)
{
    PresetBrowserController& controller = Databases().Get(state.range(0), state.range(1));
    Reset(controller, kAllPanels);
    for (auto _ : state)
        controller.UpdateSmartFilledControllers(false);
}
BENCHMARK(BM_ControllerFilterNames)
    ->ArgNames({"presets", "indexes"})
    ->ArgsProduct({{1000, 10000, 100000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The characteristics names query in its plain join form (0), with the
// presets selected first (1) and checked per characteristic (2), the form
// the controller takes here: the query selects every shown preset.
void BM_ControllerCharacteristicNamesQuery(benchmark::State& state)
{
    ExposedController& controller = Databases().Get(state.range(0));
    const std::string joins = "INNER JOIN Packs p ON p.key_id = pi.pack ";
    const std::string where = " WHERE (pi.hide_in_browser = 0) AND (pi.instrument_key=84)";
    const std::string query =
        state.range(1) == 0 ? controller.GetCharacteristicsFilter()->BuildNamesQuery(joins, where, "c", "", "")
                            : controller.BuildCharacteristicNamesQuery(joins, where, "", "", "", state.range(1) == 2);
    for (auto _ : state)
    {
        std::vector<std::string> rows;
        controller.GetModel().mDatabase.execute(query, CollectFirstColumnCallback, &rows);
        benchmark::DoNotOptimize(rows.size());
    }
}
BENCHMARK(BM_ControllerCharacteristicNamesQuery)
    ->ArgsProduct({{1000, 10000, 100000}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond);
} // namespace

namespace
{
// The characteristics panel's matching-names query after a click with a
// characteristic and a type selected, in the plain join form (0) and as the
// controller runs it (1).
void BM_ControllerCharacteristicMatchingQuery(benchmark::State& state)
{
    ExposedController& controller = Databases().Get(state.range(0));
    Reset(controller, 0);
    FilterCharacteristicsController& characteristics = *controller.GetCharacteristicsFilter();
    characteristics.SetSelection({characteristics.GetNames().at(0)}, false);
    controller.GetTypesFilter()->SetSelection({controller.GetTypesFilter()->GetNames().at(0)}, false);
    controller.RefreshResults();
    FilterClauses clauses;
    controller.BuildFilterClauses("", clauses, false);
    const std::string joins =
        "INNER JOIN Types_V2 t ON t.key_id = pi.type_v2 LEFT OUTER JOIN Subtypes_V2 st ON st.key_id = pi.subtype_v2 "
        "INNER JOIN Instruments i ON i.key_id = pi.instrument_key INNER JOIN Packs p ON p.key_id = pi.pack INNER "
        "JOIN Variations v ON v.key_id = pi.instrument_variation_key_id LEFT OUTER JOIN Variations v1 ON v1.key_id "
        "= pi.instrument_variation_part1_key_id LEFT OUTER JOIN Variations v2 ON v2.key_id = "
        "pi.instrument_variation_part2_key_id INNER JOIN Sound_Designers sd ON sd.key_id = pi.sound_designer LEFT "
        "OUTER JOIN Featured f ON f.preset_key = pi.key_id AND f.instrument_key = 84 " +
        clauses.joins;
    const std::string where =
        Veloran::Inside<Veloran::JuceVeloranLib::PresetBrowserController>(controller).GetLastBaseCondition();
    // The plain form joins the selection's links after the preset table.
    std::string selectionJoins, unused;
    characteristics.AppendCondition(" AND ", unused, selectionJoins);
    const std::string query =
        state.range(1) == 0 ? characteristics.BuildNamesQuery(joins + selectionJoins, where, "c", "", "")
                            : controller.BuildCharacteristicNamesQuery(joins, where, "", "", clauses.presetSource);
    for (auto _ : state)
    {
        std::vector<std::string> rows;
        controller.GetModel().mDatabase.execute(query, CollectFirstColumnCallback, &rows);
        benchmark::DoNotOptimize(rows.size());
    }
    Reset(controller, kAllPanels);
}
BENCHMARK(BM_ControllerCharacteristicMatchingQuery)
    ->ArgsProduct({{1000, 10000, 100000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
} // namespace

namespace
{
// The characteristics that presets use, for the menus: the plain join form
// (0) and as the controller runs it (1).
void BM_ControllerCharacteristicsInUse(benchmark::State& state)
{
    ExposedController& controller = Databases().Get(state.range(0));
    const std::string excluded = "6,8,10";
    const std::string query =
        state.range(1) == 0
            ? "SELECT DISTINCT c.name, ct.name FROM Characteristics c INNER JOIN Characteristics_Types ct ON ct.key_id "
              "= c.type_key INNER JOIN Preset_Characteristics pc ON pc.characteristic_key = c.key_id INNER JOIN "
              "Preset_Id pi ON pi.key_id = pc.preset_key INNER JOIN Instruments i ON i.key_id = pi.instrument_key  "
              "WHERE i.key_id  NOT IN (" +
                  excluded + ") ORDER BY c.name == 'Vintage Factory' DESC, LOWER(c.name)  ASC"
            : BuildCharacteristicsInUseQuery(excluded);
    for (auto _ : state)
    {
        std::vector<std::string> rows;
        controller.GetModel().mDatabase.execute(query, CollectFirstColumnCallback, &rows);
        benchmark::DoNotOptimize(rows.size());
    }
}
BENCHMARK(BM_ControllerCharacteristicsInUse)
    ->ArgsProduct({{1000, 10000, 100000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
} // namespace

// A widening click as the browser's worker serves it, up to the first rows
// shown: the result query's first rows and the count read, the rows handed
// to the model. The keys and the panels' names follow after that (not
// timed here; BM_ControllerClearAllPanels times the whole request). With
// paged 0 every row is read and the names taken from them, as before the
// list was paged.
void BM_ControllerClickToFirstRows(benchmark::State& state)
{
    ExposedController& controller = Databases().Get(state.range(0), 1);
    Reset(controller, kAllPanels);
    const bool paged = state.range(1) != 0;
    for (auto _ : state)
    {
        ShowFirstPage(controller, paged);
        benchmark::DoNotOptimize(controller.GetModel().mResults.size());
    }
    state.counters["rows"] = static_cast<double>(controller.GetModel().mResults.size());
}
BENCHMARK(BM_ControllerClickToFirstRows)
    ->ArgNames({"presets", "paged"})
    ->ArgsProduct({{10000, 100000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// A click on a panel's name up to the list's first rows (the count and the
// panels' names follow): a type, a pack, a designer or a characteristic
// (panel 0, 1, 2, 3) selected alone, in name order; with two selected (1 as
// the second argument), the first name stays selected while the second
// comes and goes.
void BM_ControllerFilterClickToFirstRows(benchmark::State& state)
{
    ExposedController& controller = Databases().Get(state.range(0), 1);
    Reset(controller, kAllPanels);
    const Panel panels[] = {Panel::Types, Panel::Packs, Panel::Designers, Panel::Characteristics};
    SmartFilledController& filter = FilterOf(controller, panels[state.range(1)]);
    const std::string names[] = {filter.GetNames().at(0), filter.GetNames().at(1)};
    if (state.range(2) != 0)
        filter.ToggleSelected(names[0], false, false);
    bool toggle = false;
    for (auto _ : state)
    {
        state.PauseTiming();
        if (state.range(2) == 0)
            filter.ToggleSelected(names[toggle ? 1 : 0], false, false);
        else
            filter.ToggleSelected(names[1], true, false);
        toggle = !toggle;
        state.ResumeTiming();
        ShowFirstPage(controller);
        benchmark::DoNotOptimize(controller.GetModel().mResults.size());
    }
    state.counters["rows"] = static_cast<double>(controller.GetModel().mResults.size());
    Reset(controller, kAllPanels);
}
BENCHMARK(BM_ControllerFilterClickToFirstRows)
    ->ArgNames({"presets", "panel", "two"})
    ->ArgsProduct({{100000}, {0, 1, 2, 3}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The same click for every order the list offers, up to its first rows
// (their count and the panels' names follow): sort column (1 name, 2 type
// then subtype, 3 designer, 4 instrument, 5 bank, 6 featured then name),
// descending, liked presets first. The label says whether the database
// sorts every row for the first page ("full sort") or reads them in order
// from an index.
void BM_ControllerClickToFirstRowsBySort(benchmark::State& state)
{
    ExposedController& controller = Databases().Get(state.range(0), 1);
    Reset(controller, kAllPanels);
    PresetBrowserModel& model = controller.GetModel();
    model.mSortColumn = static_cast<std::int32_t>(state.range(1));
    model.mSortDescending = state.range(2) != 0;
    model.mFavoritesFirst = state.range(3) != 0;
    model.mFeaturedOrder = false;
    {
        const PresetListRequest request = controller.PlanPresetListUpdate();
        std::vector<std::string> plan;
        std::int32_t columns = -1;
        AllColumnsTarget target{&plan, &columns};
        model.mDatabase.execute("EXPLAIN QUERY PLAN " + request.resultQuery + " LIMIT " +
                                    std::to_string(request.firstRows),
                                CollectAllColumnsCallback, &target);
        bool fullSort = false;
        for (const std::string& detail : plan)
            fullSort = fullSort || detail.find("USE TEMP B-TREE FOR ORDER BY") != std::string::npos;
        state.SetLabel(fullSort ? "full sort" : "index order");
    }
    for (auto _ : state)
    {
        ShowFirstPage(controller);
        benchmark::DoNotOptimize(model.mResults.size());
    }
    state.counters["rows"] = static_cast<double>(model.mResults.size());
    model.mSortColumn = 1;
    model.mSortDescending = false;
    model.mFavoritesFirst = false;
}
BENCHMARK(BM_ControllerClickToFirstRowsBySort)
    ->ArgNames({"presets", "sort", "desc", "liked"})
    ->ArgsProduct({{100000}, {1, 2, 3, 4, 5, 6}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// A keystroke of a search in name order up to its first rows: a text most
// names hold (0), one of about a thousand presets (1), one none holds (2),
// and two of two letters, one that none holds (3) and one that some do (4):
// too short for the trigram index, they scan the texts it stores.
void BM_ControllerSearchToFirstRows(benchmark::State& state)
{
    ExposedController& controller = Databases().Get(state.range(0), 1);
    Reset(controller, kAllPanels);
    PresetBrowserModel& model = controller.GetModel();
    static const char* const kTexts[] = {"a", "ke", "zzq", "zq", "qu"};
    controller.SetSearchText(kTexts[state.range(1)]);
    for (auto _ : state)
    {
        ShowFirstPage(controller);
        benchmark::DoNotOptimize(model.mResults.size());
    }
    state.counters["rows"] = static_cast<double>(model.mResults.size());
    controller.SetSearchText("");
}
BENCHMARK(BM_ControllerSearchToFirstRows)
    ->ArgNames({"presets", "text"})
    ->ArgsProduct({{100000}, {0, 1, 2, 3, 4}})
    ->Unit(benchmark::kMillisecond);

// The same keystroke in other orders (sort column as above, liked presets
// first or not): a text most names hold (0), none holds (1), and one of
// three letters that a quarter of the comments and some names hold (2).
void BM_ControllerSearchToFirstRowsBySort(benchmark::State& state)
{
    ExposedController& controller = Databases().Get(state.range(0), 1);
    Reset(controller, kAllPanels);
    PresetBrowserModel& model = controller.GetModel();
    static const char* const kTexts[] = {"a", "zzq", "night"};
    controller.SetSearchText(kTexts[state.range(1)]);
    model.mSortColumn = static_cast<std::int32_t>(state.range(2));
    model.mFavoritesFirst = state.range(3) != 0;
    for (auto _ : state)
    {
        ShowFirstPage(controller);
        benchmark::DoNotOptimize(model.mResults.size());
    }
    state.counters["rows"] = static_cast<double>(model.mResults.size());
    controller.SetSearchText("");
    model.mSortColumn = 1;
    model.mFavoritesFirst = false;
}
BENCHMARK(BM_ControllerSearchToFirstRowsBySort)
    ->ArgNames({"presets", "text", "sort", "liked"})
    ->ArgsProduct({{100000}, {0, 1, 2}, {1, 2, 5}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The same click up to the rows with their count and the panels' names,
// which follow the first rows (name order, liked presets first or not).
void BM_ControllerClickToCountAndNames(benchmark::State& state)
{
    ExposedController& controller = Databases().Get(state.range(0), 1);
    Reset(controller, kAllPanels);
    PresetBrowserModel& model = controller.GetModel();
    model.mFavoritesFirst = state.range(1) != 0;
    for (auto _ : state)
    {
        PresetListRequest request = controller.PlanPresetListUpdate();
        PresetListResult counted;
        bool done = false;
        RunPresetList(
            model.mDatabase, request, [&done] { return done; },
            [&](PresetListResult&& ahead) {
                done = ahead.countKnown;
                if (done)
                    counted = std::move(ahead);
            });
        if (!counted.firstPage)
            counted = RunPresetList(model.mDatabase, request);
        controller.ApplyPresetList(request, std::move(counted));
        benchmark::DoNotOptimize(model.mResults.size());
    }
    state.counters["rows"] = static_cast<double>(model.mResults.size());
    model.mFavoritesFirst = false;
}
BENCHMARK(BM_ControllerClickToCountAndNames)
    ->ArgNames({"presets", "liked"})
    ->ArgsProduct({{100000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The count of all result rows and their type, subtype, pack and designer
// keys, the one query of the count-and-names pass over every row.
void BM_ControllerCountAndNamesQuery(benchmark::State& state)
{
    ExposedController& controller = Databases().Get(state.range(0), 1);
    Reset(controller, kAllPanels);
    const PresetListRequest request = controller.PlanPresetListUpdate();
    for (auto _ : state)
    {
        std::vector<std::string> rows;
        std::int32_t columns = -1;
        AllColumnsTarget target{&rows, &columns};
        controller.GetModel().mDatabase.execute(request.rowNamesQuery, CollectAllColumnsCallback, &target);
        benchmark::DoNotOptimize(rows.size());
    }
}
BENCHMARK(BM_ControllerCountAndNamesQuery)->ArgNames({"presets"})->Arg(100000)->Unit(benchmark::kMillisecond);

// A jump of the list to a row not read yet: its page read by key, as the
// list asks for the rows it then shows (20 of them). Each jump goes to
// another page; the rows are read again from a new click when all were read.
void BM_ControllerScrollToRow(benchmark::State& state)
{
    ExposedController& controller = Databases().Get(state.range(0), 1);
    Reset(controller, kAllPanels);
    controller.RefreshResults();
    const PresetResultRows& results = controller.GetModel().mResults;
    const std::size_t pages = results.size() / PresetResultRows::kPageRows;
    std::size_t page = pages / 2;
    std::size_t jumps = 0;
    for (auto _ : state)
    {
        if (++jumps == pages)
        {
            state.PauseTiming();
            controller.RefreshResults();
            jumps = 0;
            state.ResumeTiming();
        }
        // A stride coprime with the page count visits every page once.
        page = (page + 7919) % pages;
        const std::size_t row = page * PresetResultRows::kPageRows + 5;
        for (std::size_t i = row; i < row + 20; ++i)
            benchmark::DoNotOptimize(results[i].mId.mName.size());
    }
    state.counters["rows"] = static_cast<double>(results.size());
}
BENCHMARK(BM_ControllerScrollToRow)->ArgNames({"presets"})->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
