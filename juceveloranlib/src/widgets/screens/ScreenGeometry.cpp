/*
 * Turns parameter values into curve points, rectangles, an alpha and indices, holding no state and
 * drawing nothing. The screens pass in their size and values and paint or select from the result.
 * Odd floats are caught before they index the table or become integers, because such conversions
 * are undefined for NaN.
 */
#include "juceveloranlib/src/widgets/screens/ScreenGeometry.h"

#include <algorithm>
#include <cmath>

namespace Veloran::JuceVeloranLib::ScreenGeometry
{
namespace
{
// Entry i belongs to drive i / 10, so eleven entries bound ten equal intervals.
constexpr std::array<float, 11> kSteepness = {1.0f, 1.2f, 1.5f, 1.8f, 2.1f, 2.6f, 3.0f, 3.7f, 4.5f, 5.45f, 6.0f};
} // namespace

float DistortionSteepness(float drive)
{
    // Drive 1 has to leave here: it would scale to i = 10, and kSteepness[i + 1] would read past
    // the end.
    if (drive >= 1.0f)
        return kSteepness.back();
    // NaN lands here too: a parameter that reads garbage draws the flattest curve.
    if (!(drive >= 0.0f))
        return kSteepness.front();
    const float scaled = 10.0f * drive;
    // Drive 0.55 scales to 5.5, so i = 5 and f = 0.5: halfway between 2.6 and 3.0, which is 2.8.
    const auto i = static_cast<std::size_t>(scaled);
    const float f = scaled - static_cast<float>(i);
    return (1.0f - f) * kSteepness[i] + f * kSteepness[i + 1];
}

std::vector<juce::Point<float>> DistortionCurve(int width, int height, float gap, float steepness)
{
    std::vector<juce::Point<float>> points;
    if (width <= 0)
        return points;
    points.reserve(static_cast<std::size_t>(width));
    const float span = static_cast<float>(height) - std::trunc(gap);
    for (int i = 0; i < width; ++i)
    {
        // x falls from 1 at the left edge towards -1, since screen y grows downwards and the curve
        // must start at the bottom.
        const float x = 1.0f - 2.0f * static_cast<float>(i) / static_cast<float>(width);
        points.emplace_back(static_cast<float>(i), (std::tanh(x * steepness) + 1.0f) * span * 0.5f + gap);
    }
    return points;
}

Room ReverbRoom(int width, int height, float size)
{
    // A normalised value; garbage must not reach the integer conversions.
    const double v = std::isfinite(size) ? std::clamp(static_cast<double>(size), 0.0, 1.0) : 0.0;
    const double s = (v + 1.0) * 0.5;
    const int sw = static_cast<int>(width * s);
    const int sh = static_cast<int>(height * s);
    const int mw = static_cast<int>(sw * 0.1);
    const int mh = static_cast<int>(sh * 0.1);
    const int tx = (width - sw) / 2;
    const int ty = (height - sh) / 2;
    const int bw = sw - mw;
    const int bh = sh - mh;
    const int fw = static_cast<int>(bw * 0.9);
    const int fh = static_cast<int>(bh * 0.9);
    const int fx = static_cast<int>(bw * 0.1 + mw + tx);
    Room room;
    room.mBack = {tx, ty + mh, bw, bh};
    room.mFront = {fx, ty, fw, fh};
    const auto line = [](int x1, int y1, int x2, int y2) {
        return juce::Line<float>(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
                                 static_cast<float>(y2));
    };
    room.mEdges = {line(tx, ty + mh, fx, ty), line(tx + bw, ty + mh, fx + fw, ty), line(tx, ty + mh + bh, fx, ty + fh),
                   line(tx + bw, ty + mh + bh, fx + fw, ty + fh)};
    return room;
}

std::uint8_t ReverbFillAlpha(float fill)
{
    const float a = fill * 0.5f;
    // The negated test sends NaN to 0 as well as zero and negative values.
    if (!(a > 0.0f))
        return 0;
    if (a >= 1.0f)
        return 255;
    return static_cast<std::uint8_t>(std::round(a * 255.0f));
}

int SingleModeVoice(int count, float value)
{
    if (count <= 0 || !std::isfinite(value))
        return 0;
    // With count 4, -0.4 gives -1.2 and rounds to -1; % keeps the sign, so adding count makes it
    // 3.
    const auto d = static_cast<long>(std::lround(static_cast<double>(count - 1) * value));
    return static_cast<int>(((d % count) + count) % count);
}

int StompPanelSlot(const std::string& name, int slotCount)
{
    if (name.size() < 7 || name.compare(0, 6, "Effect") != 0)
        return -1;
    const char last = name.back();
    if (last < '0' || last > '9')
        return -1;
    const int n = last - '0';
    return n >= 1 && n <= slotCount ? n - 1 : -1;
}

float DiscreteValue(int index, int count)
{
    return count > 1 ? static_cast<float>(index) / static_cast<float>(count - 1) : 0.0f;
}
} // namespace Veloran::JuceVeloranLib::ScreenGeometry
