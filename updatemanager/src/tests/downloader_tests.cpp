#include "basictools/LogText.h"
#include "updatemanager/src/BackgroundDownloader.h"
#include "updatemanager/src/SSLContextInitializer.h"
#include "updatemanager/src/tests/Inside.h"
#include "updatemanager/src/tests/TestSupport.h"

#include <gtest/gtest.h>

using namespace updatertest;
using Testing::FileRoute;
using Testing::StandInServer;
using Veloran::EscapedForLog;
namespace fs = std::filesystem;

namespace
{
std::string Pattern(std::size_t size, char salt = 0)
{
    std::string data(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        data[i] = static_cast<char>('a' + (i * 13 + i / 509 + static_cast<std::size_t>(salt)) % 26);
    return data;
}

class DownloaderTest : public testing::Test
{
protected:
    DownloaderTest()
    {
        Testing::TrustTestAuthority();
        mTls = std::make_unique<Poco::Veloran::SSLContextInitializer>();
    }

    DownloadItem Item(const std::string& name, const std::string& data, const std::string& checksum)
    {
        DownloadItem item;
        item.url = mServer.FileUrl(name);
        item.destination = mFolder / name;
        item.checksum = checksum;
        item.expectedSize = static_cast<std::int64_t>(data.size());
        return item;
    }

    DownloadStatus RunSingle(BackgroundDownloader& downloader, const DownloadItem& item)
    {
        downloader.StartDownload(item, true);
        Veloran::Inside(downloader).Wait();
        return downloader.status;
    }

    LogLines mLog;
    std::unique_ptr<Poco::Veloran::SSLContextInitializer> mTls;
    TempDir mFolder;
    StandInServer mServer;
};
} // namespace

TEST_F(DownloaderTest, WholeFileIsCheckedAndItsChecksumKept)
{
    const std::string data = Pattern(300000);
    mServer.SetFile("Setup.sh", FileRoute(data));
    BackgroundDownloader downloader;
    EXPECT_EQ(RunSingle(downloader, Item("Setup.sh", data, Testing::Md5Of(data))), DownloadStatus::Completed);
    EXPECT_TRUE(ReadFile(mFolder / "Setup.sh") == data);
    EXPECT_EQ(downloader.checksum, Testing::Md5Of(data));
    EXPECT_EQ(downloader.extension, ".sh");
    EXPECT_EQ(downloader.expectedSize, 300000);
    EXPECT_DOUBLE_EQ(downloader.GetProgress(), 1.0);
}

TEST_F(DownloaderTest, ResumeFetchesTheLast32KibAgain)
{
    const std::string data = Pattern(150000);
    mServer.SetFile("f.bin", FileRoute(data));
    // The partial file's last bytes are wrong: they are fetched again.
    std::string partial = data.substr(0, 100000);
    partial.replace(99000, 1000, std::string(1000, '#'));
    WriteFile(mFolder / "f.bin", partial);
    DownloadItem item = Item("f.bin", data, Testing::Md5Of(data));
    item.downloadedSize = 100000;
    BackgroundDownloader downloader;
    EXPECT_EQ(RunSingle(downloader, item), DownloadStatus::Completed);
    EXPECT_TRUE(ReadFile(mFolder / "f.bin") == data);
    ASSERT_EQ(mServer.Requests().size(), 1u);
    EXPECT_EQ(mServer.Requests()[0].range, "bytes=67232-");
}

TEST_F(DownloaderTest, SmallOrUnknownPartialFilesStartAgain)
{
    const std::string data = Pattern(50000);
    mServer.SetFile("f.bin", FileRoute(data));
    BackgroundDownloader downloader;

    // 20000 bytes on disk as expected: fetched from 0, overwriting.
    WriteFile(mFolder / "f.bin", std::string(20000, '#'));
    DownloadItem item = Item("f.bin", data, Testing::Md5Of(data));
    item.downloadedSize = 20000;
    downloader.keepRunning = 1;
    downloader.HttpDownload(item);
    EXPECT_EQ(downloader.status, DownloadStatus::Completed);
    EXPECT_TRUE(ReadFile(mFolder / "f.bin") == data);
    EXPECT_EQ(mServer.Requests().back().range, "");

    // A size other than the one expected: deleted first.
    WriteFile(mFolder / "f.bin", std::string(90000, '#'));
    item.downloadedSize = 40000;
    downloader.HttpDownload(item);
    EXPECT_EQ(downloader.status, DownloadStatus::Completed);
    EXPECT_TRUE(ReadFile(mFolder / "f.bin") == data);
    EXPECT_EQ(mServer.Requests().back().range, "");
}

TEST_F(DownloaderTest, TheWholeFileForARangedRequestIsWrittenFromItsStart)
{
    const std::string data = Pattern(120000);
    FileRoute route(data);
    route.ignoreRange = true;
    mServer.SetFile("f.bin", route);
    WriteFile(mFolder / "f.bin", std::string(80000, '#'));
    DownloadItem item = Item("f.bin", data, Testing::Md5Of(data));
    item.downloadedSize = 80000;
    BackgroundDownloader downloader;
    EXPECT_EQ(RunSingle(downloader, item), DownloadStatus::Completed);
    EXPECT_TRUE(ReadFile(mFolder / "f.bin") == data);
    EXPECT_EQ(mServer.Requests()[0].range, "bytes=47232-");
}

TEST_F(DownloaderTest, ChecksumsDecide)
{
    const std::string data = Pattern(40000);
    mServer.SetFile("f.bin", FileRoute(data));
    std::string upper = Testing::Md5Of(data);
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const struct
    {
        std::string checksum;
        const char* logged;
    } cases[] = {
        {upper, "Bad checksum for "},
        {"00000000000000000000000000000000", "Bad checksum for "},
        {"", "No expected checksum for "},
        {"\x1B[2J\nFORGED\xE2\x80\xAE", "Bad checksum for "},
    };
    for (const auto& c : cases)
    {
        BackgroundDownloader downloader;
        EXPECT_EQ(RunSingle(downloader, Item("f.bin", data, c.checksum)), DownloadStatus::Failed)
            << EscapedForLog(c.checksum);
        EXPECT_TRUE(mLog.Contains(c.logged)) << EscapedForLog(c.checksum);
    }
    // A checksum that came from elsewhere is logged escaped, when the download starts and when it is compared.
    EXPECT_TRUE(mLog.Contains(", checksum: \\x1B[2J\\x0AFORGED\\xE2\\x80\\xAE"));
    EXPECT_TRUE(mLog.Contains("'. Expected: '\\x1B[2J\\x0AFORGED\\xE2\\x80\\xAE'"));
    EXPECT_FALSE(mLog.Contains("\x1B"));
    EXPECT_FALSE(mLog.Contains("\xE2\x80\xAE"));
}

TEST_F(DownloaderTest, UnknownLengthLeavesTheChecksumToDecide)
{
    const std::string data = Pattern(60000);
    FileRoute route(data);
    route.noContentLength = true;
    mServer.SetFile("f.bin", route);
    BackgroundDownloader downloader;
    EXPECT_EQ(RunSingle(downloader, Item("f.bin", data, Testing::Md5Of(data))), DownloadStatus::Completed);
    EXPECT_EQ(mLog.Count("download", "error", "Invalid expected size for " + (mFolder / "f.bin") + " (-1)"), 1);
}

TEST_F(DownloaderTest, DroppedConnectionIsWorthResuming)
{
    const std::string data = Pattern(400000);
    FileRoute route(data);
    route.dropAfter = 200000;
    route.drops = 1;
    mServer.SetFile("f.bin", route);
    BackgroundDownloader downloader;
    DownloadItem item = Item("f.bin", data, Testing::Md5Of(data));
    EXPECT_EQ(RunSingle(downloader, item), DownloadStatus::Interrupted);
    const std::int64_t kept = static_cast<std::int64_t>(fs::file_size(mFolder / "f.bin"));
    EXPECT_GT(kept, 32768);
    EXPECT_LE(kept, 200000);
    item.downloadedSize = kept;
    EXPECT_EQ(RunSingle(downloader, item), DownloadStatus::Completed);
    EXPECT_TRUE(ReadFile(mFolder / "f.bin") == data);
    EXPECT_EQ(mServer.Requests().back().range, "bytes=" + std::to_string(kept - 32768) + "-");
}

TEST_F(DownloaderTest, StopEndsPausedWithThePartialFile)
{
    const std::string data = Pattern(200000);
    FileRoute route(data);
    route.stalls = 1; // 100000 bytes, then held
    mServer.SetFile("f.bin", route);
    BackgroundDownloader downloader;
    downloader.StartDownload(Item("f.bin", data, Testing::Md5Of(data)), true);
    ASSERT_TRUE(WaitFor([&downloader] { return downloader.currentSize >= 98304; }));
    downloader.keepRunning = 0; // what Stop asks first; the held piece is then released
    mServer.ReleaseHolds();
    downloader.Stop();
    EXPECT_EQ(downloader.status, DownloadStatus::Paused);
    EXPECT_EQ(fs::file_size(mFolder / "f.bin"), 100000u);
    EXPECT_DOUBLE_EQ(downloader.GetProgress(), 0.5);
}

TEST_F(DownloaderTest, AnswersAndFailuresTable)
{
    const std::string data = Pattern(50000);
    FileRoute missing;
    missing.status = 404;
    mServer.SetFile("missing.bin", missing);
    FileRoute big(Pattern(80000));
    mServer.SetFile("big.bin", big);
    FileRoute endless(Pattern(500000));
    endless.noContentLength = true;
    mServer.SetFile("endless.bin", endless);
    FileRoute padded(data);
    padded.extraBytes = 10000;
    mServer.SetFile("padded.bin", padded);

    const struct
    {
        std::string url;
        std::string name;
        std::int64_t onDisk;
        DownloadStatus status;
    } cases[] = {
        {mServer.FileUrl("missing.bin"), "missing.bin", 0, DownloadStatus::Failed},
        {mServer.FileUrl("missing.bin"), "missing2.bin", 40000, DownloadStatus::Failed},
        {mServer.FileUrl("missing.bin"), "missing3.bin", 70000, DownloadStatus::Interrupted},
        {"https://127.0.0.1:1/files/x.bin", "x.bin", 0, DownloadStatus::Interrupted},
        {mServer.FileUrl("big.bin"), "big.bin", 0, DownloadStatus::Failed},
        {mServer.FileUrl("endless.bin"), "endless.bin", 0, DownloadStatus::Failed},
        {mServer.FileUrl("padded.bin"), "padded.bin", 0, DownloadStatus::Failed},
        {"http://127.0.0.1:" + std::to_string(mServer.Port()) + "/files/big.bin", "plain.bin", 0,
         DownloadStatus::Failed},
        {"ftp://127.0.0.1/files/big.bin", "ftp.bin", 0, DownloadStatus::Failed},
    };
    for (const auto& c : cases)
    {
        if (c.onDisk > 0)
            WriteFile(mFolder / c.name, std::string(static_cast<std::size_t>(c.onDisk), '#'));
        DownloadItem item;
        item.url = c.url;
        item.destination = mFolder / c.name;
        item.checksum = Testing::Md5Of(data);
        item.expectedSize = 50000;
        item.downloadedSize = c.onDisk;
        BackgroundDownloader downloader;
        EXPECT_EQ(RunSingle(downloader, item), c.status) << c.name;
        // Nothing larger than the expected size is ever kept.
        std::error_code error;
        const auto size = static_cast<std::int64_t>(fs::file_size(mFolder / c.name, error));
        EXPECT_LE(size, std::max<std::int64_t>(c.onDisk, 50000 + 8192)) << c.name;
    }
    EXPECT_EQ(mServer.RequestCount("/files/big.bin"), 1u);
}

TEST_F(DownloaderTest, ListDownloadSkipsKeysAndTotalsTheRest)
{
    const std::string one = Pattern(30000, 1);
    const std::string two = Pattern(40000, 2);
    const std::string three = Pattern(50000, 3);
    mServer.SetFile("one.zip", FileRoute(one));
    mServer.SetFile("two.zip", FileRoute(two));
    mServer.SetFile("three.zip", FileRoute(three));
    std::vector<DownloadItem> items{Item("one.zip", one, Testing::Md5Of(one)),
                                    Item("two.zip", two, Testing::Md5Of(two)),
                                    Item("three.zip", three, Testing::Md5Of(three))};
    items[0].key = "k1";
    items[1].key = "k2";
    items[2].key = "k3";
    BackgroundDownloader downloader;
    downloader.skipKeys.push_back("k2");
    downloader.StartDownloads(items);
    EXPECT_EQ(downloader.totalSize, 80000);
    EXPECT_TRUE(downloader.skipKeys.empty());
    Veloran::Inside(downloader).Wait();
    EXPECT_EQ(downloader.status, DownloadStatus::Completed);
    EXPECT_EQ(downloader.currentIndex, -1);
    EXPECT_TRUE(ReadFile(mFolder / "one.zip") == one);
    EXPECT_TRUE(ReadFile(mFolder / "three.zip") == three);
    EXPECT_FALSE(fs::exists(mFolder / "two.zip"));
    EXPECT_EQ(downloader.checksums[0], Testing::Md5Of(one));
    EXPECT_EQ(downloader.extensions[1], ".zip");
    EXPECT_EQ(mServer.RequestCount("/files/two.zip"), 0u);

    // Everything left out: nothing fetched, done at once.
    BackgroundDownloader nothing;
    nothing.skipKeys = {"k1", "k2", "k3"};
    nothing.StartDownloads(items);
    EXPECT_EQ(nothing.status, DownloadStatus::Completed);
}

TEST_F(DownloaderTest, StartingProgress)
{
    BackgroundDownloader downloader;
    mServer.SetFile("f.bin", FileRoute("x"));
    DownloadItem item = Item("f.bin", "x", Testing::Md5Of("x"));
    item.expectedSize = 0;
    downloader.StartDownload(item, true);
    Veloran::Inside(downloader).Wait();
    WriteFile(mFolder / "g.bin", std::string(100, 'g'));
    item = Item("g.bin", "x", "");
    item.url = "http://refused";
    item.expectedSize = 10;
    downloader.StartDownload(item, true);
    EXPECT_DOUBLE_EQ(downloader.progress, 1.0);
}
