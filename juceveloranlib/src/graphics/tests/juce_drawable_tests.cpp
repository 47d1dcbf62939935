/*
 * Checks how ZDrawable turns pixel values into fractions and back, which outline shape it picks,
 * how its declared attributes are read and written, and how its border is painted. The geometry
 * tests first give the drawable its parent size, through ResizeDrawable or SizedDrawable, because
 * SetRelBounds throws without one. Fields are then set directly or through SetAttribute, and the
 * results are read back as fractions, as pixels or from a painted image. Refused input is compared
 * by its exact message, so rewording an error in the library breaks a test here.
 */
#include "GraphicsTestSupport.h"

#include <cmath>

using namespace GraphicsTest;
using JVL::DrawableShape;
using JVL::ZDrawable;

// ---------------------------------------------------------------------------
// Geometry

TEST(DrawableGeometry, DefaultsAfterConstruction)
{
    const ZDrawable d("panel");
    EXPECT_EQ(d.GetName(), "panel");
    EXPECT_FLOAT_EQ(d.mFont.getHeight(), 15.0f);
    EXPECT_EQ(d.mInnerShadowColour.getARGB(), 0x4C000000u);
    EXPECT_TRUE(JVL::IsUnset(d.mBackgroundColour));
    EXPECT_TRUE(JVL::IsUnset(d.mBorderColour));
    EXPECT_TRUE(JVL::IsUnset(d.mGradientOutlineColour));
    EXPECT_EQ(d.mTextColour.getARGB(), 0xFF000000u) << "the named colour sc-default-text";
    EXPECT_EQ(d.mBorderSides, 15);
    EXPECT_EQ(d.mJustification, 36);
    // A dash length of -1 means a solid border: the border test at the end draws -1 and finds no
    // gaps.
    EXPECT_FLOAT_EQ(d.mBorderDashLength, -1.0f);
    EXPECT_EQ(d.mFittedMaxLines, 1000);
    EXPECT_TRUE(d.mBorderResize);
    EXPECT_TRUE(d.mBorderBottom);
    EXPECT_TRUE(d.mTextDisplay);
    EXPECT_TRUE(d.mResizeFont);
    // Starts at -1, which no real ratio can be, until SetRelBounds derives one from the height of
    // the drawable.
    EXPECT_FLOAT_EQ(d.mFontSizeRatio, -1.0f);
}

TEST(DrawableGeometry, ParentBoundsMustBeKnown)
{
    ZDrawable d("panel");
    // With neither size known the width is reported first; the height is named only once the width
    // is there.
    EXPECT_EQ(MessageOf([&] { d.CheckParentBounds(); }), "Parent Component WIDTH of drawable panel is null");
    EXPECT_EQ(MessageOf([&] { d.SetRelBounds(0, 0, 1, 1); }),
              "Parent Bounds should be defined before parsing the line");
    // A height of 0 counts as missing, just like a height that was never set.
    d.ResizeDrawable(10, 0);
    EXPECT_EQ(MessageOf([&] { d.CheckParentBounds(); }), "Parent Component HEIGHT of drawable panel is null");
}

TEST(DrawableGeometry, RelativeBoundsFollowTheParent)
{
    ZDrawable d = SizedDrawable("panel", 200, 100);
    d.SetRelBounds(20, 10, 100, 50);
    // Each value is divided by the parent size along its own axis: 20 / 200, 10 / 100, 100 / 200
    // and 50 / 100.
    EXPECT_FLOAT_EQ(d.mRelX, 0.1f);
    EXPECT_FLOAT_EQ(d.mRelY, 0.1f);
    EXPECT_FLOAT_EQ(d.mRelWidth, 0.5f);
    EXPECT_FLOAT_EQ(d.mRelHeight, 0.5f);
    // The ratio is font points per pixel of drawable height, so multiplying it by the 50 pixel
    // height gives the points back.
    EXPECT_NEAR(d.mFontSizeRatio * 50.0f, d.mFont.getHeightInPoints(), 1e-4);
    // Only the fractions are kept, so doubling the parent doubles the rectangle: 0.1 * 400 = 40
    // and 0.5 * 400 = 200.
    d.ResizeDrawable(400, 200);
    EXPECT_EQ(d.GetDrawableRectangle(), juce::Rectangle<float>(40, 20, 200, 100));

    // A full-size drawable stays exactly 1.
    ZDrawable full = SizedDrawable("full", 333, 77);
    // Neither 1 / 333 nor 1 / 77 is exact in binary, so multiplying by a reciprocal could miss 1.
    // The two checks below therefore use exact equality instead of the tolerant float comparison.
    full.SetRelBounds(0, 0, 333, 77);
    EXPECT_EQ(full.mRelWidth, 1.0f);
    EXPECT_EQ(full.mRelHeight, 1.0f);

    // Corner and dash keep their pixel size when the relative width changes.
    ZDrawable corners = SizedDrawable("corners", 200, 100);
    corners.mCornerSize = 0.1f; // 20 pixels over the full width
    // Narrowing the drawable from 200 to 100 pixels has to turn the stored fraction from 0.1 into
    // 0.2, or the corner would shrink to 10 pixels.
    corners.SetRelBounds(0, 0, 100, 100);
    EXPECT_FLOAT_EQ(corners.GetCornerSizePixels(), 20.0f);

    // Without height there is no font size to derive.
    ZDrawable flat = SizedDrawable("flat", 200, 100);
    // A recognisable value is planted first: dividing by the height of 0 would replace it with
    // infinity or NaN, while skipping the step leaves 0.5 in place.
    flat.mFontSizeRatio = 0.5f;
    flat.SetRelBounds(0, 0, 100, 0);
    EXPECT_FLOAT_EQ(flat.mFontSizeRatio, 0.5f);
    // The drawable is still 0 high after this resize, and its scaled font must come out finite all
    // the same.
    flat.ResizeDrawable(400, 200);
    EXPECT_TRUE(std::isfinite(flat.GetScaledFont().getHeight()));
}

TEST(DrawableGeometry, PixelValuesBecomeRelativeOnTheFirstResizeOnly)
{
    ZDrawable d("panel");
    d.mCornerSize = 10.0f;
    d.mBorderThickness = 2.0f;
    d.mBorderDashLength = 4.0f;
    d.mTextX = 20.9f;
    d.mTextHeight = 25.0f;
    // Converting against a parent of 0 by 0 would divide by zero, so the step waits and the values
    // stay in pixels.
    d.ResizeDrawable(0, 0);
    EXPECT_FALSE(d.mRelativeDone) << "an empty parent converts nothing";
    // The first real size triggers the conversion. Corner, thickness and dash are divided by the
    // width, for example 10 / 100 = 0.1, while the text height is divided by the parent height, 25
    // / 50 = 0.5.
    d.ResizeDrawable(100, 50);
    EXPECT_TRUE(d.mRelativeDone);
    EXPECT_FLOAT_EQ(d.mCornerSize, 0.1f);
    EXPECT_FLOAT_EQ(d.mBorderThickness, 0.02f);
    EXPECT_FLOAT_EQ(d.mBorderDashLength, 0.04f);
    // The text position is cut to whole pixels before the division: 20.9 becomes 20, and 20 / 100
    // is 0.2 rather than 0.209.
    EXPECT_FLOAT_EQ(d.mTextX, 0.2f);
    EXPECT_FLOAT_EQ(d.mTextHeight, 0.5f);
    // A second conversion would divide 0.1 by 200 again. Since mRelativeDone is set, the fraction
    // stays and only the pixel results grow: 0.1 * 200 = 20 and 0.02 * 200 = 4.
    d.ResizeDrawable(200, 100);
    EXPECT_FLOAT_EQ(d.mCornerSize, 0.1f);
    EXPECT_FLOAT_EQ(d.GetCornerSizePixels(), 20.0f);
    EXPECT_FLOAT_EQ(d.GetBorderThicknessPixels(), 4.0f);
    // A relative thickness is never below a tenth of a pixel.
    d.mBorderThickness = 0.0001f;
    // 0.0001 of the 200 pixel width is 0.02 pixels, so the lower limit of 0.1 applies.
    EXPECT_FLOAT_EQ(d.GetBorderThicknessPixels(), 0.1f);
}

TEST(DrawableGeometry, FontFollowsTheDrawableHeight)
{
    ZDrawable d = SizedDrawable("panel", 200, 40);
    d.SetFont(InterFont(20.0f));
    const float points = d.GetScaledFont().getHeightInPoints();
    // The font was set at a drawable height of 40, so a height of 80 scales it by two.
    d.ResizeDrawable(400, 80);
    EXPECT_NEAR(d.GetScaledFont().getHeightInPoints(), 2.0f * points, 1e-3);
    // With resizing off the height given to SetFont comes back unscaled, even though the drawable
    // is now 80 high.
    d.mResizeFont = false;
    EXPECT_FLOAT_EQ(d.GetScaledFont().getHeight(), 20.0f);
    // The spacing reaches the font as its extra kerning factor, and does so with font resizing
    // switched off too.
    d.mTextSpacing = 0.25f;
    EXPECT_FLOAT_EQ(d.GetScaledFont().getExtraKerningFactor(), 0.25f);
}

TEST(DrawableGeometry, Shapes)
{
    ZDrawable d = SizedDrawable("panel", 100, 100);
    d.SetRelBounds(10, 10, 40, 40);
    EXPECT_EQ(d.GetShape().mKind, DrawableShape::kShapeRectangle);
    EXPECT_EQ(*d.GetShape().GetRectangle(), juce::Rectangle<float>(10, 10, 40, 40));

    // A square rounded on all corners by exactly half its side is a circle.
    d.mRoundedCorners = 15;
    d.mCornerSize = 20.0f / 40.0f; // fraction of the drawable width
    d.mRelWidth = 0.4f;
    EXPECT_EQ(d.GetShape().mKind, DrawableShape::kShapeEllipse);
    // The corners are a bit mask, and 5 is what the text "tl" parses to. With some corners left
    // square the outline can no longer be a circle, although the radius is still half the side.
    d.mRoundedCorners = 5;
    EXPECT_EQ(d.GetShape().mKind, DrawableShape::kShapePath);
    d.mRoundedCorners = 15;
    // 0.25 of the 40 pixel width is a radius of 10, short of the 20 a circle needs, so a general
    // path is used.
    d.mCornerSize = 0.25f;
    EXPECT_EQ(d.GetShape().mKind, DrawableShape::kShapePath);
    // A corner size of 0 takes precedence over the mask: all corners are still marked as rounded,
    // yet the plain rectangle comes back.
    d.mCornerSize = 0.0f;
    EXPECT_EQ(d.GetShape().mKind, DrawableShape::kShapeRectangle);

    // Inside the border.
    d.mBorder = true;
    // With mBorderResize off the thickness is in pixels and not a fraction. A thickness of 3 moves
    // each edge inwards by 3: 10 + 3 = 13 and 40 - 2 * 3 = 34.
    d.mBorderResize = false;
    d.mBorderThickness = 3.0f;
    EXPECT_EQ(*d.GetInnerShape().GetRectangle(), juce::Rectangle<float>(13, 13, 34, 34));
    // Twice 30 is more than the side of 40, so the size stops at 0 instead of going to -20. The
    // origin still moves by the full thickness, 10 + 30 = 40.
    d.mBorderThickness = 30.0f;
    EXPECT_EQ(*d.GetInnerShape().GetRectangle(), juce::Rectangle<float>(40, 40, 0, 0));
    // The thickness is still 30 here, so the full rectangle shows that mBorder alone decides
    // whether there is an inset.
    d.mBorder = false;
    EXPECT_EQ(*d.GetInnerShape().GetRectangle(), juce::Rectangle<float>(10, 10, 40, 40));

    // Without rounded bottom corners the corners stay within half the size.
    ZDrawable top = SizedDrawable("top", 100, 100);
    top.SetRelBounds(0, 0, 100, 20);
    top.mRoundedCorners = 15;
    // Half of the 100 pixel width asks for a radius of 50, far more than the height of 20 has room
    // for.
    top.mCornerSize = 0.5f;
    top.mBorderBottom = false;
    const DrawableShape shape = top.GetShape();
    ASSERT_EQ(shape.mKind, DrawableShape::kShapePath);
    EXPECT_TRUE(shape.GetPath()->contains(99.5f, 19.5f)) << "the bottom-right corner is square";
    EXPECT_FALSE(shape.GetPath()->contains(99.5f, 0.5f));
    EXPECT_EQ(shape.ToPath().getBounds(), juce::Rectangle<float>(0, 0, 100, 20));
}

// ---------------------------------------------------------------------------
// Declared attributes

TEST(DrawableDeclaredAttributes, TheTableOfThirtyFour)
{
    const ZDrawable d("panel");
    const JVL::AttributeDefinitions& table = d.GetAttributeDefinitions();
    EXPECT_EQ(table.mKindName, "drawable");
    // Both drawables exist while the addresses are compared, so equal addresses can only mean one
    // shared table.
    EXPECT_EQ(&table, &ZDrawable("other").GetAttributeDefinitions()) << "one table shared by all drawables";
    struct Entry
    {
        const char* name;
        JVL::AttributeType type;
        std::string defaultText;
    };
    // Defaults are compared in their text form: doubles with six decimals, flags as 0 or 1,
    // colours as eight hex digits with alpha first.
    const Entry entries[] = {
        {"title", JVL::kText, ""},
        {"bg-color", JVL::kColour, "00FFFFFF"},
        {"border", JVL::kBool, "0"},
        {"border-color", JVL::kColour, "00FFFFFF"},
        {"border-thickness", JVL::kDouble, "0.000000"},
        {"border-dash-length", JVL::kDouble, "-1.000000"},
        {"rounded-corners", JVL::kInt, "0"},
        {"rounded-corners-size", JVL::kDouble, "0.000000"},
        {"border-bottom", JVL::kBool, "0"},
        {"border-offset", JVL::kDouble, "0.000000"},
        {"inner-shadow-radius", JVL::kDouble, "0.000000"},
        {"inner-shadow", JVL::kInt, "0"},
        {"text", JVL::kText, ""},
        {"text-x", JVL::kInt, "0"},
        {"text-y", JVL::kInt, "0"},
        {"text-w", JVL::kInt, "0"},
        {"text-h", JVL::kInt, "0"},
        {"text-color", JVL::kColour, "FF000000"},
        {"text-justify", JVL::kInt, "36"},
        {"text-display", JVL::kBool, "1"},
        {"text-rotate", JVL::kDouble, "0.000000"},
        {"text-rotate-style", JVL::kInt, "0"},
        {"text-multiline", JVL::kBool, "0"},
        {"text-fitted", JVL::kBool, "0"},
        {"fitted-max-lines", JVL::kInt, "1000"},
        {"fitted-horizontal-squeeze", JVL::kDouble, "0.000000"},
        {"text-glow", JVL::kBool, "0"},
        {"fontsize", JVL::kDouble, "14.000000"},
        {"font", JVL::kText, juce::Font::getDefaultSansSerifFontName().toStdString()},
        {"bold", JVL::kBool, "0"},
        {"italic", JVL::kBool, "0"},
        {"underline", JVL::kBool, "0"},
        {"resize-font", JVL::kBool, "1"},
        {"uppercase", JVL::kBool, "0"},
    };
    // The loop below finds entries that are missing or changed; only this count notices one that
    // was added to the table.
    EXPECT_EQ(table.mDefinitions.size(), std::size(entries));
    for (const Entry& entry : entries)
    {
        const JVL::AttributeDefinition& definition = JVL::GetAttributeFromMap(table, entry.name);
        EXPECT_EQ(definition.mType, entry.type) << entry.name;
        EXPECT_EQ(definition.mDefault.ToString(), entry.defaultText) << entry.name;
        EXPECT_EQ(definition.mFlags, std::string(entry.name) == "title" ? 2u : 0u) << entry.name;
        // These two are declared as integers but written as letters, so they carry a parser of
        // their own.
        const bool parsed = std::string(entry.name) == "rounded-corners" || std::string(entry.name) == "text-justify";
        EXPECT_EQ(static_cast<bool>(definition.mParser), parsed) << entry.name;
    }
    EXPECT_EQ(JVL::GetAttributeFromMap(table, "rounded-corners").mParser("tl", "panel").ToInt(), 5);
    // The results match the flags of juce::Justification: left and top are 1 + 8 = 9, and the
    // default of 36 is centred.
    EXPECT_EQ(JVL::GetAttributeFromMap(table, "text-justify").mParser("lt", "panel").ToInt(), 9);
}

TEST(DrawableDeclaredAttributes, ValuesInPixelsOutsideFractionsInside)
{
    ZDrawable d = SizedDrawable("panel", 200, 100);
    d.SetRelBounds(0, 0, 100, 50);
    // Border values are fractions of the drawable width, here 100 pixels: 4 / 100 = 0.04. Reading
    // the attribute multiplies back to pixels.
    d.SetAttribute("border-thickness", JVL::AttributeValue(4.0));
    EXPECT_FLOAT_EQ(d.mBorderThickness, 0.04f);
    EXPECT_DOUBLE_EQ(d.GetAttribute("border-thickness").ToDouble(), 4.0);
    d.SetAttribute("rounded-corners-size", JVL::AttributeValue(10));
    EXPECT_FLOAT_EQ(d.mCornerSize, 0.1f);
    EXPECT_DOUBLE_EQ(d.GetAttribute("rounded-corners-size").ToDouble(), 10.0);
    // A negative length is stored as exactly -1 and is not scaled, which would have given -0.07.
    d.SetAttribute("border-dash-length", JVL::AttributeValue(-7.0));
    EXPECT_FLOAT_EQ(d.mBorderDashLength, -1.0f);
    d.SetAttribute("border-dash-length", JVL::AttributeValue(5.0));
    EXPECT_DOUBLE_EQ(d.GetAttribute("border-dash-length").ToDouble(), 5.0);
    // Text positions are fractions of the parent width of 200, not of the drawable: 50 / 200 =
    // 0.25.
    d.SetAttribute("text-x", JVL::AttributeValue(50));
    EXPECT_FLOAT_EQ(d.mTextX, 0.25f);
    EXPECT_EQ(d.GetAttribute("text-x").ToInt(), 50);
    d.SetAttribute("text-h", JVL::AttributeValue(25));
    EXPECT_EQ(d.GetAttribute("text-h").ToInt(), 25);

    d.SetAttribute("text-multiline", JVL::AttributeValue(true));
    // Multiline and fitted exclude each other: switching fitted on clears the multiline flag set
    // just before.
    d.SetAttribute("text-fitted", JVL::AttributeValue(true));
    EXPECT_TRUE(d.mFitted);
    EXPECT_FALSE(d.mMultiline);
    d.SetAttribute("uppercase", JVL::AttributeValue(true));
    EXPECT_EQ(d.mTextCase, ZDrawable::kTextCaseUpper);
    d.SetAttribute("text", JVL::AttributeValue("Hello"));
    EXPECT_EQ(d.GetText(), "Hello");
    EXPECT_EQ(d.GetAttribute("text").GetKind(), JVL::AttributeValue::kKindBorrowedText);
    d.SetAttribute("bg-color", JVL::AttributeValue(juce::Colours::red));
    EXPECT_EQ(d.mBackgroundColour, juce::Colours::red);
    EXPECT_EQ(d.GetAttribute("title").ToString(), "panel");
    // Values are converted by the checked conversions: a text is no flag, a number no text.
    const std::pair<const char*, JVL::AttributeValue> refused[] = {
        {"border", JVL::AttributeValue("1")},
        {"text", JVL::AttributeValue(5)},
        {"bg-color", JVL::AttributeValue(3)},
    };
    // The messages are matched to the refused values by index, so both arrays must keep the same
    // order.
    const char* const messages[] = {"std::string attribute '1' can't convert to bool.",
                                    "Number attribute '5' can't implicitly convert to string. Use ToString().",
                                    "Number attribute '3' can't convert to juce::Colour."};
    for (std::size_t i = 0; i < std::size(refused); ++i)
    {
        try
        {
            d.SetAttribute(refused[i].first, refused[i].second);
            // Reached only when nothing was thrown. ADD_FAILURE does not leave the loop, so the
            // remaining cases still run.
            ADD_FAILURE() << refused[i].first << " took a value of another kind";
        }
        catch (const std::invalid_argument& error)
        {
            EXPECT_EQ(std::string(error.what()), messages[i]);
        }
    }
    // A refused value leaves the earlier state alone: the conversion has to succeed before the
    // field is written.
    EXPECT_EQ(d.GetText(), "Hello");
    EXPECT_FALSE(d.mBorder);
}

TEST(DrawableDeclaredAttributes, Fonts)
{
    // Drops the shared font instance, so that what earlier tests left in it has no influence here.
    CSingleton<JVL::ZFont>::DestroyInstance();
    ZDrawable d = SizedDrawable("label", 200, 40);
    d.SetAttribute("font", JVL::AttributeValue("Inter-Regular.ttf"));
    EXPECT_EQ(d.mFont.getTypefaceName(), "Inter");
    // The attribute gives back the file name as it was written, while the typeface name comes from
    // the font itself.
    EXPECT_EQ(d.GetAttribute("font").ToString(), "Inter-Regular.ttf");
    d.SetAttribute("fontsize", JVL::AttributeValue(20.0));
    EXPECT_NEAR(d.GetAttribute("fontsize").ToDouble(), 20.0, 1e-3);
    EXPECT_FALSE(d.GetAttribute("bold").ToBool());
    d.SetAttribute("bold", JVL::AttributeValue(true));
    EXPECT_TRUE(d.GetAttribute("bold").ToBool());
    d.SetAttribute("italic", JVL::AttributeValue(true));
    EXPECT_TRUE(d.GetAttribute("italic").ToBool());
    d.SetAttribute("underline", JVL::AttributeValue(true));
    EXPECT_TRUE(d.GetAttribute("underline").ToBool());
    // Bold, italic and underline have each changed the font since the size was set, and the size
    // must survive that.
    EXPECT_NEAR(d.GetAttribute("fontsize").ToDouble(), 20.0, 1e-3);

    ZDrawable icons = SizedDrawable("icons", 40, 40);
    icons.SetAttribute("font", JVL::AttributeValue("Veloran.ttf"));
    // This font has no bold face, so asking for one throws. Setting bold to false needs no such
    // face and is accepted.
    EXPECT_EQ(MessageOf([&] { icons.SetAttribute("bold", JVL::AttributeValue(true)); }),
              "Component: icons, bold type not available for the following font : Veloran<Regular> Available: []");
    icons.SetAttribute("bold", JVL::AttributeValue(false));
    EXPECT_FALSE(icons.GetAttribute("bold").ToBool());
}

TEST(DrawableDeclaredAttributes, CopyBetweenDrawables)
{
    ZDrawable source = SizedDrawable("source", 100, 100);
    ZDrawable target = SizedDrawable("target", 100, 100);
    source.mBackgroundColour = juce::Colours::green;
    source.SetText("copied");
    source.mRoundedCorners = 5;
    target.CopyAttributesFrom(source);
    EXPECT_EQ(target.mBackgroundColour, juce::Colours::green);
    EXPECT_EQ(target.GetText(), "copied");
    EXPECT_EQ(target.mRoundedCorners, 5);
    EXPECT_EQ(target.GetName(), "target") << "the title is not copied";
}

// Dashes: a length of 0 never advances and dashes far finer than the outline
// would take forever, so both draw the border solid; ordinary dashes leave gaps.
TEST(DrawableBorder, DashesThatCannotBeDrawnGiveASolidBorder)
{
    // Paints the border on a transparent image and counts the columns along the top edge that are
    // less than half opaque. Row 1 lies within the 2 pixel thick line, and x runs from 5 to 94 so
    // that the vertical sides do not count.
    const auto gapsAlongTheTop = [](float dashPixels) {
        ZDrawable d = SizedDrawable("panel", 100, 50);
        d.SetRelBounds(0, 0, 100, 50);
        d.mBorder = true;
        d.mBorderColour = juce::Colours::white;
        d.mBorderResize = false;
        d.mBorderThickness = 2.0f;
        d.SetAttribute("border-dash-length", JVL::AttributeValue(dashPixels));
        juce::Image image(juce::Image::ARGB, 100, 50, true);
        {
            // The context ends with this block, so painting is finished before the pixels are
            // read.
            juce::Graphics g(image);
            d.DrawBorder(g);
        }
        int gaps = 0;
        for (int x = 5; x < 95; ++x)
            gaps += image.getPixelAt(x, 1).getAlpha() < 128 ? 1 : 0;
        return gaps;
    };
    EXPECT_GT(gapsAlongTheTop(10.0f), 10);
    EXPECT_EQ(gapsAlongTheTop(0.0f), 0);
    // The outline is about 300 pixels long, so dashes of 0.001 pixels would mean some 300,000
    // pieces.
    EXPECT_EQ(gapsAlongTheTop(0.001f), 0);
    EXPECT_EQ(gapsAlongTheTop(-1.0f), 0);
}
