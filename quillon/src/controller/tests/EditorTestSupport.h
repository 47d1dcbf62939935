#pragma once

// What the editor tests over the real component share: waiting for a
// condition, running work on the message thread, the X keyboard focus given
// to the editor's window, and the test's own X connection that moves the
// pointer, clicks and types as a user's hands do.

#include "tools/hostkit/EditorWindow.h"
#include "wrapperlib/src/VST3/PluginMessageLoop.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <cstdint>
#include <thread>

namespace Veloran::Quillon::Testing
{
// Asks every `pollMs`: a condition read on the message thread, asked often,
// would keep it from the X server's events.
template <class Condition>
bool WaitFor(Condition condition, int seconds = 20, int pollMs = 25)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(pollMs));
    }
    return true;
}

// Runs on the message thread and answers what it returns.
template <class Work>
auto OnMessageThread(Work work)
{
    decltype(work()) result{};
    WrapperLib::PluginMessageLoop::GetInstance().RunLocked([&] { result = work(); });
    return result;
}

// Gives a window the X keyboard focus, as a click would, once the server has
// mapped it; the host's window is pumped meanwhile.
inline bool GiveXFocus(HostKit::X11HostWindow& host, void* window, int pollMs = 25)
{
    return WaitFor(
        [&] {
            host.Pump();
            return host.Focus(window);
        },
        20, pollMs);
}

// The test's own connection to the X server: the pointer and the keys
// through the X test extension.
class XUser
{
public:
    XUser();
    ~XUser();
    XUser(const XUser&) = delete;
    XUser& operator=(const XUser&) = delete;

    bool IsOpen() const;
    // Where a window's top left corner is on the screen.
    juce::Point<int> OriginOf(void* window);
    void Move(juce::Point<int> at);
    // Button 1 is the left one, 3 the right one.
    void Button(bool down, unsigned button = 1);
    // The pointer rests a moment before the press, as a hand does: a press
    // within a few tens of milliseconds of entering a control whose help
    // shows is sometimes lost under load (open).
    void Click(juce::Point<int> at, unsigned button = 1);
    void Key(unsigned keycode, bool down);
    // A key held longer than the repeat delay on a loaded machine would repeat.
    void AutoRepeat(bool on);

private:
    void* mDisplay;
};
} // namespace Veloran::Quillon::Testing
