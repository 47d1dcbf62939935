/*
 * Turns a ring sector into a vertex strip, a closed path, an OpenGL band or a software radial
 * fill. The software side builds on the strip: the path is read out of its alternating points, and
 * painting fills that path. The OpenGL draw skips the strip and hands the same capped segment
 * count and angles to DrawArcBand, so both renderings leave out the same empty sectors.
 */
#include "juceveloranlib/src/DeclarativeUI/Components/GLRingSector.h"

#include "juceveloranlib/src/DeclarativeUI/Components/GLDrawing.h"

#include <algorithm>
#include <cmath>

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
namespace
{
// Caps only from above; counts below 1 are caught by IsEmpty, which callers test first.
int SegmentsOf(const RingSector& sector)
{
    return std::min(sector.mSegments, kMaxRingSectorSegments);
}

// The negated comparison also makes a NaN angle count as empty, which mEnd <= mStart would let
// through.
bool IsEmpty(const RingSector& sector)
{
    return !(sector.mEnd > sector.mStart) || sector.mSegments < 1;
}
} // namespace

std::vector<juce::Point<float>> BuildRingSectorStrip(const RingSector& sector)
{
    std::vector<juce::Point<float>> strip;
    if (IsEmpty(sector))
        return strip;
    Polyline inner;
    Polyline outer;
    AppendArcPoints(inner, sector.mCentre, sector.mInnerRadius, SegmentsOf(sector), sector.mStart, sector.mEnd);
    AppendArcPoints(outer, sector.mCentre, sector.mOuterRadius, SegmentsOf(sector), sector.mStart, sector.mEnd);
    strip.reserve(2 * inner.size());
    for (std::size_t i = 0; i < inner.size() && i < outer.size(); ++i)
    {
        strip.push_back(inner[i]);
        strip.push_back(outer[i]);
    }
    return strip;
}

juce::Path RingSectorPath(const RingSector& sector)
{
    juce::Path path;
    const std::vector<juce::Point<float>> strip = BuildRingSectorStrip(sector);
    if (strip.empty())
        return path;
    // Odd indices are outer points, even ones inner. Two segments give six points, visited as 1,
    // 3, 5 and then 4, 2, 0.
    path.startNewSubPath(strip[1]);
    for (std::size_t i = 3; i < strip.size(); i += 2)
        path.lineTo(strip[i]);
    // The index is unsigned, so it stays two ahead of the point read and the loop ends after
    // strip[0] without wrapping.
    for (std::size_t i = strip.size(); i >= 2; i -= 2)
        path.lineTo(strip[i - 2]);
    path.closeSubPath();
    return path;
}

void DrawGLRingSector(const RingSector& sector)
{
    if (IsEmpty(sector))
        return;
    DrawArcBand(sector.mCentre, sector.mInnerRadius, sector.mOuterRadius, SegmentsOf(sector), sector.mStart,
                sector.mEnd, sector.mInnerColour, sector.mOuterColour);
}

void PaintRingSector(juce::Graphics& g, const RingSector& sector)
{
    const juce::Path path = RingSectorPath(sector);
    if (path.isEmpty())
        return;
    const float far = std::max(sector.mInnerRadius, sector.mOuterRadius);
    const float near = std::min(sector.mInnerRadius, sector.mOuterRadius);
    // A single colour needs no gradient. With radii of zero or more, far is above zero after this
    // test, as the division below requires.
    if (sector.mInnerColour == sector.mOuterColour || far <= near)
    {
        g.setColour(sector.mInnerColour);
        g.fillPath(path);
        return;
    }
    const bool innerIsNear = sector.mInnerRadius <= sector.mOuterRadius;
    const juce::Colour nearColour = innerIsNear ? sector.mInnerColour : sector.mOuterColour;
    const juce::Colour farColour = innerIsNear ? sector.mOuterColour : sector.mInnerColour;
    juce::ColourGradient shade(nearColour, sector.mCentre, farColour, sector.mCentre.translated(far, 0.0f), true);
    // Gradient positions run from the centre (0) to far (1). Radii 30 and 40 put this stop at
    // 0.75, so the whole colour change falls inside the band.
    shade.addColour(near / far, nearColour);
    g.setGradientFill(shade);
    g.fillPath(path);
}
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
