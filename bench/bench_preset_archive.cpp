// Writing and reading a large preset (5,000 float values, 200 data blocks of
// 1 to 5 KB) with the preset archive, beside Boost's stock text archives on
// the same records.
#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "juceveloranlib/src/Preset/PresetArchive.h"

#include <benchmark/benchmark.h>
#include <boost/archive/text_iarchive.hpp>
#include <boost/archive/text_oarchive.hpp>

#include <sstream>
#include <string>

namespace
{
using namespace Veloran::JuceVeloranLib;

// The content comes from loop counters and fixed strings alone, with no random source, so separate
// runs measure the same data.
PresetData MakeLargePreset()
{
    PresetData preset;
    preset.mId.mName = "Large";
    preset.mId.mPackName = "Bench";
    preset.mId.mInstrumentIndex = OwnInstrumentIndex;
    preset.mId.mVersion = "1.0.0.3538";
    preset.mId.mType = "Dorer";
    preset.mId.mCharacteristics = {{"Styles", {"Bright", "Dark"}}};
    // Values run from 0 up to 996/997 and begin again at 0 with i = 997; nearly all are endless
    // decimals, so a text format has long numbers to write and parse.
    for (int i = 0; i < 5000; ++i)
        preset.mFloatValues["Param " + std::to_string(i)] = static_cast<float>(i % 997) / 997.0f;
    for (int i = 0; i < 200; ++i)
    {
        // Integer division spreads the sizes over the range: 1024 bytes at i = 0, 1024 + 2058 =
        // 3082 at i = 100 and 5120 at i = 199.
        std::string block(1024 + (i * 4096) / 199, '\0');
        // As 31 is odd, the pattern passes through all 256 byte values before it repeats, zero
        // bytes and line ends included, so a block cannot be stored by relying on a terminator.
        // Block 0 starts 0, 31, 62.
        for (std::size_t k = 0; k < block.size(); ++k)
            block[k] = static_cast<char>((k * 31 + static_cast<std::size_t>(i)) & 0xFF);
        preset.mStringValues["Data " + std::to_string(i)] = std::move(block);
    }
    preset.mChildren.resize(2);
    return preset;
}

// Built on the first call and then shared. The library may enter a benchmark function several
// times while it looks for an iteration count, and a local preset would be rebuilt each time.
const PresetData& LargePreset()
{
    static const PresetData preset = MakeLargePreset();
    return preset;
}

std::string WriteOurs(const PresetData& preset)
{
    // The writer gets its own copy, so the shared preset stays as it was. The copying counts into
    // the measured time; WriteStock streams the const preset directly.
    PresetData copy = preset;
    std::ostringstream out;
    WritePresetDataToStream(out, copy);
    return out.str();
}

std::string WriteStock(const PresetData& preset)
{
    // The inner scope destroys the archive before the text is taken, because Boost's text archive
    // finishes its output in the destructor.
    std::ostringstream out;
    {
        boost::archive::text_oarchive archive(out);
        archive << preset;
    }
    return out.str();
}
} // namespace

static void BM_PresetArchive_Write(benchmark::State& state)
{
    const PresetData& preset = LargePreset();
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteOurs(preset));
    // The size comes from one more write after the timed loop, so it adds nothing to the time. The
    // rate counts bytes of this format, so compare times, not rates, with the stock archive.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * WriteOurs(preset).size()));
}
BENCHMARK(BM_PresetArchive_Write)->Unit(benchmark::kMillisecond);

static void BM_StockTextArchive_Write(benchmark::State& state)
{
    const PresetData& preset = LargePreset();
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteStock(preset));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * WriteStock(preset).size()));
}
BENCHMARK(BM_StockTextArchive_Write)->Unit(benchmark::kMillisecond);

static void BM_PresetArchive_Read(benchmark::State& state)
{
    const std::string text = WriteOurs(LargePreset());
    for (auto _ : state)
    {
        // Reading uses up the stream, so each iteration needs a new one, and its copy of the text
        // is part of the time. The preset is new too, so no values remain from the previous read.
        std::istringstream in(text);
        PresetData preset;
        ReadPresetDataFromArchive(preset, in);
        benchmark::DoNotOptimize(preset.mFloatValues.size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_PresetArchive_Read)->Unit(benchmark::kMillisecond);

static void BM_StockTextArchive_Read(benchmark::State& state)
{
    const std::string text = WriteStock(LargePreset());
    for (auto _ : state)
    {
        std::istringstream in(text);
        // The constructor already reads the archive header, so it belongs to the measured work and
        // needs a stream at its start.
        boost::archive::text_iarchive archive(in);
        PresetData preset;
        archive >> preset;
        benchmark::DoNotOptimize(preset.mFloatValues.size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_StockTextArchive_Read)->Unit(benchmark::kMillisecond);

// What saving a preset file costs: write, then read back to verify.
static void BM_PresetArchive_WriteAndVerify(benchmark::State& state)
{
    const PresetData& preset = LargePreset();
    for (auto _ : state)
    {
        std::istringstream in(WriteOurs(preset));
        PresetData read;
        ReadPresetDataFromArchive(read, in);
        benchmark::DoNotOptimize(read.Differs(preset));
    }
}
BENCHMARK(BM_PresetArchive_WriteAndVerify)->Unit(benchmark::kMillisecond);

static void BM_StockTextArchive_WriteAndVerify(benchmark::State& state)
{
    const PresetData& preset = LargePreset();
    for (auto _ : state)
    {
        std::istringstream in(WriteStock(preset));
        boost::archive::text_iarchive archive(in);
        PresetData read;
        archive >> read;
        benchmark::DoNotOptimize(read.Differs(preset));
    }
}
BENCHMARK(BM_StockTextArchive_WriteAndVerify)->Unit(benchmark::kMillisecond);

// Identity-only reads, as the preset database does for every file.
static void BM_PresetArchive_ReadIdentity(benchmark::State& state)
{
    const std::string text = WriteOurs(LargePreset());
    for (auto _ : state)
    {
        // The stream still copies the whole text, data blocks included, so this time has a floor
        // set by the archive's size, however little the identity read parses.
        std::istringstream in(text);
        PresetDataId identity;
        ReadPresetDataIdFromArchive(identity, in);
        benchmark::DoNotOptimize(identity.mName.size());
    }
}
BENCHMARK(BM_PresetArchive_ReadIdentity)->Unit(benchmark::kMicrosecond);
