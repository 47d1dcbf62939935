#pragma once

// One worker thread that sleeps until it is woken and then runs the
// processing step of its owner T (T::DoWork). T clears the work-pending flag
// itself, when it has judged the pending work, so work that arrives during a
// run is neither lost nor taken twice. T may define OnWorkerStart and
// OnWorkerExit, run on the worker before its first and after its last step
// (for what belongs to the thread, such as a database connection).

#include "basictools/ThreadTeardown.h"

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace Veloran
{
template <typename T>
class WorkerThread
{
public:
    WorkerThread() = default;
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;
    virtual ~WorkerThread() { Stop(); }

    // Stops a running worker, then starts a new one. std::system_error when
    // the thread cannot be created.
    void Start(const std::string& name)
    {
        Stop();
        mStop = false;
        mThread = std::thread([this, name]() { Run(name); });
        mRunning = true;
        mTeardown.Set(name, [this] { StopThread(); });
    }

    // Wakes the worker to leave and joins it; a running DoWork finishes first.
    // Nothing when no thread runs. From the worker itself the join fails
    // with std::system_error (resource_deadlock_would_occur).
    void Stop()
    {
        mTeardown.Reset();
        StopThread();
    }

    // Readable from any thread.
    bool IsRunning() const { return mRunning.load(); }

protected:
    // Wakes the worker; the caller has set the work-pending flag.
    void Wake()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mCondition.notify_all();
    }

    std::atomic<bool> mStop{false};
    // Set with each new request for work, cleared by T when it has judged it.
    std::atomic<bool> mWorkPending{false};

    void OnWorkerStart() {}
    void OnWorkerExit() {}

private:
    void StopThread()
    {
        if (!mThread.joinable())
            return;
        mStop = true;
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mWorkPending = true;
            mCondition.notify_all();
        }
        mThread.join();
        mRunning = false;
    }

    void Run(const std::string& name)
    {
        // Linux keeps 15 bytes of a thread name; a failure leaves it unnamed.
        const std::string shortName = name.substr(0, 15);
        pthread_setname_np(pthread_self(), shortName.c_str());

        static_cast<T*>(this)->OnWorkerStart();
        std::unique_lock<std::mutex> lock(mMutex);
        while (!mStop)
        {
            mCondition.wait(lock, [this]() { return mWorkPending.load() || mStop.load(); });
            if (mStop)
                break;
            lock.unlock();
            static_cast<T*>(this)->DoWork();
            lock.lock();
        }
        lock.unlock();
        static_cast<T*>(this)->OnWorkerExit();
    }

    std::thread mThread;
    std::atomic<bool> mRunning{false};
    std::mutex mMutex;
    std::condition_variable mCondition;
    ThreadTeardown::Registration mTeardown;
};
} // namespace Veloran
