#include "updatemanager/src/ZipExtractor.h"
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

// How an archive of stored entries is written: with its sizes in the local
// headers, the same with ZIP64 records, or as a stream (sizes after the data).
enum class Writer
{
    Seekable,
    Zip64,
    Stream,
};

void MakeStoredZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries,
                   Writer writer)
{
    std::ostringstream out;
    Poco::Zip::Compress compress(out, writer != Writer::Stream, writer == Writer::Zip64);
    for (const auto& [name, content] : entries)
    {
        std::istringstream in(content);
        compress.addFile(in, Poco::DateTime(), Poco::Path(name, Poco::Path::PATH_UNIX), Poco::Zip::ZipCommon::CM_STORE);
    }
    compress.close();
    WriteFile(path, out.str());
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
    for (const Writer writer : {Writer::Seekable, Writer::Zip64, Writer::Stream})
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
