#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// The computations behind the harmonic oscillator view, free of any
// component or OpenGL state: the logarithmic frequency axis, the bars of the
// partials and the band of the effect's range.
namespace Veloran::JuceVeloranLib::HarmonicMath
{
constexpr std::size_t kPartialCount = 512;
constexpr std::size_t kFeedbackBytes = kPartialCount * 3 * sizeof(float);

struct Partial
{
    float mFrequency = 1.0f;
    float mUpper = 0.0f;
    float mLower = 0.0f;
};
using Partials = std::array<Partial, kPartialCount>;
// The partials of a feedback block of exactly kFeedbackBytes.
Partials ReadPartials(const std::uint8_t* bytes);

// A fast base-10 logarithm of a positive float (exponent and a cubic of the mantissa).
float FastLog10(float v);

struct Axis
{
    float mSlope = 1.0f;
    float mOffset = 1.0f;
    float X(float frequency) const { return FastLog10(frequency) * mSlope + mOffset; }
};
// The axis from minFrequency at 0 to maxFrequency at width - 1.
Axis MakeAxis(float minFrequency, float maxFrequency, int width);

// 0 .. 1 over -60 .. 0 dB; nothing below 0.001.
float BarHeight(float amplitude);
// 255 x factor, rounded half to even, within 0 .. 255.
std::uint8_t AlphaByte(float factor);

// The effect's range in partial-index units.
struct Window
{
    float mStart = 0.0f;
    float mEnd = 0.0f;
};
Window MakeWindow(int mode, float centre, float size);
// The partials shown: the count rounded up, capped by the limit's item index.
int ShownPartials(float count, int limitIndex);

// Rectangles from (x0, y0) to (x1, y1), y upwards, and quads over the full
// height whose alpha runs from the left edge's to the right edge's.
struct Rect
{
    float mX0, mY0, mX1, mY1;
    juce::Colour mColour;
};
struct BandQuad
{
    float mX0, mX1;
    juce::Colour mLeft, mRight;
};
struct Frame
{
    std::vector<Rect> mRects;
    std::vector<BandQuad> mBand;
};
struct FrameInput
{
    float mWidth = 0.0f;
    float mHeight = 0.0f;
    float mScale = 1.0f;
    float mMinFrequency = 1.0f;
    Axis mAxis;
    Window mWindow;
    int mShown = 0;
    float mProgress = 0.0f;
    juce::Colour mBarColour{0xFFFFFFFFu};
    juce::Colour mSelectedColour{0xFFFFFFFFu};
};
// The centre line; with partials, their bars and the effect's band.
Frame BuildFrame(const FrameInput& input, const Partials* partials);
} // namespace Veloran::JuceVeloranLib::HarmonicMath
