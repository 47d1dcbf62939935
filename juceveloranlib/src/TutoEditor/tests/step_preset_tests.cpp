// The current step's preset: the instrument's state saved by the preset
// manager, moved into the instrument's tutorials folder of the presets
// folder as "<tutorial>_Step<n>", and named by the step as the stored
// tutorials name it.

#include "basictools/tests/LogTestSupport.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/Preset/PresetFiles.h"
#include "juceveloranlib/src/TutoEditor/TutoEditorController.h"
#include "juceveloranlib/src/TutoEditor/tests/Inside.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace
{
namespace fs = std::filesystem;
namespace JVL = Veloran::JuceVeloranLib;
namespace TE = Veloran::JuceVeloranLib::TutoEditor;
using Veloran::Inside;

// A file that can't be opened reads as an empty string, so a missing preset shows up as a mismatch
// with the expected text. Binary mode keeps the bytes as they were written.
std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// How the preset manager's save of the current state goes.
enum class Outcome
{
    kWrites,
    kFails,
    kThrows,
    kAnswersWithoutFile,
};

class StatePresets : public JVL::IPresetManager
{
public:
    bool SaveToTempFile(std::string& outPath) override
    {
        // The path is handed out before the outcome is chosen, so even the throwing case has told
        // the caller where the file would be.
        outPath = TemporaryFile();
        switch (mSave)
        {
        case Outcome::kWrites:
            std::ofstream(outPath, std::ios::binary) << mState;
            return true;
        case Outcome::kFails:
            // Leaves a partial file behind on purpose, so that the failure test can check that the
            // controller removes it.
            std::ofstream(outPath, std::ios::binary) << "half";
            return false;
        case Outcome::kThrows:
            throw std::runtime_error("no parameters");
        case Outcome::kAnswersWithoutFile:
            // Claims success although nothing was written, so the caller can learn of the failure
            // only by finding no file.
            return true;
        }
        return false;
    }
    // The manager's "tmp" folder, here one of the test's own.
    std::string TemporaryFile() const { return mTemporary / "Current Sound"; }
    logtest::TempDir mTemporary;
    Outcome mSave = Outcome::kWrites;
    std::string mState = "state one";
};

// A two-step tutorial on disk, loaded with its second step current. Members are destroyed in
// reverse order, so the controller goes before the preset manager it points to and before the
// temporary folder its paths lie in.
struct StepPresets : TE::TutoCompObserver
{
    StepPresets()
    {
        fs::create_directories(mTutorials);
        logtest::WriteFile(mPath,
                           R"(<rootnode><screen cond="next" title="A"/><screen cond="next" title="B"/></rootnode>)");
        Inside(mController).SetPresetManager(&mPresets);
        mController.AddObserver(this);
        mController.LoadTutoFromPath(mPath);
        // Steps count from zero here but from one in preset names: index 1 is step "B", whose
        // preset ends in "_Step2".
        mController.SelectStep(1);
    }
    void OnTutoChanged() override { ++mChanges; }
    std::string Saved()
    {
        // Saving goes to the path the tutorial was loaded from, so reading mPath back gives the
        // XML as just stored.
        EXPECT_TRUE(mController.SaveTuto());
        return Read(mPath);
    }

    logtest::TempDir mRoot;
    std::string mTutorials = mRoot / "tutorials";
    std::string mPath = mTutorials + "/Intro.xml";
    StatePresets mPresets;
    // The step presets of the instrument, in a presets folder of the test's own.
    std::string mPresetsFolder = mRoot / "Presets/Corvane DORER/Tutorials";
    TE::TutoEditorController mController{TE::TutorialSource{}, mPresetsFolder};
    int mChanges = 0;
};

TEST(TutoEditorStepPreset, StepPresetsLieInTheInstrumentsTutorialsFolder)
{
    // The presets folder is made where it is looked for: in a data folder of the test's own.
    const logtest::ScopedUserDataFolder userData;
    StatePresets presets;
    const TE::TutoEditorController controller(TE::TutorialSource{}, &presets);
    EXPECT_EQ(fs::path(Inside(controller).GetPresetsFolder()),
              fs::path(JVL::GetPresetsFolderPath()) / "Corvane DORER" / "Tutorials");
    // A search from the end that may only match at position 0 is a prefix test. The comparison
    // above would also hold if both paths lay outside the test's data folder.
    EXPECT_EQ(fs::path(Inside(controller).GetPresetsFolder()).string().rfind(userData.Path(), 0), 0u)
        << Inside(controller).GetPresetsFolder();
    EXPECT_EQ(TE::TutoEditorController::GetTutoPresetsRelFolder(), "\\Corvane DORER\\Tutorials");
}

TEST(TutoEditorStepPreset, TheStateIsSavedAsTheCurrentStepsPreset)
{
    StepPresets editor;
    const fs::path folder = editor.mPresetsFolder;

    // Loading and selecting may already have notified the observer, so the count is compared with
    // its value just before the save, not with zero.
    const int before = editor.mChanges;
    ASSERT_TRUE(editor.mController.SaveCurrentStepPreset());
    EXPECT_EQ(Read(folder / "Intro_Step2"), "state one");
    EXPECT_EQ(editor.mController.GetCurrentStep()->mPreset, "\\Corvane DORER\\Tutorials\\Intro_Step2");
    EXPECT_GT(editor.mChanges, before);
    EXPECT_FALSE(fs::exists(editor.mPresets.TemporaryFile()));
    EXPECT_NE(editor.Saved().find(R"(title="B" preset="\Corvane DORER\Tutorials\Intro_Step2")"), std::string::npos);
    EXPECT_EQ(editor.mController.GetSteps()[0].mPreset, "") << "only the current step";

    editor.mPresets.mState = "state two";
    // The result is not looked at here, so the replaced file contents are what proves this second
    // save.
    editor.mController.SaveStepPreset();
    EXPECT_EQ(Read(folder / "Intro_Step2"), "state two") << "an existing preset is replaced";
    // One entry in the folder means that replacing the preset left no second file, such as a
    // renamed copy, beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST(TutoEditorStepPreset, AFailedSaveLeavesTheStepAndItsPreset)
{
    for (const Outcome save : {Outcome::kFails, Outcome::kThrows, Outcome::kAnswersWithoutFile})
    {
        StepPresets editor;
        // A good preset comes first, so that the failing save has something it could destroy. Each
        // outcome gets a fresh editor and starts from the same state.
        ASSERT_TRUE(editor.mController.SaveCurrentStepPreset());
        const std::string path = Inside(editor.mController).GetPresetsFolder() + "/Intro_Step2";
        editor.mPresets.mSave = save;
        editor.mPresets.mState = "never";
        // An unchanged count after the failure shows that observers hear only of a step that
        // really changed.
        const int before = editor.mChanges;
        EXPECT_FALSE(editor.mController.SaveCurrentStepPreset()) << static_cast<int>(save);
        EXPECT_EQ(Read(path), "state one") << static_cast<int>(save);
        EXPECT_EQ(editor.mChanges, before);
        EXPECT_FALSE(fs::exists(editor.mPresets.TemporaryFile())) << "a half-written state is not left behind";
    }
}

TEST(TutoEditorStepPreset, NothingIsSavedWithoutAStepAManagerOrAFolder)
{
    StepPresets editor;
    // Each of the three controllers lacks one thing: this one has a manager and a folder but no
    // tutorial, the next no manager, the last no folder.
    TE::TutoEditorController unloaded(TE::TutorialSource{}, editor.mPresetsFolder);
    Inside(unloaded).SetPresetManager(&editor.mPresets);
    EXPECT_FALSE(unloaded.SaveCurrentStepPreset());
    TE::TutoEditorController withoutManager(TE::TutorialSource{}, editor.mRoot / "presets");
    withoutManager.LoadTutoFromPath(editor.mPath);
    EXPECT_FALSE(withoutManager.SaveCurrentStepPreset());
    // No step is selected explicitly, so this relies on loading to make a step current; otherwise
    // the pointer would be null.
    EXPECT_EQ(withoutManager.GetCurrentStep()->mPreset, "");
    TE::TutoEditorController withoutFolder(TE::TutorialSource{}, "");
    Inside(withoutFolder).SetPresetManager(&editor.mPresets);
    withoutFolder.LoadTutoFromPath(editor.mPath);
    EXPECT_FALSE(withoutFolder.SaveCurrentStepPreset()) << "no step preset lands in the working folder";
    EXPECT_EQ(withoutFolder.GetCurrentStep()->mPreset, "");
    // The refused saves must not even create the folder, which the first controller was given.
    EXPECT_FALSE(fs::exists(editor.mPresetsFolder));
}
} // namespace
