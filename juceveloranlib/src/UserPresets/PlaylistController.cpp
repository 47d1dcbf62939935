// The playlist list, the rows of the current playlist read from the
// database, and the row navigation and loading of live use.

#include "juceveloranlib/src/UserPresets/PlaylistController.h"

#include "basictools/Log.h"
#include "basictools/Resources.h"
#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "juceveloranlib/src/PresetBrowser/Database.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserController.h"
#include "juceveloranlib/src/PresetBrowser/UserFiles/JsonFile.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>

namespace Veloran::JuceVeloranLib
{
namespace fs = boost::filesystem;

namespace
{
constexpr const char* kGuiChannel = "gui";

// atoi never throws: text that starts with no number gives 0, and "12x" gives 12. A 0 from here
// can therefore mean either the first position or an unreadable column.
std::int32_t ToIndex(const std::string& text)
{
    return static_cast<std::int32_t>(std::atoi(text.c_str()));
}

// Clears the busy flag however LoadRow ends.
struct BusyScope
{
    // The destructor writes false instead of restoring the earlier value. That is enough because
    // LoadRow refuses to start while the flag is set, so two scopes never nest on it.
    explicit BusyScope(bool& flag) : mFlag(flag) { mFlag = true; }
    ~BusyScope() { mFlag = false; }
    bool& mFlag;
};
} // namespace

// The body runs after the in-class defaults of the header, so the first query already has
// mInstrumentKey. The thread that constructs the object is recorded as mOwnerThread, and
// PostRefresh later compares against it.
PlaylistController::PlaylistController(std::shared_ptr<IPlaylistHost> host, PresetBrowserController& browser)
    : mHost(std::move(host)), mBrowser(browser), mUserFiles(browser)
{
    ReloadPlaylistList();
}

// Posted lambdas may still be queued with a plain `this`. They hold mAlive weakly and return
// before touching the controller when the pointer has expired or reads false.
PlaylistController::~PlaylistController()
{
    *mAlive = false;
}

// ---------------------------------------------------------------- views

void PlaylistController::AddView(IView* view)
{
    // Null and repeated views are ignored, so a view is told once per event. The pointers are not
    // owned: a view has to be removed before it is destroyed.
    if (view != nullptr && std::find(mViews.begin(), mViews.end(), view) == mViews.end())
        mViews.push_back(view);
}

void PlaylistController::RemoveView(IView* view)
{
    mViews.erase(std::remove(mViews.begin(), mViews.end(), view), mViews.end());
}

void PlaylistController::ForEachView(const std::function<void(IView&)>& call)
{
    // A view may leave the list while it is told.
    const std::vector<IView*> views = mViews;
    for (IView* view : views)
    {
        // An earlier callback in this round may have removed, and even destroyed, a later view, so
        // the live list is asked again before the copied pointer is used. A view added during the
        // round first hears the next event.
        if (std::find(mViews.begin(), mViews.end(), view) != mViews.end())
            call(*view);
    }
}

void PlaylistController::SendStats(const std::string& event, const std::string& name)
{
    if (mHost != nullptr)
        mHost->SendStatsEvent("Playlist", event, name);
}

// ---------------------------------------------------------------- folders

fs::path PlaylistController::GetPresetsRoot() const
{
    return fs::path(mBrowser.GetDatabasePath()).parent_path();
}

fs::path PlaylistController::GetPlaylistsFolder() const
{
    return GetPresetsRoot() / mInstrumentName / kPlaylistsFolderName;
}

fs::path PlaylistController::GetTemporaryFolder() const
{
    return GetPresetsRoot() / "tmp";
}

std::string PlaylistController::GetResourcesFolder() const
{
    if (!mResourcesFolder.empty())
        return mResourcesFolder;
    return CSingleton<Resources>::GetInstance()->GetResourcesFolder();
}

// Derived from mInstrumentName, while the queries in this file bind mInstrumentKey. Both fields
// have to mean the same instrument, or PlaylistExists would answer for other playlists than the
// ones listed.
std::string PlaylistController::InstrumentKeyOfName() const
{
    return std::to_string(GetInstrumentIndexFromKey(mInstrumentName));
}

// ---------------------------------------------------------------- playlist list

void PlaylistController::ReloadPlaylistList()
{
    // Cleared before the query, so a failed bind leaves an empty list and not the old one.
    mPlaylists.clear();
    Statement query(mBrowser.GetModel().mDatabase,
                    "SELECT p.name, p.idx FROM Playlists_V2 p WHERE instrument_key = ? ORDER BY p.idx");
    // std::stoll throws on text that is not a number, so mInstrumentKey has to stay a decimal
    // string.
    if (!query.BindAll({std::stoll(mInstrumentKey)}))
        return;
    while (query.Next())
        mPlaylists.push_back({query.ColumnText(0), ToIndex(query.ColumnText(1))});
}

PlaylistController::PlaylistEntry PlaylistController::GetPlaylist(std::int32_t index) const
{
    // The argument is a position in mPlaylists, not the idx column of the entry. An invalid one is
    // logged and answered with an empty name and idx -1.
    if (index < 0 || static_cast<std::size_t>(index) >= mPlaylists.size())
    {
        VLOG(kGuiChannel, kLogError,
             SourcePositionPrefix(__FILE__, __LINE__, "Veloran::JuceVeloranLib::PlaylistController::GetPlaylist"),
             "[PlaylistController] Error : GetPlaylist() called with argument ", index, " when there is only ",
             mPlaylists.size(), " playlists.");
        return {};
    }
    return mPlaylists[static_cast<std::size_t>(index)];
}

std::vector<std::string> PlaylistController::GetPlaylistNames() const
{
    std::vector<std::string> names;
    names.reserve(mPlaylists.size());
    for (const PlaylistEntry& entry : mPlaylists)
        names.push_back(entry.name);
    return names;
}

bool PlaylistController::PlaylistExists(const std::string& name)
{
    // Asks the database and not mPlaylists, so the answer does not depend on the cached list
    // having been reloaded.
    return !mBrowser.GetModel().GetPlaylistKeyId(name, InstrumentKeyOfName()).empty();
}

void PlaylistController::RefreshPlaylistList()
{
    // The cached list is renewed first, so that the menu and the browser find the new entries if
    // they ask this controller while they refresh.
    ReloadPlaylistList();
    if (mMenu != nullptr)
        mMenu->Refresh(true);
    mBrowser.AddPlaylistEntries();
}

void PlaylistController::PostRefresh()
{
    // On the owner thread the refresh is done before this call returns. From another thread it is
    // posted, because the lists and views have no lock of their own; without a host nothing is
    // refreshed.
    if (std::this_thread::get_id() == mOwnerThread)
    {
        RefreshPlaylistList();
        ReloadCurrentPlaylist();
        return;
    }
    if (mHost == nullptr)
        return;
    std::weak_ptr<bool> alive = mAlive;
    mHost->PostToMessageThread([this, alive] {
        const std::shared_ptr<bool> living = alive.lock();
        if (!living || !*living)
            return;
        RefreshPlaylistList();
        ReloadCurrentPlaylist();
    });
}

// ---------------------------------------------------------------- reading a playlist

bool PlaylistController::LoadSongs(const std::string& name, std::vector<Song>& songs)
{
    // Rows are appended to `songs`, which is not cleared here; RebuildRows empties its list first.
    // After a failure part of the way through, the songs read so far stay in it.
    if (name.empty())
        return false;
    Statement query(mBrowser.GetModel().mDatabase,
                    "SELECT ps.idx, ps.name, ps.key_id FROM Playlist_Songs ps INNER JOIN Playlists_V2 p ON "
                    "p.key_id = ps.playlist_key WHERE p.name = ? AND p.instrument_key = ? ORDER BY ps.idx ASC");
    if (!query.BindAll({name, std::stoll(mInstrumentKey)}))
        return false;
    while (query.Next())
    {
        if (query.ColumnCount() < 3)
            continue;
        Song song;
        song.idx = ToIndex(query.ColumnText(0));
        song.key = ToIndex(query.ColumnText(2));
        song.name = query.ColumnText(1);
        // The presets are looked up by the song's key and not its name, so two songs with the same
        // name keep separate presets.
        song.presets = LoadSongPresets(name, song.key);
        songs.push_back(std::move(song));
    }
    // The loop also ends when a step fails. Only kDone tells a complete read from one that was cut
    // short.
    return query.GetResult() == Sqlite::kDone;
}

std::vector<PlaylistController::Preset> PlaylistController::LoadSongPresets(const std::string& name,
                                                                            std::int32_t songKey)
{
    std::vector<Preset> presets;
    // These are inner joins: a preset whose type, subtype, instrument or song has no matching row
    // is left out of the result. The columns are read below by their position in this SELECT, so
    // changing its order means changing the numbers too.
    Statement query(mBrowser.GetModel().mDatabase,
                    "SELECT pp.idx, pi.name, pi.file_path, t.name, st.name, i.name, ps.idx, ps.name, pp.uuid "
                    " FROM Preset_Id pi "
                    " INNER JOIN Playlist_Presets pp ON pp.preset_key = pi.key_id "
                    " INNER JOIN Playlists_V2 p ON p.key_id = pp.playlist_key "
                    " INNER JOIN Playlist_Songs ps ON ps.key_id = pp.song_key "
                    " INNER JOIN Types_V2 t ON t.key_id = pi.type_v2 "
                    " INNER JOIN Subtypes_V2 st ON st.key_id = pi.subtype_v2 "
                    " INNER JOIN Instruments i ON i.key_id = pi.instrument_key "
                    " WHERE p.name = ? AND p.instrument_key = ? AND ps.key_id = ? ORDER BY pp.idx");
    if (!query.BindAll({name, std::stoll(mInstrumentKey), songKey}))
        return presets;
    while (query.Next())
    {
        Preset preset;
        preset.idx = ToIndex(query.ColumnText(0));
        preset.songIdx = ToIndex(query.ColumnText(6));
        preset.songName = query.ColumnText(7);
        preset.name = query.ColumnText(1);
        preset.filePath = query.ColumnText(2);
        preset.uuid = query.ColumnText(8);
        preset.instrument = query.ColumnText(5);
        const std::string subtype = query.ColumnText(4);
        // The more specific subtype name is shown; the type name stands in when the subtype's name
        // is empty.
        preset.type = subtype.empty() ? query.ColumnText(3) : subtype;
        presets.push_back(std::move(preset));
    }
    return presets;
}

// Flattens the songs into header and preset rows. Two songs with 2 and 1 presets give header 0,
// presets 1 and 2, header 3, preset 4. Preset p of a song thus sits at header + 1 + p, which
// LoadSongPreset and LoadProgram rely on. A header keeps a default preset and a preset row a
// default song, both with idx -1.
void PlaylistController::RebuildRows(const std::string& name, std::vector<Song>& songs, std::vector<Row>& rows)
{
    songs.clear();
    rows.clear();
    LoadSongs(name, songs);
    for (const Song& song : songs)
    {
        Row header;
        header.isSong = true;
        header.song = song;
        rows.push_back(std::move(header));
        for (const Preset& preset : song.presets)
        {
            Row row;
            row.preset = preset;
            rows.push_back(std::move(row));
        }
    }
}

void PlaylistController::SetCurrentPlaylist(const std::string& name)
{
    SendStats("Set", name);
    // Choosing the same playlist again does nothing while playlist mode is on. After Deactivate
    // the same name passes through, which is how the mode comes back.
    if (mPlaylistMode && name == mCurrentPlaylist)
        return;
    // Row and uuid are forgotten only for a different playlist. Returning to the same one keeps
    // the uuid, so its row can be marked again after the rebuild below.
    if (name != mCurrentPlaylist)
    {
        mCurrentPlaylist = name;
        mCurrentRow = -1;
        mCurrentPresetUuid.clear();
    }
    if (!mCurrentPlaylist.empty())
    {
        // LoadRow holds a reference into mRows while it is busy, so the rows must not be rebuilt
        // during that time.
        if (!mBusy)
        {
            RebuildRows(mCurrentPlaylist, mSongs, mRows);
            ForEachView([](IView& view) { view.OnPlaylistReloaded(); });
            if (!mCurrentPresetUuid.empty())
                MarkCurrentRowByUuid(mCurrentPresetUuid);
        }
        // Playlist mode is entered only together with a menu. Without one the flag stays as it
        // was.
        if (mMenu != nullptr)
        {
            mMenu->ShowPlaylistsView();
            mPlaylistMode = true;
        }
    }
    PostMenuRefresh();
}

void PlaylistController::Deactivate()
{
    mPlaylistMode = false;
    PostMenuRefresh();
}

void PlaylistController::PostMenuRefresh()
{
    // The menu is tested here and again in the posted lambda, since SetPlaylistsMenu may have
    // changed it to null in between.
    if (mMenu == nullptr || mHost == nullptr)
        return;
    std::weak_ptr<bool> alive = mAlive;
    mHost->PostToMessageThread([this, alive] {
        const std::shared_ptr<bool> living = alive.lock();
        if (living && *living && mMenu != nullptr)
            mMenu->Refresh(false);
    });
}

void PlaylistController::ReloadCurrentPlaylist()
{
    if (mBusy)
        return;
    RebuildRows(mCurrentPlaylist, mSongs, mRows);
    ForEachView([](IView& view) { view.OnPlaylistReloaded(); });
    // An edit can shift the rows, so the current preset is found again by its uuid and not by its
    // old number. It is only marked, which leaves the loaded sound alone.
    if (!mCurrentPresetUuid.empty())
        MarkCurrentRowByUuid(mCurrentPresetUuid);
}

void PlaylistController::OnPlaylistModified(const std::string& name)
{
    // The playlist is touched whether or not it is the current one; rows and views change only for
    // the current one.
    mBrowser.GetModel().TouchPlaylist(name);
    if (name == mCurrentPlaylist)
        ReloadCurrentPlaylist();
}

// ---------------------------------------------------------------- reading rows

bool PlaylistController::IsSongRow(std::int32_t row) const
{
    // A row outside the list also gives false, so false alone does not mean a preset row. Callers
    // that go on to index mRows need their own range check, while loops that skip headers can rely
    // on it to stop at the end.
    return row >= 0 && static_cast<std::size_t>(row) < mRows.size() && mRows[static_cast<std::size_t>(row)].isSong;
}

PlaylistController::Preset PlaylistController::GetCurrentPresetRow() const
{
    if (mCurrentRow < 0 || static_cast<std::size_t>(mCurrentRow) >= mRows.size() || IsSongRow(mCurrentRow))
        return {};
    return mRows[static_cast<std::size_t>(mCurrentRow)].preset;
}

PlaylistController::Preset PlaylistController::GetPresetOfRow(std::int32_t row) const
{
    // Row 0 is refused because RebuildRows puts a song header there. Another header row passes and
    // returns its default preset, recognisable by idx -1.
    if (row <= 0 || static_cast<std::size_t>(row) >= mRows.size())
        return {};
    return mRows[static_cast<std::size_t>(row)].preset;
}

PlaylistController::Song PlaylistController::GetSongOfRow(std::int32_t row) const
{
    if (row < 0 || static_cast<std::size_t>(row) >= mRows.size())
        return {};
    // Walks up to the nearest header: with headers at 0 and 3, row 4 belongs to the song at 3. A
    // header row finds itself at once.
    for (std::int32_t i = row; i >= 0; --i)
    {
        if (mRows[static_cast<std::size_t>(i)].isSong)
            return mRows[static_cast<std::size_t>(i)].song;
    }
    return {};
}

std::pair<std::string, std::string> PlaylistController::GetCurrentSongAndPresetNames() const
{
    if (mCurrentRow < 0 || static_cast<std::size_t>(mCurrentRow) >= mRows.size())
        return {};
    const Song song = GetSongOfRow(mCurrentRow);
    // The song's idx from the database is used as a position in mSongs, which fits as long as the
    // songs are numbered 0, 1, 2 and so on. The range check covers other values.
    if (song.idx < 0 || static_cast<std::size_t>(song.idx) >= mSongs.size())
        return {};
    const Song& listed = mSongs[static_cast<std::size_t>(song.idx)];
    const Preset current = GetCurrentPresetRow();
    if (IsSongRow(mCurrentRow) || current.idx < 0)
        return {listed.name, "No preset"};
    const std::string name = static_cast<std::size_t>(current.idx) < listed.presets.size()
                                 ? listed.presets[static_cast<std::size_t>(current.idx)].name
                                 : std::string();
    return {listed.name, name};
}

std::string PlaylistController::GetSelectedSongName() const
{
    if (mSelectedRow < 0)
        return {};
    return GetSongOfRow(mSelectedRow).name;
}

bool PlaylistController::IsSelectedRowPreset() const
{
    return mSelectedRow >= 0 && static_cast<std::size_t>(mSelectedRow) < mRows.size() && !IsSongRow(mSelectedRow);
}

// The number shown counts from 1: a preset "Pad" with idx 0 gives "1 Pad". Headers and an empty
// selection give an empty text.
std::string PlaylistController::GetSelectedRowText(bool numbered) const
{
    if (!IsSelectedRowPreset())
        return {};
    const Preset& preset = mRows[static_cast<std::size_t>(mSelectedRow)].preset;
    return numbered ? std::to_string(preset.idx + 1) + " " + preset.name : preset.name;
}

std::string PlaylistController::GetSelectedPresetName() const
{
    return GetSelectedRowText(false);
}

// The set is sorted, so the result follows the row order. A header row in the set adds a default
// preset with idx -1, which the caller has to expect.
std::vector<PlaylistController::Preset> PlaylistController::GetPresetsOfRows(const std::set<std::int32_t>& rows) const
{
    std::vector<Preset> presets;
    for (std::int32_t row : rows)
    {
        if (row >= 0 && static_cast<std::size_t>(row) < mRows.size())
            presets.push_back(mRows[static_cast<std::size_t>(row)].preset);
    }
    return presets;
}

// The counterpart of GetPresetsOfRows: here a preset row adds a default song with idx -1.
std::vector<PlaylistController::Song> PlaylistController::GetSongsOfRows(const std::set<std::int32_t>& rows) const
{
    std::vector<Song> songs;
    for (std::int32_t row : rows)
    {
        if (row >= 0 && static_cast<std::size_t>(row) < mRows.size())
            songs.push_back(mRows[static_cast<std::size_t>(row)].song);
    }
    return songs;
}

std::int32_t PlaylistController::FindSongHeaderRow(std::int32_t songIdx) const
{
    for (std::size_t i = 0; i < mRows.size(); ++i)
    {
        // Compares the stored idx and not the position, and goes by the rows, so the answer holds
        // for mRows as last rebuilt.
        if (mRows[i].isSong && mRows[i].song.idx == songIdx)
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

// ---------------------------------------------------------------- loading and selecting

bool PlaylistController::LoadRow(std::int32_t row, bool markOnly)
{
    const auto count = static_cast<std::int32_t>(mRows.size());
    // -1 is allowed and means "no current row". A call made from inside a running load, for
    // example by a view, is refused here.
    if (row < -1 || row >= count || mBusy)
        return false;
    BusyScope busy(mBusy);
    if (row == -1)
    {
        mCurrentRow = -1;
        mCurrentPresetUuid.clear();
    }
    else if (!mRows[static_cast<std::size_t>(row)].isSong)
    {
        // A reference into mRows. It stays valid through the load because mBusy keeps
        // SetCurrentPlaylist and ReloadCurrentPlaylist from rebuilding the vector.
        const Preset& preset = mRows[static_cast<std::size_t>(row)].preset;
        if (!markOnly && mHost != nullptr)
            mHost->BeginPresetChange(0);
        // Row and uuid are set before the browser loads the preset, so anything that asks the
        // controller during the load already sees the new row.
        mCurrentRow = row;
        mCurrentPresetUuid = preset.uuid;
        if (!markOnly)
            mBrowser.LoadPresetFromPath(true, 0, preset.filePath, 2);
    }
    // Also reached for a song header, which leaves mCurrentRow unchanged: selection and view then
    // return to the row that was current.
    ShowRow(mCurrentRow);
    SelectRow(mCurrentRow);
    if (mHost != nullptr && mSelectedRow != -1)
        mHost->ShowPlaylistRow(GetSelectedRowText(true), GetSelectedSongName());
    const std::int32_t current = mCurrentRow;
    ForEachView([current](IView& view) { view.OnCurrentRowChanged(current); });
    // Sent for a row that is only marked as well, so the host's parameter follows a row that moved
    // in a rebuild. Clearing with -1 sends nothing.
    if (row != -1 && mHost != nullptr)
        mHost->SetPlaylistRowParameter(static_cast<float>(mCurrentRow));
    return true;
}

void PlaylistController::SelectRow(std::int32_t row)
{
    // Only the upper end is checked, because -1 is a valid argument that clears the selection.
    if (row >= static_cast<std::int32_t>(mRows.size()))
        return;
    mSelectedRow = row;
    ForEachView([row](IView& view) { view.OnSelectedRowChanged(row); });
    // ShowRow reads -1 as "the current row", so clearing the selection must not call it, or the
    // views would scroll there.
    if (row >= 0)
        ShowRow(row);
}

void PlaylistController::ShowRow(std::int32_t row)
{
    const std::int32_t target = row == -1 ? mCurrentRow : row;
    if (target < 0 || target >= static_cast<std::int32_t>(mRows.size()))
        return;
    ForEachView([target](IView& view) { view.ScrollToRow(target); });
}

void PlaylistController::LoadNextPreset()
{
    // For an empty list this is -1, equal to the initial mCurrentRow, so the check below returns
    // at once.
    const auto last = static_cast<std::int32_t>(mRows.size()) - 1;
    std::int32_t i = mCurrentRow;
    if (i >= last)
        return;
    // Steps over the next song's header, and over several in a row when songs have no presets.
    // From row 2 with a header at 3, the current row becomes 3 and row 4 is loaded. If only
    // headers follow, nothing is loaded.
    while (IsSongRow(i + 1))
    {
        mCurrentRow = i + 1;
        ++i;
        if (i >= last)
            return;
    }
    LoadRow(i + 1, false);
}

void PlaylistController::LoadPreviousPreset()
{
    std::int32_t k = mCurrentRow;
    while (k > 0)
    {
        // Looks at the row above before moving. From row 4 with a header at 3, the first pass
        // steps onto 3 and the second loads row 2, the last preset of the song before.
        if (!IsSongRow(k - 1))
        {
            LoadRow(k - 1, false);
            return;
        }
        mCurrentRow = k - 1;
        --k;
    }
}

void PlaylistController::LoadPreviousSong()
{
    const std::int32_t s = GetSongOfRow(mCurrentRow).idx;
    // From the first song, or with no current row (idx -1), the search wraps to the last song: of
    // 3 songs, song 0 leads to 2. From song 2 it starts at 1.
    std::int32_t candidate = s <= 0 ? static_cast<std::int32_t>(mSongs.size()) - 1 : s - 1;
    // Songs without presets are passed over, because header + 1 would then be the next song's
    // header or past the end. The search does not wrap a second time.
    while (candidate >= 0 && mSongs[static_cast<std::size_t>(candidate)].presets.empty())
        --candidate;
    if (candidate < 0)
        return;
    const std::int32_t header = FindSongHeaderRow(mSongs[static_cast<std::size_t>(candidate)].idx);
    if (header >= 0)
        LoadRow(header + 1, false);
}

void PlaylistController::LoadSelectedRow()
{
    if (IsSelectedRowPreset())
        LoadRow(mSelectedRow, false);
}

bool PlaylistController::LoadSongPreset(std::int32_t song, std::int32_t preset, bool markOnly)
{
    if (song < 0)
        return false;
    const std::int32_t header = FindSongHeaderRow(song);
    // Both numbers are checked against the song list first, since a preset number that is too
    // large would run on into the next song's rows. With song 1's header at row 3, its preset 0 is
    // row 4.
    if (static_cast<std::size_t>(song) < mSongs.size() && preset >= 0 &&
        static_cast<std::size_t>(preset) < mSongs[static_cast<std::size_t>(song)].presets.size() && header != -1)
        return LoadRow(header + preset + 1, markOnly);
    return false;
}

bool PlaylistController::LoadProgram(std::int32_t program)
{
    if (program < 0 || mProgramChangeSong >= static_cast<std::int32_t>(mSongs.size()))
        return false;
    // With no song chosen, programs count from the first song, and that choice is kept for later
    // calls.
    if (mProgramChangeSong == -1)
        mProgramChangeSong = 0;
    const std::int32_t header = mProgramChangeSong < 0 ? -1 : FindSongHeaderRow(mProgramChangeSong);
    std::int32_t target = header + program;
    std::int32_t skipped = 0;
    // Turns a preset count into a row by adding the headers passed on the way. With headers at 0
    // and 3, program 2 starts with target 2; header 0 raises it to 3, which takes in header 3 and
    // raises it to 4. Row 0 + 2 + 2 = 4 is the third preset. The target has to grow inside the
    // loop, or header 3 would be missed.
    for (const Song& song : mSongs)
    {
        const std::int32_t songHeader = FindSongHeaderRow(song.idx);
        if (songHeader >= header && songHeader <= target)
        {
            ++skipped;
            ++target;
        }
    }
    const std::int32_t row = header + program + skipped;
    if (row >= static_cast<std::int32_t>(mRows.size()))
        return false;
    if (header != -1)
        LoadRow(row, false);
    return true;
}

bool PlaylistController::MarkCurrentRowByUuid(const std::string& uuid)
{
    if (mRows.empty())
        return false;
    for (std::size_t i = 0; i < mRows.size(); ++i)
    {
        // Headers are skipped because their default preset has an empty uuid, which an empty
        // argument would match. The match is marked without loading its sound, and the result is
        // false while a load is running.
        if (!mRows[i].isSong && mRows[i].preset.uuid == uuid)
            return LoadRow(static_cast<std::int32_t>(i), true);
    }
    return false;
}

void PlaylistController::SelectFirstPresetRow()
{
    for (std::size_t i = 0; i < mRows.size(); ++i)
    {
        if (!mRows[i].isSong)
        {
            SelectRow(static_cast<std::int32_t>(i));
            return;
        }
    }
}

void PlaylistController::SelectNextPresetRow()
{
    std::int32_t i = mSelectedRow + 1;
    // Ends past the last row too, since IsSongRow is false there; the check below then keeps the
    // old selection. With nothing selected the search starts at row 0.
    while (IsSongRow(i))
        ++i;
    if (i >= 0 && i < static_cast<std::int32_t>(mRows.size()))
        SelectRow(i);
}

void PlaylistController::SelectPreviousPresetRow()
{
    std::int32_t i = mSelectedRow - 1;
    if (i < 0)
        return;
    // From the first preset of the list this runs over header 0 to -1, and the selection stays
    // where it is.
    while (i >= 0 && IsSongRow(i))
        --i;
    if (i >= 0)
        SelectRow(i);
}

void PlaylistController::SelectNextSongRow()
{
    if (mRows.empty())
        return;
    // From the last song's header downwards there is no later song, so the selection stays.
    const std::int32_t last = FindSongHeaderRow(static_cast<std::int32_t>(mSongs.size()) - 1);
    if (mSelectedRow >= last)
        return;
    const std::string selectedSong = GetSelectedSongName();
    for (std::int32_t i = mSelectedRow + 1; i < static_cast<std::int32_t>(mRows.size()); ++i)
    {
        const Row& row = mRows[static_cast<std::size_t>(i)];
        // Songs are told apart by name, so a neighbour with the same name as the selected song is
        // passed over, as is a song without presets. With nothing selected the name is empty and
        // the first named song with presets is taken.
        if (row.isSong && row.song.name != selectedSong && !row.song.presets.empty())
        {
            if (i + 1 < static_cast<std::int32_t>(mRows.size()) && !IsSongRow(i + 1))
                SelectRow(i + 1);
            return;
        }
    }
}

void PlaylistController::SelectPreviousSongRow()
{
    // Rows 0 and 1 are the first header and the row right below it, so no earlier song with
    // presets can lie above them.
    if (mSelectedRow < 2)
        return;
    const std::string selectedSong = GetSelectedSongName();
    std::int32_t found = -1;
    for (std::int32_t i = mSelectedRow - 1; i >= 0; --i)
    {
        const Row& row = mRows[static_cast<std::size_t>(i)];
        // The search going up meets the selected song's own header first; the name comparison
        // skips it, so the selection goes to the first preset of an earlier song and not to the
        // start of this one.
        if (row.isSong && row.song.name != selectedSong && !row.song.presets.empty())
        {
            if (i + 1 < static_cast<std::int32_t>(mRows.size()) && !IsSongRow(i + 1))
                found = i + 1;
            break;
        }
    }
    mSelectedRow = found;
    ForEachView([found](IView& view) { view.OnSelectedRowChanged(found); });
    if (found >= 0)
        ShowRow(found);
}
} // namespace Veloran::JuceVeloranLib
