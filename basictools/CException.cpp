/*
 * Composes the exception text once at construction, for example "Bad value(parse:12)".
 */
#include "basictools/CException.h"

namespace Veloran
{
CException::CException(const std::string& message, const std::string& location, int line)
    : mText(message + "(" + location + ":" + std::to_string(line) + ")")
{}
} // namespace Veloran
