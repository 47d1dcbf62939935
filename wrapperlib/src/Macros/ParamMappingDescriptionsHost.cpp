/*
 * Serves parameter descriptors and names to the mapping code by looking them up in the instrument
 * description proxy, keeping no copy of its own. An id is resolved in two steps: its slot gives an
 * instrument through the callback passed at construction, and its index then picks a descriptor
 * from that instrument's lists. The proxy is held by reference and must outlive this object.
 */
#include "wrapperlib/src/Macros/ParamMappingDescriptionsHost.h"

#include "wrapperlib/src/Params/ParameterDescriptor.h"

namespace Veloran::WrapperLib
{
ParamMappingDescriptionsHost::ParamMappingDescriptionsHost(const InstrumentParamDescProxy& proxy,
                                                           std::function<std::uint32_t(std::uint32_t)> slotInstrument)
    : mProxy(proxy), mSlotInstrument(std::move(slotInstrument))
{}

std::vector<std::pair<ParamId, const ParameterDescriptor*>> ParamMappingDescriptionsHost::GetInstrumentDescriptors(
    std::uint32_t instrumentId) const
{
    // The ids built here add no slot offset, just the index and the internal flag. The pointers
    // lead into the description's own lists, so they hold only as long as those lists stay
    // unchanged.
    std::vector<std::pair<ParamId, const ParameterDescriptor*>> out;
    const InstrumentParamDesc* descriptions = mProxy.GetInstrumentParamDesc(instrumentId);
    if (descriptions == nullptr)
        return out;
    out.reserve(descriptions->mVstParamDescriptors.size() + descriptions->mInternalParamDescriptors.size());
    for (std::size_t i = 0; i < descriptions->mVstParamDescriptors.size(); ++i)
        out.emplace_back(static_cast<ParamId>(i), &descriptions->mVstParamDescriptors[i]);
    for (std::size_t i = 0; i < descriptions->mInternalParamDescriptors.size(); ++i)
        out.emplace_back(static_cast<ParamId>(i) | kInternalParamIdFlag, &descriptions->mInternalParamDescriptors[i]);
    return out;
}

const ParameterDescriptor* ParamMappingDescriptionsHost::GetParamDescriptor(ParamId id) const
{
    const std::uint32_t slot = GetParamIdSlot(id);
    if (slot >= kSlotCount)
        return nullptr;
    const InstrumentParamDesc* descriptions = mProxy.GetInstrumentParamDesc(GetSlotInstrumentId(slot));
    if (descriptions == nullptr)
        return nullptr;
    const std::uint32_t index = GetParamIdIndex(id);
    const ParameterDescriptorList& list =
        IsInternalParamId(id) ? descriptions->mInternalParamDescriptors : descriptions->mVstParamDescriptors;
    return index < list.size() ? &list[index] : nullptr;
}

std::optional<ParamId> ParamMappingDescriptionsHost::GetParamIdFromName(std::uint32_t instrumentId,
                                                                        const std::string& name) const
{
    return mProxy.GetParamIdFromName(instrumentId, name);
}

std::uint32_t ParamMappingDescriptionsHost::GetSlotInstrumentId(std::uint32_t slot) const
{
    // Calling an empty std::function throws, so without a callback the answer is instrument 0.
    return mSlotInstrument ? mSlotInstrument(slot) : 0;
}
} // namespace Veloran::WrapperLib
