// The fader cap: set-up errors, geometry, hits, jumps and sensitivity as
// tables over sliders built from GUI XML, and one picture of the shapes.

#include "juceveloranlib/src/graphics/VeloranImageManager.h"
#include "juceveloranlib/src/widgets/sliders/SliderComposer.h"
#include "juceveloranlib/src/widgets/sliders/SliderFeatureSets.h"
#include "juceveloranlib/src/widgets/sliders/Sliders.h"
#include "juceveloranlib/src/widgets/sliders/SoftBar.h"
#include "juceveloranlib/src/widgets/sliders/features/WithFader.h"
#include "juceveloranlib/src/widgets/sliders/features/tests/FeatureTestSupport.h"

using namespace SliderTest;
using namespace FeatureTest;

namespace
{
using Fader = JVL::SliderComposer<ISlider, JVL::FeatureSets::Fader, JVL::WithFader>;

// Shared fixture for the fader tests. It fills the fixture's folder with small pictures before a
// test body runs, so XML attributes such as fader-image can refer to them by bare file name.
struct Faders : FeatureFixture
{
    Faders()
    {
        // The first two caps share one size, 30 wide and 12 high, which lets them pair as normal
        // and disabled image. The sides differ so that a test can tell whether the width or the
        // height was taken as the fader size.
        WriteBox(mFolder / "cap.png", juce::Colour(0xFFE8C547u), 30, 12);
        WriteBox(mFolder / "cap_off.png", juce::Colour(0xFF707070u), 30, 12);
        // Narrower than cap.png by 10 pixels, so pairing the two has to fail with the size
        // mismatch error.
        WriteBox(mFolder / "cap_small.png", juce::Colour(0xFF707070u), 20, 12);
        // The file exists but holds plain text, so set-up gets past the missing file error and
        // fails when it asks for the picture's size.
        WriteText(mFolder / "broken.png", "not a picture");
    }
};
} // namespace

// Builds a slider from each row's attributes, pasted into a slider element on parameter 1, and
// compares the full text of the resulting error. A change of wording, or of which check fires
// first, therefore breaks a row.
TEST_F(Faders, SetUpErrors)
{
    struct Case
    {
        const char* attributes;
        const char* error;
    };
    // A fader-size of 0 counts as no size at all. An empty fader-shape is an error and not a
    // request for the default, which is why its message has two spaces in a row. In the last row
    // fader-glow is not written: the glow size alone turns the glow on, and that is enough to
    // clash with the inner shadow.
    for (const Case c : {
             Case{"", "Fader slider needs a fader-image or a fader-size"},
             Case{R"(fader-size="0")", "Fader slider needs a fader-image or a fader-size"},
             Case{R"(fader-size="8" fader-shape="Circle")", "slider: Fader shape Circle doesn't exist."},
             Case{R"(fader-size="8" fader-shape="")", "slider: Fader shape  doesn't exist."},
             Case{R"(fader-image="none.png")", "Fader image none.png doesn't exist."},
             Case{R"(fader-size="8" fader-image-disabled="cap_off.png")",
                  "Fader slider needs a fader-image to have a fader-image-disabled"},
             Case{R"(fader-image="cap.png" fader-image-disabled="none.png")",
                  "Fader disabled image none.png doesn't exists."},
             Case{R"(fader-image="cap.png" fader-image-disabled="cap_small.png")",
                  "The sizes of images fader-image and fader-image-disabled do not match"},
             Case{R"(fader-image="broken.png")", "Can't get size of image: broken.png"},
             Case{R"(fader-size="8" fader-with-text="1" fader-with-static-text="1")",
                  "slider: cannot have both fader-display-text and fader-display-static-text."},
             Case{R"(fader-size="8" fader-glow="1" fader-inner-shadow-radius="2")",
                  "slider: fader-glow and fader-inner-shadow-radius are exclusive."},
             Case{R"(fader-size="8" fader-glow-size="4" fader-inner-shadow-radius="0.5")",
                  "slider: fader-glow and fader-inner-shadow-radius are exclusive."},
         })
        EXPECT_EQ(AnyMessageOf([&] { FromXml<Fader>(std::string(R"(<slider param="1" )") + c.attributes + "/>"); }),
                  c.error)
            << c.attributes;
}

// Checks what set-up leaves in the slider's fields, including values implied by other attributes.
TEST_F(Faders, AttributesReadAtSetUp)
{
    struct Case
    {
        const char* attributes;
        bool glow;
        float glowSize;
        float size;
        std::int32_t release;
    };
    // Giving fader-glow-size switches the glow on, but an explicit fader-glow of 0 wins and the
    // size of 5 is still kept. Without a glow size the field holds 17. An inner shadow radius of 0
    // does not count as a shadow, so it may stand beside the glow. Setting automatic-reset-ms
    // moves the release position to the middle.
    for (const Case c : {
             Case{R"(fader-size="8")", false, 17.0f, 8.0f, ISlider::kReleaseAtValue},
             Case{R"(fader-size="8" fader-glow-size="5")", true, 5.0f, 8.0f, ISlider::kReleaseAtValue},
             Case{R"(fader-size="8" fader-glow-size="5" fader-glow="0")", false, 5.0f, 8.0f, ISlider::kReleaseAtValue},
             Case{R"(fader-size="8" fader-glow="1" fader-inner-shadow-radius="0")", true, 17.0f, 8.0f,
                  ISlider::kReleaseAtValue},
             Case{R"(fader-size="8" automatic-reset-ms="100")", false, 17.0f, 8.0f, ISlider::kReleaseAtMiddle},
             Case{R"(fader-size="8" drag-release-pos="click")", false, 17.0f, 8.0f, ISlider::kReleaseAtClick},
             // An image without a size: the width of a horizontal slider, the height of a vertical one.
             Case{R"(fader-image="cap.png" horizontal="1")", false, 17.0f, 30.0f, ISlider::kReleaseAtValue},
             Case{R"(fader-image="cap.png")", false, 17.0f, 12.0f, ISlider::kReleaseAtValue},
             Case{R"(fader-image="cap.png" fader-image-disabled="cap_off.png")", false, 17.0f, 12.0f,
                  ISlider::kReleaseAtValue},
         })
    {
        auto slider = FromXml<Fader>(std::string(R"(<slider param="1" )") + c.attributes + "/>");
        EXPECT_EQ(slider->mGlow, c.glow) << c.attributes;
        EXPECT_EQ(slider->mGlowSize, c.glowSize) << c.attributes;
        EXPECT_EQ(slider->mSize, c.size) << c.attributes;
        EXPECT_EQ(slider->mDragReleasePos, c.release) << c.attributes;
    }
}

// Feeds the colour slot good and bad text. Bad text has to leave the current colour alone, without
// falling back to black or to the colour from the XML.
TEST_F(Faders, ColourSlotTakesOnlyHexadecimalText)
{
    auto slider = FromXml<Fader>(R"(<slider param="1" fader-size="8" fader-color="FF102030"/>)");
    struct Case
    {
        const char* text;
        juce::uint32 colour;
    };
    // The rows share one slider, so their order matters: a rejected text expects the colour set by
    // the last accepted one. After 0x80FF0000, the name, the empty text, the nine digits and the
    // text with a space all keep that value. Short text is accepted and padded with zeros on the
    // left, so "ff" gives 0x000000FF with zero alpha, while a bare "0x" has no digits and is
    // refused.
    for (const Case c : {Case{"FFE8C547", 0xFFE8C547u}, Case{"0x80FF0000", 0x80FF0000u}, Case{"red", 0x80FF0000u},
                         Case{"", 0x80FF0000u}, Case{"123456789", 0x80FF0000u}, Case{"12 34", 0x80FF0000u},
                         Case{"ff", 0x000000FFu}, Case{"0x", 0x000000FFu}})
    {
        CallSlot<const std::string&>(*slider, "SetFaderColor", std::string(c.text));
        EXPECT_EQ(slider->mColour.getARGB(), c.colour) << '"' << c.text << '"';
    }
}

// Without enable-hit-test the whole slider takes the mouse; with it, a point must lie on the drawn
// cap. The cap's top follows from the travel: (100 - 10) * (1 - 0.25) = 67.5, so y 67 misses, 77
// hits and 78 misses. With a hover ratio of 3 a grown cap would reach 87.5, yet y 80 must still
// miss.
TEST_F(Faders, OnlyTheCapHitsWhenAsked)
{
    struct Case
    {
        const char* attributes;
        juce::Point<int> at;
        bool hits;
    };
    // A vertical slider of 40 x 100 at 0.25: the cap of 10 covers y 67.5 to 77.5.
    for (const Case c : {
             Case{R"(fader-size="10" fader-color="FFFFFFFF")", {20, 5}, true},
             Case{R"(fader-size="10" fader-color="FFFFFFFF" enable-hit-test="1")", {20, 70}, true},
             Case{R"(fader-size="10" fader-color="FFFFFFFF" enable-hit-test="1")", {20, 67}, false},
             Case{R"(fader-size="10" fader-color="FFFFFFFF" enable-hit-test="1")", {20, 77}, true},
             Case{R"(fader-size="10" fader-color="FFFFFFFF" enable-hit-test="1")", {20, 78}, false},
             Case{R"(fader-size="10" fader-color="FFFFFFFF" enable-hit-test="1")", {20, 5}, false},
             // The hover ratio does not grow the hit area.
             Case{R"(fader-size="10" fader-color="FFFFFFFF" enable-hit-test="1" fader-hover-size-ratio="3")",
                  {20, 80},
                  false},
             // No colour and no image: nothing drawn, nothing hit.
             Case{R"(fader-size="10" enable-hit-test="1")", {20, 70}, false},
             Case{R"(fader-image="cap.png" enable-hit-test="1")", {20, 70}, true},
         })
    {
        auto slider = FromXml<Fader>(std::string(R"(<slider param="1" )") + c.attributes + "/>");
        slider->setSize(40, 100);
        // The hit is asked after the size is set and this call is made, as the cap's place depends
        // on the slider's height.
        slider->UpdateAfterChildrenLoading();
        EXPECT_EQ(slider->hitTest(c.at.x, c.at.y), c.hits) << c.attributes << " at " << c.at.y;
    }
}

// A press outside the cap sets the value from the pointer's share of the full slider length, not
// of the cap's shorter travel. Horizontally x 80 of 100 gives 0.8; vertically the scale runs
// upwards, so y 40 gives 1 - 40 / 100 = 0.6 and the last pixel, 99, gives 0.01.
TEST_F(Faders, AClickBesideTheCapJumpsThere)
{
    struct Case
    {
        const char* attributes;
        juce::Point<int> at;
        float value;
    };
    // Slider of 100 x 40 (horizontal) or 40 x 100 (vertical), value 0.25 before the click.
    for (const Case c : {
             Case{R"(horizontal="1")", {0, 20}, 0.0f},
             Case{R"(horizontal="1")", {80, 20}, 0.8f},
             Case{R"(horizontal="1")", {99, 20}, 0.99f},
             Case{"", {20, 0}, 1.0f},
             Case{"", {20, 99}, 0.01f},
             Case{"", {20, 40}, 0.6f},
             // Inside the cap (y 67.5 to 77.5): the drag starts from the cap, no jump.
             Case{"", {20, 72}, 0.25f},
             Case{R"(jump-to-mouse="0")", {20, 40}, 0.25f},
             // Reversed: the click gives the shown value, the parameter takes its mirror.
             Case{R"(reverse="1")", {20, 40}, 0.4f},
         })
    {
        // The generator outlives each row's slider, so the value left by the previous click has to
        // be put back before the next slider is shown.
        generator.HostSets(1, 0.25f);
        // A reversed slider shows the mirror of its parameter. Setting 0.75 makes it show 0.25,
        // which puts the cap at the same y 67.5 to 77.5 as in the other rows.
        if (std::string(c.attributes) == R"(reverse="1")")
            generator.HostSets(1, 0.75f);
        const bool horizontal = std::string(c.attributes).find("horizontal") != std::string::npos;
        auto& slider = Show(FromXml<Fader>(std::string(R"(<slider param="1" fader-size="10" )") + c.attributes + "/>"),
                            horizontal ? 100 : 40, horizontal ? 40 : 100);
        Press(c.at);
        Release(c.at);
        // The parameter is read here, not the shown value: in the reversed row the click shows 0.6
        // and the parameter becomes 0.4.
        EXPECT_NEAR(Value(1), c.value, 1e-5f) << c.attributes << " at " << c.at.x << "," << c.at.y;
        static_cast<void>(slider);
    }
}

// The same click at y 40 that moves a plain slider to 0.6 must change nothing while the parameter
// is being learnt.
TEST_F(Faders, JumpsGoThroughTheOtherFeaturesAndNotInLearning)
{
    generator.HostSets(1, 0.25f);
    auto& slider = Show(FromXml<Fader>(R"(<slider param="1" fader-size="10"/>)"), 40, 100);
    slider.GetMidiAssignable(1).mMidiLearnOn = true;
    Press({20, 40});
    Release({20, 40});
    EXPECT_FLOAT_EQ(Value(1), 0.25f) << "no jump while MIDI learn is on";
}

// A vertical fader on a list parameter answers with its own drag rate: half the range over the
// slider's height, here 0.5 / 100 per pixel. With Ctrl or the right button, on a parameter that is
// no list, or when horizontal, it returns kNoSensitivity.
TEST_F(Faders, ListFadersDragAtTheirOwnRate)
{
    struct Case
    {
        const char* attributes;
        std::uint32_t id;
        juce::ModifierKeys mods;
        float sensitivity;
    };
    for (const Case c : {
             Case{"", 6, {}, 0.5f / 100.0f},
             Case{"", 6, juce::ModifierKeys::ctrlModifier, ISlider::kNoSensitivity},
             Case{"", 6, juce::ModifierKeys::rightButtonModifier, ISlider::kNoSensitivity},
             Case{"", 1, {}, ISlider::kNoSensitivity},
             Case{R"(horizontal="1")", 6, {}, ISlider::kNoSensitivity},
         })
    {
        auto slider = FromXml<Fader>(std::string("<slider param=\"") + std::to_string(c.id) + R"(" fader-size="10" )" +
                                     c.attributes + "/>");
        slider->setSize(40, 100);
        // The qualified name asks WithFader alone, so no other part of the composed slider can
        // answer in its place.
        EXPECT_EQ(slider->WithFader::GetDragSensitivity(EventOn(*slider, c.mods), c.id), c.sensitivity)
            << c.attributes << " " << c.id;
    }
    // A 10-pixel drag on a 30-item list moves 0.05, which is one item and a half.
    generator.HostSets(6, 0.0f);
    Show(FromXml<Fader>(R"(<slider param="6" fader-size="10" fader-color="FFFFFFFF"/>)"), 40, 100);
    // At value 0 the cap covers y 90 to 100, so the press at 95 grabs it and causes no jump. What
    // follows is purely the effect of the drag.
    Drag({20, 95}, {20, 85});
    // Thirty items lie 1 / 29 apart, so 0.05 is 1.45 steps and the parameter settles on item 1.
    EXPECT_NEAR(Value(6), 1.0f / 29.0f, 1e-5f);
}

// Forcing overrides the release position from mouse down until mouse up. The XML asks for the
// click position, the press switches it to the value position, the drag keeps that, and the
// release puts the click position back for the next press.
TEST_F(Faders, ForcedReleasePositionLastsForOnePress)
{
    // Not on screen: the pointer is not over it.
    auto owned = FromXml<Fader>(R"(<slider param="1" fader-size="10" drag-release-pos="click" )"
                                R"(fader-force-drag-release-pos="1"/>)");
    Fader& slider = *owned;
    slider.setSize(40, 100);
    EXPECT_TRUE(slider.mForceDragReleasePos);
    juce::MouseEvent event = EventOn(slider, {});
    std::uint32_t id = 1;
    // The phases are sent straight to WithFader in the order down, drag, up, because the saved
    // position is restored only in the last one.
    slider.WithFader::OnMouseAction(JVL::kMouseDownPhase, event, id);
    EXPECT_EQ(slider.mDragReleasePos, ISlider::kReleaseAtValue);
    slider.WithFader::OnMouseAction(JVL::kDragPhase, event, id);
    EXPECT_EQ(slider.mDragReleasePos, ISlider::kReleaseAtValue);
    slider.WithFader::OnMouseAction(JVL::kMouseUpPhase, event, id);
    EXPECT_EQ(slider.mDragReleasePos, ISlider::kReleaseAtClick);
}

// The type attribute picks the fader even though the element is named softbar, and the result has
// to be a SoftBar as well as a WithFader.
TEST_F(Faders, TheFactoryBuildsFaders)
{
    // The parsed document is stored in the fixture, so it outlives the slider built from its root,
    // which is destroyed at the end of the test body.
    mXmls.push_back(std::make_unique<Xml>(R"(<softbar param="1" type="fader" fader-size="6"/>)"));
    std::unique_ptr<ISlider> slider = JVL::CreateSlider(mXmls.back()->Root, "slider", nullptr, context);
    EXPECT_NE(dynamic_cast<JVL::WithFader*>(slider.get()), nullptr);
    EXPECT_NE(dynamic_cast<JVL::SoftBar*>(slider.get()), nullptr);
    EXPECT_EQ(slider->GetAttribute("type").ToString(), "fader");
}

// Draws the cap variants side by side on one board and compares the result with the stored
// picture. Each Add takes the XML, the value to show and the bounds. The last column ends at 234 +
// 60 = 294, which leaves a margin of 10 in the 304 wide board; a new column needs a wider board
// and a new stored picture.
TEST_F(Faders, Picture)
{
    Board board(*this, 304, 130);
    const std::string bar = R"( bg-color="FF30343A")";
    board.Add<Fader>(R"(<slider fader-size="10" fader-color="FF55C1FF")" + bar + "/>", 0.7f, {10, 10, 24, 110});
    board.Add<Fader>(R"(<slider fader-size="12" fader-color="FF55C1FF" fader-corners-size="4" )"
                     R"(fader-border-thickness="2" fader-border-color="FFFFFFFF")" +
                         bar + "/>",
                     0.4f, {44, 10, 24, 110});
    board.Add<Fader>(R"(<slider fader-size="16" fader-shape="circle" fader-color="FFE8C547" )"
                     R"(fader-shadow-size="6" fader-shadow-y="3" fader-shadow-color="C0000000")" +
                         bar + "/>",
                     0.2f, {78, 10, 24, 110});
    // No fader-glow here: the glow size alone turns it on. The inner shadow gets a slider of its
    // own below, since set-up refuses the two together.
    board.Add<Fader>(R"(<slider fader-size="10" fader-color="FFE8C547" fader-glow-size="6")" + bar + "/>", 0.5f,
                     {112, 10, 24, 110});
    board.Add<Fader>(R"(<slider fader-size="10" fader-color="FF909090" fader-inner-shadow-radius="4")" + bar + "/>",
                     0.8f, {146, 10, 24, 110});
    auto& text = board.Add<Fader>(R"(<slider fader-size="22" fader-shape="moustache-box" )"
                                  R"(fader-moustache-box-external-size="6" fader-color="FF55C1FF" )"
                                  R"(fader-with-text="1" text-color="FF000000")" +
                                      bar + "/>",
                                  0.5f, {180, 10, 44, 110});
    // Set before the snapshot, so the text inside the cap is drawn with this font and size.
    text.mFont = InterFont(10.0f);
    // Disabled: the disabled image without the disable colour; the plain image with it.
    board
        .Add<Fader>(R"(<slider horizontal="1" fader-image="cap.png" fader-image-disabled="cap_off.png" )"
                    R"(disable-color="80FF0000")" +
                        bar + "/>",
                    0.3f, {234, 10, 60, 16})
        .setEnabled(false);
    board
        .Add<Fader>(R"(<slider horizontal="1" fader-image="cap.png" disable-color="80FF0000")" + bar + "/>", 0.3f,
                    {234, 40, 60, 16})
        .setEnabled(false);
    // The enabled cap, without a disable colour, stands below the two disabled ones for
    // comparison.
    board.Add<Fader>(R"(<slider horizontal="1" fader-image="cap.png")" + bar + "/>", 0.9f, {234, 70, 60, 16});
    board.mBoard->setVisible(true);
    EXPECT_TRUE(MatchesGolden(Snapshot(*board.mBoard), "fader"));
}
