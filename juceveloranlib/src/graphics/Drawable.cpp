/*
 * Computes the geometry of a drawable inside its parent and paints its background, border and
 * inner shadow through JUCE. Bounds are kept as fractions of the parent; the first ResizeDrawable
 * with a positive width and height turns the remaining pixel values into fractions and sets
 * mRelativeDone, and the getters multiply back for the current parent size. A parent size
 * therefore has to be set before bounds are assigned. Draw paints background, border and text in
 * that order, so later steps cover earlier ones. DrawBorderPath builds one outline and uses it for
 * the inner glow and then for the stroke, while GetShape and GetInnerShape describe an outline as
 * rectangle, ellipse or path for callers that need geometry.
 */
#include "juceveloranlib/src/graphics/Drawable.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/graphics/ZColour.h"

#include <algorithm>
#include <cmath>

namespace Veloran::JuceVeloranLib
{
namespace
{
using juce::Path;
using juce::PathStrokeType;
using juce::Point;

float PointSize(const juce::Font& font)
{
    // GetScaledFont divides by the same factor to get back from points to a height, so both places
    // must keep using HeightToPointsFactor.
    return font.getHeight() * HeightToPointsFactor(font);
}

float PhysicalScale(juce::Graphics& g)
{
    // Number of device pixels per logical unit. DrawBackground uses it to snap edges to device
    // pixels, the strokes use it as curve accuracy.
    return g.getInternalContext().getPhysicalPixelScaleFactor();
}

// A corner arc from one end point to the other, its control points 0.45 of
// the way from the corner point along the two edges.
void AddCornerArc(Path& path, Point<float> from, Point<float> corner, Point<float> to, bool startNewSubPath)
{
    // When the arc continues a sub-path, the path's current position must already be at the from
    // point, since cubicTo starts wherever the path stands.
    if (startNewSubPath)
        path.startNewSubPath(from);
    // Control points 0.45 of the way from the corner lie 0.55 of the radius from the arc's ends,
    // close to the usual cubic approximation of a quarter circle. From (0, 10) round corner (0, 0)
    // to (10, 0) they are (0, 4.5) and (4.5, 0).
    const Point<float> c1 = corner + (from - corner) * 0.45f;
    const Point<float> c2 = corner + (to - corner) * 0.45f;
    path.cubicTo(c1, c2, to);
}

void FillStroke(juce::Graphics& g, const Path& path, const PathStrokeType& stroke, float accuracy)
{
    Path outline;
    // The accuracy is the physical scale, so curves are subdivided more finely on a high density
    // display and don't show facets.
    stroke.createStrokedPath(outline, path, juce::AffineTransform(), accuracy);
    if (!g.isClipEmpty() && !outline.isEmpty())
        g.fillPath(outline);
}

void StrokeWithGradient(juce::Graphics& g, const Path& path, const PathStrokeType& stroke, juce::Colour from,
                        Point<float> fromPoint, juce::Colour to, Point<float> toPoint)
{
    // The last argument selects a linear gradient instead of a radial one. The gradient stays the
    // current fill afterwards, so a caller has to set its colour again before the next solid
    // stroke.
    g.setGradientFill(juce::ColourGradient(from, fromPoint, to, toPoint, false));
    g.strokePath(path, stroke);
}

juce::Colour ScaledRgb(juce::Colour colour, float factor, juce::uint8 alpha)
{
    // The casts cut off the fraction: a channel of 101 at factor 0.8 gives 80.8 and is stored as
    // 80. The factor must stay between 0 and 1 to keep the result within a byte. The source's
    // alpha is dropped in favour of the argument.
    return juce::Colour(static_cast<juce::uint8>(static_cast<float>(colour.getRed()) * factor),
                        static_cast<juce::uint8>(static_cast<float>(colour.getGreen()) * factor),
                        static_cast<juce::uint8>(static_cast<float>(colour.getBlue()) * factor), alpha);
}

float PathLength(const Path& path)
{
    float length = 0.0f;
    // The iterator replaces curves by short straight segments, so the sum is a close approximation
    // of a curve's length. That is enough for DrawBorderPath, which compares it with a limit on
    // the number of dashes.
    for (juce::PathFlatteningIterator segment(path); segment.next();)
        length += juce::Line<float>(segment.x1, segment.y1, segment.x2, segment.y2).getLength();
    return length;
}

Path Quad(Point<float> a, Point<float> b, Point<float> c, Point<float> d)
{
    Path path;
    // The points have to follow the outline in one direction; swapping two neighbours would make
    // the sides cross and fill a bow tie.
    path.startNewSubPath(a);
    path.lineTo(b);
    path.lineTo(c);
    path.lineTo(d);
    path.closeSubPath();
    return path;
}
} // namespace

// ---- IDrawable ------------------------------------------------------------

void IDrawable::ResizeDrawable(int parentWidth, int parentHeight)
{
    // Any size is stored, zero included; CheckParentBounds is the place that turns a zero into an
    // exception.
    mParentWidth = parentWidth;
    mParentHeight = parentHeight;
}

void IDrawable::CheckParentBounds() const
{
    // Width and height are tested separately so that the message names the dimension that is zero.
    if (mParentWidth == 0)
        throw CException("Parent Component WIDTH of drawable " + mName + " is null",
                         "Veloran::JuceVeloranLib::IDrawable::CheckParentBounds", __LINE__);
    if (mParentHeight == 0)
        throw CException("Parent Component HEIGHT of drawable " + mName + " is null",
                         "Veloran::JuceVeloranLib::IDrawable::CheckParentBounds", __LINE__);
}

// ---- DrawableShape ----------------------------------------------------------

Path DrawableShape::ToPath() const
{
    // A shape carries either a path or a rectangle. Rectangle and ellipse share the rectangle
    // payload, so mKind decides how it is turned into a path, and the dereference below relies on
    // there being a rectangle whenever there is no path.
    if (const Path* path = GetPath())
        return *path;
    Path path;
    const juce::Rectangle<float>& area = *GetRectangle();
    if (mKind == kShapeEllipse)
        path.addEllipse(area);
    else
        path.addRectangle(area);
    return path;
}

// ---- ZDrawable ----------------------------------------------------------------

ZDrawable::ZDrawable(const std::string& name)
    : IDrawable(name), mFont(15.0f), mInnerShadowColour(juce::Colours::black.withAlpha(static_cast<juce::uint8>(76))),
      mBackgroundColour(UnsetColour()), mGradientOutlineColour(UnsetColour()), mBorderColour(UnsetColour()),
      mTextColour(CSingleton<ZColour>::GetInstance()->GetColour("sc-default-text"))
{}

juce::Rectangle<float> ZDrawable::GetDrawableRectangle() const
{
    const auto width = static_cast<float>(mParentWidth);
    const auto height = static_cast<float>(mParentHeight);
    // The result is not rounded; callers truncate or snap it as they need. In a 200 by 100 parent,
    // fractions 0.1, 0.2, 0.5 and 0.5 give x 20, y 20, width 100 and height 50.
    return {width * mRelX, height * mRelY, width * mRelWidth, height * mRelHeight};
}

float ZDrawable::GetCornerSizePixels() const
{
    // With a known width the corner size is a fraction of the drawable's width, not of its height:
    // parent 200, relative width 0.5 and corner 0.1 give 10 pixels. Without a width the stored
    // value is returned as it is.
    if (mParentWidth > 0 && mRelWidth > 0.0f)
        return static_cast<float>(mParentWidth) * mRelWidth * mCornerSize;
    return mCornerSize;
}

float ZDrawable::GetBorderThicknessPixels() const
{
    // A resizing border scales with the drawable's width but never gets thinner than 0.1 pixel: a
    // fraction of 0.02 gives 2 pixels at width 100, and 0.1 instead of 0.08 at width 4. A
    // thickness of zero skips this, so the minimum can't bring back a border that was switched
    // off.
    if (mBorderResize && mBorderThickness != 0.0f)
        return std::max(0.1f, static_cast<float>(mParentWidth) * mRelWidth * mBorderThickness);
    return mBorderThickness;
}

void ZDrawable::SetBorderThicknessPixels(float pixels)
{
    const float reference = static_cast<float>(mParentWidth) * mRelWidth;
    // The value becomes a fraction only when the border resizes, the conversion in ResizeDrawable
    // has already run and there is a width to divide by. Before that conversion it is stored in
    // pixels, because ResizeDrawable will divide it itself; dividing here too would shrink it
    // twice.
    mBorderThickness = mBorderResize && mRelativeDone && reference > 0.0f ? pixels / reference : pixels;
}

void ZDrawable::SetCornerSizePixels(float pixels)
{
    const float reference = static_cast<float>(mParentWidth) * mRelWidth;
    // Same timing rule as for the border thickness, but without the mBorderResize condition,
    // because GetCornerSizePixels scales the corner in either mode.
    mCornerSize = mRelativeDone && reference > 0.0f ? pixels / reference : pixels;
}

void ZDrawable::SetRelBounds(int x, int y, int w, int h)
{
    // The fractions below divide by the parent's size, so bounds can't be set before
    // ResizeDrawable has stored one.
    if (mParentWidth == 0 || mParentHeight == 0)
        throw CException("Parent Bounds should be defined before parsing the line",
                         "Veloran::JuceVeloranLib::ZDrawable::SetRelBounds", __LINE__);
    const auto width = static_cast<float>(mParentWidth);
    const auto height = static_cast<float>(mParentHeight);
    // The old relative width is kept before it is overwritten, because the corner and dash
    // fractions have to be converted from the old width to the new one.
    const float before = mRelWidth;
    mRelX = static_cast<float>(x) / width;
    mRelY = static_cast<float>(y) / height;
    mRelWidth = w == mParentWidth ? 1.0f : static_cast<float>(w) / width;
    mRelHeight = h == mParentHeight ? 1.0f : static_cast<float>(h) / height;
    // A drawable without height has no font size to derive.
    if (h > 0)
        mFontSizeRatio = PointSize(mFont) / static_cast<float>(h);
    const float after = mRelWidth;
    // Corner and dash are fractions of the drawable's width, so a new width needs new fractions to
    // keep the same pixel size. A corner of 0.1 at width 100 is 10 pixels; at width 200 it becomes
    // 0.1 * 0.5 / 1.0 = 0.05 in a parent 200 wide, again 10 pixels.
    if (before > 0.0f)
    {
        if (after > 0.0f)
        {
            mCornerSize *= before / after;
            mBorderDashLength *= before / after;
        }
    }
    else if (w != 0)
    {
        // With no earlier width to convert from, the corner size is taken as pixels: 10 in a
        // drawable 200 wide becomes 0.05.
        mCornerSize /= static_cast<float>(w);
        mBorderDashLength = mBorderDashLength * before / static_cast<float>(w);
    }
}

void ZDrawable::ResizeDrawable(int parentWidth, int parentHeight)
{
    IDrawable::ResizeDrawable(parentWidth, parentHeight);
    // A zero or negative size is recorded but converts nothing, so mRelativeDone stays as it was
    // and the conversion waits for the first usable size.
    if (parentWidth <= 0 || parentHeight <= 0)
        return;
    const float drawableHeight = static_cast<float>(parentHeight) * mRelHeight;
    // A negative ratio means that none has been derived yet. This sits before the mRelativeDone
    // test, so the ratio can still be filled in by a later resize if the drawable had no height at
    // first.
    if (mFontSizeRatio < 0.0f && drawableHeight > 0.0f)
        mFontSizeRatio = PointSize(mFont) / drawableHeight;
    // The conversion must run once only. A second pass would divide values that are already
    // fractions by the width again and make them almost vanish.
    if (mRelativeDone)
        return;
    const float drawableWidth = static_cast<float>(parentWidth) * mRelWidth;
    if (drawableWidth > 0.0f)
    {
        if (mCornerSize > 0.0f)
            mCornerSize /= drawableWidth;
        // A negative dash length stands for a solid border in DrawBorderPath, and the test leaves
        // it untouched.
        if (mBorderDashLength > 0.0f)
            mBorderDashLength /= drawableWidth;
        // A border that doesn't resize keeps its thickness in pixels, which is what
        // GetBorderThicknessPixels returns for it.
        if (mBorderThickness > 0.0f && mBorderResize)
            mBorderThickness /= drawableWidth;
    }
    const auto width = static_cast<float>(parentWidth);
    const auto height = static_cast<float>(parentHeight);
    // Text bounds are cut to whole pixels before they become fractions of the parent, not of the
    // drawable: 10.7 in a parent 200 wide becomes 10 / 200 = 0.05. Zero and negative values are
    // left as they are.
    if (mTextX > 0.0f)
        mTextX = std::trunc(mTextX) / width;
    if (mTextWidth > 0.0f)
        mTextWidth = std::trunc(mTextWidth) / width;
    if (mTextY > 0.0f)
        mTextY = std::trunc(mTextY) / height;
    if (mTextHeight > 0.0f)
        mTextHeight = std::trunc(mTextHeight) / height;
    mRelativeDone = true;
}

juce::Font ZDrawable::GetScaledFont() const
{
    juce::Font font(mFont);
    // A negative ratio has not been derived yet, in which case the font keeps its own height.
    if (mResizeFont && mFontSizeRatio >= 0.0f)
    {
        // The ratio is points per pixel of drawable height, so the font follows the height alone.
        // A ratio of 0.4 gives 12 points in a drawable 30 high and 24 points in one 60 high.
        const float points = static_cast<float>(mParentHeight) * mRelHeight * mFontSizeRatio;
        font.setHeight(points / HeightToPointsFactor(font));
    }
    // JUCE takes this as a proportion of the font's height, so the spacing grows with the scaled
    // font.
    if (mTextSpacing != 0.0f)
        font.setExtraKerningFactor(mTextSpacing);
    return font;
}

void ZDrawable::SetFont(const juce::Font& font)
{
    mFont = font;
    const float drawableHeight = static_cast<float>(mParentHeight) * mRelHeight;
    // A new font needs a new ratio, or GetScaledFont would force it to the size of the old one.
    // With no height yet there is nothing to divide by, and ResizeDrawable derives a ratio that is
    // still negative.
    if (mParentHeight >= 1 && drawableHeight > 0.0f)
        mFontSizeRatio = PointSize(font) / drawableHeight;
}

void ZDrawable::SetText(std::string_view text)
{
    mText = std::string(text);
}

void ZDrawable::SetTextColour(const juce::Colour& colour)
{
    mTextColour = colour;
}

DrawableShape ZDrawable::GetShape() const
{
    const juce::Rectangle<float> area = GetDrawableRectangle();
    // The shape uses whole logical units, whereas DrawBackground snaps to device pixels, so the
    // two outlines can differ by a fraction of a unit.
    const juce::Rectangle<float> truncated(std::trunc(area.getX()), std::trunc(area.getY()),
                                           std::trunc(area.getWidth()), std::trunc(area.getHeight()));
    const float corner = GetCornerSizePixels();
    const std::int32_t flags = mRoundedCorners;
    DrawableShape shape;
    if (flags == 0 || corner <= 0.0f)
    {
        shape.mKind = DrawableShape::kShapeRectangle;
        shape.mPayload = truncated;
        return shape;
    }
    // The ellipse needs an exact match: a 40 by 40 square with a corner of 20 qualifies. A
    // drawable 40.6 square with a corner fraction of 0.5 has a corner of 20.3 against a truncated
    // half width of 20, so it becomes a rounded path instead.
    if (truncated.getWidth() == truncated.getHeight() && flags == kAllSides && corner == truncated.getWidth() / 2.0f)
    {
        shape.mKind = DrawableShape::kShapeEllipse;
        shape.mPayload = truncated;
        return shape;
    }
    Path path;
    if (mBorderBottom)
    {
        float size = corner;
        // A visible border enlarges the corner by its thickness; DrawBackground applies the same
        // rule, and the two have to stay in step.
        if (mBorder && mBorderColour.getAlpha() != 0)
            size += GetBorderThicknessPixels();
        // The masks test two bits per corner: bit 1 rounds both top corners, 2 both bottom ones, 4
        // both left ones and 8 both right ones. Flags of 4 thus match 5 and 6 and round top left
        // and bottom left.
        path.addRoundedRectangle(truncated.getX(), truncated.getY(), truncated.getWidth(), truncated.getHeight(), size,
                                 size, (flags & 5) != 0, (flags & 9) != 0, (flags & 6) != 0, (flags & 10) != 0);
    }
    else
    {
        // The radius is limited per axis to half the size, so opposite corners can't overlap. In
        // this branch the bottom corners stay square whatever the flags say.
        const float width = std::min(corner, truncated.getWidth() / 2.0f);
        const float height = std::min(corner, truncated.getHeight() / 2.0f);
        path.addRoundedRectangle(truncated.getX(), truncated.getY(), truncated.getWidth(), truncated.getHeight(), width,
                                 height, (flags & 5) != 0, (flags & 9) != 0, false, false);
    }
    shape.mKind = DrawableShape::kShapePath;
    shape.mPayload = std::move(path);
    return shape;
}

DrawableShape ZDrawable::GetInnerShape() const
{
    DrawableShape shape = GetShape();
    const float t = GetActiveBorderThickness();
    if (t == 0.0f)
        return shape;
    // This covers rectangle and ellipse, which share the payload; mKind is left alone, so an
    // ellipse stays one. A border thicker than half the shape gives a size of zero, not a negative
    // one.
    if (const juce::Rectangle<float>* area = shape.GetRectangle())
    {
        shape.mPayload =
            juce::Rectangle<float>(area->getX() + t, area->getY() + t, std::max(0.0f, area->getWidth() - 2.0f * t),
                                   std::max(0.0f, area->getHeight() - 2.0f * t));
        return shape;
    }
    Path path = *shape.GetPath();
    const juce::Rectangle<float> bounds = path.getBounds();
    // A path can't be inset by moving its edges, so it is scaled and shifted. With bounds from 0
    // to 100 and a thickness of 2, the scale of 0.96 gives 0 to 96 and the shift gives 2 to 98.
    // The size test avoids a division by zero.
    if (bounds.getWidth() > 0.0f && bounds.getHeight() > 0.0f)
        path.applyTransform(
            juce::AffineTransform::scale(1.0f - 2.0f * t / bounds.getWidth(), 1.0f - 2.0f * t / bounds.getHeight())
                .translated(t, t));
    shape.mPayload = std::move(path);
    return shape;
}

void ZDrawable::Draw(juce::Graphics& g)
{
    // The unset colour makes DrawBackground fall back to mBackgroundColour.
    DrawBackground(g, false, false, UnsetColour(), false);
    DrawBorder(g);
    DrawTextContent(g, false);
}

void ZDrawable::DrawBackground(juce::Graphics& g, bool down, bool highlighted, const juce::Colour& overrideColour,
                               bool useGradient)
{
    const juce::Colour colour = IsUnset(overrideColour) ? mBackgroundColour : overrideColour;
    // A fully transparent fill ends here, and with it the gradient outline below. A gradient goes
    // on, since its visibility doesn't depend on this colour alone.
    if (colour.getAlpha() == 0 && !useGradient)
        return;
    const juce::Graphics::ScopedSaveState state(g);
    const juce::Rectangle<float> area = GetDrawableRectangle();
    if (useGradient)
        g.setGradientFill(
            mBackgroundGradient.MakeColourGradient({std::trunc(area.getX()), std::trunc(area.getY()),
                                                    std::trunc(area.getWidth()), std::trunc(area.getHeight())},
                                                   colour, highlighted));
    else
        g.setColour(colour);

    // Left and top edges are rounded down to a device pixel and the size is rounded up, so
    // neighbouring fills leave no blurred edge. At scale 2 without offset, x 10.3 and width 5.1
    // give 20.6 cut to 20, so left is 10. The width is ceil(10.2 + 0.6) = 11 pixels, or 5.5 units.
    const float s = PhysicalScale(g);
    const float o = mBorderOffset;
    const float xs = area.getX() * s;
    const float ys = area.getY() * s;
    const float xf = std::trunc(xs);
    const float yf = std::trunc(ys);
    const float left = (xf + o) / s;
    const float top = (yf + o) / s;
    // The part cut off on the left, xs - xf, is added back before rounding up, or the right edge
    // would move left by that amount. The offset counts twice because it insets both sides.
    const float width = std::ceil(area.getWidth() * s + (xs - xf) - 2.0f * o) / s;
    const float height = std::ceil(area.getHeight() * s + (ys - yf) - 2.0f * o) / s;
    // A background without rounded corners is done after the plain fill; the gradient outline
    // belongs to the rounded case.
    if (mRoundedCorners == 0)
    {
        g.fillRect(left, top, width, height);
        return;
    }

    const float corner = GetCornerSizePixels();
    const std::int32_t flags = mRoundedCorners;
    Path path;
    if (mBorderBottom)
    {
        float size = corner;
        if (mBorder && mBorderColour.getAlpha() != 0)
            size += GetBorderThicknessPixels();
        path.addRoundedRectangle(left, top, width, height, size, size, (flags & 5) != 0, (flags & 9) != 0,
                                 (flags & 6) != 0, (flags & 10) != 0);
    }
    else
    {
        const float cx = std::min(corner, width / 2.0f);
        const float cy = std::min(corner, height / 2.0f);
        const float right = left + width;
        const float bottom = top + height;
        // Starts at the bottom left, goes over the two top arcs and ends at the bottom right. The
        // sub-path is left open because a fill closes it with a straight bottom edge. The 0.45
        // factors match AddCornerArc.
        path.startNewSubPath(left, bottom);
        path.lineTo(left, top + cy);
        path.cubicTo(left, top + 0.45f * cy, left + 0.45f * cx, top, left + cx, top);
        path.lineTo(right - cx, top);
        path.cubicTo(right - 0.45f * cx, top, right, top + 0.45f * cy, right, top + cy);
        path.lineTo(right, bottom);
    }
    if (!g.isClipEmpty() && !path.isEmpty())
        g.fillPath(path);

    if (!IsUnset(mGradientOutlineColour) || mGradientVerticalOutline)
    {
        // The vertical variant derives its light colour from the background, otherwise the outline
        // colour is used directly. The dark end is the same colour at 0.4 of its brightness.
        const juce::Colour light =
            mGradientVerticalOutline ? mBackgroundColour.withMultipliedBrightness(1.3f) : mGradientOutlineColour;
        const juce::Colour dark = light.withMultipliedBrightness(0.4f);
        // At the filled rectangle: the owner's origin only for a drawable that starts there.
        DrawGradientOutline(g, left, top, width, height, corner, light, dark, mGradientDown || down);
    }
}

void ZDrawable::DrawGradientOutline(juce::Graphics& g, float x, float y, float width, float height, float cornerSize,
                                    const juce::Colour& light, const juce::Colour& dark, bool down)
{
    // A pressed or inverted look comes from swapping the two ends, so the code below never has to
    // ask which one is lighter.
    const juce::Colour first = down ? dark : light;
    const juce::Colour second = down ? light : dark;
    const float t = mGradientVerticalOutline ? 1.0f : GetActiveBorderThickness();
    // The smallest limit wins, so the arcs never pass the middle of either side. The corner loses
    // half the thickness because the radius is measured on the stroke's centre line: a corner of
    // 10 with thickness 2 gives 9.
    const float r = std::min({(height - t) / 2.0f, (width - t) / 2.0f, cornerSize - t / 2.0f});
    // The centre line is inset by half the thickness, which keeps the stroke inside the rectangle.
    // For x 0, width 100 and thickness 2, L is 1 and R is 99, so the strokes cover 0 to 2 and 98
    // to 100.
    const float L = x + t / 2.0f;
    const float T = y + t / 2.0f;
    const float R = x + width - t / 2.0f;
    const float B = y + height - t / 2.0f;
    // Butt caps stop at the end points. The outline is drawn in separate pieces, and longer caps
    // would overlap and show as darker spots where the colour is translucent.
    const PathStrokeType stroke(t, PathStrokeType::mitered, PathStrokeType::butt);

    const auto line = [](Point<float> a, Point<float> b) {
        Path path;
        path.startNewSubPath(a);
        path.lineTo(b);
        return path;
    };
    const auto arc = [](Point<float> from, Point<float> corner, Point<float> to) {
        Path path;
        AddCornerArc(path, from, corner, to, true);
        return path;
    };

    if (mGradientVerticalOutline)
    {
        // The sides take the dark colour at 204 of 255, or 80 percent opacity. Each corner
        // gradient runs between the colours of the two lines it joins, so no step shows where
        // pieces meet.
        const juce::Colour side = dark.withAlpha(static_cast<juce::uint8>(204));
        g.setColour(first);
        g.strokePath(line({L + r, T}, {R - r, T}), stroke);
        g.setColour(second);
        g.strokePath(line({L + r, B}, {R - r, B}), stroke);
        StrokeWithGradient(g, arc({R - r, T}, {R, T}, {R, T + r}), stroke, first, {R - r, T}, side, {R, T + r});
        StrokeWithGradient(g, arc({L + r, T}, {L, T}, {L, T + r}), stroke, first, {L + r, T}, side, {L, T + r});
        g.setColour(side);
        g.strokePath(line({R, T + r}, {R, B - r}), stroke);
        g.strokePath(line({L, T + r}, {L, B - r}), stroke);
        StrokeWithGradient(g, arc({R, B - r}, {R, B}, {R - r, B}), stroke, side, {R, B - r}, second, {R - r, B});
        StrokeWithGradient(g, arc({L, B - r}, {L, B}, {L + r, B}), stroke, side, {L, B - r}, second, {L + r, B});
        return;
    }

    // The outline is split in four: top and right in the first colour, bottom and left in the
    // second. The bottom right and top left arcs are separate because the colour changes along
    // them.
    Path p1;
    p1.startNewSubPath(L + r, T);
    p1.lineTo(R - r, T);
    AddCornerArc(p1, {R - r, T}, {R, T}, {R, T + r}, false);
    p1.lineTo(R, B - r);
    const Path p2 = arc({R, B - r}, {R, B}, {R - r, B});
    Path p3;
    p3.startNewSubPath(R - r, B);
    p3.lineTo(L + r, B);
    AddCornerArc(p3, {L + r, B}, {L, B}, {L, B - r}, false);
    p3.lineTo(L, T + r);
    const Path p4 = arc({L, T + r}, {L, T}, {L + r, T});

    if (down)
    {
        // The inverted look adds a thin strip along the top and right edges whose shadow is offset
        // by (-1, 1), so it falls to the left and down, into the drawable. It is painted before
        // the strokes, which then cover the strip's place.
        Path shadow;
        shadow.startNewSubPath(L + r + 1.0f, T);
        shadow.lineTo(R - r, T);
        AddCornerArc(shadow, {R - r, T}, {R, T}, {R, T + r}, false);
        shadow.lineTo(R, B - r - 1.0f);
        shadow.lineTo(R - 1.0f, B - r + 2.0f);
        shadow.lineTo(R - 1.0f, T + r + 1.0f);
        shadow.cubicTo(R - 0.45f * r - 1.0f, T + 1.0f, R - 1.0f, T + 0.45f * r + 1.0f, R - r - 1.0f, T + 1.0f);
        shadow.lineTo(L + r - 2.0f, T + 1.0f);
        shadow.closeSubPath();
        juce::DropShadow(juce::Colours::black.withAlpha(static_cast<juce::uint8>(128)), 2, {-1, 1})
            .drawForPath(g, shadow);
    }
    g.setColour(first);
    g.strokePath(p1, stroke);
    StrokeWithGradient(g, p2, stroke, first, {R, B - r}, second, {R - r, B});
    // The gradient stroke before this replaced the fill, so the solid colour has to be set again.
    g.setColour(second);
    g.strokePath(p3, stroke);
    StrokeWithGradient(g, p4, stroke, second, {L, T + r}, first, {L + r, T});
}

void ZDrawable::DrawBorder(juce::Graphics& g)
{
    // The empty area makes DrawBorderPath use the drawable's own rectangle.
    if (mBorder)
        DrawBorderPath(g, mBorderColour, GetBorderThicknessPixels(), {});
}

void ZDrawable::DrawBorderPath(juce::Graphics& g, const juce::Colour& colour, float thickness,
                               juce::Rectangle<float> area)
{
    if (mBorderSides == 0)
        return;
    // The negated comparisons also catch a NaN size, which a plain test for zero or less would let
    // through.
    if (!(area.getWidth() > 0.0f) || !(area.getHeight() > 0.0f))
        area = GetDrawableRectangle();
    // A stroke needs a positive thickness.
    if (!(thickness > 0.0f))
        return;
    const juce::Graphics::ScopedSaveState state(g);
    const float t = thickness;
    // The outline runs along the stroke's centre line. An area from 0 to 100 with thickness 4
    // gives left 2 and right 98, so the stroke fills 0 to 4 and 96 to 100. The clamp keeps a
    // border thicker than its area from getting a negative size.
    const float innerWidth = std::max(area.getWidth() - t, 0.0f);
    const float innerHeight = std::max(area.getHeight() - t, 0.0f);
    const float left = area.getX() + t / 2.0f;
    const float top = area.getY() + t / 2.0f;
    const float right = left + innerWidth;
    const float bottom = top + innerHeight;
    const float outerLeft = area.getX();
    const float outerTop = area.getY();
    const float outerRight = area.getRight();
    const float outerBottom = area.getBottom();
    const std::int32_t flags = mRoundedCorners;
    const float corner = GetCornerSizePixels();

    Path path;
    if (mBorderSides == kAllSides)
    {
        if (flags != 0)
            path.addRoundedRectangle(left, top, innerWidth, innerHeight, corner, corner, (flags & 5) != 0,
                                     (flags & 9) != 0, (flags & 6) != 0, (flags & 10) != 0);
        else
            path.addRectangle(left, top, innerWidth, innerHeight);
    }
    else
    {
        // The arcs below are built by hand from these radii, so they are limited here to half of
        // each side.
        const float rx = std::min(corner, innerWidth / 2.0f);
        const float ry = std::min(corner, innerHeight / 2.0f);
        const bool drawTop = (mBorderSides & kSideTop) != 0;
        const bool drawBottom = (mBorderSides & kSideBottom) != 0;
        const bool drawLeft = (mBorderSides & kSideLeft) != 0;
        const bool drawRight = (mBorderSides & kSideRight) != 0;
        bool previousDrawn = false;
        // The sides are visited clockwise, so a side can go on from the one before it. If that one
        // was drawn the path continues and gets a proper join, with no extra segment when it
        // already stands at the start; otherwise a new sub-path begins. previousDrawn is captured
        // by reference and must be updated after each side.
        const auto begin = [&](Point<float> start) {
            if (previousDrawn)
            {
                if (path.getCurrentPosition() != start)
                    path.lineTo(start);
            }
            else
                path.startNewSubPath(start);
        };
        if (drawTop)
        {
            // Where the neighbouring side is missing, a square end runs to the outer edge instead
            // of the centre line, because the butt cap adds no length. A top side alone on an area
            // from 0 to 100 spans 0 to 100, not 2 to 98.
            begin({(flags & 5) != 0 ? left + rx : (drawLeft ? left : outerLeft), top});
            if ((flags & 9) != 0)
            {
                path.lineTo(right - rx, top);
                // A corner arc needs both of its sides; with one missing, the line simply stops
                // where the arc would start.
                if (drawRight)
                    AddCornerArc(path, {right - rx, top}, {right, top}, {right, top + ry}, false);
            }
            else
            {
                path.lineTo(drawRight ? right : outerRight, top);
            }
        }
        previousDrawn = drawTop;
        if (drawRight)
        {
            // If the top side has already added the arc, the path stands at exactly this point and
            // begin adds nothing.
            begin({right, (flags & 9) != 0 ? top + ry : (drawTop ? top : outerTop)});
            if ((flags & 10) != 0)
            {
                path.lineTo(right, bottom - ry);
                if (drawBottom)
                    AddCornerArc(path, {right, bottom - ry}, {right, bottom}, {right - rx, bottom}, false);
            }
            else
            {
                path.lineTo(right, drawBottom ? bottom : outerBottom);
            }
        }
        previousDrawn = drawRight;
        if (drawBottom)
        {
            begin({(flags & 10) != 0 ? right - rx : (drawRight ? right : outerRight), bottom});
            if ((flags & 6) != 0)
            {
                path.lineTo(left + rx, bottom);
                if (drawLeft)
                    AddCornerArc(path, {left + rx, bottom}, {left, bottom}, {left, bottom - ry}, false);
            }
            else
            {
                path.lineTo(drawLeft ? left : outerLeft, bottom);
            }
        }
        previousDrawn = drawBottom;
        if (drawLeft)
        {
            begin({left, (flags & 6) != 0 ? bottom - ry : (drawBottom ? bottom : outerBottom)});
            if ((flags & 5) != 0)
            {
                path.lineTo(left, top + ry);
                // The last arc ends where the top side started, which closes the outline visually.
                if (drawTop)
                    AddCornerArc(path, {left, top + ry}, {left, top}, {left + rx, top}, false);
            }
            else
            {
                path.lineTo(left, drawTop ? top : outerTop);
            }
        }
    }

    if (mBorder)
    {
        // The radius is a multiple of the border's thickness, so the shadow scales with it:
        // thickness 2 and radius 3 give 6. The shadow is painted before the stroke, so the border
        // lies on top of it.
        const float shadow = t * mInnerShadowRadius;
        if (shadow > 0.0f)
        {
            switch (mInnerShadowStyle)
            {
            case kInnerShadowDownPos:
                DrawPathInnerGlow(g, path, mInnerShadowColour, shadow, t);
                break;
            case kInnerShadowBacklight:
                DrawPathInnerGlow(g, path, ScaledRgb(mBackgroundColour, 0.8f, 76), shadow, t);
                break;
            case kInnerShadowLinearBacklight:
            {
                const juce::Colour k = ScaledRgb(mBackgroundColour, 0.6666667f, 102);
                // The same colour with zero alpha, so the fade changes opacity without drifting
                // towards another hue.
                const juce::Colour k0 = k.withAlpha(static_cast<juce::uint8>(0));
                const float x0 = area.getX();
                const float y0 = area.getY();
                const float x1 = area.getRight();
                const float y1 = area.getBottom();
                // Gradient stops are proportions from 0 to 1, so the depth is divided by the
                // height. A shadow of 5 in an area 50 high puts the transparent stops at 0.1 and
                // 0.9; the limit of 1 covers a shadow deeper than the area.
                const float q = std::min(shadow / area.getHeight(), 1.0f);
                juce::ColourGradient vertical(k, x0, y0, k, x0, y1, false);
                vertical.addColour(q, k0);
                vertical.addColour(1.0 - q, k0);
                g.setGradientFill(vertical);
                // The four trapezoids have slanted ends that meet on the corner diagonals. Plain
                // strips would overlap in the corners and make them darker.
                g.fillPath(Quad({x0, y0}, {x1, y0}, {x1 - shadow, y0 + shadow}, {x0 + shadow, y0 + shadow}));
                g.fillPath(Quad({x0, y1}, {x1, y1}, {x1 - shadow, y1 - shadow}, {x0 + shadow, y1 - shadow}));
                juce::ColourGradient horizontal(k, x0, y0, k, x1, y0, false);
                horizontal.addColour(shadow / area.getWidth(), k0);
                horizontal.addColour(1.0 - shadow / area.getWidth(), k0);
                g.setGradientFill(horizontal);
                g.fillPath(Quad({x0, y0}, {x0, y1}, {x0 + shadow, y1 - shadow}, {x0 + shadow, y0 + shadow}));
                g.fillPath(Quad({x1, y0}, {x1, y1}, {x1 - shadow, y1 - shadow}, {x1 - shadow, y0 + shadow}));
                break;
            }
            case kInnerShadowTopShadow:
                // Fades from the full shadow colour at the area's top edge to nothing at the
                // shadow's depth; the filled strip has exactly that height.
                g.setGradientFill(juce::ColourGradient(mInnerShadowColour, area.getX(), area.getY(),
                                                       mInnerShadowColour.withAlpha(static_cast<juce::uint8>(0)),
                                                       area.getX(), area.getY() + shadow, false));
                g.fillRect(juce::Rectangle<float>(area.getX(), area.getY(), area.getWidth(), shadow));
                break;
            default:
                break;
            }
        }
    }

    if (mBorderGradientOn)
    {
        // The gradient is laid over the whole drawable, even when the caller passed a different
        // area for the border.
        const juce::Rectangle<float> drawable = GetDrawableRectangle();
        g.setGradientFill(
            mBorderGradient.MakeColourGradient({std::trunc(drawable.getX()), std::trunc(drawable.getY()),
                                                std::trunc(drawable.getWidth()), std::trunc(drawable.getHeight())},
                                               colour, false));
    }
    else
    {
        g.setColour(colour);
    }

    const float scale = PhysicalScale(g);
    const PathStrokeType stroke(t, PathStrokeType::mitered, PathStrokeType::butt);
    // A negative length means a solid border.
    if (mBorderDashLength >= 0.0f)
    {
        // The length is a fraction of the drawable's width once that width is known: 0.05 in a
        // parent 400 wide at relative width 0.5 gives 10 pixels.
        const float dash = (mParentWidth < 1 || mRelWidth <= 0.0f)
                               ? mBorderDashLength
                               : static_cast<float>(mParentWidth) * mRelWidth * mBorderDashLength;
        // A zero dash would never advance, and dashes far shorter than the
        // outline would take forever: such a border is drawn solid.
        if (dash > 0.0f && PathLength(path) / dash <= static_cast<float>(kMaxDashes))
        {
            const float lengths[2] = {dash, dash};
            Path dashed;
            stroke.createDashedStroke(dashed, path, lengths, 2, juce::AffineTransform(), 1.0f);
            path = std::move(dashed);
        }
    }
    FillStroke(g, path, stroke, scale);
}

// ---- Free functions --------------------------------------------------------------

void DrawPathInnerGlow(juce::Graphics& g, const Path& path, const juce::Colour& colour, float radius, float thickness)
{
    // Also rejects NaN, which would otherwise reach the division and the conversion to int below.
    if (!(radius > 0.0f))
        return;
    const juce::Graphics::ScopedSaveState state(g);
    // The strokes are centred on the outline, so clipping to the path hides their outer half and
    // leaves a glow on the inside. The saved state restores the clip on return.
    g.reduceClipRegion(path);
    const float scale = PhysicalScale(g);
    // The limit bounds the number of strokes. It is applied while the value is still a float, so a
    // huge radius can't overflow the conversion to int.
    const int first = static_cast<int>(std::min(std::trunc(radius), static_cast<float>(ZDrawable::kMaxGlowRadius)));
    double previous = 0.0;
    // Strokes go from wide to narrow, so the paint builds up towards the edge. For radius 4 the
    // strength p is 0.018 at n = 4, 0.105 at 3, 0.368 at 2, 0.779 at 1 and 1 at 0. A radius below
    // 1 leaves a single stroke at full strength.
    for (int n = first; n >= 0; --n)
    {
        const double ratio = 2.0 * n / static_cast<double>(radius);
        const double p = std::exp(-(ratio * ratio));
        // Nothing is left to add once the previous step reached full strength.
        if (1.0 - previous > 0.0)
        {
            // Each stroke lies over the wider ones, so it adds just the share that is still
            // lacking: (p - previous) / (1 - previous). For radius 4 and an opaque colour, n = 4
            // gives alpha 5, and n = 3 gives (0.105 - 0.018) / 0.982 = 0.089, or 23.
            const int alpha = std::min(
                255, juce::roundToInt(static_cast<double>(colour.getAlpha()) * (p - previous) / (1.0 - previous)));
            g.setColour(colour.withAlpha(static_cast<juce::uint8>(std::max(0, alpha))));
            FillStroke(
                g, path,
                PathStrokeType(static_cast<float>(n) + thickness, PathStrokeType::curved, PathStrokeType::rounded),
                scale);
        }
        previous = p;
    }
}

std::string MissingBoldStyle(const juce::Font& font, const std::string& drawableName)
{
    const juce::StringArray styles = juce::Font::findAllTypefaceStyles(font.getTypefaceName());
    // The whole style name has to match, ignoring case, so a family offering just "Bold Italic"
    // counts as having no bold. An empty result means that bold is available; otherwise the text
    // lists the styles that were found.
    for (const juce::String& style : styles)
        if (style.equalsIgnoreCase("bold"))
            return std::string();
    return "Component: " + drawableName +
           ", bold type not available for the following font : " + font.getTypefaceName().toStdString() +
           juce::Font::getDefaultStyle().toStdString() + " Available: [" + styles.joinIntoString(", ").toStdString() +
           "]";
}

void SetBold(juce::Font& font, bool bold, const std::string& drawableName)
{
    // Where the typeface has a bold style the flag is applied in both directions. Where it has
    // none, asking for bold throws and asking for regular leaves the font unchanged.
    const std::string missing = MissingBoldStyle(font, drawableName);
    if (missing.empty())
        font.setBold(bold);
    else if (bold)
        throw CException(missing, "Veloran::JuceVeloranLib::SetBold", __LINE__);
}
} // namespace Veloran::JuceVeloranLib
