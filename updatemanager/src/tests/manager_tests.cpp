#include "updatemanager/src/ConfirmFile.h"
#include "updatemanager/src/UpdateManager.h"
#include "updatemanager/src/tests/Inside.h"
#include "updatemanager/src/tests/TestSupport.h"

#include <Poco/Zip/Compress.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>

using namespace updatertest;
using Testing::FileRoute;
using Testing::Md5Of;
using Testing::ResourcesAnswer;
using Testing::ResourcesRoute;
using Testing::StandInServer;
using Veloran::Inside;
namespace fs = std::filesystem;

namespace
{
const ProductKey kQuill{"quill", "soft"};
// Where the downloads of kQuill go, below the updater's own folder.
const char* const kQuillFolder = "soft+quill";

// Counts the events of one type.
template <class Event>
class Counter : public Veloran::IEventListener<Event>
{
public:
    explicit Counter(UpdateManager& manager) : mManager(manager) { mManager.AddListener(this); }
    ~Counter() override { mManager.RemoveListener(this); }
    Counter(const Counter&) = delete;
    Counter& operator=(const Counter&) = delete;
    void OnEvent(const Event& event) override { events.push_back(event); }
    std::vector<Event> events;

private:
    UpdateManager& mManager;
};

// An installer script that records its arguments, padded so that a dropped
// transfer leaves more than the 32 KiB that a resume fetches again.
std::string PaddedInstaller(const std::string& record, int exitCode = 0, const std::string& extra = "")
{
    return InstallerScript(record, exitCode, extra) + "#" + std::string(200000, 'p') + "\n";
}

std::string ZipOf(const std::vector<std::pair<std::string, std::string>>& entries)
{
    std::ostringstream out;
    Poco::Zip::Compress compress(out, false);
    for (const auto& [name, content] : entries)
    {
        std::istringstream in(content);
        compress.addFile(in, Poco::DateTime(), Poco::Path(name, Poco::Path::PATH_UNIX));
    }
    compress.close();
    return out.str();
}

class ManagerTest : public testing::Test
{
protected:
    std::unique_ptr<UpdateManager> MakeManager(const std::string& scanner = "", const std::string& server = "")
    {
        return std::make_unique<UpdateManager>(scanner, server.empty() ? mServer.BaseUrl() : server);
    }

    // Describes the quill product as the file served under name.
    void Describe(const std::string& name, const std::string& content, const std::string& version = "2.0.0")
    {
        mServer.SetResources(ResourcesRoute(
            200, ResourcesAnswer("quill", version, mServer.FileUrl(name), content.size(), Md5Of(content))));
    }

    std::string Record() const { return mFolders / "installer-args"; }

    LogLines mLog;
    ManagerFolders mFolders;
    StandInServer mServer;
};
} // namespace

// Writes a file once the window is told that the install is in progress; an
// installer that waits for it shows that the window hears of the install
// while the installer still runs, however soon the installer would end.
class InstallWatcher : public Veloran::IEventListener<ProductChangedEvent>
{
public:
    InstallWatcher(UpdateManager& manager, std::string release) : mManager(manager), mRelease(std::move(release))
    {
        mManager.AddListener(this);
    }
    ~InstallWatcher() override { mManager.RemoveListener(this); }
    InstallWatcher(const InstallWatcher&) = delete;
    InstallWatcher& operator=(const InstallWatcher&) = delete;
    void OnEvent(const ProductChangedEvent& event) override
    {
        if (event.key == kQuill && mManager.GetProduct(kQuill).installer.state == ProductState::InstallInProgress)
            WriteFile(mRelease, "");
    }
    // Shell lines that wait (at most a minute) for the file.
    static std::string WaitLines(const std::string& release)
    {
        return "i=0; while [ ! -e '" + release + "' ] && [ $i -lt 6000 ]; do sleep 0.01; i=$((i+1)); done\n";
    }

private:
    UpdateManager& mManager;
    std::string mRelease;
};

TEST_F(ManagerTest, FullUpdateWithADroppedConnectionResumedAndTheInstallerRun)
{
    const std::string release = mFolders / "release-installer";
    const std::string installer = PaddedInstaller(Record(), 0, InstallWatcher::WaitLines(release));
    FileRoute route(installer);
    route.dropAfter = 120000;
    route.drops = 1;
    mServer.SetFile("Quill-2.0.0.sh", route);
    Describe("Quill-2.0.0.sh", installer);

    auto manager = MakeManager();
    manager->AddProduct(LocalProductDescription(kQuill, "quill", "0.0"));
    const ProductEntry& entry = manager->GetProduct(kQuill);
    EXPECT_EQ(entry.installer.state, ProductState::UpdateNeeded);
    EXPECT_EQ(entry.description.latestVersion, "2.0.0");
    EXPECT_EQ(entry.installer.installerPath, fs::path(mFolders.Downloads(kQuillFolder)) / "Quill-2.0.0.sh");

    Counter<DownloadProgressEvent> progress(*manager);
    InstallWatcher watcher(*manager, release);
    WindowDriver driver(*manager, kQuill);
    ASSERT_TRUE(driver.Run());
    EXPECT_TRUE(driver.completed);
    EXPECT_FALSE(driver.updateFailed);
    EXPECT_EQ(driver.restarts, 1);
    const auto saw = [&driver](ProductState state) {
        return std::find(driver.seen.begin(), driver.seen.end(), state) != driver.seen.end();
    };
    EXPECT_TRUE(saw(ProductState::DownloadInterrupted));
    EXPECT_TRUE(saw(ProductState::InstallerAvailable));
    EXPECT_TRUE(saw(ProductState::InstallInProgress));
    EXPECT_TRUE(saw(ProductState::InstallComplete));

    // The rest was asked for from 32 KiB before the end of what had arrived.
    const std::vector<Testing::RecordedRequest> requests = mServer.Requests();
    std::vector<std::string> ranges;
    for (const Testing::RecordedRequest& request : requests)
        if (request.uri == "/files/Quill-2.0.0.sh")
            ranges.push_back(request.range);
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(ranges[0], "");
    EXPECT_EQ(ranges[1].rfind("bytes=", 0), 0u);
    EXPECT_GT(std::stoll(ranges[1].substr(6)), 0);

    EXPECT_EQ(driver.confirmText, MakeConfirmText(installer.size(), Md5Of(installer), ".sh"));
    EXPECT_EQ(ReadLines(Record()), (std::vector<std::string>{"/VERYSILENT", "/NORESTART"}));
    // "install complete" removed the download and its confirm file.
    EXPECT_FALSE(fs::exists(fs::path(mFolders.Downloads(kQuillFolder)) / "Quill-2.0.0.sh"));
    EXPECT_FALSE(fs::exists(fs::path(mFolders.Downloads(kQuillFolder)) / "Quill-2.0.0.sh.confirm"));

    ASSERT_FALSE(progress.events.empty());
    EXPECT_TRUE(progress.events.back().finished);
    EXPECT_DOUBLE_EQ(progress.events.back().progress, 100.0);
    EXPECT_EQ(mLog.Count("update_manager", "info",
                         "State for product quill (soft) switch from download in progress to download interrupted"),
              1);
    EXPECT_EQ(mLog.Count("update_manager", "info",
                         "State for product quill (soft) switch from installer start to install in progress"),
              1);
}

TEST_F(ManagerTest, InstalledVersionFoundByTheScannerMakesTheInstallASuccess)
{
    const std::string versionFile = mFolders / "data/Veloran/quill.json";
    WriteFile(versionFile, R"({"version": "1.0.0"})");
    WriteFile(mFolders / "scanner.json", R"({"scanner": [{"sku": "quill", "name": "Quill",
        "rules": [{"json": "<data>/Veloran/<sku>.json"}]}]})");
    const std::string installer =
        PaddedInstaller(Record(), 0, "printf '{\"version\": \"2.0.0\"}' > '" + versionFile + "'\n");
    mServer.SetFile("Quill-2.0.0.sh", FileRoute(installer));
    Describe("Quill-2.0.0.sh", installer);

    auto manager = MakeManager(mFolders / "scanner.json");
    EXPECT_TRUE(manager->scanner.HasProduct(kQuill));
    ASSERT_TRUE(manager->RefreshProduct(kQuill));
    EXPECT_EQ(manager->GetProduct(kQuill).description.localVersion, "1.0.0");
    EXPECT_EQ(manager->GetProduct(kQuill).installer.state, ProductState::UpdateNeeded);
    Counter<InstallFinishedEvent> finished(*manager);
    WindowDriver driver(*manager, kQuill);
    ASSERT_TRUE(driver.Run());
    EXPECT_TRUE(driver.completed);
    ASSERT_EQ(finished.events.size(), 1u);
    EXPECT_TRUE(finished.events[0].success);
    EXPECT_FALSE(finished.events[0].uninstall);
    EXPECT_EQ(manager->GetProduct(kQuill).installer.state, ProductState::UpToDate);
    EXPECT_EQ(mLog.Count("update_manager", "notice", "Install of product 'soft/quill' succeeded"), 1);
}

TEST_F(ManagerTest, MisbehavingServersAndRefusedInputsInstallNothing)
{
    enum class Outcome
    {
        Refused,      // no information on the product: the updater does not start
        UpdateFailed, // "Update failed."
        InstallFailed // "Install failed."
    };
    const std::string script = PaddedInstaller(Record());
    const auto answer = [&script](StandInServer& server, const std::string& name) {
        server.SetFile(name, FileRoute(script));
        return ResourcesAnswer("quill", "2.0.0", server.FileUrl(name), script.size(), Md5Of(script));
    };
    using SetUp = std::function<void(StandInServer&)>;
    const struct
    {
        const char* name;
        StandInServer::Certificate certificate;
        SetUp setUp;
        Outcome outcome;
        const char* logged;
    } cases[] = {
        {"bad checksum", StandInServer::Certificate::Good,
         [&](StandInServer& s) {
             s.SetFile("q.sh", FileRoute(script));
             s.SetResources(ResourcesRoute(
                 200, ResourcesAnswer("quill", "2.0.0", s.FileUrl("q.sh"), script.size(), Md5Of("something else"))));
         },
         Outcome::UpdateFailed, "Bad checksum for "},
        {"no checksum", StandInServer::Certificate::Good,
         [&](StandInServer& s) {
             s.SetFile("q.sh", FileRoute(script));
             s.SetResources(
                 ResourcesRoute(200, ResourcesAnswer("quill", "2.0.0", s.FileUrl("q.sh"), script.size(), "")));
         },
         Outcome::UpdateFailed, "No expected checksum for "},
        {"self-signed certificate", StandInServer::Certificate::SelfSigned,
         [&](StandInServer& s) { s.SetResources(ResourcesRoute(200, answer(s, "q.sh"))); }, Outcome::Refused,
         "Refused server certificate: "},
        {"certificate for another host", StandInServer::Certificate::WrongHost,
         [&](StandInServer& s) { s.SetResources(ResourcesRoute(200, answer(s, "q.sh"))); }, Outcome::Refused,
         "Error connecting to https://127.0.0.1:"},
        {"plain HTTP server", StandInServer::Certificate::PlainHttp,
         [&](StandInServer& s) { s.SetResources(ResourcesRoute(200, answer(s, "q.sh"))); }, Outcome::Refused,
         "only https:// addresses are requested"},
        {"plain HTTP download address", StandInServer::Certificate::Good,
         [&](StandInServer& s) {
             s.SetFile("q.sh", FileRoute(script));
             std::string address = s.FileUrl("q.sh");
             address.replace(0, 5, "http");
             s.SetResources(
                 ResourcesRoute(200, ResourcesAnswer("quill", "2.0.0", address, script.size(), Md5Of(script))));
         },
         Outcome::Refused, "Refused download address http://127.0.0.1:"},
        {"resources 404", StandInServer::Certificate::Good,
         [&](StandInServer& s) { s.SetResources(ResourcesRoute(404, "")); }, Outcome::Refused,
         "Request /api/resources/soft/quill/linux/latest failed"},
        {"resources redirect", StandInServer::Certificate::Good,
         [&](StandInServer& s) {
             ResourcesRoute moved(302, "");
             moved.location = s.BaseUrl() + "/elsewhere";
             s.SetResources(moved);
         },
         Outcome::Refused, "failed,\n  response:\nHTTP/1.1 302"},
        {"malformed resources JSON", StandInServer::Certificate::Good,
         [&](StandInServer& s) { s.SetResources(ResourcesRoute(200, R"({"resources": [{"product_sku": "quill",)")); },
         Outcome::Refused, "Invalid json format Response: "},
        {"oversized resources answer", StandInServer::Certificate::Good,
         [&](StandInServer& s) {
             ResourcesRoute huge(200, answer(s, "q.sh"));
             huge.filler = 5 * 1024 * 1024;
             s.SetResources(huge);
         },
         Outcome::Refused, "the answer is larger than"},
        {"file 404", StandInServer::Certificate::Good,
         [&](StandInServer& s) {
             s.SetResources(ResourcesRoute(200, answer(s, "q.sh")));
             FileRoute missing;
             missing.status = 404;
             s.SetFile("q.sh", missing);
         },
         Outcome::UpdateFailed, "Request /files/q.sh failed,\n  response:\nHTTP/1.1 404"},
        {"file redirect", StandInServer::Certificate::Good,
         [&](StandInServer& s) {
             s.SetResources(ResourcesRoute(200, answer(s, "q.sh")));
             FileRoute moved;
             moved.status = 302;
             moved.location = s.FileUrl("other.sh");
             s.SetFile("q.sh", moved);
             s.SetFile("other.sh", FileRoute(script));
         },
         Outcome::UpdateFailed, "Request /files/q.sh failed,\n  response:\nHTTP/1.1 302"},
        {"oversized file", StandInServer::Certificate::Good,
         [&](StandInServer& s) {
             s.SetResources(ResourcesRoute(200, answer(s, "q.sh")));
             FileRoute padded(script);
             padded.extraBytes = 100000;
             s.SetFile("q.sh", padded);
         },
         Outcome::UpdateFailed, "Refused answer of "},
        {"endless body", StandInServer::Certificate::Good,
         [&](StandInServer& s) {
             s.SetResources(ResourcesRoute(200, answer(s, "q.sh")));
             FileRoute endless(script + std::string(1000000, 'e'));
             endless.noContentLength = true;
             s.SetFile("q.sh", endless);
         },
         Outcome::UpdateFailed, "Refused answer for "},
        {"connection dropped every time", StandInServer::Certificate::Good,
         [&](StandInServer& s) {
             s.SetResources(ResourcesRoute(200, answer(s, "q.sh")));
             FileRoute dropping(script);
             dropping.dropAfter = 100000;
             dropping.drops = 1000;
             s.SetFile("q.sh", dropping);
         },
         Outcome::UpdateFailed, "switch from download in progress to download interrupted"},
        {"archive entry leaving the folder", StandInServer::Certificate::Good,
         [&](StandInServer& s) {
             std::string archive = ZipOf({{"good.txt", "g"}, {"xx/evil.sh", "evil"}});
             for (std::size_t at = archive.find("xx/evil.sh"); at != std::string::npos;
                  at = archive.find("xx/evil.sh", at))
                 archive.replace(at, 10, "../evil.sh");
             s.SetFile("Pack-2.0.0.zip", FileRoute(archive));
             s.SetResources(ResourcesRoute(
                 200, ResourcesAnswer("quill", "2.0.0", s.FileUrl("Pack-2.0.0.zip"), archive.size(), Md5Of(archive))));
         },
         Outcome::InstallFailed, "entry leaves the destination folder: ../evil.sh"},
        {"installer that fails", StandInServer::Certificate::Good,
         [&](StandInServer& s) {
             const std::string failing = PaddedInstaller(mFolders / "failing-args", 1);
             s.SetFile("q.sh", FileRoute(failing));
             s.SetResources(ResourcesRoute(
                 200, ResourcesAnswer("quill", "2.0.0", s.FileUrl("q.sh"), failing.size(), Md5Of(failing))));
         },
         Outcome::InstallFailed, "Open silent installer "},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ManagerFolders folders;
        StandInServer server(c.certificate);
        c.setUp(server);
        fs::remove(Record());
        const std::size_t logFrom = mLog.Size();
        auto manager = MakeManager("", server.BaseUrl());
        manager->AddProduct(LocalProductDescription(kQuill, "quill", "0.0"));
        WindowDriver driver(*manager, kQuill);
        const bool ended = driver.Run();
        switch (c.outcome)
        {
        case Outcome::Refused:
            EXPECT_TRUE(driver.refused);
            EXPECT_EQ(manager->GetProduct(kQuill).installer.state, ProductState::Unknown);
            EXPECT_EQ(server.RequestCount("/files/"), 0u);
            break;
        case Outcome::UpdateFailed:
            EXPECT_TRUE(ended);
            EXPECT_TRUE(driver.updateFailed);
            EXPECT_FALSE(driver.installerLaunched);
            break;
        case Outcome::InstallFailed:
            EXPECT_TRUE(ended);
            EXPECT_TRUE(driver.installFailed);
            EXPECT_TRUE(driver.installerLaunched);
            EXPECT_NE(std::find(driver.seen.begin(), driver.seen.end(), ProductState::Error), driver.seen.end());
            break;
        }
        EXPECT_FALSE(driver.completed);
        EXPECT_TRUE(mLog.Contains(c.logged, logFrom)) << c.logged;
        // Nothing ran and nothing was written beside or above the download folder.
        EXPECT_FALSE(fs::exists(Record()));
        EXPECT_FALSE(fs::exists(fs::path(folders.Root()) / "evil.sh"));
        EXPECT_FALSE(fs::exists(fs::path(folders.Downloads(kQuillFolder)) / "good.txt"));
        EXPECT_NE(manager->GetProduct(kQuill).installer.state, ProductState::InstallInProgress);
    }
    EXPECT_FALSE(mLog.Contains("s3cret"));
}

TEST_F(ManagerTest, StalledTransferEndsWithTheShortTimeOutAndResumes)
{
    const std::string installer = PaddedInstaller(Record());
    FileRoute route(installer);
    route.stalls = 1;
    mServer.SetFile("Quill-2.0.0.sh", route);
    Describe("Quill-2.0.0.sh", installer);
    auto manager = MakeManager();
    Inside(*manager).SetHttpTimeout(Poco::Timespan(2, 0));
    manager->AddProduct(LocalProductDescription(kQuill, "quill", "0.0"));
    WindowDriver driver(*manager, kQuill);
    ASSERT_TRUE(driver.Run());
    mServer.ReleaseHolds();
    EXPECT_TRUE(driver.completed);
    EXPECT_EQ(driver.restarts, 1);
    EXPECT_EQ(ReadLines(Record()), (std::vector<std::string>{"/VERYSILENT", "/NORESTART"}));
}

TEST_F(ManagerTest, WholeFileForARangedRequestStartsTheFileAgain)
{
    const std::string installer = PaddedInstaller(Record());
    FileRoute route(installer);
    route.dropAfter = 150000;
    route.drops = 1;
    route.ignoreRange = true;
    mServer.SetFile("Quill-2.0.0.sh", route);
    Describe("Quill-2.0.0.sh", installer);
    auto manager = MakeManager();
    manager->AddProduct(LocalProductDescription(kQuill, "quill", "0.0"));
    WindowDriver driver(*manager, kQuill);
    ASSERT_TRUE(driver.Run());
    EXPECT_TRUE(driver.completed);
    EXPECT_EQ(driver.confirmText, MakeConfirmText(installer.size(), Md5Of(installer), ".sh"));
    EXPECT_TRUE(fs::exists(Record()));
}

TEST_F(ManagerTest, ServerFileNamesStayOneComponentInTheDownloadFolder)
{
    const std::string installer = PaddedInstaller(Record());
    FileRoute route(installer);
    route.contentDisposition = "attachment; filename=../../evil.sh";
    mServer.SetFile("..%2F..%2Fevil.sh", route);
    Describe("..%2F..%2Fevil.sh", installer);
    auto manager = MakeManager();
    manager->AddProduct(LocalProductDescription(kQuill, "quill", "0.0"));
    EXPECT_EQ(manager->GetProduct(kQuill).installer.installerPath,
              fs::path(mFolders.Downloads(kQuillFolder)) / "_.._evil.sh");
    WindowDriver driver(*manager, kQuill);
    ASSERT_TRUE(driver.Run());
    EXPECT_TRUE(driver.completed);
    EXPECT_FALSE(fs::exists(mFolders / "evil.sh"));
    EXPECT_FALSE(fs::exists(fs::path(mFolders.Root()).parent_path() / "evil.sh"));
}

TEST_F(ManagerTest, PasswordsInAddressesNeverReachTheLog)
{
    const std::string installer = PaddedInstaller(Record());
    mServer.SetFile("q.sh", FileRoute(installer));
    const std::string address = "https://quill:s3cret@127.0.0.1:" + std::to_string(mServer.Port()) + "/files/q.sh";
    mServer.SetResources(
        ResourcesRoute(200, ResourcesAnswer("quill", "2.0.0", address, installer.size(), Md5Of(installer))));
    auto manager = MakeManager("", "https://user:hidden@127.0.0.1:" + std::to_string(mServer.Port()));
    manager->AddProduct(LocalProductDescription(kQuill, "quill", "0.0"));
    WindowDriver driver(*manager, kQuill);
    ASSERT_TRUE(driver.Run());
    EXPECT_TRUE(driver.completed);
    EXPECT_TRUE(mLog.Contains("quill:***@127.0.0.1"));
    EXPECT_FALSE(mLog.Contains("s3cret"));
    EXPECT_FALSE(mLog.Contains("hidden"));
}

TEST_F(ManagerTest, RequestsGroupProductsByTypeAndStopOnAConnectionFailure)
{
    mServer.SetResources(ResourcesRoute(200, R"({"resources": [
        {"product_sku": "b", "product_id": "a", "name": "n", "version": "3.0", "permalink": "https://x/a.sh",
         "resources_site_link": "r"},
        {"product_sku": "zzz", "name": "n", "version": "1.0", "permalink": "https://x/z", "resources_site_link": "r"},
        {"name": "nothing to match"}]})"));
    auto manager = MakeManager();
    Counter<ProductChangedEvent> changed(*manager);
    Counter<ProductListChangedEvent> lists(*manager);
    LocalProductDescription a(ProductKey{"a", "soft"}, "A", "1.0");
    LocalProductDescription b(ProductKey{"b", "soft"}, "B", "1.0");
    LocalProductDescription c(ProductKey{"c", "firmware"}, "C", "1.0");
    LocalProductDescription hidden(ProductKey{"d", "soft"}, "D", "1.0");
    hidden.getResources = false;
    LocalProductDescription strange(ProductKey{"../../x", "soft"}, "S", "1.0");
    manager->ProcessProductInfo({b, c, a, hidden, strange});
    const std::vector<Testing::RecordedRequest> requests = mServer.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].uri, "/api/resources/firmware/c/linux/latest");
    EXPECT_EQ(requests[1].uri, "/api/resources/soft/b%3Ba/linux/latest");
    EXPECT_EQ(mLog.Count("update_manager", "error", "Refused product identifier for the resources request: ../../x"),
              1);
    // The element names a by its id and b by its SKU: only a takes it.
    EXPECT_EQ(manager->GetProduct(ProductKey{"a", "soft"}).description.latestVersion, "3.0");
    EXPECT_EQ(manager->GetProduct(ProductKey{"b", "soft"}).description.latestVersion, "");
    EXPECT_EQ(mLog.Count("update_manager", "error", "Server gave an unknown sku/product_id: \n[LOG] ## sku = zzz"), 2);

    // A second AddProduct of a known product: no first set-up event again.
    manager->AddProduct(a);
    manager->AddProduct(a);
    EXPECT_EQ(changed.events.size(), 1u);
    EXPECT_EQ(lists.events.size(), 2u);
    EXPECT_THROW(manager->GetProduct(ProductKey{"none", "soft"}), std::out_of_range);
    try
    {
        manager->GetProduct(ProductKey{"none", "soft"});
    }
    catch (const std::out_of_range& error)
    {
        EXPECT_STREQ(error.what(), "invalid map<K, T> key");
    }
    EXPECT_FALSE(manager->RefreshProduct(ProductKey{"none", "soft"}));

    // A server nobody answers on: the first failure stops the other types.
    auto offline = MakeManager("", "https://127.0.0.1:1");
    offline->ProcessProductInfo({b, c});
    EXPECT_EQ(mLog.Count("update_manager", "error", " Could not connect to resources server."), 1);
    EXPECT_EQ(mLog.Count("web", "error", "Error connecting to https://127.0.0.1:1/api/resources/firmware"), 1);
    EXPECT_EQ(mLog.Count("web", "error", "Error connecting to https://127.0.0.1:1/api/resources/soft"), 0);
}

TEST_F(ManagerTest, DownloadPaths)
{
    auto manager = MakeManager();
    const fs::path downloads = mFolders.Downloads(kQuillFolder);
    EXPECT_EQ(manager->GetDownloadPath(kQuill, "https://a/b/Setup.sh"), downloads / "Setup.sh");
    EXPECT_EQ(manager->GetDownloadPath(kQuill, "https://a/b/"), downloads / "download.bin");
    EXPECT_EQ(manager->GetDownloadPath(kQuill, "Setup"), downloads / "Setup");
    // Each product has a folder of its own, one plain name whatever its key holds.
    const struct
    {
        ProductKey key;
        const char* folder;
    } keys[] = {
        {{"Quill-Pro_2.0", "soft"}, "soft+Quill-Pro_2.0"},
        {{"quill", "firmware"}, "firmware+quill"},
        {{"..", "soft"}, "soft+%2E."},
        {{"a/../b", "soft"}, "soft+a%2F..%2Fb"},
        {{"a+b", "soft"}, "soft+a%2Bb"},
        {{"b", "soft+a"}, "soft%2Ba+b"},
        {{"", ""}, "+"},
    };
    for (const auto& c : keys)
        EXPECT_EQ(manager->GetDownloadPath(c.key, "https://a/b/Setup.sh"),
                  fs::path(mFolders.Downloads()) / c.folder / "Setup.sh")
            << c.key.identifier;
    const fs::path longName = manager->GetDownloadPath(ProductKey{std::string(300, 'x'), "soft"}, "https://a/S.sh");
    const fs::path otherLong = manager->GetDownloadPath(ProductKey{std::string(301, 'x'), "soft"}, "https://a/S.sh");
    EXPECT_EQ(longName.parent_path().parent_path(), fs::path(mFolders.Downloads()));
    EXPECT_EQ(longName.parent_path().filename().string().size(), 128u);
    EXPECT_NE(longName, otherLong);
    manager->downloadFolder.clear();
    EXPECT_EQ(manager->GetDownloadPath(kQuill, "https://a/b/Setup.sh"), fs::path(kQuillFolder) / "Setup.sh");
}

// Two products whose addresses end in the same name download side by side:
// neither writes into, nor deletes, the other's file.
TEST_F(ManagerTest, TwoProductsDownloadingFilesOfTheSameName)
{
    const ProductKey lyre{"lyre", "soft"};
    const std::string quillInstaller = PaddedInstaller(Record());
    const std::string lyreInstaller = PaddedInstaller(mFolders / "lyre-ran");
    mServer.SetFile("quill/installer.run", FileRoute(quillInstaller));
    mServer.SetFile("lyre/installer.run", FileRoute(lyreInstaller));
    auto manager = MakeManager();
    mServer.SetResources(ResourcesRoute(200, ResourcesAnswer("quill", "2.0.0", mServer.FileUrl("quill/installer.run"),
                                                             quillInstaller.size(), Md5Of(quillInstaller))));
    manager->AddProduct(LocalProductDescription(kQuill, "quill", "0.0"));
    mServer.SetResources(ResourcesRoute(200, ResourcesAnswer("lyre", "3.0.0", mServer.FileUrl("lyre/installer.run"),
                                                             lyreInstaller.size(), Md5Of(lyreInstaller))));
    manager->AddProduct(LocalProductDescription(lyre, "lyre", "0.0"));
    ProductEntry& quill = manager->GetProduct(kQuill);
    ProductEntry& other = manager->GetProduct(lyre);
    EXPECT_NE(quill.installer.installerPath, other.installer.installerPath);

    // A partial download of each, then both complete.
    WriteFile(quill.installer.installerPath.string(), quillInstaller.substr(0, 50000));
    WriteFile(other.installer.installerPath.string(), lyreInstaller.substr(0, 60000));
    manager->RefreshProduct(kQuill);
    manager->RefreshProduct(lyre);
    ASSERT_EQ(quill.installer.state, ProductState::DownloadPaused);
    ASSERT_EQ(other.installer.state, ProductState::DownloadPaused);
    ASSERT_TRUE(manager->LaunchDownload(kQuill, 0));
    ASSERT_TRUE(manager->LaunchDownload(lyre, 0));
    Veloran::Inside(*quill.downloader).Wait();
    Veloran::Inside(*other.downloader).Wait();
    manager->UpdateStates();
    EXPECT_EQ(quill.installer.state, ProductState::InstallerAvailable);
    EXPECT_EQ(other.installer.state, ProductState::InstallerAvailable);
    EXPECT_EQ(ReadFile(quill.installer.installerPath.string()), quillInstaller);
    EXPECT_EQ(ReadFile(other.installer.installerPath.string()), lyreInstaller);

    // Starting one again from nothing leaves the other's download alone.
    ASSERT_TRUE(manager->LaunchDownload(kQuill, UpdateManager::kRestart));
    Veloran::Inside(*quill.downloader).Wait();
    EXPECT_EQ(ReadFile(other.installer.installerPath.string()), lyreInstaller);
    EXPECT_TRUE(fs::exists(other.installer.GetConfirmPath()));
    manager->UpdateStates();
    EXPECT_EQ(other.installer.state, ProductState::InstallerAvailable);
}

// No Downloads folder, and a user-dirs file that names another one: the
// download goes there, and what is missing is made.
TEST(ManagerFolderTest, TheUserDirsFolderIsMadeWhenMissing)
{
    LogLines log;
    logtest::TempDir root;
    const std::string home = root / "home";
    logtest::EnvGuard homeGuard("HOME", home);
    logtest::EnvGuard downloads("XDG_DOWNLOAD_DIR", std::nullopt);
    logtest::EnvGuard config("XDG_CONFIG_HOME", std::nullopt);
    logtest::EnvGuard data("XDG_DATA_HOME", root / "data");
    logtest::EnvGuard settings("VELORAN_UPDATER_SETTINGS", root / "settings.json");
    CSingleton<Veloran::Resources>::DestroyInstance();
    Testing::TrustTestAuthority();
    WriteFile(home + "/.config/user-dirs.dirs", "# written by the desktop\n"
                                                "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n"
                                                "XDG_DOWNLOAD_DIR=\"$HOME/T\u00e9l\u00e9chargements\"\n");
    StandInServer server;
    const std::string installer = PaddedInstaller(root / "installer-args");
    server.SetFile("Quill-2.0.0.sh", FileRoute(installer));
    server.SetResources(ResourcesRoute(
        200, ResourcesAnswer("quill", "2.0.0", server.FileUrl("Quill-2.0.0.sh"), installer.size(), Md5Of(installer))));
    {
        UpdateManager manager("", server.BaseUrl());
        const fs::path user = home + "/T\u00e9l\u00e9chargements";
        EXPECT_EQ(manager.downloadFolder, (user / "Veloran Updater").string());
        manager.AddProduct(LocalProductDescription(kQuill, "quill", "0.0"));
        ProductEntry& entry = manager.GetProduct(kQuill);
        ASSERT_TRUE(manager.LaunchDownload(kQuill, UpdateManager::kRestart));
        EXPECT_EQ(entry.downloadRefusal, "");
        Veloran::Inside(*entry.downloader).Wait();
        manager.UpdateStates();
        EXPECT_EQ(entry.installer.state, ProductState::InstallerAvailable);
        EXPECT_EQ(ReadFile((user / "Veloran Updater" / kQuillFolder / "Quill-2.0.0.sh").string()), installer);
        EXPECT_EQ(fs::status(user / "Veloran Updater").permissions() & fs::perms::all, fs::perms::owner_all);
        EXPECT_EQ(fs::status(user / "Veloran Updater" / kQuillFolder).permissions() & fs::perms::all,
                  fs::perms::owner_all);
        EXPECT_FALSE(fs::exists(home + "/Downloads"));

        // A folder that cannot be made: the start is refused and says why.
        EXPECT_TRUE(manager.CancelDownload(kQuill));
        fs::remove_all(user);
        WriteFile(user.string(), "a file where the folder should be");
        EXPECT_FALSE(manager.LaunchDownload(kQuill, 0));
        EXPECT_EQ(entry.installer.state, ProductState::UpdateNeeded);
        EXPECT_NE(entry.downloadRefusal.find(user.string()), std::string::npos) << entry.downloadRefusal;
        EXPECT_EQ(log.Count("update_manager", "error", "Can't create download dir"), 1);
    }
    CSingleton<Veloran::Resources>::DestroyInstance();
}

TEST_F(ManagerTest, ControlOperationsRefuseWrongStates)
{
    const std::string installer = PaddedInstaller(Record());
    mServer.SetFile("Quill-2.0.0.sh", FileRoute(installer));
    Describe("Quill-2.0.0.sh", installer);
    auto manager = MakeManager();
    manager->AddProduct(LocalProductDescription(kQuill, "quill", "0.0"));
    EXPECT_FALSE(manager->LaunchInstaller(kQuill, true, "", "", ""));
    EXPECT_EQ(mLog.Count("update_manager", "warning",
                         "Attempt to launch installer for quill (quill) but installer is not available."),
              1);
    EXPECT_FALSE(manager->LaunchDownload(ProductKey{"none", "soft"}, 0));
    EXPECT_FALSE(manager->StopDownload(ProductKey{"none", "soft"}));

    // A partial file without a confirm file: paused; a stop of an interrupted download pauses it.
    const fs::path file = fs::path(mFolders.Downloads(kQuillFolder)) / "Quill-2.0.0.sh";
    WriteFile(file.string(), installer.substr(0, 50000));
    manager->RefreshProduct(kQuill);
    ProductEntry& entry = manager->GetProduct(kQuill);
    EXPECT_EQ(entry.installer.state, ProductState::DownloadPaused);
    EXPECT_EQ(entry.installer.downloadedBytes, 50000u);
    entry.installer.state = ProductState::DownloadInterrupted;
    EXPECT_TRUE(manager->StopDownload(kQuill));
    EXPECT_EQ(entry.installer.state, ProductState::DownloadPaused);

    // Complete with its confirm file: available, and a download is refused without "restart".
    WriteFile(file.string(), installer);
    entry.installer.WriteConfirmFile("", "", fs::path());
    manager->RefreshProduct(kQuill);
    EXPECT_EQ(entry.installer.state, ProductState::InstallerAvailable);
    EXPECT_FALSE(manager->LaunchDownload(kQuill, 0));
    EXPECT_EQ(mLog.Count("update_manager", "warning",
                         " Attempt to launch download for quill (soft/quill) but status is installer available"),
              1);

    // Cancel removes the download and its confirm file.
    EXPECT_TRUE(manager->CancelDownload(kQuill));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(fs::exists(file.string() + ".confirm"));
    EXPECT_EQ(entry.installer.state, ProductState::UpdateNeeded);

    // "restart" starts again from nothing; a stop then pauses it.
    EXPECT_TRUE(manager->LaunchDownload(kQuill, UpdateManager::kRestart));
    EXPECT_EQ(entry.installer.state, ProductState::DownloadInProgress);
    Veloran::Inside(*entry.downloader).Wait();
    manager->UpdateStates();
    EXPECT_EQ(entry.installer.state, ProductState::InstallerAvailable);
}

// A file of the user's in Downloads that has the server's file name is not a
// partial download: it is neither written into, nor truncated, nor deleted.
TEST_F(ManagerTest, AUserFileWithTheServersNameIsNeverTaken)
{
    const std::string installer = PaddedInstaller(Record());
    mServer.SetFile("Quill-2.0.0.sh", FileRoute(installer));
    Describe("Quill-2.0.0.sh", installer);
    const fs::path users = fs::path(mFolders.UserDownloads()) / "Quill-2.0.0.sh";
    const std::string own = installer.substr(0, 40000) + "the user's own";
    WriteFile(users.string(), own);
    WriteFile(users.string() + ".confirm", "the user's note");

    auto manager = MakeManager();
    manager->AddProduct(LocalProductDescription(kQuill, "quill", "0.0"));
    ProductEntry& entry = manager->GetProduct(kQuill);
    EXPECT_EQ(entry.installer.state, ProductState::UpdateNeeded);
    ASSERT_TRUE(manager->LaunchDownload(kQuill, 0));
    Veloran::Inside(*entry.downloader).Wait();
    manager->UpdateStates();
    EXPECT_EQ(entry.installer.state, ProductState::InstallerAvailable);
    EXPECT_EQ(ReadFile(entry.installer.installerPath.string()), installer);
    EXPECT_EQ(fs::status(mFolders.Downloads()).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_TRUE(manager->CancelDownload(kQuill));
    EXPECT_FALSE(fs::exists(entry.installer.installerPath));
    EXPECT_EQ(ReadFile(users.string()), own);
    EXPECT_EQ(ReadFile(users.string() + ".confirm"), "the user's note");
}

TEST_F(ManagerTest, ComponentsReadTheirInstalledHashFromInfoFiles)
{
    WriteFile(mFolders / "prefs/Install/engine.info", "engine\r\nhash-\r1\r\nignored\n");
    WriteFile(mFolders / "data/Veloran/Shared/Install/engine.info", "shared\nshared-hash\n");
    WriteFile(mFolders / "data/Veloran/Shared/Install/presets.info", "only one line");
    mServer.SetResources(ResourcesRoute(200, R"({"resources": [{"product_sku": "quill", "name": "Q", "version": "2.0",
        "permalink": "https://cdn/q.zip", "resources_site_link": "r",
        "components": [
          {"checksum": "c1c1c1c1c1c1c1c1c1c1c1c1c1c1c1c1", "kind": "engine", "hash": "hash-1", "size": "10", "permalink": "https://cdn/e.zip"},
          {"checksum": "c2c2c2c2c2c2c2c2c2c2c2c2c2c2c2c2", "kind": "presets", "hash": "p2", "size": "20", "permalink": "https://cdn/p.zip"}]}]})"));
    auto manager = MakeManager();
    LocalProductDescription local(kQuill, "quill", "1.0");
    local.prefsPath = mFolders / "prefs";
    manager->AddProduct(local);
    const std::vector<InstallerComponent>& components = manager->GetProduct(kQuill).installer.components;
    ASSERT_EQ(components.size(), 2u);
    EXPECT_EQ(components[0].installedHash, "hash-1");
    EXPECT_EQ(components[0].state, ProductState::UpToDate);
    EXPECT_EQ(components[1].installedHash, "");
    EXPECT_EQ(components[1].state, ProductState::UpdateNeeded);
    EXPECT_EQ(components[1].filePath, fs::path(mFolders.Downloads(kQuillFolder)) / "p.zip");
}

TEST_F(ManagerTest, BrokenScannerFilesLeaveAnEmptyScanner)
{
    const struct
    {
        const char* name;
        const char* text;
    } cases[] = {
        {"unknown macro", R"({"scanner": [{"macro": "nope", "sku": "a", "name": "A"}]})"},
        {"not json", R"({"scanner": [)"},
        {"deep", "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]"},
        {"no scanner", R"({"version": "1"})"},
    };
    for (const auto& c : cases)
    {
        WriteFile(mFolders / "scanner.json", c.text);
        std::unique_ptr<UpdateManager> manager;
        EXPECT_NO_THROW(manager = MakeManager(mFolders / "scanner.json")) << c.name;
        EXPECT_TRUE(Veloran::Inside(manager->scanner).Products().empty()) << c.name;
        EXPECT_FALSE(manager->RefreshProduct(ProductKey{"a", "soft"})) << c.name;
    }
}

TEST_F(ManagerTest, ComponentBasedProductDownloadsAndExtractsEachComponent)
{
    const std::string engine = ZipOf({{"Engine/engine.bin", std::string(50000, 'e')}});
    const std::string presets = ZipOf({{"Presets/a.preset", "alpha"}});
    mServer.SetFile("engine.zip", FileRoute(engine));
    mServer.SetFile("presets.zip", FileRoute(presets));
    std::ostringstream answer;
    answer << R"({"resources": [{"product_sku": "quill", "name": "Q", "version": "2.0", "resources_site_link": "r",)"
           << R"("permalink": ")" << mServer.FileUrl("Quill.zip") << R"(", "components": [)"
           << R"({"checksum": ")" << Md5Of(engine) << R"(", "kind": "engine", "hash": "e2", "size": ")" << engine.size()
           << R"(", "permalink": ")" << mServer.FileUrl("engine.zip") << R"("},)"
           << R"({"checksum": ")" << Md5Of(presets) << R"(", "kind": "presets", "hash": "p2", "size": ")"
           << presets.size() << R"(", "permalink": ")" << mServer.FileUrl("presets.zip") << R"("}]}]})";
    mServer.SetResources(ResourcesRoute(200, answer.str()));
    auto manager = MakeManager();
    manager->AddProduct(LocalProductDescription(kQuill, "quill", "1.0"));
    EXPECT_TRUE(manager->GetProduct(kQuill).installer.IsComponentBased());
    WindowDriver driver(*manager, kQuill);
    ASSERT_TRUE(driver.Run());
    EXPECT_TRUE(driver.completed);
    // Without an install folder each archive is extracted beside its download.
    const fs::path downloads = mFolders.Downloads(kQuillFolder);
    EXPECT_EQ(ReadFile((downloads / "Presets/a.preset").string()), "alpha");
    EXPECT_EQ(fs::file_size(downloads / "Engine/engine.bin"), 50000u);
    EXPECT_EQ(mServer.RequestCount("/files/Quill.zip"), 0u);
    // "install complete" removed the component downloads and their confirm files.
    EXPECT_FALSE(fs::exists(downloads / "engine.zip"));
    EXPECT_FALSE(fs::exists(downloads / "presets.zip.confirm"));
}

TEST_F(ManagerTest, RefreshDuringADownloadKeepsItsTarget)
{
    const std::string installer = PaddedInstaller(Record());
    mServer.SetFile("Quill-2.0.0.sh", FileRoute(installer));
    Describe("Quill-2.0.0.sh", installer);
    auto manager = MakeManager();
    manager->AddProduct(LocalProductDescription(kQuill, "quill", "0.0"));
    const fs::path file = fs::path(mFolders.Downloads(kQuillFolder)) / "Quill-2.0.0.sh";
    WriteFile(file.string(), installer.substr(0, 40000));
    manager->RefreshProduct(kQuill);
    ProductEntry& entry = manager->GetProduct(kQuill);
    ASSERT_EQ(entry.installer.state, ProductState::DownloadPaused);

    // The server now names another file: the paused download keeps its own.
    mServer.SetFile("Quill-2.0.1.sh", FileRoute(installer));
    Describe("Quill-2.0.1.sh", installer, "2.0.1");
    manager->RefreshProduct(kQuill);
    EXPECT_EQ(entry.description.permalink, mServer.FileUrl("Quill-2.0.1.sh"));
    EXPECT_EQ(entry.installer.downloadUrl, mServer.FileUrl("Quill-2.0.0.sh"));
    EXPECT_EQ(entry.installer.installerPath, file);

    // Once the old download is complete, the product moves to the new file, not there yet.
    ASSERT_TRUE(manager->LaunchDownload(kQuill, 0));
    Veloran::Inside(*entry.downloader).Wait();
    manager->UpdateStates();
    EXPECT_EQ(entry.installer.downloadUrl, mServer.FileUrl("Quill-2.0.1.sh"));
    EXPECT_EQ(entry.installer.installerPath, fs::path(mFolders.Downloads(kQuillFolder)) / "Quill-2.0.1.sh");
    EXPECT_EQ(entry.installer.state, ProductState::UpdateNeeded);
}

TEST_F(ManagerTest, AResumedDownloadOfAReplacedFileIsCheckedAgainstItsOwnChecksum)
{
    const std::string installer = PaddedInstaller(Record());
    const std::string newer = PaddedInstaller(mFolders / "newer-ran");
    mServer.SetFile("Quill-2.0.0.sh", FileRoute(installer));
    Describe("Quill-2.0.0.sh", installer);
    auto manager = MakeManager();
    manager->AddProduct(LocalProductDescription(kQuill, "quill", "0.0"));
    const fs::path file = fs::path(mFolders.Downloads(kQuillFolder)) / "Quill-2.0.0.sh";
    WriteFile(file.string(), installer.substr(0, 40000));
    manager->RefreshProduct(kQuill);
    ProductEntry& entry = manager->GetProduct(kQuill);
    ASSERT_EQ(entry.installer.state, ProductState::DownloadPaused);

    // Another file, of another size and checksum.
    mServer.SetFile("Quill-2.0.1.sh", FileRoute(newer));
    Describe("Quill-2.0.1.sh", newer, "2.0.1");
    manager->RefreshProduct(kQuill);
    ASSERT_NE(newer.size(), installer.size());

    ASSERT_TRUE(manager->LaunchDownload(kQuill, 0));
    Veloran::Inside(*entry.downloader).Wait();
    manager->UpdateStates();
    EXPECT_EQ(mLog.Count("download", "error", "Bad checksum for "), 0);
    EXPECT_EQ(entry.installer.downloadUrl, mServer.FileUrl("Quill-2.0.1.sh"));
    EXPECT_EQ(entry.installer.state, ProductState::UpdateNeeded);
    EXPECT_EQ(entry.installer.checksum, Md5Of(newer));
}
