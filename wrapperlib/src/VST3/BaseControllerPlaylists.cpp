// The component's side of the playlists: the preset browser's playlist
// controller, made with the component as its host; bank select and program
// change through it; the playlist keys of the component's state.

#include "basictools/Log.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserController.h"
#include "juceveloranlib/src/UserPresets/PlaylistController.h"
#include "wrapperlib/src/PresetManager.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/BaseControllerInternals.h"
#include "wrapperlib/src/VST3/IMidiPlaylistSelection.h"
#include "wrapperlib/src/VST3/PluginMessageLoop.h"

#include <exception>
#include <optional>
#include <stdexcept>

namespace Veloran::WrapperLib
{
using namespace ComponentInternals;
using JuceVeloranLib::BrowseItemDisplayEntry;
using JuceVeloranLib::FormatParameterDisplay;
using JuceVeloranLib::PlaylistController;

// What the playlist controller asks of the preset manager and the component.
class BaseController::PlaylistHost final : public JuceVeloranLib::IPlaylistHost
{
public:
    explicit PlaylistHost(BaseController& component) : mComponent(component) {}

    void SendStatsEvent(const std::string& category, const std::string& event, const std::string& content) override
    {
        if (PresetManager* manager = mComponent.GetPresetManager())
            manager->SendStatsEvent(category, event, nlohmann::json(content), 1);
    }
    void BeginPresetChange(int part) override
    {
        if (PresetManager* manager = mComponent.GetPresetManager())
            manager->BeginPresetChange(part);
    }
    // The row as the controller's display shows a browsed item: the row, then
    // its song; marked while the hardware browses.
    void ShowPlaylistRow(const std::string& rowText, const std::string& songName) override
    {
        PresetManager* manager = mComponent.GetPresetManager();
        if (manager == nullptr)
            return;
        auto* browser = dynamic_cast<JuceVeloranLib::PresetBrowserController*>(manager->GetPresetBrowserController());
        if (browser == nullptr)
            throw std::runtime_error("The preset Browser Controller hasn't been created yet");
        JuceVeloranLib::SBrowserRow row;
        row.mPresetName = rowText;
        row.mInstrumentName = songName;
        mComponent.SendTextToHardwareDisplay(
            FormatParameterDisplay(BrowseItemDisplayEntry(row), browser->IsTreeBrowsing(), false, 0));
    }
    // This instrument declares no host-visible playlist position.
    void SetPlaylistRowParameter(float /*row*/) override {}
    // Any thread: the population's posts the refresh of the lists.
    bool PostToMessageThread(std::function<void()> work) override
    {
        return PluginMessageLoop::GetInstance().Post(std::move(work));
    }

private:
    BaseController& mComponent;
};

// Bank select and program change over the current playlist controller.
class BaseController::MidiPlaylists final : public IMidiPlaylistSelection
{
public:
    explicit MidiPlaylists(BaseController& component) : mComponent(component) {}

    std::size_t GetPlaylistCount() const override
    {
        const PlaylistController* playlists = mComponent.GetPlaylistController();
        return playlists != nullptr ? playlists->GetPlaylists().size() : 0;
    }
    std::string GetPlaylistName(std::size_t index) const override
    {
        const PlaylistController* playlists = mComponent.GetPlaylistController();
        return playlists != nullptr && index < playlists->GetPlaylists().size() ? playlists->GetPlaylists()[index].name
                                                                                : std::string();
    }
    void NotifyPlaylistSet(const std::string& name) override
    {
        Guarded("select playlist " + name, [&](PlaylistController& playlists) { playlists.SetCurrentPlaylist(name); });
    }
    std::size_t GetSongCount() const override
    {
        const PlaylistController* playlists = mComponent.GetPlaylistController();
        return playlists != nullptr ? playlists->GetSongs().size() : 0;
    }
    void SetMidiSongIndex(std::int32_t index) override
    {
        if (PlaylistController* playlists = mComponent.GetPlaylistController())
            playlists->SetProgramChangeSong(index);
    }
    std::size_t GetRowCount() const override
    {
        const PlaylistController* playlists = mComponent.GetPlaylistController();
        return playlists != nullptr ? playlists->GetRows().size() : 0;
    }
    void LoadPresetOfMidiSong(std::int32_t preset) override
    {
        Guarded("program change " + std::to_string(preset),
                [&](PlaylistController& playlists) { playlists.LoadProgram(preset); });
    }

private:
    // A host's MIDI event never ends in an exception.
    template <class Work>
    void Guarded(const std::string& what, Work work)
    {
        PlaylistController* playlists = mComponent.GetPlaylistController();
        if (playlists == nullptr)
            return;
        try
        {
            work(*playlists);
        }
        catch (const std::exception& error)
        {
            VLOG("midi", 4, "Playlist ", what, " failed: ", error.what());
        }
    }

    BaseController& mComponent;
};

PlaylistController* BaseController::GetPlaylistController() const
{
    JuceVeloranLib::PresetBrowserController* browser = GetPresetBrowserController();
    return browser != nullptr ? dynamic_cast<PlaylistController*>(browser->GetPlaylists()) : nullptr;
}

IMidiPlaylistSelection* BaseController::GetMidiPlaylistSelection()
{
    if (GetPlaylistController() == nullptr)
        return nullptr;
    if (!mMidiPlaylists)
        mMidiPlaylists = std::make_shared<MidiPlaylists>(*this);
    return mMidiPlaylists.get();
}

void BaseController::AttachPlaylistController(JuceVeloranLib::PresetBrowserController& browser)
{
    if (!mPlaylistHost)
        mPlaylistHost = std::make_shared<PlaylistHost>(*this);
    browser.AdoptPlaylists(std::make_unique<PlaylistController>(mPlaylistHost, browser));
}

bool BaseController::RestorePlaylistState(JuceVeloranLib::PresetData& data)
{
    std::optional<std::string> name;
    std::optional<std::string> uuid;
    if (const auto found = data.mStringValues.find(kKeyPlaylist); found != data.mStringValues.end())
        name = found->second;
    if (const auto found = data.mStringValues.find(kKeyPlaylistUuid); found != data.mStringValues.end())
        uuid = found->second;
    // Never a parameter value, whatever happens below.
    data.mStringValues.erase(kKeyPlaylist);
    data.mStringValues.erase(kKeyPlaylistUuid);
    if (!name)
        return false;
    PlaylistController* playlists = GetPlaylistController();
    if (playlists == nullptr || !playlists->PlaylistExists(*name))
    {
        VLOG("state", 2, "No playlist named ", *name, " to reopen");
        return false;
    }
    playlists->SetCurrentPlaylist(*name);
    // Without a row to find, the playlist is only reopened.
    if (!uuid || playlists->MarkCurrentRowByUuid(*uuid))
        return true;
    // The row is gone: the first preset of the first song is current.
    const std::int32_t header = playlists->FindSongHeaderRow(0);
    if (header >= 0 && !playlists->GetRows()[static_cast<std::size_t>(header)].song.presets.empty())
        playlists->LoadRow(header + 1, true);
    return true;
}

void BaseController::AddPlaylistStateKeys(JuceVeloranLib::PresetData& preset)
{
    const PlaylistController* playlists = GetPlaylistController();
    if (playlists == nullptr)
        return;
    if (!playlists->IsPlaylistMode() || playlists->GetCurrentPlaylist().empty())
        return;
    preset.mStringValues[kKeyPlaylist] = playlists->GetCurrentPlaylist();
    // The song is found again only inside its playlist.
    if (!playlists->GetCurrentPresetUuid().empty())
        preset.mStringValues[kKeyPlaylistUuid] = playlists->GetCurrentPresetUuid();
}
} // namespace Veloran::WrapperLib
