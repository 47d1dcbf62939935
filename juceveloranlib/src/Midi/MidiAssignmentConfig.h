#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <string>

namespace Veloran::JuceVeloranLib
{
// One MIDI-learn assignment as a configuration stores it. The range ends are
// kept as integers 0..127 (value x 127, rounded half away from zero).
struct MidiAssignment
{
    std::int32_t mParamId = -1;
    bool mRelative = false;
    std::uint8_t mMin = 0;
    std::uint8_t mMax = 127;
    std::int32_t mTakeoverMode = 0; // 0..7
    bool mDisabled = false;

    float GetMin() const { return static_cast<float>(mMin) / 127.0f; }
    float GetMax() const { return static_cast<float>(mMax) / 127.0f; }
    bool IsAssigned() const { return mParamId != -1; }
};

// One named MIDI-learn configuration: its assignments by key
// (controller + channel x kNbControllersPerChannel).
//
// Threads: assignments and names change on the message thread; the audio
// side reads them through GetAssignment and the name queries, which only
// load atomics (each assignment is one 64-bit word), so a reader never sees
// a half-written assignment.
class MidiAssignmentConfig
{
public:
    static constexpr std::uint32_t kNbControllersPerChannel = 130;
    static constexpr std::uint32_t kNbChannels = 16;
    static constexpr std::uint32_t kNbAssignableControllers = kNbControllersPerChannel * kNbChannels;

    explicit MidiAssignmentConfig(const std::string& name = std::string());
    MidiAssignmentConfig(const MidiAssignmentConfig&) = delete;
    MidiAssignmentConfig& operator=(const MidiAssignmentConfig&) = delete;

    // The key of (controller, channel); false when either is out of range.
    static bool GetKey(std::int32_t controller, std::int32_t channel, std::uint32_t& outKey);
    // value x 127 rounded half away from zero, limited to 0..127.
    static std::uint8_t ToStoredRange(float value);

    // Message thread.
    const std::string& GetName() const { return mName; }
    void SetName(const std::string& name);
    // Any thread.
    bool HasName() const { return mHasName.load(std::memory_order_acquire); }
    // Named "Default" or "Riredez 9 Udadu + 9 Zezure": a controller
    // configuration of that name only answers while no user configuration is named.
    bool HasDefaultName() const { return mDefaultName.load(std::memory_order_acquire); }

    // Any thread; an unassigned key (or one out of range) gives mParamId -1.
    MidiAssignment GetAssignment(std::int32_t controller, std::int32_t channel) const;
    // Message thread; false for a key out of range.
    bool SetAssignment(std::int32_t controller, std::int32_t channel, const MidiAssignment& assignment);
    bool ClearAssignment(std::int32_t controller, std::int32_t channel);
    // The first key (lowest) assigned to the parameter; false when none.
    bool FindAssignmentOfParam(std::int32_t paramId, std::int32_t& outController, std::int32_t& outChannel) const;

    // Set on a controller configuration: while it is current, the user
    // configuration does not answer.
    std::atomic<bool> mBlocksUserConfig{false};
    // Message thread.
    bool mModified = false;
    // Parameter number -> parameter identifier; only named configurations use them.
    std::map<std::uint32_t, std::int32_t> mRpnTable;
    std::map<std::uint32_t, std::int32_t> mNrpnTable;

private:
    static std::uint64_t Pack(const MidiAssignment& assignment);
    static MidiAssignment Unpack(std::uint64_t word);

    std::string mName;
    std::atomic<bool> mHasName{false};
    std::atomic<bool> mDefaultName{false};
    std::array<std::atomic<std::uint64_t>, kNbAssignableControllers> mAssignments;
};
} // namespace Veloran::JuceVeloranLib
