/*
 * Treats the item index of a discrete source parameter as a bit field and turns it into a write to
 * one target parameter. Create parses the "case" elements into bit patterns and expressions, and
 * the constructor registers on the source and on the targets of merge cases. A source change goes
 * through Split, where the first matching case decides the target and its value. A change of a
 * merge target goes the other way: its item index is put into the pattern's variable bits and
 * written to the source. The busy flag keeps that write from being split again.
 */
#include "wrapperlib/src/actions/ParamSplitter.h"

#include "basictools/ArithmeticExpression.h"
#include "basictools/CException.h"
#include "basictools/Log.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/IParametersModifier.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/actions/ActionFileParsingHelper.h"

#include <cmath>
#include <exception>

namespace Veloran::WrapperLib
{
namespace
{
namespace DeclUI = JuceVeloranLib::DeclarativeUI;

constexpr const char* kCreateOrigin = "Veloran::WrapperLib::ParamSplitter::Create";

// clamp(truncate(n * v), 0, n - 1); 0 for an empty list or NaN.
std::uint64_t ItemIndex(std::size_t nbItems, float value)
{
    // Besides giving the result for an empty list, this keeps the subtraction of 1 further down
    // from wrapping around.
    if (nbItems == 0)
        return 0;
    const double scaled = std::trunc(static_cast<double>(nbItems) * static_cast<double>(value));
    // The negated form also sends NaN to index 0, as every comparison with NaN is false.
    if (!(scaled > 0.0))
        return 0;
    // Only the top of the range needs this: with 4 items, 1/3 scales to 1.33 and gives item 1,
    // while 1.0 scales to 4 and is held at item 3.
    if (scaled >= static_cast<double>(nbItems - 1))
        return nbItems - 1;
    return static_cast<std::uint64_t>(scaled);
}

// Takes the length along with the pointer, so the result does not depend on a terminating zero
// after the name.
std::string ElementName(const XmlTools::Node* element)
{
    return std::string(element->name(), element->name_size());
}

// Makes each pattern letter available to expressions between underscores. With pattern "1xx0" and
// index 12 (binary 1100), the two x bits are 10, so _x_ is 2.
std::map<std::string, double> VariableConstants(const ParamSplitter::BitPattern& pattern, std::uint64_t index)
{
    std::map<std::string, double> constants;
    for (const auto& [name, range] : pattern.mVariables)
        constants[std::string("_") + name + "_"] = static_cast<double>(ParamSplitter::ExtractBits(index, range));
    return constants;
}
} // namespace

// Targets of cases without merge are not listened to, so their changes never reach the source.
// Without a valid component nothing is registered.
ParamSplitter::ParamSplitter(ParamId source, std::vector<Case> cases, const ActionComponent& component)
    : mSource(source), mCases(std::move(cases)), mComponent(component)
{
    if (!mComponent.IsValid())
        return;
    mComponent.mParamManager->RegisterParamListener(mSource, this);
    for (const Case& splitCase : mCases)
    {
        if (splitCase.mMerge)
            mComponent.mParamManager->RegisterParamListener(splitCase.mTarget, this);
    }
}

// Reads the pattern from the highest bit down to bit 0. "0" and "1" set the mask bit and the
// expected value; "?" and variables stay out of the mask and so match either way. "1xx0" gives
// mask 1001, value 1000 and x on bits 1 and 2. A pattern without any digit has an empty mask and
// matches every index.
ParamSplitter::BitPattern ParamSplitter::ParseBitPattern(const std::string& pattern)
{
    if (pattern.size() > kMaxPatternLength)
        throw CException("[param_splitter] bit_pattern is too long: " + pattern,
                         "Veloran::WrapperLib::ParamSplitter::ParseBitPattern", __LINE__);
    BitPattern result;
    // Starts one past the highest bit, because the loop lowers it before use; the last character
    // therefore lands on bit 0.
    std::uint64_t bit = pattern.size();
    for (const char c : pattern)
    {
        --bit;
        const std::uint32_t mask = std::uint32_t{1} << bit;
        switch (c)
        {
        case '0':
            result.mMaskBits |= mask;
            break;
        case '1':
            result.mMaskBits |= mask;
            result.mValueBits |= mask;
            break;
        case '?':
            break;
        default:
        {
            auto found = result.mVariables.find(c);
            if (found == result.mVariables.end())
            {
                // The range is half open: the lowest bit belongs to it, the upper end does not.
                // Later occurrences only move the lower end down.
                result.mVariables[c] = BitRange{bit, bit + 1};
            }
            else
            {
                // Bits are visited downwards, so a repeated letter has to sit directly below the
                // previous one. In "xax" the second x is bit 0 while the first is bit 2, and the
                // pattern is refused.
                if (bit + 1 != found->second.mLowestBit)
                    throw CException(std::string("[param_splitter] pattern for variable ") + c +
                                         " is not continguous: " + pattern,
                                     "Veloran::WrapperLib::ParamSplitter::ParseBitPattern", __LINE__);
                found->second.mLowestBit = bit;
            }
            break;
        }
        }
    }
    return result;
}

// Returns the field shifted down to bit 0. The early return and the width test keep both shifts
// below 64, since shifting a 64-bit value by 64 or more is undefined.
std::uint64_t ParamSplitter::ExtractBits(std::uint64_t x, const BitRange& range)
{
    const std::uint64_t width = range.Width();
    if (width == 0 || range.mLowestBit >= 64)
        return 0;
    const std::uint64_t shifted = x >> range.mLowestBit;
    return width >= 64 ? shifted : shifted & ((std::uint64_t{1} << width) - 1);
}

std::unique_ptr<ParamSplitter> ParamSplitter::Create(const ActionCreation& creation)
{
    const XmlTools::Node* element = creation.mElement;
    if (element == nullptr)
        throw CException("[param_splitter] no element", kCreateOrigin, __LINE__);
    const auto& strings = creation.StringConstants();
    const std::string sourceName = DeclUI::GetRequiredAttribute("param", element, nullptr, strings);
    const ParamId source = creation.ResolveParamName(sourceName);
    if (source == kUnknownParamId)
        throw CException("[param_splitter] source param not found", kCreateOrigin, __LINE__);

    IParamManager* manager = creation.mComponent.mParamManager;
    // Type and item checks need descriptors; without a manager the element is accepted on its
    // syntax and names alone.
    if (manager != nullptr)
    {
        const ParameterDescriptor& descriptor = manager->GetParamDescriptor(source);
        if (descriptor.mType != kParamTypeDiscrete)
            throw CException("[param_splitter] source param must be discrete: " + descriptor.mName, kCreateOrigin,
                             __LINE__);
    }

    ActionParsingContext localContext;
    ActionParsingContext& context = creation.mContext != nullptr ? *creation.mContext : localContext;
    std::vector<Case> cases;
    DeclUI::ForEachChildNode(
        element, context,
        [&](const XmlTools::Node* child) {
            const std::string childName = ElementName(child);
            if (childName != "case")
                throw CException("[param_splitter] unknown node '" + childName + "'", kCreateOrigin, __LINE__);
            Case splitCase;
            const std::string pattern = DeclUI::GetRequiredAttribute("bit_pattern", child, nullptr, strings);
            const std::string targetName = DeclUI::GetRequiredAttribute("param", child, nullptr, strings);
            splitCase.mTarget = creation.ResolveParamName(targetName);
            splitCase.mValueExpression = DeclUI::GetRequiredAttribute("value", child, nullptr, strings);
            if (const XmlTools::Attribute* merge = child->first_attribute("merge"))
                splitCase.mMerge = XmlTools::GetBoolAttribute(merge, childName, creation.NumericConstants());
            splitCase.mPattern = ParseBitPattern(pattern);
            // A case without target would write to no parameter at every match.
            if (splitCase.mTarget == kUnknownParamId)
                throw CException("[param_splitter] target param not found: " + targetName, kCreateOrigin, __LINE__);
            if (splitCase.mMerge)
            {
                // Writing back puts one item index into one field, so a merge pattern needs
                // exactly one variable to receive it.
                if (splitCase.mPattern.mVariables.size() != 1)
                    throw CException("Only 1 variable is allowed when using the `merge` attribute ", kCreateOrigin,
                                     __LINE__);
                if (manager != nullptr)
                {
                    const ParameterDescriptor& target = manager->GetParamDescriptor(splitCase.mTarget);
                    if (target.mType != kParamTypeDiscrete)
                        throw CException("Parameter declared with attribute `merge` are required to be discrete: `" +
                                             target.mName + "`",
                                         kCreateOrigin, __LINE__);
                    const std::uint64_t width = splitCase.mPattern.mVariables.begin()->second.Width();
                    const std::uint64_t nbItems = target.GetItemList().GetNbItems();
                    // Each target item must have its own bit combination: two bits hold 4 items,
                    // and a fifth would lose its top bit on the way back.
                    if (width < 64 && nbItems > (std::uint64_t{1} << width))
                        throw CException("The value does not fit in the bit pattern", kCreateOrigin, __LINE__);
                }
            }
            // The expression is only evaluated when its case matches; a typo is
            // reported now rather than at the first match.
            if (splitCase.mValueExpression != "INV")
            {
                // All variables are 0 for this trial run and its result is dropped. A failure is
                // only logged and the case is kept; if it fails again at a match,
                // ParamChangedNotification catches it.
                try
                {
                    ArithmeticExpression::evaluate(splitCase.mValueExpression,
                                                   VariableConstants(splitCase.mPattern, 0));
                }
                catch (const std::exception& error)
                {
                    VLOG("description", kLogError, "[param_splitter] invalid value expression for ", targetName, ": ",
                         error.what());
                }
            }
            // Document order is kept, and it matters: where patterns overlap, Split uses the
            // earlier case.
            cases.push_back(std::move(splitCase));
        },
        0);

    return std::make_unique<ParamSplitter>(source, std::move(cases), creation.mComponent);
}

std::size_t ParamSplitter::GetNbItems(ParamId id) const
{
    if (mComponent.mParamManager == nullptr)
        return 0;
    return mComponent.mParamManager->GetParamDescriptor(id).GetItemList().GetNbItems();
}

bool ParamSplitter::IsDiscrete(ParamId id) const
{
    return mComponent.mParamManager != nullptr &&
           mComponent.mParamManager->GetParamDescriptor(id).mType == kParamTypeDiscrete;
}

// Gives the target and value for a source value, or nothing when no pattern fits. It writes
// nothing itself; HandleNotification does that with the result.
std::optional<std::pair<ParamId, ParamValue>> ParamSplitter::Split(float sourceValue)
{
    const std::uint64_t x = ItemIndex(GetNbItems(mSource), sourceValue);
    const Case* match = nullptr;
    for (const Case& splitCase : mCases)
    {
        if ((x & splitCase.mPattern.mMaskBits) == splitCase.mPattern.mValueBits)
        {
            match = &splitCase;
            break;
        }
    }
    if (match == nullptr)
        return std::nullopt;

    // "INV" ignores the source's variable bits and mirrors the target's current value, so a target
    // at 0.25 goes to 0.75.
    if (match->mValueExpression == "INV")
    {
        const float current = mComponent.mParametersModifier != nullptr
                                  ? mComponent.mParametersModifier->GetParamValue(match->mTarget)
                                  : -1.0f;
        return std::make_pair(match->mTarget, ParamValue(1.0f - current));
    }

    const double evaluated =
        ArithmeticExpression::evaluate(match->mValueExpression, VariableConstants(match->mPattern, x));
    float r = static_cast<float>(evaluated);
    // For a discrete target the expression yields an item index, which is cut to a whole number
    // and scaled: 2 with 5 items gives 0.5. For other targets the result already is the normalized
    // value.
    if (IsDiscrete(match->mTarget))
    {
        const std::size_t m = GetNbItems(match->mTarget);
        r = m > 1 ? static_cast<float>(std::trunc(r) / static_cast<double>(m - 1)) : 0.0f;
    }
    // Holds the result within 0..1; the negated test also turns NaN into 0.
    if (r > 1.0f)
        r = 1.0f;
    else if (!(r >= 0.0f))
        r = 0.0f;
    return std::make_pair(match->mTarget, ParamValue(r));
}

void ParamSplitter::ParamChangedNotification(ParamId id, const ParamValue& value, ChangeSource source)
{
    // Whatever goes wrong here stays here: the notifier and the host call
    // through which the change came go on.
    try
    {
        HandleNotification(id, value, source);
    }
    catch (const std::exception& error)
    {
        VLOG("parameters", kLogError, "[param_splitter] change of parameter ", id, " not applied: ", error.what());
    }
    catch (...)
    {
        VLOG("parameters", kLogError, "[param_splitter] change of parameter ", id, " not applied");
    }
}

void ParamSplitter::HandleNotification(ParamId id, const ParamValue& value, ChangeSource source)
{
    // Set only while a merge change is being written to the source. Without this test, the
    // source's notification would run Split and write to a target again in the middle of that
    // change.
    if (mBusy)
        return;
    // A data value counts as 0, and thus as the first item.
    const float notified = value.IsFloat() ? value.GetFloat() : 0.0f;
    if (id == mSource)
    {
        auto result = Split(notified);
        if (result && mComponent.mParamManager != nullptr)
            mComponent.mParamManager->performEdit(source, result->first, std::move(result->second));
        return;
    }
    // These three sources skip only the write-back; the split above runs whatever the source is.
    if (mComponent.mParamManager == nullptr || source == 4 || source == 5 || source == 6)
        return;
    // Only merge cases write back; the first one naming the target wins.
    const Case* found = nullptr;
    for (const Case& splitCase : mCases)
    {
        if (splitCase.mMerge && splitCase.mTarget == id)
        {
            found = &splitCase;
            break;
        }
    }
    if (found == nullptr)
        return;
    const std::uint64_t t = ItemIndex(GetNbItems(id), notified);
    // Starts from the pattern's fixed ones, and bits under "?" become 0. For "1xx0" and target
    // item 2, the start 1000 becomes 1100, which is index 12.
    std::uint64_t y = found->mPattern.mValueBits;
    for (const auto& entry : found->mPattern.mVariables)
    {
        const BitRange& range = entry.second;
        for (std::uint64_t k = 0; k < range.Width() && range.mLowestBit + k < 64; ++k)
        {
            const std::uint64_t bit = std::uint64_t{1} << (range.mLowestBit + k);
            if (((t >> k) & 1u) != 0)
                y |= bit;
            else
                y &= ~bit;
        }
    }
    const std::size_t n = GetNbItems(mSource);
    // Scales the index so that Split finds it again: index 12 of 16 gives 12 / 15 = 0.8, and 16 *
    // 0.8 = 12.8 is cut back to 12. A source with fewer than two items gets 0.
    float newValue = n > 1 ? static_cast<float>(static_cast<double>(y) / static_cast<double>(n - 1)) : 0.0f;
    // A pattern may describe indexes past the source's last item.
    if (newValue > 1.0f)
        newValue = 1.0f;

    // Clears the flag in its destructor, so that a throwing edit cannot leave it set; the action
    // would then ignore every later change.
    struct BusyScope
    {
        bool& mFlag;
        explicit BusyScope(bool& flag) : mFlag(flag) { mFlag = true; }
        ~BusyScope() { mFlag = false; }
    } busy(mBusy);
    mComponent.mParamManager->performEdit(source, mSource, ParamValue(newValue));
}

std::unique_ptr<IParamAction> CreateParamSplitter(const ActionCreation& creation)
{
    return ParamSplitter::Create(creation);
}
} // namespace Veloran::WrapperLib
