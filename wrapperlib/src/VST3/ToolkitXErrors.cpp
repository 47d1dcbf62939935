#include "wrapperlib/src/VST3/ToolkitXErrors.h"

#include <X11/Xlib.h>
#include <dlfcn.h>

#include <atomic>
#include <mutex>

namespace Veloran::WrapperLib::ToolkitXErrors
{
namespace
{
// Called through the X library's own types: a handler called through
// another function type is undefined, and the host's is called from ours.
using Handler = XErrorHandler;
using SetHandler = Handler (*)(Handler);

std::mutex gMutex;
std::atomic<Display*> gDisplay{nullptr};
std::atomic<Handler> gHostHandler{nullptr};
std::atomic<int> gKept{0};
// The serial number of the last request of the toolkit's display that failed.
std::atomic<unsigned long> gLastFailedSerial{0};
std::atomic<bool> gAnyFailed{false};
bool gInstalled = false;

int Take(Display* display, XErrorEvent* event)
{
    if (display != nullptr && display == gDisplay.load(std::memory_order_acquire))
    {
        if (event != nullptr)
        {
            gLastFailedSerial.store(event->serial, std::memory_order_release);
            gAnyFailed.store(true, std::memory_order_release);
        }
        gKept.fetch_add(1, std::memory_order_relaxed);
        return 0;
    }
    const Handler host = gHostHandler.load(std::memory_order_acquire);
    return host != nullptr ? host(display, event) : 0;
}

// The process's copy of the X library (the toolkit's, loaded before); null
// when none is loaded.
SetHandler LoadedSetHandler()
{
    void* library = ::dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (library == nullptr)
        return nullptr;
    auto set = reinterpret_cast<SetHandler>(::dlsym(library, "XSetErrorHandler"));
    // The library stays loaded with the toolkit; this handle only found it.
    ::dlclose(library);
    return set;
}
} // namespace

void KeepFromHost(void* display)
{
    if (display == nullptr)
        return;
    std::lock_guard lock(gMutex);
    gDisplay.store(static_cast<Display*>(display), std::memory_order_release);
    const SetHandler set = LoadedSetHandler();
    if (set == nullptr)
        return;
    // Installed again at each call: a handler installed after ours (the
    // host's own, later) becomes the one others' errors go to.
    if (const Handler current = set(Take); current != Take)
        gHostHandler.store(current, std::memory_order_release);
    gInstalled = true;
}

void GiveBackToHost()
{
    std::lock_guard lock(gMutex);
    gDisplay.store(nullptr, std::memory_order_release);
    if (!gInstalled)
        return;
    gInstalled = false;
    const SetHandler set = LoadedSetHandler();
    if (set == nullptr)
        return;
    const Handler current = set(gHostHandler.load(std::memory_order_acquire));
    if (current != Take)
        set(current);
}

int ErrorsKept()
{
    return gKept.load(std::memory_order_relaxed);
}

void Keep(void* display)
{
    {
        std::lock_guard lock(gMutex);
        if (gInstalled && gDisplay.load(std::memory_order_acquire) == display)
            return;
    }
    KeepFromHost(display);
}

bool ErrorSince(unsigned long serial)
{
    if (!gAnyFailed.load(std::memory_order_acquire))
        return false;
    // Serial numbers grow; the difference stays right across their wrap.
    return static_cast<long>(gLastFailedSerial.load(std::memory_order_acquire) - serial) >= 0;
}
} // namespace Veloran::WrapperLib::ToolkitXErrors
