#pragma once

#include "wrapperlib/src/actions/EngineCache.h"
#include "wrapperlib/src/actions/ParamAction.h"
#include "wrapperlib/src/actions/PolyLimiter.h"
#include "wrapperlib/src/actions/PresetParametersLock.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace Veloran::WrapperLib
{
// What the component keeps per slot (0 to 2) for the slot's instrument.
struct SlotRecord
{
    // 0 = no instrument.
    std::uint32_t mInstrumentId = 0;
    // Owned, in action file order; an entry is null for an element that
    // created no action.
    std::vector<std::unique_ptr<IParamAction>> mActions;
    std::vector<std::unique_ptr<PresetParametersLock>> mPresetLocks;
    // At most one; samples managers are not built yet.
    std::unique_ptr<IParamAction> mSamplesManager;
    std::unique_ptr<PolyLimiter> mPolyLimiter;
    std::unique_ptr<EngineCache> mEngineCache;
    // True while the editor of this slot is being built (for slot 0 also
    // while the whole GUI is); read off the message thread too.
    std::atomic<bool> mGuiBuilding{false};

    SlotRecord() = default;
    SlotRecord(const SlotRecord&) = delete;
    SlotRecord& operator=(const SlotRecord&) = delete;
    ~SlotRecord() { ClearActions(); }

    // Before a new action file is read: the actions in list order, then the
    // preset locks and the samples manager; both lists end empty.
    void ClearActions()
    {
        for (auto& action : mActions)
            action.reset();
        mActions.clear();
        for (auto& lock : mPresetLocks)
            lock.reset();
        mPresetLocks.clear();
        mSamplesManager.reset();
    }
};
} // namespace Veloran::WrapperLib
