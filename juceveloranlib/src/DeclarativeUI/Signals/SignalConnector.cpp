/*
 * Connects and disconnects the signals and slots of a component by their names. A slot text ending
 * in ")" carries an argument list and goes through ConnectWithAdapter, which lets the two
 * signatures differ; a plain name needs equal signatures, checked by CheckConnection. Both paths
 * end in the typed Connect of SignalAdapter.h, which stores a record in the signal owner's
 * mConnections under both owners and both names. Disconnect and DisconnectSlotOwners work on those
 * records. Refusals are logged and answered with false.
 */
#include "juceveloranlib/src/DeclarativeUI/Signals/SignalConnector.h"

#include "juceveloranlib/src/DeclarativeUI/Signals/SignalsLog.h"

#include <algorithm>

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
using namespace SignalsLog;

bool SignalConnector::Connect(const std::string& signalName, const std::string& slotText)
{
    // The last character alone decides: "Set(1" has no closing parenthesis and is looked up whole
    // as a plain name.
    if (!slotText.empty() && slotText.back() == ')')
    {
        const std::size_t open = slotText.find('(');
        if (open == std::string::npos)
        {
            VLOG(kDescription, kLogError, " Bad slot name '", slotText, "' : Missing parenthesis.");
            return false;
        }
        const std::string slotName = slotText.substr(0, open);
        // Drops the name and both parentheses: for "Set(1)" the size is 6 and open is 3, so one
        // character is taken from index 4. The first "(" splits the text, and later ones belong to
        // the arguments. The view points into slotText, which outlives the call.
        const std::string_view arguments = std::string_view(slotText).substr(open + 1, slotText.size() - open - 2);
        return ConnectWithAdapter(signalName, slotName, arguments);
    }

    SignalSlotEntry signalEntry;
    SignalSlotEntry slotEntry;
    if (!CheckConnection(signalName, slotText, signalEntry, slotEntry))
        return false;
    // Turns the signature known at run time into a compile-time constant, so that the typed
    // Connect can be chosen. The any_cast to a reference throws on another type, and relies on the
    // equal signatures checked above.
    return CallWithSignature(signalEntry.mSignature, [&](auto code) {
        constexpr SignalSignature kCode = decltype(code)::value;
        return Connect<kCode>(mSignals, mSlots, signalEntry, slotEntry,
                              boost::any_cast<const SlotType<kCode>&>(slotEntry.mValue));
    });
}

bool SignalConnector::CheckConnection(const std::string& signalName, const std::string& slotName,
                                      SignalSlotEntry& signalEntry, SignalSlotEntry& slotEntry)
{
    if (!mSignals.GetSignal(signalName, signalEntry))
    {
        VELORAN_SIGNALS_LOG_AT(kDescription, kLogError, "SignalConnector::CheckConnection", "The signal ", signalName,
                               " does not exist in this component");
        return false;
    }
    if (!mSlots.GetSlot(slotName, slotEntry))
    {
        VELORAN_SIGNALS_LOG_AT(kDescription, kLogError, "SignalConnector::CheckConnection", "The slot ", slotName,
                               " does not exist in this component");
        return false;
    }
    // Compared last, so an unknown name is reported as such and not as a type mismatch.
    if (signalEntry.mSignature == slotEntry.mSignature)
        return true;
    VELORAN_SIGNALS_LOG_AT(kDescription, kLogError, "SignalConnector::CheckConnection", "The signal type ",
                           SignatureName(signalEntry.mSignature), " is not compatible with the slot type ",
                           SignatureName(slotEntry.mSignature));
    return false;
}

bool SignalConnector::Disconnect(const std::string& signalName, const std::string& slotText)
{
    // Records hold the bare slot name, so the argument list is cut off before the lookup: "Set(1)"
    // and "Set($1)" mean the same record. For the same reason one signal cannot be connected to
    // one slot twice with different arguments; the second Connect finds the first one's record.
    std::string slotName = slotText;
    if (!slotText.empty() && slotText.back() == ')')
    {
        if (const std::size_t open = slotText.find('('); open != std::string::npos)
            slotName = slotText.substr(0, open);
    }
    SignalSlotEntry signalEntry;
    SignalSlotEntry slotEntry;
    if (!LookUpSignalAndSlot(signalName, slotName, signalEntry, slotEntry))
        return false;
    // The signatures are not compared: a record of an adapter has other ones.
    return Disconnect(mSignals, mSlots, signalEntry, slotEntry);
}

bool SignalConnector::LookUpSignalAndSlot(const std::string& signalName, const std::string& slotName,
                                          SignalSlotEntry& signalEntry, SignalSlotEntry& slotEntry)
{
    if (!mSignals.GetSignal(signalName, signalEntry))
    {
        VELORAN_SIGNALS_LOG_AT(kDescription, kLogError, "SignalConnector::LookUpSignalAndSlot", "The signal ",
                               signalName, " does not exist in this component");
        return false;
    }
    if (!mSlots.GetSlot(slotName, slotEntry))
    {
        VELORAN_SIGNALS_LOG_AT(kDescription, kLogError, "SignalConnector::LookUpSignalAndSlot", "The slot ", slotName,
                               " does not exist in this component");
        return false;
    }
    return true;
}

bool SignalConnector::Disconnect(Signals& signalOwner, Slots& slotOwner, const SignalSlotEntry& signalEntry,
                                 const SignalSlotEntry& slotEntry)
{
    // Must be built from the same four parts, in the same order, as the key in the typed Connect.
    const ConnectionKey key{&signalOwner, signalEntry.mName, &slotOwner, slotEntry.mName};
    const auto found = signalOwner.mConnections.find(key);
    if (found == signalOwner.mConnections.end())
    {
        VLOG(kInternal, kLogError, "[SignalConnector::Disconnect] connection does not exist ", signalEntry.mName);
        return false;
    }
    // A connection that has already ended elsewhere may still have its record; it is then removed
    // all the same and the answer is true.
    found->second.disconnect();
    signalOwner.mConnections.erase(found);
    return true;
}

std::size_t SignalConnector::DisconnectSlotOwners(Signals& signalOwner,
                                                  const std::function<bool(const Slots*)>& accepts)
{
    std::size_t removed = 0;
    // The predicate is asked once per record, so it may see the same owner several times. It must
    // not change mConnections, as the loop holds an iterator into it.
    for (auto record = signalOwner.mConnections.begin(); record != signalOwner.mConnections.end();)
    {
        if (!accepts(record->first.mSlotOwner))
        {
            ++record;
            continue;
        }
        record->second.disconnect();
        // Continues from the iterator erase returns; the erased one can no longer be advanced.
        record = signalOwner.mConnections.erase(record);
        ++removed;
    }
    return removed;
}

bool SignalConnector::ConnectWithAdapter(const std::string& signalName, const std::string& slotName,
                                         std::string_view arguments)
{
    // The signatures are not compared, as the argument list bridges them. "Reset()" thus connects
    // a slot without arguments to a signal of any signature, while plain "Reset" needs a signal
    // without arguments.
    SignalSlotEntry signalEntry;
    SignalSlotEntry slotEntry;
    if (!mSignals.GetSignal(signalName, signalEntry))
    {
        VELORAN_SIGNALS_LOG_AT(kDescription, kLogError, "SignalConnector::ConnectWithAdapter", "The signal ",
                               signalName, " does not exist in this component");
        return false;
    }
    if (!mSlots.GetSlot(slotName, slotEntry))
    {
        VELORAN_SIGNALS_LOG_AT(kDescription, kLogError, "SignalConnector::ConnectWithAdapter", "The slot ", slotName,
                               " does not exist in this component");
        return false;
    }
    // The slot's signature is selected inside, in the signal signature's own source.
    return CallWithSignature(signalEntry.mSignature, [&](auto code) {
        return ConnectAdaptersFrom<decltype(code)::value>(mSignals, mSlots, signalEntry, slotEntry, arguments);
    });
}

bool SignalConnector::TokenizeAdapterArgs(std::string_view& arguments, std::vector<std::string_view>& tokens,
                                          std::string_view slotName)
{
    // Nothing but spaces, or nothing at all, is a valid list of zero tokens. Whether the slot
    // accepts that is decided by the count check in ParseAdapterArgs.
    const std::size_t last = arguments.find_last_not_of(' ');
    if (last == std::string_view::npos)
        return true;
    // Trims the caller's view too, since it is passed by reference. The tokens are views into the
    // same text, which has to outlive them.
    arguments = arguments.substr(0, last + 1);
    const auto report = [&](const auto&... pieces) {
        VELORAN_SIGNALS_LOG_AT(kDescription, kLogError, "SignalConnector::TokenizeAdapterArgs",
                               "Bad argument list: ", slotName, "(", arguments, ")", pieces...);
        return false;
    };
    // Caught before the loop, which would otherwise reach the end after the comma and accept "1,"
    // as one argument.
    if (arguments.back() == ',')
        return report(": missing argument after last comma");

    // Only the space separates; tabs belong to the tokens.
    const std::size_t size = arguments.size();
    std::size_t position = 0;
    // The loop alternates between wanting an argument and wanting a comma: " $1 , 'a, b'" gives
    // the two tokens $1 and 'a, b'.
    bool expectingArgument = true;
    for (;;)
    {
        while (position < size && arguments[position] == ' ')
            ++position;
        if (position == size)
            return true;
        const char c = arguments[position];
        if (!expectingArgument)
        {
            // For "1 2" this names 1. There is a last token to name, because the flag turns false
            // only after one was added.
            if (c != ',')
                return report(": missing comma after ", tokens.back());
            ++position;
            expectingArgument = true;
            continue;
        }
        if (c == ',')
            return report(": missing argument before comma.");
        if (c == '\'' || c == '`')
        {
            // Looks for the same kind of quote, so commas, spaces and the other quote are plain
            // text in between.
            const std::size_t close = arguments.find(c, position + 1);
            if (close == std::string_view::npos)
                return report(": mismatched ", c, " quote.");
            // The quotes stay on the token, as ConvertStringArgument recognises a string by them.
            tokens.push_back(arguments.substr(position, close - position + 1));
            position = close + 1;
        }
        else
        {
            // The search gives npos for the last token, which min turns into the end of the text.
            // The current character is neither a space nor a comma, so the token is never empty
            // and the loop moves on.
            const std::size_t stop = std::min(arguments.find_first_of(" ,", position), size);
            tokens.push_back(arguments.substr(position, stop - position));
            position = stop;
        }
        expectingArgument = false;
    }
}

void SignalConnector::ReportEmptySlot()
{
    // Used by both the typed Connect and ConnectTypedAdapter, so the message names Connect for
    // either.
    VLOG(kInternal, kLogError, "[SignalConnector::Connect] any_cast<boost::signals2::slot<??? *> failed ");
}

void SignalConnector::ReportUnknownSignature()
{
    VELORAN_SIGNALS_LOG_AT(kDescription, kLogError, "SignalConnector::CallWithSignature",
                           "This signal type does not exist");
}

} // namespace Veloran::JuceVeloranLib::DeclarativeUI
