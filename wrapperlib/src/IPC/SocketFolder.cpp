/*
 * Works out where a server's Unix socket lives and rejects a folder that other users own or can
 * access. GetSocketPath calls EnsureSocketFolder, which starts from GetSocketFolderPath, so it
 * succeeds only once the folder has passed every check. Those two report failure as false plus a
 * reason in error.
 */
#include "wrapperlib/src/IPC/SocketFolder.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace Veloran::IPC
{

std::string GetSocketFolderPath()
{
    if (const char* env = std::getenv(kSocketFolderEnv); env && *env)
        return env;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
        return std::string(runtime) + "/Veloran";
    return "/tmp/veloran-" + std::to_string(static_cast<unsigned long>(geteuid()));
}

bool EnsureSocketFolder(std::string& folder, std::string& error)
{
    folder = GetSocketFolderPath();
    // With a trailing slash lstat would follow a symlink, and the folder check below would miss
    // it. "/run/x//" becomes "/run/x"; a lone "/" stays.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if (folder.empty() || folder[0] != '/')
    {
        error = "socket folder is not an absolute path: " + folder;
        return false;
    }
    // An existing entry is no failure here, since the checks below judge it. Missing parents are
    // not created.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    {
        error = "cannot create socket folder " + folder + ": " + std::strerror(errno);
        return false;
    }
    struct stat st
    {};
    if (::lstat(folder.c_str(), &st) != 0)
    {
        error = "cannot examine socket folder " + folder + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(st.st_mode))
    {
        error = "socket folder is not a folder: " + folder;
        return false;
    }
    if (st.st_uid != geteuid())
    {
        error = "socket folder belongs to another user: " + folder;
        return false;
    }
    // Any group or other bit refuses the folder: 0750 & 077 leaves 050, 0700 leaves 0.
    if ((st.st_mode & 077) != 0)
    {
        error = "socket folder is open to other users: " + folder;
        return false;
    }
    return true;
}

bool GetSocketPath(const std::string& serverName, std::string& path, std::string& error)
{
    if (serverName.empty() || serverName.find('/') != std::string::npos || serverName.find('\0') != std::string::npos)
    {
        error = "invalid server name: " + serverName;
        return false;
    }
    std::string folder;
    if (!EnsureSocketFolder(folder, error))
        return false;
    path = folder + "/Veloran." + serverName;
    // Equality fails too, because the terminating null needs the last byte of sun_path.
    if (path.size() >= sizeof(sockaddr_un::sun_path))
    {
        error = "socket path too long: " + path;
        return false;
    }
    return true;
}

bool GetPeerUid(int fd, uid_t& uid)
{
    struct ucred cred
    {};
    socklen_t length = sizeof(cred);
    // On failure uid is left unchanged.
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0 || length != sizeof(cred))
        return false;
    uid = cred.uid;
    return true;
}

} // namespace Veloran::IPC
