// The ghost segment and the secondary parameter: what they ask the view to
// draw, Shift and right-button gestures on the second parameter, resets,
// tooltips and set-up errors, on sliders built from GUI XML.

#include "juceveloranlib/src/widgets/sliders/SliderComposer.h"
#include "juceveloranlib/src/widgets/sliders/SliderFeatureSets.h"
#include "juceveloranlib/src/widgets/sliders/SoftBar.h"
#include "juceveloranlib/src/widgets/sliders/features/WithGhost.h"
#include "juceveloranlib/src/widgets/sliders/features/WithSecondaryParam.h"
#include "juceveloranlib/src/widgets/sliders/features/tests/FeatureTestSupport.h"

#include <limits>

using namespace SliderTest;
using namespace FeatureTest;
namespace Sets = JVL::FeatureSets;

namespace
{
using Ghost = JVL::SliderComposer<DrawingRecorder, Sets::Ghost, JVL::WithGhost>;
using Double = JVL::SliderComposer<DrawingRecorder, Sets::Double, JVL::WithSecondaryParam>;
using DoubleBar = JVL::SliderComposer<JVL::SoftBar, Sets::Double, JVL::WithSecondaryParam>;
// The soft bar gives a press on its main bar to the main parameter: gestures are tried on the plain view.
using DoubleSlider = JVL::SliderComposer<ISlider, Sets::Double, JVL::WithSecondaryParam>;
using GhostBar = JVL::SliderComposer<JVL::SoftBar, Sets::Ghost, JVL::WithGhost>;

// The view name is used for both the opening and the closing tag, so one helper serves sliders and
// other elements. Parameter 7 is the second parameter throughout these tests.
std::string DoubleXml(const std::string& attributes, const char* view = "slider")
{
    return std::string("<") + view + R"( param="1" )" + attributes +
           R"(><multiple_params param="7" title="secondary"/></)" + view + ">";
}

} // namespace

// The ghost value is a plain field of the slider and not a parameter, so each case sets it
// directly and paints.
TEST_F(FeatureFixture, GhostSegmentFromTheValueToTheGhost)
{
    struct Case
    {
        const char* attributes;
        // Negative numbers and NaN draw nothing, while 0 is a real ghost position.
        float ghost;
        // The two numbers are the start and the signed length: a ghost at 0.75 gives 0.75 - 0.25 =
        // 0.5, one at 0 gives -0.25, and one on the value still draws a segment of length 0. With
        // reverse both ends are mirrored first: 1 - 0.25 = 0.75 and 1 - 0.5 = 0.5, hence -0.25.
        Strings drawn;
    };
    generator.HostSets(1, 0.25f);
    for (const Case& c : {
             Case{"", -1.0f, {}},
             Case{"", -0.5f, {}},
             Case{"", std::numeric_limits<float>::quiet_NaN(), {}},
             Case{"", 0.25f, {"value 0.25 0 3fffffff"}},
             Case{"", 0.75f, {"value 0.25 0.5 3fffffff"}},
             Case{"", 0.0f, {"value 0.25 -0.25 3fffffff"}},
             Case{R"(ghost-color="80FF0000")", 1.0f, {"value 0.25 0.75 80ff0000"}},
             Case{R"(reverse="1")", 0.5f, {"value 0.75 -0.25 3fffffff"}},
         })
    {
        auto slider = FromXml<Ghost>(std::string(R"(<slider param="1" )") + c.attributes + "/>");
        slider->mGhostValue = c.ghost;
        EXPECT_EQ(slider->Painted(), c.drawn) << c.attributes << " " << c.ghost;
    }
}

// The title has to match exactly: a capital letter or a trailing space counts as no secondary
// parameter.
TEST_F(FeatureFixture, SecondaryNeedsItsTitle)
{
    for (const char* xml :
         {R"(<slider param="1"/>)", R"(<slider param="1"><multiple_params param="7" title="Secondary"/></slider>)",
          R"(<slider param="1"><multiple_params param="7" title="secondary "/></slider>)"})
        EXPECT_EQ(AnyMessageOf([&] { FromXml<Double>(xml); }),
                  "(slider) WithSecondaryParam requires a multiple-param with title \"secondary\" ")
            << xml;
    auto slider = FromXml<Double>(DoubleXml(""));
    // Index 0 belongs to the main parameter, so the first multiple_params entry gets 1.
    EXPECT_EQ(slider->mSecondaryIndex, 1);
    EXPECT_EQ(slider->SecondaryId(), 7u);
}

// Shift or the right button sends the drag to parameter 7; without them it edits parameter 1.
// Either way the other parameter must keep its value and receive no begin or end.
TEST_F(FeatureFixture, SecondaryGesturesEditTheSecondParameter)
{
    struct Case
    {
        const char* attributes;
        juce::ModifierKeys keys;
        bool right;
        float main;
        // Fine dragging moves 0.00625 over the 25 px, which is 0.00025 a pixel or a sixteenth of
        // the normal 0.004.
        float secondary;
    };
    // A vertical bar of 40 x 100; a drag of 25 px up at the sensitivity 0.004 is 0.1.
    for (const Case c : {
             Case{"", {}, false, 0.35f, 0.5f},
             Case{"", juce::ModifierKeys::shiftModifier, false, 0.25f, 0.6f},
             Case{"", {}, true, 0.25f, 0.6f},
             Case{R"(show-both-params="1")", juce::ModifierKeys::shiftModifier, false, 0.25f, 0.6f},
             // Fine dragging keeps its own rate on the secondary parameter.
             Case{"", juce::ModifierKeys(juce::ModifierKeys::shiftModifier | juce::ModifierKeys::ctrlModifier), false,
                  0.25f, 0.50625f},
         })
    {
        generator.HostSets(1, 0.25f);
        generator.HostSets(7, 0.5f);
        // Cleared once the values are set, so the begin and end lists below hold the calls of this
        // drag alone.
        generator.mCalls.clear();
        Show(FromXml<DoubleSlider>(DoubleXml(c.attributes)), 40, 100);
        Drag({20, 60}, {20, 35}, c.keys, c.right);
        EXPECT_NEAR(Value(1), c.main, 1e-5f) << c.attributes << " " << c.keys.getRawFlags() << " " << c.right;
        EXPECT_NEAR(Value(7), c.secondary, 1e-5f) << c.attributes << " " << c.keys.getRawFlags() << " " << c.right;
        // Worked out from the expected values: a secondary that leaves 0.5 means that parameter 7
        // was the one edited.
        const std::uint32_t edited = c.secondary != 0.5f ? 7u : 1u;
        EXPECT_EQ(generator.CallsOf("begin"), Strings{"begin " + std::to_string(edited)});
        EXPECT_EQ(generator.CallsOf("end"), Strings{"end " + std::to_string(edited)});
    }
}

TEST_F(FeatureFixture, SecondaryIsPaintedWhileItsGestureLasts)
{
    generator.HostSets(1, 0.25f);
    generator.HostSets(7, 0.5f);
    auto& plain = Show(FromXml<DoubleSlider>(DoubleXml("")), 40, 100);
    const juce::ModifierKeys shift = juce::ModifierKeys::shiftModifier;
    Press({20, 60}, shift);
    // The press alone switches the view, before any movement.
    EXPECT_EQ(plain.mPaintedIndex, 1) << "the view shows the secondary value while the button is down";
    EXPECT_TRUE(plain.mSecondaryActive);
    Release({20, 60}, shift);
    EXPECT_EQ(plain.mPaintedIndex, 0);
    EXPECT_FALSE(plain.mSecondaryActive);

    auto& both = Show(FromXml<DoubleSlider>(DoubleXml(R"(show-both-params="1")")), 40, 100);
    Press({20, 60}, shift);
    // Here the secondary value has a marker of its own, so the view need not change over to it.
    EXPECT_EQ(both.mPaintedIndex, 0) << "show-both-params keeps the main value";
    Release({20, 60}, shift);
}

// The parameter is chosen at the press and kept until the release. If each step looked at Shift
// again, the last 10 px would go to parameter 1, leaving 7 at 0.54 and its gesture without an end.
TEST_F(FeatureFixture, TheSecondaryGestureEndsOnItEvenWhenShiftGoesFirst)
{
    generator.HostSets(7, 0.5f);
    Show(FromXml<DoubleSlider>(DoubleXml("")), 40, 100);
    generator.mCalls.clear();
    const juce::ModifierKeys shift = juce::ModifierKeys::shiftModifier;
    const int left = juce::ModifierKeys::leftButtonModifier;
    // A move without a button comes first, then the press at the same point, so the press itself
    // adds no distance.
    Send({20, 60}, shift);
    Send({20, 60}, shift.withFlags(left));
    Send({20, 50}, shift.withFlags(left));
    // Shift let go before the button.
    Send({20, 40}, left);
    Send({20, 40}, {});
    // JUCE keeps the current modifiers in a static member, so a state left here would carry over
    // into later tests.
    juce::ModifierKeys::currentModifiers = {};
    EXPECT_EQ(generator.CallsOf("begin"), Strings{"begin 7"});
    EXPECT_EQ(generator.CallsOf("end"), Strings{"end 7"});
    // Two steps of 10 px at 0.004 a pixel add 0.08 to 0.5.
    EXPECT_NEAR(Value(7), 0.58f, 1e-5f) << "every step of the gesture edited the secondary parameter";
}

TEST_F(FeatureFixture, ShiftDoubleClickResetsTheSecondary)
{
    struct Case
    {
        juce::ModifierKeys keys;
        float main;
        float secondary;
    };
    // Each reset goes to the parameter's own default, 0.5 for the main one and 0 for the
    // secondary, and the other keeps the value set below.
    for (const Case c : {Case{{}, 0.5f, 0.9f}, Case{juce::ModifierKeys::shiftModifier, 0.3f, 0.0f}})
    {
        generator.HostSets(1, 0.3f);
        generator.HostSets(7, 0.9f);
        Show(FromXml<DoubleSlider>(DoubleXml("")), 40, 100);
        DoubleClick({20, 50}, c.keys);
        EXPECT_NEAR(Value(1), c.main, 1e-5f) << c.keys.getRawFlags();
        EXPECT_NEAR(Value(7), c.secondary, 1e-5f) << c.keys.getRawFlags();
    }
}

TEST_F(FeatureFixture, SecondaryMarkerAndTooltip)
{
    generator.HostSets(1, 0.25f);
    generator.HostSets(7, 0.5f);
    auto marked = FromXml<Double>(DoubleXml(R"(show-both-params="1" secondary-color="FF00FF00")"));
    EXPECT_EQ(marked->Painted(), Strings{"marker 0.5 ff00ff00"});
    generator.HostSets(7, 0.6f);
    // No paint comes between the change and this check, so the parameter's update stores the
    // value.
    EXPECT_FLOAT_EQ(marked->mLastSecondaryValue, 0.6f);
    auto plain = FromXml<Double>(DoubleXml(""));
    EXPECT_EQ(plain->Painted(), Strings{}) << "no marker without show-both-params";

    std::vector<UI::ParamTooltipInfo> list;
    plain->CollectParamNames(list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].mParamId, 7u);
    EXPECT_EQ(list[1].mName, "other");
    EXPECT_EQ(list[1].mFlags & JVL::SliderComposition::kHighlightedFlag, 0);
    juce::MouseEvent shift = EventOn(*plain, juce::ModifierKeys::shiftModifier);
    std::uint32_t id = 1;
    // Called directly, without a window. The id is passed by reference and comes back as the
    // parameter that the gesture will edit, 7 in place of 1.
    plain->OnMouseAction(JVL::kMouseDownPhase, shift, id);
    EXPECT_EQ(id, 7u);
    // Emptied so that the size checked next counts the entries of one call.
    list.clear();
    plain->CollectParamNames(list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_NE(list[1].mFlags & JVL::SliderComposition::kHighlightedFlag, 0) << "highlighted during the gesture";

    auto hidden = FromXml<Double>(DoubleXml(R"(hide-secondary-tooltip="1")"));
    list.clear();
    hidden->CollectParamNames(list);
    // The main parameter's entry is the one that remains.
    EXPECT_EQ(list.size(), 1u);
}

TEST_F(FeatureFixture, GhostAndSecondaryPicture)
{
    Board board(*this, 170, 140);
    const std::string colours = R"( bg-color="FF30343A" fg-color="FF55C1FF")";
    // Add returns the slider it made, which is how the ghost, having no attribute or parameter,
    // gets its value. The first ghost lies 0.4 above its value and the second 0.4 below, so both
    // directions are in the picture.
    board.Add<GhostBar>(R"(<softbar)" + colours + "/>", 0.3f, {10, 10, 20, 120}).mGhostValue = 0.7f;
    board.Add<GhostBar>(R"(<softbar ghost-color="60E8C547")" + colours + "/>", 0.8f, {40, 10, 20, 120}).mGhostValue =
        0.4f;
    // The id has to exist before the XML that names it.
    const std::uint32_t second = board.NextParam(0.75f, 0);
    board.Add<DoubleBar>(R"(<softbar show-both-params="1" secondary-color="FFFF5050")" + colours +
                             "><multiple_params param=\"" + std::to_string(second) +
                             R"(" title="secondary"/></softbar>)",
                         0.4f, {70, 10, 20, 120});
    const std::uint32_t third = board.NextParam(0.2f, 0);
    board.Add<DoubleBar>(R"(<softbar horizontal="1" show-both-params="1")" + colours + "><multiple_params param=\"" +
                             std::to_string(third) + R"(" title="secondary"/></softbar>)",
                         0.6f, {100, 10, 60, 20});
    board.mBoard->setVisible(true);
    EXPECT_TRUE(MatchesGolden(Snapshot(*board.mBoard), "ghost_secondary"));
}
