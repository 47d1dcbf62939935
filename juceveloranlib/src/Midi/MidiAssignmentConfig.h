#pragma once

#include <array>
#include <atomic>
#include <cstddef>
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

// An RPN or NRPN assignment; range ends as n / 16383.
struct MidiRPNAssignment
{
    bool mSendRPNByAction = false;
    std::int32_t mParamId = -1;
    std::uint16_t mMin = 0;
    std::uint16_t mMax = 16383;
};

// The take-over words of the files, by mode value.
enum MidiTakeoverMode : std::int32_t
{
    kTakeoverNone = 0,
    kTakeoverHook = 1,
    kTakeoverScale = 2,
    kTakeoverLegacyRelative = 3,
    kTakeoverKnob = 4,
    kTakeoverGlobal = 5,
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
    static constexpr std::int32_t kNbRPNNumbers = 16384;
    static constexpr std::size_t kMaxNameBytes = 127;

    explicit MidiAssignmentConfig(const std::string& name = std::string());
    MidiAssignmentConfig(const MidiAssignmentConfig&) = delete;
    MidiAssignmentConfig& operator=(const MidiAssignmentConfig&) = delete;

    // The key of (controller, channel); false when either is out of range.
    static bool GetKey(std::int32_t controller, std::int32_t channel, std::uint32_t& outKey);
    // value x 127 rounded half away from zero, limited to 0..127.
    static std::uint8_t ToStoredRange(float value);
    // The first bytes of name, at most maxBytes, ending on a UTF-8 character boundary.
    static std::string CutName(const std::string& name, std::size_t maxBytes);
    // value x 16383 rounded the same way, limited to 0..16383.
    static std::uint16_t ToStoredRPNRange(float value);
    // The key of (number, channel) in the RPN and NRPN maps; false when out of range.
    static bool GetRPNKey(std::int32_t number, std::int32_t channel, std::uint32_t& outKey);

    // Message thread: copies every assignment, the maps and the flags (not the name).
    void CopyAssignmentsFrom(const MidiAssignmentConfig& other);

    // Message thread.
    const std::string& GetName() const { return mName; }
    // Cut to its first 127 bytes.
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
    // The key assigned to the parameter: its live controller, else the first
    // (lowest) ignored entry that names it; false when none.
    bool FindAssignmentOfParam(std::int32_t paramId, std::int32_t& outController, std::int32_t& outChannel) const;

    // Editing by MIDI learn and the file reader (message thread). A parameter
    // holds at most one assignment (controller, RPN or NRPN): assigning it
    // elsewhere removes the previous one. Setters act only on an existing entry.
    std::int32_t GetParamId(std::int32_t controller, std::int32_t channel) const;
    bool AssignCC(std::int32_t controller, std::int32_t channel, std::int32_t paramId, bool ignore);
    // An entry marked ignore stays in place.
    bool UnassignCC(std::int32_t controller, std::int32_t channel);
    bool SetRange(std::int32_t controller, std::int32_t channel, float min, float max);
    bool SetRelative(std::int32_t controller, std::int32_t channel, bool relative);
    bool SetTakeoverMode(std::int32_t controller, std::int32_t channel, std::int32_t mode);
    bool AssignRPN(std::int32_t number, std::int32_t channel, std::int32_t paramId, bool sendRPNByAction, bool isNRPN);
    bool UnassignRPN(std::int32_t number, std::int32_t channel, bool isNRPN);
    bool SetRPNRange(std::int32_t number, std::int32_t channel, float min, float max, bool isNRPN);
    // Removes any assignment (controller not marked ignore, RPN, NRPN) of the parameter.
    void UnassignParam(std::int32_t paramId);
    const std::map<std::uint32_t, MidiRPNAssignment>& GetRPNAssignments(bool isNRPN) const
    {
        return isNRPN ? mNRPNAssignments : mRPNAssignments;
    }

    bool IsReadOnly() const { return mBlocksUserConfig.load(std::memory_order_acquire); }
    void SetReadOnly(bool readOnly) { mBlocksUserConfig.store(readOnly, std::memory_order_release); }

    // Read-only: set on a controller configuration, while it is current the
    // user configuration does not answer.
    std::atomic<bool> mBlocksUserConfig{false};
    // Message thread.
    bool mModified = false;

private:
    static std::uint64_t Pack(const MidiAssignment& assignment);
    static MidiAssignment Unpack(std::uint64_t word);

    std::string mName;
    std::atomic<bool> mHasName{false};
    std::atomic<bool> mDefaultName{false};
    std::array<std::atomic<std::uint64_t>, kNbAssignableControllers> mAssignments;
    // RPN and NRPN keys (number + channel x 16384); message thread only.
    std::map<std::uint32_t, MidiRPNAssignment> mRPNAssignments;
    std::map<std::uint32_t, MidiRPNAssignment> mNRPNAssignments;
};
} // namespace Veloran::JuceVeloranLib
