// The instrument's preset manager: the load completion on the message
// thread and its order, refused presets, completions outliving the manager,
// the statistics record, the sound-design marker, reserved parameters and
// the operations forwarded to the component.

#include "basictools/Resources.h"
#include "basictools/tests/LogTestSupport.h"
#include "juceveloranlib/src/Preset/PresetFiles.h"
#include "juceveloranlib/src/PresetBrowser/PresetCheckFindings.h"
#include "juceveloranlib/src/SampleBrowser/ISamplesManager.h"
#include "wrapperlib/src/AsyncPresetLoader.h"
#include "wrapperlib/src/PresetManager.h"
#include "wrapperlib/src/tests/Inside.h"
#include "wrapperlib/src/tests/PresetManagerTestSupport.h"
#include "wrapperlib/src/tests/PresetParamTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using Veloran::Inside;

namespace
{
using namespace Veloran;
using namespace Veloran::WrapperLib;
using namespace Veloran::WrapperLib::Testing;
using JuceVeloranLib::IPresetManager;
using JuceVeloranLib::PresetData;
using JuceVeloranLib::PresetToLoadInfo;

constexpr std::int32_t kDemo = JuceVeloranLib::OwnInstrumentIndex;
// Adds the statistics category to the preset one, because the statistics test reads its error
// lines from the log.
const char* kLogConf = "LogInRelease 1\nLogOutputColors 0\npreset debug\nstats debug\n";

bool HasLine(const std::string& log, const std::string& text)
{
    return log.find(text) != std::string::npos;
}

// Puts the three kinds of notification into one list, so a test can check their order relative to
// one another and not just their number.
class RecordingListener : public JuceVeloranLib::IPresetManager::IListener
{
public:
    void PresetManagerChangedNotification() override { mEvents.push_back("manager"); }
    void CurrentPresetChangedNotification() override { mEvents.push_back("current"); }
    void PresetLoadingEndedNotification() override { mEvents.push_back("ended"); }
    std::vector<std::string> mEvents;
};

class DisplayBrowser : public JuceVeloranLib::IPresetBrowserController
{
public:
    bool LoadPresetFromPath(bool, std::int32_t, const std::string&, std::int32_t) override { return true; }
    std::string GetPresetFilePath(const JuceVeloranLib::PresetDataId&, bool) override { return {}; }
    // A fixed text, which the completion passes on to the component; it comes back as the call
    // "Display Dorer / Lead".
    std::string GetCurrentPresetDisplayText() override { return "Dorer / Lead"; }
    void PresetLoadedHook(const PresetData& preset) override { mLoaded.push_back(preset.mId.mName); }
    void LoadFinishedHook(bool part) override { mFinished.push_back(part); }
    std::vector<std::string> mLoaded;
    std::vector<bool> mFinished;
};

class InstrumentManagerTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { LoadDemoDescriptions(CONTENT_DIR); }

    InstrumentManagerTest()
    {
        CSingleton<Resources>::DestroyInstance();
        mParams.SetPart(0, kDemo, JuceVeloranLib::kMainTable);
        mParams.SetPart(0, kDemo, JuceVeloranLib::kAlternateTable);
        mParams.mRecord = false;
        // Keys are the parameter's name and the part, joined by a number sign. A name left out
        // stands for an instrument that lacks the parameter. The ids come back in the recorded
        // calls: 2000000002, for example, is the preset mode of part 0.
        mComponent.mReserved = {{"PresetLoading#0", 2000000001},
                                {"PresetMode#0", 2000000002},
                                {"PresetMode#1", 2000000003},
                                {"MapControllerTab#0", 2000000004},
                                {"Hardware TrelvoMk2 Filter Display#0", 2000000005}};
        MakeManager();
    }
    ~InstrumentManagerTest() override
    {
        // The manager goes before the Resources instance and before the fakes that it points to.
        mManager.reset();
        CSingleton<Resources>::DestroyInstance();
    }
    // Called by the constructor and again by tests that need a manager without history.
    // Parameters, component, listener and temporary folder stay the same, so what a new manager
    // knows beyond them it must have read from disk.
    void MakeManager()
    {
        // The old manager is destroyed before the new one is built, so two of them are not
        // attached to the same component at once.
        mManager.reset();
        mManager = std::make_unique<PresetManager>(&mComponent, &mParams);
        mComponent.mManager = mManager.get();
        mManager->SetMessageThread(mMessageThread);
        // Keeps saved presets inside the test's temporary folder.
        mManager->SetPresetsRoot(mDir / "presets");
        auto browser = std::make_unique<DisplayBrowser>();
        mBrowser = browser.get();
        mManager->SetPresetBrowserController(std::move(browser));
        // The listener is declared before the manager and so outlives it.
        mManager->AddListener(&mListener);
    }
    std::string WritePreset(const std::string& name, float value, const std::string& version = "1.0.0")
    {
        PresetData preset = MakeDemoPreset(name, value);
        preset.mId.mVersion = version;
        const std::string path = mDir / name;
        EXPECT_TRUE(PresetData::WritePresetFile(path, preset));
        return path;
    }
    // Table 1 queues the load for the worker and 0 runs it on the caller. The notify flag adds one
    // more "current" event at the very end of the completion.
    static PresetToLoadInfo Request(const std::string& path, std::int32_t table, bool notify = false)
    {
        PresetToLoadInfo request;
        request.mPresetPathToLoad = path;
        request.mTargetInstrument = kDemo;
        request.mTableSelector = table;
        request.mNotify = notify;
        return request;
    }
    bool WaitIdle()
    {
        return WaitUntil([this] { return Inside(*mManager->GetAsyncLoader()).IsIdle(); });
    }
    std::vector<std::string> CallsFrom(const std::string& first) const
    {
        const std::vector<std::string> calls = mComponent.Calls();
        const auto from = std::find(calls.begin(), calls.end(), first);
        return {from, calls.end()};
    }

    logtest::TempDir mDir;
    logtest::EnvGuard mData{"XDG_DATA_HOME", mDir / "data"};
    FakeParamSet mParams;
    FakePresetComponent mComponent;
    std::shared_ptr<QueueMessageThread> mMessageThread = std::make_shared<QueueMessageThread>();
    // Shared by successive managers of one test, so its events add up until the test clears them.
    RecordingListener mListener;
    std::unique_ptr<PresetManager> mManager;
    DisplayBrowser* mBrowser = nullptr;
};

TEST_F(InstrumentManagerTest, AsynchronousLoadCompletesOnTheMessageThreadInOrder)
{
    const std::string path = WritePreset("Lead 1", 0.5f);
    mComponent.mCanSwitch = true;
    // The notify flag is set, which accounts for the third listener event checked below.
    mManager->LoadPresetFromInfo(Request(path, 1, true));
    ASSERT_TRUE(WaitUntil([&] { return mMessageThread->Pending() == 1; }));
    ASSERT_TRUE(WaitIdle());
    // Drops what the worker did, so the list below holds the completion and nothing else.
    mComponent.ClearCalls();
    EXPECT_EQ(mMessageThread->Pump(), 1u);

    // The order has a frame: the tables are switched and synchronised first, then the loading flag
    // goes up and parameter 2000000001 to 1. The three parts are locked and their switch requests
    // cleared before the slot is finished, bound and released. Flag and parameter return to 0
    // before the change is closed, and the host is restarted last.
    const std::vector<std::string> expected{
        "SwitchSlotInstruments 84 0 0 table 1",
        "SyncAlternateParameters 0",
        "SetPresetLoadingFlag 1",
        "IsRestoringState",
        "PerformEdit 2 2000000001 1.000000",
        "BeginPresetChange 0",
        "ClearMacroBaseValues",
        "LockSlotProcessing 1 0",
        "LockSlotProcessing 1 1",
        "LockSlotProcessing 1 2",
        "ClearSwitchRequest 0",
        "ClearSwitchRequest 1",
        "ClearSwitchRequest 2",
        "FinishSlotLoad 0 1",
        "ReapplyLockedValues 0",
        "BindSlotParameters 0",
        "ReleaseSlotProcessing 0 0",
        "PerformEdit 2 2000000002 0.000000",
        "PostParameterRefresh 4 0",
        "SetPresetLoadingFlag 0",
        "IsRestoringState",
        "PerformEdit 2 2000000001 0.000000",
        "EndPresetChange",
        "Display Dorer / Lead",
        "IsRestoringState",
        "RestartHost 4",
    };
    // Compares the whole list, so an additional call fails the test just like a missing or
    // misplaced one.
    EXPECT_EQ(mComponent.Calls(), expected);
    // The edited preset, the end of the loading bracket, then the request's notification.
    EXPECT_EQ(mListener.mEvents, (std::vector<std::string>{"current", "ended", "current"}));
    EXPECT_TRUE(mManager->IsModified());
    EXPECT_EQ(mBrowser->mLoaded, std::vector<std::string>{"Lead 1"});
    // False stands for a load into the whole instrument, not into a part.
    EXPECT_EQ(mBrowser->mFinished, std::vector<bool>{false});
}

TEST_F(InstrumentManagerTest, SynchronousLoadOnTheMessageThreadCompletesInline)
{
    const std::string path = WritePreset("Inline", 0.25f);
    // The test's thread counts as the message thread, so the completion runs inside this call and
    // nothing has to be pumped.
    EXPECT_EQ(mManager->LoadPresetFromInfo(Request(path, 0)), 1);
    EXPECT_EQ(mMessageThread->Pending(), 0u);
    EXPECT_EQ(mComponent.Count("BindSlotParameters 0"), 1u);
    EXPECT_EQ(mManager->GetEditedIdentity().mName, "Inline");
    // No engine switching host: part 0 is paused instead.
    const std::vector<std::string> calls = mComponent.Calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "PauseSlotProcessing 0"), calls.end());
    // Without the notify flag the final "current" of the asynchronous test is absent.
    EXPECT_EQ(mListener.mEvents, (std::vector<std::string>{"current", "ended"}));
}

TEST_F(InstrumentManagerTest, TooNewPresetIsRefusedWithoutCompletion)
{
    const std::string path = WritePreset("Newer", 0.75f, "1.9");
    const ParamId id = MakeParamId(0, PlainDemoParams().front(), false);
    const float before = mParams.Get(id).GetFloat();
    PresetData preset;
    // Read here because Load takes the data and not a path; reading the file succeeds even though
    // its version is too new.
    ASSERT_TRUE(PresetData::ReadPresetFile(path, preset, 0));
    // Gives the loader the same request that Load gets below. This attempt is refused as well, and
    // its traces are cleared before the one that counts.
    mManager->GetAsyncLoader()->LoadPresetFromInfo(Request(path, 0));
    mComponent.ClearCalls();
    mListener.mEvents.clear();
    // Engine switching is available, so the empty call list below is not due to the component
    // being unable to switch.
    mComponent.mCanSwitch = true;
    EXPECT_FALSE(mManager->Load(preset, Request(path, 0)));
    EXPECT_EQ(mParams.Get(id).GetFloat(), before);
    // Not even the engine was paused for it.
    EXPECT_TRUE(mComponent.Calls().empty());
    EXPECT_EQ(mComponent.Count("RestartHost 4"), 0u);
    EXPECT_EQ(mComponent.Count("BeginPresetChange 0"), 0u);
    // A refused preset is silent: listeners do not even hear of a loading bracket.
    EXPECT_TRUE(mListener.mEvents.empty());
}

// The store keeps a copy of the sound when it opens only once a preset has
// been applied to the whole instrument: a file or a state.
TEST_F(InstrumentManagerTest, OnlyALoadIntoTheWholeInstrumentCountsAsAPresetLoaded)
{
    // The third case loads into part 1, which needs an instrument before a preset can be applied
    // there.
    mParams.SetPart(1, kDemo, JuceVeloranLib::kMainTable);
    // Applied and loaded are separate columns because they differ in one case: a preset for part 1
    // is applied, but the instrument as a whole does not count as loaded.
    const struct
    {
        const char* mWhat;
        const char* mVersion;
        std::int32_t mPart;
        bool mFile;
        bool mApplied;
        bool mLoaded;
    } cases[] = {
        {"a preset file into part 0", "1.0.0", 0, true, true, true},
        {"a state into part 0", "1.0.0", 0, false, true, true},
        {"a preset file into part 1", "1.0.0", 1, true, true, false},
        {"a refused preset", "1.9", 0, true, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        // A new manager for each case, so a preset loaded in the previous one cannot carry over;
        // the next check confirms the starting point.
        MakeManager();
        EXPECT_FALSE(mManager->IsPresetLoaded());
        const std::string path = WritePreset("Counted", 0.5f, c.mVersion);
        PresetData preset;
        ASSERT_TRUE(PresetData::ReadPresetFile(path, preset, 0));
        PresetToLoadInfo request;
        // A file is known by the path in its request, a state by a default-built one. In both
        // branches the loader ends up with the same request that is handed to Load.
        if (c.mFile)
        {
            request = Request(path, 0);
            request.mTargetPart = c.mPart;
            mManager->GetAsyncLoader()->LoadPresetFromInfo(request);
        }
        else
            mManager->ResetLoaderRequest();
        // Runs completions that the request may have left in the queue, before the load that is
        // measured.
        mMessageThread->Pump();
        EXPECT_EQ(mManager->Load(preset, request), c.mApplied);
        // The answer is read after the completion has had its chance to run.
        mMessageThread->Pump();
        EXPECT_EQ(mManager->IsPresetLoaded(), c.mLoaded);
    }
}

TEST_F(InstrumentManagerTest, CompletionPostedAfterTheManagerIsGoneDoesNothing)
{
    const std::string path = WritePreset("Orphan", 0.5f);
    mManager->LoadPresetFromInfo(Request(path, 1));
    // The completion is in the queue and the worker is idle, so destroying the manager meets no
    // running load.
    ASSERT_TRUE(WaitUntil([&] { return mMessageThread->Pending() == 1; }));
    ASSERT_TRUE(WaitIdle());
    // The queue is shared with the fixture and survives the manager, and so does the completion
    // waiting in it.
    mManager.reset();
    // The component would otherwise keep a pointer to the destroyed manager.
    mComponent.mManager = nullptr;
    mComponent.ClearCalls();
    // The entry is still there and runs, so the count is 1; it finds its manager gone and returns.
    EXPECT_EQ(mMessageThread->Pump(), 1u);
    EXPECT_TRUE(mComponent.Calls().empty());
    EXPECT_TRUE(mListener.mEvents.empty());
}

TEST_F(InstrumentManagerTest, WithoutAMessageLoopTheLoadCompletesWhereItRan)
{
    // Nothing is the message thread and nothing can be posted.
    class NoLoop : public JuceVeloranLib::IMessageThread
    {
    public:
        bool IsMessageThread() const override { return false; }
        bool Post(std::function<void()>) override { return false; }
    };
    // Replaces the queue: no thread is the message thread, and posting reports failure.
    mManager->SetMessageThread(std::make_shared<NoLoop>());
    const std::string path = WritePreset("Loopless", 0.5f);
    mManager->LoadPresetFromInfo(Request(path, 1));
    // There is no queue to watch, so the test waits for the effect of the completion itself.
    ASSERT_TRUE(WaitUntil([&] { return mComponent.Count("BindSlotParameters 0") == 1; }));
    ASSERT_TRUE(WaitIdle());
    // The binding was done by the loader's thread: when the post fails, the completion runs right
    // there.
    const std::vector<std::string> onWorker = mComponent.CallsOnLoaderThread();
    EXPECT_NE(std::find(onWorker.begin(), onWorker.end(), "BindSlotParameters 0"), onWorker.end());
    EXPECT_EQ(mManager->GetEditedIdentity().mName, "Loopless");
}

TEST_F(InstrumentManagerTest, CompletionWithoutBrowserStillFinishes)
{
    logtest::ConfiguredLog log(kLogConf);
    mManager->SetPresetBrowserController(nullptr);
    const std::string path = WritePreset("NoBrowser", 0.5f);
    mManager->GetAsyncLoader()->LoadPresetFromInfo(Request(path, 0));
    // The host restart is the last step of a completion, so seeing it means that the missing
    // browser did not cut the sequence short.
    EXPECT_EQ(mComponent.Count("RestartHost 4"), 1u);
    EXPECT_TRUE(HasLine(log.Text(), "The preset Browser Controller hasn't been created yet"));
    // A refresh asked for directly throws, while the completion just logs the same text. The
    // failure inside the block catches a call that returns normally.
    try
    {
        mManager->RefreshPresetBrowser();
        ADD_FAILURE() << "a refresh without a browser goes on";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ(error.what(), "The preset Browser Controller hasn't been created yet");
    }
}

TEST_F(InstrumentManagerTest, ConversionsAreRefusedDuringASynchronousLoad)
{
    logtest::ConfiguredLog log(kLogConf);
    const std::string path = WritePreset("Busy", 0.5f);
    std::vector<bool> results;
    // The callback runs in the middle of the load, when the state flag is read, and asks for both
    // conversions there. The test for an empty list keeps later reads of the flag from asking
    // again.
    mComponent.mOnCall = [&](const std::string& call) {
        if (call == "IsRestoringState" && results.empty())
        {
            results.push_back(mManager->ConvertToMulti());
            results.push_back(mManager->ConvertToSingle(1));
        }
    };
    mManager->LoadPresetFromInfo(Request(path, 0));
    // The callback is taken off before the conversions below, which are meant to run outside a
    // load.
    mComponent.mOnCall = nullptr;
    EXPECT_EQ(results, (std::vector<bool>{false, false}));
    EXPECT_TRUE(HasLine(log.Text(), "Cannot convert to multi during a preset load"));
    EXPECT_TRUE(HasLine(log.Text(), "Cannot come back to single during a preset load"));
    // Mode 0 is single and 1 is multi; the refused calls left the mode as it was.
    EXPECT_EQ(mManager->GetEditedIdentity().mMode, 0);
    // Once the load is over they go through.
    EXPECT_TRUE(mManager->ConvertToMulti());
    EXPECT_EQ(mManager->GetEditedIdentity().mMode, 1);
    // One event for three conversion requests: the two refused ones were not recorded.
    const nlohmann::json events = Inside(*mManager).GetStatsRecord()["Events"];
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["Category"], "Multi");
    EXPECT_EQ(events[0]["Event"], "Convert To Multi");
}

TEST_F(InstrumentManagerTest, StatisticsRecord)
{
    logtest::ConfiguredLog log(kLogConf);
    // The three calls cover the three shapes of content: the fields of an object are merged into
    // the event, a plain value goes under "content", and without content that key is absent.
    mManager->SendStatsEvent("Filter", "Search", nlohmann::json{{"text", "pad"}, {"count", 3}}, 2);
    mManager->SendStatsEvent("Browser", "Count", nlohmann::json(7), 1);
    mManager->SendStatsEvent("Editor", "Open", 1);
    // Adds to a top-level entry of the record. Sending the statistics later completes the same
    // entry, and the host field is still there beside the new ones.
    mManager->AddStatsEvent({{"session_data", {{"host", "test"}}}});
    mManager->SendSessionStats();

    const nlohmann::json& sent = mComponent.mSentStats;
    ASSERT_EQ(sent["Events"].size(), 3u);
    const nlohmann::json& first = sent["Events"][0];
    EXPECT_EQ(first["text"], "pad");
    EXPECT_EQ(first["count"], 3);
    // The revision is the last argument of the call, 2 for this event.
    EXPECT_EQ(first["rev"], 2);
    EXPECT_EQ(first["Event"], "Search");
    EXPECT_EQ(first["Category"], "Filter");
    EXPECT_TRUE(first["ts"].is_number_integer());
    EXPECT_EQ(sent["Events"][1]["content"], 7);
    EXPECT_FALSE(sent["Events"][2].contains("content"));
    EXPECT_EQ(sent["session_data"]["host"], "test");
    EXPECT_EQ(sent["session_data"]["rev"], 1);
    EXPECT_TRUE(sent["session_data"]["duration_s"].is_number_integer());
    // Can be 0, since the whole test may take less than a second.
    EXPECT_GE(sent["session_data"]["duration_s"].get<std::int64_t>(), 0);
    const std::string date = sent["session_data"]["Date"];
    EXPECT_EQ(date.find('\n'), std::string::npos);
    // The standard C date text has 24 characters before its line break, such as "Thu Jan  1
    // 00:00:00 1970"; the check above makes sure that the break was cut off.
    EXPECT_EQ(date.size(), 24u);

    // An "Events" that is no array: the event is dropped and logged.
    mManager->AddStatsEvent({{"Events", 5}});
    mManager->SendStatsEvent("X", "Y", nlohmann::json(1), 1);
    EXPECT_TRUE(HasLine(log.Text(), "Error while adding stats 1 : "));
    EXPECT_TRUE(HasLine(log.Text(), "cannot use push_back() with number"));
    EXPECT_EQ(Inside(*mManager).GetStatsRecord()["Events"], 5);
    // A record that is no object keeps what it holds.
    mManager->AddStatsEvent(nlohmann::json(3));
    mManager->SendStatsEvent("X", "Y", 1);
    EXPECT_EQ(Inside(*mManager).GetStatsRecord(), 3);
    // This event was sent without content, so the message shows null in its place.
    EXPECT_TRUE(HasLine(log.Text(), "Error while adding stats null : "));
}

TEST_F(InstrumentManagerTest, SoundDesignMarkerFile)
{
    EXPECT_FALSE(mManager->IsSoundDesignMode());
    EXPECT_FALSE(mManager->HasSoundDesignModeFile());
    // The test creates the folder, so setting the mode only has to write the file.
    std::filesystem::create_directories(JuceVeloranLib::GetModeMarkerFolder());
    mManager->SetSoundDesignMode(1);
    EXPECT_TRUE(mManager->IsSoundDesignMode());
    EXPECT_EQ(logtest::ReadFile(JuceVeloranLib::GetModeMarkerFolder() + "sounddesignmode.txt"), "1");
    // A new manager knows nothing of the call above and has to learn the mode from the marker
    // file.
    MakeManager();
    EXPECT_TRUE(mManager->IsSoundDesignMode());
    EXPECT_TRUE(mManager->HasSoundDesignModeFile());
    EXPECT_FALSE(mManager->IsValidatorMode());
    // Switching the mode off writes to the file instead of deleting it. That is why the last
    // manager finds a file and still reports the mode as off: presence and content are two
    // separate questions.
    mManager->SetSoundDesignMode(0);
    MakeManager();
    EXPECT_FALSE(mManager->IsSoundDesignMode());
    EXPECT_TRUE(mManager->HasSoundDesignModeFile());
}

TEST_F(InstrumentManagerTest, SampleCheckReportsMissingSampleFiles)
{
    // The last field has a default, so the cases name a sample only when they want something other
    // than the missing file.
    struct Case
    {
        const char* mWhat;
        std::int32_t mInstrument;
        bool mWithContent;
        std::size_t mFindings;
        const char* mLogLine;
        const char* mSample = "Breath/Gone.wav";
    };
    // The same missing sample gives one finding for the demo and none for instrument 1. Without
    // the actions file there is no finding either, just a log line, and an empty sample is not
    // reported as missing.
    for (const Case& c :
         {Case{"a missing sample of the instrument", kDemo, true, 1, nullptr},
          Case{"an instrument without samples", 1, true, 0, nullptr},
          Case{"no actions file", kDemo, false, 0, "Samples check : couldn't find the file Corvane DORER_actions.xml"},
          Case{"a sample parameter left empty", kDemo, true, 0, nullptr, ""}})
    {
        // The instrument's samples folder exists, as on an installed machine.
        std::filesystem::create_directories(mDir / "data/Veloran/Samples/Corvane DORER");
        // The folder set below belongs to the Resources instance, so each case gets a new one, and
        // a new manager with it.
        CSingleton<Resources>::DestroyInstance();
        MakeManager();
        logtest::ConfiguredLog log(kLogConf);
        // Either the shipped content or a folder that does not exist, which is how the actions
        // file goes missing.
        CSingleton<Resources>::GetInstance()->SetResourcesFolder(c.mWithContent ? std::string(CONTENT_DIR) + "/"
                                                                                : mDir / "nothing/");
        PresetData preset = MakeDemoPreset("Airy", 0.5f);
        preset.mId.mInstrumentIndex = c.mInstrument;
        // Stored in the text form that presets use for samples, not as a bare path.
        preset.mStringValues["Breath Sample"] =
            JuceVeloranLib::SaveAudioSample(JuceVeloranLib::ISamplesManager::AudioSample(c.mSample));
        JuceVeloranLib::PresetCheckReport report;
        // The 7 is the caller's own number for this preset and has to come back in each finding.
        mManager->CheckPresetSamples(report, preset, 7);
        std::size_t findings = 0;
        // Findings are grouped by code; the test counts across the groups because the number
        // matters here, not the code.
        for (const auto& [code, list] : report.mFindings)
            for (const JuceVeloranLib::PresetCheckFinding& finding : list)
            {
                ++findings;
                EXPECT_EQ(finding.mNumber, 7) << c.mWhat;
                EXPECT_TRUE(HasLine(finding.mMessage, "Breath/Gone.wav\" not found. ")) << finding.mMessage;
            }
        EXPECT_EQ(findings, c.mFindings) << c.mWhat;
        if (c.mLogLine != nullptr)
        {
            EXPECT_TRUE(HasLine(log.Text(), c.mLogLine)) << c.mWhat << "\n" << log.Text();
        }
    }
}

TEST_F(InstrumentManagerTest, ReservedParameters)
{
    // The index is scaled over the steps between items: with 5 items, index 2 gives 2 / (5 - 1) =
    // 0.5.
    mComponent.mItemCount = 5;
    mManager->SetHardwareFilterDisplayParam(2);
    EXPECT_EQ(mComponent.Calls().back(), "PerformEdit 2 2000000005 0.500000");
    // With one item there are no steps to divide by, and the value is 0 whatever the index.
    mComponent.mItemCount = 1;
    mManager->SetHardwareFilterDisplayParam(2);
    EXPECT_EQ(mComponent.Calls().back(), "PerformEdit 2 2000000005 0.000000");
    // Absent from the instrument: skipped.
    mComponent.ClearCalls();
    // No entry for this name was put into the reserved list in the constructor.
    mManager->SetHardwareFilterModeParam(1.0f);
    EXPECT_TRUE(mComponent.Calls().empty());

    // Two different answers for "no value": -1 when the id is reserved but no number can be read
    // from it, and 0, at the end, when the instrument does not have the parameter at all.
    EXPECT_EQ(mManager->GetMapControllerTabParam(), -1.0f); // no parameter object
    mComponent.mObjects[2000000004] = std::nullopt;         // holds data
    EXPECT_EQ(mManager->GetMapControllerTabParam(), -1.0f);
    // Now that the object holds a number, it is passed on unchanged.
    mComponent.mObjects[2000000004] = 0.25f;
    EXPECT_EQ(mManager->GetMapControllerTabParam(), 0.25f);
    mComponent.mReserved.erase("MapControllerTab#0");
    EXPECT_EQ(mManager->GetMapControllerTabParam(), 0.0f);
}

TEST_F(InstrumentManagerTest, HostPresetInSingleModeUpdatesPartOne)
{
    PresetData host = MakeDemoPreset("Host", 0.5f);
    host.mId.mInstrumentIndex = JuceVeloranLib::PresetHostInstrumentIndex;
    host.mChildren = {MakeDemoPreset("A", 0.5f).mId, MakeDemoPreset("B", 0.5f).mId};
    // The host itself stays in mode 0 and only its first child has mode 1, so the 1 seen below can
    // only come from the child.
    host.mChildren[0].mMode = 1;
    mComponent.ClearCalls();
    mManager->OnPresetLoaded(host, 0);
    // Id 2000000003 is the preset mode of part 1, which receives the mode of the first child.
    EXPECT_EQ(mComponent.Calls().back(), "PerformEdit 2 2000000003 1.000000");
}

TEST_F(InstrumentManagerTest, EditOfAHostParameterConvertsToMulti)
{
    // The default descriptor (instrument 60 has no descriptions here) is not
    // mappable: every edit of part 0 converts, internal parameters included.
    const struct
    {
        std::uint32_t mId;
        std::int32_t mPart;
        std::int32_t mModeAfter;
    } cases[] = {
        {1000001u, 1, 0}, {0x80000000u | 1000001u, 1, 0}, {5u, 0, 1}, {0x80000000u | 5u, 0, 1}, {999999u, 0, 1},
    };
    for (const auto& c : cases)
    {
        // A new host preset for each case, because a conversion changes the mode and would spoil
        // the next one.
        PresetData host = MakeDemoPreset("Host", 0.5f);
        host.mId.mInstrumentIndex = JuceVeloranLib::PresetHostInstrumentIndex;
        mManager->OnPresetLoaded(host, 0);
        ASSERT_EQ(mManager->GetEditedIdentity().mMode, 0);
        mManager->OnParameterEdited(c.mId, c.mPart, -1);
        EXPECT_EQ(mManager->GetEditedIdentity().mMode, c.mModeAfter) << std::hex << c.mId;
    }
}

TEST_F(InstrumentManagerTest, SaveDropsTheStoreProducts)
{
    PresetData preset = MakeDemoPreset("Stored", 0.5f);
    // Filled in on purpose, to show that Save clears both fields in the file it writes.
    preset.mId.mProductIds = {3, 4};
    preset.mId.mProductText = "store";
    ASSERT_TRUE(mManager->Save(preset, 0, false));
    PresetData read;
    ASSERT_TRUE(PresetData::ReadPresetFile(
        mDir / ("presets/" + JuceVeloranLib::GetInstrumentName(kDemo, true) + "/User/Dorer/Stored"), read, 0));
    EXPECT_TRUE(read.mId.mProductIds.empty());
    EXPECT_TRUE(read.mId.mProductText.empty());
}

TEST_F(InstrumentManagerTest, ForwardsToTheComponent)
{
    const InstrumentParamDesc& demo = CSingleton<InstrumentParamDescArray>::GetInstance()->Get(kDemo);
    const auto plainIndex = PlainDemoParams().front();
    // Guards the indexing in the next line.
    ASSERT_LT(plainIndex, demo.mVstParamDescriptors.size());
    const ParameterDescriptor& descriptor = demo.mVstParamDescriptors[plainIndex];
    EXPECT_EQ(mManager->GetParamNameFromDisplayName(descriptor.mDisplayName), descriptor.mName);
    // An unknown display name gives an empty string, not an error.
    EXPECT_EQ(mManager->GetParamNameFromDisplayName("no such name"), "");

    mManager->SetSlotFloatValue("Gain", 0.5f, true, 1);
    float gain = 0.0f;
    EXPECT_TRUE(mManager->GetSlotFloatValue("Gain", gain, 1));
    EXPECT_EQ(gain, 0.5f);
    // The third argument of the setter was true, and the part's values are refreshed as a result.
    EXPECT_EQ(mComponent.Calls().back(), "RefreshPartValues 1");
    mManager->SetSlotStringValue("Sample", "a.wav", false, 2);
    std::string sample;
    EXPECT_TRUE(mManager->GetSlotStringValue("Sample", sample, 2));
    EXPECT_EQ(sample, "a.wav");
    EXPECT_FALSE(mManager->GetSlotStringValue("Missing", sample, 2));
    // Text preferences (the sound designer's export folder) are the slot's
    // string values, written to the preference file at once.
    std::string folder;
    // Asked before the value is written, so the success below cannot come from an older entry.
    EXPECT_FALSE(mManager->GetPreferenceText("SoundDesign_export_folder_path", folder, 0));
    mManager->SetPreferenceText("SoundDesign_export_folder_path", "/home/u/Exports", 0);
    EXPECT_EQ(mComponent.Calls().back(), "RefreshPartValues 0");
    EXPECT_TRUE(mManager->GetPreferenceText("SoundDesign_export_folder_path", folder, 0));
    EXPECT_EQ(folder, "/home/u/Exports");
    // The text belongs to slot 0 alone; slot 1 does not see it.
    EXPECT_FALSE(mManager->GetPreferenceText("SoundDesign_export_folder_path", folder, 1));
    // There is no slot 7: the text is dropped without an error, and reading it back finds nothing.
    mManager->SetPreferenceText("Key", "lost", 7);
    EXPECT_FALSE(mManager->GetPreferenceText("Key", folder, 7));

    mComponent.ClearCalls();
    mManager->SetCurrentSlot(2);
    // One call on the manager becomes two on the component, the editor first and then the part
    // used by the macros.
    EXPECT_EQ(mComponent.Calls(), (std::vector<std::string>{"ShowSlotEditor 2", "SetMacroCurrentPart 2"}));
    EXPECT_TRUE(mManager->SetStateFromPresetData(MakeDemoPreset("State", 0.5f)));
    EXPECT_EQ(mComponent.Calls().back(), "SetStateFromPresetData State 1");
    nlohmann::json resources;
    EXPECT_TRUE(mManager->GetProductResources(resources, kDemo));
    // Instrument 91 is unknown to the component, and its refusal is passed on.
    EXPECT_FALSE(mManager->GetProductResources(resources, 91));
    EXPECT_TRUE(mManager->StartPresetPackDownload(5, L"a", L"b"));
    mManager->RefreshStoreContent();
    EXPECT_EQ(mComponent.Calls().back(), "RefreshStoreContent 10");
    EXPECT_EQ(mManager->GetEditedIdentity().mInstrumentIndex, kDemo);
    // Here the component's own answer is returned, unlike LoadMacroSlot below.
    EXPECT_FALSE(mManager->GenerateDefaultMacros(3, std::nullopt));
    EXPECT_EQ(mComponent.Calls().back(), "GenerateDefaultMacros 3");
    // The slot load's own answer is not passed on.
    EXPECT_TRUE(mManager->LoadMacroSlot(4, 1));
    EXPECT_EQ(mComponent.Calls().back(), "LoadMacroSlot 2 4");
}

// The instrument hooks and whether the info view leaves out the style and
// genre sets are the component's answers, whichever they are.
TEST_F(InstrumentManagerTest, TheComponentAnswersTheQuestionsTheManagerPassesOn)
{
    using Ask = bool (IPresetManager::*)();
    // Pairs the name under which the fake looks up its answer with the method to call, so one loop
    // can serve all four questions.
    const std::vector<std::pair<std::string, Ask>> questions = {
        {"InstrumentHookA", &IPresetManager::InstrumentHookA},
        {"InstrumentHookB", &IPresetManager::InstrumentHookB},
        {"InstrumentHookC", &IPresetManager::InstrumentHookC},
        {"SkipsStyleAndGenreSets", &IPresetManager::SkipsStyleAndGenreSets},
    };
    // The calls go through the interface, so they reach the manager's overrides by way of virtual
    // dispatch.
    IPresetManager& manager = *mManager;
    // Asking for false, true and false again catches both a constant answer and one remembered
    // from an earlier call.
    for (const auto& [question, ask] : questions)
        for (const bool answer : {false, true, false})
        {
            mComponent.mAnswers[question] = answer;
            EXPECT_EQ((manager.*ask)(), answer) << question;
        }
}

// With neither component nor parameters, each call has to return its neutral answer instead of
// following a null pointer.
TEST(InstrumentManagerWithoutComponent, EverythingIsANoOp)
{
    logtest::TempDir dir;
    logtest::EnvGuard data("XDG_DATA_HOME", dir / "data");
    CSingleton<Resources>::DestroyInstance();
    {
        PresetManager manager(nullptr, nullptr);
        PresetData preset = MakeDemoPreset("Any", 0.5f);
        EXPECT_FALSE(manager.Load(preset, {}));
        EXPECT_FALSE(manager.Save(preset, 0, false));
        EXPECT_FALSE(manager.SetStateFromPresetData(preset));
        EXPECT_TRUE(manager.GetCurrentPresetData().mId.mName.empty());
        EXPECT_FALSE(manager.IsLoadingPresetOrState());
        EXPECT_EQ(manager.GetMapControllerTabParam(), 0.0f);
        EXPECT_EQ(manager.GetParamNameFromDisplayName("x"), "");
        EXPECT_EQ(manager.GetUndoSystem(), nullptr);
        // The neutral answer is not the same for all questions: the three hooks say true, while
        // leaving out the sets is false.
        EXPECT_TRUE(manager.InstrumentHookA() && manager.InstrumentHookB() && manager.InstrumentHookC());
        EXPECT_FALSE(manager.SkipsStyleAndGenreSets());
        nlohmann::json out;
        EXPECT_FALSE(manager.GetProductResources(out, 84));
        // Has no result to check; it has to return without a component to send to.
        manager.SendSessionStats();
    }
    // The inner block has ended, so the manager is gone before the instance is destroyed.
    CSingleton<Resources>::DestroyInstance();
}
} // namespace
