// The soft knob's centre as a user sees it: its outlines, gradient, noise,
// shadow and icon pointer read from GUI XML and painted.

#include "juceveloranlib/src/graphics/VeloranImageManager.h"
#include "juceveloranlib/src/widgets/sliders/Sliders.h"
#include "juceveloranlib/src/widgets/sliders/SoftKnob.h"
#include "juceveloranlib/src/widgets/sliders/tests/SliderTestSupport.h"

using namespace SliderTest;
using JVL::SoftKnob;

namespace
{
// Fixture for every knob test here: it gives the image manager a fresh start, writes the noise
// texture the XML names, and keeps the knobs it makes until the test ends.
struct KnobCentre : SliderFixture
{
    KnobCentre()
    {
        // An image manager left by an earlier test is dropped first, so that nothing it holds can
        // answer for the pictures of this test.
        CSingleton<JVL::VeloranImageManager>::DestroyInstance();
        // A fixed speckle, so that the picture does not change between runs.
        juce::Image noise(juce::Image::ARGB, 64, 64, true);
        // A pixel is white when x and y leave the same remainder by 5: (6, 1) gives 42 + 13 = 55,
        // a multiple of 5. Each row thus has a white pixel every five columns, shifted by one from
        // the row above.
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                noise.setPixelAt(x, y, ((x * 7 + y * 13) % 5) == 0 ? juce::Colours::white : juce::Colours::black);
        WritePng(mFolder / "noise.png", noise);
    }
    // The body runs before mMade is destroyed, so the manager goes while the knobs still exist.
    ~KnobCentre() override { CSingleton<JVL::VeloranImageManager>::DestroyInstance(); }

    // Makes a knob named "slider" that lives as long as the fixture. If CreateSlider throws,
    // nothing is added to mMade and the exception reaches the caller, which the error checks rely
    // on. An element of another kind makes the reference cast throw std::bad_cast.
    SoftKnob& Make(const std::string& xml)
    {
        // The document is stored before the knob is made from its root, and stays for the whole
        // test.
        mXmls.push_back(std::make_unique<Xml>(xml));
        mMade.push_back(JVL::CreateSlider(mXmls.back()->Root, "slider", nullptr, context));
        return dynamic_cast<SoftKnob&>(*mMade.back());
    }
    // Owns the knobs through pointers, so references returned by Make stay valid when the vector
    // grows. As a member of the derived class it is destroyed before the inherited mXmls, so no
    // knob outlives its document.
    std::vector<std::unique_ptr<ISlider>> mMade;
};
} // namespace

TEST_F(KnobCentre, OutlineAndShadowAttributes)
{
    SoftKnob& plain = Make(R"(<softknob param="1" center-color="FF4A505A"/>)");
    EXPECT_TRUE(plain.mCenterOutline.mGradient) << "the centre outline is a gradient unless told";
    EXPECT_FALSE(plain.mOuterOutline.mGradient);
    EXPECT_FALSE(plain.mShadow);
    EXPECT_EQ(plain.mShadowColour, juce::Colour(0x90000000u));

    // Only some attributes are given here, so that the checks below also show which settings fall
    // back on another one.
    SoftKnob& set =
        Make(R"(<softknob param="1" center-color="FF4A505A" center-outline="0.1" )"
             R"(center-outline-color="FFFF0000" center-outer-outline="0.05" )"
             R"(center-outer-outline-color="FF00FF00" center-outer-outline-gradient-start-color="FF0000FF" )"
             R"(center-extra-outline="0.02" center-shadow="1" shadow-color="80102030" )"
             R"(shadow-offset-x-factor="2" center-shadow-size="500"/>)");
    EXPECT_EQ(set.mCenterOutline.mHoverColour, juce::Colour(0xFFFF0000u)) << "hover follows the colour";
    EXPECT_EQ(set.mOuterOutline.mHoverColour, juce::Colour(0x00FFFFFFu)) << "the outer outline hides when hovered";
    // No start colour is given for the extra outline itself, so it takes the blue of
    // center-outer-outline-gradient-start-color.
    EXPECT_EQ(set.mExtraOutline.mStartColour, juce::Colour(0xFF0000FFu)) << "the outer outline's start colour";
    EXPECT_TRUE(set.mShadow);
    EXPECT_TRUE(set.mHoverShadow) << "the hover shadow follows the shadow";
    EXPECT_EQ(set.mShadowHoverColour, juce::Colour(0x80102030u));
    EXPECT_FLOAT_EQ(set.mShadowOffsetXFactor, 2.0f);
    // Only the x factor is in the XML, so y keeps its default of 4: the two are read separately.
    EXPECT_FLOAT_EQ(set.mShadowOffsetYFactor, 4.0f);
    // The XML asks for 500 and gets 50.
    EXPECT_FLOAT_EQ(set.mShadowSize, 50.0f) << "a blur radius is bounded";

    SoftKnob& icon = Make(R"(<softknob param="1" center-value-color="FFFFFFFF" center-value-display-as-icon="1"/>)");
    EXPECT_TRUE(icon.mValueAsIcon);
    // The icon is kept as UTF-8 text, so the expected code point is converted the same way before
    // comparing.
    EXPECT_EQ(icon.mIconText, juce::String::charToString(0xE913).toStdString());

    EXPECT_EQ(AnyMessageOf([&] { Make(R"(<softknob param="1" center-noise="1"/>)"); }),
              "slider: Attribute (center-noise-texture) required not defined")
        << "the component's name, not its element's";
    // With a texture named, the check for the attribute passes and the lookup of the file is what
    // fails.
    EXPECT_EQ(AnyMessageOf([&] { Make(R"(<softknob param="1" center-noise="1" center-noise-texture="none.png"/>)"); }),
              "Can't find center-noise-texture none.png for component slider");
    EXPECT_TRUE(Make(R"(<softknob param="1" center-noise="1" center-noise-texture="noise.png"/>)").mCenterNoise);
}

TEST_F(KnobCentre, TheShadowStaysOutsideASeeThroughDisc)
{
    Board board(*this, 60, 60);
    // Ring and background are fully transparent, which leaves only the disc and its shadow to
    // change the board's pixels.
    board.Add(R"(<softknob bg-color="00000000" fg-color="00000000" center-color="40FFFFFF" center-shadow="1" )"
              R"(shadow-color="FF000000" ring-thickness="0.2"/>)",
              0.5f, {0, 0, 60, 60});
    board.mBoard->setVisible(true);
    const juce::Image picture = Snapshot(*board.mBoard);
    const juce::Colour board0(0xFF23262Bu);
    // The disc's middle shows the board through the disc, not the shadow.
    const juce::Colour middle = picture.getPixelAt(30, 30);
    // White at alpha 0x40 lifts the board's red from 35 to about 90. An opaque black shadow under
    // the disc would leave about 64, far outside the tolerance of 2.
    const juce::Colour expected = board0.overlaidWith(juce::Colour(0x40FFFFFFu));
    EXPECT_NEAR(middle.getRed(), expected.getRed(), 2);
    EXPECT_NEAR(middle.getGreen(), expected.getGreen(), 2);
    EXPECT_NEAR(middle.getBlue(), expected.getBlue(), 2);
    // Below and right of the disc the shadow darkens the board.
    EXPECT_LT(picture.getPixelAt(48, 52).getBrightness(), board0.getBrightness());
}

TEST_F(KnobCentre, CentrePicture)
{
    // Four knobs of 50 pixels stand 60 apart, one for each group: outlines, gradient, noise with
    // shadow, and icon pointer.
    Board board(*this, 250, 70);
    // The leading space lets this be appended straight after the last attribute of each element.
    const std::string ring = R"( bg-color="FF30343A" fg-color="FF55C1FF" ring-thickness="0.2")";
    board.Add(
        R"(<softknob center-color="FF4A505A" center-size="0.6" center-outline="0.08" center-outer-outline="0.1" )"
        R"(center-outer-outline-color="FFE8C547" center-extra-outline="0.1" center-extra-outline-color="FF8050FF")" +
            ring + "/>",
        0.7f, {5, 10, 50, 50});
    board.Add(R"(<softknob center-color="FF4A505A" center-gradient="1" center-gradient-color="0,FF8A909A;1,FF20242A" )"
              R"(center-value-color="FFFFFFFF")" +
                  ring + "/>",
              0.3f, {65, 10, 50, 50});
    board.Add(R"(<softknob center-color="FF4A505A" center-noise="1" center-noise-texture="noise.png" )"
              R"(center-noise-alpha="0.3" center-shadow="1" center-shadow-position="over-outlines")" +
                  ring + "/>",
              0.5f, {125, 10, 50, 50});
    board.Add(R"(<softknob center-color="FF4A505A" center-value-color="FFE8C547" center-value-display-as-icon="1" )"
              R"(center-value-icon-color="FFE8C547" center-value-icon-size="12" center-value-icon-position="0.6" )"
              R"(center-outline="0.06" center-outline-gradient-follow-value="1")" +
                  ring + "/>",
              0.2f, {185, 10, 50, 50});
    board.mBoard->setVisible(true);
    EXPECT_TRUE(MatchesGolden(Snapshot(*board.mBoard), "softknob_centre"));
}

// The centre layer is drawn at its place whatever its colours: a knob with
// no centre colour still shows its centre text.
TEST_F(KnobCentre, TheCentreTextShowsWithoutACentreColour)
{
    Board board(*this, 70, 70);
    board.Add(
        R"(<softknob bg-color="FF30343A" fg-color="FF55C1FF" ring-thickness="0.2" center-text-display="1" )"
        R"(center-text="W" center-text-size="30" center-text-color="FFFF0000" center-text-font="Inter-Regular.ttf"/>)",
        0.5f, {10, 10, 50, 50});
    board.mBoard->setVisible(true);
    const juce::Image picture = Snapshot(*board.mBoard);
    // Counts clearly red pixels in the 20 by 20 square around the knob's centre at (35, 35). The
    // limits accept softened glyph edges but neither ring colour: FF55C1FF has too little red and
    // too much green, FF30343A too little red.
    int red = 0;
    for (int y = 25; y < 45; ++y)
        for (int x = 25; x < 45; ++x)
            if (const juce::Colour c = picture.getPixelAt(x, y); c.getRed() > 160 && c.getGreen() < 80)
                ++red;
    EXPECT_GT(red, 10) << "the text in the middle";
}

// ---- Bipolar knobs ------------------------------------------------------------------------------------------

TEST_F(KnobCentre, OnlyBipolarKnobsStartAtTheMiddle)
{
    struct Case
    {
        const char* xml;
        Veloran::ParamMapping mapping;
        float value;
        bool bipolar;
        // Values on the ring painted in the value colour, and not.
        std::vector<float> lit;
        std::vector<float> dark;
    };
    const std::string colours = R"( fg-color="FFFF0000" bg-color="FF0000FF")";
    // In the second case the knob stands at 0.25, which is zero in a range of -1 to 3. The arc
    // runs from 0.25 to 0.5, so 0.3 and 0.45 are lit; an arc starting at the range's zero would be
    // empty.
    for (const Case& c : {
             // A range around zero alone does not make a knob bipolar.
             Case{R"(<softknob />)", Range(-100.0f, 100.0f), 0.5f, false, {0.1f, 0.4f}, {0.6f}},
             // Bipolar arcs start at the middle of the sweep, not at the range's zero (0.25 here).
             Case{R"(<softknob bipolar="1"/>)", Range(-1.0f, 3.0f), 0.25f, true, {0.3f, 0.45f}, {0.15f, 0.55f}},
             Case{R"(<softknob bipolar="1"/>)", Range(0.0f, 10.0f), 0.8f, true, {0.55f, 0.75f}, {0.45f, 0.85f}},
             // At the middle a bipolar knob has no arc.
             Case{R"(<softknob bipolar="1"/>)", Range(-1.0f, 1.0f), 0.5f, true, {}, {0.1f, 0.45f, 0.5f, 0.55f, 0.9f}},
             Case{R"(<softknob bipolar="0"/>)", Range(-1.0f, 1.0f), 0.3f, false, {0.1f}, {0.4f}},
         })
    {
        Board board(*this, 80, 80);
        // The mapping is stored under the board's next id before Add makes the knob that uses it.
        generator.mMappings[board.mNextId] = c.mapping;
        std::string xml = c.xml;
        // The colours go in at the first space, right after the element's name. Each case's XML
        // therefore needs a space, even the one without attributes, or insert would throw.
        xml.insert(xml.find(' '), colours);
        auto& knob = dynamic_cast<SoftKnob&>(board.Add(xml, c.value, {0, 0, 80, 80}));
        EXPECT_EQ(knob.IsBipolar(), c.bipolar) << c.xml;
        EXPECT_EQ(knob.GetDisplayMode(), c.bipolar ? 1 : 0) << c.xml;
        const juce::Image image = board.Picture();
        // The distance from the centre to the middle of the ring's band: a thickness of 0.2, a
        // radius of 1 and a half size of 40 would give 36.
        const float middle = (1.0f - knob.GetRingThickness() / 2.0f) * knob.GetRadius() * knob.HalfSize();
        // Reads the ring at a value's angle. Staying mid-band keeps clear of the blended edges, so
        // colours can be compared exactly. The knob sits at the board's origin, so its coordinates
        // are also the picture's.
        const auto colourAt = [&](float value) {
            const juce::Point<int> p = knob.PointAt(knob.AngleOf(value), middle).roundToInt();
            return image.getPixelAt(p.x, p.y).getARGB();
        };
        for (const float value : c.lit)
            EXPECT_EQ(colourAt(value), 0xFFFF0000u) << c.xml << " at " << value;
        for (const float value : c.dark)
            EXPECT_EQ(colourAt(value), 0xFF0000FFu) << c.xml << " at " << value;
    }
}

TEST_F(KnobCentre, BipolarKnobPicture)
{
    Board board(*this, 180, 60);
    const std::string colours = R"( bg-color="FF30343A" fg-color="FF55C1FF")";
    // On a range of -100 to 100 the three knobs stand at 0, -60 and 80: no arc, an arc to the left
    // and an arc to the right.
    for (const auto& [value, x] : {std::pair{0.5f, 5}, std::pair{0.2f, 65}, std::pair{0.9f, 125}})
    {
        generator.mMappings[board.mNextId] = Range(-100.0f, 100.0f);
        board.Add("<softknob bipolar=\"1\"" + colours + "/>", value, {x, 5, 50, 50});
    }
    board.mBoard->setVisible(true);
    EXPECT_TRUE(MatchesGolden(Snapshot(*board.mBoard), "softknob_bipolar"));
}
