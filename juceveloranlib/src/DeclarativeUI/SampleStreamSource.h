#pragma once

#include <cstddef>
#include <cstdint>

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
// Where the editor's visualisers read the engine's sample streams, by stream
// id (a stream parameter's value names the id, never an address). The audio
// side only pushes into lock-free rings; reads run on the message thread.
class ISampleStreamSource
{
public:
    virtual ~ISampleStreamSource() = default;
    // Copies up to count of the stream's unread samples into out and gives its
    // rate; false for an id that names no live stream.
    virtual bool ReadStream(std::uint32_t id, float* out, std::size_t count, std::size_t& read, float& sampleRate) = 0;
};
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
