#pragma once

// The instrument's playlists and the live use of one of them. A playlist is
// an ordered list of songs, a song an ordered list of presets (private
// copies in the playlist's folder). The controller reads the playlists from
// the preset database, keeps the current playlist as a flat row list (a
// header row per song followed by its preset rows), loads the preset of a
// row through the preset browser controller, answers MIDI program changes,
// edits playlists, songs and presets through their playlist files, carries
// playlists in ".vplst" bundles and imports the legacy playlist projects.
//
// Threads: the message thread, except ImportLegacyPlaylists and
// RemoveMissingPlaylists, which the database population runs on its own
// thread before the browser is used. Those two touch only files and rows,
// under the files lock that every editing operation also holds; the lists
// of the controller are refreshed afterwards on the message thread.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserNavigation.h"
#include "juceveloranlib/src/PresetBrowser/UserFiles/PlaylistFile.h"
#include "juceveloranlib/src/UserPresets/BrowserUserFiles.h"
#include "juceveloranlib/src/UserPresets/IPlaylistHost.h"

#include <boost/filesystem/path.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class PresetBrowserController;

namespace UserPresets
{
struct LegacyPlaylistInfo;
class PlaylistLegacyImporter;
} // namespace UserPresets

class PlaylistController final : public IBrowserPlaylists
{
public:
    static constexpr std::int32_t kMaxNameLength = 32;
    // PasteCopiedElements: append after the last row.
    static constexpr std::int32_t kAppendPosition = -2;

    struct PlaylistEntry
    {
        std::string name;
        std::int32_t idx = -1;
    };

    struct Preset
    {
        std::int32_t idx = -1;
        std::int32_t songIdx = -1;
        std::string songName;
        std::string name;
        std::string filePath;
        std::string uuid;
        std::string type;
        std::string instrument;
    };

    struct Song
    {
        std::int32_t idx = -1;
        std::int32_t key = -1;
        std::string name;
        std::vector<Preset> presets;
    };

    struct Row
    {
        bool isSong = false;
        Song song;
        Preset preset;
    };

    // The observers of the current playlist (the playlist panel, the live view).
    class IView
    {
    public:
        virtual ~IView() = default;
        virtual void OnPlaylistReloaded() = 0;
        virtual void OnCurrentRowChanged(std::int32_t row) = 0;
        virtual void ScrollToRow(std::int32_t row) = 0;
        virtual void OnSelectedRowChanged(std::int32_t row) = 0;
    };

    // project name -> its legacy playlists (songs) with their presets.
    using LegacyPlaylistMap = std::map<std::string, std::vector<UserPresets::LegacyPlaylistInfo>>;

    // The host may be null; the controller keeps it for as long as it (and
    // work it posted) lives. Reads the playlist list.
    PlaylistController(std::shared_ptr<IPlaylistHost> host, PresetBrowserController& browser);
    ~PlaylistController() override;
    PlaylistController(const PlaylistController&) = delete;
    PlaylistController& operator=(const PlaylistController&) = delete;

    // ---- views and menu
    void AddView(IView* view);
    void RemoveView(IView* view);
    void SetPlaylistsMenu(IPlaylistsMenu* menu) { mMenu = menu; }
    IPlaylistsMenu* GetPlaylistsMenu() const { return mMenu; }

    // ---- playlist list and current playlist
    void ReloadPlaylistList();
    const std::vector<PlaylistEntry>& GetPlaylists() const { return mPlaylists; }
    PlaylistEntry GetPlaylist(std::int32_t index) const;
    bool PlaylistExists(const std::string& name);
    void SetCurrentPlaylist(const std::string& name);
    const std::string& GetCurrentPlaylist() const { return mCurrentPlaylist; }
    void ReloadCurrentPlaylist();
    void RebuildRows(const std::string& name, std::vector<Song>& songs, std::vector<Row>& rows);
    void OnPlaylistModified(const std::string& name);
    void RefreshPlaylistList();
    bool IsPlaylistMode() const { return mPlaylistMode; }
    void SetPlaylistMode(bool on) { mPlaylistMode = on; }

    // ---- reading rows
    const std::vector<Song>& GetSongs() const { return mSongs; }
    const std::vector<Row>& GetRows() const { return mRows; }
    const std::vector<Row>& GetClipboard() const { return mClipboard; }
    std::int32_t GetSelectedRow() const { return mSelectedRow; }
    const std::string& GetCurrentPresetUuid() const { return mCurrentPresetUuid; }
    void SetProgramChangeSong(std::int32_t song) { mProgramChangeSong = song; }

    Preset GetCurrentPresetRow() const;
    Preset GetPresetOfRow(std::int32_t row) const;
    Song GetSongOfRow(std::int32_t row) const;
    std::pair<std::string, std::string> GetCurrentSongAndPresetNames() const;
    std::string GetSelectedSongName() const override;
    std::string GetSelectedRowText(bool numbered) const;
    // Rows outside the list are left out.
    std::vector<Preset> GetPresetsOfRows(const std::set<std::int32_t>& rows) const;
    std::vector<Song> GetSongsOfRows(const std::set<std::int32_t>& rows) const;
    // The header row of the song with that idx; -1 when none.
    std::int32_t FindSongHeaderRow(std::int32_t songIdx) const;

    // ---- loading and selecting
    bool LoadRow(std::int32_t row, bool markOnly);
    void SelectRow(std::int32_t row);
    void ShowRow(std::int32_t row);
    void LoadNextPreset() override;
    void LoadPreviousPreset() override;
    void LoadPreviousSong() override;
    void LoadSelectedRow() override;
    bool LoadSongPreset(std::int32_t song, std::int32_t preset, bool markOnly);
    bool LoadProgram(std::int32_t program);
    bool MarkCurrentRowByUuid(const std::string& uuid);
    void SelectNextPresetRow() override;
    void SelectPreviousPresetRow() override;
    void SelectNextSongRow();
    void SelectPreviousSongRow();

    // ---- editing (names are checked; refusals give false and a message)
    static std::string GetPlaylistNoun() { return "Playlist"; }
    static std::string GetSongNoun(bool plural) { return plural ? "Songs" : "Song"; }
    static std::string GetPresetNoun(bool plural) { return plural ? "Presets" : "Preset"; }
    // The message for a user-entered name of that noun; empty when it is valid.
    static std::string CheckEnteredName(const std::string& name, const std::string& noun);

    bool CreatePlaylist(std::string& name, std::string& error);
    bool RenamePlaylist(const std::string& oldName, const std::string& newName, std::string& error);
    bool DuplicatePlaylist(const std::string& source, const std::string& newName, std::string& error);
    bool DeletePlaylist(const std::string& name);
    void MovePlaylist(std::int32_t idx, std::int32_t targetPosition);
    std::string GetCurrentPlaylistInfo();
    void RemoveMissingPlaylists() override;

    bool CreateSong(const std::string& playlist, const std::string& name, std::string& error);
    bool RenameSong(const std::string& playlist, const std::string& oldName, const std::string& newName,
                    std::string& error);
    void DeleteSongs(const std::set<std::int32_t>& rows);
    void MoveSongs(const std::vector<Song>& songs, std::int32_t targetPosition);

    void AddPresetsToPlaylist(const std::vector<std::string>& paths, const std::string& playlist) override;
    bool ImportPlaylistFile(const std::string& path) override { return Import(path); }
    void AddPresetsToLastSong(const std::vector<PresetDataId>& records, const std::string& playlist);
    bool RenamePreset(const std::string& playlist, const std::string& oldName, const std::string& uuid,
                      const std::string& newName, std::string& error);
    void DeletePresets(const std::set<std::int32_t>& rows);
    void MovePresets(const std::vector<Preset>& presets, std::int32_t targetRow);
    void CopyRows(const std::set<std::int32_t>& rows);
    bool PasteCopiedElements(std::int32_t position, const std::string& targetPlaylist);

    // ---- bundles and legacy playlists
    bool Export(const std::string& playlistName, const std::string& destination, const std::string& rootName);
    // error receives why a bundle was refused.
    bool Import(const std::string& bundlePath);
    bool Import(const std::string& bundlePath, std::string& error);
    bool ImportLegacy(const std::string& projectName, const std::string& folder);
    bool ProcessPresetsFromImport();
    // A bundle's playlist document: an object of that instrument whose songs
    // and presets can each be one folder and file of their own. False, with
    // the message, otherwise.
    static bool CheckBundleDocument(const std::string& text, const std::string& path, const std::string& instrument,
                                    std::string& error);
    // Writes every project of the map as a playlist file; false (after
    // logging) at the first that cannot be written.
    bool AddLegacyPlaylists(const LegacyPlaylistMap& map);
    // The whole one-time migration (population thread).
    bool ImportLegacyPlaylists() override;

    // ---- folders
    // The presets root: the folder of the preset database.
    boost::filesystem::path GetPresetsRoot() const;
    // <root>/<instrument>/Playlists
    boost::filesystem::path GetPlaylistsFolder() const;
    // <root>/tmp
    boost::filesystem::path GetTemporaryFolder() const;
    // The legacy projects' folder is below it.
    std::string GetResourcesFolder() const;

    // Whether the legacy migration or a bundle import fails at a named step
    // ("bundle:moved", "legacy:staged", "legacy:playlist <name>", ...) on
    // purpose: never, unless a test set a hook.
    bool Fails(const std::string& step) const { return mFaultHook && mFaultHook(step); }

    // ---- IBrowserPlaylists
    bool IsActive() const override { return mPlaylistMode; }
    // Leaves playlist mode; the menu shows it later, on the message thread.
    void Deactivate() override;
    std::vector<std::string> GetPlaylistNames() const override;
    void NotifyPlaylistSet(const std::string& name) override { SetCurrentPlaylist(name); }
    void HighlightPlaylist(std::int32_t index) override
    {
        if (mMenu != nullptr)
            mMenu->SetHighlightedIndex(index);
    }
    std::int32_t GetCurrentRow() const override { return mCurrentRow; }
    void SetCurrentRow(std::int32_t row) override { mCurrentRow = row; }
    bool IsSongRow(std::int32_t row) const override;
    void LoadRow(std::int32_t row, std::int32_t flags) override { LoadRow(row, flags != 0); }
    void SelectCurrentRow() override { SelectRow(mCurrentRow); }
    bool HasSelectedRow() const override { return mSelectedRow >= 0; }
    void SelectFirstPresetRow() override;
    void SelectNextSong() override { SelectNextSongRow(); }
    void SelectPreviousSong() override { SelectPreviousSongRow(); }
    bool IsSelectedRowPreset() const override;
    std::string GetSelectedRowText() const override { return GetSelectedRowText(true); }
    std::string GetSelectedPresetName() const override;
    std::string GetCurrentSongName() const override { return GetCurrentSongAndPresetNames().first; }
    std::string GetCurrentPresetName() const override { return GetCurrentSongAndPresetNames().second; }
    std::int32_t GetSongCount() const override { return static_cast<std::int32_t>(mSongs.size()); }
    std::int32_t GetRowCount() const override { return static_cast<std::int32_t>(mRows.size()); }
    std::string GetCurrentPresetPath() const override { return GetCurrentPresetRow().filePath; }
    IUserFilesController* GetUserFiles() override { return &mUserFiles; }

    // The songs of a named playlist as its file holds them; false when it cannot be read.
    bool LoadSongs(const std::string& name, std::vector<Song>& songs);

private:
    VELORAN_TESTS_LOOK_INSIDE;
    std::vector<Preset> LoadSongPresets(const std::string& name, std::int32_t songKey);
    void ForEachView(const std::function<void(IView&)>& call);
    void SendStats(const std::string& event, const std::string& name);
    // The first of name, name (1), name (2), ... that `taken` does not hold.
    static std::string UniqueName(const std::string& name, const std::function<bool(const std::string&)>& taken);
    std::unique_ptr<PlaylistFile> OpenPlaylistFile(const std::string& name);
    std::vector<PlaylistRow> ToFileRows(const std::vector<Row>& rows) const;
    std::string InstrumentKeyOfName() const;
    // Bundle import steps after the unpacking into `unpacked`.
    bool ImportUnpacked(const boost::filesystem::path& unpacked, std::string bundleStem, const std::string& root,
                        std::string& error);
    // Moves a staged legacy project tree into the playlists folder and writes
    // its playlist files; `created` receives what has to go on failure.
    bool CommitLegacyProjects(const boost::filesystem::path& staging, const LegacyPlaylistMap& map,
                              std::vector<boost::filesystem::path>& created);
    void UndoLegacyProjects(const std::vector<boost::filesystem::path>& created, const LegacyPlaylistMap& map);
    void PostRefresh();
    // The playlists menu refreshes its state (not its items) on the message thread.
    void PostMenuRefresh();

    std::shared_ptr<IPlaylistHost> mHost;
    PresetBrowserController& mBrowser;
    BrowserUserFiles mUserFiles;
    IPlaylistsMenu* mMenu = nullptr;
    std::vector<IView*> mViews;
    std::vector<PlaylistEntry> mPlaylists;
    std::vector<Song> mSongs;
    std::vector<Row> mRows;
    std::vector<Row> mClipboard;
    std::int32_t mCurrentRow = -1;
    std::int32_t mSelectedRow = -1;
    std::string mCurrentPresetUuid;
    std::int32_t mProgramChangeSong = -1;
    bool mBusy = false;
    std::string mInstrumentKey = "84";
    std::string mInstrumentName = "Corvane DORER";
    bool mPlaylistMode = false;
    std::string mCurrentPlaylist;
    // Empty: the Resources folder.
    std::string mResourcesFolder;
    // Where the legacy projects' backup goes; empty: the instrument's folder
    // in the user's data folder.
    std::string mUserFolder;
    // Answers true for a step that must fail; empty for none.
    std::function<bool(const std::string&)> mFaultHook;
    // Posted work runs only while the controller lives.
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
    // The message thread: the one that made the controller.
    std::thread::id mOwnerThread = std::this_thread::get_id();
};
} // namespace Veloran::JuceVeloranLib
