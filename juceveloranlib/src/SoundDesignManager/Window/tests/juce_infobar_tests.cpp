// The status line: colours of the kinds, the flash and its fade, progress
// with CANCEL, and the end of a task told to the tabs.
#include "WindowTestSupport.h"

#include <atomic>
#include <thread>

namespace Veloran::JuceVeloranLib::SoundDesignManager::Testing
{
TEST(BottomInfoBarTest, KindsHaveTheirColoursAndTheProgressStripIsLimited)
{
    const std::vector<std::pair<std::int32_t, juce::uint32>> kinds = {
        {0, 0xFFFF0000u}, {1, 0xFF008000u}, {2, 0xFFFF8C00u}, {3, 0xFF0000FFu}, {4, 0xFFDAA520u}};
    for (const auto& [kind, argb] : kinds)
    {
        juce::Colour colour;
        ASSERT_TRUE(BottomInfoBar::KindColour(kind, colour)) << kind;
        EXPECT_EQ(colour, juce::Colour(argb)) << kind;
    }
    juce::Colour unchanged;
    EXPECT_FALSE(BottomInfoBar::KindColour(5, unchanged));
    EXPECT_EQ(BottomInfoBar::ProgressWidth(0.5, 800), 300);
    EXPECT_EQ(BottomInfoBar::ProgressWidth(1.5, 800), 600);
    EXPECT_EQ(BottomInfoBar::ProgressWidth(-1.0, 800), 0);
}

TEST_F(WindowTest, AMessageFlashesFadesAndAFinishedTaskIsToldOnTheMessageThread)
{
    OpenWindow();
    BottomInfoBar& bar = mContent->GetStatusBar();
    EXPECT_EQ(bar.GetText(), "Please select a Pack and press Validate");
    EXPECT_EQ(Inside(bar).GetMessageColour(), juce::Colour(0xFF000000u));
    EXPECT_FALSE(bar.isTimerRunning());

    // A message set without a notification waits for the next one.
    Controller().SetStatus("Added Soft Pad", kStatusSuccess);
    EXPECT_EQ(bar.GetText(), "Please select a Pack and press Validate");
    Controller().NotifyStatusChanged();
    EXPECT_TRUE(Inside(bar).GetCancelButton().isVisible());
    ComponentsTest::Pump(5000, [&bar] { return !bar.isTimerRunning(); });
    EXPECT_EQ(bar.GetText(), "Added Soft Pad");
    EXPECT_EQ(Inside(bar).GetMessageColour(), juce::Colour(0xFF008000u));
    EXPECT_EQ(Inside(bar).GetFade(), 1.0f);
    EXPECT_FALSE(Inside(bar).GetCancelButton().isVisible());

    // A task that waits to be cancelled: CANCEL is the user's way out.
    RecordingObserver observer;
    Controller().AddObserver(&observer);
    std::atomic<bool> sawCancel{false};
    ControllerSoundDesigner& controller = Controller();
    ASSERT_TRUE(controller.RunTask(
        [&controller, &sawCancel] {
            while (controller.GetTaskState() != kTaskCancelRequested)
                std::this_thread::yield();
            sawCancel = true;
        },
        true));
    ComponentsTest::Pump(2000, [&bar] { return Inside(bar).GetCancelButton().isShowing(); });
    EXPECT_EQ(Inside(bar).GetCancelButton().getBounds(), juce::Rectangle<int>(750, 0, 250, bar.getHeight()));
    Click(Inside(bar).GetCancelButton());
    ComponentsTest::Pump(5000, [&] { return controller.IsIdle(); });
    EXPECT_TRUE(sawCancel);
    EXPECT_EQ(observer.mCalls, std::vector<std::string>{"model:0"});

    // A second request while one runs is refused with a message.
    std::atomic<bool> release{false};
    ASSERT_TRUE(controller.RunTask(
        [&release] {
            while (!release)
                std::this_thread::yield();
        },
        true));
    EXPECT_FALSE(controller.RunTask([] {}, true));
    EXPECT_EQ(controller.GetStatus().mText, kTaskRunningText);
    release = true;
    ComponentsTest::Pump(5000, [&] { return controller.IsIdle(); });
}

TEST_F(WindowTest, HelpKeepsTheMessageAsideAndBringsItBack)
{
    OpenWindow();
    BottomInfoBar& bar = mContent->GetStatusBar();
    bar.SetMessage(kStatusError, "Wrong value");
    bar.ShowHelp("[HELP] text");
    EXPECT_EQ(bar.GetText(), "[HELP] text");
    EXPECT_EQ(Inside(bar).GetMessageColour(), juce::Colour(0xFFDAA520u));
    bar.HideHelp();
    EXPECT_EQ(bar.GetText(), "Wrong value");
    EXPECT_EQ(Inside(bar).GetMessageColour(), juce::Colour(0xFFFF0000u));
    // A kind without a colour changes nothing.
    bar.SetMessage(9, "ignored");
    EXPECT_EQ(bar.GetText(), "Wrong value");
}
} // namespace Veloran::JuceVeloranLib::SoundDesignManager::Testing

namespace Veloran::JuceVeloranLib::SoundDesignManager::Testing
{
TEST_F(WindowTest, ClosingTheWindowWhileATaskWaitsForTheMessageThreadDoesNotHang)
{
    OpenWindow();
    ControllerSoundDesigner& controller = Controller();
    std::atomic<bool> started{false};
    std::atomic<bool> ran{false};
    ASSERT_TRUE(controller.RunTask(
        [&controller, &started, &ran] {
            started = true;
            controller.RunOnMessageThread([&ran] { ran = true; });
        },
        true));
    while (!started)
        std::this_thread::yield();
    // This thread is the message thread: it never runs the posted work before the window goes.
    mContent.reset();
    EXPECT_FALSE(ran);
}
} // namespace Veloran::JuceVeloranLib::SoundDesignManager::Testing
