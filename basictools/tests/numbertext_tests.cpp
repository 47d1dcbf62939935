#include "basictools/NumberText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <locale>
#include <optional>
#include <string>

using namespace Veloran;

TEST(NumberText, LeadingNumbersIgnoreTheLocale)
{
    EXPECT_DOUBLE_EQ(ParseLeadingDouble("  0.25abc"), 0.25);
    EXPECT_DOUBLE_EQ(ParseLeadingDouble("+1.5"), 1.5);
    EXPECT_DOUBLE_EQ(ParseLeadingDouble("-2e3"), -2000.0);
    EXPECT_DOUBLE_EQ(ParseLeadingDouble("0x10"), 16.0);
    EXPECT_DOUBLE_EQ(ParseLeadingDouble("abc"), 0.0);
    EXPECT_DOUBLE_EQ(ParseLeadingDouble("+-1"), 0.0);
    EXPECT_TRUE(std::isinf(ParseLeadingDouble("1e999")));
    EXPECT_DOUBLE_EQ(ParseLeadingDouble("1e-999"), 0.0);
    EXPECT_EQ(ParseLeadingInt(" -42x"), -42);
    EXPECT_EQ(ParseLeadingInt("99999999999"), 2147483647);
    EXPECT_EQ(ParseLeadingInt("-99999999999"), -2147483647 - 1);
    EXPECT_EQ(ParseLeadingInt("x1"), 0);
    EXPECT_EQ(TruncateToInt32(-2.9), -2);
    EXPECT_EQ(TruncateToInt32(1e10), -2147483647 - 1);
    EXPECT_EQ(TruncateToInt32(std::nan("")), -2147483647 - 1);
    EXPECT_EQ(TruncateToUInt64(-1.0), 0xFFFFFFFFFFFFFFFFull);
    EXPECT_EQ(TruncateToUInt64(3.7), 3u);
    EXPECT_EQ(FormatFixed6(0.5), "0.500000");
    EXPECT_EQ(FormatWholeNumber(-0.0), "0");
    EXPECT_EQ(FormatStreamFloat(0.1f), "0.1");
    EXPECT_EQ(FormatStreamFloat(1234567.0f), "1.23457e+06");
}

// Whether a text has a leading number at all, beside the number it reads.
TEST(NumberText, ALeadingNumberIsFoundOrNot)
{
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
        EXPECT_DOUBLE_EQ(ParseLeadingDouble(c.mText), c.mFound.value_or(0.0)) << '"' << c.mText << '"';
    }
}

TEST(NumberText, CommaLocaleChangesNothing)
{
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "no de_DE.UTF-8 locale installed";
    const std::locale previousGlobal = std::locale::global(std::locale("de_DE.UTF-8"));
    EXPECT_DOUBLE_EQ(ParseLeadingDouble("0.25"), 0.25);
    EXPECT_DOUBLE_EQ(ParseLeadingDouble("0,25"), 0.0);
    EXPECT_EQ(FormatFixed6(0.5), "0.500000");
    EXPECT_EQ(FormatStreamFloat(0.1f), "0.1");
    std::locale::global(previousGlobal);
    std::setlocale(LC_ALL, previous.c_str());
}
