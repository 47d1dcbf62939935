/*
 * Measures a Rebufferizer that sits between host blocks of 33, 333 or 1021 samples and an engine
 * block of 64. None of these sizes is a multiple of 64, so host and engine boundaries keep
 * drifting against each other from call to call. Engine and reader are near-empty callbacks, which
 * leaves mostly the cost of the rebuffering itself.
 */
#include "wrapperlib/src/VeloranProcessor/Rebufferizer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace
{
using namespace Veloran::Processor;

// Engine blocks of 64 under odd host blocks with one automated parameter per
// 8 samples; the engine itself only touches its output.
void BM_RebufferizerOddHostBlocks(benchmark::State& state)
{
    const auto hostSize = static_cast<uint32>(state.range(0));
    Info_V5 info;
    info.mParameterNumber = 64;
    info.mOutputChannelCount = 2;
    info.mInputChannelCount = 2;
    info.mBlockSize = 64;
    info.mInterfaceVersion = 6;
    Veloran::WrapperLib::Rebufferizer rebufferizer;
    rebufferizer.Init(info, 0);
    std::vector<std::vector<float>> in(2, std::vector<float>(hostSize, 0.25f)), out(2, std::vector<float>(hostSize));
    // These lists point into the vectors above, which must not be resized while the lists are in
    // use.
    float* inList[2] = {in[0].data(), in[1].data()};
    float* outList[2] = {out[0].data(), out[1].data()};
    std::vector<ParameterPacket> packets;
    // The index alternates between 0 and 8: a block of 33 gives offsets 0, 8, 16, 24, 32 with
    // indices 0, 8, 0, 8, 0.
    for (uint32 i = 0; i < hostSize; i += 8)
        packets.push_back({i % 16, static_cast<int32>(i), static_cast<float>(i) / static_cast<float>(hostSize)});
    // Groups the packets by parameter, with rising offsets inside each group. For 33 samples the
    // offsets become 0, 16, 32 for index 0, then 8, 24 for index 8.
    std::sort(packets.begin(), packets.end(), [](const ParameterPacket& a, const ParameterPacket& b) {
        return a.mIndex != b.mIndex ? a.mIndex < b.mIndex : a.mSampleOffset < b.mSampleOffset;
    });
    auto engine = [](void*, EngineProcessData& data) {
        for (uint32 c = 0; c < data.mOutputCount; ++c)
            data.mOutputs[c][0] = data.mInputs != nullptr ? data.mInputs[c][0] : 0.0f;
        return true;
    };
    auto reader = [](void*, uint32) { return 0.0f; };
    for (auto _ : state)
    {
        // The record is rebuilt on every pass, so each call starts with the full block and all
        // packets.
        EngineProcessData data;
        data.mInputs = inList;
        data.mOutputs = outList;
        data.mInputCount = 2;
        data.mOutputCount = 2;
        data.mSampleCount = hostSize;
        data.mParameters = packets.data();
        data.mParameterCount = static_cast<uint32>(packets.size());
        benchmark::DoNotOptimize(rebufferizer.Process(data, reader, nullptr, engine, nullptr));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * hostSize);
}
BENCHMARK(BM_RebufferizerOddHostBlocks)->Arg(33)->Arg(333)->Arg(1021);
} // namespace
