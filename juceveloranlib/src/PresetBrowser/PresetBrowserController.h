#pragma once
// The logic half of the preset browser: it holds the preset database model,
// the filter categories and the active filter list, turns the search text,
// the filter selections, the browsing mode and the sort order into the
// result list, and answers the preset menus' name lists and lookups.
#include "basictools/TestAccess.h"
#include "juceveloranlib/src/Midi/DisplayText.h"
#include "juceveloranlib/src/Preset/IPresetBrowserLoader.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/Preset/PresetData.h"
#include "juceveloranlib/src/PresetBrowser/ActiveFilterList.h"
#include "juceveloranlib/src/PresetBrowser/FilterControllers.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserModel.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserNavigation.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserViews.h"
#include "juceveloranlib/src/PresetBrowser/PresetDatabasePopulation.h"
#include "juceveloranlib/src/PresetBrowser/PresetListWorker.h"
#include "juceveloranlib/src/PresetBrowser/PresetLoader.h"
#include "juceveloranlib/src/PresetBrowser/TagsController.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class PresetBrowserController;

// The filter parts of one preset query.
struct FilterClauses
{
    // The WHERE clause so far (" WHERE " before the first condition, " AND " before the others).
    std::string where;
    std::string packsCondition;
    std::string typesCondition;
    std::string characteristicsCondition;
    std::string variationsCondition;
    std::string designersCondition;
    std::string instrumentPrefix;
    std::string instrumentCondition;
    std::string joins;
    std::string extraCondition;
    // Replaces " FROM Preset_Id pi " of the queries built from these
    // clauses when a characteristic is selected: the selection's joins,
    // walked first (FilterCharacteristicsController::BuildLinksSource). They
    // are then not part of joins.
    std::string presetSource;
};

// The filter of Init's settings table, by position.
enum class BrowserFilter : std::int32_t
{
    Packs = 0,
    Types = 1,
    Characteristics = 2,
    Variations = 3,
    Designers = 4,
};
inline constexpr BrowserFilter kBrowserFilters[] = {BrowserFilter::Packs, BrowserFilter::Types,
                                                    BrowserFilter::Characteristics, BrowserFilter::Variations,
                                                    BrowserFilter::Designers};

// A browser item as the hardware display shows a parameter
// (FormatParameterDisplay): the preset name as the name, the instrument as the
// value ("*" before it for a liked item), the type label as the full name of
// wider displays.
ParameterDisplayEntry BrowseItemDisplayEntry(const SBrowserRow& item);

class PresetBrowserController : public ISmartFilterOwner,
                                public IActiveFilterHost,
                                public IPresetBrowserController,
                                public IPresetLoaderBrowser,
                                public IPopulationHost,
                                public IPopulationListener
{
public:
    // Instrument arguments: 91 any instrument, 60 the product's instruments.
    static constexpr std::int32_t kAnyInstrument = 91;
    static constexpr std::int32_t kProductInstruments = 60;
    // Mode arguments: 2 any mode.
    static constexpr std::int32_t kAnyMode = 2;

    // Throws what the model's construction throws.
    PresetBrowserController(const std::string& databasePath, IBrowserPresetManager* presetManager,
                            const std::vector<std::string>& instrumentNames);
    // Waits for a population task still running, after asking it to stop.
    virtual ~PresetBrowserController();
    PresetBrowserController(const PresetBrowserController&) = delete;
    PresetBrowserController& operator=(const PresetBrowserController&) = delete;

    // Filter settings, variation availability, browsing tree. Called once.
    void Init(bool asyncPopulation);

    // --- views and small operations
    virtual void SetBrowserOpen(bool open);
    void EnsureFilterCountsReady();
    void SetSearchText(const std::string& text);
    void SetHardwareButtonState(std::int32_t kind, bool pressed);
    // The flags of mHardwareButtons that the component sets while the
    // hardware's previous, next and validate buttons are held.
    static constexpr std::size_t kPreviousHeldButton = 0;
    static constexpr std::size_t kNextHeldButton = 1;
    static constexpr std::size_t kValidateHeldButton = 5;
    // The result list's header settings, kept in part slot 0's preferences.
    static constexpr const char* kColumn2TypePreference = "Pref_presetbrowserresultlist_column2_type";
    static constexpr const char* kFavoritesPreference = "Pref_presetbrowserresultlist_favorites";
    static constexpr const char* kFeaturedPreference = "Pref_presetbrowserresultlist_featured";
    void ApplyResultListPreferences();
    // Stored without writing the file: the manager saves its preferences when it closes.
    void StoreResultListPreference(const std::string& key, float value);
    virtual PresetDataId GetCurrentPresetId();
    virtual PresetDataId GetActivePresetId();
    virtual std::string GetInstrumentNameOfPreset(const PresetDataId& preset);
    virtual std::string GetInstrumentNameOfIndex(std::int32_t index);
    virtual bool IsToolbarPopupShowing();
    virtual void OnFilterSelectionChanged();
    virtual void RefreshResults();
    // Throws std::runtime_error for a null toolbar.
    virtual void SetToolbarBrowser(IPresetToolbarView* toolbar);
    IPresetToolbarView* GetToolbar() const { return mToolbar; }
    // The GUI that showed the views is gone: the browser page, its panels
    // and the toolbar are forgotten (the next GUI's views register again).
    virtual void ForgetViews();
    // Stores the view and wires its filter panels; throws std::runtime_error
    // for a null view and CException when a mandatory panel group is missing.
    virtual void setBrowserComponent(IPresetBrowserView* view);
    // The browser view's filter-visibility slots.
    void SetFilterVisible(BrowserFilter filter, std::int32_t shown);
    // Exactly these filters' panels count as open.
    void SetOpenFilterPanels(const std::vector<BrowserFilter>& open);
    // The filter controller of a panel the view opens; null for no such filter.
    SmartFilledController* PanelController(BrowserFilter filter);

    // --- hooks with a fixed answer
    virtual void OnPresetLoadFinished(bool /*partSlot*/) {}
    virtual bool HandleHardwareButton(bool /*pressed*/) { return false; }
    virtual void SetHardwareControllerName(const std::string& /*name*/) {}
    virtual void OnPresetsDeleted() {}
    void OnDatabasePopulated() override {}
    virtual bool AcceptPresetInfoChange(const std::string&, const std::string&, const std::string&) { return true; }
    virtual std::int32_t IsPlaylistSteppingBlocked() { return 0; }
    virtual bool IsPresetInfoLocked() { return false; }
    virtual void OnBeforePresetLoad(const std::string& /*path*/) {}
    virtual void OnTreeLevelEntered(std::int32_t /*level*/) {}
    virtual void OnBrowseCursorMoved() {}
    virtual void OnTreeCursorMoved() {}
    virtual void AppendExtraConditions(std::string& /*where*/, FilterClauses& /*clauses*/) {}
    virtual void OnPresetDataLoaded(const PresetData& /*data*/) {}
    virtual void OnBeforePresetSave(const PresetData& /*data*/) {}
    // The preset manager's calls after applying a preset and before a save.
    void PresetLoadedHook(const PresetData& preset) override { OnPresetDataLoaded(preset); }
    void BeforeSaveHook(PresetData& preset) override { OnBeforePresetSave(preset); }
    virtual bool IsStageView() { return false; }
    virtual void SetStageView(bool /*stageView*/) {}
    // The instrument combinations of each result list that is not limited to
    // one row; neither browser variant uses the set.
    virtual void OnInstrumentCombinations(const std::set<InstrumentCombination>& /*combinations*/) {}
    // Rebuilds the tree under "Root".
    virtual void BuildBrowsingTree();
    virtual std::string GetHiddenCondition(bool namesMode);

    // --- name lists
    std::vector<std::string> GetDistinctNames(const std::string& table, std::int32_t mode, std::int32_t instrument,
                                              const std::string& joinColumn, const std::string& filterColumn,
                                              const std::string& filterValue);
    std::vector<std::string> GetPackNames(std::int32_t which);
    virtual std::vector<std::string> GetPackNamesOfInstrument(std::int32_t which, std::int32_t mode,
                                                              std::int32_t instrument);
    std::vector<std::string> GetTypeNames(std::int32_t mode, const std::string& pack, std::int32_t factoryKind,
                                          std::int32_t instrument);
    // The pattern is a LIKE operand: "? " with SearchLikeValue bound to it.
    std::string BuildMatchingNamesQuery(const std::string& pattern, const std::string& table,
                                        const std::string& column);

    // --- result filtering
    void UpdatePresetList(bool refilter, bool reveal) override;
    // The same rerun without blocking the message thread: the queries run on
    // the controller's worker, and the newest request's rows and names reach
    // the model and the views later, on the message thread, in the order
    // UpdatePresetList gives them; an older result is dropped. Without a
    // message thread (or a worker) it is UpdatePresetList at once.
    void RequestPresetList(bool reveal) override;
    // A request runs whose result has not been applied.
    bool IsPresetListPending() const { return mPendingGeneration != 0; }
    void filterPresetList(const std::string& text, std::int32_t mode, bool favoritesFirst, bool featuredOrder,
                          std::int32_t column, bool descending, std::int32_t column2, bool descending2);
    virtual void ClearAllFilters(bool also);
    void RefreshActiveFilters();
    void DeleteOrphanEntries(bool ownTransaction);

    // --- preset lists and lookups
    std::vector<PresetDataId> GetPresets(std::int32_t mode, std::int32_t instrument);
    std::vector<PresetDataId> GetPresetsByTypesAndPacks(std::int32_t mode, const std::string& pack,
                                                        std::int32_t factory, const std::string& type,
                                                        std::int32_t instrument, const std::string& subtype,
                                                        const std::vector<std::string>& characteristics);
    // The condition is program text (never user input).
    PresetDataId GetPresetWhere(const std::string& condition);
    virtual PresetDataId GetPresetByKeyId(std::uint32_t keyId);
    PresetDataId GetPresetByPath(const std::string& path);
    std::string GetPresetFilePath(const PresetDataId& preset, bool checkFactory) override;
    bool CountPresetsNamed(const PresetDataId& preset, bool checkFactory) override;
    bool PresetNameExists(const std::string& name) override;
    bool PackNameExists(const std::string& name) override;
    // Empty for a key that is no decimal number or has no row.
    std::string GetPresetFilePathByKey(const std::string& keyId);
    virtual CharacteristicsMap GetCharacteristicsByType();
    virtual std::vector<std::string> GetCharacteristicNames();
    virtual std::string GetDefaultPresetPath();
    // (file path, instrument key) of the presets of a name, and of a pack
    // when one is given; instrument 0 means every instrument.
    void FindPresetFilesByName(std::vector<std::pair<std::string, std::int32_t>>& found, const std::string& name,
                               const std::string& pack, std::int32_t instrument);

    // --- filter panels
    void UpdateSmartFilledControllers(bool refilter) override;
    virtual void UpdateSmartFilledMatchingNames();
    virtual void RefreshFilterEnabling();
    virtual std::uint64_t CountAllPresets();
    virtual std::uint64_t CountFilteredPresets();
    virtual InstrumentFilter BuildInstrumentFilter(const std::vector<std::string>& instrumentKeys, bool flag);
    void BuildFilterClauses(const std::string& searchText, FilterClauses& clauses, bool namesMode);
    bool HasActiveFilters();

    // --- population (through the population task)
    bool processPresetsFiles(const std::string& folder, KnownPresetFiles& known, const std::string& packName,
                             bool hidden);
    // kAllInstrumentsKey reads the files of every instrument.
    void LoadKnownPresetFiles(KnownPresetFiles& known, std::uint32_t instrumentKey);
    void RemoveMissingPresetFiles();

    // IPresetBrowserLoader.
    bool LoadPresetFromPath(bool async, std::int32_t slot, const std::string& path, std::int32_t readFlags) override;

    // ISmartFilterOwner and IActiveFilterHost.
    Database& GetDatabase() override { return mModel.mDatabase; }
    void SendStatsEvent(const std::string& category, const std::string& event, const std::string& content,
                        std::int32_t revision) override;
    void RebuildActiveFilters() override { RefreshActiveFilters(); }
    bool HasBrowserView() const override { return mBrowser != nullptr; }
    bool IsCtrlDown() const override;
    void ShowHideResultButton(bool show) override;
    void CloseFilterPanels() override;
    void FocusResultList() override;
    void FocusSearchBar() override;
    FilterTypesController* GetTypesController() override { return &mTypesController; }
    FilterSubtypesController* GetSubtypesController() override { return &mSubtypesController; }
    FilterVariationsController* GetVariationsFilter() override { return &mVariationsController; }
    FilterTypesController* GetTypesFilter() override { return &mTypesController; }
    FilterSubtypesController* GetSubtypesFilter() override { return &mSubtypesController; }
    FilterCharacteristicsController* GetCharacteristicsFilter() override { return &mCharacteristicsController; }
    PacksController* GetPacksFilter() override { return &mPacksController; }
    FilterDesignersController* GetDesignersFilter() override { return &mDesignersController; }
    bool IsVariationsFilterOffered() override { return mVariationsController.mOffered; }
    void LeaveFilterBrowsingNode() override;

    // Read access for the views and tests.
    PresetBrowserModel& GetModel() { return mModel; }
    ActiveFilterList& GetActiveFilters() { return mActiveFilters; }
    TagsController& GetTagsController() { return *mTagsController; }
    // Where posted work runs; null: none (the work runs at once).
    std::shared_ptr<IMessageThread> GetMessageThread() const;
    const std::string& GetDatabasePath() const { return mDatabasePath; }
    // The view, a waiting one attached first.
    IPresetBrowserView* GetBrowser()
    {
        EnsureViewAttached();
        return mBrowser;
    }
    // The view attached now: a waiting one stays waiting.
    IPresetBrowserView* GetAttachedBrowser() const { return mBrowser; }
    // A view built hidden waits to be the controller's view until it shows or
    // something asks for the view (GetBrowser, the hardware's browsing, the
    // preset steps): attach makes it the view. Null: none waits.
    void SetViewToAttach(IPresetBrowserView* view, std::function<void()> attach);
    // The waiting view, if it is that one, no longer waits.
    void ForgetViewToAttach(const IPresetBrowserView* view);
    bool IsViewWaiting() const { return mViewToAttach != nullptr; }
    // listAtOnce: the results are listed before this returns (for a caller
    // that reads them next); else as the controller lists them, with its
    // worker where it has one (a page that opens).
    void EnsureViewAttached(bool listAtOnce = true);
    // Throws when the view lacks the packs or types panels.
    static void CheckBrowserPanels(IPresetBrowserView& view);
    bool IsEffectProduct() const { return mIsEffectProduct; }
    // The instrument whose presets the browser shows.
    std::int32_t GetInstrumentKey() const { return mInstrumentKey; }

    // Written by the views and the editing code.
    bool mRandomPresetMode = false;
    std::string mMetadataCondition;
    std::string mVariationName;
    std::int32_t mVariationKeyId = 0;
    bool mVariationFilterOn = false;
    bool mDatabaseExisted = true;
    // Set by the component when the host state it restored carried playlist
    // or stage-view information for the browser.
    bool mBrowserInfoRestored = false;

protected:
    // The names query of the characteristics panels: the characteristics of
    // the presets the joins and the condition select, in key order.
    // presetSource as in FilterClauses (empty: the preset table alone).
    // manyPresets: the condition is known to select a large share of the
    // presets, so each characteristic is better checked for one selected
    // preset than every selected preset's links looked up (same rows).
    std::string BuildCharacteristicNamesQuery(const std::string& joins, const std::string& where,
                                              const std::string& extraColumns, const std::string& prefix,
                                              const std::string& presetSource = {}, bool manyPresets = false) const;
    // The number of selected presets from which a characteristics names
    // query takes the per-characteristic form (a share of the preset rows).
    std::uint64_t ManyPresetsThreshold();
    // The queries of UpdateSmartFilledMatchingNames for the base condition;
    // rowsOfBase: the result rows of that condition will be at hand.
    MatchingNamesPlan PlanMatchingNames(const std::string& baseCondition, bool rowsOfBase);
    void ApplyMatchingNames(MatchingNames&& names);
    // filterPresetList's queries; the arguments are stored as the search state.
    PresetListRequest PlanPresetList(const std::string& text, std::int32_t mode, bool favoritesFirst,
                                     bool featuredOrder, std::int32_t column, bool descending, std::int32_t column2,
                                     bool descending2);
    // Calls plan with filterPresetList's arguments for the search state; the
    // store listing has its own mode and flags and keeps the user's.
    template <typename Plan>
    auto WithListedSearch(Plan&& plan);
    // The request of UpdatePresetList for the search state (the store listing's own mode and flags).
    PresetListRequest PlanPresetListUpdate();
    // The rows, the base condition and the matching names become the model's and the panels'.
    void ApplyPresetList(const PresetListRequest& request, PresetListResult&& result);
    // The view takes the model's rows.
    void ShowResults(bool reveal);
    // A posted request's result on the message thread.
    void OnPresetListReady(PresetListRequest&& request, PresetListResult&& result, bool failed);
    // Waits for the worker and drops what it would still hand back.
    void StopPresetListWorker();

    IBrowserPresetManager* mPresetManager;
    PresetBrowserModel mModel;
    std::array<bool, 6> mHardwareButtons{};
    bool mUpdatingList = false;
    bool mTreeBrowsing = false;
    std::string mLastBaseCondition;
    ActiveFilterList mActiveFilters;
    PacksController mPacksController;
    FilterTypesController mTypesController;
    FilterSubtypesController mSubtypesController;
    FilterCharacteristicsController mCharacteristicsController;
    FilterVariationsController mVariationsController;
    FilterDesignersController mDesignersController;
    PacksController mSoundBanksController;
    std::array<bool, 6> mControllerCapabilities{};
    float mStepRemainder = 0.0f;
    IPresetBrowserView* mBrowser = nullptr;
    IPresetBrowserView* mViewToAttach = nullptr;
    std::function<void()> mAttachView;
    bool mListAtOnce = false;
    std::string mDatabasePath;
    bool mBrowserOpen = false;
    bool mFilterCountsReady = false;
    IPresetToolbarView* mToolbar = nullptr;
    std::atomic<bool> mPopulationPending{false};
    std::atomic<bool> mDatabaseChanged{false};
    std::string mLastUpdateCounter = "0";
    bool mPopulating = false;
    // The start-up found another instance populating, or just done: timer 0
    // watches "DBUpdate" until it reads "0".
    bool mWaitForDbUpdate = false;
    std::unique_ptr<TagsController> mTagsController;
    bool mLoadingFromList = false;
    std::int32_t mInstrumentKey = OwnInstrumentIndex;
    bool mIsEffectProduct = false;
    // Message thread only: the newest run of the search, and the posted one awaited (0: none).
    std::uint64_t mListGeneration = 0;
    std::uint64_t mPendingGeneration = 0;
    std::uint64_t mPendingNamesGeneration = 0;
    std::unique_ptr<PresetListWorker> mListWorker;

public:
    // --- timer, population wiring, browsing, loading and stepping
    // The timer that calls timerCallback (not owned, outlives the
    // controller: the destructor stops it); set before Init.
    void SetTimer(IControllerTimer* timer) { mTimer = timer; }
    // The playlists this controller owns from now on (the one playlist
    // controller of the browser); destroyed after the population stopped.
    void AdoptPlaylists(std::unique_ptr<IBrowserPlaylists> playlists);
    IBrowserPlaylists* GetPlaylists() const { return mPlaylists; }
    // IPopulationHost: forwarded to the playlists (population thread).
    bool ImportLegacyPlaylists() override;
    void RemoveMissingPlaylists() override;
    IUserFilesController* GetUserFilesController() override;
    // Blocks until a population this controller started has ended; timer 0
    // still collects it and shows its rows.
    void WaitForPopulation() const
    {
        if (mPopulation)
            mPopulation->WaitUntilEnded();
    }
    bool IsPopulating() const { return mPopulating; }

    virtual void timerCallback(std::int32_t timerId);
    virtual std::int32_t SelectNextPreset(bool wrap);
    virtual std::int32_t SelectPreviousPreset(bool wrap);
    virtual bool IsPlaylistModeActive();
    void SelectResultRow(const PresetResultRow& row, const std::string& path);
    bool SelectResultByPath(const std::string& path);
    void LoadFirstResult();
    std::vector<std::string> GetSelectedPresetPaths();
    bool CheckSaveTarget(const SaveCheckRecord& target, const SaveCheckRecord& source, std::string& message);
    void FindPresetPaths(std::vector<std::pair<std::string, std::int32_t>>& found, const std::string& name,
                         const std::string& pack, std::int32_t instrumentKey);
    void CompletePresetNames(std::vector<std::string>& names, const std::string& prefix, const std::string& pack,
                             std::int32_t instrumentKey);
    void CompletePackNames(std::vector<std::string>& names, const std::string& prefix, const std::string& presetName,
                           std::int32_t instrumentKey);
    void CompleteInstrumentNames(std::vector<std::string>& names, const std::string& prefix,
                                 const std::string& presetName, const std::string& pack);
    void AnnounceBrowsing(const SBrowserRow& row);
    // Spoken when the plug-in's accessibility mode is on.
    void Announce(const std::string& text);

    // Browsing modes and the browsing tree.
    void SetBrowsingMode(std::int32_t mode, bool clearFilters);
    void AddLikedEntries();
    void AddPlaylistEntries();
    virtual SBrowserRow StartBrowsing();
    virtual SBrowserRow BrowseTree(BrowseStep step);
    virtual SBrowserRow EnterTreeNode(bool apply);
    virtual SBrowserRow BrowseBack();
    virtual SBrowserRow StopBrowsing(bool closePanels);
    // The preset manager's reserved browser value, which a hardware
    // controller follows: 1 browsing the presets, 0 the filter tree.
    void SetReservedBrowserValue(float value);
    virtual SBrowserRow GetBrowsingDisplay();
    void StepSibling(std::int32_t step);
    virtual bool SelectTypeShortcut(std::int32_t previous, std::int32_t shortcut);
    // Arrow keys: 1 up, 2 down, anything else another key.
    virtual bool HandleArrowKey(std::int32_t key);
    virtual bool RestartTreeBrowsingInPlaylist() { return true; }
    virtual std::string GetBrowsedItemLabel(const SBrowserRow& row);
    std::string GetCurrentPresetDisplayText() override;
    virtual std::string GetDisplayTextFor(const SBrowserRow& row);
    // What the preset manager shows on the hardware display after a load.
    bool IsBrowsingTreeShown() const override { return mTreeBrowsing; }
    bool IsBrowseButtonHeld() const override
    {
        return mHardwareButtons[kPreviousHeldButton] || mHardwareButtons[kNextHeldButton] ||
               mHardwareButtons[kValidateHeldButton];
    }
    std::string GetHardwareDisplayInfo(std::string& first, std::string& second) override;
    BrowsingNode& GetRootNode() { return mRootNode; }
    BrowsingNode* GetCurrentNode() const { return mCurrentNode; }
    bool IsTreeBrowsing() const { return mTreeBrowsing; }
    std::array<bool, 6>& GetControllerCapabilities() { return mControllerCapabilities; }

    // Preset loading and stepping.
    virtual bool SelectResultAt(std::int32_t index);
    virtual void NotifyPresetLoaded(std::int32_t slot);
    // The current preset is a toolbar's step still in its delay.
    bool IsStepWaiting() const;
    // The current preset becomes the manager's, chosen or not.
    void FollowLoadedPreset();
    std::int32_t RequestPresetLoad(const PresetLoadRequest& request);
    virtual SBrowserRow BrowseResults(BrowseStep step);
    virtual void LoadBrowsedResult();
    void StepPreset(std::int32_t step);
    void LoadBrowseCursor();
    virtual void StepBackward(bool force);
    virtual void StepForward(bool force);

    // IPresetLoaderBrowser.
    void SetPresetLastOpenTime(const std::string& path) override;
    void OnPresetLoaded(bool slotLoaded) override;
    // IPopulationListener: arrives on the population's thread.
    void OnPopulationFinished(const PopulationResult& result) override;
    // IPopulationHost.
    void OnPopulationProgress(float progress) override;

protected:
    // SetBrowsingMode changed the mode (the store then counts as closed).
    virtual void OnBrowsingModeChanged() {}
    void StartPopulation(bool async);
    // Asks a running population to stop and waits for it; the destructor's
    // first step. A subclass overriding what the population calls on its
    // thread (OnPopulationProgress, OnDatabasePopulated) calls it in its own
    // destructor.
    void StopPopulationAndWait();
    void RestartTimer(std::int32_t intervalMs);
    IBrowserLoadingManager* LoadingManager() const;
    IBrowserNavigationView* NavigationView() const;
    void AccumulateStep(BrowseStep& step);
    void SelectViewRow(std::int32_t index);
    void GoBackInTree();
    void MoveInTree(std::int32_t step, std::int32_t descendFlag);
    void EnterTree(std::int32_t levelCode, bool apply);
    void ApplyTreeSelection(bool apply);
    void ApplyNodeFilter();
    void RefreshTreeViews();
    void RefreshNodeView(BrowsingNode* node);
    // (selected row text, its song's name); selects the first preset row when none is.
    SBrowserRow PlaylistDisplay();
    // The instrument condition of the remote console lookups; false for a key
    // that is not one of the model's instruments.
    bool RemoteInstrumentCondition(std::int32_t instrumentKey, std::string& condition) const;

    IControllerTimer* mTimer = nullptr;
    IBrowserPlaylists* mPlaylists = nullptr;
    std::unique_ptr<IBrowserPlaylists> mOwnedPlaylists;
    // false: Init leaves the database as it is (tests of a generated
    // database whose preset files do not exist).
    bool mPopulateOnInit = true;
    BrowsingNode mRootNode;
    BrowsingNode* mCurrentNode = nullptr;
    std::string mLastAnnouncedPrefix;
    // Where the population looks; empty: the database file's folder and the
    // resources folder.
    PopulationOptions mPopulationOptions;
    std::atomic<float> mPopulationProgress{0.0f};
    // The population task, when one was started; stopped and waited for first.
    std::unique_ptr<PresetDatabasePopulationTask> mPopulation;

public:
    // --- editing, deleting and renaming presets and banks, liked presets
    // What the preset info view hands over for one edited preset; an empty
    // text keeps the preset's value.
    struct PresetEditRecord
    {
        std::string mName;
        std::string mBank;
        std::string mComment;
        std::string mPackKey;
        std::string mVariationKey;
        std::string mDesignerName;
        std::string mTypeKey;
        std::string mTypeName;
        std::string mSubtypeKey;
        std::string mSubtypeName;
        // "1": liked.
        std::string mFavorite;
        // An empty subtype name clears the preset's subtype instead of keeping it.
        bool mClearSubtype = false;
    };
    // What the editing operations tell the preset manager, the playlist
    // controller and the views beyond IBrowserPresetManager. Every member
    // does nothing by default.
    class IEditingHost
    {
    public:
        virtual ~IEditingHost() = default;
        // The manager's current preset is a playlist copy, and the file path
        // of the playlist controller's current row.
        virtual bool IsCurrentPresetPlaylistPreset() { return false; }
        virtual std::string GetPlaylistCurrentPresetPath() { return {}; }
        virtual void SetCurrentPresetIdentity(const PresetDataId& /*identity*/, std::int32_t /*instrumentKey*/) {}
        virtual void SetCurrentPresetFavorite(bool /*liked*/) {}
        // The toolbar's like button; false when the toolbar has none.
        virtual bool SetLikeButtonState(bool /*liked*/) { return false; }
        // The current preset's display text sent to the hardware controller.
        virtual void ShowCurrentPresetOnHardware() {}
        // The first list row of that name and type label gets the flag and the list repaints.
        virtual void SetResultRowLiked(const std::string& /*presetName*/, const std::string& /*typeLabel*/,
                                       bool /*liked*/)
        {}
        virtual void PostAccessibilityAnnouncement(const std::string& /*text*/) {}
    };
    // The presets root as canonical slash text (the database file's folder).
    std::string GetPresetsRootPath() const;

    // Rows of saved and scanned presets. AddPresetToDataBase: the row's key.
    std::int32_t AddPresetToDataBase(const PresetDataId& preset, const std::string& filePath, std::uint64_t lastSave,
                                     bool useTransaction);
    // The preset manager's form after a save: the file's own time, the second
    // flag opens a transaction.
    void AddPresetToDataBase(const PresetDataId& preset, const std::string& filePath, bool first,
                             bool useTransaction) override;
    std::string GetDatabaseFilePath() const override { return mDatabasePath; }
    std::string GetCurrentPlaylistPresetPath() override
    {
        return mPlaylists != nullptr ? mPlaylists->GetCurrentPresetPath() : std::string();
    }
    std::string GetCurrentPlaylistPresetName() override
    {
        return mPlaylists != nullptr ? mPlaylists->GetCurrentPresetName() : std::string();
    }
    bool IsPlaylistActive() const override
    {
        return const_cast<PresetBrowserController*>(this)->IsPlaylistModeActive();
    }
    std::int32_t GetBrowsingMode() const override { return mModel.mBrowsingMode; }
    // false when a characteristic has no key (linking stopped, an own transaction rolled back).
    bool LinkPresetToCharacteristics(const CharacteristicsMap& characteristics, const std::string& keyId,
                                     std::map<std::pair<std::string, std::string>, std::int32_t>& keys,
                                     bool useTransaction);
    void CheckVariationsOnDB();
    // Looks the variation name up again: a population may have given it a new key.
    void ApplyVariationFilter();
    // Edits one preset's file and row together; false when nothing was changed
    // (refused or failed, logged). Renames and bank moves never replace an
    // existing file.
    bool updatePreset(const PresetEditRecord& edit, const std::string& keyId, bool applyComment,
                      bool applyCharacteristics);
    void UpdateTimeLastOpen(const std::string& filePath);

    // Deleting and renaming.
    bool DeletePreset(const std::string& keyId, const std::string& filePath);
    bool RemovePresetFromDataBase(const std::string& filePath);
    // False also when files no row knows kept the bank's folder: the rows are gone, the folder is not.
    bool DeleteBank(const std::string& bankName);
    // False when a folder or file of the bank could not be removed; that ends it.
    bool DeleteBankContents(const std::string& bankName, std::int32_t instrumentKey);
    bool RenameBank(const std::string& oldName, const std::string& newName);
    // false when nothing was moved (refused, or a move failed and was undone).
    bool MoveBankFiles(const std::string& oldName, const std::string& newName);
    void SetFavorite(const std::string& keyId, bool liked, bool notifyHost, std::int32_t resultIndex,
                     bool updateDatabase);
    bool ToggleFavoriteOfCurrentPreset();

private:
    // --- editing state
    IEditingHost* EditingHost() const;
    // Not owned; null: the preset manager is told when it is an editing
    // host itself, else nobody.
    IEditingHost* mEditingHost = nullptr;

private:
    VELORAN_TESTS_LOOK_INSIDE;

public:
    // --- what the component's hardware controller commands reach
    // The filter focus of a hardware controller is tree browsing; the shift
    // button sets and clears it without moving in the tree.
    void SetTreeBrowsing(bool browsing) { mTreeBrowsing = browsing; }
    std::array<bool, 6>& GetHardwareButtons() { return mHardwareButtons; }
    // The prefix the last browsing announcement spoke.
    std::string& GetLastAnnouncedPrefix() { return mLastAnnouncedPrefix; }
};

// The (name, type name) rows of the characteristics that presets of
// instruments other than the excluded ones (a comma-separated key list) use,
// the vintage factory characteristic first, then by lower-case name.
std::string BuildCharacteristicsInUseQuery(const std::string& excludedInstrumentKeys);
// The lists one after the other in map order.
std::vector<std::string> FlattenListsByType(const CharacteristicsMap& lists);
} // namespace Veloran::JuceVeloranLib
