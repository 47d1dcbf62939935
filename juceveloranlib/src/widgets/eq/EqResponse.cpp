/*
 * Computes the numbers behind the EQ curves without holding any state. The boost functions build
 * digital second-order sections, which Magnitude evaluates at one angular frequency; the analogue
 * functions give a band's linear magnitude straight from its frequency, gain and quality. The rest
 * reads tables, smooths curves and formats axis labels.
 */
#include "juceveloranlib/src/widgets/eq/EqResponse.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <complex>

namespace Veloran::JuceVeloranLib::EqResponse
{
// Gives gain v at omega 0 and 1 at omega pi, the high shelf the reverse. With v = 1 the numerator
// equals the denominator and the response is flat.
Biquad LowShelfBoost(double k, double v)
{
    const double root2 = std::sqrt(2.0);
    const double root2v = std::sqrt(2.0 * v);
    const double k2 = k * k;
    const double d = 1.0 + root2 * k + k2;
    return {(1.0 + root2v * k + v * k2) / d, 2.0 * (v * k2 - 1.0) / d, (1.0 - root2v * k + v * k2) / d,
            2.0 * (k2 - 1.0) / d, (1.0 - root2 * k + k2) / d};
}

Biquad HighShelfBoost(double k, double v)
{
    const double root2 = std::sqrt(2.0);
    const double root2v = std::sqrt(2.0 * v);
    const double k2 = k * k;
    const double d = 1.0 + root2 * k + k2;
    return {(v + root2v * k + k2) / d, 2.0 * (k2 - v) / d, (v - root2v * k + k2) / d, 2.0 * (k2 - 1.0) / d,
            (1.0 - root2 * k + k2) / d};
}

Biquad PeakBoost(double k, double v, double p)
{
    const double k2 = k * k;
    const double d = 1.0 + p * k + k2;
    return {(1.0 + v * p * k + k2) / d, 2.0 * (k2 - 1.0) / d, (1.0 - v * p * k + k2) / d, 2.0 * (k2 - 1.0) / d,
            (1.0 - p * k + k2) / d};
}

double Magnitude(const Biquad& c, double omega)
{
    const std::complex<double> z1 = std::polar(1.0, -omega);
    const std::complex<double> z2 = z1 * z1;
    const std::complex<double> numerator = c.mB0 + c.mB1 * z1 + c.mB2 * z2;
    const std::complex<double> denominator = 1.0 + c.mA1 * z1 + c.mA2 * z2;
    return std::abs(numerator) / std::abs(denominator);
}

double AnalogLowShelf(double x, double f0, double gainDb, double q)
{
    // a is the square root of the linear gain, so the shelf passes half its decibels at f0 (12 dB
    // gives 6 there) and nears the full gain far below it.
    const double a = std::pow(10.0, gainDb / 40.0);
    const double w = (x / f0) * (x / f0);
    const double s = a * w / (q * q);
    return a * std::sqrt(((a - w) * (a - w) + s) / ((1.0 - a * w) * (1.0 - a * w) + s));
}

double AnalogHighShelf(double x, double f0, double gainDb, double q)
{
    const double a = std::pow(10.0, gainDb / 40.0);
    const double w = (x / f0) * (x / f0);
    const double s = a * w / (q * q);
    return a * std::sqrt(((1.0 - a * w) * (1.0 - a * w) + s) / ((a - w) * (a - w) + s));
}

double AnalogPeak(double x, double f0, double gainDb, double q)
{
    const double a = std::pow(10.0, gainDb / 40.0);
    const double w = (x / f0) * (x / f0);
    // At x = f0, w is 1 and the result is a * a, the full gain; far away on either side it tends
    // to 1.
    const double h = w / (q * q);
    return std::sqrt((a * a * h + (1.0 - w) * (1.0 - w)) / (h / (a * a) + (1.0 - w) * (1.0 - w)));
}

float Lookup(const float* table, std::size_t size, float v)
{
    if (v >= 1.0f)
        return table[size - 1];
    // Written as a negation so that NaN lands here too, before the cast to an index.
    if (!(v >= 0.0f))
        return table[0];
    const float t = static_cast<float>(size - 1) * v;
    const auto index = static_cast<std::size_t>(t);
    const float fraction = t - static_cast<float>(index);
    // Just below v = 1 the product may round up to size - 1, and the next entry would lie past the
    // end.
    const std::size_t next = std::min(index + 1, size - 1);
    return (1.0f - fraction) * table[index] + fraction * table[next];
}

std::vector<float> SmoothCentred(const std::vector<float>& values, int halfWidth)
{
    std::vector<float> smoothed(values.size());
    const int count = static_cast<int>(values.size());
    for (int i = 0; i < count; ++i)
    {
        // The window shrinks near the ends but stays symmetric, so the first and last values pass
        // unchanged.
        const int half = std::min({i, count - 1 - i, halfWidth});
        float sum = 0.0f;
        for (int k = i - half; k <= i + half; ++k)
            sum += values[static_cast<std::size_t>(k)];
        smoothed[static_cast<std::size_t>(i)] = sum / static_cast<float>(2 * half + 1);
    }
    return smoothed;
}

std::string LabelText(double value)
{
    std::string suffix;
    if (value >= 1000.0)
    {
        value /= 1000.0;
        suffix = "K";
    }
    // Cuts rather than rounds: 12761 becomes 12.761, then 12.7 and "12.7K".
    const double cut = std::floor(value * 10.0) * 0.1;
    // 30 * 0.1 is not exactly 3 in binary; the tolerance keeps such a value from being written as
    // 3.0.
    const bool fractional = std::fabs(cut - std::round(cut)) > 1.0e-6;
    return (fractional ? juce::String(cut, 1) : juce::String(static_cast<long long>(std::llround(cut)))).toStdString() +
           suffix;
}
} // namespace Veloran::JuceVeloranLib::EqResponse
