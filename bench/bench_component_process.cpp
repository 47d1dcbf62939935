// What the plug-in costs per 512-frame host block as a host sees it: the
// component's process() in the built bundle (loaded with dlopen, initialised
// with the demo instrument) against the engine host alone (the mixer over one
// demo-engine slot) on the same notes. Counters: component_ns and
// enginehost_ns per block, and ratio = component / engine host. Run from a
// Release build.

#include "bench/DemoEngineHost.h"
#include "tools/hostkit/Vst3Host.h"
#include "wrapperlib/src/VST3/HostProcessData.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Steinberg;
using namespace Steinberg::Vst;
using Veloran::Bench::NotesOf;
using Veloran::Bench::Now;

constexpr int32 kHostBlock = 512;
constexpr double kRate = 48000.0;

const TUID kInstrumentCid = {'n', 'r', 'l', 'V', 'V', 'A', 'S', 'I', 'T', 'k', 'r', 'n', 'P', 'r', 'o', 'c'};

std::string FindBundleModule()
{
    if (const char* path = std::getenv("VELORAN_BUNDLE_PATH"))
        return Veloran::HostKit::ModuleFileOfBundle(path);
#ifdef VELORAN_BUNDLE_DIR
    return Veloran::HostKit::ModuleFileOfBundle(VELORAN_BUNDLE_DIR);
#else
    return {};
#endif
}

// The plug-in writes its preferences under the user's folders: a scratch
// home for the benchmark's process.
void UseScratchHome()
{
    static const bool done = [] {
        char folder[] = "/tmp/veloran_bench_component_XXXXXX";
        if (::mkdtemp(folder) == nullptr)
            return false;
        const std::string root = folder;
        ::setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
        ::setenv("XDG_DESKTOP_DIR", (root + "/desktop").c_str(), 1);
        return true;
    }();
    (void)done;
}

// One instance of the bundle's instrument, initialised and active.
class BundleInstrument
{
public:
    explicit BundleInstrument(const std::string& module) : mModule(module)
    {
        if (!mModule.IsLoaded() || !mModule.Enter())
            return;
        mFactory = mModule.Factory();
        if (mFactory == nullptr ||
            mFactory->createInstance(kInstrumentCid, IComponent::iid, reinterpret_cast<void**>(&mComponent)) !=
                kResultOk ||
            mComponent == nullptr)
            return;
        if (mComponent->queryInterface(IAudioProcessor::iid, reinterpret_cast<void**>(&mProcessor)) != kResultOk ||
            mComponent->initialize(&mHost) != kResultOk)
            return;
        SpeakerArrangement stereo = SpeakerArr::kStereo;
        mProcessor->setBusArrangements(nullptr, 0, &stereo, 1);
        ProcessSetup setup{kRealtime, kSample32, kHostBlock, kRate};
        mReady = mProcessor->setupProcessing(setup) == kResultOk && mComponent->setActive(true) == kResultOk &&
                 mProcessor->setProcessing(true) == kResultOk;
    }
    ~BundleInstrument()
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
    BundleInstrument(const BundleInstrument&) = delete;
    BundleInstrument& operator=(const BundleInstrument&) = delete;

    bool IsReady() const { return mReady; }
    IAudioProcessor& Processor() { return *mProcessor; }
    Veloran::HostKit::HostRunLoop& RunLoop() { return mRunLoop; }

private:
    Veloran::HostKit::PluginModule mModule;
    Veloran::HostKit::HostRunLoop mRunLoop;
    Veloran::HostKit::HostApplication mHost{"Veloran Bench", &mRunLoop};
    IPluginFactory* mFactory = nullptr;
    IComponent* mComponent = nullptr;
    IAudioProcessor* mProcessor = nullptr;
    bool mReady = false;
};

// The block's notes as a host's event list; the list keeps its storage.
void FillEvents(Veloran::WrapperLib::HostEventList& events, std::uint64_t block)
{
    events.mEvents.clear();
    const Veloran::Bench::BlockNotes notes = NotesOf(block);
    for (int i = 0; i < notes.mCount; ++i)
        events.AddNote(notes.mOn[i], notes.mPitch[i], notes.mOn[i] ? 100.0f / 127.0f : 0.0f, notes.mOffset[i]);
}

void BM_ComponentProcess(benchmark::State& state)
{
    UseScratchHome();
    const std::string module = FindBundleModule();
    const std::string enginePath = Veloran::Bench::FindDemoEngine();
    if (module.empty() || !std::filesystem::exists(module) || enginePath.empty())
    {
        state.SkipWithError("the bundle or demoengine.so is missing: build corvanedorer_vst3 or set "
                            "VELORAN_BUNDLE_PATH and VELORAN_DEMOENGINE_PATH");
        return;
    }
    Veloran::DyLib library;
    Veloran::WrapperLib::ProcessorFactoryPair factories =
        Veloran::WrapperLib::LoadProcessorFactories(library, enginePath);
    if (!factories.IsValid())
    {
        state.SkipWithError("demoengine.so has no factory");
        return;
    }
    {
        BundleInstrument instrument(module);
        if (!instrument.IsReady())
        {
            state.SkipWithError("the bundle's instrument did not initialise");
            return;
        }
        Veloran::Bench::EngineHostRig rig(enginePath, *factories.mMain, 1, static_cast<float>(kRate));

        std::vector<float> left(kHostBlock), right(kHostBlock);
        float* channels[2] = {left.data(), right.data()};
        AudioBusBuffers bus{};
        bus.numChannels = 2;
        bus.channelBuffers32 = channels;
        Veloran::WrapperLib::HostEventList events;
        events.mEvents.reserve(8);
        Veloran::WrapperLib::HostParameterChanges changes;
        ProcessContext transport{};
        transport.state = ProcessContext::kPlaying | ProcessContext::kTempoValid;
        transport.sampleRate = kRate;
        transport.tempo = 120.0;
        ProcessData data{};
        data.processMode = kRealtime;
        data.symbolicSampleSize = kSample32;
        data.numSamples = kHostBlock;
        data.numOutputs = 1;
        data.outputs = &bus;
        data.inputEvents = &events;
        data.inputParameterChanges = &changes;
        data.processContext = &transport;
        Veloran::WrapperLib::SlotMixControl control;

        std::uint64_t block = 0, componentNs = 0, engineHostNs = 0;
        for (auto _ : state)
        {
            FillEvents(events, block);
            transport.projectTimeSamples = static_cast<TSamples>(block) * kHostBlock;
            const std::uint64_t t0 = Now();
            instrument.Processor().process(data);
            const std::uint64_t t1 = Now();
            rig.Mixer().Process(data, control);
            const std::uint64_t t2 = Now();
            componentNs += t1 - t0;
            engineHostNs += t2 - t1;
            state.SetIterationTime(static_cast<double>(t1 - t0) * 1e-9);
            benchmark::DoNotOptimize(left.data());
            ++block;
            // The message thread's work, outside the measured time: the
            // plug-in's timers on the host's run loop, the engine host's drain.
            instrument.RunLoop().Advance(1000.0 * kHostBlock / kRate);
            if (block % 4 == 0)
                rig.ProcessData().timerCallback();
        }
        const double n = static_cast<double>(block);
        state.counters["component_ns"] = static_cast<double>(componentNs) / n;
        state.counters["enginehost_ns"] = static_cast<double>(engineHostNs) / n;
        state.counters["ratio"] =
            engineHostNs > 0 ? static_cast<double>(componentNs) / static_cast<double>(engineHostNs) : 0.0;
    }
    factories.Reset();
}
BENCHMARK(BM_ComponentProcess)->UseManualTime()->Unit(benchmark::kMicrosecond);
} // namespace
