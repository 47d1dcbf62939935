/*
 * Serves clients from one server thread that accepts connections, reads and cuts frames, and
 * writes what is queued. Each message goes through the dispatcher to the callback on another
 * thread; a reply is put in the session's outgoing buffer and the server thread is woken to write
 * it. Notifications wait in a server-wide queue until their session is ready and handles no
 * message. Locks are taken in the order mTableMutex, mNotificationMutex, session mutex. Sockets
 * and receive buffers belong to the server thread and have no lock of their own.
 */
#include "wrapperlib/src/IPC/NamedPipeServer.h"

#include "basictools/Log.h"
#include "wrapperlib/src/IPC/SocketFolder.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <exception>
#include <map>
#include <set>
#include <sstream>
#include <thread>

namespace Veloran::IPC
{

namespace
{
// Bytes read from one session per pass, so that one busy client cannot starve the others.
constexpr size_t kReadBudgetPerPass = 1024 * 1024;
// The budget is checked before each read, so a pass can exceed it by less than one chunk.
constexpr size_t kReadChunk = 64 * 1024;

bool FillAddress(const std::string& path, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof(address));
    address.sun_family = AF_UNIX;
    // One byte is kept for the terminator: where sun_path has 108 bytes, as on Linux, a path of
    // 107 characters fits and one of 108 does not.
    if (path.size() >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// NamedPipeSession

NamedPipeSession::NamedPipeSession(uint64_t id, std::string serverName, IMessageServer::MessageCallback callback,
                                   int fd, CallbackDispatcher* dispatcher, std::shared_ptr<WakeSignal> wake)
    : mId(id), mServerName(std::move(serverName)), mCallback(std::move(callback)), mDispatcher(dispatcher),
      mWake(std::move(wake)), mQueue(CallbackDispatcher::MakeQueue()), mFd(fd)
{
    // A new session does not start as kReady. HandleWritable moves it there once a reply has been
    // written, and notifications wait until then. Without a socket it is closed from the start.
    mState = fd >= 0 ? kReading : kClosed;
}

NamedPipeSession::~NamedPipeSession()
{
    Close();
}

std::string NamedPipeSession::GetName()
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mPeerName;
}

bool NamedPipeSession::IsHandlingMessages()
{
    std::lock_guard<std::mutex> lock(mMutex);
    // Counts messages from the moment they are received until their callback has returned, so
    // those still queued are included.
    return mWaitingMessages > 0;
}

bool NamedPipeSession::SendMessage(const std::string& text)
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // The flag allows one reply per message: the first call clears it, and a second one
        // returns false.
        if (!mReplyExpected || mState == kClosed)
            return false;
        mReplyExpected = false;
        if (!QueueOutgoingLocked(BuildReplyFrame(mServerName, text)))
            return false;
    }
    // The server thread writes it.
    if (mWake)
        mWake->Notify();
    // True means queued; the connection can still end before the reply is written.
    return true;
}

bool NamedPipeSession::SendNotification(const std::string& text)
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // False leaves the notification in the server's queue for a later pass.
        if (mState != kReady)
            return false;
        // If the frame is too large, the session is closed here and true is still returned, so the
        // notification leaves the queue.
        QueueOutgoingLocked(BuildNotificationFrame(mServerName, text));
    }
    // Written at once, because FlushNotifications calls this on the server thread. The lock has to
    // be released first, since HandleWritable takes it again.
    HandleWritable();
    return true;
}

// The caller holds mMutex. On false the session has been closed and its outgoing buffer emptied.
bool NamedPipeSession::QueueOutgoingLocked(const std::string& frameText)
{
    if (frameText.size() > kMaxFrameSize)
    {
        VLOG(kIPCLogChannel, kLogError, "Frame of ", frameText.size(), " bytes is too large to send; session ", mId,
             " closed");
        DropLocked();
        return false;
    }
    const size_t held = mOutgoing.size() - mOutgoingOffset;
    // With nothing held, a single frame is accepted up to kMaxFrameSize, whatever the limit for
    // held bytes. The limit applies only when a frame would join unsent ones.
    if (held > 0 && held + kFramePrefixSize + frameText.size() > kMaxHeldReplyBytes)
    {
        // A client that sends requests and never reads the replies is dropped, not kept in memory.
        VLOG(kIPCLogChannel, kLogWarning, "Session ", mId, " does not read its replies (", held,
             " bytes held); session closed");
        DropLocked();
        return false;
    }
    if (held == 0)
    {
        mOutgoing.clear();
        mOutgoingOffset = 0;
    }
    else if (mOutgoingOffset > 64 * 1024)
    {
        // The sent part is cut off only beyond 64 KiB, so that small replies do not move the
        // buffer every time.
        mOutgoing.erase(0, mOutgoingOffset);
        mOutgoingOffset = 0;
    }
    mOutgoing += EncodeWireFrame(frameText);
    // Leaves kReady, which keeps notifications behind this frame until it is written out.
    mState = kWriting;
    return true;
}

// May run on a dispatch thread, so it leaves the socket alone: it marks the session and wakes the
// server thread, whose Service closes it. mDropped also keeps messages that still wait from
// reaching the callback. The swap gives the buffer's memory back, which clear() need not do.
void NamedPipeSession::DropLocked()
{
    if (mState == kClosed)
        return;
    mState = kClosed;
    mDropped = true;
    mReplyExpected = false;
    std::string().swap(mOutgoing);
    mOutgoingOffset = 0;
    if (mWake)
        mWake->Notify();
}

void NamedPipeSession::Drop()
{
    std::lock_guard<std::mutex> lock(mMutex);
    DropLocked();
}

bool NamedPipeSession::WantsRead()
{
    std::lock_guard<std::mutex> lock(mMutex);
    // Pauses reading while the callback lags behind. Two waiting payloads of 8 MiB add up to
    // 16777216 bytes, which is no longer below kMaxFrameSize, so reading stops until one is done.
    return mState != kClosed && mWaitingMessages < kMaxWaitingMessages && mWaitingBytes < kMaxFrameSize;
}

bool NamedPipeSession::WantsWrite()
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mState != kClosed && mOutgoingOffset < mOutgoing.size();
}

void NamedPipeSession::Service()
{
    if (mState == kClosed)
    {
        // Closes the socket of a session that was marked closed by a drop or a failed write.
        if (mFd >= 0)
            Close();
        return;
    }
    if (WantsWrite())
        HandleWritable();
    // Frames left in the buffer when reading paused cause no event on the socket, so poll() would
    // never bring them up; each pass has to look for them.
    if (mReceive.HasPartialFrame())
        ProcessBufferedFrames();
}

void NamedPipeSession::HandleReadable()
{
    if (mState == kClosed)
        return;
    ProcessBufferedFrames();
    char buffer[kReadChunk];
    size_t total = 0;
    bool ended = false;
    // WantsRead is asked again before each read, because the frames just handed on may have filled
    // the session's quota or closed it.
    while (total < kReadBudgetPerPass && WantsRead())
    {
        const ssize_t count = ::recv(mFd, buffer, sizeof(buffer), MSG_DONTWAIT);
        if (count > 0)
        {
            mReceive.Append(buffer, static_cast<size_t>(count));
            total += static_cast<size_t>(count);
            ProcessBufferedFrames();
            continue;
        }
        if (count == 0)
        {
            // Every frame that arrived whole before the end has been handed on.
            if (mReceive.HasPartialFrame())
                VLOG(kIPCLogChannel, kLogWarning, "Session ", mId, " ended in the middle of a frame");
            ended = true;
            break;
        }
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            break; // nothing more for now
        Close();
        return;
    }
    // ProcessBufferedFrames may have closed the session, and the loop then ends through WantsRead.
    if (mState == kClosed)
        return;
    if (ended)
    {
        // Close does not set mDropped, so messages received before the end still reach the
        // callback, though their replies are refused.
        Close();
        return;
    }
    // A frame that is still coming in keeps notifications back.
    if (mReceive.HasPartialFrame())
    {
        State ready = kReady;
        // Changes the state only if it is still kReady: a dispatch thread may have set kWriting or
        // kClosed meanwhile, and that must not be overwritten.
        mState.compare_exchange_strong(ready, kReading);
    }
    if (WantsWrite())
        HandleWritable();
}

void NamedPipeSession::ProcessBufferedFrames()
{
    std::string frame;
    // Stops as soon as the session has enough waiting messages; the remaining frames stay buffered
    // in order for Service.
    while (mState != kClosed && WantsRead())
    {
        const FrameAssembler::Result result = mReceive.Next(frame);
        if (result == FrameAssembler::Result::kNeedMore)
            return;
        if (result == FrameAssembler::Result::kOversize)
        {
            VLOG(kIPCLogChannel, kLogError, "Session ", mId, " sent a frame above ", kMaxFrameSize,
                 " bytes; session closed");
            // The border of the next frame is lost with an unusable length, so the connection
            // cannot go on.
            Close();
            return;
        }
        ProcessReceivedMessage(frame);
    }
}

void NamedPipeSession::HandleWritable()
{
    // Held while sending, so that a reply queued by a dispatch thread cannot move the buffer under
    // send(). MSG_DONTWAIT keeps the hold short.
    std::lock_guard<std::mutex> lock(mMutex);
    while (mState != kClosed && mOutgoingOffset < mOutgoing.size())
    {
        const ssize_t count = ::send(mFd, mOutgoing.data() + mOutgoingOffset, mOutgoing.size() - mOutgoingOffset,
                                     MSG_DONTWAIT | MSG_NOSIGNAL);
        if (count > 0)
        {
            // send() may take only part of the data; the offset remembers where the next try
            // continues.
            mOutgoingOffset += static_cast<size_t>(count);
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return; // the rest goes when the socket can take it
        // The peer is gone: the server thread closes the socket right after.
        mState = kClosed;
        // mDropped stays unset, so messages that arrived before the peer went are still handled.
        mReplyExpected = false;
        std::string().swap(mOutgoing);
        mOutgoingOffset = 0;
        return;
    }
    // Reached with everything sent. A closed session skips this and stays closed.
    if (mState == kWriting)
    {
        mOutgoing.clear();
        mOutgoingOffset = 0;
        // Half a frame in the buffer means that the client is still sending, so notifications stay
        // held back.
        mState = mReceive.HasPartialFrame() ? kReading : kReady;
    }
}

void NamedPipeSession::ProcessReceivedMessage(const std::string& frame)
{
    std::istringstream stream(frame);
    std::string name;
    bool replyExpected = false;
    bool notification = false;
    if (!ReadFrameHeader(stream, name, replyExpected, notification))
    {
        VLOG(kIPCLogChannel, kLogWarning, "Session ", mId, " sent a frame with a bad header; session closed");
        Close();
        return;
    }
    // Without a callback or dispatcher only the sender name and the reply wish are recorded; the
    // payload is not read.
    if (!mCallback || !mDispatcher)
    {
        // The name is what the peer calls itself: shown, never trusted.
        std::lock_guard<std::mutex> lock(mMutex);
        mPeerName = name;
        mReplyExpected = replyExpected;
        return;
    }
    std::string payload = ReadFramePayload(stream);
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // Counted before posting, because Deliver may run on its thread and count down before Post
        // returns.
        ++mWaitingMessages;
        mWaitingBytes += payload.size();
    }
    // Taken now, since the payload is moved into the task and its size is needed if posting fails.
    const size_t size = payload.size();
    // The task owns a reference, so the session outlives its removal from the table until the
    // message is handled.
    auto self = shared_from_this();
    const bool posted = mDispatcher->Post(mQueue, [self, name = std::move(name), payload = std::move(payload),
                                                   replyExpected] { self->Deliver(name, payload, replyExpected); });
    // Deliver will not run for a refused message, so its share is taken back here; otherwise the
    // session would stay paused and count as handling messages.
    if (!posted)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        --mWaitingMessages;
        mWaitingBytes -= size;
    }
}

void NamedPipeSession::Deliver(const std::string& peerName, const std::string& payload, bool replyExpected)
{
    bool dropped = false;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // Tells a dropped session from one whose peer merely left: only the first skips its
        // waiting messages.
        dropped = mDropped;
        mPeerName = peerName;
        // Set just before the callback, so that SendMessage answers this message. A session's
        // messages run one at a time, hence one flag is enough.
        mReplyExpected = replyExpected && mState != kClosed;
    }
    if (!dropped)
    {
        // An exception ends here, so the counters below still go down and the session can be read
        // again.
        try
        {
            mCallback(shared_from_this(), payload, replyExpected);
        }
        catch (const std::exception& e)
        {
            VLOG(kIPCLogChannel, kLogError, "Message callback failed: ", e.what());
        }
        catch (...)
        {
            VLOG(kIPCLogChannel, kLogError, "Message callback failed");
        }
    }
    {
        std::lock_guard<std::mutex> lock(mMutex);
        --mWaitingMessages;
        mWaitingBytes -= payload.size();
    }
    // The server thread may read again and deliver held notifications.
    if (mWake)
        mWake->Notify();
}

// Can be called repeatedly: with mFd at -1 the socket part is skipped. The socket and the receive
// buffer need no lock, while the fields after it are shared with dispatch threads.
void NamedPipeSession::Close()
{
    if (mFd >= 0)
    {
        ::shutdown(mFd, SHUT_RDWR);
        ::close(mFd);
    }
    mFd = -1;
    mReceive.Clear();
    std::lock_guard<std::mutex> lock(mMutex);
    mState = kClosed;
    mReplyExpected = false;
    std::string().swap(mOutgoing);
    mOutgoingOffset = 0;
}

// ---------------------------------------------------------------------------------------------
// NamedPipeServer

NamedPipeServer::NamedPipeServer(std::string name) : IMessageServer(std::move(name)), mAcceptedUid(geteuid()) {}

NamedPipeServer::~NamedPipeServer()
{
    // Comes first, because the server thread and the callbacks use the table, the queue and
    // mCallback cleared below.
    Stop();
    {
        std::lock_guard<std::mutex> lock(mNotificationMutex);
        mNotifications.clear();
    }
    {
        std::lock_guard<std::mutex> lock(mTableMutex);
        mSessions.clear();
        mCallback = nullptr;
    }
}

bool NamedPipeServer::Start(MessageCallback callback)
{
    // A running server keeps its present callback; the new one is ignored.
    if (IsRunning())
        return true;
    {
        std::lock_guard<std::mutex> lock(mTableMutex);
        mSessions.clear();
    }
    mStarted = false;
    mStop = false;
    // Set before the dispatcher and the server thread start, since both read it without a lock.
    mCallback = std::move(callback);
    mSessionCounter = 0;

    std::string error;
    // Opened on the caller's thread, so that a failure can be returned before any thread exists.
    if (!OpenListeningSocket(error))
    {
        VLOG(kIPCLogChannel, kLogError, "Server \"", mName, "\" cannot listen: ", error);
        return false;
    }
    // Has to run before the server thread, which posts messages to it.
    mDispatcher.Start();
    mThread = std::async(std::launch::async, [this] { Run(); });
    mRunning = true;
    mTeardown.Set("console server", [this] { Stop(); });
    // Run sets mStarted first thing, so Start returns only when the server thread is really
    // running.
    while (!mStarted.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

bool NamedPipeServer::IsRunning()
{
    return mRunning.load();
}

bool NamedPipeServer::Stop()
{
    mTeardown.Reset();
    mStop = true;
    // get() makes mThread invalid, so a second Stop skips the wait.
    if (mThread.valid())
    {
        Wake();
        try
        {
            // Waits for Run to end. An exception thrown there would come out here and is
            // swallowed, so that the shutdown below still happens.
            mThread.get();
        }
        catch (...)
        {}
        mRunning = false;
    }
    // After the server thread, which hands them messages: callbacks that run
    // end, messages that wait are dropped.
    mDispatcher.Stop();
    // True only for the call that ended a started server; repeated calls return false.
    return mStarted.exchange(false);
}

void NamedPipeServer::Wake()
{
    mWakeSignal->Notify();
}

void NamedPipeServer::PostNotification(std::shared_ptr<Session> session, const std::string& text)
{
    if (!IsRunning() || !session)
        return;
    {
        std::lock_guard<std::mutex> lock(mNotificationMutex);
        // Every client lagging at once still bounds the queue.
        if (mNotifications.size() >= kMaxSessions * (kMaxHeldNotifications + 1))
        {
            VLOG(kIPCLogChannel, kLogWarning, "Server \"", mName, "\" has too many notifications held; one dropped");
            return;
        }
        // The queue keeps only a weak reference, so a waiting notification does not keep its
        // session alive.
        mNotifications.emplace_back(session, text);
    }
    Wake();
}

bool NamedPipeServer::HasPendingNotifications()
{
    std::lock_guard<std::mutex> lock(mNotificationMutex);
    return !mNotifications.empty();
}

bool NamedPipeServer::IsListening()
{
    std::lock_guard<std::mutex> lock(mTableMutex);
    return mListening.load();
}

uint32_t NamedPipeServer::GetConnectedSessionCount()
{
    std::lock_guard<std::mutex> lock(mTableMutex);
    uint32_t count = 0;
    for (const auto& session : mSessions)
    {
        // An empty slot counts as closed.
        const auto state = session ? session->GetState() : NamedPipeSession::kClosed;
        if (state == NamedPipeSession::kReading || state == NamedPipeSession::kWriting ||
            state == NamedPipeSession::kReady)
            ++count;
    }
    return count;
}

void NamedPipeServer::InjectMessage(const std::string& sourceName, const std::string& text)
{
    if (!IsRunning())
        return;
    // In arrival order, on a dispatch thread of their own.
    mDispatcher.Post(mInjectedQueue, [this, sourceName, text] {
        // The DummySession accepts no reply, and notifications posted to it are discarded because
        // it is not remote.
        if (mCallback)
            mCallback(std::make_shared<DummySession>(sourceName), text, false);
    });
}

bool NamedPipeServer::OpenListeningSocket(std::string& error)
{
    if (!GetSocketPath(mName, mSocketPath, error))
        return false;
    sockaddr_un address{};
    if (!FillAddress(mSocketPath, address))
    {
        error = "socket path too long: " + mSocketPath;
        return false;
    }

    struct stat st
    {};
    // bind() fails while anything exists at the path, so it is examined first. lstat() does not
    // follow a symbolic link, so a link is reported as not a socket and left in place.
    if (::lstat(mSocketPath.c_str(), &st) == 0)
    {
        if (!S_ISSOCK(st.st_mode))
        {
            error = "not a socket: " + mSocketPath;
            return false;
        }
        // A socket that still answers belongs to a live server; a dead one is left over.
        const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (probe >= 0)
        {
            const bool live = ::connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
            ::close(probe);
            if (live)
            {
                error = "another server listens on " + mSocketPath;
                return false;
            }
        }
        ::unlink(mSocketPath.c_str());
    }

    // Non-blocking, so that the accept loop ends when no client is waiting instead of stopping the
    // whole server thread.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
    {
        error = std::string("socket: ") + std::strerror(errno);
        return false;
    }
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
    {
        error = "bind " + mSocketPath + ": " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    ::chmod(mSocketPath.c_str(), 0600);
    // Clients can connect only from here on, when the file mode has already been set.
    if (::listen(fd, 16) != 0)
    {
        error = std::string("listen: ") + std::strerror(errno);
        ::close(fd);
        ::unlink(mSocketPath.c_str());
        return false;
    }
    // Device and inode identify the file just made; CloseListeningSocket compares them before it
    // removes anything at the path.
    if (::stat(mSocketPath.c_str(), &st) == 0)
    {
        mSocketDev = st.st_dev;
        mSocketIno = st.st_ino;
    }
    mListenFd = fd;
    std::lock_guard<std::mutex> lock(mTableMutex);
    mListening = true;
    return true;
}

void NamedPipeServer::CloseListeningSocket()
{
    {
        std::lock_guard<std::mutex> lock(mTableMutex);
        mListening = false;
    }
    if (mListenFd >= 0)
    {
        ::close(mListenFd);
        mListenFd = -1;
        // Only our own socket file is removed, not one a later server made.
        struct stat st
        {};
        if (::stat(mSocketPath.c_str(), &st) == 0 && st.st_dev == mSocketDev && st.st_ino == mSocketIno)
            ::unlink(mSocketPath.c_str());
    }
}

void NamedPipeServer::AcceptClients()
{
    for (;;)
    {
        const int fd = ::accept4(mListenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
        {
            if (errno == EINTR)
                continue;
            // Usually no client is left to accept. Other errors end the pass too, and the next
            // poll leads back here.
            return;
        }
        uid_t uid = 0;
        if (!GetPeerUid(fd, uid) || uid != mAcceptedUid.load())
        {
            VLOG(kIPCLogChannel, kLogWarning, "Server \"", mName, "\" refused a client of user ", uid);
            ::close(fd);
            continue;
        }
        std::lock_guard<std::mutex> lock(mTableMutex);
        // The table size stands for "no free slot". With three sessions and the one at index 1
        // closed, slot becomes 1; with none closed it stays 3 and the session is appended.
        size_t slot = mSessions.size();
        for (size_t i = 0; i < mSessions.size(); ++i)
        {
            if (!mSessions[i] || mSessions[i]->GetState() == NamedPipeSession::kClosed)
            {
                slot = i;
                break;
            }
        }
        // The limit matters only when the table would have to grow; a closed slot is reused even
        // in a full table.
        if (slot == mSessions.size() && mSessions.size() >= kMaxSessions)
        {
            VLOG(kIPCLogChannel, kLogWarning, "Server \"", mName, "\" has ", kMaxSessions,
                 " clients; a further one is refused");
            ::close(fd);
            continue;
        }
        auto session =
            std::make_shared<NamedPipeSession>(++mSessionCounter, mName, mCallback, fd, &mDispatcher, mWakeSignal);
        if (slot == mSessions.size())
        {
            mSessions.push_back(std::move(session));
        }
        else
        {
            // A callback may still hold the session it replaces: its socket goes now.
            if (mSessions[slot])
                mSessions[slot]->Close();
            mSessions[slot] = std::move(session);
        }
    }
}

void NamedPipeServer::Run()
{
    mStarted = true;
    std::vector<pollfd> fds;
    std::vector<std::shared_ptr<NamedPipeSession>> polled;
    std::vector<std::shared_ptr<NamedPipeSession>> sessions;
    while (!mStop.load())
    {
        // Only this thread touches the sockets; `sessions` and `polled` keep
        // the sessions alive without the table, which others may want meanwhile.
        {
            std::lock_guard<std::mutex> lock(mTableMutex);
            sessions = mSessions;
        }
        // Works on the copy without the table lock, so a callback that asks for the session count
        // is not held up by socket work.
        for (const auto& session : sessions)
            if (session)
                session->Service();
        sessions.clear();
        FlushNotifications();

        fds.clear();
        polled.clear();
        // Entry 0 is the wake signal and entry 1 the listener, so polled[i] belongs to fds[i + 2].
        fds.push_back({mWakeSignal->GetFd(), POLLIN, 0});
        fds.push_back({mListenFd, POLLIN, 0});
        {
            std::lock_guard<std::mutex> lock(mTableMutex);
            for (const auto& session : mSessions)
            {
                if (!session || session->GetState() == NamedPipeSession::kClosed)
                    continue;
                // A client whose messages wait for the callback is not read meanwhile.
                short events = session->WantsRead() ? POLLIN : 0;
                if (session->WantsWrite() && !session->HasHungUp())
                    events |= POLLOUT;
                // poll() reports a hang-up even when no event is asked for. A paused session whose
                // peer has left would make every poll return at once, so it is left out until it
                // wants to be read again.
                if (events == 0)
                    continue;
                fds.push_back({session->GetFd(), events, 0});
                polled.push_back(session);
            }
        }
        const int ready = ::poll(fds.data(), fds.size(), kWaitMs);
        if (mStop.load())
            break;
        if (ready <= 0)
            continue;
        if (fds[0].revents & POLLIN)
            mWakeSignal->Drain();
        if (fds[1].revents & POLLIN)
            AcceptClients();
        for (size_t i = 0; i < polled.size(); ++i)
        {
            const short revents = fds[i + 2].revents;
            if (revents == 0)
                continue;
            auto& session = polled[i];
            // The session may have been closed since the poll, by AcceptClients reusing its slot
            // or by a drop on a dispatch thread.
            if (session->GetState() == NamedPipeSession::kClosed || session->GetFd() != fds[i + 2].fd)
                continue;
            if (revents & POLLOUT)
                session->HandleWritable();
            if (revents & (POLLIN | POLLHUP | POLLERR))
            {
                // Messages sent before the peer hung up may still be in the socket, so the session
                // is read to its end rather than closed here.
                if (session->WantsRead())
                    session->HandleReadable();
                else
                    session->SetHungUp(); // read to the end once its messages are handled
            }
            if ((revents & POLLNVAL) && session->GetState() != NamedPipeSession::kClosed)
                session->Close();
        }
        polled.clear();
    }
    // Notifications posted before the stop get one last try while the sessions are still open.
    FlushNotifications();
    CloseListeningSocket();
    {
        std::lock_guard<std::mutex> lock(mTableMutex);
        // Empties the table under the lock and closes the sessions after it, so the lock is not
        // held during the closing.
        sessions.swap(mSessions);
    }
    for (auto& session : sessions)
        if (session)
            session->Close();
}

void NamedPipeServer::FlushNotifications()
{
    // Table first, then queue: the same order as a callback that posts a
    // notification while it looks at the table.
    std::lock_guard<std::mutex> tableLock(mTableMutex);
    std::lock_guard<std::mutex> lock(mNotificationMutex);
    std::map<std::shared_ptr<NamedPipeSession>, size_t> held;
    // A client's notifications keep their order: once one is held back, the
    // later ones wait behind it, even if the client becomes ready meanwhile.
    std::set<std::shared_ptr<Session>> waiting;
    for (auto it = mNotifications.begin(); it != mNotifications.end();)
    {
        const std::shared_ptr<Session> target = it->first.lock();
        // An expired session skips the waiting check, since DeliverNotification reports true for
        // it and the entry is erased.
        if ((target == nullptr || waiting.count(target) == 0) && DeliverNotification(it->first, it->second))
        {
            it = mNotifications.erase(it);
            continue;
        }
        if (target != nullptr)
            waiting.insert(target);
        // Notifications held back while the callback handles the client's
        // messages are not the client's fault.
        auto session = std::dynamic_pointer_cast<NamedPipeSession>(target);
        // Counts per pass, and only while no message is being handled: with a limit of n, the held
        // entry n + 1 drops the client.
        if (session && !session->IsHandlingMessages() && ++held[session] > kMaxHeldNotifications)
        {
            // A client that stops reading is dropped, not waited for.
            VLOG(kIPCLogChannel, kLogWarning, "Session ", session->GetId(), " does not read its notifications",
                 "; session closed");
            session->Drop();
            // The count starts over, so the warning is not repeated for each further entry of the
            // same client.
            held.erase(session);
        }
        ++it;
    }
    // The closed client's notifications go at the next pass.
}

// True tells the caller to erase the entry, because it was sent or has no receiver left; false
// keeps it for a later pass. The caller holds mTableMutex, which the search through mSessions
// needs.
bool NamedPipeServer::DeliverNotification(const std::weak_ptr<Session>& weak, const std::string& text)
{
    const std::shared_ptr<Session> session = weak.lock();
    if (!session || !session->IsRemote())
        return true;
    auto pipeSession = std::dynamic_pointer_cast<NamedPipeSession>(session);
    if (!pipeSession)
        return true;
    bool inTable = false;
    for (const auto& entry : mSessions)
        if (entry == pipeSession)
            inTable = true;
    // A session replaced in its slot or left from an earlier start may still be held by a
    // callback, but it gets nothing more.
    if (!inTable)
        return true;
    switch (pipeSession->GetState())
    {
    case NamedPipeSession::kClosed:
        return true;
    case NamedPipeSession::kReady:
        // After the replies to the messages being handled.
        return !pipeSession->IsHandlingMessages() && pipeSession->SendNotification(text);
    // Reading and writing are passing states, so the notification is tried again.
    default:
        return false;
    }
}

} // namespace Veloran::IPC
