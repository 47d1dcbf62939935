/*
 * Gives the actions their common ways of reading XML attributes, converting between steps and
 * normalised values, and editing parameters. The text readers build on Attribute, which reports
 * absence by its result, and the callers turn that into a default or an exception. Edits go
 * through the view's parameter controller as one complete gesture. Nothing here keeps state
 * between calls.
 */
#include "juceveloranlib/src/actions/ActionSupport.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace Veloran::JuceVeloranLib::ActionSupport
{
UI::ParametersAttributes ReadParameters(const XmlTools::Node* node, const std::string& title, UI::UIBuilder& builder)
{
    return UI::GetParametersAttributes(node, title, builder.GetBuildContext());
}

bool Attribute(const XmlTools::Node* node, const char* name, std::string& text)
{
    // When the attribute is absent, text keeps what the caller had in it, so the result has to be
    // checked before the text is used.
    const XmlTools::Attribute* attribute = node->first_attribute(name);
    if (attribute == nullptr)
        return false;
    text = UI::ValueOf(attribute);
    return true;
}

bool SubstitutedAttribute(const XmlTools::Node* node, const char* name, UI::UIBuilder& builder, std::string& text)
{
    if (!Attribute(node, name, text))
        return false;
    text = UI::SubstituteConstants(text, builder.GetBuildContext().mStringConstants);
    return true;
}

std::string RequiredAttribute(const XmlTools::Node* node, const char* name, UI::UIBuilder& builder)
{
    std::string text;
    if (!SubstitutedAttribute(node, name, builder, text))
        VELORAN_THROW("Attribute (" + std::string(name) + ") required not defined");
    return text;
}

int PlainInt(const std::string& text)
{
    errno = 0;
    const long value = std::strtol(text.c_str(), nullptr, 10);
    // On platforms where long has 64 bits, strtol can return more than an int holds, and the cast
    // alone would change the number: 3000000000 becomes INT_MAX here. Where long has 32 bits,
    // strtol itself already stops at the same limits.
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

int PlainIntAttribute(const XmlTools::Node* node, const char* name, int defaultValue)
{
    std::string text;
    return Attribute(node, name, text) ? PlainInt(text) : defaultValue;
}

bool PlainFlagAttribute(const XmlTools::Node* node, const char* name)
{
    // Only the number counts: "1" and "1px" give true, while "2" and "true" give false, the last
    // because it reads as 0. Constants are not looked up here, unlike in BoolAttribute.
    return PlainIntAttribute(node, name, 0) == 1;
}

bool BoolAttribute(const XmlTools::Node* node, const char* name, const std::string& title, UI::UIBuilder& builder,
                   bool defaultValue)
{
    const XmlTools::Attribute* attribute = node->first_attribute(name);
    if (attribute == nullptr)
        return defaultValue;
    return XmlTools::GetBoolAttribute(attribute, title, builder.GetBuildContext().mNumericConstants);
}

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true)
    {
        const std::size_t end = text.find(separator, start);
        // The piece is stored before the end test, so the text after the last separator counts
        // too: "a,,b" gives "a", "" and "b", and an empty text gives one empty piece.
        pieces.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return pieces;
}

std::int32_t StepOf(const UI::IParameterController& controller)
{
    const std::int32_t n = controller.GetParamNbDiscreteValues();
    if (n < 1)
        return 0;
    const float scaled = static_cast<float>(n) * controller.GetValue();
    // Written as a negation so that NaN also ends at step 0 and never reaches the integer cast.
    if (!(scaled > 0.0f))
        return 0;
    // A value of 1.0 would give step n, one past the last: with n = 4, 0.5 gives step 2 and 1.0
    // gives 4, which becomes 3.
    if (scaled >= static_cast<float>(n))
        return n - 1;
    return static_cast<std::int32_t>(scaled);
}

float ValueOfStep(std::int32_t step, std::int32_t steps)
{
    // Dividing by steps - 1 puts the last step at exactly 1.0. Step 2 of 5 is 0.5, which StepOf
    // reads back as trunc(2.5) = 2.
    return steps > 1 ? static_cast<float>(step) / static_cast<float>(steps - 1) : 0.0f;
}

void EditValue(UI::IViewControlled& view, std::uint32_t id, float value, bool notify)
{
    UI::IParameterController& controller = view.GetParameterController(id);
    controller.BeginEdit();
    controller.SetValue(value, notify);
    controller.EndEdit();
}

void EditData(UI::IViewControlled& view, std::uint32_t id, const std::uint8_t* bytes, std::int32_t length, bool notify)
{
    UI::IParameterController& controller = view.GetParameterController(id);
    controller.BeginEdit();
    controller.SetData(bytes, length, notify);
    controller.EndEdit();
}
} // namespace Veloran::JuceVeloranLib::ActionSupport

namespace Veloran::JuceVeloranLib::ActionSupport
{
std::vector<std::uint32_t> ParameterIds(const UI::ParametersAttributes& record, const std::string& title)
{
    std::vector<std::uint32_t> ids = record.mIds;
    // The single id counts only when the list is empty. A record with neither gives an empty
    // result without throwing, so a caller that needs a parameter must check for that.
    if (ids.empty() && record.mId != UI::ParametersAttributes::kNoParam)
        ids.push_back(record.mId);
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (ids[i] == UI::ParametersAttributes::kNoParam)
            VELORAN_THROW(title + ": unknown parameter at position " + std::to_string(i));
    return ids;
}

std::uint32_t ParameterFromAttribute(const XmlTools::Node* node, const char* attributeName, const std::string& title,
                                     UI::UIBuilder& builder)
{
    const XmlTools::Attribute* attribute = node->first_attribute(attributeName);
    if (attribute == nullptr)
        VELORAN_THROW("No parameter attribute for node " + std::string(UI::NameOf(node)));
    // An absent attribute and a name that resolves to nothing are separate errors: the first
    // message gives the element, the second the title and the name that was looked up.
    const UI::ParametersAttributes record =
        UI::GetParamIdFromAttribute(node, title, attribute, builder.GetBuildContext());
    if (record.mId == UI::ParametersAttributes::kNoParam)
        VELORAN_THROW(title + ": unknown parameter " + record.mName);
    return record.mId;
}
} // namespace Veloran::JuceVeloranLib::ActionSupport
