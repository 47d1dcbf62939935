/*
 * Fuzz target that loads arbitrary text as a mapping configuration and traps when the reader
 * breaks its promises. A failed load must leave no families and must set an error; a successful
 * one must keep slots, set counts and envelope steps in range. Each destination that was read is
 * then resolved against made-up parameter values, to exercise ResolveDestination as well.
 */
#include "wrapperlib/src/Macros/ParamMappingConfig.h"
#include "wrapperlib/src/Macros/tests/Inside.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

using namespace Veloran::WrapperLib;

namespace
{
// Every name is a parameter; values and item counts follow from its hash.
class HashedValues : public IParamValueSource
{
public:
    bool FindParamNumber(std::uint32_t, const std::string& name, ParamId& outNumber) const override
    {
        if (name.empty())
            return false;
        // Equal names get equal numbers, all within 0 .. 999, whatever the slot.
        outNumber = static_cast<ParamId>(std::hash<std::string>{}(name) % 1000u);
        return true;
    }
    // Steps of 0.1 that include both ends: number 7 gives 0.7 and number 10 gives 1.0.
    float GetNormalizedValue(ParamId id) const override { return static_cast<float>(id % 11u) / 10.0f; }
    // Ranges over 0 .. 4, so parameters without items occur too.
    std::size_t GetItemCount(ParamId id) const override { return id % 5u; }
    bool IsSampleActive(ParamId id) const override { return (id & 1u) != 0; }
};
} // namespace

// Reads arbitrary bytes as a mapping configuration, then resolves every destination it gave.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Built anew for each input, so no reader state carries over from one run to the next.
    MappingConfigContext context;
    context.mResourcesFolder = "/nonexistent";
    context.mSlot0InstrumentId = 84;
    context.mMacroCount = 3;
    context.mHardwareControllerNames = {"Generic Surface"};
    ParamMappingConfigReader reader(context);
    ParamMappingConfig config;
    if (!Veloran::Inside(reader).LoadConfigFromText(std::string(reinterpret_cast<const char*>(data), size), config))
    {
        if (!config.mFamilyConfigs.empty() || Veloran::Inside(reader).GetLastError().empty())
            __builtin_trap();
        return 0;
    }
    const HashedValues values;
    for (const MappingFamilyConfig& family : config.mFamilyConfigs)
    {
        if (family.mDestSlot < kDestSlotAny || family.mDestSlot > 2 || family.mDestinationSets.size() > 91)
            __builtin_trap();
        for (const MappingDestinationList& list : family.mDestinationSets)
            for (const MappingDestination& destination : list)
            {
                if (destination.mRange.mEnvSteps.size() > kMaxEnvelopeSteps)
                    __builtin_trap();
                (void)ResolveDestination(destination, 84, 1, values);
            }
    }
    return 0;
}
