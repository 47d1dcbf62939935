#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace Veloran::WrapperLib
{
// A set of periodic timers told apart by an integer id, with the steady clock
// they run on. Starting a running timer restarts its period. The callback gets
// the id of the timer that fired and may start or stop any timer.
class IMultiTimer
{
public:
    using Callback = std::function<void(int)>;

    virtual ~IMultiTimer() = default;
    // Set before the first start; an empty callback silences the timers.
    virtual void SetCallback(Callback callback) = 0;
    virtual void StartTimer(int id, int periodMs) = 0;
    virtual void StopTimer(int id) = 0;
    virtual bool IsTimerRunning(int id) const = 0;
    // Steady clock in nanoseconds.
    virtual std::int64_t NowNs() const = 0;
};

// Timers of JUCE's message thread on the steady clock (JUCE builds only).
std::unique_ptr<IMultiTimer> CreateJuceMultiTimer();
} // namespace Veloran::WrapperLib
