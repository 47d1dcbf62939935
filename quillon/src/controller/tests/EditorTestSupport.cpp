#include "quillon/src/controller/tests/EditorTestSupport.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>

namespace Veloran::Quillon::Testing
{
namespace
{
::Display* AsDisplay(void* display)
{
    return static_cast<::Display*>(display);
}
} // namespace

// A connection refused while the server is busy is asked for again; a test
// without one fails on IsOpen, and the other calls do nothing meanwhile.
XUser::XUser() : mDisplay(nullptr)
{
    if (std::getenv("DISPLAY") == nullptr)
        return;
    WaitFor([this] {
        mDisplay = ::XOpenDisplay(nullptr);
        return mDisplay != nullptr;
    });
    // The server keeps the pointer where the last test left it, and the
    // buttons and keys a failed test left down: a move to that same point
    // would send no event, and a held button makes every move a drag. Each
    // user starts from the screen's far corner with nothing held.
    if (mDisplay == nullptr)
        return;
    ::Display* display = AsDisplay(mDisplay);
    ::Window root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned mask = 0;
    ::XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &x, &y, &mask);
    const unsigned buttonMasks[] = {Button1Mask, Button2Mask, Button3Mask, Button4Mask, Button5Mask};
    for (unsigned button = 1; button <= 5; ++button)
        if ((mask & buttonMasks[button - 1]) != 0)
            ::XTestFakeButtonEvent(display, button, False, CurrentTime);
    char keys[32] = {};
    ::XQueryKeymap(display, keys);
    for (unsigned code = 8; code < 256; ++code)
        if ((keys[code / 8] & (1 << (code % 8))) != 0)
            ::XTestFakeKeyEvent(display, code, False, CurrentTime);
    const int screen = DefaultScreen(display);
    Move({DisplayWidth(display, screen) - 1, DisplayHeight(display, screen) - 1});
}

XUser::~XUser()
{
    if (mDisplay != nullptr)
        ::XCloseDisplay(AsDisplay(mDisplay));
}

bool XUser::IsOpen() const
{
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    return mDisplay != nullptr && ::XTestQueryExtension(AsDisplay(mDisplay), &eventBase, &errorBase, &major, &minor);
}

juce::Point<int> XUser::OriginOf(void* window)
{
    if (mDisplay == nullptr)
        return {};
    int x = 0;
    int y = 0;
    ::Window child = 0;
    ::Display* display = AsDisplay(mDisplay);
    ::XTranslateCoordinates(display, static_cast<::Window>(reinterpret_cast<std::uintptr_t>(window)),
                            DefaultRootWindow(display), 0, 0, &x, &y, &child);
    return {x, y};
}

void XUser::Move(juce::Point<int> at)
{
    if (mDisplay == nullptr)
        return;
    ::XTestFakeMotionEvent(AsDisplay(mDisplay), -1, at.x, at.y, CurrentTime);
    ::XSync(AsDisplay(mDisplay), False);
}

void XUser::Button(bool down, unsigned button)
{
    if (mDisplay == nullptr)
        return;
    ::XTestFakeButtonEvent(AsDisplay(mDisplay), button, down ? True : False, CurrentTime);
    ::XSync(AsDisplay(mDisplay), False);
}

void XUser::Click(juce::Point<int> at, unsigned button)
{
    Move(at);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Button(true, button);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    Button(false, button);
}

void XUser::Key(unsigned keycode, bool down)
{
    if (mDisplay == nullptr)
        return;
    ::XTestFakeKeyEvent(AsDisplay(mDisplay), keycode, down ? True : False, CurrentTime);
    ::XSync(AsDisplay(mDisplay), False);
}

void XUser::AutoRepeat(bool on)
{
    if (mDisplay == nullptr)
        return;
    if (on)
        ::XAutoRepeatOn(AsDisplay(mDisplay));
    else
        ::XAutoRepeatOff(AsDisplay(mDisplay));
    ::XSync(AsDisplay(mDisplay), False);
}
} // namespace Veloran::Quillon::Testing
