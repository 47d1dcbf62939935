#include "basictools/CSingleton.h"

#include <benchmark/benchmark.h>

namespace
{
struct Thing
{
    int mValue = 1;
};
} // namespace

// The cost every logging call pays to reach the logger.
static void BM_SingletonGetInstance(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(CSingleton<Thing>::GetInstance());
}
BENCHMARK(BM_SingletonGetInstance);
