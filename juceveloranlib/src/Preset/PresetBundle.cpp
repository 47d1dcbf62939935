/*
 * Packs presets and the files they need into one ZIP bundle and reads such a bundle back. Each ZIP
 * entry holds a preset archive, optionally followed by a second archive of carried files, and the
 * reader finds the second by the position where the first ended. Import makes two passes over the
 * open bundle: the first reads and checks the presets, the second reads the carried files of each
 * one and writes them where ResolveImportPath allows. WrittenFiles records what the second pass
 * created, so that an unclean import can be undone.
 */
#include "juceveloranlib/src/Preset/PresetBundle.h"

#include "basictools/Log.h"
#include "basictools/LogText.h"
#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "juceveloranlib/src/Preset/PresetArchive.h"
#include "juceveloranlib/src/Preset/PresetFiles.h"
#include "juceveloranlib/src/Preset/PresetLogSupport.h"
#include "ziptool/src/ZipFile.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <exception>
#include <fstream>
#include <locale>
#include <sstream>
#include <stdexcept>
#include <system_error>

// Tracking is off because Boost would otherwise identify objects by address; the items here are
// plain values in a vector, each written in full.
BOOST_CLASS_VERSION(Veloran::JuceVeloranLib::FileToImport, 1)
BOOST_CLASS_TRACKING(Veloran::JuceVeloranLib::FileToImport, boost::serialization::track_never)

namespace boost::serialization
{
template <class Archive>
void save(Archive& archive, const Veloran::JuceVeloranLib::FileToImport& file, unsigned int)
{
    // generic_string() turns backslashes into slashes only where the platform treats them as
    // separators, so the replace makes the stored path the same on every system.
    std::string path = file.mPath.generic_string();
    std::replace(path.begin(), path.end(), '\\', '/');
    // The path comes before the content, and load must read them in this same order. mFolder is
    // left out, so a loaded item keeps whatever folder it had, an empty one when newly made.
    archive << path << file.mContent;
}
template <class Archive>
void load(Archive& archive, Veloran::JuceVeloranLib::FileToImport& file, unsigned int)
{
    std::string path;
    archive >> path >> file.mContent;
    file.mPath = std::filesystem::path(path);
}
template <class Archive>
void serialize(Archive& archive, Veloran::JuceVeloranLib::FileToImport& file, unsigned int version)
{
    // Sends the one serialize entry point to save or load above, depending on the direction of the
    // archive.
    split_free(archive, file, version);
}
} // namespace boost::serialization

namespace Veloran::JuceVeloranLib
{
namespace
{
namespace fs = std::filesystem;
using PresetDetail::kPresetChannel;

constexpr const char* kExportName = "Veloran::JuceVeloranLib::Export";
constexpr const char* kImportName = "Veloran::JuceVeloranLib::Import";
constexpr const char* kAddFilesName = "Veloran::JuceVeloranLib::AddFilesToStream";
constexpr std::size_t kChunkSize = 8192;

// A macro and not a function, so that __FILE__ and __LINE__ name the place that logs.
#define BUNDLE_LOG(operation, ...)                                                                                     \
    VLOG(kPresetChannel, kLogError, SourcePositionPrefix(__FILE__, __LINE__, operation), __VA_ARGS__)

// Gives a path with forward slashes for log lines, also for backslashes that the platform takes as
// ordinary characters.
std::string Generic(const fs::path& path)
{
    std::string text = path.generic_string();
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

std::string Trim(const std::string& text)
{
    const std::locale locale;
    const auto blank = [&locale](char c) { return std::isspace(c, locale); };
    // The reverse search's base() points just past the last non-blank character. For " Pad " first
    // is at 1 and last at 4, which gives "Pad". For blank text first is the end and last the
    // beginning, so the test below yields an empty string.
    const auto first = std::find_if_not(text.begin(), text.end(), blank);
    const auto last = std::find_if_not(text.rbegin(), text.rend(), blank).base();
    return first < last ? std::string(first, last) : std::string();
}

// Compares whole components and not characters, so "/files2/a" is not under "/files". A path equal
// to the root also counts as under it; a caller that must exclude this tests for it separately.
// Nothing is resolved here: links and ".." must be dealt with before.
bool IsUnder(const fs::path& path, const fs::path& root)
{
    auto p = path.begin();
    for (auto r = root.begin(); r != root.end(); ++r, ++p)
    {
        if (r->empty() && std::next(r) == root.end())
            break; // a trailing separator of the root
        if (p == path.end() || *p != *r)
            return false;
    }
    return true;
}

// Returns false only when the file cannot be opened; a read that breaks off throws from
// ReadStreamToString.
bool ReadAll(const fs::path& path, std::string& content)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    content = ReadStreamToString(in);
    return true;
}

// One bundle entry read and checked, nothing of it written yet; its carried
// files are read again from the bundle when their turn comes.
struct PendingEntry
{
    std::string mName;
    PresetData mPreset;
    // Where the entry lies in the bundle, kept so that the second pass can open it again without
    // holding its bytes.
    zip::ZipEntryLocation mLocation;
    // Offset within the entry, not within the bundle, at which the preset archive ended; any
    // carried files start there.
    std::uint64_t mArchiveEnd = 0;
};

// What an import has written, removed again when the import is not clean.
class WrittenFiles
{
public:
    // Creates the folder and its missing parents, noting those it made.
    bool MakeFolders(const fs::path& folder)
    {
        std::error_code error;
        std::vector<fs::path> missing;
        // Walks up to the nearest existing ancestor. With only "/files" present, "/files/a/b"
        // notes "/files/a/b" and then "/files/a". symlink_status does not follow links, so a
        // dangling link counts as existing and is never noted as a folder made here.
        for (fs::path walk = folder; !walk.empty() && !fs::exists(fs::symlink_status(walk, error));
             walk = walk.parent_path())
        {
            missing.push_back(walk);
            // The parent of a root is the root itself; without this stop the walk would not end
            // when the root does not exist.
            if (walk == walk.parent_path())
                break;
        }
        fs::create_directories(folder, error);
        // The folders are noted even when creation failed halfway, so that those already made can
        // be removed. Removing one that was never made does nothing.
        mFolders.insert(mFolders.end(), missing.begin(), missing.end());
        return !error;
    }
    void AddFile(const fs::path& path) { mFiles.push_back(path); }
    // Files first, then the folders made, each only when empty. A later file
    // may have made a subfolder of a folder an earlier one made: a folder
    // sorts before everything inside it, so the reverse order of all of them
    // takes every subfolder before its parent.
    void RemoveAll()
    {
        std::error_code error;
        // The error code overload does not throw, so one file that cannot be removed does not keep
        // the rest from being tried.
        for (auto file = mFiles.rbegin(); file != mFiles.rend(); ++file)
            fs::remove(*file, error);
        std::sort(mFolders.begin(), mFolders.end());
        for (auto folder = mFolders.rbegin(); folder != mFolders.rend(); ++folder)
            fs::remove(*folder, error);
        mFiles.clear();
        mFolders.clear();
    }

private:
    std::vector<fs::path> mFiles;
    std::vector<fs::path> mFolders;
};

// Writes one carried file under its folder; false when it could not be placed.
bool ImportAdditionalFile(const FileToImport& file, const fs::path& filesFolder, WrittenFiles& written)
{
    // The path comes from the bundle.
    const std::string shown = EscapedForLog(Generic(file.mPath));
    // A bare name such as "kick.wav" is reported and skipped, yet counts as success: it does not
    // make the import unclean.
    if (file.mPath.parent_path().empty())
    {
        BUNDLE_LOG(kImportName, "Additional file: ", shown, " has an empty parent directory");
        return true;
    }
    // The folder set by the callback wins over the one for the whole import. When both are empty,
    // ResolveImportPath refuses the path.
    const fs::path& folder = file.mFolder.empty() ? filesFolder : file.mFolder;
    const fs::path target = ResolveImportPath(folder, file.mPath);
    if (target.empty())
    {
        BUNDLE_LOG(kImportName, "Couldn't import additional file: ", shown);
        return false;
    }
    // Checked again once the folders exist: nothing on the way may lead out.
    if (!written.MakeFolders(target.parent_path()) || ResolveImportPath(folder, file.mPath) != target)
    {
        BUNDLE_LOG(kImportName, "Couldn't import additional file: ", shown);
        return false;
    }
    std::error_code error;
    // The status of the entry itself, not of what a link points to: a link at the target is not a
    // regular file and is therefore refused below.
    const fs::file_status status = fs::symlink_status(target, error);
    if (fs::exists(status))
    {
        std::string existing;
        // Sizes are compared first, so the existing file is read only when it could match. A match
        // is not added to the written files, because a rollback must leave alone what was there
        // before.
        if (fs::is_regular_file(status) && fs::file_size(target, error) == file.mContent.size() && !error &&
            ReadAll(target, existing) && existing == file.mContent)
            return true; // the same file is already there
        BUNDLE_LOG(kImportName, "Couldn't import additional file: ", shown,
                   " (another file of that name exists and is kept)");
        return false;
    }
    std::string reason;
    if (!WriteNewFile(target.string(), file.mContent, reason))
    {
        BUNDLE_LOG(kImportName, "Couldn't import additional file: ", shown, " (", EscapedForLog(reason), ")");
        return false;
    }
    // Recorded only after the write succeeded, so a rollback removes just files that this import
    // created.
    written.AddFile(target);
    return true;
}
} // namespace

// Measures the stream by seeking to its end, so it needs a seekable stream, and it reads from the
// beginning whatever the position was before.
std::string ReadStreamToString(std::istream& stream)
{
    stream.seekg(0, std::ios::end);
    const std::streamoff size = stream.tellg();
    stream.seekg(0, std::ios::beg);
    // tellg() gives -1 on failure; this must be caught before the cast below turns it into a huge
    // size.
    if (size < 0 || !stream)
        throw std::runtime_error("Failed to read file.");
    std::string content(static_cast<std::size_t>(size), '\0');
    std::size_t done = 0;
    // Reads in chunks: 20000 bytes are fetched as 8192, 8192 and 3616. An empty stream skips the
    // loop and gives an empty string.
    while (stream.good() && done < content.size())
    {
        const std::size_t ask = std::min(kChunkSize, content.size() - done);
        stream.read(content.data() + done, static_cast<std::streamsize>(ask));
        const auto got = static_cast<std::size_t>(stream.gcount());
        done += got;
        if (got < ask)
            throw std::runtime_error("Failed to read file.");
    }
    // Catches a stream that stopped being good before the loop had filled the string.
    if (done < content.size())
        throw std::runtime_error("Failed to read file.");
    return content;
}

// The inner block ends the archive's life before the flush, so whatever its destructor still
// writes is flushed too.
void WriteFilesToImport(std::ostream& stream, const std::vector<FileToImport>& files)
{
    {
        PresetTextOArchive archive(stream);
        // The wrapper takes a non-const pointer because it serves reading as well. Saving goes
        // through the save function above, which takes each item as const.
        const ArchiveDetail::Collection<std::vector<FileToImport>> wrapped{
            const_cast<std::vector<FileToImport>*>(&files)};
        archive << wrapped;
    }
    stream.flush();
}

void ReadFilesToImport(std::istream& stream, std::vector<FileToImport>& files)
{
    // A second stream over the same buffer starts with clean state and default formatting, and
    // leaves the caller's flags alone. The read position belongs to the buffer and is shared, so
    // reading begins where the caller had positioned it.
    std::istream input(stream.rdbuf());
    PresetTextIArchive archive(input);
    // Items stay in the list as they are read, also when a later one fails.
    ArchiveDetail::Collection<std::vector<FileToImport>> wrapped{&files};
    archive >> wrapped;
}

// A file that cannot be read is left out and the others are still carried; the caller is not told
// through a return value.
void AddFilesToStream(std::ostream& stream, const std::vector<FileToExport>& files)
{
    std::vector<FileToImport> carried;
    for (const FileToExport& file : files)
    {
        std::error_code error;
        if (!fs::exists(file.mSourcePath, error))
        {
            BUNDLE_LOG(kAddFilesName, "Couldn't find file to export: ", Generic(file.mSourcePath));
            continue;
        }
        std::ifstream in(file.mSourcePath, std::ios::binary);
        if (!in)
            continue;
        FileToImport entry;
        // Only the archive path is recorded. The source path stays out of the bundle and is used
        // just for reading and logging.
        entry.mPath = file.mArchivePath;
        try
        {
            entry.mContent = ReadStreamToString(in);
        }
        catch (const std::runtime_error&)
        {
            BUNDLE_LOG(kAddFilesName, "Failed to read file for export: ", Generic(file.mSourcePath));
            continue;
        }
        carried.push_back(std::move(entry));
    }
    // With nothing carried the entry ends after the preset archive, which is how Import knows that
    // there are no files.
    if (!carried.empty())
        WriteFilesToImport(stream, carried);
}

bool Export(const fs::path& target, std::vector<PresetData>& presets, const ExportCallback& callback)
{
    try
    {
        std::error_code error;
        if (fs::exists(fs::symlink_status(target, error)))
            BUNDLE_LOG(kExportName, "This file is already existing, delete it before exporting: ", Generic(target));
        zip::ZipFile zip;
        for (PresetData& preset : presets)
        {
            // A preset-host preset in mode 0 holds one instrument in slot 1, so it is stored as
            // that instrument's own single. This comes before the factory test below, because the
            // conversion replaces mId with the child's id.
            if (preset.mId.mInstrumentIndex == PresetHostInstrumentIndex && preset.mId.mMode == 0)
                preset.ConvertOndineSlotToPluginSingle(1);
            // The exported preset no longer counts as factory content, but its former pack and
            // preset name are kept as its origin. They are copied here, before the callback gets
            // the chance to rename it.
            if (preset.mId.mFactory)
            {
                preset.mId.mOriginalFactory = true;
                preset.mId.mOriginalPackName = preset.mId.mPackName;
                preset.mId.mOriginalPresetName = preset.mId.mName;
                preset.mId.mFactory = false;
            }
            const std::int32_t index = preset.mId.mInstrumentIndex;
            // A negative index gets no folder; cast to unsigned it would become a huge table
            // index.
            const std::string folder =
                index < 0 ? std::string() : GetInstrumentEntry(static_cast<std::uint32_t>(index)).name;
            std::string entryName = preset.mId.GetPresetFilePath(folder, false);
            std::replace(entryName.begin(), entryName.end(), '\\', '/');

            std::vector<FileToExport> files;
            if (callback)
                callback(preset, files);
            std::stringstream stream(std::ios::in | std::ios::out | std::ios::binary);
            WritePresetDataToStream(stream, preset);
            // Must follow the preset in the same stream, as Import looks for the files behind the
            // preset archive.
            AddFilesToStream(stream, files);
            stream.seekg(0);
            // A second preset of the same entry name is refused by the ZIP,
            // which logs it; the first one stays.
            zip.AddFile(entryName, stream);
        }
        // Written beside the target and renamed over it.
        return zip.WriteToFile(target.string());
    }
    catch (const std::exception& failure)
    {
        BUNDLE_LOG(kExportName, "Export failed: ", Generic(target), " With error : ", failure.what());
        return false;
    }
}

// Works in stages: the text is checked, an absolute path is made relative to the folder, each
// component is checked, and then the file system is asked about links. "kit/a.wav" under "/files"
// gives "/files/kit/a.wav".
fs::path ResolveImportPath(const fs::path& folder, const fs::path& relative)
{
    std::string text = relative.generic_string();
    std::replace(text.begin(), text.end(), '\\', '/');
    if (text.empty())
        return {};
    // The loop variable is unsigned so that bytes of 0x80 and above, as in UTF-8 names, do not
    // turn negative and get refused as control characters.
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f)
            return {};
    // No folder is a refusal: the working folder of a host is no place for a bundle's files.
    if (folder.empty())
        return {};
    const fs::path base = fs::path(folder).lexically_normal();
    fs::path rel(text);
    if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory())
    {
        // An absolute path is accepted only inside the folder.
        if (!IsUnder(rel.lexically_normal(), base))
            return {};
        // With the base "/files", "/files/kit/a.wav" becomes "kit/a.wav". The folder itself
        // becomes ".", which the component loop refuses.
        rel = rel.lexically_normal().lexically_relative(base);
    }
    std::size_t count = 0;
    for (const fs::path& component : rel)
    {
        const std::string name = component.string();
        // An empty component comes from a trailing separator, as in "kit/", which names no file.
        if (name.empty() || name == "." || name == "..")
            return {};
        // A drive letter of another system.
        if (count == 0 && name.size() == 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0])))
            return {};
        ++count;
    }
    if (count == 0)
        return {};
    // No existing component below the folder may be a link.
    std::error_code error;
    fs::path walk = base;
    // Tests each step from the folder downwards and stops at the first missing one, since nothing
    // can exist below it. The folder itself is not tested: the caller may choose one that is
    // reached through a link.
    for (const fs::path& component : rel)
    {
        walk /= component;
        const fs::file_status status = fs::symlink_status(walk, error);
        if (fs::is_symlink(status))
            return {};
        if (!fs::exists(status))
            break;
    }
    const fs::path target = base / rel;
    // Both sides are resolved before they are compared, so a folder reached through a link still
    // matches its own contents.
    const fs::path canonicalBase = fs::weakly_canonical(base, error);
    if (error)
        return {};
    const fs::path canonicalTarget = fs::weakly_canonical(target, error);
    if (error || !IsUnder(canonicalTarget, canonicalBase) || canonicalTarget == canonicalBase)
        return {};
    // The unresolved path is returned, which lets ImportAdditionalFile compare the results of two
    // calls directly.
    return target;
}

bool Import(const fs::path& path, std::vector<PresetData>& presets, const ImportCallback& callback,
            const fs::path& filesFolder, const ImportCheck& check)
{
    std::error_code error;
    if (!fs::is_regular_file(path, error))
    {
        BUNDLE_LOG(kImportName, "can only import regular files : ", Generic(path));
        return false;
    }
    const std::uintmax_t size = fs::file_size(path, error);
    // Also refuses when the size could not be determined.
    if (error || size > kMaxBundleBytes)
    {
        BUNDLE_LOG(kImportName, "bundle too large to import (at most ", kMaxBundleBytes, " bytes): ", Generic(path));
        return false;
    }
    // Only where each entry lies is kept: entries are read from the file.
    std::ifstream in(path, std::ios::binary);
    zip::ZipFile zip;
    // The locations refer to positions in the stream, so it has to stay open until both passes are
    // done. This call stands outside the try blocks, so its exceptions reach the caller before the
    // list is touched.
    zip.Read(in, zip::ZipFile::Contents::InPlace);

    bool result = true;
    // Every preset is read and checked before anything is written: a bundle
    // holding a preset of another instrument, or one the caller refuses,
    // writes nothing.
    std::vector<PendingEntry> pending;
    for (const auto& [name, location] : zip.GetLocations())
    {
        try
        {
            PendingEntry entry;
            entry.mName = name;
            entry.mLocation = location;
            // Limits reading to this entry, so positions in the stream count from the start of the
            // entry.
            zip::ZipEntryBuffer buffer(*in.rdbuf(), location);
            std::istream stream(&buffer);
            ReadPresetDataFromArchive(entry.mPreset, stream);
            const std::streamoff end = stream.tellg();
            // When the position is unknown, the end is set to the entry size, and the second pass
            // then looks for no files.
            entry.mArchiveEnd = end < 0 ? location.mSize : static_cast<std::uint64_t>(end);
            PresetDataId& id = entry.mPreset.mId;
            id.mPlaylistPreset = 0;
            id.mPackName = Trim(id.mPackName);
            id.mName = Trim(id.mName);
            // Index 71 is accepted as this instrument as well. It is rewritten before the
            // comparison, so the check, the callback and the caller see one index only.
            if (id.mInstrumentIndex == 71)
                id.mInstrumentIndex = OwnInstrumentIndex;
            // A preset of another instrument ends the whole import at once. Only the pending list
            // has been filled so far, so there is nothing to undo and the caller's list is
            // unchanged.
            if (id.mInstrumentIndex != OwnInstrumentIndex)
            {
                BUNDLE_LOG(kImportName, "An error occured while importing ",
                           EscapedForLog(id.GetInstrumentPresetPath()));
                return false;
            }
            // A preset whose pack or name is blank after trimming is passed over without making
            // the import unclean.
            if (id.mPackName.empty() || id.mName.empty())
                continue;
            if (check && !check(entry.mPreset))
            {
                BUNDLE_LOG(kImportName, "Couldn't import file: ", EscapedForLog(name),
                           " (refused: ", EscapedForLog(id.GetInstrumentPresetPath()), ")");
                result = false;
            }
            pending.push_back(std::move(entry));
        }
        catch (const std::exception& failure)
        {
            BUNDLE_LOG(kImportName, "Couldn't import file: ", EscapedForLog(name),
                       " With error : ", EscapedForLog(failure.what()));
            result = false;
        }
        catch (...)
        {
            BUNDLE_LOG(kImportName, "Couldn't import file: ", EscapedForLog(name));
            result = false;
        }
    }

    // Works on a copy, so the caller's list is replaced in one step at the end.
    std::vector<PresetData> imported = presets;
    WrittenFiles written;
    for (PendingEntry& entry : pending)
    {
        try
        {
            PresetData& preset = entry.mPreset;
            std::vector<FileToImport> files;
            // One leftover byte is not taken for a second archive. With an archive end of 499, an
            // entry of 500 bytes carries no files, while one of 501 is read further.
            if (entry.mLocation.mSize > entry.mArchiveEnd + 1)
            {
                try
                {
                    zip::ZipEntryBuffer buffer(*in.rdbuf(), entry.mLocation);
                    std::istream rest(&buffer);
                    // The offset was measured in a buffer of the same kind over the same entry, so
                    // it applies here unchanged.
                    rest.seekg(static_cast<std::streamoff>(entry.mArchiveEnd));
                    ReadFilesToImport(rest, files);
                }
                catch (const std::exception& failure)
                {
                    BUNDLE_LOG(kImportName, "Failed to read additional files in imported archive. With error : ",
                               EscapedForLog(failure.what()));
                    result = false;
                }
            }
            // Runs also when reading the files failed; the list then holds the items read before
            // the failure.
            if (callback)
                callback(preset, files);
            // Once the import is not clean nothing more is written.
            for (const FileToImport& file : files)
                if (result && !ImportAdditionalFile(file, filesFolder, written))
                    result = false;
            // Comes after the callback, so the upgrade works on the id as the callback left it.
            preset.mId.UpgradeTaxonomy();
            imported.push_back(std::move(preset));
        }
        catch (const std::exception& failure)
        {
            BUNDLE_LOG(kImportName, "Couldn't import file: ", EscapedForLog(entry.mName),
                       " With error : ", EscapedForLog(failure.what()));
            result = false;
        }
        catch (...)
        {
            BUNDLE_LOG(kImportName, "Couldn't import file: ", EscapedForLog(entry.mName));
            result = false;
        }
    }
    if (!result)
        written.RemoveAll();
    // Happens for an unclean import too: the presets that could be read reach the caller although
    // the result is false and the files are gone. A preset whose callback threw is not among them.
    presets = std::move(imported);
    return result;
}
} // namespace Veloran::JuceVeloranLib
