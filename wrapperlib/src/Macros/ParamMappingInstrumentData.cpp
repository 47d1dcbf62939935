/*
 * Reads the mapping description of instruments from XML and decides at run time which parameter a
 * mapping destination stands for. LoadInstrumentMappings walks the instrument elements and passes
 * each to LoadDefaultParams, which builds the destinations with their conditions and the naming
 * data, and to LoadDefaultMacros, which uses LoadDefaultParams again for the macros. "for"
 * elements are expanded while reading, by putting the loop index into the names, so the loaded
 * data holds plain lists. Counters passed along or summed up bound how much a document can expand
 * to. ResolveDestination later runs through a destination's conditions in their loaded order
 * against the current parameter values.
 */
#include "wrapperlib/src/Macros/ParamMappingInstrumentData.h"

#include "basictools/ArithmeticExpression.h"
#include "basictools/CException.h"
#include "basictools/Log.h"
#include "basictools/NumberText.h"
#include "basictools/StringUtils.h"
#include "juceveloranlib/src/Preset/InstrumentsTable.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <map>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <system_error>

namespace Veloran::WrapperLib
{
namespace
{
constexpr const char* kChannel = "parameters";
// The helpers below run on behalf of LoadDefaultParams, so the CException objects they throw
// themselves carry its name as origin.
constexpr const char* kLoadDefaultParamsOrigin = "Veloran::WrapperLib::ParamMappingInstrumentData::LoadDefaultParams";
const std::string kForBadlyFormed = "[XML] Mapping : For Node bad formed (from and to are mandatory)";
const std::string kTooManyItems = "[XML] Mapping : more than 131072 destinations and conditions in one element";
const std::string kForTooLong = "[XML] Mapping : For Node covers too many indexes";

using XmlTools::Attribute;
using XmlTools::Node;

const Attribute* Find(const Node* element, std::string_view name)
{
    return XmlTools::FindAttribute(element, name);
}

bool Has(const Node* element, std::string_view name)
{
    return Find(element, name) != nullptr;
}

// A missing attribute and an empty one both give an empty string; callers that must tell them
// apart ask Has or Find.
std::string Text(const Node* element, std::string_view name)
{
    const Attribute* attribute = Find(element, name);
    return attribute != nullptr ? XmlTools::ValueOf(attribute) : std::string();
}

bool IsNamed(const Node* node, std::string_view name)
{
    return XmlTools::IsElement(node) && XmlTools::NameOf(node) == name;
}

// Child elements of a name, in document order.
template <class Visit>
void ForEachChild(const Node* element, std::string_view name, Visit&& visit)
{
    for (const Node* child = element->first_node(); child != nullptr; child = child->next_sibling())
        if (IsNamed(child, name))
            visit(child);
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// IDX2 first, then IDX, each only when its index is given.
std::string Substitute(std::string text, std::int64_t index, std::int64_t secondIndex)
{
    // IDX2 contains IDX, so the reverse order would damage it: with index 3 and second index 7,
    // "IDX_IDX2" becomes "3_7", while replacing IDX first would give "3_32". An index of -1 means
    // not given, so a loop that reaches -1 leaves the text as it is.
    if (secondIndex != -1)
        ReplaceAll(text, "IDX2", std::to_string(secondIndex));
    if (index != -1)
        ReplaceAll(text, "IDX", std::to_string(index));
    return text;
}

// The fallback covers a missing attribute only; one that is present but not a number throws from
// MappingTextToFloat.
float FloatOr(const Node* element, std::string_view name, float fallback)
{
    const Attribute* attribute = Find(element, name);
    return attribute != nullptr ? MappingTextToFloat(XmlTools::ValueOf(attribute)) : fallback;
}

// The inclusive index range of a "for"; false without "from" or "to".
// A range longer than kMaxForIterations is refused before anything is built.
bool ReadForRange(const Node* forNode, std::int64_t& from, std::int64_t& to)
{
    const Attribute* fromAttribute = Find(forNode, "from");
    const Attribute* toAttribute = Find(forNode, "to");
    if (fromAttribute == nullptr || toAttribute == nullptr)
        return false;
    from = MappingTextToInt(XmlTools::ValueOf(fromAttribute));
    to = MappingTextToInt(XmlTools::ValueOf(toAttribute));
    // Both ends count, so 0 to 9 is 10 iterations. A range with "to" below "from" is accepted and
    // the loops over it run zero times.
    if (to >= from && to - from + 1 > kMaxForIterations)
        VELORAN_THROW(kForTooLong + " (" + std::to_string(from) + " to " + std::to_string(to) + ")");
    return true;
}

void ThrowIfTooManySteps(const MappingRange& range)
{
    if (range.mEnvSteps.size() > kMaxEnvelopeSteps)
        VELORAN_THROW("Does not support more than 31 steps (e.g 32 points) on envelopes - you must modify both "
                      "gui-macro.xml and macro-internal-params.xml");
}

// The counter belongs to the whole element being loaded, not to one destination, so loops spread
// over many destinations still share one limit. It is raised before the test, so a count equal to
// the limit is still accepted.
void AppendCondition(MappingDestination& destination, MappingCondition&& condition, std::size_t& conditionCount)
{
    if (++conditionCount > kMaxConditionsPerElement)
        VELORAN_THROW("[XML] Mapping : more than " + std::to_string(kMaxConditionsPerElement) +
                      " conditions in one element");
    destination.mConditions.push_back(std::move(condition));
}

MappingDestination ReadDestination(const Node* dest, std::size_t& conditionCount)
{
    MappingDestination destination;
    destination.mName = XmlTools::GetRequiredAttribute(dest, "name");
    if (const Attribute* selectable = Find(dest, "selectable"))
        destination.mSelectable = XmlTools::GetBoolAttribute(selectable, "dest");
    destination.mDisplayName = Text(dest, "display_name");
    // Must come before the conditions are read: the child conditions start from a copy of this
    // range and override just what they state themselves.
    ParamMappingInstrumentData::LoadRange(dest, destination.mRange);

    // The destination element can carry a condition of its own, which goes first. It starts with
    // an empty range because LoadCondition reads the same element again, and a copied range would
    // receive the env_step texts twice.
    MappingCondition base;
    if (ParamMappingInstrumentData::LoadCondition(dest, base, -1, -1))
        AppendCondition(destination, std::move(base), conditionCount);

    // One walk handles "condition" and "for" together, so that conditions keep their document
    // order. ResolveDestination stops at the first condition that decides, so reading the two
    // kinds in separate passes would change results.
    for (const Node* child = dest->first_node(); child != nullptr; child = child->next_sibling())
    {
        if (IsNamed(child, "condition"))
        {
            MappingCondition condition;
            condition.mRange = destination.mRange;
            if (ParamMappingInstrumentData::LoadCondition(child, condition, -1, -1))
                AppendCondition(destination, std::move(condition), conditionCount);
        }
        else if (IsNamed(child, "for"))
        {
            std::int64_t from = 0;
            std::int64_t to = 0;
            // A malformed loop inside a destination aborts the load, whereas ForEachTopLevelLoop
            // logs it and goes on.
            if (!ReadForRange(child, from, to))
                throw CException(kForBadlyFormed, kLoadDefaultParamsOrigin, __LINE__);
            const Attribute* idx2 = Find(child, "idx2");
            const std::string idx2Text = idx2 != nullptr ? XmlTools::ValueOf(idx2) : std::string();
            for (std::int64_t i = from; i <= to; ++i)
            {
                std::int64_t second = -1;
                // The second index is computed from the first: an idx2 of "IDX+4" gives 7 at index
                // 3. A result of -1 is treated as no second index by Substitute.
                if (idx2 != nullptr)
                    second =
                        TruncateToInt32(ArithmeticExpression::evaluate(idx2Text, {{"IDX", static_cast<double>(i)}}));
                // The loop body is repeated as a whole: the conditions for one index are appended
                // before those for the next.
                ForEachChild(child, "condition", [&](const Node* conditionNode) {
                    MappingCondition condition;
                    condition.mRange = destination.mRange;
                    if (ParamMappingInstrumentData::LoadCondition(conditionNode, condition, i, second))
                        AppendCondition(destination, std::move(condition), conditionCount);
                });
            }
        }
    }

    ForEachChild(dest, "layout", [&](const Node* layout) {
        MappingLayout entry;
        entry.mName = XmlTools::GetRequiredAttribute(layout, "name");
        entry.mParam = XmlTools::GetRequiredAttribute(layout, "param");
        destination.mLayouts.push_back(std::move(entry));
    });
    return destination;
}

// Discrete (stepped) destinations must come before continuous ones.
void CheckDestinationOrder(const MappingDestinationList& list)
{
    // A destination counts as stepped when its own range has env_step texts; the ranges of its
    // conditions are not looked at. Stepped, continuous, stepped throws at the third entry, while
    // an unnamed destination without steps does not count as continuous.
    bool continuousSeen = false;
    for (const MappingDestination& destination : list)
    {
        if (!destination.mRange.mEnvSteps.empty() && continuousSeen)
            throw CException("[Mapping] Cannot define a discrete parameter after a continuous parameter on mapping",
                             kLoadDefaultParamsOrigin, __LINE__);
        if (destination.mRange.mEnvSteps.empty() && !destination.mName.empty())
            continuousSeen = true;
    }
}

// A link lacking one of its three mandatory attributes is skipped without a log entry. Without
// linked_if_value the field holds kMappingValueUnset, the marker for a value that was not given.
std::vector<MappingLink> ReadLinks(const Node* element)
{
    std::vector<MappingLink> links;
    ForEachChild(element, "link", [&](const Node* node) {
        if (!Has(node, "name") || !Has(node, "linked_param") || !Has(node, "linked_value"))
            return;
        MappingLink link;
        link.mName = Text(node, "name");
        link.mLinkedParam = Text(node, "linked_param");
        link.mLinkedValue = MappingTextToFloat(Text(node, "linked_value"));
        link.mLinkedIfValue = FloatOr(node, "linked_if_value", kMappingValueUnset);
        // The second target needs both its name and its value; with just one of them, the link is
        // kept with its first target alone.
        if (Has(node, "linked_param2") && Has(node, "linked_value2"))
        {
            link.mLinkedParam2 = Text(node, "linked_param2");
            link.mLinkedValue2 = MappingTextToFloat(Text(node, "linked_value2"));
            link.mLinkedIfValue2 = FloatOr(node, "linked_if_value2", kMappingValueUnset);
        }
        links.push_back(std::move(link));
    });
    return links;
}

std::vector<MappingParamName> ReadParamNames(const Node* element)
{
    std::vector<MappingParamName> names;
    ForEachChild(element, "names", [&](const Node* node) {
        if (Has(node, "name") && Has(node, "display_param_name"))
            names.push_back({Text(node, "name"), Text(node, "display_param_name")});
    });
    return names;
}

// Each "for" child of element with a valid range; a malformed one is logged and skipped.
template <class Visit>
void ForEachTopLevelLoop(const Node* element, Visit&& visit)
{
    ForEachChild(element, "for", [&](const Node* forNode) {
        std::int64_t from = 0;
        std::int64_t to = 0;
        if (!ReadForRange(forNode, from, to))
        {
            VLOG(kChannel, kLogError, kForBadlyFormed);
            return;
        }
        // The index is 64 bits wide while the bounds come from 32-bit texts, so stepping past the
        // highest bound can't overflow.
        for (std::int64_t i = from; i <= to; ++i)
            visit(forNode, i);
    });
}

// Collects names from three places in a fixed order: "display" elements, those inside loops, and
// then the names that conditions and destinations carry. Entries are appended without looking for
// duplicates, so one parameter can occur several times, with the explicit elements ahead of the
// derived ones.
std::vector<MappingDisplayName> ReadDisplayNames(const Node* element, const MappingDestinationList& list)
{
    std::vector<MappingDisplayName> names;
    ForEachChild(element, "display", [&](const Node* node) {
        if (!Has(node, "param") || !Has(node, "display_name"))
            return;
        MappingDisplayName name;
        name.mParam = Text(node, "param");
        name.mDisplayName = Text(node, "display_name");
        name.mCondParam = Text(node, "cond_param");
        if (const Attribute* value = Find(node, "cond_discrete_value"))
            name.mCondDiscreteValue = MappingTextToInt(XmlTools::ValueOf(value));
        names.push_back(std::move(name));
    });
    ForEachTopLevelLoop(element, [&](const Node* forNode, std::int64_t i) {
        ForEachChild(forNode, "display", [&](const Node* node) {
            // Inside a loop the condition attributes are mandatory, while a direct "display" may
            // leave them out and then applies with an empty condition parameter.
            if (!Has(node, "param") || !Has(node, "display_name") || !Has(node, "cond_param") ||
                !Has(node, "cond_discrete_value"))
                return;
            MappingDisplayName name;
            name.mParam = Substitute(Text(node, "param"), i, -1);
            // The displayed text is taken as written; the index goes into the two parameter names
            // only.
            name.mDisplayName = Text(node, "display_name");
            name.mCondParam = Substitute(Text(node, "cond_param"), i, -1);
            name.mCondDiscreteValue = MappingTextToInt(Text(node, "cond_discrete_value"));
            names.push_back(std::move(name));
        });
    });
    for (const MappingDestination& destination : list)
    {
        // These names are added whatever the condition's test says, with an empty condition
        // parameter and -1. They need the finished destination list, in which the loops are
        // already expanded.
        for (const MappingCondition& condition : destination.mConditions)
        {
            if (!condition.mParam.empty() && !condition.mDisplayName.empty())
                names.push_back({condition.mParam, condition.mDisplayName, std::string(), -1});
            if (!condition.mElseParam.empty() && !condition.mElseDisplayName.empty())
                names.push_back({condition.mElseParam, condition.mElseDisplayName, std::string(), -1});
        }
        if (!destination.mName.empty() && !destination.mDisplayName.empty())
            names.push_back({destination.mName, destination.mDisplayName, std::string(), -1});
    }
    return names;
}

// Direct names come first, then one per loop index: a name "pIDX" in a loop from 1 to 3 adds p1,
// p2 and p3.
std::vector<std::string> ReadBipolarNames(const Node* element)
{
    std::vector<std::string> names;
    ForEachChild(element, "bipolar", [&](const Node* node) {
        if (Has(node, "name"))
            names.push_back(Text(node, "name"));
    });
    ForEachTopLevelLoop(element, [&](const Node* forNode, std::int64_t i) {
        ForEachChild(forNode, "bipolar", [&](const Node* node) {
            if (Has(node, "name"))
                names.push_back(Substitute(Text(node, "name"), i, -1));
        });
    });
    return names;
}

// A parameter of the slot by name, with its current value.
bool LookUp(const std::string& name, std::uint32_t instrument, std::int32_t slot, const IParamValueSource& values,
            ParamId& outId, float& outValue)
{
    ParamId number = 0;
    // A failed lookup is logged and leaves both outputs untouched, so callers must test the result
    // before using them.
    if (!values.FindParamNumber(instrument, name, number))
    {
        VLOG(kChannel, kLogError, "ParamMappingMgr: Can't find parameter '", name, "' in slot ", slot);
        return false;
    }
    // The parameter number is relative to its instrument; adding the slot's stride makes it the id
    // that the value source expects. For slot 2 and number 5 that is two strides plus 5.
    outId = static_cast<ParamId>(slot) * kParamIdSlotStride + number;
    outValue = values.GetNormalizedValue(outId);
    return true;
}

// An exact comparison works because the marker is assigned, not computed. An attribute whose
// number equals the marker would therefore count as not given.
bool Given(float value)
{
    return value != kMappingValueUnset;
}

std::int32_t ItemIndexOf(const IParamValueSource& values, ParamId id, float value)
{
    return GetMappingItemIndex(value, values.GetItemCount(id));
}

// The first field that is given decides and the rest are not looked at. LoadCondition sets at most
// one of them, so the order here matters just for conditions filled in another way. Both
// thresholds include their limit: greater_than 0.5 passes at exactly 0.5.
bool MainTest(const MappingCondition& condition, const IParamValueSource& values, ParamId id, float v)
{
    if (condition.mSampleActive)
        return values.IsSampleActive(id);
    // The index is compared as a float, so a discrete value with a fraction matches no item.
    if (Given(condition.mDiscreteValue))
        return static_cast<float>(ItemIndexOf(values, id, v)) == condition.mDiscreteValue;
    if (Given(condition.mNotDiscreteValue))
        return static_cast<float>(ItemIndexOf(values, id, v)) != condition.mNotDiscreteValue;
    if (Given(condition.mValue))
        return v == condition.mValue;
    if (Given(condition.mGreaterThan))
        return v >= condition.mGreaterThan;
    if (Given(condition.mLessThan))
        return v <= condition.mLessThan;
    return true;
}

// Unlike the main test, LoadCondition can fill several of these fields, and the first one given in
// this order decides alone. With and_greater_than 0.2 and and_value 0.5, a w of 0.3 passes,
// because and_value is not reached. With none given, the test passes.
bool FirstAndTest(const MappingCondition& condition, const IParamValueSource& values, ParamId id, float w)
{
    if (Given(condition.mAndGreaterThan))
        return w >= condition.mAndGreaterThan;
    if (Given(condition.mAndLessThan))
        return w <= condition.mAndLessThan;
    if (Given(condition.mAndDiscreteValue))
        return static_cast<float>(ItemIndexOf(values, id, w)) == condition.mAndDiscreteValue;
    if (Given(condition.mAndNotDiscreteValue))
        return static_cast<float>(ItemIndexOf(values, id, w)) != condition.mAndNotDiscreteValue;
    if (Given(condition.mAndValue))
        return w == condition.mAndValue;
    if (Given(condition.mAndNotValue))
        return w != condition.mAndNotValue;
    return true;
}

// Follows the same rule of first given field wins, but has no thresholds: LoadCondition reads four
// and2 tests, two on the item index and two on the raw value.
bool SecondAndTest(const MappingCondition& condition, const IParamValueSource& values, ParamId id, float u)
{
    if (Given(condition.mAnd2DiscreteValue))
        return static_cast<float>(ItemIndexOf(values, id, u)) == condition.mAnd2DiscreteValue;
    if (Given(condition.mAnd2NotDiscreteValue))
        return static_cast<float>(ItemIndexOf(values, id, u)) != condition.mAnd2NotDiscreteValue;
    if (Given(condition.mAnd2Value))
        return u == condition.mAnd2Value;
    if (Given(condition.mAnd2NotValue))
        return u != condition.mAnd2NotValue;
    return true;
}

// Start of a number as the C conversions read it: blanks, then an optional sign.
std::string_view SkipBlanks(const std::string& text)
{
    // The sign is left in place for the caller to handle. The result is a view into text, which
    // must outlive it.
    std::size_t i = 0;
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    return std::string_view(text).substr(i);
}
} // namespace

// Built on from_chars, so the decimal separator is a point whatever the locale, while keeping the
// exception types of std::stof. Text after the number is ignored: "0.5 dB" gives 0.5.
float MappingTextToFloat(const std::string& text)
{
    std::string_view rest = SkipBlanks(text);
    bool negative = false;
    if (!rest.empty() && (rest.front() == '+' || rest.front() == '-'))
    {
        negative = rest.front() == '-';
        rest.remove_prefix(1);
    }
    // from_chars accepts a minus sign by itself, so without this check "+-1" would be read as -1.
    if (rest.empty() || rest.front() == '+' || rest.front() == '-')
        throw std::invalid_argument("invalid stof argument");
    float value = 0.0f;
    std::from_chars_result result{};
    // The hex format of from_chars does not take the 0x prefix, so it is skipped here: "0x1.8p1"
    // gives 3.
    if (rest.size() > 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X'))
        result = std::from_chars(rest.data() + 2, rest.data() + rest.size(), value, std::chars_format::hex);
    else
        result = std::from_chars(rest.data(), rest.data() + rest.size(), value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range)
        throw std::out_of_range("stof argument out of range");
    if (result.ec != std::errc())
        throw std::invalid_argument("invalid stof argument");
    return negative ? -value : value;
}

// Reads leading decimal digits and ignores what follows, so "12abc" gives 12 and "0.9" gives 0.
// Text without a digit after the blanks and sign throws invalid_argument.
std::int32_t MappingTextToInt(const std::string& text)
{
    std::string_view rest = SkipBlanks(text);
    bool negative = false;
    if (!rest.empty() && (rest.front() == '+' || rest.front() == '-'))
    {
        negative = rest.front() == '-';
        rest.remove_prefix(1);
    }
    if (rest.empty() || rest.front() < '0' || rest.front() > '9')
        throw std::invalid_argument("invalid stoi argument");
    long long value = 0;
    for (std::size_t i = 0; i < rest.size() && rest[i] >= '0' && rest[i] <= '9'; ++i)
    {
        value = value * 10 + (rest[i] - '0');
        // Tested at each digit, so a long digit string can't overflow the accumulator. One above
        // INT_MAX is let through here because "-2147483648" needs it; without the minus sign, the
        // range test after the loop refuses it.
        if (value > static_cast<long long>(INT_MAX) + 1)
            throw std::out_of_range("stoi argument out of range");
    }
    if (negative)
        value = -value;
    if (value > INT_MAX || value < INT_MIN)
        throw std::out_of_range("stoi argument out of range");
    return static_cast<std::int32_t>(value);
}

// Follows the pattern of MappingTextToInt for 64-bit counts. "-0" is accepted as 0, while "-5"
// throws out_of_range.
std::uint64_t MappingTextToUnsigned(const std::string& text)
{
    std::string_view rest = SkipBlanks(text);
    bool negative = false;
    if (!rest.empty() && (rest.front() == '+' || rest.front() == '-'))
    {
        negative = rest.front() == '-';
        rest.remove_prefix(1);
    }
    if (rest.empty() || rest.front() < '0' || rest.front() > '9')
        throw std::invalid_argument("invalid stoul argument");
    std::uint64_t value = 0;
    const auto* end = rest.data() + rest.size();
    const auto* digitsEnd = rest.data();
    while (digitsEnd != end && *digitsEnd >= '0' && *digitsEnd <= '9')
        ++digitsEnd;
    const auto result = std::from_chars(rest.data(), digitsEnd, value, 10);
    // A negative count would wrap to a huge one: refused like an overflow.
    if (result.ec != std::errc() || (negative && value != 0))
        throw std::out_of_range("stoul argument out of range");
    return value;
}

// A destination counts as one item plus one for each condition, so one with three conditions
// counts 4. Both macro and instrument loading measure their totals against kMaxMappingItems with
// it.
std::uint64_t CountMappingItems(const std::vector<MappingDestination>& list)
{
    std::uint64_t count = 0;
    for (const MappingDestination& destination : list)
        count += 1 + destination.mConditions.size();
    return count;
}

// Splits the range 0 to 1 into itemCount equal parts. With 4 items, 0.3 gives 1.2 and so index 1,
// 0.5 gives 2, and 1.0 gives 4, which is clamped to 3. An itemCount of 0 gives 0, as there is no
// highest index to clamp to.
std::int32_t GetMappingItemIndex(float value, std::size_t itemCount)
{
    if (itemCount == 0)
        return 0;
    // Capped so that the highest index fits the 32-bit result.
    const std::int64_t n = static_cast<std::int64_t>(std::min<std::size_t>(itemCount, INT32_MAX));
    const std::int64_t index = TruncateToInt32(static_cast<double>(n) * static_cast<double>(value));
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(index, 0, n - 1));
}

// Attributes that are missing leave the range as it came in, which is how a condition inherits
// from its destination. The named texts are replaced, whereas env_step texts are appended to those
// already there.
void ParamMappingInstrumentData::LoadRange(const XmlTools::Node* element, MappingRange& range)
{
    const std::pair<std::string_view, std::string MappingRange::*> texts[] = {
        {"min", &MappingRange::mMin},          {"max", &MappingRange::mMax},
        {"env_ymin", &MappingRange::mEnvYMin}, {"env_ymid", &MappingRange::mEnvYMid},
        {"env_xmid", &MappingRange::mEnvXMid}, {"env_ymax", &MappingRange::mEnvYMax},
    };
    for (const auto& [name, field] : texts)
        if (const Attribute* attribute = Find(element, name))
            range.*field = XmlTools::ValueOf(attribute);

    // Steps are numbered from 1 and reading stops at the first gap: with env_step1, env_step2 and
    // env_step4, two steps are taken.
    for (std::size_t k = 1;; ++k)
    {
        const Attribute* step = Find(element, "env_step" + std::to_string(k));
        if (step == nullptr)
            break;
        range.mEnvSteps.push_back(XmlTools::ValueOf(step));
        // Checked as the list grows, so a file can't make the reader walk on.
        ThrowIfTooManySteps(range);
    }
    ThrowIfTooManySteps(range);
}

// Returns false when the element is no usable condition: "if" or "param" is missing, or there is
// no test and "if" is not "1". By then the condition may be partly filled, so the caller must drop
// it, as ReadDestination does.
bool ParamMappingInstrumentData::LoadCondition(const XmlTools::Node* element, MappingCondition& condition,
                                               std::int64_t index, std::int64_t secondIndex)
{
    const Attribute* ifAttribute = Find(element, "if");
    const Attribute* paramAttribute = Find(element, "param");
    if (ifAttribute == nullptr || paramAttribute == nullptr)
        return false;
    condition.mIfParam = Substitute(XmlTools::ValueOf(ifAttribute), index, secondIndex);
    condition.mParam = Substitute(XmlTools::ValueOf(paramAttribute), index, secondIndex);

    // At most one main test is taken, in this order of preference: with both discrete_value and
    // value present, value is ignored. An "if" of "1" needs no test, since ResolveDestination
    // takes it as a match without looking up a parameter.
    if (const Attribute* a = Find(element, "discrete_value"))
        condition.mDiscreteValue = MappingTextToFloat(XmlTools::ValueOf(a));
    else if (const Attribute* b = Find(element, "not_discrete_value"))
        condition.mNotDiscreteValue = MappingTextToFloat(XmlTools::ValueOf(b));
    else if (const Attribute* c = Find(element, "value"))
        condition.mValue = MappingTextToFloat(XmlTools::ValueOf(c));
    else if (const Attribute* d = Find(element, "greater_than"))
        condition.mGreaterThan = MappingTextToFloat(XmlTools::ValueOf(d));
    else if (const Attribute* e = Find(element, "less_than"))
        condition.mLessThan = MappingTextToFloat(XmlTools::ValueOf(e));
    else if (Has(element, "sample_active"))
        condition.mSampleActive = true;
    else if (condition.mIfParam != "1")
        return false;

    condition.mDisplayName = Text(element, "display_name");

    // The second extra condition is read inside the first, so and2_if has no effect without
    // and_if. Passing the field itself as fallback keeps its initial value when the attribute is
    // missing.
    if (const Attribute* andIf = Find(element, "and_if"))
    {
        condition.mAndIf = Substitute(XmlTools::ValueOf(andIf), index, secondIndex);
        condition.mAndDiscreteValue = FloatOr(element, "and_discrete_value", condition.mAndDiscreteValue);
        condition.mAndNotDiscreteValue = FloatOr(element, "and_not_discrete_value", condition.mAndNotDiscreteValue);
        condition.mAndValue = FloatOr(element, "and_value", condition.mAndValue);
        condition.mAndNotValue = FloatOr(element, "and_not_value", condition.mAndNotValue);
        condition.mAndGreaterThan = FloatOr(element, "and_greater_than", condition.mAndGreaterThan);
        condition.mAndLessThan = FloatOr(element, "and_less_than", condition.mAndLessThan);
        if (const Attribute* and2If = Find(element, "and2_if"))
        {
            condition.mAnd2If = Substitute(XmlTools::ValueOf(and2If), index, secondIndex);
            condition.mAnd2Value = FloatOr(element, "and2_value", condition.mAnd2Value);
            condition.mAnd2NotValue = FloatOr(element, "and2_not_value", condition.mAnd2NotValue);
            condition.mAnd2DiscreteValue = FloatOr(element, "and2_discrete_value", condition.mAnd2DiscreteValue);
            condition.mAnd2NotDiscreteValue =
                FloatOr(element, "and2_not_discrete_value", condition.mAnd2NotDiscreteValue);
        }
    }

    condition.mElseParam =
        Has(element, "else_param") ? Substitute(Text(element, "else_param"), index, secondIndex) : std::string();
    // The else branch shows the condition's own display name unless it has another, but only if
    // there is an else parameter to name.
    if (const Attribute* elseName = Find(element, "else_display_name"))
        condition.mElseDisplayName = XmlTools::ValueOf(elseName);
    else if (!condition.mDisplayName.empty() && !condition.mElseParam.empty())
        condition.mElseDisplayName = condition.mDisplayName;

    // Applied on top of the range the caller put into the condition, so the texts given on this
    // element win.
    LoadRange(element, condition.mRange);
    return true;
}

// The result tells whether the element had a destination at all. Even on false the list and the
// record have been replaced, the list by an empty one.
bool ParamMappingInstrumentData::LoadDefaultParams(const XmlTools::Node* element, MappingDestinationList& list,
                                                   ParamMappingInstrumentData& record)
{
    // Everything is read aside first: a bad element changes neither the list nor the record.
    MappingDestinationList destinations;
    // Shared by the destinations of this element, so the limit in AppendCondition holds for them
    // together.
    std::size_t conditionCount = 0;
    ForEachChild(element, "dest",
                 [&](const Node* dest) { destinations.push_back(ReadDestination(dest, conditionCount)); });
    CheckDestinationOrder(destinations);

    ParamMappingInstrumentData data;
    data.mLinks = ReadLinks(element);
    data.mParamNames = ReadParamNames(element);
    // Needs the destinations for the names they carry, so it has to run before they are moved into
    // the list.
    data.mDisplayNames = ReadDisplayNames(element, destinations);
    data.mBipolarParams = ReadBipolarNames(element);

    // From here on there are just moves; the steps that can throw on a bad document lie above.
    list = std::move(destinations);
    record = std::move(data);
    return !list.empty();
}

// Tries the text as an instrument name first and then as a key. Index 0 is refused even if a
// lookup gives it, which leaves 0 free to report failure to LoadInstrumentMappings.
std::int32_t ParamMappingInstrumentData::ReadInstrumentIndex(const XmlTools::Node* instrument)
{
    const std::string name = XmlTools::GetRequiredAttribute(instrument, "name");
    const auto inTable = [](std::int32_t index) {
        return index > 0 && index < static_cast<std::int32_t>(kMappingInstrumentCount);
    };
    std::int32_t index = JuceVeloranLib::GetInstrumentIndexFromName(name);
    if (!inTable(index))
        index = JuceVeloranLib::GetInstrumentIndexFromKey(name);
    if (!inTable(index))
    {
        VLOG(kChannel, kLogError, "[XML] Mapping : bad instrument name found : ", name);
        return 0;
    }
    return index;
}

// Replaces the macros of one instrument; a null element leaves that instrument with an empty list
// and counts as success. Macros are stored as they are read, so after an exception the ones before
// the failing macro remain.
bool ParamMappingInstrumentData::LoadDefaultMacros(const XmlTools::Node* element,
                                                   InstrumentDefaultMacros& defaultMacros,
                                                   InstrumentMappingData& records, std::size_t index)
{
    if (index >= kMappingInstrumentCount)
        throw std::out_of_range("default macros: instrument index " + std::to_string(index) + " out of range");
    std::vector<DefaultMacroConfig>& macros = defaultMacros[index];
    macros.clear();
    if (element == nullptr)
        return true;
    std::uint64_t items = 0;
    ForEachChild(element, "macro", [&](const Node* macroNode) {
        DefaultMacroConfig macro;
        macro.mName = Text(macroNode, "name");
        macro.mDisplayParamName = Text(macroNode, "display_param_name");
        // The result is ignored, so a macro without destinations is kept. Each macro replaces
        // records[index], which therefore ends up with the naming data of the last one.
        LoadDefaultParams(macroNode, macro.mDestinations, records[index]);
        // A macro counts as one item besides its destinations: two destinations with three
        // conditions each make 1 + 2 * 4 = 9.
        items += 1 + CountMappingItems(macro.mDestinations);
        if (items > kMaxMappingItems)
            VELORAN_THROW(kTooManyItems);
        macros.push_back(std::move(macro));
    });
    return true;
}

// Instruments are stored as they are read, so when false is returned or an exception leaves this
// method, those handled earlier stay filled in.
bool ParamMappingInstrumentData::LoadInstrumentMappings(const XmlTools::Node* param,
                                                        std::vector<MappingDestinationList>& lists,
                                                        InstrumentDefaultMacros& defaultMacros,
                                                        InstrumentMappingData& records)
{
    // Makes room for each index ReadInstrumentIndex can return, so the lists can be addressed by
    // position below.
    lists.resize(kMappingInstrumentCount);
    std::uint64_t items = 0;
    for (const Node* child = param->first_node(); child != nullptr; child = child->next_sibling())
    {
        if (!IsNamed(child, "instrument"))
            continue;
        const std::int32_t index = ReadInstrumentIndex(child);
        // An unknown instrument name ends the whole load, not just this element.
        if (index == 0)
            return false;
        const auto position = static_cast<std::size_t>(index);
        if (!LoadDefaultParams(child, lists[position], records[position]))
        {
            // For the preset host instrument, having no destinations is not an error: the load
            // ends here with success, and elements after it are not read.
            if (index == JuceVeloranLib::PresetHostInstrumentIndex)
                return true;
            VLOG(kChannel, kLogError, "[XML] Mapping : instrument ",
                 JuceVeloranLib::GetInstrumentName(static_cast<std::uint32_t>(index), false), " not found.");
            return false;
        }
        items += CountMappingItems(lists[position]);
        if (const Node* macros = XmlTools::FirstChildElement(child, "defaultmappingmacro"))
        {
            // Naming data read along with these macros is not kept.
            auto discarded = std::make_unique<InstrumentMappingData>();
            LoadDefaultMacros(macros, defaultMacros, *discarded, position);
            // LoadDefaultMacros checks its own total for one instrument and does not return it, so
            // the macros are counted again here for the total over the instruments.
            for (const DefaultMacroConfig& macro : defaultMacros[position])
                items += 1 + CountMappingItems(macro.mDestinations);
        }
        if (items > kMaxMappingItems)
            VELORAN_THROW(kTooManyItems);
    }
    return true;
}

// Takes the conditions in order, and the first one that decides gives the name and range. A
// condition decides when its test passes or when it has an else parameter; otherwise the next one
// is tried. Example: the tested parameter has 4 items and a value of 0.3, which is item 1, so a
// condition with discrete_value 1 gives its param and later conditions are not looked at.
ResolvedDestination ResolveDestination(const MappingDestination& destination, std::uint32_t instrument,
                                       std::int32_t slot, const IParamValueSource& values)
{
    ResolvedDestination result{destination.mName, destination.mRange};
    for (const MappingCondition& condition : destination.mConditions)
    {
        // Must come before the lookup: "1" marks an unconditional match and is not meant as a
        // parameter name.
        if (condition.mIfParam == "1")
            return {condition.mParam, condition.mRange};

        ParamId id = 0;
        float v = 0.0f;
        // An unknown main parameter ends the search with the destination's own name and range; the
        // remaining conditions are not tried.
        if (!LookUp(condition.mIfParam, instrument, slot, values, id, v))
            return result;
        bool test = MainTest(condition, values, id, v);

        if (!condition.mAndIf.empty())
        {
            ParamId andId = 0;
            float w = 0.0f;
            // An unknown parameter is treated differently here: the extra test is left out and the
            // main test stands. The and2 test depends on this lookup too, so it is left out along
            // with it.
            if (LookUp(condition.mAndIf, instrument, slot, values, andId, w))
            {
                test = test && FirstAndTest(condition, values, andId, w);
                if (!condition.mAnd2If.empty())
                {
                    ParamId and2Id = 0;
                    float u = 0.0f;
                    if (LookUp(condition.mAnd2If, instrument, slot, values, and2Id, u))
                        test = test && SecondAndTest(condition, values, and2Id, u);
                }
            }
        }

        if (test)
            return {condition.mParam, condition.mRange};
        // The else parameter shares the condition's range. Having one ends the search, so
        // conditions after it are not reached.
        if (!condition.mElseParam.empty())
            return {condition.mElseParam, condition.mRange};
    }
    // Reached when there were no conditions, or when they failed without an else parameter.
    return result;
}
} // namespace Veloran::WrapperLib
