#pragma once

// Counts what a marked thread asks of the C library while the count is armed:
// heap allocations and frees (malloc and operator new families), mutex locks,
// waits (condition variables, semaphores, sleeps) and file access (opens and
// writes; a write that starts like a logger line also counts as a log line).
// The test executable defines the functions itself, so every library of the
// process, the plug-in module included, reaches these definitions first.
// Under a sanitizer that owns these functions nothing is interposed and
// IsActive answers false.

#include <cstddef>
#include <cstdint>

namespace Veloran::AudioThreadCheck
{
enum class Kind : int
{
    kAllocation,
    kFree,
    kLock,
    kWait,
    kFile,
    kLogLine,
    kCount
};
const char* KindName(Kind kind);

// Whether the definitions are in this executable.
bool IsActive();
// Marks (or unmarks) the calling thread as the one watched.
void MarkThisThread(bool watched);
// Counts only while armed.
void Arm(bool armed);
std::uint64_t Count(Kind kind);
std::uint64_t Total();
void Reset();
// Writes the first recorded call stacks to standard error (no allocation).
void PrintTraces();
} // namespace Veloran::AudioThreadCheck
