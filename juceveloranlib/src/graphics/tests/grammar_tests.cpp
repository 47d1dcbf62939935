/*
 * Checks how attribute texts become justification flags, side masks, gradient directions and
 * stops, shadow offsets and plain numbers. Each test feeds short texts to one reader and compares
 * the value, or the exact message when the text is refused. MessageOf yields that message without
 * the location, so one test catches the exception itself where the location matters. The gradient
 * stop and shadow offset readers also get a table of named constants for use in expressions.
 */
#include "juceveloranlib/src/AttributeParsing/AttributeGrammar.h"
#include "juceveloranlib/src/DeclarativeUI/tests/DeclUITestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

using namespace Veloran::JuceVeloranLib;
using DeclUITest::MessageOf;

TEST(AttributeGrammar, Justification)
{
    struct Case
    {
        const char* text;
        std::int32_t expected;
    };
    // Letters add one flag per axis, and an axis without a letter is centred: "l" is 1 + 32 = 33,
    // "t" is 8 + 4 = 12, and "lt" is 1 + 8 = 9. A "c" fits either axis, so "cb" equals "b". Text
    // that starts as a number is taken as the flags themselves, with hex and octal prefixes
    // honoured ("010" is 8), trailing text ignored and large values held at INT32_MAX.
    const Case cases[] = {
        {"c", 36}, {"C", 36},  {"l", 33},    {"r", 34},  {"j", 96},     {"t", 12},  {"b", 20},
        {"lt", 9}, {"TL", 9},  {"rb", 18},   {"cb", 20}, {"cc", 36},    {"jt", 72}, {"0", 0},
        {"2", 2},  {"36", 36}, {"0x24", 36}, {"010", 8}, {"17abc", 17}, {"-1", -1}, {"99999999999", INT32_MAX},
        {" 5", 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JustificationFromText(c.text, "label"), c.expected) << c.text;

    struct Failure
    {
        const char* text;
        const char* message;
    };
    // Length is judged before letters: "ltr" gets the general message although it also names two
    // horizontal flags. Messages quote the letter as written, so 'X' stays upper case even though
    // case is ignored in matching. A leading blank is refused before a letter but accepted before
    // a number, as " 5" above shows.
    const Failure failures[] = {
        {"", "Bad justification type for drawable label: \"\"."},
        {"ltr", "Bad justification type for drawable label: \"ltr\"."},
        {"x", "Unknown justification flag 'x' for drawable label: \"x\"."},
        {"lX", "Unknown justification flag 'X' for drawable label: \"lX\"."},
        {"lr", "2 horizontal flags in justification type for drawable label: \"lr\"."},
        {"jl", "2 horizontal flags in justification type for drawable label: \"jl\"."},
        {"tb", "2 vertical flags in justification type for drawable label: \"tb\"."},
        {" l", "Unknown justification flag ' ' for drawable label: \" l\"."},
    };
    for (const Failure& f : failures)
        EXPECT_EQ(MessageOf([&] { JustificationFromText(f.text, "label"); }), f.message) << f.text;
}

TEST(AttributeGrammar, Sides)
{
    struct Case
    {
        const char* text;
        unsigned maxLetters;
        std::int32_t expected;
    };
    // The letters t, b, l and r stand for bits 1, 2, 4 and 8, so "TBL" is 7, and a repeated letter
    // changes nothing. A number is not a mask: one that reads as 1 selects all four sides, while
    // 0, 2 and 15 select none.
    const Case cases[] = {
        {"1", 2, 15},  {"2", 2, 0},  {"0", 2, 0},   {"15", 3, 0},  {"t", 2, 1},  {"B", 2, 2},
        {"l", 2, 4},   {"r", 2, 8},  {"tl", 2, 5},  {"tb", 3, 3},  {"a", 2, 15}, {"all", 3, 15},
        {"TBL", 3, 7}, {"rr", 2, 8}, {"01", 2, 15}, {"1x", 2, 15},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SidesFromText(c.text, "panel", c.maxLetters), c.expected) << c.text;

    // The letter limit applies to the word "all" too: it passes with a limit of 3 and fails with
    // 2. With a limit of 3 the four sides cannot be spelled out as "tblr" either.
    EXPECT_EQ(MessageOf([] { SidesFromText("all", "panel", 2); }), "Bad corner flag for drawable panel: \"all\".");
    EXPECT_EQ(MessageOf([] { SidesFromText("tblr", "panel", 3); }), "Bad corner flag for drawable panel: \"tblr\".");
    EXPECT_EQ(MessageOf([] { SidesFromText("", "panel", 3); }), "Bad corner flag for drawable panel: \"\".");
    EXPECT_EQ(MessageOf([] { SidesFromText("tx", "panel", 3); }),
              "Unknown Corner flag 'x' for drawable panel: \"tx\".");
}

TEST(AttributeGrammar, GradientDirection)
{
    // The four values are x0, y0, x1, y1 with y growing downwards, so "up" runs from 0,1 to 0,0.
    // Each coordinate may be an expression: 1/4 gives 0.25, not an integer quotient.
    EXPECT_EQ(GradientDirectionFromText("up", "c"), (GradientDirection{0, 1, 0, 0}));
    EXPECT_EQ(GradientDirectionFromText("down", "c"), (GradientDirection{0, 0, 0, 1}));
    EXPECT_EQ(GradientDirectionFromText("left", "c"), (GradientDirection{1, 0, 0, 0}));
    EXPECT_EQ(GradientDirectionFromText("right", "c"), (GradientDirection{0, 0, 1, 0}));
    EXPECT_EQ(GradientDirectionFromText("0,0,1,1", "c"), (GradientDirection{0, 0, 1, 1}));
    EXPECT_EQ(GradientDirectionFromText("0, 0, 1, 1", "c"), (GradientDirection{0, 0, 1, 1}));
    EXPECT_EQ(GradientDirectionFromText("0.5,-1,1/4,(1+1)*2", "c"), (GradientDirection{0.5f, -1, 0.25f, 4}));

    const std::string countError =
        "[Gradient] GradientDirection must explicit x0, y0, x1 & y1 coordinates for component c";
    // The direction words are case-sensitive. "Down" is therefore read as a coordinate list with a
    // single entry and fails on the count, before the evaluator sees it.
    EXPECT_EQ(MessageOf([] { GradientDirectionFromText("Down", "c"); }), countError);
    EXPECT_EQ(MessageOf([] { GradientDirectionFromText("0,0,1", "c"); }), countError);
    EXPECT_EQ(MessageOf([] { GradientDirectionFromText("0,0,1,1,1", "c"); }), countError);
    EXPECT_EQ(MessageOf([] { GradientDirectionFromText("", "c"); }), countError);
    // The evaluator's own errors reach the caller whole, location included.
    struct EvaluatorFailure
    {
        const char* text;
        const char* prefix;
    };
    // All three texts split into four pieces, so they pass the count check and fail in the
    // evaluator. An empty piece keeps its place here and is an error.
    const EvaluatorFailure evaluatorFailures[] = {
        {"0,,1,1", "Unexpected end of expression (Veloran::ArithmeticExpression::factor:"},
        {"W,0,1,1", "Unknown character in expression W(Veloran::ArithmeticExpression::"},
        {"0,(1+2,1,1", "Mismatching parenthesis in expression(1+2(Veloran::ArithmeticExpression::factor:"},
    };
    for (const EvaluatorFailure& f : evaluatorFailures)
    {
        std::string text;
        try
        {
            GradientDirectionFromText(f.text, "c");
        }
        catch (const Veloran::CException& error)
        {
            text = error.what();
        }
        // The prefix must stand at the very start. If nothing was thrown, text is still empty and
        // the comparison fails as well.
        EXPECT_EQ(text.rfind(f.prefix, 0), 0u) << f.text << " gave " << text;
    }
    // Division by zero is not an evaluator error; its result is refused by the range check, as is
    // a finite number that is too large.
    EXPECT_EQ(MessageOf([] { GradientDirectionFromText("1/0,0,1,1", "c"); }),
              "[Gradient] GradientDirection coordinate out of range for component c: \"1/0,0,1,1\".");
    EXPECT_EQ(MessageOf([] { GradientDirectionFromText("10000000,0,1,1", "c"); }),
              "[Gradient] GradientDirection coordinate out of range for component c: \"10000000,0,1,1\".");
}

TEST(AttributeGrammar, GradientStops)
{
    const std::map<std::string, double> constants = {{"HALF", 0.5}};
    // This small reader knows two names and quotes anything else in its error, which shows exactly
    // what text the stop parser passed on as a colour.
    const ColourTextReader readColour = [](const std::string& text) -> Colour32 {
        if (text == "red")
            return 0xFFFF0000u;
        if (text == "blue")
            return 0xFF0000FFu;
        throw Veloran::CException("Attribute color malformed " + text, "test", 0);
    };
    const auto stops = [&](const std::string& text) { return GradientStopsFromText(text, constants, readColour); };

    EXPECT_TRUE(stops("").empty());
    // A colour without a position becomes a single stop at 1.0, and the rule of at least two stops
    // does not apply to it.
    EXPECT_EQ(stops("red"), (std::vector<GradientColourStop>{{1.0f, 0xFFFF0000u}}));
    EXPECT_EQ(stops("0,red;1,blue"), (std::vector<GradientColourStop>{{0.0f, 0xFFFF0000u}, {1.0f, 0xFF0000FFu}}));
    EXPECT_EQ(stops("0,red;HALF,blue;1,red"),
              (std::vector<GradientColourStop>{{0.0f, 0xFFFF0000u}, {0.5f, 0xFF0000FFu}, {1.0f, 0xFFFF0000u}}));
    // Empty pieces are skipped, the order between the ends is not checked.
    EXPECT_EQ(stops(";0,red;;1,blue;").size(), 2u);
    EXPECT_EQ(stops("0,red;0.7,blue;0.2,red;1,blue").size(), 4u);

    // One message covers too few stops, a first position other than 0 and a last position other
    // than 1. "0,red;" falls under it because the semicolon makes it a list, which then holds one
    // stop.
    const std::string malformed = "gradient-color attribute malformed. You must define at least 2 positions & colors. "
                                  "First position must be 0.0 and last one must be 1.0.";
    const std::string badSyntax =
        "Bad syntax for gradient-color attribute. Expected \"rel_pos,color;rel_pos,color;...\"";
    EXPECT_EQ(MessageOf([&] { stops("0,red;0.5,blue"); }), malformed);
    EXPECT_EQ(MessageOf([&] { stops("0,red;1,blue;0.5,red"); }), malformed);
    EXPECT_EQ(MessageOf([&] { stops("0.1,red;1,blue"); }), malformed);
    EXPECT_EQ(MessageOf([&] { stops("0,red;"); }), malformed);
    EXPECT_EQ(MessageOf([&] { stops("0,red;1"); }), badSyntax);
    // One piece without a semicolon is one colour text as a whole.
    EXPECT_EQ(MessageOf([&] { stops("0,red"); }), "Attribute color malformed 0,red");
    // No blanks are trimmed around the colour.
    EXPECT_EQ(MessageOf([&] { stops("0, red;1,blue"); }), "Attribute color malformed  red");
    // Positions go through the expression evaluator, whose message arrives unchanged.
    EXPECT_EQ(MessageOf([&] { stops("x,red;1,blue"); }), "Unknown character in expression x");
}

TEST(AttributeGrammar, ShadowOffset)
{
    const std::map<std::string, double> constants = {{"D", 2.0}};
    std::int32_t x = 0;
    std::int32_t y = 0;
    ShadowOffsetFromText("1,2", constants, x, y);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 2);
    // Fractions are cut towards zero, so -1.9 becomes -1, not -2. Blanks around a piece are
    // ignored, and D*3 is 2 * 3 = 6.
    ShadowOffsetFromText(" -1.9 , D*3 ", constants, x, y);
    EXPECT_EQ(x, -1);
    EXPECT_EQ(y, 6);
    // Empty pieces are dropped before counting, which leaves 3 and 4. Gradient directions treat an
    // empty piece as an error instead.
    ShadowOffsetFromText(",3,,4,", constants, x, y);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 4);
    EXPECT_EQ(MessageOf([&] { ShadowOffsetFromText("1,2,3", constants, x, y); }),
              "[ShadowEffect] wrong offset declaration, expecting \"x,y\", but using \"1,2,3\".");
    EXPECT_EQ(MessageOf([&] { ShadowOffsetFromText("1", constants, x, y); }),
              "[ShadowEffect] wrong offset declaration, expecting \"x,y\", but using \"1\".");
    // Both pieces evaluate, but the results do not fit a 32-bit integer. They are refused rather
    // than clamped, unlike in LeadingInt.
    EXPECT_EQ(MessageOf([&] { ShadowOffsetFromText("1,1/0", constants, x, y); }),
              "[ShadowEffect] offset out of range in \"1,1/0\".");
    EXPECT_EQ(MessageOf([&] { ShadowOffsetFromText("99999999999,1", constants, x, y); }),
              "[ShadowEffect] offset out of range in \"99999999999,1\".");
}

TEST(AttributeGrammar, LeadingNumbers)
{
    // Reading stops where the number ends, and text without a number gives 0 instead of an error.
    // An exponent needs a digit, so "1e" is just 1. Overflow gives infinity for a double and
    // INT32_MAX for an int.
    EXPECT_DOUBLE_EQ(LeadingDouble("2.5px"), 2.5);
    EXPECT_DOUBLE_EQ(LeadingDouble(" -3"), -3.0);
    EXPECT_DOUBLE_EQ(LeadingDouble("+.5"), 0.5);
    EXPECT_DOUBLE_EQ(LeadingDouble("1e2"), 100.0);
    EXPECT_DOUBLE_EQ(LeadingDouble("1e"), 1.0);
    EXPECT_DOUBLE_EQ(LeadingDouble("abc"), 0.0);
    EXPECT_DOUBLE_EQ(LeadingDouble(""), 0.0);
    EXPECT_TRUE(std::isinf(LeadingDouble("1e400")));
    EXPECT_EQ(LeadingInt("12px"), 12);
    EXPECT_EQ(LeadingInt("-7"), -7);
    EXPECT_EQ(LeadingInt("x"), 0);
    EXPECT_EQ(LeadingInt("99999999999"), INT32_MAX);
}
