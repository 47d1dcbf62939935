#pragma once

// The legacy playlist projects of the preset-host product (one ZIP archive
// "<project>.vplst" per project in the resources folder's "projects"
// folder, beside the marker "project_info.xml") turned into playlists: each
// project becomes a playlist, each of its legacy playlists a song, each
// preset entry a preset copied into the instrument's playlist folder under
// a fresh identifier.
//
// The migration is staged so that a failure anywhere leaves the legacy
// projects and the existing playlists as they were: the projects folder is
// archived into "ProjectsBackup.zip" in the instrument's user folder (the
// resources may be a read-only install) before anything else happens, the
// projects are unpacked and their presets copied into a staging folder of
// the presets root's "tmp", and only the caller's commit (which moves the
// staged playlists into place and writes their files and rows) is followed
// by the removal of the marker and of the projects folder. Resources whose
// marker cannot go (a read-only install) keep it: a record of the migrated
// projects folder in the user folder ends the migration instead.

#include <boost/filesystem/path.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib::UserPresets
{
struct LegacyPresetInfo
{
    std::int32_t index = 0;
    // The "path" attribute; after UpdatePathPresetToMove the copy's full path.
    std::string path;
    std::string name;
    std::string uuid;
};

struct LegacyPlaylistInfo
{
    std::int32_t index = 0;
    std::string name;
    std::string notes;
    std::vector<LegacyPresetInfo> presets;
};

struct PresetToMove
{
    std::string source;
    std::string destinationFolder;
    std::string destinationFile;
};

struct ProjectPresetsToMove
{
    std::string projectName;
    std::vector<PresetToMove> presets;
};

inline constexpr const char* kProjectsFolder = "projects";
inline constexpr const char* kProjectMarkerFile = "project_info.xml";
inline constexpr const char* kProjectsBackupFile = "ProjectsBackup.zip";
// One projects folder per line whose migration is done although its marker stayed.
inline constexpr const char* kProjectsMigratedFile = "ProjectsMigrated.txt";
inline constexpr const char* kLegacyExtension = ".vplst";
inline constexpr const char* kConcertExtension = ".zfconcert";
inline constexpr const char* kLegacyPlaylistFolder = "Playlist";
inline constexpr const char* kConcertFile = "plugin.concert.xml";
inline constexpr const char* kDemoProjectName = "Demo Playlist";

class PlaylistLegacyImporter
{
public:
    struct Options
    {
        // Where "projects" lies; empty: the Resources folder.
        std::string resourcesFolder;
        // The presets root: the playlists of every instrument are below it.
        std::string presetsRoot;
        // The instrument whose playlists folder receives the copies.
        std::string instrumentName = "Corvane DORER";
        // Names the caller holds already (a playlist row without its folder).
        std::function<bool(const std::string&)> nameTaken;
        // Tests fail a named step ("legacy:backup", "legacy:copy <project>").
        std::function<bool(const std::string&)> fault;
        // Where the backup goes; empty: the instrument's folder in the user's data folder.
        std::string userFolder;
    };

    explicit PlaylistLegacyImporter(Options options);
    ~PlaylistLegacyImporter();
    PlaylistLegacyImporter(const PlaylistLegacyImporter&) = delete;
    PlaylistLegacyImporter& operator=(const PlaylistLegacyImporter&) = delete;

    // The staged migration: true when there was nothing to migrate (no
    // marker) or when the projects are backed up and staged; false, with
    // nothing changed, otherwise.
    bool ImportLegacyZFV();
    // Whether the marker was there, so that FinishMigration has work to do.
    bool HasMarker() const { return mMarkerFound; }
    // The staged playlist folders (one per entry of mProjects, by name).
    const boost::filesystem::path& GetStagedPlaylists() const { return mStagedPlaylists; }
    // After the caller's commit: the marker goes first (so the migration
    // never runs twice), then the projects folder. A marker that cannot go is
    // replaced by the record in the user folder. False when neither the
    // marker could be removed nor the record written (nothing changed then).
    bool RemoveMarker();
    // Puts the marker back, or takes the record back, when the caller's
    // commit failed after RemoveMarker.
    void RestoreMarker();
    // Only after the marker went: a folder that kept it stays as it is.
    void RemoveProjectsFolder();
    // Whether the user folder's record names this projects folder.
    bool IsMigrationRecorded(const std::string& projectsFolder) const;

    // Single steps.
    bool GetAvailableProjectsZFV(const std::string& folder, std::vector<std::string>& outNames);
    bool UnzipAndRenameProject(const std::string& projectName, const std::string& archivePath,
                               const std::string& destinationFolder);
    bool ParseFromFile(std::vector<LegacyPlaylistInfo>& outInfo, const std::string& file);
    void MakeProjectNameUnique(std::string& name);
    bool PlaylistFolderExists(const std::string& relativePath) const;
    // copyRoot: where the copies are made (the staging folder's playlists);
    // empty: the instrument's playlists folder itself. The presets' paths
    // always name the copy's final place.
    bool UpdatePathPresetToMove(const std::string& baseFolder, std::vector<LegacyPlaylistInfo>& info,
                                ProjectPresetsToMove& outMoves, const std::string& copyRoot = {});
    bool CopyPlaylists(const std::vector<PresetToMove>& moves);
    bool BackupFolder(const std::string& archivePath, const std::string& folder);
    static bool ClearPath(const std::string& path);
    // A staging folder of its own in the presets root's "tmp"; empty on failure.
    boost::filesystem::path MakeStagingFolder(const std::string& prefix);

    std::string GetResourcesFolder() const;
    // Without a final separator; empty when there is none.
    std::string GetUserFolder() const;
    boost::filesystem::path GetInstrumentPlaylists() const;

    std::map<std::string, std::vector<LegacyPlaylistInfo>> mProjects;

private:
    bool Fails(const std::string& step) const { return mOptions.fault && mOptions.fault(step); }

    Options mOptions;
    bool mMarkerFound = false;
    bool mMarkerRemoved = false;
    bool mRecordWritten = false;
    // The record's text before this migration wrote it; nullopt: there was none.
    std::optional<std::string> mRecordBefore;
    std::set<std::string> mReserved;
    boost::filesystem::path mStaging;
    boost::filesystem::path mStagedPlaylists;
};

// The 19-character identifier of the model "%%%%-%%%%-%%%%-%%%%".
std::string MakeLegacyPresetUuid();
// A new folder of its own (mode 0700) in `parent`, which is made when
// missing; empty when it cannot be made or `parent` is a link.
boost::filesystem::path MakePrivateFolder(const boost::filesystem::path& parent, const std::string& prefix);
} // namespace Veloran::JuceVeloranLib::UserPresets
