#include "basictools/NumberText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <locale>
#include <sstream>
#include <stdexcept>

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

// The sign of a C conversion after leading white space, taken off the text:
// true for a minus; none for a second sign, which from_chars would read but
// the C conversions take as no number.
std::optional<bool> TakeSign(std::string_view& text)
{
    text = SkipSpaces(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-'))
    {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (!text.empty() && (text.front() == '+' || text.front() == '-'))
        return std::nullopt;
    return negative;
}
} // namespace

std::optional<double> FindLeadingDouble(std::string_view text)
{
    const std::optional<bool> sign = TakeSign(text);
    if (!sign)
        return std::nullopt;
    const bool negative = *sign;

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

float ReadFloatLikeStof(std::string_view text)
{
    // from_chars takes no plus sign; a minus is read here so that "-inf" and "-nan" work alike.
    const std::optional<bool> sign = TakeSign(text);
    if (!sign)
        throw std::invalid_argument("invalid stof argument");
    const bool negative = *sign;
    float value = 0.0f;
    auto format = std::chars_format::general;
    const char* begin = text.data();
    // "0x" counts only with a digit or a point after it: "0x" alone is the number 0.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X') &&
        (std::isxdigit(static_cast<unsigned char>(text[2])) != 0 || text[2] == '.'))
    {
        format = std::chars_format::hex;
        begin += 2;
    }
    const auto result = std::from_chars(begin, text.data() + text.size(), value, format);
    if (result.ec == std::errc::invalid_argument || result.ptr == begin)
    {
        if (format == std::chars_format::hex)
            return negative ? -0.0f : 0.0f; // "0x." reads as the 0 before the x
        throw std::invalid_argument("invalid stof argument");
    }
    // strtof reports underflow (also to a subnormal value) with ERANGE, and std::stof then throws.
    if (result.ec == std::errc::result_out_of_range || std::fpclassify(value) == FP_SUBNORMAL)
        throw std::out_of_range("stof argument out of range");
    return negative ? -value : value;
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

std::string FormatFixed(double value, int decimals)
{
    // The largest double has 309 integer digits.
    char buffer[420];
    decimals = std::clamp(decimals, 0, 100);
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc())
        return std::string();
    return std::string(buffer, result.ptr);
}

std::string FormatFixed6(double value)
{
    return FormatFixed(value, 6);
}

std::string FormatStreamFloat(float value)
{
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    stream << value;
    return stream.str();
}
} // namespace Veloran
