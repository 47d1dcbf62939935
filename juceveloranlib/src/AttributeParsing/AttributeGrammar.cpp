/*
 * Turns short attribute texts into flag words, numbers, gradient geometry, colour stops and shadow
 * offsets. The justification and side readers try the text as a number first and read it as flag
 * letters only when no number starts it. The gradient and shadow readers cut the text with Split,
 * pass the numeric pieces to ArithmeticExpression and leave colours to a reader supplied by the
 * caller. Text that breaks one of these grammars ends in a CException, whereas LeadingDouble and
 * LeadingInt answer 0 when they find no number. No call leaves state behind for the next one.
 */
#include "juceveloranlib/src/AttributeParsing/AttributeGrammar.h"

#include "basictools/ArithmeticExpression.h"
#include "basictools/CException.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace Veloran::JuceVeloranLib
{
namespace
{
// Origins handed to CException next to __LINE__: justification and side errors carry a function
// name, gradient and shadow errors a path.
const char* const kJustificationSource = "Veloran::JuceVeloranLib::ZDrawable::GetJustificationFromAttribute";
const char* const kSidesSource = "Veloran::JuceVeloranLib::ZDrawable::GetSidesFromAttribute";
const char* const kGradientSource = "juceveloranlib/src/graphics/Gradient";
const char* const kShadowSource = "juceveloranlib/src/graphics/ShadowEffect";

// Coordinates of gradient points beyond this many areas away are refused:
// the gradient fill converts them to pixels.
constexpr double kMaxGradientCoordinate = 1.0e6;
// Far below the int32 limit of about 2.1e9, so the cast in ShadowOffsetFromText stays defined for
// each offset that passes the check.
constexpr double kMaxShadowOffset = 1.0e6;

// Maps only ASCII letters, independent of the locale; other bytes, including negative char values,
// come back unchanged.
char Lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string Quoted(const std::string& text)
{
    return ": \"" + text + "\".";
}

// With keepEmpty, "a,,b" gives three pieces and "" gives one empty piece; without it they give two
// pieces and none. Callers check the number of pieces, so this choice decides whether a doubled or
// trailing separator is an error.
std::vector<std::string> Split(const std::string& text, char separator, bool keepEmpty)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true)
    {
        const std::size_t end = text.find(separator, start);
        std::string piece = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (keepEmpty || !piece.empty())
            pieces.push_back(std::move(piece));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return pieces;
}
} // namespace

// Only the start of the text has to be a number: "12px" gives 12 and "010" gives 8. On false,
// value is left untouched, and callers go on to read the text as letters.
bool ReadLeadingInteger(const std::string& text, std::int32_t& value)
{
    const char* const begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const long long read = std::strtoll(begin, &end, 0);
    // strtoll moves end only when it has read a number, so this tells "0" from a text without
    // digits, which also yields 0.
    if (end == begin)
        return false;
    // Where long has 32 bits the reader saturates there.
    if (read > INT32_MAX)
        value = INT32_MAX;
    else if (read < INT32_MIN)
        value = INT32_MIN;
    else
        value = static_cast<std::int32_t>(read);
    return true;
}

// Marks out the longest decimal number by hand and converts just that part with from_chars, which
// ignores the locale. Text without digits, such as "inf" or ".", gives 0, and "0x10" gives 0
// because the scan stops at the x.
double LeadingDouble(const std::string& text)
{
    // strtod reads the locale's decimal point; the files always use '.'.
    const char* begin = text.c_str();
    while (*begin == ' ' || (*begin >= '\t' && *begin <= '\r'))
        ++begin;
    const char* p = begin;
    if (*p == '+' || *p == '-')
        ++p;
    bool digits = false;
    while (*p >= '0' && *p <= '9')
    {
        ++p;
        digits = true;
    }
    if (*p == '.')
    {
        ++p;
        while (*p >= '0' && *p <= '9')
        {
            ++p;
            digits = true;
        }
    }
    if (!digits)
        return 0.0;
    if (*p == 'e' || *p == 'E')
    {
        // The exponent counts only if a digit follows it. For "1.5em" p stays on the e and the
        // number is "1.5"; for "2e3x" p moves on to the x and the number is "2e3".
        const char* exponent = p + 1;
        if (*exponent == '+' || *exponent == '-')
            ++exponent;
        if (*exponent >= '0' && *exponent <= '9')
        {
            p = exponent;
            while (*p >= '0' && *p <= '9')
                ++p;
        }
    }
    std::string number(begin, p);
    double value = 0.0;
    // from_chars accepts a leading minus but no plus, so the plus is stepped over. number has at
    // least one digit here, which makes number[0] valid.
    std::size_t sign = (number[0] == '+') ? 1 : 0;
    const auto result = std::from_chars(number.data() + sign, number.data() + number.size(), value);
    if (result.ec == std::errc::result_out_of_range)
        return number[0] == '-' ? -HUGE_VAL : HUGE_VAL;
    return value;
}

std::int32_t LeadingInt(const std::string& text)
{
    const char* p = text.c_str();
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    long long value = 0;
    while (*p >= '0' && *p <= '9')
    {
        value = value * 10 + (*p++ - '0');
        // Capping in each round keeps long digit strings from overflowing long long. The cap is
        // one above INT32_MAX so that "-2147483648" can still reach INT32_MIN; the positive case
        // is lowered to INT32_MAX after the loop.
        if (value > static_cast<long long>(INT32_MAX) + 1)
            value = static_cast<long long>(INT32_MAX) + 1;
    }
    if (negative)
        value = -value;
    if (value > INT32_MAX)
        return INT32_MAX;
    return static_cast<std::int32_t>(value);
}

// A numeric text is returned as the flag word without a check of its bits. Letters may come in
// either order, and an axis that gets no letter is centred: "tl" gives 8 + 1 = 9, "t" gives 8 + 4
// = 12, and "c" gives 4 + 32 = 36, which is kJustifyCentred.
std::int32_t JustificationFromText(const std::string& text, const std::string& drawableName)
{
    std::int32_t number = 0;
    if (ReadLeadingInteger(text, number))
        return number;
    if (text.empty() || text.size() > 2)
        throw CException("Bad justification type for drawable " + drawableName + Quoted(text), kJustificationSource,
                         __LINE__);
    std::int32_t flags = 0;
    int horizontal = 0;
    int vertical = 0;
    for (const char letter : text)
    {
        switch (Lower(letter))
        {
        case 'l':
            flags |= kJustifyLeft;
            ++horizontal;
            break;
        case 'r':
            flags |= kJustifyRight;
            ++horizontal;
            break;
        case 'j':
            flags |= kJustifyHorizontallyJustified;
            ++horizontal;
            break;
        case 't':
            flags |= kJustifyTop;
            ++vertical;
            break;
        case 'b':
            flags |= kJustifyBottom;
            ++vertical;
            break;
        // Sets nothing and counts for neither axis, since the defaults after the loop do the
        // centring. That is why "lc" is accepted and gives 1 + 32 = 33.
        case 'c':
            break;
        default:
            throw CException("Unknown justification flag '" + std::string(1, letter) + "' for drawable " +
                                 drawableName + Quoted(text),
                             kJustificationSource, __LINE__);
        }
    }
    // The counters are needed because the flags alone would hide a repeat: "ll" sets the same bit
    // twice, yet is refused just like "lr".
    if (horizontal > 1)
        throw CException("2 horizontal flags in justification type for drawable " + drawableName + Quoted(text),
                         kJustificationSource, __LINE__);
    if (vertical > 1)
        throw CException("2 vertical flags in justification type for drawable " + drawableName + Quoted(text),
                         kJustificationSource, __LINE__);
    if (horizontal == 0)
        flags |= kJustifyHorizontallyCentred;
    if (vertical == 0)
        flags |= kJustifyVerticallyCentred;
    return flags;
}

std::int32_t SidesFromText(const std::string& text, const std::string& drawableName, unsigned maxLetters)
{
    std::int32_t number = 0;
    // The number is a switch and not a mask: "1" gives 15, while "3" gives 0 and not top plus
    // bottom.
    if (ReadLeadingInteger(text, number))
        return number == 1 ? kAllSides : 0;
    if (text.empty() || text.size() > maxLetters)
        throw CException("Bad corner flag for drawable " + drawableName + Quoted(text), kSidesSource, __LINE__);
    // Letters are combined by OR, so repeats and overlaps do no harm: "tl" gives 1 + 4 = 5, "tt"
    // gives 1 and "at" stays 15.
    std::int32_t sides = 0;
    for (const char letter : text)
    {
        switch (Lower(letter))
        {
        case 't':
            sides |= kSideTop;
            break;
        case 'b':
            sides |= kSideBottom;
            break;
        case 'l':
            sides |= kSideLeft;
            break;
        case 'r':
            sides |= kSideRight;
            break;
        case 'a':
            sides |= kAllSides;
            break;
        default:
            throw CException("Unknown Corner flag '" + std::string(1, letter) + "' for drawable " + drawableName +
                                 Quoted(text),
                             kSidesSource, __LINE__);
        }
    }
    return sides;
}

GradientDirection GradientDirectionFromText(const std::string& text, const std::string& componentName)
{
    // The keywords must match exactly, in lower case. y grows downwards, so "up" starts at the
    // bottom edge (y0 = 1) and ends at the top (y1 = 0).
    if (text == "up")
        return {0.0f, 1.0f, 0.0f, 0.0f};
    if (text == "down")
        return {0.0f, 0.0f, 0.0f, 1.0f};
    if (text == "left")
        return {1.0f, 0.0f, 0.0f, 0.0f};
    if (text == "right")
        return {0.0f, 0.0f, 1.0f, 0.0f};
    // Empty pieces are kept so that each value holds its place: "0,,1,1" counts as four pieces,
    // and the empty one goes to the evaluator instead of shifting the others.
    const std::vector<std::string> pieces = Split(text, ',', true);
    if (pieces.size() != 4)
        throw CException("[Gradient] GradientDirection must explicit x0, y0, x1 & y1 coordinates for component " +
                             componentName,
                         kGradientSource, __LINE__);
    static const std::map<std::string, double> kNoConstants;
    float values[4] = {};
    for (std::size_t i = 0; i < 4; ++i)
    {
        // The evaluator's own errors go up unchanged.
        const double value = ArithmeticExpression::evaluate(pieces[i], kNoConstants);
        // The isfinite test is needed for NaN, which would pass the comparison with the limit.
        // Checking before the cast also keeps the value within float range.
        if (!std::isfinite(value) || std::fabs(value) > kMaxGradientCoordinate)
            throw CException("[Gradient] GradientDirection coordinate out of range for component " + componentName +
                                 Quoted(text),
                             kGradientSource, __LINE__);
        values[i] = static_cast<float>(value);
    }
    return {values[0], values[1], values[2], values[3]};
}

std::vector<GradientColourStop> GradientStopsFromText(const std::string& text,
                                                      const std::map<std::string, double>& numericConstants,
                                                      const ColourTextReader& readColour)
{
    std::vector<GradientColourStop> stops;
    if (text.empty())
        return stops;
    // Without a semicolon the whole text goes to readColour, commas included, so a single
    // "pos,colour" pair is not split here.
    if (text.find(';') == std::string::npos)
    {
        stops.push_back({1.0f, readColour(text)});
        return stops;
    }
    for (const std::string& piece : Split(text, ';', false))
    {
        // Only the first comma separates, so the colour part may contain commas of its own. Empty
        // pieces were dropped by Split, which lets the list end in a semicolon.
        const std::size_t comma = piece.find(',');
        if (comma == std::string::npos)
            throw CException("Bad syntax for gradient-color attribute. Expected \"rel_pos,color;rel_pos,color;...\"",
                             kGradientSource, __LINE__);
        const double position = ArithmeticExpression::evaluate(piece.substr(0, comma), numericConstants);
        stops.push_back({static_cast<float>(position), readColour(piece.substr(comma + 1))});
    }
    // The size test comes first because front() and back() need a stop; ";" alone leaves the list
    // empty. The positions are compared exactly after narrowing to float, so an end position of
    // 0.99 is refused.
    if (stops.size() < 2 || stops.front().mPosition != 0.0f || stops.back().mPosition != 1.0f)
        throw CException("gradient-color attribute malformed. You must define at least 2 positions & colors. First "
                         "position must be 0.0 and last one must be 1.0.",
                         kGradientSource, __LINE__);
    return stops;
}

void ShadowOffsetFromText(const std::string& text, const std::map<std::string, double>& numericConstants,
                          std::int32_t& x, std::int32_t& y)
{
    const std::vector<std::string> pieces = Split(text, ',', false);
    if (pieces.size() != 2)
        throw CException("[ShadowEffect] wrong offset declaration, expecting \"x,y\", but using \"" + text + "\".",
                         kShadowSource, __LINE__);
    // Shared by both coordinates so that they get the same range check and rounding: "2.9,-2.9"
    // gives 2 and -2.
    const auto read = [&](const std::string& piece) {
        const double value = ArithmeticExpression::evaluate(piece, numericConstants);
        // The offset is scaled and added to pixel positions later.
        if (!std::isfinite(value) || std::fabs(value) > kMaxShadowOffset)
            throw CException("[ShadowEffect] offset out of range in \"" + text + "\".", kShadowSource, __LINE__);
        return static_cast<std::int32_t>(std::trunc(value));
    };
    // x is written before the second piece is evaluated, so when that one throws, x already holds
    // its new value and y its old one.
    x = read(pieces[0]);
    y = read(pieces[1]);
}
} // namespace Veloran::JuceVeloranLib
