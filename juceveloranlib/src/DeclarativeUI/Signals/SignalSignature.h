#pragma once

#include <boost/signals2/signal.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
// The one table of signatures that named signals and slots may have: code,
// enumerator, function type. Everything that exists once per signature (the
// enumeration, the names, the types, the dispatch on a code and the template
// instances) is generated from it. The codes are stored in entries and
// compared across objects, so their order never changes.
#define VELORAN_SIGNAL_SIGNATURES(X)                                                                                   \
    X(0, e_void_void, void())                                                                                          \
    X(1, e_void_int, void(int))                                                                                        \
    X(2, e_void_int_int, void(int, int))                                                                               \
    X(3, e_void_int_float, void(int, float))                                                                           \
    X(4, e_void_string, void(const std::string&))                                                                      \
    X(5, e_void_string_string, void(const std::string&, const std::string&))                                           \
    X(6, e_void_string_int, void(const std::string&, int))                                                             \
    X(7, e_void_string_int_int, void(const std::string&, int, int))                                                    \
    X(8, e_void_double, void(double))                                                                                  \
    X(9, e_void_double_double, void(double, double))                                                                   \
    X(10, e_void_double_int, void(double, int))

enum SignalSignature : std::int32_t
{
#define VELORAN_SIGNATURE_ENUMERATOR(code, name, function) name = code,
    VELORAN_SIGNAL_SIGNATURES(VELORAN_SIGNATURE_ENUMERATOR)
#undef VELORAN_SIGNATURE_ENUMERATOR
};

inline constexpr std::int32_t kSignalSignatureCount = 11;

// The enumerators' names, indexed by code (used in messages).
inline constexpr std::array<std::string_view, kSignalSignatureCount> SignalSignatureNames = {
#define VELORAN_SIGNATURE_NAME(code, name, function) std::string_view(#name),
    VELORAN_SIGNAL_SIGNATURES(VELORAN_SIGNATURE_NAME)
#undef VELORAN_SIGNATURE_NAME
};

// The name of a code, or "" for a code outside the table.
constexpr std::string_view SignatureName(std::int32_t code)
{
    return code >= 0 && code < kSignalSignatureCount ? SignalSignatureNames[static_cast<std::size_t>(code)]
                                                     : std::string_view();
}

// Slots of two signatures cannot be registered: they exist only as the
// signal side of an adapter.
constexpr bool IsSlotSignature(std::int32_t code)
{
    return code >= 0 && code < kSignalSignatureCount && code != e_void_string_string && code != e_void_string_int_int;
}

namespace SignatureDetail
{
template <class Function>
struct Arguments;
template <class... Args>
struct Arguments<void(Args...)>
{
    // The argument types as values: int, float, double, std::string.
    using Values = std::tuple<std::remove_cv_t<std::remove_reference_t<Args>>...>;
};
} // namespace SignatureDetail

template <SignalSignature Code>
struct Signature;
#define VELORAN_SIGNATURE_TRAITS(code, name, function)                                                                 \
    template <>                                                                                                        \
    struct Signature<name>                                                                                             \
    {                                                                                                                  \
        using Function = function;                                                                                     \
    };
VELORAN_SIGNAL_SIGNATURES(VELORAN_SIGNATURE_TRAITS)
#undef VELORAN_SIGNATURE_TRAITS

// The code of a function type; only the table's types have one.
template <class Function>
struct SignatureCode;
#define VELORAN_SIGNATURE_CODE(code, name, function)                                                                   \
    template <>                                                                                                        \
    struct SignatureCode<function>                                                                                     \
    {                                                                                                                  \
        static constexpr SignalSignature kValue = name;                                                                \
    };
VELORAN_SIGNAL_SIGNATURES(VELORAN_SIGNATURE_CODE)
#undef VELORAN_SIGNATURE_CODE

template <SignalSignature Code>
using SignatureFunction = typename Signature<Code>::Function;
// The signal of a signature, with all of the library's defaults.
template <SignalSignature Code>
using SignalType = boost::signals2::signal<SignatureFunction<Code>>;
// The slot of a signature: a function object.
template <SignalSignature Code>
using SlotType = std::function<SignatureFunction<Code>>;
// The argument types of a signature as values.
template <SignalSignature Code>
using SignatureValues = typename SignatureDetail::Arguments<SignatureFunction<Code>>::Values;

template <SignalSignature Code>
inline constexpr int kArity = static_cast<int>(std::tuple_size_v<SignatureValues<Code>>);

// Argument n (counted from 1) of a signature, as a value type.
template <SignalSignature Code, int N>
using ArgumentType = std::tuple_element_t<static_cast<std::size_t>(N - 1), SignatureValues<Code>>;

// The four argument types and their names in messages.
template <class T>
inline constexpr std::string_view kArgumentTypeName = std::string_view();
template <>
inline constexpr std::string_view kArgumentTypeName<int> = "int";
template <>
inline constexpr std::string_view kArgumentTypeName<float> = "float";
template <>
inline constexpr std::string_view kArgumentTypeName<double> = "double";
template <>
inline constexpr std::string_view kArgumentTypeName<std::string> = "string";

// True when argument n (counted from 1) of the signature exists and has type T.
template <SignalSignature Code, class T>
constexpr bool ArgumentIs(int n)
{
    return [n]<std::size_t... I>(std::index_sequence<I...>)
    {
        return ((n == static_cast<int>(I) + 1 && std::is_same_v<std::tuple_element_t<I, SignatureValues<Code>>, T>) ||
                ...);
    }
    (std::make_index_sequence<static_cast<std::size_t>(kArity<Code>)>());
}

#define VELORAN_SIGNATURE_CHECK(code, name, function)                                                                  \
    static_assert(static_cast<int>(name) == (code) && SignatureCode<function>::kValue == name);
VELORAN_SIGNAL_SIGNATURES(VELORAN_SIGNATURE_CHECK)
#undef VELORAN_SIGNATURE_CHECK
static_assert(SignalSignatureNames[0] == "e_void_void" && SignalSignatureNames[10] == "e_void_double_int");
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
