#include "wrapperlib/src/VeloranProcessor/ProcessDataManagerPlugins.h"

#include "wrapperlib/src/VeloranProcessor/PlugInsManager.h"

namespace Veloran::WrapperLib::ProcessDataPlugins
{
// The engine host's slot records are not there yet: no engine, no locks.
PlugInHandler* GetActiveHandler(PlugInsManager& /*plugins*/, std::uint32_t /*slot*/)
{
    return nullptr;
}

bool AreEnginesReady(const PlugInsManager* /*plugins*/)
{
    return false;
}

std::atomic<std::uint32_t>* GetProcessLock(PlugInsManager& /*plugins*/, std::uint32_t /*slot*/)
{
    return nullptr;
}

std::atomic<std::uint8_t>* GetProcessRequest(PlugInsManager& /*plugins*/, std::uint32_t /*slot*/)
{
    return nullptr;
}
} // namespace Veloran::WrapperLib::ProcessDataPlugins
