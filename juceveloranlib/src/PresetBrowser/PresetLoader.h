#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/Preset/IPresetParamWrapper.h"
#include "juceveloranlib/src/Preset/PresetData.h"
#include "juceveloranlib/src/Preset/PresetToLoadInfo.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>

// Turns one load request into a preset ready to apply, checks it (version,
// excluded instruments, playlist conversion, the manager's consent) before
// anything is applied, and hands it to the preset manager. The instrument's
// asynchronous loader serves its requests with these same steps.
namespace Veloran::JuceVeloranLib
{
// What the loader needs of the preset browser controller.
class IPresetLoaderBrowser
{
public:
    // Stores the time the preset at the path was opened.
    virtual void SetPresetLastOpenTime(const std::string& path) = 0;
    // After a synchronous load; slotLoaded: a slot, not the whole preset.
    virtual void OnPresetLoaded(bool slotLoaded) = 0;

protected:
    ~IPresetLoaderBrowser() = default;
};

// What the loader needs of the preset manager that owns it.
class IPresetLoaderHost
{
public:
    // Records the current preset as the before-state of an undoable change.
    virtual void BeginPresetChange(std::int32_t slot) = 0;
    // Drops the before-state recorded for a load that was refused.
    virtual void CancelPresetChange() = 0;
    // A copy of the current (edited) preset, taken under the manager's lock.
    virtual PresetData GetCurrentPresetCopy() const = 0;
    virtual void SetModified() = 0;
    virtual bool HasListeners() const = 0;
    // Records the current preset's identity, the slot and the part as the
    // pending slot notification and posts it to the message thread.
    virtual void PostSlotChanged(std::int32_t slot, std::int32_t part) = 0;
    // Whether a read preset may be loaded at all.
    virtual bool CanLoadPreset(const PresetDataId& /*identity*/) { return true; }
    // Applies the prepared preset and makes it current; the manager's answer.
    virtual bool LoadPresetData(PresetData& preset, const PresetToLoadInfo& request) = 0;
    // Calls every listener's preset-loaded notification on this thread.
    virtual void NotifyPresetLoaded() = 0;
    // Null when no browser controller exists.
    virtual IPresetLoaderBrowser* GetBrowserController() = 0;

protected:
    ~IPresetLoaderHost() = default;
};

class PresetLoader : public IPresetLoader
{
public:
    // InitPresetToLoad results.
    static constexpr std::int32_t kReady = 0;
    static constexpr std::int32_t kMissingFile = 1;
    static constexpr std::int32_t kRefused = 2;
    // The manager does not allow the preset.
    static constexpr std::int32_t kNotAllowed = 3;

    explicit PresetLoader(IPresetLoaderHost& host);
    ~PresetLoader() override = default;
    PresetLoader(const PresetLoader&) = delete;
    PresetLoader& operator=(const PresetLoader&) = delete;

    // Serves one request on this thread: prepares, checks, then applies,
    // unless the pending request was replaced or reset meanwhile. The Init
    // result when it is not 0, else 1 when applied and 0 when not. One
    // synchronous request at a time: a loader with a worker serialises them.
    virtual std::int32_t Load(const PresetToLoadInfo& request);
    // Hands the prepared preset to the manager.
    virtual bool LoadPresetData(PresetData& preset, const PresetToLoadInfo& request, IPresetParamWrapper* wrapper);

    // 0 ready, 1 a whole-preset request names no existing file, 2 refused or
    // unreadable, 3 not allowed by the manager. Nothing is applied here.
    std::int32_t InitPresetToLoad(const PresetToLoadInfo& request, PresetData& preset);
    // The manager's answer. A synchronous load on a manager without browser
    // controller is logged as an error once applied.
    bool ApplyPresetToLoad(const PresetToLoadInfo& request, PresetData& preset);

    // Applies a preset to a slot through the wrapper, with the state-load
    // filter while the component restores its state and the preset-load
    // filter otherwise; refuses (and logs) a preset without preset or pack
    // name.
    static bool LoadPreset(PresetData& preset, std::int32_t slot, IPresetParamWrapper& wrapper, bool stateRestoring,
                           std::int32_t table);

    bool IsExcludedInstrument(const PresetData& preset) const;

    // IPresetLoader: serves the request as Load does; 0 when it was applied,
    // else 1 (no file for a whole preset) or 2 (refused, unreadable or not
    // applied).
    std::int32_t LoadPresetFromInfo(const PresetToLoadInfo& request) override;
    void ResetPresetData() override;
    void ResetPendingRequest() override;

    // Set while a synchronous request holds a named preset, from its reading
    // to the end of its apply step; readable from any thread.
    bool IsWorkPresetNamed() const { return mWorkPresetNamed.load(); }

    // The major version a preset's version text must not exceed for the
    // instrument (0 past the table).
    static std::int32_t GetCurrentMajorVersion(std::int32_t instrument);

protected:
    // Whether the pending request still names the path, under the lock.
    bool IsStillPending(const std::string& path) const;

    IPresetLoaderHost& mHost;
    // Guards the request and the last path (a worker may serve requests);
    // never held while a preset is read or applied.
    mutable std::mutex mRequestMutex;
    PresetToLoadInfo mPresetToLoadInfo;
    std::string mLastLoadedPath;
    // Instruments whose presets are refused; nothing in the product adds one.
    std::set<std::int32_t> mExcludedInstruments;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    // Both steps of one request; initResult receives InitPresetToLoad's result.
    bool Serve(const PresetToLoadInfo& request, std::int32_t& initResult);
    void RunSlotTail(std::int32_t slot);
    // 0 when the version passes, else kRefused (the preset is then emptied).
    std::int32_t CheckVersion(PresetData& preset) const;

    // The synchronous request's preset is the caller's; another thread may
    // only ask whether it is named.
    std::atomic<bool> mWorkPresetNamed{false};
};
} // namespace Veloran::JuceVeloranLib
