// The parameter sets of the component's slots: lookups by id, value reads,
// reserved ids and the component's own registrations.

#include "basictools/Log.h"
#include "basictools/Timing.h"
#include "juceveloranlib/src/SampleBrowser/ISamplesManager.h"
#include "wrapperlib/src/AsyncPresetLoader.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/VstParam.h"
#include "wrapperlib/src/PresetManager.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/PluginMessageLoop.h"
#include "wrapperlib/src/VeloranProcessor/PlugInHandler.h"
#include "wrapperlib/src/VeloranProcessor/PlugInsManager.h"
#include "wrapperlib/src/VeloranProcessor/PlugInsMixer.h"
#include "wrapperlib/src/VeloranProcessor/ProcessDataManager.h"

#include <algorithm>
#include <utility>

namespace Veloran::WrapperLib
{
namespace
{
// The id that stands for no parameter. The value readers and FindCurrentParamInterface test it
// before the lookup, so asking for "none" is answered quietly and not logged as a wrong id.
constexpr ParamId kNoneParamId = 0xFFFFFFFFu;
}

// Gives how many consecutive ids belong to a general position, counted from the reserved first id.
// RegisterReservedListeners walks first + 0 up to first + range - 1, so a keyboard note position
// whose first id is 200 covers 200 to 327.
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
    // Positions 0 to 3 stand for blocks of 16 consecutive ids, the later ones for a single id.
    // RegisterReservedListeners uses the same border at 3 to decide which ids it checks for
    // existence.
    return position <= 3 ? 16 : 1;
}

std::uint32_t ReservedInternalParamRange(unsigned position)
{
    // Positions 0 and 1 are blocks of 20 consecutive ids; RegisterReservedListeners has the
    // matching border at 1.
    return position <= 1 ? 20 : 1;
}

namespace
{
// Slot 0's host-visible parameters live in the edit controller's container;
// the alternate set has a container of the same layout, exchanged whole.
struct ContainerAccess : Steinberg::Vst::ParameterContainer
{
    // The container's members are protected; naming them through this derived struct yields member
    // pointers that work on a plain ParameterContainer. The index maps an id to a position in the
    // list, so both must change places together: with one left behind, ids would lead into the
    // wrong list. The parameter objects keep their addresses and just belong to the other
    // container afterwards.
    static void Swap(Steinberg::Vst::ParameterContainer& a, Steinberg::Vst::ParameterContainer& b)
    {
        auto list = &ContainerAccess::params;
        auto index = &ContainerAccess::id2index;
        std::swap(a.*list, b.*list);
        std::swap(a.*index, b.*index);
    }
};
} // namespace

// Tells which parameter set the calling thread works on: 1 for the alternate set, 0 for the live
// one. It is 1 just for a loader thread whose pending table selector is 1, so during a load the
// same id resolves to different objects on different threads.
std::int32_t BaseController::GetLayoutKind()
{
    // Cheap for every other thread (the audio thread asks too).
    if (!IsLoaderThread() || mPresetManager == nullptr)
        return 0;
    const AsyncPresetLoader* loader = mPresetManager->GetAsyncLoader();
    return loader != nullptr && loader->GetPendingTableSelector() == 1 ? 1 : 0;
}

// Returns 0, the id of an empty slot, for a slot out of range. A table other than kAlternateTable
// reads the live ids.
std::uint32_t BaseController::GetSlotInstrumentIdInTable(std::uint32_t table, std::uint32_t slot)
{
    if (slot >= kSlotCount)
        return 0;
    return table == kAlternateTable ? mAltSlotInstrumentIds[slot] : mSlotInstrumentIds[slot];
}

BaseController::InstrumentSlot* BaseController::GetInstrumentSlot(std::uint32_t table, std::uint32_t slot)
{
    if (slot >= kSlotCount || table > kAlternateTable)
        return nullptr;
    return &mInstrumentSlots[table][slot];
}

// Bundles the pointers of one slot in one set, so that parameters, instrument id, slot record and
// container cannot come from different sets. For a slot out of range the pointers are not filled
// in; users test mParams before going on.
BaseController::SlotParamRange BaseController::GetSlotRange(std::uint32_t slot, bool alternate)
{
    SlotParamRange range;
    range.mSlotNumber = slot;
    range.mAlternate = alternate;
    if (slot >= kSlotCount)
        return range;
    range.mParams = alternate ? &mAltSlotParams[slot] : &mSlotParams[slot];
    // A pointer and not a copy: CreateSlotParameters writes the new instrument id back through it.
    range.mProcessorId = alternate ? &mAltSlotInstrumentIds[slot] : &mSlotInstrumentIds[slot];
    range.mSlot = &mInstrumentSlots[alternate ? 1 : 0][slot];
    range.mContainer = alternate ? &mAltParameters : &parameters;
    return range;
}

BaseController::SlotParamRange BaseController::GetSlotParamRange(ParamId id)
{
    // The slot comes from the id, the set from the calling thread.
    return GetSlotRange(GetParamIdSlot(id), GetLayoutKind() == 1);
}

// Resolves an id to its parameter object without logging a miss. The order of the tests matters:
// internal and host-visible parameters both count from index 0, so the flag in the id decides
// first; then the helper block is asked, and what remains is an ordinary host parameter.
ParamInterface* BaseController::LookUpSlotParam(ParamId id, const SlotParamRange& range)
{
    const std::uint32_t slot = GetParamIdSlot(id);
    // A range built for another slot is refused, since the index alone would find an unrelated
    // parameter in it.
    if (slot >= kSlotCount || range.mParams == nullptr || range.mSlotNumber != slot)
        return nullptr;
    SlotParams& params = *range.mParams;
    const std::uint32_t index = GetParamIdIndex(id);
    if (IsInternalParamId(id))
        return index < params.mInternal.size() ? params.mInternal[index].get() : nullptr;
    // Helper indices continue after the ordinary parameters. With a first helper at 40, index 39
    // falls through to the lists below and index 40 is answered here. GetParam creates the
    // helper's object if it has none yet, so pure value reads go through FindHelpersOf instead.
    if (params.mHelpers != nullptr && params.mHelpers->HoldsIndex(index))
        return &params.mHelpers->GetParam(index);
    if (slot != 0)
        return index < params.mVst.size() ? params.mVst[index].get() : nullptr;
    if (index >= static_cast<std::uint32_t>(range.mContainer->getParameterCount()))
        return nullptr;
    // The cast gives null for a container entry that is not a VstParam, which callers see as not
    // found.
    return dynamic_cast<VstParam*>(range.mContainer->getParameterByIndex(static_cast<Steinberg::int32>(index)));
}

// Counts host-visible parameters including the helpers, which have no entry in the container or in
// mVst. A slot 0 with 40 container entries and 100 helpers counts 140.
std::size_t BaseController::CountSlotVstParams(const SlotParamRange& range)
{
    if (range.mParams == nullptr)
        return 0;
    // Slot 0 keeps its objects in the container, the other slots in mVst. The signed count is held
    // at 0 or above before it becomes unsigned.
    const std::size_t objects = range.mSlotNumber == 0 && range.mContainer != nullptr
                                    ? static_cast<std::size_t>(std::max(range.mContainer->getParameterCount(), 0))
                                    : range.mParams->mVst.size();
    return objects + (range.mParams->mHelpers != nullptr ? range.mParams->mHelpers->GetCount() : 0);
}

// Looks in slot 0's live set whatever thread asks, unlike the lookups that go through
// GetSlotParamRange. In slot 0 the tag of a host parameter equals its index, so it is passed to
// HoldsIndex as it is.
MidiHelperSet* BaseController::FindLiveHelpers(Steinberg::Vst::ParamID tag)
{
    MidiHelperSet* helpers = mSlotParams[0].mHelpers.get();
    return helpers != nullptr && !IsInternalParamId(tag) && GetParamIdSlot(tag) == 0 && helpers->HoldsIndex(tag)
               ? helpers
               : nullptr;
}

// The lookup with a log entry on a miss; callers still have to handle the null result.
ParamInterface* BaseController::FindParamInterface(ParamId id, const SlotParamRange& range)
{
    ParamInterface* found = LookUpSlotParam(id, range);
    if (found == nullptr)
    {
        const std::uint32_t slot = GetParamIdSlot(id);
        // The list sizes are read just for a range that matches the id's slot; otherwise the log
        // shows 0 for both, which tells a wrong slot from an index past the end.
        const bool known = slot < kSlotCount && range.mParams != nullptr && range.mSlotNumber == slot;
        const std::size_t internalCount = known ? range.mParams->mInternal.size() : 0;
        const std::size_t vstCount = known ? CountSlotVstParams(range) : 0;
        VLOG("internal", 4, "Param not found (wrong id) \n[LOG] ## inParamId = ", id,
             "\n[LOG] ## InternalParamIds::GetParamIndex(inParamId) = ", id & ~kInternalParamIdFlag,
             "\n[LOG] ## inSlotData.mSlot->mInternalParameters.size() = ", internalCount,
             "\n[LOG] ## inSlotData.mVstParameters->getParameterCount() = ", vstCount, "\n");
    }
    return found;
}

ParamInterface* BaseController::FindParamInterface(ParamId id)
{
    return FindParamInterface(id, GetSlotParamRange(id));
}

ParamInterface* BaseController::FindCurrentParamInterface(ParamId id)
{
    if (id == kNoneParamId)
        return nullptr;
    return FindParamInterface(id, GetSlotParamRange(id));
}

// Gives no value both for a missing parameter and for one that holds data, so a caller can tell
// these from a real 0. GetParamValue answers the same cases with -1.
std::optional<float> BaseController::FindParamFloat(ParamId id, const SlotParamRange& range)
{
    ParamInterface* param = FindParamInterface(id, range);
    if (param == nullptr || !param->GetValue().IsFloat())
        return std::nullopt;
    return param->GetValue().GetFloat();
}

bool BaseController::SlotHasContent(std::uint32_t slot)
{
    return GetSlotProcessorId(slot) != 0;
}

std::uint32_t BaseController::GetSlotProcessorId(std::uint32_t slot)
{
    return GetSlotInstrumentIdInTable(GetCurrentTable(), slot);
}

// Rebuilds one set of one slot from the instrument's descriptions: internal parameters, helpers,
// host parameters, then reserved ids. Id 0, or an instrument without descriptions, leaves the set
// empty and still returns true. Pointers into the old set are invalid afterwards.
bool BaseController::CreateSlotParameters(const SlotParamRange& range, std::uint32_t table, std::uint32_t id)
{
    if (range.mParams == nullptr)
        return true;
    const std::uint32_t slot = range.mSlotNumber;
    SlotParams& params = *range.mParams;
    // A set already built for this instrument is kept with its values and objects. The test for an
    // empty list is needed because the id may be set before the parameters exist, as when the
    // overload below has just released them.
    if (id != 0 && *range.mProcessorId == id && !params.mInternal.empty())
        return true;
    // Slot 0's registrations belong to the editor and the component, which
    // outlive a preset; those of slots 1 and 2 go with their parameters.
    if (slot != 0)
        mNotifier.ClearSlotTable(slot, range.mAlternate);
    params.mInternal.clear();
    params.mFloatBytes.clear();
    InstrumentParamDesc* descriptions = id != 0 ? mInstrumentParamDescProxy.GetInstrumentParamDesc(id) : nullptr;
    if (descriptions != nullptr)
    {
        CTiming timing("Add internal params", 2, true);
        params.mInternal.reserve(descriptions->mInternalParamDescriptors.size());
        for (std::size_t i = 0; i < descriptions->mInternalParamDescriptors.size(); ++i)
        {
            const ParameterDescriptor& d = descriptions->mInternalParamDescriptors[i];
            // The position in the description list becomes the index in the id, and
            // LookUpSlotParam uses it as the index into mInternal. An entry skipped here would
            // shift the later ids.
            const ParamId paramId = MakeParamId(slot, static_cast<std::uint32_t>(i), true);
            // A data default has no normalized form, so the constructor gets 0; InitValue below
            // then stores the real default, float or data.
            const float defaultNormalized = d.mDefaultValue.IsFloat() ? d.mDefaultValue.GetFloat() : 0.0f;
            auto param = std::make_unique<InternalParam>(paramId, d.mDisplayName, d.mType, d.GetItemList(), d.mUnit,
                                                         defaultNormalized, mNotifier);
            param->InitValue(d.mDefaultValue);
            params.mInternal.push_back(std::move(param));
        }
        // One float per internal parameter, at the same index. The array is sized once here
        // because GetParamData hands out pointers into it, and growing it later would leave them
        // dangling.
        params.mFloatBytes.assign(params.mInternal.size(), 0.0f);
    }
    params.mHelpers.reset();
    if (slot != 0)
        params.mVst.clear();
    else
        range.mContainer->removeAll();
    if (descriptions != nullptr)
    {
        CTiming timing("Add vst params", 2, true);
        // The MIDI CC helpers close the list: they are served from one value
        // array instead of a host parameter object each.
        std::size_t objects = descriptions->mVstParamDescriptors.size();
        // The value array is used just when the helpers are exactly the tail of the list. With 40
        // ordinary parameters and helpers starting at 40, the sum matches the list size and the
        // loop below makes 40 objects. If the block is unset or something follows it, objects
        // stays at the full size and helpers become ordinary parameters.
        const std::uint32_t firstHelper = descriptions->GetFirstMIDICCHelperVstIndex();
        if (firstHelper != InstrumentParamDesc::kUnsetMidiHelper &&
            firstHelper + std::size_t{InstrumentParamDesc::kNbMidiCCHelpers} == objects)
        {
            params.mHelpers = std::make_unique<MidiHelperSet>(*descriptions, slot, firstHelper,
                                                              InstrumentParamDesc::kNbMidiCCHelpers, mNotifier);
            objects = firstHelper;
        }
        if (slot != 0)
            params.mVst.reserve(objects);
        for (std::size_t i = 0; i < objects; ++i)
        {
            const ParamId paramId = MakeParamId(slot, static_cast<std::uint32_t>(i), false);
            const ParameterDescriptor& d = descriptions->mVstParamDescriptors[i];
            // A host value is a float: a data default is reported and stands as 0.
            if (!d.mDefaultValue.IsFloat())
                static_cast<void>(d.mDefaultValue.GetFloat());
            auto* param = new VstParam(paramId, d, mNotifier);
            // The new object starts with one reference, and either branch takes that reference
            // over: the container owns it for slot 0, the smart pointer in mVst for the others.
            // Nothing here may release it again.
            if (slot == 0)
                range.mContainer->addParameter(param);
            else
                params.mVst.push_back(Steinberg::owned(param));
        }
    }
    // Without descriptions there are no parameters to reserve, so the slot's entry is filled for
    // id 0 even if the instrument id is not 0.
    mReservedIds.FillSlot(descriptions != nullptr ? id : 0, table, slot);
    *range.mProcessorId = id;
    return true;
}

// Builds the slot anew for the instrument already noted in mSlotInstrumentIds. It returns false
// for a bad slot or an instrument without descriptions; in the second case the slot's parameters
// have been released by then.
bool BaseController::CreateSlotParameters(std::uint32_t slot)
{
    if (slot >= kSlotCount)
        return false;
    ReleaseSlotParameters(slot);
    const std::uint32_t instrument = mSlotInstrumentIds[slot];
    if (mInstrumentParamDescProxy.GetInstrumentParamDesc(instrument) == nullptr)
        return false;
    // The live id already equals the instrument here. The set is built nevertheless because the
    // release above emptied mInternal, which rules out the early return.
    CreateSlotParameters(GetSlotRange(slot, false), ReservedParamIdTable::kCurrentSet, instrument);
    // Slot 0's alternate set exists from the start: an asynchronous preset
    // load fills it while the live set keeps serving the host and the engine.
    if (slot == 0)
        CreateSlotParameters(GetSlotRange(0, true), ReservedParamIdTable::kSecondSet, instrument);
    return true;
}

// Empties both sets of the slot. The live instrument id is deliberately not touched, as
// CreateSlotParameters reads it right after this call; the alternate id becomes 0, so the
// alternate set counts as unprepared.
void BaseController::ReleaseSlotParameters(std::uint32_t slot)
{
    if (slot >= kSlotCount)
        return;
    // The registrations of both sets go before the parameter objects they refer to.
    mNotifier.ClearSlotTable(slot, false);
    mNotifier.ClearSlotTable(slot, true);
    for (SlotParams* params : {&mSlotParams[slot], &mAltSlotParams[slot]})
    {
        params->mInternal.clear();
        params->mVst.clear();
        params->mFloatBytes.clear();
        params->mHelpers.reset();
    }
    if (slot == 0)
    {
        parameters.removeAll();
        mAltParameters.removeAll();
    }
    mAltSlotInstrumentIds[slot] = 0;
    mReservedIds.FillSlot(0, ReservedParamIdTable::kCurrentSet, slot);
    mReservedIds.FillSlot(0, ReservedParamIdTable::kSecondSet, slot);
}

// Finds the same parameter in the live and the alternate set, whatever thread asks. The id is
// local to the slot, without the slot's offset: the internal flag plus 5 means entry 5 of both
// internal lists. Either half may be null when its set is shorter or empty.
std::pair<ParamInterface*, ParamInterface*> BaseController::FindParamPair(std::uint32_t slot, ParamId localId)
{
    if (slot >= kSlotCount)
        return {nullptr, nullptr};
    const std::uint32_t index = localId & ~kInternalParamIdFlag;
    SlotParams& live = mSlotParams[slot];
    SlotParams& alternate = mAltSlotParams[slot];
    if (IsInternalParamId(localId))
    {
        return {index < live.mInternal.size() ? live.mInternal[index].get() : nullptr,
                index < alternate.mInternal.size() ? alternate.mInternal[index].get() : nullptr};
    }
    // The live set decides whether the index is a helper. Both GetParam calls may create objects,
    // which is why CarryKeptParamValues handles helpers without an object before it comes here.
    if (live.mHelpers != nullptr && live.mHelpers->HoldsIndex(index))
    {
        return {&live.mHelpers->GetParam(index), alternate.mHelpers != nullptr && alternate.mHelpers->HoldsIndex(index)
                                                     ? &alternate.mHelpers->GetParam(index)
                                                     : nullptr};
    }
    if (slot != 0)
    {
        return {index < live.mVst.size() ? live.mVst[index].get() : nullptr,
                index < alternate.mVst.size() ? alternate.mVst[index].get() : nullptr};
    }
    const auto at = [index](Steinberg::Vst::ParameterContainer& container) -> ParamInterface* {
        if (index >= static_cast<std::uint32_t>(container.getParameterCount()))
            return nullptr;
        return dynamic_cast<VstParam*>(container.getParameterByIndex(static_cast<Steinberg::int32>(index)));
    };
    return {at(parameters), at(mAltParameters)};
}

// Prepares the alternate set for the swap: values that a preset does not store are copied over
// from the live set, so they survive when the sets change places. It writes to the alternate set
// and leaves the live values as they are.
void BaseController::CarryKeptParamValues(std::uint32_t slot)
{
    if (slot >= kSlotCount)
        return;
    const std::uint32_t instrument = mSlotInstrumentIds[slot];
    // Equal indices mean the same parameter just when both sets were built from the same
    // instrument; otherwise nothing is carried.
    if (instrument == 0 || mAltSlotInstrumentIds[slot] != instrument)
        return;
    const InstrumentParamDesc* descriptions = mInstrumentParamDescProxy.GetInstrumentParamDesc(instrument);
    if (descriptions == nullptr)
        return;
    // Copies mark and value of one parameter. The silent source keeps the copy from being
    // announced as a change.
    const auto carry = [this, slot](ParamId localId) {
        auto [live, alternate] = FindParamPair(slot, localId);
        auto* from = dynamic_cast<BaseParameter*>(live);
        auto* to = dynamic_cast<BaseParameter*>(alternate);
        if (from == nullptr || to == nullptr)
            return;
        to->SetChanged(from->IsChanged());
        to->InitValue(from->GetValue());
        to->ApplyValue(to->GetValue(), kChangeSourceSilent);
    };
    // A helper without an object on either side has no mark: only its value
    // is carried, straight between the value arrays, so that no objects are
    // made for the thousands of helpers.
    const MidiHelperSet* liveHelpers = mSlotParams[slot].mHelpers.get();
    MidiHelperSet* alternateHelpers = mAltSlotParams[slot].mHelpers.get();
    // True when neither side has made an object for this helper. If one side has, the helper takes
    // the ordinary path below, since an object can carry a changed mark.
    const auto untouchedHelper = [liveHelpers, alternateHelpers](std::uint32_t index) {
        if (liveHelpers == nullptr || !liveHelpers->HoldsIndex(index))
            return false;
        return liveHelpers->FindMadeParam(index) == nullptr &&
               (alternateHelpers == nullptr || alternateHelpers->FindMadeParam(index) == nullptr);
    };
    const auto carryHelperValue = [liveHelpers, alternateHelpers](std::uint32_t index) {
        if (alternateHelpers != nullptr && alternateHelpers->HoldsIndex(index))
            alternateHelpers->StoreHostValue(index, liveHelpers->GetHostValue(index));
    };
    // Read once, so that a flag changing during the walk cannot alter the decision between passes.
    const bool presetLoading = mPresetLoading.load();
    // Three passes in order: settled marks, then the carried values.
    for (int pass = 0; pass < 3; ++pass)
    {
        // Values kept in the state but not in presets are left out while a preset is loading; the
        // last pass is theirs alone.
        if (pass == 2 && presetLoading)
            break;
        for (int list = 0; list < 2; ++list)
        {
            const bool internal = list == 1;
            const ParameterDescriptorList& descriptors =
                internal ? descriptions->mInternalParamDescriptors : descriptions->mVstParamDescriptors;
            for (std::size_t k = 0; k < descriptors.size(); ++k)
            {
                const std::uint32_t flags = descriptors[k].mFlags;
                const ParamId localId =
                    internal ? (static_cast<ParamId>(k) | kInternalParamIdFlag) : static_cast<ParamId>(k);
                // The two flags pick the pass. Neither flag: carried in pass 1. State alone:
                // carried in pass 2. Preset, with or without state: not carried, so what the load
                // put into the alternate set stands.
                const bool inState = (flags & kParamFlagSavedInState) != 0;
                const bool inPreset = (flags & kParamFlagSavedInPreset) != 0;
                if (!internal && untouchedHelper(static_cast<std::uint32_t>(k)))
                {
                    // The same choice of pass as for objects, but on bare values. Pass 0 has
                    // nothing to do here, because a helper without an object has no mark to clear.
                    if ((pass == 1 && !inState && !inPreset) || (pass == 2 && inState && !inPreset))
                        carryHelperValue(static_cast<std::uint32_t>(k));
                    continue;
                }
                if (pass == 0 && (flags & kParamFlagOptimizeLoad) != 0)
                {
                    auto [live, alternate] = FindParamPair(slot, localId);
                    auto* from = dynamic_cast<BaseParameter*>(live);
                    auto* to = dynamic_cast<BaseParameter*>(alternate);
                    // The mark is cleared when the live parameter is unmarked and both values
                    // agree: live 0.5 unmarked against alternate 0.5 marked ends unmarked. With
                    // 0.6 in the alternate set the mark stays, as the value really differs.
                    if (from != nullptr && to != nullptr && !from->IsChanged() && from->GetValue() == to->GetValue())
                        to->SetChanged(false);
                }
                else if (pass == 1 && !inState && !inPreset)
                    carry(localId);
                else if (pass == 2 && inState && !inPreset)
                    carry(localId);
            }
        }
    }
}

// Locks the parts that are not locked yet and returns them, so the caller unlocks exactly these
// and leaves a load's own locks alone. For slots other than 0, or without mixer or plug-ins, the
// result is empty and the caller's unlock loop does nothing.
std::vector<std::uint32_t> BaseController::LockPartsForSwap(std::uint32_t slot)
{
    std::vector<std::uint32_t> locked;
    if (slot != 0 || mMixer == nullptr || mPlugIns == nullptr)
        return locked;
    // A preset load holds its parts already; locking one twice would wait
    // for this thread itself.
    for (std::uint32_t part = 0; part < mPlugIns->GetSlotCount() && part < kSlotCount; ++part)
    {
        if (mSlotsLockedForLoad[part])
            continue;
        mMixer->LockSlot(true, part);
        locked.push_back(part);
    }
    return locked;
}

// Trades values and changed marks between the two sets while the parameter objects stay in place,
// so pointers to them remain good. Parameters are paired by index up to the shorter list, which
// makes sense just for two sets of the same instrument.
void BaseController::ExchangeSlotValues(std::uint32_t slot)
{
    if (slot >= kSlotCount)
        return;
    const auto exchange = [](ParamInterface* liveParam, ParamInterface* alternateParam) {
        auto* live = dynamic_cast<BaseParameter*>(liveParam);
        auto* alternate = dynamic_cast<BaseParameter*>(alternateParam);
        if (live == nullptr || alternate == nullptr)
            return;
        // Both values and both marks are taken out before the first write; the live value would
        // otherwise be overwritten before the alternate side received it.
        ParamValue incoming = alternate->GetValue();
        ParamValue outgoing = live->GetValue();
        const bool incomingMark = alternate->IsChanged();
        const bool outgoingMark = live->IsChanged();
        // Stored as a load stores them: no listener and no host report here;
        // the refresh after the load tells the listeners.
        live->InitValue(incoming);
        live->SetChanged(incomingMark);
        live->ApplyValue(incoming, kChangeSourceSilent);
        alternate->InitValue(outgoing);
        alternate->SetChanged(outgoingMark);
        alternate->ApplyValue(outgoing, kChangeSourceSilent);
    };
    SlotParams& live = mSlotParams[slot];
    SlotParams& alternate = mAltSlotParams[slot];
    for (std::size_t i = 0; i < live.mInternal.size() && i < alternate.mInternal.size(); ++i)
        exchange(live.mInternal[i].get(), alternate.mInternal[i].get());
    // The helpers trade their values inside the set, without going through a parameter object for
    // each.
    if (live.mHelpers != nullptr && alternate.mHelpers != nullptr)
        live.mHelpers->ExchangeValues(*alternate.mHelpers);
    if (slot == 0)
    {
        const Steinberg::int32 count = std::min(parameters.getParameterCount(), mAltParameters.getParameterCount());
        for (Steinberg::int32 i = 0; i < count; ++i)
            exchange(dynamic_cast<VstParam*>(parameters.getParameterByIndex(i)),
                     dynamic_cast<VstParam*>(mAltParameters.getParameterByIndex(i)));
    }
    else
    {
        for (std::size_t i = 0; i < live.mVst.size() && i < alternate.mVst.size(); ++i)
            exchange(live.mVst[i].get(), alternate.mVst[i].get());
    }
}

// Makes the alternate set live and keeps the former live set as the alternate. Slot 0 with an
// unprepared alternate set is left alone, slot 0 with one instrument in both sets trades values,
// and otherwise the whole sets change places, objects included.
void BaseController::SwapSlotSets(std::uint32_t slot)
{
    if (slot >= kSlotCount)
        return;
    InstrumentSlot& live = mInstrumentSlots[0][slot];
    InstrumentSlot& alternate = mInstrumentSlots[1][slot];
    // Must be worked out before the ids are exchanged; the later steps rely on it to tell a change
    // of instrument from a reload.
    const bool sameInstrument = mSlotInstrumentIds[slot] == mAltSlotInstrumentIds[slot];
    // Slot 0 always holds an instrument: an alternate set that was never
    // prepared is not swapped in (the load that filled nothing changes nothing).
    if (slot == 0 && mAltSlotInstrumentIds[0] == 0 && mSlotInstrumentIds[0] != 0)
    {
        VLOG("internal", 4, "The alternate parameter set of slot 0 is empty: the live set is kept");
        return;
    }
    if (slot == 0 && sameInstrument)
    {
        // The host, the editor, the component's own listeners and the audio
        // side know slot 0's parameter objects: with one instrument in both
        // sets only the values change places (under the parts' locks).
        const std::vector<std::uint32_t> locked = LockPartsForSwap(0);
        ExchangeSlotValues(0);
        std::swap(live.mProcessorChanged, alternate.mProcessorChanged);
        std::swap(live.mDiffers, alternate.mDiffers);
        // Released in the reverse order of locking.
        for (auto part = locked.rbegin(); part != locked.rend(); ++part)
            mMixer->LockSlot(false, *part);
        return;
    }
    // With a different instrument the old mappings and the slot's state do not fit what comes in,
    // so they are cleared while the old set is still the live one.
    if (!sameInstrument)
    {
        if (mMappingMgr != nullptr)
            mMappingMgr->ClearSlot(slot, false);
        ResetSlot(slot);
    }
    if (slot != 0)
    {
        // The users of the samples (the sample views, the missing-sample
        // popup) follow the instrument to the manager that becomes live.
        // With another instrument the reset has released the live actions
        // already and moved the prepared ones in: those stay.
        if (sameInstrument)
        {
            // Both casts are tested, so a slot without a samples manager on one side hands over no
            // listeners.
            auto* from = dynamic_cast<JuceVeloranLib::ISamplesManager*>(live.mRecord.mSamplesManager.get());
            auto* to = dynamic_cast<JuceVeloranLib::ISamplesManager*>(alternate.mRecord.mSamplesManager.get());
            if (from != nullptr && to != nullptr)
                from->HandListenersTo(*to);
            live.mRecord.ClearActions();
        }
        // The live cache is dropped before the exchange below, so the former live set goes to the
        // alternate side without one.
        live.mRecord.mEngineCache.reset();
    }
    // The audio side reads slot 0's parameters: nothing of it moves while a
    // block runs.
    const std::vector<std::uint32_t> locked = LockPartsForSwap(slot);
    // From here to the container swap everything indexed by parameter id changes sides: listener
    // tables, reserved ids, parameter lists and helpers. They describe one another, so a step left
    // out would pair one instrument's ids with the other's parameters.
    mNotifier.SwapSlotTables(slot);
    mReservedIds.SwapSlot(slot, true);
    std::swap(mSlotParams[slot].mInternal, mAltSlotParams[slot].mInternal);
    std::swap(mSlotParams[slot].mVst, mAltSlotParams[slot].mVst);
    std::swap(mSlotParams[slot].mFloatBytes, mAltSlotParams[slot].mFloatBytes);
    std::swap(mSlotParams[slot].mHelpers, mAltSlotParams[slot].mHelpers);
    if (slot != 0)
    {
        // With another instrument the actions have been moved already, as told above; swapping
        // them again would carry them back to the alternate side.
        if (sameInstrument)
        {
            std::swap(live.mRecord.mActions, alternate.mRecord.mActions);
            std::swap(live.mRecord.mPresetLocks, alternate.mRecord.mPresetLocks);
        }
        std::swap(live.mRecord.mSamplesManager, alternate.mRecord.mSamplesManager);
        std::swap(live.mRecord.mEngineCache, alternate.mRecord.mEngineCache);
        std::swap(live.mPreferences, alternate.mPreferences);
    }
    std::swap(mSlotInstrumentIds[slot], mAltSlotInstrumentIds[slot]);
    std::swap(live.mProcessorChanged, alternate.mProcessorChanged);
    std::swap(live.mDiffers, alternate.mDiffers);
    // The records themselves stay in place, so their ids are set again from the exchanged arrays.
    // With 7 live and 9 in the alternate set, the live record now says 9 and the alternate one 7.
    live.mRecord.mInstrumentId = mSlotInstrumentIds[slot];
    alternate.mRecord.mInstrumentId = mAltSlotInstrumentIds[slot];
    // Slot 0's host parameters are in the containers and not in mVst, so this completes the
    // exchange of the lists above.
    if (slot == 0)
        ContainerAccess::Swap(parameters, mAltParameters);
    for (auto part = locked.rbegin(); part != locked.rend(); ++part)
        mMixer->LockSlot(false, *part);
    // A manager made by a loader's worker is shown to the editor once it is live.
    if (slot != 0 && mEditorHost != nullptr && PluginMessageLoop::GetInstance().IsMessageThreadOrLocked())
        mEditorHost->AddSamplesManager(
            dynamic_cast<JuceVeloranLib::ISamplesManager*>(live.mRecord.mSamplesManager.get()));
}

namespace
{
// A missing manager counts as not ready.
bool EnginesReady(const PlugInsManager* plugins)
{
    return plugins != nullptr && plugins->mEnginesReady.load();
}
} // namespace

// Acts once on a noted change of the slot's processor: the pending engine is taken over and the
// streams are refreshed. SwapSlotSets exchanges the flag along with the sets, so this has to run
// after the swap to see the incoming set's flag.
void BaseController::FollowProcessorChange(std::uint32_t slot, bool audioDriven)
{
    InstrumentSlot& record = mInstrumentSlots[0][slot];
    if (!record.mProcessorChanged)
        return;
    // Cleared before the work, so a second call finds nothing to do, even if there is no plug-in
    // manager.
    record.mProcessorChanged = false;
    if (mPlugIns == nullptr)
        return;
    // When the audio side is running, the pending engine is not swapped from here; just the
    // streams are refreshed.
    if (!audioDriven)
    {
        // No block may be inside the engine while its entries change hands
        // (a preset load holds the slot already).
        const bool lock = mMixer != nullptr && slot < mPlugIns->GetSlotCount() && !mSlotsLockedForLoad[slot];
        // The entries mutex is taken before the slot lock and held until after the slot is
        // released. Code that needs both has to keep this order, or two threads could wait for
        // each other.
        std::lock_guard<std::mutex> entries(mEngineEntriesMutex);
        if (lock)
            mMixer->LockSlot(true, slot);
        mPlugIns->SwapPendingPlugin(slot, false);
        if (lock)
            mMixer->LockSlot(false, slot);
    }
    RefreshSlotStreams(slot, static_cast<float>(processSetup.sampleRate));
}

// The last step of a load for one slot: empties its queues, brings the alternate set in if kind is
// not 0, follows a processor change and finally exchanges the mapping data. With kind 0 the sets
// stay where they are and the other steps still run.
void BaseController::ApplyAlternateSet(std::uint32_t slot, std::int32_t kind)
{
    if (slot >= kSlotCount)
        return;
    const bool audioDriven = EnginesReady(mPlugIns.get()) && mProcessCalled.load();
    // Slot 0's queues are emptied before its set changes; for the other slots ActivateSwappedSlot
    // does it after the swap.
    if (slot == 0 && mProcessData != nullptr)
        FlushSlotQueuesLocked(0);
    if (slot != 0)
    {
        ActivateSwappedSlot(slot, kind);
    }
    else
    {
        if (kind != 0)
            SwapSlotSets(0);
        FollowProcessorChange(0, audioDriven);
    }
    // Read after the swap, because SwapSlotSets exchanges mDiffers too: after an exchange this is
    // the flag that came with the incoming set.
    InstrumentSlot& record = mInstrumentSlots[0][slot];
    if (record.mDiffers)
    {
        record.mDiffers = false;
        if (mMappingMgr != nullptr)
            mMappingMgr->SwapSlotData(slot);
    }
}

// Brings a set live in slots 1 and up; slot 0 is refused and handled by ApplyAlternateSet. The
// swap comes first, since the later steps read the slot's live id, reserved ids and processor
// flag.
void BaseController::ActivateSwappedSlot(std::uint32_t slot, std::int32_t kind)
{
    if (slot == 0 || slot >= kSlotCount)
        return;
    if (kind != 0)
        SwapSlotSets(slot);
    FollowProcessorChange(slot, EnginesReady(mPlugIns.get()) && mProcessCalled.load());
    if (mProcessData != nullptr)
        FlushSlotQueuesLocked(slot);
    // Uses the id after the swap: an incoming set without an instrument switches the slot off.
    SetSlotActive(slot, mSlotInstrumentIds[slot] != 0);
    // Comes after the swap because the routing is rebuilt from the reserved ids, which have just
    // changed sides.
    mSlotControllerRouting.RefreshSlot(slot, *this, mReservedIds);
}

void BaseController::FlushSlotQueuesLocked(std::uint32_t slot)
{
    // MIDI is flushed along with the parameters just as long as the engines are not ready.
    const bool withMidi = !EnginesReady(mPlugIns.get());
    // The rings have one consumer, the audio side: the flush takes the
    // slot's processing lock word first, unless the load holds it.
    if (mPlugIns != nullptr && slot < kSlotCount && mSlotsLockedForLoad[slot])
        mProcessData->FlushSlotQueues(slot, withMidi, false);
    else if (mPlugIns != nullptr)
    {
        // This overload can fail to flush. The failure is logged and the caller goes on with the
        // queues as they are.
        if (!mProcessData->FlushSlotQueues(slot, withMidi, *mPlugIns))
            VLOG("internal", 4, "could not flush the queues of slot ", slot);
    }
    else
        mProcessData->FlushSlotQueues(slot, withMidi);
}

// Registers the component itself for slot 0's reserved parameters and notes each id in
// mOwnListenedIds. Slot 0's parameters and reserved ids must exist first: a position without an id
// is skipped, and checked ids are looked up.
void BaseController::RegisterReservedListeners()
{
    auto registerRange = [this](std::optional<std::uint32_t> first, std::uint32_t range, bool checked) {
        if (!first)
            return;
        for (std::uint32_t i = 0; i < range; ++i)
        {
            const ParamId id = *first + i;
            // The block positions are checked id by id, because an instrument may provide fewer
            // parameters than the full range. A missing one is skipped and the walk goes on, so a
            // gap does not hide the ids after it.
            if (checked && FindParamInterface(id) == nullptr)
                continue;
            mNotifier.AddListener(id, this);
            mOwnListenedIds.push_back(id);
        }
    };
    for (unsigned position = 0; position < kGeneralCount; ++position)
        registerRange(mReservedIds.GetGeneralParamId(0, position), GeneralParamRange(position), position <= 3);
    for (unsigned position = 0; position < kReservedVstCount; ++position)
        registerRange(mReservedIds.GetReservedVstParamId(0, position), ReservedVstParamRange(position), position <= 3);
    for (unsigned position = 0; position < kReservedInternalCount; ++position)
        registerRange(mReservedIds.GetReservedInternalParamId(0, position), ReservedInternalParamRange(position),
                      position <= 1);
}

// Finds the helper set that serves an id without creating the helper's object, which
// LookUpSlotParam would do. Null means the id is not a helper in this range.
MidiHelperSet* BaseController::FindHelpersOf(ParamId id, const SlotParamRange& range)
{
    if (IsInternalParamId(id) || range.mParams == nullptr || range.mSlotNumber != GetParamIdSlot(id))
        return nullptr;
    MidiHelperSet* helpers = range.mParams->mHelpers.get();
    return helpers != nullptr && helpers->HoldsIndex(GetParamIdIndex(id)) ? helpers : nullptr;
}

// Returns the value and the changed mark, or -1 for the none id and for an unknown one. In those
// cases outMark is not written, so the caller has to set it beforehand.
float BaseController::GetParamValueAndMark(ParamId id, bool& outMark)
{
    if (id == kNoneParamId)
        return -1.0f;
    const SlotParamRange range = GetSlotParamRange(id);
    // A helper's value is read without making it an object (one without has no mark).
    if (MidiHelperSet* helpers = FindHelpersOf(id, range))
    {
        const std::uint32_t index = GetParamIdIndex(id);
        const MidiHelperParam* made = helpers->FindMadeParam(index);
        outMark = made != nullptr && made->IsChanged();
        return static_cast<float>(helpers->GetHostValue(index));
    }
    ParamInterface* param = FindParamInterface(id);
    if (param == nullptr)
        return -1.0f;
    const float value = param->GetValue().GetFloat();
    if (auto* base = dynamic_cast<BaseParameter*>(param))
        outMark = base->IsChanged();
    return value;
}

// Reads a value as a float; -1 stands for the none id, an unknown parameter and one that holds
// data.
float BaseController::GetParamValue(ParamId id)
{
    if (id == kNoneParamId)
        return -1.0f;
    const SlotParamRange range = GetSlotParamRange(id);
    if (const MidiHelperSet* helpers = FindHelpersOf(id, range))
        return static_cast<float>(helpers->GetHostValue(GetParamIdIndex(id)));
    ParamInterface* param = FindParamInterface(id);
    if (param == nullptr)
        return -1.0f;
    const ParamValue& value = param->GetValue();
    return value.IsFloat() ? value.GetFloat() : -1.0f;
}

// Hands out a pointer to the raw bytes of an internal parameter's value, with size and mark. The
// outputs are cleared first, so each early return leaves size 0, a null pointer and no mark.
void BaseController::GetParamData(ParamId id, std::uint64_t& outSize, const std::uint8_t*& outData, bool& outMark)
{
    outSize = 0;
    outData = nullptr;
    outMark = false;
    if (id == kNoneParamId)
        return;
    const std::uint32_t slot = GetParamIdSlot(id);
    if (slot >= kSlotCount)
        return;
    // The index always addresses the slot's internal list, in the set the
    // calling thread works on.
    const std::uint32_t index = (id & ~kInternalParamIdFlag) - slot * kParamIdSlotStride;
    // mParams cannot be null here, as the slot was checked above and GetSlotRange fills it for
    // valid slots.
    SlotParams& params = *GetSlotParamRange(id).mParams;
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

std::optional<ParamId> BaseController::GetGeneralParamIdInTable(std::uint32_t, std::uint32_t slot, unsigned position)
{
    return mReservedIds.GetGeneralParamId(slot, position);
}

std::optional<ParamId> BaseController::GetReservedInternalParamIdInTable(std::uint32_t, std::uint32_t slot,
                                                                         unsigned position)
{
    return mReservedIds.GetReservedInternalParamId(slot, position);
}

} // namespace Veloran::WrapperLib
