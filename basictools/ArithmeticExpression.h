#pragma once

#include "basictools/TestAccess.h"

#include <cstddef>
#include <map>
#include <string>

namespace Veloran
{
// Evaluates the small expressions that the XML files allow in place of numbers:
// + - * / % \ (floor division) M (max) m (min) == != over numbers, parentheses
// and named constants, read left to right by recursive descent.
// The evaluator only views the text: the caller's string must outlive it.
class ArithmeticExpression
{
public:
    // Deepest parenthesis nesting accepted; keeps hostile texts from exhausting the stack.
    static constexpr int kMaxNesting = 200;

    explicit ArithmeticExpression(const std::string& text, char endMarker = '$');

    // Reads the whole text as one expression; text left over is an error.
    static double evaluate(const std::string& text, const std::map<std::string, double>& constants);

    // Reads one sum from the read position and leaves the position after it.
    double expression(const std::map<std::string, double>& constants);
    double term(const std::map<std::string, double>& constants);
    double factor(const std::map<std::string, double>& constants);
    double constant(const std::map<std::string, double>& constants);

    // The character at the read position, or the end marker once the text is read.
    char peek() const { return mPosition < mLength ? mText[mPosition] : mEndMarker; }

    bool atEnd() const { return mPosition >= mLength; }

private:
    VELORAN_TESTS_LOOK_INSIDE;
    double number();
    void skipSpaces();
    std::string wholeText() const { return std::string(mText, mLength); }

    char mEndMarker;
    const char* mText;
    std::size_t mLength;
    std::size_t mPosition = 0;
    int mNesting = 0;
};
} // namespace Veloran
