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
} // namespace Veloran::UpdateManager
