/*
 * Sends messages and requests to a named server by handing each call to one inner pipe client.
 * Send and SendRequest connect first when asked to, and return the connection's error without
 * sending if that fails.
 */
#include "wrapperlib/src/IPC/IPCClient.h"

namespace Veloran::IPC
{

IPCClient::IPCClient(std::string name, NotificationCallback callback, bool connectNow)
    : IPCClient(std::move(name), kAgentServerName, std::move(callback), kAgentTimeoutMs, connectNow)
{}

IPCClient::IPCClient(std::string name, std::string serverName, NotificationCallback callback, uint32_t timeoutMs,
                     bool connectNow)
    : IMessageClient(name, serverName),
      mInner(std::make_unique<NamedPipeClient>(name, serverName, std::move(callback), timeoutMs, connectNow))
{
    // The result is not looked at: a failed connection does not stop the construction, and a later
    // call with ensureConnected tries again.
    if (connectNow)
        mInner->EnsureConnected();
}

IPCClient::~IPCClient() = default;

IPCErrorCode IPCClient::Send(const std::string& text, bool ensureConnected)
{
    if (ensureConnected)
    {
        IPCConnectResult connected = EnsureConnected();
        if (connected.mError.mCode != kIPCSuccess)
            return connected.mError;
    }
    // Passes false because the connection was either made above or not asked for by the caller.
    return mInner->Send(text, false);
}

IPCErrorCode IPCClient::SendRequest(const std::string& text, bool ensureConnected)
{
    if (ensureConnected)
    {
        IPCConnectResult connected = EnsureConnected();
        if (connected.mError.mCode != kIPCSuccess)
            return connected.mError;
    }
    return mInner->SendRequest(text, false);
}

IPCErrorCode IPCClient::GetReply(std::string& reply)
{
    return mInner->GetReply(reply);
}

IPCConnectResult IPCClient::EnsureConnected()
{
    return mInner->EnsureConnected();
}

IPCErrorCode IPCClient::Connect()
{
    return mInner->Connect();
}

} // namespace Veloran::IPC
