#pragma once

#include "basictools/CException.h"
#include "basictools/Log.h"

#include <string>

// Errors of the builder name the function by its qualified name, in
// the log prefix and in the exception's location alike, so that a message
// raised inside a lambda still says which step failed.
namespace Veloran::JuceVeloranLib::DeclarativeUI::BuilderLocation
{
// function: the name inside the DeclarativeUI namespace, e.g. "UIBuilder::BuildUI".
inline std::string Qualified(const char* function)
{
    return std::string("Veloran::JuceVeloranLib::DeclarativeUI::") + function;
}
} // namespace Veloran::JuceVeloranLib::DeclarativeUI::BuilderLocation

// "<file>:<line> [ <qualified function> ] " of a builder error line.
#define VELORAN_BUILDER_ERROR_PREFIX(function)                                                                         \
    ::Veloran::SourcePositionPrefix(                                                                                   \
        __FILE__, __LINE__, ::Veloran::JuceVeloranLib::DeclarativeUI::BuilderLocation::Qualified(function).c_str())

// Throws a CException located at the named function and this line.
#define VELORAN_BUILDER_THROW(function, message)                                                                       \
    throw ::Veloran::CException(                                                                                       \
        (message), ::Veloran::JuceVeloranLib::DeclarativeUI::BuilderLocation::Qualified(function), __LINE__)
