#pragma once

// Helpers shared by the logger, resources and loader tests: temporary
// folders, environment overrides, capture of standard error and a logger
// configured from a small "log.conf".

#include "basictools/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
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
class ConfiguredLog
{
public:
    explicit ConfiguredLog(const std::string& conf)
    {
        CSingleton<CLog>::DestroyInstance();
        WriteFile(mDir / "log.conf", conf);
        {
            CerrCapture quiet; // the parse messages
            CSingleton<CLog>::GetInstance()->InitLog(mDir / "log.conf", "");
        }
        mCapture.emplace();
    }
    ~ConfiguredLog()
    {
        mCapture.reset();
        CSingleton<CLog>::DestroyInstance();
    }
    ConfiguredLog(const ConfiguredLog&) = delete;
    ConfiguredLog& operator=(const ConfiguredLog&) = delete;

    std::string Text() const { return mCapture->Text(); }
    void Clear() { mCapture->Clear(); }

private:
    TempDir mDir;
    std::optional<CerrCapture> mCapture;
};

// The level column of a finished line with its separators, e.g. "| info    | ".
inline std::string LevelField(const std::string& level)
{
    std::string field = level;
    field.resize(7, ' ');
    return "| " + field + " | ";
}
} // namespace logtest
