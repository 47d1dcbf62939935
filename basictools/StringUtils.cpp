/*
 * Replaces, splits and shortens text, and converts between UTF-8 and UTF-16 with the utf8 library.
 * The copying forms of ReplaceAll and the substitution in ExpandVariables rest on the in-place
 * ReplaceAll. Overloads are picked by the first argument alone: a const string or a temporary
 * selects a copying form, which reports its change only through the returned text.
 */
#include "basictools/StringUtils.h"

#include <utf8.h>

#include <iterator>

namespace Veloran
{
bool ReplaceAll(std::string& text, std::string_view search, std::string_view replacement)
{
    // An empty search text would match everywhere without ever advancing.
    if (search.empty())
        return false;

    bool replaced = false;
    std::size_t position = 0;
    while ((position = text.find(search, position)) != std::string::npos)
    {
        text.replace(position, search.size(), replacement);
        // Stepping over the inserted text keeps the loop finite: replacing "a" by "aa" in "aba"
        // gives "aabaa" and stops.
        position += replacement.size();
        replaced = true;
    }
    return replaced;
}

std::string ReplaceAll(const std::string& text, std::string_view search, std::string_view replacement)
{
    std::string copy(text);
    ReplaceAll(copy, search, replacement);
    return copy;
}

std::string ReplaceAll(std::string&& text, std::string_view search, std::string_view replacement)
{
    std::string copy(std::move(text));
    ReplaceAll(copy, search, replacement);
    return copy;
}

std::string ExpandVariables(const std::string& text, const std::map<std::string, std::string>& variables)
{
    if (const auto whole = variables.find(text); whole != variables.end())
        return whole->second;

    std::string expanded(text);
    bool replaced = false;
    // Each key works on the result of the keys before it. With A=B and B=C, "xA" becomes "xB" and
    // then "xC"; a value that brings in an earlier key is not expanded again.
    for (const auto& [key, value] : variables)
        replaced |= ReplaceAll(expanded, key, value);

    if (replaced)
    {
        // With ab=X and c=b, "ac" turns into "ab", which is itself a key, so the result is "X".
        if (const auto again = variables.find(expanded); again != variables.end())
            return again->second;
    }
    return expanded;
}

void SplitString(std::string_view text, std::vector<std::string>& output, std::string_view delimiter,
                 bool wholeDelimiter)
{
    if (!wholeDelimiter)
    {
        // Runs of separators are skipped in one go: "a,,b" split at "," gives "a" and "b", where
        // the whole-delimiter mode gives "a", "" and "b".
        std::size_t start = text.find_first_not_of(delimiter);
        while (start != std::string_view::npos)
        {
            const std::size_t end = text.find_first_of(delimiter, start);
            output.emplace_back(
                text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
            if (end == std::string_view::npos)
                break;
            start = text.find_first_not_of(delimiter, end);
        }
        return;
    }

    if (delimiter.empty())
    {
        output.emplace_back(text);
        return;
    }

    std::size_t position = 0;
    // Only a leading delimiter is skipped, not a trailing one: ",a," gives "a" and "".
    if (text.substr(0, delimiter.size()) == delimiter)
        position = delimiter.size();
    while (true)
    {
        const std::size_t next = text.find(delimiter, position);
        if (next == std::string_view::npos)
        {
            output.emplace_back(text.substr(position));
            return;
        }
        output.emplace_back(text.substr(position, next - position));
        position = next + delimiter.size();
    }
}

std::string WideToUtf8(const std::u16string& text)
{
    std::string result;
    try
    {
        utf8::utf16to8(text.begin(), text.end(), std::back_inserter(result));
    }
    catch (const utf8::exception&)
    {
        throw std::range_error("bad conversion");
    }
    return result;
}

std::string WideToUtf8(const char16_t* text)
{
    // A null pointer is treated as an empty text rather than read.
    if (text == nullptr)
        return std::string();
    return WideToUtf8(std::u16string(text));
}

std::string CutUtf8(const std::string& text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return text;
    std::size_t end = maxBytes;
    // Bytes of the form 10xxxxxx continue a character. For the bytes 61 C3 A9 and a maximum of 2,
    // the cut would fall before A9, so end moves back to 1 and only 61 is kept. The size test
    // above keeps text[end] in range.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0u) == 0x80u)
        --end;
    return text.substr(0, end);
}

std::u16string Utf8ToWide(const std::string& text)
{
    std::u16string result;
    try
    {
        utf8::utf8to16(text.begin(), text.end(), std::back_inserter(result));
    }
    catch (const utf8::exception&)
    {
        throw std::range_error("bad conversion");
    }
    return result;
}
} // namespace Veloran
