// The root view's OpenGL context under Xvfb with Mesa: attached to the host
// view, frames drawn only while the rendering slot allows them, the host
// view waiting for the first frame, and detaching back to software.

#include "juceveloranlib/src/DeclarativeUI/Builder/tests/BuilderTestSupport.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/Inside.h"
#include "juceveloranlib/src/DeclarativeUI/Components/tests/ComponentsTestSupport.h"
#include "juceveloranlib/src/DeclarativeUI/Components/tests/Inside.h"

#include <X11/Xcursor/Xcursor.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>
// The toolkit's display connection and its run-time loaded X library.
#include <juce_gui_basics/native/x11/juce_linux_X11_Symbols.h>
#include <juce_gui_basics/native/x11/juce_linux_XWindowSystem.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

using namespace BuilderTest;
using ComponentsTest::Pump;
using Veloran::Inside;

namespace
{
// A host view on the desktop around a built GUI.
struct GLEditor
{
    // Each test has a scratch folder of its own: ctest runs them side by side.
    explicit GLEditor(const std::string& name) : mBuilder(&mRoot)
    {
        const std::string gui = WriteFile(
            ScratchDir("opengl_" + name) + "gui.xml",
            "<rootnode><components x=\"0\" y=\"0\" w=\"160\" h=\"100\"><label title=\"Text\" x=\"10\" y=\"10\" "
            "w=\"100\" h=\"20\" text=\"OpenGL\"/></components></rootnode>");
        mResult = mBuilder.BuildUI(gui);
        mView = std::make_unique<UI::BaseView>("Base View", &mRoot, &mBuilder, true);
        mView->SetHostView();
        mView->addToDesktop(0);
        mView->setVisible(true);
    }
    ~GLEditor()
    {
        mRoot.DetachOpenGL();
        mView->removeFromDesktop();
        mView.reset();
        mRoot.ClearSmartChildren();
    }
    bool Start()
    {
        mRoot.AttachOpenGL();
        UI::OpenGLContextHolder* holder = Inside<UI::ViewComp>(mRoot).GetOpenGLContextHolder();
        if (holder == nullptr)
            return false;
        Pump(20000, [&] { return holder->IsRendering() || !Inside(*holder).HasContext(); });
        return holder->IsRendering();
    }
    int Frames()
    {
        return Inside<UI::ViewComp>(mRoot).GetOpenGLContextHolder() != nullptr
                   ? Inside<UI::ViewComp>(mRoot).GetOpenGLContextHolder()->GetFramesRendered()
                   : 0;
    }
    // Repaints and waits a while for a new frame; true when one came.
    bool NewFrame(int waitMs)
    {
        const int before = Frames();
        mRoot.repaint();
        Pump(waitMs, [&] { return Frames() > before; });
        return Frames() > before;
    }

    UI::ViewComp mRoot;
    TestBuilder mBuilder;
    std::unique_ptr<UI::BaseView> mView;
    bool mResult = false;
};

// The version and image-timing lines, in the order they were logged.
class StartLines : public CLog::Output
{
public:
    StartLines() { CSingleton<CLog>::GetInstance()->SetOutput(this); }
    ~StartLines() override { CSingleton<CLog>::GetInstance()->SetOutput(nullptr); }
    void Receive(const std::string& line) override
    {
        logtest::LogLine parsed;
        if (!logtest::ParseLogLine(line, parsed))
            return;
        const bool version = parsed.channel == "gui" && parsed.message.rfind("Found OpenGl version : ", 0) == 0;
        const bool timing =
            parsed.channel == "timing" && parsed.message.rfind("[Images] Total Loading time : ", 0) == 0;
        if (version || timing)
        {
            const std::lock_guard<std::mutex> lock(mMutex);
            mLines.push_back(parsed.channel + " " + parsed.level + " " + parsed.message);
        }
    }
    std::vector<std::string> Lines() const
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        return mLines;
    }

private:
    logtest::ConfiguredLog mLog{"LogInRelease 1\nLogOutputColors 0\ngui debug\ntiming debug\n"};
    mutable std::mutex mMutex;
    std::vector<std::string> mLines;
};

std::string TimingLine()
{
    return "timing notice [Images] Total Loading time : " +
           std::to_string(
               CSingleton<Veloran::JuceVeloranLib::VeloranImageManager>::GetInstance()->GetLoadingMicroseconds() /
               1000) +
           " ms.";
}
} // namespace

TEST(RootViewOpenGL, FramesFollowTheRenderingSlot)
{
    GLEditor editor("slot");
    ASSERT_TRUE(editor.mResult) << editor.mBuilder.GetLastError();
    EXPECT_TRUE(editor.mView->IsWaitingForFirstFrame());
    GraphicsTest::ChannelLog timing("timing");
    ASSERT_TRUE(editor.Start()) << "no OpenGL context under Xvfb";
    EXPECT_EQ(timing.Count("[Images] Total Loading time : "), 1);
    EXPECT_EQ(Inside<UI::ViewComp>(editor.mRoot).GetViewContext().mOpenGLContext,
              Inside(*Inside<UI::ViewComp>(editor.mRoot).GetOpenGLContextHolder()).GetContext());
    ASSERT_TRUE(editor.NewFrame(5000));
    EXPECT_TRUE(editor.mRoot.HasFrameRendered());
    EXPECT_FALSE(editor.mView->IsWaitingForFirstFrame());

    editor.mRoot.SetOpenGLRendering(1);
    Pump(100);
    const int stopped = editor.Frames();
    editor.mRoot.repaint();
    Pump(300);
    EXPECT_EQ(editor.Frames(), stopped) << "no frame is drawn while rendering is off";
    editor.mRoot.SetOpenGLRendering(0);
    EXPECT_TRUE(editor.NewFrame(5000));

    editor.mRoot.DetachOpenGL();
    EXPECT_EQ(Inside<UI::ViewComp>(editor.mRoot).GetOpenGLContextHolder(), nullptr);
    EXPECT_EQ(Inside<UI::ViewComp>(editor.mRoot).GetViewContext().mOpenGLContext, nullptr);
    EXPECT_FALSE(Inside<UI::ViewComp>(editor.mRoot).GetViewContext().IsOpenGLActive());
    EXPECT_TRUE(editor.mView->IsWaitingForFirstFrame());
}

// The host view is a window of its own: once the context's window shows
// over it, the toolkit's software paint of that window leaves the root to
// the render thread (the user would never see it, and the context's frames
// wait for the message thread meanwhile); once detached, the root is
// painted in software again.
TEST(RootViewOpenGL, TheHostsSoftwarePaintLeavesTheRootToTheContext)
{
    struct Counted : juce::Component
    {
        std::atomic<int> mOnMessageThread{0};
        std::atomic<int> mElsewhere{0};
        void paint(juce::Graphics& g) override
        {
            ++(juce::MessageManager::getInstance()->isThisTheMessageThread() ? mOnMessageThread : mElsewhere);
            g.fillAll(juce::Colours::green);
        }
    };
    GLEditor editor("software_paint");
    ASSERT_TRUE(editor.mResult);
    // One in the root, one beside it in the host view, which the host's
    // software paint always paints.
    Counted inRoot;
    Counted inHost;
    inRoot.setBounds(0, 0, 20, 20);
    inHost.setBounds(20, 0, 20, 20);
    editor.mRoot.addAndMakeVisible(inRoot);
    editor.mView->addAndMakeVisible(inHost);
    // As the toolkit answers an expose of the window; done once the host's
    // own child is painted.
    const auto paintHostWindow = [&] {
        inRoot.mOnMessageThread = 0;
        inHost.mOnMessageThread = 0;
        juce::ComponentPeer* peer = editor.mView->getPeer();
        ASSERT_NE(peer, nullptr);
        peer->repaint(editor.mView->getLocalBounds());
        Pump(5000, [&] {
            peer->performAnyPendingRepaintsNow();
            return inHost.mOnMessageThread > 0;
        });
        ASSERT_GT(inHost.mOnMessageThread.load(), 0);
    };
    paintHostWindow();
    EXPECT_GT(inRoot.mOnMessageThread.load(), 0) << "painted in software before any context";
    ASSERT_TRUE(editor.Start()) << "no OpenGL context under Xvfb";
    ASSERT_TRUE(editor.NewFrame(5000));
    EXPECT_GT(inRoot.mElsewhere.load(), 0) << "the render thread paints the root";
    // The context's window shows once a frame is painted in it.
    UI::OpenGLContextHolder* holder = Inside<UI::ViewComp>(editor.mRoot).GetOpenGLContextHolder();
    Pump(5000, [&] { return holder->IsWindowShown(); });
    ASSERT_TRUE(holder->IsWindowShown());
    paintHostWindow();
    EXPECT_EQ(inRoot.mOnMessageThread.load(), 0);

    editor.mRoot.DetachOpenGL();
    paintHostWindow();
    EXPECT_GT(inRoot.mOnMessageThread.load(), 0) << "painted in software again";
    editor.mRoot.removeChildComponent(&inRoot);
    editor.mView->removeChildComponent(&inHost);
}

// The map states of the host window's children: the context's window.
std::vector<int> ContextWindowStates(juce::Component& host)
{
    std::vector<int> states;
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    ::Display* display = system != nullptr ? system->getDisplay() : nullptr;
    if (display == nullptr)
        return states;
    const std::vector<unsigned long> children = UI::OpenGLContextHolder::ChildWindowsOf(host);
    auto* x = juce::X11Symbols::getInstance();
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    for (const unsigned long child : children)
    {
        XWindowAttributes attributes{};
        if (x->xGetWindowAttributes(display, child, &attributes) != 0)
            states.push_back(attributes.map_state);
    }
    return states;
}

// The context's first frame (the driver's programs, the editor's textures)
// takes longer than a software one: its window is unmapped until a frame is
// painted in it, and the software frame shows meanwhile.
TEST(RootViewOpenGL, TheContextsWindowShowsOnceAFrameIsPaintedInIt)
{
    GLEditor editor("hidden_window");
    ASSERT_TRUE(editor.mResult);
    editor.mRoot.AttachOpenGL();
    UI::OpenGLContextHolder* holder = Inside<UI::ViewComp>(editor.mRoot).GetOpenGLContextHolder();
    ASSERT_NE(holder, nullptr);
    if (!Inside(*holder).HasContext())
        GTEST_SKIP() << "no visual for the pixel format";
    EXPECT_FALSE(holder->IsWindowShown());
    EXPECT_EQ(ContextWindowStates(*editor.mView), std::vector<int>{IsUnmapped});
    Pump(20000, [&] { return holder->IsWindowShown() || !Inside(*holder).HasContext(); });
    ASSERT_TRUE(holder->IsWindowShown()) << "no OpenGL context under Xvfb";
    EXPECT_GT(editor.Frames(), 0);
    EXPECT_EQ(ContextWindowStates(*editor.mView), std::vector<int>{IsViewable});
    EXPECT_TRUE(editor.NewFrame(5000)) << "frames go on in the shown window";
}

TEST(RootViewOpenGL, AViewThatRefusesOpenGLGetsNoFrames)
{
    struct Refusing : UI::BaseView
    {
        using BaseView::BaseView;
        bool AllowsOpenGLRendering() const override { return false; }
    };
    GLEditor editor("refusing");
    ASSERT_TRUE(editor.mResult);
    editor.mView->removeFromDesktop();
    editor.mView = std::make_unique<Refusing>("Base View", &editor.mRoot, &editor.mBuilder, true);
    editor.mView->SetHostView();
    editor.mView->addToDesktop(0);
    editor.mView->setVisible(true);
    ASSERT_TRUE(editor.Start());
    EXPECT_FALSE(editor.NewFrame(500));
    EXPECT_TRUE(editor.mView->IsWaitingForFirstFrame());
}

TEST(RootViewOpenGL, OpenedAndClosedRepeatedly)
{
    for (int i = 0; i < 5; ++i)
    {
        GLEditor editor("repeated");
        ASSERT_TRUE(editor.mResult);
        ASSERT_TRUE(editor.Start()) << i;
        EXPECT_TRUE(editor.NewFrame(5000)) << i;
    }
}

// The anti-aliasing switch makes the context again with multisampling; the
// frames per swap stay through that and reach the context's frames.
TEST(RootViewOpenGL, AntiAliasingRemakesTheContextAndTheSwapIntervalStays)
{
    GLEditor editor("antialiasing");
    ASSERT_TRUE(editor.mResult) << editor.mBuilder.GetLastError();
    editor.mRoot.SetSwapInterval(0);
    EXPECT_EQ(Inside<UI::ViewComp>(editor.mRoot).GetSwapInterval(), 1) << "at least one frame";
    editor.mRoot.SetSwapInterval(2);
    ASSERT_TRUE(editor.Start()) << "no OpenGL context under Xvfb";
    UI::OpenGLContextHolder* holder = Inside<UI::ViewComp>(editor.mRoot).GetOpenGLContextHolder();
    EXPECT_EQ(Inside(*holder).GetSwapInterval(), 2);
    ASSERT_TRUE(editor.NewFrame(5000));
    EXPECT_EQ(Inside(*holder).GetContext()->getSwapInterval(), 2);

    editor.mRoot.SetAntiAliasing(true);
    EXPECT_TRUE(Inside<UI::ViewComp>(editor.mRoot).GetMultisampling());
    EXPECT_EQ(Inside<UI::ViewComp>(editor.mRoot).GetOpenGLContextHolder(), holder);
    EXPECT_FALSE(holder->IsRendering()) << "a new context waits for its version";
    // The toolkit takes a visual without multisampling where the display has none.
    Pump(20000, [&] { return holder->IsRendering() || !Inside(*holder).HasContext(); });
    ASSERT_TRUE(holder->IsRendering()) << "the context with multisampling draws";
    EXPECT_TRUE(Inside(*holder).GetMultisampling());
    editor.mRoot.SetAntiAliasing(false);
    EXPECT_FALSE(Inside<UI::ViewComp>(editor.mRoot).GetMultisampling());
    Pump(20000, [&] { return holder->IsRendering() || !Inside(*holder).HasContext(); });
    ASSERT_TRUE(holder->IsRendering()) << "the context without multisampling comes back";
    ASSERT_TRUE(editor.NewFrame(5000));
    EXPECT_EQ(Inside(*holder).GetContext()->getSwapInterval(), 2) << "the new context has the frames per swap";
    editor.mRoot.SetSwapInterval(3);
    ASSERT_TRUE(editor.NewFrame(5000));
    EXPECT_EQ(Inside(*holder).GetContext()->getSwapInterval(), 3);
}

// The anti-aliasing switch makes again only a context that draws: one that
// was refused or could not be made stays dropped, with no new wait for a
// version, until the editor attaches OpenGL again with the switch's setting.
TEST(RootViewOpenGL, AntiAliasingMakesNoContextAgainThatWasDropped)
{
    struct Case
    {
        const char* mName;
        bool mRefused;
        int mFailureLines;
    };
    for (const Case& c : {Case{"refused", true, 0}, Case{"failed", false, 1}})
    {
        SCOPED_TRACE(c.mName);
        GLEditor editor(std::string("dropped_") + c.mName);
        ASSERT_TRUE(editor.mResult) << editor.mBuilder.GetLastError();
        ASSERT_TRUE(editor.Start()) << "no OpenGL context under Xvfb";
        UI::OpenGLContextHolder* holder = Inside<UI::ViewComp>(editor.mRoot).GetOpenGLContextHolder();
        GraphicsTest::ChannelLog log("gui");
        if (c.mRefused)
        {
            // A version 1 context.
            Inside(*holder).TakeVersion("1.4");
        }
        else
        {
            // Made again with a pixel format that no visual has.
            Inside(*holder).SetImpossiblePixelFormat();
            editor.mRoot.SetAntiAliasing(true);
        }
        ASSERT_FALSE(holder->HasContext());
        EXPECT_EQ(log.Count("glGetString returned nullptr"), c.mFailureLines);

        editor.mRoot.SetAntiAliasing(false);
        EXPECT_FALSE(holder->HasContext()) << "off: no context made again";
        editor.mRoot.SetAntiAliasing(true);
        EXPECT_FALSE(holder->HasContext()) << "on: no context made again";
        EXPECT_TRUE(Inside<UI::ViewComp>(editor.mRoot).GetMultisampling());
        EXPECT_EQ(log.Count("glGetString returned nullptr"), c.mFailureLines);
        EXPECT_TRUE(editor.mView->IsWaitingForFirstFrame()) << "the view paints in software";

        // The editor's next attach (a rebuild, the editor opened again).
        ASSERT_TRUE(editor.Start());
        UI::OpenGLContextHolder* again = Inside<UI::ViewComp>(editor.mRoot).GetOpenGLContextHolder();
        EXPECT_TRUE(Inside(*again).GetMultisampling());
        EXPECT_TRUE(editor.NewFrame(5000));
    }
}

// Whoever waits for the editor's state to be on the window (the view before
// it asks the host for a new size) hears once a frame painted after the ask
// has been swapped, once only; a context detached first lets it go.
TEST(RootViewOpenGL, AWaitForTheShownFrameEndsAfterAPaintedFrameOrTheDetach)
{
    GLEditor editor("shown");
    ASSERT_TRUE(editor.mResult);
    int shown = 0;
    EXPECT_FALSE(editor.mRoot.CallWhenFrameShown([&] { ++shown; })) << "no context draws the editor";
    ASSERT_TRUE(editor.Start());
    ASSERT_TRUE(editor.NewFrame(5000));

    const int before = editor.Frames();
    int framesWhenShown = -1;
    ASSERT_TRUE(editor.mRoot.CallWhenFrameShown([&] {
        ++shown;
        framesWhenShown = editor.Frames();
    }));
    Pump(10000, [&] { return shown > 0; });
    EXPECT_EQ(shown, 1);
    EXPECT_GT(framesWhenShown, before) << "heard before a frame painted the editor";
    ASSERT_TRUE(editor.NewFrame(5000));
    ASSERT_TRUE(editor.NewFrame(5000));
    EXPECT_EQ(shown, 1);

    ASSERT_TRUE(editor.mRoot.CallWhenFrameShown([&] { ++shown; }));
    editor.mRoot.DetachOpenGL();
    Pump(5000, [&] { return shown > 1; });
    EXPECT_EQ(shown, 2);
    Pump(200);
    EXPECT_EQ(shown, 2);
}

// The version of the context comes first, then the time the editor's images
// took to load; a context that gives no version logs neither.
TEST(RootViewOpenGL, TheVersionLineComesBeforeTheImageTimingAndOnlyWithAVersion)
{
    {
        GLEditor editor("start_lines");
        ASSERT_TRUE(editor.mResult) << editor.mBuilder.GetLastError();
        StartLines log;
        editor.mRoot.AttachOpenGL();
        EXPECT_TRUE(log.Lines().empty()) << "nothing before the context says its version";
        UI::OpenGLContextHolder* holder = Inside<UI::ViewComp>(editor.mRoot).GetOpenGLContextHolder();
        ASSERT_NE(holder, nullptr);
        Pump(20000, [&] { return holder->IsRendering() || !Inside(*holder).HasContext(); });
        ASSERT_TRUE(holder->IsRendering()) << "no OpenGL context under Xvfb";
        const std::vector<std::string> lines = log.Lines();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].rfind("gui notice Found OpenGl version : ", 0), 0u) << lines[0];
        EXPECT_EQ(lines[1], TimingLine());
    }
    struct Case
    {
        const char* mVersion;
        std::vector<std::string> mLines;
    };
    const Case cases[] = {
        {"1.4", {"gui notice Found OpenGl version : 1", TimingLine()}},
        {"3.1 Mesa", {"gui notice Found OpenGl version : 3", TimingLine()}},
        {"", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string("version \"") + c.mVersion + "\"");
        GLEditor editor("start_lines_taken");
        ASSERT_TRUE(editor.mResult) << editor.mBuilder.GetLastError();
        ASSERT_TRUE(editor.Start()) << "no OpenGL context under Xvfb";
        StartLines log;
        Inside(*Inside<UI::ViewComp>(editor.mRoot).GetOpenGLContextHolder()).TakeVersion(c.mVersion);
        EXPECT_EQ(log.Lines(), c.mLines);
    }
    // A view that never shows makes no context and gives no version.
    GLEditor editor("start_lines_hidden");
    ASSERT_TRUE(editor.mResult) << editor.mBuilder.GetLastError();
    editor.mView->removeFromDesktop();
    StartLines log;
    editor.mRoot.AttachOpenGL();
    EXPECT_TRUE(log.Lines().empty());
}
