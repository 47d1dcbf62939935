/*
 * Turns named lists of floats into text lines and back, and converts float lists to and from raw
 * data blocks. Parse reads what Format writes, and both use kSeparator to split name from values;
 * between values Parse looks for the bare comma and lets Trimmed remove the space. Numbers go
 * through to_chars and from_chars, which ignore the locale, so a decimal comma can't get mixed up
 * with the separator.
 */
#include "juceveloranlib/src/widgets/shapes/DispersionFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace Veloran::JuceVeloranLib::DispersionFile
{
namespace
{
constexpr const char* kSeparator = " : ";
constexpr const char* kValueSeparator = ", ";

std::string Fixed(float value)
{
    // The largest float has 39 digits before the point; with a sign, the point and six decimals
    // that makes 47 characters, so 64 hold any finite value. to_chars writes no terminator, hence
    // the string ends at result.ptr.
    char text[64];
    const auto result =
        std::to_chars(text, text + sizeof text, static_cast<double>(value), std::chars_format::fixed, 6);
    return result.ec == std::errc() ? std::string(text, result.ptr) : std::string("0.000000");
}

std::string Trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

bool ReadFloat(const std::string& text, float& value)
{
    const std::string item = Trimmed(text);
    if (item.empty())
        return false;
    const char* begin = item.c_str();
    // from_chars takes no leading '+'.
    if (*begin == '+')
        ++begin;
    const char* end = item.c_str() + item.size();
    double parsed = 0.0;
    const auto result = std::from_chars(begin, end, parsed);
    // The number must fill the whole item: "0.5x" stops short of end and is refused, as are "inf"
    // and "nan".
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(parsed))
        return false;
    value = static_cast<float>(parsed);
    return std::isfinite(value);
}
} // namespace

std::string FormatValue(float value)
{
    return Fixed(value);
}

std::string Format(const std::vector<Block>& blocks)
{
    std::string text;
    for (const auto& [name, values] : blocks)
    {
        text += name + kSeparator;
        for (std::size_t i = 0; i < values.size(); ++i)
            text += (i == 0 ? "" : kValueSeparator) + Fixed(values[i]);
        text += "\n";
    }
    return text;
}

std::vector<Block> Parse(const std::string& text)
{
    std::vector<Block> blocks;
    std::size_t start = 0;
    while (start < text.size())
    {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::size_t colon = line.find(kSeparator);
        if (colon == std::string::npos)
            continue;
        Block block;
        block.first = line.substr(0, colon);
        const std::string values = line.substr(colon + std::strlen(kSeparator));
        std::size_t from = 0;
        // With <= an empty value list still makes one pass, whose empty item ReadFloat refuses, so
        // the block keeps its name and has no values.
        while (from <= values.size())
        {
            std::size_t comma = values.find(',', from);
            if (comma == std::string::npos)
                comma = values.size();
            float value = 0.0f;
            if (ReadFloat(values.substr(from, comma - from), value))
                block.second.push_back(value);
            from = comma + 1;
        }
        blocks.push_back(std::move(block));
    }
    return blocks;
}

std::vector<std::uint8_t> ToBlock(const std::vector<float>& values, std::int32_t size)
{
    // Three floats are 12 bytes: a size of 8 keeps the first two, a size of 16 adds four zero
    // bytes.
    const std::size_t bytes = size < 0 ? values.size() * sizeof(float) : static_cast<std::size_t>(size);
    std::vector<std::uint8_t> block(bytes, 0);
    std::memcpy(block.data(), values.data(), std::min(bytes, values.size() * sizeof(float)));
    return block;
}

std::vector<float> FromBlock(const std::vector<std::uint8_t>& bytes)
{
    std::vector<float> values(bytes.size() / sizeof(float));
    if (!values.empty())
        std::memcpy(values.data(), bytes.data(), values.size() * sizeof(float));
    return values;
}
} // namespace Veloran::JuceVeloranLib::DispersionFile
