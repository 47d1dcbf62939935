// The bundle import's fuzz target over its seeds, in the ordinary test run:
// each seed passes the target's own checks, and the seeds that import reach
// every kind of write (samples, carried files, direct placement), so the
// fuzzer explores the writes and not only the refusals before them.

#include "wrapperlib/src/actions/fuzz/PresetBundleFuzz.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace
{
namespace fs = std::filesystem;
using Veloran::WrapperLib::Testing::LastPresetBundleFuzzRun;
using Veloran::WrapperLib::Testing::PresetBundleFuzzRun;

PresetBundleFuzzRun RunSeed(const fs::path& seed)
{
    std::ifstream in(seed, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(bytes.empty()) << seed;
    EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0) << seed;
    return LastPresetBundleFuzzRun();
}

TEST(PresetBundleFuzzSeeds, TheSeedsReachTheWrites)
{
    const fs::path corpus = PRESET_BUNDLE_SEEDS;
    const struct
    {
        const char* seed;
        bool clean;
        std::size_t samples;
        std::size_t files;
        std::size_t direct;
    } cases[] = {
        // A sample beside the user's own file of that name, and a carried note.
        {"seed_bundle.txt", true, 1, 1, 1},
        {"seed_two_presets.txt", false, 0, 0, 1},
        // The third preset is refused after the first two wrote into folders
        // the later one nests in: nothing is left of them.
        {"seed_nested_folders_refused.txt", false, 0, 0, 2},
    };
    std::map<std::string, bool> covered;
    for (const fs::directory_entry& entry : fs::directory_iterator(corpus))
        covered[entry.path().filename().string()] = false;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.seed);
        ASSERT_EQ(covered.count(c.seed), 1u);
        covered[c.seed] = true;
        const PresetBundleFuzzRun run = RunSeed(corpus / c.seed);
        EXPECT_EQ(run.clean, c.clean);
        EXPECT_EQ(run.samples, c.samples);
        EXPECT_EQ(run.files, c.files);
        EXPECT_EQ(run.direct, c.direct);
    }
    for (const auto& [seed, checked] : covered)
        EXPECT_TRUE(checked) << seed << ": every seed says what it reaches";
}
} // namespace
