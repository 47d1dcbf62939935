#include "updatemanager/src/JsonText.h"

#include <boost/property_tree/json_parser.hpp>

#include <fstream>
#include <sstream>

namespace Veloran::UpdateManager
{
namespace
{
// Throws when arrays and objects nest deeper than the reader should recurse.
void CheckDepth(const std::string& text, const std::string& sourceName)
{
    std::size_t depth = 0;
    unsigned long line = 1;
    bool inString = false;
    bool escaped = false;
    for (const char c : text)
    {
        if (c == '\n')
            ++line;
        if (inString)
        {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '[' || c == '{')
        {
            if (++depth > kMaxJsonDepth)
                throw boost::property_tree::json_parser_error("nesting too deep", sourceName, line);
        }
        else if ((c == ']' || c == '}') && depth > 0)
            --depth;
    }
}
} // namespace

void ParseJsonText(const std::string& text, JsonTree& tree, const std::string& sourceName)
{
    CheckDepth(text, sourceName);
    std::istringstream stream(text);
    boost::property_tree::read_json(stream, tree);
}

bool ReadSmallFile(const std::filesystem::path& path, std::string& content, std::size_t maxBytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::string text;
    char buffer[8192];
    while (in)
    {
        in.read(buffer, sizeof buffer);
        const std::streamsize n = in.gcount();
        if (n <= 0)
            break;
        if (text.size() + static_cast<std::size_t>(n) > maxBytes)
            return false;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    if (in.bad())
        return false;
    content = std::move(text);
    return true;
}

void ReadJsonFile(const std::filesystem::path& path, JsonTree& tree, std::size_t maxBytes)
{
    std::ifstream probe(path, std::ios::binary);
    if (!probe)
        throw boost::property_tree::json_parser_error("cannot open file", path.string(), 0);
    probe.close();
    std::string text;
    if (!ReadSmallFile(path, text, maxBytes))
        throw boost::property_tree::json_parser_error("file too large or unreadable", path.string(), 0);
    CheckDepth(text, path.string());
    std::istringstream stream(text);
    try
    {
        boost::property_tree::read_json(stream, tree);
    }
    catch (const boost::property_tree::json_parser_error& error)
    {
        throw boost::property_tree::json_parser_error(error.message(), path.string(), error.line());
    }
}

const JsonTree* FindMember(const JsonTree& tree, const std::string& name)
{
    const auto found = tree.find(name);
    if (found == tree.not_found())
        return nullptr;
    return &found->second;
}

std::optional<std::string> MemberText(const JsonTree& tree, const std::string& name)
{
    const JsonTree* member = FindMember(tree, name);
    if (member == nullptr)
        return std::nullopt;
    return member->data();
}

bool IsEntirelyEmpty(const JsonTree& node)
{
    return node.data().empty() && node.empty();
}
} // namespace Veloran::UpdateManager
