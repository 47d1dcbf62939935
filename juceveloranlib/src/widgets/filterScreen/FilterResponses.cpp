/*
 * Holds the formulas that turn a frequency and filter settings into a level in dB. Several models
 * work in two steps: a helper first turns a control value into a feedback, width, formant set or
 * corner, and the curve function then takes that result for each frequency. The functions keep no
 * state, and most work on the ratio of frequency to cutoff, so cutoffs must not be zero.
 */
#include "juceveloranlib/src/widgets/filterScreen/FilterResponses.h"

#include <algorithm>
#include <cmath>

namespace Veloran::JuceVeloranLib::LumoraShared::FilterResponses
{
namespace
{
// Each X table must rise strictly and match its Y table in length, because Breakpoints divides by
// the step between neighbours.
constexpr std::array<float, 13> kBrennX = {0.0f,  0.18f, 0.3f,  0.4f, 0.5f,  0.6f, 0.7f,
                                           0.75f, 0.8f,  0.85f, 0.9f, 0.95f, 1.0f};
constexpr std::array<float, 13> kBrennY = {0.009999f, 0.735f,  1.13f,  1.43f,   1.8f,    2.1f,   2.74f,
                                           3.15f,     3.5785f, 3.715f, 3.7516f, 3.7758f, 3.7758f};
constexpr std::array<float, 8> kQ47X = {0.0f,        0.15873016f, 0.31746033f, 0.47619048f,
                                        0.63492066f, 0.7936508f,  0.95238096f, 0.984127f};
constexpr std::array<float, 8> kQ47Y = {0.009999f, 0.009999f, 0.5877f, 1.1012638f, 2.0f, 3.027f, 3.669f, 3.8615f};
constexpr std::array<float, 6> kDask8X = {0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f};
constexpr std::array<float, 6> kDask8Y = {0.15f, 0.55f, 1.125f, 2.1f, 2.8f, 3.525f};

using Row = std::array<float, 4>;
// The three formant tables share their indices: the row is the vowel position and the column the
// formant.
constexpr std::array<Row, 5> kFormantFrequency = {Row{650, 1080, 2650, 2900}, Row{400, 1620, 2400, 2800},
                                                  Row{290, 1870, 2800, 3250}, Row{400, 800, 2600, 2800},
                                                  Row{202, 1400, 2200, 3800}};
constexpr std::array<Row, 5> kFormantGain = {Row{0, -6, -7, -8}, Row{0, -12, -9, -12}, Row{0, -15, -18, -20},
                                             Row{0, -10, -12, -12}, Row{0, -12, -19, -20}};
constexpr std::array<Row, 5> kFormantBandwidth = {Row{80, 90, 120, 130}, Row{40, 80, 100, 120}, Row{40, 90, 100, 120},
                                                  Row{40, 80, 100, 120}, Row{40, 60, 100, 120}};

float Lerp(float a, float b, float t)
{
    return a + (b - a) * t;
}

// The four-pole denominator of the Brenn and Q47 models.
float FourPole(float g, float c)
{
    // With g = w² this is |(1 + jw)⁴ + c|². It reaches zero at g = 1 and c = 4, so the feedback
    // tables end below 4 to keep the peak finite.
    const float h = g + 1.0f;
    return (2.0f * g * (g - 6.0f) + c + 2.0f) * c + h * h * h * h;
}
} // namespace

// Needs at least two points. Values outside the table are not clamped but extend the first or last
// segment. For Dask8, 0.5 stops at the point 0.6 and gives 1.125 + 0.975 * 0.1 / 0.2 = 1.6125.
float Breakpoints(const float* xs, const float* ys, std::size_t count, float value)
{
    std::size_t i = 1;
    while (i + 1 < count && !(value <= xs[i]))
        ++i;
    return ys[i - 1] + (ys[i] - ys[i - 1]) * (value - xs[i - 1]) / (xs[i] - xs[i - 1]);
}

float Tolk(float x, float cutoff, float resonance, bool bandPass, float morph)
{
    // Damping falls from 2 at resonance 0 to about 0.036 at 1, never to zero, so the band-pass
    // peak goes from about -6 dB to 29 dB.
    const float k = (1.0f - resonance) * 1.9636412f + 0.036358833f;
    const float w = x / cutoff;
    // Morph 0 leaves -1, a low pass; 1 leaves w², a high pass; 0.5 cancels at the cutoff and gives
    // a notch.
    const float c = bandPass ? w : morph * w * w + (morph - 1.0f);
    const float d = 1.0f - w * w;
    return 10.0f * std::log10(c * c / (d * d + w * w * k * k));
}

float SkarnWidth(int mode, float normalisedWidth)
{
    return mode == 2 ? 5.0f + 45.0f * normalisedWidth : 70.0f + 130.0f * normalisedWidth;
}

float Skarn(float x, float cutoff, int mode, float width)
{
    if (mode < 0 || mode > 3)
        return 0.0f;
    // A width of 50 gives r = 2, so the two edges lie one octave to each side of the cutoff.
    const float r = mode >= 2 ? std::pow(2.0f, 0.02f * width) : 1.0f;
    const float low = mode == 2 ? cutoff / r : mode == 3 ? cutoff * r : cutoff;
    const float high = mode == 2 ? cutoff * r : mode == 3 ? cutoff / r : cutoff;
    const float x4 = x * x * x * x;
    const float l4 = low * low * low * low;
    const float h4 = high * high * high * high;
    const float lp = l4 / (x4 + l4);
    const float hp = x4 / (x4 + h4);
    // Mode 2 takes the louder of two sides that lie apart, leaving a dip between them. Mode 3
    // multiplies two that overlap, leaving a band.
    const float value = mode == 0 ? lp : mode == 1 ? hp : mode == 2 ? std::max(hp, lp) : hp * lp;
    return 100.0f * std::log10(value);
}

float Phaser(float x, float cutoff, int stages)
{
    // The angle runs from π at low frequencies through π/2 at the cutoff down to 0. Four stages
    // therefore turn a full circle at the cutoff, which gives a peak near 0 dB, while two turn
    // half a circle and give a notch.
    const float angle = std::atan2(2.0f * cutoff * x, x * x - cutoff * cutoff);
    return 10.0f * std::log10(std::cos(static_cast<float>(stages) * angle) + 1.0f) - 2.9896998f;
}

float BrennFeedback(float resonance)
{
    return Breakpoints(kBrennX.data(), kBrennY.data(), kBrennX.size(), resonance);
}

float Brenn(float x, float cutoff, float feedback)
{
    const float w = x / cutoff;
    return 20.0f * std::log10(1.7857f / FourPole(w * w, feedback));
}

float Q47Feedback(float resonance)
{
    // The factor is the last X entry, so resonance 1 lands on the final breakpoint.
    return Breakpoints(kQ47X.data(), kQ47Y.data(), kQ47X.size(), resonance * 0.984127f);
}

float Q47(float x, float cutoff, float feedback, int type)
{
    const float w = x / cutoff;
    const float g = w * w;
    const float h = g + 1.0f;
    const float c = feedback;
    float n = 1.0f;
    float d = FourPole(g, c);
    // Both n and d are squared magnitudes, hence the factor 10 below. An unknown type keeps n = 1
    // over the four-pole denominator.
    switch (type)
    {
    case 0:
        n = (0.0025f * g + 2.4426565f) * h * h;
        break;
    case 1:
        n = 1.7857f;
        break;
    case 2:
        n = (h * g + 0.08f) * g + 0.0016f;
        // Replaces the four-pole denominator with the three-pole one, |(1 + jw)³ + c|².
        d = h * h * h - (6.0f * g - c - 2.0f) * c;
        break;
    case 3:
        n = h * h * g;
        break;
    case 4:
        n = (g + 0.09f) * (g + 0.09f);
        break;
    case 5:
        n = ((g - 1.0f) * g - 1.0f) * g + 1.0f;
        break;
    case 6:
        n = ((g - 6.072674f) * g + 9.220571f) * g + 0.0010530025f;
        break;
    default:
        break;
    }
    return 10.0f * std::log10(n / d);
}

float Dask8Feedback(float resonance)
{
    return Breakpoints(kDask8X.data(), kDask8Y.data(), kDask8X.size(), resonance);
}

float Dask8(float x, float cutoff, float feedback, int type)
{
    const float w = x / cutoff;
    const float g = w * w;
    const float h = g + 1.0f;
    const float n = type == 0 ? (0.0025f * g + 2.4426565f) * h * h : type == 1 ? 1.7857f : 1.0f;
    return 10.0f * std::log10(n / (h * h * h - (6.0f * g - feedback - 2.0f) * feedback));
}

Formants FormantsAt(float frequencyFactor, float qualityFactor, float vowel)
{
    // A vowel that is not finite becomes 0, since converting it to an integer index would be
    // undefined.
    const float v = std::isfinite(vowel) ? std::clamp(vowel, 0.0f, 4.0f) : 0.0f;
    const int d = std::min(static_cast<int>(std::floor(v)), 4);
    // At vowel 4 the next row wraps to 0 with t = 0, so row 4 is used unmixed and the index stays
    // in range. Vowel 1.5 mixes rows 1 and 2 equally, with a first formant of 345.
    const int e = (d + 1) % 5;
    const float t = v - static_cast<float>(d);
    const auto row = [](const std::array<Row, 5>& table, int index) { return table[static_cast<std::size_t>(index)]; };
    Formants formants;
    for (std::size_t k = 0; k < 4; ++k)
    {
        const float f = Lerp(row(kFormantFrequency, d)[k], row(kFormantFrequency, e)[k], t);
        formants.mFrequency[k] = frequencyFactor * f;
        formants.mGain[k] = std::pow(10.0f, 0.05f * Lerp(row(kFormantGain, d)[k], row(kFormantGain, e)[k], t));
        // Uses f before the frequency factor, so shifting the formants leaves their quality
        // unchanged. Vowel 0 gives 650 / 80 = 8.125 for the first.
        formants.mQuality[k] = qualityFactor * f / Lerp(row(kFormantBandwidth, d)[k], row(kFormantBandwidth, e)[k], t);
    }
    return formants;
}

float Formant(float x, const Formants& formants)
{
    float sum = 0.0f;
    for (std::size_t k = 0; k < 4; ++k)
    {
        const float u = x / formants.mFrequency[k];
        const float q = formants.mQuality[k];
        const float d = 1.0f - u * u;
        // At the centre u = 1 and d = 0, so the root is 1 / q and the term equals the gain
        // whatever the quality.
        sum += u * formants.mGain[k] / (std::sqrt(u * u / (q * q) + d * d) * q);
    }
    return 20.0f * std::log10(sum) + 15.0f;
}

// For a mode outside 0 to 2 both outputs keep their old values, so the caller must have set them.
void LpgCorner(int mode, float level, float& corner, float& offset)
{
    if (mode < 0 || mode > 2)
        return;
    const float floor = mode == 0 ? 0.145f : mode == 1 ? 0.096f : 0.125f;
    // Maps level 0 to 1 onto floor to 1, so the gate never closes fully. In mode 1, level 0 gives
    // b = 0.096 and a corner near 561, and level 1 gives 15000.
    const float b = floor + (1.0f - floor) * level;
    if (mode == 0)
    {
        corner = b < 0.25f ? 4543.0f * b + 1.0f : (75925.0f - 36314.0f * b) * b - 15575.0f;
        offset = b >= 0.8f ? 10.0f * b - 10.0f : b >= 0.5f ? 30.8f * b - 26.6f : 427.0f * b - 130.0f - 377.0f * b * b;
    }
    else if (mode == 1)
    {
        corner = b >= 0.6f ? 28750.0f * b - 13750.0f : 5831.66f * b + 1.0f;
        offset = b < 0.3f ? 654.0f * b - 132.0f - 785.0f * b * b : b < 0.5f ? 32.3f * b - 16.1f : 0.0f;
    }
    else
    {
        corner = b < 0.25f ? 163.0f * b + 1.0f : (17884.0f * b - 7844.0f) * b + 885.0f;
        // The pieces meet at b = 0.25 near -20.2 dB. The max in the middle one keeps the
        // logarithm's argument positive, with -120 dB as the lowest result.
        if (b <= 0.25f)
            offset = 568.0f * b - 130.78f - 503.0f * b * b;
        else if (b <= 0.5f)
            offset = 20.0f * std::log10(std::max((11.9f - 11.0f * b) * b - 2.19f, 0.000001f));
        else
            offset = 0.0f;
    }
}

float Lpg(float x, float corner, float offset)
{
    const float w = x / corner;
    const float a = w * w;
    // The denominator is practically 1 + a², a second-order low pass without a peak, about -3 dB
    // at the corner before the offset is added.
    return 10.0f * std::log10(1.0f / ((1.0f - a) * (1.0f - a) + 1.9999999f * a)) + offset;
}
} // namespace Veloran::JuceVeloranLib::LumoraShared::FilterResponses
