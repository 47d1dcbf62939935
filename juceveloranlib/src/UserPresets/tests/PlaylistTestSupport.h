/*
 * Runs the browser and its playlist controller on real files and a real database, with the
 * surroundings replaced by classes that note what they are told. Installation builds the browser,
 * hands it the playlist controller and keeps a borrowed pointer to it, then starts the population.
 * Work posted to the host waits in a queue until RunPosted, so the thread that calls this decides
 * when it takes effect. PlaylistTest puts one Installation into a temporary folder, and a test
 * edits through Controller() and then compares rows, files, database columns or recorded calls.
 */
#pragma once

// A real preset browser controller over a copy of the demo presets in a
// temporary presets root, with its playlist controller, a recording host
// and a recording view; helpers that build playlists through the
// controller's own operations.

#include "basictools/tests/LogTestSupport.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserController.h"
#include "juceveloranlib/src/UserPresets/PlaylistController.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace playlisttest
{
using namespace Veloran::JuceVeloranLib;
namespace fs = std::filesystem;

inline constexpr const char* kInstrument = "Corvane DORER";

class RecordingManager final : public IBrowserPresetManager, public IBrowserLoadingManager
{
public:
    PresetDataId GetCurrentPresetId() const override { return mCurrent; }
    void SendStatsEvent(const std::string&, const std::string&, const nlohmann::json&, std::int32_t) override {}
    bool GetNamedPreference(const std::string& name, float& value, std::int32_t partSlot) override
    {
        const auto found = mPreferences.find({partSlot, name});
        // A preference that was not set before answers false and leaves the caller's value as it
        // was.
        if (found == mPreferences.end())
            return false;
        value = found->second;
        return true;
    }
    void SetNamedPreference(const std::string& name, float value, bool save, std::int32_t partSlot) override
    {
        mPreferences[{partSlot, name}] = value;
        // Stays true once a single call asked for saving, whatever later calls pass.
        mSavedAtOnce = mSavedAtOnce || save;
    }
    bool IsSoundDesignMode() const override { return false; }
    std::string GetPresetsFolderPath() const override { return mRoot; }
    void SetPresetLoading(bool, bool) override {}
    // The same path that Installation::Open gives the browser, so both name one database.
    std::string GetBrowserDatabasePath() const override { return mRoot + "/db.db3"; }
    std::int32_t LoadPresetRequest(const PresetLoadRequest& request) override
    {
        mLoaded.push_back(request.mPresetPathToLoad);
        // The path is already in mLoaded when the callback runs, so the callback can look at it.
        if (mOnLoad)
            mOnLoad();
        return 1;
    }

    std::string mRoot;
    // (part slot, name) -> value; none at first, as on a first start.
    std::map<std::pair<std::int32_t, std::string>, float> mPreferences;
    bool mSavedAtOnce = false;
    // The preset the browser takes as loaded; none by default.
    PresetDataId mCurrent;
    std::vector<std::string> mLoaded;
    std::function<void()> mOnLoad;
};

class RecordingHost final : public IPlaylistHost
{
public:
    void SendStatsEvent(const std::string& category, const std::string& event, const std::string& content) override
    {
        // One string per event keeps comparisons short: category "a", event "b" and content "c"
        // give "a|b|c".
        mStats.push_back(category + "|" + event + "|" + content);
    }
    void BeginPresetChange(int part) override { mChanges.push_back(part); }
    void ShowPlaylistRow(const std::string& rowText, const std::string& songName) override
    {
        // The song comes first here, the reverse of the parameters: row text "Pad" in song "A" is
        // kept as "A|Pad".
        mDisplayed.push_back(songName + "|" + rowText);
    }
    void SetPlaylistRowParameter(float row) override { mRowParameter.push_back(row); }
    // Any thread (the population's posts from its own).
    bool PostToMessageThread(std::function<void()> work) override
    {
        std::lock_guard lock(mPostedMutex);
        mPosted.push_back(std::move(work));
        // Work is accepted without being run; what no RunPosted fetches is destroyed with the
        // host.
        return true;
    }
    void RunPosted()
    {
        std::vector<std::function<void()>> work;
        {
            std::lock_guard lock(mPostedMutex);
            // The queue is emptied under the lock but run outside it. An item that posts again
            // would otherwise lock a mutex its own thread holds; as it is, the new item waits for
            // the next RunPosted.
            work.swap(mPosted);
        }
        for (auto& item : work)
            item();
    }

    std::vector<std::string> mStats;
    std::vector<int> mChanges;
    std::vector<std::string> mDisplayed;
    std::vector<float> mRowParameter;
    std::mutex mPostedMutex;
    std::vector<std::function<void()>> mPosted;
};

class RecordingView final : public PlaylistController::IView
{
public:
    void OnPlaylistReloaded() override { mCalls.push_back("reloaded"); }
    void OnCurrentRowChanged(std::int32_t row) override { mCalls.push_back("current " + std::to_string(row)); }
    void ScrollToRow(std::int32_t row) override { mCalls.push_back("scroll " + std::to_string(row)); }
    void OnSelectedRowChanged(std::int32_t row) override { mCalls.push_back("selected " + std::to_string(row)); }

    std::vector<std::string> mCalls;
};

class RecordingMenu final : public IPlaylistsMenu
{
public:
    void Refresh(bool rebuild) override { mCalls.push_back(rebuild ? "refresh items" : "refresh"); }
    void SetHighlightedIndex(int index) override { mCalls.push_back("highlight " + std::to_string(index)); }
    void ShowPlaylistsView() override { mCalls.push_back("show"); }

    std::vector<std::string> mCalls;
};

// One installation: a presets root with the demo presets, its database and
// the browser with its playlist controller.
class Installation
{
public:
    explicit Installation(const std::string& root, std::function<void(PlaylistController&)> prepare = {})
        : mPrepare(std::move(prepare)), mRoot(root)
    {
        const bool withDemoPresets = true;
        fs::create_directories(mRoot);
        // Copied on the first use of a root only. A second Installation over the same root finds
        // the folder and keeps the playlists an earlier one left there.
        if (withDemoPresets && !fs::exists(fs::path(mRoot) / kInstrument))
            fs::copy(fs::path(CONTENT_DIR) / "Presets" / kInstrument, fs::path(mRoot) / kInstrument,
                     fs::copy_options::recursive);
        // Has to be set before Open, which hands the manager to the browser and builds the
        // database path from the same root.
        mManager.mRoot = mRoot;
        Open();
    }
    ~Installation() { Close(); }

    // A new browser over the same folder (a later session).
    void Reopen(const std::function<void(PlaylistController&)>& beforeInit = {})
    {
        Close();
        Open(beforeInit);
    }
    void Close()
    {
        // The browser owns the controller, so the borrowed pointer goes first and never dangles.
        // Controller() and Browser() may not be called until the next Open. A second Close changes
        // nothing, so the destructor can follow an explicit one.
        mController = nullptr;
        mBrowser.reset();
    }

    PlaylistController& Controller() { return *mController; }
    PresetBrowserController& Browser() { return *mBrowser; }
    const std::string& Root() const { return mRoot; }
    std::string PlaylistFolder(const std::string& name) const
    {
        return mRoot + "/" + kInstrument + "/Playlists/" + name;
    }
    // A factory preset of the demo bank by name.
    std::string Preset(const std::string& bank, const std::string& name) const
    {
        return mRoot + "/" + kInstrument + "/Factory/" + bank + "/" + name;
    }
    std::vector<std::string> Column(const std::string& sql)
    {
        std::vector<std::string> values;
        mBrowser->GetModel().mDatabase.execute(sql, CollectFirstColumnCallback, &values);
        return values;
    }

    RecordingManager mManager;
    // Manager and host live as long as the Installation: preferences and recorded calls carry over
    // a Reopen and add up across sessions.
    std::shared_ptr<RecordingHost> mHost = std::make_shared<RecordingHost>();
    std::function<void(PlaylistController&)> mPrepare;

private:
    void Open(const std::function<void(PlaylistController&)>& beforeInit = {})
    {
        mBrowser = std::make_unique<PresetBrowserController>(mRoot + "/db.db3", &mManager,
                                                             std::vector<std::string>{kInstrument});
        auto controller = std::make_unique<PlaylistController>(mHost, *mBrowser);
        // Taken before the move below, which leaves the unique_ptr empty.
        mController = controller.get();
        mBrowser->AdoptPlaylists(std::move(controller));
        // Runs at each Open, also from Reopen, while beforeInit is for a single one. Both come
        // before Init because the population already uses the folders and the fault hook they set.
        if (mPrepare)
            mPrepare(*mController);
        if (beforeInit)
            beforeInit(*mController);
        // With false the tests read the populated state right afterwards; a test that passes true
        // has to wait for the population's thread.
        mBrowser->Init(false);
        mHost->RunPosted();
    }

    std::string mRoot;
    std::unique_ptr<PresetBrowserController> mBrowser;
    PlaylistController* mController = nullptr;
};

// The rows as "#song" and "preset" names, for compact comparisons.
inline std::vector<std::string> RowNames(const PlaylistController& controller)
{
    std::vector<std::string> names;
    // Song "A" with the preset "Breathy Pad" gives "#A", "Breathy Pad"; the mark keeps a song
    // apart from a preset of the same name.
    for (const PlaylistController::Row& row : controller.GetRows())
        names.push_back(row.isSong ? "#" + row.song.name : row.preset.name);
    return names;
}

class PlaylistTest : public testing::Test
{
protected:
    // The canonical path has its symbolic links resolved, so paths built here can be compared as
    // text with those the controller reports.
    PlaylistTest() : mInstallation(std::make_unique<Installation>(fs::canonical(mDir.Path()).string() + "/presets")) {}

    Installation& Inst() { return *mInstallation; }
    PlaylistController& Controller() { return mInstallation->Controller(); }

    // "Live": songs A (Breathy Pad, Bright Solo, Muted Lead), B (none),
    // C (Big Unison Lead, Growl Bass), made current.
    void MakeLive(const std::string& name = "Live")
    {
        std::string created = name;
        std::string error;
        // A failed ASSERT leaves this helper but not the calling test, which goes on with an
        // incomplete playlist.
        ASSERT_TRUE(Controller().CreatePlaylist(created, error)) << error;
        ASSERT_EQ(created, name);
        ASSERT_TRUE(Controller().CreateSong(name, "A", error)) << error;
        // No song is named in the call. The presets belong to the song created last, so the order
        // of these calls decides that A and C are filled and B stays empty.
        Controller().AddPresetsToPlaylist({Inst().Preset("Factory", "Breathy Pad"),
                                           Inst().Preset("Factory", "Bright Solo"),
                                           Inst().Preset("Factory", "Muted Lead")},
                                          name);
        ASSERT_TRUE(Controller().CreateSong(name, "B", error)) << error;
        ASSERT_TRUE(Controller().CreateSong(name, "C", error)) << error;
        Controller().AddPresetsToPlaylist(
            {Inst().Preset("Stage", "Big Unison Lead"), Inst().Preset("Stage", "Growl Bass")}, name);
        Controller().SetCurrentPlaylist(name);
    }

    // Declared before the installation, so the folder is made first and removed after the browser
    // has closed its files.
    logtest::TempDir mDir;
    std::unique_ptr<Installation> mInstallation;
};
} // namespace playlisttest
