#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/DeclarativeUI/Components/ViewContext.h"

#include <juce_opengl/juce_opengl.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
class SmartComponent;

// The editor's OpenGL context and its renderer, owned by the root view.
//
// The toolkit creates the native context on its render thread; the version
// text is read there, right after creation, and handed to the message thread,
// which accepts the context (version 2 or later) or detaches it. Until a
// context is accepted, and whenever none can be made, the editor paints in
// software. Each frame that repaints components, the render thread holds the
// message manager's lock: only then does it render the components' OpenGL
// images, so no component is read while the message thread changes or
// destroys it. The toolkit then composites the images where the components
// paint them.
class OpenGLContextHolder : private juce::OpenGLRenderer, private juce::Timer, private juce::AsyncUpdater
{
public:
    // A context that gives no version within this time is given up.
    static constexpr int kCreationTimeoutMs = 10000;

    OpenGLContextHolder(ViewContext& view, SmartComponent& root);
    ~OpenGLContextHolder() override;
    OpenGLContextHolder(const OpenGLContextHolder&) = delete;
    OpenGLContextHolder& operator=(const OpenGLContextHolder&) = delete;

    // Attaches a new context to the component that shows the editor (the root
    // or the view that holds it). Message thread.
    void Attach(juce::Component& target);
    // Detaches and destroys the context; the editor paints in software again.
    void Detach();

    void SetMultisampling(bool on) { mMultisampling = on; }
    // Frames per buffer swap (at least 1); the render thread sets it on the
    // context, which must be current for that.
    void SetSwapInterval(int frames);
    // Frames are rendered only while enabled.
    void SetRenderingEnabled(bool enabled) { mRenderingEnabled.store(enabled, std::memory_order_release); }

    // True once the message thread accepted the context.
    bool IsRendering() const { return mAccepted.load(std::memory_order_acquire); }
    // True from Attach until the context is detached, refused or given up.
    bool HasContext() const { return mContext != nullptr; }
    // True while the context's window shows over the target: from its first
    // painted frame until the context goes. Message thread.
    bool IsWindowShown() const { return HasContext() && mHiddenWindows.empty(); }
    // OpenGL passes rendered since attaching.
    int GetFramesRendered() const { return mFrames.load(std::memory_order_acquire); }
    // Once a frame that paints the components as they are now is on the
    // window (the frame after it has begun; this asks for both), shown runs
    // on the message thread; also when the context is detached first. The
    // message thread, or the render thread while it paints the components.
    // False (and nothing runs) while the context does not draw the target.
    bool CallWhenFrameShown(std::function<void()> shown);
    // The X windows the toolkit made inside the component's own window (the
    // context's, once attached); none without a peer or a display.
    static std::vector<unsigned long> ChildWindowsOf(juce::Component& component);

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void newOpenGLContextCreated() override;
    void renderOpenGL() override;
    void openGLContextClosing() override;
    void timerCallback() override;
    void handleAsyncUpdate() override;
    // Drops the context; a reason logs the failure, none drops it silently.
    void GiveUp(const char* reason);
    void PostFrameShown();
    // The context's window stays unmapped until its first frame is painted:
    // that frame (the driver's programs, the editor's textures) takes longer
    // than a software frame, which shows meanwhile.
    void HideNewWindows();
    void ShowHiddenWindows();

    ViewContext& mView;
    SmartComponent& mRoot;
    std::unique_ptr<juce::OpenGLContext> mContext;
    juce::Component* mTarget = nullptr;
    // The pixel format of the next Attach.
    juce::OpenGLPixelFormat mPixelFormat{8, 8, 16, 1};
    bool mMultisampling = false;
    // Read on the render thread, taken over on the message thread.
    mutable std::mutex mVersionMutex;
    std::optional<std::string> mVersion;
    std::string mAcceptedVersion;
    std::atomic<bool> mAccepted{false};
    std::atomic<bool> mRenderingEnabled{true};
    // Whether the components were told of the context (first locked frame).
    bool mTreeKnowsContext = false;
    std::atomic<int> mFrames{0};
    std::atomic<int> mSwapInterval{1};
    // Render thread: what the current context was given (0: nothing yet).
    int mAppliedSwapInterval = 0;
    // Frames begun (counted by the render thread).
    std::atomic<int> mFramesBegun{0};
    // Who waits for a painted frame to reach the window, and that frame.
    std::mutex mShownMutex;
    std::function<void()> mShown;
    int mShownFrame = 0;
    juce::uint32 mNativeSince = 0;
    // The context's windows, unmapped until its first painted frame (message
    // thread); whether they still wait for one, and whether it came.
    std::vector<unsigned long> mHiddenWindows;
    std::atomic<bool> mHidden{false};
    std::atomic<bool> mShowDue{false};
};
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
