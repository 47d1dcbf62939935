// The store controller: construction, the folders, opening the store, the
// current pack, the pack lists and the store's preset list.
#include "juceveloranlib/src/SoundStore/SoundStoreController.h"

#include "basictools/Log.h"
#include "basictools/Timing.h"
#include "juceveloranlib/src/PresetBrowser/Database.h"
#include "juceveloranlib/src/SoundStore/StoreSql.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <random>
#include <system_error>

namespace Veloran::JuceVeloranLib
{
namespace fs = std::filesystem;

namespace
{
constexpr const char* kInitChannel = "init";
constexpr const char* kExitChannel = "exit";
constexpr const char* kDatabaseChannel = "database";

// The four pack lists get these same settings; the constructor gives each its own mListingMode
// after Init, which tells them apart.
SmartFilledControllerSettings PackListSettings(std::int32_t instrumentId)
{
    SmartFilledControllerSettings settings;
    settings.tableName = "Purchasable_Packs";
    settings.displayName = "Banks";
    settings.alias = "p";
    settings.conditionColumn = "instrument_id";
    settings.conditionValue = std::to_string(instrumentId);
    settings.sortNames = true;
    return settings;
}

SmartFilledControllerSettings GenreSettings(const char* table, const char* column, const char* displayName,
                                            const char* alias)
{
    SmartFilledControllerSettings settings;
    settings.tableName = table;
    settings.presetColumn = column;
    settings.displayName = displayName;
    settings.alias = alias;
    settings.sortNames = true;
    return settings;
}

// A NULL column arrives as a null pointer, and building a std::string from one is undefined
// behaviour, so it reads as empty text.
std::string Text(const char* value)
{
    return value != nullptr ? value : std::string();
}

// Exactly "1" counts as true; NULL, "0" and words such as "true" read as false.
bool Flag(const char* value)
{
    return value != nullptr && std::string(value) == "1";
}

int UnsignedCountCallback(void* data, int columnCount, char** values, char**)
{
    // Clamped before the cast, since a negative number would wrap to a huge unsigned one: "12"
    // gives 12, "-3" and unreadable text give 0.
    if (columnCount == 1 && values[0] != nullptr)
        *static_cast<std::uint64_t*>(data) = static_cast<std::uint64_t>(std::max(0, ParseDecimal32(values[0])));
    return 0;
}

// Reads the columns by position, so their order must match the SELECT in
// InitCurrentPresetPackInfo. Runs once for each row; a later row overwrites the plain fields.
int CurrentPackCallback(void* data, int columnCount, char** values, char**)
{
    if (columnCount < 14)
        return 0;
    PresetPackInfo& pack = *static_cast<PresetPackInfo*>(data);
    pack.mName = Text(values[0]);
    pack.mDescription = Text(values[1]);
    pack.mPrice = Text(values[2]);
    pack.mBasePrice = Text(values[3]);
    pack.mIsFree = Flag(values[4]);
    pack.mPresetCount = ParseDecimal32(values[5]);
    pack.mIconsFolder = Text(values[6]);
    pack.mProductId = ParseDecimal32(values[7]);
    // Parents are appended, not replaced: if two rows match the name, the record holds the parents
    // of both, sorted again by name, and a parent found in both appears twice.
    const auto parents = ParentsFromText(Text(values[8]));
    pack.mParents.insert(pack.mParents.end(), parents.begin(), parents.end());
    std::stable_sort(pack.mParents.begin(), pack.mParents.end(),
                     [](const auto& a, const auto& b) { return a.second < b.second; });
    pack.mBaseline = Text(values[9]);
    pack.mIsCurrentlyFree = Flag(values[10]);
    pack.mDiscount = Text(values[11]);
    pack.mSoundDesigner = Text(values[12]);
    // The product id is read above so that the message can name the pack. After a failed parse the
    // date keeps the not_a_date_time of the fresh record.
    const std::string issued = Text(values[13]);
    if (!ParseIssueDate(issued, pack.mIssueDate))
        VLOG(kDatabaseChannel, kLogError, "Invalid value for the field 'issued_on' of the pack ", pack.mProductId, ": ",
             issued, " is not a date.");
    return 0;
}

// Goes with the SELECT in GetPackInfo, whose column order differs from that of
// CurrentPackCallback: the price is column 1 here and column 2 there.
int PackDetailsCallback(void* data, int columnCount, char** values, char**)
{
    if (columnCount < 11)
        return 0;
    PresetPackInfo& pack = *static_cast<PresetPackInfo*>(data);
    pack.mName = Text(values[0]);
    pack.mPrice = Text(values[1]);
    pack.mBasePrice = Text(values[2]);
    pack.mIsFree = Flag(values[3]);
    pack.mIsCurrentlyFree = Flag(values[4]);
    pack.mPresetCount = ParseDecimal32(values[5]);
    pack.mIconsFolder = Text(values[6]);
    pack.mProductId = ParseDecimal32(values[7]);
    pack.mBaseline = Text(values[8]);
    pack.mDiscount = Text(values[9]);
    pack.mIsNew = Flag(values[10]);
    return 0;
}

// The callback takes a single data pointer, so this bundles the target vector and the controller.
// It owns neither; both must outlive the execute call.
struct StoreRowsRead
{
    std::vector<StoreResultListRow>* rows;
    SoundStoreController* controller;
};

int StoreRowCallback(void* data, int columnCount, char** values, char**)
{
    // A row narrower than 17 columns is skipped whole, although 11 is the highest index read
    // below.
    if (columnCount < 17)
        return 0;
    auto& read = *static_cast<StoreRowsRead*>(data);
    StoreResultListRow row;
    row.mPresetName = Text(values[1]);
    row.mTypeName = Text(values[2]);
    row.mPackName = Text(values[3]);
    row.mPresetKey = ParseDecimal32(values[4]);
    row.mFilePath = Text(values[5]);
    row.mSoundDesigner = Text(values[6]);
    // The row carries the instrument as an index, which the controller turns into the name shown
    // in the list.
    row.mInstrumentName = read.controller->GetInstrumentNameOfIndex(ParseDecimal32(values[11]));
    read.rows->push_back(std::move(row));
    return 0;
}

} // namespace

// Works on the path text alone and touches no disk. "/u/Presets/x.db" gives "/u/Presets" for the
// presets and "/u/Shared", "/u/Samples" and "/u/tmp" for the others.
StoreFolders StoreFolders::FromDatabasePath(const std::string& databasePath)
{
    StoreFolders folders;
    const fs::path presets = fs::path(databasePath).parent_path();
    folders.mPresets = presets.generic_string();
    const fs::path user = presets.parent_path();
    // A bare "x.db" has no parent, and the parent of "/" is "/" itself; in such cases the three
    // sibling folders stay empty, which MakeTemporaryFolder later reports as a missing user data
    // folder.
    if (!presets.empty() && !user.empty() && user != presets)
    {
        folders.mShared = (user / "Shared").generic_string();
        folders.mSamples = (user / "Samples").generic_string();
        folders.mTemporaryParent = (user / "tmp").generic_string();
    }
    return folders;
}

SoundStoreController::SoundStoreController(const std::string& databasePath, IBrowserPresetManager* presetManager,
                                           const std::vector<std::string>& instrumentNames)
    : PresetBrowserController(databasePath, presetManager, instrumentNames),
      mFolders(StoreFolders::FromDatabasePath(databasePath))
{
    // The two arrays are matched by index, so a list and its mode must keep the same place in
    // both.
    PurchasablePacksController* const lists[] = {&mPromotionPacks, &mAllPacks, &mLibraryPacks, &mFreePacks};
    const PackListingMode modes[] = {PackListingMode::Promotions, PackListingMode::All, PackListingMode::Library,
                                     PackListingMode::Free};
    for (std::size_t i = 0; i < std::size(lists); ++i)
    {
        lists[i]->Init(PackListSettings(mInstrumentKey), this);
        lists[i]->mFilterVisible = false;
        lists[i]->mListingMode = modes[i];
    }
    mGenresFilter.Init(GenreSettings("Genres", "sg.genre_id", "Genres", "g"), this);
    mSubgenresFilter.Init(GenreSettings("SubGenres", "ppg.subgenre_id", "Sub-Genres", "sg"), this);
    // A current list is set from the start, so the first refresh has one to ask for its selection,
    // even though nothing is selected yet.
    mCurrentPackList = &mAllPacks;
    MakeTemporaryFolder();
}

// The order matters: timers first, so that they start no further work, then the preset list worker
// and the population, and the temporary folder last, when they no longer run beside the deletion.
SoundStoreController::~SoundStoreController()
{
    for (const std::int32_t timer : {kCloseTimer, kDownloadRetryTimer, kInstallQueueTimer, kDelayedLoadTimer})
        StopStoreTimer(timer);
    StopPresetListWorker();
    // The browser's timer 0 stops here, before a population still running is waited for.
    StopPopulationAndWait();
    RemoveTemporaryFolder();
}

std::string SoundStoreController::GetContentKind()
{
    // Assembled at run time, as the companion's other keys are.
    return std::string("preset") + "_" + "pack";
}

// ---------------------------------------------------------------- folders

std::string MakeStoreTemporaryFolderPath(const std::string& parent)
{
    // An empty result means that no path could be found. Nothing is created here;
    // MakeTemporaryFolder does that with the path it gets.
    if (parent.empty())
        return {};
    static const char kDigits[] = "0123456789abcdef";
    std::random_device device;
    std::mt19937 generator(device());
    for (int attempt = 0; attempt < 64; ++attempt)
    {
        // Each percent sign becomes one random hex digit and the dashes stay, as in
        // "3f0a-91bc-0d2e-77c4". Sixteen digits of four bits make 64 random bits, so a second
        // attempt is rarely needed.
        std::string name = "%%%%-%%%%-%%%%-%%%%";
        for (char& c : name)
            if (c == '%')
                c = kDigits[generator() & 0xF];
        const fs::path candidate = fs::path(parent) / name;
        std::error_code error;
        // symlink_status does not follow links, so a link whose target is gone still counts as a
        // taken name.
        const fs::file_status status = fs::symlink_status(candidate, error);
        // The type is tested before the error code, because a missing path, the wanted outcome
        // here, may set the code as well.
        if (status.type() == fs::file_type::not_found)
            return candidate.generic_string();
        // Another error, such as denied access to the parent, would meet the next name too, so the
        // search ends. A name that exists just leads to a new attempt.
        if (error && status.type() != fs::file_type::not_found)
            return {};
    }
    return {};
}

// If no path is found the member stays empty; if the creation fails it keeps the path.
// EnsureTemporaryFolder relies on this to choose between a new name and another try at the same
// one.
void SoundStoreController::MakeTemporaryFolder()
{
    mTemporaryFolder = MakeStoreTemporaryFolderPath(mFolders.mTemporaryParent);
    if (mTemporaryFolder.empty())
    {
        VLOG(kInitChannel, kLogError, "SoundStoreController: failed to get temporary directory path: ",
             mFolders.mTemporaryParent.empty() ? std::string("no user data folder") : mFolders.mTemporaryParent);
        return;
    }
    std::error_code error;
    fs::create_directories(mTemporaryFolder, error);
    if (error)
    {
        VLOG(kInitChannel, kLogError, "SoundStoreController: failed to create temporary directory: ", error.message());
        return;
    }
    // The database names preset files by their canonical paths; the store
    // finds the rows of its downloads by this folder's.
    const fs::path canonical = fs::canonical(mTemporaryFolder, error);
    // If the canonical form can't be had, the path as first built stays in use.
    if (!error)
        mTemporaryFolder = canonical.generic_string();
}

// A folder that has vanished is made again under its old path, so that paths already derived from
// it, such as the download folders of packs, still hold.
void SoundStoreController::EnsureTemporaryFolder()
{
    if (mTemporaryFolder.empty())
    {
        MakeTemporaryFolder();
        return;
    }
    std::error_code error;
    if (fs::is_directory(mTemporaryFolder, error))
        return;
    fs::create_directories(mTemporaryFolder, error);
    if (error)
        VLOG(kInitChannel, kLogError, "SoundStoreController: failed to create temporary directory: ", error.message());
}

// Deletes this controller's own random folder with its contents and leaves the "tmp" parent in
// place. Failures are logged, not thrown, which matters because the destructor calls this.
void SoundStoreController::RemoveTemporaryFolder()
{
    if (mTemporaryFolder.empty())
        return;
    std::error_code error;
    if (fs::symlink_status(mTemporaryFolder, error).type() == fs::file_type::not_found)
        return;
    fs::remove_all(mTemporaryFolder, error);
    if (error)
        VLOG(kExitChannel, kLogError, "SoundStoreController: failed to delete temporary directory: ", error.message());
}

// Builds the path without creating the folder. Callers must test for an empty result, which stands
// for a missing temporary folder or a refused name.
std::string SoundStoreController::GetPackDownloadFolder(const std::string& packName) const
{
    // Pack names come from the companion: one plain component below the temporary folder.
    if (mTemporaryFolder.empty() || !IsValidStorePackName(packName))
        return {};
    return (fs::path(mTemporaryFolder) / packName).generic_string();
}

std::string SoundStoreController::GetCurrentPackDownloadFolder() const
{
    // Product id 0 is the default of a fresh record, so a current name whose row was not found in
    // the table gets no folder.
    return mCurrentPackInfo.mProductId == 0 ? std::string() : GetPackDownloadFolder(mCurrentPackName);
}

// While the store is open, this widens the browser's condition so that hidden presets are listed
// too when they lie in the temporary folder. When the range can't be built, the plain condition
// stands.
std::string SoundStoreController::GetHiddenCondition(bool namesMode)
{
    const std::string plain = PresetBrowserController::GetHiddenCondition(namesMode);
    if (!mStoreOpened || namesMode || mTemporaryFolder.empty())
        return plain;
    std::error_code error;
    const bool exists = fs::is_directory(mTemporaryFolder, error);
    if (error)
        VLOG(kInitChannel, kLogError, "SoundStoreController: temporary directory error: ", error.message());
    std::string from;
    std::string to;
    // "0" is the character right after "/", so the range holds just the paths below the folder:
    // for "/u/tmp/ab", the path "/u/tmp/ab/x" is inside, while "/u/tmp/abc/x" sorts after the
    // upper bound.
    if (!exists || !TrySqlText(mTemporaryFolder + "/", from) || !TrySqlText(mTemporaryFolder + "0", to))
        return plain;
    // A byte-wise prefix range: no character of the folder acts as a pattern.
    return "(pi.hide_in_browser = 0 OR (pi.file_path >= " + from + " AND pi.file_path < " + to + "))";
}

// ---------------------------------------------------------------- views

void SoundStoreController::ForgetStoreViews()
{
    // The views are not owned here, so the pointers are dropped without deleting anything. Methods
    // such as RefreshPackLists test mSoundStore for null and go on without a view.
    mPanelInitialised = false;
    mSoundStore = nullptr;
    mPackInfoViewer = nullptr;
    for (SmartFilledController* controller : std::initializer_list<SmartFilledController*>{
             &mPromotionPacks, &mAllPacks, &mLibraryPacks, &mFreePacks, &mGenresFilter, &mSubgenresFilter})
        controller->DetachComponents();
}

void SoundStoreController::SendStoreEvent(const std::string& event, const std::string& packName)
{
    if (mHost != nullptr)
        mHost->SendStatsEvent("Store", event, nlohmann::json(packName), 1);
}

// A default json value is null, so an event without a pack differs from one with an empty pack
// name.
void SoundStoreController::SendStoreEvent(const std::string& event)
{
    if (mHost != nullptr)
        mHost->SendStatsEvent("Store", event, nlohmann::json(), 1);
}

// ---------------------------------------------------------------- opening and closing

void SoundStoreController::SetStoreOpened(bool shown)
{
    if (!shown)
    {
        // Closing is only scheduled: mStoreOpened stays true here, and an opening that comes
        // before the timer fires cancels it below.
        StartStoreTimer(kCloseTimer, 20);
        return;
    }
    StopStoreTimer(kCloseTimer);
    // Set before the refreshes, because GetHiddenCondition adds the downloaded presets, and
    // PurchasablePackSelected accepts a selection, only while this is true.
    mStoreOpened = true;
    if (!mStoreStarted)
    {
        // Set before the host is called: its answer runs RefreshPackLists, which stops after the
        // first list while this flag is false.
        mStoreStarted = true;
        // The host answers with SyncPurchasablePacks and RefreshPackLists, so
        // the count below already holds the packs offered now.
        if (mHost != nullptr)
            mHost->LoadStoreContent();
    }
    RefreshPackLists();

    // A loaded preset may hold unsaved edits, so it is written to a temporary file and that path
    // is remembered. Without one, the path of the browser's current preset is enough.
    mRestoreFromPresetManager = mHost != nullptr && mHost->IsPresetLoaded();
    if (mRestoreFromPresetManager)
    {
        std::string path;
        mHost->SaveEditedPresetToTemporaryFile(path, 0);
        mPresetToRestore = path;
    }
    else
        mPresetToRestore = mModel.mCurrentPresetPath;

    // Counts products, not rows, and over every instrument: a pack offered for two instruments has
    // two rows but counts once. The count stays 0 if the query yields nothing.
    std::uint64_t count = 0;
    mModel.mDatabase.execute("SELECT COUNT(DISTINCT pp.product_id) FROM Purchasable_Packs pp", UnsignedCountCallback,
                             &count);
    if ((GetAttachedBrowser() != nullptr || IsViewWaiting()) && mHost != nullptr)
        mHost->SetPreferenceValue("Pref_SoundStore_PacksViewedCount", static_cast<float>(count), false, 0);
    // The value 1 tells the view that there are still no packs to show.
    if (mSoundStore != nullptr)
        mSoundStore->EmitIntSignal("StoreInitializing", count == 0 ? 1 : 0);
    if (mCurrentPackList != nullptr && !mCurrentPackList->GetSelectedSet().empty())
        mCurrentPackList->ClearSelection(true);
    SendStoreEvent("Open");
}

// Just stores the choice; the next RefreshStorePresetList applies it and maps a column outside its
// table to the name.
void SoundStoreController::SetSortOrder(std::int32_t column, bool ascending)
{
    mSortColumn = column;
    mSortAscending = ascending;
}

// ---------------------------------------------------------------- the current pack

void SoundStoreController::OnFilterSelectionChanged(SmartFilledController& controller)
{
    // Controllers are told apart by address. One that is neither a pack list nor a genre filter
    // belongs to the browser itself and ends in UpdatePresetList below.
    for (PurchasablePacksController* list : {&mAllPacks, &mLibraryPacks, &mPromotionPacks, &mFreePacks})
        if (&controller == list)
        {
            PurchasablePackSelected(*list);
            return;
        }
    if (&controller == &mGenresFilter || &controller == &mSubgenresFilter)
    {
        // Genres narrow the packs, not the presets directly; the refresh of the packs also renews
        // the preset list when it runs to its end.
        RefreshPackLists();
        return;
    }
    UpdatePresetList(true, true);
}

void SoundStoreController::RemoveFromStoreFilters(const std::string& name)
{
    if (mSoundStore == nullptr)
        return;
    // The first filter with the name selected wins and the loop stops, so a genre and a pack that
    // share a name need two calls.
    for (SmartFilledController* filter : std::initializer_list<SmartFilledController*>{
             &mGenresFilter, &mSubgenresFilter, &mPromotionPacks, &mAllPacks, &mLibraryPacks, &mFreePacks})
        if (filter->IsSelected(name))
        {
            filter->ToggleSelected(name, true, true);
            return;
        }
}

void SoundStoreController::SelectStoreRow(const std::string& name)
{
    if (mSoundStore != nullptr)
        mSoundStore->SelectPresetByName(name);
}

void SoundStoreController::FilterByName(const std::string& name)
{
    if (mSoundStore == nullptr)
        return;
    // The reset comes first because it clears the search text and the genres; otherwise the name
    // looked for below could be missing from a narrowed list.
    ResetStoreView();
    // Tested again because the reset calls into the view, and ForgetStoreViews may have cleared
    // the pointer meanwhile.
    if (mSoundStore == nullptr)
        return;
    for (SmartFilledController* filter :
         std::initializer_list<SmartFilledController*>{&mGenresFilter, &mSubgenresFilter})
    {
        const std::vector<std::string>& names = filter->GetNames();
        if (std::find(names.begin(), names.end(), name) != names.end())
        {
            // Genres are tried before sub-genres and both before packs, so a genre wins over a
            // pack of the same name.
            filter->SetSelection({name}, true);
            return;
        }
    }
    SelectInFirstPackList(name);
}

// Needs a store view: mSoundStore is used without a test, and FilterByName checks it before
// calling.
void SoundStoreController::ResetStoreView()
{
    mBankFilterText.clear();
    mSoundStore->ClearSearchBar();
    // Clearing the genres clears their sub-genres too.
    mGenresFilter.ClearSelection(false);
    for (PurchasablePacksController* list : {&mPromotionPacks, &mAllPacks, &mLibraryPacks, &mFreePacks})
        if (list != mCurrentPackList)
            list->ClearSelection(false);
    // The current pack's page closes as when its selection is clicked away.
    if (mCurrentPackList != nullptr && !mCurrentPackList->GetSelectedSet().empty())
        mCurrentPackList->ClearSelection(true);
    // The search text and the genres were cleared without a refresh of their own, so the lists are
    // rebuilt once here.
    RefreshPackLists();
}

// A pack is usually in more than one list; one found in both the full and the free list is
// selected through the full one. A name found in none leaves the selections as they were.
void SoundStoreController::SelectInFirstPackList(const std::string& packName)
{
    for (PurchasablePacksController* list : {&mAllPacks, &mLibraryPacks, &mPromotionPacks, &mFreePacks})
    {
        const std::vector<std::string>& names = list->GetNames();
        if (std::find(names.begin(), names.end(), packName) != names.end())
        {
            list->SetSelection({packName}, true);
            return;
        }
    }
}

// Makes the pack selected in the given list the current one: record, state, preset rows and page
// follow in that order. An emptied selection ends in kStoreNoPack instead.
void SoundStoreController::PurchasablePackSelected(PurchasablePacksController& list)
{
    CTiming timing("[SoundStore] PurchasablePackSelected", 2, true);
    if (list.GetSelectedSet().empty())
    {
        RefreshStorePresetList();
        SetStoreState(kStoreNoPack);
        return;
    }
    // One pack list at a time keeps a selection. The other is cleared with false, unlike the
    // clearing in ResetStoreView that is meant to close the page.
    if (mCurrentPackList != nullptr && mCurrentPackList != &list)
        mCurrentPackList->ClearSelection(false);
    mCurrentPackList = &list;
    if (!mStoreOpened)
    {
        // With the store closed the selection is taken back before it can change the current pack;
        // the list itself still becomes the current one.
        list.ClearSelection(false);
        return;
    }
    const std::string candidate = *list.GetSelectedSet().begin();
    if (candidate == mCurrentPackName)
    {
        // The same pack through another list: its page starts again, its state stays.
        RefreshStorePresetList();
        if (mSoundStore != nullptr)
        {
            mSoundStore->ResetPackPage();
            mSoundStore->SelectFirstPreset();
        }
        return;
    }
    mCurrentPackName = candidate;
    SendStoreEvent("Selected", candidate);
    // Reads the selection of mCurrentPackList, so that member must be set before this call, and
    // the record must be filled before the state changes.
    InitCurrentPresetPackInfo();
    SetStoreState(kStorePackSelected);
    // A wish to install belongs to the pack selected before and must not carry over to this one.
    mInstallWhenReady = false;
    // The rows are renewed before SelectFirstPreset, which would otherwise pick a preset of the
    // previous pack.
    RefreshStorePresetList();
    if (mSoundStore != nullptr)
    {
        mSoundStore->ResetPackPage();
        mSoundStore->SelectFirstPreset();
    }
    AdvanceCurrentPack();
}

void SoundStoreController::InitCurrentPresetPackInfo()
{
    CTiming timing("[SoundStore] InitCurrentPresetPackInfo", 2, true);
    // The record is replaced whole, since CurrentPackCallback appends parents and would add them
    // to those of the previous pack. If no row matches, the product id stays 0.
    mCurrentPackInfo = PresetPackInfo();
    if (mCurrentPackList == nullptr || mCurrentPackList->GetSelectedSet().empty())
        return;
    const std::string name = *mCurrentPackList->GetSelectedSet().begin();
    mModel.mDatabase.execute("SELECT name, description, price, base_price, is_free, preset_count, icons_folder, "
                             "product_id, parents, baseline, is_currently_free, discount, sound_designer, issued_on "
                             "FROM Purchasable_Packs WHERE name=? AND instrument_id=?",
                             {name, mInstrumentKey}, CurrentPackCallback, &mCurrentPackInfo);
    // Must follow the query above, which supplies the product id.
    mModel.mDatabase.execute("SELECT DISTINCT name FROM Purchasable_Packs_Preview WHERE product_id=?",
                             {mCurrentPackInfo.mProductId}, CollectValuesCallback, &mCurrentPackInfo.mPreviews);
    // The subscript adds an entry for a product not seen before, with the value 0, which is
    // kPackStatusNone.
    mCurrentPackInfo.mStatus = mPackStatuses[mCurrentPackInfo.mProductId];
}

// ---------------------------------------------------------------- the lists

void SoundStoreController::BuildStoreSearchColumns(const std::string& searchText, const std::string& alias,
                                                   SqlFragment& columns, SqlFragment& condition)
{
    const std::string pattern = SearchLikeValue(searchText);
    // A row that matches no field gets NULL from the CASE, which the condition treats as false, so
    // one expression both ranks and filters.
    condition = SqlFragment(" WHERE search_found ");
    columns = SqlFragment(", CASE");
    const char* const fields[] = {"name", "baseline", "sound_designer", "description", "parents"};
    // The first matching field decides the rank: a hit in name and description gives 1, in
    // description alone 4. Ranks start at 1 because 0 would count as false in the condition. The
    // pattern is bound once per field, while the alias goes into the SQL text and must be a fixed
    // identifier.
    for (std::size_t i = 0; i < std::size(fields); ++i)
        columns += SqlFragment(" WHEN REPLACE(LOWER(" + alias + "." + fields[i] + "), ' ', '') LIKE ? THEN " +
                                   std::to_string(i + 1),
                               {pattern});
    columns += SqlFragment(" END search_found ");
}

void SoundStoreController::RefreshPackLists()
{
    if (mSoundStore != nullptr)
        mSoundStore->EmitIntSignal("StoreInitializing", IsPopulating() ? 1 : 0);
    const bool searching = !mBankFilterText.empty();
    const bool filtering = !mGenresFilter.GetSelectedSet().empty() || !mSubgenresFilter.GetSelectedSet().empty();
    // Rank 1 is a hit in the name, so ascending order puts those packs first.
    const std::string leading = searching ? " search_found ASC" : std::string();
    mAllPacks.mLeadingOrder = leading;
    mLibraryPacks.mLeadingOrder = leading;
    mFreePacks.mLeadingOrder = leading;

    SqlFragment rank;
    SqlFragment search;
    if (searching)
        BuildStoreSearchColumns(mBankFilterText, "pp", rank, search);
    std::string genres;
    std::string unusedJoins;
    mGenresFilter.AppendCondition(" OR ", genres, unusedJoins);
    // The search condition brings its own WHERE, so the genre condition joins it with AND, or
    // opens with WHERE when there is no search.
    SqlFragment full = search;
    if (!genres.empty())
        full += (search.empty() ? " WHERE " : " AND ") + genres;

    // Filled before the two early returns below, so the full list is current even before the first
    // opening and during a population.
    mAllPacks.FillNames(mAllPacks.BuildListingQuery(full, "pp", rank, ""));
    if (!mStoreStarted)
    {
        if (mSoundStore != nullptr)
            mSoundStore->UpdateNewPackCounts();
        return;
    }
    // During a population the remaining lists and the preset rows keep their contents, and the
    // promotions are hidden.
    if (IsPopulating())
    {
        if (mSoundStore != nullptr)
        {
            mSoundStore->EmitIntSignal("ShowPromos", 0);
            mSoundStore->SetCollectionView(false, false);
        }
        return;
    }
    mPromotionPacks.FillNames(mPromotionPacks.BuildListingQuery(full, "pp", rank, ""));
    // The library and free lists follow the search but not the chosen genres, unlike the full and
    // promotion lists.
    mLibraryPacks.FillNames(mLibraryPacks.BuildListingQuery(search, "pp", rank, ""));
    mFreePacks.FillNames(mFreePacks.BuildListingQuery(search, "pp", rank, ""));
    // The genre filters get the search without the genre selection, so choosing one genre does not
    // remove the others from the choice.
    mGenresFilter.FillNames(mGenresFilter.BuildGenreQuery("", search, "g", rank, ""));
    mSubgenresFilter.FillNames(mSubgenresFilter.BuildSubgenreQuery("", search, "sg", rank, ""));

    if (mSoundStore != nullptr)
    {
        const bool hasPacks = !mAllPacks.GetNames().empty();
        // Promotions give way to results: they show when there is no search, no chosen genre or
        // sub-genre, and at least one promoted pack.
        if (!searching && !filtering && !mPromotionPacks.GetNames().empty())
        {
            mSoundStore->EmitIntSignal("ShowPromos", 1);
            mSoundStore->SetCollectionView(hasPacks, false);
        }
        else
        {
            mSoundStore->EmitIntSignal("ShowPromos", 0);
            if (searching || filtering)
                mSoundStore->SetCollectionView(true, true);
            else
                mSoundStore->SetCollectionView(hasPacks, false);
        }
    }
    RefreshStorePresetList();
}

// Without a view or a result list there are no rows to speak of, so the answer is true.
bool SoundStoreController::StorePresetListIsEmpty() const
{
    IStoreResultList* list = mSoundStore != nullptr ? mSoundStore->GetResultList() : nullptr;
    return list == nullptr || list->GetRows().empty();
}

void SoundStoreController::RefreshStorePresetList()
{
    // The rows shown so far stay until a refresh after the population.
    if (IsPopulating())
        return;
    IStoreResultList* list = mSoundStore != nullptr ? mSoundStore->GetResultList() : nullptr;
    if (mCurrentPackList == nullptr || mCurrentPackList->GetSelectedSet().empty())
    {
        if (list != nullptr)
            list->SetRows({});
        return;
    }
    std::string condition;
    std::string joins;
    mCurrentPackList->AppendCondition(" OR ", condition, joins);
    std::string where = condition.empty() ? std::string() : " WHERE " + condition;
    // Passing false asks for the preset form of the condition, which lets in the hidden presets of
    // the temporary folder while the store is open.
    const std::string browsable = GetHiddenCondition(false);
    if (!browsable.empty())
        where += (where.empty() ? " WHERE " : " AND ") + browsable;
    // The column name comes from this fixed table, so the stored number can't put other text into
    // the SQL: 2 sorts by "i.name", while -1 or 9 falls back to "pi.name".
    static const char* const kSortColumns[] = {"pi.name", "sd.name", "i.name", "t.name"};
    const std::size_t column =
        mSortColumn >= 0 && mSortColumn < 4 ? static_cast<std::size_t>(mSortColumn) : std::size_t(0);
    const std::string order =
        std::string(" ORDER BY ") + kSortColumns[column] + " " + (mSortAscending ? "ASC" : "DESC");
    const std::string query = BuildSearchColumns("") + FullJoins(mInstrumentKey) + joins + where + order;

    std::vector<StoreResultListRow> rows;
    StoreRowsRead read{&rows, this};
    mModel.mDatabase.execute(query, StoreRowCallback, &read);
    // The list takes the rows in query order, so the sorting is done by the ORDER BY alone.
    if (list != nullptr)
        list->SetRows(rows);
}

void SoundStoreController::OpenPackPage(const std::string& packName)
{
    if (mSoundStore == nullptr)
        return;
    RefreshPackLists();
    if (mSoundStore == nullptr)
        return;
    // The signal goes out before the selection, because PurchasablePackSelected discards a
    // selection made while the store is closed.
    mSoundStore->EmitSignal("OpenStore");
    SelectInFirstPackList(packName);
}

// An unknown name gives a record with default fields and product id 0. Fields outside the query,
// such as description, parents and previews, stay empty.
PresetPackInfo SoundStoreController::GetPackInfo(const std::string& packName)
{
    PresetPackInfo pack;
    mModel.mDatabase.execute("SELECT name, price, base_price, is_free, is_currently_free, preset_count, icons_folder, "
                             "product_id, baseline, discount, is_new FROM Purchasable_Packs WHERE name=? AND "
                             "instrument_id = ?",
                             {packName, mInstrumentKey}, PackDetailsCallback, &pack);
    // The status is worked out when the map has none and reused afterwards. The lookup that
    // follows uses find, so a product still without a status adds no entry and keeps the default.
    if (mPackStatuses.count(pack.mProductId) == 0)
        UpdatePackStatus(pack.mProductId);
    const auto status = mPackStatuses.find(pack.mProductId);
    if (status != mPackStatuses.end())
        pack.mStatus = status->second;
    return pack;
}

std::vector<std::string> SoundStoreController::GetPackPresetNames(const std::string& packName)
{
    // Names come from the offer's own table, so they don't depend on the pack's files being
    // present. A name listed twice appears once, and an unknown pack gives an empty vector.
    std::vector<std::string> names;
    mModel.mDatabase.execute("SELECT DISTINCT ppp.name FROM Purchasable_Packs_Presets ppp INNER JOIN Purchasable_Packs "
                             "pp ON pp.product_id = ppp.product_id WHERE pp.name = ? AND pp.instrument_id = ? ORDER "
                             "BY ppp.name",
                             {packName, mInstrumentKey}, CollectFirstColumnCallback, &names);
    return names;
}

void SoundStoreController::MarkAllPacksSeen()
{
    // There is no instrument condition, so the mark goes from the packs of every instrument, and
    // the counts are renewed afterwards to match.
    mModel.mDatabase.execute("UPDATE Purchasable_Packs SET is_new=0", nullptr, nullptr);
    if (mSoundStore != nullptr)
        mSoundStore->UpdateNewPackCounts();
}

void SoundStoreController::OnCurrentPackAction()
{
    // Acts just on kPackStatusInstall, so a click while the pack is working or already installed
    // does nothing.
    if (mPackStatuses[mCurrentPackInfo.mProductId] == kPackStatusInstall)
        InstallCurrentPack();
}

void SoundStoreController::OnPackAction(const std::string& packName)
{
    const std::int32_t productId = GetPackProductId(packName);
    // Decides by whether the pack is installed, not by its status code as OnCurrentPackAction
    // does, and works for a pack that isn't the current one.
    if (!IsPackInstalled(packName))
        InstallPack(productId, packName);
}
} // namespace Veloran::JuceVeloranLib
