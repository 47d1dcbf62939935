#include "wrapperlib/src/zentra/ZentraClient.h"

#include "basictools/Log.h"
#include "wrapperlib/src/IPC/IPCFrame.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

extern char** environ;

namespace Veloran::Zentra
{

using IPC::IPCConnectResult;
using IPC::IPCErrorCode;

std::mutex ZentraClient::sSettingsMutex;
std::optional<std::string> ZentraClient::sProgramsFolder;

namespace
{
// Agents started from here, reaped once they end so that none stays a zombie.
std::mutex gChildrenMutex;
std::vector<pid_t> gChildren;

void ReapChildren()
{
    std::lock_guard<std::mutex> lock(gChildrenMutex);
    for (auto it = gChildren.begin(); it != gChildren.end();)
    {
        int status = 0;
        const pid_t done = ::waitpid(*it, &status, WNOHANG);
        if (done == *it || (done < 0 && errno == ECHILD))
            it = gChildren.erase(it);
        else
            ++it;
    }
}
} // namespace

bool SpawnDetached(const std::string& path)
{
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return false;
    if (posix_spawnattr_init(&attributes) != 0)
    {
        posix_spawn_file_actions_destroy(&actions);
        return false;
    }
    bool ok =
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0) == 0 &&
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0) == 0 &&
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0) == 0 &&
        posix_spawn_file_actions_addclosefrom_np(&actions, 3) == 0 &&
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0;
    if (ok)
    {
        sigset_t none;
        sigemptyset(&none);
        sigset_t all;
        sigfillset(&all);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setsigdefault(&attributes, &all);
    }
    pid_t pid = -1;
    if (ok)
    {
        std::string program = path;
        char* argv[] = {program.data(), nullptr};
        ok = posix_spawn(&pid, path.c_str(), &actions, &attributes, argv, environ) == 0;
    }
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (ok)
    {
        std::lock_guard<std::mutex> lock(gChildrenMutex);
        gChildren.push_back(pid);
    }
    return ok;
}

ZentraClient::ZentraClient(std::string name, IPC::NotificationCallback callback)
    : ZentraClient(std::move(name), kAgentServerName, std::move(callback), kAgentTimeoutMs)
{}

ZentraClient::ZentraClient(std::string name, std::string serverName, IPC::NotificationCallback callback,
                           uint32_t timeoutMs)
    : IPCClient(std::move(name), std::move(serverName), std::move(callback), timeoutMs, false)
{
    if (GetInner().EnsureConnected().mError.mCode != IPC::kIPCSuccess)
        StartAgentAndConnect();
}

ZentraClient::~ZentraClient()
{
    ReapChildren();
}

std::string ZentraClient::GetProgramsFolder()
{
    {
        std::lock_guard<std::mutex> lock(sSettingsMutex);
        if (sProgramsFolder && !sProgramsFolder->empty())
            return *sProgramsFolder;
    }
    if (const char* env = std::getenv(kProgramsFolderEnv); env && *env)
        return env;
    return kDefaultProgramsFolder;
}

std::string ZentraClient::GetAgentPath()
{
    std::string folder = GetProgramsFolder();
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder + "/Veloran/Veloran Software Center/VeloranSoftwareCenterAgent";
}

IPCConnectResult ZentraClient::EnsureConnected()
{
    if (GetInner().EnsureConnected().mError.mCode == IPC::kIPCSuccess)
        return {IPC::kIPCSuccessCode, false};
    return {StartAgentAndConnect(), true};
}

IPCErrorCode ZentraClient::Connect()
{
    if (GetInner().Connect().mCode == IPC::kIPCSuccess)
        return IPC::kIPCSuccessCode;
    return StartAgentAndConnect();
}

IPCErrorCode ZentraClient::StartAgentAndConnect()
{
    ReapChildren();
    const std::string path = GetAgentPath();
    struct stat st
    {};
    // No agent installed: fail at once, start nothing, wait for nothing.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || ::access(path.c_str(), X_OK) != 0)
        return IPC::MakeIPCError(IPC::kIPCNotConnected);
    if (!SpawnDetached(path))
    {
        VLOG(IPC::kIPCLogChannel, kLogError, "Cannot start the companion agent ", path);
        return IPC::MakeIPCError(IPC::kIPCNotConnected);
    }
    IPCErrorCode result = IPC::MakeIPCError(IPC::kIPCNotConnected);
    for (int attempt = 0; attempt < kConnectAttempts; ++attempt)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(kConnectAttemptDelayMs));
        result = GetInner().EnsureConnected().mError;
        if (result.mCode == IPC::kIPCSuccess)
            break;
    }
    return IPCErrorCode(result.mCode);
}

} // namespace Veloran::Zentra
