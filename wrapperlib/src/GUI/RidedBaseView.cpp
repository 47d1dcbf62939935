#include "wrapperlib/src/GUI/RidedBaseView.h"

#include "basictools/Log.h"
#include "juceveloranlib/src/DeclarativeUI/Components/ToolkitXQueue.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserController.h"
#include "juceveloranlib/src/dialogs/DialogsFactory.h"
#include "juceveloranlib/src/dialogs/MessageManager.h"
#include "juceveloranlib/src/widgetbases/TooltipManagers.h"
#include "wrapperlib/src/GUI/ComputerKeyboard.h"
#include "wrapperlib/src/GUI/EditorShortcutViews.h"
#include "wrapperlib/src/GUI/RidedUIBuilder.h"
#include "wrapperlib/src/GUI/RidedViewComp.h"
#include "wrapperlib/src/GUI/X11Window.h"
#include "wrapperlib/src/UndoSystem.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/IEditorHost.h"
#include "wrapperlib/src/VST3/PluginMessageLoop.h"
#include "wrapperlib/src/VeloranProcessor/HostApplicationDetection.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstring>

namespace Veloran::WrapperLib
{
using namespace Steinberg;

namespace
{
// The interface's virtual key codes and modifier bits (its key-code header is
// not in the toolkit's copy of the interfaces).
enum VirtualKey : int16
{
    KEY_BACK = 1,
    KEY_TAB = 2,
    KEY_RETURN = 4,
    KEY_ESCAPE = 6,
    KEY_SPACE = 7,
    KEY_LEFT = 11,
    KEY_UP = 12,
    KEY_RIGHT = 13,
    KEY_DOWN = 14,
    KEY_ENTER = 19,
    KEY_DELETE = 22,
    KEY_ADD = 35,
    KEY_SUBTRACT = 37,
};
constexpr int16 kShiftKey = 1 << 0;
constexpr int16 kAlternateKey = 1 << 1;
constexpr int16 kCommandKey = 1 << 2;
constexpr int16 kControlKey = 1 << 3;

// The toolkit keeps the held mouse buttons process-wide, from the presses and
// releases its windows hear. A release that reached no window of ours (an
// editor closed under a held button) leaves a button down for every editor
// after it: the first move would be taken for a drag and the first click
// lost. The X server knows what is held; the toolkit then also reads it again
// at the next move.
void ForgetMouseButtonsNotHeld()
{
    if (juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
        (void)juce::ModifierKeys::getCurrentModifiersRealtime();
}

// Keys the host hands over: VST 3 virtual key codes to the toolkit's.
int ToolkitKeyCode(char16 key, int16 keyCode)
{
    switch (keyCode)
    {
    case KEY_BACK:
        return juce::KeyPress::backspaceKey;
    case KEY_TAB:
        return juce::KeyPress::tabKey;
    case KEY_RETURN:
    case KEY_ENTER:
        return juce::KeyPress::returnKey;
    case KEY_ESCAPE:
        return juce::KeyPress::escapeKey;
    case KEY_SPACE:
        return juce::KeyPress::spaceKey;
    case KEY_LEFT:
        return juce::KeyPress::leftKey;
    case KEY_RIGHT:
        return juce::KeyPress::rightKey;
    case KEY_UP:
        return juce::KeyPress::upKey;
    case KEY_DOWN:
        return juce::KeyPress::downKey;
    case KEY_DELETE:
        return juce::KeyPress::deleteKey;
    case KEY_ADD:
        return juce::KeyPress::numberPadAdd;
    case KEY_SUBTRACT:
        return juce::KeyPress::numberPadSubtract;
    default:
        break;
    }
    return key != 0 ? static_cast<int>(key) : 0;
}

juce::ModifierKeys ToolkitModifiers(int16 modifiers)
{
    int flags = 0;
    if ((modifiers & kShiftKey) != 0)
        flags |= juce::ModifierKeys::shiftModifier;
    if ((modifiers & kAlternateKey) != 0)
        flags |= juce::ModifierKeys::altModifier;
    if ((modifiers & (kCommandKey | kControlKey)) != 0)
        flags |= juce::ModifierKeys::ctrlModifier;
    return juce::ModifierKeys(flags);
}
} // namespace

RidedBaseView::RidedBaseView(BaseController& controller, const ViewRect& rect, RidedUIBuilder* builder,
                             RidedViewComp* root, bool loaded)
    : EditorView(&controller, const_cast<ViewRect*>(&rect)), BaseView("JUCE_BASE_VIEW", root, builder, loaded),
      mController(controller), mBuilder(builder), mRoot(root)
{
    setOpaque(true);
    mComputerKeyboard = std::make_unique<ComputerKeyboard>(controller, *this);
    PluginMessageLoop::GetInstance().AddHandOverListener(&mOpenGLHandOver);
    startTimer(kWatchPeriodMs);
}

RidedBaseView::~RidedBaseView()
{
    PluginMessageLoop::GetInstance().RemoveHandOverListener(&mOpenGLHandOver);
    stopTimer();
    cancelPendingUpdate();
    mComputerKeyboard.reset();
    if (isOnDesktop())
        removeFromDesktop();
    if (mRoot != nullptr)
        mRoot->SetParentBaseView(nullptr);
    mRoot = nullptr;
}

uint32 PLUGIN_API RidedBaseView::release()
{
    if (FUnknownPrivate::atomicAdd(refCount, -1) == 0)
    {
        refCount = -1000;
        // The run loop goes back to the plug-in first: the hand-over stops
        // or starts the own message thread, which must not be held.
        DetachFrameRunLoop();
        PluginMessageLoop::GetInstance().RunLocked([this] { delete this; });
        return 0;
    }
    return static_cast<uint32>(refCount);
}

tresult PLUGIN_API RidedBaseView::queryInterface(const TUID iid, void** obj)
{
    if (obj == nullptr)
        return kInvalidArgument;
    if (FUnknownPrivate::iidEqual(iid, IPlugViewContentScaleSupport::iid))
    {
        addRef();
        *obj = static_cast<IPlugViewContentScaleSupport*>(this);
        return kResultOk;
    }
    return EditorView::queryInterface(iid, obj);
}

tresult PLUGIN_API RidedBaseView::isPlatformTypeSupported(FIDString type)
{
    return type != nullptr && std::strcmp(type, kPlatformTypeX11EmbedWindowID) == 0 ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API RidedBaseView::attached(void* parent, FIDString type)
{
    if (parent == nullptr)
    {
        VLOG("gui", 4, "RidedBaseView::attached called with a null parent.");
        return kResultFalse;
    }
    if (isPlatformTypeSupported(type) != kResultTrue)
    {
        VLOG("gui", 4, "RidedBaseView::attached called with unsupported type ", type != nullptr ? type : "(null)");
        return kResultFalse;
    }
    tresult result = kResultFalse;
    try
    {
        PluginMessageLoop::GetInstance().RunLocked([&] { result = DoAttached(parent, type); });
    }
    catch (const std::exception& e)
    {
        VLOG("gui", 4, "RidedBaseView::attached failed: ", e.what());
    }
    return result;
}

tresult RidedBaseView::DoAttached(void* parent, FIDString type)
{
    VLOG("gui", 2, "In : ", "RidedBaseView::attached");
    const auto window = reinterpret_cast<std::uintptr_t>(parent);
    // A window that is not there would leave the editor invisible (or end
    // the host on the X error): refused before anything changes.
    if (!X11Window::Exists(window))
    {
        VLOG("gui", 4, "RidedBaseView::attached called with a window that does not exist: ", window);
        return kResultFalse;
    }
    X11Window::KeepToolkitErrorsFromHost();
    X11Window::WatchFocusLostToOwnClick();
    if (isOnDesktop())
        removeFromDesktop();
    mPlatformType = type;
    ForgetMouseButtonsNotHeld();
    setOpaque(true);
    setVisible(false);
    mParentWindow = window;
    addToDesktop(0, parent);
    // The focus watch hides the help on a loss of the focus: one the window never had is none.
    const juce::ComponentPeer* peer = getPeer();
    mEditorFocused = peer != nullptr && hasKeyboardFocus(true);
    systemWindow = parent;
    attachedToParent();
    setVisible(true);
    if (mRoot != nullptr)
    {
        // The root's context draws the editor once the first frame is
        // painted in software; until its window has a frame (or for good,
        // where no context can be made) the editor paints in software.
        mOpenGLDue = true;
        mRoot->ForgetAppliedScale();
        mRoot->setVisible(true);
        setSize(mRoot->getWidth(), mRoot->getHeight());
        rect = ViewRect(0, 0, getWidth(), getHeight());
        mRoot->SetOptimisePending(true);
    }
    // What the attach's own X requests read is the toolkit's to handle now.
    JuceVeloranLib::ToolkitXQueue::PostWaitingEvents();
    mFirstFrameDue = true;
    PaintFirstFrameIfShown(X11Window::IsOnScreen(window));
    if (!mFirstFrameDue)
        AttachOpenGLIfDue();
    mAttachTicksLeft = kAttachWatchTicks;
    startTimer(mFirstFrameDue ? kFirstFrameWatchPeriodMs : kAttachWatchPeriodMs);
    VLOG("gui", 2, "Out : ", "RidedBaseView::attached");
    return kResultOk;
}

tresult PLUGIN_API RidedBaseView::removed()
{
    try
    {
        PluginMessageLoop::GetInstance().RunLocked([this] { DoRemoved(); });
    }
    catch (const std::exception& e)
    {
        VLOG("gui", 4, "RidedBaseView::removed failed: ", e.what());
    }
    return kResultOk;
}

void RidedBaseView::DoRemoved()
{
    mComputerKeyboard->ReleaseAllNotes();
    mHostSizePending.reset();
    mFirstFrameDue = false;
    mOpenGLDue = false;
    cancelPendingUpdate();
    if (mRoot != nullptr)
    {
        mRoot->DetachOpenGL();
        mRoot->setVisible(false);
    }
    setVisible(false);
    // The native window leaves the host's window before that one goes: a
    // window destroyed under the toolkit's peer ends in X errors.
    if (isOnDesktop())
        removeFromDesktop();
    ForgetMouseButtonsNotHeld();
    const bool wasAttached = systemWindow != nullptr;
    mParentWindow = 0;
    systemWindow = nullptr;
    if (wasAttached)
        removedFromParent();
}

tresult PLUGIN_API RidedBaseView::onKeyDown(char16 key, int16 keyCode, int16 modifiers)
{
    bool used = false;
    PluginMessageLoop::GetInstance().RunLocked([&] {
        if (mKeyHandledByHook)
        {
            mKeyHandledByHook = false;
            used = true;
            return;
        }
        const int code = ToolkitKeyCode(key, keyCode);
        if (code == 0 || !isShowing())
            return;
        // The host handed the key over: the focused component of this editor
        // gets it first, then its parents, as the toolkit would.
        const juce::KeyPress press(code, ToolkitModifiers(modifiers), static_cast<juce::juce_wchar>(key));
        juce::Component* target = juce::Component::getCurrentlyFocusedComponent();
        if (target == nullptr || !isParentOf(target))
            target = this;
        for (juce::Component* c = target; c != nullptr && !used; c = c->getParentComponent())
        {
            used = c->keyPressed(press);
            if (c == this)
                break;
        }
    });
    return used ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API RidedBaseView::getSize(ViewRect* size)
{
    if (size == nullptr)
        return kResultFalse;
    tresult result = kResultFalse;
    PluginMessageLoop::GetInstance().RunLocked([&] {
        if (mRoot == nullptr)
            return;
        *size = ViewRect(0, 0, mRoot->getWidth(), mRoot->getHeight());
        result = kResultTrue;
    });
    return result;
}

tresult PLUGIN_API RidedBaseView::onSize(ViewRect* newSize)
{
    if (newSize == nullptr)
        return kResultOk;
    PluginMessageLoop::GetInstance().RunLocked([&] {
        rect = *newSize;
        const bool wasSizing = mHostSizing;
        mHostSizing = true;
        setSize(newSize->getWidth(), newSize->getHeight());
        mHostSizing = wasSizing;
    });
    return kResultOk;
}

tresult PLUGIN_API RidedBaseView::setFrame(IPlugFrame* frame)
{
    if (frame == nullptr)
        DetachFrameRunLoop();
    plugFrame = frame;
    if (frame != nullptr)
        AttachFrameRunLoop(frame);
    PluginMessageLoop::GetInstance().RunLocked([this] {
        if (mRoot == nullptr)
            return;
        setSize(mRoot->getWidth(), mRoot->getHeight());
        mRoot->UpdateChildrenBounds();
    });
    return kResultOk;
}

void RidedBaseView::AttachFrameRunLoop(IPlugFrame* frame)
{
    if (mFrameRunLoop != nullptr)
        return;
    Linux::IRunLoop* loop = PluginMessageLoop::QueryRunLoop(frame);
    if (loop != nullptr && PluginMessageLoop::GetInstance().AttachHostRunLoop(loop))
        mFrameRunLoop = loop;
}

void RidedBaseView::DetachFrameRunLoop()
{
    if (mFrameRunLoop == nullptr)
        return;
    Linux::IRunLoop* loop = mFrameRunLoop;
    mFrameRunLoop = nullptr;
    PluginMessageLoop::GetInstance().DetachHostRunLoop(loop);
}

tresult PLUGIN_API RidedBaseView::checkSizeConstraint(ViewRect* size)
{
    if (size == nullptr)
        return kResultFalse;
    tresult result = kResultFalse;
    PluginMessageLoop::GetInstance().RunLocked([&] {
        if (mRoot == nullptr)
            return;
        size->right = size->left + mRoot->getWidth();
        size->bottom = size->top + mRoot->getHeight();
        result = kResultTrue;
    });
    return result;
}

tresult PLUGIN_API RidedBaseView::setContentScaleFactor(ScaleFactor factor)
{
    if (!(factor > 0.0f) || factor > 8.0f)
        return kResultFalse;
    // The resolutions of the GUI already follow the display's own scale,
    // so a valid factor is taken without changing anything.
    return kResultOk;
}

void RidedBaseView::NotifyHostOfSize(bool force)
{
    if ((!mResizingFromChild && !force) || mRoot == nullptr)
        return;
    const int width = mRoot->getWidth();
    const int height = mRoot->getHeight();
    setSize(width, height);
    if (plugFrame == nullptr)
        return;
    rect = ViewRect(0, 0, width, height);
    mHostSizePending = rect;
    mHostSizeFrame = {width, height};
    ++mHostSizeRequest;
    // A host window resized first would show the old picture, cropped or
    // padded, until the toolkit's next paint, which a loaded machine delays
    // by seconds: the view paints at its new size now, and the host is asked
    // once that frame is on the X server.
    juce::ComponentPeer* peer = isShowing() ? getPeer() : nullptr;
    if (peer == nullptr)
    {
        AskHostForSize();
        return;
    }
    repaint();
    peer->performAnyPendingRepaintsNow();
}

void RidedBaseView::paintOverChildren(juce::Graphics& g)
{
    BaseView::paintOverChildren(g);
    ++mFramesPainted;
    if (!mHostSizePending || mHostSizeFrame.getX() != getWidth() || mHostSizeFrame.getY() != getHeight())
        return;
    // Drawn by the OpenGL context, the frame reaches the window only at the
    // render thread's buffer swap: a host window made smaller before it
    // would show the old frame, cropped.
    if (mRoot != nullptr && mRoot->CallWhenFrameShown(
                                [view = juce::Component::SafePointer<RidedBaseView>(this), request = mHostSizeRequest] {
                                    if (view != nullptr && view->mHostSizeRequest == request)
                                        view->AskHostForSize();
                                }))
        return;
    // After the toolkit has put the frame on the window.
    triggerAsyncUpdate();
}

void RidedBaseView::handleAsyncUpdate()
{
    if (mHostSizePending)
        AskHostForSize();
}

void RidedBaseView::AskHostForSize()
{
    if (!mHostSizePending)
        return;
    ViewRect wanted = *mHostSizePending;
    mHostSizePending.reset();
    if (plugFrame == nullptr)
        return;
    // The frame's pixels reach the server before the host's own requests do.
    X11Window::Sync();
    const int width = wanted.getWidth();
    const int height = wanted.getHeight();
    const int host = DetectHostApplication();
    const tresult answer = plugFrame->resizeView(this, &wanted);
    if (answer == kResultFalse && IsCubaseHost(host) && mController.IsVst2WrapperHost())
    {
        onSize(&wanted);
        if (mParentWindow != 0)
            X11Window::Resize(mParentWindow, width, height);
    }
    if (IsWavelabHost(host))
        setBounds(0, 0, width, height);
}

void RidedBaseView::OpenGLHandOver::MessageThreadLeaving()
{
    mPaused = mView.mRoot != nullptr && mView.IsAttached();
    if (mPaused)
        mView.mRoot->DetachOpenGL();
}

void RidedBaseView::OpenGLHandOver::MessageThreadArrived()
{
    if (mPaused && mView.mRoot != nullptr && mView.IsAttached())
        mView.mRoot->AttachOpenGL();
    mPaused = false;
}

void RidedBaseView::ForgetRoot()
{
    if (mRoot != nullptr)
    {
        mRoot->DetachOpenGL();
        mRoot->SetParentBaseView(nullptr);
    }
    mRoot = nullptr;
    mBuilder = nullptr;
    // The builder goes with the GUI: the base keeps no pointer to it.
    SetRootViewAndBuilder(nullptr, nullptr);
}

void RidedBaseView::ReplaceRoot(RidedViewComp* root, RidedUIBuilder* builder, bool loaded)
{
    ForgetRoot();
    mRoot = root;
    mBuilder = builder;
    SetRootViewAndBuilder(root, builder);
    SetLoaded(loaded);
}

bool RidedBaseView::Rebuild()
{
    IEditorHost* editor = mController.GetEditorHost();
    try
    {
        return editor != nullptr && editor->RebuildGui();
    }
    catch (const std::exception& e)
    {
        // Out of a timer: nothing may reach the host.
        VLOG("gui", 4, "The GUI could not be rebuilt: ", e.what());
    }
    return false;
}

void RidedBaseView::SetStandaloneHost(JuceVeloranLib::IStandaloneHost* host)
{
    StandaloneHostNotifier::SetStandaloneHost(host);
    mAudioSettingsEnabled = host != nullptr;
    if (mRoot != nullptr)
        mRoot->EmitSetAudioSettingsEnabled(mAudioSettingsEnabled ? 1 : 0);
}

bool RidedBaseView::OpenAudioSettings()
{
    if (!HasStandaloneHost())
        return false;
    NotifyStandaloneHost(kOpenAudioSettingsNotification, nullptr);
    return true;
}

void RidedBaseView::OpenAboutBox()
{
    if (mBuilder != nullptr)
        mBuilder->OpenAboutBox();
}

void RidedBaseView::UpdateChildrenBounds()
{
    BaseView::UpdateChildrenBounds();
    if (mResizingFromChild)
        NotifyHostOfSize(false);
    else if (mRoot != nullptr && mRoot->getParentComponent() == this)
    {
        if (mHostSizing || (getWidth() == mRoot->getWidth() && getHeight() == mRoot->getHeight()))
            mRoot->setBounds(0, 0, getWidth(), getHeight());
        else
            WindowKeptOtherSize();
    }
}

void RidedBaseView::WindowKeptOtherSize()
{
    // The host's window gave the view's window another size than the
    // editor's (a host that embeds it sizes it to its own window and refuses
    // the window's own requests). The editor keeps its size: the host never
    // resizes it freely.
    if (!mHostSizePending ||
        (mHostSizePending->getWidth() == getWidth() && mHostSizePending->getHeight() == getHeight()))
        return;
    // The window was refused a size still to be asked for. A bigger frame
    // cannot show before the host grows its window: the host is asked now.
    // A smaller one shows whole in the window as it is, the rest padded: the
    // host is asked once that frame is on the window, and its window never
    // shows the old frame cut.
    if (mHostSizePending->getWidth() > getWidth() || mHostSizePending->getHeight() > getHeight())
    {
        triggerAsyncUpdate();
        return;
    }
    mHostSizeFrame = {getWidth(), getHeight()};
    repaint();
}

void RidedBaseView::PaintFirstFrameIfShown(bool shown)
{
    // The toolkit would paint at its next display frame, up to a refresh
    // period later; a frame put on a window that is not on the screen yet
    // is lost, so it waits for the host's window.
    if (!mFirstFrameDue || !shown || !isShowing())
        return;
    mFirstFrameDue = false;
    if (juce::ComponentPeer* peer = getPeer())
    {
        // On the window itself: the OpenGL context's image takes the view's
        // repaints, and its window shows only once it has painted a frame.
        peer->repaint(getLocalBounds());
        peer->performAnyPendingRepaintsNow();
    }
}

void RidedBaseView::AttachOpenGLIfDue()
{
    if (!mOpenGLDue)
        return;
    mOpenGLDue = false;
    if (mRoot != nullptr && systemWindow != nullptr)
        mRoot->AttachOpenGL();
}

void RidedBaseView::timerCallback()
{
    ++mWatchTicks;
    if (mAttachTicksLeft > 0 && --mAttachTicksLeft == 0)
    {
        startTimer(kWatchPeriodMs);
        // The host's window did not show in time: the context need not wait.
        AttachOpenGLIfDue();
    }
    const bool visible = mParentWindow != 0 && X11Window::IsOnScreen(mParentWindow);
    // The toolkit follows the window's focus events: asking the X server
    // again would cost round trips on every tick.
    const bool focused = getPeer() != nullptr && hasKeyboardFocus(true);
    if (mAttachTicksLeft > 0 && mFirstFrameDue)
    {
        PaintFirstFrameIfShown(visible);
        if (!mFirstFrameDue)
        {
            startTimer(kAttachWatchPeriodMs);
            AttachOpenGLIfDue();
        }
    }
    if (visible != mEditorVisible.exchange(visible))
        mController.SetGuiVisible(visible);
    // A tooltip must not stay over the host's window once the editor lost the focus.
    if (focused != mEditorFocused.exchange(focused) && !focused && mBuilder != nullptr)
        if (auto* tooltips =
                mBuilder->GetSharedObject<JuceVeloranLib::TextTooltipManager>(JuceVeloranLib::kTextTooltipManagerKey))
            tooltips->HideTooltip(kTooltipHideDelayMs);
}

bool RidedBaseView::keyStateChanged(bool isKeyDown)
{
    if (!isKeyDown)
        mComputerKeyboard->ReleaseKeysNoLongerDown();
    return false;
}

void RidedBaseView::focusLost(FocusChangeType cause)
{
    mComputerKeyboard->ReleaseAllNotes();
    BaseView::focusLost(cause);
}

void RidedBaseView::focusOfChildComponentChanged(FocusChangeType cause)
{
    mComputerKeyboard->ReleaseAllNotes();
    BaseView::focusOfChildComponentChanged(cause);
}

bool RidedBaseView::keyPressed(const juce::KeyPress& key)
{
    // Nothing of a shortcut may reach the toolkit or the host as an exception.
    try
    {
        return HandleKey(key);
    }
    catch (const std::exception& e)
    {
        VLOG("gui", 4, "Key ", key.getTextDescription().toStdString(), " failed: ", e.what());
    }
    return false;
}

bool RidedBaseView::HandleDebugKey(const juce::KeyPress& key)
{
    if (mBuilder == nullptr || !mBuilder->IsModeMarkerPresent("debug"))
        return false;
    const int code = key.getKeyCode();
    if (code == 'D' || code == 'd')
    {
        if (mBuilder->GetDebugWindow() != nullptr)
            mBuilder->CloseDebugWindow();
        else
            mBuilder->OpenDebugWindow();
        if (isShowing())
            grabKeyboardFocus();
        return true;
    }
    // Sends "GuiWillRebuild", then rebuilds 200 ms later.
    RequestRebuild();
    return true;
}

namespace
{
// The bytes of the first characters of a UTF-8 text (all of it when shorter).
std::size_t BytesOfCharacters(const std::string& text, std::size_t characters)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0u) != 0x80u && count++ == characters)
            return i;
    return text.size();
}
} // namespace

std::string UndoRedoMessage(const std::string& transactionName, const std::string& suffix)
{
    // Counted in characters: a cut never splits one.
    std::string quoted = "\"" + transactionName;
    if (BytesOfCharacters(quoted, kUndoMessageMaxLength) < quoted.size())
        quoted = quoted.substr(0, BytesOfCharacters(quoted, kUndoMessageMaxLength - 3)) + "...";
    return quoted + "\"" + suffix;
}

JuceVeloranLib::PresetBrowserController& RidedBaseView::BrowserForShortcut() const
{
    JuceVeloranLib::PresetBrowserController* browser = mController.GetPresetBrowserController();
    if (browser == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    return *browser;
}

namespace
{
IToolbarShortcutView* ToolbarView(JuceVeloranLib::PresetBrowserController& browser)
{
    return dynamic_cast<IToolbarShortcutView*>(browser.GetToolbar());
}

// The page as it is once the toolbar's button opened it.
IBrowserShortcutView* BrowserPage(JuceVeloranLib::PresetBrowserController& browser)
{
    return dynamic_cast<IBrowserShortcutView*>(browser.GetBrowser());
}
} // namespace

bool RidedBaseView::HandleBrowserKey(const juce::KeyPress& key)
{
    const juce::ModifierKeys modifiers = key.getModifiers();
    const int code = key.getKeyCode();
    const bool ctrlOnly = modifiers.getRawFlags() == juce::ModifierKeys::ctrlModifier;
    const bool ctrlAlt = modifiers.isCtrlDown() && modifiers.isAltDown();
    const bool search = (code == 'F' || code == 'f') && ctrlOnly;
    const bool liked = (code == 'L' || code == 'l') && ctrlAlt;
    const bool tag = code >= '1' && code <= '9' && ctrlAlt;
    const bool save = (code == 'S' || code == 's') && ctrlAlt;
    if (!search && !liked && !tag && !save)
        return false;
    if (mBuilder == nullptr)
        return true;
    JuceVeloranLib::PresetBrowserController& browser = BrowserForShortcut();
    if (save)
    {
        // The toolbar is the browser's save view.
        if (IToolbarShortcutView* toolbar = ToolbarView(browser); toolbar != nullptr && toolbar->IsSaveViewAvailable())
            toolbar->OpenSaveAs(modifiers.isShiftDown());
        return true;
    }
    if (IToolbarShortcutView* toolbar = ToolbarView(browser))
        toolbar->PressBrowserButton();
    if (search)
    {
        if (IBrowserShortcutView* page = BrowserPage(browser))
        {
            page->PressSearchButton();
            page->FocusSearchBox();
        }
        return true;
    }
    browser.SetBrowsingMode(liked ? 1 : 2, true);
    if (IBrowserShortcutView* page = BrowserPage(browser); page != nullptr && page->HasTagsList())
    {
        if (liked)
        {
            page->PressTagsButton();
            page->SelectLikedTag();
        }
        else
            page->SelectTag(code - '1');
    }
    browser.UpdatePresetList(true, true);
    return true;
}

void RidedBaseView::ShowTimedMessage(const std::string& text)
{
    if (mBuilder == nullptr)
        return;
    if (auto* messages = dynamic_cast<JuceVeloranLib::MessageManager*>(mBuilder->GetMessageManager()))
        messages->ShowNotificationFor(text, kUndoMessageMs);
}

bool RidedBaseView::HandleKey(const juce::KeyPress& key)
{
    const juce::ModifierKeys modifiers = key.getModifiers();
    const int code = key.getKeyCode();
    const bool ctrlOnly = modifiers.getRawFlags() == juce::ModifierKeys::ctrlModifier;
    // The preset browser's shortcuts.
    if (HandleBrowserKey(key))
        return true;
    // Debug tools, with the debug marker file only.
    if ((code == 'R' || code == 'r' || code == 'D' || code == 'd') && modifiers.isShiftDown())
        return HandleDebugKey(key);
    // Escape: the GUI closes what it shows on top.
    if (code == juce::KeyPress::escapeKey && !modifiers.isAnyModifierKeyDown())
    {
        if (mBuilder != nullptr)
            if (auto* store = dynamic_cast<IStoreShortcutView*>(mBuilder->FindComponent("Sound Store")))
                store->CloseStore();
        if (mRoot != nullptr)
            mRoot->EmitKeyPressedEscape();
        return true;
    }
    // Undo and redo belong to the host, except in the standalone application.
    if (mController.IsStandaloneHost() && mController.GetUndoSystem() != nullptr)
    {
        UndoSystem& undo = *mController.GetUndoSystem();
        const bool z = code == 'z' || code == 'Z';
        const bool y = code == 'y' || code == 'Y';
        const auto current = static_cast<unsigned>(undo.GetCurrentIndex());
        if (z && modifiers.isCtrlDown() && !modifiers.isShiftDown() && undo.CanUndo())
        {
            ShowTimedMessage(UndoRedoMessage(undo.GetTransactionName(current), " Undone !"));
            undo.Undo();
            return true;
        }
        if (((y && ctrlOnly) || (z && modifiers.isCtrlDown() && modifiers.isShiftDown())) && undo.CanRedo())
        {
            ShowTimedMessage(UndoRedoMessage(undo.GetTransactionName(current + 1), " Redone !"));
            undo.Redo();
            return true;
        }
    }
    // The computer keyboard (the standalone application's).
    if (mComputerKeyboard->HandleKeyPress(key))
        return true;
    if (mBuilder != nullptr)
    {
        const bool ctrlShift =
            modifiers.getRawFlags() == (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier);
        // Shift and '=' is '+' on most layouts: the X server names that key
        // '+', with Shift held.
        if (((code == '+' || code == juce::KeyPress::numberPadAdd) && ctrlOnly) ||
            ((code == '=' || code == '+') && ctrlShift))
        {
            mBuilder->SelectNextResolution();
            return true;
        }
        if ((code == '-' || code == juce::KeyPress::numberPadSubtract) && ctrlOnly)
        {
            mBuilder->SelectPreviousResolution();
            return true;
        }
    }
    return BaseView::keyPressed(key);
}
} // namespace Veloran::WrapperLib
