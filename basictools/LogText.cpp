/*
 * Walks text one UTF-8 character at a time, copying what may be shown and spelling other bytes in
 * hex; the whole-string form repeats the single-character step, advancing by the length it
 * answers.
 */
#include "basictools/LogText.h"

#include <utf8.h>

#include <cstdint>

namespace Veloran
{
namespace
{
// Characters that show nothing and change how the text around them reads.
bool IsHiddenFormat(std::uint32_t c)
{
    return c == 0x061C || c == 0x2028 || c == 0x2029 || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF || (c >= 0xE0000 && c <= 0xE007F);
}

void AppendHex(std::string& out, unsigned char c)
{
    static const char kHex[] = "0123456789ABCDEF";
    out += "\\x";
    out += kHex[c >> 4];
    out += kHex[c & 15];
}
} // namespace

// `at` must be below text.size(), as the byte there is read unchecked; the answer is at least 1,
// so a caller's loop always advances.
std::size_t AppendEscapedForLog(std::string& out, std::string_view text, std::size_t at)
{
    const auto c = static_cast<unsigned char>(text[at]);
    if (c >= 0x20 && c < 0x7F)
    {
        out += static_cast<char>(c);
        return 1;
    }
    // A whole character from U+00A0 on as it is.
    const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
    // A character cut short by the end of the text fails here and is escaped bytewise.
    if (length > 0 && length <= text.size() - at)
    {
        const char* begin = text.data() + at;
        if (utf8::is_valid(begin, begin + length))
        {
            const std::uint32_t character = utf8::peek_next(begin, begin + length);
            // U+0085 is valid as C2 85 but below A0, so it becomes "\xC2\x85".
            if (character >= 0xA0 && !IsHiddenFormat(character))
                out.append(begin, length);
            else
            {
                for (std::size_t i = 0; i < length; ++i)
                    AppendHex(out, static_cast<unsigned char>(begin[i]));
            }
            return length;
        }
    }
    // Only the lead byte is used up: E2 41 42 gives "\xE2AB".
    AppendHex(out, c);
    return 1;
}

std::string EscapedForLog(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();)
        at += AppendEscapedForLog(out, text, at);
    return out;
}
} // namespace Veloran
