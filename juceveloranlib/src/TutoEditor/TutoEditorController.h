#pragma once

#include "basictools/xml_tools.h"
#include "juceveloranlib/src/SoundDesignManager/SpellChecker.h"
#include "juceveloranlib/src/TutoEditor/StepController.h"
#include "juceveloranlib/src/TutoEditor/TutoEditorFiles.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class TutorialAction;
} // namespace Veloran::JuceVeloranLib

namespace Veloran::JuceVeloranLib::TutoEditor
{
// The one operation through which the editor's views follow the controller.
class TutoCompObserver
{
public:
    virtual ~TutoCompObserver() = default;
    virtual void OnTutoChanged() = 0;
};

// What the editor needs of the tutorial runtime: its folder, its list of
// tutorials (name, file path) and a reload of that list.
struct TutorialSource
{
    std::function<std::string()> mFolder;
    std::function<std::vector<std::pair<std::string, std::string>>()> mTutorials;
    std::function<void()> mReload;

    // The source over the editor's tutorial action.
    static TutorialSource Of(TutorialAction& action);
};

// The tutorial editor's model: one tutorial file loaded into an XML
// document and its steps, saved back over the file (written to a temporary
// file and renamed), and the tutorial files on disk (new, duplicate,
// delete, backup, export). Message thread.
class TutoEditorController
{
public:
    static constexpr std::int32_t kUnlisted = 255;

    // presetsFolder: where the step presets are kept, exported with "all".
    TutoEditorController(TutorialSource source, std::string presetsFolder,
                         std::unique_ptr<SoundDesignManager::SpellChecker> checker = nullptr);
    ~TutoEditorController();
    TutoEditorController(const TutoEditorController&) = delete;
    TutoEditorController& operator=(const TutoEditorController&) = delete;

    void AddObserver(TutoCompObserver* observer) { mObservers.push_back(observer); }

    // A parse error reaches the caller; a missing file leaves the loaded tutorial.
    void LoadTutoFromPath(const std::string& path);
    bool SaveTuto();
    std::string BackupTutos(std::time_t time);
    // all false: the loaded tutorial into folder as "<name>.xml"; false when nothing was written.
    // all true: every listed tutorial and the step presets into a new
    // "export_tutorials_<stamp>" folder and its zip archive.
    bool ExportTutos(const std::string& folder, bool all, std::time_t time);
    bool CreateTuto(const std::string& name, bool duplicate);
    void DeleteTuto();

    void AddStep();
    void RemoveStep(std::int32_t id);
    void SelectStep(std::int32_t id);
    void MoveCurrentStepUp();
    void MoveCurrentStepDown();

    void CheckSpelling(const std::string& text);

    // The "Parse" of the converter dialog: runs the converter; after a run
    // that left tutorial files the loaded tutorial is saved and the
    // runtime's list reloaded. Answers whether the dialog closes, and its message.
    std::pair<bool, std::string> ParseTutorials(const std::string& id, const ConverterPaths& paths, std::time_t time);

    bool IsLoaded() const { return mLoaded; }
    const std::string& GetTutoPath() const { return mTutoPath; }
    std::int32_t GetTutoIndex() const { return mTutoIndex; }
    std::vector<StepController>& GetSteps() { return mSteps; }
    StepController* GetCurrentStep();
    std::vector<std::string> mSpellWarnings;

private:
    void Notify();
    void NewDocument();

    TutorialSource mSource;
    std::unique_ptr<SoundDesignManager::SpellChecker> mSpellChecker;
    std::vector<TutoCompObserver*> mObservers;
    std::unique_ptr<XmlTools::Document> mDocument;
    std::string mText;
    XmlTools::Node* mRoot = nullptr;
    std::vector<StepController> mSteps;
    std::size_t mCurrent = kNone;
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::string mPresetsFolder;
    std::string mTutoPath;
    std::int32_t mTutoIndex = 0;
    bool mLoaded = false;
};
} // namespace Veloran::JuceVeloranLib::TutoEditor
