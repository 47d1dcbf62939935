/*
 * Runs an arithmetic expression evaluator over a table of texts, each with a map of named
 * constants and either a value or an error to expect. The static evaluate() must use up the whole
 * text, while the last test drives a parser object directly and looks at what a single expression
 * leaves unread. Another test checks that the decimal point does not depend on the process locale.
 */
#include "basictools/ArithmeticExpression.h"
#include "basictools/CException.h"
#include "basictools/tests/Inside.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

using Veloran::ArithmeticExpression;
using Constants = std::map<std::string, double>;

namespace
{
const Constants kNone;
const Constants kNbW{{"nb", 4.0}, {"w", 10.0}};
// One name is the start of another, and one contains a blank. "ab" is expected to fail in
// evaluate, not in constant: "a" is taken as the name and "b" is left over.
const Constants kPrefixes{{"a", 1.0}, {"ab", 100.0}, {"x y", 7.0}};
// The name starts with the operator letter M. "2*Max" gives 6 because a name is expected after the
// star, but in "2 Max" the M is read as the operator and "ax" is then an unknown constant.
const Constants kMaxOnly{{"Max", 3.0}};
const Constants kSpecial{{"nan", std::numeric_limits<double>::quiet_NaN()},
                         {"inf", std::numeric_limits<double>::infinity()}};

// The reporting function tells which stage gave up: evaluate for text left after a complete
// expression, factor for a missing operand, an unclosed parenthesis or too deep nesting, constant
// for an unknown name.
const std::string kEvaluate = "Veloran::ArithmeticExpression::evaluate";
const std::string kFactor = "Veloran::ArithmeticExpression::factor";
const std::string kConstant = "Veloran::ArithmeticExpression::constant";

// A row expects either a value or an error, never both. The constants are held by pointer, so they
// must be maps that outlive the table, such as the ones above.
struct Case
{
    std::string text;
    const Constants* constants;
    double value;         // expected when message is empty (NaN: expect NaN)
    std::string message;  // expected message text, whole text included
    std::string location; // function that reports it
};

// Builds the long rows. 200 nested parentheses pass and 201 are refused, while 100000 signs or
// additions do not count toward that limit. An even number of minus signs before 5 gives 5, and
// one more gives -5.
std::string repeat(const std::string& piece, int count)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += piece;
    return out;
}

std::vector<Case> cases()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The backslash divides and rounds down, so -7\2 is -3.5 and then -4, while % keeps the sign
    // of the left side and -7%3 is -1. M takes the larger and m the smaller operand, from left to
    // right: 2M3m1 is 3m1, which is 1. There is no exponent notation, so in "1e" the number ends
    // before the e, which is left over.
    std::vector<Case> c = {
        // precedence and signs
        {"2+3*4", &kNone, 14, "", ""},
        {"(2+3)*4", &kNone, 20, "", ""},
        {"-2*3", &kNone, -6, "", ""},
        {"2*-3", &kNone, -6, "", ""},
        {" + +5", &kNone, 5, "", ""},
        {"10-2-3", &kNone, 5, "", ""},
        {"- - -4", &kNone, -4, "", ""},
        {"-+-4", &kNone, 4, "", ""},
        {"  7  ", &kNone, 7, "", ""},
        // product-level operators
        {"7%3", &kNone, 1, "", ""},
        {"-7%3", &kNone, -1, "", ""},
        {"7\\2", &kNone, 3, "", ""},
        {"-7\\2", &kNone, -4, "", ""},
        {"6\\3", &kNone, 2, "", ""},
        {"-6\\3", &kNone, -2, "", ""},
        {"1\\0", &kNone, inf, "", ""},
        {"0\\0", &kNone, nan, "", ""},
        {"1e", &kNone, 0, "Unknown character in expression 1e", kEvaluate},
        {"3M5", &kNone, 5, "", ""},
        {"3m5", &kNone, 3, "", ""},
        {"2M3m1", &kNone, 1, "", ""},
        {"1==1", &kNone, 1, "", ""},
        {"1!=1", &kNone, 0, "", ""},
        {"1!=2", &kNone, 1, "", ""},
        {"1+1==2", &kNone, 1, "", ""},
        {"(1+1)==2", &kNone, 1, "", ""},
        {"nan==1", &kSpecial, 1, "", ""},
        {"nan!=nan", &kSpecial, 0, "", ""},
        {"5=", &kNone, 5, "", ""},
        {"5!", &kNone, 5, "", ""},
        {"5=3", &kNone, 0, "Unknown character in expression 5=3", kEvaluate},
        {"1/0", &kNone, inf, "", ""},
        {"-1/0", &kNone, -inf, "", ""},
        {"0/0", &kNone, nan, "", ""},
        {"inf\\2", &kSpecial, inf, "", ""},
        {"1e30\\1", &kNone, 0, "Unknown character in expression 1e30\\1", kEvaluate},
        // numbers
        {".5", &kNone, 0.5, "", ""},
        {"1.25", &kNone, 1.25, "", ""},
        {"5.", &kNone, 5, "", ""},
        {"007", &kNone, 7, "", ""},
        {"1.2.3", &kNone, 0, "Unknown character in expression 1.2.3", kEvaluate},
        {"1,5", &kNone, 0, "Unknown character in expression 1,5", kEvaluate},
        {"1" + std::string(399, '0'), &kNone, inf, "", ""},
        // constants
        {"nb*w+1", &kNbW, 41, "", ""},
        {"nb*x", &kNbW, 0, "Unknown character in expression nb*x", kConstant},
        {"ab", &kPrefixes, 0, "Unknown character in expression ab", kEvaluate},
        {"a*a", &kPrefixes, 1, "", ""},
        {"2*Max", &kMaxOnly, 6, "", ""},
        {"2 Max", &kMaxOnly, 0, "Unknown character in expression 2 Max", kConstant},
        {"2 Max", &kPrefixes, 0, "Unknown character in expression 2 Max", kEvaluate},
        {"x y+1", &kPrefixes, 8, "", ""},
        {"x", &kNone, 0, "Unknown character in expression x", kConstant},
        // ends and parentheses
        {"", &kNone, 0, "Unexpected end of expression ", kFactor},
        {"2*", &kNone, 0, "Unexpected end of expression 2*", kFactor},
        {"-", &kNone, 0, "Unexpected end of expression -", kFactor},
        {"(1+2", &kNone, 0, "Mismatching parenthesis in expression(1+2", kFactor},
        {"(1+2]", &kNone, 0, "Mismatching parenthesis in expression(1+2]", kFactor},
        {"1+2)", &kNone, 0, "Unknown character in expression 1+2)", kEvaluate},
        {"1 2", &kNone, 0, "Unknown character in expression 1 2", kEvaluate},
        {"$", &kNone, 0, "Unknown character in expression $", kConstant},
        // nesting
        {repeat("(", 200) + "1" + repeat(")", 200), &kNone, 1, "", ""},
        {repeat("(", 201) + "1" + repeat(")", 201), &kNone, 0, "", kFactor},
        {repeat("(", 100000), &kNone, 0, "", kFactor},
        {repeat("-", 100000) + "5", &kNone, 5, "", ""},
        {repeat("-", 100001) + "5", &kNone, -5, "", ""},
        {repeat("1+", 100000) + "1", &kNone, 100001, "", ""},
    };
    // Long texts: the message carries the whole text, check the prefix only.
    for (auto& item : c)
        if (item.message.empty() && !item.location.empty())
            item.message = "Expression too deeply nested " + item.text;
    // The loop above has filled in the message of rows that name only a location, so from here an
    // empty message means that a value is expected.
    return c;
}
} // namespace

TEST(ArithmeticExpression, TableOfCases)
{
    for (const Case& item : cases())
    {
        // Some texts are over 200000 characters long, so a failure trace shows just the first 40.
        const std::string label = item.text.size() > 40 ? item.text.substr(0, 40) + "..." : item.text;
        SCOPED_TRACE(label);
        if (item.message.empty())
        {
            double value = 0;
            ASSERT_NO_THROW(value = ArithmeticExpression::evaluate(item.text, *item.constants));
            // NaN is unequal to itself, so a plain comparison would fail even for the right
            // result.
            if (std::isnan(item.value))
                EXPECT_TRUE(std::isnan(value));
            else
                EXPECT_DOUBLE_EQ(value, item.value);
            continue;
        }
        try
        {
            ArithmeticExpression::evaluate(item.text, *item.constants);
            ADD_FAILURE() << "no exception";
        }
        catch (const Veloran::CException& e)
        {
            // The comparison stops at the colon before the line number, so the evaluator's source
            // lines can move without breaking the test. For "2*" the expected start is "Unexpected
            // end of expression 2*(Veloran::ArithmeticExpression::factor:".
            const std::string expected = item.message + "(" + item.location + ":";
            EXPECT_EQ(std::string(e.what()).substr(0, expected.size()), expected);
        }
    }
}

TEST(ArithmeticExpression, NumbersIgnoreTheProcessLocale)
{
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied at once, because later setlocale calls may overwrite the string that was returned.
    const std::string saved = previous ? previous : "C";
    // A comma-decimal locale, when the machine has one.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
    // Under a comma-decimal locale, a locale-dependent conversion would stop at the point and read
    // 1. With neither locale installed, the failed calls change nothing and this runs under the
    // current one.
    EXPECT_DOUBLE_EQ(ArithmeticExpression::evaluate("1.5*2", kNone), 3.0);
    // The locale belongs to the whole process, so it is put back for the tests that follow.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(ArithmeticExpression, SingleExpressionCallersSeeWhatIsLeft)
{
    struct Left
    {
        std::string text;
        double value;
        std::size_t position;
        char next;
    };
    // In "1 2" the number and the blank after it are consumed, which leaves position 2 and '2' as
    // the next character. In "8  " both blanks are consumed, so position 3 is the end of the text.
    const Left table[] = {
        {"1 2", 1, 2, '2'},        {"3,4", 3, 1, ','}, {"5=3", 5, 2, '3'},
        {"(1+2) rest", 3, 6, 'r'}, {"7", 7, 1, '$'},   {"8  ", 8, 3, '$'},
    };
    for (const Left& item : table)
    {
        SCOPED_TRACE(item.text);
        // The second argument is the character that peek() gives once the text is used up, as the
        // rows "7" and "8  " show.
        ArithmeticExpression parser(item.text, '$');
        EXPECT_DOUBLE_EQ(parser.expression(kNone), item.value);
        EXPECT_EQ(Veloran::Inside(parser).position(), item.position);
        EXPECT_EQ(parser.peek(), item.next);
    }
}
