#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The arithmetic of the small effect screens and slot managers, kept apart
// from painting so that it is checked at known points without a display.
namespace Veloran::JuceVeloranLib::ScreenGeometry
{
// The tanh steepness for a drive of 0..1, read from the 11-entry table and
// interpolated; outside 0..1 (or NaN) the table's ends.
float DistortionSteepness(float drive);

// One point per horizontal pixel of the distortion curve; none for width 0.
std::vector<juce::Point<float>> DistortionCurve(int width, int height, float gap, float steepness);

// The room of the reverb screen: a back wall, a front wall and the four
// edges joining their corners.
struct Room
{
    juce::Rectangle<int> mBack;
    juce::Rectangle<int> mFront;
    std::array<juce::Line<float>, 4> mEdges;
};
Room ReverbRoom(int width, int height, float size);

// The alpha of the room's fill: half the fill value, 0..255.
std::uint8_t ReverbFillAlpha(float fill);

// The indicator that the single-mode voice value selects among count.
int SingleModeVoice(int count, float value);

// The slot (0-based) of a stomp panel named "Effect...<digit>", or -1 when
// the name is no panel of slots 1..slotCount.
int StompPanelSlot(const std::string& name, int slotCount);

// The normalised value of item index among count items (0 for a single item).
float DiscreteValue(int index, int count);
} // namespace Veloran::JuceVeloranLib::ScreenGeometry
