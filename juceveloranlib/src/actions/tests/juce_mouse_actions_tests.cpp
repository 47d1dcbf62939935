/*
 * Tests two mouse actions, one that forwards input on a mask to components beneath it and one that
 * carries a press over neighbouring controls. A fixture builds components from one XML string and
 * then actions that refer to them by title, except that the slider tests create their selector in
 * code. Input arrives through a Desk, through hand-made events given to the pressed control, or by
 * calling the action directly. Results are read from recorded listener lines, toggle states,
 * parameter values and gestures, log counts, and internal state reached through Inside.
 */
#include "MotionTestSupport.h"
#include "juceveloranlib/src/DeclarativeUI/Views/tests/Inside.h"
#include "juceveloranlib/src/SliderActions/MouseActions.h"
#include "juceveloranlib/src/actions/tests/Inside.h"
#include "juceveloranlib/src/buttons/Button.h"

#include <gtest/gtest.h>

namespace
{
using namespace MotionTest;
using Lines = std::vector<std::string>;
using Veloran::Inside;

// ---- Mouse dispatcher ----------------------------------------------------------------------------------

const char* const kMaskOverTargets = R"(<smartcomponent title="R1" x="0" y="0" w="100" h="50"/>
    <smartcomponent title="R2" x="0" y="50" w="100" h="50"/>
    <smartcomponent title="L1" x="100" y="0" w="100" h="100"/>
    <smartcomponent title="Mask" x="0" y="0" w="200" h="100"/>)";

// R1 and R2 stack in the left half and L1 fills the right half, while Mask covers all 200 by 100
// pixels and comes last, so it lies on top and takes the mouse. What the recorder hears from the
// others must therefore have been forwarded.
struct MouseDispatcherTest : testing::Test
{
    // Takes the dispatcher's child elements as XML. It returns void because ASSERT_TRUE leaves the
    // function with a plain return.
    void Build(const std::string& children)
    {
        ASSERT_TRUE(editor.Build(kMaskOverTargets,
                                 R"(<mouse_dispatcher title="D" mask-name="Mask">)" + children + "</mouse_dispatcher>"))
            << editor.Error();
        // Mask is left out, so the recorded lines come from the targets and not from the component
        // that was really pressed.
        for (const char* name : {"R1", "R2", "L1"})
            editor.Component(name)->AddListener(&recorder);
    }
    MotionEditor editor;
    ComponentsTest::RecordingListener recorder;
};

TEST_F(MouseDispatcherTest, EachButtonGoesToItsTargetsInOrder)
{
    // L1 stands between the two right-button targets, so the expected order also shows that it is
    // skipped for a right press while R1 and R2 keep their XML order.
    Build(R"(<smartcomponent title="R1" event_type="right_click"/><smartcomponent title="L1" event_type="left_click"/>
        <smartcomponent title="R2" event_type="right_click"/>)");
    // The dispatcher passes a press on from its OnClick, so the mask has to click at the press for
    // the targets to get their down before the drag.
    editor.Component("Mask")->mClickOnMouseDown = true;
    Desk desk(editor.mRoot);
    UI::SmartComponent& mask = *editor.Component("Mask");
    // Both points lie over R1 alone, yet R2 is expected to hear the whole gesture too: the button
    // selects the targets, not the position.
    desk.Drag(mask, {{10, 10}, {30, 10}}, juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier));
    // The toolkit sends no drag for the press point itself.
    const Lines right{"down R1", "down R2", "drag R1", "drag R2", "up R1", "up R2"};
    Lines seen;
    // Keeps the first and last word of a line, so whatever stands between the event and the
    // component name drops out. In "down R1" both searches find the same space and the line stays
    // as it is.
    for (const std::string& line : recorder.mEvents)
        if (line.rfind("down", 0) == 0 || line.rfind("drag", 0) == 0 || line.rfind("up", 0) == 0)
            seen.push_back(line.substr(0, line.find(' ')) + line.substr(line.rfind(' ')));
    EXPECT_EQ(seen, right);
    // The mask ends on top after each forwarded drag.
    EXPECT_EQ(editor.mRoot.getIndexOfChildComponent(&mask), editor.mRoot.getNumChildComponents() - 1);
    // Without this the right-button lines would be counted again in the left-button check.
    recorder.mEvents.clear();
    desk.Drag(mask, {{10, 10}, {12, 10}});
    seen.clear();
    for (const std::string& line : recorder.mEvents)
        if (line.rfind("down", 0) == 0 || line.rfind("up", 0) == 0)
            seen.push_back(line.substr(0, line.find(' ')) + line.substr(line.rfind(' ')));
    // With no modifiers given, the gesture counts as a left one: L1 hears it, and neither R1 nor
    // R2 does.
    EXPECT_EQ(seen, (Lines{"down L1", "up L1"}));
}

TEST_F(MouseDispatcherTest, BothButtonsGoFirstToTheRightButtonTargets)
{
    // L1 is listed first and its empty type means the left button, so XML order alone would put it
    // ahead of R1.
    Build(R"(<smartcomponent title="L1" event_type=""/><smartcomponent title="R1" event_type="right_click"/>)");
    JVL::MouseDispatcher* dispatcher = editor.Find<JVL::MouseDispatcher>("D");
    const juce::ModifierKeys both(juce::ModifierKeys::rightButtonModifier | juce::ModifierKeys::leftButtonModifier);
    UI::SmartComponent& mask = *editor.Component("Mask");
    // The event is built by hand to carry both button flags at once. Its position and its press
    // position are the same point, with a click count of 1 and no drag.
    const juce::MouseEvent press(juce::Desktop::getInstance().getMainMouseSource(), {5.0f, 5.0f}, both,
                                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &mask, &mask,
                                 juce::Time::getCurrentTime(), {5.0f, 5.0f}, juce::Time::getCurrentTime(), 1, false);
    dispatcher->OnClick(&mask, press);
    Lines downs;
    for (const std::string& line : recorder.mEvents)
        if (line.rfind("down", 0) == 0)
            downs.push_back(line);
    // Right-button targets are served before left-button ones, which reverses the XML order here.
    // Both get the one press.
    EXPECT_EQ(downs, (Lines{"down R1", "down L1"}));
}

TEST(MouseDispatcherTypes, AnythingButRightClickIsTheLeftButton)
{
    MotionEditor editor;
    ASSERT_TRUE(editor.Build(kMaskOverTargets, R"(<mouse_dispatcher title="D" mask-name="Mask">
        <smartcomponent title="R1" event_type="left_click"/><smartcomponent title="R2" event_type="middle"/>
        <smartcomponent title="L1" event_type=""/><smartcomponent title="Mask" event_type="right_click"/>
        </mouse_dispatcher>)"))
        << editor.Error();
    std::vector<int> types;
    // GetTargets keeps the order of the XML, so the numbers below can be matched to the elements
    // by position.
    for (const auto& target : Inside(*editor.Find<JVL::MouseDispatcher>("D")).GetTargets())
        types.push_back(target.mEventType);
    // 1 stands for the left button and 0 for the right. "middle" and the empty string both end as
    // 1, and Mask is accepted as a target of its own dispatcher.
    EXPECT_EQ(types, (std::vector<int>{1, 1, 1, 0}));
}

TEST(MouseDispatcherErrors, CreationErrors)
{
    // An absent event_type is an error, while an empty one is accepted in the tests above. The R1
    // case therefore leaves the attribute out instead of giving it no value.
    const std::vector<std::pair<std::string, std::string>> cases{
        {R"(<mouse_dispatcher title="D"/>)", "Attribute (mask-name) required not defined"},
        {R"(<mouse_dispatcher title="D" mask-name="Nope"/>)", "Maskcomponent Nope not found for MouseDispatcher D"},
        {R"(<mouse_dispatcher title="D" mask-name="Mask"><target title="R1"/></mouse_dispatcher>)",
         "[MOUSE DISPATCHER] Unknown node target"},
        {R"(<mouse_dispatcher title="D" mask-name="Mask"><smartcomponent event_type="x"/></mouse_dispatcher>)",
         "Attribute (title) required not defined"},
        {R"(<mouse_dispatcher title="D" mask-name="Mask"><smartcomponent title="Zed" event_type="x"/></mouse_dispatcher>)",
         "The MouseDispatcher target component Zed has not been found."},
        {R"(<mouse_dispatcher title="D" mask-name="Mask"><smartcomponent title="R1"/></mouse_dispatcher>)",
         "Attribute (event_type) required not defined"},
    };
    for (const auto& [actions, message] : cases)
    {
        // A new editor for each case keeps components and error text of a failed build out of the
        // next one.
        MotionEditor editor;
        EXPECT_FALSE(editor.Build(kMaskOverTargets, actions)) << actions;
        // Looks for the message inside the error text, so text added around it does not matter.
        EXPECT_NE(editor.Error().find(message), std::string::npos) << editor.Error();
    }
}

TEST_F(MouseDispatcherTest, ADeletedTargetOrMaskIsForgotten)
{
    Build(R"(<smartcomponent title="R1" event_type="right_click"/>)");
    JVL::MouseDispatcher* dispatcher = editor.Find<JVL::MouseDispatcher>("D");
    UI::SmartComponent* mask = editor.Component("Mask");
    // R1 is deleted while the dispatcher still lists it. The press and drag below would reach a
    // dead component if the deletion had not removed the entry.
    editor.mRoot.DeleteSmartChild(editor.Component("R1"));
    const juce::ModifierKeys right(juce::ModifierKeys::rightButtonModifier);
    const juce::MouseEvent press(juce::Desktop::getInstance().getMainMouseSource(), {5.0f, 5.0f}, right,
                                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, mask, mask,
                                 juce::Time::getCurrentTime(), {5.0f, 5.0f}, juce::Time::getCurrentTime(), 1, false);
    dispatcher->OnClick(mask, press);
    dispatcher->OnMouseDrag(mask, press);
    // The event above points at the mask, so it must not be used after this. From here on the
    // dispatcher is only asked for its list.
    editor.mRoot.DeleteSmartChild(mask);
    EXPECT_TRUE(Inside(*dispatcher).GetTargets().empty());
}

// ---- Click and drag selector -----------------------------------------------------------------------------

struct ClickAndDragTest : testing::Test
{
    void Build(const std::string& buttons = std::string())
    {
        // B0 to B4 are 30 wide and start at x 10, 50, 90, 130 and 170, which leaves gaps of 10.
        // The background colours matter, because a button without one does not take the mouse.
        std::string components = R"(<smartcomponent title="Row" x="0" y="0" w="400" h="60">)";
        for (int i = 0; i < 5; ++i)
            components += "<button title=\"B" + std::to_string(i) + "\" x=\"" + std::to_string(10 + 40 * i) +
                          R"(" y="10" w="30" h="30" istrigonmousedown="1" text="B" bg-color="FF404040" )"
                          R"(bg-active-color="FF808080"/>)";
        // Extra buttons go into the row but get no children element below, so the selector has
        // them under its parent without knowing them as its controls.
        components += buttons + "</smartcomponent>";
        std::string actions = R"(<click_and_drag_selector title="S" parent-name="Row">)";
        for (int i = 0; i < 5; ++i)
            actions += "<children component=\"B" + std::to_string(i) + "\"/>";
        ASSERT_TRUE(editor.Build(components, actions + "</click_and_drag_selector>")) << editor.Error();
    }
    // A press, drags and a release as the toolkit gives them to the pressed
    // control (points in its coordinates; the pointer itself is never moved).
    static void DragOver(UI::SmartComponent& pressed, const std::vector<juce::Point<int>>& points)
    {
        const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
        const auto event = [&](juce::Point<int> at, juce::ModifierKeys mods) {
            return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at.toFloat(), mods,
                                    juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &pressed, &pressed,
                                    juce::Time::getCurrentTime(), points.front().toFloat(),
                                    juce::Time::getCurrentTime(), 1, false);
        };
        // The loop starts at the press point again, so the first drag is still on the pressed
        // control. The press position in the events stays points.front() throughout.
        pressed.mouseDown(event(points.front(), left));
        for (const juce::Point<int>& point : points)
            pressed.mouseDrag(event(point, left));
        pressed.mouseUp(event(points.back(), left));
    }
    JVL::Button& B(int i) { return dynamic_cast<JVL::Button&>(*editor.Component("B" + std::to_string(i))); }
    // One digit per button with B0 first, so "01011" means that B1, B3 and B4 are on. It needs all
    // five buttons to exist.
    std::string States()
    {
        std::string text;
        for (int i = 0; i < 5; ++i)
            text += B(i).GetToggleState() ? "1" : "0";
        return text;
    }
    MotionEditor editor;
};

TEST_F(ClickAndDragTest, PressingAnOffButtonAndDraggingSwitchesTheOthersOff)
{
    Build();
    // B0 keeps its initial off state and B2 is set off, which leaves two buttons that the gesture
    // can change.
    for (int i = 1; i < 5; ++i)
        B(i).SetToggleState(i != 2);
    ASSERT_EQ(States(), "01011");
    GraphicsTest::ChannelLog log("gui");
    // Press on B0 (off): the press itself toggles it on, so the value taken is on.
    DragOver(B(0), {{15, 15}, {55, 15}, {95, 15}, {135, 15}, {175, 15}});
    EXPECT_EQ(States(), "11111");
    EXPECT_EQ(log.Count("Drag on button B0->B2 on the ClickAndDragSelector : 1"), 1); // only B2 was off
    // The shorter text matches a drag line for whichever button, so a total of one proves that B1,
    // B3 and B4, already on, were passed without a change.
    EXPECT_EQ(log.Count("Drag on button"), 1);
    EXPECT_EQ(
        log.Count(" [ Veloran::JuceVeloranLib::ClickAndDragSelector::onSmartComponentClicked ] Click on button B0 "
                  "on the ClickAndDragSelector : 1"),
        1);
}

TEST_F(ClickAndDragTest, AControlGoingEndsTheSelection)
{
    Build();
    UI::SmartComponent& gone = B(4);
    // Removing one control is enough to stop the selector for the others, although B1 to B3 are
    // still there. The reference gone is dead after this line.
    dynamic_cast<UI::SmartComponent*>(gone.getParentComponent())->DeleteSmartChild(&gone);
    // The press still toggles B0 itself; the drag reaches no other button.
    DragOver(B(0), {{15, 15}, {55, 15}, {95, 15}, {135, 15}});
    EXPECT_TRUE(B(0).GetToggleState());
    // Stops before B4, which no longer exists. That is also why States is not used here.
    for (int i = 1; i < 4; ++i)
        EXPECT_FALSE(B(i).GetToggleState()) << i;
}

TEST_F(ClickAndDragTest, TheStateOfThePressGoesToEveryButtonPassed)
{
    Build();
    for (int i = 0; i < 5; ++i)
        B(i).SetToggleState(true);
    // The press turns B1 off; dragging right carries "off" over B2..B4.
    DragOver(B(1), {{15, 15}, {55, 15}, {95, 15}, {135, 15}, {160, 15}});
    // B0 lies left of the press and is never passed, so it stays on.
    EXPECT_EQ(States(), "10000");
}

TEST_F(ClickAndDragTest, TheButtonsUnderThePointerTakeTheState)
{
    // Not among the selector's controls: the row's component under the pointer
    // counts, as the toolkit's hit test finds it. Ghost has no background to take the mouse.
    Build(R"(<button title="Other" x="210" y="10" w="30" h="30" text="O" bg-color="FF404040" )"
          R"(bg-active-color="FF808080"/><button title="Ghost" x="250" y="10" w="30" h="30" text="G"/>)");
    auto& other = dynamic_cast<JVL::Button&>(*editor.Component("Other"));
    auto& ghost = dynamic_cast<JVL::Button&>(*editor.Component("Ghost"));
    // The pointer jumps from x 25 to 225 in the row, into Other (210 to 240), and then to 265,
    // over Ghost.
    DragOver(B(0), {{15, 15}, {215, 15}, {255, 15}});
    // B1 to B4 lie between the first two points but no event lands on them, so they stay off.
    // Positions between two events are not filled in.
    EXPECT_EQ(States(), "10000");
    EXPECT_TRUE(other.GetToggleState());
    EXPECT_FALSE(ghost.GetToggleState());
}

// A slider view and a classic fader whose press away from the value jumps to the pointer.
const char* const kJumpingBar = R"(softbar type="fader" fader-size="4")";
const char* const kJumpingFader = R"(fader style="kVerticalBar" fader-cursor-size="4")";

// Four vertical ones in a row. A slider never clicks at the press from GUI
// XML, so the test sets that up and gives them to a selector itself.
struct ClickAndDragViewsTest : testing::Test
{
    // The text in element is the tag name with its first attributes, and first adds attributes to
    // V0 alone. V0 starts at (10, 20) in a row 140 high, so a point in its coordinates is moved by
    // that much to get its place in the row.
    void Build(const std::string& element = kJumpingBar, const std::string& first = std::string())
    {
        std::string components = R"(<smartcomponent title="Row" x="0" y="0" w="200" h="140">)";
        for (int i = 0; i < 4; ++i)
        {
            // Parameters s0 to s3 get the ids 1 to 4 and start at 0.5. They have to be there
            // before Build, since the controls name them.
            editor.mGenerator.mParams[Id(i)] = MakeParam("s" + std::to_string(i), 0.5f, 0.5f);
            components += "<" + element + " title=\"V" + std::to_string(i) + "\" param=\"s" + std::to_string(i) +
                          "\" x=\"" + std::to_string(10 + 40 * i) + R"(" y="20" w="30" h="100" )" +
                          (i == 0 ? first : std::string()) + "/>";
        }
        ASSERT_TRUE(editor.Build(components + "</smartcomponent>", "")) << editor.Error();
        selector = std::make_unique<JVL::ClickAndDragSelector>("S", editor.Component("Row"));
        for (int i = 0; i < 4; ++i)
        {
            C(i).mClickOnMouseDown = true;
            selector->AddChild(&C(i));
        }
        // Drops the calls recorded during the build, so Gestures sees those of the test alone.
        editor.mGenerator.mCalls.clear();
    }
    static std::uint32_t Id(int i) { return static_cast<std::uint32_t>(i + 1); }
    UI::SmartComponent& C(int i) { return *editor.Component("V" + std::to_string(i)); }
    JVL::ISlider& V(int i) { return dynamic_cast<JVL::ISlider&>(C(i)); }
    JVL::Slider& F(int i) { return dynamic_cast<JVL::Slider&>(C(i)); }
    float Value(int i) { return editor.Value(Id(i)); }
    // An event of V0, pressed at (15, 50): points in its coordinates.
    juce::MouseEvent On(juce::Point<int> at, juce::ModifierKeys mods = {}) const
    {
        // The left button is always added, so a test passes just the extra keys such as shift.
        const auto mouse = juce::ModifierKeys(mods.getRawFlags() | juce::ModifierKeys::leftButtonModifier);
        auto* pressed = editor.mBuilder->FindComponent("V0");
        // The press position stays (15, 50) whatever point is given, and the event counts as
        // dragged, even when it is used for the press.
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at.toFloat(), mouse,
                                juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, pressed, pressed,
                                juce::Time::getCurrentTime(), {15.0f, 50.0f}, juce::Time::getCurrentTime(), 1, true);
    }
    // The begin and end lines of a parameter's gestures.
    std::vector<std::string> Gestures(int i) const
    {
        // Compares whole lines such as "begin 1" for V0, then keeps the first word. The result
        // shows both the number and the order of begins and ends.
        std::vector<std::string> lines;
        const std::string id = " " + std::to_string(Id(i));
        for (const std::string& call : editor.mGenerator.mCalls)
            if (call == "begin" + id || call == "end" + id)
                lines.push_back(call.substr(0, call.find(' ')));
        return lines;
    }
    MotionEditor editor;
    // Declared after editor and so destroyed before it, while the row and the controls it was
    // given still exist.
    std::unique_ptr<JVL::ClickAndDragSelector> selector;
};

TEST_F(ClickAndDragViewsTest, ThePressedViewHandsItsDragToEveryViewPassed)
{
    Build();
    GraphicsTest::ChannelLog log("gui");
    // The press on V0's cap: it keeps its value.
    V(0).mouseDown(On({15, 50}));
    // The cap of a view at 0.5 sits at y 50 of 100, so this press does not jump and the selector
    // takes the unchanged value.
    EXPECT_FLOAT_EQ(Inside(*selector).GetSelectorValue(), 0.5f);
    EXPECT_EQ(log.Count(" [ Veloran::JuceVeloranLib::ClickAndDragSelector::onSmartComponentClicked ] Click on slider "
                        "V0 on the ClickAndDragSelector : 0.5"),
              1);
    // A drag that stays on V0 is V0's own.
    V(0).mouseDrag(On({15, 60}));
    EXPECT_FALSE(Inside(*selector).IsTransferred());
    // The view's own drag is relative: ten pixels down move it from 0.5 to 0.46, whereas a press
    // at y 60 would have set 0.4.
    EXPECT_NEAR(Value(0), 0.46f, 1e-5f);
    // Over V1: V1 takes the press, at the pointer's height.
    V(0).mouseDrag(On({55, 80}));
    EXPECT_TRUE(Inside(*selector).IsTransferred());
    // The height sets the value directly: y 80 of 100, counted from the top, gives 1 - 0.8 = 0.2.
    // The checks at y 30 and y 40 follow the same sum.
    EXPECT_NEAR(Value(1), 0.2f, 1e-5f);
    // The flag goes off for the view that was pressed as well as for the one that took over, and
    // has to come back for both at the release.
    EXPECT_FALSE(Inside<UI::IViewControlled>(V(0)).GetBindingFlag());
    EXPECT_FALSE(Inside<UI::IViewControlled>(V(1)).GetBindingFlag());
    const float pressedValue = Value(0);
    // Over V2, then below the row over V3 (found on the line of the press), then past the row's end (the last one).
    V(0).mouseDrag(On({95, 30}));
    EXPECT_NEAR(Value(2), 0.7f, 1e-5f);
    // This is y 150 in a row 140 high, so a lookup at the pointer itself would miss V3. The height
    // still counts for the value, which stops at 0.
    V(0).mouseDrag(On({135, 130}));
    EXPECT_FLOAT_EQ(Value(3), 0.0f);
    V(0).mouseDrag(On({175, 40}));
    EXPECT_NEAR(Value(3), 0.6f, 1e-5f);
    EXPECT_EQ(Value(0), pressedValue) << "the pressed view no longer follows the drag";
    // V1, V2 and V3 count. V0, the source of the drag, does not, and V3 counts once although it
    // was reached twice.
    EXPECT_EQ(Inside(*selector).GetTouchedViewCount(), 3u);
    V(0).mouseUp(On({175, 40}));

    EXPECT_EQ(Inside(*selector).GetTouchedViewCount(), 0u);
    EXPECT_FALSE(Inside(*selector).IsTransferred());
    // -1 is the value when nothing is selected, outside the 0 to 1 that the controls use.
    EXPECT_EQ(Inside(*selector).GetSelectorValue(), -1.0f);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_TRUE(Inside<UI::IViewControlled>(V(i)).GetBindingFlag()) << i;
        // One gesture each, though V3 took two presses.
        EXPECT_EQ(Gestures(i), (std::vector<std::string>{"begin", "end"})) << i;
    }
}

TEST_F(ClickAndDragViewsTest, ShiftKeepsTheLastView)
{
    Build();
    V(0).mouseDown(On({15, 50}));
    V(0).mouseDrag(On({55, 80}));
    const juce::ModifierKeys shift(juce::ModifierKeys::shiftModifier);
    // The pointer is at x 105 in the row, over V2. With shift held V1 stays the receiver and still
    // follows the height, so y 30 gives it 0.7.
    V(0).mouseDrag(On({95, 30}, shift));
    EXPECT_NEAR(Value(1), 0.7f, 1e-5f);
    EXPECT_FLOAT_EQ(Value(2), 0.5f);
    V(0).mouseUp(On({95, 30}, shift));
    EXPECT_EQ(Gestures(1), (std::vector<std::string>{"begin", "end"}));
    // V2 must not even have begun a gesture, which its unchanged value alone would not show.
    EXPECT_TRUE(Gestures(2).empty());
}

TEST_F(ClickAndDragViewsTest, AViewsPressTakesItsShownValue)
{
    Build(kJumpingBar, R"(reverse="1")");
    EXPECT_FALSE(V(0).mUnboundedDrag) << "the pointer has to travel over the others";
    // Reversed, a parameter at 0.3 is shown at 1 - 0.3 = 0.7, which puts the cap at y 30. The
    // selector has to take the 0.7 and not the 0.3.
    editor.HostSets(Id(0), 0.3f);
    // Set by hand to the state that an earlier handed-on drag could leave, so the check after the
    // press has something to clear.
    V(0).mDragSuppressed = true;
    // On its cap, shown at 0.7.
    V(0).mouseDown(On({15, 30}));
    EXPECT_FLOAT_EQ(Inside(*selector).GetSelectorValue(), 0.7f);
    EXPECT_FALSE(V(0).mDragSuppressed) << "a press lets the view follow its drag again";
    V(0).mouseUp(On({15, 30}));
}

TEST_F(ClickAndDragViewsTest, AFaderHandsItsDragOnAsWell)
{
    Build(kJumpingFader);
    EXPECT_FALSE(F(0).mUnboundedDrag);
    // Both flags start opposite to what the press has to leave, otherwise the two checks after it
    // would pass without any work being done.
    F(0).mDragDisabled = true;
    F(0).mJumpOnlyWhenFar = false;
    F(0).mouseDown(On({15, 50}));
    EXPECT_FALSE(F(0).mDragDisabled) << "a press lets the fader follow its drag again";
    EXPECT_TRUE(F(0).mJumpOnlyWhenFar) << "and grab its cursor again";
    F(0).mouseDrag(On({55, 80}));
    EXPECT_TRUE(Inside(*selector).IsTransferred());
    EXPECT_NEAR(Value(1), 0.2f, 1e-5f);
    // After the hand-over the pressed fader must ignore the drag events it still receives, or it
    // would move along with V1.
    EXPECT_TRUE(F(0).mDragDisabled);
    EXPECT_FALSE(Inside<UI::IViewControlled>(F(0)).GetBindingFlag());
    // Faders are counted apart from the views of the earlier tests. V1 is the one counted, not the
    // pressed V0.
    EXPECT_EQ(Inside(*selector).GetTouchedSliderCount(), 1u);
    F(0).mouseUp(On({55, 80}));
    EXPECT_TRUE(Inside<UI::IViewControlled>(F(0)).GetBindingFlag());
    EXPECT_EQ(Inside(*selector).GetTouchedSliderCount(), 0u);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(Gestures(i), (std::vector<std::string>{"begin", "end"})) << i;
}

TEST_F(ClickAndDragViewsTest, ShiftWithNoLastFaderTakesOnlyTheFaderUnderThePointer)
{
    Build(kJumpingFader);
    // Below the row, where only the line of the press finds V1.
    for (const bool shift : {true, false})
    {
        // The shift round has to come first: it leaves V1 at 0.5, while the round without shift
        // moves it, and the value check relies on that start.
        const juce::ModifierKeys mods = shift ? juce::ModifierKeys::shiftModifier : juce::ModifierKeys();
        F(0).mouseDown(On({15, 50}));
        F(0).mouseDrag(On({55, 130}, mods));
        // The point is at y 150 in the row, under V1 but outside the row. With shift and no
        // earlier receiver the search along the line of the press is not made, so nothing is
        // handed over.
        EXPECT_EQ(Inside(*selector).IsTransferred(), !shift) << shift;
        EXPECT_EQ(Value(1) == 0.5f, shift) << shift;
        EXPECT_EQ(Inside(*selector).GetTouchedSliderCount(), shift ? 0u : 1u) << shift;
        F(0).mouseUp(On({55, 130}, mods));
    }
}

TEST(ClickAndDragErrors, CreationErrors)
{
    const std::string components = R"(<smartcomponent title="Row" x="0" y="0" w="400" h="60">
        <button title="B0" x="0" y="0" w="30" h="30" istrigonmousedown="1"/>
        <button title="Slow" x="40" y="0" w="30" h="30" istrigonmousedown="0"/>
        <knob title="K" param="cutoff" x="80" y="0" w="30" h="30"/></smartcomponent>)";
    // The last two cases show that the check is on clicking at the press, not on the kind of
    // control. The message says "Button" for the knob too.
    const std::vector<std::pair<std::string, std::string>> cases{
        {R"(<click_and_drag_selector title="S"/>)", "Attribute (parent-name) required not defined"},
        {R"(<click_and_drag_selector title="S" parent-name="Nope"/>)",
         "Parentcomponent Nope not found for ClickAndDragSelector S"},
        {R"(<click_and_drag_selector title="S" parent-name="Row"><children/></click_and_drag_selector>)",
         "Attribute (component) required not defined"},
        {R"(<click_and_drag_selector title="S" parent-name="Row"><children component="Zed"/></click_and_drag_selector>)",
         "Child component Zed not found for ClickAndDragSelector S"},
        {R"(<click_and_drag_selector title="S" parent-name="Row"><children component="Slow"/></click_and_drag_selector>)",
         "Button Slow should be trigonmousedown to be used on ClickAndDragSelector"},
        // A knob does not click on mouse down either.
        {R"(<click_and_drag_selector title="S" parent-name="Row"><children component="K"/></click_and_drag_selector>)",
         "Button K should be trigonmousedown to be used on ClickAndDragSelector"},
    };
    for (const auto& [actions, message] : cases)
    {
        MotionEditor editor;
        // The knob names the parameter cutoff, so it is supplied before the build to let the
        // selector's own error be the one reported.
        editor.mGenerator.mParams[1] = MakeParam("cutoff", 0.5f, 0.5f);
        EXPECT_FALSE(editor.Build(components, actions)) << actions;
        EXPECT_NE(editor.Error().find(message), std::string::npos) << editor.Error();
    }
}

TEST_F(ClickAndDragTest, ADeletedParentIsForgotten)
{
    Build();
    JVL::ClickAndDragSelector* selector = editor.Find<JVL::ClickAndDragSelector>("S");
    // The event belongs to the root, which outlives the row. One made for a button would point at
    // a deleted component after the next line.
    const juce::MouseEvent event = UI::SmartComponent::MakeSyntheticMouseEvent(&editor.mRoot);
    editor.mRoot.ClearSmartChildren();
    // Both calls come with the parent and all controls gone, so the selector has to have dropped
    // its pointers to them by now.
    selector->OnMouseDrag(&editor.mRoot, event);
    selector->OnMouseUp(&editor.mRoot, event);
    EXPECT_EQ(Inside(*selector).GetTouchedSliderCount(), 0u);
}
} // namespace
