#include "ComponentsTestSupport.h"

#include <X11/Xlib.h>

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

void Pump(int milliseconds, const std::function<bool()>& done)
{
    const juce::uint32 end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(milliseconds);
    while (juce::Time::getMillisecondCounter() < end)
    {
        if (done && done())
            return;
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            juce::Thread::sleep(1);
    }
}

Parented::Parented(int width, int height) : mParent(std::make_unique<SmartComponent>("parent"))
{
    mParent->setSize(width, height);
}

SmartComponent* Parented::Add(std::unique_ptr<SmartComponent> child)
{
    SmartComponent* raw = child.get();
    mParent->addAndMakeVisible(raw);
    mParent->AddSmartChild(child.release());
    return raw;
}
} // namespace ComponentsTest
