#pragma once

#include <cstdint>
#include <string_view>

namespace Veloran::JuceVeloranLib
{
// The easing curves of the GUI XML's animations, by index: 0 "Linear" to
// 30 "BounceEaseInOut", in the order of their names.
constexpr std::int32_t kEasingCount = 31;

// The index of an easing name; any other text gives 0 (linear).
std::int32_t EasingFromName(std::string_view name);
// The name of an index; empty outside 0 .. kEasingCount - 1.
std::string_view EasingName(std::int32_t index);
// The eased progress of t (0 .. 1), in single precision; an index outside the
// table returns t.
float ApplyEasing(float t, std::int32_t easing);
} // namespace Veloran::JuceVeloranLib
