#pragma once

#include "basictools/TestAccess.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace Veloran::JuceVeloranLib
{
// Single-producer single-consumer ring of float samples. One slot is kept free
// so that equal indexes always mean "empty".
class StreamRing
{
public:
    explicit StreamRing(std::uint64_t capacity);
    StreamRing(const StreamRing&) = delete;
    StreamRing& operator=(const StreamRing&) = delete;

    // Producer side: copies as many samples as fit; returns the count written.
    std::size_t Push(const float* source, std::size_t count);
    // Consumer side: copies min(available, count) samples; returns the count read.
    std::size_t Pop(float* destination, std::size_t count);

private:
    VELORAN_TESTS_LOOK_INSIDE;
    std::atomic<std::uint64_t> mWriteIndex{0};
    std::atomic<std::uint64_t> mReadIndex{0};
    std::uint64_t mCapacity = 0;
    std::unique_ptr<float[]> mBuffer;
};

// One audio stream from the engine host to the GUI visualisers: a ring holding a
// fifth of a second of samples at the current rate. Every reader and SetSampleRate
// take the spin flag, so a reader never sees the ring being replaced. Never take it
// on the audio thread: it sleeps while waiting.
struct StreamBuffer
{
    StreamBuffer() = default;
    StreamBuffer(StreamBuffer&& other) noexcept;
    StreamBuffer& operator=(StreamBuffer&& other) noexcept;

    // Sizes the ring for a new rate (rate * 0.2 + 1 samples); the same rate keeps
    // the ring and its content.
    void SetSampleRate(float rate);

    // Spin flag: 1 while a thread works on the ring; 1 ms sleeps between attempts.
    void Lock();
    void Unlock();

    class ScopedLock
    {
    public:
        explicit ScopedLock(StreamBuffer& buffer) : mBuffer(buffer) { mBuffer.Lock(); }
        ~ScopedLock() { mBuffer.Unlock(); }
        ScopedLock(const ScopedLock&) = delete;
        ScopedLock& operator=(const ScopedLock&) = delete;

    private:
        StreamBuffer& mBuffer;
    };

    // The ring size for a rate. Rates that are not positive numbers give one
    // sample; a size beyond 2^62 samples raises std::length_error.
    static std::uint64_t CapacityForRate(float rate);

    alignas(std::atomic_ref<std::int32_t>::required_alignment) std::int32_t mLock = 0;
    std::unique_ptr<StreamRing> mRing;
    float mSampleRate = 0.0f;
};
} // namespace Veloran::JuceVeloranLib
