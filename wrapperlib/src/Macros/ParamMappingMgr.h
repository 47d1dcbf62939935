#pragma once

#include "wrapperlib/src/Params/ParamId.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Veloran::WrapperLib
{
// One link of a macro (or mapping source) to one destination parameter: the
// destination follows the source linearly over [mMin, mMax].
struct ParamMappingEntry
{
    ParamId mMacroId = 0xFFFFFFFFu;
    ParamId mTargetId = 0xFFFFFFFFu;
    float mMin = 0.0f;
    float mMax = 1.0f;
    // The destination's value without the macro's contribution.
    float mBaseValue = 0.0f;

    // The destination value for a source value, clamped to [0, 1].
    float Apply(float sourceValue) const;
};

// A destination's mapping as the audio side keeps it for one block: loaded on
// first use, owned by the caller (see ParamMappingMgr::LoadMappingCacheEntry).
struct ParamMappingCacheEntry
{
    bool mLoaded = false;
    ParamId mTargetId = 0xFFFFFFFFu;
    float mCurrentValue = 0.0f;
};

// (identifier, value) as a macro expansion writes it; 8 bytes.
using ParamTargetValue = std::pair<ParamId, float>;

// The macro controls and their links to instrument parameters.
//
// Threads: mappings are added and changed on the message thread; the audio
// side reads them (FindMappingOfParam, ExpandMacro, LoadMappingCacheEntry)
// without lock or allocation. Every change publishes a new immutable table
// with one atomic store; replaced tables are kept until the manager goes, so
// a reader never sees a table freed under it.
class ParamMappingMgr
{
public:
    ParamMappingMgr();
    ~ParamMappingMgr();
    ParamMappingMgr(const ParamMappingMgr&) = delete;
    ParamMappingMgr& operator=(const ParamMappingMgr&) = delete;

    // Hardware slot-selection flags: set while a hardware controller holds the
    // select control of that slot (0 the main layer, 1 and 2 the parts). The
    // audio side keeps its macro path closed while any is set.
    void SetSlotSelected(std::uint32_t slot, bool selected);
    bool IsSlotSelected(std::uint32_t slot) const;
    bool IsAnySlotSelected() const;

    // Message thread. Adds a link from the macro to the destination; a second
    // link of the same pair replaces the first. False for 0xFFFFFFFF ids.
    bool AddMapping(const ParamMappingEntry& entry);
    // Removes every link of the macro to the destination; false when none.
    bool RemoveMapping(ParamId macroId, ParamId targetId);
    // The destination's value without the macros (what a cache entry loads).
    void SetMappingBaseValue(ParamId targetId, float value);
    void ClearMappings();

    // Any thread. The first link of the parameter as a macro or, when it is
    // none, the link that drives it as a destination. False when none.
    bool FindMappingOfParam(ParamId id, ParamMappingEntry& outEntry) const;
    bool IsMacroParam(ParamId id) const;
    bool IsMappedParam(ParamId id) const;

    // Audio side: fills a cache entry of the destination on first use (a
    // loaded entry is left as it is); false when the parameter is no
    // destination.
    bool LoadMappingCacheEntry(ParamId targetId, ParamMappingCacheEntry& inOutEntry) const;
    // The current value of a loaded mapping.
    static float GetMappingCurrentValue(const ParamMappingCacheEntry& entry) { return entry.mCurrentValue; }

    // Audio side: the destinations of the macro with their values for the
    // macro value, appended to outTargets (emptied first) within its reserved
    // capacity, so nothing is allocated. Returns the number of destinations
    // that did not fit (0 normally).
    std::size_t ExpandMacro(ParamId macroId, float value, std::vector<ParamTargetValue>& outTargets) const;

private:
    struct Table
    {
        // By macro, links in insertion order.
        std::unordered_map<ParamId, std::vector<ParamMappingEntry>> mByMacro;
        // By destination: the (macro, position) of the first link to it.
        std::unordered_map<ParamId, std::pair<ParamId, std::size_t>> mByTarget;
        std::unordered_map<ParamId, float> mBaseValues;
    };

    // Message thread, under mEditMutex.
    void Publish(std::unique_ptr<Table> table);
    static void RebuildTargets(Table& table);
    const Table* Current() const { return mTable.load(std::memory_order_acquire); }

    std::array<std::atomic<std::uint8_t>, kSlotCount> mSlotSelected{};
    std::atomic<const Table*> mTable{nullptr};
    std::mutex mEditMutex;
    std::vector<std::unique_ptr<Table>> mTables;
};
} // namespace Veloran::WrapperLib
