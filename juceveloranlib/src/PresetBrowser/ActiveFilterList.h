#pragma once
// The strip of removable items above the preset results: one record for every
// value selected in a filter panel, each knowing how to undo its selection.
#include "juceveloranlib/src/PresetBrowser/FilterControllers.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class Database;

enum ActiveFilterType : std::uint64_t
{
    kFilterVariations = 0,
    kFilterTypes = 1,
    kFilterSubtypes = 2,
    kFilterCharacteristics = 3,
    kFilterPacks = 4,
    kFilterStore = 5,
    kFilterStorePreset = 6,
    kFilterDesigners = 7,
};

// What the list needs of the browser controller that owns it.
class IActiveFilterHost
{
public:
    virtual ~IActiveFilterHost() = default;
    virtual Database& GetDatabase() = 0;
    // The controller of a filter type (0 to 4 and 7), null when there is none.
    virtual FilterVariationsController* GetVariationsFilter() = 0;
    virtual FilterTypesController* GetTypesFilter() = 0;
    virtual FilterSubtypesController* GetSubtypesFilter() = 0;
    virtual FilterCharacteristicsController* GetCharacteristicsFilter() = 0;
    virtual PacksController* GetPacksFilter() = 0;
    virtual FilterDesignersController* GetDesignersFilter() = 0;
    // Whether the variations filter is offered for this instrument.
    virtual bool IsVariationsFilterOffered() = 0;
    // When the current browsing node is a filter node (kind 2), it becomes its parent.
    virtual void LeaveFilterBrowsingNode() = 0;
    // The browser view, when there is one, closes its filter panels and
    // gives its search bar the keyboard focus.
    virtual bool HasBrowserView() const { return false; }
    virtual void CloseFilterPanels() {}
    virtual void FocusSearchBar() {}
};

// The sound store's side of the store records.
class IActiveFilterStore
{
public:
    virtual ~IActiveFilterStore() = default;
    // Removes the name from whichever store filter holds it.
    virtual void RemoveFromStoreFilters(const std::string& name) = 0;
    // Selects the row of that name in the store's list.
    virtual void SelectStoreRow(const std::string& name) = 0;
    // Shows the store filtered by that name alone.
    virtual void FilterByName(const std::string& name) = 0;
};

class ActiveFilter
{
public:
    using Undo = std::function<void(const std::string& name, IActiveFilterHost* host, IActiveFilterStore* store)>;

    // Throws std::runtime_error("Filter callback not found") for a type outside 0 to 7.
    ActiveFilter(std::uint64_t type, std::string name, IActiveFilterHost* host, IActiveFilterStore* store);

    std::uint64_t GetType() const { return mType; }
    const std::string& GetName() const { return mName; }
    void RunUndo() const;
    // What choosing the record does: the browser's filters toggle the name
    // as the undo does; a store bank filters the store by it, a store preset
    // by its pack and then selects its row.
    void Apply() const;

private:
    std::uint64_t mType;
    std::string mName;
    Undo mUndo;
    IActiveFilterHost* mHost;
    IActiveFilterStore* mStore;
};

class ActiveFilterList
{
public:
    // The browser view attached: the list learns its host, store and view.
    void Attach(IActiveFilterHost* host, IActiveFilterStore* store, ISmartFilledView* view);
    void ClearView() { mView = nullptr; }

    bool AddFilter(ActiveFilter filter);
    void RemoveFilter(std::size_t index, bool invokeUndo);
    void Rebuild();
    void SyncWithView(ISmartFilledView* panel, std::uint64_t type);
    void Clear() { mFilters.clear(); }

    const std::vector<ActiveFilter>& GetFilters() const { return mFilters; }
    std::vector<std::string> GetNames() const;
    // Null until the browser view attached.
    IActiveFilterHost* GetHost() const { return mHost; }
    // Null until then, and in a browser without a sound store.
    IActiveFilterStore* GetStore() const { return mStore; }

private:
    std::vector<ActiveFilter> mFilters;
    IActiveFilterHost* mHost = nullptr;
    IActiveFilterStore* mStore = nullptr;
    ISmartFilledView* mView = nullptr;
};
} // namespace Veloran::JuceVeloranLib
