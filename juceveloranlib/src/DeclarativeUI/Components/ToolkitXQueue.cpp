#include "juceveloranlib/src/DeclarativeUI/Components/ToolkitXQueue.h"

#include <juce_gui_basics/juce_gui_basics.h>
// After the toolkit's own headers, which it needs.
#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include <X11/Xcursor/Xcursor.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>
// The toolkit's display and its run-time loaded X library.
#include <juce_gui_basics/native/x11/juce_linux_X11_Symbols.h>
#include <juce_gui_basics/native/x11/juce_linux_XWindowSystem.h>

#include <atomic>

namespace Veloran::JuceVeloranLib::ToolkitXQueue
{
namespace
{
::Display* ToolkitDisplay()
{
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    return system != nullptr && system->isX11Available() ? system->getDisplay() : nullptr;
}

std::atomic<bool> gPosted{false};
} // namespace

bool HasWaitingEvents()
{
    ::Display* display = ToolkitDisplay();
    if (display == nullptr)
        return false;
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    // After reading: events that the connection's lower layer took in while
    // it waited for a reply are counted too (they are on neither the
    // connection nor the library's own queue yet). The read never blocks.
    return juce::X11Symbols::getInstance()->xEventsQueued(display, QueuedAfterReading) > 0;
}

void DispatchWaitingEvents()
{
    if (!HasWaitingEvents())
        return;
    if (::Display* display = ToolkitDisplay(); display != nullptr)
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd(
            juce::X11Symbols::getInstance()->xConnectionNumber(display));
}

void PostWaitingEvents()
{
    if (!HasWaitingEvents() || gPosted.exchange(true))
        return;
    if (!juce::MessageManager::callAsync([] {
            gPosted = false;
            DispatchWaitingEvents();
        }))
        gPosted = false;
}
} // namespace Veloran::JuceVeloranLib::ToolkitXQueue
