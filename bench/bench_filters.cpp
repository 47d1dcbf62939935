/*
 * Times how long the preset browser's filter lists take to refill from generated databases of 1000
 * to 100000 presets. Each benchmark fetches a database from a shared store, attaches a filter
 * controller to it through a stub owner, and builds the query once. The loop then repeats only
 * UpdateNames, so the timings cover running the query and rebuilding the names. Databases are
 * generated on first request and reused by later runs, which keeps generation out of the loops.
 */
#include "juceveloranlib/src/PresetBrowser/FilterControllers.h"
#include "juceveloranlib/src/PresetBrowser/testing/PresetDatabaseGenerator.h"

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

// Gives the controllers a database and answers their other callbacks with nothing or false, so no
// browser work is mixed into the timings.
class BenchOwner : public ISmartFilterOwner
{
public:
    explicit BenchOwner(Database& database) : mDatabase(database) {}
    Database& GetDatabase() override { return mDatabase; }
    void UpdatePresetList(bool, bool) override {}
    void SendStatsEvent(const std::string&, const std::string&, const std::string&, std::int32_t) override {}
    void RebuildActiveFilters() override {}
    bool HasBrowserView() const override { return false; }
    bool IsCtrlDown() const override { return false; }
    void ShowHideResultButton(bool) override {}
    void CloseFilterPanels() override {}
    // A reference only: the model that owns the database has to outlive this object.
    Database& mDatabase;
};

// One generated database per size for the whole run, removed at exit.
class FilterDatabases
{
public:
    // The models go first so that their database files are closed before the folder is deleted.
    // Errors are ignored, as a destructor must not throw.
    ~FilterDatabases()
    {
        mModels.clear();
        std::error_code ignored;
        std::filesystem::remove_all(mFolder, ignored);
    }
    // withIndex: the same data with an index on the characteristic links
    // (not part of the stored schema), to show what the characteristics list needs.
    PresetBrowserModel& Get(std::uint32_t presets, bool withIndex = false)
    {
        // Looking up a new key inserts a null pointer, which the test below takes as the sign that
        // this database still has to be generated.
        auto& model = mModels[{presets, withIndex}];
        if (!model)
        {
            std::filesystem::create_directories(mFolder);
            // The size and the index flag are both in the name, for example db_1000.db3 and
            // db_1000_indexed.db3, so the two variants never share a file.
            const auto path = mFolder / ("db_" + std::to_string(presets) + (withIndex ? "_indexed" : "") + ".db3");
            model = std::make_unique<PresetBrowserModel>(path.string(), std::vector<std::string>{"Corvane DORER"});
            PresetDatabaseGeneratorOptions options;
            options.presetCount = presets;
            GeneratePresetDatabase(*model, options);
            if (withIndex)
                model->mDatabase.execute("CREATE INDEX bench_pc_characteristic ON Preset_Characteristics "
                                         "(characteristic_key)",
                                         nullptr, nullptr);
            // Runs after the data and the index are in place, so the statistics for the query
            // planner cover both.
            model->mDatabase.execute("ANALYZE", nullptr, nullptr);
        }
        // The reference stays good while the store lives: entries are not removed before its
        // destructor, and each model sits behind its own pointer.
        return *model;
    }

private:
    // The process id keeps two benchmark runs at the same time out of each other's folder.
    std::filesystem::path mFolder =
        std::filesystem::temp_directory_path() / ("bench_filters_" + std::to_string(::getpid()));
    std::map<std::pair<std::uint32_t, bool>, std::unique_ptr<PresetBrowserModel>> mModels;
};

// The store is built on the first call and destroyed at normal program exit. The benchmark library
// may call a function several times while it settles the iteration count, and each call finds the
// same databases here.
FilterDatabases& Databases()
{
    static FilterDatabases databases;
    return databases;
}

// Begins with a space because it is joined to other query text; further conditions are added
// behind it with AND.
constexpr const char* kWhere = " WHERE pi.hide_in_browser = 0";

// A filter click: the types list refilled with one designer selected.
void BM_FilterTypesNamesWithDesigner(benchmark::State& state)
{
    PresetBrowserModel& model = Databases().Get(static_cast<std::uint32_t>(state.range(0)));
    BenchOwner owner(model.mDatabase);
    FilterDesignersController designers;
    designers.Init(DesignersSettings(), &owner);
    // The designer names have to be loaded first, as the selection below takes the first of them.
    designers.UpdateNames(
        designers.BuildNamesQuery(" JOIN Sound_Designers sd ON pi.sound_designer = sd.key_id ", kWhere, "sd", "", ""));
    // With no designers there is nothing to select.
    if (!designers.GetNames().empty())
        designers.SetSelection({designers.GetNames().front()}, false);
    std::string condition, joins;
    designers.AppendCondition(" OR ", condition, joins);
    FilterTypesController types;
    types.Init(TypesSettings(), &owner);
    // An empty condition leaves the plain filter; otherwise the designer condition is added to it,
    // so both must hold.
    const std::string where = std::string(kWhere) + (condition.empty() ? "" : " AND " + condition);
    // The alias t in the join has to match the one passed as the third argument.
    const std::string query = types.BuildNamesQuery(" JOIN Types_V2 t ON pi.type_v2 = t.key_id ", where, "t", "", "");
    for (auto _ : state)
    {
        types.UpdateNames(query);
        benchmark::DoNotOptimize(types.GetNames().size());
    }
}
BENCHMARK(BM_FilterTypesNamesWithDesigner)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_FilterCharacteristicsNames(benchmark::State& state)
{
    // The second argument picks the variant: 0 for the stored schema, 1 for the copy with the
    // extra index.
    PresetBrowserModel& model = Databases().Get(static_cast<std::uint32_t>(state.range(0)), state.range(1) != 0);
    BenchOwner owner(model.mDatabase);
    FilterCharacteristicsController characteristics;
    characteristics.Init(CharacteristicsSettings(), &owner);
    // The join text is empty here, unlike in the types and packs benchmarks.
    const std::string query = characteristics.BuildNamesQuery("", kWhere, "c", "", "");
    for (auto _ : state)
    {
        characteristics.UpdateNames(query);
        benchmark::DoNotOptimize(characteristics.GetNames().size());
    }
}
// The product of both lists gives six runs, so each size can be compared with and without the
// index.
BENCHMARK(BM_FilterCharacteristicsNames)->ArgsProduct({{1000, 10000, 100000}, {0, 1}})->Unit(benchmark::kMillisecond);

void BM_FilterPacksNames(benchmark::State& state)
{
    PresetBrowserModel& model = Databases().Get(static_cast<std::uint32_t>(state.range(0)));
    BenchOwner owner(model.mDatabase);
    PacksController packs;
    packs.Init(PacksSettings(), &owner);
    // Built outside the loop, so assembling the text is not measured.
    const std::string query = packs.BuildNamesQuery(" JOIN Packs p ON pi.pack = p.key_id ", kWhere, "p", "", "");
    for (auto _ : state)
    {
        packs.UpdateNames(query);
        benchmark::DoNotOptimize(packs.GetNames().size());
    }
}
BENCHMARK(BM_FilterPacksNames)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
} // namespace
