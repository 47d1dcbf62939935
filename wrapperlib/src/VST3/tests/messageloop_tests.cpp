#include "basictools/ThreadTeardown.h"
#include "wrapperlib/src/VST3/PluginMessageLoop.h"
#include "wrapperlib/src/VST3/tests/FakeRunLoop.h"

#include "pluginterfaces/gui/iplugview.h"
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_opengl/juce_opengl.h>

#include <X11/Xcursor/Xcursor.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>
#include <X11/keysym.h>
// The toolkit's display and its run-time loaded X library.
#include <juce_gui_basics/native/x11/juce_linux_X11_Symbols.h>
#include <juce_gui_basics/native/x11/juce_linux_XWindowSystem.h>
// X's name for the event; the toolkit's key class has the same name.
#undef KeyPress
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Veloran::WrapperLib
{
namespace
{
using namespace Steinberg;
using namespace std::chrono_literals;


// The process's connections to the X server: sockets whose peer is the
// server's socket.
int DisplayConnections()
{
    int count = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error))
    {
        const int fd = std::atoi(entry.path().filename().c_str());
        sockaddr_un peer{};
        socklen_t size = sizeof peer;
        if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &size) != 0 || peer.sun_family != AF_UNIX)
            continue;
        // An abstract address starts with a zero byte.
        const std::string path(peer.sun_path + (peer.sun_path[0] == '\0' ? 1 : 0));
        if (path.find(".X11-unix/") != std::string::npos)
            ++count;
    }
    return count;
}

bool WaitFor(const std::atomic<bool>& flag)
{
    for (int i = 0; i < 5000 && !flag.load(); ++i)
        std::this_thread::sleep_for(1ms);
    return flag.load();
}


// A window of the toolkit's that counts its paints and the keys it is given.
class KeyCounter final : public juce::Component
{
public:
    std::atomic<int> mPaints{0};
    std::atomic<int> mKeys{0};
    void paint(juce::Graphics& g) override
    {
        g.fillAll(juce::Colours::darkgrey);
        ++mPaints;
    }
    bool keyPressed(const juce::KeyPress&) override
    {
        ++mKeys;
        return true;
    }
};

bool Viewable(::Display* display, ::Window window)
{
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

// On the message thread: the X server sends the window a key press, then
// the toolkit's display waits for a reply, as its own repaints and pointer
// queries do. The X library reads the press off the connection with the
// reply, so the connection has nothing left that would wake the loop.
void SendKeyReadWithAReply(::Display* sender, ::Window window)
{
    XKeyEvent key{};
    key.type = 2; // KeyPress
    key.display = sender;
    key.window = window;
    key.root = DefaultRootWindow(sender);
    key.time = CurrentTime;
    key.x = key.y = 10;
    key.same_screen = True;
    key.keycode = XKeysymToKeycode(sender, XK_a);
    XSendEvent(sender, window, False, KeyPressMask, reinterpret_cast<XEvent*>(&key));
    XSync(sender, False);
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    juce::X11Symbols::getInstance()->xSync(juce::XWindowSystem::getInstance()->getDisplay(), False);
}
} // namespace

TEST(PluginMessageLoop, OwnThreadRunsPostedWorkWithoutAHostLoop)
{
    PluginMessageLoop& loop = PluginMessageLoop::GetInstance();
    loop.AddUser();
    EXPECT_TRUE(loop.IsOwnThreadRunning());
    EXPECT_FALSE(loop.IsHostRunLoopAttached());
    EXPECT_FALSE(loop.IsMessageThread());

    std::atomic<bool> ran{false};
    std::atomic<bool> onMessageThread{false};
    ASSERT_TRUE(loop.Post([&] {
        onMessageThread = PluginMessageLoop::GetInstance().IsMessageThread();
        ran = true;
    }));
    EXPECT_TRUE(WaitFor(ran));
    EXPECT_TRUE(onMessageThread.load());

    // Work that throws does not take the thread down.
    std::atomic<bool> after{false};
    ASSERT_TRUE(loop.Post([] { throw std::runtime_error("posted fault"); }));
    ASSERT_TRUE(loop.Post([&] { after = true; }));
    EXPECT_TRUE(WaitFor(after));

    // Work run locked from another thread sees the loop held still.
    int value = 0;
    loop.RunLocked([&] { value = 7; });
    EXPECT_EQ(value, 7);
    loop.RemoveUser();
    EXPECT_FALSE(loop.IsOwnThreadRunning());
}

TEST(PluginMessageLoop, TheDisplayConnectionOpensWhenTheToolkitStartsNotWithTheFirstEditor)
{
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0')
        GTEST_SKIP() << "no display";
    PluginMessageLoop& loop = PluginMessageLoop::GetInstance();
    ASSERT_EQ(DisplayConnections(), 0);
    loop.AddUser();
    // Posted work runs in order: this runs after what the start posted.
    std::atomic<bool> ran{false};
    std::atomic<int> connections{0};
    ASSERT_TRUE(loop.Post([&] {
        connections = DisplayConnections();
        ran = true;
    }));
    EXPECT_TRUE(WaitFor(ran));
    // The one that makes the window-manager atoms, and the toolkit's own.
    EXPECT_EQ(connections.load(), 2);
    loop.RemoveUser();
    // Both go with the last user.
    EXPECT_EQ(DisplayConnections(), 0);
}

TEST(PluginMessageLoop, HostRunLoopTakesOverAndHandsBack)
{
    PluginMessageLoop& loop = PluginMessageLoop::GetInstance();
    loop.AddUser();
    FakeRunLoop hostLoop;
    std::atomic<bool> ran{false};
    std::atomic<bool> stillOwnThread{false};
    std::thread host([&] {
        ASSERT_TRUE(loop.AttachHostRunLoop(&hostLoop));
        stillOwnThread = loop.IsOwnThreadRunning();
        EXPECT_TRUE(loop.IsMessageThread());
        EXPECT_EQ(hostLoop.mTimers.size(), 1u);
        EXPECT_GT(hostLoop.mInterval, 0u);
        // Posted from another thread, run on the host's thread.
        std::thread poster([&] { loop.Post([&] { ran = loop.IsMessageThread(); }); });
        poster.join();
        for (int i = 0; i < 100 && !ran.load(); ++i)
        {
            hostLoop.Tick();
            std::this_thread::sleep_for(1ms);
        }
        loop.DetachHostRunLoop(&hostLoop);
    });
    host.join();
    EXPECT_FALSE(stillOwnThread.load());
    EXPECT_TRUE(ran.load());
    EXPECT_TRUE(hostLoop.mTimers.empty());
    // Without a host loop the own thread runs again.
    EXPECT_TRUE(loop.IsOwnThreadRunning());
    std::atomic<bool> again{false};
    loop.Post([&] { again = true; });
    EXPECT_TRUE(WaitFor(again));
    loop.RemoveUser();
}

TEST(PluginMessageLoop, AHostThatWatchesTheDescriptorsRunsPostedWorkThroughThemAndItsTimerSlowsDown)
{
    PluginMessageLoop& loop = PluginMessageLoop::GetInstance();
    loop.AddUser();
    FakeRunLoop hostLoop;
    std::atomic<bool> ran{false};
    Linux::TimerInterval first = 0;
    std::thread host([&] {
        ASSERT_TRUE(loop.AttachHostRunLoop(&hostLoop));
        first = hostLoop.mInterval;
        // The attach hands the toolkit's descriptors to the host, before any
        // tick: a first frame posted then must not wait for one.
        EXPECT_FALSE(hostLoop.mHandlers.empty());
        std::thread poster([&] { loop.Post([&] { ran = loop.IsMessageThread(); }); });
        poster.join();
        // No more ticks: the descriptor's event alone runs the work.
        for (int i = 0; i < 50 && !ran.load(); ++i)
            hostLoop.DeliverEvents(100);
        EXPECT_TRUE(ran.load());
        // The timer stays, as the fallback, at a longer period.
        EXPECT_EQ(hostLoop.mTimers.size(), 1u);
        EXPECT_GT(hostLoop.mInterval, first);
        loop.DetachHostRunLoop(&hostLoop);
        EXPECT_TRUE(hostLoop.mHandlers.empty());
    });
    host.join();
    EXPECT_TRUE(hostLoop.mTimers.empty());
    EXPECT_TRUE(loop.IsOwnThreadRunning());
    loop.RemoveUser();
}

TEST(PluginMessageLoop, RefusedOrMissingHostLoopKeepsTheOwnThread)
{
    PluginMessageLoop& loop = PluginMessageLoop::GetInstance();
    loop.AddUser();
    FakeRunLoop refusing;
    refusing.mRefuse = true;
    EXPECT_FALSE(loop.AttachHostRunLoop(&refusing));
    EXPECT_FALSE(loop.AttachHostRunLoop(nullptr));
    EXPECT_TRUE(loop.IsOwnThreadRunning());
    EXPECT_EQ(PluginMessageLoop::QueryRunLoop(nullptr), nullptr);
    FakeRunLoop offered;
    EXPECT_EQ(PluginMessageLoop::QueryRunLoop(&offered), &offered);
    loop.RemoveUser();
}
// A key that a request of the toolkit's read off the display with its reply
// reaches the window all the same, on the plug-in's own thread and in a
// host's loop that dispatches only when a descriptor has data.
TEST(PluginMessageLoop, AKeyReadOffTheDisplayByAnotherRequestStillReachesTheWindow)
{
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0')
        GTEST_SKIP() << "no display";
    // A server whose last client just left may refuse connections while it resets.
    ::Display* sender = nullptr;
    for (int i = 0; i < 10000 && sender == nullptr; ++i)
    {
        sender = XOpenDisplay(nullptr);
        if (sender == nullptr)
            std::this_thread::sleep_for(1ms);
    }
    ASSERT_NE(sender, nullptr);
    PluginMessageLoop& loop = PluginMessageLoop::GetInstance();
    loop.AddUser();
    std::unique_ptr<KeyCounter> window;
    std::atomic<::Window> handle{0};
    const auto open = [&] {
        window = std::make_unique<KeyCounter>();
        window->setBounds(40, 40, 120, 80);
        window->addToDesktop(0);
        window->setVisible(true);
        handle = reinterpret_cast<::Window>(window->getWindowHandle());
    };
    const auto shown = [&] { return handle.load() != 0 && Viewable(sender, handle) && window->mPaints > 0; };

    // The plug-in's own thread.
    std::atomic<bool> opened{false};
    ASSERT_TRUE(loop.Post([&] {
        open();
        opened = true;
    }));
    ASSERT_TRUE(WaitFor(opened));
    for (int i = 0; i < 10000 && !shown(); ++i)
        std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(shown());
    ASSERT_TRUE(loop.Post([&] { SendKeyReadWithAReply(sender, handle); }));
    for (int i = 0; i < 10000 && window->mKeys == 0; ++i)
        std::this_thread::sleep_for(1ms);
    EXPECT_EQ(window->mKeys.load(), 1) << "on the plug-in's own thread";
    std::atomic<bool> closed{false};
    ASSERT_TRUE(loop.Post([&] {
        window.reset();
        closed = true;
    }));
    ASSERT_TRUE(WaitFor(closed));

    // A host's loop: no timer ticks, only the descriptors' events.
    FakeRunLoop hostLoop;
    std::thread host([&] {
        ASSERT_TRUE(loop.AttachHostRunLoop(&hostLoop));
        hostLoop.Tick();
        open();
        for (int i = 0; i < 1000 && !shown(); ++i)
            hostLoop.DeliverEvents(10);
        ASSERT_TRUE(shown());
        ASSERT_TRUE(loop.Post([&] { SendKeyReadWithAReply(sender, handle); }));
        for (int i = 0; i < 100 && window->mKeys == 0; ++i)
            hostLoop.DeliverEvents(100);
        EXPECT_EQ(window->mKeys.load(), 1) << "in a host's loop";
        window.reset();
        loop.DetachHostRunLoop(&hostLoop);
    });
    host.join();
    loop.RemoveUser();
    XCloseDisplay(sender);
}

// Each real move of the message thread tells the listeners it leaves and
// arrives; the module's teardown tells them only that it leaves, so an
// editor's context let go then is not taken up again on a thread nothing
// stops.
TEST(PluginMessageLoop, TheTeardownTellsTheListenersOnlyThatTheMessageThreadLeaves)
{
    struct Counting final : IMessageThreadHandOverListener
    {
        void MessageThreadLeaving() override { ++mLeaving; }
        void MessageThreadArrived() override { ++mArrived; }
        std::atomic<int> mLeaving{0};
        std::atomic<int> mArrived{0};
    } listener;
    PluginMessageLoop& loop = PluginMessageLoop::GetInstance();
    loop.AddUser();
    loop.AddHandOverListener(&listener);
    FakeRunLoop hostLoop;
    std::thread host([&] {
        ASSERT_TRUE(loop.AttachHostRunLoop(&hostLoop));
        loop.DetachHostRunLoop(&hostLoop);
    });
    host.join();
    EXPECT_EQ(listener.mLeaving.load(), 2) << "to the host's loop and back";
    EXPECT_EQ(listener.mArrived.load(), 2);
    ASSERT_TRUE(loop.IsOwnThreadRunning());

    ThreadTeardown::StopAll();
    EXPECT_FALSE(loop.IsOwnThreadRunning());
    EXPECT_EQ(listener.mLeaving.load(), 3);
    EXPECT_EQ(listener.mArrived.load(), 2);
    loop.RemoveHandOverListener(&listener);
    loop.RemoveUser();
}
} // namespace Veloran::WrapperLib
