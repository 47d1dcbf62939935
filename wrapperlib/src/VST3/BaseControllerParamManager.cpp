// The component as its editor, actions and preset manager reach the
// parameters: edits, names, listeners and the reserved parameters.

#include "basictools/Log.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/BaseControllerMessageListener.h"
#include "wrapperlib/src/VST3/PluginMessageLoop.h"

#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <stdexcept>
#include <string>

namespace Veloran::WrapperLib
{
namespace
{
constexpr ParamId kNoId = 0xFFFFFFFFu;

} // namespace

BaseParameter* BaseController::FindBaseParameter(ParamId id)
{
    if (id == kNoId)
        return nullptr;
    return dynamic_cast<BaseParameter*>(FindParamInterface(id));
}

ParameterDescriptor* BaseController::FindSlotDescriptor(ParamId id)
{
    const std::uint32_t slot = GetParamIdSlot(id);
    if (id == kNoId || slot >= kSlotCount)
        return nullptr;
    InstrumentParamDesc* descriptions = mInstrumentParamDescProxy.GetInstrumentParamDesc(mSlotInstrumentIds[slot]);
    if (descriptions == nullptr)
        return nullptr;
    ParameterDescriptorList& list =
        IsInternalParamId(id) ? descriptions->mInternalParamDescriptors : descriptions->mVstParamDescriptors;
    const std::uint32_t index = GetParamIdIndex(id);
    return index < list.size() ? &list[index] : nullptr;
}

void BaseController::SetParamDisplayName(ParamId id, const std::string& name)
{
    BaseParameter* param = FindBaseParameter(id);
    if (param == nullptr || param->GetName() == name)
        return;
    param->SetName(name.empty() ? GetSlotDescriptor(id).mDisplayName : name);
    if (getComponentHandler() != nullptr && mInitialized && !IsInternalParamId(id))
        getComponentHandler()->restartComponent(Steinberg::Vst::kParamTitlesChanged);
}

void BaseController::SetParamDefaultValue(ParamId id, double normalized)
{
    if (BaseParameter* param = FindBaseParameter(id))
        param->SetDefaultNormalized(static_cast<float>(normalized));
}

ParamMapping BaseController::SetParamMapping(ParamId id, const ParamMapping& mapping)
{
    if (auto* param = dynamic_cast<VstParam*>(FindBaseParameter(id)))
        param->SetMapping(mapping);
    ParameterDescriptor* descriptor = FindSlotDescriptor(id);
    if (descriptor == nullptr)
        return mapping;
    descriptor->mMapping = mapping;
    return descriptor->mMapping;
}

void BaseController::SetParamUnit(ParamId id, const std::string& unit)
{
    if (BaseParameter* param = FindBaseParameter(id))
        param->SetUnit(unit);
    if (ParameterDescriptor* descriptor = FindSlotDescriptor(id))
        descriptor->mUnit = unit;
}

std::uint32_t BaseController::RegisterController(ParamId id, IParamListener* listener)
{
    const std::uint32_t source = mChangeSourceCounter;
    // 11, 13, 15, ... wrapping back to 11 before the counter overflows.
    mChangeSourceCounter =
        static_cast<std::uint32_t>((std::uint64_t(source) - 10u) % 0xFFFFFFF4ull) + 12u;
    if (id != kNoId && listener != nullptr)
        mNotifier.AddListener(id, listener);
    return source;
}

void BaseController::UnregisterController(ParamId id, IParamListener* listener)
{
    if (id == kNoId)
        return;
    UnregisterParamListener(id, listener);
}

void BaseController::ChangeRegisteredController(IParamListener* listener, ParamId oldId, ParamId newId)
{
    if (oldId != kNoId)
        UnregisterParamListener(oldId, listener);
    if (newId != kNoId && listener != nullptr)
        mNotifier.AddListener(newId, listener);
}

ParamInterface& BaseController::GetParamInterface(ParamId id)
{
    if (ParamInterface* param = id == kNoId ? nullptr : FindParamInterface(id))
        return *param;
    throw std::out_of_range("ParamInterface " + std::to_string(id) + " not found");
}

ParamInterface& BaseController::RegisterParamListener(ParamId id, IParamListener* listener)
{
    ParamInterface& param = GetParamInterface(id);
    if (listener != nullptr)
        mNotifier.AddListener(id, listener);
    return param;
}

bool BaseController::AddReservedInternalListener(std::uint32_t entry, std::uint32_t slot, IParamListener* listener)
{
    const auto id = entry < kReservedInternalCount ? mReservedIds.GetReservedInternalParamId(slot, entry) : std::nullopt;
    if (!id || listener == nullptr)
        return false;
    mNotifier.AddListener(*id, listener);
    return true;
}

bool BaseController::RemoveReservedInternalListener(std::uint32_t entry, std::uint32_t slot,
                                                    IParamListener* listener)
{
    const auto id = entry < kReservedInternalCount ? mReservedIds.GetReservedInternalParamId(slot, entry) : std::nullopt;
    if (!id || listener == nullptr)
        return false;
    UnregisterParamListener(*id, listener);
    return true;
}

bool BaseController::AddReservedSlotListener(std::uint32_t entry, std::uint32_t slot, IParamListener* listener)
{
    const auto id = entry < kGeneralCount ? mReservedIds.GetGeneralParamId(slot, entry) : std::nullopt;
    if (!id || listener == nullptr)
        return false;
    mNotifier.AddListener(*id, listener);
    return true;
}

bool BaseController::RemoveReservedSlotListener(std::uint32_t entry, std::uint32_t slot, IParamListener* listener)
{
    const auto id = entry < kGeneralCount ? mReservedIds.GetGeneralParamId(slot, entry) : std::nullopt;
    if (!id || listener == nullptr)
        return false;
    UnregisterParamListener(*id, listener);
    return true;
}

ParamInterface* BaseController::GetReservedSlotParamInterface(std::uint32_t entry, std::uint32_t slot)
{
    const auto id = entry < kGeneralCount ? mReservedIds.GetGeneralParamId(slot, entry) : std::nullopt;
    return id ? FindParamInterface(*id) : nullptr;
}

ParamInterface& BaseController::GetReservedVstParamInterface(std::uint32_t entry, std::uint32_t slot)
{
    const auto id = entry < kReservedVstCount ? mReservedIds.GetReservedVstParamId(slot, entry) : std::nullopt;
    ParamInterface* param = id ? FindParamInterface(*id) : nullptr;
    if (param == nullptr)
        throw std::out_of_range(std::string("ParamInterface for reserved vst ") +
                                (entry < kReservedVstCount ? kReservedVstParamNames[entry] : "") + " not found");
    return *param;
}

ParamInterface& BaseController::GetReservedInternalParamInterface(std::uint32_t entry, std::uint32_t slot)
{
    const auto id =
        entry < kReservedInternalCount ? mReservedIds.GetReservedInternalParamId(slot, entry) : std::nullopt;
    ParamInterface* param = id ? FindParamInterface(*id) : nullptr;
    if (param == nullptr)
        throw std::out_of_range(std::string("ParamInterface for reserved internal ") +
                                (entry < kReservedInternalCount ? kReservedInternalParamNames[entry] : "") +
                                " not found");
    return *param;
}

bool BaseController::HasReservedVstParam(std::uint32_t entry, std::uint32_t slot)
{
    return entry < kReservedVstCount && mReservedIds.GetReservedVstParamId(slot, entry).has_value();
}

bool BaseController::HasReservedInternalParam(std::uint32_t entry, std::uint32_t slot)
{
    return entry < kReservedInternalCount && mReservedIds.GetReservedInternalParamId(slot, entry).has_value();
}

Steinberg::Vst::ParamValue PLUGIN_API BaseController::getParamNormalized(Steinberg::Vst::ParamID tag)
{
    if (const auto* parameter = dynamic_cast<const VstParam*>(getParameterObject(tag)))
        return parameter->GetHostValue();
    return SingleComponentEffect::getParamNormalized(tag);
}


Steinberg::tresult PLUGIN_API BaseController::setComponentHandler(Steinberg::Vst::IComponentHandler* handler)
{
    Steinberg::tresult result = Steinberg::kResultFalse;
    PluginMessageLoop::GetInstance().RunLocked([&] { result = SingleComponentEffect::setComponentHandler(handler); });
    return result;
}

} // namespace Veloran::WrapperLib
