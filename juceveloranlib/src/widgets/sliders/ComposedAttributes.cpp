/*
 * Looks an attribute up by name in the slider's own schema and runs the getter or setter stored
 * there. Get and Set both go through Declared, so an undeclared name throws before either accessor
 * runs.
 */
#include "juceveloranlib/src/widgets/sliders/ComposedAttributes.h"

#include "basictools/CException.h"

#include <string>

namespace Veloran::JuceVeloranLib::ComposedAttributes
{
namespace
{
constexpr const char* kSource = "juceveloranlib/src/widgets/sliders/ComposedAttributes";

const AttributeDefinition& Declared(const ISlider& slider, std::string_view name)
{
    const AttributeDefinitions& schema = slider.GetAttributeDefinitions();
    const auto found = schema.mDefinitions.find(name);
    if (found != schema.mDefinitions.end())
        return found->second;
    // The message takes the slider's type from the default of the schema's own "type" entry;
    // without that entry the quotes stay empty.
    std::string type;
    const auto typeEntry = schema.mDefinitions.find(std::string_view("type"));
    if (typeEntry != schema.mDefinitions.end())
        type = typeEntry->second.mDefault.ToString();
    throw CException("Component: " + slider.GetName() + ", attribute " + std::string(name) + ": not declared by " +
                         schema.mKindName + " of type '" + type + "'",
                     kSource, __LINE__);
}
} // namespace

AttributeValue Get(const ISlider& slider, std::string_view name)
{
    return Declared(slider, name).mGetter(slider);
}

void Set(ISlider& slider, std::string_view name, const AttributeValue& value)
{
    Declared(slider, name).mSetter(slider, value);
}
} // namespace Veloran::JuceVeloranLib::ComposedAttributes
