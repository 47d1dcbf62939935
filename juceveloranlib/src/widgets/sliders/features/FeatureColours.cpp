/*
 * Turns the text of a colour slot into a colour by reading it digit by digit, refusing the whole
 * text at the first character that is not hexadecimal.
 */
#include "juceveloranlib/src/widgets/sliders/features/FeatureColours.h"

#include <cstdint>

namespace Veloran::JuceVeloranLib::FeatureColours
{
std::optional<juce::Colour> ParseSlotColour(const std::string& text)
{
    std::size_t at = 0;
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        at = 2;
    // "0x" alone leaves no digits and is refused. Eight digits are exactly 32 bits, so the shifts
    // below lose nothing; shorter texts fill from the right, so "FF8000" has alpha 0.
    const std::size_t digits = text.size() - at;
    if (digits == 0 || digits > 8)
        return std::nullopt;
    std::uint32_t value = 0;
    for (; at < text.size(); ++at)
    {
        const char c = text[at];
        std::uint32_t digit = 0;
        if (c >= '0' && c <= '9')
            digit = static_cast<std::uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<std::uint32_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<std::uint32_t>(c - 'A' + 10);
        else
            return std::nullopt;
        value = (value << 4u) | digit;
    }
    return juce::Colour(value);
}
} // namespace Veloran::JuceVeloranLib::FeatureColours
