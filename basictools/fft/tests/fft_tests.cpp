/*
 * Compares FFTHelper with a directly summed DFT and with a sine of known magnitude, and reads
 * through Inside which order and length SetSize prepared. The random signals are seeded with their
 * length, so a failing length can be run again on the same samples.
 */
#include "basictools/fft/FFTHelper.h"
#include "basictools/fft/tests/Inside.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

using Veloran::FFTHelper;
using Veloran::Inside;

namespace
{
// Reference spectrum, summed term by term in double. It is unscaled and covers bins 0 to N/2, so
// it can be compared with the forward transform bin by bin.
std::vector<std::complex<double>> DirectDft(const std::vector<float>& x)
{
    const size_t n = x.size();
    std::vector<std::complex<double>> out(n / 2 + 1);
    for (size_t k = 0; k <= n / 2; ++k)
    {
        std::complex<double> sum;
        for (size_t j = 0; j < n; ++j)
            sum += static_cast<double>(x[j]) * std::polar(1.0, -2.0 * M_PI * double(k) * double(j) / double(n));
        out[k] = sum;
    }
    return out;
}

std::vector<float> RandomSignal(size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<float> x(n);
    for (auto& v : x)
        v = dist(rng);
    return x;
}
} // namespace

TEST(FFTHelper, PreparesOnlyWhenTheLengthChanges)
{
    FFTHelper fft;
    EXPECT_EQ(Inside(fft).GetOrder(), -1);
    fft.SetSize(2048);
    fft.SetSize(2048);
    EXPECT_EQ(Inside(fft).GetOrder(), 11);
    fft.SetSize(4096);
    EXPECT_EQ(Inside(fft).GetOrder(), 12);
}

TEST(FFTHelper, LengthThatIsNotAPowerOfTwoUsesThePowerBelow)
{
    FFTHelper fft;
    fft.SetSize(1000);
    EXPECT_EQ(Inside(fft).GetSize(), 1000u);
    EXPECT_EQ(Inside(fft).GetOrder(), 9);
    EXPECT_EQ(Inside(fft).GetTransformLength(), 512u);
}

TEST(FFTHelper, ZeroLengthPreparesNothingAndTransformsAreNoOps)
{
    FFTHelper fft;
    fft.SetSize(64);
    fft.SetSize(0);
    // The preparation for 64 must be gone, not merely unused.
    EXPECT_EQ(Inside(fft).GetOrder(), -1);
    float in[4] = {1, 2, 3, 4};
    float out[4] = {9, 9, 9, 9};
    fft.ForwardRealToComplex(in, out);
    // The 9 written beforehand survives because the transform returns before it touches the
    // output.
    EXPECT_EQ(out[0], 9.0f);
}

class FFTAgainstDft : public testing::TestWithParam<size_t>
{};

TEST_P(FFTAgainstDft, ForwardMatchesDirectDft)
{
    const size_t n = GetParam();
    FFTHelper fft;
    fft.SetSize(n);
    const auto x = RandomSignal(n, static_cast<unsigned>(n));
    std::vector<float> spectrum(n + 2);
    fft.ForwardRealToComplex(x.data(), spectrum.data());

    const auto expected = DirectDft(x);
    // Unscaled bins grow with the length, and so does the allowed error: 0.0064 for 64 samples,
    // about 0.1 for 1024.
    const double tolerance = 1e-4 * double(n);
    for (size_t k = 0; k <= n / 2; ++k)
    {
        EXPECT_NEAR(spectrum[2 * k], expected[k].real(), tolerance) << "bin " << k;
        EXPECT_NEAR(spectrum[2 * k + 1], expected[k].imag(), tolerance) << "bin " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Lengths, FFTAgainstDft, testing::Values(size_t{2}, size_t{8}, size_t{64}, size_t{1024}));

TEST(FFTHelper, FullScaleSineLandsInItsBin)
{
    const size_t n = 256;
    FFTHelper fft;
    fft.SetSize(n);
    std::vector<float> x(n);
    for (size_t j = 0; j < n; ++j)
        x[j] = static_cast<float>(std::sin(2.0 * M_PI * 8.0 * double(j) / double(n)));
    std::vector<float> spectrum(n + 2);
    fft.ForwardRealToComplex(x.data(), spectrum.data());
    // Unscaled: a unit sine in bin 8 has magnitude N/2.
    EXPECT_NEAR(std::hypot(spectrum[16], spectrum[17]), n / 2.0, 1e-2);
    // Floats 18 and 19 are bin 9. Eight whole periods fit in the 256 samples, so nothing leaks
    // into the neighbouring bin.
    EXPECT_NEAR(std::hypot(spectrum[18], spectrum[19]), 0.0, 1e-2);
}
