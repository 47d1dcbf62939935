#pragma once

// A periodic timer on a thread of its own (the system timer of this
// platform's loader): the callback runs every interval until the timer is
// stopped; stopping waits for a callback in progress.

#include "basictools/ThreadTeardown.h"

#include <condition_variable>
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
    // Null when the thread cannot be started.
    static std::unique_ptr<PlatformTimer> Create(ITimerCallback* callback, int milliseconds);
    ~PlatformTimer();
    PlatformTimer(const PlatformTimer&) = delete;
    PlatformTimer& operator=(const PlatformTimer&) = delete;

    void Stop();

private:
    PlatformTimer(ITimerCallback* callback, int milliseconds);
    void Run();

    ITimerCallback* mCallback;
    int mMilliseconds;
    std::mutex mMutex;
    std::condition_variable mWake;
    bool mStop = false;
    std::thread mThread;
    Veloran::ThreadTeardown::Registration mTeardown;
};
} // namespace Vantrel
