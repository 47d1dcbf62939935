#include "juceveloranlib/src/widgets/keyboards/KeyboardAttributes.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Signals/AdapterArguments.h"

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <string_view>

namespace Veloran::JuceVeloranLib
{
namespace
{
constexpr const char* kSource = "juceveloranlib/src/widgets/keyboards/KeyboardAttributes";
}

int IntFromText(const std::string& text, const char* attribute, const std::string& name)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(begin, &end, 10);
    while (end != nullptr && (*end == ' ' || *end == '\t'))
        ++end;
    if (end == begin || end == nullptr || *end != '\0' || errno == ERANGE || value < std::numeric_limits<int>::min() ||
        value > std::numeric_limits<int>::max())
        throw CException(name + ": attribute " + attribute + " is not an integer: " + text, kSource, __LINE__);
    return static_cast<int>(value);
}

int StoiFromText(const std::string& text)
{
    int value = 0;
    if (const char* error = DeclarativeUI::ConvertNumberArgument(text, value))
    {
        if (std::string_view(error).find("range") != std::string_view::npos)
            throw std::out_of_range(error);
        throw std::invalid_argument(error);
    }
    return value;
}

int RequiredIntAttribute(const char* attribute, const XmlTools::Node* node, const std::string& name)
{
    const XmlTools::Attribute* found = DeclarativeUI::FindAttribute(attribute, node, nullptr);
    if (found == nullptr)
        throw CException(name + ": Attribute (" + attribute + ") required not defined", kSource, __LINE__);
    return StoiFromText(DeclarativeUI::ValueOf(found));
}

void CheckKeyRange(int first, int count, const std::string& name)
{
    if (count < 1 || count > kKeyboardNotes)
        throw CException(name + ": attribute nb-keys must be in [1,128]: " + std::to_string(count), kSource, __LINE__);
    if (first < 0 || first + count > kKeyboardNotes)
        throw CException(name + ": keys must be in [0,127]", kSource, __LINE__);
}
} // namespace Veloran::JuceVeloranLib
