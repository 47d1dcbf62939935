#include "basictools/ZipRecords.h"
#include "basictools/testing/AllocationCounter.h"
#include "basictools/testing/HandmadeZip.h"
#include "updatemanager/src/ZipExtractor.h"
#include "updatemanager/src/fuzz/ZipCheckFuzz.h"
#include "updatemanager/src/tests/TestSupport.h"

#include <Poco/Zip/Compress.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace updatertest;
namespace fs = std::filesystem;

namespace
{
// An archive of the given entries (name, content), names stored as given.
void MakeZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries)
{
    std::ofstream out(path, std::ios::binary);
    Poco::Zip::Compress compress(out, true);
    for (const auto& [name, content] : entries)
    {
        std::istringstream in(content);
        if (!name.empty() && name.back() == '/')
            compress.addDirectory(Poco::Path(name, Poco::Path::PATH_UNIX), Poco::DateTime());
        else
            compress.addFile(in, Poco::DateTime(), Poco::Path(name, Poco::Path::PATH_UNIX));
    }
    compress.close();
}

// How Poco's writer writes an archive: with its sizes in the local headers,
// the same with ZIP64 records, or as a stream (sizes after the data), with
// ZIP64 records or without.
enum class Writer
{
    Seekable,
    Zip64,
    Stream,
    StreamZip64,
};

std::string WrittenZip(const std::vector<std::pair<std::string, std::string>>& entries, Writer writer,
                       Poco::Zip::ZipCommon::CompressionMethod method = Poco::Zip::ZipCommon::CM_STORE)
{
    std::ostringstream out;
    Poco::Zip::Compress compress(out, writer == Writer::Seekable || writer == Writer::Zip64,
                                 writer == Writer::Zip64 || writer == Writer::StreamZip64);
    for (const auto& [name, content] : entries)
    {
        std::istringstream in(content);
        compress.addFile(in, Poco::DateTime(), Poco::Path(name, Poco::Path::PATH_UNIX), method);
    }
    compress.close();
    return out.str();
}

void MakeStoredZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries,
                   Writer writer)
{
    WriteFile(path, WrittenZip(entries, writer));
}

// A ZIP64 end record's signature and a size field of petabytes, and the
// fixed part of a record.
const std::string kForgedRecord = std::string("PK\x06\x06\x06\x06\x06\x06\x06\x06\x06\x06", 12) + std::string(44, 'x');

// Replaces every occurrence of what in the file by a text of the same length.
void Patch(const std::string& path, const std::string& what, const std::string& with)
{
    std::string data = ReadFile(path);
    for (std::size_t at = data.find(what); at != std::string::npos; at = data.find(what, at + with.size()))
        data.replace(at, what.size(), with);
    WriteFile(path, data);
}

std::vector<std::string> Listing(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        names.push_back(fs::relative(entry.path(), folder).string());
    std::sort(names.begin(), names.end());
    return names;
}
} // namespace

TEST(ZipEntryNameTest, Table)
{
    const struct
    {
        const char* name;
        bool accepted;
        const char* relative;
    } cases[] = {
        {"a/b.txt", true, "a/b.txt"},
        {"a\\b.txt", true, "a/b.txt"},
        {"./a//b/", true, "a/b"},
        {"../x", false, ""},
        {"a/../../x", false, ""},
        {"a\\..\\..\\x", false, ""},
        {"/etc/passwd", false, ""},
        {"\\etc\\passwd", false, ""},
        {".", false, ""},
        {"", false, ""},
        {"..a/b", true, "..a/b"},
    };
    for (const auto& c : cases)
    {
        fs::path relative;
        EXPECT_EQ(NormaliseZipEntryName(c.name, relative), c.accepted) << c.name;
        if (c.accepted)
        {
            EXPECT_EQ(relative.string(), c.relative) << c.name;
        }
    }
}

TEST(ZipExtractTest, ExtractsFoldersAndFilesOverExistingOnes)
{
    TempDir folder;
    const std::string archive = folder / "pack.zip";
    MakeZip(archive, {{"Presets/", ""}, {"Presets/a.preset", "alpha"}, {"readme.txt", std::string(100000, 'r')}});
    WriteFile(folder / "out/readme.txt", "old");
    std::string error;
    ASSERT_EQ(ExtractZipArchive(archive, folder / "out", ZipLimits(), error), ZipResult::Extracted) << error;
    EXPECT_EQ(ReadFile(folder / "out/Presets/a.preset"), "alpha");
    EXPECT_EQ(ReadFile(folder / "out/readme.txt"), std::string(100000, 'r'));
    EXPECT_EQ(Listing(folder / "out"), (std::vector<std::string>{"Presets", "Presets/a.preset", "readme.txt"}));
}

TEST(ZipExtractTest, EntriesLeavingTheFolderInstallNothing)
{
    // Stored names are patched after the archive was made (the compressor would refuse them).
    const struct
    {
        const char* stored;
        const char* patched;
    } cases[] = {
        {"xx/evil.sh", "../evil.sh"},
        {"Xetc/passwd", "/etc/passwd"},
        {"aa/bb/xx/x.sh", "aa/../../x.sh"},
    };
    for (const auto& c : cases)
    {
        TempDir folder;
        const std::string archive = folder / "pack.zip";
        MakeZip(archive, {{"good.txt", "g"}, {c.stored, "bad"}});
        Patch(archive, c.stored, c.patched);
        std::string error;
        EXPECT_EQ(ExtractZipArchive(archive, folder / "out/in", ZipLimits(), error), ZipResult::Refused) << c.patched;
        EXPECT_NE(error.find("leaves the destination"), std::string::npos) << error;
        EXPECT_FALSE(fs::exists(folder / "out/in/good.txt"));
        EXPECT_FALSE(fs::exists(folder / "out/evil.sh"));
        EXPECT_FALSE(fs::exists(folder / "out/x.sh"));
    }
}

// An archive whose last entry cannot be put in place installs nothing: the
// files already moved go, the ones they replaced come back.
TEST(ZipExtractTest, AFailureHalfWayLeavesTheFolderAsItWas)
{
    TempDir folder;
    const std::string archive = folder / "pack.zip";
    MakeZip(archive, {{"a.txt", "new a"}, {"b/new.txt", "new b"}, {"z.txt", "new z"}});
    WriteFile(folder / "out/a.txt", "old a");
    fs::create_directories(folder / "out/z.txt");
    std::string error;
    EXPECT_EQ(ExtractZipArchive(archive, folder / "out", ZipLimits(), error), ZipResult::Failed);
    EXPECT_NE(error.find("a folder is in the way"), std::string::npos) << error;
    EXPECT_EQ(ReadFile(folder / "out/a.txt"), "old a");
    EXPECT_EQ(Listing(folder / "out"), (std::vector<std::string>{"a.txt", "z.txt"}));
}

TEST(ZipExtractTest, TotalSizeIsCapped)
{
    TempDir folder;
    const std::string archive = folder / "bomb.zip";
    MakeZip(archive, {{"a.bin", std::string(600000, 'a')}, {"b.bin", std::string(600000, 'b')}});
    ZipLimits limits;
    limits.maxTotalBytes = 1000000;
    std::string error;
    EXPECT_EQ(ExtractZipArchive(archive, folder / "out", limits, error), ZipResult::Refused);
    EXPECT_TRUE(!fs::exists(folder / "out") || fs::is_empty(folder / "out"));
    limits.maxTotalBytes = 1200000;
    EXPECT_EQ(ExtractZipArchive(archive, folder / "out", limits, error), ZipResult::Extracted) << error;
}

TEST(ZipExtractTest, EntryCountIsCapped)
{
    TempDir folder;
    const std::string archive = folder / "many.zip";
    MakeZip(archive, {{"a", "1"}, {"b", "2"}, {"c", "3"}});
    ZipLimits limits;
    limits.maxEntries = 2;
    std::string error;
    EXPECT_EQ(ExtractZipArchive(archive, folder / "out", limits, error), ZipResult::Refused);
    EXPECT_NE(error.find("more than 2 entries"), std::string::npos) << error;

    // A ZIP64 end record declaring 2^40 entries is refused by its count.
    const std::string declared = folder / "declared.zip";
    MakeStoredZip(declared, {{"a", "1"}}, Writer::Zip64);
    std::string bytes = ReadFile(declared);
    const std::size_t record = bytes.rfind("PK\x06\x06");
    ASSERT_NE(record, std::string::npos);
    for (const std::size_t field : {24, 32})
        bytes.replace(record + field, 8, std::string("\0\0\0\0\0\x01\0\0", 8));
    WriteFile(declared, bytes);
    EXPECT_EQ(ExtractZipArchive(declared, folder / "out", ZipLimits(), error), ZipResult::Refused);
    EXPECT_NE(error.find("more than 100000 entries"), std::string::npos) << error;
}

// Entry data that holds "PK\x06\x06" with a size that does not fit (by
// chance in compressed data, always in a stored archive) is no record: such
// archives extract, however they were written.
TEST(ZipExtractTest, AStrayZip64RecordInEntryDataExtracts)
{
    const std::vector<std::pair<std::string, std::string>> entries = {
        {"a.txt", "alpha"}, {"b/stray.bin", "bb" + kForgedRecord + "bb"}, {"c.bin", kForgedRecord}};
    for (const Writer writer : {Writer::Seekable, Writer::Zip64, Writer::Stream, Writer::StreamZip64})
    {
        SCOPED_TRACE(static_cast<int>(writer));
        TempDir folder;
        const std::string archive = folder / "pack.zip";
        MakeStoredZip(archive, entries, writer);
        std::string error;
        ASSERT_EQ(ExtractZipArchive(archive, folder / "out", ZipLimits(), error), ZipResult::Extracted) << error;
        for (const auto& [name, content] : entries)
            EXPECT_EQ(ReadFile(folder / ("out/" + name)), content) << name;
    }
}

// Bytes put before an archive, its offsets counting them, with a record in
// its data: the reader passes the stub by and reads the archive whole.
TEST(ZipExtractTest, AnArchiveBehindAStubExtracts)
{
    Veloran::Testing::HandmadeZip::Layout layout;
    layout.entries = {{"a.txt", "alpha"}, {"b/stray.bin", "bb" + kForgedRecord + "bb"}};
    layout.prefix = "#!/bin/sh\nexit 0\n";
    layout.crcs = true;
    TempDir folder;
    WriteFile(folder / "stub.zip", Veloran::Testing::HandmadeZip::Build(layout));
    std::string error;
    ASSERT_EQ(ExtractZipArchive(folder / "stub.zip", folder / "out", ZipLimits(), error), ZipResult::Extracted)
        << error;
    for (const auto& entry : layout.entries)
        EXPECT_EQ(ReadFile(folder / ("out/" + entry.name)), entry.data) << entry.name;
}

// A ZIP64 end record that the reader would meet and that declares more than
// the archive holds is refused before the reader allocates what it declares.
TEST(ZipExtractTest, AForgedZip64RecordIsRefused)
{
    TempDir folder;
    const std::string plain = folder / "plain.zip";
    MakeStoredZip(plain, {{"a.txt", "alpha"}, {"b.txt", "beta"}}, Writer::Seekable);
    std::string beforeDirectory = ReadFile(plain);
    beforeDirectory.insert(beforeDirectory.find("PK\x01\x02"), kForgedRecord);

    MakeStoredZip(plain, {{"a.txt", "alpha"}}, Writer::Zip64);
    std::string located = ReadFile(plain);
    located.replace(located.rfind("PK\x06\x06") + 4, 8, std::string(8, '\x06'));

    // A descriptor signature followed by the size of the bytes before it
    // ends the entry early for the reader, which then meets the record.
    std::string descriptor = "PK\x07\x08";
    descriptor += std::string("\0\0\0\0\x02\0\0\0\x02\0\0\0", 12);
    MakeStoredZip(plain, {{"a.txt", "ab" + descriptor + kForgedRecord}}, Writer::Stream);
    const std::string misled = ReadFile(plain);

    const struct
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"a record before the directory", beforeDirectory},
        {"the record the locator points at", located},
        {"a record after a descriptor made to end an entry early", misled},
    };
    for (const auto& c : cases)
    {
        const std::string archive = folder / "forged.zip";
        WriteFile(archive, c.bytes);
        std::string error;
        EXPECT_EQ(ExtractZipArchive(archive, folder / "out", ZipLimits(), error), ZipResult::Failed) << c.what;
        EXPECT_NE(error.find("ZIP64 end record"), std::string::npos) << c.what << ": " << error;
        EXPECT_FALSE(fs::exists(folder / "out")) << c.what;
    }
}

// Archives made to lead the reader, which walks them from the first byte,
// away from their directory: to a ZIP64 end record that declares 8 GiB, to
// local headers the directory does not count, or to one it does not list
// (with a directory record of its own before the directory).
// They install nothing, and the reader never allocates what they declare.
TEST(ZipExtractTest, ArchivesThatLeadTheReaderAwayFromTheirDirectoryInstallNothing)
{
    namespace HandmadeZip = Veloran::Testing::HandmadeZip;
    namespace Forged = HandmadeZip::Forged;
    HandmadeZip::Layout between;
    between.entries = {{"a.txt", "alpha"}, {"b.txt", "bravo"}};
    between.gap = HandmadeZip::LocalHeader("evil.txt", 0, 4, 4) + "evil";
    const std::string twice = HandmadeZip::WithDirectory(
        HandmadeZip::LocalHeader("a.txt", 0, 5, 5) + "alpha",
        HandmadeZip::CentralHeader("a.txt", 0, 5, 5, 0) + HandmadeZip::CentralHeader("b.txt", 0, 5, 5, 0), 2);
    const struct
    {
        const char* what;
        std::string bytes;
        std::size_t maxEntries;
        ZipResult result;
        const char* error;
    } cases[] = {
        {"a 32-bit descriptor behind a ZIP64 field", Forged::RecordAfterNarrowDescriptor(), 100, ZipResult::Failed,
         "ZIP64 end record"},
        {"a 64-bit descriptor without a ZIP64 field", Forged::RecordAfterWideDescriptor(), 100, ZipResult::Failed,
         "ZIP64 end record"},
        {"a 64-bit size beyond 4 GiB", Forged::RecordAfterSizeBeyond4GiB(), 100, ZipResult::Failed, "ZIP64 end record"},
        {"2 entries declared, 302 local headers, 100 allowed", Forged::HeadersAfterNarrowDescriptor(300), 100,
         ZipResult::Refused, "more than 100 entries"},
        {"a local header between the entries and the directory", HandmadeZip::Build(between), 100, ZipResult::Failed,
         "entry evil.txt is not in its directory"},
        {"a directory that lists one entry under two names", twice, 100, ZipResult::Failed,
         "its directory does not match its entries"},
        {"a local header and a directory record before the directory",
         Forged::UncountedEntry("a.txt", "alpha", "evil.txt", "evil"), 100, ZipResult::Failed,
         "entry evil.txt is not in its directory"},
    };
    for (const auto& c : cases)
    {
        TempDir folder;
        WriteFile(folder / "forged.zip", c.bytes);
        WriteFile(folder / "out/kept.txt", "kept");
        ZipLimits limits;
        limits.maxEntries = c.maxEntries;
        std::string error;
        ZipResult result;
        {
            // A reader led to the record fails on the cap, not on the memory.
            Veloran::Testing::ScopedAllocationLimit capped(64 << 20);
            result = ExtractZipArchive(folder / "forged.zip", folder / "out", limits, error);
        }
        EXPECT_EQ(result, c.result) << c.what << ": " << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(Listing(folder / "out"), (std::vector<std::string>{"kept.txt"})) << c.what;
    }
}

// A stored entry of 4 GiB (a sparse file) whose local header holds two
// ZIP64 sizes, and at data + 1,000 a record declaring 3 GiB that the reader
// would meet: refused before the reader reads it.
TEST(ZipExtractTest, ALargeEntryWithTwoZip64SizesIsRefusedBeforeTheReaderReadsIt)
{
    namespace HandmadeZip = Veloran::Testing::HandmadeZip;
    TempDir folder;
    ASSERT_TRUE(HandmadeZip::WriteSparse(folder / "big.zip", HandmadeZip::Forged::TwoZip64FieldsInALargeEntry()));
    std::string error;
    ZipResult result;
    {
        // A reader led to the record fails on the cap, not on the memory.
        Veloran::Testing::ScopedAllocationLimit capped(64 << 20);
        result = ExtractZipArchive(folder / "big.zip", folder / "out", ZipLimits(), error);
    }
    EXPECT_EQ(result, ZipResult::Failed);
    EXPECT_NE(error.find("ZIP64 end record"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(folder / "out"));
}

// The entry count is read from the end of the directory: an archive that
// declares more entries than allowed is refused before the reader reads
// (and keeps) a header, which it would do for each of them.
TEST(ZipExtractTest, MoreEntriesThanAllowedAreRefusedBeforeAnyHeaderIsRead)
{
    Veloran::Testing::HandmadeZip::Layout many;
    for (int i = 0; i < 5000; ++i)
        many.entries.push_back({"e" + std::to_string(i), ""});
    TempDir folder;
    WriteFile(folder / "many.zip", Veloran::Testing::HandmadeZip::Build(many));
    ZipLimits limits;
    limits.maxEntries = 100;
    std::string error;
    long allocations = 0;
    ZipResult result;
    {
        Veloran::Testing::ScopedAllocationCount counting;
        result = ExtractZipArchive(folder / "many.zip", folder / "out", limits, error);
        allocations = counting.Stop();
    }
    EXPECT_EQ(result, ZipResult::Refused);
    EXPECT_NE(error.find("more than 100 entries"), std::string::npos) << error;
    EXPECT_LT(allocations, 100) << "allocations of the refusal";
}

TEST(ZipExtractTest, DamagedOrMissingArchives)
{
    TempDir folder;
    std::string error;
    EXPECT_EQ(ExtractZipArchive(folder / "none.zip", folder / "out", ZipLimits(), error), ZipResult::CannotOpen);

    WriteFile(folder / "text.zip", "this is not an archive");
    EXPECT_EQ(ExtractZipArchive(folder / "text.zip", folder / "out", ZipLimits(), error), ZipResult::Failed);

    // A stored entry whose data no longer matches its CRC: nothing is installed.
    const std::string archive = folder / "crc.zip";
    {
        std::ofstream out(archive, std::ios::binary);
        Poco::Zip::Compress compress(out, true);
        std::istringstream first("first entry");
        compress.addFile(first, Poco::DateTime(), Poco::Path("first.txt"), Poco::Zip::ZipCommon::CM_STORE);
        std::istringstream second("PAYLOADPAYLOAD");
        compress.addFile(second, Poco::DateTime(), Poco::Path("second.txt"), Poco::Zip::ZipCommon::CM_STORE);
        compress.close();
    }
    Patch(archive, "PAYLOADPAYLOAD", "PAYLOADPAYLOAX");
    EXPECT_EQ(ExtractZipArchive(archive, folder / "crcout", ZipLimits(), error), ZipResult::Failed);
    EXPECT_FALSE(fs::exists(folder / "crcout/first.txt"));
    EXPECT_FALSE(fs::exists(folder / "crcout/second.txt"));
}

namespace
{
namespace HandmadeZip = Veloran::Testing::HandmadeZip;
using Veloran::UpdateManager::Testing::ZipCheckDisagreement;

bool FollowsItsDirectory(const std::string& bytes)
{
    std::istringstream in(bytes);
    Veloran::ZipLayout layout;
    return Veloran::CheckZipArchive(in, 1000, &layout) == Veloran::ZipCheck::Readable && layout.followsDirectory;
}

// An archive of three entries, one of them holding the given bytes, made by
// hand as the layout says.
std::string Handmade(const std::string& held, bool descriptors, bool zip64)
{
    HandmadeZip::Layout layout;
    layout.entries = {{"a.txt", "alpha", descriptors}, {"b.bin", "bb" + held + "bb", descriptors}, {"c/", "", false}};
    layout.zip64Entries = zip64;
    layout.zip64End = zip64;
    return HandmadeZip::Build(layout);
}
} // namespace

// The check against the reader it guards: archives as Poco's writer makes
// them, as other writers do (64-bit sizes after the data of ZIP64 entries,
// the directory in another order, a comment), and the forged ones; each,
// and each with one byte changed in every place. Wherever the check finds
// the archive laid out as its directory says, the reader meets only the
// directory's headers and records, and allocates no more than it holds.
TEST(ZipCheckAgainstTheReaderTest, TheReaderMeetsWhatTheCheckFollows)
{
    const std::vector<std::pair<std::string, std::string>> entries = {
        {"a.txt", "alpha"}, {"b/stray.bin", "bb" + kForgedRecord + "bb"}, {"c.txt", std::string(300, 'c')}};
    HandmadeZip::Layout commented;
    commented.entries = {{"a", "alpha", true}, {"b", "bravo"}};
    commented.reversedDirectory = true;
    commented.comment = "a comment";
    HandmadeZip::Layout stubbed;
    stubbed.entries = {{"a.txt", "alpha"}, {"b.bin", "bb" + kForgedRecord + "bb", true}};
    stubbed.prefix = "#!/bin/sh\nexit 0\n";
    const struct
    {
        std::string what;
        std::string bytes;
        bool follows;
    } bases[] = {
        {"stored, seekable", WrittenZip(entries, Writer::Seekable), true},
        {"stored, ZIP64", WrittenZip(entries, Writer::Zip64), true},
        {"stored, streamed", WrittenZip(entries, Writer::Stream), true},
        {"stored, streamed with ZIP64 records", WrittenZip(entries, Writer::StreamZip64), true},
        {"deflated, seekable", WrittenZip(entries, Writer::Seekable, Poco::Zip::ZipCommon::CM_DEFLATE), true},
        {"deflated, streamed", WrittenZip(entries, Writer::Stream, Poco::Zip::ZipCommon::CM_DEFLATE), true},
        {"handmade", Handmade(kForgedRecord, false, false), true},
        {"handmade, sizes after the data", Handmade(kForgedRecord, true, false), true},
        {"handmade ZIP64, 64-bit sizes after the data", Handmade(kForgedRecord, true, true), true},
        {"handmade, directory last first, a comment", HandmadeZip::Build(commented), true},
        {"handmade behind a stub its offsets count", HandmadeZip::Build(stubbed), true},
        {"a 32-bit descriptor behind a ZIP64 field", HandmadeZip::Forged::RecordAfterNarrowDescriptor(), false},
        {"a 64-bit descriptor without a ZIP64 field", HandmadeZip::Forged::RecordAfterWideDescriptor(), false},
        {"a 64-bit size beyond 4 GiB", HandmadeZip::Forged::RecordAfterSizeBeyond4GiB(), false},
        {"local headers behind a 32-bit descriptor", HandmadeZip::Forged::HeadersAfterNarrowDescriptor(3), false},
    };
    std::size_t followed = 0;
    std::size_t failures = 0;
    for (const auto& base : bases)
    {
        EXPECT_EQ(FollowsItsDirectory(base.bytes), base.follows) << base.what;
        std::vector<std::pair<std::string, std::string>> variants = {{"as made", base.bytes}};
        for (std::size_t at = 0; at < base.bytes.size(); ++at)
        {
            const auto byte = static_cast<unsigned char>(base.bytes[at]);
            for (const int changed : {0x00, 0xFF, byte ^ 0x08, byte + 1})
            {
                variants.push_back(
                    {"byte " + std::to_string(at) + " made " + std::to_string(changed & 0xFF), base.bytes});
                variants.back().second[at] = static_cast<char>(changed);
            }
        }
        for (const auto& [change, variant] : variants)
        {
            std::string disagreement;
            {
                Veloran::Testing::ScopedAllocationLimit capped(64 << 20);
                disagreement = ZipCheckDisagreement(variant);
            }
            followed += FollowsItsDirectory(variant) ? 1 : 0;
            if (!disagreement.empty() && ++failures <= 10)
                ADD_FAILURE() << base.what << ", " << change << ": " << disagreement;
        }
    }
    EXPECT_EQ(failures, 0u);
    // Most changed archives are still laid out as their directory says:
    // the reader is compared on them.
    EXPECT_GT(followed, 10000u);
}

// The fuzz target's seeds: archives of each writer and the forged ones.
TEST(ZipCheckAgainstTheReaderTest, TheFuzzSeedsAgree)
{
    std::size_t seeds = 0;
    for (const fs::directory_entry& seed : fs::directory_iterator(ZIP_CHECK_SEEDS))
    {
        Veloran::Testing::ScopedAllocationLimit capped(64 << 20);
        EXPECT_EQ(ZipCheckDisagreement(ReadFile(seed.path())), "") << seed.path();
        ++seeds;
    }
    EXPECT_GE(seeds, 10u);
}
