#pragma once

#include "basictools/tests/LogTestSupport.h"
#include "wrapperlib/src/VST3/PluginMessageLoop.h"

#include <optional>
#include <string>

namespace Veloran::WrapperLib::Testing
{
// A logger configured for a test while a component lives: the component's
// timers log from the message thread, so the process's logger is replaced,
// and destroyed at the end, with that thread held.
class LockedLog
{
public:
    explicit LockedLog(const std::string& conf)
    {
        PluginMessageLoop::GetInstance().RunLocked([&] { mLog.emplace(conf); });
    }
    ~LockedLog()
    {
        PluginMessageLoop::GetInstance().RunLocked([&] { mLog.reset(); });
    }
    LockedLog(const LockedLog&) = delete;
    LockedLog& operator=(const LockedLog&) = delete;

    // The message thread may be writing a line: the capture is read held too.
    std::string Text() const
    {
        std::string text;
        PluginMessageLoop::GetInstance().RunLocked([&] { text = mLog->Text(); });
        return text;
    }
    void Clear()
    {
        PluginMessageLoop::GetInstance().RunLocked([&] { mLog->Clear(); });
    }

private:
    std::optional<logtest::ConfiguredLog> mLog;
};
} // namespace Veloran::WrapperLib::Testing
