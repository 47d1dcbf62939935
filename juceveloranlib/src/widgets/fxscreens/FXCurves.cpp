/*
 * Computes the points and bar sizes of the effect pictures, without drawing anything. Most curves
 * walk the area pixel by pixel, work out a level and scale it into the area's height, and they
 * return an empty list when there is no positive width. The distortion and fold shapes are plain
 * functions of one input, which MultiDistCurve and WaveFolderCurve sample. Echo and unison bars
 * follow another path: a count or spread sets the spacing first, then each bar gets its heights.
 * The only shared state is a set of constant lookup tables, built on first use.
 */
#include "juceveloranlib/src/widgets/fxscreens/FXCurves.h"

#include "basictools/math/mapping/CurveInterpolate.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>

namespace Veloran::JuceVeloranLib::KrCommon::FXCurves
{
namespace
{
constexpr float kTwoPi = 6.2831855f;
constexpr float kHalfPi = 1.5707964f;
constexpr int kTableSize = 2048;

float CI(float x1, float y1, float x2, float y2, float x, float curvature)
{
    return CurveInterpolate(x1, y1, x2, y2, x, curvature);
}

struct Knot
{
    float mX;
    float mY;
    float mCurvature;
};

// From (0, 0) through the knots, each reached by a curved segment; 1 past the last.
float CurveThrough(std::initializer_list<Knot> knots, float a)
{
    // The knots must come in rising mX order, because the first one beyond a ends the segment.
    // With knots at 0.125 and 0.25, a = 0.2 is interpolated between these two.
    float x0 = 0.0f;
    float y0 = 0.0f;
    for (const Knot& knot : knots)
    {
        if (a < knot.mX)
            return CI(x0, y0, knot.mX, knot.mY, a, knot.mCurvature);
        x0 = knot.mX;
        y0 = knot.mY;
    }
    return 1.0f;
}

float Sign(float x)
{
    // Zero counts as positive, so a shape multiplied by this sign is never blanked by it.
    return x >= 0.0f ? 1.0f : -1.0f;
}

// Ten steps, each 0.05625 wide and 0.09375 high, lead to (0.5625, 0.9375), and one last curve to
// (1, 1). The curvature changes sign from step to step. For a = 0.1 the loop stops at j = 2,
// between 0.05625 and 0.1125.
float Staircase(float a)
{
    constexpr float kCurvature = 3.6384306f;
    for (int j = 1; j <= 10; ++j)
        if (a < 0.05625f * static_cast<float>(j))
        {
            const float sign = (j % 2) == 1 ? -1.0f : 1.0f;
            return CI(0.05625f * static_cast<float>(j - 1), 0.09375f * static_cast<float>(j - 1),
                      0.05625f * static_cast<float>(j), 0.09375f * static_cast<float>(j), a, sign * kCurvature);
        }
    if (a < 1.0f)
        return CI(0.5625f, 0.9375f, 1.0f, 1.0f, a, -15.788582f);
    return 1.0f;
}

using Table = std::array<float, kTableSize>;

const std::array<Table, 3>& FoldTables()
{
    // A local static is filled once, on the first call, and C++ makes that initialisation safe
    // across threads.
    static const std::array<Table, 3> tables = [] {
        std::array<Table, 3> t{};
        for (int i = 0; i < kTableSize; ++i)
        {
            const double theta = 2.0 * 3.14159265358979323846 * i / kTableSize;
            const double f = 4.0 * i / kTableSize;
            const auto k = static_cast<std::size_t>(i);
            t[0][k] = static_cast<float>(std::sin(theta));
            // A triangle: up to 1 at entry 512 (f = 1), down to -1 at 1536 (f = 3), then back
            // towards 0.
            t[1][k] = static_cast<float>(i < 512 ? f : i < 1536 ? 2.0 - f : f - 4.0);
            t[2][k] = static_cast<float>(0.81 * std::sin(theta) + 0.405 * std::sin(3.0 * theta) +
                                         0.2025 * std::sin(4.0 * theta));
        }
        return t;
    }();
    return tables;
}

} // namespace

std::uint8_t AlphaByte(float fraction)
{
    // The negated test also catches NaN, whose conversion to an integer would be undefined.
    if (!(fraction > 0.0f))
        return 0;
    if (fraction >= 1.0f)
        return 255;
    return static_cast<std::uint8_t>(std::nearbyint(fraction * 255.0f));
}

float Normalised(float value)
{
    // Infinities become 0 and not the nearer limit; clamping alone would let NaN through.
    return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
}

float DistortionShape(std::int64_t type, float x)
{
    // Shapes that mirror around zero work on a and put s back at the end; types 4, 5 and 7 test x
    // itself because their two halves differ.
    const float s = Sign(x);
    const float a = std::fabs(x);
    switch (type)
    {
    case 0:
        // The constant term keeps the divisor above 0.55, so x = 0 is no special case.
        return 2.0501223f * x / (2.055593f * std::fabs(0.83233666f * x) + 0.5536444f);
    case 1:
        if (a > 0.6666667f)
            return s;
        if (a >= 0.33333334f)
        {
            // A parabola that joins its neighbours: at a = 1/3, d is 1 and the result 2/3, the
            // same as 2x; at a = 2/3, d is 0 and the result 1.
            const float d = 2.0f - std::fabs(3.0f * x);
            return (3.0f - d * d) * s * 0.33333334f;
        }
        return 2.0f * x;
    case 2:
        return a > 0.5f ? s : 2.0f * x;
    case 3:
        return a >= 1.0f ? s : s * CI(0.0f, 0.0f, 1.0f, 1.0f, a, -4.5781655f);
    case 4:
        // Each segment starts at the point where the previous one ends. Moving a joint means
        // changing both sides of it, or the curve jumps.
        if (x < -1.0f)
            return -0.5821325f;
        if (x < -0.9375f)
            return CI(-1.0f, -0.5821325f, -0.9375f, -0.6023055f, x, 2.0f);
        if (x < -0.25f)
            return CI(-0.9375f, -0.6023055f, -0.25f, -1.0f, x, 1.2114142f);
        if (x < 0.0f)
            return CI(-0.25f, -1.0f, 0.0f, 0.0f, x, 0.7714677f);
        if (x < 0.058495f)
            return 5.4193144f * x;
        if (x < 0.718663f)
            return CI(0.058495f, 0.3170028f, 0.718663f, 1.0f, x, -2.2265773f);
        if (x < 1.0f)
            return CI(0.718663f, 1.0f, 1.0f, 0.9052924f, x, -0.344474f);
        return 0.9052924f;
    case 5:
        if (x < -0.5f)
            return -1.0f;
        if (x < -0.125f)
            return CI(-0.5f, -1.0f, -0.125f, -0.5f, x, -2.6771033f);
        if (x < 0.0f)
            return 4.0f * x;
        if (x < 0.375f)
            return 1.3333334f * x;
        if (x < 0.625f)
            return CI(0.375f, 0.5f, 0.625f, 1.0f, x, -3.3231502f);
        return 1.0f;
    case 6:
        return s * Staircase(a);
    case 7:
        // Twice the distance of 2x from the nearest whole number, a triangle repeating every 0.5:
        // x = 0.25 gives 1 and x = 0.5 gives 0.
        if (x > 0.0f)
            return 2.0f * std::fabs(2.0f * x - std::floor(2.0f * x + 0.5f));
        else
        {
            // trunc keeps the remainder negative, so r lies above -0.5 and at most at 0. For x =
            // -0.6, 2x is -1.2 and r is -0.1, on the first of the two curves.
            const float r = (2.0f * x - std::trunc(2.0f * x)) / 2.0f;
            return r > -0.25f ? CI(0.0f, 0.0f, -0.25f, -1.0f, r, -4.715225f)
                              : CI(-0.25f, -1.0f, -0.5f, 0.0f, r, 4.715225f);
        }
    case 8:
        if (2.0f * a >= 1.9411764f)
            return s;
        // The integer division makes the steps: a = 0.5 gives 143, then 143 / 17 = 8, and 8 / 16 =
        // 0.5. The test above takes over for the top step and bounds the value that is cast.
        return s * static_cast<float>(static_cast<int>(std::trunc(271.99f * a + 7.9997025f)) / 17) / 16.0f;
    case 9:
        return s * CurveThrough({{0.125f, 0.25f, -4.72403f}, {0.25f, 0.0f, 4.72403f}, {1.0f, 1.0f, -13.693368f}}, a);
    case 10:
        return s * CurveThrough({{0.06552262f, 0.29668674f, -1.9456403f},
                                 {0.079563186f, 0.49246988f, 4.524576f},
                                 {0.3978159f, 0.935241f, -1.4062476f},
                                 {0.5444617f, 1.0f, -0.6786957f}},
                                a);
    case 11:
        // Rises to 0.25, rests there until 0.1875, then climbs with slope 2 and meets 1 at 0.5625.
        if (a < 0.125f)
            return s * CI(0.0f, 0.0f, 0.125f, 0.25f, a, -2.999285f);
        if (a < 0.1875f)
            return 0.25f * s;
        if (a < 0.5625f)
            return (2.0f * a - 0.125f) * s;
        return s;
    case 12:
        // Not monotonic: up to 0.375 at 0.1875, back down to 0.25 at 0.25, then steeply up to 0.75
        // at 0.375.
        if (a < 0.1875f)
            return 2.0f * a * s;
        if (a < 0.25f)
            return (0.375f - 2.0f * (a - 0.1875f)) * s;
        if (a < 0.375f)
            return ((a - 0.25f) * 4.0f + 0.25f) * s;
        if (a < 1.0f)
            return s * CI(0.375f, 0.75f, 1.0f, 1.0f, a, -10.496884f);
        return s;
    default:
        return std::clamp(x, -1.0f, 1.0f);
    }
}

float FoldLookup(int type, float position)
{
    const Table& table = FoldTables()[static_cast<std::size_t>(type >= 0 && type <= 2 ? type : 0)];
    // Has to come before the conversion to long long, which is undefined for NaN and infinities.
    if (!std::isfinite(position))
        return 0.0f;
    const double whole = std::floor(static_cast<double>(position));
    const double fraction = static_cast<double>(position) - whole;
    // The remainder of a negative number is negative in C++, hence the added table size: position
    // -1 gives -1 + 2048 = 2047.
    const auto j = static_cast<std::size_t>(((static_cast<long long>(whole) % kTableSize) + kTableSize) % kTableSize);
    // The last entry has no successor to interpolate with, and reading j + 1 would run past the
    // array.
    if (j == kTableSize - 1)
        return table[j];
    return static_cast<float>(table[j] + (table[j + 1] - table[j]) * fraction);
}

Points ReverbCurve(const Area& area, float shape, float length)
{
    Points points;
    // Written as a negation so that a NaN width is rejected too.
    if (!(area.mWidth > 0.0f))
        return points;
    const int n = static_cast<int>(std::trunc(area.mWidth));
    // k is the fraction of the width where the decay reaches zero, from 0.3 at length 0 to the
    // full width at length 1. The curvature c runs from -12 at shape 0 to -2 at shape 1.
    const float k = 0.3f + 0.7f * length;
    const float c = -2.0f - 10.0f * (1.0f - shape);
    points.reserve(static_cast<std::size_t>(n) + 2);
    points.emplace_back(area.mMarginX, area.mMarginY);
    for (int i = 1; i <= n + 1; ++i)
    {
        // i - 1 because the first point sits on the baseline at the margin; the curve itself
        // starts at full level one pixel further right.
        const float t = static_cast<float>(i - 1) / area.mWidth;
        const float level = t > k ? 0.0f : CI(0.0f, 1.0f, k, 0.0f, t, c);
        points.emplace_back(area.mMarginX + static_cast<float>(i), area.mMarginY + area.mHeight * level);
    }
    return points;
}

float StereoPanAngle(float width)
{
    // Width 0 still gives a small angle, so the arc never closes completely; width 1 gives half a
    // turn over both sides, theta being a quarter turn.
    return width * 1.5550884f + 0.015707964f;
}

Points StereoPanArc(const Area& area, float width, float theta)
{
    Points points;
    const float span = std::round(area.mWidth * std::sin(theta));
    // A narrow screen still shows the arc's two ends.
    const float steps = std::max(span, 1.0f);
    // A NaN span passes through std::max unchanged, so it is caught here, before the cast to int.
    if (!std::isfinite(steps) || !(area.mWidth > 0.0f))
        return points;
    const int n = static_cast<int>(steps);
    const float delta = 2.0f * theta / steps;
    points.reserve(static_cast<std::size_t>(n) + 1);
    for (int i = 0; i <= n; ++i)
    {
        // Sweeps from theta before the vertical to theta after it, which centres the arc. About
        // one step is spent per pixel of its span.
        const float alpha = kHalfPi - theta + static_cast<float>(i) * delta;
        points.emplace_back(width * 0.5f + area.mWidth * 0.5f * std::cos(alpha),
                            area.mMarginY + area.mHeight * std::sin(alpha));
    }
    return points;
}

Points BitCrusherCurve(const Area& area, float scale, float bits, float downsampling)
{
    Points points;
    if (!(area.mWidth > 0.0f))
        return points;
    const int n = static_cast<int>(std::trunc(area.mWidth));
    const float stepWidth = scale * downsampling;
    // A mapping that reaches 0 would divide by it: hold the wave per pixel.
    float m = stepWidth > 0.0f ? std::ceil(area.mWidth / stepWidth) : static_cast<float>(n);
    if (!std::isfinite(m))
        m = static_cast<float>(n);
    m = std::max(m, 1.0f);
    const float span = area.mWidth - 1.0f;
    points.reserve(static_cast<std::size_t>(n) + 1);
    for (int i = 0; i <= n; ++i)
    {
        const float t = span > 0.0f ? static_cast<float>(i) / span : 0.0f;
        // Holds the phase at the start of its step. With a width of 100 and steps of 12.5 pixels m
        // is 8, so t = 0.3 gives floor(2.4) / 8 = 0.25.
        const float phase = std::floor(t * m) / m;
        // Rounds to multiples of 1 / bits: with bits = 2, a sine of 0.7 becomes round(1.4) / 2 =
        // 0.5. Zero or non-finite bits give a flat middle line.
        float y = bits != 0.0f && std::isfinite(bits) ? std::round(std::sin(kTwoPi * phase) * bits) / bits : 0.0f;
        // Fractional bits can round beyond the range: 0.6 turns a peak of 1 into 1 / 0.6, about
        // 1.67.
        y = std::clamp(y, -1.0f, 1.0f);
        points.emplace_back(area.mMarginX + t * area.mWidth, area.mMarginY + area.mHeight * (y + 1.0f) * 0.5f);
    }
    return points;
}

float MultiDistGain(float drive)
{
    // An exponential mapping: drive 0 gives a gain of about 0.25 and drive 1 about 3.96.
    return std::pow(10.0f, 1.2f * drive - 0.6025f);
}

Points MultiDistCurve(const Area& area, std::int64_t type, float gain)
{
    Points points;
    if (!(area.mWidth > 0.0f))
        return points;
    const int n = static_cast<int>(std::trunc(area.mWidth));
    std::vector<float> ys(static_cast<std::size_t>(n) + 1);
    // The peak is needed before any point can be scaled, hence two passes. Starting above zero
    // keeps an all-zero curve from dividing by zero.
    float largest = 0.001f;
    for (int i = 0; i <= n; ++i)
    {
        const float y = DistortionShape(type, (2.0f * static_cast<float>(i) / area.mWidth - 1.0f) * gain);
        ys[static_cast<std::size_t>(i)] = std::isfinite(y) ? y : 0.0f;
        largest = std::max(largest, std::fabs(ys[static_cast<std::size_t>(i)]));
    }
    points.reserve(ys.size());
    for (int i = 0; i <= n; ++i)
        points.emplace_back(area.mMarginX + static_cast<float>(i),
                            area.mMarginY + area.mHeight * (ys[static_cast<std::size_t>(i)] / largest + 1.0f) * 0.5f);
    return points;
}

Points DriveCurve(const Area& area, float drive)
{
    Points points;
    if (!(area.mWidth > 0.0f))
        return points;
    const int n = static_cast<int>(std::trunc(area.mWidth));
    const float span = area.mWidth - 1.0f;
    points.reserve(static_cast<std::size_t>(n) + 1);
    for (int i = 0; i <= n; ++i)
    {
        const float t = span > 0.0f ? static_cast<float>(i) / span : 0.0f;
        // The sine is amplified and then clipped: at drive 1 it is doubled and goes flat wherever
        // the plain sine exceeds 0.5.
        const float y = std::clamp(std::sin(kTwoPi * t) * (drive + 1.0f), -1.0f, 1.0f);
        points.emplace_back(area.mMarginX + static_cast<float>(i), area.mMarginY + area.mHeight * (y + 1.0f) * 0.5f);
    }
    return points;
}

Points WaveFolderCurve(const Area& area, int type, float amount)
{
    Points points;
    if (!(area.mWidth > 0.0f))
        return points;
    const int n = static_cast<int>(std::trunc(area.mWidth));
    const float span = area.mWidth - 1.0f;
    points.reserve(static_cast<std::size_t>(n) + 1);
    for (int i = 0; i <= n; ++i)
    {
        const float t = span > 0.0f ? static_cast<float>(i) / span : 0.0f;
        const float u = std::sin(kTwoPi * t);
        // Both offsets are whole multiples of the 2048 table entries (7 and 2), so u = 0 reads
        // entry 0. Below 1 the amount blends the plain sine with the folded one, and at 1 both
        // branches give the same value, so the picture does not jump.
        const float y = amount >= 1.0f ? FoldLookup(type, 1024.0f * amount * u + 14336.0f)
                                       : u + std::max(amount, 0.0f) * (FoldLookup(type, 1024.0f * u + 4096.0f) - u);
        points.emplace_back(area.mMarginX + static_cast<float>(i), area.mMarginY + area.mHeight * (y + 1.0f) * 0.5f);
    }
    return points;
}

Points CompressorCurve(const Area& area, float threshold, float ratio, bool makeUp)
{
    Points points;
    if (!(area.mWidth > 0.0f))
        return points;
    // A ratio mapping that reaches 0 or below would divide by it.
    const float r = ratio > 0.0f && std::isfinite(ratio) ? ratio : 1.0f;
    const int n = static_cast<int>(std::trunc(area.mWidth));
    // Make-up lifts the curve by half of what is lost at full level. With threshold 0.5 and ratio
    // 2 the top falls to 0.75, so the offset is 0.125.
    const float offset = makeUp ? 0.5f * (1.0f - (1.0f - threshold) / r - threshold) : 0.0f;
    points.reserve(static_cast<std::size_t>(n) + 1);
    for (int i = 0; i <= n; ++i)
    {
        const float z = static_cast<float>(i) / area.mWidth;
        const float out = z > threshold ? (z - threshold) / r + threshold : z;
        points.emplace_back(static_cast<float>(i), area.mMarginY + area.mHeight * (offset + out));
    }
    return points;
}

float DelayEchoCount(bool synced, float time, float syncedPosition, float steps)
{
    // Both modes share one scale. With 10 steps a time of 0.25 gives 0.75 * 8 + 2 = 8 echoes, and
    // so does a synced position of 2.
    const float e = (synced ? steps - syncedPosition - 2.0f : (1.0f - time) * (steps - 2.0f)) + 2.0f;
    // The upper limit is raised to 2 as well, because std::clamp needs its limits in order.
    return std::clamp(e, 2.0f, std::max(steps, 2.0f));
}

std::vector<Bar> DelayEchoes(const Area& area, float width, float echoCount, float barWidth, float feedback,
                             float pingPong)
{
    std::vector<Bar> bars;
    // At least two echoes keep the divisor e - 1 in the spacing from reaching zero.
    const float e = std::max(echoCount, 2.0f);
    const int count = static_cast<int>(std::ceil(e));
    // Puts the last bar of a whole count flush with the right edge: width 100, five bars of 10
    // give a spacing of 22.5, so the fifth runs from 90 to 100.
    const float spacing = (width - e * barWidth) / (e - 1.0f) + barWidth;
    bars.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        const float x = spacing * static_cast<float>(i);
        const float r = CI(0.0f, area.mHeight * 0.5f, width, feedback * area.mMarginY, x, 13.0f * feedback - 15.0f);
        // Ping-pong shortens the upper side of even bars and the lower side of odd ones; at 0 both
        // sides are equal, at 1 the bars alternate.
        if (i % 2 == 0)
            bars.push_back({x, r * (1.0f - pingPong), r});
        else
            bars.push_back({x, r, r * (1.0f - pingPong)});
    }
    return bars;
}

namespace
{
float EchoBrightness(float height, float drawHeight)
{
    if (!(drawHeight > 0.0f))
        return 0.0f;
    // Maps the height to -1..1, so the cubed result is 0 at the bottom, 1 at half height and 2 at
    // the top, and changes slowest around the middle.
    const float k = 2.0f / drawHeight * height - 1.0f;
    return std::max(k * k * k + 1.0f, 0.0f);
}
} // namespace

int EchoAlpha(float height, float drawHeight, int baseAlpha)
{
    const float b = EchoBrightness(height, drawHeight);
    // (2 - b) * b peaks at 1 when b is 1, so a bar of half the draw height gets the full base
    // alpha and the extremes fade out.
    return static_cast<int>(std::min(std::nearbyint((2.0f - b) * b * static_cast<float>(baseAlpha)), 255.0f));
}

float EchoCapAlpha(float height, float drawHeight)
{
    return EchoBrightness(height, drawHeight);
}

std::vector<Bar> UnisonBars(const Area& area, float width, float height, int voices, float floor, float spread,
                            float previousBarWidth)
{
    std::vector<Bar> bars;
    // The count is odd, which leaves one centre bar. Zero or fewer voices return early, before the
    // division by n - 1.
    const int n = 2 * voices + 1;
    if (n < 2)
        return bars;
    const float a = width - 2.0f * area.mMarginX;
    // The square root opens the group quickly at low spread: 0.25 already takes 0.575 of the
    // usable width, and 0 still takes 0.15.
    const float b = (0.85f * std::sqrt(std::max(spread, 0.0f)) + 0.15f) * a;
    const float top = height - area.mMarginY;
    // Centres the group, leaving room for the last bar's own width, since the positions are left
    // edges.
    const float c = (a - b - previousBarWidth) * 0.5f;
    const float h = 1.0f / static_cast<float>(n - 1);
    bars.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
    {
        Bar& bar = bars[static_cast<std::size_t>(i)];
        bar.mX = static_cast<float>(i) * b * h + c + area.mMarginX;
        if (i < n / 2)
        {
            const float p = static_cast<float>(i) * h;
            // With 2 voices, bar 1 has p = 0.25 and a factor of 0.4; a floor of 0.5 lifts that to
            // 0.7 of top.
            bar.mUpper = ((3.2f * p * p + 0.2f) * (1.0f - floor) + floor) * top;
        }
        else if (i == n / 2)
            bar.mUpper = top;
    }
    // Mirrors the left half, which must be filled by now: of five bars, bar 3 copies bar 1.
    for (int i = n / 2 + 1; i < n; ++i)
        bars[static_cast<std::size_t>(i)].mUpper = bars[static_cast<std::size_t>(n - 1 - i)].mUpper;
    return bars;
}

Points ChorusWave(const Area& area, float width, float room)
{
    Points points;
    const float l = width - room;
    if (!(l > 0.0f))
        return points;
    // One point more than the whole pixels of l, so a length of 100 gives 0 to 100 and the wave
    // closes its period on the middle line.
    const int count = static_cast<int>(std::trunc(l + 1.0f));
    points.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        points.emplace_back(static_cast<float>(i),
                            area.mMarginY +
                                area.mHeight * (std::sin(kTwoPi * static_cast<float>(i) / l) + 1.0f) * 0.5f);
    return points;
}
} // namespace Veloran::JuceVeloranLib::KrCommon::FXCurves
