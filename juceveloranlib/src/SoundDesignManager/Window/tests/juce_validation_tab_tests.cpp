// The window's frame and its Validation tab, driven by mouse events.
#include "WindowTestSupport.h"
#include "juceveloranlib/src/Preset/tests/Inside.h"
#include "juceveloranlib/src/SoundDesignManager/PresetChecks.h"
#include "juceveloranlib/src/SoundDesignManager/Window/ValidationCsv.h"
#include "juceveloranlib/src/SoundDesignManager/Window/ValidationGroups.h"

#include <atomic>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <utility>

namespace Veloran::JuceVeloranLib::SoundDesignManager::Testing
{
namespace
{
// The group whose header names the issue, as the user finds it.
GroupPresetToValidate* FindGroup(PresetValidatorContainer& container, std::int32_t code)
{
    // The opening bracket belongs to the search text, so a title that merely begins like another
    // one does not match. The count behind it is left out, so the group is found however many rows
    // it has. The result is null when no group has the title, which tests use to show that a
    // finding is gone.
    const juce::String title = juce::String::fromUTF8((GetPresetIssueDisplayTitle(code) + " (").c_str());
    for (const auto& group : container.GetGroups())
        if (Inside(*group).GetHeaderText().startsWith(title))
            return group.get();
    return nullptr;
}

LinePresetToValidate* LineOf(GroupPresetToValidate& group, int row)
{
    // The list has components only for rows on screen. For a row out of view it returns null,
    // which the cast passes on, so callers need the group unfolded and the row visible.
    return dynamic_cast<LinePresetToValidate*>(Inside(group).GetList().getComponentForRowNumber(row));
}

std::vector<juce::String> TabNames(ContentWindow& content)
{
    // Copied into a vector so that a test can compare the names with a plain list in one
    // expectation.
    std::vector<juce::String> names;
    for (const juce::String& name : content.GetTabs().getTabNames())
        names.push_back(name);
    return names;
}
} // namespace

TEST_F(WindowTest, ChoosingAPackValidatesItAndAFixRewritesThePreset)
{
    ButtonsTest::MenuRecorder menus;
    PresetData lower = MakeValidPreset("Soft Pad", "Warm Pack");
    // The small first letter is the only cause of the capital letter warning (code 0). The
    // underscore in the other name causes the error with code 4, so both lists get one group.
    lower.mId.mComment = "a warm and wide pad for slow pieces.";
    const std::string lowerPath = Write(lower);
    const std::string underscorePath = Write(MakeValidPreset("Big_Lead", "Warm Pack"));
    Write(MakeValidPreset("Deep Pad", "Cold Pack"));
    OpenWindow();

    ChoosePack(menus, "Warm Pack");
    // There is one entry for each pack, not for each preset: three presets give two packs. The ids
    // run on across the separator, which has none, so the result list gets 3.
    EXPECT_EQ(menus.mLines, (std::vector<std::string>{"Cold Pack[1]", "Warm Pack[2]", "--", "Result List[3]"}));
    ASSERT_TRUE(WaitForIdle());
    EXPECT_EQ(Controller().GetSelectedPack(), "Warm Pack");
    // The selection was collected after the validation, in the same task.
    EXPECT_EQ(Controller().GetCollectedPresets().size(), 2u);

    GroupPresetToValidate* underscore = FindGroup(Inside(Validator()).GetErrors(), 4);
    GroupPresetToValidate* capital = FindGroup(Inside(Validator()).GetWarnings(), 0);
    ASSERT_NE(underscore, nullptr);
    ASSERT_NE(capital, nullptr);
    EXPECT_EQ(Inside(*capital).GetHeaderText(), "Comment shoud start with a capital letter  (1) ");
    EXPECT_TRUE(Inside(Validator()).GetErrorsFrame().isVisible());
    EXPECT_TRUE(Inside(Validator()).GetWarningsFrame().isVisible());

    // The golden picture shows both lists once the status has faded.
    ComponentsTest::Pump(5000, [this] { return Inside(mContent->GetStatusBar()).GetFade() >= 1.0f; });
    EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(*mContent), "sounddesign_window"));

    LinePresetToValidate* line = LineOf(*capital, 0);
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(Inside(*line).GetFixButton().isShowing());
    Click(Inside(*line).GetFixButton());
    ASSERT_TRUE(WaitForIdle());
    // This repair changes the comment and leaves the name alone, so the result is read from the
    // same path. The preset was the only one in its group, so the group itself has to disappear.
    EXPECT_EQ(Read(lowerPath).mId.mComment, "A warm and wide pad for slow pieces.");
    EXPECT_EQ(Controller().GetStatus().mText, "Fixed Soft Pad");
    EXPECT_EQ(FindGroup(Inside(Validator()).GetWarnings(), 0), nullptr);
    // The other list is untouched.
    ASSERT_NE(FindGroup(Inside(Validator()).GetErrors(), 4), nullptr);
    EXPECT_TRUE(Exists(underscorePath));
}

TEST_F(WindowTest, FixAllRepairsTheGroupSavesNewFilesAndCountsTheGroup)
{
    ButtonsTest::MenuRecorder menus;
    // The two presets differ only in their names, so this one id, with its name replaced, gives
    // the expected path of both.
    PresetDataId renamed = MakeValidPreset("Big_Lead", "Warm Pack").mId;
    const std::string first = Write(MakeValidPreset("Big_Lead", "Warm Pack"));
    const std::string second = Write(MakeValidPreset("Small_Lead", "Warm Pack"));
    OpenWindow();
    ChoosePack(menus, "Warm Pack");
    ASSERT_TRUE(WaitForIdle());
    GroupPresetToValidate* group = FindGroup(Inside(Validator()).GetErrors(), 4);
    ASSERT_NE(group, nullptr);
    ASSERT_TRUE(Inside(*group).GetFixAllButton().isShowing());
    EXPECT_TRUE(Inside(*group).GetHelpText().empty());

    Click(Inside(*group).GetFixAllButton());
    ASSERT_TRUE(WaitForIdle());
    EXPECT_EQ(Controller().GetStatus().mText, "Fixed 2 Presets");
    EXPECT_EQ(Controller().GetStatus().mKind, kStatusSuccess);
    // With both rows repaired the group has no findings left and must be gone, not stay as an
    // empty header.
    EXPECT_EQ(FindGroup(Inside(Validator()).GetErrors(), 4), nullptr);
    // The renamed presets are in their new files; the old files went only once those were written.
    EXPECT_FALSE(Exists(first));
    EXPECT_FALSE(Exists(second));
    renamed.mName = "Big Lead";
    EXPECT_EQ(Read(PresetPath(renamed)).mId.mName, "Big Lead");
    renamed.mName = "Small Lead";
    EXPECT_EQ(Read(PresetPath(renamed)).mId.mName, "Small Lead");
}

TEST_F(WindowTest, HelpOfARepairShowsWhileTheMouseIsOverFixAll)
{
    ButtonsTest::MenuRecorder menus;
    PresetData subtype = MakeValidPreset("Soft Pad", "Warm Pack");
    // The subtype still belongs to the former type, so the changed type gives the mismatch with
    // code 11.
    subtype.mId.mType = "Bass";
    Write(subtype);
    OpenWindow();
    ChoosePack(menus, "Warm Pack");
    ASSERT_TRUE(WaitForIdle());
    GroupPresetToValidate* group = FindGroup(Inside(Validator()).GetErrors(), 11);
    // The test is about the help text, so it accepts the group in either list and does not depend
    // on how severe the finding is.
    if (group == nullptr)
        group = FindGroup(Inside(Validator()).GetWarnings(), 11);
    ASSERT_NE(group, nullptr);
    BottomInfoBar& bar = mContent->GetStatusBar();
    // Kept because the help only covers the bar's text while the mouse is over the button. Moving
    // to the toolbar has to bring this text back.
    const juce::String before = bar.GetText();
    MoveTo(Inside(*group).GetFixAllButton());
    EXPECT_TRUE(bar.IsHelpShown());
    EXPECT_EQ(bar.GetText(), "[HELP] Force the type according to the subtype.");
    EXPECT_EQ(Inside(bar).GetMessageColour(), juce::Colour(0xFFDAA520u));
    MoveTo(mContent->GetToolbar());
    EXPECT_FALSE(bar.IsHelpShown());
    EXPECT_EQ(bar.GetText(), before);
}

TEST_F(WindowTest, OutsideSoundDesignModeNothingIsRepairable)
{
    ButtonsTest::MenuRecorder menus;
    // Set before the window opens, so the groups are built in this mode. The findings are still
    // listed; only the means to repair them are missing, both for the group and for the single
    // line.
    mManager.mSoundDesign = false;
    Write(MakeValidPreset("Big_Lead", "Warm Pack"));
    OpenWindow();
    ChoosePack(menus, "Warm Pack");
    ASSERT_TRUE(WaitForIdle());
    GroupPresetToValidate* group = FindGroup(Inside(Validator()).GetErrors(), 4);
    ASSERT_NE(group, nullptr);
    EXPECT_FALSE(Inside(*group).IsRepairable());
    EXPECT_FALSE(Inside(*group).GetFixAllButton().isVisible());
    LinePresetToValidate* line = LineOf(*group, 0);
    ASSERT_NE(line, nullptr);
    EXPECT_FALSE(Inside(*line).GetFixButton().isVisible());
}

TEST_F(WindowTest, SelectingALineClearsTheOtherGroupsAndADoubleClickOpensItsPreset)
{
    ButtonsTest::MenuRecorder menus;
    PresetData lower = MakeValidPreset("Soft Pad", "Warm Pack");
    lower.mId.mComment = "a warm and wide pad for slow pieces.";
    Write(lower);
    Write(MakeValidPreset("Big_Lead", "Warm Pack"));
    OpenWindow();
    ChoosePack(menus, "Warm Pack");
    ASSERT_TRUE(WaitForIdle());
    GroupPresetToValidate* errors = FindGroup(Inside(Validator()).GetErrors(), 4);
    GroupPresetToValidate* warnings = FindGroup(Inside(Validator()).GetWarnings(), 0);
    ASSERT_NE(errors, nullptr);
    ASSERT_NE(warnings, nullptr);
    Click(Inside(*LineOf(*errors, 0)).GetLabel());
    EXPECT_EQ(Inside(*errors).GetList().getNumSelectedRows(), 1);
    // The two groups belong to different lists, errors and warnings, so the row in the first one
    // is cleared only if the selection is passed on between them. Clicks land on the label, which
    // has to hand them to its row.
    Click(Inside(*LineOf(*warnings, 0)).GetLabel());
    EXPECT_EQ(Inside(*warnings).GetList().getNumSelectedRows(), 1);
    EXPECT_EQ(Inside(*errors).GetList().getNumSelectedRows(), 0);
    EXPECT_EQ(Inside(*LineOf(*warnings, 0)).GetLabel().findColour(juce::Label::textColourId), juce::Colours::black);

    // Without a browser a double click tells so and the window stays.
    mManager.SetPresetBrowserController(nullptr);
    mBrowser = nullptr;
    DoubleClick(Inside(*LineOf(*errors, 0)).GetLabel());
    EXPECT_EQ(Controller().GetStatus().mText, kNoBrowserText);
    EXPECT_EQ(Controller().GetStatus().mKind, kStatusError);
}

TEST_F(WindowTest, ExportWritesTheResultsAsCsv)
{
    ButtonsTest::MenuRecorder menus;
    ChooserAnswers choosers;
    PresetData preset = MakeValidPreset("Big_Lead", "Warm Pack");
    // The comma is there on purpose: a raw comma would shift the columns after it, so the expected
    // row has "Nice warm pad" without it.
    preset.mId.mComment = "Nice, warm pad for slow pieces.";
    Write(preset);
    OpenWindow();
    ChoosePack(menus, "Warm Pack");
    ASSERT_TRUE(WaitForIdle());
    const std::string target = mExport + "/results.csv";
    // A single answer is supplied. The first export uses it up, so the second chooser finds none
    // and counts as cancelled.
    choosers.mAnswers = {target};
    Click(Inside(Validator()).GetExportButton());
    EXPECT_EQ(choosers.mAsked, std::vector<std::string>{"Export validation results|*.csv|save"});
    const std::string written = Bytes(target);
    // Searching backwards from position 0 can only match at the start, so this tests a prefix. The
    // date after it changes and is not compared.
    EXPECT_EQ(written.rfind("Validation of bank Warm Pack on ", 0), 0u) << written;
    EXPECT_NE(written.find("\n\nPreset,Designer,Bank,Instrument,Type,Comment,Error Type,Error Message,Styles\n"),
              std::string::npos);
    // The row is checked in two pieces, which leaves out the instrument name between pack and
    // type.
    EXPECT_NE(written.find("Big_Lead,Lena Voss,Warm Pack,"), std::string::npos);
    EXPECT_NE(written.find(",Pad,Nice warm pad for slow pieces.,[Preset] name should not contain _,"),
              std::string::npos)
        << written;
    // A cancelled chooser writes nothing.
    Click(Inside(Validator()).GetExportButton());
    EXPECT_EQ(choosers.mAsked.size(), 2u);
}

TEST_F(WindowTest, ValidatorModeHasOnlyTheValidationTabAndTheButtonFollowsTheTab)
{
    mManager.mValidator = true;
    OpenWindow();
    EXPECT_EQ(TabNames(*mContent), std::vector<juce::String>{"Validation"});
    // The first window is destroyed before the flag changes and before the next one is made.
    // Assigning alone would build the second window while the first still existed.
    mContent.reset();
    mManager.mValidator = false;
    mContent = std::make_unique<ContentWindow>(&mManager, 900.0f, 600.0f);
    EXPECT_EQ(TabNames(*mContent), (std::vector<juce::String>{"Validation", "Featured", "Utilities", "Export"}));
    juce::TextButton& button = mContent->GetToolbar().GetButton();
    EXPECT_EQ(button.getButtonText(), "Validate/Refresh");
    mContent->GetTabs().setCurrentTabIndex(2);
    EXPECT_EQ(Inside(*mContent).GetController().GetCurrentTab(), kTabUtilities);
    // isVisible looks at the button's own flag and not at its parents, so the answer does not
    // depend on the window being on screen.
    EXPECT_FALSE(button.isVisible());
    mContent->GetTabs().setCurrentTabIndex(0);
    EXPECT_TRUE(button.isVisible());
    // The name "Reco" resolves although no tab is labelled so: the lookup uses other names than
    // the tab bar shows. An unknown name gives -1.
    EXPECT_EQ(Tab::TabIndexOfName("Reco"), kTabReco);
    EXPECT_EQ(Tab::TabIndexOfName("Other"), -1);
}

TEST_F(WindowTest, TheWindowOpensCentredAndItsCloseButtonCallsTheOpener)
{
    // The rest of the screen is halved on both axes: (1600 - 600) / 2 = 500 and (900 - 787) / 2 =
    // 56.5, which is expected as 57.
    EXPECT_EQ(SoundDesignerWindow::OpeningBounds(1600, 900), juce::Rectangle<int>(500, 57, 600, 787));
    Open(false);
    mDesigner.reset();
    SoundDesignerWindow window(&mManager, 1600.0f, 900.0f, true);
    EXPECT_EQ(window.getName(), "Sound Design Manager");
    EXPECT_FALSE(window.isAlwaysOnTop());
    EXPECT_TRUE(window.isResizable());
    int closed = 0;
    // The window lives on the stack here, so the close button may only call the callback.
    // Destroying the window is left to whoever opened it.
    window.mCloseCallback = [&closed] { ++closed; };
    window.closeButtonPressed();
    EXPECT_EQ(closed, 1);
}

// After a rebuild attempt of a part's view the name display is cleared; the
// tabs are drawn again only for a view that was built.
TEST_F(WindowTest, ARebuildAttemptClearsThePartNameAndRepaintsTheTabsOnlyForABuiltView)
{
    Open(false);
    mDesigner.reset();
    SoundDesignerWindow window(&mManager, 1600.0f, 900.0f, true);
    // Each case pairs what was recorded for the slot, where nullopt means nothing, with whether
    // the rebuild failed. Only a recorded success without a failure repaints the tabs; a failure
    // outweighs the recorded success.
    const struct
    {
        std::optional<bool> mRecorded;
        bool mFailed;
        std::int32_t mRepainted;
    } cases[] = {
        {std::nullopt, false, SoundDesignerWindow::kRepaintFrame},
        {true, false, SoundDesignerWindow::kRepaintFrame | SoundDesignerWindow::kRepaintTabs},
        {true, true, SoundDesignerWindow::kRepaintFrame},
        {false, false, SoundDesignerWindow::kRepaintFrame},
    };
    std::int32_t slot = 0;
    for (const auto& c : cases)
    {
        // Every case gets a slot of its own, from 1 to 4, so a record left by one case cannot
        // decide the next.
        ++slot;
        window.mSlotEdited(slot);
        window.SetPartName("Part " + std::to_string(slot));
        EXPECT_TRUE(Inside(window).GetContent().GetPartNameDisplay().isVisible());
        if (c.mRecorded)
            window.SetSlotBuilt(slot, *c.mRecorded);
        EXPECT_EQ(window.RefreshAfterRebuild(slot, c.mFailed), c.mRepainted) << slot;
        EXPECT_EQ(Inside(window).GetPartName(), "") << slot;
        EXPECT_FALSE(Inside(window).GetContent().GetPartNameDisplay().isVisible()) << slot;
    }
    // Slot 1 is absent because nothing was recorded for it. Slot 3 stays true although its refresh
    // was told of a failure: the refresh reads the record and does not change it.
    EXPECT_EQ(Inside(window).GetBuildRecord(), (std::map<std::int32_t, bool>{{2, true}, {3, true}, {4, false}}));
}

TEST(ValidationGroupTest, GroupHeightsFollowTheTab)
{
    struct Case
    {
        int mRows;
        int mHalfTab;
        int mHeight;
    };
    // A row takes 25 and the header 25. Eleven rows need 11 * 25 + 25 = 300 and just fit the limit
    // of 300; twelve would need 325 and drop to 155. Forty rows give the same 155, so past the
    // limit the number of rows no longer counts, and an empty group keeps its header.
    for (const Case& c : std::vector<Case>{{40, 300, 155}, {2, 300, 75}, {12, 300, 155}, {11, 300, 300}, {0, 300, 25}})
        EXPECT_EQ(GroupPresetToValidate::GroupHeight(c.mRows, c.mHalfTab), c.mHeight) << c.mRows;
}

TEST(ValidationCsvTest, RowsDropCommasOfTheFreeTextsAndEndWithTheStyles)
{
    PresetCheckFinding finding;
    finding.mCode = 11;
    // The message has a comma as well, since both it and the comment are free texts that must not
    // add columns.
    finding.mMessage = "Soft Pad, has a subtype of another type";
    PresetDataId& id = finding.mPreset.mId;
    id.mName = "Soft Pad";
    id.mSoundDesigner = "Lena Voss";
    id.mPackName = "Warm Pack";
    id.mType = "Pad";
    id.mComment = "Nice, warm pad";
    // The expected row has an empty instrument field for this index, so the columns after it keep
    // their places.
    id.mInstrumentIndex = 95;
    // The values are written without their group names, and those of "Genres" come before those of
    // "Styles" although they are given here in the other order.
    id.mCharacteristics = {{"Styles", {"Dark", "Wide"}}, {"Genres", {"Ambient"}}};
    EXPECT_EQ(ValidationCsvRow(finding),
              "Soft Pad,Lena Voss,Warm Pack,,Pad,Nice warm pad,Invalid Subtype,Soft Pad has a subtype of another "
              "type, Ambient, Dark, Wide");
    id.mCharacteristics.clear();
    // Without characteristics the row ends with the message itself, with no comma left behind it.
    EXPECT_EQ(ValidationCsvRow(finding).substr(ValidationCsvRow(finding).size() - 4), "type");

    // With neither errors nor warnings the text still has its caption and its column names.
    const std::string empty = BuildValidationCsv("Warm Pack", "today", {}, {});
    EXPECT_EQ(empty, "Validation of bank Warm Pack on today\n\n"
                     "Preset,Designer,Bank,Instrument,Type,Comment,Error Type,Error Message,Styles\n\n\n");
    EXPECT_EQ(GetIssueHelp(12), "Reset invalid (invisible) macro on slot 0, keep existing macros on slot 1.");
    EXPECT_EQ(GetIssueHelp(13), "");
    // Only some codes have a help text. The others, including the negative one, have to give an
    // empty text, which the window takes as nothing to show.
    const std::pair<std::int32_t, const char*> helps[] = {
        {10, "Remove characteristics not authorized."},
        {11, "Force the type according to the subtype."},
        {0, ""},
        {9, ""},
        {37, ""},
        {38, ""},
        {-1, ""},
    };
    for (const auto& [code, help] : helps)
        EXPECT_EQ(GetIssueHelp(code), help) << code;
}
} // namespace Veloran::JuceVeloranLib::SoundDesignManager::Testing

namespace Veloran::JuceVeloranLib::SoundDesignManager::Testing
{
TEST_F(WindowTest, AFixWhoseSaveFailsLeavesTheFileAndTheFinding)
{
    ButtonsTest::MenuRecorder menus;
    PresetData lower = MakeValidPreset("Soft Pad", "Warm Pack");
    lower.mId.mComment = "a warm and wide pad for slow pieces.";
    const std::string path = Write(lower);
    // The raw bytes are kept, so the comparison after the failed save notices any change in the
    // file, not only one in the fields that were read.
    const std::string before = Bytes(path);
    OpenWindow();
    ChoosePack(menus, "Warm Pack");
    ASSERT_TRUE(WaitForIdle());
    GroupPresetToValidate* group = FindGroup(Inside(Validator()).GetWarnings(), 0);
    ASSERT_NE(group, nullptr);
    // Only the rename stage is made to fail, so the stages before it run. A save that wrote
    // straight into the preset's file would already have changed it by then.
    Veloran::TestAccess<Veloran::JuceVeloranLib::PresetWriteFaults>::SetHook(
        [](PresetWriteStage stage) { return stage == PresetWriteStage::Rename; });
    Click(Inside(*LineOf(*group, 0)).GetFixButton());
    ASSERT_TRUE(WaitForIdle());
    EXPECT_EQ(Controller().GetStatus().mText, "Error when trying to fix Soft Pad");
    EXPECT_EQ(Controller().GetStatus().mKind, kStatusError);
    EXPECT_EQ(Bytes(path), before);
    // The finding has to outlive the failed save, since the file on disk still has the fault and
    // the user can try again.
    EXPECT_NE(FindGroup(Inside(Validator()).GetWarnings(), 0), nullptr);
}

TEST_F(WindowTest, AGroupFoldsToItsHeaderAndOpensAgain)
{
    ButtonsTest::MenuRecorder menus;
    Write(MakeValidPreset("Big_Lead", "Warm Pack"));
    Write(MakeValidPreset("Small_Lead", "Warm Pack"));
    OpenWindow(1000, 640);
    ChoosePack(menus, "Warm Pack");
    ASSERT_TRUE(WaitForIdle());
    GroupPresetToValidate* group = FindGroup(Inside(Validator()).GetErrors(), 4);
    ASSERT_NE(group, nullptr);
    // Taken before folding, as the height to return to: two rows of 25 and 25 for the header make
    // 75.
    const int open = group->getHeight();
    EXPECT_EQ(open, 2 * GroupPresetToValidate::kRowHeight + 25);
    Click(Inside(*group).GetToggle());
    EXPECT_EQ(group->getHeight(), GroupPresetToValidate::kHeaderHeight);
    EXPECT_FALSE(Inside(*group).GetList().isVisible());
    Click(Inside(*group).GetToggle());
    EXPECT_TRUE(Inside(*group).GetList().isVisible());
    // Two rows do not fit below the header in less than the height it had: it takes that again.
    EXPECT_EQ(group->getHeight(), open);
}
} // namespace Veloran::JuceVeloranLib::SoundDesignManager::Testing

namespace Veloran::JuceVeloranLib::SoundDesignManager::Testing
{
TEST_F(WindowTest, RepairsAndExportsWaitWhileATaskRuns)
{
    ButtonsTest::MenuRecorder menus;
    ChooserAnswers choosers;
    const std::string path = Write(MakeValidPreset("Big_Lead", "Warm Pack"));
    OpenWindow();
    ChoosePack(menus, "Warm Pack");
    ASSERT_TRUE(WaitForIdle());
    GroupPresetToValidate* group = FindGroup(Inside(Validator()).GetErrors(), 4);
    ASSERT_NE(group, nullptr);
    // The task holds a reference to this flag and spins until it is set, so the flag must outlive
    // the task. Between the start and the release there are only EXPECT checks: an ASSERT would
    // leave the test with the task still running.
    std::atomic<bool> release{false};
    ASSERT_TRUE(Controller().RunTask(
        [&release] {
            while (!release)
                std::this_thread::yield();
        },
        true));
    Click(Inside(*group).GetFixAllButton());
    EXPECT_EQ(Controller().GetStatus().mText, kTaskRunningText);
    Click(Inside(*LineOf(*group, 0)).GetFixButton());
    EXPECT_EQ(Controller().GetStatus().mText, kTaskRunningText);
    // An answer is supplied so that the missing file can only come from the refusal and not from a
    // cancelled chooser.
    choosers.mAnswers = {mExport + "/busy.csv"};
    Click(Inside(Validator()).GetExportButton());
    EXPECT_FALSE(Exists(mExport + "/busy.csv"));
    release = true;
    ASSERT_TRUE(WaitForIdle());
    // A repair would have renamed the preset and removed this path, so the file still being here
    // shows that neither click was carried out later, once the task had ended.
    EXPECT_TRUE(Exists(path));
}
} // namespace Veloran::JuceVeloranLib::SoundDesignManager::Testing
