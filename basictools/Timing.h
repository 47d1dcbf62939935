#pragma once

#include <cstdint>
#include <string>

namespace Veloran
{
// Scope timer: logs on channel "timing" how long the enclosing operation took
// when it goes out of scope.
class CTiming
{
public:
    // level: 1 to 3 log at that level, anything else measures silently.
    CTiming(const std::string& name, int level, bool milliseconds);
    virtual ~CTiming();

    // Stores the current time as stop time; whole milliseconds or microseconds since the start.
    virtual int64_t GetElapsed();
    // "ms" or "micros".
    virtual std::string GetUnitName() const;

    // Elapsed 100-ns ticks in the chosen unit, truncated toward zero.
    static int64_t TicksToUnit(int64_t ticks, bool milliseconds);
    // Whether a timer at this level writes its line.
    static bool LogsAtLevel(int level);
    // The text written when the timer ends.
    std::string GetLogText(int64_t elapsed) const;

    // 100-ns ticks since 1970-01-01 UTC.
    static int64_t Now();

protected:
    std::string mName;
    int mLevel;
    bool mMilliseconds;
    int64_t mStart;
    int64_t mStop = 0;
};
} // namespace Veloran
