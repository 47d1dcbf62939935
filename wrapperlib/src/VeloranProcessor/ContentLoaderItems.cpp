/*
 * Turns the item children of a discrete parameter, or a generator element, into item texts paired
 * with integer processor values. ReadParamItems chooses between versioned lists, which are looked
 * up by name and recorded in ascending version order, and one unversioned list that is named,
 * generated or built item by item. Both routes resolve names through the context's list map, so a
 * named list must be in that map before a parameter refers to it. Generated lists built on their
 * own enter the same map under a key made from their range, so parameters can end up sharing one
 * list object. Errors leave by exception.
 */
#include "basictools/ArithmeticExpression.h"
#include "basictools/CException.h"
#include "basictools/Log.h"
#include "basictools/NumberText.h"
#include "basictools/StringUtils.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/ItemList.h"
#include "wrapperlib/src/Params/ParamHelpers.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/VeloranProcessor/ContentLoader.h"

#include <cmath>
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
// Longest item text; views and hosts keep item texts in buffers of this size.
constexpr std::size_t kMaxItemTextLength = 256;

double Evaluate(const XmlTools::Attribute* attribute, const ContentLoader::ParsingContext& context)
{
    // The attribute must be non-null: callers test optional attributes before they come here.
    // Constants the expression refers to have to be in the context by then.
    return Veloran::ArithmeticExpression::evaluate(ValueOf(attribute), context.mConstants);
}

// Returns null for an unknown name, which lets the generator code use it as a cache probe.
// RequireList is the variant for names that have to exist.
ItemList* FindList(const ContentLoader::ParsingContext& context, const std::string& name)
{
    const auto found = context.mItemLists.find(name);
    return found != context.mItemLists.end() ? found->second : nullptr;
}

ItemList* RequireList(const ContentLoader::ParsingContext& context, const std::string& name)
{
    ItemList* list = FindList(context, name);
    if (list == nullptr)
        VELORAN_THROW("Item List " + name + " not existing");
    return list;
}

ItemList* NewList(ContentLoader::ParsingContext& context)
{
    // The descriptions own the new list and the caller gets a plain pointer, so nothing here
    // deletes it. Without descriptions there would be no owner, hence the exception.
    if (context.mDescriptions == nullptr)
        VELORAN_THROW("Item lists need the instrument's descriptions");
    return context.mDescriptions->AddItemList();
}

// The value after the list's last processor value; 0 for a list without values.
std::int32_t NextValueAfter(const ItemList& list)
{
    if (list.mProcessorValues.empty())
        return 0;
    // The addition is done unsigned because adding 1 to the largest int32 would be undefined as
    // signed arithmetic; 2147483647 wraps to -2147483648 instead.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(list.mProcessorValues.back()) + 1u);
}

void CheckItemCount(const ItemList& list, std::uint64_t adding, const std::string& contextName)
{
    // Testing the added count alone first keeps the sum from wrapping. With 10 items present,
    // adding 2^64 - 5 would sum to 5 and pass the second test.
    if (adding > ContentLoader::kMaxItemCount || list.mItems.size() + adding > ContentLoader::kMaxItemCount)
        VELORAN_THROW(contextName + ": more than " + std::to_string(ContentLoader::kMaxItemCount) +
                      " items in one item list.");
}

void CheckItemText(const std::string& text)
{
    if (text.size() > kMaxItemTextLength)
        VELORAN_THROW("Item too long " + text);
}

// "processorvalue": an integer that single precision holds exactly.
bool ReadProcessorValue(const std::string& text, std::int32_t& value)
{
    const double asDouble = ParseLeadingDouble(text);
    const std::int32_t truncated = TruncateToInt32(asDouble);
    // The round trip through float rejects fractions and integers that float cannot hold: "2.5"
    // truncates to 2, which differs from 2.5, and 16777217 becomes 16777216 as a float. On false
    // the output value is left untouched.
    if (static_cast<double>(static_cast<float>(truncated)) != asDouble)
        return false;
    value = truncated;
    return true;
}
} // namespace

// Replaces whatever list and versioned mappings the descriptor had, then sets its normalised
// default. The descriptor's name and its transmitted-to-processor flag must be set beforehand: the
// name goes into error messages and the flag decides whether missing processor values are fatal.
void ContentLoader::ReadParamItems(const XmlTools::Node* paramElement, ParsingContext& context,
                                   ParameterDescriptor& descriptor)
{
    const std::string& name = descriptor.mName;
    descriptor.mType = kParamTypeDiscrete;
    descriptor.mItemList = nullptr;
    // Emptied before the versioned lists are read, because each of them is compared with the last
    // entry and a leftover entry would distort the order check.
    descriptor.mVersionedMappings.clear();

    bool hasVersioned = false;
    bool hasOrdinary = false;
    for (const XmlTools::Node* child = paramElement->first_node(); child != nullptr; child = child->next_sibling())
    {
        if (!IsElement(child))
            continue;
        // A child element of any other name counts as ordinary too, so a versioned list tolerates
        // no sibling elements except further versioned lists.
        if (NameOf(child) == "item_list" && FindAttribute(child, "version") != nullptr)
            hasVersioned = true;
        else
            hasOrdinary = true;
    }
    if (hasVersioned && hasOrdinary)
        VELORAN_THROW(name + ": can't have versionned item_list and normal items in the same param.");

    if (hasVersioned)
    {
        for (const XmlTools::Node* child = paramElement->first_node("item_list"); child != nullptr;
             child = child->next_sibling("item_list"))
            ReadVersionnedItemList(context, descriptor, child);
    }
    else
    {
        // A parameter without child elements also comes through here and receives a new, empty
        // list.
        descriptor.mItemList =
            ReadUnversionnedItemList(paramElement, context, name, descriptor.mTransmittedToProcessor);
    }

    const std::size_t count = descriptor.GetNbItems();
    const XmlTools::Attribute* defaultItem = FindAttribute(paramElement, "default_item");
    // With no items there is nothing to select, so default_item is then not even evaluated and the
    // default becomes 0.
    if (defaultItem != nullptr && count > 0)
    {
        const std::int32_t item = TruncateToInt32(Evaluate(defaultItem, context));
        // The negative test comes first because the cast to an unsigned type would turn -1 into a
        // huge index.
        if (item < 0 || static_cast<std::size_t>(item) >= count)
            VELORAN_THROW(name + ": default_item " + std::to_string(item) + " invalid. Parameter has " +
                          std::to_string(count) + " discrete values.");
        // Maps the item index onto 0 to 1: item 2 of 5 gives 2 / 4 = 0.5, and the last item gives
        // 1. A single item is handled apart because it would divide 0 by 0.
        const float value = count == 1 ? 0.0f : static_cast<float>(item) / static_cast<float>(count - 1);
        descriptor.mDefaultValue.SetFloat(value);
        descriptor.mResetValueNorm = value;
    }
    else
    {
        descriptor.mDefaultValue.SetFloat(0.0f);
    }
}

void ContentLoader::ReadVersionnedItemList(ParsingContext& context, ParameterDescriptor& descriptor,
                                           const XmlTools::Node* itemListElement)
{
    const std::string listName = XmlTools::GetRequiredAttribute(itemListElement, "name");
    ItemList* list = RequireList(context, listName);

    const std::string versionText = XmlTools::GetRequiredAttribute(itemListElement, "version");
    // Text constants are substituted before parsing, so a version may be given through a constant.
    const VersionNumbers version = ParseVersionNumbers(Veloran::ExpandVariables(versionText, context.mTextConstants));

    // Only a lower version than the previous one is refused; an equal version is accepted and
    // appended after it.
    if (!descriptor.mVersionedMappings.empty() &&
        IsVersionLower(version, descriptor.mVersionedMappings.back().mVersion))
        VELORAN_THROW("Versionned item lists must be ordered by version number");

    descriptor.mVersionedMappings.push_back(VersionedMapping{version, list, Veloran::ParamMapping()});
    // Overwritten by each call, so after the last child the descriptor points at the list of the
    // highest version.
    descriptor.mItemList = list;
}

// Returns either a list shared through the context (single named list or single generator) or a
// fresh one built from several children. Since the result may be shared, a caller that changed it
// would change every other parameter using it.
ItemList* ContentLoader::ReadUnversionnedItemList(const XmlTools::Node* element, ParsingContext& context,
                                                  const std::string& contextName, bool processorValuesMandatory)
{
    std::size_t childCount = 0;
    const XmlTools::Node* onlyChild = nullptr;
    for (const XmlTools::Node* child = element->first_node(); child != nullptr; child = child->next_sibling())
    {
        if (!IsElement(child))
            continue;
        if (childCount == 0)
            onlyChild = child;
        ++childCount;
    }

    if (childCount == 1)
    {
        // One named list: every parameter naming it shares it.
        if (NameOf(onlyChild) == "item_list")
            return RequireList(context, XmlTools::GetRequiredAttribute(onlyChild, "name"));
        // One generator: the generated list is cached and shared.
        if (FindAttribute(onlyChild, "from") != nullptr)
        {
            // A lone generator starts numbering at 0 unless it gives a first value; the advanced
            // counter is dropped because no item follows.
            std::int32_t counter = 0;
            return GetPrecomputedFromToList(nullptr, onlyChild, contextName, context, counter);
        }
    }

    // Unlike a lone generator's list, this one is not entered in the context's map, so later
    // elements cannot find it by name.
    ItemList* list = NewList(context);
    // Bounded by the children of a parsed document.
    list->mItems.reserve(childCount);
    list->mProcessorValues.reserve(childCount);

    const std::string elementName(NameOf(element));
    std::int32_t counter = 0;
    for (const XmlTools::Node* child = element->first_node(); child != nullptr; child = child->next_sibling())
    {
        if (!IsElement(child))
            continue;
        const std::string_view childName = NameOf(child);

        if (childName == "item_list")
        {
            if (FindAttribute(child, "version") != nullptr)
                VELORAN_THROW(contextName + ": can't have versionned item_list inside another item_list.");
            const ItemList* named = RequireList(context, XmlTools::GetRequiredAttribute(child, "name"));
            CheckItemCount(*list, named->GetNbItems(), contextName);
            list->Append(*named);
            // Numbering resumes after the appended list's last value: if that was 7, the next item
            // without its own value gets 8.
            counter = NextValueAfter(*list);
            continue;
        }
        // Other elements are ignored here, though they were counted above. The count is only a
        // capacity from this point on, but an extra element does keep a lone list or generator
        // from taking the shared path.
        if (childName != "item")
            continue;

        if (FindAttribute(child, "from") != nullptr)
        {
            // Appends to this list and moves the counter on by reference, so the items that follow
            // continue the numbering.
            GetPrecomputedFromToList(list, child, contextName, context, counter);
            continue;
        }

        const XmlTools::Attribute* text = FindAttribute(child, "text");
        if (text == nullptr)
            VELORAN_THROW("Attribute (" + std::string("text") + ") required not defined");
        std::string itemText = ValueOf(text);
        CheckItemText(itemText);

        // For items A, B with processorvalue 10, and C, the values are 0, 10 and 2, provided the
        // missing value on C is tolerated.
        std::int32_t value = counter;
        if (const XmlTools::Attribute* processorValue = FindAttribute(child, "processorvalue"))
        {
            list->mAutomaticValues = false;
            if (!ReadProcessorValue(ValueOf(processorValue), value))
            {
                VLOG("description", kLogError, elementName,
                     " uses a non int discrete value, the items should be mapped to int values for the processor");
                throw Veloran::CException(
                    contextName +
                        " uses a non int discrete value, the items should be mapped to int values for the processor",
                    "Veloran::WrapperLib::ContentLoader::ReadUnversionnedItemList", __LINE__);
            }
        }
        else if (!list->mAutomaticValues)
        {
            // Reached only after an earlier child switched the list to explicit values; items
            // without a value before that point are not reported. The error is fatal only when the
            // values are mandatory, otherwise the item keeps the counter's value.
            VLOG("description", kLogError, elementName,
                 " uses item without specifying the value for the processor\n"
                 "If you prefer to have automatic values use just never set the processor value for any of the "
                 "items and values will be starting at zero like an enumeration ");
            if (processorValuesMandatory)
                VELORAN_THROW("Attribute (" + std::string("processorvalue") + ") required not defined");
        }

        CheckItemCount(*list, 1, contextName);
        list->mItems.push_back(std::move(itemText));
        list->mProcessorValues.push_back(value);
        // The counter counts positions: an explicit value does not move it.
        counter = static_cast<std::int32_t>(static_cast<std::uint32_t>(counter) + 1u);
    }
    return list;
}

// With a null list, returns a shared list, found in or added to the context's map. With a list,
// appends to it and returns it, without caching the result. In both cases automaticValue enters as
// the first value to hand out and leaves as the one after the last.
ItemList* ContentLoader::GetPrecomputedFromToList(ItemList* list, const XmlTools::Node* generator,
                                                  const std::string& contextName, ParsingContext& context,
                                                  std::int32_t& automaticValue)
{
    const XmlTools::Attribute* from = FindAttribute(generator, "from");
    const XmlTools::Attribute* to = FindAttribute(generator, "to");
    const XmlTools::Attribute* text = FindAttribute(generator, "text");
    const XmlTools::Attribute* nb = FindAttribute(generator, "nb");
    const XmlTools::Attribute* step = FindAttribute(generator, "step");
    const XmlTools::Attribute* firstValue = FindAttribute(generator, "first-processor-value");
    if (from == nullptr)
        VELORAN_THROW("Internal error in GetPrecomputedFromToList.");

    enum class Kind
    {
        kNone,
        kCounted,
        kStepped
    };
    Kind kind = Kind::kNone;
    std::string key;
    std::int32_t countedFrom = 0;
    std::int32_t countedTo = 0;
    double steppedFrom = 0.0;
    double steppedStep = 1.0;
    std::uint64_t steppedCount = 0;
    bool integerMode = false;

    if (to != nullptr)
    {
        if (nb != nullptr)
            VELORAN_THROW(contextName + ": 'to' and 'nb' are mutually exclusive.");
        if (step != nullptr)
            VELORAN_THROW(contextName + ": 'to' and 'step' can't be used together. Use 'step' and 'nb' instead.");
        kind = Kind::kCounted;
        countedFrom = TruncateToInt32(Evaluate(from, context));
        countedTo = TruncateToInt32(Evaluate(to, context));
        // A range from 1 to 3 with the text "Ch" ends up under the key "__From1_To3_Ch"; the text
        // is added further down.
        key = "__From" + std::to_string(countedFrom) + "_To" + std::to_string(countedTo);
    }
    else if (nb != nullptr)
    {
        kind = Kind::kStepped;
        // The start is rounded to single precision before the whole-number test and the key, while
        // the step stays a double.
        steppedFrom = static_cast<double>(static_cast<float>(Evaluate(from, context)));
        steppedStep = step != nullptr ? Evaluate(step, context) : 1.0;
        steppedCount = TruncateToUInt64(Evaluate(nb, context));
        // Whole-number mode needs both start and step to be whole: 0 with step 2 qualifies, 0 with
        // step 0.5 does not.
        integerMode = steppedStep == std::trunc(steppedStep) && steppedFrom == std::trunc(steppedFrom);
        if (integerMode)
            key = "__From" + FormatWholeNumber(steppedFrom) + "_Step" + FormatWholeNumber(steppedStep) + "_Nb" +
                  std::to_string(steppedCount);
        else
            key = "__From" + FormatFixed6(steppedFrom) + "_Step" + FormatFixed6(steppedStep) + "_Nb" +
                  std::to_string(steppedCount);
    }

    const std::string prefix = text != nullptr ? ValueOf(text) : std::string();
    if (!prefix.empty())
        key += "_" + prefix;

    if (ItemList* cached = FindList(context, key))
    {
        if (list == nullptr)
        {
            automaticValue = NextValueAfter(*cached);
            return cached;
        }
        CheckItemCount(*list, cached->GetNbItems(), contextName);
        list->Append(*cached);
        automaticValue = NextValueAfter(*list);
        return list;
    }

    if (kind == Kind::kNone)
        VELORAN_THROW(contextName + ": 'from' requires 'to' or 'nb'.");

    // Both ends are included and either direction works: 3 to 1 gives |1 - 3| + 1 = 3 items.
    // Subtracting as long long keeps the full int32 span from overflowing; its 2^32 items are then
    // refused by the count check.
    const std::uint64_t count =
        kind == Kind::kCounted
            ? static_cast<std::uint64_t>(std::llabs(static_cast<long long>(countedTo) - countedFrom)) + 1
            : steppedCount;

    ItemList* target = list;
    if (target == nullptr)
    {
        // Checked before the list exists, so that nothing half-made is registered.
        CheckItemCount(ItemList(), count, contextName);
        target = NewList(context);
        // Registered under the key so that the next identical generator finds this list instead of
        // building another.
        context.mItemLists[key] = target;
    }
    else
    {
        CheckItemCount(*target, count, contextName);
    }
    // Must stay after the count checks, which bound the memory a description can request here.
    target->mItems.reserve(target->mItems.size() + count);
    target->mProcessorValues.reserve(target->mProcessorValues.size() + count);

    std::uint32_t value =
        static_cast<std::uint32_t>(firstValue != nullptr ? ParseLeadingInt(ValueOf(firstValue)) : automaticValue);
    auto addItem = [&](std::string itemText) {
        // Checked before either push, so a refused text cannot leave the texts and the processor
        // values with different lengths.
        CheckItemText(itemText);
        target->mItems.push_back(std::move(itemText));
        target->mProcessorValues.push_back(static_cast<std::int32_t>(value));
        ++value;
    };

    if (kind == Kind::kCounted)
    {
        // Only the shown number runs backwards; processor values still rise. From 3 to 1 starting
        // at value 0 yields 3, 2, 1 with values 0, 1, 2.
        const long long direction = countedFrom <= countedTo ? 1 : -1;
        long long j = countedFrom;
        for (std::uint64_t k = 0; k < count; ++k, j += direction)
            addItem(prefix + std::to_string(j));
    }
    else
    {
        double t = steppedFrom;
        // The loop is driven by the item count, not by comparing t with an end value, so rounding
        // in the repeated addition cannot change how many items appear. Start 0, step 0.25 and nb
        // 3 give 0, 0.25 and 0.5.
        for (std::uint64_t k = 0; k < count; ++k, t += steppedStep)
        {
            const double shown = integerMode ? std::trunc(t) : t;
            addItem(prefix + FormatStreamFloat(static_cast<float>(shown)));
        }
    }

    automaticValue = static_cast<std::int32_t>(value);
    return target;
}

ItemList* ContentLoader::GetBlockItemList(ParsingContext& context, const std::string& listName,
                                          const std::string& blockName, std::int64_t expectedCount)
{
    // Uses the non-throwing lookup so that the error can name the block as well as the list.
    ItemList* list = FindList(context, listName);
    if (list == nullptr)
        VELORAN_THROW("can't find item_list " + listName + " for block " + blockName);
    // The sizes must match exactly, so a longer list is refused as well: 5 names for a block of 4
    // instances throws. Comparing as signed means a negative expected count matches no list.
    if (static_cast<std::int64_t>(list->GetNbItems()) != expectedCount)
        VELORAN_THROW("item_list " + listName + " has " + std::to_string(list->GetNbItems()) + " values but block " +
                      blockName + " expects " + std::to_string(expectedCount));
    return list;
}
} // namespace Veloran::WrapperLib
