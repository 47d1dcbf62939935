/*
 * Runs the client end of a local stream socket on one I/O thread. A caller stores a request in the
 * mRequest fields and wakes the thread, which writes it, waits for a reply if one is wanted, and
 * fulfils mPromise. A valid mFuture marks an outstanding request, so a further Send or SendRequest
 * gets kIPCBusy until GetReply has taken the result. mMutex guards the socket, the receive buffer
 * and the reply, and the thread holds it for a whole request. Between requests the thread polls
 * the socket and delivers notifications.
 */
#include "wrapperlib/src/IPC/NamedPipeClient.h"

#include "basictools/Log.h"
#include "wrapperlib/src/IPC/SocketFolder.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <sstream>

namespace Veloran::IPC
{

namespace
{
// Connect and EnsureConnected do not wake the thread, so this also bounds how long a newly opened
// socket stays unpolled.
constexpr int kIdleWaitMs = 10;
// Waits are cut into slices so that a stopping client never waits out a whole time-out.
constexpr int kSliceMs = 10;

using Clock = std::chrono::steady_clock;

// Milliseconds left before the deadline, -1 for no limit; 0 when it has passed.
int RemainingMs(uint32_t timeoutMs, Clock::time_point start)
{
    if (timeoutMs == 0)
        return -1;
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    if (elapsed >= timeoutMs)
        return 0;
    // With a time-out of 3000 and 1200 ms gone, 1800 is left.
    return static_cast<int>(timeoutMs - elapsed);
}

int Slice(int remaining)
{
    // No limit (-1) and 1800 both give 10, while 4 gives 4, so the last slice does not overrun the
    // deadline.
    return remaining < 0 || remaining > kSliceMs ? kSliceMs : remaining;
}
} // namespace

NamedPipeClient::NamedPipeClient(std::string name, std::string serverName, NotificationCallback callback,
                                 uint32_t timeoutMs, bool connectNow)
    : IMessageClient(std::move(name), std::move(serverName)), mTimeoutMs(timeoutMs), mCallback(std::move(callback))
{
    // No request counts as pending at first.
    mPromise = std::promise<IPCErrorCode>();
    mPromise.set_value(kIPCSuccessCode);
    // mFuture itself stays default-constructed, and its valid() being false is what lets the first
    // request through.
    mPromise.get_future().get();

    // Started in the body, when every member that Run uses has been constructed.
    mThread = std::thread([this] { Run(); });
    mTeardown.Set("pipe client", [this] { StopThread(); });

    if (connectNow)
    {
        // The I/O thread already runs and shares mFd, hence the lock. A failed connection is not
        // reported here; a later call with ensureConnected tries again.
        std::lock_guard<std::mutex> lock(mMutex);
        if (mFd < 0 || !PeekAlive())
            OpenPipe();
    }
}

NamedPipeClient::~NamedPipeClient()
{
    mTeardown.Reset();
    mStop = true;
    Wake();
    if (mFuture.valid())
        mFuture.wait();
    StopThread();
    std::lock_guard<std::mutex> lock(mMutex);
    ClosePipe();
}

void NamedPipeClient::StopThread()
{
    // Reached from the teardown callback and from the destructor. joinable() lets a second run
    // skip the join, and the exchange below keeps a promise from being fulfilled twice, which
    // would throw.
    mStop = true;
    Wake();
    if (mThread.joinable())
        mThread.join();
    // A request the thread did not take up fails instead of waiting forever.
    if (mRequestPending.exchange(false, std::memory_order_acq_rel))
        mPromise.set_value(MakeIPCError(kIPCNotConnected));
}

void NamedPipeClient::Wake()
{
    mWake.Notify();
}

IPCConnectResult NamedPipeClient::EnsureConnected()
{
    // Waits while a request is being carried out, because the I/O thread keeps the mutex until
    // that request ends.
    std::lock_guard<std::mutex> lock(mMutex);
    if (mFd >= 0 && PeekAlive())
        return {kIPCSuccessCode, false};
    return {OpenPipe(), true};
}

IPCErrorCode NamedPipeClient::Connect()
{
    std::lock_guard<std::mutex> lock(mMutex);
    // Replaces even a working connection, since OpenPipe closes the current one first;
    // EnsureConnected keeps it.
    return OpenPipe();
}

IPCErrorCode NamedPipeClient::Send(const std::string& text, bool ensureConnected)
{
    if (mFuture.valid())
        return MakeIPCError(kIPCBusy);
    if (ensureConnected)
    {
        // A failure returns before anything is posted, so mFuture stays invalid and the caller may
        // simply try again.
        IPCConnectResult connected = EnsureConnected();
        if (connected.mError.mCode != kIPCSuccess)
            return connected.mError;
    }
    PostRequest(mName, text, false);
    // Blocks until the I/O thread has written the frame or given up. Success means the socket took
    // all the bytes, not that the server handled the message. get() also invalidates mFuture,
    // which admits the next request.
    return mFuture.get();
}

IPCErrorCode NamedPipeClient::SendRequest(const std::string& text, bool ensureConnected)
{
    if (mFuture.valid())
        return MakeIPCError(kIPCBusy);
    if (ensureConnected)
    {
        IPCConnectResult connected = EnsureConnected();
        if (connected.mError.mCode != kIPCSuccess)
            return connected.mError;
    }
    PostRequest(mName, text, true);
    // Says only that the request was posted; an error while writing or waiting comes out of
    // GetReply.
    return kIPCSuccessCode;
}

IPCErrorCode NamedPipeClient::GetReply(std::string& reply)
{
    if (!mFuture.valid())
        return MakeIPCError(kIPCNoPendingRequest);
    // get() invalidates mFuture on failure too, so each SendRequest is matched by one GetReply and
    // a failed request does not block the next.
    IPCErrorCode result = mFuture.get();
    // The I/O thread wrote the reply before it fulfilled the promise.
    std::lock_guard<std::mutex> lock(mMutex);
    reply = result.mCode == kIPCSuccess ? mReply : std::string();
    return result;
}

void NamedPipeClient::PostRequest(const std::string& name, const std::string& text, bool replyExpected)
{
    // A promise can be fulfilled only once, so every request gets a new one.
    mPromise = std::promise<IPCErrorCode>();
    mFuture = mPromise.get_future();
    mRequestName = name;
    mRequestText = text;
    mRequestReply = replyExpected;
    // Set last: the release store publishes the request fields and the promise to the acquiring
    // exchange in Run.
    mRequestPending.store(true, std::memory_order_release);
    Wake();
}

IPCErrorCode NamedPipeClient::OpenPipe()
{
    ClosePipe();
    std::string path;
    std::string error;
    if (!GetSocketPath(mServerName, path, error))
    {
        VLOG(kIPCLogChannel, kLogWarning, "Cannot reach \"", mServerName, "\": ", error);
        return MakeIPCError(kIPCNotConnected);
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return MakeIPCError(kIPCNotConnected);
    int rc;
    do
        rc = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    while (rc != 0 && errno == EINTR);
    if (rc != 0)
    {
        ::close(fd);
        return MakeIPCError(kIPCNotConnected);
    }
    // The agent's replies name files to install: only a server of our own user is talked to.
    uid_t uid = 0;
    if (!GetPeerUid(fd, uid) || uid != geteuid())
    {
        VLOG(kIPCLogChannel, kLogWarning, "Server \"", mServerName, "\" runs as user ", uid, "; refused");
        ::close(fd);
        return MakeIPCError(kIPCNotConnected);
    }
    // Made non-blocking only after connect(), so that connect() itself can wait while the server's
    // backlog is full.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0)
    {
        ::close(fd);
        return MakeIPCError(kIPCNotConnected);
    }
    // Stored only after all checks have passed, so the I/O thread never works on a socket of a
    // refused server.
    mFd = fd;
    mReceive.Clear();
    return kIPCSuccessCode;
}

void NamedPipeClient::ClosePipe()
{
    if (mFd >= 0)
        ::close(mFd);
    mFd = -1;
    mReceive.Clear();
}

bool NamedPipeClient::PeekAlive()
{
    char byte = 0;
    for (;;)
    {
        // Peeking leaves the byte for ReadSome. Waiting data counts as alive, 0 means that the
        // server closed, and EAGAIN means an open connection with nothing to read.
        const ssize_t count = ::recv(mFd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
        if (count > 0)
            return true;
        if (count == 0)
            return false;
        if (errno == EINTR)
            continue;
        return errno == EAGAIN || errno == EWOULDBLOCK;
    }
}

bool NamedPipeClient::ReadSome()
{
    char buffer[64 * 1024];
    for (;;)
    {
        const ssize_t count = ::recv(mFd, buffer, sizeof(buffer), MSG_DONTWAIT);
        if (count > 0)
        {
            mReceive.Append(buffer, static_cast<size_t>(count));
            return true;
        }
        if (count < 0 && errno == EINTR)
            continue;
        // An empty socket is no failure, so true does not prove that bytes arrived;
        // WriteRequestAndWaitReply compares buffer sizes for that.
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        ClosePipe();
        return false;
    }
}

void NamedPipeClient::DeliverNotification(const std::string& frame)
{
    std::istringstream stream(frame);
    std::string name;
    bool replyExpected = false;
    bool notification = false;
    // A frame with a bad header is skipped and the connection kept, since the length prefix still
    // tells where the next frame begins.
    if (!ReadFrameHeader(stream, name, replyExpected, notification))
        return;
    // A message while no request is pending answers nothing: dropped.
    if (notification && mCallback)
        mCallback(ReadFramePayload(stream));
}

void NamedPipeClient::DeliverIdleFrames()
{
    std::string frame;
    while (mFd >= 0)
    {
        const FrameAssembler::Result result = mReceive.Next(frame);
        if (result == FrameAssembler::Result::kNeedMore)
            return;
        if (result == FrameAssembler::Result::kOversize)
        {
            VLOG(kIPCLogChannel, kLogError, "Server \"", mServerName, "\" sent a frame above ", kMaxFrameSize,
                 " bytes; connection closed");
            ClosePipe();
            return;
        }
        DeliverNotification(frame);
    }
}

void NamedPipeClient::ReadIdle()
{
    if (mFd >= 0 && ReadSome())
        DeliverIdleFrames();
}

IPCErrorCode NamedPipeClient::WriteRequest(const std::string& name, const std::string& text, bool replyExpected)
{
    const std::string frame = BuildClientFrame(name, replyExpected, text);
    // The cap applies to the whole frame with its header lines, not to the text alone. Nothing has
    // been sent yet, so the connection stays usable.
    if (frame.size() > kMaxFrameSize)
        return MakeIPCError(kIPCInvalidData);
    const std::string wire = EncodeWireFrame(frame);
    size_t offset = 0;
    const auto start = Clock::now();
    while (offset < wire.size())
    {
        // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE
        // that would end the process.
        const ssize_t count = ::send(mFd, wire.data() + offset, wire.size() - offset, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (count > 0)
        {
            offset += static_cast<size_t>(count);
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        {
            // The start time never moves, so the limit covers the write as a whole, however many
            // pieces it takes.
            const int remaining = RemainingMs(mTimeoutMs, start);
            if (remaining == 0 || mStop.load())
            {
                // Part of the frame may be out already, and the server would read the next frame
                // as the rest of this one. Only a new connection restores the frame borders.
                ClosePipe();
                return MakeIPCError(remaining == 0 ? kIPCTimeout : kIPCBusy);
            }
            pollfd pfd{mFd, POLLOUT, 0};
            ::poll(&pfd, 1, Slice(remaining));
            continue;
        }
        ClosePipe();
        return MakeIPCError(kIPCNotConnected);
    }
    return kIPCSuccessCode;
}

IPCErrorCode NamedPipeClient::WriteRequestAndWaitReply(const std::string& name, const std::string& text)
{
    mReply.clear();
    IPCErrorCode written = WriteRequest(name, text, true);
    if (written.mCode != kIPCSuccess)
        return written;

    // The wait has its own clock, so writing does not use up the time for the reply.
    auto start = Clock::now();
    std::string frame;
    for (;;)
    {
        // Tried before polling, because the reply may already lie in the buffer behind a
        // notification and the socket would then stay silent.
        const FrameAssembler::Result result = mReceive.Next(frame);
        if (result == FrameAssembler::Result::kOversize)
        {
            VLOG(kIPCLogChannel, kLogError, "Server \"", mServerName, "\" sent a frame above ", kMaxFrameSize,
                 " bytes; connection closed");
            ClosePipe();
            return MakeIPCError(kIPCInvalidData);
        }
        if (result == FrameAssembler::Result::kFrame)
        {
            // Notifications restart the clock as well, so a server that keeps sending them can
            // stretch the wait beyond mTimeoutMs.
            start = Clock::now();
            std::istringstream stream(frame);
            std::string sender;
            bool replyExpected = false;
            bool notification = false;
            if (!ReadFrameHeader(stream, sender, replyExpected, notification))
                return MakeIPCError(kIPCBadMessage);
            if (notification)
            {
                if (mCallback)
                    mCallback(ReadFramePayload(stream));
                continue;
            }
            // Frames carry no request number: the first one that is not a notification is the
            // reply.
            mReply = ReadFramePayload(stream);
            return kIPCSuccessCode;
        }
        const int remaining = RemainingMs(mTimeoutMs, start);
        if (remaining == 0)
        {
            // Closed so that a late reply cannot be taken for the answer to the next request.
            ClosePipe();
            return MakeIPCError(kIPCTimeout);
        }
        if (mStop.load())
            return MakeIPCError(kIPCBusy);
        pollfd pfd{mFd, POLLIN, 0};
        const int ready = ::poll(&pfd, 1, Slice(remaining));
        if (ready > 0)
        {
            const size_t before = mReceive.BufferedSize();
            if (!ReadSome())
                return MakeIPCError(kIPCNotConnected);
            // Time runs from the last bytes received.
            if (mReceive.BufferedSize() != before)
                start = Clock::now();
        }
    }
}

void NamedPipeClient::Run()
{
    while (!mStop.load())
    {
        // Kept for the whole request, so neither Connect nor EnsureConnected can swap the socket
        // in the middle of it.
        std::unique_lock<std::mutex> lock(mMutex);
        if (mRequestPending.exchange(false, std::memory_order_acq_rel))
        {
            IPCErrorCode result;
            if (mFd < 0)
            {
                // Nothing would ever open the connection for it: fail at once.
                result = MakeIPCError(kIPCNotConnected);
            }
            else
            {
                // Frames that came in before the request belong to the idle side.
                ReadIdle();
                // ReadIdle closes the pipe when the server has gone or sent an oversized frame.
                if (mFd < 0)
                    result = MakeIPCError(kIPCNotConnected);
                else if (mRequestReply)
                    result = WriteRequestAndWaitReply(mRequestName, mRequestText);
                else
                    result = WriteRequest(mRequestName, mRequestText, false);
            }
            // Released before the promise is fulfilled, since GetReply takes the mutex as soon as
            // it wakes.
            lock.unlock();
            mPromise.set_value(result);
            continue;
        }
        // Frames that came in behind the last reply are already buffered.
        DeliverIdleFrames();
        // Polling works on a copy without the lock, so callers can reconnect in the meantime.
        const int fd = mFd;
        lock.unlock();

        pollfd fds[2] = {{mWake.GetFd(), POLLIN, 0}, {fd, POLLIN, 0}};
        const int ready = ::poll(fds, fd >= 0 ? 2 : 1, kIdleWaitMs);
        // An undrained wake signal would make every following poll return at once.
        if (ready > 0 && (fds[0].revents & POLLIN))
            mWake.Drain();
        if (fd >= 0 && ready > 0 && fds[1].revents != 0)
        {
            lock.lock();
            // The socket may have been replaced during the poll. If a new one got the same number,
            // the non-blocking read merely finds nothing.
            if (mFd == fd)
                ReadIdle();
            lock.unlock();
        }
    }
    // Answers a request posted between the last pass and the stop, whose caller would otherwise
    // wait for a promise nobody fulfils.
    if (mRequestPending.exchange(false))
        mPromise.set_value(MakeIPCError(kIPCBusy));
}

} // namespace Veloran::IPC
