#pragma once

// Counts operator new calls of this test program while counting is on. The
// program's replaced operator new lives in AllocationCounter.cpp; every test
// of the program that checks "no allocation" uses this one counter.

namespace Veloran::Testing
{
void StartCountingAllocations();
// Stops counting and answers the number of allocations since the start.
long StopCountingAllocations();
// The bytes those allocations asked for (read after the stop).
long long CountedAllocationBytes();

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
} // namespace Veloran::Testing
