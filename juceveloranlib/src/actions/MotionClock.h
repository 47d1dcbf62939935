#pragma once

#include <cstdint>
#include <functional>

namespace Veloran::JuceVeloranLib
{
// Nanoseconds of a monotonic clock. The timed actions read time through one
// of these, so tests step it by hand instead of waiting.
using MotionClock = std::function<std::int64_t()>;

// std::chrono::steady_clock in nanoseconds.
MotionClock SteadyMotionClock();
} // namespace Veloran::JuceVeloranLib
