/*
 * Draws a round or square handle and passes mouse gestures on to its owner. A drag does not move
 * the point by itself: the owner is told the wanted centre, limited to its own area, and places
 * the point through the position setters. Those setters also store the centre as a fraction of the
 * owner's size. The look comes from a PointStyle read from XML and copied into the point, after
 * which its selection and colour can change on their own. Entering and leaving with the mouse
 * starts a timer-driven change of the diameter.
 */
#include "juceveloranlib/src/widgetbases/DraggablePoint.h"

#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/graphics/AttributeReading.h"

#include <algorithm>
#include <cmath>

namespace Veloran::JuceVeloranLib
{
namespace
{
namespace Read = AttributeReading;
using DeclarativeUI::FindAttribute;
} // namespace

DraggablePoint::DraggablePoint(const std::string& name, Owner* owner, int index, juce::Point<int> centre)
    : SmartComponent(name), mOwner(owner), mIndex(index), mPointColour(mStyle.mColour)
{
    // The size has to be set first, because SetRelativePosition uses it to place the centre.
    setSize(kInitialSize, kInitialSize);
    SetRelativePosition(centre.x, centre.y);
    setRepaintsOnMouseActivity(true);
    // Without an owner the point keeps its default style, and gestures end in the component
    // itself.
    if (mOwner != nullptr)
        ApplyPointStyle(*this, mOwner->mPointStyle);
}

DraggablePoint::~DraggablePoint()
{
    stopTimer();
}

// Looks each attribute up in the node and its predefined style. An absent flag becomes false and
// an absent number takes the default given here. An absent colour or image name leaves the field
// as it was, except for the ring and dot colours, which are reset first. A shape text other than
// circle or square also leaves the shape unchanged.
void DraggablePoint::ReadPointAttributes(PointStyle& style, const XmlTools::Node* node,
                                         DeclarativeUI::UIBuilderContext& context)
{
    const XmlTools::Node* predefined = DeclarativeUI::GetPredefinedStyle(node, context);
    const std::string owner =
        DeclarativeUI::GetAttributeOrDefault("title", node, nullptr, "", context.mStringConstants);
    const auto find = [&](const char* name) { return FindAttribute(name, node, predefined); };
    const auto flag = [&](const char* name) {
        const XmlTools::Attribute* attribute = find(name);
        return attribute != nullptr && Read::FlagOrConstant(attribute, "", context, owner);
    };
    const auto colour = [&](const char* name, juce::Colour& field) {
        if (const XmlTools::Attribute* attribute = find(name))
            field = Read::Colour(attribute, context, owner);
    };
    const auto number = [&](const char* name, float absent) {
        const XmlTools::Attribute* attribute = find(name);
        return attribute == nullptr ? absent : static_cast<float>(Read::Number(attribute, context, owner));
    };

    const XmlTools::Attribute* shape = find("pt-shape");
    const std::string shapeText = shape == nullptr ? std::string("circle") : Read::Text(shape, context);
    if (shapeText == "circle")
        style.mShape = kCircle;
    else if (shapeText == "square")
        style.mShape = kSquare;
    style.mFilled = flag("pt-fill");
    colour("pt-color", style.mColour);
    colour("pt-fill-color", style.mFillColour);
    // Transparent white stands for "not set"; PaintBackground then uses the point colour for the
    // ring.
    style.mCircleColour = juce::Colour(0x00FFFFFFu);
    colour("circled-pt-color", style.mCircleColour);
    style.mCircled = flag("circled-pt");
    if (const XmlTools::Attribute* image = find("pt-img"))
        style.mImageName = Read::Text(image, context);
    // Spelled so in the GUI files.
    style.mDisplayImage = flag("diplay-pt-img");
    style.mDisplayOnHoverOnly = flag("display-pt-on-hover");
    style.mDisplayShadow = flag("display-pt-shadow");
    colour("pt-shadow-color", style.mShadowColour);
    style.mShadowSize = number("pt-shadow-size", 1.5f);
    style.mShadowX = number("pt-shadow-x", 0.0f);
    style.mShadowY = number("pt-shadow-y", 0.0f);
    style.mBorderThickness = number("pt-border-thickness", 2.0f);
    // A transparent dot colour means that no dot is drawn.
    style.mDotColour = juce::Colour(0x00000000u);
    colour("pt-dot-color", style.mDotColour);
    style.mDotSize = number("pt-dot-size", 0.0f);
    style.mFlatDesign = flag("flat-design");
}

void DraggablePoint::ApplyPointStyle(DraggablePoint& point, const PointStyle& style)
{
    point.mStyle = style;
    // A selected point keeps its ring when a style without one is applied.
    point.mStyle.mCircled = style.mCircled || point.mSelected;
    // Replaces any colour given earlier through SetPointColour.
    point.mPointColour = style.mColour;
    // Square points draw their image whatever displayImage says.
    if (!style.mImageName.empty())
        point.SetDrawableImage("pt-img", style.mImageName, true);
    point.repaint();
}

juce::Component* DraggablePoint::OwnerComponent() const
{
    // Yields null when there is no owner or when the owner is not a component. Positions are then
    // neither limited nor stored as fractions.
    return dynamic_cast<juce::Component*>(mOwner);
}

// Takes the wanted centre in the owner's coordinates. The fraction is updated only if the owner
// has an area, which avoids a division by zero, but the pixel position is set in any case. With x
// = 50 in an owner 200 wide the fraction is 0.25, and a point 20 wide gets its left edge at 40.
void DraggablePoint::SetRelativePosition(int x, int y)
{
    if (const juce::Component* owner = OwnerComponent();
        owner != nullptr && owner->getWidth() > 0 && owner->getHeight() > 0)
        mRelative = {static_cast<double>(x) / owner->getWidth(), static_cast<double>(y) / owner->getHeight()};
    setTopLeftPosition(x - getWidth() / 2, y - getHeight() / 2);
}

void DraggablePoint::SetRelativeX(int x)
{
    if (const juce::Component* owner = OwnerComponent(); owner != nullptr && owner->getWidth() > 0)
        mRelative.x = static_cast<double>(x) / owner->getWidth();
    setTopLeftPosition(x - getWidth() / 2, getY());
}

void DraggablePoint::SetRelativeY(int y)
{
    if (const juce::Component* owner = OwnerComponent(); owner != nullptr && owner->getHeight() > 0)
        mRelative.y = static_cast<double>(y) / owner->getHeight();
    setTopLeftPosition(getX(), y - getWidth() / 2);
}

juce::Point<int> DraggablePoint::GetCentre() const
{
    // Uses the same integer halves as SetRelativePosition, so odd sizes survive the round trip: a
    // centre of 50 and a width of 15 give a left edge of 43, and 43 + 7 is 50 again.
    return {getX() + getWidth() / 2, getY() + getHeight() / 2};
}

juce::Point<int> DraggablePoint::Clamped(juce::Point<int> position) const
{
    const juce::Component* owner = OwnerComponent();
    if (owner == nullptr)
        return position;
    // Both edges are allowed, so x may run from 0 to 200 inclusive in an owner 200 wide. The inner
    // max keeps the upper bound from falling below the lower one, which std::clamp requires.
    return {std::clamp(position.x, 0, std::max(owner->getWidth(), 0)),
            std::clamp(position.y, 0, std::max(owner->getHeight(), 0))};
}

void DraggablePoint::SetSelected(bool selected)
{
    // The selection is the point's ring.
    if (selected == mSelected)
        return;
    mSelected = selected;
    mStyle.mCircled = selected;
    repaint();
}

void DraggablePoint::SetPointColour(juce::Colour colour)
{
    if (colour == mPointColour)
        return;
    // The style's own colour is left alone, so applying a style brings that colour back.
    mPointColour = colour;
    repaint();
}

void DraggablePoint::SetDisplayImage(bool display)
{
    if (display == mStyle.mDisplayImage)
        return;
    mStyle.mDisplayImage = display;
    repaint();
}

// ---- Gestures: the component's own handling first, then the owner ---------------------------

void DraggablePoint::mouseDown(const juce::MouseEvent& event)
{
    const juce::Component::SafePointer<DraggablePoint> alive(this);
    SmartComponent::mouseDown(event);
    // The base class handler may lead to this point being deleted. The pointer must be tested
    // before mOwner, since reading a member of a deleted point is undefined.
    if (alive == nullptr || mOwner == nullptr)
        return;
    // The origin is stored without limits; only the position reported to the owner is clamped.
    mDragOrigin = GetCentre();
    mOwner->PointPressed(*this, mIndex, Clamped(mDragOrigin), event);
}

void DraggablePoint::mouseDrag(const juce::MouseEvent& event)
{
    const juce::Component::SafePointer<DraggablePoint> alive(this);
    SmartComponent::mouseDrag(event);
    if (alive == nullptr || mOwner == nullptr)
        return;
    // Both positions are in the point's current coordinates, so the offset
    // stays the pointer's own even while the owner moves the point.
    const juce::Point<float> offset = event.position - event.mouseDownPosition;
    // Adding to the centre at the time of the press, and not to the last position, keeps rounding
    // errors from piling up. An origin of (100, 40) and an offset of (12.6, -3.2) give (113, 37).
    const juce::Point<int> moved(mDragOrigin.x + juce::roundToInt(offset.x),
                                 mDragOrigin.y + juce::roundToInt(offset.y));
    mOwner->PointDragged(*this, mIndex, Clamped(moved), event);
}

void DraggablePoint::mouseUp(const juce::MouseEvent& event)
{
    const juce::Component::SafePointer<DraggablePoint> alive(this);
    SmartComponent::mouseUp(event);
    if (alive == nullptr || mOwner == nullptr)
        return;
    // Reports where the point now sits, not where the pointer is, so an owner that snapped or
    // refused the drag gets its own placement back.
    mOwner->PointReleased(*this, mIndex, Clamped(GetCentre()), event);
}

void DraggablePoint::mouseDoubleClick(const juce::MouseEvent& event)
{
    // Only the owner hears a double click: the component's own listeners would
    // take it for a click on the owner's empty area.
    if (mOwner == nullptr)
        return;
    mOwner->PointDoubleClicked(*this, mIndex, event);
}

void DraggablePoint::mouseEnter(const juce::MouseEvent& event)
{
    const juce::Component::SafePointer<DraggablePoint> alive(this);
    SmartComponent::mouseEnter(event);
    if (alive != nullptr && mOwner != nullptr)
        mOwner->PointEntered(*this, mIndex, event);
    // The owner's callback may have deleted the point as well, so this is checked again before the
    // animation members are touched.
    if (alive == nullptr)
        return;
    mGrowing = true;
    // Starting a running timer again would restart its period and delay the next step.
    if (!isTimerRunning())
        startTimer(kAnimationPeriodMs);
}

void DraggablePoint::mouseExit(const juce::MouseEvent& event)
{
    const juce::Component::SafePointer<DraggablePoint> alive(this);
    SmartComponent::mouseExit(event);
    if (alive != nullptr && mOwner != nullptr)
        mOwner->PointExited(*this, mIndex, event);
    if (alive == nullptr)
        return;
    mShrinking = true;
    if (!isTimerRunning())
        startTimer(kAnimationPeriodMs);
}

// Moves the diameter by one pixel per step and cuts it off at the limit. Growing from 10 to a
// hover diameter of 12.5 goes through 11 and 12, and then 13 is cut to 12.5. The comparison is
// strict, so a limit that is hit exactly needs one more step to end the phase.
void DraggablePoint::StepAnimation()
{
    // A short hover completes its growth before the shrinking starts.
    if (mGrowing)
    {
        mDiameter += 1.0f;
        if (mDiameter > HoverDiameter())
        {
            mDiameter = HoverDiameter();
            mGrowing = false;
        }
    }
    else if (mShrinking)
    {
        mDiameter -= 1.0f;
        if (mDiameter < RestDiameter())
        {
            mDiameter = RestDiameter();
            mShrinking = false;
        }
    }
    // Once the growth is done and the mouse is still inside, the timer rests until mouseExit
    // starts it again.
    if (!mGrowing && !mShrinking)
        stopTimer();
    repaint();
}

void DraggablePoint::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    // Drops any hover growth reached so far; an animation still under way continues from the rest
    // diameter.
    mDiameter = RestDiameter();
}

// ---- Look ---------------------------------------------------------------------------------------

bool DraggablePoint::hitTest(int x, int y)
{
    // A disabled point, or one in a disabled parent, lets the mouse through.
    return isEnabled() && juce::Component::hitTest(x, y);
}

// Paints from back to front: shadow, body, then ring. The square branch returns early, so a square
// has neither dot nor ring.
void DraggablePoint::PaintBackground(juce::Graphics& g)
{
    const bool pointed = isMouseOverOrDragging();
    if (mStyle.mDisplayOnHoverOnly && !pointed)
        return;
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    // Line widths scale with the height. At 26 high the factor is 1 and a border thickness of 2 is
    // 2 pixels wide; at 52 high it is 4.
    const float s = h / 26.0f;
    const float d = mDiameter;
    // The same inset is used for x and y, so the shape is centred only in a component as wide as
    // it is high.
    const float inset = (w - d) / 2.0f;
    const float b = s * mStyle.mBorderThickness;
    const juce::Colour base = mPointColour;
    if (mStyle.mDisplayShadow && !base.isTransparent())
    {
        // Offset and reach are multiples of the current diameter, so the shadow grows with the
        // hover. A diameter of 10 and a size of 1.5 let it fade out 15 pixels from its centre.
        const juce::Point<float> centre(w / 2.0f + d * mStyle.mShadowX, h / 2.0f + d * mStyle.mShadowY);
        g.setGradientFill(juce::ColourGradient(mStyle.mShadowColour, centre, mStyle.mShadowColour.withAlpha(0.0f),
                                               centre.translated(d * mStyle.mShadowSize, 0.0f), true));
        g.fillRect(getLocalBounds());
    }
    const juce::Colour unset(0x00FFFFFFu);
    juce::Colour fill = mStyle.mFillColour == unset ? base : mStyle.mFillColour;
    // An unfilled point still gets a translucent body: alpha 153 of 255 under the mouse, 76
    // otherwise, whatever alpha the fill colour had.
    if (!mStyle.mFilled)
        fill = fill.withAlpha(static_cast<juce::uint8>(pointed ? 153 : 76));
    // Stays null without an image name or a valid image, and the plain shape is drawn instead.
    const juce::Image* image = nullptr;
    if (!mStyle.mImageName.empty())
        if (const juce::Image& found = GetDrawableImage("pt-img"); found.isValid())
            image = &found;
    if (mStyle.mShape == kSquare)
    {
        if (image != nullptr)
        {
            // Position and size each truncated; the toolkit's toType<int>() would
            // widen the rectangle to contain the fractional one instead.
            const float corner = std::trunc(inset);
            const float side = std::trunc(d);
            g.drawImage(*image, juce::Rectangle<float>(corner, corner, side, side));
            return;
        }
        g.setColour(base);
        g.drawRect(juce::Rectangle<float>(inset, inset, d, d), b);
        g.setColour(fill);
        // The border is drawn inwards and the fill covers its inner half. With an inset of 8, a
        // diameter of 10 and a border of 2, the border spans 8 to 10 and the fill starts at 9.
        g.fillRect(juce::Rectangle<float>(inset + b / 2.0f, inset + b / 2.0f, d - b, d - b));
        return;
    }
    if (image != nullptr && mStyle.mDisplayImage)
    {
        // The image circle includes a border on both sides: a diameter of 10 and a border of 2
        // make 14.
        const float e = d + 2.0f * b;
        const float corner = (w - e) / 2.0f;
        // Restores the clip region at the end of this block; otherwise the larger ring drawn later
        // would be cut away.
        juce::Graphics::ScopedSaveState state(g);
        juce::Path clip;
        clip.addEllipse(corner, corner, e, e);
        g.reduceClipRegion(clip);
        g.drawImage(*image, juce::Rectangle<float>(std::floor(corner), std::floor(corner), std::ceil(e), std::ceil(e)));
    }
    else
    {
        g.setColour(fill);
        // The outline lies half inside and half outside the diameter. The normal fill stops at its
        // inner edge, while the flat design fills the full diameter beneath it.
        if (mStyle.mFlatDesign)
            g.fillEllipse(inset, inset, d, d);
        else
            g.fillEllipse(inset + b / 2.0f, inset + b / 2.0f, d - b, d - b);
        if (mStyle.mDotSize > 0.0f && !mStyle.mDotColour.isTransparent())
        {
            // The dot size is a fraction of the diameter, so 0.4 of 10 gives a dot 4 wide.
            const float dot = d * mStyle.mDotSize;
            g.setColour(mStyle.mDotColour);
            g.fillEllipse((w - dot) / 2.0f, (w - dot) / 2.0f, dot, dot);
        }
        g.setColour(base);
        g.drawEllipse(inset, inset, d, d, b);
    }
    if (mStyle.mCircled)
    {
        const juce::Colour ring = mStyle.mCircleColour == unset ? base : mStyle.mCircleColour;
        // Takes 60 percent of the ring colour's own alpha, so an opaque colour ends at 153.
        g.setColour(ring.withAlpha(
            static_cast<juce::uint8>(std::min(255, juce::roundToInt(static_cast<float>(ring.getAlpha()) * 0.6f)))));
        // The ring is 0.9 of the component height, since 23.4 / 26 = 0.9. It depends on the height
        // and not on the diameter, so it stays still while the point grows inside it.
        const float r = s * 23.4f;
        g.drawEllipse((w - r) / 2.0f, (w - r) / 2.0f, r, r, b * 0.6666667f);
    }
}
} // namespace Veloran::JuceVeloranLib
