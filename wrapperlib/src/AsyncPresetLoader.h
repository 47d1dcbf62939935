#pragma once

// The instrument's preset loader. Requests for the alternate part table are
// served on one worker thread, so the engines of the new preset are prepared
// while the current sound keeps playing; the newest request replaces an
// older one not yet started, and a load whose request was replaced gives up
// at its next check. Requests for table 0 run on the calling thread once the
// worker is idle. Reading, checking and applying a request are the generic
// loader's steps.

#include "basictools/TestAccess.h"
#include "basictools/WorkerThread.h"
#include "juceveloranlib/src/Preset/IPresetParamWrapper.h"
#include "juceveloranlib/src/Preset/PresetData.h"
#include "juceveloranlib/src/Preset/PresetToLoadInfo.h"
#include "juceveloranlib/src/PresetBrowser/PresetLoader.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace Veloran::JuceVeloranLib
{
class IPresetManager;
}

namespace Veloran::WrapperLib
{
class IPresetManagerHost;

// True on the loader's worker thread once it has started processing.
bool IsLoaderThread();

// The preset manager as the generic loader's host: the manager's own
// operations, its browser controller's last-open time and load hook. The
// manager may be null (nothing is then loaded).
class ManagerLoaderHost final : public JuceVeloranLib::IPresetLoaderHost, private JuceVeloranLib::IPresetLoaderBrowser
{
public:
    explicit ManagerLoaderHost(JuceVeloranLib::IPresetManager* manager) : mManager(manager) {}

    void BeginPresetChange(std::int32_t slot) override;
    void CancelPresetChange() override;
    JuceVeloranLib::PresetData GetCurrentPresetCopy() const override;
    void SetModified() override;
    bool HasListeners() const override;
    void PostSlotChanged(std::int32_t slot, std::int32_t part) override;
    bool CanLoadPreset(const JuceVeloranLib::PresetDataId& identity) override;
    bool LoadPresetData(JuceVeloranLib::PresetData& preset, const JuceVeloranLib::PresetToLoadInfo& request) override;
    void NotifyPresetLoaded() override;
    JuceVeloranLib::IPresetLoaderBrowser* GetBrowserController() override;

private:
    void SetPresetLastOpenTime(const std::string& path) override;
    void OnPresetLoaded(bool slotLoaded) override;

    JuceVeloranLib::IPresetManager* mManager;
};

namespace Detail
{
// Built before the generic loader, which keeps a reference to it.
struct LoaderHostMember
{
    explicit LoaderHostMember(JuceVeloranLib::IPresetManager* manager) : mLoaderHost(manager) {}
    ManagerLoaderHost mLoaderHost;
};
} // namespace Detail

class AsyncPresetLoader : private Detail::LoaderHostMember,
                          public JuceVeloranLib::PresetLoader,
                          public WorkerThread<AsyncPresetLoader>
{
public:
    // Starts the worker "AsyncPresetLoader"; std::system_error when the
    // thread cannot be created. The component may be null.
    AsyncPresetLoader(JuceVeloranLib::IPresetManager* manager, IPresetManagerHost* component);
    ~AsyncPresetLoader() override;

    // Table selector not 0: queued for the worker; 0, or 1 at once when a
    // whole preset names no file. Otherwise waits for the worker to be idle
    // and loads here: the InitPresetToLoad result when not 0, else 1 when
    // the preset was applied and 0 when not.
    std::int32_t LoadPresetFromInfo(const JuceVeloranLib::PresetToLoadInfo& request) override;
    // Stops the worker; it is not restarted.
    void StopLoading() override { Stop(); }

    using PresetLoader::Load;
    // Prepares the parts and applies the preset, unless the request has been
    // replaced: false then, before anything is applied or right after.
    virtual bool Load(JuceVeloranLib::PresetData& preset, const JuceVeloranLib::PresetToLoadInfo& request,
                      JuceVeloranLib::IPresetParamWrapper& wrapper);

    // The pending request's path, under the request lock.
    std::string GetPendingPath() const;
    std::int32_t GetPendingTableSelector() const;

    // The worker's processing step.
    void DoWork();

private:
    VELORAN_TESTS_LOOK_INSIDE;
    // Judges the pending request against the last one taken in this run and
    // clears the work-pending flag.
    bool TakeRequest(JuceVeloranLib::PresetToLoadInfo& last);

    std::atomic<bool> mBusy{false};
    IPresetManagerHost* mComponent;
};
} // namespace Veloran::WrapperLib
