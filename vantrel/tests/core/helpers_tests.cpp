// The hosting helpers' rings and queues, the VST 2 version text, where the
// plug-in is looked for and the report lock's order.

#include "vantrel/src/FairRecursiveMutex.h"
#include "vantrel/src/Vantrel_Parameters.h"
#include "vantrel/src/vst2/CFakeHostVST2.h"
#include "vantrel/src/vst3/HostingHelpers.h"
#include "vantrel/tests/core/Inside.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace Steinberg;
using namespace Steinberg::Vst;
using Veloran::Inside;

// Shows that the lock is given out in the order it was asked for. With an ordinary mutex the owner
// could take it again before the waiting thread had woken up.
TEST(FairRecursiveMutex, AWaitingThreadGoesBeforeTheOwnerAsksAgain)
{
    FairRecursiveMutex mutex;
    std::vector<std::string> order;
    mutex.lock();
    mutex.lock(); // the owner may take it again
    std::thread waiting([&] {
        const std::lock_guard<FairRecursiveMutex> turn(mutex);
        // The list has no lock of its own: both threads add to it while they hold the mutex under
        // test, and it is read after the join.
        order.push_back("waiting");
    });
    // The other thread must be in line before the owner lets go, or the owner could rightly come
    // first. Asking for the count makes this certain, which a sleep would not.
    while (Inside(mutex).Waiting() == 0)
        std::this_thread::yield();
    // Two locks need two unlocks: this one only lowers the depth from 2 to 1, so the other thread
    // goes on waiting.
    mutex.unlock();
    EXPECT_EQ(Inside(mutex).Waiting(), 1u) << "still held once";
    mutex.unlock();
    // Released and asked for again at once: the thread that waited has its turn first.
    mutex.lock();
    order.push_back("owner");
    mutex.unlock();
    waiting.join();
    EXPECT_EQ(order, (std::vector<std::string>{"waiting", "owner"}));
    EXPECT_EQ(Inside(mutex).Waiting(), 0u);
}

TEST(ParameterChangeTransfer, DeliversInOrderAndOverwritesTheNewestWhenFull)
{
    Vantrel::ParameterChangeTransfer transfer;
    EXPECT_FALSE(transfer.HasStorage());
    transfer.addChange(1, 0.5, 0); // no storage: nothing
    transfer.setMaxParameters(4);
    ParamID id = 0;
    ParamValue value = 0.0;
    int32 offset = 0;
    // Storage alone makes nothing readable.
    EXPECT_FALSE(transfer.getNextChange(id, value, offset));
    for (ParamID i = 1; i <= 5; ++i)
        transfer.addChange(i, i * 0.1, static_cast<int32>(i));
    // Room for three: the fourth and fifth went into the same unread slot.
    std::vector<ParamID> got;
    while (transfer.getNextChange(id, value, offset))
        got.push_back(id);
    // Changes 4 and 5 are lost, and the three before them stay unharmed.
    EXPECT_EQ(got, (std::vector<ParamID>{1, 2, 3}));
    // After the queue has been emptied, a new change comes out with its own values, so nothing of
    // the overwritten one is left over.
    transfer.addChange(9, 0.9, 7);
    ASSERT_TRUE(transfer.getNextChange(id, value, offset));
    EXPECT_EQ(id, 9u);
    EXPECT_EQ(offset, 7);
}

TEST(ParameterValueQueue, KeepsOffsetOrderAndTheLatestValue)
{
    Vantrel::ParameterValueQueue queue;
    queue.Reset(3);
    int32 index = 0;
    queue.addPoint(10, 0.1, index);
    // Offset 2 is sorted in before offset 10, and index reports the place it got.
    queue.addPoint(2, 0.2, index);
    EXPECT_EQ(index, 0);
    queue.addPoint(10, 0.3, index); // same offset: replaced
    EXPECT_EQ(queue.getPointCount(), 2);
    int32 offset = 0;
    ParamValue value = 0.0;
    queue.getPoint(1, offset, value);
    EXPECT_EQ(offset, 10);
    EXPECT_DOUBLE_EQ(value, 0.3);
    // The offsets run from 20 to 59 and the values from 0 to 39. The count stops at kMaxPoints,
    // yet the last point must be the newest one: offset 20 + 39 = 59 with value 39.
    for (int32 i = 0; i < 40; ++i)
        queue.addPoint(20 + i, i, index);
    EXPECT_EQ(queue.getPointCount(), Vantrel::ParameterValueQueue::kMaxPoints);
    queue.getPoint(queue.getPointCount() - 1, offset, value);
    EXPECT_EQ(offset, 59);
    EXPECT_DOUBLE_EQ(value, 39.0);
    EXPECT_EQ(queue.getPoint(99, offset, value), kResultFalse);
}

TEST(ParameterChanges, RefusesMoreParametersThanItHasRoomFor)
{
    Vantrel::ParameterChanges changes(2);
    int32 index = -1;
    EXPECT_NE(changes.addParameterData(5, index), nullptr);
    EXPECT_NE(changes.addParameterData(6, index), nullptr);
    // Asking for parameter 5 again takes no further room. Parameter 7 would be the third, so it
    // gets a null pointer and the count stays at 2.
    EXPECT_EQ(changes.addParameterData(5, index), changes.getParameterData(0)); // found again
    EXPECT_EQ(changes.addParameterData(7, index), nullptr);
    EXPECT_EQ(changes.getParameterCount(), 2);
}

TEST(MemoryStream, ReadsWhatWasWrittenAndStopsAtItsEnd)
{
    Vantrel::MemoryStream stream;
    char text[] = "abcdef";
    int32 count = 0;
    stream.write(text, 6, &count);
    EXPECT_EQ(count, 6);
    int64 position = 0;
    // From position 2, four of the six bytes are left: a read of 8 reports 4, and the zeros in
    // back end the text for the comparison.
    stream.seek(2, IBStream::kIBSeekSet, &position);
    char back[8] = {};
    stream.read(back, 8, &count);
    EXPECT_EQ(count, 4);
    EXPECT_STREQ(back, "cdef");
    // A position before the start is refused.
    EXPECT_EQ(stream.seek(-1, IBStream::kIBSeekSet, &position), kInvalidArgument);
}

TEST(Vst2Version, BytesFromTheMostSignificantNonZeroOne)
{
    const std::pair<std::uint32_t, const char*> cases[] = {
        {0, ""}, {0x01040200, "V1.4.2.0"}, {258, "V1.2"}, {7, "V7"}, {0x0A000001, "V10.0.0.1"}};
    for (const auto& [version, text] : cases)
        EXPECT_EQ(CFakeHostVST2::VersionText(version), text) << version;
}

TEST(PluginSearch, ResourcesFirstThenTheMakersFolderThenThePluginFolders)
{
    const std::vector<std::string> vst3 = Vantrel_Parameters::PluginCandidates("vst3");
    // Indexed from the end, because the list may begin with candidates that this test leaves open.
    // Only the last four are pinned.
    ASSERT_GE(vst3.size(), 4u);
    const std::size_t n = vst3.size();
    EXPECT_EQ(vst3[n - 4], "/opt/Veloran/Corvane DORER/x64/corvanedorer_vst3.vst3");
    EXPECT_EQ(vst3[n - 2], "/usr/local/lib/vst3/corvanedorer_vst3.vst3");
    EXPECT_EQ(vst3[n - 1], "/usr/lib/vst3/corvanedorer_vst3.vst3");
    // HOME has to be set, since a std::string must not be made from a null pointer. kTestHome sets
    // it before the tests run.
    EXPECT_EQ(vst3[n - 3], std::string(std::getenv("HOME")) + "/.vst3/corvanedorer_vst3.vst3");
    const std::vector<std::string> vst2 = Vantrel_Parameters::PluginCandidates("so");
    // The extension decides the folder too: "so" is looked for under vst, not vst3.
    EXPECT_EQ(vst2.back(), "/usr/lib/vst/corvanedorer_vst3.so");
}

TEST(PluginSearch, TheFirstCandidateThatOpensWinsAndABundleMeansItsLibrary)
{
    namespace fs = std::filesystem;
    // The process id keeps test runs at the same time out of each other's folders.
    const fs::path root = fs::temp_directory_path() / ("vantrel_search_" + std::to_string(::getpid()));
    fs::create_directories(root / "a.vst3/Contents/x86_64-linux");
    fs::create_directories(root / "b");
    // Inside a bundle the library lies under Contents and the platform's folder, with the bundle's
    // own name: a.vst3 holds a.so. The files are plain text, so the search must not depend on
    // loading them.
    std::ofstream(root / "a.vst3/Contents/x86_64-linux/a.so") << "library";
    std::ofstream(root / "b/c.so") << "library";
    const std::vector<std::string> candidates = {(root / "missing.vst3").string(), (root / "empty.vst3").string(),
                                                 (root / "a.vst3").string(), (root / "b/c.so").string()};
    // A folder with a bundle's name but no library in it: the search must pass it over and go on
    // to a.vst3.
    fs::create_directories(root / "empty.vst3");
    EXPECT_EQ(Vantrel_Parameters::FindPlugin(candidates), (root / "a.vst3/Contents/x86_64-linux/a.so").string());
    // A candidate that is a plain file is returned as it stands.
    EXPECT_EQ(Vantrel_Parameters::FindPlugin({candidates[3]}), (root / "b/c.so").string());
    EXPECT_EQ(Vantrel_Parameters::FindPlugin({candidates[0], candidates[1]}), "");
    fs::remove_all(root);
}
} // namespace

#include "vantrel/src/vst3/PluginStateChunk.h"

namespace
{
TEST(PluginStateChunk, WritesTheLengthTheStateAndAZeroTrailer)
{
    const char state[] = "controller state";
    // The filler shows what was written: bytes 20 to 75 must have become zero, and byte 76, the
    // first after the chunk, must keep its 0xEE.
    std::vector<unsigned char> chunk(200, 0xEE);
    std::uint32_t size = 0;
    // 16 is the length of the text without its closing zero; 4 + 16 + 56 = 76.
    ASSERT_TRUE(Vantrel::PluginStateChunkSize(16, size));
    EXPECT_EQ(size, 76u);
    ASSERT_TRUE(Vantrel::WritePluginStateChunk(state, 16, chunk.data(), size));
    EXPECT_EQ(chunk[0], 16);
    EXPECT_EQ(chunk[1], 0);
    EXPECT_TRUE(std::all_of(chunk.begin() + 20, chunk.begin() + 76, [](unsigned char b) { return b == 0; }));
    EXPECT_EQ(chunk[76], 0xEE);
    // One byte too little refuses the write before anything is stored, so the chunk can still be
    // read below.
    EXPECT_FALSE(Vantrel::WritePluginStateChunk(state, 16, chunk.data(), size - 1));
    const unsigned char* read = nullptr;
    std::uint32_t n = 0;
    ASSERT_TRUE(Vantrel::ReadPluginStateChunk(chunk.data(), size, read, n));
    EXPECT_EQ(n, 16u);
    EXPECT_EQ(std::memcmp(read, state, 16), 0);
}

TEST(PluginStateChunk, DamagedChunksAreRefused)
{
    std::vector<unsigned char> chunk(80, 0);
    chunk[0] = 16;
    const unsigned char* read = nullptr;
    std::uint32_t n = 0;
    // With fewer than 4 bytes the length field itself is not complete.
    for (std::uint32_t size : {0u, 1u, 3u})
        EXPECT_FALSE(Vantrel::ReadPluginStateChunk(chunk.data(), size, read, n)) << size;
    // The length field says more than the chunk holds.
    EXPECT_FALSE(Vantrel::ReadPluginStateChunk(chunk.data(), 19, read, n));
    // 4 + 16 = 20 bytes are enough: a chunk may end right after the state, without its trailer.
    EXPECT_TRUE(Vantrel::ReadPluginStateChunk(chunk.data(), 20, read, n));
    // Byte 3 is the highest of the length, which becomes 0xFF000010, far beyond the 80 bytes
    // given.
    chunk[3] = 0xFF;
    EXPECT_FALSE(Vantrel::ReadPluginStateChunk(chunk.data(), 80, read, n));
    EXPECT_FALSE(Vantrel::ReadPluginStateChunk(nullptr, 80, read, n));
    std::uint32_t size = 0;
    // Adding the 60 bytes in 32 bits would wrap round to 44, a size far too small for the state.
    EXPECT_FALSE(Vantrel::PluginStateChunkSize(0xFFFFFFF0u, size));
}
} // namespace
