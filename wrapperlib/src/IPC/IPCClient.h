/*
 * Declares a message client that owns a NamedPipeClient and presents the same IMessageClient
 * operations. The public constructor takes no server name or time-out, while the protected one
 * lets a subclass choose both.
 */
#pragma once

#include "wrapperlib/src/IPC/NamedPipeClient.h"

#include <memory>

namespace Veloran::IPC
{

// Client of the companion application's agent.
class IPCClient : public IMessageClient
{
public:
    static constexpr const char* kAgentServerName = "VeloranSoftwareCenterAgent";
    static constexpr uint32_t kAgentTimeoutMs = 3000;

    IPCClient(std::string name, NotificationCallback callback, bool connectNow);
    ~IPCClient() override;

    IPCErrorCode Send(const std::string& text, bool ensureConnected) override;
    IPCErrorCode SendRequest(const std::string& text, bool ensureConnected) override;
    IPCErrorCode GetReply(std::string& reply) override;
    IPCConnectResult EnsureConnected() override;
    IPCErrorCode Connect() override;

protected:
    // Another server or time-out (tests).
    IPCClient(std::string name, std::string serverName, NotificationCallback callback, uint32_t timeoutMs,
              bool connectNow);

    // The reference is to an object this client owns, so it must not be kept beyond the client's
    // lifetime.
    NamedPipeClient& GetInner() { return *mInner; }

private:
    std::unique_ptr<NamedPipeClient> mInner;
};

} // namespace Veloran::IPC
