#pragma once

// What one input of the bundle import's fuzz target wrote, for the test that
// runs the target's seeds: a fuzz target that no longer reaches the writes
// finds nothing.

#include <cstddef>
#include <cstdint>

namespace Veloran::WrapperLib::Testing
{
struct PresetBundleFuzzRun
{
    // The import said it was clean.
    bool clean = false;
    // Files the import added to the samples folder and to the files folder,
    // and the files written directly, entry by entry.
    std::size_t samples = 0;
    std::size_t files = 0;
    std::size_t direct = 0;
};

// The run of the last input given to the target.
PresetBundleFuzzRun LastPresetBundleFuzzRun();
} // namespace Veloran::WrapperLib::Testing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
