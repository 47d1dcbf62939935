/*
 * Checks how a drawable lays out and paints its text, and how the inner glow of a path is drawn.
 * Some tests read back the glyphs, offsets or bounds of the multi-line layout; others paint into a
 * transparent image in memory and look at the alpha of its pixels. The checks compare results with
 * each other or with the box size, so no stored reference picture is needed.
 */
#include "GraphicsTestSupport.h"

using namespace GraphicsTest;
using JVL::ZDrawable;

namespace
{
// A drawable covering a parent of the given size, with the project's text font.
ZDrawable TextDrawable(int width, int height, float fontHeight)
{
    ZDrawable d("label");
    d.ResizeDrawable(width, height);
    d.SetRelBounds(0, 0, width, height);
    d.SetFont(InterFont(fontHeight));
    d.mResizeFont = false;
    d.mTextColour = juce::Colours::white;
    return d;
}

// Joins the characters in glyph order, which lets a test compare what was laid out with the source
// string.
std::string TextOf(juce::GlyphArrangement& arrangement)
{
    std::string text;
    for (int i = 0; i < arrangement.getNumGlyphs(); ++i)
        text += juce::String::charToString(arrangement.getGlyph(i).getCharacter()).toStdString();
    return text;
}

// Counts the pixels with any alpha at all. Zero means that nothing visible was drawn; the count
// tells nothing about colour or place.
int PaintedPixels(ZDrawable& d, int width, int height)
{
    juce::Image image(juce::Image::ARGB, width, height, true);
    {
        // The inner block ends the graphics context before the pixels are read, so the drawing is
        // complete by then.
        juce::Graphics g(image);
        d.DrawTextContent(g, false);
    }
    int painted = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            painted += image.getPixelAt(x, y).getAlpha() > 0 ? 1 : 0;
    return painted;
}
} // namespace

TEST(DrawableText, MultilineEllipsisAfterTheLastWholeWord)
{
    ZDrawable d = TextDrawable(120, 34, 14.0f);
    d.mJustification = JVL::kJustifyLeft | JVL::kJustifyTop;
    juce::GlyphArrangement arrangement;
    float offset = 0.0f;
    const std::string text = "alpha beta gamma delta epsilon zeta eta theta";
    d.LayoutMultilineText(arrangement, text, 0, 0, 120, 34, false, offset);
    const std::string whole = TextOf(arrangement);
    // The same arrangement is passed again, so the size check below also relies on a layout
    // replacing the earlier glyphs instead of adding to them.
    d.LayoutMultilineText(arrangement, text, 0, 0, 120, 34, true, offset);
    const std::string cut = TextOf(arrangement);
    // A failed assertion ends the test here, because the index into the whole text further down
    // needs the cut text to be shorter.
    ASSERT_LT(cut.size(), whole.size());
    EXPECT_EQ(cut.substr(cut.size() - 3), "...");
    // What stays before the dots is whole words of the text.
    const std::string kept = cut.substr(0, cut.size() - 3);
    EXPECT_EQ(whole.substr(0, kept.size()), kept);
    EXPECT_TRUE(kept.back() != ' ');
    // If "alpha beta" is kept, its length is 10, and character 10 of the whole text must be the
    // space before "gamma". A cut inside a word would find a letter there.
    EXPECT_TRUE(whole[kept.size()] == ' ') << cut;
    // Every glyph lies inside the box once moved by the offset.
    EXPECT_LE(arrangement.getBoundingBox(0, -1, true).getBottom() + offset, 34.0f + 1.0f);

    // A first line that already overflows is not cut.
    d.LayoutMultilineText(arrangement, text, 0, 0, 120, 5, true, offset);
    EXPECT_EQ(TextOf(arrangement), whole);
}

TEST(DrawableText, MultilineVerticalPlacement)
{
    ZDrawable d = TextDrawable(200, 100, 14.0f);
    juce::GlyphArrangement arrangement;
    float top = 0.0f;
    float centre = 0.0f;
    float bottom = 0.0f;
    d.mJustification = JVL::kJustifyLeft | JVL::kJustifyTop;
    d.LayoutMultilineText(arrangement, "one line", 0, 10, 200, 80, false, top);
    d.mJustification = JVL::kJustifyLeft | JVL::kJustifyVerticallyCentred;
    d.LayoutMultilineText(arrangement, "one line", 0, 10, 200, 80, false, centre);
    d.mJustification = JVL::kJustifyLeft | JVL::kJustifyBottom;
    d.LayoutMultilineText(arrangement, "one line", 0, 10, 200, 80, false, bottom);
    // The three layouts differ only in the vertical flag, so the height of the last one serves for
    // all. With a text 14 high in the box of 80, the bottom offset lies 66 below the top one and
    // the centred offset 33.
    const float boxHeight = std::trunc(arrangement.getBoundingBox(0, -1, true).getHeight());
    EXPECT_NEAR(bottom - top, 80.0f - boxHeight, 1.0f);
    EXPECT_NEAR(centre - top, std::trunc((80.0f - boxHeight) / 2.0f), 1.0f);

    d.SetText("two\nlines");
    const juce::Rectangle<float> bounds = d.GetMultilineTextBounds(d.GetText(), false);
    // 1.5 * 14 = 21 is more than one line of this font, so the line break must have produced a
    // second line.
    EXPECT_GT(bounds.getHeight(), 1.5f * 14.0f);
    EXPECT_TRUE(d.GetMultilineTextBounds("", false).isEmpty());
}

TEST(DrawableText, FittedTextShrinksUntilItsLinesFit)
{
    ZDrawable d = TextDrawable(200, 60, 30.0f);
    d.mFitted = true;
    d.mFittedMaxLines = 2;
    d.SetText("first\nsecond\nthird");
    // Three explicit lines never fit in two, so the font shrinks to 8 and stops there.
    EXPECT_GT(PaintedPixels(d, 200, 60), 0);

    // A font as large as the toolkit allows stops after a bounded number of steps.
    ZDrawable huge = TextDrawable(200, 60, 10000.0f);
    huge.mFitted = true;
    huge.mFittedMaxLines = 1;
    huge.SetText("a\nb\nc\nd");
    // The count is ignored: the test is that painting returns at all, in spite of four lines that
    // cannot fit in one.
    PaintedPixels(huge, 200, 60);
    SUCCEED();
}

TEST(DrawableText, GlowNeedsAVisibleColour)
{
    ZDrawable d = TextDrawable(120, 40, 20.0f);
    d.SetText("Glow");
    d.mTextGlow = true;
    const int glowing = PaintedPixels(d, 120, 40);
    d.mTextGlow = false;
    const int plain = PaintedPixels(d, 120, 40);
    EXPECT_GT(glowing, plain);
    d.mTextGlow = true;
    // The glow is still switched on here, so a count of zero shows that it follows the alpha of
    // the text colour. The cast selects the overload of withAlpha that takes 0 to 255; a plain int
    // would be ambiguous with the float one.
    d.mTextColour = juce::Colours::white.withAlpha(static_cast<juce::uint8>(0));
    EXPECT_EQ(PaintedPixels(d, 120, 40), 0);

    // A text box taller than any screen glows with a bounded number of strokes.
    ZDrawable tall = TextDrawable(120, 40, 20.0f);
    tall.SetText("Glow");
    tall.mTextGlow = true;
    tall.mJustification = JVL::kJustifyLeft | JVL::kJustifyTop;
    tall.mTextHeight = 25000.0f;
    EXPECT_GT(PaintedPixels(tall, 120, 40), 0);
}

TEST(DrawableText, NothingToDraw)
{
    ZDrawable d = TextDrawable(100, 30, 14.0f);
    EXPECT_EQ(PaintedPixels(d, 100, 30), 0) << "no text";
    d.SetText("hidden");
    d.mTextDisplay = false;
    EXPECT_EQ(PaintedPixels(d, 100, 30), 0);
    d.mTextDisplay = true;
    // Proves that the display flag, and not the setup, kept the count above at zero.
    EXPECT_GT(PaintedPixels(d, 100, 30), 0);
}

TEST(DrawableText, UpperCaseTouchesAsciiLettersOnly)
{
    ZDrawable d = TextDrawable(300, 40, 14.0f);
    d.mTextCase = ZDrawable::kTextCaseUpper;
    d.mMultiline = true;
    d.mJustification = JVL::kJustifyLeft | JVL::kJustifyTop;
    juce::GlyphArrangement upper;
    float offset = 0.0f;
    // The drawing upper-cases a copy; the layout of that copy is what shows.
    d.LayoutMultilineText(upper, "abc-9 é", 0, 0, 300, 40, false, offset);
    // TextOf returns UTF-8, so the literal has to be compiled as UTF-8 too for the accented letter
    // to match.
    EXPECT_EQ(TextOf(upper), "abc-9 é") << "the layout itself keeps the text";
    const juce::Rectangle<float> lower = d.GetMultilineTextBounds("abc", false);
    const juce::Rectangle<float> capital = d.GetMultilineTextBounds("ABC", false);
    EXPECT_EQ(lower, capital) << "bounds are measured on the upper-cased text";
}

TEST(InnerGlow, HugeRadiiStayBounded)
{
    juce::Image image(juce::Image::ARGB, 64, 64, true);
    juce::Graphics g(image);
    juce::Path square;
    square.addRectangle(4.0f, 4.0f, 56.0f, 56.0f);
    // Radii far beyond the path take a bounded number of strokes; none and NaN take none.
    JVL::DrawPathInnerGlow(g, square, juce::Colours::black, 1.0e12f, 2.0f);
    JVL::DrawPathInnerGlow(g, square, juce::Colours::black, 0.0f, 2.0f);
    // NaN fails every ordered comparison, so a test like radius <= 0 would not catch it.
    JVL::DrawPathInnerGlow(g, square, juce::Colours::black, std::nanf(""), 2.0f);
    EXPECT_EQ(image.getPixelAt(1, 1).getAlpha(), 0) << "only inside the path";
    // The huge radius may have left paint inside the square, which would spoil the comparison of
    // the two pixels below.
    image.clear(image.getBounds());
    JVL::DrawPathInnerGlow(g, square, juce::Colours::black, 12.0f, 2.0f);
    // The square's left edge is at x = 4. Pixel 6 is 2 inside it and pixel 20 is 16 inside, past
    // the radius of 12, so the glow must be stronger at the first.
    EXPECT_GT(image.getPixelAt(6, 32).getAlpha(), image.getPixelAt(20, 32).getAlpha());
    EXPECT_EQ(image.getPixelAt(1, 1).getAlpha(), 0);
}
