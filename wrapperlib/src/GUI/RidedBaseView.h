#pragma once

// The editor view that the component hands to the host: a VST 3 plug-in view
// on the host's side, the root view of the declarative editor on the GUI's.
// It is placed into the host's X11 window, keeps its size in step with the
// host, watches the host window's visibility and its own keyboard focus, and
// runs the editor's shortcuts. It shows the root component, which the
// component owns. The host calls it on its GUI thread; every call runs on the
// plug-in's message thread (the host's own thread once its run loop is used).

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/ViewComp.h"
#include "juceveloranlib/src/Midi/StandaloneHost.h"
#include "wrapperlib/src/VST3/PluginMessageLoop.h"

#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"
#include "public.sdk/source/vst/vsteditcontroller.h"
#include <juce_events/juce_events.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Steinberg::Linux
{
class IRunLoop;
}

namespace Veloran::JuceVeloranLib
{
class PresetBrowserController;
}

namespace Veloran::WrapperLib
{
class BaseController;
class ComputerKeyboard;
class RidedUIBuilder;
class RidedViewComp;

// The text shown on the message display when a shortcut undoes or redoes a
// transaction: the name in double quotes, cut to 150 characters with the
// opening quote, then the suffix (" Undone !", " Redone !").
constexpr std::size_t kUndoMessageMaxLength = 150;
std::string UndoRedoMessage(const std::string& transactionName, const std::string& suffix);

class RidedBaseView : public Steinberg::Vst::EditorView,
                      public Steinberg::IPlugViewContentScaleSupport,
                      public JuceVeloranLib::DeclarativeUI::BaseView,
                      public JuceVeloranLib::StandaloneHostNotifier,
                      private juce::Timer,
                      private juce::AsyncUpdater
{
public:
    static constexpr int kWatchPeriodMs = 100;
    // Right after an attach the watch looks more often, for this many ticks:
    // the window's first frame can wait on what it hands to the toolkit.
    static constexpr int kAttachWatchPeriodMs = 5;
    static constexpr int kAttachWatchTicks = 60;
    // Until the host's window shows and the first frame is on it, quicker still.
    static constexpr int kFirstFrameWatchPeriodMs = 1;
    // The notification that asks the standalone application for its audio
    // settings window (no data).
    static constexpr std::int32_t kOpenAudioSettingsNotification = JuceVeloranLib::kStandaloneOpenAudioSettings;
    // The tooltip goes this long after the editor lost the keyboard focus.
    static constexpr int kTooltipHideDelayMs = 50;
    // How long the undo and redo texts stay on the message display.
    static constexpr int kUndoMessageMs = 2000;

    RidedBaseView(BaseController& controller, const Steinberg::ViewRect& rect, RidedUIBuilder* builder,
                  RidedViewComp* root, bool loaded);
    ~RidedBaseView() override;

    // ---- IPlugView -------------------------------------------------------------------
    Steinberg::tresult PLUGIN_API isPlatformTypeSupported(Steinberg::FIDString type) override;
    Steinberg::tresult PLUGIN_API attached(void* parent, Steinberg::FIDString type) override;
    Steinberg::tresult PLUGIN_API removed() override;
    Steinberg::tresult PLUGIN_API onWheel(float) override { return Steinberg::kResultFalse; }
    Steinberg::tresult PLUGIN_API onKeyDown(Steinberg::char16 key, Steinberg::int16 keyCode,
                                            Steinberg::int16 modifiers) override;
    Steinberg::tresult PLUGIN_API onKeyUp(Steinberg::char16, Steinberg::int16, Steinberg::int16) override
    {
        return Steinberg::kResultFalse;
    }
    Steinberg::tresult PLUGIN_API getSize(Steinberg::ViewRect* size) override;
    Steinberg::tresult PLUGIN_API onSize(Steinberg::ViewRect* newSize) override;
    Steinberg::tresult PLUGIN_API onFocus(Steinberg::TBool) override { return Steinberg::kResultFalse; }
    Steinberg::tresult PLUGIN_API setFrame(Steinberg::IPlugFrame* frame) override;
    Steinberg::tresult PLUGIN_API canResize() override { return Steinberg::kResultFalse; }
    Steinberg::tresult PLUGIN_API checkSizeConstraint(Steinberg::ViewRect* rect) override;

    // ---- IPlugViewContentScaleSupport ---------------------------------------------------
    Steinberg::tresult PLUGIN_API setContentScaleFactor(ScaleFactor factor) override;

    // ---- FUnknown -------------------------------------------------------------------------
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return Steinberg::Vst::EditorView::addRef(); }
    // The last release destroys the view on the message thread.
    Steinberg::uint32 PLUGIN_API release() override;

    // ---- The editor's side ---------------------------------------------------------------
    // Tells the host the root component's size (only while the root resizes
    // this view, or when forced). A view on the screen asks once it has
    // painted itself at that size: the host's window never shows the old
    // picture cropped or padded, however late the paint comes. A host whose
    // window keeps the view's window at its own size is asked at once to
    // grow (see WindowKeptOtherSize).
    void NotifyHostOfSize(bool force);
    bool IsEditorVisible() const { return mEditorVisible.load(); }
    void SetResizingFromChild(bool resizing) { mResizingFromChild = resizing; }
    RidedUIBuilder* GetBuilder() const { return mBuilder; }
    BaseController& GetController() const { return mController; }
    // The component destroyed its GUI: the view shows nothing from now on.
    void ForgetRoot();
    // A rebuilt GUI: the view shows the new root (the component's).
    void ReplaceRoot(RidedViewComp* root, RidedUIBuilder* builder, bool loaded);
    // Rebuilds the GUI in place (the delayed rebuild of Shift+R); false when
    // nothing was rebuilt.
    bool Rebuild() override;
    bool IsAttached() const { return mParentWindow != 0; }
    // ---- The standalone application ---------------------------------------------------
    // The application registers: the GUI offers its audio settings.
    void SetStandaloneHost(JuceVeloranLib::IStandaloneHost* host) override;
    bool IsAudioSettingsEnabled() const { return mAudioSettingsEnabled; }
    // Asks the application for its audio settings window; false without one.
    bool OpenAudioSettings();
    void OpenAboutBox();

    // ---- Toolkit overrides -----------------------------------------------------------------
    bool keyPressed(const juce::KeyPress& key) override;
    bool keyStateChanged(bool isKeyDown) override;
    void focusLost(FocusChangeType cause) override;
    void focusOfChildComponentChanged(FocusChangeType cause) override;
    void UpdateChildrenBounds() override;
    void paintOverChildren(juce::Graphics& g) override;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    Steinberg::tresult DoAttached(void* parent, Steinberg::FIDString type);
    void DoRemoved();
    void timerCallback() override;
    void PaintFirstFrameIfShown(bool shown);
    void AttachOpenGLIfDue();
    void handleAsyncUpdate() override;
    void AskHostForSize();
    void WindowKeptOtherSize();
    void AttachFrameRunLoop(Steinberg::IPlugFrame* frame);
    void DetachFrameRunLoop();
    bool HandleKey(const juce::KeyPress& key);
    bool HandleDebugKey(const juce::KeyPress& key);
    // Ctrl+F, Ctrl+Alt+L, Ctrl+Alt+1..9, Ctrl+Alt+S; throws without a browser controller.
    bool HandleBrowserKey(const juce::KeyPress& key);
    JuceVeloranLib::PresetBrowserController& BrowserForShortcut() const;
    void ShowTimedMessage(const std::string& text);

    // Lets the root's context go while the message thread moves to another
    // thread, and attaches it again on the new one.
    class OpenGLHandOver final : public IMessageThreadHandOverListener
    {
    public:
        explicit OpenGLHandOver(RidedBaseView& view) : mView(view) {}
        void MessageThreadLeaving() override;
        void MessageThreadArrived() override;

    private:
        RidedBaseView& mView;
        bool mPaused = false;
    };

    BaseController& mController;
    RidedUIBuilder* mBuilder = nullptr;
    RidedViewComp* mRoot = nullptr;
    std::uintptr_t mParentWindow = 0;
    std::string mPlatformType;
    bool mKeyHandledByHook = false;
    bool mResizingFromChild = false;
    // Set while the host's own onSize resizes the view: the root follows it.
    bool mHostSizing = false;
    std::atomic<bool> mEditorVisible{true};
    std::atomic<bool> mEditorFocused{true};
    Steinberg::Linux::IRunLoop* mFrameRunLoop = nullptr;
    bool mAudioSettingsEnabled = false;
    std::unique_ptr<ComputerKeyboard> mComputerKeyboard;
    std::optional<Steinberg::ViewRect> mHostSizePending;
    // The view's size whose painted frame lets the host be asked: the size
    // asked for, or the window's own when it kept a larger one.
    juce::Point<int> mHostSizeFrame;
    // Counts the sizes asked for: a wait for an older size's frame ends in nothing.
    std::uint64_t mHostSizeRequest = 0;
    std::atomic<int> mFramesPainted{0};
    std::atomic<int> mWatchTicks{0};
    int mAttachTicksLeft = 0;
    // Set by an attach until the first frame is painted with the host's window on the screen.
    bool mFirstFrameDue = false;
    // Set by an attach until the root's OpenGL context is attached, after the
    // first frame: the context's first frame holds the X connection while the
    // driver draws it, which the software frame would wait for.
    bool mOpenGLDue = false;
    OpenGLHandOver mOpenGLHandOver{*this};
};
} // namespace Veloran::WrapperLib
