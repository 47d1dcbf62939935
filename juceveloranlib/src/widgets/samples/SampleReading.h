#pragma once

#include "basictools/TestAccess.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// A sound file's audio as the sample views hold it: mono in the left buffer,
// stereo in both.
struct SampleAudio
{
    std::int32_t mChannels = 0;
    float mSampleRate = 44100.0f;
    std::int64_t mFrames = 0;
    std::vector<float> mLeft;
    std::vector<float> mRight;

    bool IsEmpty() const { return mChannels == 0 || mFrames <= 0; }
};

struct SampleReadResult
{
    bool mOk = false;
    SampleAudio mAudio;
    // Why the read failed, in the words the memory shows to the user.
    std::string mError;
    // The sound-file library's own text for the failure, when it has one.
    std::string mLibraryError;
};

// Reads one file through the sound-file reader: at most maxMilliseconds of
// audio (0: all), refused when shorter than minMilliseconds, when it has no
// frames, more than two channels, or is not a regular file. Any thread.
SampleReadResult ReadSampleFile(const std::string& path, std::uint64_t maxMilliseconds, std::uint64_t minMilliseconds);

// The one worker thread on which every sample view reads its files, alive
// while any reader (or a test) holds it.
struct SampleReadPool
{
    SampleReadPool() : mPool(1) {}
    juce::ThreadPool mPool;
    // Test hook: run on the worker before each read.
    static std::function<void()>& BeforeRead();
    // Reads finished since the start of the process (any reader).
    static std::atomic<int>& FinishedReads();
};

// Reads sample files off the message thread and hands each result back on
// it. A newer read replaces the older one, whose result is dropped; a reader
// destroyed while a read runs hears nothing, and the read touches nothing of
// it. Message thread.
class SampleFileReader
{
public:
    using Done = std::function<void(SampleReadResult)>;

    SampleFileReader();
    ~SampleFileReader();
    SampleFileReader(const SampleFileReader&) = delete;
    SampleFileReader& operator=(const SampleFileReader&) = delete;

    using Loader = std::function<SampleReadResult()>;

    void Read(const std::string& path, std::uint64_t maxMilliseconds, std::uint64_t minMilliseconds, Done done);
    // Runs load on the worker: it must own everything it reads.
    void ReadWith(Loader load, Done done);
    // Drops the result of the read that runs, if any.
    void Cancel();

private:
    VELORAN_TESTS_LOOK_INSIDE;
    struct State
    {
        std::uint64_t mGeneration = 0;
        // Set while a read runs; handed over once, to the read's result.
        Done mDone;
    };
    juce::SharedResourcePointer<SampleReadPool> mPool;
    std::shared_ptr<State> mState;
};
} // namespace Veloran::JuceVeloranLib
