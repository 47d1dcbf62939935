/*
 * Runs two JUCE timers side by side to show that stopping one id leaves the other running, and
 * that two clock readings do not go backwards.
 */
#include "wrapperlib/src/Midi/DisplayTimer.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

using namespace Veloran::WrapperLib;

// The message-thread timers start, report and stop by id; their clock is steady.
TEST(JuceDisplayTimer, StartsAndStopsById)
{
    // JUCE timers need the message manager this sets up, so it must outlive them.
    juce::ScopedJuceInitialiser_GUI juce;
    auto timers = CreateJuceMultiTimer();
    ASSERT_NE(timers, nullptr);
    timers->SetCallback([](int) {});
    EXPECT_FALSE(timers->IsTimerRunning(1));
    timers->StartTimer(1, 33);
    timers->StartTimer(2, 300);
    EXPECT_TRUE(timers->IsTimerRunning(1));
    EXPECT_TRUE(timers->IsTimerRunning(2));
    timers->StopTimer(1);
    EXPECT_FALSE(timers->IsTimerRunning(1));
    EXPECT_TRUE(timers->IsTimerRunning(2));
    const auto before = timers->NowNs();
    EXPECT_GE(timers->NowNs(), before);
    timers.reset();
}
