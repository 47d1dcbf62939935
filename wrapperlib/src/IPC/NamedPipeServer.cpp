#include "wrapperlib/src/IPC/NamedPipeServer.h"

#include "basictools/Log.h"
#include "wrapperlib/src/IPC/SocketFolder.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <exception>
#include <map>
#include <sstream>
#include <thread>

namespace Veloran::IPC
{

namespace
{
// Bytes read from one session per pass, so that one busy client cannot starve the others.
constexpr size_t kReadBudgetPerPass = 1024 * 1024;
constexpr size_t kReadChunk = 64 * 1024;

bool FillAddress(const std::string& path, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof(address));
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// NamedPipeSession

NamedPipeSession::NamedPipeSession(uint64_t id, std::string serverName, IMessageServer::MessageCallback callback,
                                   int fd)
    : mId(id), mServerName(std::move(serverName)), mCallback(std::move(callback)), mFd(fd)
{
    mState = fd >= 0 ? kReading : kClosed;
}

NamedPipeSession::~NamedPipeSession()
{
    Close();
}

bool NamedPipeSession::SendMessage(const std::string& text)
{
    if (!mReplyExpected || mState == kClosed)
        return false;
    mReplyExpected = false;
    QueueOutgoing(BuildReplyFrame(mServerName, text));
    return true;
}

bool NamedPipeSession::SendNotification(const std::string& text)
{
    if (mState != kReady)
        return false;
    QueueOutgoing(BuildNotificationFrame(mServerName, text));
    HandleWritable();
    return true;
}

void NamedPipeSession::QueueOutgoing(const std::string& frameText)
{
    if (frameText.size() > kMaxFrameSize)
    {
        VLOG(kIPCLogChannel, kLogError, "Frame of ", frameText.size(), " bytes is too large to send; session ", mId,
             " closed");
        Close();
        return;
    }
    if (mOutgoingOffset == mOutgoing.size())
    {
        mOutgoing.clear();
        mOutgoingOffset = 0;
    }
    mOutgoing += EncodeWireFrame(frameText);
    mState = kWriting;
}

void NamedPipeSession::HandleReadable()
{
    if (mState == kClosed)
        return;
    char buffer[kReadChunk];
    size_t total = 0;
    bool ended = false;
    while (total < kReadBudgetPerPass)
    {
        const ssize_t count = ::recv(mFd, buffer, sizeof(buffer), MSG_DONTWAIT);
        if (count > 0)
        {
            mReceive.Append(buffer, static_cast<size_t>(count));
            total += static_cast<size_t>(count);
            continue;
        }
        if (count == 0)
        {
            if (mReceive.HasPartialFrame())
                VLOG(kIPCLogChannel, kLogWarning, "Session ", mId, " ended in the middle of a frame");
            // Frames that arrived whole before the end are still handled.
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

    std::string frame;
    while (mState != kClosed)
    {
        const FrameAssembler::Result result = mReceive.Next(frame);
        if (result == FrameAssembler::Result::kNeedMore)
            break;
        if (result == FrameAssembler::Result::kOversize)
        {
            VLOG(kIPCLogChannel, kLogError, "Session ", mId, " sent a frame above ", kMaxFrameSize,
                 " bytes; session closed");
            Close();
            return;
        }
        ProcessReceivedMessage(frame);
    }
    if (ended)
    {
        Close();
        return;
    }
    if (mState == kClosed)
        return;
    // A frame that is still coming in keeps notifications back.
    if (mReceive.HasPartialFrame() && mState == kReady)
        mState = kReading;
    if (WantsWrite())
        HandleWritable();
}

void NamedPipeSession::HandleWritable()
{
    while (mState != kClosed && mOutgoingOffset < mOutgoing.size())
    {
        const ssize_t count = ::send(mFd, mOutgoing.data() + mOutgoingOffset, mOutgoing.size() - mOutgoingOffset,
                                     MSG_DONTWAIT | MSG_NOSIGNAL);
        if (count > 0)
        {
            mOutgoingOffset += static_cast<size_t>(count);
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return; // the rest goes when the socket can take it
        Close();
        return;
    }
    if (mState == kWriting)
    {
        mOutgoing.clear();
        mOutgoingOffset = 0;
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
    // The name is what the peer calls itself: shown, never trusted.
    mPeerName = name;
    mReplyExpected = replyExpected;
    if (mCallback)
    {
        const std::string payload = ReadFramePayload(stream);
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
}

void NamedPipeSession::Close()
{
    if (mState != kClosed && mFd >= 0)
    {
        ::shutdown(mFd, SHUT_RDWR);
        ::close(mFd);
    }
    else if (mFd >= 0)
    {
        ::close(mFd);
    }
    mFd = -1;
    mState = kClosed;
    mReplyExpected = false;
    mReceive.Clear();
    mOutgoing.clear();
    mOutgoingOffset = 0;
}

// ---------------------------------------------------------------------------------------------
// NamedPipeServer

NamedPipeServer::NamedPipeServer(std::string name) : IMessageServer(std::move(name)), mAcceptedUid(geteuid())
{
    // Lives as long as the server, so that other threads may wake it at any time.
    mWakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

NamedPipeServer::~NamedPipeServer()
{
    Stop();
    {
        std::lock_guard<std::mutex> lock(mNotificationMutex);
        mNotifications.clear();
    }
    {
        std::lock_guard<std::mutex> lock(mInjectedMutex);
        mInjected.clear();
    }
    {
        std::lock_guard<std::mutex> lock(mTableMutex);
        mSessions.clear();
        mCallback = nullptr;
    }
    if (mWakeFd >= 0)
        ::close(mWakeFd);
}

std::string NamedPipeServer::GetLastError() const
{
    std::lock_guard<std::mutex> lock(mErrorMutex);
    return mLastError;
}

bool NamedPipeServer::Start(MessageCallback callback)
{
    if (IsRunning())
        return true;
    {
        std::lock_guard<std::mutex> lock(mTableMutex);
        mSessions.clear();
    }
    mStarted = false;
    mStop = false;
    mCallback = std::move(callback);
    mSessionCounter = 0;

    std::string error;
    if (!OpenListeningSocket(error))
    {
        VLOG(kIPCLogChannel, kLogError, "Server \"", mName, "\" cannot listen: ", error);
        std::lock_guard<std::mutex> lock(mErrorMutex);
        mLastError = error;
        return false;
    }
    mThread = std::async(std::launch::async, [this] { Run(); });
    mRunning = true;
    mTeardown.Set("console server", [this] { Stop(); });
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
    if (mThread.valid())
    {
        Wake();
        try
        {
            mThread.get();
        }
        catch (...)
        {}
        mRunning = false;
    }
    return mStarted.exchange(false);
}

void NamedPipeServer::Wake()
{
    if (mWakeFd >= 0)
    {
        const uint64_t one = 1;
        [[maybe_unused]] ssize_t written = ::write(mWakeFd, &one, sizeof(one));
    }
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
    {
        std::lock_guard<std::mutex> lock(mInjectedMutex);
        mInjected.emplace_back(sourceName, text);
    }
    Wake();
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
    if (::listen(fd, 16) != 0)
    {
        error = std::string("listen: ") + std::strerror(errno);
        ::close(fd);
        ::unlink(mSocketPath.c_str());
        return false;
    }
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
        size_t slot = mSessions.size();
        for (size_t i = 0; i < mSessions.size(); ++i)
        {
            if (!mSessions[i] || mSessions[i]->GetState() == NamedPipeSession::kClosed)
            {
                slot = i;
                break;
            }
        }
        if (slot == mSessions.size() && mSessions.size() >= kMaxSessions)
        {
            VLOG(kIPCLogChannel, kLogWarning, "Server \"", mName, "\" has ", kMaxSessions,
                 " clients; a further one is refused");
            ::close(fd);
            continue;
        }
        auto session = std::make_shared<NamedPipeSession>(++mSessionCounter, mName, mCallback, fd);
        if (slot == mSessions.size())
            mSessions.push_back(std::move(session));
        else
            mSessions[slot] = std::move(session);
    }
}

void NamedPipeServer::Run()
{
    mStarted = true;
    std::vector<pollfd> fds;
    std::vector<std::shared_ptr<NamedPipeSession>> polled;
    while (!mStop.load())
    {
        FlushNotifications();
        DeliverInjectedMessages();

        fds.clear();
        polled.clear();
        fds.push_back({mWakeFd, POLLIN, 0});
        fds.push_back({mListenFd, POLLIN, 0});
        {
            std::lock_guard<std::mutex> lock(mTableMutex);
            for (const auto& session : mSessions)
            {
                if (!session || session->GetState() == NamedPipeSession::kClosed)
                    continue;
                short events = POLLIN;
                if (session->WantsWrite())
                    events |= POLLOUT;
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
        {
            uint64_t value = 0;
            [[maybe_unused]] ssize_t got = ::read(mWakeFd, &value, sizeof(value));
        }
        if (fds[1].revents & POLLIN)
            AcceptClients();
        // Sessions are handled without the table: a callback may wait (for
        // the message thread), and nobody waits for the table meanwhile.
        // Only this thread handles sessions; `polled` keeps them alive.
        for (size_t i = 0; i < polled.size(); ++i)
        {
            const short revents = fds[i + 2].revents;
            if (revents == 0)
                continue;
            auto& session = polled[i];
            if (session->GetState() == NamedPipeSession::kClosed || session->GetFd() != fds[i + 2].fd)
                continue;
            if (revents & POLLOUT)
                session->HandleWritable();
            if (revents & (POLLIN | POLLHUP | POLLERR))
                session->HandleReadable();
            if ((revents & POLLNVAL) && session->GetState() != NamedPipeSession::kClosed)
                session->Close();
        }
    }
    FlushNotifications();
    CloseListeningSocket();
    std::vector<std::shared_ptr<NamedPipeSession>> sessions;
    {
        std::lock_guard<std::mutex> lock(mTableMutex);
        sessions.swap(mSessions);
        for (auto& session : sessions)
            if (session)
                session->Close();
    }
}

void NamedPipeServer::FlushNotifications()
{
    // Table first, then queue: the same order as a callback that posts a
    // notification while it looks at the table.
    std::lock_guard<std::mutex> tableLock(mTableMutex);
    std::lock_guard<std::mutex> lock(mNotificationMutex);
    std::map<std::shared_ptr<Session>, size_t> held;
    for (auto it = mNotifications.begin(); it != mNotifications.end();)
    {
        if (DeliverNotification(it->first, it->second))
        {
            it = mNotifications.erase(it);
            continue;
        }
        if (auto session = it->first.lock(); session && ++held[session] > kMaxHeldNotifications)
        {
            // A client that stops reading is dropped, not waited for.
            VLOG(kIPCLogChannel, kLogWarning, "Session ", session->GetId(), " does not read its notifications",
                 "; session closed");
            if (auto pipeSession = std::dynamic_pointer_cast<NamedPipeSession>(session))
                pipeSession->Close();
            held.erase(session);
        }
        ++it;
    }
    // The closed client's notifications go at the next pass.
}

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
    if (!inTable)
        return true;
    switch (pipeSession->GetState())
    {
    case NamedPipeSession::kClosed:
        return true;
    case NamedPipeSession::kReady:
        return pipeSession->SendNotification(text);
    default:
        return false;
    }
}

void NamedPipeServer::DeliverInjectedMessages()
{
    // Taken out first, so that a callback may inject further messages.
    std::deque<std::pair<std::string, std::string>> injected;
    {
        std::lock_guard<std::mutex> lock(mInjectedMutex);
        injected.swap(mInjected);
    }
    for (const auto& [name, text] : injected)
    {
        if (!mCallback)
            continue;
        try
        {
            mCallback(std::make_shared<DummySession>(name), text, false);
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
}

} // namespace Veloran::IPC
