#pragma once

// Conversions between numbers and the texts of content files (descriptions,
// action files, local presets, generated item texts), as the C conversions
// read and write them but independent of the process locale: a host may run
// with a comma as its decimal separator.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Veloran
{
// The leading number of the text as a double, after leading white space
// (decimal, hexadecimal with "0x", "inf", "nan"); the rest is ignored and a
// text without a number gives 0.
double ParseLeadingDouble(std::string_view text);

// The same reading, but none when the text holds no leading number at all.
std::optional<double> FindLeadingDouble(std::string_view text);

// ParseLeadingDouble narrowed to single precision.
float ParseLeadingFloat(std::string_view text);

// A float read the way std::stof reads it: leading white space, then the
// longest number (decimal, hexadecimal with "0x", "inf", "nan"); the rest is
// ignored. No number: std::invalid_argument "invalid stof argument"; beyond
// a float's range: std::out_of_range "stof argument out of range".
float ReadFloatLikeStof(std::string_view text);

// The leading decimal integer after leading white space and an optional sign;
// 0 without one. Values beyond the 32-bit range saturate.
std::int32_t ParseLeadingInt(std::string_view text);

// Truncation towards zero into 32 bits; NaN and values outside the range give
// the lowest integer, as the processor's own conversion does.
std::int32_t TruncateToInt32(double value);

// A count: NaN gives 0, negative values wrap as 64-bit integers do, values
// beyond the range saturate.
std::uint64_t TruncateToUInt64(double value);

// A whole number in decimal, whatever its magnitude.
std::string FormatWholeNumber(double value);

// decimals decimals (at most 100), as "%.*f" writes them in the "C" locale.
std::string FormatFixed(double value, int decimals);

// Six decimals, as "%f" writes them in the "C" locale.
std::string FormatFixed6(double value);

// A float as a default-formatted stream writes it (six significant digits,
// so one million is "1e+06").
std::string FormatStreamFloat(float value);
} // namespace Veloran
