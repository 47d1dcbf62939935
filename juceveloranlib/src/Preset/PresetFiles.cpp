// Preset files and folders: reading, verified writing, side files.

#include "juceveloranlib/src/Preset/PresetFiles.h"

#include "basictools/Log.h"
#include "basictools/Resources.h"
#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "juceveloranlib/src/Preset/PresetArchive.h"
#include "juceveloranlib/src/Preset/PresetLogSupport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

namespace Veloran::JuceVeloranLib
{
using namespace PresetDetail;
namespace fs = std::filesystem;

namespace
{
// The flags are separate bits of one argument, so 3 asks for both the file system check and the
// upgrade.
constexpr unsigned kCheckAgainstFileSystemFlag = 1;
constexpr unsigned kUpgradeFlag = 2;
constexpr std::size_t kMaxComponentBytes = 255;

std::string Quoted(const std::string& path)
{
    return "\"" + path + "\"";
}

std::string WithForwardSlashes(std::string path)
{
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return path;
}

// A fresh file beside the target, removed again unless it was put in place.
class TemporaryFile
{
public:
    // Opens a hidden, uniquely named file in the target's own folder, since rename and link work
    // only within one file system. For "/p/Lead" the name is like "/p/.Lead.tmp123_0". O_EXCL
    // refuses a name already in use, and then the next number is tried; any other error ends the
    // attempts. Callers must test IsOpen.
    explicit TemporaryFile(const std::string& target)
    {
        const fs::path targetPath(target);
        const std::string folder = targetPath.parent_path().string();
        const std::string base = targetPath.filename().string();
        for (unsigned attempt = 0; attempt < TemporaryFileNumbers::kAttempts && mFd < 0; ++attempt)
        {
            mPath = (folder.empty() ? std::string() : folder + "/") + "." + base + ".tmp" + std::to_string(::getpid()) +
                    "_" + std::to_string(TemporaryFileNumbers::Take());
            mFd = ::open(mPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (mFd < 0 && errno != EEXIST)
                break;
        }
        if (mFd < 0)
        {
            mError = std::strerror(errno);
            // The last name tried is someone else's file: it stays.
            mPath.clear();
            return;
        }
        // The replacement keeps the permissions of the file it replaces.
        struct stat info
        {};
        // The mask drops the file type and keeps the permission bits: 0100644 becomes 0644.
        // Without a regular file at the target, the mode stays 0666 less the process's umask.
        if (::stat(target.c_str(), &info) == 0 && S_ISREG(info.st_mode))
            (void)::fchmod(mFd, info.st_mode & 07777);
    }
    ~TemporaryFile()
    {
        Close();
        // Each early return of a caller relies on this to remove the unfinished file. An empty
        // path means that none was created.
        if (!mCommitted && !mPath.empty())
            ::unlink(mPath.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool IsOpen() const { return mFd >= 0; }
    const std::string& Path() const { return mPath; }
    const std::string& Error() const { return mError; }

    // Writes everything, flushes it to the disk and closes the file.
    bool WriteAndClose(const std::string& content)
    {
        const char* data = content.data();
        std::size_t left = content.size();
        while (left > 0)
        {
            // A write may take fewer bytes than offered: if 4096 of 10000 are taken, the next pass
            // offers the remaining 5904. An interrupted call is simply repeated.
            const ssize_t written = ::write(mFd, data, left);
            if (written < 0)
            {
                if (errno == EINTR)
                    continue;
                return Fail();
            }
            data += written;
            left -= static_cast<std::size_t>(written);
        }
        // The data must reach the disk before CommitTo gives it the final name; otherwise a crash
        // could leave that name on an incomplete file.
        if (::fsync(mFd) != 0)
            return Fail();
        // The member is cleared before closing, so the destructor can't close the same number
        // again after a failed close, when it may already belong to another file.
        const int fd = mFd;
        mFd = -1;
        if (::close(fd) != 0)
            return Fail();
        return true;
    }

    // Gives the finished file its final name; call it only after WriteAndClose has succeeded. With
    // replace, the rename swaps the old file for the new one in one step. Without it, the link
    // fails if the target exists, even if it appeared after the caller looked.
    bool CommitTo(const std::string& target, bool replace)
    {
        if (replace)
        {
            if (::rename(mPath.c_str(), target.c_str()) != 0)
                return Fail();
        }
        else
        {
            // A hard link never replaces a file that appeared meanwhile.
            if (::link(mPath.c_str(), target.c_str()) != 0)
                return Fail();
            ::unlink(mPath.c_str());
        }
        // From here the destructor must leave the file alone: the target is in place and the
        // temporary name is gone.
        mCommitted = true;
        // Make the new directory entry durable too; a failure here loses nothing.
        const std::string folder = fs::path(target).parent_path().string();
        const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0)
        {
            (void)::fsync(dir);
            ::close(dir);
        }
        return true;
    }

private:
    // Must directly follow the failed call, since another system call could overwrite errno.
    bool Fail()
    {
        mError = std::strerror(errno);
        return false;
    }
    void Close()
    {
        if (mFd >= 0)
        {
            ::close(mFd);
            mFd = -1;
        }
    }

    std::string mPath;
    std::string mError;
    int mFd = -1;
    bool mCommitted = false;
};

// Writes the preset into a temporary file beside path, reads that back and
// compares, and only then renames it over path: a failure at any point
// leaves whatever was at path before.
bool ReplacePresetFile(const char* operation, const std::string& path, PresetData& preset, bool replace)
{
    // Its destructor deletes the temporary file on every return before the commit, so the failure
    // paths below need no cleanup of their own.
    TemporaryFile temporary(path);
    // PresetWriteFaults lets an installed hook make a chosen stage fail; without a hook only real
    // errors count.
    const bool opened = temporary.IsOpen() && !PresetWriteFaults::At(PresetWriteStage::Open);
    if (!opened)
        VLOG(kPresetChannel, kLogError, VELORAN_PRESET_LOCATION(operation),
             "could not reopen preset for save for error checking permissions: ", path);
    else
        VLOG(kPresetChannel, kLogNotice, "save preset to file : ", path);

    try
    {
        // The write of an unopened file fails: its error is the write's.
        if (!opened)
            throw std::runtime_error(temporary.Error().empty() ? "file not open" : temporary.Error());
        // The whole text is built in memory first, so an error while serializing is raised before
        // a byte goes to the file. The call may also set non-finite values in preset to 0.
        std::ostringstream text;
        WritePresetDataToStream(text, preset);
        if (PresetWriteFaults::At(PresetWriteStage::Write))
            throw std::runtime_error("write refused");
        if (!temporary.WriteAndClose(text.str()))
            throw std::runtime_error(temporary.Error());
    }
    catch (const std::exception& error)
    {
        VLOG(kPresetChannel, kLogError, VELORAN_PRESET_LOCATION(operation), "Failed to write data to ", Quoted(path),
             " with error : ", error.what());
        return false;
    }
    catch (...)
    {
        VLOG(kPresetChannel, kLogError, VELORAN_PRESET_LOCATION(operation), "Failed to write data to ", Quoted(path));
        return false;
    }

    try
    {
        std::ifstream in(temporary.Path(), std::ios::binary);
        // This only logs: the read below then fails on the unopened stream, and its exception ends
        // the save.
        if (!in.is_open())
            VLOG(kPresetChannel, kLogError, VELORAN_PRESET_LOCATION(operation),
                 "could not reopen preset after save for error checking: ", path);
        PresetData readBack;
        ReadPresetDataFromArchive(readBack, in);
        // Reading without an error is not enough: the record from the file must also equal the one
        // in memory before the old preset may be replaced.
        if (readBack.Differs(preset) || PresetWriteFaults::At(PresetWriteStage::Verify))
        {
            VLOG(kPresetChannel, kLogError, VELORAN_PRESET_LOCATION(operation), "error while writing preset ",
                 preset.mId.ToDebugString());
            return false;
        }
    }
    catch (const std::exception& error)
    {
        VLOG(kPresetChannel, kLogError, VELORAN_PRESET_LOCATION(operation), "Failed to check for errors in file ",
             Quoted(path), " with error : ", error.what());
        return false;
    }
    catch (...)
    {
        VLOG(kPresetChannel, kLogError, VELORAN_PRESET_LOCATION(operation), "Failed to check for errors in file ",
             Quoted(path));
        return false;
    }

    // When the hook refuses this stage, CommitTo is not called and the error text in the log stays
    // empty.
    if (PresetWriteFaults::At(PresetWriteStage::Rename) || !temporary.CommitTo(path, replace))
    {
        VLOG(kPresetChannel, kLogError, VELORAN_PRESET_LOCATION(operation), "Failed to write data to ", Quoted(path),
             " with error : ", temporary.Error());
        return false;
    }
    return true;
}

bool CreateParentFolders(const std::string& path, std::string& error)
{
    // A bare file name has no parent and needs no folder. Otherwise missing levels are created,
    // and error is set only when false is returned.
    const fs::path parent = fs::path(path).parent_path();
    if (parent.empty())
        return true;
    std::error_code code;
    if (fs::is_directory(parent, code))
        return true;
    fs::create_directories(parent, code);
    if (code)
    {
        error = code.message();
        return false;
    }
    return true;
}

bool IsPlaylistPreset(const PresetDataId& id)
{
    return id.mPlaylistPreset != 0;
}

void LogInvalidPreset(const char* operation, const std::string& path, const std::exception* error)
{
    const std::string where = std::string("Veloran::JuceVeloranLib::PresetData::") + operation;
    if (error != nullptr)
        VLOG(kPresetChannel, kLogError, BaseName(__FILE__), ":", __LINE__, " [ ", where, " ] ",
             "Invalid preset : could not read data ", path, " with error : ", error->what());
    else
        VLOG(kPresetChannel, kLogError, BaseName(__FILE__), ":", __LINE__, " [ ", where, " ] ",
             "Invalid preset : could not read data ", path);
}

std::string PresetHostPresetsFolder(const std::string& programData)
{
    // An empty base stays empty; adding the suffix would name a folder at the root of the disk.
    return programData.empty() ? std::string() : programData + "/Veloran/Presets";
}
} // namespace

std::atomic<PresetWriteFaults::Hook> PresetWriteFaults::sHook{nullptr};
std::atomic<unsigned> TemporaryFileNumbers::sNext{0};

bool PresetWriteFaults::At(PresetWriteStage stage)
{
    // The hook is loaded once, so the null test and the call use the same pointer even if another
    // thread changes it in between.
    const Hook hook = sHook.load(std::memory_order_acquire);
    return hook != nullptr && hook(stage);
}

// Accepts a name that can stand as one folder level. The limit counts bytes, not characters, so
// accented letters in UTF-8 use up more than one each.
bool IsValidPresetPathComponent(const std::string& name)
{
    if (name.empty() || name == "." || name == ".." || name.size() > kMaxComponentBytes)
        return false;
    for (const char c : name)
    {
        // Where char is signed, the bytes of UTF-8 letters are negative and would fall below 0x20:
        // 0xC3 would be -61 instead of 195. The cast keeps such letters valid.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F)
            return false;
    }
    return true;
}

// Creates a file and never replaces one: if path exists, the commit fails and the existing file
// stays. The parent folder must already exist. On failure error holds the system's message.
bool WriteNewFile(const std::string& path, const std::string& content, std::string& error)
{
    TemporaryFile temporary(path);
    if (temporary.IsOpen() && temporary.WriteAndClose(content) && temporary.CommitTo(path, false))
        return true;
    error = temporary.Error();
    return false;
}

// Compares the paths as text, after resolving "." and ".." by name; the disk is not consulted, so
// symbolic links are not followed. With folder "/p", "/p/User/A" is inside, while "/p/../x"
// becomes "/x" and is not.
bool IsPathInsideFolder(const std::string& path, const std::string& folder)
{
    const fs::path inner = fs::path(WithForwardSlashes(path)).lexically_normal();
    const fs::path outer = fs::path(WithForwardSlashes(folder)).lexically_normal();
    auto i = inner.begin();
    for (auto o = outer.begin(); o != outer.end(); ++o)
    {
        // A trailing separator normalises to an empty last component.
        if (o->empty() && std::next(o) == outer.end())
            break;
        if (i == inner.end() || *i != *o)
            return false;
        ++i;
    }
    // At least one real component must remain, so a folder is not inside itself. A leading ".."
    // can survive in relative paths: folder ".." is a prefix of "../../x", yet that path lies
    // above it.
    for (; i != inner.end(); ++i)
    {
        if (*i == "..")
            return false;
        if (!i->empty() && *i != ".")
            return true;
    }
    return false;
}

namespace
{
// The database and the per-session files of a presets folder never travel.
bool IsSessionFile(const fs::path& relative)
{
    // The caller must pass a path that is not empty, because the first component is read without a
    // test.
    if (*relative.begin() == kTempFolder)
        return true;
    // This tests for a prefix, so companion files such as "db.db3-journal" are left out too.
    return relative.filename().string().rfind("db.db3", 0) == 0;
}

// What the installation owns: the factory presets of an instrument and the
// files beside them in its folder (the featured list). The rest (user
// presets, favorite marks, playlists) came from a plug-in that wrote into its
// installation: the user's own, copied only when missing.
bool IsShippedFactoryFile(const fs::path& relative)
{
    std::vector<std::string> parts;
    for (const fs::path& part : relative)
        parts.push_back(part.string());
    // "Inst/Factory/Bank/Lead" counts as shipped through its second part, and "Inst/list" because
    // it lies directly in the instrument's folder. "Inst/User/Bank/Lead" does not, nor does a file
    // at the top level.
    if (parts.size() < 2 || parts[0] == "FactoryEdit")
        return false;
    return parts.size() == 2 || parts[1] == "Factory";
}

bool SameContent(const fs::path& a, const fs::path& b)
{
    std::error_code code;
    // Different sizes settle the matter without reading. A size that can't be read counts as
    // different.
    const auto size = fs::file_size(a, code);
    if (code || fs::file_size(b, code) != size || code)
        return false;
    std::ifstream first(a, std::ios::binary);
    std::ifstream second(b, std::ios::binary);
    std::string x(8192, '\0');
    std::string y(8192, '\0');
    while (first && second)
    {
        first.read(x.data(), static_cast<std::streamsize>(x.size()));
        second.read(y.data(), static_cast<std::streamsize>(y.size()));
        // The byte counts matter because the last block is usually short: 10000 bytes arrive as
        // 8192 and then 1808, and the rest of each buffer still holds older data.
        if (first.gcount() != second.gcount() || x.compare(0, static_cast<std::size_t>(first.gcount()), y, 0,
                                                           static_cast<std::size_t>(second.gcount())) != 0)
            return false;
    }
    // Both files must have ended normally; a file that failed to open or broke off while reading
    // counts as different.
    return first.eof() && second.eof();
}

// A copy beside the target, renamed over it: never half a file. The copy
// keeps the shipped file's time (so a newer shipped file is recognised) and
// is the user's to write.
bool CopyShippedFile(const fs::path& from, const fs::path& to, fs::file_time_type stamp, std::string& error)
{
    // Each step runs only while code is clear, so the first failure skips the rest and its message
    // is the one reported. The rename comes last, when content, permissions and time are already
    // set.
    std::error_code code;
    fs::create_directories(to.parent_path(), code);
    const fs::path temporary = to.string() + ".copy" + std::to_string(::getpid());
    if (!code)
        fs::copy_file(from, temporary, fs::copy_options::overwrite_existing, code);
    if (!code)
        fs::permissions(temporary, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, code);
    if (!code)
        fs::last_write_time(temporary, stamp, code);
    if (!code)
        fs::rename(temporary, to, code);
    if (!code)
        return true;
    error = code.message();
    // The cleanup has its own code, and its result is dropped: the file may never have been
    // created.
    std::error_code ignored;
    fs::remove(temporary, ignored);
    return false;
}

// Once per process and pair of folders: a long walk is not repeated at
// every lookup.
void SyncShippedPresetsOnce(const std::string& shippedFolder, const std::string& userFolder)
{
    static std::mutex mutex;
    static std::set<std::pair<std::string, std::string>> done;
    // The lock is held through the whole copy, so a second thread asking for the same folders
    // returns only when the files are there. The pair is recorded before the copy starts, so a
    // failed run is not repeated in this process.
    std::lock_guard<std::mutex> lock(mutex);
    if (done.emplace(shippedFolder, userFolder).second)
        SyncShippedPresets(shippedFolder, userFolder);
}
} // namespace

// Walks the shipped folder and copies into the user's folder what is missing there or outdated.
// Nothing is ever deleted, and a file that can't be copied is logged without stopping the walk. A
// shipped file the user has removed is copied again by the next sync.
void SyncShippedPresets(const std::string& shippedFolder, const std::string& userFolder)
{
    std::error_code probe;
    // If both names lead to the same folder there is nothing to copy. When that comparison fails,
    // for example because the user's folder doesn't exist yet, the sync goes on.
    if (shippedFolder.empty() || userFolder.empty() || !fs::is_directory(shippedFolder, probe) ||
        fs::equivalent(shippedFolder, userFolder, probe))
        return;
    std::error_code code;
    const fs::path from(shippedFolder);
    const fs::path to(userFolder);
    // Both the constructor and increment report through code instead of throwing. A failure ends
    // the loop and is logged after it; folders without read permission are skipped.
    for (fs::recursive_directory_iterator it(from, fs::directory_options::skip_permission_denied, code), end;
         !code && it != end; it.increment(code))
    {
        std::error_code status;
        if (!it->is_regular_file(status))
            continue;
        const fs::path relative = it->path().lexically_relative(from);
        if (relative.empty() || IsSessionFile(relative))
            continue;
        const fs::path target = to / relative;
        const fs::file_time_type shippedTime = it->last_write_time(status);
        if (status)
            continue;
        if (fs::exists(target, status))
        {
            // An existing file is replaced only if it is the installation's, the shipped one is
            // newer and the bytes differ. The content comparison comes last because it reads both
            // files. A copy carries the shipped time, so the next sync finds equal times and skips
            // it, and a file saved later by the user stays until a still newer one ships.
            const fs::file_time_type userTime = fs::last_write_time(target, status);
            // The same bundle installed twice differs only in its times.
            if (status || !IsShippedFactoryFile(relative) || shippedTime <= userTime || SameContent(it->path(), target))
                continue;
        }
        std::string error;
        if (CopyShippedFile(it->path(), target, shippedTime, error))
        {
            VLOG("description", kLogInfo, "[CONF] Shipped preset file copied to ", target.string());
        }
        else
        {
            VLOG("description", kLogError, "[CONF] Can't copy the shipped preset file ", it->path().string(), " to ",
                 target.string(), " : ", error);
        }
    }
    if (code)
    {
        VLOG("description", kLogError, "[CONF] Can't read the shipped presets in ", shippedFolder, " : ",
             code.message());
    }
}

std::string GetShippedPresetsFolderPath()
{
    const std::string resourcesFolder = CSingleton<Resources>::GetInstance()->GetResourcesFolder();
    // Without a resources folder the candidate would be "/preset" at the root.
    if (resourcesFolder.empty())
        return {};
    const std::string folder = GetFolderFromPath(resourcesFolder) + "/preset";
    std::error_code code;
    // An empty result means that there are no shipped presets; GetPresetsFolderPath chooses its
    // fallback by it.
    return fs::is_directory(folder, code) ? folder : std::string();
}

// Picks the folder and prepares it: the user's folder is created if needed and filled from the
// shipped presets before its path is returned. The result is empty when there is neither a program
// data folder nor a shipped one.
std::string GetPresetsFolderPath()
{
    Resources* resources = CSingleton<Resources>::GetInstance();
    const std::string shipped = GetShippedPresetsFolderPath();
    const std::string user = PresetHostPresetsFolder(resources->GetProgramDataFolder());

    // The user's folder holds the presets, the database and every file the
    // browser writes; an installation is only read. Only when the user has
    // no folder at all do the shipped presets serve, read only.
    std::string result = user;
    if (!user.empty())
    {
        std::error_code code;
        fs::create_directories(user, code);
        if (code)
        {
            VLOG("description", kLogError, "[CONF] Can't create presets folder ", user, " : ", code.message());
            // Without shipped presets the user's path is still returned, although the folder could
            // not be created.
            if (!shipped.empty())
                result = shipped;
        }
        else if (!shipped.empty())
        {
            SyncShippedPresetsOnce(shipped, user);
        }
    }
    else
    {
        result = shipped;
    }
    VLOG("description", kLogInfo, "[CONF] Presets located on ", result);
    return result;
}

// Maps a preset to the side file that keeps its favorite mark: "/p/Inst/Factory/Bank/Lead" becomes
// "Inst/Factory/Bank/Lead.info" below kFactoryEditFolder in "/p". The path needs all four levels
// above; if one is missing the result is empty, and the callers take that as failure.
std::string GetPresetInfoFilePath(const std::string& presetPath)
{
    const fs::path path(WithForwardSlashes(presetPath));
    const fs::path name = path.filename();
    const fs::path pack = path.parent_path().filename();
    const fs::path kind = path.parent_path().parent_path().filename();
    const fs::path instrument = path.parent_path().parent_path().parent_path().filename();
    const fs::path root = path.parent_path().parent_path().parent_path().parent_path();
    if (name.empty() || pack.empty() || kind.empty() || instrument.empty())
        return {};
    // Reader and writer both get their path here, so this change of pack name applies to them
    // alike.
    const fs::path mirroredPack = pack == "Vintage Factory" ? fs::path("Factory") : pack;
    return (root / kFactoryEditFolder / instrument / kind / mirroredPack / (name.string() + ".info")).string();
}

// Changes only mFavorite, and only after the whole record was read. A missing side file is the
// normal case for an unmarked preset, so false is returned without a log entry.
bool ReadPresetInfoFile(const std::string& presetPath, PresetDataId& id)
{
    try
    {
        const std::string sidePath = GetPresetInfoFilePath(presetPath);
        if (sidePath.empty())
            return false;
        std::ifstream in(sidePath, std::ios::binary);
        if (!in.is_open())
            return false;
        PresetDataFactoryModified record;
        ReadPresetDataFactoryModifiedFromArchive(record, in);
        id.mFavorite = record.mFavorite;
        return true;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

bool WritePresetInfoFile(const std::string& presetPath, const PresetDataId& id)
{
    // The steps are those of ReplacePresetFile: write beside the target, read back, compare, then
    // replace. On failure the old mark stays, and only the return value tells, as nothing is
    // logged.
    try
    {
        const std::string sidePath = GetPresetInfoFilePath(presetPath);
        std::string error;
        if (sidePath.empty() || !CreateParentFolders(sidePath, error))
            return false;
        PresetDataFactoryModified record;
        record.mFavorite = id.mFavorite;
        std::ostringstream text;
        WritePresetDataFactoryModifiedToStream(text, record);
        TemporaryFile temporary(sidePath);
        if (!temporary.IsOpen() || !temporary.WriteAndClose(text.str()))
            return false;
        // The mark replaces the old side file only once it reads back.
        std::ifstream in(temporary.Path(), std::ios::binary);
        PresetDataFactoryModified readBack;
        ReadPresetDataFactoryModifiedFromArchive(readBack, in);
        if (readBack.mFavorite != record.mFavorite || PresetWriteFaults::At(PresetWriteStage::Verify))
            return false;
        return !PresetWriteFaults::At(PresetWriteStage::Rename) && temporary.CommitTo(sidePath, true);
    }
    catch (const std::exception&)
    {
        return false;
    }
}

void StampOndineVersions(std::uint32_t instrumentIndex, PresetDataId& id, bool stampLast)
{
    if (instrumentIndex != static_cast<std::uint32_t>(PresetHostInstrumentIndex))
        return;
    // The first version is set only while empty, so later stamps keep it, and only for factory
    // presets. The last version is overwritten whenever stampLast asks for it.
    if (id.mFactory && id.mZFVersionFirst.empty())
        id.mZFVersionFirst = kPluginVersionText;
    if (stampLast)
        id.mZFVersionLast = kPluginVersionText;
}

bool PresetData::ReadPresetFile(const std::string& path, PresetData& preset, unsigned flags)
{
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open())
    {
        VLOG(kPresetChannel, kLogError, VELORAN_PRESET_LOCATION("ReadPresetFile"),
             "Could not read preset. File not found: ", path);
        return false;
    }
    try
    {
        // The reader relies on fresh records; the caller's preset changes only on success.
        PresetData read;
        ReadPresetDataFromArchive(read, in);
        // The check below may open and replace the file at this path, so the stream is closed
        // first.
        in.close();
        if ((flags & kCheckAgainstFileSystemFlag) != 0)
            CheckPresetDataAgainstFileSystem(path, read.mId);
        // The side file is read after the archive, so its mark overrides the favorite state stored
        // in a factory preset. Without a side file the archive's state stays.
        if (read.mId.mFactory)
            ReadPresetInfoFile(path, read.mId);
        if (read.mId.mVariationIndex == -1)
            read.UpdateVariationIndex();
        // When both parts are 0 they are filled from the first two children. With a single child,
        // part 2 gets instrument 0 and variation -1, the values for a missing slot.
        if (IsPresetHostIndex(read.mId.mInstrumentIndex) && read.mId.mInstrumentPart1 == 0 &&
            read.mId.mInstrumentPart2 == 0)
        {
            read.mId.mInstrumentPart1 = read.GetSlotInstrumentIndex(1);
            read.mId.mInstrumentPart2 = read.GetSlotInstrumentIndex(2);
            read.mId.mInstrumentPart1VariationIdx = read.GetSlotVariationIndex(1);
            read.mId.mInstrumentPart2VariationIdx = read.GetSlotVariationIndex(2);
        }
        // The upgrade comes last and so works on a record whose names, favorite mark and parts are
        // already filled in.
        if ((flags & kUpgradeFlag) != 0)
            read.Upgrade();
        preset = std::move(read);
    }
    catch (const std::exception& error)
    {
        LogInvalidPreset("ReadPresetFile", path, &error);
        return false;
    }
    catch (...)
    {
        LogInvalidPreset("ReadPresetFile", path, nullptr);
        return false;
    }
    VLOG(kPresetChannel, kLogInfo, "+ preset ", preset.mId.mName, " in bank ", preset.mId.mPackName, " from file ",
         path);
    return true;
}

// Loads the id alone, without filling the instrument parts as ReadPresetFile does. As there, the
// caller's id changes only when every step has succeeded.
bool PresetData::ReadPresetId(const std::string& path, PresetDataId& id, unsigned flags)
{
    try
    {
        // The inner block closes the file before the check, which may replace it.
        PresetDataId read;
        {
            std::ifstream in(path, std::ios::binary);
            ReadPresetDataIdFromArchive(read, in);
        }
        if ((flags & kCheckAgainstFileSystemFlag) != 0)
            CheckPresetDataAgainstFileSystem(path, read);
        if (read.mFactory)
            ReadPresetInfoFile(path, read);
        if ((flags & kUpgradeFlag) != 0)
            read.UpgradeTaxonomy();
        id = std::move(read);
        return true;
    }
    catch (const std::exception& error)
    {
        LogInvalidPreset("ReadPresetId", path, &error);
        return false;
    }
    catch (...)
    {
        LogInvalidPreset("ReadPresetId", path, nullptr);
        return false;
    }
}

bool PresetData::WritePresetFile(const std::string& path, PresetData& preset, bool replace)
{
    // System calls take a path only up to the first zero byte, so "Lead" followed by a zero and
    // more text would be written to "Lead".
    if (path.find('\0') != std::string::npos)
    {
        VLOG(kPresetChannel, kLogError, VELORAN_PRESET_LOCATION("WritePresetFile"), "Failed to write data to ",
             Quoted(path), " with error : invalid path");
        return false;
    }
    // This early test gives a clear message before any work is done. A file that appears later is
    // still kept, because replace is passed on to CommitTo.
    if (PathExists(path))
    {
        if (!replace)
        {
            VLOG(kPresetChannel, kLogError, VELORAN_PRESET_LOCATION("WritePresetFile"), "Failed to write data to ",
                 Quoted(path), " with error : another file of that name exists and is kept");
            return false;
        }
        VLOG(kPresetChannel, kLogInfo, VELORAN_PRESET_LOCATION("WritePresetFile"),
             "Writing preset to a file that already exists.", Quoted(path));
    }
    std::string error;
    if (!CreateParentFolders(path, error))
    {
        VLOG(kPresetChannel, kLogError, VELORAN_PRESET_LOCATION("WritePresetFile"), "Failed to write data to ",
             Quoted(path), " with error : ", error);
        return false;
    }
    return ReplacePresetFile("WritePresetFile", path, preset, replace);
}

bool PresetData::SaveToFile(const std::string& folder, bool replace)
{
    if (mId.mName.empty() || mId.mPackName.empty())
    {
        VLOG(kPresetChannel, kLogError, VELORAN_PRESET_LOCATION("SaveToFile"),
             "can not save a preset that has no pack nor preset name : ", mId.ToDebugString());
        return false;
    }
    // Names come from bundles, stores and users: each must stay one folder level.
    const std::string path = mId.GetPresetFilePath(folder, mId.mFactory);
    // Both tests are needed: with pack ".." and folder "/p" the path becomes "/p/Lead", still
    // inside the folder but at the wrong level, and only the name test refuses it.
    if (!IsValidPresetPathComponent(mId.mName) || !IsValidPresetPathComponent(mId.mPackName) ||
        !IsPathInsideFolder(path, folder))
    {
        VLOG(kPresetChannel, kLogError, VELORAN_PRESET_LOCATION("SaveToFile"),
             "can not save a preset whose name or pack is not a valid file name : ", mId.ToDebugString());
        return false;
    }
    return WritePresetFile(path, *this, replace);
}

// Saves to exactly the given path. The names must be set but do not shape the path, and they are
// not checked as file names.
bool PresetData::SaveToFileFromFullPath(const std::string& path)
{
    if (mId.mName.empty() || mId.mPackName.empty())
    {
        VLOG(kPresetChannel, kLogError, VELORAN_PRESET_LOCATION("SaveToFileFromFullPath"),
             "can not save a preset that has no pack nor preset name : ", mId.ToDebugString());
        return false;
    }
    if (path.empty())
    {
        VLOG(kPresetChannel, kLogError, VELORAN_PRESET_LOCATION("SaveToFileFromFullPath"),
             "can not save a preset with an empty path");
        return false;
    }
    return WritePresetFile(path, *this);
}

// The place on disk wins over the names stored in the file: if "/p/User/Bank/Lead" holds the name
// "Pad", it is rewritten with name "Lead" and pack "Bank". Playlist presets keep their stored
// pack, whatever folder they lie in. When everything matches, nothing is read or written.
void PresetData::CheckPresetDataAgainstFileSystem(const std::string& path, PresetDataId& id)
{
    const fs::path filePath(path);
    const std::string fileName = filePath.filename().string();
    const std::string folderName = filePath.parent_path().filename().string();
    if (id.mName == fileName && (IsPlaylistPreset(id) || id.mPackName == folderName))
        return;

    // The caller may have only the id, while a rewrite needs the whole preset, so it is read in
    // full here. The stream closes before the file is replaced.
    PresetData preset;
    {
        std::ifstream in(path, std::ios::binary);
        ReadPresetDataFromArchive(preset, in);
    }
    preset.mId.mName = fileName;
    if (!IsPlaylistPreset(id))
        preset.mId.mPackName = folderName;
    // The rename is written through the same verified replace as a save; the
    // reader reports the preset as invalid when it fails.
    if (!ReplacePresetFile("CheckPresetDataAgainstFileSystem", path, preset, true))
        throw std::runtime_error("could not rewrite preset " + path);
    // The id is changed only after the file was rewritten, so memory and disk keep the same names
    // even when the write fails.
    id.mName = preset.mId.mName;
    id.mPackName = preset.mId.mPackName;
}
} // namespace Veloran::JuceVeloranLib
