#pragma once

#include "juceveloranlib/src/Preset/MessageThread.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace Veloran::JuceVeloranLib::Testing
{
// A message thread of the test's own: the thread that made it; posted work
// waits until the test pumps it.
class QueueMessageThread : public IMessageThread
{
public:
    bool IsMessageThread() const override { return std::this_thread::get_id() == mOwner; }
    bool Post(std::function<void()> work) override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mQueue.push_back(std::move(work));
        return true;
    }
    std::size_t Pending() const
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mQueue.size();
    }
    // Runs what is queued, also what the work queues meanwhile; answers how
    // much ran.
    std::size_t Pump()
    {
        std::size_t ran = 0;
        for (;;)
        {
            std::function<void()> work;
            {
                std::lock_guard<std::mutex> lock(mMutex);
                if (mQueue.empty())
                    return ran;
                work = std::move(mQueue.front());
                mQueue.pop_front();
            }
            work();
            ++ran;
        }
    }

private:
    std::thread::id mOwner = std::this_thread::get_id();
    mutable std::mutex mMutex;
    std::deque<std::function<void()>> mQueue;
};
} // namespace Veloran::JuceVeloranLib::Testing
