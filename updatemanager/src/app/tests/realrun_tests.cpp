// The window's session over the real update manager, against the stand-in
// resources server in this process.

#include "AppTestSupport.h"
#include "updatemanager/src/app/UpdaterWindow.h"
#include "updatemanager/src/tests/TestSupport.h"

#include <Poco/Net/ServerSocket.h>
#include <Poco/Net/SocketAddress.h>

#include <atomic>

using namespace updaterapptest;
using updatertest::InstallerScript;
using updatertest::ManagerFolders;
using updatertest::ReadLines;
using Veloran::UpdateManager::Testing::FileRoute;
using Veloran::UpdateManager::Testing::Md5Of;
using Veloran::UpdateManager::Testing::ResourcesAnswer;
using Veloran::UpdateManager::Testing::ResourcesRoute;
using Veloran::UpdateManager::Testing::StandInServer;
namespace fs = std::filesystem;

namespace
{
// The engine the window uses, with a step of the test's own run on the
// session's thread before each poll.
class HookedEngine : public UpdateEngine
{
public:
    HookedEngine(const std::string& server, std::function<void(Veloran::UpdateManager::UpdateManager&)> beforePoll)
        : manager("", server), mBeforePoll(std::move(beforePoll))
    {}

    void AddProduct(const Veloran::UpdateManager::LocalProductDescription& local) override
    {
        manager.AddProduct(local);
    }
    ProductState GetState(const ProductKey& key) override { return manager.GetProduct(key).installer.state; }
    double GetProgress(const ProductKey& key) override { return manager.GetProduct(key).downloader->GetProgress(); }
    bool LaunchDownload(const ProductKey& key, int flags) override { return manager.LaunchDownload(key, flags); }
    bool LaunchInstaller(const ProductKey& key, bool silent) override
    {
        return manager.LaunchInstaller(key, silent, "", "", "");
    }
    bool CancelDownload(const ProductKey& key) override { return manager.CancelDownload(key); }
    bool RefreshProduct(const ProductKey& key) override { return manager.RefreshProduct(key); }
    void UpdateStates() override
    {
        if (mBeforePoll)
            mBeforePoll(manager);
        manager.UpdateStates();
    }
    void OnInstallFinished() override { manager.OnInstallFinished(); }
    void AddListener(Veloran::IEventListener<ProductChangedEvent>* listener) override { manager.AddListener(listener); }
    void RemoveListener(Veloran::IEventListener<ProductChangedEvent>* listener) override
    {
        manager.RemoveListener(listener);
    }

    Veloran::UpdateManager::UpdateManager manager;

private:
    std::function<void(Veloran::UpdateManager::UpdateManager&)> mBeforePoll;
};

// An installer script padded so that half of it is more than what a resume fetches again.
std::string PaddedInstaller(const std::string& record)
{
    return InstallerScript(record, 0) + "#" + std::string(200000, 'p') + "\n";
}

class RealRunTest : public testing::Test
{
protected:
    void Describe(const std::string& name, const std::string& content)
    {
        mServer.SetResources(ResourcesRoute(
            200, ResourcesAnswer("quill", "2.0.0", mServer.FileUrl(name), content.size(), Md5Of(content))));
    }

    // Polls as the window's timer does until the run ends.
    static bool RunToTheEnd(UpdateSession& session)
    {
        return updatertest::WaitFor([&] {
            session.Poll();
            Inside(session).WaitUntilIdle();
            const SessionView view = session.View();
            return view.quitRequested || view.buttonsVisible;
        });
    }

    static UpdateSession::Settings Fast()
    {
        UpdateSession::Settings settings;
        settings.retryPause = std::chrono::milliseconds(0);
        return settings;
    }

    updatertest::LogLines mLog;
    ManagerFolders mFolders;
    StandInServer mServer;
};
} // namespace

// The server names a new file while the first one downloads: once the first
// one is complete the product needs the new one, which is fetched and installed.
TEST_F(RealRunTest, ANewFileNamedDuringTheDownloadIsFetchedAndInstalled)
{
    const std::string first = PaddedInstaller(mFolders / "first-ran");
    const std::string second = PaddedInstaller(mFolders / "second-ran");
    FileRoute stalled(first);
    stalled.stalls = 1;
    mServer.SetFile("Quill-2.0.0.sh", stalled);
    mServer.SetFile("Quill-2.0.1.sh", FileRoute(second));
    Describe("Quill-2.0.0.sh", first);

    std::atomic<bool> refresh{false};
    const ProductKey key{"quill", "soft"};
    UpdateSession session(
        "quill",
        [&] {
            return std::make_unique<HookedEngine>(mServer.BaseUrl(), [&](Veloran::UpdateManager::UpdateManager& m) {
                if (refresh.exchange(false))
                    m.RefreshProduct(key);
            });
        },
        Fast());
    session.Start();
    Inside(session).WaitUntilIdle();
    ASSERT_EQ(session.View().start, SessionView::Start::Started);

    // Half of the first file has arrived and the rest is held back.
    ASSERT_TRUE(updatertest::WaitFor([&] {
        session.Poll();
        Inside(session).WaitUntilIdle();
        return mServer.RequestCount("/files/Quill-2.0.0.sh") == 1 && session.View().progress > 0.0;
    }));
    Describe("Quill-2.0.1.sh", second);
    refresh = true;
    session.Poll();
    Inside(session).WaitUntilIdle();
    mServer.ReleaseHolds();

    ASSERT_TRUE(RunToTheEnd(session));
    const SessionView view = session.View();
    EXPECT_TRUE(view.updateCompleted);
    EXPECT_TRUE(view.relaunchProduct);
    EXPECT_GE(mServer.RequestCount("/files/Quill-2.0.1.sh"), 1u);
    EXPECT_EQ(ReadLines(mFolders / "second-ran"), (std::vector<std::string>{"/VERYSILENT", "/NORESTART"}));
    EXPECT_FALSE(fs::exists(mFolders / "first-ran"));
}

TEST_F(RealRunTest, SixDroppedTransfersInARowFailTheUpdate)
{
    const std::string installer = PaddedInstaller(mFolders / "ran");
    FileRoute dropping(installer);
    dropping.dropAfter = 1000;
    dropping.drops = 6;
    mServer.SetFile("Quill-2.0.0.sh", dropping);
    Describe("Quill-2.0.0.sh", installer);

    UpdateSession session(
        "quill", [this] { return MakeManagerEngine(mServer.BaseUrl(), {}); }, Fast());
    session.Start();
    Inside(session).WaitUntilIdle();
    ASSERT_TRUE(RunToTheEnd(session));
    const SessionView view = session.View();
    EXPECT_EQ(view.message, "Update failed.");
    EXPECT_TRUE(view.relaunchProduct);
    EXPECT_FALSE(view.updateCompleted);
    EXPECT_EQ(mServer.RequestCount("/files/Quill-2.0.0.sh"), 6u);
    EXPECT_FALSE(fs::exists(mFolders / "ran"));
}

TEST_F(RealRunTest, TheAffinityGoesWithTheResourcesRequest)
{
    const std::string installer = PaddedInstaller(mFolders / "ran");
    mServer.SetFile("Quill-2.0.0.sh", FileRoute(installer));
    Describe("Quill-2.0.0.sh", installer);
    UpdaterWindow::Options options;
    options.quitApplication = [] {};
    UpdaterWindow window("quill", mServer.BaseUrl(), "staging", options);
    window.Start();
    ASSERT_TRUE(PumpUntil([&] { return window.isVisible(); }));
    window.Stop();
    bool sent = false;
    for (const auto& request : mServer.Requests())
        if (request.uri.rfind("/api/resources/soft/quill/linux/latest", 0) == 0)
            for (const auto& [name, value] : request.headers)
                sent = sent || (juce::String(name).equalsIgnoreCase("Vel-Affinity") && value == "staging");
    EXPECT_TRUE(sent);
}

// A server that takes the connection and says nothing holds the resources
// request; the window's messages go on meanwhile.
TEST_F(RealRunTest, TheMessageThreadRunsWhileTheServerDoesNotAnswer)
{
    Poco::Net::ServerSocket silent(Poco::Net::SocketAddress("127.0.0.1", 0), 4);
    const std::string address = "https://127.0.0.1:" + std::to_string(silent.address().port());
    bool quit = false;
    UpdaterWindow::Options options;
    options.quitApplication = [&] { quit = true; };
    UpdaterWindow window("quill", address, "", options);
    window.Start();

    bool ranWhilePending = false;
    juce::MessageManager::callAsync(
        [&] { ranWhilePending = Inside(window).Session().View().start == SessionView::Start::Pending; });
    ASSERT_TRUE(PumpUntil([&] { return ranWhilePending; }));
    EXPECT_FALSE(window.isVisible());

    // The server goes away: no information, so no update and no window.
    silent.close();
    ASSERT_TRUE(PumpUntil([&] { return quit; }));
    EXPECT_TRUE(window.StartFailed());
    EXPECT_FALSE(window.isVisible());
}

// A first download that cannot start, whatever the reason (here its folder
// cannot be made), ends the run at once: no window, no relaunch.
TEST_F(RealRunTest, AFirstDownloadThatCannotStartFailsTheStart)
{
    const std::string installer = PaddedInstaller(mFolders / "ran");
    mServer.SetFile("Quill-2.0.0.sh", FileRoute(installer));
    Describe("Quill-2.0.0.sh", installer);
    fs::remove_all(mFolders.Downloads());
    logtest::WriteFile(mFolders.Downloads(), "a file where the folder should be");

    UpdateSession session(
        "quill", [this] { return MakeManagerEngine(mServer.BaseUrl(), {}); }, Fast());
    ExpectTheStartToFail(session);
    EXPECT_EQ(mServer.RequestCount("/files/Quill-2.0.0.sh"), 0u);
}
