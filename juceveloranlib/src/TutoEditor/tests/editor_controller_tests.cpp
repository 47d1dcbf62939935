// The tutorial editor's model over tutorial files on disk: load, step edits
// and save, new and duplicate tutorials, deletion and export.

#include "basictools/tests/LogTestSupport.h"
#include "juceveloranlib/src/TutoEditor/TutoEditorController.h"
#include "juceveloranlib/src/TutoEditor/TutoEditorFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
namespace fs = std::filesystem;
namespace TE = Veloran::JuceVeloranLib::TutoEditor;

// A fixed time makes the names of the backup and export folders predictable; the tests pass it to
// the controller and build the expected names from it.
constexpr std::time_t kTime = 1772874303;

// A controller over a temporary folder, with counters for the reload requests and the change
// notifications. The source's functions and the observer registration hold this object's address,
// so it must stay where it was built.
struct Editor : TE::TutoCompObserver
{
    Editor()
    {
        fs::create_directories(mTutorials);
        TE::TutorialSource source;
        source.mFolder = [this] { return mTutorials; };
        source.mTutorials = [this] { return mListed; };
        // A reload is counted but the list isn't read again. Files made by the controller
        // therefore stay out of mListed, and tests must not expect them there.
        source.mReload = [this] { ++mReloads; };
        mController = std::make_unique<TE::TutoEditorController>(source, mRoot / "presets");
        mController->AddObserver(this);
    }
    void OnTutoChanged() override { ++mChanges; }
    // Writes the file and lists it, so the order of the calls is the order of the list: the first
    // file written has index 0.
    std::string Write(const std::string& name, const std::string& body)
    {
        const std::string path = mTutorials + "/" + name + ".xml";
        logtest::WriteFile(path, body);
        mListed.emplace_back(name, path);
        return path;
    }
    // The titles in step order, which lets one comparison check order, number and names after an
    // edit.
    std::vector<std::string> StepTitles()
    {
        std::vector<std::string> titles;
        for (const TE::StepController& step : mController->GetSteps())
            titles.push_back(step.mTitle);
        return titles;
    }

    logtest::TempDir mRoot;
    std::string mTutorials = mRoot / "tutorials";
    std::vector<std::pair<std::string, std::string>> mListed;
    int mReloads = 0;
    int mChanges = 0;
    // Declared last and so destroyed first, while the list, the folder and the counters that its
    // callbacks use still exist.
    std::unique_ptr<TE::TutoEditorController> mController;
};

TEST(TutoEditorController, StepEditsAreSavedOverTheFile)
{
    Editor editor;
    // The set element isn't a step. It is there to show that saving keeps what the editor doesn't
    // manage.
    const std::string path = editor.Write(
        "Tour",
        R"(<rootnode><set/><screen cond="next" title="A" text="One"/><screen cond="next" title="B"/></rootnode>)");
    editor.mController->LoadTutoFromPath(path);
    ASSERT_TRUE(editor.mController->IsLoaded());
    // The index is the position in the source's list, where Tour is the first entry.
    EXPECT_EQ(editor.mController->GetTutoIndex(), 0);
    EXPECT_EQ(editor.StepTitles(), (std::vector<std::string>{"A", "B"}));
    // The new step goes in behind the current one, A, and becomes current itself, since the next
    // call moves it and not A.
    editor.mController->AddStep();
    EXPECT_EQ(editor.StepTitles(), (std::vector<std::string>{"A", "No Title", "B"}));
    editor.mController->MoveCurrentStepDown();
    EXPECT_EQ(editor.StepTitles(), (std::vector<std::string>{"A", "B", "No Title"}));
    editor.mController->GetCurrentStep()->mComponents = {"Knob"};
    // Removing the step before the current one shifts the current step from place 2 to place 1.
    // Its components must go with it, which the second reading below checks.
    editor.mController->RemoveStep(0);
    EXPECT_EQ(editor.StepTitles(), (std::vector<std::string>{"B", "No Title"}));
    ASSERT_TRUE(editor.mController->SaveTuto());
    EXPECT_GT(editor.mChanges, 3);

    // A second controller reads the file from disk, so the checks see what was saved and not what
    // the first one holds in memory. Its empty source lists nothing, hence kUnlisted although the
    // tutorial is loaded.
    TE::TutoEditorController reread(TE::TutorialSource{}, "");
    reread.LoadTutoFromPath(path);
    ASSERT_EQ(reread.GetSteps().size(), 2u);
    EXPECT_EQ(reread.GetSteps()[1].mComponents, std::vector<std::string>{"Knob"});
    EXPECT_EQ(reread.GetTutoIndex(), TE::TutoEditorController::kUnlisted);
    EXPECT_NE(logtest::ReadFile(path).find("<set/>"), std::string::npos) << "elements it does not manage stay";
}

TEST(TutoEditorController, NewTutorialsNeedAFreePlainName)
{
    Editor editor;
    const std::string path = editor.Write("Tour", R"(<rootnode><screen cond="next" title="A"/></rootnode>)");
    editor.mController->LoadTutoFromPath(path);
    // Tour is taken already and the empty name is no name; the others are folder steps or contain
    // a separator. With "../escape" the file would land one level above the tutorials, at the
    // place checked next.
    for (const char* refused : {"Tour", "", "..", "../escape", "a/b"})
        EXPECT_FALSE(editor.mController->CreateTuto(refused, false)) << refused;
    EXPECT_FALSE(fs::exists(editor.mRoot / "escape.xml"));
    ASSERT_TRUE(editor.mController->CreateTuto("Fresh", false));
    // One reload in total: the five refused names before this caused none.
    EXPECT_EQ(editor.mReloads, 1);
    EXPECT_EQ(editor.StepTitles(), std::vector<std::string>{"Empty Title"});
    // The exact text is compared, tabs included. There is no line break after the closing root
    // tag.
    EXPECT_EQ(logtest::ReadFile(editor.mTutorials + "/Fresh.xml"),
              "<rootnode>\n\t<screen cond=\"next\" title=\"Empty Title\">\n\t</screen>\n</rootnode>");
    // Fresh became the open tutorial when it was created, so the duplicate has its "Empty Title"
    // and not the "A" of Tour.
    ASSERT_TRUE(editor.mController->CreateTuto("Copy", true));
    EXPECT_EQ(editor.StepTitles(), std::vector<std::string>{"Empty Title"}) << "a duplicate of the open one";
    // The duplicate is open now, so it is the one deleted. Afterwards a save reports false, as
    // there is no open tutorial to write.
    editor.mController->DeleteTuto();
    EXPECT_FALSE(fs::exists(editor.mTutorials + "/Copy.xml"));
    EXPECT_FALSE(editor.mController->IsLoaded());
    EXPECT_FALSE(editor.mController->SaveTuto());
}

TEST(TutoEditorController, ExportsOneOrAllTutorialsWithTheStepPresets)
{
    Editor editor;
    const std::string path = editor.Write("Tour", R"(<rootnode><screen cond="next" title="A"/></rootnode>)");
    editor.Write("More", R"(<rootnode/>)");
    // The preset belongs to a step through its file name: the tutorial's name, then _Step and a
    // number.
    logtest::WriteFile(editor.mRoot / "presets/Tour_Step1", "preset");
    const std::string out = editor.mRoot / "out";
    fs::create_directories(out);
    editor.mController->LoadTutoFromPath(path);
    // With false the open tutorial is written straight into the chosen folder, without a
    // timestamp.
    ASSERT_TRUE(editor.mController->ExportTutos(out, false, kTime));
    EXPECT_TRUE(fs::exists(out + "/Tour.xml"));
    // With true a timestamped folder receives the listed tutorials, More included although it was
    // never opened, and the presets go into a subfolder. A zip with the same base name is put
    // beside it.
    ASSERT_TRUE(editor.mController->ExportTutos(out, true, kTime));
    const std::string all = out + "/export_tutorials_" + TE::MakeTimestampText(kTime);
    EXPECT_TRUE(fs::exists(all + "/More.xml"));
    EXPECT_TRUE(fs::exists(all + "/presets/Tour_Step1"));
    EXPECT_GT(fs::file_size(all + ".zip"), 0u);
}
} // namespace

namespace
{
TEST(TutoEditorController, AParsedRunSavesTheOpenTutorialAndReloadsTheList)
{
    Editor editor;
    const std::string path = editor.Write("Tour", R"(<rootnode><screen cond="next" title="A" text="x"/></rootnode>)");
    editor.mController->LoadTutoFromPath(path);
    TE::ConverterPaths paths = TE::GetConverterPaths(editor.mRoot / "data", editor.mRoot.Path());
    // The converter's output is pointed at the folder the editor reads, so the new file and the
    // old tutorial meet in one place.
    paths.mOutputFolder = editor.mTutorials + "/";
    // No program has been written yet, so this first run is refused and the dialog would stay
    // open. It must not reload either: the count of 1 further down covers both runs.
    const auto [failedClose, failedMessage] = editor.mController->ParseTutorials("id", paths, kTime);
    EXPECT_FALSE(failedClose);
    EXPECT_EQ(failedMessage, "The parser hasn't been found in : " + paths.mFolder);
    fs::create_directories(paths.mFolder);
    logtest::WriteFile(paths.mProgram, "#!/bin/sh\nprintf '<rootnode/>' > \"$4/02_New.xml\"\n");
    // This is mode 0750. The run needs the execute bit and refuses a program that others may
    // change, so no write permission is given to group or others.
    fs::permissions(paths.mProgram, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    const auto [closes, message] = editor.mController->ParseTutorials("id", paths, kTime);
    EXPECT_TRUE(closes);
    EXPECT_EQ(message, "Tutorials successfully parsed");
    EXPECT_EQ(editor.mReloads, 1);
    EXPECT_TRUE(fs::exists(editor.mTutorials + "/02_New.xml"));
    // The open tutorial ends up in the backup, next to the tutorials folder. Had the backup been
    // skipped, Tour.xml would still lie beside the new file.
    EXPECT_TRUE(fs::exists(editor.mRoot / ("tutorials_backup_" + TE::MakeTimestampText(kTime) + "/Tour.xml")));
}

// Here the two folders differ: the converter writes below elsewhere, while the tutorials are read
// from the editor's own folder. The backup has to be taken of the second one, whatever the
// converter's output path is.
TEST(TutoEditorController, AParsedRunBacksUpTheFolderTheRuntimeReads)
{
    Editor editor;
    editor.Write("Tour", R"(<rootnode/>)");
    const logtest::TempDir elsewhere;
    const TE::ConverterPaths paths = TE::GetConverterPaths(elsewhere / "data", elsewhere.Path());
    fs::create_directories(paths.mFolder);
    logtest::WriteFile(paths.mProgram, "#!/bin/sh\nprintf '<rootnode/>' > \"$4/02_New.xml\"\n");
    fs::permissions(paths.mProgram, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    // No tutorial is loaded in this test, so a run must also succeed with nothing open to save.
    const auto [closes, message] = editor.mController->ParseTutorials("id", paths, kTime);
    EXPECT_TRUE(closes) << message;
    EXPECT_TRUE(fs::exists(editor.mRoot / ("tutorials_backup_" + TE::MakeTimestampText(kTime) + "/Tour.xml")));
    EXPECT_FALSE(fs::exists(editor.mTutorials + "/Tour.xml"));
}
} // namespace
