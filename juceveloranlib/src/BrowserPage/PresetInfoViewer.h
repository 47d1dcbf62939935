#pragma once
// The information of the current preset, or of the presets selected in the
// browser's result list ("preset-viewer"): name, sound designer, comment,
// type, pack and characteristics, edited in place where the preset may be
// changed, saved through the browser controller, and deleted after a
// confirmation. Message thread.
#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/PresetBrowser/PresetInfoSelection.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class BrowserCombobox;
class MessagePopup;
class PresetBrowser;
class PresetBrowserController;
class SmartFilledComponent;
class TextBox;

class PresetInfoViewer : public DeclarativeUI::SmartComponent,
                         public DeclarativeUI::ISmartComponentListener,
                         public IPresetManager::IListener
{
public:
    static constexpr const char* kMultipleSelection = "Multiple Selection";

    // Throws std::runtime_error "The preset Browser Controller hasn't been created yet".
    PresetInfoViewer(const std::string& name, IPresetManager* manager);
    ~PresetInfoViewer() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);

    // ---- SmartComponent and listeners ------------------------------------------------------
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;
    void OnVisibilityChanged(bool showing) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void OnClick(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void OnTextEditEnded(DeclarativeUI::SmartComponent* component, bool committed) override;
    void PresetManagerChangedNotification() override {}
    void CurrentPresetChangedNotification() override {}
    void EditedIdentityChangedNotification(const PresetDataId& identity, std::int32_t part,
                                           std::int32_t index) override;

    // ---- own operations ------------------------------------------------------------------------
    void UpdateInfo();
    bool ShowEditInfo(const PresetInfoRecord& record);
    bool CanEdit() const;
    void RefreshEditState();
    // The characteristics view offers the add entry while editable; the
    // characteristics are shown again when that changes.
    void SetCharacteristicsEditable(bool editable);
    bool SaveChanges();
    void AskDeletePresets();
    bool DeleteEditedPresets();
    void FocusBrowserList();
    bool IsMultiSelection() const;
    // The view follows the names ticked in the sets; the sets follow the view.
    void AddOrRemoveCharacteristicsView(const std::string& name, bool add);
    void AddOrRemoveCharacteristicsSet(const std::string& name, bool add);

    bool mEditableCharacteristics = true;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    // Writes the selection's characteristic links through the controller.
    class ControllerLinker : public IPresetCharacteristicsLinker
    {
    public:
        explicit ControllerLinker(PresetBrowserController& controller) : mController(controller) {}
        bool LinkPresetToCharacteristics(const CharacteristicsMap& characteristics, const std::string& keyId,
                                         CharacteristicKeyMap& keys, bool useTransaction) override;

    private:
        PresetBrowserController& mController;
    };

    PresetBrowser* Page() const;
    // Shows the edited preset and its edit state.
    void Fill();
    void ShowCharacteristics(const CharacteristicsMap& characteristics);
    // The record's own characteristics, or those of every selected preset.
    CharacteristicsMap CharacteristicsOf(const PresetInfoRecord& record);
    void ShowMessage(const std::string& title, const std::string& message);
    // The type and subtype the type selector holds, a subtype alone taking
    // its type from the taxonomy; the subtype empty when it is the type.
    std::pair<std::string, std::string> ReadTypeSelection();
    void Emit(std::unique_ptr<VoidSignal>& signal) { DeclarativeUI::EmitSignal(signal); }

    // The preset manager is the one the selection holds.
    IPresetManager* Manager() const { return mSelection.GetPresetManager(); }

    PresetBrowserController& mController;
    ControllerLinker mLinker;
    PresetInfoSelection mSelection;
    bool mEditMode = false;
    bool mFillPending = false;
    MessagePopup* mMessagePopup = nullptr;
    SmartFilledComponent* mCharacteristics = nullptr;
    TextBox* mCommentEditor = nullptr;
    TextBox* mNameEditor = nullptr;
    TextBox* mDesignerEditor = nullptr;
    BrowserCombobox* mTypeSelector = nullptr;
    BrowserCombobox* mPackSelector = nullptr;
    DeclarativeUI::SmartComponent* mPlaylistTitle = nullptr;
    std::vector<std::pair<std::string, SmartFilledComponent*>> mSets;

    std::unique_ptr<VoidSignal> mSaveSignal;
    std::unique_ptr<VoidSignal> mSaveAsSignal;
    std::unique_ptr<VoidSignal> mDisableEditSignal;
    std::unique_ptr<IntSignal> mTogglePresetInfoMenuSignal;
};
} // namespace Veloran::JuceVeloranLib
