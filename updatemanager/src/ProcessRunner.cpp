#include "updatemanager/src/ProcessRunner.h"

namespace Veloran::UpdateManager
{
std::vector<std::string> SplitArgumentText(const std::string& text)
{
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (const char c : text)
    {
        if (c == '"')
        {
            quoted = !quoted;
            inWord = true;
        }
        else if ((c == ' ' || c == '\t') && !quoted)
        {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
        }
        else
        {
            word.push_back(c);
            inWord = true;
        }
    }
    if (inWord)
        words.push_back(word);
    return words;
}

std::string JoinCommandLine(const std::vector<std::string>& arguments)
{
    std::string line;
    for (std::size_t i = 0; i < arguments.size(); ++i)
    {
        if (i > 0)
            line.push_back(' ');
        line += arguments[i];
    }
    return line;
}

int SpawnvWait(const std::string& program, const std::vector<std::string>& arguments)
{
    return SpawnAndWait(program, SplitArgumentText(JoinCommandLine(arguments)));
}
} // namespace Veloran::UpdateManager
