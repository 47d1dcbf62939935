#include "wrapperlib/src/VST3/ToolkitXFocus.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xcursor/Xcursor.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>
// The toolkit's display and its run-time loaded X library.
#include <juce_gui_basics/native/x11/juce_linux_X11_Symbols.h>
#include <juce_gui_basics/native/x11/juce_linux_XWindowSystem.h>

#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <utility>

namespace Veloran::WrapperLib::ToolkitXFocus
{
namespace
{
using WireToEvent = Bool (*)(Display*, XEvent*, xEvent*);
using SetWireToEvent = WireToEvent (*)(Display*, int, WireToEvent);
using Clock = std::chrono::steady_clock;

// The host's toolkit answers the window manager within a few events of the
// click; a loss long after it is someone's own choice.
constexpr auto kEchoWithin = std::chrono::seconds(3);

// Never held while the X library is called: the converter below runs inside
// the library's own lock.
std::mutex gMutex;
Display* gDisplay = nullptr;
WireToEvent gPressConverter = nullptr;
WireToEvent gFocusOutConverter = nullptr;
// The window the last real click went to, while its focus may still come
// back to it; and the one that lost the focus to its click.
::Window gClicked = 0;
Clock::time_point gClickedAt;
::Window gLost = 0;
std::atomic<int> gTakenBack{0};

void Seen(const XEvent& event)
{
    const std::lock_guard lock(gMutex);
    if (event.type == ButtonPress)
    {
        // The wheel's turns give no focus.
        if (event.xbutton.button > Button3)
            return;
        gClicked = event.xbutton.window;
        gClickedAt = Clock::now();
        return;
    }
    const XFocusChangeEvent& focus = event.xfocus;
    // A keyboard grab's focus changes are the grab's; the pointer's focus is
    // no one's choice.
    if (focus.window != gClicked || focus.mode == NotifyGrab || focus.mode == NotifyUngrab ||
        focus.detail == NotifyInferior || focus.detail == NotifyPointer)
        return;
    // To a window beside the editor's (the host's own, or another top
    // level's: which, the taking back asks): the echo of the click, if any.
    // To an ancestor (the window manager focusing the top level for a click
    // anywhere in it), or to no window: a new choice.
    if ((focus.detail == NotifyNonlinear || focus.detail == NotifyNonlinearVirtual) &&
        Clock::now() - gClickedAt <= kEchoWithin)
        gLost = gClicked;
    gClicked = 0;
}

Bool Convert(Display* display, XEvent* event, xEvent* wire)
{
    WireToEvent original = nullptr;
    bool watched = false;
    {
        const std::lock_guard lock(gMutex);
        original = (wire->u.u.type & 0x7f) == ButtonPress ? gPressConverter : gFocusOutConverter;
        watched = display == gDisplay;
    }
    if (original == nullptr)
        return False;
    const Bool kept = original(display, event, wire);
    if (kept && watched && !event->xany.send_event && (event->type == ButtonPress || event->type == FocusOut))
        Seen(*event);
    return kept;
}

// The process's copy of the X library (the toolkit's, loaded before).
SetWireToEvent LoadedSetWireToEvent()
{
    void* library = ::dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (library == nullptr)
        return nullptr;
    auto set = reinterpret_cast<SetWireToEvent>(::dlsym(library, "XESetWireToEvent"));
    ::dlclose(library);
    return set;
}

// The window's parent, and whether that is the root; false once the tree
// cannot be read (a window destroyed meanwhile).
bool ParentOf(juce::X11Symbols& x, Display* display, ::Window window, ::Window& parent, bool& isRoot)
{
    ::Window root = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    if (x.xQueryTree(display, window, &root, &parent, &children, &count) == 0)
        return false;
    if (children != nullptr)
        x.xFree(children);
    isRoot = parent == root || parent == 0;
    return true;
}

// Whether `window` is `ancestor` or lies inside it.
bool IsInside(juce::X11Symbols& x, Display* display, ::Window window, ::Window ancestor)
{
    ::Window parent = 0;
    bool isRoot = false;
    for (int depth = 0; window != 0 && depth < 64; ++depth, window = parent)
    {
        if (window == ancestor)
            return true;
        if (!ParentOf(x, display, window, parent, isRoot) || isRoot)
            return false;
    }
    return false;
}

// The top level holding `window`: its last ancestor below the root; 0 when
// the tree cannot be read.
::Window TopLevelOf(juce::X11Symbols& x, Display* display, ::Window window)
{
    ::Window parent = 0;
    bool isRoot = false;
    for (int depth = 0; window != 0 && depth < 64; ++depth, window = parent)
    {
        if (!ParentOf(x, display, window, parent, isRoot))
            return 0;
        if (isRoot)
            return window;
    }
    return 0;
}

// A window of the toolkit's that takes keys.
bool IsKeyTakingPeer(::Window window)
{
    for (int i = 0; i < juce::ComponentPeer::getNumPeers(); ++i)
    {
        const juce::ComponentPeer* peer = juce::ComponentPeer::getPeer(i);
        if (peer != nullptr && reinterpret_cast<::Window>(peer->getNativeHandle()) == window)
            return (peer->getStyleFlags() & juce::ComponentPeer::windowIgnoresKeyPresses) == 0;
    }
    return false;
}
} // namespace

void Watch(void* display)
{
    auto* toolkit = static_cast<Display*>(display);
    if (toolkit == nullptr)
        return;
    const SetWireToEvent set = LoadedSetWireToEvent();
    if (set == nullptr)
        return;
    // The library's user lock keeps the other threads from reading events
    // until the converters they would call are known.
    const juce::XWindowSystemUtilities::ScopedXLock xLock;
    WireToEvent press = set(toolkit, ButtonPress, Convert);
    WireToEvent focusOut = set(toolkit, FocusOut, Convert);
    const std::lock_guard lock(gMutex);
    if (toolkit != gDisplay)
    {
        gDisplay = toolkit;
        gClicked = 0;
        gLost = 0;
    }
    // Installed before on this display: the converters kept then stay.
    if (press != Convert)
        gPressConverter = press;
    if (focusOut != Convert)
        gFocusOutConverter = focusOut;
}

void Forget()
{
    const std::lock_guard lock(gMutex);
    gDisplay = nullptr;
    gClicked = 0;
    gLost = 0;
}

void TakeBackLostToOwnClick()
{
    ::Window window = 0;
    Display* display = nullptr;
    {
        const std::lock_guard lock(gMutex);
        window = std::exchange(gLost, 0);
        display = gDisplay;
    }
    if (window == 0 || display == nullptr || !IsKeyTakingPeer(window))
        return;
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    if (system == nullptr || system->getDisplay() != display)
        return;
    auto& x = *juce::X11Symbols::getInstance();
    const juce::XWindowSystemUtilities::ScopedXLock xLock;
    ::Window focus = 0;
    int revert = 0;
    x.xGetInputFocus(display, &focus, &revert);
    if (focus == None || focus == PointerRoot)
        return;
    // Only from the host's own window holding the editor's: a window of
    // another top level (another application's) keeps the focus.
    const ::Window top = TopLevelOf(x, display, window);
    if (top == 0 || top == window || IsInside(x, display, focus, window) || !IsInside(x, display, focus, top))
        return;
    XWindowAttributes attributes{};
    if (x.xGetWindowAttributes(display, window, &attributes) == 0 || attributes.map_state != IsViewable)
        return;
    x.xSetInputFocus(display, window, RevertToParent, CurrentTime);
    x.xFlush(display);
    gTakenBack.fetch_add(1, std::memory_order_relaxed);
}

int TakenBack()
{
    return gTakenBack.load(std::memory_order_relaxed);
}
} // namespace Veloran::WrapperLib::ToolkitXFocus
