// The gallery page of the editor window's own controls, built as the editor
// builds it with every family and driven by synthesised mouse events in a
// window: the resizer buttons grow and shrink the root view (which has the
// host follow) by their scaled steps, also after a resolution change; the
// scaling corner snaps to the nearest resolution; the resizable corner keeps
// to its axis and limits; the drop target takes only the paths its kinds and
// pattern allow and announces them; the musical rulers choose their levels;
// the shaped component follows its size. Bad attributes, and the picture.

#include "GalleryTestSupport.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/Inside.h"
#include "juceveloranlib/src/widgets/window/CustomShapedComponent.h"
#include "juceveloranlib/src/widgets/window/FileDropTarget.h"
#include "juceveloranlib/src/widgets/window/SyncedTimeRuler.h"
#include "juceveloranlib/src/widgets/window/WindowCorners.h"
#include "juceveloranlib/src/widgets/window/WindowResizerButton.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace BuilderTest;
using namespace GalleryTest;
using JVL::SyncedTimeRuler;
using Veloran::Inside;

namespace
{
// The generator's call log names parameters by these numbers, as in "begin 35001", so a new value
// here also needs the strings in the click test changed.
constexpr std::uint32_t kPanel = 35001;
constexpr std::uint32_t kGrid = 35002;
constexpr std::uint32_t kSync = 35003;

// The values are normalised. Grid has 7 choices, so 2.5 / 7 lies in the middle of the slot of
// index 2 and a small rounding error cannot tip it into a neighbour.
void AddWindowPageParameters(MemoryGenerator& generator)
{
    generator.mParams[kPanel] = MakeParam("Panel shown", 0.0f, 0.0f, 2);
    // Index 2 of the seven grids: 16 steps per bar.
    generator.mParams[kGrid] = MakeParam("Grid", 2.5f / 7.0f, 0.0f, 7);
    generator.mParams[kSync] = MakeParam("Sync", 1.0f, 0.0f, 2);
}

// Builds the page and plays the mouse on it. Events go through the root with rising time stamps,
// while the desktop's pointer is moved separately, because the two are read by different parts of
// the toolkit.
struct WindowPage : GalleryPage
{
    // The parameters have to be in the generator before Build, which creates the controls bound to
    // them.
    WindowPage()
    {
        AddWindowPageParameters(mGenerator);
        Build("window");
    }
    // This hides the base class's Show to give the page its size of 640 by 420, on which the
    // coordinates in the tests rest. A failed ASSERT leaves only this method, not the test that
    // called it.
    void Show() { ASSERT_TRUE(GalleryPage::Show({0, 0, 640, 420})); }
    // The toolkit asks the display where the pointer is at a release.
    void PointerTo(juce::Point<int> global)
    {
        // The move may take effect late, so messages are pumped until the desktop reports the new
        // position, for at most two seconds. A timeout is not reported here.
        juce::Desktop::setMousePosition(global);
        ComponentsTest::Pump(2000, [&] { return juce::Desktop::getMousePosition() == global; });
    }
    void Send(juce::Component& target, juce::Point<int> at, juce::ModifierKeys mods)
    {
        // Each event is stamped 300 ms after the one before. A click is three events, so the
        // presses of two clicks in a row lie 900 ms apart.
        ComponentsTest::SendMouse(mRoot, target, at, mods, mTime += 300);
    }
    void Click(juce::Component& target)
    {
        const juce::Point<int> centre = target.getLocalBounds().getCentre();
        PointerTo(target.localPointToGlobal(centre));
        // Move, press, release: the first event has no button, so the target sees the pointer
        // arrive before it is pressed, and the last drops the button again.
        for (const juce::ModifierKeys& mods : {juce::ModifierKeys(), kDown, juce::ModifierKeys()})
            Send(target, centre, mods);
        // The modifiers are global to the process. Without this reset the button could still count
        // as held in whatever runs next.
        juce::ModifierKeys::currentModifiers = {};
    }
    // A drag in the root's coordinates, pressed at from.
    void Drag(juce::Point<int> from, juce::Point<int> to)
    {
        PointerTo(mRoot.localPointToGlobal(from));
        Send(mRoot, from, {});
        Send(mRoot, from, kDown);
        // The halfway step gives the target two drag events, so a handler that adds up movement
        // from the last event instead of from the press would show.
        Send(mRoot, (from + to) / 2, kDown);
        Send(mRoot, to, kDown);
        PointerTo(mRoot.localPointToGlobal(to));
        Send(mRoot, to, {});
        juce::ModifierKeys::currentModifiers = {};
    }
    // Static, so that a test sending its own events can name it as WindowPage::kDown.
    static inline const juce::ModifierKeys kDown =
        juce::ModifierKeys().withFlags(juce::ModifierKeys::leftButtonModifier);
    juce::int64 mTime = juce::Time::currentTimeMillis();
    // Function must be the exact signature of the signal, for example void(const std::string&,
    // int, int). boost::any_cast compares types strictly and throws bad_any_cast when the pointer
    // type differs.
    template <class Function>
    void Listen(UI::SmartComponent& component, const std::string& signal, std::function<Function> slot)
    {
        UI::SignalSlotEntry entry;
        ASSERT_TRUE(component.GetSignal(signal, entry)) << signal;
        // The connection becomes a scoped_connection and so lasts as long as the page object.
        // mConnections belongs to the derived class and is destroyed before the base's members,
        // which cuts the slots off first.
        mConnections.emplace_back(boost::any_cast<boost::signals2::signal<Function>*>(entry.mValue)->connect(slot));
    }
    // Hands out the calls logged so far and leaves the log empty, so a later count covers only
    // what happened since.
    std::vector<std::string> TakeCalls()
    {
        std::vector<std::string> calls;
        calls.swap(mGenerator.mCalls);
        return calls;
    }
    std::vector<boost::signals2::scoped_connection> mConnections;
};

// A small GUI of its own through the gallery's builder: the error it gives.
std::string BuildError(const std::string& components)
{
    GalleryFolders folders;
    MemoryGenerator generator;
    AddWindowPageParameters(generator);
    UI::ViewComp root;
    GalleryBuilder builder(&root, generator);
    // A folder of its own: the error tests run side by side.
    logtest::TempDir folder;
    const std::string path = folder.Path() + "/errors.xml";
    WriteFile(path,
              "<rootnode><components x=\"0\" y=\"0\" w=\"400\" h=\"200\">" + components + "</components></rootnode>");
    const bool built = builder.BuildUI(path, kLegacyProduct);
    root.ClearSmartChildren();
    return built ? std::string("built") : builder.GetLastError();
}
} // namespace

// ---- Resizer buttons -----------------------------------------------------------------------------

TEST(GalleryWindow, ResizerButtonsGrowTheWindowByTheirStepAndGiveItBack)
{
    WindowPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    page.Show();
    auto& grow = page.Find<JVL::WindowResizerButton>("Grow Button");
    ASSERT_EQ(page.mRoot.getHeight(), 420);

    page.Click(grow);
    EXPECT_TRUE(grow.GetToggleState());
    // The step of 100 is added to the page's 420. The requested height is what is compared here,
    // and the width must stay as it was.
    EXPECT_EQ(page.mRoot.GetRequestedHeight(), 520) << "on: 100 pixels more";
    EXPECT_EQ(page.mRoot.getWidth(), 640) << "no width step";
    page.Click(grow);
    EXPECT_EQ(page.mRoot.GetRequestedHeight(), 420) << "off: the step given back";

    // The bound button: a click is one gesture on its parameter, and the
    // host's value moves the window the same way.
    auto& panel = page.Find<JVL::WindowResizerButtonControlled>("Grow Panel");
    // Empties the log of the calls made so far, so the counts below belong to the one click on the
    // panel button.
    page.TakeCalls();
    page.Click(panel);
    const std::vector<std::string> calls = page.TakeCalls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "begin 35001"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "end 35001"), 1);
    EXPECT_EQ(page.mRoot.getWidth(), 720) << "on: 80 pixels wider";
    // The host's change goes through the parameter and not the mouse: 720 falls back to 640, and
    // the value 1 brings the same 80 pixels again. A step added twice would end at 800.
    page.mGenerator.HostSets(kPanel, 0.0f);
    EXPECT_EQ(page.mRoot.getWidth(), 640) << "the parameter off: the step given back";
    page.mGenerator.HostSets(kPanel, 1.0f);
    EXPECT_EQ(page.mRoot.getWidth(), 720) << "the parameter on, as a click";
}

TEST(GalleryWindow, AButtonThatIsOnEnlargesTheWindowAgainAtTheNewResolution)
{
    WindowPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    page.Show();
    auto& grow = page.Find<JVL::WindowResizerButton>("Grow Button");
    page.Click(grow);
    ASSERT_TRUE(grow.GetToggleState());
    page.mBuilder.SetResolution("50%");
    EXPECT_EQ(page.mRoot.getWidth(), 320);
    // Both parts scale: 420 becomes 210 and the step of 100 becomes 50, so 260 in all. An unscaled
    // step would give 310.
    EXPECT_EQ(page.mRoot.GetRequestedHeight(), 210 + 50) << "the step at half scale";
    page.mBuilder.SetResolution("100%");
    // Back at full scale the step counts once. If the button added it on top of the earlier one at
    // each change, the height would grow with every switch.
    EXPECT_EQ(page.mRoot.GetRequestedHeight(), 420 + 100);
}

TEST(GalleryWindow, TheResizersOutliveTheirBuilder)
{
    // The editor drops its builder before its root.
    GalleryFolders folders;
    MemoryGenerator generator;
    AddWindowPageParameters(generator);
    UI::ViewComp root;
    auto builder = std::make_unique<GalleryBuilder>(&root, generator);
    ASSERT_TRUE(builder->BuildGalleryPage("window")) << builder->GetLastError();
    auto& grow = dynamic_cast<JVL::WindowResizerButton&>(*builder->FindComponent("Grow Button"));
    builder.reset();
    // The button is switched on after its builder is gone. It must not reach through the dead
    // builder but remember that the resize is still to be done, which the pending retry shows.
    grow.SetToggleState(true);
    EXPECT_TRUE(Inside(grow).IsRetryPending()) << "no builder, no root to resize";
    root.ClearSmartChildren();
}

TEST(GalleryWindow, ResizerStepsDefaultToNothingAndRefuseTooLargeValues)
{
    JVL::ResizerAttributes none;
    EXPECT_EQ(none.mWidthStep, 0);
    EXPECT_EQ(none.mHeightStep, 0);
    // 3000000000 is more than a signed 32-bit integer holds (2147483647). The build has to fail
    // with the attribute's name in its message instead of wrapping to a negative step.
    const std::string error =
        BuildError(R"(<windowresizerbutton title="Big" x="0" y="0" w="10" h="10" height-resize="3000000000"/>)");
    EXPECT_NE(error.find("height-resize"), std::string::npos) << error;
}

// ---- Corners -----------------------------------------------------------------------------------

TEST(GalleryWindow, TheScalingCornerSnapsToTheNearestResolution)
{
    WindowPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    page.Show();
    auto& corner = page.Find<JVL::ScaleCornerComponent>("Scale Corner");
    EXPECT_EQ(Inside(corner).GetResizers().size(), 1u) << "a name that is no resizer button is skipped";
    // Dragged to a little more than half the size: the ratio holds while dragging.
    page.Drag({628, 408}, {340, 230});
    EXPECT_NEAR(static_cast<double>(page.mRoot.getWidth()) / page.mRoot.getHeight(), 640.0 / 420.0, 0.01);
    // The new resolution need not be in force when Drag returns, so messages are pumped until the
    // width arrives, for at most five seconds. The expectations after it report a timeout.
    ComponentsTest::Pump(5000, [&] { return page.mRoot.getWidth() == 320; });
    EXPECT_EQ(page.mRoot.getWidth(), 320) << "50% is nearer than 100%";
    EXPECT_EQ(page.mRoot.getHeight(), 210);
    EXPECT_EQ(page.mBuilder.GetBuildContext().mCurrentResolution, "50%");
    EXPECT_EQ(corner.getBounds().getBottomRight(), page.mRoot.getLocalBounds().getBottomRight())
        << "the corner follows its parent";
}

// While dragged the editor shows a picture of itself taken at the press,
// stretched to its size: what changes under it does not show until the release.
TEST(GalleryWindow, TheScalingCornerStretchesAPictureOfTheEditorWhileDragged)
{
    WindowPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    page.Show();
    auto& rulers = page.Find<UI::SmartComponent>("Rulers");
    const juce::Point<int> inside(580, 100); // the rulers' panel, clear of its children
    // Reads the panel's colour before the drag. The test tells picture from live content by this
    // one pixel, so the point must lie on plain background.
    const juce::Colour panel = GraphicsTest::Snapshot(page.mRoot).getPixelAt(inside.x, inside.y);
    ASSERT_EQ(panel, juce::Colour(0xFF2B3440u));
    const juce::Point<int> from(628, 408), to(340, 230);
    // Drag is not used here because it would also release. The events are sent one by one so that
    // the state can be checked between press and release.
    page.PointerTo(page.mRoot.localPointToGlobal(from));
    page.Send(page.mRoot, from, {});
    page.Send(page.mRoot, from, WindowPage::kDown);
    EXPECT_TRUE(page.mRoot.mSnapshotResize);
    EXPECT_TRUE(page.mRoot.mSnapshotCapture) << "the next paint takes the picture";
    // Painting is what takes the picture, so this call matters although its result is dropped. It
    // has to come before the background turns red, or the picture would be red as well.
    GraphicsTest::Snapshot(page.mRoot);
    EXPECT_FALSE(page.mRoot.mSnapshotCapture) << "the picture is taken once";
    const juce::Colour red(0xFFFF0000u);
    rulers.mBackgroundColour = red;
    rulers.repaint();
    page.Send(page.mRoot, (from + to) / 2, WindowPage::kDown);
    page.Send(page.mRoot, to, WindowPage::kDown);
    const int w = page.mRoot.getWidth(), h = page.mRoot.getHeight();
    ASSERT_LT(w, 640);
    // The same spot in the shrunken editor: each coordinate is scaled by the new size over the
    // old. At 320 by 210 the point 580, 100 would become 290, 50.
    const juce::Point<int> stretched(inside.x * w / 640, inside.y * h / 420);
    const juce::Colour shown = GraphicsTest::Snapshot(page.mRoot).getPixelAt(stretched.x, stretched.y);
    // The picture is drawn at another size, which may blend neighbouring pixels, so the channels
    // are compared with a tolerance and not exactly.
    const int tolerance = GraphicsTest::Tolerance().mChannel;
    EXPECT_NEAR(shown.getRed(), panel.getRed(), tolerance) << "the picture, not the live content";
    EXPECT_NEAR(shown.getGreen(), panel.getGreen(), tolerance);
    EXPECT_NEAR(shown.getBlue(), panel.getBlue(), tolerance);
    EXPECT_TRUE(page.mRoot.mSnapshotResize);

    page.PointerTo(page.mRoot.localPointToGlobal(to));
    page.Send(page.mRoot, to, {});
    juce::ModifierKeys::currentModifiers = {};
    EXPECT_FALSE(page.mRoot.mSnapshotResize) << "the release leaves the snapshot mode";
    EXPECT_TRUE(page.mRoot.mSnapshotCapture) << "ready for the next drag";
    // Read before messages are pumped, because the point was worked out for the dragged size and
    // the snap to 320 by 210 changes that size.
    EXPECT_EQ(GraphicsTest::Snapshot(page.mRoot).getPixelAt(stretched.x, stretched.y), red) << "the live content";
    ComponentsTest::Pump(5000, [&] { return page.mRoot.getWidth() == 320; });
    EXPECT_EQ(page.mRoot.getWidth(), 320);
    EXPECT_EQ(page.mRoot.getHeight(), 210);
    EXPECT_EQ(page.mBuilder.GetBuildContext().mCurrentResolution, "50%");
}

// Released at the size of a resolution exactly, the editor is first nudged off
// it through the limits, so that selecting that resolution again changes its size.
TEST(GalleryWindow, AReleaseAtAResolutionsSizeNudgesTheEditorFirst)
{
    WindowPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    page.Show();
    // Records each size the root takes, in order. The nudge is over by the end of the test, so
    // only a listener can show that it happened.
    struct Sizes : juce::ComponentListener
    {
        void componentMovedOrResized(juce::Component& c, bool, bool resized) override
        {
            if (resized)
                mSizes.emplace_back(c.getWidth(), c.getHeight());
        }
        std::vector<juce::Point<int>> mSizes;
    } sizes;
    page.mRoot.addComponentListener(&sizes);
    GraphicsTest::ChannelLog timing("timing");
    // Press and release are at the same point, so the drag itself leaves the size at 640 by 420,
    // which is exactly the size of "100%".
    page.Drag({628, 408}, {628, 408});
    ASSERT_FALSE(sizes.mSizes.empty());
    // 640 less 10 is 630, and 630 x 420 / 640 is 413.4, which comes out as 413.
    EXPECT_EQ(sizes.mSizes.front(), juce::Point<int>(630, 413)) << "10 less, the height from the ratio";
    ComponentsTest::Pump(5000, [&] { return page.mRoot.getWidth() == 640; });
    // sizes is declared after page and so is destroyed first. The root must let go of it before
    // that.
    page.mRoot.removeComponentListener(&sizes);
    EXPECT_EQ(juce::Point<int>(page.mRoot.getWidth(), page.mRoot.getHeight()), juce::Point<int>(640, 420));
    EXPECT_EQ(page.mBuilder.GetBuildContext().mCurrentResolution, "100%");
    EXPECT_EQ(timing.Count("Reload Cache after ScaleCornerComponent change"), 1);
}

TEST(GalleryWindow, BothCornersLogTheirReleaseOnTheTimingChannel)
{
    WindowPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    page.Show();
    GraphicsTest::ChannelLog timing("timing");
    auto& panel = page.Find<UI::SmartComponent>("Resizable Panel");
    auto& corner = page.Find<JVL::ResizableCornerComponent>("Panel Corner");
    // The corner's bounds are relative to the panel, and Drag wants root coordinates, so the
    // panel's position is added.
    const juce::Point<int> press = corner.getBounds().getCentre() + panel.getPosition();
    page.Drag(press, press + juce::Point<int>(0, 10));
    EXPECT_EQ(timing.Count("Reload Cache after ResizableCornerComponent change"), 1);
    page.Drag({628, 408}, {340, 230});
    ComponentsTest::Pump(5000, [&] { return page.mRoot.getWidth() == 320; });
    EXPECT_EQ(timing.Count("Reload Cache after ScaleCornerComponent change"), 1);
    // Still one from the first drag: releasing the scaling corner must not log the other corner's
    // message.
    EXPECT_EQ(timing.Count("Reload Cache after ResizableCornerComponent change"), 1);
}

TEST(GalleryWindow, TheVerticalCornerKeepsTheWidthAndItsLimits)
{
    WindowPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    page.Show();
    auto& panel = page.Find<UI::SmartComponent>("Resizable Panel");
    auto& corner = page.Find<JVL::ResizableCornerComponent>("Panel Corner");
    const juce::Point<int> press = corner.getBounds().getCentre() + panel.getPosition();
    // Moves 60 sideways and 10 down. Only the 10 counts, taking the height from 100 to 110 while
    // the width stays 300.
    page.Drag(press, press + juce::Point<int>(60, 10));
    EXPECT_EQ(panel.getWidth(), 300) << "sideways changes nothing";
    EXPECT_EQ(panel.getHeight(), 110);
    // The corner has moved with the panel's edge, so the point to press is worked out anew before
    // each drag. The old point could miss it.
    const juce::Point<int> again = corner.getBounds().getCentre() + panel.getPosition();
    // 110 + 200 would be 310, so the upper limit of 126 decides. The drag back up would go below
    // zero and ends at the lower limit of 40.
    page.Drag(again, again + juce::Point<int>(0, 200));
    EXPECT_EQ(panel.getHeight(), 126) << "max-height";
    const juce::Point<int> up = corner.getBounds().getCentre() + panel.getPosition();
    page.Drag(up, up - juce::Point<int>(0, 200));
    EXPECT_EQ(panel.getHeight(), 40) << "min-height";
}

TEST(GalleryWindow, TheCornerLimitsKeepTheRatioAndTheRoomBelow)
{
    JVL::CornerSizeConstraints limits;
    limits.mAspectRatio = 2.0;
    limits.mMinWidth = 100;
    const juce::Rectangle<int> current(0, 0, 400, 200);
    // With a ratio of 2, a 300 by 300 request is too tall, so the height is kept and the width
    // becomes 600. A 300 by 100 request is too wide, so the width is kept and the height becomes
    // 150.
    EXPECT_EQ(limits.Apply({0, 0, 300, 300}, current), juce::Rectangle<int>(0, 0, 600, 300))
        << "taller than the ratio: the height leads";
    EXPECT_EQ(limits.Apply({0, 0, 300, 100}, current), juce::Rectangle<int>(0, 0, 300, 150))
        << "wider than the ratio: the width leads";
    // The ratio already fits at 20 by 10, but the minimum lifts the width to 100 and the height
    // follows to 50.
    EXPECT_EQ(limits.Apply({0, 0, 20, 10}, current), juce::Rectangle<int>(0, 0, 100, 50)) << "the minimum holds";

    WindowPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    page.Show();
    // A screen that ends 300 pixels below the editor's top.
    Veloran::TestAccess<JVL::WindowCornerBase>::SetDisplayArea(
        [&] { return juce::Rectangle<int>(0, page.mRoot.getScreenY(), 2000, 300); });
    auto& panel = page.Find<UI::SmartComponent>("Resizable Panel");
    auto& corner = page.Find<JVL::ResizableCornerComponent>("Panel Corner");
    // The screen's lower edge is 300 below the editor's top and the panel starts getY() below that
    // same top, so the difference is the room counted from the panel's top.
    EXPECT_EQ(corner.RoomBelowParent(), 300 - panel.getY());
    // The display area is set on the class and not on one corner, and the function given above
    // refers to page. It must be taken back before page is gone, or later tests would call it.
    Veloran::TestAccess<JVL::WindowCornerBase>::SetDisplayArea({});
}

// ---- File drop target ----------------------------------------------------------------------------

TEST(GalleryWindow, TheDropTargetTakesOnlyWhatItsKindsAndPatternAllow)
{
    WindowPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    auto& drop = page.Find<JVL::FileDropTarget>("Drop Zone");
    logtest::TempDir folder;
    const std::string base = folder.Path();
    std::filesystem::create_directories(base + "/Drums");
    // The files hold only four letters and are no valid audio, so a verdict cannot come from
    // decoding them. The names differ in ending, case and folder to match the cases below.
    for (const char* name : {"/kick.WAV", "/snare.aif", "/song.mp3", "/Drums/hat.wav"})
        std::ofstream(base + name) << "RIFF";
    std::filesystem::create_symlink("/dev/null", base + "/device.wav");
    // Each row pairs the dragged paths with the verdict and the reason, which is printed on
    // failure. The refusals each break one rule, so a failing row points at the check concerned.
    const struct
    {
        std::vector<std::string> mPaths;
        bool mAccepted;
        const char* mWhy;
    } cases[] = {
        {{base + "/kick.WAV"}, true, "the pattern ignores case"},
        {{base + "/snare.aif"}, true, "the second alternative"},
        {{base + "/song.mp3"}, false, "a wrong kind"},
        {{base + "/Drums"}, false, "a folder"},
        {{base + "/Drums/../kick.WAV"}, false, "a path that steps up"},
        {{"kick.WAV"}, false, "a relative path"},
        {{base + "/device.wav"}, false, "a link to a device"},
        {{base + "/kick.WAV", base + "/snare.aif"}, false, "two paths"},
        {{}, false, "nothing"},
    };
    for (const auto& c : cases)
    {
        juce::StringArray paths;
        for (const std::string& path : c.mPaths)
            paths.add(path);
        EXPECT_EQ(drop.isInterestedInFileDrag(paths), c.mAccepted) << c.mWhy;
    }
    // The semicolon separates alternatives, the star becomes ".*" and the question mark ".", while
    // the dot and the parentheses are escaped to stand for themselves.
    EXPECT_EQ(JVL::FileDropTarget::WildcardToRegex("*.wav;a?b.(1)"), R"(.*\.wav|a.b\.\(1\))");
}

TEST(GalleryWindow, ADropAnnouncesThePathsInOrderAndALeaveRestoresTheLook)
{
    WindowPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    auto& drop = page.Find<JVL::FileDropTarget>("Drop Zone");
    EXPECT_EQ(drop.GetText(), "Drop a sample here");
    const juce::StringArray one{"/tmp"};
    // The enter call is made directly, without asking isInterestedInFileDrag first, so a folder
    // will do here although the target refuses folders.
    drop.fileDragEnter(one, 5, 5);
    EXPECT_EQ(drop.GetText(), "Release to import");
    EXPECT_EQ(drop.mForegroundColour, juce::Colour(0x4055C1FFu));
    drop.fileDragExit(one);
    EXPECT_EQ(drop.GetText(), "Drop a sample here");
    EXPECT_EQ(drop.mForegroundColour, juce::Colour(0x00000000u));

    // Three files on a target that takes several: paths, never contents.
    drop.mAcceptSeveral = true;
    logtest::TempDir folder;
    juce::StringArray files;
    for (const char* name : {"/a.wav", "/b.wav", "/c.aif"})
    {
        std::ofstream(folder.Path() + name) << "RIFF";
        files.add(folder.Path() + name);
    }
    std::vector<std::string> heard;
    page.Listen<void(const std::string&)>(drop, "FileDropped", [&](const std::string& p) { heard.push_back(p); });
    page.Listen<void(const std::string&, int, int)>(drop, "FileDroppedCoords", [&](const std::string& p, int x, int y) {
        heard.push_back(p + " @" + std::to_string(x) + "," + std::to_string(y));
    });
    page.Listen<void()>(drop, "FileDroppedVoid", [&] { heard.push_back("void"); });
    page.Listen<void(const std::string&)>(drop, "MultipleFilesDropped",
                                          [&](const std::string& p) { heard.push_back("all " + p); });
    drop.filesDropped(files, 7, 9);
    const std::string a = folder.Path() + "/a.wav", b = folder.Path() + "/b.wav", c = folder.Path() + "/c.aif";
    // For each file the plain path comes first and then the path with its position. After the last
    // file come one signal without arguments and one with all paths joined by semicolons: 3 x 2 +
    // 2 = 8 entries.
    EXPECT_EQ(heard, (std::vector<std::string>{a, a + " @7,9", b, b + " @7,9", c, c + " @7,9", "void",
                                               "all " + a + ";" + b + ";" + c}));
    heard.clear();
    // filesDropped has to check the paths itself, since it is called here with no question asked
    // before. The step up in the path is enough for a refusal, and none of the four signals may
    // fire.
    drop.filesDropped(juce::StringArray{folder.Path() + "/../x.wav"}, 1, 1);
    EXPECT_TRUE(heard.empty()) << "a refused drop announces nothing";
}

TEST(GalleryWindow, DropTargetErrorsNameTheirCause)
{
    // The regex cases end at the colon because the text after it is the reason the error goes on
    // to give. Only the part before it is compared.
    const std::pair<const char*, const char*> cases[] = {
        {R"(<filedroptarget title="D" x="0" y="0" w="10" h="10" wildcard="*.wav" regex=".*"/>)",
         "filedroptarget: pattern and regex are mutually exclusive."},
        {R"(<filedroptarget title="D" x="0" y="0" w="10" h="10" regex="(a"/>)",
         "Bad regex in filedroptarget: \"(a\" : "},
        {R"(<filedroptarget title="D" x="0" y="0" w="10" h="10" wildcard="a{"/>)",
         "Bad wildcard in filedroptarget: \"a{\" : "},
    };
    for (const auto& [xml, message] : cases)
    {
        const std::string error = BuildError(xml);
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
}

// ---- Synced time ruler ---------------------------------------------------------------------------

TEST(GalleryWindow, TheSyncedRulerShowsOnlyTheLevelsThatFit)
{
    using Levels = std::array<bool, SyncedTimeRuler::kLevels>;
    // 16 steps per bar, 4 bars, labels 20 pixels wide.
    EXPECT_EQ(SyncedTimeRuler::LabelLevels(16, 64, 400, 20, 30), (Levels{true, false, false, false, false}));
    // 64 steps at 16 per bar are 4 bars. In 400 pixels a bar gets 100, a beat 25 and a step 6.25;
    // in 4000 pixels they get 1000, 250 and 62.5.
    EXPECT_EQ(SyncedTimeRuler::TickLevels(16, 64, 400), (Levels{true, false, false, false, false}));
    EXPECT_EQ(SyncedTimeRuler::LabelLevels(16, 64, 4000, 20, 30), (Levels{true, true, false, false, false}));
    // Level 2 is off while level 3 is on, so the levels are not a simple run from the coarsest
    // down. Code that reads them must not stop at the first one that is off.
    EXPECT_EQ(SyncedTimeRuler::TickLevels(16, 64, 4000), (Levels{true, true, false, true, false}));
    EXPECT_EQ(SyncedTimeRuler::LabelLevels(0, 64, 4000, 20, 30), Levels{}) << "no grid, no labels";

    // Labels read bar, beat, part of the beat, counted from 1. With 16 steps a beat has 4, so step
    // 5 is the second step of beat 2: "1.2.2". With 24 steps a beat has 6, so step 8 is "1.2.2",
    // while step 7 falls between and has a level but no label.
    const struct
    {
        int mSteps, mStep;
        const char* mLabel;
        int mLevel;
    } steps[] = {
        {16, 0, "1", 0}, {16, 4, "1.2", 1}, {16, 5, "1.2.2", 3},  {16, 16, "2", 0},    {4, 3, "1.4", 1},
        {6, 1, "", 1},   {8, 3, "", 2},     {8, 2, "1.2", 1},     {12, 4, "1.2.2", 3}, {24, 8, "1.2.2", 3},
        {24, 7, "", 4},  {32, 9, "", 4},    {32, 10, "1.2.2", 3},
    };
    for (const auto& s : steps)
    {
        EXPECT_EQ(SyncedTimeRuler::StepLabel(s.mStep, s.mSteps), s.mLabel) << s.mSteps << " " << s.mStep;
        EXPECT_EQ(SyncedTimeRuler::StepLevel(s.mStep, s.mSteps), s.mLevel) << s.mSteps << " " << s.mStep;
    }
}

TEST(GalleryWindow, TheBoundRulersFollowTheirParameters)
{
    WindowPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    auto& grid = page.Find<JVL::SyncedTimeRulerControlled>("Grid Ruler");
    EXPECT_EQ(Inside(grid).GetStepsPerBar(), 16) << "value index 2";
    EXPECT_EQ(grid.GetMaxTime(), 8.0f) << "16 x 16 / 32";
    // 6.5 / 7 is the middle of the last of the seven slots, index 6, which stands for 4 steps per
    // bar.
    page.mGenerator.HostSets(kGrid, 6.5f / 7.0f);
    EXPECT_EQ(Inside(grid).GetStepsPerBar(), 4);

    auto& sync = page.Find<JVL::SyncableTimeRuler>("Syncable Ruler");
    EXPECT_EQ(sync.GetMaxTime(), 16.0f);
    page.mGenerator.HostSets(kSync, 0.0f);
    EXPECT_FALSE(Inside(sync).IsSynced()) << "index 0: plain time";
    // Sync starts at 1, so the value goes to 0 and back. This shows that the ruler follows the
    // parameter both ways and does not merely keep its first state.
    page.mGenerator.HostSets(kSync, 1.0f);
    EXPECT_TRUE(Inside(sync).IsSynced());
}

TEST(GalleryWindow, SyncedRulerErrorsNameTheirCause)
{
    // Each case leaves out one of ruler_height, length and resolution and gives the other two, so
    // the message can only come from the missing one.
    const std::pair<const char*, const char*> cases[] = {
        {R"(<syncedtimeruler title="S" x="0" y="0" w="10" h="10" length="4" resolution="4"/>)",
         "Time Ruler - undefined ruler height"},
        {R"(<syncedtimeruler title="S" x="0" y="0" w="10" h="10" ruler_height="4" resolution="4"/>)",
         "Synced Time Ruler - undefined length"},
        {R"(<syncedtimeruler title="S" x="0" y="0" w="10" h="10" ruler_height="4" length="4"/>)",
         "Synced Time Ruler - undefined resolution"},
    };
    for (const auto& [xml, message] : cases)
    {
        const std::string error = BuildError(xml);
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
}

// ---- Custom shaped component ---------------------------------------------------------------------

TEST(GalleryWindow, TheShapeFollowsTheComponentsSize)
{
    WindowPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    auto& triangle = page.Find<JVL::CustomShapedComponent>("Triangle");
    const juce::Rectangle<float> before = Inside(triangle).GetOutline().getBounds();
    // The outline leaves a margin of 4 on each side: 4 + 132 + 4 = 140 wide and 4 + 96 + 4 = 104
    // high. The resize below doubles both, so margin and shape must double too.
    EXPECT_EQ(before, juce::Rectangle<float>(4.0f, 4.0f, 132.0f, 96.0f));
    triangle.setSize(280, 208);
    EXPECT_EQ(Inside(triangle).GetOutline().getBounds(), juce::Rectangle<float>(8.0f, 8.0f, 264.0f, 192.0f));
    ASSERT_NE(triangle.GetShape().GetPath(), nullptr);
    EXPECT_FALSE(triangle.GetShape().GetPath()->isEmpty()) << "the polygon is the drawable's shape";
    auto& zigzag = page.Find<JVL::CustomShapedComponent>("Zigzag");
    EXPECT_FALSE(zigzag.GetShape().GetPath()->isEmpty()) << "an open line with a border has its stroke";
    // The border is switched off on the built component with no further call, so GetShape has to
    // take the flag into account when asked. Two or more points on an open line enclose nothing
    // without a stroke.
    zigzag.mBorder = false;
    EXPECT_TRUE(zigzag.GetShape().GetPath()->isEmpty()) << "without a border it has no shape";
}

TEST(GalleryWindow, AShapeWithoutOutlineStillDrawsItsText)
{
    GalleryFolders folders;
    MemoryGenerator generator;
    UI::ViewComp root;
    GalleryBuilder builder(&root, generator);
    logtest::TempDir folder;
    const std::string path = folder.Path() + "/shape.xml";
    WriteFile(path, R"(<rootnode><components x="0" y="0" w="400" h="200">)"
                    R"(<custom-shaped-component title="Label" x="0" y="0" w="80" h="40" closed-shape="0" )"
                    R"(text="Go" text-color="FFFFFFFF" fontsize="20"><point x="0" y="0"/><point x="5" y="5"/>)"
                    R"(</custom-shaped-component></components></rootnode>)");
    ASSERT_TRUE(builder.BuildUI(path, kLegacyProduct)) << builder.GetLastError();
    UI::SmartComponent* built = builder.FindComponent("Label");
    ASSERT_NE(built, nullptr);
    // The same text on a shape that had no size at set-up: it keeps an empty shape.
    JVL::CustomShapedComponent label("Empty", {{0.0f, 0.0f}, {5.0f, 5.0f}}, false);
    label.UpdateAfterChildrenLoading();
    label.CopyAttributesFrom(*built);
    // The drawables are copied and not shared, so that label owns its own and built keeps its list
    // unchanged.
    for (const auto& drawable : built->mDrawables)
        label.mDrawables.push_back(UI::SmartComponent::CopyDrawable(drawable.get()));
    label.setSize(80, 40);
    ASSERT_TRUE(Inside(label).GetOutline().isEmpty());
    // Counts the pixels that are more than half opaque in a picture of the component, which is
    // enough to tell drawn text from nothing without comparing glyphs.
    const auto textPixels = [](juce::Component& component) {
        const juce::Image picture = component.createComponentSnapshot(component.getLocalBounds());
        int text = 0;
        for (int y = 0; y < picture.getHeight(); ++y)
            for (int x = 0; x < picture.getWidth(); ++x)
                text += picture.getPixelAt(x, y).getAlpha() > 128 ? 1 : 0;
        return text;
    };
    // The component built from XML is the check on the method: if its text did not show here, the
    // count for label would prove nothing.
    ASSERT_GT(textPixels(*built), 10);
    EXPECT_GT(textPixels(label), 10) << "the text is drawn without a shape";
    root.ClearSmartChildren();
}

TEST(GalleryWindow, ShapesNeedEnoughPoints)
{
    // "Two" gives no closed-shape and is treated as closed, so its two points are one too few.
    // "One" is open and still lacks a point. "NoY" has enough points, but the second has no y.
    const std::pair<const char*, const char*> cases[] = {
        {R"(<custom-shaped-component title="Two" x="0" y="0" w="10" h="10"><point x="0" y="0"/><point x="5" y="5"/>
            </custom-shaped-component>)",
         "CustomShapedComponent Two needs at least 2 points to be drawn, 3 points if closed"},
        {R"(<custom-shaped-component title="One" x="0" y="0" w="10" h="10" closed-shape="0"><point x="0" y="0"/>
            </custom-shaped-component>)",
         "CustomShapedComponent One needs at least 2 points to be drawn, 3 points if closed"},
        {R"(<custom-shaped-component title="NoY" x="0" y="0" w="10" h="10" closed-shape="0"><point x="0" y="0"/>
            <point x="5"/></custom-shaped-component>)",
         "Attribute (y) required not defined"},
    };
    for (const auto& [xml, message] : cases)
    {
        const std::string error = BuildError(xml);
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
    // The counterpart to "Two": the same two points are enough once closed-shape is 0, so it is
    // the closing and not the count alone that was refused.
    EXPECT_EQ(BuildError(R"(<custom-shaped-component title="Line" x="0" y="0" w="10" h="10" closed-shape="0">
        <point x="0" y="0"/><point x="5" y="5"/></custom-shaped-component>)"),
              "built");
}

// ---- Picture -------------------------------------------------------------------------------------

TEST(GalleryWindow, Picture)
{
    WindowPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    page.Show();
    // The drop zone as an accepted drag shows it.
    page.Find<JVL::FileDropTarget>("Drop Zone").fileDragEnter(juce::StringArray{"/tmp"}, 0, 0);
    EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(page.mRoot), "gallery_window"));
}
