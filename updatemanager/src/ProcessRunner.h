#pragma once

#include "basictools/ProcessRunner.h"

#include <string>
#include <vector>

namespace Veloran::UpdateManager
{
using Veloran::SpawnAndWait;

// The words of an argument text, split at blanks; a double-quoted run is one
// word without its quotes.
std::vector<std::string> SplitArgumentText(const std::string& text);

// The command line of an argument list: its elements joined with single
// blanks, none of them quoted further.
std::string JoinCommandLine(const std::vector<std::string>& arguments);

// Runs program as a blocking spawn of an argument list does: the list becomes
// one command line and the program gets that line's words, so a quoted path
// is one word and an element holding several words gives several. The
// program is started at its path as given (no extension is tried) and waited
// for without a time limit. Its exit code, -1 when it could not be started.
int SpawnvWait(const std::string& program, const std::vector<std::string>& arguments);
} // namespace Veloran::UpdateManager
