#pragma once

#include "basictools/ThreadTeardown.h"
#include "wrapperlib/src/IPC/IPCFrame.h"
#include "wrapperlib/src/IPC/MessageServer.h"

#include <sys/types.h>

#include <atomic>
#include <deque>
#include <future>
#include <list>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace Veloran::IPC
{

// One connected client of a NamedPipeServer. Touched only by the server thread
// (the callback runs there too).
class NamedPipeSession : public IMessageServer::Session, public std::enable_shared_from_this<NamedPipeSession>
{
public:
    enum State : int32_t
    {
        kConnecting = 0,
        kReading = 1,
        kWriting = 2,
        kReady = 3,
        kClosed = 4,
    };

    NamedPipeSession(uint64_t id, std::string serverName, IMessageServer::MessageCallback callback, int fd);
    ~NamedPipeSession() override;

    bool SendMessage(const std::string& text) override;
    bool IsRemote() override { return true; }
    std::string GetName() override { return mPeerName; }
    int64_t GetId() override { return static_cast<int64_t>(mId); }

    // Server thread only.
    bool SendNotification(const std::string& text);
    // Read by other threads too (the count of connected clients).
    State GetState() const { return mState.load(); }
    int GetFd() const { return mFd; }
    bool WantsWrite() const { return mOutgoingOffset < mOutgoing.size(); }
    // Reads what the socket holds and hands whole frames to the callback.
    void HandleReadable();
    // Writes what is pending.
    void HandleWritable();
    void Close();

private:
    void ProcessReceivedMessage(const std::string& frame);
    void QueueOutgoing(const std::string& frameText);

    uint64_t mId;
    std::string mServerName;
    std::string mPeerName;
    IMessageServer::MessageCallback mCallback;
    int mFd = -1;
    std::atomic<State> mState{kReading};
    FrameAssembler mReceive;
    bool mReplyExpected = false;
    std::string mOutgoing;
    size_t mOutgoingOffset = 0;
};

// Serves up to 64 clients of the same user on a Unix-domain stream socket from one thread.
class NamedPipeServer : public IMessageServer
{
public:
    static constexpr size_t kMaxSessions = 64;
    static constexpr int kWaitMs = 50;
    // Notifications held for one client that does not read them: one more
    // and the client is dropped.
    static constexpr size_t kMaxHeldNotifications = 256;

    explicit NamedPipeServer(std::string name);
    ~NamedPipeServer() override;

    // False when the socket folder is refused or the socket cannot be bound
    // (another server of that name is live, for one).
    bool Start(MessageCallback callback) override;
    bool IsRunning() override;
    bool Stop() override;
    void PostNotification(std::shared_ptr<Session> session, const std::string& text) override;
    bool HasPendingNotifications() override;
    bool IsListening() override;
    uint32_t GetConnectedSessionCount() override;
    void InjectMessage(const std::string& sourceName, const std::string& text) override;

    // The reason of the last failed Start.
    std::string GetLastError() const;
    // The user whose clients are accepted; the process's own by default (tests change it).
    void SetAcceptedUid(uid_t uid) { mAcceptedUid = uid; }

private:
    void Run();
    bool OpenListeningSocket(std::string& error);
    void CloseListeningSocket();
    void AcceptClients();
    void FlushNotifications();
    // The caller holds the table mutex.
    bool DeliverNotification(const std::weak_ptr<Session>& session, const std::string& text);
    void DeliverInjectedMessages();
    void Wake();

    MessageCallback mCallback;
    std::mutex mTableMutex;
    std::vector<std::shared_ptr<NamedPipeSession>> mSessions;

    std::mutex mNotificationMutex;
    std::list<std::pair<std::weak_ptr<Session>, std::string>> mNotifications;

    std::mutex mInjectedMutex;
    std::deque<std::pair<std::string, std::string>> mInjected;

    std::atomic<bool> mStop{false};
    std::atomic<bool> mStarted{false};
    std::atomic<bool> mListening{false};
    std::atomic<bool> mRunning{false};
    std::future<void> mThread;
    ThreadTeardown::Registration mTeardown;
    uint64_t mSessionCounter = 0;

    int mListenFd = -1;
    int mWakeFd = -1;
    std::string mSocketPath;
    dev_t mSocketDev = 0;
    ino_t mSocketIno = 0;
    std::atomic<uid_t> mAcceptedUid;

    mutable std::mutex mErrorMutex;
    std::string mLastError;
};

} // namespace Veloran::IPC
