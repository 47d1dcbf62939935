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

    std::string Text() const { return mLog->Text(); }
    void Clear() { mLog->Clear(); }

private:
    std::optional<logtest::ConfiguredLog> mLog;
};
} // namespace Veloran::WrapperLib::Testing
