/*
 * Resolves typed values from an XML element and its predefined style. The constructor looks the
 * style up once, and the readers hand the same node and style pair to the parsing helpers. A
 * missing attribute gives the caller's fallback, or an empty list from FloatList. Float and
 * FloatList add checks of their own and throw a CException that names the attribute.
 */
#include "juceveloranlib/src/widgets/tracers/TracerAttributes.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/graphics/AttributeReading.h"

#include <charconv>
#include <cmath>

namespace Veloran::JuceVeloranLib::TracerAttributes
{
namespace UI = DeclarativeUI;

namespace
{
const char* const kSource = "juceveloranlib/src/widgets/tracers/TracerAttributes";

// Strips blanks, tabs and line ends from both sides: " 0.5" has begin 1 and end 3, so three
// characters remain. Text made of these characters alone gives an empty string.
std::string Trimmed(const std::string& text)
{
    const auto begin = text.find_first_not_of(" \t\r\n");
    // Without this return, substr would get npos as its start and throw std::out_of_range.
    if (begin == std::string::npos)
        return std::string();
    const auto end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}
} // namespace

// The nodes and the context are kept as pointers and a reference, so a Reader must not outlive the
// parsed document or the build context.
Reader::Reader(const XmlTools::Node* node, const std::string& owner, UI::UIBuilderContext& context)
    : mNode(node), mStyle(UI::GetPredefinedStyle(node, context)), mOwner(owner), mContext(context)
{}

float Reader::Float(const char* name, float fallback, float maximum) const
{
    const float value =
        UI::GetAttributeOrDefault<float>(name, mNode, mStyle, fallback, mContext.mNumericConstants, maximum);
    // A NaN compares false with any bound, so a maximum alone cannot be relied on to stop it.
    if (!std::isfinite(value))
        throw CException(std::string("attribute ") + name + " is not a finite number", kSource, __LINE__);
    return value;
}

std::uint64_t Reader::Count(const char* name, std::uint64_t fallback) const
{
    return UI::GetAttributeOrDefault<std::uint64_t>(name, mNode, mStyle, fallback, mContext.mNumericConstants);
}

bool Reader::Flag(const char* name, bool fallback) const
{
    const XmlTools::Attribute* attribute = UI::FindAttribute(name, mNode, mStyle);
    if (attribute == nullptr)
        return fallback;
    return AttributeReading::FlagOrConstant(attribute, std::string(UI::NameOf(mNode)), mContext, mOwner);
}

bool Reader::NumberFlag(const char* name, bool fallback) const
{
    return UI::GetAttributeOrDefault<bool>(name, mNode, mStyle, fallback, mContext.mNumericConstants);
}

juce::Colour Reader::Colour(const char* name, juce::Colour fallback) const
{
    const XmlTools::Attribute* attribute = UI::FindAttribute(name, mNode, mStyle);
    if (attribute == nullptr)
        return fallback;
    return juce::Colour(UI::ColourFromString(mContext, UI::ValueOf(attribute)));
}

std::string Reader::Text(const char* name, const std::string& fallback) const
{
    return UI::GetAttributeOrDefault(name, mNode, mStyle, fallback, mContext.mStringConstants);
}

std::vector<float> Reader::FloatList(const char* name) const
{
    std::vector<float> values;
    const XmlTools::Attribute* attribute = UI::FindAttribute(name, mNode, mStyle);
    if (attribute == nullptr)
        return values;
    const std::string text = UI::SubstituteConstants(UI::ValueOf(attribute), mContext.mStringConstants);
    // Blank text means no values; past this point an empty item is an error.
    if (Trimmed(text).empty())
        return values;
    std::size_t start = 0;
    // The <= lets a trailing comma be noticed: for "1," start becomes 2, equal to the size, and
    // the extra round reads an empty item and throws.
    while (start <= text.size())
    {
        const std::size_t comma = text.find(',', start);
        const std::string item =
            Trimmed(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        float value = 0.0f;
        const auto result = std::from_chars(item.data(), item.data() + item.size(), value);
        // from_chars stops at the first character it cannot use and also accepts "inf" and "nan",
        // so "1.5x" is refused by the pointer test and the other two by isfinite.
        if (item.empty() || result.ec != std::errc() || result.ptr != item.data() + item.size() ||
            !std::isfinite(value))
            throw CException("Cannot convert " + item + " to float in attribute " + name, kSource, __LINE__);
        values.push_back(value);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return values;
}
} // namespace Veloran::JuceVeloranLib::TracerAttributes
