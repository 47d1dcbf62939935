// The highlighted region on sliders built from GUI XML: set-up errors, when
// it shows and can be edited, drags of its two ends through a window, the
// double click, the container's interface, the "HasHighlight" signal, and
// one picture.

#include "juceveloranlib/src/widgets/sliders/SliderComposer.h"
#include "juceveloranlib/src/widgets/sliders/SoftBar.h"
#include "juceveloranlib/src/widgets/sliders/SoftKnob.h"
#include "juceveloranlib/src/widgets/sliders/features/WithHighlightedRegion.h"
#include "juceveloranlib/src/widgets/sliders/features/tests/FeatureTestSupport.h"

#include <boost/signals2.hpp>

#include <cstring>
#include <limits>

using namespace SliderTest;
using namespace FeatureTest;
using JVL::WithHighlightedRegion;
using Region = WithHighlightedRegion::Region;

namespace
{
// The composer takes a feature set as its second argument. This one is local to these tests and
// supplies just a name.
struct HighlightSet
{
    static constexpr std::string_view kName = "highlight";
};
using Highlight = JVL::SliderComposer<DrawingRecorder, HighlightSet, WithHighlightedRegion>;
using HighlightSlider = JVL::SliderComposer<ISlider, HighlightSet, WithHighlightedRegion>;
using HighlightBar = JVL::SliderComposer<JVL::SoftBar, HighlightSet, WithHighlightedRegion>;
using HighlightKnob = JVL::SliderComposer<JVL::SoftKnob, HighlightSet, WithHighlightedRegion>;

// The XML in kSwitches and in Highlights::Xml repeats these ids as literals, so both have to
// change together with them.
constexpr std::uint32_t kRegion = 70;
constexpr std::uint32_t kOn = 71;
constexpr std::uint32_t kEdit = 72;
constexpr std::uint32_t kHover = 73;

// The layout of the region parameter: the lower end in bytes 0 to 3 and the upper end in bytes 4
// to 7, as floats in the machine's byte order.
std::vector<std::uint8_t> Bytes(float lo, float hi)
{
    std::vector<std::uint8_t> bytes(8);
    std::memcpy(bytes.data(), &lo, 4);
    std::memcpy(bytes.data() + 4, &hi, 4);
    return bytes;
}

// Reverses Bytes. It needs at least 8 bytes, since memcpy does not check the length.
Region RegionOf(const std::vector<std::uint8_t>& bytes)
{
    Region region;
    std::memcpy(&region.first, bytes.data(), 4);
    std::memcpy(&region.second, bytes.data() + 4, 4);
    return region;
}

// Passed to Xml by default. A test that gives an empty string instead gets a slider with the
// region alone and no switches.
const char* const kSwitches = R"(<multiple_params param="71" title="highlight-on"/>)"
                              R"(<multiple_params param="72" title="highlight-edit"/>)"
                              R"(<multiple_params param="73" title="highlight-hover"/>)";

// The starting state is no region, shown and editable, not hovered. Tests change the parameters
// first and then build the slider, apart from those that follow its reaction to an update.
struct Highlights : FeatureFixture
{
    Highlights()
    {
        generator.mParams[1] = MakeParam("cutoff", 0.3f, 0.5f);
        generator.mParams[kRegion] = MakeParam("region", 0.0f, 0.0f, 0, 8);
        // Both ends at -1 stand for "no region".
        generator.mParams[kRegion].mData = Bytes(-1.0f, -1.0f);
        generator.mParams[kOn] = MakeParam("on", 1.0f, 1.0f, 2);
        generator.mParams[kEdit] = MakeParam("edit", 1.0f, 1.0f, 2);
        generator.mParams[kHover] = MakeParam("hover", 0.0f, 0.0f, 2);
    }
    static std::string Xml(const std::string& attributes, const std::string& more = kSwitches,
                           const std::string& element = "slider")
    {
        return "<" + element + R"( param="1" )" + attributes +
               R"(><multiple_params param="70" title="highlighted-region"/>)" + more + "</" + element + ">";
    }
    // Writes the stored bytes without telling a slider. One that already exists meets the new
    // region when it next reads the parameter.
    void SetRegion(float lo, float hi) { generator.mParams[kRegion].mData = Bytes(lo, hi); }
    Region Stored() { return RegionOf(generator.mParams[kRegion].mData); }
    // A vertical slider of 40 x 250 (0.004 a pixel), the region set first.
    HighlightSlider& At(float lo, float hi)
    {
        // The previous slider goes first, so no live slider is attached to the region while its
        // bytes are replaced.
        mSlider.reset();
        SetRegion(lo, hi);
        return Show(FromXml<HighlightSlider>(Xml("")), 40, 250);
    }
};
} // namespace

TEST_F(Highlights, SetUpErrors)
{
    struct Case
    {
        std::string xml;
        const char* error;
    };
    // Parameter 80 carries no data at all and 81 carries 4 bytes, half of what two floats need.
    // Both end in the same message.
    generator.mParams[80] = MakeParam("float", 0.0f, 0.0f);
    generator.mParams[81] = MakeParam("data", 0.0f, 0.0f, 0, 4);
    generator.mParams[81].mData.assign(4, 0);
    for (const Case& c : {
             Case{R"(<slider param="1"/>)",
                  "WithHighlightedRegion: Can't find highlighted-region parameter for component slider"},
             Case{R"(<slider param="1"><multiple_params param="80" title="highlighted-region"/></slider>)",
                  "WithHighlightedRegion: highlighted-region parameter must be a data of size 8. (min value & max "
                  "value)slider"},
             Case{R"(<slider param="1"><multiple_params param="81" title="highlighted-region"/></slider>)",
                  "WithHighlightedRegion: highlighted-region parameter must be a data of size 8. (min value & max "
                  "value)slider"},
         })
        EXPECT_EQ(AnyMessageOf([&] { FromXml<Highlight>(c.xml); }), c.error) << c.xml;
}

TEST_F(Highlights, WhenItShows)
{
    struct Case
    {
        const char* attributes;
        std::string more;
        // A half still counts as off and 0.6 as on. The value is ignored when the switches are
        // left out of the XML, as in the first case.
        float on;
        float edit;
        float hover;
        // A range is written as its two ends, not as a start and a length.
        Strings drawn;
    };
    for (const Case& c : {
             // Without "highlight-on" it always shows.
             Case{"", "", 0.0f, 0.0f, 0.0f, {"range 0.2 0.6 ffffff00"}},
             Case{"", kSwitches, 0.5f, 1.0f, 0.0f, {}},
             Case{"", kSwitches, 0.6f, 1.0f, 0.0f, {"range 0.2 0.6 ffffff00"}},
             // Hovered elsewhere, it shows while "highlight-on" is off.
             Case{"", kSwitches, 0.0f, 0.0f, 1.0f, {"range 0.2 0.6 ffffff00"}},
             Case{R"(highlight-color="FF00A0FF")", "", 0.0f, 0.0f, 0.0f, {"range 0.2 0.6 ff00a0ff"}},
         })
    {
        SetRegion(0.2f, 0.6f);
        generator.mParams[kOn].mValue = c.on;
        generator.mParams[kEdit].mValue = c.edit;
        generator.mParams[kHover].mValue = c.hover;
        auto slider = FromXml<Highlight>(Xml(c.attributes, c.more));
        EXPECT_EQ(slider->Painted(), c.drawn) << c.attributes << " on " << c.on << " hover " << c.hover;
    }
    SetRegion(-1.0f, -1.0f);
    auto none = FromXml<Highlight>(Xml(""));
    EXPECT_EQ(none->Painted(), Strings{}) << "no region";
    // A block holding NaN counts as no region.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    SetRegion(nan, 0.5f);
    auto damaged = FromXml<Highlight>(Xml(""));
    EXPECT_EQ(damaged->Painted(), Strings{});
    // One NaN end is enough to discard the pair. ReadRegion returns kNoRegion itself and not the
    // damaged numbers; a pair with NaN would not equal anything, not even itself.
    EXPECT_TRUE(damaged->ReadRegion() == WithHighlightedRegion::kNoRegion);
}

// One pixel is 0.004, and the ends keep at least 0.05 between them. Whichever end is dragged moves
// the other when it comes too close, so a long drag ends with the pair against 0 or 1 and not with
// the ends crossed.
TEST_F(Highlights, DraggingTheEnds)
{
    struct Case
    {
        float lo;
        float hi;
        bool lower;
        int pixels; // upwards
        // The lower end at 95 px goes to 0.2 + 0.38 = 0.58 and takes the upper to 0.63. At 195 px
        // it would reach 0.98, but stops at 0.95 to leave room below 1. The upper end at -95 px
        // goes to 0.6 - 0.38 = 0.22; at -143 px it would reach 0.028 and stops at 0.05, with the
        // lower end at 0.
        Region after;
    };
    for (const Case& c : {
             // Shift moves the lower end, no modifier the upper one.
             Case{0.2f, 0.6f, true, 25, {0.3f, 0.6f}},
             Case{0.2f, 0.6f, false, 25, {0.2f, 0.7f}},
             // The lower end pushes the upper one 0.05 ahead, up to 1.
             Case{0.2f, 0.6f, true, 95, {0.58f, 0.63f}},
             Case{0.2f, 0.6f, true, 195, {0.95f, 1.0f}},
             // The upper end pushes the lower one down, down to 0.
             Case{0.2f, 0.6f, false, -95, {0.17f, 0.22f}},
             Case{0.2f, 0.6f, false, -143, {0.0f, 0.05f}},
         })
    {
        At(c.lo, c.hi);
        generator.mCalls.clear();
        // Window coordinates grow downwards, so the pixels are subtracted to move up.
        Drag({20, 200}, {20, 200 - c.pixels}, c.lower ? juce::ModifierKeys::shiftModifier : juce::ModifierKeys(), false,
             5);
        const Region after = Stored();
        EXPECT_NEAR(after.first, c.after.first, 1e-4f) << c.lo << " " << c.lower << " " << c.pixels;
        EXPECT_NEAR(after.second, c.after.second, 1e-4f) << c.lo << " " << c.lower << " " << c.pixels;
        EXPECT_NEAR(Value(1), 0.3f, 1e-6f) << "the main value stays";
        // One begin and one end, both on the region parameter, even when the drag moves both ends.
        EXPECT_EQ(generator.CallsOf("begin"), Strings{"begin 70"});
        EXPECT_EQ(generator.CallsOf("end"), Strings{"end 70"});
    }
}

TEST_F(Highlights, SwitchingTheEndRestartsTheMeasure)
{
    auto& slider = At(0.2f, 0.6f);
    const auto left = juce::ModifierKeys::leftButtonModifier;
    const auto shift = juce::ModifierKeys::shiftModifier;
    Press({20, 200});
    Send({20, 175}, juce::ModifierKeys(left)); // upper end +0.1
    EXPECT_NEAR(Stored().second, 0.7f, 1e-4f);
    Send({20, 150}, juce::ModifierKeys(left | shift)); // now the lower end, measured from here
    // The step in which Shift appears changes nothing: its 25 px are dropped and the position
    // becomes the new starting point.
    EXPECT_NEAR(Stored().first, 0.2f, 1e-4f);
    Send({20, 125}, juce::ModifierKeys(left | shift));
    // Now 25 px from the switch add 0.1 to the lower end. Measured from the press, the 75 px would
    // have given 0.5.
    EXPECT_NEAR(Stored().first, 0.3f, 1e-4f);
    EXPECT_NEAR(Stored().second, 0.7f, 1e-4f);
    Release({20, 125});
    // The release carries no Shift, yet the end edited last stays selected.
    EXPECT_TRUE(slider.mEditingLowerEnd);
}

TEST_F(Highlights, NotEditable)
{
    struct Case
    {
        const char* attributes;
        float edit;
    };
    // Two separate ways to forbid editing: the switch parameter at 0, and the attribute while the
    // switch is at 1. The region stays visible in both, but the drag passes to the main value: 0.3
    // + 25 * 0.004 = 0.4.
    for (const Case c : {Case{"", 0.0f}, Case{R"(highlight-edit-range="0")", 1.0f}})
    {
        mSlider.reset();
        generator.mParams[kEdit].mValue = c.edit;
        SetRegion(0.2f, 0.6f);
        Show(FromXml<HighlightSlider>(Xml(c.attributes)), 40, 250);
        Drag({20, 200}, {20, 175});
        EXPECT_NEAR(Stored().second, 0.6f, 1e-6f) << c.attributes;
        EXPECT_NEAR(Value(1), 0.4f, 1e-5f) << "the main value moves instead";
        // The drag has moved the main value, so it goes back to 0.3 for the next pass and for the
        // last check.
        generator.HostSets(1, 0.3f);
    }
    // Without a region the gesture is the slider's.
    At(-1.0f, -1.0f);
    Drag({20, 200}, {20, 175});
    EXPECT_NEAR(Value(1), 0.4f, 1e-5f);
}

TEST_F(Highlights, DoubleClickAndTheContainersInterface)
{
    struct Case
    {
        float main;
        Region doubleClick;
        Region byDefault;
    };
    // A new region starts at the main value and is 0.25 wide: 0.3 gives 0.3-0.55. From 0.9 the
    // upper end would be 1.15 and is held at 1. There the two ways differ: the double click leaves
    // the lower end at 0.95, AddDefaultHighlight at 0.9.
    for (const Case& c : {
             Case{0.3f, {0.3f, 0.55f}, {0.3f, 0.55f}},
             Case{0.9f, {0.95f, 1.0f}, {0.9f, 1.0f}},
         })
    {
        generator.mParams[1].mValue = c.main;
        At(0.2f, 0.6f);
        DoubleClick({20, 100});
        EXPECT_NEAR(Stored().first, c.doubleClick.first, 1e-6f) << c.main;
        EXPECT_NEAR(Stored().second, c.doubleClick.second, 1e-6f) << c.main;
        EXPECT_NEAR(Value(1), c.main, 1e-6f) << "no reset of the main value";

        // AddDefaultHighlight acts when there is no region, so the one left by the double click
        // has to be removed first.
        SetRegion(-1.0f, -1.0f);
        auto slider = FromXml<HighlightSlider>(Xml(""));
        // Used through the interface, as a container does that does not know the composed type.
        JVL::Highlightable& highlightable = *slider;
        EXPECT_EQ(highlightable.GetHighlightParamId(), kRegion);
        highlightable.AddDefaultHighlight();
        EXPECT_NEAR(Stored().first, c.byDefault.first, 1e-6f) << c.main;
        EXPECT_NEAR(Stored().second, c.byDefault.second, 1e-6f) << c.main;
        // On an existing region it changes nothing.
        SetRegion(0.1f, 0.2f);
        highlightable.AddDefaultHighlight();
        EXPECT_NEAR(Stored().first, 0.1f, 1e-6f);
    }
}

// The signal does not follow the stored region alone. It sends 1 when a region exists and is
// editable or hovered, and 0 when that stops being so.
TEST_F(Highlights, RemovingAndTheSignal)
{
    SetRegion(-1.0f, -1.0f);
    auto slider = FromXml<Highlight>(Xml(""));
    auto heard = Listen(*slider, "HasHighlight");
    slider->AddDefaultHighlight();
    EXPECT_EQ(*heard, std::vector<int>{1}) << "created while editable";
    generator.HostSets(kEdit, 0.0f);
    // The region is still stored here; losing the edit switch is enough to send 0.
    EXPECT_EQ(*heard, (std::vector<int>{1, 0})) << "editing switched off";
    generator.HostSets(kHover, 1.0f);
    EXPECT_EQ(*heard, (std::vector<int>{1, 0, 1})) << "hovered";
    // Cleared so that the data calls checked below come from the two removals and not from the
    // creation.
    generator.mCalls.clear();
    UI::SignalSlotEntry slot;
    // An assertion and not an expectation, because the cast below needs a filled slot. any_cast
    // throws unless the type named is exactly the stored std::function<void()>.
    ASSERT_TRUE(slider->GetSlot("RemoveHighlight", slot));
    const auto remove = boost::any_cast<std::function<void()>>(slot.mValue);
    remove();
    remove();
    EXPECT_TRUE(Stored() == WithHighlightedRegion::kNoRegion);
    EXPECT_EQ(*heard, (std::vector<int>{1, 0, 1, 0}));
    // The entry gives the parameter id and the number of bytes written. The second call finds no
    // region and neither writes nor signals again.
    EXPECT_EQ(generator.CallsOf("data"), Strings{"data 70 8"}) << "written once, then nothing while it stays cleared";

    // A range that exists when the slider is made: the first update tells it.
    SetRegion(0.2f, 0.6f);
    auto made = FromXml<Highlight>(Xml(""));
    // Listening can begin only after the slider is built, so a signal sent during construction
    // would go unheard. The next parameter update reports the existing region instead.
    auto told = Listen(*made, "HasHighlight");
    generator.HostSets(kEdit, 1.0f);
    EXPECT_EQ(*told, std::vector<int>{1});
}

TEST_F(Highlights, Picture)
{
    Board board(*this, 150, 140);
    const auto add = [&](const std::string& element, float lo, float hi, float edit, float hover,
                         juce::Rectangle<int> at) {
        // The region needs a data parameter, so its id is taken from the board's counter and the
        // entry is filled in by hand; the two switches are ordinary values and come from
        // NextParam.
        const std::uint32_t region = board.mNextId++;
        generator.mParams[region] = MakeParam("region", 0.0f, 0.0f, 0, 8);
        generator.mParams[region].mData = Bytes(lo, hi);
        const std::uint32_t editId = board.NextParam(edit, 2);
        const std::uint32_t hoverId = board.NextParam(hover, 2);
        const std::string xml = "<" + element + R"( bg-color="FF30343A" fg-color="FF55C1FF" radius="0.8">)" +
                                R"(<multiple_params param=")" + std::to_string(region) +
                                R"(" title="highlighted-region"/><multiple_params param=")" + std::to_string(editId) +
                                R"(" title="highlight-edit"/><multiple_params param=")" + std::to_string(hoverId) +
                                R"(" title="highlight-hover"/></)" + element + ">";
        // Add takes the slider type as a template argument, which has to be known at compile time,
        // so the element name picks one of two calls.
        if (element == "softbar")
            board.Add<HighlightBar>(xml, 0.4f, at);
        else
            board.Add<HighlightKnob>(xml, 0.4f, at);
    };
    // No highlight-on switch is in this XML, so each region shows. The bar has both switches off,
    // and the knobs go through neither, editable, and editable while hovered.
    add("softbar", 0.2f, 0.7f, 0.0f, 0.0f, {10, 10, 20, 120});
    add("softknob", 0.2f, 0.7f, 0.0f, 0.0f, {40, 10, 60, 60});
    add("softknob", 0.1f, 0.5f, 1.0f, 0.0f, {40, 75, 60, 60});
    add("softknob", 0.5f, 0.9f, 1.0f, 1.0f, {85, 40, 60, 60});
    board.mBoard->setVisible(true);
    EXPECT_TRUE(MatchesGolden(Snapshot(*board.mBoard), "highlight"));
}
