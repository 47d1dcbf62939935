// Pack downloads through the companion, the install queue, and the
// installation of a downloaded pack into the presets, shared and samples
// folders. The companion writes a pack into its download folder below the
// store's temporary folder; installing copies it file by file, each file
// through a temporary name and a rename, and takes everything back when one
// step fails, so that a pack is either installed whole or not at all.
#include "basictools/Log.h"
#include "basictools/Timing.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "juceveloranlib/src/PresetBrowser/PresetDatabasePopulation.h"
#include "juceveloranlib/src/SoundStore/SoundStoreController.h"
#include "juceveloranlib/src/SoundStore/StoreSql.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace Veloran::JuceVeloranLib
{
namespace fs = std::filesystem;

namespace
{
constexpr const char* kInternalChannel = "internal";
constexpr const char* kTimingChannel = "timing";
constexpr const char* kPackPresetsFolder = "Presets";
constexpr const char* kPackSamplesFolder = "Samples";
constexpr const char* kPackSharedFolder = "Shared";
// The two parts a pack is fetched in, asked for one at a time. The presets alone make a preview;
// the samples that follow complete it.
constexpr const char* kPresetsComponent = "presets";
constexpr const char* kSamplesComponent = "samples";

// A pack "Foo" has its descriptor in "Foo.json". The file doubles as a marker: found in the
// presets folder it means installed, found in the download's presets folder it means downloaded.
std::string DescriptorName(const std::string& packName)
{
    return packName + ".json";
}

// The record of the files a pack installed, beside its descriptor.
std::string RecordName(const std::string& packName)
{
    return "." + packName + ".files";
}

// A record that is missing or cannot be opened gives an empty set, which InstallPackFiles takes as
// "nothing recorded" and not as an error.
std::set<std::string> ReadRecord(const fs::path& path)
{
    std::set<std::string> files;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty())
            files.insert(line);
    return files;
}

// Replaces the whole record, one path per line, so the caller passes the earlier paths together
// with the new ones.
bool WriteRecord(const fs::path& path, const std::set<std::string>& files)
{
    std::string text;
    for (const std::string& file : files)
        text += file + '\n';
    return XmlTools::WriteFileReplacing(path.string(), text);
}

// Compares the sizes first, so that files of different length are told apart without being read.
// Whatever cannot be read counts as different, which makes the caller keep the file that is there.
bool SameContent(const fs::path& a, const fs::path& b)
{
    std::error_code error;
    if (fs::file_size(a, error) != fs::file_size(b, error) || error)
        return false;
    std::ifstream first(a, std::ios::binary);
    std::ifstream second(b, std::ios::binary);
    char left[8192];
    char right[8192];
    // A file of 10000 bytes takes two rounds: 8192 bytes, then 1808 with the end reached, and both
    // streams stop together. A stream that did not open skips the loop and has no end-of-file
    // mark, so the result is false.
    while (first && second)
    {
        first.read(left, sizeof left);
        second.read(right, sizeof right);
        if (first.gcount() != second.gcount() || !std::equal(left, left + first.gcount(), right))
            return false;
    }
    return first.eof() && second.eof();
}

// Looks at a link itself and not at its target, so a dangling symbolic link still counts as a name
// that is taken.
bool Exists(const fs::path& path)
{
    std::error_code error;
    return fs::symlink_status(path, error).type() != fs::file_type::not_found && !error;
}

// A symbolic link to a folder is no folder here, which keeps links inside a download from being
// walked into.
bool IsFolder(const fs::path& path)
{
    std::error_code error;
    return fs::is_directory(fs::symlink_status(path, error));
}

std::string RandomSuffix()
{
    static const char kDigits[] = "0123456789abcdef";
    std::random_device device;
    std::mt19937 generator(device());
    std::string suffix;
    for (int i = 0; i < 8; ++i)
        suffix.push_back(kDigits[generator() & 0xF]);
    return suffix;
}

// A name beside the target that names nothing yet.
fs::path FreeSibling(const fs::path& target, const char* kind)
{
    for (int attempt = 0; attempt < 16; ++attempt)
    {
        // For "Foo.json" and the kind "part" this gives a name like "Foo.json.part-1a2b3c4d". It
        // lies in the target's own folder, so moving it to the target later is a plain rename and
        // no second copy.
        fs::path candidate = target;
        candidate += std::string(".") + kind + "-" + RandomSuffix();
        if (!Exists(candidate))
            return candidate;
    }
    // Sixteen taken names in a row give an empty path, which the callers test for before they
    // touch the target.
    return {};
}

void LogCopyError(const std::string& what)
{
    VLOG(kInternalChannel, kLogError, "Error when copying file:", what);
}
} // namespace

// ---------------------------------------------------------------- installation

// The copies of one installation, undone in reverse order unless committed.
class PackInstallation
{
public:
    PackInstallation() = default;
    // Not copyable: two objects holding the same steps would both undo them.
    PackInstallation(const PackInstallation&) = delete;
    PackInstallation& operator=(const PackInstallation&) = delete;
    // Callers rely on this for their early returns: leaving the scope without Commit, by a return
    // or by an exception, takes back every copy made so far.
    ~PackInstallation()
    {
        if (!mCommitted)
            Rollback();
    }

    // Recurses through CopyFolder and CopyFolderContents. Entries left out, such as links, return
    // true, so success does not prove that something was copied. After a false the steps done so
    // far stay recorded until the rollback.
    bool CopyTree(const fs::path& source, const fs::path& destinationFolder)
    {
        std::error_code error;
        const fs::file_status status = fs::symlink_status(source, error);
        if (error)
        {
            LogCopyError(source.generic_string() + " " + error.message());
            return false;
        }
        // A link in a downloaded pack could point anywhere: neither followed nor copied.
        if (fs::is_symlink(status))
        {
            VLOG(kInternalChannel, kLogWarning, "[SoundStore] symbolic link left out: ", source.generic_string());
            return true;
        }
        // The source keeps its name: "Presets/Piano" copied into the presets folder becomes
        // "Piano" there and merges with a folder of that name.
        const fs::path target = destinationFolder / source.filename();
        if (fs::is_directory(status))
            return CopyFolder(source, target);
        if (fs::is_regular_file(status))
            return CopyFile(source, target);
        VLOG(kInternalChannel, kLogWarning, "[SoundStore] special file left out: ", source.generic_string());
        return true;
    }

    bool CopyFolderContents(const fs::path& sourceFolder, const fs::path& destinationFolder,
                            const std::string& skipName = {})
    {
        if (!IsFolder(sourceFolder))
            return false;
        // Made before the entries are read, so an empty source folder arrives as an empty folder.
        if (!MakeFolder(destinationFolder))
            return false;
        std::error_code error;
        fs::directory_iterator it(sourceFolder, error);
        if (error)
        {
            LogCopyError(sourceFolder.generic_string() + " " + error.message());
            return false;
        }
        for (; it != fs::directory_iterator(); it.increment(error))
        {
            if (!skipName.empty() && it->path().filename() == skipName)
                continue;
            if (!CopyTree(it->path(), destinationFolder))
                return false;
        }
        // A failed increment turns the iterator into the end iterator and the loop stops as if it
        // were done. Without this test a half-read folder would pass as copied.
        if (error)
        {
            LogCopyError(sourceFolder.generic_string() + " " + error.message());
            return false;
        }
        return true;
    }

    // From now on an existing file is replaced only when `owns` says it is
    // the pack's own; a file of the same content is left as it is.
    void KeepFilesNotOwned(std::function<bool(const fs::path&)> owns) { mOwns = std::move(owns); }
    // The files this installation put in place.
    const std::vector<fs::path>& Placed() const { return mPlaced; }

    // Drops the copies' backups: the installation stays.
    void Commit()
    {
        // Past this point nothing is undone. A backup that cannot be deleted is no failure, since
        // the new file is already in its place; it stays behind under its ".old-" name.
        mCommitted = true;
        for (const Step& step : mSteps)
            if (!step.mBackup.empty())
            {
                std::error_code ignored;
                fs::remove(step.mBackup, ignored);
            }
        mSteps.clear();
    }

    // Walks the steps backwards because a folder is recorded before the files put into it: the
    // files go first, and the folder is empty when its turn comes. A folder that has received
    // something else meanwhile is not empty and stays.
    void Rollback()
    {
        for (auto it = mSteps.rbegin(); it != mSteps.rend(); ++it)
        {
            std::error_code error;
            if (it->mFolder)
                fs::remove(it->mTarget, error); // only when it is empty again
            else
            {
                // The new file has to go before the backup takes its name again. A step without a
                // backup created the file, so removing it is the whole undo.
                fs::remove(it->mTarget, error);
                if (!it->mBackup.empty())
                    fs::rename(it->mBackup, it->mTarget, error);
            }
            if (error)
                VLOG(kInternalChannel, kLogError, "[SoundStore] could not take back ", it->mTarget.generic_string(),
                     " : ", error.message());
        }
        // Clearing the steps and setting the flag keep the destructor from undoing the same steps
        // a second time.
        mSteps.clear();
        mCommitted = true;
    }

private:
    // One change to undo. An empty mBackup means that nothing stood at the target before; mFolder
    // marks a folder this installation created, never one it merged into.
    struct Step
    {
        fs::path mTarget;
        fs::path mBackup;
        bool mFolder = false;
    };

    // Follows links, unlike the checks on the source: a destination folder the user has linked
    // elsewhere is accepted. Folders that already exist are not recorded, so a rollback leaves
    // them alone.
    bool MakeFolder(const fs::path& folder)
    {
        std::error_code error;
        const fs::file_status status = fs::status(folder, error);
        if (fs::is_directory(status))
            return true;
        if (fs::exists(status))
        {
            LogCopyError(folder.generic_string() + " exists and is no folder");
            return false;
        }
        // The missing parents first, each one taken back on failure.
        if (folder.has_parent_path() && folder.parent_path() != folder && !MakeFolder(folder.parent_path()))
            return false;
        if (!fs::create_directory(folder, error) && error)
        {
            LogCopyError(folder.generic_string() + " " + error.message());
            return false;
        }
        mSteps.push_back({folder, {}, true});
        return true;
    }

    // Creates nothing itself: CopyFolderContents makes the target, or merges into it when it is a
    // folder already.
    bool CopyFolder(const fs::path& source, const fs::path& target)
    {
        std::error_code error;
        const fs::file_status status = fs::status(target, error);
        // Never a file of the user's replaced by a downloaded folder.
        if (fs::exists(status) && !fs::is_directory(status))
        {
            LogCopyError(target.generic_string() + " exists and is no folder");
            return false;
        }
        return CopyFolderContents(source, target);
    }

    // Three moves: copy to a temporary sibling, rename the old file to a backup, rename the
    // temporary to the target. The long copy, where a full disk would show, happens before the
    // target is touched, so no half-written file appears under the final name. A step is recorded
    // only at the end, so each failure on the way cleans up after itself.
    bool CopyFile(const fs::path& source, const fs::path& target)
    {
        std::error_code error;
        const fs::file_status status = fs::symlink_status(target, error);
        // Never a folder of the user's replaced by a downloaded file.
        if (fs::is_directory(status))
        {
            LogCopyError(target.generic_string() + " exists and is a folder");
            return false;
        }
        // Without an ownership test, as in the free copy functions, an existing file is replaced
        // and kept as a backup until the commit.
        if (mOwns && fs::exists(status) && !mOwns(target))
        {
            // The same bytes are already there, so this counts as success. The file does not join
            // mPlaced and therefore remains the user's in the pack's record.
            if (fs::is_regular_file(status) && SameContent(source, target))
                return true;
            LogCopyError(target.generic_string() + " is no file of the pack's and is kept");
            return false;
        }
        const fs::path temporary = FreeSibling(target, "part");
        // The copy option "none" makes an existing file an error, so a name taken by someone else
        // since FreeSibling looked is not overwritten.
        if (temporary.empty() || !fs::copy_file(source, temporary, fs::copy_options::none, error) || error)
        {
            LogCopyError(source.generic_string() + " " + (error ? error.message() : std::string("no free name")));
            fs::remove(temporary, error);
            return false;
        }
        Step step{target, {}, false};
        if (fs::exists(status))
        {
            step.mBackup = FreeSibling(target, "old");
            if (step.mBackup.empty())
            {
                fs::remove(temporary, error);
                LogCopyError(target.generic_string() + " no free name");
                return false;
            }
            // The old file is moved and not copied, so the rollback can bring it back with one
            // rename.
            fs::rename(target, step.mBackup, error);
            if (error)
            {
                LogCopyError(target.generic_string() + " " + error.message());
                fs::remove(temporary, error);
                return false;
            }
        }
        fs::rename(temporary, target, error);
        if (error)
        {
            LogCopyError(target.generic_string() + " " + error.message());
            // A second error code, so that a failing cleanup does not matter to the result. The
            // old file goes back at once, because the rollback does not know about this step yet.
            std::error_code ignored;
            fs::remove(temporary, ignored);
            if (!step.mBackup.empty())
                fs::rename(step.mBackup, target, ignored);
            return false;
        }
        mSteps.push_back(std::move(step));
        mPlaced.push_back(target);
        return true;
    }

    std::vector<Step> mSteps;
    // Commit does not clear this list. Files left as they were because their content was the same
    // are not in it.
    std::vector<fs::path> mPlaced;
    // Empty until KeepFilesNotOwned is called; while it is empty, existing files may be replaced.
    std::function<bool(const fs::path&)> mOwns;
    bool mCommitted = false;
};

// Existing files are replaced here, as no ownership test is set. Returning before Commit lets the
// destructor take the copies back.
bool CopyTree(const std::string& source, const std::string& destinationFolder)
{
    PackInstallation installation;
    if (!installation.CopyTree(source, destinationFolder))
        return false;
    installation.Commit();
    return true;
}

// Like CopyTree, but the source folder's own name does not appear in the destination, only its
// entries do.
bool CopyFolderContents(const std::string& sourceFolder, const std::string& destinationFolder)
{
    PackInstallation installation;
    if (!installation.CopyFolderContents(sourceFolder, destinationFolder))
        return false;
    installation.Commit();
    return true;
}

// The descriptor's presence alone decides; its content is not read. This holds because
// InstallPackFiles copies the descriptor after everything else.
bool SoundStoreController::IsPackInstalled(const std::string& packName) const
{
    if (!IsValidStorePackName(packName) || mFolders.mPresets.empty())
        return false;
    std::error_code error;
    return fs::exists(fs::path(mFolders.mPresets) / DescriptorName(packName), error) && !error;
}

// True for a preview as well; DownloadedPackIsPreview tells a preview from a full pack.
bool SoundStoreController::IsPackDownloaded(const std::string& packName) const
{
    const std::string folder = GetPackDownloadFolder(packName);
    if (folder.empty())
        return false;
    std::error_code error;
    return fs::exists(fs::path(folder) / kPackPresetsFolder / DescriptorName(packName), error) && !error;
}

// Asks whether the download is known to be in the given state. A pack not downloaded gives false
// for both values, so a false for "preview" does not mean that the pack is complete: ask with
// false for that, as CurrentPackHasFullContent does.
bool SoundStoreController::DownloadedPackIsPreview(const std::string& packName, bool value) const
{
    if (!IsPackDownloaded(packName))
        return false;
    JsonData::PresetPack descriptor;
    // An unreadable descriptor describes neither a preview nor a full pack.
    if (!ReadPresetPackDescriptorFile(
            (fs::path(GetPackDownloadFolder(packName)) / kPackPresetsFolder / DescriptorName(packName))
                .generic_string(),
            descriptor))
        return false;
    return descriptor.is_preview == value;
}

// The state is kept in the descriptor on disk and not in a member. DownloadPack reads it back to
// choose the next component, and InstallPack to refuse a bare preview.
bool SoundStoreController::SetDownloadedPackPreview(const std::string& packName, bool value)
{
    if (!IsPackDownloaded(packName))
        return false;
    const std::string path =
        (fs::path(GetPackDownloadFolder(packName)) / kPackPresetsFolder / DescriptorName(packName)).generic_string();
    JsonData::PresetPack descriptor;
    ReadPresetPackDescriptorFile(path, descriptor);
    descriptor.is_preview = value;
    WritePresetPackDescriptorFile(path, descriptor);
    return true;
}

// Works in a fixed order: renamed instruments inside the download, instrument folders, shared
// files, samples, descriptor, commit, record, removal of the download. Once committed it returns
// true even when the record or the removal fails. On failure the download stays, so a later call
// can try again without fetching it.
bool SoundStoreController::InstallPackFiles(const std::string& packName)
{
    const std::string download = GetPackDownloadFolder(packName);
    if (download.empty() || mFolders.mPresets.empty())
        return false;
    const fs::path presets = fs::path(download) / kPackPresetsFolder;
    const fs::path samples = fs::path(download) / kPackSamplesFolder;
    // Only the subfolder with the pack's own name is taken from the shared part.
    const fs::path shared = fs::path(download) / kPackSharedFolder / packName;
    if (!IsFolder(presets))
        return false;

    // Presets of renamed instruments go to the instrument's new folder.
    for (const auto& [oldName, newName] : InstrumentNameChanges)
    {
        const fs::path from = presets / oldName;
        if (!IsFolder(from))
            continue;
        VLOG(kInternalChannel, kLogWarning, "Deprecated instrument ", oldName, ", move presets into ", newName);
        // This only rearranges the download, so it stands outside the installation and is not
        // undone. The old folder goes only after the copy succeeded; otherwise it stays and is
        // installed under its old name.
        if (CopyFolderContents(from.generic_string(), (presets / newName).generic_string()))
        {
            std::error_code error;
            fs::remove_all(from, error);
        }
    }

    PackInstallation installation;
    // A file in the way that the pack did not install is the user's: kept,
    // and the pack is not installed. A pack installed before its files were
    // recorded owns its descriptor and the presets the database lists under
    // its name, nothing more: a folder named like the pack may hold the
    // user's own files.
    const fs::path record = fs::path(mFolders.mPresets) / RecordName(packName);
    std::set<std::string> owned = ReadRecord(record);
    if (owned.empty() && IsPackInstalled(packName))
    {
        owned.insert((fs::path(mFolders.mPresets) / DescriptorName(packName)).generic_string());
        std::vector<std::string> listed;
        mModel.mDatabase.execute("SELECT pi.file_path FROM Preset_Id pi JOIN Packs p ON pi.pack = p.key_id "
                                 "WHERE p.name = ?",
                                 {packName}, CollectValuesCallback, &listed);
        for (const std::string& file : listed)
            owned.insert(fs::path(file).lexically_normal().generic_string());
    }
    // Holds the set by reference. The set is destroyed before the installation, which is fine
    // because the rollback never calls this function. It must not change until the last copy is
    // done.
    installation.KeepFilesNotOwned([&owned](const fs::path& target) {
        // Looks for the path as written and for its normalised form, since recorded paths are
        // stored as written and those from the database normalised.
        return owned.count(target.generic_string()) != 0 ||
               owned.count(target.lexically_normal().generic_string()) != 0;
    });
    // The descriptor, which marks the pack installed, goes last. Beside it a
    // pack holds one folder per instrument: a file of its own at the top
    // would land among the user's database and settings, and is left out.
    const std::string descriptor = DescriptorName(packName);
    std::error_code error;
    fs::directory_iterator entry(presets, error);
    for (; !error && entry != fs::directory_iterator(); entry.increment(error))
    {
        const fs::path name = entry->path().filename();
        if (name == descriptor)
            continue;
        if (!IsFolder(entry->path()))
        {
            VLOG(kInternalChannel, kLogWarning, "[SoundStore] file left out of pack ", packName, ": ",
                 name.generic_string());
            continue;
        }
        if (!installation.CopyTree(entry->path(), mFolders.mPresets))
            return false;
    }
    // Tells a listing that broke off from one that came to its end, for the same reason as in
    // CopyFolderContents.
    if (error)
    {
        LogCopyError(presets.generic_string() + " " + error.message());
        return false;
    }
    // A pack with shared files but no folder to put them in fails as a whole instead of being
    // installed without them. The files land in a subfolder named like the pack.
    if (IsFolder(shared) && (mFolders.mShared.empty() || !installation.CopyTree(shared, mFolders.mShared)))
        return false;
    // Samples, unlike shared files, go straight into the samples folder without a subfolder for
    // the pack.
    if (IsFolder(samples) &&
        (mFolders.mSamples.empty() || !installation.CopyFolderContents(samples, mFolders.mSamples)))
        return false;
    // Without its descriptor, as a file of its own, a pack would be copied and never count as installed.
    if (!fs::is_regular_file(fs::symlink_status(presets / descriptor, error)) ||
        !installation.CopyTree(presets / descriptor, mFolders.mPresets))
    {
        LogCopyError((presets / descriptor).generic_string() + " is no pack descriptor");
        return false;
    }
    // Added to the earlier paths and not put in their place: files from a previous installation
    // that this one lacks remain listed as the pack's.
    for (const fs::path& placed : installation.Placed())
        owned.insert(placed.generic_string());
    installation.Commit();
    // Not fatal, since the files are already in place. With no record at all, the next
    // installation falls back on the descriptor and the presets in the database.
    if (!WriteRecord(record, owned))
        VLOG(kInternalChannel, kLogError, "[SoundStore] the files of ", packName, " could not be recorded");

    // With the descriptor gone from the download, IsPackDownloaded turns false for this pack.
    fs::remove_all(presets, error);
    if (IsFolder(shared))
        fs::remove_all(shared, error);
    if (IsFolder(samples))
        fs::remove_all(samples, error);
    if (error)
        VLOG(kInternalChannel, kLogWarning, "[SoundStore] download of ", packName,
             " not removed after its installation: ", error.message());
    return true;
}

void SoundStoreController::RemoveDownloadedParts(const std::string& packName)
{
    const std::string download = GetPackDownloadFolder(packName);
    if (download.empty())
        return;
    // The same three places InstallPackFiles reads from. The download folder itself stays, and so
    // do other subfolders of its shared part.
    for (const fs::path& part : {fs::path(download) / kPackPresetsFolder, fs::path(download) / kPackSamplesFolder,
                                 fs::path(download) / kPackSharedFolder / packName})
    {
        std::error_code error;
        fs::remove_all(part, error);
    }
}

// ---------------------------------------------------------------- presets of a pack

void SoundStoreController::AddPackPresetsToDB(std::int32_t productId, bool skipListUpdate)
{
    // Runs after a download, when the presets are read from the download folder and marked hidden,
    // and again after the installation, when they are read from the presets folder and shown. The
    // pack lists are refreshed in both cases; skipListUpdate only spares the preset list.
    CTiming timing("[SoundStore] AddPackPresetsToDB " + std::to_string(productId), 2, true);
    const std::string packName = GetPackName(productId);
    if (!IsValidStorePackName(packName))
        return;
    const bool installed = IsPackInstalled(packName);
    const std::string download = GetPackDownloadFolder(packName);
    if (!installed && download.empty())
        return;
    // The installed files win when a download of the same pack is there too.
    const std::string root = installed ? mFolders.mPresets : download + "/" + kPackPresetsFolder;
    {
        CTiming processing("[SoundStore] Processing Files " + std::to_string(productId), 2, true);
        try
        {
            PopulationFlags flags;
            PopulationOptions options = mPopulationOptions;
            options.mInstrumentKey = static_cast<std::uint32_t>(mInstrumentKey);
            PresetDatabasePopulator populator(mModel, flags, options, this);
            KnownPresetFiles known;
            populator.LoadKnownPresetFiles(known, kAllInstrumentsKey);
            std::error_code error;
            for (fs::directory_iterator it(root, error); !error && it != fs::directory_iterator(); it.increment(error))
                if (IsFolder(it->path()))
                    // Presets of a pack not installed yet are kept from the browser.
                    populator.processPresetsFiles(it->path().generic_string(), known, packName, !installed);
            if (error)
                VLOG(kInternalChannel, kLogError, "Error when adding presets from downloaded pack:", error.message());
        }
        catch (const std::exception& e)
        {
            // A failure ends the reading but not the method: the lists below are still refreshed
            // with what was added.
            VLOG(kInternalChannel, kLogError, "Error when adding presets from downloaded pack:", e.what());
        }
    }
    RefreshPackLists();
    if (!skipListUpdate)
        UpdatePresetList(true, true);
}

// ---------------------------------------------------------------- downloads

bool SoundStoreController::IsPackDownloading(std::int32_t productId) const
{
    // Entries are set to zero and not erased, so zero and no entry mean the same. A pack waiting
    // for its retry still counts as downloading.
    const auto found = mDownloadsInProgress.find(productId);
    return found != mDownloadsInProgress.end() && found->second != 0;
}

void SoundStoreController::DownloadPack(std::int32_t productId, const std::string& packName, std::int32_t attempts)
{
    // A preview on disk means that the presets are here and the samples are missing; in every
    // other case the presets come first.
    const std::string component =
        DownloadedPackIsPreview(GetPackName(productId), true) ? kSamplesComponent : kPresetsComponent;
    // Shown before anything is checked, so each way out that requests nothing calls
    // UpdatePackStatus to work out the real status again.
    SetPackStatus(productId, kPackStatusWorking);
    VLOG(kTimingChannel, kLogNotice, "[SoundStore] Download pack ", packName, " starting...");
    mDownloadAttemptsLeft = attempts;
    if (productId == 0 || mHost == nullptr || !IsValidStorePackName(packName))
    {
        if (!IsValidStorePackName(packName))
            VLOG(kInternalChannel, kLogError, "[SoundStore] refused to download a pack named ", packName);
        if (mCurrentPackInfo.mProductId != 0)
            mInstallWhenReady = false;
        UpdatePackStatus(productId);
        return;
    }
    EnsureTemporaryFolder();
    const std::string destination = GetPackDownloadFolder(packName);
    if (destination.empty())
    {
        if (mCurrentPackInfo.mProductId != 0)
            mInstallWhenReady = false;
        UpdatePackStatus(productId);
        return;
    }
    // Marked before the request, because OnPackDownloadDone drops notices for packs without the
    // mark; one arriving during the call would be lost.
    SetPackDownloading(productId, true);
    if (!mHost->RequestPackDownload(productId, destination, component))
    {
        // Counts further tries, not requests. With attempts = 1 the first refusal reads 1, leaves
        // 0 and starts the timer; the second reads 0 and gives up. That makes two requests, 500 ms
        // apart.
        const std::int32_t left = mDownloadAttemptsLeft--;
        if (left <= 0)
        {
            SetPackDownloading(productId, false);
            UpdatePackStatus(productId);
        }
        else
        {
            // One retry waits at a time: a pack it no longer waits for is let go.
            if (mRetryProductId != 0 && mRetryProductId != productId)
            {
                SetPackDownloading(mRetryProductId, false);
                UpdatePackStatus(mRetryProductId);
            }
            mRetryProductId = productId;
            // Noted now because another pack may be current by the time the timer fires, and
            // RetryDownload treats the two cases differently.
            mRetryForCurrentPack = productId == mCurrentPackInfo.mProductId;
            StartStoreTimer(kDownloadRetryTimer, 500);
        }
        return;
    }
    // Taken: a retry still waiting for this pack has nothing left to do.
    if (mRetryProductId == productId)
        mRetryProductId = 0;
    // Only an accepted request moves the state on; a refused one leaves it as it was, and
    // RetryDownload looks at it.
    if (productId == mCurrentPackInfo.mProductId)
        SetStoreState(kStoreDownloading);
}

void SoundStoreController::RetryDownload()
{
    // The timer serves one retry; DownloadPack starts it again if the request is refused once
    // more.
    StopStoreTimer(kDownloadRetryTimer);
    // Cleared before the new request, so that DownloadPack finds no waiting pack and can enter its
    // own.
    const std::int32_t productId = std::exchange(mRetryProductId, 0);
    const bool current = productId != 0 && productId == mCurrentPackInfo.mProductId;
    // The current pack is asked for again while it still waits for its
    // content; a pack asked for from a list whenever it was refused; a pack
    // that was current and is no more is let go.
    if (mRetryForCurrentPack ? current && mStoreState == kStorePackSelected : productId != 0 && !current)
    {
        // The count already went down at the refusal, so passing it on brings the retries to an
        // end. A fresh number here would repeat them without limit.
        DownloadPack(productId, current ? mCurrentPackName : GetPackName(productId), mDownloadAttemptsLeft);
        return;
    }
    // Not asked for again: the pack is not left marked as downloading.
    if (productId != 0 && IsPackDownloading(productId))
    {
        SetPackDownloading(productId, false);
        UpdatePackStatus(productId);
    }
}

void SoundStoreController::SetPackDownloading(std::int32_t productId, bool downloading)
{
    // Either direction sets the progress back to zero, so call this before reporting progress and
    // not after it.
    mDownloadsInProgress[productId] = downloading ? 1 : 0;
    SetPackDownloadProgress(productId, 0.0f);
    const std::string name = GetPackName(productId);
    for (PurchasablePacksController* list : {&mLibraryPacks, &mPromotionPacks, &mAllPacks, &mFreePacks})
        list->RefreshPack(name);
}

void SoundStoreController::SetPackDownloadProgress(std::int32_t productId, float fraction)
{
    // The fraction comes from the companion.
    if (!std::isfinite(fraction))
        fraction = 0.0f;
    // Out-of-range values are cut, 1.5 to 1 for example. Clamping alone would let a NaN through,
    // as every comparison with it is false, hence the test above.
    fraction = std::clamp(fraction, 0.0f, 1.0f);
    const std::string name = GetPackName(productId);
    for (PurchasablePacksController* list : {&mLibraryPacks, &mAllPacks, &mPromotionPacks, &mFreePacks})
        list->SetPackProgress(name, fraction);
    // The status bar belongs to the pack being shown; other packs show their progress in the lists
    // only. There may be no viewer while the download goes on.
    if (productId != 0 && productId == mCurrentPackInfo.mProductId && mPackInfoViewer != nullptr)
        if (IStoreStatusBar* bar = mPackInfoViewer->GetStatusBar())
        {
            // Zero stands for "nothing running" and stops the animation; it is not drawn as an
            // empty bar.
            if (fraction != 0.0f)
                bar->SetProgress(fraction, false);
            else
                bar->StopAnimation();
        }
}

// Removes the whole download folder. When the samples fail, the presets fetched before them go
// too, and the next download starts with the presets again.
void SoundStoreController::DiscardDownload(std::int32_t productId, const std::string& packName)
{
    const std::string download = GetPackDownloadFolder(packName);
    if (!download.empty())
    {
        std::error_code error;
        fs::remove_all(download, error);
        if (error)
            VLOG(kInternalChannel, kLogError, "[SoundStore] could not remove the download of ", packName, " : ",
                 error.message());
        // Comes after the deletion, because AddPackPresetsToDB may have listed presets from this
        // folder in the database.
        RemoveMissingPresetFiles();
    }
    SetPackDownloading(productId, false);
    UpdatePackStatus(productId);
}

void SoundStoreController::OnPackDownloadDone(std::int32_t productId, bool success, const std::string& component)
{
    // Notices of downloads another instance asked for are not this store's.
    if (!IsPackDownloading(productId))
    {
        VLOG(kInternalChannel, kLogInfo, "[SoundStore] download notice for pack ", productId, " not asked for here");
        return;
    }
    const std::string packName = GetPackName(productId);
    VLOG(kTimingChannel, kLogNotice,
         component.empty() ? "[SoundStore] Download full for pack " + packName
                           : "[SoundStore] Download component " + component + " for pack " + packName,
         success ? " OK" : " NOK");
    // An empty component stands for the full content. "presets" alone leaves the pack incomplete.
    const bool complete = component.empty() || component == kSamplesComponent;
    const bool current = productId == mCurrentPackInfo.mProductId;
    // A download that left no descriptor brought no usable pack.
    if (success && !IsPackDownloaded(packName))
    {
        VLOG(kInternalChannel, kLogError, "[SoundStore] the download of ", packName, " holds no pack descriptor");
        success = false;
    }
    if (!success)
    {
        if (current)
            SetStoreState(kStorePackSelected);
        mInstallWhenReady = false;
        DiscardDownload(productId, packName);
        return;
    }
    // Must come before the steps below: after "presets" the flag becomes true, and the next
    // DownloadPack reads it and asks for "samples". With the old flag it could ask for the wrong
    // part.
    SetDownloadedPackPreview(packName, !complete);
    if (current)
    {
        SetStoreState(complete ? kStoreContentDownloaded : kStorePreviewDownloaded);
        AddPackPresetsToDB(productId, true);
        // The mark is taken away before AdvanceCurrentPack; done afterwards, it would wipe the
        // mark of a download started there.
        SetPackDownloading(productId, false);
        AdvanceCurrentPack();
        if (mSoundStore != nullptr && !mSoundStore->IsPageVisible("Store Home Page") &&
            !mSoundStore->IsPageVisible("Store Browse Page") && !mSoundStore->IsPageVisible("Store Library Page"))
            mSoundStore->SelectFirstPreset();
        return;
    }
    // From here on the pack is not the one shown: it fetches its missing part by itself and then
    // joins the install queue.
    AddPackPresetsToDB(productId, true);
    if (!complete)
    {
        // Only the presets came: the rest follows before the pack can be installed.
        DownloadPack(productId, packName, 1);
        return;
    }
    // Set directly and not through SetPackDownloading, which would put the progress back to zero;
    // the lists keep showing 1 while the pack waits. The mark has to go, as InstallPack returns at
    // once for a pack still downloading.
    mDownloadsInProgress[productId] = 0;
    SetPackDownloadProgress(productId, 1.0f);
    mInstallQueue.push_back(productId);
    // One timer serves the whole queue. If it is already running, it will reach the new entry.
    if (!IsStoreTimerRunning(kInstallQueueTimer))
        StartStoreTimer(kInstallQueueTimer, 50);
}

// Installs one pack per tick, so that the message thread can do other work between two packs.
void SoundStoreController::InstallNextQueuedPack()
{
    if (!mInstallQueue.empty())
    {
        const std::int32_t productId = mInstallQueue.front();
        // Taken out before the attempt, so a pack that fails is not tried again on each tick. One
        // that has to be downloaded first comes back through OnPackDownloadDone.
        mInstallQueue.pop_front();
        InstallPack(productId, GetPackName(productId));
    }
    if (mInstallQueue.empty())
        StopStoreTimer(kInstallQueueTimer);
}

void SoundStoreController::InstallPack(std::int32_t productId, const std::string& packName)
{
    CTiming timing("[SoundStore] InstallPack", 2, true);
    try
    {
        // Makes repeated calls harmless: a pack queued twice is installed once, and one still
        // loading is left to its download notice.
        if (IsPackInstalled(packName) || IsPackDownloading(productId))
            return;
        // A preview alone is no pack to install: its samples are fetched first.
        if (!IsPackDownloaded(packName) || DownloadedPackIsPreview(packName, true))
        {
            DownloadPack(productId, packName, 1);
            return;
        }
        // From here each normal way out calls UpdatePackStatus, so the working status does not
        // remain.
        SetPackStatus(productId, kPackStatusWorking);
        if (!InstallPackFiles(packName))
        {
            VLOG(kInternalChannel, kLogError, "[SoundStore] pack ", packName, " not installed");
            UpdatePackStatus(productId);
            return;
        }
        // The pack may have become the current one while it waited in the queue; the store's state
        // then has to follow.
        if (productId == mCurrentPackInfo.mProductId)
        {
            SetStoreState(kStoreInstalled);
            mInstallWhenReady = false;
        }
        // The order matters: InstallPackFiles has just removed the download the hidden presets
        // were listed from, and AddPackPresetsToDB now finds the pack installed and lists it from
        // the presets folder, visible.
        RemoveMissingPresetFiles();
        AddPackPresetsToDB(productId, false);
        SetPackDownloading(productId, false);
        UpdatePackStatus(productId);
        SendStoreEvent("Install Pack", packName);
    }
    catch (const fs::filesystem_error& e)
    {
        // Exceptions end here and do not reach the caller. An installation that was under way has
        // taken back its copies while the stack unwound.
        VLOG(kInternalChannel, kLogError, "Error when installing downloaded preset pack:", e.what());
        SendStoreEvent("Error Installing", packName);
    }
    catch (...)
    {
        VLOG(kInternalChannel, kLogError, "Unknown error when installing downloaded preset pack");
        SendStoreEvent("Error Installing", packName);
    }
}

void SoundStoreController::InstallCurrentPack()
{
    CTiming timing("[SoundStore] InstallCurrentPack", 2, true);
    // A copy, declared outside the try block: the handler needs it too, and it keeps its value if
    // a call below changes mCurrentPackName.
    const std::string name = mCurrentPackName;
    try
    {
        // The content is still on its way, or a retry is waiting. The wish is only remembered in
        // mInstallWhenReady, and no second download is started.
        if (mStoreState == kStoreDownloading || IsStoreTimerRunning(kDownloadRetryTimer))
        {
            mInstallWhenReady = true;
            return;
        }
        // Also true for a pack already installed, so such a pack passes on to the check further
        // down.
        if (!CurrentPackHasFullContent())
        {
            mInstallWhenReady = true;
            AdvanceCurrentPack();
            return;
        }
        if (mStoreState != kStoreContentReady)
            return;
        if (IsPackInstalled(name))
        {
            SetStoreState(kStoreInstalled);
            mInstallWhenReady = false;
            return;
        }
        if (!InstallPackFiles(name))
        {
            // The state stays at kStoreContentReady and the download is still there, so the call
            // can be repeated.
            VLOG(kInternalChannel, kLogError, "[SoundStore] pack ", name, " not installed");
            return;
        }
        SetStoreState(kStoreInstalled);
        RemoveMissingPresetFiles();
        AddPackPresetsToDB(mCurrentPackInfo.mProductId, false);
        mInstallWhenReady = false;
        SendStoreEvent("Install Current Free Pack", name);
    }
    catch (...)
    {
        VLOG(kInternalChannel, kLogError, "Unknown error when installing downloaded preset pack");
        SendStoreEvent("Error when installing current pack", name);
    }
}

// Not a pure query: when the store's preset list is empty, it adds the pack's presets to the
// database. An installed pack is never a preview, even if a preview download still lies beside it.
bool SoundStoreController::CurrentPackHasPreviewOnly()
{
    if (IsPackInstalled(mCurrentPackName))
        return false;
    const bool preview = DownloadedPackIsPreview(mCurrentPackName, true);
    if (preview && StorePresetListIsEmpty())
        AddPackPresetsToDB(mCurrentPackInfo.mProductId, true);
    return preview;
}

// Also has a side effect, like CurrentPackHasPreviewOnly. An installed pack counts as full
// although its download has been removed.
bool SoundStoreController::CurrentPackHasFullContent()
{
    const bool full = DownloadedPackIsPreview(mCurrentPackName, false);
    if (!full && !IsPackInstalled(mCurrentPackName))
        return false;
    if (StorePresetListIsEmpty())
        AddPackPresetsToDB(mCurrentPackInfo.mProductId, full);
    return true;
}
} // namespace Veloran::JuceVeloranLib
