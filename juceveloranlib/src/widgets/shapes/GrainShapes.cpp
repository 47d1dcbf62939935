/*
 * Computes grain envelope curves and turns them into pixel points for a screen. ComputeLayout
 * fixes the baseline, height and margins; BuildCurve samples Level per pixel column and scales the
 * result into that layout. ParseShapeOrder stands apart and reads the shape numbers that Level
 * switches on. The functions keep no state between calls.
 */
#include "juceveloranlib/src/widgets/shapes/GrainShapes.h"

#include "basictools/CException.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace Veloran::JuceVeloranLib::GrainShapes
{
namespace
{
constexpr float kPi = 3.14159265358979f;

// Rises from 0 at x = 0 to 1 at x = m / 2. m must not be 0; Level calls it only for a distance
// below m / 2.
float RaisedCosine(float x, float m)
{
    return (std::sin((2.0f * x / m - 1.0f) * kPi + 2.5f * kPi) + 1.0f) / 2.0f;
}

float SincWindow(float x)
{
    return (std::sin(10.0f * kPi * x + 1.5f * kPi) + 1.0f) / 2.0f;
}

// k must not be 0, or this is 0 / 0; Level's k runs from 0.01 to 10.
float Exponential(float x, float k)
{
    return (std::exp(k * x) - 1.0f) / (std::exp(k) - 1.0f);
}

float AttackRelease(float x, float k)
{
    if (x < 0.25f)
        return 4.0f * x;
    if (x >= 1.0f)
        return 0.0f;
    return Exponential(1.0f - (x - 0.25f) * (4.0f / 3.0f), k);
}

std::string Trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}
} // namespace

float Level(int shape, float p, float d)
{
    // Values from a host or preset may be anything: keep the curve finite.
    p = std::isfinite(p) ? std::clamp(p, 0.0f, 1.0f) : 0.0f;
    const float e = 1.0f - d;
    const float c = d - 0.5f;
    const float k = p * 9.99f + 0.01f;
    switch (shape)
    {
    case 0:
    {
        // m stays within 0.001 .. 0.999, so neither slope divides by 0. With p = 0.5 the peak is
        // at 0.5, and d = 0.75 gives -0.25 / -0.5 = 0.5.
        const float m = 0.998f * p + 0.001f;
        return d <= m ? d / m : (d - 1.0f) / (m - 1.0f);
    }
    case 1:
    {
        // At p = 0, m is 0 and both tests bypass the divisions, leaving a flat 1 for d in 0 .. 1.
        const float m = 0.5f * p;
        if (d < m)
            return d / m;
        return e >= m ? 1.0f : e / m;
    }
    case 2:
    {
        const float m = p;
        if (d < m / 2.0f)
            return RaisedCosine(d, m);
        return e >= m / 2.0f ? 1.0f : RaisedCosine(e, m);
    }
    case 3:
    {
        const float m = 0.24975f * p + 0.00025f;
        return std::exp(-(c * c) / (2.0f * m * m));
    }
    case kSincShape:
    {
        // The formula below would be 0 / 0 at the centre; its limit there is 1.
        if (c == 0.0f)
            return 1.0f;
        const float a = (9.0f * kPi * p + kPi) * c;
        float window = 1.0f;
        if (d < 0.1f)
            window = SincWindow(d);
        else if (e < 0.1f)
            window = SincWindow(e);
        return std::sin(a + 10.0f * kPi) * window / a;
    }
    case 5:
        return Exponential(d, k);
    case 6:
        return Exponential(e, k);
    case 7:
        return AttackRelease(d, k);
    case 8:
        return AttackRelease(e, k);
    default:
        return 0.0f;
    }
}

Layout ComputeLayout(int shape, int width, int height, float scale)
{
    const float h = static_cast<float>(height);
    Layout layout;
    if (shape == kSincShape)
    {
        // Room for the negative lobes.
        layout.mBaseline = 0.2f * h;
        // The peak lies at 0.2 h + 0.7 h = 0.9 h, and the deepest sinc lobe, about -0.22, reaches
        // down to about 0.05 h.
        layout.mHeight = h - 3.0f * (0.1f * h);
    }
    else
    {
        layout.mBaseline = 0.1f * h;
        layout.mHeight = h - 2.0f * (0.1f * h);
    }
    layout.mMargin = std::max(1.0f, 3.0f * scale);
    layout.mWidth = static_cast<float>(width) - 2.0f * layout.mMargin;
    return layout;
}

std::vector<juce::Point<float>> BuildCurve(int shape, float p, int width, const Layout& layout)
{
    std::vector<juce::Point<float>> points;
    if (width < 0)
        return points;
    points.reserve(static_cast<std::size_t>(width) + 1);
    const float left = layout.mMargin;
    const float right = layout.mMargin + layout.mWidth;
    for (int column = 0; column <= width; ++column)
    {
        const auto x = static_cast<float>(column);
        float f = 0.0f;
        // A screen no wider than its margins has mWidth <= 0 and becomes a flat line instead of
        // dividing by 0.
        if (x >= left && x <= right && layout.mWidth > 0.0f)
            f = Level(shape, p, (x - left) / layout.mWidth);
        points.push_back({x, f * layout.mHeight + layout.mBaseline});
    }
    return points;
}

std::vector<int> ParseShapeOrder(const std::string& text, const std::string& owner)
{
    const std::string countError = "[GrainShapeScreen] grainshapescreen should declare at most " +
                                   std::to_string(kShapeCount) +
                                   " shape indexes separated by ',' in the shape-order attribute";
    std::vector<int> order;
    if (Trimmed(text).empty())
        VELORAN_THROW(countError);
    std::size_t start = 0;
    while (start <= text.size())
    {
        // Without a further comma this is text.size(), so start then passes the end and the loop
        // stops. A trailing comma, as in "0,1,", leaves one more, empty item, which throws.
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::string item = Trimmed(text.substr(start, comma - start));
        char* end = nullptr;
        // strtol sets errno on overflow but never clears it, so an old ERANGE would reject a good
        // number.
        errno = 0;
        const long value = std::strtol(item.c_str(), &end, 10);
        if (item.empty() || end == nullptr || *end != '\0' || errno == ERANGE || value < -1000000 || value > 1000000)
            VELORAN_THROW(owner + ": shape-order item '" + item + "' is not a whole number");
        order.push_back(static_cast<int>(value));
        if (order.size() > static_cast<std::size_t>(kShapeCount))
            VELORAN_THROW(countError);
        start = comma + 1;
    }
    return order;
}
} // namespace Veloran::JuceVeloranLib::GrainShapes
