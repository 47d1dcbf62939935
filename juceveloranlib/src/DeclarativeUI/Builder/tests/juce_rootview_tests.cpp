// The root view and the view that hosts it as the editor host uses them:
// loading errors in the GUI's pop-up or the panel, the height clamp, the
// rebuild's wait, display-scale changes, the rendering slot and the debug
// window.

#include "BuilderTestSupport.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/Inside.h"
#include "juceveloranlib/src/DeclarativeUI/Components/tests/ComponentsTestSupport.h"
#include "juceveloranlib/src/DeclarativeUI/Components/tests/Inside.h"

#include <climits>

using namespace BuilderTest;
using ComponentsTest::Pump;
using Veloran::Inside;

namespace
{
// The GUI's message pop-up, as far as the root view uses it.
class FakePopup : public UI::SmartComponent, public UI::ILoadingErrorPopup
{
public:
    explicit FakePopup(const std::string& name) : SmartComponent(name) {}
    // Keeps the last texts and counts the calls, so a test can tell an error shown once from one
    // shown twice.
    void ShowLoadingError(const std::string& title, const std::string& message) override
    {
        mTitle = title;
        mMessage = message;
        ++mShown;
    }
    void UpdateLayoutForOpenGL() override { ++mLayouts; }
    std::string mTitle;
    std::string mMessage;
    int mShown = 0;
    int mLayouts = 0;
};

// A component that follows the display's scale.
class ScaledLabel : public UI::SmartComponent, public UI::IDisplayScaleListener
{
public:
    explicit ScaledLabel(const std::string& name) : SmartComponent(name) {}
    void OnDisplayScaleChanged(float scale) override { mScales.push_back(scale); }
    // Counts the update and then hands it to the base class, so the usual handling still takes
    // place.
    void PropagateViewUpdate() override
    {
        ++mViewUpdates;
        SmartComponent::PropagateViewUpdate();
    }
    std::vector<float> mScales;
    int mViewUpdates = 0;
};

// Adds nothing but the interface by which the about box is recognised; a component that merely has
// the right title is not enough.
class AboutPanel : public UI::SmartComponent, public UI::IAboutPanel
{
public:
    AboutPanel() : SmartComponent("AboutPanel") {}
};

// The instrument's builder with its own widgets: "test_popup", "test_scaled", "test_about".
class WidgetBuilder : public TestBuilder
{
public:
    using TestBuilder::TestBuilder;
    UI::SmartComponent* CreateSpecificComponent(const XmlTools::Node* node, const std::string& title,
                                                bool& buildChildren) override
    {
        // Set for each node, so children nested in a component are built too. Names not listed
        // below return null and fall to the builder's own types, such as label and smartcomponent.
        buildChildren = true;
        const std::string_view name = UI::NameOf(node);
        if (name == "test_popup")
            return new FakePopup(title);
        if (name == "test_scaled")
            return new ScaledLabel(title);
        if (name == "test_about")
            return new AboutPanel();
        return nullptr;
    }
};

// The editor host's view: counts its sizes and rebuilds.
class HostView : public UI::BaseView
{
public:
    HostView(UI::ViewComp* root, UI::UIBuilder* builder, bool loaded) : BaseView("Host View", root, builder, loaded) {}
    // The base class lays out first, then the call is counted. The count shows whether one change
    // of size reaches the host once or several times.
    void resized() override
    {
        BaseView::resized();
        ++mResizes;
    }
    // Stands in for the real rebuild: the tree is left as it is, so pointers to its components
    // stay valid across the call.
    bool Rebuild() override
    {
        ++mRebuilds;
        return true;
    }
    int mResizes = 0;
    int mRebuilds = 0;
};

// Wraps the components in a page of 300x200 with no resolutions node.
std::string Gui(const std::string& components)
{
    return "<rootnode><components x=\"0\" y=\"0\" w=\"300\" h=\"200\">" + components + "</components></rootnode>";
}

// Builds a GUI and keeps the result instead of checking it, since several tests need a build that
// fails. The components made before the failure can still be found afterwards.
struct Editor
{
    explicit Editor(const std::string& xml, const std::string& name) : mBuilder(&mRoot)
    {
        mResult = mBuilder.BuildUI(WriteFile(ScratchDir(name) + "gui.xml", xml));
    }
    // The builder is destroyed before the root, so the components are cleared while it still
    // exists.
    ~Editor() { mRoot.ClearSmartChildren(); }
    UI::ViewComp mRoot;
    WidgetBuilder mBuilder;
    bool mResult = false;
};
} // namespace

// ---- Loading errors ------------------------------------------------------------------------------

TEST(RootView, LoadingErrorGoesToTheGuisMessagePopup)
{
    // Two labels share the title A, and that duplicate fails the build. The pop-up comes before
    // them and inside another component, so it already exists and has to be found below the top
    // level.
    Editor editor(Gui("<smartcomponent title=\"Panel\" x=\"0\" y=\"0\" w=\"300\" h=\"200\">"
                      "<test_popup title=\"MessagePopup\" x=\"10\" y=\"10\" w=\"100\" h=\"50\"/></smartcomponent>"
                      "<label title=\"A\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/><label title=\"A\" x=\"0\" y=\"0\" "
                      "w=\"10\" h=\"10\"/>"),
                  "popup");
    ASSERT_FALSE(editor.mResult);
    // The view is told that the GUI is loaded although the build failed. The error is taken from
    // the builder when the host view is set.
    HostView view(&editor.mRoot, &editor.mBuilder, true);
    view.SetHostView();
    auto* popup = dynamic_cast<FakePopup*>(editor.mBuilder.FindComponent("MessagePopup"));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->mShown, 1);
    EXPECT_EQ(popup->mTitle, "Error on GUI loading");
    EXPECT_EQ(popup->mMessage, editor.mBuilder.GetLastError());
    EXPECT_NE(popup->mMessage.find("Component A already found."), std::string::npos);
    EXPECT_TRUE(Inside<UI::BaseView>(view).IsLoaded()) << "the pop-up shows the error, not the panel";
    EXPECT_EQ(editor.mRoot.GetErrorPopup(), popup);
    EXPECT_EQ(editor.mRoot.getParentComponent(), &view);
    EXPECT_EQ(editor.mRoot.GetHostView(), &view);
    EXPECT_EQ(editor.mBuilder.GetHostView(), &view);
    EXPECT_EQ(view.getName(), juce::String("Host View"));
    // The context attached, the pop-up showing the error lays itself out again.
    EXPECT_EQ(popup->mLayouts, 0);
    // Attaching lays out the pop-up that is showing the error, once. The context is detached again
    // before the view and the editor go.
    editor.mRoot.AttachOpenGL();
    EXPECT_EQ(popup->mLayouts, 1);
    editor.mRoot.DetachOpenGL();
}

namespace
{
// A GUI that fails to build with no pop-up of the message class to show it:
// the host view stays unloaded and paints the error on the panel.
void ExpectThePanelToShowTheError(const std::string& components, const std::string& name)
{
    Editor editor(Gui(components), name);
    ASSERT_FALSE(editor.mResult);
    HostView view(&editor.mRoot, &editor.mBuilder, true);
    view.SetHostView();
    // The view was created as loaded, so this shows that setting the host view took the flag back.
    EXPECT_FALSE(Inside<UI::BaseView>(view).IsLoaded());
    EXPECT_EQ(editor.mRoot.GetErrorPopup(), nullptr);
}
} // namespace

TEST(RootView, WithoutAPopupTheHostPaintsThePanel)
{
    // An ASSERT that fails in the helper returns from the helper alone; this wrapper ends the test
    // as well.
    ASSERT_NO_FATAL_FAILURE(ExpectThePanelToShowTheError(
        "<label title=\"A\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/><label title=\"A\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>",
        "panel"));

    // A good build: loaded, nothing shown.
    Editor good(Gui("<test_popup title=\"MessagePopup\" x=\"10\" y=\"10\" w=\"100\" h=\"50\"/>"), "panel_good");
    ASSERT_TRUE(good.mResult) << good.mBuilder.GetLastError();
    // The opposite start: created as not loaded, the view becomes loaded once it is set on a good
    // build.
    HostView goodView(&good.mRoot, &good.mBuilder, false);
    goodView.SetHostView();
    EXPECT_TRUE(Inside<UI::BaseView>(goodView).IsLoaded());
    EXPECT_EQ(dynamic_cast<FakePopup*>(good.mBuilder.FindComponent("MessagePopup"))->mShown, 0);
}

TEST(RootView, APopupOfAnotherClassLeavesTheErrorToThePanel)
{
    // The title is right, but a plain smartcomponent does not implement the error pop-up
    // interface. The title alone must not be enough for the root to pick it.
    ExpectThePanelToShowTheError("<smartcomponent title=\"MessagePopup\" x=\"10\" y=\"10\" w=\"100\" h=\"50\"/>"
                                 "<label title=\"A\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/><label title=\"A\" "
                                 "x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>",
                                 "other_popup");
}

// ---- Sizes ---------------------------------------------------------------------------------------

TEST(RootView, HeightIsClampedToTheScreenAndTheHostFollowsOnce)
{
    Editor editor(Gui(""), "clamp");
    ASSERT_TRUE(editor.mResult) << editor.mBuilder.GetLastError();
    HostView view(&editor.mRoot, &editor.mBuilder, true);
    view.SetHostView();
    const juce::Displays::Display* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE(display, nullptr);
    const int screen = display->userArea.getHeight();
    // The root lies at the top, so the whole height of the work area is available to it.
    EXPECT_EQ(editor.mRoot.GetMaxHeight(), screen);

    // Setting the host view may already have sized the view, so counting starts afresh here.
    view.mResizes = 0;
    // Asks for 500 pixels more than the work area has. The root is cut to the limit but keeps the
    // height asked for, and the host takes the clamped size in a single step. A second resize
    // would mean that the unclamped size had reached it first.
    editor.mRoot.SetSize(320, screen + 500);
    EXPECT_EQ(editor.mRoot.getHeight(), screen);
    EXPECT_EQ(editor.mRoot.GetRequestedHeight(), screen + 500);
    EXPECT_EQ(view.getBounds(), juce::Rectangle<int>(0, 0, 320, screen));
    EXPECT_EQ(view.mResizes, 1);

    // A height below the limit is taken as it is, without a trace of the earlier clamp.
    editor.mRoot.SetSize(200, 100);
    EXPECT_EQ(editor.mRoot.getBounds(), juce::Rectangle<int>(0, 0, 200, 100));
    EXPECT_EQ(view.getBounds(), juce::Rectangle<int>(0, 0, 200, 100));
    EXPECT_EQ(view.mResizes, 2);
}

TEST(RootView, MaxHeightIsTheWorkAreaBelowThePositionOnTheDisplayThatHoldsIt)
{
    const juce::Displays& displays = juce::Desktop::getInstance().getDisplays();
    const juce::Displays::Display* primary = displays.getPrimaryDisplay();
    ASSERT_NE(primary, nullptr);
    // The area around all displays, used to find positions that lie on none of them.
    juce::Rectangle<int> all;
    for (const juce::Displays::Display& display : displays.displays)
        all = all.getUnion(display.totalArea);
    const juce::Rectangle<int> screen = primary->totalArea;
    const int work = primary->userArea.getHeight();
    struct Case
    {
        const char* mWhere;
        juce::Point<int> mPosition;
        int mMaxHeight;
    };
    // The limit is the height of the work area less the y position. On a screen of 1080 pixels
    // starting at 0, with a work area just as tall, 20 pixels down leaves 1060 and the last pixel
    // leaves 1080 - 1079 = 1. getRight() and getBottom() are one past the last pixel, so
    // all.getBottom() is already off every display. There INT_MAX stands for no limit.
    const Case cases[] = {
        {"top left of the screen", screen.getTopLeft(), work - screen.getY()},
        {"20 pixels down", screen.getTopLeft() + juce::Point<int>(10, 20), work - (screen.getY() + 20)},
        {"last pixel of the screen", screen.getBottomRight() - juce::Point<int>(1, 1), work - (screen.getBottom() - 1)},
        {"right of every display", {all.getRight() + 5, screen.getY()}, INT_MAX},
        {"below every display", {screen.getX(), all.getBottom()}, INT_MAX},
        {"far above and left", {all.getX() - 4000, all.getY() - 3000}, INT_MAX},
    };
    for (const Case& c : cases)
    {
        UI::ViewComp root;
        root.setBounds(c.mPosition.x, c.mPosition.y, 100, 80);
        EXPECT_EQ(root.GetMaxHeight(), c.mMaxHeight) << c.mWhere;
    }
    // A view on no display keeps the height asked for.
    UI::ViewComp root;
    // Right of every display there is no limit, so even a height greater than all displays
    // together is kept.
    root.setBounds(all.getRight() + 5, 0, 100, 80);
    root.SetSize(100, all.getHeight() + 900);
    EXPECT_EQ(root.getHeight(), all.getHeight() + 900);
}

TEST(RootView, WithoutAHostNothingIsAttachedOrResized)
{
    UI::ViewComp root;
    // Without a host view there is nothing to attach to: the call makes no context holder, and the
    // resize of the host after it has no effect either.
    root.AttachOpenGL();
    EXPECT_EQ(Inside<UI::ViewComp>(root).GetOpenGLContextHolder(), nullptr);
    root.ResizeHostView();
    root.SetSize(100, 80);
    EXPECT_EQ(root.getBounds(), juce::Rectangle<int>(0, 0, 100, 80));
    EXPECT_FALSE(root.HasFrameRendered());
}

// ---- Slots and signals -------------------------------------------------------------------------------

TEST(RootView, SetOpenGLRenderingSlot)
{
    UI::ViewComp root;
    UI::SignalSlotEntry entry;
    ASSERT_TRUE(root.GetSlot("SetOpenGLRendering", entry));
    EXPECT_EQ(entry.mSignature, UI::e_void_int);
    // The entry holds its slot in a boost::any, and the cast throws unless it names exactly the
    // stored type. The signature checked above tells which type that is.
    const auto slot = boost::any_cast<UI::SlotType<UI::e_void_int>>(entry.mValue);
    // The sense is the reverse of the name: 0 turns rendering on, and any other value, negative
    // ones included, turns it off. The values alternate so that each call has to change the state.
    for (const auto& [value, enabled] :
         {std::pair{1, false}, std::pair{0, true}, std::pair{-3, false}, std::pair{0, true}, std::pair{7, false}})
    {
        slot(value);
        EXPECT_EQ(Inside<UI::ViewComp>(root).IsRenderingEnabled(), enabled) << value;
    }
}

TEST(RootView, RebuildsWithin200MsRunOnce)
{
    Editor editor(Gui(""), "rebuild");
    ASSERT_TRUE(editor.mResult);
    HostView view(&editor.mRoot, &editor.mBuilder, true);
    view.SetHostView();
    int announced = 0;
    UI::SignalSlotEntry entry;
    ASSERT_TRUE(editor.mRoot.GetSignal("GuiWillRebuild", entry));
    // A signal is stored as a pointer, unlike a slot, so the connection is made on the root's own
    // signal and not on a copy.
    boost::any_cast<UI::SignalType<UI::e_void_void>*>(entry.mValue)->connect([&] { ++announced; });

    view.RequestRebuild();
    Pump(100);
    // Comes while the first request is still waiting. Each request is announced at once, hence 2,
    // but both end in the same rebuild.
    view.RequestRebuild();
    EXPECT_TRUE(Inside<UI::BaseView>(view).IsRebuildPending());
    EXPECT_EQ(announced, 2);
    EXPECT_EQ(view.mRebuilds, 0);
    Pump(2000, [&] { return view.mRebuilds > 0; });
    // Pumps on for longer than the 200 ms wait, so that a second rebuild, if one were pending,
    // would be counted below.
    Pump(300);
    EXPECT_EQ(view.mRebuilds, 1);
    EXPECT_FALSE(Inside<UI::BaseView>(view).IsRebuildPending());
}

TEST(RootView, ARebuildReopensTheDebugWindowWhereItWas)
{
    Editor editor(Gui("<label title=\"Info\" x=\"0\" y=\"0\" w=\"50\" h=\"20\"/>"), "rebuild_debug");
    ASSERT_TRUE(editor.mResult);
    HostView view(&editor.mRoot, &editor.mBuilder, true);
    view.SetHostView();
    editor.mBuilder.OpenDebugWindow();
    juce::DocumentWindow* window = editor.mBuilder.GetDebugWindow();
    ASSERT_NE(window, nullptr);
    // Differs from the window's starting bounds of 100, 100, 500, 500, so a window reopened at its
    // default place would fail the check.
    window->setBounds(140, 120, 320, 240);
    view.RequestRebuild();
    Pump(2000, [&] { return view.mRebuilds > 0; });
    ASSERT_EQ(view.mRebuilds, 1);
    // Fetched anew because the rebuild may have replaced the window, which would leave the first
    // pointer dangling.
    juce::DocumentWindow* reopened = editor.mBuilder.GetDebugWindow();
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->getBounds(), juce::Rectangle<int>(140, 120, 320, 240));
    editor.mBuilder.CloseDebugWindow();
    Pump(50);
}

// ---- Display scale ------------------------------------------------------------------------------

TEST(RootView, DisplayScaleReachesTheComponentsThatFollowIt)
{
    // One listener sits inside a box and one directly under the root, so the change has to travel
    // down the whole tree.
    Editor editor(Gui("<smartcomponent title=\"Box\" x=\"0\" y=\"0\" w=\"100\" h=\"100\">"
                      "<test_scaled title=\"Deep\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/></smartcomponent>"
                      "<test_scaled title=\"Top\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>"),
                  "scale");
    ASSERT_TRUE(editor.mResult) << editor.mBuilder.GetLastError();
    HostView view(&editor.mRoot, &editor.mBuilder, true);
    view.SetHostView();
    view.OnDisplayScaleChanged(2.0f);
    for (const char* name : {"Deep", "Top"})
    {
        auto* label = dynamic_cast<ScaledLabel*>(editor.mBuilder.FindComponent(name));
        ASSERT_NE(label, nullptr);
        // Comparing the whole vector also shows that each label was told exactly once.
        EXPECT_EQ(label->mScales, std::vector<float>{2.0f}) << name;
    }
    EXPECT_GE(Inside<UI::ViewComp>(editor.mRoot).GetViewContext().mDesktopScale, 1.0f);
}

// A display-scale change and a change of the GUI's scale reach every registered
// component as a view update, and the root refreshes its OpenGL snapshot.
TEST(RootView, ViewUpdatesReachEveryComponentAndRefreshTheRootsSnapshot)
{
    Editor editor("<rootnode><resolutions><resolution name=\"50%\" w=\"150\" h=\"100\"/>"
                  "<resolution name=\"100%\" w=\"300\" h=\"200\"/></resolutions>"
                  "<components x=\"0\" y=\"0\" w=\"300\" h=\"200\">"
                  "<smartcomponent title=\"Box\" x=\"0\" y=\"0\" w=\"100\" h=\"100\">"
                  "<test_scaled title=\"Deep\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/></smartcomponent>"
                  "<test_scaled title=\"Top\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/></components></rootnode>",
                  "viewupdate");
    ASSERT_TRUE(editor.mResult) << editor.mBuilder.GetLastError();
    HostView view(&editor.mRoot, &editor.mBuilder, true);
    view.SetHostView();
    std::vector<ScaledLabel*> labels;
    for (const char* name : {"Deep", "Top"})
    {
        labels.push_back(dynamic_cast<ScaledLabel*>(editor.mBuilder.FindComponent(name)));
        ASSERT_NE(labels.back(), nullptr) << name;
    }
    // Reads the counts afresh at each call, in the order Deep, Top.
    const auto updates = [&] {
        std::vector<int> counts;
        for (const ScaledLabel* label : labels)
            counts.push_back(label->mViewUpdates);
        return counts;
    };
    // As when OpenGL draws the editor.
    UI::ViewContext& context = Inside<UI::ViewComp>(editor.mRoot).GetViewContext();
    // Set by hand, because no real context is attached and the snapshot belongs to drawing with
    // OpenGL.
    context.mUsesOpenGL = true;
    context.mRootComponent = &editor.mRoot;
    // Building and hosting may already have sent updates, so the later checks count from here.
    const std::vector<int> before = updates();

    view.OnDisplayScaleChanged(2.0f);
    EXPECT_EQ(updates(), (std::vector<int>{before[0] + 1, before[1] + 1}));
    EXPECT_FALSE(Inside(context).GetHeldSnapshotImage().isValid()) << "made only once something reads it";
    // This read makes the snapshot. Before it, the update had left the held image empty, so an
    // editor in which nothing reads the snapshot does not pay for one.
    ASSERT_TRUE(context.GetSnapshotImage().isValid());
    // Once made, it follows the root as the view grows.
    editor.mRoot.setSize(editor.mRoot.getWidth() * 2, editor.mRoot.getHeight());
    // The size change alone is not what is tested: the update that follows it must make the held
    // image at least as wide as the root.
    view.OnDisplayScaleChanged(1.0f);
    EXPECT_GE(Inside(context).GetHeldSnapshotImage().getWidth(), editor.mRoot.getWidth());

    editor.mBuilder.SetResolution("50%");
    // Three in all: two changes of the display scale and one of the resolution. The resize of the
    // root in between adds none.
    EXPECT_EQ(updates(), (std::vector<int>{before[0] + 3, before[1] + 3}));
}

// ---- Debug window and about box ---------------------------------------------------------------

TEST(DebugWindow, OpensOnceWatchesEveryComponentAndClosesFromItsButton)
{
    Editor editor(Gui("<label title=\"Info\" x=\"10\" y=\"20\" w=\"50\" h=\"20\"/>"), "debug");
    ASSERT_TRUE(editor.mResult);
    HostView view(&editor.mRoot, &editor.mBuilder, true);
    editor.mBuilder.OpenDebugWindow();
    juce::DocumentWindow* window = editor.mBuilder.GetDebugWindow();
    ASSERT_NE(window, nullptr);
    editor.mBuilder.OpenDebugWindow();
    EXPECT_EQ(editor.mBuilder.GetDebugWindow(), window) << "a second call changes nothing";
    EXPECT_EQ(window->getName(), "Debug Tool Window");
    EXPECT_EQ(window->getBounds(), juce::Rectangle<int>(100, 100, 500, 500));
    EXPECT_EQ(window->getBackgroundColour(), juce::Colour(0xFF1B1B20u));
    EXPECT_TRUE(window->isUsingNativeTitleBar());
    EXPECT_EQ(window->getDesktopWindowStyleFlags() & juce::ComponentPeer::windowHasCloseButton,
              juce::ComponentPeer::windowHasCloseButton);
    EXPECT_TRUE(window->isOnDesktop());

    // The cast to DebugWindow& throws on a wrong type, while the outer pointer cast gives null,
    // which the next check catches.
    auto* controller =
        dynamic_cast<UI::BasicDebugController*>(&dynamic_cast<UI::DebugWindow&>(*window).GetController());
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->GetHostView(), &view);
    UI::SmartComponent* info = editor.mBuilder.FindComponent("Info");
    EXPECT_EQ(controller->GetComponents().count(info), 1u);
    // The root is watched along with the components built from the GUI.
    EXPECT_EQ(controller->GetComponents().count(&editor.mRoot), 1u);
    // The bit of value 1 in the flags marks a component as watched; closing the window must clear
    // it again.
    EXPECT_NE(info->mDebugFlags & 1, 0);
    // A click sent straight to the component reaches the controller, which writes the title and
    // the bounds from the GUI: 10, 20, 50, 20.
    info->mouseUp(UI::SmartComponent::MakeSyntheticMouseEvent(info));
    // The window shows the controller's text as its content.
    auto* shown = dynamic_cast<juce::Label*>(window->getContentComponent());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getText().toStdString(), "Clicked: Info 10,20,50,20");

    // The window is gone after this call and its pointer must not be used. The builder has to let
    // go of the controller too, or the components would still report to it.
    window->closeButtonPressed();
    EXPECT_EQ(editor.mBuilder.GetDebugWindow(), nullptr);
    EXPECT_EQ(Inside<UI::UIBuilder>(editor.mBuilder).GetDebugController(), nullptr);
    EXPECT_EQ(info->mDebugFlags & 1, 0);
    // Lets messages that the closing left behind run while the editor still exists.
    Pump(50);
}

TEST(DebugWindow, ASecondControllerDetachesTheFirstEverywhere)
{
    Editor editor(Gui("<label title=\"Info\" x=\"10\" y=\"20\" w=\"50\" h=\"20\"/>"), "debug_swap");
    ASSERT_TRUE(editor.mResult);
    ComponentsTest::RecordingListener first("first");
    ComponentsTest::RecordingListener second("second");
    editor.mBuilder.SetDebugController(&first);
    // Setting the same controller again must not register anything twice: the count stays at 2,
    // the root and Info.
    editor.mBuilder.SetDebugController(&first);
    EXPECT_EQ(first.GetComponents().size(), 2u);
    // The swap has to detach the first controller from each component before the second takes
    // over, otherwise both would hear the same events.
    editor.mBuilder.SetDebugController(&second);
    EXPECT_TRUE(first.GetComponents().empty());
    EXPECT_EQ(second.GetComponents().size(), 2u);
    // Detaches the second controller while it still exists; both listeners are destroyed before
    // the editor.
    editor.mBuilder.SetDebugController(nullptr);
    EXPECT_TRUE(second.GetComponents().empty());
}

TEST(AboutBox, ShowsTheAboutPanelOrLogs)
{
    Editor editor(Gui("<test_about title=\"AboutPanel\" x=\"0\" y=\"0\" w=\"100\" h=\"100\"/>"), "about");
    ASSERT_TRUE(editor.mResult) << editor.mBuilder.GetLastError();
    UI::SmartComponent* panel = editor.mBuilder.FindComponent("AboutPanel");
    // Hidden first, so that being visible afterwards can only come from the call.
    panel->setVisible(false);
    editor.mBuilder.OpenAboutBox();
    EXPECT_TRUE(panel->isVisible());

    // The title matches, but a label lacks the about panel interface, so the lookup must fail with
    // a log entry and not by a bad cast.
    Editor without(Gui("<label title=\"AboutPanel\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>"), "about_label");
    GraphicsTest::ChannelLog log("gui");
    without.mBuilder.OpenAboutBox();
    EXPECT_EQ(log.Count("No component called AboutPanel"), 1);
}

TEST(RootView, TheHostMayDestroyItsPartsInAnyOrder)
{
    // The duplicate label makes the build fail on purpose. The root then holds a pointer to the
    // pop-up showing the error, one more link that has to be dropped in each order.
    const std::string gui =
        WriteFile(ScratchDir("destroy_order") + "gui.xml",
                  Gui("<test_popup title=\"MessagePopup\" x=\"10\" y=\"10\" w=\"100\" h=\"50\"/>"
                      "<label title=\"A\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/><label title=\"A\" x=\"0\" y=\"0\" "
                      "w=\"10\" h=\"10\"/>"));
    for (int order = 0; order < 3; ++order)
    {
        auto root = std::make_unique<UI::ViewComp>();
        auto builder = std::make_unique<WidgetBuilder>(root.get());
        EXPECT_FALSE(builder->BuildUI(gui));
        auto view = std::make_unique<HostView>(root.get(), builder.get(), true);
        view->SetHostView();
        // The debug window and a pending rebuild are both left over when the parts go, so each
        // order also has to deal with them.
        builder->OpenDebugWindow();
        view->RequestRebuild();
        if (order == 0)
        {
            // The root goes first. The view must drop its pointer and, with no root to ask, report
            // that it is still waiting for a first frame.
            root.reset();
            EXPECT_EQ(view->GetRootView(), nullptr);
            EXPECT_TRUE(view->IsWaitingForFirstFrame());
            view.reset();
            builder.reset();
        }
        else if (order == 1)
        {
            // The view goes first, and both the builder and the root must forget it. Attaching
            // afterwards then behaves as it does for a root that never had a host.
            view.reset();
            EXPECT_EQ(builder->GetHostView(), nullptr);
            EXPECT_EQ(root->GetHostView(), nullptr);
            root->AttachOpenGL();
            EXPECT_EQ(Inside<UI::ViewComp>(*root).GetOpenGLContextHolder(), nullptr);
            builder.reset();
            root.reset();
        }
        else
        {
            builder->CloseDebugWindow();
            // Only the tree goes here while the root stays, so the root's pointer to the pop-up
            // has to be cleared along with the components.
            root->ClearSmartChildren();
            EXPECT_EQ(root->GetErrorPopup(), nullptr) << "the pop-up went with the tree";
            view.reset();
            builder.reset();
            root.reset();
        }
    }
    // Waits past the rebuild delay, so that a request which outlived its view would run now and
    // show up.
    Pump(UI::BaseView::kRebuildDelayMs + 100);
}
