// Macro propagation on the audio side: one macro change evaluated against the
// published mapping table, for 8 and 36 destinations, and a block in which
// every macro of the instrument moves. Nothing is allocated per call.
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Macros/tests/parammappingmgr_fixture.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace Veloran::WrapperLib;

// A manager whose two macros each drive `destinations` parameters.
struct PropagationSetup
{
    explicit PropagationSetup(int destinations) : bench(destinations, destinations * 2)
    {
        for (int m = 0; m < 2; ++m)
        {
            for (int j = 0; j < destinations; ++j)
                bench.manager->SetMapping(10 + m, 1000 + m * destinations + j, j);
        }
        bench.manager->PublishEvaluation();
    }
    mappingtest::Bench bench;
};

void BM_PropagateOneMacro(benchmark::State& state)
{
    PropagationSetup setup(static_cast<int>(state.range(0)));
    MappingOutput out;
    float value = 0.0f;
    for (auto _ : state)
    {
        out.Clear();
        value = value >= 1.0f ? 0.0f : value + 0.01f;
        setup.bench.manager->ComputeMacroDestinations(10, value, EngineValueArrays{}, out);
        benchmark::DoNotOptimize(out.mCount);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PropagateOneMacro)->Arg(8)->Arg(36);

// A block of 64 frames in which both macros move at every 8th frame, with the
// engine's value arrays as the source of the other macro's position. With
// shared bases, as the engine host runs it: the bases copied once at the
// block's start and shared by every evaluation of the block; otherwise each
// evaluation takes its own.
void RunBlocksOfMacroMoves(benchmark::State& state, bool sharedBases)
{
    PropagationSetup setup(static_cast<int>(state.range(0)));
    std::vector<float> hostValues(4096, 0.5f);
    EngineValueArrays arrays;
    arrays.mHost[0] = hostValues.data();
    arrays.mHostCount[0] = hostValues.size();
    MappingOutput out;
    MappingBaseSnapshot bases;
    for (auto _ : state)
    {
        if (sharedBases)
            setup.bench.manager->CopyBaseValues(bases);
        for (int frame = 0; frame < 64; frame += 8)
        {
            for (ParamId macro : {10u, 11u})
            {
                out.Clear();
                setup.bench.manager->ComputeMacroDestinations(macro, static_cast<float>(frame) / 64.0f, arrays, out,
                                                              bases);
                benchmark::DoNotOptimize(out.mCount);
            }
        }
        bases.Release();
    }
    state.SetItemsProcessed(state.iterations() * 16 * state.range(0));
}

void BM_BlockOfMacroMoves(benchmark::State& state)
{
    RunBlocksOfMacroMoves(state, false);
}
BENCHMARK(BM_BlockOfMacroMoves)->Arg(8)->Arg(36);

void BM_BlockOfMacroMovesSharedBases(benchmark::State& state)
{
    RunBlocksOfMacroMoves(state, true);
}
BENCHMARK(BM_BlockOfMacroMovesSharedBases)->Arg(8)->Arg(36);
} // namespace
