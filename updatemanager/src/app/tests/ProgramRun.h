#pragma once

// Runs a program as a user would start it: its own environment (with
// overrides), standard output and error into files, and a time limit that only
// ends a run that hangs.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace updaterapptest
{
struct ProgramResult
{
    bool started = false;
    bool timedOut = false;
    // The exit code, or -1 when the program did not end normally.
    int exitCode = -1;
};

struct ProgramRun
{
    std::string program;
    std::vector<std::string> arguments;
    // Variables to set (a value) or to remove (nullopt) for the program.
    std::map<std::string, std::optional<std::string>> environment;
    std::string standardOutput = "/dev/null";
    std::string standardError = "/dev/null";
    std::chrono::seconds limit{120};

    ProgramResult Run() const
    {
        std::vector<std::string> variables;
        for (char** entry = environ; *entry != nullptr; ++entry)
        {
            const std::string text(*entry);
            const std::string name = text.substr(0, text.find('='));
            if (environment.count(name) == 0)
                variables.push_back(text);
        }
        for (const auto& [name, value] : environment)
            if (value)
                variables.push_back(name + "=" + *value);

        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (const std::string& variable : variables)
            envp.push_back(const_cast<char*>(variable.c_str()));
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, standardOutput.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, standardError.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        pid_t child = 0;
        const int spawned = ::posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        ProgramResult result;
        if (spawned != 0)
            return result;
        result.started = true;

        const auto end = std::chrono::steady_clock::now() + limit;
        int status = 0;
        for (;;)
        {
            const pid_t done = ::waitpid(child, &status, WNOHANG);
            if (done == child)
                break;
            if (done < 0)
                return result;
            if (std::chrono::steady_clock::now() > end)
            {
                result.timedOut = true;
                ::kill(child, SIGKILL);
                ::waitpid(child, &status, 0);
                return result;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (WIFEXITED(status))
            result.exitCode = WEXITSTATUS(status);
        return result;
    }
};
} // namespace updaterapptest
