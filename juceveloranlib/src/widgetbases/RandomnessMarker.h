#pragma once

#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

namespace Veloran::JuceVeloranLib
{
// The soft lobes an envelope editor shows around one of its points: how far
// the point's position is randomised on each axis. Takes no mouse input; its
// owner writes the fields and repaints it. Message thread.
class RandomnessMarker : public DeclarativeUI::SmartComponent
{
public:
    RandomnessMarker(const std::string& name, int index, juce::Point<int> centre);

    void CentreOn(juce::Point<int> centre)
    {
        setTopLeftPosition(centre.x - getWidth() / 2, centre.y - getHeight() / 2);
    }
    void PaintBackground(juce::Graphics& g) override;

    int mIndex;
    bool mSelected = false;
    juce::Colour mColour{0xFFFFFFFFu};
    int mPointSize = 0;
    // Shares of the marker's width and height.
    float mAmountX = 0.0f;
    float mAmountY = 0.0f;
};
} // namespace Veloran::JuceVeloranLib
