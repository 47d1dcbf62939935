/*
 * Finds image dimensions without decoding and checks the structure of GIF and XML text held in
 * memory. ReadImageSize takes the first 24 bytes, recognises the format by its signature and, for
 * JPEG, walks on through the stream to the frame header; GetImageSize does the same for a named
 * file. CheckGifStructure and XmlNestingDepth are separate scans that share no state with it,
 * meant to run before a full decoder or parser sees the data.
 */
#include "juceveloranlib/src/graphics/ImageHeader.h"

#include <array>
#include <fstream>
#include <limits>

namespace Veloran::JuceVeloranLib
{
namespace
{
using Bytes = std::array<unsigned char, 24>;

// The high byte comes first: 0x01 0x2C gives 300.
std::uint32_t BigEndian16(const Bytes& b, std::size_t at)
{
    return (static_cast<std::uint32_t>(b[at]) << 8) | b[at + 1];
}

std::uint32_t BigEndian32(const Bytes& b, std::size_t at)
{
    return (BigEndian16(b, at) << 16) | BigEndian16(b, at + 2);
}

// The low byte comes first, as in GIF: 0x2C 0x01 gives 300.
std::uint32_t LittleEndian16(const Bytes& b, std::size_t at)
{
    return (static_cast<std::uint32_t>(b[at + 1]) << 8) | b[at];
}

// Tells the markers whose segment holds the image size. 0xC4 lies between them but introduces
// Huffman tables, so it must not match.
bool IsStartOfFrame(unsigned char marker)
{
    switch (marker)
    {
    case 0xC0:
    case 0xC1:
    case 0xC2:
    case 0xC3:
    case 0xC9:
    case 0xCA:
    case 0xCB:
        return true;
    default:
        return false;
    }
}

// Sizes above the int range are no real images; they are refused rather than wrapped.
bool Store(std::uint32_t w, std::uint32_t h, int& width, int& height)
{
    // On refusal width and height are left as they were.
    constexpr auto kMax = static_cast<std::uint32_t>(std::numeric_limits<int>::max());
    if (w > kMax || h > kMax)
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// b[2] and b[3] hold the current marker, b[4] and b[5] its segment length, and in a frame header
// b[7] to b[10] hold height, then width. The caller has already checked that b[2] is 0xFF.
bool ReadJpegSize(std::istream& stream, std::int64_t fileSize, Bytes& b, int& width, int& height)
{
    // Every step moves the offset by at least two bytes, so the walk ends
    // within the file whatever the segment lengths say.
    std::int64_t offset = 2;
    while (!IsStartOfFrame(b[3]))
    {
        // The length counts its own two bytes but not the marker's, hence the 2. A first segment
        // of length 16 at offset 2 puts the next marker at 20.
        offset += static_cast<std::int64_t>(BigEndian16(b, 4)) + 2;
        if (offset + 12 > fileSize)
            return false;
        stream.clear();
        stream.seekg(offset);
        if (!stream.read(reinterpret_cast<char*>(b.data() + 2), 12))
            return false;
        if (b[2] != 0xFF)
            return false;
    }
    return Store(BigEndian16(b, 9), BigEndian16(b, 7), width, height);
}

// A missing end mark gives the end of the text, which finishes the caller's scan.
std::size_t SkipPast(std::string_view text, std::size_t from, std::string_view end)
{
    const std::size_t found = text.find(end, from);
    return found == std::string_view::npos ? text.size() : found + end.size();
}
} // namespace

bool ReadImageSize(std::istream& stream, int& width, int& height)
{
    stream.seekg(0, std::ios::end);
    const std::int64_t fileSize = static_cast<std::int64_t>(stream.tellg());
    // The 24 bytes reach exactly to the end of the height in a PNG header; a shorter file of any
    // format is refused.
    if (!stream || fileSize < 24)
        return false;
    stream.seekg(0);
    Bytes b{};
    if (!stream.read(reinterpret_cast<char*>(b.data()), static_cast<std::streamsize>(b.size())))
        return false;

    if (b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF)
        return ReadJpegSize(stream, fileSize, b, width, height);
    // This is the size of the GIF's screen; the first frame has its own size, which
    // CheckGifStructure reads.
    if (b[0] == 'G' && b[1] == 'I' && b[2] == 'F')
        return Store(LittleEndian16(b, 6), LittleEndian16(b, 8), width, height);
    static constexpr unsigned char kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // The IHDR chunk has to come first, which puts the width at byte 16 and the height at byte 20.
    bool png = b[12] == 'I' && b[13] == 'H' && b[14] == 'D' && b[15] == 'R';
    for (std::size_t i = 0; i < 8 && png; ++i)
        png = b[i] == kPng[i];
    if (png)
        return Store(BigEndian32(b, 16), BigEndian32(b, 20), width, height);
    return false;
}

bool GetImageSize(const std::string& fileName, int& width, int& height)
{
    std::ifstream file(fileName, std::ios::binary);
    if (!file)
        return false;
    return ReadImageSize(file, width, height);
}

// Walks the blocks up to the first image and returns that frame's size. Width and height are
// written before they are checked, so they can hold refused values when the result is false.
bool CheckGifStructure(std::string_view data, std::int64_t maxPixels, int& width, int& height, std::string& problem)
{
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(data[at]); };
    const auto word = [&](std::size_t at) { return static_cast<int>(byte(at) | (byte(at + 1) << 8)); };
    // Skips the sub-blocks that start at position at; false when they run past the data.
    const auto skipSubBlocks = [&](std::size_t& at) {
        for (;;)
        {
            if (at >= data.size())
                return false;
            const std::size_t length = byte(at);
            ++at;
            if (length == 0)
                return true;
            // The step may pass the end of the data; the test at the top of the loop catches that
            // before the next read. Bytes 3, a, b, c, 0 move the position by five.
            at += length;
        }
    };
    if (data.size() < 13 || (data.substr(0, 6) != "GIF87a" && data.substr(0, 6) != "GIF89a"))
    {
        problem = "not a GIF header";
        return false;
    }
    if (word(6) <= 0 || word(8) <= 0)
    {
        problem = "GIF screen of no size";
        return false;
    }
    // The signature takes 6 bytes and the screen descriptor 7, so the first block or the global
    // colour table starts at 13.
    std::size_t at = 13;
    // The low three bits give the table size: 0 means 2 colours or 6 bytes, 7 means 256 colours or
    // 768 bytes. A table running past the data ends the loop as truncated.
    if ((byte(10) & 0x80) != 0)
        at += 3u * (2u << (byte(10) & 7));
    while (at < data.size())
    {
        const unsigned char kind = byte(at++);
        if (kind == 0x21)
        {
            // An extension: its label, then sub-blocks.
            ++at;
            if (!skipSubBlocks(at))
                break;
            continue;
        }
        if (kind != 0x2C)
        {
            problem = kind == 0x3B ? "GIF without an image" : "unknown GIF block";
            return false;
        }
        // The descriptor has nine bytes: left, top, width and height of two bytes each, then the
        // flags.
        if (at + 9 > data.size())
            break;
        width = word(at + 4);
        height = word(at + 6);
        const unsigned char flags = byte(at + 8);
        at += 9;
        if (width <= 0 || height <= 0 || static_cast<std::int64_t>(width) * height > maxPixels)
        {
            problem = "GIF image size " + std::to_string(width) + "x" + std::to_string(height) + " refused";
            return false;
        }
        if ((flags & 0x80) != 0)
            at += 3u * (2u << (flags & 7));
        if (at >= data.size())
            break;
        // The code size precedes the compressed sub-blocks, and values outside 2 to 8 are refused.
        const unsigned char codeSize = byte(at++);
        if (codeSize < 2 || codeSize > 8)
        {
            problem = "GIF code size " + std::to_string(codeSize) + " refused";
            return false;
        }
        if (!skipSubBlocks(at))
            break;
        // Later frames are not decoded; the file must still end with its trailer.
        if (data.back() != 0x3B)
            break;
        return true;
    }
    // Every break above, and a walk that runs out of data, ends here.
    problem = "truncated GIF";
    return false;
}

// Returns the deepest nesting of open tags, or limit + 1 as soon as the limit is passed.
// Self-closing tags add no level: <a><b/><c></c></a> gives 2 and <a/> alone gives 0.
int XmlNestingDepth(std::string_view text, int limit)
{
    int depth = 0;
    int deepest = 0;
    std::size_t i = 0;
    while (i < text.size())
    {
        if (text[i] != '<')
        {
            ++i;
            continue;
        }
        const std::string_view rest = text.substr(i);
        // Comments and CDATA are skipped whole, since tags inside them are only text. Both tests
        // must come before the one for "<!", which would match them as well.
        if (rest.substr(0, 4) == "<!--")
        {
            i = SkipPast(text, i + 4, "-->");
            continue;
        }
        if (rest.substr(0, 9) == "<![CDATA[")
        {
            i = SkipPast(text, i + 9, "]]>");
            continue;
        }
        if (rest.substr(0, 2) == "<?")
        {
            i = SkipPast(text, i + 2, "?>");
            continue;
        }
        if (rest.substr(0, 2) == "<!")
        {
            // A declaration, possibly with an internal subset in brackets.
            int brackets = 0;
            // Declarations inside the brackets contain '>' of their own, so only one outside them
            // ends the declaration.
            for (i += 2; i < text.size(); ++i)
            {
                if (text[i] == '[')
                    ++brackets;
                else if (text[i] == ']')
                    --brackets;
                else if (text[i] == '>' && brackets <= 0)
                    break;
            }
            ++i;
            continue;
        }
        const bool closing = rest.substr(0, 2) == "</";
        // The tag runs to the first '>' outside quoted attribute values.
        char quote = 0;
        std::size_t j = i + 1;
        // Quotes are tracked so that the '>' in <a t="x>y"> does not end the tag early.
        for (; j < text.size(); ++j)
        {
            const char c = text[j];
            if (quote != 0)
            {
                if (c == quote)
                    quote = 0;
            }
            else if (c == '"' || c == '\'')
                quote = c;
            else if (c == '>')
                break;
        }
        const bool selfClosing = j < text.size() && j > i + 1 && text[j - 1] == '/';
        // The depth never falls below zero, so stray closing tags cannot offset later opening
        // ones: </a></a><b> still gives 1.
        if (closing)
            depth = depth > 0 ? depth - 1 : 0;
        else if (!selfClosing)
        {
            ++depth;
            if (depth > deepest)
            {
                deepest = depth;
                if (deepest > limit)
                    return deepest;
            }
        }
        // For a tag that is never closed, j is the text's size, so this ends the loop.
        i = j + 1;
    }
    return deepest;
}
} // namespace Veloran::JuceVeloranLib
