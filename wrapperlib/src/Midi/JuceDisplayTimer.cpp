/*
 * Runs the display timers on JUCE's multi-timer and hands each expiry to one replaceable callback.
 * The mutex guards just that callback; starting, stopping and querying go straight to JUCE. A
 * timer fires again each period until it is stopped, so one-shot use has to stop it from the
 * callback.
 */
#include "wrapperlib/src/Midi/DisplayTimer.h"

#include <juce_events/juce_events.h>

#include <chrono>

namespace Veloran::WrapperLib
{
namespace
{
class JuceTimers : public IMultiTimer, private juce::MultiTimer
{
public:
    ~JuceTimers() override
    {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mCallback = nullptr;
        }
        // A timer id added elsewhere has to join this list to be stopped here as well.
        for (const int id : {0, 1, 2})
            juce::MultiTimer::stopTimer(id);
    }

    void SetCallback(Callback callback) override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mCallback = std::move(callback);
    }
    void StartTimer(int id, int periodMs) override { juce::MultiTimer::startTimer(id, periodMs); }
    void StopTimer(int id) override { juce::MultiTimer::stopTimer(id); }
    bool IsTimerRunning(int id) const override { return juce::MultiTimer::isTimerRunning(id); }
    std::int64_t NowNs() const override
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

private:
    void timerCallback(int id) override
    {
        Callback callback;
        {
            std::lock_guard<std::mutex> lock(mMutex);
            // The copy is called after the lock is released, so the callback may itself call
            // SetCallback without deadlocking on this non-recursive mutex.
            callback = mCallback;
        }
        if (callback)
            callback(id);
    }

    std::mutex mMutex;
    Callback mCallback;
};
} // namespace

std::unique_ptr<IMultiTimer> CreateJuceMultiTimer()
{
    return std::make_unique<JuceTimers>();
}
} // namespace Veloran::WrapperLib
