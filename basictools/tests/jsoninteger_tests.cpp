/*
 * Checks the conversion of JSON values to a fixed integer type: a fitting number loses its
 * fraction, one out of range throws out_of_range, and text, null or an array throws type_error.
 * The table uses 32-bit integers, and the checks after it cover the ends of the 64-bit types.
 */
#include "basictools/JsonInteger.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using Veloran::GetInteger;

// Each text is a JSON value; the result is the number or which error it gives.
TEST(JsonInteger, ConvertsOrRefuses)
{
    struct Case
    {
        const char* json;
        std::int64_t expected; // for the fitting cases
        const char* error;     // "range", "type" or nullptr
    };
    // The range applies after the fraction is cut: 2147483647.5 becomes 2147483647 and fits, but
    // 2147483648.0 is one too large.
    for (const Case& c :
         {Case{"7", 7, nullptr}, Case{"-7", -7, nullptr}, Case{"2147483647", 2147483647, nullptr},
          Case{"-2147483648", -2147483648LL, nullptr}, Case{"2.9", 2, nullptr}, Case{"-2.9", -2, nullptr},
          Case{"2147483647.5", 2147483647, nullptr}, Case{"2147483648", 0, "range"}, Case{"-2147483649", 0, "range"},
          Case{"2e+77", 0, "range"}, Case{"-1e300", 0, "range"}, Case{"2147483648.0", 0, "range"},
          Case{"18446744073709551615", 0, "range"}, Case{"\"7\"", 0, "type"}, Case{"null", 0, "type"},
          Case{"true", 1, nullptr}, Case{"false", 0, nullptr}, Case{"[1]", 0, "type"}})
    {
        const nlohmann::json value = nlohmann::json::parse(c.json);
        if (c.error == nullptr)
            EXPECT_EQ(GetInteger<std::int32_t>(value), c.expected) << c.json;
        else if (std::string(c.error) == "range")
            EXPECT_THROW(GetInteger<std::int32_t>(value), nlohmann::json::out_of_range) << c.json;
        else
            EXPECT_THROW(GetInteger<std::int32_t>(value), nlohmann::json::type_error) << c.json;
    }
    // The widest types keep their whole range.
    EXPECT_EQ(GetInteger<std::uint64_t>(nlohmann::json::parse("18446744073709551615")), UINT64_MAX);
    EXPECT_EQ(GetInteger<std::int64_t>(nlohmann::json::parse("-9223372036854775808")), INT64_MIN);
    EXPECT_THROW(GetInteger<std::uint64_t>(nlohmann::json::parse("-1")), nlohmann::json::out_of_range);
    // As a double this is exactly 2^64, one past the maximum. Comparing against the maximum
    // converted to double would miss it, since that rounds up to the same value.
    EXPECT_THROW(GetInteger<std::uint64_t>(nlohmann::json::parse("1.8446744073709552e19")),
                 nlohmann::json::out_of_range);
    EXPECT_THROW(GetInteger<std::int64_t>(nlohmann::json::parse("9223372036854775808")), nlohmann::json::out_of_range);
}
