/*
 * Replaces the global new and delete with versions on malloc and free that count allocations
 * between StartCountingAllocations and StopCountingAllocations. The counter is shared by all
 * threads, and frees don't lower it.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
std::atomic<bool> gCountAllocations{false};
std::atomic<long> gAllocations{0};
} // namespace

void* operator new(std::size_t size)
{
    if (gCountAllocations.load(std::memory_order_relaxed))
        gAllocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like exhausted memory here, so a zero size asks
    // for one byte.
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    return operator new(size);
}
// The replaced new above is malloc-based, which the compiler cannot see.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
#pragma GCC diagnostic pop

namespace Veloran::Testing
{
void StartCountingAllocations()
{
    // Zeroed before counting starts; the other order could wipe out allocations already counted.
    gAllocations.store(0, std::memory_order_relaxed);
    gCountAllocations.store(true, std::memory_order_relaxed);
}

long StopCountingAllocations()
{
    gCountAllocations.store(false, std::memory_order_relaxed);
    return gAllocations.load(std::memory_order_relaxed);
}
} // namespace Veloran::Testing
