#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/DeclarativeUI/Components/GLShaderCache.h"

#include <juce_opengl/juce_opengl.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
class SmartComponent;

// The OpenGL image of a component: a toolkit image backed by a frame buffer,
// with a depth and stencil buffer of its own (the toolkit's frame buffers
// have none, and the stencil fills need one). Made, used and released on the
// OpenGL thread with the context current; moved there to be released.
class OpenGLComponentImage
{
public:
    OpenGLComponentImage() = default;
    ~OpenGLComponentImage() { Release(); }
    OpenGLComponentImage(OpenGLComponentImage&& other) noexcept;
    OpenGLComponentImage& operator=(OpenGLComponentImage&& other) noexcept;
    OpenGLComponentImage(const OpenGLComponentImage&) = delete;
    OpenGLComponentImage& operator=(const OpenGLComponentImage&) = delete;

    // Keeps an image of that size; false when no frame buffer can be made.
    bool Prepare(int width, int height);
    void Release();
    bool IsValid() const { return mImage.isValid(); }
    const juce::Image& GetImage() const { return mImage; }
    juce::OpenGLFrameBuffer* GetFrameBuffer() const;

private:
    juce::Image mImage;
    unsigned int mDepthStencil = 0;
};

// The record that the root view of an editor creates once and that every
// component of that editor points to: the root, the OpenGL context, the
// scales, the shader programs, the viewport stacks and the snapshot image.
// The scales and the root are written on the message thread; the stacks, the
// shader cache and the render scale belong to the OpenGL thread, which reads
// the rest only while it holds the message manager's lock.
class ViewContext
{
public:
    ViewContext() = default;
    ~ViewContext() = default;
    ViewContext(const ViewContext&) = delete;
    ViewContext& operator=(const ViewContext&) = delete;

    // Viewport rectangles are in the current render target's component
    // pixels with the origin at the bottom left; the OpenGL calls scale them
    // by mRenderScale. A push also narrows the scissor to the intersection
    // with the enclosing one; every push is followed by one pop.
    void PushViewport(juce::Rectangle<int> rectangle);
    void PopViewport();
    // Sets scissor and viewport to the tops again (after a frame-buffer pass).
    void ReapplyViewport();
    // Starts a render target of the given size: empty stacks, and the area
    // that an emptied stack falls back to.
    void BeginRenderTarget(juce::Rectangle<int> area);

    // Keeps a snapshot image that was asked for at least as large as the
    // scaled root while OpenGL is used; releases it otherwise. Message thread.
    void UpdateSnapshotImage();
    // The image as large as the scaled root, made on the first call while
    // OpenGL is used (a null image otherwise), and its pixels. The message
    // thread, or the OpenGL thread while it holds the message manager's lock.
    const juce::Image& GetSnapshotImage();
    std::uint8_t* GetSnapshotPixels();

    // True on the OpenGL thread while this editor's context is current.
    bool IsOnOpenGLThread() const;
    // True while the context renders the editor (accepted after its creation).
    bool IsOpenGLActive() const { return mOpenGLActive.load(std::memory_order_acquire); }

    SmartComponent* mRootComponent = nullptr;
    juce::OpenGLContext* mOpenGLContext = nullptr;
    float mScale = 1.0f;
    float mDesktopScale = 1.0f;
    float mRenderScale = 1.0f;
    bool mUsesOpenGL = false;
    GLShaderCache mShaderCache;
    std::atomic<bool> mOpenGLActive{false};

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void Apply(juce::Rectangle<int> viewport, juce::Rectangle<int> scissor) const;
    // Makes or grows the snapshot image to the scaled root.
    void FitSnapshotImage();

    std::deque<juce::Rectangle<int>> mClipStack;
    std::deque<juce::Rectangle<int>> mViewportStack;
    juce::Rectangle<int> mTargetArea;
    // Made only when asked for: an editor that never reads its frame back
    // holds no image of its full size.
    juce::Image mSnapshotImage;
    std::uint8_t* mSnapshotPixels = nullptr;
    std::unique_ptr<juce::Image::BitmapData> mSnapshotData;
};
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
