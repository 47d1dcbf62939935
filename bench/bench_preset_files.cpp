// Reading the identities of a folder of presets, as the preset browser does
// when it fills its database: identity-only reads beside full reads and
// beside a stock Boost text archive reading the same identities.

#include "juceveloranlib/src/Preset/PresetArchive.h"
#include "juceveloranlib/src/Preset/PresetData.h"

#include <benchmark/benchmark.h>
#include <boost/archive/text_iarchive.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
using Veloran::JuceVeloranLib::PresetData;
using Veloran::JuceVeloranLib::PresetDataId;
namespace fs = std::filesystem;

// One iteration goes through all of these files, so a reported 500 ms would mean 50 microseconds
// per file.
constexpr std::size_t kFileCount = 10000;
constexpr std::size_t kFloatsPerPreset = 150;
constexpr std::size_t kBlocksPerPreset = 2;

// 10,000 preset files of the demo instrument's size, written once per run.
class PresetFolder
{
public:
    PresetFolder()
    {
        // mkdtemp replaces the six X characters in place, so the folder's name can be taken from
        // the string only after the call.
        std::string pattern = (fs::temp_directory_path() / "veloran_bench_presets_XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        mRoot = pattern;
        PresetData preset;
        for (std::size_t i = 0; i < kFloatsPerPreset; ++i)
            preset.mFloatValues["Param " + std::to_string(i)] = static_cast<float>(i) / kFloatsPerPreset;
        // Each block is 1,024 equal letters, the first of "a" and the second of "b".
        for (std::size_t i = 0; i < kBlocksPerPreset; ++i)
            preset.mStringValues["Data " + std::to_string(i)] = std::string(1024, static_cast<char>('a' + i));
        preset.mId.mInstrumentIndex = 84;
        preset.mId.mType = "Dorer & Winds";
        preset.mId.mSubtype = "Dorer Synth";
        preset.mId.mCharacteristics["Styles"] = {"Warm", "Soft"};
        // One preset object is reused and only its name and pack change, so the files hold the
        // same values. The 20 packs get 500 files each; i = 25 gives User/Pack 5/Preset 25.
        for (std::size_t i = 0; i < kFileCount; ++i)
        {
            preset.mId.mName = "Preset " + std::to_string(i);
            preset.mId.mPackName = "Pack " + std::to_string(i % 20);
            const std::string path = mRoot + "/User/" + preset.mId.mPackName + "/" + preset.mId.mName;
            // An output stream does not create folders, so the pack's folder must exist first. For
            // a pack already met the call does nothing.
            fs::create_directories(fs::path(path).parent_path());
            // The stream closes at the end of each pass, so the files are complete before the
            // first benchmark reads them.
            std::ofstream out(path, std::ios::binary);
            Veloran::JuceVeloranLib::WritePresetDataToStream(out, preset);
            mPaths.push_back(path);
        }
    }
    ~PresetFolder()
    {
        // The destructor must not throw, so a failed removal is ignored.
        std::error_code ignored;
        fs::remove_all(mRoot, ignored);
    }
    // The object owns its folder: a copy would delete the same files when it is destroyed, while
    // the other one still lists their paths.
    PresetFolder(const PresetFolder&) = delete;
    PresetFolder& operator=(const PresetFolder&) = delete;

    const std::vector<std::string>& Paths() const { return mPaths; }

private:
    std::string mRoot;
    std::vector<std::string> mPaths;
};

const PresetFolder& Folder()
{
    // The files are written on the first call. The benchmarks call this before their timed loop,
    // so the writing is not measured, and they all read the same files.
    static const PresetFolder folder;
    return folder;
}

void BM_PresetFiles_ReadPresetId(benchmark::State& state)
{
    const auto& paths = Folder().Paths();
    for (auto _ : state)
    {
        for (const std::string& path : paths)
        {
            // A new identity per file, so that nothing read from the previous file can remain in
            // it.
            PresetDataId id;
            if (!PresetData::ReadPresetId(path, id, 0))
                state.SkipWithError("identity read failed");
            benchmark::DoNotOptimize(id.mName.data());
        }
    }
    // Items are files, so the rate shown is files per second and can be compared directly across
    // the three benchmarks.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * paths.size()));
}
BENCHMARK(BM_PresetFiles_ReadPresetId)->Unit(benchmark::kMillisecond);

void BM_PresetFiles_ReadPresetFileWhole(benchmark::State& state)
{
    const auto& paths = Folder().Paths();
    for (auto _ : state)
    {
        for (const std::string& path : paths)
        {
            // Building and destroying the full preset, with its 150 floats and two blocks, is part
            // of the time for each file.
            PresetData preset;
            if (!PresetData::ReadPresetFile(path, preset, 0))
                state.SkipWithError("preset read failed");
            benchmark::DoNotOptimize(preset.mFloatValues.size());
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * paths.size()));
}
BENCHMARK(BM_PresetFiles_ReadPresetFileWhole)->Unit(benchmark::kMillisecond);

// Boost 1.74's own text archive reading the identity of the same files.
void BM_PresetFiles_StockBoostIdentity(benchmark::State& state)
{
    const auto& paths = Folder().Paths();
    for (auto _ : state)
    {
        for (const std::string& path : paths)
        {
            std::ifstream in(path, std::ios::binary);
            try
            {
                // The constructor reads the archive header and throws if it does not match, so it
                // has to stand inside the try block.
                boost::archive::text_iarchive archive(in);
                Veloran::JuceVeloranLib::PresetDataParseHelper helper;
                archive >> helper;
                benchmark::DoNotOptimize(helper.mId.mName.data());
            }
            catch (const std::exception& error)
            {
                state.SkipWithError(error.what());
                // SkipWithError only marks the run as failed; the return is what leaves both
                // loops, and no item count is set for such a run.
                return;
            }
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * paths.size()));
}
BENCHMARK(BM_PresetFiles_StockBoostIdentity)->Unit(benchmark::kMillisecond);
} // namespace
