#include "juceveloranlib/src/AttributeParsing/ColourText.h"
#include "juceveloranlib/src/DeclarativeUI/tests/DeclUITestSupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>

using namespace Veloran::JuceVeloranLib;
namespace UI = Veloran::JuceVeloranLib::DeclarativeUI;

namespace
{
// A stand-in for the toolkit's colour names: case and surrounding blanks ignored.
std::optional<Colour32> FakeNames(const std::string& text)
{
    std::string name;
    for (const char c : text)
    {
        if (c != ' ')
            name.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    if (name == "red")
        return 0xFFFF0000u;
    if (name == "white")
        return 0xFFFFFFFFu;
    if (name == "transparentblack")
        return 0x00000000u;
    return 0xFFFFFFFFu; // the toolkit answers its default for unknown names
}

// The outcome of a call: a colour, or the kind and text of what it threw.
using Outcome = std::variant<Colour32, std::string>;

template <class Call>
Outcome Attempt(Call&& call)
{
    try
    {
        return call();
    }
    catch (const Veloran::CException& error)
    {
        std::string text = error.what();
        return "CException: " + text.substr(0, text.rfind('('));
    }
    catch (const std::invalid_argument& error)
    {
        return std::string("invalid_argument: ") + error.what();
    }
    catch (const std::out_of_range& error)
    {
        return std::string("out_of_range: ") + error.what();
    }
}

std::string Describe(const Outcome& outcome)
{
    if (const auto* colour = std::get_if<Colour32>(&outcome))
        return ColourToText(*colour);
    return std::get<std::string>(outcome);
}
} // namespace

TEST(ColourText, HexNumberReadsLikeStrtoulWith32Bits)
{
    struct Case
    {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"FF0000", "00FF0000"},
        {"0x80ff0000", "80FF0000"},
        {"  1a", "0000001A"},
        {"+10", "00000010"},
        // A minus negates modulo 2^32.
        {"-1", "FFFFFFFF"},
        // Reading stops at the first character that is no digit.
        {"12345G", "00012345"},
        // "0x" without a digit after it is the number 0 followed by other text.
        {"0x", "00000000"},
        {"0xg", "00000000"},
        {"FFFFFFFF", "FFFFFFFF"},
        {"", "invalid_argument: invalid stoul argument"},
        {"#FF0000", "invalid_argument: invalid stoul argument"},
        {"xyz", "invalid_argument: invalid stoul argument"},
        {"- 1", "invalid_argument: invalid stoul argument"},
        {"100000000", "out_of_range: stoul argument out of range"},
        {"123456789ABCDEF0123", "out_of_range: stoul argument out of range"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Describe(Attempt([&] { return ReadHexNumber32(c.text); })), c.expected) << c.text;
}

// Every form of a plain colour text.
TEST(ColourText, PlainColourForms)
{
    struct Case
    {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"red", "FFFF0000"},
        {"Red", "FFFF0000"},
        {" red ", "FFFF0000"},
        // Names answered as opaque white count as unknown; only "white" itself is white.
        {"white", "FFFFFFFF"},
        {"White", "CException: Attribute color malformed White"},
        {"WHITE", "CException: Attribute color malformed WHITE"},
        {"transparentblack", "00000000"},
        {"FF0000", "FFFF0000"},
        {"0xFF0000", "FFFF0000"},
        {"0XFF0000", "FFFF0000"},
        {"80FF0000", "80FF0000"},
        {"0x80FF0000", "80FF0000"},
        {"12345G", "FF012345"},
        {"#FF0000", "CException: Attribute color malformed #FF0000"},
        {"0x123", "CException: Attribute color malformed 0x123"},
        {"0x", "CException: Attribute color malformed 0x"},
        {"", "CException: Attribute color malformed "},
        {"FF00000", "CException: Attribute color malformed FF00000"},
        {"FF000000F", "CException: Attribute color malformed FF000000F"},
        {"ZZZZZZ", "invalid_argument: invalid stoul argument"},
        // Lengths count bytes: eight bytes of text are read as a number.
        {"é€abc", "invalid_argument: invalid stoul argument"},
        {"é€", "CException: Attribute color malformed é€"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Describe(Attempt([&] { return ParseColourString(c.text, FakeNames); })), c.expected) << c.text;
}

// Constants, the NAME/alpha form and the second reading with text constants.
TEST(ColourText, GuiColourTexts)
{
    UI::ParsingContext context;
    context.mColourConstants = {{"MYCOL", 0xFF102030u}, {"HALF", 0x80102030u}, {"DEEP_MYCOL", 0xFF405060u}};
    context.mStringConstants = {{"ALIAS", "MYCOL"}, {"HEX", "00FF00"}, {"PREFIX_", "DEEP_"}};
    struct Case
    {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"MYCOL", "FF102030"},
        {"ALIAS", "FF102030"},
        // A name made of substituted pieces.
        {"PREFIX_MYCOL", "FF405060"},
        // 255 x 50 % = 127.5, rounded half to even.
        {"MYCOL/50", "80102030"},
        {"MYCOL/100", "FF102030"},
        {"MYCOL/150", "FF102030"},
        {"MYCOL/-5", "00102030"},
        {"MYCOL/0", "00102030"},
        {"MYCOL/nan", "00102030"},
        {"HALF/50", "40102030"},
        {"ALIAS/50", "80102030"},
        {"MYCOL/50abc", "80102030"},
        {"MYCOL/abc", "invalid_argument: invalid stof argument"},
        {"MYCOL/", "invalid_argument: invalid stof argument"},
        {"a/b/c", "CException: Attribute color malformed a/b/c. Expecting color formated as COLOR_NAME/alpha_value."},
        {"NOCOLOUR/50", "CException: NOCOLOUR is not a valid color constant name."},
        // Only colour constants carry an alpha.
        {"red/50", "CException: red is not a valid color constant name."},
        {"FF0000/50", "CException: FF0000 is not a valid color constant name."},
        {"red", "FFFF0000"},
        {"HEX", "FF00FF00"},
        {"NOPE", "CException: Attribute color malformed NOPE"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Describe(Attempt([&] { return ColourFromString(context, c.text, FakeNames); })), c.expected)
            << c.text;
}

TEST(ColourText, HexColourNeverThrows)
{
    EXPECT_EQ(ParseHexColour("FF0000"), 0x00FF0000u); // no alpha given: invisible
    EXPECT_EQ(ParseHexColour("FFFF0000"), 0xFFFF0000u);
    EXPECT_EQ(ParseHexColour("0xFFFF0000"), 0xFFFF0000u);
    EXPECT_EQ(ParseHexColour(" ff"), 0x000000FFu);
    EXPECT_EQ(ParseHexColour("nothing"), kUnsetColour);
    EXPECT_EQ(ParseHexColour(""), kUnsetColour);
    EXPECT_EQ(ParseHexColour("1FFFFFFFF"), kUnsetColour);
}
