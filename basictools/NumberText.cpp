#include "basictools/NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <locale>
#include <sstream>

namespace Veloran
{
namespace
{
bool IsCSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string_view SkipSpaces(std::string_view text)
{
    std::size_t position = 0;
    while (position < text.size() && IsCSpace(text[position]))
        ++position;
    return text.substr(position);
}
} // namespace

std::optional<double> FindLeadingDouble(std::string_view text)
{
    text = SkipSpaces(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-'))
    {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // from_chars takes no sign of its own here: a second sign is no number.
    if (!text.empty() && (text.front() == '+' || text.front() == '-'))
        return std::nullopt;

    double value = 0.0;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    {
        const auto result = std::from_chars(text.data() + 2, text.data() + text.size(), value, std::chars_format::hex);
        if (result.ec == std::errc::invalid_argument)
            value = 0.0; // "0x" alone reads as the number 0
        else if (result.ec == std::errc::result_out_of_range)
            value = std::numeric_limits<double>::infinity();
    }
    else
    {
        const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
        if (result.ec == std::errc::invalid_argument)
            return std::nullopt;
        if (result.ec == std::errc::result_out_of_range)
        {
            // Too large overflows to infinity; too small underflows to 0.
            const std::string_view digits(text.data(), static_cast<std::size_t>(result.ptr - text.data()));
            const auto exponent = digits.find_first_of("eE");
            const bool tiny =
                exponent != std::string_view::npos && exponent + 1 < digits.size() && digits[exponent + 1] == '-';
            value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
        }
    }
    return negative ? -value : value;
}

double ParseLeadingDouble(std::string_view text)
{
    return FindLeadingDouble(text).value_or(0.0);
}

float ParseLeadingFloat(std::string_view text)
{
    return static_cast<float>(ParseLeadingDouble(text));
}

std::int32_t ParseLeadingInt(std::string_view text)
{
    text = SkipSpaces(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-'))
    {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    std::int64_t value = 0;
    for (const char c : text)
    {
        if (c < '0' || c > '9')
            break;
        value = value * 10 + (c - '0');
        if (value > static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max()) + 1)
            break; // saturated below; more digits change nothing
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

std::int32_t TruncateToInt32(double value)
{
    // -2147483648.999 still truncates to the lowest integer; 2147483648 does not fit.
    if (!(value > -2147483649.0 && value < 2147483648.0))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

std::uint64_t TruncateToUInt64(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 18446744073709551616.0)
        return std::numeric_limits<std::uint64_t>::max();
    if (value >= 0.0)
        return static_cast<std::uint64_t>(value);
    if (value <= -9223372036854775808.0)
        return static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::min());
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(value));
}

std::string FormatWholeNumber(double value)
{
    char buffer[400];
    // Adding 0 turns -0 into 0.
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value + 0.0, std::chars_format::fixed, 0);
    if (result.ec != std::errc())
        return std::string();
    return std::string(buffer, result.ptr);
}

std::string FormatFixed6(double value)
{
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, 6);
    if (result.ec != std::errc())
        return std::string();
    return std::string(buffer, result.ptr);
}

std::string FormatStreamFloat(float value)
{
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    stream << value;
    return stream.str();
}
} // namespace Veloran
