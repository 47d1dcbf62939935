// The designers' debug tool over a gallery page built as the editor builds
// it: the window opened by the builder, components picked with Alt-click,
// moved with Shift-drags, the arrow keys and typed bounds, their parameter
// shown, the rebuild and repaint-zone buttons, and the window's picture.

#include "juceveloranlib/src/DebugTools/DebugController.h"
#include "juceveloranlib/src/DebugTools/tests/Inside.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/ViewComp.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/GalleryTestSupport.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/Inside.h"

using namespace BuilderTest;
using namespace GalleryTest;
namespace Debug = Veloran::JuceVeloranLib::Debug;
using Veloran::Inside;

namespace
{
// The key of the fixture's "Drive" parameter; tests read its value back through it.
constexpr std::uint32_t kDrive = 44001;
const juce::ModifierKeys kLeft = juce::ModifierKeys::leftButtonModifier;
const juce::ModifierKeys kAlt = juce::ModifierKeys::altModifier;
const juce::ModifierKeys kShift = juce::ModifierKeys::shiftModifier;
const juce::Rectangle<int> kToolBounds(700, 0, 500, 500);

// The fixture of all tests here: a page with one parameter, a builder that creates the real
// controller, and helpers that send mouse and key input. Tests check mResult before anything else,
// because the helpers need a page that was built.
struct DebugToolPage : GalleryPage
{
    DebugToolPage()
    {
        mGenerator.mParams[kDrive] = MakeParam("Drive", 0.5f, 0.5f);
        // Set on the builder beforehand, so each debug window it opens, including the one after a
        // rebuild, gets a fresh controller.
        mBuilder.SetDebugControllerCreator([] { return std::make_unique<Debug::DebugController>(); });
        Build("debugtool");
    }
    // The window goes while the page's members still exist, since its controller refers to
    // components of the page.
    ~DebugToolPage() { CloseWindow(); }

    // The page on screen and the tool open over it, as Shift+D opens it.
    Debug::DebugController& Open()
    {
        EXPECT_TRUE(Show(mRoot.getBounds()));
        mBuilder.OpenDebugWindow();
        // Beside the page: X delivers no click to a window where another covers it.
        if (juce::DocumentWindow* window = mBuilder.GetDebugWindow())
            window->setBounds(kToolBounds);
        juce::DocumentWindow* shown = mBuilder.GetDebugWindow();
        auto* controller =
            shown != nullptr ? dynamic_cast<Debug::DebugController*>(shown->getContentComponent()) : nullptr;
        // A reference cannot report failure, and gtest's ASSERT macros need a function returning
        // void. The exception ends the test as failed.
        if (controller == nullptr)
            throw std::runtime_error("no debug controller");
        return *controller;
    }
    // Valid only while a window is open, so after Open and not after CloseWindow.
    juce::DocumentWindow& Window() { return *mBuilder.GetDebugWindow(); }
    // The builder lets the window go on the next message: wait for it.
    void CloseWindow()
    {
        // The pointer turns null when the window is deleted. With no window open it is null from
        // the start and the wait has nothing to wait for.
        juce::Component::SafePointer<juce::Component> window(mBuilder.GetDebugWindow());
        mBuilder.CloseDebugWindow();
        Pump(5000, [&] { return window == nullptr; });
    }

    // A press and, 50 ms later, a release. The second added before the press keeps two clicks on
    // one component from counting as a double click.
    void Click(UI::SmartComponent& target, juce::ModifierKeys mods, juce::Point<int> at = {5, 5})
    {
        ComponentsTest::SendMouse(mRoot, target, at, mods.withFlags(juce::ModifierKeys::leftButtonModifier),
                                  mTime += 1000);
        ComponentsTest::SendMouse(mRoot, target, at, mods, mTime += 50);
    }
    // A click on a button of the tool's window. The pointer arrives first:
    // buttons take a release only while the display reports the pointer over them.
    void ClickInTool(juce::Component& target) { ClickWithPointer(Window(), target, juce::ModifierKeys()); }
    void ClickWithPointer(juce::Component& window, juce::Component& target, juce::ModifierKeys mods)
    {
        const juce::Point<int> middle = target.getLocalBounds().getCentre();
        // The pointer is placed in screen coordinates, while the events below use the target's
        // own.
        const juce::Point<int> global = target.localPointToGlobal(middle);
        juce::Desktop::setMousePosition(global);
        Pump(2000, [global] { return juce::Desktop::getMousePosition() == global; });
        // First a move without a button, then the press, then the release, all at the same point.
        ComponentsTest::SendMouse(window, target, middle, mods, mTime += 1000);
        ComponentsTest::SendMouse(window, target, middle, mods.withFlags(kLeft.getRawFlags()), mTime += 50);
        ComponentsTest::SendMouse(window, target, middle, mods, mTime += 50);
    }
    // A Shift-drag from a point of the target by an offset.
    void ShiftDrag(UI::SmartComponent& target, juce::Point<int> offset)
    {
        const juce::Point<int> from(5, 5);
        ComponentsTest::SendMouse(mRoot, target, from, kShift.withFlags(kLeft.getRawFlags()), mTime += 1000);
        // Sent in the coordinates the target had at the press: the drag moves it.
        const juce::Point<int> pressed = mRoot.getLocalPoint(&target, from);
        ComponentsTest::SendMouse(mRoot, mRoot, pressed + offset, kShift.withFlags(kLeft.getRawFlags()), mTime += 50);
        // The release repeats the last drag position, so it adds no movement.
        ComponentsTest::SendMouse(mRoot, mRoot, pressed + offset, kShift, mTime += 50);
    }
    // Enter in a row, as typed into its field.
    static void Type(Debug::DebugComponentEditor& editor, const std::string& row, const std::string& text)
    {
        Debug::ComponentAttributeEditor* found = editor.FindRow(row);
        // A failed ASSERT leaves only this function; the calling test runs on.
        ASSERT_NE(found, nullptr) << row;
        // Replaces the whole text, so nothing from an earlier entry remains.
        found->GetField().setText(juce::String(text));
        found->GetField().keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
        // The field tells its listeners of Return in a message of its own.
        auto handled = std::make_shared<bool>(false);
        // Queued behind the field's Return message, so once it runs the listeners have been told.
        juce::MessageManager::callAsync([handled] { *handled = true; });
        Pump(5000, [handled] { return *handled; });
    }
    // The texts come in the order of the editor's constructor: title, x, y, w, h for the mover, so
    // index 1 is x.
    static std::vector<std::string> Rows(const Debug::DebugComponentEditor& editor)
    {
        std::vector<std::string> texts;
        for (const auto& row : Inside(editor).GetRows())
            texts.push_back(row->GetFieldText());
        return texts;
    }
    UI::SmartComponent& Named(const std::string& name) { return Find<UI::SmartComponent>(name); }

    // Holds the root view as the editor does: the tool's buttons act on it.
    UI::BaseView mView{"Base View", &mRoot, &mBuilder, true};
    // Each event moves this clock forward, so no event is older than the one before it.
    juce::int64 mTime = juce::Time::currentTimeMillis();
};

// The controller sets the first two flags and the mover the third, so this holds only when both
// took the component.
bool Picked(const UI::SmartComponent& component)
{
    return component.IsDebugSelected() && component.IsDebugHighlighted() && component.IsDebugMoverSelected();
}

// Not the opposite of Picked: a component left with one or two of the flags fails both checks.
bool Unflagged(const UI::SmartComponent& component)
{
    return !component.IsDebugSelected() && !component.IsDebugHighlighted() && !component.IsDebugMoverSelected();
}
} // namespace

TEST(GalleryDebugToolTest, AltClickPicksMovesAndLetsGoOfTheSelection)
{
    DebugToolPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    Debug::DebugController& tool = page.Open();
    UI::SmartComponent& box = page.Named("Box");
    UI::SmartComponent& other = page.Named("Other Box");

    page.Click(box, juce::ModifierKeys());
    EXPECT_EQ(tool.GetTarget(), nullptr) << "a click without Alt picks nothing";

    page.Click(box, kAlt);
    EXPECT_EQ(tool.GetTarget(), &box);
    EXPECT_TRUE(Picked(box));
    // Name, x, y, width and height, with the place relative to the panel.
    EXPECT_EQ(page.Rows(Inside(tool).GetMover()), (std::vector<std::string>{"Box", "40", "40", "120", "60"}));
    EXPECT_EQ(page.Rows(Inside(tool).GetParamEditor()), (std::vector<std::string>{"", "", ""}))
        << "a component without a parameter";
    EXPECT_TRUE(box.HasListener(&Inside(tool).GetMover()));

    // No second click is needed to free the first box: the controller deselects it within the same
    // click.
    page.Click(other, kAlt);
    EXPECT_EQ(tool.GetTarget(), &other) << "another component takes the selection at once";
    EXPECT_TRUE(Unflagged(box));
    // The mover has to stop listening to the old target, or drags on that one would still reach
    // it.
    EXPECT_FALSE(box.HasListener(&Inside(tool).GetMover()));
    EXPECT_TRUE(Picked(other));
    EXPECT_EQ(page.Rows(Inside(tool).GetMover()), (std::vector<std::string>{"Other Box", "40", "160", "100", "50"}));

    page.Click(other, kAlt);
    // Letting go happens in a timer callback 20 ms after the click, so messages must run before
    // the check.
    Pump(5000, [&] { return tool.GetTarget() == nullptr; });
    EXPECT_EQ(tool.GetTarget(), nullptr) << "the second Alt-click lets it go shortly after";
    EXPECT_TRUE(Unflagged(other));
    EXPECT_EQ(page.Rows(Inside(tool).GetMover()), (std::vector<std::string>(5, "")));
}

TEST(GalleryDebugToolTest, AltAndShiftClicksOnAPickedSwitchLeaveItsState)
{
    DebugToolPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    Debug::DebugController& tool = page.Open();
    auto& button = page.Find<JVL::Button>("Switch");
    page.ClickWithPointer(page.mRoot, button, kAlt);
    EXPECT_EQ(tool.GetTarget(), &button);
    EXPECT_FALSE(button.GetToggleState()) << "picking it does not switch it";
    // The Shift-press reaches the mover as the start of a drag, and the button must not take it as
    // a click as well.
    page.ClickWithPointer(page.mRoot, button, kShift);
    EXPECT_FALSE(button.GetToggleState()) << "a Shift-press on the picked switch is the mover's";
    page.ClickWithPointer(page.mRoot, button, juce::ModifierKeys());
    EXPECT_TRUE(button.GetToggleState()) << "a plain click still switches it";

    // The builder's flags leave the pick alone.
    page.mBuilder.SetFlags(0);
    EXPECT_TRUE(Picked(button));
}

TEST(GalleryDebugToolTest, APickedComponentIsPaintedRedWithAFrame)
{
    DebugToolPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    page.Open();
    UI::SmartComponent& box = page.Named("Box");
    // One point well within the 120 x 60 box and one a pixel from its left edge, where only the
    // frame is drawn.
    const juce::Point<int> inside = page.mRoot.getLocalPoint(&box, juce::Point<int>(60, 45));
    const juce::Point<int> frame = page.mRoot.getLocalPoint(&box, juce::Point<int>(1, 30));
    // Taken before the pick, since the fill is judged against the box's own colour.
    const juce::Colour before = GraphicsTest::Snapshot(page.mRoot).getPixelAt(inside.x, inside.y);
    page.Click(box, kAlt);
    const juce::Image picked = GraphicsTest::Snapshot(page.mRoot);
    const juce::Colour fill = picked.getPixelAt(inside.x, inside.y);
    // Comparing channels avoids fixing the exact blend: red over the box raises red and lowers
    // green.
    EXPECT_GT(fill.getRed(), before.getRed()) << "a translucent red over the box";
    EXPECT_LT(fill.getGreen(), before.getGreen());
    EXPECT_EQ(picked.getPixelAt(frame.x, frame.y).getARGB(), 0xFFFF0000u) << "a 3-pixel red frame";
}

TEST(GalleryDebugToolTest, ShiftDragKeepsTheTargetInsideItsParent)
{
    DebugToolPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    Debug::DebugController& tool = page.Open();
    UI::SmartComponent& panel = page.Named("Panel");
    UI::SmartComponent& box = page.Named("Box"); // 120 x 60 in a 400 x 300 panel
    page.Click(box, kAlt);
    struct Drag
    {
        juce::Point<int> mOffset;
        juce::Point<int> mPlace;
    };
    // The drags build on each other, starting from (40, 40). The first adds (30, 20) and gives
    // (70, 60). The far limits are 400 - 120 = 280 and 300 - 60 = 240, so the drags by 1000 stop
    // there, those by -500 stop at 0, and the last one steps back from the corner to (270, 230).
    for (const Drag& drag : {Drag{{30, 20}, {70, 60}}, Drag{{-500, 0}, {0, 60}}, Drag{{0, -500}, {0, 0}},
                             Drag{{1000, 0}, {280, 0}}, Drag{{0, 1000}, {280, 240}}, Drag{{-10, -10}, {270, 230}}})
    {
        page.ShiftDrag(box, drag.mOffset);
        EXPECT_EQ(box.getPosition(), drag.mPlace) << drag.mOffset.toString();
        EXPECT_EQ(page.Rows(Inside(tool).GetMover())[1], std::to_string(drag.mPlace.x));
    }
    EXPECT_EQ(box.getBounds().getWidth(), 120) << "the size stays";
    // A layout of the panel would restore the built place if the drags had not stored theirs.
    panel.UpdateChildrenBounds();
    EXPECT_EQ(box.getPosition(), juce::Point<int>(270, 230)) << "the panel keeps the new place";

    // The arrow keys move it by one pixel, still inside the parent.
    Debug::SmartComponentMover& mover = Inside(tool).GetMover();
    // Continues from (270, 230). Each expected place is the previous one shifted by one pixel, and
    // the last step goes beyond the start to show that the edge is not yet reached.
    for (const auto& [key, place] : {std::pair{juce::KeyPress::leftKey, juce::Point<int>(269, 230)},
                                     std::pair{juce::KeyPress::upKey, juce::Point<int>(269, 229)},
                                     std::pair{juce::KeyPress::downKey, juce::Point<int>(269, 230)},
                                     std::pair{juce::KeyPress::rightKey, juce::Point<int>(270, 230)},
                                     std::pair{juce::KeyPress::rightKey, juce::Point<int>(271, 230)}})
    {
        // Called on the mover directly, so the test does not depend on which component has the
        // focus.
        EXPECT_TRUE(mover.keyPressed(juce::KeyPress(key)));
        EXPECT_EQ(box.getPosition(), place);
    }
    // The corner itself: one step right asks for 281, which is clamped back to 280, and the key
    // still counts as handled.
    box.setTopLeftPosition(280, 240);
    EXPECT_TRUE(mover.keyPressed(juce::KeyPress(juce::KeyPress::rightKey)));
    EXPECT_EQ(box.getPosition(), juce::Point<int>(280, 240)) << "not past the right edge";
    // A key that is not an arrow is passed on.
    EXPECT_FALSE(mover.keyPressed(juce::KeyPress('a')));

    // Larger than its parent: it stays at the origin.
    box.setBounds(10, 10, 500, 400);
    page.ShiftDrag(box, {30, 30});
    EXPECT_EQ(box.getPosition(), juce::Point<int>(0, 0));
}

TEST(GalleryDebugToolTest, ShiftDragMovesAPickedKnobWithoutChangingItsValue)
{
    DebugToolPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    Debug::DebugController& tool = page.Open();
    UI::SmartComponent& knob = page.Named("Knob");
    page.Click(knob, kAlt);
    ASSERT_EQ(tool.GetTarget(), &knob);
    page.ShiftDrag(knob, {-40, 30});
    EXPECT_EQ(knob.getPosition(), juce::Point<int>(160, 70));
    // The fixture starts Drive at 0.5, so a drag that also turned the knob would show here.
    EXPECT_FLOAT_EQ(page.mGenerator.mParams[kDrive].mValue, 0.5f);
}

TEST(GalleryDebugToolTest, ReturnInARowAppliesTheTypedBoundsUntilTheParentsNextLayout)
{
    DebugToolPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    Debug::DebugController& tool = page.Open();
    Debug::SmartComponentMover& mover = Inside(tool).GetMover();
    UI::SmartComponent& box = page.Named("Box");
    page.Click(box, kAlt);

    // Only x changes: the other rows still hold the bounds shown when the box was picked.
    DebugToolPage::Type(mover, "x", "10+5");
    EXPECT_EQ(box.getBounds(), juce::Rectangle<int>(15, 40, 120, 60));
    // Set without Return, so the width waits in its row until Return in the title row applies all
    // four: 2*(30+5) = 70.
    mover.FindRow("w")->GetField().setText("2*(30+5)");
    DebugToolPage::Type(mover, "title", "Box");
    EXPECT_EQ(box.getBounds(), juce::Rectangle<int>(15, 40, 70, 60)) << "Return in the title row applies all";

    // Texts that are no number leave the target as it is and the tool running.
    for (const char* bad : {"10+", "abc", "1/0", "(5"})
    {
        // A valid y goes in first. If the bounds were applied one by one, the box would move to y
        // 90 before the bad x stopped it.
        mover.FindRow("y")->GetField().setText("90");
        DebugToolPage::Type(mover, "x", bad);
        EXPECT_EQ(box.getBounds(), juce::Rectangle<int>(15, 40, 70, 60)) << bad;
    }
    EXPECT_EQ(tool.GetTarget(), &box);

    // Typed bounds reach only the box, so the panel lays it out again from the place it has kept
    // all along.
    page.Named("Panel").UpdateChildrenBounds();
    EXPECT_EQ(box.getBounds(), juce::Rectangle<int>(40, 40, 120, 60)) << "the panel did not store them";
}

TEST(GalleryDebugToolTest, TheParameterRowsShowTheKnobsParameterAndKeepTheFirstDisplayName)
{
    DebugToolPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    Debug::DebugController& tool = page.Open();
    Debug::SmartComponentParamEditor& editor = Inside(tool).GetParamEditor();
    UI::SmartComponent& knob = page.Named("Knob");
    page.Click(knob, kAlt);
    // Nothing has been typed yet, so the display name is the controller's own.
    EXPECT_EQ(page.Rows(editor), (std::vector<std::string>{"Drive", "0.5000", "Drive"}));

    DebugToolPage::Type(editor, "display_name", "Level");
    // The second name is dropped, because the map keeps the first entry for a parameter.
    DebugToolPage::Type(editor, "display_name", "Gain");
    EXPECT_EQ(Inside(editor).GetDisplayNames(), (std::map<std::string, std::string>{{"Drive", "Level"}}));

    // Picked again: the remembered name is shown; the parameter keeps its own.
    page.Click(page.Named("Box"), kAlt);
    EXPECT_EQ(page.Rows(editor), (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(Inside(editor).GetCurrentParamName(), "Drive") << "an empty target keeps the name";
    page.Click(knob, kAlt);
    EXPECT_EQ(page.Rows(editor), (std::vector<std::string>{"Drive", "0.5000", "Level"}));
    // The typed name lives in the editor only and never reaches the parameter.
    EXPECT_EQ(page.mGenerator.mParams[kDrive].mName, "Drive");
}

TEST(GalleryDebugToolTest, AParameterViewWithoutItsControllerShowsEmptyRows)
{
    DebugToolPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    Debug::DebugController& tool = page.Open();
    UI::SmartComponent& panel = page.Named("Panel");
    // With an empty parameter list the view has no controller to offer, so the rows must come out
    // empty although it is a parameter view.
    auto view = std::make_unique<ViewsTest::RecordingView>(&page.mGenerator, std::vector<std::uint32_t>{}, "Unbound");
    view->setBounds(200, 160, 80, 40);
    // The component is made by hand, so the tool has to be added as its listener or the click
    // below would not reach it.
    view->AddListener(&tool);
    // Taken before release, so the view can still be named once the panel owns it.
    UI::SmartComponent& unbound = *view;
    panel.addAndMakeVisible(unbound);
    panel.AddSmartChild(view.release());
    page.Click(unbound, kAlt);
    EXPECT_EQ(tool.GetTarget(), &unbound);
    EXPECT_EQ(page.Rows(Inside(tool).GetParamEditor()), (std::vector<std::string>{"", "", ""}));
}

TEST(GalleryDebugToolTest, DeletingTheTargetLeavesTheToolWithoutTarget)
{
    DebugToolPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    Debug::DebugController& tool = page.Open();
    UI::SmartComponent& panel = page.Named("Panel");
    auto doomed = std::make_unique<UI::SmartComponent>("Doomed");
    doomed->setBounds(200, 160, 80, 40);
    doomed->AddListener(&tool);
    UI::SmartComponent* raw = doomed.get();
    panel.addAndMakeVisible(raw);
    panel.AddSmartChild(doomed.release());
    page.Click(*raw, kAlt);
    ASSERT_EQ(tool.GetTarget(), raw);
    // Deleted while picked. From here on raw dangles and may not be used again.
    panel.DeleteSmartChild(raw);
    // The controller and both editors each hold a pointer, so all three are checked.
    EXPECT_EQ(tool.GetTarget(), nullptr);
    EXPECT_EQ(Inside(tool).GetMover().GetTarget(), nullptr);
    EXPECT_EQ(Inside(tool).GetParamEditor().GetTarget(), nullptr);
    EXPECT_EQ(page.Rows(Inside(tool).GetMover()), (std::vector<std::string>(5, "")));
    // A new pick shows that no leftover of the deleted target gets in the way.
    page.Click(page.Named("Box"), kAlt);
    EXPECT_EQ(tool.GetTarget(), &page.Named("Box")) << "the tool goes on";
}

TEST(GalleryDebugToolTest, TheRepaintButtonSwitchesTheRootViewsRepaintZones)
{
    DebugToolPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    Debug::DebugController& tool = page.Open();
    JVL::Button& button = Inside(tool).GetRepaintButton();
    // On, off and on again, so both directions are covered and the view is seen to follow the
    // button each time.
    for (const bool on : {true, false, true})
    {
        page.ClickInTool(button);
        EXPECT_EQ(button.GetToggleState(), on);
        EXPECT_EQ(page.mRoot.IsDebugRepaint(), on);
    }
}

TEST(GalleryDebugToolTest, TheRebuildButtonAnnouncesTheRebuildAndReopensTheTool)
{
    DebugToolPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    Debug::DebugController& tool = page.Open();
    int announced = 0;
    UI::SignalSlotEntry entry;
    ASSERT_TRUE(page.mRoot.GetSignal("GuiWillRebuild", entry));
    // any_cast throws unless the stored type matches exactly, so a signal of another signature
    // fails the test here.
    boost::any_cast<UI::SignalType<UI::e_void_void>*>(entry.mValue)->connect([&] { ++announced; });
    // Bounds that differ from those Open sets, so finding them again later proves they were
    // carried over.
    page.Window().setBounds(720, 20, 420, 460);
    juce::Component::SafePointer<juce::Component> first(&page.Window());

    JVL::Button& rebuild = Inside(tool).GetRebuildButton();
    page.ClickInTool(rebuild);
    // The announcement comes with the click itself, while the rebuild is still pending for 200 ms.
    EXPECT_EQ(announced, 1);
    EXPECT_TRUE(Inside<UI::BaseView>(page.mView).IsRebuildPending());
    // Both conditions are needed: the old window must be gone and a new one open. After this wait
    // tool and rebuild refer to deleted objects.
    Pump(5000, [&] { return first == nullptr && page.mBuilder.GetDebugWindow() != nullptr; });
    ASSERT_NE(page.mBuilder.GetDebugWindow(), nullptr);
    EXPECT_EQ(page.Window().getBounds(), juce::Rectangle<int>(720, 20, 420, 460)) << "a new tool where it was";
    EXPECT_NE(dynamic_cast<Debug::DebugController*>(page.mBuilder.GetDebugWindow()->getContentComponent()), nullptr);
}

TEST(GalleryDebugToolTest, Picture)
{
    DebugToolPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    Debug::DebugController& tool = page.Open();
    // The knob has a parameter, so the picture shows both editors with filled rows.
    page.Click(page.Named("Knob"), kAlt);
    ASSERT_EQ(tool.GetTarget(), &page.Named("Knob"));
    EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(page.Window()), "gallery_debugtool"));
}
