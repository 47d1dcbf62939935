#pragma once

#include "wrapperlib/src/VeloranProcessor/PlugInsManager.h"
#include "wrapperlib/src/actions/ParamAction.h"

#include <cstdint>
#include <memory>

namespace Veloran::WrapperLib
{
// The engine cache settings of an action file ("engine_cache"). Listens to
// no parameter; slot 0's is handed to the engine host.
class EngineCache : public IParamAction
{
public:
    static std::unique_ptr<EngineCache> Create(const ProcessorLimitsMap& limits, std::int32_t maxCount);

    bool GetSmoothTransition() const { return mSmoothTransition; }
    void SetSmoothTransition(bool smooth) { mSmoothTransition = smooth; }

    EngineCacheSettings GetSettings() const;
    // Hands the settings to the engine host and rebuilds its cache at once
    // when the engine libraries are loaded.
    void ApplyTo(PlugInsManager& engineHost) const;

private:
    EngineCache(const ProcessorLimitsMap& limits, std::int32_t maxCount);

    ProcessorLimitsMap mProcessorLimits;
    std::int32_t mMaxCount = 0;
    bool mSmoothTransition = false;
};
} // namespace Veloran::WrapperLib
