#pragma once

#include "wrapperlib/src/VST3/PluginMessageLoop.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace Veloran::WrapperLib::Testing
{
// Posted work runs on the plug-in's own message thread when it has one;
// otherwise the test thread dispatches it. Never both: the toolkit's queue
// takes one dispatching thread.
inline void LetTheMessageThreadRun()
{
    if (PluginMessageLoop::GetInstance().IsOwnThreadRunning())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    else
        PluginMessageLoop::GetInstance().DispatchPending();
}

// Waits until what was posted to the message thread before this call has run:
// the queue keeps its order, so a marker posted now runs after it.
inline bool RunWhatWasPosted()
{
    auto ran = std::make_shared<std::atomic<bool>>(false);
    if (!PluginMessageLoop::GetInstance().Post([ran] { ran->store(true); }))
        return false;
    while (!ran->load())
        LetTheMessageThreadRun();
    return true;
}
} // namespace Veloran::WrapperLib::Testing
