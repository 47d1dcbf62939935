/*
 * Finds attributes on an XML element that look like a slider feature's but that its schema doesn't
 * declare, warns about each in the log and returns their names. A name test by prefix or exact
 * match limits this to feature attributes; names the caller lists as read are left out too.
 * Nothing is kept between calls.
 */
#include "juceveloranlib/src/widgets/sliders/features/FeatureAttributeCheck.h"

#include "basictools/Log.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"

#include <algorithm>
#include <array>

namespace Veloran::JuceVeloranLib::FeatureAttributeCheck
{
namespace
{
// Matched at the start of a name only: "mod-amount" is covered by "mod-", but "bg-color-on-mod-on"
// is not.
constexpr std::array<std::string_view, 9> kPrefixes = {"fader-",  "ghost-",     "secondary-", "feedback-", "mod-",
                                                       "switch-", "highlight-", "rand-",      "sum-"};
constexpr std::array<std::string_view, 7> kNames = {
    "show-both-params", "hide-secondary-tooltip", "show-empty-amount", "use-dest-index-as-feedback-offset",
    "triangle-random",  "jump-to-mouse",          "enable-hit-test"};
} // namespace

bool IsFeatureAttributeName(std::string_view name)
{
    return std::any_of(kPrefixes.begin(), kPrefixes.end(),
                       [name](std::string_view p) { return name.starts_with(p); }) ||
           std::find(kNames.begin(), kNames.end(), name) != kNames.end();
}

std::vector<std::string> ReportUndeclared(const XmlTools::Node* node, const std::string& componentName,
                                          const AttributeDefinitions& schema,
                                          const std::vector<std::string_view>& readNames)
{
    std::vector<std::string> undeclared;
    if (node == nullptr)
        return undeclared;
    std::string type;
    // The type is the default stored in the schema and serves the log text alone; it stays empty
    // without such an entry.
    if (const auto entry = schema.mDefinitions.find(std::string_view("type")); entry != schema.mDefinitions.end())
        type = entry->second.mDefault.ToString();
    for (const XmlTools::Attribute* attribute = node->first_attribute(); attribute != nullptr;
         attribute = attribute->next_attribute())
    {
        const std::string_view name = DeclarativeUI::NameOf(attribute);
        if (!IsFeatureAttributeName(name) || schema.mDefinitions.find(name) != schema.mDefinitions.end() ||
            std::find(readNames.begin(), readNames.end(), name) != readNames.end())
            continue;
        // Copied into a string, so the result doesn't depend on the document's lifetime.
        undeclared.emplace_back(name);
        VLOG("gui", kLogWarning,
             "Component: " + componentName + ", attribute " + std::string(name) + ": not declared by " +
                 schema.mKindName + " of type '" + type + "'");
    }
    return undeclared;
}
} // namespace Veloran::JuceVeloranLib::FeatureAttributeCheck
