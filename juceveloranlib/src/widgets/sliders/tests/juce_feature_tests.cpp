// The features' effects as tables of cases, on composed soft bars over the
// in-memory instrument, with drags and double clicks sent through a window.

#include "juceveloranlib/src/widgets/sliders/SliderComposer.h"
#include "juceveloranlib/src/widgets/sliders/SliderFeatureSets.h"
#include "juceveloranlib/src/widgets/sliders/SoftBar.h"
#include "juceveloranlib/src/widgets/sliders/WithCustomResetValue.h"
#include "juceveloranlib/src/widgets/sliders/WithDiscretization.h"
#include "juceveloranlib/src/widgets/sliders/WithMappedSensitivity.h"
#include "juceveloranlib/src/widgets/sliders/WithMouseFeatures.h"
#include "juceveloranlib/src/widgets/sliders/WithParamConstrainer.h"
#include "juceveloranlib/src/widgets/sliders/WithVaryingColor.h"
#include "juceveloranlib/src/widgets/sliders/tests/SliderTestSupport.h"

using namespace SliderTest;
namespace Sets = JVL::FeatureSets;

namespace
{
using Varying =
    JVL::SliderComposer<JVL::SoftBar, Sets::HiddenAndVarying, JVL::WithHideOnDefaultValue, JVL::WithVaryingColor>;
using Mapped = JVL::SliderComposer<JVL::SoftBar, Sets::MappedSensitivity, JVL::WithMappedSensitivity>;
using Constrained = JVL::SliderComposer<JVL::SoftBar, Sets::Constrained, JVL::WithParamConstrainer>;
using CustomReset = JVL::SliderComposer<JVL::SoftBar, Sets::CustomReset, JVL::WithCustomResetValue>;
using Discretized = JVL::SliderComposer<JVL::SoftBar, Sets::Discretized, JVL::WithDiscretization>;
using DiscretizedMapped = JVL::SliderComposer<JVL::SoftBar, Sets::DiscretizedMappedSensitivity, JVL::WithDiscretization,
                                              JVL::WithMappedSensitivity>;
using Notifier = JVL::SliderComposer<JVL::SoftBar, Sets::MouseUpNotifier, JVL::WithNotifyOnMouseUp>;
using MouseDown = JVL::SliderComposer<JVL::SoftBar, Sets::MouseDownParam, JVL::WithMouseDownParam>;

// An empty fixture of its own name, so the tests below are grouped as Features while generator,
// Show, FromXml and the pointer helpers come from SliderFixture. Each TEST_F gets a fresh
// instance, so values set through generator in one test do not reach the next.
struct Features : SliderFixture
{};
} // namespace

// ---- Varying colour ---------------------------------------------------------------------------------

TEST_F(Features, VaryingColourFollowsTheDistanceFromTheOrigin)
{
    // The rows fit one formula: alpha is min-alpha plus the distance of the value from
    // alpha-origin, cut off at max-alpha. With no attributes 0.75 lies 0.25 from the origin and
    // gives 0.5 + 0.25 = 0.75, or 191 of 255. With minimum 0.2, maximum 0.6 and origin 1, the
    // value 0.2 would give 1.0 and is held at 0.6, or 153. A reversed slider measures the mirrored
    // value: 0.2 becomes 0.8, or 204.
    struct Case
    {
        const char* attributes;
        float value;
        int alpha;
    };
    for (const Case c : {Case{"", 0.5f, 128}, Case{"", 0.0f, 255}, Case{"", 1.0f, 255}, Case{"", 0.75f, 191},
                         Case{R"(min-alpha="0" max-alpha="1" alpha-origin="0")", 0.2f, 51},
                         Case{R"(min-alpha="0.2" max-alpha="0.6" alpha-origin="1")", 0.2f, 153},
                         Case{R"(min-alpha="0.2" max-alpha="0.6" alpha-origin="1")", 0.0f, 153},
                         Case{R"(min-alpha="0.4" max-alpha="0.4" alpha-origin="0.4")", 0.9f, 102},
                         Case{R"(min-alpha="0.4" max-alpha="0.4" alpha-origin="0.4")", 0.4f, 102},
                         Case{R"(reverse="1" min-alpha="0" max-alpha="1" alpha-origin="0")", 0.2f, 204}})
    {
        generator.HostSets(1, c.value);
        auto slider = FromXml<Varying>(std::string(R"(<softbar param="1" )") + c.attributes + "/>");
        // The colour is set after creation, and the explicit update then has to replace its alpha
        // of 0xFF. Without that call the check would read the alpha set here.
        slider->mBackgroundColour = juce::Colour(0xFF102030u);
        slider->UpdateViewFromModel(1);
        EXPECT_EQ(slider->mBackgroundColour.getAlpha(), c.alpha) << c.attributes << " " << c.value;
        // The mask drops the alpha byte, so this compares red, green and blue alone: the feature
        // may change just the transparency.
        EXPECT_EQ(slider->mBackgroundColour.getARGB() & 0xFFFFFFu, 0x102030u) << "the colour stays";
    }
}

TEST_F(Features, VaryingColourRefusesBadAlphas)
{
    // Each row breaks one rule: the alphas and the origin stay within 0 to 1, and the maximum may
    // not lie below the minimum. The second row has two valid numbers in the wrong order and is
    // reported against the maximum. Equal bounds pass, as the 0.4 and 0.4 rows of the table above
    // show.
    struct Case
    {
        const char* attributes;
        const char* error;
    };
    for (const Case c : {Case{R"(min-alpha="1.2")", "(slider) WithVaryingColor: Invalid min alpha"},
                         Case{R"(min-alpha="0.5" max-alpha="0.4")", "(slider) WithVaryingColor: Invalid max alpha"},
                         Case{R"(max-alpha="1.5")", "(slider) WithVaryingColor: Invalid max alpha"},
                         Case{R"(alpha-origin="-0.1")", "(slider) WithVaryingColor: Invalid alpha origin"}})
        EXPECT_EQ(AnyMessageOf([&] { FromXml<Varying>(std::string(R"(<softbar param="1" )") + c.attributes + "/>"); }),
                  c.error)
            << c.attributes;
}

TEST_F(Features, VaryingColourIgnoresOtherParameters)
{
    auto slider = FromXml<Varying>(R"(<softbar param="1"><multiple_params param="7" title="x"/></softbar>)");
    // An alpha of 0x11 is far below the default minimum of 0.5, so a recalculation set off by
    // parameter 7 would show up as a different colour. The slider lists parameter 7, but its main
    // parameter is 1.
    slider->mBackgroundColour = juce::Colour(0x11223344u);
    generator.HostSets(7, 0.9f);
    EXPECT_EQ(slider->mBackgroundColour.getARGB(), 0x11223344u);
}

// ---- Hide on default -----------------------------------------------------------------------------------

TEST_F(Features, HideOnDefaultInComponentMode)
{
    // The value is put on the default before the slider exists, so the first check covers hiding
    // at creation and the second covers the reaction to a later change.
    generator.HostSets(1, 0.5f);
    auto slider = FromXml<Varying>(R"(<softbar param="1" hide-component-mode="1"/>)");
    EXPECT_EQ(slider->getAlpha(), 0.0f) << "at the default";
    generator.HostSets(1, 0.6f);
    EXPECT_EQ(slider->getAlpha(), 1.0f);
    // A reversed slider hides at its default too, not at the default's mirror.
    generator.HostSets(4, 0.2f);
    auto reversed = FromXml<Varying>(R"(<softbar param="4" reverse="1" hide-component-mode="1"/>)");
    EXPECT_EQ(reversed->getAlpha(), 1.0f) << "0.2 mirrors the default 0.8";
    generator.HostSets(4, 0.8f);
    EXPECT_EQ(reversed->getAlpha(), 0.0f);
}

TEST_F(Features, HideOnDefaultPaintsItsOverlayUntilTheUserTakesIt)
{
    generator.HostSets(1, 0.5f);
    auto& slider = Show(FromXml<Varying>(R"(<softbar param="1" hidding-color="FFFF0000"/>)"), 40, 40);
    // Paints the background alone into a cleared 40 by 40 image and reads the centre pixel. The
    // image starts transparent, so solid red there can only come from the overlay.
    const auto painted = [&] {
        juce::Image image(juce::Image::ARGB, 40, 40, true);
        juce::Graphics g(image);
        slider.PaintBackground(g);
        return image.getPixelAt(20, 20);
    };
    EXPECT_EQ(painted(), juce::Colour(0xFFFF0000u));
    // The press does not move, so the value stays at the default of 0.5. The overlay therefore
    // goes because of the button and comes back at the release, and the last step removes it by
    // value instead.
    Press({20, 20});
    EXPECT_NE(painted(), juce::Colour(0xFFFF0000u)) << "hidden while the button is down";
    Release({20, 20});
    EXPECT_EQ(painted(), juce::Colour(0xFFFF0000u));
    generator.HostSets(1, 0.7f);
    EXPECT_NE(painted(), juce::Colour(0xFFFF0000u));
}

// ---- Mapped sensitivity ------------------------------------------------------------------------------------

TEST_F(Features, MappedSensitivityFollowsTheValue)
{
    // The plain ramp is min + (max - min) * value: 0.002 + 0.008 * 0.5 = 0.006. The bipolar ramp
    // grows with the distance from the parameter's default instead, so for parameter 1 both 0.25
    // and 0.75 are halfway out and give 0.006, while 0.5 gives the minimum. The minimum may exceed
    // the maximum, which turns the ramp round. Ctrl divides by sixteen: 0.004 becomes 0.00025.
    struct Case
    {
        const char* attributes;
        std::uint32_t id;
        float value;
        bool ctrl;
        float sensitivity;
    };
    for (const Case c :
         {Case{"", 1, 0.3f, false, 0.004f}, Case{"", 1, 0.9f, true, 0.00025f},
          Case{R"(min-sensitivity="0.002" max-sensitivity="0.01")", 1, 0.5f, false, 0.006f},
          Case{R"(min-sensitivity="0.002" max-sensitivity="0.01")", 1, 0.0f, false, 0.002f},
          Case{R"(min-sensitivity="0.01" max-sensitivity="0.002")", 1, 1.0f, false, 0.002f},
          Case{R"(min-sensitivity="0.002" max-sensitivity="0.01" bipolar-sensitivity="1")", 1, 0.25f, false, 0.006f},
          Case{R"(min-sensitivity="0.002" max-sensitivity="0.01" bipolar-sensitivity="1")", 1, 0.75f, false, 0.006f},
          Case{R"(min-sensitivity="0.002" max-sensitivity="0.01" bipolar-sensitivity="1")", 1, 0.5f, false, 0.002f},
          Case{R"(min-sensitivity="0.002" max-sensitivity="0.01" bipolar-sensitivity="1")", 3, 0.25f, false, 0.004f},
          Case{R"(min-sensitivity="0.002" max-sensitivity="0.01" bipolar-sensitivity="1")", 5, 0.0f, false, 0.01f}})
    {
        // A parameter that cannot be reset has no default to measure from, so its bipolar row
        // falls back to the plain ramp: 0.002 + 0.008 * 0.25 = 0.004.
        generator.mNotResettable[3] = true;
        generator.HostSets(c.id, c.value);
        auto slider =
            FromXml<Mapped>("<softbar param=\"" + std::to_string(c.id) + "\" " + std::string(c.attributes) + "/>");
        const juce::ModifierKeys mods =
            c.ctrl ? juce::ModifierKeys(juce::ModifierKeys::ctrlModifier) : juce::ModifierKeys();
        // The tolerance is far tighter than in the value checks because the numbers compared go
        // down to 0.00025.
        EXPECT_NEAR(slider->GetEffectiveSensitivity(EventOn(*slider, mods), c.id), c.sensitivity, 1e-6f)
            << c.attributes << " id " << c.id << " at " << c.value;
    }
}

TEST_F(Features, MappedSensitivityDrag)
{
    // Equal bounds keep the sensitivity constant along the way, so the end can be worked out in
    // one step: 0.25 + 50 px * 0.002 = 0.35. With different bounds it would change as the value
    // moves.
    Show(FromXml<Mapped>(R"(<softbar param="1" min-sensitivity="0.002" max-sensitivity="0.002"/>)"), 40, 100);
    Drag({20, 80}, {20, 30});
    EXPECT_NEAR(Value(1), 0.35f, 1e-4f);
}

TEST_F(Features, MappedSensitivityRefusesNonPositiveValues)
{
    // Zero is refused as well as negative numbers, since a drag at sensitivity zero could not move
    // the value.
    EXPECT_EQ(AnyMessageOf([&] { FromXml<Mapped>(R"(<softbar param="1" min-sensitivity="0"/>)"); }),
              "(slider) WithMappedSensitivity: Invalid min sensitivity");
    EXPECT_EQ(AnyMessageOf([&] { FromXml<Mapped>(R"(<softbar param="1" max-sensitivity="-1"/>)"); }),
              "(slider) WithMappedSensitivity: Invalid max sensitivity");
    EXPECT_EQ(AnyMessageOf([&] { FromXml<Mapped>(R"(<softbar param="1" sensitivity-mapping="nosuch"/>)"); }),
              "Potard Mapping not found nosuch");
}

// ---- Constraint ----------------------------------------------------------------------------------------------

TEST_F(Features, ConstrainedBetweenTwoParameters)
{
    // The drags start at 0.3 and a negative dy goes up. 75 px at 0.004 is 0.3, so the free result
    // would be 0.6 or 0.0. An upper limit of 0.6 with a margin of 0.1 stops it at 0.5. In the
    // first two rows parameter 5 is not bound to the slider, so its 0.2 does not hold the value
    // back from 0.0.
    struct Case
    {
        const char* xml;
        float upper;
        float lower;
        int dy;
        float expected;
    };
    const char* upperOnly = R"(<softbar param="1" constrain-upper-margin="0.1">)"
                            R"(<multiple_params param="4" title="constrain-upper"/></softbar>)";
    const char* both = R"(<softbar param="1"><multiple_params param="4" title="constrain-upper"/>)"
                       R"(<multiple_params param="5" title="constrain-lower"/></softbar>)";
    // Here the limits contradict each other: the upper one is 0.3 - 0.1 = 0.2 and the lower one is
    // 0.5. The lower one wins, so the value is 0.5 whichever way the drag goes.
    const char* crossed = R"(<softbar param="1" constrain-upper-margin="0.1"><multiple_params param="4" )"
                          R"(title="constrain-upper"/><multiple_params param="5" title="constrain-lower"/></softbar>)";
    for (const Case c : {Case{upperOnly, 0.6f, 0.2f, -75, 0.5f}, Case{upperOnly, 0.6f, 0.2f, 75, 0.0f},
                         Case{both, 0.6f, 0.2f, -75, 0.6f}, Case{both, 0.6f, 0.2f, 75, 0.2f},
                         Case{crossed, 0.3f, 0.5f, -25, 0.5f}, Case{crossed, 0.3f, 0.5f, 25, 0.5f}})
    {
        // The limits and the start value are restored for each row, because the drag of the row
        // before has changed parameter 1.
        generator.HostSets(4, c.upper);
        generator.HostSets(5, c.lower);
        generator.HostSets(1, 0.3f);
        Show(FromXml<Constrained>(c.xml), 40, 100);
        Drag({20, 50}, {20, 50 + c.dy});
        EXPECT_NEAR(Value(1), c.expected, 1e-4f) << c.xml << " " << c.dy;
    }
}

TEST_F(Features, ConstraintFollowsTheOtherParameterAndLeavesItFree)
{
    auto slider =
        FromXml<Constrained>(R"(<softbar param="1"><multiple_params param="4" title="constrain-upper"/></softbar>)");
    // The limit changes after the slider was built, so the next result proves that it is read at
    // the time of the calculation: 0.3 + 0.3 = 0.6 is cut to 0.4.
    generator.HostSets(4, 0.4f);
    EXPECT_FLOAT_EQ(slider->ComputeNewValue(0.3f, 0.3f, 1).mValue, 0.4f);
    EXPECT_EQ(slider->ComputeNewValue(0.3f, 0.3f, 4).mValue, 0.6f) << "the constraining parameter moves freely";
    EXPECT_EQ(AnyMessageOf([&] { FromXml<Constrained>(R"(<softbar param="1"/>)"); }),
              "(slider) WithParamConstrainer requires at least a multiple-param with title \"constrain-upper\" or "
              "\"constrain-lower\"");
}

// ---- Custom reset --------------------------------------------------------------------------------------------

TEST_F(Features, CustomResetValue)
{
    // A plain double click takes the custom value, or the parameter's default of 0.5 when none is
    // given or the slot has switched it off. With ctrl held the double click resets nothing and
    // 0.2 stays. Parameter 3 cannot be reset, and a custom value does not override that.
    struct Case
    {
        const char* attributes;
        std::uint32_t id;
        bool ctrl;
        bool slotOff;
        float expected;
    };
    for (const Case c : {Case{"", 1, false, false, 0.5f}, Case{R"(custom-reset-value="0.9")", 1, false, false, 0.9f},
                         Case{R"(custom-reset-value="0.9")", 1, true, false, 0.2f},
                         Case{R"(custom-reset-value="0.9")", 1, false, true, 0.5f},
                         Case{R"(custom-reset-value="0.9")", 3, false, false, 0.1234f}})
    {
        generator.mNotResettable[3] = true;
        generator.HostSets(1, 0.2f);
        generator.HostSets(3, 0.1234f);
        auto& slider = Show(
            FromXml<CustomReset>("<softbar param=\"" + std::to_string(c.id) + "\" " + std::string(c.attributes) + "/>"),
            40, 100);
        if (c.slotOff)
        {
            UI::SignalSlotEntry slot;
            ASSERT_TRUE(slider.GetSlot("UseCustomReset", slot));
            // The slot takes an int, where 0 switches the custom value off. The any_cast has to
            // name the exact function type the slot holds, otherwise it throws.
            boost::any_cast<std::function<void(int)>>(slot.mValue)(0);
        }
        DoubleClick({20, 50}, c.ctrl ? juce::ModifierKeys(juce::ModifierKeys::ctrlModifier) : juce::ModifierKeys());
        EXPECT_NEAR(Value(c.id), c.expected, 1e-4f) << c.attributes << " ctrl " << c.ctrl << " off " << c.slotOff;
    }
}

// ---- Discretisation --------------------------------------------------------------------------------------------

TEST_F(Features, DiscretisationSnapsToTheShownGrid)
{
    // Steps counts the grid points with both ends, so 5 steps on 0 to 1 lie 0.25 apart, while -1
    // and 1 leave the value unsnapped. The grid consists of multiples of the step in shown units,
    // counted from zero and not from the minimum. On 20 to 20000 the step is 19980 / 4 = 4995: 0.2
    // + 0.1 shows 6014 and snaps to 4995. A result under the minimum, such as 0, is held at 20,
    // which is 0.0 normalized.
    struct Case
    {
        float min;
        float max;
        int steps;
        float value;
        float delta;
        float expected;
        // Set in just the rows where snapping leads to a value other than the starting one. 0.5 +
        // 0.1 snaps back to 0.5 and is not pinned, 0.5 + 0.13 reaches 0.75 and is. A delta of zero
        // keeps an off-grid value such as 0.33 as it is.
        bool pinned;
    };
    for (const Case c : {Case{0, 1, -1, 0.5f, 0.1f, 0.6f, false}, Case{0, 1, 1, 0.5f, 0.1f, 0.6f, false},
                         Case{0, 1, 5, 0.5f, 0.1f, 0.5f, false}, Case{0, 1, 5, 0.5f, 0.13f, 0.75f, true},
                         Case{0, 1, 5, 0.33f, 0.0f, 0.33f, false}, Case{-12, 12, 25, 0.3f, 0.02f, 0.3333333f, true},
                         Case{20, 20000, 5, 0.0f, 0.1f, 0.0f, false},
                         Case{20, 20000, 5, 0.2f, 0.1f, (4995.0f - 20.0f) / 19980.0f, true},
                         Case{20, 20000, 5, 0.0f, 1.0f, (19980.0f - 20.0f) / 19980.0f, true},
                         Case{20, 20000, 5, 0.5f, -0.5f, 0.0f, true}})
    {
        // The range is replaced before the slider is created, so that the slider is built on the
        // mapping of this row.
        generator.mMappings[1] = Range(c.min, c.max);
        auto slider = FromXml<Discretized>("<softbar param=\"1\" steps=\"" + std::to_string(c.steps) + "\"/>");
        const JVL::ComputedValue answer = slider->ComputeNewValue(c.value, c.delta, 1);
        EXPECT_NEAR(answer.mValue, c.expected, 1e-5f)
            << c.min << ".." << c.max << " / " << c.steps << " at " << c.value << " + " << c.delta;
        EXPECT_EQ(answer.mPinned, c.pinned) << c.min << ".." << c.max << " / " << c.steps;
    }
}

TEST_F(Features, DiscretisedDragsAccumulateFromTheLastStep)
{
    auto& slider = Show(FromXml<Discretized>(R"(<softbar param="1" steps="5"/>)"), 40, 100);
    generator.HostSets(1, 0.5f);
    // The movement has to add up over several events: a move of a few pixels is less than half a
    // step, so rounding each one by itself would leave the value at 0.5 for ever.
    Drag({20, 90}, {20, 50}, {}, false, 8);
    // 40 px at 0.004 is 0.16: one step of 0.25 reached, the rest measured from there.
    EXPECT_FLOAT_EQ(Value(1), 0.75f);
    UI::SignalSlotEntry slot;
    ASSERT_TRUE(slider.GetSlot("SetNbDiscretizationSteps", slot));
    boost::any_cast<std::function<void(int)>>(slot.mValue)(3);
    EXPECT_EQ(slider.mSteps, 3);
    auto both = FromXml<DiscretizedMapped>(R"(<softbar param="1" steps="3" max-sensitivity="0.01"/>)");
    // Both features work together: three steps put the grid at 0, 0.5 and 1, so 0.3 goes to the
    // nearer 0.5 even though the slider also maps its sensitivity.
    EXPECT_FLOAT_EQ(both->ComputeNewValue(0.0f, 0.3f, 1).mValue, 0.5f);
}

// ---- Mouse notifications ------------------------------------------------------------------------------------------

TEST_F(Features, NotifyOnMouseUpWritesTheSecondaryOnceAtTheRelease)
{
    generator.HostSets(1, 0.2f);
    Show(FromXml<Notifier>(R"(<softbar param="1"><multiple_params param="7" title="secondary"/></softbar>)"), 40, 200);
    // Clearing the log after the slider is shown leaves only the calls of the gesture to be
    // counted.
    generator.mCalls.clear();
    const juce::ModifierKeys button(juce::ModifierKeys::leftButtonModifier);
    Press({20, 150});
    Send({20, 100}, button);
    Send({20, 25}, button);
    // Two moves have already changed the main parameter by now, so an empty list shows that the
    // secondary really waits for the release.
    EXPECT_TRUE(generator.CallsOf("value 7").empty()) << "nothing during the drag";
    Release({20, 25});
    // 125 px at 0.004 is 0.5, added to the 0.2 set at the start.
    EXPECT_NEAR(Value(1), 0.7f, 1e-4f);
    EXPECT_EQ(generator.CallsOf("value 7"), (std::vector<std::string>{"value 7 0.7"}));
    // The gesture of the secondary is nested inside that of the slider, so parameter 7 is closed
    // before parameter 1.
    EXPECT_EQ(generator.CallsOf("end"), (std::vector<std::string>{"end 7", "end 1"}));
    generator.mCalls.clear();
    DoubleClick({20, 50});
    EXPECT_FLOAT_EQ(Value(1), 0.5f) << "the slider resets the edited parameter";
    // The secondary follows a reset too, and receives the value after the reset rather than the
    // one before it.
    EXPECT_FLOAT_EQ(Value(7), 0.5f);
    EXPECT_EQ(AnyMessageOf([&] { FromXml<Notifier>(R"(<softbar param="1"/>)"); }),
              "(slider) WithNotifyOnMouseUp requires a multiple-param with title \"secondary\" ");
}

TEST_F(Features, MouseDownParamHoldsOneWhileTheButtonIsDown)
{
    Show(FromXml<MouseDown>(R"(<softbar param="1"><multiple_params param="7" title="mouse-down-param"/></softbar>)"),
         40, 100);
    generator.mCalls.clear();
    const juce::ModifierKeys button(juce::ModifierKeys::leftButtonModifier);
    Press({20, 80});
    EXPECT_FLOAT_EQ(Value(7), 1.0f);
    Send({20, 60}, button);
    Send({20, 40}, button);
    // The single entry is the 1 written at the press. The release then adds the 0.
    EXPECT_EQ(generator.CallsOf("value 7").size(), 1u) << "a drag writes nothing to it";
    Release({20, 40});
    EXPECT_FLOAT_EQ(Value(7), 0.0f);
    // 40 px at 0.004 is 0.16, added to the starting 0.25: the same result a slider without the
    // feature would give.
    EXPECT_NEAR(Value(1), 0.41f, 1e-4f) << "the slider goes on with its own gesture";
    EXPECT_EQ(AnyMessageOf([&] { FromXml<MouseDown>(R"(<softbar param="1"/>)"); }),
              "(slider) WithMouseDownParam requires a multiple-param with title \"mouse-down-param\" ");
}
