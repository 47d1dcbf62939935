/*
 * Lays out and paints a drawable's text. The text box comes from fractions of the parent's size,
 * and DrawTextContent then takes one of four ways: multiline, fitted, glowing or plain. Multiline
 * text is laid out from height 0 and returned with a vertical offset, which both the drawing and
 * the bounds query must add to reach its place in the box.
 */
#include "juceveloranlib/src/graphics/Drawable.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace Veloran::JuceVeloranLib
{
namespace
{
// Changes only the letters a to z. The bytes of multi-byte UTF-8 characters lie outside that
// range, so the text stays valid and accented letters keep their case.
std::string UpperCased(std::string text)
{
    for (char& c : text)
    {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

juce::String ToJuce(const std::string& text)
{
    return juce::String::fromUTF8(text.data(), static_cast<int>(text.size()));
}

// Lines of an arrangement: the distinct tops of its glyphs.
int CountLines(juce::GlyphArrangement& arrangement)
{
    // Tops are cut to whole pixels, so glyphs at 12.2 and 12.7 count as one line.
    std::set<int> tops;
    for (int i = 0; i < arrangement.getNumGlyphs(); ++i)
        tops.insert(static_cast<int>(std::trunc(arrangement.getGlyph(i).getTop())));
    return static_cast<int>(tops.size());
}
} // namespace

// mTextX and mTextY are fractions of the parent, while mTextWidth and mTextHeight are fractions of
// the drawable itself; 0 or less means the space left after the offset. With a parent 200 wide,
// mRelX 0.25, mRelWidth 0.5 and mTextX 0.125, x is 75 and the width is 100 - 25 = 75, or 50 with
// mTextWidth 0.5.
juce::Rectangle<int> ZDrawable::GetTextBox() const
{
    const auto width = static_cast<float>(mParentWidth);
    const auto height = static_cast<float>(mParentHeight);
    const auto x = static_cast<int>(std::trunc((mRelX + mTextX) * width));
    const auto y = static_cast<int>(std::trunc((mTextY + mRelY) * height));
    const auto w = static_cast<int>(
        std::trunc(mTextWidth > 0.0f ? width * mRelWidth * mTextWidth : width * mRelWidth - width * mTextX));
    const auto h = static_cast<int>(
        std::trunc(mTextHeight > 0.0f ? height * mRelHeight * mTextHeight : height * mRelHeight - height * mTextY));
    return {x, y, w, h};
}

// The modes exclude each other in the order tested: multiline wins over fitted, and fitted over
// glow. The ellipsize flag reaches only the multiline and plain modes.
void ZDrawable::DrawTextContent(juce::Graphics& g, bool ellipsize)
{
    if (mText.empty() || !mTextDisplay)
        return;
    // Undoes the colour, font and rotation on return, so later painting is not affected.
    const juce::Graphics::ScopedSaveState state(g);
    g.setColour(mTextColour);
    g.setFont(GetScaledFont());
    const std::string text = mTextCase == kTextCaseUpper ? UpperCased(mText) : mText;
    const juce::Rectangle<int> box = GetTextBox();
    if (mTextRotation != 0.0f)
    {
        // Style 1 turns the text about the box's top-left corner, other styles about its centre: a
        // box at 10, 20 sized 100 by 40 turns about 60, 40. The angle is in radians.
        const juce::Point<int> pivot =
            mTextRotateStyle == 1 ? box.getPosition()
                                  : juce::Point<int>(box.getX() + box.getWidth() / 2, box.getY() + box.getHeight() / 2);
        g.addTransform(
            juce::AffineTransform::rotation(mTextRotation, static_cast<float>(pivot.x), static_cast<float>(pivot.y)));
    }
    if (mMultiline)
    {
        juce::GlyphArrangement arrangement;
        float yOffset = 0.0f;
        LayoutMultilineText(arrangement, text, box.getX(), box.getY(), box.getWidth(), box.getHeight(), ellipsize,
                            yOffset);
        arrangement.draw(g, juce::AffineTransform::translation(0.0f, yOffset));
    }
    else if (mFitted)
    {
        DrawFittedText(g, text, box);
    }
    else if (mTextGlow && mTextColour.getAlpha() != 0)
    {
        DrawGlowingText(g, text, box);
    }
    else
    {
        g.drawText(ToJuce(text), box, juce::Justification(mJustification), ellipsize);
    }
}

// Shrinks the font in steps of 0.1 until the text needs no more than mFittedMaxLines lines. The
// text is drawn as last laid out if the height reaches 8 or the steps run out first.
void ZDrawable::DrawFittedText(juce::Graphics& g, const std::string& text, const juce::Rectangle<int>& box) const
{
    juce::Font font = GetScaledFont();
    const juce::String juceText = ToJuce(text);
    juce::GlyphArrangement arrangement;
    // Captures the font by reference, so each call uses the height set just before it.
    const auto layOut = [&] {
        arrangement.addFittedText(font, juceText, static_cast<float>(box.getX()), static_cast<float>(box.getY()),
                                  static_cast<float>(box.getWidth()), static_cast<float>(box.getHeight()),
                                  juce::Justification(mJustification), mFittedMaxLines, mFittedHorizontalSqueeze);
    };
    layOut();
    int lines = CountLines(arrangement);
    for (int step = 0; lines > mFittedMaxLines && font.getHeight() > 8.0f && step < kMaxFitSteps; ++step)
    {
        // addFittedText appends, so without clearing, the glyphs of the previous try would remain
        // and be counted.
        arrangement.clear();
        font.setHeight(std::clamp(font.getHeight() - 0.1f, 0.1f, 10000.0f));
        layOut();
        lines = CountLines(arrangement);
    }
    arrangement.draw(g);
}

// Paints the glow as strokes around the text's outline, from the widest and faintest to the
// narrowest, and then the text itself on top.
void ZDrawable::DrawGlowingText(juce::Graphics& g, const std::string& text, const juce::Rectangle<int>& box) const
{
    juce::GlyphArrangement arrangement;
    arrangement.addFittedText(GetScaledFont(), ToJuce(text), static_cast<float>(box.getX()),
                              static_cast<float>(box.getY()), static_cast<float>(box.getWidth()),
                              static_cast<float>(box.getHeight()), juce::Justification(mJustification), mFittedMaxLines,
                              mFittedHorizontalSqueeze);
    juce::Path outline;
    arrangement.createPath(outline);
    const float radius = static_cast<float>(box.getHeight()) / 2.0f;
    if (radius > 0.0f)
    {
        const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
        // The glow reaches half the box's height, up to kMaxGlowRadius.
        const int first = static_cast<int>(std::min(std::trunc(radius), static_cast<float>(kMaxGlowRadius)));
        double previous = 0.0;
        for (int n = first; n >= 0; --n)
        {
            // A bell curve over the distance: with radius 10, p is about 0.02 at n = 10, 0.37 at n
            // = 5 and 1 at n = 0.
            const double ratio = 2.0 * n / static_cast<double>(radius);
            const double p = std::exp(-(ratio * ratio));
            // Keeps the division below from dividing by zero once the curve has reached 1.
            if (1.0 - previous > 0.0)
            {
                // Narrow strokes lie on top of the wider ones, so each adds only the share still
                // missing between previous and p. With radius 10, n = 5 gives 18 * 0.131 / 0.763,
                // rounded to 3, and n = 0 gives 18. This alpha replaces that of the text colour.
                const int alpha = std::min(255, juce::roundToInt(18.0 * (p - previous) / (1.0 - previous)));
                g.setColour(mTextColour.withAlpha(static_cast<juce::uint8>(std::max(0, alpha))));
                juce::Path stroke;
                // The added 1 leaves a stroke one unit wide at n = 0.
                juce::PathStrokeType(static_cast<float>(n) + 1.0f, juce::PathStrokeType::curved,
                                     juce::PathStrokeType::rounded)
                    .createStrokedPath(stroke, outline, juce::AffineTransform(), scale);
                if (!g.isClipEmpty() && !stroke.isEmpty())
                    g.fillPath(stroke);
            }
            previous = p;
        }
    }
    g.setColour(mTextColour);
    g.fillPath(outline);
}

// Fills out with glyphs whose first baseline is at 0 and sets yOffset to the shift that places
// them in the box. Callers must apply yOffset themselves, because the glyphs are not moved.
void ZDrawable::LayoutMultilineText(juce::GlyphArrangement& out, const std::string& text, int x, int y, int width,
                                    int height, bool ellipsize, float& yOffset) const
{
    out.clear();
    const juce::Font font = GetScaledFont();
    out.addJustifiedText(font, ToJuce(text), static_cast<float>(x), 0.0f, static_cast<float>(width),
                         juce::Justification(mJustification));
    const int count = out.getNumGlyphs();
    if (ellipsize && count > 0)
    {
        // Glyph tops are relative to the baseline at 0, so the limit starts at the first top: -12
        // with a height of 40 gives 28.
        const float limit = out.getGlyph(0).getTop() + static_cast<float>(height);
        int overflow = -1;
        for (int i = 0; i < count; ++i)
        {
            if (out.getGlyph(i).getBottom() > limit)
            {
                overflow = i;
                break;
            }
        }
        // Cutting needs at least one glyph ahead of the first one that overflows.
        if (overflow >= 1)
        {
            const float ellipsisWidth = std::ceil(font.getStringWidthFloat("..."));
            const float xLimit = static_cast<float>(x + width) - ellipsisWidth;
            int last = -1;
            // The dots follow the last fitting glyph directly if there is room for them. Otherwise
            // the search goes back to a space that leaves room, and drops that space with what
            // follows it.
            if (out.getGlyph(overflow - 1).getRight() < xLimit)
            {
                last = overflow - 1;
            }
            else
            {
                for (int k = overflow - 1; k >= 0; --k)
                {
                    const juce::PositionedGlyph& glyph = out.getGlyph(k);
                    if (glyph.isWhitespace() && glyph.getRight() < xLimit)
                    {
                        last = k - 1;
                        break;
                    }
                }
            }
            if (last > 0)
            {
                const float right = out.getGlyph(last).getRight();
                const float baseline = out.getGlyph(last).getBaselineY();
                out.removeRangeOfGlyphs(last + 1, -1);
                // The huge width keeps the dots themselves from being curtailed.
                out.addCurtailedLineOfText(font, "...", right, baseline, 1.0e10f, false);
            }
        }
    }

    juce::Rectangle<float> bounds;
    bool first = true;
    for (int i = 0; i < out.getNumGlyphs(); ++i)
    {
        const juce::PositionedGlyph& glyph = out.getGlyph(i);
        const juce::Rectangle<float> area = glyph.getBounds();
        // Glyphs without an area would distort the union, so they are left out.
        if (area.getWidth() > 0.0f && area.getHeight() > 0.0f)
        {
            bounds = first ? area : bounds.getUnion(area);
            first = false;
        }
    }
    // Brings the top of the glyphs to y; the alignment below adds the free space. A box 100 high
    // with text 40 high adds 60 for bottom and 30 for centred, and bottom is tested first.
    yOffset = static_cast<float>(y) - bounds.getY();
    const int boxHeight = static_cast<int>(std::trunc(bounds.getHeight()));
    if ((mJustification & kJustifyBottom) != 0)
        yOffset += static_cast<float>(height - boxHeight);
    else if ((mJustification & kJustifyVerticallyCentred) != 0)
        yOffset += static_cast<float>((height - boxHeight) / 2);
}

// Uses the same case, box and layout as DrawTextContent, so the bounds agree with what is drawn
// for the same text and ellipsize flag. Rotation is not included, and empty text gives an empty
// rectangle.
juce::Rectangle<float> ZDrawable::GetMultilineTextBounds(const std::string& text, bool ellipsize) const
{
    if (text.empty())
        return {};
    const std::string laidOut = mTextCase == kTextCaseUpper ? UpperCased(text) : text;
    const juce::Rectangle<int> box = GetTextBox();
    juce::GlyphArrangement arrangement;
    float yOffset = 0.0f;
    LayoutMultilineText(arrangement, laidOut, box.getX(), box.getY(), box.getWidth(), box.getHeight(), ellipsize,
                        yOffset);
    return arrangement.getBoundingBox(0, -1, true).translated(0.0f, yOffset);
}
} // namespace Veloran::JuceVeloranLib
