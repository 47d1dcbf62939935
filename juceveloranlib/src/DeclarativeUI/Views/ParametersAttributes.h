#pragma once

#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
class IViewControlled;
class SmartComponent;
class ParamTooltipManager;

// Attribute, element and constant names of the parameter attributes.
namespace ParamAttributeNames
{
extern const std::string kParam;
extern const std::string kInternal;
extern const std::string kMultipleParams;
extern const std::string kParams;
extern const std::string kTitle;
extern const std::string kMultiParam;
extern const std::string kParamIdxMin;
extern const std::string kParamIdxMax;
extern const std::string kParamIdx;
extern const std::string kParamMin;
extern const std::string kParamMax;
extern const std::string kParamTooltip;
extern const std::string kParamTooltipPopup;
extern const std::string kParamTooltipDesc;
extern const std::string kParamTooltipName;
extern const std::string kMacroParamId;
} // namespace ParamAttributeNames

// The parameters and tooltip settings that a component element names.
struct ParametersAttributes
{
    static constexpr std::uint32_t kNoParam = 0xFFFFFFFFu;

    ParametersAttributes() = default;
    ParametersAttributes(ParametersAttributes&&) = default;
    ParametersAttributes& operator=(ParametersAttributes&&) = default;
    ParametersAttributes(const ParametersAttributes&) = default;
    ParametersAttributes& operator=(const ParametersAttributes&) = default;

    std::string mName;
    std::uint32_t mId = kNoParam;
    std::vector<std::uint32_t> mIds;
    std::vector<std::string> mTitles;
    bool mInternal = false;
    bool mTooltip = true;
    // 2: not given; else 0 or 1.
    std::int32_t mTooltipPopup = 2;
    bool mTooltipDescription = true;
};

// One parameter attribute of node: its name, id and internal flag. A name
// the instrument does not have is an error in strict mode; otherwise its
// leading number, if any, is the id.
ParametersAttributes GetParamIdFromAttribute(const XmlTools::Node* node, const std::string& componentName,
                                             const XmlTools::Attribute* attribute, UIBuilderContext& context);
// Everything a component element says of its parameters: the "multi-param"
// range, the "multiple_params"/"params" lists, "param" and the tooltips.
ParametersAttributes GetParametersAttributes(const XmlTools::Node* node, const std::string& componentName,
                                             UIBuilderContext& context);
void ReadParamsChildren(const XmlTools::Node* node, const std::string& componentName, UIBuilderContext& context,
                        std::vector<std::uint32_t>& ids, std::vector<std::string>& titles);
std::string ReadMultipleParamsNode(const XmlTools::Node* element, const std::string& componentName,
                                   UIBuilderContext& context, std::vector<std::uint32_t>& ids,
                                   std::vector<std::string>& titles);
// Applies the record and the view attributes ("macro-param-id",
// "param-tooltip-name") to a created view.
void ApplyParameterAttributes(const XmlTools::Node* node, const std::string& componentName, UIBuilderContext& context,
                              const ParametersAttributes& record, IViewControlled& view, bool selectDefault);
void RegisterParamTooltip(SmartComponent* component, IViewControlled& view, ParamTooltipManager* tooltipManager,
                          const ParametersAttributes& record);
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
