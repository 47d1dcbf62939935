/*
 * Pins down number reading and writing that must not depend on the process locale. Expected
 * results are either literals or what std::stof and snprintf give in the "C" locale, and several
 * tests compare again under a comma-decimal locale. The locale is shared by the whole process, so
 * a test that changes it keeps the old name and puts it back. Where the German locale is not
 * installed, the part that needs it is skipped.
 */
#include "basictools/NumberText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <locale>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Veloran;

TEST(NumberText, LeadingNumbersIgnoreTheLocale)
{
    EXPECT_DOUBLE_EQ(ParseLeadingDouble("  0.25abc"), 0.25);
    EXPECT_DOUBLE_EQ(ParseLeadingDouble("+1.5"), 1.5);
    EXPECT_DOUBLE_EQ(ParseLeadingDouble("-2e3"), -2000.0);
    EXPECT_DOUBLE_EQ(ParseLeadingDouble("0x10"), 16.0);
    EXPECT_DOUBLE_EQ(ParseLeadingDouble("abc"), 0.0);
    // Only one sign is allowed, so no number is found here and the result is 0.
    EXPECT_DOUBLE_EQ(ParseLeadingDouble("+-1"), 0.0);
    EXPECT_TRUE(std::isinf(ParseLeadingDouble("1e999")));
    EXPECT_DOUBLE_EQ(ParseLeadingDouble("1e-999"), 0.0);
    EXPECT_EQ(ParseLeadingInt(" -42x"), -42);
    // Integers that do not fit stop at the nearest int limit, here 2^31 - 1.
    EXPECT_EQ(ParseLeadingInt("99999999999"), 2147483647);
    EXPECT_EQ(ParseLeadingInt("-99999999999"), -2147483647 - 1);
    EXPECT_EQ(ParseLeadingInt("x1"), 0);
    EXPECT_EQ(TruncateToInt32(-2.9), -2);
    // Unlike ParseLeadingInt, an oversized double does not stop at the nearest limit: 1e10 and NaN
    // both give the smallest int. It is written as -2147483647 - 1 because 2147483648 does not fit
    // a 32-bit int.
    EXPECT_EQ(TruncateToInt32(1e10), -2147483647 - 1);
    EXPECT_EQ(TruncateToInt32(std::nan("")), -2147483647 - 1);
    // Negative values wrap modulo 2^64, so -1 becomes all ones.
    EXPECT_EQ(TruncateToUInt64(-1.0), 0xFFFFFFFFFFFFFFFFull);
    EXPECT_EQ(TruncateToUInt64(3.7), 3u);
    EXPECT_EQ(FormatFixed6(0.5), "0.500000");
    EXPECT_EQ(FormatWholeNumber(-0.0), "0");
    EXPECT_EQ(FormatStreamFloat(0.1f), "0.1");
    // Six significant digits are kept, as a default stream does: 1234567 rounds to 1.23457e+06.
    EXPECT_EQ(FormatStreamFloat(1234567.0f), "1.23457e+06");
}

// Whether a text has a leading number at all, beside the number it reads.
TEST(NumberText, ALeadingNumberIsFoundOrNot)
{
    // One digit is enough: "0x" reads as 0 and stops at the x, while "-" and "." hold no digit and
    // find nothing.
    const struct
    {
        const char* mText;
        std::optional<double> mFound;
    } cases[] = {
        {" 0.5 ", 0.5},        {"0.5abc", 0.5},       {"-0", 0.0},         {"0x", 0.0},
        {".5", 0.5},           {"abc", std::nullopt}, {"", std::nullopt},  {"  ", std::nullopt},
        {"+-1", std::nullopt}, {"-", std::nullopt},   {".", std::nullopt},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(FindLeadingDouble(c.mText), c.mFound) << '"' << c.mText << '"';
        // ParseLeadingDouble gives 0 both for "0x" and for "abc"; only FindLeadingDouble tells
        // them apart.
        EXPECT_DOUBLE_EQ(ParseLeadingDouble(c.mText), c.mFound.value_or(0.0)) << '"' << c.mText << '"';
    }
}

TEST(NumberText, CommaLocaleChangesNothing)
{
    // The name is copied into a string because a later setlocale call may overwrite the buffer it
    // returns.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "no de_DE.UTF-8 locale installed";
    // The C++ global locale is switched too, since new streams take their decimal sign from it and
    // not from setlocale.
    const std::locale previousGlobal = std::locale::global(std::locale("de_DE.UTF-8"));
    EXPECT_DOUBLE_EQ(ParseLeadingDouble("0.25"), 0.25);
    // The comma ends the number even in a locale where it is the decimal sign, so only the 0 is
    // read.
    EXPECT_DOUBLE_EQ(ParseLeadingDouble("0,25"), 0.0);
    EXPECT_EQ(FormatFixed6(0.5), "0.500000");
    EXPECT_EQ(FormatStreamFloat(0.1f), "0.1");
    // Setting a named global locale also sets the C locale, so the saved C locale name has to be
    // restored after it.
    std::locale::global(previousGlobal);
    std::setlocale(LC_ALL, previous.c_str());
}

namespace
{
// What a reading gives: the value's bits, or the exception's type.
template <class Read>
std::string Outcome(Read read)
{
    try
    {
        const float value = read();
        // NaN is reduced to its sign before the bits are taken, so two NaNs with different
        // payloads still count as equal.
        if (std::isnan(value))
            return std::signbit(value) ? "-nan" : "nan";
        std::uint32_t bits = 0;
        // Comparing bits tells -0 from 0, which a comparison with == would not.
        std::memcpy(&bits, &value, sizeof bits);
        return "bits " + std::to_string(bits);
    }
    catch (const std::invalid_argument&)
    {
        return "invalid_argument";
    }
    catch (const std::out_of_range&)
    {
        return "out_of_range";
    }
}

// The exception's text, empty without one.
std::string ErrorOf(const char* text)
{
    try
    {
        (void)ReadFloatLikeStof(text);
    }
    catch (const std::exception& error)
    {
        return error.what();
    }
    return {};
}

const char* const kStofTexts[] = {
    "50",       "  12.5abc", "+7",    "-5",    ".5", "0.04", "-0.75e1", "1e-3x", "nan",    "-inf", "INF",
    "infinity", "0x10",      "0x1p3", "-0x.8", "0x", "0xg",  " \t\n3",  "1,5",   "abc",    "",     "  ",
    "+-1",      "-+1",       "-",     ".",     "e5", "1e50", "-1e50",   "1e-50", "3.4e38", "1e39", "0.1e-40",
};

// The member is initialised before the constructor body runs, so it holds the old name when the
// switch happens. The destructor restores it at the end of the scope, also when an exception
// leaves it.
struct CLocaleNumeric
{
    std::string mPrevious = std::setlocale(LC_NUMERIC, nullptr);
    CLocaleNumeric() { std::setlocale(LC_NUMERIC, "C"); }
    ~CLocaleNumeric() { std::setlocale(LC_NUMERIC, mPrevious.c_str()); }
};
} // namespace

// The reader gives what std::stof gives in the "C" locale, errors included,
// and the same again under a comma locale.
TEST(NumberText, FloatsReadLikeStofWhateverTheLocale)
{
    // std::stof follows the locale itself, so its results are collected while the guard holds the
    // "C" locale, and the guard ends before any check runs.
    std::vector<std::string> expected;
    {
        CLocaleNumeric c;
        for (const char* text : kStofTexts)
            expected.push_back(Outcome([&] { return std::stof(text); }));
    }
    const auto check = [&](const char* where) {
        for (std::size_t i = 0; i < std::size(kStofTexts); ++i)
            EXPECT_EQ(Outcome([&] { return ReadFloatLikeStof(kStofTexts[i]); }), expected[i])
                << '"' << kStofTexts[i] << "\" " << where;
    };
    check("in the C locale");
    EXPECT_EQ(ErrorOf("abc"), "invalid stof argument");
    EXPECT_EQ(ErrorOf("+-1"), "invalid stof argument");
    EXPECT_EQ(ErrorOf("1e50"), "stof argument out of range");
    EXPECT_EQ(ErrorOf("1e-50"), "stof argument out of range");
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "no de_DE.UTF-8 locale installed";
    // Shows that the switch took effect: with a comma as decimal sign, std::stof stops at the
    // point in "0.04" and gives 0.
    EXPECT_EQ(Outcome([] { return std::stof("0.04"); }), Outcome([] { return 0.0f; })) << "the locale is in force";
    check("under de_DE");
    std::setlocale(LC_NUMERIC, previous.c_str());
}

// Fixed decimals as "%.*f" writes them in the "C" locale, under a comma locale too.
TEST(NumberText, FixedDecimalsAsPrintfInTheCLocale)
{
    // 0.125, 2.5 and 3.5 are exact in binary, so they are true ties and pin the rounding to the
    // one snprintf uses.
    const struct
    {
        double mValue;
        int mDecimals;
    } cases[] = {
        {440.75, 2},
        {0.125, 2},
        {2.5, 0},
        {3.5, 0},
        {-0.0004, 3},
        {1e21, 1},
        {0.1, 17},
        {-1.5, 6},
        {1.0 / 3.0, 9},
        {12345.678, 3},
        {HUGE_VAL, 2},
        {-HUGE_VAL, 0},
        {1.7976931348623157e308, 2},
    };
    std::vector<std::string> expected;
    {
        CLocaleNumeric c;
        for (const auto& c : cases)
        {
            // The largest double needs 309 digits, a point and 2 decimals, 312 characters in all,
            // which fits.
            char text[512];
            std::snprintf(text, sizeof text, "%.*f", c.mDecimals, c.mValue);
            expected.push_back(text);
        }
    }
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    // Without the locale the comparisons still run in the current one, and the skip is reported
    // only after them.
    const bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(FormatFixed(cases[i].mValue, cases[i].mDecimals), expected[i]) << i;
    EXPECT_EQ(FormatFixed(0.5, 6), FormatFixed6(0.5));
    std::setlocale(LC_NUMERIC, previous.c_str());
    if (!comma)
        GTEST_SKIP() << "no de_DE.UTF-8 locale installed";
}
