/*
 * Runs posted tasks on a growing set of threads while keeping each queue's tasks in order. Post
 * puts a queue in the ready list unless it is already scheduled; a thread in Run takes the first
 * ready queue, runs one task and puts the queue at the back if more wait. Stop empties the ready
 * list and joins the threads, after which Start can open the dispatcher again. mMutex is not held
 * while a task runs.
 */
#include "wrapperlib/src/IPC/CallbackDispatcher.h"

#include "basictools/Log.h"
#include "wrapperlib/src/IPC/IPCFrame.h"

#include <pthread.h>

#include <exception>
#include <system_error>
#include <utility>

namespace Veloran::IPC
{

CallbackDispatcher::CallbackDispatcher(size_t maxThreads, std::string threadName)
    : mMaxThreads(maxThreads > 0 ? maxThreads : 1), mThreadName(std::move(threadName))
{}

CallbackDispatcher::~CallbackDispatcher()
{
    Stop();
}

void CallbackDispatcher::Start()
{
    std::lock_guard<std::mutex> stopLock(mStopMutex);
    std::lock_guard<std::mutex> lock(mMutex);
    mAccepting = true;
}

void CallbackDispatcher::Stop()
{
    // Held to the end, so Start cannot let tasks in until the old threads are joined and mStopping
    // is false again.
    std::lock_guard<std::mutex> stopLock(mStopMutex);
    std::vector<std::thread> threads;
    std::deque<std::shared_ptr<Queue>> ready;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mAccepting = false;
        mStopping = true;
        ready.swap(mReady);
        // Taken out so that they can be joined without mMutex, which the ending threads still have
        // to lock.
        threads.swap(mThreads);
    }
    mWake.notify_all();
    // What waited is dropped outside the lock: a task may hold the last
    // reference to something whose destruction takes time.
    for (auto& queue : ready)
    {
        queue->mTasks.clear();
        queue->mScheduled = false;
    }
    ready.clear();
    for (auto& thread : threads)
        thread.join();
    std::lock_guard<std::mutex> lock(mMutex);
    mStopping = false;
}

bool CallbackDispatcher::Post(const std::shared_ptr<Queue>& queue, std::function<void()> task)
{
    if (!queue || !task)
        return false;
    std::lock_guard<std::mutex> lock(mMutex);
    if (!mAccepting)
        return false;
    queue->mTasks.push_back(std::move(task));
    if (queue->mScheduled)
        return true; // its thread takes it after the task that runs now
    // Stays true while the queue is ready or one of its tasks runs, so it is never in mReady twice
    // and no two threads share it.
    queue->mScheduled = true;
    mReady.push_back(queue);
    if (mReady.size() > mIdle && mThreads.size() < mMaxThreads)
    {
        try
        {
            mThreads.emplace_back([this] { Run(); });
        }
        catch (const std::system_error& e)
        {
            // The queue waits for a thread that is busy now.
            VLOG(kIPCLogChannel, kLogError, "No thread for a further message callback: ", e.what());
        }
    }
    mWake.notify_one();
    return true;
}

void CallbackDispatcher::Run()
{
    // Linux keeps 15 bytes of a thread name.
    pthread_setname_np(pthread_self(), mThreadName.substr(0, 15).c_str());
    std::unique_lock<std::mutex> lock(mMutex);
    for (;;)
    {
        while (mReady.empty() && !mStopping)
        {
            ++mIdle;
            mWake.wait(lock);
            --mIdle;
        }
        if (mStopping)
            return;
        // A queue in mReady holds at least one task, so taking the front is valid.
        std::shared_ptr<Queue> queue = std::move(mReady.front());
        mReady.pop_front();
        std::function<void()> task = std::move(queue->mTasks.front());
        queue->mTasks.pop_front();
        lock.unlock();

        try
        {
            task();
        }
        catch (const std::exception& e)
        {
            VLOG(kIPCLogChannel, kLogError, "Message callback failed: ", e.what());
        }
        catch (...)
        {
            VLOG(kIPCLogChannel, kLogError, "Message callback failed");
        }
        // Frees what the task holds before the lock is taken again.
        task = nullptr;

        std::deque<std::function<void()>> dropped;
        lock.lock();
        if (mStopping)
        {
            dropped.swap(queue->mTasks);
            queue->mScheduled = false;
        }
        else if (!queue->mTasks.empty())
        {
            mReady.push_back(queue);
        }
        else
        {
            queue->mScheduled = false;
        }
        // Unlocked once more, as dropping tasks or the last reference to a queue runs destructors,
        // and one that calls Post would need this lock.
        lock.unlock();
        dropped.clear();
        queue.reset();
        lock.lock();
    }
}

} // namespace Veloran::IPC
