// The MIDI half of the process data manager: host events and keyboard notes
// into the engine's events, the hold states, and the engine's MIDI back to
// the host, the KeyboardNote parameters and the hardware-controller output.
// Everything here runs on the audio thread.
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/VeloranProcessor/IProcessController.h"
#include "wrapperlib/src/VeloranProcessor/ProcessDataManager.h"
#include "wrapperlib/src/VeloranProcessor/ProcessDataManagerLog.h"
#include "wrapperlib/src/VeloranProcessor/ProcessDataManagerPlugins.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstevents.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Veloran::WrapperLib
{
namespace
{
using Processor::MidiEvent;

// Status bytes with the channel nibble cleared, so that they compare directly with the result of
// Class: 0x93, a note-on with channel nibble 3, becomes 0x90.
constexpr std::uint8_t kNoteOff = 0x80;
constexpr std::uint8_t kNoteOn = 0x90;
constexpr std::uint8_t kPolyPressure = 0xA0;
constexpr std::uint8_t kControlChange = 0xB0;
constexpr std::uint8_t kProgramChange = 0xC0;
constexpr std::uint8_t kChannelPressure = 0xD0;
constexpr std::uint8_t kPitchBend = 0xE0;
constexpr std::uint8_t kSystem = 0xF0;

// Controller numbers above the 7-bit MIDI range, by which VST 3 carries messages that are not
// control changes inside a legacy CC output event.
constexpr std::uint8_t kLegacyAfterTouch = 128;
constexpr std::uint8_t kLegacyPitchBend = 129;
constexpr std::uint8_t kLegacyPolyPressure = 131;

std::uint8_t Class(const MidiEvent& event)
{
    return static_cast<std::uint8_t>(event.mStatus & 0xF0);
}
// A note-on with velocity 0 is a release in MIDI. It must fail here and pass IsNoteOff, or the
// held-note bits would stay set for keyboards that release notes this way.
bool IsNoteOn(const MidiEvent& event)
{
    return Class(event) == kNoteOn && event.mData2 != 0;
}
bool IsNoteOff(const MidiEvent& event)
{
    return Class(event) == kNoteOff || (Class(event) == kNoteOn && event.mData2 == 0);
}

bool IsValidPitch(std::int16_t pitch)
{
    return pitch >= 0 && pitch <= 127;
}
} // namespace

// Zero, negative values and NaN all fail the comparison and give 0. Otherwise the scaled value is
// cut, not rounded: 0.5 gives 63.501 and so 63, and 1.0 gives 127.
std::uint8_t ProcessDataManager::ToMidiByte(float value)
{
    if (!(value > 0.0f))
        return 0;
    // Truncated, but not below the byte a host meant: 104 / 127 times 127 is
    // a hair under 104 in single precision.
    const int scaled = static_cast<int>(value * 127.0f + 1e-3f);
    return static_cast<std::uint8_t>(std::clamp(scaled, 0, 127));
}

// Fills the record's event list in a fixed order: the hook, the queued notes, the held events,
// then the host's events. An Armed state turns into Holding at the first note-on; from there
// events collect in the held queue. Nothing in these methods leaves Holding, so the owner of the
// state has to change it before the queues drain again. A null holdState counts as Normal.
void ProcessDataManager::SetUpMidi(std::uint32_t slot, Steinberg::Vst::ProcessData& host,
                                   Processor::EngineProcessData& record, MidiHoldState* holdState)
{
    if (slot >= kSlots)
        return;
    if (record.mMidiEvents == nullptr)
        record.mMidiEvents = mArena->mBlocks[slot].mInputEvents;
    MidiHoldState localState = kMidiHoldNormal;
    if (holdState == nullptr)
        holdState = &localState;

    // While Holding, both rings are left alone, so queued notes wait in the input ring and the
    // held events keep their order.
    if (*holdState != kMidiHoldHolding)
    {
        OnSetUpMidi(slot, host, record, holdState);
        DrainMidiInputQueue(slot, record, mArena->mMidiInputQueue[slot], holdState);
        // The first drain may itself have started the hold. Without this second test the note-on
        // it just put into the held queue would be popped again and, as the state is no longer
        // Armed, reach the engine in this same block.
        if (*holdState != kMidiHoldHolding)
            DrainMidiInputQueue(slot, record, mArena->mHeldMidiQueue[slot], holdState);
    }

    Steinberg::Vst::IEventList* events = host.inputEvents;
    if (events == nullptr)
        return;
    const std::int32_t hostCount = events->getEventCount();
    if (hostCount <= 0)
        return;
    std::uint32_t count = static_cast<std::uint32_t>(hostCount);
    // The inner minimum keeps the unsigned subtraction from wrapping. With 1000 events already in
    // the record the room is 24, so of 40 host events the first 24 are read.
    const std::uint32_t room = ProcessDataArena::kMaxBlockInputEvents -
                               std::min(record.mMidiEventCount, ProcessDataArena::kMaxBlockInputEvents);
    if (count > room)
    {
        PDM_LOG("process", kLogError, "SetUpMidi",
                "too many midi messages in input, overflow, some message are ignored");
        count = room;
    }

    // The channel filter: 0 lets every channel through. The value is the
    // message thread's copy of the parameter (the parameter itself belongs
    // to the message thread).
    std::int32_t selected = 0;
    if (mMidiChannelParam)
    {
        const float value = mMidiChannelValue.load(std::memory_order_relaxed);
        // The normalised value selects a channel from 1 to 16: 0.1875 times 16 is 3, which lets
        // through only events whose channel nibble is 2. Anything below 1/16 gives 0, which means
        // no filter.
        selected = value > 0.0f ? static_cast<std::int32_t>(value * 16.0f) : 0;
    }

    for (std::uint32_t i = 0; i < count; ++i)
    {
        Steinberg::Vst::Event hostEvent{};
        // One unreadable event is skipped and the rest of the list is still processed.
        if (events->getEvent(static_cast<Steinberg::int32>(i), hostEvent) != Steinberg::kResultOk)
        {
            PDM_LOG("process", kLogError, "SetUpMidi", "error when reading event");
            continue;
        }
        MidiEvent event;
        if (!SteinbergToVeloranMIDIPacket(hostEvent, event))
            continue;
        // No line per event: the audio thread logs only what goes wrong.
        const std::int32_t channel = event.mStatus & 0x0F;
        if (selected != 0 && selected != channel + 1)
            continue;
        // Events held here have passed the channel filter but are not booked as held notes yet;
        // that happens when DrainMidiInputQueue replays them.
        if (*holdState == kMidiHoldHolding)
        {
            if (!mArena->mHeldMidiQueue[slot].Push(event))
                CountDrop(slot);
        }
        else if (ProcessMidiEventInSlots(slot, record, event, holdState) && *holdState == kMidiHoldArmed)
        {
            // The note-on that ends the Armed state enters the queue before the state changes, so
            // that later events of this block line up behind it. For an armed block with note-off
            // 60, note-on 64 and note-off 64, the first goes to the engine and the other two are
            // held in order.
            if (!mArena->mHeldMidiQueue[slot].Push(event))
                CountDrop(slot);
            *holdState = kMidiHoldHolding;
        }
    }
}

void ProcessDataManager::DrainMidiInputQueue(std::uint32_t slot, Processor::EngineProcessData& record,
                                             LockFreeRing<MidiEvent, ProcessDataArena::kMidiQueueSize>& ring,
                                             MidiHoldState* holdState)
{
    // Events beyond the block's room stay queued for the next block.
    MidiEvent event;
    // The room is tested before Pop. The other way round, an event would be taken from the ring
    // with no place to put it.
    while (record.mMidiEventCount < ProcessDataArena::kMaxBlockInputEvents && ring.Pop(event))
    {
        if (ProcessMidiEventInSlots(slot, record, event, holdState) && *holdState == kMidiHoldArmed)
        {
            if (!mArena->mHeldMidiQueue[slot].Push(event))
                CountDrop(slot);
            *holdState = kMidiHoldHolding;
            // The rest of the ring stays queued, since events after the withheld note-on must not
            // overtake it.
            return;
        }
    }
}

// Updates the slot's held notes first, then decides whether the event reaches the engine. A true
// result means note-on, not that the event was appended: in the Armed state the note-on is left
// out and the caller has to queue it.
bool ProcessDataManager::ProcessMidiEventInSlots(std::uint32_t slot, Processor::EngineProcessData& record,
                                                 const MidiEvent& event, MidiHoldState* holdState)
{
    if (slot >= kSlots)
        return false;
    const bool withholding = holdState != nullptr && *holdState == kMidiHoldArmed;
    const bool noteOn = IsNoteOn(event);
    const std::uint32_t note = event.mData1 & 0x7F;
    // Two 64-bit words cover the 128 notes: note 100 is bit 36 of word 1.
    std::uint64_t& word = mHeldNotes[slot][note / 64];
    const std::uint64_t bit = std::uint64_t{1} << (note % 64);
    if (noteOn)
    {
        // The count moves only when the bit changes, so it stays equal to the number of set bits.
        // A repeated note-on does not count twice, nor does a withheld note-on that is booked now
        // and again at its replay.
        if ((word & bit) == 0)
            ++mHeldNoteCount[slot];
        word |= bit;
    }
    else if (IsNoteOff(event))
    {
        // A note-off without a matching note-on leaves the count alone, which keeps the unsigned
        // value from wrapping below 0.
        if ((word & bit) != 0)
            --mHeldNoteCount[slot];
        word &= ~bit;
    }

    // Slot 0 skips this test. Slot 3 is not a part, so its instrument id is taken as 0 and its
    // events pass only when the engines are ready. The false answer also keeps the caller from
    // starting a hold for an event that was refused.
    if (slot != 0)
    {
        const std::uint32_t instrument =
            (mController != nullptr && slot < kParts) ? mController->GetSlotInstrumentId(slot) : 0;
        if (instrument == 0 && !ProcessDataPlugins::AreEnginesReady(mPlugins.load(std::memory_order_acquire)))
        {
            PDM_LOG("parameters", kLogDebug, "ProcessMidiEventInSlots", "No instrument on slot ", slot,
                    ", can't process midi events.");
            return false;
        }
    }
    // Only note-ons are withheld. Note-offs and pressure still go through while Armed, so notes
    // that already sound can end.
    if (noteOn && withholding)
        return true;
    if (record.mMidiEvents == nullptr)
        record.mMidiEvents = mArena->mBlocks[slot].mInputEvents;
    if (record.mMidiEventCount < ProcessDataArena::kMaxBlockInputEvents)
        record.mMidiEvents[record.mMidiEventCount++] = event;
    else
        CountDrop(slot);
    return noteOn;
}

// Translates note-on, note-off and poly pressure; every other type answers false. The caller must
// then ignore the output, which has been reset and may be partly filled.
bool ProcessDataManager::SteinbergToVeloranMIDIPacket(const Steinberg::Vst::Event& hostEvent, MidiEvent& out)
{
    using Steinberg::Vst::Event;
    out = MidiEvent();
    out.mSampleOffset = hostEvent.sampleOffset;
    switch (hostEvent.type)
    {
    case Event::kNoteOnEvent:
    {
        const auto& note = hostEvent.noteOn;
        // The range has to be checked before the cast to a byte: pitch 300 would otherwise turn
        // into note 44.
        if (!IsValidPitch(note.pitch))
            return false;
        out.mStatus = static_cast<std::uint8_t>(kNoteOn | (note.channel & 0x0F));
        out.mData1 = static_cast<std::uint8_t>(note.pitch);
        out.mData2 = ToMidiByte(note.velocity);
        out.mLength = 3;
        return true;
    }
    case Event::kNoteOffEvent:
    {
        const auto& note = hostEvent.noteOff;
        if (!IsValidPitch(note.pitch))
            return false;
        out.mStatus = static_cast<std::uint8_t>(kNoteOff | (note.channel & 0x0F));
        out.mData1 = static_cast<std::uint8_t>(note.pitch);
        out.mData2 = ToMidiByte(note.velocity);
        out.mLength = 3;
        return true;
    }
    case Event::kPolyPressureEvent:
    {
        const auto& pressure = hostEvent.polyPressure;
        if (!IsValidPitch(pressure.pitch))
            return false;
        out.mStatus = static_cast<std::uint8_t>(kPolyPressure | (pressure.channel & 0x0F));
        out.mData1 = static_cast<std::uint8_t>(pressure.pitch);
        out.mData2 = ToMidiByte(pressure.pressure);
        out.mLength = 3;
        return true;
    }
    case Event::kDataEvent:
    {
        const auto& data = hostEvent.data;
        const bool sysExType = data.type == Steinberg::Vst::DataEvent::kMidiSysEx;
        // A null or empty data block reads as 0, so the bytes are not touched and the switch ends
        // in its default case.
        const std::uint8_t first = (data.bytes != nullptr && data.size > 0) ? data.bytes[0] : 0;
        const std::uint8_t kind = static_cast<std::uint8_t>(first & 0xF0);
        if (sysExType || kind == kSystem)
        {
            out.mStatus = kSystem;
            out.mLength = data.size;
            VLOG("midi", kLogNotice, "Receive Sysex Data : ignored");
            return false;
        }
        switch (kind)
        {
        case kPolyPressure:
            VLOG("midi", kLogNotice, "Receive Polyphonic aftertouch event : ignored");
            break;
        case kControlChange:
            VLOG("midi", kLogNotice, "Receive CC event : ignored");
            break;
        case kProgramChange:
            VLOG("midi", kLogNotice, "Receive Program change event : already processed in processor");
            break;
        case kChannelPressure:
            VLOG("midi", kLogNotice, "Receive Channel Aftertouch event : ignored");
            break;
        case kPitchBend:
            VLOG("midi", kLogNotice, "Receive Pitchbend event : ignored");
            break;
        default:
            VLOG("midi", kLogNotice, "send data event not implemented");
            break;
        }
        return false;
    }
    default:
        VLOG("midi", kLogInfo, "This case is not handled here, steinberg event type is ", hostEvent.type);
        return false;
    }
}

// The reverse translation, for events on their way to the host. Kinds without a case, such as
// program change, answer false and must not be sent.
bool ProcessDataManager::EngineEventToOutputEvent(const MidiEvent& event, Steinberg::Vst::Event& out,
                                                  MidiChannelOption channelOption)
{
    using Steinberg::Vst::Event;
    out = Event{};
    out.sampleOffset = event.mSampleOffset;
    // A channel option that is set replaces the channel of the event; otherwise the event keeps
    // its own.
    const std::int16_t channel = channelOption.mHasValue ? static_cast<std::int16_t>(channelOption.mChannel & 0x0F)
                                                         : static_cast<std::int16_t>(event.mStatus & 0x0F);
    switch (Class(event))
    {
    case kNoteOff:
    case kNoteOn:
    {
        const std::int16_t pitch = static_cast<std::int16_t>(event.mData1 & 0x7F);
        const float velocity = static_cast<float>(event.mData2 & 0x7F) / 127.0f;
        // Decided by IsNoteOn instead of the status byte, so a note-on with velocity 0 leaves as a
        // note-off event.
        if (IsNoteOn(event))
        {
            out.type = Event::kNoteOnEvent;
            out.noteOn.channel = channel;
            out.noteOn.pitch = pitch;
            out.noteOn.velocity = velocity;
            // In VST 3 a note id of -1 means that there is none, and the note is identified by
            // channel and pitch.
            out.noteOn.noteId = -1;
        }
        else
        {
            out.type = Event::kNoteOffEvent;
            out.noteOff.channel = channel;
            out.noteOff.pitch = pitch;
            out.noteOff.velocity = velocity;
            out.noteOff.noteId = -1;
        }
        return true;
    }
    case kChannelPressure:
        out.type = Event::kLegacyMIDICCOutEvent;
        out.midiCCOut.controlNumber = kLegacyAfterTouch;
        out.midiCCOut.channel = static_cast<Steinberg::int8>(channel);
        // Channel pressure has a single data byte, so the value comes from mData1, where a control
        // change has its controller number.
        out.midiCCOut.value = static_cast<Steinberg::int8>(event.mData1 & 0x7F);
        return true;
    case kPolyPressure:
        out.type = Event::kLegacyMIDICCOutEvent;
        out.midiCCOut.controlNumber = kLegacyPolyPressure;
        out.midiCCOut.channel = static_cast<Steinberg::int8>(channel);
        out.midiCCOut.value = static_cast<Steinberg::int8>(event.mData1 & 0x7F);
        out.midiCCOut.value2 = static_cast<Steinberg::int8>(event.mData2 & 0x7F);
        return true;
    case kControlChange:
        out.type = Event::kLegacyMIDICCOutEvent;
        out.midiCCOut.controlNumber = static_cast<Steinberg::uint8>(event.mData1 & 0x7F);
        out.midiCCOut.channel = static_cast<Steinberg::int8>(channel);
        out.midiCCOut.value = static_cast<Steinberg::int8>(event.mData2 & 0x7F);
        return true;
    case kPitchBend:
        out.type = Event::kLegacyMIDICCOutEvent;
        out.midiCCOut.controlNumber = kLegacyPitchBend;
        out.midiCCOut.channel = static_cast<Steinberg::int8>(channel);
        // The 14-bit bend travels as two 7-bit halves, low one first: the centre, 8192, is value 0
        // and value2 64.
        out.midiCCOut.value = static_cast<Steinberg::int8>(event.mData1 & 0x7F);
        out.midiCCOut.value2 = static_cast<Steinberg::int8>(event.mData2 & 0x7F);
        return true;
    default:
        return false;
    }
}

// Sends either the block's input events (thru) or the engine's output events to the host. Global
// mode 0 sends nothing, mode 1 sends the input of slot 0 only, and mode 3 stops after the hook.
// Otherwise the slot's own mode decides: 0 is thru, 2 is silent, and the default 1 sends the
// engine's output. The slot must be below kSlots, as it is not checked here.
void ProcessDataManager::ForwardMidiOutput(std::uint32_t slot, Processor::EngineProcessData& record,
                                           Steinberg::Vst::ProcessData& host)
{
    const std::int32_t mode = mMidiOutMode.load(std::memory_order_relaxed);
    if (host.outputEvents == nullptr || !mMidiOutEnabled.load(std::memory_order_relaxed) || mode == 0)
        return;
    // Called before the tests of mode 3 and of the slot's own mode, so a derived manager also sees
    // slots that forward nothing below.
    OnForwardMidiOutput(slot, record, host);
    const SlotMidiOutput own = mSlotMidiOutput[slot].load(std::memory_order_relaxed);
    if (mode == 3 || (mode == 1 && slot != 0) || own.mMode == 2)
        return;
    const bool thru = mode == 1 || own.mMode == 0;
    const MidiEvent* events = thru ? record.mMidiEvents : record.mOutputMidiEvents;
    std::uint32_t count = thru ? record.mMidiEventCount : record.mOutputMidiEventCount;
    if (events == nullptr)
        return;
    // The counts are capped at the capacity of the arena's arrays, so a larger count in the record
    // does not lead the loop past their end.
    count = std::min(count, thru ? ProcessDataArena::kMaxBlockInputEvents : ProcessDataArena::kMaxBlockOutputEvents);
    // Slot 0 takes the global channel even if it has one of its own; the other slots prefer their
    // own.
    const MidiChannelOption channel =
        (slot != 0 && own.mChannel.mHasValue) ? own.mChannel : mMidiOutChannel.load(std::memory_order_relaxed);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        Steinberg::Vst::Event out{};
        if (EngineEventToOutputEvent(events[i], out, channel))
            host.outputEvents->addEvent(out);
    }
}

// Keeps one state per note, so the last event of the list wins: a note-on followed by its note-off
// in the same block is reported only as value 0.
void ProcessDataManager::ReportKeyboardNotes(const MidiEvent* events, std::uint32_t count, ParamId keyboardBase)
{
    if (events == nullptr)
        return;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const MidiEvent& event = events[i];
        const bool on = IsNoteOn(event);
        if (!on && !IsNoteOff(event))
            continue;
        const std::uint32_t note = event.mData1 & 0x7F;
        NoteState& state = mNoteStates[note];
        state.mParamId = static_cast<std::int32_t>(keyboardBase + note);
        state.mSampleOffset = event.mSampleOffset;
        state.mValue = on ? static_cast<float>(event.mData2 & 0x7F) / 127.0f : 0.0f;
    }
}

void ProcessDataManager::ReportNotesToKeyboard(std::uint32_t slot, Processor::EngineProcessData& record,
                                               bool withParameters)
{
    if (!(withParameters || slot == 0) || !mMainKeyboardBase || !mKeyboardBase[slot])
        return;
    // The table is shared by all slots, so what an earlier call left has to be cleared, or its
    // notes would be reported again for this slot.
    for (NoteState& state : mNoteStates)
        state.mParamId = -1;
    ReportKeyboardNotes(record.mOutputMidiEvents,
                        std::min(record.mOutputMidiEventCount, ProcessDataArena::kMaxBlockOutputEvents),
                        *mKeyboardBase[slot]);
    // The input comes second and so overrides the engine's output for the same note: output
    // note-on 60 with input note-off 60 reports 0.
    ReportKeyboardNotes(record.mMidiEvents, std::min(record.mMidiEventCount, ProcessDataArena::kMaxBlockInputEvents),
                        *mKeyboardBase[slot]);

    // Note mode 1 sends the notes of every slot to the hardware output, mode 2 those of every slot
    // but 0.
    const bool hardwareNotes =
        mOutputMidiManager != nullptr && mOutputMidiManager->IsEnabled() &&
        (mOutputMidiManager->GetNoteMode() == 1 || (mOutputMidiManager->GetNoteMode() == 2 && slot != 0));
    for (std::uint32_t note = 0; note < kNotes; ++note)
    {
        const NoteState& state = mNoteStates[note];
        if (state.mParamId == -1)
            continue;
        OutputParamValue value;
        value.mParamId = static_cast<ParamId>(state.mParamId);
        value.mSampleOffset = state.mSampleOffset;
        value.mValue = state.mValue;
        AddParameterPacketOnOutputQueue(value, slot);
        // ToMidiByte restores the velocity that was divided by 127 above: 104 / 127 becomes 104
        // again.
        if (hardwareNotes)
            mOutputMidiManager->AddMidiNoteOnAudioMidiOutputQueue(note, ToMidiByte(state.mValue), state.mValue > 0.0f,
                                                                  slot);
        // Notes of the other slots also show on the main keyboard. They travel through the queue
        // of their own slot.
        if (slot != 0)
        {
            OutputParamValue main;
            main.mParamId = *mMainKeyboardBase + note;
            main.mSampleOffset = 0;
            main.mValue = state.mValue;
            AddParameterPacketOnOutputQueue(main, slot);
        }
    }
}
} // namespace Veloran::WrapperLib

namespace Veloran::WrapperLib
{
// The settings are read on the audio thread without a lock.
static_assert(std::atomic<ProcessDataManager::SlotMidiOutput>::is_always_lock_free);
// One atomic load covers the channel and its has-value flag together, so a reader does not pair
// the flag of one setting with the channel of another.
static_assert(std::atomic<ProcessDataManager::MidiChannelOption>::is_always_lock_free);
} // namespace Veloran::WrapperLib
