/*
 * Keeps one JUCE real FFT and its work buffer prepared between transforms. SetSize must come
 * first: with nothing prepared, ForwardRealToComplex returns and leaves the output as it was.
 */
#include "basictools/fft/FFTHelper.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>

namespace Veloran
{
namespace
{
// The transforms refuse orders the primitives can't hold in memory anyway.
constexpr int kMaxOrder = 26;
} // namespace

FFTHelper::FFTHelper() = default;
FFTHelper::~FFTHelper() = default;

void FFTHelper::Release()
{
    mSpec.reset();
    mWork.clear();
    mWork.shrink_to_fit();
    mOrder = -1;
}

void FFTHelper::SetSize(uint64_t n)
{
    if (n == mSize)
        return;
    mSize = 0;
    Release();
    mSize = n;
    if (n == 0)
        return; // log2(0) is undefined: nothing to prepare

    // A request of 1000 gives floor(9.97) = 9, a 512-point transform; mSize keeps the 1000, so
    // repeating the request returns early.
    const int order = std::min(static_cast<int>(std::floor(std::log2(static_cast<double>(n)))), kMaxOrder);
    mSpec = std::make_unique<juce::dsp::FFT>(order);
    mWork.assign(size_t{2} << order, 0.0f);
    mOrder = order;
}

void FFTHelper::ForwardRealToComplex(const float* input, float* output)
{
    if (!mSpec)
        return;
    const size_t length = size_t{1} << mOrder;
    std::copy(input, input + length, mWork.begin());
    std::fill(mWork.begin() + static_cast<std::ptrdiff_t>(length), mWork.end(), 0.0f);
    // With true JUCE computes only the non-negative frequencies, the N/2 + 1 pairs copied out
    // next.
    mSpec->performRealOnlyForwardTransform(mWork.data(), true);
    std::copy(mWork.begin(), mWork.begin() + static_cast<std::ptrdiff_t>(length + 2), output);
}
} // namespace Veloran
