// What the plug-in costs per 512-frame host block as a host sees it: the
// component's process() in the built bundle (loaded with dlopen, initialised
// with the demo instrument and its default preset) against the engine host
// alone on the same notes and the same sound: the plug-ins manager, process
// data manager and mixer built from the same description, the engine bound to
// the very values the bundle's parameters hold. Counters: component_ns and
// enginehost_ns per block, and ratio = component / engine host. Run from a
// Release build.

#include "basictools/Resources.h"
#include "bench/BundleInstrument.h"
#include "bench/DemoEngineHost.h"
#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "tools/hostkit/Vst3Host.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/VST3/testing/HostProcessData.h"
#include "wrapperlib/src/VeloranProcessor/ContentLoader.h"

#include "pluginterfaces/vst/ivsteditcontroller.h"
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace
{
using namespace Steinberg;
using namespace Steinberg::Vst;
using Veloran::Bench::NotesOf;
using Veloran::Bench::Now;

constexpr int32 kHostBlock = 512;
constexpr double kRate = Veloran::Bench::BundleInstrument::kRate;

using Veloran::Bench::FindBundleModule;

// The engine host as the component builds it, with the values the bundle's
// parameters hold: host-visible ones as the bundle answers them, internal
// ones at their descriptor's defaults (none of them reaches the engine).
class BoundEngineHost final : public Veloran::WrapperLib::IProcessController
{
public:
    // Any step that fails returns early and leaves mReady false, so a half-built object is
    // possible and IsReady() must be asked before anything else is used.
    BoundEngineHost(IEditController& bundle, const std::string& enginePath)
    {
        namespace fs = std::filesystem;
        using namespace Veloran::WrapperLib;
        // The values are copied once, here. Edits made to the bundle's parameters afterwards do
        // not reach this engine host.
        for (int32 i = 0; i < bundle.getParameterCount(); ++i)
        {
            ParameterInfo info{};
            // Parameters are walked by index but stored by id, the key GetParamValue looks them up
            // with. One whose info cannot be read gets no entry and falls back to its descriptor's
            // default.
            if (bundle.getParameterInfo(i, info) == kResultOk)
                mValues[info.id] = static_cast<float>(bundle.getParamNormalized(info.id));
        }
        // The description from a private copy of the content.
        char pattern[] = "/tmp/veloran_bench_bound_XXXXXX";
        // mkdtemp writes the final name into pattern itself, which is why that is a writable
        // array. On failure mFolder stays empty and the destructor has nothing to remove.
        if (::mkdtemp(pattern) == nullptr)
            return;
        mFolder = pattern;
#ifdef VELORAN_CONTENT_DIR
        // Not __FILE__: a compiler cache may make it relative to the build.
        const fs::path content = VELORAN_CONTENT_DIR;
#else
        const fs::path content = fs::path(__FILE__).parent_path().parent_path() / "content";
#endif
        const std::string name = Veloran::JuceVeloranLib::GetInstrumentName(kInstrument, true) + ".xml";
        std::error_code error;
        for (const std::string& file : {name, std::string("Corvane DORER_effects.xml")})
            fs::copy_file(content / file, mFolder / file, error);
        if (error)
            return;
        // These singletons outlive a single host, and the benchmark library may call the benchmark
        // function several times, building a host each time. Dropping them before the load makes
        // each host start from fresh descriptions.
        CSingleton<InstrumentParamDescArray>::DestroyInstance();
        CSingleton<ProcessorDescriptors>::DestroyInstance();
        std::string host = "Veloran Bench";
        if (ContentLoader::CreateContentLoader(static_cast<std::int32_t>(kInstrument), true, {})
                ->Load((mFolder / name).string(), &host) != Veloran::kLoadRead)
            return;
        Veloran::Resources* resources = CSingleton<Veloran::Resources>::GetInstance();
        resources->EnsureInitialized();
        // Two steps up from the engine file: .../content/x64/demoengine.so gives .../content, and
        // the slash is added because parent_path leaves none at the end. It is set before the
        // factories are loaded below.
        resources->SetResourcesFolder(fs::path(enginePath).parent_path().parent_path().string() + "/");
        mPlugins = std::make_unique<PlugInsManager>();
        // The manager is handed this object as its controller, so the parameter values must
        // already be in mValues by now.
        if (!mPlugins->Init(this) || !mPlugins->LoadPlugInsFactories())
            return;
        mProcessData = std::make_unique<ProcessDataManager>();
        mProcessData->SetUp(this);
        mProcessData->SetPlugInsManager(mPlugins.get());
        mMixer = std::make_unique<PlugInsMixer>(*mPlugins, *mProcessData);
        mMixer->SetUpProcessing(static_cast<float>(kRate));
        // Slot 0 is the one slot GetSlotInstrumentId gives an instrument. A missing entry or one
        // without an engine ends the set-up as not ready.
        PlugInsManager::Plugin* entry = mPlugins->GetActivePlugin(0);
        if (entry == nullptr || !entry->HasEngine())
            return;
        // The stream count comes from the engine's handler, so this has to follow the HasEngine()
        // test.
        mProcessData->ResizeFeedbackStreams(0, entry->mHandler->GetFeedbackStreamCount(), static_cast<float>(kRate));
        PlugInsManager::SlotContext context;
        context.mInstrument = kInstrument;
        // The outcome of the binding is what IsReady() reports; the two calls after it run either
        // way.
        mReady = mPlugins->CheckBinding(*entry, 1, context);
        mProcessData->PrepareSlot(0);
        mMixer->SetActive(true);
    }
    // Tears down in reverse order of construction: the mixer was built on the other two objects,
    // and the process data holds a pointer to the plug-ins manager. The mixer is null if the
    // constructor returned early, hence the test before it is deactivated.
    ~BoundEngineHost() override
    {
        if (mMixer != nullptr)
            mMixer->SetActive(false);
        mMixer.reset();
        mProcessData.reset();
        mPlugins.reset();
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        if (!mFolder.empty())
            std::filesystem::remove_all(mFolder, ignored);
    }
    // The managers were given this object's address, so a copy would own parts that still call
    // back into the original. Deleting the copy operations also rules out moves.
    BoundEngineHost(const BoundEngineHost&) = delete;
    BoundEngineHost& operator=(const BoundEngineHost&) = delete;

    bool IsReady() const
    {
        return mReady;
    }
    // Call this only once IsReady() has returned true, since the pointer is dereferenced
    // unchecked. The same holds for ProcessData().
    Veloran::WrapperLib::PlugInsMixer& Mixer()
    {
        return *mMixer;
    }
    Veloran::WrapperLib::ProcessDataManager& ProcessData()
    {
        return *mProcessData;
    }

    // IProcessController
    float GetParamValueAndMark(Veloran::WrapperLib::ParamId id, bool& outMark) override
    {
        // Values stay fixed after construction, so no parameter is ever marked.
        outMark = false;
        return GetParamValue(id);
    }
    // Looks first among the values copied from the bundle, then takes the descriptor's default if
    // that is a float. A parameter with another kind of default answers -1.
    float GetParamValue(Veloran::WrapperLib::ParamId id) override
    {
        const auto found = mValues.find(id);
        if (found != mValues.end())
            return found->second;
        const Veloran::WrapperLib::ParameterDescriptor& descriptor = Descriptor(id);
        return descriptor.mDefaultValue.IsFloat() ? descriptor.mDefaultValue.GetFloat() : -1.0f;
    }
    // For a float parameter the data pointer leads to mFloat, which the next such call overwrites,
    // so the caller has to use the bytes before asking again. For other kinds it leads into the
    // descriptor's own default.
    void GetParamData(Veloran::WrapperLib::ParamId id, std::uint64_t& outSize, const std::uint8_t*& outData,
                      bool& outMark) override
    {
        outMark = false;
        const Veloran::WrapperLib::ParameterDescriptor& descriptor = Descriptor(id);
        if (descriptor.mDefaultValue.IsFloat())
        {
            // Goes through GetParamValue so that a value held by the bundle wins over the default.
            mFloat = GetParamValue(id);
            outSize = sizeof mFloat;
            outData = reinterpret_cast<const std::uint8_t*>(&mFloat);
            return;
        }
        GetParamDataOnly(id, outSize, outData);
    }
    // Hands out the descriptor's default bytes without consulting mValues.
    void GetParamDataOnly(Veloran::WrapperLib::ParamId id, std::uint64_t& outSize,
                          const std::uint8_t*& outData) override
    {
        const Veloran::WrapperLib::ParameterDescriptor& descriptor = Descriptor(id);
        outSize = descriptor.mDefaultValue.GetSize();
        outData = descriptor.mDefaultValue.GetData();
    }
    bool LoadDefaultPreset(const std::string&) override
    {
        return false;
    }
    bool IsSlotGuiVisible(std::uint32_t) override
    {
        return false;
    }
    bool IsSlotActive(std::uint32_t) override
    {
        return true;
    }
    // Slots other than 0 answer id 0, even though IsSlotActive says true for every slot.
    std::uint32_t GetSlotInstrumentId(std::uint32_t slot) override
    {
        return slot == 0 ? kInstrument : 0;
    }
    // Edits are accepted and dropped. mValues keeps its contents, so the sound stays the same for
    // the whole run.
    bool performEdit(Veloran::WrapperLib::ChangeSource, Veloran::WrapperLib::ParamId,
                     Veloran::WrapperLib::ParamValue) override
    {
        return true;
    }
    bool TakeProcessCalled() override
    {
        return true;
    }

private:
    static constexpr std::uint32_t kInstrument = Veloran::JuceVeloranLib::OwnInstrumentIndex;

    const Veloran::WrapperLib::ParameterDescriptor& Descriptor(Veloran::WrapperLib::ParamId id)
    {
        return mInstrumentParamDescProxy.GetParamDescriptor(id, kInstrument);
    }

    // Filled in the constructor and only read afterwards.
    std::map<Veloran::WrapperLib::ParamId, float> mValues;
    std::filesystem::path mFolder;
    // The three are declared in order of dependence, so implicit destruction would also take the
    // mixer first and the plug-ins last.
    std::unique_ptr<Veloran::WrapperLib::PlugInsManager> mPlugins;
    std::unique_ptr<Veloran::WrapperLib::ProcessDataManager> mProcessData;
    std::unique_ptr<Veloran::WrapperLib::PlugInsMixer> mMixer;
    // Storage behind the pointer GetParamData returns for float parameters.
    float mFloat = 0.0f;
    bool mReady = false;
};

// The block's notes as a host's event list; the list keeps its storage.
void FillEvents(Veloran::WrapperLib::HostEventList& events, std::uint64_t block)
{
    events.mEvents.clear();
    const Veloran::Bench::BlockNotes notes = NotesOf(block);
    // VST3 velocities run from 0 to 1, so a note-on at 100 of 127 becomes about 0.787; a note-off
    // gets 0.
    for (int i = 0; i < notes.mCount; ++i)
        events.AddNote(notes.mOn[i], notes.mPitch[i], notes.mOn[i] ? 100.0f / 127.0f : 0.0f, notes.mOffset[i]);
}

void BM_ComponentProcess(benchmark::State& state)
{
    Veloran::Bench::UseScratchHome("veloran_bench_component");
    const std::string module = FindBundleModule();
    const std::string enginePath = Veloran::Bench::FindDemoEngine();
    if (module.empty() || !std::filesystem::exists(module) || enginePath.empty())
    {
        // SkipWithError only marks the run as failed and does not leave the function, so each of
        // these branches needs its own return.
        state.SkipWithError("the bundle or demoengine.so is missing: build corvanedorer_vst3 or set "
                            "VELORAN_BUNDLE_PATH and VELORAN_DEMOENGINE_PATH");
        return;
    }
    {
        Veloran::Bench::BundleInstrument instrument(module, kHostBlock, "Veloran Bench");
        if (!instrument.IsReady())
        {
            state.SkipWithError("the bundle's instrument did not initialise");
            return;
        }
        // Built second because it reads its parameter values from the instrument's controller,
        // which must be initialised by then.
        BoundEngineHost rig(instrument.Controller(), enginePath);
        if (!rig.IsReady())
        {
            state.SkipWithError("the engine host alone could not be built from the content");
            return;
        }
        Veloran::WrapperLib::SlotMixControl control;

        std::uint64_t block = 0, componentNs = 0, engineHostNs = 0;
        for (auto _ : state)
        {
            // Events are filled before the first time stamp, so preparing them is not measured.
            // The engine host later reads the same process data and therefore gets the same notes.
            FillEvents(instrument.Events(), block);
            const std::uint64_t t0 = Now();
            instrument.Process(block);
            // One stamp ends the component's interval and starts the engine host's, so the
            // component always runs first in a block.
            const std::uint64_t t1 = Now();
            rig.Mixer().Process(instrument.Data(), control);
            const std::uint64_t t2 = Now();
            componentNs += t1 - t0;
            engineHostNs += t2 - t1;
            // Manual time is given in seconds, so 20000 ns becomes 0.00002. Only the component's
            // share is reported as the benchmark's time; the engine host shows up in the counters
            // alone.
            state.SetIterationTime(static_cast<double>(t1 - t0) * 1e-9);
            benchmark::DoNotOptimize(instrument.Left());
            ++block;
            // The message thread's work, outside the measured time: the
            // plug-in's timers on the host's run loop, the engine host's drain.
            instrument.RunLoop().Advance(1000.0 * kHostBlock / kRate);
            // The block has already been counted, so the drain comes after blocks 4, 8, 12 and so
            // on. At 48 kHz that would be about every 43 ms of audio.
            if (block % 4 == 0)
                rig.ProcessData().timerCallback();
        }
        const double n = static_cast<double>(block);
        state.counters["component_ns"] = static_cast<double>(componentNs) / n;
        state.counters["enginehost_ns"] = static_cast<double>(engineHostNs) / n;
        // A ratio of the summed times, not a mean of per-block ratios, so single outliers weigh
        // less. Totals of 30000 and 20000 ns give 1.5; a zero engine host total gives 0 instead of
        // a division by zero.
        state.counters["ratio"] =
            engineHostNs > 0 ? static_cast<double>(componentNs) / static_cast<double>(engineHostNs) : 0.0;
    }
}
BENCHMARK(BM_ComponentProcess)->UseManualTime()->Unit(benchmark::kMicrosecond);
} // namespace
