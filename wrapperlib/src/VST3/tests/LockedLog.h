#pragma once

#include "basictools/tests/LogTestSupport.h"
#include "wrapperlib/src/VST3/PluginMessageLoop.h"

#include <optional>
#include <string>

namespace Veloran::WrapperLib::Testing
{
// The process's logger configured for a test while a component lives, in
// place: the component's threads log through it. The message thread is held
// while it changes, and while the capture is read, since its timers log.
class LockedLog
{
public:
    explicit LockedLog(const std::string& conf)
    {
        PluginMessageLoop::GetInstance().RunLocked([&] { mLog.emplace(conf, logtest::ConfiguredLog::InPlace{}); });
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
