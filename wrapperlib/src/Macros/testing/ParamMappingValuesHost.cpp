/*
 * Stands in for the component behind the mapping manager by keeping edited values in a map over
 * the descriptors' defaults. An edit is stored first and then passed to the manager, which must be
 * set in mManager for any reaction to follow.
 */
#include "wrapperlib/src/Macros/testing/ParamMappingValuesHost.h"

#include <string>
#include <utility>

namespace Veloran::WrapperLib
{
ParamMappingValuesHost::ParamMappingValuesHost(const InstrumentParamDescProxy& proxy,
                                               std::function<std::uint32_t(std::uint32_t slot)> slotInstrument,
                                               std::size_t macroCount)
    : ParamMappingDescriptionsHost(proxy, std::move(slotInstrument))
{
    for (std::size_t i = 0; i < macroCount; ++i)
        mMacroItems.mItems.push_back(std::to_string(i + 1));
    mMacroEdited.mName = "Macro Edited";
    // Points into this object, so a copied host would still refer to the original's items.
    mMacroEdited.mItemList = &mMacroItems;
}

std::size_t ParamMappingValuesHost::CountMacros(const InstrumentParamDesc& descriptions)
{
    std::size_t count = 0;
    for (const ParameterDescriptor& desc : descriptions.mVstParamDescriptors)
        if ((desc.mMappingFlags & kMappingFlagMappable) != 0 && desc.mNbMapping > 1)
            ++count;
    return count;
}

const ParameterDescriptor* ParamMappingValuesHost::GetParamDescriptor(ParamId id) const
{
    // The made-up parameter is answered first, since the base class looks elsewhere.
    return id == kMacroEditedId ? &mMacroEdited : ParamMappingDescriptionsHost::GetParamDescriptor(id);
}

bool ParamMappingValuesHost::GetParamValue(ParamId id, ParamValue& outValue) const
{
    const ParameterDescriptor* desc = GetParamDescriptor(id);
    if (desc == nullptr)
        return false;
    const auto found = mValues.find(id);
    outValue = found != mValues.end() ? found->second : desc->mDefaultValue;
    return true;
}

void ParamMappingValuesHost::PerformEdit(ChangeSource source, ParamId id, const ParamValue& value)
{
    if (source == kMappingSourceEngine || GetParamDescriptor(id) == nullptr)
        return;
    // Stored before the calls below, so a manager that reads the value back while reacting gets
    // the new one.
    mValues[id] = value;
    if (IsStoreWithoutNotify(source) || mManager == nullptr)
        return;
    // Only parameters with a registered listener are notified, while OnParamEdited follows for
    // every edit that gets this far.
    if (mListened.count(id) != 0)
        mManager->ParamChangedNotification(id, value, source);
    mManager->OnParamEdited(source, id, value);
}

std::optional<ParamId> ParamMappingValuesHost::FindReservedParam(const std::string& name) const
{
    return name == "Macro Edited" ? std::optional<ParamId>(kMacroEditedId) : std::nullopt;
}
} // namespace Veloran::WrapperLib
