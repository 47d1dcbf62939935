#include "wrapperlib/src/AsyncPresetLoader.h"

#include "basictools/Log.h"
#include "basictools/Resources.h"
#include "basictools/Timing.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "wrapperlib/src/IPresetManagerHost.h"

#include <chrono>
#include <exception>
#include <mutex>
#include <string>
#include <thread>

namespace Veloran::WrapperLib
{
using JuceVeloranLib::PresetData;
using JuceVeloranLib::PresetToLoadInfo;

namespace
{
constexpr const char* kChannel = "preset";

thread_local bool tIsLoaderThread = false;

bool IsHostIndex(std::int32_t index)
{
    return index == 1 || index == 50 || index == 60;
}

// Clears the busy flag (set when the request was taken) however the
// worker's steps end.
struct BusyScope
{
    explicit BusyScope(std::atomic<bool>& busy) : mBusy(busy) {}
    ~BusyScope() { mBusy = false; }
    std::atomic<bool>& mBusy;
};
} // namespace

bool IsLoaderThread()
{
    return tIsLoaderThread;
}

// ---- the manager as the loader's host

void ManagerLoaderHost::BeginPresetChange(std::int32_t slot)
{
    if (mManager)
        mManager->BeginPresetChange(slot);
}

void ManagerLoaderHost::CancelPresetChange()
{
    if (mManager)
        mManager->CancelPresetChange();
}

PresetData ManagerLoaderHost::GetCurrentPresetCopy() const
{
    return mManager ? mManager->GetEditedPreset() : PresetData();
}

void ManagerLoaderHost::SetModified()
{
    if (mManager)
        mManager->SetModified(true);
}

bool ManagerLoaderHost::HasListeners() const
{
    return mManager && mManager->GetListenerCount() > 0;
}

void ManagerLoaderHost::PostSlotChanged(std::int32_t slot, std::int32_t /*part*/)
{
    // The manager announces its edited identity for the slot (its part is -1).
    if (mManager)
        mManager->MarkEditedPresetModified(slot);
}

bool ManagerLoaderHost::CanLoadPreset(const JuceVeloranLib::PresetDataId& identity)
{
    return !mManager || mManager->CanLoadPreset(identity);
}

bool ManagerLoaderHost::LoadPresetData(PresetData& preset, const PresetToLoadInfo& request)
{
    return mManager && mManager->Load(preset, request);
}

void ManagerLoaderHost::NotifyPresetLoaded()
{
    if (mManager)
        mManager->NotifyCurrentPresetChanged();
}

JuceVeloranLib::IPresetLoaderBrowser* ManagerLoaderHost::GetBrowserController()
{
    return mManager && mManager->GetBrowserController() ? this : nullptr;
}

void ManagerLoaderHost::SetPresetLastOpenTime(const std::string& path)
{
    if (JuceVeloranLib::IPresetBrowserController* browser = mManager ? mManager->GetBrowserController() : nullptr)
        browser->SetPresetLastOpenTime(path);
}

void ManagerLoaderHost::OnPresetLoaded(bool slotLoaded)
{
    if (JuceVeloranLib::IPresetBrowserController* browser = mManager ? mManager->GetBrowserController() : nullptr)
        browser->LoadFinishedHook(slotLoaded);
}

// ---- the loader

AsyncPresetLoader::AsyncPresetLoader(JuceVeloranLib::IPresetManager* manager, IPresetManagerHost* component)
    : LoaderHostMember(manager), PresetLoader(mLoaderHost), mComponent(component)
{
    Start("AsyncPresetLoader");
}

AsyncPresetLoader::~AsyncPresetLoader()
{
    // The worker calls back into this object: it stops before any member goes.
    Stop();
}

std::string AsyncPresetLoader::GetPendingPath() const
{
    std::lock_guard<std::mutex> lock(mRequestMutex);
    return mPresetToLoadInfo.mPresetPathToLoad;
}

std::int32_t AsyncPresetLoader::GetPendingTableSelector() const
{
    std::lock_guard<std::mutex> lock(mRequestMutex);
    return mPresetToLoadInfo.mTableSelector;
}

std::int32_t AsyncPresetLoader::LoadPresetFromInfo(const PresetToLoadInfo& request)
{
    if (request.mTableSelector != 0)
    {
        {
            std::lock_guard<std::mutex> lock(mRequestMutex);
            mPresetToLoadInfo = request;
            mWorkPending = true;
        }
        Wake();
        // The caller learns at once that there is nothing at the path; the
        // worker finds the same and loads nothing.
        if (request.mTargetPart == 0 && (request.mPresetPathToLoad.empty() || !PathExists(request.mPresetPathToLoad)))
            return kMissingFile;
        return 0;
    }

    {
        // The worker takes no further request, and the one it runs gives up.
        std::lock_guard<std::mutex> lock(mRequestMutex);
        mPresetToLoadInfo.mPresetPathToLoad.clear();
    }
    // The worker itself would wait for itself.
    if (!IsLoaderThread())
        while (IsRunning() && mBusy.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return PresetLoader::Load(request);
}

bool AsyncPresetLoader::TakeRequest(PresetToLoadInfo& last)
{
    std::lock_guard<std::mutex> lock(mRequestMutex);
    bool take = false;
    if (mPresetToLoadInfo.mTableSelector == 0)
    {
        // A table-0 request is served by its caller (or was refused here
        // before): a wake-up left over from an older request must not load it
        // a second time on this thread.
    }
    else if (mPresetToLoadInfo.mPresetPathToLoad != last.mPresetPathToLoad)
    {
        last = mPresetToLoadInfo;
        take = !last.mPresetPathToLoad.empty();
    }
    else if (!mPresetToLoadInfo.mPresetPathToLoad.empty() || mPresetToLoadInfo.mTargetPart == last.mTargetPart)
    {
        // Within one run the same file is not loaded twice in a row.
        mPresetToLoadInfo.mTableSelector = 0;
    }
    else
    {
        last = mPresetToLoadInfo;
        take = last.mTargetPart != 0;
    }
    // Busy before the pending work is cleared: an observer never sees the
    // loader idle while it holds a request.
    if (take)
        mBusy = true;
    // The pending request is judged now, whatever the answer.
    mWorkPending = false;
    return take;
}


void AsyncPresetLoader::DoWork()
{
    tIsLoaderThread = true;
    PresetToLoadInfo last;
    while (!mStop)
    {
        if (!TakeRequest(last))
            break;
        BusyScope busy(mBusy);
        try
        {
            PresetData preset;
            if (InitPresetToLoad(last, preset) == kReady)
                ApplyPresetToLoad(last, preset);
        }
        catch (const std::exception& error)
        {
            // Nothing may leave the worker thread: the host would end.
            VLOG(kChannel, kLogError, "Asynchronous preset load failed: ", last.mPresetPathToLoad, " : ", error.what());
        }
        catch (...)
        {
            VLOG(kChannel, kLogError, "Asynchronous preset load failed: ", last.mPresetPathToLoad);
        }
    }
}

bool AsyncPresetLoader::Load(PresetData& preset, const PresetToLoadInfo& request,
                             JuceVeloranLib::IPresetParamWrapper& wrapper)
{
    if (!mComponent)
        return true;
    {
        std::lock_guard<std::mutex> lock(mRequestMutex);
        if (request.mPresetPathToLoad != mPresetToLoadInfo.mPresetPathToLoad)
        {
            VLOG(kChannel, kLogWarning, "Cancel AsyncPresetLoad", "\n", "[LOG] ## ",
                 "inPresetToLoadInfo.mPresetPathToLoad", " = ", request.mPresetPathToLoad, "\n", "[LOG] ## ",
                 "mPresetToLoadInfo.mPresetPathToLoad", " = ", mPresetToLoadInfo.mPresetPathToLoad);
            return false;
        }
    }
    CTiming timing("Veloran::WrapperLib::AsyncPresetLoader::Load", 2, true);
    if (IsHostIndex(preset.mId.mInstrumentIndex))
    {
        if (request.mTargetPart != 0)
            mComponent->SetPartInstrument(request.mTargetPart, static_cast<std::int32_t>(preset.GetSlotInstrumentIndex(
                                                                   static_cast<std::uint32_t>(request.mTargetPart))));
        else
        {
            if (mComponent->CanSwitchPartEngines())
                mComponent->SetPartInstrument(0, JuceVeloranLib::OwnInstrumentIndex);
            for (std::size_t i = 1; i <= 2 && i - 1 < preset.mChildren.size(); ++i)
                mComponent->SetPartInstrument(static_cast<std::int32_t>(i), preset.mChildren[i - 1].mInstrumentIndex);
        }
    }
    if (!IsStillPending(request.mPresetPathToLoad))
        return false;
    const bool ok = JuceVeloranLib::PresetLoader::LoadPreset(preset, request.mTargetPart, wrapper,
                                                             mComponent->IsRestoringState(), request.mTableSelector);
    if (!ok)
        return false;
    return IsStillPending(request.mPresetPathToLoad);
}
} // namespace Veloran::WrapperLib
