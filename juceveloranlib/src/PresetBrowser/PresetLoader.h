#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/Preset/IPresetParamWrapper.h"
#include "juceveloranlib/src/Preset/PresetData.h"
#include "juceveloranlib/src/Preset/PresetToLoadInfo.h"

#include <cstdint>
#include <mutex>
#include <set>
#include <string>

// Turns one load request into a preset ready to apply, checks it (version,
// excluded instruments, playlist conversion) before anything is applied, and
// hands it to the preset manager.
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
    // Applies the prepared preset and makes it current; the manager's answer.
    virtual bool LoadPresetData(const PresetData& preset, const PresetToLoadInfo& request) = 0;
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

    explicit PresetLoader(IPresetLoaderHost& host);
    ~PresetLoader() override = default;
    PresetLoader(const PresetLoader&) = delete;
    PresetLoader& operator=(const PresetLoader&) = delete;

    // Serves one request: prepares, checks, then applies. The Init result
    // when it is not 0, else 1 when applied and 0 when not. One request at a
    // time: a loader with a worker serialises them.
    virtual std::int32_t Load(const PresetToLoadInfo& request);
    // Hands the prepared preset to the manager.
    virtual bool LoadPresetData(const PresetData& preset, const PresetToLoadInfo& request,
                                IPresetParamWrapper* wrapper);
    virtual void Stop() {}

    // 0 ready, 1 a whole-preset request names no existing file, 2 refused or
    // unreadable. Nothing is applied here.
    std::int32_t InitPresetToLoad(const PresetToLoadInfo& request, PresetData& preset);
    // The manager's answer; throws std::runtime_error after a synchronous
    // load on a manager without browser controller.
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

    // The major version a preset's version text must not exceed for the
    // instrument (0 past the table).
    static std::int32_t GetCurrentMajorVersion(std::int32_t instrument);

protected:
    IPresetLoaderHost& mHost;
    // Guards the request and the last path (a worker may serve requests).
    mutable std::mutex mMutex;
    PresetToLoadInfo mPresetToLoadInfo;
    PresetData mPresetData;
    std::string mLastLoadedPath;
    // Instruments whose presets are refused; nothing in the product adds one.
    std::set<std::int32_t> mExcludedInstruments;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    // Both steps of one request; initResult receives InitPresetToLoad's result.
    bool Serve(const PresetToLoadInfo& request, std::int32_t& initResult);
    // A copy of the request being served, under the lock.
    PresetToLoadInfo PendingRequest() const;
    void RunSlotTail(std::int32_t slot);
    // 0 when the version passes, else kRefused (the preset is then emptied).
    std::int32_t CheckVersion(PresetData& preset) const;
};
} // namespace Veloran::JuceVeloranLib
