/*
 * Stands in for a host's Linux run loop, with no thread or clock of its own. Registration calls
 * fill two public lists that the test can inspect. Timers run only when the test calls Tick or
 * TickUntil, and descriptor events only when it calls DeliverEvents, so neither kind of call
 * drives the other. The lists have no lock, so registering and pumping must not overlap across
 * threads.
 */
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
// A host run loop that the test pumps on its own thread.
class FakeRunLoop final : public Steinberg::Linux::IRunLoop
{
public:
    virtual ~FakeRunLoop() = default;
    Steinberg::tresult PLUGIN_API registerEventHandler(Steinberg::Linux::IEventHandler* handler,
                                                       Steinberg::Linux::FileDescriptor fd) override
    {
        mHandlers.emplace_back(handler, fd);
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API unregisterEventHandler(Steinberg::Linux::IEventHandler* handler) override
    {
        // Drops every descriptor registered for this handler, and reports success even when there
        // was none.
        std::erase_if(mHandlers, [handler](const auto& entry) { return entry.first == handler; });
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API registerTimer(Steinberg::Linux::ITimerHandler* handler,
                                                Steinberg::Linux::TimerInterval ms) override
    {
        if (mRefuse)
            return Steinberg::kResultFalse;
        mTimers.push_back(handler);
        mInterval = ms;
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API unregisterTimer(Steinberg::Linux::ITimerHandler* handler) override
    {
        // Removes one registration per call, so a handler registered twice keeps its second entry.
        // Returning at once matters, since erase invalidates the iterator.
        for (auto it = mTimers.begin(); it != mTimers.end(); ++it)
            if (*it == handler)
            {
                mTimers.erase(it);
                return Steinberg::kResultOk;
            }
        return Steinberg::kResultFalse;
    }
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override
    {
        if (Steinberg::FUnknownPrivate::iidEqual(iid, Steinberg::Linux::IRunLoop::iid) ||
            Steinberg::FUnknownPrivate::iidEqual(iid, Steinberg::FUnknown::iid))
        {
            *obj = static_cast<Steinberg::Linux::IRunLoop*>(this);
            return Steinberg::kResultOk;
        }
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    // The count is constant: release never deletes, and the test owns the object's lifetime.
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    void Tick()
    {
        // Iterates over a copy because onTimer may register or unregister timers, which would
        // invalidate iterators into mTimers.
        const auto timers = mTimers;
        for (Steinberg::Linux::ITimerHandler* timer : timers)
            timer->onTimer();
    }

    // Waits up to the time-out for a watched descriptor to be readable and
    // calls its handler, as a host's loop does.
    void DeliverEvents(int timeoutMs)
    {
        std::vector<pollfd> fds;
        for (const auto& entry : mHandlers)
            fds.push_back({entry.second, POLLIN, 0});
        // Zero means the time-out passed and a negative value means poll failed; neither calls a
        // handler.
        if (::poll(fds.data(), fds.size(), timeoutMs) <= 0)
            return;
        // Entry i here matches fds[i]. The copy keeps that pairing when a handler changes
        // mHandlers during its call.
        const auto handlers = mHandlers;
        for (std::size_t i = 0; i < fds.size(); ++i)
            if ((fds[i].revents & POLLIN) != 0)
                handlers[i].first->onFDIsSet(handlers[i].second);
    }

    std::vector<Steinberg::Linux::ITimerHandler*> mTimers;
    std::vector<std::pair<Steinberg::Linux::IEventHandler*, int>> mHandlers;
    // The interval of the last accepted timer, kept for inspection; Tick ignores it.
    Steinberg::Linux::TimerInterval mInterval = 0;
    // When set, registerTimer fails and records nothing; event handlers are still accepted.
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
    // Asks once more, so a condition met by the last of the 10000 rounds still counts.
    return done();
}

} // namespace Veloran::WrapperLib
