#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/DeclarativeUI/Components/IResolutionState.h"
#include "juceveloranlib/src/DeclarativeUI/Components/OpenGLContextHolder.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Components/ViewContext.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
class UIBuilder;
class BaseView;

// An OpenGL background drawn in the renderer's background pass.
class IOpenGLBackground
{
public:
    virtual ~IOpenGLBackground() = default;
    virtual void RenderBackground() = 0;
};

// What the root view asks of the GUI's message pop-up (the component named
// "MessagePopup") to show a loading error. The pop-up class implements it.
class ILoadingErrorPopup
{
public:
    virtual ~ILoadingErrorPopup() = default;
    // Resets the pop-up and shows the title and message with its first
    // button hidden and its buttons laid out for a single one.
    virtual void ShowLoadingError(const std::string& title, const std::string& message) = 0;
    // Lays the pop-up out again once OpenGL draws the editor.
    virtual void UpdateLayoutForOpenGL() {}
};

// A component of the editor that follows the display's scale.
class IDisplayScaleListener
{
public:
    virtual ~IDisplayScaleListener() = default;
    virtual void OnDisplayScaleChanged(float scale) = 0;
};

namespace Detail
{
// Keeps the view's OpenGL record alive until the component tree is gone:
// components read it while they are destroyed.
struct ViewContextHolder
{
    ViewContext mOwnViewContext;
};
} // namespace Detail

// The root component of a GUI built from XML: every other component hangs
// below it. It owns the editor's OpenGL context (attached to the view that
// hosts it), keeps its height within the screen, offers the signal
// "GuiWillRebuild" and the slot "SetOpenGLRendering", and shows loading
// errors in the GUI's message pop-up. Message thread, except what the
// OpenGL context holder renders.
class ViewComp : private Detail::ViewContextHolder,
                 public SmartComponent,
                 public juce::DragAndDropContainer,
                 public IResolutionState
{
public:
    static constexpr int kDefaultFrameRate = 50;

    explicit ViewComp(const std::string& name = "View Component");
    ~ViewComp() override;

    // Set by the builder while it changes the resolution: widgets that
    // animate their size changes resize at once meanwhile.
    void SetResolutionChanging(bool changing) { mResolutionChanging = changing; }
    bool IsResolutionChanging() const override { return mResolutionChanging; }
    void SetOpenGLBackground(IOpenGLBackground* background) { mOpenGLBackground = background; }
    IOpenGLBackground* GetOpenGLBackground() const { return mOpenGLBackground; }

    // "GuiWillRebuild": sent before the editor view rebuilds the GUI.
    bool CreateSignal(const std::string& name) override;
    // "SetOpenGLRendering" (int): 0 turns frames on, any other value off.
    bool CreateSlot(const std::string& name) override;
    void NotifyGuiWillRebuild();

    // ---- Host view and OpenGL ---------------------------------------------------------------
    // Places the root view in its host and shows a loading error of the
    // host's builder: in the GUI's "MessagePopup" when there is one, else the
    // host paints its error panel. A null host only forgets the old one.
    virtual void SetHostView(BaseView* host);
    BaseView* GetHostView() const { return mHostView; }
    // Creates the editor's context on the host view; nothing without a host.
    // The editor paints in software until the context is accepted, and for
    // good when none can be made.
    virtual void AttachOpenGL();
    virtual void DetachOpenGL();
    // Takes the multisampling and pixel format to a context already attached
    // (by attaching it again); without one they wait for the next AttachOpenGL.
    void ApplyPixelFormat();
    // The anti-aliasing switch: multisampling, the context made again.
    void SetAntiAliasing(bool on)
    {
        mMultisampling = on;
        ApplyPixelFormat();
    }
    // Frames per buffer swap of the context (at least 1), kept across contexts.
    void SetSwapInterval(std::int32_t frames);
    void SetOpenGLRendering(int value);
    bool HasFrameRendered() const;
    // Shown runs on the message thread once the context has put a frame of
    // the editor as it is now on the window. False (and nothing runs) while
    // no context draws it.
    bool CallWhenFrameShown(std::function<void()> shown);

    // ---- Sizes ------------------------------------------------------------------------------
    // Clamps the height to GetMaxHeight and has the host follow once.
    void SetSize(int width, int height) override;
    // The work area's height of the root's display below the root's top, less
    // the host window's frame when the root sits in a window.
    virtual int GetMaxHeight() const;
    int GetRequestedHeight() const { return mRequestedHeight; }
    void UpdateChildrenBounds() override;
    virtual void ResizeHostView();
    // A widget of the editor (a resizer button, a corner) changed the root's
    // size: the host's window follows. The plug-in's root asks the plug frame.
    virtual void RequestHostResize() { ResizeHostView(); }
    // Tells every component of the tree that follows the display's scale,
    // then propagates the view update.
    virtual void OnDisplayScaleChanged(float scale);
    // The tree first, then the display scale and the snapshot image.
    void PropagateViewUpdate() override;

    // ---- Errors and debugging ----------------------------------------------------------------
    ILoadingErrorPopup* GetErrorPopup() const
    {
        return dynamic_cast<ILoadingErrorPopup*>(mErrorPopupComponent.getComponent());
    }
    void SetDebugRepaint(bool on) { mDebugRepaint = on; }
    bool IsDebugRepaint() const { return mDebugRepaint; }
    void paintOverChildren(juce::Graphics& g) override;
    // Whether the view has painted a frame (on whichever thread paints it).
    bool HasPainted() const { return mPainted.load(std::memory_order_relaxed); }

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void ApplyRenderingEnabled();

    std::unique_ptr<VoidSignal> mGuiWillRebuildSignal;
    bool mResolutionChanging = false;
    IOpenGLBackground* mOpenGLBackground = nullptr;
    std::unique_ptr<OpenGLContextHolder> mOpenGL;
    std::atomic<bool> mRenderingEnabled{true};
    bool mMultisampling = false;
    // The view's setting only: JUCE's context repaints on demand and takes
    // no frame rate (its pace is the swap interval's).
    std::int32_t mFrameRate = kDefaultFrameRate;
    std::int32_t mSwapInterval = 1;
    BaseView* mHostView = nullptr;
    bool mInSizeUpdate = false;
    int mRequestedHeight = 0;
    bool mDebugRepaint = false;
    std::atomic<bool> mPainted{false};
    juce::Component::SafePointer<juce::Component> mErrorPopupComponent;
    juce::Random mDebugColours;
};

// The host-side view that holds the root view and the builder; when the GUI
// failed to load it paints an error panel with the builder's error text over
// whatever was built. Rebuilds asked for within 200 ms of each other run once.
class BaseView : public SmartComponent
{
public:
    static constexpr int kRebuildDelayMs = 200;

    BaseView(const std::string& name, ViewComp* rootView, UIBuilder* builder, bool loaded);
    ~BaseView() override;

    // Places the root view inside this view and shows a loading error: in the
    // GUI's "MessagePopup" when it has one, else in the error panel.
    void SetHostView();
    void SetLoaded(bool loaded);
    std::string GetErrorText() const;
    ViewComp* GetRootView() const { return mRootView.getComponent(); }
    UIBuilder* GetBuilder() const { return mBuilder; }
    // The editor host's rebuild hands over the new root view and builder.
    void SetRootViewAndBuilder(ViewComp* rootView, UIBuilder* builder);

    // OpenGL may draw the editor (the editor host may refuse it).
    virtual bool AllowsOpenGLRendering() const { return true; }
    // Rebuilds the GUI; true when it did. The editor host does it.
    virtual bool Rebuild() { return false; }
    // True until the root view's context has drawn a frame: the view is
    // painted in software until then.
    bool IsWaitingForFirstFrame() const;

    // Sends "GuiWillRebuild" and (re)starts the rebuild's 200 ms wait.
    void RequestRebuild();
    // Passes the change on to the root view and reloads the resolution's images.
    virtual void OnDisplayScaleChanged(float scale);

    void paintOverChildren(juce::Graphics& g) override;
    void resized() override;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    class RebuildHelper : public juce::Timer
    {
    public:
        void timerCallback() override;
        BaseView* mView = nullptr;
    };
    void RunRebuild();

    // The editor host may destroy the root view first.
    juce::Component::SafePointer<ViewComp> mRootView;
    UIBuilder* mBuilder = nullptr;
    bool mLoaded = true;
    RebuildHelper mRebuildHelper;
};
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
