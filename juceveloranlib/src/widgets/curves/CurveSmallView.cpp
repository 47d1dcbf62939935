/*
 * Shows a curve parameter's float array as a line, with optional quantization, a position trail
 * and fading remanence paths. The constructor binds ids to roles; UpdateAfterChildrenLoading must
 * run before drawing, because it takes the point and frame counts from the data.
 * UpdateViewFromModel then rebuilds what PaintBackground strokes, the quantization first, since
 * the curve and remanence paths read mSteps through DrawnValue. Invalid curve data leaves the
 * curve path empty.
 */
#include "juceveloranlib/src/widgets/curves/CurveSmallView.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/graphics/ZColour.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;

namespace
{
constexpr const char* kSource = "juceveloranlib/src/widgets/curves/CurveSmallView";

// Moves each channel about 29 percent of the way to 255, so 0 becomes 72 and 255 stays; alpha is
// kept.
juce::Colour Brighter(juce::Colour c)
{
    const auto lift = [](juce::uint8 v) {
        return static_cast<juce::uint8>(255.0f - static_cast<float>(255 - v) * 0.71428573f);
    };
    return juce::Colour(lift(c.getRed()), lift(c.getGreen()), lift(c.getBlue()), c.getAlpha());
}
} // namespace

std::unique_ptr<UI::SmartComponent> CurveSmallView::Create(const XmlTools::Node* node, const std::string& name,
                                                           UI::UIBuilderContext& context)
{
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    const XmlTools::Attribute* colour = UI::FindAttribute("color", node, UI::GetPredefinedStyle(node, context));
    return std::make_unique<CurveSmallView>(name, context.mControllerGenerator, params.mIds, params.mTitles,
                                            colour != nullptr ? ZColour::ColourFromAttribute(colour, context)
                                                              : juce::Colours::white);
}

CurveSmallView::CurveSmallView(const std::string& name, UI::IParameterControllerGenerator* generator,
                               const std::vector<std::uint32_t>& ids, const std::vector<std::string>& roles,
                               juce::Colour colour)
    : SmartComponent(name), IViewControlled(generator, ids, this), mColour(colour), mBrightColour(Brighter(colour))
{
    // ids and roles pair up by position. If two ids carry the same role the later one wins, and an
    // id with no known role is logged and left out.
    for (std::size_t i = 0; i < ids.size(); ++i)
    {
        const std::string role = i < roles.size() ? roles[i] : std::string();
        if (role == "Curve")
            mRoles.mCurve = ids[i];
        else if (role == "Tracking")
            mRoles.mTracking = ids[i];
        else if (role == "Remanence")
            mRoles.mRemanence = ids[i];
        else if (role == "Quantization")
            mRoles.mQuantization = ids[i];
        else if (role == "Active")
            mRoles.mActive = ids[i];
        else
            VLOG("parameters", 4, "Invalid param name for curve view");
    }
}

int CurveSmallView::StepsOf(int quantization)
{
    static constexpr int kSteps[7] = {16, 12, 8, 6, 4, 3, 2};
    return quantization >= 1 && quantization <= 7 ? kSteps[quantization - 1] : 0;
}

int CurveSmallView::DrawnIndex(int index, int steps)
{
    if (steps <= 0)
        return index;
    // One step holds k indices, a whole number for the counts StepsOf returns. With 4 steps k is
    // 12, so index 17 is drawn with the value at 17 / 12 * 12 = 12. More than 48 steps would
    // divide by 0.
    const float k = 48.0f / static_cast<float>(steps);
    return static_cast<int>(static_cast<float>(index / static_cast<int>(k)) * k);
}

std::pair<int, float> CurveSmallView::DecodeTracking(float value)
{
    if (value > 50.0f)
        return {1, value - 100.0f};
    if (value < -50.0f)
        return {-1, value + 100.0f};
    return {0, value};
}

float CurveSmallView::ValueOf(std::uint32_t id)
{
    const float value = id != kNoParam ? GetParameterController(id).GetValue() : 0.0f;
    return std::isfinite(value) ? value : 0.0f;
}

// Four bytes make one float; up to three left over are dropped. memcpy avoids reading the bytes
// through a float pointer they may not be aligned for.
std::vector<float> CurveSmallView::ReadCurve()
{
    if (mRoles.mCurve == kNoParam)
        return {};
    const std::vector<std::uint8_t> bytes = GetParameterController(mRoles.mCurve).GetData();
    std::vector<float> values(bytes.size() / 4);
    if (!values.empty())
        std::memcpy(values.data(), bytes.data(), values.size() * 4);
    for (float& v : values)
        if (!std::isfinite(v))
            v = 0.0f;
    return values;
}

void CurveSmallView::WriteCurve(const std::vector<float>& values)
{
    std::vector<std::uint8_t> bytes(values.size() * 4);
    if (!bytes.empty())
        std::memcpy(bytes.data(), values.data(), bytes.size());
    GetParameterController(mRoles.mCurve).SetData(bytes.data(), static_cast<std::int32_t>(bytes.size()), true);
}

void CurveSmallView::UpdateAfterChildrenLoading()
{
    if (mRoles.mCurve == kNoParam)
        throw CException("Not curve param id for curve-small-view " + getName().toStdString(), kSource, __LINE__);
    // Later data must keep this count, or IsCurveParamDataValid rejects it.
    mPointCount = static_cast<int>(GetParameterController(mRoles.mCurve).GetData().size() / 4);
    mCentreIndex = static_cast<float>(mPointCount - 1) * 0.5f;
    // One frame per 128 bytes: 1280 bytes give 10 frames, and a remainder is dropped.
    if (mRoles.mRemanence != kNoParam)
        mFrameCount = static_cast<int>(static_cast<double>(GetParameterController(mRoles.mRemanence).GetData().size()) *
                                       0.0078125);
    if (mRoles.mTracking != kNoParam)
    {
        mAges.assign(static_cast<std::size_t>(std::max(0, mPointCount)), 0);
        mLastTrackIndex = 0;
    }
    mReferenceHeight = getHeight();
    // The values bound before the size was known are drawn now.
    UpdateViewFromModel(mRoles.mCurve);
}

bool CurveSmallView::IsCurveParamDataValid()
{
    if (mRoles.mCurve == kNoParam)
        return false;
    const std::size_t bytes = GetParameterController(mRoles.mCurve).GetData().size();
    if (bytes == 0)
    {
        VLOG("parameters", 4, "Data not found for parameter");
        return false;
    }
    // Asks for at least one whole float, so callers may use values.front() once this returns true,
    // even when mPointCount is 0 and a stray byte or two arrive.
    if (bytes >= 4 && bytes / 4 == static_cast<std::size_t>(mPointCount))
        return true;
    VLOG("parameters", 4, "Data number incorrect " + GetParameterController(mRoles.mCurve).GetParamName());
    return false;
}

void CurveSmallView::UpdateQuantization()
{
    mSteps = mRoles.mQuantization != kNoParam
                 ? StepsOf(GetParameterController(mRoles.mQuantization).GetDiscreteValueIndex())
                 : 0;
}

// 1 is the top, -1 the bottom and 0 the middle, cut to whole pixels: at height 101, 0 gives 50.
// Values beyond that range end on the edge.
float CurveSmallView::YOf(float value) const
{
    const auto height = static_cast<float>(getHeight());
    float y = std::trunc((1.0f - value) * height / 2.0f);
    if (y < 1.0f)
        y = 0.0f;
    return std::min(y, height);
}

float CurveSmallView::DrawnValue(const std::vector<float>& values, int index) const
{
    const int drawn = std::clamp(DrawnIndex(index, mSteps), 0, static_cast<int>(values.size()) - 1);
    return values[static_cast<std::size_t>(drawn)];
}

void CurveSmallView::UpdateViewFromModel(std::uint32_t)
{
    UpdateQuantization();
    mCurvePath.clear();
    if (!IsCurveParamDataValid())
        return;
    const std::vector<float> values = ReadCurve();
    mCurvePath.startNewSubPath(0.0f, YOf(values.front()));
    for (int i = 0; i < mPointCount; ++i)
        mCurvePath.lineTo(static_cast<float>(i), YOf(DrawnValue(values, i)));
    // x was laid out in indices and becomes pixels here; y already is in pixels, hence the factor
    // 1.
    mCurvePath.applyTransform(
        juce::AffineTransform::scale(static_cast<float>(getWidth()) / static_cast<float>(mPointCount), 1.0f));
    UpdateRemanence();
    UpdateTrackingGradient();
    repaint();
}

// A track is a run of mFrameCount positions, read as curve indices. Path l collects the segments
// between frames l - 1 and l of all tracks, so PaintBackground can fade them together with one
// opacity.
void CurveSmallView::UpdateRemanence()
{
    if (mRoles.mRemanence == kNoParam)
        return;
    for (juce::Path& path : mRemanencePaths)
        path.clear();
    mDotsPath.clear();
    if (mFrameCount == 0 || mPointCount <= 0)
        return;
    const std::vector<std::uint8_t> bytes = GetParameterController(mRoles.mRemanence).GetData();
    if (bytes.empty())
    {
        VLOG("parameters", 4, "Data not found for parameter");
        return;
    }
    // A block shorter than at load time reads as far as it goes.
    std::vector<float> positions(static_cast<std::size_t>(kTracks * mFrameCount), 0.0f);
    // Tracks the data does not reach stay 0 and are skipped below.
    std::memcpy(positions.data(), bytes.data(), std::min(bytes.size(), positions.size() * 4));
    const std::vector<float> values = ReadCurve();
    if (static_cast<int>(values.size()) != mPointCount)
        return;
    const float c =
        mReferenceHeight > 0 ? static_cast<float>(getHeight()) / static_cast<float>(mReferenceHeight) : 1.0f;
    const float w = static_cast<float>(getWidth()) / static_cast<float>(mPointCount);
    mRemanencePaths.resize(static_cast<std::size_t>(mFrameCount));
    // Positions come from the engine: one outside the curve ends its track.
    const auto index = [&](float position, int& out) {
        if (!std::isfinite(position))
            return false;
        out = static_cast<int>(position);
        return out >= 0 && out < mPointCount;
    };
    const auto y = [&](int j) { return YOf(DrawnValue(values, j)); };
    for (int t = 0; t < kTracks; ++t)
    {
        const float* track = positions.data() + static_cast<std::size_t>(t * mFrameCount);
        int k = 0;
        if (!index(track[0], k) || k == 0 || track[0] == -1.0f)
            continue;
        // The dot is placed in pixels at once, since scaling by w afterwards would stretch the
        // circle.
        mDotsPath.addEllipse(static_cast<float>(k) * w - 8.0f * c, y(k) - 8.0f * c, 16.0f * c, 16.0f * c);
        for (int l = 1; l < mFrameCount; ++l)
        {
            int u = 0;
            if (!index(track[l], u))
                break;
            juce::Path& path = mRemanencePaths[static_cast<std::size_t>(l)];
            // If frame l lies to the right of frame l - 1 nothing is drawn between them, so a jump
            // from index 2 to 60 leaves no line across the view. Otherwise the line follows the
            // curve from k down to u.
            if (k < u)
                path.startNewSubPath(static_cast<float>(u), y(u));
            else
            {
                path.startNewSubPath(static_cast<float>(k), y(k));
                for (int j = k; j >= u; --j)
                    path.lineTo(static_cast<float>(j), y(j));
            }
            k = u;
        }
    }
    for (juce::Path& path : mRemanencePaths)
        path.applyTransform(juce::AffineTransform::scale(w, 1.0f));
}

// Ages every index by one per call, so the trail fades with the number of updates, not with time.
// Then the stretch passed since the last call goes back to 0.
void CurveSmallView::UpdateTracking()
{
    for (int& age : mAges)
        age = std::min(kMaxAge, age + 1);
    const auto [direction, position] = DecodeTracking(ValueOf(mRoles.mTracking));
    mDirection = direction;
    const int count = static_cast<int>(mAges.size());
    if (count == 0)
        return;
    // The engine's position may lie outside -1 .. 1.
    const int p = std::clamp(static_cast<int>(std::round((position + 1.0f) * mCentreIndex)), 0, count - 1);
    const auto clear = [&](int from, int to) {
        for (int i = std::max(0, from); i <= std::min(to, count - 1); ++i)
            mAges[static_cast<std::size_t>(i)] = 0;
    };
    const int q = std::clamp(mLastTrackIndex, 0, count - 1);
    if (direction == 0)
        clear(0, count - 1);
    else if (p == q)
        clear(p, p);
    else if (direction == 1)
    {
        if (p > q)
            clear(q, p);
        else
        {
            // Forward from q = 8 to p = 2 among 10 indices went over the end: 8 and 9 are cleared,
            // then 0 and 1. Index 2 follows with the next forward call, which starts there.
            clear(q, count - 1);
            clear(0, p - 1);
        }
    }
    else
    {
        if (p < q)
            clear(p, q);
        else
        {
            clear(0, q - 1);
            clear(p, count - 1);
        }
    }
    mLastTrackIndex = p;
}

void CurveSmallView::UpdateTrackingGradient()
{
    if (mRoles.mTracking == kNoParam)
        return;
    if (mRoles.mActive != kNoParam)
        mActive = ValueOf(mRoles.mActive) > 0.0f;
    // While inactive the ages stand still, and PaintBackground leaves the curve out.
    if (!mActive)
        return;
    UpdateTracking();
    if (mAges.empty())
        return;
    // Age 0 is opaque, 20 gives 255 - 51 = 204, and kMaxAge or more is invisible.
    const auto opacity = [](int a) {
        return a >= kMaxAge ? 0 : a <= 0 ? 255 : juce::roundToInt(255.0f - 2.55f * static_cast<float>(a));
    };
    const auto colourAt = [&](int a) { return mColour.withAlpha(static_cast<juce::uint8>(opacity(a))); };
    const auto width = static_cast<float>(getWidth());
    if (mDirection == 0)
    {
        mTrackingGradient = juce::ColourGradient(mColour, 0.0f, 0.0f, mColour, width, 0.0f, false);
        return;
    }
    mTrackingGradient =
        juce::ColourGradient(colourAt(mAges.front()), 0.0f, 0.0f, colourAt(mAges.back()), width, 0.0f, false);
    const int n = static_cast<int>(mAges.size());
    const auto stop = [&](int i) {
        mTrackingGradient.addColour(static_cast<double>(i) / static_cast<double>(n),
                                    colourAt(mAges[static_cast<std::size_t>(i)]));
    };
    bool falling = false;
    int sinceStop = 0;
    for (int s = 0; s + 1 < n; ++s)
    {
        // Forward scans from the start, backward from the end.
        const int i = mDirection == 1 ? s : n - 1 - s;
        const int j = mDirection == 1 ? i + 1 : i - 1;
        const int a = mAges[static_cast<std::size_t>(i)];
        const int b = mAges[static_cast<std::size_t>(j)];
        // Falling ages are the trail leading up to the position. It gets a stop where the fall
        // begins and one after every 11 further falling steps; the gradient blends between them,
        // which keeps the number of stops low.
        if (b < a)
        {
            if (!falling)
            {
                stop(i);
                sinceStop = 0;
            }
            else if (++sinceStop > 10)
            {
                stop(j);
                sinceStop = 0;
            }
            falling = true;
        }
        else if (b > a)
        {
            // A rise in age is the hard edge ahead of the trail; stops on both neighbours keep it
            // from blending.
            stop(i);
            stop(j);
            falling = false;
            sinceStop = 0;
        }
    }
}

void CurveSmallView::PaintBackground(juce::Graphics& g)
{
    if (mRoles.mRemanence != kNoParam)
    {
        float alpha = 1.0f;
        // Path 0 stays empty, since a segment needs two frames; the segment next to the dot thus
        // has 0.8 of the opacity and the one after it 0.64.
        for (const juce::Path& path : mRemanencePaths)
        {
            g.setColour(mBrightColour.withMultipliedAlpha(alpha));
            g.strokePath(path, juce::PathStrokeType(1.5f));
            alpha *= 0.8f;
        }
    }
    if (mRoles.mTracking == kNoParam)
    {
        g.setColour(mColour);
        g.strokePath(mCurvePath, juce::PathStrokeType(1.0f));
        return;
    }
    if (!mActive)
        return;
    g.setGradientFill(mTrackingGradient);
    g.strokePath(mCurvePath, juce::PathStrokeType(1.0f));
}
} // namespace Veloran::JuceVeloranLib
