#pragma once

#include "updatemanager/src/app/UpdateSession.h"
#include "updatemanager/src/app/UpdaterPanel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Veloran::Updater
{
// The updater's window, "Auto Update": shows the status panel while the
// session updates the product, and holds the decisions the application acts
// on at its end.
class UpdaterWindow : public juce::DocumentWindow, private juce::Timer
{
public:
    static constexpr int kPanelWidth = 500;
    static constexpr int kPanelHeight = 120;
    static constexpr int kTitleBarHeight = 46;
    static constexpr int kTickMs = 50;
    static constexpr juce::uint32 kBackgroundColour = 0xfff7f7f7;

    struct Options
    {
        // Empty: the update manager asking the window's server.
        UpdateSession::EngineFactory engineFactory;
        UpdateSession::Settings session;
        // Empty: the application's quit.
        std::function<void()> quitApplication;
    };

    // server empty: the default resources server. affinity not empty: sent
    // in the affinity header of the resources requests.
    UpdaterWindow(const std::string& sku, const std::string& server, const std::string& affinity);
    UpdaterWindow(const std::string& sku, const std::string& server, const std::string& affinity, Options options);
    ~UpdaterWindow() override;

    // Registers the product and starts its download; the window shows once
    // the server has answered. When the update cannot start, the window stays
    // hidden, StartFailed turns true and the application is asked to quit.
    virtual void Start();
    // Stops the timer and the session's reactions.
    virtual void Stop();

    // The title bar's close button and "Quit": the application quits, with
    // the decisions taken so far; nothing the session does later changes them.
    void closeButtonPressed() override;
    // "Launch Installer".
    void OnLaunchInstaller();

    // Read at the application's end.
    bool RelaunchProduct() const;
    bool UpdateCompleted() const;
    bool StartFailed() const { return mStartFailed; }

private:
    VELORAN_TESTS_LOOK_INSIDE;
    // A window kept for log output; it is never shown.
    class SecondaryWindow : public juce::DocumentWindow
    {
    public:
        SecondaryWindow();
        void closeButtonPressed() override;
    };

    void timerCallback() override;
    void Show();
    void Apply(const SessionView& view);
    void QuitApplication();

    UpdaterPanel mPanel;
    SecondaryWindow mLogWindow;
    std::string mServer;
    UpdateManager::HeaderMap mRequestHeaders;
    std::function<void()> mQuitApplication;
    bool mShown = false;
    bool mStartFailed = false;
    // The view the window quit on.
    std::optional<SessionView> mFinalView;
    std::string mShownMessage;
    // Last: the manager ends first.
    std::unique_ptr<UpdateSession> mSession;
};
} // namespace Veloran::Updater
