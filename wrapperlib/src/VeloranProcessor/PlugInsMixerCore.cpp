// The mixer's building blocks that need nothing but the control record and
// the lock words: fades, routing, hold states, load and the lock protocol.

#include "wrapperlib/src/VeloranProcessor/PlugInsMixer.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace Veloran::WrapperLib
{
// Sample i gets gain - step * i, clamped to 0..1, so a positive step fades out. With gain 1 and
// step 0.25 the factors are 1, 0.75, 0.5, 0.25 and then 0.
void PlugInsMixer::ApplyFadeRamp(float* samples, uint32 count, float gain, float step)
{
    if (samples == nullptr || count == 0)
        return;
    // A start gain of 0 or less silences the whole block whatever the step is, so a rising ramp
    // (negative step) has to start above 0.
    if (gain <= 0.0f)
    {
        std::memset(samples, 0, sizeof(float) * count);
        return;
    }
    uint32 i = 0;
    for (; i + 4 <= count; i += 4)
    {
        // Taken from the index rather than by repeated subtraction, so rounding errors do not add
        // up over a long block.
        const float base = gain - step * static_cast<float>(i);
        const float g0 = std::clamp(base, 0.0f, 1.0f);
        const float g1 = std::clamp(base - step, 0.0f, 1.0f);
        const float g2 = std::clamp(base - 2.0f * step, 0.0f, 1.0f);
        const float g3 = std::clamp(base - 3.0f * step, 0.0f, 1.0f);
        samples[i] *= g0;
        samples[i + 1] *= g1;
        samples[i + 2] *= g2;
        samples[i + 3] *= g3;
    }
    for (; i < count; ++i)
        samples[i] *= std::clamp(gain - step * static_cast<float>(i), 0.0f, 1.0f);
}

// Sums onto what the destination already holds, so the caller has to clear or fill it first. A
// null buffer on either side leaves it unchanged.
void PlugInsMixer::AddInto(float* destination, const float* source, uint32 count)
{
    if (destination == nullptr || source == nullptr)
        return;
    uint32 i = 0;
    for (; i + 4 <= count; i += 4)
    {
        destination[i] += source[i];
        destination[i + 1] += source[i + 1];
        destination[i + 2] += source[i + 2];
        destination[i + 3] += source[i + 3];
    }
    for (; i < count; ++i)
        destination[i] += source[i];
}

PlugInsMixer::InputRouting PlugInsMixer::SelectInputRouting(const SlotMixControl& control)
{
    using S = InputSource;
    InputRouting routing;
    const int32* state = control.slotEnabled;
    // Mode 0, or no part in state 2, keeps the routing as it was constructed.
    if (control.mode == 0 || (state[0] != 2 && state[1] != 2 && state[2] != 2))
        return routing;
    auto set = [&routing](S a, S b, S c, S d) {
        routing.mRow0[0] = a;
        routing.mRow0[1] = b;
        routing.mRow3[0] = c;
        routing.mRow3[1] = d;
    };
    // The order decides: pairs are tested before single parts. States {2, 1, 2} take the second
    // branch, because part 2 in state 2 is tested before part 1 in state 1. The last branch is
    // reached only with part 2 alone in state 2.
    if (state[0] == 2 && state[1] == 2)
        set(S::kRow2Block, S::kSilence, S::kRow1Block, S::kSilence);
    else if (state[0] == 2 && state[2] == 2)
        set(S::kSilence, S::kRow1Block, S::kSilence, S::kRow2Block);
    else if (state[0] == 2 && state[1] == 1)
        set(S::kSilence, S::kRow2Block, S::kRow1Block, S::kSilence);
    else if (state[0] == 2)
        set(S::kRow1Block, S::kSilence, S::kSilence, S::kRow2Block);
    else if (state[1] == 2)
        set(S::kRow1Block, S::kSilence, S::kRow1Block, S::kSilence);
    else
        set(S::kSilence, S::kRow2Block, S::kSilence, S::kRow2Block);
    return routing;
}

// A part in state 2 can take both middle rows. States {0, 0, 2} give {2, false} for row 1 and {2,
// true} for row 2. If parts 1 and 2 are both in state 2, part 1 gets both rows.
PlugInsMixer::RowBinding PlugInsMixer::BindRow(uint32 row, const SlotMixControl& control)
{
    const int32* state = control.slotEnabled;
    switch (row)
    {
    case 0:
        return {0, false};
    case 1:
        if (state[1] != 0)
            return {1, true};
        if (state[2] == 2)
            return {2, false};
        return {1, false};
    case 2:
        if (state[1] == 2)
            return {1, false};
        if (state[2] != 0)
            return {2, true};
        return {2, false};
    default:
        return {0, true};
    }
}

PlugInsMixer::int32 PlugInsMixer::SelectHoldState(const SlotMixControl& control, uint32 part, bool alternate)
{
    if (part >= kParts || control.mode == 0 || !alternate)
        return kHoldNormal;
    // A part in state 1 leaves the normal state only when part 0 and the part itself are both
    // marked free.
    if (control.slotEnabled[part] == 1 && !(control.mainFree[0] != 0 && control.mainFree[part] != 0))
        return kHoldNormal;
    if (control.mode == 1)
        return (control.fadeKind[0] != 0 || control.fadeKind[part] != 0) ? kHoldHolding : kHoldArmed;
    if (control.mode == 2)
        return control.slotEnabled[part] == 1 ? kHoldArmed : kHoldSwitchRunning;
    return kHoldNormal;
}

// Moves a tenth of the way towards the newest share of block time used. 480 samples at 48000 Hz
// last 10 ms, so 5 ms of work is 0.5, and a previous 0 becomes 0.05.
float PlugInsMixer::SmoothLoad(double processNs, float sampleRate, uint32 blockSize, float previous)
{
    if (blockSize == 0)
        return previous;
    const double share = processNs * static_cast<double>(sampleRate) * 1e-9 / static_cast<double>(blockSize);
    return static_cast<float>(share * 0.1 + static_cast<double>(previous) * 0.9);
}

// One attempt, no waiting. The word is 0 when free, 1 when taken here and 2 when taken by
// LockExclusive; a raised request turns newcomers away.
bool PlugInsMixer::TryLock(std::atomic<uint32>& word, const std::atomic<std::uint8_t>& request)
{
    if (request.load(std::memory_order_acquire) != 0)
        return false;
    uint32 expected = 0;
    return word.compare_exchange_strong(expected, 1, std::memory_order_acquire, std::memory_order_relaxed);
}

// Takes the lock for an instant and gives it back, so the answer may be outdated as soon as it
// returns.
bool PlugInsMixer::TestFree(std::atomic<uint32>& word, const std::atomic<std::uint8_t>& request, bool acceptHeld)
{
    if (acceptHeld && word.load(std::memory_order_acquire) == 1)
        return true;
    if (!TryLock(word, request))
        return false;
    word.store(0, std::memory_order_release);
    return true;
}

void PlugInsMixer::LockExclusive(std::atomic<uint32>& word, std::atomic<std::uint8_t>& request)
{
    // Raised before waiting, so that repeated TryLock calls cannot keep the word busy forever.
    request.store(1, std::memory_order_release);
    uint32 expected = 0;
    while (!word.compare_exchange_weak(expected, 2, std::memory_order_acquire, std::memory_order_relaxed))
    {
        // A failed exchange writes the word's current value into expected; without the reset the
        // next try could match a held lock.
        expected = 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    request.store(0, std::memory_order_release);
}

// Frees the word only if it still holds the caller's own value, and returns false without touching
// it otherwise.
bool PlugInsMixer::Release(std::atomic<uint32>& word, uint32 expected)
{
    return word.compare_exchange_strong(expected, 0, std::memory_order_release, std::memory_order_relaxed);
}
} // namespace Veloran::WrapperLib
