#pragma once

#include "basictools/TestAccess.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

namespace Veloran::WrapperLib
{
// Single-producer single-consumer ring that holds at most N elements in N + 1
// places. Exactly one thread pushes and exactly one thread pops; the element
// is stored before the index that publishes it (release), and read after the
// index that made it visible (acquire). The read index sits alone on its own
// cache line so that the two sides do not share one.
template <class T, std::size_t N>
class LockFreeRing
{
    static_assert(N > 0, "a ring holds at least one element");
    static_assert(std::is_trivially_copyable_v<T>, "ring elements are copied as plain data");

public:
    static constexpr std::uint64_t kPlaces = N + 1;

    LockFreeRing() = default;
    LockFreeRing(const LockFreeRing&) = delete;
    LockFreeRing& operator=(const LockFreeRing&) = delete;

    // Producer side. False (and the ring unchanged) when it is full.
    bool Push(const T& element)
    {
        const std::uint64_t write = mWriteIndex.load(std::memory_order_relaxed);
        const std::uint64_t next = (write + 1) % kPlaces;
        if (next == mReadIndex.load(std::memory_order_acquire))
            return false;
        new (Place(write)) T(element);
        mWriteIndex.store(next, std::memory_order_release);
        return true;
    }

    // Consumer side. False when it is empty.
    bool Pop(T& out)
    {
        const std::uint64_t read = mReadIndex.load(std::memory_order_relaxed);
        if (read == mWriteIndex.load(std::memory_order_acquire))
            return false;
        out = *Element(read);
        mReadIndex.store((read + 1) % kPlaces, std::memory_order_release);
        return true;
    }

    // Either side; exact only on the consumer's side while nothing is pushed.
    bool IsEmpty() const
    {
        return mReadIndex.load(std::memory_order_acquire) == mWriteIndex.load(std::memory_order_acquire);
    }
    std::size_t GetCount() const
    {
        const std::uint64_t write = mWriteIndex.load(std::memory_order_acquire);
        const std::uint64_t read = mReadIndex.load(std::memory_order_acquire);
        return static_cast<std::size_t>(write >= read ? write - read : kPlaces - read + write);
    }
    // Producer side: how many more pushes succeed at least.
    std::size_t GetFreeCount() const { return N - GetCount(); }

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void* Place(std::uint64_t index) { return mPlaces + index * sizeof(T); }
    const T* Element(std::uint64_t index) const
    {
        return std::launder(reinterpret_cast<const T*>(mPlaces + index * sizeof(T)));
    }

    alignas(64) std::atomic<std::uint64_t> mWriteIndex{0};
    alignas(64) std::atomic<std::uint64_t> mReadIndex{0};
    // Left unwritten until an element is pushed there: a large ring that is
    // never filled keeps its untouched pages out of memory.
    alignas(64) alignas(T) unsigned char mPlaces[kPlaces * sizeof(T)];
};
} // namespace Veloran::WrapperLib
