// What an instance of the plug-in costs in a host that runs many: 16
// instances made through the bundle's factory one after the other, as a
// host opening a project with 16 of them does (create, initialise, stereo
// output, set up at 48 kHz, activate, process on). Counters: the
// first instance's time and resident growth, and the mean of the 15 later
// ones (first_ms, later_ms, first_mb, later_mb, later_max_ms), and the
// later ones' processor time on the creating thread (later_cpu_ms, which a
// loaded machine disturbs less than the wall clock). Its own program, so
// the process holds nothing of the plug-in before it starts.

#include "bench/BundleInstrument.h"
#include "tools/hostkit/Vst3Host.h"

#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kInstances = 16;

using Veloran::Bench::FindBundleModule;

double ResidentMb()
{
    long pages = 0, resident = 0;
    if (FILE* file = std::fopen("/proc/self/statm", "r"))
    {
        if (std::fscanf(file, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(file);
    }
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double ThreadCpuMs()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1.0e6;
}

double NowMs()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

using Veloran::Bench::InstrumentInstance;

void BM_SixteenInstances(benchmark::State& state)
{
    Veloran::Bench::UseScratchHome("veloran_bench_instances");
    const std::string path = FindBundleModule();
    if (path.empty() || !std::filesystem::exists(path))
    {
        state.SkipWithError("the bundle is missing: build corvanedorer_vst3 or set VELORAN_BUNDLE_PATH");
        return;
    }
    Veloran::HostKit::PluginModule module(path);
    if (!module.IsLoaded() || !module.Enter())
    {
        state.SkipWithError("the bundle's module did not load");
        return;
    }
    Veloran::HostKit::HostRunLoop runLoop;
    Veloran::HostKit::HostApplication host("Veloran Instances Bench", &runLoop);
    Steinberg::IPluginFactory* factory = module.Factory();
    double firstMs = 0.0, firstMb = 0.0, laterMs = 0.0, laterMb = 0.0, laterMaxMs = 0.0, laterCpuMs = 0.0;
    bool first = true;
    std::uint64_t later = 0;
    for (auto _ : state)
    {
        std::vector<std::unique_ptr<InstrumentInstance>> instances;
        for (int i = 0; i < kInstances; ++i)
        {
            const double mb = ResidentMb();
            const double t0 = NowMs();
            const double cpu0 = ThreadCpuMs();
            instances.push_back(std::make_unique<InstrumentInstance>(*factory, host, 512, 48000.0));
            const double ms = NowMs() - t0;
            const double cpuMs = ThreadCpuMs() - cpu0;
            const double grown = ResidentMb() - mb;
            if (!instances.back()->IsReady())
            {
                state.SkipWithError("an instance did not initialise");
                break;
            }
            if (first)
            {
                firstMs = ms;
                firstMb = grown;
                first = false;
            }
            else if (i > 0)
            {
                laterMs += ms;
                laterMb += grown;
                laterMaxMs = std::max(laterMaxMs, ms);
                laterCpuMs += cpuMs;
                ++later;
            }
        }
        // The posted work of the start-ups, as a host's run loop would drive it.
        runLoop.Advance(50.0);
        state.PauseTiming();
        instances.clear();
        runLoop.Advance(50.0);
        state.ResumeTiming();
    }
    if (factory != nullptr)
        factory->release();
    module.Exit();
    const double n = later > 0 ? static_cast<double>(later) : 1.0;
    state.counters["first_ms"] = firstMs;
    state.counters["first_mb"] = firstMb;
    state.counters["later_ms"] = laterMs / n;
    state.counters["later_mb"] = laterMb / n;
    state.counters["later_max_ms"] = laterMaxMs;
    state.counters["later_cpu_ms"] = laterCpuMs / n;
}
// One pass: the first instance of a process is made once.
BENCHMARK(BM_SixteenInstances)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
