#include "juceveloranlib/src/widgetbases/DraggablePoint.h"

#include "juceveloranlib/src/DeclarativeUI/UIBuilderUtils.h"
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
    setSize(kInitialSize, kInitialSize);
    SetRelativePosition(centre.x, centre.y);
    if (mOwner != nullptr)
        ApplyPointStyle(*this, mOwner->mPointStyle);
}

DraggablePoint::~DraggablePoint()
{
    stopTimer();
}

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
    style.mDotColour = juce::Colour(0x00000000u);
    colour("pt-dot-color", style.mDotColour);
    style.mDotSize = number("pt-dot-size", 0.0f);
    style.mFlatDesign = flag("flat-design");
}

void DraggablePoint::ApplyPointStyle(DraggablePoint& point, const PointStyle& style)
{
    point.mStyle = style;
    point.mPointColour = style.mColour;
    if (style.mDisplayImage && !style.mImageName.empty())
        point.SetDrawableImage("pt-img", style.mImageName, true);
    point.repaint();
}

juce::Component* DraggablePoint::OwnerComponent() const
{
    return dynamic_cast<juce::Component*>(mOwner);
}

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
    return {getX() + getWidth() / 2, getY() + getHeight() / 2};
}

juce::Point<int> DraggablePoint::Clamped(juce::Point<int> position) const
{
    const juce::Component* owner = OwnerComponent();
    if (owner == nullptr)
        return position;
    return {std::clamp(position.x, 0, std::max(owner->getWidth(), 0)),
            std::clamp(position.y, 0, std::max(owner->getHeight(), 0))};
}

void DraggablePoint::SetSelected(bool selected)
{
    if (selected == mSelected)
        return;
    mSelected = selected;
    repaint();
}

void DraggablePoint::SetPointColour(juce::Colour colour)
{
    if (colour == mPointColour)
        return;
    mPointColour = colour;
    repaint();
}

void DraggablePoint::SetDisplayImage(bool display)
{
    if (display == mStyle.mDisplayImage)
        return;
    mStyle.mDisplayImage = display;
    if (display && !mStyle.mImageName.empty() && !GetDrawableImage("pt-img").isValid())
        SetDrawableImage("pt-img", mStyle.mImageName, true);
    repaint();
}

// ---- Gestures: the component's own handling first, then the owner ---------------------------

void DraggablePoint::mouseDown(const juce::MouseEvent& event)
{
    const juce::Component::SafePointer<DraggablePoint> alive(this);
    SmartComponent::mouseDown(event);
    if (alive == nullptr || mOwner == nullptr)
        return;
    mDragOrigin = GetCentre();
    mOwner->OnPointPressed(*this, mIndex, Clamped(mDragOrigin), event);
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
    const juce::Point<int> moved(mDragOrigin.x + juce::roundToInt(offset.x),
                                 mDragOrigin.y + juce::roundToInt(offset.y));
    mOwner->OnPointDragged(*this, mIndex, Clamped(moved), event);
}

void DraggablePoint::mouseUp(const juce::MouseEvent& event)
{
    const juce::Component::SafePointer<DraggablePoint> alive(this);
    SmartComponent::mouseUp(event);
    if (alive == nullptr || mOwner == nullptr)
        return;
    mOwner->OnPointReleased(*this, mIndex, Clamped(GetCentre()), event);
}

void DraggablePoint::mouseDoubleClick(const juce::MouseEvent& event)
{
    // Only the owner hears a double click: the component's own listeners would
    // take it for a click on the owner's empty area.
    if (mOwner == nullptr)
        return;
    mOwner->OnPointDoubleClicked(*this, mIndex, event);
}

void DraggablePoint::mouseEnter(const juce::MouseEvent& event)
{
    const juce::Component::SafePointer<DraggablePoint> alive(this);
    SmartComponent::mouseEnter(event);
    if (alive != nullptr && mOwner != nullptr)
        mOwner->OnPointMouseEnter(*this, mIndex, event);
    if (alive == nullptr)
        return;
    mHovered = true;
    if (!isTimerRunning())
        startTimer(kAnimationPeriodMs);
}

void DraggablePoint::mouseExit(const juce::MouseEvent& event)
{
    const juce::Component::SafePointer<DraggablePoint> alive(this);
    SmartComponent::mouseExit(event);
    if (alive != nullptr && mOwner != nullptr)
        mOwner->OnPointMouseExit(*this, mIndex, event);
    if (alive == nullptr)
        return;
    mHovered = false;
    if (!isTimerRunning())
        startTimer(kAnimationPeriodMs);
}

void DraggablePoint::StepAnimation()
{
    constexpr float kStep = 0.2f;
    const float target = mHovered ? 1.0f : 0.0f;
    mHoverAmount = mHovered ? std::min(target, mHoverAmount + kStep) : std::max(target, mHoverAmount - kStep);
    if (mHoverAmount == target)
        stopTimer();
    repaint();
}

// ---- Look ---------------------------------------------------------------------------------------

bool DraggablePoint::hitTest(int x, int y)
{
    if (mStyle.mShape == kSquare)
        return juce::Component::hitTest(x, y);
    const float radius = static_cast<float>(std::min(getWidth(), getHeight())) * 0.5f;
    const float dx = static_cast<float>(x) + 0.5f - static_cast<float>(getWidth()) * 0.5f;
    const float dy = static_cast<float>(y) + 0.5f - static_cast<float>(getHeight()) * 0.5f;
    return dx * dx + dy * dy <= radius * radius;
}

void DraggablePoint::PaintBackground(juce::Graphics& g)
{
    if (mStyle.mDisplayOnHoverOnly && mHoverAmount <= 0.0f && !mSelected)
        return;
    const float scale = GetScaleFactor();
    const juce::Rectangle<float> bounds = getLocalBounds().toFloat();
    // Half size at rest, growing to the whole component under the pointer.
    const float size = std::min(bounds.getWidth(), bounds.getHeight()) * (0.5f + 0.25f * mHoverAmount);
    juce::Rectangle<float> body = bounds.withSizeKeepingCentre(size, size);
    if (mStyle.mDisplayImage && !mStyle.mImageName.empty())
    {
        const juce::Image& image = GetDrawableImage("pt-img");
        if (image.isValid())
        {
            g.drawImage(image, body, juce::RectanglePlacement::centred);
            return;
        }
    }
    juce::Path shape;
    if (mStyle.mShape == kSquare)
        shape.addRectangle(body);
    else
        shape.addEllipse(body);
    if (mStyle.mDisplayShadow && !mStyle.mFlatDesign)
    {
        const juce::DropShadow shadow(
            mStyle.mShadowColour, std::max(1, juce::roundToInt(mStyle.mShadowSize * scale)),
            {juce::roundToInt(mStyle.mShadowX * scale), juce::roundToInt(mStyle.mShadowY * scale)});
        shadow.drawForPath(g, shape);
    }
    if (mHoverAmount > 0.0f && !mStyle.mFlatDesign)
    {
        g.setColour(mPointColour.withMultipliedAlpha(0.25f * mHoverAmount));
        g.fillEllipse(bounds.reduced(1.0f));
    }
    if (mStyle.mFilled || mSelected)
    {
        g.setColour(mSelected ? mPointColour : mStyle.mFillColour);
        g.fillPath(shape);
    }
    const float thickness = mStyle.mBorderThickness * scale;
    if (thickness > 0.0f)
    {
        g.setColour(mPointColour);
        g.strokePath(shape, juce::PathStrokeType(thickness));
    }
    if (mStyle.mCircled)
    {
        g.setColour(mStyle.mCircleColour);
        g.drawEllipse(body.expanded(thickness * 1.5f), std::max(1.0f, thickness * 0.5f));
    }
    if (mStyle.mDotSize > 0.0f)
    {
        const float dot = mStyle.mDotSize * scale;
        g.setColour(mStyle.mDotColour);
        g.fillEllipse(bounds.withSizeKeepingCentre(dot, dot));
    }
}
} // namespace Veloran::JuceVeloranLib
