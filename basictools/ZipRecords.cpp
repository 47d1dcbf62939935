#include "basictools/ZipRecords.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace Veloran
{
namespace
{
constexpr char kSignature[] = "PK\x06\x06";
constexpr std::size_t kSignatureBytes = 4;
// The size field follows the signature; what it counts starts after it.
constexpr std::size_t kSizeFieldBytes = 8;
constexpr std::uint64_t kFixedPartBytes = 44;

std::uint64_t ReadLittleEndian64(const char* bytes)
{
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[i]);
    return value;
}
} // namespace

bool Zip64RecordsFit(std::istream& in)
{
    in.clear();
    const std::streampos start = in.tellg();
    in.seekg(0, std::ios::end);
    const std::streamoff end = in.tellg();
    if (end < 0)
    {
        in.clear();
        in.seekg(start);
        return false;
    }
    const auto total = static_cast<std::uint64_t>(end);

    bool fits = true;
    constexpr std::size_t kChunk = 64 * 1024;
    // Each window overlaps the next by a signature and its size field, so no
    // record is split unseen.
    constexpr std::size_t kOverlap = kSignatureBytes + kSizeFieldBytes - 1;
    std::string window;
    std::uint64_t windowStart = 0;
    in.seekg(0);
    while (fits)
    {
        std::string chunk(kChunk, '\0');
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        chunk.resize(static_cast<std::size_t>(in.gcount()));
        const bool last = chunk.empty() || !in;
        window += chunk;
        const std::size_t scanUpTo = last ? window.size() : window.size() - std::min(window.size(), kOverlap);
        for (std::size_t pos = window.find(kSignature, 0, kSignatureBytes); pos != std::string::npos && pos < scanUpTo;
             pos = window.find(kSignature, pos + 1, kSignatureBytes))
        {
            const std::uint64_t at = windowStart + pos;
            const std::uint64_t after = at + kSignatureBytes + kSizeFieldBytes;
            if (after > total || pos + kSignatureBytes + kSizeFieldBytes > window.size())
            {
                fits = false;
                break;
            }
            const std::uint64_t size = ReadLittleEndian64(window.data() + pos + kSignatureBytes);
            if (size < kFixedPartBytes || size > total - after)
            {
                fits = false;
                break;
            }
        }
        if (last)
            break;
        window.erase(0, scanUpTo);
        windowStart += scanUpTo;
    }
    in.clear();
    in.seekg(start);
    return fits;
}
} // namespace Veloran
