/*
 * Creates a playlist after asking for its name, optionally filling it with presets. A click, the
 * NewPlaylistFromToolbar slot and a drop differ in the presets they supply, and they meet in
 * AskNewPlaylist, where the controller does the work. The button's text serves as a drop hint: the
 * drag slots and callbacks switch its colour between visible and transparent. mDragOver links the
 * callbacks with DragEnded, which may ask for the playlists to be hidden when there are none.
 */
#include "juceveloranlib/src/UserPresets/Views/NewPlaylistButton.h"

#include "juceveloranlib/src/DeclarativeUI/Builder/UIBuilder.h"
#include "juceveloranlib/src/DeclarativeUI/Signals/NamedSignalsAndSlots.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserController.h"
#include "juceveloranlib/src/PresetBrowser/PresetList/PresetsResultList.h"
#include "juceveloranlib/src/UserPresets/PlaylistController.h"
#include "juceveloranlib/src/UserPresets/Views/PlaylistViewSupport.h"

namespace Veloran::JuceVeloranLib
{
// The controller is held by reference and must outlive the button. The preset manager may be null,
// in which case PresetsForToolbar answers an empty list.
NewPlaylistButton::NewPlaylistButton(const std::string& name, PlaylistController& controller, IPresetManager* presets)
    : Button(name, false), ISmartComponentListener(name + "_Listener"), mController(controller), mPresets(presets)
{
    // The button listens to itself, so its own clicks arrive in OnClick.
    AddListener(this);
}

NewPlaylistButton::~NewPlaylistButton()
{
    RemoveListener(this);
}

std::unique_ptr<NewPlaylistButton> NewPlaylistButton::Create(const XmlTools::Node* node, const std::string& name,
                                                             DeclarativeUI::UIBuilderContext& context)
{
    const auto* builder = dynamic_cast<DeclarativeUI::UIBuilder*>(context.mControllerGenerator);
    auto button = std::make_unique<NewPlaylistButton>(name, RequirePlaylistController(context),
                                                      builder != nullptr ? builder->GetPresetManager() : nullptr);
    // The toggle attributes are read first and mIsToggle is overwritten afterwards, so the XML
    // cannot turn this into a button that stays down.
    ToggleAttributes toggles = GetToggleAttribute(node, context);
    // A momentary button: each click asks for a new playlist.
    toggles.mIsToggle = false;
    button->SetToggleAttributes(toggles);
    return button;
}

void NewPlaylistButton::InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root)
{
    Button::InitAfterAllGUILoaded(root);
    // The pop-ups are looked up once the whole GUI is there; AskNewPlaylist depends on this having
    // run.
    PopupsHelper::Init(root);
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
        return slot.Void([this] { AskNewPlaylist(PresetsForToolbar()); });
    // A preset drag somewhere in the browser shows the button as a place to drop.
    if (name == "DragStarted")
        return slot.Void([this] { ShowHoverText(); });
    // With the drag still over the button a drop may create the first playlist, so the hide signal
    // is held back then. Otherwise it goes out when there is no playlist to show.
    if (name == "DragEnded")
        return slot.Void([this] {
            if (!mDragOver && mController.GetPlaylists().empty())
                DeclarativeUI::EmitSignal(mHidePlaylistsSignal);
            HideText();
        });
    return Button::CreateSlot(name);
}

void NewPlaylistButton::OnClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event)
{
    // Clicks from other components and right clicks are ignored. An empty list asks for a playlist
    // without presets.
    if (component == this && !event.mods.isRightButtonDown())
        AskNewPlaylist({});
}

// The first callback answers an error text, or an empty string once the playlist exists, and adds
// the presets after the creation has succeeded. The second asks for hiding if there is still no
// playlist. The presets are captured by value because the caller's list may be gone by the time a
// name is entered.
void NewPlaylistButton::AskNewPlaylist(const std::vector<PresetDataId>& presets)
{
    AskPlaylistName(
        *this, *this, "New Playlist", kNewItemGlyph, "New Playlist",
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

std::vector<PresetDataId> NewPlaylistButton::PresetsForToolbar() const
{
    std::vector<PresetDataId> presets;
    if (mPresets == nullptr)
        return presets;
    auto* browser = dynamic_cast<PresetBrowserController*>(mPresets->GetBrowserController());
    const std::vector<std::string> paths =
        browser != nullptr ? browser->GetSelectedPresetPaths() : std::vector<std::string>();
    // A single selected path is not enough: the current preset is taken instead. From two paths on
    // the selection decides alone, so two paths with one unreadable file give one preset, and two
    // unreadable files give none.
    if (paths.size() >= 2)
    {
        // Unreadable files are left out without a message.
        for (const std::string& path : paths)
        {
            PresetData preset;
            if (PresetData::ReadPresetFile(path, preset, 0))
                presets.push_back(preset.mId);
        }
        return presets;
    }
    // Without a current preset the playlist starts empty.
    const PresetDataId current = mPresets->GetCurrentPresetData().mId;
    if (!current.mName.empty())
        presets.push_back(current);
    return presets;
}

void NewPlaylistButton::HideText()
{
    // Zero alpha makes the text invisible while the text itself stays set, so ShowHoverText just
    // has to restore a colour.
    SetTextColour(juce::Colour(0x00FFFFFFu));
    repaint();
}
void NewPlaylistButton::ShowHoverText()
{
    SetTextColour(mStateTextColours[2]);
    repaint();
}

bool NewPlaylistButton::isInterestedInDragSource(const SourceDetails& details)
{
    // A source component that was deleted during the drag gives null here and is refused.
    return dynamic_cast<IPresetDragSource*>(details.sourceComponent.get()) != nullptr;
}

void NewPlaylistButton::itemDragEnter(const SourceDetails&)
{
    ShowHoverText();
    mDragOver = true;
}

void NewPlaylistButton::itemDragMove(const SourceDetails& details)
{
    ShowHoverText();
    mDragOver = true;
    if (juce::Component* source = details.sourceComponent.get())
        source->setMouseCursor(juce::MouseCursor::CopyingCursor);
}

void NewPlaylistButton::itemDragExit(const SourceDetails& details)
{
    if (juce::Component* source = details.sourceComponent.get())
        source->setMouseCursor(juce::MouseCursor::NormalCursor);
    // The text stays visible, since the drag may still come back; DragEnded hides it.
    mDragOver = false;
}

void NewPlaylistButton::itemDropped(const SourceDetails& details)
{
    juce::Component* component = details.sourceComponent.get();
    // JUCE sends no itemDragExit after a drop, so the cursor and mDragOver are reset here as well.
    if (component != nullptr)
        component->setMouseCursor(juce::MouseCursor::NormalCursor);
    auto* source = dynamic_cast<IPresetDragSource*>(component);
    if (mDragOver && source != nullptr)
    {
        std::vector<PresetData> presets;
        if (source->mHasPreparedPresets)
        {
            // Prepared presets are taken out of the source and the flag is lowered, so they serve
            // one drop. Without them the source has to supply its data now.
            presets.swap(source->mPreparedPresets);
            source->mHasPreparedPresets = false;
        }
        else
            presets = source->GetDraggedPresetsData();
        std::vector<PresetDataId> records;
        for (const PresetData& preset : presets)
            records.push_back(preset.mId);
        AskNewPlaylist(records);
    }
    mDragOver = false;
    HideText();
}
} // namespace Veloran::JuceVeloranLib
