#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Veloran::IPC
{

// A server of text messages that clients of the same user send over the local transport.
class IMessageServer
{
public:
    // A peer of the server: a connection, or the sender of an injected message.
    class Session
    {
    public:
        virtual ~Session() = default;
        // The reply to the message being handled; false when none is expected.
        virtual bool SendMessage(const std::string& text) = 0;
        virtual bool IsRemote() = 0;
        virtual std::string GetName() = 0;
        virtual int64_t GetId() = 0;
    };

    class DummySession : public Session
    {
    public:
        explicit DummySession(std::string name) : mName(std::move(name)) {}
        bool SendMessage(const std::string&) override { return false; }
        bool IsRemote() override { return false; }
        std::string GetName() override { return mName; }
        int64_t GetId() override { return -1; }

        std::string mName;
    };

    // Called with the session, the payload and whether a reply is wanted, on a
    // dispatch thread of the server: the messages of one session in order and
    // one at a time, those of different sessions side by side.
    using MessageCallback = std::function<void(std::shared_ptr<Session>, const std::string&, bool)>;

    IMessageServer() = default;
    explicit IMessageServer(std::string name) : mName(std::move(name)) {}
    virtual ~IMessageServer() = default;

    virtual bool Start(MessageCallback callback) = 0;
    virtual bool IsRunning() = 0;
    virtual bool Stop() = 0;
    virtual void PostNotification(std::shared_ptr<Session> session, const std::string& text) = 0;
    virtual bool HasPendingNotifications() = 0;
    virtual bool IsListening() = 0;
    virtual uint32_t GetConnectedSessionCount() = 0;
    virtual void InjectMessage(const std::string& sourceName, const std::string& text) = 0;

    std::string mName;
};

} // namespace Veloran::IPC
