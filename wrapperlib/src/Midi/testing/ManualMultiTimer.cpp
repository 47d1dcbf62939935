/*
 * Keeps each timer as a period and a next due time on a virtual nanosecond clock. Advance moves
 * from one due time to the next and runs the callback with mMutex released, so the callback can
 * use the other methods, which all take that lock.
 */
#include "wrapperlib/src/Midi/testing/ManualMultiTimer.h"

#include <limits>

namespace Veloran::WrapperLib
{
void ManualMultiTimer::SetCallback(Callback callback)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mCallback = std::move(callback);
}

void ManualMultiTimer::StartTimer(int id, int periodMs)
{
    std::lock_guard<std::mutex> lock(mMutex);
    // A period below 1 ms becomes 1 ms; with zero, Advance would find the same due time forever.
    const std::int64_t period = static_cast<std::int64_t>(periodMs > 0 ? periodMs : 1) * 1'000'000;
    mTimers[id] = {period, mNowNs + period};
}

void ManualMultiTimer::StopTimer(int id)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mTimers.erase(id);
}

bool ManualMultiTimer::IsTimerRunning(int id) const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mTimers.count(id) != 0;
}

std::int64_t ManualMultiTimer::NowNs() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mNowNs;
}

void ManualMultiTimer::Advance(std::int64_t ms)
{
    std::unique_lock<std::mutex> lock(mMutex);
    const std::int64_t end = mNowNs + ms * 1'000'000;
    for (;;)
    {
        // The earliest due timer within the step; ties go to the lower id.
        int dueId = 0;
        std::int64_t due = std::numeric_limits<std::int64_t>::max();
        for (const auto& [id, entry] : mTimers)
            if (entry.mDueNs < due)
            {
                due = entry.mDueNs;
                dueId = id;
            }
        if (due > end)
            break;
        mNowNs = due;
        Entry& entry = mTimers[dueId];
        // Rescheduled before the callback, so a stop or restart made there stands. A 30 ms timer
        // started at 0 fires at 30, 60 and 90 in Advance(100).
        entry.mDueNs += entry.mPeriodNs;
        Callback callback = mCallback;
        // The callback may start and stop timers.
        lock.unlock();
        if (callback)
            callback(dueId);
        lock.lock();
    }
    mNowNs = end;
}
} // namespace Veloran::WrapperLib
