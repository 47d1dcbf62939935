// The tooltip bubble: which entry it shows and how, its size from the text,
// its side of the anchor on the screen (displays injected), designer mode
// from the marker file, and a picture of both sides.

#include "juceveloranlib/src/widgetbases/TooltipComponent.h"
#include "juceveloranlib/src/widgetbases/tests/Inside.h"
#include "juceveloranlib/src/widgetbases/tests/WidgetBasesTestSupport.h"

#include <filesystem>
#include <fstream>

using namespace WidgetBasesTest;
using Veloran::Inside;
using Veloran::JuceVeloranLib::kTooltipEntryActive;
using Veloran::JuceVeloranLib::TooltipComponent;

namespace
{
UI::ParamTooltipInfo Entry(const std::string& text, bool active = false, std::uint32_t colour = 0x00FFFFFFu)
{
    UI::ParamTooltipInfo entry;
    entry.mText = text;
    entry.mFlags = active ? kTooltipEntryActive : 0;
    entry.mColour = juce::Colour(colour);
    entry.mValue = "0.500000";
    entry.mParamName = "cutoff";
    return entry;
}

struct BubbleFixture : testing::Test
{
    BubbleFixture() : mBubble("bubble", mFolder.Path())
    {
        mBubble.setSize(10, 30);
        mBubble.mFont = InterFont(14.0f);
        mBubble.ResizeDrawables();
        Inside(mBubble).SetDisplayList([] {
            return std::vector<TooltipComponent::DisplayArea>{{{0, 0, 640, 480}, {0, 0, 640, 460}},
                                                              {{640, 0, 800, 600}, {640, 0, 800, 600}}};
        });
    }

    logtest::TempDir mFolder;
    TooltipComponent mBubble;
};
} // namespace

TEST_F(BubbleFixture, AShortTextGivesTheSmallestBubbleBesideTheAnchor)
{
    mBubble.mAnchor = {100, 200, 40, 20};
    mBubble.SetTooltips({Entry("a")});
    EXPECT_EQ(Inside(mBubble).GetShownText(), "a");
    EXPECT_EQ(mBubble.getWidth(), 2 * 30 + 10);
    EXPECT_FLOAT_EQ(Inside(mBubble).GetArrowLength(), 10.0f);
    // To the right, 5 pixels off, centred on the anchor's middle.
    EXPECT_EQ(mBubble.getBounds(), juce::Rectangle<int>(145, 195, 70, 30));
    EXPECT_FALSE(Inside(mBubble).IsFlipped());
    EXPECT_FLOAT_EQ(mBubble.GetCornerSizePixels(), 4.5f);
}

TEST_F(BubbleFixture, TheActiveEntryIsShownInItsColourAndLongTextsWiden)
{
    mBubble.mAnchor = {100, 200, 40, 20};
    mBubble.SetTooltips({Entry("first"), Entry("Resonance of the filter", true, 0xFFFF0000u)});
    EXPECT_EQ(Inside(mBubble).GetShownText(), "Resonance of the filter");
    EXPECT_EQ(mBubble.mTextColour, juce::Colour(0xFFFF0000u));
    const float text = std::ceil(mBubble.GetScaledFont().getStringWidthFloat("Resonance of the filter"));
    EXPECT_EQ(mBubble.getWidth(), static_cast<int>(0.7f * 30.0f + text + 10.0f));
    // No active entry: the first, in the default colour.
    mBubble.SetTooltips({Entry("first"), Entry("second")});
    EXPECT_EQ(Inside(mBubble).GetShownText(), "first");
    EXPECT_EQ(mBubble.mTextColour, juce::Colour(0xFFFFFFFFu));
}

TEST_F(BubbleFixture, TheSameTextAgainChangesNothing)
{
    mBubble.SetTooltips({Entry("Cutoff")});
    // A new layout would size the bubble to its text again.
    const juce::Rectangle<int> moved = mBubble.getBounds().translated(3, 4).withWidth(7);
    mBubble.setBounds(moved);
    mBubble.SetTooltips({Entry("Cutoff")});
    mBubble.SetTooltips({});
    EXPECT_EQ(mBubble.getBounds(), moved);
    EXPECT_EQ(Inside(mBubble).GetShownText(), "Cutoff");
}

// The message manager hands the text over while the show delay runs, before
// it gives the bubble its height: the same text at the new height is laid
// out again, not left at the height it had.
TEST_F(BubbleFixture, TheSameTextAtANewHeightIsLaidOutForThatHeight)
{
    mBubble.mAnchor = {100, 200, 40, 20};
    mBubble.setSize(0, 0);
    mBubble.SetTooltips({Entry("a")});
    mBubble.setSize(mBubble.getWidth(), 30);
    mBubble.SetTooltips({Entry("a")});
    EXPECT_EQ(mBubble.getBounds(), juce::Rectangle<int>(145, 195, 70, 30));
    EXPECT_FLOAT_EQ(Inside(mBubble).GetArrowLength(), 10.0f);
}

TEST_F(BubbleFixture, NearTheRightEdgeTheBubbleTurnsLeftAndStaysThereUntilReset)
{
    mBubble.mAnchor = {590, 100, 30, 20};
    mBubble.SetTooltips({Entry("Cutoff")});
    EXPECT_TRUE(Inside(mBubble).IsFlipped());
    EXPECT_EQ(mBubble.getRight(), 590 - 5);
    // Flipped and not reset: a roomy anchor keeps the left side.
    mBubble.mResetFlip = false;
    mBubble.mAnchor = {100, 100, 30, 20};
    mBubble.SetTooltips({Entry("Other")});
    EXPECT_TRUE(Inside(mBubble).IsFlipped());
    EXPECT_EQ(mBubble.getRight(), 100 - 5);
    // The message manager's placement clears the flip.
    mBubble.mFlipped = false;
    mBubble.Reposition();
    EXPECT_FALSE(Inside(mBubble).IsFlipped());
    EXPECT_EQ(mBubble.getX(), 135);
    // On the second display the edge is that display's.
    mBubble.mAnchor = {1300, 100, 30, 20};
    mBubble.Reposition();
    EXPECT_FALSE(Inside(mBubble).IsFlipped());
    mBubble.mAnchor = {1400, 100, 30, 20};
    mBubble.Reposition();
    EXPECT_TRUE(Inside(mBubble).IsFlipped());
}

TEST_F(BubbleFixture, OffsetsExplicitPositionsAndAnchorsOffEveryDisplay)
{
    mBubble.mAnchor = {100, 200, 40, 20};
    mBubble.mRightOffset = 7.0f;
    mBubble.mVerticalOffset = -4.0f;
    mBubble.SetTooltips({Entry("a")});
    EXPECT_EQ(mBubble.getPosition(), juce::Point<int>(152, 191));
    // Outside every display the bubble stays where it was.
    mBubble.mAnchor = {3000, 3000, 10, 10};
    mBubble.Reposition();
    EXPECT_EQ(mBubble.getPosition(), juce::Point<int>(152, 191));
    // An explicit position is relative to the anchor, scaled by the GUI.
    UI::ViewContext view;
    view.mScale = 1.5f;
    mBubble.mViewContext = &view;
    mBubble.mExplicitPosition = {10, -20};
    mBubble.Reposition();
    EXPECT_EQ(mBubble.getPosition(), juce::Point<int>(3015, 2970));
    mBubble.mViewContext = nullptr;
}

TEST(TooltipBubble, TheMarkerFileAddsTheKeyAndValue)
{
    logtest::TempDir folder;
    std::filesystem::create_directories(folder / "Veloran");
    EXPECT_EQ(TooltipComponent::MarkerPath(folder.Path()), folder / "Veloran/tooltipmode.txt");
    TooltipComponent plain("plain", folder.Path());
    EXPECT_FALSE(Inside(plain).IsDesignerMode());
    std::ofstream(TooltipComponent::MarkerPath(folder.Path())) << "anything";
    TooltipComponent designer("designer", folder.Path());
    EXPECT_TRUE(Inside(designer).IsDesignerMode());
    designer.setSize(10, 30);
    designer.SetTooltips({Entry("Cutoff")});
    EXPECT_EQ(Inside(designer).GetShownText(), "Cutoff [cutoff:0.500000]");
    // Without a value there is nothing to add.
    UI::ParamTooltipInfo text;
    text.mText = "Help";
    designer.SetTooltips({text});
    EXPECT_EQ(Inside(designer).GetShownText(), "Help");
}

TEST_F(BubbleFixture, Picture)
{
    UI::SmartComponent board("board");
    board.setSize(260, 90);
    board.mBackgroundColour = juce::Colour(0xFF23262Bu);
    board.ResizeDrawables();
    TooltipComponent left("left", mFolder.Path());
    for (TooltipComponent* bubble : {&mBubble, &left})
    {
        bubble->setSize(10, 30);
        bubble->mFont = InterFont(14.0f);
        bubble->mBackgroundColour = juce::Colour(0xFF3A3F47u);
        bubble->ResizeDrawables();
        Inside(*bubble).SetDisplayList([] {
            return std::vector<TooltipComponent::DisplayArea>{{{0, 0, 260, 90}, {0, 0, 260, 90}}};
        });
        board.addAndMakeVisible(*bubble);
    }
    mBubble.mAnchor = {5, 10, 20, 20};
    mBubble.SetTooltips({Entry("Cutoff: 1.2 kHz")});
    left.mAnchor = {200, 50, 20, 20};
    left.SetTooltips({Entry("Resonance 40 %", false, 0xFFE8C547u)});
    EXPECT_TRUE(Inside(left).IsFlipped());
    EXPECT_TRUE(MatchesGolden(Snapshot(board), "tooltip_bubble"));
    board.removeAllChildren();
}
