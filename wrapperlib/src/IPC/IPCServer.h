#pragma once

#include "wrapperlib/src/IPC/MessageServer.h"

#include <memory>

namespace Veloran::IPC
{

// Forwards every call to the server it owns; stops it before destroying it.
class IPCServer : public IMessageServer
{
public:
    // With no inner server given, a NamedPipeServer of the same name.
    explicit IPCServer(std::string name, std::unique_ptr<IMessageServer> inner = nullptr);
    ~IPCServer() override;

    bool Start(MessageCallback callback) override { return mInner->Start(std::move(callback)); }
    bool IsRunning() override { return mInner->IsRunning(); }
    bool Stop() override { return mInner->Stop(); }
    void PostNotification(std::shared_ptr<Session> session, const std::string& text) override
    {
        mInner->PostNotification(std::move(session), text);
    }
    bool HasPendingNotifications() override { return mInner->HasPendingNotifications(); }
    bool IsListening() override { return mInner->IsListening(); }
    uint32_t GetConnectedSessionCount() override { return mInner->GetConnectedSessionCount(); }
    void InjectMessage(const std::string& sourceName, const std::string& text) override
    {
        mInner->InjectMessage(sourceName, text);
    }

private:
    std::unique_ptr<IMessageServer> mInner;
};

} // namespace Veloran::IPC
