/*
 * Keeps the list of active browser filters in step with what is selected in the filter panels.
 * Each record holds a type, a name and an undo action chosen from the type. Rebuild visits the
 * panels one after another, lets SyncWithView drop, undo or add records, and then hands the names
 * to the view. Undo actions call into the host or the store and may change the list while it is
 * being walked, so the code works on copies and looks records up again. Attach has to supply a
 * host first, since Rebuild does nothing without one.
 */
#include "juceveloranlib/src/PresetBrowser/ActiveFilterList.h"

#include "juceveloranlib/src/PresetBrowser/Database.h"

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace Veloran::JuceVeloranLib
{
namespace
{
using ControllerOf = std::function<SmartFilledController*(IActiveFilterHost&)>;

// Captures a way to find the controller and not the controller itself, so the lookup happens each
// time the undo runs. A missing host or controller makes the undo do nothing.
ActiveFilter::Undo DeselectIn(ControllerOf controllerOf)
{
    return [controllerOf](const std::string& name, IActiveFilterHost* host, IActiveFilterStore*) {
        if (host == nullptr)
            return;
        if (SmartFilledController* controller = controllerOf(*host))
            controller->ToggleFromPanel(name, true);
    };
}

// The pack that offers a store preset of that name; empty when none does.
std::string StorePresetPack(const std::string& name, IActiveFilterHost& host)
{
    std::string pack;
    // The name is bound to the question mark and not pasted into the SQL, so a quote inside a
    // preset name stays part of the value. Without a matching row, pack keeps its initial empty
    // value.
    host.GetDatabase().execute("SELECT pp.name FROM Purchasable_Packs pp INNER JOIN Purchasable_Packs_Presets ppp "
                               "WHERE ppp.name = ? AND pp.product_id = ppp.product_id",
                               SqlParams{name}, SingleValueCallback, &pack);
    return pack;
}

void UndoStorePreset(const std::string& name, IActiveFilterHost* host, IActiveFilterStore* store)
{
    if (store == nullptr || host == nullptr)
        return;
    const std::string pack = StorePresetPack(name, *host);
    if (pack.empty())
        return;
    // The store filter goes by the pack's name and not the preset's, which is why the pack is
    // looked up first.
    store->RemoveFromStoreFilters(pack);
    store->SelectStoreRow(name);
}

// Called when a record is constructed, so an unknown type throws there and no such record can ever
// enter the list.
ActiveFilter::Undo UndoFor(std::uint64_t type)
{
    switch (type)
    {
    case kFilterVariations:
        return DeselectIn([](IActiveFilterHost& h) -> SmartFilledController* { return h.GetVariationsFilter(); });
    case kFilterTypes:
        return DeselectIn([](IActiveFilterHost& h) -> SmartFilledController* { return h.GetTypesFilter(); });
    case kFilterSubtypes:
        return DeselectIn([](IActiveFilterHost& h) -> SmartFilledController* { return h.GetSubtypesFilter(); });
    case kFilterCharacteristics:
        return DeselectIn([](IActiveFilterHost& h) -> SmartFilledController* { return h.GetCharacteristicsFilter(); });
    case kFilterPacks:
        return DeselectIn([](IActiveFilterHost& h) -> SmartFilledController* { return h.GetPacksFilter(); });
    case kFilterDesigners:
        return DeselectIn([](IActiveFilterHost& h) -> SmartFilledController* { return h.GetDesignersFilter(); });
    case kFilterStore:
        return [](const std::string& name, IActiveFilterHost*, IActiveFilterStore* store) {
            if (store != nullptr)
                store->RemoveFromStoreFilters(name);
        };
    case kFilterStorePreset:
        return UndoStorePreset;
    default:
        throw std::runtime_error("Filter callback not found");
    }
}

// Gives null for a missing controller and for one without panels. SyncWithView accepts null, so
// callers can pass the result straight on.
ISmartFilledView* FirstPanel(const SmartFilledController* controller)
{
    if (controller == nullptr || controller->GetComponents().empty())
        return nullptr;
    return controller->GetComponents().front();
}
} // namespace

// The record keeps the host and store pointers for later use without owning them. Unless null,
// they must still be valid whenever RunUndo or Apply is called.
ActiveFilter::ActiveFilter(std::uint64_t type, std::string name, IActiveFilterHost* host, IActiveFilterStore* store)
    : mType(type), mName(std::move(name)), mUndo(UndoFor(type)), mHost(host), mStore(store)
{}

void ActiveFilter::RunUndo() const
{
    mUndo(mName, mHost, mStore);
}

// Only the two store types have an action of their own here. Other types run the same action as
// RunUndo.
void ActiveFilter::Apply() const
{
    switch (mType)
    {
    case kFilterStore:
        if (mStore != nullptr)
            mStore->FilterByName(mName);
        return;
    case kFilterStorePreset:
        if (mStore != nullptr && mHost != nullptr)
        {
            const std::string pack = StorePresetPack(mName, *mHost);
            if (pack.empty())
                return;
            mStore->FilterByName(pack);
            mStore->SelectStoreRow(mName);
        }
        return;
    default:
        RunUndo();
        return;
    }
}

// Only stores the pointers. Records already in the list keep the host and store they were built
// with.
void ActiveFilterList::Attach(IActiveFilterHost* host, IActiveFilterStore* store, ISmartFilledView* view)
{
    mHost = host;
    mStore = store;
    mView = view;
}

std::vector<std::string> ActiveFilterList::GetNames() const
{
    std::vector<std::string> names;
    for (const ActiveFilter& filter : mFilters)
        names.push_back(filter.GetName());
    return names;
}

bool ActiveFilterList::AddFilter(ActiveFilter filter)
{
    // A record is identified by type and name together, so the same name may appear once under
    // each type.
    const bool exists = std::any_of(mFilters.begin(), mFilters.end(), [&](const ActiveFilter& f) {
        return f.GetType() == filter.GetType() && f.GetName() == filter.GetName();
    });
    if (exists)
        return false;
    mFilters.push_back(std::move(filter));
    return true;
}

void ActiveFilterList::RemoveFilter(std::size_t index, bool invokeUndo)
{
    if (index >= mFilters.size())
        return;
    // Copied before the undo, because a reference into the list could dangle once the undo has
    // changed it.
    const std::string name = mFilters[index].GetName();
    const std::uint64_t type = mFilters[index].GetType();
    if (invokeUndo)
    {
        // The undo may rebuild the list: run a copy, the record may be gone afterwards.
        const ActiveFilter record = mFilters[index];
        record.RunUndo();
    }
    // If the undo already removed the record, the index is past the end or names another record,
    // and erasing would hit the wrong one. With three records and index 2, a nested removal leaves
    // two, and 2 >= 2 stops here.
    if (index >= mFilters.size() || mFilters[index].GetName() != name || mFilters[index].GetType() != type)
        return;
    if (mFilters.size() == 1)
    {
        if (mHost != nullptr)
            mHost->LeaveFilterBrowsingNode();
        // Cleared before Rebuild, so that the nested pass starts from an empty list and does not
        // meet the old record again.
        mFilters.clear();
        Rebuild();
        return;
    }
    mFilters.erase(mFilters.begin() + static_cast<std::ptrdiff_t>(index));
}

// Handles the records of one type for one panel in three steps: undo those selected but disabled,
// remove those no longer selected, then add a record for each selected name that lacks one.
void ActiveFilterList::SyncWithView(ISmartFilledView* panel, std::uint64_t type)
{
    if (panel == nullptr)
        return;
    const std::vector<std::string> selected = panel->GetSelectedNames();
    const std::vector<std::string> shown = panel->GetNames();
    std::vector<std::string> removals;
    // Undo actions may change the list: walk by index over what is there, on copies of the records.
    for (std::size_t i = 0; i < mFilters.size(); ++i)
    {
        if (mFilters[i].GetType() != type)
            continue;
        const std::string name = mFilters[i].GetName();
        // A name that this panel does not show is left alone. Several panels can share one type,
        // as the subtype panels do, and each may judge only its own names.
        if (std::find(shown.begin(), shown.end(), name) == shown.end())
            continue;
        if (panel->IsSelected(name))
        {
            if (panel->IsNameDisabled(name))
            {
                const ActiveFilter record = mFilters[i];
                record.RunUndo();
            }
        }
        else
            removals.push_back(name);
    }
    // An undo above may have rebuilt the list, so positions noted then could
    // name other records now: each removal finds its record again, last first.
    for (auto name = removals.rbegin(); name != removals.rend(); ++name)
    {
        const auto found = std::find_if(mFilters.rbegin(), mFilters.rend(), [&](const ActiveFilter& f) {
            return f.GetType() == type && f.GetName() == *name;
        });
        // Turns the reverse iterator into a forward index. With four records and a match at index
        // 1, the distance to rend() is 2, and minus 1 gives 1. No undo is run, since the panel has
        // already deselected the name.
        if (found != mFilters.rend())
            RemoveFilter(static_cast<std::size_t>(std::distance(found, mFilters.rend()) - 1), false);
    }
    for (const std::string& name : selected)
    {
        // An undo above deselected it: no record for a value no longer selected.
        if (!panel->IsSelected(name))
            continue;
        const bool present = std::any_of(mFilters.begin(), mFilters.end(), [&](const ActiveFilter& f) {
            return f.GetType() == type && f.GetName() == name;
        });
        if (!present)
            AddFilter(ActiveFilter(type, name, mHost, mStore));
    }
}

void ActiveFilterList::Rebuild()
{
    if (mHost == nullptr)
        return;
    // New records go to the end of the list, so the order of these calls decides the order in
    // which newly selected names appear.
    SyncWithView(FirstPanel(mHost->GetTypesFilter()), kFilterTypes);
    if (const FilterSubtypesController* subtypes = mHost->GetSubtypesFilter())
    {
        // Held in a local vector, so the loop does not depend on the controller's own list while
        // undo actions run.
        const std::vector<TypeComponentEntry> panels = subtypes->GetTypeComponents();
        for (const TypeComponentEntry& entry : panels)
            SyncWithView(entry.view, kFilterSubtypes);
    }
    // When variations are not offered, this step is skipped and their existing records stay
    // untouched.
    if (mHost->IsVariationsFilterOffered())
        SyncWithView(FirstPanel(mHost->GetVariationsFilter()), kFilterVariations);
    if (const FilterCharacteristicsController* characteristics = mHost->GetCharacteristicsFilter())
    {
        const std::vector<TypeComponentEntry> panels = characteristics->GetTypeComponents();
        for (const TypeComponentEntry& entry : panels)
            SyncWithView(entry.view, kFilterCharacteristics);
    }
    SyncWithView(FirstPanel(mHost->GetPacksFilter()), kFilterPacks);
    SyncWithView(FirstPanel(mHost->GetDesignersFilter()), kFilterDesigners);
    // Comes last, so that the view gets the names as they stand after every panel has been
    // synchronised.
    if (mView != nullptr)
        mView->FillWithNames(GetNames());
}
} // namespace Veloran::JuceVeloranLib
