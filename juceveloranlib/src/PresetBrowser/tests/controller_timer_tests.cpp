// The controller's timer 0 and its population: synchronous and asynchronous
// start-up over a copy of the demo presets, a controller destroyed while its
// population runs, other instances seen through the status rows.
#include "juceveloranlib/src/PresetBrowser/tests/NavigationTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace Veloran::JuceVeloranLib::Testing
{
namespace
{
class CountingController : public PresetBrowserController
{
public:
    using PresetBrowserController::PresetBrowserController;
    void UpdateSmartFilledControllers(bool refilter) override
    {
        ++mRefreshes;
        if (mThrow == 1)
            throw std::runtime_error("panels gone");
        if (mThrow == 2)
            throw 42;
        PresetBrowserController::UpdateSmartFilledControllers(refilter);
    }
    int mRefreshes = 0;
    int mThrow = 0;
};

std::int32_t CountRows(Database& database, const std::string& query)
{
    return database.ExecuteInt(query);
}

class ControllerTimerTest : public DemoPresetsRoot
{
protected:
    std::unique_ptr<CountingController> MakeCounting(bool async)
    {
        auto controller = std::make_unique<CountingController>(mDatabasePath, &mManager,
                                                               std::vector<std::string>{"Corvane DORER"});
        controller->SetTimer(&mTimer);
        controller->SetPopulationOptions(Options());
        controller->Init(async);
        mManager.mBrowser = controller.get();
        return controller;
    }

    // Writes copies of a demo preset under new names into its pack.
    void AddCopies(int count)
    {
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
    EXPECT_TRUE(mTimer.mCalls.empty());
    EXPECT_EQ(mController->GetTimerInterval(), 0);
    EXPECT_FALSE(mController->IsPopulating());
    EXPECT_FALSE(mController->IsPopulationRunning());
    std::string update;
    std::uint64_t timestamp = 0;
    ASSERT_EQ(mController->GetModel().GetStatus(kDbUpdateStatusName, update, timestamp), 0);
    EXPECT_EQ(update, "0");
}

TEST_F(ControllerTimerTest, AsynchronousInitIsCollectedByTheTimer)
{
    mController = MakeController(true);
    ASSERT_FALSE(mTimer.mCalls.empty());
    EXPECT_EQ(mTimer.mCalls.front(), "start0=1000");
    TickUntilPopulated(*mController);
    EXPECT_EQ(mController->GetTimerInterval(), 5000);
    EXPECT_EQ(mTimer.mCalls.back(), "start0=5000");
    EXPECT_EQ(mManager.mDatabaseUpdates, 1);
    EXPECT_FALSE(mController->IsPopulating());
    EXPECT_GT(mController->GetPopulationProgress(), 0.0f);
    EXPECT_EQ(CountRows(mController->GetDatabase(), "SELECT COUNT(*) FROM Preset_Id"), 12);
    // The collection refreshed the results of the populated database.
    EXPECT_EQ(mController->GetModel().mResults.size(), 12u);
    // Liked entries of the tree were rebuilt.
    EXPECT_NE(mController->GetRootNode().IndexOfChild(BrowsingNode::kFavorites), -1);

    // Later ticks only poll.
    const int updates = mManager.mDatabaseUpdates;
    mController->timerCallback(0);
    EXPECT_EQ(mManager.mDatabaseUpdates, updates);
}

TEST_F(ControllerTimerTest, DestroyedWhilePopulatingWaitsAndLeavesAConsistentDatabase)
{
    AddCopies(300);
    {
        auto controller = MakeController(true);
        EXPECT_TRUE(controller->IsPopulationRunning() || controller->GetModel().mDatabase.IsLoaded());
        // Destroyed at once: the population is asked to stop and waited for.
    }
    EXPECT_EQ(mTimer.mCalls.back(), "stop0");
    {
        PresetBrowserModel model(mDatabasePath, {"Corvane DORER"});
        std::string check;
        model.mDatabase.execute("PRAGMA integrity_check", SingleValueCallback, &check);
        EXPECT_EQ(check, "ok");
        std::string update;
        std::uint64_t timestamp = 0;
        ASSERT_EQ(model.GetStatus(kDbUpdateStatusName, update, timestamp), 0);
        EXPECT_EQ(update, "0");
        // Every row written so far names an existing file and has its pack.
        std::vector<std::string> paths;
        model.mDatabase.execute("SELECT file_path FROM Preset_Id", CollectFirstColumnCallback, &paths);
        for (const std::string& path : paths)
            EXPECT_TRUE(fs::exists(path)) << path;
        EXPECT_EQ(model.mDatabase.ExecuteInt("SELECT COUNT(*) FROM Preset_Id pi LEFT JOIN Packs p ON p.key_id = "
                                             "pi.pack WHERE p.key_id IS NULL"),
                  0);
    }
    // A later population completes what the stopped one left.
    mController = MakeController(false);
    EXPECT_EQ(CountRows(mController->GetDatabase(), "SELECT COUNT(*) FROM Preset_Id"), 312);
}

TEST_F(ControllerTimerTest, DestroyedAfterCollectionDoesNotWait)
{
    mController = MakeController(true);
    TickUntilPopulated(*mController);
    mController.reset();
    EXPECT_EQ(mTimer.mCalls.back(), "stop0");
}

TEST_F(ControllerTimerTest, AnotherInstancePopulatingIsFollowedThroughTheStatusRows)
{
    mController = MakeController(false);
    ASSERT_EQ(mController->GetModel().SetStatus(kDbUpdateStatusName, "1"), 0);

    auto second = MakeCounting(true);
    EXPECT_EQ(mTimer.mCalls.back(), "start0=500");
    EXPECT_TRUE(second->IsPopulating());
    EXPECT_FALSE(second->IsPopulationRunning());
    const int updates = mManager.mDatabaseUpdates;

    second->timerCallback(0);
    EXPECT_TRUE(second->IsPopulating());
    EXPECT_EQ(mManager.mDatabaseUpdates, updates);

    ASSERT_EQ(mController->GetModel().SetStatus(kDbUpdateStatusName, "0"), 0);
    second->timerCallback(0);
    EXPECT_FALSE(second->IsPopulating());
    EXPECT_EQ(mManager.mDatabaseUpdates, updates + 1);
    EXPECT_EQ(mTimer.mCalls.back(), "start0=5000");
}

TEST_F(ControllerTimerTest, RaisedUpdateCounterRefreshesThePanelsOnce)
{
    auto controller = MakeCounting(false);
    controller->timerCallback(0);
    const int refreshes = controller->mRefreshes;
    const std::string before = controller->GetLastUpdateCounter();

    ASSERT_EQ(controller->GetModel().SetStatus(kUpdateCounterStatusName, "77"), 0);
    controller->timerCallback(0);
    EXPECT_EQ(controller->GetLastUpdateCounter(), "77");
    EXPECT_EQ(controller->mRefreshes, refreshes + 1);
    controller->timerCallback(0);
    EXPECT_EQ(controller->mRefreshes, refreshes + 1);
    EXPECT_NE(before, "77");

    // A busy store skips the polling.
    mManager.mStoreBusy = true;
    ASSERT_EQ(controller->GetModel().SetStatus(kUpdateCounterStatusName, "78"), 0);
    controller->timerCallback(0);
    EXPECT_EQ(controller->GetLastUpdateCounter(), "77");
    mManager.mStoreBusy = false;

    // Timers other than 0 are ignored.
    const std::size_t calls = mTimer.mCalls.size();
    controller->timerCallback(1);
    EXPECT_EQ(mTimer.mCalls.size(), calls);
    EXPECT_EQ(controller->GetLastUpdateCounter(), "77");
}

TEST_F(ControllerTimerTest, ExceptionsInTheTimerAreSwallowed)
{
    auto controller = MakeCounting(false);
    for (const int kind : {1, 2})
    {
        controller->mThrow = kind;
        ASSERT_EQ(controller->GetModel().SetStatus(kUpdateCounterStatusName, std::to_string(100 + kind)), 0);
        EXPECT_NO_THROW(controller->timerCallback(0));
        EXPECT_EQ(controller->GetTimerInterval(), 5000);
    }
}

TEST_F(ControllerTimerTest, ExplicitPopulationOperations)
{
    mController = MakeController(false, false);
    Database& database = mController->GetDatabase();
    EXPECT_EQ(CountRows(database, "SELECT COUNT(*) FROM Preset_Id"), 0);
    EXPECT_TRUE(mController->processPresetsFiles(mRoot + "/Corvane DORER"));
    EXPECT_EQ(CountRows(database, "SELECT COUNT(*) FROM Preset_Id"), 12);

    fs::remove(PresetPath("Stage", "Growl Bass"));
    mController->RemoveMissingPresetFiles();
    EXPECT_EQ(CountRows(database, "SELECT COUNT(*) FROM Preset_Id"), 11);
    mController->timerCallback(0);
    EXPECT_EQ(mController->GetModel().mResults.size(), 11u);
}
} // namespace
} // namespace Veloran::JuceVeloranLib::Testing
