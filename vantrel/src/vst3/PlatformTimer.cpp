#include "vantrel/src/vst3/PlatformTimer.h"

#include <pthread.h>

#include <chrono>
#include <system_error>

namespace Vantrel
{
std::unique_ptr<PlatformTimer> PlatformTimer::Create(ITimerCallback* callback, int milliseconds)
{
    if (callback == nullptr || milliseconds <= 0)
        return nullptr;
    std::unique_ptr<PlatformTimer> timer(new PlatformTimer(callback, milliseconds));
    try
    {
        timer->mThread = std::thread([raw = timer.get()] { raw->Run(); });
    }
    catch (const std::system_error&)
    {
        return nullptr;
    }
    timer->mTeardown.Set("vantrel timer", [raw = timer.get()] { raw->Stop(); });
    return timer;
}

PlatformTimer::PlatformTimer(ITimerCallback* callback, int milliseconds)
    : mCallback(callback), mMilliseconds(milliseconds)
{}

PlatformTimer::~PlatformTimer()
{
    Stop();
}

void PlatformTimer::Stop()
{
    mTeardown.Reset();
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mStop = true;
    }
    mWake.notify_all();
    if (mThread.joinable() && mThread.get_id() != std::this_thread::get_id())
        mThread.join();
}

void PlatformTimer::Run()
{
    pthread_setname_np(pthread_self(), "vantrel timer");
    std::unique_lock<std::mutex> lock(mMutex);
    while (!mStop)
    {
        if (mWake.wait_for(lock, std::chrono::milliseconds(mMilliseconds), [this] { return mStop; }))
            break;
        lock.unlock();
        mCallback->onTimer(this);
        lock.lock();
    }
}
} // namespace Vantrel
