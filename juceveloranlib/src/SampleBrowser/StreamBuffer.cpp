/*
 * Passes float samples from one producer thread to one consumer thread through a ring of fixed
 * size, and replaces that ring when the sample rate changes. Push and Pop each store only their
 * own index and read the other's, so they need no lock between them. The swap in SetSampleRate
 * runs under the spin flag, which readers of the ring must hold too.
 */
#include "juceveloranlib/src/SampleBrowser/StreamBuffer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>
#include <thread>

namespace Veloran::JuceVeloranLib
{
StreamRing::StreamRing(std::uint64_t capacity)
    : mCapacity(std::max<std::uint64_t>(capacity, 1)), mBuffer(new float[static_cast<std::size_t>(mCapacity)]())
{}

std::size_t StreamRing::Push(const float* source, std::size_t count)
{
    // Only the producer writes this index, so a relaxed load is enough. The acquire load of
    // mReadIndex pairs with the release store in Pop: slots it shows as free have been read
    // completely.
    const std::uint64_t write = mWriteIndex.load(std::memory_order_relaxed);
    const std::uint64_t read = mReadIndex.load(std::memory_order_acquire);
    const std::uint64_t used = write >= read ? write - read : write + mCapacity - read;
    // With capacity 4, write 1 and read 3, used is 2 and room is 1, so a push of three samples
    // stores one and returns 1.
    const std::uint64_t room = mCapacity - 1 - used;
    const std::size_t todo = static_cast<std::size_t>(std::min<std::uint64_t>(room, count));
    std::uint64_t index = write;
    for (std::size_t i = 0; i < todo; ++i)
    {
        mBuffer[static_cast<std::size_t>(index)] = source[i];
        if (++index == mCapacity)
            index = 0;
    }
    // Published only after the samples are written; stored earlier, the index would let Pop read
    // slots not filled yet.
    mWriteIndex.store(index, std::memory_order_release);
    return todo;
}

std::size_t StreamRing::Pop(float* destination, std::size_t count)
{
    const std::uint64_t write = mWriteIndex.load(std::memory_order_acquire);
    const std::uint64_t read = mReadIndex.load(std::memory_order_relaxed);
    const std::uint64_t available = write >= read ? write - read : write + mCapacity - read;
    const std::size_t todo = static_cast<std::size_t>(std::min<std::uint64_t>(available, count));
    std::uint64_t index = read;
    for (std::size_t i = 0; i < todo; ++i)
    {
        destination[i] = mBuffer[static_cast<std::size_t>(index)];
        if (++index == mCapacity)
            index = 0;
    }
    mReadIndex.store(index, std::memory_order_release);
    return todo;
}

StreamBuffer::StreamBuffer(StreamBuffer&& other) noexcept
    : mLock(0), mRing(std::move(other.mRing)), mSampleRate(other.mSampleRate)
{}

StreamBuffer& StreamBuffer::operator=(StreamBuffer&& other) noexcept
{
    if (this != &other)
    {
        // The flag is reset, not taken from other, so no thread may hold or wait for this buffer's
        // lock during the assignment.
        mLock = 0;
        mRing = std::move(other.mRing);
        mSampleRate = other.mSampleRate;
    }
    return *this;
}

void StreamBuffer::Lock()
{
    std::atomic_ref<std::int32_t> flag(mLock);
    while (flag.exchange(1, std::memory_order_acquire) == 1)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void StreamBuffer::Unlock()
{
    std::atomic_ref<std::int32_t>(mLock).store(0, std::memory_order_release);
}

std::uint64_t StreamBuffer::CapacityForRate(float rate)
{
    // Converting a negative or NaN value to an unsigned integer is undefined.
    if (!(rate > 0.0f))
        return 1;
    const float samples = rate * 0.2f;
    constexpr float kLimit = 4611686018427387904.0f; // 2^62
    if (!(samples < kLimit))
        throw std::length_error("StreamBuffer: ring too large");
    // The extra sample makes up for the slot the ring keeps free: 48000 gives 9600 + 1, which
    // holds 9600 samples, a full fifth of a second.
    return static_cast<std::uint64_t>(samples) + 1;
}

void StreamBuffer::SetSampleRate(float rate)
{
    if (rate == mSampleRate)
        return;
    // The ring is made before the lock is taken: readers wait no longer than the
    // swap, and a failed allocation leaves the flag, the ring and the rate as they were.
    auto ring = std::make_unique<StreamRing>(CapacityForRate(rate));
    {
        ScopedLock lock(*this);
        mRing.swap(ring);
    }
    mSampleRate = rate;
    // The old ring goes with `ring`, outside the lock.
}
} // namespace Veloran::JuceVeloranLib
