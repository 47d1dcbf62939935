/*
 * Redirects the per-user data folder to a throwaway one for the life of a fixture, so samples code
 * finds its files there and not in the real home. SamplesFolderFixture makes the folder, sets the
 * variable through ScopedEnv and creates the samples folder below it; its destructor undoes this
 * in reverse. The environment belongs to the whole process, so scopes on the same variable must
 * nest and not overlap.
 */
#pragma once

// Shared by the samples tests: a temporary data folder put in place of the
// user's (XDG_DATA_HOME, restored afterwards) with the instrument's samples
// folder in it, and small file helpers.

#include "basictools/SoundFile.h"
#include "basictools/testing/WavFile.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace Veloran::WrapperLib::Testing
{
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const std::string& value) : mName(name)
    {
        // The old value is copied before setenv(), which may invalidate the pointer from getenv().
        // The optional keeps a variable that was unset apart from one that was set to an empty
        // text.
        if (const char* old = ::getenv(name))
            mOld = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        if (mOld)
            ::setenv(mName, mOld->c_str(), 1);
        else
            ::unsetenv(mName);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Just the pointer is kept and it is used again in the destructor, so pass a literal or a text
    // that lives as long.
    const char* mName;
    std::optional<std::string> mOld;
};

class SamplesFolderFixture
{
public:
    explicit SamplesFolderFixture(const std::string& product = "Corvane DORER")
    {
        std::string pattern = ::testing::TempDir() + "samples_XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp");
        // Links in the temporary path are resolved here, so that paths built from mRoot compare
        // equal to ones the code under test has resolved.
        mRoot = std::filesystem::canonical(pattern);
        mEnv.emplace("XDG_DATA_HOME", (mRoot / "data").string());
        mSamples = mRoot / "data" / "Veloran" / "Samples" / product;
        std::filesystem::create_directories(mSamples);
    }
    ~SamplesFolderFixture()
    {
        // The variable is restored first, so it never names a folder that is already gone. The
        // error code keeps a failed removal from throwing out of the destructor.
        mEnv.reset();
        std::error_code ignored;
        std::filesystem::remove_all(mRoot, ignored);
    }
    SamplesFolderFixture(const SamplesFolderFixture&) = delete;
    SamplesFolderFixture& operator=(const SamplesFolderFixture&) = delete;

    std::string Samples() const { return mSamples.generic_string(); }
    std::filesystem::path Root() const { return mRoot; }

    // A small file with the given content, folders made as needed.
    static std::string WriteText(const std::filesystem::path& path, const std::string& content)
    {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
        return path.generic_string();
    }
    static std::string ReadText(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // A mono float WAV whose frames ramp from `start` by `step`.
    static std::string WriteWav(const std::filesystem::path& path, int frames, float start, float step)
    {
        std::filesystem::create_directories(path.parent_path());
        std::vector<float> data(static_cast<std::size_t>(frames));
        // With start 0, step 0.25 and 3 frames the samples are 0, 0.25 and 0.5, so a test can tell
        // from a value which frame it came from.
        for (int i = 0; i < frames; ++i)
            data[static_cast<std::size_t>(i)] = start + step * static_cast<float>(i);
        std::string error;
        if (!WriteWavFile(path.string(), data.data(), frames, 1, 48000, true, &error))
            throw std::runtime_error(error);
        return path.generic_string();
    }

private:
    std::filesystem::path mRoot;
    std::filesystem::path mSamples;
    std::optional<ScopedEnv> mEnv;
};
} // namespace Veloran::WrapperLib::Testing
