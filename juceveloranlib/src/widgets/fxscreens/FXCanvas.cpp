/*
 * Draws the same shapes by two routes: immediate-mode OpenGL calls, or juce paths and gradients
 * filled into a Graphics. On the second route points pass through At, which adds the current
 * offset and flips y, so a picture described upwards lands correctly on a surface that runs
 * downwards. Translations live on OpenGL's matrix stack in one class and in mOffsets in the other.
 * Either way a PushTranslation stays in force for the following shapes until its Pop.
 */
#include "juceveloranlib/src/widgets/fxscreens/FXCanvas.h"

#include "juceveloranlib/src/DeclarativeUI/Components/GLDrawing.h"

#include <juce_opengl/juce_opengl.h>

#include <utility>

namespace Veloran::JuceVeloranLib::KrCommon
{
namespace UI = DeclarativeUI;
using namespace juce::gl;

void GLFXCanvas::Rect(float x0, float y0, float x1, float y1, juce::Colour colour)
{
    UI::SetGLColour(colour);
    UI::DrawGLRect(x0, y0, x1, y1);
}

void GLFXCanvas::QuadStrip(const std::vector<FXVertex>& vertices)
{
    glBegin(GL_QUAD_STRIP);
    for (const FXVertex& v : vertices)
    {
        // OpenGL attaches the current colour to a vertex when the vertex is issued, so the colour
        // has to be set first.
        UI::SetGLColour(v.mColour);
        glVertex2f(v.mX, v.mY);
    }
    glEnd();
}

void GLFXCanvas::TriangleFan(const std::vector<FXVertex>& vertices)
{
    glBegin(GL_TRIANGLE_FAN);
    for (const FXVertex& v : vertices)
    {
        UI::SetGLColour(v.mColour);
        glVertex2f(v.mX, v.mY);
    }
    glEnd();
}

void GLFXCanvas::TriangleStrip(const std::vector<float>& vertices, juce::Colour colour)
{
    UI::SetGLColour(colour);
    UI::DrawTriangleStrip(vertices);
}

void GLFXCanvas::Ellipse(juce::Point<float> centre, float radiusX, float radiusY, juce::Colour colour)
{
    UI::DrawFilledEllipse(centre, radiusX, radiusY, colour);
}

void GLFXCanvas::FillInside(const std::vector<float>& polygon, const std::function<void()>& painter)
{
    UI::DrawGLVertexArray(polygon, painter);
}

void GLFXCanvas::PushTranslation(float dx)
{
    glPushMatrix();
    glTranslatef(dx, 0.0f, 0.0f);
}

void GLFXCanvas::Pop()
{
    glPopMatrix();
}

void GraphicsFXCanvas::Rect(float x0, float y0, float x1, float y1, juce::Colour colour)
{
    mGraphics.setColour(colour);
    // The flip swaps top and bottom: with a height of 100, y from 10 to 30 becomes 90 and 70. The
    // two-corner constructor sorts the corners, so the size stays positive.
    mGraphics.fillRect(juce::Rectangle<float>(At(x0, y0), At(x1, y1)));
}

void GraphicsFXCanvas::QuadStrip(const std::vector<FXVertex>& vertices)
{
    // Adding to i rather than subtracting from size() keeps the unsigned test right for short
    // lists. Six vertices give quads at 0 and 2; a leftover odd vertex is ignored.
    for (std::size_t i = 0; i + 3 < vertices.size(); i += 2)
    {
        const FXVertex& a = vertices[i];
        const FXVertex& b = vertices[i + 1];
        const FXVertex& c = vertices[i + 2];
        const FXVertex& d = vertices[i + 3];
        juce::Path quad;
        quad.startNewSubPath(At(a.mX, a.mY));
        quad.lineTo(At(b.mX, b.mY));
        // d comes before c to walk round the outline; in strip order the sides would cross like a
        // bow tie.
        quad.lineTo(At(d.mX, d.mY));
        quad.lineTo(At(c.mX, c.mY));
        quad.closeSubPath();
        // The colour changes from one pair to the next.
        const juce::Point<float> from = (At(a.mX, a.mY) + At(b.mX, b.mY)) * 0.5f;
        const juce::Point<float> to = (At(c.mX, c.mY) + At(d.mX, d.mY)) * 0.5f;
        // Coincident end points give a gradient no direction, so a flat colour is used.
        if (from == to)
            mGraphics.setColour(a.mColour);
        else
            mGraphics.setGradientFill(juce::ColourGradient(a.mColour, from, c.mColour, to, false));
        mGraphics.fillPath(quad);
    }
}

void GraphicsFXCanvas::TriangleFan(const std::vector<FXVertex>& vertices)
{
    if (vertices.size() < 3)
        return;
    const FXVertex& centre = vertices.front();
    const juce::Point<float> c = At(centre.mX, centre.mY);
    for (std::size_t i = 1; i + 1 < vertices.size(); ++i)
    {
        const juce::Point<float> p = At(vertices[i].mX, vertices[i].mY);
        const juce::Point<float> q = At(vertices[i + 1].mX, vertices[i + 1].mY);
        juce::Path triangle;
        triangle.addTriangle(c, p, q);
        const juce::Point<float> edge = (p + q) * 0.5f;
        // Here the centre lies midway between p and q, so the triangle has no area and skipping it
        // loses nothing.
        if (edge == c)
            continue;
        mGraphics.setGradientFill(juce::ColourGradient(centre.mColour, c, vertices[i].mColour, edge, false));
        mGraphics.fillPath(triangle);
    }
}

void GraphicsFXCanvas::TriangleStrip(const std::vector<float>& vertices, juce::Colour colour)
{
    // A strip's triangles alternate their turn: turned alike, overlaps at
    // the joins add up instead of cancelling out.
    juce::Path strip;
    for (std::size_t i = 0; i + 5 < vertices.size(); i += 2)
    {
        const juce::Point<float> a = At(vertices[i], vertices[i + 1]);
        juce::Point<float> b = At(vertices[i + 2], vertices[i + 3]);
        juce::Point<float> c = At(vertices[i + 4], vertices[i + 5]);
        // The sign of the cross product tells the turn. For a (0, 0), b (0, 1), c (1, 0) it is -1,
        // so b and c are swapped.
        if ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x) < 0.0f)
            std::swap(b, c);
        strip.addTriangle(a, b, c);
    }
    mGraphics.setColour(colour);
    mGraphics.fillPath(strip);
}

void GraphicsFXCanvas::Ellipse(juce::Point<float> centre, float radiusX, float radiusY, juce::Colour colour)
{
    const juce::Point<float> c = At(centre.x, centre.y);
    mGraphics.setColour(colour);
    // Only the centre is flipped; the radii are lengths and stay as they are.
    mGraphics.fillEllipse(c.x - radiusX, c.y - radiusY, 2.0f * radiusX, 2.0f * radiusY);
}

void GraphicsFXCanvas::FillInside(const std::vector<float>& polygon, const std::function<void()>& painter)
{
    // Fewer than three points enclose nothing, so painter is not called at all.
    if (polygon.size() < 6)
        return;
    juce::Path outline;
    outline.setUsingNonZeroWinding(false);
    outline.startNewSubPath(At(polygon[0], polygon[1]));
    for (std::size_t i = 2; i + 1 < polygon.size(); i += 2)
        outline.lineTo(At(polygon[i], polygon[i + 1]));
    outline.closeSubPath();
    // Restores the clip region on leaving; without it later shapes would stay cut to this polygon.
    juce::Graphics::ScopedSaveState state(mGraphics);
    mGraphics.reduceClipRegion(outline);
    painter();
}

void GraphicsFXCanvas::PushTranslation(float dx)
{
    // Stores the running sum, so At needs only the last entry: pushing 10 and then 5 gives 15, and
    // one Pop returns to 10.
    mOffsets.push_back(Offset() + dx);
}

void GraphicsFXCanvas::Pop()
{
    if (!mOffsets.empty())
        mOffsets.pop_back();
}
} // namespace Veloran::JuceVeloranLib::KrCommon
