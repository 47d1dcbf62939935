#pragma once

#include <cstdint>
#include <string>

namespace Veloran
{
// Result codes of MultiThreadLoader::Load.
constexpr std::uint32_t kLoadNotRead = 0; // only ever seen inside the load table
constexpr std::uint32_t kLoadRead = 1;
constexpr std::uint32_t kLoadFailed = 2;

// Base of the readers of process-wide content: each path is read at most once
// per process, concurrent askers for one path wait for the first reading, and
// every later asker gets its outcome. A failed reading is never retried.
class MultiThreadLoader
{
public:
    MultiThreadLoader() = default;
    virtual ~MultiThreadLoader() = default;
    MultiThreadLoader(const MultiThreadLoader&) = delete;
    MultiThreadLoader& operator=(const MultiThreadLoader&) = delete;

    // The result for the path (kLoadRead or kLoadFailed), reading it only if
    // no reading of that path has happened in the process yet. Paths are
    // compared byte by byte. Safe from any thread.
    std::uint32_t Load(const std::string& path, void* context);

    // Reads the file named by mPath; runs with the path's lock held, so it
    // must not load the same path again (such a call yields kLoadFailed).
    virtual std::uint32_t ReadContent(void* context) = 0;

protected:
    std::string mPath;
};
} // namespace Veloran
