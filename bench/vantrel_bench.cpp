// What the AAX wrapper adds to the plug-in's audio path: the same notes, one
// block at a time, through vantrel.so (the process procedure, the VST 3 fake
// host and its loader, then the bundle's process) and through the bundle's
// process() called directly by a VST 3 host, in blocks of 64 and 512 frames.
// Counters: wrapper_ns and direct_ns per block, ratio = wrapper / direct.
// Run from a Release build.

#include "bench/BundleInstrument.h"
#include "tools/hostkit/Vst3Host.h"
#include "vantrel/driver/AaxHost.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

namespace
{
using Steinberg::int32;

constexpr double kRate = Veloran::Bench::BundleInstrument::kRate;

std::uint64_t Now()
{
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

// The notes of a block: a note-on every eighth block, its note-off four blocks later.
struct BlockNote
{
    bool any = false;
    bool on = false;
    int pitch = 0;
};
BlockNote NoteOf(std::uint64_t block)
{
    const int pitches[] = {60, 64, 67, 72, 55};
    const int pitch = pitches[(block / 8) % 5];
    if (block % 8 == 0)
        return {true, true, pitch};
    if (block % 8 == 4)
        return {true, false, pitch};
    return {};
}

void BM_WrapperAgainstDirect(benchmark::State& state)
{
    Veloran::Bench::UseScratchHome("vantrel_bench");
    const auto block = static_cast<int32>(state.range(0));
    const std::string module = Veloran::HostKit::ModuleFileOfBundle(VELORAN_BUNDLE_DIR);
    if (!std::filesystem::exists(module) || !std::filesystem::exists(VANTREL_WRAPPER))
    {
        state.SkipWithError("build corvanedorer_vst3 and vantrel first");
        return;
    }
    Veloran::Bench::BundleInstrument direct(module, block, "Vantrel Bench");
    VantrelDriver::AaxLibrary library(VANTREL_WRAPPER);
    if (!direct.IsReady() || !library.IsLoaded())
    {
        state.SkipWithError("the bundle or the wrapper did not load");
        return;
    }
    VantrelDriver::AaxInstance wrapped(library, static_cast<float>(kRate));
    if (wrapped.ParameterIDs().size() < 2)
    {
        state.SkipWithError("the wrapper found no plug-in");
        return;
    }
    std::uint64_t blockIndex = 0, directNs = 0, wrapperNs = 0;
    for (auto _ : state)
    {
        const BlockNote note = NoteOf(blockIndex);
        if (note.any)
            wrapped.QueueMidi(0, note.on ? 0x90 : 0x80, static_cast<unsigned char>(note.pitch), note.on ? 100 : 0);
        const std::uint64_t t0 = Now();
        direct.Events().mEvents.clear();
        if (note.any)
            direct.Events().AddNote(note.on, note.pitch, note.on ? 100.0f / 127.0f : 0.0f, 0);
        direct.Process(blockIndex);
        const std::uint64_t t1 = Now();
        wrapped.Process(block);
        const std::uint64_t t2 = Now();
        directNs += t1 - t0;
        wrapperNs += t2 - t1;
        state.SetIterationTime(static_cast<double>(t2 - t1) * 1e-9);
        benchmark::DoNotOptimize(wrapped.Output(0).data());
        ++blockIndex;
        // The host's main-thread work, outside the measured time.
        direct.RunLoop().Advance(1000.0 * block / kRate);
        wrapped.Idle();
    }
    const double n = static_cast<double>(blockIndex);
    state.counters["direct_ns"] = static_cast<double>(directNs) / n;
    state.counters["wrapper_ns"] = static_cast<double>(wrapperNs) / n;
    state.counters["ratio"] = directNs > 0 ? static_cast<double>(wrapperNs) / static_cast<double>(directNs) : 0.0;
}
BENCHMARK(BM_WrapperAgainstDirect)->Arg(64)->Arg(512)->UseManualTime()->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
