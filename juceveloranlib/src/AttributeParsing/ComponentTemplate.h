#pragma once

#include "basictools/xml_tools.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
struct ParsingContext;

enum TemplateAttributeKind : std::int32_t
{
    kTemplateDouble = 0, // "double": numeric constants
    kTemplateString = 1, // "string": string constants
    kTemplateColour = 2, // "color": colour constants
};

// One declared parameter of a template.
struct TemplateAttribute
{
    std::string mName;
    // Empty: the parameter has no default.
    std::string mDefault;
    std::int32_t mKind = kTemplateDouble;
};

// Attribute name -> value of one instance element, views into its document.
using TemplateInstanceAttributes = std::unordered_map<std::string_view, std::string_view>;

// One "template" definition. Its body is mNode's children other than
// "attribute"; the document holding mNode must outlive the definition.
class ComponentTemplate
{
public:
    ComponentTemplate() = default;
    // Reads the "attribute" children of templateNode.
    ComponentTemplate(const XmlTools::Node* templateNode, const ParsingContext& context,
                      const XmlTools::Node* templatesNode);

    // The instance's attributes but "id"; an empty value throws.
    static TemplateInstanceAttributes ReadInstanceAttributes(const XmlTools::Node* instanceNode);
    // Publishes each parameter as the constant "${name}" of its kind.
    static void ApplyAttributes(const TemplateInstanceAttributes& attributes, ParsingContext& context,
                                const std::vector<TemplateAttribute>& parameters);
    // Erases the constants that ApplyAttributes published.
    static void RemoveAttributes(ParsingContext& context, const std::vector<TemplateAttribute>& parameters);

    const XmlTools::Node* mNode = nullptr;
    std::vector<TemplateAttribute> mParameters;
    const XmlTools::Node* mContainer = nullptr;
};

// The key under which a parameter is published: "${" + name + "}".
std::string TemplateConstantKey(const std::string& name);

TemplateInstanceAttributes CollectTemplateInstanceAttributes(const XmlTools::Node* instanceNode);
void PublishTemplateAttributes(const TemplateInstanceAttributes& attributes, ParsingContext& context,
                               const std::vector<TemplateAttribute>& parameters);
// Inserts one colour constant; an existing key throws.
void AddTemplateColourConstant(const std::string& key, std::map<std::string, std::uint32_t>& colours,
                               std::uint32_t colour);
void RemoveTemplateAttributes(ParsingContext& context, const std::vector<TemplateAttribute>& parameters);

// Reads one "templates" element into context.mComponentTemplates. A
// "template-xml-file" child goes to templateFileReader (ignored when empty).
void BuildComponentTemplates(const XmlTools::Node* templatesNode, ParsingContext& context,
                             const std::function<void(const XmlTools::Node*)>& templateFileReader = {});
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
