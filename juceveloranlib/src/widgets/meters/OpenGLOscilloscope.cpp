/*
 * Draws the oscilloscope's wave as glowing bands of OpenGL quads. Each new frame reaches
 * DisplayChanged, which copies the values, size and scale under mShared and asks for a repaint;
 * RenderOpenGL takes its own copy under the same lock and turns it into quads with BuildBands.
 * When OpenGL is not used, the wave is painted as a plain line instead.
 */
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/widgets/meters/Oscilloscope.h"

#include <juce_opengl/juce_opengl.h>

#include <algorithm>
#include <cmath>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;
using namespace juce::gl;

namespace
{
constexpr juce::uint32 kBandRgb = 0x46FFC6u;

juce::Colour Band(juce::uint8 alpha)
{
    return juce::Colour(kBandRgb).withAlpha(alpha);
}

using Point = juce::Point<float>;

// One quad per segment: A[i+1], A[i] in colour a, B[i], B[i+1] in colour b.
void AddStrip(std::vector<OpenGLOscilloscope::Vertex>& out, const std::vector<Point>& a, juce::Colour ca,
              const std::vector<Point>& b, juce::Colour cb)
{
    // Points are paired by index, so both outlines need the same length; n points give n - 1
    // quads.
    if (a.size() != b.size() || a.size() < 2)
        return;
    for (std::size_t i = 0; i + 1 < a.size(); ++i)
    {
        out.push_back({a[i + 1].x, a[i + 1].y, ca});
        out.push_back({a[i].x, a[i].y, ca});
        out.push_back({b[i].x, b[i].y, cb});
        out.push_back({b[i + 1].x, b[i + 1].y, cb});
    }
}
} // namespace

std::unique_ptr<UI::SmartComponent> OpenGLOscilloscope::Create(const XmlTools::Node* node, const std::string& name,
                                                               UI::UIBuilderContext& context)
{
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    auto scope =
        std::make_unique<OpenGLOscilloscope>(name, context.mControllerGenerator, params.mIds, context.mSampleStreams);
    scope->mVerticalGain = ReadZoom(node, context, scope->mVerticalGain);
    scope->SetOpenGLRendered(true);
    return scope;
}

std::vector<OpenGLOscilloscope::Vertex> OpenGLOscilloscope::BuildBands(const std::vector<float>& values, int width,
                                                                       int height, float gain, float scale)
{
    std::vector<Vertex> quads;
    // One value per pixel column. At least three are needed, since the loop below covers the inner
    // columns and looks one column ahead.
    const int w = std::min(width, static_cast<int>(values.size()));
    if (w < 3 || height <= 0)
        return quads;
    const float mid = static_cast<float>(height / 2);
    const float th = std::max(3.4f * scale, 1.5f);
    const float a3 = 0.3f * mid;
    const float a1 = 0.1f * mid;
    // Narrower than 15 pixels: an envelope point per pixel.
    const int s = std::max(1, width / 15);
    // Larger values lie higher, because the projection in RenderOpenGL has y growing upwards: with
    // mid 100 and gain 1, a value of 0.5 lands at 150. A value that is not finite falls back to
    // the midline.
    const auto y = [&](int k) {
        const float v = mid + mid * values[static_cast<std::size_t>(k)] * gain;
        return std::isfinite(v) ? std::clamp(v, -1e6f, 1e6f) : mid;
    };
    // The outlines all start at x 0 around the midline. Outlines joined by AddStrip must get their
    // points in step, or their band is dropped.
    std::vector<Point> envTop{{0.0f, mid + a3}}, envBottom{{0.0f, mid - a3}}, envMiddle{{0.0f, mid}};
    std::vector<Point> glowTop{{0.0f, mid + a1}}, glowBottom{{0.0f, mid - a1}}, centre{{0.0f, mid}};
    std::vector<Point> lineTop{{0.0f, mid + th}}, lineBottom{{0.0f, mid - th}};
    float maximum = mid;
    float minimum = mid;
    for (int k = 1; k <= w - 2; ++k)
    {
        const float yk = y(k);
        const auto x = static_cast<float>(k);
        centre.push_back({x, yk});
        glowTop.push_back({x, yk + a1});
        glowBottom.push_back({x, yk - a1});
        // (1, dy) is the direction of the wave, and (-dy, 1) scaled by n is its unit normal.
        // Moving by th along it keeps the line equally thick on slopes; on a flat stretch n is 1
        // and the edges are th above and below.
        const float dy = y(k + 1) - yk;
        const float n = 1.0f / std::sqrt(dy * dy + 1.0f);
        lineTop.push_back({x - n * dy * th, yk + n * th});
        lineBottom.push_back({x + n * dy * th, yk - n * th});
        maximum = std::max(maximum, yk);
        minimum = std::min(minimum, yk);
        // Ends a window of s columns and puts its extremes near its middle. At width 300, s is 20:
        // column 19 closes the first window with a point at 9, column 39 the next at 29. The
        // extremes restart from the current height, so neighbouring windows join.
        if (k % s == s - 1)
        {
            const int km = k - s / 2;
            envTop.push_back({static_cast<float>(km), maximum + a3});
            envBottom.push_back({static_cast<float>(km), minimum - a3});
            envMiddle.push_back({static_cast<float>(km), y(std::max(km, 0))});
            maximum = minimum = yk;
        }
    }
    const auto last = static_cast<float>(w - 1);
    // Closes the envelope at the right edge with the extremes since the last full window.
    envTop.push_back({last, maximum + a3});
    envBottom.push_back({last, minimum - a3});
    envMiddle.push_back({last, (maximum + minimum) / 2.0f});
    // The widest and faintest band comes first, so that the line itself ends up on top.
    AddStrip(quads, envTop, Band(0x00), envMiddle, Band(0x14));
    AddStrip(quads, envBottom, Band(0x00), envMiddle, Band(0x14));
    AddStrip(quads, glowTop, Band(0x00), centre, Band(0x33));
    AddStrip(quads, glowBottom, Band(0x00), centre, Band(0x33));
    AddStrip(quads, lineTop, Band(0x0D), centre, Band(0xFF));
    AddStrip(quads, lineBottom, Band(0x0D), centre, Band(0xFF));
    return quads;
}

void OpenGLOscilloscope::DisplayChanged()
{
    {
        // Values and size are stored together, so a render never pairs new values with an old
        // width. The lock is released before the repaint is requested.
        std::lock_guard<std::mutex> lock(mShared);
        mRenderValues = mDisplayValues;
        mRenderWidth = getWidth();
        mRenderHeight = getHeight();
        mRenderScale = GetScaleFactor();
    }
    TriggerOpenGLRepaint();
}

void OpenGLOscilloscope::PaintBackground(juce::Graphics& g)
{
    // Calls SmartComponent directly, which leaves out the texts and the wave that Oscilloscope's
    // version paints.
    SmartComponent::PaintBackground(g);
}

void OpenGLOscilloscope::RenderOpenGL()
{
    std::vector<float> values;
    int w = 0;
    int h = 0;
    float scale = 1.0f;
    {
        std::lock_guard<std::mutex> lock(mShared);
        values = mRenderValues;
        w = mRenderWidth;
        h = mRenderHeight;
        scale = mRenderScale;
    }
    // Built from the local copies after the lock is released, so DisplayChanged waits for no more
    // than a copy.
    const std::vector<Vertex> quads = BuildBands(values, w, h, mVerticalGain, scale);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit is one pixel, with the origin at the bottom left.
    glOrtho(0.0, static_cast<double>(w), 0.0, static_cast<double>(h), -10.0, 10.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glBegin(GL_QUADS);
    for (const Vertex& v : quads)
    {
        glColor4f(v.mColour.getFloatRed(), v.mColour.getFloatGreen(), v.mColour.getFloatBlue(),
                  v.mColour.getFloatAlpha());
        glVertex2f(v.mX, v.mY);
    }
    glEnd();
}

void OpenGLOscilloscope::PaintWithoutOpenGL(juce::Graphics& g)
{
    // The software form: the wave as a plain line in the bands' colour.
    PaintWave(g, juce::Colour(0xFF000000u | kBandRgb));
}
} // namespace Veloran::JuceVeloranLib
