/*
 * Checks the mapping model, its arithmetic and the choices of the destination selector through
 * plain functions, without a mapping manager. The evaluation tests put normalized values in a
 * Values map, describe a mapping as a MappingEntry and compare what GetEntryContribution or
 * SumContributions makes of the two. The choice test runs in two steps: BuildSelectorCandidates
 * joins a destination list with foreign names, then BuildSelectorChoices asks a ChoiceHost to
 * resolve, filter and label them. Each test builds its own state, so the order in which they run
 * doesn't matter.
 */
#include "wrapperlib/src/Macros/ParamMappingSelector.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace Veloran::WrapperLib;

namespace
{
class Values : public IParamValueReader
{
public:
    float GetNormalizedValue(ParamId id) const override
    {
        // find instead of operator[], because the method is const and a lookup must not add
        // entries. An id without a value reads as 0.
        const auto found = mValues.find(id);
        return found != mValues.end() ? found->second : 0.0f;
    }
    std::map<ParamId, float> mValues;
};

// X ids count up from 20 and Y ids from 60, so they stay apart for up to 40 points.
constexpr std::int32_t kSource = 10;
constexpr std::int32_t kAmount = 11;
constexpr std::int32_t kSize = 12;
constexpr std::int32_t kFirstX = 20;
constexpr std::int32_t kFirstY = 60;

// An entry with an envelope of the given points (x, y pairs), all active.
MappingEntry EntryWithEnvelope(Values& values, const std::vector<std::pair<float, float>>& points, float size = 1.0f)
{
    MappingEntry entry;
    entry.mSourceId = kSource;
    entry.mAmountParamId = kAmount;
    // The step count comes before the ids, since it decides how many X ids are taken before the Y
    // ids start.
    entry.mEnvelope.mStepCount = points.size();
    // EXPECT and not ASSERT: a fatal gtest assertion returns without a value, which doesn't
    // compile in a function that returns an entry.
    EXPECT_TRUE(entry.mEnvelope.AddParam(kSize));
    for (std::size_t i = 0; i < points.size(); ++i)
        EXPECT_TRUE(entry.mEnvelope.AddParam(kFirstX + static_cast<std::int32_t>(i)));
    for (std::size_t i = 0; i < points.size(); ++i)
        EXPECT_TRUE(entry.mEnvelope.AddParam(kFirstY + static_cast<std::int32_t>(i)));
    EXPECT_TRUE(entry.mEnvelope.IsFull());
    // An envelope of n points takes 2n + 1 ids, so three points fill it with 7 and the next id has
    // to be refused.
    EXPECT_FALSE(entry.mEnvelope.AddParam(99));
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        values.mValues[kFirstX + static_cast<ParamId>(i)] = points[i].first;
        values.mValues[kFirstY + static_cast<ParamId>(i)] = points[i].second;
    }
    // The size sets the active share of the envelope. The amount of 1 gives a factor of 1, so the
    // tests see the curve value unscaled.
    values.mValues[kSize] = size;
    values.mValues[kAmount] = 1.0f;
    return entry;
}
} // namespace

TEST(MappingEnvelopeModel, SizeThenXThenYPoints)
{
    MappingEnvelope envelope;
    envelope.mStepCount = 2;
    // With two steps, id 1 is the size, 2 and 3 are X, 4 and 5 are Y, which makes the sixth id one
    // too many.
    for (std::int32_t id = 1; id <= 5; ++id)
        EXPECT_TRUE(envelope.AddParam(id));
    EXPECT_FALSE(envelope.AddParam(6));
    EXPECT_EQ(envelope.mSizeParamId, 1);
    EXPECT_EQ(envelope.mXCount, 2u);
    EXPECT_EQ(envelope.mXParamIds[1], 3);
    EXPECT_EQ(envelope.mYCount, 2u);
    EXPECT_EQ(envelope.mYParamIds[0], 4);

    // More steps than point room: refused, never written past the lists.
    MappingEnvelope huge;
    // The X list runs out of room long before 1000 steps. Later ids are refused and don't spill
    // into the Y list, whose count stays 0; the 1 in the expected sum is the size id.
    huge.mStepCount = 1000;
    std::size_t accepted = 0;
    for (std::int32_t id = 0; id < 3000; ++id)
        accepted += huge.AddParam(id) ? 1 : 0;
    EXPECT_EQ(accepted, 1u + kMaxEnvelopePoints);
    EXPECT_EQ(huge.mXCount, kMaxEnvelopePoints);
    EXPECT_EQ(huge.mYCount, 0u);
}

TEST(MappingEntryListModel, HoldsAtMost36)
{
    MappingEntryList list;
    MappingEntry entry;
    for (std::size_t i = 0; i < kMaxMappingEntries; ++i)
    {
        // The index serves as source id, so that the read of entry 35 below can tell it from its
        // neighbours.
        entry.mSourceId = static_cast<std::int32_t>(i);
        EXPECT_TRUE(list.Append(entry));
    }
    EXPECT_TRUE(list.Full());
    EXPECT_FALSE(list.Append(entry));
    EXPECT_EQ(static_cast<std::size_t>(list.end() - list.begin()), kMaxMappingEntries);
    EXPECT_EQ(list[35].mSourceId, 35);
    list.Clear();
    EXPECT_EQ(list.begin(), list.end());
}

TEST(MappingEntryEvaluation, AmountAndDirectLinks)
{
    Values values;
    values.mValues[kSource] = 0.8f;
    MappingEntry entry;
    entry.mSourceId = kSource;
    EXPECT_EQ(GetEntryContribution(entry, false, values), 0.0f) << "direct link: no contribution";
    entry.mAmountParamId = kAmount;

    // The amount is bipolar around 0.5: the contribution is source * (2 * amount - 1). With the
    // source at 0.8, an amount of 0.75 gives 0.8 * 0.5 = 0.4 and an amount of 0 gives -0.8.
    const struct
    {
        float mAmount;
        float mExpected;
    } cases[] = {{0.5f, 0.0f}, {1.0f, 0.8f}, {0.0f, -0.8f}, {0.75f, 0.4f}};
    for (const auto& c : cases)
    {
        values.mValues[kAmount] = c.mAmount;
        EXPECT_NEAR(GetEntryContribution(entry, false, values), c.mExpected, 1e-6f) << c.mAmount;
    }
    // The source parameter still reads 0.8, so a result of 0.5 can come only from the cached
    // value.
    entry.mCachedSourceValue = 0.5f;
    values.mValues[kAmount] = 1.0f;
    EXPECT_NEAR(GetEntryContribution(entry, false, values), 0.5f, 1e-6f) << "cached value instead of the source";
    // A missing source wins over the cached value, which is still 0.5.
    entry.mSourceId = kNoParam;
    EXPECT_EQ(GetEntryContribution(entry, false, values), 0.0f);
}

TEST(MappingEntryEvaluation, EnvelopeCurves)
{
    // The curve rises from 0 to 1, then falls to 0.2. At 0.75 the second segment is half done: 1 +
    // 0.5 * (0.2 - 1) = 0.6. With two items there is no interpolation, so the same source gives
    // the start value 1.
    const std::vector<std::pair<float, float>> points = {{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.2f}};
    const struct
    {
        float mSource;
        float mSize;
        bool mTwoItems;
        float mExpected;
    } cases[] = {
        {0.25f, 1.0f, false, 0.5f},                               // first segment, halfway
        {0.75f, 1.0f, false, 0.6f},                               // second segment, halfway
        {1.0f, 1.0f, false, 0.2f},                                // at the end of the last active segment
        {0.25f, 1.0f, true, 0.0f},                                // two items: the segment's start value
        {0.75f, 1.0f, true, 1.0f},   {0.75f, 0.0f, false, 0.75f}, // no active segment: the source value
        {0.75f, 0.5f, false, 0.75f},                              // one segment (trunc(3 * 0.5) = 1) not containing x
        {0.25f, 0.5f, false, 0.5f},  {1.0f, 0.5f, false, 1.0f},   // the active segment doesn't end at 1
    };
    for (const auto& c : cases)
    {
        Values values;
        const MappingEntry entry = EntryWithEnvelope(values, points, c.mSize);
        values.mValues[kSource] = c.mSource;
        EXPECT_NEAR(GetEntryContribution(entry, c.mTwoItems, values), c.mExpected, 1e-6f)
            << c.mSource << " size " << c.mSize;
    }

    // A zero-width segment is skipped; a later segment overrides an earlier one.
    Values values;
    // The first two points share x = 0, so interpolating between them would divide by zero. The
    // second segment also starts at 0 and supplies 0.9.
    const MappingEntry entry = EntryWithEnvelope(values, {{0.0f, 0.3f}, {0.0f, 0.9f}, {1.0f, 0.9f}});
    values.mValues[kSource] = 0.0f;
    EXPECT_NEAR(GetEntryContribution(entry, false, values), 0.9f, 1e-6f);
    values.mValues[kAmount] = 0.5f;
    EXPECT_EQ(GetEntryContribution(entry, false, values), 0.0f) << "amount 0.5 whatever the envelope";

    // The count is the truncated product of points and size, held between 0 and one less than the
    // number of points: 4 * 0.6 = 2.4 gives 2, while 4 * 1 is cut to 3.
    EXPECT_EQ(GetEnvelopeSegmentCount(0, 1.0f), 0u);
    EXPECT_EQ(GetEnvelopeSegmentCount(4, 1.0f), 3u);
    EXPECT_EQ(GetEnvelopeSegmentCount(4, 0.6f), 2u);
    EXPECT_EQ(GetEnvelopeSegmentCount(4, -1.0f), 0u);
    EXPECT_EQ(GetEnvelopeSegmentCount(1000, 1.0f), kMaxEnvelopePoints - 1);
}

TEST(MappingEntryEvaluation, SumOverEntries)
{
    Values values;
    values.mValues[kSource] = 0.5f;
    values.mValues[kAmount] = 1.0f;
    values.mValues[kSource + 100] = 1.0f;
    values.mValues[kAmount + 100] = 0.25f;
    MappingEntryList entries;
    MappingEntry first;
    first.mSourceId = kSource;
    first.mAmountParamId = kAmount;
    MappingEntry second;
    second.mSourceId = kSource + 100;
    second.mAmountParamId = kAmount + 100;
    entries.Append(first);
    entries.Append(second);
    // The first entry gives 0.5 * 1 and the second 1 * (2 * 0.25 - 1) = -0.5, so the two cancel
    // out.
    EXPECT_NEAR(SumContributions(entries, 5, false, values), 0.5f - 0.5f, 1e-6f);
    EXPECT_EQ(SumContributions(entries, kNoParam, false, values), 0.0f);
}

TEST(MappingCompanions, MinimumAndMaximum)
{
    // The maximum is the base plus the bipolar amount: 0.2 + (2 * 0.75 - 1) = 0.7. The amount is
    // positive here, so the base itself is the minimum.
    const MappingCompanionValues values = ComputeCompanionValues(0.2f, 0.6f, 0.75f);
    EXPECT_FLOAT_EQ(values.mBase, 0.2f);
    EXPECT_FLOAT_EQ(values.mTotal, 0.6f);
    EXPECT_FLOAT_EQ(values.mMin, 0.2f);
    EXPECT_FLOAT_EQ(values.mMax, 0.7f);
}

TEST(MappingMacroIndex, FromAndToTheEditedValue)
{
    // The index is the truncated product of count and value, held within 0 and count - 1: 4 * 0.99
    // = 3.96 gives 3, and the 4 that a value of 1 yields is pulled back to 3. A count of 0 gives
    // index 0.
    EXPECT_EQ(GetMacroIndexFromValue(4, 0.99f), 3);
    EXPECT_EQ(GetMacroIndexFromValue(4, 1.0f), 3);
    EXPECT_EQ(GetMacroIndexFromValue(4, 0.0f), 0);
    EXPECT_EQ(GetMacroIndexFromValue(4, 0.5f), 2);
    EXPECT_EQ(GetMacroIndexFromValue(0, 0.5f), 0);
    EXPECT_EQ(GetMacroIndexFromValue(4, -3.0f), 0);
    // The way back divides by count - 1, so the last macro lands on 1. A single macro would mean 0
    // / 0 and gives 0 instead.
    EXPECT_FLOAT_EQ(GetMacroEditedValue(3, 4), 1.0f);
    EXPECT_FLOAT_EQ(GetMacroEditedValue(1, 3), 0.5f);
    EXPECT_FLOAT_EQ(GetMacroEditedValue(0, 1), 0.0f);
}

TEST(MappingTargetSlot, FromDestSlotInfoSlotAndCurrentSlot)
{
    // The first slot that isn't negative wins, in the order destination, info, current. So {-2, 2,
    // 1} takes the info slot 2, and {0, -1, 2} stays at 0 because 0 is a valid slot.
    const struct
    {
        std::int32_t mDestSlot, mInfoSlot, mCurrent, mExpected;
    } cases[] = {
        {2, 0, 1, 2}, {-1, 0, 1, 0}, {-1, -1, 1, 1}, {-2, 2, 1, 2}, {-2, -1, 1, 1}, {0, -1, 2, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetMappingTargetSlot(c.mDestSlot, c.mInfoSlot, c.mCurrent), c.mExpected)
            << c.mDestSlot << " " << c.mInfoSlot << " " << c.mCurrent;
}

namespace
{
// Parameters of slot 1: A, B (mappable, of mapped slot 2), Macro (a macro), Empty (no display name).
class ChoiceHost : public ISelectorChoiceHost
{
public:
    bool ResolveInSlot(const std::string& name, std::int32_t slot, ParamId& outId) const override
    {
        const auto found = mIds.find(name);
        if (slot != 1 || found == mIds.end())
            return false;
        // Ids carry the slot in the millions: B in slot 1 is 1000002, the form the predicates
        // below compare with.
        outId = 1000000u + found->second;
        return true;
    }
    std::string GetMappingDisplayName(ParamId id, bool withPrefix) const override
    {
        if (id == 1000004u)
            return std::string();
        return (withPrefix ? "[p]" : "") + std::to_string(id % 1000000u);
    }
    // Macro counts as mappable and still must not be offered, so it is IsMacroOrMappedToMacro that
    // rules it out.
    bool IsMappable(ParamId id) const override { return id == 1000002u || id == 1000003u; }
    bool IsMacroOrMappedToMacro(ParamId id) const override { return id == 1000003u; }
    std::int32_t GetMappedSlot(ParamId) const override { return 2; }

    // The name "-" resolves like a real parameter. Its absence from the choices therefore comes
    // from the name itself and not from a failed lookup.
    std::map<std::string, ParamId> mIds = {{"A", 1}, {"B", 2}, {"Macro", 3}, {"Empty", 4}, {"-", 5}};
};
} // namespace

TEST(MappingSelectorChoices, WhatIsOfferedAndHow)
{
    MappingDestinationList list(6);
    list[0].mName = "A";
    list[1].mName = "-";
    list[2].mName = "Hidden";
    list[2].mSelectable = false;
    list[3].mName = "Macro";
    list[4].mName = "Empty";
    list[5].mName = "Unknown";
    const MappingDestinationList candidates = BuildSelectorCandidates(list, {"Zeta", "B"});
    ASSERT_EQ(candidates.size(), 8u);
    EXPECT_EQ(candidates[6].mName, "B") << "foreign names in sorted order";
    EXPECT_EQ(candidates[7].mName, "Zeta");
    EXPECT_TRUE(candidates[7].mSelectable);

    ChoiceHost host;
    // The label is the prefix and the display name: only an empty whole is left out.
    const std::vector<SelectorChoice> expected = {
        {0, "A", "Part 1 [p]1"}, {0, "Empty", "Part 1 "}, {2, "B", "Part 1 [p]2"}};
    // B is mappable and so carries slot 2 from GetMappedSlot, while A and Empty carry 0. Unknown
    // and Zeta drop out because ResolveInSlot fails for them.
    EXPECT_EQ(BuildSelectorChoices(candidates, 1, "Part 1 ", true, host), expected);
    // Without the prefix Empty has an empty label and disappears.
    const std::vector<SelectorChoice> plain = {{0, "A", "1"}, {2, "B", "2"}};
    EXPECT_EQ(BuildSelectorChoices(candidates, 1, "Part 1 ", false, host), plain);
    EXPECT_TRUE(BuildSelectorChoices(candidates, 0, "", false, host).empty()) << "nothing resolves in slot 0";
}
