#pragma once

// A search of GUI and actions file texts for elements by name, for the tests
// that check every element of a factory is used somewhere.

#include <cctype>
#include <cstddef>
#include <string>

namespace ElementSearch
{
// Whether the text holds an element of that name; a name ending in ':' (as
// "template:") stands for every element whose name begins with it.
inline bool HasElement(const std::string& text, const std::string& element)
{
    for (std::size_t at = text.find("<" + element); at != std::string::npos; at = text.find("<" + element, at + 1))
    {
        const char next = at + element.size() + 1 < text.size() ? text[at + element.size() + 1] : '\0';
        if (element.back() == ':' || next == '/' || next == '>' || std::isspace(static_cast<unsigned char>(next)) != 0)
            return true;
    }
    return false;
}
} // namespace ElementSearch
