// The controller's timer 0 (collecting the population and following other
// instances through the status rows), the population wiring, stepping
// through the results, the save checks and the remote console lookups.
#include "basictools/Log.h"
#include "juceveloranlib/src/PresetBrowser/Database.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserController.h"

#include <chrono>
#include <exception>
#include <initializer_list>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
namespace
{
constexpr const char* kDatabaseChannel = "database";
// The three intervals are in milliseconds. The two shorter ones set the wait for the first tick
// after StartPopulation; every tick of timer 0 then goes over to kTimerPeriod.
constexpr std::int32_t kFirstAsyncInterval = 1000;
constexpr std::int32_t kOtherInstanceInterval = 500;
constexpr std::int32_t kTimerPeriod = 5000;

std::string JoinKeys(const std::vector<std::string>& keys)
{
    std::string joined;
    for (const std::string& key : keys)
    {
        if (!joined.empty())
            joined += ", ";
        std::string literal;
        if (TrySqlKey(key, literal))
            joined += literal;
    }
    // The text is placed inside IN ( ), so without any keys a 0 stands in to keep one element in
    // the list.
    return joined.empty() ? "0" : joined;
}

// (text, integer) rows of two columns.
int PathAndKeyCallback(void* data, int columnCount, char** values, char** /*names*/)
{
    auto* rows = static_cast<std::vector<std::pair<std::string, std::int32_t>>*>(data);
    if (columnCount < 2 || values == nullptr || values[0] == nullptr)
        return 0;
    std::string literal;
    std::int32_t key = 0;
    // Unlike a missing path, a key that is NULL or refused by TrySqlKey does not drop the row; the
    // path is listed with key 0.
    if (values[1] != nullptr && TrySqlKey(values[1], literal))
        key = static_cast<std::int32_t>(std::stoll(literal));
    rows->emplace_back(values[0], key);
    return 0;
}

// Every non-NULL value of the first column.
int NonNullFirstColumnCallback(void* data, int columnCount, char** values, char** /*names*/)
{
    // Names are appended in row order and duplicates are kept, so sorting and DISTINCT are the
    // query's task.
    auto* names = static_cast<std::vector<std::string>*>(data);
    if (columnCount >= 1 && values != nullptr && values[0] != nullptr)
        names->emplace_back(values[0]);
    return 0;
}

// Quotes every text; false when one cannot become a literal (a NUL in it).
bool QuoteAll(std::initializer_list<std::pair<const std::string*, std::string*>> texts)
{
    // Stops at the first text that is refused, leaving the later literals unset; the callers
    // return without using any of them.
    for (const auto& [text, literal] : texts)
        if (!TrySqlText(*text, *literal))
            return false;
    return true;
}
} // namespace

// ---------------------------------------------------------------- population

void PresetBrowserController::StartPopulation(bool async)
{
    if (!mPopulateOnInit)
        return;
    // One task at a time: while a task is still to be collected by timer 0, a further call changes
    // nothing.
    if (mPopulation && mPopulation->HasTask())
        return;
    // A copy, so the values of this run do not alter the stored options.
    PopulationOptions options = mPopulationOptions;
    options.mInstrumentKey = static_cast<std::uint32_t>(mInstrumentKey);
    options.mDatabaseExisted = mDatabaseExisted;
    // A previous task is collected (its destructor waits) before the new one starts.
    mPopulation.reset();
    mPopulation = std::make_unique<PresetDatabasePopulationTask>(mModel, options, this, this);
    // Both flags are set before Start, because the worker may already clear mPopulationPending
    // through OnPopulationFinished while Start is returning; setting it afterwards would undo
    // that.
    mPopulationPending = true;
    mPopulating = true;
    switch (mPopulation->Start(async))
    {
    case PresetDatabasePopulationTask::StartResult::Started:
        // The result is collected by timerCallback, first looked for after one second.
        RestartTimer(kFirstAsyncInterval);
        break;
    case PresetDatabasePopulationTask::StartResult::OtherInstancePopulating:
        // Another instance does the work here, so there is no worker of our own to collect.
        // mWaitForDbUpdate makes the timer read the status row until it says "0".
        mPopulating = mPopulation->IsPopulating();
        mPopulationPending = mPopulating;
        mWaitForDbUpdate = true;
        RestartTimer(kOtherInstanceInterval);
        break;
    case PresetDatabasePopulationTask::StartResult::RanSynchronously:
        // The work is complete when Start returns, so the flags and the filter are settled here
        // instead of in the timer, which is not started.
        mPopulating = false;
        mPopulationPending = false;
        ApplyVariationFilter();
        break;
    }
}

void PresetBrowserController::StopPopulationAndWait()
{
    // The timer goes first, so that no further tick is scheduled for a task that is being taken
    // down.
    if (mTimer != nullptr)
        mTimer->StopTimer(0);
    if (mPopulation)
    {
        // Asked before the reset, because the destructor waits and would otherwise sit through the
        // rest of the population.
        mPopulation->RequestStop();
        // The task's destructor waits for the worker; nothing it reports is used.
        mPopulation.reset();
    }
}

void PresetBrowserController::RestartTimer(std::int32_t intervalMs)
{
    // Without a timer nothing is scheduled, and neither collecting nor following other instances
    // takes place.
    if (mTimer != nullptr)
        mTimer->StartTimer(0, intervalMs);
}

void PresetBrowserController::OnPopulationFinished(const PopulationResult& result)
{
    // The worker's thread: only atomics here; timer 0 collects the rest.
    if (result.mDatabaseChanged)
        mDatabaseChanged.store(true);
    // Stored after mDatabaseChanged, so a thread that sees the population as no longer pending
    // also sees that the database changed.
    mPopulationPending.store(false);
}

void PresetBrowserController::OnPopulationProgress(float progress)
{
    mPopulationProgress.store(progress);
}

bool PresetBrowserController::processPresetsFiles(const std::string& folder, KnownPresetFiles& known,
                                                  const std::string& packName, bool hidden)
{
    // Runs in the calling thread with a populator and flags of its own, independent of any
    // background task.
    PopulationFlags flags;
    PopulationOptions options = mPopulationOptions;
    options.mInstrumentKey = static_cast<std::uint32_t>(mInstrumentKey);
    PresetDatabasePopulator populator(mModel, flags, options, this);
    const bool queued = populator.processPresetsFiles(folder, known, packName, hidden);
    // The local flags vanish on return, so a change is carried over to the member, where the next
    // tick of timer 0 finds it and refreshes the lists.
    if (flags.mDatabaseChanged.load())
        mDatabaseChanged = true;
    return queued;
}

void PresetBrowserController::LoadKnownPresetFiles(KnownPresetFiles& known, std::uint32_t instrumentKey)
{
    PopulationFlags flags;
    PresetDatabasePopulator populator(mModel, flags, mPopulationOptions, this);
    populator.LoadKnownPresetFiles(known, instrumentKey);
}

void PresetBrowserController::RemoveMissingPresetFiles()
{
    PopulationFlags flags;
    PresetDatabasePopulator populator(mModel, flags, mPopulationOptions, this);
    // A non-zero result marks the database as changed; the lists are not refreshed here but on the
    // next tick.
    if (populator.RemoveMissingPresetFiles() != 0)
        mDatabaseChanged = true;
}

// ---------------------------------------------------------------- timer 0

void PresetBrowserController::timerCallback(std::int32_t timerId)
{
    // A tick handles the first case that applies: collect our finished task, show changed rows,
    // wait for a running task, leave the store listing alone, or look at the status rows written
    // by other instances.
    if (timerId != 0)
        return;
    // Done before the work, so that every early return and every exception below leaves the timer
    // at the slow interval.
    RestartTimer(kTimerPeriod);
    try
    {
        IBrowserLoadingManager* manager = LoadingManager();
        if (mPopulation && mPopulation->HasTask())
        {
            // A wait of zero only polls, so the tick does not block on the worker. If the task is
            // not done, control goes on to the change test below, which can show rows while the
            // worker still runs.
            if (mPopulation->TryCollect(std::chrono::milliseconds(0)))
            {
                mPopulating = false;
                mPopulationPending = false;
                // The worker only wrote the Variations rows; the filter is ours.
                ApplyVariationFilter();
                // Taken before mDatabaseChanged is cleared further down. Either source is enough:
                // the task's own result, or a change noted by other controller methods.
                const bool changed = mPopulation->GetLastResult().mDatabaseChanged || mDatabaseChanged.load();
                if (manager != nullptr)
                    manager->OnPresetDatabaseUpdated();
                mTagsController->ReloadTags();
                if (IBrowserNavigationView* view = NavigationView())
                    view->RefreshTagList();
                AddLikedEntries();
                mDatabaseChanged = false;
                // A population that ended between two ticks still shows its rows.
                if (changed)
                {
                    UpdateSmartFilledControllers(false);
                    UpdatePresetList(true, true);
                }
                return;
            }
        }
        // exchange reads and clears the task's flag in one step, so a change the worker reports
        // right afterwards is kept for the next tick.
        if (mDatabaseChanged.load() || (mPopulation && mPopulation->GetFlags().mDatabaseChanged.exchange(false)))
        {
            UpdateSmartFilledControllers(false);
            // Cleared before the list is rebuilt; a change reported during UpdatePresetList sets
            // it again and is handled on the next tick.
            mDatabaseChanged = false;
            UpdatePresetList(true, true);
            return;
        }
        // While our own worker is busy, its flags drive the refresh and the status rows are not
        // consulted.
        if (mPopulation && mPopulation->HasTask())
            return;
        // The store's listing owns the browser while it is shown.
        if (mPresetManager != nullptr && mPresetManager->IsStoreListingShown())
            return;

        std::string counter;
        std::uint64_t timestamp = 0;
        // GetStatus answers 0 on success. A failed read never counts as a changed counter and
        // leaves the remembered one alone.
        const bool counterRead = mModel.GetStatus(kUpdateCounterStatusName, counter, timestamp) == 0;
        const bool counterChanged = counterRead && counter != mLastUpdateCounter;
        bool populationDone = false;
        // The second status row is read only while a population is awaited; its text "0" means
        // that it has ended.
        if (mPopulating || mWaitForDbUpdate)
        {
            std::string update;
            populationDone = mModel.GetStatus(kDbUpdateStatusName, update, timestamp) == 0 && update == "0";
        }
        if (counterChanged || populationDone)
        {
            // Remembering the value makes each change count once: with "4" stored, reading "5"
            // triggers a refresh, and a further "5" on the next tick does nothing.
            if (counterRead)
                mLastUpdateCounter = counter;
            // The end of a population is passed to the manager. A counter that merely moved
            // refreshes the smart filled controllers instead.
            if (populationDone)
            {
                mWaitForDbUpdate = false;
                mPopulating = false;
                mPopulationPending = false;
                if (manager != nullptr)
                    manager->OnPresetDatabaseUpdated();
            }
            else
                UpdateSmartFilledControllers(false);
        }
    }
    catch (const std::exception& error)
    {
        // Exceptions end here and are logged, so they do not reach the timer's caller; the next
        // tick tries again.
        VLOG(kDatabaseChannel, kLogError, "Exception caught in PresetBrowserController::timerCallback: ", error.what());
    }
    catch (...)
    {
        VLOG(kDatabaseChannel, kLogError, "Unknown Exception caught in PresetBrowserController::timerCallback");
    }
}

// ---------------------------------------------------------------- helpers

IBrowserLoadingManager* PresetBrowserController::LoadingManager() const
{
    // Null both when there is no preset manager and when it does not offer this interface, so
    // callers must test the result.
    return dynamic_cast<IBrowserLoadingManager*>(mPresetManager);
}

IBrowserNavigationView* PresetBrowserController::NavigationView() const
{
    // As with LoadingManager, null covers a missing browser as well as one without this interface.
    return dynamic_cast<IBrowserNavigationView*>(mBrowser);
}

void PresetBrowserController::Announce(const std::string& text)
{
    // Without a manager the text is dropped silently.
    if (IBrowserLoadingManager* manager = LoadingManager())
        manager->PostAccessibilityAnnouncement(text);
}

void PresetBrowserController::SelectViewRow(std::int32_t index)
{
    if (mBrowser != nullptr)
        mBrowser->SelectResultIndex(index);
}

// ---------------------------------------------------------------- stepping

bool PresetBrowserController::IsPlaylistModeActive()
{
    return mPlaylists != nullptr && mPlaylists->IsActive();
}

std::int32_t PresetBrowserController::SelectNextPreset(bool wrap)
{
    EnsureViewAttached();
    // A blocked playlist does not end the call: stepping then goes on in the result list.
    if (IsPlaylistModeActive() && IsPlaylistSteppingBlocked() == 0)
    {
        mPlaylists->LoadNextPreset();
        // In playlist mode the answer is -1 although a load was asked for, since no row of the
        // result list was chosen.
        return -1;
    }
    const auto count = static_cast<std::int32_t>(mModel.mResults.size());
    // With no current preset, stepping starts at the top of the list.
    if (mModel.mCurrentPresetId.mName.empty() && count != 0)
    {
        mModel.SelectFirstLoadableFrom(0);
        SelectViewRow(0);
        return 0;
    }
    std::int32_t index = mModel.FindResultIndex(mModel.mCurrentPresetId, mModel.mCurrentIndex);
    if (index != -1)
    {
        ++index;
        // With 10 rows, stepping on from row 9 gives 10, which equals count: wrap turns it into
        // row 0, otherwise the call ends with -1 and the selection stays.
        if (index == count)
        {
            if (!wrap)
                return -1;
            index = 0;
        }
        if (index < count)
        {
            mModel.SelectFirstLoadableFrom(index);
            SelectViewRow(index);
            return mModel.mCurrentIndex;
        }
    }
    else if (count != 0)
    {
        // The current preset is not among the results, for example after the list was filtered
        // anew, so stepping starts over at the top.
        mModel.SelectFirstLoadableFrom(0);
        SelectViewRow(0);
        return 0;
    }
    return -1;
}

std::int32_t PresetBrowserController::SelectPreviousPreset(bool wrap)
{
    EnsureViewAttached();
    if (IsPlaylistModeActive())
    {
        const std::int32_t current = mPlaylists->GetCurrentRow();
        // At the first row or with no current row there is nothing before it; wrap has no effect
        // in playlist mode.
        if (current <= 0)
            return -1;
        // A song row is made the current one first and LoadPreviousPreset then works from there;
        // any other row is loaded directly.
        if (mPlaylists->IsSongRow(current - 1))
        {
            mPlaylists->SetCurrentRow(current - 1);
            mPlaylists->LoadPreviousPreset();
        }
        else
            mPlaylists->LoadRow(current - 1, 0);
        return -1;
    }
    const auto count = static_cast<std::int32_t>(mModel.mResults.size());
    if (mModel.mCurrentPresetId.mName.empty() && count != 0)
    {
        mModel.SelectLastLoadableUpTo(0);
        return 0;
    }
    std::int32_t index = mModel.FindResultIndex(mModel.mCurrentPresetId, mModel.mCurrentIndex);
    // The current preset is not in the list: nothing can be chosen from an empty list, otherwise
    // the search begins at row 0.
    if (index < 0)
    {
        if (count == 0)
            return -1;
        mModel.SelectLastLoadableUpTo(0);
        SelectViewRow(0);
        return 0;
    }
    if (index < count)
    {
        --index;
        // From row 0 of 10 the index becomes -1 and wrap turns it into 9, the last row.
        if (index < 0 && wrap)
            index = count - 1;
        mModel.SelectLastLoadableUpTo(index);
        SelectViewRow(index);
        return mModel.mCurrentIndex;
    }
    return -1;
}

void PresetBrowserController::SelectResultRow(const PresetResultRow& row, const std::string& path)
{
    // The index is negative when the path is not listed; the preset still becomes the current one,
    // only without a row.
    const std::int32_t index = mModel.FindResultIndexOfPath(path);
    mModel.SetCurrentPreset(row, path, index);
    SelectViewRow(index);
}

bool PresetBrowserController::SelectResultByPath(const std::string& path)
{
    // Returns true only when the path is in the result list. Otherwise the current preset is
    // cleared, so the model does not keep a preset that differs from the request.
    if (const std::int32_t index = mModel.FindResultIndexOfPath(path); index >= 0)
    {
        // A copy: SelectResultRow reads the rows while it sets the current preset.
        const PresetResultRow found = mModel.mResults[static_cast<std::size_t>(index)];
        SelectResultRow(found, found.filePath);
        return true;
    }
    mModel.ClearCurrentPreset();
    SelectViewRow(-1);
    return false;
}

void PresetBrowserController::LoadFirstResult()
{
    if (mModel.mResults.empty())
        return;
    mLoadingFromList = true;
    // LoadBrowsedResult takes no argument, so the row to load is handed over through the model's
    // selection.
    mModel.SelectRow(0);
    LoadBrowsedResult();
    mLoadingFromList = false;
}

std::vector<std::string> PresetBrowserController::GetSelectedPresetPaths()
{
    // The answer is empty without a browser or a result list, and also when the browser has no
    // navigation interface.
    if (GetBrowser() == nullptr || mBrowser->GetResultList() == nullptr)
        return {};
    IBrowserNavigationView* view = NavigationView();
    return view != nullptr ? view->GetSelectedResultPaths() : std::vector<std::string>{};
}

// ---------------------------------------------------------------- save checks

bool PresetBrowserController::CheckSaveTarget(const SaveCheckRecord& target, const SaveCheckRecord& source,
                                              std::string& message)
{
    // Decides whether a save or move from source to target may go ahead. On refusal it returns
    // false with a text for the user in message; on success message is left as it was. Nothing is
    // written here.
    IBrowserLoadingManager* manager = LoadingManager();
    const bool soundDesign = mPresetManager != nullptr && mPresetManager->IsSoundDesignMode();
    PresetDataId id;
    id.mName = target.mName;
    id.mPackName = target.mBank;
    id.mInstrumentIndex = 0;
    // A missing or refused key leaves the instrument index at 0.
    if (!source.mInstrumentKey.empty())
    {
        std::string key;
        if (TrySqlKey(source.mInstrumentKey, key))
            id.mInstrumentIndex = static_cast<std::int32_t>(std::stoll(key));
    }
    id.mFactory = soundDesign;
    IPresetResultView* list = mBrowser != nullptr ? mBrowser->GetResultList() : nullptr;
    IBrowserNavigationView* view = NavigationView();
    // With more than one selected result the call checks a move of all of them to another bank;
    // otherwise it checks a single preset.
    const bool multi = list != nullptr && view != nullptr && view->GetSelectedResultCount() > 1;
    const auto counted = [this](const PresetDataId& preset) { return CountPresetsNamed(preset, true); };
    // Without a manager no file counts as existing, so only the database can report a conflict.
    const auto fileExists = [manager](const PresetDataId& preset) {
        return manager != nullptr && manager->PresetFileExists(preset);
    };
    const PresetDataId current = GetCurrentPresetId();

    // A code of 0 means the name is valid. The bank is tested up front, but the code is used only
    // where the bank changes.
    const std::int32_t bankCode = ValidateName(id.mPackName);
    std::int32_t nameCode = 0;
    if (multi)
    {
        // With the bank unchanged, or still this fixed text, no preset moves and there is nothing
        // to check.
        if (id.mPackName == "Multiple Selection" || id.mPackName == source.mBank)
            return true;
        // The bank becomes a folder name for every moved preset.
        if (bankCode != 0 || !IsSafeFileNameComponent(id.mPackName))
        {
            message = GetNameValidationMessage(bankCode != 0 ? bankCode : kNameNotAllowed, "bank");
            return false;
        }
        // Every selected preset is looked up and tested as if it were already in the new bank; the
        // first conflict refuses the whole move.
        for (const std::string& key : source.mSelectedKeys)
        {
            std::string keyText;
            if (!TrySqlKey(key, keyText))
                continue;
            std::vector<std::string> paths;
            GetDatabase().execute("SELECT file_path FROM Preset_Id WHERE key_id = " + keyText,
                                  NonNullFirstColumnCallback, &paths);
            // A key without a row or with a NULL path is passed over and does not block the move.
            if (paths.empty())
                continue;
            // Starting from the stored record keeps the preset's own name and instrument; only the
            // bank, and in sound design mode the factory flag, is replaced.
            PresetDataId preset = GetPresetByPath(paths.front());
            preset.mPackName = id.mPackName;
            if (soundDesign)
                preset.mFactory = true;
            if (counted(preset) || fileExists(preset))
            {
                message = "You are trying to move a multiple selection, but one of the preset is already existing.\n"
                          "Operation not permitted.";
                return false;
            }
        }
        return true;
    }
    // An unchanged bank is not validated again, so a preset can still be saved in a bank whose
    // name would be refused as a new one.
    if (source.mBank == id.mPackName)
        nameCode = ValidateName(id.mName);
    else
    {
        // The bank becomes a folder name.
        if (bankCode != 0 || !IsSafeFileNameComponent(id.mPackName))
        {
            message = GetNameValidationMessage(bankCode != 0 ? bankCode : kNameNotAllowed, "bank");
            return false;
        }
        // This bank name is reserved for sound design mode, where mFactory is set.
        if (!id.mFactory && id.mPackName == "Factory")
        {
            message = "This bank name is not allowed.";
            return false;
        }
        nameCode = ValidateName(id.mName);
    }
    // The name becomes the file's name: what the file system refuses is refused here, before anything is written.
    if (nameCode == 0 && !IsSafeFileNameComponent(id.mName))
        nameCode = kNameNotAllowed;
    // A bad name is refused only if it was changed; a preset that already carries such a name can
    // keep it.
    if (target.mName != source.mName && nameCode != 0)
    {
        message = GetNameValidationMessage(nameCode, "preset");
        return false;
    }
    const bool isCounted = counted(id);
    // Catches a file that exists without being counted in the database. It is a conflict only when
    // the bank differs from the current preset's.
    if (fileExists(id) && !isCounted && id.mPackName != current.mPackName)
    {
        message = "You are trying to update to an existing preset.\nOperation not permitted.";
        return false;
    }
    // Tested before the general conflict below, so that this case gets its more exact message.
    if (soundDesign && !source.mFactory && isCounted)
    {
        message = "You are trying to save a modified USER preset under a FACTORY preset with the SAME PRESET and "
                  "BANK name.\nOperation not permitted.";
        return false;
    }
    // A counted preset may be overwritten only by itself: with "Pad" in bank "A" as current,
    // saving to "Pad" in "A" passes, while saving to an existing "Lead" in "A" is refused.
    if (isCounted && !(current.mName == id.mName && current.mPackName == id.mPackName))
    {
        message = "You are trying to update to an existing preset.\nOperation not permitted.";
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- remote console

bool PresetBrowserController::RemoteInstrumentCondition(std::int32_t instrumentKey, std::string& condition) const
{
    // Builds the instrument part of the remote queries. It begins with AND and uses the alias pi,
    // so the caller needs a WHERE clause before it and Preset_Id under that alias.
    if (instrumentKey != 0)
    {
        const std::string key = std::to_string(instrumentKey);
        bool known = false;
        // Keys are held as text and compared as text. A key that is not among the model's own
        // gives false and leaves condition untouched.
        for (const std::string& own : mModel.mInstrumentKeys)
            known = known || own == key;
        if (!known)
            return false;
        condition = " AND pi.instrument_key=" + key;
        return true;
    }
    // Key 0 stands for all of the model's instruments: with keys 3 and 7 the text ends in IN (3,
    // 7).
    condition = " AND pi.instrument_key IN (" + JoinKeys(mModel.mInstrumentKeys) + ")";
    return true;
}

void PresetBrowserController::FindPresetPaths(std::vector<std::pair<std::string, std::int32_t>>& found,
                                              const std::string& name, const std::string& pack,
                                              std::int32_t instrumentKey)
{
    // Cleared first, so a refused request or a query without rows leaves an empty list and not
    // earlier results.
    found.clear();
    std::string condition;
    std::string nameText;
    std::string packText;
    if (!RemoteInstrumentCondition(instrumentKey, condition) || !QuoteAll({{&name, &nameText}, {&pack, &packText}}))
        return;
    std::string query = "SELECT pi.file_path, pi.instrument_key FROM Preset_Id pi INNER JOIN Packs p ON p.key_id = "
                        "pi.pack WHERE pi.name=" +
                        nameText;
    // An empty pack means any pack, so the filter is left out instead of comparing with an empty
    // name.
    if (!pack.empty())
        query += " AND p.name=" + packText + " ";
    GetDatabase().execute(query + condition, PathAndKeyCallback, &found);
}

void PresetBrowserController::CompletePresetNames(std::vector<std::string>& names, const std::string& prefix,
                                                  const std::string& pack, std::int32_t instrumentKey)
{
    names.clear();
    std::string condition;
    // "Pa" becomes "Pa%", which matches names beginning with it; an empty prefix becomes "%" and
    // matches every name.
    const std::string pattern = prefix + "%";
    std::string patternText;
    std::string packText;
    if (!RemoteInstrumentCondition(instrumentKey, condition) ||
        !QuoteAll({{&pattern, &patternText}, {&pack, &packText}}))
        return;
    // A name found in several packs or for several instruments is offered once because of
    // DISTINCT.
    std::string query = "SELECT DISTINCT pi.name FROM Preset_Id pi INNER JOIN Packs p ON p.key_id = pi.pack WHERE "
                        "pi.name LIKE " +
                        patternText;
    if (!pack.empty())
        query += " AND p.name=" + packText + " ";
    // The condition continues the WHERE clause, so it has to stand before ORDER BY.
    GetDatabase().execute(query + condition + " ORDER BY pi.name", NonNullFirstColumnCallback, &names);
}

void PresetBrowserController::CompletePackNames(std::vector<std::string>& names, const std::string& prefix,
                                                const std::string& presetName, std::int32_t instrumentKey)
{
    names.clear();
    std::string condition;
    const std::string pattern = prefix + "%";
    std::string patternText;
    std::string nameText;
    if (!RemoteInstrumentCondition(instrumentKey, condition) ||
        !QuoteAll({{&pattern, &patternText}, {&presetName, &nameText}}))
        return;
    // The inner join offers only packs that hold at least one preset meeting the conditions.
    std::string query = "SELECT DISTINCT p.name FROM Packs p INNER JOIN Preset_Id pi ON pi.pack = p.key_id WHERE "
                        "p.name LIKE " +
                        patternText;
    // Narrows the packs to those holding a preset of exactly this name; an empty name sets no
    // limit.
    if (!presetName.empty())
        query += " AND pi.name=" + nameText + " ";
    GetDatabase().execute(query + condition + " ORDER BY p.name", NonNullFirstColumnCallback, &names);
}

void PresetBrowserController::CompleteInstrumentNames(std::vector<std::string>& names, const std::string& prefix,
                                                      const std::string& presetName, const std::string& pack)
{
    names.clear();
    const std::string pattern = prefix + "%";
    std::string patternText;
    std::string nameText;
    std::string packText;
    // RemoteInstrumentCondition is not used here, since the instrument is what is being looked
    // for; the key list at the end of the query limits the answer.
    if (!QuoteAll({{&pattern, &patternText}, {&presetName, &nameText}, {&pack, &packText}}))
        return;
    std::string query = "SELECT DISTINCT i.name FROM Instruments i INNER JOIN Preset_Id pi ON i.key_id = "
                        "pi.instrument_key INNER JOIN Packs p ON p.key_id = pi.pack WHERE i.name LIKE " +
                        patternText;
    if (!presetName.empty())
        query += " AND pi.name=" + nameText + " ";
    if (!pack.empty())
        query += " AND p.name=" + packText + " ";
    // Keeps the names to the model's own instruments, as the other lookups do when given key 0.
    query += " AND i.key_id IN (" + JoinKeys(mModel.mInstrumentKeys) + ") ORDER BY i.name";
    GetDatabase().execute(query, NonNullFirstColumnCallback, &names);
}

void PresetBrowserController::AnnounceBrowsing(const SBrowserRow& row)
{
    std::string prefix = "Browsing " + row.mPresetName + ", ";
    // The number of results is spoken only for these three kinds of node; elsewhere the prefix is
    // just the row's name.
    if (mCurrentNode != nullptr &&
        (mCurrentNode->kind == BrowsingNode::kValueLevel || mCurrentNode->kind == BrowsingNode::kLikedSounds ||
         mCurrentNode->kind == BrowsingNode::kTag))
        prefix += std::to_string(mModel.mResults.size()) + "presets, ";
    // The prefix is spoken only when it differs from the last one. Moving between rows with the
    // same name and result count announces just the instrument, which keeps repeated steps short.
    if (prefix != mLastAnnouncedPrefix)
    {
        mLastAnnouncedPrefix = prefix;
        Announce(prefix + row.mInstrumentName);
    }
    else
        Announce(row.mInstrumentName);
}
} // namespace Veloran::JuceVeloranLib
