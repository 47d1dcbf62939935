#pragma once

#include "basictools/CSingleton.h"

#include <cstdint>
#include <fstream>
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
        bool mRedirected = false;
    };

    CLog();
    ~CLog() override;

    bool IsEnabled(std::string_view channel, int level);
    std::string FormatLine(std::string_view channel, int level, const std::ostringstream& message) const;
    void Write(std::string_view channel, int level, const std::ostringstream& message);

    template <class... Pieces>
    void Log(std::string_view channel, int level, const Pieces&... pieces)
    {
        if (!IsEnabled(channel, level))
            return;
        std::ostringstream stream;
        (stream << ... << pieces);
        Write(channel, level, stream);
    }

    void LogError(const std::string& channel, const std::string& message);

    void InitLog(const std::string& confPath, const std::string& outputOverride);
    static Conf ParseConfFile(const std::string& path);
    void RedirectStdout(const std::string& name, bool extended);

    // The listener is not owned; its owner clears it before destroying it.
    void SetOutput(Output* output);

    // Held by whoever calls InitLog.
    std::mutex& GetInitMutex() { return mInitMutex; }

    // A copy of the current configuration (for tests and diagnostics).
    Conf GetConf() const;

private:
    struct Impl;
    Impl* mImpl;
    std::mutex mInitMutex;
};

// Configures the logger for the first live plug-in instance; each call is
// matched by one ReleaseLogFromResources when that instance goes away.
void InitLogFromResources();
void ReleaseLogFromResources();

// Shorthand used throughout the code base.
#define VLOG(channel, level, ...) CSingleton<CLog>::GetInstance()->Log((channel), (level), __VA_ARGS__)
