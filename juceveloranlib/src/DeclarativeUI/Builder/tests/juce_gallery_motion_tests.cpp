// The gallery page of the timed and mouse actions, built as the editor builds
// it with every family: tiles that a button flashes, a panel that fades in
// and out, a box that slides through two steps and back, knobs that a sweep
// shows in, a fader driven through a mask, and switches painted with one
// drag, each played with the mouse and waited for on the real clock, and the
// page's picture.

#include "MousePageSupport.h"
#include "juceveloranlib/src/SliderActions/KnobMover.h"
#include "juceveloranlib/src/actions/Animation.h"
#include "juceveloranlib/src/actions/ComponentFlasher.h"
#include "juceveloranlib/src/actions/MultipleStepComponentAnimator.h"
#include "juceveloranlib/src/buttons/Button.h"
#include "juceveloranlib/src/widgets/sliders/tests/SliderTestImages.h"
#include "juceveloranlib/src/widgets/tools/tests/FamilyTestSupport.h"

using namespace BuilderTest;
using namespace GalleryTest;

namespace
{
struct MotionPage : MousePage
{
    MotionPage() : MousePage({0, 0, 640, 360})
    {
        mGenerator.mParams[41001] = MakeParam("Sweep 1", 0.8f, 0.5f);
        mGenerator.mParams[41002] = MakeParam("Sweep 2", 0.3f, 0.5f);
        mGenerator.mParams[41010] = MakeParam("Masked", 0.2f, 0.0f);
        // The knobs' strip, as the controls' page draws it.
        for (int frame = 1; frame <= 16; ++frame)
            WritePng(mFolders.Resources(), "dial_16" + std::to_string(frame) + ".png",
                     SliderTest::KnobFrame(frame, 16));
        UI::AddAllActionFamilies(mBuilder);
        Build("motion");
    }
    std::string Switches()
    {
        std::string text;
        for (int i = 0; i < 5; ++i)
            text += Find<JVL::Button>("Switch " + std::to_string(i)).GetToggleState() ? "1" : "0";
        return text;
    }
};
} // namespace

// The flash lights the tiles at once and fades them back to their own colours.
TEST(GalleryMotion, TheButtonFlashesTheTiles)
{
    MotionPage page;
    ASSERT_TRUE(page.ShowPage()) << page.mBuilder.GetLastError();
    const juce::Colour own = page.Get("Flash A").GetAttribute("bg-color").ToColour();
    page.ClickOn("Flash");
    auto& flasher = page.ActionOf<JVL::ComponentFlasher>("Flasher");
    EXPECT_TRUE(flasher.isTimerRunning());
    EXPECT_NE(page.Get("Flash A").GetAttribute("bg-color").ToColour(), own);
    ASSERT_TRUE(MotionPage::Ends(flasher));
    EXPECT_EQ(page.Get("Flash A").GetAttribute("bg-color").ToColour(), own);
}

// Closing the panel fades it out and hides it at the end; opening fades it in.
TEST(GalleryMotion, ThePanelFadesOutAndIn)
{
    MotionPage page;
    ASSERT_TRUE(page.ShowPage()) << page.mBuilder.GetLastError();
    UI::SmartComponent& faded = page.Get("Faded");
    page.ClickOn("Fade out");
    auto& hide = page.ActionOf<JVL::Animation>("Fade hide");
    EXPECT_TRUE(hide.isTimerRunning());
    ComponentsTest::Pump(5000, [&] { return faded.getAlpha() < 0.9f; });
    EXPECT_LT(faded.getAlpha(), 0.9f) << "it fades";
    ASSERT_TRUE(MotionPage::Ends(hide));
    EXPECT_FALSE(faded.isVisible());
    page.ClickOn("Fade in");
    EXPECT_TRUE(faded.isVisible());
    ASSERT_TRUE(MotionPage::Ends(page.ActionOf<JVL::Animation>("Fade show")));
    EXPECT_FLOAT_EQ(faded.getAlpha(), 1.0f);
}

// The box goes right, then down and larger; back returns it to its start.
TEST(GalleryMotion, TheBoxSlidesThroughItsStepsAndBack)
{
    MotionPage page;
    ASSERT_TRUE(page.ShowPage()) << page.mBuilder.GetLastError();
    UI::SmartComponent& box = page.Get("Slide box");
    const juce::Rectangle<int> start = box.getBounds();
    EXPECT_EQ(start, juce::Rectangle<int>(10, 33, 52, 42));
    auto& slider = page.ActionOf<JVL::MultipleStepComponentAnimator>("Slider");
    page.ClickOn("Slide");
    ASSERT_TRUE(MotionPage::Ends(slider));
    EXPECT_EQ(box.getBounds(), juce::Rectangle<int>(124, 92, 72, 67));
    page.ClickOn("Slide back");
    ASSERT_TRUE(MotionPage::Ends(slider));
    EXPECT_EQ(box.getBounds(), start);
}

// The sweep shows its stand-ins over the knobs and leaves the knobs as they were.
TEST(GalleryMotion, TheSweepShowsTheKnobsIn)
{
    MotionPage page;
    ASSERT_TRUE(page.ShowPage()) << page.mBuilder.GetLastError();
    UI::SmartComponent& cover = page.Get("Knob cover");
    EXPECT_FALSE(cover.isVisible());
    page.ClickOn("Sweep");
    auto& sweep = page.ActionOf<JVL::KnobMover>("Knob sweep");
    EXPECT_TRUE(cover.isVisible()) << "the stand-ins play over the knobs";
    ASSERT_TRUE(MotionPage::Ends(sweep));
    EXPECT_FALSE(cover.isVisible());
    EXPECT_FLOAT_EQ(page.mGenerator.mParams[41001].mValue, 0.8f);
    EXPECT_FLOAT_EQ(page.mGenerator.mParams[41002].mValue, 0.3f);
}

// A drag up on the mask moves the fader beneath it.
TEST(GalleryMotion, TheMaskHandsItsDragsToTheFader)
{
    MotionPage page;
    ASSERT_TRUE(page.ShowPage()) << page.mBuilder.GetLastError();
    UI::SmartComponent& mask = page.Get("Mask");
    page.mMouse->Drag(mask, {20, 100}, {20, 30});
    EXPECT_GT(page.mGenerator.mParams[41010].mValue, 0.3f);
}

// Pressing a switch that is off turns it on, and dragging across the row
// turns the others on too; from one that is on, the drag turns them off.
TEST(GalleryMotion, OneDragPaintsTheSwitches)
{
    MotionPage page;
    ASSERT_TRUE(page.ShowPage()) << page.mBuilder.GetLastError();
    EXPECT_EQ(page.Switches(), "00000");
    UI::SmartComponent& first = page.Get("Switch 1");
    page.mMouse->Drag(first, {16, 24}, {16 + 3 * 40, 24}, FamilyTest::Mouse::Left(), 6);
    EXPECT_EQ(page.Switches(), "01111");
    page.mMouse->Drag(page.Get("Switch 4"), {16, 24}, {16 - 2 * 40, 24}, FamilyTest::Mouse::Left(), 6);
    EXPECT_EQ(page.Switches(), "01000");
}

TEST(GalleryMotion, Picture)
{
    MotionPage page;
    ASSERT_TRUE(page.ShowPage()) << page.mBuilder.GetLastError();
    page.mMouse->Drag(page.Get("Switch 0"), {16, 24}, {16 + 2 * 40, 24}, FamilyTest::Mouse::Left(), 6);
    page.ClickOn("Slide");
    ASSERT_TRUE(MotionPage::Ends(page.ActionOf<JVL::MultipleStepComponentAnimator>("Slider")));
    page.mMouse->Drag(page.Get("Mask"), {20, 100}, {20, 40});
    juce::Desktop::setMousePosition({1, 1});
    EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(page.mRoot), "gallery_motion"));
    page.mBuilder.SetResolution("50%");
    EXPECT_FLOAT_EQ(page.mBuilder.GetBuildContext().mScaleFactor, 0.5f);
}
