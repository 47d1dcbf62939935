/*
 * Draws a closed polygon or an open line through the points read from the XML node, and answers
 * shape queries with it. Create checks the points, UpdateAfterChildrenLoading turns them into
 * fractions of the size in mShape, and UpdateChildrenBounds scales those into the pixel path
 * mOutline. Painting and GetShape read mOutline, so both depend on the bounds having been updated
 * after the last resize.
 */
#include "juceveloranlib/src/widgets/window/CustomShapedComponent.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"

#include <limits>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;

CustomShapedComponent::CustomShapedComponent(const std::string& name, std::vector<juce::Point<float>> points,
                                             bool closed)
    : SmartComponent(name), mPoints(std::move(points)), mClosed(closed)
{}

std::unique_ptr<UI::SmartComponent> CustomShapedComponent::Create(const XmlTools::Node* node, const std::string& name,
                                                                  UI::UIBuilderContext& context)
{
    const XmlTools::Node* style = UI::GetPredefinedStyle(node, context);
    const bool closed = UI::GetAttributeOrDefault<bool>("closed-shape", node, style, true, context.mNumericConstants);
    std::vector<juce::Point<float>> points;
    for (const XmlTools::Node* point = XmlTools::FirstChildElement(node, "point"); point != nullptr;
         point = XmlTools::NextSiblingElement(point, "point"))
    {
        const float max = std::numeric_limits<float>::max();
        const float x = UI::GetRequiredAttributeAs<float>("x", point, nullptr, context.mNumericConstants, name, max);
        const float y = UI::GetRequiredAttributeAs<float>("y", point, nullptr, context.mNumericConstants, name, max);
        points.emplace_back(x, y);
    }
    // This check is what lets UpdateAfterChildrenLoading call mPoints.front(), as the constructor
    // takes any list unchecked.
    if (points.size() < 2 || (closed && points.size() < 3))
        VELORAN_THROW("CustomShapedComponent " + name + " needs at least 2 points to be drawn, 3 points if closed");
    return std::make_unique<CustomShapedComponent>(name, std::move(points), closed);
}

// Divides the pixel points by the current size: (50, 20) in a 200 x 100 component is stored as
// (0.25, 0.2) and lands on (100, 20) once the width is 400. With a zero width or height the
// division is skipped and mShape keeps what it held.
void CustomShapedComponent::UpdateAfterChildrenLoading()
{
    const float w = static_cast<float>(getWidth()), h = static_cast<float>(getHeight());
    if (w > 0.0f && h > 0.0f)
    {
        mShape.clear();
        mShape.startNewSubPath(mPoints.front().x / w, mPoints.front().y / h);
        for (std::size_t i = 1; i < mPoints.size(); ++i)
            mShape.lineTo(mPoints[i].x / w, mPoints[i].y / h);
        if (mClosed)
            mShape.closeSubPath();
    }
    UpdateChildrenBounds();
}

void CustomShapedComponent::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    // Cleared before the size test, so that a component without area ends up with an empty outline
    // and not the one of its former size.
    mOutline.clear();
    const float w = static_cast<float>(getWidth()), h = static_cast<float>(getHeight());
    if (w > 0.0f && h > 0.0f && !mShape.isEmpty())
    {
        mOutline = mShape;
        mOutline.applyTransform(juce::AffineTransform::scale(w, h));
        // Corners are rounded after scaling. Rounded in mShape, they would be stretched along with
        // the width and height.
        const float radius = GetCornerSizePixels();
        if (radius > 0.0f)
            mOutline = mOutline.createPathWithRoundedCorners(radius);
    }
    repaint();
}

float CustomShapedComponent::BorderThickness() const
{
    return GetActiveBorderThickness();
}

// A closed shape is its outline. An open line has no area of its own, so its stroke is turned into
// a fillable path as wide as the border, and without a border the path stays empty.
DrawableShape CustomShapedComponent::GetShape() const
{
    DrawableShape shape;
    shape.mKind = DrawableShape::kShapePath;
    if (mClosed)
        shape.mPayload = mOutline;
    else if (const float d = BorderThickness(); d > 0.0f)
    {
        juce::Path stroke;
        juce::PathStrokeType(d, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
            .createStrokedPath(stroke, mOutline);
        shape.mPayload = stroke;
    }
    else
        shape.mPayload = juce::Path();
    return shape;
}

DrawableShape CustomShapedComponent::GetInnerShape() const
{
    // Only a closed outline has an inside; an open line answers with an empty path.
    if (mClosed)
        return SmartComponent::GetInnerShape();
    DrawableShape shape;
    shape.mKind = DrawableShape::kShapePath;
    shape.mPayload = juce::Path();
    return shape;
}

void CustomShapedComponent::PaintBackground(juce::Graphics& g)
{
    // An empty outline draws nothing of the shape; the text still shows.
    const float d = BorderThickness();
    const juce::Rectangle<int> all = getLocalBounds();
    // Restores the clip on return, which would otherwise stay reduced for whatever is painted next
    // with g.
    juce::Graphics::ScopedSaveState state(g);
    if (mClosed)
    {
        g.reduceClipRegion(mOutline);
        g.setColour(mBackgroundColour);
        g.fillRect(all);
    }
    if (d > 0.0f)
    {
        // A closed outline's outer half falls outside the clip.
        g.setColour(mBorderColour);
        // With d = 3 a closed shape is stroked 6 wide and shows the inner 3, while an open line is
        // stroked 3 wide.
        g.strokePath(mOutline, juce::PathStrokeType(mClosed ? 2.0f * d : d, juce::PathStrokeType::mitered,
                                                    juce::PathStrokeType::butt));
    }
    DrawTextContent(g, mEllipsize);
    // The foreground goes over the background, border and text, so an opaque colour hides them
    // all. The clip keeps it inside the outline.
    if (mClosed)
    {
        g.setColour(mForegroundColour);
        g.fillRect(all);
    }
}
} // namespace Veloran::JuceVeloranLib
