#include "wrapperlib/src/VST3/BaseController.h"

#include "wrapperlib/src/VST3/tests/FakeComponent.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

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
    void SetUp() override
    {
        mInstrument = InstrumentDescBuilder::CreateInstrument();
        InstrumentDescBuilder builder(InstrumentDescBuilder::Get(mInstrument));
        for (int i = 0; i < 4; ++i)
            builder.AddContinuous("Vst" + std::to_string(i), 0.25f * static_cast<float>(i));
        for (int i = 0; i < 6; ++i)
            builder.AddContinuous("Int" + std::to_string(i), 0.1f * static_cast<float>(i), true);
        builder.AddData("Data", {1, 2, 3}, true);
        builder.AddContinuous("MultiCore", 0.0f, true);
        for (int i = 1; i <= 64; ++i)
            builder.AddContinuous("KeyboardNote" + std::to_string(i), 0.0f, true);
        builder.AddContinuous("Panic", 0.0f);
        mComponent = new BaseController();
        for (std::uint32_t slot : {0u, 1u})
        {
            mComponent->SetSlotInstrumentId(slot, mInstrument);
            ASSERT_TRUE(mComponent->CreateSlotParameters(slot));
        }
    }
    void TearDown() override
    {
        for (std::uint32_t slot = 0; slot < kSlotCount; ++slot)
            mComponent->ReleaseSlotParameters(slot);
        EXPECT_EQ(mComponent->release(), 0u);
    }
    ParamId Id(const std::string& name, std::uint32_t slot = 0)
    {
        return InstrumentDescBuilder(InstrumentDescBuilder::Get(mInstrument)).IdOf(name, slot);
    }

    BaseController* mComponent = nullptr;
    std::uint32_t mInstrument = 0;
};
} // namespace

TEST_F(ComponentTest, IdsAddressSlotAndList)
{
    ParamInterface* internal5 = mComponent->FindParamInterface(0x80000005u);
    ASSERT_NE(internal5, nullptr);
    EXPECT_EQ(internal5->GetName(), "Int5");
    ParamInterface* slot1Vst3 = mComponent->FindParamInterface(1000003u);
    ASSERT_NE(slot1Vst3, nullptr);
    EXPECT_EQ(slot1Vst3->GetName(), "Vst3");
    EXPECT_EQ(slot1Vst3->GetId(), 1000003u);
    EXPECT_EQ(mComponent->FindParamInterface(3000000u), nullptr);
    EXPECT_EQ(mComponent->FindParamInterface(5u), nullptr);
    EXPECT_EQ(mComponent->FindParamInterface(2000000u), nullptr);
    // Four plus "Panic".
    EXPECT_EQ(mComponent->getParameterCount(), 5);
}

TEST_F(ComponentTest, ValueReads)
{
    const struct
    {
        ParamId mId;
        float mExpected;
    } cases[] = {{0xFFFFFFFFu, -1.0f}, {3000000u, -1.0f}, {2u, 0.5f}, {1000003u, 0.75f},
                 {0x80000002u, 0.2f},  {Id("Data"), -1.0f}, {0x80000000u + 999999u, -1.0f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(mComponent->GetParamValue(c.mId), c.mExpected) << c.mId;
    bool mark = true;
    EXPECT_FLOAT_EQ(mComponent->GetParamValueAndMark(0xFFFFFFFFu, mark), -1.0f);
    EXPECT_TRUE(mark);
    EXPECT_FLOAT_EQ(mComponent->GetParamValueAndMark(2u, mark), 0.5f);
    EXPECT_FALSE(mark);
}

TEST_F(ComponentTest, ParamDataReadsInternalParameters)
{
    std::uint64_t size = 99;
    const std::uint8_t* data = nullptr;
    bool mark = true;
    mComponent->GetParamData(0x80000003u, size, data, mark);
    ASSERT_EQ(size, 4u);
    ASSERT_NE(data, nullptr);
    float value = 0.0f;
    std::memcpy(&value, data, sizeof value);
    EXPECT_FLOAT_EQ(value, 0.3f);
    EXPECT_FALSE(mark);
    // Internal parameter 4 of slot 1.
    mComponent->GetParamDataOnly(0x80000000u + 1000000u + 4u, size, data);
    ASSERT_EQ(size, 4u);
    std::memcpy(&value, data, sizeof value);
    EXPECT_FLOAT_EQ(value, 0.4f);
    mComponent->GetParamDataOnly(Id("Data"), size, data);
    ASSERT_EQ(size, 3u);
    EXPECT_EQ(data[2], 3);
    for (ParamId missing : {0xFFFFFFFFu, 0x80000000u + 5000u, 3000000u})
    {
        mComponent->GetParamData(missing, size, data, mark);
        EXPECT_EQ(size, 0u);
        EXPECT_EQ(data, nullptr);
        EXPECT_FALSE(mark);
    }
}

TEST_F(ComponentTest, ReservedIdsAndRegistrations)
{
    EXPECT_EQ(mComponent->GetGeneralParamIdInTable(0, 0, kGeneralKeyboardNote1), Id("KeyboardNote1"));
    EXPECT_EQ(mComponent->GetGeneralParamIdInTable(0, 1, kGeneralMultiCore), Id("MultiCore", 1));
    EXPECT_EQ(mComponent->GetGeneralParamIdInTable(0, 2, kGeneralMultiCore), std::nullopt);
    EXPECT_EQ(mComponent->GetGeneralParamIdInTable(0, 0, kGeneralPresetLoading), std::nullopt);
    mComponent->RegisterReservedListeners();
    // 64 keyboard notes of the 128 the range names, and "MultiCore".
    EXPECT_EQ(mComponent->GetOwnListenedIds().size(), 65u);
    EXPECT_EQ(mComponent->GetParameterNotifier().GetNbListeners(Id("KeyboardNote64")), 1u);
    EXPECT_EQ(mComponent->GetParameterNotifier().GetNbListeners(Id("MultiCore")), 1u);
    mComponent->ReleaseSlotParameters(1);
    EXPECT_EQ(mComponent->GetGeneralParamIdInTable(0, 1, kGeneralMultiCore), std::nullopt);
}

TEST_F(ComponentTest, NamedParameterFlags)
{
    InstrumentDescBuilder builder(InstrumentDescBuilder::Get(mInstrument));
    builder.AddContinuous("PresetOnly", 0.7f).mFlags = kParamFlagSavedInPreset;
    builder.AddContinuous("MacroOnly", 0.7f).mFlags = kParamFlagSavedInPreset | kParamFlagSavedInPresetIfUserChangeMacro;
    builder.AddContinuous("Reset", 0.1f).mFlags = kParamFlagResetOnLoad | kParamFlagOptimizeSave | kParamFlagSavedInState;
    float out = -5.0f;
    EXPECT_TRUE(mComponent->IsNamedParamSavedInPresetOnly("PresetOnly", out, mInstrument));
    EXPECT_FLOAT_EQ(out, 0.7f);
    EXPECT_FALSE(mComponent->IsNamedParamSavedInPresetOnly("MacroOnly", out, mInstrument));
    EXPECT_TRUE(mComponent->IsNamedParamResetOnLoad("Reset", mInstrument));
    EXPECT_TRUE(mComponent->IsNamedParamOptimizeSave("Reset", out, mInstrument));
    EXPECT_TRUE(mComponent->IsNamedParamSavedInState("Reset", out, mInstrument));
    EXPECT_FLOAT_EQ(out, 0.1f);
    out = -5.0f;
    EXPECT_FALSE(mComponent->IsNamedParamSavedInState("Nothing", out, mInstrument));
    EXPECT_FLOAT_EQ(out, -5.0f);
    EXPECT_TRUE(mComponent->HasParamNamed("_Slot1_Vst2", mInstrument));
    EXPECT_FALSE(mComponent->HasParamNamed("Vst2", 0));
}

TEST_F(ComponentTest, ProcessCalledIsTakenOnce)
{
    EXPECT_FALSE(mComponent->TakeProcessCalled());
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

TEST(ComponentHelpers, HostFamilyCodes)
{
    const struct
    {
        int mHost;
        int mFamily;
    } cases[] = {{1, 1}, {4, 1}, {7, 2},  {15, 3}, {22, 4}, {27, 4}, {11, 5}, {12, 5}, {38, 6},
                 {13, 7}, {18, 8}, {16, 9}, {21, 10}, {0, 0}, {10, 0}, {14, 0}, {28, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(HostFamilyFromHostNumber(c.mHost), c.mFamily) << c.mHost;
}

TEST(ComponentHelpers, ModuleNameAndGuiList)
{
    EXPECT_EQ(ModuleBaseName("/a/b/libfoo.so"), "foo.so");
    EXPECT_EQ(ModuleBaseName("/a/b/mylibfoo.so"), "mylibfoo.so");
    EXPECT_EQ(ModuleBaseName("corvanedorer_vst3.so"), "corvanedorer_vst3.so");
    EXPECT_EQ(GuiListCapacityFor(1), 8u);
    EXPECT_EQ(GuiListCapacityFor(8), 16u);
    EXPECT_EQ(GuiListCapacityFor(20), 32u);

    const std::size_t before = GetGuiInstanceCount();
    int a = 0;
    int b = 0;
    RegisterGuiInstance(&a);
    RegisterGuiInstance(&b);
    RegisterGuiInstance(&a);
    EXPECT_EQ(GetGuiInstanceCount(), before + 3);
    UnregisterGuiInstance(&a);
    EXPECT_EQ(GetGuiInstanceCount(), before + 2);
    UnregisterGuiInstance(&a);
    UnregisterGuiInstance(&b);
    UnregisterGuiInstance(&b);
    EXPECT_EQ(GetGuiInstanceCount(), before);
}

TEST(ComponentHelpers, HostNameTestsAndLivingCount)
{
    const int before = BaseController::GetLivingCount();
    auto* component = new BaseController();
    EXPECT_EQ(BaseController::GetLivingCount(), before + 1);
    EXPECT_TRUE(component->IsPlainHost());
    EXPECT_EQ(component->GetSlotInstrumentId(0), 0u);
    // Before initialize: no host context, no parameters.
    EXPECT_EQ(component->getParameterCount(), 0);
    EXPECT_FLOAT_EQ(component->GetParamValue(0), -1.0f);
    EXPECT_EQ(component->release(), 0u);
    EXPECT_EQ(BaseController::GetLivingCount(), before);
}
} // namespace Veloran::WrapperLib
