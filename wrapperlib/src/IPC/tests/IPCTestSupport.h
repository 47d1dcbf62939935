#pragma once

#include "basictools/Log.h"
#include "basictools/tests/LogTestSupport.h"
#include "wrapperlib/src/IPC/IPCFrame.h"
#include "wrapperlib/src/IPC/SocketFolder.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace Veloran::IPC::Testing
{

// A private socket folder for one test, removed afterwards.
class TempSocketFolder
{
public:
    TempSocketFolder()
    {
        char pattern[] = "/tmp/veloran-ipc-test-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        EXPECT_NE(made, nullptr);
        mPath = made ? made : "";
        mEnv.emplace(kSocketFolderEnv, mPath);
    }
    ~TempSocketFolder()
    {
        mEnv.reset();
        std::string command = "rm -rf '" + mPath + "'";
        [[maybe_unused]] int rc = std::system(command.c_str());
    }
    const std::string& Path() const { return mPath; }
    // Points the transport at another folder until this one is removed.
    static void Use(const std::string& folder) { ::setenv(kSocketFolderEnv, folder.c_str(), 1); }

private:
    std::string mPath;
    // The transport finds its folder in the environment; restored afterwards.
    std::optional<logtest::EnvGuard> mEnv;
};

inline bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 5000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end)
    {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return condition();
}

// The lines logged while it lives, on the transport's and the console's
// channels; whatever logs must have stopped before it goes.
class CapturedLog : public CLog::Output
{
public:
    CapturedLog() : mLog("LogInRelease 1\nLogOutputColors 0\nipc debug\ninternal debug\n")
    {
        CSingleton<CLog>::GetInstance()->SetOutput(this);
    }
    ~CapturedLog() override { CSingleton<CLog>::GetInstance()->ReleaseOutput(this); }
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    void Receive(const std::string& line) override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mLines.push_back(line);
    }
    bool Contains(const std::string& text)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return std::any_of(mLines.begin(), mLines.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }

private:
    logtest::ConfiguredLog mLog;
    std::mutex mMutex;
    std::vector<std::string> mLines;
};

// Sends the wire frame again and again and never reads, until `stop` holds,
// the server closes the connection, maxFrames went out or the time-out ends.
// The number of frames sent whole.
inline size_t SendWithoutReading(int fd, const std::string& wire, size_t maxFrames, const std::function<bool()>& stop,
                                 int timeoutMs = 60000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    size_t sent = 0;
    size_t offset = 0;
    while (sent < maxFrames && !stop() && std::chrono::steady_clock::now() < end)
    {
        const ssize_t count = ::send(fd, wire.data() + offset, wire.size() - offset, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (count > 0)
        {
            offset += size_t(count);
            if (offset == wire.size())
            {
                ++sent;
                offset = 0;
            }
            continue;
        }
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        {
            // The server reads no more for now: wait for room or for the state asked for.
            pollfd pfd{fd, POLLOUT, 0};
            ::poll(&pfd, 1, 20);
            continue;
        }
        break; // closed by the server
    }
    return sent;
}

// A plain socket to a server, for writing frames byte by byte or broken ones.
class RawConnection
{
public:
    explicit RawConnection(const std::string& serverName)
    {
        std::string path;
        std::string error;
        if (GetSocketPath(serverName, path, error))
            ConnectTo(path);
    }
    // A connection to a socket path as it is, without the folder checks.
    static RawConnection ToPath(const std::string& path)
    {
        RawConnection connection(-1);
        connection.ConnectTo(path);
        return connection;
    }
    RawConnection(RawConnection&& other) noexcept : mFd(other.mFd) { other.mFd = -1; }
    void ConnectTo(const std::string& path)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        mFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (::connect(mFd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
        {
            ::close(mFd);
            mFd = -1;
        }
    }
    explicit RawConnection(int fd) : mFd(fd) {}
    ~RawConnection() { Close(); }

    bool IsOpen() const { return mFd >= 0; }
    int Fd() const { return mFd; }
    void Close()
    {
        if (mFd >= 0)
            ::close(mFd);
        mFd = -1;
    }
    bool Write(const std::string& bytes)
    {
        size_t offset = 0;
        while (offset < bytes.size())
        {
            const ssize_t count = ::send(mFd, bytes.data() + offset, bytes.size() - offset, MSG_NOSIGNAL);
            if (count <= 0)
                return false;
            offset += size_t(count);
        }
        return true;
    }
    bool WriteFrame(const std::string& frameText) { return Write(EncodeWireFrame(frameText)); }

    // Next whole frame; false at end of stream or after the time-out.
    bool ReadFrame(std::string& frame, int timeoutMs = 3000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;)
        {
            if (mAssembler.Next(frame) == FrameAssembler::Result::kFrame)
                return true;
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
            if (left <= 0)
                return false;
            pollfd pfd{mFd, POLLIN, 0};
            if (::poll(&pfd, 1, int(left)) <= 0)
                return false;
            char buffer[4096];
            const ssize_t count = ::recv(mFd, buffer, sizeof(buffer), 0);
            if (count <= 0)
                return false;
            mAssembler.Append(buffer, size_t(count));
        }
    }
    // True when the other end closed the connection within the time-out.
    bool WaitForEnd(int timeoutMs = 3000)
    {
        pollfd pfd{mFd, POLLIN, 0};
        if (::poll(&pfd, 1, timeoutMs) <= 0)
            return false;
        char buffer[4096];
        return ::recv(mFd, buffer, sizeof(buffer), 0) <= 0;
    }

private:
    int mFd = -1;
    FrameAssembler mAssembler;
};

// A listening socket that the test drives by hand (a server that misbehaves on purpose).
class RawListener
{
public:
    explicit RawListener(const std::string& serverName)
    {
        std::string error;
        if (GetSocketPath(serverName, mPath, error))
            Listen();
    }
    // Listens on a socket path as it is, without the folder checks.
    RawListener(const std::string& path, bool) : mPath(path) { Listen(); }
    void Listen()
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, mPath.c_str(), mPath.size() + 1);
        ::unlink(mPath.c_str());
        mFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (::bind(mFd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::listen(mFd, 8) != 0)
        {
            ::close(mFd);
            mFd = -1;
        }
    }
    ~RawListener()
    {
        if (mFd >= 0)
            ::close(mFd);
        ::unlink(mPath.c_str());
    }
    bool IsOpen() const { return mFd >= 0; }
    int Accept(int timeoutMs = 3000)
    {
        pollfd pfd{mFd, POLLIN, 0};
        if (::poll(&pfd, 1, timeoutMs) <= 0)
            return -1;
        return ::accept4(mFd, nullptr, nullptr, SOCK_CLOEXEC);
    }

private:
    std::string mPath;
    int mFd = -1;
};

} // namespace Veloran::IPC::Testing
