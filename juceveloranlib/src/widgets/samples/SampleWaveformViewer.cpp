/*
 * Loads the audio file named by a data parameter and draws it as an animated waveform in either of
 * two renderers. A parameter change only records the path and starts a one-shot timer; that timer
 * starts the read, whose result replaces the samples, resets the zoom and restarts the swell-in
 * animation. Changes to samples, zoom or size end in one cached column or point set, which the
 * OpenGL and software painters both fetch through the same lazy getter. Samples, zoom window,
 * animation factor and cache are shared without locks of their own, so they rely on the message
 * thread and the message manager's lock.
 */
#include "juceveloranlib/src/widgets/samples/SampleWaveformViewer.h"

#include "basictools/Log.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Components/ViewContext.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/graphics/ZColour.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;
using namespace juce::gl;

namespace
{
// Takes the colour's red, green and blue but not its alpha, so callers can fade one colour from
// vertex to vertex.
void GlColour(const juce::Colour& c, float alpha)
{
    glColor4f(c.getFloatRed(), c.getFloatGreen(), c.getFloatBlue(), alpha);
}

// Compares by spelling after normalising, without touching the disk: "a/./b.wav" equals "a/b.wav",
// but a link and its target stay different.
bool SamePath(const std::string& a, const std::string& b)
{
    // An empty path matches only another empty one, so clearing the parameter after a file was
    // loaded counts as a change.
    if (a.empty() || b.empty())
        return a == b;
    return std::filesystem::path(a).lexically_normal() == std::filesystem::path(b).lexically_normal();
}
} // namespace

SampleWaveformViewer::SampleWaveformViewer(const std::string& name, UI::IParameterControllerGenerator* generator,
                                           std::uint32_t id)
    : SmartComponent(name), IViewControlled(generator, id, this)
{
    SetOpenGLRendered(true);
    RegisterSignal("ZoomChanged", &mZoomChanged);
    RegisterSignal("LengthChanged", &mLengthChanged);
    RegisterSignal("SampleLength", &mSampleLength);
    RegisterSignal("SampleLengthAndSR", &mSampleLengthAndSR);
    RegisterSignal("EmptySample", &mEmptySample);
    RegisterSignal("ClickOnEmptyWaveform", &mClickOnEmptyWaveform);
    // The slot takes length first and start second, the same order in which OnRead emits
    // ZoomChanged.
    RegisterSlot<void(double, double)>("NewZoom", [this](double length, double start) { NewZoom(length, start); });
}

// The timer base outlives this class's members during destruction, so both timers are stopped
// while the state used by their callback still exists.
SampleWaveformViewer::~SampleWaveformViewer()
{
    stopTimer(kLoadTimer);
    stopTimer(kAnimationTimer);
}

std::unique_ptr<UI::SmartComponent> SampleWaveformViewer::Create(const XmlTools::Node* node, const std::string& name,
                                                                 UI::UIBuilderContext& context)
{
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    auto viewer = std::make_unique<SampleWaveformViewer>(name, context.mControllerGenerator, params.mId);
    viewer->ReadAttributes(node, context);
    return viewer;
}

// Attributes are looked up on the node together with its predefined style; a colour found in
// neither keeps its transparent default.
void SampleWaveformViewer::ReadAttributes(const XmlTools::Node* node, UI::UIBuilderContext& context)
{
    const XmlTools::Node* style = UI::GetPredefinedStyle(node, context);
    if (const XmlTools::Attribute* curve = UI::FindAttribute("curve-color", node, style))
        mCurveColour = ZColour::ColourFromAttribute(curve, context);
    if (const XmlTools::Attribute* glow = UI::FindAttribute("glow-color", node, style))
        mGlowColour = ZColour::ColourFromAttribute(glow, context);
}

// The id is ignored because the path is read from the one controller registered under kNoParam.
// EmptySample goes out on each update, before any loading, with 1 for an empty path and 0
// otherwise.
void SampleWaveformViewer::UpdateViewFromModel(std::uint32_t)
{
    if (GetParamCount() == 0)
        return;
    mPendingPath = GetParameterController(kNoParam).GetDataAsText();
    UI::EmitSignal(&mEmptySample, mPendingPath.empty() ? 1 : 0);
    // Several changes in one turn of the message loop load once.
    if (!isTimerRunning(kLoadTimer))
        startTimer(kLoadTimer, 1);
}

void SampleWaveformViewer::timerCallback(int timerId)
{
    if (timerId == kLoadTimer)
    {
        // JUCE timers repeat, so this one is stopped first to act as a single shot; the next
        // parameter change can then start it again.
        stopTimer(kLoadTimer);
        // Only the last path of a burst counts: going from A to B and back to A before the timer
        // fires leaves the loaded A untouched.
        if (SamePath(mPendingPath, mLoadedPath))
            return;
        mRecompute = true;
        // Recorded when the read starts rather than when it ends, so a repeated notification of
        // the same path does not start a second read.
        mLoadedPath = mPendingPath;
        LoadFile(mPendingPath);
        return;
    }
    // Each animation tick adds a tenth. The easing rises fast and settles slowly: at progress 0
    // the factor is 0, at 0.5 it is 1 - (0.125 - 0.0833), about 0.96, and at 1 it is 1.
    mAnimationProgress += 0.1f;
    const float c = 1.0f - mAnimationProgress;
    mAnimationFactor = 1.0f - (c * c * c - std::sin(c * juce::MathConstants<float>::pi) * c / 6.0f);
    if (mAnimationProgress >= 1.0f)
    {
        // The tenths add up with rounding error, so the last tick sets the factor to exactly 1
        // instead of keeping the computed value.
        mAnimationFactor = 1.0f;
        stopTimer(kAnimationTimer);
    }
    repaint();
    TriggerOpenGLRepaint();
}

// Returns whether a read was started, not whether it succeeded; success or failure arrives later
// in OnRead.
bool SampleWaveformViewer::LoadFile(const std::string& path)
{
    if (path.empty())
    {
        // A read still under way is cancelled before the view is emptied, since its result belongs
        // to a file that is no longer wanted.
        mReader.Cancel();
        mPendingPath.clear();
        ClearSamples();
        return false;
    }
    // The path is captured by value: the argument refers to mPendingPath, which may have changed
    // by the time the result arrives.
    mReader.Read(path, 0, 0, [this, path](SampleReadResult result) { OnRead(path, std::move(result)); });
    return true;
}

// Receives the outcome of the read begun in LoadFile. On success it takes over one channel and
// resets everything that depended on the previous file before listeners hear of the new one.
void SampleWaveformViewer::OnRead(const std::string& path, SampleReadResult result)
{
    if (!result.mOk)
    {
        // A file that is missing, damaged or not audio leaves the view empty.
        if (!result.mLibraryError.empty())
            VLOG("internal", kLogError, "Failed to read file ", path, " with error: ", result.mLibraryError);
        ClearSamples();
        return;
    }
    SampleAudio& audio = result.mAudio;
    // A stereo file shows its second channel.
    mSamples = audio.mChannels == 2 ? std::move(audio.mRight) : std::move(audio.mLeft);
    mFrames = static_cast<double>(mSamples.size());
    mSampleRate = audio.mSampleRate;
    // The new file starts fully visible, from 0 to 1 as fractions of its length. The window is
    // reset before the signals go out, so a listener that answers with NewZoom is not overwritten.
    mZoomStart = 0.0;
    mZoomEnd = 1.0;
    mRecompute = true;
    // Arms the deferred zoom message, which the next paint hands on through SendIfDue in addition
    // to the signal emitted here.
    mPendingZoom.Arm();
    UI::EmitSignal(&mZoomChanged, 1.0, 0.0);
    EmitLengthSignals();
    // Starting one step below zero makes the first tick land on progress 0, so the swell begins
    // flat and takes about eleven ticks of 33 ms. A file arriving in mid-animation restarts the
    // values and keeps the running timer.
    mAnimationProgress = -0.1f;
    mAnimationFactor = 0.0f;
    if (!isTimerRunning(kAnimationTimer))
        startTimer(kAnimationTimer, 33);
    repaint();
    TriggerOpenGLRepaint();
}

void SampleWaveformViewer::ClearSamples()
{
    mSamples.clear();
    mFrames = 0.0;
    mSampleRate = 0.0;
    mRecompute = true;
    // The cache is emptied at once as well as marked stale, so the old columns do not linger until
    // the next paint.
    mDisplay = WaveformDisplayData();
    repaint();
    TriggerOpenGLRepaint();
}

// Reports the length in seconds, in frames, and as frames with the rate: 96000 frames at 48000 Hz
// give 2.0 seconds. With no file the rate is 0, and the test avoids dividing by it.
void SampleWaveformViewer::EmitLengthSignals()
{
    UI::EmitSignal(&mLengthChanged, mSampleRate > 0.0 ? mFrames / mSampleRate : 0.0);
    UI::EmitSignal(&mSampleLength, static_cast<int>(mFrames));
    UI::EmitSignal(&mSampleLengthAndSR, mFrames, mSampleRate);
}

// Turns length and start into a start and end pair: length 0.5 from 0.25 becomes 0.25 to 0.75,
// which passes through ClampZoomWindow before it is stored.
void SampleWaveformViewer::NewZoom(double length, double start)
{
    double end = start + length;
    ClampZoomWindow(start, end);
    mZoomStart = start;
    mZoomEnd = end;
    mRecompute = true;
    // The window came from outside: its sender knows it already.
    repaint();
    TriggerOpenGLRepaint();
}

void SampleWaveformViewer::mouseDown(const juce::MouseEvent&)
{
    // Tests the requested path rather than the samples, so a click while a file is still loading,
    // or after it failed to load, does not count as a click on an empty view.
    if (mPendingPath.empty())
        UI::EmitSignal(&mClickOnEmptyWaveform);
}

void SampleWaveformViewer::UpdateChildrenBounds()
{
    // The display data is computed for the current width in pixels, so a new size makes the cache
    // stale even when samples and zoom stay the same.
    ComputeDisplayData();
}

void SampleWaveformViewer::InitAfterAllGUILoaded(UI::SmartComponent*)
{
    // Sends the current lengths once the GUI is complete, so listeners connected by then get a
    // starting value; before any file has been read these are zeros.
    EmitLengthSignals();
}

void SampleWaveformViewer::ComputeDisplayData()
{
    // The flag is cleared here, so eager calls on resize and lazy ones from GetDisplayData both
    // leave the cache marked as fresh.
    mRecompute = false;
    mDisplay = ComputeWaveformDisplay(mSamples.data(), static_cast<std::int64_t>(mSamples.size()), mZoomStart, mZoomEnd,
                                      getWidth());
}

// Painters must come through here rather than read mDisplay, because zoom and file changes only
// set the flag.
const WaveformDisplayData& SampleWaveformViewer::GetDisplayData()
{
    if (mRecompute)
        ComputeDisplayData();
    return mDisplay;
}

void SampleWaveformViewer::PaintBackground(juce::Graphics& g)
{
    // The waveform comes over it from the OpenGL image or PaintWithoutOpenGL.
    SmartComponent::PaintBackground(g);
}

void SampleWaveformViewer::RenderOpenGL()
{
    // DrawWaveform reads the render scale from the view context without a check of its own, so
    // this guard has to come first.
    if (mViewContext == nullptr || mViewContext->mOpenGLContext == nullptr)
        return;
    DrawWaveform();
    // Sent after drawing and from both render paths, so the message armed by OnRead goes out
    // whichever renderer is in use.
    mPendingZoom.SendIfDue(*this, mZoomChanged, mZoomStart, mZoomEnd);
}

void SampleWaveformViewer::PaintWithoutOpenGL(juce::Graphics& g)
{
    PaintWaveform(g);
    mPendingZoom.SendIfDue(*this, mZoomChanged, mZoomStart, mZoomEnd);
}

void SampleWaveformViewer::DrawWaveform()
{
    const WaveformDisplayData& data = GetDisplayData();
    const float W = static_cast<float>(getWidth());
    const float H = static_cast<float>(getHeight());
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Maps one unit to about one pixel with y growing downwards, as in JUCE. The lower limit of 1
    // keeps left and right apart for a width of 0 or 1, where glOrtho would reject an empty range.
    glOrtho(0.0, std::max(1.0, static_cast<double>(W) - 1.0), static_cast<double>(H), 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const float y0 = H / 2.0f;
    // The curve swings at most 0.4 of the height for values within -1 to 1, and the glow reaches
    // 0.05 further: a height of 100 gives 40 and 5 pixels once the animation has finished.
    const float a = 0.4f * H * mAnimationFactor;
    const float glow = 0.05f * H * mAnimationFactor;
    // Line widths in OpenGL count physical pixels, so they are scaled here while the coordinates
    // stay in logical ones.
    const float L = 2.0f * mViewContext->mRenderScale;
    const float alpha = mCurveColour.getFloatAlpha();
    glEnable(GL_LINE_SMOOTH);
    glLineWidth(L / 2.0f);
    GlColour(mCurveColour, alpha / 2.0f);
    glBegin(GL_LINES);
    glVertex2f(0.0f, y0);
    glVertex2f(W, y0);
    glEnd();
    // At most one of the two modes holds. Columns need equally long arrays because one index runs
    // through both, and a curve needs two points to form a segment.
    const bool columns = !data.mPointsMode && !data.mTop.empty() && data.mTop.size() == data.mBottom.size();
    const bool points = data.mPointsMode && data.mPoints.size() >= 2;
    glLineWidth(L);
    GlColour(mCurveColour, alpha);
    glBegin(GL_LINE_STRIP);
    if (points)
        for (const juce::Point<float>& p : data.mPoints)
            glVertex2f(p.x, y0 + a * p.y);
    if (columns)
        for (std::size_t i = 0; i < data.mTop.size(); ++i)
        {
            const float x = static_cast<float>(i);
            // The extra pixel at each end keeps a silent column visible: with both values 0 it
            // still spans two pixels around the centre line.
            glVertex2f(x, y0 + a * data.mTop[i] - 1.0f);
            glVertex2f(x, y0 + a * data.mBottom[i] + 1.0f);
        }
    glEnd();
    glDisable(GL_LINE_SMOOTH);
    // The glow takes its own alphas: an unset (transparent black) colour
    // still darkens around the curve.
    if (glow <= 0.0f)
        return;
    if (points)
    {
        // Each segment fades out above and below.
        glBegin(GL_QUADS);
        for (std::size_t i = 1; i < data.mPoints.size(); ++i)
        {
            const juce::Point<float> p(data.mPoints[i - 1].x, y0 + a * data.mPoints[i - 1].y);
            const juce::Point<float> q(data.mPoints[i].x, y0 + a * data.mPoints[i].y);
            // The same quad is drawn once towards each side, with alpha 0.2 on the curve blending
            // to 0 at the outer edge.
            for (const float side : {glow, -glow})
            {
                GlColour(mGlowColour, 51.0f / 255.0f);
                glVertex2f(p.x, p.y);
                glVertex2f(q.x, q.y);
                GlColour(mGlowColour, 0.0f);
                glVertex2f(q.x, q.y + side);
                glVertex2f(p.x, p.y + side);
            }
        }
        glEnd();
        return;
    }
    if (!columns)
        return;
    glBegin(GL_LINES);
    for (std::size_t i = 0; i < data.mTop.size(); ++i)
    {
        const float x = static_cast<float>(i);
        const float top = y0 + a * data.mTop[i] - 1.0f;
        const float bottom = y0 + a * data.mBottom[i] + 1.0f;
        // Each column end gets a short line that fades from about 0.1 alpha to nothing over the
        // glow's reach, leaving the bar itself untinted.
        GlColour(mGlowColour, 26.0f / 255.0f);
        glVertex2f(x, top);
        GlColour(mGlowColour, 0.0f);
        glVertex2f(x, top - glow);
        GlColour(mGlowColour, 26.0f / 255.0f);
        glVertex2f(x, bottom);
        GlColour(mGlowColour, 0.0f);
        glVertex2f(x, bottom + glow);
    }
    glEnd();
}

// The software counterpart of DrawWaveform, with the same geometry; fades are replaced by stacked
// translucent shapes.
void SampleWaveformViewer::PaintWaveform(juce::Graphics& g)
{
    const WaveformDisplayData& data = GetDisplayData();
    const float W = static_cast<float>(getWidth());
    const float H = static_cast<float>(getHeight());
    const float y0 = H / 2.0f;
    const float a = 0.4f * H * mAnimationFactor;
    const float glow = 0.05f * H * mAnimationFactor;
    const float L = 2.0f;
    g.setColour(mCurveColour.withMultipliedAlpha(0.5f));
    g.fillRect(0.0f, y0 - L / 4.0f, W, L / 2.0f);
    const bool glows = glow > 0.0f;
    if (!data.mPointsMode && !data.mTop.empty() && data.mTop.size() == data.mBottom.size())
    {
        // One bar per column, as the strip from each column's top to its
        // bottom draws it; the glow is the same bars reaching further.
        juce::RectangleList<float> bars;
        juce::RectangleList<float> inner;
        juce::RectangleList<float> outer;
        bars.ensureStorageAllocated(static_cast<int>(data.mTop.size()));
        for (std::size_t i = 0; i < data.mTop.size(); ++i)
        {
            // Bars are two pixels wide and centred on their column, so neighbours one pixel apart
            // overlap and leave no gaps.
            const float x = static_cast<float>(i) - L / 2.0f;
            const float top = y0 + a * data.mTop[i] - 1.0f;
            const float bottom = y0 + a * data.mBottom[i] + 1.0f;
            bars.addWithoutMerging({x, top, L, bottom - top});
            if (glows)
            {
                // Two layers imitate the fade: with a glow of 5 the inner bars reach 2.5 pixels
                // past each end and the outer ones 5, so the tint is stronger near the curve.
                inner.addWithoutMerging({x, top - glow / 2.0f, L, bottom - top + glow});
                outer.addWithoutMerging({x, top - glow, L, bottom - top + 2.0f * glow});
            }
        }
        if (glows)
        {
            // The glow is filled before the bars so that the curve's own colour lies on top.
            g.setColour(mGlowColour.withAlpha(static_cast<juce::uint8>(13)));
            g.fillRectList(outer);
            g.fillRectList(inner);
        }
        g.setColour(mCurveColour);
        g.fillRectList(bars);
        return;
    }
    if (!data.mPointsMode || data.mPoints.size() < 2)
        return;
    juce::Path curve;
    curve.startNewSubPath(data.mPoints[0].x, y0 + a * data.mPoints[0].y);
    for (std::size_t i = 1; i < data.mPoints.size(); ++i)
        curve.lineTo(data.mPoints[i].x, y0 + a * data.mPoints[i].y);
    if (glows)
    {
        g.setColour(mGlowColour.withAlpha(static_cast<juce::uint8>(26)));
        // The stroke is widened on both sides: a glow of 5 gives a width of 12, reaching 5 pixels
        // beyond each edge of the 2-pixel curve.
        g.strokePath(curve, juce::PathStrokeType(L + 2.0f * glow));
    }
    g.setColour(mCurveColour);
    g.strokePath(curve, juce::PathStrokeType(L));
}
} // namespace Veloran::JuceVeloranLib
