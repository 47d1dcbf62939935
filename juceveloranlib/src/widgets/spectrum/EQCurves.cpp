/*
 * Computes the levels and shapes that the EQ display draws, as free functions that keep no state
 * between calls. FixedEQBands turns nine parameter values into five bands, and EQBandResponseDb
 * rates one band at one frequency, so a whole curve is the sum of five results in dB.
 * FilterResonanceQ supplies the Q values for a FilterPair, whose active stages
 * FilterPairResponseDb adds up in the same way. SimpleBandPassOutline works on handle positions
 * alone and needs no frequencies.
 */
#include "juceveloranlib/src/widgets/spectrum/EQCurves.h"

#include <algorithm>
#include <cmath>

namespace Veloran::JuceVeloranLib
{
namespace
{
// A response that reaches zero (a high pass at 0 Hz) is drawn at the bottom, not at minus infinity.
constexpr float kFloorDb = -300.0f;

float Db10(double ratio)
{
    // Negative, infinite and NaN ratios give 0 dB, so a broken value adds nothing to a sum.
    if (!(ratio > 0.0) || !std::isfinite(ratio))
        return ratio == 0.0 ? kFloorDb : 0.0f;
    return std::max(static_cast<float>(10.0 * std::log10(ratio)), kFloorDb);
}

float ShelfQ(float curve)
{
    return 0.307f * curve + 0.4f;
}
} // namespace

float EQBandResponseDb(const EQBand& band, float frequency)
{
    // The square of a is the amplitude gain: +20 dB gives a = 3.162, and at the bell's centre (i =
    // 1) nb / mb is a^4 = 100, which is 20 dB again.
    const double a = std::pow(10.0, 0.025 * band.mGainDb);
    // The lower limits here and on Q keep the divisions finite when a parameter reads 0.
    const double f = std::max(band.mFrequency, 1.0e-3f);
    const double i = (frequency / f) * (frequency / f);
    const double q = std::max(band.mQ, 1.0e-3f);
    const double j = 1.0 / (q * q);
    double nb = 1.0;
    double mb = 1.0;
    switch (band.mType)
    {
    case EQBand::Type::kBell:
        nb = j * i * a * a + (1.0 - i) * (1.0 - i);
        mb = j * i / (a * a) + (1.0 - i) * (1.0 - i);
        break;
    case EQBand::Type::kLowShelf:
        // At 0 Hz nb / mb is a^4, the full gain; far above the corner both grow as a * a * i * i
        // and the shelf returns to 0 dB. The high shelf mirrors this.
        nb = a * a * ((a - i) * (a - i) + a * j * i);
        mb = (1.0 - a * i) * (1.0 - a * i) + a * j * i;
        break;
    case EQBand::Type::kHighShelf:
        nb = a * a * ((1.0 - a * i) * (1.0 - a * i) + a * j * i);
        mb = (a - i) * (a - i) + a * j * i;
        break;
    }
    return Db10(nb / mb);
}

std::array<EQBand, 5> FixedEQBands(float lowFrequency, float lowGain, float lowCurve, float bellFrequency,
                                   float bellGain, float bellQ, float highFrequency, float highGain, float highCurve)
{
    using Type = EQBand::Type;
    // Exponential from 0.1 at 0 to 12 at 1, with fine steps at the low end: 0.5 gives about 1.0.
    const float q = 0.1f + 11.9f * (std::exp(5.0f * bellQ) - 1.0f) / (std::exp(5.0f) - 1.0f);
    return {{
        {Type::kLowShelf, lowFrequency, ShelfQ(lowCurve), lowGain},
        {Type::kBell, lowFrequency, 0.70710677f, -0.9f * lowCurve * lowGain},
        {Type::kBell, bellFrequency, q, bellGain},
        {Type::kHighShelf, highFrequency, ShelfQ(highCurve), highGain},
        {Type::kBell, highFrequency, 0.70710677f, -0.9f * highCurve * highGain},
    }};
}

float FilterResonanceQ(float x)
{
    // r runs from 0 to 1 and rises fastest at first; x = 0.5 gives r = 0.756 and a Q of about
    // 1.94.
    const float r = (std::exp(-2.26f * x) - 1.0f) / (std::exp(-2.26f) - 1.0f);
    return 1.0f / ((1.0f - r) * 1.9636412f + 0.036358833f);
}

float FilterPairResponseDb(const FilterPair& filters, float frequency)
{
    float value = 0.0f;
    if (filters.mLowPassActive)
    {
        // g is the squared frequency ratio. At the corner g = 1 and the ratio is q * q, so a Q of
        // 0.5 reads -6 dB.
        const double g = std::pow(frequency / std::max(filters.mLowPassFrequency, 1.0e-3f), 2.0);
        const double q = filters.mLowPassQ;
        value += Db10(1.0 / ((1.0 - g) * (1.0 - g) + g / (q * q)));
    }
    if (filters.mHighPassActive)
    {
        const double g = std::pow(frequency / std::max(filters.mHighPassFrequency, 1.0e-3f), 2.0);
        const double q = filters.mHighPassQ;
        value += Db10(g * g / ((1.0 - g) * (1.0 - g) + g / (q * q)));
    }
    // Two stages at the floor would add up to -600 dB.
    return std::max(value, kFloorDb);
}

std::vector<juce::Point<float>> SimpleBandPassOutline(juce::Point<float> h0, juce::Point<float> h1, float pad)
{
    const juce::Point<float> a(h0.x - pad, 0.0f);
    const juce::Point<float> d(h1.x + pad, 0.0f);
    if (h0.x > h1.x)
    {
        // The slopes A-H0 and D-H1, as whole lines, meet at the apex.
        const juce::Point<float> r = h0 - a;
        const juce::Point<float> s = h1 - d;
        const float cross = r.x * s.y - r.y * s.x;
        juce::Point<float> apex = (h0 + h1) * 0.5f;
        // Parallel slopes have no crossing, so the midpoint stays as the apex.
        if (std::fabs(cross) > 1.0e-9f)
        {
            const juce::Point<float> q = d - a;
            const float t = (q.x * s.y - q.y * s.x) / cross;
            apex = a + r * t;
        }
        return {a, apex, d};
    }
    if (h0.x == h1.x)
        return {a, h0, d};
    return {a, h0, h1, d};
}
} // namespace Veloran::JuceVeloranLib
