/*
 * Freezes a sliding page into one picture, draws it through a blur shader, and hands painting back
 * to the children afterwards. SetBlur asks for a snapshot at the first step and updates the blur
 * at each one. PrepareOpenGLFrame then takes the picture and hides the children, and RenderOpenGL
 * uploads it once and draws it until EndBlur. The atomics mMode and mSnapshotPending carry this
 * between threads: the picture is shown only with a mode set and no snapshot pending.
 */
#include "juceveloranlib/src/DeclarativeUI/Components/BlurableComponent.h"

#include "juceveloranlib/src/DeclarativeUI/Components/GLDrawing.h"
#include "juceveloranlib/src/DeclarativeUI/Components/ViewContext.h"

#include <algorithm>

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
using namespace juce::gl;

namespace
{
constexpr const char* kBlurX = "common/BlurX";
constexpr const char* kBlurY = "common/BlurY";
} // namespace

BlurableComponent::BlurableComponent(const std::string& name) : SmartComponent(name)
{
    SetOpenGLRendered(true);
}

BlurableComponent::~BlurableComponent()
{
    ReleaseTextures();
}

std::unique_ptr<SmartComponent> BlurableComponent::Create(const XmlTools::Node*, const std::string& name,
                                                          UIBuilderContext&)
{
    return std::make_unique<BlurableComponent>(name);
}

void BlurableComponent::StartBlur()
{
    // Only the first step of a slide gets past here. A second pass would save the click flags
    // already switched off, and EndBlur would then leave the page deaf to clicks.
    if (mMode.load(std::memory_order_acquire) != kBlurNone)
        return;
    mTextureLoaded = false;
    // Raised before SetBlur stores the mode, so a thread that sees the new mode does not draw the
    // previous slide's picture.
    mSnapshotPending.store(true, std::memory_order_release);
    getInterceptsMouseClicks(mSavedInterceptsClicks, mSavedChildrenTakeClicks);
    setInterceptsMouseClicks(false, false);
}

void BlurableComponent::SetBlur(float amount, bool horizontal)
{
    StartBlur();
    mMode.store(horizontal ? kBlurHorizontal : kBlurVertical, std::memory_order_release);
    const float extent = static_cast<float>(horizontal ? getWidth() : getHeight());
    // A change of 0.1 on a page 800 wide gives 0.1 * 0.04 * 800 = 3.2, to which RenderOpenGL adds
    // 1.
    mBlurSize.store(amount * kBlurPerSlide * extent, std::memory_order_release);
    TriggerOpenGLRepaint();
}

void BlurableComponent::EndBlur()
{
    if (mMode.load(std::memory_order_acquire) == kBlurNone)
        return;
    setInterceptsMouseClicks(mSavedInterceptsClicks, mSavedChildrenTakeClicks);
    // Only the children the picture stood for: one hidden before stays hidden.
    for (unsigned i = 0; i < GetSmartChildCount(); ++i)
        if (SmartComponent* child = GetSmartChild(i); child != nullptr && child->getProperties().contains("blurHidden"))
        {
            child->getProperties().remove("blurHidden");
            child->setVisible(true);
        }
    // If no frame came between SetBlur and EndBlur the request is still open. Left standing, it
    // would hide the children at a later frame with no EndBlur due to show them.
    mSnapshotPending.store(false, std::memory_order_release);
    mMode.store(kBlurNone, std::memory_order_release);
    repaint();
}

void BlurableComponent::TakePendingSnapshots()
{
    if (!mSnapshotPending.load(std::memory_order_acquire))
        return;
    // The picture has to be made while the children are still visible, since they are its content.
    mSnapshot = CreateBufferedImage();
    mTextureLoaded = false;
    mSnapshotPending.store(false, std::memory_order_release);
    for (unsigned i = 0; i < GetSmartChildCount(); ++i)
        if (SmartComponent* child = GetSmartChild(i); child != nullptr && child->isVisible())
        {
            // The mark records which children were hidden here, so that EndBlur can tell them from
            // those hidden for other reasons.
            child->getProperties().set("blurHidden", true);
            child->setVisible(false);
        }
}

void BlurableComponent::PrepareOpenGLFrame()
{
    TakePendingSnapshots();
    SmartComponent::PrepareOpenGLFrame();
}

bool BlurableComponent::HasOpenGLContent() const
{
    if (GetSmartChildCount() == 0)
        return IsOpenGLRendered();
    // Hidden children count: a slide hides them.
    for (unsigned i = 0; i < GetSmartChildCount(); ++i)
        if (const SmartComponent* child = GetSmartChild(i); child != nullptr && child->HasOpenGLContent())
            return true;
    return false;
}

void BlurableComponent::RenderOpenGLChildren(const juce::Point<int>& origin)
{
    // Drawing through the base class starts only once the picture exists; until then the children
    // are visited directly, each offset by its own position.
    if (mMode.load(std::memory_order_acquire) != kBlurNone && !mSnapshotPending.load(std::memory_order_acquire))
    {
        SmartComponent::RenderOpenGLChildren(origin);
        return;
    }
    // Idle: an ordinary container, no image of its own.
    for (juce::Component* component : getChildren())
        if (auto* child = dynamic_cast<SmartComponent*>(component); child != nullptr && child->isVisible())
            child->RenderOpenGLChildren(origin + child->getPosition());
}

void BlurableComponent::DrawOwnOpenGLImage(juce::Graphics& g)
{
    if (mMode.load(std::memory_order_acquire) == kBlurNone || mSnapshotPending.load(std::memory_order_acquire))
        return;
    // The blurred image is used only on the OpenGL thread and once it is valid; otherwise the
    // plain snapshot is painted, stretched to the bounds.
    if (IsDrawnWithOpenGL() && mViewContext->IsOnOpenGLThread() && GetOpenGLImage().isValid())
    {
        SmartComponent::DrawOwnOpenGLImage(g);
        return;
    }
    // OpenGL gave up during the slide: the picture, sharp.
    if (mSnapshot.isValid())
        g.drawImage(mSnapshot, getLocalBounds().toFloat());
}

void BlurableComponent::DrawPass(const char* program, unsigned int texture, float width, float height, bool vertical,
                                 float size, bool flip)
{
    // A program that fails to load leaves the shader null, and DrawTextureWithProgram then draws
    // the picture without blur.
    juce::OpenGLShaderProgram* shader =
        mViewContext->mShaderCache.LoadProgram(program) ? mViewContext->mShaderCache.GetProgram(program) : nullptr;
    if (shader != nullptr)
    {
        // The extent along the blur, in the pixels the picture is drawn over.
        if (vertical)
            shader->setUniform("height", height);
        else
            shader->setUniform("width", width);
        shader->setUniform("texture0", 0);
        shader->setUniform("blurSize", size);
        shader->setUniform("bloom", 1.0f);
    }
    DrawTextureWithProgram(shader, texture, width, height, flip);
}

void BlurableComponent::RenderOpenGL()
{
    const int mode = mMode.load(std::memory_order_acquire);
    if (mSnapshotPending.load(std::memory_order_acquire) || mViewContext == nullptr || mode == kBlurNone ||
        !mSnapshot.isValid())
        return;
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const float size = mBlurSize.load(std::memory_order_acquire);
    if (!mTextureLoaded)
    {
        // Uploaded at the first draw after a snapshot and reused for the rest of the slide;
        // ReleaseTextures clears the flag to force a new upload.
        mTexture.loadImage(mSnapshot);
        mTextureLoaded = true;
    }
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    unsigned int source = mTexture.getTextureID();
    // The loaded picture and the component's image keep their rows in the same order.
    const bool flip = false;
    if (mode == kBlurBoth)
    {
        if (mIntermediate == nullptr)
            mIntermediate = std::make_unique<juce::OpenGLFrameBuffer>();
        juce::OpenGLContext* context = juce::OpenGLContext::getCurrentContext();
        const int tw = mSnapshot.getWidth();
        const int th = mSnapshot.getHeight();
        // The buffer is kept while its size matches the snapshot and set up again otherwise. If
        // that fails, source stays the sharp picture and only the vertical pass runs.
        if (context != nullptr && (mIntermediate->getWidth() == tw && mIntermediate->getHeight() == th
                                       ? mIntermediate->isValid()
                                       : mIntermediate->initialise(*context, tw, th)))
        {
            source = RenderToFrameBuffer(
                mIntermediate.get(), juce::Colours::transparentBlack,
                [&] { DrawPass(kBlurX, mTexture.getTextureID(), w, h, false, size * 0.5f + 1.0f, false); },
                {0, 0, getWidth(), getHeight()});
            // RenderToFrameBuffer leaves its own viewport set, so the component's has to come back
            // before the final pass.
            mViewContext->ReapplyViewport();
        }
    }
    const bool vertical = mode != kBlurHorizontal;
    DrawPass(vertical ? kBlurY : kBlurX, source, w, h, vertical, size + 1.0f, flip);
    // The default program and ordinary alpha blending are put back for whatever is drawn next.
    mViewContext->mShaderCache.LoadProgram(GLShaderCache::kDefaultProgram);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void BlurableComponent::ReleaseTextures()
{
    // Only with a current context; without one the objects go with it.
    if (juce::OpenGLContext::getCurrentContext() == nullptr)
        return;
    mTexture.release();
    if (mIntermediate != nullptr)
        mIntermediate->release();
    mTextureLoaded = false;
}

void BlurableComponent::OnOpenGLContextClosing()
{
    // The textures go first, while the base class has not yet done its own closing work.
    ReleaseTextures();
    SmartComponent::OnOpenGLContextClosing();
}
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
