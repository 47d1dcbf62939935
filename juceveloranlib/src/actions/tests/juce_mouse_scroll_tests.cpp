/*
 * Drives a mouse scroller by hand: a fake envelope editor reports drags, and the scroller moves a
 * fake ruler within its parent when the mouse nears an edge. A drag position is in editor
 * coordinates; adding the ruler's x gives the place in the 400 pixel window. Ticks are made by
 * calling timerCallback directly. Later tests cover the editor's deletion during a drag, the
 * messages of failed builds, and the auto zoom that sends the largest extent among its owners.
 */
#include "MotionTestSupport.h"
#include "juceveloranlib/src/actions/MouseBoundsScroll.h"
#include "juceveloranlib/src/actions/tests/Inside.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
using namespace MotionTest;
using Veloran::Inside;

// The slot must hold exactly a std::function<void()>, the type named in the cast. ASSERT_TRUE
// returns from this helper alone, so a missing slot fails the test without stopping its later
// lines.
void CallVoidSlot(UI::Slots& owner, const std::string& name)
{
    UI::SignalSlotEntry entry;
    ASSERT_TRUE(owner.GetSlot(name, entry)) << name;
    (*boost::any_cast<std::function<void()>>(&entry.mValue))();
}

// Stand-ins for the envelope editors' interfaces (their widgets come later).
struct FakePoint : JVL::IScrollDraggedPoint
{
    float GetPointSize() const override { return mSize; }
    void ShiftDragStartX(int pixels) override { mShifts.push_back(pixels); }
    void Redrag(const juce::MouseEvent&) override { ++mRedrags; }
    float mSize = 10.0f;
    std::vector<int> mShifts;
    int mRedrags = 0;
};

struct FakeEditor : UI::SmartComponent, JVL::IMouseBoundsScrollComp, JVL::DraggablePoint::Owner
{
    FakeEditor() : SmartComponent("Env") {}
    // A point exists at index 1 alone, the index DragTo reports; other indices give null.
    JVL::IScrollDraggedPoint* GetDraggablePoint(int index) override { return index == 1 ? &mPoint : nullptr; }
    void PointDragged(JVL::DraggablePoint&, int, juce::Point<int>, const juce::MouseEvent&) override {}
    float GetAutoZoomExtent() const override { return mLast; }
    FakePoint mPoint;
    float mLast = 0.0f;
};

struct FakeRuler : UI::SmartComponent, JVL::ITimeRuler
{
    FakeRuler() : SmartComponent("Ruler") {}
    int GetVisibleWidth() const override { return 400; }
    int GetScrollOffset() const override { return mOffset; }
    void SetScrollOffset(int offset) override { mOffset = offset; }
    int mOffset = 0;
};

struct ScrollTest : testing::Test
{
    // The ruler is 800 pixels wider than its parent, so its x may run from -800, where the right
    // ends meet, to 0, where the left ends meet. Starting at -300 leaves room both ways.
    ScrollTest()
    {
        parent.setSize(400, 100);
        parent.addAndMakeVisible(ruler);
        ruler.setBounds(-300, 0, 1200, 20);
        scroll = std::make_unique<JVL::MouseBoundsScroll>("S", &ruler, &envelope);
    }
    // The editor reports a drag of point 1 at x (in its own coordinates).
    void DragTo(int x)
    {
        envelope.SetDragInfo(x, 1, UI::SmartComponent::MakeSyntheticMouseEvent(&envelope));
        envelope.mouseDrag(*envelope.mLastDragEvent);
    }
    // Members die in reverse order: the scroller goes before the ruler and envelope it has
    // pointers to, and the ruler before its parent.
    UI::SmartComponent parent{"Parent"};
    FakeRuler ruler;
    FakeEditor envelope;
    std::unique_ptr<JVL::MouseBoundsScroll> scroll;
};

TEST_F(ScrollTest, PastTheLeftEdgeTheRulerMovesByTheDistance)
{
    // The step is 5 - 2 = 3, which takes the ruler from -300 to -297 and its offset from 0 to 3.
    DragTo(302); // pos = 302 - 300 = 2, half = 5: one step at once
    EXPECT_EQ(ruler.getX(), -297);
    EXPECT_EQ(ruler.mOffset, 3);
    EXPECT_TRUE(scroll->isTimerRunning());
    EXPECT_EQ(scroll->getTimerInterval(), 33);
    EXPECT_EQ(Inside(*scroll).GetStep(), 0); // pos is now 5: inside the margin
    // The mouse is held further left: a tick moves the ruler by the new distance...
    envelope.mDragX = 290; // pos = -7, step = 12
    // pos is 290 - 297 = -7, so the step 5 + 7 = 12 gives x -285 and offset 3 + 12 = 15.
    scroll->timerCallback();
    EXPECT_EQ(ruler.getX(), -285);
    EXPECT_EQ(ruler.mOffset, 15);
    EXPECT_TRUE(envelope.mPoint.mShifts.empty());
    // ...and the next one first moves the point back under the mouse by as much.
    scroll->timerCallback();
    EXPECT_EQ(envelope.mPoint.mShifts, std::vector<int>{12});
    EXPECT_EQ(envelope.mPoint.mRedrags, 1);
    // With the ruler at -285 the mouse is at 290 - 285 = 5, on the margin itself, which needs no
    // further step.
    EXPECT_EQ(Inside(*scroll).GetStep(), 0);
}

TEST_F(ScrollTest, AtTheRangesEndTheStepIsClampedToZero)
{
    ruler.setBounds(0, 0, 1200, 20);
    // pos 1 would ask for a step of 4, but the left ends already meet.
    DragTo(1);
    EXPECT_EQ(Inside(*scroll).GetStep(), 0);
    scroll->timerCallback();
    EXPECT_EQ(ruler.getX(), 0);
    ruler.setBounds(-800, 0, 1200, 20);
    // pos is 1199 - 800 = 399, past 395, yet the right ends already meet at -800 + 1200 = 400.
    DragTo(1199);
    EXPECT_EQ(scroll->ComputeStep(), 0);
}

TEST_F(ScrollTest, InsideTheMarginsTheTimerRunsAndTicksDoNothing)
{
    DragTo(500);
    EXPECT_TRUE(scroll->isTimerRunning());
    // pos is 500 - 300 = 200, between the margins 5 and 395. The timer runs all the same, as the
    // mouse may reach an edge later in the drag.
    EXPECT_EQ(Inside(*scroll).GetStep(), 0);
    scroll->timerCallback();
    EXPECT_EQ(ruler.getX(), -300);
    EXPECT_TRUE(envelope.mPoint.mShifts.empty());
    envelope.mouseUp(*envelope.mLastDragEvent);
    EXPECT_FALSE(scroll->isTimerRunning());
}

TEST_F(ScrollTest, PastTheRightEdgeTheRulerMovesLeft)
{
    DragTo(300 + 398); // pos 398 > 400 - 5
    // The step is 395 - 398 = -3. The fake ruler stores the negative offset as it comes.
    EXPECT_EQ(ruler.getX(), -303);
    EXPECT_EQ(ruler.mOffset, -3);
}

// The editor closes mid-scroll: the envelope goes first, nothing ticks after.
TEST_F(ScrollTest, ADeletedEditorEndsEverything)
{
    auto gone = std::make_unique<FakeEditor>();
    JVL::MouseBoundsScroll local("L", &ruler, gone.get());
    gone->SetDragInfo(1, 1, UI::SmartComponent::MakeSyntheticMouseEvent(gone.get()));
    gone->mouseDrag(*gone->mLastDragEvent);
    EXPECT_TRUE(local.isTimerRunning());
    // Read after the drag, which may itself have moved the ruler, so the comparison covers just
    // what follows the deletion.
    const int x = ruler.getX();
    gone.reset();
    EXPECT_FALSE(local.isTimerRunning());
    // A direct tick checks that the scroller no longer reaches for the deleted editor.
    local.timerCallback();
    EXPECT_EQ(ruler.getX(), x);
    RunMessageLoop(50);
}

TEST(ScrollErrors, CreationErrors)
{
    // The built component R is a plain smartcomponent: it is found by name but lacks the wanted
    // interfaces, while Zed is not found at all.
    const std::vector<std::pair<std::string, std::string>> cases{
        {R"(<mouseboundsscroll title="S" time-ruler="R"/>)", "Attribute (dragged-comp) required not defined"},
        {R"(<mouseboundsscroll title="S" dragged-comp="Zed" time-ruler="R"/>)",
         "Dragged Comp Zed not found for MouseBoundsScroll S"},
        {R"(<mouseboundsscroll title="S" dragged-comp="R" time-ruler="R"/>)",
         "Dragged Comp R is not a IMouseDragAutoComp "},
        {R"(<multienvautozoom title="Z"><comp name="Zed"/></multienvautozoom>)",
         "The component Zed has not been found."},
        {R"(<multienvautozoom title="Z"><comp name="R"/></multienvautozoom>)",
         "[MultiEnvAutoZoom] Node comp is not a DraggablePoint::Owner"},
        {R"(<multienvautozoom title="Z"><owner name="R"/></multienvautozoom>)",
         "[MultiEnvAutoZoom] Unknown node owner, or missing name attribute"},
    };
    for (const auto& [actions, message] : cases)
    {
        MotionEditor editor;
        EXPECT_FALSE(editor.Build(R"(<smartcomponent title="R" x="0" y="0" w="10" h="10"/>)", actions)) << actions;
        EXPECT_NE(editor.Error().find(message), std::string::npos) << editor.Error();
    }
}

TEST(AutoZoom, TheLargestLastPointIsSent)
{
    JVL::MultiEnvAutoZoom zoom("Z");
    SignalLog log;
    std::vector<double> sent;
    log.ListenTo<UI::e_void_double>(zoom, "SendLastPtPosition", [&](double v) { sent.push_back(v); });
    // There is no owner yet; the slot still answers, with 0.
    CallVoidSlot(zoom, "LastPtPositionAsked");
    FakeEditor a;
    FakeEditor b;
    FakeEditor broken;
    a.mLast = 0.4f;
    b.mLast = 0.7f;
    broken.mLast = std::numeric_limits<float>::quiet_NaN();
    zoom.AddOwner(&a);
    // The NaN stands between the two numbers, so a value before it and one after it must both
    // survive. NaN compares false with everything, and a plain running maximum could get stuck on
    // it.
    zoom.AddOwner(&broken);
    zoom.AddOwner(&b);
    CallVoidSlot(zoom, "LastPtPositionAsked");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], 0.0);
    // 0.7f widened to double is not exactly 0.7, hence the tolerance.
    EXPECT_NEAR(sent[1], 0.7, 1e-6) << "a value that is no number is passed over";
}
} // namespace
