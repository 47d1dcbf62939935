#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "juceveloranlib/src/SoundDesignManager/SpellChecker.h"
#include "juceveloranlib/src/TutoEditor/StepController.h"
#include "juceveloranlib/src/TutoEditor/TutoEditorFiles.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class IPresetManager;
class TutorialAction;
class TutoZoneSelection;
namespace DeclarativeUI
{
class SmartComponent;
} // namespace DeclarativeUI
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

// What the author's clicks on the instrument view do.
enum class TutoEditorMode : std::int32_t
{
    None = 0,
    ComponentSelection = 1,
    ZonesEditor = 2,
    SubstepSelection = 3,
};

// One substep row of the step editor: the button it names and its slot code.
struct SubstepEntry
{
    std::string mName;
    std::int32_t mSlot = kSlotSwitchOn;
    DeclarativeUI::SmartComponent* mComponent = nullptr;
};

// What the editor needs of the tutorial runtime: its folder, its list of
// tutorials (name, file path) and a reload of that list.
struct TutorialSource
{
    std::function<std::string()> mFolder;
    std::function<std::vector<std::pair<std::string, std::string>>()> mTutorials;
    // The tutorials' names in list order.
    std::function<std::vector<std::string>()> mNames;
    std::function<void()> mReload;

    // The source over the editor's tutorial action.
    static TutorialSource Of(TutorialAction& action);
};

// The tutorial editor's model: one tutorial file loaded into an XML
// document and its steps, saved back over the file (written to a temporary
// file and renamed), and the tutorial files on disk (new, duplicate,
// delete, backup, export). As the click listener of the instrument view it
// lets the author pick the components of the current step, which it
// highlights. Message thread.
class TutoEditorController : public DeclarativeUI::ISmartComponentListener
{
public:
    static constexpr std::int32_t kUnlisted = 255;
    // The step editor shows this many substep rows.
    static constexpr std::int32_t kMaxSubsteps = 6;

    // presetsFolder: where the step presets are kept, exported with "all".
    TutoEditorController(TutorialSource source, std::string presetsFolder,
                         std::unique_ptr<SoundDesignManager::SpellChecker> checker = nullptr);
    // The step presets in the instrument's tutorials folder of the presets
    // folder, saved from the preset manager's current state.
    TutoEditorController(TutorialSource source, IPresetManager* presetManager,
                         std::unique_ptr<SoundDesignManager::SpellChecker> checker = nullptr);
    // Clears every highlight it set and hides the zone overlay.
    ~TutoEditorController() override;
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

    // ---- Picking components of the instrument view ----------------------------
    // The instrument view's components by name (none: nothing is found).
    using ComponentLookup = std::function<DeclarativeUI::SmartComponent*(const std::string&)>;
    void SetComponentLookup(ComponentLookup lookup) { mLookup = std::move(lookup); }
    // The zone overlay of the instrument view; none when it is gone.
    void SetZoneSelection(TutoZoneSelection* overlay);
    TutoZoneSelection* GetZoneSelection() const { return mZoneSelection; }
    TutoEditorMode GetMode() const { return mMode; }
    void SetMode(TutoEditorMode mode) { mMode = mode; }
    std::int32_t GetSubstepIndex() const { return mSubstepIndex; }
    void SetSubstepIndex(std::int32_t row) { mSubstepIndex = row; }
    const std::map<std::int32_t, SubstepEntry>& GetSubsteps() const { return mSubsteps; }
    DeclarativeUI::SmartComponent* GetSubstepComponent(std::int32_t row) const;
    void SetSubstepSlot(const std::string& name, std::int32_t code);
    // Rebuilds the highlighted components and the substep rows from the current step.
    void RefreshStepSelection();
    // Applies the mode to the highlights and the zone overlay.
    void UpdateHighlights();
    // Saves the instrument's state as the current step's preset.
    void SaveStepPreset();
    // The same; false (logged) when no preset was written, and then the step keeps its preset.
    bool SaveCurrentStepPreset();
    // Sets or clears the editor highlight of each component.
    static void SetHighlight(const std::vector<DeclarativeUI::SmartComponent*>& components, bool on);

    // Mode 1 picks the step's components, mode 3 the button of the substep row.
    void OnComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event);
    void OnClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override
    {
        OnComponentClicked(component, event);
    }
    void OnComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    // "\<instrument>\Tutorials": where step presets lie below the presets
    // folder, as the tutorials store them.
    static std::string GetTutoPresetsRelFolder();
    // The presets folder's step-preset folder, separators of this platform.
    static std::string GetTutoPresetsFolder();
    // Tells every observer, in the order they registered.
    void Notify();

    bool IsLoaded() const { return mLoaded; }
    std::int32_t GetTutoIndex() const { return mTutoIndex; }
    std::vector<StepController>& GetSteps() { return mSteps; }
    StepController* GetCurrentStep();
    std::vector<std::string> mSpellWarnings;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void NewDocument();
    // Steps read and written against the overlay's GUI scale.
    StepController::ScaleSource OverlayScale();
    // The overlay shows the current step's zones.
    void ShowStepZones();
    // A component the controller holds tells it when it goes.
    void Hold(DeclarativeUI::SmartComponent* component);
    std::vector<DeclarativeUI::SmartComponent*> RowComponents() const;
    void ClearAllHighlights();
    // Steps index - 1 and index trade places, in the list and in the document.
    void SwapWithPrevious(std::size_t index);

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
    std::string mPresetsRelFolder = GetTutoPresetsRelFolder();
    IPresetManager* mPresetManager = nullptr;
    std::string mTutoPath;
    std::int32_t mTutoIndex = 0;
    bool mLoaded = false;
    ComponentLookup mLookup;
    TutoZoneSelection* mZoneSelection = nullptr;
    TutoEditorMode mMode = TutoEditorMode::None;
    std::int32_t mSubstepIndex = 0;
    std::map<std::int32_t, SubstepEntry> mSubsteps;
    std::vector<DeclarativeUI::SmartComponent*> mHighlighted;
};
} // namespace Veloran::JuceVeloranLib::TutoEditor
