/*
 * Serialises an assignment change into a fixed block of 24 bytes, built from shifts so that the
 * byte order doesn't depend on the machine.
 */
#include "juceveloranlib/src/Midi/MidiAssignmentChange.h"

#include <cstring>

namespace Veloran::JuceVeloranLib
{
namespace
{
void PutInt(std::uint8_t* at, std::int32_t value)
{
    // Shifting the unsigned form keeps negative values well defined: -1 becomes FF FF FF FF, 74
    // becomes 4A 00 00 00.
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

void PutFloat(std::uint8_t* at, float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    PutInt(at, static_cast<std::int32_t>(bits));
}
} // namespace

std::array<std::uint8_t, MidiAssignmentChange::kSize> MidiAssignmentChange::Encode() const
{
    // The zero initialisation matters: bytes 22 and 23 are not written below.
    std::array<std::uint8_t, kSize> bytes{};
    PutInt(&bytes[0], mParamId);
    PutInt(&bytes[4], mController);
    PutInt(&bytes[8], mChannel);
    PutFloat(&bytes[12], mMin);
    PutFloat(&bytes[16], mMax);
    bytes[20] = mRelative ? 1 : 0;
    bytes[21] = mControllerConfig ? 1 : 0;
    return bytes;
}
} // namespace Veloran::JuceVeloranLib
