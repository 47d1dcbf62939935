#pragma once

// Keeping the preset database in step with the preset files on disk: the
// folder scan that adds new and changed presets in batches, the removal of
// rows whose file has gone, the row repairs, the featured presets, the filter
// descriptions and the built-in tag files; and the task that runs all of it
// on a worker thread of its own, coordinated with other plug-in instances
// through the "DBUpdate" and "UpdateCounter" status rows.

#include "basictools/TestAccess.h"
#include "basictools/ThreadTeardown.h"
#include "juceveloranlib/src/Preset/PresetData.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserModel.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class IUserFilesController;
class PlaylistFile;

// Status row names shared by every instance on one database file.
inline constexpr const char* kDbUpdateStatusName = "DBUpdate";
inline constexpr const char* kUpdateCounterStatusName = "UpdateCounter";
inline constexpr const char* kFeaturedPresetsFileName = "presets.featured.xml";
inline constexpr const char* kDescriptionsFileName = "descriptions.xml";
// LoadKnownPresetFiles: every instrument.
inline constexpr std::uint32_t kAllInstrumentsKey = 91;

// Preset file path (slash text) -> (stored time_last_save, stored key_id).
using KnownPresetFiles = std::map<std::string, std::pair<std::string, std::string>>;

// One file queued for writing by a folder scan.
struct ScannedPresetEntry
{
    PresetDataId mId;
    // The file's path for a new preset, the row's key id for a changed one.
    std::string mPathOrKey;
    // Last-write time, seconds since 1970.
    std::uint64_t mTime = 0;
    bool mInPlaylists = false;
};

// The state of one folder scan.
struct PresetScanBatch
{
    bool mInPlaylists = false;
    std::set<std::uint32_t> mInstruments;
    std::set<std::pair<std::string, bool>> mPacks;
    std::set<std::string> mTypes;
    std::set<std::string> mLegacyTypes;
    // (subtype name, type name).
    std::set<std::pair<std::string, std::string>> mSubtypes;
    std::set<std::string> mSoundDesigners;
    std::map<std::string, std::set<std::string>> mCharacteristics;
    std::deque<ScannedPresetEntry> mChanged;
    std::deque<ScannedPresetEntry> mNew;
    std::vector<std::unique_ptr<PlaylistFile>> mPlaylists;

    PresetScanBatch();
    ~PresetScanBatch();
    PresetScanBatch(const PresetScanBatch&) = delete;
    PresetScanBatch& operator=(const PresetScanBatch&) = delete;

    // Adds the names an identity uses to the sets.
    void AddNames(const PresetDataId& id);
};

// The flags the population shares with its owner across threads, and the
// progress it publishes.
struct PopulationFlags
{
    // Set by the owner; honoured between files and between write batches.
    std::atomic<bool> mStopRequested{false};
    // Set when a scan wrote rows; the owner refreshes and clears it.
    std::atomic<bool> mDatabaseChanged{false};
    // A population was requested and has not finished.
    std::atomic<bool> mPopulationPending{false};
    // 0 to 1 while a population runs (1 at its end).
    std::atomic<float> mProgress{0.0f};
    // Preset files looked at (read or recognised as unchanged) so far.
    std::atomic<std::uint32_t> mFilesScanned{0};
    // Preset rows written (added or updated) so far.
    std::atomic<std::uint32_t> mPresetsWritten{0};
};

struct PopulationOptions
{
    // The presets root; empty: the folder of the model's database file.
    std::string mPresetsRoot;
    // The folder of "descriptions.xml"; empty: Resources' resources folder.
    std::string mResourcesFolder;
    // The product's instrument (its folder is scanned first and holds the
    // featured file).
    std::uint32_t mInstrumentKey = 84;
    // The database file existed when it was opened (decides how often the
    // update counter moves).
    bool mDatabaseExisted = true;
    // Presets per committed transaction.
    std::uint32_t mBatchSize = 33;
    // Rows per committed transaction of the legacy row repair.
    std::uint32_t mRepairBatchSize = 31;
};

// What population needs of the controller that owns it. Every member has a
// default that does nothing, so a population runs without an owner.
class IPopulationHost
{
public:
    // The playlist controller's import of legacy playlists; false when they
    // could not be parsed (logged, the population goes on).
    virtual bool ImportLegacyPlaylists() { return true; }
    // The playlist controller's removal of playlists whose folder has gone.
    virtual void RemoveMissingPlaylists() {}
    // Called after the product's own folder was scanned and at the end.
    virtual void OnDatabasePopulated() {}
    // The owner of the tag and playlist files; null: tag files are not
    // built and playlist folders are scanned without their playlist files.
    virtual IUserFilesController* GetUserFilesController() { return nullptr; }
    // Called on the population's thread after each committed write batch
    // and after each instrument folder, with the progress (0 to 1).
    virtual void OnPopulationProgress(float progress) { (void)progress; }

protected:
    ~IPopulationHost() = default;
};

// How one population ended.
struct PopulationResult
{
    // The body ran to its end (false after a stop request or an exception).
    bool mCompleted = false;
    bool mStopped = false;
    // Rows of presets were written or removed.
    bool mDatabaseChanged = false;
};

// Told when a population task ends; called on the task's worker thread,
// after the status rows were reset. The owner posts to its own thread.
class IPopulationListener
{
public:
    virtual void OnPopulationFinished(const PopulationResult& result) = 0;

protected:
    ~IPopulationListener() = default;
};

// The population's operations over a model. Runs on the calling thread with
// the calling thread's connection of the model's database.
class PresetDatabasePopulator
{
public:
    PresetDatabasePopulator(PresetBrowserModel& model, PopulationFlags& flags, PopulationOptions options = {},
                            IPopulationHost* host = nullptr);

    // The whole population; the status rows are reset at its end in every case.
    PopulationResult populateDatabase();

    // Scans one instrument folder; true when a preset was queued for writing.
    // An empty pack name scans every pack, else only packs of that name (any
    // case). hidden writes every row hidden from the browser.
    bool processPresetsFiles(const std::string& folder, KnownPresetFiles& known, const std::string& packName,
                             bool hidden);
    // Deletes the rows of the model's instruments whose file has gone; the
    // number of preset rows deleted.
    std::size_t RemoveMissingPresetFiles();
    void LoadKnownPresetFiles(KnownPresetFiles& known, std::uint32_t instrumentKey);
    void IncrementUpdateCounter();
    void FixDefaultVariations();
    bool FixPresetVariation(const std::string& path);
    // Completes the Variations rows of every instrument and drops those of
    // unknown instruments.
    void CheckVariationsOnDB();
    void RepairLegacyPresetRows();
    void DeleteOrphanEntries(bool ownTransaction);

    bool ImportFeaturedPresets();
    bool ImportDescriptions();
    void CreateBuiltInTagFiles();

    // Row writers of the scan. addPresetFromFile: the new key, -1 on failure.
    std::int32_t addPresetFromFile(const PresetDataId& preset, const std::string& filePath, LookupTables& tables,
                                   std::uint64_t lastSave, bool useTransaction, bool hidden);
    void updatePresetFromFile(const PresetDataId& preset, const std::string& keyId, LookupTables& tables,
                              std::uint64_t lastSave, bool hidden);
    // false when a characteristic is missing from the key map (linking stopped).
    bool LinkPresetToCharacteristics(const CharacteristicsMap& characteristics, const std::string& keyId,
                                     std::map<std::pair<std::string, std::string>, std::int32_t>& keys,
                                     bool useTransaction);


private:
    VELORAN_TESTS_LOOK_INSIDE;
    bool ScanFile(const std::string& path, bool isRegularFile, KnownPresetFiles& known, PresetScanBatch& batch);
    // The lookup names a batch meets, in one transaction.
    void AddBatchNames(const PresetScanBatch& batch);
    void WriteBatch(PresetScanBatch& batch, bool hidden);
    bool StopRequested() const { return mFlags.mStopRequested.load(); }
    void Checkpoint();
    void PublishProgress(float folderShare);
    void NotifyProgress();

    PresetBrowserModel& mModel;
    Database& mDatabase;
    PopulationFlags& mFlags;
    PopulationOptions mOptions;
    IPopulationHost* mHost;
    std::string mRoot;
    // Progress of the root walk: folders done and folders to do.
    std::uint32_t mFoldersDone = 0;
    std::uint32_t mFolderCount = 1;
};

// The start decision and the worker thread of a population, one per
// controller. Start, Poll and the destructor are called on the owner's
// thread.
class PresetDatabasePopulationTask
{
public:
    enum class StartResult
    {
        // The task runs on its worker thread; poll after 1000 ms.
        Started,
        // The population ran to its end on the calling thread.
        RanSynchronously,
        // Another instance populates (or just did); poll after 500 ms.
        OtherInstancePopulating,
    };

    PresetDatabasePopulationTask(PresetBrowserModel& model, PopulationOptions options = {},
                                 IPopulationHost* host = nullptr, IPopulationListener* listener = nullptr);
    // Requests a stop and waits for the task; an exception it stored is dropped.
    ~PresetDatabasePopulationTask();
    PresetDatabasePopulationTask(const PresetDatabasePopulationTask&) = delete;
    PresetDatabasePopulationTask& operator=(const PresetDatabasePopulationTask&) = delete;

    // Called once (a second call throws std::logic_error). async false runs
    // the population on the calling thread when this instance may populate.
    StartResult Start(bool async);
    void RequestStop() { mFlags.mStopRequested.store(true); }
    // A task was started and not yet collected.
    bool HasTask() const { return mFuture.valid(); }
    // Waits at most `wait` for the task; true when it ended and was collected
    // (an exception it stored is rethrown, the task counts as collected).
    bool TryCollect(std::chrono::milliseconds wait);
    // Blocks until the task ended and leaves it to be collected.
    void WaitUntilEnded() const
    {
        if (mFuture.valid())
            mFuture.wait();
    }

    PopulationFlags& GetFlags() { return mFlags; }
    // A population of this instance runs or is awaited.
    bool IsPopulating() const { return mPopulating.load(); }
    const PopulationResult& GetLastResult() const { return mLastResult; }

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void RunTask();

    PresetBrowserModel& mModel;
    PopulationOptions mOptions;
    IPopulationHost* mHost;
    IPopulationListener* mListener;
    PopulationFlags mFlags;
    std::atomic<bool> mPopulating{false};
    bool mStarted = false;
    PopulationResult mLastResult;
    // Written by the worker before the future becomes ready.
    PopulationResult mTaskResult;
    std::future<void> mFuture;
    // The module's teardown waits for the task from another thread: taking
    // the future's result is kept apart from that wait.
    std::mutex mFutureMutex;
    ThreadTeardown::Registration mTeardown;
};
} // namespace Veloran::JuceVeloranLib
