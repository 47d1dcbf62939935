#pragma once

// Helpers shared by the logger, resources and loader tests: temporary
// folders, environment overrides, capture of standard error and a logger
// configured from a small "log.conf".

#include "basictools/Log.h"
#include "basictools/Resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>

namespace logtest
{
// A fresh folder under the test temporary folder, removed with its content.
class TempDir
{
public:
    TempDir()
    {
        std::string pattern = testing::TempDir() + "veloran_XXXXXX";
        char* made = ::mkdtemp(pattern.data());
        if (made == nullptr)
            throw std::runtime_error("mkdtemp failed");
        mPath = made;
    }
    ~TempDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(mPath, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return mPath; }
    std::string operator/(const std::string& name) const { return mPath + "/" + name; }

private:
    std::string mPath;
};

// prefix followed by the number (built in two steps: GCC 12 warns falsely about
// a literal added to a temporary string).
inline std::string Numbered(const char* prefix, long number)
{
    std::string text(prefix);
    text += std::to_string(number);
    return text;
}

inline void WriteFile(const std::string& path, const std::string& content)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// Sets (or unsets, with nullopt) an environment variable for the scope.
class EnvGuard
{
public:
    EnvGuard(const char* name, std::optional<std::string> value) : mName(name)
    {
        if (const char* old = std::getenv(name))
            mOld = old;
        Apply(value);
    }
    ~EnvGuard() { Apply(mOld); }
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;

private:
    void Apply(const std::optional<std::string>& value)
    {
        if (value)
            ::setenv(mName.c_str(), value->c_str(), 1);
        else
            ::unsetenv(mName.c_str());
    }
    std::string mName;
    std::optional<std::string> mOld;
};

// The user's data folder ($XDG_DATA_HOME) in a temporary folder for the
// scope. The resources singleton reads that folder once, when it is made, so
// it is made again on both sides of the scope; its resources folder is kept.
class ScopedUserDataFolder
{
public:
    ScopedUserDataFolder() : mDataHome(std::in_place, "XDG_DATA_HOME", mDir.Path())
    {
        mResourcesFolder = CSingleton<Veloran::Resources>::GetInstance()->GetResourcesFolder();
        Renew();
    }
    ~ScopedUserDataFolder()
    {
        mDataHome.reset();
        Renew();
    }
    ScopedUserDataFolder(const ScopedUserDataFolder&) = delete;
    ScopedUserDataFolder& operator=(const ScopedUserDataFolder&) = delete;

    const std::string& Path() const { return mDir.Path(); }

private:
    void Renew()
    {
        CSingleton<Veloran::Resources>::DestroyInstance();
        if (!mResourcesFolder.empty())
            CSingleton<Veloran::Resources>::GetInstance()->SetResourcesFolder(mResourcesFolder);
    }

    TempDir mDir;
    std::optional<EnvGuard> mDataHome;
    std::string mResourcesFolder;
};

// Redirects std::cerr into a string for the scope.
class CerrCapture
{
public:
    CerrCapture() : mOld(std::cerr.rdbuf(mBuffer.rdbuf())) {}
    ~CerrCapture() { std::cerr.rdbuf(mOld); }
    CerrCapture(const CerrCapture&) = delete;
    CerrCapture& operator=(const CerrCapture&) = delete;

    std::string Text() const { return mBuffer.str(); }
    void Clear() { mBuffer.str(""); }

private:
    std::ostringstream mBuffer;
    std::streambuf* mOld;
};

// A fresh singleton logger configured from the given "log.conf" text, with
// standard error captured from then on; the logger is destroyed at the end.
// With InPlace, the process's logger is configured again instead, and has no
// channel on at the end: other threads (a component's loaders) may be logging
// through it, and a logger destroyed under them is a use after free.
class ConfiguredLog
{
public:
    struct InPlace
    {};

    explicit ConfiguredLog(const std::string& conf)
    {
        CSingleton<CLog>::DestroyInstance();
        Configure(conf);
        mCapture.emplace();
    }
    ConfiguredLog(const std::string& conf, InPlace) : mInPlace(true)
    {
        Configure(conf);
        mCapture.emplace();
    }
    ~ConfiguredLog()
    {
        mCapture.reset();
        if (mInPlace)
            Configure("LogInRelease 0\n");
        else
            CSingleton<CLog>::DestroyInstance();
    }
    ConfiguredLog(const ConfiguredLog&) = delete;
    ConfiguredLog& operator=(const ConfiguredLog&) = delete;

    std::string Text() const { return mCapture->Text(); }
    void Clear() { mCapture->Clear(); }

private:
    void Configure(const std::string& conf)
    {
        WriteFile(mDir / "log.conf", conf);
        CerrCapture quiet; // the parse messages
        CLog* log = CSingleton<CLog>::GetInstance();
        std::lock_guard<std::mutex> init(log->GetInitMutex());
        log->InitLog(mDir / "log.conf", "");
    }

    TempDir mDir;
    bool mInPlace = false;
    std::optional<CerrCapture> mCapture;
};

// The fields of one finished log line.
struct LogLine
{
    std::string elapsed, thread, channel, level, message;
};

// A field padded with blanks on its right to at least width characters.
inline bool TakeField(const std::string& line, std::size_t& pos, const std::string& end, std::size_t width,
                      std::string& value)
{
    const std::size_t stop = line.find(end, pos);
    if (stop == std::string::npos)
        return false;
    const std::string field = line.substr(pos, stop - pos);
    const std::size_t last = field.find_last_not_of(' ');
    value = last == std::string::npos ? std::string() : field.substr(0, last + 1);
    pos = stop + end.size();
    return field.size() == std::max(width, value.size());
}

inline bool IsNumber(const std::string& text, bool allowSign)
{
    std::size_t i = allowSign && !text.empty() && text[0] == '-' ? 1 : 0;
    if (i >= text.size())
        return false;
    for (; i < text.size(); ++i)
    {
        if (text[i] < '0' || text[i] > '9')
            return false;
    }
    return true;
}

// Checks the exact layout "| ms | Ttid | channel | level | message\n".
inline bool ParseLogLine(const std::string& line, LogLine& out)
{
    if (line.rfind("| ", 0) != 0 || line.empty() || line.back() != '\n')
        return false;
    std::size_t pos = 2;
    if (!TakeField(line, pos, " | T", 9, out.elapsed) || !IsNumber(out.elapsed, true))
        return false;
    if (!TakeField(line, pos, " | ", 5, out.thread) || !IsNumber(out.thread, false))
        return false;
    if (!TakeField(line, pos, " | ", 11, out.channel) || !TakeField(line, pos, " | ", 7, out.level))
        return false;
    out.message = line.substr(pos, line.size() - pos - 1);
    return true;
}

inline bool IsLogLine(const std::string& line)
{
    LogLine ignored;
    return ParseLogLine(line, ignored);
}

// The level column of a finished line with its separators, e.g. "| info    | ".
inline std::string LevelField(const std::string& level)
{
    std::string field = level;
    field.resize(7, ' ');
    return "| " + field + " | ";
}
} // namespace logtest
