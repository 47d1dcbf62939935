/*
 * Turns live sample streams into scrolling traces: an audio stream becomes a filled envelope of
 * each pixel column's lowest and highest sample, a value stream a thick line. A timer re-armed by
 * each callback drives the work: ConnectStream binds streams, PullStreams moves samples through
 * mPending into the fixed-length mHistory rings, and BuildFrame turns these into vertices.
 * mNewColumns links the steps: pulls, resets and resizes raise it, and BuildFrame uses it to
 * recompute only those columns, then zeroes it. The finished geometry is copied into mFrame under
 * mShared, and both the OpenGL and the software drawing read only that copy for their shapes.
 */
#include "juceveloranlib/src/widgets/tracers/StreamFeedbackTracer.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/widgets/meters/Oscilloscope.h"
#include "juceveloranlib/src/widgets/tracers/TracerAttributes.h"

#include <juce_opengl/juce_opengl.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;
using namespace juce::gl;
using Point = juce::Point<float>;

namespace
{
const char* const kSource = "juceveloranlib/src/widgets/tracers/StreamFeedbackTracer";
// Rates beyond any audio interface's are a broken stream's.
constexpr float kMaxSampleRate = 1536000.0f;
// A history longer than this (about 23 minutes at 48 kHz) is cut to it: a
// display that long is a typing error, and it must not take the memory.
constexpr std::uint64_t kMaxHistory = std::uint64_t{1} << 26;
// Samples asked for per read. DrainStream also uses it as the least number of pending samples a
// stream may hold, whatever the history's length.
constexpr std::size_t kReadChunk = 4096;

std::string Fixed(double value)
{
    // Large enough for the floats the callers pass: the biggest has 39 digits before the point, so
    // with sign, point and six decimals it takes 47 characters.
    char text[64];
    const auto end = std::to_chars(text, text + sizeof(text), value, std::chars_format::fixed, 6);
    return std::string(text, end.ptr);
}

UI::ParamRoleSpecification Roles(std::uint64_t audio, std::uint64_t value, const UI::ParametersAttributes& params)
{
    UI::ParamRoleSpecification roles;
    roles.mCount = params.mIds.size();
    // The role names come in stream order, audio before value, because ConnectStream uses a
    // stream's index as its index into mParamIds.
    roles.mRoleNames = StreamFeedbackTracer::StreamNames(audio, value);
    roles.mGivenNames = params.mTitles;
    roles.mGivenIds = params.mIds;
    return roles;
}

void SetColour(juce::Colour colour, float alphaFactor)
{
    glColor4f(colour.getFloatRed(), colour.getFloatGreen(), colour.getFloatBlue(),
              colour.getFloatAlpha() * alphaFactor);
}

void DrawArray(GLenum mode, const std::vector<float>& vertices)
{
    // Two floats make a vertex, so fewer than two vertices draw nothing. The GL reads the vector's
    // own memory during glDrawArrays, so the vector must stay unchanged until this returns.
    if (vertices.size() < 4)
        return;
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, vertices.data());
    glDrawArrays(mode, 0, static_cast<GLsizei>(vertices.size() / 2));
    glDisableClientState(GL_VERTEX_ARRAY);
}

// A vertical shade over the width: alpha factors at the bottom, the middle
// and the top, each from the left to the right.
struct Shade
{
    std::array<float, 2> mBottom;
    std::array<float, 2> mMiddle;
    std::array<float, 2> mTop;
};

// The right edge, where the newest samples are, is twice as opaque as the left. Bipolar shades are
// strongest on the centre line and equal above and below it; unipolar ones weaken from the bottom
// up.
Shade AudioShade(bool bipolar)
{
    return bipolar ? Shade{{0.4f, 0.8f}, {0.5f, 1.0f}, {0.4f, 0.8f}} : Shade{{0.5f, 1.0f}, {0.45f, 0.9f}, {0.4f, 0.8f}};
}

// The shade vanishes at the centre line for a bipolar trace and at the top for a unipolar one; it
// doesn't vary from left to right.
Shade ValueShade(bool bipolar)
{
    return bipolar ? Shade{{0.7f, 0.7f}, {0.0f, 0.0f}, {0.7f, 0.7f}}
                   : Shade{{0.7f, 0.7f}, {0.35f, 0.35f}, {0.0f, 0.0f}};
}

void DrawShade(juce::Colour colour, const Shade& shade, float width, float height)
{
    // Rows run from the bottom up, as RenderOpenGL's projection has y pointing upwards. The first
    // quad spans bottom to middle, the second middle to top, and the GL blends the corner colours
    // between them. The quads cover the whole component; the caller supplies the shape.
    const float rows[3] = {0.0f, height / 2.0f, height};
    const std::array<float, 2>* factors[3] = {&shade.mBottom, &shade.mMiddle, &shade.mTop};
    glBegin(GL_QUADS);
    for (int r = 0; r < 2; ++r)
    {
        SetColour(colour, (*factors[r])[0]);
        glVertex2f(0.0f, rows[r]);
        SetColour(colour, (*factors[r])[1]);
        glVertex2f(width, rows[r]);
        SetColour(colour, (*factors[r + 1])[1]);
        glVertex2f(width, rows[r + 1]);
        SetColour(colour, (*factors[r + 1])[0]);
        glVertex2f(0.0f, rows[r + 1]);
    }
    glEnd();
}

// The software form of a shade: vertical, at the mean of its left and right.
juce::ColourGradient SoftwareShade(juce::Colour colour, const Shade& shade, float height)
{
    // One linear gradient can't vary in both directions, so the left and right factors are
    // averaged: 0.4 and 0.8 give 0.6. The top colour sits at y 0 because JUCE's y points
    // downwards.
    const auto at = [&](const std::array<float, 2>& f) { return colour.withMultipliedAlpha((f[0] + f[1]) / 2.0f); };
    juce::ColourGradient gradient(at(shade.mTop), 0.0f, 0.0f, at(shade.mBottom), 0.0f, height, false);
    gradient.addColour(0.5, at(shade.mMiddle));
    return gradient;
}

// Takes x, y pairs with y upwards and flips them for JUCE: at height 100, y 30 becomes 70. An odd
// float at the end is ignored, and no pairs give an empty path.
juce::Path PathOf(const std::vector<float>& floats, float height, bool close)
{
    juce::Path path;
    for (std::size_t i = 0; i + 1 < floats.size(); i += 2)
    {
        const Point p(floats[i], height - floats[i + 1]);
        if (i == 0)
            path.startNewSubPath(p);
        else
            path.lineTo(p);
    }
    if (close && !path.isEmpty())
        path.closeSubPath();
    return path;
}

// Triangle-strip vertices as a path of their triangles.
juce::Path StripPath(const std::vector<float>& strip, float height)
{
    juce::Path path;
    // Advances by one vertex, not three, since in a strip each vertex after the second forms a
    // triangle with the two before it: 6 vertices make 4 triangles.
    for (std::size_t i = 0; i + 5 < strip.size(); i += 2)
    {
        path.addTriangle(strip[i], height - strip[i + 1], strip[i + 2], height - strip[i + 3], strip[i + 4],
                         height - strip[i + 5]);
    }
    // Triangles of a thick line can overlap at bends. An even-odd fill would leave an area covered
    // twice empty.
    path.setUsingNonZeroWinding(true);
    return path;
}
} // namespace

// The position in this list is the stream's index everywhere: in mStreams, in the roles and for
// the attribute prefixes. Each kind counts from 0, so 2 audio and 1 value stream give
// AudioStream0, AudioStream1, ValStream0.
std::vector<std::string> StreamFeedbackTracer::StreamNames(std::uint64_t audioCount, std::uint64_t valueCount)
{
    std::vector<std::string> names;
    for (std::uint64_t i = 0; i < audioCount; ++i)
        names.push_back("AudioStream" + std::to_string(i));
    for (std::uint64_t j = 0; j < valueCount; ++j)
        names.push_back("ValStream" + std::to_string(j));
    return names;
}

// How many samples make the trace move by one pixel: 3 s at 48000 Hz over 600 pixels is 144000 /
// 600 = 240. The result is at least 1, which PullStreams relies on when it divides by it.
std::uint64_t StreamFeedbackTracer::SamplesPerColumn(float secondsShown, float rate, int width)
{
    const double total = std::trunc(static_cast<double>(secondsShown) * static_cast<double>(rate));
    // Written as a negation so that a NaN product also ends here.
    if (!(total >= 1.0))
        return 1;
    const double perColumn = width > 0 ? std::trunc(total / static_cast<double>(width)) : total;
    return perColumn >= 1.0 ? static_cast<std::uint64_t>(perColumn) : 1;
}

// Reduces the samples behind one pixel column to a low and a high value. With at least one sample
// per column it scans the column's slice; with fewer it interpolates between samples. Value
// streams get the same number twice.
std::pair<float, float> StreamFeedbackTracer::ColumnOf(const boost::circular_buffer<float>& history, std::size_t width,
                                                       std::size_t column, bool audio)
{
    const std::size_t h = history.size();
    if (h == 0 || width == 0)
        return {0.0f, 0.0f};
    const double perColumn = static_cast<double>(h) / static_cast<double>(width);
    if (perColumn >= 1.0)
    {
        // Both ends are truncated from the same product, so neighbouring slices meet without gap
        // or overlap: 10 samples over 4 columns give 0-2, 2-5, 5-7 and 7-10, the end excluded. The
        // min with h keeps rounding from stepping past the history.
        const auto from = std::min(h, static_cast<std::size_t>(static_cast<double>(column) * perColumn));
        const auto to = std::min(h, static_cast<std::size_t>(static_cast<double>(column + 1) * perColumn));
        if (from >= to)
            return {0.0f, 0.0f};
        float lo = history[from];
        float hi = history[from];
        for (std::size_t k = from + 1; k < to; ++k)
        {
            lo = std::min(lo, history[k]);
            hi = std::max(hi, history[k]);
        }
        // The range is widened to include 0 so that the envelope reaches the zero line: samples
        // from 0.2 to 0.6 give 0 and 0.6.
        if (audio)
            return {std::min(lo, 0.0f), std::max(hi, 0.0f)};
        // This is the midpoint of the extremes, not the mean: 0.1, 0.1 and 0.7 give 0.4.
        const float middle = (lo + hi) / 2.0f;
        return {middle, middle};
    }
    // With 4 samples over 8 columns, column 3 lies at x = 1.5, so m is 1, f is 0.5 and samples 0
    // to 3 are used. Neighbours outside the history count as 0.
    const double x = static_cast<double>(column) * perColumn;
    const auto m = static_cast<std::int64_t>(std::floor(x));
    const auto f = static_cast<float>(x - static_cast<double>(m));
    const auto at = [&](std::int64_t k) {
        return k < 0 || k >= static_cast<std::int64_t>(h) ? 0.0f : history[static_cast<std::size_t>(k)];
    };
    const float value = Oscilloscope::Interpolate(at(m - 1), at(m), at(m + 1), at(m + 2), f);
    if (audio)
        return {std::min(value, 0.0f), std::max(value, 0.0f)};
    return {value, value};
}

// Updates mPoints and derives mStrip from them. An audio stream has 2 * w points that walk round
// its envelope: the tops from left to right, then the bottoms from right to left. Column i thus
// has its top at i and its bottom at 2 * w - 1 - i; with w = 4, column 1 uses points 1 and 6.
void StreamFeedbackTracer::BuildCurve(Stream& stream, std::size_t width, std::size_t newColumns, const Mapping& mapping)
{
    const std::size_t w = width;
    if (stream.mHistory.capacity() == 0 || w == 0)
    {
        stream.mStrip.clear();
        return;
    }
    const std::size_t count = stream.mAudio ? 2 * w : w;
    // Points made for another width can't be scrolled, so they are all computed again.
    if (stream.mPoints.size() != count)
    {
        stream.mPoints.assign(count, Point());
        newColumns = w;
    }
    std::vector<Point>& points = stream.mPoints;
    std::size_t first = 0;
    // Scrolls the known columns left and leaves only the rest to compute: with 600 columns and 2
    // new ones, columns 2-599 move to 0-597, then 598 and 599 are read from the history. Tops are
    // copied in ascending and bottoms in descending index order, so no point is overwritten before
    // it is read.
    if (newColumns < w)
    {
        const auto shift = static_cast<float>(newColumns);
        for (std::size_t i = 0; i + newColumns < w; ++i)
        {
            points[i] = {points[i + newColumns].x - shift, points[i + newColumns].y};
            if (stream.mAudio)
            {
                const Point below = points[2 * w - 1 - (i + newColumns)];
                points[2 * w - 1 - i] = {below.x - shift, below.y};
            }
        }
        first = w - newColumns;
    }
    // Bipolar values are scaled about the centre of the full height, which splits the margin
    // between top and bottom: height 100 and drawing height 90 put 1 at 95 and -1 at 5. Unipolar
    // values start at 0 and reach 90, so all the margin is at the top.
    const float f = mapping.mDrawingHeight / 2.0f;
    const float c = mapping.mHeight / 2.0f;
    const float e = mapping.mDrawingHeight;
    const float thickness = mapping.mScale * stream.mLineThickness;
    // std::clamp would let a NaN through into the vertices. Infinities become 0 as well, not the
    // edge of the range.
    const auto finite = [](float v) { return std::isfinite(v) ? v : 0.0f; };
    for (std::size_t i = first; i < w; ++i)
    {
        const auto [lo, hi] = ColumnOf(stream.mHistory, w, i, stream.mAudio);
        const auto x = static_cast<float>(i);
        if (!stream.mAudio)
        {
            const float v = finite(lo);
            points[i] = {x, mapping.mBipolar ? f * std::clamp(v, -1.0f, 1.0f) + c : e * std::clamp(v, 0.0f, 1.0f)};
            continue;
        }
        float top = 0.0f;
        float bottom = 0.0f;
        if (mapping.mBipolar)
        {
            top = f * std::clamp(finite(hi), -1.0f, 1.0f) + c;
            // Keeps the envelope at least one line thickness deep, so that silence still shows:
            // with the centre at 50 and a thickness of 2, a column of zeros runs from 50 down to
            // 48.
            bottom = std::min(f * std::clamp(finite(lo), -1.0f, 1.0f) + c, top - thickness);
        }
        else
        {
            top = e * std::clamp(finite(hi), 0.0f, 1.0f);
            bottom = std::min(e * std::clamp(finite(lo), 0.0f, 1.0f), top - thickness);
        }
        points[i] = {x, top};
        points[2 * w - 1 - i] = {x, bottom};
    }
    if (!stream.mAudio)
    {
        // mPoints stays the bare centre line, needed for the next scroll and for BuildFrame's
        // gradient polygon; only mStrip gets the thick line's triangles.
        UI::BuildThickPolyline(points, stream.mStrip, thickness);
        return;
    }
    // For audio, mStrip is not a triangle strip but the envelope's outline, closed by repeating
    // its first point. The drawing code must therefore treat the two kinds of stream differently.
    UI::PointsToFloatArray(points, stream.mStrip);
    stream.mStrip.push_back(points.front().x);
    stream.mStrip.push_back(points.front().y);
}

StreamFeedbackTracer::StreamFeedbackTracer(const std::string& name, UI::IParameterControllerGenerator* generator,
                                           const UI::ParamRoleSpecification& roles, std::uint64_t audioCount,
                                           std::uint64_t valueCount, float secondsShown,
                                           UI::ISampleStreamSource* source)
    : SmartComponent(name), IViewControlledWithParamList(generator, this, roles), mSource(source),
      mAudioCount(audioCount), mValueCount(valueCount), mSecondsShown(secondsShown)
{
    mStreams.resize(static_cast<std::size_t>(audioCount + valueCount));
    for (std::size_t i = 0; i < mStreams.size(); ++i)
    {
        mStreams[i].mAudio = i < audioCount;
        mStreams[i].mColour = juce::Colour(mStreams[i].mAudio ? 0xFFFFE4C4u : 0xFFFF0000u);
    }
    SetOpenGLRendered(true);
}

StreamFeedbackTracer::~StreamFeedbackTracer()
{
    // timerCallback uses this class's members, so the timer must stop before they are destroyed;
    // the timer base class's own destructor runs only after that.
    stopTimer();
}

std::unique_ptr<UI::SmartComponent> StreamFeedbackTracer::Create(const XmlTools::Node* node, const std::string& name,
                                                                 UI::UIBuilderContext& context)
{
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    const TracerAttributes::Reader read(node, name, context);
    const float seconds = read.Float("nb-seconds-shown", 3.0f);
    // The negated test refuses NaN as well as zero and negative numbers. Later code divides by the
    // seconds shown.
    if (!(seconds > 0.0f))
        throw CException(name + ": nb-seconds-shown must be above 0, but is " + Fixed(seconds), kSource, __LINE__);
    const std::uint64_t audio = read.Count("nb-audio-streams", 0);
    const std::uint64_t value = read.Count("nb-val-streams", 0);
    if (audio == 0 && value == 0)
        throw CException(name + ": You must specify at least one stream", kSource, __LINE__);
    // More streams than parameters it can bind is a typing error.
    if (audio > 256 || value > 256)
        throw CException(name + ": too many streams", kSource, __LINE__);
    auto tracer = std::make_unique<StreamFeedbackTracer>(
        name, context.mControllerGenerator, Roles(audio, value, params), audio, value, seconds, context.mSampleStreams);
    // The parameter ids are known only once the tracer is built, so they are checked here. A
    // stream without a parameter passes; a parameter of any other kind than stream data throws,
    // and the unique_ptr then frees the tracer.
    for (const std::uint32_t id : tracer->mParamIds)
    {
        if (id == kNoParam)
            continue;
        IParameterController& controller = tracer->GetParameterController(id);
        if (!controller.IsStreamData())
            throw CException("StreamFeedbackTracer : " + controller.GetParamName() + " param must be a stream data.",
                             kSource, __LINE__);
    }
    tracer->ReadAttributes(node, context);
    return tracer;
}

void StreamFeedbackTracer::ReadAttributes(const XmlTools::Node* node, UI::UIBuilderContext& context)
{
    const TracerAttributes::Reader read(node, GetName(), context);
    mBipolar = read.NumberFlag("bipolar", false);
    mMargin = read.Float("y-relative-padding", 0.05f);
    // At 0.5 the two margins would take the whole height and leave a drawing height of 0. NaN
    // fails this test too.
    if (!(mMargin >= 0.0f && mMargin < 0.5f))
        throw CException("StreamFeedbackTracer: y-relative-padding attribute's value must be 0 <= x < 0.5, but is " +
                             Fixed(mMargin),
                         kSource, __LINE__);
    const std::vector<std::string> names = StreamNames(mAudioCount, mValueCount);
    for (std::size_t i = 0; i < mStreams.size(); ++i)
    {
        Stream& stream = mStreams[i];
        const std::string& prefix = names[i];
        // Builds names such as AudioStream0-color or ValStream1-gradient. The temporary string
        // lives until the end of the statement that calls c_str() on it, so the pointer mustn't be
        // kept beyond the read.
        const auto attribute = [&](const char* suffix) { return prefix + suffix; };
        stream.mColour = read.Colour(attribute("-color").c_str(), stream.mColour);
        stream.mLineThickness = read.Float(attribute("-line-thickness").c_str(), 2.0f);
        stream.mDefault = read.Float(attribute("-default").c_str(), 0.0f);
        stream.mInvert = read.NumberFlag(attribute("-invert").c_str(), false);
        if (stream.mAudio)
            stream.mLineColour = read.Colour(attribute("-line-color").c_str(), stream.mLineColour);
        else
            stream.mGradient = read.NumberFlag(attribute("-gradient").c_str(), false);
    }
    mGridColour = read.Colour("grid-lines-color", mGridColour);
    mGridThickness = read.Float("grid-lines-thickness", 1.0f);
    mXGridLines = read.FloatList("x-grid-lines");
    mYGridLines = read.FloatList("y-grid-lines");
}

StreamFeedbackTracer::Mapping StreamFeedbackTracer::CurrentMapping() const
{
    return {static_cast<float>(getHeight()), mDrawingHeight, GetScaleFactor(), mBipolar};
}

// Looks up the stream that the parameter at this index currently names. True means the stream
// exists and can be read; after false it stays unconnected, and timerCallback tries again.
bool StreamFeedbackTracer::ConnectStream(std::size_t index)
{
    Stream& stream = mStreams[index];
    stream.mConnected = false;
    const std::uint32_t id = mParamIds[index];
    if (id == kNoParam || mSource == nullptr)
        return false;
    const std::vector<std::uint8_t> data = GetParameterController(id).GetData();
    // The block must hold at least the 4 bytes of the stream id, which are copied in the machine's
    // own byte order; further bytes are ignored.
    if (data.size() < sizeof(std::uint32_t))
        return false;
    std::uint32_t streamId = 0;
    std::memcpy(&streamId, data.data(), sizeof(streamId));
    std::size_t read = 0;
    float rate = 0.0f;
    // A read of zero samples takes nothing from the stream: it only tells whether the stream
    // exists and what its rate is.
    if (!mSource->ReadStream(streamId, nullptr, 0, read, rate))
        return false;
    stream.mConnected = true;
    stream.mStreamId = streamId;
    // All streams share one sample rate, so a new rate from any of them resets every history. An
    // implausible rate is ignored and the stream stays connected at the rate already set.
    if (rate > 0.0f && rate <= kMaxSampleRate && rate != mSampleRate)
        SetSampleRate(rate);
    return true;
}

void StreamFeedbackTracer::UpdateViewFromModel(std::uint32_t id)
{
    const auto found = std::find(mParamIds.begin(), mParamIds.end(), id);
    // Unbound streams hold kNoParam in mParamIds, so without the first test that id would match
    // one of them.
    if (id == kNoParam || found == mParamIds.end())
        return;
    ConnectStream(static_cast<std::size_t>(found - mParamIds.begin()));
}

// Starts all the histories afresh for this rate; a rate that isn't above 0 changes nothing. It is
// also the way to reset the traces, as OnVisibilityChanged does with the current rate.
void StreamFeedbackTracer::SetSampleRate(float rate)
{
    if (!(rate > 0.0f))
        return;
    mSampleRate = rate;
    // 48000 Hz for 3 s gives 144000 samples. The limit is applied while the number is still a
    // double, before the conversion to an integer.
    auto capacity = static_cast<std::uint64_t>(std::min(
        static_cast<double>(kMaxHistory), std::trunc(static_cast<double>(rate) * static_cast<double>(mSecondsShown))));
    for (Stream& stream : mStreams)
    {
        // The ring is created full of the default value, so its size equals its capacity from the
        // start: the trace begins as a flat line and each new sample pushes out the oldest. The
        // default is stored as given, without mInvert.
        stream.mHistory = boost::circular_buffer<float>(static_cast<std::size_t>(capacity),
                                                        static_cast<std::size_t>(capacity), stream.mDefault);
        stream.mPending.clear();
    }
    // The existing points no longer match the histories, so every column must be rebuilt.
    mNewColumns = static_cast<std::uint64_t>(std::max(0, getWidth()));
}

void StreamFeedbackTracer::UpdateAfterChildrenLoading()
{
    for (std::size_t i = 0; i < mStreams.size(); ++i)
        ConnectStream(i);
    Restart(kIdleMs);
}

void StreamFeedbackTracer::Restart(int milliseconds)
{
    startTimer(milliseconds);
}

// Reads everything the stream has ready. With keep false the samples are thrown away, which only
// brings the stream up to the present.
void StreamFeedbackTracer::DrainStream(Stream& stream, bool keep)
{
    mReadBuffer.resize(kReadChunk);
    for (;;)
    {
        std::size_t read = 0;
        float rate = 0.0f;
        if (!mSource->ReadStream(stream.mStreamId, mReadBuffer.data(), mReadBuffer.size(), read, rate))
        {
            // The stream went: wait for one again.
            stream.mConnected = false;
            return;
        }
        if (keep)
            stream.mPending.insert(stream.mPending.end(), mReadBuffer.begin(),
                                   mReadBuffer.begin() + static_cast<std::ptrdiff_t>(read));
        // A read that doesn't fill the buffer means the stream is empty for now. One that fills it
        // exactly leads to another read, which may return 0.
        if (read < mReadBuffer.size())
            break;
    }
    // Only the newest samples that a history holds are worth keeping.
    const std::size_t limit = std::max<std::size_t>(stream.mHistory.capacity(), kReadChunk);
    // PullStreams consumes only what all streams can supply, so one that runs ahead of the others
    // would otherwise pile up samples here without end.
    if (stream.mPending.size() > limit)
        stream.mPending.erase(stream.mPending.begin(),
                              stream.mPending.begin() + static_cast<std::ptrdiff_t>(stream.mPending.size() - limit));
}

void StreamFeedbackTracer::PullStreams()
{
    if (mSource == nullptr || mStreams.empty())
        return;
    // After a change of visibility, the samples gathered in the meantime are dropped, so that the
    // trace resumes with the present.
    if (mDiscardPending)
    {
        for (Stream& stream : mStreams)
        {
            stream.mPending.clear();
            if (stream.mConnected)
                DrainStream(stream, false);
        }
        mDiscardPending = false;
    }
    for (Stream& stream : mStreams)
        if (stream.mConnected)
            DrainStream(stream, true);
    // Takes the same number from every stream, that of the shortest queue, to keep the traces
    // aligned in time. One stream without new samples therefore holds back all of them.
    std::size_t n = mStreams.front().mPending.size();
    for (const Stream& stream : mStreams)
        n = std::min(n, stream.mPending.size());
    const std::uint64_t perColumn = SamplesPerColumn(mSecondsShown, mSampleRate, getWidth());
    // Only whole columns are consumed, so that the trace scrolls by whole pixels: with 1000
    // pending and 240 per column, 960 are taken as 4 columns and 40 wait for the next pull.
    n -= n % perColumn;
    if (n == 0)
        return;
    for (Stream& stream : mStreams)
    {
        for (std::size_t k = 0; k < n; ++k)
        {
            const float sample = stream.mPending[k];
            // Mirrors the sample within 0 to 1, so 0.2 becomes 0.8; it doesn't change the sign.
            stream.mHistory.push_back(stream.mInvert ? 1.0f - sample : sample);
        }
        stream.mPending.erase(stream.mPending.begin(), stream.mPending.begin() + static_cast<std::ptrdiff_t>(n));
    }
    // Adds to columns not yet built, up to the width, at which BuildCurve rebuilds everything.
    mNewColumns =
        std::min<std::uint64_t>(static_cast<std::uint64_t>(std::max(0, getWidth())), mNewColumns + n / perColumn);
}

// Builds the geometry in the streams themselves, without the lock, and then publishes copies, so
// that a render pass on another thread waits only for the copying.
void StreamFeedbackTracer::BuildFrame()
{
    const auto w = static_cast<std::size_t>(std::max(0, getWidth()));
    const Mapping mapping = CurrentMapping();
    for (Stream& stream : mStreams)
    {
        BuildCurve(stream, w, static_cast<std::size_t>(mNewColumns), mapping);
        stream.mGradientPolygon.clear();
        stream.mOutline.clear();
        if (stream.mStrip.empty() || stream.mPoints.empty())
            continue;
        const float thickness = mapping.mScale * stream.mLineThickness;
        if (!stream.mAudio && stream.mGradient)
        {
            // The polygon follows the curve from left to right, then returns along the baseline:
            // the centre line when bipolar, the bottom edge otherwise.
            const float baseline = mBipolar ? mapping.mHeight / 2.0f : 0.0f;
            UI::PointsToFloatArray(stream.mPoints, stream.mGradientPolygon);
            stream.mGradientPolygon.insert(stream.mGradientPolygon.end(),
                                           {static_cast<float>(w), baseline, stream.mPoints.front().x, baseline});
        }
        if (stream.mAudio && stream.mLineColour.getAlpha() != 0)
        {
            // A bipolar envelope is outlined along its tops and bottoms, a unipolar one only along
            // its tops, which are the first w points.
            UI::Polyline edge = mBipolar ? stream.mPoints
                                         : UI::Polyline(stream.mPoints.begin(),
                                                        stream.mPoints.begin() + static_cast<std::ptrdiff_t>(w));
            UI::BuildThickPolyline(edge, stream.mOutline, thickness);
        }
    }
    // Cleared only after the loop, because every stream must scroll by the same number of columns.
    mNewColumns = 0;
    std::lock_guard<std::mutex> lock(mShared);
    mFrame.mStreams.resize(mStreams.size());
    for (std::size_t i = 0; i < mStreams.size(); ++i)
    {
        DrawnStream& drawn = mFrame.mStreams[i];
        const Stream& stream = mStreams[i];
        drawn.mAudio = stream.mAudio;
        drawn.mColour = stream.mColour;
        drawn.mLineColour = stream.mLineColour;
        // assign() keeps the copies' storage from frame to frame.
        drawn.mStrip.assign(stream.mStrip.begin(), stream.mStrip.end());
        drawn.mOutline.assign(stream.mOutline.begin(), stream.mOutline.end());
        drawn.mGradientPolygon.assign(stream.mGradientPolygon.begin(), stream.mGradientPolygon.end());
    }
    mFrame.mWidth = static_cast<float>(getWidth());
    mFrame.mHeight = static_cast<float>(getHeight());
    mFrame.mScale = mapping.mScale;
}

void StreamFeedbackTracer::timerCallback()
{
    // Each callback stops the timer and re-arms it at the end with the delay that fits the
    // outcome, so the time spent here adds to the interval.
    stopTimer();
    bool connected = true;
    // Only unconnected streams are looked up, and a failure doesn't end the loop, so each of them
    // gets its try. A single missing stream keeps the tracer at the idle pace, with its last frame
    // unchanged.
    for (std::size_t i = 0; i < mStreams.size(); ++i)
        if (!mStreams[i].mConnected && !ConnectStream(i))
            connected = false;
    // Closed or hidden, the tracer waits until it shows again.
    if (!isShowing())
        return;
    if (!connected)
    {
        Restart(kIdleMs);
        return;
    }
    PullStreams();
    BuildFrame();
    TriggerOpenGLRepaint();
    if (!IsDrawnWithOpenGL())
        repaint();
    Restart(kPullMs);
}

// Sizes everything for the new bounds. All columns count as new because their heights depend on
// the component's height, and the frame is published at once, so drawing needn't wait for the next
// pull.
void StreamFeedbackTracer::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    const auto w = static_cast<std::size_t>(std::max(0, getWidth()));
    const auto h = static_cast<float>(getHeight());
    mNewColumns = w;
    // Takes the margin off twice: a height of 200 with 0.05 leaves 180.
    mDrawingHeight = h - 2.0f * h * mMargin;
    for (Stream& stream : mStreams)
    {
        stream.mPoints.assign(stream.mAudio ? 2 * w : w, Point());
        // Two floats per point, and two more for the point that closes an audio envelope.
        stream.mStrip.reserve(2 * stream.mPoints.size() + 2);
        if (stream.mAudio)
            stream.mOutline.reserve(2 * stream.mPoints.size() + 2);
    }
    BuildFrame();
}

// Hiding and showing both empty the traces. The columns are marked as new here too because
// SetSampleRate returns early when the rate isn't above 0.
void StreamFeedbackTracer::OnVisibilityChanged(bool showing)
{
    mNewColumns = static_cast<std::uint64_t>(std::max(0, getWidth()));
    SetSampleRate(mSampleRate);
    mDiscardPending = true;
    SmartComponent::OnVisibilityChanged(showing);
    if (showing)
        Restart(kIdleMs);
    else
        stopTimer();
}

void StreamFeedbackTracer::PaintBackground(juce::Graphics& g)
{
    SmartComponent::PaintBackground(g);
    // The OpenGL image is drawn after this with the context's colour.
    const juce::Graphics::ScopedSaveState state(g);
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const float thickness = GetScaleFactor() * mGridThickness;
    g.setColour(mGridColour);
    // Seconds count from the left edge: 1 of 3 s on 600 pixels lies at x = 200.
    for (const float seconds : mXGridLines)
        g.fillRect(w * seconds / mSecondsShown, 0.0f, thickness, h);
    // At a height of 200, the value 0.5 lies at y = 50 when bipolar (200 - 1.5 * 100) and at y =
    // 100 otherwise.
    for (const float value : mYGridLines)
        g.fillRect(0.0f, mBipolar ? h - (value + 1.0f) * h * 0.5f : h - value * h, w, thickness);
}

void StreamFeedbackTracer::RenderOpenGL()
{
    // Held for the whole drawing, since the vertices are read in place. The frame's own size is
    // used, not the component's current one, because the geometry was built for it.
    std::lock_guard<std::mutex> lock(mShared);
    const float w = mFrame.mWidth;
    const float h = mFrame.mHeight;
    const float s = mFrame.mScale;
    if (w <= 0.0f || h <= 0.0f)
        return;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit is one pixel, with y upwards from the bottom, the coordinates BuildCurve writes.
    glOrtho(0.0, static_cast<double>(w), 0.0, static_cast<double>(h), -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const float c = h / 2.0f;
    SetColour(mBorderColour, 1.0f);
    glBegin(GL_QUADS);
    // The zero line is a band 2 * s high: for h = 200 and s = 1 it runs from 99 to 101 when
    // bipolar, otherwise from 0 to 2.
    const float bandLow = mBipolar ? c - s : 0.0f;
    const float bandHigh = mBipolar ? c + s : 2.0f * s;
    glVertex2f(0.0f, bandLow);
    glVertex2f(w, bandLow);
    glVertex2f(w, bandHigh);
    glVertex2f(0.0f, bandHigh);
    glEnd();
    // All audio streams are drawn before any value stream, so that the value lines lie on top of
    // the envelopes.
    for (const DrawnStream& stream : mFrame.mStreams)
    {
        if (!stream.mAudio || stream.mStrip.empty())
            continue;
        UI::DrawGLVertexArray(stream.mStrip, [&] { DrawShade(stream.mColour, AudioShade(mBipolar), w, h); });
        if (!stream.mOutline.empty())
        {
            SetColour(stream.mLineColour, 1.0f);
            DrawArray(GL_TRIANGLE_STRIP, stream.mOutline);
        }
    }
    for (const DrawnStream& stream : mFrame.mStreams)
    {
        if (stream.mAudio || stream.mStrip.empty())
            continue;
        if (!stream.mGradientPolygon.empty())
            UI::DrawGLVertexArray(stream.mGradientPolygon,
                                  [&] { DrawShade(stream.mColour, ValueShade(mBipolar), w, h); });
        SetColour(stream.mColour, 1.0f);
        DrawArray(GL_TRIANGLE_STRIP, stream.mStrip);
    }
}

void StreamFeedbackTracer::PaintWithoutOpenGL(juce::Graphics& g)
{
    // The software form of the same geometry.
    std::lock_guard<std::mutex> lock(mShared);
    const float w = mFrame.mWidth;
    const float h = mFrame.mHeight;
    const float s = mFrame.mScale;
    if (w <= 0.0f || h <= 0.0f)
        return;
    g.setColour(mBorderColour);
    const float c = h / 2.0f;
    // The same zero band with y flipped: its top is at 99 for h = 200 and s = 1 when bipolar, and
    // at 198 otherwise.
    g.fillRect(0.0f, mBipolar ? h - (c + s) : h - 2.0f * s, w, 2.0f * s);
    for (const DrawnStream& stream : mFrame.mStreams)
    {
        if (!stream.mAudio || stream.mStrip.empty())
            continue;
        juce::Path envelope = PathOf(stream.mStrip, h, true);
        // The envelope is a single outline filled by the even-odd rule, unlike StripPath's
        // separate triangles, which need non-zero winding.
        envelope.setUsingNonZeroWinding(false);
        g.setGradientFill(SoftwareShade(stream.mColour, AudioShade(mBipolar), h));
        g.fillPath(envelope);
        if (!stream.mOutline.empty())
        {
            g.setColour(stream.mLineColour);
            g.fillPath(StripPath(stream.mOutline, h));
        }
    }
    // A second pass, as in RenderOpenGL, keeps the value lines above the envelopes; within a
    // stream, the gradient goes under its line.
    for (const DrawnStream& stream : mFrame.mStreams)
    {
        if (stream.mAudio || stream.mStrip.empty())
            continue;
        if (!stream.mGradientPolygon.empty())
        {
            juce::Path fill = PathOf(stream.mGradientPolygon, h, true);
            fill.setUsingNonZeroWinding(false);
            g.setGradientFill(SoftwareShade(stream.mColour, ValueShade(mBipolar), h));
            g.fillPath(fill);
        }
        g.setColour(stream.mColour);
        g.fillPath(StripPath(stream.mStrip, h));
    }
}
} // namespace Veloran::JuceVeloranLib
