#pragma once

#include "juceveloranlib/src/widgets/sliders/ISlider.h"

#include <string_view>

namespace Veloran::JuceVeloranLib::ComposedAttributes
{
// Reads or writes a declared attribute of a slider by name. A name that the
// slider's schema does not list throws "Component: <title>, attribute
// <name>: not declared by <schema kind> of type '<type>'".
AttributeValue Get(const ISlider& slider, std::string_view name);
void Set(ISlider& slider, std::string_view name, const AttributeValue& value);
} // namespace Veloran::JuceVeloranLib::ComposedAttributes
