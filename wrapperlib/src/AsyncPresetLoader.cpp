#include "wrapperlib/src/AsyncPresetLoader.h"

#include "basictools/Log.h"
#include "basictools/Resources.h"
#include "basictools/Timing.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "juceveloranlib/src/PresetBrowser/PresetLoader.h"
#include "wrapperlib/src/IPresetManagerHost.h"

#include <chrono>
#include <exception>
#include <string>
#include <thread>

namespace Veloran::WrapperLib
{
using JuceVeloranLib::PresetData;
using JuceVeloranLib::PresetToLoadInfo;

namespace
{
constexpr const char* kChannel = "preset";
constexpr const char* kInitName = " [ Veloran::JuceVeloranLib::PresetLoader::InitPresetToLoad ] ";

thread_local bool tIsLoaderThread = false;

bool IsHostIndex(std::int32_t index)
{
    return index == 1 || index == 50 || index == 60;
}

std::int32_t ProductVersion(std::int32_t instrument)
{
    if (instrument < 0 || static_cast<std::size_t>(instrument) >= JuceVeloranLib::kInstrumentCount)
        return 0;
    return JuceVeloranLib::InstrumentsTable[static_cast<std::size_t>(instrument)].version;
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

AsyncPresetLoader::AsyncPresetLoader(JuceVeloranLib::IPresetManager* manager, IPresetManagerHost* component)
    : mManager(manager), mComponent(component)
{
    Start("AsyncPresetLoader");
}

AsyncPresetLoader::~AsyncPresetLoader()
{
    // The worker calls back into this object: it stops before any member goes.
    Stop();
}

void AsyncPresetLoader::ResetPresetData()
{
    mWorkPresetNamed = false;
}

void AsyncPresetLoader::ResetPendingRequest()
{
    std::lock_guard<std::mutex> lock(mRequestMutex);
    mPresetToLoadInfo = PresetToLoadInfo();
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

bool AsyncPresetLoader::IsWorkPresetNamed() const
{
    return mWorkPresetNamed.load();
}

bool AsyncPresetLoader::IsStillPending(const std::string& path) const
{
    std::lock_guard<std::mutex> lock(mRequestMutex);
    return mPresetToLoadInfo.mPresetPathToLoad == path;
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
            return kNothingToLoad;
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

    ResetPresetData();
    {
        std::lock_guard<std::mutex> lock(mRequestMutex);
        mPresetToLoadInfo = request;
    }
    if (mManager)
        mManager->BeginPresetChange(request.mTargetPart);
    PresetData preset;
    const std::int32_t result = InitPresetToLoad(request, preset);
    if (result != kReadyToApply)
        return result;
    mWorkPresetNamed = !preset.mId.mName.empty() && !preset.mId.mPackName.empty();
    const bool applied = ApplyPresetToLoad(request, preset);
    ResetPresetData();
    return applied ? 1 : 0;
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
            if (InitPresetToLoad(last, preset) == kReadyToApply)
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

std::int32_t AsyncPresetLoader::InitPresetToLoad(const PresetToLoadInfo& request, PresetData& preset)
{
    const std::int32_t part = request.mTargetPart;
    const std::string& path = request.mPresetPathToLoad;
    if (!path.empty() && PathExists(path))
    {
        if (!PresetData::ReadPresetFile(path, preset, request.mReadFlags))
        {
            preset = PresetData();
            return kReadFailed;
        }
        const std::string& version = preset.mId.mVersion;
        const std::size_t dot = version.find('.');
        if (dot != std::string::npos)
        {
            try
            {
                const int major = std::stoi(version.substr(0, dot));
                if (major > ProductVersion(preset.mId.mInstrumentIndex))
                {
                    preset = PresetData();
                    return kReadFailed;
                }
            }
            catch (const std::exception& error)
            {
                VLOG(kChannel, kLogError, SourceBaseName(__FILE__), ":", __LINE__, kInitName,
                     "Error while checking if the current plugin's version is compatible with the preset's version",
                     " : ", error.what());
                preset = PresetData();
                return kReadFailed;
            }
        }
        if (preset.mId.mPlaylistPreset != 0 && IsHostIndex(preset.mId.mInstrumentIndex) &&
            !IsHostIndex(request.mTargetInstrument))
        {
            VLOG(kChannel, kLogWarning,
                 "Loading a playlist Ondine preset into a single product: automatic conversion done");
            preset.ConvertOndineSlotToPluginSingle(1);
            if (preset.mId.mInstrumentIndex != request.mTargetInstrument)
            {
                VLOG(kChannel, kLogError, SourceBaseName(__FILE__), ":", __LINE__, kInitName,
                     "Preset converted coming from instrument ",
                     JuceVeloranLib::GetInstrumentName(
                         static_cast<std::uint32_t>(std::max(0, preset.mId.mInstrumentIndex)), true));
                preset = PresetData();
                return kReadFailed;
            }
        }
        if (mManager && !mManager->CanLoadPreset(preset.mId))
        {
            preset = PresetData();
            return kRefused;
        }
        preset.Upgrade();
        if (part == 0)
        {
            if (IsHostIndex(request.mTargetInstrument) && !IsHostIndex(preset.mId.mInstrumentIndex))
            {
                preset.ConvertPresetToOndineSlot(1, 0);
                preset.SetOndineDefaultEffects();
            }
            std::lock_guard<std::mutex> lock(mRequestMutex);
            mLastLoadedPath.clear();
            return kReadyToApply;
        }
        preset.ConvertPresetToOndineSlot(static_cast<unsigned>(part), 1);
    }
    else
    {
        if (part == 0)
            return kNothingToLoad;
        if (mManager)
            preset = mManager->GetEditedPreset();
        if (preset.mId.mName.empty())
            preset.mId.mName = "Tmp";
        preset.mId.mMode = 1;
        preset.RemoveSlot(static_cast<unsigned>(part));
    }
    if (mManager)
        mManager->MarkEditedPresetModified(part);
    return kReadyToApply;
}

bool AsyncPresetLoader::ApplyPresetToLoad(const PresetToLoadInfo& request, PresetData& preset)
{
    if (preset.mId.mName.empty() || preset.mId.mPackName.empty())
        return false;
    if (request.mTargetPart == 0)
    {
        if (request.mPresetPathToLoad.empty())
            return false;
        std::lock_guard<std::mutex> lock(mRequestMutex);
        mLastLoadedPath = request.mPresetPathToLoad;
    }
    const bool loaded = mManager ? mManager->Load(preset, request) : false;
    preset = PresetData();
    if (request.mTableSelector != 0 || !mManager)
        return loaded;
    if (request.mNotify)
    {
        mManager->SetModified(true);
        mManager->NotifyCurrentPresetChanged();
    }
    if (JuceVeloranLib::IPresetBrowserController* browser = mManager->GetBrowserController())
        browser->LoadFinishedHook(request.mTargetPart > 0);
    else
        // The load itself is done; only the browser's hook is missing.
        VLOG(kChannel, kLogError, "The preset Browser Controller hasn't been created yet");
    return loaded;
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
