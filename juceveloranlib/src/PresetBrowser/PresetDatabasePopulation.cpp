/*
 * Brings the preset database in line with the preset files on disk. The task claims a status row
 * that other instances also look at, then runs the populator on the caller's thread or on a
 * worker. The populator deletes rows of vanished files, scans each instrument folder into a batch,
 * writes that batch in short transactions and ends with repairs and XML imports. Names must be
 * stored before the lookup tables are loaded, because preset rows refer to them by key. Progress
 * and the pending mark travel through the PopulationFlags that task and populator share.
 */
#include "juceveloranlib/src/PresetBrowser/PresetDatabasePopulation.h"

#include "basictools/Log.h"
#include "basictools/Resources.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "juceveloranlib/src/Preset/PresetFiles.h"
#include "juceveloranlib/src/Preset/PresetTaxonomy.h"
#include "juceveloranlib/src/PresetBrowser/DatabaseSchema.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserControllerReaders.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserModelTags.h"
#include "juceveloranlib/src/PresetBrowser/UserFiles/PlaylistFile.h"
#include "juceveloranlib/src/PresetBrowser/UserFiles/TagFile.h"

#include <boost/filesystem/path.hpp>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <limits>

namespace Veloran::JuceVeloranLib
{
namespace
{
namespace fs = std::filesystem;

constexpr const char* kDatabaseChannel = "database";
constexpr const char* kPresetChannel = "preset";
constexpr const char* kInitChannel = "init";
// Keys per DELETE ... IN (...) statement: keeps every statement far below
// SQLite's statement length limit however many files have gone.
constexpr std::size_t kDeleteChunk = 500;

// The same unit as the file times from LastWriteSeconds, so addPresetFromFile can use it when a
// file has no readable time. Start measures the age of the status row with it.
std::uint64_t NowSeconds()
{
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
}

// Whole decimal digits only, within 64 bits.
bool ParseUnsigned64(const std::string& text, std::uint64_t& value)
{
    // The largest 64-bit value, 18446744073709551615, has 20 digits, so longer text is refused at
    // once. Leading zeros count towards the 20.
    if (text.empty() || text.size() > 20)
        return false;
    std::uint64_t result = 0;
    for (const char c : text)
    {
        if (c < '0' || c > '9')
            return false;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Checked before multiplying, since unsigned overflow would wrap unnoticed. With
        // 1844674407370955161 read so far, a last digit of 5 just fits, while for 6 the limit
        // drops to ...160 and the text is refused.
        if (result > (std::numeric_limits<std::uint64_t>::max() - digit) / 10)
            return false;
        result = result * 10 + digit;
    }
    // Written on success alone, so a caller's variable keeps its old value when the text is
    // refused.
    value = result;
    return true;
}

// Last-write time in seconds since 1970; false when the file cannot be stat'ed.
bool LastWriteSeconds(const std::string& path, std::uint64_t& seconds)
{
    struct stat info
    {};
    if (::stat(path.c_str(), &info) != 0)
        return false;
    // A negative time would turn into a huge unsigned number, so times before 1970 become 0.
    // addPresetFromFile takes 0 to mean that no time was given.
    seconds = info.st_mtime > 0 ? static_cast<std::uint64_t>(info.st_mtime) : 0;
    return true;
}

std::string UpperCased(const std::string& text)
{
    std::string result = text;
    // std::toupper is undefined for negative arguments, and char may be signed, hence the step
    // through unsigned char for bytes of non-ASCII names.
    for (char& c : result)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

// The error_code overload answers false instead of throwing, so a folder that disappears during
// the scan is passed over and does not end the population.
bool IsDirectory(const fs::path& path)
{
    std::error_code error;
    return fs::is_directory(path, error);
}

// Like IsDirectory, but put to an entry from ListFolder, which may have kept the type from the
// listing and so save a file system call.
bool IsDirectoryEntry(const fs::directory_entry& entry)
{
    std::error_code error;
    return entry.is_directory(error);
}

// The entries of a folder in directory order; none when it cannot be listed.
std::vector<fs::directory_entry> ListFolder(const fs::path& folder)
{
    std::vector<fs::directory_entry> entries;
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error)
        return entries;
    // A failed increment turns the iterator into the end iterator, so the entries read up to then
    // are returned and the rest of the folder is left out.
    for (const fs::directory_iterator end; it != end; it.increment(error))
    {
        if (error)
            break;
        entries.push_back(*it);
    }
    return entries;
}

// ScanFile looks files up by their exact path text, so the folder part must use one kind of slash.
std::string SlashText(const std::string& text)
{
    std::string result = text;
    std::replace(result.begin(), result.end(), '\\', '/');
    return result;
}

// Puts one slash at the joint: "/a" with "b" and "/a/" with "b" both give "/a/b". An empty folder
// gives "/b".
std::string JoinSlash(const std::string& folder, const std::string& name)
{
    if (!folder.empty() && folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

// Expects path, save time and key in this order, as LoadKnownPresetFiles selects them. The
// signature is that of a sqlite3_exec callback, where a non-zero result aborts the query, so an
// unusable row is skipped with 0.
int KnownPresetFileCallback(void* data, int columnCount, char** values, char** /*names*/)
{
    auto* known = static_cast<KnownPresetFiles*>(data);
    if (known == nullptr || columnCount != 3 || values[0] == nullptr)
        return 0;
    (*known)[values[0]] = {values[1] != nullptr ? values[1] : "", values[2] != nullptr ? values[2] : ""};
    return 0;
}

using KeyPathRows = std::vector<std::pair<std::string, std::string>>;

// NULL columns become empty strings, because building a std::string from a null pointer is
// undefined.
int KeyPathCallback(void* data, int columnCount, char** values, char** /*names*/)
{
    auto* rows = static_cast<KeyPathRows*>(data);
    if (rows == nullptr || columnCount != 2)
        return 0;
    rows->emplace_back(values[0] != nullptr ? values[0] : "", values[1] != nullptr ? values[1] : "");
    return 0;
}

// A preset row whose type or subtype key is 0. The query fills everything but mId, which
// RepairLegacyPresetRows reads from the file afterwards.
struct IncompleteRow
{
    bool mHidden = false;
    std::string mPath;
    std::string mKey;
    PresetDataId mId;
};

int IncompleteRowCallback(void* data, int columnCount, char** values, char** /*names*/)
{
    auto* rows = static_cast<std::vector<IncompleteRow>*>(data);
    if (rows == nullptr || columnCount < 3 || values[0] == nullptr || values[1] == nullptr || values[2] == nullptr)
        return 0;
    IncompleteRow row;
    // The flag arrives as text; a value other than "1" counts as visible. It is carried along so
    // that the repair can write the same visibility back.
    row.mHidden = std::string(values[2]) == "1";
    row.mPath = values[1];
    row.mKey = values[0];
    rows->push_back(std::move(row));
    return 0;
}

// try_emplace leaves an existing key untouched and otherwise stores 0, so the result is a row key
// or 0. A failed lookup therefore changes the map, which is why the tables are passed around as
// non-const references.
template <class Map, class Key>
std::int32_t LookupOrZero(Map& map, const Key& key)
{
    // A name missing from the tables is recorded with key 0, as a get-or-add
    // of an in-memory table would.
    return map.try_emplace(key, 0).first->second;
}

std::uint32_t IndexOfInstrumentName(const std::string& name)
{
    // Starts at 1 because 0 is the answer for an unknown name. A name matches if it equals the
    // table's own spelling or either form that GetInstrumentName returns.
    for (std::uint32_t i = 1; i < kInstrumentCount; ++i)
    {
        if (InstrumentsTable[i].name == name || GetInstrumentName(i, false) == name ||
            GetInstrumentName(i, true) == name)
            return i;
    }
    return 0;
}

// The root, the scanned folders and the resources folder all pass through here, so paths built
// from them share one spelling. A second spelling of the same folder would miss the known paths in
// ScanFile and make stored presets look new.
std::string CanonicalSlashText(const std::string& path)
{
    return PathToUtf8String(boost::filesystem::path(path), true);
}
} // namespace

PresetScanBatch::PresetScanBatch() = default;
PresetScanBatch::~PresetScanBatch() = default;

// Collects the names a preset refers to, without duplicates, so that AddBatchNames can store them
// before a row needs their keys.
void PresetScanBatch::AddNames(const PresetDataId& id)
{
    // A negative index is filed under instrument 0, the same mapping that addPresetFromFile and
    // updatePresetFromFile use for the row itself.
    mInstruments.insert(static_cast<std::uint32_t>(std::max(id.mInstrumentIndex, 0)));
    mPacks.emplace(id.mPackName, id.mFactory);
    mTypes.insert(id.mType);
    mLegacyTypes.insert(id.mLegacyType);
    for (const auto& [type, names] : id.mCharacteristics)
    {
        auto& set = mCharacteristics[type];
        set.insert(names.begin(), names.end());
    }
    mSoundDesigners.insert(id.mSoundDesigner);
    mSubtypes.emplace(id.mSubtype, id.mType);
}

PresetDatabasePopulator::PresetDatabasePopulator(PresetBrowserModel& model, PopulationFlags& flags,
                                                 PopulationOptions options, IPopulationHost* host)
    : mModel(model), mDatabase(model.mDatabase), mFlags(flags), mOptions(std::move(options)), mHost(host)
{
    // A batch size of 0 is raised to 1, which commits after each preset.
    if (mOptions.mBatchSize == 0)
        mOptions.mBatchSize = 1;
    if (mOptions.mRepairBatchSize == 0)
        mOptions.mRepairBatchSize = 1;
    // Without an explicit root, the folder that holds the database file is taken.
    const std::string root =
        mOptions.mPresetsRoot.empty() ? GetFolderFromPath(mModel.mDatabasePath) : mOptions.mPresetsRoot;
    if (!root.empty())
    {
        mRoot = CanonicalSlashText(root);
        // Paths are later joined to the root with a slash of their own, so trailing ones go. The
        // size check keeps a root of "/" from becoming empty, which would mean that there is no
        // root.
        while (mRoot.size() > 1 && mRoot.back() == '/')
            mRoot.pop_back();
    }
}

void PresetDatabasePopulator::Checkpoint()
{
    if (!mDatabase.IsLoaded())
        return;
    try
    {
        // A passive checkpoint copies what it can from the write-ahead log without waiting for
        // readers or writers. Failing here loses nothing, as the log keeps its content for a later
        // checkpoint, so exceptions are swallowed.
        mDatabase.sqlite3_wal_checkpoint_v2(mDatabase.GetConnection(), nullptr, Sqlite::kCheckpointPassive, nullptr,
                                            nullptr);
    }
    catch (const std::exception&)
    {}
}

void PresetDatabasePopulator::PublishProgress(float folderShare)
{
    const float share = std::clamp(folderShare, 0.0f, 1.0f);
    // With 2 of 4 folders done and half of the third, the value is 2.5 / 4 = 0.625. The divisor is
    // at least 1 because a folder may be processed without a count having been made, and 0.99
    // leaves the full value to the end of populateDatabase.
    const float value = std::clamp(
        (static_cast<float>(mFoldersDone) + share) / static_cast<float>(std::max(mFolderCount, 1u)), 0.0f, 0.99f);
    // Never backwards: a folder scanned by another caller may restart at 0.
    float current = mFlags.mProgress.load();
    // A failed exchange reloads current, so the loop ends either when this value is stored or when
    // another thread has published one that is at least as high.
    while (value > current && !mFlags.mProgress.compare_exchange_weak(current, value))
    {}
}

// Reports the shared value rather than the caller's share, so the host sees the figure that
// PublishProgress keeps from falling.
void PresetDatabasePopulator::NotifyProgress()
{
    if (mHost != nullptr)
        mHost->OnPopulationProgress(mFlags.mProgress.load());
}

// Runs the whole population on the calling thread. Failures inside the work are logged and show up
// as a result without mCompleted; a stop request is looked at between the steps.
PopulationResult PresetDatabasePopulator::populateDatabase()
{
    PopulationResult result;
    mFlags.mProgress.store(0.0f);
    if (!StopRequested())
    {
        try
        {
            if (mHost != nullptr)
            {
                if (!mHost->ImportLegacyPlaylists())
                    VLOG(kInitChannel, kLogError,
                         "[PresetBrowserController::populateDatabase] Couldn't parse legacy playlists");
                mHost->RemoveMissingPlaylists();
            }
            // Comes before the known files are loaded, so the map no longer holds the rows deleted
            // here.
            result.mDatabaseChanged = RemoveMissingPresetFiles() > 0;
            if (mRoot.empty())
            {
                // Nothing to scan; the status rows are still reset below so
                // that no other instance waits for this one.
                VLOG(kDatabaseChannel, kLogError, "[populateDatabase] no presets root for ", mModel.mDatabasePath);
            }
            else
            {
                CheckVariationsOnDB();
                KnownPresetFiles known;
                // One map serves all folders, the own one and the others, so every instrument's
                // rows are loaded regardless of the instrument key.
                LoadKnownPresetFiles(known, kAllInstrumentsKey);

                const std::string ownName = GetInstrumentName(mOptions.mInstrumentKey, true);
                const fs::path root(mRoot);
                const fs::path own = root / ownName;
                std::vector<std::string> others;
                for (const auto& entry : ListFolder(root))
                {
                    const std::string name = entry.path().filename().string();
                    // The own folder is scanned by itself ahead of the others, so listing it here
                    // would scan it twice.
                    if (name == ownName || name == kFactoryEditFolder || name == kTempFolder || name == kSharedFolder)
                        continue;
                    if (!IsDirectory(root / name))
                        continue;
                    others.push_back(name);
                }
                // The check for an empty name matters: joining an empty name to the root gives the
                // root again, which is a directory and would be scanned as if it were an
                // instrument.
                const bool ownExists = !ownName.empty() && IsDirectory(own);
                // Both counters feed PublishProgress, so they must be set before the first folder
                // is processed.
                mFolderCount = static_cast<std::uint32_t>(others.size()) + (ownExists ? 1u : 0u);
                mFoldersDone = 0;

                if (ownExists)
                {
                    // The empty pack name lets all packs through, and false leaves presets outside
                    // the playlists folder visible.
                    const bool changed = processPresetsFiles(CanonicalSlashText(own.string()), known, "", false);
                    if (changed)
                    {
                        IncrementUpdateCounter();
                        mFlags.mDatabaseChanged.store(true);
                        result.mDatabaseChanged = true;
                    }
                    ++mFoldersDone;
                    if (!StopRequested())
                        FixDefaultVariations();
                    // The first of two such calls: the host hears as soon as the own instrument's
                    // presets are in, and again after the other folders and the imports.
                    if (mHost != nullptr)
                        mHost->OnDatabasePopulated();
                }

                bool any = false;
                for (const auto& name : others)
                {
                    if (StopRequested())
                        break;
                    const bool changed =
                        processPresetsFiles(CanonicalSlashText((root / name).string()), known, "", false);
                    ++mFoldersDone;
                    // For a new database the counter moves after each folder that brought changes.
                    // For one that existed before, the changes are gathered in any and counted
                    // once after the loop: three changed folders mean three steps in the first
                    // case and one in the second.
                    if (changed && !mOptions.mDatabaseExisted)
                    {
                        mFlags.mDatabaseChanged.store(true);
                        IncrementUpdateCounter();
                    }
                    any = any || changed;
                }
                if (any || mFlags.mDatabaseChanged.load())
                {
                    mFlags.mDatabaseChanged.store(true);
                    if (any && mOptions.mDatabaseExisted)
                        IncrementUpdateCounter();
                }
                result.mDatabaseChanged = result.mDatabaseChanged || any;

                // The repairs read preset files: a stop request skips them
                // (the next population does them); the cheap imports still run.
                if (!StopRequested())
                    RepairLegacyPresetRows();
                ImportFeaturedPresets();
                if (!StopRequested())
                    FixDefaultVariations();
                ImportDescriptions();
                CreateBuiltInTagFiles();
                mDatabase.execute("UPDATE Types_V2 SET name = 'Lead' WHERE name = 'Synth Lead'", nullptr, nullptr);
                if (mHost != nullptr)
                    mHost->OnDatabasePopulated();
            }
            // Read after the last step, so a stop that arrives as late as the imports still makes
            // the run incomplete and the status row gets time 0.
            result.mStopped = StopRequested();
            result.mCompleted = !result.mStopped;
        }
        catch (const std::exception& error)
        {
            VLOG(kDatabaseChannel, kLogError,
                 "Exception caught in PresetBrowserController::populateDatabase: ", error.what());
            result.mStopped = StopRequested();
        }
        catch (...)
        {
            VLOG(kDatabaseChannel, kLogError, "Unknown Exception caught in PresetBrowserController::populateDatabase");
            result.mStopped = StopRequested();
        }
    }
    else
    {
        result.mStopped = true;
    }
    // A population that did not complete (its instance closed while it ran)
    // gives the flag back as free, not as just finished: an instance starting
    // moments later populates instead of trusting work never done.
    if (result.mCompleted)
        mModel.SetStatus(kDbUpdateStatusName, "0");
    else
        mModel.SetStatusAt(kDbUpdateStatusName, "0", 0);
    // The status rows, the search index and the checkpoint stand outside the try block, so they
    // are also dealt with after a failure or a stop.
    mModel.SetStatus(kUpdateCounterStatusName, "0");
    // The presets written are noted for the search index: put in at once
    // rather than by the next search.
    PresetDatabaseSchema::ApplySearchIndexChanges(mDatabase);
    Checkpoint();
    // PublishProgress ends at 0.99; the full value marks the end of the run, whether or not it
    // completed.
    mFlags.mProgress.store(1.0f);
    return result;
}

// Scans first and writes afterwards. Ordinary presets lie at folder/kind/pack/file, playlist
// copies at folder/playlists folder/playlist/song/copy/file. Returns whether new or changed
// presets were found, and false if a stop came during the scan.
bool PresetDatabasePopulator::processPresetsFiles(const std::string& folder, KnownPresetFiles& known,
                                                  const std::string& packName, bool hidden)
{
    const fs::path folderPath(folder);
    if (!IsDirectory(folderPath))
    {
        VLOG(kPresetChannel, kLogError, "juceveloranlib/src/PresetBrowser/PresetBrowserController", ":", __LINE__,
             " [ ", "Veloran::JuceVeloranLib::PresetBrowserController::processPresetsFiles", " ] ",
             "[DIR NOT FOUND] Cannot process presets ", folder);
        return false;
    }
    if (StopRequested())
        return false;

    const std::string folderText = SlashText(folder);
    const std::string folderName = folderPath.filename().string();
    // Packs are compared without regard to ASCII case. The filter applies to ordinary packs; the
    // playlists folder is scanned in full even when a pack is named.
    const std::string wantedPack = UpperCased(packName);
    IUserFilesController* userFiles = mHost != nullptr ? mHost->GetUserFilesController() : nullptr;
    // The playlist files read here are written back at the end: no edit may
    // come in between.
    std::unique_lock<std::recursive_mutex> filesLock;
    // Held until the method returns. The mutex is recursive, so code called on this thread may
    // lock it again.
    if (userFiles != nullptr)
        filesLock = userFiles->LockFiles();
    PresetScanBatch batch;
    PublishProgress(0.0f);

    for (const auto& kind : ListFolder(folderPath))
    {
        // The database has not been touched during the scan, so returning here drops the batch and
        // the collected playlists without leaving anything half written.
        if (StopRequested())
            return false;
        if (!IsDirectoryEntry(kind))
            continue;
        const std::string kindName = kind.path().filename().string();
        const std::string kindText = JoinSlash(folderText, kindName);
        if (kindName == kPlaylistsFolder)
        {
            // ScanFile reads this mark to choose its read flags and to note the preset as a
            // playlist copy, which WriteBatch then stores as hidden.
            batch.mInPlaylists = true;
            for (const auto& playlist : ListFolder(kind.path()))
            {
                // Plain files lying in the playlists folder belong to no playlist.
                if (!IsDirectoryEntry(playlist))
                    continue;
                const std::string playlistName = playlist.path().filename().string();
                const std::string playlistText = JoinSlash(kindText, playlistName);
                PlaylistFile* file = nullptr;
                if (userFiles != nullptr)
                {
                    try
                    {
                        // If the constructor throws, file stays null: the presets of this playlist
                        // still reach the database, but no songs are put together for it.
                        batch.mPlaylists.push_back(std::make_unique<PlaylistFile>(playlistName, folderName, userFiles));
                        file = batch.mPlaylists.back().get();
                    }
                    catch (const std::exception& error)
                    {
                        VLOG(kPresetChannel, kLogError, "[processPresetsFiles] playlist ", playlistText,
                             " skipped: ", error.what());
                    }
                }
                for (const auto& song : ListFolder(playlist.path()))
                {
                    if (!IsDirectoryEntry(song))
                        continue;
                    const std::string songName = song.path().filename().string();
                    const std::string songText = JoinSlash(playlistText, songName);
                    std::vector<std::pair<std::string, std::string>> pairs;
                    for (const auto& copy : ListFolder(song.path()))
                    {
                        if (!IsDirectoryEntry(copy))
                            continue;
                        const std::string copyName = copy.path().filename().string();
                        const std::string copyText = JoinSlash(songText, copyName);
                        for (const auto& entry : ListFolder(copy.path()))
                        {
                            if (StopRequested())
                                return false;
                            const std::string path = JoinSlash(copyText, entry.path().filename().string());
                            std::error_code error;
                            // One preset is taken per copy folder: the loop ends at the first file
                            // that ScanFile accepts. An unchanged known file is accepted too, so
                            // the playlist also gets presets that need no writing.
                            if (ScanFile(path, entry.is_regular_file(error), known, batch))
                            {
                                pairs.emplace_back(copyName, path);
                                break;
                            }
                        }
                    }
                    if (file == nullptr)
                        continue;
                    try
                    {
                        auto& songs = file->GetData().songs;
                        // A song already in the playlist file is reused, so scanning again does
                        // not add a second song of the same name.
                        auto found = std::find_if(songs.begin(), songs.end(),
                                                  [&](const JsonData::Song& each) { return each.name == songName; });
                        JsonData::Song& target = found != songs.end() ? *found : file->AddSong(songName, -1);
                        file->AddPresetsToSong(pairs, target);
                    }
                    catch (const std::exception& error)
                    {
                        VLOG(kPresetChannel, kLogError, "[processPresetsFiles] song ", songText,
                             " skipped: ", error.what());
                    }
                }
            }
            continue;
        }
        // Directory order is arbitrary, so the playlists folder may have come before this one; the
        // mark has to be taken back.
        batch.mInPlaylists = false;
        for (const auto& pack : ListFolder(kind.path()))
        {
            if (!IsDirectoryEntry(pack))
                continue;
            const std::string pName = pack.path().filename().string();
            if (!wantedPack.empty() && UpperCased(pName) != wantedPack)
                continue;
            const std::string packText = JoinSlash(kindText, pName);
            for (const auto& entry : ListFolder(pack.path()))
            {
                if (StopRequested())
                    return false;
                std::error_code error;
                ScanFile(JoinSlash(packText, entry.path().filename().string()), entry.is_regular_file(error), known,
                         batch);
            }
        }
    }
    // The scan counts as the first half of the folder's share, and WriteBatch moves through the
    // second half.
    PublishProgress(0.5f);

    WriteBatch(batch, hidden);
    // Tells what the scan found, not how much was written: it is also true when a stop cut
    // WriteBatch short.
    const bool result = !batch.mChanged.empty() || !batch.mNew.empty();
    // After a stop some of the presets may not have been stored, so the playlist files are left as
    // they were.
    if (!StopRequested())
    {
        for (const auto& playlist : batch.mPlaylists)
            playlist->Save(true);
    }
    PublishProgress(1.0f);
    NotifyProgress();
    return result;
}

// Sorts one file into the batch as new, changed or unchanged. True means that the file is a usable
// preset, even when there is nothing to write for it; the playlist scan relies on that.
bool PresetDatabasePopulator::ScanFile(const std::string& path, bool isRegularFile, KnownPresetFiles& known,
                                       PresetScanBatch& batch)
{
    if (!isRegularFile)
        return false;
    const std::string name = fs::path(path).filename().string();
    // Names starting with a dot are hidden files by Unix custom and are not read as presets.
    if (name.size() >= 2 && name[0] == '.')
        return false;
    mFlags.mFilesScanned.fetch_add(1);
    std::uint64_t time = 0;
    // The time is taken before the file is read. If the file is saved in between, the row keeps
    // the older time and the next scan sees a difference and reads it again.
    if (!LastWriteSeconds(path, time))
        return false;
    // Bit 1 asks for the check of name and pack against the file's place, which may rewrite the
    // file. Playlist copies lie in folders named after playlist, song and copy, so they are read
    // without it.
    const unsigned flags = batch.mInPlaylists ? 2u : 3u;
    const auto found = known.find(path);
    if (found == known.end())
    {
        PresetDataId id;
        if (!PresetData::ReadPresetId(path, id, flags))
            return false;
        if (id.mSoundDesigner.empty())
            id.mSoundDesigner = name;
        batch.AddNames(id);
        // For a new preset the third-party text of the entry is its path; for a changed one,
        // further down, it is the row key. WriteBatch passes each to the method that expects it.
        batch.mNew.push_back({std::move(id), path, time, batch.mInPlaylists});
        return true;
    }
    std::uint64_t stored = 0;
    if (!ParseUnsigned64(found->second.first, stored))
        return false;
    // Equality is tested, not age: a file replaced by an older copy has another time and is read
    // again.
    if (stored == time)
        return true;
    PresetDataId id;
    if (!PresetData::ReadPresetId(path, id, flags))
    {
        known.erase(found);
        return false;
    }
    batch.AddNames(id);
    batch.mChanged.push_back({std::move(id), found->second.second, time, batch.mInPlaylists});
    return true;
}

void PresetDatabasePopulator::AddBatchNames(const PresetScanBatch& batch)
{
    // One transaction for all names, committed before WriteBatch loads the lookup tables, so that
    // the keys of the new names are among them.
    ScopedTransaction transaction(mDatabase);
    mModel.AddInstrumentSet(batch.mInstruments);
    // Types go in ahead of subtypes, since a subtype is looked up by its name together with the
    // key of its type.
    mModel.AddTypes(batch.mTypes);
    mModel.AddLegacyTypes(batch.mLegacyTypes);
    mModel.AddSubtypes(batch.mSubtypes);
    mModel.AddSoundDesigners(batch.mSoundDesigners);
    mModel.AddPacks(batch.mPacks);
    mModel.AddCharacteristics(batch.mCharacteristics);
    transaction.Commit();
}

void PresetDatabasePopulator::WriteBatch(PresetScanBatch& batch, bool hidden)
{
    if (batch.mChanged.empty() && batch.mNew.empty())
        return;
    AddBatchNames(batch);
    // Must follow AddBatchNames: a name that is not in these tables is given key 0 by
    // LookupOrZero.
    LookupTables lookups = mModel.LoadLookupTables();

    const std::size_t total = batch.mChanged.size() + batch.mNew.size();
    std::size_t written = 0;
    std::uint32_t counter = 0;
    bool stopped = false;
    ScopedTransaction transaction(mDatabase);
    // Committed every mBatchSize presets; a stop request is honoured only
    // right after a commit, so every committed row is complete.
    const auto next = [&]() {
        ++written;
        mFlags.mPresetsWritten.fetch_add(1);
        // With a batch size of 3 the counter runs 0, 1, 2 and the third preset commits. If 4 of 8
        // presets are written at that point, the folder's share is 0.5 + 0.5 * 4 / 8 = 0.75.
        if (counter + 1 >= mOptions.mBatchSize)
        {
            transaction.CommitAndBegin();
            counter = 0;
            PublishProgress(0.5f + 0.5f * static_cast<float>(written) / static_cast<float>(total));
            NotifyProgress();
            stopped = StopRequested();
        }
        else
        {
            ++counter;
        }
    };
    for (const auto& entry : batch.mChanged)
    {
        if (stopped)
            break;
        // A preset that fails is logged inside the call and does not throw a standard exception
        // out of it, so the rest of the batch goes on and next still counts it.
        updatePresetFromFile(entry.mId, entry.mPathOrKey, lookups, entry.mTime, hidden || entry.mInPlaylists);
        next();
    }
    for (const auto& entry : batch.mNew)
    {
        if (stopped)
            break;
        // The false keeps addPresetFromFile from opening a transaction of its own inside the one
        // that is open here.
        addPresetFromFile(entry.mId, entry.mPathOrKey, lookups, entry.mTime, false, hidden || entry.mInPlaylists);
        next();
    }
    // Commits the last presets, those that did not fill a batch.
    transaction.Commit();
}

// Deletes the rows of files that are gone, within the instruments of the model's filter, and
// returns how many keys were collected for deletion. A filter that cannot be built ends it with 0
// before anything is touched.
std::size_t PresetDatabasePopulator::RemoveMissingPresetFiles()
{
    InstrumentFilter filter;
    try
    {
        filter = BuildInstrumentFilter(mModel.mInstrumentKeys, true);
    }
    catch (const std::exception& error)
    {
        VLOG(kDatabaseChannel, kLogError, "[RemoveMissingPresetFiles] ", error.what());
        return 0;
    }
    // Both queries share this text. It starts at FROM because the filter's WITH clause has to
    // stand at the very beginning of a statement, ahead of SELECT.
    const std::string from = "FROM Preset_Id pi INNER JOIN Packs p ON p.key_id = pi.pack WHERE " + filter.condition;
    std::string countText;
    mDatabase.execute(filter.withClause + "SELECT COUNT(*) " + from, SingleValueCallback, &countText);
    KeyPathRows rows;
    std::uint64_t count = 0;
    // The count does no more than size the vector, so an unreadable one is harmless. The cap of 1
    // << 20 = 1048576 rows limits what is reserved up front, not how many rows can be read.
    if (ParseUnsigned64(countText, count))
        rows.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(count, 1u << 20)));
    mDatabase.execute(filter.withClause + "SELECT pi.key_id, pi.file_path " + from + " ORDER BY pi.file_path",
                      KeyPathCallback, &rows);

    std::vector<std::string> missing;
    for (const auto& [key, path] : rows)
    {
        std::error_code error;
        // fs::status follows symbolic links, so a link whose target has gone counts as missing. A
        // path that cannot be queried at all is treated the same way.
        const fs::file_status status = fs::status(path, error);
        if (!error && status.type() != fs::file_type::not_found)
            continue;
        std::string literal;
        // Keys come from the database: only decimal keys reach the statement.
        if (!TrySqlKey(key, literal))
            continue;
        missing.push_back(literal);
    }
    if (!missing.empty())
    {
        ScopedTransaction transaction(mDatabase);
        // 1200 missing files give three rounds of 500, 500 and 200 keys. A round has at least one
        // key, so the pop_back that removes the last comma has something to remove.
        for (std::size_t start = 0; start < missing.size(); start += kDeleteChunk)
        {
            std::string list;
            for (std::size_t i = start; i < std::min(missing.size(), start + kDeleteChunk); ++i)
                list += missing[i] + ",";
            list.pop_back();
            // Rows that refer to a preset go before the preset itself, and one transaction spans
            // all rounds, so other connections do not see a preset without its details.
            mDatabase.execute("DELETE FROM `Preset_Characteristics` WHERE preset_key IN (" + list + ")", nullptr,
                              nullptr);
            mDatabase.execute("DELETE FROM `Preset_Metadata` WHERE preset_key IN (" + list + ")", nullptr, nullptr);
            mDatabase.execute("DELETE FROM `Preset_Tags_V2` WHERE preset_key IN (" + list + ")", nullptr, nullptr);
            mDatabase.execute("DELETE FROM `Featured` WHERE preset_key IN (" + list + ")", nullptr, nullptr);
            mDatabase.execute("DELETE FROM `Preset_Id` WHERE key_id IN (" + list + ")", nullptr, nullptr);
        }
        transaction.Commit();
    }
    DeleteOrphanEntries(true);
    IncrementUpdateCounter();
    return missing.size();
}

// Maps each file path to its save time and row key, both kept as text. ScanFile compares the time
// and hands the key on to the update.
void PresetDatabasePopulator::LoadKnownPresetFiles(KnownPresetFiles& known, std::uint32_t instrumentKey)
{
    if (instrumentKey == kAllInstrumentsKey)
        mDatabase.execute("SELECT file_path, time_last_save, key_id FROM Preset_Id ", KnownPresetFileCallback, &known);
    else
        mDatabase.execute("SELECT file_path, time_last_save, key_id FROM Preset_Id WHERE instrument_key = ?",
                          {instrumentKey}, KnownPresetFileCallback, &known);
}

void PresetDatabasePopulator::IncrementUpdateCounter()
{
    std::string value;
    std::uint64_t timestamp = 0;
    if (mModel.GetStatus(kUpdateCounterStatusName, value, timestamp) == 0)
    {
        std::uint64_t number = 0;
        std::string next = "0";
        // The counter lives in 32 bits: 41 becomes 42 and 4294967295 wraps round to 0. Text that
        // is no such number starts again at 0.
        if (ParseUnsigned64(value, number) && number <= std::numeric_limits<std::uint32_t>::max())
            next = std::to_string(static_cast<std::uint32_t>(static_cast<std::uint32_t>(number) + 1u));
        mModel.SetStatus(kUpdateCounterStatusName, next);
    }
    Checkpoint();
}

void PresetDatabasePopulator::FixDefaultVariations()
{
    for (const auto& [key, variations] : InstrumentVariations)
    {
        (void)variations;
        // The paths are collected before the first repair, since FixPresetVariation changes the
        // very column this query selects by.
        std::vector<std::string> paths;
        mDatabase.execute(
            "SELECT file_path FROM Preset_Id WHERE instrument_key = ? AND instrument_variation_key_id = ?", {key, 1},
            CollectFirstColumnCallback, &paths);
        for (const auto& path : paths)
        {
            // Reading a preset file is the slow part here, so a stop is honoured between files;
            // files already handled keep their new variation.
            if (StopRequested())
                return;
            FixPresetVariation(path);
        }
    }
}

bool PresetDatabasePopulator::FixPresetVariation(const std::string& path)
{
    // The read may rewrite a file whose name or pack differ from its place:
    // a path from the database is only opened inside the presets root.
    if (mRoot.empty() || !IsPathInsideFolder(path, mRoot))
    {
        VLOG(kDatabaseChannel, kLogError, "[FixPresetVariation] path outside the presets root refused: ", path);
        return false;
    }
    PresetData preset;
    if (!PresetData::ReadPresetFile(path, preset, 3))
        return false;
    // The index is worked out again from the preset just read, and the row is then pointed at the
    // key that belongs to that index.
    preset.UpdateVariationIndex();
    const int key = mModel.GetOrAddVariation(
        preset.mId.mVariationIndex, static_cast<std::uint32_t>(std::max(preset.mId.mInstrumentIndex, 0)), false);
    mDatabase.execute("UPDATE Preset_Id SET instrument_variation_key_id = ? WHERE file_path = ?", {key, path}, nullptr,
                      nullptr);
    // For instrument 7 the mode is refreshed as well, reduced to 0 or 1: a mode of 2 is stored as
    // 1.
    if (preset.mId.mInstrumentIndex == 7)
        mDatabase.execute("UPDATE Preset_Id SET mode = ? WHERE file_path = ?", {preset.mId.mMode != 0 ? 1 : 0, path},
                          nullptr, nullptr);
    return true;
}

void PresetDatabasePopulator::CheckVariationsOnDB()
{
    {
        ScopedTransaction transaction(mDatabase);
        // Each instrument gets at least variation 0. One with three names in InstrumentVariations
        // gets the indices 0, 1 and 2.
        for (std::uint32_t i = 0; i < kInstrumentCount; ++i)
        {
            const auto found = InstrumentVariations.find(static_cast<std::int32_t>(i));
            if (found == InstrumentVariations.end())
            {
                mModel.GetOrAddVariation(0, i, true);
                continue;
            }
            for (std::size_t j = 0; j < found->second.names.size(); ++j)
                mModel.GetOrAddVariation(static_cast<int>(j), i, true);
        }
        transaction.Commit();
    }
    // Runs after the block above has closed its transaction.
    mModel.DeleteUnreferenced("Variations", "key_id", "Instruments", "", "instrument_id");
}

void PresetDatabasePopulator::RepairLegacyPresetRows()
{
    // Rows of renamed instruments' factory presets: names and patterns are
    // bound (a double-quoted name would be read as a column name).
    for (const auto& [former, current] : InstrumentNameChanges)
    {
        // The index goes in as the first parameter, then one parameter per bank, then the path
        // pattern. The order must follow the question marks in the statement: two banks give "?,?"
        // between the key and the pattern.
        const std::uint32_t index = IndexOfInstrumentName(current);
        const std::vector<std::string>& banks = GetFactoryPacksOfInstrument(static_cast<std::int32_t>(index));
        std::string placeholders;
        SqlParams params{index};
        for (const auto& bank : banks)
        {
            placeholders += placeholders.empty() ? "?" : ",?";
            params.emplace_back(bank);
        }
        params.emplace_back("%preset/" + former + "/Factory/%");
        mDatabase.execute("UPDATE Preset_Id SET instrument_renamed = 1 WHERE (instrument_key=? AND pack IN (SELECT "
                          "key_id FROM Packs p WHERE p.name IN (" +
                              placeholders + ")) AND file_path LIKE ?)",
                          params, nullptr, nullptr);
    }

    std::vector<IncompleteRow> rows;
    mDatabase.execute("SELECT pi.key_id, pi.file_path, pi.hide_in_browser FROM Preset_Id pi  WHERE (pi.type_v2 = 0 "
                      "OR pi.subtype_v2 = 0)",
                      IncompleteRowCallback, &rows);
    // With no incomplete rows there is no need for the name inserts and for loading the lookup
    // tables.
    if (rows.empty())
        return;
    PresetScanBatch batch;
    for (auto& row : rows)
    {
        // Read without the place check: that check may rewrite the file.
        if (!mRoot.empty() && IsPathInsideFolder(row.mPath, mRoot) && PresetData::ReadPresetId(row.mPath, row.mId, 2))
            batch.AddNames(row.mId);
    }
    // All files are read before this point, so the names of the whole batch are stored together
    // and the tables loaded next hold their keys.
    AddBatchNames(batch);
    LookupTables tables = mModel.LoadLookupTables();
    ScopedTransaction transaction(mDatabase);
    std::uint32_t counter = 0;
    for (const auto& row : rows)
    {
        std::uint64_t time = 0;
        if (!LastWriteSeconds(row.mPath, time))
        {
            // A vanished file: its row goes with the next removal of missing files.
            continue;
        }
        // The row's own hidden mark is passed back, because the update writes that column as well.
        updatePresetFromFile(row.mId, row.mKey, tables, time, row.mHidden);
        // Commits in groups to keep the transactions short: with a size of 3, after the third,
        // sixth and ninth updated row.
        if (++counter >= mOptions.mRepairBatchSize)
        {
            transaction.CommitAndBegin();
            counter = 0;
        }
    }
    transaction.Commit();
}

void PresetDatabasePopulator::DeleteOrphanEntries(bool ownTransaction)
{
    std::unique_ptr<ScopedTransaction> transaction;
    // While an asynchronous population is pending no transaction is opened here, even if the
    // caller asks for one; the deletions then run in whatever transaction state the connection
    // has.
    if (ownTransaction && !mFlags.mPopulationPending.load())
        transaction = std::make_unique<ScopedTransaction>(mDatabase);
    mModel.DeleteOrphanRows();
    if (transaction)
        transaction->Commit();
}

// Stores a new preset and its characteristic links. Returns the row key, or -1 after a standard
// exception, which is logged here.
std::int32_t PresetDatabasePopulator::addPresetFromFile(const PresetDataId& preset, const std::string& filePath,
                                                        LookupTables& tables, std::uint64_t lastSave,
                                                        bool useTransaction, bool hidden)
{
    std::unique_ptr<ScopedTransaction> transaction;
    if (useTransaction && !mFlags.mPopulationPending.load())
        transaction = std::make_unique<ScopedTransaction>(mDatabase);
    // A time of 0 asks for a lookup. If the file has no readable time either, the present time is
    // stored.
    if (lastSave == 0 && !LastWriteSeconds(filePath, lastSave))
        lastSave = NowSeconds();
    try
    {
        const std::int32_t pack = LookupOrZero(tables.mPacks, std::make_pair(preset.mPackName, preset.mFactory));
        const std::int32_t designer = LookupOrZero(tables.mSoundDesigners, preset.mSoundDesigner);
        const std::int32_t legacyType = LookupOrZero(tables.mLegacyTypes, preset.mLegacyType);
        const std::int32_t type = LookupOrZero(tables.mTypes, preset.mType);
        // Uses the type key found on the line before, so these two lookups cannot change places.
        const std::int32_t subtype = LookupOrZero(tables.mSubtypes, std::make_pair(preset.mSubtype, type));
        const auto instrument = static_cast<std::uint32_t>(std::max(preset.mInstrumentIndex, 0));
        const int variation = mModel.GetOrAddVariation(preset.mVariationIndex, instrument, false);
        const int variation1 =
            mModel.GetOrAddVariation(preset.mInstrumentPart1VariationIdx, preset.mInstrumentPart1, false);
        const int variation2 =
            mModel.GetOrAddVariation(preset.mInstrumentPart2VariationIdx, preset.mInstrumentPart2, false);
        const std::uint32_t key =
            mModel.AddPreset(preset, type, subtype, instrument, designer, pack, variation, filePath, preset.mComment,
                             lastSave, std::to_string(preset.mMode), preset.mFavorite, preset.mMetadata, hidden,
                             preset.mInstrumentPart1, preset.mInstrumentPart2, variation1, variation2, legacyType);
        // Turns a refused insert into the common failure path below, which leaves an own
        // transaction uncommitted and returns -1.
        if (key == 0)
            throw std::runtime_error("preset row not stored");
        // The result is not looked at: a preset whose characteristics could not be linked keeps
        // its row and its key is still returned.
        LinkPresetToCharacteristics(preset.mCharacteristics, std::to_string(key), tables.mCharacteristics, false);
        if (transaction)
            transaction->Commit();
        return static_cast<std::int32_t>(key);
    }
    catch (const std::exception&)
    {
        VLOG(kDatabaseChannel, kLogError, "Error on addPresetFromFile ", preset.ToDebugString());
        return -1;
    }
}

// Overwrites the row of a known preset with what its file holds now. It opens no transaction, so
// the caller's commit decides when the change becomes visible, and a standard exception is logged
// and goes no further.
void PresetDatabasePopulator::updatePresetFromFile(const PresetDataId& preset, const std::string& keyId,
                                                   LookupTables& tables, std::uint64_t lastSave, bool hidden)
{
    try
    {
        const std::int32_t pack = LookupOrZero(tables.mPacks, std::make_pair(preset.mPackName, preset.mFactory));
        const std::int32_t designer = LookupOrZero(tables.mSoundDesigners, preset.mSoundDesigner);
        const std::int32_t type = LookupOrZero(tables.mTypes, preset.mType);
        const std::int32_t subtype = LookupOrZero(tables.mSubtypes, std::make_pair(preset.mSubtype, type));
        const auto instrument = static_cast<std::uint32_t>(std::max(preset.mInstrumentIndex, 0));
        const int variation = mModel.GetOrAddVariation(preset.mVariationIndex, instrument, false);
        const int variation1 =
            mModel.GetOrAddVariation(preset.mInstrumentPart1VariationIdx, preset.mInstrumentPart1, false);
        const int variation2 =
            mModel.GetOrAddVariation(preset.mInstrumentPart2VariationIdx, preset.mInstrumentPart2, false);
        // Neither name nor path change here.
        PresetDataId unnamed;
        // The last-save time goes in together with the content, which is what makes the next scan
        // take the file as unchanged.
        mModel.UpdatePreset(keyId, std::to_string(designer), preset.mFavorite, preset.mComment, lastSave,
                            std::to_string(preset.mMode), std::to_string(type), std::to_string(subtype),
                            std::to_string(pack), std::to_string(variation), unnamed, "", true, hidden, instrument,
                            preset.mInstrumentPart1, preset.mInstrumentPart2, variation1, variation2, preset.mMetadata,
                            true);
        LinkPresetToCharacteristics(preset.mCharacteristics, keyId, tables.mCharacteristics, false);
    }
    catch (const std::exception&)
    {
        VLOG(kDatabaseChannel, kLogError, "Error on updatePresetFromFile ", preset.ToDebugString());
    }
}

bool PresetDatabasePopulator::LinkPresetToCharacteristics(
    const CharacteristicsMap& characteristics, const std::string& keyId,
    std::map<std::pair<std::string, std::string>, std::int32_t>& keys, bool useTransaction)
{
    std::string key;
    // The key is joined into the DELETE text below instead of being bound, so anything but a
    // decimal integer has to be turned away first.
    if (!TrySqlKey(keyId, key))
    {
        VLOG(kDatabaseChannel, kLogError,
             "[LinkPresetToCharacteristics] refused: key is not a decimal integer: ", keyId);
        return false;
    }
    std::unique_ptr<ScopedTransaction> transaction;
    if (useTransaction && !mFlags.mPopulationPending.load())
        transaction = std::make_unique<ScopedTransaction>(mDatabase);
    // The links are replaced, not merged: a characteristic removed from the preset file disappears
    // here. A preset without characteristics ends up with no links.
    mDatabase.execute("DELETE FROM Preset_Characteristics WHERE preset_key = " + key, nullptr, nullptr);
    for (const auto& [type, names] : characteristics)
    {
        // An insert without keys would have no rows to write.
        if (names.empty())
            continue;
        std::vector<std::int64_t> characteristicKeys;
        for (const auto& name : names)
        {
            const std::int32_t characteristic = LookupOrZero(keys, std::make_pair(name, type));
            // LookupOrZero gives 0 for a name without a row, and there is nothing to link to. This
            // type's links are inserted after all its names have been found.
            if (characteristic == 0)
            {
                VLOG(kDatabaseChannel, kLogWarning, "Some characteristics are missing in the database");
                return false;
            }
            characteristicKeys.push_back(characteristic);
        }
        mDatabase.execute(BuildCharacteristicLinksInsert(std::stoll(key), characteristicKeys), nullptr, nullptr);
    }
    if (transaction)
        transaction->Commit();
    return true;
}

// Replaces the featured list of the own instrument with the one in its XML file. Without a root, a
// file or a readable document it returns false and leaves the table alone.
bool PresetDatabasePopulator::ImportFeaturedPresets()
{
    if (mRoot.empty())
        return false;
    const std::string path =
        JoinSlash(JoinSlash(mRoot, GetInstrumentName(mOptions.mInstrumentKey, true)), kFeaturedPresetsFileName);
    std::unique_ptr<XmlTools::XmlFileDocument> document;
    {
        std::error_code error;
        if (!fs::is_regular_file(path, error))
            return false;
    }
    try
    {
        if (!XmlTools::LoadDocument(path, document) || document == nullptr || document->Root == nullptr)
            return false;
    }
    catch (const std::exception& error)
    {
        VLOG(kDatabaseChannel, kLogError, "[ImportFeaturedPresets] ", path, " is not readable: ", error.what());
        return false;
    }

    // Every item is read before the old rows go: a bad item leaves the
    // featured list of the last import in place.
    std::vector<std::pair<std::string, bool>> items;
    const std::string itemName = XmlTools::GetAttributeNameForId(0);
    const std::string pathName = XmlTools::GetAttributeNameForId(1);
    for (const XmlTools::Node* item = XmlTools::FirstChildElement(document->Root, itemName); item != nullptr;
         item = XmlTools::NextSiblingElement(item, itemName))
    {
        bool ignore = false;
        if (const XmlTools::Attribute* attribute = XmlTools::FindAttribute(item, "ignore-not-existing"))
            ignore = XmlTools::GetBoolAttribute(attribute, itemName);
        // The root has lost its trailing slash and none is added here, so the attribute has to
        // begin with one for the path to match a stored file_path.
        const std::string full = mRoot + XmlTools::GetRequiredAttribute(item, pathName);
        // Inserting at the front reverses the file's order: items A, B, C are stored with C as 1,
        // B as 2 and A as 3.
        items.insert(items.begin(), {full, ignore});
    }

    ScopedTransaction transaction(mDatabase);
    mDatabase.execute("DELETE FROM Featured WHERE instrument_key = ?", {mOptions.mInstrumentKey}, nullptr, nullptr);
    std::int32_t idx = 1;
    for (const auto& [full, ignore] : items)
    {
        std::string key;
        mDatabase.execute("SELECT key_id FROM Preset_Id WHERE file_path = ?", {full}, SingleValueCallback, &key);
        std::string keyLiteral;
        // The ignore mark affects logging alone; a preset that is not in the database is left out
        // of the list either way.
        if (!key.empty() && TrySqlKey(key, keyLiteral))
            mDatabase.execute("INSERT INTO Featured (instrument_key, preset_key, featured_idx) VALUES (?, ?, ?);",
                              {mOptions.mInstrumentKey, std::stoll(keyLiteral), idx}, nullptr, nullptr);
        else if (!ignore)
            // After a stop the scan has not reached every preset yet: the next
            // population imports the list again.
            VLOG(kDatabaseChannel, StopRequested() ? kLogInfo : kLogError, "Preset ", full,
                 " from presets.featured.xml not found in db.");
        // Also advanced for presets that were not found, so the others keep their places: if C is
        // missing from C, B, A, then B still has index 2.
        ++idx;
    }
    transaction.Commit();
    return true;
}

// Updates the descriptions that exist and collects the new ones for a single insert, all in one
// transaction. The folder in the options takes precedence over the application's resources folder.
bool PresetDatabasePopulator::ImportDescriptions()
{
    std::string folder = mOptions.mResourcesFolder;
    if (folder.empty())
        folder = CSingleton<Resources>::GetInstance()->GetResourcesFolder();
    if (folder.empty())
        return false;
    const std::string path = JoinSlash(CanonicalSlashText(folder), kDescriptionsFileName);
    {
        std::error_code error;
        if (!fs::exists(path, error))
            return false;
    }
    std::unique_ptr<XmlTools::XmlFileDocument> document;
    try
    {
        if (!XmlTools::LoadDocument(path, document) || document == nullptr || document->Root == nullptr)
            return false;
    }
    catch (const std::exception& error)
    {
        VLOG(kDatabaseChannel, kLogError, "[ImportDescriptions] ", path, " is not readable: ", error.what());
        return false;
    }
    ScopedTransaction transaction(mDatabase);
    std::string values;
    const std::string itemName = XmlTools::GetAttributeNameForId(0);
    for (const XmlTools::Node* item = XmlTools::FirstChildElement(document->Root, itemName); item != nullptr;
         item = XmlTools::NextSiblingElement(item, itemName))
    {
        const std::string table = XmlTools::GetRequiredAttribute(item, "table_display_name");
        const std::string name = XmlTools::GetRequiredAttribute(item, "name");
        const std::string description = XmlTools::GetRequiredAttribute(item, "description");
        std::string key;
        mDatabase.execute("SELECT key_id FROM Descriptions WHERE table_display_name = ? AND name = ?", {table, name},
                          SingleValueCallback, &key);
        // A pair of table and name that has a row is updated at once with bound values and does
        // not reach the insert below.
        if (!key.empty())
        {
            mDatabase.execute("UPDATE Descriptions SET description = ? WHERE table_display_name = ? AND name = ?",
                              {description, table, name}, nullptr, nullptr);
            continue;
        }
        std::string tuple;
        std::string a, b, c;
        // The combined insert is built as text, so the three values must become SQL literals
        // first. An item that cannot be turned into them is left out and the others go on.
        if (!TrySqlText(table, a) || !TrySqlText(name, b) || !TrySqlText(description, c))
        {
            VLOG(kDatabaseChannel, kLogError, "[ImportDescriptions] item refused: holds a NUL character");
            continue;
        }
        if (!values.empty())
            values += ", ";
        values += "(" + a + ", " + b + ", " + c + ")";
    }
    // Without new items the statement would end after VALUES and be invalid. A new pair listed
    // twice in the file is collected twice, as neither is in the table during the loop; OR IGNORE
    // skips a row that breaks a uniqueness rule.
    if (!values.empty())
        mDatabase.execute("INSERT OR IGNORE INTO Descriptions (table_display_name, name, description) VALUES " + values,
                          nullptr, nullptr);
    transaction.Commit();
    return true;
}

void PresetDatabasePopulator::CreateBuiltInTagFiles()
{
    IUserFilesController* userFiles = mHost != nullptr ? mHost->GetUserFilesController() : nullptr;
    if (userFiles == nullptr || mRoot.empty())
        return;
    const fs::path folder = fs::path(mRoot) / kSharedFolder / kTagsFolder;
    std::error_code error;
    if (!fs::exists(folder, error))
        fs::create_directories(folder); // throws: ends the population body, logged there
    for (const BuiltInTag& tag : BuiltInTags())
    {
        TagFile file(tag.mName, userFiles);
        // A tag file is written when UpdateDatabase returns true; otherwise the file on disk is
        // left untouched.
        if (file.UpdateDatabase())
            file.Save(false);
    }
    mModel.DeleteUnknownTags();
}

// ---------------------------------------------------------------------------

PresetDatabasePopulationTask::PresetDatabasePopulationTask(PresetBrowserModel& model, PopulationOptions options,
                                                           IPopulationHost* host, IPopulationListener* listener)
    : mModel(model), mOptions(std::move(options)), mHost(host), mListener(listener)
{}

PresetDatabasePopulationTask::~PresetDatabasePopulationTask()
{
    // Dropped before the mutex is taken, because the registered callback locks the same mutex and
    // uses this object.
    mTeardown.Reset();
    std::lock_guard<std::mutex> lock(mFutureMutex);
    if (!mFuture.valid())
        return;
    RequestStop();
    // The worker uses the members of this object, so destruction has to wait for it. RunTask
    // itself does not take mFutureMutex, so waiting with the lock held does not block it.
    mFuture.wait();
    try
    {
        mFuture.get();
    }
    catch (...)
    {
        // Nobody is left to report it to; the task logged it.
    }
}

// Claims the status row and runs the population unless another instance is at it or, for an
// asynchronous start, has just finished. A task can be started once: a second call throws, even if
// the first found another instance busy.
PresetDatabasePopulationTask::StartResult PresetDatabasePopulationTask::Start(bool async)
{
    if (mStarted)
        throw std::logic_error("population already started");
    mStarted = true;
    // Set before the worker exists. As long as it is true, the methods that could open a
    // transaction of their own on request do not do so.
    mFlags.mPopulationPending.store(async);
    std::string previous = "1";
    std::uint64_t timestamp = 0;
    // Fetches the former value and time while putting in this instance's claim, so two instances
    // starting together do not both find the row free.
    const int code = mModel.ExchangeUpdateStatus(previous, timestamp);
    // Populating until this run ends; the owner's timer follows another
    // instance's run through the status rows.
    mPopulating.store(true);
    const std::uint64_t now = NowSeconds();
    // The difference is taken in whichever direction is positive; if the clock was set back, a
    // plain subtraction would wrap to a huge age.
    const std::uint64_t elapsed = now > timestamp ? now - timestamp : timestamp - now;
    // A time of 0 is what an incomplete run leaves behind, and such a run does not count as
    // recent.
    const bool recent = timestamp != 0 && elapsed < 10 && async;
    // A value of "1" set 60 seconds ago means that another run is going on; at 121 seconds or more
    // the claim is taken over. A value of "0" set 4 seconds ago holds back an asynchronous start
    // but not a synchronous one. An error code counts as another instance whatever the age.
    const bool other = code != 0 || (!previous.empty() && (previous != "0" || recent) && elapsed < 121);
    if (other)
    {
        if (previous == "0")
        {
            // Another instance finished moments ago: give the flag back.
            mModel.SetStatus(kDbUpdateStatusName, "0");
            mFlags.mPopulationPending.store(false);
            mPopulating.store(false);
        }
        return StartResult::OtherInstancePopulating;
    }
    if (!async)
    {
        PresetDatabasePopulator populator(mModel, mFlags, mOptions, mHost);
        // On this path the result goes straight into mLastResult and the listener is not called;
        // the caller sees the end when Start returns.
        mLastResult = populator.populateDatabase();
        mPopulating.store(false);
        mFlags.mPopulationPending.store(false);
        return StartResult::RanSynchronously;
    }
    {
        // The future is assigned under the lock because TryCollect, the teardown callback and the
        // destructor read it under the same one.
        std::lock_guard<std::mutex> lock(mFutureMutex);
        mFuture = std::async(std::launch::async, [this] { RunTask(); });
    }
    // Stopped halfway, the population leaves whole transactions behind and
    // the status row free: the next instance finishes it.
    mTeardown.Set("preset database population", [this] {
        // The stop is requested before waiting, so the worker can leave at its next check instead
        // of finishing the whole scan.
        RequestStop();
        std::lock_guard<std::mutex> lock(mFutureMutex);
        if (mFuture.valid())
            mFuture.wait();
    });
    return StartResult::Started;
}

// Body of the worker thread. Clears the pending mark before it calls the listener, both after
// success and after a standard exception.
void PresetDatabasePopulationTask::RunTask()
{
    PopulationResult result;
    try
    {
        // Lives as long as the try block, so it is gone before the flags change and the listener
        // hears of the end.
        ScopedThreadConnection connection(mModel.mDatabase);
        PresetDatabasePopulator populator(mModel, mFlags, mOptions, mHost);
        result = populator.populateDatabase();
    }
    catch (const std::exception&)
    {
        // An exception means that the assignment above did not take place, so the listener gets a
        // result with its initial values. The exception goes on into the future and comes out in
        // TryCollect or the destructor.
        mTaskResult = result;
        // Editing must not wait for a population that will never end.
        mFlags.mPopulationPending.store(false);
        if (mListener != nullptr)
            mListener->OnPopulationFinished(result);
        throw;
    }
    // Written without a lock: TryCollect reads it after the future has become ready, and that
    // orders the two accesses.
    mTaskResult = result;
    mFlags.mPopulationPending.store(false);
    mPopulating.store(false);
    // Called on the worker thread while the future is not yet ready. A listener must not call
    // TryCollect from here, since the destructor may be holding mFutureMutex while it waits for
    // this very call to return.
    if (mListener != nullptr)
        mListener->OnPopulationFinished(result);
}

// Hands over the result of a finished run once. False means that nothing was started, the run is
// still going on or its result was already collected. The mutex is held for the whole wait, so a
// long one delays other users of the future.
bool PresetDatabasePopulationTask::TryCollect(std::chrono::milliseconds wait)
{
    std::lock_guard<std::mutex> lock(mFutureMutex);
    if (!mFuture.valid())
        return false;
    if (mFuture.wait_for(wait) != std::future_status::ready)
        return false;
    // Copied before get, which rethrows an exception of the task; the result is then in place all
    // the same. After get the future is no longer valid, so a further call returns false.
    mLastResult = mTaskResult;
    mFuture.get();
    return true;
}
} // namespace Veloran::JuceVeloranLib
