#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Veloran::IPC
{

// Runs tasks on threads of its own: the tasks of one queue in order, one at a
// time; tasks of different queues side by side. A thread is added when every
// thread is busy (up to a limit) and stays until Stop, so one slow task keeps
// no other queue waiting.
class CallbackDispatcher
{
public:
    class Queue
    {
    private:
        friend class CallbackDispatcher;
        std::deque<std::function<void()>> mTasks;
        bool mScheduled = false;
    };

    CallbackDispatcher(size_t maxThreads, std::string threadName);
    ~CallbackDispatcher();
    CallbackDispatcher(const CallbackDispatcher&) = delete;
    CallbackDispatcher& operator=(const CallbackDispatcher&) = delete;

    static std::shared_ptr<Queue> MakeQueue() { return std::make_shared<Queue>(); }

    // Takes tasks from now on.
    void Start();
    // Drops the tasks not yet begun, lets the running ones end and joins every thread.
    // Never from a task (it would wait for itself).
    void Stop();

    // False when stopped: the task is dropped. A task that throws is logged.
    bool Post(const std::shared_ptr<Queue>& queue, std::function<void()> task);

private:
    void Run();

    const size_t mMaxThreads;
    const std::string mThreadName;
    // Start and Stop one at a time.
    std::mutex mStopMutex;
    std::mutex mMutex;
    std::condition_variable mWake;
    std::deque<std::shared_ptr<Queue>> mReady;
    std::vector<std::thread> mThreads;
    // Threads waiting for a queue.
    size_t mIdle = 0;
    bool mAccepting = false;
    bool mStopping = false;
};

} // namespace Veloran::IPC
