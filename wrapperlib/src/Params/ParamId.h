#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Veloran::WrapperLib
{
// A parameter identifier: bit 31 marks an internal parameter (never shown to
// the host); bits 0-30 hold slot * kParamIdSlotStride + index, the index being
// the position in the slot instrument's host-visible or internal list.
using ParamId = std::uint32_t;

inline constexpr ParamId kInternalParamIdFlag = 0x80000000u;
inline constexpr std::uint32_t kParamIdSlotStride = 1000000u;
inline constexpr std::uint32_t kSlotCount = 3;

constexpr bool IsInternalParamId(ParamId id)
{
    return (id & kInternalParamIdFlag) != 0;
}

// The slot that owns the parameter; may be 3 or more for a malformed id,
// which lookups refuse.
constexpr std::uint32_t GetParamIdSlot(ParamId id)
{
    return (id & ~kInternalParamIdFlag) / kParamIdSlotStride;
}

// The position in the host-visible or internal descriptor list.
constexpr std::uint32_t GetParamIdIndex(ParamId id)
{
    return (id & ~kInternalParamIdFlag) % kParamIdSlotStride;
}

// The slot-0 form that indexes an instrument's descriptor tables; bit 31 kept.
constexpr ParamId GetSlot0ParamId(ParamId id)
{
    return id - GetParamIdSlot(id) * kParamIdSlotStride;
}

constexpr ParamId MakeParamId(std::uint32_t slot, std::uint32_t index, bool internal)
{
    const ParamId id = slot * kParamIdSlotStride + index;
    return internal ? (id | kInternalParamIdFlag) : id;
}

// The same id moved to another slot.
constexpr ParamId GetParamIdForSlot(ParamId id, std::uint32_t slot)
{
    return GetSlot0ParamId(id) + slot * kParamIdSlotStride;
}

// The name of a parameter in a slot: the descriptor name for slot 0,
// "_Slot<n>_<name>" for slot n > 0.
std::string GetSlotParamName(std::uint32_t slot, const std::string& name);

// A name of the form "_Slot<n>_<rest>" split into n and the rest; none for any
// other name. n is read as the C conversion reads it (blanks and a plus sign
// before the digits) and saturates far above any slot.
struct SlotParamName
{
    std::uint64_t mSlot = 0;
    std::string mName;
};
std::optional<SlotParamName> SplitSlotParamName(std::string_view text);
} // namespace Veloran::WrapperLib
