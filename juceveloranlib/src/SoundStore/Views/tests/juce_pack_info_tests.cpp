/*
 * Builds the pack page from GUI XML and checks what it shows for a pack: its texts, icons, count,
 * action button and download progress. The PackPage fixture joins a real store controller, reached
 * through the preset manager, to a builder that turns a scratch XML file into widgets under one
 * root. Some tests go through the controller by opening the store and selecting a pack, while
 * others hand a pack straight to ShowPackInfo. Widgets are looked up by title, so a test must
 * build its page before it touches any of them. The last tests check that the page is refused when
 * a constant or the store controller is absent.
 */
#include "basictools/tests/LogTestSupport.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/FilterPanelFactory.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/SmartFilledComponent.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/tests/FilterPanelsTestSupport.h"
#include "juceveloranlib/src/SoundStore/Views/PackInfoViewer.h"
#include "juceveloranlib/src/SoundStore/Views/SoundStoreViewsFactory.h"
#include "juceveloranlib/src/SoundStore/Views/tests/Inside.h"
#include "juceveloranlib/src/SoundStore/Views/tests/StoreViewsTestSupport.h"
#include "juceveloranlib/src/SoundStore/tests/StoreTestSupport.h"
#include "juceveloranlib/src/buttons/Button.h"
#include "juceveloranlib/src/buttons/ButtonFactory.h"
#include "juceveloranlib/src/buttons/tests/ButtonsTestSupport.h"
#include "juceveloranlib/src/dialogs/DialogsFactory.h"
#include "juceveloranlib/src/dialogs/StatusBars.h"
#include "juceveloranlib/src/graphics/tests/GraphicsTestSupport.h"
#include "juceveloranlib/src/windows/WindowFactory.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

namespace
{
using namespace Veloran::JuceVeloranLib::Testing;
namespace JVLib = Veloran::JuceVeloranLib;
using StoreViewsTest::PageXml;
using StoreViewsTest::StorePresetManager;
using Veloran::Inside;

class PackPage : public StoreTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the next line reads the controller. The manager must
        // know its store before a page is built, since a page without a store controller is
        // refused.
        StoreTest::SetUp();
        mPresets.mStore = mController.get();
        NewBuilder();
    }
    // A builder that knows no constants yet.
    void NewBuilder()
    {
        // The root is shared by successive builders, so widgets left by the last build are dropped
        // before their builder is replaced.
        mRoot.ClearSmartChildren();
        mBuilder = std::make_unique<ButtonsTest::MemoryBuilder>(&mRoot, mGenerator, &mPresets);
        mBuilder->AddWidgetFactoryRows(JVLib::GetButtonFactoryRows());
        mBuilder->AddWidgetFactoryRows(JVLib::GetDialogsFactoryRows());
        mBuilder->AddWidgetFactoryRows(JVLib::GetFilterPanelFactoryRows());
        mBuilder->AddWidgetFactoryRows(JVLib::GetWindowFactoryRows());
        mBuilder->AddWidgetFactoryRows(JVLib::GetSoundStoreViewsFactoryRows());
    }
    void TearDown() override
    {
        // Taken down from the outside in: the screen lets go of the root, the root drops its
        // widgets, and then the builder goes. The base class comes last, so its controller is
        // still there while the widgets are destroyed.
        mScreen.Close();
        mRoot.ClearSmartChildren();
        mBuilder.reset();
        StoreTest::TearDown();
    }
    bool Build(const std::string& components, const std::string& constants = StoreViewsTest::StoreConstantsXml())
    {
        // The counter gives each build in this process a file name of its own, and the process id
        // keeps test programs that run side by side apart.
        static int builds = 0;
        const std::string path = ButtonsTest::ScratchFile(
            "pack_" + std::to_string(::getpid()) + "_" + std::to_string(++builds) + ".xml",
            "<rootnode>" + constants + "<components x=\"0\" y=\"0\" w=\"380\" h=\"230\" bg-color=\"FF15171B\">" +
                components + "</components><actions></actions></rootnode>");
        // A refused build returns before anything is put on the screen. The caller can then read
        // the reason from the builder's GetLastError.
        if (!mBuilder->BuildUI(path))
            return false;
        mScreen.Show(mRoot, 380, 230);
        return true;
    }
    JVLib::PackInfoViewer& Page()
    {
        // Needs a successful Build first: the lookup's result is dereferenced at once, and the
        // reference cast throws if the title belongs to another kind of widget.
        return dynamic_cast<JVLib::PackInfoViewer&>(*mBuilder->FindComponent("Pack Info Viewer"));
    }
    std::string Text(const std::string& name) { return mBuilder->FindComponent(name)->GetText(); }
    // Opens the pack's page as a click in a pack list would.
    void OpenPack(const std::string& name)
    {
        // The controller gets its panel and its page before the store opens and the pack is
        // selected, so both are in place when the selection reaches it. The page is then filled
        // from the controller's current pack, not from the name given here.
        mController->SetSoundStore(&mPanel);
        mController->SetPackInfoViewer(&Page());
        mController->SetStoreOpened(true);
        Select(name);
        Page().ShowPackInfo(mController->GetCurrentPackInfo());
    }

    // The builder keeps pointers to the root and the preset manager, so both are declared before
    // it and outlive it.
    StorePresetManager mPresets;
    ButtonsTest::MemoryGenerator mGenerator;
    ButtonsTest::UI::ViewComp mRoot;
    std::unique_ptr<ButtonsTest::MemoryBuilder> mBuilder;
    ButtonsTest::Screen mScreen;
};

TEST_F(PackPage, ThePageShowsTheCurrentPackAndCountsItsSounds)
{
    JVLib::PresetPackInfo one = MakePack(7, "Brass Lab");
    // One sound, to get the singular text. The hash is computed after the edits, so that it
    // belongs to the pack as it is synced.
    one.mPresetCount = 1;
    one.mParents = {{84, "Corvane DORER"}, {85, "Corvane MINI"}};
    one.mContentHash = JVLib::ComputePackContentHash(one);
    ASSERT_TRUE(mController->SyncPurchasablePacks({one, MakePack(8, "Cold Air")}));
    ASSERT_TRUE(Build(PageXml())) << mBuilder->GetLastError();
    OpenPack("Brass Lab");
    EXPECT_EQ(Text("Pack Info Name"), "Brass Lab");
    EXPECT_EQ(Text("Pack Info Baseline"), "Baseline of Brass Lab");
    EXPECT_EQ(Text("Pack Info Description"), "About Brass Lab");
    EXPECT_EQ(Text("Pack Info Description Short"), "About Brass Lab");
    EXPECT_EQ(Text("Pack Info Instruments"), "Corvane DORER, Corvane MINI");
    // The page has a price label, but it stays empty for this pack.
    EXPECT_EQ(Text("Pack Info Price"), "");
    EXPECT_EQ(Text("Pack Info Count"), "1 Sound");
    OpenPack("Cold Air");
    EXPECT_EQ(Text("Pack Info Name"), "Cold Air");
    // Cold Air keeps the count that MakePack gave it, which brings out the plural. Opening a
    // second pack also shows that the texts of the first one are replaced.
    EXPECT_EQ(Text("Pack Info Count"), "3 Sounds");
}

TEST_F(PackPage, ThePageShowsThePacksIconAndTheIconsOfItsInstrumentsAboveTheBusyIndicator)
{
    // The icon, the instruments' icons and the busy indicator of a page that shows them.
    ASSERT_TRUE(Build("<pack-info-viewer title=\"Pack Info Viewer\" x=\"0\" y=\"0\" w=\"380\" h=\"230\">"
                      "<smartcomponent title=\"Pack Info Icon\" x=\"10\" y=\"10\" w=\"64\" h=\"64\"/>"
                      "<smartfilledcomponent title=\"Pack Info Inst Icons\" x=\"0\" y=\"0\" w=\"120\" h=\"30\" "
                      "item-h=\"24\"/>"
                      "<label title=\"Pack Info Instruments\" x=\"80\" y=\"10\" w=\"290\" h=\"22\"" +
                      StoreViewsTest::kFont +
                      "/><smartcomponent title=\"Pack Action Busy\" x=\"140\" y=\"182\" w=\"30\" h=\"30\"/>"
                      "</pack-info-viewer>" +
                      FilterPanelsTest::MessagePopupXml()))
        << mBuilder->GetLastError();
    logtest::TempDir folder;
    // The pack's icon is looked for under its product id, so pack 7 needs a file named 7.png.
    std::ofstream(folder.Path() + "/7.png") << "png";
    auto& icon = *mBuilder->FindComponent("Pack Info Icon");
    auto& icons = dynamic_cast<JVLib::SmartFilledComponent&>(*mBuilder->FindComponent("Pack Info Inst Icons"));
    const auto& busy = *mBuilder->FindComponent("Pack Action Busy");
    // Reads the strip anew at each call, so the same helper serves after each ShowPackInfo. An
    // element's text is the path of its icon.
    const auto shownIcons = [&icons] {
        std::vector<std::string> paths;
        for (std::size_t i = 0; i < icons.GetCount(); ++i)
            paths.push_back(icons.GetElement(i)->GetText());
        return paths;
    };

    JVLib::PresetPackInfo pack = MakePack(7, "Brass Lab");
    pack.mIconsFolder = folder.Path();
    // 172 and 155 are instruments the preset manager leaves out.
    pack.mParents = {{84, "Corvane DORER"}, {172, "Left Out"}, {85, "Corvane MINI"}, {155, "Also Left Out"}};
    Page().ShowPackInfo(pack);
    EXPECT_EQ(icon.GetBackgroundImagePath(), folder.Path() + "/7.png");
    // The two excluded ids give no icon, yet the label checked next still names all four
    // instruments: the exclusion applies to the icons alone.
    EXPECT_EQ(shownIcons(), (std::vector<std::string>{folder.Path() + "/84.png", folder.Path() + "/85.png"}));
    EXPECT_EQ(Text("Pack Info Instruments"), "Corvane DORER, Left Out, Corvane MINI, Also Left Out");
    EXPECT_EQ(icons.getX(), busy.getX());
    // The strip is moved from its XML place at 0, 0 to sit 10 pixels above the busy indicator.
    // With the indicator at y 182 and a strip 30 pixels high, that is 182 - 30 - 10 = 142.
    EXPECT_EQ(icons.getY(), busy.getY() - icons.getHeight() - 10);

    // Without an icons folder the icon stays; the paths start at the root.
    JVLib::PresetPackInfo bare = MakePack(8, "Cold Air");
    bare.mIconsFolder.clear();
    Page().ShowPackInfo(bare);
    EXPECT_EQ(icon.GetBackgroundImagePath(), folder.Path() + "/7.png");
    // An empty folder joined with "/84.png" leaves just that, and the single entry shows that the
    // two icons of the pack before were removed.
    EXPECT_EQ(shownIcons(), std::vector<std::string>{"/84.png"});
    // A folder without the pack's icon nor the default one shows none.
    JVLib::PresetPackInfo missing = MakePack(9, "Dry Air");
    missing.mIconsFolder = folder.Path() + "/none";
    Page().ShowPackInfo(missing);
    // The icon still held 7.png from the first pack, so an empty path proves that it was cleared
    // here, unlike in the case with no folder.
    EXPECT_EQ(icon.GetBackgroundImagePath(), "");
}

TEST_F(PackPage, TheCountFollowsThePrice)
{
    ASSERT_TRUE(Build(PageXml())) << mBuilder->GetLastError();
    auto& price = *mBuilder->FindComponent("Pack Info Price");
    auto& count = *mBuilder->FindComponent("Pack Info Count");
    Page().ShowPackInfo(MakePack(7, "Brass Lab"));
    // The price shows no text: the count sits 8 pixels behind its left edge.
    EXPECT_EQ(count.getX(), price.getX() + 8);
    EXPECT_EQ(count.getY(), 154);
    EXPECT_EQ(count.getWidth(), 360);
}

TEST_F(PackPage, TheActionButtonFollowsThePackStatus)
{
    ASSERT_TRUE(Build(PageXml())) << mBuilder->GetLastError();
    auto& button = dynamic_cast<JVLib::Button&>(*mBuilder->FindComponent("Pack Action Button"));
    struct Step
    {
        std::int32_t mStatus;
        std::string mText;
        bool mEnabled;
    };
    // A working pack keeps the text it had.
    const std::vector<Step> steps = {
        {JVLib::kPackStatusInstalled, "Installed", false},
        {JVLib::kPackStatusInstall, "Install", true},
        {JVLib::kPackStatusWorking, "Install", true},
        {JVLib::kPackStatusInstalled, "Installed", false},
        {9, "Installed", true},
    };
    // The steps share one button and depend on their order, since some statuses leave the text as
    // it was. Working follows Install and so still reads "Install", and the last status, 9,
    // follows Installed: it keeps that text but enables the button again.
    for (const Step& step : steps)
    {
        Page().UpdateActionButton(step.mStatus);
        EXPECT_EQ(button.GetText(), step.mText) << step.mStatus;
        EXPECT_EQ(button.isEnabled(), step.mEnabled) << step.mStatus;
    }
}

TEST_F(PackPage, AnOpenedPackDownloadsWithItsProgressShownAndInstallsOnAClick)
{
    ASSERT_TRUE(mController->SyncPurchasablePacks({MakePack(7, "Brass Lab"), MakePack(8, "Cold Air")}));
    ASSERT_TRUE(Build(PageXml())) << mBuilder->GetLastError();
    // Must come before the pack is opened, because opening it is what sends the request.
    DeliverOnRequest();
    OpenPack("Brass Lab");
    ASSERT_FALSE(mDelivered.empty()) << "the page's pack is asked of the companion";
    EXPECT_EQ(mDelivered.front().mProductId, 7);
    auto& bar = dynamic_cast<JVLib::IStatusBar&>(*mBuilder->FindComponent("Pack Status Bar"));
    // The fraction is shown as a percentage: 0.4 becomes "40%". Progress also makes the bar
    // visible.
    mController->SetPackDownloadProgress(7, 0.4f);
    EXPECT_TRUE(bar.isVisible());
    EXPECT_EQ(bar.GetText(), "40%");
    // Another pack's progress is not this page's.
    mController->SetPackDownloadProgress(8, 0.9f);
    EXPECT_EQ(bar.GetText(), "40%");

    // Both pending steps have to finish before the store reports its content as ready, and the
    // button is expected to offer the installation from then on.
    CompletePending();
    CompletePending();
    ASSERT_EQ(mController->GetStoreState(), JVLib::kStoreContentReady);
    auto& button = dynamic_cast<JVLib::Button&>(*mBuilder->FindComponent("Pack Action Button"));
    ASSERT_EQ(button.GetText(), "Install");
    // The point is relative to the button and lies well inside its 120 by 30 pixels.
    mScreen.Click(button, {20, 10});
    EXPECT_TRUE(mController->IsPackInstalled("Brass Lab"));
    EXPECT_EQ(button.GetText(), "Installed");
    EXPECT_FALSE(button.isEnabled());
}

TEST_F(PackPage, ThePageKeepsTheStoreFontsAndColoursOfTheGui)
{
    ASSERT_TRUE(Build(PageXml())) << mBuilder->GetLastError();
    const JVLib::PackInfoViewer::StoreFonts fonts = {{"STORE_BOLD_FONT", "Inter-Bold.ttf"},
                                                     {"STORE_FONT", "Inter-Regular.ttf"}};
    // The colour constants are hex text with alpha first, so "FFB0B4BA" is kept as 0xFFB0B4BA.
    const JVLib::PackInfoViewer::StoreColours colours = {{"STORE_BRIGHT_TEXT_COLOR", 0xFFFFFFFFu},
                                                         {"STORE_TEXT_COLOR", 0xFFB0B4BAu}};
    EXPECT_EQ(Veloran::Inside(Page()).GetStoreFonts(), fonts);
    EXPECT_EQ(Veloran::Inside(Page()).GetStoreColours(), colours);
}

TEST_F(PackPage, AGuiWithoutAStoreConstantRefusesThePage)
{
    // A missing font and a missing colour fail with different messages, so both kinds are covered.
    // Each text names the constant that was left out.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"STORE_FONT", "String constant is missing : STORE_FONT"},
        {"STORE_BOLD_FONT", "String constant is missing : STORE_BOLD_FONT"},
        {"STORE_TEXT_COLOR", "Attribute color malformed STORE_TEXT_COLOR"},
        {"STORE_BRIGHT_TEXT_COLOR", "Attribute color malformed STORE_BRIGHT_TEXT_COLOR"},
    };
    for (const auto& [missing, error] : cases)
    {
        EXPECT_FALSE(Build(PageXml(), StoreViewsTest::StoreConstantsXml(missing))) << missing;
        EXPECT_NE(mBuilder->GetLastError().find(error), std::string::npos) << mBuilder->GetLastError();
        // A refused page must not stay behind where a later lookup by title could find it.
        EXPECT_EQ(mBuilder->FindComponent("Pack Info Viewer"), nullptr) << missing;
        // The next case starts from a fresh builder and an empty root, so constants read by this
        // build can't stand in for the one left out next.
        NewBuilder();
    }
}

TEST(PackPageXml, WithoutAStoreControllerThePageIsRefused)
{
    ButtonsTest::MemoryGenerator generator;
    ButtonsTest::UI::ViewComp root;
    // A plain preset manager with no store behind it, in place of the fixture's manager.
    JVLib::IPresetManager presets;
    ButtonsTest::MemoryBuilder builder(&root, generator, &presets);
    builder.AddWidgetFactoryRows(JVLib::GetSoundStoreViewsFactoryRows());
    // The constants are all present, so the build can't fail for one of them before it comes to
    // the missing controller.
    const std::string path =
        ButtonsTest::ScratchFile("orphan.xml", "<rootnode>" + StoreViewsTest::StoreConstantsXml() +
                                                   "<components x=\"0\" y=\"0\" w=\"100\" h=\"100\">"
                                                   "<pack-info-viewer title=\"Lonely Page\" x=\"0\" y=\"0\" w=\"10\" "
                                                   "h=\"10\"/></components><actions></actions></rootnode>");
    EXPECT_FALSE(builder.BuildUI(path));
    EXPECT_NE(builder.GetLastError().find("Can't use PackInfoViewer if there's no SoundStoreController !"),
              std::string::npos)
        << builder.GetLastError();
    // The root was declared before the builder and so outlives it. Its children are dropped here,
    // while the builder still exists.
    root.ClearSmartChildren();
}
} // namespace
