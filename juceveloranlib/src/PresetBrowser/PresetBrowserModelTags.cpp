/*
 * Reads and changes tags, playlists and playlist songs in the browser's database. The work is done
 * by free functions in TagPlaylistQueries that take the Database as an argument, and the
 * PresetBrowserModel methods at the end pass them mDatabase. Row keys come in as text and are
 * turned into integers by ParseKey before a statement is run; a refused key gives Sqlite::kMisuse
 * from functions that write and an empty, zero or false result from those that read. Values are
 * bound as parameters, so their order must follow the placeholders. A caller normally fetches a
 * playlist's key by name and instrument first, then uses it for the songs.
 */
#include "juceveloranlib/src/PresetBrowser/PresetBrowserModelTags.h"

#include "basictools/Log.h"

#include <charconv>
#include <chrono>
#include <cstdlib>

namespace Veloran::JuceVeloranLib
{
namespace
{
constexpr const char* kChannel = "database";

// DeleteUnknownTags uses these names as the list of tags to keep. Renaming or removing an entry
// here therefore makes it delete the stored row with the old name. The array size is repeated in
// the return type of BuiltInTags.
const std::array<BuiltInTag, 7> kBuiltInTags{{
    {0, "Red", "E41D1D", true},
    {1, "Orange", "CE6300", true},
    {2, "Yellow", "FFB628", true},
    {3, "Green", "2C8F06", false},
    {4, "Blue", "0087CC", false},
    {5, "Purple", "A751FF", false},
    {6, "Gray", "888888", false},
}};

// A key held as text, as the integer it stands for; false (logged) for
// anything else, so that no text of a caller's reaches the statement.
bool ParseKey(const std::string& keyText, std::int64_t& key, const char* what)
{
    std::string literal;
    if (TrySqlKey(keyText, literal))
    {
        // Both tests are needed: the error code catches numbers beyond 64 bits, such as
        // 99999999999999999999, and the end pointer makes sure that the whole literal was read.
        const auto result = std::from_chars(literal.data(), literal.data() + literal.size(), key);
        if (result.ec == std::errc() && result.ptr == literal.data() + literal.size())
            return true;
    }
    VLOG(kChannel, kLogError, "[", what, "] refused key text '", keyText, "'");
    return false;
}

// The current time as text, in the form in which last_change is bound.
std::string NowText()
{
    return std::to_string(NowUnixSeconds());
}

// Depends on the column order of the SELECT in GetTags: name, display name, color, menu flag.
// Returning 0 lets the query go on to the next row.
int TagRowCallback(void* data, int columnCount, char** values, char**)
{
    auto* tags = static_cast<std::vector<TagEntry>*>(data);
    // A NULL or absent column becomes an empty string, since building a std::string from a null
    // pointer is undefined. For the menu flag, empty text converts to 0 and so reads as false.
    auto column = [&](int index) { return index < columnCount && values[index] ? std::string(values[index]) : ""; };
    tags->push_back(TagEntry{column(0), column(1), column(2), std::atoi(column(3).c_str()) != 0});
    return 0;
}

// For queries that ask for one column of one row. The result is an empty string if no row matches,
// which is how the key lookups below report that nothing was found.
std::string SingleValue(Database& database, const std::string& sql, const SqlParams& params)
{
    std::string value;
    database.execute(sql, params, SingleValueCallback, &value);
    return value;
}
} // namespace

// Hands out a reference to the constant array, which lives as long as the program.
const std::array<BuiltInTag, 7>& BuiltInTags()
{
    return kBuiltInTags;
}

std::uint64_t NowUnixSeconds()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now).count();
    // A system clock set before 1970 gives a negative count. Cast directly, -5 would become
    // 18446744073709551611, so such values are reported as 0.
    return seconds > 0 ? static_cast<std::uint64_t>(seconds) : 0;
}

namespace TagPlaylistQueries
{
// Lists the tags in the order of their idx column, either the whole table or just those shown in
// the menu.
std::vector<TagEntry> GetTags(Database& database, bool menuOnly)
{
    std::vector<TagEntry> tags;
    // Just a first guess at the capacity; a table with more rows makes the vector grow.
    tags.reserve(kBuiltInTags.size());
    std::string sql = "SELECT name, display_name, color, show_in_menu FROM Tags_V2 ";
    // Each fragment ends in a space so that ORDER BY can follow with or without the condition.
    if (menuOnly)
        sql += "WHERE show_in_menu = 1 ";
    sql += "ORDER BY idx";
    database.execute(sql, TagRowCallback, &tags);
    return tags;
}

// Removes the rows of Tags_V2 whose name is not among the built-in tags. The comparison uses the
// name and not the display name, so a tag with a changed display name is kept.
std::int32_t DeleteUnknownTags(Database& database)
{
    std::string sql = "DELETE FROM Tags_V2 WHERE name NOT IN (";
    SqlParams params;
    for (const BuiltInTag& tag : kBuiltInTags)
    {
        // The empty parameter list marks the first name, so this test has to come before the name
        // is added. Three names would give ?, ?, ? with three parameters.
        sql += params.empty() ? "?" : ", ?";
        params.emplace_back(tag.mName);
    }
    sql += ")";
    return database.execute(sql, params, nullptr, nullptr);
}

// Goes from the preset's path over the link table to the tags. A link whose tag row is gone yields
// nothing because of the inner joins. Without an ORDER BY the order of the names is not defined.
std::vector<std::string> GetPresetTagNames(Database& database, const std::string& filePath)
{
    std::vector<std::string> names;
    database.execute("SELECT t.name FROM Tags_V2 t INNER JOIN Preset_Tags_V2 pt ON pt.tag_key = t.key_id "
                     "INNER JOIN Preset_Id pi ON pi.key_id = pt.preset_key WHERE pi.file_path = ?",
                     {filePath}, CollectFirstColumnCallback, &names);
    return names;
}

std::string GetTagKeyId(Database& database, const std::string& name)
{
    if (name.empty())
        return {};
    return SingleValue(database, "SELECT key_id FROM Tags_V2 WHERE name = ?", {name});
}

// Turns the label shown to the user back into the name that GetTagKeyId expects. Empty input
// returns at once, without a query.
std::string GetTagNameFromDisplayName(Database& database, const std::string& displayName)
{
    if (displayName.empty())
        return {};
    return SingleValue(database, "SELECT name FROM Tags_V2 WHERE display_name = ?", {displayName});
}

// A plain INSERT, unlike AddPlaylist: if the row breaks a constraint of the table, the caller gets
// the error code.
std::int32_t AddTag(Database& database, const std::string& name, const std::string& displayName, std::int32_t idx,
                    bool showInMenu, const std::string& color)
{
    return database.execute("INSERT INTO Tags_V2 (name, display_name, idx, show_in_menu, color) VALUES (?, ?, ?, ?, ?)",
                            {name, displayName, idx, showInMenu, color}, nullptr, nullptr);
}

// Overwrites the five listed columns, so the caller has to pass the current value of whatever
// should stay the same. SetTagShowInMenu and SetTagDisplayName change a single column.
std::int32_t UpdateTag(Database& database, const std::string& keyId, const std::string& name,
                       const std::string& displayName, std::int32_t idx, bool showInMenu, const std::string& color)
{
    std::int64_t key = 0;
    // The refusal is reported with a SQLite result code, so callers can treat it like a failed
    // statement, although none was run.
    if (!ParseKey(keyId, key, "UpdateTag"))
        return Sqlite::kMisuse;
    return database.execute(
        "UPDATE Tags_V2 SET name = ?, display_name = ?, idx = ?, show_in_menu = ?, color = ? WHERE key_id = ?",
        {name, displayName, idx, showInMenu, color, static_cast<long long>(key)}, nullptr, nullptr);
}

std::int32_t SetTagShowInMenu(Database& database, const std::string& keyId, bool show)
{
    std::int64_t key = 0;
    if (!ParseKey(keyId, key, "SetTagShowInMenu"))
        return Sqlite::kMisuse;
    return database.execute("UPDATE Tags_V2 SET show_in_menu = ? WHERE key_id = ?", {show, static_cast<long long>(key)},
                            nullptr, nullptr);
}

std::int32_t SetTagDisplayName(Database& database, const std::string& keyId, const std::string& displayName)
{
    std::int64_t key = 0;
    if (!ParseKey(keyId, key, "SetTagDisplayName"))
        return Sqlite::kMisuse;
    return database.execute("UPDATE Tags_V2 SET display_name = ? WHERE key_id = ?",
                            {displayName, static_cast<long long>(key)}, nullptr, nullptr);
}

// An empty list can mean that the instrument has no playlists or that its key was refused; the log
// shows the difference.
std::vector<std::string> GetPlaylistNames(Database& database, const std::string& instrumentKey)
{
    std::vector<std::string> names;
    std::int64_t instrument = 0;
    if (!ParseKey(instrumentKey, instrument, "GetPlaylistNames"))
        return names;
    database.execute("SELECT name FROM Playlists_V2 WHERE instrument_key = ? ORDER BY idx",
                     {static_cast<long long>(instrument)}, CollectFirstColumnCallback, &names);
    return names;
}

// If the row conflicts with an existing one, the insert is ignored: the old row keeps its idx and
// last_change, and the result does not show it as an error.
std::int32_t AddPlaylist(Database& database, const std::string& name, const std::string& instrumentKey,
                         std::int32_t idx)
{
    std::int64_t instrument = 0;
    if (!ParseKey(instrumentKey, instrument, "AddPlaylist"))
        return Sqlite::kMisuse;
    return database.execute(
        "INSERT OR IGNORE INTO Playlists_V2 (name, instrument_key, idx, last_change) VALUES (?, ?, ?, ?)",
        {name, static_cast<long long>(instrument), idx, NowText()}, nullptr, nullptr);
}

// Matches on the name alone, so playlists of the same name under other instruments get the new
// time as well.
std::int32_t TouchPlaylist(Database& database, const std::string& name)
{
    return database.execute("UPDATE Playlists_V2 SET last_change = ? WHERE name = ?", {NowText(), name}, nullptr,
                            nullptr);
}

std::string GetPlaylistKeyId(Database& database, const std::string& name, const std::string& instrumentKey)
{
    std::int64_t instrument = 0;
    // The name is tested first, so an empty name returns without a log entry even if the
    // instrument key is malformed too.
    if (name.empty() || !ParseKey(instrumentKey, instrument, "GetPlaylistKeyId"))
        return {};
    return SingleValue(database, "SELECT key_id FROM Playlists_V2 WHERE name = ? AND instrument_key = ?",
                       {name, static_cast<long long>(instrument)});
}

std::uint64_t CountPlaylists(Database& database, const std::string& instrumentKey)
{
    std::int64_t instrument = 0;
    if (!ParseKey(instrumentKey, instrument, "CountPlaylists"))
        return 0;
    // Stays 0 if the query fails and the callback does not run, so 0 does not prove that there are
    // no playlists.
    std::uint64_t count = 0;
    database.execute("SELECT count(*) FROM Playlists_V2 WHERE instrument_key = ?", {static_cast<long long>(instrument)},
                     UnsignedValueCallback, &count);
    return count;
}

// Songs and presets refer to the playlist by key, so they stay attached under the new name.
std::int32_t RenamePlaylist(Database& database, const std::string& keyId, const std::string& newName)
{
    std::int64_t key = 0;
    if (!ParseKey(keyId, key, "RenamePlaylist"))
        return Sqlite::kMisuse;
    return database.execute("UPDATE Playlists_V2 SET name = ? WHERE key_id = ?", {newName, static_cast<long long>(key)},
                            nullptr, nullptr);
}

// Removes the playlist together with its songs and preset entries. The three deletes run one after
// the other even if an earlier one fails, and the first error is returned. If the playlist row
// goes well, the songs fail with 5 and the presets with 8, the result is 5.
std::int32_t DeletePlaylist(Database& database, const std::string& keyId)
{
    std::int64_t key = 0;
    if (!ParseKey(keyId, key, "DeletePlaylist"))
        return Sqlite::kMisuse;
    const SqlParams params{static_cast<long long>(key)};
    std::int32_t first = database.execute("DELETE FROM Playlists_V2 WHERE key_id = ?", params, nullptr, nullptr);
    const std::int32_t songs =
        database.execute("DELETE FROM Playlist_Songs WHERE playlist_key = ?", params, nullptr, nullptr);
    // Takes over the songs' result only if the first delete succeeded; otherwise the earlier error
    // would be lost.
    if (first == Sqlite::kOk)
        first = songs;
    const std::int32_t presets = ClearPlaylistPresets(database, keyId);
    return first != Sqlite::kOk ? first : presets;
}

// Empties a playlist of its presets but keeps the playlist row and its songs. DeletePlaylist uses
// it as its last step.
std::int32_t ClearPlaylistPresets(Database& database, const std::string& keyId)
{
    std::int64_t key = 0;
    if (!ParseKey(keyId, key, "ClearPlaylistPresets"))
        return Sqlite::kMisuse;
    return database.execute("DELETE FROM Playlist_Presets WHERE playlist_key = ?", {static_cast<long long>(key)},
                            nullptr, nullptr);
}

std::int32_t AddPlaylistSong(Database& database, const std::string& playlistKeyId, const std::string& songName,
                             std::int32_t idx)
{
    std::int64_t key = 0;
    if (!ParseKey(playlistKeyId, key, "AddPlaylistSong"))
        return Sqlite::kMisuse;
    return database.execute("INSERT OR IGNORE INTO Playlist_Songs (playlist_key, name, idx) VALUES (?, ?, ?)",
                            {static_cast<long long>(key), songName, idx}, nullptr, nullptr);
}

// Sets the position of one song and does not shift the others. To reorder a playlist, the caller
// has to write the index of each song that moves.
std::int32_t SetPlaylistSongIndex(Database& database, const std::string& playlistKeyId, const std::string& songName,
                                  std::int32_t idx)
{
    std::int64_t key = 0;
    if (!ParseKey(playlistKeyId, key, "SetPlaylistSongIndex"))
        return Sqlite::kMisuse;
    // The new index comes first in the parameters because SET stands before WHERE; this differs
    // from the order of the arguments.
    return database.execute("UPDATE Playlist_Songs SET idx = ? WHERE playlist_key = ? AND name = ?",
                            {idx, static_cast<long long>(key), songName}, nullptr, nullptr);
}

// Gives the song's own key within one playlist, or an empty string for an empty name, a refused
// playlist key or a song that is not there.
std::string GetPlaylistSongKeyId(Database& database, const std::string& playlistKeyId, const std::string& songName)
{
    std::int64_t key = 0;
    if (songName.empty() || !ParseKey(playlistKeyId, key, "GetPlaylistSongKeyId"))
        return {};
    return SingleValue(database, "SELECT key_id FROM Playlist_Songs WHERE playlist_key = ? AND name = ?",
                       {static_cast<long long>(key), songName});
}

// Takes the playlist's name and instrument instead of its key, so the join replaces a separate
// call to GetPlaylistKeyId. A refused instrument key also returns false.
bool PlaylistSongExists(Database& database, const std::string& playlistName, const std::string& instrumentKey,
                        const std::string& songName)
{
    std::int64_t instrument = 0;
    if (!ParseKey(instrumentKey, instrument, "PlaylistSongExists"))
        return false;
    // Any key text at all means that the song exists; the key itself is not used.
    return !SingleValue(database,
                        "SELECT ps.key_id FROM Playlist_Songs ps INNER JOIN Playlists_V2 p ON p.key_id = "
                        "ps.playlist_key WHERE p.name = ? AND p.instrument_key = ? AND ps.name = ?",
                        {playlistName, static_cast<long long>(instrument), songName})
                .empty();
}

std::int32_t RenamePlaylistSong(Database& database, const std::string& playlistKeyId, const std::string& oldName,
                                const std::string& newName)
{
    std::int64_t key = 0;
    if (!ParseKey(playlistKeyId, key, "RenamePlaylistSong"))
        return Sqlite::kMisuse;
    // The new name is bound before the old one. Both are strings, so swapping them would compile
    // and rename in the wrong direction.
    return database.execute("UPDATE Playlist_Songs SET name = ? WHERE name = ? AND playlist_key = ?",
                            {newName, oldName, static_cast<long long>(key)}, nullptr, nullptr);
}

// The remaining songs keep their idx: deleting the middle one of 0, 1 and 2 leaves 0 and 2.
// Reading in idx order still works with such a gap.
std::int32_t DeletePlaylistSong(Database& database, const std::string& playlistKeyId, const std::string& songName)
{
    std::int64_t key = 0;
    if (!ParseKey(playlistKeyId, key, "DeletePlaylistSong"))
        return Sqlite::kMisuse;
    return database.execute("DELETE FROM Playlist_Songs WHERE name = ? AND playlist_key = ?",
                            {songName, static_cast<long long>(key)}, nullptr, nullptr);
}
} // namespace TagPlaylistQueries

std::vector<TagEntry> PresetBrowserModel::GetTags(bool menuOnly)
{
    return TagPlaylistQueries::GetTags(mDatabase, menuOnly);
}

// Drops the result code, as do the other void methods below. A caller that must know whether a
// write succeeded has to call the TagPlaylistQueries function itself.
void PresetBrowserModel::DeleteUnknownTags()
{
    TagPlaylistQueries::DeleteUnknownTags(mDatabase);
}

std::vector<std::string> PresetBrowserModel::GetPresetTagNames(const std::string& filePath)
{
    return TagPlaylistQueries::GetPresetTagNames(mDatabase, filePath);
}

std::string PresetBrowserModel::GetTagKeyId(const std::string& name)
{
    return TagPlaylistQueries::GetTagKeyId(mDatabase, name);
}

std::string PresetBrowserModel::GetTagNameFromDisplayName(const std::string& displayName)
{
    return TagPlaylistQueries::GetTagNameFromDisplayName(mDatabase, displayName);
}

void PresetBrowserModel::AddTag(const std::string& name, const std::string& displayName, int idx, bool showInMenu,
                                const std::string& color)
{
    TagPlaylistQueries::AddTag(mDatabase, name, displayName, idx, showInMenu, color);
}

void PresetBrowserModel::UpdateTag(const std::string& keyId, const std::string& name, const std::string& displayName,
                                   int idx, bool showInMenu, const std::string& color)
{
    TagPlaylistQueries::UpdateTag(mDatabase, keyId, name, displayName, idx, showInMenu, color);
}

void PresetBrowserModel::SetTagShowInMenu(const std::string& keyId, bool show)
{
    TagPlaylistQueries::SetTagShowInMenu(mDatabase, keyId, show);
}

std::vector<std::string> PresetBrowserModel::GetPlaylistNames(const std::string& instrumentKey)
{
    return TagPlaylistQueries::GetPlaylistNames(mDatabase, instrumentKey);
}

void PresetBrowserModel::AddPlaylist(const std::string& name, const std::string& instrumentKey, int idx)
{
    TagPlaylistQueries::AddPlaylist(mDatabase, name, instrumentKey, idx);
}

void PresetBrowserModel::TouchPlaylist(const std::string& name)
{
    TagPlaylistQueries::TouchPlaylist(mDatabase, name);
}

// The returned text is the key that DeletePlaylist and the song methods take. An empty result
// should be checked before it is passed on, as it means that no playlist was found.
std::string PresetBrowserModel::GetPlaylistKeyId(const std::string& name, const std::string& instrumentKey)
{
    return TagPlaylistQueries::GetPlaylistKeyId(mDatabase, name, instrumentKey);
}

void PresetBrowserModel::DeletePlaylist(const std::string& keyId)
{
    TagPlaylistQueries::DeletePlaylist(mDatabase, keyId);
}

void PresetBrowserModel::ClearPlaylistPresets(const std::string& keyId)
{
    TagPlaylistQueries::ClearPlaylistPresets(mDatabase, keyId);
}

void PresetBrowserModel::AddPlaylistSong(const std::string& playlistKeyId, const std::string& songName, int idx)
{
    TagPlaylistQueries::AddPlaylistSong(mDatabase, playlistKeyId, songName, idx);
}

void PresetBrowserModel::SetPlaylistSongIndex(const std::string& playlistKeyId, const std::string& songName, int idx)
{
    TagPlaylistQueries::SetPlaylistSongIndex(mDatabase, playlistKeyId, songName, idx);
}

std::string PresetBrowserModel::GetPlaylistSongKeyId(const std::string& playlistKeyId, const std::string& songName)
{
    return TagPlaylistQueries::GetPlaylistSongKeyId(mDatabase, playlistKeyId, songName);
}

// Works without a playlist key, unlike the other song methods here, which need the text from
// GetPlaylistKeyId.
bool PresetBrowserModel::PlaylistSongExists(const std::string& playlistName, const std::string& instrumentKey,
                                            const std::string& songName)
{
    return TagPlaylistQueries::PlaylistSongExists(mDatabase, playlistName, instrumentKey, songName);
}

void PresetBrowserModel::RenamePlaylistSong(const std::string& playlistKeyId, const std::string& oldName,
                                            const std::string& newName)
{
    TagPlaylistQueries::RenamePlaylistSong(mDatabase, playlistKeyId, oldName, newName);
}
} // namespace Veloran::JuceVeloranLib
