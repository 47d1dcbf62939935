/*
 * Shows one period of a live sample stream, held steady by a trigger. A slow timer looks for the
 * stream named by the first parameter; once it is found, the display timer reads the samples due
 * since the last read into mHistory, finds a trigger point, resamples one period to a value per
 * pixel and repaints. The second parameter carries the frequencies from which the period is
 * computed. When the stream goes away the display timer stops and the search starts again; while
 * hidden, both timers stop at their next tick.
 */
#include "juceveloranlib/src/widgets/meters/Oscilloscope.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;

namespace
{
// The interval between two reads of a known stream, and below it the interval between two searches
// for one.
constexpr int kDisplayMs = 20;
constexpr int kInitMs = 100;
// The longest period shown, in seconds; it bounds how much history a frame needs.
constexpr float kMaxPeriod = 0.08f;
// Rates beyond any audio interface's are a broken stream's: they are not taken.
constexpr float kMaxSampleRate = 1536000.0f;

// "%f" without the locale.
std::string Fixed(double value)
{
    char text[64];
    const auto end = std::to_chars(text, text + sizeof(text), value, std::chars_format::fixed, 6);
    return std::string(text, end.ptr);
}

} // namespace

float Oscilloscope::ReadZoom(const XmlTools::Node* node, UI::UIBuilderContext& context, float fallback)
{
    const XmlTools::Attribute* zoom = UI::FindAttribute("zoom", node, UI::GetPredefinedStyle(node, context));
    if (zoom == nullptr)
        return fallback;
    // Parsed without the locale. Leading spaces and a plus sign are skipped by hand because
    // from_chars accepts neither. Text after the number is ignored, and text that is no number
    // gives 0, a flat wave, whereas a missing attribute gives the fallback.
    const std::string text = UI::ValueOf(zoom);
    float value = 0.0f;
    const char* begin = text.c_str();
    while (*begin == ' ')
        ++begin;
    if (*begin == '+')
        ++begin;
    const auto result = std::from_chars(begin, text.c_str() + text.size(), value);
    return result.ec == std::errc() && std::isfinite(value) ? value : 0.0f;
}

Oscilloscope::Oscilloscope(const std::string& name, UI::IParameterControllerGenerator* generator,
                           const std::vector<std::uint32_t>& ids, UI::ISampleStreamSource* streams)
    : SmartComponent(name), IViewControlled(generator, ids, this), mStreams(streams), mIds(ids)
{
    SetTextColour(juce::Colour(0xFFAAAAAAu));
    // Both ids are used below and in the callbacks without further checks.
    if (mIds.size() < 2)
        VELORAN_THROW(name + ": needs a stream parameter and a frequencies parameter");
    IParameterController& frequencies = GetParameterController(mIds[1]);
    if (!frequencies.IsDataParameter())
        VELORAN_THROW("[Oscilloscope] Paremeter used for frequencies data is not a data.");
    // The number of frequencies is fixed here: 64 bytes make 16. Later updates fill at most this
    // many.
    mFrequencies.assign(frequencies.GetData().size() / sizeof(float), 0.0f);
}

Oscilloscope::~Oscilloscope()
{
    // Both callbacks use the scope's members, so the timers stop before those are destroyed.
    mInitTimer.stopTimer();
    stopTimer();
}

std::unique_ptr<UI::SmartComponent> Oscilloscope::Create(const XmlTools::Node* node, const std::string& name,
                                                         UI::UIBuilderContext& context)
{
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    auto scope =
        std::make_unique<Oscilloscope>(name, context.mControllerGenerator, params.mIds, context.mSampleStreams);
    scope->mVerticalGain = ReadZoom(node, context, scope->mVerticalGain);
    return scope;
}

std::int64_t Oscilloscope::Now() const
{
    // A clock set in mClock replaces the steady one; it must count in nanoseconds too, as
    // ReadStream takes differences of these times.
    if (mClock)
        return mClock();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void Oscilloscope::UpdateAfterChildrenLoading()
{
    mInitTimer.startTimer(kInitMs);
    // A starting period until the frequencies give one: about 960 samples at 48000 Hz.
    mPeriod = 0.02f;
    mPeriodSamples = static_cast<int>(std::floor(mSampleRate * mPeriod));
}

void Oscilloscope::InitTimer::timerCallback()
{
    // Repeats the update of the stream parameter, which sets mStreamKnown once the stream can be
    // read.
    if (!mOwner.mStreamKnown)
        mOwner.UpdateViewFromModel(mOwner.mIds[0]);
    // Known, or hidden: showing again looks for the stream again.
    if (mOwner.mStreamKnown || !mOwner.isShowing())
        stopTimer();
}

void Oscilloscope::StartReading()
{
    // Time starts counting now, so the first read does not ask for samples from before the start.
    mLastReadTime = Now();
    startTimer(kDisplayMs);
}

void Oscilloscope::UpdateViewFromModel(std::uint32_t id)
{
    if (id == mIds[0])
    {
        // Stopped first, so that the early returns below leave the display idle until a stream is
        // found.
        stopTimer();
        const std::vector<std::uint8_t> data = GetParameterController(id).GetData();
        mStreamKnown = false;
        if (data.size() < sizeof(std::uint32_t) || mStreams == nullptr)
            return;
        std::uint32_t streamId = 0;
        std::memcpy(&streamId, data.data(), sizeof(streamId));
        std::size_t read = 0;
        float rate = 0.0f;
        // Asks for no samples: the call just tells whether the stream exists and at what rate it
        // runs.
        if (!mStreams->ReadStream(streamId, nullptr, 0, read, rate))
            return;
        mStreamKnown = true;
        mStreamId = streamId;
        mInitTimer.stopTimer();
        // With a rate that is not taken, the earlier rate, period and history stay in use.
        if (rate > 0.0f && rate <= kMaxSampleRate)
        {
            // Samples taken at another rate would not fit the new period. The new rate must be set
            // before ComputePeriod, which uses it to turn seconds into samples.
            mHistory.clear();
            mSampleRate = rate;
            ComputePeriod();
            mTriggerSearchStart = 0;
            // Drawing waits for more than this: at 960 samples a period, more than 1924, which
            // leaves room for a trigger within the first period and a whole period after it.
            mMinimumHistorySize = static_cast<std::size_t>(2 * mPeriodSamples + 4);
        }
        StartReading();
        return;
    }
    if (mIds.size() > 1 && id == mIds[1])
    {
        // A value shorter than at first leaves the rest silent.
        const std::vector<std::uint8_t> data = GetParameterController(id).GetData();
        const std::size_t count = std::min(mFrequencies.size(), data.size() / sizeof(float));
        std::fill(mFrequencies.begin(), mFrequencies.end(), 0.0f);
        if (count > 0)
            std::memcpy(mFrequencies.data(), data.data(), count * sizeof(float));
        // The new period is computed by ReadStream, at the next read while the scope shows.
        mFrequenciesChanged = true;
    }
}

float Oscilloscope::ComputePeriodOf(const std::vector<float>& frequencies, float current)
{
    std::vector<float> periods;
    // Zero, negative and non-finite entries do not count; if nothing remains, the current period
    // is kept.
    for (float f : frequencies)
        if (f > 0.0f && std::isfinite(f))
            periods.push_back(1.0f / f);
    if (periods.empty())
        return current;
    std::sort(periods.begin(), periods.end(), std::greater<float>());
    // Drops a period that fits a longer one a whole number of times, as it repeats within it: with
    // 100 and 200 Hz, 0.005 s goes and 0.01 s stays. Duplicates go the same way.
    const auto removeSubMultiples = [&periods] {
        for (std::size_t i = 0; i < periods.size() && periods.size() > 1; ++i)
        {
            const float p = periods[i];
            for (std::size_t j = i + 1; j < periods.size();)
            {
                if (std::fmod(p, periods[j]) == 0.0f)
                    periods.erase(periods.begin() + static_cast<std::ptrdiff_t>(j));
                else
                    ++j;
            }
        }
    };
    removeSubMultiples();
    while (periods.size() >= 2)
    {
        removeSubMultiples();
        if (periods.size() < 2)
            break;
        const float p0 = periods[0];
        // How far p0 is from the nearest multiple of x: for 10 and 4 the remainder is 2, for 10
        // and 3 it is 1.
        const auto distance = [p0](float x) {
            const float r = std::fmod(p0, x);
            return r >= x / 2.0f ? x - r : r;
        };
        // The period that fits worst comes first, the longer one on a tie; the longest stays in
        // front.
        std::stable_sort(periods.begin() + 1, periods.end(), [&](float a, float b) {
            const float da = distance(a);
            const float db = distance(b);
            return da != db ? da > db : a > b;
        });
        const float p1 = periods[1];
        // Lengthens p0 by whole multiples of p1 according to the misfit; one of up to 5% of p0
        // adds nothing. For 100 and 250 Hz, p0 is 10 ms, p1 4 ms and the distance 2 ms: (2 - 0.5)
        // * 20 / 4 is 7.5, so k is 8 and the period 42 ms. Each round removes one period, so the
        // loop ends.
        float k = std::ceil((distance(p1) - 0.05f * p0) * (20.0f / p1));
        if (!(k > 0.0f))
            k = 0.0f;
        periods.erase(periods.begin() + 1);
        periods[0] = p0 + k * p1;
    }
    return std::min(periods[0], kMaxPeriod);
}

void Oscilloscope::ComputePeriod()
{
    mPeriod = ComputePeriodOf(mFrequencies, mPeriod);
    mPeriodSamples = static_cast<int>(std::floor(mPeriod * mSampleRate));
}

void Oscilloscope::ReadStream()
{
    // While hidden the flag stays set. The period, the minimum history and the trigger start
    // belong together: a search start from the old period means nothing in the new one.
    if (mFrequenciesChanged && isShowing())
    {
        ComputePeriod();
        mMinimumHistorySize = static_cast<std::size_t>(2 * mPeriodSamples + 4);
        mTriggerSearchStart = 0;
        mFrequenciesChanged = false;
    }
    if (!mStreamKnown)
        return;
    const std::int64_t now = Now();
    const std::int64_t dt = now - mLastReadTime;
    if (dt <= 0)
        return;
    mLastReadTime = now;
    // A long pause reads no more than a ring holds (a fifth of a second).
    const double wanted = std::min(static_cast<double>(dt) * 1e-9 * mSampleRate, mSampleRate * 0.2 + 1.0);
    // At 48000 Hz, 20 ms ask for about 960 samples, while a pause of a second asks for 9601.
    const int n = static_cast<int>(wanted);
    mSamplesReadLast = n;
    if (n <= 0)
        return;
    mReadBuffer.resize(static_cast<std::size_t>(n));
    std::size_t read = 0;
    float rate = 0.0f;
    if (!mStreams->ReadStream(mStreamId, mReadBuffer.data(), mReadBuffer.size(), read, rate))
    {
        // The stream went: wait for one again.
        mStreamKnown = false;
        stopTimer();
        mInitTimer.startTimer(kInitMs);
        return;
    }
    // Only the samples actually delivered are appended; the rest of the buffer is not from this
    // read.
    mHistory.insert(mHistory.end(), mReadBuffer.begin(), mReadBuffer.begin() + static_cast<std::ptrdiff_t>(read));
    if (read > 0)
        mSamplesReadLast = static_cast<int>(read);
}

float Oscilloscope::FindTriggerIn(const std::vector<float>& history, std::uint64_t start)
{
    const std::size_t n = history.size();
    if (n < 2)
        return 0.0f;
    const auto [minIt, maxIt] = std::minmax_element(history.begin(), history.end());
    const float mn = *minIt;
    const float mx = *maxIt;
    float c = 0.0f;
    // A wave that stays on one side of zero triggers at the middle of its range: from 0.2 to 0.6
    // that is 0.4. A wave that crosses zero triggers at zero.
    if ((mn >= -0.001f && mx >= 0.001f) || (mn < -0.001f && mx < 0.001f))
        c = (mx - mn) * 0.5f + mn;
    const auto crosses = [&](std::size_t i) {
        // Looks for a rising crossing, or a falling one when the level is negative.
        return c >= 0.0f ? (history[i] < c && c <= history[i + 1]) : (history[i] > c && c >= history[i + 1]);
    };
    std::size_t found = n;
    for (std::size_t i = static_cast<std::size_t>(std::min<std::uint64_t>(start, n)); i + 1 < n; ++i)
        if (crosses(i))
        {
            found = i;
            break;
        }
    // n stands for nothing found. The first pair is then tried, which a later start had skipped;
    // failing that, the trigger is the beginning.
    if (found == n)
    {
        if (!crosses(0))
            return 0.0f;
        found = 0;
    }
    // Adds the fraction between two samples: rising from -0.1 to 0.3 through 0, the crossing lies
    // 0.25 after the first. Without it the wave would jitter by up to a sample.
    return static_cast<float>(found) + std::abs(c - history[found]) / (history[found + 1] - history[found]);
}

void Oscilloscope::Resample(const std::vector<float>& history, float trigger, int periodSamples,
                            std::vector<float>& values)
{
    const std::size_t w = values.size();
    if (w == 0)
        return;
    const float end = static_cast<float>(periodSamples) + trigger;
    // Reads as silence outside the history and from one period after the trigger on, so the
    // interpolation may ask for neighbours beyond either end.
    const auto at = [&](std::int64_t i) {
        if (i < 0 || static_cast<float>(i) >= end || static_cast<std::size_t>(i) >= history.size())
            return 0.0f;
        return history[static_cast<std::size_t>(i)];
    };
    // 960 samples on 480 pixels advance by 2 samples a pixel; a short period on a wide scope
    // advances by less than one, and the interpolation fills in.
    const float step = static_cast<float>(periodSamples) / static_cast<float>(w);
    float pos = trigger;
    for (std::size_t k = 0; k < w; ++k, pos += step)
    {
        const auto i = static_cast<std::int64_t>(std::floor(pos));
        const float t = pos - static_cast<float>(i);
        values[k] = Interpolate(at(i - 1), at(i), at(i + 1), at(i + 2), t);
    }
}

float Oscilloscope::Interpolate(float ym1, float y0, float y1, float y2, float t)
{
    // x-form.
    const float c0 = y0;
    // The curve passes through y0 at t = 0 and y1 at t = 1, and its slope at each is half the
    // difference between the neighbours of that sample. Adjacent pieces therefore join without a
    // corner.
    const float c1 = (y1 - ym1) / 2.0f;
    const float c2 = (ym1 + y1) / 2.0f - y0;
    const float c3 = 4.5f * (y1 - y0) - 1.5f * (y2 - ym1);
    const float c4 = 2.5f * (y2 - ym1) - 7.5f * (y1 - y0);
    const float c5 = 3.0f * (y1 - y0) + ym1 - y2;
    return ((((c5 * t + c4) * t + c3) * t + c2) * t + c1) * t + c0;
}

void Oscilloscope::timerCallback()
{
    // Hidden, the scope reads nothing until it shows again.
    if (!isShowing())
    {
        stopTimer();
        return;
    }
    // Removes what the previous frame used up: the part through the end of the shown period, or
    // the length of the last read if that is more. It must precede ReadStream, which overwrites
    // mSamplesReadLast and may change the period.
    if (mTrimPending)
    {
        const auto drop = static_cast<std::size_t>(
            std::max<std::int64_t>(static_cast<std::int64_t>(mTriggerPosition) + mPeriodSamples, mSamplesReadLast));
        mHistory.erase(mHistory.begin(),
                       mHistory.begin() + static_cast<std::ptrdiff_t>(std::min(drop, mHistory.size())));
        mTrimPending = false;
    }
    ReadStream();
    if (mHistory.size() <= mMinimumHistorySize)
        return;
    const bool silent = std::all_of(mHistory.begin(), mHistory.end(), [](float v) { return v == 0.0f; });
    if (isShowing())
    {
        mTriggerPosition = FindTriggerIn(mHistory, mTriggerSearchStart);
        // Less than a whole period follows the trigger. Returning here leaves mTrimPending unset,
        // so the history grows until there is enough.
        if (static_cast<float>(mHistory.size()) < mTriggerPosition + static_cast<float>(mPeriodSamples))
            return;
        mTriggerSearchStart = 0;
        // Starts the next search where the wave should have the same phase. With a period of 400,
        // a read of 960 and the trigger at 100, the trim drops 960 samples and the start is 1200 -
        // 960 + 100 = 340; that is old sample 1300, three periods after the trigger.
        if (mPeriodSamples > 0 && mPeriodSamples < mSamplesReadLast)
        {
            const double p = mPeriodSamples;
            const double r = mSamplesReadLast;
            const double start = std::floor(std::ceil(r / p) * p - r + static_cast<double>(mTriggerPosition));
            mTriggerSearchStart = static_cast<std::uint64_t>(std::fmod(std::max(0.0, start), p));
        }
        // The first silent frame is drawn to flatten the wave; further ones are skipped unless the
        // scope has just been shown again.
        if (!(silent && mLastFrameSilent && !mForceRedraw))
        {
            // DisplayChanged comes after the resampling, since the OpenGL form copies
            // mDisplayValues there.
            Resample(mHistory, mTriggerPosition, mPeriodSamples, mDisplayValues);
            DisplayChanged();
            repaint();
            mForceRedraw = false;
        }
    }
    mLastFrameSilent = silent;
    mTrimPending = true;
}

void Oscilloscope::PaintWave(juce::Graphics& g, juce::Colour colour)
{
    const int w = getWidth();
    if (w < 1)
        return;
    const int mid = getHeight() / 2;
    juce::Path path;
    path.startNewSubPath(0.0f, static_cast<float>(mid));
    for (int k = 0; k + 1 < w && k < static_cast<int>(mDisplayValues.size()); ++k)
    {
        // Screen y grows downwards, so the value is subtracted: with mid 100 and gain 1, a value
        // of 0.5 is drawn at 50. Values that are not finite are drawn on the midline.
        const float v = static_cast<float>(mid) * mDisplayValues[static_cast<std::size_t>(k)] * mVerticalGain;
        const float y = std::isfinite(v) ? static_cast<float>(mid) - std::trunc(std::clamp(v, -1e6f, 1e6f))
                                         : static_cast<float>(mid);
        path.lineTo(static_cast<float>(k), y);
    }
    g.setColour(colour);
    g.strokePath(path, juce::PathStrokeType(2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void Oscilloscope::PaintBackground(juce::Graphics& g)
{
    SmartComponent::PaintBackground(g);
    g.setColour(mTextColour);
    g.setFont(mFont);
    g.drawText("Sample rate : " + Fixed(mSampleRate) + " Hz", juce::Rectangle<int>(10, 10, 300, 30),
               juce::Justification::topLeft, true);
    g.drawText("Period : " + Fixed(mPeriod) + " s", juce::Rectangle<int>(10, 40, 300, 30), juce::Justification::topLeft,
               true);
    PaintWave(g, juce::Colour(0xFF21DD98u));
}

void Oscilloscope::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    // A layout at the same width keeps the wave until the next frame.
    const auto width = static_cast<std::size_t>(std::max(0, getWidth()));
    // The length of mDisplayValues is the number of pixels Resample fills, so it has to follow the
    // width.
    if (width != mDisplayValues.size())
        mDisplayValues.assign(width, 0.0f);
}

void Oscilloscope::OnVisibilityChanged(bool showing)
{
    if (showing)
    {
        mForceRedraw = true;
        // StartReading resets the read time, so the time spent hidden is not read. A timer already
        // running is left alone, as restarting it would lose the samples due since its last read.
        if (mStreamKnown && !isTimerRunning())
            StartReading();
        else if (!mStreamKnown && !mInitTimer.isTimerRunning())
            mInitTimer.startTimer(kInitMs);
    }
    SmartComponent::OnVisibilityChanged(showing);
}
} // namespace Veloran::JuceVeloranLib
