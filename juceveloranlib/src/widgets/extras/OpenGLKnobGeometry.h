#pragma once

#include "juceveloranlib/src/DeclarativeUI/Components/GLRingSector.h"

#include <vector>

namespace Veloran::JuceVeloranLib
{
// What one frame of the OpenGL knob shows, taken on the message thread.
struct OpenGLKnobLook
{
    float mWidth = 0.0f;
    float mHeight = 0.0f;
    // The snapped normalised value.
    float mValue = 0.0f;
    bool mBipolar = false;
    juce::Colour mDisc;
    // MIDI learn's highlight; transparent when none.
    juce::Colour mHighlight;
    // The black learn frame around the component.
    bool mOutline = false;
};

namespace OpenGLKnobGeometry
{
constexpr float kTravelStart = 2.0943952f; // 2 pi / 3, lower left
constexpr float kTravel = 5.2359877f;      // 5 pi / 3, clockwise on screen
constexpr float kZeroAngle = 4.712389f;    // 3 pi / 2, the top
constexpr float kPointerWidth = 0.12566371f;
constexpr juce::uint32 kTrack = 0xFF252525u;
constexpr juce::uint32 kGap = 0xFF373737u;

float ValueAngle(float value);
// The knob's sectors in drawing order, in the component's coordinates (y down).
std::vector<DeclarativeUI::RingSector> BuildSectors(const OpenGLKnobLook& look);
} // namespace OpenGLKnobGeometry
} // namespace Veloran::JuceVeloranLib
