/*
 * Turns raw feedback bytes and the viewer's state into rectangles and band quads that either
 * renderer can draw. ReadPartials decodes the block, MakeAxis fixes how frequencies map to
 * columns, MakeWindow and ShownPartials prepare the effect's range, and BuildFrame combines the
 * results. No state is kept between calls, so locking is left to the caller. Non-finite
 * frequencies and window edges are dropped or replaced here, before they reach the drawing code.
 */
#include "juceveloranlib/src/widgets/oscillators/HarmonicMath.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Veloran::JuceVeloranLib::HarmonicMath
{
namespace
{
constexpr int kCaps[] = {8, 16, 32, 64, 128, 256, 512};
const juce::Colour kBandColour(0xFFD3D3D3u);
} // namespace

Partials ReadPartials(const std::uint8_t* bytes)
{
    Partials partials;
    for (std::size_t i = 0; i < kPartialCount; ++i)
    {
        float record[3];
        // Copied with memcpy because the bytes need not be aligned for float; the block must hold
        // kPartialCount records of 12 bytes.
        std::memcpy(record, bytes + i * sizeof record, sizeof record);
        partials[i] = {record[0], record[1], record[2]};
    }
    return partials;
}

float FastLog10(float v)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    // The cubic below gives 0 at m = 0 and 0.30103 at m = 1, so the curve joins up at powers of
    // two: 8 has exponent 3 and m = 0, giving 0.90309. The sign bit is ignored, and zero yields
    // about -38.2 instead of minus infinity.
    const int exponent = static_cast<int>((bits >> 23) & 0xFFu) - 127;
    const std::uint32_t mantissaBits = (bits & 0x7FFFFFu) | 0x3F800000u;
    float mantissa = 0.0f;
    std::memcpy(&mantissa, &mantissaBits, sizeof mantissa);
    const float m = mantissa - 1.0f;
    return ((m * 0.049381733f - 0.18264623f) * m + 0.4342945f) * m + static_cast<float>(exponent) * 0.30103f;
}

Axis MakeAxis(float minFrequency, float maxFrequency, int width)
{
    Axis axis;
    // One column, or no range, has no slope: everything at the left edge.
    if (width <= 1)
        return {0.0f, 0.0f};
    // The frequency ratio between neighbouring columns. From 20 to 20000 Hz over 301 columns its
    // logarithm is 0.01, so the slope is about 100 and 200 Hz lands near column 100.
    const float ratio =
        std::pow(10.0f, (FastLog10(maxFrequency) - FastLog10(minFrequency)) / static_cast<float>(width - 1));
    const float logRatio = FastLog10(ratio);
    // Negated so that a NaN also ends in the flat axis.
    if (!(logRatio > 0.0f) || !std::isfinite(logRatio))
        return {0.0f, 0.0f};
    axis.mSlope = 1.0f / logRatio;
    axis.mOffset = FastLog10(1.0f / minFrequency) * axis.mSlope;
    return axis;
}

float BarHeight(float amplitude)
{
    // The negated test sends NaN to 0 as well. An amplitude of 0.1 is -20 dB and gives 40 / 60,
    // about 0.67; anything above 1 stays at full height.
    if (!(amplitude >= 0.001f))
        return 0.0f;
    return (std::clamp(20.0f * std::log10(amplitude), -60.0f, 0.0f) + 60.0f) / 60.0f;
}

std::uint8_t AlphaByte(float factor)
{
    if (!(factor > 0.0f))
        return 0;
    if (factor >= 1.0f)
        return 255;
    return static_cast<std::uint8_t>(std::nearbyint(factor * 255.0f));
}

Window MakeWindow(int mode, float centre, float size)
{
    Window window;
    window.mStart = centre - size / 2.0f - 1.0f;
    // Centre 10 and size 4 give 7 to 11; in mode 1 the range collapses to the single point 7.
    window.mEnd = mode == 1 ? window.mStart : window.mStart + size;
    return window;
}

int ShownPartials(float count, int limitIndex)
{
    const int cap = kCaps[std::clamp(limitIndex, 0, static_cast<int>(std::size(kCaps)) - 1)];
    const float n = std::ceil(count);
    // Infinity takes the cap and NaN gives 0. Otherwise the clamp comes before the cast, so the
    // value fits an int: 12.3 with limit index 0 becomes 13, then 8.
    if (!std::isfinite(n))
        return n > 0.0f ? cap : 0;
    return static_cast<int>(std::trunc(std::clamp(n, 0.0f, static_cast<float>(cap))));
}

Frame BuildFrame(const FrameInput& input, const Partials* partials)
{
    Frame frame;
    const float mid = input.mHeight / 2.0f;
    const float s = input.mScale;
    frame.mRects.push_back({0.0f, mid - s, input.mWidth, mid + s, input.mBarColour});
    if (partials == nullptr)
        return frame;
    const float x0 = input.mAxis.X(input.mMinFrequency);
    const std::uint8_t alpha = AlphaByte(1.0f - input.mProgress);
    const juce::Colour bar = input.mBarColour.withAlpha(alpha);
    const juce::Colour selected = input.mSelectedColour.withAlpha(alpha);
    // Widened outwards to whole indices: a window from 7.2 to 9.5 selects partials 7 to 10.
    const float first = std::floor(input.mWindow.mStart);
    const float last = std::ceil(input.mWindow.mEnd);
    // Bars are built for the whole array; mShown limits only the band further down.
    for (std::size_t i = 0; i < kPartialCount; ++i)
    {
        const Partial& p = (*partials)[i];
        if (!std::isfinite(p.mFrequency))
            continue;
        const float fi = static_cast<float>(i);
        const juce::Colour colour = first <= fi && fi <= last ? selected : bar;
        const float x = std::round(input.mAxis.X(std::abs(p.mFrequency)));
        // Drops bars left of the minimum frequency, and a NaN position too.
        if (!(x >= x0))
            continue;
        const float up = BarHeight(p.mUpper), down = BarHeight(p.mLower);
        if (up > 0.0f)
            frame.mRects.push_back({x, mid, x + 1.0f, mid + up * mid, colour});
        if (down > 0.0f)
            frame.mRects.push_back({x, mid, x + 1.0f, mid - down * mid, colour});
    }

    // The band needs a partial to start from.
    const int n = input.mShown;
    if (n < 1)
        return frame;
    const float top = static_cast<float>(n - 1);
    // Frequency at a fractional partial index, clamped to the shown partials. The blend is
    // logarithmic, not linear: it is 0 at a fraction of 0, 1 at 1, but only about 0.26 halfway.
    const auto edge = [&](float at) {
        const float clamped = std::clamp(at, 0.0f, top);
        const float lower = std::floor(clamped);
        const int i0 = static_cast<int>(lower);
        const int i1 = std::min(i0 + 1, n - 1);
        const float f0 = (*partials)[static_cast<std::size_t>(i0)].mFrequency;
        const float f1 = (*partials)[static_cast<std::size_t>(i1)].mFrequency;
        return f0 + (f1 - f0) * (1.0f - std::log10(10.0f - 9.0f * (clamped - lower)));
    };
    const float fs = edge(std::isfinite(input.mWindow.mStart) ? input.mWindow.mStart : 0.0f);
    const float fe = edge(std::isfinite(input.mWindow.mEnd) ? input.mWindow.mEnd : 0.0f);
    if (!std::isfinite(fs) || !std::isfinite(fe))
        return frame;
    const auto place = [&](float f) { return std::clamp(input.mAxis.X(std::abs(f)), 0.0f, input.mWidth); };
    float xs = place(fs), xe = place(fe);
    const juce::Colour band = kBandColour.withAlpha(AlphaByte(0.2f * (1.0f - input.mProgress)));
    const juce::Colour clear = kBandColour.withAlpha(std::uint8_t{0});
    const float soft = 10.0f * s;
    if ((fs >= 0.0f) == (fe >= 0.0f))
    {
        xs = std::max(xs, x0);
        xe = std::max(xe, x0);
        // Half the width at most, so the two fades never cross: from 100 to 112 with a soft edge
        // of 10 the fade is 6, and both meet at 106.
        const float fade = std::min(soft, std::abs(xe - xs) / 2.0f);
        const float innerStart = xs < xe ? xs + fade : xs - fade;
        const float innerEnd = xs < xe ? xe - fade : xe + fade;
        frame.mBand.push_back({innerStart, innerEnd, band, band});
        frame.mBand.push_back({xs, innerStart, clear, band});
        frame.mBand.push_back({innerEnd, xe, band, clear});
        return frame;
    }
    // The range folds through 0 Hz: both parts start at the axis's left edge.
    if (xs >= x0)
    {
        const float inner = xs + std::max(-soft, x0 - xs);
        frame.mBand.push_back({x0, inner, band, band});
        frame.mBand.push_back({inner, xs, band, clear});
    }
    if (xe >= x0)
    {
        const float inner = xe + std::max(-soft, -xe);
        frame.mBand.push_back({x0, inner, band, band});
        frame.mBand.push_back({inner, xe, band, clear});
    }
    return frame;
}
} // namespace Veloran::JuceVeloranLib::HarmonicMath
