// What the AAX wrapper adds to the plug-in's audio path: the same notes, one
// block at a time, through vantrel.so (the process procedure, the VST 3 fake
// host and its loader, then the bundle's process) and through the bundle's
// process() called directly by a VST 3 host, in blocks of 64 and 512 frames.
// Counters: wrapper_ns and direct_ns per block, ratio = wrapper / direct.
// Run from a Release build.

#include "tools/hostkit/Vst3Host.h"
#include "vantrel/driver/AaxHost.h"
#include "wrapperlib/src/VST3/HostProcessData.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Steinberg;
using namespace Steinberg::Vst;

constexpr double kRate = 48000.0;
const TUID kInstrumentCid = {'n', 'r', 'l', 'V', 'V', 'A', 'S', 'I', 'T', 'k', 'r', 'n', 'P', 'r', 'o', 'c'};

std::uint64_t Now()
{
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

void UseScratchHome()
{
    static const bool done = [] {
        char folder[] = "/tmp/vantrel_bench_XXXXXX";
        if (::mkdtemp(folder) == nullptr)
            return false;
        const std::string root = folder;
        ::setenv("HOME", root.c_str(), 1);
        ::setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
        ::setenv("XDG_DESKTOP_DIR", (root + "/desktop").c_str(), 1);
        return true;
    }();
    (void)done;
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

// The bundle's instrument as a VST 3 host drives it.
class Direct
{
public:
    Direct(const std::string& module, int32 block) : mModule(module), mLeft(block), mRight(block)
    {
        if (!mModule.IsLoaded() || !mModule.Enter())
            return;
        mFactory = mModule.Factory();
        if (mFactory == nullptr ||
            mFactory->createInstance(kInstrumentCid, IComponent::iid, reinterpret_cast<void**>(&mComponent)) !=
                kResultOk ||
            mComponent->queryInterface(IAudioProcessor::iid, reinterpret_cast<void**>(&mProcessor)) != kResultOk ||
            mComponent->initialize(&mHost) != kResultOk)
            return;
        SpeakerArrangement stereo = SpeakerArr::kStereo;
        mProcessor->setBusArrangements(nullptr, 0, &stereo, 1);
        mComponent->activateBus(kEvent, kInput, 0, true);
        ProcessSetup setup{kRealtime, kSample32, block, kRate};
        mReady = mProcessor->setupProcessing(setup) == kResultOk && mComponent->setActive(true) == kResultOk &&
                 mProcessor->setProcessing(true) == kResultOk;
        mChannels[0] = mLeft.data();
        mChannels[1] = mRight.data();
        mBus.numChannels = 2;
        mBus.channelBuffers32 = mChannels;
        mEvents.mEvents.reserve(4);
        mContext.state = ProcessContext::kPlaying | ProcessContext::kTempoValid;
        mContext.sampleRate = kRate;
        mContext.tempo = 120.0;
        mData.processMode = kRealtime;
        mData.symbolicSampleSize = kSample32;
        mData.numSamples = block;
        mData.numOutputs = 1;
        mData.outputs = &mBus;
        mData.inputEvents = &mEvents;
        mData.inputParameterChanges = &mChanges;
        mData.processContext = &mContext;
    }
    ~Direct()
    {
        if (mProcessor != nullptr)
        {
            mProcessor->setProcessing(false);
            mComponent->setActive(false);
            mProcessor->release();
        }
        if (mComponent != nullptr)
        {
            mComponent->terminate();
            mComponent->release();
        }
        if (mFactory != nullptr)
            mFactory->release();
    }
    bool IsReady() const { return mReady; }
    void Block(std::uint64_t block)
    {
        mEvents.mEvents.clear();
        const BlockNote note = NoteOf(block);
        if (note.any)
            mEvents.AddNote(note.on, note.pitch, note.on ? 100.0f / 127.0f : 0.0f, 0);
        mContext.projectTimeSamples = static_cast<TSamples>(block) * mData.numSamples;
        mProcessor->process(mData);
    }
    Veloran::HostKit::HostRunLoop& RunLoop() { return mRunLoop; }

private:
    Veloran::HostKit::PluginModule mModule;
    Veloran::HostKit::HostRunLoop mRunLoop;
    Veloran::HostKit::HostApplication mHost{"Vantrel Bench", &mRunLoop};
    IPluginFactory* mFactory = nullptr;
    IComponent* mComponent = nullptr;
    IAudioProcessor* mProcessor = nullptr;
    bool mReady = false;
    std::vector<float> mLeft, mRight;
    float* mChannels[2] = {};
    AudioBusBuffers mBus{};
    Veloran::WrapperLib::HostEventList mEvents;
    Veloran::WrapperLib::HostParameterChanges mChanges;
    ProcessContext mContext{};
    ProcessData mData{};
};

void BM_WrapperAgainstDirect(benchmark::State& state)
{
    UseScratchHome();
    const auto block = static_cast<int32>(state.range(0));
    const std::string module = Veloran::HostKit::ModuleFileOfBundle(VELORAN_BUNDLE_DIR);
    if (!std::filesystem::exists(module) || !std::filesystem::exists(VANTREL_WRAPPER))
    {
        state.SkipWithError("build corvanedorer_vst3 and vantrel first");
        return;
    }
    Direct direct(module, block);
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
        direct.Block(blockIndex);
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
