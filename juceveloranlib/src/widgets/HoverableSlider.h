#pragma once

#include "juceveloranlib/src/widgets/Slider.h"

namespace Veloran::JuceVeloranLib
{
// A knob drawn from two strips of the same numbering ("hoverable_knob"): the
// strip "image" while the mouse is away, the larger "hover-image" while it is
// over the control, with a circular hit area.
class HoverableSlider : public Slider
{
public:
    static const std::string kImage;
    static const std::string kHoverImage;

    using Slider::Slider;

    static std::unique_ptr<HoverableSlider> Create(const XmlTools::Node* node, const std::string& name,
                                                   IMidiAssignmentManager* midiManager,
                                                   DeclarativeUI::UIBuilderContext& context);

    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    bool hitTest(int x, int y) override;
    void PaintBackground(juce::Graphics& g) override;
    // Where the current frame is drawn.
    juce::Rectangle<int> GetFrameBounds();

    std::string mCurrentImageName = kImage;
    float mHitRadius = 1.0f;
};
} // namespace Veloran::JuceVeloranLib
