#include "wrapperlib/src/VST3/PluginMessageLoop.h"
#include "wrapperlib/src/VST3/tests/FakeRunLoop.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_opengl/juce_opengl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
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
        mContext.setRenderer(this);
        mContext.setContinuousRepainting(true);
        mContext.attachTo(mWindow);
    }
    ~DrawingWindow() override
    {
        mContext.detach();
        mWindow.removeFromDesktop();
    }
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
        int frames = window->Frames();
        EXPECT_TRUE(TickUntil(hostLoop, [&] { return window->Frames() >= frames + 3; }))
            << "no frame through the host's loop";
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
        frames = window->Frames();
        EXPECT_TRUE(TickUntil(hostLoop, [&] { return window->Frames() >= frames + 3; }));
        window.reset();
        loop.DetachHostRunLoop(&hostLoop);
    });
    host.join();
    EXPECT_TRUE(loop.IsOwnThreadRunning());
    loop.RemoveUser();
}

} // namespace Veloran::WrapperLib
