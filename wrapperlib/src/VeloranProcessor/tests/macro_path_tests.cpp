// The demo instrument's macros from end to end: its description and its
// mapping configuration in a real mapping manager, host automation of a macro
// through the process data manager's parameter path, and the packets the
// engine receives for the macro's destinations.

#include "basictools/testing/AllocationCounter.h"
#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Macros/testing/ParamMappingValuesHost.h"
#include "wrapperlib/src/Macros/tests/Inside.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/VST3/testing/HostProcessData.h"
#include "wrapperlib/src/VeloranProcessor/ContentLoader.h"
#include "wrapperlib/src/VeloranProcessor/IProcessController.h"
#include "wrapperlib/src/VeloranProcessor/PlugInHandler.h"
#include "wrapperlib/src/VeloranProcessor/PlugInsManager.h"
#include "wrapperlib/src/VeloranProcessor/ProcessDataManager.h"
#include "wrapperlib/src/VeloranProcessor/ProcessorDescriptors.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace Veloran::WrapperLib
{
namespace
{
constexpr std::uint32_t kDemo = JuceVeloranLib::OwnInstrumentIndex;

// The mapping manager's host over the loaded descriptions, with the values a
// component would keep (the demo has three macros).
class DemoMappingHost : public ParamMappingValuesHost
{
public:
    explicit DemoMappingHost(const InstrumentParamDescProxy& proxy)
        : ParamMappingValuesHost(
              proxy, [](std::uint32_t slot) { return slot == 0 ? kDemo : 0u; }, 3)
    {}
    // A stored destination, as a preset or host state would bring it.
    void SetStoredTarget(ParamId mappingParam, ParamId target)
    {
        const auto raw = static_cast<std::int32_t>(target);
        mValues[mappingParam] = ParamValue(&raw, sizeof raw);
    }
    // A float value, 0 when the parameter is unknown or holds data.
    float Value(ParamId id) const
    {
        ParamValue value;
        return GetParamValue(id, value) && value.IsFloat() ? value.GetFloat() : 0.0f;
    }
};

// The component side the process data manager asks: descriptors, values and
// the mapping manager.
class DemoController : public IProcessController
{
public:
    explicit DemoController(const DemoMappingHost& host) : mHost(host) {}
    bool performEdit(ChangeSource, ParamId, ParamValue) override { return true; }
    bool TakeProcessCalled() override { return false; }
    float GetParamValueAndMark(ParamId id, bool& outMark) override
    {
        outMark = false;
        return GetParamValue(id);
    }
    float GetParamValue(ParamId id) override { return mHost.Value(id); }
    bool LoadDefaultPreset(const std::string&) override { return true; }
    bool IsSlotGuiVisible(std::uint32_t) override { return true; }
    bool IsSlotActive(std::uint32_t) override { return true; }
    std::uint32_t GetSlotInstrumentId(std::uint32_t slot) override { return slot == 0 ? kDemo : 0u; }
    ParamMappingMgr* GetParamMappingMgr() override { return mMapping; }

    const DemoMappingHost& mHost;
    ParamMappingMgr* mMapping = nullptr;
};

// The engine's side of the binding without an engine: every bound parameter
// of the description has an engine index (its host-visible index).
class EngineStandIn : public PlugInHandler
{
public:
    EngineStandIn() : PlugInHandler("demo stand-in", nullptr) { mInitialized = true; }
    ~EngineStandIn() override { mInitialized = false; }
    void AddParam(std::uint32_t index, const std::string& name)
    {
        Processor::ParameterInfo info;
        std::snprintf(info.mName, sizeof info.mName, "%s", name.c_str());
        mParamInfos[index] = info;
    }
};

class MacroPathTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        std::string pattern = testing::TempDir() + "macro_path_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        sFolder = pattern;
        const std::string name = JuceVeloranLib::GetInstrumentName(kDemo, true) + ".xml";
        for (const std::string& file : {name, std::string("Corvane DORER_effects.xml")})
            std::filesystem::copy_file(std::filesystem::path(CONTENT_DIR) / file, sFolder / file);
        CSingleton<InstrumentParamDescArray>::DestroyInstance();
        CSingleton<ProcessorDescriptors>::DestroyInstance();
        auto loader = ContentLoader::CreateContentLoader(static_cast<std::int32_t>(kDemo), true, {});
        std::string host = "Macro Path Test Host";
        sLoaded = loader->Load((sFolder / name).string(), &host) == kLoadRead;
        if (!sLoaded)
            return;
        // The binding a loaded engine would make: bound parameters get their
        // own index as engine index.
        InstrumentParamDesc& descriptions = CSingleton<InstrumentParamDescArray>::GetInstance()->Get(kDemo);
        for (std::size_t i = 0; i < descriptions.mVstParamDescriptors.size(); ++i)
        {
            ParameterDescriptor& desc = descriptions.mVstParamDescriptors[i];
            if (desc.mTransmittedToProcessor)
                desc.mEngineParamIndex = static_cast<std::int32_t>(i);
        }
        sProcessorId = CSingleton<ProcessorDescriptors>::GetInstance()->GetDescriptorByName("dorer").mProcessorId;
    }

    static void TearDownTestSuite()
    {
        CSingleton<InstrumentParamDescArray>::DestroyInstance();
        CSingleton<ProcessorDescriptors>::DestroyInstance();
        std::error_code ignored;
        std::filesystem::remove_all(sFolder, ignored);
    }

    void SetUp() override
    {
        ASSERT_TRUE(sLoaded);
        mHost = std::make_unique<DemoMappingHost>(mProxy);
        mMapping = std::make_unique<ParamMappingMgr>(mHost.get());
        mHost->mManager = mMapping.get();
        mMapping->SetResourcesFolder(CONTENT_DIR);
        mMapping->SetHardwareControllerNames({"Generic Surface"});
        ASSERT_TRUE(mMapping->Initialize(kDemo));
        ASSERT_TRUE(mMapping->InitializeSlot(0, kDemo, kDemo));
        mMapping->SwapSlotData(0);
        mMapping->SetInitialized(true);
        // A new patch: the configuration's default macros.
        mMapping->LoadCurrentSlot(4, false, true, 0, std::nullopt, false, false, false, false);

        mController = std::make_unique<DemoController>(*mHost);
        mController->mMapping = mMapping.get();
        mDescriptors.AddDescriptor("lib/demo", "demo", true);
        mPlugins = std::make_unique<PlugInsManager>(mDescriptors);
        ASSERT_TRUE(mPlugins->Init(mController.get()));
        auto engine = std::make_unique<EngineStandIn>();
        const InstrumentParamDesc& descriptions = CSingleton<InstrumentParamDescArray>::GetInstance()->Get(kDemo);
        for (std::size_t i = 0; i < descriptions.mVstParamDescriptors.size(); ++i)
        {
            const ParameterDescriptor& desc = descriptions.mVstParamDescriptors[i];
            if (desc.mTransmittedToProcessor)
                engine->AddParam(static_cast<std::uint32_t>(i), desc.mProcessorParamName);
        }
        PlugInsManager::Plugin* entry = mPlugins->GetActivePlugin(0);
        ASSERT_NE(entry, nullptr);
        entry->mHandler = std::move(engine);
        entry->mId = sProcessorId;

        mProcess = std::make_unique<ProcessDataManager>();
        mProcess->SetUp(mController.get());
        mProcess->PrepareSlot(0);
    }

    void TearDown() override
    {
        mProcess.reset();
        mPlugins.reset();
        mMapping.reset();
    }

    ParamId Id(const std::string& name) const
    {
        const auto id = mProxy.GetParamIdFromName(kDemo, name);
        EXPECT_TRUE(id.has_value()) << name;
        return id.value_or(0xFFFFFFFFu);
    }

    // One block of host automation on slot 0; the packets by engine index.
    std::map<std::uint32_t, std::vector<std::pair<std::int32_t, float>>> Block(ParamId id, HostPoints points)
    {
        HostParameterChanges changes;
        changes.Add(id, std::move(points));
        mRecord.mParameterCount = 0;
        mRecord.mDataCount = 0;
        EXPECT_TRUE(mProcess->SetUpParams(&changes, mRecord, 0, *mPlugins));
        std::map<std::uint32_t, std::vector<std::pair<std::int32_t, float>>> packets;
        for (std::uint32_t i = 0; i < mRecord.mParameterCount; ++i)
            packets[mRecord.mParameters[i].mIndex].emplace_back(mRecord.mParameters[i].mSampleOffset,
                                                                mRecord.mParameters[i].mValue);
        return packets;
    }

    float SlotValue(ParamId id) { return mProcess->GetSlotValues(0)->mVstValues.at(GetParamIdIndex(id)); }

    static inline std::filesystem::path sFolder;
    static inline bool sLoaded = false;
    static inline std::int32_t sProcessorId = -1;

    InstrumentParamDescProxy mProxy{3};
    std::unique_ptr<DemoMappingHost> mHost;
    std::unique_ptr<ParamMappingMgr> mMapping;
    std::unique_ptr<DemoController> mController;
    ProcessorDescriptors mDescriptors;
    std::unique_ptr<PlugInsManager> mPlugins;
    std::unique_ptr<ProcessDataManager> mProcess;
    Processor::EngineProcessData mRecord;
};

struct Sweep
{
    const char* name;
    float atZero;
    float atOne;
};

// "Brightness" (Macro1) as mapping.pref.xml sets it up: each destination
// sweeps its range.
const Sweep kBrightness[] = {
    {"Filter Cutoff", 0.25f, 0.9f},
    {"Brightness", 0.3f, 1.0f},
    {"Filter Resonance", 0.1f, 0.35f},
    {"Filter Env Amount", 0.5f, 0.8f},
};

TEST_F(MacroPathTest, DefaultMacrosBindToTheDemoParameters)
{
    const std::vector<std::vector<std::string>> expected = {
        {"Filter Cutoff", "Brightness", "Filter Resonance", "Filter Env Amount"},
        {"Level", "Breath", "Vibrato Depth", "Growl"},
        {"Reverb Mix", "Reverb Size", "Chorus Mix", "Unison Spread"}};
    const std::vector<std::string> names = {"Brightness", "Expression", "Space"};
    for (std::size_t m = 0; m < expected.size(); ++m)
    {
        const std::int32_t macro = static_cast<std::int32_t>(Id("Macro" + std::to_string(m + 1)));
        EXPECT_TRUE(mMapping->IsMacroParam(macro));
        EXPECT_EQ(mMapping->GetSlot(0).mMacroNames.at(m), names[m]);
        for (std::size_t j = 0; j < expected[m].size(); ++j)
        {
            std::int32_t target = -1;
            ASSERT_TRUE(mMapping->FindMappingTarget(macro, target, j)) << m << " " << j;
            EXPECT_EQ(target, static_cast<std::int32_t>(Id(expected[m][j]))) << m << " " << j;
            const std::vector<std::int32_t> sources = mMapping->FindSourcesOfParam(target);
            EXPECT_NE(std::find(sources.begin(), sources.end(), macro), sources.end());
        }
    }
}

TEST_F(MacroPathTest, TurningBrightnessMovesItsDestinationsInTheEngine)
{
    const ParamId macro = Id("Macro1");
    for (const bool up : {true, false})
    {
        SCOPED_TRACE(up);
        const auto packets = Block(macro, {{12, up ? 1.0 : 0.0}});
        // The four destinations and nothing else: the macro itself is the
        // plug-in's, and the other macros' destinations stay.
        EXPECT_EQ(packets.size(), std::size(kBrightness));
        for (const Sweep& sweep : kBrightness)
        {
            SCOPED_TRACE(sweep.name);
            const float expected = up ? sweep.atOne : sweep.atZero;
            const auto found = packets.find(GetParamIdIndex(Id(sweep.name)));
            ASSERT_NE(found, packets.end());
            ASSERT_EQ(found->second.size(), 1u);
            EXPECT_EQ(found->second[0].first, 12);
            EXPECT_NEAR(found->second[0].second, expected, 1e-5f);
            EXPECT_NEAR(SlotValue(Id(sweep.name)), expected, 1e-5f);
        }
        EXPECT_EQ(packets.count(GetParamIdIndex(Id("Level"))), 0u);
    }

    // Between the ends the curves apply (the cutoff's passes through
    // (0.5, 0.35) of its range), and the message thread's propagation of the
    // same move agrees with what the engine got.
    for (const float x : {0.25f, 0.5f, 0.75f, 0.9f})
    {
        SCOPED_TRACE(x);
        const auto packets = Block(macro, {{0, x}});
        mHost->PerformEdit(kMappingSourceGesture, macro, ParamValue(x));
        for (const Sweep& sweep : kBrightness)
        {
            SCOPED_TRACE(sweep.name);
            const auto found = packets.find(GetParamIdIndex(Id(sweep.name)));
            ASSERT_NE(found, packets.end());
            EXPECT_NEAR(found->second.back().second, mHost->Value(Id(sweep.name)), 1e-5f);
            EXPECT_GE(found->second.back().second, sweep.atZero);
            EXPECT_LT(found->second.back().second, sweep.atOne);
        }
        if (x == 0.5f)
        {
            EXPECT_NEAR(SlotValue(Id("Filter Cutoff")), 0.25f + 0.35f * 0.65f, 1e-5f);
        }
    }
}

TEST_F(MacroPathTest, EveryPointOfTheMacroReachesEveryDestination)
{
    const auto packets = Block(Id("Macro1"), {{0, 0.0}, {31, 1.0}});
    for (const Sweep& sweep : kBrightness)
    {
        SCOPED_TRACE(sweep.name);
        const auto found = packets.find(GetParamIdIndex(Id(sweep.name)));
        ASSERT_NE(found, packets.end());
        ASSERT_EQ(found->second.size(), 2u);
        EXPECT_EQ(found->second[0].first, 0);
        EXPECT_NEAR(found->second[0].second, sweep.atZero, 1e-5f);
        EXPECT_EQ(found->second[1].first, 31);
        EXPECT_NEAR(found->second[1].second, sweep.atOne, 1e-5f);
        // The copy of the values keeps the last point.
        EXPECT_NEAR(SlotValue(Id(sweep.name)), sweep.atOne, 1e-5f);
    }
}

// Macro1 drives Macro2 (its last entry, full amount), which drives Expression's
// destinations: Macro1's move reaches them with Macro2's new position.
TEST_F(MacroPathTest, AChainOfMacrosGivesTheChainedValues)
{
    const ParamId a = Id("Macro1");
    const ParamId b = Id("Macro2");
    ASSERT_TRUE(mMapping->SetMapping(static_cast<std::int32_t>(a), static_cast<std::int32_t>(b), 3));
    mHost->PerformEdit(kMappingSourceInternal, Id("Macro1_Mapped4_Amount"), ParamValue(1.0f));
    mMapping->PublishEvaluation();
    const char* expression[] = {"Level", "Breath", "Vibrato Depth", "Growl"};

    float previous = -1.0f;
    for (const double x : {0.0, 0.4, 1.0})
    {
        SCOPED_TRACE(x);
        // B's position as the chain computes it, and what B alone gives at it.
        MappingOutput chained;
        ASSERT_TRUE(mMapping->ComputeMacroDestinations(a, static_cast<float>(x), EngineValueArrays{}, chained));
        float bValue = -1.0f;
        for (std::size_t i = 0; i < chained.mCount; ++i)
        {
            if (chained.mValues[i].first == b)
                bValue = chained.mValues[i].second;
        }
        ASSERT_GE(bValue, 0.0f);
        EXPECT_NE(bValue, previous);
        previous = bValue;
        MappingOutput direct;
        ASSERT_TRUE(mMapping->ComputeMacroDestinations(b, bValue, EngineValueArrays{}, direct));

        const auto packets = Block(a, {{5, x}});
        for (const char* name : expression)
        {
            SCOPED_TRACE(name);
            const ParamId id = Id(name);
            float expected = -1.0f;
            for (std::size_t i = 0; i < direct.mCount; ++i)
            {
                if (direct.mValues[i].first == id)
                    expected = direct.mValues[i].second;
            }
            ASSERT_GE(expected, 0.0f);
            const auto found = packets.find(GetParamIdIndex(id));
            ASSERT_NE(found, packets.end());
            ASSERT_EQ(found->second.size(), 1u);
            EXPECT_NEAR(found->second[0].second, expected, 1e-5f);
        }
        // Brightness's first three destinations move as well.
        EXPECT_EQ(packets.size(), 3u + std::size(expression));
    }
    // Closing the loop by assignment is refused.
    EXPECT_FALSE(mMapping->SetMapping(static_cast<std::int32_t>(b), static_cast<std::int32_t>(a), 3));
}

// A preset whose stored destinations make Macro1 and Macro2 drive each other:
// the evaluation cuts the loop, and the block ends with bounded packets.
TEST_F(MacroPathTest, ACycleFromPresetDataIsCut)
{
    const ParamId a = Id("Macro1");
    const ParamId b = Id("Macro2");
    mHost->SetStoredTarget(Id("Macro1_Mapped4"), b);
    mHost->SetStoredTarget(Id("Macro2_Mapped4"), a);
    mHost->PerformEdit(kMappingSourceInternal, Id("Macro1_Mapped4_Amount"), ParamValue(1.0f));
    mHost->PerformEdit(kMappingSourceInternal, Id("Macro2_Mapped4_Amount"), ParamValue(1.0f));
    mMapping->LoadCurrentSlot(4, false, false, 0, std::nullopt, false, false, false, false);
    std::int32_t target = -1;
    ASSERT_TRUE(mMapping->FindMappingTarget(static_cast<std::int32_t>(a), target, 3));
    ASSERT_EQ(target, static_cast<std::int32_t>(b));
    ASSERT_TRUE(mMapping->FindMappingTarget(static_cast<std::int32_t>(b), target, 3));
    ASSERT_EQ(target, static_cast<std::int32_t>(a));

    MappingOutput out;
    ASSERT_TRUE(mMapping->ComputeMacroDestinations(a, 0.7f, EngineValueArrays{}, out));
    // Cut within the output's room: nothing had to be dropped.
    EXPECT_EQ(out.mDropped, 0u);
    EXPECT_LE(out.mCount, MappingOutput::kCapacity);

    const auto packets = Block(a, {{3, 0.7}});
    // Both macros' destinations (Macro1's first three, Macro2's first three),
    // each once per point however often the loop came round.
    EXPECT_EQ(packets.size(), 6u);
    for (const auto& [index, values] : packets)
        EXPECT_EQ(values.size(), 1u) << index;
}

TEST_F(MacroPathTest, AMacroBlockAllocatesNothing)
{
    const ParamId a = Id("Macro1");
    ASSERT_TRUE(mMapping->SetMapping(static_cast<std::int32_t>(a), static_cast<std::int32_t>(Id("Macro2")), 3));
    HostParameterChanges changes;
    changes.Add(a, {{0, 0.2}, {16, 0.8}});
    changes.Add(Id("Macro3"), {{8, 0.5}});
    auto run = [&] {
        mRecord.mParameterCount = 0;
        mRecord.mDataCount = 0;
        return mProcess->SetUpParams(&changes, mRecord, 0, *mPlugins);
    };
    ASSERT_TRUE(run());
    Testing::ScopedAllocationCount count;
    const bool result = run();
    EXPECT_EQ(count.Stop(), 0);
    EXPECT_TRUE(result);
    EXPECT_GT(mRecord.mParameterCount, 8u);
}

// The audio side runs blocks of macro automation while the message thread
// reassigns the macro's entries and turns it; every value stays in range.
TEST_F(MacroPathTest, BlocksRunWhileTheMessageThreadReassigns)
{
    const ParamId a = Id("Macro1");
    const std::vector<ParamId> candidates = {Id("Level"), Id("Pan"), Id("Growl"), Id("Reverb Mix"), Id("Glide Time")};
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::thread audio([&] {
        HostParameterChanges changes;
        changes.Add(a, {{0, 0.1}, {7, 0.9}});
        Processor::EngineProcessData record;
        while (!stop.load(std::memory_order_relaxed))
        {
            record.mParameterCount = 0;
            record.mDataCount = 0;
            mProcess->SetUpParams(&changes, record, 0, *mPlugins);
            for (std::uint32_t i = 0; i < record.mParameterCount; ++i)
            {
                EXPECT_GE(record.mParameters[i].mValue, 0.0f);
                EXPECT_LE(record.mParameters[i].mValue, 1.0f);
            }
            blocks.fetch_add(1, std::memory_order_relaxed);
        }
    });
    for (int i = 0; i < 100; ++i)
    {
        mMapping->SetMapping(static_cast<std::int32_t>(a), static_cast<std::int32_t>(candidates[i % 5]), i % 4);
        mHost->PerformEdit(kMappingSourceGesture, a, ParamValue(static_cast<float>(i % 10) / 10.0f));
        Inside(*mMapping).ReclaimEvaluations();
    }
    while (blocks.load() < 10)
        std::this_thread::yield();
    stop = true;
    audio.join();
    EXPECT_EQ(Inside(*mMapping).ReclaimEvaluations(), 0u);
}
} // namespace
} // namespace Veloran::WrapperLib
