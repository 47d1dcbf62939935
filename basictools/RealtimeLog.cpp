#include "basictools/RealtimeLog.h"

#include "basictools/Log.h"

namespace Veloran
{
// A bounded queue of sequenced slots: a slot whose sequence equals the write
// position is free for that position, one whose sequence is the position + 1
// holds a line for the reader. Zero-initialised storage, so nothing runs
// before the first use.
std::array<RealtimeLog::Slot, RealtimeLog::kCapacity> RealtimeLog::sSlots{};
std::atomic<std::size_t> RealtimeLog::sWrite{0};
std::atomic<std::size_t> RealtimeLog::sRead{0};
std::atomic<std::uint64_t> RealtimeLog::sDropped{0};
std::atomic<std::uint64_t> RealtimeLog::sReported{0};

namespace
{
// Begins every drained line: the thread column names the drain's thread, not
// the one that logged.
constexpr std::string_view kQueuedMark = "(real-time) ";

// The sequence a slot has before its first use: its own index.
std::size_t Expected(std::size_t sequence, std::size_t index, std::size_t position)
{
    // Fresh slots hold 0; they count as free for the first lap.
    return sequence == 0 && position < RealtimeLog::kCapacity ? index : sequence;
}
} // namespace

RealtimeLog::Slot* RealtimeLog::Claim(std::size_t& position)
{
    position = sWrite.load(std::memory_order_relaxed);
    for (;;)
    {
        const std::size_t index = position & (kCapacity - 1);
        Slot& slot = sSlots[index];
        const std::size_t sequence = Expected(slot.mSequence.load(std::memory_order_acquire), index, position);
        const auto difference = static_cast<std::ptrdiff_t>(sequence) - static_cast<std::ptrdiff_t>(position);
        if (difference == 0)
        {
            if (sWrite.compare_exchange_weak(position, position + 1, std::memory_order_relaxed))
                return &slot;
        }
        else if (difference < 0)
        {
            sDropped.fetch_add(1, std::memory_order_relaxed);
            return nullptr;
        }
        else
            position = sWrite.load(std::memory_order_relaxed);
    }
}

bool RealtimeLog::Pop(Line& out)
{
    std::size_t position = sRead.load(std::memory_order_relaxed);
    for (;;)
    {
        Slot& slot = sSlots[position & (kCapacity - 1)];
        const std::size_t sequence = slot.mSequence.load(std::memory_order_acquire);
        const auto difference = static_cast<std::ptrdiff_t>(sequence) - static_cast<std::ptrdiff_t>(position + 1);
        if (difference == 0)
        {
            if (sRead.compare_exchange_weak(position, position + 1, std::memory_order_relaxed))
            {
                out = slot.mLine;
                slot.mSequence.store(position + kCapacity, std::memory_order_release);
                return true;
            }
        }
        else if (difference < 0)
            return false;
        else
            position = sRead.load(std::memory_order_relaxed);
    }
}

std::size_t RealtimeLog::Drain()
{
    if (IsRealtimeThread())
        return 0;
    std::size_t written = 0;
    Line line;
    while (Pop(line))
    {
        CSingleton<CLog>::GetInstance()->Log(line.mChannel, line.mLevel, kQueuedMark,
                                             std::string_view(line.mText, line.mLength));
        ++written;
    }
    const std::uint64_t dropped = sDropped.load(std::memory_order_relaxed);
    const std::uint64_t reported = sReported.exchange(dropped, std::memory_order_relaxed);
    if (dropped > reported)
        VLOG("internal", kLogWarning, dropped - reported,
             " log lines of the audio thread were dropped: their queue was full");
    return written;
}
} // namespace Veloran
