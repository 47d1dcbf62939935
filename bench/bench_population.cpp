// Population of the preset database from a folder of 1,000 or 10,000
// generated preset files: a first scan into a new database file (with the
// filter indexes, or without them as an older build made the file), and a
// re-scan with nothing changed on disk.

#include "juceveloranlib/src/Preset/PresetData.h"
#include "juceveloranlib/src/PresetBrowser/DatabaseSchema.h"
#include "juceveloranlib/src/PresetBrowser/PresetDatabasePopulation.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using namespace Veloran::JuceVeloranLib;
namespace fs = std::filesystem;

constexpr int kPacks = 20;

// One presets root with the generated files, made once and removed at exit.
class GeneratedPresetsRoot
{
public:
    explicit GeneratedPresetsRoot(int presetFiles)
    {
        std::string pattern = (fs::temp_directory_path() / "bench_population_XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        mFolder = pattern;
        mRoot = (mFolder / "presets").string();
        const char* types[] = {"Lead", "Pad", "Bass", "Keys", "Brass"};
        for (int i = 0; i < presetFiles; ++i)
        {
            PresetData preset;
            for (int p = 0; p < 40; ++p)
                preset.mFloatValues["Param " + std::to_string(p)] = static_cast<float>((i + p) % 100) / 100.0f;
            preset.mId.mName = "Preset " + std::to_string(i);
            preset.mId.mPackName = "Pack " + std::to_string(i % kPacks);
            preset.mId.mInstrumentIndex = OwnInstrumentIndex;
            preset.mId.mSoundDesigner = "Designer " + std::to_string(i % 25);
            preset.mId.mVersion = "1.0.0";
            preset.mId.mVariationIndex = 0;
            preset.mId.mType = types[i % 5];
            preset.mId.mCharacteristics["Styles"] = {"Warm", i % 2 == 0 ? "Soft" : "Bright"};
            const std::string path = mRoot + "/Corvane DORER/User/" + preset.mId.mPackName + "/" + preset.mId.mName;
            if (!PresetData::WritePresetFile(path, preset))
                throw std::runtime_error("could not write " + path);
        }
    }
    ~GeneratedPresetsRoot()
    {
        std::error_code ignored;
        fs::remove_all(mFolder, ignored);
    }

    void RemoveDatabase() const
    {
        for (const char* name : {"db.db3", "db.db3-wal", "db.db3-shm"})
        {
            std::error_code ignored;
            fs::remove(fs::path(mRoot) / name, ignored);
        }
    }

    PopulationOptions Options() const
    {
        PopulationOptions options;
        // No descriptions file: the resources folder is the empty temporary folder.
        options.mResourcesFolder = mFolder.string();
        return options;
    }

    std::string DatabasePath() const { return mRoot + "/db.db3"; }

private:
    fs::path mFolder;
    std::string mRoot;
};

GeneratedPresetsRoot& Root(std::int64_t presetFiles)
{
    static std::map<std::int64_t, std::unique_ptr<GeneratedPresetsRoot>> roots;
    auto& root = roots[presetFiles];
    if (!root)
        root = std::make_unique<GeneratedPresetsRoot>(static_cast<int>(presetFiles));
    return *root;
}

// A new database file every iteration; the model's schema creation is not
// timed. Arguments: preset files, filter indexes.
void BM_PopulationCold(benchmark::State& state)
{
    GeneratedPresetsRoot& root = Root(state.range(0));
    std::uint32_t written = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        root.RemoveDatabase();
        auto model =
            std::make_unique<PresetBrowserModel>(root.DatabasePath(), std::vector<std::string>{"Corvane DORER"});
        if (state.range(1) == 0)
            for (const auto& index : PresetDatabaseSchema::FilterIndexes())
                model->mDatabase.execute(std::string("DROP INDEX ") + index.mName, nullptr, nullptr);
        PopulationFlags flags;
        state.ResumeTiming();
        PresetDatabasePopulator populator(*model, flags, root.Options());
        benchmark::DoNotOptimize(populator.populateDatabase());
        written = flags.mPresetsWritten.load();
        state.PauseTiming();
        model.reset();
        state.ResumeTiming();
    }
    state.counters["presets"] = static_cast<double>(written);
}
BENCHMARK(BM_PopulationCold)
    ->ArgNames({"files", "indexes"})
    ->ArgsProduct({{1000, 10000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Every file is known with its stored time: nothing is read or written.
void BM_PopulationRescanUnchanged(benchmark::State& state)
{
    GeneratedPresetsRoot& root = Root(state.range(0));
    root.RemoveDatabase();
    PresetBrowserModel model(root.DatabasePath(), std::vector<std::string>{"Corvane DORER"});
    {
        PopulationFlags flags;
        PresetDatabasePopulator(model, flags, root.Options()).populateDatabase();
    }
    std::uint32_t written = 0;
    for (auto _ : state)
    {
        PopulationFlags flags;
        PresetDatabasePopulator populator(model, flags, root.Options());
        benchmark::DoNotOptimize(populator.populateDatabase());
        written = flags.mPresetsWritten.load();
    }
    state.counters["written"] = static_cast<double>(written);
}
BENCHMARK(BM_PopulationRescanUnchanged)
    ->ArgName("files")
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
} // namespace
