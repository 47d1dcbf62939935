// Turning a choice of the browser into a preset load request for the preset
// manager, following the preset manager after every load, and stepping
// through the results with buttons, keys or an encoder.
#include "basictools/Log.h"
#include "basictools/Timing.h"
#include "juceveloranlib/src/PresetBrowser/Database.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserController.h"

#include <boost/filesystem.hpp>

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
namespace
{
// Turns a chosen result, a path or a step into a PresetLoadRequest, and brings the model back in
// line once the preset manager reports a load. Stepping has two halves: BrowseResults moves the
// cursor without loading, and LoadBrowseCursor commits it and loads through SelectResultAt. Every
// request goes through RequestPresetLoad. The awaited path in the model ties the parts together:
// it is set before a queued load and cleared when that load is refused or followed. While playlist
// mode is active, steps act on the playlist instead of the results.
constexpr const char* kPresetChannel = "preset";

// The % operator keeps the sign of its left operand, so a negative remainder is moved up by count:
// with 5 rows, -1 becomes 4 and 7 becomes 2. The count must not be zero; BrowseResults returns
// early on an empty list.
std::int32_t Wrap(std::int64_t value, std::int32_t count)
{
    const std::int64_t reduced = value % count;
    return static_cast<std::int32_t>(reduced < 0 ? reduced + count : reduced);
}
} // namespace

std::int32_t PresetBrowserController::RequestPresetLoad(const PresetLoadRequest& request)
{
    OnBeforePresetLoad(request.mPresetPathToLoad);
    IBrowserLoadingManager* manager = LoadingManager();
    // An outcome of 0 means the request was accepted. A missing manager counts as a refusal, with
    // outcome 1.
    const std::int32_t outcome = manager != nullptr ? manager->LoadPresetRequest(request) : 1;
    // A queued request refused at once never ends in a load.
    if (request.mTableSelector != 0 && outcome != 0 && request.mTargetPart == 0)
        mModel.mAwaitedPresetPath.clear();
    // A synchronous load answers whether it applied the preset, not why it
    // failed; only the queued loads of the browser tell the toolbar.
    if (request.mTableSelector != 0)
        if (auto* toolbar = dynamic_cast<IToolbarLikeView*>(mToolbar))
            toolbar->OnPresetLoadResult(outcome);
    return outcome;
}

// True means that a request was handed over, not that the preset loaded; the outcome reaches the
// toolbar through RequestPresetLoad.
bool PresetBrowserController::SelectResultAt(std::int32_t index)
{
    if (mModel.mResults.empty() || index < 0 || static_cast<std::size_t>(index) >= mModel.mResults.size())
        return false;
    const PresetResultRow& row = mModel.mResults[static_cast<std::size_t>(index)];
    if (row.filePath.empty())
        return false;
    if (row.mId.mInstrumentIndex != 0)
    {
        // row refers into the result list, so a copy is passed on that stays valid whatever
        // SetCurrentPreset does to the model.
        const PresetResultRow current = row;
        mModel.SetCurrentPreset(current, current.filePath, index);
    }
    IBrowserLoadingManager* manager = LoadingManager();
    if (mPresetManager == nullptr || manager == nullptr)
        return false;
    // Has to be set before the request: RequestPresetLoad clears it on refusal, and setting it
    // afterwards would leave the model waiting for a load that never comes.
    mModel.mAwaitedPresetPath = mModel.mCurrentPresetPath;
    manager->PrepareForPresetLoad(0);
    PresetLoadRequest request;
    request.mPresetPathToLoad = mModel.mCurrentPresetPath;
    request.mTargetPart = 0;
    request.mTargetInstrument = mInstrumentKey;
    request.mReadFlags = 1;
    request.mNotify = false;
    request.mTableSelector = 1;
    RequestPresetLoad(request);
    if (mPlaylists != nullptr)
        mPlaylists->LoadRow(-1, 0);
    return true;
}

// Like SelectResultAt, returns true once the request was issued, whatever its outcome. An empty
// path is rejected only for slot 0; for other slots it is passed on unresolved.
bool PresetBrowserController::LoadPresetFromPath(bool async, std::int32_t slot, const std::string& path,
                                                 std::int32_t readFlags)
{
    if (slot == 0 && path.empty())
        return false;
    CTiming timing("Veloran::JuceVeloranLib::PresetBrowserController::LoadPresetFromPath", 2, true);
    IBrowserLoadingManager* manager = LoadingManager();
    // Without a manager that loads, nothing can be requested.
    if (manager == nullptr)
        return false;
    if (manager->IsInfoChangeInProgress())
    {
        VLOG(kPresetChannel, kLogWarning, "Do not load the preset when we changed its info through the info panel");
        return false;
    }
    if (slot == 0 && mPlaylists != nullptr)
        mPlaylists->LoadRow(-1, 0);

    std::string target = path;
    if (!target.empty())
    {
        // With an error code, status() reports failures here instead of throwing. A path that
        // can't be found as given is taken as relative to the database's folder, or to the presets
        // folder if there is no database path: "Bass/A" with a database in "/data" becomes
        // "/data/Bass/A". The new path is not checked again.
        boost::system::error_code error;
        const auto status = boost::filesystem::status(boost::filesystem::path(target), error);
        if (error || !boost::filesystem::exists(status))
        {
            std::string root;
            const std::string databasePath =
                mPresetManager != nullptr ? mPresetManager->GetBrowserDatabasePath() : std::string();
            if (!databasePath.empty())
                root = boost::filesystem::path(databasePath).parent_path().generic_string();
            else if (mPresetManager != nullptr)
                root = mPresetManager->GetPresetsFolderPath();
            if (!root.empty() && root.back() != '/')
                root += '/';
            target = root + target;
        }
    }
    PresetLoadRequest request;
    request.mPresetPathToLoad = target;
    request.mTargetPart = slot;
    request.mTargetInstrument = mInstrumentKey;
    // Clears the bit of value 2 and keeps the others, so 3 becomes 1 and 2 becomes 0.
    request.mReadFlags = static_cast<std::uint32_t>(readFlags) & ~2u;
    request.mNotify = false;
    // 1 queues the load and has its outcome shown by the toolbar; 0 loads synchronously and leaves
    // the toolbar out.
    request.mTableSelector = async ? 1 : 0;
    RequestPresetLoad(request);
    return true;
}

// Makes the loaded preset the current one. The manager's instrument index replaces the one in the
// id before the path lookup, because the lookup depends on the whole id. Clearing the awaited path
// then ends the wait that IsStepWaiting tests.
void PresetBrowserController::FollowLoadedPreset()
{
    PresetDataId id = GetCurrentPresetId();
    if (IBrowserLoadingManager* manager = LoadingManager())
        id.mInstrumentIndex = manager->GetCurrentInstrumentIndex();
    const std::string path = GetPresetFilePath(id, true);
    mModel.SetCurrentPreset(id, path, mModel.FindResultIndexOfPath(path));
    mModel.mAwaitedPresetPath.clear();
}

// Both sides must agree: the toolbar still delays a step, and the current preset is the awaited
// one. Without a toolbar of this kind nothing is ever waiting.
bool PresetBrowserController::IsStepWaiting() const
{
    const auto* toolbar = dynamic_cast<const IToolbarLikeView*>(mToolbar);
    return toolbar != nullptr && toolbar->IsStepWaiting() && mModel.IsCurrentPresetAwaited();
}

// Only slot 0 can change the current preset; the favorite button and the browser are updated for
// every slot.
void PresetBrowserController::NotifyPresetLoaded(std::int32_t slot)
{
    CTiming timing("Veloran::JuceVeloranLib::PresetBrowserController::NotifyPresetLoaded", 2, true);
    // A step still in the toolbar's delay stays current: its load follows.
    if (slot == 0 && !IsStepWaiting())
        FollowLoadedPreset();
    if (auto* toolbar = dynamic_cast<IToolbarLikeView*>(mToolbar))
        toolbar->UpdateFavoriteButton();
    if (mBrowser != nullptr)
        mBrowser->OnPresetLoadedHook();
}

// Collects fractions of encoder movement until they make a step, at most one per call. Three moves
// of 0.3 give 0.3, then 0.6, which steps and leaves -0.4, then -0.1. A step taken at 0.55 leaves
// -0.45, still inside the opposite limit; a limit below 0.5 could trigger the reverse step right
// away.
void PresetBrowserController::AccumulateStep(BrowseStep& step)
{
    mStepRemainder += step.mFraction;
    if (mStepRemainder >= 0.55f)
    {
        mStepRemainder -= 1.0f;
        ++step.mSteps;
    }
    else if (mStepRemainder <= -0.55f)
    {
        mStepRemainder += 1.0f;
        --step.mSteps;
    }
}

SBrowserRow PresetBrowserController::BrowseResults(BrowseStep step)
{
    EnsureViewAttached();
    AccumulateStep(step);
    if (IsPlaylistModeActive())
    {
        // The encoder moves the playlist's selection; nothing is loaded.
        if (step.mSteps > 0)
            mPlaylists->SelectNextPresetRow();
        else if (step.mSteps < 0)
            mPlaylists->SelectPreviousPresetRow();
        if (mPlaylists->IsSelectedRowPreset())
            Announce(mPlaylists->GetSelectedPresetName());
        SBrowserRow row;
        row.mInstrumentName = mPlaylists->GetSelectedSongName();
        row.mPresetName = mPlaylists->GetSelectedRowText();
        return row;
    }
    // Starts from the cursor if one is set, otherwise from the current preset's row, otherwise
    // from the first row.
    std::int32_t start = mModel.mSelectedRow;
    if (start < 0)
    {
        start = mModel.FindResultIndex(mModel.mCurrentPresetId, mModel.mCurrentIndex);
        if (start == -1)
            start = 0;
    }
    const auto count = static_cast<std::int32_t>(mModel.mResults.size());
    if (count == 0)
        return {};
    SBrowserRow row;
    std::int32_t reached = start;
    // Passes over rows without an instrument name, moving by the full step each time. With 5 rows,
    // start 4 and step 1, row 0 is tried first, then row 1. After count tries the position is back
    // at start, so the loop ends even if no row qualifies.
    for (std::int32_t i = 1; i <= count; ++i)
    {
        reached = Wrap(static_cast<std::int64_t>(start) + static_cast<std::int64_t>(i) * step.mSteps, count);
        row = mModel.SelectRow(reached);
        if (!row.mInstrumentName.empty())
            break;
    }
    if (mBrowser != nullptr)
    {
        if (IBrowserNavigationView* view = NavigationView())
        {
            if (view->IsHomePageShowing())
            {
                view->EmitSignal("OpenGuiPageLibrary");
                view->EmitSignal("OpenGuiPageExplore");
            }
            view->SetHighlightedRow(reached, mStepRemainder);
        }
        SetReservedBrowserValue(1.0f);
    }
    // A step that ends where it began, as in a list of one row, is not reported as a move.
    if (reached != start)
        OnBrowseCursorMoved();
    return row;
}

// An index of -1 means there is nothing to load, yet the instrument page is still opened unless
// the load comes from the list. Exceptions stop here: they are logged and the manager's loading
// state is reset, so a broken load doesn't leave it set.
void PresetBrowserController::LoadBrowseCursor()
{
    try
    {
        const std::int32_t index = mModel.CommitSelection();
        if (index != -1)
            SelectResultAt(index);
        if (mBrowser != nullptr && !mLoadingFromList)
            if (IBrowserNavigationView* view = NavigationView())
                view->EmitSignal("OpenGuiPageInstrument");
    }
    catch (const std::exception& error)
    {
        VLOG(kPresetChannel, kLogError, "Error during preset loading ! ", error.what());
        if (mPresetManager != nullptr)
            mPresetManager->SetPresetLoading(false, false);
    }
    catch (...)
    {
        VLOG(kPresetChannel, kLogError, "Error during preset loading !");
        if (mPresetManager != nullptr)
            mPresetManager->SetPresetLoading(false, false);
    }
}

void PresetBrowserController::StepPreset(std::int32_t step)
{
    // Drops what the encoder had gathered, so a button press moves by whole rows and the next
    // encoder movement counts from zero.
    mStepRemainder = 0.0f;
    BrowseResults({step, 0.0f});
    LoadBrowseCursor();
}

// Loads what BrowseResults left selected, in the playlist or in the results.
void PresetBrowserController::LoadBrowsedResult()
{
    if (IsPlaylistModeActive())
        mPlaylists->LoadSelectedRow();
    else
        LoadBrowseCursor();
}

// In a playlist, steps go by song only when tree browsing is on, the step is not forced and there
// are at least two songs; otherwise they go by preset.
void PresetBrowserController::StepBackward(bool force)
{
    if (IsPlaylistModeActive())
    {
        if (!mTreeBrowsing || force || mPlaylists->GetSongCount() < 2)
        {
            const std::int32_t current = mPlaylists->GetCurrentRow();
            if (current > 0)
            {
                // The row above may be a song heading, which is no preset. With songs at rows 0
                // and 2 and the current row 3, row 2 is made current first, so that the playlist's
                // own backward step continues from there.
                if (mPlaylists->IsSongRow(current - 1))
                {
                    mPlaylists->SetCurrentRow(current - 1);
                    mPlaylists->LoadPreviousPreset();
                }
                else
                    mPlaylists->LoadRow(current - 1, 0);
            }
        }
        else // loads, as the forward step does: selecting the song alone is undone by the row selection below
            mPlaylists->LoadPreviousSong();
        mPlaylists->SelectCurrentRow();
        return;
    }
    if (!mTreeBrowsing || force)
        StepPreset(-1);
    else
        StepSibling(-1);
}

void PresetBrowserController::StepForward(bool force)
{
    if (IsPlaylistModeActive())
    {
        if (!mTreeBrowsing || force || mPlaylists->GetSongCount() < 2)
            mPlaylists->LoadNextPreset();
        else
        {
            // The next song that has presets; from the first song again only
            // when the current song is the last one.
            const std::int32_t rows = mPlaylists->GetRowCount();
            std::vector<std::int32_t> songs;
            for (std::int32_t row = 0; row < rows; ++row)
                if (mPlaylists->IsSongRow(row))
                    songs.push_back(row);
            const std::int32_t current = mPlaylists->GetCurrentRow();
            // Finds the last song heading at or before the current row: with headings at 0, 3 and
            // 5 and current row 4, position becomes 1, the song at row 3. The search below then
            // starts with the song at row 5.
            std::size_t position = 0;
            while (position + 1 < songs.size() && songs[position + 1] <= current)
                ++position;
            const bool last = !songs.empty() && position + 1 == songs.size();
            // A song has presets if the row after its heading exists and is not another heading;
            // that row is its first preset, the one loaded below. If no song qualifies, nothing is
            // loaded.
            const auto hasPresets = [this, rows](std::int32_t song) {
                return song + 1 < rows && !mPlaylists->IsSongRow(song + 1);
            };
            const std::size_t from = last ? 0 : position + 1;
            for (std::size_t i = from; i < songs.size(); ++i)
                if (hasPresets(songs[i]))
                {
                    mPlaylists->LoadRow(songs[i] + 1, 0);
                    break;
                }
        }
        mPlaylists->SelectCurrentRow();
        return;
    }
    if (!mTreeBrowsing || force)
        StepPreset(1);
    else
        StepSibling(1);
}

// ---------------------------------------------------------------- the loader's browser side

void PresetBrowserController::SetPresetLastOpenTime(const std::string& path)
{
    UpdateTimeLastOpen(path);
}

void PresetBrowserController::OnPresetLoaded(bool slotLoaded)
{
    OnPresetLoadFinished(slotLoaded);
}
} // namespace Veloran::JuceVeloranLib
