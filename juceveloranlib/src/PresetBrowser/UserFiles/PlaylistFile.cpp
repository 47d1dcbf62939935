/*
 * Keeps one playlist in step across its JSON record, its database rows and a folder tree of preset
 * copies, laid out as instrument/Playlists/playlist/song/identifier/preset below the base. Opening
 * reads the record and makes sure that a playlist row exists; later methods reach that row through
 * the key obtained then. Adding a preset converts it into a hidden user copy inside the tree. The
 * editing methods change folders, rows and the record in memory, but the JSON file is written only
 * by Save. Paths are checked to lie inside the playlist before preset rows or files are removed
 * through them.
 */
#include "juceveloranlib/src/PresetBrowser/UserFiles/PlaylistFile.h"

#include "basictools/CException.h"
#include "basictools/JsonInteger.h"
#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "juceveloranlib/src/Preset/PresetFiles.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserModelTags.h"

#include <boost/filesystem/operations.hpp>

#include <algorithm>
#include <random>
#include <set>

namespace Veloran::JuceVeloranLib
{
namespace fs = boost::filesystem;

namespace JsonData
{
void to_json(nlohmann::json& json, const PlaylistPreset& preset)
{
    json = nlohmann::json{{"idx", preset.idx}, {"name", preset.name}, {"path", preset.path}, {"uuid", preset.uuid}};
}

void from_json(const nlohmann::json& json, PlaylistPreset& preset)
{
    // at throws on a missing key; ParseJsonFile catches that and refuses the whole record, so no
    // half-read playlist is taken over.
    GetIntegerTo(json.at("idx"), preset.idx);
    json.at("name").get_to(preset.name);
    json.at("path").get_to(preset.path);
    json.at("uuid").get_to(preset.uuid);
}

void to_json(nlohmann::json& json, const Song& song)
{
    json = nlohmann::json{{"idx", song.idx}, {"name", song.name}, {"presets", song.presets}};
}

void from_json(const nlohmann::json& json, Song& song)
{
    GetIntegerTo(json.at("idx"), song.idx);
    json.at("name").get_to(song.name);
    json.at("presets").get_to(song.presets);
}

void to_json(nlohmann::json& json, const Playlist& playlist)
{
    json = nlohmann::json{{"idx", playlist.idx},
                          {"instrument", playlist.instrument},
                          {"name", playlist.name},
                          {"songs", playlist.songs},
                          {"version", playlist.version}};
}

void from_json(const nlohmann::json& json, Playlist& playlist)
{
    GetIntegerTo(json.at("version"), playlist.version);
    // Files of the first version have no index.
    if (playlist.version > 1)
        GetIntegerTo(json.at("idx"), playlist.idx);
    else
        playlist.idx = 0;
    json.at("instrument").get_to(playlist.instrument);
    json.at("name").get_to(playlist.name);
    json.at("songs").get_to(playlist.songs);
}
} // namespace JsonData

namespace
{
constexpr const char* kGuiChannel = "GUI";
constexpr const char* kNewSongName = "New Song";
constexpr const char* kThisInstrument = "Corvane DORER";

// Callers rely on this not returning: the checks before it have no return of their own.
[[noreturn]] void ThrowBadName(const char* what, const std::string& name)
{
    VLOG("preset", kLogError, "[PlaylistFile] refused ", what, " name '", name, "'");
    throw CException(std::string("Invalid ") + what + " name: " + name, __FILE__, __LINE__);
}

std::string SlashText(const fs::path& path)
{
    return PathToUtf8String(path, false);
}

std::vector<std::string> SplitRelative(const std::string& relative)
{
    std::vector<std::string> parts;
    // Starts behind the leading slash, so /a/b gives a and b. The text must begin with one, since
    // its first character is skipped unseen.
    std::size_t start = 1;
    while (start <= relative.size())
    {
        std::size_t end = relative.find('/', start);
        if (end == std::string::npos)
            end = relative.size();
        parts.push_back(relative.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

void RenumberEntries(JsonData::Song& song)
{
    // Positions follow the vector order: after a removal 0, 2, 3 becomes 0, 1, 2.
    std::int32_t idx = 0;
    for (JsonData::PlaylistPreset& entry : song.presets)
        entry.idx = idx++;
}

// The identifier folder of a checked copy path (.../<song>/<uuid>/<preset>).
std::string UuidFolderOf(const std::string& relative)
{
    // In /I/Playlists/P/S/U/x the last but one of the six parts is U. Fewer than two parts give an
    // empty text, which equals no valid identifier.
    const std::vector<std::string> parts = SplitRelative(relative);
    return parts.size() >= 2 ? parts[parts.size() - 2] : std::string();
}

// A playlist copy is a user preset that the browser does not list; userOrigin
// tells whether it came from a user preset rather than a factory one.
void MakeHiddenUserPreset(PresetDataId& id, bool userOrigin)
{
    id.mPlaylistPreset = 1;
    id.mPlaylistPresetMappingInitialized = userOrigin;
    id.mFactory = false;
    id.mPackName = kUserBankName;
}
} // namespace

std::string GenerateUniqueId(const std::string& model)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::random_device source;
    std::mt19937 generator(source());
    std::string id = model;
    for (char& c : id)
    {
        // Only the percent signs are replaced, each by four random bits as one lower-case digit;
        // other characters stay, so a%-% may become a7-c.
        if (c == '%')
            c = kDigits[generator() & 0xFu];
    }
    return id;
}

bool IsValidPresetUuid(const std::string& uuid)
{
    // Four groups of four lower-case hex digits joined by dashes: 16 digits and 3 dashes make 19.
    if (uuid.size() != 19)
        return false;
    for (std::size_t i = 0; i < uuid.size(); ++i)
    {
        const char c = uuid[i];
        if (i % 5 == 4)
        {
            if (c != '-')
                return false;
        }
        else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

fs::path PlaylistFile::MakePath(const std::string& name, const std::string& instrument,
                                IUserFilesController* controller)
{
    // Runs while the base class is being constructed, so it must not rely on members. The names
    // are checked before they are joined, since .. or a slash would lead out of the intended
    // folder.
    if (!IsSafePathComponent(name))
        ThrowBadName("playlist", name);
    if (!IsSafePathComponent(instrument))
        ThrowBadName("instrument", instrument);
    return fs::path(PathToUtf8String(
        GetUserFilesBase(controller) / instrument / kPlaylistsFolderName / name / (name + kJsonExtension), true));
}

PlaylistFile::PlaylistFile(const std::string& name, const std::string& instrument, IUserFilesController* controller)
    : JsonFile<JsonData::Playlist>(MakePath(name, instrument, controller), controller)
{
    Init(instrument);
}

void PlaylistFile::Init(const std::string& instrument)
{
    // A null document means that nothing was parsed, as with a playlist just being created.
    if (mDocument.is_null())
        mData = JsonData::Playlist{};
    // A file of version 1 is raised here, so the next Save writes it with an idx. Name and
    // instrument come from the path and the caller, not from what the file says.
    mData.version = 2;
    mData.name = mName;
    mData.instrument = instrument;

    PresetBrowserModel& model = mController->GetModel();
    const std::string instrumentKey = GetInstrumentKeyText();
    mKey = model.GetPlaylistKeyId(mData.name, instrumentKey);
    // The key ties this object to its row; a missing row is added and its key looked up again. The
    // songs below are registered under it, so it has to be settled first.
    if (mKey.empty())
    {
        // Counted before the row is added: with three playlists the new one gets idx 3, behind 0,
        // 1 and 2.
        const std::uint64_t count = TagPlaylistQueries::CountPlaylists(model.mDatabase, instrumentKey);
        model.AddPlaylist(mData.name, instrumentKey, static_cast<std::int32_t>(count));
        mKey = model.GetPlaylistKeyId(mData.name, instrumentKey);
        mData.idx = static_cast<std::int32_t>(count);
    }
    for (const JsonData::Song& song : mData.songs)
        model.AddPlaylistSong(mKey, song.name, song.idx);
}

std::string PlaylistFile::GetInstrumentKeyText() const
{
    return std::to_string(GetInstrumentIndexFromKey(mData.instrument));
}

fs::path PlaylistFile::GetPlaylistFolder() const
{
    return GetUserFilesBase(mController) / mData.instrument / kPlaylistsFolderName / mData.name;
}

std::string PlaylistFile::RelativePlaylistPrefix() const
{
    // Ends with a slash so that playlist Set does not match the folder Set2.
    return "/" + mData.instrument + "/" + kPlaylistsFolderName + "/" + mData.name + "/";
}

std::string PlaylistFile::ContainedFullPath(const std::string& relative, const std::string& songName) const
{
    const std::string prefix = RelativePlaylistPrefix();
    // The component check matters beside the prefix: a path with .. parts could match the prefix
    // and still lead outside.
    if (!IsSafeRelativePath(relative) || relative.compare(0, prefix.size(), prefix) != 0)
        return {};
    // song / uuid / preset file, nothing more and nothing less.
    const std::vector<std::string> parts = SplitRelative(relative.substr(prefix.size() - 1));
    // The cut kept the slash that SplitRelative skips: /I/Playlists/P/S/U/x became /S/U/x, which
    // gives three parts.
    if (parts.size() != 3 || !IsValidPresetUuid(parts[1]))
        return {};
    // An empty songName accepts a copy under whatever song folder it lies.
    if (!songName.empty() && parts[0] != songName)
        return {};
    return GetUserFilesBaseText(mController) + relative;
}

// Drops entries whose copy cannot be used and returns the preset key of each one kept, by relative
// path. UpdateDatabase starts with this, so a Save that updates the database also writes the
// record without the dropped entries.
std::map<std::string, std::string> PlaylistFile::CheckPresets()
{
    std::map<std::string, std::string> keys;
    for (JsonData::Song& song : mData.songs)
    {
        std::vector<JsonData::PlaylistPreset> kept;
        kept.reserve(song.presets.size());
        for (JsonData::PlaylistPreset& entry : song.presets)
        {
            const std::string full = ContainedFullPath(entry.path);
            // A copy lies in its own identifier folder of this playlist; an
            // entry that points anywhere else is dropped untouched.
            if (full.empty() || !IsValidPresetUuid(entry.uuid) || UuidFolderOf(entry.path) != entry.uuid)
            {
                VLOG(kGuiChannel, kLogError, "[PlaylistFile::CheckPresets] refused preset entry : ", entry.path, " ",
                     entry.uuid);
                continue;
            }
            const std::string presetKey = mController->GetModel().GetPresetKeyId(full);
            boost::system::error_code code;
            const bool exists = fs::exists(fs::path(full), code) && !code;
            if (presetKey.empty() || !exists)
            {
                VLOG(kGuiChannel, kLogError,
                     "[PlaylistFile::CheckPresets] Couldn't find preset key or file : ", entry.path);
                // A row whose file is missing is deleted through the controller; a file without a
                // row is only dropped from the record.
                if (!presetKey.empty())
                    mController->DeletePreset(presetKey, full);
                continue;
            }
            // Stored before the move, which takes the path out of entry.
            keys[entry.path] = presetKey;
            kept.push_back(std::move(entry));
        }
        // song.presets still counts the moved-from entries, so a smaller kept means that something
        // was dropped.
        const bool lost = kept.size() != song.presets.size();
        song.presets = std::move(kept);
        if (lost)
            RenumberEntries(song);
    }
    return keys;
}

bool PlaylistFile::UpdateDatabase()
{
    std::map<std::string, std::string> keys = CheckPresets();
    std::string playlistLiteral;
    if (!TrySqlKey(mKey, playlistLiteral))
    {
        VLOG("database", kLogError, "[PlaylistFile::UpdateDatabase] playlist ", mData.name, " has no database row");
        return false;
    }
    const long long playlistKey = std::stoll(playlistLiteral);
    PresetBrowserModel& model = mController->GetModel();
    Database& database = model.mDatabase;
    ScopedTransaction transaction(database);
    // The rows are rebuilt from nothing, in the same transaction as the inserts; an early return
    // leaves it without Commit.
    model.ClearPlaylistPresets(mKey);

    // One row per copy; entries without a song or preset row, and a second
    // entry of one copy, are skipped instead of failing the whole set.
    Statement insert(database, "INSERT OR IGNORE INTO Playlist_Presets (preset_key, playlist_key, song_key, idx, "
                               "uuid) VALUES (?, ?, ?, ?, ?)");
    for (const JsonData::Song& song : mData.songs)
    {
        if (song.presets.empty())
            continue;
        std::string songLiteral;
        if (!TrySqlKey(model.GetPlaylistSongKeyId(mKey, song.name), songLiteral))
        {
            VLOG("database", kLogError, "[PlaylistFile::UpdateDatabase] song without a row: ", song.name);
            continue;
        }
        for (const JsonData::PlaylistPreset& entry : song.presets)
        {
            std::string presetLiteral;
            if (!TrySqlKey(keys[entry.path], presetLiteral))
                continue;
            insert.Reset();
            if (!insert.BindAll(
                    {std::stoll(presetLiteral), playlistKey, std::stoll(songLiteral), entry.idx, entry.uuid}) ||
                insert.Run() != Sqlite::kOk)
            {
                VLOG("database", kLogError, "[PlaylistFile::UpdateDatabase] insert failed for ", entry.path, ": ",
                     insert.GetError());
                return false;
            }
        }
    }
    return transaction.Commit();
}

// Returns a reference into the song vector, valid until a song is added or removed. A negative
// index means at the end: with two songs the new one gets idx 2.
JsonData::Song& PlaylistFile::AddSong(const std::string& songName, std::int32_t index)
{
    if (!IsSafePathComponent(songName))
        ThrowBadName("song", songName);
    // The folder first, so that a failure leaves the record as it was.
    fs::create_directories(GetPlaylistFolder() / songName);
    JsonData::Song song;
    song.name = songName;
    song.idx = index >= 0 ? index : static_cast<std::int32_t>(mData.songs.size());
    mData.songs.push_back(std::move(song));
    mController->GetModel().AddPlaylistSong(mKey, songName, mData.songs.back().idx);
    return mData.songs.back();
}

// Searches every song; the pointer goes stale as soon as its song's presets or the song vector
// change.
JsonData::PlaylistPreset* PlaylistFile::FindPresetByUuid(const std::string& uuid)
{
    for (JsonData::Song& song : mData.songs)
    {
        for (JsonData::PlaylistPreset& entry : song.presets)
        {
            if (entry.uuid == uuid)
                return &entry;
        }
    }
    return nullptr;
}

void PlaylistFile::AddPresetToEnd(const std::string& path)
{
    if (mData.songs.empty())
        AddSong(kNewSongName, -1);
    AddPresetToSong(path, mData.songs.back());
}

void PlaylistFile::AddPresetToSong(const std::string& path, JsonData::Song& song)
{
    const std::string name = fs::path(path).filename().string();
    if (!IsSafePathComponent(name) || !IsSafePathComponent(song.name))
    {
        VLOG("preset", kLogError, "[PlaylistFile::AddPresetToSong] refused preset ", path, " for song ", song.name);
        return;
    }
    // A new identifier for each call gives the same preset, added twice, two folders and two
    // entries.
    const std::string uuid = GenerateUniqueId(kPresetUuidModel);
    const std::string target = SlashText(GetPlaylistFolder() / song.name / uuid / name);
    PresetData preset;
    // File first: when the conversion fails there is neither a row nor an entry to take back.
    if (!ConvertPresetToPlaylistPreset(preset, path, target))
        return;
    mController->AddPresetToDataBase(preset.mId, target, true);
    JsonData::PlaylistPreset entry;
    entry.name = name;
    entry.uuid = uuid;
    entry.path = RelativePresetPath(mController, target);
    entry.idx = static_cast<std::int32_t>(song.presets.size());
    song.presets.push_back(std::move(entry));
}

// Reads source, turns it into a hidden copy fitted to the playlist's instrument and writes it to
// target. Both may be the same path, as AddPresetsToSong passes them, and the file is then
// rewritten in place. The caller gets the converted preset back and uses its mId for the database
// row.
bool PlaylistFile::ConvertPresetToPlaylistPreset(PresetData& preset, const std::string& source,
                                                 const std::string& target)
{
    if (!mController->ReadPresetFile(source, preset))
    {
        VLOG("internal", kLogError, "Preset ", source, " could not be read");
        return false;
    }
    const std::int32_t instrumentIndex = GetInstrumentIndexFromKey(mData.instrument);
    PresetDataId& id = preset.mId;
    // Before the factory flag goes: the first version is only stamped on factory presets.
    StampOndineVersions(static_cast<std::uint32_t>(instrumentIndex), id, true);
    // The pack name and the flag are about to be overwritten, so a factory source first notes
    // where it came from. A user source leaves these fields as they were read.
    if (id.mFactory)
    {
        id.mOriginalFactory = true;
        id.mOriginalPackName = id.mPackName;
        id.mOriginalPresetName = id.mName;
    }
    // The argument is evaluated before the call clears the flag: a factory source passes false, a
    // user preset true.
    MakeHiddenUserPreset(id, !id.mFactory);
    // A host preset in another instrument's playlist becomes a single, another instrument's preset
    // in a host playlist becomes a slot with default effects; when both are host or neither is,
    // the form stays.
    if (id.mInstrumentIndex == PresetHostInstrumentIndex)
    {
        // Its parts are copies too: one taken out later stays a hidden user preset.
        for (PresetDataId& part : preset.mChildren)
            MakeHiddenUserPreset(part, id.mPlaylistPresetMappingInitialized);
        if (instrumentIndex != PresetHostInstrumentIndex)
        {
            VLOG("preset", kLogWarning, "[Playlist] Convert preset ", id.mName,
                 " from a (by mistake) Ondine preset to a ", mData.instrument, " preset.");
            preset.ConvertOndineSlotToPluginSingle(1);
        }
    }
    else if (instrumentIndex == PresetHostInstrumentIndex)
    {
        preset.ConvertPresetToOndineSlot(1, 1);
        preset.SetOndineDefaultEffects();
    }
    if (!mController->WritePresetFile(target, preset))
    {
        VLOG("internal", kLogError, "Preset ", target, " could not be written");
        return false;
    }
    return true;
}

// Takes in copies whose files already lie in the song's folder, given as pairs of identifier and
// full path. The files are converted in place, and no database row is added here.
void PlaylistFile::AddPresetsToSong(const std::vector<std::pair<std::string, std::string>>& presets,
                                    JsonData::Song& song)
{
    for (const auto& [uuid, path] : presets)
    {
        const std::string relative = RelativePresetPath(mController, path);
        if (relative.empty())
            continue;
        // All songs are searched, not just this one, so a copy listed elsewhere in the playlist is
        // not entered twice.
        const bool known = std::any_of(mData.songs.begin(), mData.songs.end(), [&](const JsonData::Song& each) {
            return std::any_of(each.presets.begin(), each.presets.end(),
                               [&](const JsonData::PlaylistPreset& entry) { return entry.path == relative; });
        });
        PresetData preset;
        if (known)
        {
            PresetDataId id;
            // A copy already listed is rewritten only when its file holds a host preset and the
            // playlist belongs to another instrument.
            if (mController->ReadPresetId(path, id) && id.mInstrumentIndex == PresetHostInstrumentIndex &&
                mData.instrument != GetInstrumentName(PresetHostInstrumentIndex, true))
                ConvertPresetToPlaylistPreset(preset, path, path);
            continue;
        }
        // Only copies in their own identifier folder of this song are taken.
        if (!IsValidPresetUuid(uuid) || ContainedFullPath(relative, song.name).empty() ||
            UuidFolderOf(relative) != uuid)
        {
            VLOG("preset", kLogError, "[PlaylistFile::AddPresetsToSong] refused copy ", path, " ", uuid);
            continue;
        }
        if (!ConvertPresetToPlaylistPreset(preset, path, path))
            continue;
        std::string name = fs::path(path).filename().string();
        std::replace(name.begin(), name.end(), '\\', '/');
        JsonData::PlaylistPreset entry;
        entry.name = name;
        entry.uuid = uuid;
        entry.path = relative;
        entry.idx = static_cast<std::int32_t>(song.presets.size());
        song.presets.push_back(std::move(entry));
    }
}

// Copies songs and preset files under new identifiers into another playlist. The result has its
// rows and preset files, but its JSON is not written here.
PlaylistFile PlaylistFile::Duplicate(const std::string& newName)
{
    PlaylistFile duplicate(newName, kThisInstrument, mController);
    const std::string base = GetUserFilesBaseText(mController);
    // The rows of songs and copies are grouped in one transaction; the duplicate's own playlist
    // row was settled before it, in its constructor.
    ScopedTransaction transaction(mController->GetDatabase());
    for (const JsonData::Song& song : mData.songs)
    {
        if (!IsSafePathComponent(song.name))
        {
            VLOG("preset", kLogError, "[PlaylistFile::Duplicate] song left out: ", song.name);
            continue;
        }
        // The reference stays valid through the inner loop because the next AddSong comes only
        // with the next song.
        JsonData::Song& newSong = duplicate.AddSong(song.name, song.idx);
        for (const JsonData::PlaylistPreset& entry : song.presets)
        {
            if (ContainedFullPath(entry.path).empty() || !IsSafePathComponent(entry.name))
                continue;
            const std::string uuid = GenerateUniqueId(kPresetUuidModel);
            const std::string source = base + entry.path;
            // The copies go into the duplicate's own tree.
            const std::string target = SlashText(duplicate.GetPlaylistFolder() / song.name / uuid / entry.name);
            PresetData preset;
            if (!ConvertPresetToPlaylistPreset(preset, source, target))
                continue;
            mController->AddPresetToDataBase(preset.mId, target, false);
            JsonData::PlaylistPreset copy;
            copy.name = entry.name;
            copy.uuid = uuid;
            copy.path = RelativePresetPath(mController, target);
            copy.idx = entry.idx;
            newSong.presets.push_back(std::move(copy));
        }
    }
    transaction.Commit();
    return duplicate;
}

// Moves the folder, then brings the file path, the rows and the record after it. Both folders are
// worked out before mData.name changes, since GetPlaylistFolder builds on it. The name checks and
// the folder move, which may throw, come before the first change to rows or members.
void PlaylistFile::Rename(const std::string& newName)
{
    if (!IsSafePathComponent(newName))
        ThrowBadName("playlist", newName);
    const std::string oldName = mData.name;
    const fs::path oldFolder = GetPlaylistFolder();
    const fs::path newFolder = oldFolder.parent_path() / newName;
    if (newName != oldName && fs::exists(newFolder))
        throw CException("Playlist folder exists: " + newFolder.string(), __FILE__, __LINE__);
    if (fs::exists(oldFolder))
        fs::rename(oldFolder, newFolder);
    mPath = SlashText(newFolder / (newName + kJsonExtension));
    // The JSON file moved along under its old name, so it is removed; the new one appears only
    // with the next Save.
    if (newName != oldName)
    {
        boost::system::error_code ignored;
        fs::remove(newFolder / (oldName + kJsonExtension), ignored);
    }
    TagPlaylistQueries::RenamePlaylist(mController->GetDatabase(), mKey, newName);
    mData.name = newName;
    mName = newName;
    // The copies moved with the folder; the stored paths are left to follow, in the preset rows
    // and in the entries.
    for (JsonData::Song& song : mData.songs)
    {
        for (JsonData::PlaylistPreset& entry : song.presets)
        {
            if (!IsSafePathComponent(song.name) || !IsValidPresetUuid(entry.uuid) || !IsSafePathComponent(entry.name))
                continue;
            const fs::path oldPath = oldFolder / song.name / entry.uuid / entry.name;
            const fs::path newPath = newFolder / song.name / entry.uuid / entry.name;
            mController->GetModel().UpdatePresetFilePath(SlashText(oldPath), SlashText(newPath));
            entry.path = RelativePresetPath(mController, newPath.string());
        }
    }
}

void PlaylistFile::RenameSong(const std::string& oldName, const std::string& newName)
{
    if (!IsSafePathComponent(oldName))
        ThrowBadName("song", oldName);
    if (!IsSafePathComponent(newName))
        ThrowBadName("song", newName);
    const fs::path oldFolder = GetPlaylistFolder() / oldName;
    const fs::path newFolder = GetPlaylistFolder() / newName;
    // A missing folder is no error: record and rows are renamed all the same.
    if (fs::exists(oldFolder))
    {
        if (newName != oldName && fs::exists(newFolder))
            throw CException("Song folder exists: " + newFolder.string(), __FILE__, __LINE__);
        fs::rename(oldFolder, newFolder);
    }
    auto song = std::find_if(mData.songs.begin(), mData.songs.end(),
                             [&](const JsonData::Song& each) { return each.name == oldName; });
    if (song != mData.songs.end())
    {
        song->name = newName;
        for (JsonData::PlaylistPreset& entry : song->presets)
        {
            if (!IsValidPresetUuid(entry.uuid) || !IsSafePathComponent(entry.name))
                continue;
            const fs::path oldPath = oldFolder / entry.uuid / entry.name;
            const fs::path newPath = newFolder / entry.uuid / entry.name;
            mController->GetModel().UpdatePresetFilePath(SlashText(oldPath), SlashText(newPath));
            entry.path = RelativePresetPath(mController, newPath.string());
        }
    }
    mController->GetModel().RenamePlaylistSong(mKey, oldName, newName);
}

void PlaylistFile::DeleteSong(const std::string& name)
{
    auto song = std::find_if(mData.songs.begin(), mData.songs.end(),
                             [&](const JsonData::Song& each) { return each.name == name; });
    if (song == mData.songs.end())
        return;
    for (const JsonData::PlaylistPreset& entry : song->presets)
    {
        // Passing the name limits this to copies under this song's folder; an entry pointing into
        // another song keeps its preset row.
        const std::string full = ContainedFullPath(entry.path, name);
        if (!full.empty())
            mController->RemovePresetFromDataBase(full);
    }
    TagPlaylistQueries::DeletePlaylistSong(mController->GetDatabase(), mKey, name);
    // Only the song's own folder inside this playlist is removed.
    if (IsSafePathComponent(name))
    {
        boost::system::error_code code;
        fs::remove_all(GetPlaylistFolder() / name, code);
        if (code)
            VLOG("preset", kLogError, "[PlaylistFile::DeleteSong] ", name, ": ", code.message());
    }
    // Read before the erase, which invalidates the iterator. The songs behind close the gap:
    // removing idx 1 from 0, 1, 2, 3 leaves 0, 1, 2.
    const std::int32_t removedIdx = song->idx;
    mData.songs.erase(song);
    for (JsonData::Song& each : mData.songs)
    {
        if (each.idx > removedIdx)
            --each.idx;
    }
}

// newName is the file name as it will stand on the disk, so any extension has to be part of it.
bool PlaylistFile::RenamePreset(const std::string& uuid, const std::string& newName)
{
    JsonData::PlaylistPreset* entry = FindPresetByUuid(uuid);
    if (entry == nullptr)
        return false;
    const std::string full = ContainedFullPath(entry->path);
    if (full.empty() || !IsSafePathComponent(newName) || !IsSafePathComponent(entry->name))
    {
        VLOG("preset", kLogError, "[PlaylistFile::RenamePreset] refused ", entry->path, " -> ", newName);
        return false;
    }
    const fs::path folder = fs::path(full).parent_path();
    const fs::path oldPath = folder / entry->name;
    const fs::path newPath = folder / newName;
    // A POSIX rename would replace an existing file, so the target is tested first; keeping the
    // same name passes.
    if (newName != entry->name && fs::exists(newPath))
        throw CException("Preset exists: " + newPath.string(), __FILE__, __LINE__);
    fs::rename(oldPath, newPath);
    entry->name = newName;
    mController->GetModel().RenamePresetRow(SlashText(oldPath), newName, SlashText(newPath));
    entry->path = RelativePresetPath(mController, newPath.string());
    return true;
}

bool PlaylistFile::UpdateUUID(const std::string& songName, const std::string& oldUuid, const std::string& newUuid)
{
    JsonData::PlaylistPreset* entry = FindPresetByUuid(oldUuid);
    if (entry == nullptr)
    {
        VLOG(kGuiChannel, kLogError, "[PlaylistFile::UpdateUUID] Preset not found : ", oldUuid);
        return false;
    }
    if (!IsSafePathComponent(songName) || !IsValidPresetUuid(oldUuid) || !IsValidPresetUuid(newUuid) ||
        !IsSafePathComponent(entry->name))
    {
        VLOG(kGuiChannel, kLogError, "[PlaylistFile::UpdateUUID] refused : ", songName, " ", oldUuid, " ", newUuid);
        return false;
    }
    // songName must be the song that holds the copy: the folder is built from it, while the entry
    // is found by identifier alone.
    const fs::path songFolder = GetPlaylistFolder() / songName;
    const fs::path oldFolder = songFolder / oldUuid;
    const fs::path newFolder = songFolder / newUuid;
    boost::system::error_code code;
    // An existing target is turned into an error, so that both failures leave through one exit
    // with entry and row unchanged. An old and a new identifier that are equal end there too.
    if (fs::exists(newFolder, code))
        code = boost::system::errc::make_error_code(boost::system::errc::file_exists);
    else
        fs::rename(oldFolder, newFolder, code);
    if (code)
    {
        VLOG(kGuiChannel, kLogError, "[PlaylistFile::UpdateUUID] Failed to rename  : ", oldFolder.string(), " to ",
             newFolder.string(), code.message());
        return false;
    }
    entry->path = RelativePresetPath(mController, (newFolder / entry->name).string());
    entry->uuid = newUuid;
    mController->GetModel().UpdatePresetFilePath(SlashText(oldFolder / entry->name),
                                                 SlashText(newFolder / entry->name));
    return true;
}

void PlaylistFile::DeletePresets(const std::vector<PlaylistPresetItem>& items)
{
    // Entries go by identifier, in whatever song they are; the files follow in a second pass from
    // the items' own paths, which does not need the entries any more.
    std::set<std::string> uuids;
    for (const PlaylistPresetItem& item : items)
        uuids.insert(item.mUuid);
    for (JsonData::Song& song : mData.songs)
    {
        song.presets.erase(
            std::remove_if(song.presets.begin(), song.presets.end(),
                           [&](const JsonData::PlaylistPreset& entry) { return uuids.count(entry.uuid) != 0; }),
            song.presets.end());
        RenumberEntries(song);
    }
    for (const PlaylistPresetItem& item : items)
    {
        // Only a copy in its own identifier folder of this playlist is removed.
        const std::string relative = RelativePresetPath(mController, item.mFullPath);
        const std::string full = relative.empty() ? std::string() : ContainedFullPath(relative);
        if (full.empty() || UuidFolderOf(relative) != item.mUuid)
        {
            VLOG("preset", kLogError, "[PlaylistFile::DeletePresets] refused ", item.mFullPath, " ", item.mUuid);
            continue;
        }
        mController->RemovePresetFromDataBase(full);
        boost::system::error_code code;
        // The parent is the identifier folder, made for one copy alone, so it goes as a whole.
        fs::remove_all(fs::path(full).parent_path(), code);
    }
}

// Rebuilds songs and order from the flat row list: a song row opens a song, and the preset rows
// behind it belong to it until the next one. Copies that now sit under another song or name are
// moved on the disk.
void PlaylistFile::SetFromRows(const std::vector<PlaylistRow>& rows)
{
    const std::string base = GetUserFilesBaseText(mController);
    std::vector<JsonData::Song> songs;
    for (const PlaylistRow& row : rows)
    {
        if (row.mIsSong)
        {
            JsonData::Song song;
            song.name = row.mSongName;
            song.idx = static_cast<std::int32_t>(songs.size());
            songs.push_back(std::move(song));
            continue;
        }
        // Preset rows before the first song row have nowhere to go and are left out.
        if (songs.empty())
            continue;
        JsonData::Song& song = songs.back();
        const std::string relative = RelativePresetPath(mController, row.mFullPath);
        const std::string current = relative.empty() ? std::string() : ContainedFullPath(relative);
        if (current.empty() || !IsValidPresetUuid(row.mUuid) || !IsSafePathComponent(song.name) ||
            !IsSafePathComponent(row.mPresetName))
        {
            VLOG("preset", kLogError, "[PlaylistFile::SetFromRows] refused row ", row.mFullPath, " ", row.mUuid);
            continue;
        }
        JsonData::PlaylistPreset entry;
        entry.name = row.mPresetName;
        entry.uuid = row.mUuid;
        entry.path = relative;
        entry.idx = static_cast<std::int32_t>(song.presets.size());
        const fs::path wantedPath = GetPlaylistFolder() / song.name / row.mUuid / row.mPresetName;
        const std::string wanted = SlashText(wantedPath);
        // When copy U of preset x goes from song S to song T, current ends in S/U/x and wanted in
        // T/U/x, and the file is moved.
        if (current != wanted)
        {
            if (fs::exists(wantedPath))
            {
                // Never replace another copy; this one stays where it is.
                VLOG("preset", kLogError, "[PlaylistFile::SetFromRows] target exists: ", wanted);
            }
            else
            {
                fs::create_directories(wantedPath.parent_path());
                fs::rename(fs::path(current), wantedPath);
                const fs::path oldFolder = fs::path(current).parent_path();
                // After a move to another song the old identifier folder is removed. After a mere
                // change of name, U/x to U/y, old and new folder are the same and it must stay, as
                // it holds the moved file.
                if (oldFolder.filename().string() == row.mUuid && oldFolder != wantedPath.parent_path())
                {
                    boost::system::error_code ignored;
                    fs::remove_all(oldFolder, ignored);
                }
                entry.path = RelativePresetPath(mController, wanted);
                mController->GetModel().UpdatePresetFilePath(current, wanted);
            }
        }
        song.presets.push_back(std::move(entry));
    }
    // The record is replaced only at the end: an exception from the file calls above leaves the
    // old songs in mData.
    mData.songs = std::move(songs);
}

void PlaylistFile::DeleteFiles()
{
    // Preset rows first, since finding them needs the entries; then the playlist row, and last the
    // folder with the JSON file inside.
    for (const JsonData::Song& song : mData.songs)
    {
        for (const JsonData::PlaylistPreset& entry : song.presets)
        {
            const std::string full = ContainedFullPath(entry.path);
            if (!full.empty())
                mController->RemovePresetFromDataBase(full);
        }
    }
    mController->GetModel().DeletePlaylist(mKey);
    // The playlist's own folder: instrument and name were checked as single
    // components when the object was made.
    boost::system::error_code code;
    fs::remove_all(GetPlaylistFolder(), code);
    if (code)
        VLOG("preset", kLogError, "[PlaylistFile::DeleteFiles] ", mData.name, ": ", code.message());
}
} // namespace Veloran::JuceVeloranLib
