/*
 * Paints a component and its children into an OpenGL texture and blends that texture between two
 * drawing hooks. The toolkit's repaint requests only collect dirty areas; the next OpenGL pass
 * takes them, repaints just those parts and draws the texture as one quad. The texture is made
 * when the context is announced and must go while the context is still current. The adapter at the
 * end has no texture and passes the OpenGL pass on to its visible children.
 */
#include "juceveloranlib/src/DeclarativeUI/Components/OpenGLRenderedSmartComponent.h"

#include "juceveloranlib/src/DeclarativeUI/Components/GLDrawing.h"
#include "juceveloranlib/src/DeclarativeUI/Components/ViewContext.h"

#include <cmath>

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
using namespace juce::gl;

namespace
{
// A context is current per thread, so the answer holds for the calling thread only.
bool HasCurrentContext()
{
    return juce::OpenGLContext::getCurrentContext() != nullptr;
}
} // namespace

// ---- The cached texture -----------------------------------------------------------------------

OpenGLRenderedSmartComponent::CachedTexture::~CachedTexture()
{
    // Without a current context the frame buffer's own destructor deals with it.
    if (mFrameBuffer != nullptr && HasCurrentContext())
        mFrameBuffer->release();
}

void OpenGLRenderedSmartComponent::CachedTexture::paint(juce::Graphics& g)
{
    ViewContext* view = mOwner.mViewContext;
    const juce::Image& image = mOwner.GetOpenGLImage();
    // The finished image stands in for the component only on the OpenGL thread. While the texture
    // itself is being filled, the components must really paint.
    if (!mOwner.mPaintingIntoTexture && view != nullptr && mOwner.IsDrawnWithOpenGL() && view->IsOnOpenGLThread() &&
        image.isValid())
    {
        g.drawImage(image, 0, 0, mOwner.getWidth(), mOwner.getHeight(), 0, 0, image.getWidth(), image.getHeight());
        return;
    }
    // This paints the component directly and does not come back through its cached image.
    mOwner.paintEntireComponent(g, false);
}

bool OpenGLRenderedSmartComponent::CachedTexture::invalidateAll()
{
    const std::lock_guard<std::mutex> lock(mDirtyMutex);
    mDirty.clear();
    // The full bounds replace all smaller areas; a component without size leaves the list empty.
    if (mOwner.getWidth() > 0 && mOwner.getHeight() > 0)
        mDirty.add(mOwner.getLocalBounds());
    // True lets the toolkit carry the repaint on to the parents.
    return true;
}

bool OpenGLRenderedSmartComponent::CachedTexture::invalidate(const juce::Rectangle<int>& area)
{
    const std::lock_guard<std::mutex> lock(mDirtyMutex);
    mDirty.add(area);
    return true;
}

// The frame buffer object stays, but is no longer valid, so EnsureFrameBuffer would initialise it
// again.
void OpenGLRenderedSmartComponent::CachedTexture::releaseResources()
{
    if (mFrameBuffer != nullptr && HasCurrentContext())
        mFrameBuffer->release();
}

bool OpenGLRenderedSmartComponent::CachedTexture::EnsureFrameBuffer(float scale, juce::OpenGLContext& context)
{
    if (mFrameBuffer == nullptr)
        mFrameBuffer = std::make_unique<juce::OpenGLFrameBuffer>();
    // The size is cut to whole pixels: a width of 101 at scale 1.5 gives 151.
    const int width = static_cast<int>(scale * static_cast<float>(mOwner.getWidth()));
    const int height = static_cast<int>(scale * static_cast<float>(mOwner.getHeight()));
    if (mFrameBuffer->isValid() && mFrameBuffer->getWidth() == width && mFrameBuffer->getHeight() == height)
        return true;
    if (width <= 0 || height <= 0 || !mFrameBuffer->initialise(context, width, height) ||
        mFrameBuffer->getFrameBufferID() == 0 || mFrameBuffer->getTextureID() == 0)
        return false;
    // A new buffer holds nothing painted yet. This takes mDirtyMutex, so the caller must not hold
    // it.
    invalidateAll();
    return true;
}

// Returns the texture's id, or -1 without a current context or a usable frame buffer.
int OpenGLRenderedSmartComponent::CachedTexture::RenderToTexture(float scale)
{
    juce::OpenGLContext* context = juce::OpenGLContext::getCurrentContext();
    if (context == nullptr || !EnsureFrameBuffer(scale, *context))
        return -1;
    juce::RectangleList<int> dirty;
    {
        const std::lock_guard<std::mutex> lock(mDirtyMutex);
        // Swapping keeps the lock short; areas invalidated during the painting wait for the next
        // pass.
        dirty.swapWith(mDirty);
    }
    // Areas queued before the component shrank may lie outside it.
    dirty.clipTo(mOwner.getLocalBounds());
    if (!dirty.isEmpty())
    {
        juce::RectangleList<int> pixels;
        // Rounds outwards so that no touched pixel is missed: x 1, width 3 at scale 1.5 spans 1.5
        // to 6 and becomes x 1, width 5.
        for (const juce::Rectangle<int>& area : dirty)
            pixels.add(area.toFloat().transformedBy(juce::AffineTransform::scale(scale)).getSmallestIntegerContainer());
        GLint previous = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
        const int frameHeight = mFrameBuffer->getHeight();
        glBindFramebuffer(GL_FRAMEBUFFER, mFrameBuffer->getFrameBufferID());
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glEnable(GL_SCISSOR_TEST);
        for (const juce::Rectangle<int>& area : pixels)
        {
            // OpenGL counts from the bottom: in a frame 100 high, an area at y 10 with height 20
            // starts at 70.
            glScissor(area.getX(), frameHeight - area.getY() - area.getHeight(), area.getWidth(), area.getHeight());
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        }
        glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
        {
            const std::unique_ptr<juce::LowLevelGraphicsContext> target =
                juce::createOpenGLGraphicsContext(*context, *mFrameBuffer);
            juce::Graphics g(*target);
            // The areas are in pixels already, so the clip must be set before the scale is added.
            g.reduceClipRegion(pixels);
            g.addTransform(juce::AffineTransform::scale(scale));
            mOwner.mPaintingIntoTexture = true;
            mOwner.paintEntireComponent(g, false);
            mOwner.mPaintingIntoTexture = false;
        }
        // The toolkit's painting leaves its own target and program behind.
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    }
    return static_cast<int>(mFrameBuffer->getTextureID());
}

// ---- The component ----------------------------------------------------------------------------------

OpenGLRenderedSmartComponent::OpenGLRenderedSmartComponent(const std::string& name) : SmartComponent(name)
{
    SetOpenGLRendered(true);
}

OpenGLRenderedSmartComponent::~OpenGLRenderedSmartComponent()
{
    // Destroys the texture now, before the base classes are torn down.
    setCachedComponentImage(nullptr);
}

std::unique_ptr<SmartComponent> OpenGLRenderedSmartComponent::Create(const XmlTools::Node*, const std::string& name,
                                                                     UIBuilderContext&)
{
    return std::make_unique<OpenGLRenderedSmartComponent>(name);
}

void OpenGLRenderedSmartComponent::OnOpenGLContextCreated()
{
    SmartComponent::OnOpenGLContextCreated();
    SetCachedTexture(std::make_unique<CachedTexture>(*this));
}

void OpenGLRenderedSmartComponent::OnOpenGLContextClosing()
{
    // The OpenGL objects are released before the image that holds them is destroyed.
    if (mTexture != nullptr)
        mTexture->releaseResources();
    SetCachedTexture(nullptr);
    SmartComponent::OnOpenGLContextClosing();
}

void OpenGLRenderedSmartComponent::SetCachedTexture(std::unique_ptr<CachedTexture> texture)
{
    if (texture.get() != mTexture)
    {
        // The component takes ownership; mTexture only borrows the pointer and is read back below,
        // null once the image is removed.
        setCachedComponentImage(texture.release());
        if (juce::MessageManager::getInstance()->isThisTheMessageThread())
            repaint();
    }
    mTexture = dynamic_cast<CachedTexture*>(getCachedComponentImage());
}

void OpenGLRenderedSmartComponent::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    // Moved children change what the texture shows in both their old and new places.
    if (mTexture != nullptr)
        mTexture->invalidateAll();
}

void OpenGLRenderedSmartComponent::RenderOpenGL()
{
    if (mTexture == nullptr || mViewContext == nullptr)
        return;
    glMatrixMode(GL_MODELVIEW);
    // The hook gets a fresh matrix, and its changes end with the pop.
    glPushMatrix();
    glLoadIdentity();
    RenderOpenGLBeforeTexture();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();

    const int texture = mTexture->RenderToTexture(mViewContext->mRenderScale);
    if (texture >= 0)
    {
        // The painting may have changed program, target area and matrices.
        mViewContext->mShaderCache.ForgetCurrentProgram();
        mViewContext->mShaderCache.LoadProgram(GLShaderCache::kDefaultProgram);
        mViewContext->ReapplyViewport();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_BLEND);
        // The painted colours are already multiplied by alpha. Half transparent white is stored as
        // 0.5 and gives 0.5 over black; multiplying by alpha again would give 0.25.
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        DrawTextureQuad(static_cast<unsigned int>(texture), false, false, static_cast<float>(getWidth()),
                        static_cast<float>(getHeight()));
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }

    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // This hook runs even when no texture could be made.
    RenderOpenGLAfterTexture();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

// ---- The slot view's adapter ------------------------------------------------------------------------

BaseViewOpenGLAdapter::BaseViewOpenGLAdapter(const std::string& name) : SmartComponent(name)
{
    SetOpenGLRendered(true);
}

void BaseViewOpenGLAdapter::OnOpenGLContextCreated()
{
    mContextCreated = true;
    SmartComponent::OnOpenGLContextCreated();
}

void BaseViewOpenGLAdapter::RenderOpenGLChildren(const juce::Point<int>& origin)
{
    if (mViewContext == nullptr)
        return;
    // Catches up for an adapter that was not told of the context before its first pass.
    if (!mContextCreated)
        OnOpenGLContextCreated();
    for (juce::Component* component : getChildren())
    {
        // Positions add up on the way down: origin 10, 20 and a child at 5, 5 give 15, 25.
        if (auto* child = dynamic_cast<SmartComponent*>(component); child != nullptr && child->isVisible())
            child->RenderOpenGLChildren(origin + child->getPosition());
    }
}

// Hidden children do not count, whatever they contain.
bool BaseViewOpenGLAdapter::HasOpenGLContent() const
{
    for (unsigned i = 0; i < GetSmartChildCount(); ++i)
    {
        if (const SmartComponent* child = GetSmartChild(i);
            child != nullptr && child->isVisible() && child->HasOpenGLContent())
            return true;
    }
    return false;
}
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
