// The audio side's parameter set-up of one block: host automation of a few
// parameters (one of them linked, one a macro with one target) into engine
// packets.
#include "juceveloranlib/src/Midi/MidiConfigManager.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Macros/tests/Inside.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/VST3/testing/HostProcessData.h"
#include "wrapperlib/src/VeloranProcessor/IProcessController.h"
#include "wrapperlib/src/VeloranProcessor/PlugInHandler.h"
#include "wrapperlib/src/VeloranProcessor/PlugInsManager.h"
#include "wrapperlib/src/VeloranProcessor/ProcessDataManager.h"
#include "wrapperlib/src/VeloranProcessor/ProcessorDescriptors.h"

#include <benchmark/benchmark.h>

#include <deque>
#include <memory>
#include <vector>

namespace
{
using namespace Veloran::WrapperLib;
namespace JuceVeloranLib = Veloran::JuceVeloranLib;
// Used both as the key of the descriptions and as the controller's answer for every slot; the two
// must agree for the descriptions to be found.
constexpr std::uint32_t kBenchInstrument = 84;
// Sizes both the handler's engine parameters and the descriptions, so each engine index from 0 to
// 7 has an entry on both sides.
constexpr std::uint32_t kParams = 8;

// A plug-in handler with no engine library behind it: the parameter table that the set-up needs is
// filled by hand.
class BenchHandler : public PlugInHandler
{
public:
    BenchHandler() : PlugInHandler("bench", nullptr)
    {
        for (std::uint32_t index = 0; index < kParams; ++index)
        {
            Veloran::Processor::ParameterInfo info;
            // Gives the eight parameters the one-letter names a to h.
            info.mName[0] = static_cast<char>('a' + index);
            mParamInfos[index] = info;
        }
        mInitialized = true;
    }
    // The flag was set by hand with no engine started, so it is taken back before the base
    // destructor runs.
    ~BenchHandler() override { mInitialized = false; }
};

// Answers with constants, so next to nothing of the reading is spent here. The MIDI configuration
// and the macro mapping are real objects, because the links and the macro go through them.
class BenchController : public IProcessController
{
public:
    bool performEdit(ChangeSource, ParamId, ParamValue) override { return true; }
    bool TakeProcessCalled() override { return true; }
    bool IsProcessCalled() override { return true; }
    float GetParamValueAndMark(ParamId, bool& outMark) override
    {
        outMark = false;
        return 0.0f;
    }
    float GetParamValue(ParamId) override { return 0.0f; }
    bool LoadDefaultPreset(const std::string&) override { return true; }
    bool IsSlotGuiVisible(std::uint32_t) override { return true; }
    bool IsSlotActive(std::uint32_t) override { return true; }
    std::uint32_t GetSlotInstrumentId(std::uint32_t) override { return kBenchInstrument; }
    JuceVeloranLib::MidiConfigManager* GetMidiConfigManager() override { return &mMidi; }
    ParamMappingMgr* GetParamMappingMgr() override { return &mMapping; }

    JuceVeloranLib::MidiConfigManager mMidi;
    ParamMappingMgr mMapping;
};


// Evenly spaced points over the first samples of the block.
HostPoints PointsOf(Steinberg::int32 count)
{
    // With a count of 4 the points are 0, 0.25, 0.5 and 0.75 at samples 0 to 3; the value stays
    // below 1.
    HostPoints points;
    for (Steinberg::int32 i = 0; i < count; ++i)
        points.emplace_back(i, static_cast<double>(i) / static_cast<double>(count));
    return points;
}

// Points per changed parameter as the argument; four parameters change.
void BM_SetUpParams(benchmark::State& state)
{
    // The array is shared by the whole process, so leftovers are dropped first; the call at the
    // end does the same for whatever runs next.
    CSingleton<InstrumentParamDescArray>::DestroyInstance();
    auto* array = CSingleton<InstrumentParamDescArray>::GetInstance();
    array->Add(kBenchInstrument);
    InstrumentParamDesc& descriptions = array->Get(kBenchInstrument);
    for (std::uint32_t index = 0; index < kParams; ++index)
    {
        ParameterDescriptor desc;
        desc.mName = "param" + std::to_string(index);
        // Matches the id given to the active plug-in below, which ties these descriptions to the
        // bench handler.
        desc.mProcessorId = 0;
        desc.mEngineParamIndex = static_cast<std::int32_t>(index);
        // Only parameter 3 gets the mapping flags, as it is the macro of the mapping made below.
        if (index == 3)
            desc.mMappingFlags = kMappingFlagMappable | kMappingFlagMapAssignable;
        descriptions.AddDescriptor(descriptions.mVstParamDescriptors, desc, index);
    }
    ProcessorDescriptors processors;
    processors.AddDescriptor("lib/a", "A", true);
    PlugInsManager plugins(processors);
    BenchController controller;
    plugins.Init(&controller);
    // The handler is put in directly, so nothing is loaded from the "lib/a" path described above.
    plugins.GetActivePlugin(0)->mHandler = std::make_unique<BenchHandler>();
    plugins.GetActivePlugin(0)->mId = 0;
    controller.mParamLinks[0].push_back(ParamLinkEntry{-1, false, 1, true});
    ParamMappingEntry link;
    // Macro 3 is among the automated parameters and target 4 is not, so any change of 4 comes from
    // the mapping and not from the host.
    link.mMacroId = 3;
    link.mTargetId = 4;
    Veloran::Inside(controller.mMapping).AddMapping(link);
    {
        // Lives in a scope of its own so that it is gone before the description array is destroyed
        // below.
        ProcessDataManager manager;
        manager.SetUp(&controller);
        manager.PrepareSlot(0);
        HostParameterChanges changes;
        // Covers the different cases in one block: 0 has the link entry, 3 is the macro, and 2 and
        // 5 have neither.
        for (ParamId id : {0u, 2u, 3u, 5u})
            changes.Add(id, PointsOf(static_cast<Steinberg::int32>(state.range(0))));
        Veloran::Processor::EngineProcessData record;
        for (auto _ : state)
        {
            // The record is reused, so both counts go back to zero; otherwise packets would pile
            // up from pass to pass instead of filling one block.
            record.mParameterCount = 0;
            record.mDataCount = 0;
            manager.SetUpParams(&changes, record, 0, plugins);
            benchmark::DoNotOptimize(record.mParameterCount);
        }
        // Counts host points only: an argument of 8 gives 4 * 8 = 32 for each pass. Packets that
        // come from the link or the macro are not included.
        state.SetItemsProcessed(state.iterations() * 4 * state.range(0));
    }
    CSingleton<InstrumentParamDescArray>::DestroyInstance();
}
BENCHMARK(BM_SetUpParams)->Arg(1)->Arg(8)->Arg(64);
} // namespace
