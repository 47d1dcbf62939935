#include "juceveloranlib/src/Midi/MidiAssignmentConfig.h"

#include <cmath>

namespace Veloran::JuceVeloranLib
{
namespace
{
// Word layout: bits 0-31 parameter id, 32-38 minimum, 39-45 maximum,
// 46 relative, 47-49 take-over mode, 50 disabled, 63 assigned.
constexpr std::uint64_t kAssignedBit = 1ull << 63;
constexpr std::uint64_t kUnassigned = 0;
} // namespace

MidiAssignmentConfig::MidiAssignmentConfig(const std::string& name)
{
    for (auto& word : mAssignments)
        word.store(kUnassigned, std::memory_order_relaxed);
    SetName(name);
}

bool MidiAssignmentConfig::GetKey(std::int32_t controller, std::int32_t channel, std::uint32_t& outKey)
{
    if (controller < 0 || channel < 0 || static_cast<std::uint32_t>(controller) >= kNbControllersPerChannel ||
        static_cast<std::uint32_t>(channel) >= kNbChannels)
        return false;
    outKey = static_cast<std::uint32_t>(controller) + static_cast<std::uint32_t>(channel) * kNbControllersPerChannel;
    return true;
}

std::uint8_t MidiAssignmentConfig::ToStoredRange(float value)
{
    if (!(value > 0.0f))
        return 0;
    const double scaled = std::round(static_cast<double>(value) * 127.0); // half away from zero
    return scaled >= 127.0 ? 127 : static_cast<std::uint8_t>(scaled);
}

void MidiAssignmentConfig::SetName(const std::string& name)
{
    mName = name;
    mHasName.store(!name.empty(), std::memory_order_release);
    mDefaultName.store(name == "Default" || name == "Riredez 9 Udadu + 9 Zezure", std::memory_order_release);
}

std::uint64_t MidiAssignmentConfig::Pack(const MidiAssignment& assignment)
{
    std::uint64_t word = static_cast<std::uint32_t>(assignment.mParamId);
    word |= static_cast<std::uint64_t>(assignment.mMin & 0x7Fu) << 32;
    word |= static_cast<std::uint64_t>(assignment.mMax & 0x7Fu) << 39;
    word |= static_cast<std::uint64_t>(assignment.mRelative ? 1u : 0u) << 46;
    word |= static_cast<std::uint64_t>(static_cast<std::uint32_t>(assignment.mTakeoverMode) & 0x7u) << 47;
    word |= static_cast<std::uint64_t>(assignment.mDisabled ? 1u : 0u) << 50;
    return word | kAssignedBit;
}

MidiAssignment MidiAssignmentConfig::Unpack(std::uint64_t word)
{
    MidiAssignment assignment;
    if ((word & kAssignedBit) == 0)
        return assignment;
    assignment.mParamId = static_cast<std::int32_t>(static_cast<std::uint32_t>(word & 0xFFFFFFFFull));
    assignment.mMin = static_cast<std::uint8_t>((word >> 32) & 0x7Fu);
    assignment.mMax = static_cast<std::uint8_t>((word >> 39) & 0x7Fu);
    assignment.mRelative = ((word >> 46) & 1u) != 0;
    assignment.mTakeoverMode = static_cast<std::int32_t>((word >> 47) & 0x7u);
    assignment.mDisabled = ((word >> 50) & 1u) != 0;
    return assignment;
}

MidiAssignment MidiAssignmentConfig::GetAssignment(std::int32_t controller, std::int32_t channel) const
{
    std::uint32_t key = 0;
    if (!GetKey(controller, channel, key))
        return MidiAssignment{};
    return Unpack(mAssignments[key].load(std::memory_order_acquire));
}

bool MidiAssignmentConfig::SetAssignment(std::int32_t controller, std::int32_t channel,
                                         const MidiAssignment& assignment)
{
    std::uint32_t key = 0;
    if (!GetKey(controller, channel, key))
        return false;
    mAssignments[key].store(assignment.IsAssigned() ? Pack(assignment) : kUnassigned, std::memory_order_release);
    return true;
}

bool MidiAssignmentConfig::ClearAssignment(std::int32_t controller, std::int32_t channel)
{
    std::uint32_t key = 0;
    if (!GetKey(controller, channel, key))
        return false;
    mAssignments[key].store(kUnassigned, std::memory_order_release);
    return true;
}

bool MidiAssignmentConfig::FindAssignmentOfParam(std::int32_t paramId, std::int32_t& outController,
                                                 std::int32_t& outChannel) const
{
    for (std::uint32_t key = 0; key < kNbAssignableControllers; ++key)
    {
        const MidiAssignment assignment = Unpack(mAssignments[key].load(std::memory_order_acquire));
        if (assignment.IsAssigned() && assignment.mParamId == paramId)
        {
            outController = static_cast<std::int32_t>(key % kNbControllersPerChannel);
            outChannel = static_cast<std::int32_t>(key / kNbControllersPerChannel);
            return true;
        }
    }
    return false;
}
} // namespace Veloran::JuceVeloranLib
