/*
 * Manages the OpenGL render targets of components and the viewport state and snapshot image of an
 * editor. Prepare gives a component a frame buffer image with a depth and stencil buffer attached,
 * and Release drops both. ViewContext starts each target with empty stacks; pushes and pops then
 * keep viewport and scissor in step and send the tops to OpenGL, scaled. The snapshot image is
 * made on request and replaced when the scaled root outgrows it.
 */
#include "juceveloranlib/src/DeclarativeUI/Components/ViewContext.h"

#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"

#include <utility>

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
using namespace juce::gl;

// The source is left with buffer 0, so only one object ever deletes the renderbuffer.
OpenGLComponentImage::OpenGLComponentImage(OpenGLComponentImage&& other) noexcept
    : mImage(std::move(other.mImage)), mDepthStencil(std::exchange(other.mDepthStencil, 0u))
{}

OpenGLComponentImage& OpenGLComponentImage::operator=(OpenGLComponentImage&& other) noexcept
{
    if (this != &other)
    {
        // Frees what this object held before taking over the other's; the self test above keeps a
        // self-move from destroying its own image.
        Release();
        mImage = std::move(other.mImage);
        mDepthStencil = std::exchange(other.mDepthStencil, 0u);
    }
    return *this;
}

juce::OpenGLFrameBuffer* OpenGLComponentImage::GetFrameBuffer() const
{
    return mImage.isValid() ? juce::OpenGLImageType::getFrameBufferFrom(mImage) : nullptr;
}

bool OpenGLComponentImage::Prepare(int width, int height)
{
    // An image of the same size is reused with its contents, not cleared.
    if (mImage.isValid() && mImage.getWidth() == width && mImage.getHeight() == height)
        return GetFrameBuffer() != nullptr;
    Release();
    mImage = juce::Image(juce::OpenGLImageType().create(juce::Image::ARGB, width, height, true));
    juce::OpenGLFrameBuffer* frameBuffer = GetFrameBuffer();
    if (frameBuffer == nullptr)
    {
        mImage = juce::Image();
        return false;
    }
    // The caller may be drawing into another frame buffer, so its binding is saved here and
    // restored after the attachment.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint buffer = 0;
    glGenRenderbuffers(1, &buffer);
    glBindRenderbuffer(GL_RENDERBUFFER, buffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer->getFrameBufferID());
    // One packed buffer serves as both depth and stencil.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, buffer);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    // Stored before the status is judged, so that Release can delete it on failure.
    mDepthStencil = buffer;
    if (status != GL_FRAMEBUFFER_COMPLETE)
    {
        Release();
        return false;
    }
    return true;
}

void OpenGLComponentImage::Release()
{
    // Deleting needs a current context; without one the number is only forgotten.
    if (mDepthStencil != 0 && juce::OpenGLHelpers::isContextActive())
    {
        const GLuint buffer = mDepthStencil;
        glDeleteRenderbuffers(1, &buffer);
    }
    mDepthStencil = 0;
    mImage = juce::Image();
}

void ViewContext::Apply(juce::Rectangle<int> viewport, juce::Rectangle<int> scissor) const
{
    const auto scaled = [this](juce::Rectangle<int> r) {
        // Rounds outwards so that no edge pixel is lost: at scale 1.5, a rectangle at 1,1 of 3 by
        // 3 spans 1.5 to 6 and becomes 1,1 of 5 by 5.
        return r.toFloat().transformedBy(juce::AffineTransform::scale(mRenderScale)).getSmallestIntegerContainer();
    };
    const juce::Rectangle<int> s = scaled(scissor);
    const juce::Rectangle<int> v = scaled(viewport);
    glEnable(GL_SCISSOR_TEST);
    glScissor(s.getX(), s.getY(), s.getWidth(), s.getHeight());
    glViewport(v.getX(), v.getY(), v.getWidth(), v.getHeight());
}

void ViewContext::PushViewport(juce::Rectangle<int> rectangle)
{
    mViewportStack.push_back(rectangle);
    if (mClipStack.empty())
        mClipStack.push_back(rectangle);
    else
        mClipStack.push_back(rectangle.getIntersection(mClipStack.back()));
    Apply(mViewportStack.back(), mClipStack.back());
}

void ViewContext::PopViewport()
{
    if (!mViewportStack.empty())
        mViewportStack.pop_back();
    if (!mClipStack.empty())
        mClipStack.pop_back();
    if (!mViewportStack.empty() && !mClipStack.empty())
    {
        Apply(mViewportStack.back(), mClipStack.back());
        return;
    }
    // The last pop returns to the whole target; with no target area set, OpenGL's state is left
    // alone.
    if (!mTargetArea.isEmpty())
        Apply(mTargetArea, mTargetArea);
}

void ViewContext::ReapplyViewport()
{
    if (!mViewportStack.empty() && !mClipStack.empty())
        Apply(mViewportStack.back(), mClipStack.back());
}

void ViewContext::BeginRenderTarget(juce::Rectangle<int> area)
{
    mViewportStack.clear();
    mClipStack.clear();
    mTargetArea = area;
}

void ViewContext::UpdateSnapshotImage()
{
    if (!mUsesOpenGL)
    {
        // The pixel access refers to the image, so it goes first.
        mSnapshotData.reset();
        mSnapshotPixels = nullptr;
        mSnapshotImage = juce::Image();
        return;
    }
    // Only refits an image that somebody has already asked for; it does not make the first one.
    if (mSnapshotImage.isValid())
        FitSnapshotImage();
}

const juce::Image& ViewContext::GetSnapshotImage()
{
    if (mUsesOpenGL)
        FitSnapshotImage();
    return mSnapshotImage;
}

std::uint8_t* ViewContext::GetSnapshotPixels()
{
    // Called for its effect: fitting may replace the image and with it the pixel address, so a
    // pointer from an earlier call must not be kept.
    GetSnapshotImage();
    return mSnapshotPixels;
}

void ViewContext::FitSnapshotImage()
{
    // A missing or empty root leaves the present image as it is.
    if (mRootComponent == nullptr || mRootComponent->getWidth() <= 0 || mRootComponent->getHeight() <= 0)
        return;
    const juce::Rectangle<int> target = mRootComponent->getBounds()
                                            .toFloat()
                                            .transformedBy(juce::AffineTransform::scale(mRenderScale))
                                            .getSmallestIntegerContainer();
    // It only grows: an editor made smaller keeps the larger image.
    if (mSnapshotImage.isValid() && mSnapshotImage.getWidth() >= target.getWidth() &&
        mSnapshotImage.getHeight() >= target.getHeight())
        return;
    mSnapshotData.reset();
    mSnapshotImage =
        juce::Image(juce::Image::ARGB, target.getWidth(), target.getHeight(), true, juce::NativeImageType());
    // Held as long as the image, since mSnapshotPixels points into this mapping.
    mSnapshotData = std::make_unique<juce::Image::BitmapData>(mSnapshotImage, juce::Image::BitmapData::readWrite);
    mSnapshotPixels = mSnapshotData->data;
}

bool ViewContext::IsOnOpenGLThread() const
{
    // The null test matters: with no context current the toolkit returns null, which would equal
    // an unset mOpenGLContext.
    return mOpenGLContext != nullptr && juce::OpenGLContext::getCurrentContext() == mOpenGLContext;
}
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
