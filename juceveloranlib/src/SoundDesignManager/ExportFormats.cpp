/*
 * Turns text into CSV fields and YAML scalars, leaving it alone where it can stand as it is and
 * quoting it otherwise. For YAML, a plain-scalar test decides first, and text that fails it goes
 * through a byte-by-byte escape pass. Both steps depend on the same UTF-8 check: the test refuses
 * malformed text, and the pass uses the result to choose between copying and escaping bytes from
 * 0x80 up. No state is kept between calls.
 */
#include "juceveloranlib/src/SoundDesignManager/ExportFormats.h"

#include <cstdint>
#include <cstdio>

namespace Veloran::JuceVeloranLib::SoundDesignManager
{
std::string CsvField(std::string_view text)
{
    if (text.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(text);
    std::string quoted = "\"";
    for (const char c : text)
    {
        // An inner quote is emitted twice so that a reader does not take it for the end of the
        // field: a"b,c becomes "a""b,c".
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

// The lead byte gives the length and the first payload bits, and each continuation byte adds six
// more. E2 82 AC yields 0x2, then 0x82, then 0x20AC. Empty text counts as valid.
bool IsValidUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size())
    {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        std::uint32_t point = 0;
        if (c < 0x80)
        {
            ++i;
            continue;
        }
        if ((c & 0xE0) == 0xC0)
        {
            length = 2;
            point = c & 0x1F;
        }
        else if ((c & 0xF0) == 0xE0)
        {
            length = 3;
            point = c & 0x0F;
        }
        else if ((c & 0xF8) == 0xF0)
        {
            length = 4;
            point = c & 0x07;
        }
        else
            return false;
        // Has to precede the loop below, which reads up to text[i + length - 1]; a sequence cut
        // off by the end of the text is refused here.
        if (i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k)
        {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            point = (point << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past Unicode.
        static const std::uint32_t kLowest[5] = {0, 0, 0x80, 0x800, 0x10000};
        // The table is indexed by sequence length. C0 80 decodes to 0 in two bytes, below the
        // minimum of 0x80, so it is refused as overlong.
        if (point < kLowest[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

namespace
{
bool IsIndicator(char c)
{
    static const std::string_view kIndicators = "-?:,[]{}#&*!|>'\"%@`";
    return kIndicators.find(c) != std::string_view::npos;
}

// Characters a YAML reader may refuse or fold in a plain scalar: controls,
// DEL, the byte-order mark and the Unicode line breaks.
bool HasUnsafeCharacters(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F)
            return true;
        if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0)
            return true; // C1 controls and NEL
        if (c == 0xEF && text.substr(i, 3) == "\xEF\xBB\xBF")
            return true;
        if (c == 0xE2 && (text.substr(i, 3) == "\xE2\x80\xA8" || text.substr(i, 3) == "\xE2\x80\xA9"))
            return true;
        if (c == 0xEF && (text.substr(i, 3) == "\xEF\xBF\xBE" || text.substr(i, 3) == "\xEF\xBF\xBF"))
            return true; // not characters: a reader refuses them
    }
    return false;
}

bool IsPlainSafe(std::string_view text)
{
    // Empty text is settled first because front() below needs at least one character.
    if (text.empty())
        return true;
    if (!IsValidUtf8(text) || HasUnsafeCharacters(text))
        return false;
    if (IsIndicator(text.front()) || text.front() == ' ')
        return false;
    if (text.find(": ") != std::string_view::npos || text.find(" #") != std::string_view::npos)
        return false;
    // A colon at the end, also before the blanks a reader drops.
    const std::size_t last = text.find_last_not_of(' ');
    // `last` is a real position here: the text is not empty and the test above has ruled out a
    // leading blank.
    if (text[last] == ':')
        return false;
    // A document marker alone on the line.
    if (text.substr(0, 3) == "---" || text.substr(0, 3) == "...")
        return false;
    return true;
}

void AppendEscape(std::string& out, std::uint32_t point)
{
    char buffer[12];
    if (point <= 0xFF)
        std::snprintf(buffer, sizeof buffer, "\\x%02X", static_cast<unsigned>(point));
    else
        std::snprintf(buffer, sizeof buffer, "\\u%04X", static_cast<unsigned>(point));
    out += buffer;
}
} // namespace

std::string YamlScalar(std::string_view text)
{
    if (IsPlainSafe(text))
        return std::string(text);
    const bool utf8 = IsValidUtf8(text);
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const auto c = static_cast<unsigned char>(text[i]);
        switch (c)
        {
        case '"':
            out += "\\\"";
            continue;
        case '\\':
            out += "\\\\";
            continue;
        case '\n':
            out += "\\n";
            continue;
        case '\t':
            out += "\\t";
            continue;
        case '\r':
            out += "\\r";
            continue;
        default:
            break;
        }
        // In malformed text each byte from 0x80 up is escaped on its own, so a lone E9 becomes
        // \xE9. The multi-byte tests below therefore only match in valid UTF-8.
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && !utf8))
        {
            AppendEscape(out, c);
            continue;
        }
        if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0)
        {
            // For a C2 lead the code point equals the second byte: C2 85 is U+0085, written as
            // \x85. The extra increment skips that byte.
            AppendEscape(out, static_cast<unsigned char>(text[i + 1]));
            ++i;
            continue;
        }
        if (text.substr(i, 3) == "\xEF\xBB\xBF")
        {
            AppendEscape(out, 0xFEFF);
            // Two here plus the loop's own increment pass over the three bytes of the character.
            i += 2;
            continue;
        }
        if (text.substr(i, 3) == "\xE2\x80\xA8" || text.substr(i, 3) == "\xE2\x80\xA9")
        {
            AppendEscape(out, text[i + 2] == '\xA8' ? 0x2028 : 0x2029);
            i += 2;
            continue;
        }
        if (text.substr(i, 3) == "\xEF\xBF\xBE" || text.substr(i, 3) == "\xEF\xBF\xBF")
        {
            AppendEscape(out, text[i + 2] == '\xBE' ? 0xFFFE : 0xFFFF);
            i += 2;
            continue;
        }
        out += static_cast<char>(c);
    }
    out += '"';
    return out;
}
} // namespace Veloran::JuceVeloranLib::SoundDesignManager
