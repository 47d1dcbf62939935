/*
 * Resolves fixed lists of parameter names to ids for each slot, and maps controller ids of slot 0
 * to their counterparts in slots 1 and 2. FillSlot looks the names up in an instrument's
 * description and stores the ids in one of two table sets; the getters read the set that
 * GetReadSet picks, and SwapSlot exchanges the sets of one slot. SlotControllerRouting builds its
 * routes from the instrument in slot 0, and RefreshSlot then takes controller targets from the
 * current set. The table must therefore be filled or swapped for a slot before that slot is
 * refreshed.
 */
#include "wrapperlib/src/Params/ReservedParamIdTable.h"

#include "basictools/Log.h"
#include "wrapperlib/src/Params/IParametersModifier.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/ParamId.h"

#include <string>
#include <utility>

namespace Veloran::WrapperLib
{
namespace
{
constexpr const char* kChannel = "internal";
constexpr const char* kPanicName = "Panic";

std::optional<std::uint32_t> FindName(const InstrumentParamDesc* description, const std::string& name)
{
    // A missing description is treated like a missing name, so callers need no check of their own.
    if (description == nullptr)
        return std::nullopt;
    return description->GetParamIdFromName(name);
}

const InstrumentParamDesc* FindDescription(std::uint32_t instrumentId)
{
    // Instrument id 0 stands for an empty slot and is not looked up.
    if (instrumentId == 0)
        return nullptr;
    return CSingleton<InstrumentParamDescArray>::GetInstance()->Find(instrumentId);
}

template <class Row>
void ClearRow(Row& row)
{
    // Relaxed order makes each cell whole by itself but promises nothing about the row as a unit;
    // the same holds for the other row functions.
    for (auto& entry : row)
        entry.store(-1, std::memory_order_relaxed);
}

// Stores slot * 1000000 + index for every name of the list, -1 for the missing ones.
template <class Row, class Names>
void FillRow(Row& row, const Names& names, const InstrumentParamDesc* description, std::uint32_t slot)
{
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        const std::optional<std::uint32_t> index = FindName(description, names[i]);
        // Index 12 in slot 2 is stored as 2000012. Without a description each cell becomes -1.
        const std::int32_t id = index ? static_cast<std::int32_t>(*index + slot * kParamIdSlotStride) : -1;
        row[i].store(id, std::memory_order_relaxed);
    }
}

template <class Row>
void SwapRows(Row& first, Row& second)
{
    for (std::size_t i = 0; i < first.size(); ++i)
    {
        // Atomics cannot be swapped as objects, so the values are exchanged cell by cell, in
        // separate steps.
        const std::int32_t kept = first[i].load(std::memory_order_relaxed);
        first[i].store(second[i].load(std::memory_order_relaxed), std::memory_order_relaxed);
        second[i].store(kept, std::memory_order_relaxed);
    }
}
} // namespace

ReservedParamIdTable::ReservedParamIdTable(IParametersModifier* modifier) : mModifier(modifier)
{
    for (std::uint32_t set = 0; set < kNbSets; ++set)
    {
        for (std::uint32_t slot = 0; slot < kNbSlots; ++slot)
        {
            // Zero would be a usable id, index 0 of slot 0, so the cells must start at -1 to read
            // as absent.
            ClearRow(mGeneralIds[set][slot]);
            ClearRow(mReservedVstIds[set][slot]);
            ClearRow(mReservedInternalIds[set][slot]);
            ClearRow(mMidiControllerIds[set][slot]);
        }
    }
}

void ReservedParamIdTable::FillSlot(std::uint32_t instrumentId, std::uint32_t tableSet, std::uint32_t slot)
{
    if (slot >= kNbSlots || tableSet >= kNbSets)
        return;

    if (instrumentId == 0)
    {
        ClearRow(mGeneralIds[tableSet][slot]);
        ClearRow(mReservedVstIds[tableSet][slot]);
        ClearRow(mReservedInternalIds[tableSet][slot]);
        ClearRow(mMidiControllerIds[tableSet][slot]);
        return;
    }

    const InstrumentParamDesc* const description = FindDescription(instrumentId);
    // Logged but not left early: the fills below then write -1 everywhere, so no id of the
    // previous instrument remains.
    if (description == nullptr)
        VLOG(kChannel, kLogError, "ReservedParamIdTable: no descriptions for instrument ", instrumentId);
    FillRow(mGeneralIds[tableSet][slot], kGeneralParamNames, description, slot);
    FillRow(mReservedVstIds[tableSet][slot], kReservedVstParamNames, description, slot);
    FillRow(mReservedInternalIds[tableSet][slot], kReservedInternalParamNames, description, slot);
    // Every slot gets its controller row, so that the routes of slots 1 and 2 find their targets.
    FillRow(mMidiControllerIds[tableSet][slot], kMidiControllerParamNames, description, slot);
}

std::uint32_t ReservedParamIdTable::GetReadSet() const
{
    // Only mode 1 selects the second set; any other mode, or no modifier, reads the current one.
    return mModifier != nullptr && mModifier->GetAlternateStateMode() == 1 ? kSecondSet : kCurrentSet;
}

template <std::size_t N>
std::optional<std::uint32_t> ReservedParamIdTable::Read(const Rows<N>& rows, std::uint32_t set, unsigned slot,
                                                        unsigned position)
{
    if (set >= kNbSets || slot >= kNbSlots || position >= N)
        return std::nullopt;
    const std::int32_t id = rows[set][slot][position].load(std::memory_order_relaxed);
    if (id == kNoId)
        return std::nullopt;
    return static_cast<std::uint32_t>(id);
}

std::optional<std::uint32_t> ReservedParamIdTable::GetGeneralParamId(unsigned slot, unsigned position) const
{
    return Read(mGeneralIds, GetReadSet(), slot, position);
}

std::optional<std::uint32_t> ReservedParamIdTable::GetReservedVstParamId(unsigned slot, unsigned position) const
{
    return Read(mReservedVstIds, GetReadSet(), slot, position);
}

std::optional<std::uint32_t> ReservedParamIdTable::GetReservedInternalParamId(unsigned slot, unsigned position) const
{
    return Read(mReservedInternalIds, GetReadSet(), slot, position);
}

// Takes the set from the caller instead of GetReadSet, so that routing does not depend on the
// alternate state mode.
std::optional<std::uint32_t> ReservedParamIdTable::GetMidiControllerParamIdInSet(std::uint32_t tableSet, unsigned slot,
                                                                                 unsigned position) const
{
    return Read(mMidiControllerIds, tableSet, slot, position);
}

void ReservedParamIdTable::SwapSlot(std::uint32_t slot, bool swap)
{
    if (!swap || slot >= kNbSlots)
        return;
    // All four rows move together, so that one set keeps describing one instrument. Route targets
    // are not touched here and hold the former ids until RefreshSlot runs.
    SwapRows(mGeneralIds[kCurrentSet][slot], mGeneralIds[kSecondSet][slot]);
    SwapRows(mReservedVstIds[kCurrentSet][slot], mReservedVstIds[kSecondSet][slot]);
    SwapRows(mReservedInternalIds[kCurrentSet][slot], mReservedInternalIds[kSecondSet][slot]);
    SwapRows(mMidiControllerIds[kCurrentSet][slot], mMidiControllerIds[kSecondSet][slot]);
}

void SlotControllerRouting::Build(IParametersModifier& modifier)
{
    const InstrumentParamDesc* const description = FindDescription(modifier.GetSlotInstrumentId(0));
    // The routes stay empty, so the next RefreshSlot tries to build them again.
    if (description == nullptr)
        return;

    if (const std::optional<std::uint32_t> panic = FindName(description, kPanicName))
    {
        // The same id is inserted once for slot 1 and once for slot 2, which relies on mRoutes
        // keeping equal keys.
        for (int slot = 1; slot <= 2; ++slot)
            mRoutes.emplace(*panic, SlotControllerRoute{slot, 0, false, std::nullopt, std::nullopt});
    }

    for (std::size_t position = 0; position < kMidiControllerParamNames.size(); ++position)
    {
        const std::string name = kMidiControllerParamNames[position];
        const std::optional<std::uint32_t> shared = FindName(description, name);
        // The shared name leads to both slots, a prefixed one to its own slot: "OnlySlot1_" sits
        // at index 0 and is used only in the pass for slot 1.
        const std::optional<std::uint32_t> only[2] = {FindName(description, "OnlySlot1_" + name),
                                                      FindName(description, "OnlySlot2_" + name)};
        for (int slot = 1; slot <= 2; ++slot)
        {
            const std::optional<std::uint32_t> transfer =
                FindName(description, "SlotTransfer" + std::to_string(slot) + "_" + name);
            // The target stays empty until RefreshSlot supplies it; transfer is empty when the
            // instrument has no such parameter.
            const SlotControllerRoute route{slot, static_cast<int>(position), true, transfer, std::nullopt};
            if (shared)
                mRoutes.emplace(*shared, route);
            if (only[slot - 1])
                mRoutes.emplace(*only[slot - 1], route);
        }
    }
}

void SlotControllerRouting::RefreshSlot(std::uint32_t slot, IParametersModifier& modifier,
                                        const ReservedParamIdTable& table)
{
    // Done before the slot is examined, so even a call for slot 0 can build the routes. It changes
    // no target, because routes exist only for slots 1 and 2.
    if (mRoutes.empty())
        Build(modifier);

    const int slotNumber = static_cast<int>(slot);
    if (!modifier.IsSlotActive(slot))
    {
        // Only the targets are dropped. The routes remain, so a slot that becomes active again
        // needs just new targets.
        for (auto& [id, route] : mRoutes)
        {
            if (route.mSlot == slotNumber)
                route.mTarget.reset();
        }
        return;
    }
    if (mRoutes.empty())
        return;

    const InstrumentParamDesc* const description = FindDescription(modifier.GetSlotInstrumentId(slot));
    std::optional<std::uint32_t> panicTarget = FindName(description, kPanicName);
    // The index comes from the slot's own instrument, not from slot 0, and is moved into the
    // slot's range: index 7 in slot 1 becomes 1000007.
    if (panicTarget)
        *panicTarget += slot * kParamIdSlotStride;

    for (auto& [id, route] : mRoutes)
    {
        if (route.mSlot != slotNumber)
            continue;
        // mPosition indexes kMidiControllerParamNames, the list FillSlot used for this row, so
        // both refer to the same name. A controller the slot's instrument lacks leaves the target
        // empty.
        if (route.mIsController)
            route.mTarget = table.GetMidiControllerParamIdInSet(ReservedParamIdTable::kCurrentSet, slot,
                                                                static_cast<unsigned>(route.mPosition));
        else
            route.mTarget = panicTarget;
    }
}
} // namespace Veloran::WrapperLib
