/*
 * Specialises TestAccess for the component classes, so that tests can read, and in a few places
 * set, state that the classes keep to themselves. A test wraps an object, as in
 * Inside<SmartComponent>(component), and the accessor holds just a reference named o, so it must
 * not outlive that object. Atomic fields are read with acquire loads and mutex-guarded ones under
 * their own mutex. Plain fields are read with no synchronisation, which leaves the choice of
 * thread to the test. The URL launcher's accessor has no object, since it works on static state.
 */
#pragma once

// What the tests read inside the declarative components.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/DeclarativeUI/Components/BlurableComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Components/GLShaderCache.h"
#include "juceveloranlib/src/DeclarativeUI/Components/OpenGLContextHolder.h"
#include "juceveloranlib/src/DeclarativeUI/Components/OpenGLRenderedSmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Components/UrlLauncher.h"
#include "juceveloranlib/src/DeclarativeUI/Components/ViewContext.h"

#include <mutex>
#include <string>
#include <utility>

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::DeclarativeUI::BlurableComponent>
{
    Veloran::JuceVeloranLib::DeclarativeUI::BlurableComponent& o;

    int GetBlurMode() const { return o.mMode.load(std::memory_order_acquire); }
    float GetBlurSize() const { return o.mBlurSize.load(std::memory_order_acquire); }
    bool IsSnapshotPending() const { return o.mSnapshotPending.load(std::memory_order_acquire); }
    // A reference to the member itself, not a copy: it follows later changes and takes no lock.
    const juce::Image& GetSnapshot() const { return o.mSnapshot; }
    // Both passes (the slides use one): the mode's drawing, which no slide reaches.
    void SetBothBlur(float size) const
    {
        // The two stores come after StartBlur, so that the mode and size given here are the ones
        // left in place. The repaint is requested last, when both values are already published.
        o.StartBlur();
        o.mMode.store(o.kBlurBoth, std::memory_order_release);
        o.mBlurSize.store(size, std::memory_order_release);
        o.TriggerOpenGLRepaint();
    }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::DeclarativeUI::BaseViewOpenGLAdapter>
{
    Veloran::JuceVeloranLib::DeclarativeUI::BaseViewOpenGLAdapter& o;

    bool KnowsOpenGLContext() const { return o.mContextCreated; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::DeclarativeUI::OpenGLContextHolder>
{
    Veloran::JuceVeloranLib::DeclarativeUI::OpenGLContextHolder& o;

    int GetSwapInterval() const { return o.mSwapInterval.load(std::memory_order_acquire); }
    // The pixel format of the next Attach (one that cannot be met reaches the fall-back).
    void SetPixelFormat(const juce::OpenGLPixelFormat& format) const { o.mPixelFormat = format; }
    // No visual has a 32-bit depth buffer with 256 accumulation bits per channel.
    void SetImpossiblePixelFormat() const
    {
        // The arguments are bits per colour component, alpha, depth and stencil, so the 32 is the
        // depth buffer. The accumulation bits have no constructor argument and are set one by one.
        juce::OpenGLPixelFormat impossible(8, 8, 32, 8);
        impossible.accumulationBufferRedBits = 255;
        impossible.accumulationBufferGreenBits = 255;
        impossible.accumulationBufferBlueBits = 255;
        impossible.accumulationBufferAlphaBits = 255;
        SetPixelFormat(impossible);
    }
    bool HasContext() const { return o.HasContext(); }
    bool GetMultisampling() const { return o.mMultisampling; }
    // The message thread takes this version text as if the render thread had read it.
    void TakeVersion(const std::string& text) const
    {
        {
            // The inner block releases the mutex before the handler runs. std::mutex is not
            // recursive, so a handler that locks it on this same thread could not proceed while it
            // was held. Calling the handler directly also means that its work is done when
            // TakeVersion returns, with no message loop needed.
            std::lock_guard<std::mutex> lock(o.mVersionMutex);
            o.mVersion = text;
        }
        o.handleAsyncUpdate();
    }
    // Borrowed from the holder, and null while it has no context.
    juce::OpenGLContext* GetContext() const { return o.mContext.get(); }
    // The version text read on the render thread (message thread, after acceptance or refusal).
    std::string GetVersionText() const
    {
        // The text is copied while the lock is held; a version not yet read comes back as an empty
        // string.
        std::lock_guard<std::mutex> lock(o.mVersionMutex);
        return o.mVersion.value_or(std::string());
    }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::DeclarativeUI::OpenGLRenderedSmartComponent::CachedTexture>
{
    Veloran::JuceVeloranLib::DeclarativeUI::OpenGLRenderedSmartComponent::CachedTexture& o;

    juce::RectangleList<int> GetDirtyAreas() const
    {
        // The returned list is copied before the lock is released, so the caller can examine it
        // while other threads go on adding areas.
        const std::lock_guard<std::mutex> lock(o.mDirtyMutex);
        return o.mDirty;
    }
    const juce::OpenGLFrameBuffer* GetFrameBuffer() const { return o.mFrameBuffer.get(); }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::DeclarativeUI::OpenGLRenderedSmartComponent>
{
    Veloran::JuceVeloranLib::DeclarativeUI::OpenGLRenderedSmartComponent& o;

    Veloran::JuceVeloranLib::DeclarativeUI::OpenGLRenderedSmartComponent::CachedTexture* GetCachedTexture() const
    {
        return o.mTexture;
    }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::DeclarativeUI::SmartComponent>
{
    Veloran::JuceVeloranLib::DeclarativeUI::SmartComponent& o;

    std::size_t GetListenerCount() const { return o.mListeners.size(); }
    float GetRotation() const { return o.mRotation; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::DeclarativeUI::ViewContext>
{
    Veloran::JuceVeloranLib::DeclarativeUI::ViewContext& o;

    juce::Rectangle<int> GetClipTop() const
    {
        // back() on an empty stack is undefined, so an empty stack answers with an empty
        // rectangle. A test cannot tell that from an empty clip on top.
        return o.mClipStack.empty() ? juce::Rectangle<int>() : o.mClipStack.back();
    }
    // The snapshot image as it is, without making it.
    const juce::Image& GetHeldSnapshotImage() const { return o.mSnapshotImage; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::DeclarativeUI::UrlLauncherOverride>
{
    using Override = Veloran::JuceVeloranLib::DeclarativeUI::UrlLauncherOverride;

    // Replaces xdg-open; an empty launcher restores it.
    static void SetUrlLauncher(Veloran::JuceVeloranLib::DeclarativeUI::UrlLauncher launcher)
    {
        // The launcher is static and so shared by the whole process: one set by a test stays in
        // force for later tests until it is replaced.
        std::lock_guard<std::mutex> lock(Override::sMutex);
        Override::sLauncher = std::move(launcher);
    }
};
