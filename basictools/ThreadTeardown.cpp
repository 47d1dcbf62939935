#include "basictools/ThreadTeardown.h"

#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <new>
#include <thread>
#include <utility>

namespace Veloran
{
bool ThreadTeardown::Registry::IsRunningElsewhere(std::uint64_t id) const
{
    const std::thread::id self = std::this_thread::get_id();
    return std::any_of(mRunning.begin(), mRunning.end(),
                       [&](const Running& step) { return step.mId == id && step.mThread != self; });
}

bool ThreadTeardown::Registry::AnyRunningElsewhere() const
{
    const std::thread::id self = std::this_thread::get_id();
    return std::any_of(mRunning.begin(), mRunning.end(), [&](const Running& step) { return step.mThread != self; });
}

// Never destroyed: owners whose statics die at exit still take their entry off.
// It lies in the module's own storage, not on the heap, so a module unloaded
// with it leaves nothing behind.
ThreadTeardown::Registry& ThreadTeardown::TheRegistry()
{
    alignas(Registry) static unsigned char storage[sizeof(Registry)];
    static Registry& registry = *new (storage) Registry;
    return registry;
}

namespace
{
std::atomic<bool> gProcessExiting{false};

void StopAllAtExit()
{
    gProcessExiting.store(true);
    ThreadTeardown::StopAll();
}

bool OnMainThread()
{
    return static_cast<pid_t>(::syscall(SYS_gettid)) == ::getpid();
}

// The exit of the process runs the main thread's thread-local destructors
// before any exit handler: statics that a library (the toolkit's, for one)
// makes after the last entry are destroyed before the exit handler runs, so
// the threads that may read them stop here first.
struct MainThreadExit
{
    ~MainThreadExit()
    {
        if (OnMainThread())
            StopAllAtExit();
    }
};
} // namespace

void ThreadTeardown::Registration::Set(std::string name, std::function<void()> stop, Stage stage)
{
    Reset();
    Registry& registry = TheRegistry();
    {
        std::lock_guard<std::mutex> lock(registry.mMutex);
        mId = registry.mNextId++;
        registry.mEntries.push_back({mId, std::move(name), std::move(stop), stage});
    }
    // Exit handlers run latest first: this one runs before every static
    // object made so far is destroyed.
    std::atexit(&StopAllAtExit);
    if (OnMainThread())
    {
        static thread_local MainThreadExit exitGuard;
        (void)exitGuard;
    }
}

void ThreadTeardown::Registration::Reset()
{
    if (mId == 0)
        return;
    Registry& registry = TheRegistry();
    std::unique_lock<std::mutex> lock(registry.mMutex);
    auto& entries = registry.mEntries;
    entries.erase(std::remove_if(entries.begin(), entries.end(), [&](const Entry& entry) { return entry.mId == mId; }),
                  entries.end());
    registry.mStepEnded.wait(lock, [&] { return !registry.IsRunningElsewhere(mId); });
    mId = 0;
}

void ThreadTeardown::StopAll()
{
    Registry& registry = TheRegistry();
    for (;;)
    {
        Entry entry;
        {
            std::lock_guard<std::mutex> lock(registry.mMutex);
            auto& entries = registry.mEntries;
            if (entries.empty())
                break;
            auto found = std::find_if(entries.rbegin(), entries.rend(),
                                      [](const Entry& candidate) { return candidate.mStage == Stage::kWorker; });
            if (found == entries.rend())
                found = entries.rbegin();
            entry = std::move(*found);
            entries.erase(std::next(found).base());
            registry.mRunning.push_back({entry.mId, std::this_thread::get_id()});
        }
        try
        {
            entry.mStop();
        }
        catch (...)
        {
            // A step that throws has done what it could; the others still run.
        }
        {
            std::lock_guard<std::mutex> lock(registry.mMutex);
            auto& running = registry.mRunning;
            running.erase(std::remove_if(running.begin(), running.end(),
                                         [&](const Running& step) { return step.mId == entry.mId; }),
                          running.end());
        }
        registry.mStepEnded.notify_all();
    }
    std::unique_lock<std::mutex> lock(registry.mMutex);
    registry.mStepEnded.wait(lock, [&] { return !registry.AnyRunningElsewhere(); });
}

bool ThreadTeardown::IsProcessExiting()
{
    return gProcessExiting.load();
}
} // namespace Veloran
