#pragma once

#include "basictools/CException.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/ParsingContext.h"

#include <juce_graphics/juce_graphics.h>

#include <string>

// The readers that the drawables, gradients, effects and lines share for one
// attribute's value. A value that the services refuse (an expression, a flag,
// a colour) raises the service's own CException, in its own words.
namespace Veloran::JuceVeloranLib::AttributeReading
{
// Numbers of the GUI XML above this magnitude are refused: positions and
// sizes are pixels, and beyond it the toolkit's integer rectangle arithmetic
// overflows while painting.
constexpr double kMaxNumber = 1.0e6;

// The attribute's name.
inline std::string NameOf(const XmlTools::Attribute* attribute)
{
    return std::string(attribute->name(), attribute->name_size());
}

// The owner is not part of these readers' errors: the services raise theirs
// in their own words.
// An expression over the numeric constants; a value that is not finite or
// lies outside -maximum .. maximum is refused.
double Number(const XmlTools::Attribute* attribute, const DeclarativeUI::ParsingContext& context,
              const std::string& owner, double maximum = kMaxNumber);
// Number, refused in a text that begins with the owner and ": " (the
// builder's bounded number: "owner: attribute name too big: ...").
double BoundedNumber(const XmlTools::Attribute* attribute, const DeclarativeUI::ParsingContext& context,
                     const std::string& owner, double maximum);
// Number, truncated toward zero.
int WholeNumber(const XmlTools::Attribute* attribute, const DeclarativeUI::ParsingContext& context,
                const std::string& owner, double maximum = kMaxNumber);
// Exactly "0" or "1".
bool Flag(const XmlTools::Attribute* attribute, const std::string& elementName, const std::string& owner);
// "0", "1" or the name of a numeric constant whose rounded value is one of them.
bool FlagOrConstant(const XmlTools::Attribute* attribute, const std::string& elementName,
                    const DeclarativeUI::ParsingContext& context, const std::string& owner);
// A colour text (ZColour::ColourFromAttribute).
juce::Colour Colour(const XmlTools::Attribute* attribute, const DeclarativeUI::ParsingContext& context,
                    const std::string& owner);
// The text with the string constants substituted.
std::string Text(const XmlTools::Attribute* attribute, const DeclarativeUI::ParsingContext& context);
// A finite number read as C's atof reads it (no expression, no constants); a
// text without a number is 0.
double LeadingNumber(const XmlTools::Attribute* attribute, const std::string& owner);
} // namespace Veloran::JuceVeloranLib::AttributeReading
