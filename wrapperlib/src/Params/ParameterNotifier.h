#pragma once

#include "basictools/TestAccess.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/IParamListener.h"
#include "wrapperlib/src/Params/ParamId.h"
#include "wrapperlib/src/Params/ParamValue.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Veloran::WrapperLib
{
// Calls the listeners of a parameter identifier, synchronously and in
// registration order. One per component; message thread only, no locks.
class ParameterNotifier
{
public:
    ParameterNotifier() = default;
    ParameterNotifier(const ParameterNotifier&) = delete;
    ParameterNotifier& operator=(const ParameterNotifier&) = delete;
    // Clears first, so listeners that outlive the notifier never reach it.
    ~ParameterNotifier();

    // Appends the listener to the active table of the id's slot and records
    // this notifier in the listener. A listener added n times is called n
    // times. Ids of slot 3 or more are refused (logged).
    void AddListener(ParamId id, IParamListener* listener);
    // The same for the pending table: listeners of an instrument being loaded
    // into the slot while the current one keeps running.
    void AddPendingListener(ParamId id, IParamListener* listener);

    // Calls every active listener of the id with (id, value, source), in
    // registration order, on a copy of the list taken first: listeners added
    // meanwhile wait for the next notification, listeners removed meanwhile
    // are still called, listeners destroyed meanwhile are skipped. Ids of
    // slot 3 or more notify nobody (logged).
    void Notify(ParamId id, const ParamValue& value, ChangeSource source);

    // Removes every (id -> listener) entry of the slot's active table, or else
    // of its pending table; logs a warning when neither had one. Does nothing
    // once shut down.
    void RemoveListener(ParamId id, IParamListener* listener);

    // Tells every listener of every table to forget this notifier, empties the
    // tables and shuts the notifier down.
    void Clear();
    // Clears the shut-down state (the component initialises again).
    void Revive() { mShutDown = false; }

    // Exchanges the slot's active and pending tables (a prepared set goes live
    // with its listeners, the former live one waits in the pending table).
    void SwapSlotTables(std::uint32_t slot)
    {
        if (slot < kSlotCount)
            mActive[slot].swap(mPending[slot]);
    }
    // Empties one table of a slot, telling each listener to forget this notifier.
    void ClearSlotTable(std::uint32_t slot, bool pending);

private:
    VELORAN_TESTS_LOOK_INSIDE;
    struct Entry
    {
        IParamListener* mListener;
        std::shared_ptr<const bool> mAlive;
    };
    using Table = std::unordered_map<ParamId, std::vector<Entry>>;

    void Add(Table& table, ParamId id, IParamListener* listener);
    // Removes every entry of the listener under the id; true when there was one.
    static bool RemoveFrom(Table& table, ParamId id, const IParamListener* listener);
    void ClearTable(Table& table);
    // Entries of the listener under the id (all entries for a null listener).
    static std::size_t Count(const Table& table, ParamId id, const IParamListener* listener);

    std::array<Table, kSlotCount> mActive;
    std::array<Table, kSlotCount> mPending;
    bool mShutDown = false;
};
} // namespace Veloran::WrapperLib
