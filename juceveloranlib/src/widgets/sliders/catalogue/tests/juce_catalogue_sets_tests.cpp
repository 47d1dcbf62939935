// The feature sets of the catalogue's middle rows on every view: the state
// their features start from, and how their chains meet each view's own
// handling (drag guards, reversed views, hit tests, the switch's display).

#include "juceveloranlib/src/widgets/sliders/WithCustomResetValue.h"
#include "juceveloranlib/src/widgets/sliders/WithDiscretization.h"
#include "juceveloranlib/src/widgets/sliders/WithMappedSensitivity.h"
#include "juceveloranlib/src/widgets/sliders/WithParamConstrainer.h"
#include "juceveloranlib/src/widgets/sliders/catalogue/tests/CatalogueTestSupport.h"
#include "juceveloranlib/src/widgets/sliders/features/WithSwitch.h"

using namespace CatalogueTest;

namespace
{
struct Sets : SliderFixture
{
    Sets()
    {
        WriteStrips(mFolder.Path() + "/");
        AddTitledParameters(generator);
    }
    // An element of the view with the attributes and children given.
    std::string On(std::string_view view, const std::string& attributes, const std::string& children = "")
    {
        // No position or size is given here. A test that needs bounds puts them in the attributes
        // or sets them on the slider.
        std::string xml = "<" + std::string(view) + " param=\"1\" ";
        if (view == "imageslider")
            xml += R"(image="strip_4.png" )";
        else if (view == "imagetextslider")
            xml += R"(image="digits.png" )";
        else if (view == "softimageknob")
            xml += R"(center-image="centre.png" )";
        xml += attributes;
        // Unlike the amount in the instrument's tests, no child is added by default; sets that
        // need a parameter get it from the test.
        return children.empty() ? xml + "/>" : xml + ">" + children + "</" + std::string(view) + ">";
    }
    std::unique_ptr<ISlider> Make(const std::string& xml)
    {
        // The document is kept by the fixture and stays at back() until the next call, where a
        // test can find it to read more attributes. Only the factory runs here, so the component's
        // own attributes are still unread.
        mXmls.push_back(std::make_unique<Xml>(xml));
        return JVL::CreateSlider(mXmls.back()->Root, "slider", nullptr, context);
    }
    // Throws if the composed slider lacks the feature, so the tests can read its members without
    // checking for null.
    template <class Feature>
    Feature& As(ISlider& slider)
    {
        auto* feature = dynamic_cast<Feature*>(&slider);
        if (feature == nullptr)
            throw std::runtime_error("not of that feature");
        return *feature;
    }
};

const char* const kSwitchParam = R"(<multiple_params param="903" title="Switch"/>)";
} // namespace

TEST_F(Sets, WhatTheFeaturesStartFromOnEveryView)
{
    for (std::string_view view : JVL::GetSliderViewNames())
    {
        SCOPED_TRACE(view);
        // Only the lower bound given: the upper stays open.
        auto lowerOnly =
            Make(On(view, R"(type="constrained")", R"(<multiple_params param="5" title="constrain-lower"/>)"));
        // An index of -1 marks the bound that was not given, and 1 is the top of the range, so
        // nothing is cut off above.
        EXPECT_EQ(As<JVL::WithParamConstrainer>(*lowerOnly).mUpperIndex, -1);
        EXPECT_EQ(As<JVL::WithParamConstrainer>(*lowerOnly).mUpperBound, 1.0f);

        struct Switch
        {
            const char* attributes;
            bool onAtMinimum;
            float onState;
            float offState;
        };
        // The off state follows from the on state: 1 gives 0, 0 gives 1, and 0.5 gives 1. The
        // switch sits at the minimum by default; either switch-on-max="1" or switch-on-min="0"
        // moves it to the maximum.
        for (const Switch c : {Switch{R"(type="switch")", true, 1.0f, 0.0f},
                               Switch{R"(type="switch" switch-on-state="0")", true, 0.0f, 1.0f},
                               Switch{R"(type="switch" switch-on-state="0.5")", true, 0.5f, 1.0f},
                               Switch{R"(type="switch" switch-on-max="1")", false, 1.0f, 0.0f},
                               Switch{R"(type="switch" switch-on-min="0")", false, 1.0f, 0.0f}})
        {
            auto slider = Make(On(view, c.attributes, kSwitchParam));
            auto& feature = As<JVL::WithSwitch>(*slider);
            // The slider starts switched off in each case, even where the on state is 0.
            EXPECT_FALSE(feature.mSwitchedOn) << c.attributes;
            EXPECT_EQ(slider->mFeatureDisplayState, 0) << c.attributes;
            EXPECT_EQ(feature.mOnAtMinimum, c.onAtMinimum) << c.attributes;
            EXPECT_EQ(feature.mOnState, c.onState) << c.attributes;
            EXPECT_EQ(feature.mOffState, c.offState) << c.attributes;
            EXPECT_FLOAT_EQ(feature.mSwitchSensitivity, 0.15f) << c.attributes;
        }

        auto discretized = Make(On(view, R"(type="discretized")"));
        // Without a steps attribute the count is -1 and not 0, so code that uses it has to treat
        // -1 as "not set".
        EXPECT_EQ(As<JVL::WithDiscretization>(*discretized).mSteps, -1);
        auto reset = Make(On(view, R"(type="customreset")"));
        EXPECT_EQ(As<JVL::WithCustomResetValue>(*reset).mResetValue, 0.5f);
        EXPECT_TRUE(As<JVL::WithCustomResetValue>(*reset).mEnabled);
        auto mapped = Make(On(view, R"(type="discretizedmappedsensitivity")"));
        // With no mapping given, the sensitivity is the same at both ends of the range.
        EXPECT_FLOAT_EQ(As<JVL::WithMappedSensitivity>(*mapped).SensitivityAt(0.0f, 1), 0.004f);
        EXPECT_FLOAT_EQ(As<JVL::WithMappedSensitivity>(*mapped).SensitivityAt(1.0f, 1), 0.004f);
    }
}

TEST_F(Sets, WithoutAlphaHitTestEveryPointHitsEvenOutsideTheCap)
{
    for (std::string_view view : JVL::GetSliderViewNames())
        for (const char* type : {"fader", "faderfeedback", "ghostfader"})
        {
            // Only the feedback fader is given the extra parameter; the other two are made without
            // children.
            const std::string children =
                std::string(type) == "faderfeedback" ? R"(<multiple_params param="902" title="feedback"/>)" : "";
            const std::string attributes =
                std::string("type=\"") + type + R"(" x="0" y="0" w="40" h="40" fader-size="4" enable-hit-test="1")";
            // Repeats the builder's order: factory, then the component's own attributes from the
            // document just stored, then the bounds, which the hit test depends on.
            const auto made = [&](const std::string& more) {
                std::unique_ptr<ISlider> slider = Make(On(view, attributes + more, children));
                UI::SmartComponent::GetSmartComponentAttribute(*mXmls.back()->Root, *slider, context);
                slider->setBounds(0, 0, 40, 40);
                return slider;
            };
            auto capOnly = made("");
            auto everywhere = made(R"( alpha-hit-test="0")");
            // The point (1, 1) is in the corner of a 40 by 40 slider whose fader size is 4, so it
            // falls outside the cap and tells the two sliders apart.
            EXPECT_FALSE(capOnly->hitTest(1, 1)) << view << " " << type << ": only the cap hits";
            EXPECT_TRUE(everywhere->hitTest(1, 1)) << view << " " << type;
        }
}

TEST_F(Sets, TheSwitchTakesTheDragOnEveryViewThatLetsFeaturesSeeIt)
{
    for (std::string_view view : JVL::GetSliderViewNames())
    {
        SCOPED_TRACE(view);
        // The curve slope shows its value reversed: its switch end is the parameter's maximum.
        const float start = view == "curveslopeslider" ? 1.0f : 0.0f;
        generator.HostSets(1, start);
        generator.HostSets(kSwitch, 0.0f);
        auto& slider = Show(Make(On(view, R"(type="switch")", kSwitchParam)), 40, 200);
        // Fifty pixels downwards, away from the values the slider could still move to. It already
        // rests at its switch end, so the movement can go to the switch.
        Drag({20, 100}, {20, 150}, {}, false, 5);
        if (view == "textslider")
        {
            // A press on the text is the text slider's own: the switch never sees the drag.
            EXPECT_FLOAT_EQ(Value(kSwitch), 0.0f);
            continue;
        }
        // The main parameter has to stay exactly at its end while the switch takes the drag.
        EXPECT_FLOAT_EQ(Value(1), start);
        // A reversed slider reverses the switch parameter too (the switch reads and
        // writes it in view orientation): its on state 1 is stored as 0.
        EXPECT_FLOAT_EQ(Value(kSwitch), view == "curveslopeslider" ? 0.0f : 1.0f);
        // For the curve slope the switch parameter reads 0 both before and after the drag, so
        // there this state is what shows that the switch went on.
        EXPECT_EQ(slider.mFeatureDisplayState, 1) << "the view is not painted while the switch is on";
    }
}
