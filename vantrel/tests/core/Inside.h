/*
 * Lets tests read counters of the wrapper's classes through specializations of
 * Veloran::TestAccess, each of which refers to the object it looks into and must not outlive it.
 */
#pragma once

// What the tests read inside the wrapper's classes.

#include "basictools/TestAccess.h"
#include "vantrel/src/AudioThreadLog.h"
#include "vantrel/src/FairRecursiveMutex.h"
#include "vantrel/src/vst3/CHandleMidi.h"

#include <cstdint>
#include <mutex>

template <>
struct Veloran::TestAccess<AudioThreadLog>
{
    AudioThreadLog& o;

    std::uint64_t GetDropped() const { return o.mDropped.load(std::memory_order_relaxed); }
};

template <>
struct Veloran::TestAccess<MidiParamQueue>
{
    MidiParamQueue& o;

    std::uint64_t GetDropped() const { return o.mDropped.load(std::memory_order_relaxed); }
};

template <>
struct Veloran::TestAccess<FairRecursiveMutex>
{
    FairRecursiveMutex& o;

    // Threads waiting for their turn.
    std::uint64_t Waiting() const
    {
        // Held so that the three fields read below belong to the same moment.
        const std::lock_guard<std::mutex> guard(o.mMutex);
        // The owner's ticket counts as unserved while it holds the lock, so it is taken off: next
        // ticket 2, serving 0 and depth 1 give one waiting thread.
        return o.mNextTicket - o.mServing - (o.mDepth > 0 ? 1 : 0);
    }
};
