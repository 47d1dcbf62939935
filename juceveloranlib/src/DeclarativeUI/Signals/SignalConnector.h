#pragma once

#include "juceveloranlib/src/DeclarativeUI/Signals/SignalSignature.h"
#include "juceveloranlib/src/DeclarativeUI/Signals/Signals.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
// Connects a named signal of one object to a named slot of another, and
// takes the connection apart by the same names. Made as a local object for
// the calls at hand; it owns nothing. A refused connection is logged and
// answered with false.
class SignalConnector
{
public:
    SignalConnector(Signals& signalOwner, Slots& slotOwner) : mSignals(signalOwner), mSlots(slotOwner) {}
    virtual ~SignalConnector() = default;

    // The slot text is a slot name, or a slot name followed by an argument
    // list in parentheses, such as "SetValue($1, 0.5, 'text')".
    bool Connect(const std::string& signalName, const std::string& slotText);
    // An argument list in the slot text is ignored.
    bool Disconnect(const std::string& signalName, const std::string& slotText);
    bool DisconnectByName(const std::string& signalName, const std::string& slotText)
    {
        return Disconnect(signalName, slotText);
    }

    // True when both names exist with the same signature; the entries are
    // filled as far as they were found.
    bool CheckConnection(const std::string& signalName, const std::string& slotName, SignalSlotEntry& signalEntry,
                         SignalSlotEntry& slotEntry);

    // The typed connect of one signature: connects the function to the
    // signal of the entry and records it under the two owners and names.
    // Refused while a live connection has the same key.
    template <SignalSignature Code>
    static bool Connect(Signals& signalOwner, Slots& slotOwner, const SignalSlotEntry& signalEntry,
                        const SignalSlotEntry& slotEntry, SlotType<Code> slotFunction);
    // Disconnects and removes the record of the two entries' names.
    static bool Disconnect(Signals& signalOwner, Slots& slotOwner, const SignalSlotEntry& signalEntry,
                           const SignalSlotEntry& slotEntry);
    // Disconnects and removes every record of the owner's signals whose slot
    // owner the test accepts (the objects of a view that goes); the number removed.
    static std::size_t DisconnectSlotOwners(Signals& signalOwner, const std::function<bool(const Slots*)>& accepts);

    // Calls the visitor with std::integral_constant<SignalSignature, code>;
    // false, after a message, for a code outside the table.
    template <class Visitor>
    static bool CallWithSignature(std::int32_t code, Visitor&& visitor);

    // The adapter path: a slot written with an argument list.
    bool ConnectWithAdapter(const std::string& signalName, const std::string& slotName, std::string_view arguments);
    // Splits an argument list at commas (spaces around them skipped, quoted
    // texts kept whole with their quotes); the view is shortened to the list
    // without trailing spaces. False, after a message, for a malformed list.
    static bool TokenizeAdapterArgs(std::string_view& arguments, std::vector<std::string_view>& tokens,
                                    std::string_view slotName);
    // The typed adapter connections from one signal signature to every slot
    // signature (the slot entry's code selects); one instance per signal
    // signature, in a source of its own.
    template <SignalSignature SignalCode>
    static bool ConnectAdaptersFrom(Signals& signalOwner, Slots& slotOwner, const SignalSlotEntry& signalEntry,
                                    const SignalSlotEntry& slotEntry, std::string_view arguments);
    // One typed adapter connection (defined in SignalAdapter.h).
    template <SignalSignature SignalCode, SignalSignature SlotCode>
    static bool ConnectTypedAdapter(Signals& signalOwner, Slots& slotOwner, const SignalSlotEntry& signalEntry,
                                    const SignalSlotEntry& slotEntry, std::string_view arguments);

    // The message of an empty slot function, shared by both paths.
    static void ReportEmptySlot();

private:
    bool LookUpSignalAndSlot(const std::string& signalName, const std::string& slotName, SignalSlotEntry& signalEntry,
                             SignalSlotEntry& slotEntry);
    static void ReportUnknownSignature();

    Signals& mSignals;
    Slots& mSlots;
};

template <class Visitor>
bool SignalConnector::CallWithSignature(std::int32_t code, Visitor&& visitor)
{
    switch (code)
    {
#define VELORAN_SIGNATURE_CASE(value, name, function)                                                                  \
    case name:                                                                                                         \
        return visitor(std::integral_constant<SignalSignature, name>());
        VELORAN_SIGNAL_SIGNATURES(VELORAN_SIGNATURE_CASE)
#undef VELORAN_SIGNATURE_CASE
    default:
        ReportUnknownSignature();
        return false;
    }
}

#define VELORAN_DECLARE_TYPED_CONNECT(code, name, function)                                                            \
    extern template bool SignalConnector::Connect<name>(Signals&, Slots&, const SignalSlotEntry&,                      \
                                                        const SignalSlotEntry&, SlotType<name>);                       \
    extern template bool SignalConnector::ConnectAdaptersFrom<name>(Signals&, Slots&, const SignalSlotEntry&,          \
                                                                    const SignalSlotEntry&, std::string_view);
VELORAN_SIGNAL_SIGNATURES(VELORAN_DECLARE_TYPED_CONNECT)
#undef VELORAN_DECLARE_TYPED_CONNECT
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
