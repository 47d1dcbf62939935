/*
 * The fixture wires a real controller to fakes that write down what they are told, so that a test
 * drives the store and then reads the records. A request for a pack runs from the controller to
 * the host, whose hook queues it in the fixture; completing the queue writes the files and reports
 * back to the controller, which may then ask for the next part. Downloads therefore advance one
 * round per call, with no threads or waiting. The views are attached separately from the
 * controller, and packs are synced before the store is opened.
 */
#pragma once
// A store controller over a fresh database in a temporary user data folder
// ("Presets" with the database, "Shared", "Samples", "tmp"), with recording
// fakes of the component side, the panel, the pack page, the preset list and
// the pack lists, and helpers that write what the companion would put into a
// pack's download folder.
#include "juceveloranlib/src/Preset/PresetData.h"
#include "juceveloranlib/src/Preset/tests/PresetTestSupport.h"
#include "juceveloranlib/src/PresetBrowser/tests/ControllerTestFixture.h"
#include "juceveloranlib/src/PresetBrowser/tests/NavigationTestSupport.h"
#include "juceveloranlib/src/SoundStore/SoundStoreController.h"
#include "juceveloranlib/src/SoundStore/tests/Inside.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib::Testing
{
namespace fs = std::filesystem;

// Serves both as the instrument given to the controller and as the folder name that WriteDownload
// uses below Presets and Samples. MakePack repeats the same text in mParents, so the two go
// together.
inline constexpr const char* kStoreInstrument = "Corvane DORER";

// Answers come from mAccept, mPresetLoaded and mTemporaryPreset, which a test sets beforehand. The
// two hooks run inside the call, before the controller gets control back.
class FakeStoreHost : public ISoundStoreHost
{
public:
    struct Request
    {
        std::int32_t mProductId;
        std::string mDestination;
        std::string mComponent;
    };

    bool RequestPackDownload(std::int32_t productId, const std::string& destination,
                             const std::string& component) override
    {
        // Recorded before the answer is known, so refused requests count too: with mAccept false,
        // a request and its retry leave two entries.
        mRequests.push_back({productId, destination, component});
        // The hook gets a reference into mRequests, which the next push_back may invalidate, so a
        // hook that keeps the request has to copy it. It runs for refused requests as well.
        if (mOnRequest)
            mOnRequest(mRequests.back());
        return mAccept;
    }
    void LoadStoreContent() override
    {
        ++mContentLoads;
        if (mOnContentLoad)
            mOnContentLoad();
    }
    bool IsPresetLoaded() const override { return mPresetLoaded; }
    bool SaveEditedPresetToTemporaryFile(std::string& path, std::int32_t part) override
    {
        // An empty mTemporaryPreset plays the failed save: the path comes back empty, the result
        // is false, and the part is still recorded.
        path = mTemporaryPreset;
        mSavedParts.push_back(part);
        return !path.empty();
    }
    void SetPreferenceValue(const std::string& key, float value, bool saveNow, std::int32_t slot) override
    {
        // std::to_string writes six decimals, so key "k" with 0.5, saveNow and slot 2 becomes
        // "k=0.500000 now 2".
        mPreferences.push_back(key + "=" + std::to_string(value) + (saveNow ? " now " : " later ") +
                               std::to_string(slot));
    }
    void LoadPresetState(const StorePresetRestore& restore) override { mRestores.push_back(restore); }
    void SendStatsEvent(const std::string& category, const std::string& event, const nlohmann::json& content,
                        std::int32_t revision) override
    {
        // dump() keeps the JSON quotes, so a content string Bravo is recorded as "Store|Install
        // Pack|\"Bravo\"|1".
        mStats.push_back(category + "|" + event + "|" + content.dump() + "|" + std::to_string(revision));
    }

    // Lists the parts in the order they were asked for, across packs. Tests clear mRequests first
    // when they want to see just the later ones.
    std::vector<std::string> Components() const
    {
        std::vector<std::string> components;
        for (const Request& request : mRequests)
            components.push_back(request.mComponent);
        return components;
    }

    bool mAccept = true;
    bool mPresetLoaded = false;
    std::string mTemporaryPreset;
    int mContentLoads = 0;
    // What the component does when asked for the offered packs.
    std::function<void()> mOnContentLoad;
    std::vector<Request> mRequests;
    std::function<void(const Request&)> mOnRequest;
    std::vector<std::int32_t> mSavedParts;
    std::vector<std::string> mPreferences;
    std::vector<StorePresetRestore> mRestores;
    std::vector<std::string> mStats;
};

class FakeStatusBar : public IStoreStatusBar
{
public:
    void SetProgress(double fraction, bool) override { mCalls.push_back("progress " + std::to_string(fraction)); }
    void StopAnimation() override { mCalls.push_back("stop"); }
    std::vector<std::string> mCalls;
};

class FakePackInfoView : public IPackInfoView
{
public:
    void UpdatePriceAndCount(std::int32_t state) override { mStates.push_back(state); }
    void UpdateActionButton(std::int32_t status) override { mStatuses.push_back(status); }
    // Points at a member, so the bar is never null and lives as long as this view.
    IStoreStatusBar* GetStatusBar() override { return &mBar; }
    std::vector<std::int32_t> mStates;
    std::vector<std::int32_t> mStatuses;
    FakeStatusBar mBar;
};

class FakeStoreResultList : public IStoreResultList
{
public:
    // Counts calls, not differences: setting equal rows raises mRowChanges again. The current row
    // and the selection are left as they were, even if they no longer fit the new rows.
    void SetRows(const std::vector<StoreResultListRow>& rows) override
    {
        mRows = rows;
        ++mRowChanges;
    }
    const std::vector<StoreResultListRow>& GetRows() const override { return mRows; }
    std::int32_t GetCurrentRow() const override { return mCurrent; }
    void SetCurrentRow(std::int32_t row) override { mCurrent = row; }
    std::vector<std::int32_t> GetSelectedRows() const override { return mSelected; }
    void SelectRows(const std::vector<std::int32_t>& rows, bool notify) override
    {
        mSelected = rows;
        // The fake sends no notification itself; it counts how often the caller asked for one.
        mNotifiedSelections += notify ? 1 : 0;
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& row : mRows)
            names.push_back(row.mPresetName);
        return names;
    }
    std::vector<StoreResultListRow> mRows;
    // Stays -1, no row, until SetCurrentRow is called; the value is not checked against mRows.
    std::int32_t mCurrent = -1;
    std::vector<std::int32_t> mSelected;
    int mRowChanges = 0;
    int mNotifiedSelections = 0;
};

// Status, progress and refresh calls share one vector, so their order relative to one another can
// be checked. The selection queries report nothing selected, whatever the controller has selected.
class FakePackList : public IPackListView
{
public:
    explicit FakePackList(std::string name) : mName(std::move(name)) {}
    void ShowPackStatus(const std::string& packName, std::int32_t status) override
    {
        mCalls.push_back("status " + packName + " " + std::to_string(status));
    }
    void ShowPackProgress(const std::string& packName, float fraction) override
    {
        mCalls.push_back("progress " + packName + " " + std::to_string(fraction));
    }
    void RefreshDownloadButtons(const std::string& packName) override { mCalls.push_back("refresh " + packName); }
    void FillWithNames(const std::vector<std::string>& names) override { mFilled = names; }
    void HighlightElement(std::int32_t, std::int32_t) override {}
    void ScrollToElement(std::int32_t index) override { mScrolls.push_back(index); }
    void UpdateElement(std::int32_t) override {}
    std::string GetElementImagePath(const std::string&, bool, bool) override { return {}; }
    bool IsEnabledInTree() const override { return true; }
    void ShowIf(bool) override {}
    void SetVisible(bool) override {}
    void SetShowSelectedOnly(bool) override {}
    void UpdateListenersColour() override {}
    void RemoveFromParent() override {}
    std::vector<std::string> GetNames() const override { return mFilled; }
    std::vector<std::string> GetSelectedNames() const override { return {}; }
    bool IsSelected(const std::string&) const override { return false; }
    bool IsNameDisabled(const std::string&) const override { return false; }
    void SetController(SmartFilledController* controller) override { mController = controller; }

    std::string mName;
    std::vector<std::string> mFilled;
    std::vector<std::string> mCalls;
    std::vector<std::int32_t> mScrolls;
    SmartFilledController* mController = nullptr;
};

class FakeStorePanel : public ISoundStorePanel
{
public:
    FakeStorePanel()
    {
        // These names are the keys for FindList and List. A list that the controller looks up
        // under another name comes back as null.
        for (const char* name : {"Sound Banks Promos List", "Sound Banks List", "My Library List", "Free Banks List",
                                 "Store Genres Filter", "Store Subgenres Filter"})
            mLists[name] = std::make_unique<FakePackList>(name);
    }
    void EmitIntSignal(const std::string& name, std::int32_t value) override
    {
        mSignals.push_back(name + " " + std::to_string(value));
    }
    void EmitSignal(const std::string& name) override { mSignals.push_back(name); }
    void EmitTextSignal(const std::string& name, const std::string& text) override
    {
        // The quotes make an empty text visible, as in "name ''".
        mSignals.push_back(name + " '" + text + "'");
    }
    void ResetPackPage() override { mSignals.push_back("reset page"); }
    void SelectFirstPreset() override { mSignals.push_back("first preset"); }
    void SetCollectionView(bool shown, bool searchTitle) override
    {
        // The two flags become two digits: shown without searchTitle gives "collection 10".
        mSignals.push_back(std::string("collection ") + (shown ? "1" : "0") + (searchTitle ? "1" : "0"));
    }
    void UpdateNewPackCounts() override { mSignals.push_back("new counts"); }
    void OnSelectionChanged(std::int32_t row) override { mSignals.push_back("comment " + std::to_string(row)); }
    void SelectPresetByName(const std::string& name) override { mSignals.push_back("select preset " + name); }
    IFilterPanel* FindList(const std::string& name) override
    {
        const auto found = mLists.find(name);
        return found != mLists.end() ? found->second.get() : nullptr;
    }
    IStoreResultList* GetResultList() override { return &mResults; }
    // No page is visible until a test puts its name into mVisiblePages.
    bool IsPageVisible(const std::string& name) const override { return mVisiblePages.count(name) != 0; }
    bool ClearSearchBar() override
    {
        mSignals.push_back("search cleared");
        return true;
    }
    // Unlike FindList, an unknown name throws here, so a misspelt name in a test fails at once.
    FakePackList& List(const std::string& name) { return *mLists.at(name); }
    // The signals of one name, in order.
    std::vector<std::string> Signals(const std::string& prefix) const
    {
        std::vector<std::string> found;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test: "comment" finds "comment 3", and also any longer name that begins the same way.
        for (const std::string& signal : mSignals)
            if (signal.rfind(prefix, 0) == 0)
                found.push_back(signal);
        return found;
    }

    std::map<std::string, std::unique_ptr<FakePackList>> mLists;
    FakeStoreResultList mResults;
    std::set<std::string> mVisiblePages;
    std::vector<std::string> mSignals;
};

// One offered pack with a computed hash.
inline PresetPackInfo MakePack(std::int32_t id, const std::string& name,
                               std::map<std::string, std::set<std::string>> genres = {{"Electronic", {"Techno"}}})
{
    PresetPackInfo pack;
    pack.mProductId = id;
    pack.mName = name;
    pack.mBaseline = "Baseline of " + name;
    pack.mDescription = "About " + name;
    pack.mPrice = "$9.99";
    pack.mBasePrice = "$19.99";
    pack.mPresetCount = 3;
    pack.mIconsFolder = "/icons";
    pack.mSoundDesigner = "Ann";
    // The day stays between 1 and 27, valid in March, for any id from 0 up: id 3 gives March 4, id
    // 26 gives March 27 and id 27 starts again at March 1.
    pack.mIssueDate = boost::gregorian::date(2024, 3, static_cast<unsigned short>(1 + id % 27));
    pack.mParents = {{84, "Corvane DORER"}};
    pack.mPreviews = {name + " One"};
    pack.mPresets = {name + " One", name + " Two"};
    pack.mGenres = std::move(genres);
    // Has to follow the fields above, since the hash is computed from the pack as it stands here.
    // A test that changes the pack afterwards still carries the old hash until it computes a new
    // one.
    pack.mContentHash = ComputePackContentHash(pack);
    pack.mHashComputed = true;
    return pack;
}

// The fakes are members that outlive the controller, which holds their addresses. Tests that
// replace mController have to repeat the wiring done in SetUp.
class StoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::random_device device;
        // Two random numbers keep test processes running side by side out of each other's folders.
        mRoot = fs::temp_directory_path() / ("soundstore_" + std::to_string(device()) + "_" + std::to_string(device()));
        fs::create_directories(mRoot / "Presets");
        mDatabasePath = (mRoot / "Presets" / "db.db3").generic_string();
        mController = std::make_unique<SoundStoreController>(mDatabasePath, &mManager,
                                                             std::vector<std::string>{kStoreInstrument});
        // The timer and the host are set before Init, so that it already runs with them. The panel
        // and the pack page stay out until AttachPanel.
        mController->SetTimer(&mTimer);
        mController->SetStoreHost(&mHost);
        mController->Init(false);
    }

    void TearDown() override
    {
        // The controller goes first, while the fakes still exist and before its database and
        // temporary folder are deleted underneath it. A test may already have reset it, which does
        // no harm.
        mController.reset();
        std::error_code ignored;
        // With the error code a folder that cannot be removed does not throw out of the teardown.
        fs::remove_all(mRoot, ignored);
    }

    SoundStoreController& Store() { return *mController; }
    PresetBrowserModel& Model() { return mController->GetModel(); }

    void AttachPanel()
    {
        mController->SetSoundStore(&mPanel);
        mController->SetPackInfoViewer(&mViewer);
    }

    // Syncs the packs and opens the store with the panel attached.
    void OpenWith(const std::vector<PresetPackInfo>& packs)
    {
        // A failed ASSERT leaves just this function, not the calling test: the store then stays
        // closed and the test runs on.
        ASSERT_TRUE(mController->SyncPurchasablePacks(packs));
        AttachPanel();
        mController->SetStoreOpened(true);
    }

    void Select(const std::string& name)
    {
        // Goes to the controller's own pack list through Inside. The selection can lead straight
        // to a download: after DeliverOnRequest, selecting "Alpha" leaves one request in
        // mDelivered.
        Veloran::Inside<Veloran::JuceVeloranLib::SoundStoreController>(*mController)
            .GetAllPacks()
            .SetSelection({name}, true);
    }

    // Fires the store timer as the message thread would.
    void Fire(std::int32_t timerId) { mController->timerCallback(timerId); }

    fs::path DownloadFolder(const std::string& pack) const
    {
        // Builds the path without creating anything. The last part is the pack's name, which
        // CompletePending relies on when it reads the name back from a request.
        return fs::path(Veloran::Inside(*mController).GetTemporaryFolder()) / pack;
    }

    // What the companion puts into a pack's download folder for a component:
    // "presets" the preset files and the descriptor, "samples" the samples and
    // the shared content, empty both.
    void WriteDownload(const std::string& folder, const std::string& pack, const std::string& component,
                       const std::vector<std::string>& presets = {"One", "Two"}) const
    {
        const fs::path root(folder);
        // The two conditions exclude rather than select, so the empty component passes both, as
        // would any name other than "presets" and "samples".
        if (component != "samples")
        {
            for (const std::string& name : presets)
            {
                // The file name repeats the pack's name and has no extension: pack "Bravo" with
                // "One" is written to Presets/Corvane DORER/Factory/Bravo/Bravo One.
                PresetData preset = presettest::MakeDemoInstrumentPreset(pack + " " + name);
                preset.mId.mPackName = pack;
                preset.mId.mFactory = true;
                preset.mId.mSoundDesigner = "Ann";
                const std::string path =
                    (root / "Presets" / kStoreInstrument / "Factory" / pack / (pack + " " + name)).generic_string();
                EXPECT_TRUE(PresetData::WritePresetFile(path, preset)) << path;
            }
            // The descriptor has no "is_preview", which the store takes to mean a full pack. Tests
            // that need a preview set the flag afterwards.
            WriteFile(root / "Presets" / (pack + ".json"), R"({"version":"1.0"})");
        }
        if (component != "presets")
        {
            // Tests compare these short texts after installation, so changing them here means
            // changing the expectations too.
            WriteFile(root / "Samples" / kStoreInstrument / pack / "kick.wav", "RIFF kick");
            WriteFile(root / "Shared" / pack / "art.png", "PNG");
        }
    }

    static void WriteFile(const fs::path& path, const std::string& text)
    {
        // Missing parent folders are made here, so tests can name deep paths directly.
        fs::create_directories(path.parent_path());
        // An existing file is replaced, not appended to. The stream is a temporary that closes at
        // the end of the statement, so the text is on disk before the next step reads it.
        std::ofstream(path, std::ios::binary) << text;
    }

    static std::string ReadFile(const fs::path& path)
    {
        // A file that cannot be opened reads as empty text, so a test that expects an empty result
        // cannot tell the two apart.
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The companion answers each request at once, writing what was asked for.
    void DeliverOnRequest()
    {
        // Just queues a copy of the request; the files and the end notice follow with
        // CompletePending. Without this hook mDelivered stays empty and CompletePending has
        // nothing to answer.
        mHost.mOnRequest = [this](const FakeStoreHost::Request& request) { mDelivered.push_back(request); };
    }

    // Answers the requests delivered so far: files, progress and the end notice.
    void CompletePending(bool success = true)
    {
        // Taken out before anything is answered, because the end notice can make the controller
        // ask for the next part, which pushes into mDelivered during the loop. Such a request
        // waits for the next call: for a fresh pack the first call answers "presets" and the
        // second "samples".
        auto pending = std::move(mDelivered);
        mDelivered.clear();
        for (const auto& request : pending)
        {
            // The request carries the product id but no name, so the name comes from the
            // destination: a path ending in /Bravo gives "Bravo".
            const std::string pack = fs::path(request.mDestination).filename().string();
            // A failed download writes nothing here, but progress and the end notice still follow.
            // Files from an earlier part stay in place for the controller to clear away.
            if (success)
                WriteDownload(request.mDestination, pack, request.mComponent);
            mController->SetPackDownloadProgress(request.mProductId, 0.5f);
            // Comes after the files are written, since the controller looks for them in the
            // download folder on this notice.
            mController->OnPackDownloadDone(request.mProductId, success, request.mComponent);
        }
    }

    // Suits queries without parameters; those that bind values call ExecuteInt on the database
    // directly.
    std::int64_t CountRows(const std::string& sql) { return Model().mDatabase.ExecuteInt(sql); }

    fs::path mRoot;
    std::string mDatabasePath;
    FakePresetManager mManager;
    RecordingTimer mTimer;
    FakeStoreHost mHost;
    FakeStorePanel mPanel;
    FakePackInfoView mViewer;
    // Declared after the manager, the timer, the host and the views, so that it would be destroyed
    // before them even without TearDown.
    std::unique_ptr<SoundStoreController> mController;
    // Requests waiting for an answer, in the order they were made. Tests reorder or clear them to
    // play a companion that finishes out of turn or writes nothing.
    std::vector<FakeStoreHost::Request> mDelivered;
};
} // namespace Veloran::JuceVeloranLib::Testing
