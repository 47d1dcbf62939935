/*
 * Builds the two kinds of jack from their XML nodes and hands them to the caller as unique_ptr.
 * Nothing is matched up here: CableManager later looks for mParamId among its parameter ids and
 * for mTarget among the item texts, and throws when either is not found.
 */
#include "juceveloranlib/src/widgets/CableManager/CableJacks.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/graphics/ZColour.h"

#include <cstdlib>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;

std::unique_ptr<CableInput> CableInput::Create(const XmlTools::Node* node, const std::string& name,
                                               UI::UIBuilderContext& context)
{
    const XmlTools::Node* style = UI::GetPredefinedStyle(node, context);
    auto input = std::make_unique<CableInput>(name);
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    // A jack stands for one parameter, so a node that names several gives only its first id.
    input->mParamId = params.mIds.empty() ? params.mId : params.mIds.front();
    // Without the attribute the field keeps its -1; text that is not a number becomes 0 through
    // atoi.
    if (const XmlTools::Attribute* none = UI::FindAttribute("none-index", node, style))
        input->mNoneIndex = std::atoi(UI::ValueOf(none).c_str());
    if (const XmlTools::Attribute* bypass = UI::FindAttribute("bypass-index", node, style))
        input->mBypassIndex = std::atoi(UI::ValueOf(bypass).c_str());
    return input;
}

std::unique_ptr<CableOutput> CableOutput::Create(const XmlTools::Node* node, const std::string& name,
                                                 UI::UIBuilderContext& context)
{
    const XmlTools::Node* style = UI::GetPredefinedStyle(node, context);
    auto output = std::make_unique<CableOutput>(name);
    // The style argument is null, so unlike the colour the target does not come from the
    // predefined style.
    output->mTarget = UI::GetRequiredAttribute("out-target", node, nullptr, context.mStringConstants, name);
    if (const XmlTools::Attribute* colour = UI::FindAttribute("cable-color", node, style))
        output->mCableColour = ZColour::ColourFromAttribute(colour, context);
    return output;
}
} // namespace Veloran::JuceVeloranLib
