#pragma once

#include "juceveloranlib/src/widgets/Slider.h"

namespace Veloran::JuceVeloranLib
{
// A slider over two parameters ("double_knob", "double_fader"): a plain press
// edits the first, a press with Shift or the right button the second, and a
// double click resets both. Between presses the first one is shown.
class DoubleSlider : public Slider
{
public:
    using Slider::Slider;

    static std::unique_ptr<DoubleSlider> Create(const XmlTools::Node* node, const std::string& name,
                                                IMidiAssignmentManager* midiManager,
                                                DeclarativeUI::UIBuilderContext& context);

    // 0 the first parameter, 1 the second.
    void SelectParameter(std::int32_t position);

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    void PaintBackground(juce::Graphics& g) override { Slider::PaintBackground(g); }
    float GetDragSensitivity(const juce::MouseEvent& event) override;

private:
    void SelectFromModifiers(const juce::MouseEvent& event);
    // The press offered to MIDI learn on the current parameter; what it
    // answers is Slider's press to decide.
    void OfferToMidiLearn(bool rightButton);
};
} // namespace Veloran::JuceVeloranLib
