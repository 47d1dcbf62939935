#pragma once

#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"

namespace Veloran::JuceVeloranLib
{
// A value bar bound to no parameter: a subclass owns the value, the base
// drags it vertically (100 pixels upwards cover a range of 1) and fills the
// bar. Message thread.
class IUncontrolledSlider : public DeclarativeUI::SmartComponent
{
public:
    explicit IUncontrolledSlider(const std::string& name) : SmartComponent(name) {}

    // The value: 0..1, or -1..1 when bipolar.
    virtual float GetValue() = 0;
    // A value the user dragged to.
    virtual void SetValue(float value) = 0;

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void PaintBackground(juce::Graphics& g) override;
    // The filled part of the bar for a value.
    juce::Rectangle<float> GetBarBounds(float value) const;

    bool mBipolar = false;
    // 0: along the width; anything else: along the height.
    std::int32_t mOrientation = 0;
    juce::Colour mBarColour{0xFF00FFFFu};
    bool mDragging = false;
    float mDragValue = -1.0f;
    int mLastPointerY = 0;
};
} // namespace Veloran::JuceVeloranLib
