#pragma once

// The typed connects and the typed adapter connections. Included only by the
// sources that hold their instances (one per signal signature), so that the
// 121 adapter connections compile in parallel.

#include "juceveloranlib/src/DeclarativeUI/Signals/AdapterArguments.h"
#include "juceveloranlib/src/DeclarativeUI/Signals/SignalConnector.h"
#include "juceveloranlib/src/DeclarativeUI/Signals/SignalsLog.h"

#include <optional>
#include <string_view>
#include <vector>

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
template <SignalSignature Code>
bool SignalConnector::Connect(Signals& signalOwner, Slots& slotOwner, const SignalSlotEntry& signalEntry,
                              const SignalSlotEntry& slotEntry, SlotType<Code> slotFunction)
{
    // An empty function would throw inside the emitting GUI event.
    if (!slotFunction)
    {
        ReportEmptySlot();
        return false;
    }
    SignalType<Code>* const signal = boost::any_cast<SignalType<Code>*>(signalEntry.mValue);
    if (signal == nullptr)
    {
        VLOG(SignalsLog::kInternal, kLogError,
             "[SignalConnector::Connect] any_cast<boost::signals2::signal<??? *> failed ");
        return false;
    }
    if (slotOwner.AreSlotsEnded())
    {
        VLOG(SignalsLog::kInternal, kLogError, "[SignalConnector::Connect] the slot owner is being destroyed ",
             slotEntry.mName);
        return false;
    }

    ConnectionKey key{&signalOwner, signalEntry.mName, &slotOwner, slotEntry.mName};
    boost::signals2::scoped_connection& record = signalOwner.mConnections[std::move(key)];
    if (record.connected())
    {
        VLOG(SignalsLog::kInternal, kLogError, "[SignalConnector::Connect] connection already exists ",
             signalEntry.mName);
        return false;
    }
    // At the back, so that slots are called in connection order. Both
    // owners end the connection when they go, whichever goes first.
    record = signal->connect(std::move(slotFunction));
    slotOwner.RecordIncomingConnection(record);
    return true;
}

// The argument list of a slot of signature SlotCode.
template <SignalSignature SlotCode>
struct SignalAdapter
{
    // Checks the token count against the slot's arity and converts every
    // token for the signal's signature, first argument first, stopping at the
    // first refused one; the adapter as a function of the signal's signature.
    template <SignalSignature SignalCode>
    static std::optional<SlotType<SignalCode>> ParseAdapterArgs(const std::vector<std::string_view>& tokens,
                                                                const SignalSlotEntry& signalEntry,
                                                                const SignalSlotEntry& slotEntry,
                                                                const SlotType<SlotCode>& slotFunction)
    {
        constexpr std::size_t kSlotArity = static_cast<std::size_t>(kArity<SlotCode>);
        if (tokens.size() != kSlotArity)
        {
            // The function's name holds the slot signature, so the prefix is written out here.
            VLOG(SignalsLog::kDescription, kLogError, SignalsLog::kSource, ':', __LINE__, " [ ", SignalsLog::kNamespace,
                 "SignalAdapter<", SignalSignatureNames[SlotCode], ">::ParseAdapterArgs ] ",
                 "Bad number of arguments for slot ", slotEntry.mName, ". Expected ", kSlotArity, ", got ",
                 tokens.size(), ".");
            return std::nullopt;
        }
        AdapterBindingsType<SlotCode> bindings;
        const bool accepted = [&]<std::size_t... I>(std::index_sequence<I...>)
        {
            return (ParseOne<SignalCode>(tokens[I], std::get<I>(bindings), I + 1, signalEntry, slotEntry) && ...);
        }
        (std::make_index_sequence<kSlotArity>());
        if (!accepted)
            return std::nullopt;
        return SlotType<SignalCode>(AdapterFunction<SignalCode, SlotCode>(slotFunction, std::move(bindings)));
    }

private:
    template <SignalSignature SignalCode, class T>
    static bool ParseOne(std::string_view token, AdapterArgument<T>& binding, std::uint64_t position,
                         const SignalSlotEntry& signalEntry, const SignalSlotEntry& slotEntry)
    {
        return ParseAdapterArgument<SignalCode, T>(token, binding.constant, binding.signalIndex, position,
                                                   signalEntry.mName, slotEntry.mName);
    }
};

template <SignalSignature SignalCode, SignalSignature SlotCode>
bool SignalConnector::ConnectTypedAdapter(Signals& signalOwner, Slots& slotOwner, const SignalSlotEntry& signalEntry,
                                          const SignalSlotEntry& slotEntry, std::string_view arguments)
{
    std::vector<std::string_view> tokens;
    if (!TokenizeAdapterArgs(arguments, tokens, slotEntry.mName))
        return false;
    const SlotType<SlotCode>& slotFunction = boost::any_cast<const SlotType<SlotCode>&>(slotEntry.mValue);
    // The adapter would call an empty function inside a GUI event.
    if (!slotFunction)
    {
        ReportEmptySlot();
        return false;
    }
    std::optional<SlotType<SignalCode>> adapter =
        SignalAdapter<SlotCode>::template ParseAdapterArgs<SignalCode>(tokens, signalEntry, slotEntry, slotFunction);
    if (!adapter)
        return false;
    return Connect<SignalCode>(signalOwner, slotOwner, signalEntry, slotEntry, std::move(*adapter));
}

template <SignalSignature SignalCode>
bool SignalConnector::ConnectAdaptersFrom(Signals& signalOwner, Slots& slotOwner, const SignalSlotEntry& signalEntry,
                                          const SignalSlotEntry& slotEntry, std::string_view arguments)
{
    return CallWithSignature(slotEntry.mSignature, [&](auto slotCode) {
        return ConnectTypedAdapter<SignalCode, decltype(slotCode)::value>(signalOwner, slotOwner, signalEntry,
                                                                          slotEntry, arguments);
    });
}
} // namespace Veloran::JuceVeloranLib::DeclarativeUI

// The instances of one signal signature, for its generated source.
#define VELORAN_SIGNAL_ADAPTERS_FROM(code)                                                                             \
    namespace Veloran::JuceVeloranLib::DeclarativeUI                                                                   \
    {                                                                                                                  \
    static_assert((code) >= 0 && (code) < kSignalSignatureCount);                                                      \
    template bool SignalConnector::Connect<static_cast<SignalSignature>(code)>(                                        \
        Signals&, Slots&, const SignalSlotEntry&, const SignalSlotEntry&,                                              \
        SlotType<static_cast<SignalSignature>(code)>);                                                                 \
    template bool SignalConnector::ConnectAdaptersFrom<static_cast<SignalSignature>(code)>(Signals&, Slots&,           \
                                                                                           const SignalSlotEntry&,     \
                                                                                           const SignalSlotEntry&,     \
                                                                                           std::string_view);          \
    }
