// The tutorial editor's window content over a real controller and a
// tutorials folder: the bar's menu and prompts, the step list, the step
// editor's title, modes and spell check, and the export chooser.
#include "basictools/tests/LogTestSupport.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/GalleryTestSupport.h"
#include "juceveloranlib/src/DeclarativeUI/Components/tests/ComponentsTestSupport.h"
#include "juceveloranlib/src/SoundDesignManager/SpellChecker.h"
#include "juceveloranlib/src/TutoEditor/ContentWindow.h"
#include "juceveloranlib/src/TutoEditor/tests/Inside.h"
#include "juceveloranlib/src/Tutorials/TutorialAction.h"
#include "juceveloranlib/src/buttons/FileChooserRunner.h"
#include "juceveloranlib/src/buttons/tests/MenuRecorder.h"
#include "juceveloranlib/src/windows/Dialog.h"
#include "juceveloranlib/src/windows/tests/gui/Inside.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;
namespace JVL = Veloran::JuceVeloranLib;
namespace TE = Veloran::JuceVeloranLib::TutoEditor;
using Bar = TE::TutoEditorToolbar;
using Veloran::Inside;

// Two steps: the first has a header and a body text, correctly spelt, and the second has no texts.
// The spell check and the step list tests rely on these counts.
constexpr const char* kIntro = R"(<rootnode>
	<screen cond="next" title="Welcome">
		<body text="Turn the knob to change the sound." style="header"/>
		<body text="Then press Next." style="body"/>
	</screen>
	<screen cond="next" title="Filters"/>
</rootnode>)";
// A single step without texts, for tests that edit or delete a tutorial.
constexpr const char* kTour = R"(<rootnode>
	<screen cond="next" title="Start here"/>
</rootnode>)";

// The folder answers with what the test queued; nothing queued: cancelled.
class FolderAnswers
{
public:
    // The previous runner is saved in the initialiser, before the body replaces it. The runner is
    // shared by the program, so one left in place would point at a dead object.
    FolderAnswers() : mPrevious(JVL::GetFolderChooserRunner())
    {
        JVL::GetFolderChooserRunner() = [this](const std::string& title, const std::string&,
                                               std::function<void(std::string)> done) {
            // The title is noted at once and the answer is copied at the time of asking; changing
            // mAnswer afterwards doesn't alter a request already made.
            mAsked.push_back(title);
            // Answered later, as the real chooser does.
            juce::MessageManager::callAsync([this, done = std::move(done), answer = mAnswer] {
                // The count goes up after the answer has been dealt with. A test that waits for
                // mAnswered therefore finds the export finished, not just started.
                done(answer);
                ++mAnswered;
            });
        };
    }
    ~FolderAnswers() { JVL::GetFolderChooserRunner() = mPrevious; }
    // The installed function holds this object's address, so a copy would restore the runner twice
    // and receive no requests.
    FolderAnswers(const FolderAnswers&) = delete;
    FolderAnswers& operator=(const FolderAnswers&) = delete;

    // Empty stands for a cancelled chooser.
    std::string mAnswer;
    std::vector<std::string> mAsked;
    int mAnswered = 0;

private:
    JVL::FolderChooserRunner mPrevious;
};

// Holds a real controller and window over two files in a temporary folder. The source's functions
// read the fixture's members, so a test changes what the editor sees by changing mListed, the
// files or mReloadFails.
class TutoViewsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        fs::create_directories(mFolder);
        logtest::WriteFile(mFolder + "/Intro.xml", kIntro);
        logtest::WriteFile(mFolder + "/Tour.xml", kTour);
        // The list is read before the window is built, so the menu has both tutorials from the
        // start.
        Reload();
        TE::TutoRuntime runtime;
        runtime.mSource.mFolder = [this] { return mFolder; };
        runtime.mSource.mTutorials = [this] { return mListed; };
        runtime.mSource.mNames = [this] {
            std::vector<std::string> names;
            for (const auto& [name, path] : mListed)
                names.push_back(name);
            return names;
        };
        runtime.mSource.mReload = [this] {
            // Counted before the possible throw, so a reload that fails is seen as an attempt.
            ++mReloads;
            // As the runtime's reader raises a required attribute missing in a file.
            if (mReloadFails)
                throw std::runtime_error("set: Attribute (dest) required not defined");
            Reload();
        };
        // Runs are recorded, not carried out; the number is the one that the editor passes to the
        // runtime.
        runtime.mRun = [this](std::int32_t id) { mRuns.push_back(id); };
        // The dictionary folder comes from a macro set by the build. The checker is handed over to
        // the controller, which owns it from then on.
        auto checker = std::make_unique<JVL::SoundDesignManager::SpellChecker>(
            std::string(DICTIONARY_DIR) + "/en_US.aff", std::string(DICTIONARY_DIR) + "/en_US.dic");
        mController =
            std::make_unique<TE::TutoEditorController>(runtime.mSource, mRoot / "presets", std::move(checker));
        // The window keeps working on this controller, so the controller is made first and, in
        // TearDown, destroyed last.
        mContent = std::make_unique<TE::ContentWindow>(*mController, runtime);
        mContent->setSize(1200, 640);
        mContent->addToDesktop(0);
        mContent->setVisible(true);
        // The clicks need a native window and a showing component, and both may come through the
        // message loop. Without this wait the first Click could fail as not shown.
        ComponentsTest::Pump(2000, [this] { return mContent->getPeer() != nullptr && mContent->isShowing(); });
    }
    void TearDown() override
    {
        // The window goes before the controller it was built over.
        mContent.reset();
        mController.reset();
    }

    // The runtime's list: the files of the folder by name.
    void Reload()
    {
        // Rebuilt from the folder and sorted, because a directory is read in no fixed order. Intro
        // is then entry 0 and Tour entry 1, which the menu numbers depend on.
        mListed.clear();
        for (const fs::directory_entry& entry : fs::directory_iterator(mFolder))
            if (entry.path().extension() == ".xml")
                mListed.emplace_back(entry.path().stem().string(), entry.path().generic_string());
        std::sort(mListed.begin(), mListed.end());
    }

    void Click(juce::Component& target)
    {
        // This leaves Click alone, not the test that called it. A hidden target is reported, no
        // events are sent, and the test goes on.
        ASSERT_TRUE(target.isShowing()) << target.getName() << " is not shown";
        const juce::Point<int> at = target.getLocalBounds().getCentre();
        // Press and release are 10 apart and the clock then jumps by 1000, so two clicks in a row
        // aren't taken for a double click.
        ComponentsTest::SendMouse(*mContent, target, at, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier),
                                  mClock);
        ComponentsTest::SendMouse(*mContent, target, at, {}, mClock + 10);
        mClock += 1000;
    }
    // What typing over the whole text does.
    static void Type(juce::TextEditor& editor, const std::string& text)
    {
        // Selects the whole text first, so the first typed character replaces it. With an empty
        // text nothing is typed and the old content stays.
        editor.keyPressed(juce::KeyPress('a', juce::ModifierKeys::commandModifier, 0));
        const juce::String typed = juce::String::fromUTF8(text.c_str());
        // The loop runs over decoded characters, not bytes: an accented letter of two bytes in
        // UTF-8 is one key press.
        for (const juce::juce_wchar c : typed)
            editor.keyPressed(juce::KeyPress(static_cast<int>(c), {}, c));
    }
    void Menu(int item)
    {
        // The click opens the menu, which the recorder catches, and Answer then plays the author's
        // choice. An answer of 0 means that the menu was dismissed.
        Click(Inside(Toolbar()).GetMenuButton());
        mMenu.Answer(item);
    }
    void Load(const std::string& name)
    {
        // The position in the list gives the menu number: Tour is entry 1, so kFirstLoadItem + 1
        // is answered.
        const auto found = std::find_if(mListed.begin(), mListed.end(), [&](const auto& t) { return t.first == name; });
        ASSERT_NE(found, mListed.end());
        Menu(Bar::kFirstLoadItem + static_cast<int>(found - mListed.begin()));
        ASSERT_TRUE(mController->IsLoaded());
        Settle();
    }
    // Until the messages posted so far are handled (the text fields take
    // their new texts through the message loop).
    static void Settle()
    {
        // The flag is shared with the posted message, so a message that arrives after the wait has
        // given up still writes to valid memory.
        auto handled = std::make_shared<bool>(false);
        // Messages are handled in the order of posting, so once this one has run, those posted
        // before it have run too.
        juce::MessageManager::callAsync([handled] { *handled = true; });
        ComponentsTest::Pump(2000, [handled] { return *handled; });
        ASSERT_TRUE(*handled);
    }
    Bar& Toolbar() { return Inside(*mContent).GetToolbar(); }
    // The converter dialog the menu opens, once it shows.
    JVL::VeloranDialog* OpenConverterDialog()
    {
        Menu(Bar::kParseItem);
        // The result may be null, or a dialog that hasn't opened within the wait; the tests check
        // both before they go on.
        JVL::VeloranDialog* dialog = Inside(Toolbar()).GetConverterDialog();
        if (dialog != nullptr)
            ComponentsTest::Pump(2000, [dialog] { return Inside(*dialog).IsDialogOpen(); });
        return dialog;
    }
    // A converter in the data folder that runs the shell lines given; answers its folder.
    std::string InstallConverter(const std::string& lines)
    {
        // The path mirrors the converter's place below a program-data folder. It is found only
        // while a ScopedDataFolder points the data folder at mRoot/data.
        const std::string converter = mRoot / "data/Veloran/parse_tuto";
        fs::create_directories(converter);
        logtest::WriteFile(converter + "/parse_tuto", "#!/bin/sh\n" + lines);
        // Together this is mode 0755: runnable, with no write permission for group or others,
        // since such a program would be refused.
        fs::permissions(converter + "/parse_tuto", fs::perms::owner_all | fs::perms::group_read |
                                                       fs::perms::group_exec | fs::perms::others_read |
                                                       fs::perms::others_exec);
        return converter;
    }
    void PressParse(JVL::VeloranDialog& dialog)
    {
        juce::TextButton& button = *dialog.GetActionButton(0);
        const juce::Point<int> at = button.getLocalBounds().getCentre();
        // The dialog has a window of its own, so the events go there and not to mContent. The
        // clock is shared with Click to keep the times rising.
        ComponentsTest::SendMouse(*Inside(dialog).GetWindow(), button, at,
                                  juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), mClock);
        ComponentsTest::SendMouse(*Inside(dialog).GetWindow(), button, at, {}, mClock + 10);
        mClock += 1000;
    }
    TE::TutoStepEditor& Editor() { return mContent->GetStepEditor(); }

    logtest::TempDir mRoot;
    std::string mFolder = mRoot / "tutorials";
    std::vector<std::pair<std::string, std::string>> mListed;
    int mReloads = 0;
    // Set by a test after loading, to make the next reload throw.
    bool mReloadFails = false;
    std::vector<std::int32_t> mRuns;
    ButtonsTest::MenuRecorder mMenu;
    std::unique_ptr<TE::TutoEditorController> mController;
    std::unique_ptr<TE::ContentWindow> mContent;
    // Invented event times, moved on by hand, so clicks don't depend on how fast the test runs.
    juce::int64 mClock = 1000;
};

TEST_F(TutoViewsTest, TheMenuOffersTheFileOperationsAndTheTutorialsToLoad)
{
    Click(Inside(Toolbar()).GetMenuButton());
    // The recorder writes an item as its text with its number in brackets and a separator as two
    // dashes. Load has number 0 because it opens a submenu and can't be chosen itself.
    EXPECT_EQ(mMenu.mLines,
              (std::vector<std::string>{"New[1]", "Duplicate[2]", "Load[0]", "--", "Parse Google Docs[7]", "--",
                                        "Delete[3]", "Export[4]", "Export All[5]", "--", "Run Tuto[6]"}));
    // Separators aren't counted among the entries: eleven lines less three leaves eight, with Load
    // at index 2.
    ASSERT_EQ(mMenu.mMenus.back().size(), 8u);
    const std::vector<ButtonsTest::MenuEntry>& load = mMenu.mMenus.back()[2].mSubMenu;
    ASSERT_EQ(load.size(), 2u);
    EXPECT_EQ(load[0].mText, "Intro");
    EXPECT_EQ(load[0].mId, Bar::kFirstLoadItem);
    EXPECT_EQ(load[1].mText, "Tour");
    EXPECT_EQ(mMenu.mTargets.back(), &Inside(Toolbar()).GetMenuButton());
    // Dismissing the menu must neither open a prompt nor load a tutorial.
    mMenu.Answer(0);
    EXPECT_EQ(Toolbar().GetBarState(), TE::TutoEditorBarState::Normal);
    EXPECT_FALSE(mController->IsLoaded());
}

TEST_F(TutoViewsTest, NewRefusesBadAndExistingNamesAndCreatesAndLoadsAGoodOne)
{
    // The prompt takes over the bar: its own parts show, while the menu, title, Save and the
    // editing area are hidden until it is answered.
    Menu(Bar::kNewItem);
    EXPECT_EQ(Toolbar().GetBarState(), TE::TutoEditorBarState::TitlePrompt);
    for (juce::Component* shown : std::initializer_list<juce::Component*>{
             &Inside(Toolbar()).GetPromptLabel(), &Inside(Toolbar()).GetNameField(),
             &Inside(Toolbar()).GetConfirmButton(), &Inside(Toolbar()).GetCancelButton()})
        EXPECT_TRUE(shown->isShowing());
    for (juce::Component* hidden : std::initializer_list<juce::Component*>{
             &Inside(Toolbar()).GetMenuButton(), &Inside(Toolbar()).GetTitleLabel(), &Inside(Toolbar()).GetSaveButton(),
             &Editor(), &mContent->GetStepViewport(), &Inside(Toolbar()).GetYesButton()})
        EXPECT_FALSE(hidden->isVisible());

    // A bad name is refused in the field, and so is the refusal itself ("!").
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        // Only the first round types. The second confirms the refusal text that the first one left
        // in the field, which must be refused in the same way and not become a file name.
        if (attempt == 0)
            Type(Inside(Toolbar()).GetNameField(), "My/Tour");
        Click(Inside(Toolbar()).GetConfirmButton());
        EXPECT_EQ(Inside(Toolbar()).GetNameField().getText(), Bar::kWrongCharacter) << attempt;
        EXPECT_EQ(Toolbar().GetBarState(), TE::TutoEditorBarState::TitlePrompt) << attempt;
    }
    EXPECT_FALSE(Inside(Toolbar()).GetNameExistsLabel().isVisible());

    // A well-formed name that is taken gets a different answer: the label appears and the field
    // isn't overwritten with the refusal text.
    Type(Inside(Toolbar()).GetNameField(), "Intro");
    Click(Inside(Toolbar()).GetConfirmButton());
    EXPECT_TRUE(Inside(Toolbar()).GetNameExistsLabel().isShowing());
    EXPECT_EQ(Inside(Toolbar()).GetNameExistsLabel().getText(), "Name already exists, save under another name.");
    EXPECT_EQ(Toolbar().GetBarState(), TE::TutoEditorBarState::TitlePrompt);
    EXPECT_EQ(logtest::ReadFile(mFolder + "/Intro.xml"), kIntro) << "the existing tutorial is untouched";

    // Spaces and parentheses are allowed in a name, and the file is named exactly as typed.
    Type(Inside(Toolbar()).GetNameField(), "Second Tour (b)");
    Click(Inside(Toolbar()).GetConfirmButton());
    EXPECT_EQ(Toolbar().GetBarState(), TE::TutoEditorBarState::Normal);
    EXPECT_FALSE(Inside(Toolbar()).GetNameExistsLabel().isVisible());
    EXPECT_EQ(Inside(Toolbar()).GetTitleLabel().getText(), "Second Tour (b)");
    EXPECT_TRUE(Inside(Toolbar()).GetSaveButton().isShowing());
    ASSERT_TRUE(fs::exists(mFolder + "/Second Tour (b).xml"));
    EXPECT_TRUE(mController->IsLoaded());
    EXPECT_EQ(fs::path(Inside(*mController).GetTutoPath()), fs::path(mFolder + "/Second Tour (b).xml"));
    // A new tutorial isn't empty: it has one step, titled "Empty Title", ready to be edited.
    ASSERT_EQ(Inside(*mContent).GetStepItems().size(), 1u);
    EXPECT_EQ(Inside(*Inside(*mContent).GetStepItems()[0]).GetTitleLabel().getText(), "Empty Title");
    EXPECT_TRUE(Editor().isShowing());
    // One reload for the one tutorial created; the refused attempts caused none.
    EXPECT_EQ(mReloads, 1);
}

TEST_F(TutoViewsTest, CancelLeavesThePromptAndNoLeavesTheTutorial)
{
    Load("Tour");
    // A tutorial is open beforehand, so leaving either prompt has to bring its editor back and not
    // an empty bar.
    Menu(Bar::kNewItem);
    Click(Inside(Toolbar()).GetCancelButton());
    EXPECT_EQ(Toolbar().GetBarState(), TE::TutoEditorBarState::Normal);
    Menu(Bar::kDeleteItem);
    Click(Inside(Toolbar()).GetNoButton());
    EXPECT_EQ(Toolbar().GetBarState(), TE::TutoEditorBarState::Normal);
    EXPECT_TRUE(fs::exists(mFolder + "/Tour.xml"));
    EXPECT_TRUE(Editor().isShowing());
}

TEST_F(TutoViewsTest, DeleteYesRemovesTheTutorialAndEmptiesTheEditor)
{
    Load("Tour");
    Menu(Bar::kDeleteItem);
    EXPECT_EQ(Toolbar().GetBarState(), TE::TutoEditorBarState::DeletePrompt);
    EXPECT_TRUE(Inside(Toolbar()).GetDeleteLabel().isShowing());
    EXPECT_EQ(Inside(Toolbar()).GetDeleteLabel().getText(), "Delete the current tutorial ?");
    EXPECT_FALSE(Inside(Toolbar()).GetNameField().isVisible());
    EXPECT_FALSE(Editor().isVisible());
    // After Yes nothing is open: the title is cleared, the list is empty and the button for new
    // steps goes away, since there is no tutorial to add one to.
    Click(Inside(Toolbar()).GetYesButton());
    EXPECT_EQ(Toolbar().GetBarState(), TE::TutoEditorBarState::Normal);
    EXPECT_FALSE(fs::exists(mFolder + "/Tour.xml"));
    EXPECT_TRUE(fs::exists(mFolder + "/Intro.xml"));
    EXPECT_EQ(Inside(Toolbar()).GetTitleLabel().getText(), "");
    EXPECT_FALSE(mController->IsLoaded());
    EXPECT_TRUE(Inside(*mContent).GetStepItems().empty());
    EXPECT_FALSE(Editor().isVisible()) << "nothing to edit";
    EXPECT_FALSE(Inside(*mContent).GetNewStepButton().isVisible());
}

TEST_F(TutoViewsTest, SaveIsHiddenUntilALoadAndANameTheListLostOpensTheFirstTutorial)
{
    EXPECT_FALSE(Inside(Toolbar()).GetSaveButton().isVisible());
    EXPECT_FALSE(Editor().isVisible());
    // The menu is opened while Tour is still listed as entry 1, and the choice is answered after
    // the rename.
    Click(Inside(Toolbar()).GetMenuButton());
    // The list is read again while the menu is open: "Tour" is now "Tour 2".
    fs::rename(mFolder + "/Tour.xml", mFolder + "/Tour 2.xml");
    Reload();
    // The menu remembers the name Tour, which the new list lacks, so the first entry, Intro, is
    // opened. The title label still shows the chosen name, so label and path differ here.
    mMenu.Answer(Bar::kFirstLoadItem + 1);
    EXPECT_EQ(Inside(Toolbar()).GetTitleLabel().getText(), "Tour");
    EXPECT_EQ(fs::path(Inside(*mController).GetTutoPath()), fs::path(mFolder + "/Intro.xml"));
    EXPECT_TRUE(Inside(Toolbar()).GetSaveButton().isShowing());
    ASSERT_EQ(Inside(*mContent).GetStepItems().size(), 2u);
    EXPECT_EQ(Inside(*Inside(*mContent).GetStepItems()[0]).GetTitleLabel().getText(), "Welcome");
    EXPECT_EQ(Inside(*Inside(*mContent).GetStepItems()[0]).GetStepLabel().getText(), "Step 1: ");
    EXPECT_TRUE(Inside(*Inside(*mContent).GetStepItems()[0]).IsCurrent());
    EXPECT_FALSE(Inside(*Inside(*mContent).GetStepItems()[1]).IsCurrent());
}

TEST_F(TutoViewsTest, AFileThatDoesNotReadLeavesTheOpenTutorial)
{
    Load("Intro");
    // The text ends inside a tag, so it can't be parsed.
    const std::string broken = "<rootnode><screen title=\"A\"";
    logtest::WriteFile(mFolder + "/Tour.xml", broken);
    // The failed load changes the title label alone; Intro's path and its two steps remain.
    Menu(Bar::kFirstLoadItem + 1);
    EXPECT_EQ(Inside(Toolbar()).GetTitleLabel().getText(), "Can't read Tour");
    EXPECT_EQ(fs::path(Inside(*mController).GetTutoPath()), fs::path(mFolder + "/Intro.xml"));
    EXPECT_EQ(Inside(*mContent).GetStepItems().size(), 2u);
    // The save goes to Intro, the tutorial still open, although the author last chose Tour.
    ASSERT_TRUE(mController->SaveTuto());
    EXPECT_EQ(logtest::ReadFile(mFolder + "/Tour.xml"), broken) << "the broken file is not written over";
}

TEST_F(TutoViewsTest, RunTutoRunsOnlyALoadedTutorialAsSaved)
{
    // With nothing loaded the item does nothing at all: no reload and no run.
    Menu(Bar::kRunItem);
    EXPECT_TRUE(mRuns.empty());
    EXPECT_EQ(mReloads, 0);
    Load("Tour");
    Menu(Bar::kRunItem);
    // The number passed is the tutorial's position in the list, 1 for Tour. The single reload
    // belongs to the run, as loading causes none.
    EXPECT_EQ(mRuns, std::vector<std::int32_t>{1});
    EXPECT_EQ(mReloads, 1);
}

TEST_F(TutoViewsTest, RunTutoWithAFileTheRuntimeCannotReadRunsNothing)
{
    Load("Tour");
    mReloadFails = true;
    // The source throws while reloading. The exception has to be caught before it leaves the
    // menu's handler, and the run is then skipped.
    EXPECT_NO_THROW(Menu(Bar::kRunItem));
    EXPECT_EQ(mReloads, 1);
    EXPECT_TRUE(mRuns.empty()) << "the list may be read only in part";
    EXPECT_TRUE(mController->IsLoaded());
}

TEST_F(TutoViewsTest, TheListCutsLongTitlesAndFollowsStepsAndTexts)
{
    // Sixty characters against a limit of fifty: the list shows the first fifty, while the step
    // itself isn't shortened.
    const std::string title(60, 'x');
    logtest::WriteFile(mFolder + "/Tour.xml", "<rootnode><screen cond=\"next\" title=\"" + title + "\"/></rootnode>");
    Load("Tour");
    ASSERT_EQ(Inside(*mContent).GetStepItems().size(), 1u);
    EXPECT_EQ(Inside(*Inside(*mContent).GetStepItems()[0]).GetTitleLabel().getText(),
              juce::String(title.substr(0, 50)));
    EXPECT_EQ(mController->GetSteps()[0].mTitle, title) << "the step keeps its whole title";

    // The new step follows the current one and becomes current. Labels count from 1, so index 1
    // reads "Step 2 title ".
    Click(Inside(*mContent).GetNewStepButton());
    ASSERT_EQ(Inside(*mContent).GetStepItems().size(), 2u);
    EXPECT_EQ(Inside(*Inside(*mContent).GetStepItems()[1]).GetTitleLabel().getText(), "No Title");
    EXPECT_TRUE(Inside(*Inside(*mContent).GetStepItems()[1]).IsCurrent());
    EXPECT_EQ(Inside(Editor()).GetTitleLabel().getText(), "Step 2 title ");
    // Moving the step up and then down restores the order, and the step stays current in both
    // places.
    Click(Inside(*mContent).GetMoveUpButton());
    EXPECT_EQ(Inside(*Inside(*mContent).GetStepItems()[0]).GetTitleLabel().getText(), "No Title");
    EXPECT_TRUE(Inside(*Inside(*mContent).GetStepItems()[0]).IsCurrent());
    Click(Inside(*mContent).GetMoveDownButton());
    EXPECT_EQ(Inside(*Inside(*mContent).GetStepItems()[1]).GetTitleLabel().getText(), "No Title");
    EXPECT_TRUE(Inside(*Inside(*mContent).GetStepItems()[1]).IsCurrent());

    // Two clicks give two rows, and a new row starts with the style header. The rows are fetched
    // again after each click because a click may replace them.
    Click(Inside(Editor()).GetAddTextButton());
    Click(Inside(Editor()).GetAddTextButton());
    ASSERT_EQ(Inside(Editor()).GetTextRows().size(), 2u);
    EXPECT_EQ(Inside(Editor()).GetTextRows()[0]->GetStyleBox().getText(), "header");
    Click(Inside(*Inside(Editor()).GetTextRows()[1]).GetRemoveButton());
    EXPECT_EQ(Inside(Editor()).GetTextRows().size(), 1u);
    EXPECT_EQ(mController->GetCurrentStep()->mTexts.size(), 1u);

    // The first step has no texts, so selecting it must clear the row that belonged to the other
    // step.
    Click(*Inside(*mContent).GetStepItems()[0]);
    EXPECT_TRUE(Inside(*Inside(*mContent).GetStepItems()[0]).IsCurrent());
    EXPECT_TRUE(Inside(Editor()).GetTextRows().empty());
    // Removes the step that is current. The remaining one moves to index 0, where its title shows
    // that the right step was taken away.
    Click(Inside(*Inside(*mContent).GetStepItems()[0]).GetRemoveButton());
    ASSERT_EQ(Inside(*mContent).GetStepItems().size(), 1u);
    EXPECT_EQ(Inside(*Inside(*mContent).GetStepItems()[0]).GetTitleLabel().getText(), "No Title");
}

TEST_F(TutoViewsTest, StepTitlesKeepToTheAllowedCharacters)
{
    Load("Tour");
    juce::TextEditor& field = Inside(Editor()).GetTitleEditor();
    // The field receives its text through the message loop, so the title is waited for before
    // typing over it.
    ComponentsTest::Pump(2000, [&field] { return field.getText() == "Start here"; });
    ASSERT_EQ(field.getText(), "Start here");
    struct Case
    {
        std::string mTyped;
        std::string mShown;
        std::string mTitle;
    };
    // The cases build on each other: a refused text leaves the title of the last accepted one.
    // "Intro/1" therefore keeps "Start here", and the accented word keeps "Tips & [more]".
    const std::vector<Case> cases = {
        {"Intro/1", TE::TutoStepEditor::kWrongCharacter, "Start here"},
        {"Intro (1)", "Intro (1)", "Intro (1)"},
        {"Tips & [more]", "Tips & [more]", "Tips & [more]"},
        {"Caf\xc3\xa9", TE::TutoStepEditor::kWrongCharacter, "Tips & [more]"},
    };
    for (const Case& c : cases)
    {
        Type(field, c.mTyped);
        const juce::String shown = juce::String::fromUTF8(c.mShown.c_str());
        // Waits for the field and the step together, as the two needn't change at the same moment.
        // If the wait runs out, the checks below report which one differs.
        ComponentsTest::Pump(
            2000, [&] { return field.getText() == shown && mController->GetCurrentStep()->mTitle == c.mTitle; });
        EXPECT_EQ(field.getText(), shown) << c.mTyped;
        EXPECT_EQ(mController->GetCurrentStep()->mTitle, c.mTitle) << c.mTyped;
    }
    ASSERT_TRUE(mController->SaveTuto());
    // The ampersand is allowed in a title but has to be escaped in the file; the brackets are
    // written as they are.
    EXPECT_NE(logtest::ReadFile(mFolder + "/Tour.xml").find("title=\"Tips &amp; [more]\""), std::string::npos);
}

TEST_F(TutoViewsTest, TheSelectionButtonsSetTheControllersMode)
{
    Load("Intro");
    using Mode = TE::TutoEditorMode;
    juce::TextButton& row2 = Inside(Editor()).GetRowButton(2);
    juce::TextButton& row4 = Inside(Editor()).GetRowButton(4);
    struct Step
    {
        juce::TextButton* mButton;
        Mode mMode;
        int mIndex;
        const char* mZonesText;
    };
    // Each click starts from the state the one before it left. A second click on the active button
    // returns to no mode: row 4 twice gives None and keeps the index 4, whereas the component and
    // zones buttons set the index to 0.
    const std::vector<Step> steps = {
        {&row2, Mode::SubstepSelection, 2, "Zones Selection"},
        {&row4, Mode::SubstepSelection, 4, "Zones Selection"},
        {&row4, Mode::None, 4, "Zones Selection"},
        {&Inside(Editor()).GetComponentSelectionButton(), Mode::ComponentSelection, 0, "Zones Selection"},
        {&Inside(Editor()).GetComponentSelectionButton(), Mode::None, 0, "Zones Selection"},
        {&Inside(Editor()).GetZonesButton(), Mode::ZonesEditor, 0, "Save Zones"},
        {&row2, Mode::SubstepSelection, 2, "Zones Selection"},
        {&Inside(Editor()).GetZonesButton(), Mode::ZonesEditor, 0, "Save Zones"},
        {&Inside(Editor()).GetZonesButton(), Mode::None, 0, "Zones Selection"},
    };
    for (std::size_t i = 0; i < steps.size(); ++i)
    {
        Click(*steps[i].mButton);
        EXPECT_EQ(mController->GetMode(), steps[i].mMode) << i;
        EXPECT_EQ(mController->GetSubstepIndex(), steps[i].mIndex) << i;
        EXPECT_EQ(Inside(Editor()).GetZonesButton().getButtonText(), steps[i].mZonesText) << i;
        EXPECT_EQ(Inside(Editor()).GetZonesButton().getToggleState(), steps[i].mMode == Mode::ZonesEditor) << i;
        EXPECT_EQ(Inside(Editor()).GetComponentSelectionButton().getToggleState(),
                  steps[i].mMode == Mode::ComponentSelection)
            << i;
        // At most one row button is down, and none when the mode isn't substep selection, even
        // though the index keeps its last value.
        for (int k = 0; k < TE::TutoStepEditor::kRowCount; ++k)
            EXPECT_EQ(Inside(Editor()).GetRowButton(k).getToggleState(),
                      steps[i].mMode == Mode::SubstepSelection && k == steps[i].mIndex)
                << i << " row " << k;
    }
    // No component is picked: every row asks for one and hides its slot.
    for (int k = 0; k < TE::TutoStepEditor::kRowCount; ++k)
    {
        EXPECT_EQ(Inside(Editor()).GetRowButton(k).getButtonText(), "Select Component");
        EXPECT_FALSE(Inside(Editor()).GetRowSlot(k).isVisible());
    }
}

TEST_F(TutoViewsTest, TheSubstepRowsShowTheStepsFoundButtonsAndTheirSlots)
{
    std::vector<std::unique_ptr<JVL::DeclarativeUI::SmartComponent>> views;
    // Plain components stand in for an instrument's buttons; the step's names are found among them
    // through the lookup below.
    for (const char* name : {"Knob A", "Knob B", "B1", "B2", "B3", "B4", "B5", "B6", "B7", "B8"})
        views.push_back(std::make_unique<JVL::DeclarativeUI::SmartComponent>(name));
    mController->SetComponentLookup([&views](const std::string& name) -> JVL::DeclarativeUI::SmartComponent* {
        for (const auto& view : views)
            if (view->getName().toStdString() == name)
                return view.get();
        return nullptr;
    });
    // Written out of order, with a name that isn't found in the middle. The rows come out as Knob
    // A, Knob B with slots 1 and 2, and Gone takes no row.
    logtest::WriteFile(mFolder + "/Tour.xml", R"(<rootnode><screen cond="next" title="Two">
<signal dest="Knob B" slot="SwitchOff" value="1"/><signal dest="Gone" slot="SwitchOn" value="1"/>
<signal dest="Knob A" slot="SwitchOn" value="1"/></screen></rootnode>)");
    std::string eight;
    // Eight signals from B8 down to B1 for six rows: the names decide the order, so B1 to B6 are
    // shown.
    for (int i = 8; i >= 1; --i)
        eight += "<signal dest=\"B" + std::to_string(i) + "\" slot=\"SwitchOn\" value=\"1\"/>";
    logtest::WriteFile(mFolder + "/Intro.xml",
                       "<rootnode><screen cond=\"next\" title=\"Eight\">" + eight + "</screen></rootnode>");
    struct Case
    {
        const char* mTutorial;
        std::vector<std::string> mRows;
        std::vector<int> mSlots;
    };
    const std::vector<Case> cases = {
        {"Tour", {"Knob A", "Knob B"}, {1, 2}},
        {"Intro", {"B1", "B2", "B3", "B4", "B5", "B6"}, {1, 1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases)
    {
        Load(c.mTutorial);
        // Every row is checked, filled or not: a row left over from the previous tutorial would
        // show a name where "Select Component" is expected.
        for (int k = 0; k < TE::TutoStepEditor::kRowCount; ++k)
        {
            const bool found = static_cast<std::size_t>(k) < c.mRows.size();
            EXPECT_EQ(Inside(Editor()).GetRowButton(k).getButtonText().toStdString(),
                      found ? c.mRows[static_cast<std::size_t>(k)] : "Select Component")
                << c.mTutorial << " row " << k;
            EXPECT_EQ(Inside(Editor()).GetRowSlot(k).isVisible(), found) << c.mTutorial << " row " << k;
            if (found)
            {
                EXPECT_EQ(Inside(Editor()).GetRowSlot(k).getSelectedId(), c.mSlots[static_cast<std::size_t>(k)])
                    << c.mTutorial << " row " << k;
            }
        }
    }
    // The author's choice in a row's box (what the box's menu does) becomes the step's slot.
    Load("Tour");
    // The synchronous notification runs the change handler before the call returns, so the step
    // can be checked on the next line.
    Inside(Editor()).GetRowSlot(0).setSelectedId(TE::kSlotSwitchOff, juce::sendNotificationSync);
    EXPECT_EQ(mController->GetCurrentStep()->mSignals.at("Knob A"), TE::kSlotSwitchOff);
    // Knob B had this slot from the file already; the change in row 0 must leave it so.
    EXPECT_EQ(mController->GetCurrentStep()->mSignals.at("Knob B"), TE::kSlotSwitchOff);
    EXPECT_EQ(mController->GetCurrentStep()->mSignals.count("Gone"), 1u) << "a signal not shown stays";
    // The components and the lookup's list are local to this test and end before TearDown runs.
    // The window and the controller refer to them, so they are destroyed here; TearDown then
    // resets empty pointers.
    mContent.reset();
    mController.reset();
}

TEST_F(TutoViewsTest, CheckSpellListsOnlyMisspeltWords)
{
    Load("Intro");
    ASSERT_EQ(Inside(Editor()).GetTextRows().size(), 2u);
    // First a clean text: without this round, a check that reported every word would also pass the
    // next one.
    Click(Inside(Editor()).GetCheckSpellButton());
    EXPECT_TRUE(Inside(Editor()).GetWarningLabels().empty());
    EXPECT_TRUE(mController->mSpellWarnings.empty());

    juce::TextEditor& text = Inside(Editor()).GetTextRows()[1]->GetTextEditor();
    // One letter too many in a single word. The wait lets the step take the typed text before the
    // check is started.
    Type(text, "Then presss Next.");
    ComponentsTest::Pump(2000,
                         [this] { return mController->GetCurrentStep()->mTexts[1].mText == "Then presss Next."; });
    Click(Inside(Editor()).GetCheckSpellButton());
    // One label for the one misspelt word: the correct words of both texts add none. The label
    // starts with the word and an arrow.
    ASSERT_EQ(Inside(Editor()).GetWarningLabels().size(), 1u);
    EXPECT_TRUE(Inside(Editor()).GetWarningLabels()[0]->getText().startsWith("presss -> "))
        << Inside(Editor()).GetWarningLabels()[0]->getText();
}

TEST_F(TutoViewsTest, TheExportChooserExportsOnlyIntoAChosenFolder)
{
    Load("Tour");
    FolderAnswers answers;
    const std::string target = mRoot / "export";
    fs::create_directories(target);
    // Cancelled, chosen, cancelled: the folder has to be empty after the first round and must not
    // gain an entry in the last.
    const std::vector<std::pair<std::string, int>> exports = {
        {"", Bar::kExportItem}, {target, Bar::kExportItem}, {"", Bar::kExportAllItem}};
    for (std::size_t i = 0; i < exports.size(); ++i)
    {
        answers.mAnswer = exports[i].first;
        Menu(exports[i].second);
        // The answer comes through the message loop. Waiting for i + 1 ties the check to this
        // round's answer, not to an earlier one.
        ComponentsTest::Pump(2000, [&answers, i] { return answers.mAnswered == static_cast<int>(i) + 1; });
        ASSERT_EQ(answers.mAnswered, static_cast<int>(i) + 1);
        if (i == 0)
        {
            EXPECT_TRUE(fs::is_empty(target)) << "cancelled";
        }
    }
    EXPECT_EQ(answers.mAsked,
              (std::vector<std::string>{
                  "Export current tutorial into: ", "Export current tutorial into: ", "Export all tutorials into: "}));
    EXPECT_EQ(logtest::ReadFile(target + "/Tour.xml"), logtest::ReadFile(mFolder + "/Tour.xml"));
    // The one entry is the Tour.xml of the second round; exporting everything would have added a
    // folder and a zip.
    EXPECT_EQ(std::distance(fs::directory_iterator(target), fs::directory_iterator()), 1) << "the last one cancelled";
}

// The program-data and resources folders of the test's own, for the converter's run.
class ScopedDataFolder
{
public:
    explicit ScopedDataFolder(const std::string& root)
    {
        // The value is copied before setenv is called, because the pointer from getenv may no
        // longer be valid afterwards.
        if (const char* previous = std::getenv("XDG_DATA_HOME"))
            mPrevious = previous;
        ::setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
        mResources = std::make_unique<GraphicsTest::ScopedResourcesFolder>(root + "/resources/");
    }
    ~ScopedDataFolder()
    {
        // A variable that wasn't set before is removed, not set to an empty text, since programs
        // may treat the two differently.
        if (mPrevious.has_value())
            ::setenv("XDG_DATA_HOME", mPrevious->c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
        mResources.reset();
    }
    ScopedDataFolder(const ScopedDataFolder&) = delete;
    ScopedDataFolder& operator=(const ScopedDataFolder&) = delete;

private:
    // Empty when the variable wasn't set at all, which is kept apart from a variable set to an
    // empty text.
    std::optional<std::string> mPrevious;
    std::unique_ptr<GraphicsTest::ScopedResourcesFolder> mResources;
};

TEST_F(TutoViewsTest, TheConverterDialogRunsTheConverterWithTheTypedIdAsOneArgument)
{
    // Set before the dialog is opened and kept to the end of the test, so that both runs look
    // below mRoot and never in the user's own folders.
    const ScopedDataFolder folders(mRoot.Path());
    Load("Tour");
    JVL::VeloranDialog* dialog = OpenConverterDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(Inside(*dialog).IsDialogOpen());
    EXPECT_EQ(Inside(*dialog).GetTitle(), "Parse Tutorials from Google Docs");
    EXPECT_TRUE(Inside(*dialog).GetDescription().getText().startsWith("WARNING ! Parsing tutorials from Google Docs"));
    ASSERT_NE(dialog->GetTextEditor(0), nullptr);
    EXPECT_EQ(dialog->GetTextEditor(0)->getText(), "Tuto ID");
    ASSERT_EQ(Inside(*dialog).GetActionButtonCount(), 1);
    EXPECT_EQ(dialog->GetActionButton(0)->getButtonText(), "Parse");

    // No converter installed: the dialog says where it looked and stays open.
    PressParse(*dialog);
    const juce::String missing = Inside(*dialog).GetDescription().getText();
    EXPECT_TRUE(missing.startsWith("The parser hasn't been found in : ")) << missing;
    EXPECT_TRUE(missing.endsWith("Veloran/parse_tuto/")) << missing;
    EXPECT_TRUE(Inside(*dialog).IsDialogOpen()) << "the author can try again";

    // A converter that records its arguments and writes one tutorial.
    const std::string converter = InstallConverter("printf '%s\\n' \"$@\" > \"$(dirname \"$0\")/argv.txt\"\n"
                                                   "printf '<rootnode/>' > \"$4/Parsed.xml\"\n");
    // The typed id has quotes, spaces and a semicolon, which a shell would act on. As one argument
    // it must come out as a single line.
    Type(*dialog->GetTextEditor(0), "a \"b\" c; rm");
    const int reloads = mReloads;
    PressParse(*dialog);
    const std::string output = mRoot / "resources/gui_xml/tutorials/";
    // The script records "$@", which leaves out its own path, so six lines are expected. The
    // output folder has its closing slash and lies below the scoped resources folder.
    EXPECT_EQ(logtest::ReadFile(converter + "/argv.txt"),
              "-id\na \"b\" c; rm\n-o\n" + output + "\n-token\n" + converter + "/token.json\n");
    EXPECT_TRUE(fs::exists(output + "Parsed.xml"));
    EXPECT_EQ(Inside(*dialog).GetDescription().getText(), "Tutorials successfully parsed");
    EXPECT_EQ(mReloads, reloads + 1);
    // The success message can still be read after the press; the dialog closes later, through the
    // message loop.
    ComponentsTest::Pump(2000, [dialog] { return !Inside(*dialog).IsDialogOpen(); });
    EXPECT_FALSE(Inside(*dialog).IsDialogOpen());
}

TEST_F(TutoViewsTest, AParsedFileTheRuntimeCannotReadIsShownAndTheDialogStays)
{
    const ScopedDataFolder folders(mRoot.Path());
    Load("Tour");
    JVL::VeloranDialog* dialog = OpenConverterDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(Inside(*dialog).IsDialogOpen());
    InstallConverter("printf '<rootnode/>' > \"$4/Parsed.xml\"\n");
    Type(*dialog->GetTextEditor(0), "doc");
    // Set after loading, so the failure strikes the reload that follows the converter's run.
    mReloadFails = true;
    EXPECT_NO_THROW(PressParse(*dialog));
    // The converter's file stays on disk although the runtime can't read it. The dialog shows the
    // exception's own text, so the author learns what is wrong with the file.
    EXPECT_TRUE(fs::exists(mRoot / "resources/gui_xml/tutorials/Parsed.xml"));
    EXPECT_EQ(Inside(*dialog).GetDescription().getText(), "set: Attribute (dest) required not defined");
    EXPECT_TRUE(Inside(*dialog).IsDialogOpen());
}

TEST_F(TutoViewsTest, TheWindowWithATutorialLoadedLooksAsBefore)
{
    Load("Intro");
    // The title field is filled through the message loop, and a picture taken earlier could show
    // it empty.
    ComponentsTest::Pump(2000, [this] { return Inside(Editor()).GetTitleEditor().getText() == "Welcome"; });
    EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(*mContent), "tutoeditor_window"));
}

// The editor opened over the instrument's tutorials: the "Load" submenu
// lists the tutorial action's names, and choosing one opens its file.
TEST(TutoEditorRuntimeTest, TheLoadMenuListsTheTutorialsOfTheAction)
{
    GalleryTest::GalleryPage page;
    logtest::TempDir root;
    const std::string folder = root / "tutorials";
    fs::create_directories(folder);
    logtest::WriteFile(folder + "/Intro.xml", kIntro);
    logtest::WriteFile(folder + "/Tour.xml", kTour);
    std::vector<JVL::Tutorial> tutorials(2);
    // Tour is put before Intro on purpose: the menu must keep the action's order, whereas sorting
    // by name would swap the two.
    tutorials[0].mName = "Tour";
    tutorials[0].mPath = folder + "/Tour.xml";
    tutorials[1].mName = "Intro";
    tutorials[1].mPath = folder + "/Intro.xml";
    JVL::TutorialAction action("Tutorial", nullptr, page.mBuilder, {}, tutorials, false);

    // The runtime is derived from the action, so the action is declared first and outlives the
    // controller and the window.
    const TE::TutoRuntime runtime = TE::TutoRuntime::Of(action);
    TE::TutoEditorController controller(runtime.mSource, root / "presets");
    TE::ContentWindow content(controller, runtime);
    content.setSize(1200, 640);
    ButtonsTest::MenuRecorder menu;
    Inside(Inside(content).GetToolbar()).GetMenuButton().triggerClick();
    // The click is delivered through the message loop, so the menu appears some time after
    // triggerClick has returned.
    ComponentsTest::Pump(2000, [&menu] { return !menu.mMenus.empty(); });
    ASSERT_EQ(menu.mMenus.size(), 1u);
    ASSERT_EQ(menu.mMenus.back().size(), 8u);
    const std::vector<ButtonsTest::MenuEntry>& load = menu.mMenus.back()[2].mSubMenu;
    ASSERT_EQ(load.size(), 2u);
    EXPECT_EQ(load[0].mText, "Tour");
    EXPECT_EQ(load[0].mId, Bar::kFirstLoadItem);
    EXPECT_EQ(load[1].mText, "Intro");
    EXPECT_EQ(load[1].mId, Bar::kFirstLoadItem + 1);

    // The second entry is Intro here. The path proves that the choice was resolved through the
    // action's list and not by alphabetical position.
    menu.Answer(Bar::kFirstLoadItem + 1);
    ASSERT_TRUE(controller.IsLoaded());
    EXPECT_EQ(Inside(controller).GetTutoPath(), folder + "/Intro.xml");
}

TEST(TutoEditorWindowTest, TheWindowIsPlacedOnTheDisplayAndItsCloseButtonRunsTheCallback)
{
    // The window takes three quarters of the width and four fifths of the height, centred
    // sideways: 1600 gives 1200 with 200 on either side, and 1000 gives 800.
    EXPECT_EQ(TE::TutoEditorWindow::OpeningBounds({0, 0, 1600, 1000}), juce::Rectangle<int>(200, 63, 1200, 800));
    // An uneven display that starts at y 30: 1001 is cut to 750 and 801 to 640. The top is counted
    // from the display's own edge, 30 + 50 = 80.
    EXPECT_EQ(TE::TutoEditorWindow::OpeningBounds({0, 30, 1001, 801}), juce::Rectangle<int>(125, 80, 750, 640));
    TE::TutoRuntime none;
    // The window owns its controller. An empty runtime is allowed, so the window has to open
    // without a folder, a list or a way to run.
    TE::TutoEditorWindow window(std::make_unique<TE::TutoEditorController>(none.mSource, ""), none);
    int closed = 0;
    window.mCloseCallback = [&closed] { ++closed; };
    // The button just runs the callback once; the window is still usable in the checks below, so
    // closing it for good is up to the callback's owner.
    window.closeButtonPressed();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(window.getName(), "Tutorial Editor");
    auto* content = dynamic_cast<TE::ContentWindow*>(window.getContentComponent());
    ASSERT_NE(content, nullptr);
    // Without a runtime the menu's "Load" is empty and "Run Tuto" only saves.
    EXPECT_FALSE(content->GetRuntime().IsPresent());
}
} // namespace
