#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace Veloran::JuceVeloranLib
{
// The text as a hardware display can show it: bytes below 80h stay, every
// byte of 80h or more becomes '?', a whole UTF-8 character giving one '?'.
// The result never holds a byte that would break a system exclusive message.
std::string ToDisplayText(std::string_view text);
std::string ToDisplayText(const std::uint8_t* bytes, std::size_t size);

// The display payload: per line, in line-number order, a byte with the line
// number, the line text and a zero byte. Line 1 longer than 14 characters is
// cut to 16, line 2 longer than 14 to 15; other lines are taken whole. Cuts
// fall between UTF-8 characters, and zero bytes inside a text are left out
// (they would end its field early).
std::string BuildDisplayPayload(const std::map<int, std::string>& lines);

// The first count UTF-8 characters of a text (a byte that starts no whole
// character counts as one).
std::string FirstCharacters(std::string_view text, std::size_t count);
std::size_t CharacterCount(std::string_view text);
// The text centred in width characters: cut to width when longer, else
// padded with half the spare room on each side, the odd space at the end.
std::string CenterText(std::string_view text, std::size_t width);

// One parameter as a display shows it: line 1 its name, line 2 its value,
// field 3 the full name, field 4 an icon.
struct ParameterDisplayEntry
{
    std::string mValueText;
    std::string mName;
    // Shown by wider displays in place of the name when not empty.
    std::string mLongName;
    // Marks the value with a leading '*'.
    bool mModified = false;
};
// The display payload of a parameter: the name (14 characters at most) and
// the value (16), each centred between '<' and '>' when bracketed; icon code
// 0 adds no icon field.
std::string FormatParameterDisplay(const ParameterDisplayEntry& entry, bool bracketName, bool bracketValue,
                                   std::uint8_t iconCode);
} // namespace Veloran::JuceVeloranLib
