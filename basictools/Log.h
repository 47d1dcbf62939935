#pragma once

#include "basictools/CSingleton.h"
#include "basictools/RealtimeLog.h"
#include "basictools/TestAccess.h"

#include <atomic>
#include <cstdint>
#include <fstream>
#include <locale>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>

// Log levels, as named in "log.conf" and in every written line.
enum CLogLevel : int
{
    kLogDebug = 0,
    kLogInfo = 1,
    kLogNotice = 2,
    kLogWarning = 3,
    kLogError = 4,
    kLogExcept = 5,
    kLogAssert = 6,
};

// The process-wide logger. Obtain it with CSingleton<CLog>::GetInstance().
// Every thread may log; a message on a disabled channel builds no text.
class CLog : public CSingleton<CLog>
{
public:
    // Receives every finished line (newline included), e.g. the editor's log view.
    class Output
    {
    public:
        virtual void Receive(const std::string& line) = 0;
        virtual ~Output() = default;
    };

    // The parsed content of "log.conf".
    struct Conf
    {
        std::map<std::string, int, std::less<>> mChannels;
        std::string mOutputFile;
        bool mExtendedFilename = true;
        bool mLogInRelease = false;
        bool mLogOutputColors = true;
        // Standard output goes into the output file (never read from the file).
        bool mRedirected = false;
    };

    CLog();
    ~CLog() override;

    // Lock-free and allocation-free for a channel already known; an
    // unconfigured logger answers false after one atomic load.
    bool IsEnabled(std::string_view channel, int level)
    {
        if (!mActive.load(std::memory_order_acquire))
            return false;
        return IsChannelEnabled(channel, level);
    }
    std::string FormatLine(std::string_view channel, int level, const std::ostringstream& message) const;
    void Write(std::string_view channel, int level, const std::ostringstream& message);

    template <class... Pieces>
    void Log(std::string_view channel, int level, const Pieces&... pieces)
    {
        // A real-time thread only queues the line (see RealtimeLog).
        if constexpr (Veloran::RealtimeLog::kAllPrintable<Pieces...>)
        {
            if (Veloran::RealtimeLog::IsRealtimeThread())
            {
                if (IsEnabledWithoutAdding(channel, level))
                    Veloran::RealtimeLog::Post(channel, level, pieces...);
                return;
            }
        }
        if (!IsEnabled(channel, level))
            return;
        LogEnabled(channel, level, pieces...);
    }
    // IsEnabled without registering a channel seen for the first time (which
    // locks): such a channel answers as the default threshold would.
    bool IsEnabledWithoutAdding(std::string_view channel, int level) const;

    void LogError(const std::string& channel, const std::string& message);

    void InitLog(const std::string& confPath, const std::string& outputOverride);
    static Conf ParseConfFile(const std::string& path);
    void RedirectStdout(const std::string& name, bool extended);

    // The listener is not owned; its owner clears it before destroying it.
    void SetOutput(Output* output);
    // Clears the output only while it is this one; a line being handed to it finishes first.
    void ReleaseOutput(Output* output);

    // Held by whoever calls InitLog.
    std::mutex& GetInitMutex() { return mInitMutex; }

    // The line of FormatLine for given elapsed milliseconds and thread id.
    std::string FormatLineAt(std::int32_t elapsedMs, long threadId, std::string_view channel, int level,
                             const std::string& message) const;
    // "_2024_Mar_04_09-05-33" for the local time of the given ticks.
    static std::string MakeTimeSuffix(std::int64_t ticks);
    // 100-nanosecond ticks since 1970-01-01 UTC.
    static std::int64_t NowTicks();
    // The level's name, or its number in decimal for a level outside 0..6.
    static std::string LevelName(int level);

private:
    VELORAN_TESTS_LOOK_INSIDE;

    // Kept out of line so that the disabled case stays a few inlined instructions.
    template <class... Pieces>
    [[gnu::noinline]] void LogEnabled(std::string_view channel, int level, const Pieces&... pieces)
    {
        std::ostringstream stream;
        stream.imbue(std::locale::classic());
        (stream << ... << pieces);
        Write(channel, level, stream);
    }

    bool IsChannelEnabled(std::string_view channel, int level);
    // Notes whether standard output goes into the output file; then UpdateActive.
    void SetRedirected(bool redirected);
    void UpdateActive();
    void CloseOutputFile();

public:
    // Internal parts of the logger, named here only so that its own source can reach them.
    struct Impl;
    struct ChannelTable;

private:
    Impl* mImpl;
    std::mutex mInitMutex;
    // Non-zero when logging to a terminal was asked for and standard error is
    // one; written by InitLog under its reconfiguration lock.
    int mConsole = 0;
    // When the logger was made, in NowTicks' units: line times and the file suffix count from it.
    std::int64_t mStartTicks = 0;
    // Guards mConf and the channel tables; readers of the published table never take it.
    std::mutex mConfMutex;
    Conf mConf;
    // LogInRelease or "redirected": tested first by every logging call.
    std::atomic<bool> mActive{false};
    // The published channel table, read without a lock.
    std::atomic<ChannelTable*> mChannelTable{nullptr};
};

// Configures the logger for the first live plug-in instance; each call is
// matched by one ReleaseLogFromResources when that instance goes away.
void InitLogFromResources();
void ReleaseLogFromResources();

namespace Veloran
{
// The file part of a source path, for log lines that name where they come from.
constexpr const char* SourceBaseName(const char* path)
{
    const char* name = path;
    for (const char* p = path; *p != '\0'; ++p)
        if (*p == '/' || *p == '\\')
            name = p + 1;
    return name;
}

// "<file>:<line> [ <operation> ] ", the prefix of error lines that name their
// source position and qualified operation.
inline std::string SourcePositionPrefix(const char* file, int line, const char* operation)
{
    std::ostringstream text;
    text << SourceBaseName(file) << ':' << line << " [ " << operation << " ] ";
    return text.str();
}
} // namespace Veloran

// Shorthand used throughout the code base.
#define VLOG(channel, level, ...) CSingleton<CLog>::GetInstance()->Log((channel), (level), __VA_ARGS__)
