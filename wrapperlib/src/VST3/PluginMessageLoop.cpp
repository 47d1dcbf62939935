#include "wrapperlib/src/VST3/PluginMessageLoop.h"

#include "basictools/Log.h"
#include "basictools/ModuleLifetimeStatic.h"
#include "basictools/ThreadTeardown.h"
#include "juceveloranlib/src/DeclarativeUI/Components/ToolkitXQueue.h"
#include "wrapperlib/src/VST3/ToolkitXErrors.h"
#include "wrapperlib/src/VST3/ToolkitXFocus.h"

#include "pluginterfaces/gui/iplugview.h"
#include <juce_events/juce_events.h>
#include <juce_events/native/juce_linux_EventLoopInternal.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <dlfcn.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace juce
{
// The toolkit's own dispatch step (defined in its Linux messaging code).
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace Veloran::WrapperLib
{
using namespace Steinberg;

namespace
{
// After each dispatch of the toolkit's: the events its own requests read off
// the display meanwhile, then an editor's focus lost to its own click.
void AfterToolkitDispatch()
{
    JuceVeloranLib::ToolkitXQueue::DispatchWaitingEvents();
    ToolkitXFocus::TakeBackLostToOwnClick();
}

// Until the host has shown that it watches the toolkit's descriptors, its
// timer is what dispatches; once it has, an event that comes dispatches at
// once and the timer only catches what no descriptor announced: an idle
// editor then wakes the host's loop twice a second, not a hundred times.
constexpr Linux::TimerInterval kHostTimerMs = 10;
constexpr Linux::TimerInterval kHostFallbackTimerMs = 500;
// A burst of posted work does not hold the host's thread for long.
constexpr int kMaxDispatchPerTick = 256;
} // namespace

// The toolkit's file descriptors (the X connection, its message queue) in
// the host's run loop: their events are handled as soon as they come, not
// only at the next timer tick.
class HostEventHandler final : public Linux::IEventHandler
{
public:
    explicit HostEventHandler(PluginMessageLoop& loop) : mLoop(loop) {}
    virtual ~HostEventHandler() = default;
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        if (obj == nullptr)
            return kInvalidArgument;
        if (FUnknownPrivate::iidEqual(iid, FUnknown::iid) || FUnknownPrivate::iidEqual(iid, Linux::IEventHandler::iid))
        {
            *obj = static_cast<Linux::IEventHandler*>(this);
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
    void PLUGIN_API onFDIsSet(Linux::FileDescriptor fd) override
    {
        try
        {
            auto* manager = juce::MessageManager::getInstanceWithoutCreating();
            if (manager == nullptr)
                return;
            mLoop.TakeMessageThread();
            juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd(fd);
            AfterToolkitDispatch();
            mLoop.OnHostDeliveredEvent();
        }
        catch (...)
        {
            VLOG("internal", 4, "exception in the host run loop's event handler");
        }
    }

private:
    PluginMessageLoop& mLoop;
};

class HostTimer final : public Linux::ITimerHandler
{
public:
    explicit HostTimer(PluginMessageLoop& loop) : mLoop(loop) {}
    virtual ~HostTimer() = default;
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        if (obj == nullptr)
            return kInvalidArgument;
        if (FUnknownPrivate::iidEqual(iid, FUnknown::iid) || FUnknownPrivate::iidEqual(iid, Linux::ITimerHandler::iid))
        {
            *obj = static_cast<Linux::ITimerHandler*>(this);
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    // Owned by the loop, which outlives every registration.
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
    void PLUGIN_API onTimer() override
    {
        try
        {
            mLoop.TakeMessageThread();
            mLoop.SyncHostEventHandlers();
            mLoop.DispatchPending();
            AfterToolkitDispatch();
        }
        catch (...)
        {
            VLOG("internal", 4, "exception in the host run loop's timer");
        }
    }

private:
    PluginMessageLoop& mLoop;
};

// The toolkit's descriptors change when it opens or closes its display
// connection: the host's loop watches the new set at once, not at a tick.
class DescriptorWatch final : public juce::LinuxEventLoopInternal::Listener
{
public:
    explicit DescriptorWatch(PluginMessageLoop& loop) : mLoop(loop) {}
    void fdCallbacksChanged() override
    {
        if (mLoop.IsMessageThread())
            mLoop.SyncHostEventHandlers();
    }

private:
    PluginMessageLoop& mLoop;
};

struct PluginMessageLoop::Impl
{
    explicit Impl(PluginMessageLoop& loop) : mTimer(loop), mEventHandler(loop), mDescriptorWatch(loop) {}

    mutable std::recursive_mutex mMutex;
    int mUsers = 0;
    std::vector<Linux::IRunLoop*> mRunLoops;
    Linux::IRunLoop* mAttached = nullptr;
    std::thread mThread;
    std::atomic<bool> mStop{false};
    std::atomic<bool> mThreadRunning{false};
    HostTimer mTimer;
    HostEventHandler mEventHandler;
    DescriptorWatch mDescriptorWatch;
    bool mDescriptorWatchRegistered = false;
    // The timer runs at the fallback period (the host watches the descriptors).
    bool mTimerSlowed = false;
    // The descriptors registered with the attached run loop.
    std::vector<int> mHostFds;
    // Held while the listeners are told of a hand-over: one that is being
    // removed waits until the hand-over is done with it.
    std::mutex mHandOverMutex;
    std::vector<IMessageThreadHandOverListener*> mHandOverListeners;

    // Without the arrival told (the module's teardown), what the listeners
    // let go stays gone: a context taken up again then would start a render
    // thread that nothing stops.
    void TakeMessageThread(bool tellArrival = true)
    {
        auto* manager = juce::MessageManager::getInstanceWithoutCreating();
        if (manager == nullptr || manager->isThisTheMessageThread())
            return;
        std::lock_guard<std::mutex> lock(mHandOverMutex);
        for (IMessageThreadHandOverListener* listener : mHandOverListeners)
            listener->MessageThreadLeaving();
        manager->setCurrentThreadAsMessageThread();
        if (!tellArrival)
            return;
        for (IMessageThreadHandOverListener* listener : mHandOverListeners)
            listener->MessageThreadArrived();
    }

    void UnregisterHostFds()
    {
        if (mAttached != nullptr && !mHostFds.empty())
            mAttached->unregisterEventHandler(&mEventHandler);
        mHostFds.clear();
    }
    // Counted with every other user of the toolkit in the module (the engine
    // host holds one too), so the toolkit goes down only with the last.
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> mToolkit;
    // Apart from mMutex: the module's teardown takes the toolkit down while
    // a last user may hold mMutex and wait for that teardown.
    std::mutex mToolkitMutex;
    // The own thread and the toolkit, whose timer thread reads the toolkit's
    // statics: both end before a process that exits with users left
    // destroys those.
    ThreadTeardown::Registration mTeardown;

    void StartToolkit()
    {
        {
            std::lock_guard<std::mutex> lock(mToolkitMutex);
            mToolkit = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        }
        mTeardown.Set(
            "message thread and toolkit",
            [this] {
                StopOwnThread(false);
                StopToolkit();
                ToolkitXErrors::GiveBackToHost();
                ToolkitXFocus::Forget();
                // The process exits with instances open: their holds on the
                // toolkit are never let go, and its timer thread would run
                // on into the toolkit's statics.
                if (ThreadTeardown::IsProcessExiting() && juce::MessageManager::getInstanceWithoutCreating() != nullptr)
                    juce::shutdownJuce_GUI();
            },
            ThreadTeardown::Stage::kMessageLoop);
    }

    void StopToolkit()
    {
        std::unique_ptr<juce::ScopedJuceInitialiser_GUI> toolkit;
        {
            std::lock_guard<std::mutex> lock(mToolkitMutex);
            toolkit = std::move(mToolkit);
        }
        toolkit.reset();
    }

    void StartOwnThread()
    {
        if (mThread.joinable())
            return;
        mStop = false;
        std::atomic<bool> ready{false};
        mThread = std::thread([this, &ready] {
            ::pthread_setname_np(::pthread_self(), "Veloran Message");
            juce::MessageManager::getInstance();
            TakeMessageThread();
            mThreadRunning = true;
            ready = true;
            // Sleeps in the toolkit's poll until a descriptor has something:
            // a posted message, a timer's, the display's events. StopOwnThread
            // posts one to wake it.
            while (!mStop.load())
            {
                try
                {
                    juce::dispatchNextMessageOnSystemQueue(false);
                    // The toolkit's wait would not end for what the work's
                    // requests read off the display.
                    AfterToolkitDispatch();
                }
                catch (...)
                {
                    VLOG("internal", 4, "exception on the message thread");
                }
            }
            mThreadRunning = false;
        });
        while (!ready.load())
            std::this_thread::yield();
    }

    void StopOwnThread(bool tellArrival = true)
    {
        if (!mThread.joinable())
            return;
        mStop = true;
        // The thread may sleep until a message comes: this one ends its wait.
        if (!juce::MessageManager::callAsync([] {}))
            VLOG("internal", 4, "the message thread could not be woken to stop");
        mThread.join();
        TakeMessageThread(tellArrival);
    }

    void AttachFirst()
    {
        if (mAttached != nullptr || mRunLoops.empty())
            return;
        Linux::IRunLoop* loop = mRunLoops.front();
        if (loop->registerTimer(&mTimer, kHostTimerMs) == kResultOk)
        {
            StopOwnThread();
            mAttached = loop;
            mTimerSlowed = false;
            if (!mDescriptorWatchRegistered)
            {
                juce::LinuxEventLoopInternal::registerLinuxEventLoopListener(mDescriptorWatch);
                mDescriptorWatchRegistered = true;
            }
        }
    }

    void DetachAttached()
    {
        UnregisterHostFds();
        mAttached->unregisterTimer(&mTimer);
        mAttached = nullptr;
        if (mDescriptorWatchRegistered)
        {
            juce::LinuxEventLoopInternal::deregisterLinuxEventLoopListener(mDescriptorWatch);
            mDescriptorWatchRegistered = false;
        }
    }
};

// The instance and the atoms' connection live as long as the module (the
// thread and the toolkit still end with the last user).

PluginMessageLoop& PluginMessageLoop::GetInstance()
{
    VELORAN_PROCESS_LIFETIME_STATIC(PluginMessageLoop, instance);
    return instance;
}

PluginMessageLoop::PluginMessageLoop() : mImpl(std::make_unique<Impl>(*this)) {}

PluginMessageLoop::~PluginMessageLoop()
{
    mImpl->StopOwnThread();
}

namespace
{
// The connection that made the atoms: kept open while the plug-in has users,
// since a server whose last client leaves resets and forgets its atoms;
// closed with the last user, so that nothing of it is left at unload.
struct AtomsConnection
{
    using CloseDisplay = int (*)(void*);
    void* mLibrary = nullptr;
    void* mDisplay = nullptr;
    CloseDisplay mClose = nullptr;
    void Close()
    {
        if (mDisplay != nullptr && mClose != nullptr)
            mClose(mDisplay);
        if (mLibrary != nullptr)
            ::dlclose(mLibrary);
        mDisplay = nullptr;
        mLibrary = nullptr;
        mClose = nullptr;
    }
    ~AtomsConnection() { Close(); }
};

AtomsConnection& Atoms()
{
    VELORAN_PROCESS_LIFETIME_STATIC(AtomsConnection, connection);
    return connection;
}
} // namespace

void PluginMessageLoop::PrepareDisplayServer()
{
    AtomsConnection& connection = Atoms();
    if (connection.mDisplay != nullptr)
        return;
    // The X library is loaded at run time, as the toolkit loads it.
    void* library = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return;
    using OpenDisplay = void* (*)(const char*);
    using InternAtom = unsigned long (*)(void*, const char*, int);
    using Sync = int (*)(void*, int);
    const auto open = reinterpret_cast<OpenDisplay>(::dlsym(library, "XOpenDisplay"));
    const auto intern = reinterpret_cast<InternAtom>(::dlsym(library, "XInternAtom"));
    const auto sync = reinterpret_cast<Sync>(::dlsym(library, "XSync"));
    const auto close = reinterpret_cast<AtomsConnection::CloseDisplay>(::dlsym(library, "XCloseDisplay"));
    void* display =
        open != nullptr && intern != nullptr && sync != nullptr && close != nullptr ? open(nullptr) : nullptr;
    if (display == nullptr)
    {
        ::dlclose(library);
        return;
    }
    for (const char* name : {"WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_STATE", "WM_CHANGE_STATE",
                             "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL"})
        intern(display, name, 0);
    sync(display, 0);
    connection.mLibrary = library;
    connection.mDisplay = display;
    connection.mClose = close;
}

void PluginMessageLoop::AddUser()
{
    std::lock_guard lock(mImpl->mMutex);
    if (mImpl->mUsers++ == 0)
    {
        PrepareDisplayServer();
        mImpl->StartToolkit();
        if (mImpl->mAttached == nullptr)
            mImpl->StartOwnThread();
        // The toolkit's desktop opens the display connection, reads the
        // server's atoms and the theme (a child process where the server has
        // no settings manager): done here, after the instance is made,
        // instead of on the way to an editor's first frame. Only once the
        // window-manager atoms are known to be there: a server whose last
        // client just left may not take a connection yet, and atoms the
        // toolkit read as missing stay missing for its whole life.
        if (const char* display = std::getenv("DISPLAY"); display != nullptr && *display != '\0')
            Post([] {
                PrepareDisplayServer();
                if (Atoms().mDisplay != nullptr)
                    juce::Desktop::getInstance();
            });
    }
}

void PluginMessageLoop::RemoveUser()
{
    std::lock_guard lock(mImpl->mMutex);
    if (mImpl->mUsers <= 0)
        return;
    if (--mImpl->mUsers == 0)
    {
        mImpl->mTeardown.Reset();
        mImpl->StopOwnThread();
        mImpl->StopToolkit();
        ToolkitXErrors::GiveBackToHost();
        ToolkitXFocus::Forget();
        Atoms().Close();
    }
}

bool PluginMessageLoop::AttachHostRunLoop(Linux::IRunLoop* runLoop)
{
    if (runLoop == nullptr)
        return false;
    std::lock_guard lock(mImpl->mMutex);
    mImpl->mRunLoops.push_back(runLoop);
    mImpl->AttachFirst();
    if (mImpl->mAttached == nullptr)
    {
        mImpl->mRunLoops.pop_back();
        return false;
    }
    // The caller is the host's run-loop thread: it is the message thread now.
    mImpl->TakeMessageThread();
    // The descriptors at once: until the host watches them, what the toolkit
    // posts (a timer's callback, the first frame) waits for the host's tick.
    SyncHostEventHandlers();
    return true;
}

void PluginMessageLoop::DetachHostRunLoop(Linux::IRunLoop* runLoop)
{
    std::lock_guard lock(mImpl->mMutex);
    auto& loops = mImpl->mRunLoops;
    for (auto it = loops.begin(); it != loops.end(); ++it)
    {
        if (*it == runLoop)
        {
            loops.erase(it);
            break;
        }
    }
    if (mImpl->mAttached == runLoop && runLoop != nullptr)
    {
        mImpl->DetachAttached();
        mImpl->AttachFirst();
        if (mImpl->mAttached == nullptr && mImpl->mUsers > 0)
            mImpl->StartOwnThread();
    }
}

bool PluginMessageLoop::IsHostRunLoopAttached() const
{
    std::lock_guard lock(mImpl->mMutex);
    return mImpl->mAttached != nullptr;
}

bool PluginMessageLoop::IsOwnThreadRunning() const
{
    return mImpl->mThreadRunning.load();
}

bool PluginMessageLoop::IsMessageThread() const
{
    const auto* manager = juce::MessageManager::getInstanceWithoutCreating();
    return manager != nullptr && manager->isThisTheMessageThread();
}

void PluginMessageLoop::TakeMessageThread()
{
    mImpl->TakeMessageThread();
}

void PluginMessageLoop::AddHandOverListener(IMessageThreadHandOverListener* listener)
{
    if (listener == nullptr)
        return;
    std::lock_guard<std::mutex> lock(mImpl->mHandOverMutex);
    mImpl->mHandOverListeners.push_back(listener);
}

void PluginMessageLoop::RemoveHandOverListener(IMessageThreadHandOverListener* listener)
{
    std::lock_guard<std::mutex> lock(mImpl->mHandOverMutex);
    auto& listeners = mImpl->mHandOverListeners;
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

bool PluginMessageLoop::IsMessageThreadOrLocked() const
{
    const auto* manager = juce::MessageManager::getInstanceWithoutCreating();
    return manager != nullptr && (manager->isThisTheMessageThread() || manager->currentThreadHasLockedMessageManager());
}

bool PluginMessageLoop::CanHoldMessageThread() const
{
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr || IsMessageThreadOrLocked())
        return true;
    return IsOwnThreadRunning();
}

bool PluginMessageLoop::Post(std::function<void()> work)
{
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return false;
    return juce::MessageManager::callAsync([work = std::move(work)] {
        try
        {
            work();
        }
        catch (const std::exception& e)
        {
            VLOG("internal", 4, "exception in posted work: ", e.what());
        }
        catch (...)
        {
            VLOG("internal", 4, "exception in posted work");
        }
    });
}

void PluginMessageLoop::RunLocked(const std::function<void()>& work)
{
    if (IsMessageThreadOrLocked() || !IsOwnThreadRunning())
    {
        work();
        return;
    }
    // The toolkit's lock is signalled by the message thread after the waiting
    // thread may already have seen it taken, so a lock on this stack could be
    // gone while the message thread still signals it. It is kept until the
    // message thread has handled a later message.
    struct Held
    {
        std::shared_ptr<juce::MessageManager::Lock> mLock = std::make_shared<juce::MessageManager::Lock>();
        Held() { mLock->enter(); }
        ~Held()
        {
            mLock->exit();
            juce::MessageManager::callAsync([lock = std::move(mLock)] {});
        }
    } held;
    work();
}

void PluginMessageLoop::SyncHostEventHandlers()
{
    std::lock_guard lock(mImpl->mMutex);
    if (mImpl->mAttached == nullptr || juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return;
    std::vector<int> fds = juce::LinuxEventLoopInternal::getRegisteredFds();
    std::sort(fds.begin(), fds.end());
    if (fds == mImpl->mHostFds)
        return;
    mImpl->UnregisterHostFds();
    for (const int fd : fds)
        if (mImpl->mAttached->registerEventHandler(&mImpl->mEventHandler, fd) == kResultOk)
            mImpl->mHostFds.push_back(fd);
}

void PluginMessageLoop::OnHostDeliveredEvent()
{
    std::lock_guard lock(mImpl->mMutex);
    Linux::IRunLoop* loop = mImpl->mAttached;
    if (loop == nullptr || mImpl->mTimerSlowed)
        return;
    mImpl->mTimerSlowed = true;
    // Called from an event handler, never from inside the timer it replaces.
    loop->unregisterTimer(&mImpl->mTimer);
    if (loop->registerTimer(&mImpl->mTimer, kHostFallbackTimerMs) != kResultOk &&
        loop->registerTimer(&mImpl->mTimer, kHostTimerMs) != kResultOk)
        VLOG("internal", 4, "the host's run loop refused the timer again: posted work waits for descriptor events");
}

int PluginMessageLoop::DispatchPending()
{
    int count = 0;
    while (count < kMaxDispatchPerTick && juce::dispatchNextMessageOnSystemQueue(true))
        ++count;
    return count;
}

Linux::IRunLoop* PluginMessageLoop::QueryRunLoop(FUnknown* context)
{
    if (context == nullptr)
        return nullptr;
    Linux::IRunLoop* loop = nullptr;
    if (context->queryInterface(Linux::IRunLoop::iid, reinterpret_cast<void**>(&loop)) != kResultOk || loop == nullptr)
        return nullptr;
    // The host keeps the loop alive for as long as its context.
    loop->release();
    return loop;
}
} // namespace Veloran::WrapperLib
