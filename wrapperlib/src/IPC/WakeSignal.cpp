/*
 * Wraps a non-blocking eventfd that Notify makes readable and Drain resets, so a thread polling it
 * can be woken.
 */
#include "wrapperlib/src/IPC/WakeSignal.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace Veloran::IPC
{

WakeSignal::WakeSignal()
{
    mFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

WakeSignal::~WakeSignal()
{
    if (mFd >= 0)
        ::close(mFd);
}

void WakeSignal::Notify()
{
    if (mFd >= 0)
    {
        const uint64_t one = 1;
        [[maybe_unused]] ssize_t written = ::write(mFd, &one, sizeof(one));
    }
}

void WakeSignal::Drain()
{
    uint64_t value = 0;
    // One read zeroes the counter, so three Notify calls need one Drain.
    [[maybe_unused]] ssize_t got = ::read(mFd, &value, sizeof(value));
}

} // namespace Veloran::IPC
