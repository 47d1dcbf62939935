#include "wrapperlib/src/VST3/PluginMessageLoop.h"
#include "wrapperlib/src/VST3/tests/FakeRunLoop.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_opengl/juce_opengl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>

namespace Veloran::WrapperLib
{
namespace
{
using namespace std::chrono_literals;

// A window whose context draws all the time, as an open editor's does: each
// frame paints the window with the message thread locked (the paint asks for
// the next one), so the render thread reads the toolkit's message-thread id.
class DrawingWindow final : private juce::OpenGLRenderer
{
    class Painted final : public juce::Component
    {
    public:
        void paint(juce::Graphics& g) override
        {
            g.fillAll(juce::Colours::darkgrey);
            ++mPaints;
            repaint();
        }
        std::atomic<int> mPaints{0};
    };

public:
    DrawingWindow()
    {
        mWindow.setOpaque(true);
        mWindow.setSize(160, 120);
        mWindow.addToDesktop(0);
        mWindow.setVisible(true);
        Attach();
    }
    ~DrawingWindow() override
    {
        mContext.detach();
        mWindow.removeFromDesktop();
    }
    void Attach()
    {
        mContext.setRenderer(this);
        mContext.setContinuousRepainting(true);
        mContext.attachTo(mWindow);
    }
    void Detach() { mContext.detach(); }
    // Frames that painted the window.
    int Frames() const { return std::min(mFrames.load(), mWindow.mPaints.load()); }

private:
    void newOpenGLContextCreated() override {}
    void renderOpenGL() override
    {
        juce::gl::glClear(juce::gl::GL_COLOR_BUFFER_BIT);
        ++mFrames;
    }
    void openGLContextClosing() override {}

    Painted mWindow;
    juce::OpenGLContext mContext;
    std::atomic<int> mFrames{0};
};

bool WaitUntil(const std::function<bool()>& done)
{
    for (int i = 0; i < 10000 && !done(); ++i)
        std::this_thread::sleep_for(1ms);
    return done();
}

// Lets the window's context go around a hand-over, as the editor view does.
class PausingListener final : public IMessageThreadHandOverListener
{
public:
    void MessageThreadLeaving() override
    {
        mLeavingOnMessageThread = PluginMessageLoop::GetInstance().IsMessageThread();
        mLeavingThread = std::this_thread::get_id();
        if (mWindow != nullptr)
            mWindow->Detach();
        ++mLeaving;
    }
    void MessageThreadArrived() override
    {
        mArrivedOnMessageThread = PluginMessageLoop::GetInstance().IsMessageThread();
        if (mWindow != nullptr)
            mWindow->Attach();
        ++mArrived;
    }

    DrawingWindow* mWindow = nullptr;
    std::atomic<int> mLeaving{0};
    std::atomic<int> mArrived{0};
    std::atomic<bool> mLeavingOnMessageThread{true};
    std::atomic<bool> mArrivedOnMessageThread{false};
    std::thread::id mLeavingThread;
};

// Three more frames of the window, through the host's loop ticked here.
bool DrawsThroughHostLoop(FakeRunLoop& hostLoop, const DrawingWindow& window)
{
    const int frames = window.Frames();
    return TickUntil(hostLoop, [&] { return window.Frames() >= frames + 3; });
}

// A second instance attaches its host's loop twenty times on the thread that
// already is the message thread, while the first loop runs: the first stays
// attached and the second gets nothing.
void AttachASecondLoopOnTheMessageThread(PluginMessageLoop& loop, FakeRunLoop& hostLoop)
{
    FakeRunLoop second;
    for (int i = 0; i < 20; ++i)
    {
        ASSERT_TRUE(loop.AttachHostRunLoop(&second));
        EXPECT_TRUE(loop.IsMessageThread());
        hostLoop.Tick();
        loop.DetachHostRunLoop(&second);
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(hostLoop.mTimers.size(), 1u) << "the first loop stays attached";
    EXPECT_TRUE(second.mTimers.empty());
}

} // namespace

// An editor keeps drawing through the host's loop while a second instance
// attaches its host's loop on the thread that already is the message thread:
// that writes nothing (under the thread sanitizer, the render thread's reads
// of the message-thread id race with no write).
TEST(PluginMessageLoop, ASecondInstanceOnTheMessageThreadLeavesAnEditorDrawing)
{
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0')
        GTEST_SKIP() << "no display";
    PluginMessageLoop& loop = PluginMessageLoop::GetInstance();
    loop.AddUser();
    FakeRunLoop hostLoop;
    std::thread host([&] {
        ASSERT_TRUE(loop.AttachHostRunLoop(&hostLoop));
        ASSERT_TRUE(loop.IsMessageThread());
        auto window = std::make_unique<DrawingWindow>();
        EXPECT_TRUE(DrawsThroughHostLoop(hostLoop, *window)) << "no frame through the host's loop";
        AttachASecondLoopOnTheMessageThread(loop, hostLoop);
        EXPECT_TRUE(DrawsThroughHostLoop(hostLoop, *window));
        window.reset();
        loop.DetachHostRunLoop(&hostLoop);
    });
    host.join();
    EXPECT_TRUE(loop.IsOwnThreadRunning());
    loop.RemoveUser();
}

// An editor keeps drawing while the message thread goes to the host's loop
// and back, and while a second instance attaches its host's loop on the
// thread that already is the message thread: that one changes nothing, and
// the real hand-overs let the context go first (under the thread sanitizer,
// the render thread's reads of the message-thread id race with no write).
TEST(PluginMessageLoop, AnEditorKeepsDrawingAcrossEveryHandOverAndASecondInstanceChangesNothing)
{
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0')
        GTEST_SKIP() << "no display";
    PluginMessageLoop& loop = PluginMessageLoop::GetInstance();
    loop.AddUser();
    std::unique_ptr<DrawingWindow> window;
    PausingListener listener;
    std::atomic<bool> created{false};
    ASSERT_TRUE(loop.Post([&] {
        window = std::make_unique<DrawingWindow>();
        listener.mWindow = window.get();
        created = true;
    }));
    ASSERT_TRUE(WaitUntil([&] { return created.load(); }));
    loop.AddHandOverListener(&listener);
    ASSERT_TRUE(WaitUntil([&] { return window->Frames() >= 3; })) << "no frame on the own message thread";

    FakeRunLoop hostLoop;
    std::thread::id hostThread;
    std::thread host([&] {
        hostThread = std::this_thread::get_id();
        // The own thread hands over to the host's: the context is let go
        // before this thread becomes the message thread, and comes back after.
        ASSERT_TRUE(loop.AttachHostRunLoop(&hostLoop));
        EXPECT_EQ(listener.mLeaving.load(), 1);
        EXPECT_EQ(listener.mArrived.load(), 1);
        EXPECT_FALSE(listener.mLeavingOnMessageThread.load());
        EXPECT_TRUE(listener.mArrivedOnMessageThread.load());
        EXPECT_EQ(listener.mLeavingThread, std::this_thread::get_id());
        EXPECT_TRUE(DrawsThroughHostLoop(hostLoop, *window)) << "no frame through the host's loop";

        // A second instance on the same thread: nothing moves.
        AttachASecondLoopOnTheMessageThread(loop, hostLoop);
        EXPECT_EQ(listener.mLeaving.load(), 1);
        EXPECT_EQ(listener.mArrived.load(), 1);
        EXPECT_TRUE(DrawsThroughHostLoop(hostLoop, *window));

        // The last host loop goes: the own thread takes over again.
        loop.DetachHostRunLoop(&hostLoop);
    });
    host.join();
    EXPECT_EQ(listener.mLeaving.load(), 2);
    EXPECT_EQ(listener.mArrived.load(), 2);
    EXPECT_TRUE(listener.mArrivedOnMessageThread.load());
    EXPECT_NE(listener.mLeavingThread, hostThread);
    EXPECT_TRUE(loop.IsOwnThreadRunning());
    const int frames = window->Frames();
    EXPECT_TRUE(WaitUntil([&] { return window->Frames() >= frames + 3; })) << "no frame after the hand-back";

    loop.RemoveHandOverListener(&listener);
    loop.RunLocked([&] { window.reset(); });
    loop.RemoveUser();
}

} // namespace Veloran::WrapperLib
