/*
 * Holds the calculations behind mapping selectors and mapping amounts, kept free of the manager:
 * they work on their arguments and read parameters through the interfaces passed in. One half
 * turns a family's destination list and foreign names into labelled choices. The other shapes a
 * source value with an envelope, scales it by a signed amount and sums the entries of a
 * destination. An envelope has to be filled through AddParam in its fixed order before
 * GetEntryContribution can read it.
 */
#include "wrapperlib/src/Macros/ParamMappingSelector.h"

#include "basictools/NumberText.h"
#include "wrapperlib/src/Params/ParamHelpers.h"

#include <algorithm>
#include <cmath>

namespace Veloran::WrapperLib
{
// The position alone decides the role, so mStepCount must be set before the first call. With 2
// steps the calls fill size, x0, x1, y0, y1, and the sixth is refused. A refused call leaves the
// counts as they were.
bool MappingEnvelope::AddParam(std::int32_t id)
{
    if (IsFull())
        return false;
    if (mParamCount == 0)
    {
        mSizeParamId = id;
    }
    else if (mParamCount <= mStepCount)
    {
        if (mXCount >= kMaxEnvelopePoints)
            return false;
        mXParamIds[mXCount++] = id;
    }
    else
    {
        if (mYCount >= kMaxEnvelopePoints)
            return false;
        mYParamIds[mYCount++] = id;
    }
    ++mParamCount;
    return true;
}

// Both -1 and -2 pick the parameter's own slot, or the current slot if it has none: (-1, 1, 0)
// gives 1 and (-1, -1, 0) gives 0. Other values pass through unchanged. The result is negative if
// the current slot is needed and is itself negative, so callers check it before indexing.
std::int32_t GetMappingTargetSlot(std::int32_t destSlot, std::int32_t infoSlot, std::int32_t currentSlot)
{
    std::int32_t target = destSlot;
    if (target == -1)
        target = infoSlot >= 0 ? infoSlot : currentSlot;
    if (target == -2)
        target = infoSlot >= 0 ? infoSlot : currentSlot;
    return target;
}

MappingDestinationList BuildSelectorCandidates(const MappingDestinationList& list,
                                               const std::set<std::string>& foreignNames)
{
    MappingDestinationList candidates = list;
    candidates.reserve(list.size() + foreignNames.size());
    // Names are not compared with the list, so one present in both appears twice. The set yields
    // them in sorted order.
    for (const std::string& name : foreignNames)
    {
        MappingDestination plain;
        plain.mName = name;
        candidates.push_back(std::move(plain));
    }
    return candidates;
}

std::vector<SelectorChoice> BuildSelectorChoices(const MappingDestinationList& candidates, std::int32_t targetSlot,
                                                 const std::string& prefix, bool withPrefix,
                                                 const ISelectorChoiceHost& host)
{
    std::vector<SelectorChoice> choices;
    for (const MappingDestination& candidate : candidates)
    {
        if (!candidate.mSelectable || candidate.mName == "-")
            continue;
        ParamId id = 0;
        if (!host.ResolveInSlot(candidate.mName, targetSlot, id))
            continue;
        const std::string label = (withPrefix ? prefix : std::string()) + host.GetMappingDisplayName(id, withPrefix);
        if (label.empty())
            continue;
        // Group 0 is kept for destinations that are not mappable; the macro test applies to
        // mappable ones only.
        std::int32_t group = 0;
        if (host.IsMappable(id))
        {
            if (host.IsMacroOrMappedToMacro(id))
                continue;
            group = host.GetMappedSlot(id);
        }
        choices.push_back({group, candidate.mName, label});
    }
    return choices;
}

std::int32_t GetMacroIndexFromValue(std::size_t itemCount, float value)
{
    if (itemCount < 1)
        return 0;
    // Capping the count at INT32_MAX keeps n - 1, and so the returned index, within 32 bits.
    const auto n = static_cast<std::int64_t>(std::min<std::size_t>(itemCount, INT32_MAX));
    const std::int64_t index = TruncateToInt32(static_cast<double>(n) * static_cast<double>(value));
    // With 3 items, 0.5 gives trunc(1.5) = 1, while 1.0 gives 3 and needs the clamp to become 2.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(index, 0, n - 1));
}

float GetMacroEditedValue(std::int32_t macroIndex, std::size_t itemCount)
{
    if (itemCount < 2)
        return 0.0f;
    // Divides by n - 1 so the last index maps to 1.0. With 3 items index 1 gives 0.5, which
    // GetMacroIndexFromValue turns back into 1.
    return static_cast<float>(macroIndex) / static_cast<float>(itemCount - 1);
}

std::size_t GetEnvelopeSegmentCount(std::size_t xPointCount, float sizeValue)
{
    if (xPointCount == 0)
        return 0;
    const auto n = static_cast<std::int64_t>(std::min(xPointCount, kMaxEnvelopePoints));
    const std::int64_t count = TruncateToInt32(static_cast<double>(n) * static_cast<double>(sizeValue));
    // n points bound at most n - 1 segments: 4 points at size 0.5 give 2, at size 1.0 they give 3.
    return static_cast<std::size_t>(std::clamp<std::int64_t>(count, 0, n - 1));
}

float EvaluateEnvelopeCurve(float x, const float* xs, const float* ys, std::size_t segmentCount,
                            bool twoItemDestination)
{
    float f = x;
    for (std::size_t i = 0; i < segmentCount; ++i)
    {
        const float x0 = xs[i];
        const float x1 = xs[i + 1];
        const float y0 = ys[i];
        const float y1 = ys[i + 1];
        // A segment of no width contains no x and would give the interpolation a zero span.
        if (x0 == x1)
            continue;
        // The interval excludes its end, so a shared point belongs to the segment that starts
        // there. An x of exactly 1 would then match none, which the next branch covers.
        if (x0 <= x && x < x1)
            f = twoItemDestination ? y0 : CurveInterpolate(x0, y0, x1, y1, x, 0.0f);
        else if (x == 1.0f && x1 == 1.0f)
            f = y1;
    }
    return f;
}

// An amount value of 0.5 is neutral and values below it invert. Without an envelope, source 0.4 at
// amount value 0.75 contributes 0.4 * 0.5 = 0.2. For the same points the shaping must agree with
// EvaluateEnvelopeCurve, so change both together.
float GetEntryContribution(const MappingEntry& entry, bool twoItemDestination, const IParamValueReader& values)
{
    if (entry.mSourceId == kNoParam || entry.mAmountParamId == kNoParam)
        return 0.0f;
    const auto valueOf = [&](std::int32_t id) { return values.GetNormalizedValue(static_cast<ParamId>(id)); };
    const float amount = (valueOf(entry.mAmountParamId) - 0.5f) * 2.0f;
    const float x = entry.mCachedSourceValue != -1.0f ? entry.mCachedSourceValue : valueOf(entry.mSourceId);

    const MappingEnvelope& envelope = entry.mEnvelope;
    const std::size_t xCount = static_cast<std::size_t>(std::min<std::uint64_t>(envelope.mXCount, kMaxEnvelopePoints));
    const std::size_t yCount = static_cast<std::size_t>(std::min<std::uint64_t>(envelope.mYCount, kMaxEnvelopePoints));
    std::size_t segments = 0;
    if (xCount > 0)
    {
        const float size = envelope.mSizeParamId != kNoParam ? valueOf(envelope.mSizeParamId) : 0.0f;
        segments = GetEnvelopeSegmentCount(xCount, size);
    }
    // A segment needs both of its y-points; an envelope short of them stops early.
    if (yCount == 0)
        segments = 0;
    else
        segments = std::min(segments, yCount - 1);
    // The last segment that applies decides, so the walk goes backwards and
    // reads only the points it needs.
    float f = x;
    if (segments > 0)
    {
        float x1 = valueOf(envelope.mXParamIds[segments]);
        for (std::size_t i = segments; i-- > 0;)
        {
            const float x0 = valueOf(envelope.mXParamIds[i]);
            if (x0 != x1)
            {
                if (x0 <= x && x < x1)
                {
                    const float y0 = valueOf(envelope.mYParamIds[i]);
                    f = twoItemDestination ? y0
                                           : CurveInterpolate(x0, y0, x1, valueOf(envelope.mYParamIds[i + 1]), x, 0.0f);
                    break;
                }
                if (x == 1.0f && x1 == 1.0f)
                {
                    f = valueOf(envelope.mYParamIds[i + 1]);
                    break;
                }
            }
            // Carries the left point over as the next segment's right one, so each x-point is read
            // once. It must also run after a segment of no width.
            x1 = x0;
        }
    }
    return f * amount;
}

float SumContributions(const MappingEntryList& entries, std::int32_t destination, bool twoItemDestination,
                       const IParamValueReader& values)
{
    if (destination == kNoParam)
        return 0.0f;
    // The sum is not limited here and can leave 0 .. 1.
    float sum = 0.0f;
    for (const MappingEntry& entry : entries)
        sum += GetEntryContribution(entry, twoItemDestination, values);
    return sum;
}

MappingCompanionValues ComputeCompanionValues(float baseValue, float totalValue, float amountValue)
{
    // The maximum is the base plus the signed amount, unclamped: base 0.3 with amount value 0.75
    // gives 0.8, with 0.25 it gives -0.2, below the minimum.
    return {baseValue, totalValue, baseValue, baseValue + (amountValue - 0.5f) * 2.0f};
}
} // namespace Veloran::WrapperLib
