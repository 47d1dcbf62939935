#include "updatemanager/src/app/UpdaterWindow.h"

#include "basictools/Log.h"
#include "updatemanager/src/app/UpdaterSettings.h"

namespace Veloran::Updater
{
UpdaterWindow::SecondaryWindow::SecondaryWindow()
    : juce::DocumentWindow("Log window", juce::Colours::white,
                           juce::DocumentWindow::minimiseButton | juce::DocumentWindow::maximiseButton |
                               juce::DocumentWindow::closeButton,
                           true)
{}

void UpdaterWindow::SecondaryWindow::closeButtonPressed()
{
    setVisible(false);
}

UpdaterWindow::UpdaterWindow(const std::string& sku, const std::string& server, const std::string& affinity)
    : UpdaterWindow(sku, server, affinity, Options())
{}

UpdaterWindow::UpdaterWindow(const std::string& sku, const std::string& server, const std::string& affinity,
                             Options options)
    : juce::DocumentWindow("Auto Update", juce::Colour(kBackgroundColour), juce::DocumentWindow::closeButton, true),
      mPanel(
          "main", [this] { OnLaunchInstaller(); }, [this] { closeButtonPressed(); }),
      mServer(server.empty() ? DefaultServerAddress() : server), mQuitApplication(std::move(options.quitApplication))
{
    if (!affinity.empty())
        mRequestHeaders[AffinityHeaderName()] = affinity;
    UpdateSession::EngineFactory factory = std::move(options.engineFactory);
    if (!factory)
        factory = [server = mServer, headers = mRequestHeaders] { return MakeManagerEngine(server, headers); };
    mSession = std::make_unique<UpdateSession>(sku, std::move(factory), options.session);
}

UpdaterWindow::~UpdaterWindow()
{
    Stop();
    mSession.reset();
    clearContentComponent();
}

void UpdaterWindow::Start()
{
    mPanel.setBounds(0, 0, kPanelWidth, kPanelHeight);
    setBackgroundColour(juce::Colour(kBackgroundColour));
    mSession->Start();
    startTimer(kTickMs);
}

void UpdaterWindow::Stop()
{
    stopTimer();
    if (mSession)
        mSession->Stop();
}

void UpdaterWindow::closeButtonPressed()
{
    if (!mFinalView)
        mFinalView = mSession->View();
    stopTimer();
    QuitApplication();
}

void UpdaterWindow::QuitApplication()
{
    if (mQuitApplication)
        mQuitApplication();
    else
        juce::JUCEApplicationBase::quit();
}

void UpdaterWindow::OnLaunchInstaller()
{
    mSession->LaunchInstaller();
}

bool UpdaterWindow::RelaunchProduct() const
{
    return (mFinalView ? *mFinalView : mSession->View()).relaunchProduct;
}

bool UpdaterWindow::UpdateCompleted() const
{
    return (mFinalView ? *mFinalView : mSession->View()).updateCompleted;
}

void UpdaterWindow::Show()
{
    mShown = true;
    setUsingNativeTitleBar(false);
    setTitleBarHeight(kTitleBarHeight);
    setTitleBarTextCentred(true);
    centreWithSize(kPanelWidth, kPanelHeight);
    setVisible(true);
    setContentNonOwned(&mPanel, true);
    toFront(true);
    setAlwaysOnTop(true);
}

void UpdaterWindow::Apply(const SessionView& view)
{
    if (view.message != mShownMessage)
    {
        mShownMessage = view.message;
        mPanel.SetMessage(view.message);
        VLOG("update_manager", kLogInfo, "Status: ", view.message);
    }
    mPanel.progress = view.progress;
    mPanel.progressBar.setVisible(view.progressBarVisible);
    mPanel.launchButton.setVisible(view.buttonsVisible);
    mPanel.quitButton.setVisible(view.buttonsVisible);
    if (isAlwaysOnTop() != view.alwaysOnTop)
        setAlwaysOnTop(view.alwaysOnTop);
}

void UpdaterWindow::timerCallback()
{
    const SessionView view = mSession->View();
    if (view.start == SessionView::Start::Pending)
        return;
    if (view.start == SessionView::Start::Failed)
    {
        stopTimer();
        mStartFailed = true;
        QuitApplication();
        return;
    }
    if (!mShown)
        Show();
    Apply(view);
    if (view.quitRequested)
    {
        mFinalView = view;
        closeButtonPressed();
        return;
    }
    mSession->Poll();
}
} // namespace Veloran::Updater
