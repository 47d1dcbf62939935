#pragma once

#include "basictools/TestAccess.h"
#include "basictools/ThreadTeardown.h"
#include "wrapperlib/src/IPC/CallbackDispatcher.h"
#include "wrapperlib/src/IPC/IPCFrame.h"
#include "wrapperlib/src/IPC/MessageServer.h"
#include "wrapperlib/src/IPC/WakeSignal.h"

#include <sys/types.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <future>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace Veloran::IPC
{

// One connected client of a NamedPipeServer. The socket is read and written
// by the server thread only; the callback runs on a dispatch thread, and its
// reply is written by the server thread after it.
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

    // Messages of a client that wait for the callback: at the limit its
    // socket is not read until the callback has caught up.
    static constexpr size_t kMaxWaitingMessages = 16;
    // Bytes of replies held for a client that does not read them: one more
    // frame past this and the client is dropped.
    static constexpr size_t kMaxHeldReplyBytes = 4u * 1024u * 1024u;

    NamedPipeSession(uint64_t id, std::string serverName, IMessageServer::MessageCallback callback, int fd,
                     CallbackDispatcher* dispatcher, std::shared_ptr<WakeSignal> wake);
    ~NamedPipeSession() override;

    // Any thread.
    bool SendMessage(const std::string& text) override;
    bool IsRemote() override { return true; }
    std::string GetName() override;
    int64_t GetId() override { return static_cast<int64_t>(mId); }
    State GetState() const { return mState.load(); }
    // True while one of its messages waits for the callback or is in it.
    bool IsHandlingMessages();

    // Server thread only.
    bool SendNotification(const std::string& text);
    int GetFd() const { return mFd; }
    bool WantsRead();
    bool WantsWrite();
    // The peer hung up or the socket failed while its messages could not be read.
    bool HasHungUp() const { return mHungUp; }
    void SetHungUp() { mHungUp = true; }
    // Reads what the socket holds and hands whole frames to the dispatcher.
    void HandleReadable();
    // Writes what is pending.
    void HandleWritable();
    // Once per pass: closes the socket of a session dropped by another thread,
    // writes queued replies and hands on frames that waited for room.
    void Service();
    void Close();
    // Any thread: closes a client that does not read; its waiting messages are not handled.
    void Drop();

private:
    void ProcessBufferedFrames();
    void ProcessReceivedMessage(const std::string& frame);
    // Dispatch thread: one message through the callback.
    void Deliver(const std::string& peerName, const std::string& payload, bool replyExpected);
    // The caller holds mMutex. False when the frame cannot be sent and the session was dropped.
    bool QueueOutgoingLocked(const std::string& frameText);
    // The caller holds mMutex. The server thread closes the socket on its next pass.
    void DropLocked();

    const uint64_t mId;
    const std::string mServerName;
    const IMessageServer::MessageCallback mCallback;
    CallbackDispatcher* const mDispatcher;
    // Shared with the server: a callback may keep the session beyond it.
    const std::shared_ptr<WakeSignal> mWake;
    const std::shared_ptr<CallbackDispatcher::Queue> mQueue;

    // Server thread only.
    int mFd = -1;
    FrameAssembler mReceive;
    bool mHungUp = false;

    std::atomic<State> mState{kReading};
    std::mutex mMutex;
    // Guarded by mMutex.
    std::string mPeerName;
    bool mReplyExpected = false;
    std::string mOutgoing;
    size_t mOutgoingOffset = 0;
    size_t mWaitingMessages = 0;
    size_t mWaitingBytes = 0;
    // Dropped for not reading: its waiting messages are not handled any more.
    bool mDropped = false;
};

// Serves up to 64 clients of the same user on a Unix-domain stream socket. One
// thread does all socket I/O; callbacks run on dispatch threads, one per busy
// client (plus one for injected messages), so a slow callback delays only
// the client it serves. Stop joins every one of these threads.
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

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void Run();
    bool OpenListeningSocket(std::string& error);
    void CloseListeningSocket();
    void AcceptClients();
    void FlushNotifications();
    // The caller holds the table mutex.
    bool DeliverNotification(const std::weak_ptr<Session>& session, const std::string& text);
    void Wake();

    MessageCallback mCallback;
    std::mutex mTableMutex;
    std::vector<std::shared_ptr<NamedPipeSession>> mSessions;

    std::mutex mNotificationMutex;
    std::list<std::pair<std::weak_ptr<Session>, std::string>> mNotifications;

    // The sessions' queues and the one of injected messages.
    CallbackDispatcher mDispatcher{kMaxSessions + 1, "ipc-callback"};
    std::shared_ptr<CallbackDispatcher::Queue> mInjectedQueue = CallbackDispatcher::MakeQueue();
    std::shared_ptr<WakeSignal> mWakeSignal = std::make_shared<WakeSignal>();

    std::atomic<bool> mStop{false};
    std::atomic<bool> mStarted{false};
    std::atomic<bool> mListening{false};
    std::atomic<bool> mRunning{false};
    std::future<void> mThread;
    ThreadTeardown::Registration mTeardown;
    uint64_t mSessionCounter = 0;

    int mListenFd = -1;
    std::string mSocketPath;
    dev_t mSocketDev = 0;
    ino_t mSocketIno = 0;
    // The user whose clients are accepted: the process's own.
    std::atomic<uid_t> mAcceptedUid;
};

} // namespace Veloran::IPC
