/*
 * Presents a VST 3 component to a VST 2 host: host calls arrive through the function pointers of
 * an AEffect and become calls on the component, its controller, its processor and its view.
 * Vst2CreateEffect builds the adapter, Create wires the objects and sizes the block path's tables,
 * effMainsChanged starts processing and effClose tears everything down. Parameter values from the
 * host or from the plug-in's own edits are parked per index and reach the processor with the next
 * block. MIDI is collected by effProcessEvents and consumed by the following ProcessReplacing, so
 * it has to arrive before its block. Edit and restart notices to the host are dropped, not queued,
 * until effOpen.
 */
#include "wrapperlib/src/VST2/Vst2Adapter.h"

#include "basictools/StringUtils.h"
#include "wrapperlib/src/VST2/HostProcessData.h"
#include "wrapperlib/src/VST2/Vst2Records.h"
#include "wrapperlib/src/VST2/Vst2Streams.h"

#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstevents.h"
#include "pluginterfaces/vst/ivsthostapplication.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "pluginterfaces/vst/ivstmidicontrollers.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"
#include "pluginterfaces/vst/ivstunits.h"

#include <strings.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Veloran::WrapperLib
{
// The class that the two-argument Vst2CreateEffect asks the factory for.
const Steinberg::TUID kVst2ComponentClassId = {'n', 'r', 'l', 'V', 'V', 'A', 'S', 'I',
                                               'T', 'k', 'r', 'n', 'P', 'r', 'o', 'c'};
DEF_CLASS_IID(IVst2NksLink)

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace Veloran::WrapperLib::Vst2;

namespace
{
// Tags matched in effVendorSpecific: kStCA arrives as the index, the other two as the value beside
// it.
constexpr VstInt32 kStCA = FourCC('s', 't', 'C', 'A');
constexpr VstIntPtr kFUID = FourCC('F', 'U', 'I', 'D');
constexpr VstIntPtr kWhee = FourCC('W', 'h', 'e', 'e');

// Capacities of the process path, fixed when the effect is created so that a
// block allocates nothing; what does not fit is dropped and counted.
constexpr int32 kMaxEvents = 2048;
// Bytes shared by all sysex dumps waiting for a block. Events point straight into the pool, so it
// must not be resized once dumps are stored.
constexpr std::size_t kSysexPoolSize = 65536;
// Mapped controller changes have their own room, so a flood of controllers cannot push out notes,
// which count against kMaxEvents.
constexpr int32 kMaxMappedChanges = 1024;

// Copies text into a host buffer of room bytes plus the terminating zero,
// cut at a UTF-8 character boundary.
void CopyText(char* destination, const std::string& text, std::size_t room)
{
    // Several dispatcher cases pass the host's pointer on unchecked and rely on this test.
    if (!destination)
        return;
    std::size_t length = std::min(text.size(), room);
    // text[length] is the first byte left out; a continuation byte there means that the cut splits
    // a character. With room 8, seven ASCII letters and a two-byte character make 9 bytes: length
    // starts at 8, text[8] is a continuation byte, and length goes back to 7, which leaves the
    // whole character out.
    while (length > 0 && length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        --length;
    std::memcpy(destination, text.data(), length);
    // The zero may land at destination[room], so the buffer needs room + 1 bytes.
    destination[length] = 0;
}

// The text must end in a zero; callers holding a String128 set its last element first. Text that
// the converter rejects with an exception becomes empty, so one bad title does not fail the whole
// call.
std::string ToUtf8(const char16* text)
{
    try
    {
        return Veloran::WideToUtf8(reinterpret_cast<const char16_t*>(text));
    }
    catch (const std::exception&)
    {
        return {};
    }
}

// For fixed-size fields that may be filled to the last byte without a terminating zero: the scan
// stops at size.
std::string FixedText(const char* text, std::size_t size)
{
    return std::string(text, strnlen(text, size));
}

// Lists handed to the component in a block. They live inside the adapter,
// so reference counting does nothing.
class EventList final : public UncountedInterface<IEventList>
{
public:
    // All events are allocated here, so that addEvent never grows the vector during a block.
    EventList() : mEvents(kMaxEvents) {}

    int32 PLUGIN_API getEventCount() override { return mCount; }
    tresult PLUGIN_API getEvent(int32 index, Event& e) override
    {
        if (index < 0 || index >= mCount)
            return kInvalidArgument;
        e = mEvents[static_cast<std::size_t>(index)];
        return kResultOk;
    }
    tresult PLUGIN_API addEvent(Event& e) override
    {
        // ProcessReplacing cannot run into this limit: it clears the list for each slice and
        // copies from mPendingEvents, which holds no more than kMaxEvents either.
        if (mCount == kMaxEvents)
            return kResultFalse;
        mEvents[static_cast<std::size_t>(mCount++)] = e;
        return kResultOk;
    }
    void Clear() { mCount = 0; }

private:
    std::vector<Event> mEvents;
    int32 mCount = 0;
};

// A host MIDI controller turned into a parameter change through the
// component's MIDI mapping.
struct MappedChange
{
    ParamID id;
    // Counted from the start of the host's block; ProcessReplacing makes it relative to a slice.
    int32 offset;
    // Normalised, 0 to 1.
    ParamValue value;
};

// The newest value of one parameter on its way to the processor. Several writes before a block
// collapse into the last one.
struct PendingValue
{
    std::atomic<double> value{0.0};
    // Set after the value with release order, so a reader that sees the flag also sees the value
    // stored before it.
    std::atomic<bool> dirty{false};
};

// The VST 2 host's window as the VST 3 view's frame: a resize request goes to
// the host as audioMasterSizeWindow, then to the view.
class Vst2EditorFrame final : public IPlugFrame
{
public:
    using SizeWindow = std::function<bool(int width, int height)>;
    explicit Vst2EditorFrame(SizeWindow sizeWindow) : mSizeWindow(std::move(sizeWindow)) {}
    virtual ~Vst2EditorFrame() = default;
    tresult PLUGIN_API resizeView(IPlugView* view, ViewRect* size) override
    {
        if (view == nullptr || size == nullptr)
            return kInvalidArgument;
        const bool accepted = mSizeWindow(size->getWidth(), size->getHeight());
        // The view is told its size whatever the host answered; only the result carries that
        // answer.
        view->onSize(size);
        return accepted ? kResultTrue : kResultFalse;
    }
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        if (FUnknownPrivate::iidEqual(iid, IPlugFrame::iid) || FUnknownPrivate::iidEqual(iid, FUnknown::iid))
        {
            *obj = static_cast<IPlugFrame*>(this);
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    // Owned by the adapter, which outlives the view's use of it.
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

private:
    SizeWindow mSizeWindow;
};

// One object plays three parts: the VST 2 effect, the host context given to the component and the
// controller's edit handler. It lives on the heap and is reference counted, so a component that
// still holds its host context keeps the adapter alive after effClose.
class Vst2Adapter final : public IHostApplication, public IComponentHandler
{
public:
    explicit Vst2Adapter(HostCallback host) : mHost(host)
    {
        // Fields not set below or in Create must read as zero to the host.
        std::memset(&mEffect, 0, sizeof(mEffect));
        mEffect.magic = kEffectMagic;
        mEffect.dispatcher = &DispatcherProcFn;
        mEffect.setParameter = &SetParameterFn;
        mEffect.getParameter = &GetParameterFn;
        mEffect.processReplacing = &ProcessReplacingFn;
        // Hosts that still call the accumulating form get replaced output.
        mEffect.process = &ProcessReplacingFn;
        mEffect.ioRatio = 1.0f;
        // The way back from the static callbacks to the adapter; null once the effect is
        // destroyed.
        mEffect.object = this;
        std::strcpy(mProgramName, "Default");
    }

    // On false the adapter may be half built; the caller must call Destroy, which copes with that.
    bool Create(IPluginFactory* factory, const TUID classId, VstInt32 uniqueId);
    AEffect* Effect() { return &mEffect; }
    // Ends the component and gives back the effect's reference.
    void Destroy()
    {
        // Goes first, so that the component and controller let go of the adapter while it is still
        // whole.
        Close();
        // If someone else still holds a reference, late calls through the effect find no object
        // and are answered with 0 or ignored.
        mEffect.object = nullptr;
        // May delete this object, so neither this method nor its caller may touch a member
        // afterwards.
        release();
    }

    // FUnknown: the effect holds one reference, given back at effClose.
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        // Both bases derive from FUnknown. Answering FUnknown through IHostApplication each time
        // gives one stable pointer, which VST 3 code compares to tell whether two interfaces
        // belong to the same object.
        if (FUnknownPrivate::iidEqual(iid, FUnknown::iid) || FUnknownPrivate::iidEqual(iid, IHostApplication::iid))
        {
            addRef();
            *obj = static_cast<IHostApplication*>(this);
            return kResultOk;
        }
        if (FUnknownPrivate::iidEqual(iid, IComponentHandler::iid))
        {
            addRef();
            *obj = static_cast<IComponentHandler*>(this);
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return ++mRefCount; }
    uint32 PLUGIN_API release() override
    {
        // Kept in a local because the member is gone after the delete.
        const uint32 count = --mRefCount;
        if (count == 0)
            delete this;
        return count;
    }

    // IHostApplication
    tresult PLUGIN_API getName(String128 name) override
    {
        // A host that gave no product string has no name to report.
        if (!mHasHostProduct)
            return kResultFalse;
        static const char16_t kName[] = u"VST2 Wrapper";
        // Copies the terminating zero too: 12 characters and the zero are 13 units, 26 bytes, well
        // inside the 128 units of a String128.
        std::memcpy(name, kName, sizeof(kName));
        return kResultOk;
    }
    // The adapter creates no host-side objects; the out pointer is cleared so that a caller
    // ignoring the result sees null.
    tresult PLUGIN_API createInstance(TUID, TUID, void** obj) override
    {
        if (obj)
            *obj = nullptr;
        return kResultFalse;
    }

    // IComponentHandler
    tresult PLUGIN_API beginEdit(ParamID id) override
    {
        // Ids outside the host's parameter list have no VST 2 index to report; the gesture is
        // accepted without telling the host.
        const int32 index = IndexOf(id);
        if (index >= 0)
            CallHostOnceOpen(audioMasterBeginEdit, index, 0, nullptr, 0.0f);
        return kResultOk;
    }
    // An edit made in the plug-in has two receivers: the processor, through the pending table, and
    // the host, as automation.
    tresult PLUGIN_API performEdit(ParamID id, ParamValue valueNormalized) override
    {
        const int32 index = IndexOf(id);
        if (index < 0)
            return kResultFalse;
        // Done even before effOpen, when the host call below is dropped, so an early edit still
        // reaches the processor.
        MarkPending(index, valueNormalized);
        CallHostOnceOpen(audioMasterAutomate, index, 0, nullptr, static_cast<float>(valueNormalized));
        return kResultOk;
    }
    tresult PLUGIN_API endEdit(ParamID id) override
    {
        const int32 index = IndexOf(id);
        if (index >= 0)
            CallHostOnceOpen(audioMasterEndEdit, index, 0, nullptr, 0.0f);
        return kResultOk;
    }
    tresult PLUGIN_API restartComponent(int32 flags) override;

private:
    // Private, so that the object can only go through release.
    ~Vst2Adapter() = default;

    static VstIntPtr DispatcherProcFn(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                      float opt)
    {
        auto* self = effect ? static_cast<Vst2Adapter*>(effect->object) : nullptr;
        if (!self)
            return 0;
        // No exception crosses into the host.
        try
        {
            // During effClose this call may delete self; nothing may use it after the return.
            return self->Dispatch(opcode, index, value, ptr, opt);
        }
        catch (const std::exception&)
        {
            return 0;
        }
    }
    static void SetParameterFn(AEffect* effect, VstInt32 index, float value)
    {
        if (effect && effect->object)
            static_cast<Vst2Adapter*>(effect->object)->SetParameter(index, value);
    }
    static float GetParameterFn(AEffect* effect, VstInt32 index)
    {
        return effect && effect->object ? static_cast<Vst2Adapter*>(effect->object)->GetParameter(index) : 0.0f;
    }
    static void ProcessReplacingFn(AEffect* effect, float** inputs, float** outputs, VstInt32 sampleFrames)
    {
        if (effect && effect->object)
            static_cast<Vst2Adapter*>(effect->object)->ProcessReplacing(inputs, outputs, sampleFrames);
    }

    VstIntPtr CallHost(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
    {
        return mHost ? mHost(&mEffect, opcode, index, value, ptr, opt) : 0;
    }
    // What the plug-in tells the host on its own (edits, restarts, often from
    // its message thread) waits for effOpen: until then the host may still be
    // setting up the effect it was just given (its user field among others),
    // and it reads every value once it opened the effect anyway.
    VstIntPtr CallHostOnceOpen(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
    {
        // The acquire pairs with the release store in effOpen. A notice that comes too early is
        // answered with 0 and not repeated.
        return mOpened.load(std::memory_order_acquire) ? CallHost(opcode, index, value, ptr, opt) : 0;
    }
    // Only a positive answer counts as yes. CanHostDoValue keeps the raw answer for callers that
    // treat a negative one differently.
    bool CanHostDo(const char* text) { return CallHost(audioMasterCanDo, 0, 0, const_cast<char*>(text), 0.0f) > 0; }
    VstIntPtr CanHostDoValue(const char* text)
    {
        return CallHost(audioMasterCanDo, 0, 0, const_cast<char*>(text), 0.0f);
    }

    // Gives -1 for an id that is not in the host's list.
    int32 IndexOf(ParamID id) const
    {
        const auto found = mIndexOfId.find(id);
        return found == mIndexOfId.end() ? -1 : found->second;
    }
    bool ValidIndex(VstInt32 index) const { return index >= 0 && static_cast<std::size_t>(index) < mParamIds.size(); }
    // The index must be valid. The order matters: value, then dirty, then mAnyPending, while
    // ProcessReplacing clears mAnyPending first, then dirty, and reads the value last. A write
    // that lands during its scan is therefore either picked up at once or leaves mAnyPending set
    // for the next block.
    void MarkPending(int32 index, double value)
    {
        PendingValue& pending = mPending[static_cast<std::size_t>(index)];
        pending.value.store(value, std::memory_order_relaxed);
        pending.dirty.store(true, std::memory_order_release);
        mAnyPending.store(true, std::memory_order_release);
    }

    VstIntPtr Dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);
    void SetParameter(VstInt32 index, float value);
    float GetParameter(VstInt32 index);
    void ProcessReplacing(float** inputs, float** outputs, VstInt32 sampleFrames);
    void ProcessEvents(const VstEvents* events);
    void AddMidiEvent(const VstMidiEvent& midi);
    void AddSysexEvent(const VstMidiSysexEvent& sysex);
    void AddMapped(int32 offset, int16 channel, CtrlNumber controller, ParamValue value);

    void SetActive(bool active);
    void Close();
    VstIntPtr GetChunk(void** data);
    VstIntPtr SetChunk(const void* data, VstIntPtr size);
    // Translates the host's index to the controller's own. They differ once Create skipped a
    // parameter: if controller index 1 repeats the id of index 0, host index 1 stands for
    // controller index 2.
    bool GetParamInfo(VstInt32 index, ParameterInfo& info)
    {
        return ValidIndex(index) && mController &&
               mController->getParameterInfo(mParamInfoIndex[static_cast<std::size_t>(index)], info) == kResultOk;
    }
    void SetupBuses(BusDirection direction, std::vector<int32>& channelsPerBus, int32& total);
    // The editor: the VST 3 view in the host's window.
    VstIntPtr EditGetRect(ERect** rect);
    VstIntPtr EditOpen(void* parent);
    void EditClose();
    bool EnsureView();
    void FindProgramList();
    std::string ProgramName(int32 program);

    // The host holds this member's address, so the effect is valid only as long as the adapter is.
    AEffect mEffect;
    HostCallback mHost;
    // Starts at 1 for the effect itself; Destroy gives that one back.
    std::atomic<uint32> mRefCount{1};

    // Held until the end of Close, after the objects it created have been released.
    IPtr<IPluginFactory> mFactory;
    IPtr<IComponent> mComponent;
    IPtr<IAudioProcessor> mProcessor;
    IPtr<IEditController> mController;
    IPtr<IMidiMapping> mMidiMapping;
    IPtr<IVst2NksLink> mNksLink;
    IPtr<IPlugView> mView;
    bool mViewAttached = false;
    // The host receives a pointer to this, so it cannot be a local of EditGetRect.
    ERect mEditorRect{};
    Vst2EditorFrame mEditorFrame{
        [this](int width, int height) { return CallHost(audioMasterSizeWindow, width, height, nullptr, 0.0f) != 0; }};
    // True when the controller came from its own class. Such a controller has to be connected,
    // terminated and given state on its own; otherwise both interfaces belong to one object.
    bool mSeparateController = false;
    // Set once the component's initialize succeeded, so that Close calls terminate only as its
    // counterpart.
    bool mInitialized = false;
    TUID mClassId{};

    std::string mEffectName, mVendor, mHostProduct;
    bool mHasHostProduct = false;
    bool mHasEventInput = false;
    // The single program name used while the controller offers no program list.
    char mProgramName[kVstMaxProgNameLen + 1] = {};

    // The host's index leads to the id here and to the controller's index in mParamInfoIndex;
    // mIndexOfId is the way back. Create fills all three together and nothing changes them later,
    // so they can be read from different threads without a lock.
    std::vector<ParamID> mParamIds;
    std::vector<int32> mParamInfoIndex;
    std::unordered_map<ParamID, int32> mIndexOfId;
    int32 mBypassIndex = -1;
    // The root unit's program list, when the controller has one, and the
    // parameter that selects its program.
    IPtr<IUnitInfo> mUnitInfo;
    ProgramListID mProgramListId = kNoProgramListId;
    int32 mProgramCount = 0;
    int32 mProgramChangeIndex = -1;
    // The host's last valid choice; it changes only in effSetProgram.
    int32 mCurrentProgram = 0;
    std::unique_ptr<PendingValue[]> mPending;
    std::atomic<bool> mAnyPending{false};
    // True from effOpen to effClose.
    std::atomic<bool> mOpened{false};

    double mSampleRate = 44100.0;
    // Also the longest slice given to the processor, and the length of mSilence and mScratch.
    int32 mBlockSize = 1024;
    bool mActive = false;

    // Block path, sized at creation.
    std::vector<int32> mInputChannels, mOutputChannels;
    std::vector<AudioBusBuffers> mInputBuses, mOutputBuses;
    // One pointer per channel, all buses back to back; each AudioBusBuffers points at its first
    // entry, so these vectors must keep their size after Create.
    std::vector<float*> mInputPointers, mOutputPointers;
    // Stand in for channels the host leaves null: zeros to read from, and a place for output
    // nobody wants.
    std::vector<float> mSilence, mScratch;
    std::unique_ptr<FixedParameterChanges> mInputChanges, mOutputChanges;
    EventList mEventList;
    // Offsets in here count from the start of the host's block.
    std::vector<Event> mPendingEvents;
    int32 mPendingEventCount = 0;
    std::vector<MappedChange> mMapped;
    int32 mMappedCount = 0;
    std::vector<uint8> mSysexPool;
    std::size_t mSysexUsed = 0;
    // Backs the pointer returned by GetChunk; it stays valid until the next GetChunk or the end of
    // the adapter.
    std::vector<uint8_t> mChunk;
    ProcessContext mContext{};
    // Counts events and parameter changes refused for lack of room.
    uint64_t mDropped = 0;
};

// VST 2 knows one flat row of channels, so the buses are laid end to end. Two stereo buses give
// {2, 2} and a total of 4, and host channel 2 is the first channel of the second bus.
void Vst2Adapter::SetupBuses(BusDirection direction, std::vector<int32>& channelsPerBus, int32& total)
{
    total = 0;
    const int32 count = mComponent->getBusCount(kAudio, direction);
    for (int32 i = 0; i < count; ++i)
    {
        BusInfo info{};
        int32 channels = 0;
        if (mComponent->getBusInfo(kAudio, direction, i, info) == kResultOk)
            channels = std::max(0, info.channelCount);
        // VST 2 has no call to switch a bus on, so each one is activated here. A bus whose info
        // cannot be read still gets an entry, with 0 channels, to keep bus numbers aligned with
        // the component's.
        mComponent->activateBus(kAudio, direction, i, true);
        channelsPerBus.push_back(channels);
        total += channels;
    }
}

bool Vst2Adapter::Create(IPluginFactory* factory, const TUID classId, VstInt32 uniqueId)
{
    std::memcpy(mClassId, classId, sizeof(TUID));
    mFactory = factory;

    // The host product is taken before the component starts, so that its
    // initialisation already sees the host name of this entry.
    char product[256] = {};
    if (CallHost(audioMasterGetProductString, 0, 0, product, 0.0f) != 0)
    {
        mHasHostProduct = true;
        mHostProduct = FixedText(product, kVstMaxProductStrLen);
    }

    IComponent* component = nullptr;
    if (factory->createInstance(classId, IComponent::iid, reinterpret_cast<void**>(&component)) != kResultOk ||
        !component)
        return false;
    // createInstance already handed over a reference; owned takes it without adding another, which
    // would leak the component.
    mComponent = owned(component);
    if (mComponent->initialize(static_cast<IHostApplication*>(this)) != kResultOk)
        return false;
    mInitialized = true;

    mProcessor = FUnknownPtr<IAudioProcessor>(mComponent);
    if (!mProcessor)
        return false;
    // A component that also answers as its own controller is a single object; only the other kind
    // needs the second class below.
    mController = FUnknownPtr<IEditController>(mComponent);
    if (!mController)
    {
        TUID controllerId{};
        IEditController* controller = nullptr;
        if (mComponent->getControllerClassId(controllerId) != kResultOk ||
            factory->createInstance(controllerId, IEditController::iid, reinterpret_cast<void**>(&controller)) !=
                kResultOk ||
            !controller)
            return false;
        mController = owned(controller);
        mSeparateController = true;
        if (mController->initialize(static_cast<IHostApplication*>(this)) != kResultOk)
        {
            // Dropped at once, so that Close does not terminate a controller that never
            // initialised.
            mController = nullptr;
            return false;
        }
        FUnknownPtr<IConnectionPoint> componentPoint(mComponent);
        FUnknownPtr<IConnectionPoint> controllerPoint(mController);
        if (componentPoint && controllerPoint)
        {
            // Each side has to know the other, since messages can go both ways.
            componentPoint->connect(controllerPoint);
            controllerPoint->connect(componentPoint);
        }
        Vst2WriteStream state;
        if (mComponent->getState(&state) == kResultOk)
        {
            // Writing left the position at the end; without the rewind the controller would read
            // nothing. It gets this state so that it starts from the component's values instead of
            // its own defaults.
            state.seek(0, IBStream::kIBSeekSet, nullptr);
            mController->setComponentState(&state);
        }
    }
    mMidiMapping = FUnknownPtr<IMidiMapping>(mController);

    int32 inputs = 0, outputs = 0;
    SetupBuses(kInput, mInputChannels, inputs);
    SetupBuses(kOutput, mOutputChannels, outputs);
    mHasEventInput = mComponent->getBusCount(kEvent, kInput) > 0;
    // Only event bus 0 is switched on, and the events built from MIDI all carry busIndex 0.
    if (mHasEventInput)
        mComponent->activateBus(kEvent, kInput, 0, true);
    mInputBuses.resize(mInputChannels.size());
    mOutputBuses.resize(mOutputChannels.size());
    mInputPointers.resize(static_cast<std::size_t>(inputs));
    mOutputPointers.resize(static_cast<std::size_t>(outputs));

    const int32 paramCount = std::max(0, mController->getParameterCount());
    for (int32 i = 0; i < paramCount; ++i)
    {
        ParameterInfo info{};
        // An id seen before is skipped, because mIndexOfId can lead to only one index per id. The
        // host's indices stay without gaps.
        if (mController->getParameterInfo(i, info) != kResultOk || mIndexOfId.count(info.id))
            continue;
        const auto index = static_cast<int32>(mParamIds.size());
        mIndexOfId.emplace(info.id, index);
        mParamIds.push_back(info.id);
        mParamInfoIndex.push_back(i);
        // The first bypass parameter wins, as does the first program change parameter of the root
        // unit below.
        if ((info.flags & ParameterInfo::kIsBypass) && mBypassIndex < 0)
            mBypassIndex = index;
        if ((info.flags & ParameterInfo::kIsProgramChange) && info.unitId == kRootUnitId && mProgramChangeIndex < 0)
            mProgramChangeIndex = index;
    }
    FindProgramList();
    // Atomics can be neither copied nor moved, hence one array allocated at its final size.
    mPending = std::make_unique<PendingValue[]>(std::max<std::size_t>(mParamIds.size(), 1));
    // A queue for each parameter, so that a block in which all of them changed fits, and 16 more
    // for mapped ids outside the list. With 100 parameters that is 116 queues sharing 116 * 2 +
    // 116 * 14 = 1856 points, 16 for each queue.
    mInputChanges = std::make_unique<FixedParameterChanges>(mParamIds.size() + 16);
    mOutputChanges = std::make_unique<FixedParameterChanges>(64);
    // From here on these are filled by index and count only, which keeps the block path free of
    // allocation.
    mPendingEvents.resize(kMaxEvents);
    mMapped.resize(kMaxMappedChanges);
    mSysexPool.resize(kSysexPoolSize);
    // Only once its tables exist: the instance may report edits at once,
    // from its own message thread.
    mController->setComponentHandler(this);

    // Names, vendor, version and kind from the factory.
    std::string versionText;
    bool isSynth = false;
    PFactoryInfo factoryInfo{};
    if (factory->getFactoryInfo(&factoryInfo) == kResultOk)
        mVendor = FixedText(factoryInfo.vendor, sizeof(factoryInfo.vendor));
    FUnknownPtr<IPluginFactory2> factory2(factory);
    // Looks for the class being wrapped; its own vendor, when not empty, replaces the factory's.
    for (int32 i = 0; i < factory->countClasses(); ++i)
    {
        PClassInfo info{};
        if (factory->getClassInfo(i, &info) != kResultOk || std::memcmp(info.cid, classId, sizeof(TUID)) != 0)
            continue;
        mEffectName = FixedText(info.name, sizeof(info.name));
        PClassInfo2 info2{};
        if (factory2 && factory2->getClassInfo2(i, &info2) == kResultOk)
        {
            versionText = FixedText(info2.version, sizeof(info2.version));
            isSynth = std::strstr(FixedText(info2.subCategories, sizeof(info2.subCategories)).c_str(), "Instrument") !=
                      nullptr;
            const std::string vendor = FixedText(info2.vendor, sizeof(info2.vendor));
            if (!vendor.empty())
                mVendor = vendor;
        }
        break;
    }

    // A VST 2 effect shows at least one program; without a program list that is the one named by
    // mProgramName.
    mEffect.numPrograms = std::max(1, mProgramCount);
    mEffect.numParams = static_cast<VstInt32>(mParamIds.size());
    mEffect.numInputs = inputs;
    mEffect.numOutputs = outputs;
    // The editor: NKS hosts get one only when the controller gives a view
    // (asked once, released at once); every other host is promised one, and
    // its opening answers 0 when the controller has none.
    bool hasEditor = true;
    // Any nonzero answer takes this branch, a negative one included, unlike in CanHostDo.
    if (CanHostDoValue(kVst2NksHostCapability) != 0)
    {
        IPlugView* probe = mController->createView(ViewType::kEditor);
        hasEditor = probe != nullptr;
        if (probe != nullptr)
            probe->release();
    }
    mEffect.flags = effFlagsCanReplacing | effFlagsProgramChunks | (hasEditor ? effFlagsHasEditor : 0) |
                    (isSynth ? effFlagsIsSynth : 0);
    mEffect.uniqueID = uniqueId;
    mEffect.version = Vst2PackVendorVersion(versionText.c_str());
    // A first value for hosts that look before switching on; SetActive reads the latency again
    // after the setup.
    mEffect.initialDelay = static_cast<VstInt32>(mProcessor->getLatencySamples());

    mNksLink = FUnknownPtr<IVst2NksLink>(mController);
    // Comes last, because the link receives the effect and should find its fields filled in.
    if (mNksLink)
        mNksLink->SetVst2Host(&mEffect, mHost);
    return true;
}

// Goes from the root unit to the id of its program list and from there to the number of programs.
// When any step finds nothing, mProgramListId stays or becomes kNoProgramListId and the adapter
// shows its single named program.
void Vst2Adapter::FindProgramList()
{
    mUnitInfo = FUnknownPtr<IUnitInfo>(mController);
    if (!mUnitInfo)
        return;
    for (int32 i = 0; i < mUnitInfo->getUnitCount(); ++i)
    {
        UnitInfo unit{};
        if (mUnitInfo->getUnitInfo(i, unit) == kResultOk && unit.id == kRootUnitId)
        {
            mProgramListId = unit.programListId;
            break;
        }
    }
    if (mProgramListId == kNoProgramListId)
        return;
    for (int32 i = 0; i < mUnitInfo->getProgramListCount(); ++i)
    {
        ProgramListInfo list{};
        if (mUnitInfo->getProgramListInfo(i, list) == kResultOk && list.id == mProgramListId)
        {
            mProgramCount = std::max(0, list.programCount);
            break;
        }
    }
    // An empty list is treated as no list, so that ProgramName falls back to mProgramName for
    // program 0.
    if (mProgramCount == 0)
        mProgramListId = kNoProgramListId;
}

std::string Vst2Adapter::ProgramName(int32 program)
{
    if (mProgramListId == kNoProgramListId)
        return program == 0 ? std::string(mProgramName) : std::string();
    if (program < 0 || program >= mProgramCount)
        return {};
    String128 name{};
    if (mUnitInfo->getProgramName(mProgramListId, program, name) != kResultOk)
        return {};
    // Guarantees an end for the conversion even if the controller filled the whole array.
    name[127] = 0;
    return ToUtf8(name);
}

// Calls that do not change the state do nothing, so the setters in Dispatch can switch off and
// back on without knowing whether the effect was running.
void Vst2Adapter::SetActive(bool active)
{
    if (active == mActive || !mProcessor)
        return;
    if (active)
    {
        // VST 3 accepts a new setup only while the component is inactive, so this precedes
        // setActive. A new sample rate or block size therefore takes effect only through an off
        // and on.
        ProcessSetup setup{kRealtime, kSample32, mBlockSize, mSampleRate};
        mProcessor->setupProcessing(setup);
        // One slice long, which is enough because ProcessReplacing never hands out more than
        // mBlockSize frames at once.
        mSilence.assign(static_cast<std::size_t>(mBlockSize), 0.0f);
        mScratch.assign(static_cast<std::size_t>(mBlockSize), 0.0f);
        mComponent->setActive(true);
        mProcessor->setProcessing(true);
        // Read again because the latency can depend on the sample rate and block size just set.
        mEffect.initialDelay = static_cast<VstInt32>(mProcessor->getLatencySamples());
    }
    else
    {
        // The reverse of the start: processing ends before the component is deactivated.
        mProcessor->setProcessing(false);
        mComponent->setActive(false);
    }
    mActive = active;
}

// Creates the view on first need and keeps it, so that a host asking for the rectangle before
// opening the editor measures the same view that is then attached.
bool Vst2Adapter::EnsureView()
{
    if (mView)
        return true;
    if (!mController)
        return false;
    IPlugView* view = mController->createView(ViewType::kEditor);
    if (view == nullptr)
        return false;
    // createView hands over one reference.
    mView = owned(view);
    // A view that cannot be embedded in an X11 window is of no use here and is released again.
    if (mView->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID) != kResultTrue)
    {
        mView = nullptr;
        return false;
    }
    return true;
}

VstIntPtr Vst2Adapter::EditGetRect(ERect** rect)
{
    if (rect == nullptr)
        return 0;
    *rect = nullptr;
    if (!EnsureView())
        return 0;
    ViewRect size{};
    if (mView->getSize(&size) != kResultTrue)
        return 0;
    // ERect holds 16-bit values; a plain cast would wrap, while this turns 40000 into 32767.
    const auto clamp16 = [](int32 v) { return static_cast<std::int16_t>(std::clamp<int32>(v, -32768, 32767)); };
    mEditorRect.left = clamp16(size.left);
    mEditorRect.top = clamp16(size.top);
    mEditorRect.right = clamp16(size.right);
    mEditorRect.bottom = clamp16(size.bottom);
    *rect = &mEditorRect;
    return 1;
}

VstIntPtr Vst2Adapter::EditOpen(void* parent)
{
    if (parent == nullptr || !EnsureView())
        return 0;
    // Opening twice moves the editor to the new parent. EditClose also drops the view, which is
    // why it has to be ensured once more below.
    if (mViewAttached)
        EditClose();
    if (!mView && !EnsureView())
        return 0;
    // Set before attaching, so that the view can already ask for a resize while it attaches.
    mView->setFrame(&mEditorFrame);
    mViewAttached = mView->attached(parent, kPlatformTypeX11EmbedWindowID) == kResultOk;
    if (!mViewAttached)
        mView->setFrame(nullptr);
    return mViewAttached ? 1 : 0;
}

void Vst2Adapter::EditClose()
{
    if (!mView)
        return;
    // removed is the counterpart of a successful attached; a view made only for EditGetRect never
    // was attached and is just released.
    if (mViewAttached)
        mView->removed();
    mViewAttached = false;
    mView->setFrame(nullptr);
    // A later opening asks for a new view, as a VST 3 host would.
    mView = nullptr;
}

// Takes things down against the order of Create: editor, processing, controller, component,
// factory. Each step checks what exists, so it also works after a Create that failed halfway and
// when called a second time.
void Vst2Adapter::Close()
{
    EditClose();
    SetActive(false);
    if (mController)
    {
        // The controller must stop reporting edits to the adapter before its parts are taken away.
        mController->setComponentHandler(nullptr);
        if (mSeparateController)
        {
            FUnknownPtr<IConnectionPoint> componentPoint(mComponent);
            FUnknownPtr<IConnectionPoint> controllerPoint(mController);
            if (componentPoint && controllerPoint)
            {
                componentPoint->disconnect(controllerPoint);
                controllerPoint->disconnect(componentPoint);
            }
            mController->terminate();
        }
    }
    // These are further interfaces of the controller; their references have to go too before it
    // can be freed.
    mNksLink = nullptr;
    mMidiMapping = nullptr;
    mUnitInfo = nullptr;
    mController = nullptr;
    mProcessor = nullptr;
    if (mComponent && mInitialized)
        mComponent->terminate();
    mComponent = nullptr;
    mInitialized = false;
    // Released last, since it belongs to the module whose objects were just let go.
    mFactory = nullptr;
}

tresult PLUGIN_API Vst2Adapter::restartComponent(int32 flags)
{
    if (flags & kLatencyChanged)
    {
        // The field is updated before the host is told, so that a host reading the effect in
        // answer sees the new latency.
        if (mProcessor)
            mEffect.initialDelay = static_cast<VstInt32>(mProcessor->getLatencySamples());
        CallHostOnceOpen(audioMasterIOChanged, 0, 0, nullptr, 0.0f);
    }
    if (flags & (kParamValuesChanged | kParamTitlesChanged))
    {
        // This host redraws its parameter display only for an automated
        // parameter: move parameter 0 away and back.
        if (mHostProduct.find("Live") != std::string::npos && mController)
        {
            // With x at 0.25 the host sees 0.75 and then 0.25 inside one gesture: two changes to
            // redraw for, and the parameter ends where it was.
            const ParamValue x = mController->getParamNormalized(0);
            beginEdit(0);
            performEdit(0, 1.0 - x);
            performEdit(0, x);
            endEdit(0);
        }
        CallHostOnceOpen(audioMasterUpdateDisplay, 0, 0, nullptr, 0.0f);
    }
    // Other flags are accepted without any action.
    return kResultOk;
}

// A change coming from the host goes to the controller, so that display and GetParameter follow at
// once, and into the pending table for the processor's next block. The host is not notified, as it
// made the change. Program, bypass and text input in Dispatch use the same path.
void Vst2Adapter::SetParameter(VstInt32 index, float value)
{
    if (!ValidIndex(index) || !mController)
        return;
    const ParamID id = mParamIds[static_cast<std::size_t>(index)];
    mController->setParamNormalized(id, value);
    MarkPending(index, value);
}

float Vst2Adapter::GetParameter(VstInt32 index)
{
    if (!ValidIndex(index) || !mController)
        return 0.0f;
    return static_cast<float>(mController->getParamNormalized(mParamIds[static_cast<std::size_t>(index)]));
}

// Asks the controller which parameter a MIDI controller on bus 0 drives. A controller without an
// assignment is ignored and not counted as dropped.
void Vst2Adapter::AddMapped(int32 offset, int16 channel, CtrlNumber controller, ParamValue value)
{
    ParamID id = 0;
    if (!mMidiMapping || mMidiMapping->getMidiControllerAssignment(0, channel, controller, id) != kResultOk)
        return;
    if (mMappedCount == kMaxMappedChanges)
    {
        ++mDropped;
        return;
    }
    mMapped[static_cast<std::size_t>(mMappedCount++)] = {id, offset, value};
}

void Vst2Adapter::AddMidiEvent(const VstMidiEvent& midi)
{
    // Splits the status byte: 0x93 gives status 0x90 and channel 3. The cast to unsigned comes
    // first because midiData holds plain chars, which may be signed.
    const auto status = static_cast<uint8>(midi.midiData[0]) & 0xF0;
    const auto channel = static_cast<int16>(static_cast<uint8>(midi.midiData[0]) & 0x0F);
    const auto data1 = static_cast<uint8>(midi.midiData[1]) & 0x7F;
    const auto data2 = static_cast<uint8>(midi.midiData[2]) & 0x7F;
    // A negative offset would match no slice and the event would be lost, so it moves to the first
    // frame.
    const int32 offset = std::max(0, midi.deltaFrames);

    Event e{};
    e.busIndex = 0;
    e.sampleOffset = offset;
    e.flags = Event::kIsLive;
    switch (status)
    {
    case 0x90:
        // By MIDI convention a note-on with velocity 0 ends the note, so it falls through to the
        // note-off below.
        if (data2 > 0)
        {
            e.type = Event::kNoteOnEvent;
            e.noteOn = {channel,        static_cast<int16>(data1), static_cast<float>(midi.detune),
                        data2 / 127.0f, midi.noteLength,           -1};
            break;
        }
        [[fallthrough]];
    case 0x80:
        e.type = Event::kNoteOffEvent;
        e.noteOff = {channel, static_cast<int16>(data1), (status == 0x80 ? data2 : 0) / 127.0f, -1, 0.0f};
        break;
    case 0xA0:
        e.type = Event::kPolyPressureEvent;
        e.polyPressure = {channel, static_cast<int16>(data1), data2 / 127.0f, -1};
        break;
    case 0xB0:
        AddMapped(offset, channel, static_cast<CtrlNumber>(data1), data2 / 127.0);
        return;
    case 0xD0:
        // Channel pressure has a single data byte, hence data1.
        AddMapped(offset, channel, kAfterTouch, data1 / 127.0);
        return;
    case 0xE0:
        // Joins two 7-bit halves, the high one in data2. The centre, data2 = 64 and data1 = 0,
        // gives 8192 / 16383, just above 0.5; the top, 127 and 127, gives exactly 1.
        AddMapped(offset, channel, kPitchBend, ((data2 << 7) | data1) / 16383.0);
        return;
    // Program changes and system messages end here without an event.
    default:
        return;
    }
    // Only notes and poly pressure get this far; controllers returned above and have their own
    // limit in AddMapped.
    if (mPendingEventCount == kMaxEvents)
    {
        ++mDropped;
        return;
    }
    mPendingEvents[static_cast<std::size_t>(mPendingEventCount++)] = e;
}

void Vst2Adapter::AddSysexEvent(const VstMidiSysexEvent& sysex)
{
    if (sysex.dumpBytes <= 0 || !sysex.sysexDump)
        return;
    const auto size = static_cast<std::size_t>(sysex.dumpBytes);
    // Written as a subtraction so that a huge size cannot overflow a sum; mSysexUsed never exceeds
    // the pool's size. A dump is taken whole or not at all.
    if (size > mSysexPool.size() - mSysexUsed || mPendingEventCount == kMaxEvents)
    {
        ++mDropped;
        return;
    }
    // The event keeps a pointer until the block is processed, while the host's dump is only sure
    // to last for this call, hence the copy.
    uint8* bytes = mSysexPool.data() + mSysexUsed;
    std::memcpy(bytes, sysex.sysexDump, size);
    mSysexUsed += size;
    Event e{};
    e.busIndex = 0;
    e.sampleOffset = std::max(0, sysex.deltaFrames);
    e.flags = Event::kIsLive;
    e.type = Event::kDataEvent;
    e.data = {static_cast<uint32>(size), DataEvent::kMidiSysEx, bytes};
    mPendingEvents[static_cast<std::size_t>(mPendingEventCount++)] = e;
}

// Appends to what is already waiting, so a host may deliver one block's events in several calls.
// Without an event input everything is ignored, controllers included.
void Vst2Adapter::ProcessEvents(const VstEvents* events)
{
    if (!events || !mHasEventInput)
        return;
    VstEvent* const* entries = EntriesOf(*events);
    for (VstInt32 i = 0; i < events->numEvents; ++i)
    {
        const VstEvent* event = entries[i];
        if (!event)
            continue;
        if (event->type == kVstMidiType)
            AddMidiEvent(*reinterpret_cast<const VstMidiEvent*>(event));
        else if (event->type == kVstSysExType)
            AddSysexEvent(*reinterpret_cast<const VstMidiSysexEvent*>(event));
    }
}

void Vst2Adapter::ProcessReplacing(float** inputs, float** outputs, VstInt32 sampleFrames)
{
    if (sampleFrames <= 0)
        return;
    if (!mActive || !mProcessor)
    {
        // The host expects its buffers to be written, so an effect that is off answers with
        // silence.
        for (VstInt32 c = 0; outputs && c < mEffect.numOutputs; ++c)
            if (outputs[c])
                std::memset(outputs[c], 0, sizeof(float) * static_cast<std::size_t>(sampleFrames));
        return;
    }

    // Transport from the host, once per host block.
    ProcessContext* context = nullptr;
    // A request only: the host marks what it really filled in, and each group below is copied only
    // when its flag came back.
    const auto timeFlags = kVstPpqPosValid | kVstTempoValid | kVstBarsValid | kVstCyclePosValid | kVstTimeSigValid;
    if (const auto* time =
            reinterpret_cast<const VstTimeInfo*>(CallHost(audioMasterGetTime, 0, timeFlags, nullptr, 0.0f)))
    {
        // Starts from zero, so that no state bit of the previous block survives when the host
        // stops reporting something.
        mContext = {};
        mContext.sampleRate = mSampleRate;
        mContext.projectTimeSamples = static_cast<TSamples>(time->samplePos);
        if (time->flags & kVstTransportPlaying)
            mContext.state |= ProcessContext::kPlaying;
        if (time->flags & kVstTransportRecording)
            mContext.state |= ProcessContext::kRecording;
        if (time->flags & kVstTransportCycleActive)
            mContext.state |= ProcessContext::kCycleActive;
        if (time->flags & kVstPpqPosValid)
        {
            mContext.state |= ProcessContext::kProjectTimeMusicValid;
            mContext.projectTimeMusic = time->ppqPos;
        }
        if (time->flags & kVstTempoValid)
        {
            mContext.state |= ProcessContext::kTempoValid;
            mContext.tempo = time->tempo;
        }
        if (time->flags & kVstBarsValid)
        {
            mContext.state |= ProcessContext::kBarPositionValid;
            mContext.barPositionMusic = time->barStartPos;
        }
        if (time->flags & kVstCyclePosValid)
        {
            mContext.state |= ProcessContext::kCycleValid;
            mContext.cycleStartMusic = time->cycleStartPos;
            mContext.cycleEndMusic = time->cycleEndPos;
        }
        if (time->flags & kVstTimeSigValid)
        {
            mContext.state |= ProcessContext::kTimeSigValid;
            mContext.timeSigNumerator = time->timeSigNumerator;
            mContext.timeSigDenominator = time->timeSigDenominator;
        }
        context = &mContext;
    }

    // Host blocks longer than the announced size go in slices of it.
    for (int32 start = 0; start < sampleFrames; start += mBlockSize)
    {
        // With a block size of 512, a host block of 1200 frames becomes slices of 512, 512 and
        // 176.
        const int32 length = std::min(mBlockSize, sampleFrames - start);
        const int32 end = start + length;

        mInputChanges->Clear();
        // Only the first slice takes pending values; one set while this block runs waits for the
        // next. The exchange spares the scan over all parameters when nothing changed.
        if (start == 0 && mAnyPending.exchange(false, std::memory_order_acq_rel))
        {
            // AddNew does not look for an existing queue, which is right here because the list was
            // just cleared and ids are unique in mParamIds. Once mapped changes are in the list it
            // could create a second queue for an id.
            for (std::size_t i = 0; i < mParamIds.size(); ++i)
                if (mPending[i].dirty.exchange(false, std::memory_order_acq_rel))
                    if (!mInputChanges->AddNew(mParamIds[i], 0, mPending[i].value.load(std::memory_order_relaxed)))
                        ++mDropped;
        }
        // Added after the pending values, so a mapped change at offset 0 replaces a pending value
        // of the same parameter.
        for (int32 i = 0; i < mMappedCount; ++i)
        {
            const MappedChange& change = mMapped[static_cast<std::size_t>(i)];
            // The last slice also takes offsets beyond the block and moves them to its final
            // frame. With 1200 frames and a slice from 1024, offset 1300 becomes 1199 - 1024 =
            // 175.
            const bool last = end == sampleFrames;
            if ((change.offset >= start && change.offset < end) || (last && change.offset >= end))
                if (!mInputChanges->Add(change.id, std::min(change.offset, end - 1) - start, change.value))
                    ++mDropped;
        }
        mEventList.Clear();
        for (int32 i = 0; i < mPendingEventCount; ++i)
        {
            // Works on a copy: the stored event keeps its offset from the block's start, which the
            // following slices still compare against.
            Event e = mPendingEvents[static_cast<std::size_t>(i)];
            const bool last = end == sampleFrames;
            if ((e.sampleOffset >= start && e.sampleOffset < end) || (last && e.sampleOffset >= end))
            {
                e.sampleOffset = std::min(e.sampleOffset, end - 1) - start;
                mEventList.addEvent(e);
            }
        }

        // Runs on across all buses, as the host's channel array does.
        std::size_t channel = 0;
        for (std::size_t b = 0; b < mInputBuses.size(); ++b)
        {
            AudioBusBuffers& bus = mInputBuses[b];
            bus.numChannels = mInputChannels[b];
            bus.silenceFlags = 0;
            bus.channelBuffers32 = mInputPointers.data() + channel;
            // Host buffers advance with the slice. mSilence is only one slice long and is used
            // from its beginning each time.
            for (int32 c = 0; c < mInputChannels[b]; ++c, ++channel)
                mInputPointers[channel] = inputs && inputs[channel] ? inputs[channel] + start : mSilence.data();
        }
        channel = 0;
        for (std::size_t b = 0; b < mOutputBuses.size(); ++b)
        {
            AudioBusBuffers& bus = mOutputBuses[b];
            bus.numChannels = mOutputChannels[b];
            bus.silenceFlags = 0;
            bus.channelBuffers32 = mOutputPointers.data() + channel;
            // All missing outputs share the one scratch buffer, as nobody reads it.
            for (int32 c = 0; c < mOutputChannels[b]; ++c, ++channel)
                mOutputPointers[channel] = outputs && outputs[channel] ? outputs[channel] + start : mScratch.data();
        }

        mOutputChanges->Clear();
        ProcessData data;
        data.processMode = kRealtime;
        data.symbolicSampleSize = kSample32;
        data.numSamples = length;
        data.numInputs = static_cast<int32>(mInputBuses.size());
        data.numOutputs = static_cast<int32>(mOutputBuses.size());
        data.inputs = mInputBuses.empty() ? nullptr : mInputBuses.data();
        data.outputs = mOutputBuses.empty() ? nullptr : mOutputBuses.data();
        data.inputParameterChanges = mInputChanges.get();
        data.outputParameterChanges = mOutputChanges.get();
        // A component without an event input gets no list at all.
        data.inputEvents = mHasEventInput ? &mEventList : nullptr;
        data.processContext = context;
        mProcessor->process(data);

        if (context)
        {
            // Moves the transport on for the next slice, as the host was asked only once. At 48000
            // Hz and 120 bpm, 512 frames add 512 / 48000 * 120 / 60, about 0.0213 quarter notes.
            // Without a valid tempo and position the musical time stays as it is.
            context->projectTimeSamples += length;
            if ((context->state & ProcessContext::kTempoValid) &&
                (context->state & ProcessContext::kProjectTimeMusicValid) && mSampleRate > 0)
                context->projectTimeMusic += length / mSampleRate * context->tempo / 60.0;
        }
    }
    // Reset only after the last slice: every slice scans the full lists, and sysex events point
    // into the pool until then.
    mPendingEventCount = 0;
    mMappedCount = 0;
    mSysexUsed = 0;
}

VstIntPtr Vst2Adapter::GetChunk(void** data)
{
    if (!data || !mComponent || !mController)
        return 0;
    *data = nullptr;
    Vst2WriteStream componentState, controllerState;
    // Both states are needed; when one cannot be read the host gets a null pointer and size 0
    // instead of half a chunk.
    if (mComponent->getState(&componentState) != kResultOk || mController->getState(&controllerState) != kResultOk)
        return 0;
    mChunk = WriteVst2EffectChunk({componentState.Data(), controllerState.Data()});
    *data = mChunk.data();
    return static_cast<VstIntPtr>(mChunk.size());
}

VstIntPtr Vst2Adapter::SetChunk(const void* data, VstIntPtr size)
{
    if (!data || size <= 0 || !mComponent || !mController)
        return 0;
    const auto chunk = ReadVst2EffectChunk(data, static_cast<std::size_t>(size));
    if (!chunk)
        return 0;
    Vst2ReadStream componentState(chunk->componentState.data(), chunk->componentState.size());
    Vst2ReadStream controllerState(chunk->controllerState.data(), chunk->controllerState.size());
    // Separate objects each need the component state: the component takes it first, then the
    // stream is rewound so that the controller can read it from the start.
    if (mSeparateController)
    {
        if (mComponent->setState(&componentState) != kResultOk)
            return 0;
        componentState.seek(0, IBStream::kIBSeekSet, nullptr);
    }
    // One object for both sides: its setState reads the second copy only.
    mController->setComponentState(&componentState);
    // Only this last answer decides the result; that of setComponentState is not considered.
    return mController->setState(&controllerState) == kResultOk ? 1 : 0;
}

VstIntPtr Vst2Adapter::Dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    switch (opcode)
    {
    case effOpen:
        mOpened.store(true, std::memory_order_release);
        return 0;
    case effClose:
        // Cleared before the teardown, so that edits reported while closing no longer reach the
        // host.
        mOpened.store(false, std::memory_order_release);
        // The adapter may be gone after this, so the next line must not use a member.
        Destroy();
        return 1;
    case effSetProgram:
        if (value < 0 || value >= mEffect.numPrograms)
            return 0;
        mCurrentProgram = static_cast<int32>(value);
        // Spreads the programs evenly over 0 to 1: of 5 programs, number 2 becomes 2 / 4 = 0.5. A
        // single program gives 0 and avoids dividing by zero.
        if (mProgramChangeIndex >= 0 && mProgramCount > 0)
            SetParameter(mProgramChangeIndex, mProgramCount > 1
                                                  ? static_cast<float>(static_cast<double>(value) / (mProgramCount - 1))
                                                  : 0.0f);
        return 0;
    case effGetProgram:
        return mCurrentProgram;
    case effSetProgramName:
        // Names of a component's program list are its own.
        if (ptr && mProgramListId == kNoProgramListId)
            CopyText(mProgramName, FixedText(static_cast<const char*>(ptr), kVstMaxProgNameLen), kVstMaxProgNameLen);
        return 0;
    case effGetProgramName:
        CopyText(static_cast<char*>(ptr), ProgramName(mCurrentProgram), kVstMaxProgNameLen);
        return 0;
    case effGetProgramNameIndexed:
        if (index < 0 || index >= mEffect.numPrograms)
            return 0;
        CopyText(static_cast<char*>(ptr), ProgramName(index), kVstMaxProgNameLen);
        return 1;
    case effGetParamLabel:
    {
        ParameterInfo info{};
        if (!ptr || !GetParamInfo(index, info))
            return 0;
        // Needs a clear yes from the host and an effect with an editor; the host is asked on every
        // call.
        const bool nksLabels = (mEffect.flags & effFlagsHasEditor) && CanHostDo(kVst2NksHostCapability);
        CopyText(static_cast<char*>(ptr), Vst2ParameterLabel(ToUtf8(info.units), nksLabels), kVstMaxParamStrLen);
        return 0;
    }
    case effGetParamDisplay:
    {
        if (!ptr || !ValidIndex(index) || !mController)
            return 0;
        const ParamID id = mParamIds[static_cast<std::size_t>(index)];
        String128 text{};
        // The controller may have left something behind when it failed, so the text is emptied.
        if (mController->getParamStringByValue(id, mController->getParamNormalized(id), text) != kResultOk)
            text[0] = 0;
        text[127] = 0;
        CopyText(static_cast<char*>(ptr), ToUtf8(text), kVstMaxParamStrLen);
        return 0;
    }
    case effGetParamName:
    {
        ParameterInfo info{};
        if (!ptr || !GetParamInfo(index, info))
            return 0;
        info.title[127] = 0;
        info.shortTitle[127] = 0;
        CopyText(static_cast<char*>(ptr), Vst2ParameterName(ToUtf8(info.title), ToUtf8(info.shortTitle)), 32);
        return 0;
    }
    case effCanBeAutomated:
    {
        ParameterInfo info{};
        return GetParamInfo(index, info) && (info.flags & ParameterInfo::kCanAutomate) ? 1 : 0;
    }
    case effString2Parameter:
    {
        if (!ValidIndex(index) || !mController)
            return 0;
        // Without a string the host only asks whether text can be converted for this parameter.
        if (!ptr)
            return 1;
        const ParamID id = mParamIds[static_cast<std::size_t>(index)];
        std::u16string wide;
        try
        {
            wide = Veloran::Utf8ToWide(std::string(static_cast<const char*>(ptr)));
        }
        catch (const std::exception&)
        {
            return 0;
        }
        ParamValue normalized = 0;
        if (mController->getParamValueByString(id, reinterpret_cast<TChar*>(wide.data()), normalized) != kResultOk)
            return 0;
        SetParameter(index, static_cast<float>(normalized));
        return 1;
    }
    case effSetSampleRate:
        if (opt > 0.0f)
        {
            // The rate may change only while processing is off. SetActive(wasActive) then restarts
            // with the new setup, or does nothing if the effect was off.
            const bool wasActive = mActive;
            SetActive(false);
            mSampleRate = opt;
            SetActive(wasActive);
        }
        return 0;
    case effSetBlockSize:
        // Up to 1048576 frames; other values leave the old size in place. The restart below also
        // resizes the silence and scratch buffers to match.
        if (value > 0 && value <= 1 << 20)
        {
            const bool wasActive = mActive;
            SetActive(false);
            mBlockSize = static_cast<int32>(value);
            SetActive(wasActive);
        }
        return 0;
    case effMainsChanged:
        SetActive(value != 0);
        return 0;
    case effEditGetRect:
        return EditGetRect(static_cast<ERect**>(ptr));
    case effEditOpen:
        return EditOpen(ptr);
    case effEditClose:
        EditClose();
        return 0;
    case effEditIdle:
        // The plug-in's message thread paints; the host's idle calls need nothing.
        return 0;
    case effEditKeyDown:
        // The character, the virtual key (the same codes as VST 3's) and the modifiers.
        return mView && mViewAttached &&
                       mView->onKeyDown(static_cast<char16>(index), static_cast<int16>(value),
                                        static_cast<int16>(opt)) == kResultTrue
                   ? 1
                   : 0;
    case effEditKeyUp:
        return mView && mViewAttached &&
                       mView->onKeyUp(static_cast<char16>(index), static_cast<int16>(value), static_cast<int16>(opt)) ==
                           kResultTrue
                   ? 1
                   : 0;
    case effSetEditKnobMode:
        return 0;
    case effGetChunk:
        return GetChunk(static_cast<void**>(ptr));
    case effSetChunk:
        return SetChunk(ptr, value);
    case effProcessEvents:
        ProcessEvents(static_cast<const VstEvents*>(ptr));
        return 1;
    case effGetPlugCategory:
        return (mEffect.flags & effFlagsIsSynth) ? kPlugCategSynth : kPlugCategEffect;
    case effSetBypass:
        if (mBypassIndex < 0)
            return 0;
        SetParameter(mBypassIndex, value ? 1.0f : 0.0f);
        return 1;
    case effGetEffectName:
        CopyText(static_cast<char*>(ptr), mEffectName, kVstMaxEffectNameLen);
        // A null pointer is tolerated by CopyText and answered with 0.
        return ptr ? 1 : 0;
    case effGetVendorString:
        CopyText(static_cast<char*>(ptr), mVendor, kVstMaxVendorStrLen);
        return ptr ? 1 : 0;
    case effGetProductString:
        CopyText(static_cast<char*>(ptr), mEffectName, kVstMaxProductStrLen);
        return ptr ? 1 : 0;
    case effGetVendorVersion:
        return mEffect.version;
    case effVendorSpecific:
        if (index == kStCA && value == kFUID && ptr)
        {
            // The host must offer room for the 16 bytes of a class id.
            std::memcpy(ptr, mClassId, sizeof(TUID));
            return 1;
        }
        if (index == kStCA && value == kWhee)
            return 0; // no editor to scroll
        return mNksLink ? mNksLink->HandleVendorSpecific(index, value, ptr, opt) : 0;
    case effCanDo:
    {
        if (!ptr)
            return 0;
        const auto* text = static_cast<const char*>(ptr);
        // VST 2 answers: 1 is yes, -1 is no and 0 is don't know. These names are compared without
        // regard to case, the NKS one at the end exactly.
        if (!strcasecmp(text, "receiveVstEvents") || !strcasecmp(text, "receiveVstMidiEvent"))
            return mHasEventInput ? 1 : -1;
        if (!strcasecmp(text, "receiveVstTimeInfo"))
            return 1;
        if (!strcasecmp(text, "sendVstEvents") || !strcasecmp(text, "sendVstMidiEvent") ||
            !strcasecmp(text, "offline") || !strcasecmp(text, "midiProgramNames"))
            return -1;
        if (!strcasecmp(text, "bypass"))
            return mBypassIndex >= 0 ? 1 : -1;
        return std::strcmp(text, "NKSCallbacks") == 0 && mNksLink ? 1 : 0;
    }
    case effGetTailSize:
    {
        if (!mProcessor)
            return 0;
        const uint32 tail = mProcessor->getTailSamples();
        // In VST 2 a tail of 0 means that the question is not supported and 1 means no tail, so
        // the VST 3 value cannot be passed on as it is.
        if (tail == kNoTail)
            return 1;
        // Keeps the result positive in 32 bits; an infinite tail, the largest uint32, becomes
        // 2147483647.
        return static_cast<VstIntPtr>(std::min<uint32>(tail, 0x7FFFFFFF));
    }
    case effGetVstVersion:
        return kVstVersion;
    case effSetProcessPrecision:
        // SetActive always sets up 32-bit samples, so no other precision is accepted.
        return value == kVstProcessPrecision32 ? 1 : 0;
    case effGetNumMidiInputChannels:
        return mHasEventInput ? 16 : 0;
    case effGetNumMidiOutputChannels:
        return 0;
    case effBeginLoadBank:
    case effBeginLoadProgram:
    {
        const auto* info = static_cast<const VstPatchChunkInfo*>(ptr);
        // Turns down a bank or program saved by another plug-in; without any info there is nothing
        // to object to.
        return info && info->pluginUniqueID != mEffect.uniqueID ? -1 : 0;
    }
    case effStartProcess:
    case effStopProcess:
    case effBeginSetProgram:
    case effEndSetProgram:
    default:
        return 0;
    }
}
} // namespace

Vst2::VstInt32 Vst2PackVendorVersion(const char* versionText)
{
    long major = 1, minor = 0, sub = 0, build = 0;
    if (!versionText || std::sscanf(versionText, "%ld.%ld.%ld.%ld", &major, &minor, &sub, &build) < 1)
        major = 1;
    const auto packed = (static_cast<std::uint32_t>(major) << 24) + (static_cast<std::uint32_t>(minor) << 16) +
                        ((static_cast<std::uint32_t>(sub) & 255u) << 8) + (static_cast<std::uint32_t>(build) & 255u);
    return static_cast<Vst2::VstInt32>(packed);
}

// Any unit containing "semitone" becomes "semi" when nksLabels is set; other units are only cut to
// length.
std::string Vst2ParameterLabel(const std::string& units, bool nksLabels)
{
    if (nksLabels && units.find("semitone") != std::string::npos)
        return "semi";
    return units.substr(0, kVstMaxParamStrLen);
}

// A title of more than 32 bytes gives way to the short title if there is one. The result is cut
// either way, as the short title may be too long as well.
std::string Vst2ParameterName(const std::string& title, const std::string& shortTitle)
{
    const std::string& name = title.size() > 32 && !shortTitle.empty() ? shortTitle : title;
    return name.substr(0, 32);
}

Vst2::AEffect* Vst2CreateEffect(Vst2::HostCallback hostCallback, IPluginFactory* factory, const TUID classId,
                                Vst2::VstInt32 uniqueId)
{
    // The host is asked for its version before anything is created, with a null effect because
    // none exists yet. An answer of 0 means that it cannot host the effect.
    if (!hostCallback || hostCallback(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0)
        return nullptr;
    if (!factory)
        return nullptr;
    auto* adapter = new Vst2Adapter(hostCallback);
    try
    {
        if (adapter->Create(factory, classId, uniqueId))
            return adapter->Effect();
    }
    catch (const std::exception&)
    {}
    // Reached when Create answered false or threw. Destroy closes whatever was built and gives
    // back the effect's reference, so the adapter must not be used afterwards.
    adapter->Destroy();
    return nullptr;
}

Vst2::AEffect* Vst2CreateEffect(Vst2::HostCallback hostCallback, IPluginFactory* factory)
{
    return Vst2CreateEffect(hostCallback, factory, kVst2ComponentClassId, kVst2UniqueId);
}

} // namespace Veloran::WrapperLib
