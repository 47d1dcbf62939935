// The host parameter the user touches in map-assign mode: it becomes the
// target of the selected single mappable parameter, or a destination of the
// edited macro when the selection is a macro, is mapped to one, or is empty.

#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Macros/tests/Inside.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/PluginMessageLoop.h"
#include "wrapperlib/src/VST3/tests/FakeComponent.h"
#include "wrapperlib/src/VST3/tests/Inside.h"

#include <gtest/gtest.h>

#include <string>

namespace Veloran::WrapperLib
{
namespace
{
using Testing::InstrumentDescBuilder;

// A slot-0 instrument with one macro of two destinations, one knob of the user
// mappings and two host parameters, the mapping manager bound to it.
class MapAssignTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The manager's per-instrument tables stop at 91: an id of its own below that.
        CSingleton<InstrumentParamDescArray>::GetInstance()->Add(mInstrument);
        InstrumentDescBuilder builder(InstrumentDescBuilder::Get(mInstrument));
        if (InstrumentDescBuilder::Get(mInstrument).mVstParamDescriptors.empty())
            Describe(builder, mSwitchIsHostVisible);
        mComponent = new BaseController();
        Inside(*mComponent).SetSlotInstrumentId(0, mInstrument);
        ASSERT_TRUE(mComponent->CreateSlotParameters(0));

        ParamMappingConfig config;
        MappingFamilyConfig user;
        user.mName = "__Mapped__";
        user.mDestinationSets.resize(1);
        user.mDestSlot = kDestSlotCurrent;
        config.mFamilyConfigs.push_back(user);
        MappingFamilyConfig macros;
        macros.mName = "Macro1_Mapped";
        macros.mDestinationSets.resize(1);
        macros.mDefaultMapping = false;
        macros.mDestSlot = kDestSlotAny;
        config.mFamilyConfigs.push_back(macros);
        ParamMappingMgr& mapping = Mapping();
        Inside(mapping).SetConfig(std::move(config));
        RunLocked([&] {
            ASSERT_TRUE(mapping.Initialize(mInstrument));
            mapping.InitializeSlot(0, mInstrument, mInstrument);
            mapping.SwapSlotData(0);
            mapping.SetInitialized(true);
        });
    }
    static void Describe(InstrumentDescBuilder& builder, bool switchIsHostVisible)
    {
        for (const char* name : {"Cutoff", "Resonance"})
            builder.AddContinuous(name, 0.5f).mVstFlags = kVstFlagCanAutomate;
        ParameterDescriptor& macro = builder.AddContinuous("Macro1", 0.0f);
        macro.mMappingFlags = kMappingFlagMappable;
        macro.mNbMapping = 2;
        macro.mMappingParam = "Macro1_Mapped1";
        ParameterDescriptor& knob = builder.AddContinuous("Knob1", 0.0f);
        knob.mMappingFlags = kMappingFlagMappable | kMappingFlagMapAssignable;
        knob.mNbMapping = 1;
        knob.mMappingParam = "__Mapped__1";
        for (const char* name : {"Macro1_Mapped1", "Macro1_Mapped2", "__Mapped__1"})
            builder.AddData(name, {0xFF, 0xFF, 0xFF, 0xFF}).mMappingFlags = kMappingFlagIsMappingParam;
        builder.AddDiscrete("Macro Edited", {"Macro 1"}, 0.0f, true);
        ParameterDescriptor& mapAssign = builder.AddContinuous("MapAssignModeOn", 0.0f, !switchIsHostVisible);
        if (switchIsHostVisible)
            mapAssign.mVstFlags = kVstFlagCanAutomate;
        builder.AddContinuous("CurrentMapAssignTargetParamId", 0.0f, true);
    }
    void TearDown() override
    {
        RunLocked([&] { Mapping().Terminate(); });
        for (std::uint32_t slot = 0; slot < kSlotCount; ++slot)
            mComponent->ReleaseSlotParameters(slot);
        EXPECT_EQ(mComponent->release(), 0u);
    }
    static void RunLocked(const std::function<void()>& work) { PluginMessageLoop::GetInstance().RunLocked(work); }
    ParamMappingMgr& Mapping() { return *mComponent->GetParamMappingMgr(); }
    std::int32_t Id(const std::string& name)
    {
        return static_cast<std::int32_t>(InstrumentDescBuilder(InstrumentDescBuilder::Get(mInstrument)).IdOf(name));
    }
    std::int32_t Target(const std::string& source, std::size_t index)
    {
        std::int32_t found = -1;
        return Mapping().FindMappingTarget(Id(source), found, index) ? found : -1;
    }

    BaseController* mComponent = nullptr;
    std::uint32_t mInstrument = 73;
    bool mSwitchIsHostVisible = false;
};

// The same, with the map-assign switch among the host parameters.
class HostVisibleSwitchTest : public MapAssignTest
{
protected:
    HostVisibleSwitchTest()
    {
        mInstrument = 74;
        mSwitchIsHostVisible = true;
    }
};
} // namespace

TEST_F(MapAssignTest, TheTouchedParameterGoesToTheSelectedKnobOrToTheEditedMacro)
{
    const struct
    {
        const char* mWhat;
        // The knob's and the macro's first targets before the touch, and how the selection is made.
        const char* mKnobTarget;
        const char* mMacroTarget;
        bool mSelectMacro;
        const char* mSelected;
        // The targets after the touch: the knob's, the macro's two entries; whether map-assign mode goes on.
        const char* mKnobAfter;
        const char* mMacroAfter[2];
        bool mModeAfter;
    } cases[] = {
        {"a knob without target", nullptr, nullptr, false, "Knob1", "Resonance", {nullptr, nullptr}, false},
        {"a knob with another target", "Cutoff", nullptr, false, "Knob1", "Resonance", {nullptr, nullptr}, false},
        {"a knob mapped to the macro", "Macro1", nullptr, false, "Knob1", "Macro1", {"Resonance", nullptr}, true},
        {"the macro", nullptr, "Cutoff", true, "Macro1", nullptr, {"Cutoff", "Resonance"}, true},
        {"nothing", nullptr, nullptr, false, nullptr, nullptr, {"Resonance", nullptr}, true},
    };
    const auto id = [this](const char* name) { return name != nullptr ? Id(name) : -1; };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        RunLocked([&] {
            ParamMappingMgr& mapping = Mapping();
            for (std::size_t entry = 0; entry < 2; ++entry)
                ASSERT_TRUE(mapping.SetMapping(Id("Macro1"), -1, static_cast<std::int32_t>(entry)));
            ASSERT_TRUE(mapping.SetMapping(Id("Knob1"), id(c.mKnobTarget), 0));
            if (c.mMacroTarget != nullptr)
                ASSERT_TRUE(mapping.SetMapping(Id("Macro1"), id(c.mMacroTarget), 0));
            if (c.mSelectMacro)
                mapping.StartMapAssign("Macro1");
            else
            {
                mapping.SetMapAssignMode(true);
                mapping.SetSelectedMappingParam(id(c.mSelected));
            }
            ASSERT_EQ(mapping.GetSelectedMappingParam(), id(c.mSelected));
            ASSERT_TRUE(mapping.IsMappingInProgress());
            mComponent->SetLastSelectedParameterId(static_cast<ParamId>(Id("Resonance")), false, false);
            EXPECT_EQ(Target("Knob1", 0), id(c.mKnobAfter));
            for (std::size_t entry = 0; entry < 2; ++entry)
                EXPECT_EQ(Target("Macro1", entry), id(c.mMacroAfter[entry])) << entry;
            EXPECT_EQ(mapping.IsMappingInProgress(), c.mModeAfter);
            mapping.SetMapAssignMode(false);
        });
    }
}
// The switch of map-assign mode, touched while the mode is on, is no pick of
// the mode: the edited macro gets no entry for it.
TEST_F(HostVisibleSwitchTest, TheMapAssignSwitchIsNoPickOfItsOwnMode)
{
    const struct
    {
        const char* mTouched;
        bool mMapped;
    } cases[] = {{"MapAssignModeOn", false}, {"Resonance", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mTouched);
        RunLocked([&] {
            ParamMappingMgr& mapping = Mapping();
            for (std::size_t entry = 0; entry < 2; ++entry)
                ASSERT_TRUE(mapping.SetMapping(Id("Macro1"), -1, static_cast<std::int32_t>(entry)));
            mapping.StartMapAssign("Macro1");
            ASSERT_TRUE(mapping.IsMappingInProgress());
            mComponent->SetLastSelectedParameterId(static_cast<ParamId>(Id(c.mTouched)), false, false);
            EXPECT_EQ(Target("Macro1", 0), c.mMapped ? Id(c.mTouched) : -1);
            EXPECT_TRUE(mapping.IsMappingInProgress());
            mapping.SetMapAssignMode(false);
        });
    }
}
} // namespace Veloran::WrapperLib
