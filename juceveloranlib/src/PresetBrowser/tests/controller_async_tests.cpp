// The browser controller searching on its worker: a click or a search text
// only posts the request, the newest result reaches the model and the views
// on the message thread in the order the synchronous search gives them, an
// overtaken result never does, and closing the browser or the controller
// leaves no worker behind.
#include "juceveloranlib/src/Preset/tests/QueueMessageThread.h"
#include "juceveloranlib/src/PresetBrowser/tests/ControllerTestFixture.h"
#include "juceveloranlib/src/PresetBrowser/tests/Inside.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Veloran::JuceVeloranLib
{
namespace
{
using Testing::ControllerTest;
using Testing::FakeBrowserView;
using Testing::QueueMessageThread;
using Names = std::vector<std::string>;

// The threads of this process named as the controller names its worker.
int WorkerThreads()
{
    int count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
    {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        count += name == "PresetSearch" ? 1 : 0;
    }
    return count;
}

// The worker names itself once it runs: true when count threads carry the name.
bool WaitForWorkerThreads(int count)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (WorkerThreads() != count)
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::yield();
    }
    return true;
}

class AsyncSearchTest : public ControllerTest
{
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        Add({"Alpha Bass", "Pack A", true, "Bass", "Sub Bass", "Designer A"});
        Add({"Beta Lead", "Pack A", true, "Lead", "Classic Lead", "Designer B"});
        Add({"Gamma Pad", "Pack B", false, "Pad", "Choir", "Designer A"});
        mView = FakeBrowserView::WithAllPanels();
        mController->setBrowserComponent(mView.get());
        mController->SetBrowserOpen(true);
        for (auto& [name, panel] : mView->mPanels)
            panel->mEvents = &mEvents;
        mView->mOnBuild = [this] {
            std::string rows = "rows:";
            for (const std::string& name : mView->mRows)
                rows += name + ";";
            mEvents.push_back(rows);
        };
        mManager.mMessageThread = mQueue;
    }
    void TearDown() override
    {
        ControllerTest::TearDown();
        mView.reset();
    }

    // Runs the posted messages until the newest search is shown.
    bool PumpUntilShown()
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (mController->IsPresetListPending())
        {
            if (std::chrono::steady_clock::now() > end)
                return false;
            mQueue->Pump();
            std::this_thread::yield();
        }
        return true;
    }
    // Waits until the worker has handed a result to the message thread.
    bool WaitForHandOver()
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (mQueue->Pending() == 0)
        {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::yield();
        }
        return true;
    }
    void Click(const std::string& type) { mController->GetTypesFilter()->ToggleFromPanel(type, false); }

    std::shared_ptr<QueueMessageThread> mQueue = std::make_shared<QueueMessageThread>();
    std::unique_ptr<FakeBrowserView> mView;
    std::vector<std::string> mEvents;
};

// More rows than the first ones read: the list gets the first rows and the
// count while the keys are still being read, then the whole list again; the
// rows are those of the synchronous search throughout.
TEST_F(AsyncSearchTest, ManyRowsAreShownFirstThenCompleted)
{
    for (int i = 0; i < 300; ++i)
        Add({"Many " + std::to_string(1000 + i), "Pack C", false, "Keys", "Electric Piano", "Designer C"});
    mManager.mMessageThread = nullptr;
    mController->RefreshResults();
    const Names synchronous = ResultNames();
    ASSERT_EQ(synchronous.size(), 303u);

    mManager.mMessageThread = mQueue;
    std::vector<std::pair<bool, std::size_t>> builds;
    mView->mOnBuild = [&] { builds.emplace_back(mController->IsPresetListPending(), mView->mRows.size()); };
    Click("Keys");
    Click("Keys");
    ASSERT_TRUE(PumpUntilShown());
    EXPECT_EQ(ResultNames(), synchronous);
    EXPECT_EQ(mView->mRows, synchronous);
    // One build for the first rows alone, one with their count (the search
    // still pending for both) and one at the end.
    ASSERT_EQ(builds.size(), 3u);
    EXPECT_EQ(builds[0], std::make_pair(true, std::size_t{2 * PresetResultRows::kPageRows}));
    EXPECT_EQ(builds[1], std::make_pair(true, std::size_t{303}));
    EXPECT_EQ(builds[2], std::make_pair(false, std::size_t{303}));
}

TEST_F(AsyncSearchTest, AClickPostsTheSearchAndTheViewsHearItAsTheSynchronousSearchGivesIt)
{
    // The same click without a message thread: everything at once.
    mManager.mMessageThread = nullptr;
    mEvents.clear();
    Click("Lead");
    const std::vector<std::string> synchronous = mEvents;
    const Names rows = ResultNames();
    ASSERT_EQ(rows, Names{"Beta Lead"});
    Click("Lead");
    ASSERT_EQ(ResultNames().size(), 3u);

    mManager.mMessageThread = mQueue;
    mEvents.clear();
    const int reveals = mView->mRevealCount;
    Click("Lead");
    // The click itself refreshes the types panels' selection only.
    const std::vector<std::string> ofClick = mEvents;
    EXPECT_TRUE(mController->IsPresetListPending());
    EXPECT_EQ(ResultNames().size(), 3u);
    EXPECT_TRUE(WaitForWorkerThreads(1));
    ASSERT_TRUE(PumpUntilShown());
    EXPECT_EQ(ResultNames(), rows);
    EXPECT_EQ(mView->mRows, rows);
    EXPECT_EQ(mEvents, synchronous);
    ASSERT_GT(synchronous.size(), ofClick.size());
    EXPECT_EQ(std::vector<std::string>(synchronous.begin(), synchronous.begin() + ofClick.size()), ofClick);
    EXPECT_EQ(mEvents.back(), "rows:Beta Lead;");
    EXPECT_EQ(MatchingNamesOf(*mController->GetPacksFilter()), std::set<std::string>{"Pack A"});
    EXPECT_EQ(MatchingNamesOf(*mController->GetDesignersFilter()), std::set<std::string>{"Designer B"});
    EXPECT_EQ(mView->mRevealCount, reveals + 1);
}

TEST_F(AsyncSearchTest, AResultOvertakenByANewerRequestNeverReachesTheViews)
{
    struct Case
    {
        const char* name;
        bool newerRunsAtOnce;
    };
    for (const Case& c : {Case{"posted", false}, Case{"run at once", true}})
    {
        SCOPED_TRACE(c.name);
        mController->GetTypesFilter()->ClearSelection(true);
        ASSERT_TRUE(PumpUntilShown());
        mEvents.clear();
        Click("Lead");
        // The older result waits on the message thread when the newer request comes.
        ASSERT_TRUE(WaitForHandOver());
        if (c.newerRunsAtOnce)
        {
            mController->GetTypesFilter()->SetSelection({"Pad"}, false);
            Refilter();
        }
        else
            Click("Pad");
        ASSERT_TRUE(PumpUntilShown());
        mQueue->Pump();
        EXPECT_EQ(ResultNames(), Names{"Gamma Pad"});
        for (const std::string& event : mEvents)
            EXPECT_EQ(event.find("Beta Lead"), std::string::npos) << event;
        EXPECT_EQ(mEvents.back(), "rows:Gamma Pad;");
    }
}

TEST_F(AsyncSearchTest, TypingOnlyPostsTheSearchAndTheLastTextWins)
{
    Veloran::Inside<Veloran::JuceVeloranLib::PresetBrowserController>(*mController).RequestSearch("a");
    Veloran::Inside<Veloran::JuceVeloranLib::PresetBrowserController>(*mController).RequestSearch("al");
    Veloran::Inside<Veloran::JuceVeloranLib::PresetBrowserController>(*mController).RequestSearch("gam");
    EXPECT_EQ(Model().mSearchText, "gam");
    EXPECT_EQ(ResultNames().size(), 3u);
    ASSERT_TRUE(PumpUntilShown());
    EXPECT_EQ(ResultNames(), Names{"Gamma Pad"});
    EXPECT_EQ(mView->mRows, Names{"Gamma Pad"});
    EXPECT_EQ(mManager.mStats.back(), "Filter|Search|\"gam\"|1");
}

TEST_F(AsyncSearchTest, DestroyingTheControllerMidSearchLeavesNoThreadAndNoResult)
{
    Click("Lead");
    ASSERT_TRUE(WaitForWorkerThreads(1));
    const int builds = mView->mBuildCount;
    mController.reset();
    EXPECT_EQ(WorkerThreads(), 0);
    // A hand-over already posted finds no controller.
    mQueue->Pump();
    EXPECT_EQ(mView->mBuildCount, builds);
    EXPECT_EQ(mQueue->Pending(), 0u);
}

TEST_F(AsyncSearchTest, ClosingTheBrowserMidSearchStopsTheWorkerAndKeepsTheNewestRows)
{
    Click("Lead");
    ASSERT_TRUE(WaitForWorkerThreads(1));
    const int builds = mView->mBuildCount;
    mController->SetBrowserOpen(false);
    EXPECT_EQ(WorkerThreads(), 0);
    EXPECT_FALSE(mController->IsPresetListPending());
    EXPECT_EQ(ResultNames(), Names{"Beta Lead"});
    mQueue->Pump();
    EXPECT_EQ(mView->mBuildCount, builds);
    // The next view searches on a new worker.
    mController->setBrowserComponent(mView.get());
    mController->SetBrowserOpen(true);
    Click("Lead");
    EXPECT_TRUE(WaitForWorkerThreads(1));
    ASSERT_TRUE(PumpUntilShown());
    EXPECT_EQ(mView->mRows.size(), 3u);
}
} // namespace
} // namespace Veloran::JuceVeloranLib
