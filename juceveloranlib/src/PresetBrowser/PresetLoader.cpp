/*
 * Serves a load request in one pass: it stores the request as the pending one, opens an undoable
 * change at the host, builds the preset from the file, checks it and hands it over. Load and
 * LoadPresetFromInfo both run this pass and differ only in the code they return. The preset itself
 * is a local of the pass, while the pending request and the last loaded path are shared between
 * threads under one mutex. Because the pending request is compared again after the file is read,
 * it has to be stored before the reading starts.
 */
#include "juceveloranlib/src/PresetBrowser/PresetLoader.h"

#include "basictools/Log.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "juceveloranlib/src/Preset/PresetLogSupport.h"

#include <boost/filesystem/operations.hpp>
#include <boost/filesystem/path.hpp>

#include <algorithm>
#include <exception>

// Source position and qualified operation name, as the other preset lines carry them.
#define VELORAN_LOADER_LOCATION(qualifiedName)                                                                         \
    ::Veloran::JuceVeloranLib::PresetDetail::BaseName(__FILE__), ":", __LINE__, " [ ", qualifiedName, " ] "

namespace Veloran::JuceVeloranLib
{
namespace
{
constexpr const char* kChannel = "preset";
constexpr const char* kInitLocation = "Veloran::JuceVeloranLib::PresetLoader::InitPresetToLoad";
constexpr const char* kNoController = "The preset Browser Controller hasn't been created yet";

// Presets of other instruments are converted into a slot when the target is one of these, and
// their playlist presets are converted the other way for other targets.
bool IsPresetHost(std::int64_t instrument)
{
    return instrument == 1 || instrument == 50 || instrument == 60;
}

bool PathExists(const std::string& path)
{
    // With an error code the query does not throw; an absent or empty path simply gives false. A
    // directory passes as existing.
    boost::system::error_code error;
    const boost::filesystem::file_status status = boost::filesystem::status(boost::filesystem::path(path), error);
    return boost::filesystem::exists(status);
}
} // namespace

PresetLoader::PresetLoader(IPresetLoaderHost& host) : mHost(host) {}

std::int32_t PresetLoader::GetCurrentMajorVersion(std::int32_t instrument)
{
    // For an index outside the table the limit is 0, so CheckVersion refuses a version such as
    // "1.0" for it.
    if (instrument < 0 || static_cast<std::size_t>(instrument) >= kInstrumentCount)
        return 0;
    return InstrumentsTable[static_cast<std::size_t>(instrument)].version;
}

std::int32_t PresetLoader::Load(const PresetToLoadInfo& request)
{
    std::int32_t initResult = kReady;
    const bool applied = Serve(request, initResult);
    if (initResult != kReady)
        return initResult;
    // A request that was prepared but replaced or reset before its apply step also ends here, with
    // 0.
    return applied ? 1 : 0;
}

// Here 0 means applied, the reverse of Load. Any Init result other than kReady, kNotAllowed
// included, is passed on unchanged.
std::int32_t PresetLoader::LoadPresetFromInfo(const PresetToLoadInfo& request)
{
    std::int32_t initResult = kReady;
    const bool applied = Serve(request, initResult);
    if (initResult != kReady)
        return initResult;
    return applied ? 0 : kRefused;
}

bool PresetLoader::Serve(const PresetToLoadInfo& request, std::int32_t& initResult)
{
    ResetPresetData();
    {
        std::lock_guard<std::mutex> lock(mRequestMutex);
        mPresetToLoadInfo = request;
    }
    mHost.BeginPresetChange(request.mTargetPart);
    PresetData preset;
    initResult = InitPresetToLoad(request, preset);
    // A request reset or replaced while the file was read leaves nothing to
    // apply; a refused or missing preset leaves no open change behind.
    if (initResult != kReady || !IsStillPending(request.mPresetPathToLoad))
    {
        mHost.CancelPresetChange();
        return false;
    }
    // Clears the flag on every way out of the apply step, an exception included.
    struct NamedScope
    {
        std::atomic<bool>& mNamed;
        ~NamedScope() { mNamed = false; }
    } named{mWorkPresetNamed};
    // The same two names that ApplyPresetToLoad requires before it applies anything.
    mWorkPresetNamed = !preset.mId.mName.empty() && !preset.mId.mPackName.empty();
    return ApplyPresetToLoad(request, preset);
}

bool PresetLoader::IsStillPending(const std::string& path) const
{
    // The mutex is not recursive, so callers must not hold it. Only the path is compared: a newer
    // request for the same file but another slot still counts as pending.
    std::lock_guard<std::mutex> lock(mRequestMutex);
    return mPresetToLoadInfo.mPresetPathToLoad == path;
}

// The wrapper is not used here, and ApplyPresetToLoad passes null for it.
bool PresetLoader::LoadPresetData(PresetData& preset, const PresetToLoadInfo& request, IPresetParamWrapper* /*wrapper*/)
{
    return mHost.LoadPresetData(preset, request);
}

// Shared end of both slot branches of InitPresetToLoad, so it runs before ApplyPresetToLoad hands
// the preset over.
void PresetLoader::RunSlotTail(std::int32_t slot)
{
    mHost.SetModified();
    if (mHost.HasListeners())
        mHost.PostSlotChanged(slot, -1);
}

// Compares the major number only. With a table version of 2, "2.9" passes and "3.0" is refused; a
// text that is empty or has no dot passes unchecked.
std::int32_t PresetLoader::CheckVersion(PresetData& preset) const
{
    // This refers into the preset, so it must not be relied on once the preset has been emptied
    // below.
    const std::string& version = preset.mId.mVersion;
    const std::size_t dot = version.find('.');
    if (version.empty() || dot == std::string::npos)
        return kReady;
    try
    {
        // Throws when the text before the dot does not start with a number or does not fit an int,
        // as in ".5"; the handler turns that into a refusal.
        const int major = std::stoi(version.substr(0, dot));
        if (major > GetCurrentMajorVersion(preset.mId.mInstrumentIndex))
        {
            preset = PresetData();
            return kRefused;
        }
    }
    catch (const std::exception& error)
    {
        preset = PresetData();
        VLOG(kChannel, kLogError, VELORAN_LOADER_LOCATION(kInitLocation),
             "Error while checking if the current plugin's version is compatible with the preset's version",
             error.what());
        return kRefused;
    }
    return kReady;
}

// The order matters: each check sees the preset as the steps before left it. Callers must go by
// the result and not by an empty preset, since some refusals leave it filled.
std::int32_t PresetLoader::InitPresetToLoad(const PresetToLoadInfo& request, PresetData& preset)
{
    const std::int32_t slot = request.mTargetPart;
    const std::string& path = request.mPresetPathToLoad;
    if (!PathExists(path))
    {
        // Slot 0 stands for the whole preset and needs a file. For another slot, a missing file
        // means emptying that slot in a copy of the current preset.
        if (slot == 0)
            return kMissingFile;
        preset = mHost.GetCurrentPresetCopy();
        // ApplyPresetToLoad refuses a preset without a name, so an unnamed one gets a placeholder.
        if (preset.mId.mName.empty())
            preset.mId.mName = "Tmp";
        preset.mId.mMode = 1;
        preset.RemoveSlot(static_cast<unsigned>(slot));
        RunSlotTail(slot);
        return kReady;
    }

    // Stays false when the reader throws, so both kinds of failure reach the branch below, which
    // drops whatever was read.
    bool read = false;
    try
    {
        read = PresetData::ReadPresetFile(path, preset, request.mReadFlags);
    }
    catch (const std::exception& error)
    {
        VLOG(kChannel, kLogError, VELORAN_LOADER_LOCATION(kInitLocation), "Cannot read the preset ", path, " : ",
             error.what());
    }
    if (!read)
    {
        VLOG(kChannel, kLogError, VELORAN_LOADER_LOCATION(kInitLocation), "Cannot read the preset file ", path);
        preset = PresetData();
        return kRefused;
    }
    if (IsExcludedInstrument(preset))
        return kRefused;
    if (CheckVersion(preset) != kReady)
        return kRefused;

    if (preset.mId.mPlaylistPreset != 0 && !IsPresetHost(request.mTargetInstrument) &&
        IsPresetHost(preset.mId.mInstrumentIndex))
    {
        VLOG(kChannel, kLogWarning, VELORAN_LOADER_LOCATION(kInitLocation),
             "Loading a playlist Ondine preset into a single product: automatic conversion done");
        preset.ConvertOndineSlotToPluginSingle(1);
        // The converted preset must belong to exactly the requested instrument; otherwise the load
        // ends here.
        if (preset.mId.mInstrumentIndex != request.mTargetInstrument)
        {
            VLOG(kChannel, kLogError, VELORAN_LOADER_LOCATION(kInitLocation),
                 "Preset converted coming from instrument ",
                 GetInstrumentEntry(static_cast<std::uint32_t>(preset.mId.mInstrumentIndex)).name);
            return kRefused;
        }
    }
    // Asked after the conversion, so the host judges the identity that would really be loaded.
    if (!mHost.CanLoadPreset(preset.mId))
    {
        preset = PresetData();
        return kNotAllowed;
    }

    try
    {
        preset.Upgrade();
    }
    catch (const std::exception& error)
    {
        VLOG(kChannel, kLogError, VELORAN_LOADER_LOCATION(kInitLocation), "Cannot bring the preset ", path,
             " up to date : ", error.what());
        // An upgrade that threw may have stopped halfway, so its result is not kept.
        preset = PresetData();
        return kRefused;
    }

    if (slot == 0)
    {
        if (IsPresetHost(request.mTargetInstrument) && !IsPresetHost(preset.mId.mInstrumentIndex))
        {
            preset.ConvertPresetToOndineSlot(1, 0);
            preset.SetOndineDefaultEffects();
        }
        {
            // No last path is known until ApplyPresetToLoad sets the new one. The block ends the
            // lock before the browser is called.
            std::lock_guard<std::mutex> lock(mRequestMutex);
            mLastLoadedPath.clear();
        }
        if (IPresetLoaderBrowser* browser = mHost.GetBrowserController())
            browser->SetPresetLastOpenTime(path);
        return kReady;
    }
    preset.ConvertPresetToOndineSlot(static_cast<unsigned>(slot), 1);
    RunSlotTail(slot);
    return kReady;
}

bool PresetLoader::ApplyPresetToLoad(const PresetToLoadInfo& request, PresetData& preset)
{
    if (preset.mId.mName.empty() || preset.mId.mPackName.empty())
        return false;
    if (request.mTargetPart == 0)
    {
        if (request.mPresetPathToLoad.empty())
            return false;
        // Recorded before the hand-over, and it stays even when the host then answers false.
        std::lock_guard<std::mutex> lock(mRequestMutex);
        mLastLoadedPath = request.mPresetPathToLoad;
    }
    const bool result = LoadPresetData(preset, request, nullptr);
    preset = PresetData();
    // A request with a table selector skips the modified mark, the notification and the browser
    // hook. For the others these steps do not depend on the result.
    if (request.mTableSelector != 0)
        return result;
    if (request.mNotify)
    {
        mHost.SetModified();
        mHost.NotifyPresetLoaded();
    }
    // The preset is applied by now: a missing controller only misses its hook.
    IPresetLoaderBrowser* browser = mHost.GetBrowserController();
    if (browser == nullptr)
        VLOG(kChannel, kLogError, kNoController);
    else
        browser->OnPresetLoaded(request.mTargetPart != 0);
    return result;
}

bool PresetLoader::LoadPreset(PresetData& preset, std::int32_t slot, IPresetParamWrapper& wrapper, bool stateRestoring,
                              std::int32_t table)
{
    // A negative slot becomes 0 rather than wrapping to a huge unsigned value.
    return IPresetManager::LoadPresetThroughWrapper(preset, static_cast<std::uint32_t>(std::max(slot, 0)), wrapper,
                                                    stateRestoring, table);
}

bool PresetLoader::IsExcludedInstrument(const PresetData& preset) const
{
    if (mExcludedInstruments.empty())
        return false;
    if (mExcludedInstruments.count(preset.mId.mInstrumentIndex) != 0)
        return true;
    // One excluded child is enough to refuse the whole preset.
    for (const PresetDataId& child : preset.mChildren)
        if (mExcludedInstruments.count(child.mInstrumentIndex) != 0)
            return true;
    return false;
}

void PresetLoader::ResetPresetData()
{
    mWorkPresetNamed = false;
}

// Makes a Serve that is still reading its file cancel at its pending check; once past that check,
// the load goes on.
void PresetLoader::ResetPendingRequest()
{
    std::lock_guard<std::mutex> lock(mRequestMutex);
    mPresetToLoadInfo = PresetToLoadInfo();
}
} // namespace Veloran::JuceVeloranLib
