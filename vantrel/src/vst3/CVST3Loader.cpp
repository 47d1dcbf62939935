/*
 * Runs one VST 3 plug-in for the host: the constructor creates, initialises and connects its
 * processor and controller, and the destructor takes them down again. Parameter edits cross to the
 * audio side through mInputTransfer, which Process empties into mInputChanges; the plug-in's
 * output changes go back through mOutputTransfer, which onTimer hands to the controller. MapBuses
 * stores the block's channel pointers, which PointBuses turns into bus buffers for each slice, so
 * it has to come before Process. The plug-in calls back into the same object for edits, restarts
 * and host objects.
 */
#include "vantrel/src/vst3/CVST3Loader.h"

#include "basictools/Log.h"
#include "vantrel/src/AudioThreadLog.h"
#include "vantrel/src/IFakeHostOwner.h"
#include "vantrel/src/aax/AAX_CHostServices.h"

#include "public.sdk/source/vst/hosting/hostclasses.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{
// All bits set, so that its int32 form is -1, the mark for "no parameter" in the lookup tables.
constexpr ParamID kNoParam = static_cast<ParamID>(-1);
constexpr int32 kFlagNotPublished = 0x800;

std::string IdText(ParamID id)
{
    return std::to_string(id);
}

// Takes the pointer by reference and nulls it, so a second call on the same member does nothing.
template <class T>
void ReleaseAndClear(T*& object)
{
    if (object != nullptr)
        object->release();
    object = nullptr;
}
} // namespace

// A step that fails leaves its pointer null, and later steps test for that instead of throwing. A
// plug-in without a controller can still become ready, with no parameters; a controller that fails
// to initialise makes the whole plug-in not ready.
CVST3Loader::CVST3Loader(IPluginFactory* factory, const PClassInfo& classInfo, IFakeHostOwner* owner)
    : mOwner(owner), mSilence(kMaxSamplesPerBlock, 0.0f), mScratch(kMaxSamplesPerBlock, 0.0f)
{
    // Filled before the factory is tested, so that the program-change lookups answer "none" even
    // for an object that never got a plug-in.
    mProgramChangeParams.fill(-1);
    mProgramChangeSteps.fill(0);
    if (factory == nullptr)
        return;
    // 1. the instance; 2. its controller: the processor itself, or the class it names.
    if (factory->createInstance(classInfo.cid, IAudioProcessor::iid, reinterpret_cast<void**>(&mProcessor)) !=
        kResultOk)
        mProcessor = nullptr;
    if (mProcessor != nullptr &&
        mProcessor->queryInterface(IEditController::iid, reinterpret_cast<void**>(&mController)) != kResultOk)
    {
        mController = nullptr;
        IComponent* component = nullptr;
        if (mProcessor->queryInterface(IComponent::iid, reinterpret_cast<void**>(&component)) == kResultOk &&
            component != nullptr)
        {
            // The processor does not act as controller itself, so its component names the class to
            // create. The component is needed only for this question and is released again.
            TUID controllerCid{};
            if (component->getControllerClassId(controllerCid) == kResultOk &&
                factory->createInstance(controllerCid, IEditController::iid, reinterpret_cast<void**>(&mController)) !=
                    kResultOk)
                mController = nullptr;
            component->release();
        }
    }
    std::printf("Init\n");
    if (mProcessor != nullptr &&
        mProcessor->queryInterface(IComponent::iid, reinterpret_cast<void**>(&mComponent)) != kResultOk)
        mComponent = nullptr;
    if (mController != nullptr)
    {
        if (mController->queryInterface(IUnitInfo::iid, reinterpret_cast<void**>(&mUnitInfo)) != kResultOk)
            mUnitInfo = nullptr;
        if (mController->queryInterface(IMidiMapping::iid, reinterpret_cast<void**>(&mMidiMapping)) != kResultOk)
            mMidiMapping = nullptr;
    }

    bool ready = false;
    if (mComponent != nullptr)
    {
        mComponentInitialized = true;
        ready = mComponent->initialize(static_cast<IHostApplication*>(this)) == kResultOk;
    }
    if (ready && mController != nullptr)
    {
        IEditController* own = nullptr;
        // A component that is its own controller answers with the pointer already held in
        // mController. It was initialised above as a component and must not be initialised a
        // second time, so mControllerInitialized stays false for it.
        if (mComponent->queryInterface(IEditController::iid, reinterpret_cast<void**>(&own)) != kResultOk)
            own = nullptr;
        if (own != mController)
        {
            mControllerInitialized = true;
            ready = mController->initialize(static_cast<IHostApplication*>(this)) == kResultOk;
        }
        if (own != nullptr)
            own->release();
        if (ready)
        {
            // From here on the controller's edits and restart requests arrive at this object, even
            // before the parameters are scanned below.
            mController->setComponentHandler(this);
            // Both ends or neither: if one side has no connection point, the other's reference is
            // given back too and mConnected stays false.
            if (mProcessor->queryInterface(IConnectionPoint::iid, reinterpret_cast<void**>(&mProcessorConnection)) !=
                    kResultOk ||
                mController->queryInterface(IConnectionPoint::iid, reinterpret_cast<void**>(&mControllerConnection)) !=
                    kResultOk)
            {
                ReleaseAndClear(mProcessorConnection);
                ReleaseAndClear(mControllerConnection);
            }
            // A single component's controller is the component itself: there
            // is nothing to connect it to, so the connection, which would have
            // no effect for it, is left out.
            else if (static_cast<FUnknown*>(mProcessorConnection) != static_cast<FUnknown*>(mControllerConnection))
            {
                mProcessorConnection->connect(mControllerConnection);
                mControllerConnection->connect(mProcessorConnection);
                mConnected = true;
            }
            // Handing the controller the component's state has no effect for
            // a single component either: the state is already its own.
            if (mControllerInitialized)
            {
                Vantrel::MemoryStream state;
                if (mComponent->getState(&state) == kResultOk)
                {
                    // getState leaves the stream at its end; without the rewind the controller
                    // would find nothing to read.
                    state.Rewind();
                    mController->setComponentState(&state);
                }
            }
        }
    }
    if (ready)
    {
        ScanParameters();
        SetupBuses();
        if (!mTimer)
            mTimer = Vantrel::PlatformTimer::Create(this, kTimerMilliseconds);
        BuildMidiTables();
    }
    else
        VLOG("bundle", kLogError, "CVST3Loader: the plug-in did not initialise");
    // The constructor takes over the caller's reference to the factory and gives it back here,
    // whether or not the plug-in became ready.
    factory->release();
}

CVST3Loader::~CVST3Loader()
{
    // The timer calls into the controller: it stops before anything is undone.
    if (mTimer)
        mTimer->Stop();
    // Processing stops before the component goes inactive; after that come disconnecting,
    // terminating and releasing. Releasing or terminating earlier would leave the later calls with
    // an object that is already shut down.
    if (mProcessor != nullptr && mProcessing)
        mProcessor->setProcessing(false);
    if (mComponent != nullptr && mComponentInitialized)
        mComponent->setActive(false);
    std::printf("Delete\n");
    mTimer.reset();
    mProcessData.unprepare();
    if (mConnected)
    {
        mProcessorConnection->disconnect(mControllerConnection);
        mControllerConnection->disconnect(mProcessorConnection);
    }
    ReleaseAndClear(mProcessorConnection);
    ReleaseAndClear(mControllerConnection);
    if (mController != nullptr)
        mController->setComponentHandler(nullptr);
    // Only a separate controller is terminated here. One that is the component itself gets its
    // single terminate through mComponent below.
    if (mControllerInitialized && mController != nullptr)
        mController->terminate();
    if (mComponentInitialized && mComponent != nullptr)
        mComponent->terminate();
    ReleaseAndClear(mUnitInfo);
    ReleaseAndClear(mMidiMapping);
    mMidiCCTables.reset();
    // The three pointers each hold a reference of their own, even when they lead to one object, so
    // each needs its own release.
    ReleaseAndClear(mController);
    ReleaseAndClear(mComponent);
    ReleaseAndClear(mProcessor);
    mInputEvents.reset();
    mSliceEvents.reset();
    mOutputEvents.reset();
    mInputTransfer.setMaxParameters(0);
    mOutputTransfer.setMaxParameters(0);
}

// Sizes the transfers and change lists by the parameter count, then finds the program-change
// parameter for each MIDI channel. With 100 parameters the transfers get room for 200 changes and
// the change lists for 100 parameters. Without a controller the count is 0.
void CVST3Loader::ScanParameters()
{
    mParameterCount = mController != nullptr ? std::max(mController->getParameterCount(), 0) : 0;
    const std::size_t count = static_cast<std::size_t>(mParameterCount);
    mInputTransfer.setMaxParameters(2 * count);
    mOutputTransfer.setMaxParameters(2 * count);
    mInputChanges.setMaxParameters(count);
    mOutputChanges.setMaxParameters(count);
    mSliceChanges.setMaxParameters(count);

    std::vector<ParameterInfo> programChanges;
    for (int32 i = 0; i < mParameterCount; ++i)
    {
        ParameterInfo info{};
        if (mController->getParameterInfo(i, info) != kResultOk)
            continue;
        // The order of the tests matters: a program-change parameter is kept even if it is flagged
        // as not published, while a bypass with that flag is passed over. If several bypass
        // parameters qualify, the last one stands.
        if ((info.flags & ParameterInfo::kIsProgramChange) != 0)
            programChanges.push_back(info);
        else if ((info.flags & kFlagNotPublished) != 0)
            continue;
        else if ((info.flags & ParameterInfo::kIsBypass) != 0)
        {
            mBypassParamId = static_cast<int32>(info.id);
            mBypassParamText = IdText(info.id);
        }
    }
    // The way from channel to parameter: the first event bus and the channel give a unit, the unit
    // must have a program list, and the first program-change parameter in that unit is taken. If a
    // step finds nothing, the channel keeps -1 and its program changes are ignored.
    for (int c = 0; c < kMidiChannels; ++c)
    {
        mProgramChangeParams[static_cast<std::size_t>(c)] = -1;
        if (mUnitInfo == nullptr)
            continue;
        UnitID unit = kNoParentUnitId;
        if (mUnitInfo->getUnitByBus(kEvent, kInput, 0, c, unit) != kResultOk)
            continue;
        const int32 units = mUnitInfo->getUnitCount();
        for (int32 u = 0; u < units; ++u)
        {
            UnitInfo unitInfo{};
            if (mUnitInfo->getUnitInfo(u, unitInfo) != kResultOk || unitInfo.id != unit)
                continue;
            if (unitInfo.programListId == kNoProgramListId)
                break;
            for (const ParameterInfo& info : programChanges)
                if (info.unitId == unit)
                {
                    // Kept here so that the audio thread never asks the controller.
                    mProgramChangeParams[static_cast<std::size_t>(c)] = static_cast<int32>(info.id);
                    // The step count is one less than the number of programs: a list of 128 has
                    // 127 steps, and CHandleMidi divides the program number by it.
                    mProgramChangeSteps[static_cast<std::size_t>(c)] = info.stepCount;
                    break;
                }
            break;
        }
    }
}

// Also called again when the plug-in reports changed buses, so the masks start from zero and
// existing event lists are kept if still needed.
void CVST3Loader::SetupBuses()
{
    if (mComponent == nullptr)
        return;
    mProcessData.prepare(*mComponent, kSample32);
    mProcessData.mData.processContext = &mProcessContext;
    mMainInputMask = mAuxInputMask = mMainOutputMask = 0;
    const int32 inputs = mComponent->getBusCount(kAudio, kInput);
    // A mask has one bit per bus, hence the limit of 64. If buses 0 and 2 are main and bus 1 is
    // not, the main mask is 5 and the auxiliary mask 2.
    for (int32 i = 0; i < inputs && i < 64; ++i)
    {
        BusInfo info{};
        if (mComponent->getBusInfo(kAudio, kInput, i, info) != kResultOk)
            continue;
        if (info.busType == kMain)
            mMainInputMask |= std::uint64_t{1} << i;
        else
            mAuxInputMask |= std::uint64_t{1} << i;
        mComponent->activateBus(kAudio, kInput, i, true);
    }
    const int32 outputs = mComponent->getBusCount(kAudio, kOutput);
    for (int32 i = 0; i < outputs && i < 64; ++i)
    {
        BusInfo info{};
        if (mComponent->getBusInfo(kAudio, kOutput, i, info) != kResultOk)
            continue;
        if (info.busType == kMain)
        {
            mMainOutputMask |= std::uint64_t{1} << i;
            mComponent->activateBus(kAudio, kOutput, i, true);
        }
        else if ((info.flags & BusInfo::kDefaultActive) != 0)
            mComponent->activateBus(kAudio, kOutput, i, false);
    }
    const int32 eventInputs = mComponent->getBusCount(kEvent, kInput);
    if (eventInputs > 0)
    {
        if (!mInputEvents)
            mInputEvents = std::make_unique<Vantrel::EventList>(kEventListCapacity);
        if (!mSliceEvents)
            mSliceEvents = std::make_unique<Vantrel::EventList>(kEventListCapacity);
        // The notes go to the first event bus, which must be active to get them.
        mComponent->activateBus(kEvent, kInput, 0, true);
    }
    else
    {
        // With no list, ProcessSlice passes the plug-in a null event pointer.
        mInputEvents.reset();
        mSliceEvents.reset();
    }
    if (mComponent->getBusCount(kEvent, kOutput) > 0)
    {
        if (!mOutputEvents)
            mOutputEvents = std::make_unique<Vantrel::EventList>(kEventListCapacity);
    }
    else
        mOutputEvents.reset();
}

// Fills one table row per channel with the parameter ids the plug-in assigns to controllers,
// after-touch and pitch-bend. The table is allocated once and later calls store into the same
// atomics, so a lookup running at the same time gets the old or the new id, never a torn one.
void CVST3Loader::BuildMidiTables()
{
    if (mMidiMapping == nullptr)
        return;
    if (!mMidiCCTables)
    {
        mMidiCCTables = std::make_unique<std::atomic<int32>[]>(kMidiChannels * kMidiTableSize);
        for (int i = 0; i < kMidiChannels * kMidiTableSize; ++i)
            mMidiCCTables[static_cast<std::size_t>(i)].store(-1, std::memory_order_relaxed);
    }
    for (int c = 0; c < kMidiChannels; ++c)
        for (int cc = 0; cc < kMidiTableSize; ++cc)
        {
            ParamID id = kNoParam;
            const bool assigned = mMidiMapping->getMidiControllerAssignment(
                                      0, static_cast<int16>(c), static_cast<CtrlNumber>(cc), id) == kResultOk;
            mMidiCCTables[static_cast<std::size_t>(c * kMidiTableSize + cc)].store(
                assigned ? static_cast<int32>(id) : -1, std::memory_order_relaxed);
        }
    // Set last and with release: a reader that acquires the flag as true also sees the allocated
    // and filled table.
    mHasMidiTables.store(true, std::memory_order_release);
}

int32 CVST3Loader::GetMidiCCParam(int channel, int controller) const
{
    // The flag is tested first because the table pointer is null until the first build.
    if (!HasMidiTables() || channel < 0 || channel >= kMidiChannels || controller < 0 || controller >= kMidiTableSize)
        return -1;
    return mMidiCCTables[static_cast<std::size_t>(channel * kMidiTableSize + controller)].load(
        std::memory_order_relaxed);
}

int32 CVST3Loader::GetProgramChangeParam(int channel) const
{
    return channel >= 0 && channel < kMidiChannels ? mProgramChangeParams[static_cast<std::size_t>(channel)] : -1;
}

// Without a program-change parameter the answer is 0 steps, which makes CHandleMidi ignore the
// message.
int32 CVST3Loader::GetProgramChangeSteps(int channel) const
{
    return channel >= 0 && channel < kMidiChannels ? mProgramChangeSteps[static_cast<std::size_t>(channel)] : 0;
}

// The rate stays at 44100 when there is no host controller, when the query fails or when it yields
// 0.
bool CVST3Loader::setupProcessing()
{
    if (mProcessor == nullptr)
        return false;
    double sampleRate = 44100.0;
    AAX_IController* controller = mOwner != nullptr ? mOwner->GetHostController() : nullptr;
    if (controller != nullptr)
    {
        AAX_CSampleRate rate = 0.0f;
        const AAX_Result res = controller->GetSampleRate(&rate);
        AAX_ASSERT(res == AAX_SUCCESS);
        if (res == AAX_SUCCESS && rate > 0.0f)
            sampleRate = rate;
    }
    else
        VLOG("warning", kLogNotice, Veloran::SourcePositionPrefix(__FILE__, __LINE__, "CVST3Loader::setupProcessing"),
             " Setup hard-coded to 44100");
    // kMaxSamplesPerBlock is the longest block promised to the plug-in; Process keeps the promise
    // by cutting longer ones into slices.
    ProcessSetup setup{kRealtime, kSample32, kMaxSamplesPerBlock, sampleRate};
    // Setup has to precede setActive(true), since VST 3 accepts it only while the component is
    // inactive.
    const tresult result = mProcessor->setupProcessing(setup);
    mProcessContext.sampleRate = sampleRate;
    if (mComponent != nullptr)
        mComponent->setActive(true);
    return result == kResultOk;
}

// Layout 0 is mono in and out, layout 1 stereo in and out, and other values take one input to two
// outputs. Only pointers are kept, so the host's buffers must stay valid until Process has
// returned. A null entry marks an absent channel.
void CVST3Loader::MapBuses(float* const* inputs, float* const* outputs)
{
    const int32 layout = GetInputLayout();
    mBlockInputs[0] = inputs != nullptr ? inputs[0] : nullptr;
    mBlockInputs[1] = inputs != nullptr && layout == 1 ? inputs[1] : nullptr;
    mBlockOutputs[0] = outputs != nullptr ? outputs[0] : nullptr;
    mBlockOutputs[1] = outputs != nullptr && layout != 0 ? outputs[1] : nullptr;
    if (AAX_IController* controller = mOwner != nullptr ? mOwner->GetHostController() : nullptr)
        if (mProcessor != nullptr)
            controller->SetSignalLatency(static_cast<std::int32_t>(mProcessor->getLatencySamples()));
}

void CVST3Loader::PointBuses(int32 start)
{
    ProcessData& data = mProcessData.mData;
    const int32 layout = GetInputLayout();
    const auto at = [&](float* channel, bool input) -> float* {
        if (channel == nullptr)
            return input ? mSilence.data() : mScratch.data();
        return channel + start;
    };
    // Stand-ins for absent channels may have been written by the plug-in.
    std::fill(mSilence.begin(), mSilence.end(), 0.0f);
    // Counts channels across all main buses. In layout 1 the first main bus takes host channels 0
    // and 1; a second one finds next at 2 and gets silence.
    int next = 0;
    for (int32 i = 0; i < data.numInputs; ++i)
    {
        AudioBusBuffers& bus = data.inputs[i];
        if ((mMainInputMask >> i) & 1)
        {
            bus.numChannels = layout == 1 ? 2 : 1;
            bus.silenceFlags = 0;
            for (int32 c = 0; c < bus.numChannels; ++c)
            {
                bus.channelBuffers32[c] = at(next < 2 ? mBlockInputs[next] : nullptr, true);
                ++next;
            }
        }
        else
        {
            // Side chains get no audio from the host: silence, and said so.
            for (int32 c = 0; c < bus.numChannels; ++c)
                bus.channelBuffers32[c] = mSilence.data();
            bus.silenceFlags = ~std::uint64_t{0};
        }
    }
    next = 0;
    for (int32 i = 0; i < data.numOutputs; ++i)
    {
        AudioBusBuffers& bus = data.outputs[i];
        bus.silenceFlags = 0;
        if ((mMainOutputMask >> i) & 1)
        {
            bus.numChannels = layout == 0 ? 1 : 2;
            for (int32 c = 0; c < bus.numChannels; ++c)
            {
                bus.channelBuffers32[c] = at(next < 2 ? mBlockOutputs[next] : nullptr, false);
                ++next;
            }
        }
        else
        {
            // Buses the host does not hear write into scratch.
            for (int32 c = 0; c < bus.numChannels; ++c)
                bus.channelBuffers32[c] = mScratch.data();
        }
    }
    // Further main channels went to scratch, so at most the host's two count as mapped.
    mMappedOutputChannels = std::min(next, 2);
}

// A negative count is taken as 0. An empty block still calls the plug-in once, which lets pending
// parameter changes reach it without audio.
void CVST3Loader::Process(int32 numSamples)
{
    if (mProcessor == nullptr)
        return;
    const int32 n = std::max(numSamples, 0);
    if (!mProcessing)
    {
        mProcessor->setProcessing(true);
        mProcessing = true;
    }
    const bool playing = (mProcessContext.state & ProcessContext::kPlaying) != 0;
    // In the block where the transport goes from playing to stopped, processing is switched off
    // and on once, the plug-in's cue to reset delay lines and the like.
    if (mWasPlaying && !playing)
    {
        mProcessor->setProcessing(false);
        mProcessor->setProcessing(true);
    }
    mWasPlaying = playing;

    ParamID id = 0;
    ParamValue value = 0.0;
    int32 offset = 0;
    while (mInputTransfer.getNextChange(id, value, offset))
    {
        int32 index = 0;
        // The clamp keeps an offset inside the block: in a block of 256 samples, 300 becomes 255.
        if (IParamValueQueue* queue = mInputChanges.addParameterData(id, index))
            queue->addPoint(std::clamp(offset, 0, std::max(n - 1, 0)), value, index);
    }
    // When the flag is set, the changes collected for this block are thrown away, including those
    // just taken from the transfer, so they cannot override the restored state. The exchange
    // clears the flag in the same step, so one setting affects one block.
    if (mStateRestored.exchange(false, std::memory_order_acq_rel))
        mInputChanges.clearQueue();

    // If the limit were 1024, a block of 2500 samples would run as slices of 1024, 1024 and 452.
    if (n <= kMaxSamplesPerBlock)
        ProcessSlice(0, n, false);
    else
        for (int32 start = 0; start < n; start += kMaxSamplesPerBlock)
            ProcessSlice(start, std::min(kMaxSamplesPerBlock, n - start), true);

    // Cleared only after the last slice, because each slice picks its share out of the full lists.
    mInputChanges.clearQueue();
    if (mInputEvents)
        mInputEvents->Clear();
}

// Runs the plug-in over length samples from start. An unsliced block passes the full event and
// change lists on directly; a sliced one copies its share first.
void CVST3Loader::ProcessSlice(int32 start, int32 length, bool sliced)
{
    ProcessData& data = mProcessData.mData;
    PointBuses(start);
    Vantrel::EventList* events = mInputEvents.get();
    IParameterChanges* changes = &mInputChanges;
    if (sliced)
    {
        // The slice's events and points, at offsets within the slice.
        const int32 end = start + length;
        if (mInputEvents && mSliceEvents)
        {
            mSliceEvents->Clear();
            for (int32 i = 0; i < mInputEvents->getEventCount(); ++i)
            {
                Event e = mInputEvents->At(static_cast<std::size_t>(i));
                // The range is half-open, so an event at the border belongs to the next slice
                // alone. With start at 1024, an event at 1030 gets offset 6.
                if (e.sampleOffset >= start && e.sampleOffset < end)
                {
                    e.sampleOffset -= start;
                    mSliceEvents->addEvent(e);
                }
            }
            events = mSliceEvents.get();
        }
        mSliceChanges.clearQueue();
        for (int32 q = 0; q < mInputChanges.getParameterCount(); ++q)
        {
            IParamValueQueue* source = mInputChanges.getParameterData(q);
            // Created at the first point that falls into the slice, so a parameter without points
            // here adds no empty queue.
            IParamValueQueue* target = nullptr;
            for (int32 p = 0; p < source->getPointCount(); ++p)
            {
                int32 pointOffset = 0;
                ParamValue pointValue = 0.0;
                if (source->getPoint(p, pointOffset, pointValue) != kResultOk || pointOffset < start ||
                    pointOffset >= end)
                    continue;
                int32 index = 0;
                if (target == nullptr)
                    target = mSliceChanges.addParameterData(source->getParameterId(), index);
                if (target != nullptr)
                    target->addPoint(pointOffset - start, pointValue, index);
            }
        }
        changes = &mSliceChanges;
    }
    data.numSamples = length;
    data.inputEvents = events;
    data.outputEvents = mOutputEvents.get();
    data.inputParameterChanges = changes;
    data.outputParameterChanges = &mOutputChanges;
    // The previous slice's output changes are already in mOutputTransfer, so clearing them loses
    // nothing.
    mOutputChanges.clearQueue();
    if (mOutputEvents)
        mOutputEvents->Clear();
    mProcessor->process(data);

    for (int32 q = 0; q < mOutputChanges.getParameterCount(); ++q)
    {
        IParamValueQueue* queue = mOutputChanges.getParameterData(q);
        if (queue == nullptr)
            continue;
        for (int32 p = 0; p < queue->getPointCount(); ++p)
        {
            int32 pointOffset = 0;
            ParamValue pointValue = 0.0;
            // Adding start turns the slice's offset back into one within the whole block.
            if (queue->getPoint(p, pointOffset, pointValue) == kResultOk)
                mOutputTransfer.addChange(queue->getParameterId(), pointValue, pointOffset + start);
        }
    }
    // The slice's share of the transport moves on with it.
    if (sliced)
    {
        mProcessContext.projectTimeSamples += length;
        // Musical time counts quarter notes: 1024 samples at 48000 Hz and a tempo of 120 add 1024
        // / 48000 * 120 / 60, about 0.0427.
        if (mProcessContext.sampleRate > 0.0)
            mProcessContext.projectTimeMusic +=
                static_cast<double>(length) / mProcessContext.sampleRate * mProcessContext.tempo / 60.0;
    }
}

// Hands the plug-in's output changes to its controller away from the audio processing. Offsets are
// ignored, so for a parameter with several changes the last one read stands.
void CVST3Loader::onTimer(Vantrel::PlatformTimer*)
{
    if (mController == nullptr)
        return;
    ParamID id = 0;
    ParamValue value = 0.0;
    int32 offset = 0;
    while (mOutputTransfer.getNextChange(id, value, offset))
        mController->setParamNormalized(id, value);
    if (mOwner != nullptr)
        mOwner->GetAudioLog().Drain();
}

tresult PLUGIN_API CVST3Loader::getName(String128 name)
{
    static const char kName[] = "Veloran ROV Ozazera";
    // Stops at 127 characters, as String128 needs its last place for the closing zero.
    std::size_t i = 0;
    for (; kName[i] != '\0' && i < 127; ++i)
        name[i] = static_cast<char16>(kName[i]);
    name[i] = 0;
    return kResultOk;
}

// Offers two kinds of host object, messages and attribute lists, and only if class and interface
// id both match. The caller owns the new object; a refusal sets the result to null.
tresult PLUGIN_API CVST3Loader::createInstance(TUID cid, TUID iid, void** obj)
{
    if (obj == nullptr)
        return kInvalidArgument;
    if (FUnknownPrivate::iidEqual(cid, IMessage::iid) && FUnknownPrivate::iidEqual(iid, IMessage::iid))
    {
        *obj = static_cast<IMessage*>(new HostMessage);
        return kResultOk;
    }
    if (FUnknownPrivate::iidEqual(cid, IAttributeList::iid) && FUnknownPrivate::iidEqual(iid, IAttributeList::iid))
    {
        *obj = static_cast<IAttributeList*>(new HostAttributeList);
        return kResultOk;
    }
    *obj = nullptr;
    return kResultFalse;
}

// The owner's begin and end calls take the id as decimal text, so 42 is passed as "42".
tresult PLUGIN_API CVST3Loader::beginEdit(ParamID id)
{
    if (mOwner != nullptr)
        mOwner->BeginPluginEdit(IdText(id).c_str());
    return kResultOk;
}

// An edit in the plug-in's window goes two ways: to the owner, for the host, and through
// mInputTransfer to the processor, which gets it at offset 0 of the next block.
tresult PLUGIN_API CVST3Loader::performEdit(ParamID id, ParamValue valueNormalized)
{
    if (mOwner != nullptr)
        mOwner->SetParameterFromPlugin(static_cast<std::int32_t>(id), valueNormalized);
    // The handler is set before ScanParameters sizes the transfer, so an edit made during start-up
    // can find no storage.
    if (mInputTransfer.HasStorage())
        mInputTransfer.addSharedChange(id, valueNormalized, 0);
    return kResultOk;
}

tresult PLUGIN_API CVST3Loader::endEdit(ParamID id)
{
    if (mOwner != nullptr)
        mOwner->EndPluginEdit(IdText(id).c_str());
    return kResultOk;
}

// Flags can be combined, and each one set is handled in turn: kIoChanged with kLatencyChanged sets
// up the buses and then reports the latency. The result is kResultFalse only if no flag led to any
// work, for example when values changed but there is no owner.
tresult PLUGIN_API CVST3Loader::restartComponent(int32 flags)
{
    bool handled = false;
    if ((flags & kIoChanged) != 0)
    {
        SetupBuses();
        handled = true;
    }
    if ((flags & kParamValuesChanged) != 0 && mOwner != nullptr)
    {
        mOwner->SetParametersFromPlugin();
        handled = true;
    }
    if ((flags & kParamTitlesChanged) != 0 && mOwner != nullptr)
    {
        mOwner->UpdateParameterStatus();
        handled = true;
    }
    if ((flags & kLatencyChanged) != 0)
    {
        if (AAX_IController* controller = mOwner != nullptr ? mOwner->GetHostController() : nullptr)
            if (mProcessor != nullptr)
                controller->SetSignalLatency(static_cast<std::int32_t>(mProcessor->getLatencySamples()));
        handled = true;
    }
    if ((flags & kMidiCCAssignmentChanged) != 0)
    {
        BuildMidiTables();
        return kResultOk;
    }
    return handled ? kResultOk : kResultFalse;
}

// Unit and program list notices are accepted but change nothing here.
tresult PLUGIN_API CVST3Loader::notifyUnitSelection(UnitID)
{
    return kResultOk;
}

tresult PLUGIN_API CVST3Loader::notifyProgramListChange(ProgramListID, int32)
{
    return kResultOk;
}

// The casts matter because each base has its own address within the object. FUnknown is answered
// through IHostApplication, so asking for it repeatedly gives the same pointer.
tresult PLUGIN_API CVST3Loader::queryInterface(const TUID iid, void** obj)
{
    if (obj == nullptr)
        return kInvalidArgument;
    if (FUnknownPrivate::iidEqual(iid, FUnknown::iid) || FUnknownPrivate::iidEqual(iid, IHostApplication::iid))
        *obj = static_cast<IHostApplication*>(this);
    else if (FUnknownPrivate::iidEqual(iid, IComponentHandler::iid))
        *obj = static_cast<IComponentHandler*>(this);
    else if (FUnknownPrivate::iidEqual(iid, IUnitHandler::iid))
        *obj = static_cast<IUnitHandler*>(this);
    else
    {
        *obj = nullptr;
        return kNoInterface;
    }
    return kResultOk;
}
