// The text and image slider views and the bipolar bar as a user meets them:
// elements of GUI XML made into composed sliders, presses, drags, keys and
// the wheel on each, and one picture per view.

#include "juceveloranlib/src/graphics/VeloranImageManager.h"
#include "juceveloranlib/src/widgets/sliders/ImageSlider.h"
#include "juceveloranlib/src/widgets/sliders/Sliders.h"
#include "juceveloranlib/src/widgets/sliders/SoftBar.h"
#include "juceveloranlib/src/widgets/sliders/TextSlider.h"
#include "juceveloranlib/src/widgets/sliders/tests/Inside.h"
#include "juceveloranlib/src/widgets/sliders/tests/SliderTestImages.h"
#include "juceveloranlib/src/widgets/sliders/tests/SliderTestSupport.h"

using namespace SliderTest;
using JVL::ImageSlider;
using JVL::ImageTextSlider;
using JVL::SoftBar;
using JVL::TextSlider;
using Veloran::Inside;

namespace
{
// Fixture for the text, image and bar views. It writes small image strips for the XML to name,
// sends keys and clicks to the shown slider, and hands out parameters with their own value, items
// and mapping.
struct TextImageViews : SliderFixture
{
    TextImageViews()
    {
        // Starts without the image manager of an earlier test, so that the strips written below
        // are the ones found.
        CSingleton<JVL::VeloranImageManager>::DestroyInstance();
        // A strip is one file per frame, with the frame number put after the stem: frame 3 of
        // meter_8.png is meter_83.png. The 8 in the name is the frame count, not part of the
        // number.
        for (int n = 1; n <= 8; ++n)
        {
            WritePng(mFolder / ("meter_8" + std::to_string(n) + ".png"), MeterFrame(n, juce::Colour(0xFF55C1FFu)));
            WritePng(mFolder / ("hover_8" + std::to_string(n) + ".png"), MeterFrame(n, juce::Colour(0xFFE8C547u)));
        }
        for (int n = 1; n <= 4; ++n)
        {
            juce::Image dot(juce::Image::ARGB, 6, 6, true);
            // The temporary drawing context ends with this statement, so the image is finished
            // before it is written.
            juce::Graphics(dot).fillAll(juce::Colours::white);
            WritePng(mFolder / ("dot_4" + std::to_string(n) + ".png"), dot);
        }
        // The digit strip counts from 0, unlike the others: frames 0 to 9 serve the digits, 10 and
        // 11 the special places listed in the glyph test below.
        for (int n = 0; n <= 11; ++n)
            WritePng(mFolder / ("digits" + std::to_string(n) + ".png"), DigitFrame(n));
        // Alpha 63 on the left half, 64 on the right.
        juce::Image alpha(juce::Image::ARGB, 10, 10, true);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                alpha.setPixelAt(x, y, juce::Colour::fromRGBA(255, 255, 255, x < 5 ? 63 : 64));
        // Frame 1 of the strip alpha_1.png. Its two halves lie on either side of the alpha at
        // which a pixel starts to take the mouse.
        WritePng(mFolder / "alpha_11.png", alpha);
    }
    // The manager is dropped at the end too, so that the next test cannot meet the strips of this
    // one.
    ~TextImageViews() override { CSingleton<JVL::VeloranImageManager>::DestroyInstance(); }

    template <class View>
    View& ShowView(std::string xml, int width, int height)
    {
        // The name hides the base's ShowView, so the call has to be qualified to reach it.
        return SliderFixture::ShowView<View>(std::move(xml), width, height, true);
    }
    // Keys reach the focused component, as the toolkit delivers them.
    bool Key(const juce::KeyPress& key)
    {
        // The focus is looked up again for each key, because the first digit opens an editor and
        // the following keys must go to whatever has the focus by then. With no focus at all the
        // slider itself gets the key.
        juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
        const bool used = (focused != nullptr ? focused : mSlider.get())->keyPressed(key);
        // Lets pending messages run before the test looks at the result.
        Pump(20);
        return used;
    }
    // The character is given both as key code and as text character, since a JUCE text editor
    // inserts the latter.
    void Type(char c) { Key(juce::KeyPress(c, {}, static_cast<juce::juce_wchar>(c))); }
    // A press and release at one point, without a drag. Coordinates are relative to the slider, so
    // negative ones land outside it.
    void Click(juce::Point<int> at)
    {
        Press(at);
        Release(at);
        Pump(20);
    }
    // Registers a parameter and returns its id for use in XML. The 0.5 is the default that a
    // double click restores, whatever the starting value.
    std::uint32_t AddParam(float value, std::vector<std::string> items = {}, Veloran::ParamMapping mapping = {})
    {
        const std::uint32_t id = mNextId++;
        // The item count is read here, before the next line moves the items away.
        generator.mParams[id] = MakeParam("p", value, 0.5f, static_cast<std::int32_t>(items.size()));
        generator.mParams[id].mItemTexts = std::move(items);
        generator.mMappings[id] = std::move(mapping);
        return id;
    }
    // Starts well above 1, the id that many tests write straight into their XML.
    std::uint32_t mNextId = 100;
};

// Shared look of the painted text sliders. It starts with a space so that it can follow a closing
// quote directly.
const std::string kText = R"( font="Inter-Regular.ttf" fontsize="12" text-color="FFFFFFFF" bg-color="FF30343A")";
} // namespace

// ---- Image slider --------------------------------------------------------------------------------------------

TEST(ImageStripNames, TheFrameCountComesFromTheName)
{
    struct Case
    {
        const char* name;
        std::int32_t count;
    };
    // The count is the part after the last underscore, or the whole stem if there is none:
    // a_b_12.png and 12.png both give 12. That part must be a number to its end, so 5a gives -1,
    // while a plus sign is accepted.
    for (const Case c : {Case{"knob_64.png", 64}, Case{"knob.png", -1}, Case{"knob_+5.png", 5}, Case{"knob_5a.png", -1},
                         Case{"a_b_12.png", 12}, Case{"12.png", 12}, Case{"knob_-.png", -1}, Case{"knob_.png", -1}})
        EXPECT_EQ(ImageSlider::FrameCountFromName(c.name), c.count) << c.name;
    // A number too large for 32 bits is an error, not the -1 of a name without a count.
    EXPECT_THROW(ImageSlider::FrameCountFromName("knob_99999999999.png"), Veloran::CException);
}

TEST_F(TextImageViews, TheFrameFollowsTheValue)
{
    struct Case
    {
        const char* xml;
        float value;
        std::int32_t frame;
    };
    // The frame is the whole part of value times count, plus 1, held at the count: 0.5 * 64 gives
    // 33, and 1.0 would give 65 but stays at 64. A mapping table changes the value first: 0.5
    // falls on the middle entry 0.8, and 0.8 * 10 gives 9. An empty entry in the table is
    // accepted.
    for (const Case c :
         {Case{R"(<imageslider image="meter_8.png" image-nb="64"/>)", 0.0f, 1},
          Case{R"(<imageslider image="meter_8.png" image-nb="64"/>)", 0.5f, 33},
          Case{R"(<imageslider image="meter_8.png" image-nb="64"/>)", 0.999f, 64},
          Case{R"(<imageslider image="meter_8.png" image-nb="64"/>)", 1.0f, 64},
          Case{R"(<imageslider image="meter_8.png" image-nb="64" reverse="1"/>)", 0.0f, 64},
          Case{R"(<imageslider image="meter_8.png"/>)", 0.5f, 5},
          Case{R"(<imageslider image="meter_8.png" image-nb="10" image-mapping-table="0, 0.8, 1"/>)", 0.5f, 9},
          Case{R"(<imageslider image="meter_8.png" image-nb="10" image-mapping-table="0.2,,1"/>)", 0.0f, 3}})
    {
        const std::uint32_t id = AddParam(c.value);
        std::string xml = c.xml;
        // Puts the parameter's id in as the first attribute, at the space after the element's
        // name.
        xml.insert(xml.find(' '), " param=\"" + std::to_string(id) + "\"");
        auto slider = Make(xml);
        EXPECT_EQ(dynamic_cast<ImageSlider&>(*slider).mCurrentFrame, c.frame) << c.xml << " " << c.value;
    }
}

TEST_F(TextImageViews, ImageSliderSetUpErrors)
{
    struct Case
    {
        const char* xml;
        const char* error;
    };
    // Each element is right up to the one fault it tests, since the first error ends the set-up.
    // For example, knob.png has no count in its name and so needs image-nb, while none_4.png has a
    // count and fails only when its files are looked up. Table entries must lie in 0 to 1 and
    // strictly increase, so a repeated 0.5 is refused.
    for (const Case c :
         {Case{R"(<imageslider param="1"/>)", "slider: Attribute (image) required not defined"},
          Case{R"(<imageslider param="1" image="knob.png"/>)", "slider: Attribute (image-nb) required not defined"},
          Case{R"(<imageslider param="1" image="none_4.png"/>)", "Can't find image strip none_4.png for slider slider"},
          Case{R"(<imageslider param="1" image="meter_8.png" hover-image="none_4.png"/>)",
               "Can't find (hover) image strip none_4.png for slider slider"},
          Case{R"(<imageslider param="1" image="meter_8.png" marker-image="dot.png"/>)",
               "slider: Attribute (marker-image-nb) required not defined"},
          Case{R"(<imageslider param="1" image="meter_8.png" marker-image="none_4.png"/>)",
               "Can't find marker image strip none_4.png for slider slider"},
          Case{R"(<imageslider param="1" image="meter_8.png" image-mapping-table="0,1.2"/>)",
               "Can't read attribute image-mapping-table (must be bounded between 0 and 1) for slider slider"},
          Case{R"(<imageslider param="1" image="meter_8.png" image-mapping-table="-0.1,1"/>)",
               "Can't read attribute image-mapping-table (must be bounded between 0 and 1) for slider slider"},
          Case{R"(<imageslider param="1" image="meter_8.png" image-mapping-table="0,0.5,0.5,1"/>)",
               "TablePotardMapping: table is not striclty increasing."},
          Case{R"(<imagetextslider param="1" image="none.png"/>)",
               "Can't find image strip none.png for slider slider"}})
        EXPECT_EQ(AnyMessageOf([&] { Make(c.xml); }), c.error) << c.xml;
}

TEST_F(TextImageViews, OnlyOpaquePixelsTakeTheMouse)
{
    // The slider has the size of the image, so the points tested below are also image pixels: x =
    // 2 lies in the left half, x = 7 in the right.
    auto& slider = ShowView<ImageSlider>(R"(<imageslider param="1" image="alpha_1.png" image-nb="1"/>)", 10, 10);
    EXPECT_FALSE(slider.hitTest(2, 5)) << "alpha 63";
    EXPECT_TRUE(slider.hitTest(7, 5)) << "alpha 64";
    slider.mIgnoreAlphaHitTest = true;
    EXPECT_TRUE(slider.hitTest(2, 5));
}

TEST_F(TextImageViews, ImageSliderDragsWheelsAndResets)
{
    // Set before the slider is made, so it starts at 0.25: 0.25 * 8 = 2, which is frame 3.
    generator.HostSets(1, 0.25f);
    auto& slider = ShowView<ImageSlider>(R"(<imageslider param="1" image="meter_8.png" use-wheel="1"/>)", 40, 40);
    EXPECT_EQ(slider.getWidth(), 40);
    EXPECT_EQ(slider.mCurrentFrame, 3);
    // Up is more: 25 pixels add 0.1, so the whole range takes 250 pixels. At 0.35 the product is
    // 2.8, which is still frame 3.
    Drag({20, 35}, {20, 10});
    EXPECT_NEAR(Value(1), 0.35f, 1e-4f);
    EXPECT_EQ(slider.mCurrentFrame, 3);
    // A whole drag is one gesture for the host, with one begin and one end however many moves it
    // has. The counts are read before the wheel and the double click can add calls.
    EXPECT_EQ(generator.CallsOf("begin").size(), 1u);
    EXPECT_EQ(generator.CallsOf("end").size(), 1u);
    Wheel({20, 20}, 1.0f);
    EXPECT_GT(Value(1), 0.35f);
    DoubleClick({20, 20});
    EXPECT_FLOAT_EQ(Value(1), 0.5f);
    EXPECT_EQ(slider.mCurrentFrame, 5);
    generator.HostSets(1, 1.0f);
    EXPECT_EQ(slider.mCurrentFrame, 8) << "automation moves the frame";
}

TEST_F(TextImageViews, TheMarkerFollowsTheHeight)
{
    auto slider = Make(R"(<imageslider param="1" image="meter_8.png" marker-image="dot_4.png" marker-x="10" )"
                       R"(marker-y="20"/>)");
    auto& image = dynamic_cast<ImageSlider&>(*slider);
    // The marker has its own count, taken from its own file name just as for the main strip.
    EXPECT_EQ(image.mMarkerFrameCount, 4);
    EXPECT_EQ(image.mMarkerWidth, 6) << "the size of frame 1";
    image.setSize(100, 100);
    // The size at this call becomes the reference for the marker. At 100 pixels it has the
    // position and size of the XML; at 150 all four numbers grow by half, so 10, 20, 6, 6 become
    // 15, 30, 9, 9.
    image.UpdateAfterChildrenLoading();
    EXPECT_EQ(image.GetMarkerBounds(), juce::Rectangle<int>(10, 20, 6, 6));
    image.setSize(150, 150);
    EXPECT_EQ(image.GetMarkerBounds(), juce::Rectangle<int>(15, 30, 9, 9));
}

TEST_F(TextImageViews, ImageSliderPicture)
{
    Board board(*this, 200, 50);
    // The frames to expect are 1 for 0.1, 5 for 0.6, 6 for 0.3 reversed (0.7 * 8 = 5.6) and 8 for
    // 1.0.
    board.AddOn(R"(<imageslider image="meter_8.png"/>)", AddParam(0.1f), {5, 5, 40, 40});
    board.AddOn(R"(<imageslider image="meter_8.png"/>)", AddParam(0.6f), {55, 5, 40, 40});
    board.AddOn(R"(<imageslider image="meter_8.png" reverse="1" fg-color="40FF5050"/>)", AddParam(0.3f),
                {105, 5, 40, 40});
    auto& marked = board.AddOn(R"(<imageslider image="meter_8.png" marker-image="dot_4.png" marker-x="17" )"
                               R"(marker-y="17"/>)",
                               AddParam(1.0f), {155, 5, 40, 40});
    juce::Image picture = board.Picture();
    {
        // The marker is painted by hand over the finished picture. The inner block ends the
        // drawing context before the picture is compared.
        juce::Graphics g(picture);
        // DrawMarker works in the slider's own coordinates, so the origin is moved to where the
        // slider stands on the board.
        g.setOrigin(marked.getPosition());
        marked.DrawMarker(g, 0.5f, juce::Colour(0xFFFF5050u), juce::Colour(0x00FFFFFFu));
    }
    EXPECT_TRUE(MatchesGolden(picture, "imageslider"));
}

TEST_F(TextImageViews, TheHoverStripShowsWhileThePointerIsInside)
{
    // The full value selects frame 8 in both strips, so the two snapshots differ only in which
    // strip is shown.
    generator.HostSets(1, 1.0f);
    auto& slider =
        ShowView<ImageSlider>(R"(<imageslider param="1" image="meter_8.png" hover-image="hover_8.png"/>)", 40, 40);
    // A move without a button held: being inside is enough, no press is needed.
    Send({20, 20}, {});
    Pump(20);
    EXPECT_TRUE(slider.mPointerInside);
    const juce::Image inside = Snapshot(slider);
    EXPECT_EQ(inside.getPixelAt(20, 5).getARGB(), MeterFrame(8, juce::Colour(0xFFE8C547u)).getPixelAt(20, 5).getARGB());
    // Leaving the slider has to bring the normal strip back, not just clear the flag.
    Send({-15, -15}, {});
    Pump(20);
    EXPECT_FALSE(slider.mPointerInside);
    EXPECT_EQ(Snapshot(slider).getPixelAt(20, 5).getARGB(),
              MeterFrame(8, juce::Colour(0xFF55C1FFu)).getPixelAt(20, 5).getARGB());
}

// ---- Image text slider ----------------------------------------------------------------------------------------

TEST(ImageTextGlyphs, EachItemTextPicksThreeFrames)
{
    struct Case
    {
        const char* text;
        bool shown;
        std::int32_t sign, tens, units;
    };
    // The frames are sign, tens and units: -12 gives 10, 1, 2. Frame 10 stands for a minus and 11
    // for no sign. A single digit has tens 0. Zero is special and gives 11, 10, 11. Reading stops
    // at the first character that is no digit and after two digits, so 4x reads as 4 and 123 as
    // 12. A text without a digit shows nothing.
    for (const Case c :
         {Case{"-12", true, 10, 1, 2}, Case{"7", true, 11, 0, 7}, Case{"0", true, 11, 10, 11},
          Case{"42", true, 11, 4, 2}, Case{"-3", true, 10, 0, 3}, Case{"123", true, 11, 1, 2},
          Case{"-", false, 0, 0, 0}, Case{"ab", false, 0, 0, 0}, Case{"", false, 0, 0, 0}, Case{"4x", true, 11, 0, 4}})
    {
        std::int32_t s = 0, t = 0, u = 0;
        EXPECT_EQ(ImageTextSlider::GlyphFramesOf(c.text, s, t, u), c.shown) << c.text;
        // For a text that is not shown only the return value counts; the three frames are not
        // checked.
        if (c.shown)
        {
            EXPECT_EQ(std::vector<std::int32_t>({s, t, u}), std::vector<std::int32_t>({c.sign, c.tens, c.units}))
                << c.text;
        }
    }
}

TEST_F(TextImageViews, ImageTextSliderDragsThroughItemsAndPaints)
{
    // Five items lie 0.25 apart, so two steps up from the first give 0.5.
    const std::uint32_t id = AddParam(0.0f, {"-12", "7", "0", "-", "99"});
    auto& slider = ShowView<ImageTextSlider>(
        "<imagetextslider param=\"" + std::to_string(id) + "\" image=\"digits.png\"/>", 60, 30);
    EXPECT_EQ(slider.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::UpDownResizeCursor));
    EXPECT_FLOAT_EQ(slider.mGlyphHeightRatio, 20.0f / 30.0f);
    // The drag ends far above the slider, which must go on following the pointer outside its
    // bounds.
    Drag({30, 25}, {30, -75});
    EXPECT_FLOAT_EQ(Value(id), 0.5f) << "100 pixels up: two items";
    EXPECT_EQ(generator.CallsOf("begin").size(), 1u);
    Board board(*this, 200, 40);
    board.AddOn(R"(<imagetextslider image="digits.png"/>)", AddParam(0.0f, {"-12", "7", "0"}), {5, 5, 60, 30});
    board.AddOn(R"(<imagetextslider image="digits.png"/>)", AddParam(0.5f, {"-12", "7", "0"}), {70, 5, 60, 30});
    // The last item is a lone minus, for which no glyph frames exist, so this slider is the case
    // without digits in the picture.
    board.AddOn(R"(<imagetextslider image="digits.png"/>)", AddParam(1.0f, {"-12", "7", "-"}), {135, 5, 60, 30});
    EXPECT_TRUE(MatchesGolden(board.Picture(), "imagetextslider"));
}

// ---- Text slider -------------------------------------------------------------------------------------------------

TEST_F(TextImageViews, TheTextShowsTheValue)
{
    struct Case
    {
        const char* attributes;
        float value;
        const char* text;
    };
    // The mapping shows at least one decimal and at most two: 25.0 but 50.01. Without the mapping
    // the raw value appears with three decimals unless a precision is set. A text-for-value needs
    // its exact value, so 0.5001 misses 0.5; the value may be a fraction such as 1/4, and the text
    // replaces the unit as well.
    for (const Case c : {Case{"", 0.25f, "25.0"}, Case{R"(display-unit="1")", 0.25f, "25.0 Hz"},
                         Case{R"(display-mapping="0")", 0.25f, "0.250"},
                         Case{R"(display-mapping="0" precision-displayed="1")", 0.3f, "0.3"},
                         Case{R"(display-mapping="0" reverse="1")", 0.25f, "0.750"},
                         Case{R"(text-for-value="0.5;Center")", 0.5f, "Center"},
                         Case{R"(text-for-value="0.5;Center")", 0.5001f, "50.01"},
                         Case{R"(text-for-value="1/4;Quarter" display-unit="1")", 0.25f, "Quarter"}})
    {
        const std::uint32_t id = AddParam(c.value, {}, Range(0.0f, 100.0f, 1, 2));
        auto slider = Make("<textslider param=\"" + std::to_string(id) + "\" " + c.attributes + "/>");
        EXPECT_EQ(slider->GetText(), c.text) << c.attributes << " " << c.value;
    }
    // Three items lie at 0, 0.5 and 1, so 0.5 shows the second.
    const std::uint32_t items = AddParam(0.5f, {"Saw", "Square", "Noise"});
    EXPECT_EQ(Make("<textslider param=\"" + std::to_string(items) + "\"/>")->GetText(), "Square");
    struct Error
    {
        const char* xml;
        const char* error;
    };
    for (const Error e :
         {Error{R"(<textslider param="1" text-for-value="0.5"/>)",
                "text-for-value attribute malformed in slider. Should be 'value_in_float;text'."},
          Error{R"(<textslider param="1" display-arrows="1"/>)", "Attribute (arrows-color) required not defined"}})
        EXPECT_EQ(AnyMessageOf([&] { Make(e.xml); }), e.error) << e.xml;
    // Only the presence of an error is checked here, not its wording.
    EXPECT_FALSE(AnyMessageOf([&] { Make(R"(<textslider param="1" text-for-value="0.5x;A"/>)"); }).empty());
}

TEST_F(TextImageViews, APressArmsTypingAndReturnCommits)
{
    const std::uint32_t id = AddParam(0.25f, {}, Range(0.0f, 100.0f, 1, 2));
    auto& slider = ShowView<TextSlider>("<textslider param=\"" + std::to_string(id) + "\"" + kText + "/>", 80, 20);
    EXPECT_EQ(slider.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::UpDownResizeCursor));
    // A press alone only arms the slider; the editor does not open until a fitting key arrives.
    Click({5, 10});
    ASSERT_TRUE(Inside(slider).IsArmed());
    EXPECT_FALSE(Inside(slider).IsEditing());
    Type('4');
    ASSERT_TRUE(Inside(slider).IsEditing()) << "a digit opens the editor";
    EXPECT_TRUE(Inside(slider).GetEditor()->isVisible());
    // The key that opens the editor is also its first character, so nothing typed is lost.
    EXPECT_EQ(Inside(slider).GetEditor()->getText(), "4");
    // The slider's own text is off while the editor is open, so the two are not drawn over each
    // other.
    EXPECT_FALSE(slider.mTextDisplay);
    Type('2');
    Type('.');
    Type('5');
    Key(juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_FALSE(Inside(slider).IsEditing());
    EXPECT_FALSE(Inside(slider).IsArmed());
    // The typed number is the shown value, not the raw one: 42.5 on 0 to 100 is stored as 0.425.
    EXPECT_NEAR(Value(id), 0.425f, 1e-5f);
    EXPECT_EQ(slider.GetText(), "42.5");
    EXPECT_TRUE(slider.mTextDisplay);
}

TEST_F(TextImageViews, OtherKeysEscapeAndPressesElsewhereCancel)
{
    const std::uint32_t id = AddParam(0.25f, {}, Range(0.0f, 100.0f, 1, 2));
    auto& slider = ShowView<TextSlider>("<textslider param=\"" + std::to_string(id) + "\"" + kText + "/>", 80, 20);
    // Presses far apart: two near each other would make a double click (a reset).
    Click({5, 10});
    Type('A');
    EXPECT_FALSE(Inside(slider).IsArmed()) << "a letter disarms";
    Click({30, 10});
    // Return has nothing to commit while no editor is open, so the slider stays armed and Escape
    // is needed to disarm it.
    Key(juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_TRUE(Inside(slider).IsArmed()) << "plain Return while armed changes nothing";
    Key(juce::KeyPress(juce::KeyPress::escapeKey));
    EXPECT_FALSE(Inside(slider).IsArmed());
    Click({55, 10});
    for (char c : std::string("1234567"))
        Type(c);
    EXPECT_EQ(Inside(slider).GetEditor()->getText(), "123456") << "six characters at most";
    // Escape throws the typed text away. Had it been committed, 123456 would have ended at the top
    // of the range instead of leaving 0.25.
    Key(juce::KeyPress(juce::KeyPress::escapeKey));
    EXPECT_FALSE(Inside(slider).IsEditing());
    EXPECT_FLOAT_EQ(Value(id), 0.25f);
    Click({5, 10});
    Type('9');
    ASSERT_TRUE(Inside(slider).IsEditing());
    // The point lies outside the slider. The 9 already typed must not be committed by the loss of
    // the editor.
    Click({-10, -10});
    EXPECT_FALSE(Inside(slider).IsEditing()) << "a press outside cancels";
    EXPECT_FLOAT_EQ(Value(id), 0.25f);
}

TEST_F(TextImageViews, TypedNumbersChooseItems)
{
    struct Case
    {
        std::vector<std::string> items;
        const char* typed;
        float value;
        bool stillEditing;
    };
    // With rising items the first one not below the number is chosen: 3 gives 4, the third of
    // four, so 2/3; 100 gives the last. With falling items it is the first one not above it, so 3
    // gives 2. Unsorted items need an exact match, and 5 leaves the editor open and the value
    // alone. If the items are words the number is an index from 0, held within the list.
    for (const Case& c :
         {Case{{"1", "2", "4", "8"}, "3", 2.0f / 3.0f, false}, Case{{"1", "2", "4", "8"}, "100", 1.0f, false},
          Case{{"8", "4", "2", "1"}, "3", 2.0f / 3.0f, false}, Case{{"1", "8", "4"}, "4", 1.0f, false},
          Case{{"1", "8", "4"}, "5", 0.0f, true}, Case{{"Saw", "Square"}, "1", 1.0f, false},
          Case{{"Saw", "Square", "Noise"}, "7", 1.0f, false}, Case{{"Saw", "Square", "Noise"}, "-2", 0.0f, false}})
    {
        const std::uint32_t id = AddParam(0.0f, c.items);
        auto& slider = ShowView<TextSlider>("<textslider param=\"" + std::to_string(id) + "\"" + kText + "/>", 80, 20);
        Click({5, 10});
        for (const char* p = c.typed; *p != '\0'; ++p)
            Type(*p);
        Key(juce::KeyPress(juce::KeyPress::returnKey));
        EXPECT_EQ(Inside(slider).IsEditing(), c.stillEditing) << c.items[0] << " " << c.typed;
        EXPECT_NEAR(Value(id), c.value, 1e-5f) << c.items[0] << " " << c.typed;
    }
}

TEST_F(TextImageViews, OddTypedTextsGiveValuesInRange)
{
    // Each text fits the editor's limit of six characters, so all of it reaches the parser.
    struct Case
    {
        const char* typed;
        float value;
    };
    // A range of -50..50: the typed number is the shown value.
    for (const Case c : {Case{"-", 0.5f}, Case{".", 0.5f}, Case{"--1", 0.5f}, Case{"-.5", 0.495f}, Case{"999999", 1.0f},
                         Case{"-99999", 0.0f}, Case{"1.2.3", 0.512f}})
    {
        // The value starts at 0, so a result of 0.5 shows that a text without a readable number
        // was committed as 0, not ignored. For the others the typed number plus 50 is divided by
        // 100: -.5 gives 0.495, and 1.2.3 is read as 1.2 and gives 0.512. Numbers beyond the range
        // stop at its ends.
        const std::uint32_t id = AddParam(0.0f, {}, Range(-50.0f, 50.0f, 3, 3));
        auto& slider = ShowView<TextSlider>("<textslider param=\"" + std::to_string(id) + "\"" + kText + "/>", 80, 20);
        Click({5, 10});
        for (const char* p = c.typed; *p != '\0'; ++p)
            Type(*p);
        Key(juce::KeyPress(juce::KeyPress::returnKey));
        EXPECT_FALSE(Inside(slider).IsEditing()) << c.typed;
        EXPECT_NEAR(Value(id), c.value, 1e-4f) << c.typed;
    }
}

TEST_F(TextImageViews, TextSliderDragsWheelsAndResets)
{
    const std::uint32_t id = AddParam(0.25f, {}, Range(0.0f, 100.0f, 1, 2));
    ShowView<TextSlider>("<textslider param=\"" + std::to_string(id) + "\" use-wheel=\"1\"" + kText + "/>", 80, 20);
    // The same scale as the image slider: 25 pixels up add 0.1. The pointer ends above the slider
    // and still counts.
    Drag({70, 18}, {70, -7});
    EXPECT_NEAR(Value(id), 0.35f, 1e-4f);
    EXPECT_EQ(generator.CallsOf("begin").size(), 1u);
    EXPECT_EQ(generator.CallsOf("end").size(), 1u);
    Wheel({70, 10}, -1.0f);
    EXPECT_LT(Value(id), 0.35f);
    // The reset goes to the parameter's default, not to the 0.25 it started with.
    DoubleClick({70, 10});
    EXPECT_FLOAT_EQ(Value(id), 0.5f);
}

TEST_F(TextImageViews, TextSliderPicture)
{
    Board board(*this, 200, 90);
    board.AddOn("<textslider" + kText + "/>", AddParam(0.25f, {}, Range(0.0f, 100.0f, 1, 2)), {5, 5, 90, 20});
    board.AddOn("<textslider display-unit=\"1\" border=\"1\" border-color=\"FFE8C547\"" + kText + "/>",
                AddParam(0.5f, {}, Range(0.0f, 100.0f, 1, 2)), {105, 5, 90, 20});
    // These two references are kept because a span and a marker are painted onto them after the
    // board.
    auto& spans =
        board.AddOn("<textslider" + kText + "/>", AddParam(0.7f, {}, Range(0.0f, 100.0f, 1, 2)), {5, 35, 90, 20});
    auto& marked =
        board.AddOn("<textslider value-marker=\"1\" display-mapping=\"0\" precision-displayed=\"2\"" + kText + "/>",
                    AddParam(0.3f), {105, 35, 90, 30});
    board.AddOn("<textslider display-arrows=\"1\" arrows-color=\"FF55C1FF\" arrow-icon=\">\" "
                "arrows-font=\"Inter-Regular.ttf\"" +
                    kText + "/>",
                AddParam(0.0f, {"Saw", "Square"}), {5, 65, 90, 20});
    juce::Image picture = board.Picture();
    {
        juce::Graphics g(picture);
        g.setOrigin(spans.getPosition());
        spans.DrawValue(g, 0.0f, 0.5f, juce::Colour(0xFF55C1FFu), juce::Colour(0x00000000u), true);
        // setOrigin adds to the origin already set, so only the difference is passed: from (5, 35)
        // to (105, 35) it is (100, 0). Passing the full position would draw the marker in the
        // wrong place.
        g.setOrigin(marked.getPosition() - spans.getPosition());
        marked.DrawMarker(g, 0.0f, juce::Colour(0xFFE8C547u), juce::Colour(0x00000000u));
    }
    EXPECT_TRUE(MatchesGolden(picture, "textslider"));
}

TEST_F(TextImageViews, SpanGeometry)
{
    const std::uint32_t id = AddParam(0.5f);
    auto slider = Make("<textslider param=\"" + std::to_string(id) + "\"/>");
    slider->setSize(100, 20);
    // The image starts fully transparent, so a pixel's alpha tells whether the span touched it.
    juce::Image image(juce::Image::ARGB, 100, 20, true);
    {
        juce::Graphics g(image);
        slider->DrawValue(g, 0.0f, 0.5f, juce::Colours::white, juce::Colour(0x00000000u), false);
    }
    // From x = 50 a width of 24.5, 4 pixels high ending a pixel above the bottom.
    EXPECT_EQ(image.getPixelAt(50, 17).getAlpha(), 255);
    // The span ends at 74.5, so column 73 is full and 75 is empty. Column 74 is only half covered
    // and is left out.
    EXPECT_EQ(image.getPixelAt(73, 17).getAlpha(), 255);
    EXPECT_EQ(image.getPixelAt(75, 17).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(49, 17).getAlpha(), 0);
    // The four rows are 15 to 18 of 20, so 14 and 19 are the first empty ones above and below.
    EXPECT_EQ(image.getPixelAt(60, 14).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(60, 19).getAlpha(), 0);
}

// ---- Bipolar bars ---------------------------------------------------------------------------------------------------

TEST_F(TextImageViews, OnlyBipolarBarsFillFromTheMiddle)
{
    struct Case
    {
        const char* attributes;
        Veloran::ParamMapping mapping;
        float value;
        bool bipolar;
        // Columns of the 100-pixel bar in the value colour, and not.
        std::vector<int> lit;
        std::vector<int> dark;
    };
    // Columns are hundredths of the value. A bipolar bar at 0.25 fills 25 to 50, so 27 and 48 are
    // lit and 23 and 52 are not. Reversed, the same value counts as 0.75 and fills 50 to 75. The
    // samples stay two pixels from each edge, clear of partly covered columns.
    for (const Case& c : {
             // A range around zero alone does not make a bar bipolar.
             Case{"", Range(-1.0f, 1.0f), 0.5f, false, {2, 48}, {52, 98}},
             Case{R"(bipolar="0")", Range(-100.0f, 100.0f), 0.3f, false, {2, 28}, {32, 60}},
             // Bipolar bars fill from the middle, not from the range's zero (a quarter of the way here).
             Case{R"(bipolar="1")", Range(-1.0f, 3.0f), 0.25f, true, {27, 48}, {10, 23, 52}},
             Case{R"(bipolar="1")", Range(0.0f, 100.0f), 0.8f, true, {52, 78}, {48, 82}},
             Case{R"(reverse="1" bipolar="1")", Range(-1.0f, 3.0f), 0.25f, true, {52, 73}, {27, 48, 77}},
             // At the middle the value rectangle is empty and the centre line has no colour.
             Case{R"(bipolar="1")", Range(-1.0f, 1.0f), 0.5f, true, {}, {10, 49, 50, 51, 90}},
         })
    {
        Board board(*this, 100, 10);
        // Stored under the board's next id before Add, so that the bar is made with its mapping in
        // place.
        generator.mMappings[board.mNextId] = c.mapping;
        auto& bar = dynamic_cast<SoftBar&>(board.Add(
            std::string(R"(<softbar horizontal="1" fg-color="FFFF0000" bg-color="FF0000FF" )") + c.attributes + "/>",
            c.value, {0, 0, 100, 10}));
        EXPECT_EQ(bar.IsBipolar(), c.bipolar) << c.attributes << " " << c.mapping.GetMin();
        EXPECT_EQ(bar.GetDisplayMode(), c.bipolar ? 1 : 0) << c.attributes;
        const juce::Image image = board.Picture();
        // Row 5 lies halfway down the bar, away from its top and bottom edges.
        for (const int x : c.lit)
            EXPECT_EQ(image.getPixelAt(x, 5).getARGB(), 0xFFFF0000u) << c.attributes << " at " << x;
        for (const int x : c.dark)
            EXPECT_EQ(image.getPixelAt(x, 5).getARGB(), 0xFF0000FFu) << c.attributes << " at " << x;
    }
}

TEST_F(TextImageViews, SettingBipolarDecidesIt)
{
    const std::uint32_t id = AddParam(0.5f, {}, Range(-1.0f, 1.0f));
    // The range lies around zero, yet without the attribute the bar starts as not bipolar.
    auto slider = Make("<softbar param=\"" + std::to_string(id) + "\"/>");
    auto& bar = dynamic_cast<SoftBar&>(*slider);
    ASSERT_FALSE(bar.IsBipolar());
    bar.SetAttribute("bipolar", JVL::AttributeValue(true));
    EXPECT_TRUE(bar.IsBipolar());
    EXPECT_EQ(bar.GetAttribute("bipolar").ToBool(), true);
    // The setting works both ways after the bar is made, and GetAttribute reports the present
    // state, not what the XML said.
    bar.SetAttribute("bipolar", JVL::AttributeValue(false));
    EXPECT_FALSE(bar.IsBipolar());
    EXPECT_EQ(bar.GetAttribute("bipolar").ToBool(), false);
}

TEST_F(TextImageViews, BipolarBarPicture)
{
    // Five bars of 120 pixels start at x = 10, so each has its middle at x = 70.
    Board board(*this, 140, 130);
    const std::string colours = R"( bg-color="FF30343A" fg-color="FF55C1FF")";
    // Bipolar bars fill from the middle whatever their range: a pan at its centre,
    // left and right, then a range of -1..3 at its zero and at 2.
    board.AddOn("<softbar horizontal=\"1\" bipolar=\"1\"" + colours + "/>", AddParam(0.5f, {}, Range(-100.0f, 100.0f)),
                {10, 10, 120, 16});
    // The value 0.2 lies at x = 34, so the bar is filled from there to 70; the next one, at 0.9,
    // from 70 to 118.
    board.AddOn("<softbar horizontal=\"1\" bipolar=\"1\"" + colours + "/>", AddParam(0.2f, {}, Range(-100.0f, 100.0f)),
                {10, 32, 120, 16});
    board.AddOn("<softbar horizontal=\"1\" bipolar=\"1\"" + colours + "/>", AddParam(0.9f, {}, Range(-100.0f, 100.0f)),
                {10, 54, 120, 16});
    // Zero in this range lies at x = 40. The bar is filled from 40 to 70, where one filling from
    // the range's zero would be empty.
    board.AddOn("<softbar horizontal=\"1\" bipolar=\"1\"" + colours + "/>", AddParam(0.25f, {}, Range(-1.0f, 3.0f)),
                {10, 76, 120, 16});
    board.AddOn("<softbar horizontal=\"1\" bipolar=\"1\"" + colours + "/>", AddParam(0.75f, {}, Range(-1.0f, 3.0f)),
                {10, 98, 120, 16});
    EXPECT_TRUE(MatchesGolden(board.Picture(), "softbar_bipolar"));
}
