#pragma once

#include "basictools/TestAccess.h"
#include "basictools/fft/FFTHelper.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// The analyser's computations without a component: the frequency axis of the
// plotted points, the framing, windowing, FFT and per-point reduction of a
// stream, the time smoothing and the curve geometry. Message thread.

// log10 by a polynomial of the mantissa: the axis positions use it.
float FastLog10(float x);
// n values from a to b, geometric (base 10) on a log axis, arithmetic otherwise.
void FillSpacedValues(float a, float b, bool log, std::size_t n, float* out);

struct SpectrumSettings
{
    bool mLogAxis = true;
    std::uint64_t mWindowSize = 16384;
    bool mWindowFollowsRate = false;
    // Absent: -1.
    float mOverlapFactor = -1.0f;
    float mHopMs = -1.0f;
    float mMinFrequency = 1.0f;
    float mMaxFrequency = 22050.0f;
    float mTimeAverageMs = 70.0f;
    float mTiltAmount = 0.0f;
    float mTiltCentre = 1000.0f;
};

// The FFT size for a rate: the window size, doubled per octave of the rate
// above 44.1 kHz when the window follows the rate.
std::uint64_t SpectrumWindowSize(const SpectrumSettings& settings, float rate);
// The hop between frames, in samples (0 .. n).
std::uint64_t SpectrumHopSize(const SpectrumSettings& settings, std::uint64_t n, float rate);

struct SpectrumGridLine
{
    float mX = 0.0f;
    bool mShortened = false;
};

struct SpectrumLabel
{
    float mX = 0.0f;
    std::string mText;
};

// The plotted points' frequencies, band edges and tilt, and the grid.
struct SpectrumAxis
{
    bool mLog = true;
    std::size_t mPoints = 0;
    float mBinWidth = 0.0f;
    // The highest frequency the bins give (below Nyquist by a bin).
    float mUpperLimit = 0.0f;
    float mMin = 1.0f;
    float mMax = 1.0f;
    // fastlog10(max / min).
    float mDecades = 0.0f;
    std::vector<float> mFrequencies;
    std::vector<float> mEdges;
    std::vector<float> mTiltGains;
    std::vector<SpectrumGridLine> mGrid;
    std::vector<SpectrumLabel> mLabels;

    // The plot position (0 .. points - 1) of a frequency.
    float PositionOf(float frequency) const;
    // The band edge of a column, 0 Hz past the last edge.
    float EdgeAt(std::size_t column) const { return column < mEdges.size() ? mEdges[column] : 0.0f; }
};

SpectrumAxis BuildSpectrumAxis(const SpectrumSettings& settings, float rate, std::uint64_t n, std::size_t points);

// The largest bin magnitude of each point's band (ends interpolated),
// times the point's tilt gain. magnitudes holds bins entries; out one per point.
void ReduceToPoints(const float* magnitudes, std::size_t bins, const SpectrumAxis& axis, float* out);

enum class SpectrumDisplayMode
{
    kCurve,
    kGradient,
    kPlainCurve,
    kCurveGradient,
    kPlainCurveOutlined
};

// What one stream draws, built from its levels: curve points in pixels (y
// up from the bottom), the thick line's triangle strip, the polygon under
// the curve and the gradient bars' alphas (0 .. 1).
struct SpectrumCurve
{
    std::vector<float> mX;
    std::vector<float> mY;
    std::vector<float> mStrip;
    std::vector<float> mPolygon;
    std::vector<float> mGradient;
};

struct SpectrumCurveStyle
{
    SpectrumDisplayMode mMode = SpectrumDisplayMode::kCurve;
    bool mClip = true;
    bool mAutoScale = false;
    float mThickness = 4.0f;
    float mHeight = 0.0f;
    // The exponential alpha mapping's order; 0 without it.
    float mAlphaOrder = 0.0f;
};

// Builds the curve of levels (dB per point); with auto-scale the dB range
// follows the levels (within -280 .. 36).
void BuildSpectrumCurve(const std::vector<float>& levels, const SpectrumCurveStyle& style, float& minDb, float& maxDb,
                        SpectrumCurve& curve);

// The frames, FFT and smoothed levels of every stream.
class SpectrumAnalyser
{
public:
    // Copies up to count samples into out; the number copied (0: the stream is drained).
    using Reader = std::function<std::size_t(float* out, std::size_t count)>;

    static constexpr float kSilence = -300.0f;

    void Configure(const SpectrumSettings& settings, std::size_t streams);
    // Resets every stream's levels to silence for that many points.
    void SetNbPoints(std::size_t points);
    // Rebuilds the FFT, window, hop and axis for a rate; a rate not above 0 is ignored.
    void SetSampleRate(float rate);
    // Drains the stream; true when at least one frame completed.
    bool ProcessStream(std::size_t stream, const Reader& read);
    // The displayed flag; showing a hidden stream starts it from silence.
    void SetDisplayed(std::size_t stream, bool displayed);

    float GetSampleRate() const { return mRate; }
    const SpectrumAxis& GetAxis() const { return mAxis; }
    std::size_t GetNbPoints() const { return mPoints; }
    const std::vector<float>& GetLevels(std::size_t stream) const { return mStreams[stream].mLevels; }
    bool HasSignal(std::size_t stream) const { return mStreams[stream].mHasSignal; }
    bool IsDisplayed(std::size_t stream) const { return mStreams[stream].mDisplayed; }

private:
    VELORAN_TESTS_LOOK_INSIDE;
    struct Stream
    {
        std::uint64_t mFill = 0;
        std::vector<float> mFrame;
        std::vector<float> mCarry;
        std::vector<float> mSmoothed;
        std::vector<float> mLevels;
        bool mHasSignal = false;
        bool mDisplayed = true;
    };

    void ComputeMagnitudes(Stream& stream);
    void Decay(Stream& stream);

    SpectrumSettings mSettings;
    std::vector<Stream> mStreams;
    float mRate = 0.0f;
    std::uint64_t mN = 0;
    std::uint64_t mHop = 0;
    float mAlpha = 1.0f;
    float mWindowGain = 1.0f;
    std::size_t mPoints = 0;
    std::unique_ptr<FFTHelper> mFFT;
    std::vector<float> mWindow;
    std::vector<float> mInput;
    std::vector<float> mOutput;
    std::vector<float> mMagnitudes;
    std::vector<float> mPointMagnitudes;
    SpectrumAxis mAxis;
};
} // namespace Veloran::JuceVeloranLib
