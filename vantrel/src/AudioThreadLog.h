#pragma once

// Log lines of the audio thread: the audio thread only stores a fixed record
// (static texts and numbers) in a ring, without allocating or locking;
// another thread turns the records into log lines. A full ring drops the
// record and counts it. One writer (the instance's audio thread).

#include "basictools/TestAccess.h"

#include <atomic>
#include <cstdint>
#include <string_view>
#include <type_traits>

class AudioThreadLog
{
public:
    static constexpr std::size_t kCapacity = 256;
    static constexpr std::size_t kPieces = 6;

    // One piece of a line: a text that lives for the whole program (a
    // literal), an integer or a double, written in that order.
    class Piece
    {
    public:
        constexpr Piece(const char* text) : mKind(Kind::Text), mText(text) {}
        template <class Integer, std::enable_if_t<std::is_integral_v<Integer>, int> = 0>
        constexpr Piece(Integer number) : mKind(Kind::Integer), mInteger(static_cast<long long>(number))
        {}
        constexpr Piece(double number) : mKind(Kind::Real), mReal(number) {}
        constexpr Piece() : mKind(Kind::Text), mText(nullptr) {}

    private:
        friend class AudioThreadLog;
        enum class Kind : unsigned char
        {
            Text,
            Integer,
            Real
        };
        Kind mKind;
        union
        {
            const char* mText;
            long long mInteger;
            double mReal;
        };
    };

    // Makes the logger know the channel, so that asking it on the audio
    // thread needs no allocation. Not on the audio thread.
    static void Prime(const char* channel);

    // Audio thread.
    template <class... Pieces>
    void Post(const char* channel, int level, const Pieces&... pieces)
    {
        static_assert(sizeof...(Pieces) >= 1 && sizeof...(Pieces) <= kPieces, "a record holds 1 to kPieces pieces");
        const Piece all[] = {Piece(pieces)...};
        PostPieces(channel, level, all, sizeof...(Pieces));
    }
    // Any other thread; a drain already running elsewhere is left to finish.
    void Drain();

private:
    VELORAN_TESTS_LOOK_INSIDE;
    struct Record
    {
        const char* mChannel;
        int mLevel;
        Piece mPieces[kPieces];
        std::size_t mCount;
    };
    void PostPieces(const char* channel, int level, const Piece* pieces, std::size_t count);

    Record mRecords[kCapacity] = {};
    std::atomic<std::size_t> mRead{0};
    std::atomic<std::size_t> mWrite{0};
    std::atomic<std::uint64_t> mDropped{0};
    std::atomic<std::uint64_t> mPosted{0};
    std::atomic_flag mDraining = ATOMIC_FLAG_INIT;
};
