/*
 * Turns parameter edits and notifications into macro and controller mappings across the slots.
 * Initialize loads the configuration and prepares slot 0, InitializeSlot builds a slot's families
 * in mPendingSlots, and SwapSlotData exchanges that record with the live one in mSlots. From then
 * on ParamChangedNotification and OnParamEdited work on the live records, reading stored targets
 * from the host and writing results back through it. Mutating entry points open an EditScope;
 * changes call MarkDirty, and the outermost scope publishes the evaluation once as it closes.
 * ClearSlot undoes listeners, base values and mappings that point into a slot.
 */
#include "wrapperlib/src/Macros/ParamMappingMgr.h"

#include "basictools/CException.h"
#include "basictools/CSingleton.h"
#include "basictools/Log.h"
#include "basictools/Timing.h"
#include "wrapperlib/src/Macros/ParamMappingMgrInternal.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Veloran::WrapperLib
{
using namespace MappingDetail;

namespace MappingDetail
{
// Gives the family part of a mapping parameter's name: "Macro1_Mapped12" becomes "Macro1_Mapped",
// as the scan stops at the last non-digit. A name made of digits alone comes back whole, so a
// non-empty name never yields an empty family.
std::string StripTrailingDigits(const std::string& name)
{
    std::size_t end = name.size();
    while (end > 0 && name[end - 1] >= '0' && name[end - 1] <= '9')
        --end;
    return end == 0 ? name : name.substr(0, end);
}

// Returns the number that StripTrailingDigits would cut off: "Macro1_Mapped12" gives 12. A name
// without trailing digits, or with nothing but digits, has no number.
std::optional<std::uint64_t> TrailingNumber(const std::string& name)
{
    std::size_t end = name.size();
    while (end > 0 && name[end - 1] >= '0' && name[end - 1] <= '9')
        --end;
    // Eighteen digits stay below 10^18, which fits 64 bits, so the stoull below cannot throw for
    // range.
    if (end == name.size() || end == 0 || name.size() - end > 18)
        return std::nullopt;
    return std::stoull(name.substr(end));
}

// The index counts from 0 and the name from 1, so index 0 gives "Macro1_Mapped". The macro number
// sits inside the name, so StripTrailingDigits leaves it alone and each macro keeps a family of
// its own.
std::string MacroFamilyName(std::size_t macroIndex)
{
    return "Macro" + std::to_string(macroIndex + 1) + "_Mapped";
}

// Tells whether info owns the named mapping parameter. Besides an exact name match, an info with
// several mappings owns a run of numbers starting at its own: with "Macro1_Mapped1" and mNbMapping
// 4, m is 1 and the numbers 1 to 4 match, while 5 fails because 5 < 1 + 4 is false.
bool InfoMatchesMappingParam(const MappableParamInfo& info, std::int32_t infoSlot, std::int32_t paramSlot,
                             const std::string& mappingParamName)
{
    // A negative infoSlot stands for an owner that is not tied to a slot and matches whatever slot
    // the mapping parameter is in.
    if (infoSlot >= 0 && infoSlot != paramSlot)
        return false;
    if (info.mMappingParam == mappingParamName)
        return true;
    if (info.mNbMapping < 2 || StripTrailingDigits(info.mMappingParam) != StripTrailingDigits(mappingParamName))
        return false;
    const auto m = TrailingNumber(info.mMappingParam);
    const auto n = TrailingNumber(mappingParamName);
    return m && n && *m <= *n && *n < *m + info.mNbMapping;
}
} // namespace MappingDetail

// ---------------------------------------------------------------------------

ParamMappingMgr::EditScope::EditScope(ParamMappingMgr& manager) : mManager(manager)
{
    // Scopes nest: a method that opens one may call others that do the same, and just the depth
    // counter moves until the outermost one ends.
    ++mManager.mEditDepth;
}

ParamMappingMgr::EditScope::~EditScope()
{
    // The depth is lowered first, so inner scopes leave the dirty flag for the outermost one, and
    // a series of changes leads to one publication.
    if (--mManager.mEditDepth == 0 && mManager.mEvaluationDirty)
    {
        // An exception escaping a destructor would end the program, so a failed publication is
        // logged here instead.
        try
        {
            mManager.PublishEvaluation();
        }
        catch (const std::exception& error)
        {
            VLOG("parameters", kLogError, "ParamMappingMgr: evaluation not published: ", error.what());
        }
    }
}

ParamMappingMgr::ParamMappingMgr(IParamMappingHost* host) : mHost(host)
{
    for (auto& flag : mSlotSelected)
        flag.store(0, std::memory_order_relaxed);
    mBaseValues.reserve(100);
}

ParamMappingMgr::~ParamMappingMgr() = default;

// --- Host helpers ------------------------------------------------------------

const ParameterDescriptor* ParamMappingMgr::Descriptor(std::int32_t id) const
{
    if (mHost == nullptr || id == kNoParam)
        return nullptr;
    return mHost->GetParamDescriptor(static_cast<ParamId>(id));
}

// Returns false and leaves out untouched when there is no host, no identifier or no value. A value
// that holds data instead of a float still counts as present and reads as 0.
bool ParamMappingMgr::TryValueOf(std::int32_t id, float& out) const
{
    if (mHost == nullptr || id == kNoParam)
        return false;
    ParamValue value;
    if (!mHost->GetParamValue(static_cast<ParamId>(id), value))
        return false;
    if (value.IsFloat())
        out = value.GetFloat();
    else
        out = 0.0f;
    return true;
}

// A missing parameter and a real value of 0 look the same here; callers that must tell them apart
// use TryValueOf.
float ParamMappingMgr::ValueOf(std::int32_t id) const
{
    float value = 0.0f;
    TryValueOf(id, value);
    return value;
}

// Reads the identifier a mapping parameter points to. It is stored as four raw bytes and not as a
// float, so each failure on the way ends in kNoParam, the same result as an unassigned mapping.
std::int32_t ParamMappingMgr::ReadStoredTarget(std::int32_t mappingParamId) const
{
    if (mHost == nullptr || mappingParamId == kNoParam)
        return kNoParam;
    ParamValue value;
    if (!mHost->GetParamValue(static_cast<ParamId>(mappingParamId), value))
        return kNoParam;
    // Anything but exactly 4 bytes of data (a float, a short or long block
    // from a damaged preset) counts as "no destination".
    if (value.IsFloat() || value.GetSize() != sizeof(std::int32_t) || value.GetData() == nullptr)
        return kNoParam;
    std::int32_t stored = kNoParam;
    // Copying the bytes avoids reading the block through an int32 pointer, which would need the
    // data to be suitably aligned.
    std::memcpy(&stored, value.GetData(), sizeof stored);
    return stored;
}

void ParamMappingMgr::Write(ChangeSource source, std::int32_t id, float value)
{
    if (mHost == nullptr || id == kNoParam)
        return;
    mHost->PerformEdit(source, static_cast<ParamId>(id), ParamValue(value));
}

void ParamMappingMgr::WriteData(ChangeSource source, std::int32_t id, const void* data, std::size_t size)
{
    if (mHost == nullptr || id == kNoParam)
        return;
    mHost->PerformEdit(source, static_cast<ParamId>(id), ParamValue(data, size));
}

std::optional<ParamId> ParamMappingMgr::Reserved(const std::string& name) const
{
    if (mHost == nullptr)
        return std::nullopt;
    return mHost->FindReservedParam(name);
}

std::size_t ParamMappingMgr::ReservedItemCount(const std::string& name) const
{
    const auto id = Reserved(name);
    // Reserved finds nothing without a host, so a present identifier also means that mHost can be
    // used below.
    if (!id)
        return 0;
    const ParameterDescriptor* desc = mHost->GetParamDescriptor(*id);
    return desc != nullptr ? desc->GetNbItems() : 0;
}

// Looks the name up in the instrument currently loaded in the slot and shifts the slot-free number
// into the slot's range: number 12 in slot 2 becomes 12 + 2 * kParamIdSlotStride. The same name
// can therefore resolve differently after an instrument change.
std::optional<std::int32_t> ParamMappingMgr::ResolveName(std::uint32_t slot, const std::string& name) const
{
    if (mHost == nullptr || slot >= kSlots || name.empty())
        return std::nullopt;
    const auto found = mHost->GetParamIdFromName(mHost->GetSlotInstrumentId(slot), name);
    if (!found)
        return std::nullopt;
    return static_cast<std::int32_t>(*found + slot * kParamIdSlotStride);
}

// outSlot may be used as an index into mSlots only after a true result; on an identifier beyond
// the last slot it has already been set to the out-of-range number.
bool ParamMappingMgr::SlotOf(std::int32_t id, std::uint32_t& outSlot) const
{
    if (id == kNoParam)
        return false;
    outSlot = GetParamIdSlot(static_cast<ParamId>(id));
    return outSlot < kSlots;
}

// Searches the live record of the identifier's own slot, not the pending one. The pointer refers
// to the map entry and ends with it, for instance when the mappable parameters are rebuilt.
const MappableParamInfo* ParamMappingMgr::FindInfo(std::int32_t id) const
{
    std::uint32_t slot = 0;
    if (!SlotOf(id, slot))
        return nullptr;
    const auto& params = mSlots[slot].mMappableParams;
    const auto found = params.find(id);
    return found != params.end() ? &found->second : nullptr;
}

// The slot is chosen in three steps: a fixed destination slot from the family's configuration
// wins, then the slot of the parameter itself, and a parameter tied to no slot follows
// mCurrentSlot.
std::int32_t ParamMappingMgr::TargetSlotOf(const MappableParamInfo& info) const
{
    std::int32_t destSlot = info.mConfig != nullptr ? info.mConfig->mDestSlot : kDestSlotCurrent;
    if (destSlot != kDestSlotCurrent)
        return destSlot;
    return info.mSlot >= 0 ? info.mSlot : mCurrentSlot;
}

// A mappable parameter with exactly one mapping is an ordinary control; more than one makes it a
// macro. InitMacroParameters applies the same test when it collects the macros.
bool ParamMappingMgr::IsMacroDescriptor(const ParameterDescriptor* desc) const
{
    return desc != nullptr && (desc->mMappingFlags & kMappingFlagMappable) != 0 && desc->mNbMapping > 1;
}

bool ParamMappingMgr::IsTwoItem(std::int32_t id) const
{
    const ParameterDescriptor* desc = Descriptor(id);
    return desc != nullptr && desc->GetNbItems() == 2;
}

// The result points into mConfig and is kept in MappableParamInfo::mConfig, so the family
// configurations must stay in place for as long as those entries are in use.
const MappingFamilyConfig* ParamMappingMgr::FindFamilyConfig(const std::string& name) const
{
    for (const MappingFamilyConfig& config : mConfig.mFamilyConfigs)
    {
        if (config.mName == name)
            return &config;
    }
    return nullptr;
}

void ParamMappingMgr::RegisterListener(std::int32_t id)
{
    if (mHost != nullptr && id != kNoParam)
        mHost->RegisterParamListener(static_cast<ParamId>(id), this);
}

void ParamMappingMgr::RemoveListener(std::int32_t id)
{
    if (mHost != nullptr && id != kNoParam)
        mHost->RemoveParamListener(static_cast<ParamId>(id), this);
}

// --- Lifecycle ----------------------------------------------------------------

bool ParamMappingMgr::Initialize(std::uint32_t instrumentId)
{
    // A second call has no effect until Terminate clears mBound, so listeners are not registered
    // twice.
    if (mBound)
        return true;
    EditScope scope(*this);
    mBound = true;
    mSlots[0].mInstrumentId = instrumentId;
    mPendingSlots[0].mInstrumentId = instrumentId;
    for (std::uint32_t slot = 0; slot < kSlots; ++slot)
    {
        mSlots[slot].mSlotIndex = static_cast<std::int32_t>(slot);
        mPendingSlots[slot].mSlotIndex = static_cast<std::int32_t>(slot);
    }
    const std::size_t macroCount = ReservedItemCount("Macro Edited");
    // The order of the next steps matters: LoadConfig passes on the number of macros found here,
    // and InitMappableParameters looks up the family configurations that LoadConfig reads.
    if (mHost != nullptr)
        mPendingSlots[0].InitMacroParameters(*mHost, 0, instrumentId, macroCount);
    const bool result = LoadConfig();
    InitMappableParameters(mPendingSlots[0], 0, instrumentId);
    mRegisteredReserved.clear();
    for (const char* name : {"MIDI Assign", "MidiControllerName", "MapAssignModeOn", "MapControllerTab", "Macro Edited",
                             "CurrentMapAssignTargetParamId"})
    {
        if (const auto id = Reserved(name))
            mRegisteredReserved.push_back(static_cast<std::int32_t>(*id));
    }
    // The three tab buttons are taken as consecutive identifiers starting at the first one;
    // ParamChangedNotification relies on the same layout.
    if (const auto first = Reserved("ControllerTabSelect1"))
    {
        for (std::int32_t k = 0; k < 3; ++k)
            mRegisteredReserved.push_back(static_cast<std::int32_t>(*first) + k);
    }
    // The identifiers are kept in mRegisteredReserved so that Terminate removes exactly the
    // listeners added here, without looking the names up again.
    for (const std::int32_t id : mRegisteredReserved)
        RegisterListener(id);
    return result;
}

void ParamMappingMgr::Terminate()
{
    // One scope around the loop joins the publications of the ClearSlot calls into a single one at
    // the end.
    EditScope scope(*this);
    for (std::uint32_t slot = 0; slot < kSlots; ++slot)
        ClearSlot(slot, false);
    for (const std::int32_t id : mRegisteredReserved)
        RemoveListener(id);
    mRegisteredReserved.clear();
    mBound = false;
}

void ParamMappingMgr::SwapSlotData(std::uint32_t slot)
{
    if (slot >= kSlots)
        return;
    EditScope scope(*this);
    // The freshly built record becomes live and the former live one moves to pending, where the
    // next InitializeSlot for this slot reuses or rebuilds it. Moving avoids copying the maps.
    SlotMappingData temporary = std::move(mSlots[slot]);
    mSlots[slot] = std::move(mPendingSlots[slot]);
    mPendingSlots[slot] = std::move(temporary);
    // The evaluation still describes the former record, so it is marked for publication when the
    // scope closes.
    MarkDirty();
}

MappingFamily* ParamMappingMgr::FindMacroFamily(SlotMappingData& slotData, std::size_t macroIndex)
{
    const auto found = slotData.mFamilies.find(MacroFamilyName(macroIndex));
    return found != slotData.mFamilies.end() ? &found->second : nullptr;
}

const MappingFamily* ParamMappingMgr::FindMacroFamily(const SlotMappingData& slotData, std::size_t macroIndex) const
{
    const auto found = slotData.mFamilies.find(MacroFamilyName(macroIndex));
    return found != slotData.mFamilies.end() ? &found->second : nullptr;
}

// Works on the slot shown by the selected page. A macro is assigned as soon as one of the mapping
// parameters in its family stores a target; an unknown index or a missing family counts as
// unassigned.
bool ParamMappingMgr::IsMacroAssigned(std::size_t macroIndex) const
{
    if (mSelectedSlot < 0 || mSelectedSlot >= static_cast<std::int32_t>(kSlots))
        return false;
    const SlotMappingData& slot = mSlots[mSelectedSlot];
    if (macroIndex >= slot.mMacroParamIds.size())
        return false;
    const MappingFamily* family = FindMacroFamily(slot, macroIndex);
    if (family == nullptr)
        return false;
    return std::any_of(family->mMappingParamIds.begin(), family->mMappingParamIds.end(),
                       [&](std::int32_t id) { return ReadStoredTarget(id) != kNoParam; });
}

bool ParamMappingMgr::HasMacroMappedToInternalParam() const
{
    if (mSelectedSlot < 0 || mSelectedSlot >= static_cast<std::int32_t>(kSlots))
        return false;
    const SlotMappingData& slot = mSlots[mSelectedSlot];
    const std::size_t count = std::min(ReservedItemCount("Macro Edited"), slot.mMacroParamIds.size());
    // The smaller of the two counts bounds the loop, so a mismatch between the item count of
    // "Macro Edited" and the macros found cannot lead past the list.
    for (std::size_t k = 0; k < count; ++k)
    {
        const MappingFamily* family = FindMacroFamily(slot, k);
        if (family == nullptr)
            continue;
        for (const std::int32_t id : family->mMappingParamIds)
        {
            const std::int32_t stored = ReadStoredTarget(id);
            // Negative targets other than kNoParam are the ones reported here; kNoParam itself is
            // excluded because it marks an empty mapping.
            if (stored < 0 && stored != kNoParam)
                return true;
        }
    }
    return false;
}

void ParamMappingMgr::UnregisterParamSelector(const std::string& parameterName, IMappingParamSelector* selector)
{
    const auto id = ResolveName(0, parameterName);
    if (!id)
    {
        VLOG("parameters", kLogError,
             "ParamMappingMgr::UnregisterParamSelector : No ParamId found for parameter: ", parameterName);
        return;
    }
    auto found = mSlots[0].mParamSelectors.find(*id);
    if (found == mSlots[0].mParamSelectors.end())
        return;
    auto& list = found->second;
    // Drops every registration of this selector, including repeated ones. The list stays in the
    // map even when it becomes empty, because RecordParamSelector adds to existing lists and
    // creates none.
    list.erase(std::remove(list.begin(), list.end(), selector), list.end());
}

void ParamMappingMgr::RecordParamSelector(IMappingParamSelector* selector)
{
    if (selector == nullptr)
        return;
    const std::string name = selector->GetParamName();
    const auto id = ResolveName(0, name);
    if (!id)
    {
        VLOG("parameters", kLogError, "ParamMappingMgr::RecordParamSelector : No ParamId found for parameter: ", name);
        return;
    }
    auto found = mSlots[0].mParamSelectors.find(*id);
    // InitMappableParameters creates one list for each mappable parameter, so a selector for a
    // parameter that resolves but is not mappable is passed over here without a log entry. The
    // manager stores a plain pointer; the selector has to unregister before it is destroyed.
    if (found != mSlots[0].mParamSelectors.end())
        found->second.push_back(selector);
}

void ParamMappingMgr::SetCurrentEditedSlot(std::int32_t slot)
{
    // The host takes over the edited slot when it has a preset manager and accepts the change;
    // mEditedSlot is the fallback for the other cases.
    if (mHost == nullptr || !mHost->HasPresetManager() || !mHost->SetCurrentEditedSlot(slot))
        mEditedSlot = slot;
}

bool ParamMappingMgr::LoadConfig()
{
    MappingConfigContext context;
    context.mResourcesFolder = mResourcesFolder;
    context.mSlot0InstrumentId = static_cast<std::int32_t>(mPendingSlots[0].mInstrumentId);
    // A current slot outside 0 to 2 falls back to slot 0, which keeps the index into mPendingSlots
    // valid. The macro count comes from the pending record because at start-up that is the one
    // already filled.
    const std::uint32_t current = mCurrentSlot >= 0 && mCurrentSlot < 3 ? static_cast<std::uint32_t>(mCurrentSlot) : 0;
    context.mMacroCount = mPendingSlots[current].mMacroParamIds.size();
    context.mHardwareControllerNames = mHardwareControllerNames;
    ParamMappingConfigReader reader(context);
    return reader.LoadConfig(mConfig);
}

// --- Slot initialisation -------------------------------------------------------

bool SlotMappingData::InitMacroParameters(const IParamMappingHost& host, std::int32_t slot, std::uint32_t instrumentId,
                                          std::size_t expectedMacroCount)
{
    mMacroParamIds.clear();
    mMacroNameParamIds.clear();
    mMacroNames.clear();
    // Descriptor identifiers carry no slot, so this offset turns them into the absolute ones
    // stored in the lists.
    const std::uint32_t offset = static_cast<std::uint32_t>(slot) * kParamIdSlotStride;
    for (const auto& [id, desc] : host.GetInstrumentDescriptors(instrumentId))
    {
        if (desc == nullptr)
            continue;
        // Macros and macro names are collected in the same pass and are paired by position: entry
        // k of mMacroNameParamIds names entry k of mMacroParamIds. The order of the descriptors
        // therefore matters.
        if ((desc->mMappingFlags & kMappingFlagMappable) != 0 && desc->mNbMapping > 1)
            mMacroParamIds.push_back(static_cast<std::int32_t>(id + offset));
        if ((desc->mMappingFlags & kMappingFlagIsMacroNameParam) != 0)
            mMacroNameParamIds.push_back(static_cast<std::int32_t>(id + offset));
    }
    bool result = true;
    // An instrument without any name parameter is accepted: each macro gets kNoParam as its name
    // parameter and the result stays true.
    if (mMacroNameParamIds.empty())
        mMacroNameParamIds.resize(mMacroParamIds.size(), kNoParam);
    if (mMacroNameParamIds.size() != mMacroParamIds.size())
    {
        VLOG("parameters", kLogError, "There is ", mMacroParamIds.size(), " macro parameters, but there is ",
             mMacroNameParamIds.size(), " parameters to give the name of these macros. These numbers should be equal.");
        // The name list is brought to the length of the macro list so that indexing by macro stays
        // valid. With 8 macros and 6 names, the last two get kNoParam and the result is false.
        mMacroNameParamIds.resize(mMacroParamIds.size(), kNoParam);
        result = false;
    }
    mMacroNames.resize(mMacroParamIds.size());
    // The lists are already complete at this point, so a caller that carries on after false still
    // finds the macros that exist.
    if (expectedMacroCount != mMacroParamIds.size())
    {
        VLOG("parameters", kLogError, "The parameter ", "Macro Edited", " has ", expectedMacroCount,
             " macros, but there are actually ", mMacroParamIds.size(), " macro parameters defined in the XML.",
             "\n[LOG] ## (A macro is a param with mappable=\"1\" and nb_mapping=\"X\", X > 1)");
        return false;
    }
    return result;
}

void ParamMappingMgr::InitMappableParameters(SlotMappingData& slotData, std::int32_t slot, std::uint32_t instrumentId)
{
    // The selector lists go as well, so selectors recorded earlier have to be recorded again after
    // a rebuild.
    slotData.mMappableParams.clear();
    slotData.mParamSelectors.clear();
    if (mHost == nullptr)
        return;
    const std::uint32_t offset = static_cast<std::uint32_t>(slot) * kParamIdSlotStride;
    for (const auto& [id, desc] : mHost->GetInstrumentDescriptors(instrumentId))
    {
        if (desc == nullptr || (desc->mMappingFlags & kMappingFlagMappable) == 0)
            continue;
        const std::string familyName = StripTrailingDigits(desc->mMappingParam);
        const MappingFamilyConfig* config = FindFamilyConfig(familyName);
        // A parameter whose family has no configuration is logged and left out, so entries in
        // mMappableParams have a non-null mConfig.
        if (config == nullptr)
        {
            VLOG("parameters", kLogError, "Couldn't find parameter ", familyName,
                 " in the list of mapped parameters for instrument ",
                 instrumentId < kInstrumentCount ? mHost->GetInstrumentName(instrumentId) : std::string(), ".");
            continue;
        }
        const auto absolute = static_cast<std::int32_t>(id + offset);
        MappableParamInfo info;
        info.mConfig = config;
        info.mName = desc->mName;
        info.mMappingParam = desc->mMappingParam;
        info.mNbMapping = desc->mNbMapping;
        // Parameters of slot 0 may belong to another slot and take it from their descriptor; those
        // of the other slots belong to the slot being built. A negative mMappedSlot lets the owner
        // searches match in whichever slot is asked for.
        info.mSlot = slot == 0 ? desc->mMappedSlot : slot;
        slotData.mMappableParams.emplace(absolute, std::move(info));
        // The empty list is what later allows RecordParamSelector to accept selectors for this
        // parameter.
        slotData.mParamSelectors.emplace(absolute, std::vector<IMappingParamSelector*>());
    }
    if (slotData.mMappableParams.empty())
        VLOG("parameters", kLogError, "InitMappableParameters : Couldn't find any mappable parameters.");
}

std::optional<MappingPageRef> ParamMappingMgr::ResolveFamilyPage(const std::string& familyName, std::int32_t slot,
                                                                 std::map<std::string, MappingPageRef>& cache) const
{
    // These two families have a fixed page and need no configuration entry. InitializeSlot treats
    // type 3 specially: it registers no listener and makes no index entry for their mapping
    // parameters.
    if (familyName == kUserFamily || familyName == kHardwareFamily)
        return MappingPageRef{3, 0};
    if (const auto found = cache.find(familyName); found != cache.end())
        return found->second;
    const MappingFamilyConfig* config = FindFamilyConfig(familyName);
    // The function either returns a page or throws, which is why InitializeSlot dereferences the
    // result without testing it.
    if (config == nullptr)
        throw CException("Can't find mapping family " + familyName,
                         "Veloran::WrapperLib::ParamMappingMgr::ResolveFamilyPage", __LINE__);
    // A family set to the current slot is bound to the slot being built. For slot 2,
    // kDestSlotCurrent gives target slot 2, while a fixed mDestSlot is kept as configured.
    MappingPageRef page{config->mType, config->mDestSlot == kDestSlotCurrent ? slot : config->mDestSlot};
    cache[familyName] = page;
    return page;
}

const MappableParamInfo* ParamMappingMgr::FindOwner(const std::unordered_map<std::int32_t, MappableParamInfo>& params,
                                                    std::int32_t slot, const std::string& mappingParamName,
                                                    std::int32_t& outId) const
{
    // The lowest identifier wins so that the owner does not depend on hash order.
    const MappableParamInfo* best = nullptr;
    for (const auto& [id, info] : params)
    {
        // outId is compared only once best is set, so it needs no start value; it is meaningful to
        // the caller only when the result is not null.
        if (InfoMatchesMappingParam(info, info.mSlot, slot, mappingParamName) && (best == nullptr || id < outId))
        {
            best = &info;
            outId = id;
        }
    }
    return best;
}

bool ParamMappingMgr::InitializeSlot(std::uint32_t slot, std::uint32_t instrumentId,
                                     std::uint32_t descriptorInstrumentId)
{
    Veloran::CTiming timing("ParamMappingMgr::InitializeSlot", 2, true);
    if (slot >= kSlots)
        return false;
    EditScope scope(*this);
    // Slot 0 is never left without an instrument: 0 is replaced by the default. In the other slots
    // 0 means empty, so the build below is skipped and the pending record ends up without
    // families.
    if (slot == 0 && instrumentId == 0)
        instrumentId = kDefaultSlot0Instrument;
    if (slot == 0 && descriptorInstrumentId == 0)
        descriptorInstrumentId = kDefaultSlot0Instrument;
    mCurrentSlot = static_cast<std::int32_t>(slot);
    // The families are built in the pending record; the live slot keeps working with its own until
    // SwapSlotData is called, also when an exception ends the build.
    SlotMappingData& pending = mPendingSlots[slot];
    pending.mFamilies.clear();
    pending.mMappingParamIndex.clear();
    bool result = true;
    const auto slotValue = static_cast<std::int32_t>(slot);
    if (instrumentId != 0 && mHost != nullptr)
    {
        // Slot 0 is prepared by Initialize; a later instrument of slot 0 finds
        // the pending record swapped out and is prepared here the same way.
        if (slot != 0 || pending.mMappableParams.empty() || pending.mInstrumentId != instrumentId)
        {
            result = pending.InitMacroParameters(*mHost, slotValue, instrumentId, ReservedItemCount("Macro Edited"));
            InitMappableParameters(pending, slotValue, instrumentId);
        }
        std::map<std::string, MappingPageRef> pageCache;
        const std::uint32_t offset = slot * kParamIdSlotStride;
        constexpr std::uint32_t kCompanionFlags =
            kMappingFlagIsMappingAmountParam | kMappingFlagIsMappingAmountEnvParam |
            kMappingFlagIsMappingBaseValueParam | kMappingFlagIsMappingTotalValueParam |
            kMappingFlagIsMappingMinValueParam | kMappingFlagIsMappingMaxValueParam;
        for (const auto& [slot0Id, desc] : mHost->GetInstrumentDescriptors(descriptorInstrumentId))
        {
            if (desc == nullptr)
                continue;
            const auto id = static_cast<std::int32_t>(slot0Id + offset);
            // Mapping parameters hold the targets. They are grouped by name without the trailing
            // number, so "Macro1_Mapped1" and "Macro1_Mapped2" become entries 0 and 1 of one
            // family if the host lists them in that order.
            if ((desc->mMappingFlags & kMappingFlagIsMappingParam) != 0)
            {
                const std::string familyName = StripTrailingDigits(desc->mName);
                MappingFamily& family = pending.mFamilies[familyName];
                family.mMappingParamIds.push_back(id);
                const auto page = ResolveFamilyPage(familyName, slotValue, pageCache);
                family.mPageRef = *page;
                if (page->mType != 3)
                {
                    // The listener is what brings changes of the stored target to
                    // ParamChangedNotification, which finds the family entry through
                    // mMappingParamIndex. ClearSlot later uses that index to remove the listeners
                    // again.
                    RegisterListener(id);
                    pending.mMappingParamIndex.emplace(
                        id,
                        MappingParamRef{familyName, family.mMappingParamIds.size() - 1, slotValue, page->mTargetSlot});
                }
                std::int32_t ownerId = kNoParam;
                const MappableParamInfo* owner = FindOwner(pending.mMappableParams, slotValue, desc->mName, ownerId);
                // A mapping parameter may be controlled from another slot, so the live records of
                // the other slots are searched when the pending one has no owner.
                for (std::uint32_t other = 0; owner == nullptr && other < kSlots; ++other)
                {
                    if (other != slot)
                        owner = FindOwner(mSlots[other].mMappableParams, slotValue, desc->mName, ownerId);
                }
                // Pushed even when no owner exists, so that mSourceIds stays parallel to
                // mMappingParamIds.
                family.mSourceIds.push_back(owner != nullptr ? ownerId : kNoParam);
                continue;
            }
            if ((desc->mMappingFlags & kCompanionFlags) == 0)
                continue;
            const MappableParamInfo* owner = nullptr;
            // A lambda may not capture a structured binding before C++20 (clang 14).
            const std::string& wantedName = desc->mMappableParam;
            // Companion parameters name the control they belong to instead of a mapping parameter,
            // so the owner is found by its own name. An owner with a negative slot fits each slot.
            auto findIn = [&](const SlotMappingData& data) {
                for (const auto& [ownerId, info] : data.mMappableParams)
                {
                    if (info.mName == wantedName && (info.mSlot < 0 || info.mSlot == slotValue))
                        return &info;
                }
                return static_cast<const MappableParamInfo*>(nullptr);
            };
            owner = findIn(pending);
            for (std::uint32_t other = 0; owner == nullptr && other < kSlots; ++other)
            {
                if (other != slot)
                    owner = findIn(mSlots[other]);
            }
            if (owner == nullptr || owner->mConfig == nullptr)
                continue;
            // The entry may be created here, before any mapping parameter of the family has been
            // met; the descriptors need not come in a particular order between the two kinds.
            MappingFamily& family = pending.mFamilies[owner->mConfig->mName];
            family.mPageRef.mType = ResolveFamilyPage(owner->mConfig->mName, slotValue, pageCache)->mType;
            const std::uint32_t flags = desc->mMappingFlags;
            // The chain is exclusive: a descriptor with several companion flags goes into the list
            // of the first one tested.
            if ((flags & kMappingFlagIsMappingAmountParam) != 0)
                family.mAmountParamIds.push_back(id);
            else if ((flags & kMappingFlagIsMappingAmountEnvParam) != 0)
            {
                // The first envelope parameter of the family sets the step count for all its
                // envelopes. The parameters then fill one envelope after the other, a new one
                // being opened when the last reports that it is full, so their order decides which
                // envelope and step they land in.
                if (family.mEnvelopes.empty())
                    family.mEnvelopeStepCount = desc->GetNbItems();
                if (family.mEnvelopes.empty() || family.mEnvelopes.back().IsFull())
                {
                    MappingEnvelope envelope;
                    envelope.mStepCount = family.mEnvelopeStepCount;
                    family.mEnvelopes.push_back(envelope);
                }
                if (!family.mEnvelopes.back().AddParam(id))
                    throw std::bad_alloc();
            }
            else if ((flags & kMappingFlagIsMappingBaseValueParam) != 0)
                family.mBaseValueParamIds.push_back(id);
            else if ((flags & kMappingFlagIsMappingTotalValueParam) != 0)
                family.mTotalValueParamIds.push_back(id);
            else if ((flags & kMappingFlagIsMappingMinValueParam) != 0)
                family.mMinValueParamIds.push_back(id);
            else if ((flags & kMappingFlagIsMappingMaxValueParam) != 0)
                family.mMaxValueParamIds.push_back(id);
        }
        // The hardware family of the other slots uses the total, minimum and maximum parameters of
        // slot 0. They are copied from its live record, so slot 0 has to be built and swapped in
        // before the other slots for the lists to be filled.
        if (slot != 0)
        {
            MappingFamily& own = pending.mFamilies[kHardwareFamily];
            MappingFamily& main = mSlots[0].mFamilies[kHardwareFamily];
            own.mTotalValueParamIds = main.mTotalValueParamIds;
            own.mMinValueParamIds = main.mMinValueParamIds;
            own.mMaxValueParamIds = main.mMaxValueParamIds;
        }
        for (auto& [name, family] : pending.mFamilies)
        {
            // Checked before the padding below, which would make the two lengths equal and hide a
            // difference. With 4 amounts and 3 envelopes the entries could not be paired by index.
            if (family.mAmountParamIds.size() != family.mEnvelopes.size())
                throw CException("Inconsistency between macro amount and envelopes size",
                                 "Veloran::WrapperLib::ParamMappingMgr::InitializeSlot", __LINE__);
            const std::size_t n = family.mMappingParamIds.size();
            // These lists are brought to the number of mapping parameters, so one index serves all
            // of them and kNoParam marks what an entry lacks. Longer lists are cut to the same
            // length.
            family.mAmountParamIds.resize(n, kNoParam);
            family.mDestinationIds.resize(n, kNoParam);
            family.mBaseValueParamIds.resize(n, kNoParam);
            family.mTotalValueParamIds.resize(n, kNoParam);
            family.mSourceIds.resize(n, kNoParam);
            family.mEnvelopes.resize(n, MappingEnvelope{});
        }
    }
    // Set at the end because the test for slot 0 above compares against the identifier left by the
    // previous build.
    pending.mInstrumentId = instrumentId;
    return result;
}

void ParamMappingMgr::ClearBaseValues()
{
    EditScope scope(*this);
    MarkDirty();
    mBaseValues.clear();
}

bool ParamMappingMgr::ClearSlot(std::uint32_t slot, bool resetCrossSlotMacros)
{
    if (slot >= kSlots)
        return true;
    EditScope scope(*this);
    MarkDirty();
    // The panel is told while the slot's data still exists; the lists are emptied further down.
    if (mMacroContentPanel != nullptr)
        mMacroContentPanel->OnSlotCleared(slot);
    SlotMappingData& data = mSlots[slot];
    for (auto& [id, selectors] : data.mParamSelectors)
    {
        for (IMappingParamSelector* selector : selectors)
        {
            // Only the displayed text is reset. The selectors stay registered, as mParamSelectors
            // is not cleared here.
            selector->SetText("");
            selector->Repaint();
        }
    }
    auto dropBase = [&](std::int32_t id) {
        mBaseValues.erase(
            std::remove_if(mBaseValues.begin(), mBaseValues.end(), [&](const auto& pair) { return pair.first == id; }),
            mBaseValues.end());
    };
    // Listeners and base values are released before the lists that hold their identifiers are
    // cleared; in the other order nothing would be left to say which to remove.
    for (const std::int32_t id : data.mListenedDestinations)
    {
        RemoveListener(id);
        dropBase(id);
    }
    for (const auto& [id, ref] : data.mMappingParamIndex)
        RemoveListener(id);
    data.mMappingParamIndex.clear();
    data.mListenedDestinations.clear();
    data.mFamilies.clear();
    data.mMacroParamIds.clear();
    data.mMacroNameParamIds.clear();
    data.mMacroNames.clear();
    // The slot's own families are gone, so this pass concerns mappings in other slots. When slot 1
    // is cleared, a mapping of slot 0 that targets slot 1 is reset; one that targets slot 2 is
    // reset only with resetCrossSlotMacros and if its source is a macro.
    for (std::uint32_t r = 0; r < kSlots; ++r)
    {
        for (auto& [name, family] : mSlots[r].mFamilies)
        {
            for (std::size_t i = 0; i < family.mMappingParamIds.size(); ++i)
            {
                const std::int32_t target = ReadStoredTarget(family.mMappingParamIds[i]);
                const std::int32_t source = i < family.mSourceIds.size() ? family.mSourceIds[i] : kNoParam;
                const bool crossSlotMacro = resetCrossSlotMacros && r == 0 && IsMacroDescriptor(Descriptor(source));
                std::uint32_t targetSlot = 0;
                if (target == kNoParam || !SlotOf(target, targetSlot))
                    continue;
                if (targetSlot != slot && !crossSlotMacro)
                    continue;
                WriteMappingTarget(family.mMappingParamIds[i], -2, kNoParam, &family, i);
                // The old target was read before WriteMappingTarget replaced it, so it is still
                // known here. Targets inside the cleared slot get this step too when the mapping
                // is a cross-slot macro.
                if (crossSlotMacro)
                    RebaseDestination(kMappingSourceRelated, target, ValueOf(target));
            }
        }
    }
    // The other slots may still listen to destinations in the cleared slot. The iterator moves on
    // through the result of erase, or by one step when the entry stays, so no entry is skipped.
    for (std::uint32_t r = 0; r < kSlots; ++r)
    {
        auto& listened = mSlots[r].mListenedDestinations;
        for (auto it = listened.begin(); it != listened.end();)
        {
            std::uint32_t idSlot = 0;
            if (SlotOf(*it, idSlot) && idSlot == slot)
            {
                RemoveListener(*it);
                dropBase(*it);
                it = listened.erase(it);
            }
            else
                ++it;
        }
    }
    return true;
}

// --- Parameter change handling ----------------------------------------------------

void ParamMappingMgr::SetMapAssignMode(bool on)
{
    // mMappingInProgress is not changed here; ParamChangedNotification sets it when the written
    // parameter reports its change.
    if (const auto id = Reserved("MapAssignModeOn"))
        Write(kMappingSourceRelated, static_cast<std::int32_t>(*id), on ? 1.0f : 0.0f);
    if (mMacroContentPanel != nullptr && mMacroContentPanel->HasAddDestinationButton())
        mMacroContentPanel->RepaintAddDestinationButton();
}

void ParamMappingMgr::SetSplitPointMode(bool on)
{
    if (const auto id = Reserved("SplitPointMode"))
        Write(kMappingSourceRelated, static_cast<std::int32_t>(*id), on ? 1.0f : 0.0f);
}

void ParamMappingMgr::SetCurrentMapAssignTarget(std::int32_t parameterId)
{
    // The conversion through an unsigned type makes identifiers with the top bit set positive,
    // which keeps -1 free to mean that there is no target.
    if (const auto id = Reserved("CurrentMapAssignTargetParamId"))
        Write(kMappingSourceRelated, static_cast<std::int32_t>(*id),
              parameterId == kNoParam ? -1.0f : static_cast<float>(static_cast<std::uint32_t>(parameterId)));
}

void ParamMappingMgr::NotifyMacroAssignedParamIdChanged(std::int32_t parameterId, bool flag)
{
    const auto id = Reserved("MacroAssignedParamIdChanged");
    if (!id)
        return;
    // The message is 8 bytes in native byte order: the identifier in bytes 0 to 3 and the flag as
    // a 32-bit word, 0 or 1, in bytes 4 to 7.
    std::uint8_t bytes[8];
    const std::int32_t flagWord = flag ? 1 : 0;
    std::memcpy(bytes, &parameterId, 4);
    std::memcpy(bytes + 4, &flagWord, 4);
    WriteData(kMappingSourceRelated, static_cast<std::int32_t>(*id), bytes, sizeof bytes);
}

void ParamMappingMgr::ParamChangedNotification(ParamId parameterId, const ParamValue& value, ChangeSource origin)
{
    // Changes from these two origins are left out before any scope is opened, so they neither
    // rebase a value nor trigger a publication.
    if (origin == kMappingSourceEngine || origin == kMappingSourceInternal)
        return;
    EditScope scope(*this);
    const auto id = static_cast<std::int32_t>(parameterId);
    const float floatValue = value.IsFloat() ? value.GetFloat() : 0.0f;
    // False when the reserved parameter does not exist, so the branches below are skipped on a
    // host that lacks it.
    auto is = [&](const char* name) {
        const auto reserved = Reserved(name);
        return reserved && *reserved == parameterId;
    };

    if (is("MidiControllerName"))
    {
        if (origin != kMappingSourceStoreOnly && !mGuiRebuilding)
        {
            FlagScope reloading(mReloadingForController);
            ReloadSlots(0);
        }
        return;
    }
    if (is("MapAssignModeOn"))
    {
        // Map assignment and MIDI assignment exclude each other. Turning this one on writes 0 to
        // "MIDI Assign", and the branch for that parameter reacts only to values above 0, so the
        // two do not keep answering each other.
        if (floatValue > 0.0f)
        {
            if (const auto learn = Reserved("MIDI Assign"))
                Write(kMappingSourceRelated, static_cast<std::int32_t>(*learn), 0.0f);
            if (const auto target = Reserved("CurrentParamIdSelectedForMidiCCAssignment"))
                Write(kMappingSourceRelated, static_cast<std::int32_t>(*target), -1.0f);
            SetSelectedMappingParam(kNoParam);
        }
        // Updated before the loop below, which reads it: during assignment each selector found is
        // signalled 1, afterwards 1 only if it has a parameter defined.
        mMappingInProgress = floatValue > 0.0f;
        if (mSelectedSlot >= 0 && mSelectedSlot < 3)
        {
            auto& selectors = mSlots[mSelectedSlot].mParamSelectors;
            for (const ActiveMapping& row : CollectActiveMappings())
            {
                const auto found = selectors.find(row.mSource);
                if (found == selectors.end())
                    continue;
                for (IMappingParamSelector* selector : found->second)
                    selector->EmitSignal("SetParamDefined", mMappingInProgress || selector->IsParamDefined() ? 1 : 0);
            }
        }
        return;
    }
    // This branch does not return; the parameter also goes through the general handling at the
    // end.
    if (is("Macro Edited") && origin >= kMappingSourceGesture)
    {
        SetCurrentMapAssignTarget(kNoParam);
        if (mMacroContentPanel != nullptr)
            mMacroContentPanel->Refresh();
    }
    if (is("MIDI Assign") && floatValue > 0.0f)
    {
        SetMapAssignMode(false);
        if (mMacroContentPanel != nullptr)
            mMacroContentPanel->UpdateMacroEnabling();
        return;
    }
    if (is("MapControllerTab"))
    {
        if (origin == kMappingSourceStoreOnly || mGuiRebuilding)
            return;
        // Splits the range 0 to 1 into three pages: 0 gives 0, 0.5 gives 1 (1.5 truncated), and
        // 1.0 gives 3, which is limited to 2. These are the values the tab buttons write further
        // down.
        const auto page = static_cast<std::int32_t>(std::clamp(static_cast<int>(floatValue * 3.0f), 0, 2));
        // Writing the tab's present value again ends here, so it causes no reload.
        if (page == mSelectedSlot)
            return;
        mSelectedSlot = page;
        mCurrentSlot = page;
        if (mHost != nullptr && mHost->HasPresetManager() && !mHost->IsPresetLoading())
            LoadCurrentSlot(2, false, false, static_cast<std::uint32_t>(page), std::nullopt, false, false, false,
                            false);
        if (mHost != nullptr && mHost->HasPresetManager())
            mHost->OnMappingPageSelected(static_cast<std::uint32_t>(page));
        if (mMacroContentPanel != nullptr)
            mMacroContentPanel->Refresh();
        SetMapAssignMode(false);
        return;
    }
    if (const auto first = Reserved("ControllerTabSelect1");
        first && parameterId >= *first && parameterId < *first + 3 && Reserved("MapControllerTab") && value.IsFloat())
    {
        const std::uint32_t idx = parameterId - *first;
        const auto tab = static_cast<std::int32_t>(*Reserved("MapControllerTab"));
        if (mMappingInProgress)
            VLOG("gui", kLogNotice, "Cannot process hw event to select slot : mapping in progress");
        else if (floatValue == 1.0f)
        {
            // A press only records the state. The slot is selected on release, when it is known
            // whether the button was used alone or in a combination.
            mSlots[idx].mPartButtonHeld = true;
            SetSlotSelected(idx, true);
            SetSplitPointMode(true);
            if (mSlots[1].mPartButtonHeld && mSlots[2].mPartButtonHeld)
                mTwoPartButtonsHeld = true;
        }
        else if (floatValue == 0.0f)
        {
            // A release without a recorded press is ignored, for example when the press came
            // during a mapping in progress.
            if (!mSlots[idx].mPartButtonHeld)
                return;
            mSlots[idx].mPartButtonHeld = false;
            SetSlotSelected(idx, false);
            SetSplitPointMode(false);
            mHeldButtonActions.clear();
            const bool anyHeld = mSlots[0].mPartButtonHeld || mSlots[1].mPartButtonHeld || mSlots[2].mPartButtonHeld;
            // After slots 1 and 2 were held together, no release selects a slot. Releasing the
            // first keeps the flag because the other is still held; releasing the last clears it,
            // but this branch has been taken by then and selection is passed over once more.
            if (mTwoPartButtonsHeld)
            {
                // A hardware action during the hold is treated in the same way below: it
                // suppresses the selection until no button is held.
                if (!anyHeld)
                    mTwoPartButtonsHeld = false;
            }
            else if (mHardwareActionWhileHeld)
            {
                if (!anyHeld)
                    mHardwareActionWhileHeld = false;
            }
            else
            {
                std::string name;
                bool handled = false;
                {
                    MappingDetail::FlagScope selecting(mSelectingSlotFromHardware);
                    handled = mHost != nullptr && mHost->HasPresetManager() &&
                              mHost->SelectSlotFromHardware(static_cast<std::uint32_t>(mSelectedSlot), idx, name);
                }
                if (handled)
                {
                    VLOG("gui", kLogInfo, "Process hw event to select slot - idx = ", idx);
                    // Index 0, 1 or 2 becomes 0, 0.5 or 1.0, which the "MapControllerTab" branch
                    // turns back into the same page number.
                    Write(kMappingSourceRelated, tab, static_cast<float>(idx) * 0.5f);
                    if (!name.empty())
                        mHost->DisplayTextOnController(name);
                    return;
                }
            }
        }
        // Reached when no slot was selected: the tab is written with the value it already has, so
        // the page stays as it is.
        Write(kMappingSourceRelated, tab, ValueOf(tab));
        return;
    }
    // Only float destinations are rebased: a mapping parameter's 4-byte target
    // must never be overwritten with a float.
    const bool isMappingParam = std::any_of(mSlots.begin(), mSlots.end(), [&](const SlotMappingData& data) {
        return data.mMappingParamIndex.count(id) != 0;
    });
    if ((origin >= kMappingSourceGesture || origin == kMappingSourceHost || origin == 3 ||
         origin == kMappingSourceController) &&
        value.IsFloat() && !isMappingParam)
        RebaseDestination(origin, id, floatValue);
    for (std::uint32_t r = 0; r < kSlots; ++r)
    {
        const auto found = mSlots[r].mMappingParamIndex.find(id);
        if (found == mSlots[r].mMappingParamIndex.end())
            continue;
        // The reference says which family entry the parameter fills. The checks on slot, family
        // and index matter because the family may have been cleared or rebuilt since the entry was
        // made.
        const MappingParamRef& ref = found->second;
        if (ref.mSlot < 0 || ref.mSlot >= 3)
            continue;
        auto& families = mSlots[ref.mSlot].mFamilies;
        const auto family = families.find(ref.mFamilyName);
        if (family != families.end() && ref.mIndex < family->second.mDestinationIds.size())
        {
            // The target is worked out again from the parameter itself and not from the value
            // passed in. MarkDirty then has the new destination published when the scope closes.
            family->second.mDestinationIds[ref.mIndex] = GetMappedTarget(id, ref.mTargetSlot);
            MarkDirty();
        }
    }
}

void ParamMappingMgr::OnParamEdited(ChangeSource source, ParamId parameterId, const ParamValue& value)
{
    // Edits from these sources cause no reactions, which keeps the manager from answering changes
    // that are not meant to spread.
    if (source == kMappingSourceEngine || source == kChangeSourceSilent || source == kMappingSourceStoreOnly ||
        source == kMappingSourceInternal || source == kMappingSourceFinal)
        return;
    const auto id = static_cast<std::int32_t>(parameterId);
    const ParameterDescriptor* desc = Descriptor(id);
    if (desc == nullptr)
        return;
    // Links and mapped controls write further parameters whose reactions come
    // back here; a loop through them (from instrument data or presets) is cut.
    constexpr int kMaxReactionDepth = 32;
    // Tested before the guard counts this call, so 32 nested reactions run and the next one is
    // cut.
    if (mReactionDepth >= kMaxReactionDepth)
    {
        VLOG("parameters", kLogError, "ParamMappingMgr: edit reactions through parameter ", id, " nest too deep; cut");
        return;
    }
    // Lowers the depth on each way out, including exceptions; a count left too high would in time
    // block all reactions.
    struct DepthGuard
    {
        int& mDepth;
        explicit DepthGuard(int& depth) : mDepth(depth) { ++mDepth; }
        ~DepthGuard() { --mDepth; }
        DepthGuard(const DepthGuard&) = delete;
        DepthGuard& operator=(const DepthGuard&) = delete;
    } guard(mReactionDepth);
    EditScope scope(*this);
    const float v = value.IsFloat() ? value.GetFloat() : 0.0f;
    // The flag tests that follow are independent, so a parameter carrying several kinds of flag
    // gets each of the matching reactions in this order.
    const std::uint32_t flags = desc->mMappingFlags;
    if ((flags & kMappingFlagMappable) != 0)
    {
        // A single mapping passes on the source of the edit; the macro path works from the
        // identifier and value alone.
        if (desc->mNbMapping == 1)
            PropagateMappable(source, id, v);
        else
            PropagateMacro(id, v);
    }
    if ((flags & (kMappingFlagIsMappingAmountParam | kMappingFlagIsMappingAmountEnvParam |
                  kMappingFlagIsMappingMinValueParam | kMappingFlagIsMappingMaxValueParam)) != 0)
        OnMappingParamEdited(source, id);
    if ((flags & (kMappingFlagIsMappingBaseValueParam | kMappingFlagIsMappingTotalValueParam)) != 0)
    {
        std::int32_t target = kNoParam;
        // A negative mapping index is read as the first mapping. Without a matching target nothing
        // is written.
        if (FindMappingTargetByName(desc->mMappableParam, target,
                                    desc->mMappingIndex < 0 ? 0 : static_cast<std::size_t>(desc->mMappingIndex)))
        {
            // An edited base value goes through ApplyBaseValue, whereas an edited total value is
            // written straight to the target parameter.
            if ((flags & kMappingFlagIsMappingBaseValueParam) != 0)
                ApplyBaseValue(source, target, v);
            else
                Write(source, target, v);
        }
    }
    if ((flags & kMappingFlagIsMacroNameParam) != 0)
        UpdateMacroName(id);
}

void ParamMappingMgr::SetSlotSelected(std::uint32_t slot, bool selected)
{
    // Numbers beyond the last slot are ignored. Relaxed order is enough for the flag itself, but
    // it orders no other data: a reader that sees the flag must not conclude that other changes
    // are visible too.
    if (slot < mSlotSelected.size())
        mSlotSelected[slot].store(selected ? 1 : 0, std::memory_order_relaxed);
}

bool ParamMappingMgr::IsSlotSelected(std::uint32_t slot) const
{
    return slot < mSlotSelected.size() && mSlotSelected[slot].load(std::memory_order_relaxed) != 0;
}

bool ParamMappingMgr::IsAnySlotSelected() const
{
    // The flags are read one after the other, so with a writer on another thread the answer is not
    // a snapshot of one moment.
    for (const auto& flag : mSlotSelected)
    {
        if (flag.load(std::memory_order_relaxed) != 0)
            return true;
    }
    return false;
}
} // namespace Veloran::WrapperLib
