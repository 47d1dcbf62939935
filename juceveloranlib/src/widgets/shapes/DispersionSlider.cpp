/*
 * Holds one voice's value and reports each change to the panel it belongs to. SetValue stores the
 * number before it calls SliderChanged, because the panel then reads GetValue from all its sliders
 * to build the block.
 */
#include "juceveloranlib/src/widgets/shapes/DispersionSlider.h"

#include "juceveloranlib/src/widgets/shapes/DispersionFile.h"
#include "juceveloranlib/src/widgets/shapes/DispersionPanel.h"

#include <cmath>

namespace Veloran::JuceVeloranLib
{
DispersionSlider::DispersionSlider(const std::string& name, DispersionPanel& panel)
    : IUncontrolledSlider(name), mPanel(panel)
{
    mBipolar = true;
    mOrientation = 1;
    mBarColour = juce::Colour(0xFF555555u);
    SetTextColour(juce::Colour(0xFFFFFFFFu));
    SetFont(mFont.withHeight(25.0f));
    setMouseCursor(juce::MouseCursor::UpDownResizeCursor);
    setVisible(true);
}

void DispersionSlider::SetValue(float value)
{
    // A block from a host may hold anything: the bar and its text show a number.
    mValue = std::isfinite(value) ? value : 0.0f;
    SetText(DispersionFile::FormatValue(mValue));
    repaint();
    mPanel.SliderChanged();
}

void DispersionSlider::mouseDown(const juce::MouseEvent& event)
{
    // The gesture opens before the base class handles the press and closes after it handles the
    // release, so values set in either step belong to the same edit.
    mPanel.BeginGesture();
    IUncontrolledSlider::mouseDown(event);
}

void DispersionSlider::mouseUp(const juce::MouseEvent& event)
{
    IUncontrolledSlider::mouseUp(event);
    mPanel.EndGesture();
}

void DispersionSlider::mouseDoubleClick(const juce::MouseEvent& event)
{
    IUncontrolledSlider::mouseDoubleClick(event);
    SetValue(0.0f);
}
} // namespace Veloran::JuceVeloranLib
