#include "juceveloranlib/src/TutoEditor/TutoSpelling.h"

#include "juceveloranlib/src/SoundDesignManager/SpellChecker.h"

#include <cstring>
#include <sstream>

namespace Veloran::JuceVeloranLib::TutoEditor
{
void CheckSpelling(SoundDesignManager::SpellChecker* checker, const std::string& text,
                   std::vector<std::string>& warnings)
{
    if (checker == nullptr)
        return;
    std::istringstream words(text);
    for (std::string word; words >> word;)
    {
        if (std::strchr("?,;:!+&-;.", word.back()) != nullptr)
            word.pop_back();
        if (word.empty() || checker->Spell(word))
            continue;
        const std::vector<std::string> suggestions = checker->Suggest(word);
        if (suggestions.empty())
            continue;
        std::string line = word + " -> ";
        for (const std::string& suggestion : suggestions)
            line += suggestion + " ";
        warnings.push_back(line);
    }
}
} // namespace Veloran::JuceVeloranLib::TutoEditor
