// Magnetic zones on sliders built from GUI XML: set-up errors, zone lookup,
// drag steps in position space (the drag-start skip included), wheel steps
// between zones, value wrapping and zone tooltips with expressions.

#include "juceveloranlib/src/widgets/sliders/SliderComposer.h"
#include "juceveloranlib/src/widgets/sliders/features/WithMagnetism.h"
#include "juceveloranlib/src/widgets/sliders/features/WithSecondaryParam.h"
#include "juceveloranlib/src/widgets/sliders/features/tests/FeatureTestSupport.h"

using namespace SliderTest;
using namespace FeatureTest;
using JVL::WithMagnetism;

namespace
{
struct MagneticSet
{
    static constexpr std::string_view kName = "magnetic";
};
using Magnetic = JVL::SliderComposer<ISlider, MagneticSet, WithMagnetism>;
struct DoubleMagneticSet
{
    static constexpr std::string_view kName = "doublemagnetic";
};
using DoubleMagnetic = JVL::SliderComposer<ISlider, DoubleMagneticSet, JVL::WithSecondaryParam, WithMagnetism>;

struct Magnets : FeatureFixture
{
    std::unique_ptr<Magnetic> Make(const std::string& zones, const std::string& attributes = "")
    {
        return FromXml<Magnetic>(R"(<slider param="1" )" + attributes + ">" + zones + "</slider>");
    }
    // A vertical slider of 40 x 400 at this value (0.004 a pixel).
    Magnetic& At(float value, const std::string& zones, const std::string& attributes = "")
    {
        mSlider.reset();
        generator.HostSets(1, value);
        return Show(Make(zones, attributes), 40, 400);
    }
};

const char* const kTwoZones = R"(<zone from="0" to="0.2" val="0"/><zone from="0.4" to="0.6" val="0.5"/>)";
const char* const kThreeZones = R"(<zone from="0" to="0.4" val-from="0" val-to="0.5"/>)"
                                R"(<zone from="0.4" to="0.6" val="0.5"/>)"
                                R"(<zone from="0.6" to="1.0" val-from="0.5" val-to="1"/>)";
} // namespace

TEST_F(Magnets, SetUpErrors)
{
    struct Case
    {
        std::string zones;
        const char* error;
    };
    for (const Case& c : {
             Case{"", "(slider) WithMagnetism: need at least one <zone>."},
             Case{R"(<zone from="0.3" to="0.3" val-from="0.2" val-to="0.4"/>)",
                  "(slider) WithMagnetism: punctual zone can't have a val-from and a val-to"},
             Case{R"(<zone from="0.5" to="0.3" val="0.4"/>)",
                  "(slider) WithMagnetism: zone attribute 'to' must be greater than attribute 'from'."},
             Case{R"(<zone from="0.2" to="0.4" val-from="0.2" val-to="0.3" skip-at-drag-start="1"/>)",
                  "(slider) WithMagnetism: skip-at-drag-start is only for zones with a single 'val'."},
             Case{R"(<zone to="0.4" val="0.3"/>)", "zone (slider): Attribute (from) required not defined"},
             Case{R"(<zone from="0.2" to="0.4" val-from="0.2"/>)",
                  "zone (slider): Attribute (val-to) required not defined"},
             // A number that is not finite would break the zones' order.
             Case{R"(<zone from="0.2" to="0/0" val="0.3"/>)",
                  "(slider) WithMagnetism: zone attribute 'to' must be a finite number."},
         })
        EXPECT_EQ(AnyMessageOf([&] { Make(c.zones); }), c.error) << c.zones;
}

TEST_F(Magnets, ZonesAreSortedAndComeFromTheStyleToo)
{
    Xml styles(R"(<styles><style name="magnet"><zone from="0.9" to="1" val="1"/></style></styles>)");
    context.mPredefinedStyles["magnet"] = const_cast<XmlTools::Node*>(styles.Root->first_node());
    auto slider = Make(R"(<zone from="0.4" to="0.6" val="0.5"/><zone from="0" to="0.2" val="0"/>)",
                       R"(predefined-style="magnet")");
    ASSERT_EQ(slider->mZones.size(), 3u);
    EXPECT_EQ(slider->mZones[0].mFrom, 0.0f);
    EXPECT_EQ(slider->mZones[1].mFrom, 0.4f);
    EXPECT_EQ(slider->mZones[2].mFrom, 0.9f);
    EXPECT_TRUE(slider->mSliderTooltip) << "no zone tooltip: the standard one";
    auto tipped = Make(R"(<zone from="0" to="0.2" val="0" tooltip="off"/>)");
    EXPECT_FALSE(tipped->mSliderTooltip);
}

TEST_F(Magnets, FindZoneByValue)
{
    auto slider = Make(R"(<zone from="0" to="0.2" val="0.1"/><zone from="0.3" to="0.5" val-from="0.4" val-to="0.6"/>)"
                       R"(<zone from="0.7" to="0.9" val="0.9"/>)");
    struct Case
    {
        float value;
        float zoneFrom;
    };
    for (const Case c : {
             Case{0.1f, 0.0f},
             Case{0.5f, 0.3f},
             Case{0.4f, 0.3f},
             // Between zones: the nearest; 0.25 is nearer 0.1 than 0.4.
             Case{0.2f, 0.0f},
             Case{0.3f, 0.3f},
             Case{0.7f, 0.3f},
             Case{0.8f, 0.7f},
             // Below every zone and above every zone.
             Case{0.0f, 0.0f},
             Case{1.0f, 0.7f},
         })
    {
        const JVL::MagneticZone* zone = slider->FindZoneByValue(c.value);
        ASSERT_NE(zone, nullptr) << c.value;
        EXPECT_EQ(zone->mFrom, c.zoneFrom) << c.value;
    }
    // On a tie the lower zone: 0.25 lies 0.15 from 0.1 and 0.15 from 0.4.
    EXPECT_EQ(slider->FindZoneByValue(0.25f)->mFrom, 0.0f);
}

TEST_F(Magnets, DragStepsInPositionSpace)
{
    struct Case
    {
        const char* zones;
        float from;
        float delta;
        float value;
    };
    for (const Case& c : {
             // A single-value zone holds its value over its stretch.
             Case{kTwoZones, 0.5f, 0.05f, 0.5f},
             Case{kTwoZones, 0.5f, 0.15f, 0.65f},
             Case{kTwoZones, 0.5f, -0.15f, 0.35f},
             Case{kTwoZones, 0.5f, -0.25f, 0.25f},
             Case{kTwoZones, 0.5f, -0.35f, 0.0f},
             // A range zone spreads its values: 0.25 sits at 0.3, +0.05 gives 0.275.
             Case{R"(<zone from="0.2" to="0.4" val-from="0.2" val-to="0.3"/>)", 0.25f, 0.05f, 0.275f},
             Case{kThreeZones, 0.5f, 0.04f, 0.5f},
             Case{kThreeZones, 0.5f, 0.14f, 0.55f},
             Case{kThreeZones, 0.5f, -0.14f, 0.45f},
             // A value in no zone starts from the middle of the nearest single-value zone.
             Case{kTwoZones, 0.7f, 0.01f, 0.5f},
             Case{kTwoZones, 0.7f, 0.15f, 0.65f},
             // A punctual zone takes no stretch: a drag passes it.
             Case{R"(<zone from="0.3" to="0.3" val="0.3"/>)", 0.3f, 0.05f, 0.35f},
             Case{R"(<zone from="0.3" to="0.3" val="0.3"/>)", 0.25f, 0.05f, 0.35f},
             Case{R"(<zone from="0.3" to="0.3" val="0.3"/>)", 0.4f, -0.05f, 0.25f},
         })
    {
        auto slider = Make(c.zones);
        const JVL::ComputedValue v = slider->ComputeNewValue(c.from, c.delta, 1);
        EXPECT_NEAR(v.mValue, c.value, 1e-5f) << c.zones << " " << c.from << " " << c.delta;
        EXPECT_FALSE(v.mPinned);
    }
    auto slider = Make(kTwoZones);
    EXPECT_EQ(slider->WithMagnetism::ComputeNewValue(0.5f, 0.1f, 7).mValue, -1.0f) << "another parameter";
}

TEST_F(Magnets, RealDragsThroughZones)
{
    // 0.004 a pixel: 10 px up from 0.5 stays in the middle zone, 35 px reaches 0.55.
    At(0.5f, kThreeZones);
    Drag({20, 200}, {20, 190}, {}, false, 2);
    EXPECT_NEAR(Value(1), 0.5f, 1e-5f);
    At(0.5f, kThreeZones);
    Drag({20, 200}, {20, 165}, {}, false, 5);
    EXPECT_NEAR(Value(1), 0.55f, 1e-5f);
}

TEST_F(Magnets, SkipAtDragStartLeavesTheZoneAtOnce)
{
    const std::string zones = R"(<zone from="0" to="0.4" val-from="0" val-to="0.5"/>)"
                              R"(<zone from="0.4" to="0.6" val="0.5" skip-at-drag-start="1"/>)"
                              R"(<zone from="0.6" to="1.0" val-from="0.5" val-to="1"/>)";
    auto& slider = At(0.5f, zones);
    // 10 px (0.04) up at once gives 0.55: the drag starts at the zone's end.
    Press({20, 200});
    Send({20, 190}, juce::ModifierKeys::leftButtonModifier);
    EXPECT_NEAR(Value(1), 0.55f, 1e-5f);
    EXPECT_TRUE(slider.mAtDragStart) << "until a step sees the changed value";
    // The next step is pinned and re-anchors at its result, in the upper range zone.
    Send({20, 180}, juce::ModifierKeys::leftButtonModifier);
    const float anchored = Value(1);
    EXPECT_NEAR(anchored, 0.6f, 1e-5f);
    EXPECT_NEAR(slider.mGuiOldValueNormalized, anchored, 1e-6f);
    // From there each 10 px is 0.04 of position, 0.05 of value.
    Send({20, 170}, juce::ModifierKeys::leftButtonModifier);
    EXPECT_NEAR(Value(1), 0.65f, 1e-5f);
    Release({20, 170});
    // Downwards from 0.5 it starts at the zone's start.
    At(0.5f, zones);
    Press({20, 200});
    Send({20, 210}, juce::ModifierKeys::leftButtonModifier);
    EXPECT_NEAR(Value(1), 0.45f, 1e-5f);
    Release({20, 210});
}

TEST_F(Magnets, TheWheelStepsFromZoneToZone)
{
    const std::string zones =
        R"(<zone from="0" to="0.2" val="0"/><zone from="0.3" to="0.5" val-from="0.3" val-to="0.5"/>)"
        R"(<zone from="0.6" to="0.7" val="0.65"/><zone from="0.8" to="0.8" val="0.8"/>)";
    struct Case
    {
        float value;
        float delta;
        float after;
    };
    for (const Case c : {
             // Down from a single-value zone: the upper value of the nearest lower zone.
             Case{0.65f, -1.0f, 0.5f},
             // Up: the lower value of the next zone, a punctual one included.
             Case{0.65f, 1.0f, 0.8f},
             // Inside a range zone the slider's own wheel moves the value (0.02 of 20 px steps).
             Case{0.4f, -1.0f, 0.4f - 2.0f * 0.004f},
             // At a range zone's end, the wheel leaves it.
             Case{0.3f, -1.0f, 0.0f},
             Case{0.5f, 1.0f, 0.65f},
             // No lower zone: taken, nothing moves; nor above the last one.
             Case{0.0f, -1.0f, 0.0f},
             Case{0.8f, 1.0f, 0.8f},
         })
    {
        At(c.value, zones, R"(use-wheel="1")");
        Wheel({20, 200}, c.delta * 0.1f);
        EXPECT_NEAR(Value(1), c.after, 1e-5f) << c.value << " " << c.delta;
    }
}

TEST_F(Magnets, ValueWrapGoesOnFromTheStart)
{
    auto slider = Make(R"(<zone from="0" to="0.1" val="0"/><zone from="0.9" to="1.0" val="1"/>)", R"(value-wrap="1")");
    // From 1 (position 0.95) by 0.1: position 1.05 wraps to 0.05, in the first zone.
    EXPECT_NEAR(slider->ComputeNewValue(1.0f, 0.1f, 1).mValue, 0.0f, 1e-5f);
    EXPECT_NEAR(slider->ComputeNewValue(0.8f, 0.25f, 1).mValue, 0.2f, 1e-5f);
    auto bounded = Make(R"(<zone from="0" to="0.1" val="0"/><zone from="0.9" to="1.0" val="1"/>)");
    EXPECT_NEAR(bounded->ComputeNewValue(1.0f, 0.1f, 1).mValue, 1.05f, 1e-5f) << "the drag clamps it later";
    // A last zone ending at 0 has nothing to wrap in: no NaN.
    auto flat = Make(R"(<zone from="0" to="0" val="0"/>)", R"(value-wrap="1")");
    const float v = flat->ComputeNewValue(0.0f, 0.3f, 1).mValue;
    EXPECT_FALSE(std::isnan(v));
    EXPECT_NEAR(v, 0.3f, 1e-6f);
}

TEST_F(Magnets, ZoneTooltips)
{
    generator.mMappings[1] = Range(0.0f, 200.0f, 1);
    const std::string zones = R"(<zone from="0" to="0.5" val-from="0" val-to="0.5" tooltip="{nval*100:1} %"/>)"
                              R"(<zone from="0.6" to="0.8" val-from="0.6" val-to="0.8" tooltip="{zval:2}/{mval}"/>)"
                              R"(<zone from="0.9" to="0.9" val="0.9" tooltip="{nval+x}"/>)"
                              R"(<zone from="0.95" to="0.95" val="0.95" tooltip="{nval:}"/>)"
                              R"(<zone from="1" to="1" val="1"/>)";
    struct Case
    {
        float value;
        std::vector<std::string> texts;
    };
    for (const Case& c : {
             Case{0.256f, {"25.6 %"}},
             Case{0.7f, {"0.50/140"}},
             // A bad expression, or a precision that is no number: logged, no line.
             Case{0.9f, {}},
             Case{0.95f, {}},
             // Zone tooltips replace the standard line: a zone without one shows nothing.
             Case{1.0f, {}},
         })
    {
        generator.mParams[1].mValue = c.value;
        auto slider = Make(zones);
        std::vector<UI::ParamTooltipInfo> list;
        slider->CollectParamNames(list);
        std::vector<std::string> texts;
        for (const auto& entry : list)
            texts.push_back(entry.mText);
        EXPECT_EQ(texts, c.texts) << c.value;
        if (!list.empty())
        {
            EXPECT_EQ(list[0].mParamId, 1u);
        }
    }
    // Without any zone tooltip the standard line stays, in a zone or out of one.
    for (const float value : {1.0f, 0.5f})
    {
        generator.mParams[1].mValue = value;
        auto plain = Make(R"(<zone from="1" to="1" val="1"/>)");
        std::vector<UI::ParamTooltipInfo> standard;
        plain->CollectParamNames(standard);
        ASSERT_EQ(standard.size(), 1u) << value;
        EXPECT_EQ(standard[0].mText, value == 1.0f ? "200.0" : "100.0");
    }
    // A feature before the magnets keeps its line: the secondary parameter's
    // of "doublemagnetic", beside the standard line or the zone's.
    struct DoubleCase
    {
        const char* zones;
        float value;
        std::vector<std::uint32_t> ids;
    };
    for (const DoubleCase& c : {
             DoubleCase{R"(<zone from="1" to="1" val="1"/>)", 1.0f, {1u, 7u}},
             DoubleCase{R"(<zone from="1" to="1" val="1"/>)", 0.5f, {1u, 7u}},
             DoubleCase{R"(<zone from="0" to="0.5" val-from="0" val-to="0.5" tooltip="{nval}"/>)"
                        R"(<zone from="1" to="1" val="1"/>)",
                        1.0f,
                        {7u}},
             DoubleCase{R"(<zone from="0" to="0.5" val-from="0" val-to="0.5" tooltip="{nval}"/>)", 0.25f, {7u, 1u}},
         })
    {
        generator.mParams[1].mValue = c.value;
        auto both = FromXml<DoubleMagnetic>(std::string(R"(<slider param="1">)") + c.zones +
                                            R"(<multiple_params param="7" title="secondary"/></slider>)");
        std::vector<UI::ParamTooltipInfo> lines;
        both->CollectParamNames(lines);
        std::vector<std::uint32_t> ids;
        for (const auto& entry : lines)
            ids.push_back(entry.mParamId);
        EXPECT_EQ(ids, c.ids) << c.zones << " at " << c.value;
    }
    // On a list parameter, mval is the item index plus the offset.
    generator.mParams[2].mValue = 0.5f;
    auto listed =
        FromXml<Magnetic>(R"(<slider param="2" discrete-value-offset="1">)"
                          R"(<zone from="0" to="1" val-from="0" val-to="1" tooltip="item {mval:0}"/></slider>)");
    std::vector<UI::ParamTooltipInfo> list;
    listed->CollectParamNames(list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].mText, "item 3");
}
