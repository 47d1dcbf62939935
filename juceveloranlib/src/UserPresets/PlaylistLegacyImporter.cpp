/*
 * Brings projects of the legacy format into playlists, once per projects folder. ImportLegacyZFV
 * finds the marker, backs the folder up, then unpacks, parses and copies one project after another
 * into a private staging folder, collecting the results in mProjects. The preset paths noted there
 * already name the final playlist folder, so the staged folders have to be moved there before the
 * paths hold and before the importer is destroyed. RemoveMarker then ends the migration,
 * RestoreMarker takes that back, and RemoveProjectsFolder, which also takes the marker's folder
 * away, has to come last.
 */
#include "juceveloranlib/src/UserPresets/PlaylistLegacyImporter.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "basictools/Resources.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "juceveloranlib/src/Preset/PresetData.h"
#include "juceveloranlib/src/PresetBrowser/UserFiles/JsonFile.h"
#include "juceveloranlib/src/PresetBrowser/UserFiles/PlaylistFile.h"
#include "juceveloranlib/src/UserPresets/PlaylistArchive.h"

#include <boost/filesystem/operations.hpp>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace Veloran::JuceVeloranLib::UserPresets
{
namespace fs = boost::filesystem;

namespace
{
constexpr const char* kInit = "init";
// The number of characters cut off a file name that ends in kLegacyExtension; it has to change
// together with that text.
constexpr std::size_t kExtensionLength = 6;

// The source-located form: file, line and the method's qualified name before
// the text. A macro, so that the line is the caller's.
#define IMPORTER_LOG(level, method, ...)                                                                               \
    VLOG(kInit, (level),                                                                                               \
         SourcePositionPrefix(__FILE__, __LINE__,                                                                      \
                              "Veloran::JuceVeloranLib::UserPresets::PlaylistLegacyImporter::" method),                \
         __VA_ARGS__)

// Raises for another failure than "not found", as an existence test should.
bool Exists(const fs::path& path)
{
    // A link counts by itself, whether or not its target exists. A parent that turns out to be a
    // plain file means "not there". Other errors leave as filesystem_error, and several callers
    // here have no try block of their own, so the throw can reach the caller of the importer.
    boost::system::error_code code;
    const fs::file_status status = fs::symlink_status(path, code);
    if (code && code != boost::system::errc::no_such_file_or_directory && code != boost::system::errc::not_a_directory)
        throw fs::filesystem_error("cannot examine", path, code);
    return fs::exists(status);
}

// The result includes the dot and starts at the last one: "a.b.c" gives ".c", "name" gives
// nothing, and a name whose only dot comes first is returned whole.
std::string ExtensionOf(const std::string& fileName)
{
    if (fileName == "." || fileName == "..")
        return {};
    const std::size_t dot = fileName.rfind('.');
    return dot == std::string::npos ? std::string() : fileName.substr(dot);
}

std::string Attribute(const XmlTools::Node* node, const char* name, bool required)
{
    // A missing attribute and an empty one both give an empty string unless `required` is set, so
    // a caller that must tell them apart has to look the attribute up itself. The value is copied
    // by its length, not up to a zero byte, and does not depend on the document afterwards.
    const XmlTools::Attribute* attribute = node->first_attribute(name);
    if (attribute == nullptr)
    {
        if (required)
            throw CException(std::string("Attribute (") + name + ") required not defined", __FILE__, __LINE__);
        return {};
    }
    return std::string(attribute->value(), attribute->value_size());
}

// Whether `inner`, with "." and ".." resolved, lies strictly below `folder`.
bool LiesBelow(const fs::path& inner, const fs::path& folder)
{
    // The comparison works on the text of the paths and resolves no links. With the folder /a/b,
    // /a/b/c/../d is below it, while /a/b/../x becomes /a/x and is not.
    const fs::path a = inner.lexically_normal();
    const fs::path b = folder.lexically_normal();
    auto it = a.begin();
    for (auto part = b.begin(); part != b.end(); ++part, ++it)
    {
        if (part->empty() || *part == ".")
            continue;
        if (it == a.end() || *it != *part)
            return false;
    }
    // What is left of `inner` must hold at least one real name. Equal paths leave nothing over and
    // so are not "below".
    for (; it != a.end(); ++it)
    {
        if (*it == "..")
            return false;
        if (!it->empty() && *it != ".")
            return true;
    }
    return false;
}

// Gives the category and the number, such as "generic:28" for no_space_on_device on Linux, which
// stays the same whatever the language of the system's messages.
std::string CodeText(const boost::system::error_code& code)
{
    return std::string(code.category().name()) + ":" + std::to_string(code.value());
}
} // namespace

// Takes the same model as the uuids of pasted presets. The uuid later names the folder that holds
// the preset's file.
std::string MakeLegacyPresetUuid()
{
    return GenerateUniqueId(kPresetUuidModel);
}

PlaylistLegacyImporter::PlaylistLegacyImporter(Options options) : mOptions(std::move(options)) {}

// Whatever was not moved out of staging is deleted here, on success and on failure alike. The
// error code overload is used because a throw from a destructor would end the program.
PlaylistLegacyImporter::~PlaylistLegacyImporter()
{
    if (!mStaging.empty())
    {
        boost::system::error_code ignored;
        fs::remove_all(mStaging, ignored);
    }
}

// A folder given in the options goes before the one of the Resources singleton. Trailing slashes
// are cut so that the projects path is spelled the same way at each call, as IsMigrationRecorded
// compares it as text. "/res//" becomes "/res", while a lone "/" is kept.
std::string PlaylistLegacyImporter::GetResourcesFolder() const
{
    std::string folder = mOptions.resourcesFolder;
    if (folder.empty())
        folder = CSingleton<Resources>::GetInstance()->GetResourcesFolder();
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

// Can come back empty. Callers must test for that, since a path built on an empty folder would be
// relative to the working directory.
std::string PlaylistLegacyImporter::GetUserFolder() const
{
    std::string folder = mOptions.userFolder;
    if (folder.empty())
        folder = CSingleton<Resources>::GetInstance()->GetInstrumentUserFolder(mOptions.instrumentName);
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

fs::path PlaylistLegacyImporter::GetInstrumentPlaylists() const
{
    return fs::path(mOptions.presetsRoot) / mOptions.instrumentName / kPlaylistsFolderName;
}

// Returns an empty path on any failure. mkdtemp creates the folder under a name not in use and
// open to the current user alone, so two runs at the same time do not share one.
fs::path MakePrivateFolder(const fs::path& parent, const std::string& prefix)
{
    boost::system::error_code code;
    // A link would take what is unpacked here somewhere else.
    if (fs::is_symlink(fs::symlink_status(parent, code)))
        return {};
    // A parent that does not exist yet left an error in `code` at the link test; this call sets
    // the code anew, so the test below sees its own outcome.
    fs::create_directories(parent, code);
    if (code)
        return {};
    // mkdtemp needs the six X at the end and writes the chosen letters over them, so the pattern
    // has to be a writable string of our own.
    std::string pattern = (parent / (prefix + "XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr)
        return {};
    return fs::path(pattern);
}

fs::path PlaylistLegacyImporter::MakeStagingFolder(const std::string& prefix)
{
    return MakePrivateFolder(fs::path(mOptions.presetsRoot) / "tmp", prefix);
}

// True means that the run went through, including when there was nothing to migrate. False means
// that no project was found, or that the backup or the staging folder could not be made. A single
// project that fails is logged and left out, so success is seen in mProjects and not in the
// result.
bool PlaylistLegacyImporter::ImportLegacyZFV()
{
    const std::string resources = GetResourcesFolder();
    if (resources.empty())
        return true;
    const fs::path projects = fs::path(resources) / kProjectsFolder;
    if (!Exists(projects / kProjectMarkerFile))
        return true;
    // Migrated before from resources that could not lose their marker.
    if (IsMigrationRecorded(projects.string()))
        return true;
    // RemoveMarker does nothing unless this is set, so a run that returned earlier leaves the
    // marker and the record alone.
    mMarkerFound = true;

    std::vector<std::string> names;
    if (!GetAvailableProjectsZFV(projects.string(), names))
        return false;

    // The backup comes before anything else: from here on every state of
    // the projects folder can be got back.
    const std::string user = GetUserFolder();
    if (user.empty())
    {
        IMPORTER_LOG(kLogError, "ImportLegacyZFV", "[ImportLegacyZFV] No user folder for the backup of ",
                     projects.string());
        return false;
    }
    boost::system::error_code code;
    // The error is not looked at here: without the folder the backup cannot be written, and
    // BackupFolder reports that.
    fs::create_directories(user, code);
    const fs::path backup = fs::path(user) / kProjectsBackupFile;
    if (!BackupFolder(backup.string(), projects.string()))
        return false;

    mStaging = MakeStagingFolder("legacy-");
    if (mStaging.empty())
    {
        IMPORTER_LOG(kLogError, "ImportLegacyZFV", "[ImportLegacyZFV] Can't make a staging folder in ",
                     (fs::path(mOptions.presetsRoot) / "tmp").string());
        return false;
    }
    // Finished copies are gathered beside "extract", not inside it, so clearing an unpacked
    // project does not touch them.
    mStagedPlaylists = mStaging / "playlists";

    for (const std::string& name : names)
    {
        if (name == kDemoProjectName)
            continue;
        // A name that is no folder of its own ("", ".", "..") never reaches a path.
        if (!IsSafePathComponent(name))
        {
            IMPORTER_LOG(kLogError, "ImportLegacyZFV", "[ImportLegacyZFV] Can't load project ", name,
                         ". Its name is not a folder name.");
            continue;
        }
        const fs::path archive = projects / (name + kLegacyExtension);
        if (!Exists(archive))
        {
            IMPORTER_LOG(kLogError, "ImportLegacyZFV", "[ImportLegacyZFV] Can't load project ", name,
                         ". File not found: ", archive.string());
            continue;
        }
        // Each archive is unpacked into a folder named after its project, which keeps the contents
        // of different archives apart.
        const fs::path extracted = mStaging / "extract" / name;
        // The path can be formed in advance because UnzipAndRenameProject gives the unpacked
        // project folder the name of the archive, whatever it was called inside.
        const fs::path playlistFolder = extracted / (name + kLegacyExtension) / kLegacyPlaylistFolder;
        ClearPath(extracted.string());
        if (!UnzipAndRenameProject(name, archive.string(), extracted.string()))
            continue;
        if (!Exists(playlistFolder / kConcertFile))
        {
            IMPORTER_LOG(kLogError, "ImportLegacyZFV", "[ImportLegacyZFV] Can't find ", kConcertFile,
                         " For project: ", archive.string());
            continue;
        }
        std::vector<LegacyPlaylistInfo> info;
        if (!ParseFromFile(info, (playlistFolder / kConcertFile).string()))
            continue;
        // `name` goes on meaning the archive and its unpacked folder, while `unique` names the new
        // playlist. The two differ as soon as a playlist of that name exists.
        std::string unique = name;
        MakeProjectNameUnique(unique);
        ProjectPresetsToMove moves;
        moves.projectName = unique;
        // The order matters: UpdatePathPresetToMove fills `moves` and rewrites the paths in
        // `info`, then CopyPlaylists works through `moves`. A failure of either keeps the project
        // out of mProjects.
        if (UpdatePathPresetToMove(playlistFolder.string(), info, moves, mStagedPlaylists.string()) &&
            CopyPlaylists(moves.presets))
        {
            ClearPath(extracted.string());
            mProjects[unique] = std::move(info);
            // The staged folder is not among the playlists that MakeProjectNameUnique looks for on
            // disk. Without this entry a later project could be given the same name.
            mReserved.insert(unique);
        }
    }
    return true;
}

// With no marker found, or with it already removed, there is nothing to do and the answer is true.
// If the marker cannot be deleted, the migration is written into a record in the user folder.
// mMarkerRemoved then stays false, and RemoveProjectsFolder leaves the projects alone.
bool PlaylistLegacyImporter::RemoveMarker()
{
    if (!mMarkerFound || mMarkerRemoved)
        return true;
    const fs::path marker = fs::path(GetResourcesFolder()) / kProjectsFolder / kProjectMarkerFile;
    boost::system::error_code code;
    // When Fails reports this step, it is handled like a refused deletion and the marker is not
    // touched. A marker that has already gone gives no error and counts as removed.
    if (Fails("legacy:marker"))
        code = boost::system::errc::make_error_code(boost::system::errc::permission_denied);
    else
        fs::remove(marker, code);
    if (!code)
    {
        mMarkerRemoved = true;
        return true;
    }
    // Read-only resources: without the record every population would migrate
    // the projects again and roll it back.
    const std::string projects = (fs::path(GetResourcesFolder()) / kProjectsFolder).string();
    const std::string user = GetUserFolder();
    const fs::path record = fs::path(user) / kProjectsMigratedFile;
    // The old content is kept in memory because RestoreMarker has to put it back exactly.
    std::string before;
    const bool existed = !user.empty() && Exists(record);
    if (existed)
    {
        std::ifstream in(record.string(), std::ios::binary);
        before.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::string text = before;
    // A last line without a line break would otherwise run together with the new path, and neither
    // of the two would be recognised again.
    if (!text.empty() && text.back() != '\n')
        text += '\n';
    text += projects + '\n';
    std::string error;
    // The conditions are tested from left to right: nothing is written when there is no user
    // folder, since `record` would then be a relative path.
    if (user.empty() || Fails("legacy:record") || !WriteFileAtomically(record, text, error))
    {
        IMPORTER_LOG(kLogError, "ImportLegacyZFV", "[ImportLegacyZFV] Couldn't remove ", marker.string(), " : ",
                     code.message(),
                     user.empty() ? std::string() : " nor record the migration in " + record.string() + " " + error);
        return false;
    }
    IMPORTER_LOG(kLogNotice, "ImportLegacyZFV", "[ImportLegacyZFV] ", marker.string(), " stays (", code.message(),
                 "); the migration is recorded in ", record.string());
    mRecordWritten = true;
    // An empty optional says that there was no record before, which is different from an empty
    // record: RestoreMarker deletes the file in the first case and writes it back empty in the
    // second.
    mRecordBefore = existed ? std::optional<std::string>(before) : std::nullopt;
    return true;
}

bool PlaylistLegacyImporter::IsMigrationRecorded(const std::string& projectsFolder) const
{
    const std::string user = GetUserFolder();
    if (user.empty())
        return false;
    // The record holds one projects folder per line, and a line must match in full. A missing file
    // fails at the first getline and gives false.
    std::ifstream in((fs::path(user) / kProjectsMigratedFile).string(), std::ios::binary);
    for (std::string line; std::getline(in, line);)
    {
        if (line == projectsFolder)
            return true;
    }
    return false;
}

// Undoes whichever way RemoveMarker took: the record is put back or deleted, or else the marker is
// created again. With neither done, nothing happens.
void PlaylistLegacyImporter::RestoreMarker()
{
    if (mRecordWritten)
    {
        const fs::path record = fs::path(GetUserFolder()) / kProjectsMigratedFile;
        std::string error;
        boost::system::error_code ignored;
        if (mRecordBefore)
            WriteFileAtomically(record, *mRecordBefore, error);
        else
            fs::remove(record, ignored);
        mRecordWritten = false;
        return;
    }
    if (!mMarkerRemoved)
        return;
    // Only its presence counts.
    const fs::path marker = fs::path(GetResourcesFolder()) / kProjectsFolder / kProjectMarkerFile;
    // Opening the stream creates the empty file. It creates no folders, so the projects folder
    // must still be there.
    std::ofstream file(marker.string(), std::ios::binary);
    // The flag is cleared only if the file could be made, so after a failure another call tries
    // again.
    mMarkerRemoved = !file.good();
}

// Depends on the marker really having been removed. Where the migration was merely recorded, the
// folder stays, as resources that refuse to lose one file would not lose the whole folder either.
void PlaylistLegacyImporter::RemoveProjectsFolder()
{
    if (mMarkerRemoved)
        ClearPath((fs::path(GetResourcesFolder()) / kProjectsFolder).string());
}

// Names are added to what `outNames` already holds, and the result says whether it holds any at
// the end, so the caller should pass an empty list.
bool PlaylistLegacyImporter::GetAvailableProjectsZFV(const std::string& folder, std::vector<std::string>& outNames)
{
    const fs::path path(folder);
    boost::system::error_code code;
    if (!fs::exists(path, code))
        IMPORTER_LOG(kLogError, "GetAvailableProjectsZFV",
                     " [ImportLegacyZFV::GetAvailableProjectsZFV] Project folder does not exist.", folder);
    else
    {
        // The iterator throws when the folder cannot be read. The names go to `outNames` after the
        // loop, so an interrupted listing hands over none of them.
        try
        {
            std::vector<std::string> found;
            for (fs::directory_iterator it(path), end; it != end; ++it)
            {
                const std::string fileName = it->path().filename().string();
                if (ExtensionOf(fileName) == kLegacyExtension)
                    found.push_back(fileName.substr(0, fileName.size() - kExtensionLength));
            }
            // The listing's own order is no order: names decide which of two
            // clashing projects gets which number.
            std::sort(found.begin(), found.end());
            outNames.insert(outNames.end(), found.begin(), found.end());
        }
        catch (const fs::filesystem_error& error)
        {
            IMPORTER_LOG(
                kLogError, "GetAvailableProjectsZFV",
                " [ImportLegacyZFV::GetAvailableProjectsZFV] Failed to find/create project directory: ", error.what());
        }
    }
    if (outNames.empty())
    {
        IMPORTER_LOG(kLogError, "GetAvailableProjectsZFV",
                     " [ImportLegacyZFV::GetAvailableProjectsZFV] No project detected ", folder);
        return false;
    }
    return true;
}

bool PlaylistLegacyImporter::UnzipAndRenameProject(const std::string& projectName, const std::string& archivePath,
                                                   const std::string& destinationFolder)
{
    std::string root;
    std::string error;
    if (!PlaylistArchive::Unpack(archivePath, destinationFolder, false, root, error))
    {
        IMPORTER_LOG(kLogError, "UnzipAndRenameProject", " [ImportLegacyZFV::UnzipAndRenameProject] Failed to unzip ",
                     archivePath, " ERROR CODE : ", error);
        return false;
    }
    // The entries are listed in full before the first rename, because a folder that changes during
    // the listing may show an entry twice or not at all. Sorting makes the order the same on each
    // system.
    std::vector<fs::path> entries;
    for (fs::directory_iterator it{fs::path(destinationFolder)}, end; it != end; ++it)
        entries.push_back(it->path());
    std::sort(entries.begin(), entries.end());
    for (const fs::path& entry : entries)
    {
        const std::string extension = ExtensionOf(entry.filename().string());
        // The project folder may carry either extension inside the archive; other entries are left
        // as they are.
        if (extension != kLegacyExtension && extension != kConcertExtension)
            continue;
        const fs::path target = fs::path(destinationFolder) / (projectName + kLegacyExtension);
        // This spelling is for the log alone, the rename uses the plain path. Quotes and
        // ampersands get an ampersand in front, so A&B is logged as A&&B.
        std::string quoted;
        for (const char c : target.string())
        {
            if (c == '"' || c == '&')
                quoted += '&';
            quoted += c;
        }
        IMPORTER_LOG(kLogNotice, "UnzipAndRenameProject", " [ImportLegacyZFV::UnzipAndRenameProject] Renaming ",
                     entry.string(), " To ", "\"" + quoted + "\"");
        // An entry that already has the wanted name needs no rename, and the loop goes on to the
        // next one.
        if (entry == target)
            continue;
        boost::system::error_code code;
        fs::rename(entry, target, code);
        if (code)
        {
            IMPORTER_LOG(kLogNotice, "UnzipAndRenameProject",
                         " [ImportLegacyZFV::UnzipAndRenameProject] Cannot rename imported project folder from ",
                         entry.string(), " to ", target.string(), code.message());
            return false;
        }
    }
    return true;
}

// A playlist element of the file becomes one entry with its presets, numbered from 0 in file
// order. False is returned for a missing or unreadable file, a missing required attribute, or a
// file without playlists. After a failure `outInfo` can hold the playlists read up to then and
// must not be used.
bool PlaylistLegacyImporter::ParseFromFile(std::vector<LegacyPlaylistInfo>& outInfo, const std::string& file)
{
    outInfo.clear();
    IMPORTER_LOG(kLogInfo, "ParseFromFile", " [ImportLegacyZFV::ParseFromFile] Opening playlist XML file : ", file);
    try
    {
        // Exists stands inside the try block, so an error while looking for the file ends in false
        // like any other.
        if (!Exists(file))
        {
            IMPORTER_LOG(kLogInfo, "ParseFromFile", " [ImportLegacyZFV::ParseFromFile] File not found : ", file);
            return false;
        }
        // `document` and `text` are declared outside the loops so that they outlive the nodes
        // being walked. The results are strings of their own and remain valid after both are gone.
        std::unique_ptr<XmlTools::Document> document;
        std::string text;
        const XmlTools::Node* root = XmlTools::ParseFileRootNode(file, document, text);
        if (root == nullptr)
        {
            IMPORTER_LOG(kLogError, "ParseFromFile",
                         " [ImportLegacyZFV::ParseFromFile] Error on opening playlist XML file : ", file);
            return false;
        }
        std::int32_t playlistIndex = 0;
        for (const XmlTools::Node* node = root->first_node("playlist"); node != nullptr;
             node = node->next_sibling("playlist"))
        {
            LegacyPlaylistInfo playlist;
            playlist.index = playlistIndex++;
            // A playlist without a name throws and ends the reading of the whole file, as the name
            // is needed for the song's folder. Notes may be missing.
            playlist.name = Attribute(node, "name", true);
            playlist.notes = Attribute(node, "notes", false);
            std::int32_t presetIndex = 0;
            for (const XmlTools::Node* entry = node->first_node("preset"); entry != nullptr;
                 entry = entry->next_sibling("preset"))
            {
                LegacyPresetInfo preset;
                preset.index = presetIndex++;
                preset.path = Attribute(entry, "path", true);
                preset.name = Attribute(entry, "name", false);
                // The attribute is looked up again because a missing name and an empty one look
                // alike in preset.name. A missing one is taken from the path, so "Bank/Lead" gives
                // "Lead". An empty one stays empty, and UpdatePathPresetToMove refuses that
                // preset.
                if (entry->first_attribute("name") == nullptr)
                {
                    const std::size_t slash = preset.path.rfind('/');
                    preset.name = slash == std::string::npos ? preset.path : preset.path.substr(slash + 1);
                }
                preset.uuid = MakeLegacyPresetUuid();
                playlist.presets.push_back(std::move(preset));
            }
            outInfo.push_back(std::move(playlist));
        }
    }
    catch (const std::exception& error)
    {
        IMPORTER_LOG(kLogError, "ParseFromFile", "[ImportLegacyZFV::ParseFromFile][XML] Error on parse playlist file ",
                     file, " : ", error.what());
        return false;
    }
    catch (...)
    {
        IMPORTER_LOG(kLogError, "ParseFromFile", "[ImportLegacyZFV::ParseFromFile][XML] Error on parse playlist file ",
                     file);
        return false;
    }
    if (outInfo.empty())
    {
        VLOG(kInit, kLogError, "[ImportLegacyZFV::ParseFromFile] Failed to parse playlist file, outInfo is empty",
             file);
        return false;
    }
    return true;
}

bool PlaylistLegacyImporter::PlaylistFolderExists(const std::string& relativePath) const
{
    return Exists(fs::path(mOptions.presetsRoot) / relativePath);
}

void PlaylistLegacyImporter::MakeProjectNameUnique(std::string& name)
{
    // Taken: a playlist folder of any instrument, a name this run gave out
    // already, or one the caller holds.
    const auto taken = [this](const std::string& instrument, const std::string& candidate) {
        // nameTaken is optional, and calling an empty std::function would throw, hence the test
        // before the call.
        return PlaylistFolderExists(instrument + "/" + kPlaylistsFolderName + "/" + candidate) ||
               mReserved.count(candidate) != 0 || (mOptions.nameTaken && mOptions.nameTaken(candidate));
    };
    // The counter runs on through all the passes, and the number is added to the current name. If
    // "Live" is taken, it becomes "Live (1)"; if an instrument checked later already holds that
    // one, the next name is "Live (1) (2)".
    std::uint32_t k = 0;
    bool changed = true;
    // A new name may clash with an instrument that was checked earlier in the same pass. The
    // search ends only after a full pass over the instruments without a change.
    while (changed)
    {
        changed = false;
        for (std::uint32_t i = 0; i < kInstrumentCount; ++i)
        {
            const std::string instrument = GetInstrumentName(i, true);
            if (instrument.empty() || !taken(instrument, name))
                continue;
            std::string candidate;
            do
            {
                ++k;
                candidate = name + " (" + std::to_string(k) + ")";
            } while (taken(instrument, candidate));
            name = candidate;
            changed = true;
        }
    }
}

// Two places are worked out for each preset: where the file is copied now, below `copyRoot` if one
// is given, and where it will finally lie. The copy goes into the schedule, and the final place
// into preset.path. Both end in song, uuid and preset name, so moving the project folder as a
// whole makes the paths right.
bool PlaylistLegacyImporter::UpdatePathPresetToMove(const std::string& baseFolder,
                                                    std::vector<LegacyPlaylistInfo>& info,
                                                    ProjectPresetsToMove& outMoves, const std::string& copyRoot)
{
    const fs::path base(baseFolder);
    const fs::path finalProject = GetInstrumentPlaylists() / outMoves.projectName;
    const fs::path copyProject =
        (copyRoot.empty() ? GetInstrumentPlaylists() : fs::path(copyRoot)) / outMoves.projectName;
    std::vector<PresetToMove> schedule;
    for (LegacyPlaylistInfo& playlist : info)
    {
        for (LegacyPresetInfo& preset : playlist.presets)
        {
            // preset.path is relative and may lead through sub-folders or "..", which is why the
            // joined path is tested with LiesBelow, while the two names have to be single
            // components.
            const fs::path source = base / playlist.name / preset.path;
            const fs::path relative = fs::path(playlist.name) / preset.uuid / preset.name;
            // The song's folder and the preset's file are one name each.
            bool movable = IsSafePathComponent(playlist.name) && IsSafePathComponent(preset.name) &&
                           LiesBelow(source, base) && LiesBelow(finalProject / relative, finalProject);
            if (movable)
            {
                boost::system::error_code code;
                // symlink_status reports a link as a link and not as a regular file, so links in
                // an unpacked project are refused and not followed.
                movable = fs::is_regular_file(fs::symlink_status(source, code)) && !code;
            }
            if (movable)
            {
                PresetData read;
                // The content has to be readable as a preset; a matching name is not enough. This
                // comes last because it is the only test that reads the file.
                movable = PresetData::ReadPresetFile(source.string(), read, 3);
            }
            if (!movable)
            {
                IMPORTER_LOG(kLogWarning, "UpdatePathPresetToMove", "[ImportLegacyZFV::UpdatePathPresetToMove] Preset ",
                             source.string(), " could not be read");
                // A refused preset remains in `info` with its path from the archive and is just
                // not scheduled for copying.
                continue;
            }
            const fs::path copyFolder = copyProject / playlist.name / preset.uuid;
            schedule.push_back({source.string(), copyFolder.string(), (copyFolder / preset.name).string()});
            // Set after the schedule entry is made, which still needed the source path. From here
            // on the path names a place where the file does not lie yet if a copy root was given.
            preset.path = PathToUtf8String(finalProject / relative, false);
        }
    }
    // Single refusals are tolerated. The project is given up only when not one preset of all its
    // playlists could be scheduled.
    if (schedule.empty())
    {
        IMPORTER_LOG(kLogWarning, "UpdatePathPresetToMove",
                     "[ImportLegacyZFV::UpdatePathPresetToMove] No preset to move from playlists ");
        return false;
    }
    outMoves.presets = std::move(schedule);
    return true;
}

// Stops at the first failure and leaves the files copied so far where they are; for staged copies
// the destructor clears them away.
bool PlaylistLegacyImporter::CopyPlaylists(const std::vector<PresetToMove>& moves)
{
    for (const PresetToMove& move : moves)
    {
        boost::system::error_code code;
        // The folder is made on demand, and `code` is used again for the copy below, which sets it
        // anew.
        if (!fs::exists(move.destinationFolder, code))
        {
            fs::create_directories(move.destinationFolder, code);
            if (code)
            {
                IMPORTER_LOG(kLogError, "CopyPlaylists",
                             "[ImportLegacyZFV::CopyPlaylists] Couldn't create directory : ", move.destinationFolder,
                             " ", CodeText(code));
                return false;
            }
        }
        if (Fails("legacy:copy " + move.destinationFile))
            code = boost::system::errc::make_error_code(boost::system::errc::no_space_on_device);
        else
            fs::copy_file(move.source, move.destinationFile, fs::copy_options::overwrite_existing, code);
        if (code)
        {
            IMPORTER_LOG(kLogError, "CopyPlaylists", "[ImportLegacyZFV::CopyPlaylists] Couldn't copy file : \n",
                         move.source, " to \n", move.destinationFile, " ", CodeText(code));
            return false;
        }
    }
    // A second pass makes sure that all the files are really there before the project is taken
    // over.
    for (const PresetToMove& move : moves)
    {
        if (!Exists(move.destinationFile))
        {
            IMPORTER_LOG(kLogError, "CopyPlaylists", "[ImportLegacyZFV::CopyPlaylists] File doesn't exist : \n",
                         move.destinationFile);
            return false;
        }
    }
    return true;
}

bool PlaylistLegacyImporter::BackupFolder(const std::string& archivePath, const std::string& folder)
{
    std::string error;
    const bool written =
        !Fails("legacy:backup") && PlaylistArchive::PackFolder(folder, kProjectsFolder, true, archivePath, error);
    // Success takes both the packer's result and the archive on disk, since ImportLegacyZFV goes
    // on to the projects only with a backup to return to.
    if (!written || !Exists(archivePath))
    {
        IMPORTER_LOG(kLogError, "BackupFolder", "[ImportLegacyZFV::BackupFolder] Couldn't archive : \n", archivePath,
                     error.empty() ? std::string() : " : " + error);
        return false;
    }
    return true;
}

// Afterwards the path is meant to be gone, so one that was not there to begin with counts as
// success. Failures are logged and returned as false.
bool PlaylistLegacyImporter::ClearPath(const std::string& path)
{
    try
    {
        if (!Exists(path))
        {
            IMPORTER_LOG(kLogNotice, "CheckPathExists",
                         "[ImportLegacyZFV::CheckPathExists] The directory doesn't exist : ", path);
            return true;
        }
        // The throwing overload is used so that both handlers below can log the reason.
        fs::remove_all(path);
    }
    catch (const fs::filesystem_error& error)
    {
        IMPORTER_LOG(kLogError, "ClearPath",
                     "[ImportLegacyZFV::ClearPath] Failed to delete old playlist directory : ", path, ": ",
                     error.what());
        return false;
    }
    catch (...)
    {
        IMPORTER_LOG(kLogError, "ClearPath",
                     "[ImportLegacyZFV::ClearPath] Failed to delete old playlist directory (Unknown Error) : ", path);
        return false;
    }
    // Looks again after the removal, so the answer rests on what is on disk. This call stands
    // outside the try block, and an error other than "not found" leaves the method as an
    // exception.
    if (Exists(path))
    {
        IMPORTER_LOG(kLogError, "ClearPath",
                     "[ImportLegacyZFV::ClearPath] Failed to delete old playlist directory : ", path);
        return false;
    }
    return true;
}
} // namespace Veloran::JuceVeloranLib::UserPresets
#undef IMPORTER_LOG
