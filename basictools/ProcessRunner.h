#pragma once

#include <string>
#include <vector>

namespace Veloran
{
// Starts program with the argument vector (arguments[0] is the program's own
// name) through posix_spawn, never through a shell, and waits without a time
// limit for it to end. Returns its exit code; -1 when it could not be started
// or did not end normally.
int SpawnAndWait(const std::string& program, const std::vector<std::string>& arguments);
} // namespace Veloran
