// The controller's timer 0 and its population: synchronous and asynchronous
// start-up over a copy of the demo presets, a controller destroyed while its
// population runs, other instances seen through the status rows.
#include "juceveloranlib/src/PresetBrowser/tests/Inside.h"
#include "juceveloranlib/src/PresetBrowser/tests/NavigationTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <ctime>
#include <fstream>
#include <stdexcept>

namespace Veloran::JuceVeloranLib::Testing
{
namespace
{
// Drives a preset browser controller through its timer 0, its population and its save and lookup
// calls, against real preset files and a real database. Two controller subclasses observe it: one
// counts panel refreshes and can throw from them, the other slows the population worker down. The
// fixtures build controllers on a copied preset root; the tests then call timerCallback by hand,
// so time advances when a test says so. Results are read back from three places: the calls
// recorded by mTimer, the counters of mManager, and the database with its status rows, through
// which controllers on the same path see one another.
class CountingController : public PresetBrowserController
{
public:
    using PresetBrowserController::PresetBrowserController;
    void UpdateSmartFilledControllers(bool refilter) override
    {
        // Counted before the throw, so a refresh that fails still shows in mRefreshes.
        ++mRefreshes;
        if (mThrow == 1)
            throw std::runtime_error("panels gone");
        // An int does not derive from std::exception, so a handler for that type alone would let
        // it through.
        if (mThrow == 2)
            throw 42;
        PresetBrowserController::UpdateSmartFilledControllers(refilter);
    }
    int mRefreshes = 0;
    int mThrow = 0;
};

// A population that reports its progress slowly, so a test can act midway.
class SlowController : public PresetBrowserController
{
public:
    using PresetBrowserController::PresetBrowserController;
    // The worker calls the override below: it must stop before this part goes.
    ~SlowController() override { StopPopulationAndWait(); }
    // Runs on the population's worker thread, hence the atomic counter. Each report costs at least
    // 20 ms here, which keeps the population alive long enough to be interrupted.
    void OnPopulationProgress(float progress) override
    {
        PresetBrowserController::OnPopulationProgress(progress);
        mProgressCalls->fetch_add(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Points to a counter owned by the test, so the count can still be read after the controller
    // is gone. It has to be set before Init starts a population, because the override dereferences
    // it unchecked.
    std::atomic<int>* mProgressCalls = nullptr;
};

std::int32_t CountRows(Database& database, const std::string& query)
{
    return database.ExecuteInt(query);
}

class ControllerTimerTest : public DemoPresetsRoot
{
protected:
    // Timer and population options are set before Init, which may already start both. The caller
    // owns the result; the manager gets a plain pointer to it.
    std::unique_ptr<CountingController> MakeCounting(bool async)
    {
        auto controller =
            std::make_unique<CountingController>(mDatabasePath, &mManager, std::vector<std::string>{"Corvane DORER"});
        controller->SetTimer(&mTimer);
        Inside<PresetBrowserController>(*controller).SetPopulationOptions(Options());
        controller->Init(async);
        mManager.mBrowser = controller.get();
        return controller;
    }

    // Writes copies of a demo preset under new names into its pack.
    void AddCopies(int count)
    {
        // The source is read once and rewritten with a new name each time, so the copies differ in
        // nothing but mName: "Copy 0", "Copy 1" and so on. The function returns void because
        // ASSERT macros need that.
        const std::string source = PresetPath("Stage", "Growl Bass");
        PresetData preset;
        ASSERT_TRUE(PresetData::ReadPresetFile(source, preset, 0));
        for (int i = 0; i < count; ++i)
        {
            preset.mId.mName = "Copy " + std::to_string(i);
            ASSERT_TRUE(PresetData::WritePresetFile(PresetPath("Stage", preset.mId.mName), preset));
        }
    }
};

TEST_F(ControllerTimerTest, SynchronousInitPopulatesAndStartsNoTimer)
{
    mController = MakeController(false);
    Database& database = mController->GetDatabase();
    EXPECT_EQ(CountRows(database, "SELECT COUNT(*) FROM Preset_Id"), 12);
    // The population finished inside Init, so there is nothing left to collect and no timer was
    // asked for.
    EXPECT_TRUE(mTimer.mCalls.empty());
    EXPECT_FALSE(mController->IsPopulating());
    EXPECT_FALSE(Veloran::Inside(*mController).IsPopulationRunning());
    std::string update;
    std::uint64_t timestamp = 0;
    // GetStatus returns 0 on success and hands the value out through its arguments. The value "0"
    // means that no population is under way; "1" marks a running one.
    ASSERT_EQ(mController->GetModel().GetStatus(kDbUpdateStatusName, update, timestamp), 0);
    EXPECT_EQ(update, "0");
}

TEST_F(ControllerTimerTest, AsynchronousInitIsCollectedByTheTimer)
{
    mController = MakeController(true);
    ASSERT_FALSE(mTimer.mCalls.empty());
    // The recorded text holds the timer's number and its interval in milliseconds. These tests
    // meet three intervals: 1000 while the controller's own population runs, 500 while it attends
    // to another instance's, and 5000 once it merely polls.
    EXPECT_EQ(mTimer.mCalls.front(), "start0=1000");
    TickUntilPopulated(*mController);
    EXPECT_EQ(mTimer.mCalls.back(), "start0=5000");
    EXPECT_EQ(mManager.mDatabaseUpdates, 1);
    EXPECT_FALSE(mController->IsPopulating());
    // The progress keeps its last value after the population has been collected, so it can still
    // be read here.
    EXPECT_GT(Veloran::Inside(*mController).GetPopulationProgress(), 0.0f);
    EXPECT_EQ(CountRows(mController->GetDatabase(), "SELECT COUNT(*) FROM Preset_Id"), 12);
    // The collection refreshed the results of the populated database.
    EXPECT_EQ(mController->GetModel().mResults.size(), 12u);
    // Liked entries of the tree were rebuilt.
    EXPECT_NE(mController->GetRootNode().IndexOfChild(BrowsingNode::kFavorites), -1);

    // Later ticks only poll.
    const int updates = mManager.mDatabaseUpdates;
    // The population was collected above, so a further tick must not report a database update to
    // the manager again.
    mController->timerCallback(0);
    EXPECT_EQ(mManager.mDatabaseUpdates, updates);
}

TEST_F(ControllerTimerTest, DestroyedWhilePopulatingWaitsAndLeavesAConsistentDatabase)
{
    // Together with the 12 demo presets this makes 312 files, enough that the slowed population
    // cannot finish before the controller is destroyed.
    AddCopies(300);
    std::atomic<int> progressCalls{0};
    {
        SlowController controller(mDatabasePath, &mManager, {"Corvane DORER"});
        controller.mProgressCalls = &progressCalls;
        controller.SetTimer(&mTimer);
        Inside<PresetBrowserController>(controller).SetPopulationOptions(Options());
        controller.Init(true);
        // The cast hands Inside the base class type, the same one the explicit form
        // Inside<PresetBrowserController> names.
        ASSERT_TRUE(Veloran::Inside(static_cast<Veloran::JuceVeloranLib::PresetBrowserController&>(controller))
                        .IsPopulationRunning());
        // Waits until the worker has reported once, so the destruction really falls inside the
        // population. The loop gives up after 20000 sleeps of at least 1 ms, so a worker that
        // never reports fails the next assertion instead of hanging the test.
        for (int i = 0; i < 20000 && progressCalls.load() == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_GT(progressCalls.load(), 0);
        // Destroyed midway: the population is asked to stop and waited for.
    }
    const int callsAtDestruction = progressCalls.load();
    // Gives a surviving worker time to report again. A count that moved during this pause would
    // mean that the worker outlived its controller.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(progressCalls.load(), callsAtDestruction);
    EXPECT_EQ(mTimer.mCalls.back(), "stop0");
    {
        // Opened on the same file without a controller, so the checks see what was stored and no
        // new population starts. The block closes this model before the next controller opens the
        // database.
        PresetBrowserModel model(mDatabasePath, {"Corvane DORER"});
        std::string check;
        model.mDatabase.execute("PRAGMA integrity_check", SingleValueCallback, &check);
        EXPECT_EQ(check, "ok");
        std::string update;
        std::uint64_t timestamp = 0;
        // A stopped population must also put its row back to "0". A "1" left behind would make the
        // next controller wait for a population that no longer exists.
        ASSERT_EQ(model.GetStatus(kDbUpdateStatusName, update, timestamp), 0);
        EXPECT_EQ(update, "0");
        // Every row written so far names an existing file and has its pack.
        std::vector<std::string> paths;
        model.mDatabase.execute("SELECT file_path FROM Preset_Id", CollectFirstColumnCallback, &paths);
        for (const std::string& path : paths)
            EXPECT_TRUE(fs::exists(path)) << path;
        // The LEFT JOIN keeps presets whose pack has no row and gives them a null p.key_id, so the
        // query counts presets without a pack.
        EXPECT_EQ(model.mDatabase.ExecuteInt("SELECT COUNT(*) FROM Preset_Id pi LEFT JOIN Packs p ON p.key_id = "
                                             "pi.pack WHERE p.key_id IS NULL"),
                  0);
        // Stopped before the end.
        EXPECT_LT(paths.size(), 312u);
    }
    // A later population completes what the stopped one left.
    mController = MakeController(false);
    // 12 demo presets plus 300 copies: the files already stored are not added twice and the
    // remaining ones are picked up.
    EXPECT_EQ(CountRows(mController->GetDatabase(), "SELECT COUNT(*) FROM Preset_Id"), 312);
}

TEST_F(ControllerTimerTest, DestroyedAfterCollectionDoesNotWait)
{
    // By the time the controller is reset its population has been collected, so its destruction
    // has just the timer left to stop.
    mController = MakeController(true);
    TickUntilPopulated(*mController);
    mController.reset();
    EXPECT_EQ(mTimer.mCalls.back(), "stop0");
}

TEST_F(ControllerTimerTest, AnotherInstancePopulatingIsFollowedThroughTheStatusRows)
{
    mController = MakeController(false);
    // The first controller is idle; writing "1" through its model makes it look like an instance
    // that is populating.
    ASSERT_EQ(mController->GetModel().SetStatus(kDbUpdateStatusName, "1"), 0);

    auto second = MakeCounting(true);
    EXPECT_EQ(mTimer.mCalls.back(), "start0=500");
    // Populating here means that the database is being filled by someone, not that this controller
    // has a worker, as the next check shows.
    EXPECT_TRUE(second->IsPopulating());
    EXPECT_FALSE(
        Veloran::Inside(static_cast<Veloran::JuceVeloranLib::PresetBrowserController&>(*second)).IsPopulationRunning());
    const int updates = mManager.mDatabaseUpdates;

    // The row still says "1", so this tick changes nothing and the manager hears nothing.
    second->timerCallback(0);
    EXPECT_TRUE(second->IsPopulating());
    EXPECT_EQ(mManager.mDatabaseUpdates, updates);

    ASSERT_EQ(mController->GetModel().SetStatus(kDbUpdateStatusName, "0"), 0);
    // The change of the row to "0" is noticed on this tick: the manager is told once and the timer
    // falls back to its slow interval.
    second->timerCallback(0);
    EXPECT_FALSE(second->IsPopulating());
    EXPECT_EQ(mManager.mDatabaseUpdates, updates + 1);
    EXPECT_EQ(mTimer.mCalls.back(), "start0=5000");
}

TEST_F(ControllerTimerTest, SynchronousStartWaitingForAnotherInstanceCountsAsPopulating)
{
    mController = MakeController(false);
    ASSERT_EQ(mController->GetModel().SetStatus(kDbUpdateStatusName, "1"), 0);

    // Even a synchronous Init returns before the database is ready when another instance is
    // filling it. The rest is left to timer 0, so the caller has to look at IsPopulating.
    auto second = MakeCounting(false);
    EXPECT_EQ(mTimer.mCalls.back(), "start0=500");
    EXPECT_TRUE(second->IsPopulating());
    EXPECT_FALSE(
        Veloran::Inside(static_cast<Veloran::JuceVeloranLib::PresetBrowserController&>(*second)).IsPopulationRunning());
    second->timerCallback(0);
    EXPECT_TRUE(second->IsPopulating());

    ASSERT_EQ(mController->GetModel().SetStatus(kDbUpdateStatusName, "0"), 0);
    second->timerCallback(0);
    EXPECT_FALSE(second->IsPopulating());
}

TEST_F(ControllerTimerTest, PopulationLooksTheVariationNameUpAgain)
{
    // A first population gives the product's variations their keys.
    mController = MakeController(false);
    Database& database = mController->GetDatabase();
    std::string name;
    // The callback keeps the first usable name in key order. Rows reading null, "", "A", "B" would
    // give "A": null is skipped, an empty name leaves the string empty, and "B" finds it already
    // filled. Returning 0 lets the query go on.
    database.execute(
        "SELECT name FROM Variations WHERE instrument_id = ? ORDER BY key_id", {84},
        [](void* data, int, char** values, char**) {
            auto* first = static_cast<std::string*>(data);
            if (values[0] != nullptr && first->empty())
                *first = values[0];
            return 0;
        },
        &name);
    if (name.empty())
        GTEST_SKIP() << "the product has no named variation";
    // The key now stored for that name, which both passes below must arrive at.
    const std::int32_t key =
        database.ExecuteInt("SELECT key_id FROM Variations WHERE instrument_id = ? AND name = ?", {84, name});

    for (const bool async : {false, true})
    {
        // Names the pass in any failure message. The status row is moved back 600 seconds in both
        // passes, because the population before has just stamped it and a recent stamp would keep
        // the new controller from populating.
        SCOPED_TRACE(async ? "asynchronous" : "synchronous");
        // The last population ended long ago: this one runs itself.
        ASSERT_EQ(database.execute("UPDATE Status SET timestamp = ? WHERE name = ?",
                                   {std::to_string(std::time(nullptr) - 600), kDbUpdateStatusName}, nullptr, nullptr),
                  0);
        // A key from before the database was rebuilt would filter every list to nothing.
        auto controller =
            std::make_unique<CountingController>(mDatabasePath, &mManager, std::vector<std::string>{"Corvane DORER"});
        // Spelled out instead of calling MakeCounting, because the variation fields have to be set
        // between construction and Init.
        controller->SetTimer(&mTimer);
        Inside<PresetBrowserController>(*controller).SetPopulationOptions(Options());
        controller->mVariationName = name;
        // A key 1000 above the real one can turn into the right one only if the population looks
        // the name up again. The filter also starts switched off, so its being on afterwards is
        // the population's doing.
        controller->mVariationKeyId = key + 1000;
        controller->mVariationFilterOn = false;
        controller->Init(async);
        mManager.mBrowser = controller.get();
        TickUntilPopulated(*controller);
        EXPECT_FALSE(controller->IsPopulating());
        EXPECT_TRUE(controller->mVariationFilterOn);
        EXPECT_EQ(controller->mVariationKeyId, key);
    }
    // The controllers of the loop were destroyed at the end of their passes, so the manager is
    // pointed back at the one that still lives.
    mManager.mBrowser = mController.get();
}

TEST_F(ControllerTimerTest, InstanceStartedRightAfterAnotherFinishedNotifiesItsManagerOnce)
{
    // The first instance has just populated: "DBUpdate" is "0" and recent.
    mController = MakeController(false);
    // The recent "0" keeps this instance from populating again, even with an asynchronous start.
    // It counts as not populating, yet takes the short interval so that its first tick comes soon.
    auto second = MakeCounting(true);
    EXPECT_EQ(mTimer.mCalls.back(), "start0=500");
    EXPECT_FALSE(second->IsPopulating());
    EXPECT_FALSE(
        Veloran::Inside(static_cast<Veloran::JuceVeloranLib::PresetBrowserController&>(*second)).IsPopulationRunning());
    const int updates = mManager.mDatabaseUpdates;

    // The first tick tells the manager about the database the other instance filled; the second
    // must not repeat it.
    second->timerCallback(0);
    EXPECT_EQ(mManager.mDatabaseUpdates, updates + 1);
    second->timerCallback(0);
    EXPECT_EQ(mManager.mDatabaseUpdates, updates + 1);
}

TEST_F(ControllerTimerTest, RaisedUpdateCounterRefreshesThePanelsOnce)
{
    auto controller = MakeCounting(false);
    // Lets the controller take in the present counter first, so the baseline below holds no
    // refresh left over from start-up.
    controller->timerCallback(0);
    const int refreshes = controller->mRefreshes;
    const std::string before =
        Veloran::Inside(static_cast<Veloran::JuceVeloranLib::PresetBrowserController&>(*controller))
            .GetLastUpdateCounter();

    // The tick compares this row with the last value it saw. A changed text causes one refresh,
    // and the tick after it finds "77" already known and causes none.
    ASSERT_EQ(controller->GetModel().SetStatus(kUpdateCounterStatusName, "77"), 0);
    controller->timerCallback(0);
    EXPECT_EQ(Veloran::Inside(static_cast<Veloran::JuceVeloranLib::PresetBrowserController&>(*controller))
                  .GetLastUpdateCounter(),
              "77");
    EXPECT_EQ(controller->mRefreshes, refreshes + 1);
    controller->timerCallback(0);
    EXPECT_EQ(controller->mRefreshes, refreshes + 1);
    // Had the counter already been "77", the write above would have changed nothing.
    EXPECT_NE(before, "77");

    // The shown store listing skips the polling.
    mManager.mStoreShown = true;
    // Written while the store listing is shown, so the tick leaves the last seen value at "77".
    ASSERT_EQ(controller->GetModel().SetStatus(kUpdateCounterStatusName, "78"), 0);
    controller->timerCallback(0);
    EXPECT_EQ(Veloran::Inside(static_cast<Veloran::JuceVeloranLib::PresetBrowserController&>(*controller))
                  .GetLastUpdateCounter(),
              "77");
    mManager.mStoreShown = false;
    // The change was postponed, not lost: the first tick after the listing closes reads "78".
    controller->timerCallback(0);
    EXPECT_EQ(Veloran::Inside(static_cast<Veloran::JuceVeloranLib::PresetBrowserController&>(*controller))
                  .GetLastUpdateCounter(),
              "78");

    // Timers other than 0 are ignored.
    const std::size_t calls = mTimer.mCalls.size();
    ASSERT_EQ(controller->GetModel().SetStatus(kUpdateCounterStatusName, "79"), 0);
    // Neither the counter is read nor a timer restarted, so the last seen value stays "78"
    // although the row says "79".
    controller->timerCallback(1);
    EXPECT_EQ(mTimer.mCalls.size(), calls);
    EXPECT_EQ(Veloran::Inside(static_cast<Veloran::JuceVeloranLib::PresetBrowserController&>(*controller))
                  .GetLastUpdateCounter(),
              "78");
}

TEST_F(ControllerTimerTest, ExceptionsInTheTimerAreSwallowed)
{
    auto controller = MakeCounting(false);
    for (const int kind : {1, 2})
    {
        controller->mThrow = kind;
        // Writes "101" and then "102". The value has to differ in each pass, otherwise the tick
        // would see no change and never reach the throwing refresh.
        ASSERT_EQ(controller->GetModel().SetStatus(kUpdateCounterStatusName, std::to_string(100 + kind)), 0);
        // Cleared so that the start found below must come from this tick. Without that restart a
        // single failed refresh would end the polling.
        mTimer.mCalls.clear();
        EXPECT_NO_THROW(controller->timerCallback(0));
        ASSERT_FALSE(mTimer.mCalls.empty());
        EXPECT_EQ(mTimer.mCalls.back(), "start0=5000") << "the timer goes on";
    }
}

TEST_F(ControllerTimerTest, ExplicitPopulationOperations)
{
    // The second false leaves the database empty, so the steps of a population can be called one
    // by one.
    mController = MakeController(false, false);
    Database& database = mController->GetDatabase();
    EXPECT_EQ(CountRows(database, "SELECT COUNT(*) FROM Preset_Id"), 0);
    KnownPresetFiles known;
    // The known files are read from the database before the folder is scanned; here there are none
    // yet, so all 12 presets are added.
    mController->LoadKnownPresetFiles(known, kAllInstrumentsKey);
    EXPECT_TRUE(mController->processPresetsFiles(mRoot + "/Corvane DORER", known, std::string(), false));
    EXPECT_EQ(CountRows(database, "SELECT COUNT(*) FROM Preset_Id"), 12);

    fs::remove(PresetPath("Stage", "Growl Bass"));
    // Deleting a file does not touch its row. This call drops the rows whose file is gone, hence
    // 12 - 1 = 11, and the next tick brings the result list to the same count.
    mController->RemoveMissingPresetFiles();
    EXPECT_EQ(CountRows(database, "SELECT COUNT(*) FROM Preset_Id"), 11);
    mController->timerCallback(0);
    EXPECT_EQ(mController->GetModel().mResults.size(), 11u);
}
// Starts from a populated database with "Growl Bass" loaded as the edited preset, so that save
// checks have a current preset to compare with.
class SaveCheckTest : public DemoPresetsRoot
{
protected:
    void SetUp() override
    {
        DemoPresetsRoot::SetUp();
        mController = MakeController(false);
        mController->UpdatePresetList(true, false);
        ASSERT_TRUE(mController->LoadPresetFromPath(false, 0, PresetPath("Stage", "Growl Bass"), 1));
        // Confirms that the load reached the manager; without it the save checks would run against
        // some other current preset.
        ASSERT_EQ(mManager.mBase.GetEditedIdentity().mName, "Growl Bass");
    }

    // Describes one side of a save. The instrument key is the text "84", the same instrument that
    // the lookups return as a number; records count as user presets unless factory is set.
    static SaveCheckRecord Record(const std::string& name, const std::string& bank, bool factory = false)
    {
        SaveCheckRecord record;
        record.mName = name;
        record.mBank = bank;
        record.mInstrumentKey = "84";
        record.mFactory = factory;
        return record;
    }

    // Puts a file on disk that the database knows nothing about, since no population follows. The
    // content is no preset; the checks need its existence alone. The temporary stream closes at
    // the end of its statement, so the file is complete on return.
    void WriteFile(const std::string& relative)
    {
        const fs::path path = fs::path(mRoot) / "Corvane DORER" / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "x";
    }
};

TEST_F(SaveCheckTest, SingleTargets)
{
    WriteFile("User/Mine/Taken");
    const std::string existing = "You are trying to update to an existing preset.\nOperation not permitted.";
    const std::string userOverFactory = "You are trying to save a modified USER preset under a FACTORY preset with "
                                        "the SAME PRESET and BANK name.\nOperation not permitted.";
    struct Case
    {
        const char* what;
        // Target comes before source. Both have the same type, so swapped arguments would compile
        // and quietly test the opposite save.
        SaveCheckRecord target;
        SaveCheckRecord source;
        bool soundDesign;
        bool accepted;
        std::string message;
    };
    // Names are judged when they change. Target " Bad" is accepted while the source is also "
    // Bad", and refused once the source is "Good", so a preset with an old odd name can still be
    // saved. Characters such as a star or colon get their own message, and the bank name "Factory"
    // is open in sound-design mode alone.
    const std::vector<Case> cases = {
        {"unchanged bank and unchanged invalid name", Record(" Bad", "Stage"), Record(" Bad", "Stage"), false, true,
         ""},
        {"renamed to an invalid name", Record(" Bad", "Stage"), Record("Good", "Stage"), false, false,
         GetNameValidationMessage(ValidateName(" Bad"), "preset")},
        {"new bank with an invalid name", Record("X", " Bank"), Record("X", "Mine"), false, false,
         GetNameValidationMessage(ValidateName(" Bank"), "bank")},
        {"renamed with a star inside", Record("Lead*Pad", "Stage"), Record("Good", "Stage"), false, false,
         "This preset name is not allowed."},
        {"renamed with a colon inside", Record("Lead:Pad", "Stage"), Record("Good", "Stage"), false, false,
         "This preset name is not allowed."},
        {"unchanged name that is no file name", Record("Old*Name", "Stage"), Record("Old*Name", "Stage"), false, true,
         ""},
        {"new bank with a star inside", Record("X", "My*Bank"), Record("X", "Mine"), false, false,
         "This bank name is not allowed."},
        {"bank renamed to Factory", Record("X", "Factory"), Record("X", "Mine"), false, false,
         "This bank name is not allowed."},
        {"bank renamed to Factory in sound-design mode", Record("X", "Factory"), Record("X", "Mine"), true, true, ""},
        {"a user file not in the database", Record("Taken", "Mine"), Record("Other", "Old"), false, false, existing},
        {"a new preset", Record("Brand New", "Mine"), Record("Other", "Old"), false, true, ""},
        {"user preset over a factory one", Record("Growl Bass", "Stage"), Record("Growl Bass", "Stage"), true, false,
         userOverFactory},
        {"the current factory preset itself", Record("Growl Bass", "Stage"), Record("Growl Bass", "Stage", true), true,
         true, ""},
        {"another factory preset", Record("Dirty Sax Lead", "Stage"), Record("Growl Bass", "Stage", true), true, false,
         existing},
    };
    for (const Case& c : cases)
    {
        // The manager keeps its mode between cases, so it is set anew for each one.
        mManager.mSoundDesign = c.soundDesign;
        // A fresh string per case, because accepted cases also require that no message was
        // written.
        std::string message;
        EXPECT_EQ(mController->CheckSaveTarget(c.target, c.source, message), c.accepted) << c.what;
        EXPECT_EQ(message, c.message) << c.what;
    }
}

TEST_F(SaveCheckTest, MovesOfSeveralPresets)
{
    auto view = std::make_unique<NavigationView>();
    view->AddPanel("List Packs Filter");
    view->AddPanel("List Types Filter");
    mController->setBrowserComponent(view.get());
    view->mSelected = {PresetPath("Stage", "Growl Bass"), PresetPath("Stage", "Punchy Stab")};

    SaveCheckRecord source = Record("Growl Bass", "Stage");
    // The keys are gathered in the order of the selected paths, as the view and the record must
    // describe the same presets.
    for (const std::string& path : view->mSelected)
        source.mSelectedKeys.push_back(mController->GetModel().GetPresetKeyId(path));
    ASSERT_FALSE(source.mSelectedKeys.front().empty());
    // Hostile keys are skipped, never spliced.
    source.mSelectedKeys.push_back("1 OR 1=1");

    std::string message;
    // A move of several presets leaves the name empty and gives just the bank. This placeholder
    // text, the present bank and a new bank are all accepted; staying in "Stage" is no collision
    // although both files exist there.
    EXPECT_TRUE(mController->CheckSaveTarget(Record("", "Multiple Selection"), source, message));
    EXPECT_TRUE(mController->CheckSaveTarget(Record("", "Stage"), source, message));
    EXPECT_TRUE(mController->CheckSaveTarget(Record("", "Elsewhere"), source, message));
    EXPECT_TRUE(message.empty());

    // The bank becomes a folder: ".." would leave the bank layout.
    for (const std::string bank : {"..", "a/b", " Lead"})
    {
        // Emptied first, so the text checked below must come from this refusal.
        message.clear();
        EXPECT_FALSE(mController->CheckSaveTarget(Record("", bank), source, message)) << bank;
        EXPECT_FALSE(message.empty()) << bank;
    }

    // The move to this bank was accepted above. One file with the name of one selected preset is
    // now enough to refuse the whole selection.
    WriteFile("Factory/Elsewhere/Punchy Stab");
    message.clear();
    EXPECT_FALSE(mController->CheckSaveTarget(Record("", "Elsewhere"), source, message));
    EXPECT_EQ(message, "You are trying to move a multiple selection, but one of the preset is already existing.\n"
                       "Operation not permitted.");
}

TEST_F(SaveCheckTest, RemoteConsoleLookups)
{
    std::vector<std::pair<std::string, std::int32_t>> found = {{"stale", 1}};
    // An empty pack and an instrument key of 0 leave those criteria open. The stale entry must
    // vanish, since results replace the list instead of being appended.
    mController->FindPresetPaths(found, "Growl Bass", "", 0);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].first, PresetPath("Stage", "Growl Bass"));
    EXPECT_EQ(found[0].second, 84);
    mController->FindPresetPaths(found, "Growl Bass", "Stage", 84);
    EXPECT_EQ(found.size(), 1u);
    // The preset exists, but not in this pack. All given criteria must match, and a search without
    // a match empties the list.
    mController->FindPresetPaths(found, "Growl Bass", "Studio", 84);
    EXPECT_TRUE(found.empty());
    mController->FindPresetPaths(found, "Growl Bass", "", 5);
    EXPECT_TRUE(found.empty());

    std::vector<std::string> names;
    mController->CompletePresetNames(names, "G", "", 84);
    EXPECT_EQ(names, std::vector<std::string>{"Growl Bass"});
    mController->CompletePresetNames(names, "%", "Stage", 0);
    EXPECT_EQ(names.size(), 4u);
    // The text is matched against the start of the name, so "St" finds both packs.
    mController->CompletePackNames(names, "St", "", 0);
    EXPECT_EQ(names, (std::vector<std::string>{"Stage", "Studio"}));
    // The second text is a preset name here, whereas CompletePresetNames takes a pack in that
    // place. An empty first text leaves the pack name open.
    mController->CompletePackNames(names, "", "Growl Bass", 84);
    EXPECT_EQ(names, std::vector<std::string>{"Stage"});
    mController->CompleteInstrumentNames(names, "", "Growl Bass", "Stage");
    EXPECT_EQ(names.size(), 1u);

    // Hostile texts are quoted; the table survives.
    for (const std::string& hostile :
         {std::string("x' OR '1'='1"), std::string("a'; DROP TABLE Preset_Id;--"), std::string("nul\0inside", 10)})
    {
        // The first text would match all rows if its quote ended the literal, so an empty result
        // shows that it is compared as plain text. The last one is built with its length, 3 + 1 +
        // 6 = 10, because otherwise it would end at the null character.
        mController->FindPresetPaths(found, hostile, hostile, 0);
        EXPECT_TRUE(found.empty());
        mController->CompletePresetNames(names, hostile, "", 0);
        EXPECT_TRUE(names.empty());
        mController->CompleteInstrumentNames(names, hostile, hostile, hostile);
        EXPECT_TRUE(names.empty());
    }
    // The count from the population is unchanged, so none of the texts above ran as a statement.
    EXPECT_EQ(mController->GetDatabase().ExecuteInt("SELECT COUNT(*) FROM Preset_Id"), 12);
}

TEST_F(SaveCheckTest, BrowsingAnnouncements)
{
    SBrowserRow row;
    row.mInstrumentName = "Bass";
    row.mPresetName = "Types";
    mController->AnnounceBrowsing(row);
    // The same row again is shortened to the instrument, "Bass". A changed preset name brings the
    // full sentence back, which gives the three texts expected below.
    mController->AnnounceBrowsing(row);
    row.mPresetName = "Sound Banks";
    mController->AnnounceBrowsing(row);
    EXPECT_EQ(mManager.mAnnouncements,
              (std::vector<std::string>{"Browsing Types, Bass", "Bass", "Browsing Sound Banks, Bass"}));
}

} // namespace
} // namespace Veloran::JuceVeloranLib::Testing
