// The component's audio side: the engine host and the host's processing calls.

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "basictools/RealtimeLog.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/BaseControllerInternals.h"
#include "wrapperlib/src/VST3/BaseControllerMessageListener.h"
#include "wrapperlib/src/VST3/PluginMessageLoop.h"
#include "wrapperlib/src/VeloranProcessor/PlugInHandler.h"
#include "wrapperlib/src/VeloranProcessor/PlugInsManager.h"
#include "wrapperlib/src/VeloranProcessor/PlugInsMixer.h"
#include "wrapperlib/src/VeloranProcessor/ProcessDataManager.h"

#include "pluginterfaces/vst/vstspeaker.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <set>

namespace Veloran::WrapperLib
{
using namespace Steinberg;
using namespace Steinberg::Vst;

bool BaseController::InitProcessing()
{
    ReleaseProcessing();
    auto plugins = std::make_unique<PlugInsManager>();
    constexpr const char* kOperation = "Veloran::WrapperLib::BaseController::InitProcessing";
    // A failure is reported, and the set-up goes on: the host still gets its
    // buses, and blocks play silence through the mixer without an engine.
    bool result = true;
    if (!plugins->Init(this))
    {
        VLOG("init", 4, "mPlugInsManager->Init(this) failed: ", SourcePositionPrefix(__FILE__, __LINE__, kOperation));
        result = false;
    }
    if (!plugins->LoadPlugInsFactories())
    {
        VLOG("init", 4,
             "mPlugInsManager->LoadPlugInsFactories() failed: ", SourcePositionPrefix(__FILE__, __LINE__, kOperation));
        result = false;
    }
    PlugInsManager::Plugin* slot0 = plugins->GetActivePlugin(0);
    ComponentInternals::SetBuses(*this, slot0 != nullptr && slot0->HasEngine() ? &slot0->mHandler->GetInfo() : nullptr);
    // Slot 0's engine cache: its settings, the engines it keeps ready, and
    // whether slot loads take their engines through it.
    if (const EngineCache* cache = mInstrumentSlots[0][0].mRecord.mEngineCache.get())
    {
        cache->ApplyTo(*plugins);
        plugins->mEnginesReady.store(cache->GetSmoothTransition());
    }
    auto processData = std::make_unique<ProcessDataManager>();
    processData->SetUp(this);
    processData->SetPlugInsManager(plugins.get());
    auto mixer = std::make_unique<PlugInsMixer>(*plugins, *processData);
    mixer->SetProcessController(this);
    if (const auto cpu = mInstrumentParamDescProxy.GetParamIdFromName(mSlotInstrumentIds[0], "CPU"))
        mixer->mLoadParamId = static_cast<std::int32_t>(*cpu);
    PluginMessageLoop::GetInstance().RunLocked([&] {
        mPlugIns = std::move(plugins);
        mProcessData = std::move(processData);
        mMixer = std::move(mixer);
    });
    mSlot0Bound.store(false, std::memory_order_release);
    return result;
}

void ComponentInternals::SetBuses(BaseController& component, const Processor::Info_V5* engine)
{
    component.removeAudioBusses();
    component.removeEventBusses();
    // The hosts take an event bus as one MIDI port whatever its channel count.
    component.addEventInput(STR16("Midi In"), 0);
    component.addAudioOutput(STR16("Stereo Out"), SpeakerArr::kStereo);
    if (engine == nullptr)
        return;
    // A block's first input bus is the engine's main input, the next one its
    // side chain; an engine without main inputs has its side chain first.
    const bool mainInputs = engine->mInputChannelCount > 0;
    if (mainInputs)
        component.addAudioInput(STR16("Stereo In"), SpeakerArr::kStereo);
    if (engine->mSideChainChannelCount > 0)
    {
        const SpeakerArrangement arrangement = component.IsVantrelHost() ? SpeakerArr::kMono : SpeakerArr::kStereo;
        const bool asMain = component.IsVst2WrapperHost() || (component.IsStandaloneHost() && !mainInputs);
        component.addAudioInput(STR16("Sidechain"), arrangement, asMain ? kMain : kAux);
    }
    if (engine->mMidiOutput != 0)
        component.addEventOutput(STR16("Midi Out"), 0);
}

void BaseController::ReleaseProcessing()
{
    // The process data manager's timer runs on the message thread.
    PluginMessageLoop::GetInstance().RunLocked([this] {
        mProcessData.reset();
        mMixer.reset();
        mPlugIns.reset();
    });
    mSlot0Bound.store(false, std::memory_order_release);
}

tresult PLUGIN_API BaseController::setupProcessing(ProcessSetup& setup)
{
    // The engine host's set-up and the message thread's timers never overlap:
    // a host without a run loop calls from its own thread.
    tresult result = kResultFalse;
    PluginMessageLoop::GetInstance().RunLocked([&] { result = DoSetupProcessing(setup); });
    return result;
}

tresult BaseController::DoSetupProcessing(ProcessSetup& setup)
{
    constexpr const char* kOperation = "Veloran::WrapperLib::BaseController::setupProcessing";
    VLOG("init", 2, SourcePositionPrefix(__FILE__, __LINE__, kOperation));
    try
    {
        const tresult result = SingleComponentEffect::setupProcessing(setup);
        if (result == kResultOk)
            StartMidiControllerDrain();
        else
            VLOG("init", 4, SourcePositionPrefix(__FILE__, __LINE__, kOperation),
                 "AudioEffect::setupProcessing failed ");
        const bool supported = setup.sampleRate <= kMaxSupportedSampleRate;
        // An editor already open says so at once; one opened later, when it opens.
        if (mSampleRateSupported.exchange(supported) && !supported && mPlugView != nullptr)
            PostControllerMessage(BaseControllerMessageListener::kSampleRateWarning, 0, 0, ParamValue());
        // A refused sample size still sets the engines up at the host's rate:
        // the host's next try usually differs in the sample size only.
        if (mMixer == nullptr)
        {
            VLOG("init", 4, SourcePositionPrefix(__FILE__, __LINE__, kOperation), "No plugin mixer at this stage ");
            return result;
        }
        const auto rate = static_cast<float>(setup.sampleRate);
        {
            // The standalone application's audio device gives its block size;
            // other hosts may send any size up to their maximum.
            std::optional<uint32> blockSize;
            if (IsStandaloneHost() && setup.maxSamplesPerBlock >= 1 && setup.maxSamplesPerBlock <= 4095)
                blockSize = static_cast<uint32>(setup.maxSamplesPerBlock);
            // The set-up reaches the prepared entries, which the preset
            // loader's thread may be handing back to the cache.
            std::lock_guard<std::mutex> entries(mEngineEntriesMutex);
            mMixer->SetUpProcessing(rate, blockSize);
        }
        // Room for every host-visible parameter of a flush and the block after it.
        const std::size_t room = static_cast<std::size_t>(std::max<int32>(getParameterCount(), 0)) + 64;
        if (mCarriedChanges == nullptr || mCarriedChanges->Capacity() < room)
        {
            mCarriedChanges = std::make_unique<FixedParameterChanges>(room);
            mCarriedParams.assign(room, {0, 0.0});
            mCarriedCount = 0;
            mBlockSlicer.reset();
        }
        // Only a host that may send blocks longer than the engines take needs
        // the slicer (its event and queue room is large).
        if (setup.maxSamplesPerBlock <= static_cast<int32>(PlugInsMixer::kMaxBlockSamples))
            mBlockSlicer.reset();
        else if (mBlockSlicer == nullptr)
            mBlockSlicer = std::make_unique<HostBlockSlicer>(mCarriedChanges->Capacity());
        mSlotMixControl.fastFadeStep = static_cast<float>(200.0 / setup.sampleRate);
        mSlotMixControl.slowFadeStep = static_cast<float>(0.5 / setup.sampleRate);
        PlugInsManager::Plugin* entry = mPlugIns->GetActivePlugin(0);
        if (entry != nullptr && entry->HasEngine())
        {
            if (!mSlot0Bound.load(std::memory_order_acquire))
            {
                // The same binding as a restored state's, preset-loading signal included.
                const auto context = PlugInsManager::MakeSlotContext(mSlotInstrumentIds[0], 0, mReservedIds);
                if (!mPlugIns->CheckBinding(*entry, EngineBindingBit(), context))
                    VLOG("internal", 4, "the engine of slot 0 is not bound to every parameter");
                mProcessData->PrepareSlot(0);
                mSlot0Bound.store(true, std::memory_order_release);
                SetUpSlotLimiter(0);
            }
            RefreshSlotStreams(0, rate);
        }
        for (std::uint32_t slot = 1; slot < mPlugIns->GetSlotCount() && slot < kSlotCount; ++slot)
            if (mSlotInstrumentIds[slot] != 0)
                RefreshSlotStreams(slot, rate);
        return result;
    }
    catch (const std::exception& e)
    {
        VLOG("internal", 4, "exception in setupProcessing: ", e.what());
    }
    catch (...)
    {
        VLOG("internal", 4, "exception in setupProcessing");
    }
    return kResultFalse;
}

tresult PLUGIN_API BaseController::setActive(TBool state)
{
    try
    {
        tresult result = kResultFalse;
        bool moved = false;
        PluginMessageLoop::GetInstance().RunLocked([&] {
            if (mMixer != nullptr)
                mMixer->SetActive(state != 0);
            if (state != 0 && !mActivatedOnce)
            {
                mActivatedOnce = true;
                moved = getComponentHandler() != nullptr && mInitialized && HostValuesDifferFromDefaults();
                // The host may have made its controls, from the declared
                // defaults, after it was first told.
                if (moved)
                    ResetHostHeldValues();
            }
            if (state == 0)
            {
                // No block runs from here: the slots' switches end and their
                // previous engines are released.
                mProcessCalled.store(false);
                ResetSlotSwitches();
            }
            result = SingleComponentEffect::setActive(state);
            // The host has its controls now: what the instance plays beyond
            // the declared defaults is told before the host edits anything.
            if (moved)
                TellHostMovedValues();
        });
        // Asked again once the host has the instance set up: a host may take
        // the first request, made while it was still setting the instance up,
        // before it has its list of values to read again. The plug-in's own
        // message thread is not the host's: a request from it could run
        // beside the host restoring a session on its own thread, and the host
        // would keep values read before the restore. The host's thread asks.
        if (moved && MessageThreadIsOwn())
            PluginMessageLoop::GetInstance().RunLocked([this] { ReportInitialValues(); });
        else if (moved)
            PostControllerMessage(BaseControllerMessageListener::kReportInitialValues, 0, 0, ParamValue(0.0f));
        return result;
    }
    catch (...)
    {
        VLOG("internal", 4, "exception in setActive");
        return kResultFalse;
    }
}

tresult PLUGIN_API BaseController::setProcessing(TBool)
{
    return kResultOk;
}

uint32 PLUGIN_API BaseController::getLatencySamples()
{
    uint32 latency = 0;
    // Slot 0's active entry stays while the message loop is held and no
    // switch may swap it.
    PluginMessageLoop::GetInstance().RunLocked([&] {
        if (mPlugIns == nullptr || mPlugIns->GetSlotCount() == 0)
            return;
        ComponentInternals::PreparedEntryHold hold(mPlugIns->GetSlotLocks(0));
        const PlugInsManager::Plugin* entry = mPlugIns->GetActivePlugin(0);
        if (entry != nullptr && entry->HasEngine())
            latency = entry->mHandler->GetLatency();
    });
    return latency;
}

tresult PLUGIN_API BaseController::process(ProcessData& data)
{
    // Lines logged from here on are queued for the message thread.
    const RealtimeLog::Scope realtime;
    try
    {
        mProcessCalled.store(true);
        QueueMidiControllerChanges(data.inputParameterChanges);
        // Silence first: the mixer adds nothing while no engine runs or a
        // state is being applied.
        for (int32 bus = 0; bus < data.numOutputs && data.outputs != nullptr; ++bus)
        {
            AudioBusBuffers& buffers = data.outputs[bus];
            for (int32 channel = 0; channel < buffers.numChannels; ++channel)
            {
                if (data.symbolicSampleSize == kSample32 && buffers.channelBuffers32 != nullptr &&
                    buffers.channelBuffers32[channel] != nullptr && data.numSamples > 0)
                    std::memset(buffers.channelBuffers32[channel], 0,
                                sizeof(float) * static_cast<std::size_t>(data.numSamples));
            }
        }
        // Only blocks the engine host can take reach it: a stereo float output
        // with every channel present. Longer blocks than its own play in
        // slices.
        bool playable = mMixer != nullptr && mSlot0Bound.load(std::memory_order_acquire) &&
                        !mPresetLoading.load(std::memory_order_acquire) &&
                        !mHostStatePending.load(std::memory_order_acquire) && data.numSamples > 0 &&
                        data.numOutputs > 0 && data.outputs != nullptr && data.outputs[0].numChannels >= 2 &&
                        data.outputs[0].channelBuffers32 != nullptr && data.symbolicSampleSize == kSample32;
        for (int32 channel = 0; playable && channel < data.outputs[0].numChannels; ++channel)
            playable = data.outputs[0].channelBuffers32[channel] != nullptr;
        for (int32 bus = 0; playable && data.inputs != nullptr && bus < data.numInputs; ++bus)
            for (int32 channel = 0; playable && channel < data.inputs[bus].numChannels; ++channel)
                playable = data.inputs[bus].channelBuffers32 != nullptr &&
                           data.inputs[bus].channelBuffers32[channel] != nullptr;
        mSlotMixControl.multiCore = IsMultiCoreRequested() ? 1 : 0;
        // A block without audio (a host's flush) hands its parameter changes
        // to the engines at once. A block that does not play (a state or
        // preset being applied) keeps them for the next one that does: the
        // engine never misses what the host sent.
        if (data.numSamples <= 0 || data.numOutputs <= 0)
            FlushParamChanges(data.inputParameterChanges);
        else if (!playable)
            CarryParamChanges(data.inputParameterChanges);
        else if (playable && mCarriedCount > 0)
        {
            ProcessData merged = data;
            merged.inputParameterChanges = MergeCarriedParamChanges(data.inputParameterChanges);
            PlayBlock(merged);
        }
        else if (playable)
            PlayBlock(data);
        for (int32 bus = 0; bus < data.numOutputs && data.outputs != nullptr; ++bus)
            data.outputs[bus].silenceFlags = 0;
        mProcessedBlocks.fetch_add(1, std::memory_order_relaxed);
        SoftClipOutputs(data);
        return kResultOk;
    }
    catch (...)
    {
        VLOG("internal", 4, "assert fail  => ", "false", "\nat file : ", SourceBaseName(__FILE__), ":", __LINE__, "\n",
             "Unknown error in BaseController process");
        SoftClipOutputs(data);
        return kResultFalse;
    }
}

namespace
{
template <class Sample>
void SoftClip(Sample* samples, int32 count)
{
    constexpr float kThreshold = BaseController::kSoftClipThreshold;
    constexpr float kKneeEnd = BaseController::kSoftClipKneeEnd;
    constexpr float kCeiling = BaseController::kSoftClipCeiling;
    for (int32 i = 0; i < count; ++i)
    {
        const float x = static_cast<float>(samples[i]);
        const float sign = x >= 0.0f ? 1.0f : -1.0f;
        const float magnitude = x * sign;
        if (magnitude <= kThreshold)
            continue;
        samples[i] = static_cast<Sample>(
            magnitude >= kKneeEnd ? sign * kCeiling : (1.8548568f - 0.17016234f * sign * x) * x - sign * 1.0736517f);
    }
}
} // namespace

void BaseController::SoftClipOutputs(ProcessData& data)
{
    if (data.outputs == nullptr || data.numSamples <= 0)
        return;
    for (int32 bus = 0; bus < data.numOutputs; ++bus)
    {
        AudioBusBuffers& buffers = data.outputs[bus];
        for (int32 channel = 0; channel < buffers.numChannels; ++channel)
        {
            if (data.symbolicSampleSize == kSample32)
            {
                if (buffers.channelBuffers32 != nullptr && buffers.channelBuffers32[channel] != nullptr)
                    SoftClip(buffers.channelBuffers32[channel], data.numSamples);
            }
            else if (buffers.channelBuffers64 != nullptr && buffers.channelBuffers64[channel] != nullptr)
                SoftClip(buffers.channelBuffers64[channel], data.numSamples);
        }
    }
}

tresult PLUGIN_API BaseController::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                      SpeakerArrangement* outputs, int32 numOuts)
{
    if (numIns > 0 && (inputs == nullptr || SpeakerArr::getChannelCount(inputs[0]) != 2))
        return kResultFalse;
    if (numOuts > 0 && (outputs == nullptr || SpeakerArr::getChannelCount(outputs[0]) != 2))
        return kResultFalse;
    return kResultOk;
}

void BaseController::PublishStreamBuffers(std::uint32_t instrument, std::uint32_t slot)
{
    const InstrumentParamDesc* descriptions = mInstrumentParamDescProxy.GetInstrumentParamDesc(instrument);
    if (descriptions == nullptr || mProcessData == nullptr || slot >= kSlotCount)
        return;
    const std::uint32_t streams = mProcessData->GetFeedbackStreamCount(slot);
    std::set<std::int32_t> numbers;
    for (const std::uint32_t index : descriptions->mStreamParams)
    {
        const ParameterDescriptor& descriptor = mInstrumentParamDescProxy.GetParamDescriptor(index, instrument);
        if (!numbers.insert(descriptor.mStreamId).second)
            throw CException("Multiple streams define the same id for their \"stream\" attribute.",
                             "Veloran::WrapperLib::BaseController::PublishStreamBuffers", __LINE__);
        const ParamId id = GetParamIdForSlot(index, slot);
        if (FindParamInterface(id) == nullptr)
        {
            VLOG("parameters", 4, "Can't send engine value to controller: param ", index, " doesn't exist in slot ",
                 slot);
            return;
        }
        if (descriptor.mStreamId < 0 || static_cast<std::uint32_t>(descriptor.mStreamId) >= streams)
            continue;
        // An id, not an address: a view checks it against the live streams.
        const std::uint32_t stream =
            ProcessDataManager::FeedbackStreamId(slot, static_cast<std::uint32_t>(descriptor.mStreamId));
        performEdit(kEditOriginEngine, id, ParamValue(&stream, sizeof(stream)));
    }
}

void BaseController::RefreshSlotStreams(std::uint32_t slot, float sampleRate)
{
    PlugInsManager::Plugin* active = mPlugIns != nullptr ? mPlugIns->GetActivePlugin(slot) : nullptr;
    if (active == nullptr || !active->HasEngine() || mProcessData == nullptr)
        return;
    mProcessData->ResizeFeedbackStreams(slot, active->mHandler->GetFeedbackStreamCount(), sampleRate);
    try
    {
        PublishStreamBuffers(mSlotInstrumentIds[slot], slot);
    }
    catch (const std::exception& e)
    {
        VLOG("parameters", 4, e.what());
    }
}

bool BaseController::PlayBlock(ProcessData& data)
{
    constexpr auto kLongest = static_cast<int32>(PlugInsMixer::kMaxBlockSamples);
    if (data.numSamples <= kLongest)
        return RunSlotMixer(data);
    if (mBlockSlicer == nullptr || !mBlockSlicer->Begin(data, kLongest))
        return false;
    bool processed = false;
    for (int32 slice = 0; slice < mBlockSlicer->GetSliceCount(); ++slice)
        processed = RunSlotMixer(mBlockSlicer->Slice(slice)) || processed;
    return processed;
}

void BaseController::FlushParamChanges(IParameterChanges* changes)
{
    if (changes == nullptr || mMixer == nullptr)
        return;
    // The engines take values only once they are bound and while no state
    // or preset is being applied; until then the changes wait.
    const bool ready = mSlot0Bound.load(std::memory_order_acquire) && !mPresetLoading.load(std::memory_order_acquire) &&
                       !mHostStatePending.load(std::memory_order_acquire);
    if (!ready)
    {
        CarryParamChanges(changes);
        return;
    }
    mMixer->FlushParameters(mCarriedCount > 0 ? MergeCarriedParamChanges(changes) : changes);
}

void BaseController::CarryParamChanges(IParameterChanges* changes)
{
    if (changes == nullptr)
        return;
    const int32 count = changes->getParameterCount();
    for (int32 i = 0; i < count; ++i)
    {
        IParamValueQueue* queue = changes->getParameterData(i);
        int32 offset = 0;
        Steinberg::Vst::ParamValue value = 0.0;
        if (queue == nullptr || queue->getPointCount() <= 0 ||
            queue->getPoint(queue->getPointCount() - 1, offset, value) != kResultOk)
            continue;
        const ParamID id = queue->getParameterId();
        std::size_t at = 0;
        while (at < mCarriedCount && mCarriedParams[at].first != id)
            ++at;
        if (at == mCarriedCount)
        {
            if (mCarriedCount == mCarriedParams.size())
            {
                mCarriedDropped.fetch_add(1, std::memory_order_relaxed);
                continue;
            }
            ++mCarriedCount;
        }
        mCarriedParams[at] = {id, value};
    }
}

IParameterChanges* BaseController::MergeCarriedParamChanges(IParameterChanges* changes)
{
    FixedParameterChanges& merged = *mCarriedChanges;
    merged.Clear();
    // The carried values come first, at the block's start; the block's own
    // points follow and win at the same offset.
    for (std::size_t i = 0; i < mCarriedCount; ++i)
        merged.AddNew(mCarriedParams[i].first, 0, mCarriedParams[i].second);
    mCarriedCount = 0;
    const int32 count = changes != nullptr ? changes->getParameterCount() : 0;
    for (int32 i = 0; i < count; ++i)
    {
        IParamValueQueue* queue = changes->getParameterData(i);
        if (queue == nullptr)
            continue;
        const ParamID id = queue->getParameterId();
        for (int32 p = 0; p < queue->getPointCount(); ++p)
        {
            int32 offset = 0;
            Steinberg::Vst::ParamValue value = 0.0;
            if (queue->getPoint(p, offset, value) == kResultOk && !merged.Add(id, offset, value))
                mCarriedDropped.fetch_add(1, std::memory_order_relaxed);
        }
    }
    return &merged;
}
} // namespace Veloran::WrapperLib
