#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace Veloran::JuceVeloranLib
{
// The 24-byte data value of "ParamIdMidiAssignmentChanged" through which the
// parameter views learn their assignment (little-endian). The component and
// the MIDI configuration menu both publish it.
struct MidiAssignmentChange
{
    static constexpr std::size_t kSize = 24;
    std::int32_t mParamId = -1;
    std::int32_t mController = -1;
    std::int32_t mChannel = -1;
    float mMin = 0.0f;
    float mMax = 1.0f;
    bool mRelative = false;
    bool mControllerConfig = false;

    std::array<std::uint8_t, kSize> Encode() const;
};
} // namespace Veloran::JuceVeloranLib
