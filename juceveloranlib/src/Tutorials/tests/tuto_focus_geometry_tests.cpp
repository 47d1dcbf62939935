// The focus overlay's geometry, without a display: clear rectangles kept off
// the edges, the outline walked around touching rectangles, the dim area,
// scaling and the marker text colour.

#include "juceveloranlib/src/Tutorials/TutoFocusGeometry.h"

#include <gtest/gtest.h>

namespace
{
namespace Geometry = Veloran::JuceVeloranLib::TutoFocusGeometry;
using Rect = juce::Rectangle<int>;
using Points = std::vector<juce::Point<float>>;

// The corners of each sub-path, in the order they are walked.
std::vector<Points> SubPaths(const juce::Path& path)
{
    std::vector<Points> result;
    for (juce::Path::Iterator it(path); it.next();)
    {
        if (it.elementType == juce::Path::Iterator::startNewSubPath)
            result.emplace_back();
        // Close elements are left out, so a closed outline does not list its first corner twice.
        // Curves would be left out too; the outlines tested here consist of straight lines.
        if (it.elementType == juce::Path::Iterator::startNewSubPath || it.elementType == juce::Path::Iterator::lineTo)
            result.back().push_back({it.x1, it.y1});
    }
    return result;
}

// Shoelace formula: sums the cross products of neighbouring corners, with the modulo joining the
// last corner to the first. The sign tells the walking direction, so one number checks both shape
// and orientation.
float SignedArea(const Points& points)
{
    float twice = 0.0f;
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        const juce::Point<float>& a = points[i];
        const juce::Point<float>& b = points[(i + 1) % points.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return twice / 2.0f;
}

TEST(TutoFocusGeometry, ClearRectanglesKeepOffTheEdges)
{
    struct Case
    {
        Rect mIn;
        Rect mOut;
    };
    // Each expected result keeps 4 units from the edge that is too close, while the opposite side
    // stays put. In the third case the right side moves from 600 to 596, so the width falls from
    // 100 to 96.
    const std::vector<Case> cases{
        {{2, 50, 100, 20}, {4, 50, 98, 20}},     // starts at 4, 2 narrower
        {{100, 0, 50, 50}, {100, 4, 50, 46}},    // off the top
        {{500, 50, 100, 20}, {500, 50, 96, 20}}, // touching the right edge of 600
        {{50, 350, 20, 50}, {50, 350, 20, 46}},  // touching the bottom edge of 400
        {{50, 50, 20, 20}, {50, 50, 20, 20}},    // inside: unchanged
    };
    for (const Case& c : cases)
        EXPECT_EQ(Geometry::KeepAwayFromEdges(c.mIn, 600, 400), c.mOut) << c.mIn.toString();
}

TEST(TutoFocusGeometry, OneRectangleIsWalkedClockwiseFromItsBottomLeft)
{
    juce::RectangleList<int> list;
    list.add(Rect(10, 20, 30, 40));
    const std::vector<Points> paths = SubPaths(Geometry::GetOutlinePath(list));
    ASSERT_EQ(paths.size(), 1u);
    // The bottom is 20 + 40 = 60 and the right side 10 + 30 = 40. The edge back to the start is
    // implied.
    EXPECT_EQ(paths[0], (Points{{10, 60}, {10, 20}, {40, 20}, {40, 60}}));
    EXPECT_FLOAT_EQ(SignedArea(paths[0]), 1200.0f);
}

TEST(TutoFocusGeometry, TouchingRectanglesShareOneOutlineAndSeparateOnesGetTheirOwn)
{
    juce::RectangleList<int> list;
    list.add(Rect(0, 0, 20, 10));
    // Wider than the rectangle above it, so the two form an L that no single rectangle can
    // replace, and the outline has to walk around both.
    list.add(Rect(0, 10, 40, 10));
    list.add(Rect(100, 100, 10, 10));
    list.consolidate();
    const std::vector<Points> paths = SubPaths(Geometry::GetOutlinePath(list));
    ASSERT_EQ(paths.size(), 2u);
    // Read from the list after consolidate(), which may rearrange the rectangles, instead of
    // assuming the order in which they were added.
    const juce::Rectangle<int> first = *list.begin();
    EXPECT_EQ(paths[0].front(), juce::Point<int>(first.getX(), first.getBottom()).toFloat())
        << "from the bottom-left of the first leftmost rectangle";
    // Clockwise on screen (y down) the signed area is positive and equals the union's.
    EXPECT_FLOAT_EQ(SignedArea(paths[0]), 600.0f);
    EXPECT_FLOAT_EQ(SignedArea(paths[1]), 100.0f);
}

TEST(TutoFocusGeometry, DimAreaIsTheOverlayLessClearAreaAndTooltips)
{
    juce::RectangleList<int> clear;
    clear.add(Rect(10, 10, 20, 20));
    // The points below probe each part: (15, 15) lies in the clear square, (55, 55) in the tooltip
    // and (5, 5) in neither, so only the last is dimmed.
    const juce::RectangleList<int> dim = Geometry::DimArea({0, 0, 100, 100}, clear, {Rect(50, 50, 10, 10)});
    EXPECT_FALSE(dim.containsPoint(juce::Point<int>(15, 15)));
    EXPECT_FALSE(dim.containsPoint(juce::Point<int>(55, 55)));
    EXPECT_TRUE(dim.containsPoint(juce::Point<int>(5, 5)));
    // An overlay without width has nothing to dim, even though a clear area is given.
    EXPECT_TRUE(Geometry::DimArea({0, 0, 0, 100}, clear, {}).isEmpty());
}

TEST(TutoFocusGeometry, ScalingTakesTheEnclosingRectangle)
{
    // The left side is 10 * 1.5 = 15 and the right side 31 * 1.5 = 46.5, which is rounded outwards
    // to 47, giving a width of 32.
    EXPECT_EQ(Geometry::Scaled({10, 10, 21, 21}, 1.5f), Rect(15, 15, 32, 32));
    EXPECT_EQ(Geometry::Scaled({10, 10, 21, 21}, 1.0f), Rect(10, 10, 21, 21));
}

TEST(TutoFocusGeometry, MarkerTextIsBlackOnlyOverBrightColours)
{
    // The two colours lie just either side of the switch, at about 0.91 and 0.90 of full
    // brightness. The strongest channel decides: the red gets black text although the green looks
    // lighter to the eye.
    EXPECT_EQ(Geometry::TextColourFor(juce::Colour(0xFFE81010u)), juce::Colour(0xFF000000u)); // 232/255
    EXPECT_EQ(Geometry::TextColourFor(juce::Colour(0xFF10E510u)), juce::Colour(0xFFFFFFFFu)); // 229/255
}
} // namespace
