#pragma once

// Shared by the component's own units only.

#include "wrapperlib/src/VeloranProcessor/PlugInsManager.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>

namespace Veloran::WrapperLib
{
class BaseController;
}

namespace Veloran::WrapperLib::ComponentInternals
{
// The source unit that the component's errors and log lines name.
inline constexpr const char* kComponentSourceUnit = "wrapperlib/src/VST3/BaseController";
// "wrapperlib/src/VST3/BaseController:<line> [ <operation> ] ", written right
// after a log line's text: where it comes from.
inline std::string ComponentSourceLocation(int line, const char* operation)
{
    return std::string(kComponentSourceUnit) + ":" + std::to_string(line) + " [ " + operation + " ] ";
}

// Replaces the component's buses: "Midi In" and "Stereo Out", then those the
// engine's information asks for (none while there is no engine).
void SetBuses(BaseController& component, const Processor::Info_V5* engine);

// The reserved entries of the host state beside the parameter values.
inline constexpr const char* kKeyModified = "__STATE__RESERVED__MODIFIED";
inline constexpr const char* kKeyPlaylist = "__STATE__RESERVED__PL";
inline constexpr const char* kKeyPlaylistUuid = "__STATE__RESERVED__PL__UUID";
inline constexpr const char* kKeyStageView = "__STATE__RESERVED__STAGE_VIEW";

// a + x * (b - a) in single precision, rounded half away from zero (0.5
// added or taken away, then truncated): how a normalised value becomes a step,
// an index or a MIDI byte. A value that is not a number gives a; the result
// stays within the int range.
inline int MapUnitToIntRange(float x, int a, int b)
{
    if (!std::isfinite(x))
        return a;
    const float mapped = static_cast<float>(a) + x * static_cast<float>(b - a);
    const float rounded = mapped >= 0.0f ? mapped + 0.5f : mapped - 0.5f;
    constexpr float kLimit = 2147483520.0f; // the largest float below 2^31
    return static_cast<int>(std::clamp(rounded, -kLimit, kLimit));
}

// Sets the flag for the scope and clears it on every way out.
class FlagScope
{
public:
    explicit FlagScope(std::atomic<bool>& flag) : mFlag(flag) { mFlag.store(true); }
    ~FlagScope() { mFlag.store(false); }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    std::atomic<bool>& mFlag;
};

// The message side's hold on a slot's prepared entry: the busy byte keeps
// the audio side from taking it, then the switch lock word goes 0 -> 2.
class PreparedEntryHold
{
public:
    explicit PreparedEntryHold(PlugInsManager::SlotLocks& locks) : mLocks(locks)
    {
        mLocks.mSwitchBusy.store(1);
        std::uint32_t expected = 0;
        while (!mLocks.mSwitchLock.compare_exchange_weak(expected, 2))
        {
            expected = 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        mLocks.mSwitchBusy.store(0);
    }
    ~PreparedEntryHold() { mLocks.mSwitchLock.store(0); }
    PreparedEntryHold(const PreparedEntryHold&) = delete;
    PreparedEntryHold& operator=(const PreparedEntryHold&) = delete;

private:
    PlugInsManager::SlotLocks& mLocks;
};
} // namespace Veloran::WrapperLib::ComponentInternals
