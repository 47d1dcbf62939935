#pragma once

#include "basictools/Log.h"
#include "basictools/RealtimeLog.h"

#include <locale>
#include <sstream>
#include <stdexcept>
#include <string>

namespace Veloran
{
// The checking assertion: a false condition logs "assert fail  => <expression>",
// "at file : <file>:<line>" and the message on channel "internal" (error). With
// that channel enabled at the "except" level it then throws a logic error
// carrying the expression, except on a real-time thread, which must neither
// allocate nor unwind through the audio callback. Returns the condition: the
// caller refuses the call itself and never counts on the throw.
template <class... Message>
bool AssertCheck(bool condition, const char* expression, const char* file, int line, const Message&... message)
{
    if (condition)
        return true;
    CLog* log = CSingleton<CLog>::GetInstance();
    log->Log("internal", kLogError, "assert fail  => ", expression, "\nat file : ", SourceBaseName(file), ":", line,
             "\n", message...);
    if (!RealtimeLog::IsRealtimeThread() && log->IsEnabled("internal", kLogExcept))
        throw std::logic_error(expression);
    return false;
}

// The head of an assertion line written without a check of its own:
// "assert fail  => <expression>\nat file : <file> +<line>\n".
inline std::string AssertionPrefix(const char* expression, const char* file, int line)
{
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << "assert fail  => " << expression << "\nat file : " << SourceBaseName(file) << " +" << line << '\n';
    return text.str();
}
} // namespace Veloran
