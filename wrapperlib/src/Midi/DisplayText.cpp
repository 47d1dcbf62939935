/*
 * Reduces text to 7-bit characters and packs numbered lines into the byte string a display
 * receives. The string_view overload forwards to the byte overload, which writes one '?' per
 * non-ASCII character and asks CharacterLength how far to advance. BuildDisplayPayload does no
 * such conversion, so lines must be converted before they reach it.
 */
#include "wrapperlib/src/Midi/DisplayText.h"

namespace Veloran::WrapperLib
{
namespace
{
// The length of the well-formed UTF-8 character starting at bytes[k]; 0 when
// it is no lead byte or its continuation bytes are missing.
std::size_t CharacterLength(const std::uint8_t* bytes, std::size_t size, std::size_t k)
{
    const std::uint8_t lead = bytes[k];
    std::size_t length = 0;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4;
    else
        return 0;
    // k is below size here, so the subtraction cannot wrap; the check keeps the loop below inside
    // the buffer.
    if (size - k < length)
        return 0;
    for (std::size_t n = 1; n < length; ++n)
        if ((bytes[k + n] & 0xC0) != 0x80)
            return 0;
    return length;
}
} // namespace

std::string ToDisplayText(const std::uint8_t* bytes, std::size_t size)
{
    std::string text;
    text.reserve(size);
    std::size_t k = 0;
    while (k < size)
    {
        if (bytes[k] < 0x80)
        {
            text.push_back(static_cast<char>(bytes[k]));
            ++k;
            continue;
        }
        text.push_back('?');
        const std::size_t length = CharacterLength(bytes, size, k);
        // A malformed byte advances by one, so the loop still ends: C3 A9 gives one '?', while C3
        // followed by 'A' gives '?' and then 'A'.
        k += length != 0 ? length : 1;
    }
    return text;
}

std::string ToDisplayText(std::string_view text)
{
    return ToDisplayText(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

std::string BuildDisplayPayload(const std::map<int, std::string>& lines)
{
    std::string payload;
    for (const auto& [number, line] : lines)
    {
        std::string text = line;
        if (number == 1 && text.size() > 14)
            text.resize(std::min<std::size_t>(text.size(), 16));
        else if (number == 2 && text.size() > 14)
            text.resize(15);
        payload.push_back(static_cast<char>(number & 0x7F));
        payload += text;
        payload.push_back('\0');
    }
    return payload;
}
} // namespace Veloran::WrapperLib
