// The cable rope: reset, time stepping on a clock stepped by hand, fading
// near a still mouse, the redraw threshold, the colour table, dragging the
// free end, and the picture of hanging cables.

#include "juceveloranlib/src/DeclarativeUI/Components/tests/ComponentsTestSupport.h"
#include "juceveloranlib/src/actions/tests/Inside.h"
#include "juceveloranlib/src/graphics/tests/GraphicsTestSupport.h"
#include "juceveloranlib/src/widgets/CableManager/Cable.h"
#include "juceveloranlib/src/widgets/CableManager/tests/Inside.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using Veloran::Inside;
using Veloran::JuceVeloranLib::Cable;
using Veloran::JuceVeloranLib::CableParams;

namespace
{
juce::Point<double> At(double x, double y)
{
    return {x, y};
}

// Where the rope's points are.
std::vector<juce::Point<double>> Positions(Cable& cable)
{
    // Copied out by value, so a caller can hold an earlier picture of the rope and compare it
    // after more steps have run.
    std::vector<juce::Point<double>> positions;
    for (const auto& point : Inside(cable).GetPoints())
        positions.emplace_back(point.mX, point.mY);
    return positions;
}

// Runs n steps of a rope one at a time: a call within 10 ms of the last runs one.
void StepOneByOne(Cable& cable, std::int32_t& clock, int n)
{
    // The clock belongs to the caller and carries on between calls. Starting from 0, the first
    // call passes 1, which is less than 10 ms after the initial last step time and so runs a
    // single step.
    for (int i = 0; i < n; ++i)
        cable.Step(++clock);
}
} // namespace

TEST(CableRope, AResetRopeIsStraightAndAtRestThenSagsBetweenFixedEnds)
{
    CableParams params;
    Cable cable("Cable Input 1", &params, At(0, 0), At(390, 0));
    const auto& points = Inside(cable).GetPoints();
    // 40 points leave 39 gaps, so a rope 390 pixels long has a point at every 10 pixels.
    ASSERT_EQ(points.size(), 40u);
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        EXPECT_NEAR(points[i].mX, 10.0 * static_cast<double>(i), 1e-9) << i;
        EXPECT_EQ(points[i].mY, 0.0);
        EXPECT_EQ(points[i].mVelocityX, 0.0);
        EXPECT_EQ(points[i].mVelocityY, 0.0);
        // The two ends stay where they are put. They carry the same inverse mass of 100 as the
        // inner points, so it is mMovable that marks them as fixed, not an inverse mass of 0.
        EXPECT_EQ(points[i].mMovable, i != 0 && i != 39) << i;
        EXPECT_DOUBLE_EQ(points[i].mInverseMass, 100.0);
    }
    // The last step time starts at 0: the first call runs 100 steps.
    Cable reference("Reference", &params, At(0, 0), At(390, 0));
    std::int32_t clock = 0;
    // 5000 ms at 10 ms a step would be 500 steps, so this call also shows the cap of 100.
    cable.Step(5000);
    StepOneByOne(reference, clock, 99);
    // One step short must still differ. Without this check, a rope that had come to rest would
    // match whatever the count was.
    EXPECT_NE(Positions(cable), Positions(reference));
    StepOneByOne(reference, clock, 1);
    // Compared without a tolerance: both ropes must do the same arithmetic in the same order, so
    // even the last bits agree.
    EXPECT_EQ(Positions(cable), Positions(reference));
    for (std::size_t i = 15; i <= 25; ++i)
        EXPECT_GT(Inside(cable).GetPoints()[i].mY, 0.0) << "sags downwards on screen at " << i;
    // Exact again, since a fixed end must not be touched by the steps at all.
    EXPECT_EQ(Inside(cable).GetPoints().front().mX, 0.0);
    EXPECT_EQ(Inside(cable).GetPoints().front().mY, 0.0);
    EXPECT_EQ(Inside(cable).GetPoints().back().mX, 390.0);
    EXPECT_EQ(Inside(cable).GetPoints().back().mY, 0.0);
}

TEST(CableRope, EachStepBendsTheRopeBeforeItsForces)
{
    CableParams params;
    Cable loose("Cable Loose", &params, At(0, 0), At(390, 0));
    Cable stiff("Cable Stiff", &params, At(0, 0), At(390, 0));
    // Both ropes share params, so the stiffness is set on one rope and not through the parameters.
    Inside(stiff).SetBendingStiffness(5.0);
    // The same steps from the same rope: only the bending forces differ.
    loose.Step(5000);
    stiff.Step(5000);
    double apart = 0.0;
    for (std::size_t i = 0; i < Inside(loose).GetPoints().size(); ++i)
    {
        // Checked apart from the maximum below: std::max(apart, NaN) keeps apart, so a NaN would
        // pass unseen, and an infinite height would even satisfy the last check.
        EXPECT_TRUE(std::isfinite(Inside(stiff).GetPoints()[i].mY)) << i;
        apart = std::max(apart, std::abs(Inside(stiff).GetPoints()[i].mY - Inside(loose).GetPoints()[i].mY));
    }
    EXPECT_GT(apart, 0.01);
    EXPECT_EQ(Inside(stiff).GetPoints().front().mY, 0.0);
    EXPECT_EQ(Inside(stiff).GetPoints().back().mY, 0.0);
}

TEST(CableRope, StepsFollowTheClockTenMillisecondsEach)
{
    CableParams params;
    Cable cable("Cable", &params, At(0, 0), At(100, 0));
    struct Case
    {
        std::int32_t now;
        int steps;
    };
    // 1025 and 1050 each come 25 ms after the call before and run 2 steps: the 5 ms left over are
    // dropped, not saved up, or 1050 would run 3. A gap of 1 ms or of 0 ms still runs 1 step, 199
    // ms run 19, and 7750 ms stop at the cap of 100.
    const Case cases[] = {{1000, 100}, {1025, 2}, {1050, 2}, {1051, 1}, {1051, 1}, {1250, 19}, {9000, 100}};
    // The same rope stepped one step at a time shows how many steps each call ran.
    Cable reference("Reference", &params, At(0, 0), At(100, 0));
    std::int32_t clock = 0;
    for (const Case& c : cases)
    {
        // Kept to show that the reference moves in each case. On a rope at rest, any number of
        // steps would give equal positions and the count would go untested.
        const auto before = Positions(reference);
        cable.Step(c.now);
        StepOneByOne(reference, clock, c.steps);
        EXPECT_NE(Positions(reference), before) << "the rope still moves at " << c.now;
        EXPECT_EQ(Positions(cable), Positions(reference)) << c.now;
    }
}

TEST(CableRope, AnInactiveFingerFadesTheCableNearAStillMouse)
{
    CableParams params;
    // The cable holds a pointer to params, so the finger values written below reach it at its next
    // step.
    params.mFingerActive = false;
    Cable cable("Cable", &params, At(0, 100), At(390, 100));
    // Far from the rope, so the first tick shows the drop to 0.8 without the fade near the mouse.
    params.mFingerX = 1000.0;
    params.mFingerY = 1000.0;
    std::int32_t now = 10000;
    cable.Step(now);
    EXPECT_FLOAT_EQ(cable.GetComponent().getAlpha(), 0.8f) << "full opacity drops to 0.8 at the first tick";
    // Resting near the middle: nothing for 300 ms, then 0.1 a tick down to 0.2.
    const auto& middle = Inside(cable).GetPoints()[20];
    params.mFingerX = middle.mX;
    params.mFingerY = middle.mY - 5.0;
    std::vector<float> alphas;
    // alphas[i] is the opacity after tick i + 1: index 10 is 275 ms and index 12 is 325 ms. From
    // 0.7 there, five more ticks reach 0.2 at tick 18, and the last two ticks show that it stops
    // at 0.2.
    for (int tick = 1; tick <= 20; ++tick)
    {
        cable.Step(now + 25 * tick);
        alphas.push_back(cable.GetComponent().getAlpha());
        // The rope is still sagging, so the finger is put back 5 pixels above point 20 after each
        // tick. Left alone, the point could move away from it and end the fade.
        params.mFingerX = Inside(cable).GetPoints()[20].mX;
        params.mFingerY = Inside(cable).GetPoints()[20].mY - 5.0;
    }
    // Moves the base on to the last tick, so the next loop goes on in steps of 25 ms without a
    // jump.
    now += 25 * 20;
    EXPECT_NEAR(alphas[10], 0.8f, 0.01f) << "at 275 ms";
    EXPECT_NEAR(alphas[12], 0.7f, 0.01f) << "past 300 ms";
    EXPECT_NEAR(alphas.back(), 0.2f, 0.01f);
    // The mouse leaves: 0.1 a tick back up to 0.8.
    params.mFingerX = 1000.0;
    // Three ticks of 0.1 lift the opacity from 0.2 to 0.5.
    for (int tick = 1; tick <= 3; ++tick)
        cable.Step(now + 25 * tick);
    EXPECT_NEAR(cable.GetComponent().getAlpha(), 0.5f, 0.01f);
    // Tick 6 reaches 0.8. The ticks after it show that the rise ends there and does not go on to
    // 1.
    for (int tick = 4; tick <= 10; ++tick)
        cable.Step(now + 25 * tick);
    EXPECT_NEAR(cable.GetComponent().getAlpha(), 0.8f, 0.01f);
    // An active finger, or a pressed mouse, never fades.
    Cable held("Held", &params, At(0, 100), At(390, 100));
    // The finger is still inactive, so the pressed button alone must keep the first tick from
    // dropping the opacity to 0.8.
    held.SetMousePressed(true);
    held.Step(now);
    EXPECT_FLOAT_EQ(held.GetComponent().getAlpha(), 1.0f);
}

TEST(CableRope, ElevenPointsMovedByAPixelRebuildThePathTenDoNot)
{
    CableParams params;
    for (int moved : {10, 11})
    {
        Cable cable("Cable", &params, At(0, 0), At(390, 0));
        cable.RedrawIfMoved();
        // A reference into the component, so it shows what the second RedrawIfMoved does to the
        // path.
        const auto& drawn = cable.GetComponent().GetDrawnPoints();
        ASSERT_EQ(drawn[39], juce::Point<int>(390, 0)) << "the first path";
        // Move points without the simulation.
        auto& points = const_cast<std::vector<Veloran::JuceVeloranLib::CablePoint>&>(Inside(cable).GetPoints());
        // Moves points 5 to 14, or 5 to 15: free inner points, each by exactly one pixel. The two
        // runs differ in one point, which puts the threshold between 10 and 11.
        for (int i = 0; i < moved; ++i)
            points[static_cast<std::size_t>(i + 5)].mY += 1.0;
        cable.RedrawIfMoved();
        EXPECT_EQ(drawn[5].y, moved == 11 ? 1 : 0) << moved;
    }
}

TEST(CableRope, TheComponentFollowsTheRopeTenPixelsOutside)
{
    // The margin is 10 pixels whatever the line width; the repaint covers the
    // segments, not more than the component.
    CableParams params;
    juce::Component board;
    board.setSize(300, 200);
    Cable cable("Cable", &params, At(20.4, 30), At(120, 70.6));
    // A line width of 9 differs from the margin of 10, so the bounds below would give away a
    // margin taken from the width.
    cable.GetComponent().SetWidth(9);
    board.addAndMakeVisible(cable.GetComponent());
    GraphicsTest::RepaintRecorder& repaints = GraphicsTest::RecordRepaints(cable.GetComponent());
    cable.RedrawIfMoved();
    // The corner (20.4, 30) counts as (20, 30) and (120, 70.6) as (120, 71). With 10 pixels
    // around, that is x from 10 to 130 and y from 20 to 81, so 120 by 61.
    EXPECT_EQ(cable.GetComponent().getBounds(), juce::Rectangle<int>(10, 20, 120, 61));
    ASSERT_FALSE(repaints.mAreas.empty());
    const juce::Rectangle<int> area = repaints.mAreas.back();
    EXPECT_FALSE(area.isEmpty());
    // The new segments, 9 pixels around, relative to the component.
    EXPECT_TRUE(area.contains(juce::Rectangle<int>(1, 1, 118, 59)));
    board.removeChildComponent(&cable.GetComponent());
}

TEST(CableRope, TheColourTableRunsFromDarkToLight)
{
    CableParams params;
    Cable cable("Cable", &params, At(0, 0), At(10, 0));
    const juce::Colour base(0xFF3080C0u);
    cable.SetColour(base);
    std::vector<juce::Colour> colours;
    for (std::size_t i = 0; i < 256; ++i)
        colours.emplace_back(cable.GetComponent().GetColourTable()[i]);
    const juce::Colour light = base.withMultipliedBrightness(2.0f).withMultipliedSaturation(0.5f);
    const juce::Colour dark = base.withMultipliedBrightness(0.5f);
    EXPECT_EQ(colours[255], light);
    // The light end must match exactly, while the dark end may be off by one per channel.
    EXPECT_NEAR(colours[0].getRed(), dark.getRed(), 1);
    EXPECT_NEAR(colours[0].getGreen(), dark.getGreen(), 1);
    EXPECT_NEAR(colours[0].getBlue(), dark.getBlue(), 1);
    // Blue climbs from about 96 to 255 over 256 entries, so some neighbours must be equal. Hence
    // not less, instead of strictly greater.
    for (std::size_t i = 1; i < 256; ++i)
        EXPECT_GE(colours[i].getBlue(), colours[i - 1].getBlue()) << i;
    EXPECT_EQ(colours[128].getAlpha(), light.getAlpha());
}

TEST(CableRope, DraggingTheFreeEndCarriesTheInnerPointsInProportion)
{
    CableParams params;
    // 39 gaps over 39 pixels put point i at x = i, which keeps the shares below easy to work out.
    Cable cable("Current Cable", &params, At(0, 0), At(39, 0));
    cable.DragFreeEnd(78.7, 39.9);
    const auto& points = Inside(cable).GetPoints();
    EXPECT_DOUBLE_EQ(points.back().mX, 78.7);
    EXPECT_DOUBLE_EQ(points.back().mY, 39.9);
    EXPECT_DOUBLE_EQ(points.front().mX, 0.0);
    // Whole pixels of the move (39, 39), shared by position.
    EXPECT_NEAR(points[20].mX, 20.0 + 39.0 * 20.0 / 39.0, 1e-9);
    EXPECT_NEAR(points[20].mY, 39.0 * 20.0 / 39.0, 1e-9);
}

TEST(CableRope, ThePictureOfHangingCables)
{
    Veloran::JuceVeloranLib::DeclarativeUI::SmartComponent board("board");
    board.setSize(300, 160);
    board.mBackgroundColour = juce::Colour(0xFF23262Bu);
    board.ResizeDrawables();
    CableParams params;
    struct Hang
    {
        juce::Point<double> from;
        juce::Point<double> to;
        juce::Colour colour;
        int width;
    };
    const Hang hangs[] = {
        {At(20, 20), At(280, 30), juce::Colour(0xFFE8C547u), 9},
        {At(40, 40), At(140, 40), juce::Colour(0xFF55C1FFu), 7},
        {At(160, 20), At(250, 120), juce::Colour(0xFFFF6B6Bu), 6},
    };
    // The board keeps pointers to the components it shows. With each cable on the heap, they stay
    // valid while the vector grows.
    std::vector<std::unique_ptr<Cable>> cables;
    for (const Hang& h : hangs)
    {
        auto cable = std::make_unique<Cable>("Cable", &params, h.from, h.to);
        cable->SetColour(h.colour);
        cable->GetComponent().SetWidth(h.width);
        board.addAndMakeVisible(cable->GetComponent());
        // Two seconds of 25 ms ticks: the rope settles.
        for (std::int32_t now = 1000; now <= 3000; now += 25)
            cable->Step(now);
        cable->RedrawIfMoved();
        cables.push_back(std::move(cable));
    }
    EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(board), "cables"));
    // The components belong to the cables, so they are taken off the board before the cables are
    // destroyed.
    for (auto& cable : cables)
        board.removeChildComponent(&cable->GetComponent());
}
