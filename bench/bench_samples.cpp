/*
 * Measures saving and loading of the two records that hold sample references, the single audio
 * sample and the path index, and the lookup of a path that is already indexed. Inputs are prepared
 * before each timed loop. The load benchmarks read bytes produced by the matching save function,
 * so they follow a change of the format without stored test data.
 */
#include "juceveloranlib/src/SampleBrowser/ISamplesManager.h"
#include "wrapperlib/src/Params/FilePathIndexer.h"

#include <benchmark/benchmark.h>

#include <string>

using Veloran::JuceVeloranLib::ISamplesManager;
using Veloran::WrapperLib::FilePathIndexer;

namespace
{
// Adds one long absolute path and then User/Folder0 to User/Folder5, so the index holds seven
// paths added in a fixed order.
FilePathIndexer FilledIndex()
{
    FilePathIndexer index(0, 16);
    int entry = -1;
    index.GetOrAddPath("/home/user/.local/share/Veloran/Samples/Instrument", entry, -1);
    for (int i = 0; i < 6; ++i)
        index.GetOrAddPath("User/Folder" + std::to_string(i), entry, 0);
    return index;
}
} // namespace

// A preset load reads one record per sample parameter.
static void BM_AudioSampleSave(benchmark::State& state)
{
    ISamplesManager::AudioSample sample("User/Pads/Warm pad C3.wav");
    sample.mIndexer = 0;
    sample.mFolderNode = 2;
    for (auto _ : state)
        benchmark::DoNotOptimize(Veloran::JuceVeloranLib::SaveAudioSample(sample));
}
BENCHMARK(BM_AudioSampleSave);

static void BM_AudioSampleLoad(benchmark::State& state)
{
    ISamplesManager::AudioSample sample("User/Pads/Warm pad C3.wav");
    const std::string bytes = Veloran::JuceVeloranLib::SaveAudioSample(sample);
    for (auto _ : state)
        benchmark::DoNotOptimize(Veloran::JuceVeloranLib::LoadAudioSample(bytes));
}
BENCHMARK(BM_AudioSampleLoad);

// The indexer records (about 4 KB) are read at every preset load and written at every sample change.
static void BM_FilePathIndexerSave(benchmark::State& state)
{
    const FilePathIndexer index = FilledIndex();
    for (auto _ : state)
        benchmark::DoNotOptimize(index.SaveToBytes());
    // The size per save is a constant here, unlike in the load benchmark, so it has to be adjusted
    // by hand when the index contents or the record format change.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 4235);
}
BENCHMARK(BM_FilePathIndexerSave);

static void BM_FilePathIndexerLoad(benchmark::State& state)
{
    const std::string bytes = FilledIndex().SaveToBytes();
    for (auto _ : state)
    {
        // Parsing happens in the constructor; reading the count afterwards gives the optimiser a
        // result it must keep.
        FilePathIndexer index(bytes.data(), bytes.size());
        benchmark::DoNotOptimize(index.GetCount());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_FilePathIndexerLoad);

static void BM_FilePathIndexerGetOrAddExisting(benchmark::State& state)
{
    FilePathIndexer index = FilledIndex();
    int entry = -1;
    // Path and last argument repeat the final call in FilledIndex, so every pass looks up an
    // existing entry and the index does not grow.
    for (auto _ : state)
        benchmark::DoNotOptimize(index.GetOrAddPath("User/Folder5", entry, 0));
}
BENCHMARK(BM_FilePathIndexerGetOrAddExisting);
