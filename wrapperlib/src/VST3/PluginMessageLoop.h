#pragma once

// The plug-in's message thread. Posted work and the toolkit's timers run on
// the host's thread through Steinberg::Linux::IRunLoop when the host offers
// one, and on a message thread of the plug-in's own when it does not. One per
// process, shared by every component.

#include "pluginterfaces/base/funknown.h"

#include <functional>
#include <memory>

namespace Steinberg::Linux
{
class IRunLoop;
}

namespace Veloran::WrapperLib
{
class IPluginMessageLoop
{
public:
    virtual ~IPluginMessageLoop() = default;
    virtual bool IsMessageThread() const = 0;
    // Runs the work later on the message thread; false when it was dropped.
    virtual bool Post(std::function<void()> work) = 0;
};

// Told when the message thread moves to another thread. An OpenGL context's
// render thread reads the toolkit's message-thread id without its lock, so
// the contexts are let go before the id changes and taken up again after.
// Both run on the thread that takes over, while the old one is stopped or
// waits for it.
class IMessageThreadHandOverListener
{
public:
    virtual ~IMessageThreadHandOverListener() = default;
    virtual void MessageThreadLeaving() = 0;
    virtual void MessageThreadArrived() = 0;
};

class PluginMessageLoop final : public IPluginMessageLoop
{
public:
    static PluginMessageLoop& GetInstance();

    // Each living component holds one use: the first starts the toolkit and
    // the own message thread, the last stops both.
    void AddUser();
    void RemoveUser();

    // Hands the message loop over to the host's run loop (each attach needs a
    // detach; the first attached loop is used). False for a null loop or when
    // the loop refuses the timer.
    bool AttachHostRunLoop(Steinberg::Linux::IRunLoop* runLoop);
    void DetachHostRunLoop(Steinberg::Linux::IRunLoop* runLoop);
    bool IsHostRunLoopAttached() const;
    bool IsOwnThreadRunning() const;

    // Runs the work on the message thread and waits for it: at once when the
    // caller is the message thread, else with the loop held still.
    void RunLocked(const std::function<void()>& work);

    bool IsMessageThread() const override;
    // Makes the calling thread the message thread; nothing is written when it
    // is one already (a second instance on the host's thread), and the
    // listeners are told around a real change.
    void TakeMessageThread();
    void AddHandOverListener(IMessageThreadHandOverListener* listener);
    void RemoveHandOverListener(IMessageThreadHandOverListener* listener);
    // The message thread, or a thread that holds the loop still (RunLocked).
    bool IsMessageThreadOrLocked() const;
    // Whether RunLocked runs the work as the message thread would: on it, or
    // with the own message thread held still (or with no loop at all). A
    // thread other than the host's, once the host's run loop is attached,
    // cannot hold it.
    bool CanHoldMessageThread() const;
    bool Post(std::function<void()> work) override;

    // Dispatches what is pending (called by the host loop's timer); answers
    // the number of messages handled.
    int DispatchPending();
    // Registers the toolkit's file descriptors with the attached host run
    // loop when they changed (the host loop's thread).
    void SyncHostEventHandlers();
    // The host's loop called an event handler: it watches the descriptors,
    // and its timer is needed only as a fallback from now on.
    void OnHostDeliveredEvent();

    // Makes sure the X server knows the window-manager atoms the toolkit puts
    // on its windows: on a server without a window manager they may be
    // missing, the toolkit then sets a property named by atom 0, and the X
    // error ends the host (a plug-in's toolkit installs no error handler).
    // Once per process, before the toolkit opens its display.
    static void PrepareDisplayServer();

    // The context's run loop, if it offers one (not add-ref'ed for the caller).
    static Steinberg::Linux::IRunLoop* QueryRunLoop(Steinberg::FUnknown* context);

    struct Impl;

private:
    PluginMessageLoop();
    ~PluginMessageLoop() override;
    std::unique_ptr<Impl> mImpl;
};
} // namespace Veloran::WrapperLib
