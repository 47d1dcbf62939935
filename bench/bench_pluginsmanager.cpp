// The plug-ins manager with the demo instrument: a full binding after a
// preset (message thread) and one block's feedback read (audio side).
#include "basictools/Resources.h"
#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "wrapperlib/src/Params/IParametersModifier.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/VeloranProcessor/ContentLoader.h"
#include "wrapperlib/src/VeloranProcessor/PlugInsManager.h"
#include "wrapperlib/src/VeloranProcessor/tests/Inside.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace
{
using namespace Veloran;
using namespace Veloran::WrapperLib;

constexpr std::uint32_t kDemoInstrument = JuceVeloranLib::OwnInstrumentIndex;

std::filesystem::path ContentFolder()
{
    if (const char* folder = std::getenv("VELORAN_CONTENT_DIR"))
        return folder;
    return std::filesystem::path(__FILE__).parent_path().parent_path() / "content";
}

// The built content folder beside the benchmark (engine libraries).
std::filesystem::path BuiltContentFolder()
{
    char self[4096] = {};
    // readlink does not end the text with a zero and returns its length, so the string is built
    // from that length. A result of zero or less means the link could not be read and gives an
    // empty path.
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return {};
    // Drops the program name and then its folder: /build/bench/program leads to /build/content.
    return std::filesystem::path(std::string(self, static_cast<std::size_t>(length))).parent_path().parent_path() /
           "content";
}

// Every value at its descriptor's default.
class DefaultsModifier : public IParametersModifier
{
public:
    float GetParamValueAndMark(ParamId id, bool& outMark) override
    {
        // Nothing is ever marked here, so callers see the same state on every read.
        outMark = false;
        return GetParamValue(id);
    }
    float GetParamValue(ParamId id) override
    {
        const ParameterDescriptor& descriptor = Descriptor(id);
        // Defaults that are not floats have no number to give, so -1 is returned for them; their
        // bytes come from GetParamData.
        return descriptor.mDefaultValue.IsFloat() ? descriptor.mDefaultValue.GetFloat() : -1.0f;
    }
    void GetParamData(ParamId id, std::uint64_t& outSize, const std::uint8_t*& outData, bool& outMark) override
    {
        outMark = false;
        const ParameterDescriptor& descriptor = Descriptor(id);
        if (descriptor.mDefaultValue.IsFloat())
        {
            // The caller gets a pointer, so the float is copied into a member that outlives the
            // call. The next float read overwrites it, so the bytes must be used before then.
            mFloat = descriptor.mDefaultValue.GetFloat();
            outSize = sizeof mFloat;
            outData = reinterpret_cast<const std::uint8_t*>(&mFloat);
            return;
        }
        GetParamDataOnly(id, outSize, outData);
    }
    void GetParamDataOnly(ParamId id, std::uint64_t& outSize, const std::uint8_t*& outData) override
    {
        const ParameterDescriptor& descriptor = Descriptor(id);
        // Points straight at the bytes in the descriptor, which stay valid only while the
        // description array is neither destroyed nor changed.
        outSize = descriptor.mDefaultValue.GetSize();
        outData = descriptor.mDefaultValue.GetData();
    }
    bool LoadDefaultPreset(const std::string&) override { return false; }
    bool IsSlotGuiVisible(std::uint32_t) override { return true; }
    bool IsSlotActive(std::uint32_t) override { return true; }
    std::uint32_t GetSlotInstrumentId(std::uint32_t) override { return kDemoInstrument; }

private:
    const ParameterDescriptor& Descriptor(ParamId id)
    {
        // Takes the slot's share out of the id and keeps the internal bit: for an internal id of 2
        // * kSlotIdStep + 5 the result is the bit with 5. The bit is masked off before the
        // division so that it cannot disturb the remainder. Every slot thus reads the demo
        // instrument's descriptors.
        const std::uint32_t local =
            (id & PlugInsManager::kInternalBit) | ((id & ~PlugInsManager::kInternalBit) % PlugInsManager::kSlotIdStep);
        return CSingleton<InstrumentParamDescArray>::GetInstance()->Get(kDemoInstrument).GetDescriptor(local);
    }
    float mFloat = 0.0f;
};

// Loads the description from a private copy and the demo engine into slot 0.
struct DemoHost
{
    // Any step that fails leaves mManager null, and the benchmarks test that to skip. The order
    // matters: description files, fresh singletons, loaded description, resources folder, and then
    // the manager that works with them.
    DemoHost()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "bench_manager_XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            return;
        mFolder = pattern;
        const std::string name = JuceVeloranLib::GetInstrumentName(kDemoInstrument, true) + ".xml";
        std::error_code error;
        for (const std::string& file : {name, std::string("Corvane DORER_effects.xml")})
            std::filesystem::copy_file(ContentFolder() / file, mFolder / file, error);
        // Checked before the shared singletons are touched, so a machine without the built engine
        // leaves them as they were.
        if (error || !std::filesystem::exists(BuiltContentFolder() / "x64" / "demoengine.so"))
            return;
        // Each run builds a new host in the same process. Dropping both singletons makes the
        // description load into empty ones and not on top of the last run's.
        CSingleton<InstrumentParamDescArray>::DestroyInstance();
        CSingleton<ProcessorDescriptors>::DestroyInstance();
        const std::string host = "Corvane Bench Host";
        if (ContentLoader::CreateContentLoader(kDemoInstrument, true, {})
                ->Load((mFolder / name).string(), const_cast<std::string*>(&host)) != kLoadRead)
            return;
        Resources* resources = CSingleton<Resources>::GetInstance();
        resources->EnsureInitialized();
        // Set before the factories are loaded, and pointed at the built content, where the engine
        // library was found, not at the source content.
        resources->SetResourcesFolder(BuiltContentFolder().string() + "/");
        mManager = std::make_unique<PlugInsManager>();
        // The factories are loaded only if Init succeeded. A manager that got halfway is dropped,
        // so a non-null pointer means both steps worked.
        if (!mManager->Init(&mModifier) || !mManager->LoadPlugInsFactories())
            mManager.reset();
        mContext.mInstrument = kDemoInstrument;
        mContext.mSlot = 0;
    }
    ~DemoHost()
    {
        // The manager goes first, while the modifier whose address it was given still exists.
        mManager.reset();
        std::error_code ignored;
        // The path is empty if no temporary folder could be made, and then there is nothing to
        // delete.
        if (!mFolder.empty())
            std::filesystem::remove_all(mFolder, ignored);
    }

    std::filesystem::path mFolder;
    // Declared before the manager that receives its address, so it is also destroyed after it.
    DefaultsModifier mModifier;
    std::unique_ptr<PlugInsManager> mManager;
    PlugInsManager::SlotContext mContext;
};

void BM_CheckBindingDemo(benchmark::State& state)
{
    DemoHost host;
    if (host.mManager == nullptr)
    {
        state.SkipWithError("demo content or engine not available");
        return;
    }
    // The same slot is bound over and over with the same default values, so the passes have like
    // work to do.
    PlugInsManager::Plugin& slot0 = *host.mManager->GetActivePlugin(0);
    for (auto _ : state)
        benchmark::DoNotOptimize(host.mManager->CheckBinding(slot0, 1, host.mContext));
}
BENCHMARK(BM_CheckBindingDemo)->Unit(benchmark::kMillisecond);

void BM_ReadFeedbackDemo(benchmark::State& state)
{
    DemoHost host;
    if (host.mManager == nullptr)
    {
        state.SkipWithError("demo content or engine not available");
        return;
    }
    // The shipped description follows no engine value: follow every bound one.
    InstrumentParamDesc& descriptions = CSingleton<InstrumentParamDescArray>::GetInstance()->Get(kDemoInstrument);
    // Picks the descriptors that are sent to a processor and name one, since a negative id names
    // none. The edit is made in the shared array, but the next DemoHost destroys and reloads that,
    // so it does not carry over.
    for (auto* list : {&descriptions.mVstParamDescriptors, &descriptions.mInternalParamDescriptors})
        for (ParameterDescriptor& descriptor : *list)
            descriptor.mEngineListener = descriptor.mTransmittedToProcessor && descriptor.mProcessorId >= 0;
    // Binds after the flags are changed, so that the binding sees the new listeners; the loop
    // below only reads.
    host.mManager->CheckBinding(*host.mManager->GetActivePlugin(0), 1, host.mContext);
    const PlugInsManager::FeedbackBuffer& front = Inside(*host.mManager).GetFrontFeedbackBuffer(0);
    // The two request lists are added up and reported, because the time of a read is only
    // meaningful with the number of values it asks for.
    state.counters["requests"] = static_cast<double>(front.mListA.size() + front.mListB.size());
    for (auto _ : state)
        benchmark::DoNotOptimize(host.mManager->ReadFeedback(0));
}
BENCHMARK(BM_ReadFeedbackDemo);
} // namespace
