/*
 * Checks an animation that sweeps fake copies of knobs and fades fake copies of panels inside a
 * container, while the real controls stay as they were. The fixture writes the knob images, sets
 * two parameters and builds the mover from XML. A test then starts the mover and usually calls
 * timerCallback by hand, so the steps do not depend on the clock. Fake values, alpha, visibility
 * and the two animation signals are read between ticks. The later tests cover rejected
 * declarations and both orders in which the components and the builder can be torn down.
 */
#include "MotionTestSupport.h"
#include "juceveloranlib/src/SliderActions/KnobMover.h"
#include "juceveloranlib/src/actions/tests/Inside.h"
#include "juceveloranlib/src/widgets/Slider.h"
#include "juceveloranlib/src/widgets/sliders/tests/SliderTestImages.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace MotionTest;
using Veloran::Inside;

using SliderTest::KnobFrame;

// Cover sits at 0,0, so a fake placed inside it can have the same bounds as its real knob, which
// is a sibling of Cover and not its child.
const char* const kComponents = R"(<smartcomponent title="Cover" x="0" y="0" w="400" h="300" bg-color="FF202428"/>
    <knob title="K1" param="cutoff" image="dial_16.png" x="20" y="20" w="40" h="40"/>
    <knob title="K2" param="gain" image="dial_16.png" x="80" y="20" w="40" h="40"/>
    <smartcomponent title="Panel" x="140" y="20" w="40" h="40" bg-color="FFD08030"/>)";

struct KnobMoverTest : testing::Test
{
    KnobMoverTest()
    {
        // The frame number follows the stem directly, so the files run from dial_161.png to
        // dial_1616.png while the XML names dial_16.png.
        for (int frame = 1; frame <= 16; ++frame)
            images.Write("dial_16" + std::to_string(frame) + ".png", KnobFrame(frame, 16));
        // The two values lie on opposite sides of the 0.5 centre, so one knob sweeps up and the
        // other down in the same run.
        editor.mGenerator.mParams[1] = MakeParam("cutoff", 0.8f, 0.5f);
        editor.mGenerator.mParams[2] = MakeParam("gain", 0.1f, 0.5f);
    }
    JVL::KnobMover& Build(const std::string& attributes)
    {
        const bool built = editor.Build(kComponents, "<knob-mover title=\"M\" component=\"Cover\" " + attributes +
                                                         "><knob title=\"K1\"/><knob title=\"K2\"/>"
                                                         "<smartcomponent title=\"Panel\"/></knob-mover>");
        EXPECT_TRUE(built) << editor.Error();
        auto* mover = editor.Find<JVL::KnobMover>("M");
        // The fatal ASSERT macros of gtest need a void function, so a missing mover is reported by
        // throwing instead.
        if (mover == nullptr)
            throw std::runtime_error("no mover");
        log.Listen(*mover, {"AnimationLastStep", "AnimationEnded"});
        return *mover;
    }
    // Members are destroyed in reverse order. The editor goes first, and with it the mover, while
    // the log it reports to and the image folder still exist.
    ImageFolder images;
    SignalLog log;
    MotionEditor editor;
};

TEST_F(KnobMoverTest, TheFakesAreMadeHiddenInTheContainer)
{
    JVL::KnobMover& mover = Build(R"(time-ms="100" nb-step="4" type="show")");
    ASSERT_EQ(Inside(mover).GetFakeSliders().size(), 2u);
    ASSERT_EQ(Inside(mover).GetFakeComponents().size(), 1u);
    const JVL::FakeSlider& fake = *Inside(mover).GetFakeSliders()[0];
    EXPECT_EQ(fake.GetName(), "Fake K1");
    EXPECT_EQ(fake.getParentComponent(), editor.Component("Cover"));
    EXPECT_EQ(fake.getBounds(), editor.Component("K1")->getBounds());
    EXPECT_FALSE(fake.isVisible());
    EXPECT_FALSE(editor.Component("Cover")->isVisible());
}

TEST_F(KnobMoverTest, ShowSweepsFromTheCentreAndFadesIn)
{
    JVL::KnobMover& mover = Build(R"(time-ms="100" nb-step="4" type="show")");
    editor.Call<void()>("M", "StartAnimation");
    EXPECT_TRUE(editor.Component("Cover")->isVisible());
    // 100 ms spread over 4 steps gives a period of 25 ms.
    EXPECT_EQ(mover.getTimerInterval(), 25);
    const JVL::FakeSlider& fake = *Inside(mover).GetFakeSliders()[0];
    const JVL::FakeComponent& panel = *Inside(mover).GetFakeComponents()[0];
    std::vector<float> values{fake.mValue};
    std::vector<float> alphas{panel.getAlpha()};
    for (int i = 0; i < 3; ++i)
    {
        mover.timerCallback();
        values.push_back(fake.mValue);
        alphas.push_back(panel.getAlpha());
    }
    // K1 sweeps from 0.5 towards its value 0.8 in quarters, 0.3 / 4 = 0.075 per tick. The list
    // stops at 0.725 because the fourth tick ends the run and hides the fake.
    const std::vector<float> expected{0.5f, 0.575f, 0.65f, 0.725f};
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(values[i], expected[i], 1e-5f) << i;
    // The tolerance is one 8-bit level, since JUCE keeps the transparency of a component in a
    // byte.
    EXPECT_NEAR(alphas[2], 0.25f, 1.0f / 255.0f);
    EXPECT_NEAR(alphas[3], 0.5f, 1.0f / 255.0f);
    // AnimationLastStep comes one tick before the end, here with the third of four. AnimationEnded
    // comes with the fourth.
    EXPECT_EQ(log.mNames, std::vector<std::string>{"AnimationLastStep"});
    mover.timerCallback();
    EXPECT_FALSE(mover.isTimerRunning());
    EXPECT_FALSE(fake.isVisible());
    EXPECT_FALSE(editor.Component("Cover")->isVisible());
    EXPECT_EQ(log.mNames, (std::vector<std::string>{"AnimationLastStep", "AnimationEnded"}));
    EXPECT_EQ(Inside(mover).GetStep(), 0);
    // The real knob and its parameter were never touched.
    EXPECT_FLOAT_EQ(editor.Value(1), 0.8f);
}

TEST_F(KnobMoverTest, HideSweepsBackToTheCentreAndFadesOut)
{
    JVL::KnobMover& mover = Build(R"(time-ms="40" nb-step="2" type="hide")");
    editor.Call<void()>("M", "StartAnimation");
    const JVL::FakeSlider& fake = *Inside(mover).GetFakeSliders()[1];
    EXPECT_NEAR(fake.mValue, 0.1f, 1e-6f);
    EXPECT_FLOAT_EQ(Inside(mover).GetFakeComponents()[0]->getAlpha(), 1.0f);
    mover.timerCallback();
    // K2 lies below the centre, so hiding raises it: half of the 0.4 distance brings 0.1 to 0.3
    // after the first of two ticks.
    EXPECT_NEAR(fake.mValue, 0.1f + 0.4f / 2.0f, 1e-6f);
    EXPECT_EQ(log.mNames, std::vector<std::string>{"AnimationLastStep"});
    mover.timerCallback();
    EXPECT_EQ(log.mNames.back(), "AnimationEnded");
}

TEST_F(KnobMoverTest, PeriodsAndSingleStepRuns)
{
    JVL::KnobMover& mover = Build(R"(time-ms="95" nb-step="10" type="show")");
    mover.Start();
    // The period is a whole number of milliseconds with the rest dropped: 95 / 10 gives 9.
    EXPECT_EQ(mover.getTimerInterval(), 9);
    mover.stopTimer();
    MotionEditor other;
    for (int frame = 1; frame <= 16; ++frame)
        images.Write("dial_16" + std::to_string(frame) + ".png", KnobFrame(frame, 16));
    other.mGenerator.mParams = editor.mGenerator.mParams;
    ASSERT_TRUE(other.Build(
        kComponents,
        R"(<knob-mover title="M" component="Cover" time-ms="10" nb-step="1" type="show"><knob title="K1"/></knob-mover>)"))
        << other.Error();
    auto* single = other.Find<JVL::KnobMover>("M");
    SignalLog singleLog;
    singleLog.Listen(*single, {"AnimationLastStep", "AnimationEnded"});
    // With one step there is no tick before the ending one, so AnimationLastStep is not sent.
    single->Start();
    single->timerCallback();
    EXPECT_EQ(singleLog.mNames, std::vector<std::string>{"AnimationEnded"});
}

TEST_F(KnobMoverTest, StopFreezesAndTheNextStartGoesOnCounting)
{
    JVL::KnobMover& mover = Build(R"(time-ms="100" nb-step="4" type="show")");
    mover.Start();
    mover.timerCallback();
    editor.Call<void()>("M", "StopAnimation");
    EXPECT_FALSE(mover.isTimerRunning());
    EXPECT_TRUE(editor.Component("Cover")->isVisible());
    mover.Start();
    // The step reached before the stop is kept and a new start does not reset it. A run that ends
    // by itself goes back to step 0.
    EXPECT_EQ(Inside(mover).GetStep(), 1);
}

TEST_F(KnobMoverTest, FakeKnobsMidSweep)
{
    JVL::KnobMover& mover = Build(R"(time-ms="100" nb-step="4" type="hide")");
    mover.Start();
    mover.timerCallback();
    // One of four hide steps is done, which puts K1 at 0.8 - 0.075 = 0.725 and K2 at 0.1 + 0.1 =
    // 0.2. Stopping the timer holds that step while the picture is taken.
    mover.stopTimer();
    EXPECT_TRUE(MatchesMotionGolden(SnapshotOf(*editor.Component("Cover"), 200, 80), "knob_mover_mid_sweep"));
}

TEST(KnobMoverErrors, CreationErrors)
{
    // The first string goes into the opening tag. A case with children closes that tag itself and
    // ends in an unfinished closing tag, which the loop completes.
    const std::vector<std::pair<std::string, std::string>> cases{
        {R"(component="Cover" nb-step="2" type="show")", "Attribute (time-ms) required not defined"},
        {R"(component="Cover" time-ms="2" type="show")", "Attribute (nb-step) required not defined"},
        {R"(component="Cover" time-ms="2" nb-step="2")", "Attribute (type) required not defined"},
        {R"(component="Cover" time-ms="2" nb-step="2" type="Show")",
         "Invalid type for knob mover: valid types are 'show' and 'hide'."},
        {R"(component="Cover" time-ms="2" nb-step="0" type="show")", "nb-step of knob mover M must be at least 1"},
        {R"(component="Cover" time-ms="2" nb-step="2" type="show"><knob title="Panel"/></knob-mover)",
         "The child component Panel is not a slider."},
        {R"(component="Cover" time-ms="2" nb-step="2" type="show"><slider title="Panel"/></knob-mover)",
         "[Fake Animator] Unknown node slider"},
        {R"(component="Cover" time-ms="2" nb-step="2" type="show"><knob title="Ghost"/></knob-mover)",
         "The child component Ghost has not been found."},
        {R"(component="Cover" time-ms="2" nb-step="2" type="show"><knob/></knob-mover)",
         "Attribute (title) required not defined"},
    };
    for (const auto& [attributes, message] : cases)
    {
        MotionEditor editor;
        editor.mGenerator.mParams[1] = MakeParam("cutoff", 0.8f, 0.5f);
        editor.mGenerator.mParams[2] = MakeParam("gain", 0.1f, 0.5f);
        // Completes the XML: a lone > finishes the closing tag of a case with children, and />
        // closes a case without them.
        const std::string close = attributes.find("</knob-mover") != std::string::npos ? ">" : "/>";
        EXPECT_FALSE(editor.Build(R"(<smartcomponent title="Cover" x="0" y="0" w="400" h="300"/>
            <smartcomponent title="Panel" x="0" y="0" w="10" h="10"/>)",
                                  "<knob-mover title=\"M\" " + attributes + close))
            << attributes;
        EXPECT_NE(editor.Error().find(message), std::string::npos) << editor.Error();
    }
}

TEST_F(KnobMoverTest, ClosingTheEditorMidRunLeavesNothingRunning)
{
    JVL::KnobMover& mover = Build(R"(time-ms="200" nb-step="10" type="show")");
    mover.Start();
    // The components go first while the builder still holds the mover. The mover must drop its
    // fakes and stop its timer, and the later start and tick must cope with the container being
    // gone.
    editor.mRoot.ClearSmartChildren();
    EXPECT_FALSE(mover.isTimerRunning());
    EXPECT_TRUE(Inside(mover).GetFakeSliders().empty());
    editor.Call<void()>("M", "StartAnimation");
    mover.timerCallback();
    editor.mBuilder.reset();
    // Gives a timer left running by mistake several 20 ms periods in which to fire.
    RunMessageLoop(100);
}

TEST(KnobMoverClose, DestroyingTheBuilderFirstTakesTheFakesOut)
{
    MotionEditor editor;
    ASSERT_TRUE(editor.Build(
        R"(<smartcomponent title="Cover" x="0" y="0" w="400" h="300"/>
            <smartcomponent title="Panel" x="0" y="0" w="10" h="10"/>)",
        R"(<knob-mover title="M" component="Cover" time-ms="20" nb-step="4" type="show"><smartcomponent title="Panel"/></knob-mover>)"))
        << editor.Error();
    editor.Find<JVL::KnobMover>("M")->Start();
    // Cover belongs to the root and not to the builder, so this pointer can still be used after
    // the builder is reset. Its one child is the fake of Panel.
    UI::SmartComponent* cover = editor.Component("Cover");
    EXPECT_EQ(cover->getNumChildComponents(), 1);
    editor.mBuilder.reset();
    EXPECT_EQ(cover->getNumChildComponents(), 0);
    RunMessageLoop(60);
}
} // namespace
