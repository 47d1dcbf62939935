// The host side of the plug-in interfaces: what the command-line host and the
// host tests rely on of the stream, the run loop, the handler and the WAV file.

#include "tools/hostkit/Vst3Host.h"
#include "tools/hostkit/WavFile.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
using namespace Steinberg;
using Veloran::HostKit::HostApplication;
using Veloran::HostKit::HostRunLoop;
using Veloran::HostKit::MemoryStream;

TEST(MemoryStream, WritesSeeksAndReadsBack)
{
    MemoryStream stream;
    char hello[] = "hello world";
    int32 written = 0;
    ASSERT_EQ(stream.write(hello, 11, &written), kResultOk);
    EXPECT_EQ(written, 11);
    int64 position = -1;
    ASSERT_EQ(stream.seek(6, IBStream::kIBSeekSet, &position), kResultOk);
    EXPECT_EQ(position, 6);
    // Overwrites in the middle, grows past the end.
    char there[] = "there!";
    // The position is 6 after the seek, so five characters replace "world" and the sixth extends
    // the data to 12. The null count pointer shows that a caller may leave out the number of bytes
    // written.
    ASSERT_EQ(stream.write(there, 6, nullptr), kResultOk);
    EXPECT_EQ(stream.Data(), "hello there!");

    struct Case
    {
        int64 seek;
        int32 mode;
        int32 ask;
        std::string expected;
    };
    // The data is 12 long, so -6 from the end starts at 6, and asking for 100 there yields only
    // the 6 that remain. A seek to 40, past the end, is accepted, and the read after it succeeds
    // with nothing.
    for (const Case& c : {Case{0, IBStream::kIBSeekSet, 5, "hello"}, Case{-6, IBStream::kIBSeekEnd, 100, "there!"},
                          Case{-3, IBStream::kIBSeekCur, 2, "th"}, Case{40, IBStream::kIBSeekSet, 4, ""}})
    {
        SCOPED_TRACE(c.expected);
        if (c.mode == IBStream::kIBSeekCur)
            stream.seek(9, IBStream::kIBSeekSet, nullptr);
        // For the relative case the position was just put at 9, since the cases before it have
        // moved it; 9 - 3 gives 6, where "th" begins.
        ASSERT_EQ(stream.seek(c.seek, c.mode, nullptr), kResultOk);
        std::string buffer(static_cast<std::size_t>(c.ask), '\0');
        int32 got = -1;
        ASSERT_EQ(stream.read(buffer.data(), c.ask, &got), kResultOk);
        EXPECT_EQ(buffer.substr(0, static_cast<std::size_t>(got)), c.expected);
    }
    // No position before the start, no negative reads.
    EXPECT_EQ(stream.seek(-1, IBStream::kIBSeekSet, nullptr), kResultFalse);
    // A negative size and an unknown seek mode count as invalid arguments, unlike the seek before
    // the start, which has a valid mode but an impossible target.
    EXPECT_EQ(stream.read(hello, -1, nullptr), kInvalidArgument);
    EXPECT_EQ(stream.seek(0, 7, nullptr), kInvalidArgument);
}

// Counts its calls and can remove another timer from inside its own callback; mLoop must be set
// before mUnregisterOther is used. The reference count is a constant because the tests keep these
// timers on the stack.
class CountingTimer final : public Linux::ITimerHandler
{
public:
    virtual ~CountingTimer() = default;
    void PLUGIN_API onTimer() override
    {
        ++mCalls;
        if (mUnregisterOther != nullptr)
            mLoop->unregisterTimer(mUnregisterOther);
    }
    tresult PLUGIN_API queryInterface(const TUID, void** obj) override
    {
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
    int mCalls = 0;
    HostRunLoop* mLoop = nullptr;
    Linux::ITimerHandler* mUnregisterOther = nullptr;
};

TEST(HostRunLoop, TimersFollowTheLoopsClock)
{
    HostRunLoop loop;
    CountingTimer fast, slow;
    ASSERT_EQ(loop.registerTimer(&fast, 10), kResultOk);
    ASSERT_EQ(loop.registerTimer(&slow, 25), kResultOk);
    EXPECT_EQ(loop.registerTimer(nullptr, 10), kInvalidArgument);
    // The clock stops at 5, 10, 15 and so on up to 50: the fast timer is due at 10, 20, 30, 40 and
    // 50, the slow one at 25 and 50.
    for (int i = 0; i < 10; ++i)
        loop.Advance(5.0); // 50 ms
    EXPECT_EQ(fast.mCalls, 5);
    EXPECT_EQ(slow.mCalls, 2);
    // A long step fires a timer once, not once per missed interval.
    loop.Advance(1000.0);
    EXPECT_EQ(fast.mCalls, 6);
    // The clock goes from 1050 to 1055 and nothing fires, so the intervals missed in the long step
    // are not made up for afterwards.
    loop.Advance(5.0);
    EXPECT_EQ(fast.mCalls, 6);
    EXPECT_EQ(loop.unregisterTimer(&fast), kResultOk);
    // A handler that is no longer registered is reported with kResultFalse, not treated as an
    // error in the argument.
    EXPECT_EQ(loop.unregisterTimer(&fast), kResultFalse);
    loop.Advance(1000.0);
    EXPECT_EQ(fast.mCalls, 6);
    // Two calls by 50 ms, one in the step to 1050 and one in the step to 2055.
    EXPECT_EQ(slow.mCalls, 4);
}

// Both timers are due in the same Advance, and the first removes the second while the loop is
// dispatching. A plug-in may destroy a handler right after unregistering it, so the loop must not
// call from a list of due timers without checking that each is still registered.
TEST(HostRunLoop, ATimerUnregisteredByAnotherDoesNotRun)
{
    HostRunLoop loop;
    CountingTimer first, second;
    first.mLoop = &loop;
    first.mUnregisterOther = &second;
    loop.registerTimer(&first, 10);
    loop.registerTimer(&second, 10);
    loop.Advance(10.0);
    EXPECT_EQ(first.mCalls, 1);
    EXPECT_EQ(second.mCalls, 0);
    EXPECT_EQ(loop.TimerCount(), 1u);
}

// Takes one byte per call, so two waiting bytes keep the descriptor readable for a second
// dispatch.
class ReadingHandler final : public Linux::IEventHandler
{
public:
    virtual ~ReadingHandler() = default;
    void PLUGIN_API onFDIsSet(Linux::FileDescriptor fd) override
    {
        char byte = 0;
        if (::read(fd, &byte, 1) == 1)
            mBytes.push_back(byte);
    }
    tresult PLUGIN_API queryInterface(const TUID, void** obj) override
    {
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
    std::string mBytes;
};

TEST(HostRunLoop, EventHandlersRunWhenTheirDescriptorIsReadable)
{
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    HostRunLoop loop;
    ReadingHandler handler;
    ASSERT_EQ(loop.registerEventHandler(&handler, fds[0]), kResultOk);
    // The pipe is empty but its write end is open, so a handler called now would block in read and
    // hang the test.
    loop.Advance(1.0);
    EXPECT_EQ(handler.mBytes, "");
    ASSERT_EQ(::write(fds[1], "ab", 2), 2);
    // Each Advance runs the handler once at most, so "a" and "b" need two calls, which the event
    // count confirms.
    loop.Advance(1.0);
    loop.Advance(1.0);
    EXPECT_EQ(handler.mBytes, "ab");
    EXPECT_EQ(loop.EventCalls(), 2u);
    EXPECT_EQ(loop.unregisterEventHandler(&handler), kResultOk);
    // This byte stays unread in the pipe: the descriptor is readable, yet without a registration
    // nothing is dispatched.
    ASSERT_EQ(::write(fds[1], "c", 1), 1);
    loop.Advance(1.0);
    EXPECT_EQ(handler.mBytes, "ab");
    ::close(fds[0]);
    ::close(fds[1]);
}

TEST(HostApplication, AnswersItsNameAndTheRunLoopItWasGiven)
{
    HostRunLoop loop;
    HostApplication withLoop("Veloran Host", &loop);
    Vst::String128 name{};
    ASSERT_EQ(withLoop.getName(name), kResultOk);
    EXPECT_EQ(Veloran::HostKit::ToUtf8(name, 128), "Veloran Host");
    void* object = nullptr;
    ASSERT_EQ(withLoop.queryInterface(Linux::IRunLoop::iid, &object), kResultOk);
    // Compared as an IRunLoop pointer because that is the interface asked for, and a void pointer
    // carries no type to adjust the address by.
    EXPECT_EQ(object, static_cast<Linux::IRunLoop*>(&loop));
    HostApplication without("Plain");
    // The variable still holds the loop from the query above, so the next check proves that a
    // refused query clears it.
    EXPECT_EQ(without.queryInterface(Linux::IRunLoop::iid, &object), kNoInterface);
    EXPECT_EQ(object, nullptr);
}

TEST(ComponentHandler, CountsEachCallAndKeepsTheLastValues)
{
    Veloran::HostKit::RecordingComponentHandler handler;
    handler.beginEdit(3);
    // Two edits of one parameter: both are counted, but only the later value is kept.
    handler.performEdit(3, 0.25);
    handler.performEdit(3, 0.75);
    handler.endEdit(3);
    handler.restartComponent(Vst::kParamValuesChanged);
    handler.restartComponent(Vst::kLatencyChanged);
    EXPECT_EQ(handler.mBegins.load(), 1u);
    EXPECT_EQ(handler.mEdits.load(), 2u);
    EXPECT_EQ(handler.mEnds.load(), 1u);
    EXPECT_EQ(handler.mRestarts.load(), 2u);
    // The flags of separate restarts are combined, so the second call does not hide the first.
    EXPECT_EQ(handler.mRestartFlags.load(), Vst::kParamValuesChanged | Vst::kLatencyChanged);
    EXPECT_DOUBLE_EQ(handler.LastValues().at(3), 0.75);
    // The calls above come from the thread that made the handler, so none counts as foreign.
    EXPECT_EQ(handler.mOffThreadCalls.load(), 0u);
}

TEST(ModuleFileOfBundle, FindsTheLibraryInsideABundleFolder)
{
    // The process id keeps test runs at the same time out of each other's folders.
    const auto root = std::filesystem::temp_directory_path() / ("hostkit_bundle_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "thing.vst3" / "Contents" / "x86_64-linux");
    // Only the folders exist, without a library in them, so the file name must come from the
    // bundle's name: thing.vst3 gives thing.so.
    EXPECT_EQ(Veloran::HostKit::ModuleFileOfBundle((root / "thing.vst3").string()),
              (root / "thing.vst3" / "Contents" / "x86_64-linux" / "thing.so").string());
    // A trailing slash makes the last path component empty, which must not lose the bundle's name.
    EXPECT_EQ(Veloran::HostKit::ModuleFileOfBundle((root / "thing.vst3").string() + "/"),
              (root / "thing.vst3" / "Contents" / "x86_64-linux" / "thing.so").string());
    EXPECT_EQ(Veloran::HostKit::ModuleFileOfBundle("/some/lib.so"), "/some/lib.so");
    std::filesystem::remove_all(root);
}

// A file that cannot be opened reads as an empty string, so a missing file shows up as a size
// mismatch.
std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// Copies instead of casting the pointer, because offsets such as 46 are not aligned for a 32-bit
// read. The value is in the machine's byte order, so it matches the file on a little-endian
// machine.
std::uint32_t U32(const std::string& bytes, std::size_t at)
{
    std::uint32_t v = 0;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

TEST(WavFile, WritesInterleavedFloatFrames)
{
    const auto path = std::filesystem::temp_directory_path() / ("hostkit_" + std::to_string(::getpid()) + ".wav");
    std::string error;
    ASSERT_TRUE(
        Veloran::HostKit::WriteWavFloat(path.string(), {{0.5f, -1.0f, 0.25f}, {0.0f, 1.0f, -0.5f}}, 48000, error))
        << error;
    const std::string bytes = ReadAll(path);
    // The header takes 58 bytes: 12 for RIFF and WAVE, 26 for fmt, 12 for fact and 8 for the start
    // of data. Three frames of two 4-byte samples follow.
    ASSERT_EQ(bytes.size(), 58u + 3u * 2u * 4u);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(U32(bytes, 4), bytes.size() - 8);
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(bytes[20], 3); // IEEE float
    EXPECT_EQ(bytes[22], 2); // channels
    EXPECT_EQ(U32(bytes, 24), 48000u);
    EXPECT_EQ(U32(bytes, 28), 48000u * 8u);
    EXPECT_EQ(bytes.substr(38, 4), "fact");
    // The fact chunk counts frames, so it is 3 here and not the 6 samples.
    EXPECT_EQ(U32(bytes, 46), 3u);
    EXPECT_EQ(bytes.substr(50, 4), "data");
    EXPECT_EQ(U32(bytes, 54), 24u);
    std::vector<float> samples(6);
    std::memcpy(samples.data(), bytes.data() + 58, 24);
    // One sample of each channel in turn: 0.5 and 0.0 form the first frame, -1.0 and 1.0 the
    // second.
    EXPECT_EQ(samples, (std::vector<float>{0.5f, 0.0f, -1.0f, 1.0f, 0.25f, -0.5f}));

    // Bad input leaves the file as it was.
    EXPECT_FALSE(Veloran::HostKit::WriteWavFloat(path.string(), {{0.5f}, {0.0f, 1.0f}}, 48000, error));
    EXPECT_FALSE(Veloran::HostKit::WriteWavFloat(path.string(), {}, 48000, error));
    // Both refused calls named the existing file, so comparing all its bytes shows that neither
    // touched it.
    EXPECT_EQ(ReadAll(path), bytes);
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".part"));
    // A folder that does not exist.
    EXPECT_FALSE(Veloran::HostKit::WriteWavFloat("/nonexistent-folder/x.wav", {{0.0f}}, 48000, error));
    EXPECT_FALSE(error.empty());
    std::filesystem::remove(path);
}
} // namespace
