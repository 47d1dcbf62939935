/*
 * Lets tests work with real windows on an X server: it reads a window's pixels back, runs the
 * toolkit's message loop for a limited time and hands mouse events straight to a window's peer.
 * One X connection, opened during static initialisation, serves both the interning of atoms and
 * the capture. The capture dispatches no messages itself, so drawing that still waits in the queue
 * has to be pumped before it can show.
 */
#include "ComponentsTestSupport.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace juce
{
// The toolkit's own dispatch step (its Linux messaging code defines it).
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace ComponentsTest
{
namespace
{
// Without a window manager, Xvfb has not interned the window-manager atoms
// that the toolkit sets on its windows without checking; they are interned
// before the toolkit connects, by a connection that stays open so that the
// server keeps them.
struct WindowManagerAtoms
{
    WindowManagerAtoms()
    {
        mDisplay = XOpenDisplay(nullptr);
        if (mDisplay == nullptr)
            return;
        // False as the last argument makes the server create a missing atom instead of only
        // looking it up.
        for (const char* name :
             {"WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE", "WM_STATE",
              "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_WM_WINDOW_TYPE_NORMAL",
              "_NET_WM_WINDOW_TYPE_COMBO", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_ABOVE"})
            XInternAtom(mDisplay, name, False);
        XSync(mDisplay, False);
    }
    Display* mDisplay = nullptr;
};

[[maybe_unused]] const WindowManagerAtoms kAtoms;
} // namespace

// Without an X connection or a native window the result is a transparent image of the component's
// size, so a caller sees blank pixels rather than an error.
juce::Image CaptureWindow(juce::Component& onDesktop)
{
    const int width = onDesktop.getWidth();
    const int height = onDesktop.getHeight();
    juce::Image image(juce::Image::ARGB, width, height, true);
    Display* display = kAtoms.mDisplay;
    const auto window = reinterpret_cast<std::uintptr_t>(onDesktop.getWindowHandle());
    if (display == nullptr || window == 0)
        return image;
    XSync(display, False);
    XImage* shown = XGetImage(display, static_cast<Window>(window), 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (shown == nullptr)
        return image;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // The pixel is taken as 0xRRGGBB: 0x336699 gives red 0x33, green 0x66 and blue 0x99.
            // The colour is built without an alpha, hence opaque.
            const unsigned long pixel = XGetPixel(shown, x, y);
            image.setPixelAt(x, y,
                             juce::Colour(static_cast<juce::uint8>((pixel >> 16) & 0xFF),
                                          static_cast<juce::uint8>((pixel >> 8) & 0xFF),
                                          static_cast<juce::uint8>(pixel & 0xFF)));
        }
    XDestroyImage(shown);
    return image;
}

void Pump(int milliseconds, const std::function<bool()>& done)
{
    const juce::uint32 end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(milliseconds);
    while (juce::Time::getMillisecondCounter() < end)
    {
        // Asked before each message, so a condition that already holds dispatches nothing. After a
        // timeout the caller gets no sign of it and must check the condition itself.
        if (done && done())
            return;
        // An empty queue costs a 1 ms sleep, which keeps the wait from spinning.
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            juce::Thread::sleep(1);
    }
}

void SendMouse(juce::Component& window, juce::Component& target, juce::Point<int> at, juce::ModifierKeys mods)
{
    SendMouse(window, target, at, mods, juce::Time::currentTimeMillis());
}

void SendMouse(juce::Component& window, juce::Component& target, juce::Point<int> at, juce::ModifierKeys mods,
               juce::int64 timeMs)
{
    juce::ComponentPeer* peer = window.getPeer();
    ASSERT_NE(peer, nullptr);
    // Set before the event is delivered, so that handlers asking for the current modifiers see
    // these; they stay set afterwards.
    juce::ModifierKeys::currentModifiers = mods;
    peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse,
                           peer->globalToLocal(target.localPointToGlobal(at).toFloat()), mods,
                           juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, timeMs);
}

Parented::Parented(int width, int height) : mParent(std::make_unique<SmartComponent>("parent"))
{
    mParent->setSize(width, height);
}

SmartComponent* Parented::Add(std::unique_ptr<SmartComponent> child)
{
    // The raw pointer is taken before release() empties the unique_ptr. addAndMakeVisible takes no
    // ownership; AddSmartChild receives the released pointer.
    SmartComponent* raw = child.get();
    mParent->addAndMakeVisible(raw);
    mParent->AddSmartChild(child.release());
    return raw;
}
} // namespace ComponentsTest
