/*
 * Carries a change of a macro or mapped parameter on to the parameters it drives, whose value is a
 * base plus the summed contributions of the mapping entries, clamped to 0..1. On the message
 * thread, entries are collected from the slot families, summed from values read through the host,
 * and written back to links, companion parameters and the destination. BuildEvaluation flattens
 * the same mappings into a table, and PublishEvaluation hands it over; ComputeMacroDestinations
 * and FindMappingOfParam work from published tables and see no change before that. mBaseValues
 * links both sides: it keeps what a destination was worth without its contributions.
 */
#include "basictools/CSingleton.h"
#include "basictools/Log.h"
#include "juceveloranlib/src/SampleBrowser/ISamplesManager.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Macros/ParamMappingMgrInternal.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"

#include <algorithm>

namespace Veloran::WrapperLib
{
using namespace MappingDetail;

namespace
{
// The live values of the component's parameters, for the entry evaluation.
class HostValueReader : public IParamValueReader
{
public:
    explicit HostValueReader(const IParamMappingHost* host) : mHost(host) {}
    // A missing host, an unknown id and a value that is not a float all read as 0, so a source
    // that cannot be read is evaluated as if it stood at 0.
    float GetNormalizedValue(ParamId id) const override
    {
        if (mHost == nullptr)
            return 0.0f;
        ParamValue value;
        if (!mHost->GetParamValue(id, value) || !value.IsFloat())
            return 0.0f;
        return value.GetFloat();
    }

private:
    const IParamMappingHost* mHost;
};

// The lists of a family run in parallel by position but may differ in length. A position past the
// end reads as kNoParam, which callers treat as a parameter that does not exist.
std::int32_t At(const std::vector<std::int32_t>& list, std::size_t i)
{
    return i < list.size() ? list[i] : kNoParam;
}
} // namespace

// --- Entries ------------------------------------------------------------------

bool ParamMappingMgr::GetMappingEntry(std::int32_t sourceId, std::size_t index, std::int32_t& outMappingParam,
                                      MappingEntry& outEntry, std::pair<MappingFamily*, std::size_t>* outLocation)
{
    // The current slot indexes mSlots below, so a value outside 0..2 has to be refused first.
    if (mCurrentSlot < 0 || mCurrentSlot >= 3)
        return false;
    const MappableParamInfo* info = FindInfo(sourceId);
    if (info == nullptr || info->mConfig == nullptr || index >= info->mNbMapping)
        return false;
    auto& families = mSlots[mCurrentSlot].mFamilies;
    const auto found = families.find(info->mConfig->mName);
    if (found == families.end())
        return false;
    MappingFamily& family = found->second;
    std::size_t seen = 0;
    // The index counts only the positions that belong to this source. With sources 7, 9, 7 and
    // index 1 for source 7, position 0 raises seen to 1, position 1 is passed over and position 2
    // is returned.
    for (std::size_t j = 0; j < family.mSourceIds.size(); ++j)
    {
        if (family.mSourceIds[j] != sourceId)
            continue;
        if (seen++ != index)
            continue;
        outMappingParam = At(family.mMappingParamIds, j);
        outEntry = MappingEntry{};
        outEntry.mSourceId = sourceId;
        // Without an amount list reaching this position, the entry keeps its source id and the
        // defaults for the rest.
        if (j < family.mAmountParamIds.size())
        {
            outEntry.mBaseValueParamId = At(family.mBaseValueParamIds, j);
            outEntry.mTotalValueParamId = At(family.mTotalValueParamIds, j);
            outEntry.mMinValueParamId = At(family.mMinValueParamIds, j);
            outEntry.mMaxValueParamId = At(family.mMaxValueParamIds, j);
            outEntry.mAmountParamId = family.mAmountParamIds[j];
            if (j < family.mEnvelopes.size())
                outEntry.mEnvelope = family.mEnvelopes[j];
        }
        // The pointer leads into mFamilies itself, so a caller can edit the family in place, but
        // only while that family stays in the map.
        if (outLocation != nullptr)
            *outLocation = {&family, j};
        return true;
    }
    return false;
}

// Searches the families of all slots, since several pages may drive one parameter. The list is
// cleared first, so it holds nothing from an earlier call, and the id comes back unchanged whether
// or not entries were found.
std::int32_t ParamMappingMgr::CollectMappingEntries(std::int32_t destinationId, MappingEntryList& outEntries) const
{
    outEntries.Clear();
    if (destinationId == kNoParam)
        return destinationId;
    for (std::uint32_t s = 0; s < kSlots; ++s)
    {
        for (const auto& [name, family] : mSlots[s].mFamilies)
        {
            for (std::size_t j = 0; j < family.mDestinationIds.size(); ++j)
            {
                if (family.mDestinationIds[j] != destinationId)
                    continue;
                const std::int32_t source = At(family.mSourceIds, j);
                // On a slot page only the sources of the selected slot count. The source is looked
                // up in the table of slot 0, and a slot of -1 there means the slot whose family is
                // being scanned: in slot 2 it becomes 2, and the entry is kept only while
                // mSelectedSlot is 2.
                if (family.mPageRef.mType == kMappingTypeSlot)
                {
                    const auto& main = mSlots[0].mMappableParams;
                    const auto info = main.find(source);
                    if (info == main.end())
                        continue;
                    const std::int32_t infoSlot =
                        info->second.mSlot == -1 ? static_cast<std::int32_t>(s) : info->second.mSlot;
                    if (infoSlot != mSelectedSlot)
                        continue;
                }
                // A position with a destination but no source drives nothing, so it must not use
                // up room in the list.
                if (source == kNoParam)
                    continue;
                MappingEntry entry;
                entry.mSourceId = source;
                entry.mBaseValueParamId = At(family.mBaseValueParamIds, j);
                entry.mTotalValueParamId = At(family.mTotalValueParamIds, j);
                entry.mMinValueParamId = At(family.mMinValueParamIds, j);
                entry.mMaxValueParamId = At(family.mMaxValueParamIds, j);
                entry.mAmountParamId = At(family.mAmountParamIds, j);
                if (j < family.mEnvelopes.size())
                    entry.mEnvelope = family.mEnvelopes[j];
                // A destination holds at most 36 entries; assignment refuses
                // more, so a full list here means damaged preset data.
                if (!outEntries.Append(entry))
                {
                    VLOG("parameters", kLogError, "ParamMappingMgr: more than ", kMaxMappingEntries,
                         " mappings drive parameter ", destinationId, "; the others are ignored");
                    // The entries appended so far stay in the list and are still applied by the
                    // callers.
                    return destinationId;
                }
            }
        }
    }
    return destinationId;
}

// The qualified call reaches the free function of the same name. Unqualified, the lookup would
// stop at this member.
float ParamMappingMgr::GetEntryContribution(const MappingEntry& entry, std::int32_t destinationId) const
{
    HostValueReader reader(mHost);
    return WrapperLib::GetEntryContribution(entry, IsTwoItem(destinationId), reader);
}

// Source values are read from the host at the time of the call, so a source that has just moved
// must be written before the sum is taken.
float ParamMappingMgr::SumContributions(const MappingEntryList& entries, std::int32_t destinationId) const
{
    HostValueReader reader(mHost);
    return WrapperLib::SumContributions(entries, destinationId, IsTwoItem(destinationId), reader);
}

// Serves the entries without an amount, the direct links: their source mirrors the destination's
// base rather than adding to it. Whatever drives that source gets the same link value, and its
// total value parameter, if it has one, gets the destination's value.
void ParamMappingMgr::ApplyEntriesToLinks(const MappingEntryList& entries, std::int32_t destinationId, float linkValue,
                                          float destinationValue)
{
    for (const MappingEntry& entry : entries)
    {
        // Entries with an amount are left to ApplyEntriesToCompanions, so the two methods divide
        // the list between them without overlap.
        if (entry.mSourceId == kNoParam || entry.mAmountParamId != kNoParam)
            continue;
        Write(kMappingSourceInternal, entry.mSourceId, linkValue);
        for (const std::int32_t upstream : FindSourcesOfParam(entry.mSourceId))
        {
            Write(kMappingSourceInternal, upstream, linkValue);
            std::int32_t total = kNoParam;
            if (FindTotalValueParam(upstream, total))
                Write(kMappingSourceInternal, total, destinationValue);
        }
        RefreshParamSelectors(entry.mSourceId, destinationId, 0);
        UpdateMappedParamTitle(entry.mSourceId);
    }
    // Stands outside the loop so that the destination is written even when it has no entries or no
    // direct link.
    Write(kMappingSourceInternal, destinationId, destinationValue);
}

// Serves the entries with an amount. Base and total are the same for the whole list, but the
// companion values are worked out per entry because each has its own amount.
void ParamMappingMgr::ApplyEntriesToCompanions(const MappingEntryList& entries, std::int32_t destinationId,
                                               float baseValue, float totalValue)
{
    for (const MappingEntry& entry : entries)
    {
        if (entry.mSourceId == kNoParam || entry.mAmountParamId == kNoParam)
            continue;
        const MappingCompanionValues values =
            ComputeCompanionValues(baseValue, totalValue, ValueOf(entry.mAmountParamId));
        Write(kMappingSourceInternal, entry.mBaseValueParamId, values.mBase);
        Write(kMappingSourceInternal, entry.mTotalValueParamId, values.mTotal);
        Write(kMappingSourceInternal, destinationId, values.mTotal);
        Write(kMappingSourceInternal, entry.mMinValueParamId, values.mMin);
        Write(kMappingSourceInternal, entry.mMaxValueParamId, values.mMax);
    }
}

// Gives -1 when the reserved parameter does not exist. Otherwise the index is worked out from the
// parameter's value and its item count, the same count SelectMacroForEditing uses for the way
// back.
std::int32_t ParamMappingMgr::GetSelectedMacroIndex() const
{
    const auto id = Reserved("Macro Edited");
    if (!id)
        return -1;
    return GetMacroIndexFromValue(ReservedItemCount("Macro Edited"), ValueOf(static_cast<std::int32_t>(*id)));
}

void ParamMappingMgr::SelectMacroForEditing(std::int32_t macroIndex)
{
    const auto id = Reserved("Macro Edited");
    if (!id)
        return;
    // This write carries the gesture origin, unlike the internal writes that only keep companions
    // and links in step.
    Write(kMappingSourceGesture, static_cast<std::int32_t>(*id),
          GetMacroEditedValue(macroIndex, ReservedItemCount("Macro Edited")));
}

namespace
{
// Answers the questions ResolveDestination asks about conditions: values, parameter numbers by
// name, item counts and whether a sample is loaded. Without a host the answers are 0 or false.
class HostConditionSource : public IParamValueSource
{
public:
    explicit HostConditionSource(const IParamMappingHost* host) : mHost(host) {}
    float GetNormalizedValue(ParamId id) const override
    {
        ParamValue value;
        if (mHost == nullptr || !mHost->GetParamValue(id, value) || !value.IsFloat())
            return 0.0f;
        return value.GetFloat();
    }
    // outNumber is left as it was when the name is not found, so callers must look at the result
    // first.
    bool FindParamNumber(std::uint32_t instrument, const std::string& name, ParamId& outNumber) const override
    {
        if (mHost == nullptr)
            return false;
        const auto found = mHost->GetParamIdFromName(instrument, name);
        if (found)
            outNumber = *found;
        return found.has_value();
    }
    std::size_t GetItemCount(ParamId id) const override
    {
        const ParameterDescriptor* desc = mHost != nullptr ? mHost->GetParamDescriptor(id) : nullptr;
        return desc != nullptr ? desc->GetNbItems() : 0;
    }
    // A sample is held as data, not as a float. A parameter without the sample flag, one with a
    // float value and one with null data therefore all count as having no sample.
    bool IsSampleActive(ParamId id) const override
    {
        const ParameterDescriptor* desc = mHost != nullptr ? mHost->GetParamDescriptor(id) : nullptr;
        if (desc == nullptr || (desc->mFlags & kParamFlagIsAudioSampleObject) == 0)
            return false;
        ParamValue value;
        if (!mHost->GetParamValue(id, value) || value.IsFloat() || value.GetData() == nullptr)
            return false;
        // A cleared sample is still an archived record, with an empty name.
        return !JuceVeloranLib::LoadAudioSample(value.GetData(), value.GetSize()).IsEmpty();
    }

private:
    const IParamMappingHost* mHost;
};
} // namespace

ResolvedDestination ParamMappingMgr::ResolveDestinationFor(const MappingDestination& destination,
                                                           std::uint32_t instrument, std::int32_t slot) const
{
    HostConditionSource source(mHost);
    return ResolveDestination(destination, instrument, slot, source);
}

// --- Base values -------------------------------------------------------------------

float ParamMappingMgr::GetOrAddBaseValue(std::vector<std::pair<std::int32_t, float>>& list, std::int32_t id,
                                         float value)
{
    // A base that is already known wins over the value passed in. With nothing stored, 0.4 is kept
    // and returned; a later call with 0.9 still returns 0.4. Callers pass the destination's
    // current value, which already contains contributions once a mapping has been applied, so
    // taking it again would count them twice.
    for (const auto& [key, base] : list)
    {
        if (key == id)
            return base;
    }
    list.emplace_back(id, value);
    return value;
}

// Replaces the stored base or adds the first one. Both helpers search before they append, which
// keeps at most one pair for an id.
void ParamMappingMgr::SetBaseValue(std::vector<std::pair<std::int32_t, float>>& list, std::int32_t id, float value)
{
    for (auto& [key, base] : list)
    {
        if (key == id)
        {
            base = value;
            return;
        }
    }
    list.emplace_back(id, value);
}

// --- Propagation (message thread) -----------------------------------------------------

void ParamMappingMgr::PropagateMacro(std::int32_t macroId, float value)
{
    // Only macros spread their value here; any other id, or one without a descriptor, leaves
    // everything untouched.
    const ParameterDescriptor* desc = Descriptor(macroId);
    if (!IsMacroDescriptor(desc))
        return;
    EditScope scope(*this);
    // The macro is written before the loop because ApplyBaseValue sums the contributions from
    // current parameter values and would otherwise work with the old position.
    Write(kMappingSourceInternal, macroId, value);
    // Goes through at most 64 mappings. An index without a target is passed over rather than
    // ending the loop, as later ones may still be in use.
    for (std::size_t i = 0; i < desc->mNbMapping && i < 64; ++i)
    {
        std::int32_t destination = kNoParam;
        if (FindMappingTarget(macroId, destination, i))
            ApplyBaseValue(kMappingSourceRelated, destination,
                           GetOrAddBaseValue(mBaseValues, destination, ValueOf(destination)));
    }
}

// Sets a destination from its base: base 0.3 with contributions of 0.5 gives 0.8, and with 0.9 it
// is held at 1.0. The base stays separate from that total, so moving the sources back restores the
// destination. depth counts the macros already passed on this chain.
void ParamMappingMgr::ApplyBaseValue(ChangeSource origin, std::int32_t destinationId, float base, int depth)
{
    if (destinationId == kNoParam)
        return;
    EditScope scope(*this);
    MarkDirty();
    MappingEntryList entries;
    CollectMappingEntries(destinationId, entries);
    const float sum = SumContributions(entries, destinationId);
    const float total = std::clamp(base + sum, 0.0f, 1.0f);
    // The base is stored without clamping, so the part of it outside 0..1 is not lost for the next
    // sum.
    SetBaseValue(mBaseValues, destinationId, base);
    ApplyEntriesToLinks(entries, destinationId, base, total);
    ApplyEntriesToCompanions(entries, destinationId, base, total);
    // The steps above write with the internal origin. Only changes from the host or from an origin
    // above 10 also need the final write of the total.
    if (origin == kMappingSourceHost || origin > 10)
        Write(kMappingSourceFinal, destinationId, total);
    // A part macro passes a main macro's movement on to its own destinations.
    const ParameterDescriptor* desc = Descriptor(destinationId);
    // The internal flag bit is masked out first, so an id gives the same answer with and without
    // it.
    if (IsMacroDescriptor(desc) && (static_cast<ParamId>(destinationId) & ~kInternalParamIdFlag) > 999999)
    {
        // Mappings may form a cycle, and this limit ends the recursion. The destination has its
        // new value by then; only the targets behind it are left out.
        if (depth >= kMaxMappingHops)
        {
            VLOG("parameters", kLogError, "ParamMappingMgr: mapping chain through ", destinationId,
                 " is too long; cut");
            return;
        }
        for (std::size_t i = 0; i < desc->mNbMapping && i < 64; ++i)
        {
            std::int32_t other = kNoParam;
            // The next destination keeps its own base. It changes because the macro just written
            // now contributes a different amount to its sum.
            if (FindMappingTarget(destinationId, other, i))
                ApplyBaseValue(kMappingSourceRelated, other, GetOrAddBaseValue(mBaseValues, other, ValueOf(other)),
                               depth + 1);
        }
    }
}

// Works the other way round from ApplyBaseValue: value is the total that the destination has to
// show, and the base is what remains without the contributions. A value of 0.6 with contributions
// of 0.2 gives base 0.4, so the next evaluation arrives at 0.6 again.
void ParamMappingMgr::RebaseDestination(ChangeSource origin, std::int32_t destinationId, float value)
{
    if (destinationId == kNoParam)
        return;
    EditScope scope(*this);
    MarkDirty();
    MappingEntryList entries;
    CollectMappingEntries(destinationId, entries);
    const float sum = SumContributions(entries, destinationId);
    const float base = value - sum;
    // The links need a valid parameter value, while the stored base may lie outside the range.
    // Value 0.1 with contributions of 0.3 gives base -0.2: the links show 0, yet -0.2 plus 0.3
    // still leads back to 0.1.
    const float clampedBase = std::clamp(base, 0.0f, 1.0f);
    SetBaseValue(mBaseValues, destinationId, base);
    ApplyEntriesToLinks(entries, destinationId, clampedBase, value);
    ApplyEntriesToCompanions(entries, destinationId, base, value);
    if (origin == kMappingSourceHost || origin > 10)
    {
        // Direct link sources follow the base, so they receive the clamped base in their final
        // write, not the destination's value.
        for (const MappingEntry& entry : entries)
        {
            if (entry.mSourceId != kNoParam && entry.mAmountParamId == kNoParam)
                Write(kMappingSourceFinal, entry.mSourceId, clampedBase);
        }
    }
    // With these origins, only entries that have an amount and whose source lies in a slot other
    // than 0 are handled. An id that SlotOf cannot place is passed over.
    if (origin > 10)
    {
        const ParameterDescriptor* desc = Descriptor(destinationId);
        for (const MappingEntry& entry : entries)
        {
            std::uint32_t sourceSlot = 0;
            if (entry.mSourceId == kNoParam || entry.mAmountParamId == kNoParam ||
                !SlotOf(entry.mSourceId, sourceSlot) || sourceSlot == 0)
                continue;
            // The counts are checked because points 0 and 1 are indexed below and mXCount is a
            // divisor. For a destination with items, both points go to 0 and the size becomes one
            // part of the count, for instance 0.25 for four points.
            if (desc != nullptr && desc->GetNbItems() >= 1 && entry.mEnvelope.mXCount >= 2 &&
                entry.mEnvelope.mYCount >= 2)
            {
                Write(kMappingSourceInternal, entry.mEnvelope.mXParamIds[0], 0.0f);
                Write(kMappingSourceInternal, entry.mEnvelope.mYParamIds[0], 0.0f);
                Write(kMappingSourceInternal, entry.mEnvelope.mXParamIds[1], 0.0f);
                Write(kMappingSourceInternal, entry.mEnvelope.mYParamIds[1], 0.0f);
                Write(kMappingSourceInternal, entry.mEnvelope.mSizeParamId,
                      1.0f / static_cast<float>(entry.mEnvelope.mXCount));
            }
            Write(kMappingSourceFinal, destinationId, value);
        }
    }
}

// Follows the first mapping of a source that was set to value. A plain target takes the value as
// its base and ends the chain, a mappable target with at most one mapping passes it on by
// recursion, and one with several mappings spreads it as a macro. depth bounds chains that lead
// back to themselves.
void ParamMappingMgr::PropagateMappable(ChangeSource origin, std::int32_t sourceId, float value, int depth)
{
    if (depth >= kMaxMappingHops)
    {
        VLOG("parameters", kLogError, "ParamMappingMgr: mapping chain through ", sourceId, " is too long; cut");
        return;
    }
    EditScope scope(*this);
    std::uint32_t sourceSlot = 0;
    // True when nothing drives this source and it lies in slot 0, so the edit starts here and is
    // not the continuation of a chain. SlotOf fills sourceSlot before the last comparison reads
    // it.
    const bool alone = FindSourcesOfParam(sourceId).empty() && SlotOf(sourceId, sourceSlot) && sourceSlot == 0;
    std::int32_t target = kNoParam;
    if (!FindMappingTarget(sourceId, target, 0))
        return;
    const ParameterDescriptor* targetDesc = Descriptor(target);
    const bool mappable = targetDesc != nullptr && (targetDesc->mMappingFlags & kMappingFlagMappable) != 0;
    if (!mappable)
    {
        ChangeSource next = kMappingSourceInternal;
        if (alone)
        {
            // The undo step is recorded for the target before ApplyBaseValue changes it.
            if (origin >= kMappingSourceGesture && mHost != nullptr)
                mHost->RecordParamUndo(origin, static_cast<ParamId>(target), value, false);
            next = origin != kMappingSourceHost ? kMappingSourceGesture : kMappingSourceRelated;
        }
        else
            SetBaseValue(mBaseValues, target, value);
        ApplyBaseValue(next, target, value);
        // Instrument links are applied only where the chain ends at a parameter that is not
        // mappable, after that parameter has its new value.
        ApplyInstrumentLinks(target);
        return;
    }
    if (targetDesc->mNbMapping <= 1)
    {
        if (origin >= kMappingSourceGesture && mHost != nullptr)
            mHost->RecordParamUndo(origin, static_cast<ParamId>(target), value, false);
        PropagateMappable(origin, target, value, depth + 1);
    }
    else
    {
        // With several targets behind it, the undo step names the source instead of the target and
        // passes true as the last argument.
        if (origin >= kMappingSourceGesture && mHost != nullptr)
            mHost->RecordParamUndo(origin, static_cast<ParamId>(sourceId), value, true);
        SetBaseValue(mBaseValues, target, value);
        ApplyBaseValue(kMappingSourceInternal, target, value);
        // The value is read back after ApplyBaseValue, so the macro spreads its clamped total
        // including contributions from other sources, not the raw value. With value 0.8 and
        // contributions of 0.3 it passes on 1.0.
        PropagateMacro(target, ValueOf(target));
    }
    if (origin == kMappingSourceController || origin >= kMappingSourceGesture)
    {
        // BeginParamEdit here and EndParamEdit below test the same condition and must stay paired
        // around the final write. A target that SlotOf cannot place marks the preset with slot -1.
        if (alone && mHost != nullptr)
        {
            mHost->BeginParamEdit(kMappingSourceGesture, static_cast<ParamId>(target));
            std::uint32_t targetSlot = 0;
            mHost->MarkPresetModified(SlotOf(target, targetSlot) ? static_cast<std::int32_t>(targetSlot) : -1,
                                      targetDesc->mSingleId);
        }
        // With one mapping the target simply carries the incoming value. Otherwise its own
        // contributions have been added, so the current value is the one to report.
        Write(kMappingSourceFinal, target, targetDesc->mNbMapping == 1 ? value : ValueOf(target));
        if (alone && mHost != nullptr)
            mHost->EndParamEdit(kMappingSourceGesture, static_cast<ParamId>(target));
    }
}

// Brings a mapping up to date after its amount, envelope, minimum or maximum was edited. The
// descriptor names the mappable parameter and the mapping index, from which the source and then
// the destination are found; the edited id finally picks the entry within the destination's list.
void ParamMappingMgr::OnMappingParamEdited(ChangeSource origin, std::int32_t id)
{
    const ParameterDescriptor* desc = Descriptor(id);
    constexpr std::uint32_t kFlags = kMappingFlagIsMappingAmountParam | kMappingFlagIsMappingAmountEnvParam |
                                     kMappingFlagIsMappingMinValueParam | kMappingFlagIsMappingMaxValueParam;
    std::uint32_t slot = 0;
    if (desc == nullptr || (desc->mMappingFlags & kFlags) == 0 || !SlotOf(id, slot))
        return;
    EditScope scope(*this);
    std::int32_t source = kNoParam;
    // The search ends with the first slot table that has a match, so the lowest identifier is
    // chosen within that table, not across all of them.
    for (std::uint32_t r = 0; r < kSlots && source == kNoParam; ++r)
    {
        // Lowest identifier first so that the owner does not depend on hash order.
        for (const auto& [infoId, info] : mSlots[r].mMappableParams)
        {
            const std::int32_t infoSlot = info.mSlot < 0 ? mCurrentSlot : info.mSlot;
            if (infoSlot == static_cast<std::int32_t>(slot) && info.mName == desc->mMappableParam &&
                (source == kNoParam || infoId < source))
                source = infoId;
        }
    }
    // A negative mapping index stands for the first mapping.
    std::int32_t destination = kNoParam;
    if (source == kNoParam ||
        !FindMappingTarget(source, destination,
                           desc->mMappingIndex < 0 ? 0 : static_cast<std::size_t>(desc->mMappingIndex)))
        return;
    MappingEntryList entries;
    CollectMappingEntries(destination, entries);
    const bool twoItems = IsTwoItem(destination);
    for (const MappingEntry& entry : entries)
    {
        if (entry.mMinValueParamId == kNoParam || entry.mMaxValueParamId == kNoParam)
        {
            ApplyBaseValue(origin, entry.mSourceId, GetOrAddBaseValue(mBaseValues, destination, ValueOf(destination)));
            return;
        }
        // A destination with two items has no partial range, so the limits are put back to 0 and 1
        // before they are read for the amount. Limits that are already right are not written
        // again.
        if (twoItems)
        {
            if (ValueOf(entry.mMinValueParamId) != 0.0f)
                Write(kMappingSourceInternal, entry.mMinValueParamId, 0.0f);
            if (ValueOf(entry.mMaxValueParamId) != 1.0f)
                Write(kMappingSourceInternal, entry.mMaxValueParamId, 1.0f);
        }
        const float minV = ValueOf(entry.mMinValueParamId);
        const float maxV = ValueOf(entry.mMaxValueParamId);
        // Folds the signed range into 0..1 with 0.5 as no movement. Minimum 0.2 and maximum 0.8
        // give 0.8, which BuildEvaluation unfolds again to 0.6; with the limits swapped the result
        // is 0.2, or -0.6.
        const float amount = (maxV - minV + 1.0f) * 0.5f;
        // The minimum is also the base of the mapping, so moving it rebases the destination, and
        // the work is complete at this point.
        if (id == entry.mMinValueParamId && (desc->mMappingFlags & kMappingFlagIsMappingMinValueParam) != 0)
        {
            Write(kMappingSourceInternal, entry.mBaseValueParamId, minV);
            Write(kMappingSourceInternal, entry.mAmountParamId, amount);
            ApplyBaseValue(origin, destination, minV);
            return;
        }
        // A new maximum changes the amount only. The base stays, and the call after the loop
        // recomputes the destination, as it does for an edited amount or envelope.
        if (id == entry.mMaxValueParamId && (desc->mMappingFlags & kMappingFlagIsMappingMaxValueParam) != 0)
            Write(kMappingSourceInternal, entry.mAmountParamId, amount);
    }
    ApplyBaseValue(origin, destination, GetOrAddBaseValue(mBaseValues, destination, ValueOf(destination)));
}

// Considers only parameters of slot 0, where a negative slot counts as the current one, and takes
// the lowest identifier so that the answer does not depend on map order. The first table with a
// match decides, even if that parameter has no target at the index.
bool ParamMappingMgr::FindMappingTargetByName(const std::string& name, std::int32_t& outTarget, std::size_t index) const
{
    for (std::uint32_t r = 0; r < kSlots; ++r)
    {
        std::int32_t best = kNoParam;
        for (const auto& [id, info] : mSlots[r].mMappableParams)
        {
            const std::int32_t infoSlot = info.mSlot < 0 ? mCurrentSlot : info.mSlot;
            if (infoSlot == 0 && info.mName == name && (best == kNoParam || id < best))
                best = id;
        }
        if (best != kNoParam)
            return FindMappingTarget(best, outTarget, index);
    }
    return false;
}

// Sets up to two further parameters when the given one has changed, as listed for the current
// slot's instrument. The links are not followed further from the parameters written here.
void ParamMappingMgr::ApplyInstrumentLinks(std::int32_t id)
{
    if (mCurrentSlot < 0 || mCurrentSlot >= 3 || mHost == nullptr)
        return;
    const std::uint32_t instrument = mSlots[mCurrentSlot].mInstrumentId;
    // The id indexes mInstrumentData, so one outside the table has to stop here.
    if (instrument >= kInstrumentCount)
        return;
    const auto slot = static_cast<std::uint32_t>(mCurrentSlot);
    for (const MappingLink& link : mConfig.mInstrumentData[instrument].mLinks)
    {
        if (ResolveName(slot, link.mName) != id || link.mLinkedParam.empty())
            continue;
        const auto linked = ResolveName(slot, link.mLinkedParam);
        if (!linked)
            continue;
        // A condition of -1 means none. Otherwise the linked parameter must hold exactly the
        // stated value before it is overwritten: with condition 0 and linked value 1, a parameter
        // at 0 moves to 1 and one at 0.5 stays. A failed condition also leaves out the second
        // parameter.
        if (link.mLinkedIfValue != -1.0f && ValueOf(*linked) != link.mLinkedIfValue)
            continue;
        Write(kMappingSourceRelated, *linked, link.mLinkedValue);
        if (link.mLinkedParam2.empty())
            continue;
        const auto linked2 = ResolveName(slot, link.mLinkedParam2);
        // Checked after the first write, so this condition sees any effect that write had on the
        // second parameter.
        if (!linked2 || (link.mLinkedIfValue2 != -1.0f && ValueOf(*linked2) != link.mLinkedIfValue2))
            continue;
        Write(kMappingSourceRelated, *linked2, link.mLinkedValue2);
    }
}

// --- The evaluation table ------------------------------------------------------------

std::unique_ptr<MappingEvaluation> ParamMappingMgr::BuildEvaluation() const
{
    // Flattens the maps into arrays in which a destination owns a run of mEntries and a source
    // owns a run of mTargets. Evaluation then needs no names, families or descriptors.
    auto table = std::make_unique<MappingEvaluation>();
    std::map<ParamId, std::vector<std::uint32_t>> targetsOfSource;
    // Adds one destination with its mapped entries, its fixed entries or both. They must be
    // appended together, because a destination refers to them by first index and count only.
    auto addDestination = [&](ParamId id, float base, const MappingEntryList* entries,
                              const std::vector<EvalEntry>* fixed) {
        EvalDestination destination;
        destination.mId = id;
        destination.mBase = base;
        destination.mTwoStep = IsTwoItem(static_cast<std::int32_t>(id));
        const ParameterDescriptor* desc = Descriptor(static_cast<std::int32_t>(id));
        destination.mIsSource = desc != nullptr && (desc->mMappingFlags & kMappingFlagMappable) != 0;
        // Taken before anything is appended; the count is the growth since then. If the table
        // holds 5 entries and 3 are added, the run starts at 5 and has length 3.
        destination.mFirstEntry = static_cast<std::uint32_t>(table->mEntries.size());
        HostValueReader reader(mHost);
        if (entries != nullptr)
        {
            for (const MappingEntry& entry : *entries)
            {
                EvalEntry eval;
                eval.mSourceId = static_cast<ParamId>(entry.mSourceId);
                // The value at build time, which ComputeFrom starts from for sources other than
                // the moving one.
                eval.mSourceValue = ValueOf(entry.mSourceId);
                eval.mHasAmount = entry.mAmountParamId != kNoParam;
                // The parameter stores the amount with its centre at 0.5: 0.75 becomes 0.5, 0.25
                // becomes -0.5, and 0.5 has no effect.
                eval.mAmount = eval.mHasAmount ? (ValueOf(entry.mAmountParamId) - 0.5f) * 2.0f : 0.0f;
                // Valid minimums lie in 0..1, so -1 can mark an entry without one; TakeBase tests
                // for it.
                eval.mMinValue = entry.mMinValueParamId != kNoParam ? ValueOf(entry.mMinValueParamId) : -1.0f;
                const MappingEnvelope& envelope = entry.mEnvelope;
                // A point needs both coordinates and a place in the fixed arrays, so the smallest
                // of the three numbers limits the loop below.
                const std::size_t points = static_cast<std::size_t>(
                    std::min<std::uint64_t>({envelope.mXCount, envelope.mYCount, kMaxEnvelopePoints}));
                eval.mPointCount = static_cast<std::uint8_t>(points);
                for (std::size_t p = 0; p < points; ++p)
                {
                    eval.mX[p] = ValueOf(envelope.mXParamIds[p]);
                    eval.mY[p] = ValueOf(envelope.mYParamIds[p]);
                }
                const float size = envelope.mSizeParamId != kNoParam ? ValueOf(envelope.mSizeParamId) : 0.0f;
                // There is one segment fewer than points, so four points allow at most three. The
                // test for zero points is needed because the unsigned subtraction would otherwise
                // wrap around.
                eval.mSegmentCount = static_cast<std::uint8_t>(
                    points > 0 ? std::min(GetEnvelopeSegmentCount(envelope.mXCount, size), points - 1) : 0);
                table->mEntries.push_back(eval);
            }
        }
        if (fixed != nullptr)
            table->mEntries.insert(table->mEntries.end(), fixed->begin(), fixed->end());
        destination.mEntryCount = static_cast<std::uint32_t>(table->mEntries.size()) - destination.mFirstEntry;
        const auto position = static_cast<std::uint32_t>(table->mDestinations.size());
        for (std::uint32_t e = destination.mFirstEntry; e < destination.mFirstEntry + destination.mEntryCount; ++e)
            targetsOfSource[table->mEntries[e].mSourceId].push_back(position);
        table->mDestinations.push_back(destination);
    };

    // Fixed links, by destination.
    std::map<ParamId, std::vector<EvalEntry>> fixedByTarget;
    for (const ParamMappingEntry& link : mFixedLinks)
    {
        EvalEntry eval;
        eval.mSourceId = link.mMacroId;
        eval.mHasAmount = true;
        // The range of a fixed link is already signed and is not unfolded from 0..1: minimum 0.2
        // and maximum 0.9 give 0.7. The minimum enters through the destination's base.
        eval.mAmount = link.mMax - link.mMin;
        fixedByTarget[link.mTargetId].push_back(eval);
    }
    // The set brings a destination driven from several families down to one, since
    // CollectMappingEntries gathers the entries of all of them at once.
    std::set<std::int32_t> destinations;
    for (std::uint32_t s = 0; s < kSlots; ++s)
    {
        for (const auto& [name, family] : mSlots[s].mFamilies)
        {
            for (std::size_t j = 0; j < family.mDestinationIds.size(); ++j)
            {
                if (family.mDestinationIds[j] != kNoParam && At(family.mSourceIds, j) != kNoParam)
                    destinations.insert(family.mDestinationIds[j]);
            }
        }
    }
    for (const std::int32_t d : destinations)
    {
        MappingEntryList entries;
        CollectMappingEntries(d, entries);
        // The current value serves as base only until one has been stored. The flag records which
        // it was, so that TakeBase can prefer an entry's minimum over a mere current value.
        float base = ValueOf(d);
        bool stored = false;
        for (const auto& [key, value] : mBaseValues)
        {
            if (key == d)
            {
                base = value;
                stored = true;
            }
        }
        const auto fixed = fixedByTarget.find(static_cast<ParamId>(d));
        addDestination(static_cast<ParamId>(d), base, &entries,
                       fixed != fixedByTarget.end() ? &fixed->second : nullptr);
        table->mDestinations.back().mHasStoredBase = stored;
        // The fixed entries have been copied into the table by now. Erasing them keeps the loop
        // below from adding the same destination a second time.
        if (fixed != fixedByTarget.end())
            fixedByTarget.erase(fixed);
    }
    for (const auto& [target, entries] : fixedByTarget)
    {
        // For targets with fixed links only, a stored base comes first, then the minimum of the
        // first link to that target, and 0 if neither is found.
        float base = 0.0f;
        bool found = false;
        for (const auto& [key, value] : mFixedBaseValues)
        {
            if (key == target)
            {
                base = value;
                found = true;
            }
        }
        if (!found)
        {
            for (const ParamMappingEntry& link : mFixedLinks)
            {
                if (link.mTargetId == target)
                {
                    base = link.mMin;
                    break;
                }
            }
        }
        addDestination(target, base, nullptr, &entries);
    }
    // Sources come out of the map in ascending id order, and the targets of each are stored next
    // to one another so that a first index and a count describe them.
    for (const auto& [source, targets] : targetsOfSource)
    {
        EvalSource eval;
        eval.mId = source;
        eval.mFirstTarget = static_cast<std::uint32_t>(table->mTargets.size());
        eval.mTargetCount = static_cast<std::uint32_t>(targets.size());
        table->mTargets.insert(table->mTargets.end(), targets.begin(), targets.end());
        table->mSources.push_back(eval);
    }
    table->Sort();
    // One above the last published version; PublishEvaluation adopts it as the current one.
    table->mVersion = mEvaluationVersion + 1;
    return table;
}

void ParamMappingMgr::PublishEvaluation()
{
    mEvaluationDirty = false;
    auto table = BuildEvaluation();
    // The version must be read before the move, which leaves table null.
    mEvaluationVersion = table->mVersion;
    mPublisher.Publish(std::move(table));
    mPublisher.Reclaim();
}

// --- Audio side --------------------------------------------------------------------

namespace
{
// The base of destination position p for a source: a direct link sets it to
// the source's value; otherwise the base this evaluation holds for it, else
// the stored base, else (taken by a source with an amount) the value of that
// entry's minimum, else the destination's value. What is taken is kept.
float TakeBase(const MappingEvaluation& table, std::uint32_t p, const EvalEntry* own, float value,
               std::vector<MappingEvaluation::BaseSnapshot>& snapshot, std::uint32_t stamp)
{
    const EvalDestination& destination = table.mDestinations[p];
    // The snapshot has one place for each destination position. A place with another stamp is left
    // over from an earlier evaluation and is refilled, so the vector need not be cleared in
    // between.
    MappingEvaluation::BaseSnapshot& held = snapshot[p];
    if (own != nullptr && !own->mHasAmount)
        held = {value, stamp};
    else if (held.mStamp != stamp)
    {
        float base = destination.mBase;
        // With no stored base, an entry minimum of 0.25 is used even if the destination stands at
        // 0.7, since that value may already contain contributions.
        if (!destination.mHasStoredBase && own != nullptr && own->mMinValue >= 0.0f)
            base = own->mMinValue;
        held = {base, stamp};
    }
    return held.mValue;
}

void ComputeFrom(const MappingEvaluation& table, ParamId sourceId, float value, const EngineValueArrays& arrays,
                 MappingOutput& out, int depth, std::vector<MappingEvaluation::BaseSnapshot>& snapshot,
                 std::uint32_t stamp)
{
    const EvalSource* source = table.FindSource(sourceId);
    if (source == nullptr)
        return;
    // A cycle in the mappings ends here.
    if (depth >= kMaxMappingHops)
        return;
    const bool useArrays = !arrays.IsEmpty();
    for (std::uint32_t t = 0; t < source->mTargetCount; ++t)
    {
        const std::uint32_t position = table.mTargets[source->mFirstTarget + t];
        const EvalDestination& destination = table.mDestinations[position];
        const EvalEntry* own = nullptr;
        for (std::uint32_t e = 0; e < destination.mEntryCount && own == nullptr; ++e)
        {
            if (table.mEntries[destination.mFirstEntry + e].mSourceId == sourceId)
                own = &table.mEntries[destination.mFirstEntry + e];
        }
        const float base = TakeBase(table, position, own, value, snapshot, stamp);
        float sum = 0.0f;
        for (std::uint32_t e = 0; e < destination.mEntryCount; ++e)
        {
            const EvalEntry& entry = table.mEntries[destination.mFirstEntry + e];
            // The moving source counts with its new value, as the arrays may still hold the old
            // one. For the others the arrays are consulted if there are any, starting from the
            // value stored in the table.
            float x = entry.mSourceValue;
            if (entry.mSourceId == sourceId)
                x = value;
            else if (useArrays)
                arrays.Read(entry.mSourceId, x);
            sum += entry.Contribution(x, destination.mTwoStep);
        }
        const float total = std::clamp(base + sum, 0.0f, 1.0f);
        out.Add(destination.mId, total);
        // Direct links mirror the base and not the total, as ApplyEntriesToLinks does on the
        // message thread.
        for (std::uint32_t e = 0; e < destination.mEntryCount; ++e)
        {
            const EvalEntry& entry = table.mEntries[destination.mFirstEntry + e];
            if (!entry.mHasAmount && entry.mSourceId != kNoParamId)
                out.Add(entry.mSourceId, base);
        }
        // The next level receives the clamped total, which is what this destination now holds as a
        // source.
        if (destination.mIsSource)
            ComputeFrom(table, destination.mId, total, arrays, out, depth + 1, snapshot, stamp);
    }
}
} // namespace

// Evaluates against a snapshot held by the caller. TakeBase keeps bases in it, so several sources
// moved with the same snapshot build on each other's results. True means that a table was there;
// out may still be empty if the source drives nothing.
bool ParamMappingMgr::ComputeMacroDestinations(ParamId sourceId, float value, const EngineValueArrays& arrays,
                                               MappingOutput& out, MappingBaseSnapshot& bases) const
{
    // The overload takes a snapshot and calls back here, so CopyBaseValues must leave it marked as
    // taken, or the two would call each other without end.
    if (!bases.IsTaken())
        return ComputeMacroDestinations(sourceId, value, arrays, out);
    const MappingEvaluation* table = bases.GetTable();
    if (table == nullptr)
        return false;
    ComputeFrom(*table, sourceId, value, arrays, out, 0, bases.GetBases(), bases.GetStamp());
    return true;
}

// Form for a single source: the snapshot is local, and the bases kept in it are gone when the call
// returns.
bool ParamMappingMgr::ComputeMacroDestinations(ParamId sourceId, float value, const EngineValueArrays& arrays,
                                               MappingOutput& out) const
{
    MappingBaseSnapshot bases;
    CopyBaseValues(bases);
    return ComputeMacroDestinations(sourceId, value, arrays, out, bases);
}

// Describes one mapping of a parameter, looked up first as a source and then as a destination.
// Only the first target or the first entry is reported, even if there are more.
bool ParamMappingMgr::FindMappingOfParam(ParamId id, ParamMappingEntry& outEntry) const
{
    // The table belongs to the publisher, so the pointer is used only while the reader exists, and
    // the result is copied out.
    MappingEvaluationPublisher::Reader reader(mPublisher);
    const MappingEvaluation* table = reader.Get();
    if (table == nullptr)
        return false;
    if (const EvalSource* source = table->FindSource(id); source != nullptr && source->mTargetCount > 0)
    {
        const EvalDestination& destination = table->mDestinations[table->mTargets[source->mFirstTarget]];
        outEntry = ParamMappingEntry{};
        outEntry.mMacroId = id;
        outEntry.mTargetId = destination.mId;
        for (std::uint32_t e = 0; e < destination.mEntryCount; ++e)
        {
            const EvalEntry& entry = table->mEntries[destination.mFirstEntry + e];
            if (entry.mSourceId == id)
            {
                outEntry.mMin = destination.mBase;
                // The range is the base plus the signed amount, without clamping. Base 0.2 and
                // amount 0.5 give 0.2 to 0.7, a negative amount puts the maximum below the
                // minimum, and a direct link with amount 0 makes both equal.
                outEntry.mMax = destination.mBase + entry.mAmount;
                break;
            }
        }
        return true;
    }
    // Reached when the id drives nothing. A destination without entries is refused because the
    // first entry is read below.
    const EvalDestination* destination = table->FindDestination(id);
    if (destination == nullptr || destination->mEntryCount == 0)
        return false;
    const EvalEntry& entry = table->mEntries[destination->mFirstEntry];
    outEntry = ParamMappingEntry{};
    outEntry.mMacroId = entry.mSourceId;
    outEntry.mTargetId = id;
    outEntry.mMin = destination->mBase;
    outEntry.mMax = destination->mBase + entry.mAmount;
    return true;
}
} // namespace Veloran::WrapperLib
