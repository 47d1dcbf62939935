#include "juceveloranlib/src/DeclarativeUI/Components/OpenGLContextHolder.h"

#include "basictools/Log.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Components/ToolkitXQueue.h"
#include "juceveloranlib/src/graphics/VeloranImageManager.h"

#include <GL/glx.h>
#include <X11/Xcursor/Xcursor.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>
// The toolkit's display connection and its run-time loaded X library.
#include <juce_gui_basics/native/x11/juce_linux_X11_Symbols.h>
#include <juce_gui_basics/native/x11/juce_linux_XWindowSystem.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
using namespace juce::gl;

namespace
{
// The toolkit's X11 context says it was created even when the server has no
// visual for the pixel format, and its render thread then dereferences the
// visual it did not find: the format is checked with the same request first.
// Asked on the toolkit's own connection, whose OpenGL state the context then
// uses, and once per format: a connection of its own had the driver start
// anew at every attach, a good part of the editor's first frame.
bool HasVisualFor(const juce::OpenGLPixelFormat& format)
{
    auto* system = juce::XWindowSystem::getInstance();
    ::Display* display = system != nullptr && system->isX11Available() ? system->getDisplay() : nullptr;
    if (display == nullptr)
        return false;
    const std::vector<int> attributes{GLX_RENDER_TYPE,
                                      GLX_RGBA_BIT,
                                      GLX_DOUBLEBUFFER,
                                      True,
                                      GLX_RED_SIZE,
                                      format.redBits,
                                      GLX_GREEN_SIZE,
                                      format.greenBits,
                                      GLX_BLUE_SIZE,
                                      format.blueBits,
                                      GLX_ALPHA_SIZE,
                                      format.alphaBits,
                                      GLX_DEPTH_SIZE,
                                      format.depthBufferBits,
                                      GLX_STENCIL_SIZE,
                                      format.stencilBufferBits,
                                      GLX_ACCUM_RED_SIZE,
                                      format.accumulationBufferRedBits,
                                      GLX_ACCUM_GREEN_SIZE,
                                      format.accumulationBufferGreenBits,
                                      GLX_ACCUM_BLUE_SIZE,
                                      format.accumulationBufferBlueBits,
                                      GLX_ACCUM_ALPHA_SIZE,
                                      format.accumulationBufferAlphaBits,
                                      None};
    static std::mutex mutex;
    static std::map<std::pair<::Display*, std::vector<int>>, bool> known;
    const std::lock_guard<std::mutex> guard(mutex);
    const auto key = std::make_pair(display, attributes);
    if (const auto found = known.find(key); found != known.end())
        return found->second;
    bool found = false;
    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        int glxError = 0;
        int glxEvent = 0;
        if (glXQueryExtension(display, &glxError, &glxEvent))
        {
            int count = 0;
            GLXFBConfig* configs = glXChooseFBConfig(display, DefaultScreen(display), attributes.data(), &count);
            found = configs != nullptr && count > 0;
            if (configs != nullptr)
                XFree(configs);
        }
    }
    known.emplace(key, found);
    return found;
}
} // namespace

OpenGLContextHolder::OpenGLContextHolder(ViewContext& view, SmartComponent& root) : mView(view), mRoot(root) {}

OpenGLContextHolder::~OpenGLContextHolder()
{
    Detach();
}

void OpenGLContextHolder::Attach(juce::Component& target)
{
    Detach();
    {
        std::lock_guard<std::mutex> lock(mVersionMutex);
        mVersion.reset();
    }
    mAcceptedVersion.clear();
    mFrames.store(0, std::memory_order_release);
    mTreeKnowsContext = false;
    mNativeSince = 0;
    juce::OpenGLPixelFormat format = mPixelFormat;
    format.multisamplingLevel = mMultisampling ? 4 : 0;
    if (!HasVisualFor(format))
    {
        GiveUp("no visual has the pixel format");
        return;
    }
    mContext = std::make_unique<juce::OpenGLContext>();
    mContext->setRenderer(this);
    mContext->setContinuousRepainting(false);
    mContext->setImageCacheSize(64 * 1024 * 1024);
    mContext->setPixelFormat(format);
    mContext->setMultisamplingEnabled(mMultisampling);
    mView.mOpenGLContext = mContext.get();
    mView.mRootComponent = &mRoot;
    mTarget = &target;
    mContext->attachTo(target);
    HideNewWindows();
    startTimer(50);
}

std::vector<unsigned long> OpenGLContextHolder::ChildWindowsOf(juce::Component& component)
{
    std::vector<unsigned long> windows;
    juce::ComponentPeer* peer = component.getPeer();
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    ::Display* display = system != nullptr && system->isX11Available() ? system->getDisplay() : nullptr;
    if (peer == nullptr || display == nullptr)
        return windows;
    auto* x = juce::X11Symbols::getInstance();
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    ::Window root = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    if (x->xQueryTree(display, static_cast<::Window>(reinterpret_cast<std::uintptr_t>(peer->getNativeHandle())), &root,
                      &parent, &children, &count) == 0)
        return windows;
    windows.assign(children, children + count);
    if (children != nullptr)
        x->xFree(children);
    return windows;
}

void OpenGLContextHolder::HideNewWindows()
{
    // The toolkit made the context's window, the only child of the target's
    // own, if the target shows already.
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    ::Display* display = system != nullptr && system->isX11Available() ? system->getDisplay() : nullptr;
    if (mTarget == nullptr || mTarget->getPeer() == nullptr || display == nullptr ||
        mTarget->getCachedComponentImage() == nullptr)
        return;
    const std::vector<unsigned long> children = ChildWindowsOf(*mTarget);
    auto* x = juce::X11Symbols::getInstance();
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    for (const unsigned long child : children)
    {
        x->xUnmapWindow(display, child);
        mHiddenWindows.push_back(child);
    }
    x->xFlush(display);
    mShowDue.store(false, std::memory_order_release);
    mHidden.store(!mHiddenWindows.empty(), std::memory_order_release);
}

void OpenGLContextHolder::ShowHiddenWindows()
{
    mHidden.store(false, std::memory_order_release);
    if (mHiddenWindows.empty())
        return;
    std::vector<unsigned long> windows;
    windows.swap(mHiddenWindows);
    // The windows live as long as the context's image on the target.
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    ::Display* display = system != nullptr && system->isX11Available() ? system->getDisplay() : nullptr;
    if (mContext == nullptr || mTarget == nullptr || mTarget->getCachedComponentImage() == nullptr ||
        display == nullptr)
        return;
    {
        auto* x = juce::X11Symbols::getInstance();
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        for (const unsigned long window : windows)
            x->xMapWindow(display, static_cast<::Window>(window));
        x->xFlush(display);
    }
    // The frame painted while hidden is not on the window.
    mContext->triggerRepaint();
}

void OpenGLContextHolder::Detach()
{
    stopTimer();
    cancelPendingUpdate();
    // The toolkit destroys the context's windows with it.
    mHiddenWindows.clear();
    mHidden.store(false, std::memory_order_release);
    mShowDue.store(false, std::memory_order_release);
    if (mContext == nullptr)
        return;
    // The closing callback runs inside detach, with the context current.
    mContext->detach();
    // A frame waited for will not come from this context.
    PostFrameShown();
    mAccepted.store(false, std::memory_order_release);
    mView.mOpenGLActive.store(false, std::memory_order_release);
    mView.mOpenGLContext = nullptr;
    mContext.reset();
    mTarget = nullptr;
    mRoot.repaint();
}

void OpenGLContextHolder::SetSwapInterval(int frames)
{
    mSwapInterval.store(std::max(frames, 1), std::memory_order_release);
    if (mContext != nullptr)
        mContext->triggerRepaint();
}

void OpenGLContextHolder::newOpenGLContextCreated()
{
    // The render thread, with the new context current, before any frame.
    const GLubyte* text = glGetString(GL_VERSION);
    mAppliedSwapInterval = 0;
    {
        std::lock_guard<std::mutex> lock(mVersionMutex);
        mVersion = text == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(text));
    }
    triggerAsyncUpdate();
}

void OpenGLContextHolder::handleAsyncUpdate()
{
    if (mShowDue.exchange(false, std::memory_order_acq_rel))
    {
        ShowHiddenWindows();
        if (mAccepted.load(std::memory_order_acquire))
            return;
    }
    std::optional<std::string> version;
    {
        std::lock_guard<std::mutex> lock(mVersionMutex);
        version = mVersion;
    }
    if (!version.has_value() || mContext == nullptr)
        return;
    if (version->empty())
    {
        GiveUp("the context gave no version text");
        return;
    }
    const char major = (*version)[0];
    VLOG("gui", kLogNotice, "Found OpenGl version : ", major >= '0' && major <= '9' ? major - '0' : 0);
    // The images the editor needed are loaded by the time it has a context.
    VLOG("timing", kLogNotice, "[Images] Total Loading time : ",
         CSingleton<VeloranImageManager>::GetInstance()->GetLoadingMicroseconds() / 1000, " ms.");
    // Version 1 has no frame buffers or shaders to speak of.
    if (!(major > '1' && major <= '9'))
    {
        GiveUp(nullptr);
        return;
    }
    stopTimer();
    mAcceptedVersion = *version;
    mView.mRootComponent = &mRoot;
    mView.mOpenGLActive.store(true, std::memory_order_release);
    mAccepted.store(true, std::memory_order_release);
    // The tree hears that OpenGL draws it; the root view refreshes its state.
    mRoot.PropagateViewUpdate();
    // The first frame that repaints the editor renders the OpenGL images.
    mRoot.repaint();
}

void OpenGLContextHolder::timerCallback()
{
    if (mContext == nullptr || mTarget == nullptr)
    {
        stopTimer();
        return;
    }
    // The toolkit attaches once the target shows; a target with the toolkit's
    // image but no native context would not be painted at all.
    if (mTarget->getCachedComponentImage() == nullptr)
        return;
    if (!mContext->isAttached())
    {
        GiveUp("the context could not be attached");
        return;
    }
    const juce::uint32 now = juce::Time::getMillisecondCounter();
    if (mNativeSince == 0)
        mNativeSince = now;
    else if (now - mNativeSince > static_cast<juce::uint32>(kCreationTimeoutMs))
        GiveUp("the context gave no version in time");
}

void OpenGLContextHolder::GiveUp(const char* reason)
{
    // Every context that cannot draw reads the same to the user; the cause
    // is there for whoever debugs the display.
    if (reason != nullptr)
    {
        VLOG("gui", kLogDebug, "[OpenGL] ", reason, ": the editor is painted without OpenGL");
        VLOG("gui", kLogWarning, "glGetString returned nullptr");
    }
    Detach();
}

bool OpenGLContextHolder::CallWhenFrameShown(std::function<void()> shown)
{
    if (mContext == nullptr || mTarget == nullptr || mTarget->getCachedComponentImage() == nullptr)
        return false;
    // The render thread paints the frame it has begun; the message thread
    // runs between frames, so the next one paints what it changed.
    const bool painting = !juce::MessageManager::getInstance()->isThisTheMessageThread();
    {
        std::lock_guard<std::mutex> lock(mShownMutex);
        // The latest caller's state is the one to show.
        mShownFrame = std::max(mShownFrame, mFramesBegun.load(std::memory_order_acquire) + (painting ? 0 : 1));
        mShown = std::move(shown);
    }
    mContext->triggerRepaint();
    return true;
}

void OpenGLContextHolder::PostFrameShown()
{
    std::function<void()> shown;
    {
        std::lock_guard<std::mutex> lock(mShownMutex);
        shown.swap(mShown);
    }
    if (shown)
        juce::MessageManager::callAsync(std::move(shown));
}

void OpenGLContextHolder::renderOpenGL()
{
    // The last frame's swap may have read the message thread's events.
    ToolkitXQueue::PostWaitingEvents();
    // The toolkit swaps a frame's buffers before it begins the next one.
    const int begun = mFramesBegun.fetch_add(1, std::memory_order_acq_rel) + 1;
    {
        std::unique_lock<std::mutex> lock(mShownMutex);
        const bool waiting = static_cast<bool>(mShown);
        const bool due = waiting && begun > mShownFrame;
        lock.unlock();
        if (due)
            PostFrameShown();
        else if (waiting)
            // This frame paints the state waited for; the next one shows it.
            mContext->triggerRepaint();
    }
    if (const int frames = mSwapInterval.load(std::memory_order_acquire); frames != mAppliedSwapInterval)
    {
        mContext->setSwapInterval(frames);
        mAppliedSwapInterval = frames;
    }
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!mAccepted.load(std::memory_order_acquire) || !mRenderingEnabled.load(std::memory_order_acquire))
        return;
    // Frames that repaint no component hold no lock; their images are unchanged.
    if (!juce::MessageManager::getInstance()->currentThreadHasLockedMessageManager())
        return;
    mView.mRenderScale = static_cast<float>(mContext->getRenderingScale());
    // The toolkit draws with programs of its own between frames.
    mView.mShaderCache.ForgetCurrentProgram();
    if (!mTreeKnowsContext)
    {
        mTreeKnowsContext = true;
        mRoot.OnOpenGLContextCreated();
    }
    if (mRoot.isVisible())
    {
        mRoot.PrepareOpenGLFrame();
        mRoot.RenderOpenGLChildren({0, 0});
    }
    // The toolkit paints and composites from here on.
    mView.mShaderCache.LoadProgram(GLShaderCache::kDefaultProgram);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glBindTexture(GL_TEXTURE_2D, 0);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    mFrames.fetch_add(1, std::memory_order_acq_rel);
    // The components are painted after this and the frame swapped: the
    // message thread shows the window once the frame lets go of it (the
    // driver's programs and the editor's textures are made by then) and asks
    // for a frame on the shown window.
    if (mHidden.exchange(false, std::memory_order_acq_rel))
    {
        mShowDue.store(true, std::memory_order_release);
        triggerAsyncUpdate();
    }
}

void OpenGLContextHolder::openGLContextClosing()
{
    // The message thread, inside Detach, with the context current.
    if (mTreeKnowsContext)
        mRoot.OnOpenGLContextClosing();
    mTreeKnowsContext = false;
    mView.mShaderCache.Release();
    mView.mOpenGLActive.store(false, std::memory_order_release);
    mAccepted.store(false, std::memory_order_release);
}
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
