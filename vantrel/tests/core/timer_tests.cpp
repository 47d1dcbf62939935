// The loader's timer runs its callback on the thread that made it, only when
// that thread serves it, as a system timer of the thread's message loop does.

#include "vantrel/src/vst3/PlatformTimer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace
{
using Vantrel::PlatformTimer;

class RecordingCallback : public Vantrel::ITimerCallback
{
public:
    void onTimer(PlatformTimer* timer) override
    {
        mThreads.push_back(std::this_thread::get_id());
        if (mStopInCallback)
            timer->Stop();
    }
    std::vector<std::thread::id> mThreads;
    bool mStopInCallback = false;
};

// Serves until the callback ran once; false when it never does.
bool ServeUntilCalled(PlatformTimer& timer, const RecordingCallback& callback)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (callback.mThreads.empty() && std::chrono::steady_clock::now() < end)
        timer.Serve();
    return !callback.mThreads.empty();
}

TEST(PlatformTimer, RefusesAMissingCallbackOrAnIntervalThatIsNotPositive)
{
    RecordingCallback callback;
    EXPECT_EQ(PlatformTimer::Create(nullptr, 50), nullptr);
    EXPECT_EQ(PlatformTimer::Create(&callback, 0), nullptr);
    EXPECT_EQ(PlatformTimer::Create(&callback, -1), nullptr);
}

TEST(PlatformTimer, RunsOnTheCreatingThreadWhenItServesItOncePerInterval)
{
    RecordingCallback callback;
    auto timer = PlatformTimer::Create(&callback, 1);
    ASSERT_NE(timer, nullptr);
    // Another thread serving a timer that is due does not run it.
    std::thread other([&] {
        std::this_thread::sleep_until(std::chrono::steady_clock::now() + std::chrono::milliseconds(5));
        timer->Serve();
    });
    other.join();
    EXPECT_TRUE(callback.mThreads.empty());
    ASSERT_TRUE(ServeUntilCalled(*timer, callback));
    EXPECT_EQ(callback.mThreads, std::vector<std::thread::id>{std::this_thread::get_id()});
    // Not again within the interval that has just begun.
    auto big = PlatformTimer::Create(&callback, 60000);
    big->Serve();
    EXPECT_EQ(callback.mThreads.size(), 1u);
}

TEST(PlatformTimer, AStoppedTimerNoLongerRuns)
{
    RecordingCallback callback;
    callback.mStopInCallback = true;
    auto timer = PlatformTimer::Create(&callback, 1);
    ASSERT_TRUE(ServeUntilCalled(*timer, callback));
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(5);
    while (std::chrono::steady_clock::now() < end)
        timer->Serve();
    EXPECT_EQ(callback.mThreads.size(), 1u);
}
TEST(PlatformTimer, TheThreadsIdleCallServesItsOwnLiveTimersOnly)
{
    RecordingCallback mine;
    RecordingCallback theirs;
    auto timer = PlatformTimer::Create(&mine, 1);
    std::unique_ptr<PlatformTimer> other;
    std::thread maker([&] { other = PlatformTimer::Create(&theirs, 1); });
    maker.join();
    ASSERT_NE(timer, nullptr);
    ASSERT_NE(other, nullptr);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (mine.mThreads.empty() && std::chrono::steady_clock::now() < end)
        PlatformTimer::ServeThreadTimers();
    EXPECT_EQ(mine.mThreads, std::vector<std::thread::id>{std::this_thread::get_id()});
    EXPECT_TRUE(theirs.mThreads.empty());
    // A destroyed timer is no longer known to the thread.
    timer.reset();
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(5);
    while (std::chrono::steady_clock::now() < until)
        PlatformTimer::ServeThreadTimers();
    EXPECT_EQ(mine.mThreads.size(), 1u);
}
} // namespace
