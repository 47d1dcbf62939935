#include "basictools/testing/AllocationCounter.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

// clang's thread sanitizer links its own operator new into the program, where
// a replacement would clash: there the counter hears of each block from the
// sanitizer's allocation hook instead (every allocation, malloc included).
#if defined(__clang__) && defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VELORAN_COUNT_THROUGH_SANITIZER_HOOK 1
#include <sanitizer/allocator_interface.h>
#endif
#endif

namespace
{
std::atomic<bool> gCountAllocations{false};
std::atomic<long> gAllocations{0};
std::atomic<long long> gAllocatedBytes{0};
std::atomic<std::size_t> gAllocationLimit{0};

#ifdef VELORAN_COUNT_THROUGH_SANITIZER_HOOK
void CountBlock(const volatile void*, std::size_t size)
{
    if (gCountAllocations.load(std::memory_order_relaxed))
    {
        gAllocations.fetch_add(1, std::memory_order_relaxed);
        gAllocatedBytes.fetch_add(static_cast<long long>(size), std::memory_order_relaxed);
    }
}
void FreeBlock(const volatile void*) {}
[[maybe_unused]] const int kHookInstalled = __sanitizer_install_malloc_and_free_hooks(&CountBlock, &FreeBlock);
} // namespace
#else

void* Allocate(std::size_t size, std::size_t alignment)
{
    if (gCountAllocations.load(std::memory_order_relaxed))
    {
        gAllocations.fetch_add(1, std::memory_order_relaxed);
        gAllocatedBytes.fetch_add(static_cast<long long>(size), std::memory_order_relaxed);
        const std::size_t limit = gAllocationLimit.load(std::memory_order_relaxed);
        if (limit != 0 && size > limit)
            throw std::bad_alloc();
    }
    if (size == 0)
        size = 1;
    void* p = nullptr;
    if (alignment <= alignof(std::max_align_t))
        p = std::malloc(size);
    else if (::posix_memalign(&p, std::max(alignment, sizeof(void*)), size) != 0)
        p = nullptr;
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}

void* AllocateOrNull(std::size_t size, std::size_t alignment) noexcept
{
    try
    {
        return Allocate(size, alignment);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}
} // namespace

// Every form is replaced, each one malloc-based: a runtime whose own forms do
// not go through the plain operator new (the address sanitizer's) would
// otherwise hand out blocks that these deletes free, and allocations that the
// counter never sees.
void* operator new(std::size_t size)
{
    return Allocate(size, 0);
}
void* operator new[](std::size_t size)
{
    return Allocate(size, 0);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return AllocateOrNull(size, 0);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return AllocateOrNull(size, 0);
}
void* operator new(std::size_t size, std::align_val_t alignment)
{
    return Allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return Allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return AllocateOrNull(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return AllocateOrNull(size, static_cast<std::size_t>(alignment));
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
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    std::free(p);
}
#pragma GCC diagnostic pop
#endif

namespace Veloran::Testing
{
void StartCountingAllocations()
{
    gAllocations.store(0, std::memory_order_relaxed);
    gAllocatedBytes.store(0, std::memory_order_relaxed);
    gCountAllocations.store(true, std::memory_order_relaxed);
}

long StopCountingAllocations()
{
    gCountAllocations.store(false, std::memory_order_relaxed);
    return gAllocations.load(std::memory_order_relaxed);
}

long long CountedAllocationBytes()
{
    return gAllocatedBytes.load(std::memory_order_relaxed);
}

void SetAllocationLimit(std::size_t bytes)
{
    gAllocationLimit.store(bytes, std::memory_order_relaxed);
}
} // namespace Veloran::Testing
