// The plug-ins mixer: its building blocks (fades, routing, hold states, load
// maths, lock words) and whole blocks run through the engine host.

#include "wrapperlib/src/VeloranProcessor/PlugInsMixer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

namespace Veloran::WrapperLib
{
namespace
{
using Mixer = PlugInsMixer;
using S = Mixer::InputSource;

SlotMixControl Control(std::int32_t mode, std::int32_t s0, std::int32_t s1, std::int32_t s2)
{
    SlotMixControl control;
    control.mode = mode;
    control.slotEnabled[0] = s0;
    control.slotEnabled[1] = s1;
    control.slotEnabled[2] = s2;
    return control;
}

// ---------------------------------------------------------------------------
// Fades

TEST(MixerFade, FastRampAt48kHzFromAQuarter)
{
    const float step = static_cast<float>(200.0 / 48000.0);
    std::vector<float> samples(300, 1.0f);
    Mixer::ApplyFadeRamp(samples.data(), static_cast<std::uint32_t>(samples.size()), 0.25f, step);
    EXPECT_FLOAT_EQ(samples[0], 0.25f);
    EXPECT_NEAR(samples[1], 0.25f - 200.0f / 48000.0f, 1e-6f);
    EXPECT_NEAR(samples[2], 0.25f - 2 * 200.0f / 48000.0f, 1e-6f);
    EXPECT_NEAR(samples[5], 0.25f - 5 * 200.0f / 48000.0f, 1e-6f);
    // 0.25 / (200 / 48000) = 60 samples down to silence, then it stays there.
    EXPECT_NEAR(samples[59], 0.25f - 59 * 200.0f / 48000.0f, 1e-5f);
    for (std::size_t i = 61; i < samples.size(); ++i)
        ASSERT_EQ(samples[i], 0.0f) << i;
}

TEST(MixerFade, RampScalesTheSignalAndClampsAboveOne)
{
    std::vector<float> samples(7);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<float>(i) - 3.0f;
    Mixer::ApplyFadeRamp(samples.data(), 7, 1.5f, 0.25f);
    // Gains 1.5, 1.25, 1.0 clamp to 1; then 0.75, 0.5, 0.25, 0.
    const float expected[] = {-3.0f, -2.0f, -1.0f, 0.0f, 0.5f, 0.5f, 0.0f};
    for (std::size_t i = 0; i < samples.size(); ++i)
        EXPECT_FLOAT_EQ(samples[i], expected[i]) << i;
}

TEST(MixerFade, GainAtOrBelowZeroSilences)
{
    for (float gain : {0.0f, -0.5f})
    {
        std::vector<float> samples(13, 0.7f);
        Mixer::ApplyFadeRamp(samples.data(), 13, gain, 0.01f);
        for (float s : samples)
            EXPECT_EQ(s, 0.0f);
    }
}

TEST(MixerFade, OddLengthsMatchThePlainLoop)
{
    for (std::uint32_t n : {1u, 2u, 3u, 5u, 63u, 4095u})
    {
        std::vector<float> fast(n), plain(n);
        for (std::uint32_t i = 0; i < n; ++i)
            fast[i] = plain[i] = std::sin(0.1f * static_cast<float>(i));
        Mixer::ApplyFadeRamp(fast.data(), n, 0.9f, 0.0005f);
        for (std::uint32_t i = 0; i < n; ++i)
            plain[i] *= std::clamp(0.9f - 0.0005f * static_cast<float>(i), 0.0f, 1.0f);
        for (std::uint32_t i = 0; i < n; ++i)
            ASSERT_NEAR(fast[i], plain[i], 1e-6f) << n << " " << i;
    }
}

TEST(MixerFade, AddIntoAddsEverySample)
{
    std::vector<float> a(9, 1.0f), b(9);
    for (std::size_t i = 0; i < b.size(); ++i)
        b[i] = static_cast<float>(i);
    Mixer::AddInto(a.data(), b.data(), 9);
    for (std::size_t i = 0; i < a.size(); ++i)
        EXPECT_FLOAT_EQ(a[i], 1.0f + static_cast<float>(i));
}

// ---------------------------------------------------------------------------
// Part 0's inputs during a switch

struct RoutingCase
{
    std::int32_t mode, s0, s1, s2;
    S row0a, row0b, row3a, row3b;
};

TEST(MixerRouting, TableRows)
{
    const RoutingCase cases[] = {
        // Normal: the other parts' blocks.
        {0, 0, 0, 0, S::kRow1Block, S::kRow2Block, S::kRow1Block, S::kRow2Block},
        {0, 2, 2, 2, S::kRow1Block, S::kRow2Block, S::kRow1Block, S::kRow2Block}, // mode 0 ignores states
        {2, 1, 1, 1, S::kRow1Block, S::kRow2Block, S::kRow1Block, S::kRow2Block}, // no part in state 2
        // Part 0 and part 1.
        {2, 2, 2, 0, S::kRow2Block, S::kSilence, S::kRow1Block, S::kSilence},
        {1, 2, 2, 2, S::kRow2Block, S::kSilence, S::kRow1Block, S::kSilence},
        // Part 0 and part 2.
        {2, 2, 0, 2, S::kSilence, S::kRow1Block, S::kSilence, S::kRow2Block},
        // Part 0 with part 1 in state 1.
        {2, 2, 1, 0, S::kSilence, S::kRow2Block, S::kRow1Block, S::kSilence},
        // Part 0 only.
        {2, 2, 0, 0, S::kRow1Block, S::kSilence, S::kSilence, S::kRow2Block},
        {2, 2, 0, 1, S::kRow1Block, S::kSilence, S::kSilence, S::kRow2Block},
        // Part 1 without part 0.
        {2, 0, 2, 0, S::kRow1Block, S::kSilence, S::kRow1Block, S::kSilence},
        {2, 1, 2, 2, S::kRow1Block, S::kSilence, S::kRow1Block, S::kSilence},
        // Part 2 without part 0.
        {2, 0, 0, 2, S::kSilence, S::kRow2Block, S::kSilence, S::kRow2Block},
        {1, 1, 1, 2, S::kSilence, S::kRow2Block, S::kSilence, S::kRow2Block},
    };
    for (const RoutingCase& c : cases)
    {
        const Mixer::InputRouting r = Mixer::SelectInputRouting(Control(c.mode, c.s0, c.s1, c.s2));
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.s0 << c.s1 << c.s2);
        EXPECT_EQ(r.mRow0[0], c.row0a);
        EXPECT_EQ(r.mRow0[1], c.row0b);
        EXPECT_EQ(r.mRow3[0], c.row3a);
        EXPECT_EQ(r.mRow3[1], c.row3b);
    }
}

struct BindingCase
{
    std::int32_t s1, s2;
    Mixer::RowBinding row1, row2;
};

TEST(MixerRouting, RowsOneAndTwoFollowTheSwitches)
{
    const BindingCase cases[] = {
        {0, 0, {1, false}, {2, false}},
        {1, 0, {1, true}, {2, false}},
        {2, 0, {1, true}, {1, false}}, // both of part 1's instances
        {0, 1, {1, false}, {2, true}},
        {0, 2, {2, false}, {2, true}}, // both of part 2's instances
        {1, 2, {1, true}, {2, true}},
    };
    for (const BindingCase& c : cases)
    {
        const SlotMixControl control = Control(2, 0, c.s1, c.s2);
        SCOPED_TRACE(testing::Message() << c.s1 << c.s2);
        EXPECT_EQ(Mixer::BindRow(1, control), c.row1);
        EXPECT_EQ(Mixer::BindRow(2, control), c.row2);
        EXPECT_EQ(Mixer::BindRow(0, control), (Mixer::RowBinding{0, false}));
        EXPECT_EQ(Mixer::BindRow(3, control), (Mixer::RowBinding{0, true}));
    }
}

// ---------------------------------------------------------------------------
// Hold states

struct HoldCase
{
    const char* name;
    std::int32_t mode, state;
    bool alternate, mainFree0, mainFreePart;
    std::int32_t fadeKind0, fadeKindPart;
    std::int32_t expected;
};

TEST(MixerHold, Rules)
{
    const HoldCase cases[] = {
        {"mode 0", 0, 1, true, true, true, 0, 0, Mixer::kHoldNormal},
        {"main instance", 2, 1, false, true, true, 0, 0, Mixer::kHoldNormal},
        {"state 1, main 0 busy", 2, 1, true, false, true, 0, 0, Mixer::kHoldNormal},
        {"state 1, main busy", 2, 1, true, true, false, 0, 0, Mixer::kHoldNormal},
        {"mode 1, no fade", 1, 1, true, true, true, 0, 0, Mixer::kHoldArmed},
        {"mode 1, part 0 fading", 1, 1, true, true, true, 1, 0, Mixer::kHoldHolding},
        {"mode 1, part fading", 1, 1, true, true, true, 0, 2, Mixer::kHoldHolding},
        {"mode 1, state 2", 1, 2, true, false, false, 0, 0, Mixer::kHoldArmed},
        {"mode 2, state 1", 2, 1, true, true, true, 0, 0, Mixer::kHoldArmed},
        {"mode 2, state 2", 2, 2, true, false, false, 0, 0, Mixer::kHoldSwitchRunning},
        {"mode 2, state 0", 2, 0, true, false, false, 1, 1, Mixer::kHoldSwitchRunning},
    };
    for (std::uint32_t part : {0u, 1u, 2u})
        for (const HoldCase& c : cases)
        {
            SlotMixControl control;
            control.mode = c.mode;
            control.slotEnabled[part] = c.state;
            control.mainFree[part] = c.mainFreePart;
            if (part != 0)
                control.mainFree[0] = c.mainFree0;
            else
                control.mainFree[0] = c.mainFree0 && c.mainFreePart;
            control.fadeKind[0] = c.fadeKind0;
            if (part != 0)
                control.fadeKind[part] = c.fadeKindPart;
            else if (c.fadeKindPart != 0)
                control.fadeKind[0] = c.fadeKindPart;
            EXPECT_EQ(Mixer::SelectHoldState(control, part, c.alternate), c.expected) << c.name << " part " << part;
        }
}

// ---------------------------------------------------------------------------
// Load and refresh maths

TEST(MixerLoad, RefreshPeriodIsThirtyMilliseconds)
{
    EXPECT_EQ(Mixer::RefreshPeriodFor(48000.0f), 1440u);
    EXPECT_EQ(Mixer::RefreshPeriodFor(44100.0f), 1323u);
    EXPECT_EQ(Mixer::RefreshPeriodFor(96000.0f), 2880u);
}

TEST(MixerLoad, ExponentialAverageOfTheBlockShare)
{
    // Half of a 512-sample block at 48 kHz (5.333 ms) spent processing.
    const double halfBlockNs = 0.5 * 512.0 / 48000.0 * 1e9;
    float load = Mixer::SmoothLoad(halfBlockNs, 48000.0f, 512, 0.0f);
    EXPECT_NEAR(load, 0.05f, 1e-5f);
    load = Mixer::SmoothLoad(halfBlockNs, 48000.0f, 512, load);
    EXPECT_NEAR(load, 0.05f + 0.045f, 1e-5f);
    for (int i = 0; i < 500; ++i)
        load = Mixer::SmoothLoad(halfBlockNs, 48000.0f, 512, load);
    EXPECT_NEAR(load, 0.5f, 1e-4f);
    EXPECT_EQ(Mixer::SmoothLoad(1000.0, 48000.0f, 0, 0.3f), 0.3f);
}

// ---------------------------------------------------------------------------
// Lock words

TEST(MixerLocks, AudioSideTakesOnlyAFreeUnrequestedWord)
{
    std::atomic<std::uint32_t> word{0};
    std::atomic<std::uint8_t> request{0};
    EXPECT_TRUE(Mixer::TryLock(word, request));
    EXPECT_EQ(word.load(), 1u);
    EXPECT_FALSE(Mixer::TryLock(word, request));
    word = 0;
    request = 1;
    EXPECT_FALSE(Mixer::TryLock(word, request));
    EXPECT_EQ(word.load(), 0u);
    word = 2;
    request = 0;
    EXPECT_FALSE(Mixer::TryLock(word, request));
}

TEST(MixerLocks, FreeTestGivesTheWordBack)
{
    std::atomic<std::uint32_t> word{0};
    std::atomic<std::uint8_t> request{0};
    EXPECT_TRUE(Mixer::TestFree(word, request, false));
    EXPECT_EQ(word.load(), 0u);
    word = 1;
    EXPECT_FALSE(Mixer::TestFree(word, request, false));
    EXPECT_TRUE(Mixer::TestFree(word, request, true));
    EXPECT_EQ(word.load(), 1u);
    word = 2;
    EXPECT_FALSE(Mixer::TestFree(word, request, true));
}

TEST(MixerLocks, ReleaseOnlyTheExpectedHolder)
{
    std::atomic<std::uint32_t> word{1};
    EXPECT_FALSE(Mixer::Release(word, 2));
    EXPECT_EQ(word.load(), 1u);
    EXPECT_TRUE(Mixer::Release(word, 1));
    EXPECT_EQ(word.load(), 0u);
}

// The message thread's exclusive lock against an audio side that takes the
// word per block: both never hold it at once.
TEST(MixerLocks, ExclusiveLockAgainstTheAudioSide)
{
    std::atomic<std::uint32_t> word{0};
    std::atomic<std::uint8_t> request{0};
    std::atomic<bool> stop{false};
    std::atomic<int> inside{0};
    std::atomic<int> overlaps{0};
    std::atomic<int> audioRuns{0};
    int shared = 0; // touched only by the holder of the word
    std::thread audio([&] {
        while (!stop.load())
        {
            if (!Mixer::TryLock(word, request))
                continue;
            if (inside.fetch_add(1) != 0)
                overlaps.fetch_add(1);
            ++shared;
            inside.fetch_sub(1);
            word.store(0, std::memory_order_release);
            audioRuns.fetch_add(1);
        }
    });
    while (audioRuns.load() == 0)
        std::this_thread::yield();
    for (int i = 0; i < 50; ++i)
    {
        Mixer::LockExclusive(word, request);
        EXPECT_EQ(request.load(), 0);
        if (inside.fetch_add(1) != 0)
            overlaps.fetch_add(1);
        ++shared;
        inside.fetch_sub(1);
        EXPECT_TRUE(Mixer::Release(word, 2));
    }
    stop = true;
    audio.join();
    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_GT(shared, 50);
    EXPECT_EQ(shared, 50 + audioRuns.load());
}
} // namespace
} // namespace Veloran::WrapperLib
