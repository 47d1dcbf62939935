// Every element that the instrument's actions files may hold is used by the
// shipped actions files, so that the demonstration exercises each of them:
// the reader's own and the product's.

#include "juceveloranlib/src/DeclarativeUI/Builder/tests/ElementSearch.h"
#include "quillon/src/controller/NaturalReleaseLinkConverter.h"
#include "wrapperlib/src/actions/ActionFileParsingHelper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
namespace fs = std::filesystem;
using ElementSearch::HasElement;

// The text of the content's actions files ("<instrument>_actions*.xml").
std::string ActionsFilesText()
{
    std::string text;
    for (const fs::directory_entry& entry : fs::directory_iterator(CONTENT_DIR))
    {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && name.find("_actions") != std::string::npos && entry.path().extension() == ".xml")
        {
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream read;
            read << in.rdbuf();
            text += read.str();
        }
    }
    return text;
}

} // namespace

TEST(ActionsFileElements, EveryElementIsInTheInstrumentsActionsFiles)
{
    const std::string text = ActionsFilesText();
    ASSERT_FALSE(text.empty());
    for (const Veloran::WrapperLib::ActionFileParsingHelper::ElementEntry& entry :
         Veloran::WrapperLib::ActionFileParsingHelper::GetElementTable())
        EXPECT_TRUE(HasElement(text, entry.mName)) << entry.mName << " is in no actions file of the instrument";
    // The product's own element.
    EXPECT_TRUE(HasElement(text, Veloran::Quillon::NaturalReleaseLinkConverter::kElementName))
        << Veloran::Quillon::NaturalReleaseLinkConverter::kElementName << " is in no actions file of the instrument";
}
