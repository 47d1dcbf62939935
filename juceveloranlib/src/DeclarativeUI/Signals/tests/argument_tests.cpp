/*
 * Checks how one token of a slot's argument list becomes either a constant or a reference to a
 * signal argument. The converter tests call the number and string conversions directly and look at
 * the returned error text or flag and at the target value. The argument tests go one level up
 * through Parse, which selects the signature by its code, and also compare the log lines word for
 * word. Many output variables start at values that no case expects, so a missing or unwanted write
 * shows up.
 */
#include "juceveloranlib/src/DeclarativeUI/Signals/AdapterArguments.h"
#include "juceveloranlib/src/DeclarativeUI/Signals/tests/SignalTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

using namespace SignalTest;
using testing::ElementsAre;
using testing::IsEmpty;

namespace
{
// Parses one token for a signal code known at run time.
template <class T>
bool Parse(int signalCode, std::string_view token, T& constant, std::int32_t& signalIndex, std::uint64_t position = 1)
{
    // CallWithSignature passes the code on as an object whose type carries the value, because the
    // parser needs the signature as a template argument.
    return UI::SignalConnector::CallWithSignature(signalCode, [&](auto code) {
        return UI::ParseAdapterArgument<decltype(code)::value, T>(token, constant, signalIndex, position, "Sig",
                                                                  "Slot");
    });
}

template <class T>
struct NumberCase
{
    const char* token;
    T value;
};

struct BadCase
{
    const char* token;
    const char* error;
};

template <class T>
void CheckNumbers(const std::vector<NumberCase<T>>& good, const std::vector<BadCase>& bad)
{
    for (const NumberCase<T>& c : good)
    {
        T value{};
        EXPECT_EQ(UI::ConvertNumberArgument(c.token, value), nullptr) << c.token;
        // NaN compares unequal to itself, so it needs its own check; the cast to double lets one
        // form serve int, float and double.
        if (std::isnan(static_cast<double>(c.value)))
            EXPECT_TRUE(std::isnan(static_cast<double>(value))) << c.token;
        else
            EXPECT_EQ(value, c.value) << c.token;
    }
    for (const BadCase& c : bad)
    {
        // A failed conversion must leave its target alone; 42 is the marker that has to survive.
        T value = T(42);
        const char* error = UI::ConvertNumberArgument(c.token, value);
        ASSERT_NE(error, nullptr) << c.token;
        EXPECT_STREQ(error, c.error) << c.token;
        EXPECT_EQ(value, T(42)) << c.token;
    }
}
} // namespace

TEST(AdapterConverterTest, IntTokensConvertAsStoi)
{
    const char* invalid = "invalid stoi argument";
    const char* range = "stoi argument out of range";
    // Reading is decimal and stops at the first character that does not fit, so "0x10" gives the 0
    // before the x and "1e3" gives 1. Leading white space, one sign and leading zeros are allowed,
    // and 2147483648 is one more than the largest int.
    CheckNumbers<int>({{"12abc", 12},
                       {"0.5", 0},
                       {"1e3", 1},
                       {"0x10", 0},
                       {"-2147483648", std::numeric_limits<int>::min()},
                       {"2147483647", std::numeric_limits<int>::max()},
                       {"+7", 7},
                       {"007", 7},
                       {"\t5", 5},
                       {"\n\v\f\r -3", -3},
                       {"-0", 0},
                       {"000000000000000000000000000001", 1}},
                      {{"2147483648", range},
                       {"-2147483649", range},
                       {"99999999999999999999999999", range},
                       {"$4", invalid},
                       {"$1x", invalid},
                       {"\t$1", invalid},
                       {"'1'", invalid},
                       {"", invalid},
                       {" ", invalid},
                       {"-", invalid},
                       {"+-1", invalid},
                       {"x1", invalid}});
    // A byte that is no digit ends the number, also a zero byte.
    int value = 0;
    // The length 3 is given because a plain C string would end at the zero byte. The literal is
    // split since \05 would be read as one octal escape instead of a zero byte and the digit 5.
    EXPECT_EQ(UI::ConvertNumberArgument(std::string_view("4\0"
                                                         "5",
                                                         3),
                                        value),
              nullptr);
    EXPECT_EQ(value, 4);
}

TEST(AdapterConverterTest, FloatTokensConvertAsStof)
{
    const char* invalid = "invalid stof argument";
    const char* range = "stof argument out of range";
    const float inf = std::numeric_limits<float>::infinity();
    // Unlike the int conversion this one reads hexadecimal, so "0x10" is 16. 1e39 lies above the
    // largest float, about 3.4e38, and 1e-50 is too small even for a subnormal float; both are out
    // of range rather than infinity or zero.
    CheckNumbers<float>({{"1", 1.0f},
                         {"0x10", 16.0f},
                         {"1.5e2", 150.0f},
                         {"3.25xyz", 3.25f},
                         {"\t2.5", 2.5f},
                         {"-.5", -0.5f},
                         {"1e38", 1e38f},
                         {"inf", inf},
                         {"-Infinity", -inf},
                         {"nan", std::numeric_limits<float>::quiet_NaN()}},
                        {{"1e39", range},
                         {"1e-50", range},
                         {"'1'", invalid},
                         {"$4", invalid},
                         {"$1", invalid},
                         {"", invalid},
                         {".", invalid},
                         {"e5", invalid}});
}

TEST(AdapterConverterTest, DoubleTokensConvertAsStod)
{
    const char* invalid = "invalid stod argument";
    const char* range = "stod argument out of range";
    // 1e39 fails as a float but fits here, so the double path must not go through float. "0x1p-2"
    // is 1 times 2 to the power of -2, which is 0.25.
    CheckNumbers<double>({{"1e39", 1e39},
                          {"0x1p-2", 0.25},
                          {"1e308", 1e308},
                          {"12", 12.0},
                          {"-2.5e1", -25.0},
                          {"0.1", 0.1},
                          {"NAN", std::numeric_limits<double>::quiet_NaN()}},
                         {{"1e309", range}, {"1e-400", range}, {"'1'", invalid}, {"`2`", invalid}, {"x", invalid}});
}

TEST(AdapterConverterTest, NumbersIgnoreTheLocalesDecimalComma)
{
    // Only where the machine has such a locale.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    // The first locale that can be set is enough, and with none the loop checks nothing. Under a
    // decimal comma, a conversion that follows the C locale would stop at the point of "0.5" and
    // return 0.
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE", "fr_FR"})
    {
        if (std::setlocale(LC_NUMERIC, name) == nullptr)
            continue;
        double value = 0;
        float single = 0;
        EXPECT_EQ(UI::ConvertNumberArgument("0.5", value), nullptr);
        EXPECT_EQ(UI::ConvertNumberArgument("0.25", single), nullptr);
        EXPECT_EQ(value, 0.5);
        EXPECT_EQ(single, 0.25f);
        break;
    }
    // The numeric locale belongs to the whole process, so later tests would inherit it. Its name
    // was copied to a string because setlocale may reuse the buffer it returns.
    std::setlocale(LC_NUMERIC, previous.c_str());
}

TEST(AdapterConverterTest, StringTokensNeedMatchingQuotes)
{
    // Only the first and last characters count as quotes and everything between is kept as it
    // stands, so "'''" gives one quote and "'$1'" gives the text $1, not a reference.
    const std::pair<const char*, const char*> good[] = {{"''", ""},         {"``", ""},         {"'a`b'", "a`b"},
                                                        {"`it's`", "it's"}, {"'a, b'", "a, b"}, {"' '", " "},
                                                        {"'''", "'"},       {"'$1'", "$1"}};
    for (const auto& [token, text] : good)
    {
        std::string value = "old";
        EXPECT_TRUE(UI::ConvertStringArgument(token, value)) << token;
        EXPECT_EQ(value, text);
    }
    // A lone quote cannot open and close at once, the two quotes must be of the same kind, and
    // white space outside them is not trimmed.
    for (const char* token : {"abc", "'", "`", "'abc`", "`abc'", "$4", "\t'x'", "'x'\t", "", "a'"})
    {
        std::string value = "old";
        EXPECT_FALSE(UI::ConvertStringArgument(token, value)) << token;
        EXPECT_EQ(value, "old");
    }
}

TEST(AdapterArgumentTest, SignalReferencesFollowTheSignalsArgumentTypes)
{
    // The signal references that an argument of each type accepts, per signature.
    const std::vector<std::set<std::string>> accepted = {
        {},
        {"int$1"},
        {"int$1", "int$2"},
        {"int$1", "float$2"},
        {"string$1"},
        {"string$1", "string$2"},
        {"int$2", "string$1"},
        {"int$2", "int$3", "string$1"},
        {"double$1"},
        {"double$1", "double$2"},
        {"int$2", "double$1"},
    };
    const int arities[] = {0, 1, 2, 2, 1, 2, 2, 3, 1, 2, 2};
    int checked = 0;
    for (int code = 0; code < UI::kSignalSignatureCount; ++code)
    {
        const auto check = [&](auto typeTag, const std::string& typeName) {
            using T = decltype(typeTag);
            for (int n = 1; n <= 3; ++n)
            {
                const std::string token = "$" + std::to_string(n);
                SCOPED_TRACE(std::string(UI::SignatureName(code)) + " " + typeName + token);
                LogLines log;
                T constant = typeTag;
                // -7 is neither a reference nor the 0 that stands for none, so both outcomes prove
                // that the parser wrote the index.
                std::int32_t signalIndex = -7;
                const bool ok = Parse<T>(code, token, constant, signalIndex, 2);
                ++checked;
                EXPECT_EQ(constant, typeTag);
                // Types must match exactly, with no conversion between numbers: signature 3 takes
                // an int and a float, so $2 is accepted for a float slot argument but refused for
                // int and double.
                if (accepted[static_cast<std::size_t>(code)].count(typeName + token) != 0)
                {
                    EXPECT_TRUE(ok);
                    EXPECT_EQ(signalIndex, n);
                    EXPECT_THAT(log.All(), IsEmpty());
                    continue;
                }
                EXPECT_FALSE(ok);
                EXPECT_EQ(signalIndex, 0);
                const std::string start =
                    "description error Can't connect argument " + token + " of signal Sig to argument 2 of slot Slot: ";
                // The count is checked before the type. For signature 1, $2 reports "signal has 1
                // arguments." whatever the slot type, while $1 for a float reports the type.
                if (n > arities[code])
                    EXPECT_THAT(log.All(),
                                ElementsAre(start + "signal has " + std::to_string(arities[code]) + " arguments."));
                else
                    EXPECT_THAT(log.All(), ElementsAre(start + "not the same type"));
            }
        };
        check(int(3), "int");
        check(float(3.5f), "float");
        check(double(4.5), "double");
        check(std::string("keep"), "string");
    }
    // 11 signatures times 4 types times 3 references; a changed table size shows up here.
    EXPECT_EQ(checked, 132);
}

TEST(AdapterArgumentTest, ConstantsAndTheirMessages)
{
    struct Case
    {
        int signal;
        const char* type;
        const char* token;
        const char* message; // "" when accepted
    };
    // Only the bare tokens $1 to $3 are references. "$4", "$01" and a reference with a tab before
    // it or a letter behind it are read as constants and refused as such. The 3 in the messages is
    // the slot argument's position, so it may exceed the signal's argument count.
    const Case cases[] = {
        {1, "int", "$4",
         "Bad value '$4' for argument 3 of slot Slot. Expected a int.\n(exception: invalid stoi "
         "argument)"},
        {1, "int", "$01",
         "Bad value '$01' for argument 3 of slot Slot. Expected a int.\n(exception: invalid stoi "
         "argument)"},
        {0, "int", "2147483648",
         "Bad value '2147483648' for argument 3 of slot Slot. Expected a int.\n(exception: "
         "stoi argument out of range)"},
        {0, "int", "-2147483648", ""},
        {0, "int", "\t$1",
         "Bad value '\t$1' for argument 3 of slot Slot. Expected a int.\n(exception: invalid stoi "
         "argument)"},
        {3, "float", "'0.5'",
         "Bad value ''0.5'' for argument 3 of slot Slot. Expected a float.\n(exception: "
         "invalid stof argument)"},
        {3, "float", "1e39",
         "Bad value '1e39' for argument 3 of slot Slot. Expected a float.\n(exception: stof "
         "argument out of range)"},
        {8, "double", "1e39", ""},
        {8, "double", "'1'",
         "Bad value ''1'' for argument 3 of slot Slot. Expected a double.\n(exception: invalid "
         "stod argument)"},
        {4, "string", "$4",
         "Bad value $4 for argument 3 of slot Slot: Strings need to be between single quotes ' "
         "or back quotes `."},
        {4, "string", "\t'x'",
         "Bad value \t'x' for argument 3 of slot Slot: Strings need to be between single "
         "quotes ' or back quotes `."},
        {4, "string", "'x'", ""},
        {4, "string", "$1x",
         "Bad value $1x for argument 3 of slot Slot: Strings need to be between single quotes ' "
         "or back quotes `."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.token);
        LogLines log;
        std::int32_t signalIndex = 9;
        bool ok = false;
        const std::string type = c.type;
        if (type == "int")
        {
            int value = 0;
            ok = Parse<int>(c.signal, c.token, value, signalIndex, 3);
        }
        else if (type == "float")
        {
            float value = 0;
            ok = Parse<float>(c.signal, c.token, value, signalIndex, 3);
        }
        else if (type == "double")
        {
            double value = 0;
            ok = Parse<double>(c.signal, c.token, value, signalIndex, 3);
        }
        else
        {
            std::string value;
            ok = Parse<std::string>(c.signal, c.token, value, signalIndex, 3);
        }
        EXPECT_EQ(signalIndex, 0);
        EXPECT_EQ(ok, std::string(c.message).empty());
        if (ok)
            EXPECT_THAT(log.All(), IsEmpty());
        else
            EXPECT_THAT(log.All(), ElementsAre(std::string("description error ") + c.message));
    }
}

TEST(AdapterArgumentTest, AcceptedConstantsAreStored)
{
    std::int32_t signalIndex = 5;
    int number = 0;
    // Storing a constant does not depend on the signal's argument types, and an index of 0 marks
    // it as no reference. The int stops at the letters, while the comma inside the quotes below
    // stays part of the text.
    EXPECT_TRUE(Parse<int>(2, "-12abc", number, signalIndex));
    EXPECT_EQ(number, -12);
    EXPECT_EQ(signalIndex, 0);
    double real = 0;
    EXPECT_TRUE(Parse<double>(10, "0x10", real, signalIndex));
    EXPECT_EQ(real, 16.0);
    std::string text;
    EXPECT_TRUE(Parse<std::string>(7, "'a, b'", text, signalIndex));
    EXPECT_EQ(text, "a, b");
}
