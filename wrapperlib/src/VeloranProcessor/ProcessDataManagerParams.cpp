// The parameter path of the process data manager: edits from the message
// thread and host automation on the audio side into engine packets, and the
// manager's own copy of every part's parameter values.
#include "juceveloranlib/src/Midi/MidiConfigManager.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/ReservedParamIdTable.h"
#include "wrapperlib/src/VeloranProcessor/IProcessController.h"
#include "wrapperlib/src/VeloranProcessor/PlugInHandler.h"
#include "wrapperlib/src/VeloranProcessor/PlugInsManager.h"
#include "wrapperlib/src/VeloranProcessor/ProcessDataManager.h"
#include "wrapperlib/src/VeloranProcessor/ProcessDataManagerLog.h"
#include "wrapperlib/src/VeloranProcessor/ProcessDataManagerPlugins.h"

#include "pluginterfaces/vst/ivstparameterchanges.h"

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <thread>

namespace Veloran::WrapperLib
{
namespace
{
// Controller tables report a missing entry with this value; PrepareSlot turns it into an empty
// optional, so later code tests for presence alone.
constexpr ParamId kUnsetParamId = 0xFFFFFFFFu;
// The product's own instrument, whose descriptions name the all-off controls.
constexpr std::uint32_t kOwnInstrumentId = 84;
// The instrument whose part 0 macros of kind 5 and above drive the other parts.
constexpr std::uint32_t kLayeredInstrumentId = 60;
// Compared with mNbMapping in StoreEngineValue: exactly 1 stores the whole evaluated chain of
// targets, while kinds 2 to 4 store nothing beyond the source value itself.
constexpr std::uint32_t kMacroKindMapping = 1;
// A lower bound, not an exact kind: 5 and above qualify, provided the source lies in part 0 and
// the layered instrument is loaded there.
constexpr std::uint64_t kMacroKindLayered = 5;
// Parts 0 to 2 only: ids from 3,000,000 on name no part.
constexpr std::uint32_t kFirstIdBeyondParts = 3 * kParamIdSlotStride;
// The centre of a relative controller (64 / 127).
constexpr float kRelativeCentre = 0.503937f;
// A chain of inverse twins longer than this is a broken description.
constexpr int kMaxTwinDepth = 4;
// Marks a place of the macro block that could not be written.
constexpr std::uint32_t kUnwrittenIndex = 0xFFFFFFFFu;

// Capacity of one block's parameter list. Queued packets, host points and macro targets share it,
// so each writer checks the room left before it adds.
constexpr std::uint32_t kMaxParameters = ProcessDataArena::kMaxBlockParameters;

// True when the parameter has its own way into an engine. An unbound one can still get there
// through its inverse twin, otherwise it yields no packet.
bool IsBound(const ParameterDescriptor& desc)
{
    return desc.mTransmittedToProcessor;
}

// mReversedLinkMaster holds the parameter id of the twin, with -1 for none. It must be tested
// before the field is cast to a ParamId.
bool HasTwin(const ParameterDescriptor& desc)
{
    return desc.mReversedLinkMaster != -1;
}

// Decides whether a change can drive other parameters: SetUpParams records the points of such a
// source and StoreEngineValue evaluates its destinations.
bool IsMacroSource(const ParameterDescriptor& desc)
{
    return (desc.mMappingFlags & kMappingFlagMappable) != 0;
}

// Host automation expands a macro into target packets only with this flag; a macro moved through a
// MIDI controller is expanded without it.
bool IsDirectMacro(const ParameterDescriptor& desc)
{
    return (desc.mMappingFlags & kMappingFlagMapAssignable) != 0;
}

// Returns a borrowed pointer, since the plugin entry keeps ownership. Null means the slot has no
// active plugin or no handler, and callers have to test for it.
PlugInHandler* ActiveHandler(PlugInsManager& plugins, std::uint32_t slot)
{
    PlugInsManager::Plugin* entry = plugins.GetActivePlugin(slot);
    return entry != nullptr ? entry->mHandler.get() : nullptr;
}

// Spins a 32-bit word from 0 to value with 1 ms sleeps.
void SpinAcquire(std::atomic<std::uint32_t>& word, std::uint32_t value)
{
    for (;;)
    {
        // A failed exchange overwrites expected with the value it found, so it has to be reset to
        // 0 on every round; otherwise the next try could succeed on a word that somebody else
        // holds.
        std::uint32_t expected = 0;
        if (word.compare_exchange_strong(expected, value, std::memory_order_acquire))
            return;
        // The wait has no time limit: it ends when the holder stores 0. The sleep makes this unfit
        // for the audio side.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// The part whose values a processor slot uses: slot 3 lends its buffers to part 0.
std::uint32_t PartOfSlot(std::uint32_t slot)
{
    return slot == ProcessDataArena::kSlots - 1 ? 0 : slot;
}
} // namespace

// ---------------------------------------------------------------------------
// Message thread

void ProcessDataManager::PrepareSlot(std::uint32_t slot)
{
    // Rebuilds the manager's copy of one part's values together with the ids the other methods
    // compare against. The slot beyond the parts has no values of its own and refreshes the ids
    // alone.
    if (mController == nullptr || slot >= kSlots)
        return;
    mArena->MakeSlotResident(slot);
    // Everything is read and allocated first; the blocks' copies are only
    // exchanged while no block can read or write them (other parts' blocks
    // reach this part's values through links and macros).
    SlotValues values;
    bool haveValues = false;
    if (slot < kParts)
    {
        const std::uint32_t instrument =
            mController->GetSlotInstrumentIdInTable(IProcessController::kPrimaryTable, slot);
        // Without an instrument nothing is exchanged: the previous value lists, all-off ids and
        // keyboard base of the slot stay in force.
        if (instrument == 0)
            return;
        haveValues = true;
        const std::size_t vstCount = mController->mInstrumentParamDescProxy.GetNbVstParams(instrument);
        const std::size_t internalCount = mController->mInstrumentParamDescProxy.GetNbInternalParams(instrument);
        // Both lists are zero-filled at full size here, because WriteSlotValue does not grow them
        // later; an index outside them is ignored.
        values.mVstValues.assign(vstCount, 0.0f);
        values.mInternalValues.assign(internalCount, 0u);
        for (std::uint32_t index = 0; index < vstCount; ++index)
            values.mVstValues[index] = mController->GetParamValue(MakeParamId(slot, index, false));
        for (std::uint32_t index = 0; index < internalCount; ++index)
        {
            std::uint64_t size = 0;
            const std::uint8_t* data = nullptr;
            bool mark = false;
            mController->GetParamData(MakeParamId(slot, index, true), size, data, mark);
            // Only data of exactly four bytes fits the word list. Anything else, such as a string
            // or a larger blob, leaves the entry at 0.
            if (data != nullptr && size == sizeof(std::uint32_t))
                std::memcpy(&values.mInternalValues[index], data, sizeof(std::uint32_t));
        }
    }

    const auto& proxy = mController->mInstrumentParamDescProxy;
    // The all-off ids are looked up in the own instrument whatever the slot has loaded, and they
    // are refreshed on every call that gets this far.
    const std::optional<ParamId> allSoundsOff = proxy.GetParamIdFromName(kOwnInstrumentId, "VST3_CtrlAllSoundsOff");
    const std::optional<ParamId> allNotesOff = proxy.GetParamIdFromName(kOwnInstrumentId, "VST3_CtrlAllNotesOff");
    std::optional<ParamId> keyboardBase;
    if (slot < kParts)
    {
        // The id of the part's first key. The ids that follow it, kNotes in all, are read as keys
        // by PushParamDataFromProcessorNotify.
        keyboardBase =
            mController->GetGeneralParamIdInTable(mController->GetCurrentTable(), slot, kGeneralKeyboardNote1);
        if (keyboardBase && *keyboardBase == kUnsetParamId)
            keyboardBase.reset();
    }

    // The swap exchanges the lists' buffers without copying values, so the blocks are held
    // briefly; allocation came before and freeing follows when values goes out of scope.
    WithBlocksHeld([&] {
        if (haveValues)
            std::swap(mSlotValues[slot], values);
        mAllSoundsOffParam = allSoundsOff;
        mAllNotesOffParam = allNotesOff;
        mKeyboardBase[slot] = keyboardBase;
    });
    // The previous lists go here, on the message thread.
}

// Runs change while holding the process lock of each part that this call could take, and then
// releases exactly those. Without a plugins manager change runs at once with no lock.
void ProcessDataManager::WithBlocksHeld(const std::function<void()>& change)
{
    PlugInsManager* plugins = mPlugins.load(std::memory_order_acquire);
    // Remembers which locks were taken here. A skipped part keeps a null entry, because storing 0
    // into its lock would end the hold of whoever set it to 2.
    std::array<std::atomic<std::uint32_t>*, kParts> taken{};
    if (plugins != nullptr)
    {
        for (std::uint32_t part = 0; part < kParts; ++part)
        {
            std::atomic<std::uint32_t>* lock = ProcessDataPlugins::GetProcessLock(*plugins, part);
            std::atomic<std::uint8_t>* request = ProcessDataPlugins::GetProcessRequest(*plugins, part);
            // 2: the message thread holds the part already (a preset being
            // applied); the audio side stays out of it meanwhile.
            if (lock == nullptr || lock->load(std::memory_order_acquire) == 2)
                continue;
            // The request is raised before the wait and lowered once the lock is held, so it
            // stands at 1 for the length of this wait.
            if (request != nullptr)
                request->store(1, std::memory_order_release);
            SpinAcquire(*lock, 2);
            if (request != nullptr)
                request->store(0, std::memory_order_release);
            taken[part] = lock;
        }
    }
    change();
    // The release store pairs with the acquire of the next holder, which therefore sees everything
    // change() wrote.
    for (std::atomic<std::uint32_t>* lock : taken)
        if (lock != nullptr)
            lock->store(0, std::memory_order_release);
}

// Sends one edited value towards the engine of its slot: straight into the handler if the engine
// is idle, otherwise through the slot's queue for the next block. Key parameters become MIDI
// events instead. False means the value was refused or lost; an unbound parameter that is no key
// is merely logged and still returns true.
bool ProcessDataManager::PushParamDataFromProcessorNotify(ParamId id, const void* bytes, std::uint64_t size,
                                                          PlugInsManager& plugins)
{
    if (!IsSetUp() || mController == nullptr)
    {
        PDM_LOG("message", kLogError, "PushParamDataFromProcessorNotify",
                "you need to call setup first to use the base processor ptr");
        return false;
    }
    std::uint32_t slot = 0;
    if (!mController->mInstrumentParamDescProxy.GetSlotIdFromParamId(id, slot))
    {
        PDM_LOG("internal", kLogError, "PushParamDataFromProcessorNotify", "out of range param id ", id, "\n",
                "[LOG] ## ", "slot_id", " = ", slot);
        return false;
    }
    const ParameterDescriptor& desc = mController->GetParamDescriptor(id);
    // An empty name is how the controller's descriptor lookup shows an unknown id; SetUpParams
    // tests it the same way.
    if (desc.mName.empty())
    {
        PDM_LOG("internal", kLogError, "PushParamDataFromProcessorNotify",
                "message could not be delivered because descriptor does not exist for param ", desc.mName);
        return false;
    }
    // A float value needs its four bytes; fewer would be read past the caller's buffer.
    float floatValue = 0.0f;
    const bool hasFloat = bytes != nullptr && size >= sizeof(float);
    if (hasFloat)
        std::memcpy(&floatValue, bytes, sizeof(float));
    // The MIDI channel is noted here in addition to the normal handling below, which still runs
    // for it. Relaxed order is enough for a single value that publishes no other data.
    if (hasFloat && mMidiChannelParam && id == *mMidiChannelParam)
        mMidiChannelValue.store(floatValue, std::memory_order_relaxed);

    if (!IsBound(desc))
    {
        const std::optional<ParamId> base = slot < kSlots ? mKeyboardBase[slot] : std::nullopt;
        // The comparison comes before the subtraction because ids are unsigned and a smaller id
        // would wrap. With a base of 500, id 560 gives note 60.
        if (base && id >= *base && id - *base < kNotes)
        {
            Processor::MidiEvent event;
            // A message without four bytes leaves floatValue at 0.0. Velocity byte 0 selects
            // note-off (0x80) and any other note-on (0x90), both on the first MIDI channel.
            const std::uint8_t velocity = ToMidiByte(floatValue);
            event.mStatus = velocity != 0 ? 0x90 : 0x80;
            event.mData1 = static_cast<std::uint8_t>(id - *base);
            event.mData2 = velocity;
            event.mSampleOffset = 0;
            event.mLength = 3;
            // Part 0's keyboard plays every slot's engine.
            const std::uint32_t first = slot == 0 ? 0 : slot;
            // Slot 0 gives the range 0 to kSlots, so every queue gets the event; slot 2 gives 2 to
            // 3, its own queue alone.
            const std::uint32_t last = slot == 0 ? kSlots : slot + 1;
            for (std::uint32_t target = first; target < last; ++target)
            {
                // A full queue is counted as a drop for that target; the other targets still get
                // the event and the call still returns true.
                if (!mArena->mMidiInputQueue[target].Push(event))
                    CountDrop(target);
            }
        }
        else
        {
            PDM_LOG("internal", kLogInfo, "PushParamDataFromProcessorNotify",
                    "this message is not handled yet for param ", desc.mName);
        }
        return true;
    }

    const bool isFloat = desc.mDefaultValue.IsFloat();
    const bool variableSize = (desc.mFlags & kParamFlagVariableSize) != 0;
    // Three cases are refused: more bytes than the default value has, unless the parameter is of
    // variable size; a float with fewer than four bytes; and a null pointer with a size. A null
    // pointer with size 0 passes for data parameters and stands for empty data.
    if ((size > desc.mDefaultValue.GetSize() && !variableSize) || (isFloat && !hasFloat) ||
        (bytes == nullptr && size != 0))
    {
        PDM_LOG("internal", kLogError, "PushParamDataFromProcessorNotify",
                "message and data size are not coherent for param ", desc.mName);
        return false;
    }
    // From here on slot indexes the queues and the locks, so it must be below kSlots.
    if (slot >= kSlots)
    {
        PDM_LOG("process", kLogError, "PushParamDataFromProcessorNotify", "Slot id not defined ", slot);
        return false;
    }

    PlugInHandler* handler = ActiveHandler(plugins, slot);
    std::atomic<std::uint32_t>& processLock = plugins.GetSlotLocks(slot).mProcessLock;
    // The direct hand-over needs the engine to be idle: the flag alone does
    // not prove that no block runs, the slot's lock word does. Older queued
    // values of the slot must reach the engine first, so a non-empty queue
    // also sends this value the queued way.
    auto tryLockForDirect = [&](bool queueEmpty) {
        if (mController->IsProcessCalled() || !queueEmpty)
            return false;
        std::uint32_t expected = 0;
        // One attempt without waiting: if the word is not 0 the value takes the queue. On success
        // the caller holds the lock with the message thread's mark 2 and has to store 0 after the
        // engine call.
        return processLock.compare_exchange_strong(expected, 2, std::memory_order_acq_rel);
    };

    if (isFloat)
    {
        Processor::ParameterPacket packet;
        // The handler builds the packet, and both routes below use the same one. Without a handler
        // a float therefore fails, while a data value can still be queued.
        if (handler == nullptr || !handler->CreateParameterPacket(desc, floatValue, packet))
        {
            PDM_LOG("message", kLogError, "PushParamDataFromProcessorNotify",
                    "Veloran::WrapperLib::ProcessDataManager::PushParamDataFromProcessorNotify",
                    " CreateParamPacket failed for param ", desc.mName);
            return false;
        }
        PDM_LOG("parameters", kLogInfo, "PushParamDataFromProcessorNotify", "Controller::pushToProcessQueue (",
                desc.mName, ") ", packet.mValue);
        if (tryLockForDirect(mArena->mParamInputQueue[slot].IsEmpty()))
        {
            const bool result = handler->SetParameter(packet.mIndex, packet.mValue);
            // Released whatever SetParameter reported; a word left at 2 would keep later edits off
            // the direct route and stall anyone spinning for the lock.
            processLock.store(0, std::memory_order_release);
            return result;
        }
        PDM_LOG("message", kLogDebug, "PushParamDataFromProcessorNotify", " Push on param queue ", desc.mName, " = ",
                packet.mValue);
        // An edit from the message thread has no position inside a block, so it applies at the
        // start of the block that pops it.
        packet.mSampleOffset = 0;
        if (!mArena->mParamInputQueue[slot].Push(packet))
        {
            PDM_LOG("message", kLogError, "PushParamDataFromProcessorNotify",
                    " Push failed in mParamInputQueue for param ", desc.mName);
            return false;
        }
        return true;
    }

    PDM_LOG("parameters", kLogInfo, "PushParamDataFromProcessorNotify", "Controller::pushToProcessQueue Data (",
            desc.mName, ")");
    // The handler takes a 32-bit size, so a larger one is refused here and the cast further down
    // loses nothing.
    if (desc.mEngineParamIndex < 0 || size > std::numeric_limits<std::uint32_t>::max())
    {
        PDM_LOG("message", kLogError, "PushParamDataFromProcessorNotify",
                "Veloran::WrapperLib::ProcessDataManager::PushParamDataFromProcessorNotify",
                " CreateParamPacket failed for param ", desc.mName);
        return false;
    }
    const auto engineIndex = static_cast<std::uint32_t>(desc.mEngineParamIndex);
    if (handler != nullptr && tryLockForDirect(mArena->mMessageInputQueue[slot].IsEmpty()))
    {
        std::uint32_t offered = static_cast<std::uint32_t>(size);
        const bool result = handler->SetParameterData(engineIndex, bytes, offered);
        processLock.store(0, std::memory_order_release);
        return result;
    }
    // The queue outlives this call, so the bytes are copied into a block of their own. At least
    // one byte is requested because malloc(0) may return null, which would look like a failed
    // allocation.
    void* block = std::malloc(size != 0 ? size : 1);
    if (block == nullptr)
        return false;
    if (size != 0)
        std::memcpy(block, bytes, size);
    PDM_LOG("message", kLogDebug, "PushParamDataFromProcessorNotify", " Push on message queue ", desc.mName,
            " : data ");
    Processor::DataPacket packet;
    packet.mIndex = engineIndex;
    packet.mSize = size;
    packet.mData = block;
    if (!mArena->mMessageInputQueue[slot].Push(packet))
    {
        PDM_LOG("message", kLogError, "PushParamDataFromProcessorNotify",
                " Push failed in mMessageInputQueue for param ", desc.mName);
        // The packet takes the block along only if the push succeeds; after a failed push it still
        // belongs to this call and is freed here.
        std::free(block);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Audio side

namespace
{
// The stored value of a parameter in a part's copy; 0 when it has none.
float ReadSlotValue(const ProcessDataManager::SlotValues* values, ParamId id)
{
    if (values == nullptr)
        return 0.0f;
    // The index counts within the part and the kind of parameter, so host and internal parameters
    // each address their own list.
    const std::uint32_t index = GetParamIdIndex(id);
    if (IsInternalParamId(id))
        return index < values->mInternalValues.size() ? std::bit_cast<float>(values->mInternalValues[index]) : 0.0f;
    return index < values->mVstValues.size() ? values->mVstValues[index] : 0.0f;
}

// Mirrors ReadSlotValue. A null part or an index outside the list is ignored and the lists do not
// grow, so nothing is allocated on the audio side.
void WriteSlotValue(ProcessDataManager::SlotValues* values, ParamId id, float value)
{
    if (values == nullptr)
        return;
    const std::uint32_t index = GetParamIdIndex(id);
    if (IsInternalParamId(id))
    {
        if (index < values->mInternalValues.size())
            values->mInternalValues[index] = std::bit_cast<std::uint32_t>(value);
    }
    else if (index < values->mVstValues.size())
        values->mVstValues[index] = value;
}
} // namespace

// Fills the record for one slot's block: queued data, queued parameters, deferred parameters, then
// the host's changes with their linked and macro followers. The counts in record are continued,
// not reset. An unknown or unconnected parameter makes the result false, but the remaining changes
// are still handled.
bool ProcessDataManager::SetUpParams(Steinberg::Vst::IParameterChanges* changes, Processor::EngineProcessData& record,
                                     std::uint32_t slot, PlugInsManager& plugins)
{
    if (slot >= kSlots)
        return false;
    ProcessDataArena::SlotBlockBuffers& block = mArena->mBlocks[slot];
    record.mData = block.mData;
    // The room is tested before Pop, so with a full list the packet stays in its queue for a later
    // block instead of being taken out and lost.
    while (record.mDataCount < ProcessDataArena::kMaxBlockData &&
           mArena->mMessageInputQueue[slot].Pop(block.mData[record.mDataCount]))
        ++record.mDataCount;
    record.mParameters = block.mParameters;
    while (record.mParameterCount < kMaxParameters &&
           mArena->mParamInputQueue[slot].Pop(block.mParameters[record.mParameterCount]))
        ++record.mParameterCount;
    // Deferred packets wait until the input queue is drained. If the list filled up first, they
    // stay queued for a later block.
    if (mArena->mParamInputQueue[slot].IsEmpty())
    {
        while (record.mParameterCount < kMaxParameters &&
               mArena->mDeferredParamQueue[slot].Pop(block.mParameters[record.mParameterCount]))
            ++record.mParameterCount;
    }

    // No host changes is a success: the queued packets are already in the record.
    if (changes == nullptr)
        return true;
    const Steinberg::int32 changeCount = changes->getParameterCount();
    if (changeCount <= 0)
        return true;
    if (mController == nullptr)
        return false;

    ParamMappingMgr* mapping = mController->GetParamMappingMgr();
    // While this is false, linked ids are not collected and steps h and i are skipped; the changed
    // parameter itself still reaches the engine and the copy.
    const bool macroPathOpen = mapping != nullptr && !mapping->IsAnySlotSelected();
    // One copy of the mapping bases for the whole block, let go at its end.
    struct ReleaseAtEnd
    {
        MappingBaseSnapshot& mBases;
        ~ReleaseAtEnd() { mBases.Release(); }
    } release{mBlockBases};
    if (mapping != nullptr)
        mapping->CopyBaseValues(mBlockBases);
    JuceVeloranLib::MidiConfigManager* midiConfig = mController->GetMidiConfigManager();
    const std::uint32_t firstHelper =
        mController->mInstrumentParamDescProxy.GetFirstMIDICCHelperIndex(mController->GetSlotInstrumentId(0));
    // Either transport structure may carry the offline mark, so both are asked.
    const bool offline = record.mTransport.mOffline != 0 || record.mTransport_V3.mOffline != 0;
    const std::uint32_t part = PartOfSlot(slot);

    // The active processor is looked up at the first bound change and then reused for the block.
    // With no active plugin it stays -1, and parameters of a real processor are passed over.
    bool activeKnown = false;
    std::int32_t activeProcessor = -1;
    bool result = true;

    for (Steinberg::int32 changeIndex = 0; changeIndex < changeCount; ++changeIndex)
    {
        Steinberg::Vst::IParamValueQueue* queue = changes->getParameterData(changeIndex);
        if (queue == nullptr)
            continue;
        const Steinberg::int32 pointCount = queue->getPointCount();
        if (pointCount <= 0)
            continue;
        ParamId id = queue->getParameterId();

        // a. MIDI controller helpers become their assigned parameter.
        bool fromMidi = false;
        std::int32_t controller = 0;
        std::int32_t channel = 0;
        std::int32_t assignedId = -1;
        float minimum = 0.0f;
        float maximum = 1.0f;
        bool relative = false;
        std::int32_t mode = 0;
        if (IsSetUp() && InstrumentParamDescProxy::IsMIDICCHelperParam(firstHelper, id))
        {
            // Helper ids run channel by channel. With N controllers per channel, offset N + 7
            // gives channel 1 and controller 7, both counted from 0.
            const std::uint32_t offset = id - firstHelper;
            channel =
                static_cast<std::int32_t>(offset / JuceVeloranLib::MidiAssignmentConfig::kNbControllersPerChannel);
            controller =
                static_cast<std::int32_t>(offset % JuceVeloranLib::MidiAssignmentConfig::kNbControllersPerChannel);
            if (midiConfig != nullptr)
                midiConfig->GetMIDIAssignment(controller, channel, assignedId, minimum, maximum, relative, mode, true);
            // A controller without an assignment has nothing to drive; its change is dropped
            // without making the result false.
            if (assignedId == -1)
                continue;
            // An offline render turns takeover modes 1 and 2 into mode 0. Mode 3 is kept because
            // it selects the encoder path below.
            if (offline && (mode == 1 || mode == 2))
                mode = 0;
            // From here on id names the assigned parameter, so the descriptor, the all-off test,
            // the links and the macros all work on the target, not on the helper.
            id = static_cast<ParamId>(assignedId);
            fromMidi = true;
        }

        // b. and c. Is this parameter for this slot's engine?
        const ParameterDescriptor& desc = mController->GetParamDescriptor(id);
        if (desc.mName.empty())
        {
            PDM_LOG("process", kLogError, "SetUpParams", "error paramid unknown");
            result = false;
            continue;
        }
        // A bound parameter is taken by the slot whose active processor matches. An unbound one
        // without a processor is left to slot 0, so it is not handled again for every other slot.
        if (IsBound(desc))
        {
            if (!activeKnown)
            {
                activeKnown = true;
                if (PlugInsManager::Plugin* entry = plugins.GetActivePlugin(slot))
                    activeProcessor = entry->mId;
                else
                    PDM_LOG("process", kLogError, "SetUpParams", "invalid processor slot id");
            }
            if (desc.mProcessorId != activeProcessor)
                continue;
            if (desc.mEngineParamIndex == -1)
            {
                PDM_LOG("process", kLogError, "SetUpParams", "can't forward parameter ", desc.mName,
                        " as it was not connected to a processor param");
                result = false;
                continue;
            }
        }
        else if (desc.mProcessorId == -1 && slot != 0)
            continue;

        // d. What follows this change.
        mRecordedPoints.clear();
        // Clearing keeps the capacity of these lists, so collecting points for the next change
        // needs no new memory as long as they stay within it.
        mLinkedIds.clear();
        mMacroTargets.Clear();
        if (macroPathOpen)
            mController->GetLinkedParams(id, mLinkedIds);
        // Points are kept only when something follows them: a macro source for step i or linked
        // parameters for step h.
        const bool recording = mapping != nullptr && (IsMacroSource(desc) || !mLinkedIds.empty());
        auto record_point = [&](float value, std::int32_t offset) {
            // Within the reserved room only: a longer queue of one parameter
            // still reaches the engine, its followers get the first points.
            if (recording && mRecordedPoints.size() < mRecordedPoints.capacity())
                mRecordedPoints.emplace_back(value, offset);
        };
        const bool allOff =
            (mAllNotesOffParam && id == *mAllNotesOffParam) || (mAllSoundsOffParam && id == *mAllSoundsOffParam);
        // The copy is chosen by the parameter's own part, which can differ from the slot being
        // processed.
        SlotValues* targetValues = GetSlotValues(GetParamIdSlot(id));

        // e. to g. Every point of the change.
        for (Steinberg::int32 pointIndex = 0; pointIndex < pointCount; ++pointIndex)
        {
            Steinberg::int32 offset = 0;
            Steinberg::Vst::ParamValue hostValue = 0.0;
            if (queue->getPoint(pointIndex, offset, hostValue) != Steinberg::kResultOk)
            {
                PDM_LOG("process", kLogError, "SetUpParams", "error when reading event");
                continue;
            }
            const auto value = static_cast<float>(hostValue);
            float v = value;
            if (fromMidi)
            {
                // Scales the controller into its assigned range. With 0.2 to 0.8 a value of 0.5
                // gives 0.5; with an inverted range of 1 to 0 a value of 0.25 gives 0.75.
                v = minimum + (maximum - minimum) * value;
                constexpr std::int32_t kPath = JuceVeloranLib::MidiConfigManager::kAudioPath;
                // Mode 3 passes v as input and output, so the decoded value replaces the scaled
                // one before the branches below use it.
                if (mode == 3 && midiConfig != nullptr)
                    midiConfig->ApplyTakeover(kPath, controller, channel, v, 3, v);
                if (!relative)
                {
                    if (mode != 3)
                    {
                        // Goes in as the value the engine has now and comes back as the one to
                        // use. If the takeover refuses the point, it is neither queued nor
                        // recorded nor stored.
                        float current = ReadSlotValue(targetValues, id);
                        if (midiConfig == nullptr ||
                            !midiConfig->ApplyTakeover(kPath, controller, channel, v, mode, current))
                            continue;
                        v = current;
                    }
                }
                else
                {
                    // An encoder's decoded value is centred like a relative controller's
                    // (as on the edit path).
                    const float step = (mode == 3 ? v : value) - kRelativeCentre;
                    // The limits are sorted because std::clamp requires low not to exceed high,
                    // and an inverted range has minimum above maximum.
                    const float low = std::min(minimum, maximum);
                    const float high = std::max(minimum, maximum);
                    // With range 0 to 1, a stored 0.4 and controller value 65/127 (0.511811), the
                    // step is 0.007874 and the result 0.407874. The signed range makes an inverted
                    // assignment turn the other way.
                    v = std::clamp(ReadSlotValue(targetValues, id) + step * (maximum - minimum), low, high);
                }
            }
            if (allOff)
            {
                // The engine sees a pulse at this offset.
                record_point(1.0f, offset);
                // Two packets share this offset, 1 here and 0 below, so their order in the list
                // makes the pulse. The copy ends at 0 whatever value the host sent.
                AddParameterPacketOnAudioEngineQueue(record, plugins, id, 1.0f, offset, false);
                v = 0.0f;
            }
            // The copy is updated point by point through StoreEngineValue below, so a relative
            // controller's next point in the same block adds to this one instead of starting from
            // the block's first value.
            record_point(v, offset);
            AddParameterPacketOnAudioEngineQueue(record, plugins, id, v, offset, false);
            StoreEngineValue(id, v, &mBlockBases, mStoredTargets);
        }

        // h. Linked parameters follow every recorded point, in the next block.
        if (macroPathOpen)
        {
            for (const ParamId linked : mLinkedIds)
            {
                for (const auto& [value, offset] : mRecordedPoints)
                {
                    // The packet goes into the deferred queue of the linked parameter's part and
                    // keeps its sample offset, while the copy takes the new value at once.
                    AddParameterPacketOnAudioEngineQueue(record, plugins, linked, value, offset, true);
                    StoreEngineValue(linked, value, &mBlockBases, mStoredTargets);
                }
            }
        }

        // i. Macro targets of this part, one packet per (point, target).
        if (!macroPathOpen || !IsMacroSource(desc) || !(IsDirectMacro(desc) || fromMidi) || mRecordedPoints.empty())
            continue;
        PlugInHandler* handler = ActiveHandler(plugins, part);
        // The macro's destinations, the destinations they drive in turn and so
        // on (the manager cuts the chain after a fixed number of hops), of this
        // part and reaching an engine.
        auto expand = [&](float value) {
            // The output list is a reused member, so each call replaces the targets of the point
            // before it.
            mMacroTargets.Clear();
            mapping->ComputeMacroDestinations(id, value, EngineValues(), mMacroTargets, mBlockBases);
            KeepEngineTargets(mMacroTargets, part);
        };
        // The first point fixes how many targets the macro has, and thereby how much room all its
        // points need.
        expand(mRecordedPoints.front().first);
        const std::size_t pairs = mRecordedPoints.size();
        const std::size_t targets = mMacroTargets.mCount;
        if (targets == 0)
            continue;
        // All or nothing: 3 points with 4 targets need 12 places, and with 10 left the whole
        // expansion is skipped rather than cut off in the middle.
        if (pairs * targets > kMaxParameters - record.mParameterCount)
        {
            PDM_LOG("process", kLogError, "SetUpParams", "too many param messages in input, overflow, mappable param ",
                    desc.mName, " ignored");
            continue;
        }
        const std::uint32_t base = record.mParameterCount;
        Processor::ParameterPacket* packets = record.mParameters;
        // Marks the whole reserved range first, because a place stays empty when a later point
        // yields fewer targets or a packet cannot be built.
        for (std::size_t place = 0; place < pairs * targets; ++place)
            packets[base + place].mIndex = kUnwrittenIndex;
        for (std::size_t i = 0; i < pairs; ++i)
        {
            if (i > 0)
                expand(mRecordedPoints[i].first);
            // Another point may yield a different number of targets. The smaller count keeps the
            // writes within the range sized by the first point.
            const std::size_t count = std::min(targets, mMacroTargets.mCount);
            for (std::size_t j = 0; j < count; ++j)
            {
                ParamId targetId = mMacroTargets.mValues[j].first;
                float targetValue = mMacroTargets.mValues[j].second;
                const ParameterDescriptor* targetDesc = &mController->GetParamDescriptor(targetId);
                // KeepEngineTargets lets an unbound target through only if it has a twin. The twin
                // takes the inverse, so 0.3 becomes 0.7; if it is unbound as well, the target is
                // skipped below.
                if (!IsBound(*targetDesc))
                {
                    targetId = static_cast<ParamId>(targetDesc->mReversedLinkMaster);
                    targetValue = 1.0f - targetValue;
                    targetDesc = &mController->GetParamDescriptor(targetId);
                }
                // Only the last point is stored, as the copy has to hold the value with which the
                // block ends.
                if (i + 1 == pairs)
                    WriteSlotValue(GetSlotValues(GetParamIdSlot(targetId)), targetId, targetValue);
                Processor::ParameterPacket packet;
                if (handler == nullptr || !IsBound(*targetDesc) ||
                    !handler->CreateParameterPacket(*targetDesc, targetValue, packet))
                    continue;
                packet.mSampleOffset = mRecordedPoints[i].second;
                // The places are grouped by target, with its points in order: with 3 points, point
                // 2 of target 1 lands at 1 * 3 + 2 = 5.
                packets[base + j * pairs + i] = packet;
            }
        }
        // Only written places reach the engine, in their order.
        std::uint32_t written = base;
        for (std::size_t place = 0; place < pairs * targets; ++place)
        {
            // Closing the gaps in place works because written never runs ahead of the place being
            // read, so no unread packet is overwritten.
            if (packets[base + place].mIndex != kUnwrittenIndex)
                packets[written++] = packets[base + place];
        }
        record.mParameterCount = written;
    }
    return result;
}

// Builds views of the parts' host value lists without copying them. The pointers hold only until
// PrepareSlot swaps a list, so they are built afresh for every evaluation and not kept.
EngineValueArrays ProcessDataManager::EngineValues() const
{
    // Internal values are kept as words; the evaluation falls back on the
    // values it was built with for those.
    EngineValueArrays arrays;
    for (std::uint32_t part = 0; part < kParts && part < kSlotCount; ++part)
    {
        arrays.mHost[part] = mSlotValues[part].mVstValues.data();
        arrays.mHostCount[part] = mSlotValues[part].mVstValues.size();
    }
    return arrays;
}

// Reduces the list in place to the targets that lie in this part and can reach an engine, directly
// or through a twin, with each target appearing once.
void ProcessDataManager::KeepEngineTargets(MappingOutput& targets, std::uint32_t part)
{
    std::size_t kept = 0;
    for (std::size_t i = 0; i < targets.mCount; ++i)
    {
        // A copy, not a reference, since the kept entries are written into the same array.
        const auto [target, value] = targets.mValues[i];
        if (GetParamIdSlot(target) != part)
            continue;
        const ParameterDescriptor& desc = mController->GetParamDescriptor(target);
        if (!IsBound(desc) && !HasTwin(desc))
            continue;
        // A destination reached along two paths gets one packet per point,
        // with its last value.
        std::size_t same = 0;
        while (same < kept && targets.mValues[same].first != target)
            ++same;
        // The first position is kept with the last value: A 0.2, B 0.5, A 0.6 becomes A 0.6, B
        // 0.5.
        if (same < kept)
            targets.mValues[same].second = value;
        else
            targets.mValues[kept++] = {target, value};
    }
    targets.mCount = kept;
}

// Resolves the parameter to a bound one, lets the handler of that parameter's own slot build the
// packet, and puts it into the record or into that slot's deferred queue. False means that nothing
// was queued and no twin was involved.
bool ProcessDataManager::AddParameterPacketOnAudioEngineQueue(Processor::EngineProcessData& record,
                                                              PlugInsManager& plugins, ParamId id, float value,
                                                              std::int32_t sampleOffset, bool deferred)
{
    if (mController == nullptr)
        return false;
    const ParameterDescriptor* desc = &mController->GetParamDescriptor(id);
    // An unbound parameter with an inverse twin reaches the engine as the
    // twin taking 1 - value, and counts as queued whatever becomes of it.
    bool viaTwin = false;
    // Each hop inverts the value again: 0.3 becomes 0.7 after one twin and 0.3 after two. The
    // depth limit ends a chain whose twins point back at each other.
    for (int depth = 0; !IsBound(*desc); ++depth)
    {
        if (!HasTwin(*desc) || depth >= kMaxTwinDepth)
            return viaTwin;
        id = static_cast<ParamId>(desc->mReversedLinkMaster);
        value = 1.0f - value;
        desc = &mController->GetParamDescriptor(id);
        viaTwin = true;
    }
    if (record.mParameterCount >= kMaxParameters)
    {
        PDM_LOG("process", kLogError, "AddParameterPacketOnAudioEngineQueue",
                "too many param messages in input, overflow, param ", desc->mName, " ignored");
        return viaTwin;
    }
    std::uint32_t slot = 0;
    PlugInHandler* handler = nullptr;
    Processor::ParameterPacket packet;
    // The order of the tests matters: the slot has to be known before its handler is fetched, and
    // the handler has to exist before it builds the packet.
    if (!mController->mInstrumentParamDescProxy.GetSlotIdFromParamId(id, slot) ||
        (handler = ActiveHandler(plugins, slot)) == nullptr || !handler->CreateParameterPacket(*desc, value, packet))
    {
        PDM_LOG("parameters", kLogError, "AddParameterPacketOnAudioEngineQueue",
                "Failed to CreateParameterPacket for param : ", desc->mName);
        return viaTwin;
    }
    packet.mSampleOffset = sampleOffset;
    // The block list the record points at belongs to one part; a packet for
    // another part's engine waits in that part's deferred queue instead of
    // landing in a list that engine does not read.
    const bool recordIsPartsList = record.mParameters == mArena->mBlocks[slot].mParameters ||
                                   (slot == 0 && record.mParameters == mArena->mBlocks[kSlots - 1].mParameters);
    // For example, a packet for part 2 met while slot 0's list is being filled goes to deferred
    // queue 2, which part 2's own SetUpParams empties. Slot 3's list counts as part 0's.
    if (deferred || !recordIsPartsList)
    {
        // A full deferred queue loses the packet; the drop is counted for the target slot and the
        // caller still gets true.
        if (!mArena->mDeferredParamQueue[slot].Push(packet))
            CountDrop(slot);
        return true;
    }
    record.mParameters[record.mParameterCount] = packet;
    ++record.mParameterCount;
    return true;
}

// The component's copy of the engine values lives here, where the audio side
// reaches it without going through the component: the value lists and the
// fixed-size outputs of the mapping evaluation are members of the manager.
void ProcessDataManager::StoreEngineValue(ParamId id, float value)
{
    // Uses an output list of its own, because the audio side fills mStoredTargets during a block.
    // No block snapshot exists here, so null selects the evaluation without one.
    StoreEngineValue(id, value, nullptr, mMessageStoredTargets);
}

// Updates the manager's copy and queues no packets. The value itself is stored first, even without
// a controller; for a mappable source the values it drives are then evaluated and stored as well.
void ProcessDataManager::StoreEngineValue(ParamId id, float value, MappingBaseSnapshot* bases, MappingOutput& out)
{
    const std::uint32_t part = GetParamIdSlot(id);
    // Written before any evaluation, so the value lists handed to the mapping already contain the
    // new source value.
    WriteSlotValue(GetSlotValues(part), id, value);
    if (mController == nullptr)
        return;
    ParamMappingMgr* mapping = mController->GetParamMappingMgr();
    if (mapping == nullptr)
        return;
    const ParameterDescriptor& desc = mController->GetParamDescriptor(id);
    if (!IsMacroSource(desc))
        return;

    const auto evaluate = [&] {
        // The output list is reused between calls, so leftovers of the previous source have to go
        // before the new targets are added.
        out.Clear();
        return bases != nullptr ? mapping->ComputeMacroDestinations(id, value, EngineValues(), out, *bases)
                                : mapping->ComputeMacroDestinations(id, value, EngineValues(), out);
    };
    // A single mappable parameter: its target (and what that drives) follow
    // from the chained evaluation, with this value for the source.
    if (desc.mNbMapping == kMacroKindMapping)
    {
        if (!evaluate())
            return;
        for (std::size_t i = 0; i < out.mCount; ++i)
        {
            const auto& [target, targetValue] = out.mValues[i];
            // The internal flag is masked off first, since it would make every internal id look
            // too large. Id 2,000,005 lies in part 2 and is stored; 3,000,005 is skipped.
            if ((target & ~kInternalParamIdFlag) >= kFirstIdBeyondParts)
                continue;
            WriteSlotValue(GetSlotValues(GetParamIdSlot(target)), target, targetValue);
        }
        return;
    }

    // The id without its flag must lie below one slot stride, which means part 0. The instrument
    // lookup comes last, so it is made only for sources that pass the two cheaper tests.
    if ((id & ~kInternalParamIdFlag) >= kParamIdSlotStride || desc.mNbMapping < kMacroKindLayered ||
        mController->GetSlotInstrumentIdInTable(mController->GetCurrentTable(), 0) != kLayeredInstrumentId)
        return;
    evaluate();
    for (std::size_t i = 0; i < out.mCount; ++i)
    {
        const auto& [target, targetValue] = out.mValues[i];
        const std::uint32_t targetPart = GetParamIdSlot(target);
        // This branch carries values from part 0 to the other parts; targets in part 0 itself are
        // left as they are.
        if (targetPart == 0 || targetPart >= kParts)
            continue;
        const ParameterDescriptor& targetDesc = mController->GetParamDescriptor(target);
        // Among the targets in the other parts, only those that are macro sources of a kind above
        // 1 are stored; single mappings and plain parameters are passed over.
        if (targetDesc.mNbMapping > kMacroKindMapping && IsMacroSource(targetDesc))
            WriteSlotValue(GetSlotValues(targetPart), target, targetValue);
    }
}
} // namespace Veloran::WrapperLib
