#pragma once

// A periodic timer of the thread that creates it, as a system timer is served
// by its thread's message loop: the callback runs on that thread only, when the
// thread serves its timers (Serve) and an interval has passed since the last
// run. The wrapper has no message loop of its own: the host's periodic idle
// calls on its main thread (with or without a window) serve the timers of that
// thread. Calls from other threads do nothing, so the callback may use what is
// bound to the creating thread (a plug-in's edit controller).

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

namespace Vantrel
{
class PlatformTimer;

class ITimerCallback
{
public:
    virtual ~ITimerCallback() = default;
    virtual void onTimer(PlatformTimer* timer) = 0;
};

class PlatformTimer
{
public:
    // Null without a callback or with an interval that is not positive.
    static std::unique_ptr<PlatformTimer> Create(ITimerCallback* callback, int milliseconds);
    ~PlatformTimer();
    PlatformTimer(const PlatformTimer&) = delete;
    PlatformTimer& operator=(const PlatformTimer&) = delete;

    // Serves every timer the calling thread made, as its message loop would.
    static void ServeThreadTimers();
    // On the creating thread: runs the callback when it is due.
    void Serve();
    // Any thread; waits for a callback in progress.
    void Stop();

private:
    PlatformTimer(ITimerCallback* callback, int milliseconds);

    ITimerCallback* mCallback;
    std::chrono::milliseconds mInterval;
    std::thread::id mThread;
    std::chrono::steady_clock::time_point mLast;
    std::atomic<bool> mStop{false};
    // Recursive: the callback may stop its own timer.
    std::recursive_mutex mMutex;
};
} // namespace Vantrel
