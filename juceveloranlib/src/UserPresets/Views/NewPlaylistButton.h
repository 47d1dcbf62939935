#pragma once

// The button that creates a playlist ("newplaylistbutton") from a name the
// user types, filled with the presets dropped on it or chosen in the browser.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "juceveloranlib/src/Preset/PresetData.h"
#include "juceveloranlib/src/UserPresets/ViewBase/PopupsHelper.h"
#include "juceveloranlib/src/buttons/Button.h"

#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class IPresetManager;
class PlaylistController;

class NewPlaylistButton : public Button,
                          public DeclarativeUI::ISmartComponentListener,
                          public PopupsHelper,
                          public juce::DragAndDropTarget
{
public:
    NewPlaylistButton(const std::string& name, PlaylistController& controller, IPresetManager* presets = nullptr);
    ~NewPlaylistButton() override;

    static std::unique_ptr<NewPlaylistButton> Create(const XmlTools::Node* node, const std::string& name,
                                                     DeclarativeUI::UIBuilderContext& context);

    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;
    bool CreateSignal(const std::string& name) override;
    bool CreateSlot(const std::string& name) override;
    void OnClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;

    // The name pop-up; the presets go into the new playlist's last song.
    void AskNewPlaylist(const std::vector<PresetDataId>& presets);
    // The browser's selection when it holds two presets or more, else the current preset.
    std::vector<PresetDataId> PresetsForToolbar() const;

    // Presets dropped on the button make a new playlist of their own.
    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragEnter(const SourceDetails& details) override;
    void itemDragMove(const SourceDetails& details) override;
    void itemDragExit(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void HideText();
    void ShowHoverText();

    PlaylistController& mController;
    IPresetManager* mPresets;
    std::unique_ptr<VoidSignal> mHidePlaylistsSignal;
    bool mDragOver = false;
};
} // namespace Veloran::JuceVeloranLib
