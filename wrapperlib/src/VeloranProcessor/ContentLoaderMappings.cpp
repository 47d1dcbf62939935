/*
 * Builds a parameter's value mapping from XML, either from attributes on the element itself or
 * from its versioned <mapping> children. ReadVersionnedMappings drives this and sends both forms
 * through ReadMappingAttributes, which delegates to the WrapperLib function of that name. Curve
 * text travels back through a callback to CreateParamMapping on the context's loader. Constants
 * and descriptions come from the shared ParsingContext.
 */
#include "basictools/ArithmeticExpression.h"
#include "basictools/CException.h"
#include "basictools/NumberText.h"
#include "basictools/StringUtils.h"
#include "basictools/math/mapping/PotardMappingUtils.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/ParamHelpers.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/VeloranProcessor/ContentLoader.h"

#include <string_view>

namespace Veloran::WrapperLib
{
namespace
{
using XmlTools::FindAttribute;
using XmlTools::FirstChildElement;
using XmlTools::IsElement;
using XmlTools::NameOf;
using XmlTools::NextSiblingElement;
using XmlTools::ValueOf;

Veloran::ParamMapping MakeCurveMapping(const std::string& text)
{
    return Veloran::ParamMapping(Veloran::PotardMappingUtils::CreateMappingFromString(text));
}
} // namespace

Veloran::ParamMapping ContentLoader::CreateParamMapping(const std::string& text, ParsingContext&)
{
    return MakeCurveMapping(text);
}

std::optional<Veloran::ParamMapping> ContentLoader::ReadMappingAttributes(const MappingAttributeSet& attributes,
                                                                          const std::string& contextName,
                                                                          ParsingContext& context)
{
    // A derived loader may supply curves of its own.
    MappingCurveFactory createCurve;
    // Without a loader the function object stays empty and is passed on that way. The lambda holds
    // context by reference, so it must not outlive this call.
    if (context.mLoader != nullptr)
        createCurve = [&context](const std::string& text) {
            return context.mLoader->CreateParamMapping(text, context);
        };
    return WrapperLib::ReadMappingAttributes(attributes, contextName, context.mConstants, context.mDescriptions,
                                             createCurve);
}

std::optional<Veloran::ParamMapping> ContentLoader::ReadNodeMapping(const XmlTools::Node* element,
                                                                    const std::string& contextName,
                                                                    ParsingContext& context)
{
    return ReadMappingAttributes(FindMappingAttributes(element), contextName, context);
}

void ContentLoader::ReadVersionnedMappings(const XmlTools::Node* paramElement, const MappingAttributeSet& attributes,
                                           ParameterDescriptor& descriptor, ParsingContext& context)
{
    const std::string& name = descriptor.mName;

    // Mapping attributes on the element win: their result is stored and the child loop never runs,
    // so mVersionedMappings stays as it was.
    if (std::optional<Veloran::ParamMapping> own = ReadMappingAttributes(attributes, name, context))
    {
        descriptor.mMapping = std::move(*own);
        if (paramElement->first_node("mapping") != nullptr)
            VELORAN_THROW(name + ": can't have <mapping> child node if the param already has mapping attributes");
        return;
    }

    bool any = false;
    for (const XmlTools::Node* child = paramElement->first_node("mapping"); child != nullptr;
         child = child->next_sibling("mapping"))
    {
        const XmlTools::Attribute* version = FindAttribute(child, "version");
        if (version == nullptr)
            VELORAN_THROW(name + ": " + "Attribute (" + "version" + ") required not defined");
        // Variables in the version text are expanded first, so a version can be written through a
        // text constant.
        const VersionNumbers numbers =
            ParseVersionNumbers(Veloran::ExpandVariables(ValueOf(version), context.mTextConstants));

        std::optional<Veloran::ParamMapping> mapping = ReadNodeMapping(child, name, context);
        if (!mapping)
            VELORAN_THROW(name + ": missing mapping info in <mapping> child node.");

        // Only a drop is refused, an equal version passes: 2, 3, 3 is accepted, while 2, 3, 1
        // throws at the third child.
        if (!descriptor.mVersionedMappings.empty() &&
            IsVersionLower(numbers, descriptor.mVersionedMappings.back().mVersion))
            VELORAN_THROW("Versionned mappings must be ordered by version number");

        descriptor.mVersionedMappings.push_back(VersionedMapping{numbers, nullptr, std::move(*mapping)});
        any = true;
    }
    // The order check makes the last entry the highest version, so it becomes the current mapping.
    // With no children, mMapping keeps the value it came in with.
    if (any)
        descriptor.mMapping = descriptor.mVersionedMappings.back().mMapping;
}
} // namespace Veloran::WrapperLib
