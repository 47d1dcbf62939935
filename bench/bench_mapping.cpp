/*
 * Times conversions between normalized positions and mapped values, first through ParamMapping in
 * both directions and then through the exponential curve alone, value by value and as a block. All
 * benchmarks start from the same 256 positions. For the ParamMapping pair the benchmark argument
 * selects the mapping in MakeMapping and its label in KindName, so a new kind needs a matching
 * entry in both and a wider DenseRange.
 */
#include "basictools/math/mapping/ParamMapping.h"
#include "basictools/math/mapping/PotardMappingUtils.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace Veloran;

namespace
{
constexpr unsigned kBlockSize = 256;

std::vector<float> Positions()
{
    std::vector<float> values(kBlockSize);
    // Dividing by 255 rather than 256 includes both ends: index 0 gives 0 and index 255 gives 1.
    for (unsigned i = 0; i < kBlockSize; ++i)
        values[i] = static_cast<float>(i) / static_cast<float>(kBlockSize - 1);
    return values;
}

// Built on the first call and kept until the program ends, because mappings are handed its address
// and must not outlive it.
const MappingTools::TablePotardMapping& Table()
{
    static const MappingTools::TablePotardMapping table(
        std::vector<float>{0.0f, 1.0f, 3.0f, 7.0f, 15.0f, 40.0f, 100.0f, 250.0f, 1000.0f});
    return table;
}

// 0 linear, 1 exponential, 2 shared table.
ParamMapping MakeMapping(int kind)
{
    switch (kind)
    {
    case 0:
        return ParamMapping(20.0f, 20000.0f, 1, 1.0f);
    case 1:
        return ParamMapping(20.0f, 20000.0f, 4, 5.0f);
    default:
        return ParamMapping(PotardMappingHolder(&Table()));
    }
}

const char* KindName(int kind)
{
    return kind == 0 ? "linear" : kind == 1 ? "exponential" : "table";
}
} // namespace

// One conversion per value, as for every parameter change.
static void BM_ParamMappingNormalizedToMapped(benchmark::State& state)
{
    const ParamMapping mapping = MakeMapping(static_cast<int>(state.range(0)));
    const std::vector<float> positions = Positions();
    for (auto _ : state)
        for (float x : positions)
            benchmark::DoNotOptimize(mapping.NormalizedToMapped(x));
    state.SetLabel(KindName(static_cast<int>(state.range(0))));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kBlockSize);
}
BENCHMARK(BM_ParamMappingNormalizedToMapped)->DenseRange(0, 2);

static void BM_ParamMappingMappedToNormalized(benchmark::State& state)
{
    const ParamMapping mapping = MakeMapping(static_cast<int>(state.range(0)));
    // The inputs for the inverse are produced by the forward conversion before timing starts, so
    // each one is a value this mapping really yields.
    std::vector<float> values = Positions();
    for (float& v : values)
        v = mapping.NormalizedToMapped(v);
    for (auto _ : state)
        for (float v : values)
            benchmark::DoNotOptimize(mapping.MappedToNormalized(v));
    state.SetLabel(KindName(static_cast<int>(state.range(0))));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kBlockSize);
}
BENCHMARK(BM_ParamMappingMappedToNormalized)->DenseRange(0, 2);

namespace
{
// The second argument is 1 / (e^5 - 1), about 1 / 147.4 or 0.0068, the factor that scales e^(5x) -
// 1 to 1 at x = 1.
const MappingTools::ExponentialPotardMapping kExp(5.0f, 1.0f / (std::exp(5.0f) - 1.0f));
} // namespace

// Curve drawing: 256 positions converted one by one through the scalar form...
static void BM_ExpMappingScalarLoop256(benchmark::State& state)
{
    const std::vector<float> positions = Positions();
    std::vector<float> values(kBlockSize);
    for (auto _ : state)
    {
        for (unsigned i = 0; i < kBlockSize; ++i)
            values[i] = kExp.ToValue(positions[i]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kBlockSize);
}
BENCHMARK(BM_ExpMappingScalarLoop256);

// ...and through the vectorised block form. The counter is the largest
// relative difference from the scalar form.
static void BM_ExpMappingToValueBlock256(benchmark::State& state)
{
    const std::vector<float> positions = Positions();
    std::vector<float> values(kBlockSize);
    for (auto _ : state)
    {
        // ToValueBlock overwrites its input, so the positions are restored first; otherwise the
        // second iteration would convert results of the first. The copy is part of the measured
        // time.
        std::copy(positions.begin(), positions.end(), values.begin());
        kExp.ToValueBlock(values.data(), kBlockSize);
        benchmark::ClobberMemory();
    }
    // values still holds the last block's results here. A block value of 0.2002 against a scalar
    // 0.2 counts as 0.001.
    double maxError = 0.0;
    for (unsigned i = 0; i < kBlockSize; ++i)
    {
        const double scalar = kExp.ToValue(positions[i]);
        // A scalar result of zero has no relative error and would divide by zero.
        if (scalar != 0.0)
            maxError = std::max(maxError, std::fabs(values[i] - scalar) / std::fabs(scalar));
    }
    state.counters["max_rel_error"] = maxError;
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kBlockSize);
}
BENCHMARK(BM_ExpMappingToValueBlock256);
