#pragma once
// What the store controller needs of the store's views (the store panel, the
// pack page, the store's preset list and the pack lists) and of the component
// behind the preset manager (downloads through the companion, preferences,
// preset loads, statistics). The views attach themselves and may go while the
// controller lives: it keeps plain pointers and tests them before each use.
#include "juceveloranlib/src/Preset/PresetToLoadInfo.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserViews.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// One row of the store's preset list.
struct StoreResultListRow
{
    std::string mPresetName;
    std::string mPackName;
    std::string mTypeName;
    std::string mSoundDesigner;
    std::string mInstrumentName;
    std::string mFilePath;
    std::int32_t mPresetKey = 0;
};

// The pack page's circular progress ("Pack Status Bar").
class IStoreStatusBar
{
public:
    virtual ~IStoreStatusBar() = default;
    virtual void SetProgress(double fraction, bool animate) = 0;
    virtual void StopAnimation() = 0;
};

// The pack information view ("pack-info-viewer").
class IPackInfoView
{
public:
    virtual ~IPackInfoView() = default;
    virtual void UpdatePriceAndCount(std::int32_t storeState) = 0;
    virtual void UpdateActionButton(std::int32_t packStatus) = 0;
    // Null when the view has no status bar.
    virtual IStoreStatusBar* GetStatusBar() = 0;
};

// The store's preset list ("storeresultlist").
class IStoreResultList
{
public:
    virtual ~IStoreResultList() = default;
    // Takes the rows in place of the old ones and tells the list its rows changed.
    virtual void SetRows(const std::vector<StoreResultListRow>& rows) = 0;
    virtual const std::vector<StoreResultListRow>& GetRows() const = 0;
    // -1 for none.
    virtual std::int32_t GetCurrentRow() const = 0;
    virtual void SetCurrentRow(std::int32_t row) = 0;
    virtual std::vector<std::int32_t> GetSelectedRows() const = 0;
    virtual void SelectRows(const std::vector<std::int32_t>& rows, bool notify) = 0;
};

// A pack list ("purchasablepacksfilter"): a filter panel whose items are
// packs. Each operation acts on the first item whose text is the pack name.
class IPackListView : public IFilterPanel
{
public:
    virtual void ShowPackStatus(const std::string& packName, std::int32_t status) = 0;
    virtual void ShowPackProgress(const std::string& packName, float fraction) = 0;
    virtual void RefreshDownloadButtons(const std::string& packName) = 0;
};

// The store panel ("soundstore").
class ISoundStorePanel
{
public:
    virtual ~ISoundStorePanel() = default;
    // "StoreInitializing", "ShowPromos", "PackDownloading".
    virtual void EmitIntSignal(const std::string& name, std::int32_t value) = 0;
    // "OpenStore".
    virtual void EmitSignal(const std::string& name) = 0;
    // "EmailChanged".
    virtual void EmitTextSignal(const std::string& name, const std::string& text) = 0;
    virtual void ResetPackPage() = 0;
    virtual void SelectFirstPreset() = 0;
    // Shows or hides the collection; searchTitle picks "SEARCH RESULTS" over "LATEST BANKS".
    virtual void SetCollectionView(bool shown, bool searchTitle) = 0;
    virtual void UpdateNewPackCounts() = 0;
    // Shows the comment of that row of the preset list.
    virtual void OnSelectionChanged(std::int32_t row) = 0;
    // Selects the first row of the preset list with that preset name and
    // plays it; nothing when no row has it.
    virtual void SelectPresetByName(const std::string& name) = 0;
    // A descendant list by name; null when there is none of that name or kind.
    virtual IFilterPanel* FindList(const std::string& name) = 0;
    // Null without a preset list.
    virtual IStoreResultList* GetResultList() = 0;
    // "Store Home Page", "Store Browse Page", "Store Library Page".
    virtual bool IsPageVisible(const std::string& name) const = 0;
    // The "SearchBar SoundStore" gets the empty text and emits "IsEmpty" with 1;
    // false when the panel has no such bar.
    virtual bool ClearSearchBar() = 0;
};

// The store panel as the editor's Escape key meets it.
class IStoreCloseView
{
public:
    virtual ~IStoreCloseView() = default;
    // Hides the store and its two sub-panels and emits its close signal.
    virtual void CloseStore() = 0;
};

// What to load when the store closes: the preset of before its opening.
using StorePresetRestore = PresetSelectionState;

// What the store asks of the component that owns it. The component
// implements it and hands it over with SetStoreHost, so the store's downloads
// and openings never depend on the plug-in layer.
class ISoundStoreHost
{
public:
    virtual ~ISoundStoreHost() = default;
    // Asks the companion for one component of a pack ("presets", "samples",
    // empty for all) into the destination folder; whether the request went out.
    virtual bool RequestPackDownload(std::int32_t productId, const std::string& destination,
                                     const std::string& component) = 0;
    // Has the offered packs loaded into the store (SyncPurchasablePacks).
    virtual void LoadStoreContent() = 0;
    // Whether the sound playing came from a preset load (then it is saved to
    // a temporary preset when the store opens).
    virtual bool IsPresetLoaded() const = 0;
    virtual bool SaveEditedPresetToTemporaryFile(std::string& path, std::int32_t part) = 0;
    virtual void SetPreferenceValue(const std::string& key, float value, bool saveNow, std::int32_t slot) = 0;
    virtual void LoadPresetState(const StorePresetRestore& restore) = 0;
    virtual void SendStatsEvent(const std::string& category, const std::string& event, const nlohmann::json& content,
                                std::int32_t revision) = 0;
};
} // namespace Veloran::JuceVeloranLib
