#pragma once

// Every thread of the module that can outlive the call that started it is
// listed here with the step that stops and joins it. The module's teardown
// runs those steps: when its last instance closes, when it is unloaded, and
// when the process exits without closing it. For the last case the list's
// exit handler is registered again with every new entry, so it runs before
// the static objects made until then are destroyed, and the list itself is
// never destroyed.

#include "basictools/TestAccess.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Veloran
{
class ThreadTeardown
{
public:
    // The message loop's thread goes after every worker: a worker's last
    // step may still post to it.
    enum class Stage
    {
        kWorker,
        kMessageLoop,
    };

    // An owner's entry. Set lists the stop step (replacing an earlier one),
    // Reset takes it off and, when a teardown runs the step on another
    // thread at that moment, waits until it has ended, so the owner may
    // then join (or find joined) its thread and go. The step must be safe
    // to run again after the owner's own stop.
    class Registration
    {
    public:
        Registration() = default;
        ~Registration() { Reset(); }
        Registration(const Registration&) = delete;
        Registration& operator=(const Registration&) = delete;

        void Set(std::string name, std::function<void()> stop, Stage stage = Stage::kWorker);
        void Reset();

    private:
        VELORAN_TESTS_LOOK_INSIDE;
        std::uint64_t mId = 0;
    };

    // Runs every listed step, workers first and the latest listed first;
    // each step leaves the list before it runs. Steps that other threads
    // are running are waited for. Safe to call from any thread, at any time.
    static void StopAll();

    // True from the moment the process's exit runs the teardown: a step may
    // then also take down what open instances would otherwise still hold.
    static bool IsProcessExiting();

private:
    VELORAN_TESTS_LOOK_INSIDE;

    struct Entry
    {
        std::uint64_t mId = 0;
        std::string mName;
        std::function<void()> mStop;
        Stage mStage = Stage::kWorker;
    };

    struct Running
    {
        std::uint64_t mId;
        std::thread::id mThread;
    };

    struct Registry
    {
        std::mutex mMutex;
        std::condition_variable mStepEnded;
        std::vector<Entry> mEntries;
        std::vector<Running> mRunning;
        std::uint64_t mNextId = 1;

        bool IsRunningElsewhere(std::uint64_t id) const;
        bool AnyRunningElsewhere() const;
    };

    // The module's one list.
    static Registry& TheRegistry();
};
} // namespace Veloran
