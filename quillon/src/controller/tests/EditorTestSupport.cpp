#include "quillon/src/controller/tests/EditorTestSupport.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdint>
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

XUser::XUser() : mDisplay(::XOpenDisplay(nullptr)) {}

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
    ::XTestFakeMotionEvent(AsDisplay(mDisplay), -1, at.x, at.y, CurrentTime);
    ::XSync(AsDisplay(mDisplay), False);
}

void XUser::Button(bool down, unsigned button)
{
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
    ::XTestFakeKeyEvent(AsDisplay(mDisplay), keycode, down ? True : False, CurrentTime);
    ::XSync(AsDisplay(mDisplay), False);
}

void XUser::AutoRepeat(bool on)
{
    if (on)
        ::XAutoRepeatOn(AsDisplay(mDisplay));
    else
        ::XAutoRepeatOff(AsDisplay(mDisplay));
    ::XSync(AsDisplay(mDisplay), False);
}
} // namespace Veloran::Quillon::Testing
