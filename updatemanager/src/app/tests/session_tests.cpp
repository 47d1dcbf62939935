#include "AppTestSupport.h"

#include <chrono>

using namespace updaterapptest;

namespace
{
using State = ProductState;

// A session over a scripted engine, started: the product needs an update and
// its download runs.
class SessionTest : public testing::Test
{
protected:
    void SetUp() override
    {
        mSession = MakeSession();
        mSession->Start();
        Inside(*mSession).WaitUntilIdle();
        ASSERT_EQ(mSession->View().start, SessionView::Start::Started);
        mScript->calls.clear();
    }

    std::unique_ptr<UpdateSession> MakeSession(UpdateSession::Settings settings = Fast())
    {
        return std::make_unique<UpdateSession>("quill", ScriptedFactory(mScript), settings);
    }
    static UpdateSession::Settings Fast()
    {
        UpdateSession::Settings settings;
        settings.retryPause = std::chrono::milliseconds(0);
        return settings;
    }

    // The product reports each state in turn, one a poll.
    SessionView Report(std::initializer_list<State> states)
    {
        for (const State state : states)
        {
            mScript->reports.push_back(state);
            mSession->Poll();
            Inside(*mSession).WaitUntilIdle();
        }
        return mSession->View();
    }

    std::shared_ptr<EngineScript> mScript = std::make_shared<EngineScript>();
    std::unique_ptr<UpdateSession> mSession;
};

std::string Joined(const std::vector<std::string>& calls)
{
    std::string text;
    for (const std::string& call : calls)
        text += (text.empty() ? "" : ", ") + call;
    return text;
}
} // namespace

TEST(UpdaterSessionStart, RegistersTheProductAndStartsItsDownloadAnew)
{
    auto script = std::make_shared<EngineScript>();
    UpdateSession session("quill", ScriptedFactory(script), UpdateSession::Settings());
    EXPECT_EQ(Inside(session).Key(), (ProductKey{"quill", "soft"}));
    EXPECT_EQ(session.View().start, SessionView::Start::Pending);
    session.Start();
    Inside(session).WaitUntilIdle();
    const SessionView view = session.View();
    EXPECT_EQ(view.start, SessionView::Start::Started);
    EXPECT_EQ(view.message, "Downloading latest version...");
    EXPECT_EQ(Joined(script->calls), "AddProduct, LaunchDownload 1");
    EXPECT_NE(script->listener, nullptr);
    EXPECT_TRUE(view.alwaysOnTop);
    EXPECT_TRUE(view.progressBarVisible);
    EXPECT_FALSE(view.buttonsVisible);
}

TEST(UpdaterSessionStart, NothingToUpdateOrARefusedDownloadFailsTheStart)
{
    const struct
    {
        const char* name;
        std::function<void(EngineScript&)> setUp;
        const char* calls;
    } cases[] = {
        {"no information from the server", [](EngineScript& s) { s.state = State::Unknown; }, "AddProduct"},
        {"product in error", [](EngineScript& s) { s.state = State::Error; }, "AddProduct"},
        {"download refused", [](EngineScript& s) { s.launchDownloadSucceeds = false; }, "AddProduct, LaunchDownload 1"},
        {"server request failed", [](EngineScript& s) { s.addProductThrows = true; }, "AddProduct"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto script = std::make_shared<EngineScript>();
        c.setUp(*script);
        UpdateSession session("quill", ScriptedFactory(script), UpdateSession::Settings());
        ExpectTheStartToFail(session);
        EXPECT_EQ(Joined(script->calls), c.calls);
        // A failed start follows nothing.
        script->reports.push_back(State::DownloadError);
        session.Poll();
        Inside(session).WaitUntilIdle();
        EXPECT_FALSE(session.View().quitRequested);
    }
}

// A paused download whose restart is refused is not a failure of its own:
// the next report counts as another retry, up to the sixth in a row.
TEST(UpdaterSessionRetry, ARefusedRestartIsIgnoredAndTheNextReportCountsAgain)
{
    auto script = std::make_shared<EngineScript>();
    UpdateSession::Settings settings;
    settings.retryPause = std::chrono::milliseconds(0);
    UpdateSession session("quill", ScriptedFactory(script), settings);
    session.Start();
    Inside(session).WaitUntilIdle();
    script->launchDownloadSucceeds = false;
    for (int report = 1; report <= 6; ++report)
    {
        SCOPED_TRACE(report);
        script->reports.push_back(State::DownloadPaused);
        session.Poll();
        Inside(session).WaitUntilIdle();
        const SessionView view = session.View();
        EXPECT_EQ(view.retryCount, report);
        EXPECT_EQ(script->Count("LaunchDownload 0"), std::min(report, 5));
        EXPECT_EQ(view.quitRequested, report == 6);
        EXPECT_EQ(view.message, report == 6 ? "Update failed." : "Downloading latest version...");
        EXPECT_FALSE(view.buttonsVisible);
    }
    EXPECT_TRUE(session.View().relaunchProduct);
}

// What each reported state does while the download runs (the installer not
// launched yet), and on standard output.
TEST_F(SessionTest, ReactionToEachStateBeforeTheInstallerIsLaunched)
{
    struct Expected
    {
        State state;
        std::string message;
        double progress;
        bool quit;
        bool relaunch;
        bool completed;
        std::string calls;
        std::string output;
    };
    const std::string downloading = "Downloading latest version...";
    const Expected cases[] = {
        {State::Unknown, downloading, 0.0, false, false, false, "", "Update status not handled: 0"},
        {State::UpToDate, downloading, 0.0, false, false, false, "", "Update status not handled: 1"},
        // The download's file moved: it is fetched again.
        {State::UpdateNeeded, downloading, 0.25, false, false, false, "LaunchDownload 0", ""},
        {State::WaitingForOtherDownloads, downloading, 0.0, false, false, false, "", "Update status not handled: 3"},
        {State::DownloadInProgress, downloading, 0.25, false, false, false, "", ""},
        {State::DownloadPaused, downloading, 0.25, false, false, false, "LaunchDownload 0", ""},
        {State::DownloadInterrupted, downloading, 0.25, false, false, false, "LaunchDownload 0", ""},
        {State::DownloadError, "Update failed.", 0.0, true, true, false, "", ""},
        {State::InstallerAvailable, "Install in progress...", -1.0, false, false, false, "LaunchInstaller silent", ""},
        {State::InstallerStart, downloading, 0.0, false, false, false, "", "Update status not handled: 9"},
        {State::InstallInProgress, "Install in progress...", 0.0, false, false, false, "", ""},
        {State::InstallComplete, downloading, 0.0, true, true, true, "CancelDownload", ""},
        {State::UninstallerStart, downloading, 0.0, false, false, false, "", "Update status not handled: 12"},
        {State::UninstallInProgress, downloading, 0.0, false, false, false, "", "Update status not handled: 13"},
        {State::UninstallComplete, downloading, 0.0, false, false, false, "", "Update status not handled: 14"},
        {State::Error, "Update failed.", 0.0, true, true, false, "", ""},
    };
    for (const Expected& c : cases)
    {
        SCOPED_TRACE(Veloran::UpdateManager::GetProductStateName(c.state));
        mScript = std::make_shared<EngineScript>();
        mSession = MakeSession();
        mSession->Start();
        Inside(*mSession).WaitUntilIdle();
        mScript->calls.clear();

        testing::internal::CaptureStdout();
        const SessionView view = Report({c.state});
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(view.message, c.message);
        EXPECT_DOUBLE_EQ(view.progress, c.progress);
        EXPECT_EQ(view.quitRequested, c.quit);
        EXPECT_EQ(view.relaunchProduct, c.relaunch);
        EXPECT_EQ(view.updateCompleted, c.completed);
        EXPECT_TRUE(view.progressBarVisible);
        EXPECT_FALSE(view.buttonsVisible);
        EXPECT_TRUE(view.alwaysOnTop);
        EXPECT_EQ(Joined(mScript->calls), c.calls);
        EXPECT_EQ(output, c.output);
    }
}

TEST_F(SessionTest, AfterTheInstallerIsLaunchedAnErrorIsAFailedInstallThatWaitsForTheUser)
{
    for (const State failure : {State::DownloadError, State::Error, State::UpdateNeeded})
    {
        SCOPED_TRACE(Veloran::UpdateManager::GetProductStateName(failure));
        mScript = std::make_shared<EngineScript>();
        mSession = MakeSession();
        mSession->Start();
        Inside(*mSession).WaitUntilIdle();
        EXPECT_TRUE(Report({State::InstallerAvailable, State::InstallInProgress}).installerLaunched);
        const SessionView view = Report({failure});
        EXPECT_EQ(view.message, "Install failed.");
        EXPECT_FALSE(view.progressBarVisible);
        EXPECT_TRUE(view.buttonsVisible);
        EXPECT_FALSE(view.quitRequested);
        EXPECT_FALSE(view.relaunchProduct);
        // It stays so at the following polls.
        EXPECT_EQ(Report({State::Error}).message, "Install failed.");
        EXPECT_EQ(mScript->Count("LaunchDownload 0"), 0);
    }
}

TEST_F(SessionTest, AnInstallerReportedTwiceIsLaunchedOnce)
{
    Report({State::InstallerAvailable, State::InstallerAvailable});
    EXPECT_EQ(Joined(mScript->calls), "LaunchInstaller silent");
}

TEST_F(SessionTest, FiveInterruptionsInARowAreRetriedAndTheSixthFailsTheUpdate)
{
    SessionView view = Report({State::DownloadPaused, State::DownloadInterrupted, State::DownloadPaused,
                               State::DownloadPaused, State::DownloadInterrupted});
    EXPECT_EQ(mScript->Count("LaunchDownload 0"), 5);
    EXPECT_EQ(view.retryCount, 5);
    EXPECT_FALSE(view.quitRequested);
    view = Report({State::DownloadPaused});
    EXPECT_EQ(mScript->Count("LaunchDownload 0"), 5);
    EXPECT_EQ(view.message, "Update failed.");
    EXPECT_DOUBLE_EQ(view.progress, 0.0);
    EXPECT_TRUE(view.quitRequested);
    EXPECT_TRUE(view.relaunchProduct);
    EXPECT_FALSE(view.updateCompleted);
}

TEST_F(SessionTest, ADownloadReportedInProgressStartsTheCountAgain)
{
    Report({State::DownloadPaused, State::DownloadPaused, State::DownloadPaused, State::DownloadPaused,
            State::DownloadPaused, State::DownloadInProgress});
    const SessionView view = Report({State::DownloadPaused, State::DownloadPaused, State::DownloadPaused,
                                     State::DownloadPaused, State::DownloadPaused});
    EXPECT_FALSE(view.quitRequested);
    EXPECT_EQ(view.retryCount, 5);
    EXPECT_EQ(mScript->Count("LaunchDownload 0"), 10);
}

TEST_F(SessionTest, ADownloadWhoseFileKeepsMovingEndsAsAFailedUpdate)
{
    SessionView view = Report(
        {State::UpdateNeeded, State::UpdateNeeded, State::UpdateNeeded, State::UpdateNeeded, State::UpdateNeeded});
    EXPECT_EQ(mScript->Count("LaunchDownload 0"), 5);
    EXPECT_FALSE(view.quitRequested);
    view = Report({State::UpdateNeeded});
    EXPECT_EQ(view.message, "Update failed.");
    EXPECT_TRUE(view.quitRequested);
    EXPECT_TRUE(view.relaunchProduct);
}

TEST_F(SessionTest, ARefusedRestartAfterTheFileMovedFailsTheUpdate)
{
    mScript->launchDownloadSucceeds = false;
    const SessionView view = Report({State::UpdateNeeded});
    EXPECT_EQ(view.message, "Update failed.");
    EXPECT_TRUE(view.quitRequested);
}

// The manager raises no event when its own operations leave the product in a
// state that only the window moves on from: the poll finds it there.
TEST_F(SessionTest, AProductLeftWaitingWithoutAnEventIsMovedOnAtTheNextPoll)
{
    const struct
    {
        const char* name;
        State state;
        std::string calls;
        std::string message;
    } cases[] = {
        {"update needed: the download starts again", State::UpdateNeeded, "LaunchDownload 0",
         "Downloading latest version..."},
        {"paused: started again", State::DownloadPaused, "LaunchDownload 0", "Downloading latest version..."},
        {"interrupted: started again", State::DownloadInterrupted, "LaunchDownload 0", "Downloading latest version..."},
        {"installer available: launched", State::InstallerAvailable, "LaunchInstaller silent",
         "Install in progress..."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        mScript = std::make_shared<EngineScript>();
        mSession = MakeSession();
        mSession->Start();
        Inside(*mSession).WaitUntilIdle();
        mScript->calls.clear();
        mScript->state = c.state;
        mSession->Poll();
        Inside(*mSession).WaitUntilIdle();
        EXPECT_EQ(Joined(mScript->calls), c.calls);
        EXPECT_EQ(mSession->View().message, c.message);
        EXPECT_FALSE(mSession->View().quitRequested);
    }
}

TEST_F(SessionTest, ARetryThatFindsTheDownloadCompleteLaunchesTheInstaller)
{
    // The restart finds the whole file with its confirm file: the manager
    // refuses it and the product is silently ready to install.
    mScript->launchDownloadSucceeds = false;
    mScript->stateAfterLaunchDownload = State::InstallerAvailable;
    Report({State::DownloadInterrupted});
    EXPECT_EQ(Joined(mScript->calls), "LaunchDownload 0");
    mSession->Poll();
    Inside(*mSession).WaitUntilIdle();
    EXPECT_EQ(Joined(mScript->calls), "LaunchDownload 0, LaunchInstaller silent");
    EXPECT_EQ(mSession->View().message, "Install in progress...");
}

TEST_F(SessionTest, RefusedRetriesCountAtEachPollAndTheSixthFailsTheUpdate)
{
    mScript->launchDownloadSucceeds = false;
    Report({State::DownloadPaused});
    for (int poll = 0; poll < 4; ++poll)
    {
        mSession->Poll();
        Inside(*mSession).WaitUntilIdle();
    }
    EXPECT_EQ(mScript->Count("LaunchDownload 0"), 5);
    EXPECT_FALSE(mSession->View().quitRequested);
    mSession->Poll();
    Inside(*mSession).WaitUntilIdle();
    const SessionView view = mSession->View();
    EXPECT_EQ(mScript->Count("LaunchDownload 0"), 5);
    EXPECT_EQ(view.message, "Update failed.");
    EXPECT_TRUE(view.quitRequested);
    EXPECT_TRUE(view.relaunchProduct);
}

TEST_F(SessionTest, AfterAFailedInstallThePollsLeaveTheProductToTheUser)
{
    Report({State::InstallerAvailable, State::Error});
    ASSERT_TRUE(mSession->View().buttonsVisible);
    mScript->calls.clear();
    for (const State state : {State::UpdateNeeded, State::DownloadPaused, State::InstallerAvailable})
    {
        mScript->state = state;
        mSession->Poll();
        Inside(*mSession).WaitUntilIdle();
    }
    EXPECT_EQ(Joined(mScript->calls), "");
    EXPECT_EQ(mSession->View().message, "Install failed.");
    EXPECT_FALSE(mSession->View().quitRequested);
}

TEST_F(SessionTest, ACompletedInstallRemovesTheDownloadAndEndsTheRun)
{
    const SessionView view =
        Report({State::InstallerAvailable, State::InstallInProgress, State::InstallComplete, State::InstallComplete});
    EXPECT_EQ(Joined(mScript->calls), "LaunchInstaller silent, CancelDownload");
    EXPECT_TRUE(view.quitRequested);
    EXPECT_TRUE(view.relaunchProduct);
    EXPECT_TRUE(view.updateCompleted);
    EXPECT_EQ(view.message, "Install in progress...");
}

TEST_F(SessionTest, NothingIsDecidedAfterTheRunHasEnded)
{
    Report({State::DownloadError});
    mScript->calls.clear();
    const SessionView view = Report({State::InstallerAvailable, State::DownloadPaused});
    EXPECT_EQ(Joined(mScript->calls), "");
    EXPECT_EQ(view.message, "Update failed.");
}

TEST_F(SessionTest, AProductTheManagerNoLongerKnowsFailsTheUpdate)
{
    mScript->known = false;
    testing::internal::CaptureStdout();
    mSession->Poll();
    Inside(*mSession).WaitUntilIdle();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error: Product quill not found");
    const SessionView view = mSession->View();
    EXPECT_EQ(view.message, "Update failed.");
    EXPECT_TRUE(view.quitRequested);
    EXPECT_TRUE(view.relaunchProduct);
}

TEST_F(SessionTest, TheProgressFollowsTheDownloadAtEachPoll)
{
    mScript->progress = 0.625;
    mSession->Poll();
    Inside(*mSession).WaitUntilIdle();
    EXPECT_DOUBLE_EQ(mSession->View().progress, 0.625);
}

TEST_F(SessionTest, LaunchInstallerAfterAFailedInstall)
{
    Report({State::InstallerAvailable, State::Error});
    ASSERT_TRUE(mSession->View().buttonsVisible);
    mScript->calls.clear();

    // A launch that fails keeps the window on top with its buttons.
    mSession->LaunchInstaller();
    Inside(*mSession).WaitUntilIdle();
    EXPECT_EQ(Joined(mScript->calls), "RefreshProduct, LaunchInstaller interactive");
    EXPECT_TRUE(mSession->View().alwaysOnTop);
    EXPECT_TRUE(mSession->View().buttonsVisible);

    mScript->stateAfterRefresh = State::InstallerAvailable;
    mSession->LaunchInstaller();
    Inside(*mSession).WaitUntilIdle();
    SessionView view = mSession->View();
    EXPECT_FALSE(view.alwaysOnTop);
    EXPECT_TRUE(view.buttonsVisible);
    EXPECT_FALSE(view.progressBarVisible);

    // The states are followed again: this install completes the update.
    view = Report({State::InstallInProgress, State::InstallComplete});
    EXPECT_TRUE(view.buttonsVisible);
    EXPECT_TRUE(view.quitRequested);
    EXPECT_TRUE(view.relaunchProduct);
    EXPECT_TRUE(view.updateCompleted);
}

TEST_F(SessionTest, StopLeavesTheListenersAndTheEngineEndsWithTheSession)
{
    mSession->Stop();
    EXPECT_EQ(mScript->listener, nullptr);
    mScript->reports.push_back(State::DownloadError);
    mSession->Poll();
    Inside(*mSession).WaitUntilIdle();
    EXPECT_FALSE(mSession->View().quitRequested);
    EXPECT_FALSE(mScript->destroyed);
    mSession.reset();
    EXPECT_TRUE(mScript->destroyed);
}

TEST(UpdaterSessionRetry, TheRestartIsFollowedByAPauseOnTheSessionsThread)
{
    auto script = std::make_shared<EngineScript>();
    UpdateSession session("quill", ScriptedFactory(script), UpdateSession::Settings());
    session.Start();
    Inside(session).WaitUntilIdle();
    script->reports.push_back(State::DownloadPaused);
    const auto before = std::chrono::steady_clock::now();
    session.Poll();
    Inside(session).WaitUntilIdle();
    EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(200));
    EXPECT_EQ(script->Count("LaunchDownload 0"), 1);
}
