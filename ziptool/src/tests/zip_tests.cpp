/*
 * Builds small archives in memory, patches single bytes of them, and checks what the ZIP code
 * returns, logs and throws. The helpers carry the flow: Add fills a ZipFile, Written turns it into
 * bytes, Set16 and Set32 damage those bytes at known offsets, and ReadError or IndexError reads
 * them back and gives the thrown text. LogLines records the log while it is in scope, so it has to
 * be created before the call whose lines are counted. Many checks rest on the fixed 180-byte
 * layout of TwoEntryArchive and on the default moment in Add; changing either shifts the expected
 * offsets, times and messages.
 */
#include "basictools/CException.h"
#include "basictools/tests/LogTestSupport.h"
#include "ziptool/src/ZipFile.h"
#include "ziptool/src/tests/Inside.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <limits>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using Veloran::CException;
using namespace Veloran::zip;

namespace
{
// The tests count lines on both the common and the internal channel, and colours are set to 0
// because the lines are parsed as plain text.
constexpr const char* kLogConf = "LogInRelease 1\nLogOutputColors 0\ncommon debug\ninternal debug\n";

// The lines the logger writes while a test runs.
class LogLines : public CLog::Output
{
public:
    // The logger is configured first, as a member, and is then given this object's address, so
    // every member already exists when the first line arrives.
    LogLines() : mLog(kLogConf) { CSingleton<CLog>::GetInstance()->SetOutput(this); }
    // The logger's pointer is cleared before the members are destroyed, so a later log line cannot
    // reach a dead object.
    ~LogLines() override { CSingleton<CLog>::GetInstance()->SetOutput(nullptr); }
    // A copy would not be the object the logger points at, and its destructor would still clear
    // the logger's output.
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;

    // A line that ParseLogLine does not accept is dropped, so the counts cover parsed lines only.
    void Receive(const std::string& line) override
    {
        logtest::LogLine parsed;
        if (logtest::ParseLogLine(line, parsed))
            mLines.push_back(parsed);
    }
    // Channel, level and message must all match exactly. A message that carries a source position
    // therefore cannot be counted this way; such tests look at mLines directly.
    int Count(const std::string& channel, const std::string& level, const std::string& message) const
    {
        int count = 0;
        for (const logtest::LogLine& line : mLines)
            if (line.channel == channel && line.level == level && line.message == message)
                ++count;
        return count;
    }

    std::vector<logtest::LogLine> mLines;

private:
    logtest::ConfiguredLog mLog;
};

// Takes the year and month as people write them, while tm counts years from 1900 and months from
// 0: 2021 and 3 become 121 and 2.
std::time_t LocalMoment(int year, int month, int day, int hour, int minute, int second)
{
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // With -1, mktime decides by itself if daylight saving time applies. The moment then converts
    // back to the same local clock fields in the zone where the test runs, which keeps the
    // expected DOS time and date independent of that zone.
    local.tm_isdst = -1;
    return std::mktime(&local);
}

// The default moment, 5 March 2021 at 14:37:09, is what the expected values 0x74A4 and 0x5265
// stand on. The result is that of AddFile, so callers can test for a refusal.
bool Add(ZipFile& zip, const std::string& name, const std::string& content,
         std::time_t when = LocalMoment(2021, 3, 5, 14, 37, 9))
{
    std::istringstream stream(content);
    return zip.AddFile(name, stream, when);
}

std::string Written(ZipFile& zip)
{
    std::ostringstream out;
    zip.Write(out);
    return out.str();
}

// Reads a little-endian value from the highest byte down, shifting as it goes: bytes 50 4B 03 04
// give 0x04034B50. The position is not checked, so four bytes must exist from there on.
std::uint32_t Get32(const std::string& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    // The cast to unsigned char matters where char is signed: a byte of 0x80 or more would
    // otherwise extend its sign over the bytes already gathered.
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}
std::uint16_t Get16(const std::string& bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      (static_cast<unsigned char>(bytes[at + 1]) << 8));
}
// Overwrites four bytes in place, lowest first, and leaves the length alone, so the other offsets
// of a patched archive stay valid.
void Set32(std::string& bytes, std::size_t at, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}
void Set16(std::string& bytes, std::size_t at, std::uint16_t value)
{
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>(value >> 8);
}

// Entries "a" ("xy") and "b" (empty): local headers at 0 and 33, central
// records at 64 and 111, end record at 158, 180 bytes in all.
std::string TwoEntryArchive()
{
    ZipFile zip;
    EXPECT_TRUE(Add(zip, "a", "xy"));
    EXPECT_TRUE(Add(zip, "b", ""));
    return Written(zip);
}
// Each local header takes 30 bytes plus name and content, so "a" ends at 30 + 1 + 2 = 33 and "b"
// at 33 + 30 + 1 = 64. Each central record takes 46 + 1 = 47 bytes, which gives 111 and 158.
constexpr std::size_t kLocalA = 0;
constexpr std::size_t kLocalB = 33;
constexpr std::size_t kCentralA = 64;
constexpr std::size_t kCentralB = 111;
constexpr std::size_t kEnd = 158;

// Reads bytes; returns the thrown message, or "" when the read succeeded.
std::string ReadError(const std::string& bytes, ZipFile& zip)
{
    std::istringstream in(bytes);
    try
    {
        zip.Read(in);
    }
    catch (const CException& error)
    {
        return error.what();
    }
    // An empty result also covers a stream without a local header, which is a warning and not an
    // error; tests that care must look at the log or the data as well.
    return {};
}

// Does what ReadError does but keeps only the places of the contents, so the two results can be
// compared as plain text.
std::string IndexError(const std::string& bytes, ZipFile& zip)
{
    std::istringstream in(bytes);
    try
    {
        zip.Read(in, ZipFile::Contents::InPlace);
    }
    catch (const CException& error)
    {
        return error.what();
    }
    return {};
}

// TEST_DATA_DIR must be defined by the build as the folder that holds the fixtures.
std::string ReadFixture(const std::string& name)
{
    return logtest::ReadFile(std::string(TEST_DATA_DIR) + "/" + name);
}

// Starting rfind at 0 allows a match at position 0 only. Thrown messages end with a source
// position, so tests compare the beginning and do not depend on line numbers.
bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.rfind(prefix, 0) == 0;
}
} // namespace

TEST(ZipCrc32, StandardValues)
{
    // The check value of CRC-32/ISO-HDLC.
    const std::string digits = "123456789";
    EXPECT_EQ(ZipCrc32Of(digits), 0xCBF43926u);
    // With no bytes fed, the register stays 0xFFFFFFFF and its complement is 0.
    EXPECT_EQ(ZipCrc32Of(""), 0u);
    // A register fed in two calls gives the same result as one call.
    std::uint32_t reg = 0xFFFFFFFFu;
    // The split is 4 + 5 of the nine digits. The register is passed on uncomplemented between the
    // calls; only the final value is complemented.
    reg = ZipCrc32(reg, digits.data(), 4);
    reg = ZipCrc32(reg, digits.data() + 4, 5);
    EXPECT_EQ(~reg, 0xCBF43926u);
    // Length 0 leaves the register as it is.
    EXPECT_EQ(ZipCrc32(0x12345678u, digits.data(), 0), 0x12345678u);
    // A null pointer is allowed when the length is 0, as with the data of an empty buffer.
    EXPECT_EQ(ZipCrc32(0x12345678u, nullptr, 0), 0x12345678u);
}

// Eight threads compute the same checksum at once, so any state the function sets up on its first
// call has to be ready for all of them.
TEST(ZipCrc32, FirstUseFromManyThreads)
{
    std::vector<std::thread> threads;
    // The vector has its full size before the first thread starts and each thread writes its own
    // element, so no lock is needed and no element moves.
    std::vector<std::uint32_t> results(8, 0);
    for (std::size_t t = 0; t < results.size(); ++t)
        threads.emplace_back([t, &results] { results[t] = ZipCrc32Of("123456789"); });
    // Every thread is joined before the results are read, which also keeps the captured reference
    // valid for as long as a thread uses it.
    for (std::thread& thread : threads)
        thread.join();
    for (std::uint32_t crc : results)
        EXPECT_EQ(crc, 0xCBF43926u);
}

TEST(ZipDosTime, FieldsOfALocalTime)
{
    std::tm local{};
    local.tm_year = 2021 - 1900;
    local.tm_mon = 2;
    local.tm_mday = 5;
    local.tm_hour = 14;
    local.tm_min = 37;
    local.tm_sec = 9;
    // The fields are hour, minute and half the seconds: 14 * 2048 + 37 * 32 + 4 = 29860, which is
    // 0x74A4. The odd second is lost, so 9 seconds are stored as 4 pairs.
    EXPECT_EQ(ZipDosTime(local), 0x74A4);
    // The fields are years since 1980, month and day: 41 * 512 + 3 * 32 + 5 = 21093, which is
    // 0x5265.
    EXPECT_EQ(ZipDosDate(local), 0x5265);
    // Years before 1980 wrap modulo 65536.
    local.tm_year = 1979 - 1900;
    local.tm_mon = 0;
    local.tm_mday = 1;
    // 1979 is year -1 of the format, so the sum is -512 + 32 + 1 = -479, which becomes 65057 in 16
    // bits.
    EXPECT_EQ(ZipDosDate(local), static_cast<std::uint16_t>(-512 + 32 + 1));
}

TEST(ZipFileWrite, EmptyArchiveIsTheEndRecordOnly)
{
    ZipFile zip;
    const std::string bytes = Written(zip);
    ASSERT_EQ(bytes.size(), 22u);
    EXPECT_EQ(Get32(bytes, 0), kEndOfCentralDirectorySignature);
    // After the 4-byte signature, the counts, size, offset and comment length are all zero.
    EXPECT_EQ(bytes.substr(4), std::string(18, '\0'));
}

TEST(ZipFileWrite, LayoutOfTwoEntries)
{
    const std::string bytes = TwoEntryArchive();
    ASSERT_EQ(bytes.size(), 180u);
    EXPECT_EQ(Get32(bytes, kLocalA), kLocalHeaderSignature);
    EXPECT_EQ(Get32(bytes, kLocalB), kLocalHeaderSignature);
    EXPECT_EQ(Get32(bytes, kCentralA), kCentralDirectorySignature);
    EXPECT_EQ(Get32(bytes, kCentralB), kCentralDirectorySignature);
    EXPECT_EQ(Get32(bytes, kEnd), kEndOfCentralDirectorySignature);

    // Local header of "a": versions, flags and method 0, time and date of the moment, CRC, sizes, no extra field.
    EXPECT_EQ(Get16(bytes, 4), 0);
    EXPECT_EQ(Get16(bytes, 6), 0);
    EXPECT_EQ(Get16(bytes, 8), 0);
    EXPECT_EQ(Get16(bytes, 10), 0x74A4);
    EXPECT_EQ(Get16(bytes, 12), 0x5265);
    EXPECT_EQ(Get32(bytes, 14), ZipCrc32Of("xy"));
    EXPECT_EQ(Get32(bytes, 18), 2u);
    EXPECT_EQ(Get32(bytes, 22), 2u);
    EXPECT_EQ(Get16(bytes, 26), 1);
    EXPECT_EQ(Get16(bytes, 28), 0);
    // With an extra field of length 0, the content follows directly after the name at offset 30.
    EXPECT_EQ(bytes.substr(30, 3), "axy");

    // Central records: offsets of the local headers, everything else zero.
    EXPECT_EQ(Get32(bytes, kCentralA + 42), 0u);
    // Offset 42 of a central record holds the position of the local header, here 33 for "b".
    EXPECT_EQ(Get32(bytes, kCentralB + 42), 33u);
    EXPECT_EQ(Get16(bytes, kCentralA + 4), 0);
    EXPECT_EQ(Get16(bytes, kCentralA + 30), 0);
    EXPECT_EQ(Get16(bytes, kCentralA + 32), 0);
    EXPECT_EQ(Get32(bytes, kCentralA + 38), 0u);
    EXPECT_EQ(bytes[kCentralA + 46], 'a');
    EXPECT_EQ(bytes[kCentralB + 46], 'b');

    // End record: counts, size 94, offset 64, no comment.
    EXPECT_EQ(Get16(bytes, kEnd + 4), 0);
    EXPECT_EQ(Get16(bytes, kEnd + 6), 0);
    EXPECT_EQ(Get16(bytes, kEnd + 8), 2);
    EXPECT_EQ(Get16(bytes, kEnd + 10), 2);
    // Two records of 47 bytes make 94, which is also the distance from the first central record at
    // 64 to the end record at 158.
    EXPECT_EQ(Get32(bytes, kEnd + 12), 94u);
    EXPECT_EQ(Get32(bytes, kEnd + 16), 64u);
    EXPECT_EQ(Get16(bytes, kEnd + 20), 0);
}

TEST(ZipFileWrite, MissingContentIsReportedAndThrown)
{
    // A read stopped by an error leaves records without content.
    std::string bytes = TwoEntryArchive();
    // The record of "b" now leads to the header of "a", so the read stops after both records are
    // listed but before "b" has content.
    Set32(bytes, kCentralB + 42, kLocalA);
    ZipFile zip;
    ASSERT_FALSE(ReadError(bytes, zip).empty());
    // The capture starts after the failed read, so it holds only what Write logs.
    LogLines log;
    std::ostringstream out;
    try
    {
        zip.Write(out);
        // Reached only if Write returns normally, which would mean that an archive with a missing
        // entry was written.
        ADD_FAILURE() << "no error";
    }
    catch (const CException& error)
    {
        EXPECT_TRUE(StartsWith(error.what(), "ZipFile is corrupted, a directory entry does not exist in datas("));
    }
    EXPECT_EQ(log.Count("common", "error", "ZipFile is corrupted, a directory entry does not exist in datas"), 1);
}

// Each offset is the sum of the entries before it: "first" takes 30 + 5 + 5 = 40 bytes and
// "second" 30 + 6 + 0 = 36, so the three start at 0, 40 and 76.
TEST(ZipFileAddFile, RecordValuesAndOffsets)
{
    ZipFile zip;
    ASSERT_TRUE(Add(zip, "first", "12345"));
    ASSERT_TRUE(Add(zip, "second", ""));
    ASSERT_TRUE(Add(zip, "third", "z"));
    const std::vector<ZipDirectoryEntry>& directory = Veloran::Inside(zip).GetDirectory();
    ASSERT_EQ(directory.size(), 3u);
    EXPECT_EQ(directory[0].localHeaderOffset, 0u);
    EXPECT_EQ(directory[1].localHeaderOffset, 30u + 5 + 5);
    EXPECT_EQ(directory[2].localHeaderOffset, 40u + 30 + 6);
    const ZipDirectoryEntry& entry = directory[0];
    EXPECT_EQ(entry.versionMadeBy, 0);
    EXPECT_EQ(entry.versionNeeded, 0);
    EXPECT_EQ(entry.flags, 0);
    EXPECT_EQ(entry.compressionMethod, 0);
    EXPECT_EQ(entry.diskNumberStart, 0);
    EXPECT_EQ(entry.internalAttributes, 0);
    EXPECT_EQ(entry.externalAttributes, 0u);
    EXPECT_EQ(entry.compressedSize, 5u);
    EXPECT_EQ(entry.uncompressedSize, 5u);
    EXPECT_EQ(entry.crc32, ZipCrc32Of("12345"));
    EXPECT_EQ(entry.lastModTime, 0x74A4);
    EXPECT_EQ(entry.lastModDate, 0x5265);
    EXPECT_TRUE(entry.extraField.empty());
    EXPECT_TRUE(entry.fileComment.empty());
    EXPECT_EQ(*Veloran::Inside(zip).Find("first"), "12345");
    // A name that was not added gives nullptr, which is why other tests check the pointer before
    // they use it.
    EXPECT_EQ(Veloran::Inside(zip).Find("fourth"), nullptr);
}

TEST(ZipFileAddFile, SameNameTwiceKeepsTheFirst)
{
    LogLines log;
    ZipFile zip;
    ASSERT_TRUE(Add(zip, "name", "one"));
    EXPECT_FALSE(Add(zip, "name", "two"));
    // The refused second call must neither replace the content nor add a second record, since
    // Write looks up content by the record's name.
    EXPECT_EQ(*Veloran::Inside(zip).Find("name"), "one");
    EXPECT_EQ(Veloran::Inside(zip).GetDirectory().size(), 1u);
    EXPECT_EQ(log.Count("common", "warning", "This file name is already in the ZipFile"), 1);
}

TEST(ZipFileAddFile, LocalTimeFailureAddsNothing)
{
    LogLines log;
    ZipFile zip;
    // With a 64-bit time_t the largest value lies in a year that does not fit the int field of tm,
    // so the conversion to local time fails.
    EXPECT_FALSE(Add(zip, "name", "content", std::numeric_limits<std::time_t>::max()));
    EXPECT_TRUE(zip.GetData().empty());
    EXPECT_TRUE(Veloran::Inside(zip).GetDirectory().empty());
    // A single line means the failure is reported once and not again as an ordinary warning about
    // the file.
    ASSERT_EQ(log.mLines.size(), 1u);
    EXPECT_EQ(log.mLines[0].channel, "internal");
    EXPECT_EQ(log.mLines[0].level, "error");
    // The text is compared up to the colon, because a line number follows that changes with the
    // source.
    EXPECT_TRUE(StartsWith(log.mLines[0].message, "error retrieving localtime ZipFile.cpp:"));
    const std::string tail = " [ Veloran::zip::ZipFile::AddFile ] ";
    // This has to stop the test if the message is too short, since the subtraction below would
    // otherwise wrap around.
    ASSERT_GE(log.mLines[0].message.size(), tail.size());
    EXPECT_EQ(log.mLines[0].message.substr(log.mLines[0].message.size() - tail.size()), tail);
    // The name is still free.
    EXPECT_TRUE(Add(zip, "name", "content"));
}

TEST(ZipFileAddFile, UnreadableStreamAndOversizedNames)
{
    LogLines log;
    ZipFile zip;
    std::istringstream broken("abc");
    // The bytes are still in the stream, but badbit makes reading fail. The entry must be refused
    // and not added with partial or empty content.
    broken.setstate(std::ios::badbit);
    EXPECT_FALSE(zip.AddFile("broken", broken));
    // The name length is a 16-bit field: 65536 would be stored as 0, while 65535 is the largest
    // length that fits.
    EXPECT_FALSE(Add(zip, std::string(65536, 'n'), "x"));
    EXPECT_TRUE(Add(zip, std::string(65535, 'n'), "x"));
    EXPECT_EQ(Veloran::Inside(zip).GetDirectory().size(), 1u);
    EXPECT_EQ(zip.GetData().size(), 1u);
    EXPECT_EQ(log.Count("common", "warning", "This file broken could not be read from its stream"), 1);
}

TEST(ZipFileAddFile, ReadsTheWholeStreamFromItsStart)
{
    ZipFile zip;
    std::istringstream stream("whole content");
    // The position now lies behind "whole ", yet the entry must hold all the text, so AddFile goes
    // back to the start by itself.
    stream.seekg(6);
    ASSERT_TRUE(zip.AddFile("n", stream));
    EXPECT_EQ(*Veloran::Inside(zip).Find("n"), "whole content");
}

TEST(ZipFileRead, RoundTrip)
{
    ZipFile zip;
    // Since 7 is odd, i * 7 runs through all 256 byte values in any 256 steps. Zero bytes, line
    // ends and bytes above 0x7F must all survive.
    std::string binary;
    for (int i = 0; i < 1000; ++i)
        binary.push_back(static_cast<char>(i * 7));
    // Names stay map keys: separators, parent references and empty names are kept as they are.
    const std::vector<std::pair<std::string, std::string>> entries = {
        {"zeta", "last by name, first added"}, {"Factory/Pad", binary}, {"", "empty name"},
        {"../outside", "not a path"},          {"empty", ""},           {std::string("nul\0in", 6), "x"},
    };
    // Entries are added in list order, which is not the order of the map: "zeta" comes first here.
    // The comparison of the directories below depends on that.
    for (const auto& [name, content] : entries)
        ASSERT_TRUE(Add(zip, name, content)) << name;
    const std::string bytes = Written(zip);

    ZipFile back;
    ASSERT_EQ(ReadError(bytes, back), "");
    ASSERT_EQ(Veloran::Inside(back).GetDirectory().size(), entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        // The comparison covers every field of the record, including the time, the CRC and the
        // header offset.
        EXPECT_EQ(Veloran::Inside(back).GetDirectory()[i], Veloran::Inside(zip).GetDirectory()[i]) << i;
        ASSERT_NE(Veloran::Inside(back).Find(entries[i].first), nullptr);
        EXPECT_EQ(*Veloran::Inside(back).Find(entries[i].first), entries[i].second);
    }
    EXPECT_EQ(back.GetData(), zip.GetData());
}

TEST(ZipFileRead, ArchiveOfAStandardTool)
{
    for (const char* fixture : {"python_stored.zip", "python_stored_extra.zip"})
    {
        SCOPED_TRACE(fixture);
        const std::string bytes = ReadFixture(fixture);
        // An empty string would read without an error and give only a warning, so an absent
        // fixture is caught here first.
        ASSERT_FALSE(bytes.empty());
        ZipFile zip;
        ASSERT_EQ(ReadError(bytes, zip), "");
        ASSERT_EQ(Veloran::Inside(zip).GetDirectory().size(), 3u);
        EXPECT_EQ(Veloran::Inside(zip).GetDirectory()[0].fileName, "Factory/Warm Pad");
        EXPECT_EQ(Veloran::Inside(zip).GetDirectory()[1].fileName, "samples/kick.wav");
        EXPECT_EQ(Veloran::Inside(zip).GetDirectory()[2].fileName, "empty");
        EXPECT_EQ(*Veloran::Inside(zip).Find("Factory/Warm Pad"), "22 serialization::archive 10 0 7 0 7\n");
        // The expected content is the byte values 0 to 255 four times over, 1024 bytes.
        std::string kick;
        for (int r = 0; r < 4; ++r)
            for (int i = 0; i < 256; ++i)
                kick.push_back(static_cast<char>(i));
        EXPECT_EQ(*Veloran::Inside(zip).Find("samples/kick.wav"), kick);
        EXPECT_EQ(*Veloran::Inside(zip).Find("empty"), "");
        // This tool writes 20 where AddFile writes 0. The reader accepts the value and keeps it in
        // the record.
        EXPECT_EQ(Veloran::Inside(zip).GetDirectory()[0].versionNeeded, 20);
        EXPECT_EQ(Veloran::Inside(zip).GetDirectory()[0].lastModTime, 0x74A4);
        EXPECT_EQ(Veloran::Inside(zip).GetDirectory()[0].lastModDate, 0x5265);
    }
    // Extra fields in the local headers do not change what is read.
    ZipFile plain;
    ZipFile extra;
    ASSERT_EQ(ReadError(ReadFixture("python_stored.zip"), plain), "");
    ASSERT_EQ(ReadError(ReadFixture("python_stored_extra.zip"), extra), "");
    EXPECT_EQ(plain.GetData(), extra.GetData());
    // The bytes of the extra field are kept in the record even though the contents are the same as
    // in the plain archive.
    EXPECT_EQ(Veloran::Inside(extra).GetDirectory()[0].extraField.size(), 9u);
}

TEST(ZipFileRead, NoDataGivesAWarningAndNothing)
{
    // The inputs are nothing at all, a signature cut after three bytes, four bytes that are no
    // signature, and the end record alone, which is exactly what writing an empty ZipFile gives.
    const std::vector<std::string> inputs = {"", "PK\x03", "abcd",
                                             std::string("PK\x05\x06", 4) + std::string(18, '\0')};
    for (const std::string& input : inputs)
    {
        // A new capture for each input makes the count of 1 apply to that input alone.
        LogLines log;
        ZipFile zip;
        EXPECT_EQ(ReadError(input, zip), "") << input.size();
        EXPECT_TRUE(zip.GetData().empty());
        EXPECT_TRUE(Veloran::Inside(zip).GetDirectory().empty());
        EXPECT_EQ(log.Count("common", "warning", "there is no data in this zip, or it is corrupted"), 1);
    }
    // A stream that cannot be read at all.
    LogLines log;
    ZipFile zip;
    // The file cannot be opened, so the stream is already in a failed state when Read gets it.
    // That is treated like an archive without data, without an exception.
    std::ifstream missing("/nonexistent/folder/bundle.zip", std::ios::binary);
    zip.Read(missing);
    EXPECT_TRUE(zip.GetData().empty());
    EXPECT_EQ(log.Count("common", "warning", "there is no data in this zip, or it is corrupted"), 1);
}

TEST(ZipFileRead, StructureErrors)
{
    struct Case
    {
        const char* what;
        void (*patch)(std::string&);
        const char* message;
    };
    // The messages print signatures in decimal: 16909060 is 0x01020304, 101010256 is the end
    // record's signature and 33639248 that of a central record.
    const Case cases[] = {
        {"end signature", [](std::string& b) { Set32(b, kEnd, 0x01020304); },
         "incorrect file format, signature of end dir central in zip file is 16909060"},
        {"this disk", [](std::string& b) { Set16(b, kEnd + 4, 1); },
         "We dont support more than one disk, this disk id is 1the central dir records start on disk 0"},
        {"central directory disk", [](std::string& b) { Set16(b, kEnd + 6, 3); },
         "We dont support more than one disk, this disk id is 0the central dir records start on disk 3"},
        {"record counts", [](std::string& b) { Set16(b, kEnd + 8, 1); },
         "We dont support more than one disk, this disk id is "},
        {"count beyond the records",
         [](std::string& b) {
             // Both counts are raised together, so they still agree and the check for a single
             // disk passes. The third record is then looked for at 158, where the end record
             // starts.
             Set16(b, kEnd + 8, 3);
             Set16(b, kEnd + 10, 3);
         },
         "incorrect file format, signature of dir central in zip file is 101010256"},
        {"local offset at a central record", [](std::string& b) { Set32(b, kCentralB + 42, kCentralA); },
         "incorrect file format, signature of local header in zip file is 33639248"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        LogLines log;
        // Each case starts from an undamaged archive, so a failure comes from its own patch alone.
        std::string bytes = TwoEntryArchive();
        c.patch(bytes);
        ZipFile zip;
        const std::string error = ReadError(bytes, zip);
        // The thrown text is the message followed by the source position.
        EXPECT_TRUE(StartsWith(error, std::string(c.message) + "(Veloran::zip::ZipFile::")) << error;
        // The logged text has no source position and is compared whole, while the thrown text is
        // compared only at its beginning.
        EXPECT_EQ(log.Count("common", "error", c.message), 1);
    }
}

TEST(ZipFileRead, HeaderThatDiffersFromItsRecord)
{
    // The record of "b" points at the local header of "a".
    LogLines log;
    std::string bytes = TwoEntryArchive();
    Set32(bytes, kCentralB + 42, kLocalA);
    ZipFile zip;
    const std::string error = ReadError(bytes, zip);
    // Each pair shows the local header's value and then the record's value in brackets. Header "a"
    // has size 2 and its CRC, record "b" has zeros, and the last pair shows the two names.
    const std::string expected = "incorrect local header always 0[0]\n" + std::string(284, ' ') +
                                 "crc32, compressedsize, uncompressed, compressmethod, filename \n" +
                                 std::to_string(ZipCrc32Of("xy")) + "[0]\n" + "2[0]\n" + "2[0]\n" + "0[0]\n" + "a[b]\n";
    EXPECT_TRUE(StartsWith(error, expected + "(Veloran::zip::ZipFile::ReadLocalHeader:")) << error;
    ASSERT_EQ(log.mLines.size(), 1u);
    EXPECT_EQ(log.mLines[0].message, expected);
    // What was read before the error stays.
    EXPECT_EQ(Veloran::Inside(zip).GetDirectory().size(), 2u);
    // Contents are read in the order of the records, so "a" was stored before the record of "b"
    // failed.
    ASSERT_NE(Veloran::Inside(zip).Find("a"), nullptr);
    EXPECT_EQ(Veloran::Inside(zip).Find("b"), nullptr);
}

TEST(ZipFileRead, CorruptedOrCompressedContentIsRefused)
{
    struct Case
    {
        const char* what;
        void (*patch)(std::string&);
        const char* prefix;
    };
    // Byte 30 of the archive is the name "a" and byte 31 the first content byte. A field patched
    // in both header and record still agrees with itself, so the comparison of the two passes and
    // a later check has to refuse it.
    const Case cases[] = {
        {"content changed", [](std::string& b) { b[31] = 'z'; }, "incorrect file format, the crc32 of a is "},
        {"crc of both records changed",
         [](std::string& b) {
             // With both copies changed alike, only the CRC computed over the content can show the
             // difference.
             Set32(b, kLocalA + 14, 7);
             Set32(b, kCentralA + 16, 7);
         },
         "incorrect file format, the crc32 of a is "},
        {"crc of the local header only", [](std::string& b) { Set32(b, kLocalA + 14, 7); },
         "incorrect local header always 0[0]\n"},
        {"deflated entry",
         [](std::string& b) {
             // Method 8 is deflate. The field lies at offset 8 of a local header but at offset 10
             // of a central record.
             Set16(b, kLocalA + 8, 8);
             Set16(b, kCentralA + 10, 8);
         },
         "We dont support compressed entries, the compression method of a is 8"},
        {"stored sizes differ",
         [](std::string& b) {
             // A stored entry is not compressed, so its two sizes must be equal; here they are 2
             // and 5.
             Set32(b, kLocalA + 22, 5);
             Set32(b, kCentralA + 24, 5);
         },
         "incorrect file format, the stored entry a has a compressed size of 2 and an uncompressed size of 5"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        LogLines log;
        std::string bytes = TwoEntryArchive();
        c.patch(bytes);
        ZipFile zip;
        const std::string error = ReadError(bytes, zip);
        EXPECT_TRUE(StartsWith(error, c.prefix)) << error;
        // Content that fails a check must not be left where a caller could take it for good data.
        EXPECT_EQ(Veloran::Inside(zip).Find("a"), nullptr);
    }
}

TEST(ZipFileRead, LengthsAndOffsetsBeyondTheFile)
{
    struct Case
    {
        const char* what;
        void (*patch)(std::string&);
    };
    // Each patch makes a length or an offset point outside the archive, or shortens the archive
    // itself. For example, an offset of 170 lies inside the 180 bytes, but a 30-byte header there
    // would end at 200.
    const Case cases[] = {
        {"compressed size beyond the end", [](std::string& b) { Set32(b, kLocalA + 18, 0xFFFFFFF0u); }},
        {"name length beyond the end", [](std::string& b) { Set16(b, kLocalA + 26, 0xFFFF); }},
        {"central name length beyond the end", [](std::string& b) { Set16(b, kCentralB + 28, 0xFFFF); }},
        {"local header offset beyond the end", [](std::string& b) { Set32(b, kCentralA + 42, 100000); }},
        {"local header offset near the end", [](std::string& b) { Set32(b, kCentralA + 42, 170); }},
        {"record size beyond the end",
         [](std::string& b) {
             // The uncompressed size of the local header stays 2 and so differs from the record.
             // The expected message is still about the file format, so the length is judged before
             // header and record are compared.
             Set32(b, kLocalA + 18, 0x7FFFFFFF);
             Set32(b, kCentralA + 20, 0x7FFFFFFF);
             Set32(b, kCentralA + 24, 0x7FFFFFFF);
         }},
        {"cut inside the first local header", [](std::string& b) { b.resize(20); }},
        {"cut before the central directory", [](std::string& b) { b.resize(kCentralA); }},
        {"cut inside the end record", [](std::string& b) { b.resize(kEnd + 10); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        LogLines log;
        std::string bytes = TwoEntryArchive();
        c.patch(bytes);
        ZipFile zip;
        const std::string error = ReadError(bytes, zip);
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(StartsWith(error, "incorrect file format, ")) << error;
    }
}

TEST(ZipFileRead, EveryTruncationStopsCleanly)
{
    const std::string bytes = TwoEntryArchive();
    // Lengths 0 to 3 cannot hold a signature and give only the warning, 4 to 177 give an error,
    // and 178 and 179 read completely.
    for (std::size_t length = 0; length < bytes.size(); ++length)
    {
        SCOPED_TRACE(length);
        ZipFile zip;
        const std::string error = ReadError(bytes.substr(0, length), zip);
        // The end record's comment length (its last two bytes) is never needed.
        if (length < 4 || length >= bytes.size() - 2)
            EXPECT_EQ(error, "");
        else
            EXPECT_FALSE(error.empty());
        // Even after an error, no content may be longer than the input it came from.
        for (const auto& [name, content] : zip.GetData())
            EXPECT_LE(content.size(), length);
    }
}

TEST(ZipFileRead, CentralOffsetThatDisagreesIsLoggedAndIgnored)
{
    LogLines log;
    std::string bytes = TwoEntryArchive();
    // The true offset is 64. The entries are found by parsing, so the wrong value is logged and
    // the read still succeeds.
    Set32(bytes, kEnd + 16, 65);
    ZipFile zip;
    ASSERT_EQ(ReadError(bytes, zip), "");
    EXPECT_EQ(*Veloran::Inside(zip).Find("a"), "xy");
    EXPECT_EQ(*Veloran::Inside(zip).Find("b"), "");
    EXPECT_EQ(log.Count("common", "error",
                        "the position of the central directory computed by parsing the file and the one using the "
                        "end central dir are different"),
              1);
}

TEST(ZipFileRead, RepeatedNameKeepsTheFirstContent)
{
    // Both names are one byte long and the contents match those of TwoEntryArchive in length, so
    // its offsets apply to this archive too.
    ZipFile source;
    ASSERT_TRUE(Add(source, "a", "xy"));
    ASSERT_TRUE(Add(source, "c", ""));
    std::string bytes = Written(source);
    // Rename "c" to "a" in its local header and its central record.
    bytes[kLocalB + 30] = 'a';
    bytes[kCentralB + 46] = 'a';
    ZipFile zip;
    ASSERT_EQ(ReadError(bytes, zip), "");
    // Both records stay in the directory while the content map keeps one entry, so the two may
    // differ in size after a read.
    ASSERT_EQ(Veloran::Inside(zip).GetDirectory().size(), 2u);
    EXPECT_EQ(Veloran::Inside(zip).GetDirectory()[1].fileName, "a");
    EXPECT_EQ(zip.GetData().size(), 1u);
    EXPECT_EQ(*Veloran::Inside(zip).Find("a"), "xy");
}

TEST(ZipFileRead, OverlappingEntriesCannotMultiplyTheContent)
{
    // One large entry, and many records all pointing at it: the stored bytes
    // would add up to far more than the file holds.
    ZipFile source;
    ASSERT_TRUE(Add(source, "big", std::string(4096, 'q')));
    const std::string single = Written(source);
    // The offset of the central directory is the field at byte 16 of the 22-byte end record, which
    // is 6 bytes before the end.
    const std::size_t centralStart = Get32(single, single.size() - 6);
    const std::string record = single.substr(centralStart, single.size() - 22 - centralStart);
    std::string bytes = single.substr(0, centralStart);
    // The archive has 4129 bytes of entry, 100 records of 49 bytes and the end record, 9051 in
    // all, while the records together claim 409600 bytes of content.
    const std::uint16_t copies = 100;
    for (int i = 0; i < copies; ++i)
        bytes += record;
    std::string end = single.substr(single.size() - 22);
    // Counts and directory size are made to match the copies, so no other check stops the read
    // before the total of the contents does.
    Set16(end, 8, copies);
    Set16(end, 10, copies);
    Set32(end, 12, static_cast<std::uint32_t>(record.size() * copies));
    bytes += end;
    LogLines log;
    ZipFile zip;
    EXPECT_TRUE(StartsWith(ReadError(bytes, zip), "incorrect file format, the entries of the zip file hold more"));
}

TEST(ZipFileRead, ManyEntries)
{
    // 65535 entries, the most the record counts can say.
    ZipFile zip;
    // The entries are built by hand, local part and central part side by side, and joined at the
    // end, so the test covers the reader without AddFile.
    std::string bytes;
    std::string central;
    const std::uint16_t count = 65535;
    const std::uint32_t crc = ZipCrc32Of("c");
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const std::string name = std::to_string(i);
        // Fields that are not set stay zero: the versions, flags, time and date, and the method,
        // which makes the entry a stored one.
        std::string local(30, '\0');
        Set32(local, 0, kLocalHeaderSignature);
        Set32(local, 14, crc);
        Set32(local, 18, 1);
        Set32(local, 22, 1);
        Set16(local, 26, static_cast<std::uint16_t>(name.size()));
        std::string record(46, '\0');
        Set32(record, 0, kCentralDirectorySignature);
        Set32(record, 16, crc);
        Set32(record, 20, 1);
        Set32(record, 24, 1);
        Set16(record, 28, static_cast<std::uint16_t>(name.size()));
        // The offset is taken before this entry is appended, when the size of the local part is
        // exactly where its header will start.
        Set32(record, 42, static_cast<std::uint32_t>(bytes.size()));
        bytes += local + name + "c";
        central += record + name;
    }
    std::string end(22, '\0');
    Set32(end, 0, kEndOfCentralDirectorySignature);
    Set16(end, 8, count);
    Set16(end, 10, count);
    Set32(end, 12, static_cast<std::uint32_t>(central.size()));
    Set32(end, 16, static_cast<std::uint32_t>(bytes.size()));
    bytes += central + end;
    ASSERT_EQ(ReadError(bytes, zip), "");
    EXPECT_EQ(Veloran::Inside(zip).GetDirectory().size(), count);
    EXPECT_EQ(zip.GetData().size(), count);
    // Numbering starts at 0, so this is the last entry, and finding it shows that the 16-bit count
    // did not wrap.
    EXPECT_EQ(*Veloran::Inside(zip).Find("65534"), "c");
}

TEST(ZipFileWriteToFile, ReplacesThroughATemporaryFile)
{
    logtest::TempDir dir;
    const std::string path = dir / "bundle.zip";
    // The target exists beforehand, so the test covers the replacement of a file and not just its
    // creation.
    logtest::WriteFile(path, "old content");
    ZipFile zip;
    ASSERT_TRUE(Add(zip, "a", "xy"));
    ASSERT_TRUE(Add(zip, "b", ""));
    ASSERT_TRUE(zip.WriteToFile(path));
    // Equal bytes are possible because both archives use the default moment of Add; with the
    // current time they would differ.
    EXPECT_EQ(logtest::ReadFile(path), TwoEntryArchive());
    // Nothing else is left in the folder.
    int files = 0;
    for (const auto& item : std::filesystem::directory_iterator(dir.Path()))
    {
        (void)item;
        // Only the number of items counts: a temporary file left beside the target would make it
        // 2.
        ++files;
    }
    EXPECT_EQ(files, 1);

    std::ifstream in(path, std::ios::binary);
    ZipFile back;
    back.Read(in);
    EXPECT_EQ(back.GetData(), zip.GetData());
}

TEST(ZipFileWriteToFile, FailureLeavesTheTargetAlone)
{
    LogLines log;
    logtest::TempDir dir;
    ZipFile zip;
    ASSERT_TRUE(Add(zip, "a", "xy"));
    // No such folder.
    EXPECT_FALSE(zip.WriteToFile(dir / "missing/bundle.zip"));
    // The target is a folder with content: the rename fails, the folder stays.
    const std::string folder = dir / "taken";
    // A folder that is not empty cannot be replaced by renaming a file over it, so the failure
    // comes at the last step, after the temporary file was written.
    logtest::WriteFile(folder + "/keep.txt", "keep");
    EXPECT_FALSE(zip.WriteToFile(folder));
    EXPECT_EQ(logtest::ReadFile(folder + "/keep.txt"), "keep");
    int files = 0;
    for (const auto& item : std::filesystem::directory_iterator(dir.Path()))
    {
        (void)item;
        ++files;
    }
    EXPECT_EQ(files, 1); // only "taken": no temporary file is left behind
}

// The index keeps no content; each entry read through its buffer, by small
// reads, one long read or after seeks, is the content Read finds.
TEST(ZipFileIndex, EntriesReadInPlaceAreWhatReadFinds)
{
    ZipFile zip;
    std::string large;
    // The added i / 256 shifts the pattern by one in each run of 256 bytes: position 0 holds 0 and
    // position 256 holds 1. A block read from a place 256 bytes off is therefore noticed.
    for (int i = 0; i < 200000; ++i)
        large.push_back(static_cast<char>(i * 31 + i / 256));
    const std::vector<std::pair<std::string, std::string>> entries = {
        {"large", large}, {"small", "a few bytes"}, {"empty", ""}, {"large", "repeated name"}};
    // The result is not checked, because the second "large" is refused. Three entries remain and
    // the first content stays.
    for (const auto& [name, content] : entries)
        Add(zip, name, content);
    const std::string bytes = Written(zip);
    ZipFile read;
    ASSERT_EQ(ReadError(bytes, read), "");

    // This stream has to outlive all the buffers below, since each one reads through its stream
    // buffer and moves its position.
    std::istringstream in(bytes);
    ZipFile index;
    index.Read(in, ZipFile::Contents::InPlace);
    EXPECT_TRUE(index.GetData().empty());
    // Keeping no content must not change the records themselves.
    EXPECT_EQ(Veloran::Inside(index).GetDirectory(), Veloran::Inside(read).GetDirectory());
    ASSERT_EQ(index.GetLocations().size(), read.GetData().size());
    for (const auto& [name, location] : index.GetLocations())
    {
        SCOPED_TRACE(name);
        const std::string& expected = *Veloran::Inside(read).Find(name);
        // Both kinds of read find each content at the same place.
        EXPECT_EQ(read.GetLocations().at(name).mOffset, location.mOffset);
        EXPECT_EQ(read.GetLocations().at(name).mSize, location.mSize);
        {
            ZipEntryBuffer buffer(*in.rdbuf(), location);
            std::istream stream(&buffer);
            // The iterators take one character at a time, so this path runs through the refilling
            // of the block, again and again for the large entry.
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(stream), {}), expected);
        }
        {
            ZipEntryBuffer buffer(*in.rdbuf(), location);
            std::istream stream(&buffer);
            // Ten bytes more than the entry holds are asked for. The read must stop at the end of
            // the entry and not run on into the header that follows it in the archive.
            std::string whole(expected.size() + 10, '?');
            stream.read(whole.data(), static_cast<std::streamsize>(whole.size()));
            EXPECT_EQ(static_cast<std::size_t>(stream.gcount()), expected.size());
            whole.resize(static_cast<std::size_t>(stream.gcount()));
            EXPECT_EQ(whole, expected);
        }
        {
            ZipEntryBuffer buffer(*in.rdbuf(), location);
            std::istream stream(&buffer);
            stream.seekg(0, std::ios::end);
            EXPECT_EQ(static_cast<std::size_t>(stream.tellg()), expected.size());
            // A third of the size gives 66666 for the large entry, 3 for the 11 bytes of "small"
            // and 0 for the empty one.
            const std::size_t middle = expected.size() / 3;
            stream.seekg(static_cast<std::streamoff>(middle));
            char first = 0;
            // The empty entry has no byte to read at the middle, so it takes part only in the
            // seeks to the end and past it.
            if (middle < expected.size())
            {
                stream.get(first);
                EXPECT_EQ(first, expected[middle]);
                EXPECT_EQ(static_cast<std::size_t>(stream.tellg()), middle + 1);
                // The step back undoes the single read, so the rest starts at the middle again. It
                // also checks a seek relative to the current position.
                stream.seekg(-1, std::ios::cur);
                EXPECT_EQ(std::string(std::istreambuf_iterator<char>(stream), {}), expected.substr(middle));
            }
            // The flags are cleared so that the failure tested below can only come from the seek
            // itself. The position equal to the size was accepted earlier; one further must not
            // be.
            stream.clear();
            stream.seekg(static_cast<std::streamoff>(expected.size() + 1));
            EXPECT_TRUE(stream.fail()); // no seek past the entry
        }
    }
}

TEST(ZipFileIndex, RefusesWhatReadRefuses)
{
    const std::string bytes = TwoEntryArchive();
    std::vector<std::string> inputs;
    // The upper bound is included, so the last of these 181 inputs is the whole archive, which
    // both reads accept. Up to there the traced index is also the length of the input.
    for (std::size_t length = 0; length <= bytes.size(); ++length)
        inputs.push_back(bytes.substr(0, length));
    std::string changed = bytes;
    // One content byte changes while the sizes stay valid, so the read in place has to compute the
    // CRC-32 although it keeps nothing.
    changed[31] = 'z';
    inputs.push_back(changed);
    std::string crc = bytes;
    // The CRC is changed in header and record alike, so they agree with each other but not with
    // the content.
    Set32(crc, kLocalA + 14, 7);
    Set32(crc, kCentralA + 16, 7);
    inputs.push_back(crc);
    // A local header that differs from its record.
    std::string differs = bytes;
    Set32(differs, kCentralB + 42, kLocalA);
    inputs.push_back(differs);
    for (std::size_t i = 0; i < inputs.size(); ++i)
    {
        SCOPED_TRACE(i);
        ZipFile read;
        ZipFile index;
        // The texts include the source position, so both kinds of read must fail at the same
        // check, or both return the empty string.
        EXPECT_EQ(IndexError(inputs[i], index), ReadError(inputs[i], read));
    }
}
