// The modulation display on sliders built from GUI XML: set-up errors, what
// a modulated slider draws, which parameter a gesture edits and at what
// rate, the amount's sticky points, the tooltip line, the destination
// interface the modulation manager drives, and one picture.

#include "juceveloranlib/src/widgets/sliders/SliderComposer.h"
#include "juceveloranlib/src/widgets/sliders/SoftBar.h"
#include "juceveloranlib/src/widgets/sliders/SoftKnob.h"
#include "juceveloranlib/src/widgets/sliders/features/WithModulationDisplay.h"
#include "juceveloranlib/src/widgets/sliders/features/tests/FeatureTestSupport.h"

#include <boost/signals2.hpp>

#include <cstring>

using namespace SliderTest;
using namespace FeatureTest;
using JVL::WithModulationDisplay;

namespace
{
// Tag type whose kName is read at compile time. The four compositions below share it, so they
// differ only in the base widget.
struct ModulationSet
{
    static constexpr std::string_view kName = "modulation";
};
// A recorder that the test says is hovered (the pointer is shared by every test on the display).
struct HoverableRecorder : DrawingRecorder
{
    using DrawingRecorder::DrawingRecorder;
    // Answers from a flag instead of the pointer, so a case chooses its hover state. The flag has
    // to be set before Painted() is called, since the colour is chosen while drawing.
    bool IsHovered() const override { return mHover; }
    bool mHover = false;
};
using Modulation = JVL::SliderComposer<HoverableRecorder, ModulationSet, WithModulationDisplay>;
using ModulationSlider = JVL::SliderComposer<ISlider, ModulationSet, WithModulationDisplay>;
using ModulationBar = JVL::SliderComposer<JVL::SoftBar, ModulationSet, WithModulationDisplay>;
using ModulationKnob = JVL::SliderComposer<JVL::SoftKnob, ModulationSet, WithModulationDisplay>;

// These ids are repeated as literal numbers in the XML strings (param="40" to param="43"). Change
// both together, or a slider binds to a parameter the test never sets.
constexpr std::uint32_t kAmount = 40;
constexpr std::uint32_t kActivated = 41;
constexpr std::uint32_t kFeedback = 42;
constexpr std::uint32_t kAssigned = 43;

// Runs a slot that takes no argument. An unknown name throws, so a misspelt slot fails the test
// instead of passing unnoticed. The any_cast needs exactly std::function<void()>, and any other
// stored type throws too.
void CallVoidSlot(UI::SmartComponent& component, const std::string& name)
{
    UI::SignalSlotEntry slot;
    if (!component.GetSlot(name, slot))
        throw std::runtime_error("no slot " + name);
    boost::any_cast<std::function<void()>>(slot.mValue)();
}

// Fills the generator before any slider exists, so each test starts from the same five parameters
// and changes only those it is about.
struct Modulations : FeatureFixture
{
    Modulations()
    {
        // The second argument is the current value that shows up in the expected drawings: 0.5
        // here is the first number of "value 0.5 ...", and 0.3 of the feedback parameter is the
        // number of "marker 0.3 ...".
        generator.mParams[1] = MakeParam("cutoff", 0.5f, 0.5f);
        generator.mParams[kAmount] = MakeParam("amount", 0.5f, 0.5f);
        generator.mParams[kActivated] = MakeParam("active", 1.0f, 1.0f);
        generator.mParams[kFeedback] = MakeParam("level", 0.3f, 0.0f);
        generator.mParams[kAssigned] = MakeParam("assigned", 1.0f, 1.0f);
    }
    static std::string Xml(const std::string& attributes, const std::string& more = "")
    {
        // The amount is written as the first extra parameter, which gives it index 1. Whatever
        // comes in "more" is numbered after it in order: activation alone gets index 2, but index
        // 3 when the feedback parameter stands before it.
        return R"(<slider param="1" )" + attributes + R"(><multiple_params param="40" title="mod-amount"/>)" + more +
               "</slider>";
    }
    // The recording slider is the default because most tests compare drawing calls or state. Tests
    // that send real gestures ask for ModulationSlider.
    template <class Composed = Modulation>
    std::unique_ptr<Composed> Make(const std::string& attributes, const std::string& more = "")
    {
        return FromXml<Composed>(Xml(attributes, more));
    }
};
const char* const kActivation = R"(<multiple_params param="41" title="mod-activated"/>)";
const char* const kWithFeedback = R"(<multiple_params param="42" title="feedback"/>)";
} // namespace

TEST_F(Modulations, SetUpErrors)
{
    // The second case has a title that differs only in one capital and fails like a missing one,
    // so titles are matched by case. The last case lacks the amount parameter as well, so its
    // message also proves which check runs first.
    struct Case
    {
        std::string xml;
        const char* error;
    };
    for (const Case& c : {
             Case{R"(<slider param="1"/>)",
                  "(slider) : WithModulationDisplay requires a multiple-param with title \"mod-amount\" "},
             Case{R"(<slider param="1"><multiple_params param="40" title="mod-Amount"/></slider>)",
                  "(slider) : WithModulationDisplay requires a multiple-param with title \"mod-amount\" "},
             Case{Xml(R"(mod-amount-click="shift+meta")"), "unknown mouse modifier 'meta'"},
             // The feedback part is set up first, and fails first.
             Case{R"(<slider param="1" feedback-data-type="word"/>)", "slider: feedback-data-type unknown: word"},
         })
        EXPECT_EQ(AnyMessageOf([&] { FromXml<Modulation>(c.xml); }), c.error) << c.xml;
}

TEST_F(Modulations, AttributesReadAtSetUp)
{
    auto slider = Make(R"(mod-color="FF112233" mod-hover-color="80445566" mod-amount-click="ctrl+right")"
                       R"( mod-base-click="any" mod-reverse="1" mod-range-multiplier="2" mod-dead-zone="0")"
                       R"( show-empty-amount="1" use-dest-index-as-feedback-offset="1")",
                       kActivation);
    EXPECT_EQ(slider->mModColour.getARGB(), 0xFF112233u);
    EXPECT_EQ(slider->mHoverModColour.getARGB(), 0x80445566u);
    // JUCE's modifier bits added up: ctrl is 2 and the right button is 0x20, so "ctrl+right" gives
    // 0x22.
    EXPECT_EQ(slider->mAmountClick, 0x22);
    // "any" becomes an empty mask, which asks for no modifier or button at all.
    EXPECT_EQ(slider->mBaseClick, 0);
    EXPECT_TRUE(slider->mModReverse);
    EXPECT_EQ(slider->mRangeMultiplier, 2.0f);
    EXPECT_EQ(slider->mDeadZone, 0.0f);
    EXPECT_TRUE(slider->mShowEmptyAmount);
    EXPECT_TRUE(slider->mDestIndexAsFeedbackOffset);
    EXPECT_EQ(slider->GetAmountParamIndex(), 1);
    EXPECT_EQ(slider->GetActivationParamIndex(), 2);
    // An optional parameter that the XML does not name has index -1. Test for it before using the
    // index.
    EXPECT_EQ(slider->GetAssignedParamIndex(), -1);
    EXPECT_EQ(slider->GetNeutralAmount(), 0.5f);
    EXPECT_FALSE(slider->mModulated);
    auto plain = Make("");
    EXPECT_EQ(plain->mAmountClick, 0);
    // Without attributes the amount needs no modifier (mask 0) and the main value needs Shift
    // (JUCE bit 1). That is why a plain drag on a modulated slider edits the amount.
    EXPECT_EQ(plain->mBaseClick, 1);
    EXPECT_EQ(plain->GetActivationParamIndex(), -1);
    EXPECT_EQ(plain->mDeadZone, 0.075f);
}

// Each expected string reads: main value, signed length of the modulation, colour. The length is
// 2a - 1, times the range multiplier, with its sign turned by mod-reverse. For a = 0.75 that is
// 0.5, with a multiplier of 0.5 it is 0.25, and reversed it is -0.5.
TEST_F(Modulations, WhatAModulatedSliderDraws)
{
    struct Case
    {
        const char* attributes;
        bool modulated;
        float amount;
        float active; // < 0: no activation parameter
        bool hovered;
        Strings drawn;
    };
    for (const Case& c : {
             // Not modulated: the feedback marker.
             Case{"", false, 0.75f, -1.0f, false, {"marker 0.3 ffff0000"}},
             // Modulated: the amount from the main value, e = 2a - 1.
             Case{"", true, 0.75f, -1.0f, false, {"value 0.5 0.5 ffe88723"}},
             Case{"", true, 0.25f, -1.0f, false, {"value 0.5 -0.5 ffe88723"}},
             Case{R"(mod-reverse="1")", true, 0.75f, -1.0f, false, {"value 0.5 -0.5 ffe88723"}},
             Case{R"(mod-range-multiplier="0.5")", true, 0.75f, -1.0f, false, {"value 0.5 0.25 ffe88723"}},
             // No amount: nothing, not even the feedback; with show-empty-amount, an empty segment.
             Case{"", true, 0.5f, -1.0f, false, {}},
             Case{R"(show-empty-amount="1")", true, 0.5f, -1.0f, false, {"value 0.5 0 ffa0a0a0"}},
             Case{R"(show-empty-amount="1" mod-no-amount-color="FF010203")",
                  true,
                  0.5f,
                  -1.0f,
                  false,
                  {"value 0.5 0 ff010203"}},
             // The activation parameter at 0.5 or below greys it; above, the modulation colour.
             Case{R"(mod-inactive-color="FF0A0B0C")", true, 0.75f, 0.5f, false, {"value 0.5 0.5 ff0a0b0c"}},
             Case{R"(mod-inactive-color="FF0A0B0C")", true, 0.75f, 0.6f, false, {"value 0.5 0.5 ffe88723"}},
             // A hover colour only while hovered, and only with some alpha.
             Case{R"(mod-hover-color="FF00FF00")", true, 0.75f, -1.0f, true, {"value 0.5 0.5 ff00ff00"}},
             Case{R"(mod-hover-color="0000FF00")", true, 0.75f, -1.0f, true, {"value 0.5 0.5 ffe88723"}},
             Case{R"(mod-hover-color="FF00FF00")", true, 0.75f, -1.0f, false, {"value 0.5 0.5 ffe88723"}},
             // Over the modulation, the feedback follows it.
             Case{R"(feedback-over-modulation="1")",
                  true,
                  0.75f,
                  -1.0f,
                  false,
                  {"value 0.5 0.5 ffe88723", "marker 0.3 ffff0000"}},
         })
    {
        generator.mParams[kAmount].mValue = c.amount;
        // In the cases with -1 this writes a value that nothing reads, because the activation
        // parameter is then left out of the XML below.
        generator.mParams[kActivated].mValue = c.active;
        std::string more = kWithFeedback;
        if (c.active >= 0.0f)
            more += kActivation;
        // Built anew for each case after the parameter values are in place, so no state of an
        // earlier case, such as its modulated flag, carries over.
        auto slider = Make(c.attributes, more);
        slider->SetModulated(c.modulated);
        slider->mHover = c.hovered;
        EXPECT_EQ(slider->Painted(), c.drawn) << c.attributes << " amount " << c.amount << " active " << c.active;
    }
}

TEST_F(Modulations, APlainGestureEditsTheAmountAndShiftTheMainValue)
{
    generator.HostSets(kAmount, 0.6f);
    auto& slider = Show(Make<ModulationSlider>(""), 40, 200);
    // Not modulated: the main value moves at the slider's own 0.004 a pixel.
    Drag({20, 100}, {20, 70});
    // 30 px at 0.004 is 0.12, so 0.5 becomes 0.62. This new main value also shifts the points
    // where the amount sticks in the next drag.
    EXPECT_NEAR(Value(1), 0.62f, 1e-5f);
    EXPECT_NEAR(Value(kAmount), 0.6f, 1e-6f);
    slider.SetModulated(true);
    // Drops the calls of the first drag, so the begin and end checks below see one gesture only
    // and prove that it was opened and closed on the amount, not on the main parameter.
    generator.mCalls.clear();
    Drag({20, 100}, {20, 70});
    // 30 / 375 is 0.08, giving 0.68. That stays just below the upper sticky point, which is 1 -
    // 0.62 / 2 = 0.69 for this main value. A longer drag would be held there and this sum would no
    // longer fit.
    EXPECT_NEAR(Value(kAmount), 0.6f + 30.0f / 375.0f, 1e-5f) << "1/375 a pixel";
    EXPECT_NEAR(Value(1), 0.62f, 1e-5f);
    EXPECT_EQ(generator.CallsOf("begin"), Strings{"begin 40"});
    EXPECT_EQ(generator.CallsOf("end"), Strings{"end 40"});
    Drag({20, 100}, {20, 70}, juce::ModifierKeys::shiftModifier);
    EXPECT_NEAR(Value(1), 0.74f, 1e-5f) << "Shift keeps the main value";
    // Ctrl drags the amount at the slider's fine rate.
    const float before = Value(kAmount);
    Drag({20, 100}, {20, 60}, juce::ModifierKeys::ctrlModifier);
    // 40 px at 0.00025 is 0.01. The start value is read beforehand because the earlier drag has
    // already moved the amount.
    EXPECT_NEAR(Value(kAmount), before + 40.0f * 0.00025f, 1e-5f);
}

// The choice is made at the press by rewriting the id passed in. A mask matches when all its
// modifiers are held, and others held besides do not matter, so left + ctrl still meets the empty
// amount mask. If neither mask matches, the id stays on the main parameter.
TEST_F(Modulations, WhichClickEditsTheAmount)
{
    struct Case
    {
        const char* attributes;
        int mods;
        bool amount;
    };
    const int left = juce::ModifierKeys::leftButtonModifier;
    const int shift = juce::ModifierKeys::shiftModifier;
    const int ctrl = juce::ModifierKeys::ctrlModifier;
    const int alt = juce::ModifierKeys::altModifier;
    for (const Case c : {
             // With left + shift both default masks match, but the base mask has one modifier and
             // the amount mask none, so the main value wins.
             Case{"", left, true},
             Case{"", left | shift, false},
             Case{"", left | ctrl, true},
             // The amount needs all its modifiers.
             Case{R"(mod-amount-click="alt")", left, false},
             Case{R"(mod-amount-click="alt")", left | alt, true},
             // Both masks held: the one with more modifiers wins; a tie goes to the base click.
             Case{R"(mod-amount-click="alt+shift")", left | alt | shift, true},
             Case{R"(mod-amount-click="alt")", left | alt | shift, false},
             Case{R"(mod-amount-click="alt" mod-base-click="ctrl+shift")", left | alt | ctrl | shift, false},
         })
    {
        auto slider = Make(c.attributes);
        slider->SetModulated(true);
        std::uint32_t id = 1;
        // The result is false although the id changes: the feature only redirects the gesture and
        // leaves the handling of the press to the slider.
        EXPECT_FALSE(slider->OnMouseAction(JVL::kMouseDownPhase, EventOn(*slider, juce::ModifierKeys(c.mods)), id));
        EXPECT_EQ(id, c.amount ? kAmount : 1u) << c.attributes << " " << c.mods;
        slider->SetModulated(false);
        // The call above may have left the amount's id here. Without the reset, the check that an
        // unmodulated slider keeps its main parameter would start from the wrong id.
        id = 1;
        slider->OnMouseAction(JVL::kMouseDownPhase, EventOn(*slider, juce::ModifierKeys(c.mods)), id);
        EXPECT_EQ(id, 1u) << "not modulated: " << c.attributes;
    }
}

// 1000 is not a real rate but the feature's way to leave the rate to the slider. It gives this for
// the main parameter, for an unmodulated slider, and for ctrl or right-button drags. Its sign
// still counts: -1000 asks for the slider's rate, reversed.
TEST_F(Modulations, DragRates)
{
    struct Case
    {
        const char* attributes;
        bool modulated;
        std::uint32_t id;
        int mods;
        float rate;
    };
    for (const Case c : {
             Case{"", true, kAmount, 0, 0.0026666666f},
             Case{R"(mod-reverse="1")", true, kAmount, 0, -0.0026666666f},
             Case{"", true, kAmount, juce::ModifierKeys::ctrlModifier, 1000.0f},
             Case{"", true, kAmount, juce::ModifierKeys::rightButtonModifier, 1000.0f},
             Case{R"(mod-reverse="1")", true, kAmount, juce::ModifierKeys::ctrlModifier, -1000.0f},
             Case{"", true, 1, 0, 1000.0f},
             Case{"", false, kAmount, 0, 1000.0f},
         })
    {
        auto slider = Make(c.attributes);
        slider->SetModulated(c.modulated);
        // The qualified call asks this feature alone, before the slider turns the answer into the
        // rate it really uses. The comparison is exact, so the literal in the first case must be
        // the float nearest to 1/375.
        EXPECT_EQ(slider->WithModulationDisplay::GetDragSensitivity(EventOn(*slider, juce::ModifierKeys(c.mods)), c.id),
                  c.rate)
            << c.attributes << " " << c.mods;
    }
    // The fine rate keeps the sign.
    auto reversed = Make(R"(mod-reverse="1")");
    reversed->SetModulated(true);
    // Here the whole chain runs: the feature answers -1000 for ctrl, and the slider puts its own
    // fine rate of 0.00025 in place of the number while keeping the minus.
    EXPECT_EQ(reversed->GetEffectiveSensitivity(EventOn(*reversed, juce::ModifierKeys::ctrlModifier), kAmount),
              -0.00025f);
}

// The sticky points besides the centre follow from the drawn length 2a - 1 added to the main value
// g. The sum is 0 at a = (1 - g) / 2 and 1 at a = 1 - g / 2. Past a point the value is held for
// the dead zone of 0.075, then follows with that distance taken off: 0.3 - 0.2 = 0.1 becomes
// 0.175.
TEST_F(Modulations, TheAmountSticksAtItsCentreAndWhereTheRangeMeetsAnEnd)
{
    struct Case
    {
        float main;
        float from;
        float delta;
        float value;
        // True once a step has left the dead zone. The drag then has to measure from the returned
        // value; otherwise the next step would cross the same point again and lose the dead zone
        // twice. While a value is merely held it stays false, so the pointer's travel keeps adding
        // up.
        bool pinned;
    };
    for (const Case c : {
             // Across the centre from above: held at 0.5 through the dead zone, then a + b + z.
             Case{0.5f, 0.6f, -0.05f, 0.55f, false},
             Case{0.5f, 0.6f, -0.12f, 0.5f, false},
             Case{0.5f, 0.6f, -0.175f, 0.5f, false},
             Case{0.5f, 0.6f, -0.2f, 0.475f, true},
             // From below.
             Case{0.5f, 0.4f, 0.12f, 0.5f, false},
             Case{0.5f, 0.4f, 0.2f, 0.525f, true},
             // From the centre: released once the step is above 0.01.
             Case{0.5f, 0.5f, 0.005f, 0.505f, false},
             Case{0.5f, 0.5f, 0.05f, 0.55f, true},
             // Near an end of the main value the centre is all that sticks.
             Case{0.01f, 0.6f, -0.15f, 0.5f, false},
             // The modulated range reaches 0 at an amount of (1 - g) / 2 = 0.25.
             Case{0.5f, 0.3f, -0.1f, 0.25f, false},
             Case{0.5f, 0.3f, -0.2f, 0.175f, true},
             // ... and 1 at 1 - g / 2 = 0.75.
             Case{0.5f, 0.7f, 0.1f, 0.75f, false},
             Case{0.5f, 0.7f, 0.2f, 0.825f, true},
             // Back up across the lower point.
             Case{0.5f, 0.2f, 0.1f, 0.25f, false},
             Case{0.5f, 0.2f, 0.15f, 0.275f, true},
         })
    {
        // The main value has to be set first, because the two outer sticky points are worked out
        // from it.
        generator.mParams[1].mValue = c.main;
        auto slider = Make("");
        const JVL::ComputedValue v = slider->ComputeNewValue(c.from, c.delta, kAmount);
        EXPECT_NEAR(v.mValue, c.value, 1e-5f) << c.main << " " << c.from << " " << c.delta;
        EXPECT_EQ(v.mPinned, c.pinned) << c.main << " " << c.from << " " << c.delta;
    }
    auto slider = Make("");
    // -1 is the feature's answer for "not handled here", which leaves the step to the rest of the
    // slider. It is outside the 0 to 1 range of an amount, so it can't be mistaken for one.
    EXPECT_EQ(slider->WithModulationDisplay::ComputeNewValue(0.6f, 0.1f, 1).mValue, -1.0f) << "the main parameter";
    auto loose = Make(R"(mod-dead-zone="0")");
    // The step from 0.6 to 0.4 crosses the centre, yet a dead zone of 0 makes the feature decline
    // it altogether rather than hold it for no distance.
    EXPECT_EQ(loose->WithModulationDisplay::ComputeNewValue(0.6f, -0.2f, kAmount).mValue, -1.0f);
}

TEST_F(Modulations, TheDragReanchorsAfterTheDeadZone)
{
    generator.HostSets(kAmount, 0.6f);
    auto& slider = Show(Make<ModulationSlider>(""), 40, 400);
    slider.SetModulated(true);
    // 1/375 a pixel, steps of 15 px (0.04): 0.56, 0.52, then held at 0.5 for two steps, then
    // 0.4 + 0.075 = 0.475, where the drag re-anchors.
    Drag({20, 100}, {20, 145}, {}, false, 3);
    // The third step is at 0.6 - 0.12 = 0.48, already past the centre but within 0.075 of it, so
    // the amount stays at 0.5.
    EXPECT_NEAR(Value(kAmount), 0.5f, 1e-5f);
    // Each drag is played from the start again, so the amount must go back to 0.6 first, or the
    // steps would not cross the centre at the same places.
    generator.HostSets(kAmount, 0.6f);
    // The fourth step, at 0.44, is still held because the dead zone ends at 0.425. The fifth, at
    // 0.4, is the first one out of it.
    Drag({20, 100}, {20, 175}, {}, false, 5);
    EXPECT_NEAR(Value(kAmount), 0.475f, 1e-4f);
    // A sixth step measures from the anchor: 0.475 - 0.04.
    generator.HostSets(kAmount, 0.6f);
    Drag({20, 100}, {20, 190}, {}, false, 6);
    EXPECT_NEAR(Value(kAmount), 0.435f, 1e-4f);
}

TEST_F(Modulations, TooltipLine)
{
    // Maps the normalized amount to -1 to 1 with two decimals, so 0.75 reads "0.50". With
    // mod-reverse the sign of the shown number is turned as well, so the line agrees with the
    // direction drawn.
    generator.mMappings[kAmount] = Range(-1.0f, 1.0f, 2);
    struct Case
    {
        const char* attributes;
        float amount;
        const char* text;
    };
    for (const Case c : {
             Case{"", 0.75f, "0.50"},
             Case{R"(mod-reverse="1")", 0.75f, "-0.50"},
             Case{R"(mod-reverse="1")", 0.25f, "0.50"},
             Case{R"(mod-reverse="1")", 0.5f, "0.00"},
         })
    {
        generator.mParams[kAmount].mValue = c.amount;
        auto slider = Make(c.attributes);
        std::vector<UI::ParamTooltipInfo> list;
        slider->CollectParamNames(list);
        ASSERT_EQ(list.size(), 1u) << "not modulated: the slider's line only";
        slider->SetModulated(true);
        // Emptied so that the count below covers the second call alone: the slider's own line
        // first, then the amount's.
        list.clear();
        slider->CollectParamNames(list);
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(list[1].mParamId, kAmount);
        EXPECT_EQ(list[1].mName, "amount");
        // The reversed case at 0.5 expects "0.00": a neutral amount must not show as a negated
        // zero with a minus sign.
        EXPECT_EQ(list[1].mText, c.text) << c.attributes << " " << c.amount;
        EXPECT_EQ(list[1].mColour.getARGB(), 0xFFE88723u);
        EXPECT_EQ(list[1].mFlags, 0);
    }
}

TEST_F(Modulations, TheModulationManagersSide)
{
    auto slider = Make("", std::string(kActivation) + R"(<multiple_params param="43" title="assigned"/>)");
    // The listener is attached before anything changes, so its list holds every HasModulation
    // signal from here on, in order.
    auto heard = Listen(*slider, "HasModulation");
    generator.HostSets(kAmount, 0.7f);
    EXPECT_EQ(*heard, std::vector<int>{}) << "not modulated: no signal";
    JVL::ModulationManagerDest& destination = *slider;
    destination.SetModulated(true);
    // The repeated call must stay silent. Listeners are told of changes, not of calls.
    destination.SetModulated(true);
    EXPECT_EQ(*heard, std::vector<int>{1}) << "once per change";
    EXPECT_EQ(slider->mFeatureDisplayState, 2);
    generator.HostSets(kAmount, 0.5f);
    generator.HostSets(kAmount, 0.8f);
    generator.HostSets(kActivated, 0.2f);
    // Going to the neutral 0.5 reports 0, leaving it for 0.8 reports 1, and the activation falling
    // to 0.2 reports 0 although the amount is still 0.8.
    EXPECT_EQ(*heard, (std::vector<int>{1, 0, 1, 0}));
    destination.SetModulated(false);
    EXPECT_EQ(slider->mFeatureDisplayState, 0);
    // The manager rebinds the amount to another source's parameter.
    slider->SetParamIdForIndex(destination.GetAmountParamIndex(), kFeedback);
    destination.SetModulated(true);
    // The signal sent by SetModulated looks at the amount: 0.3 differs from the neutral 0.5, so it
    // is 1 even though the activation is still at 0.2. The activation shows only in the colour
    // drawn below.
    EXPECT_EQ(heard->back(), 1) << "0.3 is an amount";
    // The length now comes from the rebound parameter: 2 x 0.3 - 1 = -0.4.
    EXPECT_EQ(slider->Painted(), Strings{"value 0.5 -0.4 ffa0a0a0"}) << "activation 0.2: inactive";

    // "mod-assign-always-on" starts modulated.
    auto always = Make(R"(mod-assign-always-on="1")");
    EXPECT_TRUE(always->mModulated);
    EXPECT_EQ(always->mFeatureDisplayState, 2);
}

TEST_F(Modulations, TheModulationManagerDrivesItThroughItsInterface)
{
    generator.mParams[kFeedback] = MakeParam("level", 0.0f, 0.0f, 0, 64);
    generator.mParams[kFeedback].mData.assign(64, 0);
    generator.mParams[kAmount].mValue = 0.75f;
    auto slider = Make(R"(use-dest-index-as-feedback-offset="1" feedback-data-size="8" feedback-data-offset="4")",
                       std::string(kWithFeedback) + kActivation);
    // The same object seen through the interface alone, so the calls below reach the slider as
    // virtual calls, without knowledge of its composed type.
    JVL::ModulationManagerDest& destination = *slider;
    EXPECT_EQ(destination.GetAmountParamIndex(), 1);
    // Index 3, as the feedback parameter stands between the amount and the activation in this XML.
    EXPECT_EQ(destination.GetActivationParamIndex(), 3);
    EXPECT_EQ(destination.GetAssignedParamIndex(), -1);
    EXPECT_EQ(destination.GetNeutralAmount(), 0.5f);
    destination.SetModulated(true);
    EXPECT_TRUE(slider->mModulated);
    EXPECT_EQ(slider->Painted(), Strings{"value 0.5 0.5 ffe88723"});
    destination.SetDestinationIndex(2);
    // The window moves by whole slices from the offset in the XML: 4 + 2 x 8 = 20.
    EXPECT_EQ(slider->mDataOffset, 20u);
    destination.SetDestinationIndex(-1);
    EXPECT_EQ(slider->mDataOffset, 20u) << "a negative index leaves the window";
    destination.SetModulated(false);
    EXPECT_FALSE(slider->mModulated);
}

TEST_F(Modulations, HiddenMainValueStaysHiddenWhenTheModulationGoes)
{
    auto slider = Make(R"(feedback-hide-main-param="1")",
                       std::string(kWithFeedback) + R"(<multiple_params param="43" title="assigned"/>)");
    // The assigned parameter already starts at 1, so it is first taken to 0 to make the following
    // 1 a real change.
    generator.HostSets(kAssigned, 0.0f);
    generator.HostSets(kAssigned, 1.0f);
    EXPECT_EQ(slider->mFeatureDisplayState, 2);
    slider->SetModulated(true);
    slider->SetModulated(false);
    // Ending the modulation must fall back to what the feedback asks for, not simply to 0 as it
    // does on a slider without feedback-hide-main-param.
    EXPECT_EQ(slider->mFeatureDisplayState, 2) << "the feedback still hides the main value";
}

TEST_F(Modulations, TheDestinationIndexMovesTheFeedbackWindow)
{
    generator.mParams[kFeedback] = MakeParam("level", 0.0f, 0.0f, 0, 64);
    generator.mParams[kFeedback].mData.assign(64, 0);
    struct Case
    {
        const char* attributes;
        std::int32_t index;
        std::uint64_t offset;
    };
    for (const Case c : {
             Case{R"(use-dest-index-as-feedback-offset="1" feedback-data-size="8" feedback-data-offset="4")", 2, 20},
             Case{R"(use-dest-index-as-feedback-offset="1" feedback-data-size="8" feedback-data-offset="4")", 0, 4},
             Case{R"(feedback-data-size="8" feedback-data-offset="4")", 2, 4},
             // A negative index, or one that passes 2^64, leaves the window.
             Case{R"(use-dest-index-as-feedback-offset="1" feedback-data-size="8" feedback-data-offset="4")", -1, 4},
         })
    {
        auto slider = Make(c.attributes, kWithFeedback);
        slider->mHistory = {0.5f};
        slider->SetDestinationIndex(c.index);
        EXPECT_EQ(slider->mDataOffset, c.offset) << c.attributes << " " << c.index;
    }
    auto slider =
        Make(R"(use-dest-index-as-feedback-offset="1" feedback-data-size="8" feedback-data-offset="4")", kWithFeedback);
    // Filled by hand so that the reset can be seen: values collected from one destination's slice
    // must not be mixed with those of the next.
    slider->mHistory = {0.5f};
    slider->mStatistics.mMean = 0.5f;
    slider->SetDestinationIndex(3);
    EXPECT_TRUE(slider->mHistory.empty());
    // -1 marks statistics with nothing in them yet, as 0 would be a possible mean.
    EXPECT_EQ(slider->mStatistics.mMean, -1.0f);
    // The slice at byte 28 is what the feedback now reads.
    std::vector<std::uint8_t> bytes(64, 0);
    const float level = 0.75f;
    std::memcpy(bytes.data() + 28, &level, 4);
    // The window at 4 + 3 x 8 = 28 is 8 bytes long, which makes two 4-byte floats: the level
    // copied in above and the zero bytes after it.
    EXPECT_EQ(slider->DecodeData(bytes), (std::vector<float>{0.75f, 0.0f}));
}

TEST_F(Modulations, ColourAndBipolarSlots)
{
    generator.mParams[kAmount].mValue = 0.75f;
    auto slider = Make("");
    slider->SetModulated(true);
    CallSlot<const std::string&>(*slider, "SetModColor", std::string("FF102030"));
    CallSlot<const std::string&>(*slider, "SetModColor", std::string("not a colour"));
    // The text that is no colour is ignored and the one set before it stays, so a bad message does
    // not reset the display.
    EXPECT_EQ(slider->mModColour.getARGB(), 0xFF102030u);
    CallSlot<const std::string&>(*slider, "SetModHoverColor", std::string("80FFFFFF"));
    EXPECT_EQ(slider->mHoverModColour.getARGB(), 0x80FFFFFFu);
    CallVoidSlot(*slider, "SetAmountBipolar");
    EXPECT_TRUE(slider->mBipolar);
    CallVoidSlot(*slider, "SetAmountUnipolar");
    EXPECT_FALSE(slider->mBipolar);
    EXPECT_EQ(slider->Painted(), Strings{"value 0.5 0.5 ff102030"});
}

TEST_F(Modulations, Picture)
{
    Board board(*this, 200, 140);
    const auto add = [&](const std::string& element, float value, float amount, juce::Rectangle<int> at,
                         const std::string& attributes) {
        // Each slider gets an amount parameter of its own; with a shared one, all five would show
        // the same modulation.
        const std::uint32_t id = board.NextParam(amount, 0);
        const std::string xml = "<" + element + R"( bg-color="FF30343A" fg-color="FF55C1FF" )" + attributes +
                                R"(><multiple_params param=")" + std::to_string(id) + R"(" title="mod-amount"/></)" +
                                element + ">";
        ISlider* slider = nullptr;
        if (element == "softbar")
            slider = &board.Add<ModulationBar>(xml, value, at);
        else
            slider = &board.Add<ModulationKnob>(xml, value, at);
        // ISlider does not offer SetModulated, hence the cast. The reference form throws if a
        // composition lacks the feature, so the picture can't be made without modulation by
        // mistake.
        dynamic_cast<WithModulationDisplay&>(*slider).SetModulated(true);
    };
    // The values cover the ends of the range: 0.4 + 0.6 and 0.5 + 0.5 reach exactly 1, 0.6 - 0.6
    // and 0.5 - 0.5 reach 0, and the last knob, 0.3 + 0.8, goes past 1.
    add("softbar", 0.4f, 0.8f, {10, 10, 20, 120}, "");
    add("softbar", 0.6f, 0.2f, {40, 10, 20, 120}, R"(mod-color="FF40E070")");
    add("softknob", 0.5f, 0.75f, {70, 10, 60, 60}, "");
    add("softknob", 0.5f, 0.25f, {70, 75, 60, 60}, R"(mod-inactive-color="FF707070")");
    add("softknob", 0.3f, 0.9f, {135, 10, 60, 60}, "");
    board.mBoard->setVisible(true);
    // Compared with a stored picture, so a wanted change to the drawing, the layout or the colours
    // above needs that picture renewed too.
    EXPECT_TRUE(MatchesGolden(Snapshot(*board.mBoard), "modulation"));
}
