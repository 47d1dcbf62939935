#include "vantrel/src/vst2/CFakeHostVST2.h"

#include "basictools/Log.h"
#include "vantrel/src/AudioThreadLog.h"
#include "vantrel/src/IFakeHostOwner.h"
#include "vantrel/src/aax/AAX_CHostServices.h"

#include <algorithm>
#include <cstring>

using namespace Veloran::WrapperLib::Vst2;

namespace
{
using MainProc = AEffect* (*)(HostCallback);

std::string Trace(const char* file, int line, const char* function)
{
    return Veloran::SourcePositionPrefix(file, line, function);
}

std::string TraceNoFunction(const char* file, int line)
{
    return std::string(Veloran::SourceBaseName(file)) + ":" + std::to_string(line) + " ";
}
} // namespace

CFakeHostVST2::CFakeHostVST2(IFakeHostOwner* owner, const std::string& path) : IFakeHost(owner)
{
    VLOG("bundle", kLogInfo, "HOST> Load library...");
    MainProc main = nullptr;
    if (!path.empty() && mLibrary.LoadLib(path))
    {
        VLOG("process", kLogNotice, "Loaded.");
        for (const char* name : {"VSTPluginMain", "main", "main_macho"})
            if ((main = reinterpret_cast<MainProc>(mLibrary.GetSymbol(name))) != nullptr)
                break;
    }
    else
        VLOG("process", kLogNotice, "Library not found - Path = ", path);
    if (main == nullptr)
    {
        VLOG("bundle", kLogError, "VST Plugin main entry not found (", path, ")");
        return;
    }
    VLOG("bundle", kLogDebug, "HOST> Create effect in progress...");
    mEffect = main(&CFakeHostVST2::AudioMasterCallback);
    if (mEffect != nullptr && mEffect->magic != kEffectMagic)
        mEffect = nullptr;
    if (mEffect != nullptr)
        VLOG("bundle", kLogNotice, "Audio Effect ok");
    else
        VLOG("bundle", kLogError, "Failed to create effect instance (", path, ")");
}

CFakeHostVST2::~CFakeHostVST2()
{
    VLOG("bundle", kLogInfo, "HOST> Unload library...");
    mEffect = nullptr;
}

VstIntPtr CFakeHostVST2::Dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    return mEffect != nullptr ? mEffect->dispatcher(mEffect, opcode, index, value, ptr, opt) : 0;
}

std::string CFakeHostVST2::Text(VstInt32 opcode, VstInt32 index)
{
    char text[256] = {};
    Dispatch(opcode, index, 0, text);
    text[sizeof text - 1] = '\0';
    return text;
}

void CFakeHostVST2::Init()
{
    if (mEffect == nullptr)
        return;
    VLOG("bundle", kLogDebug, "HOST> Create effect done");
    mEffect->user = this;
    Dispatch(effOpen);
    Dispatch(effMainsChanged, 0, 1);
    if (CSingleton<CLog>::GetInstance()->IsEnabled("bundle", kLogDebug))
    {
        VLOG("init", kLogDebug, "*** This is a 64 Bit Build! ***");
        VLOG("init", kLogDebug, "VstIntPtr = ", sizeof(VstIntPtr), " Bytes, VstInt32 = ", sizeof(VstInt32),
             " Bytes, Pointer = ", sizeof(void*), " Bytes, AEffect = ", sizeof(AEffect), " Bytes");
        RunDiagnostics();
    }
    Dispatch(effSetProgram, 0, 0);
    mMidiEvents = std::make_unique<VstMidiEvent[]>(kMaxEventsPerBlock);
    std::memset(mMidiEvents.get(), 0, sizeof(VstMidiEvent) * kMaxEventsPerBlock);
    const std::size_t inputs = static_cast<std::size_t>(std::max(mEffect->numInputs, 0));
    const std::size_t outputs = static_cast<std::size_t>(std::max(mEffect->numOutputs, 0));
    mInputs.assign(std::max<std::size_t>(inputs, 1), nullptr);
    mOutputs.assign(std::max<std::size_t>(outputs, 1), nullptr);
    mSilence.assign(static_cast<std::size_t>(kMaxStandInFrames), 0.0f);
    mScratch.assign(static_cast<std::size_t>(kMaxStandInFrames), 0.0f);
}

void CFakeHostVST2::RunDiagnostics()
{
    VLOG("init", kLogDebug, "HOST> Init check sequence...");
    VLOG("init", kLogDebug, "HOST> Gathering properties...");
    VLOG("init", kLogDebug, "Name = ", Text(effGetEffectName));
    VLOG("init", kLogDebug, "Vendor = ", Text(effGetVendorString));
    VLOG("init", kLogDebug, "Product = ", Text(effGetProductString));
    VLOG("init", kLogDebug, "numPrograms = ", mEffect->numPrograms);
    VLOG("init", kLogDebug, "numParams = ", mEffect->numParams);
    VLOG("init", kLogDebug, "numInputs = ", mEffect->numInputs);
    VLOG("init", kLogDebug, "numOutputs = ", mEffect->numOutputs);
    for (VstInt32 i = 0; i < mEffect->numPrograms; ++i)
    {
        char name[256] = {};
        if (Dispatch(effGetProgramNameIndexed, i, 0, name) == 0)
        {
            Dispatch(effSetProgram, 0, i);
            Dispatch(effGetProgramName, 0, 0, name);
        }
        name[sizeof name - 1] = '\0';
        VLOG("init", kLogDebug, "Program ", i, ": ", name);
    }
    VLOG("init", kLogDebug, "Iterate Program OK");
    for (VstInt32 i = 0; i < mEffect->numParams; ++i)
    {
        const std::string name = Text(effGetParamName, i);
        const std::string label = Text(effGetParamLabel, i);
        const std::string display = Text(effGetParamDisplay, i);
        VLOG("init", kLogDebug, "Param ", i, ": ", name, "[", display, ",", label,
             "] normalized = ", mEffect->getParameter(mEffect, i));
    }
    VLOG("init", kLogDebug, "Iterate parameters OK");
    for (const char* canDo : {"receiveVstEvents", "receiveVstMidiEvent", "midiProgramNames"})
    {
        VLOG("init", kLogDebug, "Can do ", canDo);
        const VstIntPtr answer = Dispatch(effCanDo, 0, 0, const_cast<char*>(canDo));
        VLOG("init", kLogDebug,
             answer == -1  ? "definitely not!"
             : answer == 1 ? "yes"
             : answer != 0 ? "?????"
                           : "don't know");
    }
    VLOG("init", kLogDebug, "Can-Do OK");
    VLOG("init", kLogDebug, "HOST> Resume effect...");
    Dispatch(effMainsChanged, 0, 1);
    constexpr int kFrames = 512;
    std::vector<std::vector<float>> in(static_cast<std::size_t>(std::max(mEffect->numInputs, 0)),
                                       std::vector<float>(kFrames, 0.0f));
    std::vector<std::vector<float>> out(static_cast<std::size_t>(std::max(mEffect->numOutputs, 0)),
                                        std::vector<float>(kFrames, 0.0f));
    std::vector<float*> inPointers, outPointers;
    for (auto& channel : in)
        inPointers.push_back(channel.data());
    for (auto& channel : out)
        outPointers.push_back(channel.data());
    inPointers.push_back(nullptr);
    outPointers.push_back(nullptr);
    for (int i = 0; i < 5; ++i)
    {
        VLOG("init", kLogDebug, "HOST> Process Replacing...");
        if (mEffect->processReplacing != nullptr)
            mEffect->processReplacing(mEffect, inPointers.data(), outPointers.data(), kFrames);
    }
    VLOG("init", kLogDebug, "HOST> Suspend effect...");
    Dispatch(effMainsChanged, 0, 0);
    VLOG("init", kLogDebug, "HOST> Done...");
}

void CFakeHostVST2::Setup()
{
    if (mEffect == nullptr)
        return;
    double rate = 44100.0;
    if (AAX_IController* controller = mOwner != nullptr ? mOwner->GetHostController() : nullptr)
    {
        AAX_CSampleRate sampleRate = 0.0f;
        const AAX_Result res = controller->GetSampleRate(&sampleRate);
        AAX_ASSERT(res == AAX_SUCCESS);
        if (res == AAX_SUCCESS && sampleRate > 0.0f)
            rate = sampleRate;
    }
    else
        VLOG("warning", kLogNotice, Trace(__FILE__, __LINE__, "CFakeHostVST2::Setup"), " Setup hard-coded to 44100");
    mTimeInfo.sampleRate = rate;
    Dispatch(effMainsChanged, 0, 0);
    Dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(rate));
    Dispatch(effMainsChanged, 0, 1);
}

void CFakeHostVST2::Quit()
{
    if (mEffect == nullptr)
        return;
    VLOG("fakehost", kLogInfo, Trace(__FILE__, __LINE__, "CFakeHostVST2::Quit"));
    CloseEditor();
    Dispatch(effMainsChanged, 0, 0);
    Dispatch(effClose);
    // The effect is gone: nothing may reach it any more.
    mEffect = nullptr;
    mMidiEvents.reset();
}

std::string CFakeHostVST2::GetVendorString()
{
    return mEffect != nullptr ? Text(effGetVendorString) : std::string();
}

std::string CFakeHostVST2::VersionText(std::uint32_t version)
{
    if (version == 0)
        return {};
    int top = 3;
    while (top > 0 && ((version >> (8 * top)) & 0xFF) == 0)
        --top;
    std::string text = "V";
    for (int b = top; b >= 0; --b)
    {
        text += std::to_string((version >> (8 * b)) & 0xFF);
        if (b > 0)
            text += ".";
    }
    return text;
}

std::string CFakeHostVST2::GetVendorVersion()
{
    const VstIntPtr version = Dispatch(effGetVendorVersion);
    VLOG("fakehost", kLogDebug, "Vendor version = _", version, "_");
    return VersionText(static_cast<std::uint32_t>(version));
}

std::int32_t CFakeHostVST2::GetUniqueID()
{
    return mEffect != nullptr ? mEffect->uniqueID : -1;
}

std::int32_t CFakeHostVST2::GetParameterCount()
{
    return mEffect != nullptr ? mEffect->numParams : -1;
}

bool CFakeHostVST2::GetParameterInfo(std::int32_t index, std::string& name, double& value, bool& automatable)
{
    if (mEffect == nullptr || index < 0 || index >= GetParameterCount())
    {
        VLOG("fakehost", kLogError,
             "assert fail  => 0<=inID && inID<GetParameterCount()\nat file : ", Veloran::SourceBaseName(__FILE__), ":",
             __LINE__, "\nBad access to parameters info\n[LOG] ## inID = ", index,
             "\n[LOG] ## GetParameterCount() = ", GetParameterCount());
        return false;
    }
    name = Text(effGetParamName, index);
    value = mEffect->getParameter(mEffect, index);
    automatable = true;
    return true;
}

void CFakeHostVST2::AddInputChangeForProcessing(std::int32_t id, double value)
{
    VLOG("process", kLogDebug, "VST2> AddInputChangeForProcessing... ", id, " ", value);
    if (mEffect != nullptr && id >= 0 && id < mEffect->numParams)
        mEffect->setParameter(mEffect, id, static_cast<float>(value));
}

void CFakeHostVST2::SetParameter(std::int32_t, double)
{
    // The effect has one value per parameter: AddInputChangeForProcessing has set it.
}

std::int32_t CFakeHostVST2::GetOutputChannelCount()
{
    if (mEffect == nullptr)
        return 0;
    return std::clamp(mEffect->numOutputs, 0, mOwner != nullptr ? mOwner->GetOutputChannelCount() : 2);
}

void CFakeHostVST2::Process(AlgorithmContext* context)
{
    if (mEffect == nullptr || context == nullptr || mMidiEvents == nullptr)
        return;
    AudioThreadLog* log = mOwner != nullptr ? &mOwner->GetAudioLog() : nullptr;
    mContext = context;
    if (log != nullptr)
        log->Post("process", kLogDebug, "VST2> Process Replacing...");
    const VstInt32 n = context->mBufferLength != nullptr ? std::max(*context->mBufferLength, 0) : 0;

    mTimeInfo.flags = kVstPpqPosValid | kVstTempoValid | kVstTimeSigValid;
    if (context->mSampleRate != nullptr)
        mTimeInfo.sampleRate = *context->mSampleRate;
    AAX_ITransport* transport = context->mMidiTransport != nullptr ? context->mMidiTransport->GetTransport() : nullptr;
    if (transport != nullptr)
    {
        std::int64_t sample = 0, ticks = 0;
        if (transport->GetCurrentNativeSampleLocation(&sample) == AAX_SUCCESS)
            mTimeInfo.samplePos = static_cast<double>(sample);
        double tempo = 120.0;
        if (transport->GetCurrentTempo(&tempo) == AAX_SUCCESS)
            mTimeInfo.tempo = tempo;
        std::int32_t numerator = 4, denominator = 4;
        if (transport->GetCurrentMeter(&numerator, &denominator) == AAX_SUCCESS)
        {
            mTimeInfo.timeSigNumerator = numerator;
            mTimeInfo.timeSigDenominator = denominator;
        }
        if (transport->GetCurrentTickPosition(&ticks) == AAX_SUCCESS)
            mTimeInfo.ppqPos = static_cast<double>(ticks) * (1.0 / 960000.0);
        bool playing = false;
        if (transport->IsTransportPlaying(&playing) == AAX_SUCCESS && playing)
            mTimeInfo.flags |= kVstTransportPlaying;
    }

    if (AAX_CMidiStream* stream = context->mMidiInput != nullptr ? context->mMidiInput->GetNodeBuffer() : nullptr)
    {
        const std::size_t count = stream->mBuffer != nullptr ? stream->mBufferSize : 0;
        for (std::size_t i = 0; i < count && i < kMaxEventsPerBlock; ++i)
        {
            const AAX_CMidiPacket& packet = stream->mBuffer[i];
            if (log != nullptr)
                log->Post("midi", kLogError, "VST2 > Push Input Event... NdNode = ", count);
            if (packet.mLength == 0)
                continue;
            VstMidiEvent& event = mMidiEvents[i];
            event = VstMidiEvent{};
            event.type = kVstMidiType;
            event.byteSize = static_cast<VstInt32>(std::min<std::uint32_t>(packet.mLength, 0x7FFFFFFF));
            event.deltaFrames = static_cast<VstInt32>(
                std::min<std::uint32_t>(packet.mTimestamp, static_cast<std::uint32_t>(std::max(n - 1, 0))));
            event.flags = packet.mIsImmediate ? 1 : 0;
            std::memcpy(event.midiData, packet.mData, 4);
            mEvents.numEvents = 1;
            mEvents.events[0] = reinterpret_cast<VstEvent*>(&event);
            Dispatch(effProcessEvents, 0, 0, &mEvents);
        }
    }

    // Absent channels get stand-ins; the effect is given as many as it has.
    const std::size_t hostInputs =
        static_cast<std::size_t>(mOwner != nullptr ? mOwner->GetInputChannelCount() : kVantrelNumInputChannels);
    const std::size_t hostOutputs =
        static_cast<std::size_t>(mOwner != nullptr ? mOwner->GetOutputChannelCount() : kVantrelNumOutputChannels);
    bool standIn = false;
    for (std::size_t c = 0; c < mInputs.size(); ++c)
    {
        float* channel = c < hostInputs && context->mInputs != nullptr ? context->mInputs[c] : nullptr;
        standIn |= channel == nullptr;
        mInputs[c] = channel != nullptr ? channel : mSilence.data();
    }
    for (std::size_t c = 0; c < mOutputs.size(); ++c)
    {
        float* channel = c < hostOutputs && context->mOutputs != nullptr ? context->mOutputs[c] : nullptr;
        standIn |= channel == nullptr;
        mOutputs[c] = channel != nullptr ? channel : mScratch.data();
    }
    if (standIn && n > kMaxStandInFrames)
    {
        for (std::size_t c = 0; c < mOutputs.size() && c < hostOutputs; ++c)
            if (context->mOutputs != nullptr && context->mOutputs[c] != nullptr)
                std::fill(context->mOutputs[c], context->mOutputs[c] + n, 0.0f);
        mContext = nullptr;
        return;
    }
    if (standIn)
        std::fill(mSilence.begin(), mSilence.begin() + n, 0.0f);
    if (mEffect->processReplacing != nullptr)
        mEffect->processReplacing(mEffect, mInputs.data(), mOutputs.data(), n);
    mContext = nullptr;
}

bool CFakeHostVST2::GetState(std::uint32_t* size, void* data)
{
    if (mEffect == nullptr || size == nullptr)
        return mEffect == nullptr;
    const std::uint32_t room = *size;
    void* chunk = nullptr;
    const VstIntPtr length = Dispatch(effGetChunk, 0, 0, &chunk);
    const std::uint32_t n = length > 0 && chunk != nullptr ? static_cast<std::uint32_t>(length) : 0;
    const std::uint32_t total = n + kStateTrailer;
    if (data != nullptr)
    {
        if (room < total)
            return false;
        if (n > 0)
            std::memcpy(data, chunk, n);
        std::memset(static_cast<char*>(data) + n, 0, kStateTrailer);
    }
    *size = total;
    return true;
}

bool CFakeHostVST2::SetState(std::uint32_t size, const void* data)
{
    if (mEffect == nullptr)
        return true;
    if (data == nullptr || size < kStateTrailer)
        return false;
    Dispatch(effSetChunk, 0, static_cast<VstIntPtr>(size - kStateTrailer), const_cast<void*>(data));
    return true;
}

void CFakeHostVST2::CreateGUI(AAX_IViewContainer* container)
{
    mSizePending = true;
    mViewContainer = container;
    if (mEffect == nullptr || container == nullptr)
        return;
    ERect* rect = nullptr;
    Dispatch(effEditGetRect, 0, 0, &rect);
    Dispatch(effCanDo, 0, 0, const_cast<char*>("hasCockosViewAsConfig"));
    Dispatch(effEditOpen, 0, 0, container->GetPtr());
}

void CFakeHostVST2::CloseEditor()
{
    if (mEffect != nullptr)
    {
        VLOG("gui", kLogInfo, TraceNoFunction(__FILE__, __LINE__), "HOST> Close editor...");
        Dispatch(effEditClose);
    }
    mViewContainer = nullptr;
    mSizePending = false;
}

void CFakeHostVST2::GetViewSize(float* width, float* height)
{
    if (mEffect == nullptr)
        return;
    VLOG("gui", kLogInfo, TraceNoFunction(__FILE__, __LINE__), "Ask Get View Size...");
    ERect* rect = nullptr;
    Dispatch(effEditGetRect, 0, 0, &rect);
    if (rect == nullptr)
    {
        VLOG("gui", kLogError, "assert fail  => eRect != 0\nat file : ", Veloran::SourceBaseName(__FILE__), ":",
             __LINE__, "\n");
        return;
    }
    const int w = rect->right - rect->left;
    const int h = rect->bottom - rect->top;
    if (width != nullptr)
        *width = static_cast<float>(w);
    if (height != nullptr)
        *height = static_cast<float>(h);
    VLOG("gui", kLogInfo, TraceNoFunction(__FILE__, __LINE__), "VST2 Get View Size Width = ", w, " - Height = ", h);
    VLOG("gui", kLogDebug, "\n[LOG] ## eRect->bottom = ", rect->bottom, "\n[LOG] ## eRect->top = ", rect->top,
         "\n[LOG] ## eRect->right = ", rect->right, "\n[LOG] ## eRect->left = ", rect->left);
}

std::int32_t CFakeHostVST2::OnTimer()
{
    if (mEffect == nullptr)
        return 0;
    Dispatch(effEditIdle);
    if (mSizePending && mViewContainer != nullptr)
    {
        ERect* rect = nullptr;
        Dispatch(effEditGetRect, 0, 0, &rect);
        if (rect == nullptr)
            VLOG("gui", kLogError, "assert fail  => eRect != 0\nat file : ", Veloran::SourceBaseName(__FILE__), ":",
                 __LINE__, "\n");
        else
        {
            const int w = rect->right - rect->left;
            const int h = rect->bottom - rect->top;
            VLOG("gui", kLogInfo, "VST2 - TimerWakeup set view size to ", w, "x", h);
            AAX_Point size{static_cast<float>(h), static_cast<float>(w)};
            mViewContainer->SetViewSize(size);
        }
        mSizePending = false;
    }
    if (mOwner != nullptr)
        mOwner->GetAudioLog().Drain();
    return 0;
}

VstIntPtr CFakeHostVST2::AudioMasterCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                             void* ptr, float opt)
{
    switch (opcode)
    {
    case audioMasterVersion:
        return kVstVersion;
    case audioMasterIdle:
        return 1;
    case audioMasterGetVendorString:
    case audioMasterGetProductString:
        if (ptr != nullptr)
        {
            std::strncpy(static_cast<char*>(ptr), "Veloran ROV Ozazera", 63);
            static_cast<char*>(ptr)[63] = '\0';
        }
        return 1;
    default:
        if (effect != nullptr && effect->user != nullptr)
            return static_cast<CFakeHostVST2*>(effect->user)->staticHostCallback(opcode, index, value, ptr, opt);
        return 0;
    }
}

VstIntPtr CFakeHostVST2::staticHostCallback(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    switch (opcode)
    {
    case audioMasterAutomate:
    {
        VLOG("fakehost", kLogDebug, "Plugin asked us to automate parameter ", index, " ", opt);
        if (mOwner != nullptr)
        {
            const AAX_Result res = mOwner->SetParameterFromPlugin(index, opt);
            AAX_ASSERT(res == AAX_SUCCESS);
        }
        return 0;
    }
    case audioMasterUpdateDisplay:
        // Sent once a state is in place: the values are read back, as the
        // plug-in reports none of them edit by edit.
        if (mOwner != nullptr)
            mOwner->SetParametersFromPlugin();
        return 1;
    case audioMasterGetTime:
        return reinterpret_cast<VstIntPtr>(&mTimeInfo);
    case audioMasterProcessEvents:
    {
        const auto* events = static_cast<const VstEvents*>(ptr);
        AlgorithmContext* context = mContext;
        if (events == nullptr || context == nullptr || context->mMidiOutput == nullptr)
            return 0;
        VstEvent* const* entries = EntriesOf(*events);
        for (VstInt32 i = 0; i < events->numEvents; ++i)
        {
            const VstEvent* event = entries[i];
            // Only MIDI messages have the layout read here.
            if (event == nullptr || event->type != kVstMidiType)
                continue;
            const auto* midi = reinterpret_cast<const VstMidiEvent*>(event);
            AAX_CMidiPacket packet{};
            packet.mTimestamp = static_cast<AAX_CTimestamp>(std::max(midi->deltaFrames, 0));
            // A packet holds four bytes: its length never says more.
            packet.mLength = static_cast<std::uint32_t>(std::clamp(midi->byteSize, 0, 4));
            std::memcpy(packet.mData, midi->midiData, packet.mLength);
            packet.mIsImmediate = false;
            context->mMidiOutput->PostMIDIPacket(&packet);
        }
        return 0;
    }
    case audioMasterSizeWindow:
        VLOG("fakehost", kLogInfo, "VST2 - staticHostCallback - audioMasterSizeWindow \n[LOG] ## index = ", index,
             "\n[LOG] ## value = ", value);
        if (mViewContainer != nullptr && index >= 1 && value >= 1)
        {
            AAX_Point size{static_cast<float>(value), static_cast<float>(index)};
            mViewContainer->SetViewSize(size);
        }
        return 1;
    case audioMasterGetSampleRate:
        VLOG("fakehost", kLogWarning, "VST2 - audioMasterGetSampleRate ");
        return static_cast<VstIntPtr>(mTimeInfo.sampleRate);
    default:
        VLOG("fakehost", kLogDebug, "VST2 - staticHostCallback - .. opcode = ", opcode);
        return 0;
    }
}
