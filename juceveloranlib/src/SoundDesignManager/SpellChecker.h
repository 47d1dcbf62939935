#pragma once

// The spell checker of the sound-design tools: a Hunspell dictionary made
// from an affix file and a word list, with further word lists added. One
// thread at a time.

#include <memory>
#include <string>
#include <vector>

class Hunspell;

namespace Veloran::JuceVeloranLib::SoundDesignManager
{
class SpellChecker
{
public:
    // Throws std::runtime_error when either file cannot be read.
    SpellChecker(const std::string& affixPath, const std::string& dictionaryPath);
    ~SpellChecker();
    SpellChecker(const SpellChecker&) = delete;
    SpellChecker& operator=(const SpellChecker&) = delete;

    // Adds the words of another dictionary file; false when it cannot be read.
    bool AddDictionary(const std::string& path);
    bool Spell(const std::string& word);
    std::vector<std::string> Suggest(const std::string& word);

private:
    std::unique_ptr<Hunspell> mHunspell;
};

// The product's checker from the resource folders: "dictionary/en_US.aff" and
// "dictionary/en_US.dic" with "dictionary/en_US_veloran.dic" added; null when
// either of the first two is missing.
std::unique_ptr<SpellChecker> LoadProductSpellChecker();
} // namespace Veloran::JuceVeloranLib::SoundDesignManager
