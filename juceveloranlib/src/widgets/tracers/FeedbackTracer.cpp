/*
 * Keeps the recent samples of one data parameter as a run of straight segments and draws them as a
 * scrolling curve. New blocks pass from UpdateViewFromModel through DecodeBlock into
 * History::Append, which merges samples of similar slope and says whether the picture changed. If
 * it did, PublishRenderCopy turns the history into vertices under mShared, and RenderOpenGL draws
 * from a copy of those without touching the history. The software painter builds its vertices from
 * the history directly. Graduation lines are painted separately, in the background pass.
 */
#include "juceveloranlib/src/widgets/tracers/FeedbackTracer.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/ColourText.h"
#include "juceveloranlib/src/DeclarativeUI/Components/GLShaderCache.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/widgets/tracers/TracerAttributes.h"

#include <juce_opengl/juce_opengl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;
using namespace juce::gl;

namespace
{
const char* const kSource = "juceveloranlib/src/widgets/tracers/FeedbackTracer";
constexpr float kMaxSegmentLength = 8.0f;

std::int64_t SteadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The 255L matches the long that lround returns, as std::min needs both arguments of one type. An
// alpha of 200 at factor 0.1 becomes 20.
juce::uint8 ScaledAlpha(juce::uint8 alpha, float factor)
{
    return static_cast<juce::uint8>(std::min(255L, std::lround(static_cast<float>(alpha) * factor)));
}
} // namespace

// ---- History -----------------------------------------------------------------------------------

void FeedbackTracer::History::Clear()
{
    mReceived = 0;
    mSegments.clear();
    mFlatValue = -1.0f;
}

// Drops the oldest samples. A segment stores its length and the value at its end, so the front one
// serves as the starting point of the curve and its successor slopes away from that value.
void FeedbackTracer::History::TrimFront(double excess)
{
    while (excess > 0.0 && !mSegments.empty())
    {
        Segment& first = mSegments.front();
        if (excess <= first.mLength)
        {
            first.mLength = static_cast<float>(first.mLength - excess);
            return;
        }
        if (mSegments.size() == 1)
        {
            // A lone segment is kept with length 0, so its value remains as the anchor for what
            // comes next.
            first.mLength = 0.0f;
            return;
        }
        excess -= first.mLength;
        Segment& next = mSegments[1];
        const double o = next.mLength;
        const double t = next.mValue;
        if (excess < o)
        {
            // The cut falls inside the second segment, so the front becomes a zero-length anchor
            // at the interpolated value. With a front of value 0, a next segment of length 8
            // ending at 0.8 and 2 samples left to drop, the anchor becomes 0.2 and the length 6.
            first.mValue = static_cast<float>(t - (o - excess) * (t - first.mValue) / o);
            first.mLength = 0.0f;
            next.mLength = static_cast<float>(o - excess);
            return;
        }
        // The successor's length is not deducted here: it is the front on the next pass and is
        // subtracted there.
        mSegments.pop_front();
    }
}

// Returns whether a redraw is needed. Segment lengths add up to mReceived, since each sample
// lengthens the run by one and trimming removes the same number from both. Appending 0, 0.1, 0.2,
// 0.3 to an empty history leaves an anchor of length 0, a segment of length 1 ending at 0 and one
// of length 3 ending at 0.3.
bool FeedbackTracer::History::Append(const std::vector<float>& values)
{
    if (values.empty())
        return false;
    float g = 0.0f;
    // The zero-length anchor supplies a start value without counting as a sample.
    if (mSegments.empty())
        mSegments.push_back({0.0f, values.front()});
    else if (mSegments.size() == 1)
        g = std::numeric_limits<float>::max();
    else
    {
        const Segment& last = mSegments.back();
        const Segment& previous = mSegments[mSegments.size() - 2];
        // With no usable slope, the largest float makes the tolerance test below fail, so the next
        // sample opens a new segment.
        g = last.mLength > 0.0f ? (last.mValue - previous.mValue) / last.mLength : std::numeric_limits<float>::max();
    }
    // The slope of a candidate is measured from l over c samples. Both restart whenever a segment
    // is opened, so within a block the slope is taken from the segment's first sample, which stops
    // small errors from adding up unnoticed.
    float l = mSegments.back().mValue;
    float c = 1.0f;
    for (const float v : values)
    {
        const float o = (v - l) / c;
        Segment& last = mSegments.back();
        // A segment is extended while the slope stays within 8 percent plus 0.001 of its own. The
        // small constant keeps a flat line from splitting on tiny noise, and the length limit
        // bounds how far one segment can stretch.
        if (mSegments.size() == 1 || last.mLength >= kMaxSegmentLength ||
            std::fabs(g - o) > 0.08f * std::fabs(g) + 0.001f)
        {
            mSegments.push_back({1.0f, v});
            g = o;
            c = 1.0f;
            l = v;
        }
        else
        {
            last.mLength += 1.0f;
            last.mValue = v;
            c += 1.0f;
        }
    }
    // Trimmed once the block is in: a block longer than the history keeps its newest samples only.
    mReceived += values.size();
    if (mReceived > mSize)
    {
        const std::uint64_t excess = mReceived - mSize;
        mReceived = mSize;
        TrimFront(static_cast<double>(excess));
    }
    const float before = mFlatValue;
    // -1 stands for "not flat". A history that is not yet full never counts as flat, because its
    // left edge still moves with each block.
    mFlatValue = -1.0f;
    // A steady signal merges into segments of 8 samples, plus the anchor and a partial one, so a
    // longer list cannot be flat throughout and the scan is skipped. For a size of 80 the limit is
    // 12.
    if (mReceived >= mSize && mSegments.size() <= mSize / 8 + 2)
    {
        const float first = mSegments.front().mValue;
        if (std::all_of(mSegments.begin(), mSegments.end(),
                        [first](const Segment& s) { return std::fabs(s.mValue - first) <= 0.001f; }))
            mFlatValue = mSegments.back().mValue;
    }
    // Reports no change only if the history was flat before and still is at exactly the same
    // value. A slow drift inside the tolerance changes that value and still redraws.
    return !(mFlatValue != -1.0f && before == mFlatValue);
}

// ---- Geometry -----------------------------------------------------------------------------------

std::vector<float> FeedbackTracer::DecodeBlock(const std::vector<std::uint8_t>& block, bool bytes)
{
    std::vector<float> values;
    if (bytes)
    {
        const float step = 1.0f / 255.0f;
        values.reserve(block.size());
        for (const std::uint8_t b : block)
            values.push_back(static_cast<float>(b) * step);
        return values;
    }
    // Copied with memcpy because a byte vector cannot simply be read as floats; the check below
    // avoids passing a null pointer when there is nothing to copy.
    values.resize(block.size() / sizeof(float));
    if (!values.empty())
        std::memcpy(values.data(), block.data(), values.size() * sizeof(float));
    return values;
}

float FeedbackTracer::ValueToY(float value, const Layout& layout)
{
    // A value that is no number draws on the baseline.
    const float v = std::isfinite(value) ? value : (layout.mBipolar ? 0.0f : 0.5f);
    const float span = layout.mHeight - 2.0f * layout.mThickness;
    return layout.mBipolar ? span * v + layout.mThickness : span * (v - 0.5f) * 2.0f + layout.mThickness;
}

// Writes four floats per segment: start x, start y, end x, end y. Each start repeats the previous
// end, so the curve has no gaps.
std::vector<float> FeedbackTracer::BuildVertices(const History& history, const Layout& layout)
{
    std::vector<float> vertices;
    const std::deque<Segment>& segments = history.GetSegments();
    const std::uint64_t size = history.GetSize();
    // Without a history size there is no scale to draw at.
    if (segments.empty() || size == 0 || layout.mWidth <= 0.0f)
        return vertices;
    const double s = static_cast<double>(layout.mWidth) / static_cast<double>(size);
    // A history that is not full is pushed to the right edge, so the newest sample sits there.
    // With width 400, size 1000 and 250 samples received, drawing starts at 300 and covers 100
    // pixels. The unsigned subtraction relies on Append never leaving more samples than the size.
    double x = std::floor(static_cast<double>(size - history.GetReceived()) /
                          (static_cast<double>(size) / static_cast<double>(layout.mWidth)));
    float y = ValueToY(segments.front().mValue, layout);
    const std::size_t count = std::min(segments.size(), kMaxSegments);
    vertices.reserve(std::max(4 * count, kUniformFloats));
    for (std::size_t i = 0; i < count; ++i)
    {
        const double endX = x + s * segments[i].mLength;
        const float endY = ValueToY(segments[i].mValue, layout);
        vertices.insert(vertices.end(), {static_cast<float>(x), y, static_cast<float>(endX), endY});
        x = endX;
        y = endY;
    }
    // Short curves are padded with zeros, so the array can hold more quadruples than there are
    // segments. Callers must therefore carry the real segment count alongside it.
    if (vertices.size() < kUniformFloats)
        vertices.resize(kUniformFloats, 0.0f);
    return vertices;
}

// Splits the curve into groups small enough for one draw call. Batches meet without a gap, as the
// next begins with the segment after the one that ended the last.
std::vector<FeedbackTracer::Batch> FeedbackTracer::SplitBatches(const std::vector<float>& vertices,
                                                                std::size_t segmentCount, float height)
{
    std::vector<Batch> batches;
    const std::size_t n = std::min(segmentCount, vertices.size() / 4);
    const auto endX = [&](std::size_t k) { return vertices[4 * k + 2]; };
    std::size_t first = 0;
    while (first < n)
    {
        Batch batch;
        batch.mFirst = first;
        batch.mCount = std::min(kBatchSegments, n - first);
        std::size_t last = first + batch.mCount - 1;
        // When more segments follow, the right edge moves back by at least a quarter of the height
        // where possible, while mCount keeps the full number. The program thus still knows the
        // segments just beyond the edge. With height 40 and ends at 84, 92 and 100, the edge
        // becomes 84 and the last two segments are drawn again by the next batch.
        if (last + 1 < n)
        {
            const float finalEnd = endX(last);
            // Never back past the batch's first segment: each batch draws something.
            while (last > first && finalEnd - endX(last) < height / 4.0f)
                --last;
        }
        batch.mLeft = vertices[4 * first];
        batch.mRight = endX(last);
        batches.push_back(batch);
        first = last + 1;
    }
    return batches;
}

// ---- Widget -------------------------------------------------------------------------------------

FeedbackTracer::FeedbackTracer(const std::string& name, UI::IParameterControllerGenerator* generator,
                               const std::vector<std::uint32_t>& ids)
    : SmartComponent(name), IViewControlled(generator, ids, this), mLastRenderTime(SteadyNanoseconds())
{
    // Tracers side by side do not pulse in step.
    std::random_device device;
    mTimeOffset = static_cast<float>(std::uniform_int_distribution<int>(0, 99)(device)) * 0.01f;
    SetOpenGLRendered(true);
}

FeedbackTracer::~FeedbackTracer() = default;

std::unique_ptr<UI::SmartComponent> FeedbackTracer::Create(const XmlTools::Node* node, const std::string& name,
                                                           UI::UIBuilderContext& context)
{
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    // "param" names the data parameter; a parameter list's first one is bound too.
    std::vector<std::uint32_t> ids = params.mIds;
    if (ids.empty() && params.mId != UI::ParametersAttributes::kNoParam)
        ids.push_back(params.mId);
    auto tracer = std::make_unique<FeedbackTracer>(name, context.mControllerGenerator, ids);
    const TracerAttributes::Reader read(node, name, context);
    tracer->mFeedbackColour = read.Colour("feedback-color", tracer->mFeedbackColour);
    tracer->mGraduationColour = read.Colour("graduation-color", tracer->mGraduationColour);
    // The unset marker is kept here and resolved in PaintBackground, which then uses the
    // graduation colour.
    tracer->mCentreColour = read.Colour("center-color", juce::Colour(kUnsetColour));
    tracer->mGlowSize = read.Float("glow-size", 0.0f);
    tracer->mLineThickness = read.Float("line-thickness", 1.0f);
    tracer->mThicknessRelativeToWidth = read.Flag("line-thickness-relative-to-width", true);
    tracer->mPretty = read.Flag("pretty", true);
    tracer->mPrettyDoubleGradient = read.Flag("pretty-double-gradient", false);
    tracer->mBipolar = read.Flag("bipolar", false);
    tracer->mWithAlpha = read.Flag("with-alpha", false);
    tracer->mWithAlphaDoubleGradient = read.Flag("with-alpha-double-gradient", false);
    tracer->mGraduationGradient = read.Flag("graduation-gradient", false);
    tracer->mPulse = read.Flag("pulse", false);
    const std::string type = read.Text("feedback-data-type", "float");
    if (type == "byte")
        tracer->mByteData = true;
    else if (type != "float")
        throw CException(name + ": feedback-data-type unknown: " + type, kSource, __LINE__);
    // Without an explicit size the data parameter's own size is used, with negative sizes raised
    // to 0 before the unsigned cast would make them huge. If it is still 0, incoming blocks are
    // ignored.
    std::uint64_t size = read.Count("feedback-history-size", 0);
    if (size == 0 && tracer->GetParamCount() > 0)
    {
        IParameterController& data = tracer->GetParameterController(tracer->GetParamIdFromIdx(0));
        if (data.IsDataParameter())
            size = static_cast<std::uint64_t>(std::max(0, data.GetDataSize()));
    }
    tracer->mHistory.SetSize(size);
    return tracer;
}

// In relative mode mLineThickness is a fraction of the width, otherwise a number multiplied by the
// interface scale.
float FeedbackTracer::GetThickness() const
{
    return (mThicknessRelativeToWidth ? static_cast<float>(getWidth()) : GetScaleFactor()) * mLineThickness;
}

FeedbackTracer::Layout FeedbackTracer::CurrentLayout() const
{
    return {static_cast<float>(getWidth()), static_cast<float>(getHeight()), GetThickness(), mBipolar};
}

// Turns the thickness from pixels into a fraction of the initial width: 2 at width 400 becomes
// 0.005, which gives 4 at width 800. It must run once, since a second call would divide again.
void FeedbackTracer::UpdateAfterChildrenLoading()
{
    if (mThicknessRelativeToWidth && getWidth() > 0)
        mLineThickness /= static_cast<float>(getWidth());
}

// Publishes before asking for the repaint, so that the frame it triggers finds the new vertices.
void FeedbackTracer::RequestRedraw()
{
    PublishRenderCopy();
    repaint();
}

// The history itself is not guarded by mShared. Layout, vertices and count change together under
// the lock, so a frame cannot combine an old curve with a new size.
void FeedbackTracer::PublishRenderCopy()
{
    std::lock_guard<std::mutex> lock(mShared);
    mRenderLayout = CurrentLayout();
    mRenderVertices = BuildVertices(mHistory, mRenderLayout);
    mRenderSegmentCount = mHistory.GetSegments().size();
}

void FeedbackTracer::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    // A full, flat history sends nothing new, so the size change alone must
    // reach the render pass.
    PublishRenderCopy();
}

void FeedbackTracer::ClearHistory()
{
    mHistory.Clear();
    RequestRedraw();
}

void FeedbackTracer::UpdateViewFromModel(std::uint32_t id)
{
    // Blocks that arrive while feedback is hidden are dropped, not kept for later, and parameters
    // other than the first are ignored.
    if (!mShowFeedback || GetParamCount() == 0 || id != GetParamIdFromIdx(0))
        return;
    const std::vector<float> values = DecodeBlock(GetParameterController(id).GetData(), mByteData);
    if (mHistory.GetSize() == 0 || values.empty())
        return;
    if (mHistory.Append(values))
        RequestRedraw();
}

void FeedbackTracer::OnParamIdForIndexChanged(std::int32_t index, std::uint32_t)
{
    // Samples from the former parameter must not run on into the new one's curve.
    if (index == 0 && mHistory.GetReceived() > 0)
        ClearHistory();
}

void FeedbackTracer::SetShowFeedback(bool show)
{
    if (show == mShowFeedback)
        return;
    mShowFeedback = show;
    // Hiding empties the history, so the curve disappears and showing it again starts afresh. The
    // redraw follows in both cases because the graduation lines change strength too.
    if (!show)
        mHistory.Clear();
    RequestRedraw();
}

bool FeedbackTracer::CreateSlot(const std::string& name)
{
    if (name == "SetFeedbackColor")
    {
        RegisterSlot<void(const std::string&)>(name, [this](const std::string& text) {
            mFeedbackColour = juce::Colour(ParseHexColour(text));
            RequestRedraw();
        });
        return true;
    }
    if (name == "SetBipolar" || name == "SetUnipolar")
    {
        const bool bipolarWhenSet = name == "SetBipolar";
        RegisterSlot<void(int)>(name, [this, bipolarWhenSet](int value) {
            // One handler serves both names: SetBipolar with 1 and SetUnipolar with 0 both give
            // bipolar. The history needs no conversion, as polarity is applied when vertices are
            // built.
            mBipolar = (value != 0) == bipolarWhenSet;
            RequestRedraw();
        });
        return true;
    }
    if (name == "ShowFeedback")
    {
        RegisterSlot<void(int)>(name, [this](int value) { SetShowFeedback(value != 0); });
        return true;
    }
    return SmartComponent::CreateSlot(name);
}

void FeedbackTracer::PaintBackground(juce::Graphics& g)
{
    SmartComponent::PaintBackground(g);
    // The OpenGL image is drawn after this with the context's colour: a
    // transparent line colour must not be left behind.
    const juce::Graphics::ScopedSaveState state(g);
    const float d = GetThickness();
    const float w = static_cast<float>(getWidth()) - 2.0f * d;
    const float f = static_cast<float>(getHeight()) - 2.0f * d;
    // Lines are half a thickness high, rounded up, and the d / 4 taken off their y below centres
    // them on the value they mark.
    const float lineHeight = std::ceil(d / 2.0f);
    const auto fillLine = [&](juce::Colour colour, float y) {
        if (mGraduationGradient)
        {
            juce::ColourGradient gradient(colour.withAlpha(static_cast<juce::uint8>(0)), d, 0.0f,
                                          colour.withAlpha(static_cast<juce::uint8>(0)), d + w, 0.0f, false);
            gradient.addColour(0.5, colour);
            g.setGradientFill(gradient);
        }
        else
            g.setColour(colour);
        g.fillRect(d, std::round(y), w, lineHeight);
    };
    const juce::uint8 alpha = mGraduationColour.getAlpha();
    if (alpha != 0)
    {
        const juce::Colour colour = mGraduationColour.withAlpha(ScaledAlpha(alpha, mShowFeedback ? 1.0f : 0.1f));
        // The middle line in bipolar mode and the bottom line in unipolar mode are missing from
        // these lists because the centre colour draws them at the end. Unipolar 0.75 gives k =
        // 0.5, halfway up, in agreement with ValueToY.
        for (const float p :
             mBipolar ? std::vector<float>{0.0f, 0.25f, 0.75f, 1.0f} : std::vector<float>{0.625f, 0.75f, 0.875f, 1.0f})
        {
            const float k = mBipolar ? 1.0f - p : 2.0f - 2.0f * p;
            fillLine(colour, d + k * f - d / 4.0f);
        }
    }
    const juce::Colour centre = mCentreColour.getARGB() == kUnsetColour ? mGraduationColour : mCentreColour;
    // While feedback is hidden the centre line keeps half its alpha and the graduations a tenth.
    const juce::Colour centreColour = centre.withAlpha(ScaledAlpha(centre.getAlpha(), mShowFeedback ? 1.0f : 0.5f));
    fillLine(centreColour, d + (mBipolar ? f / 2.0f : f) - d / 4.0f);
}

void FeedbackTracer::PaintWithoutOpenGL(juce::Graphics& g)
{
    // The software form: the segments as one stroked line.
    const Layout layout = CurrentLayout();
    const std::vector<float> vertices = BuildVertices(mHistory, layout);
    // The real segment count limits the loop, so the zero padding from BuildVertices is not
    // stroked as a line to the corner.
    const std::size_t n = std::min(mHistory.GetSegments().size(), vertices.size() / 4);
    if (n == 0)
        return;
    juce::Path path;
    path.startNewSubPath(vertices[0], layout.mHeight - vertices[1]);
    for (std::size_t k = 0; k < n; ++k)
        path.lineTo(vertices[4 * k + 2], layout.mHeight - vertices[4 * k + 3]);
    g.setColour(mFeedbackColour);
    g.strokePath(path, juce::PathStrokeType(std::max(0.8f * layout.mThickness, 1.0f), juce::PathStrokeType::curved,
                                            juce::PathStrokeType::rounded));
}

void FeedbackTracer::RenderOpenGL()
{
    std::vector<float> vertices;
    Layout layout;
    std::size_t segments = 0;
    {
        std::lock_guard<std::mutex> lock(mShared);
        // Copied so that the lock is not held during the GL calls, and the message thread can
        // publish meanwhile.
        vertices = mRenderVertices;
        layout = mRenderLayout;
        segments = mRenderSegmentCount;
    }
    const std::size_t segmentCount = std::min(segments, vertices.size() / 4);
    if (segmentCount == 0 || mViewContext == nullptr || layout.mWidth <= 0.0f || layout.mHeight <= 0.0f)
        return;
    const std::int64_t now = SteadyNanoseconds();
    // Nanoseconds are cut to whole microseconds, then scaled to seconds. The clock advances only
    // on frames that get this far, so the first one after a pause adds the whole gap.
    mAnimationTime += static_cast<float>((now - mLastRenderTime) / 1000) * 0.000001f;
    mLastRenderTime = now;
    UI::GLShaderCache& cache = mViewContext->mShaderCache;
    glEnable(GL_TEXTURE_2D);
    glActiveTexture(GL_TEXTURE0);
    if (!cache.LoadProgram(kProgram))
    {
        glDisable(GL_TEXTURE_2D);
        ReportOpenGLFailure(std::string("the program ") + kProgram + " does not build");
        return;
    }
    juce::OpenGLShaderProgram* program = cache.GetProgram(kProgram);
    const GLuint id = program->getProgramID();
    const float w = layout.mWidth;
    const float h = layout.mHeight;
    // Orthographic (0, w, 0, h, -w, w), column-major.
    const GLfloat matrix[16] = {2.0f / w, 0.0f, 0.0f,      0.0f, 0.0f,  2.0f / h, 0.0f, 0.0f,
                                0.0f,     0.0f, -1.0f / w, 0.0f, -1.0f, -1.0f,    0.0f, 1.0f};
    // A name the program does not use yields -1, which glUniform calls silently ignore, so these
    // need no check.
    const auto location = [id](const char* name) { return glGetUniformLocation(id, name); };
    glUniformMatrix4fv(location("matrix"), 1, GL_FALSE, matrix);
    glUniform1f(location("time"), mAnimationTime + mTimeOffset);
    glUniform1f(location("total_width"), w);
    glUniform1f(location("height"), h);
    glUniform1f(location("thickness"), std::max(0.8f * layout.mThickness, 1.0f));
    glUniform1f(location("glow_size"), GetScaleFactor() * mGlowSize * 0.6f);
    glUniform1i(location("white_right"), mPretty ? 1 : 0);
    glUniform1i(location("curve_gradient_opacity"), mPrettyDoubleGradient ? 1 : 0);
    glUniform1i(location("fill_with_alpha"), mWithAlpha ? 1 : 0);
    glUniform1i(location("fill_gradient_opacity"), mWithAlphaDoubleGradient ? 1 : 0);
    glUniform1i(location("pulse"), mPulse ? 1 : 0);
    glUniform1i(location("bipolar"), layout.mBipolar ? 1 : 0);
    glUniform4f(location("color"), mFeedbackColour.getFloatRed(), mFeedbackColour.getFloatGreen(),
                mFeedbackColour.getFloatBlue(), mFeedbackColour.getFloatAlpha());
    const GLint position = glGetAttribLocation(id, "position");
    const GLint texture = glGetAttribLocation(id, "textureCoordIn");
    // The quad's arrays are the caller's memory, not a buffer's.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    std::vector<float> window(kUniformFloats, 0.0f);
    int iteration = 0;
    for (const Batch& batch : SplitBatches(vertices, segmentCount, h))
    {
        const std::size_t from = 4 * batch.mFirst;
        const std::size_t available = std::min(kUniformFloats, vertices.size() - from);
        // Cleared for each batch so that a shorter tail leaves no segments from the previous batch
        // behind. The copy may run past mCount into the segments that follow.
        std::fill(window.begin(), window.end(), 0.0f);
        std::copy_n(vertices.begin() + static_cast<std::ptrdiff_t>(from), available, window.begin());
        glUniform1fv(location("segments"), static_cast<GLsizei>(kUniformFloats), window.data());
        glUniform1i(location("nb_segments"), static_cast<GLint>(batch.mCount));
        glUniform1f(location("width"), batch.mRight - batch.mLeft);
        glUniform1f(location("offset_x"), batch.mLeft);
        glUniform1i(location("iter"), iteration++);
        // The quad spans the batch's width and the full height. These arrays are read by
        // glDrawArrays through plain pointers, so they must stay alive until that call.
        const GLfloat corners[8] = {batch.mLeft, 0.0f, batch.mLeft, h, batch.mRight, h, batch.mRight, 0.0f};
        const GLfloat coordinates[8] = {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f};
        // Unlike uniforms, a missing attribute has to be skipped: -1 cast to unsigned would be an
        // invalid index.
        if (position >= 0)
        {
            glEnableVertexAttribArray(static_cast<GLuint>(position));
            glVertexAttribPointer(static_cast<GLuint>(position), 2, GL_FLOAT, GL_FALSE, 0, corners);
        }
        if (texture >= 0)
        {
            glEnableVertexAttribArray(static_cast<GLuint>(texture));
            glVertexAttribPointer(static_cast<GLuint>(texture), 2, GL_FLOAT, GL_FALSE, 0, coordinates);
        }
        glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
        if (position >= 0)
            glDisableVertexAttribArray(static_cast<GLuint>(position));
        if (texture >= 0)
            glDisableVertexAttribArray(static_cast<GLuint>(texture));
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
    // Puts the default program back, so that whatever draws next in this context does not inherit
    // the tracer's.
    cache.LoadProgram(UI::GLShaderCache::kDefaultProgram);
}
} // namespace Veloran::JuceVeloranLib
