// The slider views and the factory as a user meets them: elements of GUI XML
// made into composed sliders, drags, the wheel and double clicks on each
// view, their geometry and hit tests, and one picture per view.

#include "juceveloranlib/src/graphics/VeloranImageManager.h"
#include "juceveloranlib/src/widgets/sliders/CurveSlopeSlider.h"
#include "juceveloranlib/src/widgets/sliders/Sliders.h"
#include "juceveloranlib/src/widgets/sliders/SlidingKnob.h"
#include "juceveloranlib/src/widgets/sliders/SoftBar.h"
#include "juceveloranlib/src/widgets/sliders/SoftImageKnob.h"
#include "juceveloranlib/src/widgets/sliders/SoftKnob.h"
#include "juceveloranlib/src/widgets/sliders/tests/SliderTestImages.h"
#include "juceveloranlib/src/widgets/sliders/tests/SliderTestSupport.h"

using namespace SliderTest;
using JVL::SoftBar;
using JVL::SoftKnob;

namespace
{
// Adds nothing to the base fixture, but gives these tests a suite name of their own and the image
// knob fixture a base.
struct Views : SliderFixture
{};
} // namespace

// ---- Factory ------------------------------------------------------------------------------------------

TEST_F(Views, TheElementAndTypePickTheComposedSlider)
{
    // The temporary slider lives until the end of the full expression, which is long enough for
    // the cast. The element name decides the class, except for slider elements, which take it from
    // their view attribute.
    EXPECT_NE(dynamic_cast<SoftKnob*>(Make(R"(<softknob param="1"/>)").get()), nullptr);
    EXPECT_NE(dynamic_cast<SoftBar*>(Make(R"(<slider view="softbar" type="discretized" param="1"/>)").get()), nullptr);
    EXPECT_NE(dynamic_cast<SoftKnob*>(Make(R"(<softknob view="softbar" param="1"/>)").get()), nullptr)
        << "only slider elements read the view";
    // The type "slider" means no extra behaviour and reads back as an empty type.
    auto plain = Make(R"(<softbar type="slider" param="1"/>)");
    EXPECT_EQ(plain->GetAttribute("type").ToString(), "");
    EXPECT_EQ(
        Make(R"(<softbar type="constrained" param="1"><multiple_params param="4" title="constrain-upper"/></softbar>)")
            ->GetAttribute("type")
            .ToString(),
        "constrained");
    // An attribute may name a string constant: KIND is replaced by its text before the type is
    // looked up, so the slider reports customreset.
    context.mStringConstants["KIND"] = "customreset";
    EXPECT_EQ(Make(R"(<softknob type="KIND" param="1"/>)")->GetAttribute("type").ToString(), "customreset");
    // Type names are matched with their case, as the refusal of "Discretized" in the next test
    // shows, so a capital in a registered name would be easy to miss in the XML.
    for (std::string_view set : SliderTest::ComposedFeatureSetNames())
        EXPECT_TRUE(set.empty() || set.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") == std::string_view::npos) << set;
}

// An unknown view gets its own message only when no type is given. With a type, the pair of view
// and type is looked up together, and the message names both.
TEST_F(Views, UnknownNamesAreRefused)
{
    struct Case
    {
        const char* xml;
        const char* error;
    };
    // The whole text, with the position the factory gives its two errors.
    for (const Case c :
         {Case{R"(<softknob type="Discretized" param="1"/>)",
               "ISlider: slider unknown. view:'softknob', type='Discretized'(widgets/sliders/Sliders:357)"},
          Case{R"(<slider view="knob" param="1"/>)", "ISlider: view unknown:'knob'(widgets/sliders/Sliders:350)"},
          Case{R"(<slider view="knob" type="discretized" param="1"/>)",
               "ISlider: slider unknown. view:'knob', type='discretized'(widgets/sliders/Sliders:357)"}})
    {
        // Stays empty when Make does not throw, so a wrongly accepted element fails the
        // comparison. An exception of another kind is not caught and fails the test by itself.
        std::string error;
        try
        {
            Make(c.xml);
        }
        catch (const Veloran::CException& e)
        {
            error = e.what();
        }
        EXPECT_EQ(error, c.error) << c.xml;
    }
}

// ---- Soft bar -----------------------------------------------------------------------------------------

TEST_F(Views, SoftBarGeometry)
{
    // The bar and the feature bar share the component. An inner width of 80 in 100 pixels is
    // centred, leaving 10 on each side; a margin of 10 is the total for both sides, 5 each. A
    // feature bar thickness of 4 takes 4 percent of the 20 pixel height, 0.8, and 0.25 takes a
    // quarter of it. In the last case 5 pixels of feature bar and 1 of margin put the bar at x =
    // 6, with 14 pixels left.
    struct Case
    {
        const char* xml;
        int width;
        int height;
        juce::Rectangle<float> bar;
        juce::Rectangle<float> featureBar;
    };
    for (const Case c :
         {Case{R"(<softbar param="1" inner-width="0.8"/>)", 100, 20, {0, 0, 100, 20}, {}},
          Case{R"(<softbar param="1" inner-width="80"/>)", 100, 20, {10, 0, 80, 20}, {}},
          Case{R"(<softbar param="1" margin-width="10"/>)", 100, 20, {5, 0, 90, 20}, {}},
          Case{R"(<softbar param="1" horizontal="1" feature-bar-thickness="4"/>)",
               100,
               20,
               {0, 0, 100, 19.2f},
               {0, 19.2f, 100, 0.8f}},
          Case{
              R"(<softbar param="1" feature-bar-thickness="0.25" feature-bar-margin="0.05" is-feature-bar-first="1"/>)",
              20,
              100,
              {6, 0, 14, 100},
              {0, 0, 5, 100}}})
    {
        auto& bar = ShowView<SoftBar>(c.xml, c.width, c.height);
        // Called once the view has its size and before the bounds are read.
        bar.UpdateAfterChildrenLoading();
        const juce::Rectangle<float> r = bar.GetBarBounds();
        EXPECT_NEAR(r.getX(), c.bar.getX(), 1e-3f) << c.xml;
        EXPECT_NEAR(r.getY(), c.bar.getY(), 1e-3f) << c.xml;
        EXPECT_NEAR(r.getWidth(), c.bar.getWidth(), 1e-3f) << c.xml;
        EXPECT_NEAR(r.getHeight(), c.bar.getHeight(), 1e-3f) << c.xml;
        const juce::Rectangle<float> f = bar.GetFeatureBarBounds();
        EXPECT_NEAR(f.getX(), c.featureBar.getX(), 1e-3f) << c.xml;
        EXPECT_NEAR(f.getY(), c.featureBar.getY(), 1e-3f) << c.xml;
        EXPECT_NEAR(f.getWidth(), c.featureBar.getWidth(), 1e-3f) << c.xml;
        EXPECT_NEAR(f.getHeight(), c.featureBar.getHeight(), 1e-3f) << c.xml;
    }
}

// Each element breaks one rule about attributes that exclude or need each other: a size is given
// as inner or margin, not both, and the feature bar's margin and place need a thickness. The
// errors come while the slider is made, before it is shown.
TEST_F(Views, SoftBarSetUpErrors)
{
    struct Case
    {
        const char* xml;
        const char* error;
    };
    for (const Case c :
         {Case{R"(<softbar param="1" inner-width="10" margin-width="2"/>)",
               "Can't have both inner-width and margin-width for slider slider"},
          Case{R"(<softbar param="1" inner-height="10" margin-height="2"/>)",
               "Can't have both inner-height and margin-height for slider slider"},
          Case{R"(<softbar param="1" feature-bar-margin="0.1"/>)",
               "Can't have feature-bar-margin if feature-bar-thickness is zero (no feature bar) for slider slider"},
          Case{R"(<softbar param="1" is-feature-bar-first="1"/>)",
               "Can't have is-feature-bar-first if feature-bar-thickness is zero (no feature bar) for slider slider"}})
        EXPECT_EQ(AnyMessageOf([&] { Make(c.xml); }), c.error) << c.xml;
}

// The gestures build on each other, so their order matters. From 0.25, 50 pixels at 0.004 each
// give 0.45. With ctrl, 40 pixels back take off only 0.01, a sixteenth of the plain rate. One
// wheel step adds 0.08, and the double click returns to the default of 0.5.
TEST_F(Views, SoftBarDragsWheelAndDoubleClick)
{
    ShowView<SoftBar>(R"(<softbar param="1" horizontal="1" use-wheel="1"/>)", 100, 20);
    // Forgets the calls made while the slider was built and shown, so that the counts below cover
    // the drag alone.
    generator.mCalls.clear();
    Drag({30, 10}, {80, 10});
    EXPECT_NEAR(Value(1), 0.45f, 1e-4f);
    // One begin and one end for the whole drag, however many moves it had: the host sees a single
    // gesture.
    EXPECT_EQ(generator.CallsOf("begin").size(), 1u);
    EXPECT_EQ(generator.CallsOf("end").size(), 1u);
    Drag({80, 10}, {40, 10}, juce::ModifierKeys(juce::ModifierKeys::ctrlModifier));
    EXPECT_NEAR(Value(1), 0.44f, 1e-4f);
    Wheel({50, 10}, 1.0f);
    EXPECT_NEAR(Value(1), 0.52f, 1e-4f);
    DoubleClick({50, 10});
    EXPECT_FLOAT_EQ(Value(1), 0.5f);
}

// The feature bar takes 0.3 of the 40 pixel height, so it covers y from 28 down. A pointer at y =
// 5 is on the bar, zone 1; y = 38 is on the feature bar, zone 2; a point outside the component
// gives 0. The resize cursor lies along the drag direction of a horizontal bar.
TEST_F(Views, SoftBarHoverZonesAndCursor)
{
    auto& bar = ShowView<SoftBar>(R"(<softbar param="1" horizontal="1" feature-bar-thickness="0.3"/>)", 100, 40);
    Send({50, 5}, {});
    EXPECT_EQ(bar.mHoverZone, 1);
    EXPECT_FALSE(bar.IsHovered());
    EXPECT_EQ(bar.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::NormalCursor));
    Send({50, 38}, {});
    EXPECT_EQ(bar.mHoverZone, 2);
    EXPECT_TRUE(bar.IsHovered()) << "features react to the feature bar only";
    EXPECT_EQ(bar.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::LeftRightResizeCursor));
    Send({150, 150}, {});
    EXPECT_EQ(bar.mHoverZone, 0);
}

// DrawValue takes a start and a signed-looking pair of normalized numbers: where the segment
// begins and how far it reaches, not where it ends. The bar is drawn into a transparent image, so
// a pixel's alpha tells whether it was painted.
TEST_F(Views, SoftBarDrawingOperationsOfFeatures)
{
    auto& bar = ShowView<SoftBar>(R"(<softbar param="1" horizontal="1" span-gap="10"/>)", 100, 20);
    juce::Image image(juce::Image::ARGB, 100, 20, true);
    {
        juce::Graphics g(image);
        bar.DrawValue(g, 0.5f, 0.0f, juce::Colours::red, juce::Colour(0x00000000u), false);
    }
    bool any = false;
    for (int x = 0; x < 100; ++x)
        any = any || image.getPixelAt(x, 10).getAlpha() != 0;
    EXPECT_FALSE(any) << "an amount of 0 with a span gap draws nothing";
    {
        // The same image can be used again because the first call left it empty.
        juce::Graphics g(image);
        bar.DrawValue(g, 0.2f, 0.3f, juce::Colours::red, juce::Colour(0x00000000u), false);
    }
    // The segment starts half a gap (5 px) after 0.2 and ends at 0.5.
    EXPECT_EQ(image.getPixelAt(22, 10).getAlpha(), 0);
    for (const int x : {30, 49})
    {
        // Both points lie well inside the segment, so they must be fully opaque; red may be one
        // step short of 255 through rounding.
        EXPECT_EQ(image.getPixelAt(x, 10).getAlpha(), 255) << x;
        EXPECT_GE(image.getPixelAt(x, 10).getRed(), 254) << x;
    }
    EXPECT_EQ(image.getPixelAt(52, 10).getAlpha(), 0);
}

// ---- Soft knob ----------------------------------------------------------------------------------------

TEST_F(Views, SoftKnobSweepAndSizes)
{
    // Angles are in radians from straight up, negative to the left; the default of 2.6703539 is
    // 153 degrees to each side. The angle attribute sets both sides and left-angle replaces the
    // left one. The ring and the centre share one radius with 0.06 kept between them: a ring of
    // 0.2 leaves a centre of 0.74, and a centre of 0.5 with no ring thickness leaves a ring of
    // 0.44.
    struct Case
    {
        const char* xml;
        float atZero;
        float atOne;
        float ring;
        float centre;
    };
    for (const Case c :
         {Case{R"(<softknob param="1"/>)", -2.6703539f, 2.6703539f, 0.4f, 0.54f},
          Case{R"(<softknob param="1" angle="2"/>)", -2.0f, 2.0f, 0.4f, 0.54f},
          Case{R"(<softknob param="1" angle="2" left-angle="1"/>)", -1.0f, 2.0f, 0.4f, 0.54f},
          Case{R"(<softknob param="1" center-size="0.5" ring-thickness="0"/>)", -2.6703539f, 2.6703539f, 0.44f, 0.5f},
          Case{R"(<softknob param="1" ring-thickness="0.2"/>)", -2.6703539f, 2.6703539f, 0.2f, 0.74f}})
    {
        auto slider = Make(c.xml);
        auto& knob = dynamic_cast<SoftKnob&>(*slider);
        EXPECT_NEAR(knob.AngleOf(0.0f), c.atZero, 1e-5f) << c.xml;
        EXPECT_NEAR(knob.AngleOf(1.0f), c.atOne, 1e-5f) << c.xml;
        EXPECT_NEAR(knob.mRingThickness, c.ring, 1e-5f) << c.xml;
        EXPECT_NEAR(knob.mCenterSize, c.centre, 1e-5f) << c.xml;
    }
}

// The limits are half open: the minimum may be 0 but not 1, the maximum 1 but not 0, and the
// minimum must stay below the maximum. One of the two attributes is enough to clash with the 3D
// outline. The texts are compared in full, so a change of wording has to be made here too.
TEST_F(Views, SoftKnobSetUpErrors)
{
    struct Case
    {
        const char* xml;
        const char* error;
    };
    for (const Case c :
         {Case{R"(<softknob param="1" background-value-span-min="1"/>)",
               "softknob: value of background-value-span-min should be in [0;1["},
          Case{R"(<softknob param="1" background-value-span-max="0"/>)",
               "softknob: value of background-value-span-max should be in ]0;1]"},
          Case{R"(<softknob param="1" background-value-span-min="0.6" background-value-span-max="0.5"/>)",
               "softknob: value of background-value-span-min should be strictly less than value of "
               "background-value-span-max"},
          Case{R"(<softknob param="1" ring-outline-3D="1" background-value-span-max="0.5"/>)",
               "softknob: background-value-span-min and background-value-span-maxcan't be used with ring-outline-3D"},
          Case{R"(<softknob param="1" center-position="top"/>)", "softknob: unknown center-position : 'top'"}})
        EXPECT_EQ(AnyMessageOf([&] { Make(c.xml); }), c.error) << c.xml;
}

// The radius is a fraction of half the smaller side: 1 on a 100 by 60 knob is a circle of 30
// pixels around (50, 30), with its edge included. The point (75, 5) is 25 pixels off on both axes,
// which is about 35.4 away.
TEST_F(Views, SoftKnobHitTest)
{
    auto& knob = ShowView<SoftKnob>(R"(<softknob param="1" hittest-radius="1"/>)", 100, 60);
    EXPECT_TRUE(knob.hitTest(50, 30));
    EXPECT_TRUE(knob.hitTest(80, 30)) << "30 px from the centre";
    EXPECT_FALSE(knob.hitTest(82, 30));
    EXPECT_FALSE(knob.hitTest(75, 5)) << "35 px away, inside the component";
    // A radius of 0 turns the circle off, and even a corner of the component is hit.
    knob.mHitTestRadius = 0.0f;
    EXPECT_TRUE(knob.hitTest(1, 1));
}

// Parameter 3 is read times 100 to compare it in its own units.
TEST_F(Views, SoftKnobDragsWheelAndDoubleClick)
{
    ShowView<SoftKnob>(R"(<softknob param="3" use-wheel="1"/>)", 60, 60);
    generator.mCalls.clear();
    Drag({30, 50}, {30, 25});
    // 12.34 + 25 px at 0.004 = 22.34, kept at one decimal plus the finer digits.
    EXPECT_NEAR(Value(3) * 100.0f, 22.34f, 1e-3f);
    EXPECT_EQ(generator.CallsOf("begin").size(), 1u);
    EXPECT_EQ(generator.CallsOf("end").size(), 1u);
    // A wheel step is 0.08 of the range here as well: 22.34 - 8 = 14.34.
    Wheel({30, 30}, -1.0f);
    EXPECT_NEAR(Value(3) * 100.0f, 14.34f, 1e-3f);
    // Returns to the default, whatever the drag and the wheel left behind.
    DoubleClick({30, 30});
    EXPECT_FLOAT_EQ(Value(3), 0.5f);
}

// The pointer rests on the middle of the knob in both halves. State 2 leaves dragging enabled but
// does not count as hovered; giving the knob a centre does not change the state as long as no
// feature claims it.
TEST_F(Views, SoftKnobCentreDecidesWhoIsHovered)
{
    auto& plain = ShowView<SoftKnob>(R"(<softknob param="1"/>)", 60, 60);
    Send({30, 30}, {});
    EXPECT_EQ(plain.mHoverState, 2) << "without a centre the state stays 2";
    EXPECT_TRUE(plain.IsDragEnabled());
    EXPECT_FALSE(plain.IsHovered());
    auto& centred = ShowView<SoftKnob>(R"(<softknob param="1" center-value-color="FFFFFFFF"/>)", 60, 60);
    EXPECT_TRUE(centred.mCenterDrawn) << "a value pointer alone draws a centre";
    Send({30, 30}, {});
    EXPECT_EQ(centred.mHoverState, 2) << "no feature designates a parameter";
}

// A change of modulation should repaint only part of the knob, yet no painted pixel may fall
// outside the area. The test therefore paints real ranges, measures them pixel by pixel and
// compares the result with the area the knob reports.
TEST_F(Views, SoftKnobRepaintsWhatAValueRangeCovers)
{
    auto made = Make(R"(<softknob param="1"/>)");
    auto& knob = dynamic_cast<SoftKnob&>(*made);
    knob.setSize(100, 100);
    // The pixels the modulation of a range paints.
    const auto painted = [&](const JVL::ModulationRange& range) {
        juce::Image image(juce::Image::ARGB, 100, 100, true);
        {
            juce::Graphics g(image);
            knob.DrawModulation(g, range, juce::Colours::red, juce::Colour(0x00000000u));
        }
        // Grows to the smallest rectangle that holds each pixel with any alpha, so faint edge
        // pixels count too. It stays empty when nothing was painted.
        juce::Rectangle<int> box;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
                if (image.getPixelAt(x, y).getAlpha() != 0)
                    box = box.isEmpty() ? juce::Rectangle<int>(x, y, 1, 1) : box.getUnion({x, y, 1, 1});
        return box;
    };
    // A range whose start lies after its end is the empty one.
    const JVL::ModulationRange none{1.0f, 0.0f, 0.5f};
    // Over the middle of the sweep (the top), over its left and right extremes, and a short span low on the left.
    for (const JVL::ModulationRange& range :
         {JVL::ModulationRange{0.4f, 0.6f, 0.5f}, JVL::ModulationRange{0.1f, 0.3f, 0.2f},
          JVL::ModulationRange{0.7f, 0.95f, 0.8f}, JVL::ModulationRange{0.02f, 0.12f, 0.07f}})
    {
        const juce::Rectangle<int> drawn = painted(range);
        // With nothing drawn, the containment check below would say nothing about the area.
        ASSERT_FALSE(drawn.isEmpty()) << range.mFrom;
        // Each range is tried both appearing and vanishing, since the old pixels need repainting
        // as much as the new ones.
        for (const juce::Rectangle<int>& area :
             {knob.GetValueRepaintArea(none, range), knob.GetValueRepaintArea(range, none)})
        {
            EXPECT_TRUE(area.contains(drawn))
                << range.mFrom << " " << area.toString().toStdString() << " " << drawn.toString().toStdString();
            // (50, 50) is the middle of the 100 pixel knob; an area that reached it would be close
            // to repainting everything.
            EXPECT_FALSE(area.contains(50, 50)) << "a part of the ring only: " << range.mFrom;
        }
    }
    // Both ranges of a change, and nothing for two empty ones.
    const JVL::ModulationRange before{0.1f, 0.3f, 0.2f};
    const JVL::ModulationRange after{0.7f, 0.95f, 0.8f};
    // The two ranges lie on opposite sides of the knob, so an area built from only one of them
    // would miss the other.
    const juce::Rectangle<int> both = knob.GetValueRepaintArea(before, after);
    EXPECT_TRUE(both.contains(painted(before)));
    EXPECT_TRUE(both.contains(painted(after)));
    EXPECT_TRUE(knob.GetValueRepaintArea(none, none).isEmpty());
}

// A value set by the host must reach the painted value of a view but send nothing back: any
// recorded call would mean that the slider had answered automation as if the user had moved it.
TEST_F(Views, AutomationRepaintsEachViewWithoutAGesture)
{
    for (const char* xml : {R"(<softknob param="1"/>)", R"(<softbar param="1"/>)", R"(<slider param="1"/>)"})
    {
        auto made = Make(xml);
        ISlider& slider = *made;
        // Calls made while the slider was built do not count.
        generator.mCalls.clear();
        generator.HostSets(1, 0.6f);
        EXPECT_FLOAT_EQ(slider.mPaintedValue, 0.6f) << xml;
        EXPECT_TRUE(generator.mCalls.empty()) << xml;
        // Puts the parameter back, so that the next view starts from a value other than 0.6 and
        // has a change to follow.
        generator.HostSets(1, 0.25f);
    }
}

// ---- Pictures -----------------------------------------------------------------------------------------

TEST_F(Views, SoftBarPicture)
{
    // Each bar on the board shows a different set of attributes, and one golden picture covers
    // them all. Adding or moving a bar changes that picture.
    Board board(*this, 230, 140);
    // Begins with a space because it is appended directly to an element name or to a closing
    // quote.
    const std::string colours = R"( bg-color="FF30343A" fg-color="FF55C1FF")";
    board.Add(R"(<softbar)" + colours + "/>", 0.7f, {10, 10, 20, 120});
    board.Add(R"(<softbar inner-width="0.5" corner="0.5")" + colours + "/>", 0.3f, {40, 10, 20, 120});
    board.Add(R"(<softbar bipolar="1" center-color="FFFFFFFF")" + colours + "/>", 0.8f, {70, 10, 20, 120});
    board.Add(R"(<softbar horizontal="1" border="1" border-color="FFE8C547")" + colours + "/>", 0.25f,
              {100, 10, 120, 20});
    board.Add(R"(<softbar horizontal="1" bipolar="1" center-color="FFFFFFFF")" + colours + "/>", 0.3f,
              {100, 40, 120, 20});
    board.Add(R"(<softbar horizontal="1" fg-gradient="1" feature-bar-thickness="0.3")" + colours + "/>", 0.9f,
              {100, 70, 120, 30});
    // Kept by reference, because a span and a marker are drawn over this bar after the snapshot.
    auto& spans = board.Add(R"(<softbar horizontal="1" span-gap="2")" + colours + "/>", 0.5f, {100, 110, 120, 20});
    board.mBoard->setVisible(true);
    juce::Image picture = Snapshot(*board.mBoard);
    {
        juce::Graphics g(picture);
        // The drawing calls work in the bar's own coordinates, while the picture covers the whole
        // board; without the shift they would land in its top left corner.
        g.setOrigin(spans.getPosition());
        // Starts at 0.1 and reaches 0.3 further, to 0.4: from 12 to 48 of the bar's 120 pixels,
        // with the start moved 1 pixel on by half the gap of 2.
        spans.DrawValue(g, 0.1f, 0.3f, juce::Colour(0xFFE8C547u), juce::Colour(0x00000000u), false);
        spans.DrawMarker(g, 0.8f, juce::Colour(0xFFFF5050u), juce::Colour(0x00000000u));
    }
    EXPECT_TRUE(MatchesGolden(picture, "softbar"));
}

// The knobs cover the ways a ring can be drawn: plain, bipolar, rounded, discrete, outlined, with
// a gradient, with text in the centre and wrapped. As with the bars, a single golden picture holds
// them all.
TEST_F(Views, SoftKnobPicture)
{
    Board board(*this, 250, 130);
    const std::string colours = R"( bg-color="FF30343A" fg-color="FF55C1FF")";
    board.Add(R"(<softknob)" + colours + "/>", 0.7f, {10, 10, 50, 50});
    board.Add(R"(<softknob bipolar="1")" + colours + "/>", 0.3f, {70, 10, 50, 50});
    board.Add(R"(<softknob ring-rounded-corners="1" ring-thickness="0.2" center-color="FF4A505A" )"
              R"(center-value-color="FFFFFFFF" rounded-center-value="1")" +
                  colours + "/>",
              0.5f, {130, 10, 50, 50});
    board.Add(R"(<softknob ring-discrete="1" ring-discrete-nb-values="7" ring-discrete-values-radius="5")" + colours +
                  "/>",
              0.66f, {190, 10, 50, 50});
    // Limits the background to the middle half of the value range, from 0.25 to 0.75, with the
    // value of 0.6 inside it.
    board.Add(R"(<softknob ring-outline-thickness="0.08" ring-outline-color="FF808080" )"
              R"(background-value-span-min="0.25" background-value-span-max="0.75")" +
                  colours + "/>",
              0.6f, {10, 70, 50, 50});
    board.Add(R"(<softknob fg-gradient="1" ring-gradient-color="FFE8C547" max-angle-color="FFFF5050")" + colours + "/>",
              1.0f, {70, 70, 50, 50});
    board.Add(R"(<softknob center-color="FF4A505A" center-text-display="1" center-text-display-value="1" )"
              R"(center-text-font="Inter-Regular.ttf" center-text-size="11")" +
                  colours + "/>",
              0.5f, {130, 70, 50, 50});
    // Pi to the left and pi to the right make a full turn, so both ends of the sweep meet at the
    // bottom.
    board.Add(R"(<softknob angle="3.14159265" left-angle="3.14159265" value-wrap="1")" + colours + "/>", 0.9f,
              {190, 70, 50, 50});
    board.mBoard->setVisible(true);
    EXPECT_TRUE(MatchesGolden(Snapshot(*board.mBoard), "softknob"));
}

// Compares pictures made in the same run instead of a golden one, so the result does not depend on
// how the platform renders text and borders.
TEST_F(Views, ThePlainSliderPaintsNothingOfItsOwn)
{
    // Starts with a space and closes the element, so only the element name has to go in front. The
    // plain and the text slider thus get exactly the same attributes.
    const std::string drawable = R"( bg-color="FF30343A" border="1" border-color="FFE8C547" text="slider" )"
                                 R"(font="Inter-Regular.ttf" fontsize="12" text-color="FFFFFFFF"/>)";
    Board empty(*this, 70, 40);
    empty.mBoard->setVisible(true);
    Board plain(*this, 70, 40);
    plain.Add("<slider" + drawable, 0.5f, {5, 5, 60, 30});
    plain.mBoard->setVisible(true);
    EXPECT_TRUE(SamePixels(Snapshot(*plain.mBoard), Snapshot(*empty.mBoard)))
        << "no background, border or text under a plain slider";
    // The text slider does paint the same drawable under its text.
    Board text(*this, 70, 40);
    text.Add("<textslider" + drawable, 0.5f, {5, 5, 60, 30});
    text.mBoard->setVisible(true);
    // This is the counter check: it shows that the attributes do paint something visible, so the
    // equality above is not met by attributes that never draw.
    EXPECT_FALSE(SamePixels(Snapshot(*text.mBoard), Snapshot(*empty.mBoard)));
}

// ---- Curve slope ------------------------------------------------------------------------------------------

TEST_F(Views, CurveSlopeControlPointFollowsTheValue)
{
    // The control point runs along a diagonal of the area inside the margin. With a margin of 6
    // that is x from 6 to 94 and y from 6 to 54, so 0.5 falls on (50, 30). A rising curve goes
    // from the top left to the bottom right; with rising="0" it starts at the bottom left instead,
    // and a margin of 10 ends it at (90, 10).
    struct Case
    {
        const char* xml;
        float value;
        juce::Point<float> control;
    };
    // A 100 x 60 slider with the default margin of 6.
    for (const Case c : {Case{R"(<curveslopeslider param="1"/>)", 0.0f, {6, 6}},
                         Case{R"(<curveslopeslider param="1"/>)", 0.5f, {50, 30}},
                         Case{R"(<curveslopeslider param="1"/>)", 1.0f, {94, 54}},
                         Case{R"(<curveslopeslider param="1" rising="0"/>)", 0.0f, {6, 54}},
                         Case{R"(<curveslopeslider param="1" rising="0" margin="10"/>)", 1.0f, {90, 10}}})
    {
        // Set before the view is made, so that the curve is built from this value.
        generator.HostSets(1, c.value);
        auto& curve = ShowView<JVL::CurveSlopeSlider>(c.xml, 100, 60);
        EXPECT_EQ(curve.mReverse, curve.mRising) << c.xml;
        const juce::Path path = curve.GetCurve();
        // The first element of the path is its start and the second the quadratic curve, whose x1
        // and y1 are the control point; the end point would be x2 and y2. The assertions stop the
        // test before fields of a missing or different element are read.
        juce::Path::Iterator it(path);
        ASSERT_TRUE(it.next());
        ASSERT_TRUE(it.next());
        ASSERT_EQ(it.elementType, juce::Path::Iterator::quadraticTo);
        EXPECT_NEAR(it.x1, c.control.x, 1e-3f) << c.xml << " " << c.value;
        EXPECT_NEAR(it.y1, c.control.y, 1e-3f) << c.xml << " " << c.value;
    }
    // The attribute is a strict 0 or 1, and another number is an error instead of counting as
    // true.
    EXPECT_EQ(AnyMessageOf([&] { Make(R"(<curveslopeslider param="1" rising="2"/>)"); }),
              "Invalid argument for attribute rising in node curveslopeslider: required 0 or 1 instead of : 2");
}

// Rising is the default and goes with a reversed drag: 25 pixels up at 0.004 take 0.1 off, from
// 0.25 to 0.15. The double click is not affected by the direction and still gives the default.
TEST_F(Views, CurveSlopeDragsLikeAReversedSlider)
{
    generator.HostSets(1, 0.25f);
    auto& curve = ShowView<JVL::CurveSlopeSlider>(R"(<curveslopeslider param="1"/>)", 60, 60);
    EXPECT_EQ(curve.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::UpDownResizeCursor));
    Drag({30, 50}, {30, 25});
    EXPECT_NEAR(Value(1), 0.15f, 1e-4f);
    DoubleClick({30, 30});
    EXPECT_FLOAT_EQ(Value(1), 0.5f);
}

TEST_F(Views, CurveSlopePicture)
{
    // Shows a low, a middle and a high value, the last one on a falling curve with a thicker line,
    // in components that are not all square.
    Board board(*this, 150, 60);
    board.Add(R"(<curveslopeslider bg-color="FF30343A" text-color="FF55C1FF"/>)", 0.1f, {5, 5, 50, 50});
    board.Add(R"(<curveslopeslider bg-color="FF30343A" text-color="FF55C1FF"/>)", 0.5f, {60, 5, 40, 50});
    board.Add(R"(<curveslopeslider rising="0" bg-color="FF30343A" text-color="FFE8C547" curve-size="2"/>)", 0.9f,
              {105, 5, 40, 50});
    board.mBoard->setVisible(true);
    EXPECT_TRUE(MatchesGolden(Snapshot(*board.mBoard), "curveslopeslider"));
}

// ---- Sliding knob -----------------------------------------------------------------------------------------

TEST_F(Views, SlidingThumbPositions)
{
    // Positions are fractions of the sweep. In the standard mode the start is the value times 0.9,
    // the room left beside a thumb of 0.1, so the thumb stays inside the sweep. The other modes
    // tie it to the value itself: centred starts half a thumb earlier, left ends at the value and
    // right starts there. They may pass the ends, as centred does at 0 with -0.05.
    struct Case
    {
        const char* position;
        float value;
        float start;
    };
    // A sweep of 2 radians and a thumb of 0.2 radians: a tenth of the sweep.
    for (const Case c : {Case{"standard", 0.0f, 0.0f}, Case{"standard", 1.0f, 0.9f}, Case{"standard", 0.5f, 0.45f},
                         Case{"centered", 0.5f, 0.45f}, Case{"centered", 0.0f, -0.05f}, Case{"left", 0.5f, 0.4f},
                         Case{"right", 0.5f, 0.5f}})
    {
        auto slider = Make(std::string(R"(<slidingknob param="1" angle="1" thumb-angle="0.2" thumb-position=")") +
                           c.position + "\"/>");
        auto& knob = dynamic_cast<JVL::SlidingKnob&>(*slider);
        EXPECT_NEAR(knob.ThumbLength(), 0.1f, 1e-6f);
        EXPECT_NEAR(knob.ThumbStart(c.value), c.start, 1e-6f) << c.position << " " << c.value;
    }
    // The position names are matched with their case, so "Left" is refused although "left" is
    // valid.
    EXPECT_EQ(AnyMessageOf([&] { Make(R"(<slidingknob param="1" thumb-position="Left"/>)"); }),
              "slider: thumb-position unknown: 'Left'.");
    EXPECT_EQ(AnyMessageOf([&] { Make(R"(<slidingknob param="1" bipolar="1"/>)"); }),
              "slider: SlidingKnob can't be bipolar.");
}

TEST_F(Views, SlidingKnobDragAndPicture)
{
    // The drag has the same rate as on the other knobs: 25 pixels up add 0.1 to the initial 0.25.
    // The board after it has its own sliders, so the drag does not show in the picture.
    ShowView<JVL::SlidingKnob>(R"(<slidingknob param="1"/>)", 60, 60);
    Drag({30, 50}, {30, 25});
    EXPECT_NEAR(Value(1), 0.35f, 1e-4f);
    Board board(*this, 120, 60);
    board.Add(R"(<slidingknob bg-color="FF30343A" fg-color="FF55C1FF"/>)", 0.2f, {5, 5, 50, 50});
    board.Add(R"(<slidingknob bg-color="FF30343A" fg-color="FFE8C547" thumb-angle="0.8" thumb-position="centered"/>)",
              0.7f, {65, 5, 50, 50});
    board.mBoard->setVisible(true);
    EXPECT_TRUE(MatchesGolden(Snapshot(*board.mBoard), "slidingknob"));
}

// ---- Image knob -------------------------------------------------------------------------------------------

namespace
{
// Prepares image files for the knobs. The image manager is a singleton that outlives a test, so it
// is destroyed before the files are written and again at the end: no state from an earlier test
// reaches these, and none of theirs reaches a later one.
struct ImageKnobs : Views
{
    ImageKnobs()
    {
        CSingleton<JVL::VeloranImageManager>::DestroyInstance();
        // The discs are 20 pixels wide and differ only in colour, so a picture shows which of the
        // files was used.
        WritePng(mFolder / "centre.png", DiscImage(juce::Colour(0xFF4A505Au), 20));
        WritePng(mFolder / "centre_hover.png", DiscImage(juce::Colour(0xFF8A909Au), 20));
    }
    ~ImageKnobs() override { CSingleton<JVL::VeloranImageManager>::DestroyInstance(); }
};
} // namespace

// Covers the fallback between the centre images, how their place scales and which missing file is
// reported.
TEST_F(ImageKnobs, CentreImagesAndTheirErrors)
{
    auto slider =
        Make(R"(<softimageknob param="1" center-image="centre.png" center-image-x="15" center-image-y="15"/>)");
    auto& knob = dynamic_cast<JVL::SoftImageKnob&>(*slider);
    EXPECT_FALSE(knob.mCenterDrawn) << "the centre counts by its colours; its image is drawn anyway";
    EXPECT_EQ(knob.GetImageEntryPath("center-hover-image"), knob.GetImageEntryPath("center-image"))
        << "only a centre image: the same when hovered";
    // 50 is the size the image's numbers are meant for: 15 + 20 + 15 fills it, so the disc sits in
    // the middle at its own size. It is set before UpdateAfterChildrenLoading, which the bounds
    // are read after.
    knob.setSize(50, 50);
    knob.UpdateAfterChildrenLoading();
    EXPECT_EQ(knob.GetCenterImageBounds(), juce::Rectangle<int>(15, 15, 20, 20));
    // Twice the height doubles the position and the size alike: 15 becomes 30 and 20 becomes 40,
    // so the image stays centred.
    knob.setSize(100, 100);
    EXPECT_EQ(knob.GetCenterImageBounds(), juce::Rectangle<int>(30, 30, 40, 40)) << "follows the height";
    struct Case
    {
        const char* xml;
        const char* error;
    };
    // With no image at all, the error names the hover image, and the absent file name leaves two
    // spaces in the text. A name that is given but has no file is reported under its own
    // attribute. The last case has a valid centre image, so only the span image can fail.
    for (const Case c : {Case{R"(<softimageknob param="1"/>)", "Can't find center-hover-image  for component slider"},
                         Case{R"(<softimageknob param="1" center-image="nothing.png"/>)",
                              "Can't find center-image nothing.png for component slider"},
                         Case{R"(<softimageknob param="1" center-image="centre.png" span-hover-image="no.png"/>)",
                              "Can't find span-hover-image no.png for component slider"}})
        EXPECT_EQ(AnyMessageOf([&] { Make(c.xml); }), c.error) << c.xml;
}

// The image in the centre does not change the drag: 25 pixels up still add 0.1, giving 0.35.
TEST_F(ImageKnobs, DragAndPicture)
{
    ShowView<JVL::SoftImageKnob>(R"(<softimageknob param="1" center-image="centre.png"/>)", 50, 50);
    Drag({25, 45}, {25, 20});
    EXPECT_NEAR(Value(1), 0.35f, 1e-4f);
    Board board(*this, 120, 60);
    board.Add(R"(<softimageknob bg-color="FF30343A" fg-color="FF55C1FF" center-image="centre.png" )"
              R"(center-image-x="15" center-image-y="15"/>)",
              0.6f, {5, 5, 50, 50});
    // Uses the second file as an ordinary centre image and adds a value pointer, so the picture
    // also shows a centre that has both an image and a colour.
    board.Add(R"(<softimageknob bg-color="FF30343A" fg-color="FFE8C547" center-image="centre_hover.png" )"
              R"(center-image-x="15" center-image-y="15" center-value-color="FFFFFFFF"/>)",
              0.3f, {65, 5, 50, 50});
    board.mBoard->setVisible(true);
    EXPECT_TRUE(MatchesGolden(Snapshot(*board.mBoard), "softimageknob"));
}
