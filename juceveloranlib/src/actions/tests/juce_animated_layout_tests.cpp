// The gliding layouts built from GUI XML: items of an animated layout glide
// when one is hidden or shown, a component animator toggles its items
// between two places; every step is checked at fixed times of a clock the
// test moves by hand, with turns mid-way and the editor closing mid-glide.

#include "MotionTestSupport.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/Inside.h"
#include "juceveloranlib/src/actions/AnimatedLayout.h"
#include "juceveloranlib/src/actions/LayoutActionRows.h"
#include "juceveloranlib/src/actions/TabbedGroup.h"
#include "juceveloranlib/src/actions/tests/Inside.h"

#include <gtest/gtest.h>

namespace
{
using namespace MotionTest;
using Lines = std::vector<std::string>;
using Veloran::Inside;

// Gives x, y, width and height relative to the parent as text, so that a failed comparison prints
// both rectangles readably.
std::string Bounds(const juce::Component& component)
{
    const juce::Rectangle<int> b = component.getBounds();
    return std::to_string(b.getX()) + "," + std::to_string(b.getY()) + "," + std::to_string(b.getWidth()) + "," +
           std::to_string(b.getHeight());
}

struct GlideEditor : MotionEditor
{
    GlideEditor()
    {
        // The factory rows have to be known before Build meets a layout element in the XML.
        mBuilder->AddActionFactoryRows(JVL::GetLayoutActionFactoryRows());
        Veloran::Inside<Veloran::JuceVeloranLib::DeclarativeUI::UIBuilder>(*mBuilder).SetImageSwitchingEnabled(false);
    }
    // Builds the GUI, finds the action and puts it on the manual clock. It throws where other
    // helpers would assert, because it returns a reference and has nothing to return when the
    // action is missing.
    template <class Action>
    Action& Built(const std::string& components, const std::string& actions, const std::string& title)
    {
        const bool built = Build(components, actions);
        EXPECT_TRUE(built) << Error();
        auto* action = Find<Action>(title);
        if (action == nullptr)
            throw std::runtime_error("no action " + title);
        // The clock function keeps the address of mClock, so a GlideEditor must not be moved or
        // copied once it is set.
        Inside<JVL::GlidingLayout>(*action).SetClock(mClock.Get());
        return *action;
    }
    // Moves the clock on and ticks once, as the timer would.
    void Tick(JVL::GlidingLayout& layout, int milliseconds)
    {
        mClock.Advance(milliseconds);
        // The callback is called directly and the message loop stays idle, so positions depend on
        // the manual clock alone and not on how fast the test runs.
        layout.timerCallback();
    }
    std::string At(const std::string& name) { return Bounds(*Component(name)); }
    ManualClock mClock;
};

// A row of three boxes: A 100, B 50 and C 100 wide.
constexpr const char* kRow = R"(
  <smartcomponent title="Row" x="0" y="0" w="300" h="40" bg-color="FF202020">
    <smartcomponent title="A" x="0" y="0" w="100" h="40" bg-color="FFB03030"/>
    <smartcomponent title="B" x="0" y="0" w="50" h="40" bg-color="FF30B030"/>
    <smartcomponent title="C" x="0" y="0" w="100" h="40" bg-color="FF3030B0"/>
  </smartcomponent>)";
// The timings stand on one item but apply to the whole layout: 200 ms in 4 steps.
constexpr const char* kRowLayout = R"(<animated-layout title="L" component="Row" horizontal="1">
    <smartcomponent title="A"/><smartcomponent title="B"/><smartcomponent title="C" time-ms="200" nb-step="4"/>
  </animated-layout>)";
} // namespace

TEST(AnimatedLayouts, HidingAnItemGlidesTheOthersAndTheRootShrinksWhenTheMoveEnds)
{
    GlideEditor editor;
    auto& layout = editor.Built<JVL::AnimatedLayout>(kRow, kRowLayout, "L");
    // Both numbers come from C's attributes in the XML, not from a call.
    EXPECT_EQ(Inside<Veloran::JuceVeloranLib::GlidingLayout>(layout).GetDuration(), 200);
    EXPECT_EQ(Inside<JVL::GlidingLayout>(layout).GetStepCount(), 4);
    // Loading packs the row at once.
    EXPECT_EQ(Lines({editor.At("Row"), editor.At("A"), editor.At("B"), editor.At("C")}),
              Lines({"0,0,250,40", "0,0,100,40", "100,0,50,40", "150,0,100,40"}));
    EXPECT_FALSE(Inside<JVL::GlidingLayout>(layout).IsMoving());

    // Hiding a child is enough to start the glide; the test never asks the layout for it.
    editor.Component("B")->setVisible(false);
    EXPECT_FALSE(editor.Component("B")->isVisible());
    ASSERT_TRUE(Inside<JVL::GlidingLayout>(layout).IsMoving());
    EXPECT_TRUE(layout.isTimerRunning());
    // The first tick only starts the clock of the move; then 50 ms a tick.
    struct Step
    {
        int mMs;
        const char* mC;
        const char* mRow;
    };
    // C has 50 pixels to go in 200 ms. After 50 ms it is at 150 - 12.5 = 137.5, cut to 137, and
    // after 150 ms at 112.5, cut to 112. At exactly 200 ms it stands in its place but the move is
    // still on; it takes a tick past the duration to end it and to shrink the row from 250 to 200.
    for (const Step& step : {Step{0, "150,0,100,40", "0,0,250,40"}, Step{50, "137,0,100,40", "0,0,250,40"},
                             Step{50, "125,0,100,40", "0,0,250,40"}, Step{50, "112,0,100,40", "0,0,250,40"},
                             Step{50, "100,0,100,40", "0,0,250,40"},
                             // Past the duration: the move ends and the root takes its smaller size.
                             Step{1, "100,0,100,40", "0,0,200,40"}})
    {
        editor.Tick(layout, step.mMs);
        EXPECT_EQ(editor.At("C"), step.mC) << step.mMs;
        EXPECT_EQ(editor.At("Row"), step.mRow) << step.mMs;
        // The first item never glides.
        EXPECT_EQ(editor.At("A"), "0,0,100,40");
    }
    EXPECT_FALSE(Inside<JVL::GlidingLayout>(layout).IsMoving());
    EXPECT_FALSE(layout.isTimerRunning());
    // (-1, -1) means that no size is waiting. A leftover would shrink the root again at the end of
    // a later move.
    EXPECT_EQ(Inside<Veloran::JuceVeloranLib::GlidingLayout>(layout).GetPendingSize(), juce::Point<int>(-1, -1));
}

TEST(AnimatedLayouts, AColumnGlidesUpKeepingEachItemsXAndWidth)
{
    GlideEditor editor;
    auto& layout = editor.Built<JVL::AnimatedLayout>(R"(
      <smartcomponent title="Col" x="0" y="0" w="80" h="200">
        <smartcomponent title="A" x="0" y="0" w="80" h="30"/>
        <smartcomponent title="B" x="0" y="0" w="80" h="20"/>
        <smartcomponent title="C" x="0" y="0" w="80" h="40"/>
      </smartcomponent>)",
                                                     R"(<animated-layout title="L" component="Col">
        <smartcomponent title="A"/><smartcomponent title="B"/><smartcomponent title="C" time-ms="100" nb-step="2"/>
      </animated-layout>)",
                                                     "L");
    // Without the horizontal attribute the items are stacked: 30 + 20 + 40 = 90 high, so the
    // column shrinks from 200 at once on loading.
    EXPECT_EQ(Lines({editor.At("Col"), editor.At("A"), editor.At("B"), editor.At("C")}),
              Lines({"0,0,80,90", "0,0,80,30", "0,30,80,20", "0,50,80,40"}));
    // The glide keeps C's own x and width (the plain layout's relayout gives every item the root's).
    editor.Component("C")->setBounds(5, 50, 60, 40);
    // With A gone, B and C both move up by its 30 pixels, which makes 15 after half of the 100 ms.
    // The column keeps its 90 until the end, or C would be cut off on its way.
    editor.Component("A")->setVisible(false);
    for (const auto& [ms, b, c, col] : std::vector<std::tuple<int, std::string, std::string, std::string>>{
             {0, "0,30,80,20", "5,50,60,40", "0,0,80,90"},
             {50, "0,15,80,20", "5,35,60,40", "0,0,80,90"},
             {50, "0,0,80,20", "5,20,60,40", "0,0,80,90"},
         })
    {
        editor.Tick(layout, ms);
        EXPECT_EQ(editor.At("B"), b) << ms;
        EXPECT_EQ(editor.At("C"), c) << ms;
        EXPECT_EQ(editor.At("Col"), col) << ms;
    }
    // The end: the column shrinks, and its new size lays the items out across its width.
    editor.Tick(layout, 1);
    // 20 + 40 = 60 is what B and C need.
    EXPECT_EQ(editor.At("Col"), "0,0,80,60");
    EXPECT_EQ(editor.Component("C")->getY(), 20);
    EXPECT_EQ(editor.Component("C")->getWidth(), 80);
}

TEST(AnimatedLayouts, ShowingTheItemAgainMidGlideTurnsBackFromWhereItIs)
{
    GlideEditor editor;
    auto& layout = editor.Built<JVL::AnimatedLayout>(kRow, kRowLayout, "L");
    editor.Component("B")->setVisible(false);
    editor.Tick(layout, 0);
    // Half of the 200 ms: C has done 25 of its 50 pixels.
    editor.Tick(layout, 100);
    ASSERT_EQ(editor.At("C"), "125,0,100,40");
    // The picture half-way: B gone, C between its two places.
    EXPECT_TRUE(MatchesMotionGolden(SnapshotOf(*editor.Component("Row"), 250, 40), "animated_layout_mid_glide"));

    // Turning back starts a new move from 125 to 150 with the full 200 ms, not just the 100 ms
    // already used. After 100 ms it has done 12.5 pixels, which gives 137.
    editor.Component("B")->setVisible(true);
    EXPECT_TRUE(editor.Component("B")->isVisible());
    for (const auto& [ms, c] : std::vector<std::pair<int, std::string>>{
             {0, "125,0,100,40"}, {100, "137,0,100,40"}, {100, "150,0,100,40"}, {1, "150,0,100,40"}})
    {
        editor.Tick(layout, ms);
        EXPECT_EQ(editor.At("C"), c) << ms;
        // The shrink asked for on the way out is forgotten: B is back.
        EXPECT_EQ(editor.At("Row"), "0,0,250,40") << ms;
    }
    EXPECT_FALSE(Inside<JVL::GlidingLayout>(layout).IsMoving());
    // B went back to its own place between A and C; it was hidden, not moved out of the row.
    EXPECT_EQ(editor.At("B"), "100,0,50,40");
}

TEST(AnimatedLayouts, HidingTheLastItemShrinksAtOnceWhenNothingGlides)
{
    GlideEditor editor;
    auto& layout = editor.Built<JVL::AnimatedLayout>(kRow, kRowLayout, "L");
    // No item comes after C, so there is no glide to wait for and the row goes to 100 + 50 = 150
    // without a tick.
    editor.Component("C")->setVisible(false);
    EXPECT_FALSE(Inside<JVL::GlidingLayout>(layout).IsMoving());
    EXPECT_EQ(editor.At("Row"), "0,0,150,40");
}

TEST(AnimatedLayouts, AMoveWithoutTravelAndAZeroDurationEndAtTheNextTick)
{
    GlideEditor editor;
    auto& layout = editor.Built<JVL::AnimatedLayout>(kRow, kRowLayout, "L");
    // A new size in place: the size at once, a move that goes nowhere.
    layout.SetItemBounds(editor.Component("C"), 150, 0, 90, 40);
    // SetItemBounds applies a size immediately and leaves just the position to the glide. Here the
    // position stays the same, yet a move is still registered.
    EXPECT_EQ(editor.At("C"), "150,0,90,40");
    ASSERT_TRUE(Inside<JVL::GlidingLayout>(layout).IsMoving());
    // A move that travels nowhere is dropped at its first tick instead of running for 200 ms.
    editor.Tick(layout, 0);
    EXPECT_FALSE(Inside<JVL::GlidingLayout>(layout).IsMoving());
    EXPECT_EQ(editor.At("C"), "150,0,90,40");

    layout.SetTiming(0, 0);
    // The step count never falls below 1, even when 0 is asked for.
    EXPECT_EQ(Inside<JVL::GlidingLayout>(layout).GetStepCount(), 1);
    editor.Component("B")->setVisible(false);
    // With no duration, the first tick both starts and ends the move, so C jumps from 150 to 100.
    editor.Tick(layout, 0);
    EXPECT_EQ(editor.At("C"), "100,0,90,40");
    EXPECT_FALSE(Inside<JVL::GlidingLayout>(layout).IsMoving());
}

TEST(AnimatedLayouts, WithATabbedGroupTheOldPageStaysUntilTheNewOneHasGlidedIn)
{
    GlideEditor editor;
    const std::string components = R"(
      <button title="T0" x="0" y="0" w="10" h="10" bg-color="FF808080"/>
      <button title="T1" x="10" y="0" w="10" h="10" bg-color="FF808080"/>
      <smartcomponent title="Box" x="0" y="20" w="300" h="50">
        <smartcomponent title="P0" x="0" y="0" w="100" h="50"/><smartcomponent title="P1" x="0" y="0" w="80" h="50"/>
      </smartcomponent>)";
    const std::string actions = R"(<tabbed_group title="G"><controller control="T0" component="P0"/>
        <controller control="T1" component="P1"/><default idx="0"/></tabbed_group>
      <animated-layout title="L" component="Box" horizontal="1" tabbed-group="G">
        <smartcomponent title="P0"/><smartcomponent title="P1" time-ms="100" nb-step="2"/></animated-layout>)";
    auto& layout = editor.Built<JVL::AnimatedLayout>(components, actions, "L");
    // Only the active page counts for the size, so the box is as wide as P0. The hidden P1 waits
    // at x = 100, right after it, which is where its glide will start.
    EXPECT_EQ(Lines({editor.At("Box"), editor.At("P0"), editor.At("P1")}),
              Lines({"0,20,100,50", "0,0,100,50", "100,0,80,50"}));

    editor.Call<void(int)>("G", "SetActive", 1);
    // The group asked to hide P0: refused while P1 glides in over it.
    EXPECT_TRUE(editor.Component("P0")->isVisible());
    // The refused request is remembered in mRequestedVisible while isVisible still says true. The
    // layout can so carry out the hide once the move is over.
    EXPECT_FALSE(editor.Component("P0")->mRequestedVisible);
    EXPECT_TRUE(editor.Component("P1")->isVisible());
    for (const auto& [ms, p1] :
         std::vector<std::pair<int, std::string>>{{0, "100,0,80,50"}, {50, "50,0,80,50"}, {50, "0,0,80,50"}})
    {
        // P1 covers its 100 pixels in 100 ms. The box keeps the width of P0 meanwhile, because the
        // old page is still showing.
        editor.Tick(layout, ms);
        EXPECT_EQ(editor.At("P1"), p1) << ms;
        EXPECT_TRUE(editor.Component("P0")->isVisible()) << ms;
        EXPECT_EQ(editor.At("Box"), "0,20,100,50") << ms;
    }
    // One tick past the duration does three things: it hides P0, shrinks the box to the 80 pixels
    // of P1 and stops the timer.
    editor.Tick(layout, 1);
    EXPECT_FALSE(editor.Component("P0")->isVisible());
    EXPECT_EQ(editor.At("Box"), "0,20,80,50");
    EXPECT_FALSE(layout.isTimerRunning());

    // Back to the first page: the box grows at once, P0 shows, and P1 glides
    // out of its way to its place after it before it is hidden.
    editor.Call<void(int)>("G", "SetActive", 0);
    // Growing and shrinking differ in time: a larger size is taken before the glide so that the
    // incoming page has room, a smaller one only after it.
    EXPECT_EQ(editor.At("Box"), "0,20,100,50");
    EXPECT_TRUE(editor.Component("P0")->isVisible());
    for (const auto& [ms, p1] :
         std::vector<std::pair<int, std::string>>{{0, "0,0,80,50"}, {50, "50,0,80,50"}, {50, "100,0,80,50"}})
    {
        editor.Tick(layout, ms);
        EXPECT_EQ(editor.At("P1"), p1) << ms;
        EXPECT_TRUE(editor.Component("P1")->isVisible()) << ms;
    }
    // The outgoing page is hidden once the move has ended, as on the way in.
    editor.Tick(layout, 1);
    EXPECT_FALSE(editor.Component("P1")->isVisible());
    EXPECT_EQ(editor.At("P0"), "0,0,100,50");
    EXPECT_EQ(editor.At("Box"), "0,20,100,50");
}

TEST(AnimatedLayouts, AHideNoRelayoutFollowsIsAppliedAtTheNextTick)
{
    GlideEditor editor;
    const std::string components = R"(<smartcomponent title="Box" x="0" y="20" w="300" h="50">
        <smartcomponent title="P0" x="0" y="0" w="100" h="50"/><smartcomponent title="P1" x="0" y="0" w="80" h="50"/>
      </smartcomponent>)";
    // The controllers have no control here, so the pages can be changed only by calling the group.
    const std::string actions = R"(<tabbed_group title="G"><controller component="P0"/><controller component="P1"/>
        <default idx="0"/></tabbed_group>
      <animated-layout title="L" component="Box" horizontal="1" tabbed-group="G">
        <smartcomponent title="P0"/><smartcomponent title="P1"/></animated-layout>)";
    auto& layout = editor.Built<JVL::AnimatedLayout>(components, actions, "L");
    // HidePage asks for a hide without making another page active, so no glide starts that could
    // carry it out at its end. The running timer is what applies it; without it P0 would stay on
    // screen.
    editor.Call<void(int)>("G", "HidePage", 0);
    EXPECT_TRUE(editor.Component("P0")->isVisible());
    EXPECT_TRUE(layout.isTimerRunning());
    editor.Tick(layout, 1);
    EXPECT_FALSE(editor.Component("P0")->isVisible());
    // The timer stops as soon as nothing is left to apply.
    EXPECT_FALSE(layout.isTimerRunning());
}

// ---- Component animator ---------------------------------------------------------------------------------

namespace
{
// A drawer that slides in from the left (its two places) and a tab that
// follows the row.
constexpr const char* kPanel = R"(
  <smartcomponent title="Panel" x="0" y="0" w="400" h="100">
    <smartcomponent title="Drawer" x="-100" y="0" w="100" h="100"/>
    <smartcomponent title="Tab" x="150" y="10" w="20" h="30"/>
  </smartcomponent>)";
// The places are fractions of the panel's size: -0.25 * 400 = -100, so the drawer starts just
// outside the left edge and ends at 0. The tab has neither places nor timings and follows as the
// next item in the row.
constexpr const char* kAnimator = R"(<component-animator title="Anim" component="Panel" horizontal="1" fixed-width="1">
    <smartcomponent title="Drawer" time-ms="200" nb-step="8" initial-pos-x="-0.25" initial-pos-y="0"
                    final-pos-x="0" final-pos-y="0"/>
    <smartcomponent title="Tab"/>
  </component-animator>)";
} // namespace

TEST(ComponentAnimators, AnimateTogglesBetweenTheTwoPlacesAndTurnsBackMidWay)
{
    GlideEditor editor;
    auto& animator = editor.Built<JVL::ComponentAnimator>(kPanel, kAnimator, "Anim");
    // Its own layout is off: loading leaves everything where the XML put it.
    EXPECT_EQ(Lines({editor.At("Panel"), editor.At("Drawer"), editor.At("Tab")}),
              Lines({"0,0,400,100", "-100,0,100,100", "150,10,20,30"}));
    // The drawer's timings hold for the tab's move as well.
    EXPECT_EQ(Inside<Veloran::JuceVeloranLib::GlidingLayout>(animator).GetDuration(), 200);
    EXPECT_EQ(Inside<JVL::GlidingLayout>(animator).GetStepCount(), 8);

    editor.Call<void()>("Anim", "animate");
    // animate starts the timer but moves nothing yet; the first tick sets the start time.
    ASSERT_TRUE(animator.isTimerRunning());
    struct Step
    {
        int mMs;
        const char* mDrawer;
        const char* mTab;
    };
    // The tab has no places of its own: it glides to its place in the row,
    // after the drawer's 100 pixels, keeping its y and size.
    for (const Step& step : {Step{0, "-100,0,100,100", "150,10,20,30"}, Step{100, "-50,0,100,100", "125,10,20,30"}})
    {
        // The drawer goes from -100 to 0 and the tab from 150 to 100, so half of the 200 ms takes
        // them 50 and 25 pixels along.
        editor.Tick(animator, step.mMs);
        EXPECT_EQ(editor.At("Drawer"), step.mDrawer) << step.mMs;
        EXPECT_EQ(editor.At("Tab"), step.mTab) << step.mMs;
    }
    // Half-way, "animate" again turns both moves back from where they are.
    editor.Call<void()>("Anim", "animate");
    // Here the way back takes as long as the way out had taken, 100 ms, at the same speed: the
    // drawer does 25 pixels in 50 ms and the tab 12.5, which gives 137. An animated layout would
    // spend its full duration on it.
    for (const Step& step : {Step{0, "-50,0,100,100", "125,10,20,30"}, Step{50, "-75,0,100,100", "137,10,20,30"},
                             Step{50, "-100,0,100,100", "150,10,20,30"}, Step{1, "-100,0,100,100", "150,10,20,30"}})
    {
        editor.Tick(animator, step.mMs);
        EXPECT_EQ(editor.At("Drawer"), step.mDrawer) << step.mMs;
        EXPECT_EQ(editor.At("Tab"), step.mTab) << step.mMs;
    }
    EXPECT_FALSE(Inside<JVL::GlidingLayout>(animator).IsMoving());
    EXPECT_FALSE(animator.isTimerRunning());

    // A whole run out, then a whole run back.
    for (const char* expected : {"0,0,100,100", "-100,0,100,100"})
    {
        editor.Call<void()>("Anim", "animate");
        editor.Tick(animator, 0);
        // At 200 ms the drawer has arrived; the extra millisecond closes the move, so that the
        // next call starts a whole run and is not taken for a turn half-way.
        editor.Tick(animator, 200);
        editor.Tick(animator, 1);
        EXPECT_EQ(editor.At("Drawer"), expected);
        EXPECT_FALSE(Inside<JVL::GlidingLayout>(animator).IsMoving());
    }
}

TEST(ComponentAnimators, AnItemNearItsInitialPlaceStartsFromItAndAnItemInPlaceStaysStill)
{
    GlideEditor editor;
    auto& animator = editor.Built<JVL::ComponentAnimator>(kPanel, kAnimator, "Anim");
    // Within 10 pixels of the initial place: the move starts there (a jump at the first tick).
    editor.Component("Drawer")->setTopLeftPosition(-90, 10);
    // x = 100 is the tab's place after the drawer, so it needs no move. That is why a single move
    // is expected below.
    editor.Component("Tab")->setTopLeftPosition(100, 10);
    editor.Call<void()>("Anim", "animate");
    ASSERT_EQ(Inside<Veloran::JuceVeloranLib::GlidingLayout>(animator).GetMoves().size(), 1u);
    editor.Tick(animator, 0);
    // The drawer stood at (-90, 10), 10 pixels off on each axis, which still counts as the initial
    // place. It is snapped there before it glides.
    EXPECT_EQ(editor.At("Drawer"), "-100,0,100,100");
    // 11 pixels away: taken as the final place, so the move goes back to the initial one.
    GlideEditor other;
    auto& second = other.Built<JVL::ComponentAnimator>(kPanel, kAnimator, "Anim");
    // -89 is one pixel too far from -100, so the drawer counts as being at its final place,
    // although that is 89 pixels away.
    other.Component("Drawer")->setTopLeftPosition(-89, 0);
    other.Call<void()>("Anim", "animate");
    other.Tick(second, 0);
    // The move starts from the final place, again with a jump, and leads back to the initial one.
    EXPECT_EQ(other.At("Drawer"), "0,0,100,100");
    // A single late tick past the duration lands exactly on the target and does not overshoot it.
    other.Tick(second, 201);
    EXPECT_EQ(other.At("Drawer"), "-100,0,100,100");
}

// ---- Creation -------------------------------------------------------------------------------------------

TEST(GlidingLayouts, CreationReadsTimingsFromTheItemsAndRefusesOtherChildren)
{
    // One layout in XML with the duration in milliseconds and the step count it should end up
    // with.
    struct Case
    {
        const char* mActions;
        int mDuration;
        int mSteps;
    };
    for (const Case& c : {
             // Defaults without timings.
             Case{R"(<animated-layout title="L" component="Row" horizontal="1"><smartcomponent title="A"/>
                     </animated-layout>)",
                  500, 10},
             // One of the three missing: ignored; the last matching child wins.
             Case{R"(<animated-layout title="L" component="Row" horizontal="1">
                       <smartcomponent title="A" time-ms="30"/>
                       <smartcomponent title="B" time-ms="300ms" nb-step="3"/>
                       <smartcomponent title="C" time-ms="400" nb-step="5"/></animated-layout>)",
                  400, 5},
             Case{R"(<component-animator title="L" component="Row" horizontal="1">
                       <smartcomponent title="B" time-ms="120" nb-step="6" final-pos-x="0.5"/></component-animator>)",
                  120, 6},
         })
    {
        // The cases share the title L, so each gets an editor of its own.
        GlideEditor editor;
        ASSERT_TRUE(editor.Build(kRow, c.mActions)) << editor.Error();
        auto* layout = editor.Find<JVL::GlidingLayout>("L");
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(Inside(*layout).GetDuration(), c.mDuration) << c.mActions;
        EXPECT_EQ(Inside(*layout).GetStepCount(), c.mSteps) << c.mActions;
    }
    GlideEditor editor;
    // Positions may be written as expressions, so "1 / 4" is read as 0.25. A coordinate that is
    // not given counts as 0, as the missing initial-pos-y shows.
    ASSERT_TRUE(editor.Build(kRow, R"(<component-animator title="L" component="Row" horizontal="1">
        <smartcomponent title="B" time-ms="120" nb-step="6" initial-pos-x="1 / 4" final-pos-x="0.5"/>
      </component-animator>)"))
        << editor.Error();
    const auto& positions = Inside(*editor.Find<JVL::ComponentAnimator>("L")).GetPositions();
    ASSERT_EQ(positions.count("B"), 1u);
    EXPECT_FLOAT_EQ(positions.at("B").mInitialX, 0.25f);
    EXPECT_FLOAT_EQ(positions.at("B").mFinalX, 0.5f);
    EXPECT_FLOAT_EQ(positions.at("B").mInitialY, 0.0f);

    // A child other than smartcomponent, or a root that does not exist, makes the whole build fail
    // rather than being skipped. Each kind of layout puts its own tag before the message, and only
    // its beginning is compared.
    for (const auto& [actions, message] : std::vector<std::pair<std::string, std::string>>{
             {R"(<animated-layout title="L" component="Row"><item title="A"/></animated-layout>)",
              "[LAYOUT] Unknown node item(Create:"},
             {R"(<component-animator title="L" component="Row"><item title="A"/></component-animator>)",
              "[ComponentAnimator] Unknown node item(Create:"},
             {R"(<component-animator title="L" component="Nope"/>)", "The layout component Nope has not been found."},
         })
    {
        GlideEditor failing;
        EXPECT_FALSE(failing.Build(kRow, actions)) << actions;
        EXPECT_NE(failing.Error().find(message), std::string::npos) << failing.Error();
    }
}

// ---- The editor closing mid-glide -----------------------------------------------------------------------

TEST(GlidingLayouts, ClosingTheEditorMidGlideLeavesNothingRunning)
{
    // The components and the actions can go in either order, so both are tried with a glide under
    // way.
    for (const bool componentsFirst : {true, false})
    {
        GlideEditor editor;
        auto& layout = editor.Built<JVL::AnimatedLayout>(kRow, kRowLayout, "L");
        editor.Component("B")->setVisible(false);
        editor.Tick(layout, 0);
        editor.Tick(layout, 50);
        ASSERT_TRUE(layout.isTimerRunning());
        if (componentsFirst)
        {
            // The layout loses its components while it is moving. It has to stop its timer and
            // forget its moves by itself, since nobody else tells it to.
            editor.mRoot.ClearSmartChildren();
            EXPECT_FALSE(layout.isTimerRunning());
            EXPECT_FALSE(Inside<JVL::GlidingLayout>(layout).IsMoving());
            // A late tick or resize may still arrive after the components went, and neither may
            // touch them. The test passes by getting through these calls.
            editor.Tick(layout, 50);
            layout.ResizeLayout(nullptr);
        }
        editor.mBuilder.reset();
        // Gives a timer that was left running the time to fire. The layout reference is not used
        // any more once the builder has been reset.
        RunMessageLoop(30);
    }
    GlideEditor editor;
    auto& animator = editor.Built<JVL::ComponentAnimator>(kPanel, kAnimator, "Anim");
    editor.Call<void()>("Anim", "animate");
    editor.Tick(animator, 0);
    editor.mRoot.ClearSmartChildren();
    EXPECT_FALSE(animator.isTimerRunning());
    // Asking for a new animation without components must be as harmless as a late tick; the
    // animator's items can no longer be found.
    editor.Call<void()>("Anim", "animate");
    editor.Tick(animator, 10);
    editor.mBuilder.reset();
    RunMessageLoop(30);
}
