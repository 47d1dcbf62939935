#include "vantrel/src/aax/AAX_CChunkDataParser.h"

#include <algorithm>
#include <cmath>
#include <cstring>

void AAX_CChunkDataParser::PutU32(std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        mData.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

void AAX_CChunkDataParser::Begin(std::uint32_t count)
{
    mData.clear();
    PutU32(kMagic);
    PutU32(count);
}

void AAX_CChunkDataParser::AddDouble(const std::string& identifier, double value)
{
    const std::size_t length = std::min(identifier.size(), kMaxIdentifierLength);
    mData.push_back(static_cast<unsigned char>(length & 0xFF));
    mData.push_back(static_cast<unsigned char>(length >> 8));
    mData.insert(mData.end(), identifier.begin(), identifier.begin() + static_cast<std::ptrdiff_t>(length));
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 8; ++i)
        mData.push_back(static_cast<unsigned char>(bits >> (8 * i)));
}

bool AAX_CChunkDataParser::Parse(const void* data, std::size_t size, Entries& entries, std::string* error)
{
    const auto fail = [&](const char* why) {
        if (error != nullptr)
            *error = why;
        entries.clear();
        return false;
    };
    entries.clear();
    if (data == nullptr)
        return fail("no data");
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::size_t at = 0;
    const auto u32 = [&](std::uint32_t& value) {
        if (size - at < 4)
            return false;
        value = 0;
        for (int i = 0; i < 4; ++i)
            value |= static_cast<std::uint32_t>(bytes[at + static_cast<std::size_t>(i)]) << (8 * i);
        at += 4;
        return true;
    };
    std::uint32_t magic = 0, count = 0;
    if (!u32(magic) || magic != kMagic)
        return fail("not a controls state");
    if (!u32(count))
        return fail("truncated header");
    // The smallest entry takes 11 bytes: no count beyond what the data can hold.
    if (count > (size - at) / 11)
        return fail("entry count larger than the data");
    entries.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        if (size - at < 2)
            return fail("truncated entry");
        const std::size_t length = static_cast<std::size_t>(bytes[at]) | (static_cast<std::size_t>(bytes[at + 1]) << 8);
        at += 2;
        if (length == 0 || length > kMaxIdentifierLength)
            return fail("bad identifier length");
        if (size - at < length + 8)
            return fail("truncated entry");
        std::string identifier(reinterpret_cast<const char*>(bytes + at), length);
        at += length;
        std::uint64_t bits = 0;
        for (int b = 0; b < 8; ++b)
            bits |= static_cast<std::uint64_t>(bytes[at + static_cast<std::size_t>(b)]) << (8 * b);
        at += 8;
        double value = 0.0;
        std::memcpy(&value, &bits, sizeof value);
        if (!std::isfinite(value) || value < 0.0 || value > 1.0)
            return fail("value outside 0..1");
        entries.emplace_back(std::move(identifier), value);
    }
    if (at != size)
        return fail("data after the last entry");
    return true;
}
