// The ring sector's vertices: a strip from the inner to the outer arc, none
// for an empty angle range, the end angle exact, the segment count capped;
// its polygon and its software fill.

#include "juceveloranlib/src/DeclarativeUI/Components/GLRingSector.h"

#include <gtest/gtest.h>

#include <cmath>

namespace UI = Veloran::JuceVeloranLib::DeclarativeUI;

namespace
{
UI::RingSector Sector(int segments, float start, float end)
{
    return {segments, {50.0f, 40.0f}, 10.0f, juce::Colour(0xFF102030u), 20.0f, juce::Colour(0x80FFFFFFu), start, end};
}
} // namespace

TEST(RingSector, TheStripRunsFromInnerToOuterAtEachAngle)
{
    struct Case
    {
        int segments;
        float start;
        float end;
        std::size_t vertices;
    };
    const Case cases[] = {
        {40, 0.0f, 6.2831855f, 82}, {2, 1.0f, 1.2f, 6}, {15, 0.0f, 0.0f, 0},
        {4, 2.0f, 1.0f, 0},         {0, 0.0f, 1.0f, 0}, {1 << 30, 0.0f, 1.0f, 2 * (UI::kMaxRingSectorSegments + 1)},
    };
    for (const Case& c : cases)
    {
        const std::vector<juce::Point<float>> strip = UI::BuildRingSectorStrip(Sector(c.segments, c.start, c.end));
        ASSERT_EQ(strip.size(), c.vertices) << c.segments << " " << c.start << ".." << c.end;
        if (strip.empty())
            continue;
        EXPECT_NEAR(strip[0].x, 50.0f + 10.0f * std::cos(c.start), 1e-4f);
        EXPECT_NEAR(strip[1].y, 40.0f + 20.0f * std::sin(c.start), 1e-4f);
        EXPECT_NEAR(strip.back().x, 50.0f + 20.0f * std::cos(c.end), 1e-4f) << "ends on the end angle";
        EXPECT_NEAR(strip.back().y, 40.0f + 20.0f * std::sin(c.end), 1e-4f);
    }
}

TEST(RingSector, AnglesGrowTowardsPositiveY)
{
    // A quarter from 0: from the right to the bottom of a y-down drawing.
    const std::vector<juce::Point<float>> strip = UI::BuildRingSectorStrip(Sector(8, 0.0f, 1.5707964f));
    EXPECT_NEAR(strip.back().x, 50.0f, 1e-4f);
    EXPECT_NEAR(strip.back().y, 60.0f, 1e-4f);
}

TEST(RingSector, ThePolygonAndTheSoftwareFillCoverTheBandOnly)
{
    const UI::RingSector ring{40,    {50.0f, 50.0f},       20.0f, juce::Colours::white,
                              40.0f, juce::Colours::white, 0.0f,  6.2831855f};
    const juce::Path path = UI::RingSectorPath(ring);
    EXPECT_TRUE(path.contains(50.0f + 30.0f, 50.0f));
    EXPECT_FALSE(path.contains(50.0f, 50.0f)) << "the hole stays open";
    EXPECT_TRUE(UI::RingSectorPath(Sector(4, 1.0f, 1.0f)).isEmpty());

    juce::Image image(juce::Image::ARGB, 100, 100, true);
    {
        juce::Graphics g(image);
        UI::PaintRingSector(g, ring);
        // A disc: its inner radius is above its outer one.
        UI::PaintRingSector(g,
                            {15, {50.0f, 50.0f}, 5.0f, juce::Colours::red, 0.0f, juce::Colours::red, 0.0f, 6.2831855f});
    }
    EXPECT_EQ(image.getPixelAt(80, 50).getAlpha(), 255);
    EXPECT_EQ(image.getPixelAt(50, 35).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(50, 50), juce::Colours::red);
}
