#pragma once

#include <cstdint>
#include <unordered_map>

namespace Veloran::WrapperLib
{
// How many instances of one engine processor the engine cache keeps: those
// in use included, at least mMinCount ready, at most mMaxCount.
struct ProcessorLimits
{
    std::int32_t mMinCount = 0;
    std::int32_t mMaxCount = 4;

    bool operator==(const ProcessorLimits&) const = default;
};

// Processor id (ProcessorDescriptors) to its limits.
using ProcessorLimitsMap = std::unordered_map<std::int32_t, ProcessorLimits>;

// The engine cache settings the component hands to the engine host.
struct EngineCacheSettings
{
    ProcessorLimitsMap mProcessorLimits;
    // Total number of cached engine instances; 0 empties the cache.
    std::int32_t mMaxCount = 0;
    bool mSmoothTransition = false;
};

// The engine host as the component sees it for the engine cache.
class PlugInsManager
{
public:
    virtual ~PlugInsManager() = default;

    // Replaces the cache settings; the component then calls InitEngineCache
    // when the engine libraries are loaded.
    virtual void SetEngineCacheSettings(const EngineCacheSettings& settings) = 0;
    virtual const EngineCacheSettings& GetEngineCacheSettings() const = 0;
    virtual bool AreEngineLibrariesLoaded() const = 0;
    // Trims and refills the cache to the settings (asynchronous creation).
    virtual void InitEngineCache() = 0;
};
} // namespace Veloran::WrapperLib
