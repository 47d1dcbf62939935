#pragma once

#include "juceveloranlib/src/graphics/ZLookAndFeel.h"

namespace Veloran::JuceVeloranLib::TutoEditor
{
// The tutorial editor's buttons: flat rectangles, rounded only where a
// button joins another one, lit by focus, hover and press.
class TELookAndFeel : public ZLookAndFeel
{
public:
    void drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                              bool isHighlighted, bool isDown) override;
};
} // namespace Veloran::JuceVeloranLib::TutoEditor
