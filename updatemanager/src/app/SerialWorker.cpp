#include "updatemanager/src/app/SerialWorker.h"

#include "basictools/Log.h"

#include <pthread.h>

namespace Veloran::Updater
{
SerialWorker::SerialWorker(std::string threadName) : mName(std::move(threadName))
{
    mThread = std::thread([this] { Run(); });
}

SerialWorker::~SerialWorker()
{
    Finish();
}

void SerialWorker::Post(std::function<void()> job)
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (mEnding)
            return;
        mJobs.push_back(std::move(job));
    }
    mWake.notify_one();
}

void SerialWorker::WaitUntilIdle()
{
    std::unique_lock<std::mutex> lock(mMutex);
    mIdle.wait(lock, [this] { return mJobs.empty() && !mBusy; });
}

void SerialWorker::Finish()
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mEnding = true;
    }
    mWake.notify_one();
    if (mThread.joinable())
        mThread.join();
}

void SerialWorker::Run()
{
    ::pthread_setname_np(::pthread_self(), mName.substr(0, 15).c_str());
    std::unique_lock<std::mutex> lock(mMutex);
    for (;;)
    {
        mWake.wait(lock, [this] { return mEnding || !mJobs.empty(); });
        if (mJobs.empty())
            break;
        std::function<void()> job = std::move(mJobs.front());
        mJobs.pop_front();
        mBusy = true;
        lock.unlock();
        try
        {
            job();
        }
        catch (const std::exception& error)
        {
            VLOG("update_manager", kLogError, "Unexpected error: ", error.what());
        }
        catch (...)
        {
            VLOG("update_manager", kLogError, "Unexpected error");
        }
        lock.lock();
        mBusy = false;
        if (mJobs.empty())
            mIdle.notify_all();
    }
    mIdle.notify_all();
}
} // namespace Veloran::Updater
