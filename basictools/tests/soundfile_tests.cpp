/*
 * Tests reading of WAV files through SoundFile and the run-time loading of libsndfile by
 * SoundFileLibrary. WriteFile computes the samples with Value and writes them into a TempFolder;
 * the tests open that file and compare what they read with Value again, so shifted frames or
 * swapped channels are noticed. Most library tests load a record of their own. The shared record
 * is loaded once per process, which is why the failure of its first load is tested in a child
 * process.
 */
#include "basictools/SoundFile.h"
#include "basictools/StringUtils.h"
#include "basictools/testing/SharedLibraryCopy.h"
#include "basictools/testing/WavFile.h"
#include "basictools/tests/Inside.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/types.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Veloran::PathToGenericUtf8;
using Veloran::SoundFile;
using Veloran::SoundFileLibrary;
using Veloran::WriteWavFile;
namespace fs = std::filesystem;

// Owns a new folder with a unique name and removes it with all its content at the end of the test.
// A SoundFile declared after it is destroyed first, so the file is closed before the folder goes.
class TempFolder
{
public:
    TempFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "soundfile_XXXXXX").string();
        // mkdtemp writes the final name over the X characters, so it needs the writable buffer of
        // the string.
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp");
        mPath = pattern;
    }
    ~TempFolder()
    {
        std::error_code error;
        // The overload with an error code is used because an exception that leaves a destructor
        // would end the program.
        fs::remove_all(mPath, error);
    }
    std::string operator/(const std::string& name) const { return (mPath / name).string(); }

private:
    fs::path mPath;
};

// Sample value at frame f of channel c: distinct per position and exact in float.
float Value(std::int64_t frame, int channel)
{
    // Channels 0 to 3 fit into the step of 4 between frames, so neighbours never collide; the
    // pattern repeats after 1000 frames. The divisor is a power of two, which keeps the values
    // exact. The largest is (999 * 4 + 3) / 8192 = 3999 / 8192, below full scale.
    return static_cast<float>((frame % 1000) * 4 + channel) / 8192.0f;
}

std::string WriteFile(const TempFolder& folder, const std::string& name, std::int64_t frames, int channels,
                      int rate = 48000)
{
    // Samples are interleaved: in a stereo file, channel 1 of frame 9 lies at 9 * 2 + 1 = 19.
    std::vector<float> data(static_cast<std::size_t>(frames * channels));
    for (std::int64_t f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            data[static_cast<std::size_t>(f * channels + c)] = Value(f, c);
    const std::string path = folder / name;
    std::string error;
    // An exception ends the test at once, so a file that could not be written is not mistaken for
    // a reading error.
    if (!WriteWavFile(path, data.data(), frames, channels, rate, true, &error))
        throw std::runtime_error("WriteWav: " + error);
    return path;
}

TEST(PathToGenericUtf8, BackslashesBecomeSlashesAndNothingElseChanges)
{
    EXPECT_EQ(PathToGenericUtf8(u"C:\\Samples\\kick.wav"), "C:/Samples/kick.wav");
    // Double and trailing slashes stay, and the accented letter becomes its two UTF-8 bytes.
    EXPECT_EQ(PathToGenericUtf8(u"/a//b/Caf\u00e9/"), "/a//b/Caf\xc3\xa9/");
    EXPECT_EQ(PathToGenericUtf8(u""), "");
}

TEST(SoundFile, WrittenFileReadsBackWithItsInfo)
{
    TempFolder folder;
    const std::string path = WriteFile(folder, "stereo.wav", 1000, 2, 44100);
    SoundFile file;
    ASSERT_TRUE(file.Open(path));
    EXPECT_TRUE(file.IsOpen());
    EXPECT_EQ(file.GetInfo().frames, 1000);
    EXPECT_EQ(file.GetInfo().channels, 2);
    EXPECT_EQ(file.GetInfo().samplerate, 44100);
    std::vector<float> buffer(2 * 10);
    // Lengths are counted in frames, not samples: 10 stereo frames fill all 20 floats.
    EXPECT_EQ(file.ReadFramesFloat(buffer.data(), 10), 10);
    EXPECT_FLOAT_EQ(buffer[0], Value(0, 0));
    EXPECT_FLOAT_EQ(buffer[19], Value(9, 1));
    file.Close();
    EXPECT_FALSE(file.IsOpen());
}

TEST(SoundFile, WidePathOpensTheSameFile)
{
    TempFolder folder;
    // The name has a letter outside ASCII, so the wide path finds the file only if it is converted
    // to the same UTF-8 bytes.
    const std::string path = WriteFile(folder, "caf\xc3\xa9.wav", 10, 1);
    SoundFile file;
    const std::u16string wide = Veloran::Utf8ToWide(path);
    ASSERT_TRUE(file.OpenWide(wide));
    EXPECT_EQ(file.GetInfo().frames, 10);
}

TEST(SoundFile, EmptyPathOpensNothingAndSucceeds)
{
    SoundFile file;
    // A true result does not prove that a file is open; callers that may pass an empty path have
    // to ask IsOpen as well.
    EXPECT_TRUE(file.OpenWide(u""));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_TRUE(file.Open(""));
    EXPECT_FALSE(file.IsOpen());
}

TEST(SoundFile, AWavetableFromAnEmptyPathHasNoTable)
{
    std::vector<float> tables;
    std::uint64_t count = 12345;
    // The path is handed over as a buffer of 256 bytes that ends at its first zero byte, so this
    // one is empty. The open then succeeds without a file, and the count is set to 0 although the
    // call fails.
    EXPECT_FALSE(SoundFile::ReadWhole(std::string(256, '\0'), tables, count));
    EXPECT_EQ(count, 0u);
    count = 12345;
    TempFolder folder;
    EXPECT_FALSE(SoundFile::ReadWhole(folder / "none.wav", tables, count));
    EXPECT_EQ(count, 12345u) << "a file that does not open leaves the count alone";
}

TEST(SoundFile, MissingFileFailsWithTheLibraryText)
{
    TempFolder folder;
    SoundFile file;
    EXPECT_FALSE(file.Open(folder / "none.wav"));
    EXPECT_FALSE(SoundFile::GetLastErrorText().empty());
}

TEST(SoundFile, NotASoundFileFails)
{
    TempFolder folder;
    // The temporary stream is destroyed at the end of the statement, so the text is on disk before
    // Open runs.
    std::ofstream(folder / "text.wav") << "not a wave file at all";
    SoundFile file;
    EXPECT_FALSE(file.Open(folder / "text.wav"));
    EXPECT_FALSE(file.IsOpen());
}

// None of these may block or open: a reader of a FIFO would wait for a writer.
TEST(SoundFile, FifoFolderAndDeviceAreRefusedWithoutBlocking)
{
    TempFolder folder;
    const std::string fifo = folder / "pipe.wav";
    // The pipe has no writer, so an ordinary open for reading would hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directory(folder / "dir.wav");
    for (const std::string& path : {fifo, folder / "dir.wav", std::string("/dev/zero")})
    {
        SCOPED_TRACE(path);
        SoundFile file;
        EXPECT_FALSE(file.Open(path));
        EXPECT_FALSE(file.IsOpen());
        // The text shows that the kind of file was the reason, not its content.
        EXPECT_NE(SoundFile::GetLastErrorText().find("Not a regular file"), std::string::npos);
        std::vector<float> tables;
        std::uint64_t count = 99;
        EXPECT_FALSE(SoundFile::ReadWhole(path, tables, count));
        EXPECT_EQ(count, 99u);
    }
}

TEST(SoundFile, ReadChannelsHonoursTheTimeLimit)
{
    TempFolder folder;
    const std::string path = WriteFile(folder, "long.wav", 100000, 2, 48000);
    struct Case
    {
        std::uint64_t mMilliseconds;
        std::size_t mFrames;
    };
    // The limit in frames is milliseconds * rate / 1000: 500 * 48000 / 1000 = 24000, and 1 ms
    // gives 48. Zero means no limit. 10000 ms would allow 480000 frames, so the file's own 100000
    // are the bound.
    for (const Case& c : {Case{500, 24000}, Case{0, 100000}, Case{10000, 100000}, Case{1, 48}})
    {
        SCOPED_TRACE(c.mMilliseconds);
        SoundFile file;
        ASSERT_TRUE(file.Open(path));
        std::vector<float> left, right;
        EXPECT_TRUE(file.ReadChannels(left, right, c.mMilliseconds));
        ASSERT_EQ(left.size(), c.mFrames);
        ASSERT_EQ(right.size(), c.mFrames);
        EXPECT_FLOAT_EQ(left.back(), Value(static_cast<std::int64_t>(c.mFrames) - 1, 0));
        EXPECT_FLOAT_EQ(right.back(), Value(static_cast<std::int64_t>(c.mFrames) - 1, 1));
        // The shortest case has 48 frames, where index 777 would lie outside the buffer.
        if (c.mFrames > 777)
        {
            EXPECT_FLOAT_EQ(right[777], Value(777, 1));
        }
    }
}

TEST(SoundFile, ReadChannelsMonoLeavesTheRightBufferAlone)
{
    TempFolder folder;
    const std::string path = WriteFile(folder, "mono.wav", 3000, 1);
    SoundFile file;
    ASSERT_TRUE(file.Open(path));
    // The right buffer starts with content to show that a mono file neither clears nor resizes it;
    // a caller that reuses buffers still finds the old samples there.
    std::vector<float> left, right{1.0f, 2.0f};
    EXPECT_TRUE(file.ReadChannels(left, right, 0));
    EXPECT_EQ(left.size(), 3000u);
    EXPECT_FLOAT_EQ(left[2999], Value(2999, 0));
    EXPECT_EQ(right, (std::vector<float>{1.0f, 2.0f}));
}

TEST(SoundFile, ReadChannelsRefusesOtherChannelCounts)
{
    TempFolder folder;
    const std::string path = WriteFile(folder, "quad.wav", 100, 4);
    SoundFile file;
    ASSERT_TRUE(file.Open(path));
    // A refused file must leave both buffers as they were, so the left one starts with a value to
    // compare.
    std::vector<float> left{5.0f}, right;
    EXPECT_FALSE(file.ReadChannels(left, right, 0));
    EXPECT_EQ(left, std::vector<float>{5.0f});
    EXPECT_TRUE(right.empty());
}

TEST(SoundFile, ReadChannelsOnAClosedFileFails)
{
    SoundFile file;
    std::vector<float> left, right;
    EXPECT_FALSE(file.ReadChannels(left, right, 0));
}

TEST(SoundFile, WavetableReads)
{
    TempFolder folder;
    struct Case
    {
        std::int64_t mFrames;
        int mChannels;
        bool mResult;
        std::uint64_t mTables;
    };
    // A table has 2048 frames and an incomplete last one is dropped: 5000 frames give 2 tables.
    // 600000 frames would give 292, but the count stops at 256. 2000 frames hold no whole table,
    // so the read fails with 0. With four channels the read fails too, yet the count is already 2,
    // so a count above zero does not mean success.
    const Case cases[] = {
        {5000, 1, true, 2}, {600000, 1, true, 256}, {2000, 1, false, 0}, {4096, 2, true, 2}, {4096, 4, false, 2},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mFrames);
        const std::string path = WriteFile(folder, "wt" + std::to_string(n++) + ".wav", c.mFrames, c.mChannels);
        std::vector<float> tables;
        std::uint64_t count = 12345;
        std::string bytes(256, '\0');
        // Replacing as many bytes as the path has keeps the buffer at 256, with zero bytes behind
        // the path; this holds for paths shorter than the buffer.
        bytes.replace(0, path.size(), path);
        EXPECT_EQ(SoundFile::ReadWhole(bytes, tables, count), c.mResult);
        EXPECT_EQ(count, c.mTables);
        if (c.mResult)
        {
            // Has to be fatal, because the lines below read elements that a wrong size might not
            // provide.
            ASSERT_EQ(tables.size(), c.mTables * 2048);
            // The left channel only, in order.
            EXPECT_FLOAT_EQ(tables[1], Value(1, 0));
            EXPECT_FLOAT_EQ(tables.back(), Value(static_cast<std::int64_t>(tables.size()) - 1, 0));
        }
    }
}

TEST(SoundFile, CloseOfANeverOpenedFileDoesNothing)
{
    SoundFile file;
    file.Close();
    EXPECT_FALSE(file.IsOpen());
}

TEST(SoundFileLibrary, MissingLibraryIsAClearError)
{
    SoundFileLibrary record;
    try
    {
        // Loads into a local record, so the failure leaves the shared record of the process alone.
        SoundFileLibrary::LoadInto(record, "libsndfile-missing.so.9");
        FAIL() << "no exception";
    }
    catch (const std::runtime_error& error)
    {
        const std::string text = error.what();
        // rfind with position 0 tests for a prefix. The reason that follows the colon comes from
        // the system and is not compared.
        EXPECT_EQ(text.rfind("ERROR : unable to load libsndfile at libsndfile-missing.so.9: ", 0), 0u) << text;
    }
    EXPECT_FALSE(record.sf_open);
}

TEST(SoundFileLibrary, LoadedRecordBindsWhatLinuxExports)
{
    SoundFileLibrary record;
    SoundFileLibrary::LoadInto(record, SoundFileLibrary::kDefaultLibraryName);
    EXPECT_TRUE(record.sf_open);
    EXPECT_TRUE(record.sf_close);
    EXPECT_TRUE(record.sf_readf_float);
    EXPECT_TRUE(record.sf_strerror);
    EXPECT_TRUE(record.sf_command);
    EXPECT_FALSE(record.sf_wchar_open); // not exported by the Linux library
    // An unbound entry is an empty std::function, so calling it throws instead of jumping through
    // a null pointer.
    EXPECT_THROW(record.sf_wchar_open(nullptr, 0, nullptr), std::bad_function_call);
}

// A copy in the shared folder is loaded first; without one the system's
// library is loaded by its name.
TEST(SoundFileLibrary, ACopyInTheSharedFolderIsLoadedBeforeTheSystemLibrary)
{
    TempFolder root;
    Veloran::SharedFolderFixture shared(root / "");
    // Has to run before the copy is placed: it shows the fallback, and the later call shows that
    // the name is looked up anew.
    EXPECT_EQ(SoundFileLibrary::GetLibraryName(), SoundFileLibrary::kDefaultLibraryName);

    const std::string copy =
        shared.Place(SoundFileLibrary::kSharedLibraryBaseName, SoundFileLibrary::kDefaultLibraryName);
    // An empty path means that no copy was placed, and the rest would then prove nothing.
    ASSERT_FALSE(copy.empty());
    EXPECT_EQ(SoundFileLibrary::GetLibraryName(), copy);
    SoundFileLibrary record;
    SoundFileLibrary::LoadInto(record, SoundFileLibrary::GetLibraryName());
    EXPECT_TRUE(record.sf_open);
    EXPECT_TRUE(record.sf_readf_float);
}

// The process-wide record is loaded once: a fresh process is needed to see
// the first load fail and the next one succeed.
TEST(SoundFileLibraryDeathTest, ProcessWideLoadFailsClearlyThenRetries)
{
    // In this style the child starts the test program afresh, so it does not inherit a record that
    // earlier tests have loaded.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child reports through its exit code, which is 0 only if both steps went as expected: the
    // first Open throws because the library is missing, and the second returns false because the
    // library loads but the file does not exist. A second exception would also fail the test.
    EXPECT_EXIT(
        {
            Veloran::TestAccess<SoundFileLibrary>::SetLibraryNameOverride("libsndfile-missing.so.9");
            SoundFile file;
            bool threw = false;
            try
            {
                file.Open("/nonexistent.wav");
            }
            catch (const std::runtime_error& error)
            {
                threw = std::string(error.what()).find("unable to load libsndfile") != std::string::npos;
            }
            Veloran::TestAccess<SoundFileLibrary>::SetLibraryNameOverride("");
            const bool retried = !file.Open("/nonexistent.wav");
            std::exit(threw && retried ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(SoundFileLibrary, TwoThreadsShareOneRecord)
{
    std::atomic<SoundFileLibrary*> first{nullptr}, second{nullptr};
    // If this test runs alone, the two threads compete for the first load; after other tests the
    // record may already be there. In both cases they must get the same address.
    std::thread a([&] { first = &SoundFileLibrary::Get(); });
    std::thread b([&] { second = &SoundFileLibrary::Get(); });
    a.join();
    b.join();
    EXPECT_EQ(first.load(), second.load());
    EXPECT_NE(first.load(), nullptr);
}
} // namespace
