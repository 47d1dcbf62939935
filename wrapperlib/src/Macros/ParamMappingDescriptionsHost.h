#pragma once

#include "wrapperlib/src/Macros/IParamMappingHost.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"

#include <cstdint>
#include <functional>

namespace Veloran::WrapperLib
{
// The descriptor side of the mapping manager's host, read from the
// instrument descriptions: the component derives from it and adds values,
// edits, listeners and reserved parameters.
class ParamMappingDescriptionsHost : public IParamMappingHost
{
public:
    // slotInstrument gives the instrument of a slot (the one being loaded
    // during an asynchronous preset load).
    ParamMappingDescriptionsHost(const InstrumentParamDescProxy& proxy,
                                 std::function<std::uint32_t(std::uint32_t slot)> slotInstrument);

    // Host-visible parameters first, then the internal ones, each in their order.
    std::vector<std::pair<ParamId, const ParameterDescriptor*>> GetInstrumentDescriptors(
        std::uint32_t instrumentId) const override;
    // Null for an unknown slot, instrument or index.
    const ParameterDescriptor* GetParamDescriptor(ParamId id) const override;
    std::optional<ParamId> GetParamIdFromName(std::uint32_t instrumentId, const std::string& name) const override;
    std::uint32_t GetSlotInstrumentId(std::uint32_t slot) const override;

private:
    const InstrumentParamDescProxy& mProxy;
    std::function<std::uint32_t(std::uint32_t)> mSlotInstrument;
};
} // namespace Veloran::WrapperLib
