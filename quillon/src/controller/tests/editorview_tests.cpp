// The product's editor view as hosts use it, over the real component: the
// platform type, size negotiation, a hostile host's calls (null arguments, a
// window that does not exist, calls out of order), the GUI-visible state
// following attach and remove, one view showing the GUI at a time, and the
// plug-in builder's parameter names, and the first frame put on the host's
// window as soon as that window shows.

#include "basictools/CException.h"
#include "basictools/Resources.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/Inside.h"
#include "juceveloranlib/src/DeclarativeUI/Components/OpenGLContextHolder.h"
#include "juceveloranlib/src/graphics/VeloranImageManager.h"
#include "juceveloranlib/src/graphics/tests/Inside.h"
#include "quillon/src/controller/QuillonController.h"
#include "quillon/src/controller/tests/ComponentTestSupport.h"
#include "quillon/src/controller/tests/EditorTestSupport.h"
#include "quillon/src/controller/tests/Inside.h"
#include "tools/hostkit/EditorWindow.h"
#include "wrapperlib/src/GUI/PluginEditor.h"
#include "wrapperlib/src/GUI/RidedBaseView.h"
#include "wrapperlib/src/GUI/RidedUIBuilder.h"
#include "wrapperlib/src/GUI/RidedViewComp.h"
#include "wrapperlib/src/GUI/X11Window.h"
#include "wrapperlib/src/Params/ReservedParamIdTable.h"
#include "wrapperlib/src/VST3/BaseControllerMessageListener.h"
#include "wrapperlib/src/VST3/PluginMessageLoop.h"
#include "wrapperlib/src/VST3/ToolkitXErrors.h"
#include "wrapperlib/src/VST3/tests/EditTestSupport.h"
#include "wrapperlib/src/VST3/tests/Inside.h"
#include "wrapperlib/src/VST3/tests/LockedLog.h"
#include "wrapperlib/src/VST3/tests/ProductContent.h"
#include "wrapperlib/src/VeloranProcessor/PlugInsManager.h"

#include "pluginterfaces/gui/iplugview.h"
#include <gtest/gtest.h>

#include <X11/Xcursor/Xcursor.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>
// The toolkit's display connection.
#include <juce_gui_basics/native/x11/juce_linux_X11_Symbols.h>
#include <juce_gui_basics/native/x11/juce_linux_XWindowSystem.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

using Veloran::Inside;

namespace
{
using namespace Steinberg;
using Veloran::Inside;
using Veloran::WrapperLib::PluginMessageLoop;

class EditorViewTest : public Veloran::Quillon::Testing::ComponentTest
{
protected:
    void SetUp() override
    {
        CopyBundleFonts();
        Start(&mContext);
    }
    float GuiVisible()
    {
        float value = -1.0f;
        PluginMessageLoop::GetInstance().RunLocked([&] {
            value = mComponent->GetReservedInternalParamInterface(Veloran::WrapperLib::kReservedInternalGUIVisible, 0)
                        .GetValue()
                        .GetFloat();
        });
        return value;
    }
};

TEST_F(EditorViewTest, EmbedsOnlyInX11Windows)
{
    IPlugView* view = mComponent->createView(Vst::ViewType::kEditor);
    ASSERT_NE(view, nullptr);
    struct Case
    {
        const char* mType;
        tresult mAnswer;
    };
    for (const Case& c : {Case{kPlatformTypeX11EmbedWindowID, kResultTrue}, Case{"x11embedwindowid", kResultFalse},
                          Case{"X11EmbedWindowID ", kResultFalse}, Case{kPlatformTypeHWND, kResultFalse},
                          Case{kPlatformTypeNSView, kResultFalse}, Case{"", kResultFalse}})
        EXPECT_EQ(view->isPlatformTypeSupported(c.mType), c.mAnswer) << '"' << c.mType << '"';
    EXPECT_EQ(view->isPlatformTypeSupported(nullptr), kResultFalse);
    EXPECT_EQ(view->release(), 0u);
    EXPECT_EQ(Inside(*mComponent).GetPlugView(), nullptr) << "the component forgets the destroyed view";
}

TEST_F(EditorViewTest, TheSizeIsTheGuisOwn)
{
    IPlugView* view = mComponent->createView(Vst::ViewType::kEditor);
    ASSERT_NE(view, nullptr);
    ViewRect size{};
    ASSERT_EQ(view->getSize(&size), kResultTrue);
    EXPECT_EQ(size.getWidth(), 900);
    EXPECT_EQ(size.getHeight(), 580);
    EXPECT_EQ(view->getSize(nullptr), kResultFalse);
    EXPECT_EQ(view->canResize(), kResultFalse);
    ViewRect asked(10, 20, 300, 200);
    EXPECT_EQ(view->checkSizeConstraint(&asked), kResultTrue);
    EXPECT_EQ(asked.left, 10);
    EXPECT_EQ(asked.top, 20);
    EXPECT_EQ(asked.getWidth(), 900);
    EXPECT_EQ(asked.getHeight(), 580);
    EXPECT_EQ(view->checkSizeConstraint(nullptr), kResultFalse);
    EXPECT_EQ(view->onSize(nullptr), kResultOk);
    EXPECT_EQ(view->release(), 0u);
}

TEST_F(EditorViewTest, AHostileHostsCallsChangeNothing)
{
    IPlugView* view = mComponent->createView(Vst::ViewType::kEditor);
    ASSERT_NE(view, nullptr);
    // Removed before it was attached, attached to nothing, to another
    // platform, and to a window id that the X server does not know: refused
    // (the last would have left the editor invisible, or ended the host on
    // the X error).
    EXPECT_EQ(view->removed(), kResultOk);
    EXPECT_EQ(view->attached(nullptr, kPlatformTypeX11EmbedWindowID), kResultFalse);
    EXPECT_EQ(view->attached(reinterpret_cast<void*>(0x1234), kPlatformTypeHWND), kResultFalse);
    EXPECT_EQ(view->attached(reinterpret_cast<void*>(0x7FFFFF01), kPlatformTypeX11EmbedWindowID), kResultFalse);
    EXPECT_EQ(view->onKeyDown('a', 0, 0), kResultFalse) << "a view that is not shown uses no key";
    EXPECT_EQ(view->setFrame(nullptr), kResultOk);
    EXPECT_EQ(view->release(), 0u);
}

TEST_F(EditorViewTest, TheGuiVisibleStateFollowsAttachAndRemove)
{
    Veloran::HostKit::X11HostWindow window(900, 580);
    ASSERT_TRUE(window.IsOpen()) << "run under xvfb-run";
    IPlugView* view = mComponent->createView(Vst::ViewType::kEditor);
    ASSERT_NE(view, nullptr);
    // Attached twice without removed: the native window moves to the
    // second parent and stays one.
    ASSERT_EQ(view->attached(window.Handle(), kPlatformTypeX11EmbedWindowID), kResultOk);
    ASSERT_EQ(view->attached(window.Handle(), kPlatformTypeX11EmbedWindowID), kResultOk);
    EXPECT_TRUE(WaitFor([&] { return GuiVisible() == 1.0f; }));
    EXPECT_EQ(view->removed(), kResultOk);
    EXPECT_TRUE(WaitFor([&] { return GuiVisible() == 0.0f; }));
    // And again: a host may show and hide the same view any number of times.
    ASSERT_EQ(view->attached(window.Handle(), kPlatformTypeX11EmbedWindowID), kResultOk);
    EXPECT_TRUE(WaitFor([&] { return GuiVisible() == 1.0f; }));
    EXPECT_EQ(view->removed(), kResultOk);
    EXPECT_EQ(view->release(), 0u);
}

// The attached editor is drawn by the root's OpenGL context; removed, it has
// none, and a GUI rebuilt in the open view gets a context of its own.
TEST_F(EditorViewTest, TheAttachedEditorDrawsThroughTheRootsOpenGLContext)
{
    using Veloran::Quillon::Testing::OnMessageThread;
    namespace UI = Veloran::JuceVeloranLib::DeclarativeUI;
    Veloran::HostKit::X11HostWindow window(900, 580);
    ASSERT_TRUE(window.IsOpen()) << "run under xvfb-run";
    IPlugView* view = mComponent->createView(Vst::ViewType::kEditor);
    ASSERT_NE(view, nullptr);
    auto* editor = dynamic_cast<Veloran::WrapperLib::PluginEditor*>(mComponent->GetEditorHost());
    ASSERT_NE(editor, nullptr);
    const auto holder = [&] {
        return OnMessageThread(
            [&] { return Inside<UI::ViewComp>(*editor->GetRootComponent()).GetOpenGLContextHolder(); });
    };
    const auto rendering = [&] {
        window.Pump();
        return OnMessageThread([&] {
            UI::OpenGLContextHolder* context =
                Inside<UI::ViewComp>(*editor->GetRootComponent()).GetOpenGLContextHolder();
            return context != nullptr && context->IsRendering() && context->GetFramesRendered() > 0;
        });
    };
    EXPECT_EQ(holder(), nullptr) << "no context before the attach";
    ASSERT_EQ(view->attached(window.Handle(), kPlatformTypeX11EmbedWindowID), kResultOk);
    EXPECT_NE(holder(), nullptr);
    EXPECT_TRUE(WaitFor(rendering)) << "the context draws no frame";
    EXPECT_TRUE(OnMessageThread([&] { return mComponent->BuildGui(false); }));
    EXPECT_NE(holder(), nullptr) << "the rebuilt GUI in the open view";
    EXPECT_TRUE(WaitFor(rendering)) << "the rebuilt GUI's context draws no frame";
    EXPECT_EQ(view->removed(), kResultOk);
    EXPECT_EQ(holder(), nullptr) << "the removed view keeps a context";
    ASSERT_EQ(view->attached(window.Handle(), kPlatformTypeX11EmbedWindowID), kResultOk);
    EXPECT_TRUE(WaitFor(rendering)) << "attached again, the context draws no frame";
    EXPECT_EQ(view->removed(), kResultOk);
    EXPECT_EQ(view->release(), 0u);
}

namespace
{
// The host's side of a view's size requests: recorded, applied by the test.
class RecordingPlugFrame final : public IPlugFrame
{
public:
    tresult PLUGIN_API resizeView(IPlugView*, ViewRect* size) override
    {
        std::lock_guard lock(mMutex);
        mAsked.push_back({size->getWidth(), size->getHeight()});
        return kResultTrue;
    }
    std::vector<std::pair<int, int>> Asked()
    {
        std::lock_guard lock(mMutex);
        return mAsked;
    }
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        if (FUnknownPrivate::iidEqual(iid, IPlugFrame::iid) || FUnknownPrivate::iidEqual(iid, FUnknown::iid))
        {
            *obj = static_cast<IPlugFrame*>(this);
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

private:
    std::mutex mMutex;
    std::vector<std::pair<int, int>> mAsked;
};
} // namespace

// A host that embeds the view's window sizes it to its own window and refuses
// the window's own requests, as a DAW's embedding widget does. The editor
// keeps the size it chose (the host never resizes it freely), and a zoom
// step reaches the host whatever the window kept: at once to grow (a bigger
// frame cannot show before the host's window grows), once the smaller frame
// is painted in the window as it is to shrink. With the OpenGL context the
// refusal can come before any frame at the new size.
TEST_F(EditorViewTest, AZoomStepReachesAHostWhoseWindowRefusesTheViewsOwnSize)
{
    using Veloran::HostKit::X11HostWindow;
    using Veloran::Quillon::Testing::OnMessageThread;
    X11HostWindow window(900, 580);
    ASSERT_TRUE(window.IsOpen()) << "run under xvfb-run";
    window.SizeChildren();
    IPlugView* view = mComponent->createView(Vst::ViewType::kEditor);
    ASSERT_NE(view, nullptr);
    auto& base = *dynamic_cast<Veloran::WrapperLib::RidedBaseView*>(view);
    RecordingPlugFrame frame;
    ASSERT_EQ(view->setFrame(&frame), kResultOk);
    ASSERT_EQ(view->attached(window.Handle(), kPlatformTypeX11EmbedWindowID), kResultOk);
    const auto rootSize = [&] {
        return OnMessageThread([&] {
            const juce::Component* root = Inside(base).GetRootComponent();
            return std::pair{root->getWidth(), root->getHeight()};
        });
    };
    const auto viewSize = [&] { return OnMessageThread([&] { return std::pair{base.getWidth(), base.getHeight()}; }); };
    auto* editor = dynamic_cast<Veloran::WrapperLib::PluginEditor*>(mComponent->GetEditorHost());
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(WaitFor([&] {
        window.Pump();
        return OnMessageThread([&] { return editor->GetRootComponent()->HasFrameRendered(); });
    })) << "the context draws no frame";
    // Before the host sizes it, an embedding widget's window is 1x1.
    window.Resize(1, 1);
    EXPECT_TRUE(WaitFor([&] {
        window.Pump();
        return viewSize() == std::pair{1, 1};
    }));
    EXPECT_EQ(rootSize(), (std::pair{900, 580})) << "the editor follows the host window's own size";
    window.Resize(900, 580);
    EXPECT_TRUE(WaitFor([&] {
        window.Pump();
        return viewSize() == std::pair{900, 580};
    }));
    EXPECT_EQ(rootSize(), (std::pair{900, 580}));
    EXPECT_TRUE(frame.Asked().empty()) << "the editor asked for the size the host window had: "
                                       << frame.Asked().front().first;
    struct Step
    {
        bool mLarger;
        std::pair<int, int> mSize;
    };
    for (const Step& step : {Step{true, {1125, 725}}, Step{false, {900, 580}}, Step{false, {675, 435}}})
    {
        SCOPED_TRACE(step.mSize.first);
        const std::size_t asked = frame.Asked().size();
        PluginMessageLoop::GetInstance().RunLocked([&] {
            if (step.mLarger)
                base.GetBuilder()->SelectNextResolution();
            else
                base.GetBuilder()->SelectPreviousResolution();
            // The host's widget puts the window back before any frame is
            // painted at the size asked for.
            base.setBounds(0, 0, window.Width(), window.Height());
        });
        EXPECT_TRUE(WaitFor([&] { return frame.Asked().size() > asked; })) << "the host was never asked";
        ASSERT_EQ(frame.Asked().size(), asked + 1);
        EXPECT_EQ(frame.Asked().back(), step.mSize);
        EXPECT_EQ(rootSize(), step.mSize) << "the editor took the window's size";
        // The host grows or shrinks its window, and tells the view.
        window.Resize(step.mSize.first, step.mSize.second);
        ViewRect size(0, 0, step.mSize.first, step.mSize.second);
        EXPECT_EQ(view->onSize(&size), kResultOk);
        EXPECT_TRUE(WaitFor([&] {
            window.Pump();
            return viewSize() == step.mSize;
        }));
    }
    EXPECT_EQ(view->removed(), kResultOk);
    EXPECT_EQ(view->setFrame(nullptr), kResultOk);
    EXPECT_EQ(view->release(), 0u);
}

namespace
{
std::atomic<int> gHostErrors{0};
int HostHandler(Display*, XErrorEvent*)
{
    ++gHostErrors;
    return 0;
}
// A request that fails: the tree of a window that is not there.
void AskForAWindowThatIsGone(Display* display)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, 0x7FFFFF01, &root, &parent, &children, &count) != 0 && children != nullptr)
        XFree(children);
    XSync(display, False);
}
} // namespace

// A host's toolkit ends the process on any X error its handler sees, and the
// X library has one handler for the process: an error of the editor's own
// requests (they race with windows the host destroys) must never reach it,
// and the host's own errors still do.
TEST_F(EditorViewTest, TheEditorsXErrorsNeverReachTheHostsHandler)
{
    using Veloran::Quillon::Testing::OnMessageThread;
    Veloran::HostKit::X11HostWindow window(900, 580);
    ASSERT_TRUE(window.IsOpen()) << "run under xvfb-run";
    const XErrorHandler before = XSetErrorHandler(HostHandler);
    gHostErrors = 0;
    IPlugView* view = mComponent->createView(Vst::ViewType::kEditor);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->attached(window.Handle(), kPlatformTypeX11EmbedWindowID), kResultOk);
    // The toolkit puts a handler of its own in place for a moment while the
    // render thread makes the OpenGL context, and takes every error then:
    // the errors below are made once the context draws, or there is none.
    auto* editor = dynamic_cast<Veloran::WrapperLib::PluginEditor*>(mComponent->GetEditorHost());
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(WaitFor([&] {
        window.Pump();
        return OnMessageThread([&] {
            namespace UI = Veloran::JuceVeloranLib::DeclarativeUI;
            UI::OpenGLContextHolder* context =
                Inside<UI::ViewComp>(*editor->GetRootComponent()).GetOpenGLContextHolder();
            return context == nullptr || !context->HasContext() ||
                   (context->IsRendering() && context->GetFramesRendered() > 0);
        });
    }));
    const int kept = Veloran::WrapperLib::ToolkitXErrors::ErrorsKept();
    PluginMessageLoop::GetInstance().RunLocked([&] {
        Display* toolkit = juce::XWindowSystem::getInstance()->getDisplay();
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        AskForAWindowThatIsGone(toolkit);
    });
    EXPECT_EQ(gHostErrors.load(), 0) << "the editor's error reached the host's handler";
    // At least that one: the toolkit's own requests about the window holding
    // the focus (another test's, on a shared server) may raise more meanwhile.
    EXPECT_GE(Veloran::WrapperLib::ToolkitXErrors::ErrorsKept(), kept + 1);
    Display* host = XOpenDisplay(nullptr);
    ASSERT_NE(host, nullptr);
    AskForAWindowThatIsGone(host);
    EXPECT_EQ(gHostErrors.load(), 1) << "the host's own error did not reach its handler";
    XCloseDisplay(host);
    EXPECT_EQ(view->removed(), kResultOk);
    EXPECT_EQ(view->release(), 0u);
    XSetErrorHandler(before);
}

// A click on the editor gives it the keys: even where the host's toolkit,
// told by a click-to-focus window manager to take the focus for the same
// click, puts it on a window of its own just after the editor took it. The
// focus a click on the host's own widgets gives (the window manager focuses
// the top level first) and the one another application's window takes stay
// where they went.
TEST_F(EditorViewTest, TheFocusTheHostTakesInAnswerToTheEditorsOwnClickComesBack)
{
    using Veloran::HostKit::X11HostWindow;
    using Veloran::Quillon::Testing::OnMessageThread;
    X11HostWindow window(900, 580);
    ASSERT_TRUE(window.IsOpen()) << "run under xvfb-run";
    void* hostsOwn = window.OwnFocusWindow();
    ASSERT_NE(hostsOwn, nullptr);
    Veloran::Quillon::Testing::XUser user;
    ASSERT_TRUE(user.IsOpen());
    IPlugView* view = mComponent->createView(Vst::ViewType::kEditor);
    ASSERT_NE(view, nullptr);
    auto& base = *dynamic_cast<Veloran::WrapperLib::RidedBaseView*>(view);
    RecordingPlugFrame frame;
    ASSERT_EQ(view->setFrame(&frame), kResultOk);
    ASSERT_EQ(view->attached(window.Handle(), kPlatformTypeX11EmbedWindowID), kResultOk);
    // Shown: its frame is on the host's window, with OpenGL or without.
    ASSERT_TRUE(WaitFor([&] {
        window.Pump();
        const std::uint32_t pixel = window.PixelAt(8, 8);
        return OnMessageThread([&] { return base.isShowing(); }) && pixel != X11HostWindow::kBackground &&
               pixel != 0xFF000000u;
    }));
    // Made after: it lies over the host window's top left corner.
    X11HostWindow otherApplication(200, 100);
    const auto viewWindow = reinterpret_cast<unsigned long>(OnMessageThread([&] { return base.getWindowHandle(); }));
    const auto editorFocused = [&] { return OnMessageThread([&] { return base.hasKeyboardFocus(true); }); };
    // The status line, where a click changes nothing.
    const juce::Point<int> statusLine = user.OriginOf(reinterpret_cast<void*>(viewWindow)) + juce::Point<int>(200, 572);

    struct Case
    {
        const char* mWhat;
        std::function<void()> mTake;
        unsigned long mHolder;
    };
    const Case cases[] = {
        {"the host's toolkit answers the window manager", [&] { window.Focus(hostsOwn); }, viewWindow},
        {"a click on the host's own widget",
         [&] {
             window.Focus(window.Handle());
             window.Focus(hostsOwn);
         },
         reinterpret_cast<unsigned long>(hostsOwn)},
        {"another application's window", [&] { otherApplication.Focus(otherApplication.Handle()); },
         reinterpret_cast<unsigned long>(otherApplication.Handle())},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        user.Click(statusLine);
        ASSERT_TRUE(WaitFor([&] {
            window.Pump();
            return window.FocusedWindow() == viewWindow && editorFocused();
        })) << "the click gave the editor no focus";
        c.mTake();
        // Once the editor has handled the loss, what it does about it is done.
        EXPECT_TRUE(WaitFor([&] {
            window.Pump();
            return window.FocusedWindow() == c.mHolder && editorFocused() == (c.mHolder == viewWindow);
        }));
        Veloran::WrapperLib::PluginMessageLoop::GetInstance().RunLocked([] {});
        Veloran::WrapperLib::X11Window::Sync();
        EXPECT_EQ(window.FocusedWindow(), c.mHolder);
    }

    // The keys reach the editor after its focus came back: Ctrl and the
    // keypad's + zoom in.
    user.Click(statusLine);
    ASSERT_TRUE(WaitFor([&] {
        window.Pump();
        return window.FocusedWindow() == viewWindow;
    }));
    window.Focus(hostsOwn);
    ASSERT_TRUE(WaitFor([&] {
        window.Pump();
        return window.FocusedWindow() == viewWindow && editorFocused();
    }));
    user.AutoRepeat(false);
    constexpr unsigned kControl = 37;
    constexpr unsigned kKeypadPlus = 86;
    user.Key(kControl, true);
    user.Key(kKeypadPlus, true);
    user.Key(kKeypadPlus, false);
    user.Key(kControl, false);
    user.AutoRepeat(true);
    EXPECT_TRUE(WaitFor([&] {
        window.Pump();
        return !frame.Asked().empty();
    })) << "the keys never reached the editor";
    if (!frame.Asked().empty())
        EXPECT_EQ(frame.Asked().back(), (std::pair{1125, 725}));
    EXPECT_EQ(view->removed(), kResultOk);
    EXPECT_EQ(view->setFrame(nullptr), kResultOk);
    EXPECT_EQ(view->release(), 0u);
}

// Shown already, the host's window gets the first frame during the attach;
// shown only after it, at the window watch's next look. While it is hidden
// no frame counts as the first: one put on it then would be lost.
TEST_F(EditorViewTest, TheFirstFrameGoesOnTheHostsWindowOnceItShows)
{
    using Veloran::HostKit::X11HostWindow;
    using Veloran::Quillon::Testing::OnMessageThread;
    for (const bool shownBefore : {true, false})
    {
        SCOPED_TRACE(shownBefore ? "shown before the attach" : "shown after the attach");
        X11HostWindow window(900, 580);
        ASSERT_TRUE(window.IsOpen()) << "run under xvfb-run";
        if (!shownBefore)
            window.Hide();
        IPlugView* view = mComponent->createView(Vst::ViewType::kEditor);
        ASSERT_NE(view, nullptr);
        auto& base = *dynamic_cast<Veloran::WrapperLib::RidedBaseView*>(view);
        const int framesBefore = Inside(base).GetFramesPainted();
        ASSERT_EQ(view->attached(window.Handle(), kPlatformTypeX11EmbedWindowID), kResultOk);
        const auto due = [&] { return OnMessageThread([&] { return Inside(base).IsFirstFrameDue(); }); };
        if (shownBefore)
        {
            EXPECT_GT(Inside(base).GetFramesPainted(), framesBefore) << "no frame during the attach";
            EXPECT_FALSE(due());
        }
        else
        {
            const int ticks = Inside(base).GetWatchTicks();
            EXPECT_TRUE(WaitFor([&] { return Inside(base).GetWatchTicks() >= ticks + 3; }));
            EXPECT_TRUE(due()) << "a frame on the hidden window counted as the first";
            window.Show();
            EXPECT_TRUE(WaitFor([&] { return !due(); }));
        }
        EXPECT_TRUE(WaitFor([&] {
            window.Pump();
            const std::uint32_t pixel = window.PixelAt(8, 8);
            return pixel != X11HostWindow::kBackground && pixel != 0xFF000000u;
        })) << "the editor's frame never showed";
        EXPECT_EQ(view->removed(), kResultOk);
        EXPECT_EQ(view->release(), 0u);
    }
}

// Built, the editor asks for the keyboard focus until the focus is in it,
// which it can take only once it shows.
TEST_F(EditorViewTest, TheEditorAsksForTheKeyboardFocusUntilItHasIt)
{
    using Veloran::Quillon::Testing::OnMessageThread;
    using Veloran::WrapperLib::BaseControllerMessageListener;
    Veloran::HostKit::X11HostWindow window(900, 580);
    ASSERT_TRUE(window.IsOpen()) << "run under xvfb-run";
    IPlugView* view = mComponent->createView(Vst::ViewType::kEditor);
    ASSERT_NE(view, nullptr);
    auto* editor = dynamic_cast<Veloran::WrapperLib::PluginEditor*>(mComponent->GetEditorHost());
    ASSERT_NE(editor, nullptr);
    BaseControllerMessageListener* listener = mComponent->GetMessageListener();
    ASSERT_NE(listener, nullptr);
    const auto asking = [&] {
        return OnMessageThread(
            [&] { return listener->isTimerRunning(BaseControllerMessageListener::kTimerKeyboardFocus); });
    };
    const auto focusInEditor = [&] {
        return OnMessageThread([&] {
            for (juce::Component* c = juce::Component::getCurrentlyFocusedComponent(); c != nullptr;
                 c = c->getParentComponent())
                if (c == editor->GetRootComponent())
                    return true;
            return false;
        });
    };
    EXPECT_TRUE(asking()) << "the built editor does not ask for the focus";
    EXPECT_FALSE(focusInEditor());
    ASSERT_EQ(view->attached(window.Handle(), kPlatformTypeX11EmbedWindowID), kResultOk);
    void* editorWindow =
        OnMessageThread([&] { return editor->GetRootComponent()->getTopLevelComponent()->getWindowHandle(); });
    EXPECT_TRUE(Veloran::Quillon::Testing::GiveXFocus(window, editorWindow));
    EXPECT_TRUE(WaitFor([&] {
        window.Pump();
        return focusInEditor() && !asking();
    })) << "the editor still asks for the focus";
    EXPECT_EQ(view->removed(), kResultOk);
    EXPECT_EQ(view->release(), 0u);
}

// A change of the display's scale reaches the editor view, which takes the
// images of the resolution that suits the new scale: the largest for a
// display twice as dense, the editor's own again when the scale is back.
TEST_F(EditorViewTest, ADisplayScaleChangeReloadsTheImagesForTheNewScale)
{
    using Veloran::JuceVeloranLib::VeloranImageManager;
    using Veloran::Quillon::Testing::OnMessageThread;
    Veloran::HostKit::X11HostWindow window(900, 580);
    ASSERT_TRUE(window.IsOpen()) << "run under xvfb-run";
    IPlugView* view = mComponent->createView(Vst::ViewType::kEditor);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->attached(window.Handle(), kPlatformTypeX11EmbedWindowID), kResultOk);
    const auto sizeName = [] {
        return OnMessageThread([] { return Inside(*CSingleton<VeloranImageManager>::GetInstance()).GetSizeName(); });
    };
    const auto setScale = [](float scale) {
        OnMessageThread([scale] {
            juce::Desktop::getInstance().setGlobalScaleFactor(scale);
            return true;
        });
    };
    EXPECT_TRUE(WaitFor([&] { return sizeName() == "100%"; })) << sizeName();
    setScale(2.0f);
    EXPECT_TRUE(WaitFor([&] { return sizeName() == "150%"; })) << sizeName();
    setScale(1.0f);
    EXPECT_TRUE(WaitFor([&] { return sizeName() == "100%"; })) << sizeName();
    EXPECT_EQ(view->removed(), kResultOk);
    EXPECT_EQ(view->release(), 0u);
}

TEST_F(EditorViewTest, OneViewShowsTheGuiAtATime)
{
    IPlugView* first = mComponent->createView(Vst::ViewType::kEditor);
    IPlugView* second = mComponent->createView(Vst::ViewType::kEditor);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ViewRect size{};
    EXPECT_EQ(second->getSize(&size), kResultTrue);
    EXPECT_EQ(first->getSize(&size), kResultFalse) << "the older view lost the GUI to the newer one";
    EXPECT_EQ(Inside(*mComponent).GetPlugView(), second);
    // The older view going away leaves the current one alone.
    EXPECT_EQ(first->release(), 0u);
    EXPECT_EQ(Inside(*mComponent).GetPlugView(), second);
    EXPECT_EQ(second->getSize(&size), kResultTrue);
    EXPECT_EQ(second->release(), 0u);
    EXPECT_EQ(Inside(*mComponent).GetPlugView(), nullptr);
}

// A view's destruction says so once: the base view's line, not the editor
// view's beside it.
TEST_F(EditorViewTest, AViewsDestructionIsLoggedOnce)
{
    Veloran::WrapperLib::Testing::LockedLog log("LogInRelease 1\nLogOutputColors 0\ngui notice\n");
    IPlugView* view = mComponent->createView(Vst::ViewType::kEditor);
    ASSERT_NE(view, nullptr);
    log.Clear();
    EXPECT_EQ(view->release(), 0u);
    const std::string text = log.Text();
    std::size_t lines = 0;
    for (std::size_t at = text.find("DTOR BaseView"); at != std::string::npos; at = text.find("DTOR BaseView", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << text;
}

// The GUI built again through the component while a view is open shows in
// that view, at its size, built with the component's engine-cache state.
TEST_F(EditorViewTest, AGuiBuiltWithTheViewOpenShowsInIt)
{
    using Veloran::Quillon::Testing::OnMessageThread;
    IPlugView* view = mComponent->createView(Vst::ViewType::kEditor);
    ASSERT_NE(view, nullptr);
    auto& base = *dynamic_cast<Veloran::WrapperLib::RidedBaseView*>(view);
    auto* editor = dynamic_cast<Veloran::WrapperLib::PluginEditor*>(mComponent->GetEditorHost());
    ASSERT_NE(editor, nullptr);
    Veloran::WrapperLib::PlugInsManager* plugins = Inside(*mComponent).GetPlugInsManager();
    ASSERT_NE(plugins, nullptr);
    const bool enginesReady = plugins->mEnginesReady.load();
    for (const bool cache : {true, false})
    {
        SCOPED_TRACE(cache ? "engine cache" : "no engine cache");
        plugins->mEnginesReady.store(cache);
        EXPECT_TRUE(OnMessageThread([&] { return mComponent->BuildGui(false); }));
        PluginMessageLoop::GetInstance().RunLocked([&] {
            Veloran::WrapperLib::RidedViewComp* root = editor->GetRootComponent();
            ASSERT_NE(root, nullptr);
            EXPECT_EQ(root->getParentComponent(), static_cast<juce::Component*>(&base));
            EXPECT_EQ(Inside(base).GetRootComponent(), root);
            EXPECT_EQ(base.getName(), juce::String("JUCE_BASE_VIEW"));
            EXPECT_EQ(base.GetBuilder(), Inside(*editor).GetBuilder());
            EXPECT_EQ(Inside(*editor).GetBuilder()->GetBuildContext().mHostNumber, cache ? 1 : 0);
        });
        ViewRect size{};
        EXPECT_EQ(view->getSize(&size), kResultTrue);
        EXPECT_EQ(size.getWidth(), 900);
        EXPECT_EQ(size.getHeight(), 580);
    }
    plugins->mEnginesReady.store(enginesReady);
    EXPECT_EQ(view->release(), 0u);
}

// A rebuild takes the GUI-build guard for itself, and leaves it held when a
// build around it (createView's) holds it already.
TEST_F(EditorViewTest, ARebuildReleasesOnlyTheBuildGuardItTook)
{
    using Veloran::Quillon::Testing::OnMessageThread;
    IPlugView* view = mComponent->createView(Vst::ViewType::kEditor);
    ASSERT_NE(view, nullptr);
    auto* editor = dynamic_cast<Veloran::WrapperLib::PluginEditor*>(mComponent->GetEditorHost());
    ASSERT_NE(editor, nullptr);
    for (const bool held : {false, true})
    {
        SCOPED_TRACE(held ? "held by a build" : "not held");
        EXPECT_TRUE(OnMessageThread([&] {
            mComponent->SetGuiBuilding(held);
            const bool built = editor->RebuildGui();
            return built && mComponent->IsBuildingSlotView(0) == held;
        }));
    }
    OnMessageThread([&] {
        mComponent->SetGuiBuilding(false);
        return true;
    });
    EXPECT_EQ(view->release(), 0u);
}

TEST_F(EditorViewTest, TheBuilderResolvesTheInstrumentsParameterNames)
{
    IPlugView* view = mComponent->createView(Vst::ViewType::kEditor);
    ASSERT_NE(view, nullptr);
    auto* editor = dynamic_cast<Veloran::WrapperLib::PluginEditor*>(mComponent->GetEditorHost());
    ASSERT_NE(editor, nullptr);
    Veloran::WrapperLib::RidedUIBuilder& builder = *Inside(*editor).GetBuilder();
    EXPECT_TRUE(builder.GetLastError().empty()) << builder.GetLastError();
    PluginMessageLoop::GetInstance().RunLocked([&] {
        bool internal = false;
        const std::uint32_t cutoff = builder.GetParamIdx("Cutoff Bar", "Filter Cutoff", internal);
        EXPECT_NE(cutoff, 0xFFFFFFFFu);
        EXPECT_FALSE(internal);
        // Strict mode (the editor's): a name the instrument lacks ends the build with its text.
        try
        {
            builder.GetParamIdx("Knob1", "Cutoff Frequency", internal);
            ADD_FAILURE() << "no error for an unknown name";
        }
        catch (const Veloran::CException& error)
        {
            EXPECT_NE(std::string(error.what())
                          .find("Vst Parameter (name:Cutoff Frequency,idx:-1) not defined for "
                                "component Knob1"),
                      std::string::npos)
                << error.what();
        }
        builder.SetFlags(0);
        internal = true;
        EXPECT_EQ(builder.GetParamIdx("Knob1", "Cutoff Frequency", internal), 0xFFFFFFFFu);
        EXPECT_TRUE(internal) << "a name not found leaves the flag alone";
        builder.SetFlags(Veloran::WrapperLib::RidedUIBuilder::kStrictParameters);
    });
    EXPECT_EQ(view->release(), 0u);
}
} // namespace
