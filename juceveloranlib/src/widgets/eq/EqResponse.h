#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

// The EQ editors' display maths, kept free of components so that the
// curves can be checked without a display.
namespace Veloran::JuceVeloranLib::EqResponse
{
// A second-order section with a0 = 1.
struct Biquad
{
    double mB0 = 1.0;
    double mB1 = 0.0;
    double mB2 = 0.0;
    double mA1 = 0.0;
    double mA2 = 0.0;
};

// Boost designs over K = tan(pi f / rate) and the linear gain V >= 1; a cut
// is the reciprocal of the boost of the same V.
Biquad LowShelfBoost(double k, double v);
Biquad HighShelfBoost(double k, double v);
// p = 1 / (quality x bandwidth correction).
Biquad PeakBoost(double k, double v, double p);
// |H(e^jw)| at the angular frequency omega (radians per sample).
double Magnitude(const Biquad& section, double omega);

// The analogue responses of a band at frequency x: f0 the band's frequency,
// gainDb its gain and q its quality.
double AnalogLowShelf(double x, double f0, double gainDb, double q);
double AnalogHighShelf(double x, double f0, double gainDb, double q);
double AnalogPeak(double x, double f0, double gainDb, double q);

// A table read by linear interpolation on equal steps of v: v >= 1 gives the
// last entry, v < 0 (or not a number) the first.
float Lookup(const float* table, std::size_t size, float v);
template <std::size_t N>
float Lookup(const std::array<float, N>& table, float v)
{
    return Lookup(table.data(), N, v);
}

// A centred moving average whose half-width at i is min(i, n - 1 - i, halfWidth).
std::vector<float> SmoothCentred(const std::vector<float>& values, int halfWidth);

// An axis label: values of 1000 or more in thousands with "K", cut down to
// one decimal, the decimal written only when there is one.
std::string LabelText(double value);

// The tables of the five-band and the legacy editors.
constexpr std::array<float, 11> kFrequencyTable = {20.0f,     130.105f,  319.81f,   661.677f,   1204.197f, 2018.0f,
                                                   3242.058f, 5129.896f, 8095.801f, 12761.026f, 20000.0f};
constexpr std::array<float, 19> kGainTable = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f,
                                              2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 9.0f, 10.0f};
constexpr std::array<float, 6> kQualityTable = {1.0f, 2.0f, 4.0f, 8.0f, 16.0f, 20.0f};
} // namespace Veloran::JuceVeloranLib::EqResponse
