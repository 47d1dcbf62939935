/*
 * Delivers parameter changes to registered listeners, keeping an active and a pending table for
 * each slot and calling only the active one. Registration has two sides: Add stores an entry here
 * and records the notifier in the listener, so the removing and clearing methods have to undo
 * both. Each entry also carries the listener's alive token, which is checked before Notify or a
 * clearing method uses the stored pointer. Notify works on a snapshot, because a callback may
 * change the tables while the loop runs.
 */
#include "wrapperlib/src/Params/ParameterNotifier.h"

#include "basictools/Log.h"

#include <algorithm>

namespace Veloran::WrapperLib
{
namespace
{
constexpr const char* kChannel = "internal";

// A local copy of the listeners of one notification; most ids have few.
class ListenerSnapshot
{
public:
    // A template because Entry is private to ParameterNotifier: its type can be deduced here but
    // not named.
    template <class Entries>
    explicit ListenerSnapshot(const Entries& entries)
    {
        mSize = entries.size();
        // A list is stored wholly inline or wholly on the heap, never split: with 8 entries
        // mInline holds them all, with 9 all nine go to mHeap. The accessors repeat the same test
        // on mSize, so the three must change together.
        if (mSize > kInline)
            mHeap.reserve(mSize);
        for (std::size_t i = 0; i < mSize; ++i)
        {
            if (mSize > kInline)
                mHeap.push_back({entries[i].mListener, entries[i].mAlive});
            else
                mInline[i] = {entries[i].mListener, entries[i].mAlive};
        }
    }
    std::size_t size() const { return mSize; }
    IParamListener* Listener(std::size_t i) const { return mSize > kInline ? mHeap[i].first : mInline[i].first; }
    bool IsAlive(std::size_t i) const
    {
        // The flag is read at the time of the call, not when the copy was made. The shared pointer
        // keeps it readable after the listener is gone; an entry without a token counts as dead.
        const auto& alive = mSize > kInline ? mHeap[i].second : mInline[i].second;
        return alive && *alive;
    }

private:
    static constexpr std::size_t kInline = 8;
    using Item = std::pair<IParamListener*, std::shared_ptr<const bool>>;
    std::array<Item, kInline> mInline;
    std::vector<Item> mHeap;
    std::size_t mSize = 0;
};
} // namespace

ParameterNotifier::~ParameterNotifier()
{
    Clear();
}

void ParameterNotifier::AddListener(ParamId id, IParamListener* listener)
{
    const std::uint32_t slot = GetParamIdSlot(id);
    if (slot >= kSlotCount)
    {
        VLOG(kChannel, kLogError, "Param ", id, ": no slot ", slot, " to register a listener in");
        return;
    }
    Add(mActive[slot], id, listener);
}

void ParameterNotifier::AddPendingListener(ParamId id, IParamListener* listener)
{
    const std::uint32_t slot = GetParamIdSlot(id);
    if (slot >= kSlotCount)
    {
        VLOG(kChannel, kLogError, "Param ", id, ": no slot ", slot, " to register a listener in");
        return;
    }
    Add(mPending[slot], id, listener);
}

void ParameterNotifier::Add(Table& table, ParamId id, IParamListener* listener)
{
    // A listener being destroyed could not unregister again.
    if (listener == nullptr || listener->IsDestroying())
        return;
    // No search for an earlier entry: a repeated registration gets its own entry and its own
    // record in the listener.
    table[id].push_back({listener, listener->GetAliveToken()});
    listener->RecordNotifier(id, this);
}

void ParameterNotifier::Notify(ParamId id, const ParamValue& value, ChangeSource source)
{
    const std::uint32_t slot = GetParamIdSlot(id);
    if (slot >= kSlotCount)
    {
        VLOG(kChannel, kLogError, "Param ", id, ": no slot ", slot, " to notify");
        return;
    }
    const Table& table = mActive[slot];
    const auto found = table.find(id);
    if (found == table.end() || found->second.empty())
        return;
    // A callback that adds or removes under this id can reallocate the vector or erase the map
    // node, so found must not be used once the calls begin.
    const ListenerSnapshot snapshot(found->second);
    for (std::size_t i = 0; i < snapshot.size(); ++i)
    {
        // Tested before each call, since an earlier listener in this loop may have destroyed a
        // later one.
        if (snapshot.IsAlive(i))
            snapshot.Listener(i)->ParamChangedNotification(id, value, source);
    }
}

bool ParameterNotifier::RemoveFrom(Table& table, ParamId id, const IParamListener* listener)
{
    const auto found = table.find(id);
    if (found == table.end())
        return false;
    auto& entries = found->second;
    const auto before = entries.size();
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [listener](const Entry& entry) { return entry.mListener == listener; }),
                  entries.end());
    // Taken before the erase below, which destroys the vector that entries refers to. Dropping the
    // empty list keeps ids without listeners out of the table.
    const bool removed = entries.size() != before;
    if (entries.empty())
        table.erase(found);
    return removed;
}

void ParameterNotifier::RemoveListener(ParamId id, IParamListener* listener)
{
    // Clear has already emptied the tables and informed the listeners, so a late removal would
    // only log a pointless warning.
    if (mShutDown)
        return;
    const std::uint32_t slot = GetParamIdSlot(id);
    bool removed = false;
    if (slot < kSlotCount)
    {
        // For a living listener held in both tables, one call empties the active side and leaves
        // the pending entry; Count is then not zero, so the listener keeps its record until a
        // second call.
        removed = RemoveFrom(mActive[slot], id, listener);
        // A destroyed listener must leave both tables; a living one leaves
        // the pending table only when the active one did not hold it.
        if (!removed || listener->IsDestroying())
            removed = RemoveFrom(mPending[slot], id, listener) || removed;
        // The registry keeps the id while a table of the slot still holds it.
        if (removed && Count(mActive[slot], id, listener) == 0 && Count(mPending[slot], id, listener) == 0)
            listener->ForgetNotifier(id);
    }
    if (!removed)
    {
        VLOG(kChannel, kLogWarning, __FILE__, ":", __LINE__, " [ ",
             "Veloran::WrapperLib::ParameterNotifier::RemoveListener", " ] ", "Param ", static_cast<std::uint32_t>(id),
             ":could not find listener to remove ");
    }
}

void ParameterNotifier::ClearTable(Table& table)
{
    // Swapped out first: a listener told to forget may not reach this table.
    Table entries;
    entries.swap(table);
    for (const auto& [id, list] : entries)
    {
        for (const Entry& entry : list)
        {
            if (entry.mAlive && *entry.mAlive)
                entry.mListener->RemoveNotifier(this);
        }
    }
}

void ParameterNotifier::Clear()
{
    for (std::uint32_t slot = 0; slot < kSlotCount; ++slot)
    {
        ClearTable(mActive[slot]);
        ClearTable(mPending[slot]);
    }
    // Set after the loop, so a RemoveListener call made while the tables are being emptied is
    // still handled.
    mShutDown = true;
}

void ParameterNotifier::ClearSlotTable(std::uint32_t slot, bool pending)
{
    if (slot >= kSlotCount)
        return;
    Table entries;
    entries.swap(pending ? mPending[slot] : mActive[slot]);
    const Table& other = pending ? mActive[slot] : mPending[slot];
    // Only the ids of this table are forgotten: the listener may follow
    // parameters of other slots through this notifier, and those
    // registrations must still be removed when it is destroyed.
    for (const auto& [id, list] : entries)
    {
        for (const Entry& entry : list)
        {
            // A listener registered under the same id in the other table keeps its record: if the
            // pending table is cleared while the active one holds one entry, Count gives 1 and
            // nothing is forgotten.
            if (entry.mAlive && *entry.mAlive && Count(other, id, entry.mListener) == 0)
                entry.mListener->ForgetNotifier(id);
        }
    }
}

std::size_t ParameterNotifier::Count(const Table& table, ParamId id, const IParamListener* listener)
{
    const auto found = table.find(id);
    if (found == table.end())
        return 0;
    if (listener == nullptr)
        return found->second.size();
    return static_cast<std::size_t>(std::count_if(found->second.begin(), found->second.end(),
                                                  [listener](const Entry& e) { return e.mListener == listener; }));
}
} // namespace Veloran::WrapperLib
