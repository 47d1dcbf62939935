#pragma once

#include <string>
#include <vector>

namespace Veloran::Updater
{
// The argument that tells the product started again not to begin an update of
// its own: appended after a failed update.
extern const char* const kDisableAutoUpdate;

// The program file of a relaunch: its first argument with one leading and
// then one trailing double quote removed (a caller that quoted the path).
std::string RelaunchProgramFile(const std::string& firstArgument);

// The argument vector the product is started with: the relaunch arguments,
// the first one replaced by the program file (what the product would see as
// its own name once its command line had been split).
std::vector<std::string> RelaunchArgumentVector(const std::vector<std::string>& relaunchArguments);

// Starts program as a new process with the argument vector through
// posix_spawn (never a shell, no search of PATH) and does not wait for it.
// False, with the system's reason, when it could not be started.
bool StartProcess(const std::string& program, const std::vector<std::string>& arguments, std::string& error);
} // namespace Veloran::Updater
