#pragma once

#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"
#include "juceveloranlib/src/Midi/MidiAssignmentChange.h"
#include "juceveloranlib/src/Midi/MidiConfigManager.h"
#include "juceveloranlib/src/buttons/FileChooserRunner.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class Button;
class IMidiAssignmentManager;
class MessagePopup;
class TextBox;

// The toolbar's MIDI configuration menu ("toolbar_midiconfig"): shows the
// current configuration's name, and a menu that saves, deletes, imports,
// exports and switches configurations, asking before unsaved changes go.
// After every switch it publishes the current assignments to the parameter
// views. It holds no configuration data. Message thread.
class VeloranToolbarMidiConfig : public DeclarativeUI::SmartComponent,
                                 public DeclarativeUI::IViewControlled,
                                 public DeclarativeUI::ISmartComponentListener,
                                 public MidiConfigManager::IListener,
                                 private juce::Timer
{
public:
    // Asks for one file; done gets the path, or the empty text when the user
    // cancelled. It may answer later. save: a file to write (with a warning
    // before overwriting).
    using FileChooser = FileChooserRunner;
    // The views' shared runner (tests replace it).
    static FileChooser& GetFileChooser();

    static constexpr int kSaveAsItem = 1;
    static constexpr int kSaveItem = 2;
    static constexpr int kDeleteItem = 3;
    static constexpr int kImportItem = 4;
    static constexpr int kExportItem = 5;
    static constexpr int kFirstConfigItem = 6;

    VeloranToolbarMidiConfig(const std::string& name, IMidiAssignmentManager& manager, std::string extension,
                             DeclarativeUI::IParameterControllerGenerator* generator, std::uint32_t paramId);
    ~VeloranToolbarMidiConfig() override;

    // Slots other than the first get a plain component: only the instrument's
    // own editor manages MIDI configurations.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 IMidiAssignmentManager* manager,
                                                                 DeclarativeUI::UIBuilderContext& context);

    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;
    void UpdateViewFromModel(std::uint32_t) override {}

    // ---- ISmartComponentListener ------------------------------------------------
    void OnClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void OnTextReturnKey(DeclarativeUI::SmartComponent* component) override;
    void OnTextEditEnded(DeclarativeUI::SmartComponent* component, bool accepted) override;
    void OnComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    // ---- MidiConfigManager::IListener ---------------------------------------------
    void OnMIDIConfigChanged() override {}
    void OnParamSelectedForMidiCCAssignment(std::int32_t) override {}
    void OnMIDIAssignmentChanged(std::int32_t, std::int32_t, std::int32_t, float, float) override
    {
        UpdateConfigNameDisplay();
    }
    void OnMIDIAssignmentRangeChanged(std::int32_t, std::int32_t, float, float) override { UpdateConfigNameDisplay(); }

    void ShowMidiConfigMenu();
    // The menu's answer (0: dismissed); names is the list the menu was built from.
    void OnMenuResult(int result, const std::vector<std::string>& names);
    void UpdateConfigNameDisplay();
    void PublishAssignments();
    void ClearPublishedAssignments();

    static bool IsReservedName(const std::string& name) { return name == "Default" || name == "Empty"; }
    // The export's configuration name: the file name without its last extension.
    static std::string ExportNameOf(const std::string& path);

private:
    void OpenSavePopup(const std::string& title, const std::string& label, bool discard, std::function<void()> pending);
    void CloseSavePopup(bool runSave, bool runPending);
    // Answers through done(saved) once the user has settled the name (a
    // reserved name or a refused overwrite: false).
    void SaveWithEnteredName(const std::string& entered, std::function<void(bool)> done);
    void SaveCurrentConfigAs(const std::string& name);
    void AskToSaveBeforeChange(std::function<void()> pending);
    void LoadMidiConfig(const std::string& name);
    void DeleteCurrentConfig();
    void ShowQuestion(const std::string& title, const std::string& message,
                      const std::vector<std::pair<std::string, std::function<void()>>>& buttons);
    std::string EnteredName() const;
    std::string FilePattern() const;
    void timerCallback() override;

    IMidiAssignmentManager& mMidiConfigManager;
    std::string mFileExtension;
    Button* mMidiMenuButton = nullptr;
    DeclarativeUI::SmartComponent* mConfigNameComponent = nullptr;
    DeclarativeUI::SmartComponent* mSavePopup = nullptr;
    Button* mSaveDiscardButton = nullptr;
    Button* mSaveCancelButton = nullptr;
    Button* mSaveOkButton = nullptr;
    DeclarativeUI::SmartComponent* mSaveTitle = nullptr;
    std::string mSaveTitleText;
    DeclarativeUI::SmartComponent* mSaveLabel = nullptr;
    std::string mSaveLabelText;
    TextBox* mSaveNameEditor = nullptr;
    std::function<void()> mPendingAction;
    MessagePopup* mMessagePopup = nullptr;

    juce::WeakReference<VeloranToolbarMidiConfig>::Master masterReference;
    friend class juce::WeakReference<VeloranToolbarMidiConfig>;
};
} // namespace Veloran::JuceVeloranLib
