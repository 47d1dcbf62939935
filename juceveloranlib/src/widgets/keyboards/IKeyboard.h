#pragma once

#include <cstdint>

namespace Veloran::JuceVeloranLib
{
// The float nearest 1/127: the smallest ratio a press gives, and the step
// from a velocity to a key parameter's value.
constexpr float kInverse127 = 0.007874016f;

// True for the pitch classes C D E F G A B (taken on the note's low byte).
bool IsWhiteNote(std::uint32_t note);

// Brings the keys of notes first .. first + count - 1 to the front from both
// edges inwards, so that each key's picture overlaps its outer neighbour's:
// upper(note) and lower(note) bring that note's upper and lower key forward.
template <class Upper, class Lower>
void StackKeysFromTheEdges(std::uint32_t first, std::uint32_t count, Upper&& upper, Lower&& lower)
{
    const std::uint32_t f = first;
    const std::uint32_t c = count;
    for (std::uint32_t j = 0; j < c / 2; ++j)
    {
        upper(f + j + 1);
        upper(f + c - j - 2);
        lower(f + j);
        lower(f + c - j - 1);
        if (IsWhiteNote(f + j) && IsWhiteNote(f + j + 1))
            upper(f + j + 1);
        if (IsWhiteNote(f + c - j - 1) && IsWhiteNote(f + c - j - 2))
            upper(f + c - j - 2);
    }
    if (IsWhiteNote(f + c / 2))
        lower(f + c / 2);
}

// Position over extent, clamped to [1/127, 1], times 127, truncated: 1 at
// the top of a key, 127 at or below its bottom edge. An extent of 0 or less
// counts as a press at the bottom.
std::int32_t VelocityFromRatio(float ratio);
std::int32_t VelocityFromPosition(int position, int extent);

// The value a key's parameter takes for a velocity (0 is the note off).
inline float KeyValueOfVelocity(std::int32_t velocity)
{
    return static_cast<float>(velocity) * kInverse127;
}

// What the on-screen keyboards share: a vertical press position becomes a
// velocity, with a rule of each keyboard's own for its black keys.
class IKeyboard
{
public:
    virtual ~IKeyboard() = default;
    virtual std::int32_t ComputeVelocity(bool useBlackKeyRule, bool isWhiteKey, int& position, int& extent) = 0;
};
} // namespace Veloran::JuceVeloranLib
