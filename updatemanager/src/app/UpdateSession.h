#pragma once

#include "basictools/TestAccess.h"
#include "updatemanager/src/app/SerialWorker.h"
#include "updatemanager/src/app/UpdateEngine.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace Veloran::Updater
{
// The status texts of the window.
extern const char* const kDownloadingText;
extern const char* const kInstallingText;
extern const char* const kUpdateFailedText;
extern const char* const kInstallFailedText;

// What the window shows and what it has decided, as the session last left it.
struct SessionView
{
    enum class Start
    {
        Pending, // the server has not answered yet
        Started, // the download runs: the window shows
        Failed,  // the update cannot start: exit code 1, no window
    };

    Start start = Start::Pending;
    std::string message;
    // What the progress bar shows; -1 an empty bar without text.
    double progress = 0.0;
    bool progressBarVisible = true;
    bool buttonsVisible = false;
    bool alwaysOnTop = true;
    // The application is to quit (at the window's next tick).
    bool quitRequested = false;
    // Start the product again at the end.
    bool relaunchProduct = false;
    // The new version was installed.
    bool updateCompleted = false;
    bool installerLaunched = false;
    // Paused or interrupted reports in a row.
    int retryCount = 0;
};

// The update of one product as the window runs it: registers the product,
// starts its download, follows its states and launches its installer. Every
// call of the engine (the server requests included) runs on the session's own
// thread, so the message thread never waits for the network; the window posts
// work and reads View on its timer.
class UpdateSession final : private IEventListener<ProductChangedEvent>
{
public:
    using EngineFactory = std::function<std::unique_ptr<UpdateEngine>()>;

    struct Settings
    {
        // The pause after a paused or interrupted download is started again.
        std::chrono::milliseconds retryPause{200};
        // Downloads started again in one run because their file was gone or
        // the server had named another one.
        int maxTargetRestarts = 5;
    };

    // The engine is made on the session's thread by Start.
    UpdateSession(const std::string& sku, EngineFactory factory, Settings settings);
    ~UpdateSession() override;
    UpdateSession(const UpdateSession&) = delete;
    UpdateSession& operator=(const UpdateSession&) = delete;

    // These return at once.
    void Start();
    // The periodic step; skipped while the previous one has not run yet.
    void Poll();
    // The "Launch Installer" button: the installer with its own interface.
    void LaunchInstaller();

    // Leaves the manager's listeners and waits for the work under way: nothing
    // changes the view afterwards.
    void Stop();

    SessionView View() const;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void OnEvent(const ProductChangedEvent& event) override;

    // What the window does when the product is in state.
    void React(ProductState state);
    void RunStart();
    void RunPoll();
    void RunLaunchInstaller();
    void ShowDownloading();
    void UpdateFailed();
    void InstallFailed();
    void ProductMissing();
    bool Finished() const;
    void Publish();

    const std::string mSku;
    const ProductKey mKey;
    const EngineFactory mFactory;
    const Settings mSettings;

    // The session's thread only.
    std::unique_ptr<UpdateEngine> mEngine;
    SessionView mState;
    int mTargetRestarts = 0;
    // A product-change event was handled during the current poll.
    bool mEventThisPoll = false;

    mutable std::mutex mViewMutex;
    SessionView mView;
    std::atomic<bool> mPollQueued{false};
    std::atomic<bool> mStopped{false};

    SerialWorker mWorker{"updater-session"};
};
} // namespace Veloran::Updater
