// The slider base as a user meets it: attributes of GUI XML, drags, fine
// drags, the wheel, double clicks and the automatic reset sent through a
// window over an in-memory instrument.

#include "juceveloranlib/src/widgets/sliders/SliderComposer.h"
#include "juceveloranlib/src/widgets/sliders/SliderFeatureSets.h"
#include "juceveloranlib/src/widgets/sliders/WithMouseFeatures.h"
#include "juceveloranlib/src/widgets/sliders/tests/SliderTestSupport.h"

using namespace SliderTest;
using JVL::ISliderAttribute;

namespace
{
using Plain = JVL::SliderComposer<ISlider, JVL::FeatureSets::NoFeature, JVL::WithNoFeature>;

// Adds two ways in for XML text: ShowXml runs a whole slider in a window, and Read stops after the
// attributes, so parsing can be checked without a component.
struct Base : SliderFixture
{
    // The returned reference is to the slider now shown. Tests that call this again replace the
    // slider under test, so a reference from an earlier call should not be used after that.
    Plain& ShowXml(const std::string& xml, int width = 40, int height = 100)
    {
        return Show(FromXml<Plain>(xml), width, height);
    }
    ISliderAttribute Read(const std::string& xml)
    {
        // The parsed document is kept in mXmls for the rest of the test, because the code works on
        // pointers to its nodes.
        mXmls.push_back(std::make_unique<Xml>(xml));
        ISliderAttribute record;
        ISlider::GetSliderAttribute(mXmls.back()->Root, context, record);
        return record;
    }
};
} // namespace

// ---- Attributes ---------------------------------------------------------------------------------

// How long a test waits for a timer-driven animation at most; it goes on as
// soon as the animation is done, so only a loaded machine waits longer.
constexpr int kAnimationWaitMs = 20000;

// The fine sensitivity is a sixteenth of the normal one, 0.004 / 16 = 0.00025, and -1 stands for
// no automatic reset.
TEST_F(Base, NoAttributeGivesTheDefaults)
{
    const ISliderAttribute r = Read(R"(<slider param="1"/>)");
    EXPECT_EQ(r.mOrientation, 0);
    EXPECT_FALSE(r.mOwnMapping);
    EXPECT_FLOAT_EQ(r.mSensitivity, 0.004f);
    EXPECT_FLOAT_EQ(r.mFineSensitivity, 0.00025f);
    EXPECT_TRUE(r.mFineTune);
    EXPECT_TRUE(r.mUnboundedDrag);
    EXPECT_EQ(r.mDragReleasePos, ISliderAttribute::kReleaseAtClick);
    EXPECT_TRUE(r.mSliderTooltip);
    EXPECT_EQ(r.mAutomaticResetMs, -1);
}

TEST_F(Base, AttributesOfTheNodeAndOfItsStyle)
{
    // With only the normal sensitivity given, the fine one is derived from it: 0.01 / 16 =
    // 0.000625.
    EXPECT_FLOAT_EQ(Read(R"(<slider sensitivity="0.01"/>)").mFineSensitivity, 0.000625f);
    const ISliderAttribute precision = Read(R"(<slider mapping-precision="1"/>)");
    EXPECT_EQ(precision.mMappingPrecision, 1);
    EXPECT_TRUE(precision.mPrecisionGiven);
    const ISliderAttribute mapped = Read(R"(<slider mapping-min="-12" mapping-max="12" hover-animation="2"/>)");
    EXPECT_TRUE(mapped.mOwnMapping);
    // Giving both bounds makes the slider's own mapping: a quarter of the way from -12 to 12 is
    // -12 + 24 * 0.25 = -6.
    EXPECT_FLOAT_EQ(mapped.mMapping.NormalizedToMapped(0.25f), -6.0f);
    // The attribute is given as 2, so a number other than 1 switches this on too, unlike reverse,
    // which accepts only 0 or 1.
    EXPECT_TRUE(mapped.mHoverAnimation);
    EXPECT_EQ(Read(R"(<slider drag-release-pos="clip-to-bounds" horizontal="1"/>)").mDragReleasePos, 3);
    context.mPredefinedStyles["wheel"] = nullptr;
    mXmls.push_back(std::make_unique<Xml>(R"(<style name="wheel" use-wheel="1" reverse="1"/>)"));
    context.mPredefinedStyles["wheel"] = mXmls.back()->Root;
    // The node itself has neither attribute, so both flags can only come from the style that
    // predefined-style names in the context.
    const ISliderAttribute styled = Read(R"(<slider predefined-style="wheel"/>)");
    EXPECT_TRUE(styled.mUseWheel);
    EXPECT_TRUE(styled.mReverse);
}

struct ErrorCase
{
    const char* xml;
    const char* error;
};
// Built on Base for FromXml and AnyMessageOf. Each ErrorCase runs as a test of its own, so one
// wrong message does not hide the others.
class SliderAttributeErrors : public Base, public testing::WithParamInterface<ErrorCase>
{};

TEST_P(SliderAttributeErrors, CreationFailsWithTheMessage)
{
    EXPECT_EQ(AnyMessageOf([&] { FromXml<Plain>(GetParam().xml); }), GetParam().error) << GetParam().xml;
}

// A mapping needs both bounds, whether or not its type is named. Words are matched with their
// case: "Middle" is refused while "middle" is accepted in ReleasePositions. The softbar row shows
// that the message takes the tag of the node.
INSTANTIATE_TEST_SUITE_P(
    Sliders, SliderAttributeErrors,
    testing::Values(
        ErrorCase{R"(<slider param="1" mapping-max="2"/>)", "Attribute (mapping-min) required not defined"},
        ErrorCase{R"(<slider param="1" mapping="linear" mapping-min="0"/>)",
                  "Attribute (mapping-max) required not defined"},
        ErrorCase{R"(<softbar param="1" drag-release-pos="Middle"/>)", "softbar: unknown drag-release-pos : 'Middle'"},
        ErrorCase{R"(<slider param="1" reverse="yes"/>)",
                  "Invalid argument for attribute reverse in node slider: required 0 or 1 instead of : yes"},
        ErrorCase{R"(<slider param="1" mapping="nosuch" mapping-min="0" mapping-max="1"/>)",
                  "Potard Mapping not found nosuch"}));

TEST(SliderModifiers, WordsJoinedByPlus)
{
    // The mask is the sum of JUCE's modifier bits: shift 1, ctrl 2, alt 4, left 16, right 32,
    // middle 64. Empty words between plus signs are skipped, so "+" gives 0. "any" drops what came
    // before it, so "shift+any+alt" leaves 4. In the last row cmd counts as ctrl's bit: 2 + 64 +
    // 16 = 82.
    struct Case
    {
        const char* text;
        std::int32_t mask;
    };
    for (const Case c : {Case{"ctrl+shift", 3}, Case{"right", 32}, Case{"ctrl++alt", 6}, Case{"shift+any+alt", 4},
                         Case{"+", 0}, Case{"cmd+middle+left", 82}})
        EXPECT_EQ(ISlider::ParseMouseModifiers(c.text), c.mask) << c.text;
    EXPECT_EQ(AnyMessageOf([] { ISlider::ParseMouseModifiers("Ctrl"); }), "unknown mouse modifier 'Ctrl'");
}

TEST_F(Base, ModifiersReadFromAnAttribute)
{
    mXmls.push_back(std::make_unique<Xml>(R"(<slider mod="ctrl+shift" empty=""/>)"));
    // The 9 is the fallback. It is returned for an empty attribute as well as for an absent one,
    // so an empty text does not mean "no modifiers".
    EXPECT_EQ(ISlider::ReadMouseModifiers("mod", mXmls.back()->Root, nullptr, 9, context), 3);
    EXPECT_EQ(ISlider::ReadMouseModifiers("empty", mXmls.back()->Root, nullptr, 9, context), 9);
    EXPECT_EQ(ISlider::ReadMouseModifiers("absent", mXmls.back()->Root, nullptr, 9, context), 9);
}

// ---- Drags ------------------------------------------------------------------------------------------

struct DragCase
{
    const char* name;
    const char* xml;
    // Both points are in the slider's own coordinates, with y growing downwards, so a drag up goes
    // to a smaller y.
    juce::Point<int> from;
    juce::Point<int> to;
    juce::ModifierKeys keys;
    bool right;
    std::uint32_t id;
    // The normalized value of parameter id after the release, not the shown one.
    float expected;
};

class SliderDrags : public Base, public testing::WithParamInterface<DragCase>
{};

TEST_P(SliderDrags, GiveTheValue)
{
    // The size is 100 by 100 in all rows, which the follow-mouse row relies on: 50 px of 100 move
    // the value by 0.5.
    ShowXml(GetParam().xml, 100, 100);
    generator.mCalls.clear();
    Drag(GetParam().from, GetParam().to, GetParam().keys, GetParam().right);
    EXPECT_NEAR(Value(GetParam().id), GetParam().expected, 1e-4f) << GetParam().name;
    // However many moves a drag has, the host must see one begin and one matching end, or its
    // automation recording would be split or left open.
    EXPECT_EQ(generator.CallsOf("begin").size(), 1u) << "one gesture";
    EXPECT_EQ(generator.CallsOf("end").size(), 1u) << "one gesture";
}

const juce::ModifierKeys kCtrl(juce::ModifierKeys::ctrlModifier);

// Continuous rows start at 0.25 and add pixels times sensitivity: 50 * 0.004 = 0.2 gives 0.45, and
// fine mode 50 * 0.00025 = 0.0125 gives 0.2625. The horizontal row ignores its 40 px of vertical
// movement. Lists move by whole items, rounded to the nearest: 95 px at 50 px an item is 1.9, so
// two items, or 0.5 of a list of five. Wrapping turns 0.25 + 0.95 = 1.2 into 0.2.
INSTANTIATE_TEST_SUITE_P(
    Sliders, SliderDrags,
    testing::Values(
        DragCase{"50 px up", R"(<slider param="1"/>)", {50, 80}, {50, 30}, {}, false, 1, 0.45f},
        DragCase{"down to the end", R"(<slider param="1"/>)", {50, 10}, {50, 90}, {}, false, 1, 0.0f},
        DragCase{"fine with ctrl", R"(<slider param="1"/>)", {50, 80}, {50, 30}, kCtrl, false, 1, 0.2625f},
        DragCase{"fine with the right button", R"(<slider param="1"/>)", {50, 80}, {50, 30}, {}, true, 1, 0.2625f},
        DragCase{"no fine tune", R"(<slider param="1" fine-tune="0"/>)", {50, 80}, {50, 30}, kCtrl, false, 1, 0.45f},
        DragCase{"horizontal", R"(<slider param="1" horizontal="1"/>)", {20, 50}, {70, 10}, {}, false, 1, 0.45f},
        DragCase{"reverse", R"(<slider param="1" reverse="1"/>)", {50, 80}, {50, 30}, {}, false, 1, 0.05f},
        DragCase{"sensitivity", R"(<slider param="1" sensitivity="0.01"/>)", {50, 80}, {50, 30}, {}, false, 1, 0.75f},
        DragCase{"follow mouse", R"(<slider param="1" follow-mouse="1"/>)", {50, 80}, {50, 30}, {}, false, 1, 0.75f},
        DragCase{"5 items, 50 px an item", R"(<slider param="2"/>)", {50, 95}, {50, 0}, {}, false, 2, 0.5f},
        DragCase{"5 items, fine", R"(<slider param="2"/>)", {50, 95}, {50, 0}, kCtrl, false, 2, 0.0f},
        DragCase{"30 items, 15 px an item", R"(<slider param="6"/>)", {50, 95}, {50, 50}, {}, false, 6, 3.0f / 29.0f},
        DragCase{"wrap past the top",
                 R"(<slider param="1" value-wrap="1" sensitivity="0.01"/>)",
                 {50, 95},
                 {50, 0},
                 {},
                 false,
                 1,
                 0.2f},
        // Without mapping attributes the parameter's own precisions round the drag.
        DragCase{"precision without own mapping",
                 R"(<slider param="3" mapping-precision="0"/>)",
                 {50, 80},
                 {50, 30},
                 {},
                 false,
                 3,
                 0.3234f},
        DragCase{"own mapping with precision",
                 R"(<slider param="3" mapping-min="0" mapping-max="100" mapping-precision="0"/>)",
                 {50, 80},
                 {50, 30},
                 {},
                 false,
                 3,
                 0.32f}),
    [](const testing::TestParamInfo<DragCase>& info) {
        // GoogleTest accepts only letters, digits and underscores in test names, so the other
        // characters are replaced. The names must still differ after that. The cast is needed
        // because isalnum is undefined for negative char values.
        std::string name = info.param.name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST_F(Base, UnboundedDragPinsAtTheEndAndComesBackAtOnce)
{
    // Low on the screen: the toolkit moves a pointer that leaves the screen back.
    Show(FromXml<Plain>(R"(<slider param="1"/>)"), 40, 100, 300);
    const juce::ModifierKeys button(juce::ModifierKeys::leftButtonModifier);
    Press({20, 90});
    // 150 px past the top: the value stops at 1, the anchor follows.
    for (int y = 60; y >= -240; y -= 60)
        Send({20, y}, button);
    EXPECT_FLOAT_EQ(Value(1), 1.0f);
    // 10 px back take 0.04 off at once. Measured from the press instead, the pointer would still
    // be 320 px up, which is 0.25 + 1.28, and the value would stay stuck at 1.
    Send({20, -230}, button);
    EXPECT_NEAR(Value(1), 0.96f, 1e-4f);
    Release({20, -230});
}

TEST_F(Base, SwitchingToFineModeMidDragDoesNotJump)
{
    ShowXml(R"(<slider param="1"/>)", 40, 100);
    const juce::ModifierKeys button(juce::ModifierKeys::leftButtonModifier);
    Press({20, 80});
    Send({20, 60}, button);
    EXPECT_NEAR(Value(1), 0.33f, 1e-4f);
    // The pointer stays where it is and only the key changes, so the drag has to be re-anchored at
    // the current value. Applying the fine speed to the whole 20 px would drop the value to 0.25 +
    // 0.005 = 0.255.
    Send({20, 60}, button.withFlags(juce::ModifierKeys::ctrlModifier));
    EXPECT_NEAR(Value(1), 0.33f, 1e-4f) << "no jump when ctrl goes down";
    Send({20, 40}, button.withFlags(juce::ModifierKeys::ctrlModifier));
    // The 20 px made after the switch count at the fine speed: 0.33 + 20 * 0.00025 = 0.335.
    EXPECT_NEAR(Value(1), 0.335f, 1e-4f);
    Release({20, 40});
}

TEST_F(Base, TheFineRemainderKeepsTheFinerDigits)
{
    // 12.34 shown at precision 1 keeps its hundredths through a coarse drag and a fine one.
    ShowXml(R"(<slider param="3"/>)", 40, 100);
    // 25 px at 0.004 add 10 to 12.34. Rounding the sum to the one shown decimal alone would lose
    // the 0.04.
    Drag({20, 80}, {20, 55});
    EXPECT_NEAR(Value(3) * 100.0f, 22.34f, 1e-3f);
    // 24 px at 0.00025 add 0.6 to the 22.34 left by the first drag.
    Drag({20, 80}, {20, 56}, kCtrl);
    EXPECT_NEAR(Value(3) * 100.0f, 22.94f, 1e-3f);
}

TEST_F(Base, ADragSlowerThanTheFineSpeedKeepsTheCoarsePrecision)
{
    // 10 px at 0.00123 move 12.34 by 1.23; at or above the fine speed (a
    // sixteenth of that) a drag rounds at two decimals: 13.57.
    ShowXml(R"(<slider param="3" sensitivity="0.00123"/>)", 40, 100);
    Drag({20, 80}, {20, 70});
    EXPECT_NEAR(Value(3) * 100.0f, 13.57f, 1e-3f);
    // At the fine speed itself 10 px add 0.077, rounded at two decimals as well.
    generator.HostSets(3, 0.1234f);
    Drag({20, 80}, {20, 70}, kCtrl);
    EXPECT_NEAR(Value(3) * 100.0f, 12.42f, 1e-3f);
    // Slower than the fine speed: one decimal, plus the 0.04 the press kept.
    generator.HostSets(3, 0.1234f);
    ShowXml(R"(<slider param="3" sensitivity="0.00123" fine-sensitivity="0.002"/>)", 40, 100);
    // 12.34 + 1.23 = 13.57 rounds to 13.6 at one decimal, and the kept 0.04 makes 13.64. The fine
    // sensitivity is set above the normal one here, which is what makes a normal drag slower than
    // the fine speed.
    Drag({20, 80}, {20, 70});
    EXPECT_NEAR(Value(3) * 100.0f, 13.64f, 1e-3f);
}

// A host such as Ardour sets the user's locale: under a comma decimal
// separator a drag still rounds its value at the shown decimals, instead of
// reading "22.3" back as 22, and decimal mapping bounds keep their fractions.
TEST_F(Base, UnderACommaLocaleDragsKeepTheirShownDecimals)
{
    CommaLocale comma;
    // The locale has to be installed on the machine, so its absence skips the test rather than
    // failing it.
    if (!comma.Active())
        GTEST_SKIP() << "no de_DE.UTF-8 locale";
    const struct
    {
        const char* name;
        const char* xml;
        juce::ModifierKeys keys;
        float expected; // of parameter 3, 0 to 100, from 12.34
    } cases[] = {
        {"one decimal and the hundredths the press kept", R"(<slider param="3"/>)", {}, 22.34f},
        {"fine, at two decimals", R"(<slider param="3"/>)", kCtrl, 12.97f},
        // 1.484 moves to 2.484, shown as 2.5: 22.5 % of 0.25 to 10.25 (22 % of 0 to 10).
        {"decimal bounds",
         R"(<slider param="3" mapping-min="0.25" mapping-max="10.25" mapping-precision="1"/>)",
         {},
         22.5f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case starts again from 12.34, because the expected numbers depend on the hundredths
        // present at the press.
        generator.HostSets(3, 0.1234f);
        ShowXml(c.xml, 100, 100);
        Drag({50, 80}, {50, 55}, c.keys);
        EXPECT_NEAR(Value(3) * 100.0f, c.expected, 1e-3f);
    }
    const ISliderAttribute mapped = Read(R"(<slider mapping-min="-0.5" mapping-max="2.5"/>)");
    // Both bounds have a fraction on purpose: a parser that stops at the point would read -0.5 as
    // 0 and 2.5 as 2.
    EXPECT_FLOAT_EQ(mapped.mMapping.NormalizedToMapped(0.0f), -0.5f);
    EXPECT_FLOAT_EQ(mapped.mMapping.NormalizedToMapped(1.0f), 2.5f);
}

TEST_F(Base, ReleasePositions)
{
    // The expected points are screen coordinates: the press at (20, 80) lies at (50, 250), and the
    // middle of the 100 px height at y 220. The drag ends at 0.25 + 0.2 = 0.45, so the position of
    // the value is a little over half way down, at y 224.
    struct Case
    {
        const char* xml;
        juce::Point<int> expected;
    };
    // The slider's top left corner is at (30, 170) on the screen.
    for (const Case c : {Case{R"(<slider param="1"/>)", {50, 250}},
                         Case{R"(<slider param="1" drag-release-pos="middle"/>)", {50, 220}},
                         Case{R"(<slider param="1" drag-release-pos="value"/>)", {50, 224}}})
    {
        mPointerPlacements.clear();
        // The value is put back for each row, since the row that releases at the value depends on
        // where the drag ends.
        generator.HostSets(1, 0.25f);
        ShowXml(c.xml, 40, 100);
        Drag({20, 80}, {20, 30});
        ASSERT_EQ(mPointerPlacements.size(), 1u) << c.xml;
        EXPECT_EQ(mPointerPlacements.front(), c.expected) << c.xml;
    }
    mPointerPlacements.clear();
    ShowXml(R"(<slider param="1" drag-release-pos="clip-to-bounds"/>)", 40, 100);
    Drag({20, 80}, {20, 30});
    // This drag ends inside the slider, so there is nothing to clip and the pointer is left alone.
    EXPECT_TRUE(mPointerPlacements.empty());

    // The debug tool drags the slider it picked: the value stays, and the
    // release still places the pointer.
    mPointerPlacements.clear();
    generator.HostSets(1, 0.25f);
    ShowXml(R"(<slider param="1"/>)", 40, 100);
    mSlider->mDebugFlags |= UI::SmartComponent::kDebugSelectedFlag;
    Drag({20, 80}, {20, 30}, juce::ModifierKeys::shiftModifier);
    EXPECT_FLOAT_EQ(Value(1), 0.25f);
    EXPECT_EQ(mPointerPlacements.size(), 1u);
}

TEST_F(Base, DoubleClickResets)
{
    ShowXml(R"(<slider param="1"/>)", 40, 100);
    DoubleClick({20, 50});
    EXPECT_FLOAT_EQ(Value(1), 0.5f);
    generator.mNotResettable[3] = true;
    ShowXml(R"(<slider param="3"/>)", 40, 100);
    DoubleClick({20, 50});
    EXPECT_FLOAT_EQ(Value(3), 0.1234f) << "not resetable";
    ShowXml(R"(<slider param="4" reverse="1"/>)", 40, 100);
    // 0.1 is neither the default 0.8 nor its mirror 0.2, so the check can tell a correct reset
    // from a mirrored one and from none at all.
    generator.HostSets(4, 0.1f);
    DoubleClick({20, 50});
    EXPECT_FLOAT_EQ(Value(4), 0.8f) << "a reversed slider resets to the default too";
}

TEST_F(Base, AutomaticResetGlidesToTheDefaultInTenSteps)
{
    // No unbounded drag: the held button must not follow the real pointer while the test waits.
    ShowXml(R"(<slider param="1" automatic-reset-ms="95" unbounded-drag="0"/>)", 40, 100);
    Press({20, 80});
    Send({20, 30}, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier));
    EXPECT_NEAR(Value(1), 0.45f, 1e-4f);
    generator.mCalls.clear();
    Release({20, 30});
    // Waits for the ten writes and not for a fixed time, so a slow machine does not fail the test.
    // The short second wait gives a surplus eleventh write the chance to appear before the count
    // is checked.
    Pump(kAnimationWaitMs, [&] { return generator.CallsOf("value").size() >= 10; });
    Pump(50);
    const auto values = generator.CallsOf("value");
    ASSERT_EQ(values.size(), 10u);
    // The last step has to land on the default itself, not merely near it.
    EXPECT_EQ(values.back(), "value 1 0.5");
    EXPECT_FLOAT_EQ(Value(1), 0.5f);
    // A press stops a glide on the way: the drag's value stays.
    Drag({20, 80}, {20, 30});
    // The release of the drag above has started a new glide, which this press has to stop. The 150
    // ms that follow are longer than the whole 95 ms glide, so a glide still running would change
    // the value.
    Press({20, 50});
    const float pressed = Value(1);
    Pump(150);
    EXPECT_FLOAT_EQ(Value(1), pressed);
    Release({20, 50});
}

TEST_F(Base, Wheel)
{
    // A full notch is worth 0.08, the same as 20 px at 0.004, and half a notch down twice takes
    // off 2 * 0.04. Without use-wheel nothing moves. Shift blocks the wheel on a vertical slider
    // but not on a horizontal one. A discrete wheel goes one item per event whatever the size of
    // the delta: 0.1 three times gives three of four intervals, 0.75, and a delta of 0 counts as
    // up.
    struct Case
    {
        const char* xml;
        std::uint32_t id;
        float delta;
        juce::ModifierKeys keys;
        int steps;
        float expected;
    };
    const juce::ModifierKeys shift(juce::ModifierKeys::shiftModifier);
    for (const Case c : {Case{R"(<slider param="1"/>)", 1, 1.0f, {}, 1, 0.25f},
                         Case{R"(<slider param="1" use-wheel="1"/>)", 1, 1.0f, {}, 1, 0.33f},
                         Case{R"(<slider param="1" use-wheel="1"/>)", 1, 1.0f, {}, 2, 0.41f},
                         Case{R"(<slider param="1" use-wheel="1"/>)", 1, -0.5f, {}, 2, 0.17f},
                         Case{R"(<slider param="1" use-wheel="1" horizontal="1"/>)", 1, 1.0f, {}, 1, 0.33f},
                         Case{R"(<slider param="1" use-wheel="1"/>)", 1, 1.0f, shift, 1, 0.25f},
                         Case{R"(<slider param="1" use-wheel="1" horizontal="1"/>)", 1, 1.0f, shift, 1, 0.33f},
                         Case{R"(<slider param="2" use-wheel="1" discrete-wheel="1"/>)", 2, 0.1f, {}, 3, 0.75f},
                         Case{R"(<slider param="2" use-wheel="1" discrete-wheel="1"/>)", 2, 0.0f, {}, 1, 0.25f}})
    {
        // Both parameters are reset for each row, since rows work on either one and the wheel adds
        // to the value it finds.
        generator.HostSets(1, 0.25f);
        generator.HostSets(2, 0.0f);
        ShowXml(c.xml, 40, 100);
        for (int i = 0; i < c.steps; ++i)
            Wheel({20, 50}, c.delta, c.keys);
        EXPECT_NEAR(Value(c.id), c.expected, 1e-4f) << c.xml << " " << c.delta << " x" << c.steps;
    }
}

TEST_F(Base, WheelSignalAndSlots)
{
    auto& slider = ShowXml(R"(<slider param="1" use-wheel="1"/>)", 40, 100);
    std::vector<int> moves;
    UI::SignalSlotEntry entry;
    ASSERT_TRUE(slider.GetSignal(ISlider::kMouseWheelMove, entry));
    // The entry holds a pointer to the signal, and the cast must name its exact signature or it
    // throws. The handler receives 1 for a move up and 0 for a move down.
    boost::any_cast<boost::signals2::signal<void(int)>*>(entry.mValue)->connect([&](int up) { moves.push_back(up); });
    Wheel({20, 50}, 1.0f);
    Wheel({20, 50}, -1.0f);
    EXPECT_EQ(moves, (std::vector<int>{1, 0}));
    UI::SignalSlotEntry slot;
    ASSERT_TRUE(slider.GetSlot("DisableWheel", slot));
    // The sense is inverted: passing 1 to this slot clears mUseWheel.
    boost::any_cast<std::function<void(int)>>(slot.mValue)(1);
    EXPECT_FALSE(slider.mUseWheel);
    ASSERT_TRUE(slider.GetSlot("Reverse", slot));
    boost::any_cast<std::function<void(int)>>(slot.mValue)(1);
    EXPECT_TRUE(slider.mReverse);
}

TEST_F(Base, ValueSignalsCarryTheShownValue)
{
    auto& slider = ShowXml(R"(<slider param="3"/>)", 40, 100);
    std::vector<std::pair<double, double>> scaled;
    UI::SignalSlotEntry entry;
    ASSERT_TRUE(slider.GetSignal(ISlider::kValueScaledChanged, entry));
    boost::any_cast<boost::signals2::signal<void(double, double)>*>(entry.mValue)
        ->connect([&](double id, double value) { scaled.emplace_back(id, value); });
    slider.ApplyNormalizedValue(0.5f);
    ASSERT_EQ(scaled.size(), 1u);
    EXPECT_EQ(scaled[0].first, 3.0);
    // The signal carries the value in shown units and keeps the finer digits: 0.5 is 50.0 at one
    // decimal, plus the 0.04 left over from the starting 12.34.
    EXPECT_NEAR(scaled[0].second, 50.04, 1e-3);
}

TEST_F(Base, TooltipTexts)
{
    // The list texts count from 0: 0.5 of five items is item 2, shown as 3 with an offset of 1,
    // and a reversed 0.0 is item 4. Of the show-standard-tooltip text only the first @ is replaced
    // by the value, and a text without @ gives the plain value.
    struct Case
    {
        const char* xml;
        float value;
        const char* text;
    };
    for (const Case c : {Case{R"(<slider param="3"/>)", 0.5f, "50.0"}, Case{R"(<slider param="3"/>)", 0.1234f, "12.34"},
                         Case{R"(<slider param="2" discrete-value-offset="1"/>)", 0.5f, "3"},
                         Case{R"(<slider param="2" reverse="1"/>)", 0.0f, "4"},
                         Case{R"(<slider param="3" show-standard-tooltip="@ dB @"/>)", 0.5f, "50.0 dB @"},
                         Case{R"(<slider param="3" show-standard-tooltip="fixed"/>)", 0.5f, "50.0"}})
    {
        auto slider = FromXml<Plain>(c.xml);
        generator.HostSets(slider->MainParamId(), c.value);
        std::vector<UI::ParamTooltipInfo> list;
        slider->CollectParamNames(list);
        ASSERT_EQ(list.size(), 1u) << c.xml;
        EXPECT_EQ(list[0].mText, c.text) << c.xml;
    }
    auto silent = FromXml<Plain>(R"(<slider param="3" slider-tooltip="0"/>)");
    // The list starts with two entries, so finding it empty proves that a silent slider clears it
    // and does not just add nothing.
    std::vector<UI::ParamTooltipInfo> list(2);
    silent->CollectParamNames(list);
    EXPECT_TRUE(list.empty());
}

TEST_F(Base, MoveInParent)
{
    auto& slider = ShowXml(R"(<slider param="1" move-in-parent="1"/>)", 40, 20);
    // The window is 80 x 60: a vertical slider of height 20 moves over 40 pixels.
    generator.HostSets(1, 0.75f);
    // The travel is 60 - 20 = 40 px and the top is the maximum, so 0.75 lies at (1 - 0.75) * 40 =
    // 10 and 0 at the full 40.
    EXPECT_EQ(slider.getY(), 10);
    generator.HostSets(1, 0.0f);
    EXPECT_EQ(slider.getY(), 40);
}

TEST_F(Base, HoverAnimationRisesAndFalls)
{
    auto& slider = ShowXml(R"(<slider param="1" hover-animation="1"/>)", 40, 100);
    // The events are handed straight to the component, so the animation does not depend on where
    // the real pointer is.
    slider.mouseEnter(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f,
                                       0.0f, 0.0f, &slider, &slider, juce::Time(), {}, juce::Time(), 0, false));
    // Waits for the amount and also for the timer to stop: reaching 1 with the timer still running
    // would not yet be the end of the animation.
    Pump(kAnimationWaitMs, [&] { return slider.mHoverAmount >= 1.0f && !slider.mTimerHover.isTimerRunning(); });
    EXPECT_FLOAT_EQ(slider.mHoverAmount, 1.0f);
    slider.mouseExit(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f,
                                      0.0f, &slider, &slider, juce::Time(), {}, juce::Time(), 0, false));
    Pump(kAnimationWaitMs, [&] { return slider.mHoverAmount <= 0.0f && !slider.mTimerHover.isTimerRunning(); });
    EXPECT_FLOAT_EQ(slider.mHoverAmount, 0.0f);
}

// Rebinding the painted parameter takes the new parameter's mapping, also
// over a mapping the XML gave for the old one.
TEST_F(Base, ARebindingTakesTheNewParametersMapping)
{
    for (const char* xml : {R"(<slider param="1"/>)", R"(<slider param="1" mapping-min="-12" mapping-max="12"/>)"})
    {
        auto& slider = ShowXml(xml, 40, 100);
        // The id is stored first and the change announced after it, so that the slider looks up
        // the mapping of the new parameter. Parameter 3 runs from 0 to 100 and gives 50 at 0.5,
        // where the XML's bounds would give 0.
        slider.SetParamIdForIndex(0, 3);
        slider.OnParamIdForIndexChanged(0, 3);
        EXPECT_FLOAT_EQ(slider.mMapping.NormalizedToMapped(0.5f), 50.0f) << xml;
    }
}

TEST_F(Base, AutomationMovesTheViewWithoutAGesture)
{
    auto& slider = ShowXml(R"(<slider param="1"/>)", 40, 100);
    generator.mCalls.clear();
    generator.HostSets(1, 0.7f);
    // A change from the host must reach the painted value, yet send neither a gesture nor a value
    // back, which the host could take for an edit by the user.
    EXPECT_FLOAT_EQ(slider.mPaintedValue, 0.7f);
    EXPECT_TRUE(generator.CallsOf("begin").empty());
    EXPECT_TRUE(generator.CallsOf("value").empty());
}

TEST_F(Base, LearnSelectionAtThePress)
{
    ShowXml(R"(<slider param="1"/>)", 40, 100);
    generator.mCalls.clear();
    Drag({20, 50}, {20, 40}, {}, true);
    EXPECT_EQ(generator.CallsOf("learn-select"), (std::vector<std::string>{"learn-select 1 right"}));
    // Selecting for learn does not use up the press: the drag still edits, at the fine speed of
    // the right button, 0.25 + 10 * 0.00025 = 0.2525.
    EXPECT_NE(Value(1), 0.25f);
    // A press that MIDI learn takes edits nothing.
    generator.HostSets(1, 0.25f);
    generator.mLearnTakes[1] = true;
    generator.mCalls.clear();
    Drag({20, 50}, {20, 40}, {}, true);
    EXPECT_FLOAT_EQ(Value(1), 0.25f);
    EXPECT_TRUE(generator.CallsOf("begin").empty()) << "no gesture is opened";
    // The release must stay silent as well, since an end without a begin would leave the host with
    // unmatched calls.
    EXPECT_TRUE(generator.CallsOf("end").empty());
}

TEST_F(Base, EachDragStepIsLoggedOnTheEventChannel)
{
    ShowXml(R"(<slider param="1"/>)", 40, 100);
    // Opened after the slider is shown, so that it records the drag alone.
    ChannelLog log("gui_event");
    Drag({20, 80}, {20, 30});
    // The old value stays at 0.25 in all five steps: each offset is measured from the press and
    // not from the step before. That is why an offset of 50 appears only once, at the last step.
    EXPECT_EQ(log.Count("ISlider::MouseDrag mGuiOldValueNormalized=0.25 - mParamFloatValue="), 5);
    EXPECT_EQ(log.Count("[LOG] ## inSensitivity = 0.004"), 5);
    EXPECT_EQ(log.Count("[LOG] ## offset = 50"), 1);
}

TEST_F(Base, PressesBeforeTheReleaseShareOneGesture)
{
    // A click-and-drag selector hands each move of a drag over as a press.
    auto& slider = ShowXml(R"(<slider param="1"/>)", 40, 100);
    generator.mCalls.clear();
    for (int i = 0; i < 3; ++i)
        slider.mouseDown(EventOn(slider, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), {20.0f, 50.0f}));
    // A single release closes the gesture, although three presses came before it. Counting presses
    // against releases would leave it open.
    slider.mouseUp(EventOn(slider, {}, {20.0f, 50.0f}));
    EXPECT_EQ(generator.CallsOf("begin"), (std::vector<std::string>{"begin 1"}));
    EXPECT_EQ(generator.CallsOf("end"), (std::vector<std::string>{"end 1"}));
    // The next press opens a gesture of its own.
    slider.mouseDown(EventOn(slider, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), {20.0f, 50.0f}));
    slider.mouseUp(EventOn(slider, {}, {20.0f, 50.0f}));
    EXPECT_EQ(generator.CallsOf("begin").size(), 2u);
    EXPECT_EQ(generator.CallsOf("end").size(), 2u);
}
