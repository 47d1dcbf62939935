/*
 * Paints drop and inner shadows, by blurring a mask for an arbitrary path or by filling gradients
 * in place of a blur for rectangles and circles. The attributes set unscaled values, and each
 * drawing call derives whole-pixel radius and offset from them for the scale it is given. The
 * three drawing routes share one test of whether a shadow shows, then save the graphics state,
 * clip to the outside of the shape (drop) or to its inside (inner) and paint through that clip.
 */
#include "juceveloranlib/src/graphics/ShadowEffect.h"

#include "juceveloranlib/src/AttributeParsing/AttributeGrammar.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/graphics/AttributeReading.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Veloran::JuceVeloranLib
{
namespace
{
namespace Reading = AttributeReading;

// Fills one piece of the shadow frame. The points are fractions of area, (1, 1) being its bottom
// right corner, with full colour at centre and the transparent end at edge. The caller's gradient
// gets new points and shape here, while its colour stops carry over from piece to piece.
void DrawShadowSection(juce::Graphics& g, juce::ColourGradient& gradient, juce::Rectangle<float> area, bool corner,
                       float centreX, float centreY, float edgeX, float edgeY)
{
    gradient.point1 = area.getRelativePoint(centreX, centreY);
    gradient.point2 = area.getRelativePoint(edgeX, edgeY);
    gradient.isRadial = corner;
    g.setGradientFill(gradient);
    g.fillRect(area);
}

juce::uint8 Alpha(double value)
{
    return static_cast<juce::uint8>(std::clamp(juce::roundToInt(value), 0, 255));
}
} // namespace

// Absent attributes, and an offset with empty text, leave the fields as they were, so defaults or
// values from an earlier call stay in force.
void ShadowEffect::ReadAttributes(const std::string& prefix, const XmlTools::Node* element, const XmlTools::Node* style,
                                  const DeclarativeUI::ParsingContext& context, const std::string& ownerName)
{
    const std::string elementName(DeclarativeUI::NameOf(element));
    if (const XmlTools::Attribute* a = DeclarativeUI::FindAttribute(prefix + "shadow", element, style))
        mEnabled = Reading::FlagOrConstant(a, elementName, context, ownerName);
    if (const XmlTools::Attribute* a = DeclarativeUI::FindAttribute(prefix + "shadow-color", element, style))
        mColour = Reading::Colour(a, context, ownerName);
    if (const XmlTools::Attribute* a = DeclarativeUI::FindAttribute(prefix + "shadow-radius", element, style))
        mRadius = static_cast<float>(Reading::Number(a, context, ownerName, std::numeric_limits<float>::max()));
    if (const XmlTools::Attribute* a = DeclarativeUI::FindAttribute(prefix + "shadow-offset", element, style))
    {
        const std::string text = Reading::Text(a, context);
        if (!text.empty())
            ShadowOffsetFromText(text, context.mNumericConstants, mOffsetX, mOffsetY);
    }
}

int ShadowEffect::ScaledRadius(float scale) const
{
    const float radius = std::trunc(scale * mRadius);
    // The negated comparison makes NaN give 0 too, like negative radii. Truncation draws a radius
    // of 5 at scale 1.5 (7.5) as 7, and one of 0.9 not at all.
    if (!(radius >= 1.0f))
        return 0;
    return radius >= static_cast<float>(kMaxScaledRadius) ? kMaxScaledRadius : static_cast<int>(radius);
}

int ShadowEffect::ScaledMargin(float scale) const
{
    const float radius = scale * mRadius;
    if (std::isnan(radius))
        return 0;
    // Negative radii stay negative here, down to -100, unlike in ScaledRadius. A scaled radius of
    // 7.6 gives a margin of 8 but a drawn radius of 7.
    constexpr auto kLimit = static_cast<float>(kMaxScaledRadius);
    return juce::roundToInt(std::clamp(radius, -kLimit, kLimit));
}

juce::Point<int> ShadowEffect::ScaledOffset(float scale) const
{
    return {static_cast<int>(std::trunc(static_cast<float>(mOffsetX) * scale)),
            static_cast<int>(std::trunc(static_cast<float>(mOffsetY) * scale))};
}

bool ShadowEffect::Drawable(float scale) const
{
    return mEnabled && mColour.getAlpha() != 0 && ScaledRadius(scale) >= 1;
}

void ShadowEffect::DrawForPath(juce::Graphics& g, const juce::Path& path, float scale) const
{
    if (!Drawable(scale) || path.isEmpty())
        return;
    const int radius = ScaledRadius(scale);
    const juce::Point<int> offset = ScaledOffset(scale);
    // The blur spreads the mask by the radius, so both the shifted shape and the clip are widened
    // by it, with one pixel to spare. Mask parts just outside the clip matter because their blur
    // reaches into it. The intersection bounds the mask's size for a large path.
    const juce::Rectangle<int> area = (path.getBounds().getSmallestIntegerContainer() + offset)
                                          .expanded(radius + 1)
                                          .getIntersection(g.getClipBounds().expanded(radius + 1));
    if (area.getWidth() <= 2 || area.getHeight() <= 2)
        return;

    juce::Image mask(juce::Image::SingleChannel, area.getWidth(), area.getHeight(), true);
    {
        juce::Graphics maskGraphics(mask);
        maskGraphics.setColour(juce::Colours::white);
        // Maps path coordinates to the mask and adds the offset: with area x 10 and offset 3, a
        // point at x 17 lands at 10 in the mask, which is painted at 20.
        const auto transform = juce::AffineTransform::translation(static_cast<float>(offset.x - area.getX()),
                                                                  static_cast<float>(offset.y - area.getY()));
        if (!mInner)
        {
            maskGraphics.fillPath(path, transform);
        }
        else
        {
            // An inner shadow is cast by what surrounds the shape: even-odd winding fills the
            // rectangle minus the path, and the blur carries that over the path's edge.
            juce::Path outside;
            outside.addRectangle(0.0f, 0.0f, static_cast<float>(area.getWidth()), static_cast<float>(area.getHeight()));
            outside.addPath(path, transform);
            outside.setUsingNonZeroWinding(false);
            maskGraphics.reduceClipRegion(outside);
            maskGraphics.fillAll();
        }
    }

    const juce::Graphics::ScopedSaveState state(g);
    if (!mInner)
    {
        juce::Path clip;
        clip.addRectangle(area.toFloat());
        clip.addPath(path);
        clip.setUsingNonZeroWinding(false);
        g.reduceClipRegion(clip);
    }
    else
    {
        g.reduceClipRegion(path);
    }
    // The toolkit's own drop-shadow blur over the mask, drawn in the shadow colour.
    juce::DropShadow(mColour, radius, area.getPosition()).drawForImage(g, mask);
}

void ShadowEffect::DrawForRectangle(juce::Graphics& g, juce::Rectangle<float> target, float scale) const
{
    if (!Drawable(scale) || !(target.getWidth() > 0.0f) || !(target.getHeight() > 0.0f))
        return;
    const auto radius = static_cast<float>(ScaledRadius(scale));
    const juce::Point<float> offset = ScaledOffset(scale).toFloat();
    const juce::Colour colour = mColour;
    const double alpha = colour.getAlpha();

    juce::ColourGradient gradient(colour, 0.0f, 0.0f, colour.withAlpha(static_cast<juce::uint8>(0)), 0.0f, 0.0f, false);
    // Alpha falls with the square of i: at alpha 255, i = 0.25 puts a stop of 16 (255 * 0.0625) at
    // position 0.75.
    for (float i = 0.05f; i < 1.0f; i += 0.1f)
        gradient.addColour(1.0 - i, colour.withAlpha(Alpha(alpha * i * i)));

    // A drop shadow of radius 10 has its solid part 5 inside the target and fades out 10 outside
    // it, a band of 15. The negative sign mirrors this for an inner one: solid lies 5 outside the
    // target and the fade ends 10 inside. The offset then shifts both.
    const float h = mInner ? -radius : radius;
    const float band = 1.5f * h;
    const juce::Rectangle<float> solid = target.reduced(h / 2.0f) + offset;
    juce::Rectangle<float> outer = solid.expanded(band);

    const juce::Graphics::ScopedSaveState state(g);
    const juce::Rectangle<int> rounded = target.toNearestInt();
    if (!mInner)
        g.excludeClipRegion(rounded);
    else
        g.reduceClipRegion(rounded);

    juce::Rectangle<float> top = outer.removeFromTop(band);
    juce::Rectangle<float> bottom = outer.removeFromBottom(band);
    DrawShadowSection(g, gradient, top.removeFromLeft(band), true, 1.0f, 1.0f, 0.0f, 1.0f);
    DrawShadowSection(g, gradient, top.removeFromRight(band), true, 0.0f, 1.0f, 1.0f, 1.0f);
    DrawShadowSection(g, gradient, top, false, 0.0f, 1.0f, 0.0f, 0.0f);
    DrawShadowSection(g, gradient, bottom.removeFromLeft(band), true, 1.0f, 0.0f, 0.0f, 0.0f);
    DrawShadowSection(g, gradient, bottom.removeFromRight(band), true, 0.0f, 0.0f, 1.0f, 0.0f);
    DrawShadowSection(g, gradient, bottom, false, 0.0f, 0.0f, 0.0f, 1.0f);
    DrawShadowSection(g, gradient, outer.removeFromLeft(band), false, 1.0f, 0.0f, 0.0f, 0.0f);
    DrawShadowSection(g, gradient, outer.removeFromRight(band), false, 0.0f, 0.0f, 1.0f, 0.0f);

    g.setColour(colour);
    if (!mInner)
    {
        g.fillRect(solid);
    }
    else
    {
        // An offset moves solid off part of the target, and that part gets full colour: radius 10
        // and offset 8 leave a strip 3 wide on the left (-5 + 8).
        g.excludeClipRegion(solid.toNearestInt());
        g.fillRect(target);
    }
}

void ShadowEffect::DrawForCircle(juce::Graphics& g, juce::Rectangle<float> square, float scale) const
{
    if (!Drawable(scale) || !(square.getWidth() > 0.0f) || !(square.getHeight() > 0.0f))
        return;
    const auto radius = static_cast<float>(ScaledRadius(scale));
    const juce::Point<float> offset = ScaledOffset(scale).toFloat();
    const float sign = mInner ? -1.0f : 1.0f;
    const juce::Colour colour = mColour;
    const double alpha = colour.getAlpha();
    const juce::Colour clear = colour.withAlpha(static_cast<juce::uint8>(0));

    const juce::Rectangle<float> area = square.reduced(sign * radius / 2.0f) + offset;
    const juce::Rectangle<float> extent = area.expanded(sign * 1.5f * radius);
    const juce::Rectangle<float> reference = mInner ? area : extent;
    if (!(reference.getWidth() > 0.0f))
        return;

    juce::ColourGradient gradient(mInner ? clear : colour, reference.getCentre(), mInner ? colour : clear,
                                  {reference.getCentreX(), reference.getBottom()}, true);
    // The share of the gradient taken by the fade. A square of 100 with radius 10 has an extent of
    // 120, so m = 30 / 120 = 0.25 and the fade covers 45 to 60 pixels from the centre. As an inner
    // shadow the area is 110 and the fade covers 40 to 55.
    const double m = 3.0 * radius / reference.getWidth();
    for (int step = 0; step < 10; ++step)
    {
        const double l = 0.05 + 0.1 * step;
        const double strength = mInner ? 1.0 - l * l : l * l;
        gradient.addColour(1.0 - l * m, colour.withAlpha(Alpha(alpha * strength)));
    }
    gradient.addColour(1.0 - m, mInner ? clear : colour);

    const juce::Graphics::ScopedSaveState state(g);
    if (!mInner)
    {
        juce::Path clip;
        clip.addRectangle(extent);
        clip.addEllipse(square);
        clip.setUsingNonZeroWinding(false);
        g.reduceClipRegion(clip);
        g.setGradientFill(gradient);
        g.fillRect(extent);
    }
    else
    {
        juce::Path clip;
        clip.addEllipse(square);
        g.reduceClipRegion(clip);
        g.setGradientFill(gradient);
        g.fillRect(square);
    }
}
} // namespace Veloran::JuceVeloranLib
