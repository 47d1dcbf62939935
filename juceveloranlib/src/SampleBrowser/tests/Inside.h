/*
 * Gives the tests a StreamRing's capacity and the number of samples it holds, worked out from its
 * two indices.
 */
#pragma once

// What the tests read inside this folder's classes.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/SampleBrowser/StreamBuffer.h"

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::StreamRing>
{
    Veloran::JuceVeloranLib::StreamRing& o;

    std::uint64_t GetCapacity() const { return o.mCapacity; }
    std::uint64_t GetAvailable() const
    {
        const std::uint64_t write = o.mWriteIndex.load(std::memory_order_acquire);
        const std::uint64_t read = o.mReadIndex.load(std::memory_order_acquire);
        // A write index behind the read index has wrapped: write 1, read 2, capacity 5 gives 4.
        return write >= read ? write - read : write + o.mCapacity - read;
    }
};
