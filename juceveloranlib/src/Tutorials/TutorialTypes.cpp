/*
 * Translates between the words of the tutorial files and the codes of the tutorial types, and
 * derives the name shown for a tutorial. The style table is the single source for both directions:
 * a code is a position in it, and the reverse lookup is built from it on first use.
 */
#include "juceveloranlib/src/Tutorials/TutorialTypes.h"

#include <cerrno>
#include <cstdlib>

namespace Veloran::JuceVeloranLib
{
const std::vector<std::string>& TutoTextStyleNames()
{
    // The order must match TutoTextStyle, because the position is the code: "body" is at 2, which
    // is kBody.
    static const std::vector<std::string> names{"title",   "header", "body", "header2", "body2",
                                                "header3", "body3",  "tips", "image",   "maintitle"};
    return names;
}

std::int32_t TutoTextStyleFromName(const std::string& name)
{
    static const std::unordered_map<std::string, std::int32_t> codes = [] {
        std::unordered_map<std::string, std::int32_t> table;
        const std::vector<std::string>& names = TutoTextStyleNames();
        for (std::size_t i = 0; i < names.size(); ++i)
            table.emplace(names[i], static_cast<std::int32_t>(i));
        return table;
    }();
    const auto found = codes.find(name);
    return found != codes.end() ? found->second : -1;
}

// An empty name is accepted as kNone. For an unknown name code is left untouched.
bool TutoConditionFromName(const std::string& name, std::int32_t& code)
{
    if (name == "next")
        code = static_cast<std::int32_t>(TutoCondition::kNext);
    else if (name.empty())
        code = static_cast<std::int32_t>(TutoCondition::kNone);
    else
        return false;
    return true;
}

std::string GetTutoDisplayName(const std::string& name)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;)
    {
        // There is at least one field, even for an empty name, so front() below is valid.
        const std::size_t end = name.find('_', start);
        fields.push_back(name.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    // A leading number (as strtol reads one) marks an ordering prefix.
    const char* text = fields.front().c_str();
    char* stop = nullptr;
    errno = 0;
    static_cast<void>(std::strtol(text, &stop, 10));
    // strtol moves stop only if it read a number, so the value itself is irrelevant.
    // "01_Intro_Part" shows "Intro", "Intro_Part" shows "Intro", and "01" alone stays "01" because
    // no second field exists.
    const bool leadingNumber = stop != text;
    if (leadingNumber && fields.size() > 1)
        return fields[1];
    return fields.front();
}
} // namespace Veloran::JuceVeloranLib
