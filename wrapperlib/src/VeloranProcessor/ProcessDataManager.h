#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/DeclarativeUI/SampleStreamSource.h"
#include "juceveloranlib/src/SampleBrowser/StreamBuffer.h"
#include "wrapperlib/src/Macros/ParamMappingEvaluation.h"
#include "wrapperlib/src/Midi/LockFreeRing.h"
#include "wrapperlib/src/Midi/ProcessDataRecords.h"
#include "wrapperlib/src/Params/ParamId.h"
#include "wrapperlib/src/VeloranProcessor/MessageDataPool.h"
#include "wrapperlib/src/VeloranProcessor/ProcessorInterface.h"

#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Steinberg::Vst
{
struct ProcessData;
struct Event;
class IEventList;
class IParameterChanges;
} // namespace Steinberg::Vst

namespace Veloran::WrapperLib
{
class IProcessController;
class OutputMidiManager;
class PlugInHandler;
class PlugInsManager;

// The stream that carries one engine feedback stream to the editor.
using FeedbackStream = JuceVeloranLib::StreamBuffer;

// The mixer's per-block hold state of a part's MIDI (see SetUpMidi).
using MidiHoldState = std::int32_t;
inline constexpr MidiHoldState kMidiHoldNormal = 0;
inline constexpr MidiHoldState kMidiHoldArmed = 1;
inline constexpr MidiHoldState kMidiHoldHolding = 2;
inline constexpr MidiHoldState kMidiHoldReleased = 3;

// Everything the engines see per block and every queue between the threads,
// in one zeroed block so that the audio path never allocates. Four of each
// per-slot item: slots 0 to 2 are the instrument parts, slot 3 lends its block
// buffers to part 0's second engine instance while part 0 switches content.
struct ProcessDataArena
{
    static constexpr std::uint32_t kSlots = 4;
    static constexpr std::uint32_t kMaxBlockParameters = 16384;
    static constexpr std::uint32_t kMaxBlockData = 4096;
    static constexpr std::uint32_t kMaxBlockInputEvents = 1024;
    static constexpr std::uint32_t kMaxBlockOutputEvents = 256;
    static constexpr std::uint32_t kEventOutputStreams = 2;
    static constexpr std::uint32_t kEventOutputStreamEvents = 256;
    static constexpr std::uint32_t kMessageInputQueueSize = 4096;
    static constexpr std::uint32_t kParamInputQueueSize = 16384;
    static constexpr std::uint32_t kDeferredParamQueueSize = 1792;
    static constexpr std::uint32_t kMidiQueueSize = 1024;
    static constexpr std::uint32_t kOutputQueueSize = 512;
    static constexpr std::uint32_t kMessageReleaseQueueSize = 4096;
    // Consumed data blocks waiting for room in a full release ring; kept on
    // the audio side so that they are never freed there.
    static constexpr std::uint32_t kReleaseOverflowSize = 1024;

    struct SlotBlockBuffers
    {
        Processor::ParameterPacket mParameters[kMaxBlockParameters];
        Processor::DataPacket mData[kMaxBlockData];
        Processor::MidiEvent mInputEvents[kMaxBlockInputEvents];
        Processor::MidiEvent mOutputEvents[kMaxBlockOutputEvents];
        Processor::MidiEvent mEventStreamEvents[kEventOutputStreams][kEventOutputStreamEvents];
        // The records that the engine process data's stream list points at.
        Processor::EventOutputStream mEventStreams[kEventOutputStreams];
        Processor::EventOutputStream* mEventStreamList[kEventOutputStreams];
    };

    struct MessageOutputQueue
    {
        LockFreeRing<OutputMessage, kOutputQueueSize> mRing;
        MessageDataPool mPool;
    };

    // Audio side only (or under the slot's processing lock).
    struct ReleaseOverflow
    {
        Processor::DataPacket mPackets[kReleaseOverflowSize];
        std::uint32_t mCount = 0;
    };

    ProcessDataArena();

    // Makes the pages of a slot's buffers and queues (and, for part 0, of the
    // slot that lends it buffers) resident without changing them, so that
    // the audio side never takes a page fault on them. The arena's pages
    // start untouched: slots that never get an instrument cost no memory.
    void MakeSlotResident(std::uint32_t slot);

    std::array<SlotBlockBuffers, kSlots> mBlocks;
    std::array<LockFreeRing<Processor::DataPacket, kMessageInputQueueSize>, kSlots> mMessageInputQueue;
    std::array<LockFreeRing<Processor::ParameterPacket, kParamInputQueueSize>, kSlots> mParamInputQueue;
    std::array<LockFreeRing<Processor::ParameterPacket, kDeferredParamQueueSize>, kSlots> mDeferredParamQueue;
    std::array<LockFreeRing<Processor::MidiEvent, kMidiQueueSize>, kSlots> mMidiInputQueue;
    std::array<LockFreeRing<Processor::MidiEvent, kMidiQueueSize>, kSlots> mHeldMidiQueue;
    std::array<MessageOutputQueue, kSlots> mMessageOutputQueue;
    std::array<LockFreeRing<OutputParamValue, kOutputQueueSize>, kSlots> mParamOutputQueue;
    std::array<LockFreeRing<Processor::DataPacket, kMessageReleaseQueueSize>, kSlots> mMessageReleaseQueue;
    std::array<ReleaseOverflow, kSlots> mReleaseOverflow;
    // Message thread; the audio side reads a slot's list only while it holds
    // that slot's feedback list flag (ProcessDataManager).
    std::array<std::vector<FeedbackStream>, kSlots> mFeedbackStreams;
};

// The bridge between the host's audio thread (the mixer's per-block calls)
// and the message thread (edits in, engine values out), for every slot.
// Created once by the component and kept for its life.
//
// Threads: the per-block operations (SetUp*, TearDown*, the MIDI operations,
// AddParameterPacketOnOutputQueue) run on the audio thread; the constructor,
// SetUp, timerCallback, FlushSlotQueues, ResizeFeedbackStreams, PrepareSlot,
// PushParamDataFromProcessorNotify and the destructor on the message thread.
class ProcessDataManager : public juce::Timer, public JuceVeloranLib::DeclarativeUI::ISampleStreamSource
{
public:
    static constexpr std::uint32_t kSlots = ProcessDataArena::kSlots;
    static constexpr std::uint32_t kParts = 3;
    static constexpr int kTimerPeriodMs = 20;
    // Per slot and timer tick.
    static constexpr std::uint32_t kMaxReleasesPerTick = 4097;
    static constexpr std::uint32_t kMaxParamValuesPerTick = 513;
    // Notifications larger than this never travel through the pool and are
    // refused altogether above kMaxHeapMessageSize.
    static constexpr std::uint64_t kMaxHeapMessageSize = 1ull << 24;
    static constexpr std::uint32_t kNotes = 128;

    // An optional MIDI channel (16 bits).
    struct MidiChannelOption
    {
        std::uint8_t mChannel = 0;
        std::uint8_t mHasValue = 0;
    };
    struct SlotMidiOutput
    {
        std::int32_t mMode = 1;
        MidiChannelOption mChannel;
    };
    // One note's activity for the KeyboardNote parameters.
    struct NoteState
    {
        std::int32_t mParamId = -1;
        std::int32_t mSampleOffset = 0;
        float mValue = 0.0f;
    };
    // The parameter path's copy of a part's values.
    struct SlotValues
    {
        std::vector<float> mVstValues;
        std::vector<std::uint32_t> mInternalValues; // a float's word holds its bits
    };

    ProcessDataManager();
    ~ProcessDataManager() override;
    ProcessDataManager(const ProcessDataManager&) = delete;
    ProcessDataManager& operator=(const ProcessDataManager&) = delete;

    // Once, message thread. A null controller is ignored.
    void SetUp(IProcessController* controller);
    bool IsSetUp() const { return mSetUpDone.load(std::memory_order_acquire); }
    // The engine host whose engines-ready flag the MIDI path reads; message
    // thread, before processing starts. Not owned; may be null.
    void SetPlugInsManager(PlugInsManager* plugins) { mPlugins.store(plugins, std::memory_order_release); }

    // --- per block, audio thread -------------------------------------------
    bool SetUpVeloranProcessData(Steinberg::Vst::ProcessData& host, Processor::EngineProcessData& record,
                                 std::uint32_t slot, PlugInsManager& plugins, PlugInHandler* handler,
                                 bool withParameters);
    void SetUpAudio(Steinberg::Vst::ProcessData& host, Processor::EngineProcessData& record, PlugInHandler* handler);
    void SetUpEventBuffers(Processor::EngineProcessData& record, std::uint32_t slot);
    void SetUpMidi(std::uint32_t slot, Steinberg::Vst::ProcessData& host, Processor::EngineProcessData& record,
                   MidiHoldState* holdState);
    // Books one event and appends it unless the hold state withholds it;
    // answers whether it is a note-on.
    bool ProcessMidiEventInSlots(std::uint32_t slot, Processor::EngineProcessData& record,
                                 const Processor::MidiEvent& event, MidiHoldState* holdState);
    static bool SteinbergToVeloranMIDIPacket(const Steinberg::Vst::Event& hostEvent, Processor::MidiEvent& out);
    // A value of 0..1 as a 7-bit MIDI value, clamped; a byte sent as byte / 127
    // comes back whole.
    static std::uint8_t ToMidiByte(float value);
    static bool EngineEventToOutputEvent(const Processor::MidiEvent& event, Steinberg::Vst::Event& out,
                                         MidiChannelOption channel);
    bool TearDownVeloranProcessData(std::uint32_t slot, Processor::EngineProcessData& record,
                                    Steinberg::Vst::ProcessData& host, PlugInsManager& plugins, bool withParameters);
    // False when the slot's parameter output ring is full (the drop is
    // counted, the message thread reports it).
    bool AddParameterPacketOnOutputQueue(const OutputParamValue& value, std::uint32_t slot);

    // --- parameter path --------------------------------------------------------
    // Message thread, after a part's content was loaded. The part's values
    // are built aside and exchanged while no block runs.
    void PrepareSlot(std::uint32_t slot);
    // Message thread: an edited value on its way to the engine.
    bool PushParamDataFromProcessorNotify(ParamId id, const void* bytes, std::uint64_t size, PlugInsManager& plugins);
    // Audio thread: queued packets and the host's automation into the record.
    bool SetUpParams(Steinberg::Vst::IParameterChanges* changes, Processor::EngineProcessData& record,
                     std::uint32_t slot, PlugInsManager& plugins);
    bool AddParameterPacketOnAudioEngineQueue(Processor::EngineProcessData& record, PlugInsManager& plugins, ParamId id,
                                              float value, std::int32_t sampleOffset, bool deferred);
    // The manager's copy of a parameter's value (and its macro consequences),
    // from the message thread under part 0's processing lock: the macros are
    // evaluated with bases and a scratch list of their own, since the block of
    // another part may hold the audio side's meanwhile.
    void StoreEngineValue(ParamId id, float value);

    // --- message thread --------------------------------------------------------
    // Empties the slot's queues (data blocks freed, pool blocks released).
    // Precondition: the caller holds the slot's processing lock word (the
    // audio side consumes the rings towards the engine), or the slot is not
    // processed at all (before processing starts, at destruction). The blocks
    // that wait for room in the release ring belong to the audio side, which
    // still runs the slot's previous engine during a switch: they are freed
    // only with `withWaitingBlocks` (no block runs).
    void FlushSlotQueues(std::uint32_t slot, bool withMidi, bool withWaitingBlocks = true);
    // The same, taking the slot's processing lock word itself (compare and
    // swap 0 -> 2 with 1 ms sleeps, as the message thread's slot lock does;
    // slot 3 uses part 0's). Gives up after lockTimeoutMs and answers false
    // without flushing.
    bool FlushSlotQueues(std::uint32_t slot, bool withMidi, PlugInsManager& plugins, int lockTimeoutMs = 1000);
    // The slot's stream list gets exactly count streams, each sized for the rate.
    void ResizeFeedbackStreams(std::uint32_t slot, std::uint32_t count, float sampleRate);
    // Null beyond the list.
    FeedbackStream* GetFeedbackStream(std::uint32_t slot, std::uint32_t stream);
    std::uint32_t GetFeedbackStreamCount(std::uint32_t slot) const;
    // The id by which the editor's scopes name a slot's feedback stream.
    static constexpr std::uint32_t kStreamsPerSlot = 256;
    static constexpr std::uint32_t FeedbackStreamId(std::uint32_t slot, std::uint32_t stream)
    {
        return slot * kStreamsPerSlot + stream;
    }
    // The scopes' read of a feedback stream by id. Message thread, like the
    // resizing of the lists; the audio side only pushes into the rings.
    bool ReadStream(std::uint32_t id, float* out, std::size_t count, std::size_t& read, float& sampleRate) override;

    // The 20 ms drain of the engine queues into the component's parameters.
    void timerCallback() override;

    // Read by the mixer on the audio thread.
    std::uint32_t GetHeldNoteCount(std::uint32_t slot) const { return slot < kSlots ? mHeldNoteCount[slot] : 0; }
    // The slot's held notes, bit n of word n / 64 (audio side).
    const std::array<std::uint64_t, 2>& GetHeldNotes(std::uint32_t slot) const
    {
        return mHeldNotes[slot < kSlots ? slot : 0];
    }

    // Items dropped because a ring was full, per slot (counted, never reset).
    std::uint64_t GetDroppedCount(std::uint32_t slot) const
    {
        return slot < kSlots ? mDroppedCount[slot].load(std::memory_order_relaxed) : 0;
    }

    // MIDI output settings (any thread; the audio side reads them per block).
    void SetMidiOutEnabled(bool enabled) { mMidiOutEnabled.store(enabled, std::memory_order_relaxed); }

    SlotValues* GetSlotValues(std::uint32_t part) { return part < kParts ? &mSlotValues[part] : nullptr; }

    // The consumed data blocks of a record go to the slot's release ring (or
    // wait in its overflow list) to be freed on the message thread; the
    // record's data list is detached. Audio side.
    void ReleaseConsumedData(std::uint32_t slot, Processor::EngineProcessData& record);

private:
    VELORAN_TESTS_LOOK_INSIDE;

protected:
    // Hooks for derived managers; nothing here.
    virtual void OnSetUpMidi(std::uint32_t /*slot*/, Steinberg::Vst::ProcessData& /*host*/,
                             Processor::EngineProcessData& /*record*/, MidiHoldState* /*holdState*/)
    {}
    virtual void OnForwardMidiOutput(std::uint32_t /*slot*/, Processor::EngineProcessData& /*record*/,
                                     Steinberg::Vst::ProcessData& /*host*/)
    {}

    // Replays one ring into the block (see SetUpMidi).
    void DrainMidiInputQueue(std::uint32_t slot, Processor::EngineProcessData& record,
                             LockFreeRing<Processor::MidiEvent, ProcessDataArena::kMidiQueueSize>& ring,
                             MidiHoldState* holdState);
    // Notes of an event list into mNoteStates.
    void ReportKeyboardNotes(const Processor::MidiEvent* events, std::uint32_t count, ParamId keyboardBase);
    // TearDown's MIDI steps: engine output to the host, notes to the keyboard.
    void ForwardMidiOutput(std::uint32_t slot, Processor::EngineProcessData& record, Steinberg::Vst::ProcessData& host);
    void ReportNotesToKeyboard(std::uint32_t slot, Processor::EngineProcessData& record, bool withParameters);

    // TearDown's other steps.
    void QueueOutputMessages(std::uint32_t slot, Processor::EngineProcessData& record, PlugInsManager& plugins);
    void QueueOutputParameters(std::uint32_t slot, Processor::EngineProcessData& record, PlugInsManager& plugins);
    void WriteFeedbackStreams(std::uint32_t slot, Processor::EngineProcessData& record);

    // The parameter path's copy of the parts' host-visible values as the
    // mapping manager's evaluation reads them.
    EngineValueArrays EngineValues() const;
    // Keeps, in order and without repeats (the last value wins), the targets
    // of a part that reach an engine: bound, or with an inverse twin.
    void KeepEngineTargets(MappingOutput& targets, std::uint32_t part);

    // Message thread: runs change while every part's processing lock word is
    // held (taking those the message thread does not hold yet), so that no
    // block reads what it changes.
    void WithBlocksHeld(const std::function<void()>& change);

    // timerCallback's drain of one part.
    void DrainSlot(std::uint32_t slot);
    // timerCallback: one line for the items each slot dropped since the last one.
    void ReportDrops();
    void ReleaseOutputMessage(std::uint32_t slot, const OutputMessage& message);
    void CountDrop(std::uint32_t slot, std::uint64_t count = 1)
    {
        mDroppedCount[slot].fetch_add(count, std::memory_order_relaxed);
    }

    // Members, in this order: the JUCE message machinery lives as long as the
    // manager (it must exist before the timer starts).
    juce::ScopedJuceInitialiser_GUI mJuceInitialiser;
    std::atomic<bool> mSetUpDone{false};
    IProcessController* mController = nullptr;
    // Owned: one zeroed block (see the constructor).
    ProcessDataArena* mArena = nullptr;
    std::array<std::atomic<bool>, kSlots> mOutputOverflow{};

    // The parameter path's working storage, reserved at construction.
    std::vector<std::pair<float, std::int32_t>> mRecordedPoints;
    // What the mapping manager's chained evaluation of a moved macro gives
    // (fixed room, never allocates): the block's macro targets, and the
    // followers of a value stored for the engine.
    MappingOutput mMacroTargets;
    MappingOutput mStoredTargets;
    // The mapping bases every evaluation of the block being set up shares.
    MappingBaseSnapshot mBlockBases;
    // The message thread's own scratch list for StoreEngineValue.
    MappingOutput mMessageStoredTargets;
    // StoreEngineValue with the block's shared bases and the audio side's
    // scratch list (audio thread), or with bases of its own (bases null).
    void StoreEngineValue(ParamId id, float value, MappingBaseSnapshot* bases, MappingOutput& out);
    std::vector<ParamId> mLinkedIds;
    std::array<SlotValues, kParts> mSlotValues;

    std::optional<ParamId> mAllSoundsOffParam;
    std::optional<ParamId> mAllNotesOffParam;
    std::optional<ParamId> mMainKeyboardBase;
    std::array<std::optional<ParamId>, kSlots> mKeyboardBase{};
    std::optional<ParamId> mMidiChannelParam;
    // The "MIDI Channel" value as the message thread last read or set it.
    std::atomic<float> mMidiChannelValue{0.0f};
    // Message thread: reads the parameter into mMidiChannelValue.
    void RefreshMidiChannel();

    std::atomic<bool> mMidiOutEnabled{true};
    std::atomic<std::int32_t> mMidiOutMode{2};
    std::atomic<MidiChannelOption> mMidiOutChannel{MidiChannelOption{}};
    std::array<std::atomic<SlotMidiOutput>, kSlots> mSlotMidiOutput{};
    OutputMidiManager* mOutputMidiManager = nullptr;
    std::array<NoteState, kNotes> mNoteStates{};
    std::array<std::array<std::uint64_t, 2>, kSlots> mHeldNotes{};
    std::array<std::uint32_t, kSlots> mHeldNoteCount{};

    // Safety additions: the engine host for the MIDI path, the per-slot flag
    // that keeps the audio side off a stream list being resized, and the
    // drop counters.
    std::atomic<PlugInsManager*> mPlugins{nullptr};
    std::array<std::atomic<std::uint32_t>, kSlots> mFeedbackListBusy{};
    std::array<std::atomic<std::uint64_t>, kSlots> mDroppedCount{};
    // Message thread: the counts the last report gave.
    std::array<std::uint64_t, kSlots> mReportedDrops{};
    std::atomic<std::uint64_t> mLeakedDataBlocks{0};
};
} // namespace Veloran::WrapperLib
