#pragma once

// Log lines of the audio thread: the audio thread only stores a fixed record
// (static texts and two numbers) in a ring, without allocating or locking;
// another thread turns the records into log lines. A full ring drops the
// record and counts it. One writer (the instance's audio thread).

#include <atomic>
#include <cstdint>
#include <string_view>

class AudioThreadLog
{
public:
    static constexpr std::size_t kCapacity = 256;

    // Makes the logger know the channel, so that asking it on the audio
    // thread needs no allocation. Not on the audio thread.
    static void Prime(const char* channel);

    // Audio thread. The texts must live for the whole program (literals).
    void Post(const char* channel, int level, const char* text, long long first = 0, long long second = 0,
              int numbers = 0);
    // Any other thread; a drain already running elsewhere is left to finish.
    void Drain();

    std::uint64_t GetDropped() const { return mDropped.load(std::memory_order_relaxed); }
    std::uint64_t GetPosted() const { return mPosted.load(std::memory_order_relaxed); }

private:
    struct Record
    {
        const char* mChannel;
        int mLevel;
        const char* mText;
        long long mNumbers[2];
        int mCount;
    };
    Record mRecords[kCapacity] = {};
    std::atomic<std::size_t> mRead{0};
    std::atomic<std::size_t> mWrite{0};
    std::atomic<std::uint64_t> mDropped{0};
    std::atomic<std::uint64_t> mPosted{0};
    std::atomic_flag mDraining = ATOMIC_FLAG_INIT;
};
