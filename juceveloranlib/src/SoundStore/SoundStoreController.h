#pragma once
// The preset browser of a product with a sound store. Beside everything the
// plain browser does, it keeps the packs the companion offers (synced into the
// store tables of the preset database), lists them in four pack lists and two
// genre filters, follows the store's current pack through its downloads and
// its installation, and installs packs that arrive while another pack is
// shown one after the other from a queue. It lives on the message thread; the
// views attach and go with the editor, the downloads and the install queue
// go on without them.
#include "juceveloranlib/src/PresetBrowser/PresetBrowserController.h"
#include "juceveloranlib/src/SoundStore/PresetPackInfo.h"
#include "juceveloranlib/src/SoundStore/SoundStoreViews.h"
#include "juceveloranlib/src/SoundStore/StoreFilterControllers.h"

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// Where the store reads and writes. Every folder derives from the presets
// folder (the database file's folder, in the user data folder): "Shared",
// "Samples" and "tmp" beside it.
struct StoreFolders
{
    std::string mPresets;
    std::string mShared;
    std::string mSamples;
    // The parent of the store's temporary folders.
    std::string mTemporaryParent;

    static StoreFolders FromDatabasePath(const std::string& databasePath);
};

class SoundStoreController : public PresetBrowserController, public IActiveFilterStore
{
public:
    // The store's timers beside the browser's timer 0.
    static constexpr std::int32_t kCloseTimer = 1;
    static constexpr std::int32_t kDownloadRetryTimer = 2;
    static constexpr std::int32_t kInstallQueueTimer = 4;
    static constexpr std::int32_t kDelayedLoadTimer = 5;

    SoundStoreController(const std::string& databasePath, IBrowserPresetManager* presetManager,
                         const std::vector<std::string>& instrumentNames);
    // Stops the store's timers, waits for a population still running and
    // removes the temporary folder (packs downloaded and not installed go with it).
    ~SoundStoreController() override;

    // The kind text that marks a preset pack among the companion's content.
    static std::string GetContentKind();

    // --- what the store talks to (not owned; null: those steps are skipped)
    void SetStoreHost(ISoundStoreHost* host) { mHost = host; }
    // Binds the panel's lists to the pack lists and filters.
    void SetSoundStore(ISoundStorePanel* panel);
    ISoundStorePanel* GetSoundStore() const { return mSoundStore; }
    void SetPackInfoViewer(IPackInfoView* viewer) { mPackInfoViewer = viewer; }
    // The editor view is rebuilt or goes: the panel, the viewer and every list binding are forgotten.
    void ForgetStoreViews();
    // The browser's views and the store's go with the GUI.
    void ForgetViews() override
    {
        PresetBrowserController::ForgetViews();
        ForgetStoreViews();
    }
    bool mPanelInitialised = false;


    // --- the store panel
    void SetStoreOpened(bool shown);
    bool IsStoreOpened() const { return mStoreOpened; }
    void SetBankFilterText(const std::string& text) { mBankFilterText = text; }
    void SetSortOrder(std::int32_t column, bool ascending);
    // The store's own filters name themselves; the browser's filters keep the browser's routing.
    using PresetBrowserController::OnFilterSelectionChanged;
    void OnFilterSelectionChanged(SmartFilledController& controller);
    void PurchasablePackSelected(PurchasablePacksController& list);
    void InitCurrentPresetPackInfo();
    void RefreshPackLists();
    void RefreshStorePresetList();
    void OpenPackPage(const std::string& packName);
    PresetPackInfo GetPackInfo(const std::string& packName);
    // The preset names the store keeps for its pack of that name, sorted.
    std::vector<std::string> GetPackPresetNames(const std::string& packName);
    void MarkAllPacksSeen();
    void OnCurrentPackAction();
    void OnPackAction(const std::string& packName);

    // --- sync of the offered packs; false when nothing was changed (the
    // previous tables stay as they were)
    bool SyncPurchasablePacks(const std::vector<PresetPackInfo>& packs);

    // --- downloads and installation
    void DownloadPack(std::int32_t productId, const std::string& packName, std::int32_t attempts);
    void SetPackDownloadProgress(std::int32_t productId, float fraction);
    void OnPackDownloadDone(std::int32_t productId, bool success, const std::string& component);
    void InstallPack(std::int32_t productId, const std::string& packName);
    void InstallCurrentPack();
    // All of the pack's files or none: a failure leaves the user's folders as they were.
    bool InstallPackFiles(const std::string& packName);
    void AddPackPresetsToDB(std::int32_t productId, bool skipListUpdate);
    bool IsPackInstalled(const std::string& packName) const;
    bool IsPackDownloaded(const std::string& packName) const;
    bool DownloadedPackIsPreview(const std::string& packName, bool value) const;
    bool SetDownloadedPackPreview(const std::string& packName, bool value);
    bool CurrentPackHasPreviewOnly();
    bool CurrentPackHasFullContent();
    void SetPackDownloading(std::int32_t productId, bool downloading);
    bool IsPackDownloading(std::int32_t productId) const;
    void EnsureTemporaryFolder();
    // The download folder of a pack; empty for a name that is not one plain
    // path component or without a temporary folder.
    std::string GetPackDownloadFolder(const std::string& packName) const;
    // The current pack's download folder (the samples manager looks there).
    std::string GetCurrentPackDownloadFolder() const;
    // The condition of the presets result lists may show: in store mode also
    // the presets of downloaded packs, which the database marks hidden.
    std::string GetHiddenCondition(bool namesMode) override;

    // --- the current pack's state and the packs' status codes
    void SetStoreState(std::int32_t state);
    void AdvanceCurrentPack();
    void UpdateCurrentPackStatus();
    void UpdatePackStatus(std::int32_t productId);
    void SetPackStatus(std::int32_t productId, std::int32_t status);
    std::int32_t GetStoreState() const { return mStoreState; }
    const PresetPackInfo& GetCurrentPackInfo() const { return mCurrentPackInfo; }

    // --- timers, stepping and small queries
    void timerCallback(std::int32_t timerId) override;
    bool IsStoreTimerRunning(std::int32_t timerId) const { return mRunningTimers.count(timerId) != 0; }
    std::int32_t SelectNextPreset(bool wrap) override;
    std::int32_t SelectPreviousPreset(bool wrap) override;
    void StepBackward(bool force) override;
    void StepForward(bool force) override;
    void SetLoginEmail(const std::string& text, bool signedIn);
    // The search rank column and condition for the pack search text (bound).
    static void BuildStoreSearchColumns(const std::string& searchText, const std::string& alias, SqlFragment& columns,
                                        SqlFragment& condition);
    std::string GetPackName(std::int32_t productId);
    std::int32_t GetPackProductId(const std::string& packName);
    std::string GetPresetComment(const std::string& path);
    std::optional<std::string> GetGenreOfSubgenre(const std::string& subgenre);
    std::vector<std::string> GetSubgenresOfGenre(const std::string& genre);

    // The undo of the active filters' store records; both do nothing
    // without the store panel. The first store filter that has the name
    // selected (genres, sub-genres, then the pack lists) lets it go, and
    // the store refreshes as after a click.
    void RemoveFromStoreFilters(const std::string& name) override;
    void SelectStoreRow(const std::string& name) override;
    // Applying a store record: without the panel nothing. Otherwise the
    // store goes back to all its packs (no search, no genre, no pack) and
    // the first of its filters that lists the name (genres, sub-genres,
    // then the pack lists as OpenPackPage searches them) selects it alone.
    void FilterByName(const std::string& name) override;
    // The store panel is attached and shown: the browser lists for the store.
    bool IsStoreListingShown() const { return mSoundStore != nullptr && mStoreOpened; }

    // The busy and refresh-pending flags the component reads before it
    // loads the offered content into the store.
    bool IsBusy() const { return mBusy; }
    bool IsRefreshPending() const { return mRefreshPending; }

    // The filters, for the views and the tests.
    FilterGenresController& GetGenresFilter() { return mGenresFilter; }
    FilterSubgenresController& GetSubgenresFilter() { return mSubgenresFilter; }

protected:
    void OnBrowsingModeChanged() override { mStoreOpened = false; }

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void ResetStoreView();
    // The first pack list that lists the name selects it, with notification.
    void SelectInFirstPackList(const std::string& packName);
    void StartStoreTimer(std::int32_t timerId, std::int32_t intervalMs);
    void StopStoreTimer(std::int32_t timerId);
    void RunCloseSequence();
    void RetryDownload();
    void InstallNextQueuedPack();
    void LoadSteppedPreset();
    void StepStorePreset(std::int32_t step);
    void SendStoreEvent(const std::string& event, const std::string& packName);
    void SendStoreEvent(const std::string& event);
    bool StorePresetListIsEmpty() const;
    // The download failed or was cancelled: nothing of it stays.
    void DiscardDownload(std::int32_t productId, const std::string& packName);
    void RemoveDownloadedParts(const std::string& packName);
    void MakeTemporaryFolder();
    void RemoveTemporaryFolder();

    ISoundStoreHost* mHost = nullptr;
    ISoundStorePanel* mSoundStore = nullptr;
    IPackInfoView* mPackInfoViewer = nullptr;
    PurchasablePacksController mPromotionPacks;
    PurchasablePacksController mAllPacks;
    PurchasablePacksController mLibraryPacks;
    PurchasablePacksController mFreePacks;
    FilterGenresController mGenresFilter;
    FilterSubgenresController mSubgenresFilter;
    PurchasablePacksController* mCurrentPackList = nullptr;
    bool mStoreOpened = false;
    bool mStoreStarted = false;
    std::string mBankFilterText;
    std::string mPresetToRestore;
    bool mRestoreFromPresetManager = false;
    std::string mCurrentPackName;
    PresetPackInfo mCurrentPackInfo;
    std::int32_t mStoreState = kStoreNoPack;
    bool mInstallWhenReady = false;
    std::int32_t mDownloadAttemptsLeft = 0;
    // The pack whose refused request the retry timer asks for again.
    std::int32_t mRetryProductId = 0;
    bool mRetryForCurrentPack = false;
    std::map<std::int32_t, std::int32_t> mDownloadsInProgress;
    std::deque<std::int32_t> mInstallQueue;
    std::map<std::int32_t, std::int32_t> mPackStatuses;
    std::string mLoginEmail;
    std::int32_t mSortColumn = 0;
    bool mSortAscending = true;
    StoreFolders mFolders;
    std::string mTemporaryFolder;
    std::set<std::int32_t> mRunningTimers;
    bool mBusy = false;
    bool mRefreshPending = false;
};

// Copies a file or a folder with its content to destinationFolder/<its
// name>, merging into folders that exist. All or nothing: on failure what
// was copied is taken back. Symbolic links are not followed or copied; an
// existing folder is never replaced by a file, nor a file by a folder.
bool CopyTree(const std::string& source, const std::string& destinationFolder);
// CopyTree for every entry of the folder; all or nothing as well.
bool CopyFolderContents(const std::string& sourceFolder, const std::string& destinationFolder);
// A path below the parent that names nothing yet, its last part made from
// "%%%%-%%%%-%%%%-%%%%" with random lower-case hexadecimal digits; empty on failure.
std::string MakeStoreTemporaryFolderPath(const std::string& parent);
} // namespace Veloran::JuceVeloranLib
