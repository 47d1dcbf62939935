#pragma once

#include <sys/types.h>

#include <string>

namespace Veloran::IPC
{

// The per-user folder that holds the transport's sockets:
// $VELORAN_IPC_DIR, else $XDG_RUNTIME_DIR/Veloran, else /tmp/veloran-<uid>.
constexpr const char* kSocketFolderEnv = "VELORAN_IPC_DIR";

std::string GetSocketFolderPath();

// Makes the folder (mode 0700) when it is absent and checks that it is a real
// folder owned by this user with no access for others. False with a reason otherwise.
bool EnsureSocketFolder(std::string& folder, std::string& error);

// Socket path of a server: <folder>/Veloran.<server name>. False when the name is
// not one path component or the path does not fit a socket address.
bool GetSocketPath(const std::string& serverName, std::string& path, std::string& error);

// The user id of the process at the other end of a connected Unix socket.
bool GetPeerUid(int fd, uid_t& uid);

} // namespace Veloran::IPC
