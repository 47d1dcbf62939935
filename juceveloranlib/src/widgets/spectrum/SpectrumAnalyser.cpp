/*
 * Turns samples into smoothed decibel levels per plotted point, and such levels into drawable
 * geometry. SetSampleRate derives the transform size, hop, window and frequency axis from the
 * stored settings; ProcessStream then slides a stream's frame along its input and passes each full
 * one through window, transform, band reduction and smoothing. The scratch buffers, window and
 * axis are shared between streams, while frame, fill and levels belong to one stream. Call
 * Configure, then SetNbPoints, then SetSampleRate, because the levels are sized in the second and
 * the axis in the third. BuildSpectrumCurve needs no analyser, just a vector of levels.
 */
#include "juceveloranlib/src/widgets/spectrum/SpectrumAnalyser.h"

#include "juceveloranlib/src/DeclarativeUI/Components/GLDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Veloran::JuceVeloranLib
{
namespace
{
constexpr float kLowestAutoDb = -280.0f;
constexpr float kHighestAutoDb = 36.0f;

// Linear read between two bins: position 2.25 gives three quarters of m[2] plus a quarter of m[3].
// bins must be at least 1, since bins - 1 is unsigned; ReduceToPoints returns early on 0.
float Interpolated(const float* m, std::size_t bins, float position)
{
    // Clamped: the top edge can land exactly on the last bin.
    const float p = std::clamp(position, 0.0f, static_cast<float>(bins - 1));
    const auto i = static_cast<std::size_t>(p);
    const std::size_t j = std::min(i + 1, bins - 1);
    const float t = p - static_cast<float>(i);
    return m[i] + (m[j] - m[i]) * t;
}
} // namespace

// The exponent contributes whole multiples of log10(2) and a cubic in t approximates the rest. For
// x = 8, frexp gives 0.5 and e = 4, so t = 0 and the result is 3 * 0.30103. At t = 1 the
// coefficients add up to 0.30103, so neighbouring octaves join without a step. x must be above 0.
float FastLog10(float x)
{
    int e = 0;
    const float mantissa = std::frexp(x, &e); // x = mantissa * 2^e, mantissa in [0.5, 1)
    const float t = mantissa * 2.0f - 1.0f;
    return 0.30103f * static_cast<float>(e - 1) + ((0.049381733f * t - 0.18264623f) * t + 0.4342945f) * t;
}

// On a log axis a and b must both be above 0: a = 10, b = 1000, n = 3 gives a ratio of 10 and the
// values 10, 100, 1000. The log values are a running product, so the last one equals b only up to
// rounding.
void FillSpacedValues(float a, float b, bool log, std::size_t n, float* out)
{
    if (n == 0)
        return;
    out[0] = a;
    // Leaving here keeps n - 1 from being a zero divisor below.
    if (n == 1)
        return;
    if (log)
    {
        const float ratio = std::pow(10.0f, (std::log10(b) - std::log10(a)) / static_cast<float>(n - 1));
        float value = std::pow(10.0f, std::log10(a));
        out[0] = value;
        for (std::size_t i = 1; i < n; ++i)
            out[i] = value *= ratio;
    }
    else
    {
        const float step = (b - a) / static_cast<float>(n - 1);
        for (std::size_t i = 1; i < n; ++i)
            out[i] = a + step * static_cast<float>(i);
    }
}

// Rounds to the nearest octave: 96000 Hz is 1.12 octaves above 44100, so 16384 becomes 32768.
// Lower rates give e below 1 and never shrink the window, and the shift stops at 8, a factor of
// 256.
std::uint64_t SpectrumWindowSize(const SpectrumSettings& settings, float rate)
{
    std::uint64_t n = settings.mWindowSize;
    if (settings.mWindowFollowsRate && rate > 0.0f)
    {
        const auto e = static_cast<int>(std::lround(std::log2(rate * (1.0f / 44100.0f))));
        if (e >= 1)
            n <<= std::min(e, 8);
    }
    return n;
}

// An overlap factor above 0 wins over a hop in milliseconds, and half a window is used when
// neither is given. The result is capped at n because SetSampleRate sizes the carry as the
// unsigned difference n - hop.
std::uint64_t SpectrumHopSize(const SpectrumSettings& settings, std::uint64_t n, float rate)
{
    if (settings.mOverlapFactor > 0.0f)
        return std::min<std::uint64_t>(n, static_cast<std::uint64_t>(static_cast<double>(n) / settings.mOverlapFactor));
    // Zero is a valid hop here, unlike the absent value -1.
    if (settings.mHopMs >= 0.0f)
    {
        const double r = rate > 0.0f ? rate : 44100.0;
        return std::min<std::uint64_t>(n, static_cast<std::uint64_t>(settings.mHopMs * 0.001 * r));
    }
    return n / 2;
}

// Nothing is clamped, so a frequency outside the range gives a position outside the plot. On a log
// axis of 400 points over 20 .. 20000 Hz, 200 Hz is one of three decades up and lands near 133. An
// empty span returns 0 instead of dividing by it.
float SpectrumAxis::PositionOf(float frequency) const
{
    if (mPoints < 1)
        return 0.0f;
    const float span = static_cast<float>(mPoints - 1);
    if (mLog)
        return mDecades > 0.0f ? FastLog10(frequency / mMin) / mDecades * span : 0.0f;
    return mMax > mMin ? (frequency - mMin) / (mMax - mMin) * span : 0.0f;
}

// With no bins or no rate the axis comes back with empty vectors and a bin width of 0, which
// ReduceToPoints takes as a reason to do nothing.
SpectrumAxis BuildSpectrumAxis(const SpectrumSettings& settings, float rate, std::uint64_t n, std::size_t points)
{
    SpectrumAxis axis;
    axis.mLog = settings.mLogAxis;
    axis.mPoints = points;
    const std::uint64_t bins = n / 2;
    if (bins == 0 || rate <= 0.0f)
        return axis;
    axis.mBinWidth = (rate * 0.5f) / static_cast<float>(bins);
    // At 44100 Hz and n = 16384 a bin is about 2.69 Hz, rounded up to 3, so the limit is 22047 Hz.
    axis.mUpperLimit = rate * 0.5f - std::ceil(axis.mBinWidth);
    axis.mMax = std::min(settings.mMaxFrequency, axis.mUpperLimit);
    axis.mMin = std::max(settings.mMinFrequency, 1.0f);
    // A range the rate cannot give keeps a span of its own rather than a negative one.
    if (!(axis.mMax > axis.mMin))
        axis.mMin = std::max(1.0f, axis.mMax * 0.5f);
    const float fmin = axis.mMin;
    const float fmax = axis.mMax;
    const float d = FastLog10((1.0f / fmin) * fmax);
    axis.mDecades = d;
    const bool log = axis.mLog;
    if (points > 0)
    {
        axis.mFrequencies.resize(points);
        FillSpacedValues(fmin, fmax, log, points, axis.mFrequencies.data());
        // Band p lies between edges p and p + 1, around its point. On a linear axis, 5 points over
        // 1000 .. 5000 Hz have a half step of 500, so the six edges run from 500 to 5500 before
        // the ends are trimmed.
        axis.mEdges.resize(points + 1);
        float u = 0.0f;
        float w = 0.0f;
        float v = 0.0f;
        if (log)
        {
            u = d / static_cast<float>(points) / 2.0f;
            w = fmin / std::pow(10.0f, u);
            v = fmax * std::pow(10.0f, u);
        }
        else
        {
            u = points > 1 ? (fmax - fmin) / static_cast<float>(points - 1) / 2.0f : 0.0f;
            w = fmin - u;
            v = fmax + u;
        }
        std::size_t first = 0;
        std::size_t last = points;
        float start = w;
        float end = v;
        // Only a linear axis gets here, as a log edge is a positive quotient. The edge is pinned
        // to 0 Hz and the even spacing starts at the second one.
        if (w < 0.0f)
        {
            axis.mEdges[0] = 0.0f;
            first = 1;
            start = fmin + u;
        }
        // fmax may equal the limit, so half a step beyond it can pass what the bins hold; the last
        // edge is then pinned and the spacing ends half a step below fmax.
        if (v > axis.mUpperLimit)
        {
            axis.mEdges[points] = axis.mUpperLimit;
            last = points - 1;
            end = log ? fmax / std::pow(10.0f, u) : fmax - u;
        }
        if (last >= first)
            FillSpacedValues(start, end, log, last - first + 1, axis.mEdges.data() + first);
        axis.mTiltGains.assign(points, 1.0f);
        // The amount is in dB per octave around the centre, and 0.05 turns dB into an amplitude
        // exponent. With 3 dB, a point one octave above the centre gets 10^0.15, about 1.41.
        if (settings.mTiltAmount != 0.0f)
            for (std::size_t i = 0; i < points; ++i)
                axis.mTiltGains[i] = std::pow(10.0f, settings.mTiltAmount * 0.05f *
                                                         std::log2(axis.mFrequencies[i] / settings.mTiltCentre));
    }
    const float span = points > 0 ? static_cast<float>(points - 1) : 0.0f;
    if (log)
    {
        const auto x = [&](float f) { return d > 0.0f ? (FastLog10(f) + FastLog10(1.0f / fmin)) * span / d : 0.0f; };
        const int lines =
            static_cast<int>(std::floor((fmax - 10000.0f) * 0.0001f) - std::ceil((fmin - 10.0f) * 0.1f)) + 27;
        // The small addition moves a minimum that is itself a multiple of 10 to the next one: 20
        // Hz gives ceil(2.000001) * 10 = 30.
        double f = std::ceil(fmin / 10.0 + 0.000001) * 10.0;
        double step = 10.0;
        double bound = 100.0;
        for (int i = 0; i < lines; ++i)
        {
            // The line on a power of ten is left out and the step grows tenfold, so 90 is followed
            // by 200, 300 and so on.
            if (f >= bound)
            {
                f = 2.0 * bound;
                step *= 10.0;
                bound *= 10.0;
            }
            const auto digit = static_cast<long long>(f) / static_cast<long long>(step);
            axis.mGrid.push_back({x(static_cast<float>(f)), digit == 8 || digit == 9});
            f += step;
        }
        for (float label : {100.0f, 1000.0f, 10000.0f})
            axis.mLabels.push_back({x(label), label < 1000.0f
                                                  ? std::to_string(static_cast<int>(label)) + "Hz"
                                                  : std::to_string(static_cast<int>(label * 0.001f)) + "kHz"});
    }
    else
    {
        const auto x = [&](float f) {
            return fmax > fmin ? (f - fmin) * static_cast<float>(points) / (fmax - fmin) : 0.0f;
        };
        // For 1 .. 22047 Hz there are 22 whole kilohertz; 4 of them get labels, which leaves 18
        // lines.
        const int decades = static_cast<int>(std::floor(fmax * 0.001f) - std::floor(fmin * 0.001f));
        const int labels = static_cast<int>(std::floor(static_cast<float>(decades) * 0.2f));
        const int lines = decades - labels;
        double f = 1000.0;
        for (int i = 0; i < lines; ++i)
        {
            axis.mGrid.push_back({x(static_cast<float>(f)), false});
            f += 1000.0;
            // After 4000 f becomes 5000, a labelled multiple of 5 kHz, so it moves on to 6000.
            if (std::fmod(f * 0.001, 5.0) < 0.5)
                f += 1000.0;
        }
        for (int k = 1; k <= labels; ++k)
            axis.mLabels.push_back({x(5000.0f * static_cast<float>(k)), std::to_string(5 * k) + "kHz"});
    }
    return axis;
}

// Takes the maximum rather than a mean, so a peak one bin wide survives in a column covering many
// bins. The interpolated edges give a value to narrow columns that contain no whole bin. If the
// axis does not match, out is left untouched.
void ReduceToPoints(const float* magnitudes, std::size_t bins, const SpectrumAxis& axis, float* out)
{
    const std::size_t points = axis.mFrequencies.size();
    if (bins == 0 || axis.mBinWidth <= 0.0f || axis.mEdges.size() != points + 1)
        return;
    const float perHz = 1.0f / axis.mBinWidth;
    const bool tilt = !axis.mTiltGains.empty();
    for (std::size_t p = 0; p < points; ++p)
    {
        const float c = axis.mEdges[p] * perHz;
        const float e = axis.mEdges[p + 1] * perHz;
        float g = std::max(Interpolated(magnitudes, bins, c), Interpolated(magnitudes, bins, e));
        // Edges at 3.2 and 6.7 scan bins 4 to 6; edges at 3.2 and 3.6 give from = 4 and to = 3, so
        // just the interpolated ends count.
        const auto from = static_cast<std::size_t>(std::max(0.0f, std::floor(c))) + 1;
        const auto to = std::min(static_cast<std::size_t>(std::max(0.0f, std::floor(e))), bins - 1);
        for (std::size_t k = from; k <= to; ++k)
            g = std::max(g, magnitudes[k]);
        out[p] = tilt ? g * axis.mTiltGains[p] : g;
    }
}

// minDb and maxDb are read and written: with auto-scale they only widen from call to call until
// the caller resets them. The range has to be final before the levels are scaled, hence the
// separate passes.
void BuildSpectrumCurve(const std::vector<float>& levels, const SpectrumCurveStyle& style, float& minDb, float& maxDb,
                        SpectrumCurve& curve)
{
    const std::size_t points = levels.size();
    curve.mX.resize(points);
    curve.mY.resize(points);
    curve.mGradient.resize(points);
    for (std::size_t p = 0; p < points; ++p)
    {
        const float v = levels[p];
        if (style.mAutoScale)
        {
            minDb = std::max(std::min(minDb, v), kLowestAutoDb);
            maxDb = std::min(std::max(maxDb, v), kHighestAutoDb);
        }
        curve.mX[p] = static_cast<float>(p);
        curve.mY[p] = v;
    }
    const float range = maxDb - minDb;
    const auto toUnit = [&](float v) { return range != 0.0f ? (v - minDb) / range : 0.0f; };
    const SpectrumDisplayMode mode = style.mMode;
    // Gradient mode leaves mY in dB, as its bars take their values from mGradient.
    if (mode != SpectrumDisplayMode::kGradient)
        for (std::size_t p = 0; p < points; ++p)
        {
            const float v = curve.mY[p];
            const float y = style.mClip ? std::clamp(v, minDb, maxDb) : v;
            curve.mY[p] = toUnit(y) * style.mHeight;
        }
    curve.mStrip.clear();
    if (mode == SpectrumDisplayMode::kCurve || mode == SpectrumDisplayMode::kPlainCurveOutlined)
    {
        DeclarativeUI::Polyline line(points);
        for (std::size_t p = 0; p < points; ++p)
            line[p] = {curve.mX[p], curve.mY[p]};
        DeclarativeUI::BuildThickPolyline(std::move(line), curve.mStrip, style.mThickness);
    }
    curve.mPolygon.clear();
    if (mode == SpectrumDisplayMode::kPlainCurve || mode == SpectrumDisplayMode::kCurveGradient ||
        mode == SpectrumDisplayMode::kPlainCurveOutlined)
    {
        curve.mPolygon.reserve(2 * points + 4);
        for (std::size_t p = 0; p < points; ++p)
        {
            curve.mPolygon.push_back(curve.mX[p]);
            curve.mPolygon.push_back(curve.mY[p]);
        }
        // Two corners on the bottom edge close the polygon under the curve.
        curve.mPolygon.insert(curve.mPolygon.end(), {static_cast<float>(points), 0.0f, 0.0f, 0.0f});
    }
    if (mode == SpectrumDisplayMode::kGradient || mode == SpectrumDisplayMode::kCurveGradient)
        for (std::size_t p = 0; p < points; ++p)
        {
            float g = toUnit(std::clamp(levels[p], minDb, maxDb));
            // An order of 2 turns 0.5 into (e - 1) / (e^2 - 1), about 0.27, while 0 and 1 stay
            // put. Order 0 would divide 0 by 0, so it is bypassed.
            if (style.mAlphaOrder != 0.0f)
                g = (std::exp(style.mAlphaOrder * g) - 1.0f) / (std::exp(style.mAlphaOrder) - 1.0f);
            curve.mGradient[p] = g;
        }
}

void SpectrumAnalyser::Configure(const SpectrumSettings& settings, std::size_t streams)
{
    mSettings = settings;
    mStreams.resize(streams);
}

// The axis is not rebuilt here. Until SetSampleRate runs again with the new count,
// ComputeMagnitudes sees a different number of frequencies and leaves the levels alone.
void SpectrumAnalyser::SetNbPoints(std::size_t points)
{
    mPoints = points;
    mPointMagnitudes.assign(points, 0.0f);
    for (Stream& stream : mStreams)
    {
        stream.mLevels.assign(points, kSilence);
        stream.mSmoothed.assign(points, 0.0f);
        stream.mHasSignal = false;
    }
}

void SpectrumAnalyser::SetSampleRate(float rate)
{
    // Written as a negation so that NaN is refused too.
    if (!(rate > 0.0f))
        return;
    mRate = rate;
    const std::uint64_t n = SpectrumWindowSize(mSettings, rate);
    if (n != mN || !mFFT)
    {
        mN = n;
        mFFT = std::make_unique<FFTHelper>();
        if (n > 0)
            mFFT->Setup(n);
        mInput.assign(n, 0.0f);
        mOutput.assign(n + 4, 0.0f);
        mWindow.resize(n);
        double sum = 0.0;
        for (std::uint64_t i = 0; i < n; ++i)
        {
            const double w = 0.5 - 0.5 * std::cos(static_cast<double>(i) * 2.0 * 3.14159265358979323846 /
                                                  static_cast<double>(n > 1 ? n - 1 : 1));
            mWindow[i] = static_cast<float>(w);
            sum += w;
        }
        // The window's mean is about one half, so the gain is about 2 and gives a sine back the
        // amplitude the window took.
        mWindowGain = sum > 0.0 ? static_cast<float>(static_cast<double>(n) / sum) : 1.0f;
        mMagnitudes.assign(n / 2, 0.0f);
    }
    for (Stream& stream : mStreams)
        stream.mFrame.resize(n, 0.0f);
    mHop = SpectrumHopSize(mSettings, n, rate);
    for (Stream& stream : mStreams)
    {
        stream.mCarry.resize(n - mHop, 0.0f);
        // Fill stays below n, so ProcessStream has at least one sample to ask for; a request for 0
        // would look like a drained stream.
        stream.mFill = std::min(stream.mFill, n > 0 ? n - 1 : 0);
    }
    // The time between frames: the hop, or the whole window when frames do not overlap.
    const double hopMs =
        mSettings.mHopMs > 0.0f ? mSettings.mHopMs : static_cast<double>(mHop > 0 ? mHop : n) / rate * 1000.0;
    // The share of the gap to the new value that one frame closes: a 10 ms hop with a 70 ms
    // average gives 1 - exp(-0.314), about 0.27.
    mAlpha = static_cast<float>(1.0 - std::exp(-2.2 * hopMs / mSettings.mTimeAverageMs));
    mAxis = BuildSpectrumAxis(mSettings, rate, n, mPoints);
    mPointMagnitudes.assign(mPoints, 0.0f);
}

void SpectrumAnalyser::SetDisplayed(std::size_t stream, bool displayed)
{
    if (stream >= mStreams.size())
        return;
    Stream& s = mStreams[stream];
    // Only the change from hidden to shown clears the smoothing, so repeating the call does not
    // make a visible curve drop.
    if (displayed && !s.mDisplayed)
        std::fill(s.mSmoothed.begin(), s.mSmoothed.end(), 0.0f);
    s.mDisplayed = displayed;
}

// Loops until the reader returns less than was asked, so a reader must run dry at some point.
// Hidden streams are still consumed, without a transform, and so do not fall behind.
bool SpectrumAnalyser::ProcessStream(std::size_t index, const Reader& read)
{
    if (index >= mStreams.size() || mN == 0 || !mFFT)
        return false;
    Stream& stream = mStreams[index];
    const std::uint64_t n = mN;
    const std::uint64_t hop = mHop;
    bool completed = false;
    for (;;)
    {
        const std::size_t wanted = static_cast<std::size_t>(n - stream.mFill);
        const std::size_t got = read(stream.mFrame.data() + stream.mFill, wanted);
        if (got == 0)
            break;
        stream.mFill += got;
        if (stream.mFill >= n)
        {
            // The overlap is saved before the window is applied, because the multiplication below
            // overwrites the frame in place.
            std::copy(stream.mFrame.begin() + static_cast<std::ptrdiff_t>(hop), stream.mFrame.end(),
                      stream.mCarry.begin());
            float sum = 0.0f;
            for (std::uint64_t j = 0; j < n; ++j)
            {
                stream.mFrame[j] *= mWindow[j];
                sum += stream.mFrame[j];
            }
            if (sum != 0.0f && stream.mDisplayed)
            {
                std::copy(stream.mFrame.begin(), stream.mFrame.end(), mInput.begin());
                ComputeMagnitudes(stream);
                stream.mHasSignal = true;
            }
            else if (stream.mDisplayed)
            {
                Decay(stream);
            }
            std::copy(stream.mCarry.begin(), stream.mCarry.end(), stream.mFrame.begin());
            stream.mFill -= hop;
            completed = true;
        }
        // With a hop of 0 the fill is still n here and wraps to 0, so the next frame is read
        // entirely anew.
        stream.mFill %= n;
        if (got < wanted)
            break;
    }
    return completed;
}

void SpectrumAnalyser::ComputeMagnitudes(Stream& stream)
{
    mFFT->ForwardRealToComplex(mInput.data(), mOutput.data());
    const std::size_t bins = mMagnitudes.size();
    for (std::size_t k = 0; k < bins; ++k)
        mMagnitudes[k] = std::sqrt(mOutput[2 * k] * mOutput[2 * k] + mOutput[2 * k + 1] * mOutput[2 * k + 1]);
    if (mPoints == 0 || mAxis.mFrequencies.size() != mPoints)
        return;
    ReduceToPoints(mMagnitudes.data(), bins, mAxis, mPointMagnitudes.data());
    // A full-scale sine peaks near bins / mWindowGain, so this scale brings it to 1, which is 0
    // dB.
    const float scale = mWindowGain / static_cast<float>(bins);
    for (std::size_t p = 0; p < mPoints; ++p)
    {
        float& s = stream.mSmoothed[p];
        // Smoothing works on linear magnitudes; the conversion to dB comes after it.
        s += mAlpha * (scale * mPointMagnitudes[p] - s);
        stream.mLevels[p] = s > 0.0f ? 20.0f * std::log10(s) : kSilence;
    }
}

// Used for silent frames in place of a transform. Magnitudes shrink by a fixed factor and the
// signal flag drops once no point is above kSilence.
void SpectrumAnalyser::Decay(Stream& stream)
{
    bool any = false;
    for (std::size_t p = 0; p < stream.mSmoothed.size(); ++p)
    {
        float& s = stream.mSmoothed[p];
        s *= 1.0f - mAlpha;
        const float level = s > 0.0f ? 20.0f * std::log10(s) : kSilence;
        stream.mLevels[p] = std::max(level, kSilence);
        any = any || stream.mLevels[p] > kSilence;
    }
    stream.mHasSignal = any;
}
} // namespace Veloran::JuceVeloranLib
