#pragma once
// What the preset browser controller needs of the views it drives (the
// browser page with its result list and filter panels, the preset toolbar)
// and of the preset manager that owns it. The views attach and detach
// themselves; the controller only holds plain pointers to them.
#include "juceveloranlib/src/Preset/MessageThread.h"
#include "juceveloranlib/src/Preset/PresetData.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserModel.h"
#include "juceveloranlib/src/PresetBrowser/SmartFilledController.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class ActiveFilterList;
class IActiveFilterStore;

// A filter panel (list or grid of names) bound to one filter controller.
class IFilterPanel : public ISmartFilledView
{
public:
    // The controller the panel reports clicks to (not owned).
    virtual void SetController(SmartFilledController* controller) = 0;
};

// The strip of active filters above the results.
class IActiveFiltersPanel : public ISmartFilledView
{
public:
    // The list the panel's items belong to (not owned).
    virtual void SetOwnerList(ActiveFilterList* list) = 0;
};

// The results list of the browser page with its header.
class IPresetResultView
{
public:
    virtual ~IPresetResultView() = default;
    virtual std::int32_t GetColumnCount() const = 0;
    // The type names a header column offers (empty for a column without types).
    virtual std::vector<std::string> GetColumnTypes(std::int32_t column) const = 0;
    virtual void SetColumnTypeIndex(std::int32_t column, std::int32_t index) = 0;
    virtual void SetColumnTitle(std::int32_t column, const std::string& title) = 0;
    virtual bool HasFavoritesToggle() const = 0;
    // Sets the toggle and re-applies its state to the list.
    virtual void SetFavoritesToggle(bool on) = 0;
    virtual bool HasFeaturedToggle() const = 0;
    // Sets the toggle and re-applies its state to the list.
    virtual void SetFeaturedToggle(bool on) = 0;
    // The first row of that name and type label shows the flag and the list
    // repaints; nobody is told (the flag is already stored).
    virtual void SetRowLiked(const std::string& /*presetName*/, const std::string& /*typeLabel*/, bool /*liked*/) {}
    // The list selects its first row, as a click would, and takes the
    // keyboard focus (the search bar moves into the results this way).
    virtual void SelectFirstRowAndFocus() {}
};

// The preset browser page.
class IPresetBrowserView
{
public:
    virtual ~IPresetBrowserView() = default;
    // A filter panel found by name among the page's children (searched
    // recursively); null when the page has none of that name.
    virtual IFilterPanel* FindFilterPanel(const std::string& name) = 0;
    virtual IActiveFiltersPanel* FindActiveFiltersPanel(const std::string& name) = 0;
    // Null when the page has no result list.
    virtual IPresetResultView* GetResultList() = 0;
    // Builds one list row per result row, in order; the list takes the new
    // rows in place of the old ones and redraws.
    virtual void BuildResultRows(const std::vector<PresetResultRow>& results) = 0;
    // The same for rows of which only some may be held: a view that builds
    // only the rows it shows reads only those. By default every row is read.
    virtual void ShowResultRows(const PresetResultRows& results)
    {
        BuildResultRows(std::vector<PresetResultRow>(results.begin(), results.end()));
    }
    // Selects the preset manager's current preset among the rows and shows it.
    virtual void RevealCurrentPreset() = 0;
    // Selects a row (-1: none) and updates the list's counter text.
    virtual void SelectResultIndex(std::int32_t index) = 0;
    // The search bar gets the empty text and emits "IsEmpty" with 1.
    virtual void ClearSearchBar() = 0;
    // The page's bank-selected signal.
    virtual void EmitBankSelected(std::int32_t selected) = 0;
    // The "ShowHideResultButton" signal.
    virtual void ShowHideResultButton(bool show) = 0;
    virtual void CloseFilterPanels() = 0;
    // The result list, shown, takes keyboard focus; nothing without one.
    virtual void FocusResultList() {}
    // The search bar takes keyboard focus; nothing without one.
    virtual void FocusSearchBar() {}
    virtual bool IsCtrlDown() const = 0;
    // The result rows were replaced from outside a search: the page shows the
    // new count, empties its search text and tells its listeners.
    virtual void OnResultsChanged() {}
    // The rows shown or selected changed from outside the page: the page
    // shows the selection's presets and tells its listeners.
    virtual void ResultSelectionChanged() {}
    // After every preset or part load that the controller followed.
    virtual void OnPresetLoadedHook() {}
};

// The preset toolbar.
class IPresetToolbarView
{
public:
    virtual ~IPresetToolbarView() = default;
    // Visible with every parent visible, or on a desktop window that is not minimised.
    virtual bool IsSavePopupShowing() const = 0;
    virtual bool IsMessagePopupShowing() const = 0;
};

// What the browser controller needs of the preset manager that owns it.
class IBrowserPresetManager
{
public:
    virtual ~IBrowserPresetManager() = default;
    // A copy of the current preset's identity.
    virtual PresetDataId GetCurrentPresetId() const = 0;
    // A usage-statistics event: content is the event's JSON value (an object
    // gives its own members), revision the event format's number.
    virtual void SendStatsEvent(const std::string& category, const std::string& event, const nlohmann::json& content,
                                std::int32_t revision) = 0;
    // Whether the preference exists; its value when it does.
    virtual bool GetNamedPreference(const std::string& name, float& value, std::int32_t partSlot) = 0;
    // Stores the preference; save writes the preference file at once. A
    // manager without preferences keeps nothing.
    virtual void SetNamedPreference(const std::string& /*name*/, float /*value*/, bool /*save*/,
                                    std::int32_t /*partSlot*/)
    {}
    virtual bool IsSoundDesignMode() const = 0;
    virtual std::string GetPresetsFolderPath() const = 0;
    virtual void SetPresetLoading(bool loading, bool notify) = 0;
    // The controller the manager holds is the store's and its listing is shown.
    virtual bool IsStoreListingShown() const { return false; }
    // The store's side of the active filters; null without a store.
    virtual IActiveFilterStore* GetActiveFilterStore() { return nullptr; }
    // The database path of the browser controller the manager holds; empty
    // when it holds none.
    virtual std::string GetBrowserDatabasePath() const = 0;
    // Where the browser's worker hands its results; null: the browser
    // searches on the calling thread.
    virtual std::shared_ptr<IMessageThread> GetMessageThread() const { return nullptr; }
};
} // namespace Veloran::JuceVeloranLib
