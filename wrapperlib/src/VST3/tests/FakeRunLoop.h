#pragma once

#include "pluginterfaces/gui/iplugview.h"

#include <poll.h>

#include <chrono>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

namespace Veloran::WrapperLib
{
using namespace Steinberg;

// A host run loop that the test pumps on its own thread.
class FakeRunLoop final : public Linux::IRunLoop
{
public:
    virtual ~FakeRunLoop() = default;
    tresult PLUGIN_API registerEventHandler(Linux::IEventHandler* handler, Linux::FileDescriptor fd) override
    {
        mHandlers.emplace_back(handler, fd);
        return kResultOk;
    }
    tresult PLUGIN_API unregisterEventHandler(Linux::IEventHandler* handler) override
    {
        std::erase_if(mHandlers, [handler](const auto& entry) { return entry.first == handler; });
        return kResultOk;
    }
    tresult PLUGIN_API registerTimer(Linux::ITimerHandler* handler, Linux::TimerInterval ms) override
    {
        if (mRefuse)
            return kResultFalse;
        mTimers.push_back(handler);
        mInterval = ms;
        return kResultOk;
    }
    tresult PLUGIN_API unregisterTimer(Linux::ITimerHandler* handler) override
    {
        for (auto it = mTimers.begin(); it != mTimers.end(); ++it)
            if (*it == handler)
            {
                mTimers.erase(it);
                return kResultOk;
            }
        return kResultFalse;
    }
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        if (FUnknownPrivate::iidEqual(iid, Linux::IRunLoop::iid) || FUnknownPrivate::iidEqual(iid, FUnknown::iid))
        {
            *obj = static_cast<Linux::IRunLoop*>(this);
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    void Tick()
    {
        const auto timers = mTimers;
        for (Linux::ITimerHandler* timer : timers)
            timer->onTimer();
    }

    // Waits up to the time-out for a watched descriptor to be readable and
    // calls its handler, as a host's loop does.
    void DeliverEvents(int timeoutMs)
    {
        std::vector<pollfd> fds;
        for (const auto& entry : mHandlers)
            fds.push_back({entry.second, POLLIN, 0});
        if (::poll(fds.data(), fds.size(), timeoutMs) <= 0)
            return;
        const auto handlers = mHandlers;
        for (std::size_t i = 0; i < fds.size(); ++i)
            if ((fds[i].revents & POLLIN) != 0)
                handlers[i].first->onFDIsSet(handlers[i].second);
    }

    std::vector<Linux::ITimerHandler*> mTimers;
    std::vector<std::pair<Linux::IEventHandler*, int>> mHandlers;
    Linux::TimerInterval mInterval = 0;
    bool mRefuse = false;
};

// Runs the host's loop on the calling thread until done or ten seconds pass.
inline bool TickUntil(FakeRunLoop& hostLoop, const std::function<bool()>& done)
{
    for (int i = 0; i < 10000 && !done(); ++i)
    {
        hostLoop.Tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

} // namespace Veloran::WrapperLib
