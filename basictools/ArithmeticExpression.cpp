/*
 * Turns a text such as "2*(W+1)" into a double in one left-to-right pass, computing as it reads
 * and building no tree. Control runs from a sum to its terms to their factors, and a factor that
 * opens a parenthesis calls back into the sum. These levels share one read position, which each
 * leaves just past what it consumed, and one nesting count. Errors leave as a CException, so a
 * caller gets either a complete value or none.
 */
#include "basictools/ArithmeticExpression.h"

#include "basictools/CException.h"

#include <cmath>
#include <cstdint>
#include <string_view>

namespace Veloran
{
namespace
{
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// NaN compares equal to everything here: only a strict order counts as a difference.
bool sameValue(double a, double b)
{
    return !(a < b) && !(b < a);
}

double floorDivide(double a, double b)
{
    const double quotient = a / b;
    // Quotients that do not fit a 64-bit integer (and NaN) are left as they are.
    if (std::isnan(quotient) || quotient >= 9223372036854775808.0 || quotient < -9223372036854775808.0)
        return quotient;
    int64_t whole = static_cast<int64_t>(quotient);
    if (quotient < 0 && static_cast<double>(whole) != quotient)
        --whole;
    return static_cast<double>(whole);
}

// Counts the open parentheses, also when an error leaves the evaluation early.
class NestingGuard
{
public:
    explicit NestingGuard(int& nesting) : mNesting(nesting) { ++mNesting; }
    ~NestingGuard() { --mNesting; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;

private:
    int& mNesting;
};
} // namespace

// Keeps just a pointer and a length. The end marker is what peek() returns past the text; parsing
// itself tests the position, so a '$' inside the text does not end it.
ArithmeticExpression::ArithmeticExpression(const std::string& text, char endMarker)
    : mEndMarker(endMarker), mText(text.data()), mLength(text.size())
{}

double ArithmeticExpression::evaluate(const std::string& text, const std::map<std::string, double>& constants)
{
    ArithmeticExpression parser(text, '$');
    const double value = parser.expression(constants);
    // expression() has already skipped trailing spaces, so a position short of the end means an
    // unread character, such as the ")" in "2)".
    if (!parser.atEnd())
        throw CException("Unknown character in expression " + text, "Veloran::ArithmeticExpression::evaluate",
                         __LINE__);
    return value;
}

void ArithmeticExpression::skipSpaces()
{
    while (mPosition < mLength && mText[mPosition] == ' ')
        ++mPosition;
}

double ArithmeticExpression::expression(const std::map<std::string, double>& constants)
{
    // The multiplicative operators, M, m and the comparisons are consumed inside term(), so they
    // bind tighter than + and -: "1+2==3" is 1 + (2==3), which is 1.
    double value = term(constants);
    for (;;)
    {
        skipSpaces();
        if (atEnd())
            return value;
        const char op = mText[mPosition];
        if (op == '+')
        {
            ++mPosition;
            value += term(constants);
        }
        else if (op == '-')
        {
            ++mPosition;
            value -= term(constants);
        }
        else
            return value;
    }
}

double ArithmeticExpression::term(const std::map<std::string, double>& constants)
{
    double value = factor(constants);
    for (;;)
    {
        skipSpaces();
        if (atEnd())
            return value;
        const char op = mText[mPosition];
        switch (op)
        {
        case '*':
            ++mPosition;
            value *= factor(constants);
            break;
        case '/':
            ++mPosition;
            value /= factor(constants);
            break;
        case '%':
            ++mPosition;
            value = std::fmod(value, factor(constants));
            break;
        case '\\':
            ++mPosition;
            value = floorDivide(value, factor(constants));
            break;
        // M and m count as operators only after a value. Where a factor is expected, the same
        // letter goes to constant() as the start of a name.
        case 'M':
        {
            ++mPosition;
            const double right = factor(constants);
            if (right > value)
                value = right;
            break;
        }
        case 'm':
        {
            ++mPosition;
            const double right = factor(constants);
            if (value > right)
                value = right;
            break;
        }
        case '=':
        case '!':
        {
            // A lone "=" or "!" is swallowed and ends the term.
            ++mPosition;
            if (atEnd() || mText[mPosition] != '=')
                return value;
            ++mPosition;
            const bool same = sameValue(value, factor(constants));
            // op still holds the first character, so for "3!=4" both same and op == '=' are false;
            // the two agree and the result is 1.
            value = (same == (op == '=')) ? 1.0 : 0.0;
            break;
        }
        default:
            return value;
        }
    }
}

double ArithmeticExpression::factor(const std::map<std::string, double>& constants)
{
    // Signs are folded in a loop rather than by recursion, so long chains cost no stack.
    bool negate = false;
    for (;;)
    {
        while (mPosition < mLength && (mText[mPosition] == ' ' || mText[mPosition] == '+'))
            ++mPosition;
        if (mPosition < mLength && mText[mPosition] == '-')
        {
            negate = !negate;
            ++mPosition;
            continue;
        }
        break;
    }

    if (atEnd())
        throw CException("Unexpected end of expression " + wholeText(), "Veloran::ArithmeticExpression::factor",
                         __LINE__);

    double value = 0.0;
    const char c = mText[mPosition];
    if (isDigit(c) || c == '.')
        value = number();
    else if (c == '(')
    {
        // Checked before the guard counts, so 200 open parentheses pass and the 201st throws
        // before recursing again.
        if (mNesting >= kMaxNesting)
            throw CException("Expression too deeply nested " + wholeText(), "Veloran::ArithmeticExpression::factor",
                             __LINE__);
        NestingGuard guard(mNesting);
        ++mPosition;
        value = expression(constants);
        if (atEnd() || mText[mPosition] != ')')
            throw CException("Mismatching parenthesis in expression" + wholeText(),
                             "Veloran::ArithmeticExpression::factor", __LINE__);
        ++mPosition;
    }
    else
        value = constant(constants);
    // The sign belongs to this factor alone: "-2+3" is 1, and "4*-2" is -8 because the right-hand
    // factor reads its own sign.
    return negate ? -value : value;
}

double ArithmeticExpression::number()
{
    // Built digit by digit so that the result never depends on the process locale.
    double value = 0.0;
    // "12.5" grows 1, 12, then adds 5 * 0.1. There is no exponent form, and a second point stops
    // the number, which leaves the rest to the caller.
    while (mPosition < mLength && isDigit(mText[mPosition]))
        value = value * 10.0 + (mText[mPosition++] - '0');
    if (mPosition < mLength && mText[mPosition] == '.')
    {
        ++mPosition;
        double weight = 0.1;
        while (mPosition < mLength && isDigit(mText[mPosition]))
        {
            value += (mText[mPosition++] - '0') * weight;
            weight *= 0.1;
        }
    }
    return value;
}

double ArithmeticExpression::constant(const std::map<std::string, double>& constants)
{
    const std::string_view rest(mText + mPosition, mLength - mPosition);
    if (!rest.empty())
    {
        // The first key in map order that begins the text wins. Every such key starts with
        // the text's first character and sorts no later than the text itself, so only that
        // stretch of the map needs to be looked at.
        for (auto it = constants.lower_bound(std::string(1, rest.front())); it != constants.end(); ++it)
        {
            // The search starts at a one-character string, so an empty key is already behind it
            // and front() is valid.
            const std::string_view key(it->first);
            if (key.front() != rest.front() || key > rest)
                break;
            if (rest.substr(0, key.size()) == key)
            {
                // A shorter key sorts first: with keys "W" and "Wide", the text "Wide" matches "W"
                // and "ide" stays unread.
                mPosition += key.size();
                return it->second;
            }
        }
    }
    throw CException("Unknown character in expression " + wholeText(), "Veloran::ArithmeticExpression::constant",
                     __LINE__);
}
} // namespace Veloran
