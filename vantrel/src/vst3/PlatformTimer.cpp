#include "vantrel/src/vst3/PlatformTimer.h"

namespace Vantrel
{
std::unique_ptr<PlatformTimer> PlatformTimer::Create(ITimerCallback* callback, int milliseconds)
{
    if (callback == nullptr || milliseconds <= 0)
        return nullptr;
    return std::unique_ptr<PlatformTimer>(new PlatformTimer(callback, milliseconds));
}

PlatformTimer::PlatformTimer(ITimerCallback* callback, int milliseconds)
    : mCallback(callback), mInterval(milliseconds), mThread(std::this_thread::get_id()),
      mLast(std::chrono::steady_clock::now())
{}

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
