#pragma once

#include "juceveloranlib/src/DeclarativeUI/Signals/SignalSignature.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
// The binding of one slot argument of an adapter: the signal's argument
// number signalIndex (1 to 3), or the constant when signalIndex is 0.
template <class T>
struct AdapterArgument
{
    T constant{};
    std::int32_t signalIndex = 0;
};

// Constants of an argument list, converted as the standard library's stoi,
// stof and stod convert (leading white space, the rest after the number
// ignored) but independent of the locale. Null when the token converts,
// otherwise the standard library's error text ("invalid stoi argument",
// "stof argument out of range", ...). The value is untouched on failure.
const char* ConvertNumberArgument(std::string_view token, int& value);
const char* ConvertNumberArgument(std::string_view token, float& value);
const char* ConvertNumberArgument(std::string_view token, double& value);
// The int conversion above as the standard library's stoi reports a
// failure: std::invalid_argument "invalid stoi argument" for a text without
// digits, std::out_of_range "stoi argument out of range" beyond int.
int StoiFromText(std::string_view text);
// A text between two single quotes or two back quotes; false for any other token.
bool ConvertStringArgument(std::string_view token, std::string& value);

// Resolves one token of a slot's argument list for a signal signature and
// the slot argument's type T: "$1" to "$3" name the signal's argument of that
// number when it exists and has type T; anything else is a constant of type
// T. A refused token logs one message on "description" and gives false.
// Instantiated for every signature and the four types int, float, double
// and std::string.
template <SignalSignature SignalCode, class T>
bool ParseAdapterArgument(std::string_view token, T& constant, std::int32_t& signalIndex, std::uint64_t position,
                          const std::string& signalName, const std::string& slotName);

namespace AdapterDetail
{
template <class Values>
struct BindingsOf;
template <class... T>
struct BindingsOf<std::tuple<T...>>
{
    using Type = std::tuple<AdapterArgument<T>...>;
};
} // namespace AdapterDetail

// The bindings of a slot's arguments, in argument order.
template <SignalSignature SlotCode>
using AdapterBindingsType = typename AdapterDetail::BindingsOf<SignatureValues<SlotCode>>::Type;

namespace AdapterDetail
{
// Points chosen at signal argument K when the binding names it and it has the binding's type.
template <std::size_t K, class T, class Arg>
inline void Consider(const T*& chosen, std::int32_t signalIndex, const Arg& argument)
{
    if constexpr (std::is_same_v<T, Arg>)
    {
        if (signalIndex == static_cast<std::int32_t>(K) + 1)
            chosen = &argument;
    }
}

template <class T, class... SignalArgs, std::size_t... K>
inline const T& Pick(const AdapterArgument<T>& binding, std::index_sequence<K...>, const SignalArgs&... signalArgs)
{
    const T* chosen = &binding.constant;
    (Consider<K>(chosen, binding.signalIndex, signalArgs), ...);
    return *chosen;
}
} // namespace AdapterDetail

// The function that stands for a slot written with an argument list: called
// with the signal's arguments, it calls its copy of the slot once with the
// bound signal arguments and constants. Strings are passed on by reference.
template <SignalSignature SignalCode, SignalSignature SlotCode>
class AdapterFunction
{
public:
    AdapterFunction(SlotType<SlotCode> slot, AdapterBindingsType<SlotCode> bindings)
        : mSlot(std::move(slot)), mBindings(std::move(bindings))
    {}

    template <class... SignalArgs>
    void operator()(const SignalArgs&... signalArgs) const
    {
        static_assert(sizeof...(SignalArgs) == static_cast<std::size_t>(kArity<SignalCode>));
        Call(std::make_index_sequence<static_cast<std::size_t>(kArity<SlotCode>)>(), signalArgs...);
    }


private:
    template <std::size_t... I, class... SignalArgs>
    void Call(std::index_sequence<I...>, const SignalArgs&... signalArgs) const
    {
        mSlot(AdapterDetail::Pick(std::get<I>(mBindings), std::index_sequence_for<SignalArgs...>(), signalArgs...)...);
    }

    SlotType<SlotCode> mSlot;
    AdapterBindingsType<SlotCode> mBindings;
};
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
