/*
 * Turns the parameter attributes and child nodes of a GUI XML node into one record of ids, titles
 * and tooltip options, and applies that record to a view. GetParametersAttributes gathers ids from
 * an index range, then from the child nodes, then from the node's own attribute, and each name is
 * resolved by GetParamIdFromAttribute. ApplyParameterAttributes binds the result and
 * RegisterParamTooltip passes the tooltip options on. The builder context is shared and written
 * to: an index range leaves its bounds and last index in the constants after the call.
 */
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParamTooltipManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
namespace ParamAttributeNames
{
const std::string kParam = "param";
const std::string kInternal = "internal";
// These two name child nodes, not attributes; ReadChildrenOf compares them with the node name.
const std::string kMultipleParams = "multiple_params";
const std::string kParams = "params";
const std::string kTitle = "title";
const std::string kMultiParam = "multi-param";
const std::string kParamIdxMin = "param-idx-min";
const std::string kParamIdxMax = "param-idx-max";
// The next three are keys in the context's constant maps: the index is a string constant, the
// bounds are numeric ones.
const std::string kParamIdx = "PARAM_IDX";
const std::string kParamMin = "PARAM_MIN";
const std::string kParamMax = "PARAM_MAX";
const std::string kParamTooltip = "param-tooltip";
const std::string kParamTooltipPopup = "param-tooltip-popup";
const std::string kParamTooltipDesc = "param-tooltip-desc";
const std::string kParamTooltipName = "param-tooltip-name";
const std::string kMacroParamId = "macro-param-id";
} // namespace ParamAttributeNames

namespace
{
using namespace ParamAttributeNames;

const char* const kSource = "juceveloranlib/src/DeclarativeUI/ParametersAttributes";

// The text's leading decimal integer (leading white space allowed); 0 when
// there is none, as atoi reads it.
long long LeadingInteger(const std::string& text, bool* found = nullptr)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    const long long value = std::strtoll(begin, &end, 10);
    // Lets a caller tell a real zero from no number: "0" gives 0 with found true, "abc" gives 0
    // with found false, and "12abc" gives 12.
    if (found != nullptr)
        *found = end != begin;
    return end != begin ? value : 0;
}

// A 0/1 flag: "0" and "1" directly, else (after the string constants when
// substitute is set) the name of a numeric constant stands for its rounded
// value.
bool ReadFlag(const XmlTools::Attribute* attribute, const std::string& componentName, const UIBuilderContext& context,
              bool substitute)
{
    const std::string text = ValueOf(attribute);
    std::string read = text;
    if (text != "0" && text != "1")
    {
        const std::string candidate = substitute ? SubstituteConstants(text, context.mStringConstants) : text;
        const auto constant = context.mNumericConstants.find(candidate);
        // The finite and size checks keep llround within the range of long long. A constant of 0.6
        // reads as "1" and is accepted; one of 2.0 reads as "2" and ends in the exception below.
        if (constant != context.mNumericConstants.end() && std::isfinite(constant->second) &&
            std::fabs(constant->second) < 1e15)
            read = std::to_string(std::llround(constant->second));
    }
    if (read == "0")
        return false;
    if (read == "1")
        return true;
    // Quotes the text as written in the XML, not the constant's value, so that it can be found
    // there.
    throw CException("Invalid argument for attribute " + std::string(NameOf(attribute)) + " in node " + componentName +
                         ": required 0 or 1 instead of : " + text,
                     kSource, __LINE__);
}

std::uint32_t LookUp(UIBuilderContext& context, const std::string& componentName, const std::string& name,
                     bool& internal)
{
    // With no lookup installed each name counts as unknown, just as if the lookup had failed.
    return context.mParamIdLookup ? context.mParamIdLookup(componentName, name, internal)
                                  : ParametersAttributes::kNoParam;
}

void ReadChildrenOf(const XmlTools::Node* parent, const std::string& componentName, UIBuilderContext& context,
                    std::vector<std::uint32_t>& ids, std::vector<std::string>& titles, bool checkTitles)
{
    // Titles seen under this parent alone. A nested group gets its own list, and so does the style
    // pass, so a node may reuse a title of its style without being taken for a duplicate.
    std::vector<std::string> seen;
    ForEachChildNode(parent, context, [&](const XmlTools::Node* child) {
        const std::string_view name = NameOf(child);
        if (name == kMultipleParams)
        {
            const std::string title = ReadMultipleParamsNode(child, componentName, context, ids, titles);
            // An entry without a title has nothing to compare, so it may occur repeatedly.
            if (title.empty())
                return;
            if (checkTitles && std::find(seen.begin(), seen.end(), title) != seen.end())
                throw CException("Component " + componentName +
                                     " : There are multiple_params nodes sharing the same title, this seems to be a "
                                     "typo.",
                                 kSource, __LINE__);
            seen.push_back(title);
        }
        else if (name == kParams)
            ReadParamsChildren(child, componentName, context, ids, titles);
    });
}
} // namespace

ParametersAttributes GetParamIdFromAttribute(const XmlTools::Node* node, const std::string& componentName,
                                             const XmlTools::Attribute* attribute, UIBuilderContext& context)
{
    if (attribute == nullptr)
        throw CException("No parameter attribute for node " + componentName, kSource, __LINE__);
    ParametersAttributes record;
    record.mName = SubstituteConstants(ValueOf(attribute), context.mStringConstants);
    // The flag is set before the lookup because the lookup receives it. "1" sets it, while "0",
    // "-1" and text without a leading number clear it.
    if (const XmlTools::Attribute* internal = FindAttribute(kInternal, node, nullptr))
        record.mInternal = LeadingInteger(ValueOf(internal)) > 0;
    record.mId = LookUp(context, componentName, record.mName, record.mInternal);
    if (record.mId == ParametersAttributes::kNoParam)
    {
        // Strict mode rejects an unknown name here, so the numeric reading below is for lenient
        // mode only.
        if (context.mStrictParameters)
            throw CException("Param id not found " + record.mName, kSource, __LINE__);
        bool found = false;
        const long long number = LeadingInteger(record.mName, &found);
        // An unknown name "42" becomes id 42, and "42abc" does too, while "gain" keeps kNoParam.
        if (found)
            record.mId = static_cast<std::uint32_t>(number);
    }
    return record;
}

std::string ReadMultipleParamsNode(const XmlTools::Node* element, const std::string& componentName,
                                   UIBuilderContext& context, std::vector<std::uint32_t>& ids,
                                   std::vector<std::string>& titles)
{
    const XmlTools::Attribute* param = FindAttribute(kParam, element, nullptr);
    if (param == nullptr)
        throw CException("Attribute (" + kParam + ") required not defined", kSource, __LINE__);
    const ParametersAttributes entry = GetParamIdFromAttribute(element, componentName, param, context);
    const XmlTools::Attribute* titleAttribute = FindAttribute(kTitle, element, nullptr);
    if (titleAttribute == nullptr)
    {
        // Only ids grows here, so from now on the two lists differ in length and the check below
        // refuses a later titled entry. Untitled entries after titled ones are accepted.
        ids.push_back(entry.mId);
        return std::string();
    }
    const std::string title = SubstituteConstants(ValueOf(titleAttribute), context.mStringConstants);
    // Titles and ids are paired by position, which holds only while both lists have the same
    // length.
    if (titles.size() != ids.size())
        throw CException("Component " + componentName +
                             " : You cannot add multiple_params with a title after multiple_params without title.",
                         kSource, __LINE__);
    // A known title replaces the id at its place and keeps the order. With titles A, B and ids 10,
    // 11, an entry B with id 20 gives 10, 20.
    const auto found = std::find(titles.begin(), titles.end(), title);
    if (found != titles.end())
        ids[static_cast<std::size_t>(found - titles.begin())] = entry.mId;
    else
    {
        titles.push_back(title);
        ids.push_back(entry.mId);
    }
    return title;
}

void ReadParamsChildren(const XmlTools::Node* node, const std::string& componentName, UIBuilderContext& context,
                        std::vector<std::uint32_t>& ids, std::vector<std::string>& titles)
{
    // The style goes first so that the node's own entries can replace its ids by title; in the
    // reverse order the style would win. The duplicate check is off for the style's direct
    // children.
    if (const XmlTools::Node* style = GetPredefinedStyle(node, context))
        ReadChildrenOf(style, componentName, context, ids, titles, false);
    ReadChildrenOf(node, componentName, context, ids, titles, true);
}

ParametersAttributes GetParametersAttributes(const XmlTools::Node* node, const std::string& componentName,
                                             UIBuilderContext& context)
{
    ParametersAttributes record;
    std::vector<std::uint32_t> ids;
    std::vector<std::string> titles;

    if (const XmlTools::Attribute* pattern = FindAttribute(kMultiParam, node, nullptr))
    {
        const XmlTools::Attribute* min = FindAttribute(kParamIdxMin, node, nullptr);
        if (min == nullptr)
            throw CException("Attribute (" + kParamIdxMin + ") required not defined", kSource, __LINE__);
        // Stored in the context rather than in a local, so the bound is also there as a constant
        // while the pattern is resolved.
        context.mNumericConstants[kParamMin] = static_cast<double>(LeadingInteger(ValueOf(min)));
        const XmlTools::Attribute* max = FindAttribute(kParamIdxMax, node, nullptr);
        if (max == nullptr)
            throw CException("Attribute (" + kParamIdxMax + ") required not defined", kSource, __LINE__);
        context.mNumericConstants[kParamMax] = static_cast<double>(LeadingInteger(ValueOf(max)));
        // The entry must exist beforehand, as the loop below rewrites its value through this
        // iterator.
        const auto index = context.mStringConstants.find(kParamIdx);
        if (index == context.mStringConstants.end())
            throw CException(kParamIdx + " need to be defined as string when using multi-param", kSource, __LINE__);
        const auto first = static_cast<long long>(std::trunc(context.mNumericConstants[kParamMin]));
        const auto last = static_cast<long long>(std::trunc(context.mNumericConstants[kParamMax]));
        // A range no GUI has (a typo, a hostile file) would run for ever.
        if (last >= first && last - first >= kMaxExpansionCount)
            throw CException(kMultiParam + ": too many parameters (" + std::to_string(last - first + 1) + ", at most " +
                                 std::to_string(kMaxExpansionCount) + ")",
                             kSource, __LINE__);
        // Both ends are included: 3 to 5 resolves the pattern three times. A maximum below the
        // minimum adds nothing and is not an error.
        for (long long i = first; i <= last; ++i)
        {
            // Must come before the pattern is resolved, since GetParamIdFromAttribute substitutes
            // from this same map.
            index->second = SubstituteConstants(std::to_string(i), context.mStringConstants);
            record = GetParamIdFromAttribute(node, componentName, pattern, context);
            ids.push_back(record.mId);
            // The resolved name serves as the title, which keeps both lists equally long and lets
            // a titled child node read below replace the id of a single index.
            titles.push_back(record.mName);
        }
    }

    ReadParamsChildren(node, componentName, context, ids, titles);

    // The node's own attribute decides the main id but is not added to the list. Without it the
    // first gathered id is used, and with neither the record keeps its default id.
    if (const XmlTools::Attribute* param = FindAttribute(kParam, node, nullptr))
        record = GetParamIdFromAttribute(node, componentName, param, context);
    else if (!ids.empty())
        record.mId = ids.front();

    // The tooltip options are looked up with the style as well, unlike the parameter attributes
    // above. They are read only now because each call of GetParamIdFromAttribute replaces the
    // whole record and would discard them.
    const XmlTools::Node* style = GetPredefinedStyle(node, context);
    if (const XmlTools::Attribute* tooltip = FindAttribute(kParamTooltip, node, style))
        record.mTooltip = LeadingInteger(SubstituteConstants(ValueOf(tooltip), context.mStringConstants)) > 0;
    if (const XmlTools::Attribute* popup = FindAttribute(kParamTooltipPopup, node, style))
        record.mTooltipPopup = ReadFlag(popup, componentName, context, true) ? 1 : 0;
    // Passes false, so string constants are not substituted here, though the name of a numeric
    // constant is still accepted.
    if (const XmlTools::Attribute* description = FindAttribute(kParamTooltipDesc, node, style))
        record.mTooltipDescription = ReadFlag(description, componentName, context, false);

    // Moved in last, after the final assignment of the record and the use of ids.front() above.
    record.mIds = std::move(ids);
    record.mTitles = std::move(titles);
    return record;
}

void ApplyParameterAttributes(const XmlTools::Node* node, const std::string& componentName, UIBuilderContext& context,
                              const ParametersAttributes& record, IViewControlled& view, bool selectDefault)
{
    // An empty list leaves the view's present binding alone instead of clearing it.
    if (selectDefault && !record.mIds.empty())
        view.SetParameters(record.mIds);
    if (const XmlTools::Attribute* macro = FindAttribute(kMacroParamId, node, nullptr))
    {
        bool internal = false;
        // The name goes to the lookup as written, without the constants or the numeric fallback of
        // GetParamIdFromAttribute. The internal flag is needed for the call, but its value is not
        // used afterwards.
        const std::uint32_t id = LookUp(context, componentName, ValueOf(macro), internal);
        // The view becomes the owner of the new controller; a view without a generator keeps the
        // macro controller it has.
        if (view.GetGenerator() != nullptr)
            view.SetMacroController(view.GetGenerator()->CreateController(id, view.GetComponent(), &view));
    }
    const XmlTools::Node* style = GetPredefinedStyle(node, context);
    if (const XmlTools::Attribute* name = FindAttribute(kParamTooltipName, node, style))
        view.mTooltipName = SubstituteConstants(ValueOf(name), context.mStringConstants);
}

void RegisterParamTooltip(SmartComponent* component, IViewControlled& view, ParamTooltipManager* tooltipManager,
                          const ParametersAttributes& record)
{
    // Leaves before the view is touched, so its tooltip settings change only when it is also
    // handed to the manager.
    if (tooltipManager == nullptr || !record.mTooltip)
        return;
    // The value 2 means no choice was made and keeps the view's own setting; 1 turns the popup on
    // and 0 turns it off.
    if (record.mTooltipPopup != 2)
        view.mTooltipPopup = record.mTooltipPopup == 1;
    view.mTooltipDescription = record.mTooltipDescription;
    tooltipManager->Register(component, &view);
}
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
