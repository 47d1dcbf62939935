#include "vantrel/src/vst3/PlatformTimer.h"

#include <algorithm>
#include <vector>

namespace Vantrel
{
namespace
{
// Every live timer, as a thread's message queue knows its timers. Timers
// belong to loaders, which are gone before the library is unloaded.
std::recursive_mutex& RegistryMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

std::vector<PlatformTimer*>& Registry()
{
    static std::vector<PlatformTimer*> timers;
    return timers;
}
} // namespace

std::unique_ptr<PlatformTimer> PlatformTimer::Create(ITimerCallback* callback, int milliseconds)
{
    if (callback == nullptr || milliseconds <= 0)
        return nullptr;
    std::unique_ptr<PlatformTimer> timer(new PlatformTimer(callback, milliseconds));
    std::lock_guard<std::recursive_mutex> lock(RegistryMutex());
    Registry().push_back(timer.get());
    return timer;
}

PlatformTimer::PlatformTimer(ITimerCallback* callback, int milliseconds)
    : mCallback(callback), mInterval(milliseconds), mThread(std::this_thread::get_id()),
      mLast(std::chrono::steady_clock::now())
{}

PlatformTimer::~PlatformTimer()
{
    Stop();
    std::lock_guard<std::recursive_mutex> lock(RegistryMutex());
    auto& timers = Registry();
    timers.erase(std::remove(timers.begin(), timers.end(), this), timers.end());
}

void PlatformTimer::ServeThreadTimers()
{
    // Held throughout, so a timer destroyed on another thread waits until it
    // has been served; a callback may still make or delete timers of its own.
    std::lock_guard<std::recursive_mutex> lock(RegistryMutex());
    const std::vector<PlatformTimer*> timers = Registry();
    for (PlatformTimer* timer : timers)
    {
        const auto& live = Registry();
        if (std::find(live.begin(), live.end(), timer) != live.end())
            timer->Serve();
    }
}

void PlatformTimer::Serve()
{
    if (std::this_thread::get_id() != mThread || mStop.load(std::memory_order_acquire))
        return;
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    const auto now = std::chrono::steady_clock::now();
    if (mStop.load(std::memory_order_acquire) || now - mLast < mInterval)
        return;
    mLast = now;
    mCallback->onTimer(this);
}

void PlatformTimer::Stop()
{
    mStop.store(true, std::memory_order_release);
    std::lock_guard<std::recursive_mutex> lock(mMutex);
}
} // namespace Vantrel
