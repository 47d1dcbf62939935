#pragma once

#include "basictools/TestAccess.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace juce::dsp
{
class FFT;
}

namespace Veloran
{
// Set-up of a single-precision real FFT of one power-of-two length, kept between
// blocks so that the transforms themselves never allocate.
// Forward output is the packed complex form: bin k is the pair (2k, 2k + 1), real
// then imaginary, for k = 0 .. N/2 (N + 2 floats); the forward transform is not
// scaled, the inverse divides by N.
class FFTHelper
{
public:
    FFTHelper();
    ~FFTHelper();
    FFTHelper(const FFTHelper&) = delete;
    FFTHelper& operator=(const FFTHelper&) = delete;

    // Prepares for length n; a length that is not a power of two is prepared for
    // the power of two below it. Does nothing when n is the current length.
    void SetSize(uint64_t n);
    void Setup(uint64_t n) { SetSize(n); }


    // input: N real samples; output: N + 2 floats. Input and output may not overlap.
    void ForwardRealToComplex(const float* input, float* output);

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void Release();

    uint64_t mSize = 0;
    int mOrder = -1;
    std::unique_ptr<juce::dsp::FFT> mSpec;
    std::vector<float> mWork; // 2N floats, the in-place buffer of the transform
};
} // namespace Veloran
