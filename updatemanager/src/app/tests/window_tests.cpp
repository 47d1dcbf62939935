/*
 * Drives the updater's window through its runs while a scripted engine plays the part of the
 * download and the installer. A state pushed into the script's reports is taken up by the session,
 * which turns it into a view; the window shows that view in its panel or ends the run. This
 * happens over later turns of the message loop, so the tests pump messages until a condition
 * holds, and wait for the session to be idle before they touch the script. A run is judged by the
 * panel, the count of quits and the window's answers on relaunch and completion.
 */
#include "AppTestSupport.h"
#include "updatemanager/src/app/UpdaterLookAndFeel.h"
#include "updatemanager/src/app/UpdaterWindow.h"

using namespace updaterapptest;

namespace
{
using State = ProductState;

// A window over a scripted engine whose quit is recorded.
struct ScriptedWindow
{
    // A test that needs the start itself to fail passes in a script it has already set up; the
    // others take the default one and steer it later.
    explicit ScriptedWindow(std::shared_ptr<EngineScript> engineScript = std::make_shared<EngineScript>())
        : script(std::move(engineScript))
    {
        UpdaterWindow::Options options;
        options.engineFactory = ScriptedFactory(script);
        options.session.retryPause = std::chrono::milliseconds(0);
        // The callback holds this object's address, so a ScriptedWindow must not be moved while
        // its window lives. The quit is only counted and the message loop goes on, which lets a
        // test see a second, unwanted quit.
        options.quitApplication = [this] { ++quits; };
        window = std::make_unique<UpdaterWindow>("quill", "", "", std::move(options));
    }

    // Starts and waits until the window shows.
    bool Start()
    {
        window->Start();
        return PumpUntil([this] { return window->isVisible(); });
    }

    // The script, once the session's thread has left it.
    EngineScript& Script()
    {
        // Waiting first keeps the test from changing the script while the session's thread reads
        // it. Call this again after pumping messages instead of keeping the reference, as the
        // session may be at work again by then.
        Inside(Inside(*window).Session()).WaitUntilIdle();
        return *script;
    }

    // The product reports the state; returns when the window shows what the
    // session made of it.
    bool Report(State state)
    {
        Script().reports.push_back(state);
        // An empty report list alone is not enough: the session may have taken the state while the
        // panel still shows the previous view, so both are asked for.
        return PumpUntil([this] {
            Inside(Inside(*window).Session()).WaitUntilIdle();
            return script->reports.empty() && Shown();
        });
    }

    // The panel shows the session's view.
    bool Shown() const
    {
        // One copy of the view, so that all the comparisons below are made against the same
        // moment.
        const SessionView view = Inside(*window).Session().View();
        UpdaterPanel& panel = Inside(*window).Panel();
        return panel.message.getText().toStdString() == view.message && panel.progress == view.progress &&
               panel.progressBar.isVisible() == view.progressBarVisible &&
               panel.launchButton.isVisible() == view.buttonsVisible &&
               panel.quitButton.isVisible() == view.buttonsVisible && window->isAlwaysOnTop() == view.alwaysOnTop;
    }

    std::shared_ptr<EngineScript> script;
    int quits = 0;
    // Declared last so that it is destroyed first: the window's quit callback writes to quits,
    // which must still exist then.
    std::unique_ptr<UpdaterWindow> window;
};

// Positions are relative to the parent, so the numbers in the layout test are panel coordinates.
juce::Rectangle<int> Bounds(const juce::Component& component)
{
    return component.getBounds();
}
} // namespace

TEST(UpdaterWindow, ConstructionGivesTheServerAndTheAffinityHeader)
{
    UpdaterWindow::Options options;
    options.engineFactory = ScriptedFactory(std::make_shared<EngineScript>());
    // The options are copied, not moved, because the second window below takes them too. An empty
    // address selects the built-in server, and an empty affinity leaves the header out altogether
    // instead of sending it empty.
    UpdaterWindow plain("quill", "", "", options);
    EXPECT_EQ(Inside(plain).ServerAddress(), "https://resources.veloran.com");
    EXPECT_TRUE(Inside(plain).RequestHeaders().empty());
    EXPECT_EQ(plain.getName(), "Auto Update");
    EXPECT_FALSE(plain.isVisible());
    EXPECT_TRUE(plain.isOnDesktop());
    EXPECT_EQ(plain.getCloseButton() != nullptr, true);
    EXPECT_EQ(plain.getMinimiseButton(), nullptr);
    EXPECT_EQ(plain.getMaximiseButton(), nullptr);
    // The class of the button shows that the title bar is built by the program's own look and feel
    // and not by JUCE's default one.
    EXPECT_NE(dynamic_cast<UpdaterCloseButton*>(plain.getCloseButton()), nullptr);
    EXPECT_EQ(plain.getCloseButton()->getName(), "close");
    EXPECT_EQ(Inside(plain).LogWindow().getName(), "Log window");
    EXPECT_FALSE(Inside(plain).LogWindow().isVisible());
    EXPECT_EQ(Inside(plain).Panel().getName(), "main");
    EXPECT_EQ(Inside(plain).Panel().message.getName(), "message");

    UpdaterWindow given("quill", "https://127.0.0.1:9", "staging", options);
    EXPECT_EQ(Inside(given).ServerAddress(), "https://127.0.0.1:9");
    EXPECT_EQ(Inside(given).RequestHeaders(), (Veloran::UpdateManager::HeaderMap{{"Vel-Affinity", "staging"}}));
}

TEST(UpdaterWindow, ShowsOnceTheDownloadRuns)
{
    ScriptedWindow scripted;
    UpdaterWindow& window = *scripted.window;
    window.Start();
    ASSERT_TRUE(PumpUntil([&] { return window.isVisible(); }));
    EXPECT_FALSE(window.isUsingNativeTitleBar());
    EXPECT_EQ(window.getTitleBarHeight(), 46);
    EXPECT_TRUE(window.isAlwaysOnTop());
    EXPECT_EQ(window.getContentComponent(), &Inside(window).Panel());
    EXPECT_EQ(Inside(window).Panel().getWidth(), 500);
    EXPECT_EQ(Inside(window).Panel().getHeight(), 120);
    // The content starts below the title bar and JUCE's one pixel window border: 46 + 1 = 47.
    EXPECT_EQ(Inside(window).Panel().getY(), 46 + 1);
    EXPECT_EQ(window.getBackgroundColour(), juce::Colour(0xfff7f7f7));
    // The window can become visible before the panel has taken over the view, so the text is read
    // only after this wait.
    ASSERT_TRUE(PumpUntil([&] { return scripted.Shown(); }));
    EXPECT_EQ(Inside(window).Panel().message.getText(), "Downloading latest version...");
    EXPECT_FALSE(window.StartFailed());
    EXPECT_EQ(scripted.quits, 0);
}

TEST(UpdaterWindow, AFailedStartQuitsWithoutShowing)
{
    // Two ways to fail before any download runs: the product's state is not known, or the download
    // cannot be launched. Both must end the run with no window shown and no relaunch.
    const std::function<void(EngineScript&)> cases[] = {
        [](EngineScript& s) { s.state = State::Unknown; },
        [](EngineScript& s) { s.launchDownloadSucceeds = false; },
    };
    for (const auto& setUp : cases)
    {
        auto script = std::make_shared<EngineScript>();
        setUp(*script);
        ScriptedWindow scripted(script);
        scripted.window->Start();
        ASSERT_TRUE(PumpUntil([&] { return scripted.quits > 0; }));
        EXPECT_TRUE(scripted.window->StartFailed());
        EXPECT_FALSE(scripted.window->isVisible());
        EXPECT_FALSE(scripted.window->RelaunchProduct());
    }
}

TEST(UpdaterWindow, PanelLayout)
{
    UpdaterPanel panel("main", nullptr, nullptr);
    panel.setBounds(0, 0, 500, 120);
    EXPECT_EQ(Bounds(panel.message), juce::Rectangle<int>(0, 0, 500, 60));
    // The bar keeps 25 pixels from the left, right and bottom edges: 500 - 2 * 25 = 450 wide, and
    // its top is at 120 - 25 - 40 = 55. It overlaps the message by 5 pixels.
    EXPECT_EQ(Bounds(panel.progressBar), juce::Rectangle<int>(25, 55, 450, 40));
    // Each button is centred on a quarter line of the width: 500 / 4 = 125, less half of 110,
    // gives 70, and 375 - 55 gives 320 for the other.
    EXPECT_EQ(Bounds(panel.launchButton), juce::Rectangle<int>(70, 65, 110, 30));
    EXPECT_EQ(Bounds(panel.quitButton), juce::Rectangle<int>(320, 65, 110, 30));
    EXPECT_FLOAT_EQ(panel.message.getFont().getHeight(), 20.0f);
    EXPECT_EQ(panel.message.getJustificationType(), juce::Justification(juce::Justification::centred));
    EXPECT_FALSE(panel.launchButton.isVisible());
    EXPECT_FALSE(panel.quitButton.isVisible());
    EXPECT_TRUE(panel.progressBar.isVisible());
    EXPECT_EQ(panel.launchButton.getButtonText(), "Launch Installer");
    EXPECT_EQ(panel.quitButton.getButtonText(), "Quit");
    EXPECT_EQ(panel.quitButton.findColour(juce::TextButton::buttonColourId), juce::Colour(0xff47464d));
    EXPECT_EQ(panel.quitButton.findColour(juce::TextButton::textColourOffId), juce::Colours::white);
    EXPECT_EQ(panel.quitButton.findColour(juce::TextButton::textColourOnId), juce::Colours::white);

    // A small panel: the bar is at most half its height.
    panel.setBounds(0, 0, 200, 60);
    EXPECT_EQ(Bounds(panel.message), juce::Rectangle<int>(0, 0, 200, 30));
    EXPECT_EQ(Bounds(panel.progressBar), juce::Rectangle<int>(25, 5, 150, 30));
    // The same rule with no clamping: 200 / 4 - 55 = -5, so on a narrow panel the button starts
    // left of the edge.
    EXPECT_EQ(Bounds(panel.launchButton), juce::Rectangle<int>(-5, 5, 110, 30));
}

TEST(UpdaterWindow, TextsOfTheWindowAsTheProductMoves)
{
    ScriptedWindow scripted;
    ASSERT_TRUE(scripted.Start());
    UpdaterPanel& panel = Inside(*scripted.window).Panel();
    const auto texts = [&] { return panel.message.getText().toStdString(); };

    // Set before the report, so that the view made from that report already carries the new
    // progress.
    scripted.Script().progress = 0.5;
    ASSERT_TRUE(scripted.Report(State::DownloadInProgress));
    EXPECT_EQ(texts(), "Downloading latest version...");
    EXPECT_DOUBLE_EQ(panel.progress, 0.5);
    ASSERT_TRUE(scripted.Report(State::InstallerAvailable));
    EXPECT_EQ(texts(), "Install in progress...");
    // A value outside 0 to 1 makes JUCE's progress bar show activity without an amount, as the
    // install gives no measure of its progress.
    EXPECT_DOUBLE_EQ(panel.progress, -1.0);
    ASSERT_TRUE(scripted.Report(State::InstallInProgress));
    EXPECT_EQ(texts(), "Install in progress...");
    // An error during the install does not end the run: the buttons take the place of the bar and
    // the user decides.
    ASSERT_TRUE(scripted.Report(State::Error));
    EXPECT_EQ(texts(), "Install failed.");
    EXPECT_FALSE(panel.progressBar.isVisible());
    EXPECT_TRUE(panel.launchButton.isVisible());
    EXPECT_TRUE(panel.quitButton.isVisible());
    EXPECT_EQ(scripted.quits, 0);

    // "Quit" ends the run without starting the product again.
    Click(panel.quitButton);
    EXPECT_EQ(scripted.quits, 1);
    EXPECT_FALSE(scripted.window->RelaunchProduct());
}

TEST(UpdaterWindow, AFailedUpdateQuitsAtTheNextTick)
{
    ScriptedWindow scripted;
    ASSERT_TRUE(scripted.Start());
    scripted.Script().reports.push_back(State::DownloadError);
    ASSERT_TRUE(PumpUntil([&] { return scripted.quits > 0; }));
    EXPECT_EQ(Inside(*scripted.window).Panel().message.getText(), "Update failed.");
    // A failed update still brings the product back, so relaunch and completion are separate
    // answers.
    EXPECT_TRUE(scripted.window->RelaunchProduct());
    EXPECT_FALSE(scripted.window->UpdateCompleted());
}

TEST(UpdaterWindow, ACompletedInstallQuitsAndStartsTheProductAgain)
{
    ScriptedWindow scripted;
    ASSERT_TRUE(scripted.Start());
    // The states are queued without waiting for the panel in between, since the run ends by itself
    // and the quit is what is waited for.
    for (const State state : {State::InstallerAvailable, State::InstallInProgress, State::InstallComplete})
        scripted.Script().reports.push_back(state);
    ASSERT_TRUE(PumpUntil([&] { return scripted.quits > 0; }));
    EXPECT_TRUE(scripted.window->RelaunchProduct());
    EXPECT_TRUE(scripted.window->UpdateCompleted());
    EXPECT_EQ(scripted.Script().Count("CancelDownload"), 1);
}

TEST(UpdaterWindow, LaunchInstallerButtonRunsTheInstallerWithItsOwnInterface)
{
    ScriptedWindow scripted;
    ASSERT_TRUE(scripted.Start());
    ASSERT_TRUE(scripted.Report(State::InstallerAvailable));
    // With an installer already available, this state leaves the window open with its buttons,
    // unlike in AFailedUpdateQuitsAtTheNextTick, where the same state ends the run.
    ASSERT_TRUE(scripted.Report(State::DownloadError));
    ASSERT_TRUE(Inside(*scripted.window).Panel().launchButton.isShowing());
    // Emptied so that the comparison below sees only the calls the click leads to.
    scripted.Script().calls.clear();
    // The click refreshes the product before it launches anything, so the refresh has to find an
    // installer again.
    scripted.Script().stateAfterRefresh = State::InstallerAvailable;

    Click(Inside(*scripted.window).Panel().launchButton);
    ASSERT_TRUE(PumpUntil([&] {
        Inside(Inside(*scripted.window).Session()).WaitUntilIdle();
        // Giving up the top position is the sign to wait for: the installer now has a window of
        // its own, which this one must not cover.
        return !scripted.window->isAlwaysOnTop();
    }));
    EXPECT_EQ(scripted.Script().calls, (std::vector<std::string>{"RefreshProduct", "LaunchInstaller interactive"}));
    EXPECT_TRUE(Inside(*scripted.window).Panel().quitButton.isVisible());
    EXPECT_EQ(scripted.quits, 0);
}

TEST(UpdaterWindow, TheCloseButtonQuitsWithoutRelaunchDuringTheDownload)
{
    ScriptedWindow scripted;
    ASSERT_TRUE(scripted.Start());
    ASSERT_NE(scripted.window->getCloseButton(), nullptr);
    Click(*scripted.window->getCloseButton());
    EXPECT_EQ(scripted.quits, 1);
    EXPECT_FALSE(scripted.window->RelaunchProduct());
}

TEST(UpdaterWindow, WhatTheSessionDecidesAfterTheUserQuitChangesNothing)
{
    ScriptedWindow scripted;
    ASSERT_TRUE(scripted.Start());
    Click(*scripted.window->getCloseButton());
    ASSERT_EQ(scripted.quits, 1);
    // A failure recorded while the application ends (the session's last poll).
    scripted.Script().reports.push_back(State::DownloadError);
    // Polled by hand, so that the session surely takes the failure after the quit and does not
    // depend on the window to ask for it.
    Inside(*scripted.window).Session().Poll();
    Inside(Inside(*scripted.window).Session()).WaitUntilIdle();
    // The session does want a relaunch here. Without this check the test would also pass if the
    // failure had never arrived, and would prove nothing about the window keeping the user's
    // choice.
    ASSERT_TRUE(Inside(*scripted.window).Session().View().relaunchProduct);
    // Time for the window to react to the new view, if it still did.
    PumpFor(std::chrono::milliseconds(150));
    EXPECT_EQ(scripted.quits, 1);
    EXPECT_FALSE(scripted.window->RelaunchProduct());
    EXPECT_FALSE(scripted.window->UpdateCompleted());
}

TEST(UpdaterWindow, StopEndsTheTimerAndTheReactions)
{
    ScriptedWindow scripted;
    ASSERT_TRUE(scripted.Start());
    scripted.window->Stop();
    // Stopping also takes the listener off the engine, so a late call from there has nowhere to
    // go.
    EXPECT_EQ(scripted.Script().listener, nullptr);
    scripted.Script().reports.push_back(State::DownloadError);
    PumpFor(std::chrono::milliseconds(200));
    EXPECT_EQ(scripted.quits, 0);
    // The report is still queued after the pumping: nothing polled the engine once the window was
    // stopped.
    EXPECT_EQ(scripted.Script().reports.size(), 1u);
    scripted.window.reset();
    // Read from the member directly, because Script() goes through the window, which is gone. The
    // fixture's own share of the script keeps it readable after the engine's end.
    EXPECT_TRUE(scripted.script->destroyed);
}
