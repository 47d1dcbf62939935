#pragma once

#include "basictools/TestAccess.h"
#include "wrapperlib/src/IPC/IPCClient.h"

#include <mutex>
#include <optional>
#include <string>

namespace Veloran::Zentra
{

// Client of the companion agent that starts the agent when its socket is absent.
class ZentraClient : public IPC::IPCClient
{
public:
    // The folder of installed programs: the override if set, else $VELORAN_PROGRAMS_DIR, else /opt.
    static constexpr const char* kProgramsFolderEnv = "VELORAN_PROGRAMS_DIR";
    static constexpr const char* kDefaultProgramsFolder = "/opt";
    static constexpr int kConnectAttempts = 7;
    static constexpr int kConnectAttemptDelayMs = 100;

    ZentraClient(std::string name, IPC::NotificationCallback callback);
    ~ZentraClient() override;

    IPC::IPCConnectResult EnsureConnected() override;
    IPC::IPCErrorCode Connect() override;

    static std::string GetProgramsFolder();
    // <programs folder>/Veloran/Veloran Software Center/VeloranSoftwareCenterAgent
    static std::string GetAgentPath();

protected:
    // Another server or time-out (tests).
    ZentraClient(std::string name, std::string serverName, IPC::NotificationCallback callback, uint32_t timeoutMs);

private:
    VELORAN_TESTS_LOOK_INSIDE;
    IPC::IPCErrorCode StartAgentAndConnect();

    static std::mutex sSettingsMutex;
    static std::optional<std::string> sProgramsFolder;
};

// Starts a program directly (no shell), in a session of its own, with its standard
// streams on /dev/null and no other inherited descriptors. False when it did not start.
bool SpawnDetached(const std::string& path);

} // namespace Veloran::Zentra
