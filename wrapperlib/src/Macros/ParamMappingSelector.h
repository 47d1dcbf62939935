#pragma once

#include "wrapperlib/src/Macros/ParamMappingInstrumentData.h"
#include "wrapperlib/src/Params/ParamId.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace Veloran::WrapperLib
{
// Points of one amount envelope (x and y lists each).
inline constexpr std::size_t kMaxEnvelopePoints = 32;
// Mappings that may drive one destination.
inline constexpr std::size_t kMaxMappingEntries = 36;
// Identifier lists use -1 for "none".
inline constexpr std::int32_t kNoParam = -1;

// The amount envelope of one mapping entry: the size parameter, then N x-point
// and N y-point parameters.
struct MappingEnvelope
{
    std::int32_t mSizeParamId = kNoParam;
    std::array<std::int32_t, kMaxEnvelopePoints> mXParamIds{};
    std::uint64_t mXCount = 0;
    std::array<std::int32_t, kMaxEnvelopePoints> mYParamIds{};
    std::uint64_t mYCount = 0;
    std::uint64_t mParamCount = 0;
    std::uint64_t mStepCount = 0;

    // Full once it holds 2N + 1 parameters.
    bool IsFull() const { return mParamCount >= 2 * mStepCount + 1; }
    // Assigns the next parameter: size, then x-points, then y-points. False
    // when full or a point list has no room.
    bool AddParam(std::int32_t id);
};

// One mapping that drives a destination.
struct MappingEntry
{
    std::int32_t mSourceId = kNoParam;
    // Used instead of the source's current value unless -1.
    float mCachedSourceValue = -1.0f;
    std::int32_t mBaseValueParamId = kNoParam;
    std::int32_t mTotalValueParamId = kNoParam;
    std::int32_t mMinValueParamId = kNoParam;
    std::int32_t mMaxValueParamId = kNoParam;
    // -1: a direct link without amount.
    std::int32_t mAmountParamId = kNoParam;
    MappingEnvelope mEnvelope;
};

// The entries of one destination, fixed capacity so the audio side never
// allocates: a full list refuses more.
class MappingEntryList
{
public:
    bool Append(const MappingEntry& entry)
    {
        if (mCount >= kMaxMappingEntries)
            return false;
        mEntries[mCount++] = entry;
        return true;
    }
    void Clear() { mCount = 0; }
    bool Full() const { return mCount >= kMaxMappingEntries; }
    const MappingEntry& operator[](std::size_t i) const { return mEntries[i]; }
    MappingEntry& operator[](std::size_t i) { return mEntries[i]; }
    const MappingEntry* begin() const { return mEntries.data(); }
    const MappingEntry* end() const { return mEntries.data() + mCount; }

private:
    std::array<MappingEntry, kMaxMappingEntries> mEntries{};
    std::size_t mCount = 0;
};

// One destination offered by a selector.
struct SelectorChoice
{
    std::int32_t mGroup = 0;
    std::string mValue;
    std::string mLabel;

    bool operator==(const SelectorChoice&) const = default;
};

// What building the choices needs of the manager and the descriptions.
class ISelectorChoiceHost
{
public:
    virtual ~ISelectorChoiceHost() = default;
    // Absolute identifier of the named parameter in the instrument of slot.
    virtual bool ResolveInSlot(const std::string& name, std::int32_t slot, ParamId& outId) const = 0;
    virtual std::string GetMappingDisplayName(ParamId id, bool withPrefix) const = 0;
    virtual bool IsMappable(ParamId id) const = 0;
    // A macro of its slot, or mapped to a parameter that leads to a macro.
    virtual bool IsMacroOrMappedToMacro(ParamId id) const = 0;
    // The mapped slot of the parameter's description.
    virtual std::int32_t GetMappedSlot(ParamId id) const = 0;
};

// The slot a mappable parameter's destinations live in, from its family's
// "dest_slot", the parameter's own slot (-1 none) and the current slot.
std::int32_t GetMappingTargetSlot(std::int32_t destSlot, std::int32_t infoSlot, std::int32_t currentSlot);

// The destination list followed by one plain destination per foreign name.
MappingDestinationList BuildSelectorCandidates(const MappingDestinationList& list,
                                               const std::set<std::string>& foreignNames);

// The choices of the candidates in the target slot: unselectable ones, "-",
// unknown names, empty labels, macros and parameters leading to a macro are
// left out. prefix is put before every label.
std::vector<SelectorChoice> BuildSelectorChoices(const MappingDestinationList& candidates, std::int32_t targetSlot,
                                                 const std::string& prefix, bool withPrefix,
                                                 const ISelectorChoiceHost& host);

// "Macro Edited" value -> macro index: 0 for fewer than one item, else
// trunc(n * value) limited to 0 .. n-1.
std::int32_t GetMacroIndexFromValue(std::size_t itemCount, float value);
// Macro index -> the value that selects it.
float GetMacroEditedValue(std::int32_t macroIndex, std::size_t itemCount);

// Active segments of an envelope with xPointCount x-points: 0 without
// points, else trunc(n * size value) limited to 0 .. n-1.
std::size_t GetEnvelopeSegmentCount(std::size_t xPointCount, float sizeValue);

// The shaping curve of an entry: f for source value x over the first
// segmentCount segments (xs and ys hold segmentCount + 1 values). A later
// segment overrides an earlier one; without segments f = x. A two-item
// destination takes the start value of its segment instead of a line.
float EvaluateEnvelopeCurve(float x, const float* xs, const float* ys, std::size_t segmentCount,
                            bool twoItemDestination);

// The entry's contribution to a destination: amount factor (-1 .. 1) times
// the shaped source value. twoItemDestination: the destination is a discrete
// parameter with 2 items (the curve steps). Reads only; allocates nothing.
float GetEntryContribution(const MappingEntry& entry, bool twoItemDestination, const IParamValueReader& values);
// Sum over the entries; 0 for destination -1.
float SumContributions(const MappingEntryList& entries, std::int32_t destination, bool twoItemDestination,
                       const IParamValueReader& values);

// Values the companions of an entry take for a destination.
struct MappingCompanionValues
{
    float mBase = 0.0f;
    float mTotal = 0.0f;
    float mMin = 0.0f;
    float mMax = 0.0f;
};
MappingCompanionValues ComputeCompanionValues(float baseValue, float totalValue, float amountValue);
} // namespace Veloran::WrapperLib
