#pragma once

#include "juceveloranlib/src/DeclarativeUI/SampleStreamSource.h"
#include "juceveloranlib/src/SampleBrowser/StreamBuffer.h"

#include <map>
#include <mutex>

namespace Veloran::JuceVeloranLib
{
// Live streams by id: the owner of a stream adds it and removes it before the
// stream goes. The reader takes the stream's spin flag only (never taken by
// the writer on the audio thread, which only pushes into the ring).
class SampleStreamTable : public DeclarativeUI::ISampleStreamSource
{
public:
    void Add(std::uint32_t id, StreamBuffer& stream);
    void Remove(std::uint32_t id);

    bool ReadStream(std::uint32_t id, float* out, std::size_t count, std::size_t& read, float& sampleRate) override;

private:
    std::mutex mLock;
    std::map<std::uint32_t, StreamBuffer*> mStreams;
};
} // namespace Veloran::JuceVeloranLib
