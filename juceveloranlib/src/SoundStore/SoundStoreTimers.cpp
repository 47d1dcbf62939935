// The store's timers (closing, download retry, install queue, delayed
// loading), the binding of the panel's lists, stepping through the store's
// presets and the small queries of the views.
#include "basictools/Log.h"
#include "juceveloranlib/src/PresetBrowser/Database.h"
#include "juceveloranlib/src/SoundStore/SoundStoreController.h"

#include <algorithm>
#include <filesystem>

namespace Veloran::JuceVeloranLib
{
namespace
{
// Each row overwrites the string, so after several rows the last one stands. With no row the
// caller's text stays as it was, which is why callers start from an empty string. A null value
// becomes empty text.
int LastSingleValueCallback(void* data, int columnCount, char** values, char**)
{
    if (columnCount == 1)
        *static_cast<std::string*>(data) = values[0] != nullptr ? values[0] : "";
    return 0;
}

// A null value becomes an empty entry, so the vector grows by one for each row that has a column.
int FirstColumnsCallback(void* data, int columnCount, char** values, char**)
{
    if (columnCount >= 1)
        static_cast<std::vector<std::string>*>(data)->emplace_back(values[0] != nullptr ? values[0] : "");
    return 0;
}
} // namespace

// ---------------------------------------------------------------- timers

void SoundStoreController::StartStoreTimer(std::int32_t timerId, std::int32_t intervalMs)
{
    // The id is recorded even when no timer object is attached, so the set can't tell on its own
    // that a callback will come.
    mRunningTimers.insert(timerId);
    if (mTimer != nullptr)
        mTimer->StartTimer(timerId, intervalMs);
}

void SoundStoreController::StopStoreTimer(std::int32_t timerId)
{
    // Erasing an id that is not in the set does nothing, so a timer may be stopped twice, or from
    // inside its own callback as RunCloseSequence and LoadSteppedPreset do.
    mRunningTimers.erase(timerId);
    if (mTimer != nullptr)
        mTimer->StopTimer(timerId);
}

void SoundStoreController::timerCallback(std::int32_t timerId)
{
    switch (timerId)
    {
    case kCloseTimer:
        RunCloseSequence();
        break;
    case kDownloadRetryTimer:
        RetryDownload();
        break;
    case kInstallQueueTimer:
        InstallNextQueuedPack();
        break;
    case kDelayedLoadTimer:
        LoadSteppedPreset();
        break;
    default:
        // Ids that the store does not own belong to the base browser and must still reach it.
        PresetBrowserController::timerCallback(timerId);
        break;
    }
}

void SoundStoreController::RunCloseSequence()
{
    // Stopping the timer first gives one close per start. Otherwise a repeating timer would run
    // the whole sequence again.
    StopStoreTimer(kCloseTimer);
    SetStoreState(kStoreNoPack);
    // The flag falls before the pack selection is cleared below. While it is set and a panel is
    // attached, an empty pack selection yields the condition "1=0", which matches no preset, and
    // stepping stays in the store's list.
    mStoreOpened = false;
    mBankFilterText.clear();
    if (mSoundStore != nullptr)
        mSoundStore->ClearSearchBar();
    SetLoginEmail({}, false);
    if (mCurrentPackList != nullptr && !mCurrentPackList->GetSelectedSet().empty())
        mCurrentPackList->ClearSelection(true);

    // The sound of before the opening comes back, unless what plays now is a
    // factory pack's preset that the browser lists.
    const std::string pack = GetCurrentPresetId().mPackName;
    const std::vector<std::string>& listed = mPacksController.GetNames();
    const std::vector<std::string> userPacks = GetPackNames(1);
    const bool listedPack = std::find(listed.begin(), listed.end(), pack) != listed.end();
    const bool userPack = std::find(userPacks.begin(), userPacks.end(), pack) != userPacks.end();
    // Three cases: a pack that is not listed brings the old sound back, a listed user pack does
    // too, and a listed pack that is not a user pack keeps playing. Without a host or a saved path
    // nothing is loaded.
    if ((!listedPack || userPack) && mHost != nullptr && !mPresetToRestore.empty())
        mHost->LoadPresetState({mPresetToRestore, mInstrumentKey, 2, mRestoreFromPresetManager});
    // With this flag set the saved path is a file to be deleted, whether or not it was loaded just
    // now. That must come after the load, which is given the same path. The error code overloads
    // keep a failed check or removal from throwing.
    if (mRestoreFromPresetManager && !mPresetToRestore.empty())
    {
        std::error_code error;
        if (std::filesystem::is_regular_file(mPresetToRestore, error))
            std::filesystem::remove(mPresetToRestore, error);
    }
    // With the path gone, a second run neither loads nor deletes anything.
    mPresetToRestore.clear();
    MarkAllPacksSeen();
}

// ---------------------------------------------------------------- the panel's lists

void SoundStoreController::SetSoundStore(ISoundStorePanel* panel)
{
    mSoundStore = panel;
    if (panel == nullptr)
        return;
    // Binds both ways: the list learns its controller and the controller its view. FindList gives
    // null for a list the panel lacks, and that list is skipped.
    const auto bind = [](IFilterPanel* list, SmartFilledController& controller) {
        if (list == nullptr)
            return;
        list->SetController(&controller);
        controller.AttachComponent(list);
    };
    bind(panel->FindList("Sound Banks Promos List"), mPromotionPacks);
    // This controller also serves the home page's preview list below, so one controller can have
    // several views. That is why its updates loop over the components.
    bind(panel->FindList("Sound Banks List"), mAllPacks);
    // A browser page built hidden holds its panel too: it is attached for it.
    if (IPresetBrowserView* page = GetBrowser())
        bind(page->FindFilterPanel("Home Store Preview Banks List"), mAllPacks);
    bind(panel->FindList("My Library List"), mLibraryPacks);
    bind(panel->FindList("Free Banks List"), mFreePacks);
    bind(panel->FindList("Store Genres Filter"), mGenresFilter);
    bind(panel->FindList("Store Subgenres Filter"), mSubgenresFilter);
}

// ---------------------------------------------------------------- stepping

void SoundStoreController::StepStorePreset(std::int32_t step)
{
    IStoreResultList* list = mSoundStore != nullptr ? mSoundStore->GetResultList() : nullptr;
    if (list == nullptr)
        return;
    std::int32_t current = list->GetCurrentRow();
    if (current == -1)
    {
        const std::vector<std::int32_t> selected = list->GetSelectedRows();
        if (selected.empty())
        {
            // With no current and no selected row, a forward step starts at row 0 whatever its
            // size, and a backward step has nowhere to go.
            if (step < 0)
                return;
            list->SetCurrentRow(0);
            mSoundStore->OnSelectionChanged(0);
            StartStoreTimer(kDelayedLoadTimer, 1000);
            return;
        }
        // Without a current row the step counts from the first entry of the selected rows.
        current = selected.front();
    }
    const std::int32_t next = current + step;
    // Stepping stops at both ends. With 10 rows, row 9 plus 1 gives 10 and row 0 minus 1 gives -1,
    // and both leave the row and the timer alone.
    if (next < 0 || next >= static_cast<std::int32_t>(list->GetRows().size()))
        return;
    list->SetCurrentRow(next);
    mSoundStore->OnSelectionChanged(next);
    // Each step starts the wait again: only the row reached last is loaded.
    StartStoreTimer(kDelayedLoadTimer, 1000);
}

std::int32_t SoundStoreController::SelectNextPreset(bool wrap)
{
    if (!mStoreOpened)
        return PresetBrowserController::SelectNextPreset(wrap);
    // In the open store wrap has no effect. The -1 returned says nothing about success: the row
    // moves now and the preset loads later from the timer.
    StepStorePreset(1);
    return -1;
}

std::int32_t SoundStoreController::SelectPreviousPreset(bool wrap)
{
    if (!mStoreOpened)
        return PresetBrowserController::SelectPreviousPreset(wrap);
    StepStorePreset(-1);
    return -1;
}

void SoundStoreController::StepBackward(bool force)
{
    if (mStoreOpened)
        SelectPreviousPreset(false);
    else
        PresetBrowserController::StepBackward(force);
}

void SoundStoreController::StepForward(bool force)
{
    if (mStoreOpened)
        SelectNextPreset(false);
    else
        PresetBrowserController::StepForward(force);
}

void SoundStoreController::LoadSteppedPreset()
{
    // One load per wait: the next step starts the timer again.
    StopStoreTimer(kDelayedLoadTimer);
    IStoreResultList* list = mSoundStore != nullptr ? mSoundStore->GetResultList() : nullptr;
    if (list == nullptr)
        return;
    // The row is read again here, since the list may have changed during the wait. The range check
    // covers a list that shrank or has no current row.
    const std::int32_t row = list->GetCurrentRow();
    const auto& rows = list->GetRows();
    if (row < 0 || row >= static_cast<std::int32_t>(rows.size()))
        return;
    // The path is copied, so it stays valid even if the notification from SelectRows replaces the
    // rows.
    const std::string path = rows[static_cast<std::size_t>(row)].mFilePath;
    if (path.empty())
        return;
    list->SelectRows({row}, true);
    LoadPresetFromPath(false, 0, path, 3);
}

// ---------------------------------------------------------------- small queries

void SoundStoreController::SetLoginEmail(const std::string& text, bool signedIn)
{
    // The text is stored even when signedIn is false; only the panel gets an empty text then.
    mLoginEmail = text;
    if (mSoundStore != nullptr)
        mSoundStore->EmitTextSignal("EmailChanged", signedIn ? text : std::string());
}

std::string SoundStoreController::GetPackName(std::int32_t productId)
{
    std::string name;
    // A product is looked up together with the current instrument, so the same id under another
    // instrument is not found and the name stays empty.
    mModel.mDatabase.execute("SELECT name FROM Purchasable_Packs WHERE product_id = ? AND instrument_id = ?",
                             {productId, mInstrumentKey}, LastSingleValueCallback, &name);
    return name;
}

std::int32_t SoundStoreController::GetPackProductId(const std::string& packName)
{
    std::string id;
    mModel.mDatabase.execute("SELECT product_id FROM Purchasable_Packs WHERE name = ? AND instrument_id = ?",
                             {packName, mInstrumentKey}, LastSingleValueCallback, &id);
    return ParseDecimal32(id.c_str());
}

std::string SoundStoreController::GetPresetComment(const std::string& path)
{
    // The lookup compares the exact text, so backslashes are turned first: "Bank\Lead" is searched
    // as "Bank/Lead".
    std::string generic = path;
    std::replace(generic.begin(), generic.end(), '\\', '/');
    std::string comment;
    mModel.mDatabase.execute("SELECT comment FROM Preset_Id WHERE file_path = ?", {generic}, LastSingleValueCallback,
                             &comment);
    return comment;
}

std::optional<std::string> SoundStoreController::GetGenreOfSubgenre(const std::string& subgenre)
{
    std::string genre;
    mModel.mDatabase.execute("SELECT Genres.name FROM Genres JOIN Subgenres ON Genres.key_id=Subgenres.genre_id WHERE "
                             "Subgenres.name = ?",
                             {subgenre}, LastSingleValueCallback, &genre);
    // No row and an empty name both count as no genre. If several genres have a sub-genre of this
    // name, the last row read decides.
    if (genre.empty())
        return std::nullopt;
    return genre;
}

std::vector<std::string> SoundStoreController::GetSubgenresOfGenre(const std::string& genre)
{
    // The query has no ORDER BY, so callers can't rely on an order. An unknown genre gives an
    // empty vector.
    std::vector<std::string> names;
    mModel.mDatabase.execute("SELECT Subgenres.name FROM Subgenres JOIN Genres ON Genres.key_id=Subgenres.genre_id "
                             "WHERE Genres.name = ?",
                             {genre}, FirstColumnsCallback, &names);
    return names;
}
} // namespace Veloran::JuceVeloranLib
