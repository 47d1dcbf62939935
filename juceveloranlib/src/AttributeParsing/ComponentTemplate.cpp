/*
 * Reads component templates from XML and makes the parameters of a template instance available as
 * constants. BuildComponentTemplates stores each definition in the context under its id, with the
 * parameters its constructor collected. For an instance, the attributes are read from its node,
 * published into the context's numeric, string or colour constants, and later removed again.
 * Publishing and removing must use the same context and parameter list, because both derive the
 * map and the key from each parameter.
 */
#include "juceveloranlib/src/AttributeParsing/ComponentTemplate.h"

#include "basictools/ArithmeticExpression.h"
#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/ParsingContext.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"

#include <utility>

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
namespace
{
const char* const kSource = "juceveloranlib/src/DeclarativeUI/ComponentTemplate";
const std::string kInstancePrefix = "template:";
} // namespace

// Keeps the node pointers without copying the XML, so the document must outlive the template.
// Parameters are stored in document order, which is also the order in which they are published.
ComponentTemplate::ComponentTemplate(const XmlTools::Node* templateNode, const ParsingContext& context,
                                     const XmlTools::Node* templatesNode)
    : mNode(templateNode), mContainer(templatesNode)
{
    ForEachElement(templateNode, [&](const XmlTools::Node* child) {
        // Leaves only the lambda: other child elements are passed over and the walk goes on.
        if (NameOf(child) != "attribute")
            return;
        TemplateAttribute attribute;
        const std::string type = GetRequiredAttribute("type", child, nullptr, context.mStringConstants);
        if (type == "double")
            attribute.mKind = kTemplateDouble;
        else if (type == "string")
            attribute.mKind = kTemplateString;
        else if (type == "color")
            attribute.mKind = kTemplateColour;
        else
            throw CException("<attribute>: type " + type +
                                 " is not supported. Supported types: 'double', 'string', 'color'",
                             kSource, __LINE__);
        // The default is resolved with the string constants known now, at definition time. An
        // empty default counts as none when the template is used.
        if (const XmlTools::Attribute* defaultValue = FindAttribute("default", child, nullptr))
            attribute.mDefault = SubstituteConstants(ValueOf(defaultValue), context.mStringConstants);
        attribute.mName = GetRequiredAttribute("name", child, nullptr, context.mStringConstants);
        mParameters.push_back(std::move(attribute));
    });
}

// The braces are part of the key: parameter "gain" is stored as "${gain}". Publishing and removing
// both build their keys here, so they cannot drift apart.
std::string TemplateConstantKey(const std::string& name)
{
    return "${" + name + "}";
}

TemplateInstanceAttributes CollectTemplateInstanceAttributes(const XmlTools::Node* instanceNode)
{
    TemplateInstanceAttributes attributes;
    for (const XmlTools::Attribute* attribute = instanceNode->first_attribute(); attribute != nullptr;
         attribute = attribute->next_attribute())
    {
        // Tested before "id" is skipped, so an empty id is refused as well.
        if (attribute->value_size() == 0)
            throw CException(kInstancePrefix + ": attribute has no value", kSource, __LINE__);
        // The id belongs to the instance itself and is not passed on as a parameter value.
        if (NameOf(attribute) == "id")
            continue;
        attributes.emplace(NameOf(attribute), std::string_view(attribute->value(), attribute->value_size()));
    }
    return attributes;
}

// Expects the finished key, with "${" and "}" already around the name. An existing colour is left
// untouched and the call throws.
void AddTemplateColourConstant(const std::string& key, std::map<std::string, std::uint32_t>& colours,
                               std::uint32_t colour)
{
    if (!colours.emplace(key, colour).second)
        throw CException(kInstancePrefix + ": attribute " + key +
                             " is already defined in the map, probably declared twice in the definition node",
                         kSource, __LINE__);
}

// Walks the declared parameters, not the given attributes, so an attribute the template does not
// declare is ignored. A given value wins over the default. For example, a double parameter "gain"
// given as "0.5" puts 0.5 under "${gain}" in the numeric constants.
void PublishTemplateAttributes(const TemplateInstanceAttributes& attributes, ParsingContext& context,
                               const std::vector<TemplateAttribute>& parameters)
{
    for (const TemplateAttribute& parameter : parameters)
    {
        std::string value;
        if (const auto given = attributes.find(parameter.mName); given != attributes.end())
            value = std::string(given->second);
        else if (!parameter.mDefault.empty())
            value = parameter.mDefault;
        else
            throw CException(kInstancePrefix + ": attribute " + parameter.mName +
                                 " must be defined or have a default value",
                             kSource, __LINE__);

        const std::string key = TemplateConstantKey(parameter.mName);
        const auto alreadyDefined = [&key]() {
            return CException(kInstancePrefix + ": attribute " + key +
                                  " is already defined in the map, probably declared twice in the definition node",
                              kSource, __LINE__);
        };
        switch (parameter.mKind)
        {
        case kTemplateDouble:
        {
            // Parameters published earlier in this loop are already in the map, so a later value
            // can be evaluated with them; the order of declaration matters.
            const double number = ArithmeticExpression::evaluate(value, context.mNumericConstants);
            // A key already present is refused instead of overwritten, since
            // RemoveTemplateAttributes erases by key and could not bring the earlier value back.
            // Each kind has its own map, so equal names clash only within one kind.
            if (!context.mNumericConstants.emplace(key, number).second)
                throw alreadyDefined();
            break;
        }
        case kTemplateString:
        {
            std::string text = SubstituteConstants(value, context.mStringConstants);
            if (!context.mStringConstants.emplace(key, std::move(text)).second)
                throw alreadyDefined();
            break;
        }
        // The constructor assigns three kinds, so what remains here is kTemplateColour.
        default:
            AddTemplateColourConstant(key, context.mColourConstants, ColourFromString(context, value));
            break;
        }
    }
}

// Undoes PublishTemplateAttributes. The kind selects the same map as in publishing, and erasing a
// key that is absent does nothing.
void RemoveTemplateAttributes(ParsingContext& context, const std::vector<TemplateAttribute>& parameters)
{
    for (const TemplateAttribute& parameter : parameters)
    {
        const std::string key = TemplateConstantKey(parameter.mName);
        switch (parameter.mKind)
        {
        case kTemplateDouble:
            context.mNumericConstants.erase(key);
            break;
        case kTemplateString:
            context.mStringConstants.erase(key);
            break;
        default:
            context.mColourConstants.erase(key);
            break;
        }
    }
}

TemplateInstanceAttributes ComponentTemplate::ReadInstanceAttributes(const XmlTools::Node* instanceNode)
{
    return CollectTemplateInstanceAttributes(instanceNode);
}

// The constants stay in the context after the return, until RemoveAttributes is called with the
// same parameters.
void ComponentTemplate::ApplyAttributes(const TemplateInstanceAttributes& attributes, ParsingContext& context,
                                        const std::vector<TemplateAttribute>& parameters)
{
    PublishTemplateAttributes(attributes, context, parameters);
}

void ComponentTemplate::RemoveAttributes(ParsingContext& context, const std::vector<TemplateAttribute>& parameters)
{
    RemoveTemplateAttributes(context, parameters);
}

// String constants used in ids, types, names or defaults must be in the context before this call,
// as they are substituted while the children are read. Children are handled in document order,
// which decides which definition of a repeated id is kept.
void BuildComponentTemplates(const XmlTools::Node* templatesNode, ParsingContext& context,
                             const std::function<void(const XmlTools::Node*)>& templateFileReader)
{
    ForEachElement(templatesNode, [&](const XmlTools::Node* child) {
        const std::string_view name = NameOf(child);
        if (name == "template")
        {
            const std::string id = GetRequiredAttribute("id", child, nullptr, context.mStringConstants);
            // Every definition is read (its errors are reported); the first of an id stays.
            ComponentTemplate definition(child, context, templatesNode);
            context.mComponentTemplates.emplace(id, std::move(definition));
        }
        else if (name == "template-xml-file")
        {
            // Without a reader, a reference to a template file is skipped and no error is raised.
            if (templateFileReader)
                templateFileReader(child);
        }
        else
        {
            throw CException(std::string("templates") + " can only have " + "template" + " children", kSource,
                             __LINE__);
        }
    });
}
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
