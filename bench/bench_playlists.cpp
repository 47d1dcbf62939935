// Playlists over a real preset database: the rows rebuilt after every edit,
// and a bundle of a 200-preset playlist exported and imported.

#include "juceveloranlib/src/PresetBrowser/PresetBrowserController.h"
#include "juceveloranlib/src/UserPresets/PlaylistController.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using namespace Veloran::JuceVeloranLib;

// Serves both as the instrument name for the browser and as the folder name under the presets
// root.
constexpr const char* kInstrument = "Corvane DORER";

// The shipped content folder; VELORAN_CONTENT_DIR overrides it.
fs::path ContentFolder()
{
    if (const char* folder = std::getenv("VELORAN_CONTENT_DIR"))
        return folder;
    // Goes up from this source file, past its bench folder, to the content folder beside it. If
    // the compiler was given a relative path, the result depends on the working directory.
    return fs::path(__FILE__).parent_path().parent_path() / "content";
}

// One object for both interfaces. Its paths are made from mRoot, so that has to be set before a
// controller uses it.
class Manager final : public IBrowserPresetManager, public IBrowserLoadingManager
{
public:
    PresetDataId GetCurrentPresetId() const override { return {}; }
    void SendStatsEvent(const std::string&, const std::string&, const nlohmann::json&, std::int32_t) override {}
    bool GetNamedPreference(const std::string&, float&, std::int32_t) override { return false; }
    bool IsSoundDesignMode() const override { return false; }
    std::string GetPresetsFolderPath() const override { return mRoot; }
    void SetPresetLoading(bool, bool) override {}
    std::string GetBrowserDatabasePath() const override { return mRoot + "/db.db3"; }

    std::string mRoot;
};

// A presets root with the demo presets and one playlist of `songs` songs of
// `perSong` presets each.
class Installation
{
public:
    Installation(const std::string& root, std::int64_t songs, std::int64_t perSong) : mRoot(root)
    {
        fs::create_directories(mRoot);
        fs::copy(ContentFolder() / "Presets" / kInstrument, fs::path(mRoot) / kInstrument, fs::copy_options::recursive);
        // Set before the controller is built, because the folder and database paths the manager
        // reports come from it.
        mManager.mRoot = mRoot;
        mBrowser = std::make_unique<PresetBrowserController>(mRoot + "/db.db3", &mManager,
                                                             std::vector<std::string>{kInstrument});
        // The playlist controller needs a reference to the browser, and the browser then takes
        // ownership of it. The raw pointer is kept first, since the move empties the local one.
        auto owned = std::make_unique<PlaylistController>(nullptr, *mBrowser);
        mPlaylists = owned.get();
        mBrowser->AdoptPlaylists(std::move(owned));
        mBrowser->Init(false);
        // With no songs the installation has its presets but no playlist, which is what the import
        // benchmark wants as its target.
        if (songs == 0)
            return;
        std::vector<std::string> presets;
        for (const auto& entry : fs::recursive_directory_iterator(fs::path(mRoot) / kInstrument / "Factory"))
        {
            // The walk also meets the pack folders themselves; only files are presets.
            if (entry.is_regular_file())
                presets.push_back(entry.path().string());
        }
        std::string name = "Bench";
        std::string error;
        mPlaylists->CreatePlaylist(name, error);
        for (std::int64_t s = 0; s < songs; ++s)
        {
            mPlaylists->CreateSong(name, "Song " + std::to_string(s), error);
            std::vector<std::string> paths;
            // Starts over when there are fewer presets than asked for: with 7 files, p = 7 takes
            // the first again. At least one file is needed, as the count is the divisor. Every
            // song gets the same presets.
            for (std::int64_t p = 0; p < perSong; ++p)
                paths.push_back(presets[static_cast<std::size_t>(p) % presets.size()]);
            // The call names the playlist but no song, so it directly follows the creation of the
            // song the presets are meant for.
            mPlaylists->AddPresetsToPlaylist(paths, name);
        }
        mPlaylists->SetCurrentPlaylist(name);
    }
    ~Installation()
    {
        // The browser, and with it the playlists, goes before the folder that holds its database.
        mBrowser.reset();
        std::error_code ignored;
        fs::remove_all(mRoot, ignored);
    }

    PlaylistController& Playlists() { return *mPlaylists; }

private:
    std::string mRoot;
    Manager mManager;
    std::unique_ptr<PresetBrowserController> mBrowser;
    // Owned by the browser, so it is valid only as long as mBrowser is.
    PlaylistController* mPlaylists = nullptr;
};

std::string TemporaryFolder()
{
    // The path is made canonical so that a temporary folder reached through a symbolic link is
    // given by its real name. A failed mkdtemp gives an empty string.
    std::string pattern = (fs::temp_directory_path() / "bench_playlists_XXXXXX").string();
    return ::mkdtemp(pattern.data()) != nullptr ? fs::canonical(pattern).string() : std::string();
}

void BM_PlaylistRebuildRows(benchmark::State& state)
{
    const std::string folder = TemporaryFolder();
    // The argument is the number of songs at 10 presets each, so 2 and 20 stand for 20 and 200
    // presets.
    Installation installation(folder + "/presets", state.range(0), 10);
    for (auto _ : state)
    {
        installation.Playlists().ReloadCurrentPlaylist();
        benchmark::DoNotOptimize(installation.Playlists().GetRows().size());
    }
    // Reported beside the time so that the cost can be related to the number of rows.
    state.counters["rows"] = static_cast<double>(installation.Playlists().GetRows().size());
    fs::remove_all(folder);
}
BENCHMARK(BM_PlaylistRebuildRows)->Arg(2)->Arg(20)->Unit(benchmark::kMillisecond);

void BM_PlaylistBundle(benchmark::State& state)
{
    const std::string folder = TemporaryFolder();
    Installation source(folder + "/source", 20, 10);
    // Starts without playlists, so the first import finds no "Bench" there.
    Installation target(folder + "/target", 0, 0);
    const std::string bundle = folder + "/Bench.vplst";
    const bool exportOnly = state.range(0) == 0;
    // Writes the bundle that the import case reads, outside the timing. No return is needed after
    // the error, because the library then ends the loop below without a pass.
    if (!source.Playlists().Export("Bench", bundle, "Bench"))
        state.SkipWithError("export failed");
    for (auto _ : state)
    {
        if (exportOnly)
            benchmark::DoNotOptimize(source.Playlists().Export("Bench", bundle, "Bench"));
        else
        {
            benchmark::DoNotOptimize(target.Playlists().Import(bundle));
            state.PauseTiming();
            // Removes the imported playlist so that the next pass again imports into an
            // installation without it. The delete is kept out of the timing.
            target.Playlists().DeletePlaylist("Bench");
            state.ResumeTiming();
        }
    }
    // file_size throws for a missing file, so the existence check keeps a failed export from
    // ending the program.
    state.counters["bytes"] = fs::exists(bundle) ? static_cast<double>(fs::file_size(bundle)) : 0.0;
    fs::remove_all(folder);
}
// 0: export of 200 presets; 1: import of that bundle.
BENCHMARK(BM_PlaylistBundle)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
} // namespace
