#include "wrapperlib/src/zentra/ZentraJson.h"

#include <boost/property_tree/json_parser.hpp>

#include <sstream>

namespace Veloran::Zentra
{

int JsonNestingDepth(std::string_view text)
{
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text)
    {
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
        else if (c == '{' || c == '[')
        {
            if (++depth > deepest)
                deepest = depth;
        }
        else if ((c == '}' || c == ']') && depth > 0)
            --depth;
    }
    return deepest;
}

bool ParseJsonText(std::string_view text, boost::property_tree::ptree& tree, std::string* error)
{
    tree.clear();
    if (JsonNestingDepth(text) > kMaxJsonDepth)
    {
        if (error)
            *error = "nesting deeper than " + std::to_string(kMaxJsonDepth);
        return false;
    }
    try
    {
        std::istringstream stream{std::string(text)};
        boost::property_tree::read_json(stream, tree);
        return true;
    }
    catch (const boost::property_tree::ptree_error& e)
    {
        tree.clear();
        if (error)
            *error = e.what();
        return false;
    }
}

bool WriteJsonText(const boost::property_tree::ptree& tree, std::string& text, std::string* error)
{
    try
    {
        std::ostringstream stream;
        boost::property_tree::write_json(stream, tree, true);
        text = stream.str();
        return true;
    }
    catch (const boost::property_tree::ptree_error& e)
    {
        if (error)
            *error = e.what();
        return false;
    }
}

} // namespace Veloran::Zentra
