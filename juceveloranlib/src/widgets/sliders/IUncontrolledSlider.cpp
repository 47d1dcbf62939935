/*
 * Lets the user drag a value vertically and paints it as a bar. The subclass stores the value,
 * while mDragValue and mLastPointerY carry the drag from one mouse event to the next, so mouseDown
 * has to prepare them before mouseDrag moves anything.
 */
#include "juceveloranlib/src/widgets/sliders/IUncontrolledSlider.h"

#include <algorithm>
#include <cmath>

namespace Veloran::JuceVeloranLib
{
void IUncontrolledSlider::mouseDown(const juce::MouseEvent& event)
{
    mDragging = true;
    mDragValue = GetValue();
    mLastPointerY = event.getScreenY();
    SmartComponent::mouseDown(event);
}

void IUncontrolledSlider::mouseDrag(const juce::MouseEvent& event)
{
    if (mDragging)
    {
        const int y = event.getScreenY();
        const int dy = y - mLastPointerY;
        mLastPointerY = y;
        // Screen y grows downwards, hence the minus: from 0.5, moving 30 pixels up gives dy = -30
        // and 0.8.
        float v = mDragValue - static_cast<float>(dy) * 0.01f;
        v = v > 1.0f ? 1.0f : std::max(v, mBipolar ? -1.0f : 0.0f);
        SetValue(v);
        // Keeps the clamped result, so after overshooting an end the bar responds as soon as the
        // pointer turns back.
        mDragValue = v;
        repaint();
    }
    SmartComponent::mouseDrag(event);
}

void IUncontrolledSlider::mouseUp(const juce::MouseEvent& event)
{
    mDragging = false;
    mDragValue = GetValue();
    SmartComponent::mouseUp(event);
}

juce::Rectangle<float> IUncontrolledSlider::GetBarBounds(float v) const
{
    const auto W = static_cast<float>(getWidth());
    const auto H = static_cast<float>(getHeight());
    const float a = std::isnan(v) ? 0.0f : std::min(std::abs(v), 1.0f);
    if (mOrientation == 0)
    {
        if (mBipolar)
        {
            // Bipolar bars grow from the centre: -0.5 at width 200 gives w = 50 starting at x =
            // 50.
            const float w = a * 0.5f * W;
            return {v > 0.0f ? W / 2.0f : W / 2.0f - w, 0.0f, w, H};
        }
        return {0.0f, 0.0f, a * W, H};
    }
    if (mBipolar)
    {
        const float h = a * 0.5f * H;
        return {0.0f, v > 0.0f ? H / 2.0f - h : H / 2.0f, W, h};
    }
    return {0.0f, H - a * H, W, a * H};
}

void IUncontrolledSlider::PaintBackground(juce::Graphics& g)
{
    // The component's whole background (disabled, hover, images, drawables)
    // lies under the bar; border and text go again over it.
    SmartComponent::PaintBackground(g);
    g.setColour(mBarColour);
    g.fillRect(GetBarBounds(GetValue()));
    DrawBorder(g);
    DrawTextContent(g, mEllipsize);
}
} // namespace Veloran::JuceVeloranLib
