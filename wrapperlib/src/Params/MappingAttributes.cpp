/*
 * Turns the mapping attributes of one XML element into an optional ParamMapping in two steps: a
 * lookup gathers attribute pointers, then a reader checks them and builds the mapping. The
 * pointers are not copies of the attributes, so the XML nodes must still exist when the reader
 * runs. A curve with its range and a named table are mutually exclusive sources; precision and
 * flipping only refine a mapping that one of them has produced.
 */
#include "wrapperlib/src/Params/MappingAttributes.h"

#include "basictools/ArithmeticExpression.h"
#include "basictools/CException.h"
#include "basictools/NumberText.h"
#include "basictools/math/mapping/PotardMapping.h"
#include "basictools/math/mapping/PotardMappingUtils.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"

namespace Veloran::WrapperLib
{
using XmlTools::FindAttribute;
using XmlTools::ValueOf;

MappingAttributeSet FindMappingAttributes(const XmlTools::Node* element)
{
    MappingAttributeSet attributes;
    attributes.mNodeName = std::string(XmlTools::NameOf(element));
    attributes.mMapping = FindAttribute(element, "mapping");
    attributes.mMappingMin = FindAttribute(element, "mapping-min");
    attributes.mMappingMax = FindAttribute(element, "mapping-max");
    attributes.mMappingPrecision = FindAttribute(element, "mapping-precision");
    attributes.mMappingPrecisionFinetune = FindAttribute(element, "mapping-precision-finetune");
    attributes.mMappingFlipped = FindAttribute(element, "mapping-flipped");
    attributes.mMappingTable = FindAttribute(element, "mapping-table");
    return attributes;
}

std::optional<ParamMapping> ReadMappingAttributes(const MappingAttributeSet& attributes, const std::string& contextName,
                                                  const std::map<std::string, double>& constants,
                                                  const InstrumentParamDesc* descriptions,
                                                  const MappingCurveFactory& createCurve)
{
    std::optional<ParamMapping> result;
    // A range end alone is enough to enter here, and the curve then defaults to "linear".
    if (attributes.mMapping != nullptr || attributes.mMappingMin != nullptr || attributes.mMappingMax != nullptr)
    {
        if (attributes.mMappingTable != nullptr)
            VELORAN_THROW("mapping-table is not compatible with mapping, mapping-min, and mapping-max.");

        const std::string text = attributes.mMapping != nullptr ? ValueOf(attributes.mMapping) : "linear";
        // An empty std::function converts to false, so the default argument selects the standard
        // curve parser.
        result = createCurve ? createCurve(text) : ParamMapping(PotardMappingUtils::CreateMappingFromString(text));
        // For an absolute mapping the range attributes are neither required nor evaluated, even
        // when present.
        if (!result->IsAbsolute())
        {
            if (attributes.mMappingMin == nullptr)
                VELORAN_THROW(contextName + ": " + "Attribute (" + "mapping-min" + ") required not defined");
            if (attributes.mMappingMax == nullptr)
                VELORAN_THROW(contextName + ": " + "Attribute (" + "mapping-max" + ") required not defined");
            const auto minimum =
                static_cast<float>(ArithmeticExpression::evaluate(ValueOf(attributes.mMappingMin), constants));
            const auto maximum =
                static_cast<float>(ArithmeticExpression::evaluate(ValueOf(attributes.mMappingMax), constants));
            result->SetRange(minimum, maximum);
        }
    }
    else if (attributes.mMappingTable != nullptr)
    {
        const std::string name = ValueOf(attributes.mMappingTable);
        const MappingTools::TablePotardMapping* table = nullptr;
        if (descriptions != nullptr)
        {
            // Null descriptions and an unknown name both end in the "not found" error. The map
            // holds its tables by unique_ptr, so the address taken here survives a rehash, but not
            // removal of the entry.
            const auto found = descriptions->mMappingTables.find(name);
            if (found != descriptions->mMappingTables.end())
                table = found->second.get();
        }
        if (table == nullptr)
            VELORAN_THROW("mapping-table '" + name + "' not found.");

        // The descriptions own the table; the mapping only refers to it.
        result.emplace(PotardMappingHolder(table));
        result->SetRange(table->GetMin(), table->GetMax());
    }
    else
    {
        // Precision or flipped attributes without a curve, range or table end here and have no
        // effect.
        return result;
    }

    if (attributes.mMappingPrecision != nullptr)
    {
        // Fine-tune follows the normal precision unless it states a value other than -1: precision
        // 2 with fine-tune absent or -1 gives 2 and 2, with fine-tune 4 it gives 2 and 4. A
        // fine-tune attribute without mapping-precision is not read.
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
    // Without the attribute, the mapping keeps whatever flipped state it was created with.
    if (attributes.mMappingFlipped != nullptr)
        result->SetFlipped(XmlTools::GetBoolAttribute(attributes.mMappingFlipped, attributes.mNodeName));
    return result;
}
} // namespace Veloran::WrapperLib
