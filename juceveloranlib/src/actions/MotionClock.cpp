#include "juceveloranlib/src/actions/MotionClock.h"

#include <chrono>

namespace Veloran::JuceVeloranLib
{
MotionClock SteadyMotionClock()
{
    return [] {
        return static_cast<std::int64_t>(
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
                .count());
    };
}
} // namespace Veloran::JuceVeloranLib
