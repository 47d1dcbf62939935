/*
 * Tests two timed effects on UI components: a flasher that blends colour attributes towards a
 * flash colour and back, and an animation that turns visibility or toggle changes into a run of
 * frames. Each case builds a small editor from XML through MotionEditor, starts the effect, then
 * usually calls timerCallback() by hand, so most results depend on the number of ticks and not on
 * real time. Private state is read through Inside, and the animation fixture also replaces the
 * clock and records the emitted signals. The closing tests are the exception: they run the message
 * loop for real, so that a timer left behind would have the chance to fire.
 */
#include "MotionTestSupport.h"
#include "juceveloranlib/src/actions/Animation.h"
#include "juceveloranlib/src/actions/ComponentFlasher.h"
#include "juceveloranlib/src/actions/tests/Inside.h"
#include "juceveloranlib/src/buttons/Button.h"
#include "juceveloranlib/src/widgetbases/Easing.h"

#include <gtest/gtest.h>

namespace
{
using namespace MotionTest;
using Veloran::Inside;

// ---- Component flasher -------------------------------------------------------------------------------

const char* const kPanels = R"(<smartcomponent title="A" x="10" y="10" w="60" h="40" bg-color="FF202020"/>
    <smartcomponent title="B" x="80" y="10" w="60" h="40" bg-color="FF000080"/>
    <smartcomponent title="C" x="150" y="10" w="60" h="40" bg-color="FF204020"/>)";

// A panel with a colour attribute declared read only.
class FixedColourPanel : public UI::SmartComponent
{
public:
    using SmartComponent::SmartComponent;
    // Ignores the XML node and the context, since the inherited constructor needs just the name.
    static std::unique_ptr<UI::SmartComponent> Create(const XmlTools::Node*, const std::string& name,
                                                      UI::UIBuilderContext&)
    {
        return std::make_unique<FixedColourPanel>(name);
    }
    const JVL::AttributeDefinitions& GetAttributeDefinitions() const override
    {
        // The lambda runs once, for the first panel asked, and all panels share the resulting
        // table. The qualified base call is needed: an unqualified one would come back to this
        // override while the static is still being initialised.
        static const JVL::AttributeDefinitions kTable = [this] {
            JVL::AttributeDefinitions table = SmartComponent::GetAttributeDefinitions();
            JVL::AttributesHolder::DeclareAttribute(table, "fixed-color",
                                                    JVL::AttributeValue(juce::Colour(0xFF102030u)));
            return table;
        }();
        return kTable;
    }
};

// Each test gets its own editor holding the three kPanels and one flasher titled "F". The children
// passed to Build() choose which panels take part.
struct FlasherTest : testing::Test
{
    // Returns a reference to an object the editor keeps, so it must not be used once the builder
    // is gone. A gtest ASSERT needs a function returning void, hence the throw: it ends the test
    // where a null flasher would otherwise be dereferenced.
    JVL::ComponentFlasher& Build(const std::string& attributes, const std::string& children)
    {
        const bool built = editor.Build(kPanels, "<component-flasher title=\"F\" " + attributes + ">" + children +
                                                     "</component-flasher>");
        EXPECT_TRUE(built) << editor.Error();
        auto* flasher = editor.Find<JVL::ComponentFlasher>("F");
        if (flasher == nullptr)
            throw std::runtime_error("no flasher");
        return *flasher;
    }
    // Reads the attribute of the component itself, so a test sees what the flasher really wrote
    // and not what it believes it wrote.
    juce::Colour Colour(const std::string& title)
    {
        return editor.Component(title)->GetAttribute("bg-color").ToColour();
    }
    MotionEditor editor;
};

// With no attributes the flash has no fade-in: full colour is there before the first tick.
TEST_F(FlasherTest, DefaultsShowTheFlashAtOnceAndFadeBackOverTwentyTicks)
{
    JVL::ComponentFlasher& flasher = Build("", R"(<smartcomponent title="A" flash-type="bg-color"/>)");
    const juce::Colour own(0xFF202020u);
    editor.Call<void()>("F", "FlashComponents");
    EXPECT_EQ(Colour("A"), juce::Colours::white);
    EXPECT_TRUE(flasher.isTimerRunning());
    EXPECT_EQ(flasher.getTimerInterval(), 50);
    // The first tick already lowers the strength to 19/20, and the twentieth reaches 0/20, which
    // is exactly the own colour.
    for (int step = 19; step >= 0; --step)
    {
        flasher.timerCallback();
        EXPECT_EQ(Colour("A"), own.interpolatedWith(juce::Colours::white, static_cast<float>(step) / 20.0f)) << step;
    }
    // The entry is finished on the twentieth tick but the timer is not. It takes one more tick,
    // which finds nothing active, to stop it, so a full default flash needs 21 ticks.
    EXPECT_FALSE(Inside(flasher).IsActive(editor.Component("A")));
    EXPECT_TRUE(flasher.isTimerRunning());
    flasher.timerCallback();
    EXPECT_FALSE(flasher.isTimerRunning());
    EXPECT_EQ(Colour("A"), own);
}

// At the 50 ms interval, 100 ms make two steps each way. The strengths are 0 at the start, then
// 1/2, 1, 1/2 and 0, and the fifth tick only stops the timer. That is why the own colour appears
// twice at the end.
TEST_F(FlasherTest, FadeInOfTwoStepsRisesThroughHalfStrength)
{
    JVL::ComponentFlasher& flasher = Build(R"(fade-in="100" fade-out="100" flash-color="FFFF0000")",
                                           R"(<smartcomponent title="A" flash-type="bg-color"/>)");
    const juce::Colour own(0xFF202020u);
    const juce::Colour red(0xFFFF0000u);
    flasher.FlashComponents();
    std::vector<juce::Colour> seen{Colour("A")};
    for (int tick = 0; tick < 5; ++tick)
    {
        flasher.timerCallback();
        seen.push_back(Colour("A"));
    }
    const juce::Colour half = own.interpolatedWith(red, 0.5f);
    EXPECT_EQ(seen, (std::vector<juce::Colour>{own, half, red, half, own, own}));
    EXPECT_FALSE(flasher.isTimerRunning());
}

TEST_F(FlasherTest, AlphaOfTheFlashColourIsItsStrength)
{
    JVL::ComponentFlasher& flasher =
        Build(R"(flash-color="80FFFFFF")", R"(<smartcomponent title="A" flash-type="bg-color"/>
            <smartcomponent title="B" flash-type="bg-color" flash-color="FF00FF00"/>)");
    flasher.FlashComponents();
    // Alpha 0x80 is 128, so the panel moves 128/255 of the way to opaque white and its own alpha
    // stays full. B has a flash-color of its own, which wins over the flasher's, and C is not
    // listed, so it keeps its colour.
    const float strength = 128.0f / 255.0f;
    EXPECT_EQ(Colour("A"), juce::Colour(0xFF202020u).interpolatedWith(juce::Colours::white, strength));
    EXPECT_EQ(Colour("B"), juce::Colour(0xFF00FF00u));
    EXPECT_EQ(Colour("C"), juce::Colour(0xFF204020u));
}

TEST_F(FlasherTest, FinishFlashRestoresEveryOwnColour)
{
    JVL::ComponentFlasher& flasher = Build("", R"(<smartcomponent title="A" flash-type="bg-color"/>
            <smartcomponent title="B" flash-type="bg-color"/>)");
    flasher.FlashComponents();
    // One tick puts both panels at 19/20 strength, so FinishFlash has a partly faded colour to
    // undo.
    flasher.timerCallback();
    editor.Call<void()>("F", "FinishFlash");
    EXPECT_EQ(Colour("A"), juce::Colour(0xFF202020u));
    EXPECT_EQ(Colour("B"), juce::Colour(0xFF000080u));
    EXPECT_FALSE(flasher.isTimerRunning());
}

// Before writing, a tick has to notice that the attribute no longer holds what the flasher last
// put there. The entry is then dropped and the foreign colour stays, while other entries carry on.
TEST_F(FlasherTest, AColourChangedElsewhereLeavesOnlyThatComponentsFlash)
{
    JVL::ComponentFlasher& flasher = Build("", R"(<smartcomponent title="A" flash-type="bg-color"/>
            <smartcomponent title="B" flash-type="bg-color"/>)");
    flasher.FlashComponents();
    editor.Component("A")->SetAttribute("bg-color", JVL::AttributeValue(juce::Colour(0xFF123456u)));
    flasher.timerCallback();
    EXPECT_EQ(Colour("A"), juce::Colour(0xFF123456u));
    EXPECT_FALSE(Inside(flasher).IsActive(editor.Component("A")));
    EXPECT_EQ(Colour("B"), juce::Colour(0xFF000080u).interpolatedWith(juce::Colours::white, 19.0f / 20.0f));
    // A has left the flash, so finishing must not bring back its old 0xFF202020 over the newer
    // colour.
    flasher.FinishFlash();
    EXPECT_EQ(Colour("A"), juce::Colour(0xFF123456u));
}

TEST_F(FlasherTest, ASecondFlashRestartsFromTheOwnColour)
{
    JVL::ComponentFlasher& flasher = Build(R"(fade-in="100")", R"(<smartcomponent title="A" flash-type="bg-color"/>)");
    flasher.FlashComponents();
    // Two ticks of a two-step fade-in bring A to full white, the worst moment to restart: reading
    // the own colour now without restoring it first would make white the colour to return to.
    flasher.timerCallback();
    flasher.timerCallback();
    EXPECT_EQ(Colour("A"), juce::Colours::white);
    editor.Call<void(int)>("F", "FlashComponentsInt", 7);
    // Restored, then read again as the own colour: the flash starts from it.
    EXPECT_EQ(Colour("A"), juce::Colour(0xFF202020u));
    // The first tick gives 1/2 again, so the step count was restarted along with the colour.
    flasher.timerCallback();
    EXPECT_EQ(Colour("A"), juce::Colour(0xFF202020u).interpolatedWith(juce::Colours::white, 0.5f));
}

// With the refresh off, the colour read when the child was added at build time stays the one to
// return to. The 0xFF445566 set afterwards is therefore lost when the flash ends.
TEST_F(FlasherTest, WithoutRefreshTheColourOfTheAddIsRestored)
{
    JVL::ComponentFlasher& flasher =
        Build(R"(refresh-comp-color-on-flash="0")", R"(<smartcomponent title="A" flash-type="bg-color"/>)");
    editor.Component("A")->SetAttribute("bg-color", JVL::AttributeValue(juce::Colour(0xFF445566u)));
    flasher.FlashComponents();
    // 20 ticks of fade-out plus the one that stops the timer.
    for (int i = 0; i < 21; ++i)
        flasher.timerCallback();
    EXPECT_EQ(Colour("A"), juce::Colour(0xFF202020u));
}

// C exists in the editor but is not a child of the flasher, so the request does nothing and does
// not even start the timer. Flashing B must leave A alone although both are registered.
TEST_F(FlasherTest, FlashComponentFlashesOneAndIgnoresStrangers)
{
    JVL::ComponentFlasher& flasher = Build("", R"(<smartcomponent title="A" flash-type="bg-color"/>
            <smartcomponent title="B" flash-type="bg-color"/>)");
    flasher.FlashComponent(editor.Component("C"));
    EXPECT_FALSE(flasher.isTimerRunning());
    flasher.FlashComponent(editor.Component("B"));
    EXPECT_EQ(Colour("A"), juce::Colour(0xFF202020u));
    EXPECT_EQ(Colour("B"), juce::Colours::white);
}

// Each row pairs the children of a flasher with a text the build error must contain. The rows also
// fix the order of the checks: "Nope" has no flash-type either, yet the unknown component is what
// gets reported.
TEST(FlasherErrors, CreationErrors)
{
    const std::vector<std::pair<std::string, std::string>> cases{
        {R"(<smartcomponent flash-type="bg-color"/>)", "Attribute (title) required not defined"},
        {R"(<smartcomponent title="A"/>)", "Attribute (flash-type) required not defined"},
        {R"(<smartcomponent title="Nope"/>)", "[ComponentFlasher] Unknown component Nope"},
        {R"(<smartcomponent title="Z" flash-type="bg-color"/>)", "[ComponentFlasher] Unknown component Z"},
        {R"(<smartcomponent title="A" flash-type="glow"/>)",
         "[ComponentFlasher] Unknown flash-type in component-flasher F: glow"},
        {R"(<smartcomponent title="A" flash-type="x"/>)",
         "[ComponentFlasher] Attribute x for SmartComponent A is not a color or is read only"},
        {R"(<smartcomponent title="B" flash-type="fixed-color"/>)",
         "[ComponentFlasher] Attribute fixed-color for SmartComponent B is not a color or is read only"},
    };
    for (const auto& [children, message] : cases)
    {
        // A new editor for each case, so that no error text or component from the previous one can
        // satisfy the check.
        MotionEditor editor;
        // Every panel declares a read-only colour besides its own ones.
        editor.mBuilder->AddWidgetFactoryRows(
            {{"smartcomponent", JVL::WidgetFactoryRow::CreatorOf<FixedColourPanel>()}});
        EXPECT_FALSE(editor.Build(kPanels, "<component-flasher title=\"F\">" + children + "</component-flasher>"));
        EXPECT_NE(editor.Error().find(message), std::string::npos) << editor.Error();
    }
    // A refresh rate must be above zero, and a fade time must not be negative. Only the prefix
    // with the flasher's title is compared, so the rest of the wording can change.
    for (const std::string attributes : {R"(refresh-rate="0")", R"(refresh-rate="-5")", R"(fade-out="-1")"})
    {
        MotionEditor editor;
        EXPECT_FALSE(editor.Build(kPanels, "<component-flasher title=\"F\" " + attributes + "/>")) << attributes;
        EXPECT_NE(editor.Error().find("[ComponentFlasher] F: "), std::string::npos) << editor.Error();
    }
}

// 200 ms of fade-out at 50 ms a tick is four steps, so two ticks leave the strength at 2/4. The
// three panels cover the common colour, a half transparent one and an opaque one of their own.
TEST_F(FlasherTest, PanelsAtHalfFlash)
{
    JVL::ComponentFlasher& flasher =
        Build(R"(fade-out="200" flash-color="FFFFD000")", R"(<smartcomponent title="A" flash-type="bg-color"/>
            <smartcomponent title="B" flash-type="bg-color" flash-color="80FFFFFF"/>
            <smartcomponent title="C" flash-type="bg-color" flash-color="FFFF3030"/>)");
    flasher.FlashComponents();
    flasher.timerCallback();
    flasher.timerCallback();
    // 220 by 60 holds all three panels, whose right edge is at 150 + 60 = 210 and bottom edge at
    // 10 + 40 = 50.
    EXPECT_TRUE(MatchesMotionGolden(SnapshotOf(editor.mRoot, 220, 60), "flasher_half_way"));
}

// The editor closes during a flash: the flasher goes with it and no timer is left.
TEST_F(FlasherTest, ClosingTheEditorMidFlashLeavesNothingRunning)
{
    // The flasher belongs to the builder, not to the component tree, so this reference stays valid
    // after the children are cleared and until the builder is reset.
    JVL::ComponentFlasher& flasher = Build("", R"(<smartcomponent title="A" flash-type="bg-color"/>)");
    flasher.FlashComponents();
    editor.mRoot.ClearSmartChildren();
    EXPECT_FALSE(Inside(flasher).HasEntry(editor.Component("A")));
    EXPECT_FALSE(flasher.isTimerRunning());
    // A tick that comes late must cope with the panels being gone.
    flasher.timerCallback();
    editor.mBuilder.reset();
    // More than two 50 ms periods, enough for a surviving timer to fire.
    RunMessageLoop(120);
}

// ---- Animation ------------------------------------------------------------------------------------------

struct AnimationTest : testing::Test
{
    // Builds one animation titled "anim" on component "P", so a custom components string must
    // contain a "P" as well. The clock and the log are attached before the first visibility
    // request, which lets tests check that this request emitted no signal.
    JVL::Animation& Build(const std::string& attributes, const std::string& components = std::string())
    {
        const bool built = editor.Build(
            components.empty() ? R"(<smartcomponent title="P" x="10" y="10" w="40" h="30" bg-color="FF3050A0"/>)"
                               : components,
            "<animation title=\"anim\" component=\"P\" " + attributes + "/>");
        EXPECT_TRUE(built) << editor.Error();
        auto* animation = editor.Find<JVL::Animation>("anim");
        if (animation == nullptr)
            throw std::runtime_error("no animation");
        Inside(*animation).SetClock(clock.Get());
        log.Listen(*animation, {"AnimationStarted", "AnimationEnded", "AnimationLastStep"});
        // The first request after creation changes the visibility without animating.
        P().setVisible(true);
        return *animation;
    }
    UI::SmartComponent& P() { return *editor.Component("P"); }
    // Ticks until the timer stops (at most n), recording the alpha after each.
    std::vector<float> Run(JVL::Animation& animation, int n = 50)
    {
        std::vector<float> alphas;
        for (int i = 0; i < n && animation.isTimerRunning(); ++i)
        {
            clock.Advance(animation.getTimerInterval());
            animation.timerCallback();
            alphas.push_back(P().getAlpha());
        }
        return alphas;
    }
    // The order of these members matters. They are destroyed in reverse, so the editor and its
    // animation go first, while the clock and the log they were connected to still exist.
    ManualClock clock;
    SignalLog log;
    MotionEditor editor;
};

// Four frames span three intervals, so 300 ms give 100 ms each. The request itself shows frame 0
// at alpha 1, the ticks show 2/3, 1/3 and 0, and a fourth tick ends the run and really hides the
// component. That makes four recorded values for three visible changes.
TEST_F(AnimationTest, HideKeepsTheComponentVisibleUntilTheLastFrame)
{
    JVL::Animation& animation = Build(R"(time-ms="300" nb-step="4" type="hide" alpha-fading="1")");
    ASSERT_TRUE(P().isVisible());
    P().setVisible(false);
    EXPECT_TRUE(P().isVisible());
    EXPECT_EQ(animation.getTimerInterval(), 100);
    EXPECT_FLOAT_EQ(P().getAlpha(), 1.0f);
    const std::vector<float> alphas = Run(animation);
    ASSERT_EQ(alphas.size(), 4u);
    // The tolerance of 1/255 is there because JUCE stores a component's alpha in eight bits.
    EXPECT_NEAR(alphas[0], 2.0f / 3.0f, 1.0f / 255.0f);
    EXPECT_NEAR(alphas[1], 1.0f / 3.0f, 1.0f / 255.0f);
    EXPECT_FLOAT_EQ(alphas[2], 0.0f);
    EXPECT_FALSE(P().isVisible());
    // -1 is the step of an animation that is not running.
    EXPECT_EQ(Inside(animation).GetStep(), -1);
    EXPECT_EQ(log.mNames, (std::vector<std::string>{"AnimationStarted", "AnimationLastStep", "AnimationEnded"}));
}

TEST_F(AnimationTest, ShowMakesTheComponentVisibleBeforeTheFirstFrame)
{
    JVL::Animation& animation = Build(R"(time-ms="200" nb-step="3" type="show" alpha-fading="1" easing="Linear")");
    P().setVisible(false); // a "show" animation lets a hide through at once
    EXPECT_FALSE(P().isVisible());
    EXPECT_FALSE(animation.isTimerRunning());
    P().setVisible(true);
    EXPECT_TRUE(P().isVisible());
    // The component is already visible here but at alpha 0, so it cannot appear at full strength
    // for a moment before the fade begins.
    EXPECT_FLOAT_EQ(P().getAlpha(), 0.0f);
    const std::vector<float> alphas = Run(animation);
    EXPECT_NEAR(alphas.at(0), 0.5f, 1.0f / 255.0f);
    EXPECT_FLOAT_EQ(alphas.at(1), 1.0f);
    EXPECT_TRUE(P().isVisible());
}

// The easing is applied to the alpha value, not to the progress between the two ends. The first
// frame is therefore the eased value of 0.2 and not 0.2 itself.
TEST_F(AnimationTest, EasingIsAppliedToTheInterpolatedAlpha)
{
    JVL::Animation& animation =
        Build(R"(time-ms="400" nb-step="5" type="hide" alpha-begin="0.2" alpha-end="1" easing="QuadraticEaseIn")");
    P().setVisible(false);
    // Frame 0 is shown by the request, before any tick, so it has to be read before Run() adds the
    // others.
    std::vector<float> alphas{P().getAlpha()};
    for (float a : Run(animation))
        alphas.push_back(a);
    for (int step = 0; step < 5; ++step)
    {
        // Gives 0.2, 0.4, 0.6, 0.8 and 1.0. The sixth recorded value belongs to the tick that ends
        // the run and is not compared.
        const float x = 0.2f + 0.8f * static_cast<float>(step) / 4.0f;
        EXPECT_NEAR(alphas[static_cast<std::size_t>(step)],
                    std::clamp(JVL::ApplyEasing(x, JVL::EasingFromName("QuadraticEaseIn")), 0.0f, 1.0f), 1.0f / 255.0f)
            << step;
    }
}

// Build() has already made P visible, so this request changes nothing: no timer, and no signal
// either.
TEST_F(AnimationTest, TheSameVisibilityTwiceIsRefusedWithoutAnimating)
{
    JVL::Animation& animation = Build(R"(time-ms="100" nb-step="2" type="hide" alpha-fading="1")");
    P().setVisible(true);
    EXPECT_FALSE(animation.isTimerRunning());
    EXPECT_TRUE(log.mNames.empty());
}

// Does not use the fixture, whose Build() would use up the first request that is under test here.
TEST(AnimationFirstRequest, AnimatesOnlyWhenAskedTo)
{
    for (const bool evenFirst : {false, true})
    {
        MotionEditor editor;
        ASSERT_TRUE(editor.Build(
            R"(<smartcomponent title="P" x="0" y="0" w="10" h="10"/>)",
            std::string(R"(<animation title="anim" component="P" time-ms="100" nb-step="2" type="hide" )") +
                (evenFirst ? "trig-even-on-first-time=\"1\"" : "") + "/>"))
            << editor.Error();
        editor.Component("P")->setVisible(false);
        EXPECT_EQ(editor.Find<JVL::Animation>("anim")->isTimerRunning(), evenFirst);
        // Without the option the hide takes effect at once. With it the animation starts, and P
        // stays visible while it runs.
        EXPECT_EQ(editor.Component("P")->isVisible(), evenFirst);
    }
}

// A cancel is used up by the one request it refuses, and the visibility stays as it was. The
// second hide then animates normally.
TEST_F(AnimationTest, CancelRefusesTheNextRequestOnly)
{
    JVL::Animation& animation = Build(R"(time-ms="100" nb-step="2" type="hide")");
    editor.Call<void()>("anim", "CancelAnimation");
    P().setVisible(false);
    EXPECT_TRUE(P().isVisible());
    EXPECT_FALSE(animation.isTimerRunning());
    P().setVisible(false);
    EXPECT_TRUE(animation.isTimerRunning());
    // Cancel followed by reset, during a run, must leave nothing behind: the run still finishes
    // with P hidden, and the next show is not refused.
    editor.Call<void()>("anim", "CancelAnimation");
    editor.Call<void()>("anim", "ResetAnimationCancelled");
    Run(animation);
    EXPECT_FALSE(P().isVisible());
    P().setVisible(true);
    EXPECT_TRUE(P().isVisible());
}

// The show is held back completely, so P stays hidden until TrigAnimation makes it visible and
// starts the run. Hiding needs no trigger with this type.
TEST_F(AnimationTest, TriggerOnSignalWaitsForTrigAnimation)
{
    JVL::Animation& animation = Build(R"(time-ms="100" nb-step="2" type="show" trig-on-signal="1")");
    P().setVisible(false);
    EXPECT_FALSE(P().isVisible());
    P().setVisible(true);
    EXPECT_FALSE(P().isVisible());
    EXPECT_FALSE(animation.isTimerRunning());
    editor.Call<void()>("anim", "TrigAnimation");
    EXPECT_TRUE(P().isVisible());
    EXPECT_TRUE(animation.isTimerRunning());
}

TEST_F(AnimationTest, SpeedZeroPausesAndANewSpeedResumesAtOnce)
{
    JVL::Animation& animation = Build(R"(time-ms="300" nb-step="4" type="hide" alpha-fading="1")");
    P().setVisible(false);
    // The step is the index of the next frame: frame 0 is on screen, so it is already 1.
    EXPECT_EQ(Inside(animation).GetStep(), 1);
    editor.Call<void(double)>("anim", "SetRelativeSpeed", 0.0);
    EXPECT_FALSE(animation.isTimerRunning());
    editor.Call<void(double)>("anim", "SetRelativeSpeed", 2.0);
    // Resuming plays the waiting frame immediately instead of after a full interval, which moves
    // the step on to 2. Double speed halves the 100 ms interval to 50.
    EXPECT_EQ(Inside(animation).GetStep(), 2);
    EXPECT_EQ(animation.getTimerInterval(), 50);
    // During a run the frame on screen keeps the rest of its duration.
    clock.Advance(20);
    editor.Call<void(double)>("anim", "SetRelativeSpeed", 1.0);
    // 20 of the 50 ms have passed, so 30 remain. The remainder is not rescaled to the new speed.
    EXPECT_EQ(animation.getTimerInterval(), 30);
    // A NaN speed is ignored.
    editor.Call<void(double)>("anim", "SetRelativeSpeed", std::nan(""));
    EXPECT_TRUE(animation.isTimerRunning());
}

// The interval has a floor of 1 ms, so a zero duration still plays its frames one by one.
TEST_F(AnimationTest, ATimeOfZeroRunsAtTheShortestPeriod)
{
    JVL::Animation& animation = Build(R"(time-ms="0" nb-step="3" type="hide")");
    P().setVisible(false);
    EXPECT_EQ(animation.getTimerInterval(), 1);
}

// In this mode a tick skips the frames whose time has passed. At 450 of 1000 ms frame 4 is due, so
// the next step is 5 after a single tick. At 1050 ms the total is exceeded and one tick ends the
// run.
TEST_F(AnimationTest, RealTimePicksTheFrameFromTheClock)
{
    JVL::Animation& animation = Build(R"(time-ms="1000" nb-step="10" type="hide" real-time="1")");
    P().setVisible(false);
    clock.Advance(450);
    animation.timerCallback();
    EXPECT_EQ(Inside(animation).GetStep(), 5);
    clock.Advance(600);
    animation.timerCallback();
    EXPECT_FALSE(animation.isTimerRunning());
    EXPECT_FALSE(P().isVisible());
}

// The show gives the first start, and with two frames every second tick begins a new round. Six
// ticks add three starts, four in all. The clock never moves here, because without real-time the
// ticks alone drive the frames.
TEST_F(AnimationTest, LoopStartsAgain)
{
    JVL::Animation& animation = Build(R"(time-ms="100" nb-step="2" type="show" loop="1")");
    P().setVisible(false);
    P().setVisible(true);
    for (int i = 0; i < 6; ++i)
        animation.timerCallback();
    EXPECT_TRUE(animation.isTimerRunning());
    EXPECT_EQ(std::count(log.mNames.begin(), log.mNames.end(), "AnimationStarted"), 4);
}

// With one frame there is no gap between frames to divide the time by, so that frame stays for the
// full 80 ms. It uses alpha-begin, and alpha-end is never reached.
TEST_F(AnimationTest, OneStepShowsItsSingleFrame)
{
    JVL::Animation& animation = Build(R"(time-ms="80" nb-step="1" type="hide" alpha-begin="0.5" alpha-end="1")");
    P().setVisible(false);
    EXPECT_NEAR(P().getAlpha(), 0.5f, 1.0f / 255.0f);
    EXPECT_EQ(animation.getTimerInterval(), 80);
    animation.timerCallback();
    EXPECT_FALSE(P().isVisible());
}

// Two animations share one button, and each toggle state must start its own. Each starts at its
// alpha-begin, 0.2 for on and 1 for off. The first toggle already animates, unlike a first
// visibility request.
TEST_F(AnimationTest, ButtonStatesPlayOnAndOffAnimations)
{
    const std::string components = R"(<smartcomponent title="Q" x="0" y="0" w="10" h="10"/>
        <button title="P" x="10" y="10" w="40" h="20" text="B"/>)";
    const bool built = editor.Build(
        components,
        R"(<animation title="on" component="P" time-ms="100" nb-step="3" type="on" alpha-begin="0.2" alpha-end="1"/>
        <animation title="off" component="P" time-ms="100" nb-step="3" type="off" alpha-begin="1" alpha-end="0.2"/>)");
    ASSERT_TRUE(built) << editor.Error();
    auto* on = editor.Find<JVL::Animation>("on");
    auto* off = editor.Find<JVL::Animation>("off");
    auto* button = dynamic_cast<JVL::Button*>(editor.Component("P"));
    ASSERT_NE(button, nullptr);
    button->SetToggleState(true);
    EXPECT_TRUE(on->isTimerRunning());
    EXPECT_FALSE(off->isTimerRunning());
    EXPECT_NEAR(button->getAlpha(), 0.2f, 1.0f / 255.0f);
    button->SetToggleState(false);
    EXPECT_TRUE(off->isTimerRunning());
    EXPECT_FLOAT_EQ(button->getAlpha(), 1.0f);
}

// Each row pairs the attributes of an animation with a text the build error must contain. P is a
// plain component here, so type "on" is refused. The image row shows that frame files are numbered
// from 1 and are png unless told otherwise.
TEST(AnimationErrors, CreationErrors)
{
    const std::vector<std::pair<std::string, std::string>> cases{
        {R"(nb-step="2" type="show")", "Attribute (time-ms) required not defined"},
        {R"(time-ms="10" type="show")", "Attribute (nb-step) required not defined"},
        {R"(time-ms="10" nb-step="2")", "Attribute (type) required not defined"},
        {R"(time-ms="10" nb-step="2" type="on")", "anim should be a button to have access to type on or off"},
        {R"(time-ms="10" nb-step="2" type="blink")", "Type not known for animation anim. Enabled are show or hide"},
        {R"(time-ms="10" nb-step="0" type="show")", "nb-step of animation must be at least 1"},
        {R"(time-ms="10" nb-step="2" type="show" img-path="nowhere/frame")",
         "Can't find image nowhere/frame1.png for animation. "},
        {R"(time-ms="10" nb-step="2" type="show" reverse="yes")", "yes"},
    };
    for (const auto& [attributes, message] : cases)
    {
        MotionEditor editor;
        EXPECT_FALSE(editor.Build(R"(<smartcomponent title="P" x="0" y="0" w="10" h="10"/>)",
                                  "<animation title=\"anim\" component=\"P\" " + attributes + "/>"))
            << attributes;
        EXPECT_NE(editor.Error().find(message), std::string::npos) << editor.Error();
    }
}

// Writes the frame images before a test builds its editor, because the animation looks for them at
// creation. There are three "fr" files but only one "jf", which the missing image check relies on.
struct FrameAnimationTest : AnimationTest
{
    FrameAnimationTest()
    {
        images.Write("fr1.png", ImageFolder::Filled(8, 8, juce::Colour(0xFFFF0000u)));
        images.Write("fr2.png", ImageFolder::Filled(8, 8, juce::Colour(0xFF00FF00u)));
        images.Write("fr3.png", ImageFolder::Filled(8, 8, juce::Colour(0xFF0000FFu)));
        images.Write("jf1.jpg", ImageFolder::Filled(8, 8, juce::Colour(0xFF0000FFu)));
    }
    // The centre pixel identifies the frame, as each image has a single colour. With no override
    // image it returns the default juce::Colour, which is transparent and so matches none of the
    // frames.
    juce::Colour Frame() const
    {
        const juce::Image& image = editor.mBuilder->FindComponent("P")->mOverrideImage;
        return image.isValid() ? image.getPixelAt(4, 4) : juce::Colour();
    }
    ImageFolder images;
};

TEST_F(FrameAnimationTest, FramesAreShownInOrderOrReversed)
{
    JVL::Animation& animation = Build(R"(time-ms="200" nb-step="3" type="hide" img-path="fr")");
    P().setVisible(false);
    std::vector<juce::Colour> frames{Frame()};
    animation.timerCallback();
    frames.push_back(Frame());
    // Reversed during the run: the step is mirrored (count - step - 1) and
    // the frames then run backwards.
    editor.Call<void(int)>("anim", "SetReversed", 1);
    // Two frames were shown, so the step was 2 and is mirrored to 3 - 2 - 1 = 0. Counted from the
    // end, the next three ticks show blue, green and red.
    for (int i = 0; i < 3; ++i)
    {
        animation.timerCallback();
        frames.push_back(Frame());
    }
    EXPECT_EQ(frames, (std::vector<juce::Colour>{juce::Colour(0xFFFF0000u), juce::Colour(0xFF00FF00u),
                                                 juce::Colour(0xFF0000FFu), juce::Colour(0xFF00FF00u),
                                                 juce::Colour(0xFFFF0000u)}));
    animation.timerCallback();
    EXPECT_FALSE(animation.isTimerRunning());
    EXPECT_FALSE(Frame().isOpaque()); // the run is over: no frame image any more
}

// Reversed from the start, the request itself shows fr3, the blue image. In the second editor
// jf1.jpg exists, so the error about jf2.jpg proves both that the extension was used and that
// every one of the nb-step images must be there.
TEST_F(FrameAnimationTest, ReverseStartsWithTheLastFrameAndTheExtensionIsRead)
{
    Build(R"(time-ms="200" nb-step="3" type="hide" img-path="fr" reverse="1")");
    P().setVisible(false);
    EXPECT_EQ(Frame(), juce::Colour(0xFF0000FFu));
    MotionEditor other;
    EXPECT_FALSE(other.Build(
        R"(<smartcomponent title="P" x="0" y="0" w="10" h="10"/>)",
        R"(<animation title="a" component="P" time-ms="1" nb-step="2" type="show" img-path="jf" img-ext="jpg"/>)"));
    EXPECT_NE(other.Error().find("Can't find image jf2.jpg for animation. "), std::string::npos) << other.Error();
}

// The editor closes during a run: no tick reaches the destroyed component.
TEST_F(AnimationTest, ClosingTheEditorMidRunLeavesNothingRunning)
{
    JVL::Animation& animation = Build(R"(time-ms="30" nb-step="20" type="hide" alpha-fading="1")");
    P().setVisible(false);
    ASSERT_TRUE(animation.isTimerRunning());
    // Destroys P while the builder still owns the animation, which has to stop its timer and
    // forget the component. The tick and the two calls by name after it must then do nothing.
    editor.mRoot.ClearSmartChildren();
    EXPECT_FALSE(animation.isTimerRunning());
    animation.timerCallback();
    editor.Call<void()>("anim", "TrigAnimation");
    editor.Call<void(int)>("anim", "SetReversed", 1);
    EXPECT_EQ(Inside(animation).GetComponent(), nullptr);
    editor.mBuilder.reset();
    RunMessageLoop(120);
}

// The opposite order of teardown: the animation goes with the builder while P is still in the
// component tree. The editor is on the heap so that the test can decide when the rest is
// destroyed.
TEST(AnimationClose, DestroyingTheBuilderFirstStopsTheTimer)
{
    auto editor = std::make_unique<MotionEditor>();
    ASSERT_TRUE(editor->Build(
        R"(<smartcomponent title="P" x="0" y="0" w="10" h="10"/>)",
        R"(<animation title="a" component="P" time-ms="20" nb-step="50" type="hide" alpha-fading="1"/>)"));
    // Uses up the first request, which does not animate, so that the hide on the next line starts
    // the run.
    editor->Component("P")->setVisible(true);
    editor->Component("P")->setVisible(false);
    ASSERT_TRUE(editor->Find<JVL::Animation>("a")->isTimerRunning());
    editor->mBuilder.reset();
    // Long enough for many ticks of a 20 ms animation. The second wait covers the time after the
    // components are gone too.
    RunMessageLoop(100);
    editor.reset();
    RunMessageLoop(60);
}
} // namespace
