#include "juceveloranlib/src/UserPresets/Views/NewPlaylistButton.h"

#include "juceveloranlib/src/DeclarativeUI/Signals/NamedSignalsAndSlots.h"
#include "juceveloranlib/src/UserPresets/PlaylistController.h"
#include "juceveloranlib/src/UserPresets/Views/UserPresetsViewBase.h"

namespace Veloran::JuceVeloranLib
{
NewPlaylistButton::NewPlaylistButton(const std::string& name, PlaylistController& controller)
    : Button(name, false), ISmartComponentListener(name + "_Listener"), mController(controller)
{
    AddListener(this);
}

NewPlaylistButton::~NewPlaylistButton()
{
    RemoveListener(this);
}

std::unique_ptr<NewPlaylistButton> NewPlaylistButton::Create(const XmlTools::Node* node, const std::string& name,
                                                             DeclarativeUI::UIBuilderContext& context)
{
    auto button = std::make_unique<NewPlaylistButton>(name, RequirePlaylistController(context));
    ToggleAttributes toggles = GetToggleAttribute(node, context);
    // A momentary button: each click asks for a new playlist.
    toggles.mIsToggle = false;
    button->SetToggleAttributes(toggles);
    return button;
}

void NewPlaylistButton::InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root)
{
    Button::InitAfterAllGUILoaded(root);
    FindPopups(root);
    Show();
}

bool NewPlaylistButton::CreateSignal(const std::string& name)
{
    if (name == "HidePlaylists")
        return DeclarativeUI::CreateNamedSignal(*this, name, mHidePlaylistsSignal);
    return Button::CreateSignal(name);
}

bool NewPlaylistButton::CreateSlot(const std::string& name)
{
    const DeclarativeUI::NamedSlot slot(*this, name);
    if (name == "NewPlaylistFromToolbar")
        return slot.Void([this] { AskNewPlaylist({}); });
    return Button::CreateSlot(name);
}

void NewPlaylistButton::OnClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event)
{
    if (component == this && !event.mods.isRightButtonDown())
        AskNewPlaylist({});
}

void NewPlaylistButton::AskNewPlaylist(const std::vector<PresetDataId>& presets)
{
    AskName(
        "New Playlist", kNewItemGlyph, "New Playlist",
        [this, presets](const std::string& entered) {
            std::string name = entered;
            std::string error;
            if (!mController.CreatePlaylist(name, error))
                return error;
            if (!presets.empty())
                mController.AddPresetsToLastSong(presets, name);
            return std::string();
        },
        [this] {
            if (!mController.GetPlaylists().empty())
                return;
            DeclarativeUI::EmitSignal(mHidePlaylistsSignal);
            HideText();
        });
}

void NewPlaylistButton::HideText()
{
    SetTextColour(juce::Colour(0x00FFFFFFu));
    repaint();
}
} // namespace Veloran::JuceVeloranLib
