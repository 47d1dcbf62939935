#pragma once

#include "wrapperlib/src/IPC/IPCErrorCode.h"

#include <functional>
#include <string>

namespace Veloran::IPC
{

struct IPCConnectResult
{
    IPCErrorCode mError;
    // True when a new connection had to be attempted, whatever its outcome.
    bool mReconnected = false;
};

// Called on the client's I/O thread with the payload of one notification.
using NotificationCallback = std::function<void(const std::string&)>;

// A client that writes messages and requests to one server.
class IMessageClient
{
public:
    IMessageClient() = default;
    IMessageClient(std::string name, std::string serverName)
        : mName(std::move(name)), mServerName(std::move(serverName))
    {}
    virtual ~IMessageClient() = default;

    virtual void SetName(const std::string& name) { mName = name; }
    virtual IPCErrorCode Send(const std::string& text, bool ensureConnected) = 0;
    virtual IPCErrorCode SendRequest(const std::string& text, bool ensureConnected) = 0;
    virtual IPCErrorCode GetReply(std::string& reply) = 0;
    virtual IPCConnectResult EnsureConnected() = 0;
    virtual IPCErrorCode Connect() = 0;

    std::string mName;
    std::string mServerName;
};

} // namespace Veloran::IPC
