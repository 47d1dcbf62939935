#pragma once

#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Veloran
{
// Replaces every occurrence of search in text by replacement, scanning on
// after each inserted replacement (so a replacement holding the search text
// is never searched again). True when at least one occurrence was replaced.
// An empty search text replaces nothing and gives false.
bool ReplaceAll(std::string& text, std::string_view search, std::string_view replacement);

// The same on a copy: returns the changed text.
std::string ReplaceAll(const std::string& text, std::string_view search, std::string_view replacement);
std::string ReplaceAll(std::string&& text, std::string_view search, std::string_view replacement);

// Substitutes named text constants: a text that is a key as a whole gives its
// value; otherwise every key is replaced in ascending key order, once, and a
// result that is itself a key gives that key's value.
std::string ExpandVariables(const std::string& text, const std::map<std::string, std::string>& variables);

// Appends the pieces of text to output.
// wholeDelimiter false: every character of delimiter separates, empty pieces are dropped.
// wholeDelimiter true: delimiter as a whole separates, empty pieces are kept
// (a leading delimiter is skipped once); an empty delimiter gives the text as one piece.
void SplitString(std::string_view text, std::vector<std::string>& output, std::string_view delimiter,
                 bool wholeDelimiter = false);

// UTF-16 <-> UTF-8. Invalid input (unpaired surrogate, bad, truncated or
// overlong UTF-8, code point above U+10FFFF) throws std::range_error("bad conversion").
std::string WideToUtf8(const std::u16string& text);
std::string WideToUtf8(const char16_t* text);
std::u16string Utf8ToWide(const std::string& text);

// The first maxBytes bytes of a UTF-8 text; a cut inside a character backs off
// to its lead byte, so the result stays valid UTF-8 (the whole text when it fits).
std::string CutUtf8(const std::string& text, std::size_t maxBytes);
} // namespace Veloran

namespace stlutils
{
// Joins the pieces [first, last) with separator in between.
template <class Iterator>
std::string join(std::string separator, Iterator first, Iterator last)
{
    const auto count = std::distance(first, last);
    if (count == 0)
        return std::string();
    if (count < 0)
        throw std::invalid_argument("stlutils::join : end must be reachable from begin");

    std::size_t total = separator.size() * static_cast<std::size_t>(count - 1);
    for (Iterator it = first; it != last; ++it)
        total += std::string_view(*it).size();

    std::string result;
    result.reserve(total);
    result.append(std::string_view(*first));
    for (Iterator it = std::next(first); it != last; ++it)
    {
        result.append(separator);
        result.append(std::string_view(*it));
    }
    return result;
}
} // namespace stlutils
