#pragma once

// What the playlist controller asks of the preset manager and the
// component around it. Every member does nothing by default, so a controller
// works without a host.

#include <functional>
#include <string>

namespace Veloran::JuceVeloranLib
{
class IPlaylistHost
{
public:
    virtual ~IPlaylistHost() = default;

    // A statistics event whose content is one JSON string.
    virtual void SendStatsEvent(const std::string& /*category*/, const std::string& /*event*/,
                                const std::string& /*content*/)
    {}
    // A preset change starts; the current playlist row is still the old one.
    virtual void BeginPresetChange(int /*part*/) {}
    // The selected row's numbered text and its song's name, for the hardware display.
    virtual void ShowPlaylistRow(const std::string& /*rowText*/, const std::string& /*songName*/) {}
    // The current row for the host-visible playlist position.
    virtual void SetPlaylistRowParameter(float /*row*/) {}
    // Runs the work later on the message thread; false when it was dropped.
    virtual bool PostToMessageThread(std::function<void()> /*work*/) { return false; }
};

// The playlists menu as the controller reaches it.
class IPlaylistsMenu
{
public:
    virtual ~IPlaylistsMenu() = default;
    virtual void Refresh(bool rebuildItems) = 0;
    virtual void SetHighlightedIndex(int index) = 0;
    virtual void ShowPlaylistsView() = 0;
};
} // namespace Veloran::JuceVeloranLib
