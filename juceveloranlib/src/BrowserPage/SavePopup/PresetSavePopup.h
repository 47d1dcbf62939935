#pragma once
// The pop-up in which a preset is named and classified before it is saved:
// name, author, bank, type (as a subtype), comment and characteristics. It
// validates the fields, asks before anything is overwritten, and hands the
// identity to its listener, which writes the preset. Message thread.
#include "basictools/TestAccess.h"
#include "juceveloranlib/src/BrowserPage/SavePopup/EditedPresetSaver.h"
#include "juceveloranlib/src/BrowserPage/Toolbar/BrowserToolbarPreset.h"
#include "juceveloranlib/src/BrowserPage/Toolbar/SavePopupListener.h"
#include "juceveloranlib/src/Preset/PresetData.h"
#include "juceveloranlib/src/windows/TopLevelComponent.h"

#include <juce_events/juce_events.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class BrowserCombobox;
class Button;
class IPresetManager;
class MessagePopup;
class SmartFilledComponent;
class TextBox;

class PresetSavePopup : public ZTopLevelComponent, public IToolbarSavePopup, private juce::Timer
{
public:
    PresetSavePopup(const std::string& name, IPresetManager* manager);
    ~PresetSavePopup() override;

    // The creator of "preset-save-popup".
    static std::unique_ptr<PresetSavePopup> Create(const XmlTools::Node* node, const std::string& name,
                                                   DeclarativeUI::UIBuilderContext& context);
    void ReadAttributes(const XmlTools::Node* node, const std::string& name, DeclarativeUI::UIBuilderContext& context);

    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;

    // part: 0 for a whole preset, 1 + the part's index for a part of a multi.
    void Open(const PresetDataId& identity, SavePopupListener* listener, std::int32_t part);
    void Show() override;
    void Hide() override;
    void ValidateAndSave();
    // The slot "SaveAs": opens it for the edited preset, saved by its own
    // listener (where no toolbar opens it with one of its own).
    void OpenForEditedPreset();
    PresetDataId BuildPresetDataId();
    void ShowMessage(const std::string& subject, const std::string& title, const std::string& text);

    void OnClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void OnTextReturnKey(DeclarativeUI::SmartComponent* component) override;
    void OpenSavePopup(const PresetDataId& identity, SavePopupListener* listener, std::int32_t part) override
    {
        Open(identity, listener, part);
    }
    void ShowSavePopup() override { Show(); }

    bool mEditableCharacteristics = true;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void timerCallback() override;
    void SaveConfirmed();

    IPresetManager* mPresetManager;
    SavePopupListener* mListener = nullptr;
    TextBox* mNameEditor = nullptr;
    TextBox* mAuthorEditor = nullptr;
    BrowserCombobox* mBankSelector = nullptr;
    BrowserCombobox* mTypeSelector = nullptr;
    TextBox* mCommentEditor = nullptr;
    std::vector<std::pair<std::string, SmartFilledComponent*>> mCharacteristicViewers;
    MessagePopup* mMessagePopup = nullptr;
    Button* mCancelButton = nullptr;
    Button* mOkButton = nullptr;
    Button* mTitle = nullptr;
    PresetDataId mOpened;
    std::unique_ptr<EditedPresetSaver> mEditedPresetSaver;
};
} // namespace Veloran::JuceVeloranLib
