/*
 * Turns a list of band values into a closed curve around the view's centre and paints it, through
 * OpenGL or through a software path. Parameter and size changes store their inputs under mShared;
 * a value change also sets mDirty and asks for a repaint. Whichever renderer runs next rebuilds
 * the shape from those inputs, copies it and draws after letting go of the lock. The geometry
 * helpers are static and depend on their arguments alone, and they work with y pointing up.
 */
#include "juceveloranlib/src/widgets/tracers/CircularBandsViewer.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/widgets/tracers/TracerAttributes.h"

#include <juce_opengl/juce_opengl.h>

#include <cmath>
#include <numeric>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;
using namespace juce::gl;
using Point = juce::Point<float>;

namespace
{
const char* const kSource = "juceveloranlib/src/widgets/tracers/CircularBandsViewer";
constexpr double kPi = 3.14159265358979323846;

// The count follows the ids given in the XML while the role names follow the band number, so the
// two can differ. UpdateViewFromModel copes with either being longer.
UI::ParamRoleSpecification Roles(std::uint64_t bands, const UI::ParametersAttributes& params)
{
    UI::ParamRoleSpecification roles;
    roles.mCount = params.mIds.size();
    roles.mRoleNames = CircularBandsViewer::BandNames(bands);
    roles.mGivenNames = params.mTitles;
    roles.mGivenIds = params.mIds;
    return roles;
}
} // namespace

std::vector<std::string> CircularBandsViewer::BandNames(std::uint64_t bands)
{
    std::vector<std::string> names;
    for (std::uint64_t j = 0; j < bands; ++j)
        names.push_back("Band" + std::to_string(j));
    return names;
}

// The half-step offset keeps the bands off the axes: 4 bands give 45, 135, 225 and 315 degrees, in
// radians.
std::vector<float> CircularBandsViewer::BandAngles(std::uint64_t bands)
{
    std::vector<float> angles;
    const float step = static_cast<float>(2.0 * kPi / static_cast<double>(bands));
    const float offset = static_cast<float>(kPi / static_cast<double>(bands));
    for (std::uint64_t j = 0; j < bands; ++j)
        angles.push_back(step * static_cast<float>(j) + offset);
    return angles;
}

// Values are expected in 0 to 1 but are not clamped, so a larger one reaches past the outer
// radius. Fewer than two points make no closed curve and give an empty result.
std::vector<UI::CubicSegment> CircularBandsViewer::BuildSegments(const std::vector<float>& values,
                                                                 const std::vector<float>& angles, float width,
                                                                 float height)
{
    std::vector<UI::CubicSegment> segments;
    const std::size_t n = std::min(values.size(), angles.size());
    if (n < 2)
        return segments;
    const float m = std::min(width, height);
    // A zero value still keeps a small radius, so the outline never collapses to a point when all
    // bands are silent. In a 200 by 100 view m is 100, the radii run from 3.5 to 46, and a value
    // of 0.5 lands at 24.75.
    const float outer = 0.46f * m;
    const float inner = 0.035f * m;
    // This is the usual handle length for approximating a circular arc of one n-th of a turn with
    // a cubic, per unit of radius. With 4 bands it is about 0.552, so equal values draw a near
    // circle.
    const float k = static_cast<float>(4.0 / 3.0 * std::tan(kPi / (2.0 * static_cast<double>(n))));
    const Point centre(width / 2.0f, height / 2.0f);
    // Angle 0 points towards negative y, which is down here, and growing angles turn through the
    // right-hand side.
    const auto direction = [](float a) { return Point(std::sin(a), -std::cos(a)); };
    std::vector<Point> points(n);
    std::vector<float> handles(n);
    for (std::size_t j = 0; j < n; ++j)
    {
        const float v = std::isfinite(values[j]) ? values[j] : 0.0f;
        const float r = v * (outer - inner) + inner;
        handles[j] = r * k;
        points[j] = centre + direction(angles[j]) * r;
    }
    const float quarter = static_cast<float>(kPi / 2.0);
    for (std::size_t j = 0; j < n; ++j)
    {
        // The index wraps, so the last segment ends on the first point and closes the curve.
        // Handles leave a point a quarter turn ahead and arrive a quarter turn behind, which keeps
        // the tangent continuous where two segments meet.
        const std::size_t next = (j + 1) % n;
        segments.push_back({points[j], points[j] + direction(angles[j] + quarter) * handles[j],
                            points[next] + direction(angles[next] - quarter) * handles[next], points[next]});
    }
    return segments;
}

// The cubic rises steeply at first, so quiet bands already show: a mean of 0.5 gives 0.875, while
// 0 and 1 map to themselves.
float CircularBandsViewer::LevelOf(const std::vector<float>& values)
{
    if (values.empty())
        return 0.0f;
    const float mean = std::accumulate(values.begin(), values.end(), 0.0f) / static_cast<float>(values.size());
    const float d = mean - 1.0f;
    return d * d * d + 1.0f;
}

float CircularBandsViewer::EaseInOutCubic(float x)
{
    if (x < 0.5f)
        return 4.0f * x * x * x;
    const float d = 2.0f * x - 2.0f;
    return (x - 1.0f) * d * d + 1.0f;
}

juce::uint8 CircularBandsViewer::AlphaOf(float x)
{
    // Written as a negation so that NaN also ends up at 0 instead of reaching lround.
    if (!(x > 0.0f))
        return 0;
    if (x >= 1.0f)
        return 255;
    return static_cast<juce::uint8>(std::lround(x * 255.0f));
}

CircularBandsViewer::Shape CircularBandsViewer::BuildShape(const std::vector<float>& values,
                                                           const std::vector<float>& angles, float width, float height,
                                                           float scale)
{
    Shape shape;
    shape.mSegments = BuildSegments(values, angles, width, height);
    shape.mLevel = LevelOf(values);
    // The order matters: the strip is built from the outline that this call fills.
    UI::FlattenCubicBeziers(shape.mSegments, shape.mOutline);
    UI::BuildThickPolyline(shape.mOutline, shape.mStrip, 2.0f * scale);
    return shape;
}

CircularBandsViewer::CircularBandsViewer(const std::string& name, UI::IParameterControllerGenerator* generator,
                                         const UI::ParamRoleSpecification& roles, std::uint64_t bands)
    : SmartComponent(name), IViewControlledWithParamList(generator, this, roles), mBands(bands),
      mAngles(BandAngles(bands)), mValues(bands, 0.0f)
{
    SetOpenGLRendered(true);
}

std::unique_ptr<UI::SmartComponent> CircularBandsViewer::Create(const XmlTools::Node* node, const std::string& name,
                                                                UI::UIBuilderContext& context)
{
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    const TracerAttributes::Reader read(node, name, context);
    const float count = read.Float("nb-bands", 0.0f);
    // The negated comparison refuses NaN as well as small counts. A fraction that passes is cut
    // off below, so 5.7 makes 5 bands.
    if (!(count >= 4.0f))
        throw CException(name + ": You must have at least 4 bands", kSource, __LINE__);
    // A band count beyond what a view can show is a typing error, not a shape.
    if (count > 4096.0f)
        throw CException(name + ": nb-bands too big: " + std::to_string(static_cast<std::uint64_t>(count)), kSource,
                         __LINE__);
    const auto bands = static_cast<std::uint64_t>(count);
    auto viewer =
        std::make_unique<CircularBandsViewer>(name, context.mControllerGenerator, Roles(bands, params), bands);
    // Read from the element itself: no predefined style.
    if (const XmlTools::Attribute* colour = UI::FindAttribute("curve-color", node, nullptr))
        viewer->mCurveColour = juce::Colour(UI::ColourFromString(context, UI::ValueOf(colour)));
    return viewer;
}

// The id is ignored and the whole list is read again, so one call brings all bands up to date.
// Bands without a bound parameter stay at 0.
void CircularBandsViewer::UpdateViewFromModel(std::uint32_t)
{
    std::vector<float> values(mBands, 0.0f);
    for (std::size_t j = 0; j < mParamIds.size() && j < values.size(); ++j)
        if (mParamIds[j] != kNoParam)
            values[j] = GetParameterController(mParamIds[j]).GetValue();
    {
        // The controllers were read before taking the lock, so the render thread waits for no more
        // than a move and a flag.
        std::lock_guard<std::mutex> lock(mShared);
        mValues = std::move(values);
        mDirty = true;
    }
    repaint();
}

void CircularBandsViewer::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    {
        std::lock_guard<std::mutex> lock(mShared);
        mWidth = static_cast<float>(getWidth());
        mHeight = static_cast<float>(getHeight());
        mScale = GetScaleFactor();
    }
    // Called after the scope above has released mShared, because it locks the same non-recursive
    // mutex. It also sets the dirty mark, without which the new size would not reach the shape.
    UpdateViewFromModel(kNoParam);
}

// Takes no lock itself: the caller must hold mShared. Both renderers use it, and the first to run
// after a change clears the mark and leaves mShape for the other to reuse.
void CircularBandsViewer::RebuildIfDirty()
{
    if (!mDirty)
        return;
    mShape = BuildShape(mValues, mAngles, mWidth, mHeight, mScale);
    mDirty = false;
}

void CircularBandsViewer::RenderOpenGL()
{
    Shape shape;
    float w = 0.0f;
    float h = 0.0f;
    {
        std::lock_guard<std::mutex> lock(mShared);
        RebuildIfDirty();
        shape = mShape;
        w = mWidth;
        h = mHeight;
    }
    // Before the first update the strip is empty, so nothing is drawn.
    if (w <= 0.0f || h <= 0.0f || shape.mStrip.empty())
        return;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit is one pixel with the origin at the bottom left, matching the y-up geometry of
    // BuildSegments.
    glOrtho(0.0, static_cast<double>(w), 0.0, static_cast<double>(h), -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const float e = EaseInOutCubic(shape.mLevel);
    const Point centre(w / 2.0f, h / 2.0f);
    // The fill is stronger at the rim than in the middle. A level of 0.875 eases to about 0.992,
    // giving alphas of 202 outside and 25 inside.
    const juce::Colour outside = mCurveColour.withAlpha(AlphaOf(0.8f * e));
    const juce::Colour inside = mCurveColour.withAlpha(AlphaOf(0.1f * e));
    UI::DrawGLVertexArray(shape.mStrip, [&] {
        UI::DrawArcBand(centre, std::min(w, h) / 2.0f, 0.0f, 40, 0.0f, 6.2831855f, outside, inside);
    });
    const juce::Colour line = mCurveColour.withAlpha(AlphaOf(shape.mLevel));
    UI::SetGLColour(line);
    UI::DrawTriangleStrip(shape.mStrip);
}

void CircularBandsViewer::PaintWithoutOpenGL(juce::Graphics& g)
{
    // The software form: the same outline, filled with a radial shade.
    Shape shape;
    float w = 0.0f;
    float h = 0.0f;
    float scale = 1.0f;
    {
        std::lock_guard<std::mutex> lock(mShared);
        RebuildIfDirty();
        shape = mShape;
        w = mWidth;
        h = mHeight;
        scale = mScale;
    }
    if (w <= 0.0f || h <= 0.0f || shape.mOutline.size() < 2)
        return;
    juce::Path outline;
    // JUCE's y axis points down, so each y is flipped against the height to match the OpenGL
    // picture.
    outline.startNewSubPath(shape.mOutline.front().x, h - shape.mOutline.front().y);
    for (std::size_t i = 1; i < shape.mOutline.size(); ++i)
        outline.lineTo(shape.mOutline[i].x, h - shape.mOutline[i].y);
    outline.closeSubPath();
    const float e = EaseInOutCubic(shape.mLevel);
    // The gradient runs from the centre to half the smaller side, the same radius and alphas as
    // the OpenGL fill.
    juce::ColourGradient shade(mCurveColour.withAlpha(AlphaOf(0.1f * e)), w / 2.0f, h / 2.0f,
                               mCurveColour.withAlpha(AlphaOf(0.8f * e)), w / 2.0f + std::min(w, h) / 2.0f, h / 2.0f,
                               true);
    g.setGradientFill(shade);
    g.fillPath(outline);
    g.setColour(mCurveColour.withAlpha(AlphaOf(shape.mLevel)));
    g.strokePath(outline, juce::PathStrokeType(2.0f * scale));
}
} // namespace Veloran::JuceVeloranLib
