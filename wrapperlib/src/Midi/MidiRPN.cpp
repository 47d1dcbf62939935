/*
 * Assembles 7-bit controller bytes into a 14-bit parameter number and a 14-bit value. Feed stores
 * one byte per call and runs Build after each data entry byte; Build gives a valid result only
 * when none of the four bytes is marked as not received. One sequence is kept at a time, so value
 * bytes from two channels do not combine.
 */
#include "wrapperlib/src/Midi/MidiRPN.h"

#include "basictools/Log.h"

#include <cmath>
#include <string>

namespace Veloran::WrapperLib
{
namespace
{
std::string SevenBits(std::uint8_t value)
{
    std::string text(7, '0');
    // The highest bit comes first, so 5 gives 0000101.
    for (int bit = 0; bit < 7; ++bit)
        if ((value >> (6 - bit)) & 1)
            text[static_cast<std::size_t>(bit)] = '1';
    return text;
}
} // namespace

bool MidiRPN::IsRpnController(int controller)
{
    return controller == kNrpnMsb || controller == kNrpnLsb || controller == kRpnMsb || controller == kRpnLsb ||
           controller == kDataEntryMsb || controller == kDataEntryLsb;
}

MidiRPNResult MidiRPN::Feed(int channel, int controller, double normalized)
{
    if (channel < 0 || channel > 15 || !IsRpnController(controller))
        return {};
    // A host may hand anything over; keep the byte a valid data byte.
    if (!(normalized >= 0.0))
        normalized = 0.0;
    if (normalized > 1.0)
        normalized = 1.0;
    // Rounding to nearest recovers a byte that was divided by 127: 64 / 127 comes back as 64.
    const auto byte = static_cast<std::uint8_t>(std::lround(normalized * 127.0));
    if (channel != mChannel)
    {
        ResetData();
        mChannel = channel;
    }
    switch (controller)
    {
    case kNrpnMsb:
    case kRpnMsb:
        mParamMsb = byte;
        mIsNrpn = controller == kNrpnMsb;
        // A new number byte drops the value bytes collected so far, so the value has to follow the
        // number.
        ResetData();
        return {};
    case kNrpnLsb:
    case kRpnLsb:
        mParamLsb = byte;
        mIsNrpn = controller == kNrpnLsb;
        ResetData();
        return {};
    case kDataEntryMsb:
        mDataMsb = byte;
        return Build();
    // Only data entry LSB gets here, since the check at the top turned other controllers away.
    default:
        mDataLsb = byte;
        return Build();
    }
}

MidiRPNResult MidiRPN::Build()
{
    if (mParamMsb >= 0x80 || mParamLsb >= 0x80 || mDataMsb >= 0x80 || mDataLsb >= 0x80)
        return {};
    MidiRPNResult result;
    // Number bytes 1 and 8 give 1 * 128 + 8 = 136; 127 and 127 give the maximum, 16383.
    result.mNumber = static_cast<std::uint16_t>(mParamMsb * 128 + mParamLsb);
    result.mValue = static_cast<std::uint16_t>(mDataMsb * 128 + mDataLsb);
    result.mIsNrpn = mIsNrpn;
    result.mChannel = mChannel;
    result.mIsValid = true;
    auto* log = CSingleton<CLog>::GetInstance();
    if (log->IsEnabled("midi", kLogNotice))
    {
        const char* kind = mIsNrpn ? "NPRN" : "RPN";
        log->Log("midi", kLogNotice, "<== ", kind, " Param MSB : ", SevenBits(mParamMsb),
                 " LSB : ", SevenBits(mParamLsb), " => ", static_cast<int>(result.mNumber));
        log->Log("midi", kLogNotice, "<== ", kind, " Data  MSB : ", SevenBits(mDataMsb), " LSB : ", SevenBits(mDataLsb),
                 " => ", static_cast<int>(result.mValue));
    }
    // The number bytes are consumed too, so a further value is reported only after the number was
    // sent again.
    mParamMsb = mParamLsb = mDataMsb = mDataLsb = kNotReceived;
    mIsNrpn = false;
    return result;
}
} // namespace Veloran::WrapperLib
