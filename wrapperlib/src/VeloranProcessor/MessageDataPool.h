#pragma once

#include "basictools/TestAccess.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace Veloran::WrapperLib
{
// The byte pool beside a notification ring: the audio thread lends blocks of
// at most kMaxBlockSize bytes in strict first-in first-out order, the message
// thread gives them back in the same order. One lender thread, one releasing
// thread.
class MessageDataPool
{
public:
    static constexpr std::uint64_t kMaxBlockSize = 8192;
    // Lending starts no block beyond this position, so a block of the largest
    // size still ends inside the pool.
    static constexpr std::uint64_t kWrapPosition = 32768;
    static constexpr std::uint64_t kPoolSize = kWrapPosition + kMaxBlockSize + 1;

    MessageDataPool(); // allocates and zeroes the pool
    ~MessageDataPool();
    MessageDataPool(const MessageDataPool&) = delete;
    MessageDataPool& operator=(const MessageDataPool&) = delete;

    // Audio thread: a block of `size` bytes, or null when the size is over
    // kMaxBlockSize or the pool has no room now.
    std::uint8_t* Lend(std::uint64_t size);

    // Message thread: throws std::logic_error "forgot to free" when `data` is
    // not the oldest block still lent (an earlier block was never released).
    void CheckNext(const std::uint8_t* data) const;
    // Message thread: gives back the oldest lent block. Throws std::logic_error
    // "invalid free" for a null block and "double free" for any block that is
    // not the oldest still lent.
    void Release(const std::uint8_t* data, std::uint64_t size);

    const std::uint8_t* GetData() const { return mData; }

private:
    VELORAN_TESTS_LOOK_INSIDE;
    std::uint64_t ExpectedOffset() const;

    std::uint8_t* mData = nullptr;
    // Written by the lender only; atomic so that diagnostics may read it.
    std::atomic<std::uint64_t> mWritePosition{0};
    alignas(64) std::atomic<std::uint64_t> mReadPosition{0};
};
} // namespace Veloran::WrapperLib
