/*
 * Reduces float samples to screen geometry in two ways. ComputeWaveformDisplay gives negated
 * levels: a min/max pair per pixel column when the window holds more frames than pixels, otherwise
 * one point per frame. BuildSampleOutline gives a closed shape with y growing upwards; it takes
 * its columns from ComputeSampleColumns, which calls InterpolateSample once a column spans less
 * than one frame. Both pass their window through ClampZoomWindow before using it. The functions
 * keep no state between calls and only read the samples.
 */
#include "juceveloranlib/src/widgets/samples/WaveformPeaks.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Veloran::JuceVeloranLib
{
// Reversed bounds are swapped after clamping: (0.8, -1) becomes (0, 0.8). Equal bounds stay equal,
// so a caller must cope with an empty window.
void ClampZoomWindow(double& start, double& end)
{
    // Tested first because NaN fails each comparison and would pass through std::clamp unchanged.
    if (!std::isfinite(start) || !std::isfinite(end))
    {
        start = 0.0;
        end = 1.0;
        return;
    }
    start = std::clamp(start, 0.0, 1.0);
    end = std::clamp(end, 0.0, 1.0);
    if (end < start)
        std::swap(start, end);
}

WaveformDisplayData ComputeWaveformDisplay(const float* samples, std::int64_t frames, double z0, double z1, int width)
{
    WaveformDisplayData data;
    ClampZoomWindow(z0, z1);
    // Two pixels are the least that leave one column, since the min/max branch makes width - 1 of
    // them.
    if (samples == nullptr || frames <= 0 || width < 2)
        return data;
    const double W = width;
    const double N = static_cast<double>(frames);
    const double V = (z1 - z0) * N;
    const double F = N * z0;
    const auto value = [samples](std::int64_t i) { return -std::clamp(samples[i], -1.0f, 1.0f); };
    // 4000 frames on 400 pixels give f = 10 and 399 columns; 300 frames on 400 pixels go on to
    // points mode.
    if (V > W)
    {
        const double f = V / W;
        const std::size_t columns = static_cast<std::size_t>(width - 1);
        data.mTop.reserve(columns);
        data.mBottom.reserve(columns);
        for (std::size_t c = 0; c < columns; ++c)
        {
            const double cd = static_cast<double>(c);
            // Each column starts one frame early so that it overlaps its left neighbour. With f =
            // 10 and F = 0, column 1 reads frames 9 to 19; column 0 would start at -1 and is
            // raised to 0.
            const auto from = static_cast<std::int64_t>(std::min(std::max(cd * f + F - 1.0, 0.0), N - 1.0));
            const auto to = static_cast<std::int64_t>(std::min(N - 1.0, (cd + 1.0) * f + F));
            if (from > to)
                break;
            float hi = samples[from];
            float lo = samples[from];
            for (std::int64_t i = from + 1; i < to; ++i)
            {
                hi = std::max(hi, samples[i]);
                lo = std::min(lo, samples[i]);
            }
            data.mTop.push_back(-std::clamp(hi, -1.0f, 1.0f));
            data.mBottom.push_back(-std::clamp(lo, -1.0f, 1.0f));
        }
        return data;
    }
    data.mPointsMode = true;
    // One frame or less cannot form a curve, so a level line across the view stands in for it.
    if (V <= 1.0)
    {
        data.mPoints = {{0.0f, 0.0f}, {static_cast<float>(W), 0.0f}};
        return data;
    }
    const double m = W / V;
    const auto i0 = static_cast<std::int64_t>(F);
    // o lies in (-1, 0], so the first point may fall left of the view. V = 4.5 on 90 pixels gives
    // m = 20 and x = -10, 10, 30, 50, 70.
    const double o = std::floor(V) - V;
    for (std::int64_t k = 0; i0 + k < frames; ++k)
    {
        const double x = (static_cast<double>(k) + o) * m;
        if (x >= W)
            break;
        data.mPoints.emplace_back(static_cast<float>(x), value(i0 + k));
    }
    // Moves the last point one pixel past the right edge so the line spans the full width; in the
    // example above 70 becomes 91.
    if (!data.mPoints.empty() && data.mPoints.back().x < static_cast<float>(W))
        data.mPoints.back().x = static_cast<float>(W + 1.0);
    return data;
}

// Evaluated in Horner form. t = 0 gives x0, and t = 1 gives x1 because c3, c4 and c5 add up to
// zero, so the curve passes through the samples themselves.
float InterpolateSample(const float* samples, std::int64_t frames, float position)
{
    const auto at = [samples, frames](std::int64_t i) { return i < 0 || i >= frames ? 0.0f : samples[i]; };
    // floor rather than a plain cast keeps t in [0, 1) for negative positions: -0.25 gives j = -1
    // and t = 0.75.
    const auto j = static_cast<std::int64_t>(std::floor(position));
    const float t = position - static_cast<float>(j);
    const float xm1 = at(j - 1), x0 = at(j), x1 = at(j + 1), x2 = at(j + 2);
    const float d = x1 - x0;
    const float D = x2 - xm1;
    const float c1 = (x1 - xm1) / 2.0f;
    const float c2 = (xm1 + x1) / 2.0f - x0;
    const float c3 = 4.5f * d - 1.5f * D;
    const float c4 = 2.5f * D - 7.5f * d;
    const float c5 = 3.0f * d - D;
    return x0 + t * (c1 + t * (c2 + t * (c3 + t * (c4 + t * c5))));
}

std::vector<SampleColumn> ComputeSampleColumns(const float* samples, std::int64_t frames, float start, float step,
                                               int count, bool fromZero)
{
    // The result has count entries even without samples, each flat at 0; a negative count gives
    // none.
    std::vector<SampleColumn> columns(static_cast<std::size_t>(std::max(count, 0)));
    if (samples == nullptr || frames <= 0)
        return columns;
    float p = start;
    for (SampleColumn& column : columns)
    {
        if (step >= 1.0f)
        {
            // A column past the end (a window beyond the sample) keeps the centre.
            const auto from = std::max<std::int64_t>(0, static_cast<std::int64_t>(p));
            const auto to = std::min(frames, static_cast<std::int64_t>(p + step));
            if (from < to)
            {
                const float first = fromZero ? 0.0f : samples[from];
                // Eight independent lanes, so the compiler can use vector instructions.
                std::array<float, 8> tops;
                std::array<float, 8> bottoms;
                tops.fill(first);
                bottoms.fill(first);
                std::int64_t i = from;
                // A column of 19 frames takes two blocks of 8 here and leaves 3 for the loop after
                // the lanes are merged.
                for (; i + 8 <= to; i += 8)
                    for (std::size_t lane = 0; lane < 8; ++lane)
                    {
                        const float v = samples[i + static_cast<std::int64_t>(lane)];
                        tops[lane] = std::max(tops[lane], v);
                        bottoms[lane] = std::min(bottoms[lane], v);
                    }
                float top = *std::max_element(tops.begin(), tops.end());
                float bottom = *std::min_element(bottoms.begin(), bottoms.end());
                for (; i < to; ++i)
                {
                    top = std::max(top, samples[i]);
                    bottom = std::min(bottom, samples[i]);
                }
                column = {top, bottom};
            }
        }
        else
        {
            const float v = InterpolateSample(samples, frames, p);
            column = {v, v};
        }
        p += step;
    }
    return columns;
}

std::vector<juce::Point<float>> BuildSampleOutline(const float* samples, std::int64_t frames, double z0, double z1,
                                                   const OutlineGeometry& geometry)
{
    std::vector<juce::Point<float>> outline;
    ClampZoomWindow(z0, z1);
    const double N = static_cast<double>(frames);
    const double V = (z1 - z0) * N;
    const int Wd = geometry.mDrawingWidth;
    if (samples == nullptr || frames <= 0 || V <= 0.0 || Wd <= 0)
        return outline;
    const float f = static_cast<float>(V / Wd);
    const float yc = geometry.mHeight / 2.0f;
    // With y upwards, a sample of 1 / mGain reaches half the drawing height above the centre.
    const float A = geometry.mDrawingHeight / 2.0f * geometry.mGain;
    const std::vector<SampleColumn> columns =
        ComputeSampleColumns(samples, frames, static_cast<float>(z0 * N), f, Wd, false);
    std::vector<juce::Point<float>> upper(static_cast<std::size_t>(Wd));
    std::vector<juce::Point<float>> lower(static_cast<std::size_t>(Wd));
    for (int c = 0; c < Wd; ++c)
    {
        const SampleColumn& column = columns[static_cast<std::size_t>(c)];
        const float x = static_cast<float>(c) + geometry.mHorizontalMargin;
        const float yTop = yc + A * column.mTop;
        upper[static_cast<std::size_t>(c)] = {x, yTop};
        // Pushes the lower edge down where the band is too thin: a silent column centred on 50 at
        // scale 1 runs from 50 to 46.
        lower[static_cast<std::size_t>(c)] = {x, std::min(yc + A * column.mBottom, yTop - 4.0f * geometry.mScale)};
    }
    outline = std::move(upper);
    // The lower edge is appended backwards so the points run round the shape without crossing it.
    outline.insert(outline.end(), lower.rbegin(), lower.rend());
    return outline;
}
} // namespace Veloran::JuceVeloranLib
