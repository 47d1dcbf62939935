#pragma once

// The plug-in chunk of a VST 3 plug-in: the controller state's length n
// (32 bits, little-endian), the n bytes of the state, then 56 bytes that
// nothing reads, written as zeros. A chunk is read only when it holds the
// length field and every byte the field names.

#include <cstdint>

namespace Vantrel
{
constexpr std::uint32_t kPluginStateTrailer = 56;
constexpr std::uint32_t kPluginStateOverhead = 4 + kPluginStateTrailer;

// The chunk's size for a state of n bytes; false when it would not fit 32 bits.
bool PluginStateChunkSize(std::uint64_t n, std::uint32_t& size);
// Writes the chunk into data, which has room bytes; false when it does not fit.
bool WritePluginStateChunk(const void* state, std::uint32_t n, void* data, std::uint32_t room);
// The state inside a chunk of size bytes; false for a damaged chunk.
bool ReadPluginStateChunk(const void* data, std::uint32_t size, const unsigned char*& state, std::uint32_t& n);
} // namespace Vantrel
