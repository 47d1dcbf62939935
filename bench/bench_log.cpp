#include "basictools/Log.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

// Counts every allocation of the program, so that a benchmark can show that
// its loop allocates nothing.
namespace
{
std::atomic<std::size_t> gAllocations{0};
}

// Out of line, so that the compiler does not pair the inlined malloc with the
// frees below and warn about a mismatch.
[[gnu::noinline]] void* operator new(std::size_t size)
{
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    return operator new(size);
}
[[gnu::noinline]] void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    operator delete(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    operator delete(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    operator delete(p);
}

namespace
{
void ReportAllocations(benchmark::State& state, std::size_t before)
{
    const std::size_t after = gAllocations.load(std::memory_order_relaxed);
    state.counters["allocs_per_iter"] =
        benchmark::Counter(static_cast<double>(after - before) / static_cast<double>(state.iterations()));
}

// A logger configured from a temporary "log.conf" in which "audio" shows only errors.
void ConfigureLogger()
{
    char folder[] = "/tmp/veloran_bench_XXXXXX";
    if (::mkdtemp(folder) == nullptr)
        return;
    const std::string conf = std::string(folder) + "/log.conf";
    if (std::FILE* f = std::fopen(conf.c_str(), "w"))
    {
        std::fputs("LogInRelease 1\naudio error\ngui info\ndescription warning\nprocess error\n", f);
        std::fclose(f);
    }
    CSingleton<CLog>::GetInstance()->InitLog(conf, "");
    std::remove(conf.c_str());
    ::rmdir(folder);
}
} // namespace

// Nothing configured: one atomic load.
static void BM_LogDisabledUnconfigured(benchmark::State& state)
{
    CSingleton<CLog>::DestroyInstance();
    CLog* log = CSingleton<CLog>::GetInstance();
    const float value = 0.5f;
    const std::size_t before = gAllocations.load();
    for (auto _ : state)
        log->Log("audio", kLogDebug, "voice ", 3, " gain ", value);
    ReportAllocations(state, before);
}
BENCHMARK(BM_LogDisabledUnconfigured);

// Configured, known channel whose threshold is above the level.
static void BM_LogDisabledByLevel(benchmark::State& state)
{
    CSingleton<CLog>::DestroyInstance();
    ConfigureLogger();
    CLog* log = CSingleton<CLog>::GetInstance();
    const float value = 0.5f;
    const std::size_t before = gAllocations.load();
    for (auto _ : state)
        log->Log("audio", kLogInfo, "voice ", 3, " gain ", value);
    ReportAllocations(state, before);
    CSingleton<CLog>::DestroyInstance();
}
BENCHMARK(BM_LogDisabledByLevel);

// The same through the macro, which also pays for reaching the singleton.
static void BM_VlogDisabledByLevel(benchmark::State& state)
{
    CSingleton<CLog>::DestroyInstance();
    ConfigureLogger();
    const std::size_t before = gAllocations.load();
    for (auto _ : state)
        VLOG("process", kLogWarning, "block ", 128);
    ReportAllocations(state, before);
    CSingleton<CLog>::DestroyInstance();
}
BENCHMARK(BM_VlogDisabledByLevel);
