#pragma once

// The instrument's preset loader. Requests for the alternate part table are
// served on one worker thread, so the engines of the new preset are prepared
// while the current sound keeps playing; the newest request replaces an
// older one not yet started, and a load whose request was replaced gives up
// at its next check. Requests for table 0 run on the calling thread once the
// worker is idle.

#include "basictools/TestAccess.h"
#include "basictools/WorkerThread.h"
#include "juceveloranlib/src/Preset/IPresetParamWrapper.h"
#include "juceveloranlib/src/Preset/PresetData.h"
#include "juceveloranlib/src/Preset/PresetToLoadInfo.h"

#include <atomic>
#include <cstdint>
#include <mutex>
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

class AsyncPresetLoader : public JuceVeloranLib::IPresetLoader, public WorkerThread<AsyncPresetLoader>
{
public:
    // Results of InitPresetToLoad.
    static constexpr std::int32_t kReadyToApply = 0;
    static constexpr std::int32_t kNothingToLoad = 1;
    static constexpr std::int32_t kReadFailed = 2;
    static constexpr std::int32_t kRefused = 3;

    // Starts the worker "AsyncPresetLoader"; std::system_error when the
    // thread cannot be created. The component may be null.
    AsyncPresetLoader(JuceVeloranLib::IPresetManager* manager, IPresetManagerHost* component);
    ~AsyncPresetLoader() override;

    // Table selector not 0: queued for the worker, 0 at once. Otherwise
    // waits for the worker to be idle and loads here: the InitPresetToLoad
    // result when not 0, else 1 when the preset was applied and 0 when not.
    std::int32_t LoadPresetFromInfo(const JuceVeloranLib::PresetToLoadInfo& request) override;
    void ResetPresetData() override;
    void ResetPendingRequest() override;
    // Stops the worker; it is not restarted.
    void StopLoading() override { Stop(); }

    // Prepares the parts and applies the preset, unless the request has been
    // replaced: false then, before anything is applied or right after.
    virtual bool Load(JuceVeloranLib::PresetData& preset, const JuceVeloranLib::PresetToLoadInfo& request,
                      JuceVeloranLib::IPresetParamWrapper& wrapper);

    // The pending request's path, under the request lock.
    std::string GetPendingPath() const;
    std::int32_t GetPendingTableSelector() const;
    // Whether the work preset of a synchronous load has a name and a pack.
    bool IsWorkPresetNamed() const;

    // The worker's processing step.
    void DoWork();

protected:
    // ---- reading, checking and applying a request (shared with the
    // browser's generic loader)

    // 0 ready to apply, 1 nothing to load, 2 read or check failed, 3 refused;
    // the preset is cleared on 2 and 3.
    std::int32_t InitPresetToLoad(const JuceVeloranLib::PresetToLoadInfo& request, JuceVeloranLib::PresetData& preset);
    // Runs the manager's Load; false for a preset without name or pack, or a
    // whole-preset request without a path.
    bool ApplyPresetToLoad(const JuceVeloranLib::PresetToLoadInfo& request, JuceVeloranLib::PresetData& preset);

    JuceVeloranLib::IPresetManager* mManager;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    // Judges the pending request against the last one taken in this run and
    // clears the work-pending flag.
    bool TakeRequest(JuceVeloranLib::PresetToLoadInfo& last);
    bool IsStillPending(const std::string& path) const;

    // Guards the pending request, the last loaded path, and the setting and
    // clearing of the work-pending flag; never held while a preset is read
    // or applied.
    mutable std::mutex mRequestMutex;
    JuceVeloranLib::PresetToLoadInfo mPresetToLoadInfo;
    std::string mLastLoadedPath;
    // Set while a synchronous load holds a named preset, from its reading to
    // the end of its apply step (the work preset itself is the caller's).
    std::atomic<bool> mWorkPresetNamed{false};
    std::atomic<bool> mBusy{false};
    IPresetManagerHost* mComponent;
};
} // namespace Veloran::WrapperLib
