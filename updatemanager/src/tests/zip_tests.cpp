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
