#pragma once

// The database side of the tag and playlist files: Tags_V2 with its preset
// links, Playlists_V2 with its songs and preset entries. Every value travels
// as a bound parameter; key ids held as text are checked to be decimal
// integers before they are bound, and a bad one fails the statement (logged)
// instead of reaching SQL.

#include "juceveloranlib/src/PresetBrowser/Database.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserModel.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// One of the seven fixed tags.
struct BuiltInTag
{
    std::int32_t mIdx;
    const char* mName;
    const char* mColor;
    bool mShowInMenu;
};

// The seven fixed tags in list order (display name = name, version 1).
const std::array<BuiltInTag, 7>& BuiltInTags();

// Unix time in whole seconds.
std::uint64_t NowUnixSeconds();

// The same queries as PresetBrowserModel's tag, playlist and song members, on
// any Database (the members run them on the model's).
namespace TagPlaylistQueries
{
// Tags, in idx order; menuOnly keeps those shown in the menu.
std::vector<TagEntry> GetTags(Database& database, bool menuOnly);
// Removes every tag that is not one of BuiltInTags (links are left alone).
std::int32_t DeleteUnknownTags(Database& database);
// The names of the tags linked to the preset row with that path.
std::vector<std::string> GetPresetTagNames(Database& database, const std::string& filePath);
// Empty for an empty name (no query) or no row.
std::string GetTagKeyId(Database& database, const std::string& name);
std::string GetTagNameFromDisplayName(Database& database, const std::string& displayName);
// A plain insert: an existing name or display name fails (logged).
std::int32_t AddTag(Database& database, const std::string& name, const std::string& displayName, std::int32_t idx,
                    bool showInMenu, const std::string& color);
std::int32_t UpdateTag(Database& database, const std::string& keyId, const std::string& name,
                       const std::string& displayName, std::int32_t idx, bool showInMenu, const std::string& color);
std::int32_t SetTagShowInMenu(Database& database, const std::string& keyId, bool show);
std::int32_t SetTagDisplayName(Database& database, const std::string& keyId, const std::string& displayName);

// Playlist names of one instrument, in idx order.
std::vector<std::string> GetPlaylistNames(Database& database, const std::string& instrumentKey);
// Keeps an existing (name, instrument) row as it is.
std::int32_t AddPlaylist(Database& database, const std::string& name, const std::string& instrumentKey,
                         std::int32_t idx);
// Sets last_change of every playlist of that name (all instruments) to now.
std::int32_t TouchPlaylist(Database& database, const std::string& name);
std::string GetPlaylistKeyId(Database& database, const std::string& name, const std::string& instrumentKey);
// The number of playlists of one instrument (0 on failure).
std::uint64_t CountPlaylists(Database& database, const std::string& instrumentKey);
std::int32_t RenamePlaylist(Database& database, const std::string& keyId, const std::string& newName);
// The playlist row, its songs and its preset entries; every statement runs
// even when an earlier one failed. The first failure's code is returned.
std::int32_t DeletePlaylist(Database& database, const std::string& keyId);
std::int32_t ClearPlaylistPresets(Database& database, const std::string& keyId);

std::int32_t AddPlaylistSong(Database& database, const std::string& playlistKeyId, const std::string& songName,
                             std::int32_t idx);
std::int32_t SetPlaylistSongIndex(Database& database, const std::string& playlistKeyId, const std::string& songName,
                                  std::int32_t idx);
std::string GetPlaylistSongKeyId(Database& database, const std::string& playlistKeyId, const std::string& songName);
bool PlaylistSongExists(Database& database, const std::string& playlistName, const std::string& instrumentKey,
                        const std::string& songName);
std::int32_t RenamePlaylistSong(Database& database, const std::string& playlistKeyId, const std::string& oldName,
                                const std::string& newName);
std::int32_t DeletePlaylistSong(Database& database, const std::string& playlistKeyId, const std::string& songName);
} // namespace TagPlaylistQueries
} // namespace Veloran::JuceVeloranLib
