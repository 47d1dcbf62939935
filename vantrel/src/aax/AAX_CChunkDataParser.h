#pragma once

// The controls-state chunk's data: every parameter's normalised value by
// identifier. Layout, little-endian: the magic 'ccst', the entry count, then
// per entry the identifier's length (16 bits, 1 to 255), its bytes and the
// value as a 64-bit float. A reader takes a chunk only when every entry is
// whole, every value lies in 0..1 and nothing follows the last entry.

#include "vantrel/src/aax/AAX.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class AAX_CChunkDataParser
{
public:
    static constexpr AAX_CTypeID kMagic = AAX_FourCC('c', 'c', 's', 't');
    static constexpr std::int32_t kChunkVersion = 1;
    static constexpr std::size_t kMaxIdentifierLength = 255;

    using Entries = std::vector<std::pair<std::string, double>>;

    void Begin(std::uint32_t count);
    void AddDouble(const std::string& identifier, double value);
    std::int32_t GetChunkVersion() const { return kChunkVersion; }
    const std::vector<unsigned char>& GetData() const { return mData; }

    // Reads a chunk's data; false (and what is wrong in error) for any damage.
    static bool Parse(const void* data, std::size_t size, Entries& entries, std::string* error = nullptr);

private:
    void PutU32(std::uint32_t value);
    std::vector<unsigned char> mData;
};
