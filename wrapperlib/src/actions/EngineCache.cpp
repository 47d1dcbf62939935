#include "wrapperlib/src/actions/EngineCache.h"

#include "basictools/CException.h"
#include "wrapperlib/src/actions/ActionFileParsingHelper.h"

namespace Veloran::WrapperLib
{
EngineCache::EngineCache(const ProcessorLimitsMap& limits, std::int32_t maxCount)
    : mProcessorLimits(limits), mMaxCount(maxCount)
{
}

std::unique_ptr<EngineCache> EngineCache::Create(const ProcessorLimitsMap& limits, std::int32_t maxCount)
{
    return std::unique_ptr<EngineCache>(new EngineCache(limits, maxCount));
}

EngineCacheSettings EngineCache::GetSettings() const
{
    return EngineCacheSettings{mProcessorLimits, mMaxCount, mSmoothTransition};
}

void EngineCache::ApplyTo(PlugInsManager& engineHost) const
{
    engineHost.SetEngineCacheSettings(GetSettings());
    if (engineHost.AreEngineLibrariesLoaded())
        engineHost.InitEngineCache();
}

std::unique_ptr<EngineCache> CreateEngineCache(const ActionCreation& /*creation*/)
{
    throw CException("not implemented", "Veloran::WrapperLib::CreateEngineCache", __LINE__);
}
} // namespace Veloran::WrapperLib
