/*
 * Plays multi-step component animations on a manual clock and checks the resulting bounds, signals
 * and timer state. The fixture builds an editor from XML, replaces the animator's clock and logs
 * its signals; a test then starts a run through a slot or a host parameter and advances it tick by
 * tick. Positions and sizes in the steps are fractions of the 400 x 300 root, so the expected
 * rectangles follow by multiplication. Time passes for the animator when a test advances the
 * clock, which makes positions partway through a step exact.
 */
#include "MotionTestSupport.h"
#include "juceveloranlib/src/actions/MultipleStepComponentAnimator.h"
#include "juceveloranlib/src/actions/tests/Inside.h"
#include "juceveloranlib/src/widgetbases/Easing.h"

#include <gtest/gtest.h>

namespace
{
using namespace MotionTest;
using Veloran::Inside;

// Root 400 x 300; the box goes right along the top, then down.
const char* const kBox = R"(<smartcomponent title="Box" x="0" y="0" w="40" h="30"/>)";
// In pixels, the first step takes x from 0 to 0.5 * 400 = 200 in 200 ms. The second takes y from 0
// to 0.5 * 300 = 150 in 100 ms while the box grows from 40 x 30 to 80 x 60. It starts where the
// first ends, so the box does not jump.
const char* const kTwoSteps = R"(<smartcomponent title="Box" init-step="0">
        <step initial-pos-x="0" initial-pos-y="0" initial-width="0.1" initial-height="0.1"
              final-pos-x="0.5" final-pos-y="0" final-width="0.1" final-height="0.1" time-ms="200"/>
        <step initial-pos-x="0.5" initial-pos-y="0" initial-width="0.1" initial-height="0.1"
              final-pos-x="0.5" final-pos-y="0.5" final-width="0.2" final-height="0.2" time-ms="100" easing="Linear"/>
    </smartcomponent>)";

struct MsAnimatorTest : testing::Test
{
    // The parameters must be in the generator before the build, which looks them up by name.
    MsAnimatorTest()
    {
        editor.mGenerator.mParams[1] = MakeParam("Panel Position", 0.0f, 0.0f);
        editor.mGenerator.mParams[2] = MakeParam("Anim Disable", 0.0f, 0.0f);
    }
    JVL::MultipleStepComponentAnimator& Build(const std::string& attributes, const std::string& children = kTwoSteps)
    {
        // The start tag's closing bracket is added here. A caller may therefore close that tag
        // itself within attributes and go on with child elements, provided the last one is left
        // without its own closing bracket, as the parameter tests do.
        const bool built = editor.Build(kBox, "<ms-component-animator title=\"M\" " + attributes + ">" + children +
                                                  "</ms-component-animator>");
        EXPECT_TRUE(built) << editor.Error();
        auto* animator = editor.Find<JVL::MultipleStepComponentAnimator>("M");
        // EXPECT_TRUE does not stop a test, and the returned reference needs an object, so a
        // missing animator ends the test by exception.
        if (animator == nullptr)
            throw std::runtime_error("no animator");
        Inside(*animator).SetClock(clock.Get());
        // The listeners are connected after the build, so signals sent while loading are not in
        // the log.
        log.Listen(*animator, {"mscompanim_ended"});
        // The value goes into the same list as the signal names, which lets tests check the order
        // of the two signals.
        log.ListenTo<UI::e_void_int>(*animator, "mscompanim_isrunning",
                                     [this](int v) { log.mNames.push_back("running " + std::to_string(v)); });
        return *animator;
    }
    juce::Rectangle<int> Box() { return editor.Component("Box")->getBounds(); }
    // Advances the clock by ms and ticks once.
    void Tick(JVL::MultipleStepComponentAnimator& animator, int ms)
    {
        // The clock moves first, as the tick works from the time that has passed.
        clock.Advance(ms);
        animator.timerCallback();
    }
    // Being declared last, the editor is destroyed first, while the clock and log used by its
    // animator still exist.
    ManualClock clock;
    SignalLog log;
    MotionEditor editor;
};

TEST_F(MsAnimatorTest, TheInitialStepPlacesTheComponentAtLoad)
{
    Build("");
    EXPECT_EQ(Box(), juce::Rectangle<int>(0, 0, 40, 30));
}

TEST_F(MsAnimatorTest, ForwardPlaysTheStepsInOrderThenBackReversesFromWhereItIs)
{
    JVL::MultipleStepComponentAnimator& animator = Build("");
    // 5 plays forward just as 1 does in other tests; 0 plays back.
    editor.Call<void(int)>("M", "animate", 5);
    EXPECT_TRUE(animator.isTimerRunning());
    EXPECT_EQ(animator.getTimerInterval(), 40);
    // 100 of 200 ms is half of the way to x = 200.
    Tick(animator, 100);
    EXPECT_EQ(Box(), juce::Rectangle<int>(100, 0, 40, 30));
    Tick(animator, 50);
    EXPECT_EQ(Box(), juce::Rectangle<int>(150, 0, 40, 30));
    // Back to position 0 halfway through the first step: it plays back from there.
    editor.Call<void(int)>("M", "animate", 0);
    // 50 ms back from the 150 ms reached leaves 100 ms of the step, so x is 100.
    Tick(animator, 50);
    EXPECT_EQ(Box(), juce::Rectangle<int>(100, 0, 40, 30));
    // Just 100 ms are left to undo; the rest must not carry the box past 0.
    Tick(animator, 200);
    EXPECT_EQ(Box(), juce::Rectangle<int>(0, 0, 40, 30));
    // One more tick is allowed for the end before the timer and the end signal are checked.
    Tick(animator, 40);
    EXPECT_FALSE(animator.isTimerRunning());
    EXPECT_EQ(log.mNames.back(), "mscompanim_ended");
}

TEST_F(MsAnimatorTest, AFullForwardRunEndsAtTheLastFinalRectangle)
{
    JVL::MultipleStepComponentAnimator& animator = Build("");
    editor.Call<void()>("M", "animateVoid");
    // The limit of 20 ticks, 800 ms against 300 ms of steps, keeps a run that fails to end from
    // hanging the test.
    for (int i = 0; i < 20 && animator.isTimerRunning(); ++i)
        Tick(animator, 40);
    EXPECT_EQ(Box(), juce::Rectangle<int>(200, 150, 80, 60));
    EXPECT_EQ(Inside(animator).GetRunCount(), 0u);
    EXPECT_EQ(log.mNames.back(), "mscompanim_ended");
    EXPECT_EQ(log.mNames[log.mNames.size() - 2], "running 0");
}

TEST_F(MsAnimatorTest, ThePositionParameterStartsItAndOneWayNeverGoesBack)
{
    // The order of the children matters: the position parameter comes first, the disabling one
    // second.
    JVL::MultipleStepComponentAnimator& animator =
        Build(R"(is-one-way="1"><multiple_params param="Panel Position"/><multiple_params param="Anim Disable"/)");
    editor.HostSets(1, 1.0f);
    EXPECT_TRUE(Inside(animator).GetPosition());
    for (int i = 0; i < 20 && animator.isTimerRunning(); ++i)
        Tick(animator, 40);
    EXPECT_EQ(Box(), juce::Rectangle<int>(200, 150, 80, 60));
    // The position drops to 0, but one-way leaves the box at the end and starts no run.
    editor.HostSets(1, 0.0f);
    EXPECT_EQ(Box(), juce::Rectangle<int>(200, 150, 80, 60));
    EXPECT_EQ(Inside(animator).GetRunCount(), 0u);
}

TEST_F(MsAnimatorTest, DisabledChangesAreImmediate)
{
    JVL::MultipleStepComponentAnimator& animator =
        Build(R"(><multiple_params param="Panel Position"/><multiple_params param="Anim Disable"/)");
    // Disabling comes before the position change, so that change finds the animation switched off.
    editor.HostSets(2, 1.0f);
    EXPECT_TRUE(Inside(animator).IsDisabled());
    // 0.8 is above half and means the end position; 0.2 further down means the start.
    editor.HostSets(1, 0.8f);
    EXPECT_EQ(Box(), juce::Rectangle<int>(200, 150, 80, 60));
    EXPECT_FALSE(animator.isTimerRunning());
    // An immediate change still sends both signals, while switching the disabling parameter has
    // sent neither.
    EXPECT_EQ(log.mNames, (std::vector<std::string>{"running 0", "mscompanim_ended"}));
    editor.HostSets(1, 0.2f);
    EXPECT_EQ(Box(), juce::Rectangle<int>(0, 0, 40, 30));
}

TEST_F(MsAnimatorTest, APositionAboveHalfAtLoadPlacesTheEndWithoutAnimating)
{
    // Written straight into the generator before the build, this is the value the animator finds
    // at load. It takes the box to the last rectangle in spite of init-step 0.
    editor.mGenerator.mParams[1].mValue = 0.7f;
    JVL::MultipleStepComponentAnimator& animator =
        Build(R"(><multiple_params param="Panel Position"/><multiple_params param="Anim Disable"/)");
    EXPECT_EQ(Box(), juce::Rectangle<int>(200, 150, 80, 60));
    EXPECT_FALSE(Inside(animator).IsDisabled());
    EXPECT_TRUE(Inside(animator).GetPosition());
}

TEST_F(MsAnimatorTest, OvershootingEasingsNeverPassTheEnd)
{
    // This easing runs beyond its target before settling, so without a limit x would exceed 200
    // partway.
    JVL::MultipleStepComponentAnimator& animator = Build("", R"(<smartcomponent title="Box">
        <step initial-pos-x="0" final-pos-x="0.5" initial-width="0.1" final-width="0.1" initial-height="0.1"
              final-height="0.1" time-ms="400" easing="BackEaseOut"/></smartcomponent>)");
    editor.Call<void(int)>("M", "animate", 1);
    int largest = 0;
    for (int i = 0; i < 20 && animator.isTimerRunning(); ++i)
    {
        Tick(animator, 40);
        // The peak is kept over the whole run, because the final x alone would not show an
        // overshoot.
        largest = std::max(largest, Box().getX());
    }
    EXPECT_EQ(largest, 200);
    EXPECT_EQ(Box().getX(), 200);
}

TEST_F(MsAnimatorTest, AStepThatDoesNotMoveEndsWhenItsTimeIsOver)
{
    JVL::MultipleStepComponentAnimator& animator = Build("", R"(<smartcomponent title="Box">
        <step initial-pos-x="0.25" final-pos-x="0.25" time-ms="100"/></smartcomponent>)");
    // The step starts and ends at 0.25 * 400 = 100. The box is put elsewhere, and finding it still
    // at (7, 7) shows that a step without movement writes no bounds.
    editor.Component("Box")->setBounds(7, 7, 40, 30);
    editor.Call<void(int)>("M", "animate", 1);
    // 60 of 100 ms: still running. The second tick reaches 120 ms, and the third lets the run end.
    Tick(animator, 60);
    EXPECT_TRUE(animator.isTimerRunning());
    Tick(animator, 60);
    Tick(animator, 40);
    EXPECT_FALSE(animator.isTimerRunning());
    EXPECT_EQ(Box(), juce::Rectangle<int>(7, 7, 40, 30));
}

TEST_F(MsAnimatorTest, EachRunCountsAsRunningOnEveryTickTillAllHaveFinished)
{
    const std::string step = R"(<step initial-pos-x="0" initial-pos-y="0" initial-width="0.1" initial-height="0.1"
              final-pos-x="0.5" final-pos-y="0" final-width="0.1" final-height="0.1" time-ms="40"/>)";
    // The fixture's Build knows one component, so this test builds the editor directly and has to
    // set the clock itself.
    ASSERT_TRUE(editor.Build(std::string(kBox) + R"(<smartcomponent title="Other" x="0" y="40" w="40" h="30"/>)",
                             "<ms-component-animator title=\"M\"><smartcomponent title=\"Box\">" + step +
                                 "</smartcomponent><smartcomponent title=\"Other\">" + step + step + step +
                                 "</smartcomponent></ms-component-animator>"))
        << editor.Error();
    auto* animator = editor.Find<JVL::MultipleStepComponentAnimator>("M");
    ASSERT_NE(animator, nullptr);
    Inside(*animator).SetClock(clock.Get());
    int running = 0;
    log.ListenTo<UI::e_void_int>(*animator, "mscompanim_isrunning", [&](int v) { running += v; });
    editor.Call<void()>("M", "animateVoid");
    // The short path is over after its one step; the long one goes on, and both count on each tick.
    for (int tick = 0; tick < 4 && animator->isTimerRunning(); ++tick)
    {
        // Cleared before each tick, so the sum holds that tick's signals alone. Two runs that both
        // report 1 give 2, although Box has one step of 40 ms and Other has three.
        running = 0;
        Tick(*animator, 50);
        // The tick that finishes the last run leaves no runs behind and is not checked.
        if (Inside(*animator).GetRunCount() != 0)
        {
            EXPECT_EQ(running, 2) << "tick " << tick;
        }
    }
}

TEST(MsAnimatorErrors, CreationErrors)
{
    // A message need just be contained in the error text; for the last case that is merely the
    // refused value.
    const std::vector<std::pair<std::string, std::string>> cases{
        {R"(<ms-component-animator title="M" component="Nope"/>)",
         "The Animator root component Nope has not been found."},
        {R"(<ms-component-animator title="M"><smartcomponent title="Ghost"/></ms-component-animator>)",
         "[MultipleStepComponentAnimator] Unknown component Ghost"},
        {R"(<ms-component-animator title="M"><smartcomponent title="Box"><step time-ms="1" final-pos-x="0.5x"/></smartcomponent></ms-component-animator>)",
         "Unknown character in expression"},
        {R"(<ms-component-animator title="M"><smartcomponent title="Box"><step time-ms="1" to-front="2"/></smartcomponent></ms-component-animator>)",
         "2"},
    };
    for (const auto& [actions, message] : cases)
    {
        // A new editor for each case keeps one failed build from affecting the next.
        MotionEditor editor;
        EXPECT_FALSE(editor.Build(kBox, actions)) << actions;
        EXPECT_NE(editor.Error().find(message), std::string::npos) << editor.Error();
    }
}

TEST_F(MsAnimatorTest, ClosingTheEditorMidRunLeavesNothingRunning)
{
    JVL::MultipleStepComponentAnimator& animator = Build("");
    editor.Call<void()>("M", "animateVoid");
    ASSERT_TRUE(animator.isTimerRunning());
    // Deletes the components that the run is moving; the timer must stop with them.
    editor.mRoot.ClearSmartChildren();
    EXPECT_FALSE(animator.isTimerRunning());
    animator.timerCallback();
    // The late tick above and this new start must both cope with the components being gone. The
    // message loop then runs without the builder.
    editor.Call<void()>("M", "animateVoid");
    editor.mBuilder.reset();
    RunMessageLoop(100);
}
} // namespace
