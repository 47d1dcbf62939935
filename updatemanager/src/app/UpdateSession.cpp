#include "updatemanager/src/app/UpdateSession.h"

#include "basictools/Log.h"

#include <iostream>
#include <stdexcept>
#include <thread>

namespace Veloran::Updater
{
namespace
{
constexpr const char* kChannel = "update_manager";
constexpr int kMaxRetries = 5;
} // namespace

const char* const kDownloadingText = "Downloading latest version...";
const char* const kInstallingText = "Install in progress...";
const char* const kUpdateFailedText = "Update failed.";
const char* const kInstallFailedText = "Install failed.";

UpdateSession::UpdateSession(const std::string& sku, EngineFactory factory, Settings settings)
    : mSku(sku), mKey{sku, "soft"}, mFactory(std::move(factory)), mSettings(settings)
{}

UpdateSession::~UpdateSession()
{
    Stop();
    // The manager ends on the thread that made it: its downloads and its
    // install thread stop there.
    mWorker.Post([this] { mEngine.reset(); });
    mWorker.Finish();
}

void UpdateSession::Start()
{
    mWorker.Post([this] { RunStart(); });
}

void UpdateSession::Poll()
{
    if (mPollQueued.exchange(true))
        return;
    mWorker.Post([this] {
        RunPoll();
        mPollQueued = false;
    });
}

void UpdateSession::LaunchInstaller()
{
    mWorker.Post([this] { RunLaunchInstaller(); });
}

void UpdateSession::Stop()
{
    if (mStopped.exchange(true))
        return;
    mWorker.Post([this] {
        if (mEngine)
            mEngine->RemoveListener(this);
    });
    mWorker.WaitUntilIdle();
}


SessionView UpdateSession::View() const
{
    std::lock_guard<std::mutex> lock(mViewMutex);
    return mView;
}

void UpdateSession::Publish()
{
    std::lock_guard<std::mutex> lock(mViewMutex);
    mView = mState;
}

bool UpdateSession::Finished() const
{
    return mStopped || mState.quitRequested || mState.start != SessionView::Start::Started;
}

void UpdateSession::RunStart()
{
    if (mStopped)
        return;
    mState.retryCount = 0;
    SessionView::Start outcome = SessionView::Start::Failed;
    try
    {
        mEngine = mFactory();
        mEngine->AddProduct(UpdateManager::LocalProductDescription(mKey, mSku, "0.0"));
        mEngine->AddListener(this);
        const ProductState state = mEngine->GetState(mKey);
        if (state == ProductState::Unknown || state == ProductState::Error)
            VLOG(kChannel, kLogError, "No update of ", mSku, " to start: state ", GetProductStateName(state));
        else if (mEngine->LaunchDownload(mKey, UpdateManager::UpdateManager::kRestart))
            outcome = SessionView::Start::Started;
        else
            VLOG(kChannel, kLogError, "The download of ", mSku, " was refused");
    }
    catch (const std::exception& error)
    {
        VLOG(kChannel, kLogError, "The update of ", mSku, " could not start: ", error.what());
    }
    if (outcome == SessionView::Start::Started)
        mState.message = kDownloadingText;
    mState.start = outcome;
    Publish();
}

void UpdateSession::ShowDownloading()
{
    mState.retryCount = 0;
    mState.message = kDownloadingText;
    mState.progress = mEngine->GetProgress(mKey);
}

void UpdateSession::UpdateFailed()
{
    mState.progress = 0.0;
    mState.message = kUpdateFailedText;
    mState.quitRequested = true;
    mState.relaunchProduct = true;
}

void UpdateSession::InstallFailed()
{
    mState.progress = 0.0;
    mState.message = kInstallFailedText;
    mState.progressBarVisible = false;
    mState.buttonsVisible = true;
}

void UpdateSession::ProductMissing()
{
    std::cout << "Error: Product " << mSku << " not found" << std::flush;
    UpdateFailed();
}

void UpdateSession::OnEvent(const ProductChangedEvent&)
{
    if (Finished())
        return;
    mEventThisPoll = true;
    ProductState state = ProductState::Unknown;
    try
    {
        state = mEngine->GetState(mKey);
    }
    catch (const std::out_of_range&)
    {
        ProductMissing();
        Publish();
        return;
    }
    React(state);
    Publish();
}

void UpdateSession::React(ProductState state)
{
    switch (state)
    {
    case ProductState::UpdateNeeded:
        if (mState.installerLaunched)
        {
            // The downloaded installer was gone when its install began.
            InstallFailed();
            break;
        }
        ShowDownloading();
        // The download's file is gone, or the server named a new one during
        // the download: fetch it, a few times in a row at most.
        if (++mTargetRestarts > mSettings.maxTargetRestarts)
            UpdateFailed();
        else if (!mEngine->LaunchDownload(mKey, 0))
            UpdateFailed();
        break;
    case ProductState::DownloadInProgress:
        ShowDownloading();
        break;
    case ProductState::DownloadPaused:
    case ProductState::DownloadInterrupted:
    {
        const int retries = mState.retryCount;
        mState.retryCount = retries + 1;
        if (retries >= kMaxRetries)
        {
            UpdateFailed();
            break;
        }
        // A refused restart counts at the next report like any other.
        (void)mEngine->LaunchDownload(mKey, 0);
        std::this_thread::sleep_for(mSettings.retryPause);
        break;
    }
    case ProductState::DownloadError:
    case ProductState::Error:
        if (mState.installerLaunched)
            InstallFailed();
        else
            UpdateFailed();
        break;
    case ProductState::InstallerAvailable:
        if (mState.installerLaunched)
            break;
        mState.installerLaunched = true;
        if (!mEngine->LaunchInstaller(mKey, true))
        {
            InstallFailed();
            break;
        }
        mState.message = kInstallingText;
        mState.progress = -1.0;
        break;
    case ProductState::InstallInProgress:
        mState.message = kInstallingText;
        break;
    case ProductState::InstallComplete:
        (void)mEngine->CancelDownload(mKey);
        mState.relaunchProduct = true;
        mState.updateCompleted = true;
        mState.quitRequested = true;
        break;
    default:
        std::cout << "Update status not handled: " << static_cast<int>(state) << std::flush;
        break;
    }
}

void UpdateSession::RunPoll()
{
    if (Finished())
        return;
    mEventThisPoll = false;
    try
    {
        mEngine->UpdateStates();
        mEngine->OnInstallFinished();
        if (!Finished())
        {
            const ProductState state = mEngine->GetState(mKey);
            switch (state)
            {
            case ProductState::DownloadInProgress:
                mState.progress = mEngine->GetProgress(mKey);
                break;
            case ProductState::DownloadError:
            case ProductState::Error:
                if (mState.installerLaunched)
                    InstallFailed();
                else
                {
                    mState.quitRequested = true;
                    mState.relaunchProduct = true;
                }
                break;
            case ProductState::UpdateNeeded:
            case ProductState::DownloadPaused:
            case ProductState::DownloadInterrupted:
            case ProductState::InstallerAvailable:
                // Nothing moves the product on from these but the window. The
                // manager raises no event when one of its own operations (a
                // restart the window asked for, a refresh) leaves the product
                // there, so a poll that brought no event counts as a report.
                if (!mEventThisPoll && !mState.installerLaunched)
                    React(state);
                break;
            default:
                break;
            }
        }
    }
    catch (const std::out_of_range&)
    {
        ProductMissing();
    }
    catch (const std::exception& error)
    {
        VLOG(kChannel, kLogError, "The update of ", mSku, " failed: ", error.what());
        UpdateFailed();
    }
    Publish();
}

void UpdateSession::RunLaunchInstaller()
{
    if (Finished())
        return;
    try
    {
        (void)mEngine->RefreshProduct(mKey);
        if (mEngine->LaunchInstaller(mKey, false))
            mState.alwaysOnTop = false;
    }
    catch (const std::exception& error)
    {
        VLOG(kChannel, kLogError, "The installer of ", mSku, " could not start: ", error.what());
    }
    Publish();
}
} // namespace Veloran::Updater
