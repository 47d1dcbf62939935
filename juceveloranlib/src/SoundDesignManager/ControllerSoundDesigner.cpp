/*
 * Runs the sound designer's jobs and saves presets for them. RunTask calls a job in place or on
 * one worker thread, whose state goes from idle to running, perhaps cancel requested, then
 * finished, and back to idle through AcknowledgeFinishedTask. Saving goes through
 * RunOnMessageThread, which posts the work and waits for it. Status text lies under mStatusMutex,
 * selection and edit outcome under mDataMutex. An edit calls StartEdit first, then stores its
 * presets, then calls FinishEdit for the closing line.
 */
#include "juceveloranlib/src/SoundDesignManager/ControllerSoundDesigner.h"

#include "basictools/Log.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "juceveloranlib/src/Preset/PresetFiles.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserController.h"
#include "juceveloranlib/src/SoundDesignManager/PresetChecks.h"
#include "juceveloranlib/src/SoundDesignManager/SpellChecker.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <system_error>

namespace Veloran::JuceVeloranLib::SoundDesignManager
{
namespace fs = std::filesystem;

namespace
{
constexpr const char* kChannel = "common";

std::string WithoutTrailingSlash(std::string folder)
{
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

PresetBrowserController* FindBrowser(IPresetManager* manager)
{
    return manager == nullptr ? nullptr : dynamic_cast<PresetBrowserController*>(manager->GetBrowserController());
}

// Resolves links and dot parts before comparing, so "/p/x/../a" and "/p/a" count as one file when
// x is a plain folder. If that fails, the texts are compared. StorePreset relies on this not to
// delete the file it has just written under another spelling.
bool SameFile(const std::string& a, const std::string& b)
{
    std::error_code error;
    const fs::path first = fs::weakly_canonical(fs::path(a), error);
    if (error)
        return a == b;
    const fs::path second = fs::weakly_canonical(fs::path(b), error);
    if (error)
        return a == b;
    return first == second;
}
} // namespace

// Exact comparison without tolerance. A NaN on either side gives false except for kDiffers, and a
// value outside the enum ends at the final false.
bool CompareParameter(float value, ParameterComparison comparison, float reference)
{
    switch (comparison)
    {
    case kEqual:
        return value == reference;
    case kAtMost:
        return value <= reference;
    case kAtLeast:
        return value >= reference;
    case kBelow:
        return value < reference;
    case kAbove:
        return value > reference;
    case kDiffers:
        return value != reference;
    }
    return false;
}

ControllerSoundDesigner::ControllerSoundDesigner(IPresetManager* presetManager, std::uint32_t instrumentId)
    : mPresetManager(presetManager), mInstrumentId(instrumentId)
{
    const std::string root = WithoutTrailingSlash(presetManager != nullptr ? presetManager->GetPresetsRoot() : "");
    mCheckReport.mFolder = root;
    mSpellReport.mFolder = root;
    mSpellChecker = LoadProductSpellChecker();
}

ControllerSoundDesigner::~ControllerSoundDesigner()
{
    Shutdown();
}

void ControllerSoundDesigner::Shutdown()
{
    mTaskTeardown.Reset();
    // Set before the wait: a task waiting in RunOnMessageThread polls this flag and gives up a job
    // not yet begun. When Shutdown runs on the message thread, the two would otherwise wait for
    // each other.
    mShuttingDown = true;
    mTaskState = kTaskCancelRequested;
    WaitForTask();
}

void ControllerSoundDesigner::AddObserver(ObserverSoundDesigner* observer)
{
    if (observer != nullptr)
        mObservers.push_back(observer);
}

void ControllerSoundDesigner::SetStatusBar(IStatusBar* statusBar)
{
    mStatusBar = statusBar;
}

// ---------------------------------------------------------------- status

void ControllerSoundDesigner::SetStatus(const std::string& text, std::int32_t kind)
{
    // Text and kind change under one lock, so GetStatus cannot pair the text of one message with
    // the kind of another. Telling the status bar is a separate call, NotifyStatusChanged.
    std::lock_guard<std::mutex> lock(mStatusMutex);
    mStatusText = text;
    mStatusKind = kind;
}

ControllerSoundDesigner::Status ControllerSoundDesigner::GetStatus() const
{
    std::lock_guard<std::mutex> lock(mStatusMutex);
    return {mStatusText, mStatusKind};
}

void ControllerSoundDesigner::NotifyStatusChanged()
{
    if (mStatusBar != nullptr)
        mStatusBar->StatusChanged();
}

void ControllerSoundDesigner::NotifyModelChanged()
{
    for (ObserverSoundDesigner* observer : mObservers)
        observer->ModelChanged(mCurrentTab);
}

void ControllerSoundDesigner::NotifyPackChanged()
{
    for (ObserverSoundDesigner* observer : mObservers)
        observer->PackChanged();
}

void ControllerSoundDesigner::AddProgress(double step)
{
    double value = mProgress.load();
    // A failed exchange loads the current value into `value`, so the next try adds the step to
    // what another thread has just stored and no step is lost.
    while (!mProgress.compare_exchange_weak(value, value + step))
    {}
}

bool ControllerSoundDesigner::RefuseWhileBusy()
{
    if (IsIdle())
        return false;
    SetStatus(kTaskRunningText, kStatusNotice);
    NotifyStatusChanged();
    return true;
}

std::string ControllerSoundDesigner::GetSelectedPack() const
{
    std::lock_guard<std::mutex> lock(mDataMutex);
    return mSelectedPack;
}

bool ControllerSoundDesigner::IsResultListMode() const
{
    std::lock_guard<std::mutex> lock(mDataMutex);
    return mResultListMode;
}

void ControllerSoundDesigner::SetSelection(const std::string& pack, bool resultList)
{
    std::lock_guard<std::mutex> lock(mDataMutex);
    mSelectedPack = pack;
    mResultListMode = resultList;
}

void ControllerSoundDesigner::SetImportFile(const std::string& path)
{
    std::lock_guard<std::mutex> lock(mDataMutex);
    mImportFile = path;
}

void ControllerSoundDesigner::SetImportPackName(const std::string& name)
{
    std::lock_guard<std::mutex> lock(mDataMutex);
    mImportPackName = name;
}

EditOutcome ControllerSoundDesigner::GetEditOutcome() const
{
    // Gives out a copy and takes the lock itself, so it must not be called with mDataMutex held:
    // std::mutex is not recursive.
    std::lock_guard<std::mutex> lock(mDataMutex);
    return mEditOutcome;
}

PresetBrowserController& ControllerSoundDesigner::Browser() const
{
    PresetBrowserController* browser = FindBrowser(mPresetManager);
    if (browser == nullptr)
        throw std::runtime_error(kNoBrowserText);
    return *browser;
}

// ---------------------------------------------------------------- tasks

void ControllerSoundDesigner::RequestCancel()
{
    std::int32_t running = kTaskRunning;
    // Only a running task can be cancelled; in any other state the exchange fails and changes
    // nothing. The task is not interrupted, it has to ask for the request itself.
    mTaskState.compare_exchange_strong(running, kTaskCancelRequested);
}

bool ControllerSoundDesigner::AcknowledgeFinishedTask()
{
    if (mTaskState != kTaskFinished)
        return false;
    // Observers are told while the state is still finished, so a background task asked for from
    // ModelChanged is refused; idle comes afterwards.
    NotifyModelChanged();
    mTaskState = kTaskIdle;
    return true;
}

void ControllerSoundDesigner::WaitForTask()
{
    if (mTaskThread.joinable() && mTaskThread.get_id() != std::this_thread::get_id())
        mTaskThread.join();
}

// Body of the worker thread. An exception that left it would end the program, so failures go to
// the log and the status. Without a database connection of its own the task still runs. The state
// turns to finished last, after the connection is released, and this also overwrites a cancel
// request.
void ControllerSoundDesigner::TaskBody(const std::function<void()>& task)
{
    // The task reads the database on a connection of its own.
    std::optional<ScopedThreadConnection> connection;
    try
    {
        if (PresetBrowserController* browser = FindBrowser(mPresetManager))
            connection.emplace(browser->GetDatabase());
    }
    catch (const std::exception& failure)
    {
        VLOG(kChannel, kLogWarning, "sound design task without a database connection of its own: ", failure.what());
    }
    try
    {
        task();
    }
    catch (const std::exception& failure)
    {
        VLOG(kChannel, kLogError, "sound design task failed: ", failure.what());
        SetStatus(failure.what(), kStatusError);
    }
    catch (...)
    {
        VLOG(kChannel, kLogError, "sound design task failed");
        SetStatus("The task failed", kStatusError);
    }
    connection.reset();
    mTaskState = kTaskFinished;
}

// Returns whether the task was taken on, not whether it succeeded: in the foreground a throwing
// task still gives true. That route leaves mTaskState and mProgress alone.
bool ControllerSoundDesigner::RunTask(std::function<void()> task, bool inBackground)
{
    if (!task)
        return false;
    if (!inBackground)
    {
        try
        {
            task();
        }
        catch (const std::exception& failure)
        {
            VLOG(kChannel, kLogError, "sound design operation failed: ", failure.what());
            SetStatus(failure.what(), kStatusError);
            NotifyStatusChanged();
        }
        catch (...)
        {
            SetStatus("The operation failed", kStatusError);
            NotifyStatusChanged();
        }
        NotifyModelChanged();
        return true;
    }

    const std::int32_t state = mTaskState;
    if (state == kTaskRunning)
    {
        SetStatus(kTaskRunningText, kStatusNotice);
        NotifyStatusChanged();
        return false;
    }
    if (state != kTaskIdle)
        return false;
    // An earlier thread may have ended but still be joinable, and assigning over a joinable
    // std::thread terminates the program. The teardown callback joins too, so the question is
    // asked again after Reset.
    if (mTaskThread.joinable())
    {
        if (mTaskThread.get_id() == std::this_thread::get_id())
            return false;
        mTaskTeardown.Reset();
        if (mTaskThread.joinable())
            mTaskThread.join();
    }
    mProgress = 0.0;
    // Set before the thread starts; set later, it could overwrite the kTaskFinished of a short
    // task.
    mTaskState = kTaskRunning;
    NotifyStatusChanged();
    try
    {
        mTaskThread = std::thread([this, work = std::move(task)] { TaskBody(work); });
        mTaskTeardown.Set("sound design task", [this] {
            RequestCancel();
            WaitForTask();
        });
    }
    catch (const std::system_error& failure)
    {
        mTaskState = kTaskIdle;
        SetStatus(std::string("Cannot start the task: ") + failure.what(), kStatusError);
        NotifyStatusChanged();
        return false;
    }
    return true;
}

// Runs `work` on the message thread and waits for it. It is called directly when there is no such
// thread, when this is already that thread, or when posting fails. False means that it did not run
// because of shutdown. An exception from posted work is thrown here again as a runtime_error with
// its text; from a direct call it keeps its type.
bool ControllerSoundDesigner::RunOnMessageThread(const std::function<void()>& work)
{
    if (mShuttingDown)
        return false;
    const std::shared_ptr<IMessageThread> thread =
        mPresetManager != nullptr ? mPresetManager->GetMessageThread() : nullptr;
    if (thread == nullptr || thread->IsMessageThread())
    {
        work();
        return true;
    }

    struct Job
    {
        enum State
        {
            kPending,
            kRunning,
            kDone,
            kAbandoned,
        };
        std::mutex mMutex;
        std::condition_variable mDone;
        State mState = kPending;
        // The failure's text: the exception object itself stays on its thread.
        std::optional<std::string> mError;
    };
    // Shared with the posted callback, which may come after this call has given up and returned,
    // and then still needs the mutex and the state.
    const auto job = std::make_shared<Job>();
    // The work is reached only while this call waits: a job given up is never run.
    const std::function<void()>* reached = &work;
    const bool posted = thread->Post([job, reached] {
        {
            std::lock_guard<std::mutex> lock(job->mMutex);
            // After kAbandoned the caller's `work` may be gone, so `reached` must not be followed.
            if (job->mState != Job::kPending)
                return;
            job->mState = Job::kRunning;
        }
        std::optional<std::string> error;
        try
        {
            (*reached)();
        }
        catch (const std::exception& failure)
        {
            error = failure.what();
        }
        catch (...)
        {
            error = "The operation failed on the message thread";
        }
        {
            std::lock_guard<std::mutex> lock(job->mMutex);
            job->mError = error;
            job->mState = Job::kDone;
        }
        job->mDone.notify_all();
    });
    if (!posted)
    {
        // No message loop: nothing else runs where the work would go.
        work();
        return true;
    }
    std::unique_lock<std::mutex> lock(job->mMutex);
    // Only a pending job can be given up. Once it is running, it may be using references to this
    // thread's stack, so the wait goes on even during shutdown.
    while (job->mState != Job::kDone)
    {
        // The window goes: its thread may be waiting for this task.
        if (job->mState == Job::kPending && mShuttingDown)
        {
            job->mState = Job::kAbandoned;
            return false;
        }
        // mShuttingDown is set without a notify, so the wait wakes at least every 20 ms to look at
        // it.
        job->mDone.wait_for(lock, std::chrono::milliseconds(20));
    }
    if (job->mError)
        throw std::runtime_error(*job->mError);
    return true;
}

// ---------------------------------------------------------------- reading and storing presets

bool ControllerSoundDesigner::ReadListedPreset(const PresetDataId& id, std::string& path, PresetData& data)
{
    // The path is filled in even when reading fails, so a caller can put it in a message. An empty
    // path or a standard exception from the reader gives false; the exception for a missing
    // browser goes on to the caller.
    path = Browser().GetPresetFilePath(id, true);
    if (path.empty())
        return false;
    try
    {
        return PresetData::ReadPresetFile(path, data, 2);
    }
    catch (const std::exception& failure)
    {
        VLOG(kChannel, kLogError, "cannot read the preset ", path, ": ", failure.what());
        return false;
    }
}

std::string ControllerSoundDesigner::GetSavePath(const PresetData& preset) const
{
    // Saved over a playlist row: not a place under the presets root.
    if (mPresetManager == nullptr || preset.mId.mPlaylistPreset != 0)
        return {};
    std::string folder = WithoutTrailingSlash(mPresetManager->GetPresetsRoot());
    const std::int32_t instrument = std::max(preset.mId.mInstrumentIndex, 0);
    folder += "/" + GetInstrumentName(static_cast<std::uint32_t>(instrument), true);
    return preset.mId.GetPresetFilePath(folder, mPresetManager->IsSoundDesignMode());
}

void ControllerSoundDesigner::StartEdit()
{
    std::lock_guard<std::mutex> lock(mDataMutex);
    mEditOutcome = {};
}

// One failure turns the closing line into an error: two failed saves give "Affix Changed - 2
// preset(s) could not be saved, see the log".
void ControllerSoundDesigner::FinishEdit(const std::string& text)
{
    const EditOutcome outcome = GetEditOutcome();
    if (outcome.mFailed.empty())
    {
        SetStatus(text, kStatusSuccess);
        return;
    }
    SetStatus(text + " - " + std::to_string(outcome.mFailed.size()) + " preset(s) could not be saved, see the log",
              kStatusError);
}

// Saves the preset and, if its path changed, removes the old file in the same visit to the message
// thread. The result tells about the save alone: a failed removal is logged and the preset still
// counts as changed. Without a manager nothing is noted in mEditOutcome.
bool ControllerSoundDesigner::StorePreset(const std::string& oldPath, const PresetData& preset, bool removeEmptyFolder)
{
    if (mPresetManager == nullptr)
        return false;
    bool saved = false;
    std::string newPath;
    try
    {
        // A save given up (the window closing) leaves `saved` false.
        RunOnMessageThread([&] {
            newPath = GetSavePath(preset);
            // The new file first, through the atomic writer; the old one goes
            // only once the new one is in place, and only when it is another file.
            saved = mPresetManager->SavePresetFileAndUpdatePresetList(preset, 0, true, true);
            if (!saved || newPath.empty() || oldPath.empty() || SameFile(oldPath, newPath))
                return;
            std::error_code error;
            if (!fs::exists(fs::path(oldPath), error))
                return;
            if (!Browser().RemovePresetFromDataBase(oldPath))
            {
                VLOG(kChannel, kLogError, "the preset was saved as ", newPath, " but its old file stays: ", oldPath);
                return;
            }
            if (removeEmptyFolder)
            {
                const fs::path folder = fs::path(oldPath).parent_path();
                const std::string root = WithoutTrailingSlash(mPresetManager->GetPresetsRoot());
                // Only an empty folder inside the presets root goes. The error code forms report
                // failure without throwing, so a folder that cannot be removed just stays.
                if (IsPathInsideFolder(folder.string(), root) && fs::is_directory(folder, error) &&
                    fs::is_empty(folder, error))
                    fs::remove(folder, error);
            }
        });
    }
    catch (const std::exception& failure)
    {
        // A save that throws counts as not saved; the files are as the writer left them.
        VLOG(kChannel, kLogError, "saving ", preset.mId.ToDebugString(), " failed: ", failure.what());
    }
    // Saved: the new file is in place, also when removing the old one failed afterwards.
    std::lock_guard<std::mutex> lock(mDataMutex);
    if (saved)
        mEditOutcome.mChanged.push_back(newPath.empty() ? GetPresetDesignation(preset.mId) : newPath);
    else
    {
        mEditOutcome.mFailed.push_back(oldPath.empty() ? GetPresetDesignation(preset.mId) : oldPath);
        VLOG(kChannel, kLogError, "the preset ", preset.mId.ToDebugString(),
             " was not saved; its file stays as it was: ", oldPath);
    }
    return saved;
}

bool ControllerSoundDesigner::SavePresetOnMessageThread(const PresetData& preset)
{
    if (mPresetManager == nullptr)
        return false;
    bool saved = false;
    // Exceptions from the save pass to the caller here, whereas StorePreset catches them and notes
    // the failure. A save given up at shutdown counts as not saved.
    const bool ran =
        RunOnMessageThread([&] { saved = mPresetManager->SavePresetFileAndUpdatePresetList(preset, 0, true, true); });
    return ran && saved;
}
} // namespace Veloran::JuceVeloranLib::SoundDesignManager
