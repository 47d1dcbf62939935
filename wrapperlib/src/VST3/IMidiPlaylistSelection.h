#pragma once

// What bank select and program change ask of the preset browser's playlists.

#include <cstddef>
#include <cstdint>
#include <string>

namespace Veloran::WrapperLib
{
class IMidiPlaylistSelection
{
public:
    virtual ~IMidiPlaylistSelection() = default;
    // Playlists in list order.
    virtual std::size_t GetPlaylistCount() const = 0;
    virtual std::string GetPlaylistName(std::size_t index) const = 0;
    // Makes the named playlist current.
    virtual void NotifyPlaylistSet(const std::string& name) = 0;
    // Songs of the current playlist.
    virtual std::size_t GetSongCount() const = 0;
    // -1 for none.
    virtual void SetMidiSongIndex(std::int32_t index) = 0;
    // Rows of the playlist view.
    virtual std::size_t GetRowCount() const = 0;
    // Loads preset `preset` of the MIDI-selected song (index -1 selects the
    // first song and sets the index to 0); out-of-range presets are ignored.
    virtual void LoadPresetOfMidiSong(std::int32_t preset) = 0;
};
} // namespace Veloran::WrapperLib
