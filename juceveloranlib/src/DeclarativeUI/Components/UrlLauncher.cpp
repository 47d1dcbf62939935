#include "juceveloranlib/src/DeclarativeUI/Components/UrlLauncher.h"

#include "basictools/Log.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <mutex>

extern char** environ;

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
namespace
{
bool StartsWithNoCase(const std::string& text, const std::string& prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
    {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    }
    return true;
}

bool SpawnXdgOpen(const std::string& url)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // The host's other descriptors stay with the host.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    // A shell starts xdg-open in the background and ends at once, so it is
    // reaped here and xdg-open (which may wait for the browser) belongs to
    // init: no thread of the module waits for it. The address is the shell's
    // argument, never part of its command.
    std::string shell = "/bin/sh";
    std::string option = "-c";
    std::string command = "command -v xdg-open >/dev/null || exit 127; xdg-open \"$1\" &";
    std::string name = "sh";
    std::string argument = url;
    char* argv[] = {shell.data(), option.data(), command.data(), name.data(), argument.data(), nullptr};
    pid_t pid = 0;
    int result = posix_spawn(&pid, "/bin/sh", &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (result == 0)
    {
        // A host that ignores SIGCHLD has its children reaped for it (ECHILD).
        int status = 0;
        const pid_t waited = ::waitpid(pid, &status, 0);
        if (waited == pid ? !WIFEXITED(status) || WEXITSTATUS(status) != 0 : errno != ECHILD)
            result = -1;
    }
    if (result != 0)
    {
        VLOG("gui", kLogError, "Could not start xdg-open for ", url);
        return false;
    }
    return true;
}
} // namespace

bool IsLaunchableUrl(const std::string& url)
{
    if (!(StartsWithNoCase(url, "https://") || StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "mailto:")))
        return false;
    for (const char c : url)
    {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return false;
    }
    return true;
}

bool LaunchUrl(const std::string& url)
{
    if (!IsLaunchableUrl(url))
    {
        VLOG("gui", kLogError, "Web address refused: ", url);
        return false;
    }
    UrlLauncher launcher;
    {
        std::lock_guard<std::mutex> lock(UrlLauncherOverride::sMutex);
        launcher = UrlLauncherOverride::sLauncher;
    }
    return launcher ? launcher(url) : SpawnXdgOpen(url);
}
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
