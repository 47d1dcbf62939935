/*
 * Gives the process data code narrow access to the engine host: borrowed pointers to a slot's
 * handler and atomics, plus the ready flag.
 */
#include "wrapperlib/src/VeloranProcessor/ProcessDataManagerPlugins.h"

#include "wrapperlib/src/VeloranProcessor/PlugInHandler.h"
#include "wrapperlib/src/VeloranProcessor/PlugInsManager.h"

namespace Veloran::WrapperLib::ProcessDataPlugins
{
PlugInHandler* GetActiveHandler(PlugInsManager& plugins, std::uint32_t slot)
{
    PlugInsManager::Plugin* entry = plugins.GetActivePlugin(slot);
    return entry != nullptr ? entry->mHandler.get() : nullptr;
}

bool AreEnginesReady(const PlugInsManager* plugins)
{
    // The acquire load keeps later reads behind the flag, so data written before a release store
    // of true is visible here.
    return plugins != nullptr && plugins->mEnginesReady.load(std::memory_order_acquire);
}

std::atomic<std::uint32_t>* GetProcessLock(PlugInsManager& plugins, std::uint32_t slot)
{
    // With slot equal to kMaxSlots the answer is already null, and GetSlotLocks is not called.
    return slot < PlugInsManager::kMaxSlots ? &plugins.GetSlotLocks(slot).mProcessLock : nullptr;
}

std::atomic<std::uint8_t>* GetProcessRequest(PlugInsManager& plugins, std::uint32_t slot)
{
    return slot < PlugInsManager::kMaxSlots ? &plugins.GetSlotLocks(slot).mProcessRequest : nullptr;
}
} // namespace Veloran::WrapperLib::ProcessDataPlugins
