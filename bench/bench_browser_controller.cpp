// A filter click through the preset browser controller, from the click to the
// result rows and the other panels' matching names, on generated databases.
#include "juceveloranlib/src/PresetBrowser/PresetBrowserController.h"
#include "juceveloranlib/src/PresetBrowser/PresetDatabaseGenerator.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

namespace
{
using namespace Veloran::JuceVeloranLib;

class BenchPresetManager : public IBrowserPresetManager
{
public:
    PresetDataId GetCurrentPresetId() const override { return {}; }
    void SendStatsEvent(const std::string&, const std::string&, const std::string&) override {}
    bool GetNamedPreference(const std::string&, float&, std::int32_t) override { return false; }
    bool IsSoundDesignMode() const override { return false; }
    std::string GetPresetsFolderPath() const override { return {}; }
    void SetPresetLoading(bool, bool) override {}
    std::string GetBrowserDatabasePath() const override { return {}; }
};

class ExposedController : public PresetBrowserController
{
public:
    using PresetBrowserController::BuildCharacteristicNamesQuery;
    using PresetBrowserController::PresetBrowserController;
};

// One generated database and controller per size for the whole run.
class ControllerDatabases
{
public:
    ~ControllerDatabases()
    {
        mControllers.clear();
        std::error_code ignored;
        std::filesystem::remove_all(mFolder, ignored);
    }
    ExposedController& Get(std::uint32_t presets)
    {
        auto& controller = mControllers[presets];
        if (!controller)
        {
            std::filesystem::create_directories(mFolder);
            const auto path = mFolder / ("db_" + std::to_string(presets) + ".db3");
            controller = std::make_unique<ExposedController>(path.string(), &mManager,
                                                             std::vector<std::string>{"Corvane DORER"});
            controller->Init(false);
            PresetDatabaseGeneratorOptions options;
            options.presetCount = presets;
            GeneratePresetDatabase(controller->GetModel(), options);
            controller->GetModel().mDatabase.execute("ANALYZE", nullptr, nullptr);
            controller->SetBrowserOpen(true);
        }
        return *controller;
    }

private:
    BenchPresetManager mManager;
    std::filesystem::path mFolder =
        std::filesystem::temp_directory_path() / ("bench_controller_" + std::to_string(::getpid()));
    std::map<std::uint32_t, std::unique_ptr<ExposedController>> mControllers;
};

ControllerDatabases& Databases()
{
    static ControllerDatabases databases;
    return databases;
}

// Resets the panels' visibility and selections between benchmarks.
void Reset(PresetBrowserController& controller, bool onlyTypesShown)
{
    controller.ClearAllFilters(false);
    SmartFilledController* const shown[] = {controller.GetPacksFilter(), controller.GetTypesFilter(),
                                            controller.GetCharacteristicsFilter(), controller.GetVariationsFilter(),
                                            controller.GetDesignersFilter()};
    for (SmartFilledController* filter : shown)
        filter->mFilterVisible = !onlyTypesShown;
    if (onlyTypesShown)
        controller.GetTypesFilter()->mFilterVisible = true;
}

// A click on a type: the result query and the matching names of the shown
// panels (all of them: the state before the browser shows a panel).
void ClickTypes(benchmark::State& state, bool onlyTypesShown)
{
    PresetBrowserController& controller = Databases().Get(static_cast<std::uint32_t>(state.range(0)));
    Reset(controller, onlyTypesShown);
    FilterTypesController& types = *controller.GetTypesFilter();
    const std::string first = types.GetNames().at(0);
    const std::string second = types.GetNames().at(1);
    bool toggle = false;
    for (auto _ : state)
    {
        types.ToggleSelected(toggle ? first : second, false, true);
        toggle = !toggle;
        benchmark::DoNotOptimize(controller.GetModel().mResults.size());
    }
    state.counters["rows"] = static_cast<double>(controller.GetModel().mResults.size());
    Reset(controller, false);
}

void BM_ControllerTypeClickAllPanels(benchmark::State& state)
{
    ClickTypes(state, false);
}
BENCHMARK(BM_ControllerTypeClickAllPanels)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ControllerTypeClickOnePanel(benchmark::State& state)
{
    ClickTypes(state, true);
}
BENCHMARK(BM_ControllerTypeClickOnePanel)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Two characteristics selected, then a type click.
void BM_ControllerClickWithCharacteristics(benchmark::State& state)
{
    PresetBrowserController& controller = Databases().Get(static_cast<std::uint32_t>(state.range(0)));
    Reset(controller, false);
    FilterCharacteristicsController& characteristics = *controller.GetCharacteristicsFilter();
    characteristics.SetSelection({characteristics.GetNames().at(0), characteristics.GetNames().at(1)}, false);
    FilterTypesController& types = *controller.GetTypesFilter();
    const std::string type = types.GetNames().at(0);
    for (auto _ : state)
    {
        types.ToggleSelected(type, false, true);
        benchmark::DoNotOptimize(controller.GetModel().mResults.size());
    }
    Reset(controller, false);
}
BENCHMARK(BM_ControllerClickWithCharacteristics)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The seven names queries after a database change.
void BM_ControllerFilterNames(benchmark::State& state)
{
    PresetBrowserController& controller = Databases().Get(static_cast<std::uint32_t>(state.range(0)));
    Reset(controller, false);
    for (auto _ : state)
        controller.UpdateSmartFilledControllers(false);
}
BENCHMARK(BM_ControllerFilterNames)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The characteristics names query in its plain join form (0) and as the
// controller runs it (1).
void BM_ControllerCharacteristicNamesQuery(benchmark::State& state)
{
    ExposedController& controller = Databases().Get(static_cast<std::uint32_t>(state.range(0)));
    const std::string joins = "INNER JOIN Packs p ON p.key_id = pi.pack ";
    const std::string where = " WHERE (pi.hide_in_browser = 0) AND (pi.instrument_key=84)";
    const std::string query =
        state.range(1) == 0 ? controller.GetCharacteristicsFilter()->BuildNamesQuery(joins, where, "c", "", "")
                            : controller.BuildCharacteristicNamesQuery(joins, where, "", "");
    for (auto _ : state)
    {
        std::vector<std::string> rows;
        controller.GetModel().mDatabase.execute(query, CollectFirstColumnCallback, &rows);
        benchmark::DoNotOptimize(rows.size());
    }
}
BENCHMARK(BM_ControllerCharacteristicNamesQuery)
    ->ArgsProduct({{1000, 10000, 100000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
} // namespace
