#pragma once

// One playlist file, <presets root>/<instrument>/Playlists/<name>/<name>.json,
// the private preset copies in its folder tree
// (<playlist folder>/<song>/<uuid>/<preset>), and its mirror in Playlists_V2,
// Playlist_Songs and Playlist_Presets.

#include "juceveloranlib/src/PresetBrowser/UserFiles/JsonFile.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Veloran::JuceVeloranLib
{
namespace JsonData
{
struct PlaylistPreset
{
    std::string name;
    std::string uuid;
    std::string path;
    std::int32_t idx = 0;
};

struct Song
{
    std::string name;
    std::int32_t idx = 0;
    std::vector<PlaylistPreset> presets;
};

struct Playlist
{
    std::int32_t version = 2;
    std::string name;
    std::string instrument;
    std::int32_t idx = 0;
    std::vector<Song> songs;
};

void to_json(nlohmann::json& json, const PlaylistPreset& preset);
void from_json(const nlohmann::json& json, PlaylistPreset& preset);
void to_json(nlohmann::json& json, const Song& song);
void from_json(const nlohmann::json& json, Song& song);
void to_json(nlohmann::json& json, const Playlist& playlist);
void from_json(const nlohmann::json& json, Playlist& playlist);
} // namespace JsonData

// The identifier model of a preset copy.
inline constexpr const char* kPresetUuidModel = "%%%%-%%%%-%%%%-%%%%";
// Every "%" of the model replaced by a random lower-case hexadecimal digit.
std::string GenerateUniqueId(const std::string& model);
// Four groups of four lower-case hexadecimal digits joined by "-".
bool IsValidPresetUuid(const std::string& uuid);

// One row of the playlist view: a song row or a preset row.
struct PlaylistRow
{
    bool mIsSong = false;
    std::string mSongName;
    std::string mPresetName;
    // Full slash path of the preset copy.
    std::string mFullPath;
    std::string mUuid;
};

// A selected preset copy of the playlist view.
struct PlaylistPresetItem
{
    std::string mFullPath;
    std::string mUuid;
};

class PlaylistFile : public JsonFile<JsonData::Playlist>
{
public:
    // Creates the playlist's row and its songs' rows when missing. Throws
    // CException when name or instrument is not a single path component.
    PlaylistFile(const std::string& name, const std::string& instrument, IUserFilesController* controller);

    bool UpdateDatabase() override;
    // Drops entries whose copy or row is gone or that lie outside the
    // playlist's folder; entry path -> preset key.
    std::map<std::string, std::string> CheckPresets();

    // index < 0: after the last song. Throws CException for a song name that
    // is not a single path component, the filesystem error when its folder
    // cannot be made.
    JsonData::Song& AddSong(const std::string& songName, std::int32_t index);
    JsonData::PlaylistPreset* FindPresetByUuid(const std::string& uuid);

    // Copies a preset file into the last song (a "New Song" when none) or a song.
    void AddPresetToEnd(const std::string& path);
    void AddPresetToSong(const std::string& path, JsonData::Song& song);
    bool ConvertPresetToPlaylistPreset(PresetData& preset, const std::string& source, const std::string& target);
    // (uuid, full path) pairs of copies already in the song folder.
    void AddPresetsToSong(const std::vector<std::pair<std::string, std::string>>& presets, JsonData::Song& song);
    PlaylistFile Duplicate(const std::string& newName);
    void Rename(const std::string& newName);
    void RenameSong(const std::string& oldName, const std::string& newName);
    void DeleteSong(const std::string& name);
    bool RenamePreset(const std::string& uuid, const std::string& newName);
    bool UpdateUUID(const std::string& songName, const std::string& oldUuid, const std::string& newUuid);
    void DeletePresets(const std::vector<PlaylistPresetItem>& items);
    void SetFromRows(const std::vector<PlaylistRow>& rows);
    void DeleteFiles();

    const std::string& GetKey() const { return mKey; }
    std::string GetInstrumentKeyText() const;
    // <root>/<instrument>/Playlists/<name>
    boost::filesystem::path GetPlaylistFolder() const;

    static boost::filesystem::path MakePath(const std::string& name, const std::string& instrument,
                                            IUserFilesController* controller);

private:
    void Init(const std::string& instrument);
    // The entry's full slash path when its path lies inside this playlist's
    // folder (below the song folder when one is given), else empty.
    std::string ContainedFullPath(const std::string& relative, const std::string& songName = {}) const;
    std::string RelativePlaylistPrefix() const;

    std::string mKey;
};
} // namespace Veloran::JuceVeloranLib
