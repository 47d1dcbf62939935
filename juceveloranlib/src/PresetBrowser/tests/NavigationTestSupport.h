/*
 * Lets navigation tests run the real controller and loader over real preset files, with recorders
 * in place of the user interface. A request from the controller enters
 * LoadingPresetManager::LoadPresetRequest, passes through the PresetLoader, returns through
 * LoadPresetData and ends in ManagerBase, whose edited preset is then reported back as the current
 * one. The fixture owns the manager, the timer and the folder, and MakeController wires a
 * controller to them. Recorders append to plain vectors as calls arrive, so a test can check their
 * order as well as their content.
 */
#pragma once
// A copy of the demo presets in a temporary presets root, a controller
// populated from it through its own Init, a preset manager that loads what
// the controller requests through the generic preset loader, and recording
// views, timer and playlists.
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserController.h"
#include "juceveloranlib/src/PresetBrowser/PresetLoader.h"
#include "juceveloranlib/src/PresetBrowser/tests/ControllerTestFixture.h"
#include "juceveloranlib/src/PresetBrowser/tests/Inside.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace Veloran::JuceVeloranLib::Testing
{
namespace fs = std::filesystem;

// Writes calls down and never fires, so time passes only when a test calls timerCallback itself.
// StartTimer(0, 50) is kept as "start0=50" and StopTimer(0) as "stop0", both in one list.
class RecordingTimer : public IControllerTimer
{
public:
    void StartTimer(std::int32_t timerId, std::int32_t intervalMs) override
    {
        mCalls.push_back("start" + std::to_string(timerId) + "=" + std::to_string(intervalMs));
    }
    void StopTimer(std::int32_t timerId) override { mCalls.push_back("stop" + std::to_string(timerId)); }
    std::vector<std::string> mCalls;
};

// The manager base over a wrapper that records the applied values.
class ValueWrapper : public IPresetParamWrapper
{
public:
    using IPresetParamWrapper::IPresetParamWrapper;
    // Keeps the id alone; neither the preset's value nor the other arguments are looked at.
    void ApplyParamValue(const PresetData&, std::uint32_t id, std::int32_t, std::int32_t) override
    {
        mApplied.push_back(id);
    }
    // Stores under the same key that GetParamName returns: id 2 is written as "p2" with 0.5. The
    // two must agree for a value to be found again by its parameter's name.
    void ReadParamValue(PresetData& preset, std::uint32_t id, std::int32_t) override
    {
        preset.mFloatValues["p" + std::to_string(id)] = 0.5f;
    }
    std::string GetParamDisplayName(std::uint32_t id) override { return "Display " + std::to_string(id); }
    std::string GetParamName(std::uint32_t id) override { return "p" + std::to_string(id); }
    std::int32_t GetParamSingleId(std::uint32_t) override { return 0; }
    // Appends the same three ids whatever the instrument or filter, leaving what the list already
    // holds.
    void ListParamIds(std::vector<std::uint32_t>& ids, std::uint32_t, std::int32_t, const PresetParamFilter&) override
    {
        ids.insert(ids.end(), {1, 2, 3});
    }
    std::vector<std::uint32_t> mApplied;
};

class ManagerBase : public IPresetManager
{
public:
    ManagerBase()
    {
        auto wrapper = std::make_unique<ValueWrapper>(this);
        // The raw pointer is taken before the move, which empties the unique_ptr. The object
        // itself stays where it is, so mWrapper remains usable for as long as the base keeps the
        // wrapper.
        mWrapper = wrapper.get();
        SetPresetParamWrapper(std::move(wrapper));
    }
    ValueWrapper* mWrapper = nullptr;
};

// The preset manager as the browser controller sees it: its loads go through
// a PresetLoader into the manager base, on the calling thread.
class LoadingPresetManager : public FakePresetManager, public IBrowserLoadingManager, public IPresetLoaderHost
{
public:
    // The loader receives this object as its host, so its callbacks arrive at the
    // IPresetLoaderHost overrides below.
    LoadingPresetManager() : mLoader(*this) {}

    // IBrowserPresetManager: the manager base's edited preset.
    PresetDataId GetCurrentPresetId() const override { return mBase.GetEditedIdentity(); }

    // IBrowserLoadingManager.
    void PrepareForPresetLoad(std::int32_t slot) override { mPrepared.push_back(slot); }
    // The request is recorded before the fault hook runs and the result only after the load
    // returns. If the hook throws, mRequests has grown by one and mResults has not, which lets a
    // test tell a load that broke off from one that returned a failure code.
    std::int32_t LoadPresetRequest(const PresetLoadRequest& request) override
    {
        mRequests.push_back(request);
        if (mLoadFault)
            mLoadFault();
        const std::int32_t result = mLoader.Load(request);
        mResults.push_back(result);
        return result;
    }
    bool IsInfoChangeInProgress() const override { return mInfoChange; }
    std::int32_t GetCurrentInstrumentIndex() const override { return mBase.GetEditedIdentity().mInstrumentIndex; }
    void SetControllerBrowseLevel(float level) override { mBrowseLevels.push_back(level); }
    void SendDisplayText(const std::string& text) override { mDisplayTexts.push_back(text); }
    void SendCategoryToController(float category) override { mCategories.push_back(category); }
    void OnPresetDatabaseUpdated() override { ++mDatabaseUpdates; }
    bool PresetFileExists(const PresetDataId& identity) override
    {
        // Looks at the disk on each call, so a preset file that a test deletes or adds counts
        // immediately. mRoot has to be set beforehand.
        return fs::exists(identity.GetPresetFilePath(mRoot + "/Corvane DORER", identity.mFactory));
    }
    void PostAccessibilityAnnouncement(const std::string& text) override { mAnnouncements.push_back(text); }

    // IPresetLoaderHost.
    void BeginPresetChange(std::int32_t) override {}
    void CancelPresetChange() override {}
    PresetData GetCurrentPresetCopy() const override { return mBase.GetEditedPreset(); }
    void SetModified() override { mBase.SetModified(true); }
    bool HasListeners() const override { return false; }
    void PostSlotChanged(std::int32_t, std::int32_t) override {}
    // Loads into mBase, the object that GetCurrentPresetId and GetCurrentPresetCopy read, so the
    // identity the controller asks for next comes from the manager base and not from a recorded
    // request.
    bool LoadPresetData(PresetData& preset, const PresetToLoadInfo& request) override
    {
        return mBase.Load(preset, request);
    }
    void NotifyPresetLoaded() override {}
    IPresetLoaderBrowser* GetBrowserController() override { return mBrowser; }

    ManagerBase mBase;
    PresetLoader mLoader;
    // Not owned. It is null until MakeController sets it after Init, so GetBrowserController
    // returns null before that.
    IPresetLoaderBrowser* mBrowser = nullptr;
    std::string mRoot;
    bool mInfoChange = false;
    // Runs before each load; may throw to stand for a failing load.
    std::function<void()> mLoadFault;
    std::vector<std::int32_t> mPrepared;
    std::vector<PresetLoadRequest> mRequests;
    std::vector<std::int32_t> mResults;
    std::vector<float> mBrowseLevels;
    std::vector<std::string> mDisplayTexts;
    std::vector<float> mCategories;
    std::vector<std::string> mAnnouncements;
    int mDatabaseUpdates = 0;
};

// Highlight changes and mouse events share one list, so their order relative to each other can be
// checked. Whether the entry is on is decided by the test through mOn, and a click does not change
// it.
class RecordingEntryView : public IBrowseEntryView
{
public:
    bool IsSwitchedOn() const override { return mOn; }
    void SetBrowseHighlight(bool highlighted) override { mEvents.push_back(highlighted ? "mark" : "unmark"); }
    void SendMouseEnter() override { mEvents.push_back("enter"); }
    void SendMouseExit() override { mEvents.push_back("exit"); }
    void SendClick() override { mEvents.push_back("click"); }
    void Repaint() override {}
    bool mOn = false;
    std::vector<std::string> mEvents;
};

// Scrolling and highlighting go into the same mSignals list as emitted signals, which keeps their
// common order; highlighting row 3 adds "highlight3". The selection, the home page state and the
// entries are whatever the test puts into the fields.
class NavigationView : public FakeBrowserView, public IBrowserNavigationView
{
public:
    void ScrollResultsToTop() override { mSignals.push_back("top"); }
    void SetHighlightedRow(std::int32_t row, float) override { mSignals.push_back("highlight" + std::to_string(row)); }
    bool IsHomePageShowing() const override { return mHome; }
    void EmitSignal(const std::string& signal) override { mSignals.push_back(signal); }
    std::int32_t GetSelectedResultCount() const override { return static_cast<std::int32_t>(mSelected.size()); }
    std::vector<std::string> GetSelectedResultPaths() const override { return mSelected; }
    // The view keeps ownership of the entry. A name that the test did not add gives null, as for
    // an entry that is not on the page.
    IBrowseEntryView* FindEntryView(const std::string& name) override
    {
        const auto found = mEntries.find(name);
        return found != mEntries.end() ? found->second.get() : nullptr;
    }
    void HighlightTag(const std::string& name) override { mHighlightedTag = name; }
    void RefreshTagList() override { ++mTagRefreshes; }

    bool mHome = false;
    std::vector<std::string> mSelected;
    std::map<std::string, std::unique_ptr<RecordingEntryView>> mEntries;
    std::string mHighlightedTag;
    int mTagRefreshes = 0;
};

// Keeps each state given to the like button, repeats included, so a superfluous update shows up as
// an extra element.
class RecordingToolbar : public FakeToolbar, public IToolbarLikeView
{
public:
    void SetLikedButton(bool liked) override { mLiked.push_back(liked); }
    void UpdateFavoriteButton() override { ++mFavoriteUpdates; }
    std::vector<bool> mLiked;
    int mFavoriteUpdates = 0;
};

// A playlist whose state the test sets by hand. The load and step calls are only written down and
// do not move mRow; SetCurrentRow does move it, but leaves no entry in mCalls.
class RecordingPlaylists : public IBrowserPlaylists
{
public:
    bool IsActive() const override { return mActive; }
    void Deactivate() override
    {
        mActive = false;
        mCalls.push_back("deactivate");
    }
    std::vector<std::string> GetPlaylistNames() const override { return mNames; }
    void NotifyPlaylistSet(const std::string& name) override { mCalls.push_back("set " + name); }
    void HighlightPlaylist(std::int32_t index) override { mHighlights.push_back(index); }
    std::int32_t GetCurrentRow() const override { return mRow; }
    void SetCurrentRow(std::int32_t row) override { mRow = row; }
    // Rows listed in mSongRows are songs. With {0, 4}, rows 0 and 4 are songs and GetSongCount
    // gives 2; mRowCount is separate and has to be set to match.
    bool IsSongRow(std::int32_t row) const override { return mSongRows.count(row) != 0; }
    void LoadNextPreset() override { mCalls.push_back("next"); }
    void LoadPreviousPreset() override { mCalls.push_back("previous"); }
    void LoadPreviousSong() override { mCalls.push_back("previous song"); }
    void LoadRow(std::int32_t row, std::int32_t) override { mCalls.push_back("row " + std::to_string(row)); }
    void LoadSelectedRow() override { mCalls.push_back("selected"); }
    void SelectCurrentRow() override { mCalls.push_back("select"); }
    bool HasSelectedRow() const override { return mHasSelection; }
    // The one call here that creates a selection; the other select calls leave mHasSelection as it
    // was.
    void SelectFirstPresetRow() override
    {
        mHasSelection = true;
        mCalls.push_back("first");
    }
    void SelectNextPresetRow() override { mCalls.push_back("select next preset"); }
    void SelectPreviousPresetRow() override { mCalls.push_back("select previous preset"); }
    void SelectNextSong() override { mCalls.push_back("select next song"); }
    void SelectPreviousSong() override { mCalls.push_back("select previous song"); }
    bool IsSelectedRowPreset() const override { return true; }
    // The row text carries a number in front, while GetSelectedPresetName gives the bare name, so
    // a test can see which of the two was used.
    std::string GetSelectedRowText() const override { return "2. Warm Section"; }
    std::string GetSelectedSongName() const override { return "Opener"; }
    std::string GetSelectedPresetName() const override { return "Warm Section"; }
    std::int32_t GetSongCount() const override { return static_cast<std::int32_t>(mSongRows.size()); }
    std::int32_t GetRowCount() const override { return mRowCount; }

    bool mActive = false;
    std::vector<std::string> mNames;
    std::int32_t mRow = -1;
    std::set<std::int32_t> mSongRows;
    std::int32_t mRowCount = 0;
    bool mHasSelection = false;
    std::vector<std::string> mCalls;
    std::vector<std::int32_t> mHighlights;
};

// A temporary presets root holding a copy of the demo instrument's presets.
class DemoPresetsRoot : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::random_device device;
        mFolder = fs::temp_directory_path() /
                  ("presetnavigation_" + std::to_string(device()) + "_" + std::to_string(device()));
        fs::create_directories(mFolder);
        // Working on a copy lets tests change or delete presets without touching the content
        // folder.
        fs::copy(fs::path(CONTENT_DIR) / "Presets" / "Corvane DORER", mFolder / "Corvane DORER",
                 fs::copy_options::recursive);
        // canonical needs an existing path, hence its place after the folder is created. It
        // resolves symbolic links in the temporary path, and generic_string gives forward slashes,
        // so paths built by appending "/..." to mRoot keep one form.
        mRoot = fs::canonical(mFolder).generic_string();
        mDatabasePath = mRoot + "/db.db3";
        mManager.mRoot = mRoot;
        mManager.mDatabasePath = mDatabasePath;
        mManager.mPresetsFolder = mRoot;
    }

    void TearDown() override
    {
        // The controller holds pointers to the manager and the timer and uses the database inside
        // the folder, so it is destroyed before the files go. The error code overload keeps a
        // failed removal from throwing.
        mController.reset();
        std::error_code ignored;
        fs::remove_all(mFolder, ignored);
    }

    PopulationOptions Options() const
    {
        PopulationOptions options;
        options.mPresetsRoot = mRoot;
        options.mResourcesFolder = mRoot;
        return options;
    }

    // A controller over the root, populated by its own Init.
    std::unique_ptr<PresetBrowserController> MakeController(bool async, bool populate = true)
    {
        auto controller = std::make_unique<PresetBrowserController>(mDatabasePath, &mManager,
                                                                    std::vector<std::string>{"Corvane DORER"});
        controller->SetTimer(&mTimer);
        // The options and the populate flag must be in place before Init, which acts on them.
        Inside<PresetBrowserController>(*controller).SetPopulationOptions(Options());
        Inside<PresetBrowserController>(*controller).SetPopulateOnInit(populate);
        controller->Init(async);
        // Each call points the manager at the newest controller. The caller owns the result, and
        // must keep it alive while the manager may still load presets.
        mManager.mBrowser = controller.get();
        return controller;
    }

    // Ticks timer 0 until the population was collected (bounded).
    void TickUntilPopulated(PresetBrowserController& controller)
    {
        // Goes on while either the task exists or the controller still reports populating. The
        // bound is 20000 rounds with a sleep of at least 1 ms each, so giving up takes 20 seconds
        // or more.
        for (int i = 0; i < 20000 && (Veloran::Inside(controller).IsPopulationRunning() || controller.IsPopulating());
             ++i)
        {
            controller.timerCallback(0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // A fatal failure leaves only this helper; the calling test continues unless it checks
        // HasFatalFailure.
        ASSERT_FALSE(Veloran::Inside(controller).IsPopulationRunning());
    }

    std::vector<std::string> ResultNames(PresetBrowserController& controller)
    {
        std::vector<std::string> names;
        for (const PresetResultRow& row : controller.GetModel().mResults)
            names.push_back(row.mId.mName);
        return names;
    }

    // Builds the text without checking that the file exists, and only for factory packs. The name
    // is used as given, so it must include any file extension: "Pack" and "A.x" end in
    // "/Factory/Pack/A.x".
    std::string PresetPath(const std::string& pack, const std::string& name) const
    {
        return mRoot + "/Corvane DORER/Factory/" + pack + "/" + name;
    }

    fs::path mFolder;
    std::string mRoot;
    std::string mDatabasePath;
    LoadingPresetManager mManager;
    RecordingTimer mTimer;
    // Declared last so that it is destroyed first, before the timer and manager it points to.
    std::unique_ptr<PresetBrowserController> mController;
};
} // namespace Veloran::JuceVeloranLib::Testing
