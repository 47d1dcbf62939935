// Gathering the demo instrument's parameters into a preset and applying a
// preset to them, as a save and a load do (direct stores, and the edit path).
#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/PresetParamWrapper.h"
#include "wrapperlib/src/VeloranProcessor/ContentLoader.h"
#include "wrapperlib/src/VeloranProcessor/ProcessorDescriptors.h"
#include "wrapperlib/src/tests/PresetParamTestSupport.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace
{
using namespace Veloran;
using namespace Veloran::WrapperLib;
namespace JuceVeloranLib = Veloran::JuceVeloranLib;
// The description file, the loader, the part and the preset's identity are all derived from this
// one index, so they cannot drift apart.
constexpr std::uint32_t kDemo = JuceVeloranLib::OwnInstrumentIndex;

// The environment variable wins as soon as it exists; set to an empty text it still counts and
// gives an empty path, not the fallback.
std::filesystem::path ContentFolder()
{
    if (const char* folder = std::getenv("VELORAN_CONTENT_DIR"))
        return folder;
    // Two parents lead from bench/bench_preset_wrapper.cpp to the folder above bench, so the
    // default is its content folder. If the compiler was given a relative source path, the result
    // is relative too and depends on the working directory.
    return std::filesystem::path(__FILE__).parent_path().parent_path() / "content";
}

// Loads the demo description once into the process-wide tables.
void EnsureDemoDescription()
{
    // A static local runs its initialiser once even when several threads arrive together. If the
    // lambda throws, the variable stays uninitialised and the next call tries again.
    static const bool loaded = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "bench_wrapper_XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so the string must be writable, and it
        // names the real folder only after this call.
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        const std::filesystem::path folder = pattern;
        const std::string name = JuceVeloranLib::GetInstrumentName(kDemo, true) + ".xml";
        for (const std::string& file : {name, std::string("Corvane DORER_effects.xml")})
            std::filesystem::copy_file(ContentFolder() / file, folder / file);
        auto loader = ContentLoader::CreateContentLoader(static_cast<std::int32_t>(kDemo), true, {});
        const std::string host = "Corvane Bench Host";
        const bool read = loader->Load((folder / name).string(), const_cast<std::string*>(&host)) == kLoadRead;
        // The folder is removed before the result is checked, so a failed load cleans up as well.
        // The error_code overload keeps a failed removal from throwing.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        if (!read)
            throw std::runtime_error("the demo description did not load");
        return true;
    }();
    (void)loaded;
}

struct Fixture
{
    Fixture()
    {
        // The members already exist here, but the tables must be filled before the part is set and
        // its values are gathered.
        EnsureDemoDescription();
        params.mRecord = false;
        params.SetPart(0, kDemo);
        preset = wrapper.GatherPresetData(0, JuceVeloranLib::PresetParamFilter::PresetSave());
        preset.mId.mName = "Bench";
        preset.mId.mPackName = "Dorer";
        preset.mId.mInstrumentIndex = static_cast<std::int32_t>(kDemo);
        // Each value moves by a quarter towards the other half: 0.6 becomes 0.35, 0.5 becomes
        // 0.75. Values from 0 to 1 stay in that range and differ from the gathered ones.
        for (auto& [name, value] : preset.mFloatValues)
            value = value > 0.5f ? value - 0.25f : value + 0.25f;
    }
    Testing::PlainPresetManager manager;
    Testing::FakeParamSet params;
    // Declared after the two objects it gets pointers to, so it is built after them and destroyed
    // before them.
    PresetParamWrapper wrapper{&params, &manager};
    JuceVeloranLib::PresetData preset;
};

void BM_PresetWrapperGather(benchmark::State& state)
{
    Fixture fixture;
    for (auto _ : state)
    {
        JuceVeloranLib::PresetData gathered =
            fixture.wrapper.GatherPresetData(0, JuceVeloranLib::PresetParamFilter::PresetSave());
        benchmark::DoNotOptimize(gathered);
    }
    state.counters["values"] =
        static_cast<double>(fixture.preset.mFloatValues.size() + fixture.preset.mStringValues.size());
}
BENCHMARK(BM_PresetWrapperGather);

void BM_PresetWrapperApply(benchmark::State& state)
{
    Fixture fixture;
    // The filter is picked once, outside the timed loop: argument 0 takes the load filter, 1 the
    // edit filter.
    const JuceVeloranLib::PresetParamFilter filter = state.range(0) == 0
                                                         ? JuceVeloranLib::PresetParamFilter::PresetLoad()
                                                         : JuceVeloranLib::PresetParamFilter::PresetEdit();
    for (auto _ : state)
    {
        // Every pass applies a fresh copy, so nothing done to it reaches the next pass. The copy
        // is timed in both variants and therefore cancels out when they are compared.
        JuceVeloranLib::PresetData copy = fixture.preset;
        benchmark::DoNotOptimize(fixture.wrapper.ApplyPresetData(copy, 0, JuceVeloranLib::kMainTable, filter));
    }
    state.SetLabel(state.range(0) == 0 ? "direct" : "edit path");
}
BENCHMARK(BM_PresetWrapperApply)->Arg(0)->Arg(1);
} // namespace
