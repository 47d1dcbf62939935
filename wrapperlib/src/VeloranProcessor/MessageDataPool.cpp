/*
 * Lends byte blocks from one fixed buffer used as a ring and takes them back in the same order.
 * Lend alone moves the write position and Release alone moves the read position, so the two
 * threads need no lock; equal positions mean that nothing is lent. CheckNext and Release both find
 * the oldest block through ExpectedOffset.
 */
#include "wrapperlib/src/VeloranProcessor/MessageDataPool.h"

#include <cstdlib>
#include <new>
#include <stdexcept>

namespace Veloran::WrapperLib
{
MessageDataPool::MessageDataPool() : mData(static_cast<std::uint8_t*>(std::calloc(kPoolSize, 1)))
{
    if (mData == nullptr)
        throw std::bad_alloc();
}

MessageDataPool::~MessageDataPool()
{
    std::free(mData);
}

std::uint8_t* MessageDataPool::Lend(std::uint64_t size)
{
    if (size > kMaxBlockSize)
        return nullptr;
    const std::uint64_t read = mReadPosition.load(std::memory_order_acquire);
    const std::uint64_t write = mWritePosition.load(std::memory_order_relaxed);
    std::uint64_t start = 0;
    // The limit is strict because equal positions would read as an empty pool: with read at 100
    // and write at 0, a block of 99 bytes fits and one of 100 does not.
    if (write < read)
    {
        // The writer has wrapped: it may not reach the oldest lent block.
        if (write > kWrapPosition || write + size >= read)
            return nullptr;
        start = write;
    }
    else if (write <= kWrapPosition)
        start = write;
    else if (size < read)
        start = 0;
    else
        return nullptr;
    mWritePosition.store(start + size, std::memory_order_relaxed);
    return mData + start;
}

std::uint64_t MessageDataPool::ExpectedOffset() const
{
    const std::uint64_t read = mReadPosition.load(std::memory_order_acquire);
    // Mirrors Lend, which goes on at 0 once the write position is past kWrapPosition.
    return read > kWrapPosition ? 0 : read;
}

void MessageDataPool::CheckNext(const std::uint8_t* data) const
{
    if (data != mData + ExpectedOffset())
        throw std::logic_error("forgot to free");
}

void MessageDataPool::Release(const std::uint8_t* data, std::uint64_t size)
{
    if (data == nullptr)
        throw std::logic_error("invalid free");
    const std::uint64_t expected = ExpectedOffset();
    if (data != mData + expected)
        throw std::logic_error("double free");
    mReadPosition.exchange(expected + size, std::memory_order_acq_rel);
}
} // namespace Veloran::WrapperLib
