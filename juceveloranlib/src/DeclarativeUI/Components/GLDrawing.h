#pragma once

#include <juce_opengl/juce_opengl.h>

#include <array>
#include <functional>
#include <vector>

// Geometry and immediate-mode drawing of the OpenGL-rendered widgets. The
// geometry functions are plain computations; the drawing functions call
// OpenGL and run on the OpenGL thread with the editor's context current (a
// compatibility profile: immediate mode and client arrays).
namespace Veloran::JuceVeloranLib::DeclarativeUI
{
using Polyline = std::vector<juce::Point<float>>;
// Start, two control points, end.
using CubicSegment = std::array<juce::Point<float>, 4>;

// The path flattened into polylines, one per sub-path.
void FlattenPathToPolylines(const juce::Path& path, std::vector<Polyline>& polylines);
// Appends count + 1 points of an arc from start to end (radians); nothing when start >= end.
void AppendArcPoints(Polyline& points, juce::Point<float> centre, float radius, int count, float start, float end);
// The curve as a polyline of 20 points per segment and the end point; at least one segment.
void FlattenCubicBeziers(const std::vector<CubicSegment>& segments, Polyline& points);
// Triangle-strip vertices (x, y pairs) of a line of the given thickness along the points.
void BuildThickPolyline(Polyline points, std::vector<float>& vertices, float thickness);
// x and y of every point, interleaved.
void PointsToFloatArray(const Polyline& points, std::vector<float>& floats);
// Segments of an ellipse ring or disc: max(min(rx, ry) / 2, 20), whole.
int EllipseSegmentCount(float radiusX, float radiusY);

// A band between two arcs, shaded from the first colour to the second.
void DrawArcBand(juce::Point<float> centre, float firstRadius, float secondRadius, int count, float start, float end,
                 juce::Colour firstColour, juce::Colour secondColour);
// A band 3 units wide along a closed polyline.
void DrawPolylineEdgeGlow(const Polyline& points, juce::Colour first, juce::Colour second);
void DrawEllipseRing(juce::Point<float> centre, float radiusX, float radiusY, juce::Colour colour, float thickness);
void DrawFilledEllipse(juce::Point<float> centre, float radiusX, float radiusY, juce::Colour colour);
// What fill draws, only inside the polygon (interleaved x, y), through the stencil.
void DrawGLVertexArray(const std::vector<float>& polygon, std::function<void()> fill);
// draw rendered into the frame buffer; its texture id, or -1 (all bits set) without a frame buffer.
unsigned int RenderToFrameBuffer(juce::OpenGLFrameBuffer* frameBuffer, juce::Colour clearColour,
                                 std::function<void()> draw, juce::Rectangle<int> viewSize);
// The texture over the rectangle 0..width, 0..height.
void DrawTextureQuad(unsigned int texture, bool halfTurn, bool clear, float width, float height);
// The texture over 0..width, 0..height through a program with a "position"
// and a "textureCoordIn" attribute and a "matrix" uniform (the content's
// texture and blur programs), its other uniforms set by the caller; through
// the fixed pipeline without a program. flipped puts the texture's first row
// at height.
void DrawTextureWithProgram(juce::OpenGLShaderProgram* program, unsigned int texture, float width, float height,
                            bool flipped);
// The fixed pipeline's current colour.
void SetGLColour(juce::Colour colour);
// A filled rectangle between two corners (x0, y0) and (x1, y1).
void DrawGLRect(float x0, float y0, float x1, float y1);
// A triangle strip of interleaved x, y vertices; nothing below two vertices.
void DrawTriangleStrip(const std::vector<float>& vertices);
// A shading frame along the four edges.
void DrawInnerShadowFrame(float width, float height, float edgeX, float edgeY);
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
