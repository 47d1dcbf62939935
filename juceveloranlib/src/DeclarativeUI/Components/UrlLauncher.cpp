#include "juceveloranlib/src/DeclarativeUI/Components/UrlLauncher.h"

#include "basictools/Log.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <mutex>
#include <thread>

extern char** environ;

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
namespace
{
std::mutex gLauncherMutex;
UrlLauncher gLauncher;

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
    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    const int result = posix_spawnp(&pid, "xdg-open", &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (result != 0)
    {
        VLOG("gui", kLogError, "Could not start xdg-open for ", url);
        return false;
    }
    // xdg-open hands the address over and ends; it is reaped off the message thread.
    std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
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
        std::lock_guard<std::mutex> lock(gLauncherMutex);
        launcher = gLauncher;
    }
    return launcher ? launcher(url) : SpawnXdgOpen(url);
}

void SetUrlLauncher(UrlLauncher launcher)
{
    std::lock_guard<std::mutex> lock(gLauncherMutex);
    gLauncher = std::move(launcher);
}
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
