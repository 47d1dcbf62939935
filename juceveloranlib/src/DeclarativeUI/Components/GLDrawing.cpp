/*
 * Turns paths, arcs and curves into point lists, and draws shapes, textures and shadows with
 * OpenGL. The geometry functions only fill vectors and need no context; the drawing functions need
 * a current one and mostly rely on the fixed-function pipeline. Vertices travel as flat x, y
 * pairs, so a vector of 8 floats holds 4 points. Most shapes use the matrices, blending and
 * program the caller has set, while the framebuffer and texture functions change some of that
 * state themselves.
 */
#include "juceveloranlib/src/DeclarativeUI/Components/GLDrawing.h"

#include <algorithm>
#include <cmath>

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
using namespace juce::gl;

namespace
{
using Point = juce::Point<float>;

// Rings and discs above this many segments are drawn with this many: the
// radii come from layouts, and a huge one must not allocate without bound.
constexpr int kMaxEllipseSegments = 4096;

float Length(Point p)
{
    return std::sqrt(p.x * p.x + p.y * p.y);
}

// The unit vector of p; (0, 0) for a zero vector (repeated points).
Point Normalized(Point p)
{
    const float length = Length(p);
    return length > 0.0f ? Point(p.x / length, p.y / length) : Point();
}

float Dot(Point a, Point b)
{
    return a.x * b.x + a.y * b.y;
}

// A quarter turn: (1, 0) becomes (0, 1), the left side of the direction when y points up.
Point Normal(Point d)
{
    return {-d.y, d.x};
}

void Colour(const juce::Colour& colour)
{
    glColor4f(colour.getFloatRed(), colour.getFloatGreen(), colour.getFloatBlue(), colour.getFloatAlpha());
}

// The offset at the end of a segment of direction d1 followed by d2, against n(d1).
Point JointOffset(Point d1, Point d2, float halfWidth)
{
    // A miter: the offset follows the bisector of both normals, lengthened so that the edge stays
    // halfWidth from the line. For (1, 0) followed by (0, 1) it is (-halfWidth, halfWidth).
    // Sharper turns fall through to the plain normal, because the miter would grow towards
    // infinity.
    if (Dot(d1, d2) >= -0.75f)
    {
        const Point m = Normalized(Normal(d1) + Normal(d2));
        const float projection = Dot(m, Normal(d1));
        if (std::fabs(projection) > 1.0e-6f)
            return m * (halfWidth / projection);
    }
    return Normal(d1) * halfWidth;
}

void DrawClientArray(GLenum mode, const std::vector<float>& vertices)
{
    // An empty list is skipped. The pointer below refers to client memory, so no array buffer may
    // be bound, or OpenGL would read it as an offset into that buffer.
    if (vertices.size() < 2)
        return;
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, vertices.data());
    glDrawArrays(mode, 0, static_cast<GLsizei>(vertices.size() / 2));
    glDisableClientState(GL_VERTEX_ARRAY);
}
} // namespace

// ---- Geometry --------------------------------------------------------------------------------------

void FlattenPathToPolylines(const juce::Path& path, std::vector<Polyline>& polylines)
{
    if (path.isEmpty())
        return;
    juce::PathFlatteningIterator iterator(path, juce::AffineTransform(), juce::Path::defaultToleranceForMeasurement);
    bool startNew = true;
    while (iterator.next())
    {
        if (startNew)
        {
            polylines.emplace_back();
            startNew = false;
        }
        // Each flattened piece adds only its start, since its end is the start of the next one.
        // The closing piece also adds its end, so a closed triangle gives four points, the last
        // equal to the first. Polylines already in the list are kept.
        polylines.back().push_back({iterator.x1, iterator.y1});
        if (iterator.closesSubPath)
        {
            polylines.back().push_back({iterator.x2, iterator.y2});
            startNew = true;
        }
    }
}

void AppendArcPoints(Polyline& points, Point centre, float radius, int count, float start, float end)
{
    // Both ends of the arc are included, so a count of 4 adds 5 points. An empty or reversed range
    // adds none, and callers must be ready for that.
    if (count < 1)
        return;
    points.reserve(points.size() + static_cast<std::size_t>(count) + 1);
    if (start >= end)
        return;
    for (int i = 0; i <= count; ++i)
    {
        const float a = start + static_cast<float>(i) * (end - start) / static_cast<float>(count);
        points.emplace_back(centre.x + radius * std::cos(a), centre.y + radius * std::sin(a));
    }
}

void FlattenCubicBeziers(const std::vector<CubicSegment>& segments, Polyline& points)
{
    points.clear();
    if (segments.empty())
        return;
    points.reserve(20 * segments.size() + 1);
    for (const CubicSegment& s : segments)
    {
        float t = 0.0f;
        // Each segment gives 20 points, from t = 0 to about 0.95. Its end is left out because a
        // joined segment starts there, and the last end is added after the loop: two segments make
        // 41 points.
        for (int i = 0; i < 20; ++i, t += 0.05f)
        {
            const float u = 1.0f - t;
            points.push_back(s[0] * (u * u * u) + s[1] * (3.0f * t * u * u) + s[2] * (3.0f * t * t * u) +
                             s[3] * (t * t * t));
        }
    }
    points.push_back(segments.back()[3]);
}

// Widens a line into triangle strip vertices. Each segment gives four, left and right of its start
// and then of its end, so three points in an open line without sharp joints make 8 vertices or 16
// floats. The points are taken by value because a closed line has its last point snapped to the
// first. Fewer than two points leave the output empty.
void BuildThickPolyline(Polyline points, std::vector<float>& vertices, float thickness)
{
    vertices.clear();
    const std::size_t n = points.size();
    if (n < 2)
        return;
    const float hw = thickness * 0.5f;
    // Ends closer than 0.0001 count as a closed line. Two points are treated as open whatever
    // their distance, because the closed branch reads a third one.
    const bool open = Length(points.front() - points.back()) >= 1.0e-4f || n == 2;
    Polyline extended;
    extended.reserve(n + 3);
    std::size_t last = 0;
    if (open)
    {
        // Mirrored neighbours are added beyond both ends so that every segment has one before and
        // after it. For (0, 0) and (10, 0) the first is (-10, 0), in line with the segment, which
        // gives a square end.
        extended.push_back(points[0] * 2.0f - points[1]);
        extended.insert(extended.end(), points.begin(), points.end());
        extended.push_back(points[n - 1] * 2.0f - points[n - 2]);
        last = n - 1;
    }
    else
    {
        points.back() = points.front();
        // The neighbours wrap round instead. A triangle a b c a becomes c a b c a b c, and the
        // loop draws ab, bc, ca and ab once more, which carries the strip across the closing
        // joint.
        extended.push_back(points[n - 2]);
        extended.insert(extended.end(), points.begin(), points.end());
        extended.push_back(points[1]);
        extended.push_back(points[2]);
        last = n;
    }
    const auto emit = [&](Point p) {
        vertices.push_back(p.x);
        vertices.push_back(p.y);
    };
    for (std::size_t i = 1; i <= last && i + 2 < extended.size(); ++i)
    {
        const Point prev = extended[i - 1];
        const Point cur = extended[i];
        const Point next = extended[i + 1];
        const Point after = extended[i + 2];
        const Point d0 = Normalized(cur - prev);
        const Point d1 = Normalized(next - cur);
        const Point d2 = Normalized(after - next);
        Point startOffset;
        // -0.75 is a turn of about 139 degrees, where the miter already reaches about 2.8 times
        // the half width. Beyond it the corner is cut off.
        if (Dot(d0, d1) >= -0.75f)
        {
            // Against n(d1), the direction of the segment that starts here.
            const Point m = Normalized(Normal(d0) + Normal(d1));
            const float projection = Dot(m, Normal(d1));
            startOffset = std::fabs(projection) > 1.0e-6f ? m * (hw / projection) : Normal(d1) * hw;
        }
        else
        {
            // Too sharp a joint: a bevel first.
            if (Dot(d0, Normal(d1)) > 0.0f)
            {
                // The line turns right here, so the gap to fill is on the left, between the two
                // segments' left corners. The other branch does the same on the right.
                emit(cur + Normal(d0) * hw);
                emit(cur + Normal(d1) * hw);
            }
            else
            {
                emit(cur - Normal(d1) * hw);
                emit(cur - Normal(d0) * hw);
            }
            // The joint itself completes the bevel triangle with the two corners before it.
            emit(cur);
            startOffset = Normal(d1) * hw;
        }
        // At an ordinary joint this equals the start offset of the next segment, so both meet
        // without a gap.
        const Point endOffset = JointOffset(d1, d2, hw);
        emit(cur + startOffset);
        emit(cur - startOffset);
        emit(next + endOffset);
        emit(next - endOffset);
    }
}

void PointsToFloatArray(const Polyline& points, std::vector<float>& floats)
{
    floats.resize(2 * points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        floats[2 * i] = points[i].x;
        floats[2 * i + 1] = points[i].y;
    }
}

int EllipseSegmentCount(float radiusX, float radiusY)
{
    // Half the smaller radius, but at least 20: a radius of 10 gives 20 segments, 100 gives 50 and
    // 10000 gives 4096. The limit is tested before the cast, so a huge float is never converted to
    // int.
    const float segments = std::max(std::min(radiusX, radiusY) * 0.5f, 20.0f);
    return segments >= static_cast<float>(kMaxEllipseSegments) ? kMaxEllipseSegments : static_cast<int>(segments);
}

// ---- Immediate-mode drawing ------------------------------------------------------------------------

void DrawArcBand(Point centre, float firstRadius, float secondRadius, int count, float start, float end,
                 juce::Colour firstColour, juce::Colour secondColour)
{
    Polyline first;
    Polyline second;
    AppendArcPoints(first, centre, firstRadius, count, start, end);
    AppendArcPoints(second, centre, secondRadius, count, start, end);
    // Both arcs use the same count and angles and so have equal length, which lets the loop index
    // the second by the size of the first.
    if (first.size() < 2)
        return;
    glBegin(GL_QUADS);
    for (std::size_t i = 0; i + 1 < first.size(); ++i)
    {
        Colour(firstColour);
        glVertex2f(first[i].x, first[i].y);
        glVertex2f(first[i + 1].x, first[i + 1].y);
        Colour(secondColour);
        glVertex2f(second[i + 1].x, second[i + 1].y);
        glVertex2f(second[i].x, second[i].y);
    }
    glEnd();
}

void DrawPolylineEdgeGlow(const Polyline& points, juce::Colour first, juce::Colour second)
{
    const std::size_t n = points.size();
    if (n < 3)
        return;
    glBegin(GL_QUAD_STRIP);
    for (std::size_t k = 0; k < n; ++k)
    {
        const Point p = points[k];
        // The last point is taken to repeat the first, so the neighbour across the seam is the
        // second to last point, or the second one at the other end.
        const Point previous = k == 0 ? points[n - 2] : points[k - 1];
        const Point next = k == n - 1 ? points[1] : points[k + 1];
        const Point t = Normalized(next - p) + Normalized(p - previous);
        const float length = Length(t);
        // The glow reaches 3 units out, at right angles to the averaged direction. Where the
        // directions cancel out, the outer point falls back on the line and the strip narrows to
        // nothing.
        const Point outer = length > 0.0f ? p + Point(t.y, -t.x) * (3.0f / length) : p;
        Colour(first);
        glVertex2f(p.x, p.y);
        Colour(second);
        glVertex2f(outer.x, outer.y);
    }
    glEnd();
}

void DrawEllipseRing(Point centre, float radiusX, float radiusY, juce::Colour colour, float thickness)
{
    const int n = EllipseSegmentCount(radiusX, radiusY);
    const float step = 6.2831855f / static_cast<float>(n);
    const float c = std::cos(step);
    const float s = std::sin(step);
    std::vector<float> vertices;
    vertices.reserve(4 * (static_cast<std::size_t>(n) + 1));
    Point direction(0.0f, 1.0f);
    // One step more than there are segments, so the last pair of vertices returns to the start and
    // closes the ring.
    for (int k = 0; k <= n; ++k)
    {
        vertices.push_back(centre.x + (radiusX + thickness / 2.0f) * direction.x);
        vertices.push_back(centre.y + (radiusY + thickness / 2.0f) * direction.y);
        vertices.push_back(centre.x + (radiusX - thickness / 2.0f) * direction.x);
        vertices.push_back(centre.y + (radiusY - thickness / 2.0f) * direction.y);
        // Turns the unit direction by one step with the sine and cosine worked out above, which
        // saves calling them for each vertex.
        direction = {direction.x * c - direction.y * s, direction.x * s + direction.y * c};
    }
    Colour(colour);
    DrawClientArray(GL_QUAD_STRIP, vertices);
}

void DrawFilledEllipse(Point centre, float radiusX, float radiusY, juce::Colour colour)
{
    const int n = EllipseSegmentCount(radiusX, radiusY);
    const float step = 6.2831855f / static_cast<float>(n);
    const float c = std::cos(step);
    const float s = std::sin(step);
    // The centre is the hub of the triangle fan; the rim follows, with its first point repeated to
    // close it.
    std::vector<float> vertices{centre.x, centre.y};
    vertices.reserve(2 * (static_cast<std::size_t>(n) + 2));
    Point direction(0.0f, 1.0f);
    for (int k = 0; k <= n; ++k)
    {
        vertices.push_back(centre.x + radiusX * direction.x);
        vertices.push_back(centre.y + radiusY * direction.y);
        direction = {direction.x * c - direction.y * s, direction.x * s + direction.y * c};
    }
    Colour(colour);
    DrawClientArray(GL_TRIANGLE_FAN, vertices);
}

// Fills a polygon of any shape, concave or self-crossing, by stencil. The outline is drawn as a
// fan into the stencil alone, then fill paints where the mark is set. The target needs a stencil
// buffer, and its contents are lost.
void DrawGLVertexArray(const std::vector<float>& polygon, std::function<void()> fill)
{
    if (polygon.size() >= 2)
    {
        glEnable(GL_STENCIL_TEST);
        glClearStencil(0);
        glClear(GL_STENCIL_BUFFER_BIT);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        // The test fails for every pixel, so only the invert happens. A pixel covered by an odd
        // number of triangles ends up set and an even number cancels out, which gives the even-odd
        // rule.
        glStencilFunc(GL_NEVER, 0, 1);
        glStencilOp(GL_INVERT, GL_INVERT, GL_INVERT);
        DrawClientArray(GL_TRIANGLE_FAN, polygon);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glStencilFunc(GL_EQUAL, 1, 1);
        // Each pixel that fill touches is reset at once, so overlapping shapes in fill paint it
        // only once and do not blend twice.
        glStencilOp(GL_ZERO, GL_ZERO, GL_ZERO);
        if (fill)
            fill();
        glDisable(GL_STENCIL_TEST);
        glClear(GL_STENCIL_BUFFER_BIT);
    }
    fill = nullptr;
}

// Draws into the buffer and returns its texture, 0 if the buffer is invalid, or the largest
// unsigned value for a null buffer. The earlier framebuffer binding comes back, but the viewport,
// scissor, matrices and blending stay as set here, so the caller has to restore what it needs.
unsigned int RenderToFrameBuffer(juce::OpenGLFrameBuffer* frameBuffer, juce::Colour clearColour,
                                 std::function<void()> draw, juce::Rectangle<int> viewSize)
{
    if (frameBuffer == nullptr)
        return static_cast<unsigned int>(-1);
    // The target the caller renders into comes back afterwards (a component's
    // image, not necessarily the window).
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    const int w = frameBuffer->isValid() ? frameBuffer->getWidth() : 0;
    const int h = frameBuffer->isValid() ? frameBuffer->getHeight() : 0;
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer->getFrameBufferID());
    glViewport(0, 0, w, h);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, w, h);
    const bool sized = viewSize.getWidth() > 0 && viewSize.getHeight() > 0;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // With a view size, draw works in those units whatever the buffer's resolution: a 100 by 50
    // view on a 200 by 100 buffer gives two pixels per unit. Without one, a unit is a pixel.
    glOrtho(0.0, sized ? viewSize.getWidth() : w, 0.0, sized ? viewSize.getHeight() : h, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glClearColor(clearColour.getFloatRed(), clearColour.getFloatGreen(), clearColour.getFloatBlue(),
                 clearColour.getFloatAlpha());
    glClear(GL_COLOR_BUFFER_BIT);
    if (draw)
        draw();
    const unsigned int texture = frameBuffer->isValid() ? frameBuffer->getTextureID() : 0u;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    return texture;
}

void DrawTextureQuad(unsigned int texture, bool halfTurn, bool clear, float width, float height)
{
    // This multiplies the current matrix instead of replacing it, so the result depends on the
    // matrix the caller has loaded.
    glOrtho(0.0, width, 0.0, height, -1.0, 1.0);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    if (clear)
        glClear(GL_COLOR_BUFFER_BIT);
    // The second row turns the picture by 180 degrees, reversing both axes.
    const float coordinates[2][8] = {{0, 0, 0, 1, 1, 1, 1, 0}, {1, 1, 1, 0, 0, 0, 0, 1}};
    const float corners[8] = {0, 0, 0, height, width, height, width, 0};
    const float* uv = coordinates[halfTurn ? 1 : 0];
    glBegin(GL_QUADS);
    for (int i = 0; i < 4; ++i)
    {
        glTexCoord2f(uv[2 * i], uv[2 * i + 1]);
        glVertex2f(corners[2 * i], corners[2 * i + 1]);
    }
    glEnd();
    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void SetGLColour(juce::Colour colour)
{
    glColor4f(colour.getFloatRed(), colour.getFloatGreen(), colour.getFloatBlue(), colour.getFloatAlpha());
}

void DrawGLRect(float x0, float y0, float x1, float y1)
{
    glBegin(GL_QUADS);
    glVertex2f(x0, y0);
    glVertex2f(x1, y0);
    glVertex2f(x1, y1);
    glVertex2f(x0, y1);
    glEnd();
}

void DrawTriangleStrip(const std::vector<float>& vertices)
{
    // Two points are the least accepted, though a strip shows nothing until it has three.
    if (vertices.size() < 4)
        return;
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, vertices.data());
    glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(vertices.size() / 2));
    glDisableClientState(GL_VERTEX_ARRAY);
}

// Draws a texture over the whole width by height area, through the given program or, with none,
// the fixed pipeline. Flipped swaps the top and bottom rows of the picture.
void DrawTextureWithProgram(juce::OpenGLShaderProgram* program, unsigned int texture, float width, float height,
                            bool flipped)
{
    const float corners[8] = {0.0f, 0.0f, width, 0.0f, width, height, 0.0f, height};
    const float bottom = flipped ? 1.0f : 0.0f;
    const float top = flipped ? 0.0f : 1.0f;
    const float uv[8] = {0.0f, bottom, 1.0f, bottom, 1.0f, top, 0.0f, top};
    glActiveTexture(GL_TEXTURE0);
    if (program == nullptr)
    {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0.0, width, 0.0, height, -1.0, 1.0);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, texture);
        glBegin(GL_QUADS);
        for (int i = 0; i < 4; ++i)
        {
            glTexCoord2f(uv[2 * i], uv[2 * i + 1]);
            glVertex2f(corners[2 * i], corners[2 * i + 1]);
        }
        glEnd();
        glDisable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, 0);
        return;
    }
    const GLuint id = program->getProgramID();
    const GLint position = glGetAttribLocation(id, "position");
    const GLint coordinate = glGetAttribLocation(id, "textureCoordIn");
    // The program must have both attributes, and a zero size would divide by zero in the matrix,
    // so nothing is drawn in these cases.
    if (position < 0 || coordinate < 0 || width <= 0.0f || height <= 0.0f)
        return;
    // Pixels to clip space, y up, column-major.
    const GLfloat matrix[16] = {2.0f / width, 0.0f, 0.0f, 0.0f, 0.0f,  2.0f / height, 0.0f, 0.0f,
                                0.0f,         0.0f, 1.0f, 0.0f, -1.0f, -1.0f,         0.0f, 1.0f};
    const GLint matrixLocation = glGetUniformLocation(id, "matrix");
    // The value goes to the program in use, so the one passed in must already be current. The
    // matrix takes x = 0 to -1 and x = width to 2 - 1 = 1.
    if (matrixLocation >= 0)
        glUniformMatrix4fv(matrixLocation, 1, GL_FALSE, matrix);
    glBindTexture(GL_TEXTURE_2D, texture);
    // With no buffer bound, the two pointers below are read as the local arrays, which live until
    // the draw call has used them.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glEnableVertexAttribArray(static_cast<GLuint>(position));
    glEnableVertexAttribArray(static_cast<GLuint>(coordinate));
    glVertexAttribPointer(static_cast<GLuint>(position), 2, GL_FLOAT, GL_FALSE, 0, corners);
    glVertexAttribPointer(static_cast<GLuint>(coordinate), 2, GL_FLOAT, GL_FALSE, 0, uv);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    glDisableVertexAttribArray(static_cast<GLuint>(position));
    glDisableVertexAttribArray(static_cast<GLuint>(coordinate));
    glBindTexture(GL_TEXTURE_2D, 0);
}

void DrawInnerShadowFrame(float width, float height, float edgeX, float edgeY)
{
    const auto dark = [] { glColor4f(0.0f, 0.0f, 0.0f, 153.0f / 255.0f); };
    const auto clear = [] { glColor4f(0.0f, 0.0f, 0.0f, 0.0f); };
    const auto vertex = [](float x, float y) { glVertex2f(x, y); };
    // Four bands fade from black at 0.6 alpha on the border to clear at edgeX or edgeY inside.
    // They overlap in the corners, so with ordinary alpha blending the very corner reaches 1 - 0.4
    // * 0.4 = 0.84.
    glBegin(GL_QUADS);
    // Left edge.
    dark();
    vertex(0.0f, 0.0f);
    vertex(0.0f, height);
    clear();
    vertex(edgeX, height);
    vertex(edgeX, 0.0f);
    // Right edge.
    dark();
    vertex(width, 0.0f);
    vertex(width, height);
    clear();
    vertex(width - edgeX, height);
    vertex(width - edgeX, 0.0f);
    // Bottom edge.
    dark();
    vertex(0.0f, 0.0f);
    vertex(width, 0.0f);
    clear();
    vertex(width, edgeY);
    vertex(0.0f, edgeY);
    // Top edge.
    dark();
    vertex(0.0f, height);
    vertex(width, height);
    clear();
    vertex(width, height - edgeY);
    vertex(0.0f, height - edgeY);
    glEnd();
}
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
