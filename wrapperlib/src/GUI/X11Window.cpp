#include "wrapperlib/src/GUI/X11Window.h"

#include "juceveloranlib/src/DeclarativeUI/Components/ToolkitXQueue.h"
#include "wrapperlib/src/VST3/PluginMessageLoop.h"
#include "wrapperlib/src/VST3/ToolkitXErrors.h"
#include "wrapperlib/src/VST3/ToolkitXFocus.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xcursor/Xcursor.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>
// The toolkit's display and its run-time loaded X library.
#include <juce_gui_basics/native/x11/juce_linux_X11_Symbols.h>
#include <juce_gui_basics/native/x11/juce_linux_XWindowSystem.h>

#include <dlfcn.h>


namespace Veloran::WrapperLib::X11Window
{
namespace
{
::Display* ToolkitDisplay()
{
    PrepareServer();
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    if (system == nullptr)
        system = juce::XWindowSystem::getInstance();
    return system != nullptr && system->isX11Available() ? system->getDisplay() : nullptr;
}

// Runs one request with its errors taken by the toolkit display's handler
// instead of ending the process (the default handler exits); false when the
// request raised one. The process's handler stays: swapping it for a moment
// would take the errors another thread's display meets meanwhile.
template <class Request>
bool Checked(Request&& request)
{
    ::Display* display = ToolkitDisplay();
    if (display == nullptr)
        return false;
    ToolkitXErrors::Keep(display);
    auto* x = juce::X11Symbols::getInstance();
    bool ok = false;
    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        x->xSync(display, False);
        const unsigned long first = NextRequest(display);
        const bool answered = request(*x, display);
        x->xSync(display, False);
        ok = answered && !ToolkitXErrors::ErrorSince(first);
    }
    JuceVeloranLib::ToolkitXQueue::PostWaitingEvents();
    return ok;
}
using QueryKeymapFunction = int (*)(::Display*, char[32]);

// The toolkit loads the X library at run time; the key map query is taken
// from the same copy.
QueryKeymapFunction QueryKeymap()
{
    static const QueryKeymapFunction function = [] {
        void* library = ::dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
        if (library == nullptr)
            library = ::dlopen("libX11.so.6", RTLD_LAZY);
        return library != nullptr ? reinterpret_cast<QueryKeymapFunction>(::dlsym(library, "XQueryKeymap")) : nullptr;
    }();
    return function;
}
} // namespace

void PrepareServer()
{
    PluginMessageLoop::PrepareDisplayServer();
}

void KeepToolkitErrorsFromHost()
{
    ToolkitXErrors::KeepFromHost(ToolkitDisplay());
}

void WatchFocusLostToOwnClick()
{
    ToolkitXFocus::Watch(ToolkitDisplay());
}

bool Exists(std::uintptr_t window)
{
    if (window == 0)
        return false;
    return Checked([window](juce::X11Symbols& x, ::Display* display) {
        XWindowAttributes attributes{};
        return x.xGetWindowAttributes(display, static_cast<::Window>(window), &attributes) != 0;
    });
}

bool IsOnScreen(std::uintptr_t window)
{
    if (window == 0)
        return false;
    ::Display* display = ToolkitDisplay();
    if (display == nullptr)
        return false;
    // One round trip, asked ten times a second: a request with a reply gets
    // its error before it returns, so no sync is needed around it.
    ToolkitXErrors::Keep(display);
    auto* x = juce::X11Symbols::getInstance();
    bool viewable = false;
    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        XWindowAttributes attributes{};
        if (x->xGetWindowAttributes(display, static_cast<::Window>(window), &attributes) != 0)
            viewable = attributes.map_state == IsViewable;
    }
    JuceVeloranLib::ToolkitXQueue::PostWaitingEvents();
    return viewable;
}

void Sync()
{
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    ::Display* display = system != nullptr && system->isX11Available() ? system->getDisplay() : nullptr;
    if (display == nullptr)
        return;
    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        juce::X11Symbols::getInstance()->xSync(display, False);
    }
    JuceVeloranLib::ToolkitXQueue::PostWaitingEvents();
}

void Resize(std::uintptr_t window, int width, int height)
{
    if (window == 0 || width <= 0 || height <= 0)
        return;
    Checked([&](juce::X11Symbols& x, ::Display* display) {
        x.xResizeWindow(display, static_cast<::Window>(window), static_cast<unsigned>(width),
                        static_cast<unsigned>(height));
        return true;
    });
}

bool IsScanCodeDown(int scanCode)
{
    const int keyCode = scanCode + 8;
    const QueryKeymapFunction query = QueryKeymap();
    if (scanCode < 0 || keyCode > 255 || query == nullptr)
        return false;
    char keys[32] = {};
    const bool ok = Checked([&](juce::X11Symbols&, ::Display* display) { return query(display, keys) != 0; });
    return ok && (static_cast<unsigned char>(keys[keyCode / 8]) & (1u << (keyCode % 8))) != 0;
}
} // namespace Veloran::WrapperLib::X11Window
