#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/SoundStore/Views/PackInfoViewer.h"
#include "juceveloranlib/src/SoundStore/Views/SoundStoreViewsFactory.h"
#include "juceveloranlib/src/SoundStore/Views/tests/StoreViewsTestSupport.h"
#include "juceveloranlib/src/SoundStore/tests/StoreTestSupport.h"
#include "juceveloranlib/src/buttons/Button.h"
#include "juceveloranlib/src/buttons/ButtonFactory.h"
#include "juceveloranlib/src/buttons/tests/ButtonsTestSupport.h"
#include "juceveloranlib/src/dialogs/DialogsFactory.h"
#include "juceveloranlib/src/dialogs/StatusBars.h"
#include "juceveloranlib/src/graphics/tests/GraphicsTestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{
using namespace Veloran::JuceVeloranLib::Testing;
namespace JVLib = Veloran::JuceVeloranLib;
using StoreViewsTest::PageXml;
using StoreViewsTest::StorePresetManager;

class PackPage : public StoreTest
{
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        mPresets.mStore = mController.get();
        mBuilder = std::make_unique<ButtonsTest::MemoryBuilder>(&mRoot, mGenerator, &mPresets);
        mBuilder->AddWidgetFactoryRows(JVLib::GetButtonFactoryRows());
        mBuilder->AddWidgetFactoryRows(JVLib::GetDialogsFactoryRows());
        mBuilder->AddWidgetFactoryRows(JVLib::GetSoundStoreViewsFactoryRows());
    }
    void TearDown() override
    {
        mScreen.Close();
        mRoot.ClearSmartChildren();
        mBuilder.reset();
        StoreTest::TearDown();
    }
    bool Build(const std::string& components)
    {
        static int builds = 0;
        const std::string path = ButtonsTest::ScratchFile(
            "pack_" + std::to_string(::getpid()) + "_" + std::to_string(++builds) + ".xml",
            "<rootnode><components x=\"0\" y=\"0\" w=\"380\" h=\"230\" bg-color=\"FF15171B\">" + components +
                "</components><actions></actions></rootnode>");
        if (!mBuilder->BuildUI(path))
            return false;
        mScreen.Show(mRoot, 380, 230);
        return true;
    }
    JVLib::PackInfoViewer& Page()
    {
        return dynamic_cast<JVLib::PackInfoViewer&>(*mBuilder->FindComponent("Pack Info Viewer"));
    }
    std::string Text(const std::string& name) { return mBuilder->FindComponent(name)->GetText(); }
    // Opens the pack's page as a click in a pack list would.
    void OpenPack(const std::string& name)
    {
        mController->SetSoundStore(&mPanel);
        mController->SetPackInfoViewer(&Page());
        mController->SetStoreOpened(true);
        Select(name);
        Page().ShowPackInfo(mController->GetCurrentPackInfo());
    }

    StorePresetManager mPresets;
    ButtonsTest::MemoryGenerator mGenerator;
    ButtonsTest::UI::ViewComp mRoot;
    std::unique_ptr<ButtonsTest::MemoryBuilder> mBuilder;
    ButtonsTest::Screen mScreen;
};

TEST_F(PackPage, ThePageShowsTheCurrentPackAndCountsItsSounds)
{
    JVLib::PresetPackInfo one = MakePack(7, "Brass Lab");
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
    EXPECT_EQ(Text("Pack Info Price"), "");
    EXPECT_EQ(Text("Pack Info Count"), "1 Sound");
    OpenPack("Cold Air");
    EXPECT_EQ(Text("Pack Info Name"), "Cold Air");
    EXPECT_EQ(Text("Pack Info Count"), "3 Sounds");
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
    DeliverOnRequest();
    OpenPack("Brass Lab");
    ASSERT_FALSE(mDelivered.empty()) << "the page's pack is asked of the companion";
    EXPECT_EQ(mDelivered.front().mProductId, 7);
    auto& bar = dynamic_cast<JVLib::IStatusBar&>(*mBuilder->FindComponent("Pack Status Bar"));
    mController->SetPackDownloadProgress(7, 0.4f);
    EXPECT_TRUE(bar.isVisible());
    EXPECT_EQ(bar.GetText(), "40%");
    // Another pack's progress is not this page's.
    mController->SetPackDownloadProgress(8, 0.9f);
    EXPECT_EQ(bar.GetText(), "40%");

    CompletePending();
    CompletePending();
    ASSERT_EQ(mController->GetStoreState(), JVLib::kStoreContentReady);
    auto& button = dynamic_cast<JVLib::Button&>(*mBuilder->FindComponent("Pack Action Button"));
    ASSERT_EQ(button.GetText(), "Install");
    mScreen.Click(button, {20, 10});
    EXPECT_TRUE(mController->IsPackInstalled("Brass Lab"));
    EXPECT_EQ(button.GetText(), "Installed");
    EXPECT_FALSE(button.isEnabled());
}

TEST(PackPageXml, WithoutAStoreControllerThePageIsRefused)
{
    ButtonsTest::MemoryGenerator generator;
    ButtonsTest::UI::ViewComp root;
    JVLib::IPresetManager presets;
    ButtonsTest::MemoryBuilder builder(&root, generator, &presets);
    builder.AddWidgetFactoryRows(JVLib::GetSoundStoreViewsFactoryRows());
    const std::string path =
        ButtonsTest::ScratchFile("orphan.xml", "<rootnode><components x=\"0\" y=\"0\" w=\"100\" h=\"100\">"
                                               "<pack-info-viewer title=\"Lonely Page\" x=\"0\" y=\"0\" w=\"10\" "
                                               "h=\"10\"/></components><actions></actions></rootnode>");
    EXPECT_FALSE(builder.BuildUI(path));
    EXPECT_NE(builder.GetLastError().find("Can't use PackInfoViewer if there's no SoundStoreController !"),
              std::string::npos)
        << builder.GetLastError();
    root.ClearSmartChildren();
}
} // namespace
