// The tooltip bubble of "text_tooltip" as a user meets it: shown at once
// over a component with a tooltip, fading after the hide delay once the
// pointer has left. The bubble's clock and timer are driven by the test.

#include "juceveloranlib/src/dialogs/Tooltip.h"
#include "juceveloranlib/src/dialogs/tests/DialogsTestSupport.h"
#include "juceveloranlib/src/dialogs/tests/Inside.h"

using namespace DialogsTest;
using JVL::TextTooltipManager;
using JVL::TextTooltips;
using JVL::Tooltip;
using Veloran::Inside;

namespace
{
// Two labels with a tooltip and one without: "plain" shows what is not registered, and "help" can
// be deleted while the tooltip of "browse" is showing.
constexpr const char* kComponents =
    R"(<label title="browse" x="20" y="20" w="100" h="30" tooltip="Opens the preset browser"/>
       <label title="plain" x="150" y="20" w="100" h="30"/>
       <label title="help" x="20" y="60" w="100" h="30" tooltip="Shows the help"/>)";

struct TooltipFixture : testing::Test
{
    void SetUp() override
    {
        gui = std::make_unique<DialogsGui>(generator, "<text_tooltip/>", kComponents);
        ASSERT_TRUE(gui->mOk) << gui->mBuilder.GetLastError();
        tooltips = gui->mBuilder.GetSharedObject<TextTooltips>(JVL::kTextTooltipsKey);
        ASSERT_NE(tooltips, nullptr);
        // The shared object owns the bubble; this plain pointer is good only until TearDown resets
        // the gui.
        bubble = tooltips->mTooltip.get();
        // The clock is replaced before anything is hovered, so no hide time is ever taken from the
        // real clock.
        Inside(*bubble).SetClock([this] { return now; });
        gui->ShowOnDesktop();
    }
    void TearDown() override
    {
        // The animator belongs to the Desktop, not to the fixture, so a fade begun by one test
        // would carry on into the next. With false the animations end without moving their
        // components to the final position.
        juce::Desktop::getInstance().getAnimator().cancelAllAnimations(false);
        gui.reset();
    }

    MemoryGenerator generator;
    std::unique_ptr<DialogsGui> gui;
    TextTooltips* tooltips = nullptr;
    Tooltip* bubble = nullptr;
    // Starting far above 0 keeps the computed hide times apart from 0, which means that no hide is
    // due.
    std::uint32_t now = 100000;
};
} // namespace

TEST_F(TooltipFixture, TheBuilderRegistersOnlyComponentsWithATooltip)
{
    EXPECT_TRUE(tooltips->mManager->IsRegistered(gui->Find("browse")));
    EXPECT_FALSE(tooltips->mManager->IsRegistered(gui->Find("plain")));
    // The manager is also shared under a key of its own; both ways lead to the same object.
    EXPECT_EQ(gui->mBuilder.GetSharedObject<TextTooltipManager>(JVL::kTextTooltipManagerKey), tooltips->mManager.get());
}

TEST_F(TooltipFixture, EnteringShowsTheTextAtOnceAndLeavingFadesItAfterTheDelay)
{
    gui->Hover(*gui->Find("browse"));
    EXPECT_TRUE(bubble->isVisible()) << "shown at once, not after the refresh period";
    EXPECT_TRUE(bubble->isOnDesktop());
    EXPECT_EQ(bubble->GetText(), "Opens the preset browser");
    EXPECT_EQ(tooltips->mManager->getTimerInterval(), 50) << "then refreshed every 50 ms";
    gui->Leave();
    // The hide time is an absolute moment, here 100000 + 50 = 100050, not a remaining delay.
    EXPECT_EQ(Inside(*bubble).GetHideTime(), now + 50);
    EXPECT_EQ(bubble->getTimerInterval(), Tooltip::kCheckPeriodMs);
    // The bubble checks every 77 ms: before the hide time it stays.
    now += 50;
    // The comparison is strict: at exactly 100050 the bubble still stays, and the check at 100051
    // takes it away.
    bubble->timerCallback();
    EXPECT_TRUE(bubble->isVisible());
    now += 1;
    bubble->timerCallback();
    EXPECT_FALSE(bubble->isVisible()) << "faded out (the animator hides it and fades a copy)";
    EXPECT_FALSE(bubble->isTimerRunning());
}

TEST_F(TooltipFixture, AHideWithoutDelayLeavesTheBubbleAndAHideWithoutCurrentLeavesItAlone)
{
    gui->Hover(*gui->Find("browse"));
    bubble->HideAfter(0);
    now += 100000;
    bubble->timerCallback();
    EXPECT_TRUE(bubble->isVisible()) << "hide time 0: stays until a later hide";
    // The first hide forgets the current component; the second, with nothing current, leaves the bubble alone.
    tooltips->mManager->HideTooltip(50);
    EXPECT_EQ(Inside(*bubble).GetHideTime(), now + 50);
    now += 10;
    // The clock is at 200010 now, but the hide time keeps the 200050 of the first call; a second
    // start of the delay would have made it 200060.
    tooltips->mManager->HideTooltip(50);
    EXPECT_EQ(Inside(*bubble).GetHideTime(), now - 10 + 50);
}

TEST_F(TooltipFixture, ShowingAgainDuringTheDelayKeepsTheBubble)
{
    gui->Hover(*gui->Find("browse"));
    gui->Leave();
    gui->Hover(*gui->Find("browse"));
    // A new hide time only comes with the next exit; a click keeps it for good.
    bubble->mouseDown(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f,
                                       0.0f, 0.0f, bubble, bubble, juce::Time(), {}, juce::Time(), 1, false));
    EXPECT_EQ(Inside(*bubble).GetHideTime(), 0u);
    // Far beyond the 50 ms delay begun by Leave(), so the bubble would vanish here if that hide
    // time were still set.
    now += 1000;
    bubble->timerCallback();
    EXPECT_TRUE(bubble->isVisible());
}

TEST_F(TooltipFixture, AnyRegisteredComponentGoingHidesTheTooltip)
{
    gui->Hover(*gui->Find("browse"));
    UI::SmartComponent* help = gui->Find("help");
    ASSERT_TRUE(tooltips->mManager->IsRegistered(help));
    auto* parent = dynamic_cast<UI::SmartComponent*>(help->getParentComponent());
    ASSERT_NE(parent, nullptr);
    // This destroys the label. From here on help is only a key to look up and must not be
    // dereferenced.
    parent->DeleteSmartChild(help);
    EXPECT_FALSE(tooltips->mManager->IsRegistered(help));
    EXPECT_EQ(Inside(*bubble).GetHideTime(), now + 50) << "hidden as on mouse exit, though another component showed";
    EXPECT_FALSE(tooltips->mManager->isTimerRunning());
}

TEST_F(TooltipFixture, TheBubbleSizeFollowsItsText)
{
    // Show is called on the bubble itself, past the manager, so the text can be chosen freely.
    bubble->Show(*gui->Find("browse"), "Short");
    int width = 0;
    int height = 0;
    bubble->getContentSize(width, height);
    // The content is 16 pixels larger than the text layout in each direction, after the layout's
    // size is cut to whole pixels: a layout 40.7 wide gives 56.
    EXPECT_EQ(width, static_cast<int>(Inside(*bubble).GetLayout().getWidth()) + 16);
    EXPECT_EQ(height, static_cast<int>(Inside(*bubble).GetLayout().getHeight()) + 16);
    // 440 characters cannot fit into one line of 256 pixels, so the layout has to wrap.
    bubble->Show(*gui->Find("browse"), juce::String::repeatedString("long words ", 40));
    EXPECT_LE(Inside(*bubble).GetLayout().getWidth(), Tooltip::kMaxTextWidth) << "wrapped at 256 pixels";
    EXPECT_GT(Inside(*bubble).GetLayout().getNumLines(), 1);
}

TEST_F(TooltipFixture, Picture)
{
    gui->Hover(*gui->Find("browse"));
    EXPECT_TRUE(MatchesGolden(Snapshot(*bubble), "tooltip"));
}

TEST(TooltipBuild, TheEditorClosingWhileATooltipShowsLeavesNothingBehind)
{
    MemoryGenerator generator;
    for (int i = 0; i < 3; ++i)
    {
        DialogsGui gui(generator, "<text_tooltip/>", kComponents);
        ASSERT_TRUE(gui.mOk) << gui.mBuilder.GetLastError();
        gui.ShowOnDesktop();
        gui.Hover(*gui.Find("browse"));
        // Makes sure the bubble really is on the desktop when the gui goes out of scope at the end
        // of the round; otherwise the count below would prove little.
        EXPECT_TRUE(gui.mBuilder.GetSharedObject<TextTooltips>(JVL::kTextTooltipsKey)->mTooltip->isOnDesktop());
    }
    // Counted after all three rounds, so a window left by any of them would show up here.
    EXPECT_EQ(juce::Desktop::getInstance().getNumComponents(), 0);
}
