/*
 * Turns a single XML attribute into a number, flag, colour or text. Expressions run through
 * Evaluated, which computes them with the numeric constants of the context and hands the result to
 * CheckedNumber, the one place where numbers are refused. LeadingNumber shares that check but
 * parses the text in a simpler way. Flags, colours and texts are passed on to their services.
 * Nothing is kept between calls, and errors leave as exceptions.
 */
#include "juceveloranlib/src/graphics/AttributeReading.h"

#include "basictools/ArithmeticExpression.h"
#include "juceveloranlib/src/AttributeParsing/AttributeGrammar.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/graphics/ZColour.h"

#include <array>
#include <charconv>
#include <cmath>

namespace Veloran::JuceVeloranLib::AttributeReading
{
namespace
{
const char* const kSource = "juceveloranlib/src/graphics/AttributeReading";

// Always writes six decimals and a point, whatever the locale: 1.5 becomes "1.500000".
std::string FixedText(double value)
{
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 6);
    return std::string(buffer.data(), result.ptr);
}

// The prefix is "" or the owner followed by ": ".
double CheckedNumber(double value, const std::string& name, const std::string& text, double maximum,
                     const std::string& prefix = std::string())
{
    // This test has to come first: NaN compares false with both limits and would pass them, and an
    // infinity would be reported as too big or too small.
    if (!std::isfinite(value))
        throw CException(prefix + "attribute " + name + " is not a finite number: " + text, kSource, __LINE__);
    // The limits themselves are allowed: with a maximum of 1000000, 1000000 passes and 1000000.5
    // is refused.
    if (value > maximum)
        throw CException(prefix + "attribute " + name + " too big: " + FixedText(value) + " (max " +
                             FixedText(maximum) + ")",
                         kSource, __LINE__);
    if (value < -maximum)
        throw CException(prefix + "attribute " + name + " too small: " + FixedText(value) + " (min " +
                             FixedText(-maximum) + ")",
                         kSource, __LINE__);
    return value;
}

// The attribute must not be null, because its name is read for the error texts. The unevaluated
// text goes along so that an error about a value that is not finite can quote what the XML says.
double Evaluated(const XmlTools::Attribute* attribute, const DeclarativeUI::ParsingContext& context, double maximum,
                 const std::string& prefix)
{
    const std::string text = DeclarativeUI::ValueOf(attribute);
    return CheckedNumber(ArithmeticExpression::evaluate(text, context.mNumericConstants), NameOf(attribute), text,
                         maximum, prefix);
}
} // namespace

double Number(const XmlTools::Attribute* attribute, const DeclarativeUI::ParsingContext& context, const std::string&,
              double maximum)
{
    return Evaluated(attribute, context, maximum, std::string());
}

double BoundedNumber(const XmlTools::Attribute* attribute, const DeclarativeUI::ParsingContext& context,
                     const std::string& owner, double maximum)
{
    return Evaluated(attribute, context, maximum, owner + ": ");
}

int WholeNumber(const XmlTools::Attribute* attribute, const DeclarativeUI::ParsingContext& context,
                const std::string& owner, double maximum)
{
    // The range is checked before the cast, because converting a double that does not fit an int
    // is undefined. A caller's own maximum therefore has to stay within the range of int. 2.9
    // gives 2 and -2.9 gives -2.
    return static_cast<int>(std::trunc(Number(attribute, context, owner, maximum)));
}

bool Flag(const XmlTools::Attribute* attribute, const std::string& elementName, const std::string&)
{
    return XmlTools::GetBoolAttribute(attribute, elementName);
}

bool FlagOrConstant(const XmlTools::Attribute* attribute, const std::string& elementName,
                    const DeclarativeUI::ParsingContext& context, const std::string&)
{
    // Passing the numeric constants is the whole difference from Flag, which has none to look a
    // name up in.
    return XmlTools::GetBoolAttribute(attribute, elementName, context.mNumericConstants);
}

juce::Colour Colour(const XmlTools::Attribute* attribute, const DeclarativeUI::ParsingContext& context,
                    const std::string&)
{
    return ZColour::ColourFromAttribute(attribute, context);
}

std::string Text(const XmlTools::Attribute* attribute, const DeclarativeUI::ParsingContext& context)
{
    return DeclarativeUI::SubstituteConstants(DeclarativeUI::ValueOf(attribute), context.mStringConstants);
}

double LeadingNumber(const XmlTools::Attribute* attribute, const std::string&)
{
    // "12*2" gives 12 here, where Number would give 24. The limit is fixed at kMaxNumber; callers
    // cannot choose another.
    const std::string text = DeclarativeUI::ValueOf(attribute);
    return CheckedNumber(LeadingDouble(text), NameOf(attribute), text, kMaxNumber);
}
} // namespace Veloran::JuceVeloranLib::AttributeReading
