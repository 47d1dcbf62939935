/*
 * Loads sound files into float buffers on a worker thread and delivers the results on the message
 * thread. Read wraps ReadSampleFile in a loader for ReadWith, which queues it with a generation
 * number and a weak reference to the reader's State. The posted callback compares that number with
 * the current one before calling done. State is touched on the message thread alone, so it has no
 * lock.
 */
#include "juceveloranlib/src/widgets/samples/SampleReading.h"

#include "basictools/SoundFile.h"
#include "basictools/StringUtils.h"

#include <juce_events/juce_events.h>

#include <exception>

namespace Veloran::JuceVeloranLib
{
SampleReadResult ReadSampleFile(const std::string& path, std::uint64_t maxMilliseconds, std::uint64_t minMilliseconds)
{
    SampleReadResult result;
    const std::string notAudio = "An error occured when trying to load the sample " + path +
                                 ". The file may be missing or is not a valid audio file.";
    SoundFile file;
    try
    {
        if (path.empty() || !file.OpenWide(Utf8ToWide(path)) || !file.IsOpen() || file.GetInfo().frames <= 0)
        {
            result.mLibraryError = SoundFile::GetLastErrorText();
            result.mError = notAudio;
            file.Close();
            return result;
        }
        const SoundFileInfo info = file.GetInfo();
        SampleAudio audio;
        // A positive rate is required here because the length computation below divides by it.
        if (info.channels < 1 || info.channels > 2 || info.samplerate <= 0 ||
            !file.ReadChannels(audio.mLeft, audio.mRight, maxMilliseconds) || audio.mLeft.empty())
        {
            result.mLibraryError = SoundFile::GetLastErrorText();
            result.mError = notAudio;
            file.Close();
            return result;
        }
        file.Close();
        audio.mChannels = info.channels;
        audio.mSampleRate = static_cast<float>(info.samplerate);
        // Counted from the samples actually read, so a read cut by maxMilliseconds reports its
        // shortened length.
        audio.mFrames = static_cast<std::int64_t>(audio.mLeft.size());
        if (audio.mChannels == 1)
            audio.mRight.clear();
        // 22050 frames at 44100 Hz come to about 500 ms: a minimum of 400 accepts them, one of 600
        // refuses them.
        const float milliseconds =
            static_cast<float>(audio.mFrames) * (1.0f / 0.001f) / static_cast<float>(info.samplerate);
        if (static_cast<float>(minMilliseconds) > milliseconds)
        {
            result.mError = path + " length is less than " + std::to_string(minMilliseconds) + "ms.";
            return result;
        }
        result.mAudio = std::move(audio);
        result.mOk = true;
    }
    catch (const std::exception& error)
    {
        // Starts again from a blank result, so nothing filled in before the exception is returned
        // with the error.
        result = SampleReadResult();
        result.mError = "The following error occured when trying to load the sample " + path + ": " + error.what();
    }
    catch (...)
    {
        result = SampleReadResult();
        result.mError = "An unknown error occured when trying to load the sample " + path +
                        ". It is possible that you are trying to load a file too heavy for your system.";
    }
    return result;
}

// One hook for the whole process, read by the worker without a lock, so set it while no read is
// queued or running.
std::function<void()>& SampleReadPool::BeforeRead()
{
    static std::function<void()> hook;
    return hook;
}

std::atomic<int>& SampleReadPool::FinishedReads()
{
    static std::atomic<int> count{0};
    return count;
}

SampleFileReader::SampleFileReader() : mState(std::make_shared<State>()) {}

SampleFileReader::~SampleFileReader()
{
    // The job keeps only a weak reference: its result finds nothing.
    mState.reset();
}

// The job itself still runs to its end; the raised generation makes its result stale, and clearing
// mDone releases what the callback captured.
void SampleFileReader::Cancel()
{
    ++mState->mGeneration;
    mState->mDone = nullptr;
}

void SampleFileReader::Read(const std::string& path, std::uint64_t maxMilliseconds, std::uint64_t minMilliseconds,
                            Done done)
{
    ReadWith(
        [path, maxMilliseconds, minMilliseconds] { return ReadSampleFile(path, maxMilliseconds, minMilliseconds); },
        std::move(done));
}

void SampleFileReader::ReadWith(Loader load, Done done)
{
    // If read 1 is still running when read 2 is queued, the generation becomes 2 and result 1 is
    // dropped without touching the new mDone.
    const std::uint64_t generation = ++mState->mGeneration;
    mState->mDone = std::move(done);
    std::weak_ptr<State> weak = mState;
    // The job captures no pointer to the reader. Done is reached only if load returns, so a loader
    // should report failure in its result, as ReadSampleFile does.
    mPool->mPool.addJob(std::function<void()>([weak, generation, load = std::move(load)] {
        if (const auto& hook = SampleReadPool::BeforeRead(); hook)
            hook();
        SampleReadResult result = load();
        // Held by pointer so that copying the posted function does not copy the audio buffers.
        auto shared = std::make_shared<SampleReadResult>(std::move(result));
        juce::MessageManager::callAsync([weak, generation, shared] {
            // The owner lives and dies on this thread: it is either here or gone.
            const std::shared_ptr<State> state = weak.lock();
            if (state == nullptr || state->mGeneration != generation || !state->mDone)
                return;
            // Taken out and cleared before the call, because the callback may start another read
            // or destroy the reader. Clearing mDone afterwards would wipe the new read's callback.
            Done callback = std::move(state->mDone);
            state->mDone = nullptr;
            callback(std::move(*shared));
        });
        // Counts loads that ended, dropped ones included; the result is already posted but perhaps
        // not yet delivered.
        ++SampleReadPool::FinishedReads();
    }));
}
} // namespace Veloran::JuceVeloranLib
