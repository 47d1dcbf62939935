// Creating, renaming, duplicating, deleting and reordering playlists, songs
// and presets, the clipboard of preset rows, and the removal of rows whose
// playlist folder has gone. Every change goes through the playlist's file,
// which keeps the database rows in step; exceptions of the file layer end
// the operation with a logged failure.

#include "basictools/Log.h"
#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "juceveloranlib/src/PresetBrowser/Database.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserController.h"
#include "juceveloranlib/src/PresetBrowser/UserFiles/JsonFile.h"
#include "juceveloranlib/src/UserPresets/PlaylistController.h"

#include <boost/filesystem/operations.hpp>

#include <algorithm>
#include <ctime>
#include <exception>
#include <stdexcept>

namespace Veloran::JuceVeloranLib
{
namespace fs = boost::filesystem;

namespace
{
constexpr const char* kGuiChannel = "gui";
constexpr const char* kFileChannel = "GUI";
constexpr const char* kNewSongName = "New Song";
// The test goes byte by byte, so letters outside ASCII are refused along with the slash and
// backslash that would split a name into several folders.
constexpr const char* kAllowedNameCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._- (){}[]&'";

// Only what() reaches the log; the caller decides what the user sees and whether the operation
// goes on.
void LogFailure(const char* operation, const std::exception& error)
{
    VLOG(kGuiChannel, kLogError, "Veloran::JuceVeloranLib::PlaylistController::", operation, " failed: ", error.what());
}

// An edit of a playlist's files that says why it failed: a throw is logged
// under `operation` and shown as `failed`. False where the edit did not happen.
template <typename Edit>
bool EditOrExplain(const char* operation, const char* failed, std::string& error, Edit edit)
{
    try
    {
        // When the edit itself returns false, its own text in `error` stays as it set it. The
        // general text `failed` replaces it only after a throw, and the details of that throw go
        // to the log.
        return edit();
    }
    catch (const std::exception& failure)
    {
        LogFailure(operation, failure);
        error = failed;
        return false;
    }
}

bool PathExists(const fs::path& path)
{
    // symlink_status does not follow links, so a link whose target is gone still counts as present
    // and keeps its name taken. A path that cannot be examined counts as absent.
    boost::system::error_code code;
    const fs::file_status status = fs::symlink_status(path, code);
    return !code && fs::exists(status);
}

// Moves the chosen entries to the front of [p, end) and, for a target of at
// least 0, the others to the front of [begin, p): the chosen ones land
// directly behind the entry that was at the target position.
template <class T, class Chosen>
void MoveBehind(std::vector<T>& items, std::int32_t target, Chosen chosen)
{
    // The sum is formed in 64 bits, since target + 1 would overflow for the largest 32-bit value.
    // Clamping makes a target past the end mean the end, and one below -1 the front. With A, B, C,
    // D, A chosen and target 1, p is 2: C, D holds nothing chosen, A, B becomes B, A, and the
    // result is B, A, C, D. With D chosen and target 0, p is 1 and the result is A, D, B, C.
    const auto p = static_cast<std::ptrdiff_t>(
        std::clamp<std::int64_t>(std::int64_t{target} + 1, 0, static_cast<std::int64_t>(items.size())));
    // Chosen entries from behind p gather at p and those from before it end at p, so together they
    // form one block. Stable partitions keep the old order inside that block and among the others.
    std::stable_partition(items.begin() + p, items.end(), chosen);
    if (target >= 0)
        std::stable_partition(items.begin(), items.begin() + p, [&](const T& item) { return !chosen(item); });
}
} // namespace

// An empty result means the name is accepted. The checks run from ValidateName over the length,
// counted in bytes, to the characters, and the first that fails supplies the text. Callers assign
// the result straight to their `error`, which also clears a text left from before.
std::string PlaylistController::CheckEnteredName(const std::string& name, const std::string& noun)
{
    const std::int32_t code = ValidateName(name);
    if (code != 0)
        return GetNameValidationMessage(code, noun);
    if (name.size() > static_cast<std::size_t>(kMaxNameLength))
        return "This " + noun + " name cannot be longer than " + std::to_string(kMaxNameLength) + " characters.";
    if (name.find_first_not_of(kAllowedNameCharacters) != std::string::npos)
        return "This " + noun + " name holds a character that is not allowed.";
    return {};
}

// Numbers are appended to the name as given, not to the last candidate: with "Live" and "Live (1)"
// taken the result is "Live (2)". The loop ends only when `taken` says no, so `taken` has to turn
// false for some number.
std::string PlaylistController::UniqueName(const std::string& name,
                                           const std::function<bool(const std::string&)>& taken)
{
    if (!taken(name))
        return name;
    for (std::uint32_t k = 1;; ++k)
    {
        const std::string candidate = name + " (" + std::to_string(k) + ")";
        if (!taken(candidate))
            return candidate;
    }
}

// The file object is built for the instrument selected at the time of the call. The operations
// here open a new one for their own edit and let it go afterwards, so no edited document is kept
// between two calls.
std::unique_ptr<PlaylistFile> PlaylistController::OpenPlaylistFile(const std::string& name)
{
    return std::make_unique<PlaylistFile>(name, mInstrumentName, &mUserFiles);
}

// The order of the rows is kept, because the position below a song's header tells which song a
// preset belongs to. A header row fills in nothing but the song's name; path and uuid stay empty
// there.
std::vector<PlaylistRow> PlaylistController::ToFileRows(const std::vector<Row>& rows) const
{
    std::vector<PlaylistRow> converted;
    converted.reserve(rows.size());
    for (const Row& row : rows)
    {
        PlaylistRow file;
        file.mIsSong = row.isSong;
        if (row.isSong)
        {
            file.mSongName = row.song.name;
        }
        else
        {
            file.mSongName = row.preset.songName;
            file.mPresetName = row.preset.name;
            file.mFullPath = row.preset.filePath;
            file.mUuid = row.preset.uuid;
        }
        converted.push_back(std::move(file));
    }
    return converted;
}

// ---------------------------------------------------------------- playlists

bool PlaylistController::CreatePlaylist(std::string& name, std::string& error)
{
    // Counted before the name is checked, so refused names are reported too.
    SendStats("Add", name);
    error = CheckEnteredName(name, GetPlaylistNoun());
    if (!error.empty())
        return false;
    // The lock is held from the search for a free name until the method returns. Released between
    // search and save, it would let another holder take the name that was just found free.
    auto lock = mUserFiles.LockFiles();
    const bool created = EditOrExplain("CreatePlaylist", "The playlist could not be created.", error, [&] {
        // A folder without its row is a playlist too: the next scan lists it.
        name = UniqueName(name, [this](const std::string& candidate) {
            return PlaylistExists(candidate) || PathExists(GetPlaylistsFolder() / candidate);
        });
        // `name` already holds the numbered form here, and the caller gets it back through the
        // reference: entering "Live" may create "Live (1)".
        std::unique_ptr<PlaylistFile> file = OpenPlaylistFile(name);
        // A false from Save ends the edit without a throw, so the text set here is the one the
        // user sees.
        if (!file->Save(false))
        {
            error = "The playlist could not be written.";
            return false;
        }
        return true;
    });
    if (!created)
        return false;
    // The list is rebuilt only after the file is written, so that it can show the new playlist.
    RefreshPlaylistList();
    return true;
}

bool PlaylistController::RenamePlaylist(const std::string& oldName, const std::string& newName, std::string& error)
{
    // An unchanged name counts as success and touches nothing. Without this early return the test
    // for an existing playlist below would refuse it.
    if (newName == oldName)
        return true;
    if (!PlaylistExists(oldName))
    {
        error = "This playlist does not exist";
        return false;
    }
    if (PlaylistExists(newName))
    {
        error = "This playlist already exists";
        return false;
    }
    error = CheckEnteredName(newName, GetPlaylistNoun());
    if (!error.empty())
        return false;
    auto lock = mUserFiles.LockFiles();
    const bool renamed = EditOrExplain("RenamePlaylist", "The playlist could not be renamed.", error, [&] {
        std::unique_ptr<PlaylistFile> file = OpenPlaylistFile(oldName);
        file->Rename(newName);
        file->Save(false);
        // The files carry the new name by now, so the row is addressed by that one. A throw in
        // here still reports the whole rename as failed.
        mBrowser.GetModel().TouchPlaylist(newName);
        return true;
    });
    // The refresh comes before the test of the result: a throw after Rename can leave the playlist
    // under its new name, and the list has to show what is really there.
    RefreshPlaylistList();
    if (!renamed)
        return false;
    // The current playlist is remembered by name. Without this step mCurrentPlaylist would go on
    // naming a playlist that has just been renamed away.
    if (oldName == mCurrentPlaylist)
        SetCurrentPlaylist(newName);
    return true;
}

bool PlaylistController::DuplicatePlaylist(const std::string& source, const std::string& newName, std::string& error)
{
    if (newName == source)
    {
        error = "You must select a different name";
        return false;
    }
    if (!PlaylistExists(source))
    {
        error = "This playlist you try to duplicate does not exist";
        return false;
    }
    // A folder without a database row blocks the name as well, because the copy would otherwise be
    // written into a folder that already has content. Unlike CreatePlaylist, a taken name is
    // refused here and not numbered.
    if (PlaylistExists(newName) || PathExists(GetPlaylistsFolder() / newName))
    {
        error = "This playlist already exists";
        return false;
    }
    error = CheckEnteredName(newName, GetPlaylistNoun());
    if (!error.empty())
        return false;
    auto lock = mUserFiles.LockFiles();
    const bool duplicated = EditOrExplain("DuplicatePlaylist", "The playlist could not be duplicated.", error, [&] {
        std::unique_ptr<PlaylistFile> file = OpenPlaylistFile(source);
        PlaylistFile copy = file->Duplicate(newName);
        copy.Save(true);
        return true;
    });
    RefreshPlaylistList();
    if (!duplicated)
        return false;
    // The copy becomes the current playlist even if the source was not the current one.
    SetCurrentPlaylist(newName);
    return true;
}

bool PlaylistController::DeletePlaylist(const std::string& name)
{
    // Only ValidateName is asked, not the stricter CheckEnteredName. A playlist whose name is too
    // long or holds characters not allowed for new names can therefore still be deleted.
    const std::int32_t code = ValidateName(name);
    if (code != 0)
    {
        VLOG(kGuiChannel, kLogError,
             SourcePositionPrefix(__FILE__, __LINE__, "Veloran::JuceVeloranLib::PlaylistController::DeletePlaylist"),
             "Error: ", GetNameValidationMessage(code, GetPlaylistNoun()));
        return false;
    }
    auto lock = mUserFiles.LockFiles();
    try
    {
        // The file object is a temporary that lives until the end of this statement.
        OpenPlaylistFile(name)->DeleteFiles();
    }
    catch (const std::exception& failure)
    {
        LogFailure("DeletePlaylist", failure);
        return false;
    }
    RefreshPlaylistList();
    return true;
}

// `idx` is matched against the stored idx of the entries, while `targetPosition` is a place in
// mPlaylists. The list is reordered in memory first, then the entries are numbered by their new
// place and written out. With A, B, C numbered 0, 1, 2, moving idx 0 to target 2 gives B, C, A,
// numbered 0, 1, 2 again.
void PlaylistController::MovePlaylist(std::int32_t idx, std::int32_t targetPosition)
{
    MoveBehind(mPlaylists, targetPosition, [idx](const PlaylistEntry& entry) { return entry.idx == idx; });
    auto lock = mUserFiles.LockFiles();
    Database& database = mBrowser.GetModel().mDatabase;
    for (std::size_t i = 0; i < mPlaylists.size(); ++i)
    {
        PlaylistEntry& entry = mPlaylists[i];
        entry.idx = static_cast<std::int32_t>(i);
        // The try block sits inside the loop so that one playlist that cannot be opened or saved
        // is logged and the others still get their new number.
        try
        {
            std::unique_ptr<PlaylistFile> file = OpenPlaylistFile(entry.name);
            file->GetData().idx = entry.idx;
            file->Save(false);
            std::string key;
            // A playlist whose key does not pass TrySqlKey gets its number in the file alone. The
            // test also guards std::stoll, which throws for text that is no number.
            if (TrySqlKey(file->GetKey(), key))
                database.execute("UPDATE Playlists_V2 SET idx = ? WHERE key_id = ?", {entry.idx, std::stoll(key)},
                                 nullptr, nullptr);
        }
        catch (const std::exception& failure)
        {
            LogFailure("MovePlaylist", failure);
        }
    }
    if (mMenu != nullptr)
        mMenu->Refresh(true);
}

std::string PlaylistController::GetCurrentPlaylistInfo()
{
    if (mCurrentPlaylist.empty())
        return {};
    std::string text;
    try
    {
        std::unique_ptr<PlaylistFile> file = OpenPlaylistFile(mCurrentPlaylist);
        const std::size_t count = file->GetData().songs.size();
        // The plural starts at two, so an empty playlist reads "0 Song" and one with a single
        // entry "1 Song".
        text = std::to_string(count) + " Song" + (count >= 2 ? "s" : "");
        std::string key;
        // Without a usable key there is no row to ask for the time, and the song count alone is
        // the answer.
        if (!TrySqlKey(file->GetKey(), key))
            return text;
        std::uint64_t stamp = 0;
        bool found = false;
        Statement query(mBrowser.GetModel().mDatabase, "SELECT last_change FROM Playlists_V2 WHERE key_id = ?");
        if (query.BindAll({std::stoll(key)}) && query.Next())
        {
            const std::string value = query.ColumnText(0);
            // The column is read as text and accepted only if it consists of digits. The limit of
            // 19 digits keeps std::stoull from overflowing, as a 64-bit unsigned value holds any
            // 19-digit number.
            found = !value.empty() && value.find_first_not_of("0123456789") == std::string::npos && value.size() <= 19;
            if (found)
                stamp = std::stoull(value);
        }
        // No usable time: the song count alone.
        if (!found)
            return text;
        text += " - Last updated on ";
        const auto seconds = static_cast<std::time_t>(stamp);
        std::tm local{};
        // localtime_r writes into the caller's own buffer, where localtime would share a static
        // one between threads. It returns null when the year cannot be represented.
        if (::localtime_r(&seconds, &local) == nullptr)
            throw std::runtime_error("no local time for " + std::to_string(stamp));
        char formatted[64] = {};
        // A four-digit year makes 18 characters, well inside the 64 bytes. strftime returns 0 when
        // the text does not fit, and the buffer must not be used then.
        if (std::strftime(formatted, sizeof(formatted), "%d/%m/%Y - %H:%M", &local) == 0)
            throw std::runtime_error("time not formatted");
        text += formatted;
    }
    catch (const std::exception& failure)
    {
        VLOG(kGuiChannel, kLogError,
             SourcePositionPrefix(__FILE__, __LINE__,
                                  "Veloran::JuceVeloranLib::PlaylistController::GetCurrentPlaylistInfo"),
             "[PlaylistController] Error : GetCurrentPlaylistInfo() could not get the right time ", failure.what());
    }
    return text;
}

// This goes through the rows of all instruments, not only the selected one, and forms the expected
// folder from the instrument and name of each row.
void PlaylistController::RemoveMissingPlaylists()
{
    auto lock = mUserFiles.LockFiles();
    PresetBrowserModel& model = mBrowser.GetModel();
    // Keys are collected first and deleted after the inner scope has ended the query, so that no
    // row is removed from the table while the loop is still stepping through it.
    std::vector<std::string> gone;
    {
        Statement query(model.mDatabase, "SELECT key_id, name, instrument_key FROM Playlists_V2");
        while (query.Next())
        {
            const std::string name = query.ColumnText(1);
            // A negative key is raised to 0 before the cast; -3 would otherwise turn into a huge
            // unsigned number.
            const auto instrument = static_cast<std::uint32_t>(std::max<std::int64_t>(query.ColumnInt64(2), 0));
            const std::string instrumentName = ::Veloran::JuceVeloranLib::GetInstrumentName(instrument, true);
            // A row whose name cannot be a folder of its own has no folder.
            const bool present = IsSafePathComponent(name) && IsSafePathComponent(instrumentName) &&
                                 PathExists(GetPresetsRoot() / instrumentName / kPlaylistsFolderName / name);
            if (!present)
                gone.push_back(query.ColumnText(0));
        }
    }
    for (const std::string& key : gone)
        model.DeletePlaylist(key);
    // Without a removed row there is nothing new to show, so no refresh is posted.
    if (!gone.empty())
        PostRefresh();
}

// ---------------------------------------------------------------- songs

bool PlaylistController::CreateSong(const std::string& playlist, const std::string& name, std::string& error)
{
    error = CheckEnteredName(name, GetSongNoun(false));
    if (!error.empty())
        return false;
    auto lock = mUserFiles.LockFiles();
    const bool created = EditOrExplain("CreateSong", "The song could not be created.", error, [&] {
        const std::string instrumentKey = InstrumentKeyOfName();
        // Song names have to be free only within this playlist and instrument; the same name may
        // stand in another playlist. A clash is numbered, but `name` is constant here, so the
        // caller does not learn the final form.
        const std::string unique = UniqueName(name, [&](const std::string& candidate) {
            return mBrowser.GetModel().PlaylistSongExists(playlist, instrumentKey, candidate);
        });
        std::unique_ptr<PlaylistFile> file = OpenPlaylistFile(playlist);
        file->AddSong(unique, -1);
        file->Save(false);
        return true;
    });
    if (!created)
        return false;
    // Reached only after a successful save, so a failed edit causes no notice of a change.
    OnPlaylistModified(playlist);
    return true;
}

// Both names are looked up in the database before the file is opened. A name already in use is
// refused and not numbered, since DeleteSongs and MoveSongs find songs in the document by name and
// could not tell two equal ones apart.
bool PlaylistController::RenameSong(const std::string& playlist, const std::string& oldName, const std::string& newName,
                                    std::string& error)
{
    if (newName == oldName)
        return true;
    PresetBrowserModel& model = mBrowser.GetModel();
    const std::string instrumentKey = InstrumentKeyOfName();
    if (!model.PlaylistSongExists(playlist, instrumentKey, oldName))
    {
        error = "This song does not exist";
        return false;
    }
    if (model.PlaylistSongExists(playlist, instrumentKey, newName))
    {
        error = "This song already exists";
        return false;
    }
    error = CheckEnteredName(newName, GetSongNoun(false));
    if (!error.empty())
        return false;
    auto lock = mUserFiles.LockFiles();
    const bool renamed = EditOrExplain("RenameSong", "The song could not be renamed.", error, [&] {
        std::unique_ptr<PlaylistFile> file = OpenPlaylistFile(playlist);
        file->RenameSong(oldName, newName);
        file->Save(false);
        return true;
    });
    if (!renamed)
        return false;
    OnPlaylistModified(playlist);
    return true;
}

void PlaylistController::DeleteSongs(const std::set<std::int32_t>& rows)
{
    if (mCurrentPlaylist.empty())
        return;
    auto lock = mUserFiles.LockFiles();
    // The file is opened anew for each song and the try block is inside the loop: a song that
    // cannot be deleted is logged, and the next one starts from what was last saved.
    for (const Song& song : GetSongsOfRows(rows))
    {
        // Preset rows carry the empty song.
        if (song.name.empty())
            continue;
        try
        {
            std::unique_ptr<PlaylistFile> file = OpenPlaylistFile(mCurrentPlaylist);
            file->DeleteSong(song.name);
            // The songs after it moved up one place in the file: their rows
            // follow, or song positions (program changes) would miss them.
            for (const JsonData::Song& each : file->GetData().songs)
                mBrowser.GetModel().SetPlaylistSongIndex(file->GetKey(), each.name, each.idx);
            file->Save(true);
        }
        catch (const std::exception& failure)
        {
            LogFailure("DeleteSongs", failure);
        }
    }
    // Runs once after the loop, when the rows of all the deleted songs can be dealt with together.
    mBrowser.DeleteOrphanEntries(true);
}

void PlaylistController::MoveSongs(const std::vector<Song>& songs, std::int32_t targetPosition)
{
    if (mCurrentPlaylist.empty())
        return;
    // Songs are matched by idx and key together. The match must happen before the loop below
    // renumbers mSongs, because the idx values in `songs` are those from before the move.
    const auto given = [&songs](const Song& song) {
        return std::any_of(songs.begin(), songs.end(),
                           [&](const Song& each) { return each.idx == song.idx && each.key == song.key; });
    };
    MoveBehind(mSongs, targetPosition, given);
    auto lock = mUserFiles.LockFiles();
    try
    {
        std::unique_ptr<PlaylistFile> file = OpenPlaylistFile(mCurrentPlaylist);
        // A reference into the file's own document, so that the new numbers and the new order are
        // what Save writes. A copy would lose them.
        auto& documentSongs = file->GetData().songs;
        for (std::size_t i = 0; i < mSongs.size(); ++i)
        {
            Song& song = mSongs[i];
            song.idx = static_cast<std::int32_t>(i);
            // The document's songs are still in their old order here, so position i in mSongs says
            // nothing about their place; they are found by name.
            for (JsonData::Song& entry : documentSongs)
            {
                if (entry.name == song.name)
                    entry.idx = song.idx;
            }
            mBrowser.GetModel().SetPlaylistSongIndex(file->GetKey(), song.name, song.idx);
        }
        // Numbers alone do not move the entries. Sorting brings the document's order in line with
        // idx, and AddPresetsToLastSong relies on that order when it takes the last entry as the
        // last song.
        std::stable_sort(documentSongs.begin(), documentSongs.end(),
                         [](const JsonData::Song& a, const JsonData::Song& b) { return a.idx < b.idx; });
        file->Save(false);
    }
    catch (const std::exception& failure)
    {
        LogFailure("MoveSongs", failure);
    }
}

// ---------------------------------------------------------------- presets

void PlaylistController::AddPresetsToPlaylist(const std::vector<std::string>& paths, const std::string& playlist)
{
    auto lock = mUserFiles.LockFiles();
    try
    {
        std::unique_ptr<PlaylistFile> file = OpenPlaylistFile(playlist);
        // All paths go into one document that is saved once. A throw for one of them skips the
        // save for the whole batch.
        for (const std::string& path : paths)
            file->AddPresetToEnd(path);
        file->Save(true);
    }
    catch (const std::exception& failure)
    {
        LogFailure("AddPresetsToPlaylist", failure);
    }
    // Called after a failure too, so that the view is brought up to date with whatever the attempt
    // left behind.
    OnPlaylistModified(playlist);
}

void PlaylistController::AddPresetsToLastSong(const std::vector<PresetDataId>& records, const std::string& playlist)
{
    auto lock = mUserFiles.LockFiles();
    try
    {
        std::unique_ptr<PlaylistFile> file = OpenPlaylistFile(playlist);
        for (const PresetDataId& record : records)
        {
            const std::string path = mBrowser.GetPresetFilePath(record, false);
            // A record for which no file path is found is passed over, and the rest are still
            // added.
            if (path.empty())
                continue;
            auto& songs = file->GetData().songs;
            // An empty playlist gets one new song for the first record; from then on the list is
            // no longer empty and back() finds that song. Three records added to an empty playlist
            // thus end up together in one "New Song".
            JsonData::Song& song = songs.empty() ? file->AddSong(kNewSongName, -1) : songs.back();
            file->AddPresetToSong(path, song);
        }
        file->Save(true);
    }
    catch (const std::exception& failure)
    {
        LogFailure("AddPresetsToLastSong", failure);
    }
    OnPlaylistModified(playlist);
}

// The uuid picks the preset, so two presets of the same name stay apart. `oldName` serves only to
// spot an unchanged name. There is no test for a clash, because presets lie in folders named by
// their uuid and may share a name.
bool PlaylistController::RenamePreset(const std::string& playlist, const std::string& oldName, const std::string& uuid,
                                      const std::string& newName, std::string& error)
{
    if (newName == oldName)
        return true;
    error = CheckEnteredName(newName, GetPresetNoun(false));
    if (!error.empty())
        return false;
    auto lock = mUserFiles.LockFiles();
    const bool renamed = EditOrExplain("RenamePreset", "The preset could not be renamed.", error, [&] {
        std::unique_ptr<PlaylistFile> file = OpenPlaylistFile(playlist);
        if (!file->RenamePreset(uuid, newName))
        {
            error = "This preset does not exist.";
            return false;
        }
        file->Save(false);
        return true;
    });
    if (!renamed)
        return false;
    OnPlaylistModified(playlist);
    return true;
}

void PlaylistController::DeletePresets(const std::set<std::int32_t>& rows)
{
    if (mCurrentPlaylist.empty())
        return;
    std::vector<PlaylistPresetItem> items;
    std::set<std::string> uuids;
    for (const Preset& preset : GetPresetsOfRows(rows))
    {
        // Without a uuid an item could not be told from others in the file or the clipboard.
        if (preset.uuid.empty())
            continue;
        items.push_back({preset.filePath, preset.uuid});
        uuids.insert(preset.uuid);
    }
    // A paste copies from the path kept in the clipboard row, and deletion takes that file away.
    // The rows are therefore dropped from the clipboard first, while other copied rows remain.
    mClipboard.erase(std::remove_if(mClipboard.begin(), mClipboard.end(),
                                    [&](const Row& row) { return !row.isSong && uuids.count(row.preset.uuid) != 0; }),
                     mClipboard.end());
    auto lock = mUserFiles.LockFiles();
    try
    {
        std::unique_ptr<PlaylistFile> file = OpenPlaylistFile(mCurrentPlaylist);
        file->DeletePresets(items);
        file->Save(true);
    }
    catch (const std::exception& failure)
    {
        LogFailure("DeletePresets", failure);
    }
}

void PlaylistController::MovePresets(const std::vector<Preset>& presets, std::int32_t targetRow)
{
    if (mCurrentPlaylist.empty() || mRows.empty())
        return;
    std::set<std::string> uuids;
    for (const Preset& preset : presets)
        uuids.insert(preset.uuid);
    const auto given = [&uuids](const Row& row) { return !row.isSong && uuids.count(row.preset.uuid) != 0; };
    // The move is done on a copy. mRows stays as it is, so a failed save leaves the rows in memory
    // unchanged.
    std::vector<Row> rows = mRows;
    // Above the first header a preset would belong to no song and drop out
    // of the playlist: the top is directly below the first header.
    MoveBehind(rows, std::max(targetRow, 0), given);
    auto lock = mUserFiles.LockFiles();
    try
    {
        std::unique_ptr<PlaylistFile> file = OpenPlaylistFile(mCurrentPlaylist);
        file->SetFromRows(ToFileRows(rows));
        file->Save(true);
    }
    catch (const std::exception& failure)
    {
        LogFailure("MovePresets", failure);
    }
}

void PlaylistController::CopyRows(const std::set<std::int32_t>& rows)
{
    // The old content goes first, so copying a selection of nothing but song headers leaves an
    // empty clipboard.
    mClipboard.clear();
    // The set runs in ascending order, so the clipboard keeps the order of the list whatever the
    // order of selection. Whole rows are stored by value and survive a rebuild of mRows.
    for (std::int32_t row : rows)
    {
        if (row >= 0 && static_cast<std::size_t>(row) < mRows.size() && !mRows[static_cast<std::size_t>(row)].isSong)
            mClipboard.push_back(mRows[static_cast<std::size_t>(row)]);
    }
}

bool PlaylistController::PasteCopiedElements(std::int32_t position, const std::string& targetPlaylist)
{
    if (mClipboard.empty())
        return false;
    std::vector<Row> rows;
    // A named target has its rows read afresh; without one the rows of the current playlist are
    // used. The list of songs is required by RebuildRows but not needed here.
    std::string target = targetPlaylist;
    if (!target.empty())
    {
        std::vector<Song> songs;
        RebuildRows(target, songs, rows);
    }
    else
    {
        if (mCurrentPlaylist.empty())
            return false;
        target = mCurrentPlaylist;
        rows = mRows;
    }
    if (!IsSafePathComponent(target))
        return false;
    // The place is checked before anything is copied: a refused paste leaves
    // no copies behind. Without a song no row could take the copies.
    std::size_t insert = rows.size();
    // The copies go behind the row at `position`, and never above the first header. With five
    // rows, position 0 gives 1, 3 gives 4, and 4 gives 5, the end; 5 gives 6 and is refused below.
    if (position != kAppendPosition)
        insert = position < 1 ? 1u : static_cast<std::size_t>(position) + 1;
    if (rows.empty() || insert > rows.size())
        return false;

    // The copies go straight into the folder of the song they land in.
    std::string songName;
    // The search goes upwards from the row above the gap to the nearest header. For S1, P1, S2 and
    // insert 2 it passes P1 and finds S1. Counting i down to 1 and reading i - 1 keeps the
    // unsigned index from wrapping.
    for (std::size_t i = insert; i > 0; --i)
    {
        if (rows[i - 1].isSong)
        {
            songName = rows[i - 1].song.name;
            break;
        }
    }

    auto lock = mUserFiles.LockFiles();
    const fs::path playlistFolder = GetPlaylistsFolder() / target;
    std::vector<Row> copies;
    for (const Row& source : mClipboard)
    {
        Row copy = source;
        // A uuid of its own for each copy lets the same clipboard be pasted repeatedly: the
        // folders do not collide, and moving or deleting one copy does not hit another.
        const std::string uuid = GenerateUniqueId(kPresetUuidModel);
        const fs::path from(source.preset.filePath);
        const std::string fileName = source.preset.name;
        if (!IsSafePathComponent(songName) || !IsSafePathComponent(fileName))
        {
            VLOG(kFileChannel, kLogError, "[PlaylistController::PasteCopiedElements] refused preset ",
                 source.preset.filePath);
            return false;
        }
        const fs::path folder = playlistFolder / songName / uuid;
        const fs::path destination = folder / fileName;
        // The content is first copied under a hidden name and then renamed within the same folder,
        // so the final name does not appear before the copy is complete.
        const fs::path partial = folder / ("." + fileName + ".part");
        boost::system::error_code code;
        fs::create_directories(folder, code);
        // Each step runs only if the one before left `code` clear, so the first error is the one
        // logged.
        if (!code)
            fs::copy_file(from, partial, fs::copy_options::overwrite_existing, code);
        if (!code)
            fs::rename(partial, destination, code);
        if (code)
        {
            VLOG(kFileChannel, kLogError,
                 "[PlaylistController::PasteCopiedElements] Failed to copy file : ", from.string(), " to ",
                 destination.string(), " : ", code.message());
            boost::system::error_code ignored;
            // The folder was made for this copy under a new uuid and holds nothing else, so it can
            // be removed as a whole. A second error must not hide the first.
            fs::remove_all(folder, ignored);
            return false;
        }
        copy.preset.uuid = uuid;
        copy.preset.songName = songName;
        copy.preset.filePath = PathToUtf8String(destination, false);
        PresetDataId id;
        // A copy whose id cannot be read still goes into the playlist; it is merely not entered in
        // the database here.
        if (mUserFiles.ReadPresetId(copy.preset.filePath, id))
            mBrowser.AddPresetToDataBase(id, copy.preset.filePath, std::uint64_t{0}, true);
        copies.push_back(std::move(copy));
    }
    // The copies enter as one block in clipboard order. Only the local rows change; the playlist
    // takes them over through SetFromRows.
    rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(insert), copies.begin(), copies.end());
    try
    {
        std::unique_ptr<PlaylistFile> file = OpenPlaylistFile(target);
        file->SetFromRows(ToFileRows(rows));
        file->Save(true);
    }
    catch (const std::exception& failure)
    {
        LogFailure("PasteCopiedElements", failure);
        return false;
    }
    return true;
}
} // namespace Veloran::JuceVeloranLib
