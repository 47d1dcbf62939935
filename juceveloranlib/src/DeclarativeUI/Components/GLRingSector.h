#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// The ring sector: a band between two arcs around one centre, shaded from
// its inner to its outer colour. Angles are radians in the drawing's
// coordinates (0 along +x, growing towards +y). The vertex builder is a
// plain computation; the OpenGL draw runs on the OpenGL thread, the
// software fill anywhere a Graphics is.
namespace Veloran::JuceVeloranLib::DeclarativeUI
{
struct RingSector
{
    int mSegments = 1;
    juce::Point<float> mCentre;
    float mInnerRadius = 0.0f;
    juce::Colour mInnerColour;
    float mOuterRadius = 0.0f;
    juce::Colour mOuterColour;
    float mStart = 0.0f;
    float mEnd = 0.0f;
};

// Segments above this are drawn with this many: counts may come from layouts.
constexpr int kMaxRingSectorSegments = 4096;

// Triangle-strip points: inner then outer point for each of segments + 1
// angles from start to end (AppendArcPoints' angles). None when end is not above start, or for no segments.
std::vector<juce::Point<float>> BuildRingSectorStrip(const RingSector& sector);
// The sector as one closed polygon (outer arc forwards, inner arc back).
juce::Path RingSectorPath(const RingSector& sector);

// The sector through DrawArcBand, on the OpenGL thread.
void DrawGLRingSector(const RingSector& sector);
// The same sector drawn in software: a radial shade between the two radii.
void PaintRingSector(juce::Graphics& g, const RingSector& sector);
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
