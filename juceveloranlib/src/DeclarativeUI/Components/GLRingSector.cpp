#include "juceveloranlib/src/DeclarativeUI/Components/GLRingSector.h"

#include <juce_opengl/juce_opengl.h>

#include <algorithm>
#include <cmath>

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
using namespace juce::gl;

namespace
{
juce::Point<float> At(juce::Point<float> centre, float radius, float angle)
{
    return {centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)};
}

int SegmentsOf(const RingSector& sector)
{
    return std::min(sector.mSegments, kMaxRingSectorSegments);
}

bool IsEmpty(const RingSector& sector)
{
    return !(sector.mEnd > sector.mStart) || sector.mSegments < 1;
}
} // namespace

std::vector<ColouredVertex> BuildRingSectorStrip(const RingSector& sector)
{
    std::vector<ColouredVertex> strip;
    if (IsEmpty(sector))
        return strip;
    const int segments = SegmentsOf(sector);
    strip.reserve(2 * static_cast<std::size_t>(segments + 1));
    const float step = (sector.mEnd - sector.mStart) / static_cast<float>(segments);
    for (int i = 0; i <= segments; ++i)
    {
        // The last angle is the end itself, not a sum of rounded steps.
        const float angle = i == segments ? sector.mEnd : sector.mStart + step * static_cast<float>(i);
        strip.push_back({At(sector.mCentre, sector.mInnerRadius, angle), sector.mInnerColour});
        strip.push_back({At(sector.mCentre, sector.mOuterRadius, angle), sector.mOuterColour});
    }
    return strip;
}

juce::Path RingSectorPath(const RingSector& sector)
{
    juce::Path path;
    const std::vector<ColouredVertex> strip = BuildRingSectorStrip(sector);
    if (strip.empty())
        return path;
    path.startNewSubPath(strip[1].mPosition);
    for (std::size_t i = 3; i < strip.size(); i += 2)
        path.lineTo(strip[i].mPosition);
    for (std::size_t i = strip.size(); i >= 2; i -= 2)
        path.lineTo(strip[i - 2].mPosition);
    path.closeSubPath();
    return path;
}

void DrawGLRingSector(const RingSector& sector)
{
    const std::vector<ColouredVertex> strip = BuildRingSectorStrip(sector);
    if (strip.empty())
        return;
    glBegin(GL_TRIANGLE_STRIP);
    for (const ColouredVertex& vertex : strip)
    {
        glColor4ub(vertex.mColour.getRed(), vertex.mColour.getGreen(), vertex.mColour.getBlue(),
                   vertex.mColour.getAlpha());
        glVertex2f(vertex.mPosition.x, vertex.mPosition.y);
    }
    glEnd();
}

void PaintRingSector(juce::Graphics& g, const RingSector& sector)
{
    const juce::Path path = RingSectorPath(sector);
    if (path.isEmpty())
        return;
    const float far = std::max(sector.mInnerRadius, sector.mOuterRadius);
    const float near = std::min(sector.mInnerRadius, sector.mOuterRadius);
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
    shade.addColour(near / far, nearColour);
    g.setGradientFill(shade);
    g.fillPath(path);
}
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
