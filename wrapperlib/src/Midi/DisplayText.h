#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace Veloran::WrapperLib
{
// The text as a hardware display can show it: bytes below 80h stay, every
// byte of 80h or more becomes '?', a whole UTF-8 character giving one '?'.
// The result never holds a byte that would break a system exclusive message.
std::string ToDisplayText(std::string_view text);
std::string ToDisplayText(const std::uint8_t* bytes, std::size_t size);

// The display payload: per line, in line-number order, a byte with the line
// number, the line text and a zero byte. Line 1 longer than 14 characters is
// cut to 16, line 2 longer than 14 to 15; other lines are taken whole.
std::string BuildDisplayPayload(const std::map<int, std::string>& lines);
} // namespace Veloran::WrapperLib
