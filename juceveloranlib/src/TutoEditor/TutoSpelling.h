#pragma once

#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib::SoundDesignManager
{
class SpellChecker;
}

namespace Veloran::JuceVeloranLib::TutoEditor
{
// Checks a step text word by word (words end at white space, one trailing
// punctuation mark dropped); each word the checker refuses and has
// suggestions for adds the line "word -> s1 s2 ". Nothing without a checker.
void CheckSpelling(SoundDesignManager::SpellChecker* checker, const std::string& text,
                   std::vector<std::string>& warnings);
} // namespace Veloran::JuceVeloranLib::TutoEditor
