#pragma once

#include "basictools/xml_tools.h"
#include "juceveloranlib/src/graphics/AttributesHolder.h"

#include <string>
#include <string_view>
#include <vector>

namespace Veloran::JuceVeloranLib::FeatureAttributeCheck
{
// True for the attribute names of the slider features (a feature's prefix
// such as "fader-" or "mod-", or one of their own names).
bool IsFeatureAttributeName(std::string_view name);

// The element's own feature attributes that its composed type neither
// declares nor reads: a feature attribute misspelt, or given to a slider
// without that feature. Each is logged as a warning on channel "gui" with
// the component's name ("Component: <name>, attribute <attribute>: not
// declared by <kind> of type '<type>'"); the slider is still built.
std::vector<std::string> ReportUndeclared(const XmlTools::Node* node, const std::string& componentName,
                                          const AttributeDefinitions& schema,
                                          const std::vector<std::string_view>& readNames);
} // namespace Veloran::JuceVeloranLib::FeatureAttributeCheck
