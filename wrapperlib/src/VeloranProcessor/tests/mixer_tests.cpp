// The plug-ins mixer: its building blocks (fades, routing, hold states, load
// maths, lock words) and whole blocks run through the engine host.

#include "basictools/DyLib.h"
#include "basictools/testing/AllocationCounter.h"
#include "wrapperlib/src/VST3/testing/HostProcessData.h"
#include "wrapperlib/src/VeloranProcessor/IProcessController.h"
#include "wrapperlib/src/VeloranProcessor/PlugInHandler.h"
#include "wrapperlib/src/VeloranProcessor/PlugInLibraries.h"
#include "wrapperlib/src/VeloranProcessor/PlugInsManager.h"
#include "wrapperlib/src/VeloranProcessor/PlugInsMixer.h"
#include "wrapperlib/src/VeloranProcessor/ProcessDataManager.h"
#include "wrapperlib/src/VeloranProcessor/ProcessorDescriptors.h"
#include "wrapperlib/src/VeloranProcessor/tests/Inside.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstevents.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"
#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Veloran::WrapperLib
{
namespace
{
using Mixer = PlugInsMixer;
using S = Mixer::InputSource;

// Builds a control from just the mode and the three switch states; the remaining fields keep
// SlotMixControl's defaults. The routing and binding cases below therefore depend on nothing else.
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
    // The step is the gain lost per sample: 200 / 48000 = 1/240, so a fade from full gain would
    // last 240 samples or 5 ms. The first sample still gets the starting gain itself, and sample i
    // gets gain - i * step.
    const float step = static_cast<float>(200.0 / 48000.0);
    std::vector<float> samples(300, 1.0f);
    Mixer::ApplyFadeRamp(samples.data(), static_cast<std::uint32_t>(samples.size()), 0.25f, step);
    EXPECT_FLOAT_EQ(samples[0], 0.25f);
    EXPECT_NEAR(samples[1], 0.25f - 200.0f / 48000.0f, 1e-6f);
    EXPECT_NEAR(samples[2], 0.25f - 2 * 200.0f / 48000.0f, 1e-6f);
    EXPECT_NEAR(samples[5], 0.25f - 5 * 200.0f / 48000.0f, 1e-6f);
    // 0.25 / (200 / 48000) = 60 samples down to silence, then it stays there.
    EXPECT_NEAR(samples[59], 0.25f - 59 * 200.0f / 48000.0f, 1e-5f);
    // Index 60 is left out because 0.25 - 60/240 is zero only up to float rounding. From 61 on the
    // gain is a whole step below zero, so the clamp must give exactly 0.
    for (std::size_t i = 61; i < samples.size(); ++i)
        ASSERT_EQ(samples[i], 0.0f) << i;
}

TEST(MixerFade, RampScalesTheSignalAndClampsAboveOne)
{
    std::vector<float> samples(7);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<float>(i) - 3.0f;
    // The input runs from -3 to 3, so each expected value is the input times its clamped gain:
    // sample 4 is 1 * 0.5, sample 5 is 2 * 0.25 and sample 6 is 3 * 0. Without the upper clamp,
    // sample 0 would come out as -4.5.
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
        // A negative starting gain must not flip the signal: unclamped, -0.5 would turn 0.7 into
        // -0.35. Both starting gains have to give exact zeros from the very first sample.
        std::vector<float> samples(13, 0.7f);
        Mixer::ApplyFadeRamp(samples.data(), 13, gain, 0.01f);
        for (float s : samples)
            EXPECT_EQ(s, 0.0f);
    }
}

TEST(MixerFade, OddLengthsMatchThePlainLoop)
{
    // None of these lengths is a multiple of four, so a version that works on groups of samples
    // must also treat the remainder correctly. The gain reaches zero after 0.9 / 0.0005 = 1800
    // samples, so only the 4095 run also covers the silent tail.
    for (std::uint32_t n : {1u, 2u, 3u, 5u, 63u, 4095u})
    {
        std::vector<float> fast(n), plain(n);
        for (std::uint32_t i = 0; i < n; ++i)
            fast[i] = plain[i] = std::sin(0.1f * static_cast<float>(i));
        Mixer::ApplyFadeRamp(fast.data(), n, 0.9f, 0.0005f);
        // The reference computes the gain from the index instead of subtracting the step again and
        // again, so it gathers no rounding error over 4095 samples.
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
    // The second buffer is added to the first, which keeps the sum; nine samples again leave a
    // remainder after groups of four or eight.
    Mixer::AddInto(a.data(), b.data(), 9);
    for (std::size_t i = 0; i < a.size(); ++i)
        EXPECT_FLOAT_EQ(a[i], 1.0f + static_cast<float>(i));
}

// ---------------------------------------------------------------------------
// Part 0's inputs during a switch

struct RoutingCase
{
    std::int32_t mode, s0, s1, s2;
    // Expected sources for the two input pairs of row 0, part 0's active engine, and of row 3, its
    // previous engine. In the cases below the first pair carries part 1 and the second pair part
    // 2, and a pair without a source gets silence.
    S row0a, row0b, row3a, row3b;
};

TEST(MixerRouting, TableRows)
{
    // Read these together with BindRow. With states 2, 2, 0, row 1 runs part 1's previous engine
    // and row 2 its new one, so part 0's previous engine hears row 1 and its new engine row 2: old
    // plays with old, new with new. Where parts 1 and 2 are both in state 2, part 1 decides.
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
    // A binding names the part a row runs and whether it runs that part's pending entry, which
    // holds the previous engine during a switch, instead of the active one.
    Mixer::RowBinding row1, row2;
};

TEST(MixerRouting, RowsOneAndTwoFollowTheSwitches)
{
    // A part in state 2 takes both rows, but in a different order: part 1 runs its previous engine
    // in row 1 and the new one in row 2, part 2 the new one first. In the case 1, 2 part 1 needs
    // row 1 for itself, so part 2 runs just its previous engine.
    const BindingCase cases[] = {
        {0, 0, {1, false}, {2, false}}, {1, 0, {1, true}, {2, false}},
        {2, 0, {1, true}, {1, false}},                                 // both of part 1's instances
        {0, 1, {1, false}, {2, true}},  {0, 2, {2, false}, {2, true}}, // both of part 2's instances
        {1, 2, {1, true}, {2, true}},
    };
    for (const BindingCase& c : cases)
    {
        const SlotMixControl control = Control(2, 0, c.s1, c.s2);
        SCOPED_TRACE(testing::Message() << c.s1 << c.s2);
        EXPECT_EQ(Mixer::BindRow(1, control), c.row1);
        EXPECT_EQ(Mixer::BindRow(2, control), c.row2);
        // Rows 0 and 3 belong to part 0 and ignore the switches of the other two parts: row 0 is
        // its active entry and row 3 its pending one.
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
    // alternate asks for the hold state of the previous instance. The two mainFree columns tell
    // whether part 0's and the part's own main instance are free; the fade kinds below split the
    // same way.
    bool alternate, mainFree0, mainFreePart;
    std::int32_t fadeKind0, fadeKindPart;
    std::int32_t expected;
};

TEST(MixerHold, Rules)
{
    // State 1 holds notes only when both main instances are free; otherwise the result is normal.
    // Under mode 1 a running fade of part 0 or of the part itself turns armed into holding. Under
    // mode 2 the states 0 and 2 count as a running switch, whatever the free flags say.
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
            // For part 0 both columns describe the same array element, so they have to be merged
            // or the second would overwrite the first. The main instance counts as free only if
            // both columns say so, and a non-zero fade kind from either column wins.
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
    // The period is the sample rate times 0.03: 48000 * 0.03 = 1440, 44100 * 0.03 = 1323 and 96000
    // * 0.03 = 2880 samples.
    EXPECT_EQ(Mixer::RefreshPeriodFor(48000.0f), 1440u);
    EXPECT_EQ(Mixer::RefreshPeriodFor(44100.0f), 1323u);
    EXPECT_EQ(Mixer::RefreshPeriodFor(96000.0f), 2880u);
}

TEST(MixerLoad, ExponentialAverageOfTheBlockShare)
{
    // Half of a 512-sample block at 48 kHz (5.333 ms) spent processing.
    const double halfBlockNs = 0.5 * 512.0 / 48000.0 * 1e9;
    // Each call moves the load a tenth of the way to the block's share, here 0.5. From 0 that
    // gives 0.05, and the next call gives 0.9 * 0.05 + 0.1 * 0.5 = 0.095.
    float load = Mixer::SmoothLoad(halfBlockNs, 48000.0f, 512, 0.0f);
    EXPECT_NEAR(load, 0.05f, 1e-5f);
    load = Mixer::SmoothLoad(halfBlockNs, 48000.0f, 512, load);
    EXPECT_NEAR(load, 0.05f + 0.045f, 1e-5f);
    // The distance to 0.5 shrinks by a factor of 0.9 per block, so after 500 more rounds nothing
    // measurable of the start value is left.
    for (int i = 0; i < 500; ++i)
        load = Mixer::SmoothLoad(halfBlockNs, 48000.0f, 512, load);
    EXPECT_NEAR(load, 0.5f, 1e-4f);
    // An empty block has no duration to divide by, so the previous load must come back unchanged.
    EXPECT_EQ(Mixer::SmoothLoad(1000.0, 48000.0f, 0, 0.3f), 0.3f);
}

// ---------------------------------------------------------------------------
// Lock words

TEST(MixerLocks, AudioSideTakesOnlyAFreeUnrequestedWord)
{
    // The word holds 0 when free, 1 while the audio side has it and 2 while the message thread has
    // it. The separate request flag says that the message thread is waiting for the word.
    std::atomic<std::uint32_t> word{0};
    std::atomic<std::uint8_t> request{0};
    EXPECT_TRUE(Mixer::TryLock(word, request));
    EXPECT_EQ(word.load(), 1u);
    EXPECT_FALSE(Mixer::TryLock(word, request));
    word = 0;
    // A pending request refuses the audio side even though the word is free. Otherwise an audio
    // thread that retakes the word for block after block could keep the message thread waiting.
    // The refused attempt must leave the word at 0.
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
    // With the last argument true, a word held by the audio side itself counts as free and stays
    // held. Without the flag, the same value 1 means busy.
    EXPECT_TRUE(Mixer::TestFree(word, request, true));
    EXPECT_EQ(word.load(), 1u);
    // The message thread's hold is never free, not even with the flag that accepts the audio
    // side's own hold.
    word = 2;
    EXPECT_FALSE(Mixer::TestFree(word, request, true));
}

TEST(MixerLocks, ReleaseOnlyTheExpectedHolder)
{
    std::atomic<std::uint32_t> word{1};
    // The second argument is the holder that the caller believes in. On a mismatch nothing is
    // changed, so one side cannot drop the other side's hold.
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
            // fetch_add returns the count before the addition, so anything but 0 means that the
            // other thread is inside the locked section at this moment.
            if (inside.fetch_add(1) != 0)
                overlaps.fetch_add(1);
            // Deliberately a plain int: if the lock let both threads in at once, increments could
            // be lost and the final sum would no longer add up.
            ++shared;
            inside.fetch_sub(1);
            // The release order publishes the increment of shared to the thread that acquires the
            // word next, which is what makes the plain int valid between the two threads.
            word.store(0, std::memory_order_release);
            audioRuns.fetch_add(1);
        }
    });
    // The rounds start only once the audio thread has had the word, so the exclusive lock meets a
    // running opponent. It also makes shared end above 50.
    while (audioRuns.load() == 0)
        std::this_thread::yield();
    for (int i = 0; i < 50; ++i)
    {
        Mixer::LockExclusive(word, request);
        // LockExclusive has to withdraw its request once it has the word; a request left standing
        // would make each later TryLock fail.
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
    // Each turn of either thread adds exactly one. audioRuns is raised after the word is given
    // back and may lag for a moment, so the sum is compared only after the join.
    EXPECT_EQ(shared, 50 + audioRuns.load());
}

// ---------------------------------------------------------------------------
// Whole blocks through the engine host, with small engines of the test's own

namespace P = Veloran::Processor;
namespace V = Steinberg::Vst;

// A stamp clock shared by every fake engine: who ran before whom.
std::atomic<int> gClock{0};

// Polls done until it holds, at most 20 s.
template <class Done>
bool WaitUntil(Done done)
{
    // The steady clock keeps the limit independent of changes to the system time. The condition is
    // tested before the deadline, so a condition that already holds returns true at once.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::yield();
    }
    return true;
}

// Writes level + the sum of its input pairs into both outputs and records
// where and when it ran and what it was given.
class FakeEngine final : public P::ProcessorBase<P::IProcessor_V2>
{
public:
    // Describes an engine with interface version 2, one parameter and a stereo output. GetInfo
    // hands out a pointer to this record, so it lives as long as the engine. Part 0's engine gets
    // four inputs, one stereo pair for each of the other parts.
    FakeEngine(float level, P::uint32 inputs) : mLevel(level)
    {
        mInfoRecord.mParameterNumber = 1;
        mInfoRecord.mOutputChannelCount = 2;
        mInfoRecord.mInputChannelCount = inputs;
        mInfoRecord.mFeedbackStreamCount = 0;
        mInfoRecord.mBlockSize = 64;
        mInfoRecord.mInterfaceVersion = 2;
    }
    const P::Info* GetInfo() override { return &mInfoRecord; }
    bool Process(P::EngineProcessData* data) override
    {
        // The start stamp is taken first and the end stamp last, so a.mEnd < b.mStart proves that
        // engine a had finished before engine b began. With a shared counter this holds across
        // threads too.
        mStart.store(gClock.fetch_add(1));
        char name[16] = {};
        pthread_getname_np(pthread_self(), name, sizeof name);
        int policy = 0;
        sched_param param{};
        pthread_getschedparam(pthread_self(), &policy, &param);
        {
            // Process may run on the worker while the results are read on another thread, so the
            // name, the scheduling and the note counts are written under the mutex.
            std::lock_guard<std::mutex> lock(mMutex);
            mThreadName = name;
            mPolicy = policy;
            mPriority = param.sched_priority;
            // The note counts start again with each call and describe just the latest block,
            // whereas mCalls adds up over the engine's life.
            mNoteOns = mNoteOffs = 0;
            for (P::uint32 i = 0; data->mMidiEvents != nullptr && i < data->mMidiEventCount; ++i)
            {
                const P::MidiEvent& e = data->mMidiEvents[i];
                // The upper four status bits give the message kind and the lower four the channel,
                // so 0x93 counts as 0x90. As MIDI defines it, a note-on with velocity 0 is a
                // note-off and falls through to the second branch.
                if ((e.mStatus & 0xF0) == 0x90 && e.mData2 != 0)
                    ++mNoteOns;
                else if ((e.mStatus & 0xF0) == 0x80 || (e.mStatus & 0xF0) == 0x90)
                    ++mNoteOffs;
            }
            mInputCount = data->mInputCount;
        }
        const float level = mLevel.load();
        // With mWritesNothing set, the outputs are not touched at all, so whatever the caller left
        // in the buffers is what gets mixed.
        for (P::uint32 c = 0; !mWritesNothing.load() && c < data->mOutputCount && c < 2; ++c)
            for (P::uint32 i = 0; i < data->mSampleCount; ++i)
            {
                float value = level;
                // Inputs alternate left and right, so output c adds inputs c, c + 2 and so on.
                // With four inputs the left output is level + input 0 + input 2, for part 0
                // normally 0.5 + 1 + 2 = 3.5.
                for (P::uint32 k = c; k < data->mInputCount; k += 2)
                    value += data->mInputs[k][i];
                data->mOutputs[c][i] = value;
            }
        mCalls.fetch_add(1);
        mEnd.store(gClock.fetch_add(1));
        return true;
    }
    bool SetUpProcessing(const P::EngineProcessSetup* setup) override { return setup != nullptr; }
    bool Init(P::IProcessorHandler* handler) override
    {
        mHandler = handler;
        return true;
    }
    bool Terminate() override { return true; }
    bool GetParameter(P::uint32 index, float* value) override
    {
        if (index != 0 || value == nullptr)
            return false;
        *value = mLevel.load();
        return true;
    }
    bool SetParameter(P::uint32 index, float value) override
    {
        if (index != 0)
            return false;
        mLevel.store(value);
        // Counted separately from mCalls, so a parameter delivered without an audio block can be
        // told from one that came with it.
        mSetCalls.fetch_add(1);
        return true;
    }
    bool GetParameterData(P::uint32, void*, P::uint32*) override { return false; }
    bool SetParameterData(P::uint32, const void*, P::uint32*) override { return false; }
    bool GetParameterInfo(P::uint32 position, P::int32* id, P::ParameterInfo* info) override
    {
        if (position != 0 || id == nullptr || info == nullptr)
            return false;
        *id = 0;
        std::strcpy(info->mName, "Level");
        return true;
    }
    P::int32 GetBlockSize(float) override { return 64; }

    // Returns a copy made under the lock, because the next block may rewrite the string as soon as
    // the lock is released.
    std::string ThreadName()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mThreadName;
    }
    int NoteOns()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mNoteOns;
    }
    int NoteOffs()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mNoteOffs;
    }

    P::Info_V2 mInfoRecord;
    std::atomic<float> mLevel;
    // The stamps start at -1, below the first value gClock can give, so an engine that has not run
    // cannot look like a recent one.
    std::atomic<int> mStart{-1}, mEnd{-1}, mCalls{0}, mSetCalls{0};
    std::atomic<bool> mWritesNothing{false};
    std::mutex mMutex;
    std::string mThreadName;
    int mPolicy = -1, mPriority = -1, mNoteOns = 0, mNoteOffs = 0;
    P::uint32 mInputCount = 0;
};

class FakeFactory final : public P::IProcessorFactory
{
public:
    FakeFactory(float level, P::uint32 inputs) : mLevel(level), mInputs(inputs) { std::strcpy(mName, "Fake"); }
    P::IProcessor* CreateProcessor() override
    {
        // mLast only observes the engine: it is not deleted here and is valid as long as the taker
        // of the returned pointer keeps the engine alive. A second call overwrites it with the
        // newer engine.
        mLast = new FakeEngine(mLevel, mInputs);
        return mLast;
    }
    float mLevel;
    P::uint32 mInputs;
    FakeEngine* mLast = nullptr;
};

class FakeController final : public IProcessController
{
public:
    // No parameter is ever marked as changed, so the controller causes no parameter traffic of its
    // own and the tests decide what is queued.
    float GetParamValueAndMark(ParamId, bool& outMark) override
    {
        outMark = false;
        return 0.0f;
    }
    float GetParamValue(ParamId) override { return 0.0f; }
    bool LoadDefaultPreset(const std::string&) override { return false; }
    bool IsSlotGuiVisible(std::uint32_t) override { return false; }
    bool IsSlotActive(std::uint32_t) override { return true; }
    std::uint32_t GetSlotInstrumentId(std::uint32_t) override { return 84; }
    bool performEdit(ChangeSource, ParamId, ParamValue) override { return true; }
    bool TakeProcessCalled() override { return true; }
};

// The host's event list of one block.
using EventList = HostEventList;

// One host block: a stereo output bus, the events and a playing transport.
struct HostBlock
{
    explicit HostBlock(std::int32_t samples = 64) { Resize(samples); }
    void Resize(std::int32_t samples)
    {
        // At least one sample is allocated even for an empty block, so the channel pointers refer
        // to real storage. The fill value -9 is one that no mix here produces and shows whether
        // the mixer wrote a sample.
        const std::size_t room = static_cast<std::size_t>(std::max(samples, 1));
        mLeft.assign(room, -9.0f);
        mRight.assign(room, -9.0f);
        // The pointers are set again after each assign, since a larger size moves the vectors'
        // storage. mData also points at members of this very object, so a copy of a HostBlock
        // would still refer to the original.
        mChannels[0] = mLeft.data();
        mChannels[1] = mRight.data();
        mBus.numChannels = 2;
        mBus.channelBuffers32 = mChannels;
        // The tempo counts for a plug-in only while kTempoValid is set, so the flag and the value
        // belong together.
        mContext.state = V::ProcessContext::kPlaying | V::ProcessContext::kTempoValid;
        mContext.sampleRate = 48000.0;
        mContext.tempo = 100.0;
        mData.numSamples = samples;
        mData.numOutputs = 1;
        mData.outputs = &mBus;
        mData.processContext = &mContext;
        // Processing does not empty the list: running the same block again delivers the same
        // events again unless the test clears them first.
        mData.inputEvents = &mEvents;
        mData.processMode = V::kRealtime;
    }
    std::vector<float> mLeft, mRight;
    float* mChannels[2] = {};
    V::AudioBusBuffers mBus{};
    V::ProcessContext mContext{};
    EventList mEvents;
    V::ProcessData mData{};
};

// Three parts (or one) with fake engines: part p's engine writes level p,
// part 0's engine also adds its inputs.
class MixerTest : public ::testing::Test
{
protected:
    // The levels are chosen so that each subset of parts has its own sum: 3.5 with all three, 2.5
    // without part 1 and 1.5 without part 2. A wrong output therefore shows which part is missing.
    static constexpr float kLevels[3] = {0.5f, 1.0f, 2.0f};

    void SetUp() override { Build(3); }
    void TearDown() override { Release(); }

    void Release()
    {
        // Deactivation joins the worker before anything is destroyed. The mixer then goes first,
        // because it was built on references to the manager and the data manager.
        if (mMixer)
            mMixer->SetActive(false);
        mMixer.reset();
        mManager.reset();
        mData.reset();
    }

    void Build(std::uint32_t parts)
    {
        // Lets a test call Build again for another number of parts: the old mixer and its manager
        // are gone before the descriptors they were built from are replaced.
        Release();
        mDescriptors = std::make_unique<ProcessorDescriptors>();
        for (std::uint32_t i = 0; i < parts; ++i)
            mDescriptors->AddDescriptor("x64/fake.dll", "part" + std::to_string(i), i == 0);
        mManager = std::make_unique<PlugInsManager>(*mDescriptors);
        ASSERT_TRUE(mManager->Init(&mController));
        ASSERT_EQ(mManager->GetSlotCount(), parts);
        mData = std::make_unique<ProcessDataManager>();
        mData->SetUp(&mController);
        mData->SetPlugInsManager(mManager.get());
        for (std::uint32_t i = 0; i < parts; ++i)
            mEngines[i] = Install(*mManager->GetActivePlugin(i), mFactories[i]);
        mMixer = std::make_unique<PlugInsMixer>(*mManager, *mData);
        mMixer->SetUpProcessing(48000.0f);
        mControl = SlotMixControl();
        // At 48 kHz the fast step takes full gain to silence in 240 samples, 5 ms, and the slow
        // one in 96000 samples, 2 s. In a 64-sample block the slow fade is therefore barely
        // visible, and tests on it need exact gains.
        mControl.fastFadeStep = static_cast<float>(200.0 / 48000.0);
        mControl.slowFadeStep = static_cast<float>(0.5 / 48000.0);
    }

    static FakeEngine* Install(PlugInsManager::Plugin& entry, FakeFactory& factory)
    {
        // Initialize lets the handler create its engine through the factory, so factory.mLast is
        // the new engine afterwards. The handler stays in the entry; the returned pointer ends
        // with it. The pending entry can be filled the same way to act as the previous engine of a
        // switch.
        entry.mHandler = std::make_unique<PlugInHandler>("Fake", &factory);
        EXPECT_TRUE(entry.mHandler->Initialize(0, false));
        entry.mId = 0;
        return factory.mLast;
    }

    bool Run(HostBlock& block) { return mMixer->Process(block.mData, mControl); }

    FakeController mController;
    FakeFactory mFactories[3] = {{kLevels[0], 4}, {kLevels[1], 0}, {kLevels[2], 0}};
    // Stands for part 0's previous engine. Its level 5 differs from all the others, and its four
    // inputs let it hear the other parts as the main engine does.
    FakeFactory mAlternateFactory{5.0f, 4};
    std::unique_ptr<ProcessorDescriptors> mDescriptors;
    std::unique_ptr<PlugInsManager> mManager;
    std::unique_ptr<ProcessDataManager> mData;
    std::unique_ptr<PlugInsMixer> mMixer;
    std::array<FakeEngine*, 3> mEngines{};
    SlotMixControl mControl;
};

TEST_F(MixerTest, BlockAbove4096IsRefusedAnd4096Processed)
{
    HostBlock big(4097);
    EXPECT_FALSE(Run(big));
    // A refused block must reach neither the engines nor the host's buffers, so the fill value is
    // still there and no call is counted.
    EXPECT_EQ(big.mLeft[0], -9.0f); // untouched
    EXPECT_EQ(mEngines[0]->mCalls.load(), 0);

    HostBlock full(4096);
    EXPECT_TRUE(Run(full));
    EXPECT_EQ(mEngines[0]->mCalls.load(), 1);
    // The last sample shows that the full length was rendered: 0.5 + 1 + 2 = 3.5. The single call
    // shows that this engine gets the block whole, not in pieces.
    EXPECT_FLOAT_EQ(full.mLeft[4095], kLevels[0] + kLevels[1] + kLevels[2]);
}

TEST_F(MixerTest, PartZeroHearsTheOtherParts)
{
    HostBlock block(100);
    ASSERT_TRUE(Run(block));
    for (int i : {0, 50, 99})
    {
        // Part 0's engine adds both input pairs to its own level and its output goes to the host.
        // Left and right agree because each engine writes the same level to both sides.
        EXPECT_FLOAT_EQ(block.mLeft[i], 3.5f);
        EXPECT_FLOAT_EQ(block.mRight[i], 3.5f);
    }
    EXPECT_EQ(mEngines[0]->mInputCount, 4u);
    // Parts 1 and 2 first, part 0 last.
    EXPECT_LT(mEngines[1]->mEnd.load(), mEngines[2]->mStart.load());
    EXPECT_LT(mEngines[2]->mEnd.load(), mEngines[0]->mStart.load());
    // Process writes these flags into the control it is given: 1 for each part whose main instance
    // was free in this block.
    EXPECT_EQ(mControl.mainFree[0], 1);
    EXPECT_EQ(mControl.mainFree[1], 1);
    EXPECT_EQ(mControl.mainFree[2], 1);
}

TEST_F(MixerTest, OnePartWritesTheHostOutputAlone)
{
    Build(1);
    HostBlock block(33);
    ASSERT_TRUE(Run(block));
    // The engine still has four inputs, but there are no other parts, so they must be silent for
    // the result to stay at the bare level 0.5.
    EXPECT_FLOAT_EQ(block.mLeft[32], kLevels[0]);
    // "invalid processor slot id": a part beyond the list is ignored.
    mMixer->LockSlot(true, 2);
    EXPECT_FALSE(mMixer->IsPartBusy(2));
}

TEST_F(MixerTest, LockedPartStaysSilentAndPartZeroLockedEndsTheBlock)
{
    HostBlock block(16);
    mMixer->LockSlot(true, 1);
    EXPECT_EQ(mManager->GetSlotLocks(1).mProcessLock.load(), 2u);
    ASSERT_TRUE(Run(block));
    // Part 1 is locked and adds nothing: 0.5 + 2 = 2.5. The block itself still succeeds, since
    // part 0 can run without it.
    EXPECT_FLOAT_EQ(block.mLeft[0], kLevels[0] + kLevels[2]);
    EXPECT_EQ(mControl.mainFree[1], 0);
    EXPECT_EQ(mEngines[1]->mCalls.load(), 0);
    mMixer->LockSlot(false, 1);
    EXPECT_EQ(mManager->GetSlotLocks(1).mProcessLock.load(), 0u);

    mMixer->LockSlot(true, 0);
    // The host's output comes from part 0, so without it there is nothing to deliver and Process
    // reports failure. Once it is unlocked, the next block works again.
    EXPECT_FALSE(Run(block));
    mMixer->LockSlot(false, 0);
    EXPECT_TRUE(Run(block));
    // Every lock taken by the block is given back.
    for (std::uint32_t p = 0; p < 3; ++p)
        EXPECT_EQ(mManager->GetSlotLocks(p).mProcessLock.load(), 0u) << p;
}

TEST_F(MixerTest, UnlockNeverReleasesTheAudioSidesHold)
{
    // Puts the word into the state it has in the middle of a block. The unlock expects a 2, finds
    // a 1 and must leave it alone, or the message thread could enter while an engine is running.
    mManager->GetSlotLocks(1).mProcessLock.store(1);
    mMixer->LockSlot(false, 1);
    EXPECT_EQ(mManager->GetSlotLocks(1).mProcessLock.load(), 1u);
    mManager->GetSlotLocks(1).mProcessLock.store(0);
}

TEST_F(MixerTest, RefreshEvery1440SamplesAt48kHz)
{
    EXPECT_EQ(Inside(*mMixer).GetRefreshPeriod(), 1440u);
    // Keep the feedback read from succeeding, so that the request stays visible.
    mManager->GetSlotLocks(0).mFeedbackLock.store(1);
    HostBlock block(480);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(Run(block));
    // Three blocks bring the counter to 3 * 480 = 1440, but no request is made yet: the period is
    // compared at the start of a block, before that block's samples are added.
    EXPECT_FALSE(Inside(*mMixer).IsRefreshRequested(0));
    EXPECT_EQ(Inside(*mMixer).GetRefreshElapsed(), 1440u);
    ASSERT_TRUE(Run(block));
    EXPECT_TRUE(Inside(*mMixer).IsRefreshRequested(0));
    // The fourth block found the period complete, started again from 0 and then added its own 480
    // samples.
    EXPECT_EQ(Inside(*mMixer).GetRefreshElapsed(), 480u);
    // Slot 1's feedback was read (its lock was free): its request is done.
    EXPECT_FALSE(Inside(*mMixer).IsRefreshRequested(1));
    mManager->GetSlotLocks(0).mFeedbackLock.store(0);
    ASSERT_TRUE(Run(block));
    EXPECT_FALSE(Inside(*mMixer).IsRefreshRequested(0));

    // Offline blocks do not count.
    block.mData.processMode = V::kOffline;
    // The count is compared before and after an offline block instead of with a fixed number, so
    // the check doesn't depend on how many blocks ran earlier.
    const std::uint32_t before = Inside(*mMixer).GetRefreshElapsed();
    ASSERT_TRUE(Run(block));
    EXPECT_EQ(Inside(*mMixer).GetRefreshElapsed(), before);
}

TEST_F(MixerTest, LoadReportedEvery24000SamplesAt48kHz)
{
    mMixer->mLoadParamId = 0x80000000 | 4242;
    HostBlock block(480);
    auto& ring = Inside(*mData).GetArena().mParamOutputQueue[0];
    for (int i = 0; i < 49; ++i)
        ASSERT_TRUE(Run(block));
    // 49 blocks are 23520 samples, one block short of 24000. Unlike the refresh above, the report
    // comes with the block that completes the period, the 50th.
    EXPECT_EQ(Inside(*mMixer).GetLoadReportCount(), 0u);
    EXPECT_TRUE(ring.IsEmpty());
    ASSERT_TRUE(Run(block));
    EXPECT_EQ(Inside(*mMixer).GetLoadReportCount(), 1u);
    OutputParamValue value;
    ASSERT_TRUE(ring.Pop(value));
    EXPECT_EQ(value.mParamId, 0x80000000u | 4242u);
    EXPECT_EQ(value.mSampleOffset, 0);
    // The measured time depends on the machine, so the test asks only for a value that isn't
    // negative and that equals the load the mixer holds.
    EXPECT_GE(value.mValue, 0.0f);
    EXPECT_FLOAT_EQ(value.mValue, Inside(*mMixer).GetLoad());
    EXPECT_TRUE(ring.IsEmpty());
    for (int i = 0; i < 50; ++i)
        ASSERT_TRUE(Run(block));
    EXPECT_EQ(Inside(*mMixer).GetLoadReportCount(), 2u);
}

TEST_F(MixerTest, SetUpRenamesTheProcessProbe)
{
    EXPECT_EQ(Inside(*mMixer).GetProbeName(PlugInsMixer::kProbeProcess), "process@48000");
    EXPECT_EQ(Inside(*mMixer).GetProbeName(PlugInsMixer::kProbeSlot2Alt), "slot2'");
    EXPECT_EQ(mManager->GetProcessSetup().mSampleRate, 48000.0f);
    // A given block size is stored along with a flag saying so, and the new rate changes the
    // refresh period as well: 44100 * 0.03 = 1323.
    mMixer->SetUpProcessing(44100.0f, 512);
    EXPECT_EQ(Inside(*mMixer).GetRefreshPeriod(), 1323u);
    EXPECT_EQ(mManager->GetProcessSetup().mBlockSize, 512);
    EXPECT_EQ(mManager->GetProcessSetup().mBlockSizeGiven, 1);
}

TEST_F(MixerTest, FastFadeOfAPartInAModeZeroBlock)
{
    // Fade kind 1 is the fast fade. It works in mode 0 too and starts from the gain that the
    // control gives for this block.
    mControl.fadeKind[1] = 1;
    mControl.fadeGain[1] = 0.25f;
    HostBlock block(128);
    ASSERT_TRUE(Run(block));
    const float step = 200.0f / 48000.0f;
    // The fade touches just part 1's block before part 0 adds it up, so 0.5 + 2 stays constant and
    // only the share of level 1 falls. At sample 59 it is 0.25 - 59/240, about 0.004, and from 60
    // on it is zero.
    for (int i : {0, 1, 2, 3, 4, 7, 30, 59})
        EXPECT_NEAR(block.mLeft[static_cast<std::size_t>(i)], 0.5f + 2.0f + std::max(0.0f, 0.25f - step * i), 1e-5f)
            << i;
    EXPECT_FLOAT_EQ(block.mLeft[100], 2.5f);
    // The mixer leaves the gain to the component.
    EXPECT_EQ(mControl.fadeGain[1], 0.25f);
}

// Rows 1 and 2 run one after the other: part 2 on the worker, handed over
// once part 1 has finished on the host's thread, and part 0 after both.
TEST_F(MixerTest, WorkerSlotBRunsPartTwoAfterPartOne)
{
    mControl.multiCore = 1;
    mMixer->SetActive(true);
    ASSERT_TRUE(mMixer->IsWorkerRunning(2));
    char own[16] = {};
    pthread_getname_np(pthread_self(), own, sizeof own);

    HostBlock block(256);
    // The count is read beforehand and compared as a difference, so jobs the worker may have had
    // since its start do not matter.
    const std::uint64_t jobs = Inside(*mMixer).GetWorkerJobCount(2);
    ASSERT_TRUE(Run(block));
    EXPECT_EQ(Inside(*mMixer).GetWorkerJobCount(2), jobs + 1);
    EXPECT_FLOAT_EQ(block.mLeft[255], 3.5f);
    EXPECT_EQ(mEngines[2]->ThreadName(), "Slot B");
    EXPECT_EQ(mEngines[1]->ThreadName(), own);
    EXPECT_EQ(mEngines[0]->ThreadName(), own);

    // The system may refuse real-time scheduling to an ordinary process, so both outcomes are
    // accepted. What the mixer reports must, however, match the policy and priority the engine saw
    // on the worker thread.
    if (Inside(*mMixer).GetWorkerScheduling(2) == PlugInsMixer::WorkerScheduling::kRealTimeHighest)
    {
        EXPECT_EQ(mEngines[2]->mPolicy, SCHED_FIFO);
        EXPECT_EQ(mEngines[2]->mPriority, sched_get_priority_max(SCHED_FIFO));
    }
    else
        EXPECT_EQ(Inside(*mMixer).GetWorkerScheduling(2), PlugInsMixer::WorkerScheduling::kDefault);

    // Block after block, and after pauses that put the worker to sleep: the
    // worker runs part 2, never at the same time as part 1, and the audio
    // thread waits for it instead of running the row itself.
    for (int i = 0; i < 50; ++i)
    {
        // Now and then the worker has gone to sleep first: the job wakes it.
        if (i % 10 == 9)
            ASSERT_TRUE(WaitUntil([&] { return Inside(*mMixer).IsWorkerAsleep(2); })) << i;
        ASSERT_TRUE(Run(block));
        ASSERT_FLOAT_EQ(block.mLeft[0], 3.5f) << i;
        ASSERT_EQ(mEngines[2]->ThreadName(), "Slot B") << i;
        ASSERT_LT(mEngines[1]->mEnd.load(), mEngines[2]->mStart.load()) << i;
        ASSERT_LT(mEngines[2]->mEnd.load(), mEngines[0]->mStart.load()) << i;
    }
    EXPECT_EQ(Inside(*mMixer).GetWorkerMissedCount(2), 0u) << "the audio thread ran a job of a living worker";

    // Without the switch part 2 runs on the host's thread, still after part 1.
    mControl.multiCore = 0;
    ASSERT_TRUE(Run(block));
    EXPECT_EQ(mEngines[2]->ThreadName(), own);
    EXPECT_LT(mEngines[1]->mEnd.load(), mEngines[2]->mStart.load());
}

TEST_F(MixerTest, DeactivationJoinsTheWorkerAndActivationStartsItAgain)
{
    mMixer->SetActive(true);
    EXPECT_TRUE(mMixer->IsWorkerRunning(2));
    mMixer->SetActive(false);
    EXPECT_FALSE(mMixer->IsWorkerRunning(2));
    EXPECT_FALSE(mMixer->IsActive());
    mMixer->SetActive(true);
    EXPECT_TRUE(mMixer->IsWorkerRunning(2));
    mControl.multiCore = 1;
    HostBlock block(64);
    ASSERT_TRUE(Run(block));
    EXPECT_EQ(mEngines[2]->ThreadName(), "Slot B");
    // Stops the worker while the mixer stays active and multiCore is still 1, so the next block
    // must fall back to the host's thread instead of waiting for a thread that no longer exists.
    mMixer->StopWorker(2);
    EXPECT_FALSE(mMixer->IsWorkerRunning(2));
    // With the worker gone, part 2 runs on the host's thread.
    ASSERT_TRUE(Run(block));
    EXPECT_NE(mEngines[2]->ThreadName(), "Slot B");
    EXPECT_FLOAT_EQ(block.mLeft[0], 3.5f);
}

TEST_F(MixerTest, NoWorkerWithoutAnEngineInPartTwo)
{
    // Empties the entry before activation: without an engine in part 2 there is nothing for a
    // worker to run, so none is started.
    mManager->GetActivePlugin(2)->Reset();
    mMixer->SetActive(true);
    EXPECT_FALSE(mMixer->IsWorkerRunning(2));
    // A part counts as busy when it has an engine or when its lock word is held. Empty part 2 is
    // therefore idle until LockSlot takes its word.
    EXPECT_TRUE(mMixer->IsPartBusy(1));
    EXPECT_FALSE(mMixer->IsPartBusy(2));
    mMixer->LockSlot(true, 2);
    EXPECT_TRUE(mMixer->IsPartBusy(2)); // its lock word is held
    mMixer->LockSlot(false, 2);
    EXPECT_FALSE(mMixer->IsPartBusy(2));
}

TEST_F(MixerTest, LockingPartTwoStopsTheWorkerAndUnlockingRestartsIt)
{
    mMixer->SetActive(true);
    // Part 2's engine may run on the worker, so locking the part also ends that thread; unlocking
    // starts it again because the mixer is still active.
    mMixer->LockSlot(true, 2);
    EXPECT_FALSE(mMixer->IsWorkerRunning(2));
    mMixer->LockSlot(false, 2);
    EXPECT_TRUE(mMixer->IsWorkerRunning(2));
}

TEST_F(MixerTest, SwitchOfPartZeroUnderModeTwo)
{
    // The previous engine of part 0 is the prepared entry during the switch.
    FakeEngine* previous = Install(*mManager->GetPendingPlugin(0), mAlternateFactory);
    // State 2 under mode 2 lets both instances of part 0 run: the active entry takes the new
    // notes, while the pending entry plays out those held from before the switch.
    mControl.mode = 2;
    mControl.slotEnabled[0] = 2;
    // Notes 60 and 64 held (bit n of word n / 64), the words copied as the
    // component's switch copies them.
    mControl.heldNotes[0] = std::uint64_t{1} << 60;
    mControl.heldNotes[1] = std::uint64_t{1} << (64 - 64);
    // The count has to agree with the number of bits set above, as the fade-out waits for it to
    // reach zero.
    mControl.heldNoteCount = 2;

    HostBlock block(64);
    block.mEvents.AddNote(true, 67, 0.8f, 3);
    block.mEvents.AddNote(false, 60, 0.0f, 10);
    ASSERT_TRUE(Run(block));
    // The previous engine hears only the note-off; the new one both.
    EXPECT_EQ(previous->NoteOns(), 0);
    EXPECT_EQ(previous->NoteOffs(), 1);
    EXPECT_EQ(mEngines[0]->NoteOns(), 1);
    EXPECT_EQ(mEngines[0]->NoteOffs(), 1);
    // The note-off for 60 clears its bit and lowers the count from 2 to 1. The new note 67 is not
    // entered: the set covers only notes the previous engine still has to finish.
    EXPECT_FALSE(mControl.IsNoteHeld(60));
    EXPECT_TRUE(mControl.IsNoteHeld(64));
    EXPECT_EQ(mControl.heldNoteCount, 1);
    EXPECT_EQ(mControl.fadeKind[0], 0);
    // Part 0 only: the new engine takes part 1, the previous one part 2, and
    // the previous engine's output is added to the host's.
    EXPECT_FLOAT_EQ(block.mLeft[0], (0.5f + 1.0f) + (5.0f + 2.0f));

    // Once no notes are held the previous engine fades out slowly.
    block.mEvents.mEvents.clear();
    // Releases the last held note, which brings the count to 0 by the end of this block.
    block.mEvents.AddNote(false, 64, 0.0f, 0);
    ASSERT_TRUE(Run(block));
    EXPECT_EQ(mControl.heldNoteCount, 0);
    // The list was not cleared, so this block brings the note-off for 64 once more, although
    // nothing is held by now. The check needs this block to see the slow fade, kind 2, at its full
    // starting gain.
    ASSERT_TRUE(Run(block));
    EXPECT_EQ(mControl.fadeKind[0], 2);
    EXPECT_EQ(mControl.fadeGain[0], 1.0f);
    const float slow = 0.5f / 48000.0f;
    // Only the previous engine's share of 7 fades: 7 * (1 - 40 * 0.5 / 48000) is about 6.9971, so
    // sample 40 is about 8.4971. The new engine's 1.5 stays as it is.
    EXPECT_NEAR(block.mLeft[40], 1.5f + 7.0f * (1.0f - 40 * slow), 1e-5f);
}

TEST_F(MixerTest, PreviousEngineThatWritesNothingAddsSilence)
{
    FakeEngine* previous = Install(*mManager->GetPendingPlugin(0), mAlternateFactory);
    mControl.mode = 2;
    mControl.slotEnabled[0] = 2;
    HostBlock block(64);
    ASSERT_TRUE(Run(block));
    EXPECT_FLOAT_EQ(block.mLeft[0], 1.5f + 7.0f);
    // The block before left 7 in the previous engine's output buffer. If the mixer did not clear
    // that buffer before each run, the old block would sound again; 1.5 alone shows that it does.
    previous->mWritesNothing = true;
    ASSERT_TRUE(Run(block));
    EXPECT_FLOAT_EQ(block.mLeft[0], 1.5f);
    EXPECT_FLOAT_EQ(block.mRight[63], 1.5f);
}

TEST_F(MixerTest, FirstNoteOnAfterASwitchUnderModeOneStartsTheFastFade)
{
    FakeEngine* previous = Install(*mManager->GetPendingPlugin(0), mAlternateFactory);
    mControl.mode = 1;
    mControl.slotEnabled[0] = 1;
    HostBlock block(64);
    // Without a note the switch just waits. The previous engine supplies its level 5 plus the 1
    // and 2 of the other parts, 8 in all.
    ASSERT_TRUE(Run(block));
    // Part 0's new engine waits; the previous one plays into the host output.
    EXPECT_EQ(mEngines[0]->mCalls.load(), 0);
    EXPECT_EQ(previous->mCalls.load(), 1);
    EXPECT_EQ(mControl.mainFree[0], 1);
    EXPECT_EQ(mControl.fadeKind[0], 0);

    // The first note-on triggers the change: it is kept from the previous engine, and that engine
    // starts its fast fade within the same block.
    block.mEvents.AddNote(true, 62, 1.0f, 5);
    ASSERT_TRUE(Run(block));
    EXPECT_EQ(previous->NoteOns(), 0); // held back for the new engine
    EXPECT_EQ(mControl.fadeKind[0], 1);
    EXPECT_EQ(mControl.fadeGain[0], 1.0f);
    EXPECT_EQ(mControl.slotEnabled[0], 1); // mode 1 leaves the state to the component
    const float fast = 200.0f / 48000.0f;
    // The whole previous mix fades, including the parts it hears: 8 * (1 - 10/240) is about 7.667
    // at sample 10.
    EXPECT_NEAR(block.mLeft[10], (5.0f + 3.0f) * (1.0f - 10 * fast), 1e-5f);

    // When the component ends the switch, the new engine gets the held note.
    mControl.slotEnabled[0] = 0;
    mControl.fadeKind[0] = 0;
    mControl.mode = 0;
    block.mEvents.mEvents.clear();
    ASSERT_TRUE(Run(block));
    // This block had no events of its own, so the one note-on can only be the note the mixer kept
    // during the switch.
    EXPECT_EQ(mEngines[0]->NoteOns(), 1);
}

TEST_F(MixerTest, ArmedNoteUnderModeTwoTurnsTheSwitchIntoStateTwo)
{
    Install(*mManager->GetPendingPlugin(0), mAlternateFactory);
    mControl.mode = 2;
    mControl.slotEnabled[0] = 1;
    HostBlock block(64);
    block.mEvents.AddNote(true, 62, 1.0f, 5);
    ASSERT_TRUE(Run(block));
    // Under mode 2 the mixer itself moves the part from waiting to running the switch and writes
    // the new state into the caller's control. Under mode 1, tested above, that state stays as it
    // was.
    EXPECT_EQ(mControl.slotEnabled[0], 2);
    EXPECT_EQ(mControl.statesUpdated, 0);
}

TEST_F(MixerTest, MissingPreviousEngineEndsTheFadeAtOnce)
{
    mControl.mode = 2;
    mControl.slotEnabled[1] = 2;
    HostBlock block(64);
    ASSERT_TRUE(Run(block));
    // Part 1's pending entry is empty, so there is nothing to fade. Reporting a fast fade that has
    // already arrived at gain 0 lets the switch finish at once instead of counting down.
    EXPECT_EQ(mControl.fadeKind[1], 1);
    EXPECT_EQ(mControl.fadeGain[1], 0.0f);
}

TEST_F(MixerTest, SwitchOfPartOneRunsBothInstancesIntoItsBlock)
{
    FakeFactory old{7.0f, 0};
    FakeEngine* previous = Install(*mManager->GetPendingPlugin(1), old);
    mControl.mode = 2;
    mControl.slotEnabled[1] = 2;
    mControl.multiCore = 1;
    mMixer->SetActive(true);
    HostBlock block(64);
    ASSERT_TRUE(Run(block));
    // Row 1 ran the previous engine of part 1, then row 2 its new one on
    // the worker; part 2 is left out and part 0 hears part 1's two engines.
    EXPECT_EQ(mEngines[1]->mCalls.load(), 1);
    EXPECT_LT(previous->mEnd.load(), mEngines[1]->mStart.load());
    EXPECT_EQ(previous->mCalls.load(), 1);
    EXPECT_EQ(mEngines[1]->ThreadName(), "Slot B");
    // Part 1's two instances occupy rows 1 and 2, so no row is left for part 2 and its level 2 is
    // missing from the sum.
    EXPECT_EQ(mEngines[2]->mCalls.load(), 0);
    EXPECT_GT(mControl.fadeKind[1], 0); // no held notes: the slow fade starts
    const float slow = 0.5f / 48000.0f;
    // The new engine's 1 and part 0's own 0.5 stay constant while the previous engine's 7 fades: 7
    // * 20 * 0.5 / 48000 is about 0.0015, so sample 20 is about 8.4985.
    EXPECT_NEAR(block.mLeft[20], 0.5f + 1.0f + 7.0f * (1.0f - 20 * slow), 1e-5f);
}

TEST_F(MixerTest, FlushParametersHandsQueuedPacketsToTheEngine)
{
    P::ParameterPacket packet;
    packet.mIndex = 0;
    packet.mValue = 0.125f;
    ASSERT_TRUE(Inside(*mData).GetArena().mParamInputQueue[1].Push(packet));
    // Delivers parameters outside a block: the engine gets SetParameter but no Process call, and
    // the part's lock word is free again afterwards.
    mMixer->FlushParameters(nullptr);
    EXPECT_EQ(mEngines[1]->mSetCalls.load(), 1);
    EXPECT_EQ(mEngines[1]->mLevel.load(), 0.125f);
    EXPECT_EQ(mEngines[1]->mCalls.load(), 0);
    EXPECT_EQ(mManager->GetSlotLocks(1).mProcessLock.load(), 0u);
    // A locked part keeps its packets for later.
    mMixer->LockSlot(true, 2);
    packet.mValue = 0.75f;
    ASSERT_TRUE(Inside(*mData).GetArena().mParamInputQueue[2].Push(packet));
    mMixer->FlushParameters(nullptr);
    // A flush that cannot take the part's lock must not drop the packet. It stays in the queue and
    // arrives with the first flush after the unlock.
    EXPECT_EQ(mEngines[2]->mSetCalls.load(), 0);
    mMixer->LockSlot(false, 2);
    mMixer->FlushParameters(nullptr);
    EXPECT_EQ(mEngines[2]->mLevel.load(), 0.75f);
}

TEST_F(MixerTest, BlocksAllocateNothing)
{
    for (const std::uint8_t multiCore : {0, 1})
    {
        mControl.multiCore = multiCore;
        mMixer->SetActive(true);
        // The first block runs uncounted, so one-time set-up is not held against the blocks that
        // follow.
        HostBlock block(256);
        ASSERT_TRUE(Run(block));
        // With the worker, part 2 runs on it in every block.
        for (int i = 0; i < 10; ++i)
        {
            block.mEvents.mEvents.clear();
            // Added before counting starts, because the event list may grow here. The offsets end
            // at 9 * 7 = 63 and stay inside the 256-sample block.
            block.mEvents.AddNote(i % 2 == 0, 60 + i, 0.7f, i * 7);
            Testing::ScopedAllocationCount count;
            // The result is kept and checked only after the count has stopped, so the check's own
            // work cannot be counted.
            const bool ran = Run(block);
            EXPECT_EQ(count.Stop(), 0) << "block " << i << " multiCore " << int(multiCore);
            ASSERT_TRUE(ran);
        }
        EXPECT_EQ(mEngines[2]->ThreadName(), multiCore != 0 ? "Slot B" : mEngines[1]->ThreadName());
        mMixer->SetActive(false);
    }
}

// The message thread locks and unlocks parts (stopping and starting the
// worker for part 2) while the audio thread processes blocks: a locked part's
// engine is never called. Runs under ThreadSanitizer in CI.
TEST_F(MixerTest, LockSlotAgainstProcessOnTwoThreads)
{
    mControl.multiCore = 1;
    mMixer->SetActive(true);
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::thread audio([&] {
        HostBlock block(97);
        // Process writes to the control, for example the mainFree flags, so the audio thread works
        // on its own copy instead of sharing the fixture's.
        SlotMixControl control = mControl;
        while (!stop.load())
        {
            // The result is ignored on purpose: while part 0 is locked, Process returns false,
            // which is expected here.
            mMixer->Process(block.mData, control);
            blocks.fetch_add(1);
        }
    });
    while (blocks.load() < 5)
        std::this_thread::yield();
    for (int round = 0; round < 20; ++round)
    {
        const std::uint32_t part = static_cast<std::uint32_t>(round % 3);
        mMixer->LockSlot(true, part);
        // Read only after LockSlot has returned. From then on the message thread holds the word,
        // so the count must stand still until the unlock.
        const int before = mEngines[part]->mCalls.load();
        const int blocksBefore = blocks.load();
        // The first of the three blocks may have begun before the lock was taken, but the later
        // ones ran entirely under it. That makes an unchanged call count meaningful.
        while (blocks.load() < blocksBefore + 3)
            std::this_thread::yield();
        EXPECT_EQ(mEngines[part]->mCalls.load(), before) << "part " << part;
        mMixer->LockSlot(false, part);
    }
    stop = true;
    // The audio thread must have ended before the mixer is deactivated, so that no block is
    // running while the worker is being joined.
    audio.join();
    mMixer->SetActive(false);
    EXPECT_FALSE(mMixer->IsWorkerRunning(2));
    for (std::uint32_t p = 0; p < 3; ++p)
        EXPECT_EQ(mManager->GetSlotLocks(p).mProcessLock.load(), 0u) << p;
}

// ---------------------------------------------------------------------------
// The demo engine through the mixer in host blocks of any size against a
// direct render of the same engine in its own blocks.

// The demo engine built beside the test: <build>/content/x64/demoengine.so.
std::string FindDemoEngine()
{
    // The environment variable takes precedence over the search and is returned unchecked; a wrong
    // path shows up later when the library is loaded.
    if (const char* path = std::getenv("VELORAN_DEMOENGINE_PATH"))
        return path;
    std::error_code error;
    // Linux keeps a link to the running program here. If it cannot be read, the path is empty, the
    // loop does not run and the caller gets an empty string.
    std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
    // Climbs from the program's folder towards the root. The limit of six steps is what ends the
    // search there, since the parent of the root is the root itself and never becomes empty.
    for (int up = 0; up < 6 && !folder.empty(); ++up, folder = folder.parent_path())
    {
        const std::filesystem::path candidate = folder / "content" / "x64" / "demoengine.so";
        if (std::filesystem::exists(candidate, error))
            return candidate.string();
    }
    return {};
}

class SilentHandler final : public P::IProcessorHandler
{
public:
    void Log(const char*, P::int32) override {}
    void DumpData(const void*, P::uint64) override {}
};

struct TimedNote
{
    // Counted in samples from the start of the phrase, not of a block; both renderers subtract the
    // start of their own block.
    std::uint32_t mTime;
    bool mOn;
    std::uint8_t mPitch;
    float mVelocity;
};

// The times fall at various offsets within the 64-sample engine blocks: 1500 is offset 28 of the
// block at 1472, while 8191 is the very last sample of a block.
const TimedNote kPhrase[] = {
    {100, true, 60, 0.8f},   {1500, true, 64, 0.6f}, {3000, false, 60, 0.0f}, {4100, true, 67, 1.0f},
    {5000, false, 64, 0.0f}, {6001, true, 55, 0.5f}, {7000, false, 67, 0.0f}, {8191, false, 55, 0.0f},
};
// Leaves 808 samples after the last note-off for the release. It is not a multiple of 64, so the
// direct render has to run past the end.
constexpr std::uint32_t kPhraseSamples = 9000;

// The engine called directly, one 64-sample block after the other, each
// block with the notes that fall into it.
std::vector<float> RenderDirect(P::IProcessorFactory& factory)
{
    std::unique_ptr<P::IProcessor> engine(factory.CreateProcessor());
    SilentHandler handler;
    EXPECT_TRUE(engine->Init(&handler));
    P::Info_V5 info;
    const P::uint32 version = P::ReadProcessorInfo(engine.get(), info);
    P::EngineProcessSetup setup;
    setup.mSampleRate = 48000.0f;
    const auto block = static_cast<P::uint32>(engine->GetBlockSize(48000.0f));
    info.mBlockSize = block;
    // The chosen block size must be in the engine's own info record before SetUpProcessing is
    // called. It is written back in the layout of the version that was read.
    P::WriteBackProcessorInfo(engine.get(), version, info);
    EXPECT_TRUE(engine->SetUpProcessing(&setup));
    // One block longer than the phrase: with 64-sample blocks the last one starts at 8960 and ends
    // at 9024, beyond the 9000 samples. The surplus is cut off at the end.
    std::vector<float> out(kPhraseSamples + block, 0.0f);
    std::vector<float> left(block), right(block), feedback(P::kFeedbackStreamSamples);
    float* outputs[2] = {left.data(), right.data()};
    float* streams[1] = {feedback.data()};
    std::vector<P::MidiEvent> events;
    for (P::uint32 start = 0; start < kPhraseSamples; start += block)
    {
        events.clear();
        for (const TimedNote& note : kPhrase)
            if (note.mTime >= start && note.mTime < start + block)
            {
                P::MidiEvent e;
                e.mStatus = note.mOn ? 0x90 : 0x80;
                e.mData1 = note.mPitch;
                // Cuts off the fraction instead of rounding: 0.8 * 127 = 101.6 becomes 101. The
                // comparison goes down to single samples, so the mixer's path has to arrive at the
                // same velocities.
                e.mData2 = static_cast<std::uint8_t>(note.mVelocity * 127.0f);
                e.mSampleOffset = static_cast<P::int32>(note.mTime - start);
                e.mLength = 3;
                events.push_back(e);
            }
        P::EngineProcessData data;
        data.mOutputs = outputs;
        data.mOutputCount = 2;
        data.mSampleCount = block;
        data.mMidiEvents = events.data();
        data.mMidiEventCount = static_cast<P::uint32>(events.size());
        data.mFeedbackStreams = streams;
        data.mFeedbackStreamCount = info.mFeedbackStreamCount;
        data.mTransport.mSampleRate = 48000.0f;
        data.mTransport_V3.mSampleRate = 48000.0f;
        EXPECT_TRUE(P::RunEngineBlock(*engine, version, data, 0));
        // Only the left channel is kept, and RenderThroughMixer collects the same one.
        std::copy(left.begin(), left.end(), out.begin() + start);
    }
    engine->Terminate();
    out.resize(kPhraseSamples);
    return out;
}

class MixerDemoEngineTest : public MixerTest
{
protected:
    // Replaces the base set-up, so no mixer exists yet; RenderThroughMixer builds one per run. The
    // reference is rendered just once per test and shared by all block sizes.
    void SetUp() override
    {
        const std::string path = FindDemoEngine();
        ASSERT_FALSE(path.empty()) << "build the demoengine target (or set VELORAN_DEMOENGINE_PATH)";
        mFactories = LoadProcessorFactories(mLibrary, path);
        ASSERT_TRUE(mFactories.IsValid()) << path;
        mReference = RenderDirect(*mFactories.mMain);
    }
    void TearDown() override
    {
        // The base releases the mixer and the manager, and with them the engine, before the
        // factories go. The library is the last to go, as its code is needed until then.
        MixerTest::TearDown();
        mFactories.Reset();
    }

    // The same phrase through the mixer, in host blocks of the given sizes
    // (cycled).
    std::vector<float> RenderThroughMixer(const std::vector<std::int32_t>& sizes)
    {
        // Starts from a fresh mixer and manager, so no notes or half-filled blocks are left over
        // from the previous run. The fake engine that Build installs is replaced right away by the
        // demo engine.
        Build(1);
        PlugInsManager::Plugin& entry = *mManager->GetActivePlugin(0);
        entry.mHandler = std::make_unique<PlugInHandler>("DemoEngine", mFactories.mMain.get());
        EXPECT_TRUE(entry.mHandler->Initialize(0, false));
        // The entry must not pass for one already set up, because its engine has just been
        // exchanged; SetUpProcessing is then run again for the new one.
        entry.mSampleRate = 0;
        mMixer->SetUpProcessing(48000.0f);
        std::vector<float> out;
        out.reserve(kPhraseSamples);
        // The buffers are made once for the largest block, and later only numSamples changes, so
        // no pointer moves during the render.
        HostBlock block(4096);
        std::size_t next = 0;
        for (std::uint32_t start = 0; start < kPhraseSamples;)
        {
            // Cycles through the sizes and cuts the last block to what is left: with 4096 the
            // blocks are 4096, 4096 and 808. The last block is thus often smaller than the list
            // says.
            const auto size = static_cast<std::uint32_t>(std::min<std::int32_t>(
                sizes[next++ % sizes.size()], static_cast<std::int32_t>(kPhraseSamples - start)));
            block.mData.numSamples = static_cast<std::int32_t>(size);
            block.mEvents.mEvents.clear();
            for (const TimedNote& note : kPhrase)
                if (note.mTime >= start && note.mTime < start + size)
                    block.mEvents.AddNote(note.mOn, note.mPitch, note.mVelocity, static_cast<int>(note.mTime - start));
            // Warm-up: the engine's own first block may set things up.
            if (start < 128)
                EXPECT_TRUE(Run(block));
            else
            {
                Testing::ScopedAllocationCount count;
                EXPECT_TRUE(Run(block));
                // Adds up over all runs of a test, so a single check at the end covers each block
                // size.
                mAllocations += count.Stop();
            }
            out.insert(out.end(), block.mLeft.begin(), block.mLeft.begin() + size);
            start += size;
        }
        return out;
    }

    // Declared before the factories, so it is destroyed after them. mFactories hides the base's
    // fake factories of the same name; Build still uses those.
    DyLib mLibrary;
    ProcessorFactoryPair mFactories;
    std::vector<float> mReference;
    long mAllocations = 0;
};

TEST_F(MixerDemoEngineTest, AnyHostBlockSizeGivesTheDirectRenderOneEngineBlockLater)
{
    float peak = 0.0f;
    // Two silent signals would match perfectly, so the reference must contain sound for the
    // comparison to prove anything.
    for (float s : mReference)
        peak = std::max(peak, std::fabs(s));
    ASSERT_GT(peak, 0.01f) << "the phrase must sound";

    // Covers single samples, sizes just around the engine's 64, odd sizes, the largest allowed
    // block and a changing mixture. An engine block may thus span many host blocks, or a host
    // block many engine blocks.
    const std::vector<std::vector<std::int32_t>> cases = {
        {1}, {3}, {7}, {63}, {64}, {65}, {127}, {511}, {1023}, {4095}, {4096}, {1, 4096, 17, 333, 64, 2049, 5},
    };
    constexpr std::uint32_t kEngineBlock = 64;
    for (const auto& sizes : cases)
    {
        SCOPED_TRACE(testing::Message() << "first block size " << sizes[0] << " (" << sizes.size() << " sizes)");
        const std::vector<float> mixed = RenderThroughMixer(sizes);
        ASSERT_EQ(mixed.size(), kPhraseSamples);
        std::uint32_t mismatches = 0;
        for (std::uint32_t t = 0; t < kPhraseSamples; ++t)
        {
            // The mixer has to collect a full engine block before it can return sound, so its
            // output lags by 64 samples: sample 164 of the mix is compared with sample 100 of the
            // reference, where the first note starts.
            const float expected = t < kEngineBlock ? 0.0f : mReference[t - kEngineBlock];
            // The counter is raised only when the difference is too large, because the second
            // condition is not evaluated otherwise. All mismatches are counted, but just the first
            // three are printed.
            if (std::fabs(mixed[t] - expected) > 1e-6f && mismatches++ < 3)
                ADD_FAILURE() << "sample " << t << ": " << mixed[t] << " instead of " << expected;
        }
        EXPECT_EQ(mismatches, 0u);
    }
    // Not one allocation once the engine has run its first block.
    EXPECT_EQ(mAllocations, 0);
}
} // namespace
} // namespace Veloran::WrapperLib
