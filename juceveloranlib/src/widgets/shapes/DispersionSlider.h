#pragma once

#include "juceveloranlib/src/widgets/sliders/IUncontrolledSlider.h"

#include <string>

namespace Veloran::JuceVeloranLib
{
class DispersionPanel;

// One voice's offset in the dispersion panel: a vertical bipolar bar
// (-1 .. 1) showing its value as text; a double click sets it to 0. Every
// value set reaches the panel, which writes the selected block.
class DispersionSlider : public IUncontrolledSlider
{
public:
    DispersionSlider(const std::string& name, DispersionPanel& panel);

    float GetValue() override { return mValue; }
    void SetValue(float value) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;

private:
    float mValue = 0.0f;
    DispersionPanel& mPanel;
};
} // namespace Veloran::JuceVeloranLib
