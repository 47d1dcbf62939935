#pragma once

namespace Veloran::IPC
{

// Wakes a thread that waits in poll on GetFd (an eventfd); any thread may notify.
class WakeSignal
{
public:
    WakeSignal();
    ~WakeSignal();
    WakeSignal(const WakeSignal&) = delete;
    WakeSignal& operator=(const WakeSignal&) = delete;

    void Notify();
    // Empties the signal after the wait has seen it.
    void Drain();
    int GetFd() const { return mFd; }

private:
    int mFd = -1;
};

} // namespace Veloran::IPC
