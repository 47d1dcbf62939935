/*
 * Builds and splits slot-prefixed parameter names and reads version strings. GetSlotParamName and
 * SplitSlotParamName are inverses for slots above 0. ParseVersionNumbers cuts the text at its dots
 * and leaves the digits to LeadingInteger. Numbers too large are held at a bound and never
 * overflow.
 */
#include "wrapperlib/src/Params/ParamHelpers.h"

#include "wrapperlib/src/Params/ParamId.h"

#include <cmath>
#include <limits>

namespace Veloran::WrapperLib
{
std::string GetSlotParamName(std::uint32_t slot, const std::string& name)
{
    // Slot 0 names carry no prefix; slot 2 turns "Gain" into "_Slot2_Gain".
    if (slot == 0)
        return name;
    return "_Slot" + std::to_string(slot) + "_" + name;
}

std::optional<SlotParamName> SplitSlotParamName(std::string_view text)
{
    static constexpr std::string_view kPrefix = "_Slot";
    if (text.substr(0, kPrefix.size()) != kPrefix)
        return std::nullopt;
    std::size_t pos = kPrefix.size();
    while (pos < text.size() && (text[pos] == ' ' || (text[pos] >= '\t' && text[pos] <= '\r')))
        ++pos;
    if (pos < text.size() && text[pos] == '+')
        ++pos;
    const std::size_t digitsStart = pos;
    std::uint64_t number = 0;
    // Digits past the bound are still consumed, so that pos ends on the underscore checked below.
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos)
    {
        // Saturates: such a slot is refused by every caller anyway.
        if (number < (std::uint64_t{1} << 40))
            number = number * 10 + static_cast<std::uint64_t>(text[pos] - '0');
    }
    // Refuses "_Slot_x" (no digits) and "_Slot2" (no underscore), but "_Slot2_" passes with an
    // empty name.
    if (pos == digitsStart || pos >= text.size() || text[pos] != '_')
        return std::nullopt;
    return SlotParamName{number, std::string(text.substr(pos + 1))};
}

namespace
{
// Leading-integer conversion as atoi does it in the "C" locale: leading
// blanks, an optional sign, digits; stops at the first other character. Values
// beyond 32 bits saturate instead of being undefined.
std::int32_t LeadingInteger(std::string_view text)
{
    std::size_t pos = 0;
    while (pos < text.size() && (text[pos] == ' ' || (text[pos] >= '\t' && text[pos] <= '\r')))
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
    {
        negative = text[pos] == '-';
        ++pos;
    }
    // 2^31, the magnitude of the lowest 32-bit integer. A negative number may reach it; a positive
    // one ends one lower, at 2147483647.
    constexpr std::int64_t kLimit = std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1;
    std::int64_t magnitude = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos)
    {
        magnitude = magnitude * 10 + (text[pos] - '0');
        if (magnitude > kLimit)
            magnitude = kLimit;
    }
    if (negative)
        return static_cast<std::int32_t>(-magnitude);
    return static_cast<std::int32_t>(magnitude >= kLimit ? kLimit - 1 : magnitude);
}
} // namespace

VersionNumbers ParseVersionNumbers(std::string_view text)
{
    VersionNumbers result;
    result.mMajor = LeadingInteger(text);
    const std::size_t firstDot = text.find('.');
    if (firstDot == std::string_view::npos)
        return result;
    // LeadingInteger stops at the next dot, so the tail needs no cutting: "1.4.2" passes "4.2"
    // here and gives 4.
    result.mMinor = LeadingInteger(text.substr(firstDot + 1));
    const std::size_t secondDot = text.find('.', firstDot + 1);
    if (secondDot != std::string_view::npos)
        result.mPatch = LeadingInteger(text.substr(secondDot + 1));
    return result;
}
} // namespace Veloran::WrapperLib
