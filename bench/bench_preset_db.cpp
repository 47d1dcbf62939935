/*
 * Times the queries of the preset browser on generated databases of 1,000, 10,000 and 100,000
 * presets. A benchmark asks the shared holder for the model of its size; the first request creates
 * and fills the database, and later ones reuse it. The result benchmarks then build one query from
 * a search text, a filter condition and a sort order, and run it repeatedly with rows going into
 * the model. Models are shared between benchmarks, so each result benchmark must set the search
 * and sort fields itself before it builds its query. Generation happens ahead of the timed loops.
 */
#include "basictools/Log.h"
#include "juceveloranlib/src/PresetBrowser/testing/PresetDatabaseGenerator.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace Veloran::JuceVeloranLib;

// One generated database per size, kept for the whole run and removed at
// exit, unless VELORAN_BENCH_DB_FOLDER names a folder to keep them in.
class GeneratedDatabases
{
public:
    GeneratedDatabases()
    {
        // An empty variable counts as unset, so the folder under the temporary directory is used
        // and removed at exit.
        if (const char* folder = std::getenv("VELORAN_BENCH_DB_FOLDER"); folder != nullptr && *folder != '\0')
        {
            mFolder = folder;
            mKeep = true;
        }
    }

    ~GeneratedDatabases()
    {
        // The models go first, so their databases are no longer in use when the folder is deleted.
        // The error code overload keeps a failed removal from throwing out of the destructor.
        mModels.clear();
        std::error_code ignored;
        if (!mKeep)
            std::filesystem::remove_all(mFolder, ignored);
    }

    // withIndexes: the same data with the extra indexes a filter click would
    // want (they are not part of the stored schema).
    PresetBrowserModel& Get(std::uint32_t presets, bool withIndexes = false)
    {
        // Size and index flag together form the key, so 1,000 presets with and without the extra
        // indexes are two databases. A missing key yields a null pointer here, which triggers the
        // generation below.
        auto& model = mModels[{presets, withIndexes}];
        if (!model)
        {
            std::filesystem::create_directories(mFolder);
            const auto path = mFolder / ("db_" + std::to_string(presets) + (withIndexes ? "_indexed" : "") + ".db3");
            // A kept folder may still hold a file of this name, such as db_1000_indexed.db3, from
            // an earlier run. Generation must start from an empty database, so kept files are
            // replaced on the first request, not reused.
            std::filesystem::remove(path);
            model = std::make_unique<PresetBrowserModel>(path.string(), std::vector<std::string>{"Corvane DORER"});
            PresetDatabaseGeneratorOptions options;
            options.presetCount = presets;
            // The playlists are the same for all sizes, 50 * 100 = 5,000 entries asked for, so
            // only the number of presets grows between the sizes.
            options.playlistCount = 50;
            options.presetsPerPlaylist = 100;
            GeneratePresetDatabase(*model, options);
            if (withIndexes)
                for (const char* sql : {"CREATE INDEX bench_pid_pack ON Preset_Id (pack)",
                                        "CREATE INDEX bench_pid_type ON Preset_Id (type_v2)",
                                        "CREATE INDEX bench_pid_designer ON Preset_Id (sound_designer)"})
                    model->mDatabase.execute(sql, nullptr, nullptr);
            // Run after the data and the extra indexes are in place, so that the statistics
            // SQLite's planner uses to choose an index cover both.
            model->mDatabase.execute("ANALYZE", nullptr, nullptr);
        }
        return *model;
    }

private:
    // The process id keeps two runs at the same time out of each other's folder.
    std::filesystem::path mFolder =
        std::filesystem::temp_directory_path() / ("bench_preset_db_" + std::to_string(::getpid()));
    bool mKeep = false;
    // Models stay here until exit, so the references given out by Get remain valid while other
    // sizes are added.
    std::map<std::pair<std::uint32_t, bool>, std::unique_ptr<PresetBrowserModel>> mModels;
};

GeneratedDatabases& Databases()
{
    // Made on first use, so a run whose filter selects no database benchmark creates no folder;
    // destroyed at normal program exit, which does the clean-up.
    static GeneratedDatabases databases;
    return databases;
}

// The condition of a filter selection as the filter panels write it: the
// preset column compared with each selected key.
std::string KeyCondition(PresetBrowserModel& model, const std::string& column, const std::string& table,
                         const std::vector<std::string>& names)
{
    // With keys 3 and 4 for two packs the result is "(pack=3 OR pack=4)". The brackets keep the OR
    // together when the condition is joined to others. At least one name is needed, as the opening
    // bracket is written with the first key.
    std::string condition;
    for (const auto& name : names)
    {
        // The name is bound as a parameter, while table and column are put into the text, since
        // SQL cannot bind identifiers.
        const int key = model.mDatabase.ExecuteInt("SELECT key_id FROM " + table + " WHERE name = ?", {name});
        condition += (condition.empty() ? "(" : " OR ") + column + "=" + std::to_string(key);
    }
    return condition + ")";
}

// Chooses the condition RunResult builds; None leaves it empty.
enum class Filter
{
    None,
    Type,
    Packs,
    Designer,
};

// Key lookups and the building of the query happen once, before the loop. The time covers clearing
// the old results, running the query and turning its rows into results.
void RunResult(benchmark::State& state, const std::string& searchText, Filter filter, bool featuredOrder,
               bool withIndexes = false)
{
    PresetBrowserModel& model = Databases().Get(static_cast<std::uint32_t>(state.range(0)), withIndexes);
    std::string condition;
    if (filter == Filter::Type)
        condition = KeyCondition(model, "type_v2", "Types_V2", {"Bass"});
    else if (filter == Filter::Packs)
        condition = KeyCondition(model, "pack", "Packs", {"Pack 7", "Pack 8"});
    else if (filter == Filter::Designer)
        condition = KeyCondition(model, "sound_designer", "Sound_Designers", {"Designer 12"});
    model.mSearchText = searchText;
    model.mFeaturedOrder = featuredOrder;
    model.mSortColumn = 1;
    model.mSecondarySortColumn = 3;
    const std::string query = BuildResultQuery(model, condition);
    for (auto _ : state)
    {
        // Each run has to start from an empty list; otherwise the row counter and the cost of the
        // list would depend on the iteration count.
        model.ClearResults();
        model.mDatabase.execute(query, PresetResultRowCallback, &model);
        benchmark::DoNotOptimize(model.mResults.size());
    }
    state.counters["rows"] = static_cast<double>(model.mResults.size());
}

// The whole list, sorted by name then designer.
void BM_PresetDbResultQuery(benchmark::State& state)
{
    RunResult(state, "", Filter::None, false);
}

// The same query with rows only counted: the share of SQLite in the above.
void BM_PresetDbResultQuerySqlOnly(benchmark::State& state)
{
    PresetBrowserModel& model = Databases().Get(static_cast<std::uint32_t>(state.range(0)));
    // An earlier benchmark may have left its search text or order in this shared model, so the
    // fields are set again to match the plain result query.
    model.mSearchText.clear();
    model.mFeaturedOrder = false;
    model.mSortColumn = 1;
    model.mSecondarySortColumn = 3;
    const std::string query = BuildResultQuery(model, "");
    std::size_t rows = 0;
    // Without captures the lambda converts to the plain function pointer SQLite expects, so the
    // counter travels through the data pointer. Returning 0 lets the query go on to the next row.
    const auto count = [](void* data, int, char**, char**) {
        ++*static_cast<std::size_t*>(data);
        return 0;
    };
    for (auto _ : state)
    {
        // Reset per run, so the counter reports the rows of one query and not the sum over the
        // iterations.
        rows = 0;
        model.mDatabase.execute(query, count, &rows);
    }
    state.counters["rows"] = static_cast<double>(rows);
}

// The same with featured presets first.
void BM_PresetDbResultQueryFeatured(benchmark::State& state)
{
    RunResult(state, "", Filter::None, true);
}

// A filter click: one type selected.
void BM_PresetDbFilterClickType(benchmark::State& state)
{
    RunResult(state, "", Filter::Type, false);
}

// Differs from the benchmark above only in the database it asks for, so the gap between the two
// times is the effect of the extra indexes.
void BM_PresetDbFilterClickTypeIndexed(benchmark::State& state)
{
    RunResult(state, "", Filter::Type, false, true);
}

// A filter click: two packs selected.
void BM_PresetDbFilterClickPacks(benchmark::State& state)
{
    RunResult(state, "", Filter::Packs, false);
}

void BM_PresetDbFilterClickPacksIndexed(benchmark::State& state)
{
    RunResult(state, "", Filter::Packs, false, true);
}

// A filter click: one sound designer selected.
void BM_PresetDbFilterClickDesigner(benchmark::State& state)
{
    RunResult(state, "", Filter::Designer, false);
}

void BM_PresetDbFilterClickDesignerIndexed(benchmark::State& state)
{
    RunResult(state, "", Filter::Designer, false, true);
}

// The search query: name or comment holds the text.
void BM_PresetDbSearchQuery(benchmark::State& state)
{
    RunResult(state, "warm", Filter::None, false);
}

void BM_PresetDbLoadLookupTables(benchmark::State& state)
{
    PresetBrowserModel& model = Databases().Get(static_cast<std::uint32_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(model.LoadLookupTables());
}

void BM_PresetDbSubtypeNames(benchmark::State& state)
{
    PresetBrowserModel& model = Databases().Get(static_cast<std::uint32_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(model.GetSubtypeNames("Lead", 84));
}

void BM_PresetDbGetOrAddPack(benchmark::State& state)
{
    // If the call adds the pack, the row stays in the shared database for later iterations and
    // benchmarks.
    PresetBrowserModel& model = Databases().Get(static_cast<std::uint32_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(model.GetOrAddPack("Pack 42", true));
}

// The three sizes of the task: 1,000 / 10,000 / 100,000 presets.
void Sizes(benchmark::internal::Benchmark* benchmark)
{
    // Each argument arrives as state.range(0) and selects the database.
    benchmark->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_PresetDbResultQuery)->Apply(Sizes);
BENCHMARK(BM_PresetDbResultQuerySqlOnly)->Apply(Sizes);
BENCHMARK(BM_PresetDbResultQueryFeatured)->Apply(Sizes);
BENCHMARK(BM_PresetDbFilterClickType)->Apply(Sizes);
BENCHMARK(BM_PresetDbFilterClickTypeIndexed)->Apply(Sizes);
BENCHMARK(BM_PresetDbFilterClickPacks)->Apply(Sizes);
BENCHMARK(BM_PresetDbFilterClickPacksIndexed)->Apply(Sizes);
BENCHMARK(BM_PresetDbFilterClickDesigner)->Apply(Sizes);
BENCHMARK(BM_PresetDbFilterClickDesignerIndexed)->Apply(Sizes);
BENCHMARK(BM_PresetDbSearchQuery)->Apply(Sizes);
BENCHMARK(BM_PresetDbLoadLookupTables)->Apply(Sizes);
BENCHMARK(BM_PresetDbSubtypeNames)->Apply(Sizes);
BENCHMARK(BM_PresetDbGetOrAddPack)->Apply(Sizes);
} // namespace
