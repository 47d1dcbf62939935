// Rendering cost of the demo engine, loaded from its built module beside the
// benchmark (../content/x64/demoengine.so from the benchmark's folder).
#include "wrapperlib/src/VeloranProcessor/ProcessorInterface.h"

#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
namespace P = Veloran::Processor;

// Starts from the running executable, not the working directory: /b/bench/tool leads to
// /b/content/x64/demoengine.so.
std::string ModulePath()
{
    char self[4096] = {};
    // readlink adds no terminating zero, so the string below is built from the returned length.
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return {};
    return (std::filesystem::path(std::string(self, static_cast<std::size_t>(length))).parent_path().parent_path() /
            "content" / "x64" / "demoengine.so")
        .string();
}

// Arguments: voices held, unison stack size (1 .. 8).
void BM_DemoEngineRender(benchmark::State& state)
{
    // RTLD_NOW resolves the module's symbols here, so no lazy binding falls into the timed loop.
    void* module = dlopen(ModulePath().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr)
    {
        state.SkipWithError("demoengine.so not built");
        return;
    }
    auto get = reinterpret_cast<P::GetProcessorFactoryFunction>(dlsym(module, P::kGetProcessorFactoryName));
    std::unique_ptr<P::IProcessorFactory> factory(get());
    std::unique_ptr<P::IProcessor> processor(factory->CreateProcessor());
    processor->Init(nullptr);
    const P::uint32 version = P::GetInterfaceVersion(processor.get());
    // The engine chooses its block size for the rate; the output buffers and the item count below
    // both follow from it.
    const P::int32 block = processor->GetBlockSize(48000.0f);
    P::EngineProcessSetup setup;
    setup.mSampleRate = 48000.0f;
    processor->SetUpProcessing(&setup);

    const std::uint32_t kUnisonVoices = 16; // engine index of "Unison Voices"
    // Maps a stack of 1 .. 8 onto 0 .. 1: 1 gives 0, 4 gives about 0.43 and 8 gives 1.
    processor->SetParameter(kUnisonVoices, static_cast<float>(state.range(1) - 1) / 7.0f);
    // Note-ons two semitones apart from 48, so 16 voices reach 78. No note-off is sent before the
    // loop.
    for (int v = 0; v < state.range(0); ++v)
    {
        P::MidiEvent on;
        on.mStatus = 0x90;
        on.mData1 = static_cast<P::uint8>(48 + v * 2);
        on.mData2 = 100;
        on.mLength = 3;
        processor->ProcessMidiEvent(&on);
    }

    std::vector<float> left(static_cast<std::size_t>(block)), right(left.size()), feedback(P::kFeedbackStreamSamples);
    float* channels[2] = {left.data(), right.data()};
    float* streams[1] = {feedback.data()};
    P::EngineProcessData data;
    data.mOutputs = channels;
    data.mOutputCount = 2;
    data.mSampleCount = static_cast<P::uint32>(block);
    data.mFeedbackStreams = streams;
    data.mFeedbackStreamCount = 1;
    for (auto _ : state)
    {
        // Entered anew for each block, so its small cost is part of the measured time.
        P::ScopedFlushDenormals flush;
        benchmark::DoNotOptimize(P::CallProcessBlock(*processor, version, &data));
        benchmark::ClobberMemory();
    }
    // Items are sample frames; items per second divided by 48000 tells how many times faster than
    // real time the engine renders.
    state.SetItemsProcessed(state.iterations() * block);
    // The processor and factory must be gone before dlclose, because the code that destroys them
    // lives in the module.
    processor->Terminate();
    processor.reset();
    factory.reset();
    dlclose(module);
}
BENCHMARK(BM_DemoEngineRender)->Args({1, 1})->Args({16, 1})->Args({16, 8});
} // namespace
