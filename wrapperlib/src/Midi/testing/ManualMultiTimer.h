#pragma once

#include "wrapperlib/src/Midi/DisplayTimer.h"

#include <cstdint>
#include <map>
#include <mutex>

namespace Veloran::WrapperLib
{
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
} // namespace Veloran::WrapperLib
