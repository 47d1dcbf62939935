// The zone overlay of the tutorial editor, without a display: which area of
// a zone a press or the pointer is on, what a drag does to it, and what a
// drag-out adds; and the zone menu's choices.

#include "juceveloranlib/src/Tutorials/TutoZoneSelection.h"

#include <gtest/gtest.h>

namespace
{
namespace JVL = Veloran::JuceVeloranLib;
namespace Geometry = Veloran::JuceVeloranLib::TutoZoneGeometry;
using Mode = JVL::ZoneDragMode;

// The zone covers x 100 to 150 and y 100 to 140. The right edge answers 2 pixels outside it (152),
// the top and left edges 3 pixels outside (97), and the bottom edge 2 pixels inside (138).
TEST(TutoZoneSelection, AreasOfAZone)
{
    const JVL::TutoZone zone{"", 100, 100, 50, 40};
    struct Case
    {
        juce::Point<int> mAt;
        Mode mPress;
        Mode mHover;
    };
    for (const Case& c :
         {Case{{120, 120}, Mode::kMove, Mode::kMove}, Case{{152, 120}, Mode::kRightEdge, Mode::kRightEdge},
          Case{{120, 138}, Mode::kBottomEdge, Mode::kBottomEdge}, Case{{120, 97}, Mode::kTopEdge, Mode::kTopEdge},
          Case{{97, 120}, Mode::kLeftEdge, Mode::kLeftEdge},
          // The corner where the top and left handles meet.
          Case{{102, 102}, Mode::kTopEdge, Mode::kLeftEdge}, Case{{300, 300}, Mode::kNone, Mode::kNone}})
    {
        // The last argument tells a press from a hover. The two differ here only at the shared
        // corner, where a press takes the top edge and a hover the left one.
        EXPECT_EQ(Geometry::AreaAt(zone, c.mAt, 0, true), c.mPress) << c.mAt.toString();
        EXPECT_EQ(Geometry::AreaAt(zone, c.mAt, 0, false), c.mHover) << c.mAt.toString();
    }
    // With the view at 100, the pointer's 20 stands for 120 in the zone's own coordinates, which
    // lies inside it.
    EXPECT_EQ(Geometry::AreaAt(zone, {120, 20}, 100, true), Mode::kMove) << "the view's position is taken off";
}

TEST(TutoZoneSelection, DragsMoveAndResize)
{
    struct Case
    {
        Mode mMode;
        int mDx;
        int mDy;
        JVL::TutoZone mExpected;
    };
    // The right edge may pass the left one: 50 - 70 leaves a width of -20. The top edge stops at a
    // height of 0 instead of 40 - 60 = -20, although the zone's top still moves the full 60 to
    // 160.
    for (const Case& c :
         {Case{Mode::kMove, 10, -5, {"", 110, 95, 50, 40}}, Case{Mode::kRightEdge, -70, 0, {"", 100, 100, -20, 40}},
          Case{Mode::kBottomEdge, 0, 15, {"", 100, 100, 50, 55}}, Case{Mode::kTopEdge, 0, 60, {"", 100, 160, 50, 0}},
          Case{Mode::kLeftEdge, 20, 0, {"", 120, 100, 30, 40}}})
    {
        JVL::TutoZone zone{"", 100, 100, 50, 40};
        Geometry::Drag(zone, c.mMode, c.mDx, c.mDy, 0, 0);
        EXPECT_EQ((std::vector<int>{zone.mX, zone.mY, zone.mW, zone.mH}),
                  (std::vector<int>{c.mExpected.mX, c.mExpected.mY, c.mExpected.mW, c.mExpected.mH}))
            << static_cast<int>(c.mMode);
    }
}

TEST(TutoZoneSelection, DragOutAddsAZoneUnlessItEndsWhereItStarted)
{
    EXPECT_FALSE(Geometry::DraggedOut({10, 10}, {10, 10}, 0).has_value());
    // Dragging upwards still gives a positive height: the top is the smaller y plus the view's
    // position, 10 + 100 = 110, and the height is 50 - 10 = 40. A width of 0 alone does not refuse
    // the zone.
    const auto vertical = Geometry::DraggedOut({30, 50}, {30, 10}, 100);
    ASSERT_TRUE(vertical.has_value());
    EXPECT_EQ((std::vector<int>{vertical->mX, vertical->mY, vertical->mW, vertical->mH}),
              (std::vector<int>{30, 110, 0, 40}));
}

TEST(TutoZoneSelection, MenuChoicesDeleteOrNameAZone)
{
    JVL::TutoZoneSelection overlay("zones");
    overlay.mZones = {{"1", 0, 0, 10, 10}, {"2", 20, 0, 10, 10}};
    EXPECT_FALSE(overlay.ApplyMenuChoice(0, 0)) << "a dismissed menu goes on with the next zone";
    // Choice 1 deletes, 2 clears the name, and higher choices name the zone by the choice less 2,
    // so 11 gives "9".
    EXPECT_TRUE(overlay.ApplyMenuChoice(1, 11));
    EXPECT_EQ(overlay.mZones[1].mId, "9");
    EXPECT_TRUE(overlay.ApplyMenuChoice(0, 1));
    ASSERT_EQ(overlay.mZones.size(), 1u);
    EXPECT_EQ(overlay.mZones[0].mId, "9") << "deleting renumbers nothing";
    EXPECT_TRUE(overlay.ApplyMenuChoice(0, 2));
    EXPECT_TRUE(overlay.mZones[0].mId.empty());
    EXPECT_TRUE(overlay.ApplyMenuChoice(5, 1)) << "a zone gone meanwhile is left alone";
}
} // namespace
