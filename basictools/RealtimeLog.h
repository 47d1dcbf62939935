#pragma once

// Log lines from real-time threads. A thread marked real time (the host's
// audio thread while the plug-in processes, the mixer's worker) never builds
// a line with a stream, takes the logger's locks or writes a file: the line's
// pieces are printed into a fixed record of a lock-free queue, and a message
// thread writes the queued lines through the logger (Drain). A full queue
// drops the line and counts it; the next drain reports the count once.

#include <array>
#include <atomic>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

namespace Veloran
{
class RealtimeLog
{
public:
    static constexpr std::size_t kTextSize = 320;
    static constexpr std::size_t kChannelSize = 24;
    static constexpr std::size_t kCapacity = 512; // a power of two

    // One queued line.
    struct Line
    {
        char mChannel[kChannelSize];
        int mLevel;
        std::uint32_t mLength;
        char mText[kTextSize];

        void Append(std::string_view text)
        {
            const std::size_t room = kTextSize - mLength;
            const std::size_t count = text.size() < room ? text.size() : room;
            std::memcpy(mText + mLength, text.data(), count);
            mLength += static_cast<std::uint32_t>(count);
        }
        template <class Number, class... Format>
        void AppendNumber(Number value, Format... format)
        {
            char digits[64];
            const std::to_chars_result result = std::to_chars(digits, digits + sizeof digits, value, format...);
            if (result.ec == std::errc())
                Append(std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
        }
    };

    // Whether every piece can be printed without a stream (texts, characters,
    // booleans and numbers).
    template <class Piece>
    static constexpr bool kPrintable =
        std::is_arithmetic_v<std::decay_t<Piece>> || std::is_convertible_v<const Piece&, std::string_view> ||
        std::is_same_v<std::decay_t<Piece>, char*> || std::is_same_v<std::decay_t<Piece>, const char*>;
    template <class... Pieces>
    static constexpr bool kAllPrintable = (kPrintable<Pieces> && ...);

    // The calling thread's mark; nested marks count (a mark is removed by as
    // many leaves as enters).
    static void Enter() { ++tDepth; }
    static void Leave()
    {
        if (tDepth > 0)
            --tDepth;
    }
    static bool IsRealtimeThread() { return tDepth > 0; }

    // Marks the calling thread for the guard's life.
    class Scope
    {
    public:
        Scope() { Enter(); }
        ~Scope() { Leave(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };

    // Queues one line; false (counted) when the queue is full. Lock-free and
    // allocation-free; any thread.
    template <class... Pieces>
    static bool Post(std::string_view channel, int level, const Pieces&... pieces)
    {
        std::size_t position = 0;
        Slot* slot = Claim(position);
        if (slot == nullptr)
            return false;
        Line& line = slot->mLine;
        const std::size_t channelLength = channel.size() < kChannelSize - 1 ? channel.size() : kChannelSize - 1;
        std::memcpy(line.mChannel, channel.data(), channelLength);
        line.mChannel[channelLength] = '\0';
        line.mLevel = level;
        line.mLength = 0;
        (Print(line, pieces), ...);
        slot->mSequence.store(position + 1, std::memory_order_release);
        return true;
    }

    // Takes the oldest queued line; false when none waits. Any thread.
    static bool Pop(Line& out);
    // Writes every queued line through the process's logger, then reports the
    // lines dropped since the last report (once). Not on a real-time thread.
    static std::size_t Drain();

private:
    struct Slot
    {
        std::atomic<std::size_t> mSequence{0};
        Line mLine{};
    };

    // A free slot and its position, or null when the queue is full.
    static Slot* Claim(std::size_t& position);

    template <class Piece>
    static void Print(Line& line, const Piece& piece)
    {
        using T = std::decay_t<Piece>;
        // As the logger's stream prints them.
        if constexpr (std::is_array_v<Piece>)
            line.Append(std::string_view(piece));
        else if constexpr (std::is_same_v<T, bool>)
            line.Append(piece ? "1" : "0");
        else if constexpr (std::is_same_v<T, char> || std::is_same_v<T, signed char> ||
                           std::is_same_v<T, unsigned char>)
            line.Append(std::string_view(reinterpret_cast<const char*>(&piece), 1));
        else if constexpr (std::is_floating_point_v<T>)
            line.AppendNumber(piece, std::chars_format::general, 6);
        else if constexpr (std::is_arithmetic_v<T>)
            line.AppendNumber(piece);
        else if constexpr (std::is_same_v<T, char*> || std::is_same_v<T, const char*>)
            line.Append(piece != nullptr ? std::string_view(piece) : std::string_view("(null)"));
        else
            line.Append(std::string_view(piece));
    }

    static inline thread_local int tDepth = 0;
    static std::array<Slot, kCapacity> sSlots;
    static std::atomic<std::size_t> sWrite;
    static std::atomic<std::size_t> sRead;
    static std::atomic<std::uint64_t> sDropped;
    static std::atomic<std::uint64_t> sReported;
};
} // namespace Veloran
