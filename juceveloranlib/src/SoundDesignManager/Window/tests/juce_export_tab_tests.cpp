// The Export tab: its tasks, the export folder and the imports' choosers.
#include "WindowTestSupport.h"
#include "juceveloranlib/src/SoundDesignManager/Window/TabExport.h"

#include <filesystem>
#include <sstream>

namespace Veloran::JuceVeloranLib::SoundDesignManager::Testing
{
TEST(CheckSpellingTest, OneTrailingMarkIsDroppedAndRejectedWordsComeWithSuggestions)
{
    SpellChecker checker(std::string(DICTIONARY_DIR) + "/en_US.aff", std::string(DICTIONARY_DIR) + "/en_US.dic");
    // Only one mark goes per word: "pad,," becomes "pad,", which is still rejected, while "grit!"
    // becomes "grit" and passes. That leaves two rejected words, in text order.
    std::istringstream text("Warm pad,, with grit! brigth");
    const auto rejected = CheckSpelling(checker, text);
    ASSERT_EQ(rejected.size(), 2u);
    EXPECT_EQ(rejected[0].first, "pad,");
    EXPECT_EQ(rejected[1].first, "brigth");
    EXPECT_FALSE(rejected[1].second.empty());
}

TEST_F(WindowTest, TheExportTabWritesIntoTheChosenFolderAndAsksBeforeImporting)
{
    ButtonsTest::MenuRecorder menus;
    ChooserAnswers choosers;
    Write(MakeValidPreset("Soft Pad", "Warm Pack"));
    OpenWindow();
    Click(*mContent->GetTabs().getTabbedButtonBar().getTabButton(3));
    auto* tab = dynamic_cast<TabExport*>(mContent->GetTabs().getTabContentComponent(3));
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(Inside(*tab).GetFolderLabel().getText(), juce::String("Export Folder: ") + mExport);

    const std::string folder = mExport + "/chosen";
    std::filesystem::create_directories(folder);
    // One queued answer serves one chooser. Once it is used up, later choosers get an empty string
    // and count as cancelled.
    choosers.mAnswers = {folder};
    Click(Inside(*tab).GetButton("Select Folder"));
    EXPECT_EQ(Inside(*tab).GetFolderLabel().getText(), juce::String("Export path: ") + folder);
    EXPECT_EQ(Controller().GetExportFolder(), folder);

    ChoosePack(menus, "Warm Pack");
    // Picking a pack starts work, and the controller refuses a second task while one runs, so the
    // export must wait for idle.
    ASSERT_TRUE(WaitForIdle());
    Click(Inside(*tab).GetButton("Export to .CSV"));
    ASSERT_TRUE(WaitForIdle());
    EXPECT_TRUE(Exists(folder + "/Warm Pack.csv"));
    EXPECT_EQ(Controller().GetStatus().mText, "Successfully exported to CSV");

    // Dismissing the factory menu opens no chooser; a chosen pack asks for the bundle.
    Click(Inside(*tab).GetButton("Import As Factory"));
    ASSERT_TRUE(menus.IsOpen());
    EXPECT_EQ(menus.mLines, (std::vector<std::string>{"Factory[1]", "Vintage Factory[2]"}));
    menus.Answer(0);
    // The single entry is the earlier folder chooser, so the dismissed menu added none.
    EXPECT_EQ(choosers.mAsked.size(), 1u);
    Click(Inside(*tab).GetButton("Import As Factory"));
    // Id 2 is "Vintage Factory". The answer queue is empty by now, so the chooser is cancelled and
    // the controller stays idle.
    menus.Answer(2);
    ASSERT_EQ(choosers.mAsked.size(), 2u);
    EXPECT_EQ(choosers.mAsked[1], "Choose an exported file...|*|open");
    EXPECT_TRUE(Controller().IsIdle());
}
} // namespace Veloran::JuceVeloranLib::SoundDesignManager::Testing
