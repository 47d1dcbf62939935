#include "updatemanager/src/app/Relaunch.h"

#include <signal.h>
#include <spawn.h>

#include <cstring>

extern char** environ;

namespace Veloran::Updater
{
const char* const kDisableAutoUpdate = "--disable-auto-update";

std::string RelaunchProgramFile(const std::string& firstArgument)
{
    std::string program = firstArgument;
    if (!program.empty() && program.front() == '"')
        program.erase(0, 1);
    if (!program.empty() && program.back() == '"')
        program.pop_back();
    return program;
}

std::vector<std::string> RelaunchArgumentVector(const std::vector<std::string>& relaunchArguments)
{
    std::vector<std::string> arguments = relaunchArguments;
    if (!arguments.empty())
        arguments.front() = RelaunchProgramFile(arguments.front());
    return arguments;
}

bool StartProcess(const std::string& program, const std::vector<std::string>& arguments, std::string& error)
{
    if (program.empty())
    {
        error = "no program";
        return false;
    }
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    // The product starts with no signal blocked, whatever the toolkit's threads had.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    pid_t child = 0;
    const int result = ::posix_spawn(&child, program.c_str(), nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (result != 0)
    {
        error = std::strerror(result);
        return false;
    }
    return true;
}
} // namespace Veloran::Updater
