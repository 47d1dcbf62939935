#include "basictools/Timing.h"

#include "basictools/Log.h"

#include <chrono>

namespace Veloran
{
namespace
{
using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10000000>>;
constexpr int64_t kTicksPerMillisecond = 10000;
constexpr int64_t kTicksPerMicrosecond = 10;
} // namespace

CTiming::CTiming(const std::string& name, int level, bool milliseconds)
    : mName(name), mLevel(level), mMilliseconds(milliseconds), mStart(Now())
{}

CTiming::~CTiming()
{
    const int64_t elapsed = CTiming::GetElapsed();
    if (!LogsAtLevel(mLevel))
        return;
    try
    {
        CSingleton<CLog>::GetInstance()->Log("timing", mLevel, GetLogText(elapsed));
    }
    catch (...)
    {
        // A destructor must not throw; losing one timing line is harmless.
    }
}

int64_t CTiming::GetElapsed()
{
    mStop = Now();
    return TicksToUnit(mStop - mStart, mMilliseconds);
}

std::string CTiming::GetUnitName() const
{
    return mMilliseconds ? "ms" : "micros";
}

int64_t CTiming::TicksToUnit(int64_t ticks, bool milliseconds)
{
    return ticks / (milliseconds ? kTicksPerMillisecond : kTicksPerMicrosecond);
}

bool CTiming::LogsAtLevel(int level)
{
    return level >= 1 && level <= 3;
}

std::string CTiming::GetLogText(int64_t elapsed) const
{
    return mName + " : " + std::to_string(elapsed) + " " + CTiming::GetUnitName();
}

int64_t CTiming::Now()
{
    return std::chrono::duration_cast<Ticks>(std::chrono::system_clock::now().time_since_epoch()).count();
}
} // namespace Veloran
