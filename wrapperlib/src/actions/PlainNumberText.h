#pragma once

// Numbers written as plain decimal text in action files and local presets,
// read as the C conversions atof and atoi read them (leading blanks, the
// longest number prefix, 0 when there is none) but independent of the
// process locale: a host running with a comma decimal separator reads the
// same values.

#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <string>
#include <string_view>

namespace Veloran::WrapperLib
{
inline double ParsePlainDouble(std::string_view text)
{
    static const locale_t cLocale = ::newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    const std::string copy(text);
    if (cLocale == static_cast<locale_t>(nullptr))
        return std::strtod(copy.c_str(), nullptr);
    return ::strtod_l(copy.c_str(), nullptr, cLocale);
}

// Values beyond the 32-bit range saturate.
inline std::int32_t ParsePlainInt(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    {
        negative = text[i] == '-';
        ++i;
    }
    std::int64_t value = 0;
    constexpr std::int64_t kLimit = std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    {
        value = value * 10 + (text[i] - '0');
        if (value > kLimit)
            value = kLimit;
    }
    if (negative)
        return static_cast<std::int32_t>(-value);
    return static_cast<std::int32_t>(value >= kLimit ? kLimit - 1 : value);
}
} // namespace Veloran::WrapperLib
