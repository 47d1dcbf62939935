/*
 * Turns colour texts into 32-bit ARGB numbers and back. ColourFromString takes the widest range of
 * texts: it tries a constant with an alpha percentage, then a constant alone, then hands the text
 * to ParseColourString, which rests on ReadHexNumber32. ParseHexColour goes straight to the number
 * reader and replaces its errors with a fixed colour. No state is kept between calls; constants
 * come from the caller's context.
 */
#include "juceveloranlib/src/AttributeParsing/ColourText.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Veloran::JuceVeloranLib
{
namespace
{
const char* const kColourSource = "juceveloranlib/src/graphics/ZColour";

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The alpha of a "NAME/percent" text: the colour's alpha times the percentage,
// rounded half to even, at most 255.
Colour32 WithAlphaPercent(Colour32 colour, float percent)
{
    // Written as a negated comparison so that NaN also becomes 0.
    if (!(percent >= 0.0f))
        percent = 0.0f;
    percent = std::min(percent, 100.0f);
    const double scaled = static_cast<double>(colour >> 24) * static_cast<double>(percent) * 0.01;
    // With the default rounding mode, alpha 255 at 50 percent gives 127.5 and becomes 128.
    const double rounded = std::nearbyint(scaled);
    const auto alpha = static_cast<Colour32>(std::min(rounded, 255.0));
    return (colour & 0x00FFFFFFu) | (alpha << 24);
}
} // namespace

std::uint32_t ReadHexNumber32(std::string_view text)
{
    std::size_t position = 0;
    while (position < text.size() && IsSpace(text[position]))
        ++position;
    bool negative = false;
    if (position < text.size() && (text[position] == '+' || text[position] == '-'))
    {
        negative = text[position] == '-';
        ++position;
    }
    // The prefix counts only when a digit follows it; "0x" alone is the number 0.
    if (position + 2 < text.size() && text[position] == '0' &&
        (text[position + 1] == 'x' || text[position + 1] == 'X') && HexDigit(text[position + 2]) >= 0)
        position += 2;
    std::uint64_t value = 0;
    bool anyDigit = false;
    bool tooLarge = false;
    for (; position < text.size(); ++position)
    {
        const int digit = HexDigit(text[position]);
        if (digit < 0)
            break;
        anyDigit = true;
        value = value * 16u + static_cast<std::uint64_t>(digit);
        // Clamping after each digit keeps the 64-bit accumulator from wrapping on long input,
        // while the flag remembers the overflow for the check after the loop.
        if (value > 0xFFFFFFFFu)
        {
            tooLarge = true;
            value = 0xFFFFFFFFu;
        }
    }
    if (!anyDigit)
        throw std::invalid_argument("invalid stoul argument");
    if (tooLarge)
        throw std::out_of_range("stoul argument out of range");
    const auto result = static_cast<std::uint32_t>(value);
    // "-1" gives 0xFFFFFFFF.
    return negative ? static_cast<std::uint32_t>(0u - result) : result;
}

Colour32 ParseColourString(const std::string& text, const ColourNameLookup& names)
{
    if (names)
    {
        // An opaque white answer is not taken from the lookup; the exact text "white" is handled
        // below.
        if (const std::optional<Colour32> named = names(text); named && *named != kOpaqueWhite)
            return *named;
    }
    if (text == "white")
        return kOpaqueWhite;
    // The prefix must not count: "0xFF8000" has eight characters but six digits, and has to become
    // opaque 0xFFFF8000 instead of being read as AARRGGBB with alpha 0.
    std::size_t length = text.size();
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        length -= 2;
    if (length == 6)
        return 0xFF000000u | (ReadHexNumber32(text) & 0x00FFFFFFu);
    if (length == 8)
        return ReadHexNumber32(text);
    throw CException("Attribute color malformed " + text, kColourSource, __LINE__);
}

std::optional<Colour32> FindNamedColour(const DeclarativeUI::ParsingContext& context, const std::string& name)
{
    // The unsubstituted name goes first because a key may itself have the form "${name}", as
    // template colour parameters do.
    if (const auto found = context.mColourConstants.find(name); found != context.mColourConstants.end())
        return found->second;
    const std::string substituted = DeclarativeUI::SubstituteConstants(name, context.mStringConstants);
    if (const auto found = context.mColourConstants.find(substituted); found != context.mColourConstants.end())
        return found->second;
    return std::nullopt;
}

Colour32 ColourFromString(const DeclarativeUI::ParsingContext& context, const std::string& text,
                          const ColourNameLookup& names)
{
    // A text with a slash is settled in this branch: the part before it must be a colour constant,
    // so "FF0000/50" works only if a constant has that name.
    if (const std::size_t slash = text.find('/'); slash != std::string::npos)
    {
        if (text.find('/', slash + 1) != std::string::npos)
            throw CException("Attribute color malformed " + text +
                                 ". Expecting color formated as COLOR_NAME/alpha_value.",
                             kColourSource, __LINE__);
        const std::string name = text.substr(0, slash);
        const std::optional<Colour32> colour = FindNamedColour(context, name);
        if (!colour)
            throw CException(name + " is not a valid color constant name.", kColourSource, __LINE__);
        return WithAlphaPercent(*colour, ReadFloatLikeStof(std::string_view(text).substr(slash + 1)));
    }
    if (const std::optional<Colour32> colour = FindNamedColour(context, text))
        return *colour;
    try
    {
        return ParseColourString(text, names);
    }
    catch (const std::exception&)
    {}
    // This second attempt is outside the try block, so its errors reach the caller.
    return ParseColourString(DeclarativeUI::SubstituteConstants(text, context.mStringConstants), names);
}

Colour32 ParseHexColour(const std::string& text)
{
    try
    {
        // The length is not checked, so "FF0000" gives 0x00FF0000 with alpha 0, unlike
        // ParseColourString, which makes six digits opaque.
        return ReadHexNumber32(text);
    }
    catch (const std::exception&)
    {
        return kUnsetColour;
    }
}

std::string ColourToText(Colour32 colour)
{
    static const char* const kDigits = "0123456789ABCDEF";
    std::string text(8, '0');
    // Filled from the last digit back, lowest four bits first. All eight places are written, so
    // leading zeros stay: 0x00FFFFFF becomes "00FFFFFF".
    for (int i = 7; i >= 0; --i)
    {
        text[static_cast<std::size_t>(i)] = kDigits[colour & 0xFu];
        colour >>= 4;
    }
    return text;
}
} // namespace Veloran::JuceVeloranLib
