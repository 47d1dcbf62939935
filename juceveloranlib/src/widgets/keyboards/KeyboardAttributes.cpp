/*
 * Fetches and checks the attributes that define which notes a keyboard covers.
 * RequiredIntAttribute builds on RequiredAttribute, so a missing attribute throws before any text
 * is turned into a number, and CheckKeyRange then judges the numbers.
 */
#include "juceveloranlib/src/widgets/keyboards/KeyboardAttributes.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Signals/AdapterArguments.h"

namespace Veloran::JuceVeloranLib
{
namespace
{
constexpr const char* kSource = "juceveloranlib/src/widgets/keyboards/KeyboardAttributes";
}

const XmlTools::Attribute* RequiredAttribute(const char* attribute, const XmlTools::Node* node)
{
    const XmlTools::Attribute* found = DeclarativeUI::FindAttribute(attribute, node, nullptr);
    if (found == nullptr)
        throw CException(std::string("Attribute (") + attribute + ") required not defined", kSource, __LINE__);
    return found;
}

int RequiredIntAttribute(const char* attribute, const XmlTools::Node* node)
{
    return DeclarativeUI::StoiFromText(DeclarativeUI::ValueOf(RequiredAttribute(attribute, node)));
}

void CheckKeyRange(int first, int count, const std::string& name)
{
    if (count < 1 || count > kKeyboardNotes)
        throw CException(name + ": attribute nb-keys must be in [1,128]: " + std::to_string(count), kSource, __LINE__);
    // first + count is one past the last key: 8 keys from 120 end at note 127 and pass, while 9
    // keys from 120 are refused.
    if (first < 0 || first + count > kKeyboardNotes)
        throw CException(name + ": keys must be in [0,127]", kSource, __LINE__);
}
} // namespace Veloran::JuceVeloranLib
