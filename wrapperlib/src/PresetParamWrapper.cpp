#include "wrapperlib/src/PresetParamWrapper.h"

#include "wrapperlib/src/Params/ParameterDescriptor.h"

namespace Veloran::WrapperLib
{
using namespace JuceVeloranLib;

PresetParamWrapper::PresetParamWrapper(IPresetParamHost* host, IPresetManager* manager)
    : IPresetParamWrapper(manager), mHost(host)
{
}
void PresetParamWrapper::RemoveFilteredParams(PresetData&, std::uint32_t, std::int32_t, const PresetParamFilter&) {}
void PresetParamWrapper::UpgradeVersionedParam(PresetData&, std::uint32_t, std::int32_t) {}
bool PresetParamWrapper::RunPresetConverter(PresetData&, std::uint32_t, std::int32_t) { return false; }
void PresetParamWrapper::ApplyParamValue(const PresetData&, std::uint32_t, std::int32_t, std::int32_t) {}
void PresetParamWrapper::ReadParamValue(PresetData&, std::uint32_t, std::int32_t) {}
std::string PresetParamWrapper::GetParamDisplayName(std::uint32_t) { return {}; }
std::string PresetParamWrapper::GetParamName(std::uint32_t) { return {}; }
std::int32_t PresetParamWrapper::GetParamSingleId(std::uint32_t) { return -1; }
void PresetParamWrapper::ListParamIds(std::vector<std::uint32_t>&, std::uint32_t, std::int32_t,
                                      const PresetParamFilter&)
{
}
bool PresetParamWrapper::ApplyPresetData(PresetData&, std::uint32_t, std::int32_t, const PresetParamFilter&)
{
    return true;
}
std::string PresetParamWrapper::GetInstrumentVersion(std::int32_t) { return {}; }
bool PresetParamWrapper::GetParamData(ParamId, std::string&) const { return false; }
void PresetParamWrapper::UpgradeSavedValue(PresetData&, const ParameterDescriptor&, const std::string&, std::uint32_t)
{
}
} // namespace Veloran::WrapperLib
