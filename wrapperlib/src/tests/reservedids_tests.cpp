#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/ParamId.h"
#include "wrapperlib/src/Params/ReservedParamIdTable.h"
#include "wrapperlib/src/VST3/tests/FakeComponent.h"
#include "wrapperlib/src/tests/Inside.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace Veloran::WrapperLib;

using Veloran::Inside;

namespace
{
using Testing::InstrumentDescBuilder;

constexpr std::uint32_t kUnknownInstrument = 0xFFFFFFF0u;

// A new instrument with host-visible and internal parameters named as given,
// in that order (indexes = positions).
std::uint32_t MakeInstrument(const std::vector<std::string>& vstNames, const std::vector<std::string>& internalNames)
{
    const std::uint32_t instrument = InstrumentDescBuilder::CreateInstrument();
    InstrumentDescBuilder builder(InstrumentDescBuilder::Get(instrument));
    for (const std::string& name : vstNames)
        builder.AddContinuous(name, 0.5f);
    for (const std::string& name : internalNames)
        builder.AddContinuous(name, 0.0f, true);
    return instrument;
}

// The instruments of these tests, made once.
struct Instruments
{
    // "Mono" at host-visible index 7, and names of each list.
    std::uint32_t mA = MakeInstrument({"p0", "p1", "p2", "p3", "p4", "p5", "p6", "Mono", "Firmware Update",
                                       "MPE_PitchBend_0", "MPE_GlobalBrightness", "VST3_CtrlModWheel"},
                                      {"i0", "__Mapped__0", "EnableAccessibility", "VST3_CtrlSustenutoOnOff"});
    std::uint32_t mB = MakeInstrument({"KeyboardNote1", "Mono"}, {"CPU"});
    std::uint32_t mWithoutNames = MakeInstrument({"unrelated"}, {});
};

const Instruments& GetInstruments()
{
    static const Instruments instruments;
    return instruments;
}

constexpr std::uint32_t Internal(std::uint32_t id)
{
    return id | kInternalParamIdFlag;
}

// The component as the tables see it: slot instruments, slots that can be
// switched off, and a per-thread alternate-state mode.
class TestComponent : public IParametersModifier
{
public:
    void SetSlotInstrument(std::uint32_t slot, std::uint32_t instrument) { mInstruments.at(slot) = instrument; }

    std::int32_t GetAlternateStateMode() override { return tAlternate ? 1 : 0; }
    bool IsSlotActive(std::uint32_t slot) override
    {
        return slot < kSlotCount && mInstruments[slot] != 0 && !mInactive[slot];
    }
    std::uint32_t GetSlotInstrumentId(std::uint32_t slot) override
    {
        return slot < kSlotCount ? mInstruments[slot] : 0;
    }
    float GetParamValueAndMark(ParamId, bool&) override { return -1.0f; }
    float GetParamValue(ParamId) override { return -1.0f; }
    bool LoadDefaultPreset(const std::string&) override { return false; }
    bool IsSlotGuiVisible(std::uint32_t) override { return false; }

    static thread_local bool tAlternate;
    std::array<std::uint32_t, kSlotCount> mInstruments{};
    bool mInactive[kSlotCount] = {};
};
thread_local bool TestComponent::tAlternate = false;
} // namespace

TEST(ReservedParamNames, ListsAndPositions)
{
    EXPECT_EQ(kGeneralParamNames.size(), 51u);
    EXPECT_EQ(kReservedVstParamNames.size(), 22u);
    EXPECT_EQ(kReservedInternalParamNames.size(), 19u);
    EXPECT_EQ(kMidiControllerParamNames.size(), 14u);
    EXPECT_EQ(kGeneralCount, kGeneralParamNames.size());
    EXPECT_EQ(kReservedVstCount, kReservedVstParamNames.size());
    EXPECT_EQ(kReservedInternalCount, kReservedInternalParamNames.size());
    EXPECT_EQ(kMidiControllerCount, kMidiControllerParamNames.size());

    struct Case
    {
        const char* const* list;
        std::size_t size;
        unsigned position;
        const char* name;
    };
    const Case cases[] = {
        {kGeneralParamNames.data(), kGeneralParamNames.size(), kGeneralKeyboardNote1, "KeyboardNote1"},
        {kGeneralParamNames.data(), kGeneralParamNames.size(), kGeneralGUISize, "GUI Size"},
        {kGeneralParamNames.data(), kGeneralParamNames.size(), kGeneralAntialiasing, "Anti-aliasing"},
        {kGeneralParamNames.data(), kGeneralParamNames.size(), kGeneralMono, "Mono"},
        {kGeneralParamNames.data(), kGeneralParamNames.size(), kGeneralMacroEdited, "Macro Edited"},
        {kGeneralParamNames.data(), kGeneralParamNames.size(), kGeneralBassOnOff, "Bass On/Off"},
        {kGeneralParamNames.data(), kGeneralParamNames.size(), kGeneralSlot1LowNote, "Slot1_LowNote"},
        {kGeneralParamNames.data(), kGeneralParamNames.size(), kGeneralSlot2TransposeOctave, "Slot2_TransposeOctave"},
        {kGeneralParamNames.data(), kGeneralParamNames.size(), kGeneralMPESlideMode, "MPE_SlideMode"},
        {kGeneralParamNames.data(), kGeneralParamNames.size(), kGeneralFirmwareUpdate, "Firmware Update"},
        {kReservedVstParamNames.data(), kReservedVstParamNames.size(), kReservedVstMPEPitchBend0, "MPE_PitchBend_0"},
        {kReservedVstParamNames.data(), kReservedVstParamNames.size(), kReservedVstVSTProgramChange0,
         "VST_ProgramChange_0"},
        {kReservedVstParamNames.data(), kReservedVstParamNames.size(), kReservedVstHWControllerShift,
         "HW Controller Shift"},
        {kReservedVstParamNames.data(), kReservedVstParamNames.size(), kReservedVstSelectTrelvoMk2Filter,
         "Select TrelvoMk2 Filter"},
        {kReservedVstParamNames.data(), kReservedVstParamNames.size(), kReservedVstMPEGlobalBrightness,
         "MPE_GlobalBrightness"},
        {kReservedInternalParamNames.data(), kReservedInternalParamNames.size(), kReservedInternalMapped0,
         "__Mapped__0"},
        {kReservedInternalParamNames.data(), kReservedInternalParamNames.size(), kReservedInternalHWMapped0,
         "__HW_Mapped__0"},
        {kReservedInternalParamNames.data(), kReservedInternalParamNames.size(),
         kReservedInternalCurrentParamIdSelectedForMidiCCAssignment, "CurrentParamIdSelectedForMidiCCAssignment"},
        {kReservedInternalParamNames.data(), kReservedInternalParamNames.size(), kReservedInternalPluginHostType,
         "PluginHostType"},
        {kReservedInternalParamNames.data(), kReservedInternalParamNames.size(), kReservedInternalEnableAccessibility,
         "EnableAccessibility"},
        {kMidiControllerParamNames.data(), kMidiControllerParamNames.size(), kMidiControllerVST3PitchBend,
         "VST3_PitchBend"},
        {kMidiControllerParamNames.data(), kMidiControllerParamNames.size(), kMidiControllerVST3CtrlSustenutoOnOff,
         "VST3_CtrlSustenutoOnOff"},
        {kMidiControllerParamNames.data(), kMidiControllerParamNames.size(), kMidiControllerVST3CtrlPolyModeOn,
         "VST3_CtrlPolyModeOn"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_LT(c.position, c.size);
        EXPECT_STREQ(c.list[c.position], c.name);
    }

    // No name twice, within a list or across the lists.
    std::vector<std::string> all(kGeneralParamNames.begin(), kGeneralParamNames.end());
    all.insert(all.end(), kReservedVstParamNames.begin(), kReservedVstParamNames.end());
    all.insert(all.end(), kReservedInternalParamNames.begin(), kReservedInternalParamNames.end());
    all.insert(all.end(), kMidiControllerParamNames.begin(), kMidiControllerParamNames.end());
    const std::set<std::string> seen(all.begin(), all.end());
    const std::size_t total = all.size();
    EXPECT_EQ(seen.size(), total);
}

TEST(ReservedParamIdTable, NewTableHasNoIds)
{
    const ReservedParamIdTable table;
    for (unsigned slot = 0; slot < 3; ++slot)
    {
        for (unsigned position = 0; position < kGeneralCount; ++position)
            EXPECT_FALSE(table.GetGeneralParamId(slot, position));
        for (unsigned position = 0; position < kReservedVstCount; ++position)
            EXPECT_FALSE(table.GetReservedVstParamId(slot, position));
        for (unsigned position = 0; position < kReservedInternalCount; ++position)
            EXPECT_FALSE(table.GetReservedInternalParamId(slot, position));
        for (unsigned position = 0; position < kMidiControllerCount; ++position)
            EXPECT_FALSE(table.GetMidiControllerParamIdInSet(table.GetReadSet(), slot, position));
    }
}

TEST(ReservedParamIdTable, FillSlotStoresFullIds)
{
    const Instruments& instruments = GetInstruments();
    ReservedParamIdTable table;
    for (std::uint32_t slot = 0; slot < 3; ++slot)
        table.FillSlot(instruments.mA, ReservedParamIdTable::kCurrentSet, slot);

    enum List
    {
        kGeneral,
        kVst,
        kInternal,
        kController
    };
    struct Case
    {
        List list;
        unsigned position;
        std::optional<std::uint32_t> slot0Id; // the slot-0 id; slots 1 and 2 add their stride
    };
    const Case cases[] = {
        {kGeneral, kGeneralMono, 7},
        {kGeneral, kGeneralFirmwareUpdate, 8},
        {kGeneral, kGeneralKeyboardNote1, std::nullopt},
        {kGeneral, kGeneralMonoInput, std::nullopt},
        {kVst, kReservedVstMPEPitchBend0, 9},
        {kVst, kReservedVstMPEGlobalBrightness, 10},
        {kVst, kReservedVstBrowsePreset, std::nullopt},
        {kInternal, kReservedInternalMapped0, Internal(1)},
        {kInternal, kReservedInternalEnableAccessibility, Internal(2)},
        {kInternal, kReservedInternalCPU, std::nullopt},
        {kController, kMidiControllerVST3CtrlModWheel, 11},
        {kController, kMidiControllerVST3CtrlSustenutoOnOff, Internal(3)},
        {kController, kMidiControllerVST3PitchBend, std::nullopt},
    };
    for (const Case& c : cases)
    {
        for (unsigned slot = 0; slot < 3; ++slot)
        {
            SCOPED_TRACE(testing::Message() << "list " << c.list << " position " << c.position << " slot " << slot);
            std::optional<std::uint32_t> id;
            switch (c.list)
            {
            case kGeneral:
                id = table.GetGeneralParamId(slot, c.position);
                break;
            case kVst:
                id = table.GetReservedVstParamId(slot, c.position);
                break;
            case kInternal:
                id = table.GetReservedInternalParamId(slot, c.position);
                break;
            case kController:
                id = table.GetMidiControllerParamIdInSet(table.GetReadSet(), slot, c.position);
                break;
            }
            if (!c.slot0Id)
            {
                EXPECT_FALSE(id);
                continue;
            }
            ASSERT_TRUE(id);
            EXPECT_EQ(*id, *c.slot0Id + slot * kParamIdSlotStride);
            EXPECT_EQ(GetParamIdSlot(*id), slot);
        }
    }
}

TEST(ReservedParamIdTable, OutOfRangeReadsGiveNoValue)
{
    const Instruments& instruments = GetInstruments();
    ReservedParamIdTable table;
    for (std::uint32_t slot = 0; slot < 3; ++slot)
        table.FillSlot(instruments.mA, ReservedParamIdTable::kCurrentSet, slot);
    ASSERT_TRUE(table.GetGeneralParamId(2, kGeneralMono));

    EXPECT_FALSE(table.GetGeneralParamId(3, kGeneralMono));
    EXPECT_FALSE(table.GetReservedVstParamId(3, kReservedVstMPEPitchBend0));
    EXPECT_FALSE(table.GetReservedInternalParamId(3, kReservedInternalMapped0));
    EXPECT_FALSE(table.GetMidiControllerParamIdInSet(table.GetReadSet(), 3, kMidiControllerVST3CtrlModWheel));
    EXPECT_FALSE(table.GetGeneralParamId(0xFFFFFFFFu, 0));
    EXPECT_FALSE(table.GetGeneralParamId(0, 51));
    EXPECT_FALSE(table.GetReservedVstParamId(0, 22));
    EXPECT_FALSE(table.GetReservedInternalParamId(0, 19));
    EXPECT_FALSE(table.GetMidiControllerParamIdInSet(table.GetReadSet(), 0, 14));
    EXPECT_FALSE(table.GetMidiControllerParamIdInSet(2, 0, kMidiControllerVST3CtrlModWheel));

    // A slot or set past the last is refused without touching the others.
    table.FillSlot(0, ReservedParamIdTable::kCurrentSet, 3);
    table.FillSlot(0, 2, 0);
    table.SwapSlot(3, true);
    for (unsigned slot = 0; slot < 3; ++slot)
        EXPECT_TRUE(table.GetGeneralParamId(slot, kGeneralMono));
}

TEST(ReservedParamIdTable, EmptyOrUnknownInstrumentClearsOnlyThatSlot)
{
    const Instruments& instruments = GetInstruments();
    struct Case
    {
        const char* what;
        std::uint32_t instrument;
    };
    const Case cases[] = {
        {"no instrument", 0u},
        {"unknown instrument", kUnknownInstrument},
        {"instrument without the names", instruments.mWithoutNames},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ReservedParamIdTable table;
        for (std::uint32_t slot = 0; slot < 3; ++slot)
            table.FillSlot(instruments.mA, ReservedParamIdTable::kCurrentSet, slot);
        table.FillSlot(instruments.mA, ReservedParamIdTable::kSecondSet, 1);

        table.FillSlot(c.instrument, ReservedParamIdTable::kCurrentSet, 1);
        EXPECT_FALSE(table.GetGeneralParamId(1, kGeneralMono));
        EXPECT_FALSE(table.GetReservedVstParamId(1, kReservedVstMPEPitchBend0));
        EXPECT_FALSE(table.GetReservedInternalParamId(1, kReservedInternalMapped0));
        EXPECT_FALSE(table.GetMidiControllerParamIdInSet(table.GetReadSet(), 1, kMidiControllerVST3CtrlModWheel));
        EXPECT_EQ(table.GetGeneralParamId(0, kGeneralMono), 7u);
        EXPECT_EQ(table.GetMidiControllerParamIdInSet(table.GetReadSet(), 0, kMidiControllerVST3CtrlModWheel), 11u);
        EXPECT_EQ(table.GetGeneralParamId(2, kGeneralMono), 2000007u);
        // The second set is another table.
        EXPECT_EQ(
            table.GetMidiControllerParamIdInSet(ReservedParamIdTable::kSecondSet, 1, kMidiControllerVST3CtrlModWheel),
            1000011u);
    }
}

TEST(ReservedParamIdTable, SwapSlotExchangesTheSlotsRowsOfBothSets)
{
    const Instruments& instruments = GetInstruments();
    ReservedParamIdTable table;
    for (std::uint32_t slot = 0; slot < 3; ++slot)
        table.FillSlot(instruments.mA, ReservedParamIdTable::kCurrentSet, slot);
    table.FillSlot(instruments.mB, ReservedParamIdTable::kSecondSet, 1);

    table.SwapSlot(1, false);
    EXPECT_EQ(table.GetGeneralParamId(1, kGeneralMono), 1000007u);

    table.SwapSlot(1, true);
    EXPECT_EQ(table.GetGeneralParamId(1, kGeneralMono), 1000001u);
    EXPECT_EQ(table.GetGeneralParamId(1, kGeneralKeyboardNote1), 1000000u);
    EXPECT_FALSE(table.GetReservedVstParamId(1, kReservedVstMPEPitchBend0));
    EXPECT_EQ(table.GetReservedInternalParamId(1, kReservedInternalCPU), Internal(1000000u));
    EXPECT_FALSE(table.GetMidiControllerParamIdInSet(table.GetReadSet(), 1, kMidiControllerVST3CtrlModWheel));
    EXPECT_EQ(table.GetMidiControllerParamIdInSet(ReservedParamIdTable::kSecondSet, 1, kMidiControllerVST3CtrlModWheel),
              1000011u);
    // The other slots stay.
    EXPECT_EQ(table.GetGeneralParamId(0, kGeneralMono), 7u);
    EXPECT_EQ(table.GetGeneralParamId(2, kGeneralMono), 2000007u);

    table.SwapSlot(1, true);
    EXPECT_EQ(table.GetGeneralParamId(1, kGeneralMono), 1000007u);
    EXPECT_EQ(table.GetMidiControllerParamIdInSet(table.GetReadSet(), 1, kMidiControllerVST3CtrlModWheel), 1000011u);
}

TEST(ReservedParamIdTable, AlternateStateModeReadsTheSecondSetOnThatThreadOnly)
{
    const Instruments& instruments = GetInstruments();
    TestComponent component;
    ReservedParamIdTable table(&component);
    table.FillSlot(instruments.mA, ReservedParamIdTable::kCurrentSet, 0);
    table.FillSlot(instruments.mB, ReservedParamIdTable::kSecondSet, 0);

    std::optional<std::uint32_t> alternateMono, alternateCpu, alternateKeyboard;
    std::thread preparing([&] {
        TestComponent::tAlternate = true;
        alternateMono = table.GetGeneralParamId(0, kGeneralMono);
        alternateKeyboard = table.GetGeneralParamId(0, kGeneralKeyboardNote1);
        alternateCpu = table.GetReservedInternalParamId(0, kReservedInternalCPU);
    });
    preparing.join();
    EXPECT_EQ(alternateMono, 1u);
    EXPECT_EQ(alternateKeyboard, 0u);
    EXPECT_EQ(alternateCpu, Internal(0));

    // This thread still reads the current set.
    EXPECT_EQ(table.GetGeneralParamId(0, kGeneralMono), 7u);
    EXPECT_FALSE(table.GetGeneralParamId(0, kGeneralKeyboardNote1));
    EXPECT_FALSE(table.GetReservedInternalParamId(0, kReservedInternalCPU));

    // Without a component the current set is read.
    ReservedParamIdTable plain;
    plain.FillSlot(instruments.mA, ReservedParamIdTable::kCurrentSet, 0);
    plain.FillSlot(instruments.mB, ReservedParamIdTable::kSecondSet, 0);
    TestComponent::tAlternate = true;
    EXPECT_EQ(plain.GetGeneralParamId(0, kGeneralMono), 7u);
    EXPECT_EQ(table.GetGeneralParamId(0, kGeneralMono), 1u);
    TestComponent::tAlternate = false;
}

namespace
{
// The route of the slot under key, or null.
const SlotControllerRoute* FindRoute(const SlotControllerRouting& routing, std::uint32_t key, int slot)
{
    const auto [first, last] = Inside(routing).GetRoutes().equal_range(key);
    for (auto it = first; it != last; ++it)
    {
        if (it->second.mSlot == slot)
            return &it->second;
    }
    return nullptr;
}

// Slot 0 declares the host's controllers and their transfer switches; slots
// 1 and 2 hold their own controller and panic parameters.
struct RoutingSetUp
{
    RoutingSetUp()
    {
        mComponent.SetSlotInstrument(0, mSlot0);
        mComponent.SetSlotInstrument(1, mSlot1);
        mComponent.SetSlotInstrument(2, mSlot2);
        for (std::uint32_t slot = 0; slot < 3; ++slot)
            mTable.FillSlot(mComponent.GetSlotInstrumentId(slot), ReservedParamIdTable::kCurrentSet, slot);
    }

    std::uint32_t mSlot0 =
        MakeInstrument({"Panic", "VST3_CtrlModWheel", "OnlySlot2_VST3_CtrlBreath", "SlotTransfer1_VST3_CtrlModWheel",
                        "SlotTransfer2_VST3_CtrlBreath", "OnlySlot1_VST3_CtrlModWheel"},
                       {});
    std::uint32_t mSlot1 = MakeInstrument({"x0", "x1", "VST3_CtrlModWheel"}, {"Panic"});
    std::uint32_t mSlot2 = MakeInstrument({"Panic", "VST3_CtrlBreath"}, {});
    TestComponent mComponent;
    ReservedParamIdTable mTable{&mComponent};
    SlotControllerRouting mRouting;
};
} // namespace

TEST(SlotControllerRouting, BuiltOnceFromSlot0)
{
    RoutingSetUp setUp;
    setUp.mRouting.RefreshSlot(1, setUp.mComponent, setUp.mTable);
    const SlotControllerRouting& routing = setUp.mRouting;
    EXPECT_EQ(Inside(routing).GetRoutes().size(), 6u);

    struct Case
    {
        std::uint32_t key;
        int slot;
        int position;
        bool isController;
        std::optional<std::uint32_t> transfer;
    };
    const Case cases[] = {
        {0, 1, 0, false, std::nullopt}, // Panic
        {0, 2, 0, false, std::nullopt},
        {1, 1, kMidiControllerVST3CtrlModWheel, true, 3u},
        {1, 2, kMidiControllerVST3CtrlModWheel, true, std::nullopt},
        {5, 1, kMidiControllerVST3CtrlModWheel, true, 3u}, // OnlySlot1_
        {2, 2, kMidiControllerVST3CtrlBreath, true, 4u},   // OnlySlot2_
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "key " << c.key << " slot " << c.slot);
        const SlotControllerRoute* route = FindRoute(routing, c.key, c.slot);
        ASSERT_NE(route, nullptr);
        EXPECT_EQ(route->mPosition, c.position);
        EXPECT_EQ(route->mIsController, c.isController);
        EXPECT_EQ(route->mTransferParamId, c.transfer);
    }
    EXPECT_EQ(FindRoute(routing, 5, 2), nullptr);
    EXPECT_EQ(FindRoute(routing, 2, 1), nullptr);

    // Another instrument in slot 0 does not rebuild the map.
    const std::uint32_t other = MakeInstrument({"VST3_PitchBend"}, {});
    setUp.mComponent.SetSlotInstrument(0, other);
    setUp.mRouting.RefreshSlot(2, setUp.mComponent, setUp.mTable);
    EXPECT_EQ(Inside(routing).GetRoutes().size(), 6u);
    EXPECT_EQ(Inside(routing).GetRoutes().count(0), 2u);
}

TEST(SlotControllerRouting, RefreshGivesTheSlotsTargets)
{
    RoutingSetUp setUp;
    SlotControllerRouting& routing = setUp.mRouting;
    routing.RefreshSlot(1, setUp.mComponent, setUp.mTable);

    EXPECT_EQ(FindRoute(routing, 0, 1)->mTarget, Internal(1000000u)); // slot 1's Panic is internal
    EXPECT_EQ(FindRoute(routing, 1, 1)->mTarget, 1000002u);
    EXPECT_EQ(FindRoute(routing, 5, 1)->mTarget, 1000002u);
    // Slot 2 is not refreshed yet.
    EXPECT_FALSE(FindRoute(routing, 0, 2)->mTarget);
    EXPECT_FALSE(FindRoute(routing, 2, 2)->mTarget);

    routing.RefreshSlot(2, setUp.mComponent, setUp.mTable);
    EXPECT_EQ(FindRoute(routing, 0, 2)->mTarget, 2000000u);
    EXPECT_EQ(FindRoute(routing, 2, 2)->mTarget, 2000001u);
    EXPECT_FALSE(FindRoute(routing, 1, 2)->mTarget); // slot 2 has no mod wheel

    // An inactive slot loses its targets; the other keeps them.
    setUp.mComponent.mInactive[1] = true;
    routing.RefreshSlot(1, setUp.mComponent, setUp.mTable);
    for (const std::uint32_t key : {0u, 1u, 5u})
        EXPECT_FALSE(FindRoute(routing, key, 1)->mTarget) << key;
    EXPECT_EQ(FindRoute(routing, 0, 2)->mTarget, 2000000u);

    // Emptying slot 2: its rows are cleared, and so are its targets.
    setUp.mComponent.SetSlotInstrument(2, 0);
    setUp.mTable.FillSlot(0, ReservedParamIdTable::kCurrentSet, 2);
    routing.RefreshSlot(2, setUp.mComponent, setUp.mTable);
    EXPECT_FALSE(FindRoute(routing, 0, 2)->mTarget);
    EXPECT_FALSE(FindRoute(routing, 2, 2)->mTarget);
}

TEST(SlotControllerRouting, NothingToRouteWithoutSlot0Names)
{
    const Instruments& instruments = GetInstruments();
    TestComponent component;
    ReservedParamIdTable table(&component);
    SlotControllerRouting routing;
    routing.RefreshSlot(1, component, table); // no instrument in slot 0
    EXPECT_TRUE(Inside(routing).GetRoutes().empty());
    component.SetSlotInstrument(0, instruments.mWithoutNames);
    component.SetSlotInstrument(1, instruments.mB);
    routing.RefreshSlot(1, component, table);
    EXPECT_TRUE(Inside(routing).GetRoutes().empty());
}
