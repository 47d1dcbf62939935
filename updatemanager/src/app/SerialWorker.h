#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace Veloran::Updater
{
// One thread that runs posted jobs one after another, in the order posted.
class SerialWorker
{
public:
    explicit SerialWorker(std::string threadName);
    // Runs what is still queued, then ends the thread.
    ~SerialWorker();
    SerialWorker(const SerialWorker&) = delete;
    SerialWorker& operator=(const SerialWorker&) = delete;

    void Post(std::function<void()> job);
    // Returns when every job posted so far has run. Not from a job.
    void WaitUntilIdle();
    // Runs what is queued and ends the thread; later posts are dropped.
    void Finish();

private:
    void Run();

    std::string mName;
    std::mutex mMutex;
    std::condition_variable mWake;
    std::condition_variable mIdle;
    std::deque<std::function<void()>> mJobs;
    bool mBusy = false;
    bool mEnding = false;
    std::thread mThread;
};
} // namespace Veloran::Updater
