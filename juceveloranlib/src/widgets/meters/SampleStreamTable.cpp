/*
 * Looks up a stream by id and pops its samples while the table's lock is held, so Remove returns
 * only after a running read has let go of the stream.
 */
#include "juceveloranlib/src/widgets/meters/SampleStreamTable.h"

namespace Veloran::JuceVeloranLib
{
void SampleStreamTable::Add(std::uint32_t id, StreamBuffer& stream)
{
    std::lock_guard<std::mutex> lock(mLock);
    mStreams[id] = &stream;
}

void SampleStreamTable::Remove(std::uint32_t id)
{
    std::lock_guard<std::mutex> lock(mLock);
    mStreams.erase(id);
}

bool SampleStreamTable::ReadStream(std::uint32_t id, float* out, std::size_t count, std::size_t& read,
                                   float& sampleRate)
{
    read = 0;
    std::lock_guard<std::mutex> lock(mLock);
    const auto found = mStreams.find(id);
    if (found == mStreams.end())
        return false;
    StreamBuffer& stream = *found->second;
    StreamBuffer::ScopedLock streamLock(stream);
    sampleRate = stream.mSampleRate;
    // A stream without a ring still returns true with its rate and read at 0; false means an
    // unknown id.
    if (stream.mRing != nullptr && out != nullptr && count > 0)
        read = stream.mRing->Pop(out, count);
    return true;
}
} // namespace Veloran::JuceVeloranLib
