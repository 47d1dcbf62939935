/*
 * Drives BaseController without a real host: parameter lookup, buses, processing set-up, start and
 * end of life, and the output soft clipper. Fixture tests share a component whose slots 0 and 1
 * carry one built-in instrument description, while slot 2 stays empty to stand for a missing slot.
 * The other component tests create their own BaseController and end it with release(), whose
 * result of 0 shows that no reference is left. Lifecycle tests follow a fixed order: resources
 * folder or file name first, then FindInstrumentFiles, initialize, terminate and release. Small
 * subclasses and recording listeners inject faults or capture what the component reports.
 */
#include "basictools/Resources.h"
#include "basictools/tests/LogTestSupport.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/tests/Inside.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/BaseControllerInternals.h"
#include "wrapperlib/src/VST3/tests/FakeComponent.h"
#include "wrapperlib/src/VST3/tests/Inside.h"
#include "wrapperlib/src/VST3/tests/LockedLog.h"
#include "wrapperlib/src/VST3/tests/ProductContent.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace Veloran::WrapperLib
{
namespace
{
using Testing::InstrumentDescBuilder;

// A component whose slots hold test instruments instead of the product's
// description.
class ComponentTest : public ::testing::Test
{
protected:
    // The order of the Add calls matters, because the tests address parameters by their position
    // in the list: Vst0 to Vst3 take ids 0 to 3 and "Panic" takes 4. Inserting a parameter before
    // these shifts the literal ids used below.
    void SetUp() override
    {
        mInstrument = InstrumentDescBuilder::CreateInstrument();
        InstrumentDescBuilder builder(InstrumentDescBuilder::Get(mInstrument));
        // Defaults are index times 0.25, so Vst2 reads 0.5 and Vst3 reads 0.75, which lets a test
        // tell from the value alone which parameter answered.
        for (int i = 0; i < 4; ++i)
            builder.AddContinuous("Vst" + std::to_string(i), 0.25f * static_cast<float>(i));
        // The trailing true puts the parameter in the internal list, which is numbered separately
        // from 0x80000000. Int3 therefore has id 0x80000003 and default 0.3.
        for (int i = 0; i < 6; ++i)
            builder.AddContinuous("Int" + std::to_string(i), 0.1f * static_cast<float>(i), true);
        // The one parameter here that holds bytes and not a float, for the reads that must tell
        // the two apart.
        builder.AddData("Data", {1, 2, 3}, true);
        builder.AddContinuous("MultiCore", 0.0f, true);
        for (int i = 1; i <= 64; ++i)
            builder.AddContinuous("KeyboardNote" + std::to_string(i), 0.0f, true);
        builder.AddContinuous("Panic", 0.0f);
        mComponent = new BaseController();
        // Both slots use the same description, so an id of slot 1 differs from its twin in slot 0
        // only by the slot offset. Slots from 2 upwards get no parameters, and tests rely on that.
        for (std::uint32_t slot : {0u, 1u})
        {
            Inside(*mComponent).SetSlotInstrumentId(slot, mInstrument);
            ASSERT_TRUE(mComponent->CreateSlotParameters(slot));
        }
    }
    void TearDown() override
    {
        // Runs over every slot, including those that were not filled and slot 1 when a test has
        // already released it, so releasing an empty slot has to be harmless.
        for (std::uint32_t slot = 0; slot < kSlotCount; ++slot)
            mComponent->ReleaseSlotParameters(slot);
        // The fixture holds the only reference, so a result other than 0 means that something kept
        // the component alive.
        EXPECT_EQ(mComponent->release(), 0u);
    }
    // Asks the description for an id by name, for parameters whose position would be tedious to
    // count by hand, such as "Data" or the keyboard notes.
    ParamId Id(const std::string& name, std::uint32_t slot = 0)
    {
        return InstrumentDescBuilder(InstrumentDescBuilder::Get(mInstrument)).IdOf(name, slot);
    }

    // Owned by reference count: created in SetUp with one reference, which TearDown gives back.
    // Objects local to a test body die before that, so they must be detached from the component
    // first.
    BaseController* mComponent = nullptr;
    std::uint32_t mInstrument = 0;
};
} // namespace

// An id is built from the list, the slot and the position: 0x80000000 for the internal list, plus
// slot times 1000000, plus the index. So 1000003 is slot 1, index 3, which is "Vst3".
TEST_F(ComponentTest, IdsAddressSlotAndList)
{
    ParamInterface* internal5 = mComponent->FindParamInterface(0x80000005u);
    ASSERT_NE(internal5, nullptr);
    EXPECT_EQ(internal5->GetName(), "Int5");
    ParamInterface* slot1Vst3 = mComponent->FindParamInterface(1000003u);
    ASSERT_NE(slot1Vst3, nullptr);
    EXPECT_EQ(slot1Vst3->GetName(), "Vst3");
    EXPECT_EQ(slot1Vst3->GetId(), 1000003u);
    // Three ways to miss: slot 3 has no parameters, index 5 is one past "Panic" at 4, and slot 2
    // was left empty. A miss gives a null pointer, whereas GetParamInterface throws.
    EXPECT_EQ(mComponent->FindParamInterface(3000000u), nullptr);
    EXPECT_EQ(mComponent->FindParamInterface(5u), nullptr);
    EXPECT_EQ(mComponent->FindParamInterface(2000000u), nullptr);
    // Four plus "Panic".
    EXPECT_EQ(mComponent->getParameterCount(), 5);
}

TEST_F(ComponentTest, ValueReads)
{
    // The value -1 means that there is no float to read. It covers unknown ids as well as "Data",
    // which exists but holds bytes. The found rows return the defaults from SetUp, for example
    // 0x80000002 is Int2 with 0.1 * 2 = 0.2.
    const struct
    {
        ParamId mId;
        float mExpected;
    } cases[] = {{0xFFFFFFFFu, -1.0f},
                 {3000000u, -1.0f},
                 {2u, 0.5f},
                 {1000003u, 0.75f},
                 {0x80000002u, 0.2f},
                 {Id("Data"), -1.0f},
                 {0x80000000u + 999999u, -1.0f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(mComponent->GetParamValue(c.mId), c.mExpected) << c.mId;
    // Starts as true so that the two outcomes differ: it is still true after the unknown id, and
    // false after a parameter that was found.
    bool mark = true;
    EXPECT_FLOAT_EQ(mComponent->GetParamValueAndMark(0xFFFFFFFFu, mark), -1.0f);
    EXPECT_TRUE(mark);
    EXPECT_FLOAT_EQ(mComponent->GetParamValueAndMark(2u, mark), 0.5f);
    EXPECT_FALSE(mark);
}

TEST_F(ComponentTest, ParamDataReadsInternalParameters)
{
    // A value no parameter here has, so the check for 4 proves that the call wrote the size.
    std::uint64_t size = 99;
    const std::uint8_t* data = nullptr;
    bool mark = true;
    mComponent->GetParamData(0x80000003u, size, data, mark);
    ASSERT_EQ(size, 4u);
    ASSERT_NE(data, nullptr);
    float value = 0.0f;
    // A float parameter is handed out as its four raw bytes. They are copied out because a byte
    // pointer gives no promise of float alignment.
    std::memcpy(&value, data, sizeof value);
    EXPECT_FLOAT_EQ(value, 0.3f);
    EXPECT_FALSE(mark);
    // Internal parameter 4 of slot 1.
    mComponent->GetParamDataOnly(0x80000000u + 1000000u + 4u, size, data);
    ASSERT_EQ(size, 4u);
    std::memcpy(&value, data, sizeof value);
    EXPECT_FLOAT_EQ(value, 0.4f);
    // A data parameter returns its own bytes and length: three bytes, the last of them 3.
    mComponent->GetParamDataOnly(Id("Data"), size, data);
    ASSERT_EQ(size, 3u);
    EXPECT_EQ(data[2], 3);
    // Size and pointer still hold the result for "Data" when the loop starts, so 0 and null show
    // that a miss clears them and leaves no stale pointer behind.
    for (ParamId missing : {0xFFFFFFFFu, 0x80000000u + 5000u, 3000000u})
    {
        mComponent->GetParamData(missing, size, data, mark);
        EXPECT_EQ(size, 0u);
        EXPECT_EQ(data, nullptr);
        EXPECT_FALSE(mark);
    }
}

// Reserved parameters are found through the names in the slot's description. An empty result
// stands both for a slot without parameters (slot 2) and for a reserved parameter the description
// does not have.
TEST_F(ComponentTest, ReservedIdsAndRegistrations)
{
    EXPECT_EQ(mComponent->GetGeneralParamIdInTable(0, 0, kGeneralKeyboardNote1), Id("KeyboardNote1"));
    EXPECT_EQ(mComponent->GetGeneralParamIdInTable(0, 1, kGeneralMultiCore), Id("MultiCore", 1));
    EXPECT_EQ(mComponent->GetGeneralParamIdInTable(0, 2, kGeneralMultiCore), std::nullopt);
    EXPECT_EQ(mComponent->GetGeneralParamIdInTable(0, 0, kGeneralPresetLoading), std::nullopt);
    mComponent->RegisterReservedListeners();
    // 64 keyboard notes of the 128 the range names, and "MultiCore".
    EXPECT_EQ(Inside(*mComponent).GetOwnListenedIds().size(), 65u);
    EXPECT_EQ(Inside(Inside(*mComponent).GetParameterNotifier()).GetNbListeners(Id("KeyboardNote64")), 1u);
    EXPECT_EQ(Inside(Inside(*mComponent).GetParameterNotifier()).GetNbListeners(Id("MultiCore")), 1u);
    // Once the slot's parameters are gone, an id that resolved a moment ago must no longer be
    // handed out.
    mComponent->ReleaseSlotParameters(1);
    EXPECT_EQ(mComponent->GetGeneralParamIdInTable(0, 1, kGeneralMultiCore), std::nullopt);
}

// These queries take an instrument id and read the description itself. That is why parameters
// added after the slots were built are found here.
TEST_F(ComponentTest, NamedParameterFlags)
{
    InstrumentDescBuilder builder(InstrumentDescBuilder::Get(mInstrument));
    builder.AddContinuous("PresetOnly", 0.7f).mFlags = kParamFlagSavedInPreset;
    // Same preset flag as "PresetOnly" with the macro flag beside it. The extra flag is enough to
    // make the "preset only" question answer false.
    builder.AddContinuous("MacroOnly", 0.7f).mFlags =
        kParamFlagSavedInPreset | kParamFlagSavedInPresetIfUserChangeMacro;
    builder.AddContinuous("Reset", 0.1f).mFlags =
        kParamFlagResetOnLoad | kParamFlagOptimizeSave | kParamFlagSavedInState;
    // Lies outside the defaults used here, so a successful query visibly replaces it with the
    // parameter's default, 0.7 for "PresetOnly".
    float out = -5.0f;
    EXPECT_TRUE(mComponent->IsNamedParamSavedInPresetOnly("PresetOnly", out, mInstrument));
    EXPECT_FLOAT_EQ(out, 0.7f);
    EXPECT_FALSE(mComponent->IsNamedParamSavedInPresetOnly("MacroOnly", out, mInstrument));
    EXPECT_TRUE(mComponent->IsNamedParamResetOnLoad("Reset", mInstrument));
    EXPECT_TRUE(mComponent->IsNamedParamOptimizeSave("Reset", out, mInstrument));
    EXPECT_TRUE(mComponent->IsNamedParamSavedInState("Reset", out, mInstrument));
    EXPECT_FLOAT_EQ(out, 0.1f);
    // Set back to the marker because the query for an unknown name must leave the output as it
    // was, not zero it.
    out = -5.0f;
    EXPECT_FALSE(mComponent->IsNamedParamSavedInState("Nothing", out, mInstrument));
    EXPECT_FLOAT_EQ(out, -5.0f);
    // The description has only "Vst2", so the lookup has to see through the "_Slot1_" prefix. The
    // next check uses the plain name with instrument id 0, the value of a slot with no instrument,
    // and must find nothing.
    EXPECT_TRUE(mComponent->HasParamNamed("_Slot1_Vst2", mInstrument));
    EXPECT_FALSE(mComponent->HasParamNamed("Vst2", 0));
}

// IsProcessCalled only looks at the mark, while TakeProcessCalled returns it and clears it. Hence
// true, true, then false after a single block.
TEST_F(ComponentTest, ProcessCalledIsTakenOnce)
{
    EXPECT_FALSE(mComponent->TakeProcessCalled());
    // Zeroed data means no samples and no buses. Such an empty block must still succeed and count
    // as a call.
    Steinberg::Vst::ProcessData data{};
    EXPECT_EQ(mComponent->process(data), Steinberg::kResultOk);
    EXPECT_TRUE(mComponent->IsProcessCalled());
    EXPECT_TRUE(mComponent->TakeProcessCalled());
    EXPECT_FALSE(mComponent->TakeProcessCalled());
}

TEST_F(ComponentTest, LoadingFlags)
{
    EXPECT_FALSE(mComponent->IsAnythingLoading());
    mComponent->SetGuiBuilding(true);
    EXPECT_TRUE(mComponent->IsAnythingLoading());
    mComponent->SetGuiBuilding(false);
    EXPECT_FALSE(mComponent->IsAnythingLoading());
}

// The loading state is gathered from the slot records, and only the primary record of a slot
// counts. The alternate record may be marked while it is being prepared without making the
// component look busy.
TEST_F(ComponentTest, TheSlotRecordsBuildingMarkMakesTheComponentLoading)
{
    mComponent->SetGuiBuilding(true);
    EXPECT_TRUE(mComponent->GetSlotRecord(0)->mGuiBuilding) << "the whole GUI marks slot 0's record";
    mComponent->SetGuiBuilding(false);

    // Slot 2 is included although it has no parameters: its records exist all the same.
    for (std::uint32_t slot = 0; slot < 3; ++slot)
    {
        SCOPED_TRACE(slot);
        SlotRecord& primary = *mComponent->GetSlotRecord(slot);
        SlotRecord& alternate = *mComponent->GetSlotRecord(slot, IProcessController::kAlternateTable);
        alternate.mGuiBuilding = true;
        EXPECT_FALSE(mComponent->IsBuildingSlotView(slot)) << "a record being prepared does not count";
        EXPECT_FALSE(mComponent->IsAnythingLoading());
        // Marks are cleared before the next step because IsAnythingLoading looks across the slots,
        // so one left set would hide the effect of the next.
        alternate.mGuiBuilding = false;

        primary.mGuiBuilding = true;
        EXPECT_TRUE(mComponent->IsBuildingSlotView(slot));
        EXPECT_TRUE(mComponent->IsAnySlotViewBuilding());
        EXPECT_TRUE(mComponent->IsAnythingLoading());
        primary.mGuiBuilding = false;
        EXPECT_FALSE(mComponent->IsAnythingLoading());
    }
}

// Several host numbers share a family, for example 22, 24 and 27 all give 4. Family 0 is also the
// answer for numbers without a family of their own, such as 10, 14 and 28.
TEST(ComponentHelpers, HostFamilyCodes)
{
    const struct
    {
        int mHost;
        int mFamily;
    } cases[] = {{1, 1},  {4, 1},  {5, 0},  {7, 2},  {15, 3},  {22, 4}, {24, 4}, {27, 4}, {11, 5}, {12, 5},
                 {38, 6}, {13, 7}, {18, 8}, {16, 9}, {21, 10}, {0, 0},  {10, 0}, {14, 0}, {28, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(HostFamilyFromHostNumber(c.mHost), c.mFamily) << c.mHost;
}

// A named item's position is the descriptor's position of that item, as the
// hardware controller and the standalone application's ports choose theirs.
TEST(ComponentHelpers, ItemPositionIsTheDescriptorsPositionOfTheItem)
{
    InstrumentParamDesc descriptions;
    const struct
    {
        std::vector<std::string> mItems;
        std::string mItem;
        // Index divided by the last index, so "Pad" in a list of three is 1 / 2 = 0.5. A single
        // item gives 0 where the division would be 0 / 0. The match is case sensitive, and a
        // repeated name takes its first place: "A" gives 0, not 1.
        std::optional<float> mPosition;
    } cases[] = {
        {{"None", "Pad", "Keys"}, "None", 0.0f},
        {{"None", "Pad", "Keys"}, "Pad", 0.5f},
        {{"None", "Pad", "Keys"}, "Keys", 1.0f},
        {{"Only"}, "Only", 0.0f},
        {{"None", "Pad", "Keys"}, "pad", std::nullopt},
        {{}, "None", std::nullopt},
        {{"A", "B", "A"}, "A", 0.0f},
    };
    for (const auto& c : cases)
    {
        ParameterDescriptor descriptor;
        // For the empty row the descriptor keeps no item list at all, which covers a parameter
        // that is not a list.
        if (!c.mItems.empty())
            descriptor.CreateItemList(descriptions).mItems = c.mItems;
        EXPECT_EQ(BaseController::FindItemPosition(descriptor, c.mItem), c.mPosition)
            << c.mItem << " of " << c.mItems.size();
    }
}

// The value is mA + mX * (mB - mA), moved half a step away from zero and then cut to an integer.
// For 0.5 in 0 to 127 that is 63.5 + 0.5 = 64; for 0.374 in 0 to 4 it is 1.496 + 0.5, cut to 1.
TEST(ComponentHelpers, MapUnitToIntRangeRoundsHalvesAwayFromZero)
{
    const struct
    {
        float mX;
        int mA;
        int mB;
        // The result is not held within mA and mB: 1e30 gives 2147483520, the largest float that
        // still fits a 32-bit int. NaN and infinity fall back to the lower bound, 3, as converting
        // them to int would be undefined.
        int mExpected;
    } cases[] = {
        {0.5f, 0, 127, 64},
        {64.0f / 127.0f, 0, 127, 64},
        {1.0f, 0, 4, 4},
        {0.374f, 0, 4, 1},
        {0.0f, -64, 63, -64},
        // -0.5 goes down, away from zero.
        {0.5f, -64, 63, -1},
        // The half is added in single precision before the truncation.
        {0.49999997f, 0, 1, 1},
        {std::numeric_limits<float>::quiet_NaN(), 3, 10, 3},
        {std::numeric_limits<float>::infinity(), 3, 10, 3},
        {1e30f, 0, 127, 2147483520},
        {-1e30f, 0, 127, -2147483520},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ComponentInternals::MapUnitToIntRange(c.mX, c.mA, c.mB), c.mExpected)
            << c.mX << " " << c.mA << " " << c.mB;
}

// The GUI list belongs to the process, not to a component, so its part of the test checks for an
// empty list first and leaves it empty at the end.
TEST(ComponentHelpers, ModuleNameAndGuiList)
{
    EXPECT_EQ(ModuleBaseName("/a/b/libfoo.so"), "foo.so");
    // Only a "lib" at the very start of the file name is dropped; one in the middle belongs to the
    // name.
    EXPECT_EQ(ModuleBaseName("/a/b/mylibfoo.so"), "mylibfoo.so");
    EXPECT_EQ(ModuleBaseName("corvanedorer_vst3.so"), "corvanedorer_vst3.so");
    EXPECT_EQ(GuiListCapacityFor(1), 8u);
    // A count of 8 already asks for 16, so the capacity stays above the count and there is room
    // for one more entry.
    EXPECT_EQ(GuiListCapacityFor(8), 16u);
    EXPECT_EQ(GuiListCapacityFor(20), 32u);

    // Counts and logged numbers below are absolute, so an entry left by an earlier test would make
    // them meaningless. The test stops here in that case.
    ASSERT_EQ(TestAccess<GuiInstanceList>::GetGuiInstanceCount(), 0u);
    // Colours are turned off because the checks search for plain text, including the level column.
    Testing::LockedLog log("LogInRelease 1\nLogOutputColors 0\ngui debug\n");
    // Only the addresses matter; they act as two different GUI users.
    int a = 0;
    int b = 0;
    RegisterGuiInstance(&a);
    RegisterGuiInstance(&b);
    // The same address may register twice and then counts twice. Each unregister of it takes away
    // one entry, so the count goes 3, 2, 1, 0.
    RegisterGuiInstance(&a);
    EXPECT_EQ(TestAccess<GuiInstanceList>::GetGuiInstanceCount(), 3u);
    UnregisterGuiInstance(&a);
    EXPECT_EQ(TestAccess<GuiInstanceList>::GetGuiInstanceCount(), 2u);
    UnregisterGuiInstance(&a);
    UnregisterGuiInstance(&b);
    // The address is no longer in the list. The count must stay at 0 and not wrap, and no further
    // error line may appear.
    UnregisterGuiInstance(&b);
    EXPECT_EQ(TestAccess<GuiInstanceList>::GetGuiInstanceCount(), 0u);
    // The first and the last user are notices; every user starting or ending
    // beside others is logged as an error line, with the others' count.
    const std::string text = log.Text();
    for (const char* expected :
         {"| notice  | JUCE INITIALIZE GUI\n", "| error   | JUCE already initialized, 1 running.\n",
          "| error   | JUCE already initialized, 2 running.\n", "| error   | JUCE shutdowned asked, still 2 running.\n",
          "| error   | JUCE shutdowned asked, still 1 running.\n", "| notice  | JUCE SHUTDOWN GUI 0 instance\n"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    // Finding the expected lines cannot show that there are no others, so the error lines are
    // counted: two starts and two ends beside other users make 4.
    std::size_t errors = 0;
    for (std::size_t at = text.find("| error"); at != std::string::npos; at = text.find("| error", at + 1))
        ++errors;
    EXPECT_EQ(errors, 4u) << text;
}

TEST(ComponentHelpers, HostNameTestsAndLivingCount)
{
    // Compared as a difference, because components created elsewhere in the process may still be
    // alive.
    const int before = BaseController::GetLivingCount();
    auto* component = new BaseController();
    EXPECT_EQ(BaseController::GetLivingCount(), before + 1);
    EXPECT_TRUE(component->IsPlainHost());
    EXPECT_EQ(component->GetSlotInstrumentId(0), 0u);
    // Before initialize: no host context, no parameters.
    EXPECT_EQ(component->getParameterCount(), 0);
    EXPECT_FLOAT_EQ(component->GetParamValue(0), -1.0f);
    // The object starts with one reference, so this call deletes it, and the living count must
    // drop at once.
    EXPECT_EQ(component->release(), 0u);
    EXPECT_EQ(BaseController::GetLivingCount(), before);
}

// Set-up without an engine host yet, and with a sample size it cannot take:
// each says what it could not do, after the entry trace.
TEST(ComponentHelpers, SetupProcessingSaysWhatItCouldNotSetUp)
{
    using namespace Steinberg::Vst;
    const struct
    {
        Steinberg::int32 mSampleSize;
        Steinberg::tresult mResult;
        // A missing mixer is only logged and the call still succeeds, because a host may set up
        // processing before the engine is there. The 64-bit sample size is a real refusal and
        // returns kResultFalse.
        const char* mText;
    } cases[] = {
        {kSample32, Steinberg::kResultOk, "No plugin mixer at this stage \n"},
        {kSample64, Steinberg::kResultFalse, "AudioEffect::setupProcessing failed \n"},
    };
    // The prefix that names the logging method. Followed directly by a line break it is the entry
    // trace; followed by text it is the message itself.
    const std::string operation = " [ Veloran::WrapperLib::BaseController::setupProcessing ] ";
    for (const auto& c : cases)
    {
        auto* component = new BaseController();
        // After the component's own log set-up, which reads the resources' configuration.
        Testing::LockedLog log("LogInRelease 1\nLogOutputColors 0\ninit debug\n");
        // In order: process mode, sample size, largest block in samples and sample rate.
        ProcessSetup setup{kRealtime, c.mSampleSize, 512, 48000.0};
        EXPECT_EQ(component->setupProcessing(setup), c.mResult) << c.mText;
        EXPECT_EQ(component->release(), 0u);
        const std::string text = log.Text();
        // Stops after the file name and colon so that moving code within that source file does not
        // break the check.
        EXPECT_NE(text.find("| notice  | BaseControllerProcessing.cpp:"), std::string::npos) << text;
        EXPECT_NE(text.find(operation + "\n"), std::string::npos) << text;
        EXPECT_NE(text.find(operation + c.mText), std::string::npos) << text;
    }
}

// Only stereo first buses are taken, in both directions.
TEST(ComponentHelpers, BusArrangementsOtherThanStereoAreRefused)
{
    using namespace Steinberg::Vst;
    SpeakerArrangement mono = SpeakerArr::kMono;
    SpeakerArrangement stereo = SpeakerArr::kStereo;
    SpeakerArrangement surround = SpeakerArr::k51;
    // Pointers and counts vary independently, so a count of 1 with a null pointer must be refused
    // before it is read. With both counts 0 there is no first bus to object to, and the answer is
    // yes.
    const struct
    {
        SpeakerArrangement* mIn;
        Steinberg::int32 mIns;
        SpeakerArrangement* mOut;
        Steinberg::int32 mOuts;
        Steinberg::tresult mResult;
    } cases[] = {
        {nullptr, 0, &stereo, 1, Steinberg::kResultOk},    {&stereo, 1, &stereo, 1, Steinberg::kResultOk},
        {nullptr, 0, nullptr, 0, Steinberg::kResultOk},    {&mono, 1, &stereo, 1, Steinberg::kResultFalse},
        {nullptr, 0, &mono, 1, Steinberg::kResultFalse},   {nullptr, 0, &surround, 1, Steinberg::kResultFalse},
        {nullptr, 1, &stereo, 1, Steinberg::kResultFalse}, {nullptr, 0, nullptr, 1, Steinberg::kResultFalse},
    };
    auto* component = new BaseController();
    int row = 0;
    for (const auto& c : cases)
        EXPECT_EQ(component->setBusArrangements(c.mIn, c.mIns, c.mOut, c.mOuts), c.mResult) << "row " << row++;
    EXPECT_EQ(component->release(), 0u);
}

// The instrument's buses, then those of the engine's information: a main
// input first and the side chain after it (a block reads them in that order),
// and a host that asks for the arrangements given is answered yes.
TEST(ComponentHelpers, EngineInformationAddsItsBuses)
{
    using namespace Steinberg::Vst;
    // Puts the host name in place directly, without an initialize call, because the type and width
    // of the side chain bus depend on it.
    class OnHost final : public BaseController
    {
    public:
        explicit OnHost(const char* host) { mHostName = host; }
    };
    struct ExpectedBus
    {
        std::u16string mName;
        BusType mType;
        Steinberg::int32 mChannels;
    };
    // A channel count other than 0 only switches a bus on: one channel asked for still gives a
    // stereo bus. The side chain is normally an auxiliary bus. Depending on the host name it can
    // be mono, or a main bus, and for one host it is a main bus only when no main input comes
    // before it.
    const struct
    {
        const char* mHost;
        Steinberg::uint32 mInputs;
        Steinberg::uint32 mSideChain;
        Steinberg::uint8 mMidiOutput;
        std::vector<ExpectedBus> mBuses;
        bool mMidiOut;
        // The answer when the component's own arrangements are passed back. It is kResultFalse
        // only where the first input is the mono side chain.
        Steinberg::tresult mArrangements;
    } cases[] = {
        {"Some Host", 0, 0, 0, {}, false, Steinberg::kResultOk},
        {"Some Host", 2, 2, 1, {{u"Stereo In", kMain, 2}, {u"Sidechain", kAux, 2}}, true, Steinberg::kResultOk},
        {"Some Host", 1, 0, 0, {{u"Stereo In", kMain, 2}}, false, Steinberg::kResultOk},
        {"Some Host", 0, 1, 0, {{u"Sidechain", kAux, 2}}, false, Steinberg::kResultOk},
        {"Some Host", 0, 0, 1, {}, true, Steinberg::kResultOk},
        {"Veloran ROV Ozazera",
         2,
         2,
         0,
         {{u"Stereo In", kMain, 2}, {u"Sidechain", kAux, 1}},
         false,
         Steinberg::kResultOk},
        // Only stereo first inputs are taken.
        {"Veloran ROV Ozazera", 0, 2, 0, {{u"Sidechain", kAux, 1}}, false, Steinberg::kResultFalse},
        {"VST2 Wrapper", 2, 2, 0, {{u"Stereo In", kMain, 2}, {u"Sidechain", kMain, 2}}, false, Steinberg::kResultOk},
        {"VST2 Wrapper", 0, 2, 0, {{u"Sidechain", kMain, 2}}, false, Steinberg::kResultOk},
        {"Standalone Veloran",
         2,
         2,
         0,
         {{u"Stereo In", kMain, 2}, {u"Sidechain", kAux, 2}},
         false,
         Steinberg::kResultOk},
        {"Standalone Veloran", 0, 2, 0, {{u"Sidechain", kMain, 2}}, false, Steinberg::kResultOk},
    };
    int row = 0;
    for (const auto& c : cases)
    {
        auto* component = new OnHost(c.mHost);
        Processor::Info_V5 info;
        info.mOutputChannelCount = 2;
        info.mInputChannelCount = c.mInputs;
        info.mSideChainChannelCount = c.mSideChain;
        info.mMidiOutput = c.mMidiOutput;
        // A second call replaces the first set.
        ComponentInternals::SetBuses(*component, nullptr);
        ComponentInternals::SetBuses(*component, &info);

        BusInfo bus{};
        // SetBuses has run twice by now, so a count of exactly 1 shows that the second call did
        // not add to the buses of the first.
        ASSERT_EQ(component->getBusCount(kEvent, kInput), 1) << "row " << row;
        ASSERT_EQ(component->getBusInfo(kEvent, kInput, 0, bus), Steinberg::kResultTrue) << "row " << row;
        EXPECT_EQ(std::u16string(bus.name), u"Midi In") << "row " << row;
        // An event bus reports no channels here, unlike the audio buses below.
        EXPECT_EQ(bus.channelCount, 0) << "row " << row;
        EXPECT_EQ(bus.busType, kMain) << "row " << row;
        EXPECT_NE(bus.flags & BusInfo::kDefaultActive, 0u) << "row " << row;
        ASSERT_EQ(component->getBusCount(kAudio, kOutput), 1) << "row " << row;
        ASSERT_EQ(component->getBusInfo(kAudio, kOutput, 0, bus), Steinberg::kResultTrue) << "row " << row;
        EXPECT_EQ(std::u16string(bus.name), u"Stereo Out") << "row " << row;
        EXPECT_EQ(bus.channelCount, 2) << "row " << row;

        // An assertion, since the loop below reads bus information by these indices and a wrong
        // count would make its failures misleading.
        ASSERT_EQ(component->getBusCount(kAudio, kInput), static_cast<Steinberg::int32>(c.mBuses.size()))
            << "row " << row;
        // Collects what the component reports for its inputs, to be offered back to it further
        // down as a host would do.
        std::vector<SpeakerArrangement> inputs;
        for (std::size_t i = 0; i < c.mBuses.size(); ++i)
        {
            const auto index = static_cast<Steinberg::int32>(i);
            ASSERT_EQ(component->getBusInfo(kAudio, kInput, index, bus), Steinberg::kResultTrue) << "row " << row;
            EXPECT_EQ(std::u16string(bus.name), c.mBuses[i].mName) << "row " << row;
            EXPECT_EQ(bus.busType, c.mBuses[i].mType) << "row " << row;
            EXPECT_EQ(bus.channelCount, c.mBuses[i].mChannels) << "row " << row;
            EXPECT_NE(bus.flags & BusInfo::kDefaultActive, 0u) << "row " << row;
            SpeakerArrangement arrangement = 0;
            EXPECT_EQ(component->getBusArrangement(kInput, index, arrangement), Steinberg::kResultTrue)
                << "row " << row;
            inputs.push_back(arrangement);
        }

        ASSERT_EQ(component->getBusCount(kEvent, kOutput), c.mMidiOut ? 1 : 0) << "row " << row;
        if (c.mMidiOut)
        {
            ASSERT_EQ(component->getBusInfo(kEvent, kOutput, 0, bus), Steinberg::kResultTrue) << "row " << row;
            EXPECT_EQ(std::u16string(bus.name), u"Midi Out") << "row " << row;
            EXPECT_EQ(bus.channelCount, 0) << "row " << row;
            EXPECT_EQ(bus.busType, kMain) << "row " << row;
        }

        // The host asks for what it was given, the buses stay as they are.
        SpeakerArrangement stereo = SpeakerArr::kStereo;
        // An empty vector may return a pointer that is not null, so the case without inputs passes
        // null explicitly.
        EXPECT_EQ(component->setBusArrangements(inputs.empty() ? nullptr : inputs.data(),
                                                static_cast<Steinberg::int32>(inputs.size()), &stereo, 1),
                  c.mArrangements)
            << "row " << row;
        // The number of inputs stays the same whether the request was accepted or refused.
        EXPECT_EQ(component->getBusCount(kAudio, kInput), static_cast<Steinberg::int32>(c.mBuses.size()))
            << "row " << row;
        EXPECT_EQ(component->release(), 0u) << "row " << row;
        ++row;
    }
}

// A view the host never let go of is reported when the component goes.
TEST(ComponentHelpers, DestroyedWithAViewLeftSaysSo)
{
    // The view is set only in the subclass destructor, so nothing before the base destructor can
    // see or use it.
    class WithView : public BaseController
    {
    public:
        // The base's destructor runs next and finds the view.
        ~WithView() override { mPlugView = mKeptView; }
        Steinberg::IPlugView* mKeptView = nullptr;
    };
    // Supplies an address that is not null and nothing more. There is no view behind it, so the
    // base destructor may compare the pointer but must not call through it.
    int notAView = 0;
    auto* const view = reinterpret_cast<Steinberg::IPlugView*>(&notAView);
    // The run without a view is the control: the report must be absent then, which is why the
    // searches are compared with this flag and not simply expected to succeed.
    for (const bool left : {false, true})
    {
        auto* component = new WithView();
        Testing::LockedLog log("LogInRelease 1\nLogOutputColors 0\ninternal debug\n");
        component->mKeptView = left ? view : nullptr;
        EXPECT_EQ(component->release(), 0u);
        const std::string text = log.Text();
        EXPECT_EQ(text.find("assert fail  => mPlugView == 0\nat file : BaseController.cpp +") != std::string::npos,
                  left)
            << text;
        EXPECT_EQ(text.find("\nPlugView should have been reset in terminate\n") != std::string::npos, left) << text;
    }
}
} // namespace Veloran::WrapperLib

#include "wrapperlib/src/VST3/PluginMessageLoop.h"

#include "base/source/updatehandler.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

namespace Veloran::WrapperLib
{
namespace
{
// Records what the component reports to the host.
class RecordingHandler final : public Steinberg::Vst::IComponentHandler
{
public:
    // Instances live on the stack of the test, so the handler must be taken out of the component
    // before it goes out of scope when the component lives longer.
    virtual ~RecordingHandler() = default;
    Steinberg::tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID id) override
    {
        mCalls.push_back("begin " + std::to_string(id));
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) override
    {
        mCalls.push_back("perform " + std::to_string(id) + " " + std::to_string(value));
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID id) override
    {
        mCalls.push_back("end " + std::to_string(id));
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32 flags) override
    {
        mCalls.push_back("restart " + std::to_string(flags));
        return Steinberg::kResultOk;
    }
    // Knows only the component handler interface. Tests also pass this object to initialize as the
    // host context, where a request for another interface gets null and kNoInterface.
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override
    {
        if (Steinberg::FUnknownPrivate::iidEqual(iid, Steinberg::Vst::IComponentHandler::iid))
        {
            *obj = this;
            return Steinberg::kResultOk;
        }
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    // Reference counting is a constant here, because the object's life is its scope and a release
    // must not delete it.
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
    std::vector<std::string> mCalls;
};

// Keeps every notification in order. A value that is not a float is stored as -1, outside the
// range of a normalized value.
class Recorder final : public IParamListener
{
public:
    void ParamChangedNotification(ParamId id, const ParamValue& value, ChangeSource source) override
    {
        mSeen.push_back({id, value.IsFloat() ? value.GetFloat() : -1.0f, source});
    }
    struct Seen
    {
        ParamId mId;
        float mValue;
        ChangeSource mSource;
    };
    std::vector<Seen> mSeen;
};
} // namespace

// The lookups that return a reference have no null to give back, so they throw, and the message
// names what was missing. They are tested with try and catch so that the text can be compared;
// ADD_FAILURE catches a call that returns normally.
TEST_F(ComponentTest, LookupsThatRaise)
{
    try
    {
        mComponent->GetParamInterface(3000000u);
        ADD_FAILURE();
    }
    catch (const std::out_of_range& e)
    {
        EXPECT_STREQ(e.what(), "ParamInterface 3000000 not found");
    }
    try
    {
        mComponent->GetReservedInternalParamInterface(kReservedInternalMIDIAssign, 3);
        ADD_FAILURE();
    }
    catch (const std::out_of_range& e)
    {
        EXPECT_STREQ(e.what(), "ParamInterface for reserved internal MIDI Assign not found");
    }
    try
    {
        mComponent->GetReservedVstParamInterface(kReservedVstBrowsePreset, 0);
        ADD_FAILURE();
    }
    catch (const std::out_of_range& e)
    {
        EXPECT_STREQ(e.what(), "ParamInterface for reserved vst Browse Preset not found");
    }
    EXPECT_EQ(mComponent->GetReservedSlotParamInterface(kGeneralMultiCore, 0)->GetName(), "MultiCore");
    // The slot variant reports a miss as null, both for an empty slot and for a reserved number
    // outside the known ones.
    EXPECT_EQ(mComponent->GetReservedSlotParamInterface(kGeneralMultiCore, 2), nullptr);
    EXPECT_EQ(mComponent->GetReservedSlotParamInterface(500, 0), nullptr);
    EXPECT_FALSE(mComponent->HasReservedInternalParam(kReservedInternalMIDIAssign, 0));
    EXPECT_FALSE(mComponent->HasReservedVstParam(99, 0));
    Recorder recorder;
    // The result tells whether the parameter exists: slot 1 has "MultiCore", slot 2 has nothing to
    // listen to.
    EXPECT_TRUE(mComponent->AddReservedSlotListener(kGeneralMultiCore, 1, &recorder));
    EXPECT_FALSE(mComponent->AddReservedSlotListener(kGeneralMultiCore, 2, &recorder));
    // Has to come before the end of the test, since the component outlives the recorder on the
    // stack.
    EXPECT_TRUE(mComponent->RemoveReservedSlotListener(kGeneralMultiCore, 1, &recorder));
    EXPECT_FALSE(mComponent->AddReservedInternalListener(kReservedInternalMIDIAssign, 0, &recorder));
}

TEST_F(ComponentTest, NamesDefaultsUnitsAndControllers)
{
    RecordingHandler handler;
    mComponent->setComponentHandler(&handler);
    mComponent->SetParamName(1u, "Renamed");
    EXPECT_EQ(mComponent->GetParamInterface(1u).GetName(), "Renamed");
    // Before initialize the host is not asked.
    EXPECT_TRUE(handler.mCalls.empty());
    // Set by hand to open the way to the host without running initialize, which would need a
    // description file.
    mComponent->mInitialized = true;
    // An empty name does not blank the title; it brings back the description's name, "Vst1".
    mComponent->SetParamName(1u, "");
    EXPECT_EQ(mComponent->GetParamInterface(1u).GetName(), "Vst1");
    ASSERT_EQ(handler.mCalls.size(), 1u);
    // 16 is kParamTitlesChanged (1 << 4), which asks the host to read the parameter titles again.
    EXPECT_EQ(handler.mCalls[0], "restart 16");
    // Neither call may reach the host: the first sets the name the parameter already has, the
    // second renames an internal parameter that the host does not see. The number of calls stays
    // at 1.
    mComponent->SetParamName(1u, "Vst1");
    mComponent->SetParamName(0x80000001u, "Internal");
    EXPECT_EQ(handler.mCalls.size(), 1u);
    mComponent->mInitialized = false;
    // The handler is on the stack and the component is released later in TearDown, so the pointer
    // is taken back here.
    mComponent->setComponentHandler(nullptr);

    mComponent->SetParamDefaultNormalized(0x80000002u, 0.9);
    EXPECT_FLOAT_EQ(mComponent->GetParamInterface(0x80000002u).GetDefaultNormalized(), 0.9f);
    mComponent->SetParamUnit(0x80000002u, "dB");
    EXPECT_EQ(mComponent->GetSlotDescriptor(0x80000002u).mUnit, "dB");
    // An unknown id is ignored here. An exception would fail the test.
    mComponent->SetParamUnit(3000000u, "dB");

    Recorder first;
    Recorder second;
    EXPECT_EQ(mComponent->RegisterController(1u, &first), 11u);
    EXPECT_EQ(mComponent->RegisterController(0xFFFFFFFFu, &second), 13u);
    // Moves the listener in one step: the count for id 1 falls to 0 and the count for id 2 rises
    // to 1.
    mComponent->ChangeRegisteredController(&first, 1u, 2u);
    EXPECT_EQ(Inside(Inside(*mComponent).GetParameterNotifier()).GetNbListeners(1u), 0u);
    EXPECT_EQ(Inside(Inside(*mComponent).GetParameterNotifier()).GetNbListeners(2u), 1u);
    mComponent->UnregisterController(2u, &first);
    EXPECT_EQ(Inside(Inside(*mComponent).GetParameterNotifier()).GetNbListeners(2u), 0u);
}
} // namespace Veloran::WrapperLib

namespace Veloran::WrapperLib
{
// Without a description file the paths stay empty, initialize refuses and the component does not
// count as initialized. terminate must still succeed, because it has to undo whatever part of the
// start did run.
TEST(ComponentLifecycle, MissingDescriptionFailsAndStillTearsDown)
{
    auto* component = new BaseController();
    Inside(*component).SetInstrumentFileName("no_such_instrument.so");
    component->FindInstrumentFiles();
    EXPECT_TRUE(Inside(*component).GetParamXmlPath().empty());
    EXPECT_TRUE(Inside(*component).GetActionsXmlPath().empty());
    EXPECT_TRUE(component->GetGuiXmlPath().empty());
    EXPECT_TRUE(Inside(*component).GetControllerMidiXmlPath().empty());
    RecordingHandler context;
    EXPECT_EQ(component->initialize(&context), Steinberg::kResultFalse);
    EXPECT_FALSE(component->mInitialized);
    EXPECT_EQ(component->terminate(), Steinberg::kResultOk);
    EXPECT_EQ(component->release(), 0u);
}

TEST(ComponentLifecycle, InstrumentFilesCarryTheGivenName)
{
    const std::string content = Testing::ProductContent::Folder().string();
    // A process-wide setting that FindInstrumentFiles reads, so it has to be in place before that
    // call.
    CSingleton<Resources>::GetInstance()->SetResourcesFolder(content);
    auto* component = new BaseController();
    Inside(*component).SetInstrumentFileName("Corvane DORER.vst3");
    component->FindInstrumentFiles();
    // The extension of the given name is dropped before the suffixes are added: "Corvane
    // DORER.vst3" leads to "Corvane DORER.xml" and "Corvane DORER_actions.xml".
    EXPECT_EQ(Inside(*component).GetParamXmlPath(), content + "/Corvane DORER.xml");
    EXPECT_EQ(Inside(*component).GetActionsXmlPath(), content + "/Corvane DORER_actions.xml");
    // The path is empty exactly when neither of the two controller files exists, so the check
    // holds for content folders with and without them.
    EXPECT_EQ(Inside(*component).GetControllerMidiXmlPath().empty(),
              !std::filesystem::exists(content + "/controllers/controllers.prefmidi.xml") &&
                  !std::filesystem::exists(content + "/controllers/controllers-common.prefmidi.xml"));
    // Only the end of the path is compared, as the folder before it depends on the machine and
    // user.
    EXPECT_NE(Inside(*component).GetAccessibilityStatePath().find("/Veloran/AccessibilityState.txt"),
              std::string::npos);
    EXPECT_EQ(component->release(), 0u);
}
} // namespace Veloran::WrapperLib

namespace Veloran::WrapperLib
{
namespace
{
// Fails on purpose at both ends of the component's life. The start throws a std::exception type,
// the end throws a plain int, which a handler for std::exception would let through.
class ThrowingComponent : public BaseController
{
public:
    bool InitProcessing() override { throw std::runtime_error("engine host fault"); }
    void ClearUnits() override
    {
        if (mThrowOnClear)
            throw 42;
        BaseController::ClearUnits();
    }
    bool mThrowOnClear = false;
};
} // namespace

// Exceptions must not cross into the host, so initialize and terminate have to turn them into
// kResultFalse.
TEST(ComponentLifecycle, ExceptionsStopAtTheHostBoundary)
{
    CSingleton<Resources>::GetInstance()->SetResourcesFolder(Testing::ProductContent::Folder().string());
    auto* component = new ThrowingComponent();
    Inside(*component).SetInstrumentFileName("Corvane DORER");
    component->FindInstrumentFiles();
    // Without a description initialize would fail earlier, for another reason, and the injected
    // exception would not be reached.
    ASSERT_FALSE(Inside(*component).GetParamXmlPath().empty());
    RecordingHandler context;
    // Starts as kResultOk so that the kResultFalse afterwards must come from the call.
    Steinberg::tresult result = Steinberg::kResultOk;
    EXPECT_NO_THROW(result = component->initialize(&context));
    EXPECT_EQ(result, Steinberg::kResultFalse);
    component->mThrowOnClear = true;
    EXPECT_NO_THROW(result = component->terminate());
    EXPECT_EQ(result, Steinberg::kResultFalse);
    // A terminate that failed must be repeatable: once the fault is gone, the second call finishes
    // the work.
    component->mThrowOnClear = false;
    EXPECT_EQ(component->terminate(), Steinberg::kResultOk);
    EXPECT_EQ(component->release(), 0u);
}

namespace
{
// A product that makes its own description loader: here one that is refused.
class OwnLoaderComponent : public BaseController
{
public:
    // A null result means that no loader is available, and initialize has to report that as a
    // failure and not use the pointer.
    std::unique_ptr<ContentLoader> CreateContentLoader(std::uint32_t id, bool firstLoad,
                                                       std::vector<std::string> controllerNames) override
    {
        mCalls.push_back({id, firstLoad, std::move(controllerNames)});
        return nullptr;
    }
    struct Call
    {
        std::uint32_t mId;
        bool mFirstLoad;
        std::vector<std::string> mControllerNames;
    };
    std::vector<Call> mCalls;
};
} // namespace

TEST(ComponentLifecycle, TheDescriptionIsReadThroughTheProductsLoader)
{
    CSingleton<Resources>::GetInstance()->SetResourcesFolder(Testing::ProductContent::Folder().string());
    auto* component = new OwnLoaderComponent();
    Inside(*component).SetInstrumentFileName("Corvane DORER");
    component->FindInstrumentFiles();
    RecordingHandler context;
    EXPECT_EQ(component->initialize(&context), Steinberg::kResultFalse);
    // Exactly one call, so a refused loader is not asked for again, and that call must be marked
    // as the first load.
    ASSERT_EQ(component->mCalls.size(), 1u);
    EXPECT_TRUE(component->mCalls[0].mFirstLoad);
    EXPECT_EQ(component->mCalls[0].mControllerNames, Inside(*component).GetControllerNames());
    EXPECT_EQ(component->terminate(), Steinberg::kResultOk);
    EXPECT_EQ(component->release(), 0u);
}

// The component is a dependent of its program list in the process-wide update
// handler; a terminated component leaves nothing there, or a later object at
// the list's freed address would notify the deleted component.
TEST(ComponentLifecycle, TerminateLeavesNoDependencyBehind)
{
    CSingleton<Resources>::GetInstance()->SetResourcesFolder(Testing::ProductContent::Folder().string());
    Steinberg::UpdateHandler* updates = Steinberg::UpdateHandler::instance();
    // Other objects may have dependencies in the shared handler, so the checks compare with this
    // starting number.
    const std::size_t before = updates->countDependencies();
    // The second round starts from the state the first one left, so a dependency that stayed
    // behind would show up in its counts too.
    for (int round = 0; round < 2; ++round)
    {
        auto* component = new ThrowingComponent();
        Inside(*component).SetInstrumentFileName("Corvane DORER");
        component->FindInstrumentFiles();
        RecordingHandler context;
        // The units and the program list exist before the engine host fails.
        EXPECT_EQ(component->initialize(&context), Steinberg::kResultFalse);
        EXPECT_EQ(component->getProgramListCount(), 1);
        // One more entry while the component is up, namely its tie to the program list. Without
        // this check, the comparison after terminate could pass although nothing had ever been
        // registered.
        EXPECT_EQ(updates->countDependencies(), before + 1);
        EXPECT_EQ(component->terminate(), Steinberg::kResultOk);
        // Checked before release, because the tie has to be gone after terminate itself and not
        // only once the component is deleted.
        EXPECT_EQ(updates->countDependencies(), before) << round;
        EXPECT_EQ(component->release(), 0u);
    }
}
} // namespace Veloran::WrapperLib

namespace Veloran::WrapperLib
{
// The output's soft clipper, on both sample sizes and every channel that
// exists; a missing channel buffer is skipped.
TEST(SoftClipOutputs, KeepsUpToPlusEightDecibelsAndBendsBelowPlusTwelve)
{
    using namespace Steinberg::Vst;
    // Up to 2.5118864, which is 10^(8/20), the signal is unchanged, and the ceiling is 3.9810717,
    // or 10^(12/20). Between them, with w = 1.4691853 as their distance and d the input above the
    // lower point, the output is the input minus d * d / (4 * w). For 3.0, d is 0.4881136 and the
    // output 2.9594576. The curve becomes flat at d = 2 * w, an input of 5.4502573.
    const struct
    {
        float mIn;
        float mOut;
    } cases[] = {
        {0.0f, 0.0f},
        {1.0f, 1.0f},
        {2.0f, 2.0f},
        {-2.0f, -2.0f},
        {2.5118864f, 2.5118864f},
        {3.0f, 2.9594576f},
        {-3.0f, -2.9594576f},
        {5.0f, 3.9465738f},
        {10.0f, 3.9810717f},
        {-10.0f, -3.9810717f},
        {5.4502573f, 3.9810717f},
    };
    constexpr Steinberg::int32 kCount = static_cast<Steinberg::int32>(sizeof(cases) / sizeof(cases[0]));
    std::vector<float> left(kCount);
    std::vector<float> right(kCount);
    std::vector<double> wide(kCount);
    for (Steinberg::int32 i = 0; i < kCount; ++i)
    {
        left[i] = cases[i].mIn;
        // The mirrored signal on the other channel checks that the curve is symmetric around zero.
        right[i] = -cases[i].mIn;
        wide[i] = cases[i].mIn;
    }
    // The gap sits in the middle, so the channel after it must still be clipped and the loop may
    // not stop at the null pointer.
    float* channels32[3] = {left.data(), nullptr, right.data()};
    AudioBusBuffers bus{};
    bus.numChannels = 3;
    bus.channelBuffers32 = channels32;
    ProcessData data{};
    data.symbolicSampleSize = kSample32;
    data.numSamples = kCount;
    data.numOutputs = 1;
    data.outputs = &bus;
    // Works in place: the vectors are input before the call and output after it.
    BaseController::SoftClipOutputs(data);
    for (Steinberg::int32 i = 0; i < kCount; ++i)
    {
        EXPECT_NEAR(left[i], cases[i].mOut, 1e-5f) << cases[i].mIn;
        EXPECT_NEAR(right[i], -cases[i].mOut, 1e-5f) << -cases[i].mIn;
    }
    double* channels64[1] = {wide.data()};
    AudioBusBuffers wideBus{};
    wideBus.numChannels = 1;
    // The 32-bit and 64-bit buffer pointers share one union in the SDK's bus structure, so
    // symbolicSampleSize must match the member that was filled.
    wideBus.channelBuffers64 = channels64;
    // The sample count and the single output carry over from the first run; only the sample size
    // and the bus change.
    data.symbolicSampleSize = kSample64;
    data.outputs = &wideBus;
    BaseController::SoftClipOutputs(data);
    for (Steinberg::int32 i = 0; i < kCount; ++i)
        EXPECT_NEAR(wide[i], cases[i].mOut, 1e-5) << cases[i].mIn;
}
} // namespace Veloran::WrapperLib
