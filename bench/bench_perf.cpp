#include "basictools/PerfLogger.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>

using Veloran::PerfLoggerConf;
using Veloran::PerfProbe;

namespace
{
std::atomic<uint32_t> sActiveBuffer{0};
} // namespace

// What the audio thread pays per measure and block on an enabled probe.
static void BM_PerfProbeRecordEnabled(benchmark::State& state)
{
    PerfProbe probe({"dsp", "load"}, true, &sActiveBuffer);
    probe.SetReference(1, 1333333);
    int64_t value = 1000;
    for (auto _ : state)
    {
        probe.Record(0, value);
        probe.Record(1, value);
        value = (value + 7919) & 0xFFFFF;
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_PerfProbeRecordEnabled);

// The same with the histogram drawn for the ratio measure.
static void BM_PerfProbeRecordEnabledHistogram(benchmark::State& state)
{
    PerfProbe probe({"dsp", "load"}, true, &sActiveBuffer);
    PerfLoggerConf conf;
    conf.mRatioMin = 0.0f;
    conf.mRatioMax = 1.0f;
    probe.SetHistogram(1, conf);
    probe.SetReference(1, 1333333);
    int64_t value = 1000;
    for (auto _ : state)
    {
        probe.Record(0, value);
        probe.Record(1, value);
        value = (value + 7919) & 0xFFFFF;
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_PerfProbeRecordEnabledHistogram);

// Profiling switched off: what every recording costs in a normal session.
static void BM_PerfProbeRecordDisabled(benchmark::State& state)
{
    PerfProbe probe({"dsp", "load"}, false, &sActiveBuffer);
    int64_t value = 1000;
    for (auto _ : state)
    {
        probe.Record(0, value);
        probe.Record(1, value);
        value = (value + 7919) & 0xFFFFF;
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_PerfProbeRecordDisabled);

// One full interval as the owner measures it: begin, end, record.
static void BM_PerfProbeInterval(benchmark::State& state)
{
    PerfProbe probe({"dsp"}, true, &sActiveBuffer);
    for (auto _ : state)
    {
        probe.BeginInterval(0);
        probe.EndInterval(0);
        probe.RecordAccumulated(0);
    }
}
BENCHMARK(BM_PerfProbeInterval);

// Clock reads, for comparison with a recording.
static void BM_PerfProbeReadCounter(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(PerfProbe::ReadCounter());
}
BENCHMARK(BM_PerfProbeReadCounter);

static void BM_PerfSteadyClockNow(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(std::chrono::steady_clock::now());
}
BENCHMARK(BM_PerfSteadyClockNow);
