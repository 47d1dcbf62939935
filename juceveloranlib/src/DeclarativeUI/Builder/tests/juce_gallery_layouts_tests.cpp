// The gallery page of the actions that place components, built as the editor
// builds it with every family: a packed row and a gliding one whose middle
// tile a button hides, a drawer that slides in and out, two arrangements with
// a label that stays beside one tile, pages that size their frame, and a tile
// that lights when faders move, each driven with the mouse, and the page's
// picture.

#include "MousePageSupport.h"
#include "juceveloranlib/src/actions/AnimatedLayout.h"
#include "juceveloranlib/src/actions/ComponentFlasher.h"
#include "juceveloranlib/src/widgets/tools/tests/FamilyTestSupport.h"

using namespace BuilderTest;
using namespace GalleryTest;

namespace
{
struct LayoutsPage : MousePage
{
    LayoutsPage() : MousePage({0, 0, 640, 360})
    {
        mGenerator.mParams[42001] = MakeParam("Arrangement", 0.0f, 0.0f, 2);
        mGenerator.mParams[42010] = MakeParam("Notified 1", 0.3f, 0.0f);
        mGenerator.mParams[42011] = MakeParam("Notified 2", 0.6f, 0.0f);
        UI::AddAllActionFamilies(mBuilder);
        Build("layouts");
    }
    juce::Rectangle<int> At(const std::string& name) { return Get(name).getBounds(); }
};
} // namespace

// The packed row closes up at once when its middle tile goes, and opens again.
TEST(GalleryLayouts, ThePackedRowClosesUpAroundAHiddenTile)
{
    LayoutsPage page;
    ASSERT_TRUE(page.ShowPage()) << page.mBuilder.GetLastError();
    EXPECT_EQ(page.At("Packed B").getX(), page.At("Packed A").getRight());
    EXPECT_EQ(page.At("Packed C").getX(), page.At("Packed B").getRight());
    page.ClickOn("Layout toggle");
    EXPECT_FALSE(page.Get("Packed B").isVisible());
    EXPECT_EQ(page.At("Packed C").getX(), page.At("Packed A").getRight());
    page.ClickOn("Layout toggle");
    EXPECT_TRUE(page.Get("Packed B").isVisible());
    EXPECT_EQ(page.At("Packed C").getX(), page.At("Packed B").getRight());
}

// The gliding row moves its last tile over in time, not at once.
TEST(GalleryLayouts, TheGlidingRowMovesItsTilesInTime)
{
    LayoutsPage page;
    ASSERT_TRUE(page.ShowPage()) << page.mBuilder.GetLastError();
    const int before = page.At("Glide C").getX();
    page.ClickOn("Glide toggle");
    auto& glider = page.ActionOf<JVL::AnimatedLayout>("Glider");
    EXPECT_TRUE(glider.isTimerRunning());
    EXPECT_EQ(page.At("Glide C").getX(), before) << "not there at once";
    ASSERT_TRUE(LayoutsPage::Ends(glider));
    EXPECT_EQ(page.At("Glide C").getX(), page.At("Glide A").getRight());
}

// The drawer slides in, and out again at the next click.
TEST(GalleryLayouts, TheDrawerSlidesInAndOut)
{
    LayoutsPage page;
    ASSERT_TRUE(page.ShowPage()) << page.mBuilder.GetLastError();
    EXPECT_EQ(page.At("Drawer").getX(), -96);
    auto& mover = page.ActionOf<JVL::ComponentAnimator>("Drawer mover");
    page.ClickOn("Drawer toggle");
    ASSERT_TRUE(LayoutsPage::Ends(mover));
    EXPECT_EQ(page.At("Drawer").getX(), 0);
    page.ClickOn("Drawer toggle");
    ASSERT_TRUE(LayoutsPage::Ends(mover));
    EXPECT_EQ(page.At("Drawer").getX(), -96);
}

// The switch swaps the two tiles; the label stays beside the second.
TEST(GalleryLayouts, TheSwitchSwapsTheTilesAndTheLabelFollows)
{
    LayoutsPage page;
    ASSERT_TRUE(page.ShowPage()) << page.mBuilder.GetLastError();
    EXPECT_EQ(page.At("Arranged 1").getX(), 8);
    EXPECT_EQ(page.At("Arranged 2").getX(), 196);
    EXPECT_EQ(page.At("Follower").getX(), page.At("Arranged 2").getRight() + 20) << "a quarter of its width away";
    page.ClickOn("Arrange switch");
    EXPECT_EQ(page.At("Arranged 1").getX(), 196);
    EXPECT_EQ(page.At("Arranged 2").getX(), 8);
    EXPECT_EQ(page.At("Follower").getX(), 108);
}

// The frame takes the size of the page shown, with its margins.
TEST(GalleryLayouts, TheFrameTakesTheShownPagesSize)
{
    LayoutsPage page;
    ASSERT_TRUE(page.ShowPage()) << page.mBuilder.GetLastError();
    EXPECT_EQ(page.At("Page frame").getWidth(), 108);
    EXPECT_EQ(page.At("Page frame").getHeight(), 58);
    page.ClickOn("Large page tab");
    EXPECT_TRUE(page.Get("Large page").isVisible());
    EXPECT_FALSE(page.Get("Small page").isVisible());
    EXPECT_EQ(page.At("Page frame").getWidth(), 178);
    EXPECT_EQ(page.At("Page frame").getHeight(), 158);
    page.ClickOn("Small page tab");
    EXPECT_EQ(page.At("Page frame").getWidth(), 108);
}

// A drag of either fader lights the tile once; it fades back by itself.
TEST(GalleryLayouts, MovingAFaderLightsTheTile)
{
    LayoutsPage page;
    ASSERT_TRUE(page.ShowPage()) << page.mBuilder.GetLastError();
    auto& flasher = page.ActionOf<JVL::ComponentFlasher>("Change flasher");
    UI::SmartComponent& fader = page.Get("Notified 2");
    page.mMouse->Drag(fader, {60, 10}, {100, 10});
    EXPECT_GT(page.mGenerator.mParams[42011].mValue, 0.6f);
    EXPECT_TRUE(flasher.isTimerRunning()) << "the tile lights";
    ASSERT_TRUE(LayoutsPage::Ends(flasher));
}

TEST(GalleryLayouts, Picture)
{
    LayoutsPage page;
    ASSERT_TRUE(page.ShowPage()) << page.mBuilder.GetLastError();
    page.ClickOn("Layout toggle");
    page.ClickOn("Glide toggle");
    ASSERT_TRUE(LayoutsPage::Ends(page.ActionOf<JVL::AnimatedLayout>("Glider")));
    page.ClickOn("Drawer toggle");
    ASSERT_TRUE(LayoutsPage::Ends(page.ActionOf<JVL::ComponentAnimator>("Drawer mover")));
    page.ClickOn("Arrange switch");
    page.ClickOn("Large page tab");
    juce::Desktop::setMousePosition({1, 1});
    EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(page.mRoot), "gallery_layouts"));
    page.mBuilder.SetResolution("50%");
    EXPECT_FLOAT_EQ(page.mBuilder.GetBuildContext().mScaleFactor, 0.5f);
}
