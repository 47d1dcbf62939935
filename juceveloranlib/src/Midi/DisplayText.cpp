/*
 * Lays out texts as the fields of a hardware display and does the character arithmetic this needs.
 * CharacterLength finds where a multi-byte UTF-8 character ends; ToDisplayText, CharacterCount and
 * FirstCharacters walk a text with it and move one byte on where it gives 0, so they advance on
 * malformed input too. BuildDisplayPayload and FormatParameterDisplay cut by characters and write
 * each field as number, text and zero byte. Neither calls ToDisplayText, so their payloads keep
 * the UTF-8 bytes of the texts.
 */
#include "juceveloranlib/src/Midi/DisplayText.h"

#include <algorithm>

namespace Veloran::JuceVeloranLib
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
    // k is below size in the callers, so the subtraction can't wrap. With E2 82 at the very end, 2
    // bytes remain of the 3 needed and the result is 0.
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
        // C3 A9 moves k by 2 and gives one '?'; a truncated E2 82 gives 0 twice and so two '?'.
        const std::size_t length = CharacterLength(bytes, size, k);
        k += length != 0 ? length : 1;
    }
    return text;
}

std::string ToDisplayText(std::string_view text)
{
    return ToDisplayText(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

std::size_t CharacterCount(std::string_view text)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    std::size_t count = 0;
    for (std::size_t k = 0; k < text.size(); ++count)
    {
        const std::size_t length = CharacterLength(bytes, text.size(), k);
        // ASCII bytes are no lead bytes either, so they take the one-byte step as well.
        k += length != 0 ? length : 1;
    }
    return count;
}

std::string FirstCharacters(std::string_view text, std::size_t count)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    std::size_t k = 0;
    for (std::size_t n = 0; n < count && k < text.size(); ++n)
    {
        const std::size_t length = bytes[k] < 0x80 ? 1 : CharacterLength(bytes, text.size(), k);
        k += length != 0 ? length : 1;
    }
    return std::string(text.substr(0, k));
}

std::string CenterText(std::string_view text, std::size_t width)
{
    std::string centred = FirstCharacters(text, width);
    const std::size_t length = CharacterCount(centred);
    // Can't wrap: the cut above leaves at most width characters. For 5 characters in 16 the spare
    // is 11: 5 spaces on each side, then one more at the end.
    const std::size_t spare = width - length;
    if (spare >= 2)
        centred = std::string(spare / 2, ' ') + centred + std::string(spare / 2, ' ');
    if (spare % 2 == 1)
        centred.push_back(' ');
    return centred;
}

std::string BuildDisplayPayload(const std::map<int, std::string>& lines)
{
    std::string payload;
    for (const auto& [number, line] : lines)
    {
        std::string text = line;
        text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
        const std::size_t count = CharacterCount(text);
        if (number == 1 && count > 16)
            text = FirstCharacters(text, 16);
        else if (number == 2 && count > 14)
            text = FirstCharacters(text, 15);
        payload.push_back(static_cast<char>(number & 0x7F));
        payload += text;
        payload.push_back('\0');
    }
    return payload;
}

std::string FormatParameterDisplay(const ParameterDisplayEntry& entry, bool bracketName, bool bracketValue,
                                   std::uint8_t iconCode)
{
    std::string name = CharacterCount(entry.mName) < 15 ? entry.mName : FirstCharacters(entry.mName, 14);
    if (bracketName)
        name = "<" + CenterText(name, 14) + ">";
    // The '*' counts towards the 16 characters. When bracketed, CenterText cuts to 14 so that the
    // brackets fit into 16 again.
    std::string value = FirstCharacters((entry.mModified ? "*" : "") + entry.mValueText, 16);
    if (bracketValue && !value.empty())
        value = "<" + CenterText(value, 14) + ">";
    else
        value = CenterText(value, 16);
    // Without a long name, field 3 repeats field 1, brackets included.
    std::map<int, std::string> fields = {{1, name}, {2, value}, {3, entry.mLongName.empty() ? name : entry.mLongName}};
    if (iconCode != 0)
        fields[4] = std::string("i") + static_cast<char>(iconCode);
    // Fields of the parameter are cut by their own rules above, not the field set's.
    std::string payload;
    for (auto& [key, text] : fields)
    {
        text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
        payload.push_back(static_cast<char>(key));
        payload += text;
        payload.push_back('\0');
    }
    return payload;
}
} // namespace Veloran::JuceVeloranLib
