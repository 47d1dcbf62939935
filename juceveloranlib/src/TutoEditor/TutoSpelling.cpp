#include "juceveloranlib/src/TutoEditor/TutoSpelling.h"

#include "juceveloranlib/src/SoundDesignManager/SpellChecker.h"
#include "juceveloranlib/src/SoundDesignManager/Window/TabExport.h"

#include <sstream>

namespace Veloran::JuceVeloranLib::TutoEditor
{
void CheckSpelling(SoundDesignManager::SpellChecker* checker, const std::string& text,
                   std::vector<std::string>& warnings)
{
    if (checker == nullptr)
        return;
    // The sound-design tools' check finds the words; a step only lists
    // those it can offer a correction for.
    std::istringstream words(text);
    for (const auto& [word, suggestions] : SoundDesignManager::CheckSpelling(*checker, words))
    {
        if (suggestions.empty())
            continue;
        std::string line = word + " -> ";
        for (const std::string& suggestion : suggestions)
            line += suggestion + " ";
        warnings.push_back(line);
    }
}
} // namespace Veloran::JuceVeloranLib::TutoEditor
