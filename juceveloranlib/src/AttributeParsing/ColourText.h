#pragma once

#include "basictools/NumberText.h"
#include "juceveloranlib/src/AttributeParsing/ParsingContext.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The colour texts of the GUI XML, without any GUI class, so that they can be
// tested and fuzzed on their own. Colours are 32-bit ARGB, alpha in the top byte.
namespace Veloran::JuceVeloranLib
{
using Colour32 = DeclarativeUI::Colour32;

// Transparent white: "not set" in drawables and components.
constexpr Colour32 kUnsetColour = 0x00FFFFFFu;
constexpr Colour32 kOpaqueWhite = 0xFFFFFFFFu;

// The toolkit's standard colour names (case and surrounding blanks ignored);
// empty for a text that names none.
using ColourNameLookup = std::function<std::optional<Colour32>(const std::string& name)>;

// A hexadecimal number read the way the C library's strtoul reads base 16
// where unsigned long has 32 bits: leading white space, a sign (a minus
// negates modulo 2^32), an optional "0x", then digits up to the first other
// character. No digits: std::invalid_argument "invalid stoul argument"; more
// than 32 bits: std::out_of_range "stoul argument out of range".
std::uint32_t ReadHexNumber32(std::string_view text);

// A plain colour text: a standard colour name, "white", or an optional "0x"
// followed by 6 (opaque RRGGBB) or 8 (AARRGGBB) characters read as a
// hexadecimal number. Any other length throws
// CException "Attribute color malformed " + text; the number's own errors
// (ReadHexNumber32) pass to the caller.
Colour32 ParseColourString(const std::string& text, const ColourNameLookup& names);

// A colour constant of the GUI XML: looked up as written, then with the
// string constants substituted.
std::optional<Colour32> FindNamedColour(const DeclarativeUI::ParsingContext& context, const std::string& name);

// Any colour text of the GUI XML: "CONSTANT/alpha" (alpha a percentage),
// a colour constant, or a plain colour text (tried again with the string
// constants substituted when the first reading fails).
Colour32 ColourFromString(const DeclarativeUI::ParsingContext& context, const std::string& text,
                          const ColourNameLookup& names);

// The forgiving reader of widgets: the text read as a hexadecimal number,
// AARRGGBB from the top byte down; no digits or more than 32 bits give
// transparent white. Never throws.
Colour32 ParseHexColour(const std::string& text);

// "AARRGGBB" in upper-case hexadecimal digits.
std::string ColourToText(Colour32 colour);
} // namespace Veloran::JuceVeloranLib
