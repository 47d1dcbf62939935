/*
 * Carries audio buffers, parameters, messages and feedback samples between the host, the engine
 * and the message thread. For each block, the set-up points the engine's record at host buffers
 * and at the slot's storage in one large arena, and the tear-down turns what the engine left there
 * into queue entries. A timer drains those queues on the message thread, hands the edits to the
 * controller and frees the memory that the audio side must not free itself. SetUp has to come
 * before any block. Queues that fill up lead to counted drops instead of waiting, and flushing a
 * slot while engines may run goes through the process lock.
 */
#include "wrapperlib/src/VeloranProcessor/ProcessDataManager.h"

#include "basictools/RealtimeLog.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/ParamValue.h"
#include "wrapperlib/src/Params/ReservedParamIdTable.h"
#include "wrapperlib/src/VeloranProcessor/IProcessController.h"
#include "wrapperlib/src/VeloranProcessor/PlugInHandler.h"
#include "wrapperlib/src/VeloranProcessor/ProcessDataManagerLog.h"
#include "wrapperlib/src/VeloranProcessor/ProcessDataManagerPlugins.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <thread>

namespace Veloran::WrapperLib
{
namespace
{
constexpr const char* kWrongThreadText =
    "This function be called from the audio thread, OR the audio thread ID is wrong which means another functions "
    "has been called from the wrong thread";

// Spins a 32-bit word from 0 to `value` with 1 ms sleeps; false after the timeout.
bool SpinAcquire(std::atomic<std::uint32_t>& word, std::uint32_t value, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;)
    {
        // Reset on each round, because a failed exchange overwrites it with the value found.
        std::uint32_t expected = 0;
        if (word.compare_exchange_strong(expected, value, std::memory_order_acquire))
            return true;
        // Checked after an attempt, so a timeout of 0 still tries once. A negative timeout waits
        // without limit.
        if (timeoutMs >= 0 && std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// The host parameter of an engine index in a part, straight from the
// instrument's binding table (one description lookup per block).
bool FindHostParam(const InstrumentParamDesc* descriptions, std::uint32_t slot, std::int32_t engineIndex,
                   ParamId& outId, const ParameterDescriptor*& outDescriptor)
{
    if (descriptions == nullptr || slot >= kSlotCount)
        return false;
    // A missing engine index is an ordinary result: the callers log it and skip the packet.
    const auto found = descriptions->mParamIndexByEngineParam.find(engineIndex);
    if (found == descriptions->mParamIndexByEngineParam.end())
        return false;
    const std::uint32_t index = found->second;
    // The table entry carries a flag bit that picks the internal or the host-visible list; the
    // remaining bits are the position in that list.
    const bool internal = IsInternalParamId(index);
    const std::uint32_t position = index & ~kInternalParamIdFlag;
    const auto& list = internal ? descriptions->mInternalParamDescriptors : descriptions->mVstParamDescriptors;
    // The position must also stay below the stride, or the id built from it would run into the
    // range of the next slot.
    if (position >= list.size() || position >= kParamIdSlotStride)
        return false;
    outId = MakeParamId(slot, position, internal);
    // Points into the description's own list, so it is valid only as long as the description is.
    outDescriptor = &list[position];
    return true;
}
} // namespace

// ---------------------------------------------------------------------------
// Arena

ProcessDataArena::ProcessDataArena()
{
    for (SlotBlockBuffers& block : mBlocks)
    {
        for (Processor::ParameterPacket& packet : block.mParameters)
            packet.mIndex = 0xFFFFFFFFu;
        for (std::uint32_t i = 0; i < kEventOutputStreams; ++i)
        {
            // The arena holds pointers into itself, so it has to stay at the address where it was
            // built and cannot be copied byte by byte.
            block.mEventStreams[i].mEvents = block.mEventStreamEvents[i];
            block.mEventStreamList[i] = &block.mEventStreams[i];
        }
    }
}

// Brings the slot's pages into memory ahead of use, so that the first block does not take page
// faults on the audio thread. It is best effort: where the advice is not available, pages still
// arrive on first touch.
void ProcessDataArena::MakeSlotResident(std::uint32_t slot)
{
    if (slot >= kSlots)
        return;
    const auto populate = [](const void* begin, std::size_t size) {
        static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
        // Widens the range to whole pages, as madvise needs an aligned start. With 4096-byte
        // pages, 100 bytes at address 5000 become the range 4096 to 8192.
        const auto first = reinterpret_cast<std::uintptr_t>(begin) & ~(page - 1);
        const auto end = (reinterpret_cast<std::uintptr_t>(begin) + size + page - 1) & ~(page - 1);
#ifdef MADV_POPULATE_WRITE
        // Neighbouring slots' pages at the edges are made resident too:
        // their contents stay as they are.
        ::madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
#else
        (void)first;
        (void)end;
#endif
    };
    const auto region = [&](const auto& item) { populate(&item, sizeof(item)); };
    region(mBlocks[slot]);
    region(mMessageInputQueue[slot]);
    region(mParamInputQueue[slot]);
    region(mDeferredParamQueue[slot]);
    region(mMidiInputQueue[slot]);
    region(mHeldMidiQueue[slot]);
    region(mMessageOutputQueue[slot]);
    region(mParamOutputQueue[slot]);
    region(mMessageReleaseQueue[slot]);
    region(mReleaseOverflow[slot]);
    // The last slot is prepared together with slot 0, whose process lock it also shares in
    // FlushSlotQueues.
    if (slot == 0)
        MakeSlotResident(kSlots - 1);
}

// ---------------------------------------------------------------------------
// Life cycle

namespace
{
// Rounds up to whole pages: 10000 bytes with 4096-byte pages give 12288. Mapping and unmapping
// both use this value, so their lengths agree.
std::size_t ArenaBytes()
{
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return (sizeof(ProcessDataArena) + page - 1) / page * page;
}
} // namespace

ProcessDataManager::ProcessDataManager()
{
    // One block of fresh, zeroed pages (the regions are built in zeroed
    // memory); they become resident as slots are put to use.
    static_assert(alignof(ProcessDataArena) <= 4096);
    // The mapping starts on a page boundary, which together with the assertion above gives the
    // arena its alignment.
    void* raw = ::mmap(nullptr, ArenaBytes(), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    // If the arena's constructor throws, this object's destructor will not run, so the mapping has
    // to be given back here.
    try
    {
        mArena = new (raw) ProcessDataArena();
    }
    catch (...)
    {
        ::munmap(raw, ArenaBytes());
        throw;
    }
    for (auto& flag : mOutputOverflow)
        flag.store(false, std::memory_order_relaxed);

    // Room is taken up front, so that filling these lists does not allocate until they outgrow it.
    mRecordedPoints.reserve(128);
    mLinkedIds.reserve(100);

    for (NoteState& note : mNoteStates)
        note.mParamId = -1;
}

ProcessDataManager::~ProcessDataManager()
{
    PDM_LOG("exit", kLogDebug, "~ProcessDataManager", "In : ");
    // Stopped before the flush, so that no further drain is started on queues that are being
    // emptied and then unmapped.
    stopTimer();
    // Twice: the first pass may leave what a pool release refused.
    for (int pass = 0; pass < 2; ++pass)
        for (std::uint32_t slot = 0; slot < kSlots; ++slot)
            FlushSlotQueues(slot, true);
    PDM_LOG("exit", kLogDebug, "~ProcessDataManager", "Out : ");
    // The arena was built by placement new in mapped memory, so it is destroyed by hand and then
    // unmapped; delete would be wrong here.
    mArena->~ProcessDataArena();
    ::munmap(mArena, ArenaBytes());
    mArena = nullptr;
}

// Connects the manager to its controller and starts the drain. A null controller leaves everything
// as it was, and a second call is logged but still replaces the first controller.
void ProcessDataManager::SetUp(IProcessController* controller)
{
    if (controller == nullptr)
        return;
    if (mController != nullptr)
        PDM_LOG("internal", kLogError, "SetUp",
                "second call to this function processDataManager::SetUp should not happen");
    mController = controller;
    mOutputMidiManager = controller->GetOutputMidiManager();
    // The release store makes the two pointers above visible to a thread that sees the flag
    // through an acquire load.
    mSetUpDone.store(true, std::memory_order_release);

    const std::uint32_t table = controller->GetCurrentTable();
    mMidiChannelParam = controller->GetReservedInternalParamIdInTable(table, 0, kReservedInternalMIDIChannel);
    // An id of all ones counts as not found. Turning it into an empty optional lets later code
    // test just one thing.
    if (mMidiChannelParam && *mMidiChannelParam == 0xFFFFFFFFu)
        mMidiChannelParam.reset();
    // Not fatal: RefreshMidiChannel then does nothing and the stored channel value stays as it is.
    if (!mMidiChannelParam)
        PDM_LOG("internal", kLogError, "SetUp", "Couldn't find \"MIDI Channel\" reserved param.");
    mMainKeyboardBase = controller->GetGeneralParamIdInTable(table, 0, kGeneralKeyboardNote1);
    if (mMainKeyboardBase && *mMainKeyboardBase == 0xFFFFFFFFu)
        mMainKeyboardBase.reset();
    RefreshMidiChannel();
    // The drain starts once the set-up is written: without a run loop the
    // timer fires on the plug-in's own message thread, beside this one.
    startTimer(kTimerPeriodMs);
}

void ProcessDataManager::RefreshMidiChannel()
{
    // Runs in SetUp and on each timer tick, so readers may see a channel that is one period old.
    // Relaxed order is enough, as no other data depends on this value.
    if (mMidiChannelParam && mController != nullptr)
        mMidiChannelValue.store(mController->GetParamValue(*mMidiChannelParam), std::memory_order_relaxed);
}

// ---------------------------------------------------------------------------
// Per block set-up

bool ProcessDataManager::SetUpVeloranProcessData(Steinberg::Vst::ProcessData& host,
                                                 Processor::EngineProcessData& record, std::uint32_t slot,
                                                 PlugInsManager& plugins, PlugInHandler* handler, bool withParameters)
{
    // The early returns leave the record untouched, so after false from here its counts and
    // pointers may still be those of an earlier block.
    if (!IsSetUp())
    {
        PDM_LOG("message", kLogError, "SetUpVeloranProcessData", "you need to call setup first");
        return false;
    }
    if (slot >= kSlots)
    {
        PDM_LOG("process", kLogError, "SetUpVeloranProcessData", kWrongThreadText);
        return false;
    }
    // The record is reused from block to block. These counts are cleared even when parameters are
    // skipped, so the engine never sees last block's entries. The channel and event stream counts
    // are not cleared here, because the calls below read them first.
    record.mMidiEventCount = 0;
    record.mParameterCount = 0;
    record.mDataCount = 0;
    record.mOutputParameterCount = 0;
    record.mOutputMessageCount = 0;
    record.mOutputMidiEventCount = 0;

    SetUpAudio(host, record, handler);
    // A failure in the parameters does not end the set-up: the event buffers are still attached,
    // and the caller learns of it from the result.
    bool result = true;
    if (withParameters)
        result = SetUpParams(host.inputParameterChanges, record, slot, plugins);
    SetUpEventBuffers(record, slot);
    return result;
}

// Translates the host's buses into counts and pointers for the engine. The counts already in the
// record are an input as well, so they are read before anything is overwritten.
void ProcessDataManager::SetUpAudio(Steinberg::Vst::ProcessData& host, Processor::EngineProcessData& record,
                                    PlugInHandler* handler)
{
    using Steinberg::Vst::AudioBusBuffers;
    // A side chain without main inputs means that the host's first input bus is the side chain,
    // not the main input.
    const bool auxOnly = record.mSideChainCount != 0 && record.mInputCount == 0;

    // A negative sample count from the host becomes 0 instead of a huge unsigned number.
    record.mSampleCount = host.numSamples > 0 ? static_cast<std::uint32_t>(host.numSamples) : 0;
    const bool hasOutput = host.numOutputs > 0 && host.outputs != nullptr;
    const bool hasInput = host.numInputs > 0 && host.inputs != nullptr;
    std::uint32_t outputCount = hasOutput ? static_cast<std::uint32_t>(std::max(host.outputs[0].numChannels, 0)) : 0;
    std::uint32_t inputCount = 0;
    std::uint32_t auxCount = 0;
    if (!hasInput)
    {}
    else if (auxOnly)
        auxCount = static_cast<std::uint32_t>(std::max(host.inputs[0].numChannels, 0));
    else if (handler == nullptr || handler->GetInfo().mInterfaceVersion == 0)
    {}
    else
    {
        // The first bus is the main input and the second, if there is one, the side chain.
        // Negative channel counts are raised to 0 before the cast.
        inputCount = static_cast<std::uint32_t>(std::max(host.inputs[0].numChannels, 0));
        auxCount = host.numInputs > 1 ? static_cast<std::uint32_t>(std::max(host.inputs[1].numChannels, 0)) : 0;
    }

    // Without an output bus the inputs are withdrawn too, so the engine gets no audio pointers for
    // this block. The sample count stays.
    if (!hasOutput)
    {
        PDM_LOG("process", kLogInfo, "SetUpAudio", "no output bus ...");
        record.mOutputCount = 0;
        record.mOutputs = nullptr;
        record.mInputCount = 0;
        record.mInputs = nullptr;
        record.mSideChainCount = 0;
        record.mSideChainInputs = nullptr;
    }
    else
    {
        // Inputs. Counts the engine cannot take are given as none rather than
        // a count without its pointers.
        float** inputs = nullptr;
        // The engine takes mono or stereo. A bus with 6 channels is logged and passed on as 0
        // channels with a null pointer.
        if (inputCount > 2)
        {
            PDM_LOG("process", kLogInfo, "SetUpAudio", "nb of channels not supported: ", inputCount);
            inputCount = 0;
        }
        else if (inputCount > 0)
        {
            inputs = host.inputs[0].channelBuffers32;
            // Hosts can announce channels without supplying buffers; the count then drops to 0
            // with the pointer, so the two always agree.
            if (inputs == nullptr || inputs[0] == nullptr)
            {
                inputCount = 0;
                inputs = nullptr;
            }
        }
        record.mInputCount = inputCount;
        record.mInputs = inputs;

        float** outputs = nullptr;
        // Here 0 channels is refused as well: it is logged like 3 or more, and the record gets no
        // outputs.
        if (outputCount == 1 || outputCount == 2)
        {
            outputs = host.outputs[0].channelBuffers32;
            if (outputs == nullptr)
                outputCount = 0;
        }
        else
        {
            PDM_LOG("process", kLogInfo, "SetUpAudio", "nb of channels not supported: ", outputCount);
            outputCount = 0;
        }
        record.mOutputCount = outputCount;
        record.mOutputs = outputs;

        float** aux = nullptr;
        if (auxCount > 2)
        {
            PDM_LOG("process", kLogInfo, "SetUpAudio", "nb of aux channels not supported: ", auxCount);
            auxCount = 0;
        }
        else if (auxCount > 0)
        {
            // The side chain sits on the first bus when it is the only input, and on the second
            // otherwise.
            const std::int32_t bus = auxOnly ? 0 : 1;
            if (bus >= host.numInputs)
                auxCount = 0;
            else
            {
                const AudioBusBuffers& buffers = host.inputs[bus];
                aux = buffers.channelBuffers32;
                // The same rule as for the main input: no usable first channel means no side
                // chain.
                if (buffers.numChannels <= 0 || aux == nullptr || aux[0] == nullptr)
                {
                    auxCount = 0;
                    aux = nullptr;
                }
                else
                    auxCount = std::min<std::uint32_t>(auxCount, static_cast<std::uint32_t>(buffers.numChannels));
            }
        }
        record.mSideChainCount = auxCount;
        record.mSideChainInputs = aux;
    }

    // Feedback streams.
    const std::uint32_t streams = handler != nullptr ? handler->GetFeedbackStreamCount() : 0;
    record.mFeedbackStreamCount = streams;
    // With no streams the old pointer stays in the record, so a reader has to test the count
    // first, as WriteFeedbackStreams does.
    if (streams != 0)
        record.mFeedbackStreams = const_cast<float**>(handler->GetFeedbackBufferPointers());
}

// Lends the slot's event storage to the record. The arena keeps ownership, and the next set-up of
// the slot reuses the same arrays, so events must be read out before then.
void ProcessDataManager::SetUpEventBuffers(Processor::EngineProcessData& record, std::uint32_t slot)
{
    if (slot >= kSlots)
        return;
    ProcessDataArena::SlotBlockBuffers& block = mArena->mBlocks[slot];
    record.mOutputMidiEvents = block.mOutputEvents;
    record.mOutputMidiEventCount = 0;
    record.mMidiEvents = block.mInputEvents;
    // The slot has buffers for two event output streams; an engine asking for
    // more gets two.
    if (record.mEventOutputStreamCount > ProcessDataArena::kEventOutputStreams)
        record.mEventOutputStreamCount = ProcessDataArena::kEventOutputStreams;
    record.mEventOutputStreams = block.mEventStreamList;
    // All streams are reset, including those the engine did not ask for, so no event count
    // survives from the block before.
    for (std::uint32_t i = 0; i < ProcessDataArena::kEventOutputStreams; ++i)
    {
        block.mEventStreams[i].mEvents = block.mEventStreamEvents[i];
        block.mEventStreams[i].mEventCount = 0;
    }
}

// ---------------------------------------------------------------------------
// Per block tear-down

bool ProcessDataManager::TearDownVeloranProcessData(std::uint32_t slot, Processor::EngineProcessData& record,
                                                    Steinberg::Vst::ProcessData& host, PlugInsManager& plugins,
                                                    bool withParameters)
{
    if (slot >= kSlots)
    {
        PDM_LOG("process", kLogError, "TearDownVeloranProcessData", kWrongThreadText);
        return false;
    }
    // Messages are copied before ReleaseConsumedData hands over the input blocks. A message that
    // pointed into such a block would otherwise be read after it may have been freed.
    if (withParameters)
        QueueOutputMessages(slot, record, plugins);
    record.mOutputMessageCount = 0;
    if (withParameters)
    {
        // After an overflow, whole blocks of parameters are dropped and counted until DrainSlot
        // has emptied the queue and cleared the flag.
        if (!mOutputOverflow[slot].load(std::memory_order_acquire))
            QueueOutputParameters(slot, record, plugins);
        else if (record.mOutputParameters != nullptr)
            CountDrop(slot, record.mOutputParameterCount);
    }
    record.mOutputParameterCount = 0;
    // Runs whether or not parameters are handled, because the consumed blocks have to reach the
    // message thread in either case.
    ReleaseConsumedData(slot, record);
    if (withParameters)
        WriteFeedbackStreams(slot, record);

    ForwardMidiOutput(slot, record, host);
    ReportNotesToKeyboard(slot, record, withParameters);

    if (mOutputMidiManager != nullptr && mOutputMidiManager->HasQueuedData())
        mOutputMidiManager->Wake();
    return true;
}

// Copies each engine message into memory that outlives the block and queues it for DrainSlot. One
// bad or unplaceable message is skipped, and the loop goes on with the next.
void ProcessDataManager::QueueOutputMessages(std::uint32_t slot, Processor::EngineProcessData& record,
                                             PlugInsManager& /*plugins*/)
{
    const std::uint32_t count = record.mOutputMessages != nullptr ? record.mOutputMessageCount : 0;
    if (count == 0)
        return;
    if (count > ProcessDataArena::kOutputQueueSize - std::min(count, ProcessDataArena::kOutputQueueSize))
        PDM_LOG("process", kLogError, "TearDownVeloranProcessData", "overflow too many output messages");
    ProcessDataArena::MessageOutputQueue& queue = mArena->mMessageOutputQueue[slot];
    // Slots past the instrument slots use id 0 here; FindHostParam refuses them anyway, so their
    // messages are logged and skipped.
    const std::uint32_t instrument =
        (mController != nullptr && slot < kSlotCount) ? mController->GetSlotInstrumentId(slot) : 0;
    const InstrumentParamDesc* descriptions =
        mController != nullptr ? mController->mInstrumentParamDescProxy.GetInstrumentParamDesc(instrument) : nullptr;

    for (std::uint32_t i = 0; i < count; ++i)
    {
        const Processor::DataPacket& packet = record.mOutputMessages[i];
        ParamId id = 0;
        const ParameterDescriptor* descriptor = nullptr;
        if (!FindHostParam(descriptions, slot, static_cast<std::int32_t>(packet.mIndex), id, descriptor))
        {
            PDM_LOG("parameters", kLogError, "TearDownVeloranProcessData",
                    "Audio Engine parameter not found on processor (ProcessorParamId =", packet.mIndex, ")");
            continue;
        }
        // Room is tested before memory is borrowed, so a full ring does not leave a block to give
        // back.
        if (queue.mRing.GetFreeCount() == 0)
        {
            CountDrop(slot);
            continue;
        }
        const std::uint64_t size = packet.mSize;
        // A null pointer is fine for an empty message, but not for one that claims to have bytes.
        if (size != 0 && packet.mData == nullptr)
        {
            CountDrop(slot);
            continue;
        }
        OutputMessage message;
        message.mParamId = id;
        message.mSize = size;
        message.mData = queue.mPool.Lend(size);
        // Pool memory comes first. When the pool refuses, messages marked as losable and those
        // above the heap limit are dropped; the others get a heap block.
        if (message.mData != nullptr)
            message.mFromPool = 1;
        else if (descriptor->mCanLoseMessageFromProcessor || size > kMaxHeapMessageSize)
        {
            CountDrop(slot);
            continue;
        }
        else
        {
            // The one allocation the audio path allows: a notification the
            // pool cannot take. Freed on the message thread.
            message.mData = static_cast<std::uint8_t*>(std::malloc(size == 0 ? 1 : size));
            // An empty message asks for 1 byte, because malloc(0) may return null and would then
            // look like a failure here.
            if (message.mData == nullptr)
            {
                CountDrop(slot);
                continue;
            }
        }
        // Skipped for size 0, where the source may be null, which memcpy does not permit even for
        // zero bytes.
        if (size != 0)
            std::memcpy(message.mData, packet.mData, size);
        if (!queue.mRing.Push(message))
        {
            // Only the audio side pushes, and room was checked above.
            if (!message.mFromPool)
                std::free(message.mData);
            CountDrop(slot);
        }
    }
}

// Turns engine values into host parameter values and queues them until the first refusal. The
// messages of the same block have been queued before this.
void ProcessDataManager::QueueOutputParameters(std::uint32_t slot, Processor::EngineProcessData& record,
                                               PlugInsManager& plugins)
{
    const std::uint32_t count = record.mOutputParameters != nullptr ? record.mOutputParameterCount : 0;
    if (count == 0)
        return;
    const std::uint32_t instrument =
        (mController != nullptr && slot < kSlotCount) ? mController->GetSlotInstrumentId(slot) : 0;
    const InstrumentParamDesc* descriptions =
        mController != nullptr ? mController->mInstrumentParamDescProxy.GetInstrumentParamDesc(instrument) : nullptr;
    PlugInHandler* handler = ProcessDataPlugins::GetActiveHandler(plugins, slot);
    // Only logged: without a handler the values are still sent, just not scaled.
    if (handler == nullptr)
        PDM_LOG("process", kLogError, "TearDownVeloranProcessData", "invalid processor slot id");

    for (std::uint32_t i = 0; i < count; ++i)
    {
        const Processor::ParameterPacket& packet = record.mOutputParameters[i];
        ParamId id = 0;
        const ParameterDescriptor* descriptor = nullptr;
        if (!FindHostParam(descriptions, slot, static_cast<std::int32_t>(packet.mIndex), id, descriptor))
        {
            PDM_LOG("parameters", kLogError, "TearDownVeloranProcessData",
                    "Audio Engine parameter not found on processor (ProcessorParamId =", packet.mIndex, ")");
            continue;
        }
        OutputParamValue value;
        value.mParamId = id;
        value.mSampleOffset = packet.mSampleOffset;
        value.mValue = handler != nullptr ? PlugInHandler::ScaleIProcessorValueToParam(
                                                *descriptor, packet.mValue, handler->GetValueCount(packet.mIndex))
                                          : packet.mValue;
        // The refused value is already counted inside the call, so only the ones after it are
        // added here. With 10 values and a refusal at i = 3, 3 are queued and 1 + 6 are counted as
        // dropped.
        if (!AddParameterPacketOnOutputQueue(value, slot))
        {
            mOutputOverflow[slot].store(true, std::memory_order_release);
            CountDrop(slot, count - i - 1);
            return;
        }
        // Reached only for values that were queued, so the MIDI side does not get a value the host
        // side has lost.
        if ((descriptor->mFlags & kParamFlagRealtimeMidi) != 0 && mOutputMidiManager != nullptr)
            mOutputMidiManager->AddParameterPacketOnAudioMidiOutputQueue(value);
    }
}

// Passes ownership of the input blocks the engine has finished with to the message thread, which
// calls std::free on them. They therefore have to come from malloc.
void ProcessDataManager::ReleaseConsumedData(std::uint32_t slot, Processor::EngineProcessData& record)
{
    auto& ring = mArena->mMessageReleaseQueue[slot];
    ProcessDataArena::ReleaseOverflow& overflow = mArena->mReleaseOverflow[slot];
    // Blocks that waited for room go first, in their order.
    std::uint32_t moved = 0;
    while (moved < overflow.mCount && ring.Push(overflow.mPackets[moved]))
        ++moved;
    if (moved != 0)
    {
        // The remaining packets move to the front. The two ranges may overlap, which memmove
        // allows and memcpy does not.
        std::memmove(overflow.mPackets, overflow.mPackets + moved,
                     (overflow.mCount - moved) * sizeof(Processor::DataPacket));
        overflow.mCount -= moved;
    }
    const std::uint32_t count = record.mData != nullptr ? record.mDataCount : 0;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const Processor::DataPacket& packet = record.mData[i];
        if (packet.mData == nullptr)
            continue;
        // While older blocks still wait, new ones join them instead of going straight to the ring,
        // so the order is kept.
        if (overflow.mCount == 0 && ring.Push(packet))
            continue;
        if (overflow.mCount < ProcessDataArena::kReleaseOverflowSize)
            overflow.mPackets[overflow.mCount++] = packet;
        else
        {
            // Never freed here: the block is lost rather than freed on the
            // audio thread.
            mLeakedDataBlocks.fetch_add(1, std::memory_order_relaxed);
            CountDrop(slot);
        }
    }
    // The record gives up the blocks, so a second tear-down of it cannot queue them again for
    // freeing.
    record.mDataCount = 0;
    record.mData = nullptr;
}

void ProcessDataManager::WriteFeedbackStreams(std::uint32_t slot, Processor::EngineProcessData& record)
{
    const std::uint32_t count = record.mFeedbackStreams != nullptr ? record.mFeedbackStreamCount : 0;
    if (count == 0)
        return;
    // The message thread is resizing this list: skip this block's samples.
    if (mFeedbackListBusy[slot].exchange(1, std::memory_order_acquire) != 0)
        return;
    // The busy word taken above is the same one ResizeFeedbackStreams waits for, so the list
    // cannot move or shrink during the loop.
    std::vector<FeedbackStream>& streams = mArena->mFeedbackStreams[slot];
    // With fewer streams than the engine delivers nothing is written, not even for the streams
    // that do exist.
    if (streams.size() < count)
        PDM_LOG("param", kLogError, "TearDownVeloranProcessData", "Too many feedback streams in the engine");
    else
    {
        // Longer blocks are cut to the fixed stream length, so the read does not go past it.
        const std::size_t samples = std::min<std::size_t>(record.mSampleCount, Processor::kFeedbackStreamSamples);
        for (std::uint32_t i = 0; i < count; ++i)
            if (streams[i].mRing != nullptr && record.mFeedbackStreams[i] != nullptr)
                streams[i].mRing->Push(record.mFeedbackStreams[i], samples);
    }
    // Must be reached on each path after the word was taken: ResizeFeedbackStreams waits for it
    // without a time limit.
    mFeedbackListBusy[slot].store(0, std::memory_order_release);
}

// A full queue is counted here, so callers must not count the same value again. A slot out of
// range returns false without being counted.
bool ProcessDataManager::AddParameterPacketOnOutputQueue(const OutputParamValue& value, std::uint32_t slot)
{
    if (slot >= kSlots)
        return false;
    if (mArena->mParamOutputQueue[slot].Push(value))
        return true;
    // Counted; the message thread reports the drops.
    CountDrop(slot);
    return false;
}

// ---------------------------------------------------------------------------
// Message thread

void ProcessDataManager::timerCallback()
{
    // Read once, so that the whole tick works with the same answer.
    const bool setUp = IsSetUp();
    if (!setUp)
        PDM_LOG("message", kLogError, "timerCallback", "you need to call setup first");
    PDM_LOG("message", kLogDebug, "timerCallback", "run ProcessDataManager::timerCallback");
    // What the audio threads logged since the last tick.
    RealtimeLog::Drain();
    // Placed after the log drain, so messages from the audio threads still come out when there is
    // no controller.
    if (mController == nullptr)
        return;
    RefreshMidiChannel();
    for (std::uint32_t slot = 0; slot < kParts; ++slot)
        DrainSlot(slot);
    // After the drains, so one report covers what was lost up to this tick.
    ReportDrops();
    if (setUp)
        mController->DeliverEngineFeedback();
}

void ProcessDataManager::ReportDrops()
{
    // Once per overflow: the count since the last report.
    for (std::uint32_t slot = 0; slot < kSlots; ++slot)
    {
        const std::uint64_t dropped = GetDroppedCount(slot);
        // The total keeps running and only the difference is logged. With 5 reported and 7 counted
        // the line says 2, and the next tick is silent if nothing more was lost.
        if (dropped == mReportedDrops[slot])
            continue;
        PDM_LOG("message", kLogWarning, "timerCallback", "No more space available in the queues of slot ", slot, ": ",
                dropped - mReportedDrops[slot], " items dropped");
        mReportedDrops[slot] = dropped;
    }
}

// Gives a message's memory back to where QueueOutputMessages got it, pool or heap. It has to be
// called exactly once per popped message.
void ProcessDataManager::ReleaseOutputMessage(std::uint32_t slot, const OutputMessage& message)
{
    if (message.mFromPool)
        mArena->mMessageOutputQueue[slot].mPool.Release(message.mData, message.mSize);
    else
    {
        // A queued heap message has a block even when it is empty, so null here means a broken
        // message. Both callers catch the exception.
        if (message.mData == nullptr)
            throw std::logic_error("invalid free");
        std::free(message.mData);
    }
}

void ProcessDataManager::DrainSlot(std::uint32_t slot)
{
    const bool setUp = IsSetUp();
    // An exception ends this tick for this slot only; timerCallback goes on with the next one.
    // Whatever is still queued waits for a later tick.
    try
    {
        Processor::DataPacket consumed;
        // The limit is tested before Pop, so no block is taken out and then lost when the limit is
        // reached. The limit also keeps one tick short.
        for (std::uint32_t i = 0; i < kMaxReleasesPerTick && mArena->mMessageReleaseQueue[slot].Pop(consumed); ++i)
            std::free(const_cast<void*>(consumed.mData));

        ProcessDataArena::MessageOutputQueue& queue = mArena->mMessageOutputQueue[slot];
        int nb_messages_max = 512;
        OutputMessage message;
        // The counter starts at 512 and the loop runs down to -1, so up to 514 messages leave per
        // tick. The error below appears once more than 512 were handled.
        while (nb_messages_max >= -1 && queue.mRing.Pop(message))
        {
            if (!setUp)
            {
                ReleaseOutputMessage(slot, message);
                break;
            }
            if (message.mFromPool)
                queue.mPool.CheckNext(message.mData);
            try
            {
                // The value is built on the message's own memory, so that memory is released only
                // after the edit has returned.
                mController->performEdit(kEditOriginEngine, message.mParamId, ParamValue(message.mData, message.mSize));
            }
            catch (...)
            {
                // The block goes back even when the edit failed.
                ReleaseOutputMessage(slot, message);
                throw;
            }
            ReleaseOutputMessage(slot, message);
            --nb_messages_max;
        }
        if (nb_messages_max < 0)
            PDM_LOG("message", kLogError, "timerCallback", "assert fail  => ", "nb_messages_max >= 0", "\n",
                    "at file : ", "ProcessDataManager", " +", __LINE__, "\n", __FILE__, ":", __LINE__,
                    " too many messages pushed on mMessageOutputQueue by audioengine");

        OutputParamValue value;
        // As above, the limit comes before Pop, so values beyond it stay queued for the next tick.
        for (std::uint32_t i = 0; i < kMaxParamValuesPerTick && mArena->mParamOutputQueue[slot].Pop(value); ++i)
        {
            if (!setUp)
                break;
            mController->performEdit(kEditOriginEngine, value.mParamId, ParamValue(value.mValue));
        }
        // Lets the audio side queue parameters again. An exception further up skips this line, and
        // the slot then goes on dropping them until a later drain gets through.
        mOutputOverflow[slot].exchange(false, std::memory_order_acq_rel);
    }
    catch (const std::exception& error)
    {
        PDM_LOG("message", kLogError, "timerCallback", "ProcessDataManager::timerCallback working quit unexpectedly",
                " (", error.what(), ")");
    }
    catch (...)
    {
        PDM_LOG("message", kLogError, "timerCallback", "ProcessDataManager::timerCallback working quit unexpectedly");
    }
}

// Empties a slot's queues and frees the memory their entries own. It pops from both directions and
// takes no lock, so the caller must keep other users of these queues away, as the locking overload
// and the destructor do.
void ProcessDataManager::FlushSlotQueues(std::uint32_t slot, bool withMidi, bool withWaitingBlocks)
{
    if (slot >= kSlots)
        return;
    ProcessDataArena& arena = *mArena;
    Processor::DataPacket data;
    while (arena.mMessageInputQueue[slot].Pop(data))
        std::free(const_cast<void*>(data.mData));
    while (arena.mMessageReleaseQueue[slot].Pop(data))
        std::free(const_cast<void*>(data.mData));
    // This list is plain memory without atomics that ReleaseConsumedData changes on the audio
    // side, so it may be touched only when no engine can be running there.
    if (withWaitingBlocks)
    {
        ProcessDataArena::ReleaseOverflow& overflow = arena.mReleaseOverflow[slot];
        for (std::uint32_t i = 0; i < overflow.mCount; ++i)
            std::free(const_cast<void*>(overflow.mPackets[i].mData));
        overflow.mCount = 0;
    }

    Processor::ParameterPacket packet;
    // Parameter packets own no memory here; popping them is all that is needed.
    while (arena.mParamInputQueue[slot].Pop(packet))
    {}
    while (arena.mDeferredParamQueue[slot].Pop(packet))
    {}
    // Without this flag, waiting and held MIDI events survive the flush.
    if (withMidi)
    {
        Processor::MidiEvent event;
        while (arena.mMidiInputQueue[slot].Pop(event))
        {}
        while (arena.mHeldMidiQueue[slot].Pop(event))
        {}
    }
    OutputMessage message;
    while (arena.mMessageOutputQueue[slot].mRing.Pop(message))
    {
        // Caught for each message, so one broken entry neither stops the flush nor lets an
        // exception out of the destructor that calls it.
        try
        {
            ReleaseOutputMessage(slot, message);
        }
        catch (const std::exception& error)
        {
            PDM_LOG("message", kLogError, "FlushSlotQueues", error.what());
        }
    }
    OutputParamValue value;
    while (arena.mParamOutputQueue[slot].Pop(value))
    {}
}

// Flushes a slot while its engine may be in use, under the same lock protocol as
// PlugInsMixer::LockExclusive but with a time limit. False means that nothing was flushed.
bool ProcessDataManager::FlushSlotQueues(std::uint32_t slot, bool withMidi, PlugInsManager& plugins, int lockTimeoutMs)
{
    if (slot >= kSlots)
        return false;
    // Slots beyond the parts have no lock of their own and use that of part 0.
    const std::uint32_t lockSlot = slot < kParts ? slot : 0;
    std::atomic<std::uint32_t>* lock = ProcessDataPlugins::GetProcessLock(plugins, lockSlot);
    std::atomic<std::uint8_t>* request = ProcessDataPlugins::GetProcessRequest(plugins, lockSlot);
    if (lock == nullptr)
        return false;
    // Raised before the wait, so that the audio side stops taking the lock again and the word
    // becomes free.
    if (request != nullptr)
        request->store(1, std::memory_order_release);
    const bool locked = SpinAcquire(*lock, 2, lockTimeoutMs);
    // Lowered on failure too; left raised, it would go on turning the audio side away after this
    // call has given up.
    if (request != nullptr)
        request->store(0, std::memory_order_release);
    if (!locked)
    {
        PDM_LOG("message", kLogError, "FlushSlotQueues", "slot ", slot, " is busy, its queues were not flushed");
        return false;
    }
    // A switch's previous engine may still run beside the lock.
    FlushSlotQueues(slot, withMidi, false);
    // A plain store is enough, as this thread holds the word and nobody else changes it while it
    // is 2.
    lock->store(0, std::memory_order_release);
    return true;
}

// Changes the number of feedback streams while audio may be running. Meanwhile
// WriteFeedbackStreams skips its samples rather than waiting.
void ProcessDataManager::ResizeFeedbackStreams(std::uint32_t slot, std::uint32_t count, float sampleRate)
{
    if (slot >= kSlots)
        return;
    // Waits without limit, which is short in practice because the audio side holds the word only
    // while copying one block.
    SpinAcquire(mFeedbackListBusy[slot], 1, -1);
    // Growing the list can throw. The word must be given back then as well, or the slot would
    // never write feedback again.
    try
    {
        std::vector<FeedbackStream>& streams = mArena->mFeedbackStreams[slot];
        streams.resize(count);
        // The rate is set on the streams that were already there too, not just on new ones.
        for (FeedbackStream& stream : streams)
            stream.SetSampleRate(sampleRate);
    }
    catch (...)
    {
        mFeedbackListBusy[slot].store(0, std::memory_order_release);
        throw;
    }
    mFeedbackListBusy[slot].store(0, std::memory_order_release);
}

// The pointer leads into the slot's list and may dangle after the next ResizeFeedbackStreams. No
// lock is taken, so a call must not overlap with a resize.
FeedbackStream* ProcessDataManager::GetFeedbackStream(std::uint32_t slot, std::uint32_t stream)
{
    if (slot >= kSlots || stream >= mArena->mFeedbackStreams[slot].size())
        return nullptr;
    return &mArena->mFeedbackStreams[slot][stream];
}

// The id packs slot and stream into one number. If a slot had 16 ids, id 35 would be slot 2,
// stream 3. An unknown stream returns false with read at 0 and the sample rate untouched.
bool ProcessDataManager::ReadStream(std::uint32_t id, float* out, std::size_t count, std::size_t& read,
                                    float& sampleRate)
{
    read = 0;
    FeedbackStream* stream = GetFeedbackStream(id / kStreamsPerSlot, id % kStreamsPerSlot);
    if (stream == nullptr)
        return false;
    // Held to the end of the function, so the rate and the samples are read under one lock.
    FeedbackStream::ScopedLock lock(*stream);
    sampleRate = stream->mSampleRate;
    // Without a buffer, or with a count of 0, the call still succeeds and reports the rate, so it
    // can serve as a query.
    if (stream->mRing != nullptr && out != nullptr && count > 0)
        read = stream->mRing->Pop(out, count);
    return true;
}

// A slot out of range has 0 streams. Like GetFeedbackStream, this reads the list without taking
// the busy word.
std::uint32_t ProcessDataManager::GetFeedbackStreamCount(std::uint32_t slot) const
{
    return slot < kSlots ? static_cast<std::uint32_t>(mArena->mFeedbackStreams[slot].size()) : 0;
}
} // namespace Veloran::WrapperLib
