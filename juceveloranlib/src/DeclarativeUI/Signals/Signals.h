#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/DeclarativeUI/Signals/SignalSignature.h"

#include <boost/any.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/signals2/connection.hpp>
#include <boost/signals2/signal.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
class Signals;
class Slots;

// The key of the name-keyed tables. A lookup key only views the caller's
// text, so a lookup copies nothing; a stored key views its own copy.
class NameKey
{
public:
    explicit NameKey(std::string_view text) noexcept : mView(text) {}
    static NameKey Stored(std::string_view text);

    NameKey(const NameKey& other);
    NameKey(NameKey&& other) noexcept;
    NameKey& operator=(const NameKey& other);
    NameKey& operator=(NameKey&& other) noexcept;
    ~NameKey() = default;

    std::string_view Text() const noexcept { return mView; }
    bool operator==(const NameKey& other) const noexcept { return mView == other.mView; }

private:
    VELORAN_TESTS_LOOK_INSIDE;
    std::string mOwnText;
    std::string_view mView;
    bool mStored = false;
};

struct NameKeyHash
{
    std::size_t operator()(const NameKey& key) const noexcept { return std::hash<std::string_view>()(key.Text()); }
};

template <class Value>
using NameKeyMap = std::unordered_map<NameKey, Value, NameKeyHash>;

// A registered signal or slot. The value is a SignalType<code>* (not owned)
// for a signal and a SlotType<code> for a slot; read the code before casting.
struct SignalSlotEntry
{
    std::string mName;
    std::int32_t mSignature = e_void_void;
    boost::any mValue;
};

// One connection from a signal of one object to a slot of another. Ordered
// by signal owner, signal name, slot owner, slot name, so that the records
// of one signal lie together.
struct ConnectionKey
{
    Signals* mSignalOwner = nullptr;
    std::string mSignalName;
    Slots* mSlotOwner = nullptr;
    std::string mSlotName;

    bool operator<(const ConnectionKey& other) const;
    bool operator==(const ConnectionKey& other) const;
};

// The named signals of an object. The object owns its signal objects and
// destroys them before this base; the registry only points to them.
class Signals
{
public:
    // Connections made from this object's signals. They end when this
    // registry goes, even if a signal object were to outlive it.
    using ConnectionRecords = std::map<ConnectionKey, boost::signals2::scoped_connection>;

    Signals();
    virtual ~Signals();
    Signals(const Signals&) = delete;
    Signals& operator=(const Signals&) = delete;

    // Creates and registers the signal of a name this class knows; a derived
    // class answers for its own names and hands the rest to its base.
    virtual bool CreateSignal(const std::string& name);

    // A second registration of a name is logged and keeps the first.
    template <class Function>
    void RegisterSignal(std::string_view name, boost::signals2::signal<Function>* signal)
    {
        if (ReportIfRegistered(name))
            return;
        Insert(name, SignatureCode<Function>::kValue, boost::any(signal));
    }

    // Finds the signal, creating it on demand through CreateSignal.
    bool GetSignal(const std::string& name, SignalSlotEntry& entry);

protected:
    // Registers here the signal that the other registry holds under the
    // name (nothing is created there), for an object that offers another's
    // signals as its own. False when the other has none of that name.
    bool AdoptSignal(const Signals& other, std::string_view name);

private:
    VELORAN_TESTS_LOOK_INSIDE;
    friend class SignalConnector;

    bool ReportIfRegistered(std::string_view name) const;
    void Insert(std::string_view name, SignalSignature code, boost::any&& value);

    NameKeyMap<SignalSlotEntry> mSignals;
    // After mSignals, so that it goes first.
    ConnectionRecords mConnections;
};

// The named slots of an object: copies of its slot functions. The
// connections made to these slots end when the object goes, so a signal
// never calls a slot of an object that has gone.
class Slots
{
public:
    Slots();
    virtual ~Slots();
    Slots(const Slots&) = delete;
    Slots& operator=(const Slots&) = delete;

    virtual bool CreateSlot(const std::string& name);

    // Slots of e_void_string_string and e_void_string_int_int do not exist.
    template <class Function>
    void RegisterSlot(std::string_view name, const std::function<Function>& slot)
    {
        static_assert(IsSlotSignature(SignatureCode<Function>::kValue), "no slot of this signature can be registered");
        if (ReportIfRegistered(name))
            return;
        Insert(name, SignatureCode<Function>::kValue, boost::any(slot));
    }

    // Finds the slot, creating it on demand through CreateSlot.
    bool GetSlot(const std::string& name, SignalSlotEntry& entry);
    // Whether the slot is registered already; nothing is created or logged.
    bool HasSlot(std::string_view name) const;

    // True once the connections to these slots were ended: no new one is made.
    bool AreSlotsEnded() const { return mEnded; }

protected:
    // The slot that the other registry holds under the name, registered
    // here as it is (nothing is created there). False when it has none.
    bool AdoptSlot(const Slots& other, std::string_view name);

    // Ends every connection to these slots at once. A derived destructor
    // calls it first when its slots must not run while it is torn down;
    // the base destructor does it anyway.
    void EndSlotConnections();

private:
    friend class SignalConnector;

    bool ReportIfRegistered(std::string_view name) const;
    void Insert(std::string_view name, SignalSignature code, boost::any&& value);
    // Every connection the connector makes to these slots.
    void RecordIncomingConnection(const boost::signals2::connection& connection);

    NameKeyMap<SignalSlotEntry> mSlots;
    std::vector<boost::signals2::connection> mIncoming;
    // Ended connections are dropped when the list reaches this size.
    std::size_t mPruneSize = 16;
    bool mEnded = false;
};

namespace SignalsDetail
{
// Reaches the signal's shared implementation, which the library keeps behind
// a protected accessor.
template <class Function>
struct SignalAccess : boost::signals2::signal<Function>
{
    static boost::shared_ptr<void> Lock(const boost::signals2::signal<Function>& signal)
    {
        const auto lock = &SignalAccess::lock_pimpl;
        return (signal.*lock)();
    }
};
} // namespace SignalsDetail

// Emits a signal that may be destroyed by one of its own slots (a button whose
// click closes the panel that owns it): the signal's state is held until the
// emission ends. A null signal (not created yet) emits nothing.
template <class Function, class... Args>
void EmitSignal(boost::signals2::signal<Function>* signal, Args&&... args)
{
    if (signal == nullptr)
        return;
    const boost::shared_ptr<void> hold = SignalsDetail::SignalAccess<Function>::Lock(*signal);
    (*signal)(std::forward<Args>(args)...);
}

// The same for a signal kept in an owning member (empty until first asked for).
template <class Function, class... Args>
void EmitSignal(const std::unique_ptr<boost::signals2::signal<Function>>& signal, Args&&... args)
{
    EmitSignal(signal.get(), std::forward<Args>(args)...);
}
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
