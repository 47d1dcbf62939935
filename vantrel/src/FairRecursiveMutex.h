#pragma once

#include "basictools/TestAccess.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

// A recursive lock handed over in the order it was asked for. A thread that
// takes a plain mutex again at once after releasing it can keep a waiting
// thread out for as long as it loops: a plug-in reporting its values without
// pause would keep the host's thread from closing the instance.
class FairRecursiveMutex
{
public:
    void lock()
    {
        const std::thread::id self = std::this_thread::get_id();
        std::unique_lock<std::mutex> guard(mMutex);
        if (mDepth > 0 && mOwner == self)
        {
            ++mDepth;
            return;
        }
        const std::uint64_t ticket = mNextTicket++;
        mTurn.wait(guard, [&] { return mServing == ticket; });
        mOwner = self;
        mDepth = 1;
    }

    void unlock()
    {
        const std::lock_guard<std::mutex> guard(mMutex);
        if (--mDepth > 0)
            return;
        mOwner = std::thread::id();
        ++mServing;
        mTurn.notify_all();
    }

private:
    VELORAN_TESTS_LOOK_INSIDE;
    mutable std::mutex mMutex;
    std::condition_variable mTurn;
    std::uint64_t mNextTicket = 0;
    std::uint64_t mServing = 0;
    std::thread::id mOwner;
    int mDepth = 0;
};
