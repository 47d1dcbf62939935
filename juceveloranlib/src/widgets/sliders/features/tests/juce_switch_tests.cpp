// The switch beyond an end of travel: set-up errors, pushes past the end,
// toggling back, clicks, automation and tooltips, with drags sent through a
// window to sliders built from GUI XML, and one picture.

#include "juceveloranlib/src/widgets/sliders/SliderComposer.h"
#include "juceveloranlib/src/widgets/sliders/SliderFeatureSets.h"
#include "juceveloranlib/src/widgets/sliders/SoftBar.h"
#include "juceveloranlib/src/widgets/sliders/features/WithSwitch.h"
#include "juceveloranlib/src/widgets/sliders/features/tests/FeatureTestSupport.h"

using namespace SliderTest;
using namespace FeatureTest;
using JVL::WithSwitch;

namespace
{
using Switch = JVL::SliderComposer<ISlider, JVL::FeatureSets::Switch, WithSwitch>;
using SwitchBar = JVL::SliderComposer<JVL::SoftBar, JVL::FeatureSets::Switch, WithSwitch>;
constexpr std::uint32_t kSwitch = 30;

struct Switches : FeatureFixture
{
    Switches()
    {
        generator.mParams[kSwitch] = MakeParam("power", 0.0f, 0.0f, 2);
        WriteBox(mFolder / "off.png", juce::Colour(0xFFFF5050u), 20, 20);
    }
    std::string Xml(const std::string& attributes)
    {
        return R"(<slider param="1" )" + attributes + R"(><multiple_params param="30" title="Switch"/></slider>)";
    }
    // A vertical slider of 40 x 200 at this value; the default sensitivity is 0.004 a pixel.
    Switch& At(float value, const std::string& attributes = "")
    {
        // The previous case's slider would hear these values and act on them.
        mSlider.reset();
        generator.HostSets(1, value);
        generator.HostSets(kSwitch, 0.0f);
        return Show(FromXml<Switch>(Xml(attributes)), 40, 200);
    }
};
} // namespace

TEST_F(Switches, SetUpErrors)
{
    struct Case
    {
        std::string xml;
        const char* error;
    };
    for (const Case& c : {
             Case{R"(<slider param="1"/>)", "Can't find switch parameter for component slider"},
             Case{R"(<slider param="1"><multiple_params param="30" title="switch"/></slider>)",
                  "Can't find switch parameter for component slider"},
             Case{Xml(R"(switch-on-min="1" switch-on-max="0")"),
                  "Can't have both switch-on-min & switch-on-max in Switch Slider slider"},
             Case{Xml(R"(switch-img="none.png")"), "Can't find switch image none.png for component slider"},
             // A constant names the missing file: the text as written.
             Case{Xml(R"(switch-img="MISSING_SWITCH")"), "Can't find switch image MISSING_SWITCH for component slider"},
         })
    {
        context.mStringConstants["MISSING_SWITCH"] = "none.png";
        EXPECT_EQ(AnyMessageOf([&] { FromXml<Switch>(c.xml); }), c.error) << c.xml;
    }
}

TEST_F(Switches, AttributesAndDefaults)
{
    struct Case
    {
        const char* attributes;
        bool onAtMinimum;
        float on;
        float off;
        float sensitivity;
    };
    for (const Case c : {
             Case{"", true, 1.0f, 0.0f, 0.15f},
             Case{R"(switch-on-state="0")", true, 0.0f, 1.0f, 0.15f},
             Case{R"(switch-on-max="1")", false, 1.0f, 0.0f, 0.15f},
             Case{R"(switch-on-max="0")", true, 1.0f, 0.0f, 0.15f},
             Case{R"(switch-on-min="0" switch-sensitivity="0.3")", false, 1.0f, 0.0f, 0.3f},
         })
    {
        auto slider = FromXml<Switch>(Xml(c.attributes));
        EXPECT_EQ(slider->mOnAtMinimum, c.onAtMinimum) << c.attributes;
        EXPECT_EQ(slider->mOnState, c.on) << c.attributes;
        EXPECT_EQ(slider->mOffState, c.off) << c.attributes;
        EXPECT_FLOAT_EQ(slider->mSwitchSensitivity, c.sensitivity) << c.attributes;
    }
}

TEST_F(Switches, PushingPastTheEndToggles)
{
    struct Case
    {
        const char* attributes;
        float start;
        int pixels; // positive: downwards
        int steps;
        float value;
        float switchValue;
        std::int32_t displayState;
    };
    for (const Case c : {
             // 50 px down from 0 is 0.2 past the end: on (after 40 px, 0.16 > 0.15).
             Case{"", 0.0f, 50, 5, 0.0f, 1.0f, 1},
             // 30 px (0.12) is not enough.
             Case{"", 0.0f, 30, 3, 0.0f, 0.0f, 0},
             // From 0.1, the push only counts once the value has reached 0: 60 px is not enough, 100 px is.
             Case{"", 0.1f, 60, 6, 0.0f, 0.0f, 0},
             Case{"", 0.1f, 100, 10, 0.0f, 1.0f, 1},
             // Away from the end the value moves normally.
             Case{"", 0.5f, 50, 5, 0.3f, 0.0f, 0},
             // On writes 0 when the on state is 0.
             Case{R"(switch-on-state="0")", 0.0f, 50, 5, 0.0f, 0.0f, 1},
             // Beyond the maximum: a push upwards from 1.
             Case{R"(switch-on-max="1")", 1.0f, -50, 5, 1.0f, 1.0f, 1},
             Case{R"(switch-on-max="1")", 1.0f, -20, 2, 1.0f, 0.0f, 0},
             Case{R"(switch-on-max="1")", 1.0f, 50, 5, 0.8f, 0.0f, 0},
         })
    {
        auto& slider = At(c.start, c.attributes);
        if (std::string(c.attributes) == R"(switch-on-state="0")")
            generator.HostSets(kSwitch, 1.0f);
        Drag({20, 100}, {20, 100 + c.pixels}, {}, false, c.steps);
        EXPECT_NEAR(Value(1), c.value, 1e-5f) << c.attributes << " from " << c.start << " by " << c.pixels;
        EXPECT_FLOAT_EQ(Value(kSwitch), c.switchValue) << c.attributes << " from " << c.start << " by " << c.pixels;
        EXPECT_EQ(slider.mFeatureDisplayState, c.displayState) << c.attributes << " " << c.start << " " << c.pixels;
    }
}

TEST_F(Switches, DraggingBackClickingAndDoubleClickingTurnItOff)
{
    auto& slider = At(0.0f);
    Drag({20, 100}, {20, 150});
    ASSERT_TRUE(slider.mSwitchedOn);
    // Back up by 0.2: off once past 0.15, and the rest of the drag moves the value.
    Drag({20, 150}, {20, 100});
    EXPECT_FALSE(slider.mSwitchedOn);
    EXPECT_FLOAT_EQ(Value(kSwitch), 0.0f);
    EXPECT_NEAR(Value(1), 0.04f, 1e-5f);
    EXPECT_EQ(slider.mFeatureDisplayState, 0);

    Drag({20, 100}, {20, 150});
    ASSERT_TRUE(slider.mSwitchedOn);
    // A small drag up (0.04) keeps it on, and its release has moved.
    Drag({20, 100}, {20, 90}, {}, false, 1);
    EXPECT_TRUE(slider.mSwitchedOn);
    EXPECT_FLOAT_EQ(Value(kSwitch), 1.0f);
    // A click without movement turns it off.
    Press({20, 100});
    Release({20, 100});
    EXPECT_FALSE(slider.mSwitchedOn);
    EXPECT_FLOAT_EQ(Value(kSwitch), 0.0f);
    EXPECT_EQ(slider.mFeatureDisplayState, 0);

    // The switch parameter hears one gesture per press.
    generator.mCalls.clear();
    Drag({20, 100}, {20, 150});
    EXPECT_EQ(generator.CallsOf("begin 30"), Strings{"begin 30"});
    EXPECT_EQ(generator.CallsOf("end 30"), Strings{"end 30"});
    std::uint32_t id = 1;
    slider.WithSwitch::OnMouseAction(JVL::kDoubleClickPhase, EventOn(slider, {}), id);
    EXPECT_FALSE(slider.mSwitchedOn);
    EXPECT_FLOAT_EQ(Value(kSwitch), 0.0f);
}

TEST_F(Switches, AutomationAndTooltips)
{
    auto& slider = At(0.6f, R"(tooltip-on="Powered" tooltip-off="Bypassed")");
    generator.HostSets(kSwitch, 1.0f);
    EXPECT_TRUE(slider.mSwitchedOn);
    EXPECT_FLOAT_EQ(Value(1), 0.0f) << "the value goes to the end";
    EXPECT_EQ(slider.mFeatureDisplayState, 1);
    std::vector<UI::ParamTooltipInfo> list;
    slider.CollectParamNames(list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].mParamId, kSwitch);
    EXPECT_EQ(list[0].mText, "Powered");
    generator.HostSets(kSwitch, 0.0f);
    EXPECT_FALSE(slider.mSwitchedOn);
    EXPECT_EQ(slider.mFeatureDisplayState, 0);
    list.clear();
    slider.CollectParamNames(list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].mText, "Bypassed");

    auto plain = FromXml<Switch>(Xml(""));
    list.clear();
    plain->CollectParamNames(list);
    ASSERT_EQ(list.size(), 1u) << "without texts the list stays as collected";
    EXPECT_EQ(list[0].mParamId, 1u);
}

TEST_F(Switches, Picture)
{
    Board board(*this, 80, 140);
    const std::string colours = R"( bg-color="FF30343A" fg-color="FF55C1FF" switch-img="off.png")";
    const auto add = [&](float value, float power, juce::Rectangle<int> at) {
        const std::uint32_t id = board.NextParam(power, 2);
        board.Add<SwitchBar>("<softbar" + colours + "><multiple_params param=\"" + std::to_string(id) +
                                 R"(" title="Switch"/></softbar>)",
                             value, at);
        generator.HostSets(id, power);
    };
    add(0.6f, 0.0f, {10, 10, 20, 120});
    add(0.6f, 1.0f, {40, 10, 20, 120});
    board.mBoard->setVisible(true);
    EXPECT_TRUE(MatchesGolden(Snapshot(*board.mBoard), "switch"));
}
