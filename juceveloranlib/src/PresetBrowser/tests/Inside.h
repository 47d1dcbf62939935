#pragma once

// What the tests read inside this folder's classes.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/PresetBrowser/Database.h"
#include "juceveloranlib/src/PresetBrowser/FilterControllers.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserController.h"
#include "juceveloranlib/src/PresetBrowser/PresetDatabasePopulation.h"
#include "juceveloranlib/src/PresetBrowser/PresetLoader.h"
#include "juceveloranlib/src/PresetBrowser/SmartFilledController.h"

#include <mutex>
#include <string>

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::SmartFilledController>
{
    Veloran::JuceVeloranLib::SmartFilledController& o;

    const std::string& GetDisplayName() const { return o.mDisplayName; }
    const std::set<std::string>& GetMatchingNames() const { return o.mMatchingNames; }
    const std::map<std::string, std::string>& GetDescriptions() const { return o.mDescriptions; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::PresetDatabasePopulationTask>
{
    Veloran::JuceVeloranLib::PresetDatabasePopulationTask& o;

    float GetProgress() const { return o.mFlags.mProgress.load(); }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::Database>
{
    Veloran::JuceVeloranLib::Database& o;

    // Whether the main connection is open.
    bool IsOpen() const { return o.mMainConnection != nullptr; }
    // Why the library is not loaded (empty when it is).
    const std::string& GetLoadError() const { return o.mLoadError; }
    // Whether the library exports the optional sqlite3_exec_blob.
    bool HasExecBlob() const { return static_cast<bool>(o.sqlite3_exec_blob); }

    // The library a Database made with the path alone loads; an empty name
    // restores the default.
    static void SetDefaultLibraryName(const std::string& libraryName)
    {
        std::lock_guard<std::mutex> lock(Veloran::JuceVeloranLib::Database::sLibraryNameMutex);
        Veloran::JuceVeloranLib::Database::sLibraryName = libraryName;
    }

    // The row id of the last insert on the calling thread's connection (0
    // when not loaded).
    std::int64_t LastInsertRowId()
    {
        if (!o.mIsLoaded)
            return 0;
        sqlite3* connection = o.GetConnection();
        return connection != nullptr ? o.sqlite3_last_insert_rowid(connection) : 0;
    }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::PacksController>
{
    Veloran::JuceVeloranLib::PacksController& o;

    const std::map<std::string, std::int32_t>& GetPackProductIds() const { return o.mPackProductIds; }
    const std::string& GetIconsFolder() const { return o.mIconsFolder; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::FilterCharacteristicsController>
{
    Veloran::JuceVeloranLib::FilterCharacteristicsController& o;

    const std::map<std::string, std::vector<std::string>>& GetNamesByType() const { return o.mNamesByType; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::FilterDesignersController>
{
    Veloran::JuceVeloranLib::FilterDesignersController& o;

    const std::vector<std::pair<std::string, std::int32_t>>& GetPresetCounts() const { return o.mPresetCounts; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::PresetBrowserController>
{
    Veloran::JuceVeloranLib::PresetBrowserController& o;

    // Counts every run of the search, posted or not; the newest is the one applied.
    std::uint64_t GetPresetListGeneration() const { return o.mListGeneration; }
    Veloran::JuceVeloranLib::PacksController& GetSoundBanksController() { return o.mSoundBanksController; }
    const std::string& GetLastUpdateCounter() const { return o.mLastUpdateCounter; }
    float GetStepRemainder() const { return o.mStepRemainder; }
    // 0 to 1 while this instance populates.
    float GetPopulationProgress() const { return o.mPopulationProgress.load(); }
    bool IsPopulationRunning() const { return o.mPopulation && o.mPopulation->HasTask(); }
    // Whether the filter panels' names were computed once.
    bool AreFilterCountsReady() const { return o.mFilterCountsReady; }
    // Playlists the test keeps (not owned); null: no playlist mode.
    void SetPlaylists(Veloran::JuceVeloranLib::IBrowserPlaylists* playlists) { o.mPlaylists = playlists; }
    // Where the population looks; set before Init.
    void SetPopulationOptions(const Veloran::JuceVeloranLib::PopulationOptions& options)
    {
        o.mPopulationOptions = options;
    }
    // false: Init leaves the database as it is; set before Init.
    void SetPopulateOnInit(bool populate) { o.mPopulateOnInit = populate; }
    // Not owned; null: the preset manager, when it is an editing host itself.
    void SetEditingHost(Veloran::JuceVeloranLib::PresetBrowserController::IEditingHost* host) { o.mEditingHost = host; }
    // The panels do not yet show the names of the newest request (the
    // result list may still wait for its keys after they do).
    bool ArePanelNamesPending() const { return o.mPendingNamesGeneration != 0; }
    // The WHERE part of the last full result query.
    const std::string& GetLastBaseCondition() const { return o.mLastBaseCondition; }
    // A search bar's text, searched for without blocking.
    void RequestSearch(const std::string& text)
    {
        o.SetSearchText(text);
        o.RequestPresetList(true);
    }
    // The legacy row repair a population runs, over this controller's presets
    // root and instrument, outside a population.
    void RepairLegacyPresetRows()
    {
        Veloran::JuceVeloranLib::PopulationFlags flags;
        flags.mPopulationPending.store(o.mPopulationPending.load());
        Veloran::JuceVeloranLib::PopulationOptions options;
        options.mPresetsRoot = o.GetPresetsRootPath();
        options.mInstrumentKey = static_cast<std::uint32_t>(o.mInstrumentKey);
        Veloran::JuceVeloranLib::PresetDatabasePopulator(o.mModel, flags, options).RepairLegacyPresetRows();
    }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::PresetDatabasePopulator>
{
    Veloran::JuceVeloranLib::PresetDatabasePopulator& o;

    // The canonical slash text of the presets root (no trailing slash).
    const std::string& GetPresetsRoot() const { return o.mRoot; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::PresetLoader>
{
    Veloran::JuceVeloranLib::PresetLoader& o;

    // A copy of the pending request, taken under the request lock.
    Veloran::JuceVeloranLib::PresetToLoadInfo GetPendingRequest() const
    {
        std::lock_guard<std::mutex> lock(o.mRequestMutex);
        return o.mPresetToLoadInfo;
    }
    std::string GetLastLoadedPath() const
    {
        std::lock_guard<std::mutex> lock(o.mRequestMutex);
        return o.mLastLoadedPath;
    }
    // Nothing in the product fills the excluded instruments; a test does.
    void AddExcludedInstrument(std::int32_t instrument) { o.mExcludedInstruments.insert(instrument); }
};

namespace Veloran::JuceVeloranLib
{
// The names a filter's panel offers now (found by argument: any filter controller).
inline const std::set<std::string>& MatchingNamesOf(const SmartFilledController& filter)
{
    return Inside(filter).GetMatchingNames();
}
} // namespace Veloran::JuceVeloranLib
