// The gallery page of the readouts: a title, a parameter's value as text, a
// long name that scrolls, a busy spinner, a zoom ruler, progress as a bar
// and as a ring, the older level meter, and three lists (a column, a
// selection list, a list of rows made from a template), built as the editor
// builds them; a selection by clicks through the window, and the page's
// picture.

#include "GalleryTestSupport.h"
#include "juceveloranlib/src/dialogs/DynaList.h"
#include "juceveloranlib/src/dialogs/SCList.h"
#include "juceveloranlib/src/dialogs/StatusBars.h"
#include "juceveloranlib/src/widgetbases/Flex.h"
#include "juceveloranlib/src/widgetbases/ParameterTexts.h"
#include "juceveloranlib/src/widgetbases/Spinner.h"
#include "juceveloranlib/src/widgets/graphicswidgets/AutoScrollLabel.h"
#include "juceveloranlib/src/widgets/graphicswidgets/ZoomRuler.h"
#include "juceveloranlib/src/widgets/meters/VuMeter.h"

using namespace GalleryTest;

namespace
{
struct ReadoutsPage : GalleryPage
{
    ReadoutsPage()
    {
        mGenerator.mParams[1] = MakeParam("Pitch", 0.75f, 0.5f);
        mGenerator.mParams[2] = MakeParam("Download", 0.0f, 0.0f);
        mGenerator.mParams[3] = MakeParam("Install", 0.0f, 0.0f);
        mGenerator.mParams[4] = MakeParam("Level left", 0.0f, 0.0f);
        mGenerator.mParams[5] = MakeParam("Level right", 0.0f, 0.0f);
        Build("readouts");
    }
};
} // namespace

TEST(GalleryReadouts, EveryReadoutIsBuiltAsItsElementSays)
{
    ReadoutsPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    EXPECT_EQ(page.Find<UI::SmartComponent>("Tour Title").GetText(), "Step 2: the oscillators");
    EXPECT_EQ(page.Find<JVL::ParamLabel>("Pitch Label").GetText(), "6 st");
    page.Find<JVL::AutoScrollLabel>("Preset Name");
    page.Find<JVL::Spinner>("Busy Spinner");
    page.Find<JVL::ZoomRuler>("Zoom Ruler");
    page.Find<JVL::IStatusBar>("Download Bar");
    page.Find<JVL::CircularStatusBar>("Download Ring");
    page.Find<JVL::VuMeter>("Older Meter");
    page.Find<UI::Flex>("Column");
    EXPECT_EQ(page.Find<JVL::SCList>("Song List").GetItems().size(), 4u);
    page.Find<JVL::DynaList>("Voice Rows");
}

// A click picks a song; a click with Ctrl adds another.
TEST(GalleryReadouts, ClicksSelectSongs)
{
    ReadoutsPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    ASSERT_TRUE(page.Show(page.mRoot.getBounds()));
    auto& list = page.Find<JVL::SCList>("Song List");
    page.Click(*page.mBuilder.FindComponent("Song List_Item_2"));
    EXPECT_EQ(list.GetSelection(), std::vector<int>{1});
    page.Click(*page.mBuilder.FindComponent("Song List_Item_4"), std::nullopt, juce::ModifierKeys::ctrlModifier);
    EXPECT_EQ(list.GetSelection(), (std::vector<int>{1, 3}));
}

TEST(GalleryReadouts, Picture)
{
    ReadoutsPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    auto& list = page.Find<JVL::SCList>("Song List");
    list.Select(1, false);
    // A download on its way, and the levels the meters show at their next step.
    page.mGenerator.HostSets(2, 0.4f);
    page.mGenerator.HostSets(3, 0.7f);
    page.mGenerator.HostSets(4, 0.6f);
    page.mGenerator.HostSets(5, 0.45f);
    for (const char* meter : {"Older Meter", "Older Meter Right"})
        page.Find<JVL::VuMeter>(meter).UpdateLevels();
    // The spinner a few steps into its turn, the long name part of the way along.
    auto& spinner = page.Find<JVL::Spinner>("Busy Spinner");
    for (int i = 0; i < 12; ++i)
        spinner.timerCallback();
    auto& name = page.Find<JVL::AutoScrollLabel>("Preset Name");
    for (int i = 0; i < 40; ++i)
        name.Tick();
    page.mBuilder.SetResolution("100%");
    EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(page.mRoot), "gallery_readouts"));
}
