/*
 * Feeds the same bytes as a tag file and as a playlist file, then runs loading, saving, reordering
 * and deleting on whatever was parsed. The Controller stub reports success for preset calls, and
 * its Check traps when a path to be written or removed lies outside the playlist's folder. Setup
 * makes one temporary tree that is shared by all inputs in the process. A run ends by checking
 * that a file beside the presets root and the database file still exist.
 */
#include "juceveloranlib/src/PresetBrowser/UserFiles/PlaylistFile.h"
#include "juceveloranlib/src/PresetBrowser/UserFiles/TagFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

using namespace Veloran::JuceVeloranLib;

namespace
{
// Every preset operation succeeds without touching a file, so that the
// fuzzer reaches the folder operations.
class Controller final : public IUserFilesController
{
public:
    explicit Controller(const std::string& dbPath) : mModel(dbPath, {"Corvane DORER"}) {}
    PresetBrowserModel& GetModel() override { return mModel; }
    void AddPresetToDataBase(const PresetDataId&, const std::string&, bool) override {}
    void RemovePresetFromDataBase(const std::string& filePath) override { Check(filePath); }
    void DeletePreset(const std::string&, const std::string& filePath) override { Check(filePath); }
    bool ReadPresetFile(const std::string&, PresetData&) override { return true; }
    bool ReadPresetId(const std::string&, PresetDataId&) override { return true; }
    bool WritePresetFile(const std::string& path, const PresetData&) override
    {
        Check(path);
        return true;
    }

    std::string mRoot;

private:
    // Whatever a file says, the files it names lie below the playlist tree.
    void Check(const std::string& path) const
    {
        // The closing slash keeps a sibling such as "Live2" from matching. The prefix alone isn't
        // enough, because tree + "One/../../x" begins correctly and still climbs out, hence the
        // search for "/../".
        const std::string tree = mRoot + "/Corvane DORER/Playlists/Live/";
        if (path.compare(0, tree.size(), tree) != 0 || path.find("/../") != std::string::npos)
            __builtin_trap();
    }

    PresetBrowserModel mModel;
};

struct Setup
{
    Setup()
    {
        // A writable array is needed because mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/fuzz_user_files_XXXXXX";
        root = ::mkdtemp(pattern);
        // Check compares paths as text, so links in the temporary path are resolved once here.
        root = std::filesystem::canonical(root).string();
        std::filesystem::create_directories(root / "presets");
        sentinel = root / "sentinel";
        std::ofstream(sentinel) << "keep";
        controller = std::make_unique<Controller>((root / "presets" / "db.db3").string());
        controller->mRoot = (root / "presets").string();
    }
    ~Setup()
    {
        controller.reset();
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    std::filesystem::path root;
    std::filesystem::path sentinel;
    std::unique_ptr<Controller> controller;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Static, so the database and its rows carry over from one input to the next, while both JSON
    // files are rewritten below.
    static Setup setup;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::filesystem::path presets = setup.root / "presets";
    const std::filesystem::path tagPath = presets / "Shared/Tags/Red.json";
    const std::filesystem::path playlistPath = presets / "Corvane DORER/Playlists/Live/Live.json";
    std::filesystem::create_directories(tagPath.parent_path());
    std::filesystem::create_directories(playlistPath.parent_path());
    std::ofstream(tagPath, std::ios::binary | std::ios::trunc) << text;
    std::ofstream(playlistPath, std::ios::binary | std::ios::trunc) << text;

    TagFile tag("Red", setup.controller.get());
    tag.Save(true);

    PlaylistFile playlist("Live", "Corvane DORER", setup.controller.get());
    // A copy, since SetFromRows and DeleteSong change the playlist's own songs while the loops
    // still walk these.
    const JsonData::Playlist original = playlist.GetData();
    std::vector<PlaylistRow> rows;
    std::vector<PlaylistPresetItem> items;
    for (const JsonData::Song& song : original.songs)
    {
        rows.push_back({true, song.name, {}, {}, {}});
        for (const JsonData::PlaylistPreset& entry : song.presets)
        {
            rows.push_back({false, {}, entry.name, setup.controller->mRoot + entry.path, entry.uuid});
            items.push_back({setup.controller->mRoot + entry.path, entry.uuid});
        }
    }
    try
    {
        playlist.SetFromRows(rows);
        for (const JsonData::Song& song : original.songs)
            playlist.DeleteSong(song.name);
    }
    catch (const std::exception&)
    {
        // Refused names and failed moves are reported by exceptions.
    }
    // These paths were collected before the rows were applied, so some entries may have moved or
    // gone by now.
    playlist.DeletePresets(items);
    playlist.Save(true);
    playlist.DeleteFiles();

    // The sentinel lies one level above the presets root, so a deletion that climbs out shows up
    // here.
    if (!std::filesystem::exists(setup.sentinel) || !std::filesystem::exists(presets / "db.db3"))
        __builtin_trap();
    return 0;
}
