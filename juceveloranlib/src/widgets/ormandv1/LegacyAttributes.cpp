/*
 * Parses the leading integer of an attribute's text by hand, so that trailing text is ignored and
 * malformed input gives 0 instead of an error.
 */
#include "juceveloranlib/src/widgets/ormandv1/LegacyAttributes.h"

#include <cctype>
#include <limits>

namespace Veloran::JuceVeloranLib::Legacy
{
int LeadingInteger(const XmlTools::Attribute* attribute, int fallback)
{
    if (attribute == nullptr)
        return fallback;
    const std::string text(attribute->value(), attribute->value_size());
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])) != 0)
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    long long value = 0;
    // Saturates instead of overflowing on a long run of digits.
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) != 0; ++i)
        if (value < std::numeric_limits<int>::max())
            value = value * 10 + (text[i] - '0');
    // Clamped before the sign is applied, so the lowest result is -2147483647.
    if (value > std::numeric_limits<int>::max())
        value = std::numeric_limits<int>::max();
    return static_cast<int>(negative ? -value : value);
}

bool LeadingFlag(const XmlTools::Attribute* attribute, bool fallback)
{
    if (attribute == nullptr)
        return fallback;
    // The fallback covers only a missing attribute. A present "true" or "2" is off, while " +1"
    // and "1px" are on.
    return LeadingInteger(attribute, 0) == 1;
}
} // namespace Veloran::JuceVeloranLib::Legacy
