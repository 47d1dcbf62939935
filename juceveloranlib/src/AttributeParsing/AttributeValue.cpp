/*
 * Converts a stored attribute value, held as a bool, integer, double, text or colour, to the type
 * a caller asks for. The conversion operators are strict: they convert between numbers with range
 * checks but refuse to parse text, while the To... methods also parse text and otherwise mostly
 * fall back on the operators. Narrow targets go through the wide ones, int through int64 and float
 * through double, so the rules for each kind sit in one place. A conversion that makes no sense
 * throws std::invalid_argument, and a number too large for its target throws std::out_of_range.
 */
#include "juceveloranlib/src/AttributeParsing/AttributeValue.h"

#include "juceveloranlib/src/AttributeParsing/ColourText.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <system_error>

namespace Veloran::JuceVeloranLib
{
namespace
{
// Powers of two are exact in a double, whereas the int64 and uint64 maxima would round up to these
// values. The range checks therefore use "less than" against them.
constexpr double kTwoTo63 = 9223372036854775808.0;
constexpr double kTwoTo64 = 18446744073709551616.0;

// Gives six decimals whatever the locale: 0.5 becomes "0.500000". The buffer suffices for every
// finite double, as the largest takes 309 digits plus sign, point and decimals.
std::string FixedText(double value)
{
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value > 0 ? "inf" : "-inf";
    std::array<char, 400> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 6);
    return std::string(buffer.data(), result.ptr);
}

// Call it only for the two text kinds; for others get_if yields null, which is dereferenced here.
// The result refers to the stored or the borrowed string and lives no longer than that string.
const std::string& TextOf(const AttributeValue::Storage& value)
{
    if (const auto* owned = std::get_if<std::string>(&value))
        return *owned;
    return **std::get_if<const std::string*>(&value);
}

[[noreturn]] void Refuse(const std::string& text)
{
    throw std::invalid_argument(text);
}

[[noreturn]] void OutOfRange(const std::string& value, const char* target)
{
    throw std::out_of_range("Attribute value '" + value + "' doesn't fit in " + target + ".");
}

// Unlike ReadLeadingInteger in the grammar code, this wants the whole text to be a decimal number:
// "+5" is read, while "5px", " 5" and "" are not. A number beyond int64 also returns false, so
// callers report it as invalid and not as out of range.
bool ReadWholeInteger(const std::string& text, std::int64_t& value)
{
    const char* begin = text.data();
    const char* const end = begin + text.size();
    if (begin != end && *begin == '+')
        ++begin;
    const auto result = std::from_chars(begin, end, value);
    return result.ec == std::errc() && result.ptr == end && begin != end;
}

int ToIntFromText(const std::string& text)
{
    std::int64_t value = 0;
    if (!ReadWholeInteger(text, value))
        Refuse("std::string attribute '" + text + "' is not an int.");
    // Wrapping the number in an AttributeValue reuses the range check of operator int:
    // "3000000000" parses, then throws std::out_of_range.
    return static_cast<int>(AttributeValue(value));
}
} // namespace

// Owned and borrowed text are one type to the outside. The colour case leaves the switch so that
// the function ends in a return, and having no default lets compilers warn about an unhandled
// kind.
AttributeType AttributeValue::GetType() const
{
    switch (GetKind())
    {
    case kKindBool:
        return kBool;
    case kKindInt64:
        return kInt;
    case kKindUInt64:
        return kUnsigned;
    case kKindDouble:
        return kDouble;
    case kKindText:
    case kKindBorrowedText:
        return kText;
    case kKindColour:
        break;
    }
    return kColour;
}

// Compares the public type, so owned text matches borrowed text, but a signed integer doesn't
// match an unsigned one.
bool AttributeValue::SameKindAs(const AttributeValue& other) const
{
    return GetType() == other.GetType();
}

// Handles each kind without refusing, which the error messages here depend on: the conversions
// call it while reporting their own failure.
std::string AttributeValue::Describe() const
{
    switch (GetKind())
    {
    case kKindBool:
        return std::get<bool>(mValue) ? "1" : "0";
    case kKindInt64:
        return std::to_string(std::get<std::int64_t>(mValue));
    case kKindUInt64:
        return std::to_string(std::get<std::uint64_t>(mValue));
    case kKindDouble:
        return FixedText(std::get<double>(mValue));
    case kKindText:
    case kKindBorrowedText:
        return TextOf(mValue);
    case kKindColour:
        break;
    }
    return ColourToText(std::get<juce::Colour>(mValue).getARGB());
}

AttributeValue::operator bool() const
{
    switch (GetKind())
    {
    case kKindBool:
        return std::get<bool>(mValue);
    case kKindInt64:
        return std::get<std::int64_t>(mValue) != 0;
    case kKindUInt64:
        return std::get<std::uint64_t>(mValue) != 0;
    case kKindDouble:
        return std::get<double>(mValue) != 0.0;
    case kKindText:
    case kKindBorrowedText:
        // Refuse is [[noreturn]], so control doesn't run on into the colour case. The other
        // operators rely on this too.
        Refuse("std::string attribute '" + Describe() + "' can't convert to bool.");
    case kKindColour:
        break;
    }
    Refuse("Colour attribute '" + Describe() + "' can't convert to bool");
}

AttributeValue::operator std::int64_t() const
{
    switch (GetKind())
    {
    case kKindBool:
        return std::get<bool>(mValue) ? 1 : 0;
    case kKindInt64:
        return std::get<std::int64_t>(mValue);
    case kKindUInt64:
    {
        const std::uint64_t value = std::get<std::uint64_t>(mValue);
        // The limit is cast to unsigned so that both sides compare as uint64; values above 2^63 -
        // 1 would not survive the cast below.
        if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            OutOfRange(Describe(), "an int64");
        return static_cast<std::int64_t>(value);
    }
    case kKindDouble:
    {
        const double value = std::get<double>(mValue);
        // Written as a negated range so that NaN, for which both comparisons are false, is refused
        // as well. Values inside the range lose their fraction: 2.9 gives 2 and -2.9 gives -2.
        if (!(value >= -kTwoTo63 && value < kTwoTo63))
            OutOfRange(Describe(), "an int64");
        return static_cast<std::int64_t>(value);
    }
    case kKindText:
    case kKindBorrowedText:
        Refuse("std::string attribute '" + Describe() + "' can't implicitly convert to int. Use ToInt()");
    case kKindColour:
        break;
    }
    Refuse("Colour attribute '" + Describe() + "' can't convert to int");
}

AttributeValue::operator std::uint64_t() const
{
    switch (GetKind())
    {
    case kKindBool:
        return std::get<bool>(mValue) ? 1u : 0u;
    case kKindInt64:
    {
        const std::int64_t value = std::get<std::int64_t>(mValue);
        if (value < 0)
            OutOfRange(Describe(), "an uint64");
        return static_cast<std::uint64_t>(value);
    }
    case kKindUInt64:
        return std::get<std::uint64_t>(mValue);
    case kKindDouble:
    {
        const double value = std::get<double>(mValue);
        // The test runs before truncation, so -0.5 is refused although it would truncate to 0.
        if (!(value >= 0.0 && value < kTwoTo64))
            OutOfRange(Describe(), "an uint64");
        return static_cast<std::uint64_t>(value);
    }
    case kKindText:
    case kKindBorrowedText:
        Refuse("std::string attribute '" + Describe() + "' can't implicitly convert to unsigned. Use ToUnsigned()");
    case kKindColour:
        break;
    }
    Refuse("Colour attribute '" + Describe() + "' can't convert to int");
}

AttributeValue::operator double() const
{
    switch (GetKind())
    {
    case kKindBool:
        return std::get<bool>(mValue) ? 1.0 : 0.0;
    case kKindInt64:
        // Integers beyond 2^53 may be rounded here, as a double has 53 bits of precision: 2^53 + 1
        // becomes 2^53.
        return static_cast<double>(std::get<std::int64_t>(mValue));
    case kKindUInt64:
        return static_cast<double>(std::get<std::uint64_t>(mValue));
    case kKindDouble:
        return std::get<double>(mValue);
    case kKindText:
    case kKindBorrowedText:
        Refuse("std::string attribute '" + Describe() + "' can't implicitly convert to double. Use ToDouble()");
    case kKindColour:
        break;
    }
    Refuse("Colour attribute '" + Describe() + "' can't convert to double");
}

// Text, colours and NaN are already refused by the int64 step, leaving only the narrower range to
// check. A double has lost its fraction by then, so the message for 3e9 shows "3000000000".
AttributeValue::operator int() const
{
    const auto value = static_cast<std::int64_t>(*this);
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        OutOfRange(std::to_string(value), "an int");
    return static_cast<int>(value);
}

// Negative numbers fail in the uint64 step, so only the upper limit is left to test.
AttributeValue::operator unsigned() const
{
    const auto value = static_cast<std::uint64_t>(*this);
    if (value > std::numeric_limits<unsigned>::max())
        OutOfRange(std::to_string(value), "an unsigned");
    return static_cast<unsigned>(value);
}

// Infinity is refused along with values such as 1e39, because its magnitude exceeds the largest
// float. Values in range may still lose precision.
AttributeValue::operator float() const
{
    const auto value = static_cast<double>(*this);
    // Not a number fits in no float member either.
    if (std::isnan(value) || std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max()))
        OutOfRange(FixedText(value), "a float");
    return static_cast<float>(value);
}

// Returns a reference and so can only serve values that already hold text; a number would need a
// temporary string. The reference is tied to this value or, for borrowed text, to the string it
// points to.
AttributeValue::operator const std::string&() const
{
    if (IsText())
        return TextOf(mValue);
    if (GetKind() == kKindColour)
        Refuse("Colour attribute '" + Describe() + "' can't implicitly convert to string. Use ToString().");
    Refuse("Number attribute '" + Describe() + "' can't implicitly convert to string. Use ToString().");
}

// The view points into the same string as the reference above and has the same lifetime.
AttributeValue::operator std::string_view() const
{
    return std::string_view(static_cast<const std::string&>(*this));
}

AttributeValue::operator juce::Colour() const
{
    if (GetKind() == kKindColour)
        return std::get<juce::Colour>(mValue);
    if (IsText())
        Refuse("std::string attribute '" + Describe() + "' can't implicitly convert to Colour. Use ToColour()");
    Refuse("Number attribute '" + Describe() + "' can't convert to juce::Colour.");
}

// The left side's kind picks the comparison and the right side is converted to it, so order
// matters: integer 1 equals double 1.5, which truncates to 1, but double 1.5 doesn't equal integer
// 1. A right side that can't be converted throws instead of giving false, as with a number against
// text; SameKindAs can be asked first.
bool AttributeValue::operator==(const AttributeValue& other) const
{
    switch (GetKind())
    {
    case kKindBool:
        return std::get<bool>(mValue) == static_cast<bool>(other);
    case kKindInt64:
        return std::get<std::int64_t>(mValue) == static_cast<std::int64_t>(other);
    case kKindUInt64:
        return std::get<std::uint64_t>(mValue) == static_cast<std::uint64_t>(other);
    case kKindDouble:
        return std::get<double>(mValue) == static_cast<double>(other);
    case kKindText:
    case kKindBorrowedText:
        return TextOf(mValue) == static_cast<const std::string&>(other);
    case kKindColour:
        break;
    }
    return std::get<juce::Colour>(mValue).getARGB() == static_cast<juce::Colour>(other).getARGB();
}

bool AttributeValue::ToBool() const
{
    if (IsText())
    {
        const std::string& text = TextOf(mValue);
        // The four spellings are matched exactly, so "True" or "2" is refused, although the
        // integer 2 converts to true.
        if (text == "1" || text == "true")
            return true;
        if (text == "0" || text == "false")
            return false;
        Refuse("std::string attribute '" + text + "' is not a bool.");
    }
    return static_cast<bool>(*this);
}

int AttributeValue::ToInt() const
{
    if (IsText())
        return ToIntFromText(TextOf(mValue));
    return static_cast<int>(*this);
}

// Text is read as a signed number first, so "-1" parses and then fails as out of range instead of
// being called malformed. "4294967295" is the largest text accepted.
unsigned AttributeValue::ToUnsigned() const
{
    if (IsText())
    {
        std::int64_t value = 0;
        if (!ReadWholeInteger(TextOf(mValue), value))
            Refuse("std::string attribute '" + TextOf(mValue) + "' is not an unsigned.");
        return static_cast<unsigned>(AttributeValue(value));
    }
    return static_cast<unsigned>(*this);
}

double AttributeValue::ToDouble() const
{
    if (IsText())
    {
        const std::string& text = TextOf(mValue);
        const char* begin = text.data();
        const char* const end = begin + text.size();
        if (begin != end && *begin == '+')
            ++begin;
        double value = 0.0;
        const auto result = std::from_chars(begin, end, value);
        // The whole text must be used up, so "1.5px" is refused where LeadingDouble would give
        // 1.5. A number too large for a double, such as "1e999", is refused here too.
        if (result.ec != std::errc() || result.ptr != end || begin == end)
            Refuse("std::string attribute '" + text + "' is not a double.");
        return value;
    }
    return static_cast<double>(*this);
}

float AttributeValue::ToFloat() const
{
    // The detour through AttributeValue applies the checks of operator float, so the text "1e39"
    // throws instead of turning into infinity.
    return static_cast<float>(AttributeValue(ToDouble()));
}

std::string AttributeValue::ToString() const
{
    return Describe();
}

juce::Colour AttributeValue::ToColour() const
{
    switch (GetKind())
    {
    case kKindColour:
        return std::get<juce::Colour>(mValue);
    case kKindInt64:
    case kKindUInt64:
        // The integer is taken as a complete ARGB word, alpha included: 0xFF0000 has alpha 0 and
        // is fully transparent. Negative or wider values throw in the conversion to unsigned.
        return juce::Colour(static_cast<juce::uint32>(static_cast<unsigned>(*this)));
    case kKindText:
    case kKindBorrowedText:
    {
        const std::string& text = TextOf(mValue);
        std::string_view digits(text);
        // The prefix is removed before the digits are counted, since from_chars with base 16
        // doesn't skip it. "0x123456" therefore counts as six digits and not as eight characters.
        if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
            digits.remove_prefix(2);
        std::uint32_t value = 0;
        const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
        if ((digits.size() != 6 && digits.size() != 8) || result.ec != std::errc() ||
            result.ptr != digits.data() + digits.size())
            Refuse("std::string attribute '" + text + "' is not a colour.");
        // Six digits carry no alpha and are made opaque, so "FF0000" becomes 0xFFFF0000; eight
        // digits keep the alpha they state, as in "80FF0000".
        return juce::Colour(static_cast<juce::uint32>(digits.size() == 6 ? (0xFF000000u | value) : value));
    }
    case kKindBool:
    case kKindDouble:
        break;
    }
    // Bools and doubles end up here, and the operator refuses them with its message for numbers.
    return static_cast<juce::Colour>(*this);
}
} // namespace Veloran::JuceVeloranLib
