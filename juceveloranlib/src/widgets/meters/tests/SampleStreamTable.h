#pragma once

// Live streams by id, the stream source the widget tests give their builders
// (the editor's is the processor's data manager). The owner of a stream adds
// it and removes it before the stream goes. The reader takes the stream's spin
// flag only (never taken by the writer, which only pushes into the ring).

#include "juceveloranlib/src/DeclarativeUI/SampleStreamSource.h"
#include "juceveloranlib/src/SampleBrowser/StreamBuffer.h"

#include <cstdint>
#include <map>
#include <mutex>

namespace MeterTest
{
class SampleStreamTable : public Veloran::JuceVeloranLib::DeclarativeUI::ISampleStreamSource
{
public:
    using StreamBuffer = Veloran::JuceVeloranLib::StreamBuffer;

    void Add(std::uint32_t id, StreamBuffer& stream)
    {
        std::lock_guard<std::mutex> lock(mLock);
        mStreams[id] = &stream;
    }

    void Remove(std::uint32_t id)
    {
        std::lock_guard<std::mutex> lock(mLock);
        mStreams.erase(id);
    }

    bool ReadStream(std::uint32_t id, float* out, std::size_t count, std::size_t& read, float& sampleRate) override
    {
        read = 0;
        std::lock_guard<std::mutex> lock(mLock);
        const auto found = mStreams.find(id);
        if (found == mStreams.end())
            return false;
        StreamBuffer& stream = *found->second;
        StreamBuffer::ScopedLock streamLock(stream);
        sampleRate = stream.mSampleRate;
        if (stream.mRing != nullptr && out != nullptr && count > 0)
            read = stream.mRing->Pop(out, count);
        return true;
    }

private:
    std::mutex mLock;
    std::map<std::uint32_t, StreamBuffer*> mStreams;
};
} // namespace MeterTest
