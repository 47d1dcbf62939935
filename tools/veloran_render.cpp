// Renders a short brass phrase through the engine host, as the plug-in would
// in a host: the instrument description is read, the demo engine is loaded
// through the plug-ins manager and bound to the description's parameters,
// notes and automation go through the process data manager and the mixer in
// host blocks, and the result is written to a WAV file. The engine values
// that the message thread would deliver to the editor are printed.
//
//   veloran_render [--macro] [--preset FILE] <content folder> <engine folder> <output.wav>
//
// With --preset the phrase starts from the preset file's values, as a preset
// load gives them to the engine: each float parameter that presets save
// takes the file's value, or its default when the file has none.
//
// With --macro the host also automates the first macro ("Brightness" of the
// content's mapping.pref.xml) from 0 up to 1 and back over the phrase: the
// mapping manager reads the content's mapping configuration, and the engine
// host moves the macro's destinations in every block.
//
// The engine folder holds x64/demoengine.so (the build's content folder).

#include "basictools/CSingleton.h"
#include "basictools/Log.h"
#include "basictools/Resources.h"
#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "juceveloranlib/src/Preset/PresetData.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Macros/testing/ParamMappingValuesHost.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/VST3/testing/HostProcessData.h"
#include "wrapperlib/src/VeloranProcessor/ContentLoader.h"
#include "wrapperlib/src/VeloranProcessor/IProcessController.h"
#include "wrapperlib/src/VeloranProcessor/PlugInHandler.h"
#include "wrapperlib/src/VeloranProcessor/PlugInsManager.h"
#include "wrapperlib/src/VeloranProcessor/PlugInsMixer.h"
#include "wrapperlib/src/VeloranProcessor/ProcessDataManager.h"
#include "wrapperlib/src/VeloranProcessor/ProcessorDescriptors.h"
#include "wrapperlib/src/VeloranProcessor/SlotMixControl.h"
#include "wrapperlib/src/VeloranProcessor/tests/Inside.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstevents.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"
#include <sndfile.h>

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace
{
using namespace Veloran;
using namespace Veloran::WrapperLib;
namespace V = Steinberg::Vst;

// Every conversion from seconds to frames uses this one rate, as do the mixer, the transport and
// the WAV header. A note at 0.10 s falls on frame 4800.
constexpr double kSampleRate = 48000.0;
// The top bit of a ParamId selects the internal descriptor list and the other bits are the index
// in that list: 0x80000003 is internal descriptor 3, plain 3 is host parameter 3.
constexpr std::uint32_t kInternalBit = 0x80000000u;
const std::uint32_t kInstrument = static_cast<std::uint32_t>(JuceVeloranLib::OwnInstrumentIndex);

// ---------------------------------------------------------------------------
// libsndfile, loaded at run time

class SndFile
{
public:
    // A failed load leaves the pointers null instead of reporting anything; IsLoaded carries the
    // outcome and WriteStereo turns it into a message.
    SndFile()
    {
        mLibrary = ::dlopen("libsndfile.so.1", RTLD_NOW | RTLD_LOCAL);
        if (mLibrary == nullptr)
            return;
        // The header supplies only types and constants, so each function is looked up by name. A
        // symbol that is missing gives null, which IsLoaded treats like a missing library.
        mOpen = reinterpret_cast<OpenFn>(::dlsym(mLibrary, "sf_open"));
        mWrite = reinterpret_cast<WriteFn>(::dlsym(mLibrary, "sf_writef_float"));
        mClose = reinterpret_cast<CloseFn>(::dlsym(mLibrary, "sf_close"));
        mError = reinterpret_cast<ErrorFn>(::dlsym(mLibrary, "sf_strerror"));
    }
    // The four function pointers lead into the library, so nothing may call them once it is
    // closed.
    ~SndFile()
    {
        if (mLibrary != nullptr)
            ::dlclose(mLibrary);
    }
    // One dlopen is matched by one dlclose; a copy would close the same handle a second time.
    SndFile(const SndFile&) = delete;
    SndFile& operator=(const SndFile&) = delete;

    bool IsLoaded() const { return mOpen != nullptr && mWrite != nullptr && mClose != nullptr && mError != nullptr; }

    // Interleaved stereo, 24-bit WAV. Written to a temporary file beside the
    // target and renamed over it, so a failed render never leaves half a file.
    bool WriteStereo(const std::string& path, const std::vector<float>& interleaved, std::string& error)
    {
        if (!IsLoaded())
        {
            error = "libsndfile.so.1 could not be loaded (package libsndfile1)";
            return false;
        }
        // The process id keeps two renders to the same target apart: out.wav in process 4321 is
        // first written as out.wav.tmp4321. Staying in the target's folder lets the rename replace
        // the target in one step.
        const std::string temporary = path + ".tmp" + std::to_string(::getpid());
        SF_INFO info{};
        info.samplerate = static_cast<int>(kSampleRate);
        info.channels = 2;
        // libsndfile converts the float samples to 24-bit integers while writing, with 1.0 as full
        // scale.
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
        SNDFILE* file = mOpen(temporary.c_str(), SFM_WRITE, &info);
        if (file == nullptr)
        {
            // There is no file handle to ask after a failed open; given null, sf_strerror
            // describes that last failure.
            error = mError(nullptr);
            return false;
        }
        // The write call counts frames, not floats: 384000 interleaved floats are 192000 stereo
        // frames.
        const auto frames = static_cast<sf_count_t>(interleaved.size() / 2);
        const sf_count_t written = mWrite(file, interleaved.data(), frames);
        // Closed before the result is checked, because closing completes the header and can fail
        // by itself, and because each error path below removes the file.
        const int closed = mClose(file);
        // An error while removing the temporary file is dropped, so that the message keeps the
        // cause of the failure.
        std::error_code ignored;
        if (written != frames || closed != 0)
        {
            error = "short write to " + temporary;
            std::filesystem::remove(temporary, ignored);
            return false;
        }
        // The overload with an error code reports a failed rename instead of throwing, which
        // leaves room to remove the temporary file.
        std::error_code renameError;
        std::filesystem::rename(temporary, path, renameError);
        if (renameError)
        {
            error = renameError.message();
            std::filesystem::remove(temporary, ignored);
            return false;
        }
        return true;
    }

private:
    using OpenFn = SNDFILE* (*)(const char*, int, SF_INFO*);
    using WriteFn = sf_count_t (*)(SNDFILE*, const float*, sf_count_t);
    using CloseFn = int (*)(SNDFILE*);
    using ErrorFn = const char* (*)(SNDFILE*);

    // Null when the library was not found; the destructor closes it only otherwise.
    void* mLibrary = nullptr;
    OpenFn mOpen = nullptr;
    WriteFn mWrite = nullptr;
    CloseFn mClose = nullptr;
    ErrorFn mError = nullptr;
};

// ---------------------------------------------------------------------------
// The component as the engine host sees it: values from the description's
// defaults (and the automation), engine values collected as they arrive.

class RenderController final : public IProcessController
{
public:
    // Only a reference is kept, so the descriptions must outlive the controller. In main they
    // belong to a singleton.
    explicit RenderController(InstrumentParamDesc& descriptions) : mDescriptions(descriptions) {}

    // No marks are kept here, so each read reports false.
    float GetParamValueAndMark(ParamId id, bool& outMark) override
    {
        outMark = false;
        return GetParamValue(id);
    }
    // A value set by the preset or the automation wins over the description's default. Once the
    // change at 0.60 s is sent, "Filter Cutoff" reads 0.55 whatever its default. An unknown id or
    // a parameter that is not a float gives -1.
    float GetParamValue(ParamId id) override
    {
        const auto found = mValues.find(id);
        if (found != mValues.end())
            return found->second;
        const ParameterDescriptor* descriptor = Find(id);
        if (descriptor == nullptr || !descriptor->mDefaultValue.IsFloat())
            return -1.0f;
        return descriptor->mDefaultValue.GetFloat();
    }
    // Internal parameters are read as bytes: a float's 4 bytes, or a data
    // parameter's default bytes.
    void GetParamData(ParamId id, std::uint64_t& outSize, const std::uint8_t*& outData, bool& outMark) override
    {
        outMark = false;
        GetParamDataOnly(id, outSize, outData);
    }
    void GetParamDataOnly(ParamId id, std::uint64_t& outSize, const std::uint8_t*& outData) override
    {
        // Cleared first, so an unknown id returns size 0 and a null pointer.
        outSize = 0;
        outData = nullptr;
        const ParameterDescriptor* descriptor = Find(id);
        if (descriptor == nullptr)
            return;
        if (!descriptor->mDefaultValue.IsFloat())
        {
            // Points straight at the descriptor's own bytes without copying them, so the pointer
            // is good only as long as that default stays unchanged.
            outSize = descriptor->mDefaultValue.GetSize();
            outData = descriptor->mDefaultValue.GetData();
            return;
        }
        // The caller receives a pointer, so the float needs a home that outlives this call. Each
        // id has its own entry, refreshed on each read; a pointer handed out earlier sees the
        // newer value after the next read of the same id.
        float& stored = mFloatStorage[id];
        stored = GetParamValue(id);
        outSize = sizeof(float);
        outData = reinterpret_cast<const std::uint8_t*>(&stored);
    }
    bool LoadDefaultPreset(const std::string&) override { return false; }
    // The render uses slot 0 alone: it is reported visible and active and holds the instrument,
    // while other slots report instrument 0.
    bool IsSlotGuiVisible(std::uint32_t slot) override { return slot == 0; }
    bool IsSlotActive(std::uint32_t slot) override { return slot == 0; }
    std::uint32_t GetSlotInstrumentId(std::uint32_t slot) override { return slot == 0 ? kInstrument : 0; }
    bool TakeProcessCalled() override { return true; }
    ParamMappingMgr* GetParamMappingMgr() override { return mMapping; }

    // Records what the engine sends and applies nothing: mValues stays as it was, so engine output
    // never feeds back into GetParamValue. Values 0.1, 0.4 and 0.2 for one id leave a count of 3
    // and a last value of 0.2; for data only the size is kept.
    bool performEdit(ChangeSource origin, ParamId id, ParamValue value) override
    {
        Received& received = mReceived[id];
        ++received.mCount;
        received.mOrigin = origin;
        received.mIsFloat = value.IsFloat();
        if (value.IsFloat())
            received.mLast = value.GetFloat();
        else
            received.mBytes = value.GetSize();
        return true;
    }

    // Checks an id before the descriptor is fetched, so callers can pass ids straight from the
    // engine and test for null.
    const ParameterDescriptor* Find(ParamId id) const
    {
        // 0xFFFFFFFF is refused by itself, then each index at or above the slot step, whichever
        // list the top bit selects.
        if (id == 0xFFFFFFFFu || (id & ~kInternalBit) >= PlugInsManager::kSlotIdStep)
            return nullptr;
        const auto& list =
            (id & kInternalBit) != 0 ? mDescriptions.mInternalParamDescriptors : mDescriptions.mVstParamDescriptors;
        // The index is compared without the top bit, but GetDescriptor receives the full id. With
        // 100 internal descriptors, 0x80000063 (index 99) is found and 0x80000064 gives null.
        return (id & ~kInternalBit) < list.size() ? &mDescriptions.GetDescriptor(id) : nullptr;
    }
    std::string NameOf(ParamId id) const
    {
        const ParameterDescriptor* descriptor = Find(id);
        return descriptor != nullptr ? descriptor->mName : "?";
    }

    // The latest value decides which field counts: mLast when mIsFloat is set, mBytes when it is
    // not. The other field may still hold something older.
    struct Received
    {
        std::uint64_t mCount = 0;
        ChangeSource mOrigin = 0;
        bool mIsFloat = true;
        float mLast = 0.0f;
        std::uint64_t mBytes = 0;
    };
    // Holds only values that were set explicitly; an absent id means the description's default.
    std::map<ParamId, float> mValues;
    std::map<ParamId, Received> mReceived;
    // Not owned. Stays null without --macro; main keeps the manager alive in that case.
    ParamMappingMgr* mMapping = nullptr;

private:
    std::map<ParamId, float> mFloatStorage; // nodes never move
    InstrumentParamDesc& mDescriptions;
};

// The phrase: (time in seconds, on/off, pitch, velocity).
struct Note
{
    double mTime;
    bool mOn;
    int mPitch;
    float mVelocity;
};
// Events are queued in table order, so times must not decrease if the offsets within a block are
// to ascend. Two notes start together at 2.00 s and end together at 3.20 s, which leaves 0.8 s for
// the sound to die away. The velocity of a note-off is not used.
const Note kPhrase[] = {
    {0.10, true, 58, 0.85f}, {0.55, false, 58, 0.0f}, {0.60, true, 62, 0.75f}, {1.05, false, 62, 0.0f},
    {1.10, true, 65, 0.90f}, {1.90, false, 65, 0.0f}, {2.00, true, 70, 1.00f}, {2.00, true, 62, 0.70f},
    {3.20, false, 70, 0.0f}, {3.20, false, 62, 0.0f},
};
// At 48000 Hz this gives 192000 frames.
constexpr double kPhraseSeconds = 4.0;

// Automation: (time in seconds, parameter name, normalised value).
struct Automation
{
    // Selects the block that carries the change; the position inside that block is not passed on.
    double mTime;
    const char* mName;
    float mValue;
};
// Names are looked up in the loaded description while rendering, and a change whose name is
// unknown there is skipped.
const Automation kAutomation[] = {
    {0.00, "Filter Cutoff", 0.35f}, {0.60, "Filter Cutoff", 0.55f}, {1.10, "Brightness", 0.80f},
    {1.50, "Filter Cutoff", 0.75f}, {2.00, "Growl", 0.40f},         {2.60, "Filter Cutoff", 0.45f},
};

// Host blocks of changing sizes, as hosts do.
const std::int32_t kBlockSizes[] = {512, 480, 64, 1000, 333, 512};

// Returns the exit status 1, so main can report and leave in one statement. Wrong usage exits with
// 2 instead.
int Fail(const std::string& message)
{
    std::cerr << "veloran_render: " << message << std::endl;
    return 1;
}
} // namespace

int main(int argc, char** argv)
{
    bool moveMacro = false;
    std::optional<std::string> presetPath;
    int first = 1;
    // Options must come before the folders: the loop ends at the first argument without a leading
    // "--", and first is then its index.
    for (; first < argc && std::string(argv[first]).rfind("--", 0) == 0; ++first)
    {
        const std::string option = argv[first];
        if (option == "--macro")
            moveMacro = true;
        else if (option == "--preset" && first + 1 < argc)
            presetPath = argv[++first];
        else
            break;
    }
    if (argc - first != 3)
    {
        std::cerr << "usage: veloran_render [--macro] [--preset FILE] <content folder> <engine folder> <output.wav>"
                  << std::endl;
        return 2;
    }
    // Shifted so that args[1] is the first positional argument whatever the options. With "--macro
    // c e out.wav", first is 2, args is argv + 1 and args[1] is "c".
    char** const args = argv + first - 1;
    const std::filesystem::path contentFolder = args[1];
    // An absolute path keeps its meaning even if the working directory changes later.
    const std::string engineFolder = std::filesystem::absolute(args[2]).string();
    const std::string outputPath = args[3];

    // VELORAN_RENDER_LOG=<file>: the engine host's log ("log.conf" of the content), written to
    // <file> followed by the time of the run.
    if (const char* logFile = std::getenv("VELORAN_RENDER_LOG"))
        CSingleton<CLog>::GetInstance()->InitLog((contentFolder / "log.conf").string(), logFile);

    // 1. The instrument description, as the component reads it.
    const std::string name = JuceVeloranLib::GetInstrumentName(kInstrument, true);
    const std::filesystem::path description = contentFolder / (name + ".xml");
    // Must be set before LoadPlugInsFactories, which takes no path of its own.
    CSingleton<Resources>::GetInstance()->SetResourcesFolder(engineFolder);
    auto loader = ContentLoader::CreateContentLoader(static_cast<std::int32_t>(kInstrument), true, {});
    const std::string host = "veloran_render";
    if (loader->Load(description.string(), const_cast<std::string*>(&host)) != kLoadRead)
        return Fail("could not read " + description.string());
    // A reference to the shared descriptors, taken only after a successful load. The controller,
    // the macros and the binding all work on this same object.
    InstrumentParamDesc& descriptions = CSingleton<InstrumentParamDescArray>::GetInstance()->Get(kInstrument);
    std::cout << "description: " << description.string() << " (" << descriptions.mVstParamDescriptors.size()
              << " host parameters, " << descriptions.mInternalParamDescriptors.size() << " internal)" << std::endl;

    // 2. The engine host: the demo engine in slot 0, bound to the parameters.
    RenderController controller(descriptions);
    // Done before the engine is loaded and bound, so that its first reads through the controller
    // already return the preset's values.
    if (presetPath)
    {
        JuceVeloranLib::PresetData preset;
        if (!JuceVeloranLib::PresetData::ReadPresetFile(*presetPath, preset, 0))
            return Fail("could not read the preset " + *presetPath);
        for (const bool internal : {false, true})
        {
            const auto& list = internal ? descriptions.mInternalParamDescriptors : descriptions.mVstParamDescriptors;
            for (std::uint32_t k = 0; k < list.size(); ++k)
            {
                const ParameterDescriptor& descriptor = list[k];
                // Parameters that presets do not save, and data parameters, get no entry and so
                // keep the description's default.
                if ((descriptor.mFlags & kParamFlagSavedInPreset) == 0 || !descriptor.mDefaultValue.IsFloat())
                    continue;
                const auto found = preset.mFloatValues.find(descriptor.mName);
                // The list index becomes an id again: internal descriptor 5 is stored under
                // 0x80000005, host parameter 5 under 5.
                controller.mValues[internal ? (k | kInternalBit) : k] =
                    found != preset.mFloatValues.end() ? found->second : descriptor.mDefaultValue.GetFloat();
            }
        }
        // Counts the float values in the file, not the parameters that took one.
        std::cout << "preset: " << preset.mId.mName << " (" << preset.mFloatValues.size() << " values)" << std::endl;
    }

    // The macros, as a new patch has them: the content's default macros.
    std::unique_ptr<ParamMappingValuesHost> mappingHost;
    // Declared after mappingHost, whose raw pointer it is given, so it is destroyed first. Both
    // precede the plug-ins manager, the process data and the mixer, and therefore outlive these,
    // which can reach the mapping through the controller.
    std::unique_ptr<ParamMappingMgr> mapping;
    // Empty without --macro; the render loop and the final report test it to know whether a macro
    // is moving.
    std::optional<ParamId> macroId;
    if (moveMacro)
    {
        mappingHost = std::make_unique<ParamMappingValuesHost>(
            controller.mInstrumentParamDescProxy, [](std::uint32_t slot) { return slot == 0 ? kInstrument : 0u; },
            ParamMappingValuesHost::CountMacros(descriptions));
        mapping = std::make_unique<ParamMappingMgr>(mappingHost.get());
        // The manager needs the host to be constructed, so the link back can only be set
        // afterwards.
        mappingHost->mManager = mapping.get();
        mapping->SetResourcesFolder(std::filesystem::absolute(contentFolder).string());
        mapping->SetHardwareControllerNames({"Generic Surface"});
        // The slot is set up only if the instrument's mapping was; the result is checked below
        // together with the macro list.
        const bool configured =
            mapping->Initialize(kInstrument) && mapping->InitializeSlot(0, kInstrument, kInstrument);
        mapping->SwapSlotData(0);
        mapping->SetInitialized(true);
        mapping->LoadCurrentSlot(4, false, true, 0, std::nullopt, false, false, false, false);
        const std::vector<std::int32_t>& macros = mapping->GetSlot(0).mMacroParamIds;
        if (!configured || macros.empty())
            return Fail("the macros of " + description.string() + " could not be set up");
        // Only the first macro is automated, even when the content defines more.
        macroId = static_cast<ParamId>(macros.front());
        controller.mMapping = mapping.get();
        std::cout << "macro: " << controller.NameOf(*macroId) << " (\"" << mapping->GetSlot(0).mMacroNames.front()
                  << "\") drives";
        for (std::size_t j = 0; j < descriptions.GetDescriptor(*macroId).mNbMapping; ++j)
        {
            // A mapping index for which no target is found is left out of the list.
            std::int32_t target = -1;
            if (mapping->FindMappingTarget(static_cast<std::int32_t>(*macroId), target, j))
                std::cout << " \"" << controller.NameOf(static_cast<ParamId>(target)) << "\"";
        }
        std::cout << std::endl;
    }
    PlugInsManager plugins;
    if (!plugins.Init(&controller))
        return Fail("the plug-ins manager refused the processor descriptors");
    if (!plugins.LoadPlugInsFactories())
        return Fail("could not load the engine library from " + engineFolder);
    PlugInsManager::Plugin* entry = plugins.GetActivePlugin(0);
    // A loaded library does not yet mean a usable engine in the slot; the handler is dereferenced
    // from here on, so each step is checked.
    if (entry == nullptr || entry->mHandler == nullptr || !entry->mHandler->IsInitialized())
        return Fail("no engine in slot 0");
    PlugInHandler& handler = *entry->mHandler;
    std::cout << "engine: " << handler.GetName() << ", interface version " << handler.GetInterfaceVersion() << ", "
              << Inside(handler).GetParamIds().size() << " engine parameters" << std::endl;

    ProcessDataManager processData;
    processData.SetUp(&controller);
    processData.SetPlugInsManager(&plugins);
    // Built on references to the manager and the process data, so it is declared after both and
    // destroyed before them.
    PlugInsMixer mixer(plugins, processData);
    mixer.SetProcessController(&controller);
    // A description without a "CPU" parameter leaves the mixer's load parameter as it was.
    if (const auto cpu = descriptions.GetParamIdFromName("CPU"))
        mixer.mLoadParamId = static_cast<std::int32_t>(*cpu);
    mixer.SetUpProcessing(static_cast<float>(kSampleRate));
    // The number of streams comes from the engine itself, so this has to wait until the handler
    // exists.
    processData.ResizeFeedbackStreams(0, handler.GetFeedbackStreamCount(), static_cast<float>(kSampleRate));
    const PlugInsManager::SlotContext context{kInstrument, 0, 0xFFFFFFFFu};
    // An incomplete binding does not stop the render; the refused descriptors are listed and the
    // phrase is still played.
    const bool bound = plugins.CheckBinding(*entry, 1, context);
    std::cout << "binding: " << (bound ? "complete" : "incomplete") << std::endl;
    if (!bound)
    {
        // Which descriptors the binding refused (see the "parameters" log channel).
        int shown = 0;
        // Repeats the binding one parameter at a time to find those that return false. The limit
        // of ten lines is shared by both lists, internal parameters first.
        for (const bool internal : {true, false})
        {
            auto& list = internal ? descriptions.mInternalParamDescriptors : descriptions.mVstParamDescriptors;
            for (std::uint32_t k = 0; k < list.size() && shown < 10; ++k)
            {
                const std::uint32_t index = internal ? (k | kInternalBit) : k;
                ParameterDescriptor& descriptor = descriptions.GetDescriptor(index);
                if (!plugins.InitBindingParamId(*entry, index, 0, index, descriptor, descriptions, context))
                {
                    std::cout << "  refused: " << descriptor.mName << " (" << descriptor.mProcessorParamName << ")"
                              << std::endl;
                    ++shown;
                }
            }
        }
    }
    // Preparing the slot and activating the mixer come after the binding and before the first
    // block.
    processData.PrepareSlot(0);
    mixer.SetActive(true);

    // 3. The phrase in host blocks.
    const auto total = static_cast<std::uint32_t>(kPhraseSeconds * kSampleRate);
    std::vector<float> interleaved;
    // Room for all 384000 floats at once, so the buffer does not grow during the loop.
    interleaved.reserve(2 * total);
    // Each entry of kBlockSizes must fit in kMaxBlockSamples, since a block is written here whole.
    std::vector<float> left(PlugInsMixer::kMaxBlockSamples), right(PlugInsMixer::kMaxBlockSamples);
    // The bus refers to these raw pointers throughout the render, so the two vectors must not be
    // resized.
    float* channels[2] = {left.data(), right.data()};
    V::AudioBusBuffers bus{};
    bus.numChannels = 2;
    bus.channelBuffers32 = channels;
    HostEventList events;
    V::ProcessContext transport{};
    // The flags tell the plug-in which fields are valid; without kTempoValid the tempo below would
    // not count.
    transport.state = V::ProcessContext::kPlaying | V::ProcessContext::kTempoValid;
    transport.sampleRate = kSampleRate;
    transport.tempo = 96.0;
    HostParameterChanges macroChanges;
    V::ProcessData data{};
    data.processMode = V::kOffline;
    data.numOutputs = 1;
    // data only points at the bus, the events and the transport. The loop changes those objects in
    // place, and the next Process call sees the new contents.
    data.outputs = &bus;
    data.inputEvents = &events;
    data.processContext = &transport;
    SlotMixControl control;
    // As steps per sample, a full move from 0 to 1 takes 240 samples (5 ms) with the fast one and
    // 96000 samples (2 s) with the slow one.
    control.fastFadeStep = static_cast<float>(200.0 / kSampleRate);
    control.slowFadeStep = static_cast<float>(0.5 / kSampleRate);

    std::size_t blockIndex = 0;
    std::uint32_t untilDrain = 0;
    std::uint32_t automationSent = 0;
    std::uint32_t refusedBlocks = 0;
    std::vector<float> streamSamples(4096);
    std::uint64_t streamRead = 0;
    for (std::uint32_t start = 0; start < total;)
    {
        // The six sizes add up to 2901 frames and repeat. After 66 rounds 534 frames remain: one
        // block of 512, then a last one cut from 480 to 22, which makes 398 blocks.
        const auto size = static_cast<std::uint32_t>(std::min<std::int64_t>(
            kBlockSizes[blockIndex++ % std::size(kBlockSizes)], static_cast<std::int64_t>(total - start)));
        // Automation due before this block travels the edit path to the engine.
        for (const Automation& change : kAutomation)
        {
            const auto at = static_cast<std::uint32_t>(change.mTime * kSampleRate);
            // The range includes the block's start and excludes its end, so a change on a boundary
            // is sent exactly once.
            if (at < start || at >= start + size)
                continue;
            const auto id = descriptions.GetParamIdFromName(change.mName);
            if (!id)
                continue;
            // Updated before sending, so a read through the controller agrees with what the engine
            // is about to receive.
            controller.mValues[*id] = change.mValue;
            const float value = change.mValue;
            // When this path refuses the value, a packet is built by the handler and pushed into
            // input queue 0 directly. The change is counted only if one of the two ways accepted
            // it.
            if (!processData.PushParamDataFromProcessorNotify(*id, &value, sizeof value, plugins))
            {
                Processor::ParameterPacket packet;
                if (handler.CreateParameterPacket(descriptions.GetDescriptor(*id), value, packet) &&
                    Inside(processData).GetArena().mParamInputQueue[0].Push(packet))
                    ++automationSent;
            }
            else
                ++automationSent;
        }
        // Offsets are relative to the current block; events left from the previous one would be
        // played again.
        events.mEvents.clear();
        for (const Note& note : kPhrase)
        {
            const auto at = static_cast<std::uint32_t>(note.mTime * kSampleRate);
            if (at < start || at >= start + size)
                continue;
            V::Event e{};
            // The note at 0.10 s is frame 4800, inside the block that starts at 3957, so its
            // offset is 843.
            e.sampleOffset = static_cast<Steinberg::int32>(at - start);
            if (note.mOn)
            {
                e.type = V::Event::kNoteOnEvent;
                e.noteOn.pitch = static_cast<Steinberg::int16>(note.mPitch);
                e.noteOn.velocity = note.mVelocity;
            }
            else
            {
                e.type = V::Event::kNoteOffEvent;
                e.noteOff.pitch = static_cast<Steinberg::int16>(note.mPitch);
            }
            events.mEvents.push_back(e);
        }
        // The macro's automation: one point per block, 0 -> 1 -> 0 over the phrase.
        if (macroId)
        {
            const double phase = static_cast<double>(start) / static_cast<double>(total);
            // Emptied first, so that the block carries a single point and not those of earlier
            // blocks as well.
            macroChanges.mQueues.clear();
            // A raised cosine that starts and ends smoothly: phase 0 gives 0, 0.25 gives 0.5, 0.5
            // gives 1, and the value then falls back towards 0.
            macroChanges.Add(*macroId, {{0, 0.5 - 0.5 * std::cos(2.0 * M_PI * phase)}});
            data.inputParameterChanges = &macroChanges;
        }
        transport.projectTimeSamples = start;
        data.numSamples = static_cast<Steinberg::int32>(size);
        // Without this, a block that Process refuses or does not fill would repeat the audio of an
        // earlier one.
        std::fill(left.begin(), left.begin() + size, 0.0f);
        std::fill(right.begin(), right.begin() + size, 0.0f);
        // A refused block is counted but its samples are still appended, so later notes keep their
        // place in the file.
        if (!mixer.Process(data, control))
            ++refusedBlocks;
        for (std::uint32_t i = 0; i < size; ++i)
        {
            interleaved.push_back(left[i]);
            interleaved.push_back(right[i]);
        }
        start += size;

        // The message thread's 20 ms drain.
        untilDrain += size;
        // 960 frames, checked only between blocks: the first drain comes after 512 + 480 = 992
        // frames. The counter restarts at 0 and does not carry the excess over.
        if (untilDrain >= static_cast<std::uint32_t>(kSampleRate * 0.02))
        {
            untilDrain = 0;
            processData.timerCallback();
            plugins.ExchangeFeedbackBuffers();
            // The engine may have no such stream, or one without a ring. The samples are read to
            // empty the ring, at most 4096 per drain, and only their number is kept.
            if (FeedbackStream* stream = processData.GetFeedbackStream(0, 0); stream != nullptr && stream->mRing)
                streamRead += stream->mRing->Pop(streamSamples.data(), streamSamples.size());
        }
    }
    // Collects what arrived since the last drain in the loop; values from the final blocks would
    // otherwise be missing from the report.
    processData.timerCallback();
    mixer.SetActive(false);

    // 4. The file and what the editor would have been shown.
    float peak = 0.0f;
    // Summed in double, because hundreds of thousands of small squares would lose precision in a
    // float.
    double energy = 0.0;
    for (float s : interleaved)
    {
        peak = std::max(peak, std::fabs(s));
        energy += static_cast<double>(s) * s;
    }
    // Taken over the samples of both channels together; a constant 0.5 gives 0.5. The test avoids
    // a division by zero.
    const double rms = interleaved.empty() ? 0.0 : std::sqrt(energy / static_cast<double>(interleaved.size()));
    std::cout << "rendered: " << total << " frames at " << kSampleRate << " Hz in " << blockIndex << " host blocks ("
              << refusedBlocks << " not processed), peak " << peak << ", rms " << rms << std::endl;
    std::cout << "automation: " << automationSent << " changes queued for the engine" << std::endl;
    std::cout << "feedback stream 0: " << streamRead << " samples read" << std::endl;
    std::cout << "engine values drained by the message thread:" << std::endl;
    for (const auto& [id, received] : controller.mReceived)
    {
        std::cout << "  " << controller.NameOf(id) << " (id " << id << "): " << received.mCount << " values, origin "
                  << received.mOrigin << ", last ";
        if (received.mIsFloat)
            std::cout << received.mLast;
        else
            std::cout << received.mBytes << " bytes";
        std::cout << std::endl;
    }
    std::cout << "engine values followed for the editor:" << std::endl;
    // Shows the state after the last exchange in the loop; the final timerCallback is not followed
    // by another one.
    const PlugInsManager::FeedbackBuffer& followed = plugins.GetBackFeedbackBuffer(0);
    for (const auto* list : {&followed.mListA, &followed.mListB})
        for (const PlugInsManager::FeedbackRequest& request : *list)
        {
            const ParamId id = request.mParamIndex;
            const ParamValue value = request.GetValue();
            std::cout << "  " << controller.NameOf(id) << " = ";
            if (value.IsFloat())
                std::cout << value.GetFloat();
            else
                std::cout << value.GetSize() << " bytes";
            std::cout << std::endl;
        }
    std::cout << "processing load (share of the block period): " << Inside(mixer).GetLoad() << std::endl;
    if (macroId)
    {
        // Where the macro's destinations ended, as the engine host keeps them.
        std::cout << "macro destinations at the end of the sweep:" << std::endl;
        const ProcessDataManager::SlotValues* values = processData.GetSlotValues(0);
        for (std::size_t j = 0; j < descriptions.GetDescriptor(*macroId).mNbMapping; ++j)
        {
            std::int32_t target = -1;
            // Only host parameters are listed, since mVstValues is indexed by host parameter. A
            // mapping without a target, an internal target or an index past the end is skipped.
            if (!mapping->FindMappingTarget(static_cast<std::int32_t>(*macroId), target, j) ||
                (static_cast<ParamId>(target) & kInternalBit) != 0 ||
                static_cast<std::size_t>(target) >= values->mVstValues.size())
                continue;
            std::cout << "  " << controller.NameOf(static_cast<ParamId>(target)) << " = "
                      << values->mVstValues[static_cast<std::size_t>(target)] << std::endl;
        }
    }

    // The library is loaded only now, so a missing libsndfile shows up after the report has been
    // printed.
    SndFile sndfile;
    std::string error;
    if (!sndfile.WriteStereo(outputPath, interleaved, error))
        return Fail("could not write " + outputPath + ": " + error);
    std::cout << "wrote " << outputPath << std::endl;
    // Tested after writing, so a silent render still leaves its file for inspection while the exit
    // status is 1.
    if (peak <= 0.0f)
        return Fail("the render is silent");
    return 0;
}
