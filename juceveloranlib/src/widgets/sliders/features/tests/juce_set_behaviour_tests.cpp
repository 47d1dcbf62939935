// What each feature set of the catalogue adds to its view, on sliders the
// factory builds from GUI XML: which feature answers a drag's new value and
// its rate, which set-up error a faulty element reports first, and the
// gestures a user makes on them through a window.

#include "juceveloranlib/src/widgets/sliders/SliderComposer.h"
#include "juceveloranlib/src/widgets/sliders/Sliders.h"
#include "juceveloranlib/src/widgets/sliders/TextSlider.h"
#include "juceveloranlib/src/widgets/sliders/features/SumSliderSync.h"
#include "juceveloranlib/src/widgets/sliders/features/WithFaderRandom.h"
#include "juceveloranlib/src/widgets/sliders/features/WithModulationDisplay.h"
#include "juceveloranlib/src/widgets/sliders/features/tests/FeatureTestSupport.h"

#include <cmath>
#include <cstring>
#include <tuple>
#include <utility>
#include <vector>

using namespace SliderTest;
using namespace FeatureTest;

namespace
{
constexpr std::uint32_t kSecondary = 80;
constexpr std::uint32_t kMouseDown = 81;
constexpr std::uint32_t kAmount = 82;
constexpr std::uint32_t kRegion = 83;
constexpr std::uint32_t kSwitch = 84;
constexpr std::uint32_t kOther = 85;
constexpr std::uint32_t kEdit = 86;
constexpr std::uint32_t kOn = 87;
constexpr std::uint32_t kSumBase = 88;
constexpr std::uint32_t kSumOffset = 89;

const std::string kZone = R"(<zone from="0" to="1" val="0.5"/>)";
const std::string kAmountParam = R"(<multiple_params param="82" title="mod-amount"/>)";
const std::string kRegionParam = R"(<multiple_params param="83" title="highlighted-region"/>)";
const std::string kSwitchParam = R"(<multiple_params param="84" title="Switch"/>)";
const std::string kOtherParam = R"(<multiple_params param="85" title="other"/>)";
const std::string kEditParams =
    R"(<multiple_params param="86" title="highlight-edit"/><multiple_params param="87" title="highlight-on"/>)";
const std::string kSecondaryParam = R"(<multiple_params param="80" title="secondary"/>)";
const std::string kMouseDownParam = R"(<multiple_params param="81" title="mouse-down-param"/>)";
const std::string kSumParams =
    R"(<multiple_params param="88" title="sum-base"/><multiple_params param="89" title="sum-offset"/>)";

std::vector<std::uint8_t> Bytes(float lo, float hi)
{
    std::vector<std::uint8_t> bytes(8);
    std::memcpy(bytes.data(), &lo, 4);
    std::memcpy(bytes.data() + 4, &hi, 4);
    return bytes;
}

// What each view needs of its element besides the set's needs.
std::string ViewNeeds(std::string_view view)
{
    if (view == "imageslider")
        return R"( image="strip_4.png")";
    if (view == "imagetextslider")
        return R"( image="digits.png")";
    if (view == "softimageknob")
        return R"( center-image="centre.png" center-color="FF4A505A")";
    return "";
}

struct SetBehaviours : FeatureFixture
{
    SetBehaviours()
    {
        generator.mParams[1] = MakeParam("cutoff", 0.5f, 0.5f);
        generator.mParams[kSecondary] = MakeParam("secondary", 0.0f, 0.0f);
        generator.mParams[kMouseDown] = MakeParam("held", 0.0f, 0.0f);
        generator.mParams[kAmount] = MakeParam("amount", 0.5f, 0.5f);
        generator.mParams[kRegion] = MakeParam("region", 0.0f, 0.0f, 0, 8);
        generator.mParams[kRegion].mData = Bytes(-1.0f, -1.0f);
        generator.mParams[kSwitch] = MakeParam("power", 0.0f, 0.0f, 2);
        generator.mParams[kOther] = MakeParam("other", 0.5f, 0.5f);
        generator.mParams[kEdit] = MakeParam("edit", 1.0f, 1.0f, 2);
        generator.mParams[kOn] = MakeParam("on", 1.0f, 1.0f, 2);
        generator.mParams[kSumBase] = MakeParam("base", 0.0f, 0.0f);
        generator.mParams[kSumOffset] = MakeParam("offset", 0.5f, 0.5f);
        for (int n = 1; n <= 4; ++n)
            WriteBox(mFolder / ("strip_4" + std::to_string(n) + ".png"), juce::Colour(0xFF3A6EA5u), 20, 20);
        for (int n = 0; n <= 11; ++n)
            WriteBox(mFolder / ("digits" + std::to_string(n) + ".png"), juce::Colour(0xFFE8C547u), 6, 10);
        WriteBox(mFolder / "centre.png", juce::Colour(0xFF8A8F98u), 16, 16);
    }
    std::string Element(std::string_view view, const std::string& type, const std::string& attributes,
                        const std::string& children) const
    {
        return "<" + std::string(view) + R"( param="1" x="20" y="20" w=")" + std::to_string(mWidth) + R"(" h=")" +
               std::to_string(mHeight) + R"(" type=")" + type + "\" " + attributes + ViewNeeds(view) + ">" + children +
               "</" + std::string(view) + ">";
    }
    // A slider as the library's factory makes it.
    std::unique_ptr<ISlider> Make(std::string_view view, const std::string& type, const std::string& attributes,
                                  const std::string& children)
    {
        mXmls.push_back(std::make_unique<Xml>(Element(view, type, attributes, children)));
        return JVL::CreateSlider(mXmls.back()->Root, "slider", nullptr, context);
    }
    std::string ErrorOf(const std::string& type, const std::string& attributes, const std::string& children)
    {
        return AnyMessageOf([&] { Make("softbar", type, attributes, children); });
    }
    int mWidth = 40;
    int mHeight = 200;
};
} // namespace

// Every set's chain of new values, on every view: the painted parameter is
// the magnetism's alone, a claimed amount the modulation display's, every
// other drag the steps' where the set has them and value + delta (unclamped)
// where it has none.
TEST_F(SetBehaviours, WhoAnswersADragsNewValue)
{
    struct Case
    {
        const char* type;
        std::string attributes;
        std::string children;
        std::uint32_t id;
        float value;
        float delta;
        float expected;
    };
    const std::string magneticHighlight = kZone + kAmountParam + kRegionParam + kOtherParam;
    const std::string noDeadZone = R"(mod-dead-zone="0" steps="5")";
    for (const Case& c : {
             // Reset, switch and step sets.
             Case{"customreset", "", "", 1, 0.9f, 0.2f, 1.1f},
             Case{"switch", "", kSwitchParam, 1, 0.9f, 0.2f, 1.1f},
             Case{"discretized", "", "", 1, 0.5f, 0.1f, 0.6f},
             Case{"discretized", R"(steps="1")", "", 1, 0.5f, 0.1f, 0.6f},
             Case{"discretized", R"(steps="5")", "", 1, 0.5f, 0.1f, 0.5f},
             Case{"discretizedmappedsensitivity", R"(steps="5")", "", 1, 0.5f, 0.2f, 0.75f},
             // Highlighted-region sets: a region bound is stepped on the main parameter's grid.
             Case{"highlight", "", kRegionParam, kRegion, 0.5f, 0.2f, 0.7f},
             Case{"modulationhighlight", R"(mod-dead-zone="0")", kAmountParam + kRegionParam, kRegion, 0.5f, 0.2f,
                  0.7f},
             Case{"modulationhighlightdiscretized", R"(steps="5")", kAmountParam + kRegionParam, kRegion, 0.5f, 0.2f,
                  0.75f},
             Case{"modulationhighlightdiscretized", R"(steps="5")", kAmountParam + kRegionParam, 1, 0.5f, 0.1f, 0.5f},
             Case{"modulationhighlightdiscretized", noDeadZone, kAmountParam + kRegionParam, kAmount, 0.5f, 0.2f,
                  0.75f},
             // Magnetic modulation-highlight sets: zones first, never stepped.
             Case{"magneticmodulationhighlightdiscretized", R"(steps="4")", magneticHighlight, 1, 0.2f, 0.3f, 0.5f},
             Case{"magneticmodulationhighlightdiscretized", noDeadZone, magneticHighlight, kAmount, 0.5f, 0.2f, 0.75f},
             Case{"magneticmodulationhighlightdiscretized", R"(steps="5")", magneticHighlight, kRegion, 0.5f, 0.2f,
                  0.75f},
             Case{"magneticmodulationhighlightdiscretized", R"(steps="5")", magneticHighlight, kOther, 0.3f, 0.0f,
                  0.3f},
             Case{"magneticmodulationhighlight", "", magneticHighlight, 1, 0.2f, 0.3f, 0.5f},
             Case{"magneticmodulationhighlight", R"(mod-dead-zone="0")", magneticHighlight, kAmount, 0.5f, 0.2f, 0.7f},
             Case{"magneticmodulationhighlight", "", magneticHighlight, kRegion, 0.5f, 0.2f, 0.7f},
             // Mouse-up notifier and mouse-down parameter: nothing but value + delta.
             Case{"mouseupnotifier", "", kSecondaryParam, 1, 0.9f, 0.2f, 1.1f},
             Case{"mousedownparam", "", kMouseDownParam, 1, 0.9f, 0.2f, 1.1f},
             // Magnetic switch sets: only the painted parameter is magnetised.
             Case{"magneticswitch", "", kZone + kSwitchParam, 1, 0.9f, 0.2f, 0.5f},
             Case{"magneticswitch", "", kZone + kSwitchParam, kSwitch, 0.9f, 0.2f, 1.1f},
             Case{"magneticfaderswitch", R"(fader-size="8")", kZone + kSwitchParam, 1, 0.2f, 0.1f, 0.5f},
             Case{"magneticfaderswitch", R"(fader-size="8")", kZone + kSwitchParam, kSwitch, 0.9f, 0.2f, 1.1f},
             // Discretized modulation and magnetic sets.
             Case{"modulationdiscretized", R"(steps="5")", kAmountParam, 1, 0.5f, 0.1f, 0.5f},
             Case{"modulationdiscretized", R"(steps="5")", kAmountParam, 1, 0.5f, 0.2f, 0.75f},
             Case{"modulationdiscretized", R"(steps="5")", kAmountParam, 1, 0.33f, 0.0f, 0.33f},
             Case{"modulationdiscretized", "", kAmountParam, 1, 0.5f, 0.1f, 0.6f},
             Case{"modulationdiscretized", noDeadZone, kAmountParam, kAmount, 0.5f, 0.2f, 0.75f},
             Case{"magneticdiscretized", R"(steps="4")", kZone + kOtherParam, 1, 0.2f, 0.3f, 0.5f},
             Case{"magneticdiscretized", R"(steps="5")", kZone + kOtherParam, kOther, 0.5f, 0.2f, 0.75f},
             // Parameter sum and random faders.
             Case{"parametersum", "", kSumParams, 1, 0.9f, 0.2f, 1.1f},
             Case{"randomfader", R"(fader-size="8")", "", 1, 0.9f, 0.2f, 1.1f},
             Case{"magneticrandomfader", R"(fader-size="8")", kZone + kOtherParam, 1, 0.9f, 0.2f, 0.5f},
             Case{"magneticrandomfader", R"(fader-size="8")", kZone + kOtherParam, kOther, 0.9f, 0.2f, 1.1f},
             // Magnetic feedback sets.
             Case{"magneticfeedback", "", kZone + kOtherParam, 1, 0.9f, 0.2f, 0.5f},
             Case{"magneticfeedback", "", kZone + kOtherParam, kOther, 0.9f, 0.2f, 1.1f},
             Case{"magnetichiddenandvaryingfeedback", "", kZone + kOtherParam, 1, 0.9f, 0.2f, 0.5f},
             Case{"magnetichiddenandvaryingfeedback", "", kZone + kOtherParam, kOther, 0.9f, 0.2f, 1.1f},
         })
        for (const std::string_view view : JVL::GetSliderViewNames())
        {
            auto slider = Make(view, c.type, c.attributes, c.children);
            const JVL::ComputedValue answer = slider->ComputeNewValue(c.value, c.delta, c.id);
            EXPECT_NEAR(answer.mValue, c.expected, 1e-5f)
                << c.type << " on " << view << " " << c.attributes << ", parameter " << c.id << ": " << c.value << " + "
                << c.delta;
        }
}

// A claimed amount's new value is the modulation display's in every set that
// has one, with or without steps after it.
TEST_F(SetBehaviours, AClaimedAmountIsTheModulationDisplays)
{
    const std::string plain = kAmountParam + kRegionParam;
    const std::string magnetic = kZone + plain;
    auto reference = Make("softbar", "modulation", "", kAmountParam);
    const float expected = reference->ComputeNewValue(0.6f, 0.07f, kAmount).mValue;
    ASSERT_NE(expected, ISlider::kNoValue);
    ASSERT_NE(expected, 0.5f) << "a value the steps would not give";
    ASSERT_NE(expected, 0.75f) << "a value the steps would not give";
    for (const auto& [type, children] : std::vector<std::pair<std::string, std::string>>{
             {"modulationhighlight", plain},
             {"modulationhighlightdiscretized", plain},
             {"magneticmodulationhighlight", magnetic},
             {"magneticmodulationhighlightdiscretized", magnetic},
             {"modulationdiscretized", kAmountParam},
         })
    {
        auto slider = Make("softbar", type, R"(steps="5")", children);
        EXPECT_FLOAT_EQ(slider->ComputeNewValue(0.6f, 0.07f, kAmount).mValue, expected) << type;
    }
}

// The drag's rate: only the modulation display (for its amount) and the
// fader (a list on a vertical slider) have an opinion; 1000 is none.
TEST_F(SetBehaviours, WhoSetsTheDragsRate)
{
    generator.mParams[1].mItems = 5;
    struct Case
    {
        const char* type;
        std::string attributes;
        std::string children;
        std::uint32_t id;
        bool modulated;
        juce::ModifierKeys mods;
        float expected;
    };
    const juce::ModifierKeys ctrl(juce::ModifierKeys::ctrlModifier);
    const juce::ModifierKeys right(juce::ModifierKeys::rightButtonModifier);
    const std::string same = R"(min-sensitivity="0.01" max-sensitivity="0.01")";
    const std::string highlight = kAmountParam + kRegionParam;
    for (const Case& c : {
             Case{"modulationhighlight", "", highlight, kAmount, true, {}, 1.0f / 375.0f},
             Case{"modulationhighlight", R"(mod-reverse="1")", highlight, kAmount, true, {}, -1.0f / 375.0f},
             Case{"modulationhighlight", "", highlight, kAmount, true, ctrl, 1000.0f},
             // Reversed, the slider's own fine rate with its sign: an opinion the chain passes on.
             Case{"modulationhighlight", R"(mod-reverse="1")", highlight, kAmount, true, ctrl, -1000.0f},
             Case{"modulationhighlight", "", highlight, kAmount, false, {}, 1000.0f},
             Case{"modulationhighlight", "", highlight, 1, true, {}, 1000.0f},
             Case{"highlight", "", kRegionParam, 1, false, {}, 1000.0f},
             Case{"magneticmodulationhighlightdiscretized", "", kZone + highlight, kAmount, true, {}, 1.0f / 375.0f},
             Case{"magneticmodulationhighlightdiscretized", "", kZone + highlight, 1, true, {}, 1000.0f},
             Case{"modulationdiscretized", "", kAmountParam, kAmount, true, {}, 1.0f / 375.0f},
             Case{"modulationdiscretized", R"(mod-reverse="1")", kAmountParam, kAmount, true, {}, -1.0f / 375.0f},
             Case{"magneticdiscretized", "", kZone, 1, false, {}, 1000.0f},
             // Mapped sensitivity: sixteen times finer with ctrl or the right button; 1000 is no opinion.
             Case{"discretizedmappedsensitivity", same, "", 1, false, {}, 0.01f},
             Case{"discretizedmappedsensitivity", same, "", 1, false, ctrl, 0.01f / 16.0f},
             Case{"discretizedmappedsensitivity", same, "", 1, false, right, 0.01f / 16.0f},
             Case{"discretizedmappedsensitivity",
                  R"(min-sensitivity="1000" max-sensitivity="1000")",
                  "",
                  1,
                  false,
                  {},
                  1000.0f},
             // A list fader on a vertical slider of 200 px drags at 0.5 / 200.
             Case{"magneticfaderswitch", R"(fader-size="8")", kZone + kSwitchParam, 1, false, {}, 0.0025f},
             Case{"magneticfaderswitch", R"(fader-size="8")", kZone + kSwitchParam, 1, false, ctrl, 1000.0f},
             Case{"magneticswitch", "", kZone + kSwitchParam, 1, false, {}, 1000.0f},
             Case{"randomfader", R"(fader-size="8")", "", 1, false, {}, 0.0025f},
             Case{"magneticrandomfader", R"(fader-size="8")", kZone, 1, false, {}, 0.0025f},
             Case{"magneticrandomfader", R"(fader-size="8" horizontal="1")", kZone, 1, false, {}, 1000.0f},
             Case{"mouseupnotifier", "", kSecondaryParam, 1, false, {}, 1000.0f},
             Case{"mousedownparam", "", kMouseDownParam, 1, false, {}, 1000.0f},
             Case{"parametersum", "", kSumParams, 1, false, {}, 1000.0f},
             Case{"magneticfeedback", "", kZone, 1, false, {}, 1000.0f},
             Case{"magnetichiddenandvaryingfeedback", "", kZone, 1, false, {}, 1000.0f},
         })
    {
        auto slider = Make("slider", c.type, c.attributes, c.children);
        slider->setSize(40, 200);
        slider->UpdateAfterChildrenLoading();
        if (c.modulated)
            dynamic_cast<JVL::WithModulationDisplay&>(*slider).SetModulated(true);
        EXPECT_NEAR(slider->GetDragSensitivity(EventOn(*slider, c.mods), c.id), c.expected, 1e-7f)
            << c.type << " " << c.attributes << " parameter " << c.id << " modulated " << c.modulated;
    }
}

// Elements with several faults report the first set-up that fails, in the
// order of the set's features.
TEST_F(SetBehaviours, TheFirstFailingSetUpIsReported)
{
    generator.mParams[kOther].mDataSize = 4;
    const std::string zones = "(slider) WithMagnetism: need at least one <zone>.";
    const std::string amount = "(slider) : WithModulationDisplay requires a multiple-param with title \"mod-amount\" ";
    const std::string regionMissing =
        "WithHighlightedRegion: Can't find highlighted-region parameter for component slider";
    const std::string regionSize =
        "WithHighlightedRegion: highlighted-region parameter must be a data of size 8. (min value & max value)slider";
    const std::string smallRegion = R"(<multiple_params param="85" title="highlighted-region"/>)";
    struct Case
    {
        const char* type;
        std::string attributes;
        std::string children;
        std::string error;
    };
    for (const Case& c : {
             Case{"highlight", "", "", regionMissing},
             Case{"highlight", "", smallRegion, regionSize},
             Case{"modulationhighlight", "", "", amount},
             Case{"modulationhighlightdiscretized", "", kRegionParam, amount},
             Case{"magneticmodulationhighlight", "", "", zones},
             Case{"magneticmodulationhighlightdiscretized", "", kAmountParam + kRegionParam, zones},
             Case{"magneticmodulationhighlight", "", kZone + kRegionParam, amount},
             Case{"magneticmodulationhighlight", "", kZone + kAmountParam + smallRegion, regionSize},
             Case{"magneticswitch", "", "", zones},
             Case{"magneticswitch", "", kZone, "Can't find switch parameter for component slider"},
             Case{"magneticfaderswitch", "", kSwitchParam, zones},
             Case{"magneticfaderswitch", "", kZone, "Fader slider needs a fader-image or a fader-size"},
             Case{"switch", "", R"(<multiple_params param="84" title="switch"/>)",
                  "Can't find switch parameter for component slider"},
             Case{"modulationdiscretized", R"(steps="-3")", "", amount},
             Case{"magneticdiscretized", "", kAmountParam, zones},
             Case{"magneticrandomfader", "", "", zones},
             Case{"randomfader", R"(triangle-random="yes")", "", "*"},
             Case{"magneticfeedback", R"(feedback-data-type="double")", "", zones},
             Case{"magnetichiddenandvaryingfeedback", R"(min-alpha="2")", "", zones},
             Case{"magnetichiddenandvaryingfeedback", R"(min-alpha="2")", kZone,
                  "(slider) WithVaryingColor: Invalid min alpha"},
             Case{"mouseupnotifier", "", R"(<multiple_params param="80" title="Secondary"/>)",
                  "(slider) WithNotifyOnMouseUp requires a multiple-param with title \"secondary\" "},
             Case{"mousedownparam", "", kSecondaryParam,
                  "(slider) WithMouseDownParam requires a multiple-param with title \"mouse-down-param\" "},
             Case{"parametersum", R"(sum-offset-type="unipolar")", kSumParams,
                  "(slider) WithParamSum invalid offset type unipolar"},
             Case{"discretizedmappedsensitivity", R"(min-sensitivity="0")", "",
                  "(slider) WithMappedSensitivity: Invalid min sensitivity"},
             Case{"discretizedmappedsensitivity", R"(max-sensitivity="-1")", "",
                  "(slider) WithMappedSensitivity: Invalid max sensitivity"},
             Case{"customreset", R"(custom-reset-value="a")", "", "Unknown character in expression a"},
         })
    {
        const std::string error = ErrorOf(c.type, c.attributes, c.children);
        if (c.error == "*")
            EXPECT_FALSE(error.empty()) << c.type << " " << c.attributes;
        else
            EXPECT_EQ(error.substr(0, c.error.size()), c.error) << c.type << " " << c.attributes << " " << c.children;
    }
    // Sets without the features need none of their parameters.
    EXPECT_NO_THROW(Make("softbar", "highlight", "", kRegionParam));
    EXPECT_NO_THROW(Make("softbar", "modulationdiscretized", R"(steps="0")", kAmountParam));
}

namespace
{
enum class Gesture
{
    kPress,
    kClick,
    kDoubleClick,
    kDragUp,
    kShiftDragUp,
};

// A slider on a window, vertical and 40 x 200 (0.004 a pixel) unless a
// test says otherwise; its main parameter starts at the value, its default
// 0.3 (mirrored 0.7).
struct Gestures : SetBehaviours
{
    ISlider& At(std::string_view view, const std::string& type, const std::string& attributes,
                const std::string& children, float value)
    {
        mSlider.reset();
        generator.mParams[1].mDefault = 0.3f;
        generator.HostSets(1, value);
        ISlider& slider = Show(Make(view, type, attributes, children), mWidth, mHeight);
        // As the builder leaves it: the component's attributes and drawables in place.
        UI::SmartComponent::GetSmartComponentAttribute(*mXmls.back()->Root, slider, context);
        slider.ResizeDrawables();
        slider.UpdateChildrenBounds();
        slider.UpdateAfterChildrenLoading();
        return slider;
    }
    void Make(Gesture gesture, juce::Point<int> at)
    {
        switch (gesture)
        {
        case Gesture::kPress:
            Press(at);
            break;
        case Gesture::kClick:
            Press(at);
            Release(at);
            break;
        case Gesture::kDoubleClick:
            DoubleClick(at);
            break;
        case Gesture::kDragUp:
            Drag(at, at - juce::Point<int>(0, 50));
            break;
        case Gesture::kShiftDragUp:
            Drag(at, at - juce::Point<int>(0, 50), juce::ModifierKeys::shiftModifier);
            break;
        }
    }
    using SetBehaviours::Make;
};

constexpr juce::Point<int> kCentre{20, 100};
// Beside a text slider's text.
constexpr juce::Point<int> kCorner{3, 3};
} // namespace

// The gestures of the notifier, mouse-down and custom-reset sets, also on a
// text slider whose text takes the press for its editor.
TEST_F(Gestures, ReleasePressAndResetSets)
{
    struct Case
    {
        const char* type;
        const char* view;
        const char* attributes;
        float start;
        Gesture gesture;
        juce::Point<int> at;
        float main;
        std::uint32_t other;
        float otherValue;
    };
    for (const Case& c : {
             // The release writes the edited value into "secondary" (its own value, not the mirror).
             Case{"mouseupnotifier", "slider", "", 0.2f, Gesture::kDragUp, kCentre, 0.4f, kSecondary, 0.4f},
             Case{"mouseupnotifier", "slider", R"(reverse="1")", 0.4f, Gesture::kDragUp, kCentre, 0.2f, kSecondary,
                  0.2f},
             Case{"mouseupnotifier", "softknob", "", 0.2f, Gesture::kClick, kCentre, 0.2f, kSecondary, 0.2f},
             // A double click leaves both at the default, reversed or not.
             Case{"mouseupnotifier", "slider", "", 0.8f, Gesture::kDoubleClick, kCentre, 0.3f, kSecondary, 0.3f},
             Case{"mouseupnotifier", "slider", R"(reverse="1")", 0.8f, Gesture::kDoubleClick, kCentre, 0.3f, kSecondary,
                  0.3f},
             // A press on a text slider's text goes to its editor alone.
             Case{"mouseupnotifier", "textslider", "", 0.2f, Gesture::kClick, kCentre, 0.2f, kSecondary, 0.0f},
             Case{"mouseupnotifier", "textslider", "", 0.2f, Gesture::kClick, kCorner, 0.2f, kSecondary, 0.2f},
             // The mouse-down parameter is 1 while the button is down.
             Case{"mousedownparam", "slider", "", 0.2f, Gesture::kPress, kCentre, 0.2f, kMouseDown, 1.0f},
             Case{"mousedownparam", "softknob", "", 0.2f, Gesture::kDragUp, kCentre, 0.4f, kMouseDown, 0.0f},
             Case{"mousedownparam", "textslider", "", 0.2f, Gesture::kPress, kCentre, 0.2f, kMouseDown, 0.0f},
             Case{"mousedownparam", "textslider", "", 0.2f, Gesture::kPress, kCorner, 0.2f, kMouseDown, 1.0f},
             // A double click resets to the custom value, but on a text slider's text to the default.
             Case{"customreset", "slider", R"(custom-reset-value="0.9")", 0.2f, Gesture::kDoubleClick, kCentre, 0.9f,
                  kSecondary, 0.0f},
             Case{"customreset", "textslider", R"(custom-reset-value="0.9")", 0.2f, Gesture::kDoubleClick, kCorner,
                  0.9f, kSecondary, 0.0f},
             Case{"customreset", "textslider", R"(custom-reset-value="0.9")", 0.2f, Gesture::kDoubleClick, kCentre,
                  0.3f, kSecondary, 0.0f},
         })
    {
        const std::string children = std::string(c.type) == "mousedownparam" ? kMouseDownParam : kSecondaryParam;
        At(c.view, c.type, c.attributes, children, c.start);
        generator.HostSets(kSecondary, 0.0f);
        generator.HostSets(kMouseDown, 0.0f);
        Make(c.gesture, c.at);
        EXPECT_NEAR(Value(1), c.main, 1e-4f) << c.type << " on " << c.view << " " << c.attributes << " at " << c.at.x;
        EXPECT_NEAR(Value(c.other), c.otherValue, 1e-4f)
            << c.type << " on " << c.view << " " << c.attributes << " at " << c.at.x;
        if (c.gesture == Gesture::kPress)
            Release(c.at);
    }
}

// The notifier ends the gesture itself: a slider that resets itself after a
// release does not start its reset.
TEST_F(Gestures, TheNotifierStartsNoAutomaticReset)
{
    for (const auto& [type, children, resetting] : std::vector<std::tuple<std::string, std::string, bool>>{
             {"", "", true},
             {"mouseupnotifier", kSecondaryParam, false},
         })
    {
        ISlider& slider = At("slider", type, R"(automatic-reset-ms="500")", children, 0.2f);
        Make(Gesture::kDragUp, kCentre);
        EXPECT_EQ(slider.mTimerReset.isTimerRunning(), resetting) << "'" << type << "'";
        slider.mTimerReset.stopTimer();
    }
}

// A magnetic modulation destination with a region: which parameter a drag
// edits, by modulation and modifier keys.
TEST_F(Gestures, TheMagneticModulationHighlightSetsDrags)
{
    struct Case
    {
        const char* type;
        bool modulated;
        bool region;
        Gesture gesture;
        float main;
        bool amountMoved;
        float lower;
        const char* view = "slider";
        juce::Point<int> at = kCentre;
        // On a soft bar's handle of the main value.
        bool onHandle = false;
    };
    for (const Case& c : {
             // Not modulated: the value, pulled into the zone.
             Case{"magneticmodulationhighlight", false, false, Gesture::kDragUp, 0.5f, false, -1.0f},
             // Modulated: a plain drag edits the amount, Shift the value.
             Case{"magneticmodulationhighlight", true, false, Gesture::kDragUp, 0.2f, true, -1.0f},
             Case{"magneticmodulationhighlight", true, false, Gesture::kShiftDragUp, 0.5f, false, -1.0f},
             // With a region being edited, Shift drags its lower end instead, stepped in the discretized set.
             Case{"magneticmodulationhighlight", true, true, Gesture::kShiftDragUp, 0.2f, false, 0.4f},
             Case{"magneticmodulationhighlightdiscretized", true, true, Gesture::kShiftDragUp, 0.2f, false, 0.5f},
             Case{"magneticmodulationhighlight", true, true, Gesture::kDragUp, 0.2f, true, 0.2f},
             // A knob with a centre gives its centre to the value (no feature is asked) and its ring to the features.
             Case{"magneticmodulationhighlight", true, true, Gesture::kDragUp, 0.5f, false, 0.2f, "softimageknob"},
             Case{"magneticmodulationhighlight", true, true, Gesture::kShiftDragUp, 0.5f, false, 0.2f, "softimageknob"},
             Case{"magneticmodulationhighlight",
                  true,
                  true,
                  Gesture::kDragUp,
                  0.2f,
                  true,
                  0.2f,
                  "softimageknob",
                  {20, 84}},
             // A soft bar gives the modulated drag to the amount, except on its handle of the main value.
             Case{"magneticmodulationhighlight", true, false, Gesture::kDragUp, 0.2f, true, -1.0f, "softbar"},
             Case{"magneticmodulationhighlight", true, false, Gesture::kDragUp, 0.5f, false, -1.0f, "softbar", kCentre,
                  true},
         })
    {
        generator.mParams[kAmount].mValue = 0.5f;
        generator.mParams[kRegion].mData = c.region ? Bytes(0.2f, 0.8f) : Bytes(-1.0f, -1.0f);
        ISlider& slider = At(c.view, c.type, R"(steps="5" main-param-handle-size="10")",
                             kZone + kAmountParam + kRegionParam + kEditParams, 0.2f);
        dynamic_cast<JVL::WithModulationDisplay&>(slider).SetModulated(c.modulated);
        juce::Point<int> at = c.at;
        if (c.onHandle)
            at = slider.GetValueBounds(slider.ViewValue(1), 10.0f).getCentre().roundToInt();
        Make(c.gesture, at);
        const auto what = [&] {
            return std::string(c.type) + " on " + c.view + " modulated " + std::to_string(c.modulated) + " region " +
                   std::to_string(c.region) + " gesture " + std::to_string(static_cast<int>(c.gesture));
        };
        EXPECT_NEAR(Value(1), c.main, 1e-4f) << what();
        EXPECT_EQ(Value(kAmount) != 0.5f, c.amountMoved) << what() << " amount " << Value(kAmount);
        float lower = 0.0f;
        std::memcpy(&lower, generator.mParams[kRegion].mData.data(), 4);
        EXPECT_NEAR(lower, c.lower, 1e-4f) << what();
    }
}

namespace
{
// The slider as the window paints it, its children included.
juce::Image PaintedImage(ISlider& slider)
{
    return slider.createComponentSnapshot(slider.getLocalBounds(), true, 1.0f);
}

// A rising curve is a reversed slider, which reads every bound parameter
// mirrored, its switches included: these tables want it falling.
std::string Unreversed(std::string_view view)
{
    return view == "curveslopeslider" ? R"(rising="0" )" : "";
}
} // namespace

// The region and the modulation amount exist on every view but only the
// views that can draw a range or a value show them; on the others the
// region's parameter still follows a double click.
TEST_F(Gestures, WhichViewsShowTheRegionAndTheAmount)
{
    struct Case
    {
        const char* view;
        bool drawsRegion;
        bool drawsAmount;
        // Where a click edits the region: beside a text's editor, on a knob's ring around its centre.
        juce::Point<int> at = kCentre;
    };
    const std::string children = kAmountParam + kRegionParam + kEditParams;
    for (const Case& c : {
             Case{"slider", false, false},
             Case{"softbar", true, true},
             Case{"softknob", true, true},
             Case{"softimageknob", true, true, {20, 84}},
             Case{"slidingknob", true, true},
             Case{"imageslider", false, false},
             Case{"textslider", false, true, kCorner},
             Case{"imagetextslider", false, false},
             Case{"curveslopeslider", false, false},
         })
    {
        generator.mParams[kRegion].mData = Bytes(0.2f, 0.8f);
        generator.mParams[kAmount].mValue = 0.9f;
        ISlider& slider =
            At(c.view, "modulationhighlight", R"(highlight-color="FFFFFF00" )" + Unreversed(c.view), children, 0.5f);
        const juce::Image withRegion = PaintedImage(slider);
        generator.mParams[kRegion].mData = Bytes(-1.0f, -1.0f);
        generator.HostSets(kRegion, 0.0f);
        EXPECT_EQ(!SamePixels(withRegion, PaintedImage(slider)), c.drawsRegion) << c.view << ": region";
        const juce::Image unmodulated = PaintedImage(slider);
        dynamic_cast<JVL::WithModulationDisplay&>(slider).SetModulated(true);
        EXPECT_EQ(!SamePixels(unmodulated, PaintedImage(slider)), c.drawsAmount) << c.view << ": amount";
        dynamic_cast<JVL::WithModulationDisplay&>(slider).SetModulated(false);
        // Drawn or not, a double click moves an existing region to the value.
        generator.mParams[kRegion].mData = Bytes(0.1f, 0.2f);
        DoubleClick(c.at);
        float bounds[2] = {0.0f, 0.0f};
        std::memcpy(bounds, generator.mParams[kRegion].mData.data(), 8);
        EXPECT_NEAR(bounds[0], 0.5f, 1e-5f) << c.view;
        EXPECT_NEAR(bounds[1], 0.75f, 1e-5f) << c.view;
    }
}

namespace
{
bool Empty(const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y).getAlpha() != 0)
                return false;
    return true;
}
} // namespace

// A slider is created with its switch off whatever the switch parameter
// holds; once the switch parameter reports on, the view's body is no longer
// painted, only the features (a fader's cap, the switch image).
TEST_F(Gestures, TheSwitchHidesTheBodyFromItsFirstReport)
{
    const char* const cap = R"(fader-size="8" fader-color="FF55C1FF" )";
    for (const std::string_view view : JVL::GetSliderViewNames())
        for (const auto& [type, attributes, children] : std::vector<std::tuple<std::string, std::string, std::string>>{
                 {"switch", "", kSwitchParam},
                 {"magneticswitch", "", kZone + kSwitchParam},
                 {"magneticfaderswitch", cap, kZone + kSwitchParam},
             })
        {
            const bool fader = type == "magneticfaderswitch";
            generator.mParams[kSwitch].mValue = 1.0f;
            ISlider& slider = At(view, type, attributes + Unreversed(view) + R"(bg-color="FF30343A")", children, 0.5f);
            EXPECT_EQ(slider.mFeatureDisplayState, 0) << type << " on " << view;
            // The image text slider shows item texts only, the plain slider no body: nothing here.
            EXPECT_EQ(Empty(PaintedImage(slider)), (view == "imagetextslider" || view == "slider") && !fader)
                << type << " on " << view;
            generator.HostSets(kSwitch, 1.0f);
            EXPECT_EQ(slider.mFeatureDisplayState, 1) << type << " on " << view;
            EXPECT_EQ(Empty(PaintedImage(slider)), !fader) << type << " on " << view << ": only the cap is left";
            generator.HostSets(kSwitch, 0.0f);
            EXPECT_EQ(slider.mFeatureDisplayState, 0) << type << " on " << view;
        }
}

// Where a slider takes clicks: the view's shape, narrowed to the fader's
// cap when the fader asks for it, and everywhere without the alpha test.
TEST_F(Gestures, WhereTheSlidersTakeClicks)
{
    struct Case
    {
        const char* type;
        std::string attributes;
        std::string children;
        bool onCap;
        bool offCap;
    };
    const std::string capOnly = R"(fader-size="8" enable-hit-test="1" )";
    const std::string coloured = capOnly + R"(fader-color="FF55C1FF")";
    for (const Case& c : {
             Case{"magneticfaderswitch", coloured, kZone + kSwitchParam, true, false},
             Case{"magneticfaderswitch", coloured + R"( alpha-hit-test="0")", kZone + kSwitchParam, true, true},
             Case{"magneticfaderswitch", R"(fader-size="8")", kZone + kSwitchParam, true, true},
             Case{"randomfader", coloured, "", true, false},
             Case{"magneticrandomfader", coloured, kZone, true, false},
             // A cap without colour or image is no cap: nothing takes the click.
             Case{"randomfader", capOnly, "", false, false},
             Case{"randomfader", capOnly + R"(alpha-hit-test="0")", "", true, true},
             Case{"mousedownparam", "", kMouseDownParam, true, true},
             Case{"magneticswitch", "", kZone + kSwitchParam, true, true},
         })
    {
        ISlider& slider = At("softbar", c.type, c.attributes, c.children, 0.5f);
        EXPECT_EQ(slider.hitTest(20, 100), c.onCap) << c.type << " " << c.attributes << " on the cap";
        EXPECT_EQ(slider.hitTest(20, 20), c.offCap) << c.type << " " << c.attributes << " off the cap";
    }
}

// Hidden at the default: a block in the hiding colour inside the border, or
// a transparent component; a reversed slider hides at its own default.
TEST_F(Gestures, TheHiddenAndVaryingFeedbackSetHidesAtTheDefault)
{
    struct Case
    {
        const char* view;
        std::string attributes;
        float value;
        bool hidden;
    };
    const std::string reversed = R"(reverse="1" )";
    for (const Case& c : {
             Case{"softbar", "", 0.3f, true},
             Case{"softbar", "", 0.31f, false},
             Case{"softbar", "", std::nextafter(0.3f, 1.0f), false},
             Case{"softbar", reversed, 0.3f, true},
             Case{"softbar", reversed, 0.7f, false},
             Case{"slider", "", 0.3f, true},
             Case{"softknob", "", 0.3f, true},
             Case{"textslider", "", 0.3f, true},
             Case{"curveslopeslider", "", 0.3f, true},
         })
        for (const bool componentMode : {false, true})
        {
            const std::string attributes =
                c.attributes + R"(hidding-color="FFFF0000" )" + (componentMode ? R"(hide-component-mode="1")" : "");
            ISlider& slider = At(c.view, "magnetichiddenandvaryingfeedback", attributes, kZone, c.value);
            const juce::Colour centre = PaintedImage(slider).getPixelAt(kCorner.x, kCorner.y);
            const auto what = [&] { return std::string(c.view) + " " + attributes + " at " + std::to_string(c.value); };
            if (componentMode)
            {
                EXPECT_EQ(slider.getAlpha(), c.hidden ? 0.0f : 1.0f) << what();
                EXPECT_NE(centre, juce::Colour(0xFFFF0000u)) << what() << ": no block in component mode";
            }
            else
            {
                EXPECT_EQ(slider.getAlpha(), 1.0f) << what();
                EXPECT_EQ(centre == juce::Colour(0xFFFF0000u), c.hidden) << what();
            }
        }
}

// The mouse-down parameter never stays at 1: a slider closed while its
// button is down lets it go as a release would, as a gesture of its own.
TEST_F(Gestures, TheMouseDownParameterIsLetGoWhenTheSliderGoesWhilePressed)
{
    for (const bool released : {false, true})
    {
        At("softbar", "mousedownparam", "", kMouseDownParam, 0.2f);
        Press(kCentre);
        ASSERT_FLOAT_EQ(Value(kMouseDown), 1.0f);
        if (released)
            Release(kCentre);
        generator.mCalls.clear();
        mSlider.reset();
        juce::ModifierKeys::currentModifiers = {};
        EXPECT_FLOAT_EQ(Value(kMouseDown), 0.0f) << "released " << released;
        Strings calls;
        for (const std::string& call : generator.mCalls)
            if (call.find(" 81") != std::string::npos)
                calls.push_back(call);
        EXPECT_EQ(calls, released ? Strings{} : (Strings{"begin 81", "value 81 0", "end 81"}))
            << "released " << released;
    }
}

// The sum's two directions undo each other for every offset type: the
// offset written back from a result gives that result again, unless the
// offset had to be clamped.
TEST_F(Gestures, TheSumsTwoDirectionsUndoEachOther)
{
    struct Case
    {
        const char* offsetType;
        float base;
        float result;
        float offset;
        float again;
    };
    for (const Case& c : {
             Case{"positive", 0.25f, 0.5f, 0.25f, 0.5f},
             Case{"positive", 0.6f, 0.9f, 0.3f, 0.9f},
             Case{"positive", 0.6f, 0.4f, 0.0f, 0.6f},
             Case{"negative", 0.75f, 0.5f, 0.75f, 0.5f},
             Case{"negative", 0.25f, 0.25f, 1.0f, 0.25f},
             Case{"negative", 0.25f, 0.5f, 1.0f, 0.25f},
             Case{"bipolar", 0.6f, 0.4f, 0.4f, 0.4f},
             Case{"bipolar", 0.25f, 0.9f, 0.825f, 0.9f},
             Case{"", 0.2f, 0.7f, 0.75f, 0.7f},
         })
    {
        generator.mParams[kSumBase].mValue = c.base;
        At("slider", "parametersum", std::string(R"(sum-offset-type=")") + c.offsetType + "\"", kSumParams, c.result);
        generator.HostSets(1, c.result);
        EXPECT_NEAR(Value(kSumOffset), c.offset, 1e-6f) << c.offsetType << " " << c.base << " " << c.result;
        generator.HostSets(kSumOffset, Value(kSumOffset));
        EXPECT_NEAR(Value(1), c.again, 1e-6f) << c.offsetType << " " << c.base << " " << c.result;
    }
}

// The instrument editor's sum slider is built without an element: it gives
// the roles itself and makes the first synchronisation go from base and
// offset to the result, never into the offset.
TEST_F(Gestures, ASumSliderBuiltWithoutAnElement)
{
    using SumText = JVL::SliderComposer<JVL::TextSlider, JVL::FeatureSets::ParameterSum, JVL::WithParamSum>;
    struct Case
    {
        float base;
        float offset;
        float result;
    };
    for (const Case& c : {Case{0.2f, 0.75f, 0.7f}, Case{0.8f, 0.75f, 1.0f}, Case{0.5f, 0.0f, 0.0f}})
    {
        generator.mParams[kSumBase].mValue = c.base;
        generator.mParams[kSumOffset].mValue = c.offset;
        generator.mParams[1].mValue = 0.123f;
        const JVL::ISliderAttribute record;
        mSlider.reset();
        auto made = std::make_unique<SumText>("editor_Max", record, &generator,
                                              std::vector<std::uint32_t>{1, kSumBase, kSumOffset});
        made->mBaseIndex = 1;
        made->mOffsetIndex = 2;
        made->mResultIndex = 0;
        made->ForgetWrittenValues();
        SumText& slider = Show(std::move(made), 60, 20);
        slider.UpdateAfterChildrenLoading();
        generator.mCalls.clear();
        JVL::SyncSumSliderOnce(slider, kSumOffset);
        EXPECT_NEAR(Value(1), c.result, 1e-6f) << c.base << " + " << c.offset;
        EXPECT_EQ(generator.CallsOf("value 89"), Strings{}) << c.base << " + " << c.offset;
        // From then on it keeps the sum both ways.
        generator.HostSets(1, 0.5f);
        EXPECT_NEAR(Value(kSumOffset), (0.5f - c.base + 1.0f) / 2.0f, 1e-6f) << c.base << " + " << c.offset;
    }
}

// The random band runs from the lower end's cap to the upper end's, on a
// vertical slider and on a horizontal one.
TEST_F(Gestures, TheRandomBandSpansTheRangeEitherWay)
{
    const juce::Colour green(0xFF00FF00u);
    struct Case
    {
        bool horizontal;
        juce::Point<int> inBand;
        juce::Point<int> beyond;
    };
    for (const Case& c : {Case{false, {20, 70}, {20, 20}}, Case{false, {20, 130}, {20, 180}},
                          Case{true, {70, 20}, {20, 20}}, Case{true, {130, 20}, {180, 20}}})
        for (const char* type : {"randomfader", "magneticrandomfader"})
        {
            mWidth = c.horizontal ? 200 : 40;
            mHeight = c.horizontal ? 40 : 200;
            const std::string attributes = std::string(c.horizontal ? R"(horizontal="1" )" : "") +
                                           R"(fader-size="8" fader-color="FF55C1FF" rand-color="FF00FF00")";
            const std::string zones = std::string(type) == "randomfader" ? "" : R"(<zone from="0" to="1" val="0.5"/>)";
            generator.mParams[kOther].mValue = 0.0f;
            ISlider& slider =
                At("slider", type, attributes, zones + R"(<multiple_params param="85" title="rand-amount"/>)", 0.5f);
            EXPECT_NE(PaintedImage(slider).getPixelAt(c.inBand.x, c.inBand.y), green) << "no amount yet";
            generator.HostSets(kOther, 0.25f);
            const juce::Image image = PaintedImage(slider);
            EXPECT_EQ(image.getPixelAt(c.inBand.x, c.inBand.y), green) << type << " horizontal " << c.horizontal;
            EXPECT_NE(image.getPixelAt(c.beyond.x, c.beyond.y), green) << type << " horizontal " << c.horizontal;
        }
}
// The wheel: the magnetic sets step from zone to zone (or swallow it), the
// others turn it into drag steps that go through their value chain.
TEST_F(Gestures, WhatTheWheelDoes)
{
    const std::string threeZones =
        R"(<zone from="0" to="0.2" val="0"/><zone from="0.4" to="0.6" val="0.5"/><zone from="0.8" to="1" val="1"/>)";
    struct Case
    {
        const char* type;
        std::string attributes;
        std::string children;
        int ticks;
        float expected;
    };
    for (const Case& c : {
             // 2 px a tick at 0.004 a pixel: 16 ticks pass half a step of 0.25.
             Case{"discretized", R"(steps="5")", "", 15, 0.5f},
             Case{"discretized", R"(steps="5")", "", 16, 0.75f},
             Case{"modulationdiscretized", R"(steps="5")", kAmountParam, 15, 0.5f},
             Case{"modulationdiscretized", R"(steps="5")", kAmountParam, 16, 0.75f},
             Case{"modulationhighlightdiscretized", R"(steps="5")", kAmountParam + kRegionParam, 16, 0.75f},
             Case{"modulationhighlight", "", kAmountParam + kRegionParam, 5, 0.54f},
             Case{"mouseupnotifier", "", kSecondaryParam, 5, 0.54f},
             // Zone to zone, one tick each; no zone beyond swallows the wheel.
             Case{"magneticdiscretized", R"(steps="5")", threeZones, 1, 1.0f},
             Case{"magneticdiscretized", R"(steps="5")", kZone, 3, 0.5f},
             Case{"magneticmodulationhighlight", "", threeZones + kAmountParam + kRegionParam, 1, 1.0f},
             Case{"magneticswitch", "", threeZones + kSwitchParam, 1, 1.0f},
             Case{"magneticrandomfader", R"(fader-size="8")", threeZones, 1, 1.0f},
             Case{"magneticfeedback", "", threeZones, 1, 1.0f},
         })
    {
        At("slider", c.type, R"(use-wheel="1" )" + c.attributes, c.children, 0.5f);
        for (int i = 0; i < c.ticks; ++i)
            Wheel(kCentre, 0.1f);
        EXPECT_NEAR(Value(1), c.expected, 1e-5f) << c.type << " " << c.attributes << " after " << c.ticks;
    }
}

// What uncovers a slider hidden at its default: a press on it, the focus in
// its text editor; in component mode it is transparent but still takes drags.
TEST_F(Gestures, WhatUncoversAHiddenSlider)
{
    const juce::Colour red(0xFFFF0000u);
    const char* const type = "magnetichiddenandvaryingfeedback";
    const std::string free = R"(<zone from="0" to="1" val-from="0" val-to="1"/>)";
    {
        ISlider& slider = At("softbar", type, R"(hidding-color="FFFF0000")", free, 0.3f);
        EXPECT_EQ(PaintedImage(slider).getPixelAt(kCorner.x, kCorner.y), red);
        Press(kCentre);
        EXPECT_NE(PaintedImage(slider).getPixelAt(kCorner.x, kCorner.y), red) << "pressed";
        Release(kCentre);
        EXPECT_EQ(PaintedImage(slider).getPixelAt(kCorner.x, kCorner.y), red) << "released";
    }
    {
        ISlider& slider = At("textslider", type, R"(hidding-color="FFFF0000")", free, 0.3f);
        EXPECT_EQ(PaintedImage(slider).getPixelAt(kCorner.x, kCorner.y), red);
        // A click on the text arms the editor, a digit opens it with the focus.
        Press(kCentre);
        Release(kCentre);
        Pump(20);
        slider.keyPressed(juce::KeyPress('5', {}, static_cast<juce::juce_wchar>('5')));
        Pump(20);
        ASSERT_TRUE(slider.hasKeyboardFocus(true) && !slider.hasKeyboardFocus(false));
        EXPECT_NE(PaintedImage(slider).getPixelAt(kCorner.x, kCorner.y), red) << "its editor has the focus";
    }
    {
        ISlider& slider = At("slider", type, R"(hide-component-mode="1")", free, 0.3f);
        EXPECT_EQ(slider.getAlpha(), 0.0f);
        Make(Gesture::kDragUp, kCentre);
        EXPECT_NEAR(Value(1), 0.5f, 1e-4f) << "a transparent slider still drags";
        EXPECT_EQ(slider.getAlpha(), 1.0f);
    }
}

// A click beside a fader's cap jumps there, through the set's value chain:
// pulled into the zone under the pointer on the magnetic sets.
TEST_F(Gestures, AFadersJumpGoesThroughTheZones)
{
    const std::string threeZones =
        R"(<zone from="0" to="0.2" val="0"/><zone from="0.4" to="0.6" val="0.5"/><zone from="0.8" to="1" val="1"/>)";
    const std::string fader = R"(fader-size="8" fader-color="FF55C1FF")";
    struct Case
    {
        const char* type;
        std::string children;
        juce::Point<int> at;
        float expected;
        float tolerance;
    };
    for (const Case& c : {
             Case{"magneticfaderswitch", threeZones + kSwitchParam, {20, 20}, 1.0f, 0.0f},
             Case{"magneticfaderswitch", threeZones + kSwitchParam, {20, 180}, 0.0f, 0.0f},
             Case{"magneticrandomfader", threeZones, {20, 20}, 1.0f, 0.0f},
             Case{"magneticrandomfader", threeZones, {20, 180}, 0.0f, 0.0f},
             // Without zones the value lands where the pointer is, about 0.9 and 0.1.
             Case{"randomfader", "", {20, 20}, 0.9f, 0.03f},
             Case{"randomfader", "", {20, 180}, 0.1f, 0.03f},
         })
    {
        At("slider", c.type, fader, c.children, 0.5f);
        Make(Gesture::kClick, c.at);
        EXPECT_NEAR(Value(1), c.expected, c.tolerance + 1e-5f) << c.type << " at " << c.at.y;
    }
}
