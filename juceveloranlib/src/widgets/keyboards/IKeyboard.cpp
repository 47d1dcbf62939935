/*
 * Sorts notes into white and black keys and turns the height of a press into a velocity from 1 to
 * 127.
 */
#include "juceveloranlib/src/widgets/keyboards/IKeyboard.h"

#include <algorithm>
#include <cmath>

namespace Veloran::JuceVeloranLib
{
bool IsWhiteNote(std::uint32_t note)
{
    switch ((note & 0xFFu) % 12u)
    {
    case 1:
    case 3:
    case 6:
    case 8:
    case 10:
        return false;
    default:
        return true;
    }
}

std::int32_t VelocityFromRatio(float ratio)
{
    // std::clamp lets NaN through and converting NaN to an integer is undefined, so it counts as a
    // full press.
    if (std::isnan(ratio))
        ratio = 1.0f;
    ratio = std::clamp(ratio, kInverse127, 1.0f);
    return static_cast<std::int32_t>(ratio * 127.0f);
}

std::int32_t VelocityFromPosition(int position, int extent)
{
    if (extent <= 0)
        return 127;
    return VelocityFromRatio(static_cast<float>(position) / static_cast<float>(extent));
}
} // namespace Veloran::JuceVeloranLib
