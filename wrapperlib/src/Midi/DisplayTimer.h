#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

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

// Timers on a virtual clock that only moves when Advance is called: the
// callbacks run on the thread that calls Advance, in the order they fall due.
// Start, stop and the clock may be used from any thread.
class ManualMultiTimer : public IMultiTimer
{
public:
    explicit ManualMultiTimer(std::int64_t startNs = 0) : mNowNs(startNs) {}

    void SetCallback(Callback callback) override;
    void StartTimer(int id, int periodMs) override;
    void StopTimer(int id) override;
    bool IsTimerRunning(int id) const override;
    std::int64_t NowNs() const override;

    // Moves the clock on by ms, firing every timer that falls due on the way
    // (a periodic timer that stays running fires again each period).
    void Advance(std::int64_t ms);

private:
    struct Entry
    {
        std::int64_t mPeriodNs = 0;
        std::int64_t mDueNs = 0;
    };

    mutable std::mutex mMutex;
    Callback mCallback;
    std::map<int, Entry> mTimers;
    std::int64_t mNowNs = 0;
};

// Timers of JUCE's message thread on the steady clock (JUCE builds only).
std::unique_ptr<IMultiTimer> CreateJuceMultiTimer();
} // namespace Veloran::WrapperLib
