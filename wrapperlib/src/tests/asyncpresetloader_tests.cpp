// The asynchronous preset loader: its worker thread, the newest request
// replacing older ones, the synchronous path waiting for the worker, the
// checks of a requested file, and a demo preset applied on the worker while
// another thread reads the parameters.

#include "basictools/Resources.h"
#include "basictools/WorkerThread.h"
#include "basictools/tests/LogTestSupport.h"
#include "juceveloranlib/src/Preset/PresetFiles.h"
#include "wrapperlib/src/AsyncPresetLoader.h"
#include "wrapperlib/src/PresetManager.h"
#include "wrapperlib/src/tests/Inside.h"
#include "wrapperlib/src/tests/PresetManagerTestSupport.h"
#include "wrapperlib/src/tests/PresetParamTestSupport.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace Veloran;
using namespace Veloran::WrapperLib;
using namespace Veloran::WrapperLib::Testing;
using JuceVeloranLib::PresetData;
using JuceVeloranLib::PresetToLoadInfo;

// Used both as the instrument of part 0 in the fake parameters and as the target of each request
// built here, so the two agree.
constexpr std::int32_t kDemo = JuceVeloranLib::OwnInstrumentIndex;
// Given to ConfiguredLog by the tests that look for log text; the other tests run without it.
const char* kLogConf = "LogInRelease 1\nLogOutputColors 0\npreset debug\n";

// A plain substring search: the text may be part of a line, or hold line breaks and span several,
// as the cancel message below does.
bool HasLine(const std::string& log, const std::string& text)
{
    return log.find(text) != std::string::npos;
}

// A worker that records what its processing step sees.
class NamedWorker : public WorkerThread<NamedWorker>
{
public:
    // Started in the body, when the members below are already built, because DoWork can run as
    // soon as the thread exists.
    NamedWorker() { Start("AsyncPresetLoader"); }
    // Stopped here, while the mutex, the name and the counter still exist. The base class is
    // destroyed after them, which would be too late for a DoWork that is still running.
    ~NamedWorker() override { Stop(); }
    void Request()
    {
        // Set before the wake, so a worker that reacts at once already finds the flag raised.
        mWorkPending = true;
        Wake();
    }
    // Runs on the worker thread. It asks the system for the name of the thread it runs on, which
    // proves both that the name was set and that the step did not run on the caller.
    void DoWork()
    {
        char name[32] = {};
        pthread_getname_np(pthread_self(), name, sizeof(name));
        // The test thread reads the name and the counter while the worker may be writing them, so
        // both sides take this mutex.
        std::lock_guard<std::mutex> lock(mMutex);
        mName = name;
        ++mRuns;
        // The step itself lowers the flag that Request raised; the test then expects a single run
        // for its single request.
        mWorkPending = false;
    }
    std::mutex mMutex;
    std::string mName;
    int mRuns = 0;
};

TEST(WorkerThread, NamedWorkerRunsWhenWokenAndStops)
{
    NamedWorker worker;
    EXPECT_TRUE(worker.IsRunning());
    worker.Request();
    // Polls under the lock instead of sleeping for a fixed time. The count must be exactly one, so
    // a worker that ran again without a request could miss this condition.
    ASSERT_TRUE(WaitUntil([&] {
        std::lock_guard<std::mutex> lock(worker.mMutex);
        return worker.mRuns == 1;
    }));
    {
        // The worker was started as "AsyncPresetLoader", 17 characters, so the system name lacks
        // the final "er".
        std::lock_guard<std::mutex> lock(worker.mMutex);
        // Linux keeps 15 bytes of a thread name.
        EXPECT_EQ(worker.mName, "AsyncPresetLoad");
    }
    worker.Stop();
    // The destructor stops the worker too, so Stop runs three times in this test and has to accept
    // a thread that has already ended.
    EXPECT_FALSE(worker.IsRunning());
    worker.Stop(); // nothing left to stop
}

// A browser that knows nothing and accepts every preset.
class QuietBrowser : public JuceVeloranLib::IPresetBrowserController
{
public:
    bool LoadPresetFromPath(bool, std::int32_t, const std::string&, std::int32_t) override { return true; }
    std::string GetPresetFilePath(const JuceVeloranLib::PresetDataId&, bool) override { return {}; }
    // A preset named "Banned" is the one this browser turns down; RequestChecks uses that name to
    // get the answer kNotAllowed.
    bool CanLoadPreset(const JuceVeloranLib::PresetDataId& identity) override { return identity.mName != "Banned"; }
    // Written without a lock, unlike the opened paths, so read mFinished when no load can be
    // finishing on another thread.
    void LoadFinishedHook(bool part) override { mFinished.push_back(part); }
    // Asked on the thread that reads the file: the worker's for a queued request.
    void SetPresetLastOpenTime(const std::string& path) override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mOpened.push_back(path);
    }
    // Returns a copy made under the lock, so a caller can compare it while the worker adds another
    // path.
    std::vector<std::string> Opened()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mOpened;
    }
    std::vector<bool> mFinished;

private:
    std::mutex mMutex;
    std::vector<std::string> mOpened;
};

// Puts a real PresetManager and its loader between fake parameters, a fake component and a message
// queue that the test empties by hand. A queued load therefore has two separate halves: the worker
// applies the values, and the completion waits until the test calls Pump.
class AsyncLoaderTest : public testing::Test
{
protected:
    // The descriptions are loaded once for the whole suite; the tests share them and build the
    // rest anew.
    static void SetUpTestSuite() { LoadDemoDescriptions(CONTENT_DIR); }

    AsyncLoaderTest()
    {
        // The temporary folder and the environment guard are members, so they are in place before
        // this body runs. Dropping an instance left by an earlier test lets the next one be
        // created under this test's data folder.
        CSingleton<Resources>::DestroyInstance();
        // Both tables get the instrument because the tests load into either: selector 0 goes to
        // the main table and 1 to the alternate one.
        mParams.SetPart(0, kDemo, JuceVeloranLib::kMainTable);
        mParams.SetPart(0, kDemo, JuceVeloranLib::kAlternateTable);
        mParams.mRecord = false;
        mManager = std::make_unique<PresetManager>(&mComponent, &mParams);
        // The component needs the way back to its manager, which can be set only now that the
        // manager exists.
        mComponent.mManager = mManager.get();
        mManager->SetMessageThread(mMessageThread);
        auto browser = std::make_unique<QuietBrowser>();
        // Taken before the move, which leaves the unique pointer empty. The manager owns the
        // browser from then on, so this pointer is valid as long as the manager is.
        mBrowser = browser.get();
        mManager->SetPresetBrowserController(std::move(browser));
        mLoader = mManager->GetAsyncLoader();
    }
    ~AsyncLoaderTest() override
    {
        // The gate and its flag are declared after the manager and would be destroyed before it,
        // while a worker may still reach them through the component's callback. Resetting the
        // manager by hand makes it go first.
        mManager.reset();
        CSingleton<Resources>::DestroyInstance();
    }

    // The name serves as file name and as preset name, so a test can compare it with the edited
    // identity after a load. The default version passes the version checks; the refusal tests pass
    // another one.
    std::string WritePreset(const std::string& name, float value, const std::string& version = "1.0.0")
    {
        PresetData preset = MakeDemoPreset(name, value);
        preset.mId.mVersion = version;
        const std::string path = mDir / name;
        // A non-fatal check, because a fatal one cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(PresetData::WritePresetFile(path, preset));
        return path;
    }
    // The table decides how the request runs: with 1, the default, it is queued for the worker and
    // the call answers 0; with 0 it loads on the calling thread and answers 1 on success.
    static PresetToLoadInfo Request(const std::string& path, std::int32_t table = 1, std::int32_t part = 0)
    {
        PresetToLoadInfo request;
        request.mPresetPathToLoad = path;
        request.mTargetPart = part;
        request.mTargetInstrument = kDemo;
        request.mTableSelector = table;
        return request;
    }
    // Reads one parameter, the first plain one of part 0, as a sample of the whole preset: the
    // tests give MakeDemoPreset a value and look for it here.
    float Value(std::int32_t table) const
    {
        return mParams.Get(MakeParamId(0, PlainDemoParams().front(), false), table).GetFloat();
    }
    // Blocks the first load that reaches the manager (its engine pause).
    void GateFirstLoad()
    {
        mComponent.mCanSwitch = true;
        mComponent.mOnCall = [this](const std::string& call) {
            // The order of the conditions matters. The exchange comes last, so a call with another
            // name, or one from another thread, does not use up the single block; later pauses on
            // the loader thread pass straight through.
            if (call == "PauseSlotProcessing 0" && IsLoaderThread() && !mGated.exchange(true))
                mGate.Wait();
        };
    }
    // Needed in addition to waiting for a posted completion: the post happens before the worker
    // has finished its round, so a test that goes on at once could still race with it.
    bool WaitIdle()
    {
        return WaitUntil([this] { return Inside(*mLoader).IsIdle(); });
    }

    logtest::TempDir mDir;
    // Declared after the folder it is built from and before the manager, so the variable stays
    // redirected for as long as the manager lives.
    logtest::EnvGuard mData{"XDG_DATA_HOME", mDir / "data"};
    FakeParamSet mParams;
    FakePresetComponent mComponent;
    // Shared with the manager. Completions stay in this queue until a test pumps it, which lets a
    // test look at the state between the two halves of a load.
    std::shared_ptr<QueueMessageThread> mMessageThread = std::make_shared<QueueMessageThread>();
    std::unique_ptr<PresetManager> mManager;
    QuietBrowser* mBrowser = nullptr;
    AsyncPresetLoader* mLoader = nullptr;
    Gate mGate;
    // Remembers that the one block has been used. It is atomic because the loader thread changes
    // it inside the callback.
    std::atomic<bool> mGated{false};
};

TEST_F(AsyncLoaderTest, DemoPresetAppliedOnTheWorkerWhileParametersAreRead)
{
    const std::string path = WritePreset("Lead 1", 0.625f);
    std::atomic<bool> stop{false};
    std::atomic<int> reads{0};
    // Another thread reads the parameters all along, as the host does.
    std::thread reader([&] {
        const ParamId id = MakeParamId(0, PlainDemoParams().front(), false);
        while (!stop)
        {
            (void)mParams.GetParamValue(id);
            (void)Inside(*mLoader).GetPendingRequest();
            (void)mManager->GetEditedIdentity();
            ++reads;
        }
    });
    // The load starts once the reader runs: a loaded machine may start the thread late.
    while (reads.load() == 0)
        std::this_thread::yield();
    // Zero means queued, not failed; the result of the load shows up later in the parameters and
    // the completion.
    EXPECT_EQ(mManager->LoadPresetFromInfo(Request(path)), 0);
    // One waiting entry is the completion of this load, posted by the worker once the values are
    // in.
    ASSERT_TRUE(WaitUntil([&] { return mMessageThread->Pending() == 1; }));
    ASSERT_TRUE(WaitIdle());
    // Applied to the alternate table on the worker; the completion waits for
    // the message thread.
    EXPECT_EQ(Value(JuceVeloranLib::kAlternateTable), 0.625f);
    // The main table is left alone at this point, which shows that the worker wrote to the table
    // the request selected.
    EXPECT_NE(Value(JuceVeloranLib::kMainTable), 0.625f);
    // The state flag was read on the worker, evidence that the application itself ran there.
    const std::vector<std::string> onWorker = mComponent.CallsOnLoaderThread();
    EXPECT_NE(std::find(onWorker.begin(), onWorker.end(), "IsRestoringState"), onWorker.end());
    // The slot is bound by the completion, so the count is 0 before the pump and 1 after it.
    EXPECT_EQ(mComponent.Count("BindSlotParameters 0"), 0u);
    EXPECT_EQ(mMessageThread->Pump(), 1u);
    EXPECT_EQ(mComponent.Count("BindSlotParameters 0"), 1u);
    EXPECT_EQ(mManager->GetEditedIdentity().mName, "Lead 1");
    EXPECT_EQ(Inside(*mLoader).GetLastLoadedPath(), path);
    EXPECT_EQ(mBrowser->Opened(), std::vector<std::string>{path}) << "the time it was opened is stored";
    // Raised before the join, since the reader loops until it sees the flag.
    stop = true;
    reader.join();
    EXPECT_GT(reads.load(), 0);
    // Checks the helper from the other side: the test's own thread must not count as the loader's.
    EXPECT_FALSE(IsLoaderThread());
}

TEST_F(AsyncLoaderTest, SavedDemoPresetReloadsOnTheWorker)
{
    const std::vector<std::uint32_t> plain = PlainDemoParams();
    // More than twenty parameters let the pattern of ten values below run through at least twice.
    ASSERT_GT(plain.size(), 20u);
    // The value follows the index, for example 0.3 for index 13, so neighbouring parameters differ
    // and a value restored to the wrong place is noticed.
    for (std::size_t i = 0; i < plain.size(); ++i)
        mParams.Set(MakeParamId(0, plain[i], false), static_cast<float>(i % 10) / 10.0f);
    mManager->SetPresetsRoot(mDir / "presets");
    // Gives the name and the other identity fields. Its own value of 0 must not reach the file:
    // Save takes the live parameters, as the comparison at the end shows.
    const PresetData identity = MakeDemoPreset("Saved", 0.0f);
    ASSERT_TRUE(mManager->Save(identity, 0, false));
    const std::string path = mDir / ("presets/" + JuceVeloranLib::GetInstrumentName(kDemo, true) + "/User/Dorer/Saved");
    PresetData reread;
    // Reads the file directly first, so a bad save fails here and is not mistaken for a fault of
    // the loader.
    ASSERT_TRUE(PresetData::ReadPresetFile(path, reread, 1));
    EXPECT_EQ(reread.mId.mName, "Saved");

    std::atomic<bool> stop{false};
    // Reads from the alternate table the same parameters that the worker is writing there.
    std::thread reader([&] {
        while (!stop)
            for (std::uint32_t k : plain)
                (void)mParams.GetParamObjectValue(MakeParamId(0, k, false), JuceVeloranLib::kAlternateTable);
    });
    mManager->LoadPresetFromInfo(Request(path));
    ASSERT_TRUE(WaitUntil([&] { return mMessageThread->Pending() == 1; }));
    ASSERT_TRUE(WaitIdle());
    stop = true;
    reader.join();
    // Compared after the reader has been joined and the worker is idle, so nothing else touches
    // the table.
    for (std::size_t i = 0; i < plain.size(); ++i)
        EXPECT_EQ(mParams.Get(MakeParamId(0, plain[i], false), JuceVeloranLib::kAlternateTable).GetFloat(),
                  static_cast<float>(i % 10) / 10.0f)
            << i;
    mMessageThread->Pump();
    EXPECT_EQ(mManager->GetEditedIdentity().mName, "Saved");
}

TEST_F(AsyncLoaderTest, ReplacedRequestGivesUpBeforeAnythingIsApplied)
{
    logtest::ConfiguredLog log(kLogConf);
    const std::string first = WritePreset("First", 0.125f);
    const std::string second = WritePreset("Second", 0.875f);
    // Set up before the first request, because the worker may reach the pause at once.
    GateFirstLoad();
    mManager->LoadPresetFromInfo(Request(first));
    // From here the first load is held at its pause, before its values are applied. The second
    // request is therefore certain to arrive in the middle of it, and not before or after.
    ASSERT_TRUE(mGate.WaitReached());
    mManager->LoadPresetFromInfo(Request(second));
    mGate.Open();
    ASSERT_TRUE(WaitUntil([&] { return mMessageThread->Pending() == 1; }));
    ASSERT_TRUE(WaitIdle());
    // A single completion is posted, and the value is the second preset's 0.875; the first one's
    // 0.125 was given up.
    EXPECT_EQ(Value(JuceVeloranLib::kAlternateTable), 0.875f);
    // The log names both paths: the request being dropped, then the one that is now pending.
    EXPECT_TRUE(HasLine(log.Text(), "Cancel AsyncPresetLoad\n[LOG] ## inPresetToLoadInfo.mPresetPathToLoad = " + first +
                                        "\n[LOG] ## mPresetToLoadInfo.mPresetPathToLoad = " + second));
    mMessageThread->Pump();
    EXPECT_EQ(mComponent.Count("BindSlotParameters 0"), 1u);
    EXPECT_EQ(mManager->GetEditedIdentity().mName, "Second");
}

TEST_F(AsyncLoaderTest, RequestReplacedDuringTheApplicationEndsWithoutCompletion)
{
    const std::string first = WritePreset("Applied", 0.125f);
    const std::string second = WritePreset("Newest", 0.875f);
    // The state flag is read just before the values are applied.
    mComponent.mOnCall = [this](const std::string& call) {
        // Holds the load later than GateFirstLoad does. The first request has passed its earlier
        // check here, so it goes on to apply its values and has to notice the replacement
        // afterwards.
        if (call == "IsRestoringState" && IsLoaderThread() && !mGated.exchange(true))
            mGate.Wait();
    };
    mManager->LoadPresetFromInfo(Request(first));
    ASSERT_TRUE(mGate.WaitReached());
    mManager->LoadPresetFromInfo(Request(second));
    mGate.Open();
    // This just waits for a first entry. The exact number is checked by the pump, once the worker
    // is idle and can post no more.
    ASSERT_TRUE(WaitUntil([&] { return mMessageThread->Pending() >= 1; }));
    ASSERT_TRUE(WaitIdle());
    // Only the newest request posted a completion.
    EXPECT_EQ(mMessageThread->Pump(), 1u);
    EXPECT_EQ(mComponent.Count("BindSlotParameters 0"), 1u);
    EXPECT_EQ(mManager->GetEditedIdentity().mName, "Newest");
    // The first preset may have written 0.125, but the second load ran after it and its value
    // remains.
    EXPECT_EQ(Value(JuceVeloranLib::kAlternateTable), 0.875f);
}

TEST_F(AsyncLoaderTest, BurstLoadsOnlyTheNewest)
{
    // The files are written before the first request, so the requests follow one another without
    // file work between them.
    std::vector<std::string> paths;
    // Values rise in steps of 0.05, so preset 19 holds 19/20 and can be told from the others.
    for (int i = 0; i < 20; ++i)
        paths.push_back(WritePreset(logtest::Numbered("Burst ", i), static_cast<float>(i) / 20.0f));
    for (const std::string& path : paths)
        mManager->LoadPresetFromInfo(Request(path));
    ASSERT_TRUE(WaitIdle());
    // How many loads get through depends on timing, hence at least one completion instead of an
    // exact number.
    ASSERT_TRUE(WaitUntil([&] { return Inside(*mLoader).IsIdle() && mMessageThread->Pending() > 0; }));
    // Older completions find a newer pending request and do nothing.
    mMessageThread->Pump();
    // Counts slot bindings, not completions: whatever number was pumped, one of them did the work.
    EXPECT_EQ(mComponent.Count("BindSlotParameters 0"), 1u);
    EXPECT_EQ(mManager->GetEditedIdentity().mName, "Burst 19");
    EXPECT_EQ(Value(JuceVeloranLib::kAlternateTable), 19.0f / 20.0f);
}

TEST_F(AsyncLoaderTest, SameFileDuringItsLoadIsNotLoadedAgain)
{
    const std::string path = WritePreset("Once", 0.5f);
    GateFirstLoad();
    mManager->LoadPresetFromInfo(Request(path));
    ASSERT_TRUE(mGate.WaitReached());
    // Same path while the first load is held: the loader takes it as already under way.
    mManager->LoadPresetFromInfo(Request(path));
    mGate.Open();
    ASSERT_TRUE(WaitIdle());
    // Each load pauses the slot once, so the number of pauses tells how many loads ran.
    EXPECT_EQ(mComponent.Count("PauseSlotProcessing 0"), 1u);
    // Both requests asked for table 1, yet the selector reads 0 once the load is over.
    EXPECT_EQ(mLoader->GetPendingTableSelector(), 0);
    // Asked again once the worker waits: loaded again.
    mManager->LoadPresetFromInfo(Request(path));
    // The same path is not refused for good: what mattered above was that its load was still
    // running.
    ASSERT_TRUE(WaitUntil([&] { return mComponent.Count("PauseSlotProcessing 0") == 2; }));
    ASSERT_TRUE(WaitIdle());
}

TEST_F(AsyncLoaderTest, SynchronousRequestWaitsForTheWorkerAndWins)
{
    logtest::ConfiguredLog log(kLogConf);
    const std::string async = WritePreset("Async", 0.25f);
    const std::string sync = WritePreset("Sync", 0.75f);
    GateFirstLoad();
    mManager->LoadPresetFromInfo(Request(async));
    ASSERT_TRUE(mGate.WaitReached());
    // Minus one is none of the answers expected here, so it shows that the call has not returned.
    std::atomic<std::int32_t> result{-1};
    // Made on a thread of its own because it blocks until the worker lets go. On the test's thread
    // it would wait for a gate that the same thread has yet to open.
    std::thread host([&] { result = mManager->LoadPresetFromInfo(Request(sync, 0)); });
    // The synchronous request has emptied the pending path and waits.
    ASSERT_TRUE(WaitUntil([&] { return mLoader->GetPendingPath().empty(); }));
    // The gate is still closed, so the synchronous call must still be waiting.
    EXPECT_EQ(result.load(), -1);
    mGate.Open();
    host.join();
    EXPECT_EQ(result.load(), 1);
    EXPECT_TRUE(HasLine(log.Text(), "Cancel AsyncPresetLoad"));
    EXPECT_EQ(Value(JuceVeloranLib::kMainTable), 0.75f);
    // The held load was dropped: its 0.25 did not arrive in the alternate table.
    EXPECT_NE(Value(JuceVeloranLib::kAlternateTable), 0.25f);
    // The change opened before the file was read, on the requesting thread.
    const std::vector<std::string> calls = mComponent.Calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "BeginPresetChange 0"), calls.end());
    mMessageThread->Pump();
    EXPECT_EQ(mManager->GetEditedIdentity().mName, "Sync");
    // A single finished load, for the whole instrument, though two were requested.
    EXPECT_EQ(mBrowser->mFinished, std::vector<bool>{false});
    // The first file was read before its load was held at the gate, so its opening is recorded
    // too, ahead of the second.
    EXPECT_EQ(mBrowser->Opened(), (std::vector<std::string>{async, sync}));
}

TEST_F(AsyncLoaderTest, RequestChecks)
{
    logtest::ConfiguredLog log(kLogConf);
    // A file that exists but cannot be read as a preset gets kRefused, while a path without a file
    // gets kMissingFile.
    logtest::WriteFile(mDir / "broken", "not a preset");
    struct Case
    {
        const char* label;
        std::string path;
        std::int32_t part;
        std::int32_t expected;
        // Text the log must contain, or null when the case does not look at the log.
        const char* logged;
    };
    // Building the list also writes the preset files, so they exist before the first request is
    // made.
    const std::vector<Case> cases{
        {"missing file, whole preset", mDir / "missing", 0, AsyncPresetLoader::kMissingFile, nullptr},
        {"unreadable file", mDir / "broken", 0, AsyncPresetLoader::kRefused, nullptr},
        {"major above the product table's", WritePreset("Future", 0.5f, "7.0.0"), 0, AsyncPresetLoader::kRefused,
         nullptr},
        {"unreadable major", WritePreset("Odd", 0.5f, "x.1"), 0, AsyncPresetLoader::kRefused,
         "Error while checking if the current plugin's version is compatible with the preset's version"},
        {"refused by the browser", WritePreset("Banned", 0.5f), 0, AsyncPresetLoader::kNotAllowed, nullptr},
    };
    for (const Case& c : cases)
    {
        // Cleared for each case, so a line logged by an earlier one cannot satisfy the check.
        log.Clear();
        const float before = Value(JuceVeloranLib::kMainTable);
        // Table 0 makes the request synchronous, so the return value already is the verdict on the
        // file.
        EXPECT_EQ(mManager->LoadPresetFromInfo(Request(c.path, 0, c.part)), c.expected) << c.label;
        EXPECT_EQ(Value(JuceVeloranLib::kMainTable), before) << c.label;
        if (c.logged)
        {
            EXPECT_TRUE(HasLine(log.Text(), c.logged)) << c.label;
        }
    }
    // None of the refused requests got as far as a completion.
    EXPECT_EQ(mComponent.Count("BindSlotParameters 0"), 0u);
}

TEST_F(AsyncLoaderTest, TooNewVersionChangesNothing)
{
    // Major 1 passes the product table; its minor is above the instrument's.
    const std::string path = WritePreset("Newer", 0.375f, "1.9");
    const float before = Value(JuceVeloranLib::kMainTable);
    // Answers 0, unlike the refusals in RequestChecks: the file passes those checks and is turned
    // down when it is to be applied.
    EXPECT_EQ(mManager->LoadPresetFromInfo(Request(path, 0)), 0);
    EXPECT_EQ(Value(JuceVeloranLib::kMainTable), before);
    // The same file by way of the worker, where the refusal shows as a missing completion instead
    // of an answer.
    mManager->LoadPresetFromInfo(Request(path, 1));
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Value(JuceVeloranLib::kAlternateTable), before);
    EXPECT_EQ(mMessageThread->Pump(), 0u);
    // The name is still empty because no preset has been taken over since the manager was made.
    EXPECT_EQ(mManager->GetEditedIdentity().mName, "");
}

TEST_F(AsyncLoaderTest, EmptyWholePresetRequestDoesNothingOnTheWorker)
{
    mManager->LoadPresetFromInfo(Request(""));
    ASSERT_TRUE(WaitIdle());
    // Not even the slot was paused: the worker drops an empty path before it turns to the
    // component.
    EXPECT_TRUE(mComponent.Calls().empty());
}

TEST_F(AsyncLoaderTest, QueuedWholePresetOfAMissingFileAnswersNothingToLoad)
{
    // The caller gets this answer straight from the call, although the request selects the
    // worker's table; a file that exists gives 0 below.
    EXPECT_EQ(mManager->LoadPresetFromInfo(Request(mDir / "missing")), AsyncPresetLoader::kMissingFile);
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(mComponent.Calls().empty());
    // A file that exists is queued as before.
    const std::string path = WritePreset("Here", 0.25f);
    EXPECT_EQ(mManager->LoadPresetFromInfo(Request(path)), 0);
    ASSERT_TRUE(WaitIdle());
}

TEST_F(AsyncLoaderTest, PartsArePreparedOnlyForHostPresets)
{
    PresetData host = MakeDemoPreset("Duo", 0.5f);
    host.mId.mInstrumentIndex = JuceVeloranLib::PresetHostInstrumentIndex;
    host.mId.mMode = 1;
    // The children go to the parts after part 0: A, with instrument 84, to part 1 and B, changed
    // to 71 below, to part 2.
    host.mChildren = {MakeDemoPreset("A", 0.1f).mId, MakeDemoPreset("B", 0.2f).mId};
    host.mChildren[1].mInstrumentIndex = 71;
    // One group entry for each of the two children.
    host.mChildGroups.resize(2);
    PresetToLoadInfo request = Request("file");
    // A load gives up once its request differs from the loader's. The loader is therefore handed
    // the same request that is passed directly to Load below.
    mLoader->LoadPresetFromInfo(Request("file", 1));
    ASSERT_TRUE(WaitIdle());
    mComponent.mCanSwitch = true;
    EXPECT_TRUE(mLoader->Load(host, request, *mManager->GetPresetParamWrapper()));
    std::vector<std::string> calls = mComponent.Calls();
    const std::vector<std::string> expected{"SetPartInstrument 0 84", "SetPartInstrument 1 84",
                                            "SetPartInstrument 2 71"};
    // A sequence search: the three calls must stand next to one another in this order, with other
    // calls allowed before and after.
    EXPECT_TRUE(std::search(calls.begin(), calls.end(), expected.begin(), expected.end()) != calls.end());

    // Otherwise the host preset's calls would still be in the list and fail the check below.
    mComponent.ClearCalls();
    PresetData single = MakeDemoPreset("Solo", 0.5f);
    EXPECT_TRUE(mLoader->Load(single, request, *mManager->GetPresetParamWrapper()));
    // Searching backwards from position 0 tests for a prefix, so "not found" means the call does
    // not start with that name.
    for (const std::string& call : mComponent.Calls())
        EXPECT_EQ(call.rfind("SetPartInstrument", 0), std::string::npos) << call;
}

TEST(AsyncLoaderWithoutComponent, LoadAnswersTrueAndTouchesNothing)
{
    FakeParamSet params;
    PlainPresetManager manager;
    AsyncPresetLoader loader(&manager, nullptr);
    PresetParamWrapper wrapper(&params, &manager);
    PresetData preset = MakeDemoPreset("Any", 0.5f);
    params.SetPart(0, kDemo);
    // SetPart may leave records of its own; after this, what is stored comes from the load.
    params.ClearRecords();
    // True although nothing was applied: without a component there is nothing to do, and that is
    // not an error.
    EXPECT_TRUE(loader.Load(preset, {}, wrapper));
    EXPECT_TRUE(params.Stores().empty());
}

TEST_F(AsyncLoaderTest, ExceptionsStayOnTheWorker)
{
    logtest::ConfiguredLog log(kLogConf);
    const std::string first = WritePreset("Throws", 0.3f);
    const std::string second = WritePreset("Fine", 0.6f);
    mComponent.mCanSwitch = true;
    std::atomic<bool> thrown{false};
    mComponent.mOnCall = [&](const std::string& call) {
        // Throws on the first pause and lets later ones pass, so the second preset can show that
        // the worker is still alive.
        if (call == "PauseSlotProcessing 0" && !thrown.exchange(true))
            throw std::runtime_error("engine gone");
    };
    mManager->LoadPresetFromInfo(Request(first));
    ASSERT_TRUE(WaitUntil([&] { return thrown.load(); }));
    ASSERT_TRUE(WaitIdle());
    // The line carries the path of the failed preset and the text of the exception.
    EXPECT_TRUE(HasLine(log.Text(), "Asynchronous preset load failed: " + first + " : engine gone"));
    mManager->LoadPresetFromInfo(Request(second));
    // One completion in all: the load that threw did not post one.
    ASSERT_TRUE(WaitUntil([&] { return mMessageThread->Pending() == 1; }));
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Value(JuceVeloranLib::kAlternateTable), 0.6f);
}

TEST_F(AsyncLoaderTest, StoppedLoaderTakesNoRequests)
{
    const std::string path = WritePreset("Late", 0.4f);
    mManager->GetAsyncLoader()->StopLoading();
    // The request is still accepted and kept as pending, with the usual answer 0, but no worker is
    // left to take it.
    EXPECT_EQ(mManager->LoadPresetFromInfo(Request(path)), 0);
    EXPECT_EQ(mLoader->GetPendingPath(), path);
    EXPECT_TRUE(mComponent.Calls().empty());
    // A synchronous request still loads, on the calling thread.
    EXPECT_EQ(mManager->LoadPresetFromInfo(Request(path, 0)), 1);
    EXPECT_EQ(Value(JuceVeloranLib::kMainTable), 0.4f);
}

TEST_F(AsyncLoaderTest, ResetRequestMakesTheCompletionDoNothing)
{
    const std::string path = WritePreset("Reset", 0.45f);
    mManager->LoadPresetFromInfo(Request(path));
    ASSERT_TRUE(WaitUntil([&] { return mMessageThread->Pending() == 1; }));
    ASSERT_TRUE(WaitIdle());
    // The order is the point: the completion is already queued when the request is cleared, and it
    // compares itself with the pending request when it finally runs.
    mManager->ResetLoaderRequest();
    // Equal to a default-built request, so the path, the target and the table are all back at
    // their initial values.
    EXPECT_EQ(Inside(*mLoader).GetPendingRequest(), PresetToLoadInfo());
    mMessageThread->Pump();
    EXPECT_EQ(mComponent.Count("BindSlotParameters 0"), 0u);
}
} // namespace
