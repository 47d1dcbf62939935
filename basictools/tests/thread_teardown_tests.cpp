#include "basictools/ThreadTeardown.h"
#include "basictools/WorkerThread.h"
#include "basictools/tests/Inside.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Veloran::Inside;
using Veloran::ThreadTeardown;
using Teardown = Veloran::TestAccess<ThreadTeardown>;

TEST(ThreadTeardown, StopsWorkersBeforeTheMessageLoopLatestFirst)
{
    std::vector<std::string> order;
    ThreadTeardown::Registration loop;
    ThreadTeardown::Registration first;
    ThreadTeardown::Registration second;
    ThreadTeardown::Registration taken;
    loop.Set(
        "loop", [&] { order.push_back("loop"); }, ThreadTeardown::Stage::kMessageLoop);
    first.Set("first", [&] { order.push_back("first"); });
    second.Set("second", [&] { order.push_back("second"); });
    taken.Set("taken", [&] { order.push_back("taken"); });
    taken.Reset();

    ThreadTeardown::StopAll();
    EXPECT_EQ(order, (std::vector<std::string>{"second", "first", "loop"}));
    EXPECT_TRUE(Teardown::Names().empty());
    // Each step runs once: a second teardown finds nothing.
    ThreadTeardown::StopAll();
    EXPECT_EQ(order.size(), 3u);
}

// The owner going away while a teardown runs its step on another thread
// waits for the step, which still uses the owner.
TEST(ThreadTeardown, ResetWaitsForTheStepRunningElsewhere)
{
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> finished{false};
    ThreadTeardown::Registration registration;
    registration.Set("blocking", [&] {
        entered.set_value();
        released.wait();
        finished = true;
    });
    std::thread teardown([] { ThreadTeardown::StopAll(); });
    entered.get_future().wait();

    std::atomic<bool> resetting{false};
    bool finishedWhenReset = false;
    std::thread owner([&] {
        resetting = true;
        registration.Reset();
        finishedWhenReset = finished.load();
    });
    while (!resetting.load())
        std::this_thread::yield();
    release.set_value();
    owner.join();
    teardown.join();
    EXPECT_TRUE(finishedWhenReset);
}

// A step that stops its owner through the owner's own stop, which takes the
// entry off, neither deadlocks nor runs twice.
TEST(ThreadTeardown, StepMayResetItsOwnEntry)
{
    int runs = 0;
    ThreadTeardown::Registration registration;
    registration.Set("self", [&] {
        ++runs;
        registration.Reset();
    });
    ThreadTeardown::StopAll();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(Inside(registration).IsSet());
}

struct Sleeper : Veloran::WorkerThread<Sleeper>
{
    ~Sleeper() override { Stop(); }
    void DoWork() { mWorkPending = false; }
};

TEST(ThreadTeardown, WorkerThreadIsListedWhileItRuns)
{
    Sleeper worker;
    worker.Start("sleeper");
    EXPECT_EQ(Teardown::Names(), std::vector<std::string>{"sleeper"});
    ThreadTeardown::StopAll();
    EXPECT_FALSE(worker.IsRunning());
    worker.Start("sleeper");
    worker.Stop();
    EXPECT_TRUE(Teardown::Names().empty());
}

// What a process that exits with a worker still running destroys: a static
// made before the worker started, which the worker reads until it is told
// to stop. Its destructor finds the worker gone, or the exit status says not.
std::atomic<bool> gWorkerRunning{false};
struct ReadByTheWorker
{
    std::string mText = "read by the worker until the process exits";
    ~ReadByTheWorker()
    {
        if (gWorkerRunning.load())
            std::_Exit(3);
    }
};

[[noreturn]] void ExitWithTheWorkerRunning()
{
    static ReadByTheWorker data;
    static std::atomic<bool> stop{false};
    static std::thread worker([] {
        gWorkerRunning = true;
        std::size_t seen = 0;
        while (!stop.load())
            seen += data.mText.size();
        gWorkerRunning = false;
        (void)seen;
    });
    // The owner is never destroyed, as an instance a host did not close.
    auto* registration = new ThreadTeardown::Registration;
    registration->Set("reader", [] {
        stop = true;
        if (worker.joinable())
            worker.join();
    });
    while (!gWorkerRunning.load())
        std::this_thread::yield();
    std::exit(0);
}

TEST(ThreadTeardownDeathTest, ExitJoinsTheWorkerBeforeTheStaticsItReads)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ExitWithTheWorkerRunning(), testing::ExitedWithCode(0), "");
}
} // namespace
