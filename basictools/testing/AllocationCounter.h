#pragma once

// Counts operator new calls of this test program while counting is on. The
// program's replaced operator new lives in AllocationCounter.cpp; every test
// of the program that checks "no allocation" uses this one counter.

#include <cstddef>

namespace Veloran::Testing
{
void StartCountingAllocations();
// Stops counting and answers the number of allocations since the start.
long StopCountingAllocations();
// The bytes those allocations asked for (read after the stop).
long long CountedAllocationBytes();
// While counting, an allocation of more than `bytes` fails with
// std::bad_alloc (0, as at the start: none does), so that a test of what an
// input makes a reader allocate fails instead of taking the machine's
// memory. Under the thread sanitizer, which only tells the counter of
// blocks, nothing fails.
void SetAllocationLimit(std::size_t bytes);

class ScopedAllocationCount
{
public:
    ScopedAllocationCount() { StartCountingAllocations(); }
    ~ScopedAllocationCount()
    {
        if (!mStopped)
            StopCountingAllocations();
    }
    long Stop()
    {
        mStopped = true;
        return StopCountingAllocations();
    }
    ScopedAllocationCount(const ScopedAllocationCount&) = delete;
    ScopedAllocationCount& operator=(const ScopedAllocationCount&) = delete;

private:
    bool mStopped = false;
};

// Counts, with allocations of more than `bytes` failing, while it lives.
class ScopedAllocationLimit : public ScopedAllocationCount
{
public:
    explicit ScopedAllocationLimit(std::size_t bytes) { SetAllocationLimit(bytes); }
    ~ScopedAllocationLimit() { SetAllocationLimit(0); }
    ScopedAllocationLimit(const ScopedAllocationLimit&) = delete;
    ScopedAllocationLimit& operator=(const ScopedAllocationLimit&) = delete;
};
} // namespace Veloran::Testing
