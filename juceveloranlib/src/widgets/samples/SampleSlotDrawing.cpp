/*
 * Paints rectangles, glows and outlines for a view whose y axis points up, once with OpenGL and
 * once with juce::Graphics. The OpenGL helpers count on SetPixelProjection having been called, so
 * they pass coordinates on unchanged. The software helpers take the view height and subtract y
 * from it instead.
 */
#include "juceveloranlib/src/widgets/samples/SampleSlotDrawing.h"

#include "juceveloranlib/src/DeclarativeUI/Components/GLDrawing.h"

#include <juce_opengl/juce_opengl.h>

namespace Veloran::JuceVeloranLib::SampleSlotDrawing
{
namespace UI = DeclarativeUI;
using namespace juce::gl;

// Overwrites both matrices without saving them and leaves GL_MODELVIEW as the current matrix mode.
void SetPixelProjection(float width, float height)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, static_cast<double>(width), 0.0, static_cast<double>(height), -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void FillRectGL(juce::Rectangle<float> area, juce::Colour colour)
{
    UI::SetGLColour(colour);
    UI::DrawGLRect(area.getX(), area.getY(), area.getRight(), area.getBottom());
}

void FillGlowGL(float from, float middle, float to, float acrossFrom, float acrossTo, juce::Colour colour, bool alongX)
{
    // Same red, green and blue with alpha 0, so only the opacity changes along the glow and not
    // the hue.
    const juce::Colour clear = colour.withAlpha(static_cast<juce::uint8>(0));
    // Three pairs of vertices give two quads that share the edge at middle, and OpenGL blends the
    // colours between the pairs.
    glBegin(GL_QUAD_STRIP);
    const float stops[] = {from, middle, to};
    for (int i = 0; i < 3; ++i)
    {
        UI::SetGLColour(i == 1 ? colour : clear);
        if (alongX)
        {
            glVertex2f(stops[i], acrossFrom);
            glVertex2f(stops[i], acrossTo);
        }
        else
        {
            glVertex2f(acrossFrom, stops[i]);
            glVertex2f(acrossTo, stops[i]);
        }
    }
    glEnd();
}

void InsideGL(const Outline& outline, const std::function<void()>& draw)
{
    // With an empty outline draw is not called at all.
    if (outline.empty())
        return;
    std::vector<float> polygon;
    UI::PointsToFloatArray(outline, polygon);
    UI::DrawGLVertexArray(polygon, draw);
}

void FillRect(juce::Graphics& g, float height, juce::Rectangle<float> area, juce::Colour colour)
{
    g.setColour(colour);
    // With y upwards getBottom() is the upper edge. In a view 100 high, an area from y = 10 to 30
    // starts at 70 on screen.
    g.fillRect(area.getX(), height - area.getBottom(), area.getWidth(), area.getHeight());
}

void FillGlow(juce::Graphics& g, float height, float from, float middle, float to, float acrossFrom, float acrossTo,
              juce::Colour colour, bool alongX)
{
    const juce::Colour clear = colour.withAlpha(static_cast<juce::uint8>(0));
    juce::ColourGradient gradient;
    if (alongX)
        gradient = juce::ColourGradient(clear, from, 0.0f, clear, to, 0.0f, false);
    else
        gradient = juce::ColourGradient(clear, 0.0f, height - from, clear, 0.0f, height - to, false);
    // Guards the division when the glow has no length. The stop is a fraction of the way from from
    // to to: 10, 20 and 50 give 0.25. middle has to lie between the two ends, as addColour takes a
    // proportion of 0 to 1.
    if (to > from)
        gradient.addColour(static_cast<double>((middle - from) / (to - from)), colour);
    g.setGradientFill(gradient);
    if (alongX)
        g.fillRect(juce::Rectangle<float>(from, height - acrossTo, to - from, acrossTo - acrossFrom));
    else
        g.fillRect(juce::Rectangle<float>(acrossFrom, height - to, acrossTo - acrossFrom, to - from));
}

juce::Path OutlinePath(const Outline& outline, float height)
{
    juce::Path path;
    if (outline.empty())
        return path;
    path.startNewSubPath(outline[0].x, height - outline[0].y);
    for (std::size_t i = 1; i < outline.size(); ++i)
        path.lineTo(outline[i].x, height - outline[i].y);
    path.closeSubPath();
    // Even-odd filling: an area the outline encloses twice stays unpainted.
    path.setUsingNonZeroWinding(false);
    return path;
}
} // namespace Veloran::JuceVeloranLib::SampleSlotDrawing
