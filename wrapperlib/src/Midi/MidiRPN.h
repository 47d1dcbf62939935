#pragma once

#include <cstdint>

namespace Veloran::WrapperLib
{
// One complete registered or non-registered parameter number and its value.
struct MidiRPNResult
{
    std::uint16_t mNumber = 0; // 0 to 16383
    std::uint16_t mValue = 0;  // 0 to 16383
    bool mIsNrpn = false;
    int mChannel = -1;
    bool mIsValid = false;
};

// Collects the control changes of an RPN or NRPN sequence (number MSB/LSB,
// data entry MSB/LSB) and gives one result once a number and a value are
// complete. Used on the host-parameter thread only.
class MidiRPN
{
public:
    static constexpr std::uint8_t kNotReceived = 0xFF;
    static constexpr int kNrpnMsb = 99;
    static constexpr int kNrpnLsb = 98;
    static constexpr int kRpnMsb = 101;
    static constexpr int kRpnLsb = 100;
    static constexpr int kDataEntryMsb = 6;
    static constexpr int kDataEntryLsb = 38;

    MidiRPN() = default;
    virtual ~MidiRPN() = default;

    static bool IsRpnController(int controller);

    // A control change of one of the six controllers above on channel
    // 0 to 15 with a normalised value (clamped to 0..1; NaN counts as 0).
    // Gives a valid result when it completed a value; other controllers and
    // channels are ignored.
    MidiRPNResult Feed(int channel, int controller, double normalized);

    // Valid when all four bytes arrived since the last reset; then they are
    // consumed.
    MidiRPNResult Build();

    void ResetData()
    {
        mDataMsb = kNotReceived;
        mDataLsb = kNotReceived;
    }

    std::uint8_t mParamMsb = 0;
    std::uint8_t mParamLsb = 0;
    std::uint8_t mDataMsb = 0;
    std::uint8_t mDataLsb = 0;
    int mChannel = -1;
    bool mIsNrpn = false;
};
} // namespace Veloran::WrapperLib
