// The root view's OpenGL context under Xvfb with Mesa: attached to the host
// view, frames drawn only while the rendering slot allows them, the host
// view waiting for the first frame, and detaching back to software.

#include "juceveloranlib/src/DeclarativeUI/Builder/tests/BuilderTestSupport.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/Inside.h"
#include "juceveloranlib/src/DeclarativeUI/Components/tests/ComponentsTestSupport.h"
#include "juceveloranlib/src/DeclarativeUI/Components/tests/Inside.h"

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
