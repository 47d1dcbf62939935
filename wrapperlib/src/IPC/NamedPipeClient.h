#pragma once

#include "basictools/TestAccess.h"
#include "basictools/ThreadTeardown.h"
#include "wrapperlib/src/IPC/IPCFrame.h"
#include "wrapperlib/src/IPC/MessageClient.h"
#include "wrapperlib/src/IPC/WakeSignal.h"

#include <atomic>
#include <cstdint>
#include <future>
#include <mutex>
#include <string>
#include <thread>

namespace Veloran::IPC
{

// Client end of the transport with its own I/O thread: writes requests, reads
// their replies and hands notifications to the callback (on the I/O thread, with
// the client mutex held: the callback must not call this client).
// Send, SendRequest and GetReply are for one caller at a time.
class NamedPipeClient : public IMessageClient
{
public:
    // timeoutMs 0: no limit.
    NamedPipeClient(std::string name, std::string serverName, NotificationCallback callback, uint32_t timeoutMs,
                    bool connectNow);
    ~NamedPipeClient() override;

    NamedPipeClient(const NamedPipeClient&) = delete;
    NamedPipeClient& operator=(const NamedPipeClient&) = delete;

    IPCErrorCode Send(const std::string& text, bool ensureConnected) override;
    IPCErrorCode SendRequest(const std::string& text, bool ensureConnected) override;
    IPCErrorCode GetReply(std::string& reply) override;
    IPCConnectResult EnsureConnected() override;
    IPCErrorCode Connect() override;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void Run();
    void PostRequest(const std::string& name, const std::string& text, bool replyExpected);
    IPCErrorCode OpenPipe();
    void ClosePipe();
    bool PeekAlive();
    IPCErrorCode WriteRequest(const std::string& name, const std::string& text, bool replyExpected);
    IPCErrorCode WriteRequestAndWaitReply(const std::string& name, const std::string& text);
    // Reads what the socket holds without waiting; whole frames go to the idle handling.
    void ReadIdle();
    // Takes buffered frames while no request is pending: notifications to the callback, messages dropped.
    void DeliverIdleFrames();
    void DeliverNotification(const std::string& frame);
    // One read of what is there; false when the connection ended (the pipe is then closed).
    bool ReadSome();
    void Wake();

    int mFd = -1;
    WakeSignal mWake;
    std::mutex mMutex;
    FrameAssembler mReceive;
    std::string mReply;
    const uint32_t mTimeoutMs;
    NotificationCallback mCallback;

    std::string mRequestName;
    std::string mRequestText;
    bool mRequestReply = false;
    std::atomic<bool> mRequestPending{false};
    std::atomic<bool> mStop{false};
    std::promise<IPCErrorCode> mPromise;
    std::future<IPCErrorCode> mFuture;
    std::thread mThread;
    ThreadTeardown::Registration mTeardown;
    void StopThread();
};

} // namespace Veloran::IPC
