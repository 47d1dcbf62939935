#include "basictools/testing/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <new>

namespace
{
struct alignas(64) WideBlock
{
    std::uint8_t bytes[64];
};

// A pointer that escapes, so the compiler cannot drop a new and delete pair.
void* volatile gSink = nullptr;
template <class T>
T* Keep(T* p)
{
    gSink = p;
    return p;
}

// Each form of new with its matching delete. The no-allocation tests count
// through these replacements, and an engine library makes its processor with
// the no-throw form that the program later deletes.
struct AllocationCase
{
    const char* name;
    void (*allocateAndFree)();
};

const AllocationCase kCases[] = {
    {"new", [] { delete Keep(new int(1)); }},
    {"new[]", [] { delete[] Keep(new int[4]); }},
    {"nothrow new", [] { delete Keep(new (std::nothrow) int(1)); }},
    {"nothrow new[]", [] { delete[] Keep(new (std::nothrow) int[4]); }},
    {"aligned new", [] { delete Keep(new WideBlock()); }},
    {"aligned new[]", [] { delete[] Keep(new WideBlock[2]); }},
    {"aligned nothrow new", [] { delete Keep(new (std::nothrow) WideBlock()); }},
};
} // namespace

TEST(AllocationCounter, CountsEveryFormOfNewOnce)
{
    for (const AllocationCase& c : kCases)
    {
        Veloran::Testing::ScopedAllocationCount count;
        c.allocateAndFree();
        EXPECT_EQ(count.Stop(), 1) << c.name;
    }
}

TEST(AllocationCounter, AlignedBlocksKeepTheirAlignment)
{
    WideBlock* block = Keep(new WideBlock());
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignof(WideBlock), 0u);
    delete block;
    WideBlock* quiet = Keep(new (std::nothrow) WideBlock());
    ASSERT_NE(quiet, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(quiet) % alignof(WideBlock), 0u);
    delete quiet;
}
