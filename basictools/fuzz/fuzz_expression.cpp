/*
 * Feeds the fuzzer's bytes to the arithmetic expression parser twice, through the static evaluate
 * and through a parser object. A CException is an accepted refusal in both.
 */
#include "basictools/ArithmeticExpression.h"
#include "basictools/CException.h"
#include "basictools/tests/Inside.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

// Evaluates arbitrary bytes as an expression, whole and as a single leading expression.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::map<std::string, double> kConstants{{"nb", 4.0},  {"w", 10.0},   {"a", 1.0}, {"ab", 2.0},
                                                          {"Max", 3.0}, {"x y", -7.5}, {"", 99.0}};
    const std::string text(reinterpret_cast<const char*>(data), size);
    try
    {
        (void)Veloran::ArithmeticExpression::evaluate(text, kConstants);
    }
    catch (const Veloran::CException&)
    {}
    try
    {
        Veloran::ArithmeticExpression parser(text, '$');
        (void)parser.expression(kConstants);
        // Checked only when expression returned without throwing. A position equal to the size is
        // fine: the text was used up.
        if (Veloran::Inside(parser).position() > text.size())
            __builtin_trap();
    }
    catch (const Veloran::CException&)
    {}
    return 0;
}
