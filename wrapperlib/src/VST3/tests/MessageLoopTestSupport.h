#pragma once

#include "wrapperlib/src/VST3/PluginMessageLoop.h"

#include <chrono>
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
} // namespace Veloran::WrapperLib::Testing
