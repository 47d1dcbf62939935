#pragma once

// What the process data manager needs of the engine host, in one place.

#include <atomic>
#include <cstdint>

namespace Veloran::WrapperLib
{
class PlugInHandler;
class PlugInsManager;

namespace ProcessDataPlugins
{
// The handler of the slot's active engine entry; null beyond the list or
// without an engine.
PlugInHandler* GetActiveHandler(PlugInsManager& plugins, std::uint32_t slot);
// The engines of the cache are ready; false without an engine host.
bool AreEnginesReady(const PlugInsManager* plugins);
// The slot's processing lock word and request byte; null beyond the slots.
std::atomic<std::uint32_t>* GetProcessLock(PlugInsManager& plugins, std::uint32_t slot);
std::atomic<std::uint8_t>* GetProcessRequest(PlugInsManager& plugins, std::uint32_t slot);
} // namespace ProcessDataPlugins
} // namespace Veloran::WrapperLib
