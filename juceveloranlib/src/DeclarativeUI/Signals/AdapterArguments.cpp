/*
 * Turns one token of a slot's written argument list into either the number of a signal argument or
 * a typed constant. ParseAdapterArgument first looks for "$1" to "$3" and checks such a reference
 * against the signal's signature; any other token goes to the converter for the slot argument's
 * type. The converters do not log: they hand back an error text or false, and ParseAdapterArgument
 * adds the position and slot name to the message. The text-to-int path is also open to other
 * callers through StoiFromText, which throws instead.
 */
#include "juceveloranlib/src/DeclarativeUI/Signals/AdapterArguments.h"

#include "juceveloranlib/src/DeclarativeUI/Signals/SignalsLog.h"

#include <locale.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <limits>
#include <stdexcept>

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
namespace
{
using namespace SignalsLog;

// The white space that the C library's number readers skip in the "C" locale.
bool IsCSpace(char c)
{
    // Spelled out because std::isspace follows the global locale and is undefined for negative
    // char values.
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The "C" locale, so that a host running with a comma decimal point reads "0.5" too.
locale_t CLocale()
{
    // Made once, on the first call, and kept for the life of the process; initialisation of a
    // local static is thread-safe.
    static const locale_t locale = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// strtof_l/strtod_l over a terminated copy: the token is a view and may hold
// any byte; the reader stops at the first one that cannot continue a number.
template <class T, class Reader>
const char* ReadFloating(std::string_view token, T& value, Reader reader, const char* invalid, const char* outOfRange)
{
    const std::string text(token);
    char* end = nullptr;
    // The reader sets errno on a range error but does not clear it on success, so a stale ERANGE
    // would refuse a good number.
    errno = 0;
    const T read = reader(text.c_str(), &end, CLocale());
    // An end that has not moved means no number was read: "abc" is refused here, while "1.5x"
    // stops at the x and gives 1.5.
    if (end == text.c_str())
        return invalid;
    // Depends on T: "1e50" is out of range for float but converts as double.
    if (errno == ERANGE)
        return outOfRange;
    value = read;
    return nullptr;
}

template <SignalSignature SignalCode, class T>
void ReportReference(std::string_view token, std::uint64_t position, const std::string& signalName,
                     const std::string& slotName, bool beyondArity)
{
    if (beyondArity)
        VLOG(kDescription, kLogError, "Can't connect argument ", token, " of signal ", signalName, " to argument ",
             position, " of slot ", slotName, ": signal has ", kArity<SignalCode>, " arguments.");
    else
        VLOG(kDescription, kLogError, "Can't connect argument ", token, " of signal ", signalName, " to argument ",
             position, " of slot ", slotName, ": not the same type");
}
} // namespace

const char* ConvertNumberArgument(std::string_view token, int& value)
{
    // Hand-written reading of what stoi accepts, done on the view without a copy: " -12px" skips
    // the space, takes the sign, reads 12, stops at the p and gives -12. A sign with no digit
    // right after it, as in "- 5", is invalid.
    std::size_t i = 0;
    while (i < token.size() && IsCSpace(token[i]))
        ++i;
    bool negative = false;
    if (i < token.size() && (token[i] == '+' || token[i] == '-'))
    {
        negative = token[i] == '-';
        ++i;
    }
    if (i >= token.size() || !IsDigit(token[i]))
        return "invalid stoi argument";
    // 2147483648 for a 32-bit int, the magnitude of the lowest value. It needs 64 bits, and so
    // does the largest magnitude the loop can reach, one more digit after the limit (21474836489).
    constexpr std::int64_t kLimit = std::int64_t(std::numeric_limits<int>::max()) + 1;
    std::int64_t magnitude = 0;
    for (; i < token.size() && IsDigit(token[i]); ++i)
    {
        // Saturates: every further digit stays out of range.
        if (magnitude <= kLimit)
            magnitude = magnitude * 10 + (token[i] - '0');
    }
    // The negative side reaches one further: "-2147483648" passes, "2147483648" does not.
    if (magnitude > (negative ? kLimit : kLimit - 1))
        return "stoi argument out of range";
    // Negated while still 64 bits wide, since 2147483648 does not fit an int before the sign is
    // applied.
    value = static_cast<int>(negative ? -magnitude : magnitude);
    return nullptr;
}

const char* ConvertNumberArgument(std::string_view token, float& value)
{
    return ReadFloating(token, value, ::strtof_l, "invalid stof argument", "stof argument out of range");
}

const char* ConvertNumberArgument(std::string_view token, double& value)
{
    return ReadFloating(token, value, ::strtod_l, "invalid stod argument", "stod argument out of range");
}

int StoiFromText(std::string_view text)
{
    int value = 0;
    if (const char* error = ConvertNumberArgument(text, value))
    {
        // The kind of failure is told by the word "range" in the error text, so the texts in
        // ConvertNumberArgument and this search must change together.
        if (std::string_view(error).find("range") != std::string_view::npos)
            throw std::out_of_range(error);
        throw std::invalid_argument(error);
    }
    return value;
}

bool ConvertStringArgument(std::string_view token, std::string& value)
{
    // The size test comes first: front() needs a character, and a lone quote would otherwise match
    // itself as both ends. Two quotes with nothing between give an empty string. There is no
    // escape character; a text holding one kind of quote is written between the other kind.
    if (token.size() < 2 || (token.front() != '\'' && token.front() != '`') || token.back() != token.front())
        return false;
    value.assign(token.substr(1, token.size() - 2));
    return true;
}

template <SignalSignature SignalCode, class T>
bool ParseAdapterArgument(std::string_view token, T& constant, std::int32_t& signalIndex, std::uint64_t position,
                          const std::string& signalName, const std::string& slotName)
{
    // Zero marks a constant, so the index is reset before any path that leaves it alone, refusals
    // included.
    signalIndex = 0;
    // Only these exact two-character tokens name a signal argument.
    const std::int32_t reference = token == "$1" ? 1 : token == "$2" ? 2 : token == "$3" ? 3 : 0;
    if (reference != 0)
    {
        // "$3" on a signal with two arguments is refused here. "$4" is no reference at all: it
        // falls through to the constants and is refused there, as it has neither digits at the
        // start nor quotes.
        if (reference > kArity<SignalCode>)
        {
            ReportReference<SignalCode, T>(token, position, signalName, slotName, true);
            return false;
        }
        // AdapterFunction picks a signal argument only when its type is exactly T. A mismatch let
        // through here would go unnoticed and pass the default constant to the slot.
        if (!ArgumentIs<SignalCode, T>(reference))
        {
            ReportReference<SignalCode, T>(token, position, signalName, slotName, false);
            return false;
        }
        signalIndex = reference;
        return true;
    }
    // Has to be decided at compile time: ConvertNumberArgument has no overload for std::string.
    if constexpr (std::is_same_v<T, std::string>)
    {
        if (!ConvertStringArgument(token, constant))
        {
            VLOG(kDescription, kLogError, "Bad value ", token, " for argument ", position, " of slot ", slotName,
                 ": Strings need to be between single quotes ' or back quotes `.");
            return false;
        }
        return true;
    }
    else
    {
        if (const char* error = ConvertNumberArgument(token, constant))
        {
            VLOG(kDescription, kLogError, "Bad value '", token, "' for argument ", position, " of slot ", slotName,
                 ". Expected a ", kArgumentTypeName<T>, ".\n(exception: ", error, ")");
            return false;
        }
        return true;
    }
}

// Every signal signature with each of the four argument types.
#define VELORAN_PARSE_ADAPTER_ARGUMENT(code, name, function)                                                           \
    template bool ParseAdapterArgument<name, int>(std::string_view, int&, std::int32_t&, std::uint64_t,                \
                                                  const std::string&, const std::string&);                             \
    template bool ParseAdapterArgument<name, float>(std::string_view, float&, std::int32_t&, std::uint64_t,            \
                                                    const std::string&, const std::string&);                           \
    template bool ParseAdapterArgument<name, double>(std::string_view, double&, std::int32_t&, std::uint64_t,          \
                                                     const std::string&, const std::string&);                          \
    template bool ParseAdapterArgument<name, std::string>(std::string_view, std::string&, std::int32_t&,               \
                                                          std::uint64_t, const std::string&, const std::string&);
// Other sources see just the template's declaration, so a further argument type needs its own line
// in the macro above or its callers will not link.
VELORAN_SIGNAL_SIGNATURES(VELORAN_PARSE_ADAPTER_ARGUMENT)
#undef VELORAN_PARSE_ADAPTER_ARGUMENT
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
