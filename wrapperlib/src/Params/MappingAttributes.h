#pragma once

#include "basictools/math/mapping/ParamMapping.h"
#include "basictools/xml_tools.h"

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace Veloran::WrapperLib
{
class InstrumentParamDesc;

// The mapping attributes of one element ("mapping", "mapping-min",
// "mapping-max", "mapping-precision", "mapping-precision-finetune",
// "mapping-flipped", "mapping-table"), each null when absent.
struct MappingAttributeSet
{
    std::string mNodeName;
    const XmlTools::Attribute* mMapping = nullptr;
    const XmlTools::Attribute* mMappingMin = nullptr;
    const XmlTools::Attribute* mMappingMax = nullptr;
    const XmlTools::Attribute* mMappingPrecision = nullptr;
    const XmlTools::Attribute* mMappingPrecisionFinetune = nullptr;
    const XmlTools::Attribute* mMappingFlipped = nullptr;
    const XmlTools::Attribute* mMappingTable = nullptr;
};

MappingAttributeSet FindMappingAttributes(const XmlTools::Node* element);

// Builds the curve of a mapping text such as "Exp(3)"; the description loader
// lets a derived loader supply curves of its own.
using MappingCurveFactory = std::function<ParamMapping(const std::string& text)>;

// The mapping the attributes declare, or none when they declare none. Range
// ends are expressions over the constants; named tables come from the
// descriptions (which own them). Errors raise CException, prefixed with the
// context name where the description language says so.
std::optional<ParamMapping> ReadMappingAttributes(const MappingAttributeSet& attributes, const std::string& contextName,
                                                  const std::map<std::string, double>& constants,
                                                  const InstrumentParamDesc* descriptions,
                                                  const MappingCurveFactory& createCurve = {});
} // namespace Veloran::WrapperLib
