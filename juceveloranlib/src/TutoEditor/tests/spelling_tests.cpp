// The spell check of step texts: refused words with their suggestions, the
// maker's own words accepted, trailing punctuation ignored.

#include "juceveloranlib/src/SoundDesignManager/SpellChecker.h"
#include "juceveloranlib/src/TutoEditor/TutoSpelling.h"

#include <gtest/gtest.h>

namespace
{
namespace JVL = Veloran::JuceVeloranLib;

TEST(TutoEditorSpelling, RefusedWordsGetALineWithTheirSuggestions)
{
    JVL::SoundDesignManager::SpellChecker checker(std::string(DICTIONARY_DIR) + "/en_US.aff",
                                                  std::string(DICTIONARY_DIR) + "/en_US.dic");
    checker.AddDictionary(std::string(DICTIONARY_DIR) + "/en_US_veloran.dic");
    std::vector<std::string> warnings;
    JVL::TutoEditor::CheckSpelling(&checker, "Turn the knobb, then press Next. Veloran!", warnings);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].rfind("knobb -> ", 0), 0u) << warnings[0];
    EXPECT_NE(warnings[0].find("knob "), std::string::npos) << warnings[0];
    JVL::TutoEditor::CheckSpelling(nullptr, "knobb", warnings);
    EXPECT_EQ(warnings.size(), 1u) << "without a checker nothing is checked";
    // One trailing mark only is dropped; a word without suggestions adds no line.
    ASSERT_TRUE(checker.Suggest("qxzjqxzj").empty());
    warnings.clear();
    JVL::TutoEditor::CheckSpelling(&checker, "Soft pad,, qxzjqxzj", warnings);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].rfind("pad, -> ", 0), 0u) << warnings[0];
}
} // namespace
