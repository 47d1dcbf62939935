/*
 * Packs a state into a chunk and finds it again inside one, with the length handled byte by byte
 * so that the layout does not depend on the machine's byte order. Writing checks the room against
 * the same size calculation that callers use. Reading copies nothing: the state it returns points
 * into the caller's chunk and lives only as long as that does.
 */
#include "vantrel/src/vst3/PluginStateChunk.h"

#include <cstring>
#include <limits>

namespace Vantrel
{
bool PluginStateChunkSize(std::uint64_t n, std::uint32_t& size)
{
    // The subtraction keeps the test itself from wrapping: the largest n accepted is 0xFFFFFFFF -
    // 60 = 0xFFFFFFC3.
    if (n > std::numeric_limits<std::uint32_t>::max() - kPluginStateOverhead)
        return false;
    size = static_cast<std::uint32_t>(n) + kPluginStateOverhead;
    return true;
}

bool WritePluginStateChunk(const void* state, std::uint32_t n, void* data, std::uint32_t room)
{
    std::uint32_t size = 0;
    if (data == nullptr || (state == nullptr && n > 0) || !PluginStateChunkSize(n, size) || room < size)
        return false;
    auto* bytes = static_cast<unsigned char*>(data);
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<unsigned char>(n >> (8 * i));
    // A null state is allowed when n is 0, and memcpy must not be given one even for no bytes.
    if (n > 0)
        std::memcpy(bytes + 4, state, n);
    std::memset(bytes + 4 + n, 0, kPluginStateTrailer);
    return true;
}

bool ReadPluginStateChunk(const void* data, std::uint32_t size, const unsigned char*& state, std::uint32_t& n)
{
    state = nullptr;
    n = 0;
    if (data == nullptr || size < 4)
        return false;
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::uint32_t length = 0;
    for (int i = 0; i < 4; ++i)
        length |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
    // size is at least 4 here, so size - 4 cannot wrap. The trailer is not asked for.
    if (length > size - 4)
        return false;
    state = bytes + 4;
    n = length;
    return true;
}
} // namespace Vantrel
