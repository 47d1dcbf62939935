/*
 * Links controlling parameters to the parameters they drive, and adjusts values and curves so that
 * they fit a new link. SetMapping is the central path: it checks the request, records an undo
 * step, stores the target through WriteMappingTarget, releases the old destination, then sets up
 * the new one. Sources with more than one mapping are treated as macros and end in
 * AlignMacroMapping, which fits the macro position or its envelope to the destination's present
 * value. AssignToSelectedMacro, SetSelectedMappingParam and StartMapAssign turn a user's selection
 * into such calls. They share mCurrentSlot and mSelectedMappingParam, so a caller working on
 * another slot switches mCurrentSlot around SetMapping and restores it afterwards.
 */
#include "basictools/CSingleton.h"
#include "basictools/Log.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Macros/ParamMappingMgrInternal.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"

#include <algorithm>
#include <cstring>

namespace Veloran::WrapperLib
{
using namespace MappingDetail;

// Stored targets are relative to slot 0, and the slot offset is added back here. A stored id of S
// read for slot 2 gives S + 2 * kParamIdSlotStride; slot 0, kDestSlotAny and out-of-range slots
// give S itself.
std::int32_t ParamMappingMgr::GetMappedTarget(std::int32_t mappingParamId, std::int32_t targetSlot) const
{
    const std::int32_t stored = ReadStoredTarget(mappingParamId);
    if (stored == kNoParam)
        return kNoParam;
    if (targetSlot == kDestSlotAny || targetSlot < 0 || targetSlot >= 3)
        return stored;
    return stored + targetSlot * static_cast<std::int32_t>(kParamIdSlotStride);
}

// The inverse of GetMappedTarget: it takes the slot offset out of the destination before storing
// it. A destination from a wrong slot is logged and leaves the old target in place, and since
// nothing is returned the caller isn't told. kNoParam is stored unchanged, which clears the
// mapping.
void ParamMappingMgr::WriteMappingTarget(std::int32_t mappingParamId, std::int32_t targetSlot,
                                         std::int32_t destinationId, MappingFamily* family,
                                         std::optional<std::size_t> index)
{
    EditScope scope(*this);
    std::int32_t stored = destinationId;
    if (destinationId != kNoParam && targetSlot != kDestSlotAny && targetSlot != 0)
    {
        std::uint32_t slot = 0;
        // With a specific target slot, the id must lie in that slot or in slot 0. A slot 0 id has
        // no offset to remove, so it's stored as it is and reads back shifted into the target
        // slot.
        if (!SlotOf(destinationId, slot) || (static_cast<std::int32_t>(slot) != targetSlot && slot != 0))
        {
            VLOG("parameters", kLogError, "Can't set mapping: paramid ", destinationId, " doesn't belong to slot ",
                 targetSlot);
            return;
        }
        stored = destinationId - static_cast<std::int32_t>(slot * kParamIdSlotStride);
    }
    if (family != nullptr)
    {
        // The family keeps a cached copy of destinations beside the stored ones. Without a given
        // index the entry is found by its mapping parameter. The cache receives the id as passed,
        // not the slot-relative form.
        std::optional<std::size_t> position = index;
        if (!position)
        {
            const auto found =
                std::find(family->mMappingParamIds.begin(), family->mMappingParamIds.end(), mappingParamId);
            if (found != family->mMappingParamIds.end())
                position = static_cast<std::size_t>(found - family->mMappingParamIds.begin());
        }
        if (position && *position < family->mDestinationIds.size())
            family->mDestinationIds[*position] = destinationId;
    }
    MarkDirty();
    WriteData(kMappingSourceRelated, mappingParamId, &stored, sizeof stored);
}

// Puts an entry in its neutral state: full amount, range 0 to 1, and a single straight envelope
// segment from (0,0) to (1,1), so the curve passes its input through. Entries without an amount
// parameter have nothing to reset.
void ParamMappingMgr::ResetMappingEntryParams(const MappingEntry& entry)
{
    if (entry.mAmountParamId == kNoParam)
        return;
    Write(kMappingSourceInternal, entry.mAmountParamId, 1.0f);
    Write(kMappingSourceInternal, entry.mBaseValueParamId, 0.0f);
    Write(kMappingSourceInternal, entry.mTotalValueParamId, 0.0f);
    Write(kMappingSourceInternal, entry.mMinValueParamId, 0.0f);
    Write(kMappingSourceInternal, entry.mMaxValueParamId, 1.0f);
    const MappingEnvelope& envelope = entry.mEnvelope;
    if (envelope.mXCount >= 2 && envelope.mYCount >= 2)
    {
        Write(kMappingSourceInternal, envelope.mXParamIds[0], 0.0f);
        Write(kMappingSourceInternal, envelope.mYParamIds[0], 0.0f);
        Write(kMappingSourceInternal, envelope.mXParamIds[1], 1.0f);
        Write(kMappingSourceInternal, envelope.mYParamIds[1], 1.0f);
    }
    // The size is a fraction of the point count: 1/n stands for one segment, and
    // InsertEnvelopePoint writes 2/n when it adds a second. With 8 points the value here is 0.125.
    if (envelope.mXCount > 0)
        Write(kMappingSourceInternal, envelope.mSizeParamId, 1.0f / static_cast<float>(envelope.mXCount));
}

// Breadth-first walk along existing mappings, starting at the proposed destination. With A driving
// B and B driving C, a request for C to drive A visits A, then B, then meets C, which is the
// source, and returns true.
bool ParamMappingMgr::WouldCreateCycle(std::int32_t sourceId, std::int32_t destinationId) const
{
    if (destinationId == kNoParam)
        return false;
    if (destinationId == sourceId)
        return true;
    // Follow what the destination drives; reaching the source closes a loop.
    std::vector<std::int32_t> frontier{destinationId};
    std::set<std::int32_t> seen{destinationId};
    for (int hop = 0; hop < kMaxMappingHops * 4 && !frontier.empty(); ++hop)
    {
        std::vector<std::int32_t> next;
        for (const std::int32_t node : frontier)
        {
            const MappableParamInfo* info = FindInfo(node);
            if (info == nullptr)
                continue;
            for (std::size_t i = 0; i < info->mNbMapping && i < 64; ++i)
            {
                std::int32_t target = kNoParam;
                if (!FindMappingTarget(node, target, i))
                    continue;
                if (target == sourceId)
                    return true;
                // A node is expanded once, so branches that meet again aren't walked twice and a
                // loop already present can't keep the walk going.
                if (seen.insert(target).second)
                    next.push_back(target);
            }
        }
        frontier = std::move(next);
    }
    // A frontier is left only when the hop limit ran out. The answer is then unknown and is
    // reported as a cycle, so an overlong chain is refused rather than accepted unchecked.
    return !frontier.empty();
}

// Passing kNoParam as destination removes the mapping. An index of -1 means the sole entry and is
// refused for sources with several. False means a check failed before the target was written. The
// method calls itself to take a destination away from other macro entries.
bool ParamMappingMgr::SetMapping(std::int32_t sourceId, std::int32_t destinationId, std::int32_t index)
{
    const MappableParamInfo* info = FindInfo(sourceId);
    if (info == nullptr || info->mConfig == nullptr)
        return false;
    if (index == -1)
    {
        if (info->mNbMapping > 1)
            return false;
        index = 0;
    }
    if (index < 0 || static_cast<std::uint64_t>(index) >= info->mNbMapping)
        return false;
    if (destinationId != kNoParam && WouldCreateCycle(sourceId, destinationId))
    {
        VLOG("parameters", kLogWarning, "ParamMappingMgr: mapping ", sourceId, " to ", destinationId,
             " refused: it would close a loop");
        return false;
    }
    EditScope scope(*this);
    const std::int32_t targetSlot = TargetSlotOf(*info);
    std::int32_t mappingParam = kNoParam;
    MappingEntry entry;
    std::pair<MappingFamily*, std::size_t> location{nullptr, 0};
    if (!GetMappingEntry(sourceId, static_cast<std::size_t>(index), mappingParam, entry, &location))
        return false;
    const bool isMacro = info->mNbMapping > 1;
    if (destinationId != kNoParam)
    {
        // A destination takes at most 36 mappings, so the audio side's fixed lists always hold them.
        MappingEntryList existing;
        CollectMappingEntries(destinationId, existing);
        const bool already = std::any_of(existing.begin(), existing.end(),
                                         [&](const MappingEntry& e) { return e.mSourceId == sourceId; });
        // A source that already drives this destination is let through even when the list is full,
        // because it's already counted there.
        if (existing.Full() && !already)
        {
            VLOG("parameters", kLogError, "ParamMappingMgr: parameter ", destinationId, " already has ",
                 kMaxMappingEntries, " mappings; mapping refused");
            return false;
        }
    }
    MarkDirty();
    // Must be read before WriteMappingTarget overwrites it: both the undo step and the release of
    // the old destination depend on it.
    const std::int32_t oldDestination = GetMappedTarget(mappingParam, targetSlot);
    if (mHost != nullptr && destinationId != oldDestination)
    {
        const ParameterDescriptor* desc = Descriptor(sourceId);
        const std::string name = (desc != nullptr ? desc->mDisplayName : std::string()) + " : " +
                                 GetMappingDisplayName(oldDestination, true) + " --> " +
                                 GetMappingDisplayName(destinationId, true);
        const std::int32_t source = sourceId;
        // Undo and redo replay the change through SetMapping, so values, listeners and selectors
        // follow as in a direct edit. The callbacks capture this as a plain pointer, so they must
        // not run after the manager is destroyed.
        mHost->AddUndoChange(
            [this, source, oldDestination, index] {
                SetMapping(source, oldDestination, index);
                SetSelectedMappingParam(source);
            },
            [this, source, destinationId, index] {
                SetMapping(source, destinationId, index);
                SetSelectedMappingParam(source);
            },
            name);
    }
    WriteMappingTarget(mappingParam, targetSlot, destinationId, location.first, location.second);
    if (oldDestination != kNoParam)
    {
        // The old destination is no longer driven by this entry. A plain mapping sends out its
        // remembered base value, or its current value if none was recorded. A macro entry is first
        // reset to neutral, and the destination is then rebased on the value it has now.
        if (!isMacro)
        {
            const float v = GetOrAddBaseValue(mBaseValues, oldDestination, ValueOf(oldDestination));
            PropagateMappable(kMappingSourceRelated, oldDestination, v);
        }
        else
        {
            ResetMappingEntryParams(entry);
            RebaseDestination(kMappingSourceRelated, oldDestination, ValueOf(oldDestination));
        }
    }
    if (destinationId != kNoParam)
    {
        // The insert result keeps a destination from being registered a second time for the same
        // slot.
        if (mCurrentSlot >= 0 && mCurrentSlot < 3 &&
            mSlots[mCurrentSlot].mListenedDestinations.insert(destinationId).second)
            RegisterListener(destinationId);
        if (!isMacro)
        {
            const float v = GetOrAddBaseValue(mBaseValues, destinationId, ValueOf(destinationId));
            PropagateMappable(kMappingSourceRelated, destinationId, v);
        }
        else
        {
            // A destination belongs to one macro only.
            const std::size_t macroCount = ReservedItemCount("Macro Edited");
            for (std::uint32_t r = 0; r < kSlots; ++r)
            {
                for (std::size_t k = 0; k < macroCount; ++k)
                {
                    MappingFamily& family = mSlots[r].mFamilies[MacroFamilyName(k)];
                    for (std::size_t i = 0; i < family.mMappingParamIds.size(); ++i)
                    {
                        // The entry just written also holds this destination and must be skipped,
                        // or the new mapping would be removed along with the old ones.
                        if (&family == location.first && i == location.second)
                            continue;
                        if (GetMappedTarget(family.mMappingParamIds[i], mSlots[r].mSlotIndex) != destinationId)
                            continue;
                        const std::int32_t otherSource = i < family.mSourceIds.size() ? family.mSourceIds[i] : kNoParam;
                        // The entry index of that source within its family.
                        std::int32_t otherIndex = 0;
                        // SetMapping counts entries per source, while i counts across the family.
                        // With sources {A, A, B, B} and i = 3, one earlier B is found, so the
                        // entry index is 1.
                        for (std::size_t j = 0; j < i; ++j)
                        {
                            if (family.mSourceIds[j] == otherSource)
                                ++otherIndex;
                        }
                        // The nested call has to run with the slot that owns the other entry, and
                        // the outer call still needs its own slot afterwards for
                        // AlignMacroMapping. The recursion ends at once because a kNoParam
                        // destination never enters this branch.
                        const std::int32_t savedSlot = mCurrentSlot;
                        mCurrentSlot = static_cast<std::int32_t>(r);
                        SetMapping(otherSource, kNoParam, otherIndex);
                        mCurrentSlot = savedSlot;
                    }
                }
            }
            // Read before the entry is reset, since the value becomes the entry's total. With
            // minimum 0 and maximum 1, AlignMacroMapping then works from exactly this value: 0.3
            // stays 0.3.
            const float w = ValueOf(destinationId);
            ResetMappingEntryParams(entry);
            Write(kMappingSourceInternal, entry.mTotalValueParamId, w);
            Write(kMappingSourceInternal, entry.mAmountParamId, 1.0f);
            Write(kMappingSourceInternal, entry.mBaseValueParamId, 0.0f);
            Write(kMappingSourceInternal, entry.mMinValueParamId, 0.0f);
            Write(kMappingSourceInternal, entry.mMaxValueParamId, 1.0f);
            // The remembered base must agree with the entry's base value of 0 written above.
            SetBaseValue(mBaseValues, destinationId, 0.0f);
            // The macro's index among the slot's macros.
            std::int32_t macroIndex = -1;
            if (mCurrentSlot >= 0 && mCurrentSlot < 3)
            {
                const auto& macros = mSlots[mCurrentSlot].mMacroParamIds;
                const auto found = std::find(macros.begin(), macros.end(), sourceId);
                if (found != macros.end())
                    macroIndex = static_cast<std::int32_t>(found - macros.begin());
            }
            // If the macro wasn't found, the index is still -1 and AlignMacroMapping falls back to
            // the selected macro.
            AlignMacroMapping(macroIndex, index);
        }
    }
    RefreshParamSelectors(sourceId, destinationId, index);
    UpdateMappedParamTitle(sourceId);
    // The source may itself be driven by another parameter. That driver's selectors are refreshed
    // too; the first match is enough.
    for (const ActiveMapping& row : CollectActiveMappings())
    {
        if (row.mDestination == sourceId)
        {
            RefreshParamSelectors(row.mSource, sourceId, index);
            break;
        }
    }
    if (mMacroContentPanel != nullptr)
        mMacroContentPanel->Refresh();
    return true;
}

// Bends the curve so that it passes through (x, y), always by using point 1. Returns false and
// writes nothing if the point already lies on an active segment. For the line (0,0) to (1,1), the
// point (0.5, 0.5) is rejected, while (0.5, 0.2) gives (0,0), (0.5,0.2), (1,1) if a third point is
// available. Envelopes with fewer than two points throw.
bool ParamMappingMgr::InsertEnvelopePoint(const MappingEnvelope& envelope, float x, float y)
{
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(envelope.mXCount, kMaxEnvelopePoints));
    const std::size_t active = n > 0 ? GetEnvelopeSegmentCount(n, ValueOf(envelope.mSizeParamId)) : 0;
    for (std::size_t i = 0; i < active && i + 1 < n && i + 1 < envelope.mYCount; ++i)
    {
        const float x0 = ValueOf(envelope.mXParamIds[i]);
        const float x1 = ValueOf(envelope.mXParamIds[i + 1]);
        const float y0 = ValueOf(envelope.mYParamIds[i]);
        const float y1 = ValueOf(envelope.mYParamIds[i + 1]);
        // A flat segment matches on height alone. A sloped one is solved for x at the given y,
        // which avoids dividing by a zero height difference. The comparison is exact, so a point
        // off by rounding counts as new.
        if (x0 <= x && x <= x1 && ((y0 == y1 && y1 == y) || (y1 != y0 && x == (x1 - x0) * (y - y0) / (y1 - y0) + x0)))
            return false;
    }
    if (envelope.mXCount < 2 || envelope.mYCount < 2)
        throw std::out_of_range("envelope point");
    // With a single segment, the old end point moves to place 2 so that the curve keeps its end.
    // This must happen before point 1 is overwritten. If x equals the end point's x, or there is
    // no third point, point 1 is simply replaced.
    if (active == 1 && x != ValueOf(envelope.mXParamIds[1]) && envelope.mXCount >= 3 && envelope.mYCount >= 3)
    {
        Write(kMappingSourceInternal, envelope.mSizeParamId, 2.0f / static_cast<float>(n));
        Write(kMappingSourceInternal, envelope.mXParamIds[2], ValueOf(envelope.mXParamIds[1]));
        Write(kMappingSourceInternal, envelope.mYParamIds[2], ValueOf(envelope.mYParamIds[1]));
    }
    Write(kMappingSourceInternal, envelope.mXParamIds[1], x);
    Write(kMappingSourceInternal, envelope.mYParamIds[1], y);
    return true;
}

// Makes a macro and one of its entries agree with the value the destination already has. If any
// mapped destination of the family is not a two-item switch, the entry's range and curve are used;
// if all are switches, a macro position is sought that suits every one of them.
void ParamMappingMgr::AlignMacroMapping(std::int32_t macroIndex, std::int32_t index)
{
    if (macroIndex == -1)
        macroIndex = GetSelectedMacroIndex();
    if (mCurrentSlot < 0 || mCurrentSlot >= 3 || macroIndex < 0 || index < 0)
        return;
    EditScope scope(*this);
    MappingFamily* family = FindMacroFamily(mSlots[mCurrentSlot], static_cast<std::size_t>(macroIndex));
    if (family == nullptr || static_cast<std::size_t>(index) >= family->mMappingParamIds.size())
        return;
    const std::int32_t readSlot = mCurrentSlot == 0 ? kDestSlotAny : mCurrentSlot;
    const auto at = static_cast<std::size_t>(index);
    const std::int32_t destination = GetMappedTarget(family->mMappingParamIds[at], readSlot);
    if (destination == kNoParam)
        return;
    auto isSwitch = [&](std::int32_t id) {
        const ParameterDescriptor* desc = Descriptor(id);
        return desc != nullptr && desc->GetNbItems() == 2;
    };
    bool allSwitches = true;
    for (std::size_t i = 0; i < family->mTotalValueParamIds.size() && i < family->mMappingParamIds.size(); ++i)
    {
        const std::int32_t d = GetMappedTarget(family->mMappingParamIds[i], readSlot);
        if (d != kNoParam && !isSwitch(d))
            allSwitches = false;
    }
    const std::int32_t macro = at < family->mSourceIds.size() ? family->mSourceIds[at] : kNoParam;
    const std::int32_t minParam = at < family->mMinValueParamIds.size() ? family->mMinValueParamIds[at] : kNoParam;
    const std::int32_t maxParam = at < family->mMaxValueParamIds.size() ? family->mMaxValueParamIds[at] : kNoParam;
    const std::int32_t amountParam = family->mAmountParamIds[at];
    const MappingEnvelope& envelope = family->mEnvelopes[at];
    if (!allSwitches)
    {
        const float total = ValueOf(family->mTotalValueParamIds[at]);
        const float minimum = ValueOf(minParam);
        const float range = ValueOf(maxParam) - minimum;
        // Maps a range of -1 to 1 onto an amount of 0 to 1. Minimum 0.2 and maximum 0.7 give range
        // 0.5 and amount 0.75; an inverted full range gives 0.
        Write(kMappingSourceInternal, amountParam, (range + 1.0f) * 0.5f);
        // The total as a position inside the range: 0.45 between 0.2 and 0.7 gives 0.5. An empty
        // range would divide by zero, so it counts as 1.
        const float c = range != 0.0f ? (total - minimum) / range : 1.0f;
        bool earlier = false;
        // An earlier mapped entry already depends on the macro's position. In that case the macro
        // stays where it is and this entry's curve is bent to meet it; otherwise the macro itself
        // is moved.
        for (std::size_t k = 0; k < at; ++k)
        {
            if (GetMappedTarget(family->mMappingParamIds[k], readSlot) != kNoParam)
            {
                earlier = true;
                break;
            }
        }
        if (earlier && envelope.mXCount >= 2 && envelope.mYCount >= 2)
        {
            const float m = ValueOf(macro);
            if (m != 1.0f)
            {
                // Has to be read before InsertEnvelopePoint changes point 1. A flat start is kept
                // flat at the new height: heights of 0.3 with macro 0.2 and c = 0.8 become 0.8
                // from the first point up to x = 0.5.
                const bool flat = ValueOf(envelope.mYParamIds[0]) == ValueOf(envelope.mYParamIds[1]);
                if (InsertEnvelopePoint(envelope, m, c) && flat)
                {
                    Write(kMappingSourceInternal, envelope.mYParamIds[0], c);
                    Write(kMappingSourceInternal, envelope.mXParamIds[1], m < 0.5f ? 0.5f : m);
                }
            }
            else
            {
                // At macro position 1 there is no room for a point further right, so the curve
                // goes back to one segment that ends at (1, c).
                Write(kMappingSourceInternal, envelope.mSizeParamId, 1.0f / static_cast<float>(envelope.mXCount));
                Write(kMappingSourceInternal, envelope.mYParamIds[1], c);
                Write(kMappingSourceInternal, envelope.mXParamIds[1], m);
            }
        }
        else if (!earlier)
        {
            // Reads the curve backwards to find the macro position that yields c. The first
            // segment reaching c wins, and a flat one gives its left edge. On a segment from (0,0)
            // to (0.5,1), c = 0.4 gives 0.2.
            float position = -1.0f;
            const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(envelope.mXCount, envelope.mYCount));
            const std::size_t active =
                n > 0 ? GetEnvelopeSegmentCount(envelope.mXCount, ValueOf(envelope.mSizeParamId)) : 0;
            for (std::size_t i = 0; i < active && i + 1 < n; ++i)
            {
                const float x0 = ValueOf(envelope.mXParamIds[i]);
                const float x1 = ValueOf(envelope.mXParamIds[i + 1]);
                const float y0 = ValueOf(envelope.mYParamIds[i]);
                const float y1 = ValueOf(envelope.mYParamIds[i + 1]);
                if (y0 == y1 && y0 == c)
                {
                    position = x0;
                    break;
                }
                if (y0 != y1 && std::min(y0, y1) <= c && c <= std::max(y0, y1))
                {
                    position = x0 + (x1 - x0) * (c - y0) / (y1 - y0);
                    break;
                }
            }
            // Without an envelope the curve is the identity.
            if (n == 0 && c >= 0.0f && c <= 1.0f)
                position = c;
            Write(kMappingSourceInternal, macro, position);
        }
        ApplyBaseValue(kMappingSourceRelated, destination, minimum);
        return;
    }
    Write(kMappingSourceInternal, minParam, 0.0f);
    Write(kMappingSourceInternal, maxParam, 1.0f);
    Write(kMappingSourceInternal, amountParam, 1.0f);
    // Starts with the whole macro range and narrows it switch by switch to the positions where
    // each keeps its present state. If one switch allows 0.5 to 1 and the next 0 to 0.7, 0.5 to
    // 0.7 remains and the macro goes to 0.5.
    std::vector<std::pair<float, float>> intervals{{0.0f, 1.0f}};
    for (std::size_t i = 0; i < family->mMappingParamIds.size() && i < family->mEnvelopes.size(); ++i)
    {
        const std::int32_t d = GetMappedTarget(family->mMappingParamIds[i], readSlot);
        if (d == kNoParam || !isSwitch(d))
            continue;
        const float v = ValueOf(d);
        const MappingEnvelope& e = family->mEnvelopes[i];
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(e.mXCount, e.mYCount));
        const std::size_t active = n > 0 ? GetEnvelopeSegmentCount(e.mXCount, ValueOf(e.mSizeParamId)) : 0;
        std::vector<std::pair<float, float>> ranges;
        for (std::size_t j = 0; j < active && j + 1 < n; ++j)
        {
            // A segment belongs to the state of its left point, so the curve is read as steps
            // here, without interpolation.
            if (ValueOf(e.mYParamIds[j]) == v)
                ranges.emplace_back(ValueOf(e.mXParamIds[j]), ValueOf(e.mXParamIds[j + 1]));
        }
        std::vector<std::pair<float, float>> next;
        for (const auto& [lo, hi] : intervals)
        {
            for (const auto& [rlo, rhi] : ranges)
            {
                const float lower = std::max(lo, rlo);
                const float upper = std::min(hi, rhi);
                // The strict comparison drops ranges that merely touch at one point.
                if (lower < upper)
                    next.emplace_back(lower, upper);
            }
        }
        intervals = std::move(next);
    }
    // No position suits all switches. The macro goes to its top, and the last active envelope
    // point of each switch up to this entry is set to that switch's present value, so the curve
    // end matches the current states. Later entries are left alone.
    if (intervals.empty())
    {
        Write(kMappingSourceInternal, macro, 1.0f);
        for (std::size_t i = 0; i <= at && i < family->mEnvelopes.size(); ++i)
        {
            const std::int32_t d = GetMappedTarget(family->mMappingParamIds[i], readSlot);
            if (d == kNoParam || !isSwitch(d))
                continue;
            const MappingEnvelope& e = family->mEnvelopes[i];
            const std::size_t segments =
                e.mXCount > 0 ? GetEnvelopeSegmentCount(e.mXCount, ValueOf(e.mSizeParamId)) : 0;
            if (segments < e.mYCount)
                Write(kMappingSourceInternal, e.mYParamIds[segments], ValueOf(d));
        }
    }
    else
        Write(kMappingSourceInternal, macro, intervals.front().first);
}

// Maps a destination to the next free entry of the selected macro. It does nothing without a valid
// slot, macro or family, or when the last entry is taken.
void ParamMappingMgr::AssignToSelectedMacro(std::int32_t destinationId)
{
    if (destinationId == kNoParam || mSelectedSlot < 0 || mSelectedSlot >= 3)
        return;
    EditScope scope(*this);
    const std::int32_t k = GetSelectedMacroIndex();
    if (k < 0)
        return;
    const MappingFamily* live = FindMacroFamily(mSlots[mSelectedSlot], static_cast<std::size_t>(k));
    if (live == nullptr)
        return;
    const MappingFamily family = *live;
    std::uint32_t destinationSlot = 0;
    // Macros of slots 1 and 2 refuse destinations that lie in slot 0 or belong to no slot.
    if (mSelectedSlot != 0 && (!SlotOf(destinationId, destinationSlot) || destinationSlot == 0))
    {
        VLOG("macro", kLogWarning, "Cannot assign main parameter on a macro of a part.");
        return;
    }
    for (const std::int32_t id : family.mMappingParamIds)
    {
        if (ReadStoredTarget(id) == destinationId)
        {
            SetCurrentMapAssignTarget(destinationId);
            if (mMacroContentPanel != nullptr)
                mMacroContentPanel->Refresh();
            return;
        }
    }
    const std::size_t count = family.mMappingParamIds.size();
    if (count == 0 || ReadStoredTarget(family.mMappingParamIds[count - 1]) != kNoParam)
        return;
    // Walks back to the start of the free run at the end, so gaps between used entries are not
    // filled. For {A, none, B, none, none} the result is 3.
    std::size_t freeEntry = count - 1;
    while (freeEntry > 0 && ReadStoredTarget(family.mMappingParamIds[freeEntry - 1]) == kNoParam)
        --freeEntry;
    const std::int32_t macro = family.mSourceIds.empty() ? kNoParam : family.mSourceIds.front();
    mSelectedMappingParam = macro;
    // SetMapping uses mCurrentSlot for listeners and for finding the macro index, so it has to be
    // the macro's slot during the call.
    const std::int32_t savedSlot = mCurrentSlot;
    mCurrentSlot = mSelectedSlot;
    SetMapping(macro, destinationId, static_cast<std::int32_t>(freeEntry));
    mCurrentSlot = savedSlot;
    SetCurrentMapAssignTarget(destinationId);
    if (mMacroContentPanel != nullptr)
    {
        if (mMacroContentPanel->IsAddDestinationButtonOn())
            mMacroContentPanel->SetAddDestinationButton(false);
        // Assign mode ends after one assignment. The target set just above is cleared again here,
        // after the add button has been released.
        SetMapAssignMode(false);
        SetCurrentMapAssignTarget(kNoParam);
        NotifyMacroAssignedParamIdChanged(kNoParam, false);
        mMacroContentPanel->UpdateMacroEnabling();
    }
    // The family is looked up again after SetMapping. The cached destination is read back from the
    // stored target, so a refused mapping leaves kNoParam here instead of the requested id.
    if (MappingFamily* now = FindMacroFamily(mSlots[mSelectedSlot], static_cast<std::size_t>(k));
        now != nullptr && freeEntry < now->mDestinationIds.size())
        now->mDestinationIds[freeEntry] = GetMappedTarget(now->mMappingParamIds[freeEntry], mSelectedSlot);
}

// Selecting can also create a mapping. An assignable parameter selects itself, and an already
// mapped one selects its target. An unmapped one is linked to a free assignable parameter of the
// selected slot, if there is one. Unknown ids and parameters without exactly one mapping clear the
// selection.
std::int32_t ParamMappingMgr::SetSelectedMappingParam(std::int32_t id)
{
    EditScope scope(*this);
    std::uint32_t slot = 0;
    if (id != kNoParam && !SlotOf(id, slot))
        slot = 0;
    const auto& params = mSlots[slot].mMappableParams;
    const auto found = params.find(id);
    bool single = false;
    if (found == params.end())
        mSelectedMappingParam = kNoParam;
    else
    {
        const ParameterDescriptor* desc = Descriptor(id);
        std::int32_t target = kNoParam;
        if (desc == nullptr || (desc->mMappingFlags & kMappingFlagMappable) == 0 || desc->mNbMapping != 1)
            mSelectedMappingParam = kNoParam;
        else if ((desc->mMappingFlags & kMappingFlagMapAssignable) != 0)
        {
            mSelectedMappingParam = id;
            single = true;
        }
        else if (FindMappingTarget(id, target, 0))
        {
            mSelectedMappingParam = target;
            single = true;
        }
        else
        {
            std::int32_t candidate = kNoParam;
            // Picks the lowest free id, so the choice doesn't depend on the container's order.
            for (const auto& [otherId, info] : params)
            {
                const ParameterDescriptor* other = Descriptor(otherId);
                std::int32_t otherTarget = kNoParam;
                if (other != nullptr && (other->mMappingFlags & kMappingFlagMappable) != 0 &&
                    (other->mMappingFlags & kMappingFlagMapAssignable) != 0 && other->mMappedSlot == mSelectedSlot &&
                    !FindMappingTarget(otherId, otherTarget, 0) && (candidate == kNoParam || otherId < candidate))
                    candidate = otherId;
            }
            if (candidate != kNoParam)
            {
                mSelectedMappingParam = candidate;
                single = true;
                SetMapping(id, candidate, 0);
            }
        }
    }
    if (const auto reserved = Reserved("CurrentMapAssignTargetParamId"))
    {
        std::int32_t target = kNoParam;
        const bool has =
            single && mSelectedMappingParam != kNoParam && FindMappingTarget(mSelectedMappingParam, target, 0);
        // Publishes what the selected parameter drives, or -1 for nothing. A candidate taken just
        // above was chosen because it had no target, so it's published as -1.
        Write(kMappingSourceRelated, static_cast<std::int32_t>(*reserved),
              has ? static_cast<float>(static_cast<std::uint32_t>(target)) : -1.0f);
    }
    return mSelectedMappingParam;
}

// An unknown name changes nothing. For a parameter that is itself a mapping target, the selection
// is cleared but assign mode stays on.
void ParamMappingMgr::StartMapAssign(const std::string& parameterName)
{
    const auto id = ResolveName(0, parameterName);
    if (!id)
        return;
    EditScope scope(*this);
    SetMapAssignMode(true);
    std::int32_t t = SetSelectedMappingParam(*id);
    if (IsMappedParam(*id))
    {
        mSelectedMappingParam = kNoParam;
        return;
    }
    std::int32_t target = kNoParam;
    // SetSelectedMappingParam clears the selection for sources with several mappings, so a macro
    // is selected again here and its first target becomes the current one.
    if (IsMacroParam(*id) && FindMappingTarget(*id, target, 0))
    {
        mSelectedMappingParam = *id;
        t = target;
        SetCurrentMapAssignTarget(t);
    }
    if (t == kNoParam)
        return;
    // For a macro with a target, this is the target's id; otherwise it's the parameter that
    // SetSelectedMappingParam chose.
    if (const auto reserved = Reserved("CurrentParamIdSelectedForMidiCCAssignment"))
        Write(kMappingSourceRelated, static_cast<std::int32_t>(*reserved),
              static_cast<float>(static_cast<std::uint32_t>(t)));
}
} // namespace Veloran::WrapperLib
