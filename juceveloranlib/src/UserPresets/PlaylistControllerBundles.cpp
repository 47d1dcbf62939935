// Playlist bundles (".vplst": a playlist's folder in a ZIP archive below one
// top folder), the conversion of legacy concert projects into playlists,
// and the one-time migration of the legacy projects.

#include "basictools/Log.h"
#include "basictools/LogText.h"
#include "juceveloranlib/src/PresetBrowser/Database.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserController.h"
#include "juceveloranlib/src/PresetBrowser/UserFiles/JsonFile.h"
#include "juceveloranlib/src/UserPresets/PlaylistArchive.h"
#include "juceveloranlib/src/UserPresets/PlaylistController.h"
#include "juceveloranlib/src/UserPresets/PlaylistLegacyImporter.h"

#include <boost/filesystem/operations.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace Veloran::JuceVeloranLib
{
namespace fs = boost::filesystem;
using UserPresets::LegacyPlaylistInfo;
using UserPresets::PlaylistLegacyImporter;

namespace
{
constexpr const char* kChannel = "GUI";
constexpr const char* kExport = "Veloran::JuceVeloranLib::PlaylistController::Export";
constexpr const char* kImport = "Veloran::JuceVeloranLib::PlaylistController::Import";
constexpr const char* kImportLegacy = "Veloran::JuceVeloranLib::PlaylistController::ImportLegacy";
constexpr const char* kProcess = "Veloran::JuceVeloranLib::PlaylistController::ProcessPresetsFromImport";
constexpr const char* kAddLegacy = "Veloran::JuceVeloranLib::PlaylistController::AddLegacyPlaylists";
// ImportUnpacked cuts a fixed six characters, the length of this text with its dot, off a legacy
// folder name. A change of length here has to be made there too.
constexpr const char* kBundleExtension = ".vplst";
// Nesting accepted in a bundle's playlist document.
constexpr int kMaxJsonDepth = 32;

// Looks at the entry itself and does not follow links, so a dangling symbolic link counts as
// existing. A status that cannot be read counts as absent.
bool PathExists(const fs::path& path)
{
    boost::system::error_code code;
    const fs::file_status status = fs::symlink_status(path, code);
    return !code && fs::exists(status);
}

// A symbolic link to a directory is not a folder here, because the link's own status is asked for.
// This keeps the import from walking or moving a linked tree as if it were part of the bundle.
bool IsFolder(const fs::path& path)
{
    boost::system::error_code code;
    return fs::is_directory(fs::symlink_status(path, code)) && !code;
}

void Clear(const fs::path& path)
{
    PlaylistLegacyImporter::ClearPath(path.string());
}

// Cuts at the last dot: "Tour.2.vplst" gives "Tour.2", and a name without a dot comes back whole.
// A leading dot does not start an extension, so ".vplst" stays ".vplst" instead of becoming empty.
std::string FileStem(const fs::path& path)
{
    const std::string name = path.filename().string();
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// The result includes the dot. Unlike FileStem, a leading dot counts, so ".vplst" is all
// extension.
std::string ExtensionOf(const std::string& name)
{
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

// The temporary folder of one operation, removed with everything in it at the end.
class TemporaryFolder
{
public:
    // The path stays empty when no folder could be made, so the owner has to test Path() before
    // use.
    TemporaryFolder(const fs::path& parent, const std::string& prefix)
        : mPath(UserPresets::MakePrivateFolder(parent, prefix))
    {}
    ~TemporaryFolder() { Clear(); }
    // Two objects with the same path would both remove it, the second perhaps while the folder is
    // still needed, so copying is ruled out.
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    void Clear()
    {
        // The qualified name is needed: inside the class, Clear alone finds this member and not
        // the free function.
        if (!mPath.empty())
            ::Veloran::JuceVeloranLib::Clear(mPath);
        // Forgetting the path turns a second call into a no-op, such as the destructor's after an
        // explicit Clear.
        mPath.clear();
    }
    const fs::path& Path() const { return mPath; }

private:
    fs::path mPath;
};
} // namespace

// Checks a bundle's document from the outside in: syntax and nesting, instrument, conversion to a
// Playlist, then the names in it. It stops at the first failure with the reason in error. Nothing
// is kept from the parsed playlist and nothing on disk changes, so it can run before the move.
bool PlaylistController::CheckBundleDocument(const std::string& text, const std::string& path,
                                             const std::string& instrument, std::string& error)
{
    nlohmann::json document;
    try
    {
        // The callback runs during parsing, so an exception from it stops a deeply nested document
        // early. It leaves parse and lands in the handler below, together with ordinary syntax
        // errors.
        document = nlohmann::json::parse(text, [](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
            if (depth > kMaxJsonDepth)
                throw std::runtime_error("nested too deep");
            return true;
        });
    }
    catch (const std::exception& failure)
    {
        error = "[PlaylistController::Import] Failed to load : " + path + " : " + failure.what();
        return false;
    }
    if (!document.is_object() || !document.contains("instrument"))
    {
        error = "[PlaylistController::Import] Invalid Json file : " + path;
        return false;
    }
    // On a non-const object, operator[] would insert a null for a missing key. The contains test
    // above makes sure that this only reads.
    const nlohmann::json& value = document["instrument"];
    // The type is tested first because get<std::string>() throws on anything else, and this line
    // is outside the try blocks. The message below prints a non-string value with dump() for the
    // same reason.
    if (!value.is_string() || value.get<std::string>() != instrument)
    {
        error = "[PlaylistController::Import] Wrong instrument : " +
                (value.is_string() ? value.get<std::string>() : value.dump()) + " | " + instrument;
        return false;
    }
    JsonData::Playlist playlist;
    try
    {
        playlist = document.get<JsonData::Playlist>();
    }
    catch (const std::exception& failure)
    {
        error = "[PlaylistController::Import] Invalid Json file : " + path + " : " + failure.what();
        return false;
    }
    // Song names double as folder names inside the playlist, so one that is not a single plain
    // path component, such as "../x", must not get through. ValidateName returns 0 for an accepted
    // name.
    for (const JsonData::Song& song : playlist.songs)
    {
        if (!IsSafePathComponent(song.name) || ValidateName(song.name) != 0)
        {
            error = "[PlaylistController::Import] Invalid song name : " + song.name;
            return false;
        }
        for (const JsonData::PlaylistPreset& preset : song.presets)
        {
            // Identifiers and preset names come from the bundle as well. One bad entry rejects the
            // whole bundle; entries are not dropped one by one.
            if (!IsValidPresetUuid(preset.uuid) || !IsSafePathComponent(preset.name))
            {
                error = "[PlaylistController::Import] Invalid preset entry : " + preset.uuid + " " + preset.name;
                return false;
            }
        }
    }
    return true;
}

// ---------------------------------------------------------------- export

bool PlaylistController::Export(const std::string& playlistName, const std::string& destination,
                                const std::string& rootName)
{
    // The lock is held until the archive is written, so that other holders of it cannot change the
    // playlist folder while it is being packed.
    auto lock = mUserFiles.LockFiles();
    const fs::path source = GetPlaylistsFolder() / playlistName;
    // The name is tested before IsFolder touches the disk. Building source above is only string
    // work, so an unusable name does no harm there.
    if (!IsSafePathComponent(playlistName) || !IsFolder(source))
    {
        VLOG(kChannel, kLogError, SourcePositionPrefix(__FILE__, __LINE__, kExport),
             "[PlaylistFile::Export] Couldn't zip : ", destination, " : no playlist folder ", source.string());
        return false;
    }
    try
    {
        // Opening the file makes sure its rows exist.
        OpenPlaylistFile(playlistName);
    }
    catch (const std::exception& failure)
    {
        VLOG(kChannel, kLogError, SourcePositionPrefix(__FILE__, __LINE__, kExport),
             "[PlaylistFile::Export] Couldn't zip : ", destination, " : ", failure.what());
        return false;
    }
    std::string error;
    if (Fails("bundle:export") || !PlaylistArchive::PackFolder(source, rootName, false, destination, error))
    {
        VLOG(kChannel, kLogError, SourcePositionPrefix(__FILE__, __LINE__, kExport),
             "[PlaylistFile::Export] Couldn't zip : ", destination, " : ", error);
        return false;
    }
    // Success also requires that the archive can be found at its destination, whatever PackFolder
    // reported.
    if (!PathExists(destination))
    {
        VLOG(kChannel, kLogError, SourcePositionPrefix(__FILE__, __LINE__, kExport),
             "[PlaylistFile::Export] Couldn't zip : ", destination);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- import

bool PlaylistController::Import(const std::string& bundlePath)
{
    // For callers that need only the result. The reason is dropped here, though failures are still
    // logged.
    std::string error;
    return Import(bundlePath, error);
}

bool PlaylistController::Import(const std::string& bundlePath, std::string& error)
{
    // ImportLegacy, reached through ImportUnpacked, takes this lock again on the same thread, so
    // the lock has to be reentrant. It is declared before the temporary folder and therefore
    // released after that folder has been removed.
    auto lock = mUserFiles.LockFiles();
    error.clear();
    const fs::path playlists = GetPlaylistsFolder();
    boost::system::error_code code;
    // The later rename into this folder needs it to exist. The error code is looked at further
    // down, together with the outcome of the temporary folder.
    fs::create_directories(playlists, code);
    // A folder of this import only: the rest of "tmp" belongs to others.
    TemporaryFolder temporary(GetTemporaryFolder(), "import-");
    if (code || temporary.Path().empty())
    {
        error = "[PlaylistController::Import] Couldn't unzip : " + bundlePath + " to " + GetTemporaryFolder().string() +
                " : no folder to unpack into";
        VLOG(kChannel, kLogError, SourcePositionPrefix(__FILE__, __LINE__, kImport), error);
        return false;
    }
    // Unpacking goes into a subfolder of the private folder, so one removal at the end of the
    // scope takes away whatever is left, on success and on failure.
    const fs::path unpacked = temporary.Path() / "bundle";
    std::string root;
    std::string why;
    if (!PlaylistArchive::Unpack(bundlePath, unpacked, true, root, why))
    {
        error =
            "[PlaylistController::Import] Couldn't unzip : " + bundlePath + " to " + unpacked.string() + " : " + why;
        // The reason may name the bundle's entries.
        VLOG(kChannel, kLogError, SourcePositionPrefix(__FILE__, __LINE__, kImport), EscapedForLog(error));
        return false;
    }
    // The bundle's file name gives the expected playlist name. The root found while unpacking is
    // the fallback for a renamed bundle file.
    return ImportUnpacked(unpacked, FileStem(fs::path(bundlePath)), root, error);
}

// Finds the playlist folder, checks its document, moves the folder into the playlists folder under
// a free name and registers its presets. Legacy bundles branch off to ImportLegacy before the
// document check. Import calls this with the lock held and the unpacked folder still alive.
bool PlaylistController::ImportUnpacked(const fs::path& unpacked, std::string stem, const std::string& root,
                                        std::string& error)
{
    // The messages name what the bundle holds.
    const auto fail = [&error](const std::string& message, int level = kLogError) {
        error = message;
        VLOG(kChannel, level, SourcePositionPrefix(__FILE__, __LINE__, kImport), EscapedForLog(message));
        return false;
    };
    // Three places are tried in order: the file's stem, the stem with the legacy extension, then
    // the archive's root. For a file "Gig (1).vplst" that holds the folder "Gig", the first two
    // miss, and the root turns the stem into "Gig".
    fs::path folder = unpacked / stem;
    if (!IsSafePathComponent(stem) || !IsFolder(folder))
    {
        const fs::path legacy = unpacked / (stem + kBundleExtension);
        if (IsSafePathComponent(stem) && IsFolder(legacy))
            return ImportLegacy(stem, legacy.string());
        folder = unpacked / root;
        // An empty root would make folder the unpacking folder itself, which exists and would pass
        // the IsFolder test.
        if (root.empty() || !IsFolder(folder))
            return fail("[PlaylistController::Import] Couldn't unzip to : " + folder.string());
        VLOG(kChannel, kLogWarning, SourcePositionPrefix(__FILE__, __LINE__, kImport),
             "[PlaylistController::Import] Playlist filename has been changed from ", EscapedForLog(root), " to ",
             EscapedForLog(stem));
        stem = root;
        // A root with the extension marks a legacy project, and its name is the root without the
        // last six characters: "Show.vplst" has ten, which leaves the four of "Show".
        if (ExtensionOf(root) == kBundleExtension)
            return ImportLegacy(root.substr(0, root.size() - 6), folder.string());
    }
    // The document has to carry the same name as its folder. After the fallback above, stem is the
    // root's name, so this also holds for renamed bundle files.
    const fs::path document = folder / (stem + kJsonExtension);
    if (!PathExists(document))
        return fail("[PlaylistController::Import] The playlist doesn't contain any JSON file : " + document.string());
    // The document decides which folders are songs and copies: it is checked
    // before anything reaches the playlists folder.
    std::ifstream in(document.string(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::string why;
    // Reading through rdbuf leaves the state of in as the opening set it, so this catches a file
    // that could not be opened. An empty file passes here and is rejected by the parser.
    if (!in.good() && !in.eof())
        return fail("[PlaylistController::Import] Failed to load : " + document.string() + " : unreadable");
    if (!CheckBundleDocument(text.str(), document.string(), mInstrumentName, why))
        return fail(why);

    // This importer only lends its naming rule, so that bundles and legacy projects get free names
    // in the same way.
    PlaylistLegacyImporter names({GetResourcesFolder(),
                                  GetPresetsRoot().string(),
                                  mInstrumentName,
                                  [this](const std::string& name) { return PlaylistExists(name); },
                                  {},
                                  mUserFolder});
    std::string unique = stem;
    names.MakeProjectNameUnique(unique);

    // song folder -> (old identifier folder -> new identifier).
    std::map<std::string, std::map<std::string, std::string>> renewal;
    // Importing the same bundle twice would otherwise leave two playlists whose copies share
    // identifiers. With an unchanged name the map stays empty and the identifiers are kept.
    if (unique != stem)
    {
        for (fs::directory_iterator song(folder), end; song != end; ++song)
        {
            if (!IsFolder(song->path()))
                continue;
            // The layout is playlist, song, copy: second-level folders are named by preset
            // identifier. Plain files on either level are passed over.
            for (fs::directory_iterator copy(song->path()); copy != end; ++copy)
            {
                if (IsFolder(copy->path()))
                    renewal[song->path().filename().string()][copy->path().filename().string()] =
                        GenerateUniqueId(kPresetUuidModel);
            }
        }
    }

    const fs::path target = GetPlaylistsFolder() / unique;
    boost::system::error_code code;
    // On POSIX systems a rename may silently replace an empty directory, so an existing target is
    // turned into an error here instead of being left to the rename.
    if (PathExists(target))
        code = boost::system::errc::make_error_code(boost::system::errc::file_exists);
    else
        fs::rename(folder, target, code);
    if (code)
        return fail("[PlaylistController::Import] Failed to rename  : " + folder.string() + " to " + target.string() +
                    " : " + code.message());
    if (!PathExists(target))
        return fail("[PlaylistController::Import] Failed to rename  : " + folder.string() + " to " + target.string());

    // From here a failure takes the playlist out again: its folder and its rows.
    std::string playlistKey;
    // Rows are deleted by the key if the file was opened. Otherwise the key is looked up by name,
    // because rows may exist although opening threw or was never reached. The captures are
    // references, so the key is read when undo runs.
    const auto undo = [&]() {
        if (!playlistKey.empty())
            mBrowser.GetModel().DeletePlaylist(playlistKey);
        else
        {
            const std::string key = mBrowser.GetModel().GetPlaylistKeyId(unique, mInstrumentKey);
            if (!key.empty())
                mBrowser.GetModel().DeletePlaylist(key);
        }
        Clear(target);
        RefreshPlaylistList();
    };
    if (Fails("bundle:moved"))
    {
        undo();
        return fail("[PlaylistController::Import] Failed after the move of " + target.string());
    }
    if (unique != stem)
    {
        // The folder was moved under its new name but the document still has the old one. It has
        // to be renamed before OpenPlaylistFile looks the playlist up by its new name.
        const fs::path from = target / (stem + kJsonExtension);
        const fs::path to = target / (unique + kJsonExtension);
        fs::rename(from, to, code);
        if (code || !PathExists(to))
        {
            undo();
            return fail("[PlaylistController::Import] Failed to rename  : " + from.string() + " to " + to.string() +
                        (code ? " : " + code.message() : std::string()));
        }
        try
        {
            // The file object belongs to the try block, so it is already destroyed when the
            // handler calls undo and removes the folder beneath it.
            std::unique_ptr<PlaylistFile> file = OpenPlaylistFile(unique);
            playlistKey = file->GetKey();
            for (const auto& [song, copies] : renewal)
            {
                for (const auto& [oldUuid, newUuid] : copies)
                {
                    // A refused renewal is thrown so that it shares the handler's undo with the
                    // failures of opening and saving. The new identifiers reach the document only
                    // with the Save after the loops.
                    if (!file->UpdateUUID(song, oldUuid, newUuid))
                        throw std::runtime_error("identifier " + oldUuid + " of " + song + " not renewed");
                }
            }
            if (!file->Save(false))
                throw std::runtime_error("playlist file not written");
        }
        catch (const std::exception& failure)
        {
            undo();
            return fail("[PlaylistController::Import] Failed to renew the identifiers of " + unique + " : " +
                        failure.what());
        }
    }
    // Runs for renamed and unrenamed playlists alike, and only after the document holds its final
    // identifiers, so the scan does not register the old ones.
    if (!ProcessPresetsFromImport())
    {
        undo();
        return fail("[PlaylistController::Import] Failed to register " + unique);
    }
    RefreshPlaylistList();
    return true;
}

// Scans the instrument's whole preset folder, not just the new playlist, against the files already
// known. Exceptions become a false result, which leaves the callers to undo their own work.
bool PlaylistController::ProcessPresetsFromImport()
{
    try
    {
        if (Fails("bundle:process"))
            throw std::runtime_error("injected");
        // An empty key becomes 0. A key that is not a number makes stoul throw, which ends in the
        // handler below as a failed registration.
        std::uint32_t key = mInstrumentKey.empty() ? 0u : static_cast<std::uint32_t>(std::stoul(mInstrumentKey));
        // 60 stands for presets of every instrument.
        if (key == 60)
            key = kAllInstrumentsKey;
        KnownPresetFiles known;
        mBrowser.LoadKnownPresetFiles(known, key);
        mBrowser.processPresetsFiles((GetPresetsRoot() / mInstrumentName).string(), known, std::string(), false);
        return true;
    }
    catch (const std::exception& failure)
    {
        VLOG(kChannel, kLogError, SourcePositionPrefix(__FILE__, __LINE__, kProcess),
             "[PlaylistController::Import] Failed to processPresetsFiles : ", failure.what());
        return false;
    }
}

// ---------------------------------------------------------------- legacy projects

bool PlaylistController::ImportLegacy(const std::string& projectName, const std::string& folder)
{
    // The given folder is used up: it is removed on each return, whether the import worked or not.
    // Callers must pass a folder they can give away, as ImportUnpacked does with its unpacked one.
    auto lock = mUserFiles.LockFiles();
    const fs::path concert = fs::path(folder) / UserPresets::kLegacyPlaylistFolder / UserPresets::kConcertFile;
    PlaylistLegacyImporter importer({GetResourcesFolder(), GetPresetsRoot().string(), mInstrumentName,
                                     [this](const std::string& name) { return PlaylistExists(name); }, mFaultHook,
                                     mUserFolder});
    std::vector<LegacyPlaylistInfo> playlists;
    if (!IsSafePathComponent(projectName) || !importer.ParseFromFile(playlists, concert.string()))
    {
        VLOG(kChannel, kLogError, SourcePositionPrefix(__FILE__, __LINE__, kImportLegacy),
             "[PlaylistController::ImportLegacy] Couldn't parse : ", EscapedForLog(concert.string()));
        Clear(folder);
        return false;
    }
    std::string unique = projectName;
    importer.MakeProjectNameUnique(unique);
    // The copies are made aside and moved into place together.
    const fs::path staging = importer.MakeStagingFolder("legacy-import-");
    UserPresets::ProjectPresetsToMove moves;
    moves.projectName = unique;
    // Joins the clean-up to the result, so the returns below cannot leave the staging or the
    // source folder behind.
    const auto done = [&](bool result) {
        Clear(staging);
        Clear(folder);
        return result;
    };
    // The empty test has to come first: with an empty staging path, the destination would become
    // the relative path "playlists" in the working directory.
    if (staging.empty() ||
        !importer.UpdatePathPresetToMove((fs::path(folder) / UserPresets::kLegacyPlaylistFolder).string(), playlists,
                                         moves, (staging / "playlists").string()))
    {
        VLOG(kChannel, kLogError, SourcePositionPrefix(__FILE__, __LINE__, kImportLegacy),
             "[PlaylistController::ImportLegacy] Couldn't UpdatePathPresetToMove : ", EscapedForLog(concert.string()));
        return done(false);
    }
    if (!importer.CopyPlaylists(moves.presets))
    {
        VLOG(kChannel, kLogError, SourcePositionPrefix(__FILE__, __LINE__, kImportLegacy),
             "[PlaylistController::ImportLegacy] Couldn't CopyPlaylists : ", EscapedForLog(concert.string()));
        return done(false);
    }
    LegacyPlaylistMap map;
    // The entries are copied into the map only now, so any change the steps above made to them is
    // carried along.
    map[unique] = playlists;
    std::vector<fs::path> created;
    bool committed = false;
    {
        // The braces end the transaction before anything is undone. Commit is reached only when
        // the folders are in place and the documents written; without it, the scope's end rolls
        // the rows back.
        ScopedTransaction transaction(mBrowser.GetModel().mDatabase);
        committed = CommitLegacyProjects(staging / "playlists", map, created) && transaction.Commit();
    }
    if (!committed)
    {
        UndoLegacyProjects(created, map);
        return done(false);
    }
    if (!ProcessPresetsFromImport())
    {
        // The transaction is already committed at this point, so the rows do not vanish by
        // themselves and UndoLegacyProjects has to delete them.
        UndoLegacyProjects(created, map);
        return done(false);
    }
    RefreshPlaylistList();
    return done(true);
}

// Turns each legacy project into one playlist and each of its legacy playlists into a song. It
// stops at the first failure and takes nothing back: files written before it stay until the caller
// undoes them.
bool PlaylistController::AddLegacyPlaylists(const LegacyPlaylistMap& map)
{
    auto lock = mUserFiles.LockFiles();
    for (const auto& [project, playlists] : map)
    {
        try
        {
            std::unique_ptr<PlaylistFile> file = OpenPlaylistFile(project);
            // The closing slash keeps projects apart whose names begin alike: without it, a path
            // below "Live 2" would also match the project "Live".
            const std::string copies = PathToUtf8String(GetPlaylistsFolder() / project, false) + "/";
            for (const LegacyPlaylistInfo& playlist : playlists)
            {
                if (Fails("legacy:playlist " + project + "/" + playlist.name))
                    throw std::runtime_error("injected failure");
                for (const UserPresets::LegacyPresetInfo& preset : playlist.presets)
                {
                    // Entries without a copy in this playlist stay out.
                    if (preset.path.rfind(copies, 0) != 0)
                        continue;
                    auto& songs = file->GetData().songs;
                    // The song is looked up anew for each preset and created with the first one
                    // kept. A legacy playlist without copies therefore adds no song, and two of
                    // the same name share one.
                    auto song = std::find_if(songs.begin(), songs.end(),
                                             [&](const JsonData::Song& each) { return each.name == playlist.name; });
                    JsonData::Song& target = song != songs.end() ? *song : file->AddSong(playlist.name, -1);
                    file->AddPresetsToSong({{preset.uuid, preset.path}}, target);
                }
            }
            if (!file->Save(false))
                throw std::runtime_error("playlist file not written");
        }
        catch (const std::exception& failure)
        {
            VLOG(kChannel, kLogError, SourcePositionPrefix(__FILE__, __LINE__, kAddLegacy), "playlist ",
                 EscapedForLog(project), " not written: ", EscapedForLog(failure.what()));
            return false;
        }
    }
    return true;
}

// Moves the staged folders first and writes the documents after that, because AddLegacyPlaylists
// opens the playlists at their final place. On failure, created tells the caller which folders to
// take out again.
bool PlaylistController::CommitLegacyProjects(const fs::path& staging, const LegacyPlaylistMap& map,
                                              std::vector<fs::path>& created)
{
    boost::system::error_code code;
    fs::create_directories(GetPlaylistsFolder(), code);
    if (code)
        return false;
    for (const auto& [project, playlists] : map)
    {
        const fs::path from = staging / project;
        const fs::path to = GetPlaylistsFolder() / project;
        if (!IsFolder(from))
            continue;
        // Refusing here protects a playlist that was there before. It is not in created, so the
        // undo does not remove it either.
        if (PathExists(to))
        {
            VLOG(kChannel, kLogError, SourcePositionPrefix(__FILE__, __LINE__, kAddLegacy),
                 "playlist folder exists: ", EscapedForLog(to.string()));
            return false;
        }
        fs::rename(from, to, code);
        if (code)
        {
            VLOG(kChannel, kLogError, SourcePositionPrefix(__FILE__, __LINE__, kAddLegacy), "cannot move ",
                 EscapedForLog(from.string()), " to ", EscapedForLog(to.string()), " : ", code.message());
            return false;
        }
        // Recorded only after the rename succeeded, so the list holds just the folders this run
        // put there.
        created.push_back(to);
    }
    return AddLegacyPlaylists(map);
}

// Call this after the transaction's scope has ended. It must also work after a successful commit,
// which is why it deletes rows as well as folders.
void PlaylistController::UndoLegacyProjects(const std::vector<fs::path>& created, const LegacyPlaylistMap& map)
{
    (void)map;
    for (const fs::path& folder : created)
    {
        Clear(folder);
        // Rows that outlived the rolled-back transaction go with the folder.
        const std::string key = mBrowser.GetModel().GetPlaylistKeyId(folder.filename().string(), mInstrumentKey);
        if (!key.empty())
            mBrowser.GetModel().DeletePlaylist(key);
    }
}

bool PlaylistController::ImportLegacyPlaylists()
{
    auto lock = mUserFiles.LockFiles();
    try
    {
        PlaylistLegacyImporter importer(
            {GetResourcesFolder(), GetPresetsRoot().string(), mInstrumentName,
             [this](const std::string& name) {
                 // Here a name is taken when the database has a row for it; the other importers in
                 // this code ask PlaylistExists instead.
                 return !mBrowser.GetModel().GetPlaylistKeyId(name, InstrumentKeyOfName()).empty();
             },
             mFaultHook, mUserFolder});
        if (!importer.ImportLegacyZFV())
            return false;
        // Without a marker there is no staged work to commit, which counts as success.
        if (!importer.HasMarker())
            return true;
        std::vector<fs::path> created;
        bool committed = false;
        {
            ScopedTransaction transaction(mBrowser.GetModel().mDatabase);
            // The marker goes after the folders and documents are done but before the commit, so a
            // marker that cannot be removed still rolls the rows back.
            committed = CommitLegacyProjects(importer.GetStagedPlaylists(), importer.mProjects, created) &&
                        !Fails("legacy:commit") && importer.RemoveMarker();
            if (committed)
                committed = transaction.Commit();
        }
        if (!committed)
        {
            // Puts the marker back so that the migration stays pending. This also runs when an
            // earlier step failed and the marker was never removed.
            importer.RestoreMarker();
            UndoLegacyProjects(created, importer.mProjects);
            return false;
        }
        // Reached only after the commit: the failed run above returns first and keeps this folder
        // for another attempt.
        importer.RemoveProjectsFolder();
        // Listeners need no refresh when the migration brought in no projects.
        if (!importer.mProjects.empty())
            PostRefresh();
        return true;
    }
    catch (const std::exception& failure)
    {
        VLOG("init", kLogError,
             SourcePositionPrefix(__FILE__, __LINE__,
                                  "Veloran::JuceVeloranLib::PlaylistController::ImportLegacyPlaylists"),
             failure.what());
        return false;
    }
}
} // namespace Veloran::JuceVeloranLib
