/*
 * Checks how ParamMappingDescriptionsHost lists an instrument's descriptors and finds one by its
 * slot-based id. The fixture fills the shared InstrumentParamDescArray with instrument 7, and the
 * test's host reaches it through a proxy and a function from slot to instrument. As the array is a
 * singleton, it is destroyed before and after each test so that no descriptors carry over.
 */
#include "basictools/CSingleton.h"
#include "wrapperlib/src/Macros/ParamMappingDescriptionsHost.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"

#include <gtest/gtest.h>

using namespace Veloran::WrapperLib;

namespace
{
// Only the descriptor side is under test here.
class DescriptionsHost : public ParamMappingDescriptionsHost
{
public:
    using ParamMappingDescriptionsHost::ParamMappingDescriptionsHost;
    // The value, edit and listener side is inert: reads fail without touching the output, and
    // edits go nowhere.
    bool GetParamValue(ParamId, ParamValue&) const override { return false; }
    void PerformEdit(ChangeSource, ParamId, const ParamValue&) override {}
    std::optional<ParamId> FindReservedParam(const std::string&) const override { return std::nullopt; }
    void RegisterParamListener(ParamId, IParamListener*) override {}
    void RemoveParamListener(ParamId, IParamListener*) override {}
};

class ParamMappingDescriptionsHostTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CSingleton<InstrumentParamDescArray>::DestroyInstance();
        auto* array = CSingleton<InstrumentParamDescArray>::GetInstance();
        array->Add(7);
        InstrumentParamDesc& d = array->Get(7);
        for (const char* name : {"Cutoff", "Macro1"})
        {
            ParameterDescriptor desc;
            desc.mName = name;
            // The size is taken before the insertion, so Cutoff gets index 0 and Macro1 index 1.
            d.AddDescriptor(d.mVstParamDescriptors, desc, static_cast<std::uint32_t>(d.mVstParamDescriptors.size()));
        }
        ParameterDescriptor mapping;
        mapping.mName = "Macro1_Mapped1";
        mapping.mMappingFlags = kMappingFlagIsMappingParam;
        // Internal parameters count from 0 under their own flag, so the first id is the bare flag.
        d.AddDescriptor(d.mInternalParamDescriptors, mapping, kInternalParamIdFlag);
    }
    void TearDown() override { CSingleton<InstrumentParamDescArray>::DestroyInstance(); }
};
} // namespace

TEST_F(ParamMappingDescriptionsHostTest, DescriptorsInOrderAndBySlot)
{
    InstrumentParamDescProxy proxy(3);
    // Slot 1 holds instrument 7; 0 means that a slot is empty.
    DescriptionsHost host(proxy, [](std::uint32_t slot) { return slot == 1 ? 7u : 0u; });
    const auto list = host.GetInstrumentDescriptors(7);
    // Fatal, because the lines below index the list.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].first, 0u);
    EXPECT_EQ(list[1].second->mName, "Macro1");
    EXPECT_EQ(list[2].first, kInternalParamIdFlag);
    EXPECT_TRUE(host.GetInstrumentDescriptors(8).empty());

    ASSERT_NE(host.GetParamDescriptor(1000001), nullptr);
    // 1000001 splits into slot 1 and index 1, which is Macro1. The internal flag is set on top of
    // the same slot arithmetic.
    EXPECT_EQ(host.GetParamDescriptor(1000001)->mName, "Macro1");
    EXPECT_EQ(host.GetParamDescriptor(kInternalParamIdFlag | 1000000)->mName, "Macro1_Mapped1");
    EXPECT_EQ(host.GetParamDescriptor(1), nullptr);       // slot 0 has no instrument
    EXPECT_EQ(host.GetParamDescriptor(1000005), nullptr); // no such index
    EXPECT_EQ(host.GetParamDescriptor(3000000), nullptr); // no such slot
}
