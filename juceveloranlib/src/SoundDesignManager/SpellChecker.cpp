/*
 * Wraps a Hunspell dictionary and builds the product's checker from resource files.
 * LoadProductSpellChecker resolves the paths, constructs the checker and then adds the product's
 * own word list if one is found; failures on the way give null instead of an exception.
 */
#include "juceveloranlib/src/SoundDesignManager/SpellChecker.h"

#include "basictools/Resources.h"

#include <hunspell.hxx>

#include <fstream>
#include <stdexcept>

namespace Veloran::JuceVeloranLib::SoundDesignManager
{
namespace
{
bool IsReadable(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return static_cast<bool>(in);
}

// The full path of a resource file, empty when no resource folder has it.
std::string FindResource(const std::string& name)
{
    Resources& resources = *Resources::GetInstance();
    resources.EnsureInitialized();
    std::string folder;
    // No separator is added between the two parts, so the folder filled in here has to end with
    // one.
    if (!resources.FindFile(name, folder, false))
        return {};
    return folder + name;
}
} // namespace

SpellChecker::SpellChecker(const std::string& affixPath, const std::string& dictionaryPath)
{
    // Hunspell itself takes a missing file for an empty dictionary.
    if (!IsReadable(affixPath) || !IsReadable(dictionaryPath))
        throw std::runtime_error("cannot read the dictionary " + affixPath + " / " + dictionaryPath);
    mHunspell = std::make_unique<Hunspell>(affixPath.c_str(), dictionaryPath.c_str());
}

// Defined here because the header only forward-declares Hunspell, and unique_ptr needs the
// complete type to delete it.
SpellChecker::~SpellChecker() = default;

bool SpellChecker::AddDictionary(const std::string& path)
{
    if (!IsReadable(path))
        return false;
    // Hunspell reports success as 0.
    return mHunspell->add_dic(path.c_str()) == 0;
}

bool SpellChecker::Spell(const std::string& word)
{
    return mHunspell->spell(word);
}

std::vector<std::string> SpellChecker::Suggest(const std::string& word)
{
    return mHunspell->suggest(word);
}

std::unique_ptr<SpellChecker> LoadProductSpellChecker()
{
    const std::string affix = FindResource("dictionary/en_US.aff");
    const std::string words = FindResource("dictionary/en_US.dic");
    const std::string ownWords = FindResource("dictionary/en_US_veloran.dic");
    if (affix.empty() || words.empty())
        return nullptr;
    // A file that was found can still be unreadable; the constructor's exception becomes null
    // here.
    try
    {
        auto checker = std::make_unique<SpellChecker>(affix, words);
        // The extra list is optional: without it the checker works with the base words alone.
        if (!ownWords.empty())
            checker->AddDictionary(ownWords);
        return checker;
    }
    catch (const std::exception&)
    {
        return nullptr;
    }
}
} // namespace Veloran::JuceVeloranLib::SoundDesignManager
