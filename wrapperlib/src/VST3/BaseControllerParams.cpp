// The parameter sets of the component's slots: lookups by id, value reads,
// reserved ids and the component's own registrations.

#include "basictools/Log.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/VstParam.h"
#include "wrapperlib/src/VST3/BaseController.h"

namespace Veloran::WrapperLib
{
namespace
{
constexpr ParamId kNoParamId = 0xFFFFFFFFu;
}

std::uint32_t GeneralParamRange(unsigned position)
{
    switch (position)
    {
    case kGeneralKeyboardNote1:
    case kGeneralNoteColor1:
        return 128;
    case kGeneralSlotActive1:
        return 2;
    case kGeneralControllerTabSelect1:
        return 3;
    default:
        return 1;
    }
}

std::uint32_t ReservedVstParamRange(unsigned position)
{
    return position <= 3 ? 16 : 1;
}

std::uint32_t ReservedInternalParamRange(unsigned position)
{
    return position <= 1 ? 20 : 1;
}

ParamInterface* BaseController::FindParamInterface(ParamId id)
{
    const std::uint32_t slot = GetParamIdSlot(id);
    ParamInterface* found = nullptr;
    std::size_t internalCount = 0;
    std::size_t vstCount = 0;
    if (slot < kSlotCount)
    {
        SlotParams& params = mSlotParams[slot];
        internalCount = params.mInternal.size();
        vstCount = slot == 0 ? static_cast<std::size_t>(parameters.getParameterCount()) : params.mVst.size();
        const std::uint32_t index = GetParamIdIndex(id);
        if (IsInternalParamId(id))
        {
            if (index < internalCount)
                found = params.mInternal[index].get();
        }
        else if (index < vstCount)
        {
            if (slot == 0)
                found = dynamic_cast<VstParam*>(parameters.getParameterByIndex(static_cast<Steinberg::int32>(index)));
            else
                found = params.mVst[index].get();
        }
    }
    if (found == nullptr)
        VLOG("internal", 4, "Param not found (wrong id) \n[LOG] ## inParamId = ", id,
             "\n[LOG] ## InternalParamIds::GetParamIndex(inParamId) = ", id & ~kInternalParamIdFlag,
             "\n[LOG] ## inSlotData.mSlot->mInternalParameters.size() = ", internalCount,
             "\n[LOG] ## inSlotData.mVstParameters->getParameterCount() = ", vstCount, "\n");
    return found;
}

bool BaseController::CreateSlotParameters(std::uint32_t slot)
{
    if (slot >= kSlotCount)
        return false;
    ReleaseSlotParameters(slot);
    const std::uint32_t instrument = mSlotInstrumentIds[slot];
    InstrumentParamDesc* descriptions = mInstrumentParamDescProxy.GetInstrumentParamDesc(instrument);
    if (descriptions == nullptr)
        return false;
    SlotParams& params = mSlotParams[slot];
    params.mInternal.reserve(descriptions->mInternalParamDescriptors.size());
    for (std::size_t i = 0; i < descriptions->mInternalParamDescriptors.size(); ++i)
    {
        const ParameterDescriptor& d = descriptions->mInternalParamDescriptors[i];
        const ParamId id = MakeParamId(slot, static_cast<std::uint32_t>(i), true);
        const float defaultNormalized = d.mDefaultValue.IsFloat() ? d.mDefaultValue.GetFloat() : 0.0f;
        auto param = std::make_unique<InternalParam>(id, d.mDisplayName, d.mType, d.GetItemList(), d.mUnit,
                                                     defaultNormalized, mNotifier);
        param->InitValue(d.mDefaultValue);
        params.mInternal.push_back(std::move(param));
    }
    params.mFloatBytes.assign(params.mInternal.size(), 0.0f);
    for (std::size_t i = 0; i < descriptions->mVstParamDescriptors.size(); ++i)
    {
        const ParamId id = MakeParamId(slot, static_cast<std::uint32_t>(i), false);
        auto* param = new VstParam(id, descriptions->mVstParamDescriptors[i], mNotifier);
        if (slot == 0)
            parameters.addParameter(param);
        else
            params.mVst.push_back(Steinberg::owned(param));
    }
    mReservedIds.FillSlot(instrument, ReservedParamIdTable::kCurrentSet, slot);
    return true;
}

void BaseController::ReleaseSlotParameters(std::uint32_t slot)
{
    if (slot >= kSlotCount)
        return;
    mNotifier.ClearSlotTable(slot, false);
    mNotifier.ClearSlotTable(slot, true);
    mSlotParams[slot].mInternal.clear();
    mSlotParams[slot].mVst.clear();
    mSlotParams[slot].mFloatBytes.clear();
    if (slot == 0)
        parameters.removeAll();
    mReservedIds.FillSlot(0, ReservedParamIdTable::kCurrentSet, slot);
}

void BaseController::RegisterReservedListeners()
{
    auto registerRange = [this](std::optional<std::uint32_t> first, std::uint32_t range, bool checked) {
        if (!first)
            return;
        for (std::uint32_t i = 0; i < range; ++i)
        {
            const ParamId id = *first + i;
            if (checked && FindParamInterface(id) == nullptr)
                continue;
            mNotifier.AddListener(id, this);
            mOwnListenedIds.push_back(id);
        }
    };
    for (unsigned position = 0; position < kGeneralCount; ++position)
        registerRange(mReservedIds.GetGeneralParamId(0, position), GeneralParamRange(position), position <= 3);
    for (unsigned position = 0; position < kReservedVstCount; ++position)
        registerRange(mReservedIds.GetReservedVstParamId(0, position), ReservedVstParamRange(position),
                      position <= 3);
    for (unsigned position = 0; position < kReservedInternalCount; ++position)
        registerRange(mReservedIds.GetReservedInternalParamId(0, position), ReservedInternalParamRange(position),
                      position <= 1);
}

float BaseController::GetParamValueAndMark(ParamId id, bool& outMark)
{
    if (id == kNoParamId)
        return -1.0f;
    ParamInterface* param = FindParamInterface(id);
    if (param == nullptr)
        return -1.0f;
    const float value = param->GetValue().GetFloat();
    if (auto* base = dynamic_cast<BaseParameter*>(param))
        outMark = base->IsChanged();
    return value;
}

float BaseController::GetParamValue(ParamId id)
{
    if (id == kNoParamId)
        return -1.0f;
    ParamInterface* param = FindParamInterface(id);
    if (param == nullptr)
        return -1.0f;
    const ParamValue& value = param->GetValue();
    return value.IsFloat() ? value.GetFloat() : -1.0f;
}

void BaseController::GetParamData(ParamId id, std::uint64_t& outSize, const std::uint8_t*& outData, bool& outMark)
{
    outSize = 0;
    outData = nullptr;
    outMark = false;
    if (id == kNoParamId)
        return;
    const std::uint32_t slot = GetParamIdSlot(id);
    if (slot >= kSlotCount)
        return;
    // The index always addresses the slot's internal list.
    const std::uint32_t index = (id & ~kInternalParamIdFlag) - slot * kParamIdSlotStride;
    SlotParams& params = mSlotParams[slot];
    if (index >= params.mInternal.size())
        return;
    InternalParam& param = *params.mInternal[index];
    const ParamValue& value = param.GetValue();
    if (value.IsFloat())
    {
        // The float's bytes, kept where the caller may read them after return.
        float& stored = params.mFloatBytes[index];
        stored = value.GetFloat();
        outData = reinterpret_cast<const std::uint8_t*>(&stored);
        outSize = sizeof(float);
    }
    else
    {
        outData = value.GetData();
        outSize = value.GetSize();
    }
    outMark = param.IsChanged();
}

void BaseController::GetParamDataOnly(ParamId id, std::uint64_t& outSize, const std::uint8_t*& outData)
{
    bool mark = false;
    GetParamData(id, outSize, outData, mark);
}

std::optional<ParamId> BaseController::GetGeneralParamIdInTable(std::uint32_t, std::uint32_t slot,
                                                                unsigned position)
{
    return mReservedIds.GetGeneralParamId(slot, position);
}

std::optional<ParamId> BaseController::GetReservedVstParamIdInTable(std::uint32_t, std::uint32_t slot,
                                                                    unsigned position)
{
    return mReservedIds.GetReservedVstParamId(slot, position);
}

std::optional<ParamId> BaseController::GetReservedInternalParamIdInTable(std::uint32_t, std::uint32_t slot,
                                                                         unsigned position)
{
    return mReservedIds.GetReservedInternalParamId(slot, position);
}

std::optional<ParamId> BaseController::GetMidiControllerParamIdInTable(std::uint32_t table, std::uint32_t slot,
                                                                       unsigned position)
{
    return mReservedIds.GetMidiControllerParamIdInSet(table, slot, position);
}
} // namespace Veloran::WrapperLib
