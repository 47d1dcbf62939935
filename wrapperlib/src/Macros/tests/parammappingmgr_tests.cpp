/*
 * Checks a parameter mapping manager against a fake host: which links it accepts, which values
 * they give, and what loading a slot does with stored targets. Most tests build a Bench, which
 * joins a host and a manager, change parameters through the host or the manager, and read the
 * host's value map back. The tests of fixed links use a manager without a host and read a
 * MappingOutput instead. Several tests compare both routes, because the values written to the host
 * and those from ComputeMacroDestinations must agree. Where a test writes straight into the host's
 * map, the manager learns of it at the next load or query.
 */
#include "basictools/tests/LogTestSupport.h"
#include "juceveloranlib/src/SampleBrowser/ISamplesManager.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Macros/ParamMappingMgrInternal.h"
#include "wrapperlib/src/Macros/tests/Inside.h"
#include "wrapperlib/src/Macros/tests/parammappingmgr_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <thread>

using namespace Veloran::WrapperLib;
using namespace mappingtest;

using Veloran::Inside;

namespace
{
// With the default range the destination follows the macro one to one. Otherwise the result runs
// from min at macro 0 to max at macro 1, so 0.2 and 0.6 give 0.4 at macro 0.5. Min may be above
// max, which inverts the movement.
ParamMappingEntry Link(ParamId macro, ParamId target, float min = 0.0f, float max = 1.0f)
{
    ParamMappingEntry entry;
    entry.mMacroId = macro;
    entry.mTargetId = target;
    entry.mMin = min;
    entry.mMax = max;
    return entry;
}

// Reads the target identifier that a mapping parameter holds as four raw bytes. The result -1
// covers both an unmapped entry and a value of the wrong kind or size, and at() throws if the host
// has no value for the parameter.
std::int32_t Stored(const FakeHost& host, ParamId mappingParam)
{
    const ParamValue& value = host.mValues.at(mappingParam);
    if (value.IsFloat() || value.GetSize() != 4)
        return -1;
    std::int32_t target = -1;
    // Copied bytewise, as the block gives no promise of alignment for an int32. The bytes are
    // taken in the machine's own order.
    std::memcpy(&target, value.GetData(), 4);
    return target;
}

// The fixture's configuration with one default macro, "Brightness", for the
// instrument's first macro.
ParamMappingConfig ConfigWithDefaultMacro(std::vector<MappingDestination> destinations)
{
    ParamMappingConfig config = FixtureConfig();
    DefaultMacroConfig macro;
    macro.mName = "Brightness";
    macro.mDestinations = std::move(destinations);
    // Appended to the instrument's list. The log test below reaches this macro as index 0 to swap
    // its destinations.
    config.mDefaultMacros[kInstrument].push_back(macro);
    return config;
}

// Companion identifiers of entry j of macro m in the fixture.
ParamId Companion(const FakeHost& host, int m, int kind, int j)
{
    const auto e = static_cast<ParamId>(host.mEntries);
    // Size of one macro's block of identifiers. With 4 entries and 2 envelope steps it is 4 * (6 +
    // 4 + 1) = 44, so each macro starts 44 after the one before.
    const auto perMacro = e * (6u + 2u * static_cast<ParamId>(host.mSteps) + 1u);
    // The extra e skips the macro's own mapping parameters, which come first in the block. The
    // kinds used below are 0 amount, 1 base, 2 total, 3 minimum and 4 maximum. With 4 entries and
    // 2 steps, macro 1, kind 3, entry 2 lies at 100 + 44 + 4 + 12 + 2 = 162 above kInternal.
    return kInternal + 100 + static_cast<ParamId>(m) * perMacro + e + static_cast<ParamId>(kind) * e +
           static_cast<ParamId>(j);
}
} // namespace

// --- Fixed links (the engine host's own links) ------------------------------

TEST(ParamMappingMgrFixedLinks, SlotSelectionFlags)
{
    ParamMappingMgr manager;
    EXPECT_FALSE(manager.IsAnySlotSelected());
    // Each slot is cleared again before the next one is set, so a flag left behind by one pass
    // would make the check at the end of that pass fail.
    for (std::uint32_t slot = 0; slot < 3; ++slot)
    {
        manager.SetSlotSelected(slot, true);
        EXPECT_TRUE(manager.IsSlotSelected(slot));
        manager.SetSlotSelected(slot, false);
        EXPECT_FALSE(manager.IsAnySlotSelected());
    }
    // Slots run from 0 to 2. A selection of slot 3 is ignored and must not show up in the combined
    // query.
    manager.SetSlotSelected(3, true);
    EXPECT_FALSE(manager.IsAnySlotSelected());
}

TEST(ParamMappingMgrFixedLinks, ExpansionIsLinearAndClamped)
{
    ParamMappingMgr manager;
    ASSERT_TRUE(Veloran::Inside(manager).AddMapping(Link(10, 20, 0.2f, 0.6f)));
    ASSERT_TRUE(Veloran::Inside(manager).AddMapping(Link(10, 21, 1.0f, 0.0f)));
    ASSERT_TRUE(Veloran::Inside(manager).AddMapping(Link(10, 22, -1.0f, 3.0f)));
    MappingOutput out;
    ASSERT_TRUE(manager.ComputeMacroDestinations(10, 0.5f, EngineValueArrays{}, out));
    ASSERT_EQ(out.mCount, 3u);
    EXPECT_EQ(out.mValues[0].first, 20u);
    EXPECT_FLOAT_EQ(out.mValues[0].second, 0.4f);
    EXPECT_FLOAT_EQ(out.mValues[1].second, 0.5f);
    EXPECT_FLOAT_EQ(out.mValues[2].second, 1.0f);
    // Emptied before the output is used again, so that the indexes and the count read next belong
    // to the new evaluation.
    out.Clear();
    manager.ComputeMacroDestinations(10, 0.0f, EngineValueArrays{}, out);
    EXPECT_FLOAT_EQ(out.mValues[2].second, 0.0f);
    out.Clear();
    // No link starts at 11, so the output stays empty after the clear.
    manager.ComputeMacroDestinations(11, 0.5f, EngineValueArrays{}, out);
    EXPECT_EQ(out.mCount, 0u);
}

TEST(ParamMappingMgrFixedLinks, ExpansionStaysInItsFixedRoom)
{
    ParamMappingMgr manager;
    // Five links more than the output can hold, all from the same macro, so a single evaluation
    // has to overflow.
    const std::size_t links = MappingOutput::kCapacity + 5;
    for (ParamId target = 0; target < links; ++target)
        Veloran::Inside(manager).AddMapping(Link(1, 100 + target));
    MappingOutput out;
    ASSERT_TRUE(manager.ComputeMacroDestinations(1, 1.0f, EngineValueArrays{}, out));
    // The overflow is counted, not stored: the output stops at its capacity, mDropped holds the
    // other five, and the call still returns true.
    EXPECT_EQ(out.mCount, MappingOutput::kCapacity);
    EXPECT_EQ(out.mDropped, 5u);
}

// A fixed link is found from either end. Parameter 10 is a source and gives its first link, the
// one to 20, while 21 is a destination and leads back to macro 10.
TEST(ParamMappingMgrFixedLinks, FindAndBaseValues)
{
    ParamMappingMgr manager;
    ParamMappingEntry found;
    EXPECT_FALSE(manager.FindMappingOfParam(ParamId{10}, found));
    Veloran::Inside(manager).AddMapping(Link(10, 20, 0.1f, 0.9f));
    Veloran::Inside(manager).AddMapping(Link(10, 21));
    ASSERT_TRUE(manager.FindMappingOfParam(ParamId{10}, found));
    EXPECT_EQ(found.mTargetId, 20u);
    ASSERT_TRUE(manager.FindMappingOfParam(ParamId{21}, found));
    EXPECT_EQ(found.mMacroId, 10u);
    // 0xFFFFFFFF is -1 as a signed number, the mark for no parameter, so it can't be the source of
    // a link.
    EXPECT_FALSE(Veloran::Inside(manager).AddMapping(Link(0xFFFFFFFFu, 20)));

    // A destination's base value moves what the macro adds to.
    for (const float base : {0.25f, 0.75f})
    {
        // The second pass replaces the base set by the first one instead of adding to it.
        Inside(manager).SetMappingBaseValue(21, base);
        ASSERT_TRUE(manager.FindMappingOfParam(ParamId{21}, found));
        EXPECT_FLOAT_EQ(found.mMin, base);
        MappingOutput out;
        manager.ComputeMacroDestinations(10, 0.125f, EngineValueArrays{}, out);
        ASSERT_EQ(out.mCount, 2u);
        EXPECT_EQ(out.mValues[1].first, 21u);
        // The span of the link stays 1 when its minimum moves. Base 0.75 gives 0.75 + 0.125 =
        // 0.875, whereas a maximum left at 1 would give 0.75 + 0.125 * 0.25 = 0.78125. Neither
        // base reaches the limit of 1, so clamping can't hide a wrong sum.
        EXPECT_FLOAT_EQ(out.mValues[1].second, base + 0.125f);
    }
}

// --- Model and slot initialisation -------------------------------------------

TEST(ParamMappingMgrModel, InitialisationBuildsFamiliesAndEnvelopes)
{
    Bench bench;
    const SlotMappingData& slot = bench.manager->GetSlot(0);
    EXPECT_EQ(slot.mMacroParamIds, (std::vector<std::int32_t>{10, 11}));
    // One element per macro, in step with the macro list, with -1 where a macro has no name
    // parameter.
    EXPECT_EQ(slot.mMacroNameParamIds, (std::vector<std::int32_t>{-1, -1}));
    EXPECT_EQ(slot.mInstrumentId, kInstrument);
    ASSERT_EQ(slot.mFamilies.count("Macro1_Mapped"), 1u);
    const MappingFamily& family = slot.mFamilies.at("Macro1_Mapped");
    EXPECT_EQ(family.mMappingParamIds.size(), 4u);
    // All four entries of a macro family share the macro as their source. In the user family
    // checked below each entry has a source of its own, the knobs 20 and 21.
    EXPECT_EQ(family.mSourceIds, (std::vector<std::int32_t>{10, 10, 10, 10}));
    ASSERT_EQ(family.mEnvelopes.size(), 4u);
    EXPECT_EQ(family.mEnvelopes[0].mXCount, 2u);
    EXPECT_EQ(family.mEnvelopes[0].mYCount, 2u);
    EXPECT_EQ(family.mEnvelopeStepCount, 2u);
    // User mappings: no listener on their mapping parameters, no reverse index.
    const MappingFamily& user = slot.mFamilies.at("__Mapped__");
    EXPECT_EQ(user.mSourceIds, (std::vector<std::int32_t>{20, 21}));
    // The reverse index leads from a mapping parameter to its family entry. It holds the macro's
    // mapping parameter and leaves the knob's out, so code that looks up a user mapping there
    // finds nothing.
    EXPECT_EQ(slot.mMappingParamIndex.count(static_cast<std::int32_t>(bench.host.mKnobMapping[0])), 0u);
    EXPECT_EQ(slot.mMappingParamIndex.count(static_cast<std::int32_t>(bench.host.mMappingParams[0][0])), 1u);
    // A second Initialize changes nothing.
    EXPECT_TRUE(bench.manager->Initialize(99));
    // The repeated call reports success but keeps the first instrument; 99 is dropped.
    EXPECT_EQ(bench.manager->GetSlot(0).mInstrumentId, kInstrument);
    EXPECT_FALSE(bench.manager->InitializeSlot(3, kInstrument, kInstrument));
}

// An instrument identifier of 0 means none. Slot 0 then takes 84 instead of staying without an
// instrument.
TEST(ParamMappingMgrModel, Slot0WithoutInstrumentUses84)
{
    Bench bench;
    bench.manager->InitializeSlot(0, 0, 0);
    // InitializeSlot fills the pending data, which GetSlot doesn't return until SwapSlotData has
    // been called. The result is therefore read from the pending slot here.
    EXPECT_EQ(Inside(*bench.manager).GetPendingSlot(0).mInstrumentId, 84u);
}

TEST(ParamMappingMgrModel, EnvelopeCountMismatchIsRefused)
{
    // The host is cut before any manager sees it. With 4 entries and 2 steps a macro's block has
    // 44 identifiers, and the loop removes offsets 39 to 43, the last five. That takes more than
    // one envelope's four parameters away and leaves fewer envelopes than amounts.
    FakeHost host;
    // Drop the last envelope parameter of macro 1: 4 amounts, 3 full envelopes and a partial one is fine,
    // so drop five to leave three envelopes.
    for (int i = 0; i < 5; ++i)
        host.mOrder.erase(std::find(host.mOrder.begin(), host.mOrder.end(),
                                    host.mMappingParams[0][0] + 4 + 20 + 15 + static_cast<ParamId>(i)));
    // Without a Bench the two objects have to be joined by hand: the manager gets the host, the
    // host gets the manager, and the configuration is set before Initialize runs.
    ParamMappingMgr manager(&host);
    host.mManager = &manager;
    Inside(manager).SetConfig(FixtureConfig());
    manager.Initialize(kInstrument);
    try
    {
        manager.InitializeSlot(0, kInstrument, kInstrument);
        // Reached when nothing was thrown. FAIL returns from the test, so the handler below
        // doesn't see it.
        FAIL() << "no exception";
    }
    catch (const std::exception& error)
    {
        EXPECT_NE(std::string(error.what()).find("Inconsistency between macro amount and envelopes size"),
                  std::string::npos);
    }
}

// A mapping parameter belongs to an info when the text before the number agrees and the number
// lies within the info's count. Number 12 fits a family of 32 that begins at 1 and is outside a
// family of 8, although the two names share their first characters.
TEST(ParamMappingMgrModel, MappingParamOwnershipByTrailingNumber)
{
    MappableParamInfo info;
    info.mMappingParam = "Macro1_Mapped1";
    info.mNbMapping = 32;
    EXPECT_TRUE(MappingDetail::InfoMatchesMappingParam(info, -1, 0, "Macro1_Mapped12"));
    info.mNbMapping = 8;
    EXPECT_FALSE(MappingDetail::InfoMatchesMappingParam(info, -1, 0, "Macro1_Mapped12"));
    EXPECT_EQ(MappingDetail::StripTrailingDigits("__Mapped__3"), "__Mapped__");
    // A name made of digits alone is kept whole, since stripping it would leave an empty name.
    EXPECT_EQ(MappingDetail::StripTrailingDigits("123"), "123");
}

// --- Assignment -----------------------------------------------------------------

TEST(ParamMappingMgrAssign, MacroDestinationKeepsItsValue)
{
    // Assigning must not make the destination jump. Parameter 3 stands at 0.3 and the new entry
    // gets amount +1 and the range 0..1, so the macro itself is moved to 0.3, where 0 + 0.3 * 1
    // gives the old value again.
    Bench bench;
    bench.host.mValues[3] = ParamValue(0.3f);
    ASSERT_TRUE(bench.manager->SetMapping(10, 3, 0));
    EXPECT_EQ(Stored(bench.host, bench.host.mMappingParams[0][0]), 3);
    EXPECT_FLOAT_EQ(bench.host.Value(Companion(bench.host, 0, 0, 0)), 1.0f); // amount
    EXPECT_FLOAT_EQ(bench.host.Value(Companion(bench.host, 0, 3, 0)), 0.0f); // min
    EXPECT_FLOAT_EQ(bench.host.Value(Companion(bench.host, 0, 4, 0)), 1.0f); // max
    EXPECT_FLOAT_EQ(bench.host.Value(Companion(bench.host, 0, 2, 0)), 0.3f); // total
    EXPECT_NEAR(bench.host.Value(10), 0.3f, 1e-6f);                          // macro placed
    EXPECT_NEAR(bench.host.Value(3), 0.3f, 1e-6f);
    std::int32_t target = -1;
    EXPECT_TRUE(bench.manager->FindMappingTarget(10, target, 0));
    EXPECT_EQ(target, 3);
    // The signed overload works on slot mappings and refuses a macro, which has several entries.
    // FindMappingTarget with an entry index is the query that serves macros.
    EXPECT_FALSE(bench.manager->FindMappingOfParam(std::int32_t{10}, target)); // a macro
    // The destination is listened to once it is mapped, which lets a later hand edit of it reach
    // the manager.
    EXPECT_TRUE(bench.host.mListened.count(3) != 0);
}

// A destination can hang on one macro at a time. When macro 11 takes parameter 2 in its entry 1,
// the manager clears entry 0 of macro 10 to -1, so the last assignment wins.
TEST(ParamMappingMgrAssign, DestinationIsExclusiveToOneMacro)
{
    Bench bench;
    ASSERT_TRUE(bench.manager->SetMapping(10, 2, 0));
    ASSERT_TRUE(bench.manager->SetMapping(11, 2, 1));
    EXPECT_EQ(Stored(bench.host, bench.host.mMappingParams[0][0]), -1);
    EXPECT_EQ(Stored(bench.host, bench.host.mMappingParams[1][1]), 2);
}

TEST(ParamMappingMgrAssign, IndexRules)
{
    Bench bench;
    EXPECT_FALSE(bench.manager->SetMapping(10, 2, -1)); // a macro needs an index
    EXPECT_TRUE(bench.manager->SetMapping(20, 2, -1));  // a single mappable: entry 0
    EXPECT_EQ(Stored(bench.host, bench.host.mKnobMapping[0]), 2);
    // The fixture has four entries per macro, so 3 is the last index that is taken.
    EXPECT_FALSE(bench.manager->SetMapping(10, 2, 4));
    // 999 isn't a source the slot knows, so there is no family to write to.
    EXPECT_FALSE(bench.manager->SetMapping(999, 2, 0));
}

TEST(ParamMappingMgrAssign, CyclesAreRefused)
{
    Bench bench;
    EXPECT_FALSE(bench.manager->SetMapping(20, 20, 0)); // onto itself
    ASSERT_TRUE(bench.manager->SetMapping(20, 21, 0));  // Knob1 -> Knob2
    EXPECT_FALSE(bench.manager->SetMapping(21, 20, 0)); // Knob2 -> Knob1 would loop
    // The refused call leaves Knob2's entry as it was. Knob2 can still be mapped elsewhere, which
    // the next call shows by building the chain Knob1, Knob2, P4.
    EXPECT_EQ(Stored(bench.host, bench.host.mKnobMapping[1]), -1);
    EXPECT_TRUE(bench.manager->SetMapping(21, 4, 0));
}

// The entry chosen is the one after the last used entry, not the first gap. With entries 0 and 2
// in use, parameter 4 goes to entry 3 and entry 1 stays free. Once entry 3 is taken nothing
// follows it, so the next request is refused even though entry 1 is still empty.
TEST(ParamMappingMgrAssign, AssignToSelectedMacroUsesTheTrailingFreeEntry)
{
    Bench bench;
    ASSERT_TRUE(bench.manager->SetMapping(10, 0, 0));
    ASSERT_TRUE(bench.manager->SetMapping(10, 1, 2));
    bench.manager->AssignToSelectedMacro(4);
    EXPECT_EQ(Stored(bench.host, bench.host.mMappingParams[0][3]), 4);
    EXPECT_EQ(Stored(bench.host, bench.host.mMappingParams[0][1]), -1);
    bench.manager->AssignToSelectedMacro(5); // last entry used: refused
    EXPECT_EQ(Stored(bench.host, bench.host.mMappingParams[0][1]), -1);
}

// A target must be exactly four bytes. These three would read as 1 if they were padded, but both
// queries have to treat the entry as unmapped.
TEST(ParamMappingMgrAssign, ShortMappingDataCountsAsNone)
{
    Bench bench;
    const std::uint8_t three[3] = {1, 0, 0};
    bench.host.mValues[bench.host.mMappingParams[0][0]] = ParamValue(three, 3);
    EXPECT_FALSE(bench.manager->IsMacroAssigned(0));
    EXPECT_EQ(bench.manager->GetMappedTarget(static_cast<std::int32_t>(bench.host.mMappingParams[0][0]), 0), -1);
}

// --- Propagation ----------------------------------------------------------------

struct PropagationCase
{
    float amount; // the amount companion (0.5 = none, 1 = +1, 0 = -1)
    float base;
    float macro;
    // This is base + (2 * amount - 1) * macro, limited to 0..1. Amount 0.75, base 0.1 and macro
    // 0.4 give 0.1 + 0.5 * 0.4 = 0.3. Amount 0.25, base 0.5 and macro 1 give 0.5 - 0.5 = 0.
    float expected;
};

class ParamMappingMgrPropagation : public ::testing::TestWithParam<PropagationCase>
{};

// Runs each row through both routes. The message side edits the macro and reads the destination
// from the host; the audio side is asked for the same macro value directly.
TEST_P(ParamMappingMgrPropagation, DestinationIsBasePlusContribution)
{
    const PropagationCase c = GetParam();
    Bench bench;
    ASSERT_TRUE(bench.manager->SetMapping(10, 3, 0));
    bench.host.PerformEdit(kMappingSourceInternal, Companion(bench.host, 0, 0, 0), ParamValue(c.amount));
    // SetMapping has already worked out a base from the destination's old value. It is replaced
    // here, before the macro moves, so the row's own base is what the contribution is added to.
    bench.manager->ApplyBaseValue(kMappingSourceGesture, 3, c.base);
    bench.host.PerformEdit(kMappingSourceGesture, 10, ParamValue(c.macro));
    EXPECT_NEAR(bench.host.Value(3), c.expected, 1e-5f);
    // The audio side computes the same value from the published table.
    MappingOutput out;
    ASSERT_TRUE(bench.manager->ComputeMacroDestinations(10, c.macro, EngineValueArrays{}, out));
    // An assertion rather than an expectation, because the first output pair is read right after
    // it.
    ASSERT_GE(out.mCount, 1u);
    EXPECT_EQ(out.mValues[0].first, 3u);
    EXPECT_NEAR(out.mValues[0].second, c.expected, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Table, ParamMappingMgrPropagation,
                         ::testing::Values(PropagationCase{1.0f, 0.2f, 0.5f, 0.7f},   // full range
                                           PropagationCase{1.0f, 0.8f, 0.5f, 1.0f},   // limited to 1
                                           PropagationCase{0.5f, 0.4f, 1.0f, 0.4f},   // no amount
                                           PropagationCase{0.0f, 0.9f, 0.5f, 0.4f},   // bipolar: -1
                                           PropagationCase{0.25f, 0.5f, 1.0f, 0.0f},  // -0.5 * 1
                                           PropagationCase{0.75f, 0.1f, 0.4f, 0.3f}), // +0.5 * 0.4
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

// The macro's position goes through the envelope before the amount is applied. With base 0 and
// amount +1 the destination shows the curve itself: halfway between 0.2 and 0.6 at macro 0.5, and
// the end point 0.6 at macro 1.
TEST(ParamMappingMgrPropagationCurve, EnvelopeShapesTheMacro)
{
    Bench bench;
    ASSERT_TRUE(bench.manager->SetMapping(10, 3, 0));
    bench.manager->ApplyBaseValue(kMappingSourceGesture, 3, 0.0f);
    // The envelope supplies the identifiers of its point parameters. Only the two heights are
    // edited; the points stay at positions 0 and 1.
    const MappingEnvelope& envelope = bench.manager->GetSlot(0).mFamilies.at("Macro1_Mapped").mEnvelopes[0];
    // Curve from (0, 0.2) to (1, 0.6).
    bench.host.PerformEdit(kMappingSourceInternal, static_cast<ParamId>(envelope.mYParamIds[0]), ParamValue(0.2f));
    bench.host.PerformEdit(kMappingSourceInternal, static_cast<ParamId>(envelope.mYParamIds[1]), ParamValue(0.6f));
    bench.host.PerformEdit(kMappingSourceGesture, 10, ParamValue(0.5f));
    EXPECT_NEAR(bench.host.Value(3), 0.4f, 1e-5f);
    MappingOutput out;
    bench.manager->ComputeMacroDestinations(10, 1.0f, EngineValueArrays{}, out);
    ASSERT_GE(out.mCount, 1u);
    EXPECT_NEAR(out.mValues[0].second, 0.6f, 1e-5f);
}

// A hand edit of a mapped destination is taken at its word, and the base takes up the difference:
// 0.6 minus the macro's 0.5 leaves 0.1. The destination is therefore not pulled back to its old
// sum.
TEST(ParamMappingMgrPropagationRebase, HandEditKeepsValueAndMovesBase)
{
    Bench bench;
    ASSERT_TRUE(bench.manager->SetMapping(10, 3, 0));
    bench.manager->ApplyBaseValue(kMappingSourceGesture, 3, 0.0f);
    bench.host.PerformEdit(kMappingSourceGesture, 10, ParamValue(0.5f));
    ASSERT_NEAR(bench.host.Value(3), 0.5f, 1e-5f);
    // The user sets the destination to 0.6 by hand: base 0.1.
    bench.host.PerformEdit(kMappingSourceGesture, 3, ParamValue(0.6f));
    // Starts at a value no base can have, so a missing entry for parameter 3 fails the check
    // below.
    float base = -1.0f;
    for (const auto& [id, value] : Inside(*bench.manager).GetBaseValues())
        if (id == 3)
            base = value;
    EXPECT_NEAR(base, 0.1f, 1e-5f);
    EXPECT_NEAR(bench.host.Value(3), 0.6f, 1e-5f);
    // With origin 2 the base does not move.
    bench.host.PerformEdit(kMappingSourceRelated, 3, ParamValue(0.9f));
    for (const auto& [id, value] : Inside(*bench.manager).GetBaseValues())
        if (id == 3)
            base = value;
    // Had this edit moved the base, it would now be 0.9 - 0.5 = 0.4.
    EXPECT_NEAR(base, 0.1f, 1e-5f);
}

// A change to 20 moves 21, and the change to 21 moves 5 in turn. Single mappable controls pass the
// value on unscaled, so 0.7 arrives at the end.
TEST(ParamMappingMgrPropagationChain, SingleMappableChainReachesTheEnd)
{
    Bench bench;
    ASSERT_TRUE(bench.manager->SetMapping(20, 21, 0));
    ASSERT_TRUE(bench.manager->SetMapping(21, 5, 0));
    bench.host.PerformEdit(kMappingSourceGesture, 20, ParamValue(0.7f));
    EXPECT_NEAR(bench.host.Value(5), 0.7f, 1e-5f);
}

TEST(ParamMappingMgrPropagationChain, CycleFromPresetDataIsCut)
{
    Bench bench;
    // A preset holds Knob1 -> Knob2 -> Knob1 (relative ids of slot 0 are absolute).
    bench.host.SetTarget(bench.host.mKnobMapping[0], 21);
    // SetMapping would refuse this second link, as CyclesAreRefused shows. Writing the stored
    // target directly is how a loop gets into the data that the load then reads.
    bench.host.SetTarget(bench.host.mKnobMapping[1], 20);
    // The second and third arguments choose whether default mappings and default macros are
    // applied. Both are false, so the stored targets are used as they are.
    bench.manager->LoadCurrentSlot(4, false, false, 0, std::nullopt, false, false, false, false);
    bench.host.PerformEdit(kMappingSourceGesture, 20, ParamValue(0.7f)); // terminates
    MappingOutput out;
    bench.manager->ComputeMacroDestinations(20, 0.7f, EngineValueArrays{}, out);
    // Cut within the output's room: nothing had to be dropped.
    EXPECT_EQ(out.mDropped, 0u);
    EXPECT_LE(out.mCount, MappingOutput::kCapacity);
    std::string name;
    std::string prefix;
    // Naming follows the same links as propagation, so it needs its own stop on a loop.
    bench.manager->ComposeDisplayName(20, name, prefix); // terminates
}

// --- Queries and names -----------------------------------------------------------

TEST(ParamMappingMgrQueries, DefaultMacroNames)
{
    // The first four names are fixed. From index 4 on the name carries the index plus one, so
    // index 4 gives "Macro 5".
    const char* expected[] = {"Brightness", "Timbre", "Time", "Movement", "Macro 5", "Macro 6"};
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(ParamMappingMgr::GetDefaultMacroName(i), expected[i]);
}

TEST(ParamMappingMgrQueries, GenerateOutOfRangeIsRefused)
{
    Bench bench;
    Inside(*bench.manager).SetCurrentSlot(2);
    // The request must be turned down before it changes the current slot, which is checked to be 2
    // still.
    EXPECT_FALSE(bench.manager->GenerateDefaultMacros(0, 7));
    EXPECT_EQ(bench.manager->GetCurrentSlot(), 2);
}

TEST(ParamMappingMgrQueries, DisplayNames)
{
    Bench bench;
    // A macro with no name shows its descriptor's display name.
    EXPECT_EQ(bench.manager->GetMappingDisplayName(10, false), "Macro 1");
    // A mapped control is named after what it drives, through two hops.
    ASSERT_TRUE(bench.manager->SetMapping(20, 21, 0));
    ASSERT_TRUE(bench.manager->SetMapping(21, 4, 0));
    // With true the name is taken from the end of the chain. Knob1 drives Knob2 and Knob2 drives
    // parameter 4, so Knob1 shows "P4" and not the name of Knob2.
    EXPECT_EQ(bench.manager->GetMappingDisplayName(20, true), "P4");
    EXPECT_EQ(bench.manager->GetMappingDisplayName(-1, true), "");
    // Pages run from 0 to 2. This line proves that the call throws; the block after it repeats the
    // call because the message has to be read from the exception.
    EXPECT_THROW(bench.manager->GetCurrentMappingPage(3), std::out_of_range);
    try
    {
        bench.manager->GetCurrentMappingPage(3);
    }
    catch (const std::out_of_range& error)
    {
        // The page number follows the text without a space, and the comparison is exact.
        EXPECT_STREQ(error.what(), "unknown param mapping type3");
    }
}

// Slot 0's keys have no prefix, while slot 1's begin with "_Slot1_". Macro data is reported for
// slot 0 on the strength of "Macro2_Mapped5" alone, as the entry of "Macro1_Mapped1" is too short
// to count. Slot 1 has no macro keys. Hardware data counts for slot 1 but not for slot 0, although
// the plain hardware key also returns four bytes.
TEST(ParamMappingMgrQueries, PresetChecks)
{
    MappingPresetIdentity preset;
    preset.mTextValue = [](const std::string& key) -> std::optional<std::string> {
        if (key == "_Slot1___HW_Mapped__3" || key == "__HW_Mapped__3" || key == "Macro2_Mapped5")
            return std::string("\x05\x00\x00\x00", 4);
        // The length is given explicitly, here and above, because a string built from the literal
        // alone would end at its first zero byte.
        if (key == "Macro1_Mapped1")
            return std::string("\x05\x00", 2); // too short: none
        return std::nullopt;
    };
    EXPECT_TRUE(ParamMappingMgr::PresetHasMacroData(preset, 0));
    EXPECT_FALSE(ParamMappingMgr::PresetHasMacroData(preset, 1));
    EXPECT_TRUE(ParamMappingMgr::PresetHasHardwareMappingData(preset, 1));
    EXPECT_FALSE(ParamMappingMgr::PresetHasHardwareMappingData(preset, 0));
}

// The hardware-changed flag of a slot is the one of that slot's own instrument,
// which may sit at another index than in slot 0's.
TEST(ParamMappingMgrQueries, HardwareChangedFlagIsReadInTheSlotsOwnInstrument)
{
    // The same flag name sits at index 5100 in one instrument and 5101 in the other. Slot 1 holds
    // the other instrument and slot 2 the fixture's, so the index has to be looked up per slot.
    // Reusing slot 0's index would read "Spare" in slot 1.
    Bench bench;
    constexpr std::uint32_t kOther = 84;
    const ParamId ownFirst = kInternal | 5100;
    const ParamId otherFirst = kInternal | 5101;
    bench.host.Add(ownFirst, "HardwareMappingChanged");
    bench.host.Add(otherFirst, "Spare");
    bench.host.mInstruments[1] = kOther;
    bench.host.mInstruments[2] = kInstrument;
    bench.host.mInstrumentNames[{kOther, "HardwareMappingChanged"}] = otherFirst;
    // The preset holds the same hardware data for slots 1 and 2. The two cases for slot 1
    // therefore differ in the flag alone.
    MappingPresetIdentity preset;
    preset.mIsFactoryPreset = true;
    preset.mTextValue = [](const std::string& key) -> std::optional<std::string> {
        if (key == "_Slot1___HW_Mapped__0" || key == "_Slot2___HW_Mapped__0")
            return std::string("\x05\x00\x00\x00", 4);
        return std::nullopt;
    };
    const struct
    {
        std::uint32_t slot;
        ParamId setFlag; // the slot-0 index whose value in that slot is 1
        bool applyMappingDefaults;
    } cases[] = {{2, ownFirst, false},
                 {1, otherFirst, false},
                 // slot 0's index in slot 1 is another parameter there
                 {1, ownFirst, true}};
    for (const auto& c : cases)
    {
        // Exactly one of the two candidates is 1 in each case, so reading the wrong index gives
        // the opposite answer.
        for (const ParamId id : {ownFirst, otherFirst})
            bench.host.mValues[id + c.slot * kParamIdSlotStride] = ParamValue(id == c.setFlag ? 1.0f : 0.0f);
        // Starts as true, so a false afterwards shows that the method cleared it. A raised flag
        // means that the user's hardware mapping is kept and the defaults are not applied.
        bool mapping = true;
        bool macros = true;
        bool any = false;
        bench.manager->ComputeSlotLoadFlags(preset, 0, c.slot, mapping, macros, any);
        EXPECT_EQ(mapping, c.applyMappingDefaults) << c.slot << " " << c.setFlag;
    }

    // Choosing a destination on the page of slot 1 raises slot 1's own flag.
    for (const ParamId id : {ownFirst, otherFirst})
        bench.host.mValues[id + kParamIdSlotStride] = ParamValue(0.0f);
    // A tab value of 0.34 selects page 1, which makes slot 1 the target of the selector call that
    // follows.
    bench.manager->ParamChangedNotification(bench.host.mReserved["MapControllerTab"], ParamValue(0.34f),
                                            kMappingSourceRelated);
    ASSERT_EQ(bench.manager->GetSelectedSlot(), 1);
    bench.manager->SetSelectorDestination("Knob1", "P0", 0, 0);
    // The flag is raised at slot 1's own index. The neighbouring parameter, which has slot 0's
    // index, must stay at 0.
    EXPECT_FLOAT_EQ(bench.host.Value(otherFirst + kParamIdSlotStride), 1.0f);
    EXPECT_FLOAT_EQ(bench.host.Value(ownFirst + kParamIdSlotStride), 0.0f);
}

// --- Change handling ---------------------------------------------------------------

TEST(ParamMappingMgrChanges, PageSwitchFromTheTab)
{
    Bench bench;
    const ParamId tab = bench.host.mReserved["MapControllerTab"];
    // The pages fit the value times three, cut to a whole number and limited to 2: 0.34 gives 1.02
    // and so page 1, 0.67 gives 2.01 and so page 2, and 1.0 gives 3, limited to 2. The list ends
    // at page 0, the state from which the checks after the loop start.
    const std::pair<float, int> cases[] = {{0.34f, 1}, {0.67f, 2}, {1.0f, 2}, {0.0f, 0}};
    for (const auto& [value, page] : cases)
    {
        bench.manager->ParamChangedNotification(tab, ParamValue(value), kMappingSourceRelated);
        EXPECT_EQ(bench.manager->GetSelectedSlot(), page) << value;
    }
    // 0.7 would select page 2. Changes with the origins StoreOnly and Internal reach the manager
    // too, but must not switch the page.
    bench.manager->ParamChangedNotification(tab, ParamValue(0.7f), kMappingSourceStoreOnly);
    EXPECT_EQ(bench.manager->GetSelectedSlot(), 0);
    bench.manager->ParamChangedNotification(tab, ParamValue(0.7f), kMappingSourceInternal);
    EXPECT_EQ(bench.manager->GetSelectedSlot(), 0);
}

// While a mapping is being assigned, a press of a part button leaves no trace: neither the held
// state nor the slot selection changes. After the mode ends the same press counts.
TEST(ParamMappingMgrChanges, PartButtonsWhileMappingAreRefused)
{
    Bench bench;
    const ParamId first = bench.host.mReserved["ControllerTabSelect1"];
    bench.manager->ParamChangedNotification(bench.host.mReserved["MapAssignModeOn"], ParamValue(1.0f),
                                            kMappingSourceRelated);
    ASSERT_TRUE(bench.manager->IsMappingInProgress());
    bench.manager->ParamChangedNotification(first + 1, ParamValue(1.0f), kMappingSourceGesture);
    EXPECT_FALSE(bench.manager->GetSlot(1).mPartButtonHeld);
    EXPECT_FALSE(bench.manager->IsAnySlotSelected());
    bench.manager->ParamChangedNotification(bench.host.mReserved["MapAssignModeOn"], ParamValue(0.0f),
                                            kMappingSourceRelated);
    bench.manager->ParamChangedNotification(first + 1, ParamValue(1.0f), kMappingSourceGesture);
    bench.manager->ParamChangedNotification(first + 2, ParamValue(1.0f), kMappingSourceGesture);
    EXPECT_TRUE(Inside(*bench.manager).IsTwoPartButtonsHeld());
    EXPECT_TRUE(bench.manager->IsAnySlotSelected());
    bench.manager->ParamChangedNotification(first + 1, ParamValue(0.0f), kMappingSourceGesture);
    // The state for two held buttons outlives the first release and ends with the second. Without
    // this the remaining button would act as a plain single press, and its release would switch
    // the page; the page is still 0 at the end.
    EXPECT_TRUE(Inside(*bench.manager).IsTwoPartButtonsHeld());
    bench.manager->ParamChangedNotification(first + 2, ParamValue(0.0f), kMappingSourceGesture);
    EXPECT_FALSE(Inside(*bench.manager).IsTwoPartButtonsHeld());
    EXPECT_EQ(bench.manager->GetSelectedSlot(), 0);
}

// The identifier is stored as a float, with -1 for no target. A float holds whole numbers exactly
// up to 16777216, so 2000005, which is index 5 of slot 2, survives unchanged.
TEST(ParamMappingMgrChanges, MapAssignTargetIsWrittenAsFloat)
{
    Bench bench;
    const ParamId target = bench.host.mReserved["CurrentMapAssignTargetParamId"];
    bench.manager->SetCurrentMapAssignTarget(-1);
    EXPECT_FLOAT_EQ(bench.host.Value(target), -1.0f);
    bench.manager->SetCurrentMapAssignTarget(2000005);
    EXPECT_FLOAT_EQ(bench.host.Value(target), 2000005.0f);
}

// --- Threads -------------------------------------------------------------------------

// The audio side evaluates while the message thread reassigns and turns the
// macro; replaced tables are reclaimed on the message thread.
TEST(ParamMappingMgrThreads, AudioEvaluatesWhileMessageThreadReassigns)
{
    Bench bench;
    ASSERT_TRUE(bench.manager->SetMapping(10, 0, 0));
    std::atomic<bool> stop{false};
    std::atomic<std::size_t> evaluations{0};
    std::thread audio([&] {
        MappingOutput out;
        // Relaxed order is enough because the flag just ends the loop and guards no other data.
        // The join orders everything that follows.
        while (!stop.load(std::memory_order_relaxed))
        {
            out.Clear();
            // The result isn't checked, because the table may be without destinations at that
            // moment. What has to hold is that each value handed out lies within 0..1, whichever
            // table was read.
            bench.manager->ComputeMacroDestinations(10, 0.5f, EngineValueArrays{}, out);
            for (std::size_t i = 0; i < out.mCount; ++i)
            {
                EXPECT_GE(out.mValues[i].second, 0.0f);
                EXPECT_LE(out.mValues[i].second, 1.0f);
            }
            evaluations.fetch_add(1, std::memory_order_relaxed);
        }
    });
    for (int i = 0; i < 200; ++i)
    {
        // Walks through six targets and four entries in different rhythms, so entries are both
        // overwritten and moved. Each third step also clears the entry after the one just written.
        bench.manager->SetMapping(10, i % 6, i % 4);
        bench.host.PerformEdit(kMappingSourceGesture, 10, ParamValue(static_cast<float>(i % 10) / 10.0f));
        if (i % 3 == 0)
            bench.manager->SetMapping(10, -1, (i + 1) % 4);
    }
    // The loop above may finish before the audio thread gets going. Waiting for ten evaluations
    // ensures that the thread has really evaluated before it is stopped.
    while (evaluations.load() < 10)
        std::this_thread::yield();
    stop = true;
    audio.join();
    // Called after the join, when no evaluation can still be using a replaced table. The result 0
    // is then required.
    EXPECT_EQ(Inside(*bench.manager).ReclaimEvaluations(), 0u);
}

// --- The demo instrument's configuration -------------------------------------------

namespace
{
// The position in this list decides the identifier, and the same list names the bench's
// parameters. Reordering it changes both together.
const std::vector<std::string> kDemoNames = {"Filter Cutoff", "Brightness",  "Filter Resonance", "Filter Env Amount",
                                             "Level",         "Breath",      "Vibrato Depth",    "Growl",
                                             "Reverb Mix",    "Reverb Size", "Chorus Mix",       "Unison Spread"};

// Identifiers start at 1000, so "Level" at position 4 is 1004. A name that isn't in the list gives
// 1012, one past the last.
ParamId DemoParam(const std::string& name)
{
    const auto found = std::find(kDemoNames.begin(), kDemoNames.end(), name);
    return 1000 + static_cast<ParamId>(found - kDemoNames.begin());
}

struct DemoBench
{
    // The values are written before the load, because the load places the macros by what the
    // destinations hold at that time. The mapping configuration passed in is empty; the third
    // argument of the load, set to true, applies the default macros.
    DemoBench() : bench(ParamMappingConfig{}, 4, static_cast<int>(kDemoNames.size()), 3, kDemoNames, CONTENT_DIR, 4)
    {
        for (const std::string& name : kDemoNames)
            bench.host.mValues[DemoParam(name)] = ParamValue(0.3f);
        bench.manager->LoadCurrentSlot(4, false, true, 0, std::nullopt, false, false, false, false);
    }
    mappingtest::Bench bench;
};
} // namespace

TEST(ParamMappingMgrDemo, DefaultMacrosFollowTheConfiguration)
{
    DemoBench demo;
    ASSERT_TRUE(demo.bench.initialized);
    FakeHost& host = demo.bench.host;
    ParamMappingMgr& manager = *demo.bench.manager;
    // Brightness, Expression and Space drive four parameters each.
    const std::vector<std::vector<std::string>> expected = {
        {"Filter Cutoff", "Brightness", "Filter Resonance", "Filter Env Amount"},
        {"Level", "Breath", "Vibrato Depth", "Growl"},
        {"Reverb Mix", "Reverb Size", "Chorus Mix", "Unison Spread"}};
    for (int m = 0; m < 3; ++m)
    {
        for (int j = 0; j < 4; ++j)
        {
            std::int32_t target = -1;
            // Macros have the identifiers 10, 11 and 12. The assertion stops the test before an
            // unset target is compared.
            ASSERT_TRUE(manager.FindMappingTarget(10 + m, target, static_cast<std::size_t>(j))) << m << " " << j;
            EXPECT_EQ(target, static_cast<std::int32_t>(DemoParam(expected[m][j]))) << m << " " << j;
        }
    }
    // The destinations keep their values where the macro was placed.
    for (const std::string& name : kDemoNames)
        EXPECT_NEAR(host.Value(DemoParam(name)), 0.3f, 1e-5f) << name;

    // Turning Brightness sweeps its destinations over their ranges.
    struct Sweep
    {
        const char* name;
        float atZero;
        float atOne;
    };
    // The common start value 0.3 lies in each of these ranges, and for "Brightness" it is the
    // lower end. No range had to be widened to hold it.
    const Sweep sweeps[] = {
        {"Filter Cutoff", 0.25f, 0.9f}, {"Brightness", 0.3f, 1.0f}, {"Filter Resonance", 0.1f, 0.35f}};
    host.PerformEdit(kMappingSourceGesture, 10, ParamValue(1.0f));
    for (const Sweep& sweep : sweeps)
        EXPECT_NEAR(host.Value(DemoParam(sweep.name)), sweep.atOne, 1e-5f) << sweep.name;
    MappingOutput out;
    // Computed while the host's macro still stands at 1. The evaluation must go by the value
    // passed in and not by the stored one, and its results are compared with the host after the
    // macro has moved to 0.
    ASSERT_TRUE(manager.ComputeMacroDestinations(10, 0.0f, EngineValueArrays{}, out));
    host.PerformEdit(kMappingSourceGesture, 10, ParamValue(0.0f));
    for (const Sweep& sweep : sweeps)
    {
        EXPECT_NEAR(host.Value(DemoParam(sweep.name)), sweep.atZero, 1e-5f) << sweep.name;
        // Without this flag a destination missing from the output would pass unnoticed, as the
        // inner loop would compare nothing.
        bool found = false;
        for (std::size_t i = 0; i < out.mCount; ++i)
        {
            if (out.mValues[i].first == DemoParam(sweep.name))
            {
                found = true;
                EXPECT_NEAR(out.mValues[i].second, sweep.atZero, 1e-5f) << sweep.name;
            }
        }
        EXPECT_TRUE(found) << sweep.name;
    }
    // The engine side's evaluation agrees with what the message thread wrote.
    out.Clear();
    // The reverse of the earlier check: the host's macro is at 0 now and the evaluation is asked
    // for 1.
    ASSERT_TRUE(manager.ComputeMacroDestinations(10, 1.0f, EngineValueArrays{}, out));
    ASSERT_EQ(out.mCount, 4u);
    for (const Sweep& sweep : sweeps)
    {
        // The array has fixed room, so the search ends at mCount and leaves out slots that hold no
        // result of this evaluation.
        auto* end = out.mValues.data() + out.mCount;
        auto* pair =
            std::find_if(out.mValues.data(), end, [&](const auto& p) { return p.first == DemoParam(sweep.name); });
        ASSERT_NE(pair, end) << sweep.name;
        EXPECT_NEAR(pair->second, sweep.atOne, 1e-5f) << sweep.name;
    }
}

// --- Slot loading ----------------------------------------------------------------------

TEST(ParamMappingMgrLoad, LegacyAndInvalidTargets)
{
    Bench bench;
    bench.host.SetTarget(bench.host.mKnobMapping[0], 120005);  // 60000 per slot: slot 2, index 5
    bench.host.SetTarget(bench.host.mKnobMapping[1], 3000001); // beyond the slots
    // Passes true as the sixth argument, unlike the other loads here, and the old target is
    // rewritten: 120005 is 2 * 60000 + 5 and becomes 2 * 1000000 + 5. The other target would
    // belong to a slot 3, which doesn't exist, and is set to -1.
    bench.manager->LoadCurrentSlot(4, false, false, 0, std::nullopt, true, false, false, false);
    EXPECT_EQ(Stored(bench.host, bench.host.mKnobMapping[0]), 2000005);
    EXPECT_EQ(Stored(bench.host, bench.host.mKnobMapping[1]), -1);
    std::int32_t target = -1;
    EXPECT_TRUE(bench.manager->FindMappingTarget(20, target, 0));
    EXPECT_EQ(target, 2000005);
}

// An empty text gives the fallback, the second argument. "_CUR_" comes from the variables instead,
// which is why 0.2 * 2 = 0.4 results while the fallback is 0. A text that can't be evaluated gives
// -1, outside the range of valid values, so a caller can tell it apart.
TEST(ParamMappingMgrLoad, FormulaValues)
{
    const std::map<std::string, double> variables{{"_CUR_", 0.2}};
    EXPECT_FLOAT_EQ(ParamMappingMgr::EvaluateMappingValue("", 0.7f, variables), 0.7f);
    EXPECT_FLOAT_EQ(ParamMappingMgr::EvaluateMappingValue("0.25", 0.0f, variables), 0.25f);
    EXPECT_FLOAT_EQ(ParamMappingMgr::EvaluateMappingValue("_CUR_*2", 0.0f, variables), 0.4f);
    EXPECT_FLOAT_EQ(ParamMappingMgr::EvaluateMappingValue("junk", 0.0f, variables), -1.0f);
}

TEST(ParamMappingMgrLoad, DefaultMacroRangesAndSteps)
{
    MappingDestination steps;
    steps.mName = "P2";
    steps.mRange.mEnvSteps = {"0.2", "0.5", "0.8"};
    MappingDestination inverted;
    inverted.mName = "P1";
    inverted.mRange.mMin = "0.6";
    inverted.mRange.mMax = "0.2";
    // The last argument asks for four envelope points, one more than there are step texts.
    Bench bench(ConfigWithDefaultMacro({steps, inverted}), 4, 0, 2, {}, {}, 4);
    // Set before the load, which compares the current value with the configured range. The range
    // 0.6 to 0.2 doesn't contain 0.9, so its upper end, here the minimum, is raised to 0.9.
    bench.host.mValues[1] = ParamValue(0.9f);
    bench.manager->LoadCurrentSlot(4, false, true, 0, std::nullopt, false, false, false, false);
    // The entries follow the order of the destination list, not that of the parameter identifiers:
    // P2 first, then P1.
    EXPECT_EQ(Stored(bench.host, bench.host.mMappingParams[0][0]), 2);
    EXPECT_EQ(Stored(bench.host, bench.host.mMappingParams[0][1]), 1);
    // Three step texts give four points, the last repeated.
    const MappingEnvelope& envelope = bench.manager->GetSlot(0).mFamilies.at("Macro1_Mapped").mEnvelopes[0];
    const float xs[] = {0.0f, 1.0f / 3.0f, 2.0f / 3.0f, 1.0f};
    const float ys[] = {0.2f, 0.5f, 0.8f, 0.8f};
    for (std::size_t p = 0; p < 4; ++p)
    {
        EXPECT_NEAR(bench.host.Value(static_cast<ParamId>(envelope.mXParamIds[p])), xs[p], 1e-6f) << p;
        EXPECT_NEAR(bench.host.Value(static_cast<ParamId>(envelope.mYParamIds[p])), ys[p], 1e-6f) << p;
    }
    // An inverted range widened to hold the current value 0.9.
    EXPECT_FLOAT_EQ(bench.host.Value(Companion(bench.host, 0, 3, 1)), 0.9f);
    // The maximum keeps its configured value. Minimum and maximum stay in inverted order, so
    // raising the macro still lowers P1.
    EXPECT_FLOAT_EQ(bench.host.Value(Companion(bench.host, 0, 4, 1)), 0.2f);
}

// When default macros are applied, a macro without a default loses its name as well. The first
// macro becomes "Brightness" and the second becomes empty instead of keeping "Old", a name that no
// longer fits what it drives.
TEST(ParamMappingMgrLoad, DefaultMacroNamesReplaceEveryEarlierName)
{
    MappingDestination destination;
    destination.mName = "P2";
    Bench bench(ConfigWithDefaultMacro({destination}), 4, 0); // no default for the second macro
    const std::string old = "Old";
    for (ParamId id : {7000u, 7001u})
    {
        bench.host.Add(id, "MacroName" + std::to_string(id)).mMappingFlags = kMappingFlagIsMacroNameParam;
        bench.host.mValues[id] = ParamValue(old.data(), old.size());
    }
    // The bench built its slot before the name parameters were added, so the slot is built again.
    // The new data becomes visible through GetSlot with the swap on the next line.
    bench.manager->InitializeSlot(0, kInstrument, kInstrument);
    bench.manager->SwapSlotData(0);
    ASSERT_EQ(bench.manager->GetSlot(0).mMacroNameParamIds, (std::vector<std::int32_t>{7000, 7001}));
    bench.manager->LoadCurrentSlot(4, false, true, 0, std::nullopt, false, false, false, false);
    const struct
    {
        ParamId id;
        std::string name;
    } cases[] = {{7000, "Brightness"}, {7001, ""}};
    for (const auto& c : cases)
    {
        const ParamValue& value = bench.host.mValues.at(c.id);
        // Names are stored as raw bytes. The kind is asserted first, because the data pointer and
        // the size are read next.
        ASSERT_FALSE(value.IsFloat()) << c.id;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(value.GetData()), value.GetSize()), c.name) << c.id;
    }
}

// The link belongs to a macro of slot 0 and points at index 3 of slot 1. Clearing slot 1 must look
// at the other slots too, undo the link there and stop listening to the destination. Otherwise the
// macro would go on driving a cleared slot.
TEST(ParamMappingMgrLoad, ClearingASlotUnmapsWhatPointsIntoIt)
{
    Bench bench;
    ASSERT_TRUE(bench.manager->SetMapping(10, 1000003, 0)); // a slot-1 parameter
    EXPECT_EQ(Stored(bench.host, bench.host.mMappingParams[0][0]), 1000003);
    EXPECT_TRUE(bench.host.mListened.count(1000003) != 0);
    bench.manager->ClearSlot(1, false);
    EXPECT_EQ(Stored(bench.host, bench.host.mMappingParams[0][0]), -1);
    EXPECT_EQ(bench.host.mListened.count(1000003), 0u);
}

// A control mapped to a macro returns to the macro's base value when the slot
// loads, while the macro keeps its own position.
TEST(ParamMappingMgrLoad, AControlDrivingAMacroReturnsToTheMacrosBase)
{
    // Three numbers are kept apart here: the knob's value, the macro's value and the macro's base.
    // The edit sets all three to 0.3. The two direct writes change the values and leave the base
    // alone, and the load then takes the knob back to 0.3 and leaves the macro at 0.7.
    Bench bench;
    ASSERT_TRUE(bench.manager->SetMapping(20, 10, 0));
    bench.host.PerformEdit(kMappingSourceGesture, 20, ParamValue(0.3f)); // the macro's base follows the knob
    ASSERT_FLOAT_EQ(bench.host.Value(10), 0.3f);
    // Moved behind the manager's back since.
    bench.host.mValues[10] = ParamValue(0.7f);
    bench.host.mValues[20] = ParamValue(0.1f);
    bench.manager->LoadCurrentSlot(2, false, false, 0, std::nullopt, false, false, false, false);
    EXPECT_FLOAT_EQ(bench.host.Value(20), 0.3f);
    EXPECT_FLOAT_EQ(bench.host.Value(10), 0.7f);
    const auto& bases = Inside(*bench.manager).GetBaseValues();
    // Bases are kept as a plain list of pairs, so the entry is searched by identifier and asserted
    // to exist before it is read.
    const auto base = std::find_if(bases.begin(), bases.end(), [](const auto& pair) { return pair.first == 10; });
    ASSERT_NE(base, bases.end());
    EXPECT_FLOAT_EQ(base->second, 0.3f);
}

// Every line the slot load writes names the load as its place, and its timing
// line shows the two flags as the logger shows booleans.
TEST(ParamMappingMgrLoad, LogLinesNameTheLoadAndTheTimingShowsTheFlags)
{
    logtest::ConfiguredLog log("LogInRelease 1\nLogOutputColors 0\nparameters debug\nmacro debug\ntiming debug\n");
    // Searched for together with the message, so that both have to stand next to each other in one
    // log line.
    const std::string place = "[ Veloran::WrapperLib::ParamMappingMgr::LoadCurrentSlot ] ";
    MappingDestination missing;
    missing.mName = "Nope";
    MappingDestination p2;
    p2.mName = "P2";
    const struct
    {
        const char* mWhat;
        // Changes the configuration before the bench is built from it. The next member instead
        // works on the finished bench, just before the load.
        std::function<void(ParamMappingConfig&)> mConfigure;
        std::function<void(Bench&)> mPrepare;
        bool mMappingDefaults;
        bool mMacroDefaults;
        std::string mLine;
        std::string mTiming;
    } cases[] = {
        {"family without configuration", [](ParamMappingConfig&) {},
         [](Bench& bench) {
             // A macro beyond the configured ones gets an empty family of its own.
             bench.host.mMacroItems.mItems.push_back("3");
             ASSERT_TRUE(bench.manager->SetMapping(10, 3, 0));
         },
         false, false, "Can't find mapping family Macro3_Mapped", "LoadCurrentSlot 0 Mappings (0) and macros (0) : "},
        {"family without destination list",
         [](ParamMappingConfig& config) { config.mFamilyConfigs[2].mDestinationSets.clear(); }, [](Bench&) {}, false,
         false, "No mapping for param Macro2_Mapped", "LoadCurrentSlot 0 Mappings (0) and macros (0) : "},
        {"user mapping default not found",
         [&](ParamMappingConfig& config) {
             config.mFamilyConfigs[0].mDefaultMapping = true;
             config.mFamilyConfigs[0].mDestinationSets[0] = {missing};
         },
         [](Bench&) {}, true, false, "ParamMappingMgr: Can't find parameter 'Nope' in slot 0",
         "LoadCurrentSlot 0 Mappings (1) and macros (0) : "},
        {"default macro destination not found",
         [&](ParamMappingConfig& config) { config.mDefaultMacros[kInstrument][0].mDestinations = {missing}; },
         [](Bench&) {}, false, true, "ParamMappingMgr: Can't find parameter 'Nope' in slot 0",
         "LoadCurrentSlot 0 Mappings (0) and macros (1) : "},
        {"default macro destination held by another macro", [](ParamMappingConfig&) {},
         [](Bench& bench) { bench.host.SetTarget(bench.host.mMappingParams[1][0], 2); }, false, true,
         "Safety handling of parameters shared between multiple macros - should never happen",
         "LoadCurrentSlot 0 Mappings (0) and macros (1) : "},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        // Built anew for each case, since the case may change it and the bench then takes it over
        // by move.
        ParamMappingConfig config = ConfigWithDefaultMacro({p2});
        c.mConfigure(config);
        Bench bench(std::move(config), 4, 0);
        c.mPrepare(bench);
        // Lines logged during setup are dropped here, so the text searched below comes from the
        // load.
        log.Clear();
        bench.manager->LoadCurrentSlot(2, c.mMappingDefaults, c.mMacroDefaults, 0, std::nullopt, false, false, false,
                                       false);
        const std::string text = log.Text();
        EXPECT_NE(text.find(place + c.mLine), std::string::npos) << text;
        EXPECT_NE(text.find("ParamMappingMgrLoad.cpp:"), std::string::npos) << text;
        EXPECT_NE(text.find(c.mTiming), std::string::npos) << text;
    }
}

// --- Companion edits and undo -------------------------------------------------------------

TEST(ParamMappingMgrCompanions, EditingTheMinimumMovesBaseAndAmount)
{
    // Minimum and maximum are a second view of base and amount. A new minimum becomes the base,
    // and the amount is (max - min + 1) / 2, where 0.5 stands for no effect. After the maximum
    // changes to 0.6 this is (0.6 - 0.2 + 1) / 2 = 0.7, while the base stays at 0.2.
    Bench bench;
    ASSERT_TRUE(bench.manager->SetMapping(10, 3, 0));
    bench.host.PerformEdit(kMappingSourceGesture, Companion(bench.host, 0, 3, 0), ParamValue(0.2f));
    EXPECT_NEAR(bench.host.Value(Companion(bench.host, 0, 0, 0)), 0.9f, 1e-6f); // (1 - 0.2 + 1) / 2
    EXPECT_NEAR(bench.host.Value(Companion(bench.host, 0, 1, 0)), 0.2f, 1e-6f); // base companion
    // Editing the maximum changes only the amount.
    bench.host.PerformEdit(kMappingSourceGesture, Companion(bench.host, 0, 4, 0), ParamValue(0.6f));
    EXPECT_NEAR(bench.host.Value(Companion(bench.host, 0, 0, 0)), 0.7f, 1e-6f);
}

// A partial range makes no sense for a switch, which has just two positions. Both edits move the
// companions away from the full range, and after the hand edit they must be back at 0 and 1,
// including the minimum, which that edit didn't touch.
TEST(ParamMappingMgrCompanions, SwitchDestinationsForceAFullRange)
{
    Bench bench;
    ASSERT_TRUE(bench.manager->SetMapping(10, 6, 0)); // the two-item switch
    bench.host.PerformEdit(kMappingSourceInternal, Companion(bench.host, 0, 3, 0), ParamValue(0.3f));
    bench.host.PerformEdit(kMappingSourceGesture, Companion(bench.host, 0, 4, 0), ParamValue(0.6f));
    EXPECT_FLOAT_EQ(bench.host.Value(Companion(bench.host, 0, 3, 0)), 0.0f);
    EXPECT_FLOAT_EQ(bench.host.Value(Companion(bench.host, 0, 4, 0)), 1.0f);
}

TEST(ParamMappingMgrUndo, UndoRestoresThePreviousDestination)
{
    Bench bench;
    ASSERT_TRUE(bench.manager->SetMapping(20, 2, 0));
    ASSERT_TRUE(bench.manager->SetMapping(20, 4, 0));
    ASSERT_EQ(bench.host.mUndo.size(), 2u);
    // Each SetMapping leaves one undo step. Its name holds the source, the old target and the new
    // one.
    EXPECT_EQ(bench.host.mUndo.back().mName, "Knob 1 : P2 --> P4");
    // Copied out of the list first, so the call doesn't depend on the list keeping this element
    // while the undo runs.
    auto undo = bench.host.mUndo.back().mUndo;
    undo();
    EXPECT_EQ(Stored(bench.host, bench.host.mKnobMapping[0]), 2);
    EXPECT_EQ(bench.manager->GetSelectedMappingParam(), 2); // the knob's target is selected
}

TEST(ParamMappingMgrModel, QueriesOfTheSelectedSlot)
{
    Bench bench;
    EXPECT_FALSE(bench.manager->IsMacroAssigned(0));
    EXPECT_FALSE(bench.manager->IsMacroAssigned(2)); // beyond the macros
    ASSERT_TRUE(bench.manager->SetMapping(11, 4, 2));
    // One used entry is enough, whichever it is; here it is entry 2 of the second macro.
    EXPECT_TRUE(bench.manager->IsMacroAssigned(1));
    EXPECT_FALSE(bench.manager->HasMacroMappedToInternalParam());
    // A target counts as internal when its identifier carries the kInternal bit. Parameter 4,
    // mapped above, doesn't have it.
    bench.host.SetTarget(bench.host.mMappingParams[0][1], static_cast<std::int32_t>(kInternal | 7));
    EXPECT_TRUE(bench.manager->HasMacroMappedToInternalParam());
    EXPECT_NE(bench.manager->FindMacroFamily(bench.manager->GetSlot(0), 1), nullptr);
    EXPECT_EQ(bench.manager->FindMacroFamily(bench.manager->GetSlot(0), 2), nullptr);
}

// A reload is dropped while the manager isn't initialised and also while a state is being applied.
// The number of host edits shows whether anything was done, and the last check proves that a
// permitted reload does raise it.
TEST(ParamMappingMgrModel, ReloadIsHeldBackUntilReady)
{
    Bench bench;
    bench.manager->SetInitialized(false);
    const std::size_t before = bench.host.mEdits.size();
    bench.manager->ReloadSlots(0);
    EXPECT_EQ(bench.host.mEdits.size(), before);
    bench.manager->SetInitialized(true);
    bench.manager->SetApplyingState(true);
    bench.manager->ReloadSlots(0);
    EXPECT_EQ(bench.host.mEdits.size(), before);
    bench.manager->SetApplyingState(false);
    bench.manager->ReloadSlots(0);
    EXPECT_GT(bench.host.mEdits.size(), before);
}

TEST(ParamMappingMgrModel, TerminateUnregistersEverything)
{
    Bench bench;
    ASSERT_TRUE(bench.manager->SetMapping(10, 3, 0));
    EXPECT_FALSE(bench.host.mListened.empty());
    bench.manager->Terminate();
    EXPECT_TRUE(bench.host.mListened.empty());
}

// Building slot 0 a second time must replace its data, not add to it. Two macros and four sources
// per family are expected, not twice as many.
TEST(ParamMappingMgrModel, Slot0CanBeInitialisedAgain)
{
    Bench bench;
    ASSERT_TRUE(bench.manager->InitializeSlot(0, kInstrument, kInstrument));
    bench.manager->SwapSlotData(0);
    const SlotMappingData& slot = bench.manager->GetSlot(0);
    EXPECT_EQ(slot.mMacroParamIds.size(), 2u);
    EXPECT_EQ(slot.mFamilies.at("Macro1_Mapped").mSourceIds, (std::vector<std::int32_t>{10, 10, 10, 10}));
}

namespace
{
// Records what the manager writes to a selector. The index is -1 for a control with a single
// mapping and the entry number for one entry of a macro.
class FakeSelector : public IMappingParamSelector
{
public:
    explicit FakeSelector(std::string name, std::int32_t index = -1) : mName(std::move(name)), mIndex(index) {}
    std::string GetParamName() const override { return mName; }
    void SetText(const std::string& text) override { mText = text; }
    std::int32_t GetMappingIndex() const override { return mIndex; }
    void SetParamDefined(bool defined) override { mDefined = defined; }
    void EmitSignal(const std::string& signal, int value) override { mSignals.emplace_back(signal, value); }

    std::string mName;
    std::int32_t mIndex;
    // A start text that differs from an empty one, so a selector that was never written can be
    // told from one that was cleared.
    std::string mText = "unset";
    bool mDefined = false;
    std::vector<std::pair<std::string, int>> mSignals;
};
} // namespace

TEST(ParamMappingMgrSelectors, SelectorsShowTheDestination)
{
    Bench bench;
    FakeSelector knob("Knob1");
    FakeSelector macroEntry("Macro1", 1);
    FakeSelector unknown("Nothing");
    bench.manager->RecordParamSelector(&knob);
    bench.manager->RecordParamSelector(&macroEntry);
    bench.manager->RecordParamSelector(&unknown); // logged, not recorded
    ASSERT_TRUE(bench.manager->SetMapping(20, 2, 0));
    EXPECT_EQ(knob.mText, "P2");
    EXPECT_TRUE(knob.mDefined);
    ASSERT_TRUE(bench.manager->SetMapping(10, 4, 1));
    EXPECT_EQ(macroEntry.mText, "P4");
    // A selector that goes away is no longer written.
    bench.manager->UnregisterParamSelector("Knob1", &knob);
    bench.manager->UnregisterParamSelector("Knob1", &unknown); // never registered: no change
    ASSERT_TRUE(bench.manager->SetMapping(20, 3, 0));
    // The mapping now points to parameter 3. The old text shows that the selector was left alone
    // after it was unregistered.
    EXPECT_EQ(knob.mText, "P2");
    bench.manager->ClearSlot(0, false);
    // A selector that is still registered is emptied when its slot is cleared.
    EXPECT_EQ(macroEntry.mText, "");
}

TEST(ParamMappingMgrPropagationChain, MainMacroMovesAPartMacroAndItsDestinations)
{
    Bench bench;
    bench.host.mInstruments[1] = kInstrument;
    ASSERT_TRUE(bench.manager->InitializeSlot(1, kInstrument, kInstrument));
    bench.manager->SwapSlotData(1);
    // Macro 10 as seen in slot 1, since identifiers are 1000000 apart from slot to slot.
    const std::int32_t partMacro = 1000010;
    // The current slot is set to the one that owns the source before each of the two assignments:
    // first slot 1 for the part's macro, then slot 0 for the main one.
    Inside(*bench.manager).SetCurrentSlot(1);
    ASSERT_TRUE(bench.manager->SetMapping(partMacro, 1000003, 0));
    Inside(*bench.manager).SetCurrentSlot(0);
    ASSERT_TRUE(bench.manager->SetMapping(10, partMacro, 0));
    // Both bases are set to 0, so each stage of the chain passes the macro's value on unchanged:
    // 0.6 at the main macro gives 0.6 at the part macro and 0.6 at its destination.
    bench.manager->ApplyBaseValue(kMappingSourceGesture, partMacro, 0.0f);
    bench.manager->ApplyBaseValue(kMappingSourceGesture, 1000003, 0.0f);

    bench.host.PerformEdit(kMappingSourceGesture, 10, ParamValue(0.6f));
    EXPECT_NEAR(bench.host.Value(partMacro), 0.6f, 1e-5f);
    EXPECT_NEAR(bench.host.Value(1000003), 0.6f, 1e-5f);

    MappingOutput out;
    ASSERT_TRUE(bench.manager->ComputeMacroDestinations(10, 0.25f, EngineValueArrays{}, out));
    bool sawPart = false;
    bool sawEnd = false;
    for (std::size_t i = 0; i < out.mCount; ++i)
    {
        // If a destination appears more than once in the output, the last appearance decides.
        if (out.mValues[i].first == static_cast<ParamId>(partMacro))
            sawPart = std::abs(out.mValues[i].second - 0.25f) < 1e-5f;
        if (out.mValues[i].first == 1000003u)
            sawEnd = std::abs(out.mValues[i].second - 0.25f) < 1e-5f;
    }
    EXPECT_TRUE(sawPart);
    EXPECT_TRUE(sawEnd);
}

// Mapping data from presets and host state is outside input.
TEST(ParamMappingMgrLoad, DamagedMappingDataIsUnmapped)
{
    // The first three blocks fail on their size, the others have four bytes but hold a target that
    // is out of range or is a macro. For macro 10 the last block is a link onto itself, and for
    // the knobs it is a link to macro 10. The first block is empty, so its data pointer may be
    // null.
    const std::vector<std::vector<std::uint8_t>> blocks = {{},
                                                           {1, 2, 3},
                                                           {1, 2, 3, 4, 5},
                                                           {0xFE, 0xFF, 0xFF, 0xFF} /* -2 */,
                                                           {0, 0, 0, 0x80} /* INT_MIN */,
                                                           {0xC0, 0xC6, 0x2D, 0x00} /* 3000000 */,
                                                           {0x0A, 0, 0, 0} /* a macro */};
    for (std::size_t b = 0; b < blocks.size(); ++b)
    {
        Bench bench;
        for (int m = 0; m < 2; ++m)
        {
            for (const ParamId id : bench.host.mMappingParams[m])
                bench.host.mValues[id] = ParamValue(blocks[b].data(), blocks[b].size());
        }
        for (const ParamId id : bench.host.mKnobMapping)
            bench.host.mValues[id] = ParamValue(blocks[b].data(), blocks[b].size());
        bench.manager->LoadCurrentSlot(4, false, false, 0, std::nullopt, false, false, false, false);
        bench.host.PerformEdit(kMappingSourceGesture, 10, ParamValue(0.5f));
        bench.host.PerformEdit(kMappingSourceGesture, 20, ParamValue(0.5f));
        MappingOutput out;
        bench.manager->ComputeMacroDestinations(10, 0.5f, EngineValueArrays{}, out);
        bench.manager->ComputeMacroDestinations(20, 0.5f, EngineValueArrays{}, out);
        for (std::size_t i = 0; i < out.mCount; ++i)
        {
            EXPECT_GE(out.mValues[i].second, 0.0f) << b;
            EXPECT_LE(out.mValues[i].second, 1.0f) << b;
        }
        // A name composed along a link that leads back to its start would grow without end. The
        // bound shows that the composition stops.
        EXPECT_EQ(bench.manager->GetMappingDisplayName(20, true).size() < 1000, true);
    }
}

// Targets with 60000 identifiers per slot are converted for presets older than 5.2.0, and an empty
// version counts as older. So 5.1.9 turns 120005 into 2000005, while 5.2.0 itself leaves the
// number as it is.
TEST(ParamMappingMgrLoad, ReloadOfALegacyMultiPresetConvertsTargets)
{
    struct Case
    {
        const char* version;
        std::int32_t expected;
    };
    const Case cases[] = {{"", 2000005}, {"5.1.9", 2000005}, {"5.2.0", 120005}, {"6.0.0", 120005}};
    for (const Case& c : cases)
    {
        Bench bench;
        bench.host.mIdentity.mInstrumentId = 60;
        bench.host.mIdentity.mIsMulti = true;
        bench.host.mIdentity.mInstrumentPart1 = 7;
        bench.host.mIdentity.mInstrumentPart2 = 8;
        bench.host.mIdentity.mZFVersionLast = c.version;
        bench.host.SetTarget(bench.host.mKnobMapping[0], 120005);
        bench.manager->ReloadSlots(0);
        EXPECT_EQ(Stored(bench.host, bench.host.mKnobMapping[0]), c.expected) << c.version;
        EXPECT_EQ(bench.manager->GetSelectedSlot(), 0) << c.version;
    }
}

// --- The preset manager and its browser --------------------------------------------

TEST(ParamMappingMgrChanges, PageSwitchesAndPartButtonsReachThePresetBrowser)
{
    // A page switch, then a plain press and release of part 2's button: the
    // browser is asked; when it takes the request the page is written and a
    // name it gives is shown.
    const struct
    {
        bool handled;
        std::string name;
        std::vector<std::string> hooks;
        // When the browser doesn't take the request the tab keeps the 0.34 it had. When it does,
        // page 2 is written as 1.0, the top of the tab's range.
        float tabValue;
    } cases[] = {{false, "", {"page 1", "select 1 2"}, 0.34f},
                 {true, "", {"page 1", "select 1 2", "page 2"}, 1.0f},
                 {true, "Warm Pad", {"page 1", "select 1 2", "page 2", "display Warm Pad"}, 1.0f}};
    for (const auto& c : cases)
    {
        Bench bench;
        bench.host.mHasPresetManager = true;
        bench.host.mHardwareHandled = c.handled;
        bench.host.mHardwareName = c.name;
        const ParamId tab = bench.host.mReserved["MapControllerTab"];
        const ParamId first = bench.host.mReserved["ControllerTabSelect1"];
        // Sent through the host, so the tab's value is stored as well as reported. The comparison
        // with c.tabValue at the end relies on that.
        bench.host.PerformEdit(kMappingSourceRelated, tab, ParamValue(0.34f));
        bench.manager->ParamChangedNotification(first + 2, ParamValue(1.0f), kMappingSourceGesture);
        bench.manager->ParamChangedNotification(first + 2, ParamValue(0.0f), kMappingSourceGesture);
        EXPECT_EQ(bench.host.mHooks, c.hooks) << c.handled << " " << c.name;
        EXPECT_FLOAT_EQ(bench.host.Value(tab), c.tabValue) << c.handled << " " << c.name;
    }

    // Without a preset manager the browser is never asked.
    Bench plain;
    plain.manager->ParamChangedNotification(plain.host.mReserved["MapControllerTab"], ParamValue(0.67f),
                                            kMappingSourceRelated);
    EXPECT_TRUE(plain.host.mHooks.empty());
}

TEST(ParamMappingMgrChanges, AMissingBrowserRaisesAndLeavesNoFlagSet)
{
    Bench bench;
    bench.host.mHasPresetManager = true;
    bench.host.mHooksThrow = true;
    const ParamId first = bench.host.mReserved["ControllerTabSelect1"];
    // The press alone doesn't ask the browser and so doesn't throw. The request is made on
    // release.
    bench.manager->ParamChangedNotification(first + 1, ParamValue(1.0f), kMappingSourceGesture);
    EXPECT_THROW(bench.manager->ParamChangedNotification(first + 1, ParamValue(0.0f), kMappingSourceGesture),
                 std::runtime_error);
    EXPECT_THROW(bench.manager->ReloadSlots(0), std::runtime_error);
    // The reloading flag has to be reset on the way out of the exception. If it stayed set, the
    // manager would go on reporting a reload that has ended.
    EXPECT_FALSE(bench.manager->IsReloading());
    // The hardware selection's flag went with the exception: the reload shows the slot.
    EXPECT_EQ(bench.host.mHooks.back(), "shown 0");
    EXPECT_THROW(bench.manager->ParamChangedNotification(bench.host.mReserved["MapControllerTab"], ParamValue(0.7f),
                                                         kMappingSourceRelated),
                 std::runtime_error);
}

// The edited slot is remembered either way. The call to the host is made only when there is a
// preset manager to pass it on to.
TEST(ParamMappingMgrChanges, TheViewsEditAPartThroughThePresetManager)
{
    const struct
    {
        bool presetManager;
        std::vector<std::int32_t> calls;
    } cases[] = {{true, {2}}, {false, {}}};
    for (const auto& c : cases)
    {
        Bench bench;
        bench.host.mHasPresetManager = c.presetManager;
        bench.manager->SetCurrentEditedSlot(2);
        EXPECT_EQ(bench.host.mEditedSlotCalls, c.calls) << c.presetManager;
        EXPECT_EQ(bench.manager->GetEditedSlot(), 2) << c.presetManager;
    }
}

TEST(ParamMappingMgrLoad, DefaultMacrosFollowThePresetsInstrumentOfThePart)
{
    MappingDestination own;
    own.mName = "P2";
    ParamMappingConfig config = ConfigWithDefaultMacro({own});
    constexpr std::uint32_t kOther = 7;
    DefaultMacroConfig other;
    other.mName = "Other";
    other.mDestinations.resize(1);
    other.mDestinations[0].mName = "P4";
    config.mDefaultMacros[kOther].push_back(other);
    // Without a preset manager the preset's instrument is ignored and the slot's own one counts,
    // giving P2. With one, the preset's instrument for the part selects the list, so 7 leads to
    // P4.
    const struct
    {
        bool presetManager;
        std::uint32_t presetInstrument;
        std::int32_t target;
    } cases[] = {{false, kOther, 2}, {true, kInstrument, 2}, {true, kOther, 4}};
    for (const auto& c : cases)
    {
        // The configuration is passed without a move, because later passes and the bench after the
        // loop need it too.
        Bench bench(config, 4, 0);
        bench.host.mHasPresetManager = c.presetManager;
        bench.host.mPresetPartInstruments[0] = c.presetInstrument;
        bench.manager->LoadCurrentSlot(4, false, true, 0, std::nullopt, false, false, false, false);
        EXPECT_EQ(Stored(bench.host, bench.host.mMappingParams[0][0]), c.target) << c.presetInstrument;
    }
    Bench bench(config, 4, 0);
    bench.host.mHasPresetManager = true;
    // There is no default macro list for 91, and the lookup throws instead of falling back to the
    // slot's own instrument.
    bench.host.mPresetPartInstruments[0] = 91;
    EXPECT_THROW(bench.manager->LoadCurrentSlot(4, false, true, 0, std::nullopt, false, false, false, false),
                 std::out_of_range);
}

// --- Conditions on the current values -------------------------------------------------

TEST(ParamMappingMgrQueries, SampleConditionsDecodeTheSampleRecord)
{
    // The destination is P0 unless Q0, parameter 1000, holds an active sample; then P1 takes its
    // place. Just one case meets this: a record that names a sample, in a parameter flagged as a
    // sample. A cleared record, no bytes, unreadable bytes or a missing flag all leave P0.
    Bench bench(4, 1);
    ParameterDescriptor& sample = bench.host.mDescriptors.at(1000);
    sample.mFlags |= kParamFlagIsAudioSampleObject;
    MappingDestination destination;
    destination.mName = "P0";
    MappingCondition condition;
    condition.mIfParam = "Q0";
    condition.mSampleActive = true;
    condition.mParam = "P1";
    destination.mConditions.push_back(condition);
    const std::string cleared = Veloran::JuceVeloranLib::SaveAudioSample({});
    const std::string named =
        Veloran::JuceVeloranLib::SaveAudioSample(Veloran::JuceVeloranLib::ISamplesManager::AudioSample("Kick.wav"));
    const struct
    {
        std::string bytes;
        bool sampleParam;
        const char* result;
    } cases[] = {
        {named, true, "P1"}, {cleared, true, "P0"}, {"", true, "P0"}, {"junk", true, "P0"}, {named, false, "P0"}};
    for (const auto& c : cases)
    {
        if (c.sampleParam)
            sample.mFlags |= kParamFlagIsAudioSampleObject;
        else
            sample.mFlags &= ~kParamFlagIsAudioSampleObject;
        // The size is passed along, as a saved record may contain zero bytes.
        bench.host.mValues[1000] = ParamValue(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(bench.manager->ResolveDestinationFor(destination, kInstrument, 0).mName, c.result)
            << c.bytes.size() << " " << c.sampleParam;
    }
}

// --- Bases on the audio side ------------------------------------------------------------

// A knob linked straight to Q0 and the macro that drives both: within one
// evaluation the link's value becomes the base the macro's own entry adds to.
TEST(ParamMappingMgrPropagationChain, ADirectLinkSetsTheBaseForTheSourcesAfterIt)
{
    Bench bench(4, 1);
    ASSERT_TRUE(bench.manager->SetMapping(20, 1000, 0));
    ASSERT_TRUE(bench.manager->SetMapping(10, 20, 0));
    ASSERT_TRUE(bench.manager->SetMapping(10, 1000, 1));
    // An amount of 0.75 means +0.5, so the knob moves half as far as the macro. The second entry
    // has +1 and adds the macro's full value to Q0.
    bench.host.PerformEdit(kMappingSourceInternal, Companion(bench.host, 0, 0, 0), ParamValue(0.75f));
    bench.host.PerformEdit(kMappingSourceInternal, Companion(bench.host, 0, 0, 1), ParamValue(1.0f));
    bench.manager->ApplyBaseValue(kMappingSourceGesture, 1000, 0.05f);
    // ComputeMacroDestinations reads the published table, so it is published after the last change
    // to amounts and base.
    bench.manager->PublishEvaluation();
    for (const float macro : {0.2f, 0.4f})
    {
        MappingOutput out;
        ASSERT_TRUE(bench.manager->ComputeMacroDestinations(10, macro, EngineValueArrays{}, out));
        float knob = -1.0f;
        float last = -1.0f;
        for (std::size_t i = 0; i < out.mCount; ++i)
        {
            // Q0 can appear twice in one output, first through the knob's link and then through
            // the macro's own entry. The first value is kept for the knob and the last one for Q0,
            // which is the final result.
            if (out.mValues[i].first == 20 && knob < 0.0f)
                knob = out.mValues[i].second;
            if (out.mValues[i].first == 1000)
                last = out.mValues[i].second;
        }
        ASSERT_GE(knob, 0.0f) << macro;
        // If the knob's base is 0, macro 0.4 puts the knob at 0.2. The link hands 0.2 to Q0 as its
        // base, and the macro's entry adds 0.4 to reach 0.6. From the stored base the sum would be
        // 0.05 + 0.4 = 0.45.
        EXPECT_NEAR(last, knob + macro, 1e-5f) << macro;
        const auto& bases = Inside(*bench.manager).GetBaseValues();
        const auto stored = std::find_if(bases.begin(), bases.end(), [](const auto& p) { return p.first == 1000; });
        ASSERT_NE(stored, bases.end());
        EXPECT_GT(std::abs(stored->second - knob), 0.01f) << "the stored base alone would not give this";
    }
}
