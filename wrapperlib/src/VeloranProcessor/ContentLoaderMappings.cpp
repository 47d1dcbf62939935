#include "wrapperlib/src/VeloranProcessor/ContentLoader.h"

#include "basictools/ArithmeticExpression.h"
#include "basictools/CException.h"
#include "basictools/StringUtils.h"
#include "basictools/math/mapping/PotardMappingUtils.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/ParamHelpers.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "basictools/NumberText.h"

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

float EvaluateBound(const XmlTools::Attribute* attribute, const ContentLoader::ParsingContext& context)
{
    return static_cast<float>(Veloran::ArithmeticExpression::evaluate(ValueOf(attribute), context.mConstants));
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
    std::optional<Veloran::ParamMapping> result;

    if (attributes.mMapping != nullptr || attributes.mMappingMin != nullptr || attributes.mMappingMax != nullptr)
    {
        if (attributes.mMappingTable != nullptr)
            VELORAN_THROW("mapping-table is not compatible with mapping, mapping-min, and mapping-max.");

        const std::string text = attributes.mMapping != nullptr ? ValueOf(attributes.mMapping) : "linear";
        // A derived loader may supply mappings of its own.
        result = context.mLoader != nullptr ? context.mLoader->CreateParamMapping(text, context)
                                            : MakeCurveMapping(text);

        if (!result->IsAbsolute())
        {
            if (attributes.mMappingMin == nullptr)
                VELORAN_THROW(contextName + ": " + "Attribute (" + "mapping-min" + ") required not defined");
            if (attributes.mMappingMax == nullptr)
                VELORAN_THROW(contextName + ": " + "Attribute (" + "mapping-max" + ") required not defined");
            const float minimum = EvaluateBound(attributes.mMappingMin, context);
            const float maximum = EvaluateBound(attributes.mMappingMax, context);
            result->SetRange(minimum, maximum);
        }
    }
    else if (attributes.mMappingTable != nullptr)
    {
        const std::string name = ValueOf(attributes.mMappingTable);
        const MappingTools::TablePotardMapping* table = nullptr;
        if (context.mDescriptions != nullptr)
        {
            const auto found = context.mDescriptions->mMappingTables.find(name);
            if (found != context.mDescriptions->mMappingTables.end())
                table = found->second.get();
        }
        if (table == nullptr)
            VELORAN_THROW("mapping-table '" + name + "' not found.");

        // The descriptions own the table; the mapping only refers to it.
        result.emplace(Veloran::PotardMappingHolder(table));
        result->SetRange(table->GetMin(), table->GetMax());
        result->SetPrecision(-1);
        result->SetFineTunePrecision(-1);
        result->SetFlipped(false);
    }
    else
    {
        return result;
    }

    if (attributes.mMappingPrecision != nullptr)
    {
        const std::int32_t precision = ParseLeadingInt(ValueOf(attributes.mMappingPrecision));
        std::int32_t fineTune = precision;
        if (attributes.mMappingPrecisionFinetune != nullptr)
        {
            const std::int32_t value = ParseLeadingInt(ValueOf(attributes.mMappingPrecisionFinetune));
            if (value != -1)
                fineTune = value;
        }
        result->SetPrecision(precision);
        result->SetFineTunePrecision(fineTune);
    }
    if (attributes.mMappingFlipped != nullptr)
        result->SetFlipped(XmlTools::GetBoolAttribute(attributes.mMappingFlipped, attributes.mNodeName));

    return result;
}

std::optional<Veloran::ParamMapping> ContentLoader::ReadNodeMapping(const XmlTools::Node* element,
                                                                    const std::string& contextName,
                                                                    ParsingContext& context)
{
    MappingAttributeSet attributes;
    attributes.mNodeName = std::string(NameOf(element));
    attributes.mMapping = FindAttribute(element, "mapping");
    attributes.mMappingMin = FindAttribute(element, "mapping-min");
    attributes.mMappingMax = FindAttribute(element, "mapping-max");
    attributes.mMappingPrecision = FindAttribute(element, "mapping-precision");
    attributes.mMappingPrecisionFinetune = FindAttribute(element, "mapping-precision-finetune");
    attributes.mMappingFlipped = FindAttribute(element, "mapping-flipped");
    attributes.mMappingTable = FindAttribute(element, "mapping-table");
    return ReadMappingAttributes(attributes, contextName, context);
}

void ContentLoader::ReadVersionnedMappings(const XmlTools::Node* paramElement, const MappingAttributeSet& attributes,
                                           ParameterDescriptor& descriptor, ParsingContext& context)
{
    const std::string& name = descriptor.mName;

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
        const VersionNumbers numbers =
            ParseVersionNumbers(Veloran::ExpandVariables(ValueOf(version), context.mTextConstants));

        std::optional<Veloran::ParamMapping> mapping = ReadNodeMapping(child, name, context);
        if (!mapping)
            VELORAN_THROW(name + ": missing mapping info in <mapping> child node.");

        if (!descriptor.mVersionedMappings.empty() &&
            IsVersionLower(numbers, descriptor.mVersionedMappings.back().mVersion))
            VELORAN_THROW("Versionned mappings must be ordered by version number");

        descriptor.mVersionedMappings.push_back(VersionedMapping{numbers, nullptr, std::move(*mapping)});
        any = true;
    }
    if (any)
        descriptor.mMapping = descriptor.mVersionedMappings.back().mMapping;
}
} // namespace Veloran::WrapperLib
