#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

// The drawing both waveform views of a sample slot share, with OpenGL (on the
// OpenGL thread, context current) and in software. Coordinates are the
// view's pixels with y upwards; the software forms flip them onto the
// graphics context of a view of the given height.
namespace Veloran::JuceVeloranLib::SampleSlotDrawing
{
using Outline = std::vector<juce::Point<float>>;

// An orthographic projection of 0..width × 0..height.
void SetPixelProjection(float width, float height);
void FillRectGL(juce::Rectangle<float> area, juce::Colour colour);
// A glow along x (alongX) or y from from to to, transparent at both ends and
// opaque at middle, over acrossFrom..acrossTo in the other direction.
void FillGlowGL(float from, float middle, float to, float acrossFrom, float acrossTo, juce::Colour colour, bool alongX);
// What draw paints, only inside the outline.
void InsideGL(const Outline& outline, const std::function<void()>& draw);

void FillRect(juce::Graphics& g, float height, juce::Rectangle<float> area, juce::Colour colour);
void FillGlow(juce::Graphics& g, float height, float from, float middle, float to, float acrossFrom, float acrossTo,
              juce::Colour colour, bool alongX);
// The outline as a path on the graphics context (even-odd).
juce::Path OutlinePath(const Outline& outline, float height);
} // namespace Veloran::JuceVeloranLib::SampleSlotDrawing
