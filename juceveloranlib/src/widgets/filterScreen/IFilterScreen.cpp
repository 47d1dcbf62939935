/*
 * Draws a filter's response curve and turns mouse drags into parameter edits. A changed value or
 * size is stored under mLock with a dirty flag, then a repaint is requested; whichever painter
 * runs next, OpenGL or software, rebuilds the points through the subclass's ComputeResponse and
 * draws them. Points lie in a space of twice the width by the height with y growing upwards, which
 * both painters rely on. The glow's frame buffers are made and freed in the OpenGL callbacks, so a
 * resize only flags them. InitMapping has to come before the first values are read, since they are
 * stored already mapped.
 */
#include "juceveloranlib/src/widgets/filterScreen/IFilterScreen.h"

#include "basictools/math/mapping/PotardMappingUtils.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Components/GLDrawing.h"
#include "juceveloranlib/src/DeclarativeUI/Components/ViewContext.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;
using namespace juce::gl;

namespace
{
constexpr float kLowestFrequency = 20.0f;
constexpr float kHighestFrequency = 20000.0f;
// This is log10 of 20; with three decades added, 10^4.30103 gives 20000.
constexpr float kLogLowest = 1.30103f;
constexpr float kDecades = 3.0f;
constexpr const char* kBlurY = "common/ConvoBlurY";
constexpr const char* kBlurX = "common/ConvoBlurX";

bool ReadFlag(const char* name, const XmlTools::Node* node, const XmlTools::Node* style, UI::UIBuilderContext& context,
              bool fallback)
{
    const XmlTools::Attribute* attribute = UI::FindAttribute(name, node, style);
    if (attribute == nullptr)
        return fallback;
    return XmlTools::ParseBool(UI::SubstituteConstants(UI::ValueOf(attribute), context.mStringConstants),
                               std::string(UI::NameOf(node)), name);
}

float ReadFloat(const char* name, const XmlTools::Node* node, const XmlTools::Node* style,
                UI::UIBuilderContext& context, float fallback)
{
    return UI::GetAttributeOrDefault<float>(name, node, style, fallback, context.mNumericConstants,
                                            std::numeric_limits<float>::max());
}
} // namespace

// Pairs ids with roles by index and stops at the shorter list. A role that is none of the four is
// left to the subclass, and when one occurs twice the later id wins.
IFilterScreen::IFilterScreen(const std::string& name, UI::IParameterControllerGenerator* generator,
                             const std::vector<std::uint32_t>& ids, const std::vector<std::string>& roles)
    : SmartComponent(name), IViewControlled(generator, ids, this)
{
    SetOpenGLRendered(true);
    for (std::size_t i = 0; i < ids.size() && i < roles.size(); ++i)
    {
        const std::string& role = roles[i];
        if (role == "Cutoff")
            mCutoffId = ids[i];
        else if (role == "Resonance")
            mResonanceId = ids[i];
        else if (role == "Cutoff_Cont")
            mCutoffControllerId = ids[i];
        else if (role == "Resonance_Cont")
            mResonanceControllerId = ids[i];
    }
    // Needs the ids from the loop above. The cutoff's mapping waits for InitMapping, because the
    // node can override it.
    mResonanceMapping = MappingOf(mResonanceControllerId, mResonanceId);
}

IFilterScreen::~IFilterScreen()
{
    // Closes an edit that a drag still has open when the screen goes away.
    EndGestures();
    // Frame buffers are released with the context (OnOpenGLContextClosing);
    // one still held here has lost its context and is only forgotten.
    for (std::unique_ptr<juce::OpenGLFrameBuffer>* buffer : {&mCurveBuffer, &mBlurBuffer})
        if (*buffer != nullptr)
            (void)buffer->release();
}

// Runs after construction and before the first RefreshFromModel, because UpdateViewFromModel
// converts the cutoff through the mapping chosen here and keeps only the result.
void IFilterScreen::InitMapping(IFilterScreen& screen, const XmlTools::Node* node, UI::UIBuilderContext& context)
{
    const XmlTools::Node* style = UI::GetPredefinedStyle(node, context);
    std::lock_guard<std::recursive_mutex> lock(screen.mLock);
    screen.mDrawShadows = ReadFlag("draw-shadows", node, style, context, true);
    screen.mDrawGlow = ReadFlag("draw-glow", node, style, context, true);
    const float maximum = ReadFloat("dB-scale-max", node, style, context, 60.0f);
    const float minimum = ReadFloat("dB-scale-min", node, style, context, -80.0f);
    // A reversed or empty range is ignored and the axis keeps -80..60. One attribute alone is
    // enough: a minimum of -60 gives -60..60, which puts 0 dB at half height.
    if (minimum < maximum && (minimum != -80.0f || maximum != 60.0f))
        screen.mDbAxis = ParamMapping(minimum, maximum, PotardMappingUtils::kMappingLinear, 1.0f);
    if (ReadFlag("default-cutoff-mapping", node, style, context, false))
        screen.mCutoffMapping =
            ParamMapping(kLowestFrequency, kHighestFrequency, PotardMappingUtils::kMappingExponential, 6.0f);
    else
        screen.mCutoffMapping = screen.MappingOf(screen.mCutoffControllerId, screen.mCutoffId);
    screen.mLineThickness = ReadFloat("line-thickness", node, style, context, screen.mLineThickness);
    screen.mFillAlpha = ReadFloat("pretty-alpha-amount", node, style, context, screen.mFillAlpha);
}

float IFilterScreen::FrequencyAt(float position)
{
    const float x = std::clamp(position, 0.0f, 1.0f);
    // Equal steps in position multiply the frequency equally: 0 gives 20 Hz, 1/3 gives 200 and 2/3
    // gives 2000. The outer clamp takes off rounding errors at the ends.
    return std::clamp(std::pow(10.0f, x * kDecades + kLogLowest), kLowestFrequency, kHighestFrequency);
}

void IFilterScreen::StoreItemIndex(std::uint32_t id, int& stored, bool& dirty)
{
    IParameterController* controller = FindController(id);
    const int index = controller != nullptr ? controller->GetDiscreteValueIndex() : 0;
    // The flag is raised but not cleared, so one flag can go through several calls without an
    // unchanged index undoing it.
    if (index != stored)
    {
        stored = index;
        dirty = true;
    }
}

ParamMapping IFilterScreen::MappingOf(std::uint32_t controllerId, std::uint32_t id)
{
    // The control's mapping wins when there is a control id. Without a controller the caller gets
    // a default-built mapping.
    UI::IParameterController* controller = FindController(controllerId != kNone ? controllerId : id);
    return controller != nullptr ? controller->GetParamMapping() : ParamMapping();
}

void IFilterScreen::UpdateChildrenBounds()
{
    {
        std::lock_guard<std::recursive_mutex> lock(mLock);
        // Two samples per pixel of width. The max comes before the cast because a negative width
        // would turn into a huge unsigned count.
        const std::size_t n = static_cast<std::size_t>(std::max(0, getWidth()) * 2);
        mSampleFrequencies.resize(n);
        const float step = n > 0 ? 1.0f / static_cast<float>(n) : 0.0f;
        // The last sample sits one step short of 20 kHz: a width of 100 gives 200 samples, with
        // number 100 at 0.5 (about 632 Hz) and number 199 at 0.995.
        for (std::size_t i = 0; i < n; ++i)
            mSampleFrequencies[i] = FrequencyAt(static_cast<float>(i) * step);
        mGeometryDirty = true;
        // Only flagged here, since freeing frame buffers needs their OpenGL context active;
        // RenderOpenGL does it on its next run.
        mFrameBuffersInvalid = true;
    }
    // Called with the lock given back, so that a render woken by it need not wait for this method.
    TriggerOpenGLRepaint();
    repaint();
}

void IFilterScreen::UpdateViewFromModel(std::uint32_t id)
{
    bool dirty = false;
    {
        std::lock_guard<std::recursive_mutex> lock(mLock);
        const float v = NormalizedValueOf(id);
        // The kNone check keeps a screen without a cutoff from taking an unbound id for it.
        if (id == mCutoffId && id != kNone)
        {
            const float value = mCutoffMapping.NormalizedToMapped(v);
            // Comparing the mapped values drops repeated notifications, which would otherwise cost
            // a full rebuild of the curve.
            if (value != mCutoffValue)
            {
                mCutoffValue = value;
                mGeometryDirty = true;
            }
        }
        else if (id == mResonanceId && id != kNone)
        {
            const float value = mResonanceMapping.NormalizedToMapped(v);
            if (value != mResonanceValue)
            {
                mResonanceValue = value;
                mGeometryDirty = true;
            }
        }
        else if (id != kNone && (id == mCutoffControllerId || id == mResonanceControllerId))
        {
            // The curve follows the engine's values, not the controls'.
            return;
        }
        else
        {
            // The subclass raises the flag itself. It stays up until BuildGeometry clears it, so
            // an unchanged value still asks for a repaint while a rebuild is pending.
            OnParameterChanged(id, mGeometryDirty);
        }
        dirty = mGeometryDirty;
    }
    if (dirty)
    {
        TriggerOpenGLRepaint();
        repaint();
    }
}

// Callers hold mLock, as this reads the sample grid and writes the point lists that both painters
// use. A point's x is its sample index, not a pixel.
void IFilterScreen::BuildGeometry()
{
    const std::size_t n = mSampleFrequencies.size();
    std::vector<float> response(n, 0.0f);
    ComputeResponse(mSampleFrequencies, response);
    const float height = static_cast<float>(getHeight());
    mPoints.resize(n);
    for (std::size_t i = 0; i < n; ++i)
    {
        const float r = response[i];
        float y = 0.0f;
        // Values off the axis go 10 units beyond the edge, so the curve leaves the view instead of
        // running along its border. NaN is tested by name because it fails both comparisons and
        // would reach the mapping.
        if (std::isnan(r) || r < mDbAxis.GetMin())
            y = -10.0f;
        else if (r > mDbAxis.GetMax())
            y = height + 10.0f;
        else
            y = mDbAxis.MappedToNormalized(r) * height;
        mPoints[i] = {static_cast<float>(i), y};
    }
    UI::BuildThickPolyline(mPoints, mStrokeVertices, mLineThickness * GetScaleFactor());
    UI::PointsToFloatArray(mPoints, mFillPolygon);
    const float w2 = static_cast<float>(n);
    const float first = mPoints.empty() ? 0.0f : mPoints.front().y;
    // Closes the area through the bottom right corner, the bottom left one and up to the first
    // point. Without samples all three lie at the origin.
    mFillPolygon.insert(mFillPolygon.end(), {w2, 0.0f, 0.0f, 0.0f, 0.0f, first});
    mGeometryDirty = false;
    mBuildCount.fetch_add(1);
}

namespace
{
// Clamps before converting, as a float beyond a byte's range has no defined conversion to it. An
// alpha of 0.4 gives 102.
std::uint8_t FillAlpha(float alpha)
{
    if (alpha <= 0.0f)
        return 0;
    if (alpha >= 1.0f)
        return 255;
    return static_cast<std::uint8_t>(std::nearbyint(alpha * 255.0f));
}

// Drawing into a cleared, transparent glow buffer: its alpha becomes the
// drawn alpha. With the colour's blending on the alpha channel too it would
// be the square of it, and the blurred curve's faint alpha (a few hundredths
// after squaring) would light nothing once laid over the screen.
class KeepSourceAlpha
{
public:
    // On a buffer cleared to alpha 0, a curve drawn at 0.2 stores 0.2 * 1 = 0.2, where plain
    // blending would store 0.2 * 0.2 = 0.04.
    KeepSourceAlpha() { glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA); }
    // Sets the screen's usual blending, not whatever was active before the constructor.
    ~KeepSourceAlpha() { glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); }
    KeepSourceAlpha(const KeepSourceAlpha&) = delete;
    KeepSourceAlpha& operator=(const KeepSourceAlpha&) = delete;
};

// A frame buffer of the size, kept when it has it; null when none can be made.
void EnsureFrameBuffer(std::unique_ptr<juce::OpenGLFrameBuffer>& buffer, juce::OpenGLContext& context, int width,
                       int height)
{
    // An existing buffer is kept whatever its size, so after a resize ReleaseGlowBuffers must run
    // first, as it does in RenderOpenGL.
    if (buffer != nullptr || width <= 0 || height <= 0)
        return;
    // Making a frame buffer binds the window's: the component's image comes back after.
    GLint target = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
    buffer = std::make_unique<juce::OpenGLFrameBuffer>();
    // A failed buffer goes back to null, which RenderOpenGL takes as no glow for this frame; the
    // next frame tries again.
    if (!buffer->initialise(context, width, height))
        buffer.reset();
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
}
} // namespace

// A two-dimensional Gaussian equals a blur along one axis followed by one along the other, so two
// calls with different programs make the whole glow.
void IFilterScreen::DrawBlurPass(const char* program, bool alongX, unsigned int texture, float w2, float h)
{
    UI::GLShaderCache& cache = mViewContext->mShaderCache;
    juce::OpenGLShaderProgram* shader = cache.LoadProgram(program) ? cache.GetProgram(program) : nullptr;
    if (shader != nullptr)
    {
        if (alongX)
            shader->setUniform("width", w2);
        else
            shader->setUniform("height", h);
        shader->setUniform("sourceTexture", 0);
        // Keeps the blur in step with the display scale: sigma is 8 at scale 1 and 16 at scale 2.
        shader->setUniform("sigma", 8.0f * GetScaleFactor());
        shader->setUniform("glowMultiplier", 1.0f);
    }
    UI::SetGLColour(juce::Colours::white);
    UI::DrawTextureWithProgram(shader, texture, w2, h, false);
    cache.LoadProgram(UI::GLShaderCache::kDefaultProgram);
}

void IFilterScreen::RenderOpenGL()
{
    std::lock_guard<std::recursive_mutex> lock(mLock);
    if (mFrameBuffersInvalid)
    {
        // Comes before any use of the buffers, so that EnsureFrameBuffer makes new ones at the
        // present size.
        mFrameBuffersInvalid = false;
        ReleaseGlowBuffers();
    }
    if (mViewContext == nullptr || mViewContext->mOpenGLContext == nullptr)
        return;
    const float w2 = 2.0f * static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    if (mGeometryDirty || mStrokeVertices.empty())
        BuildGeometry();
    const float scale = GetScaleFactor();
    const juce::Colour fg = mForegroundColour;

    constexpr unsigned int kNoTexture = static_cast<unsigned int>(-1);
    unsigned int glowTexture = kNoTexture;
    if (mDrawGlow)
    {
        juce::OpenGLContext& context = *mViewContext->mOpenGLContext;
        // Clearing to the curve's own colour at alpha 0, not to black, keeps the blur from mixing
        // dark into the glow's edges.
        const juce::Colour clear = fg.withAlpha(0.0f);
        EnsureFrameBuffer(mCurveBuffer, context, static_cast<int>(w2 * 0.5f), static_cast<int>(h));
        // A failure is passed along as kNoTexture: the later passes are skipped and the rest of
        // the frame is drawn without glow.
        const unsigned int curve = mCurveBuffer == nullptr
                                       ? kNoTexture
                                       : UI::RenderToFrameBuffer(mCurveBuffer.get(), clear,
                                                                 [this, fg] {
                                                                     KeepSourceAlpha keep;
                                                                     UI::SetGLColour(fg);
                                                                     UI::DrawTriangleStrip(mStrokeVertices);
                                                                 },
                                                                 {0, 0, static_cast<int>(w2), static_cast<int>(h)});
        if (curve != kNoTexture)
            EnsureFrameBuffer(mBlurBuffer, context, static_cast<int>(w2), static_cast<int>(h));
        if (curve != kNoTexture && mBlurBuffer != nullptr)
            glowTexture = UI::RenderToFrameBuffer(mBlurBuffer.get(), clear,
                                                  [this, curve, w2, h] {
                                                      KeepSourceAlpha keep;
                                                      DrawBlurPass(kBlurY, false, curve, w2, h);
                                                  },
                                                  {});
        // The passes above drew into buffers of their own, so the viewport is set back before the
        // screen itself is drawn.
        mViewContext->ReapplyViewport();
    }
    // One unit in x is one sample and y grows upwards, matching the points from BuildGeometry.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, w2, 0.0, h, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    // The 0 dB line.
    const float y0 = mDbAxis.MappedToNormalized(0.0f) * h;
    UI::SetGLColour(mBackgroundColour);
    glBegin(GL_QUADS);
    glVertex2f(0.0f, y0 - 1.0f);
    glVertex2f(w2, y0 - 1.0f);
    glVertex2f(w2, y0);
    glVertex2f(0.0f, y0);
    glEnd();

    // The area under the curve, fading out downwards.
    const std::uint8_t alpha = FillAlpha(mFillAlpha);
    // The fade is tied to the screen, not to the curve: the full fill alpha at the top edge,
    // nothing from 15 % of the height down.
    UI::DrawGLVertexArray(mFillPolygon, [fg, alpha, w2, h] {
        glBegin(GL_QUADS);
        UI::SetGLColour(fg.withAlpha(alpha));
        glVertex2f(0.0f, h);
        glVertex2f(w2, h);
        // The typed zero picks the 8-bit overload of withAlpha; a plain 0 would be ambiguous with
        // the float one.
        UI::SetGLColour(fg.withAlpha(std::uint8_t{0}));
        glVertex2f(w2, 0.15f * h);
        glVertex2f(0.0f, 0.15f * h);
        glEnd();
    });

    // The vertical blur blurred across while it is laid over the screen.
    if (glowTexture != kNoTexture)
        DrawBlurPass(kBlurX, true, glowTexture, w2, h);

    UI::SetGLColour(fg);
    UI::DrawTriangleStrip(mStrokeVertices);

    if (mDrawShadows)
    {
        const float s = 30.0f * scale;
        UI::DrawInnerShadowFrame(w2, h, 2.0f * s, s);
    }
}

void IFilterScreen::OnOpenGLContextClosing()
{
    {
        // Frees the buffers while their context still exists. The lock ends before the base class
        // is called.
        std::lock_guard<std::recursive_mutex> lock(mLock);
        ReleaseGlowBuffers();
    }
    SmartComponent::OnOpenGLContextClosing();
}

void IFilterScreen::ReleaseGlowBuffers()
{
    for (std::unique_ptr<juce::OpenGLFrameBuffer>* buffer : {&mCurveBuffer, &mBlurBuffer})
    {
        // This is the frame buffer's own release, which frees its OpenGL objects; the one in the
        // destructor is unique_ptr's and only gives up the pointer.
        if (*buffer != nullptr)
            (*buffer)->release();
        buffer->reset();
    }
}

void IFilterScreen::PaintWithoutOpenGL(juce::Graphics& g)
{
    std::lock_guard<std::recursive_mutex> lock(mLock);
    if (mGeometryDirty || mStrokeVertices.empty())
        BuildGeometry();
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    // Undoes the two samples per pixel and flips y, as JUCE counts downwards: at a height of 100
    // the point (50, 30) lands on (25, 70).
    const auto at = [h](juce::Point<float> p) { return juce::Point<float>(p.x * 0.5f, h - p.y); };
    const float y0 = h - mDbAxis.MappedToNormalized(0.0f) * h;
    g.setColour(mBackgroundColour);
    g.fillRect(juce::Rectangle<float>(0.0f, y0, w, 1.0f));
    // A width of 0 gives no points, and the path below needs a first one.
    if (mPoints.empty())
        return;
    juce::Path curve;
    curve.startNewSubPath(at(mPoints.front()));
    for (std::size_t i = 1; i < mPoints.size(); ++i)
        curve.lineTo(at(mPoints[i]));
    juce::Path fill(curve);
    fill.lineTo(w, h);
    fill.lineTo(0.0f, h);
    fill.closeSubPath();
    const juce::Colour fg = mForegroundColour;
    // The fade ends at 0.85 of the height from the top, the same place as 15 % from the bottom in
    // RenderOpenGL.
    g.setGradientFill(juce::ColourGradient(fg.withAlpha(FillAlpha(mFillAlpha)), 0.0f, 0.0f, fg.withAlpha(0.0f), 0.0f,
                                           0.85f * h, false));
    g.fillPath(fill);
    if (mDrawGlow)
    {
        g.setColour(fg.withAlpha(0.25f));
        // A faint stroke three times as wide stands in for the blurred glow.
        g.strokePath(curve, juce::PathStrokeType(mLineThickness * 3.0f));
    }
    g.setColour(fg);
    g.strokePath(curve, juce::PathStrokeType(mLineThickness));
    if (mDrawShadows)
    {
        // Half the size as a limit keeps opposite bands from overlapping: a screen 40 wide gets at
        // most 20 per side.
        const float s = std::min({30.0f, w * 0.5f, h * 0.5f});
        const juce::Colour dark = juce::Colours::black.withAlpha(0.6f);
        const juce::Colour clear = juce::Colours::black.withAlpha(0.0f);
        g.setGradientFill(juce::ColourGradient(dark, 0.0f, 0.0f, clear, s, 0.0f, false));
        g.fillRect(0.0f, 0.0f, s, h);
        g.setGradientFill(juce::ColourGradient(dark, w, 0.0f, clear, w - s, 0.0f, false));
        g.fillRect(w - s, 0.0f, s, h);
        g.setGradientFill(juce::ColourGradient(dark, 0.0f, 0.0f, clear, 0.0f, s, false));
        g.fillRect(0.0f, 0.0f, w, s);
        g.setGradientFill(juce::ColourGradient(dark, 0.0f, h, clear, 0.0f, h - s, false));
        g.fillRect(0.0f, h - s, w, s);
    }
}

void IFilterScreen::mouseDown(const juce::MouseEvent& event)
{
    mDrag.Start(event.getMouseDownPosition());
    // Lets a long drag go on past the edge of the display; mouseUp turns this off and puts the
    // pointer back where the button went down.
    event.source.enableUnboundedMouseMovement(true);
}

void IFilterScreen::EditBy(std::uint32_t id, int delta)
{
    // A direction without a parameter edits nothing (the lookup would answer the first one).
    UI::IParameterController* controller = id != kNone ? FindController(id) : nullptr;
    if (controller == nullptr)
        return;
    // The current value is read afresh on each call, so delta has to be the movement since the
    // last one, not since the press. The full range takes 750 pixels, and 75 move the value by
    // 0.1.
    const float value = std::clamp(NormalizedValueOf(id) + static_cast<float>(delta) * kDragSensitivity, 0.0f, 1.0f);
    // The gesture opens before the value is set, so that the change falls inside it; mEditing
    // remembers it for EndGestures.
    BeginScreenGesture(*controller, id, mEditing);
    controller->SetValue(value, true);
}

void IFilterScreen::mouseDrag(const juce::MouseEvent& event)
{
    int delta = 0;
    if (!mDrag.Move({event.x, event.y}, kDragThreshold, delta))
        return;
    // The getters are virtual, so a subclass can send the same drag to other controllers, as the
    // formant screen does with its shift and quality.
    if (mDrag.mHorizontal)
        EditBy(GetCutoffParam(), delta);
    else
        EditBy(GetResonanceParam(), delta);
}

void IFilterScreen::mouseUp(const juce::MouseEvent& event)
{
    mDrag.Start(mDrag.mLast);
    event.source.enableUnboundedMouseMovement(false);
    EndGestures();
    juce::Desktop::setMousePosition(event.eventComponent->localPointToGlobal(event.getMouseDownPosition()));
}

void IFilterScreen::EndGestures()
{
    EndScreenGestures(*this, mEditing);
}
} // namespace Veloran::JuceVeloranLib
