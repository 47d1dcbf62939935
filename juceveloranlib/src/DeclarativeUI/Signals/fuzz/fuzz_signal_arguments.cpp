/*
 * Feeds arbitrary text to the adapter code and traps when one of the rules checked here is broken.
 * The entry function first runs the tokenizer alone and hands its tokens to ParseToken. It then
 * joins two Endpoint objects through a SignalConnector, emits the chosen signal, and compares the
 * calls counted by the target with the connections that were reported as made. The connections
 * have to precede the emit, and the disconnect comes last.
 */
#include "juceveloranlib/src/DeclarativeUI/Signals/AdapterArguments.h"
#include "juceveloranlib/src/DeclarativeUI/Signals/SignalConnector.h"
#include "juceveloranlib/src/DeclarativeUI/Signals/tests/Inside.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

// Input: a signal code byte, a slot code byte, then the text of an argument
// list (or of a whole slot text). The tokenizer, every converter instance and
// a full connect, emit and disconnect run over it.

namespace UI = Veloran::JuceVeloranLib::DeclarativeUI;
using UI::SignalSignature;

namespace
{
void Check(bool condition)
{
    // A trap ends the process in any build, whereas assert would vanish under NDEBUG.
    if (!condition)
        __builtin_trap();
}

template <class Sequence>
struct SignalMembers;
// Deducing the pack from the index sequence puts the signal of code n at tuple index n, which is
// what lets std::get<kCode> find it.
template <std::size_t... Code>
struct SignalMembers<std::index_sequence<Code...>>
{
    using Type = std::tuple<std::unique_ptr<UI::SignalType<static_cast<SignalSignature>(Code)>>...>;
};

// One signal "S<code>" and one slot "T<code>" of every signature, created on demand.
class Endpoint : public UI::Slots, public UI::Signals
{
public:
    bool CreateSignal(const std::string& name) override
    {
        bool created = false;
        ForEach([&](auto code) {
            constexpr SignalSignature kCode = decltype(code)::value;
            // ForEach cannot stop early, so the flag skips the string building for the codes after
            // the match.
            if (!created && name == "S" + std::to_string(kCode))
            {
                std::get<kCode>(mSignalObjects) = std::make_unique<UI::SignalType<kCode>>();
                // The registry gets a raw pointer while the tuple keeps ownership, so the object
                // has to be stored before it is registered.
                RegisterSignal(name, std::get<kCode>(mSignalObjects).get());
                created = true;
            }
        });
        return created;
    }

    bool CreateSlot(const std::string& name) override
    {
        bool created = false;
        ForEach([&](auto code) {
            constexpr SignalSignature kCode = decltype(code)::value;
            // RegisterSlot must not even be instantiated for a signature that slots cannot have;
            // such a name falls through and returns false.
            if constexpr (UI::IsSlotSignature(kCode))
            {
                if (!created && name == "T" + std::to_string(kCode))
                {
                    RegisterSlot<UI::SignatureFunction<kCode>>(name, [this](const auto&...) { ++mCalls; });
                    created = true;
                }
            }
        });
        return created;
    }

    template <SignalSignature Code>
    void Emit()
    {
        // The emitted values are value-initialized: zeros and empty strings. The signal pointer is
        // null until CreateSignal has made the signal of this code.
        std::apply([&](const auto&... values) { UI::EmitSignal(std::get<Code>(mSignalObjects).get(), values...); },
                   UI::SignatureValues<Code>());
    }

    template <class F>
    static void ForEach(F&& f)
    {
        // The code travels in the argument's type, so callers can recover it as a constant with
        // decltype(code)::value. The comma fold visits the codes in ascending order.
        [&]<std::size_t... Code>(std::index_sequence<Code...>)
        {
            (f(std::integral_constant<SignalSignature, static_cast<SignalSignature>(Code)>()), ...);
        }
        (std::make_index_sequence<UI::kSignalSignatureCount>());
    }

    int mCalls = 0;

private:
    SignalMembers<std::make_index_sequence<UI::kSignalSignatureCount>>::Type mSignalObjects;
};

template <SignalSignature SignalCode, class T>
void ParseToken(std::string_view token)
{
    T constant{};
    // Starting at -1 makes the range check below fail unless the parser writes the index, also
    // when it refuses the token.
    std::int32_t signalIndex = -1;
    const bool accepted = UI::ParseAdapterArgument<SignalCode, T>(token, constant, signalIndex, 1, "signal", "slot");
    // Index 0 means that no signal argument was taken; 1 up to the arity names one.
    Check(signalIndex >= 0 && signalIndex <= UI::kArity<SignalCode>);
    // A nonzero index is allowed only for an accepted token whose signal argument has type T.
    Check(signalIndex == 0 || (accepted && UI::ArgumentIs<SignalCode, T>(signalIndex)));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Two bytes are enough: the text is then empty, which is a valid list.
    if (size < 2)
        return 0;
    const int signalCode = data[0] % UI::kSignalSignatureCount;
    const int slotCode = data[1] % UI::kSignalSignatureCount;
    const std::string text(reinterpret_cast<const char*>(data) + 2, size - 2);

    // Tokens are views into the list, without surrounding spaces.
    std::string_view list = text;
    std::vector<std::string_view> tokens;
    if (UI::SignalConnector::TokenizeAdapterArgs(list, tokens, "slot"))
    {
        for (std::string_view token : tokens)
        {
            // The emptiness test has to come first, since front() and back() need a character.
            Check(!token.empty() && token.front() != ' ' && token.back() != ' ' && token.front() != ',');
            Check(token.data() >= list.data() && token.data() + token.size() <= list.data() + list.size());
            Endpoint::ForEach([&](auto code) {
                constexpr SignalSignature kCode = decltype(code)::value;
                ParseToken<kCode, int>(token);
                ParseToken<kCode, float>(token);
                ParseToken<kCode, double>(token);
                ParseToken<kCode, std::string>(token);
            });
        }
    }

    Endpoint source;
    Endpoint target;
    const std::string signalName = "S" + std::to_string(signalCode);
    const std::string slotName = "T" + std::to_string(slotCode);
    UI::SignalConnector connector(source, target);
    // Through an adapter, then as a whole slot text.
    const bool adapted = connector.Connect(signalName, slotName + "(" + text + ")");
    // A refused attempt must leave no record behind, and a successful one exactly one.
    Check(UI::ConnectionsOf(source).size() == (adapted ? 1u : 0u));
    const bool direct = connector.Connect(signalName, text);
    // Turns the runtime code back into a template argument; one code matches, so there is one
    // emit.
    Endpoint::ForEach([&](auto code) {
        if (decltype(code)::value == signalCode)
            source.Emit<decltype(code)::value>();
    });
    // Each connection fires once, so the expected count is 0, 1 or 2.
    Check(target.mCalls == (adapted ? 1 : 0) + (direct ? 1 : 0));
    // An adapter connection is ended by the bare slot name, without its argument list.
    if (adapted)
        Check(connector.Disconnect(signalName, slotName));
    return 0;
}
