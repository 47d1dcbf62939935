/*
 * Turns live sample streams into a spectrum picture. Create builds the view and reads its
 * attributes; UpdateViewFromModel then resolves a parameter's data to a stream id, and the timer
 * starts once the streams are known and the view shows. A tick feeds the analyser through
 * PullStreams, and a completed spectrum makes PublishFrame copy levels, axis and colours into
 * mFrame and ask for a repaint. RenderOpenGL and PaintWithoutOpenGL draw that copy under
 * mFrameLock and share the grid geometry of ForEachGridRect, while PaintBackground writes the
 * labels. The registered slots change colours, visibility or the dB range later and publish again.
 */
#include "juceveloranlib/src/widgets/spectrum/Spectrum.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/DeclarativeUI/Components/GLDrawing.h"
#include "juceveloranlib/src/DeclarativeUI/Components/ViewContext.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/widgets/spectrum/SpectrumAttributes.h"

#include <juce_opengl/juce_opengl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;
using namespace juce::gl;

namespace
{
// Rates beyond any audio interface's are a broken stream's: they are not taken.
constexpr float kMaxSampleRate = 1536000.0f;
// Windows above this many samples would only cost memory: 2^20.
constexpr std::uint64_t kMaxWindowSize = std::uint64_t{1} << 20;
constexpr juce::uint32 kDefaultSpectrumColour = 0xFFFFE4C4u;

// Clearing the lowest set bit leaves 0 only for a power of two: 16384 & 16383 is 0, 12 & 11 is 8.
// Zero would pass that test too, so it is excluded first.
bool IsPowerOfTwo(std::uint64_t n)
{
    return n != 0 && (n & (n - 1)) == 0;
}

// Maps a level of 0 to 1 onto an 8-bit alpha and saturates outside that range; 0.5 gives 127.5,
// which lround takes to 128. The uint8 result matters: it selects juce's 0 to 255 overload of
// withAlpha rather than the float one.
juce::uint8 GradientAlpha(float level)
{
    if (level <= 0.0f)
        return 0;
    if (level >= 1.0f)
        return 255;
    return static_cast<juce::uint8>(std::lround(level * 255.0f));
}

// The dB lines from the top down, without the top and bottom values themselves when asked.
template <class Each>
void ForEachDbLine(float bottom, float top, int interval, bool skipEnds, Each&& each)
{
    // Both ends are cut toward zero to whole dB, so the loop steps through integers without
    // accumulating float error.
    const auto t = static_cast<long long>(std::trunc(top));
    const auto b = static_cast<long long>(std::trunc(bottom));
    // A range of millions of lines is a broken configuration's: nothing is drawn.
    if (interval < 1 || t - b > 100000)
        return;
    // Lines sit on multiples of the interval, not on offsets from the top: a top of 10 with an
    // interval of 12 starts at 0, then -12. The remainder of a negative top is negative, so a top
    // of -5 also starts at 0, above the range; both callers drop rows that high. The bottom value
    // itself is never reached, whatever skipEnds says.
    for (long long g = t - (t % interval); g > b; g -= interval)
        if (!skipEnds || (g != t && g != b))
            each(static_cast<float>(g));
}
} // namespace

Spectrum::Spectrum(const std::string& name, UI::IParameterControllerGenerator* generator,
                   const std::vector<std::uint32_t>& ids, std::size_t streamCount, float alphaOrder,
                   UI::ISampleStreamSource* streams)
    : SmartComponent(name), IViewControlled(generator, ids, this), mStreamCount(std::max<std::size_t>(streamCount, 1)),
      mStreams(streams), mAlphaOrder(alphaOrder)
{
    SetOpenGLRendered(true);
    // The count was raised to at least 1 above, but is cut here to the ids really given, so every
    // per-stream vector below has exactly one entry per stream parameter, and none when ids is
    // empty.
    mStreamParams.assign(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(std::min(mStreamCount, ids.size())));
    mStreamCount = mStreamParams.size();
    mStreamIds.assign(mStreamCount, 0);
    mKnown.assign(mStreamCount, false);
    mSpectrumColours.assign(mStreamCount, juce::Colour(kDefaultSpectrumColour));
    mOutlineColours.assign(mStreamCount, juce::Colour(kDefaultSpectrumColour));
    mCurves.resize(mStreamCount);
    for (std::uint32_t id : mStreamParams)
    {
        // Checked at construction because UpdateViewFromModel later reads the parameter's data as
        // a stream id.
        IParameterController& controller = GetParameterController(id);
        if (!controller.IsStreamData())
            VELORAN_THROW("Spectrum : " + controller.GetParamName() + " param must be a stream data.");
    }
    // Uses the default settings, so the analyser is configured even before ReadAttributes hands
    // over the parsed ones.
    mAnalyser.Configure(mSettings, mStreamCount);
    RegisterSpectrumSlots();
}

Spectrum::~Spectrum()
{
    // Stopped while the members that timerCallback uses still exist; the Timer base is destroyed
    // only after them.
    stopTimer();
}

std::unique_ptr<UI::SmartComponent> Spectrum::Create(const XmlTools::Node* node, const std::string& name,
                                                     UI::UIBuilderContext& context)
{
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    // A list of ids wins over the single id, which is only used when the list is empty.
    std::vector<std::uint32_t> ids = params.mIds;
    if (ids.empty() && params.mId != UI::ParametersAttributes::kNoParam)
        ids.push_back(params.mId);
    if (ids.empty())
        VELORAN_THROW(name + ": Stream parameter ID is mandatory.");
    const SpectrumAttributes attributes(node, name, context);
    const float order = attributes.Float("alpha-mapping-order", 4.0f);
    // Rejected even when the exponential mapping is off. BuildFrame passes an order of 0 for that
    // off state, so a configured 0 could not be told apart from it.
    if (order == 0.0f)
        VELORAN_THROW(name + ": Exponential mapping can't have 0 order (not defined)");
    auto spectrum =
        std::make_unique<Spectrum>(name, context.mControllerGenerator, ids, ids.size(), order, context.mSampleStreams);
    // Called on the finished object: ReadAttributes is virtual, and a call from the constructor
    // would not reach a derived override.
    spectrum->ReadAttributes(node, name, context, ids.size());
    return spectrum;
}

void Spectrum::ReadAttributes(const XmlTools::Node* node, const std::string& name, UI::UIBuilderContext& context,
                              std::size_t colourCount)
{
    const SpectrumAttributes a(node, name, context);
    const bool display = a.Flag("display-spectrum", true);
    for (std::size_t s = 0; s < mStreamCount; ++s)
        mAnalyser.SetDisplayed(s, display);
    for (std::size_t s = 0; s < mStreamCount; ++s)
    {
        // A single colour uses the plain attribute name; from two on, names count from 1, so
        // stream 0 reads "spectrum-color-1". The value already held is the default.
        const std::string suffix = colourCount >= 2 ? "-" + std::to_string(s + 1) : "";
        mSpectrumColours[s] = a.Colour("spectrum-color" + suffix, mSpectrumColours[s]);
        mOutlineColours[s] = a.Colour("spectrum-outline-color" + suffix, mOutlineColours[s]);
    }
    mGridColour = a.Colour("grid-color", mGridColour);
    mGridHighlightColour = a.Colour("grid-highlight-color", mGridHighlightColour);
    // This and the amplitude labels' colour fall back to the highlight colour, so they must be
    // read after it.
    mBoldLinesColour = a.Colour("bold-lines-highlight-color", mGridHighlightColour);
    mAmplitudeLabelsColour = a.Colour("amplitude-labels-color", mGridHighlightColour);
    mSettings.mWindowSize = a.Unsigned("window-size-samples", 16384, kMaxWindowSize);
    if (!IsPowerOfTwo(mSettings.mWindowSize))
        VELORAN_THROW(name + ": Parameter " + "window-size-samples" + " must be a power of two.");
    mAutoScale = a.Flag("db-auto-scale", false);
    if (mAutoScale)
    {
        // The range starts inside out, with the minimum at the largest float and the maximum at
        // the lowest, to mean that no level has been seen. GetGridRange tests for exactly these
        // values, and min-db and max-db are not read in this branch.
        mMinDb = std::numeric_limits<float>::max();
        mMaxDb = -std::numeric_limits<float>::max();
    }
    else
    {
        mMinDb = a.Float("min-db", -160.0f);
        mMaxDb = a.Float("max-db", 0.0f);
    }
    mExpAlpha = a.Flag("want-exp-alpha-mapping", false);
    const std::string axis = a.Text("frequency-axis", "log");
    if (axis != "log" && axis != "lin")
        VELORAN_THROW(name + ": Parameter " + "frequency-axis" + " has unknown value: " + axis + ". Can only be " +
                      "log" + " or " + "lin");
    mSettings.mLogAxis = axis == "log";
    mSettings.mOverlapFactor = a.Float("overlap-factor", -1.0f);
    mSettings.mHopMs = a.Float("hop-size-ms", -1.0f);
    // A factor not above 0 counts as absent: the hop divides only by a factor above 0.
    if (mSettings.mOverlapFactor > 0.0f && mSettings.mHopMs > 0.0f)
        VELORAN_THROW(name + ": hop-size and overlap-factor are exclusive.");
    // The ratio is taken off both sides, so the cap of 0.49 still leaves 2% of the width for the
    // plot.
    mPaddingRatio = std::clamp(a.Float("padding-ratio", 0.0f), 0.0f, 0.49f);
    const std::string mode = a.Text("display-mode", "curve");
    static const std::pair<const char*, SpectrumDisplayMode> modes[] = {
        {"curve", SpectrumDisplayMode::kCurve},
        {"gradient", SpectrumDisplayMode::kGradient},
        {"plain-curve", SpectrumDisplayMode::kPlainCurve},
        {"curve-gradient", SpectrumDisplayMode::kCurveGradient},
        {"plain-curve-outlined", SpectrumDisplayMode::kPlainCurveOutlined},
    };
    const auto found =
        std::find_if(std::begin(modes), std::end(modes), [&](const auto& entry) { return mode == entry.first; });
    if (found == std::end(modes))
        VELORAN_THROW(name + ": Parameter display-mode has unknown value: " + mode +
                      ". Can only be curve, gradient, plain-curve, curve-gradient or plain-curve-outlined");
    mMode = found->second;
    mFrequencyLabels = a.Flag("display-frequency-labels", true);
    mVerticalLines = a.Flag("display-vertical-lines", true);
    mAmplitudeLabels = a.Flag("display-amplitude-labels", true);
    mLabelsOnTop = a.Flag("frequency-labels-on-top", true);
    mFlip = a.Flag("flip-curve", false);
    // Kept at 1 or above, since a logarithmic axis cannot start at 0.
    mSettings.mMinFrequency = std::max(a.Float("min-frequency", 1.0f), 1.0f);
    mDbInterval = a.Int("db-lines-interval", 12);
    if (mDbInterval < 1)
        VELORAN_THROW(name + ": Parameter db-lines-interval has value " + std::to_string(mDbInterval) +
                      ": it must be greater than 0");
    mClip = a.Flag("clip-curve-in-bounds", true);
    mSettings.mMaxFrequency = std::min(a.Float("max-frequency", 22050.0f), 22050.0f);
    // Written as a negated comparison so that a NaN limit is refused as well as an empty or
    // reversed range. The clamping of both limits comes first, so a min-frequency above 22050 ends
    // here too.
    if (!(mSettings.mMaxFrequency > mSettings.mMinFrequency))
        VELORAN_THROW(name + ": Parameter min-frequency must be below max-frequency.");
    mSettings.mTimeAverageMs = a.Float("time-avg-ms", 70.0f);
    // A time of 0 or less would make the smoothing diverge.
    if (!(mSettings.mTimeAverageMs > 0.0f))
        VELORAN_THROW(name + ": Parameter time-avg-ms must be greater than 0.");
    mPullPeriod = a.Int("pull-period-ms", 10);
    if (mPullPeriod < 1)
        VELORAN_THROW(name + ": Parameter pull-period-ms must be greater than 0.");
    mThickness = a.Float("spectrum-curve-thickness", 4.0f);
    mSettings.mWindowFollowsRate = a.Flag("window-size-follows-sample-rate", false);
    mSettings.mTiltAmount = a.Float("tilt-amount", 0.0f);
    mSettings.mTiltCentre = a.Float("tilt-center-frequency", 1000.0f);
    if (!(mSettings.mTiltCentre > 0.0f))
        VELORAN_THROW(name + ": Parameter tilt-center-frequency must be greater than 0.");
    // Must stay after the last change to mSettings: this call is what gives the parsed values to
    // the analyser.
    mAnalyser.Configure(mSettings, mStreamCount);
}

void Spectrum::RegisterSpectrumSlots()
{
    // Slots number the streams from 1 while the vectors count from 0. With two streams, 1 and 2
    // are accepted and 0, 3 or a negative index is ignored; the sign is tested before the cast,
    // which would turn -1 into a huge index.
    const auto index = [this](int i) { return i >= 1 && static_cast<std::size_t>(i) <= mStreamCount; };
    RegisterSlot<void(const std::string&)>("SetSpectrumColor", [this](const std::string& text) {
        std::fill(mSpectrumColours.begin(), mSpectrumColours.end(), ZDrawable::ParseHexColour(text));
        PublishFrame();
    });
    RegisterSlot<void(const std::string&, int)>(
        "SetSpectrumColorForIndex", [this, index](const std::string& text, int i) {
            if (!index(i))
                return;
            mSpectrumColours[static_cast<std::size_t>(i - 1)] = ZDrawable::ParseHexColour(text);
            PublishFrame();
        });
    RegisterSlot<void(const std::string&, int)>(
        "SetSpectrumOutlineColorForIndex", [this, index](const std::string& text, int i) {
            if (!index(i))
                return;
            mOutlineColours[static_cast<std::size_t>(i - 1)] = ZDrawable::ParseHexColour(text);
            PublishFrame();
        });
    RegisterSlot<void(int, int)>("DisplaySpectrum", [this, index](int i, int show) {
        if (!index(i))
            return;
        mAnalyser.SetDisplayed(static_cast<std::size_t>(i - 1), show > 0);
        PublishFrame();
    });
    // Also replaces the "nothing seen yet" values of auto-scaling, so the grid leaves its
    // placeholder range.
    RegisterSlot<void(int, int)>("SetdBScale", [this](int minimum, int maximum) {
        mMinDb = static_cast<float>(minimum);
        mMaxDb = static_cast<float>(maximum);
        PublishFrame();
    });
}

float Spectrum::GetLabelFontSize() const
{
    return GetScaledFont().getHeightInPoints();
}

std::pair<float, float> Spectrum::GetGridRange() const
{
    // Before auto-scaling has a range, the grid uses -220 to -180 dB, which keeps the divisions by
    // top minus bottom finite. Otherwise the ends are limited: -300 to 60 dB becomes -280 to 36.
    if (mMinDb == std::numeric_limits<float>::max() || mMaxDb == -std::numeric_limits<float>::max())
        return {-220.0f, -180.0f};
    return {std::max(mMinDb, -280.0f), std::min(mMaxDb, 36.0f)};
}

void Spectrum::UpdateAfterChildrenLoading()
{
    for (std::uint32_t id : mStreamParams)
        UpdateViewFromModel(id);
}

void Spectrum::InitAfterAllGUILoaded(UI::SmartComponent*)
{
    // UpdateViewFromModel may have run before the view was showing, when StartPulling does
    // nothing, so it is tried again here.
    StartPulling();
}

// True for an empty list as well, as all_of finds nothing to refuse.
bool Spectrum::AllStreamsKnown() const
{
    return std::all_of(mKnown.begin(), mKnown.end(), [](bool known) { return known; });
}

void Spectrum::StartPulling()
{
    // Needs both conditions, so callers may call this freely after either one changes. NeedsTimer
    // is virtual: a derived view can keep the timer running without known streams.
    if (NeedsTimer() && isShowing())
        startTimer(mPullPeriod);
}

void Spectrum::UpdateViewFromModel(std::uint32_t id)
{
    const auto found = std::find(mStreamParams.begin(), mStreamParams.end(), id);
    // Ids bound beyond the stream parameters are not handled here.
    if (found == mStreamParams.end())
        return;
    const auto s = static_cast<std::size_t>(found - mStreamParams.begin());
    // The stream is forgotten and the timer stopped before anything is checked, so each early
    // return below leaves the view idle rather than reading a stale stream id.
    stopTimer();
    mKnown[s] = false;
    const std::vector<std::uint8_t> data = GetParameterController(id).GetData();
    // The data must hold at least the four bytes that memcpy takes; memcpy is used because a byte
    // buffer need not be aligned for a uint32. Further bytes are ignored.
    if (data.size() < sizeof(std::uint32_t) || mStreams == nullptr)
        return;
    std::uint32_t streamId = 0;
    std::memcpy(&streamId, data.data(), sizeof(streamId));
    std::size_t read = 0;
    float rate = 0.0f;
    // Asking for zero samples consumes nothing: the call only tells whether the stream exists and
    // what its rate is.
    if (!mStreams->ReadStream(streamId, nullptr, 0, read, rate))
        return;
    mStreamIds[s] = streamId;
    mKnown[s] = true;
    // An unusable rate keeps the current one, and an unchanged rate is not set again. A NaN rate
    // fails the first comparison.
    if (rate > 0.0f && rate <= kMaxSampleRate && rate != mAnalyser.GetSampleRate())
        mAnalyser.SetSampleRate(rate);
    StartPulling();
}

void Spectrum::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    // One analyser point per pixel of plot width: 400 pixels with a padding ratio of 0.25 give 200
    // points. The max keeps a negative value away from the unsigned cast.
    const auto points = static_cast<std::size_t>(std::max(0.0f, (1.0f - 2.0f * mPaddingRatio) * getWidth()));
    mAnalyser.SetNbPoints(points);
    mAnalyser.SetSampleRate(mAnalyser.GetSampleRate());
    PublishFrame();
}

void Spectrum::OnVisibilityChanged(bool showing)
{
    if (showing)
        StartPulling();
    else
        stopTimer();
    SmartComponent::OnVisibilityChanged(showing);
}

bool Spectrum::PullStreams()
{
    bool completed = false;
    for (std::size_t s = 0; s < mStreamCount; ++s)
    {
        bool gone = false;
        float rate = 0.0f;
        const std::uint32_t id = mStreamIds[s];
        // Captures the loop's locals by reference, so it is valid only during the ProcessStream
        // call below; gone and rate carry the stream's state back out of it.
        const SpectrumAnalyser::Reader reader = [&](float* out, std::size_t count) -> std::size_t {
            std::size_t read = 0;
            if (!mStreams->ReadStream(id, out, count, read, rate))
            {
                gone = true;
                return 0;
            }
            // Keeps the analyser within the buffer it offered, even if the source reports more
            // samples than were asked for.
            return std::min(read, count);
        };
        // ProcessStream has to stand left of the ||. The other way round, a completed first stream
        // would short-circuit the call and the later streams would not be read in that tick.
        completed = mAnalyser.ProcessStream(s, reader) || completed;
        if (gone)
        {
            // The stream went: wait for the parameter to name one again.
            mKnown[s] = false;
            // Only stops the timer; the loop still serves the remaining streams of this tick.
            if (!NeedsTimer())
                stopTimer();
        }
        else if (rate > 0.0f && rate <= kMaxSampleRate && rate != mAnalyser.GetSampleRate())
        {
            mAnalyser.SetSampleRate(rate);
        }
    }
    return completed;
}

void Spectrum::timerCallback()
{
    // Stops itself when hidden; OnVisibilityChanged starts it again.
    if (!isShowing())
    {
        stopTimer();
        return;
    }
    // Returns without stopping the timer, because a derived NeedsTimer may want it to run with
    // streams unknown. PullStreams relies on this check, as it uses mStreams without testing it.
    if (!AllStreamsKnown() || mStreams == nullptr)
        return;
    if (PullStreams())
        PublishFrame();
}

void Spectrum::mouseDown(const juce::MouseEvent&)
{
    // A click restarts the auto-scaled range from nothing; with a fixed range it has no effect.
    if (!mAutoScale)
        return;
    mMinDb = std::numeric_limits<float>::max();
    mMaxDb = -std::numeric_limits<float>::max();
    PublishFrame();
}

void Spectrum::PublishFrame()
{
    // The frame is complete before the repaint is requested, so the paint that follows finds the
    // new one.
    BuildFrame();
    repaint();
}

// Computes the curves into mCurves without the lock and takes it only to copy the results, so the
// render waits for the copying and not for the curve building.
void Spectrum::BuildFrame()
{
    const float scale = GetScaleFactor();
    SpectrumCurveStyle style;
    style.mMode = mMode;
    style.mClip = mClip;
    style.mAutoScale = mAutoScale;
    style.mThickness = scale * mThickness;
    style.mHeight = static_cast<float>(getHeight());
    style.mAlphaOrder = mExpAlpha ? mAlphaOrder : 0.0f;
    std::vector<bool> drawn(mStreamCount, false);
    for (std::size_t s = 0; s < mStreamCount; ++s)
    {
        // Levels whose count differs from the current number of points, as can happen around a
        // resize, are left out rather than drawn against the wrong axis.
        drawn[s] = mAnalyser.IsDisplayed(s) && mAnalyser.HasSignal(s) &&
                   mAnalyser.GetLevels(s).size() == mAnalyser.GetNbPoints();
        if (drawn[s])
            BuildSpectrumCurve(mAnalyser.GetLevels(s), style, mMinDb, mMaxDb, mCurves[s]);
    }
    const SpectrumAxis& axis = mAnalyser.GetAxis();
    const auto [bottom, top] = GetGridRange();
    {
        std::lock_guard<std::mutex> lock(mFrameLock);
        mFrame.mWidth = getWidth();
        mFrame.mHeight = getHeight();
        mFrame.mScale = scale;
        mFrame.mFontSize = GetLabelFontSize();
        mFrame.mPoints = mAnalyser.GetNbPoints();
        mFrame.mBottom = bottom;
        mFrame.mTop = top;
        mFrame.mGrid = axis.mGrid;
        mFrame.mLabelX.clear();
        for (const SpectrumLabel& label : axis.mLabels)
            mFrame.mLabelX.push_back(label.mX);
        mFrame.mCurves.resize(mStreamCount);
        // A stream that is not drawn keeps its old curve in the frame, which saves a copy; mDrawn
        // makes both renderers skip it.
        for (std::size_t s = 0; s < mStreamCount; ++s)
            if (drawn[s])
                mFrame.mCurves[s] = mCurves[s];
        mFrame.mDrawn = drawn;
        mFrame.mColours = mSpectrumColours;
        mFrame.mOutlines = mOutlineColours;
    }
}

void Spectrum::PaintBackground(juce::Graphics& g)
{
    const float f = GetLabelFontSize();
    const int height = getHeight();
    g.setFont(GetScaledFont());
    if (mFrequencyLabels)
    {
        g.setColour(mGridHighlightColour);
        for (const SpectrumLabel& label : mAnalyser.GetAxis().mLabels)
        {
            // The box is 100 wide and centred on the label's position: a label at 200 gets 150 to
            // 250.
            const int x = static_cast<int>(std::trunc(label.mX - 50.0f));
            const juce::Rectangle<int> area =
                mLabelsOnTop ? juce::Rectangle<int>(x, 0, 100, static_cast<int>(f))
                             : juce::Rectangle<int>(x, static_cast<int>(height - 0.8f * f), 100, static_cast<int>(f));
            g.drawText(label.mText, area, juce::Justification::centred, false);
        }
    }
    // In gradient mode the level is shown by opacity, so there is no vertical dB axis to label.
    if (mMode == SpectrumDisplayMode::kGradient || !mAmplitudeLabels)
        return;
    const auto range = GetGridRange();
    const float bottom = range.first;
    const float top = range.second;
    if (!(top > bottom))
        return;
    g.setColour(mAmplitudeLabelsColour);
    ForEachDbLine(bottom, top, mDbInterval, true, [&](float level) {
        // Measured down from the top, where ForEachGridRect measures up from the bottom. With 0 to
        // -160 dB on 400 pixels, -36 dB gives 90 here and 310 there; its h - y is again 90, so
        // both apply the same 1.1 font size limit and a label has its line.
        const float y = (top - level) / (top - bottom) * static_cast<float>(height);
        if (y <= 1.1f * f)
            return;
        // Mirrors the whole text box, not just its top edge. For y = 90, a font size of 10 and a
        // height of 400, the row moves from 85 to 305, centred on the mirrored line at 310.
        const int rowY = mFlip ? static_cast<int>(std::trunc(height - (y - 0.5f * f) - f))
                               : static_cast<int>(std::trunc(y - 0.5f * f));
        g.drawText(std::to_string(static_cast<int>(level)) + "dB",
                   juce::Rectangle<int>(0, rowY, static_cast<int>(std::trunc(3.0f * f)), static_cast<int>(f)),
                   juce::Justification::centredRight, false);
    });
}

void Spectrum::RenderOpenGL()
{
    // Held for the whole drawing, because RenderSpectrumFrame reads mFrame in place; BuildFrame
    // waits meanwhile. Calling PublishFrame from inside the drawing would lock the same mutex
    // twice.
    std::lock_guard<std::mutex> lock(mFrameLock);
    RenderSpectrumFrame(mFrame);
}

void Spectrum::PaintWithoutOpenGL(juce::Graphics& g)
{
    std::lock_guard<std::mutex> lock(mFrameLock);
    PaintSpectrumFrame(g, mFrame);
}

// The grid's rectangles (x0, y0, x1, y1) in the frame's pixels, y up from
// the bottom: the dB lines and the frequency lines, then the labelled (bold)
// ones; colour(bold) is told before each group.
template <typename Rect, typename Colour>
void Spectrum::ForEachGridRect(const Frame& frame, Rect&& rect, Colour&& colour) const
{
    const auto h = static_cast<float>(frame.mHeight);
    const float f = frame.mFontSize;
    const float s = frame.mScale;
    const auto p = static_cast<float>(frame.mPoints);
    colour(false);
    // The comparison also guards the division below. It is false for a default Frame, which has no
    // grid lines or curves either, so a render before the first publish draws nothing.
    if (mMode != SpectrumDisplayMode::kGradient && frame.mTop > frame.mBottom)
    {
        // Starts the lines just right of the dB labels, whose boxes are 3 font sizes wide.
        const float lw = mAmplitudeLabels ? 3.2f * f : 0.0f;
        ForEachDbLine(frame.mBottom, frame.mTop, mDbInterval, false, [&](float level) {
            const float y = (level - frame.mBottom) / (frame.mTop - frame.mBottom) * h;
            if (h - y <= 1.1f * f)
                return;
            // Flipped lines grow downwards, so y0 is greater than y1 here and a rect callback has
            // to accept corners in either order.
            if (mFlip)
                rect(lw, h - y, p, h - y - s);
            else
                rect(lw, y, p, y + s);
        });
    }
    // Leaves before the bold group, so this switch hides the labelled frequency lines too.
    if (!mVerticalLines)
        return;
    const float lh = mFrequencyLabels ? f : 0.0f;
    for (const SpectrumGridLine& line : frame.mGrid)
    {
        // Only lines marked as shortened give up the label row. With labels on top, a font size of
        // 12 and a height of 400, such a line spans 0 to 388, others 0 to 400.
        const float cut = line.mShortened ? lh : 0.0f;
        if (mLabelsOnTop)
            rect(line.mX, 0.0f, line.mX + s, h - cut);
        else
            rect(line.mX, cut, line.mX + s, h);
    }
    colour(true);
    for (float x : frame.mLabelX)
    {
        if (mLabelsOnTop)
            rect(x, 0.0f, x + 2.0f * s, h - lh);
        else
            rect(x, lh, x + 2.0f * s, h);
    }
}

void Spectrum::RenderSpectrumFrame(const Frame& frame)
{
    const auto w = static_cast<float>(frame.mWidth);
    const auto h = static_cast<float>(frame.mHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, w, 0.0, h, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Drawn before the projection is flipped: ForEachGridRect mirrors the dB lines by itself, and
    // a flipped projection would turn them back and move the label gap.
    ForEachGridRect(frame, UI::DrawGLRect,
                    [this](bool bold) { UI::SetGLColour(bold ? mBoldLinesColour : mGridColour); });
    if (mFlip)
    {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // Swapping bottom and top puts y = 0 at the upper edge, so the curves hang from the top
        // with their vertices unchanged.
        glOrtho(0.0, w, h, 0.0, -1.0, 1.0);
        glMatrixMode(GL_MODELVIEW);
    }
    for (std::size_t i = 0; i < frame.mCurves.size() && i < frame.mDrawn.size(); ++i)
    {
        if (!frame.mDrawn[i])
            continue;
        const SpectrumCurve& curve = frame.mCurves[i];
        const juce::Colour colour = frame.mColours[i];
        const auto bars = [&curve, colour, h] {
            for (std::size_t k = 0; k < curve.mGradient.size(); ++k)
            {
                // withAlpha replaces the alpha, so the opacity of the configured colour does not
                // count in the gradient modes.
                UI::SetGLColour(colour.withAlpha(GradientAlpha(curve.mGradient[k])));
                UI::DrawGLRect(curve.mX[k], 0.0f, curve.mX[k] + 1.0f, h);
            }
        };
        switch (mMode)
        {
        case SpectrumDisplayMode::kCurve:
            UI::SetGLColour(colour);
            UI::DrawTriangleStrip(curve.mStrip);
            break;
        case SpectrumDisplayMode::kGradient:
            bars();
            break;
        case SpectrumDisplayMode::kCurveGradient:
            UI::DrawGLVertexArray(curve.mPolygon, bars);
            break;
        case SpectrumDisplayMode::kPlainCurve:
        case SpectrumDisplayMode::kPlainCurveOutlined:
            UI::DrawGLVertexArray(curve.mPolygon, [colour, w, h] {
                UI::SetGLColour(colour);
                UI::DrawGLRect(0.0f, 0.0f, w, h);
            });
            if (mMode == SpectrumDisplayMode::kPlainCurveOutlined)
            {
                // Drawn after the fill so that the outline stays on top of it.
                UI::SetGLColour(frame.mOutlines[i]);
                UI::DrawTriangleStrip(curve.mStrip);
            }
            break;
        }
    }
}

void Spectrum::PaintSpectrumFrame(juce::Graphics& g, const Frame& frame)
{
    const auto h = static_cast<float>(frame.mHeight);
    const float s = frame.mScale;
    // OpenGL's y goes up from the bottom.
    const auto rect = [h, &g](float x0, float y0, float x1, float y1) {
        // Turns y over and sorts the corners, as juce rectangles need top above bottom. At a
        // height of 400, a flipped dB line from y 90 to 89 becomes 310 to 311.
        g.fillRect(juce::Rectangle<float>::leftTopRightBottom(std::min(x0, x1), h - std::max(y0, y1), std::max(x0, x1),
                                                              h - std::min(y0, y1)));
    };
    ForEachGridRect(frame, rect, [this, &g](bool bold) { g.setColour(bold ? mBoldLinesColour : mGridColour); });
    // Curve y as drawn: from the bottom, or from the top when flipped.
    const auto y = [this, h](float v) { return mFlip ? v : h - v; };
    for (std::size_t i = 0; i < frame.mCurves.size() && i < frame.mDrawn.size(); ++i)
    {
        if (!frame.mDrawn[i])
            continue;
        const SpectrumCurve& curve = frame.mCurves[i];
        const juce::Colour colour = frame.mColours[i];
        juce::Path line;
        for (std::size_t k = 0; k < curve.mX.size(); ++k)
        {
            const juce::Point<float> at(curve.mX[k], y(curve.mY[k]));
            if (k == 0)
                line.startNewSubPath(at);
            else
                line.lineTo(at);
        }
        // A copy is closed down to the baseline for filling and clipping; line itself stays open,
        // or its stroke would also run along the sides and the baseline.
        juce::Path under(line);
        under.lineTo(static_cast<float>(curve.mX.size()), y(0.0f));
        under.lineTo(0.0f, y(0.0f));
        under.closeSubPath();
        const auto bars = [&] {
            for (std::size_t k = 0; k < curve.mGradient.size(); ++k)
            {
                g.setColour(colour.withAlpha(GradientAlpha(curve.mGradient[k])));
                g.fillRect(juce::Rectangle<float>(curve.mX[k], 0.0f, 1.0f, h));
            }
        };
        // The same pixel thickness that BuildFrame puts into the curve style for the OpenGL strip.
        const juce::PathStrokeType stroke(mThickness * s, juce::PathStrokeType::mitered);
        switch (mMode)
        {
        case SpectrumDisplayMode::kCurve:
            g.setColour(colour);
            g.strokePath(line, stroke);
            break;
        case SpectrumDisplayMode::kGradient:
            bars();
            break;
        case SpectrumDisplayMode::kCurveGradient:
        {
            // Restores the clip region at the end of this case; without it, later streams would be
            // cut to this curve's area.
            const juce::Graphics::ScopedSaveState state(g);
            g.reduceClipRegion(under);
            bars();
            break;
        }
        case SpectrumDisplayMode::kPlainCurve:
        case SpectrumDisplayMode::kPlainCurveOutlined:
            g.setColour(colour);
            g.fillPath(under);
            if (mMode == SpectrumDisplayMode::kPlainCurveOutlined)
            {
                g.setColour(frame.mOutlines[i]);
                g.strokePath(line, stroke);
            }
            break;
        }
    }
}
} // namespace Veloran::JuceVeloranLib
