/*
 * Converts a block's MIDI packets in one pass: a channel voice message is checked for length,
 * given an offset inside the block and turned into an event or a parameter point. Controllers,
 * channel after-touch and pitch-bend meet in AssignedController, and program changes go through
 * ProgramChange; both add a point to the caller's changes and then push the same id and value into
 * the ring. Push alone stores mWrite and Pop alone stores mRead, so one writing and one reading
 * thread can share the ring without a lock.
 */
#include "vantrel/src/vst3/CHandleMidi.h"

#include "basictools/Log.h"

#include <algorithm>

using namespace Steinberg;
using namespace Steinberg::Vst;

// One slot stays empty to tell a full ring from an empty one, so 129 slots hold 128 entries. With
// mRead at 0 and mWrite at 128, next wraps to 0, equals mRead, and the new entry is refused.
bool MidiParamQueue::Push(std::uint32_t id, double value)
{
    const std::size_t write = mWrite.load(std::memory_order_relaxed);
    const std::size_t next = write + 1 == kSize ? 0 : write + 1;
    // The acquire pairs with the release in Pop: a slot is written again only after the reader has
    // finished copying it.
    if (next == mRead.load(std::memory_order_acquire))
    {
        mDropped.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    mEntries[write] = {id, value};
    // Stored last and with release, so that a reader who sees the new index also sees the whole
    // entry.
    mWrite.store(next, std::memory_order_release);
    return true;
}

bool MidiParamQueue::Pop(Entry& entry)
{
    const std::size_t read = mRead.load(std::memory_order_relaxed);
    if (read == mWrite.load(std::memory_order_acquire))
        return false;
    entry = mEntries[read];
    mRead.store(read + 1 == kSize ? 0 : read + 1, std::memory_order_release);
    return true;
}

template <class... Pieces>
void CHandleMidi::Log(int level, const Pieces&... pieces)
{
    if (mLog != nullptr)
        mLog->Post("midi", level, pieces...);
}

// A null inputEventList drops notes and poly pressure only; controllers and program changes still
// reach the parameters.
void CHandleMidi::PushInputMidiEvents(AAX_IMIDINode* midiInputNode, IEventList* inputEventList,
                                      IParameterChanges& inputParameterChanges, std::int32_t numSamples)
{
    if (midiInputNode == nullptr)
        return;
    const AAX_CMidiStream* stream = midiInputNode->GetNodeBuffer();
    if (stream == nullptr || stream->mBuffer == nullptr)
        return;
    // An empty block gives 0 here. A -1 would become the largest unsigned number below and let
    // time stamps through unclamped.
    const std::int32_t last = std::max(numSamples - 1, 0);
    for (std::uint32_t i = 0; i < stream->mBufferSize; ++i)
    {
        const AAX_CMidiPacket& packet = stream->mBuffer[i];
        const int status = packet.mData[0];
        if (status < 0x80 || status >= 0xF0)
            continue; // data bytes of a running status, and system messages
        // A status of 0x93 splits into kind 0x90 and channel 3.
        const int kind = status & 0xF0;
        const int channel = status & 0x0F;
        // Program change and channel after-touch carry one data byte, the other kinds two.
        const std::uint32_t needed = (kind == 0xC0 || kind == 0xD0) ? 2 : 3;
        if (packet.mLength < needed)
            continue;
        const int data1 = packet.mData[1];
        const int data2 = packet.mData[2];
        const std::int32_t offset =
            static_cast<std::int32_t>(std::min<std::uint32_t>(packet.mTimestamp, static_cast<std::uint32_t>(last)));

        Event e{};
        e.busIndex = 0;
        e.sampleOffset = offset;
        e.ppqPosition = 0.0;
        e.flags = packet.mIsImmediate ? Event::kIsLive : 0;
        switch (kind)
        {
        case 0x80:
            // The pitch as a number: the raw byte would put control characters into the log.
            Log(kLogDebug, "CHandleMidi::PushInputMidiEvents kNoteOff - pitch:", data1);
            e.type = Event::kNoteOffEvent;
            e.noteOff.channel = static_cast<int16>(channel);
            e.noteOff.pitch = static_cast<int16>(data1);
            e.noteOff.velocity = static_cast<float>(data2) * (1.0f / 127.0f);
            // MIDI has no note ids; -1 tells the plug-in to match the note by channel and pitch.
            e.noteOff.noteId = -1;
            e.noteOff.tuning = 0.0f;
            if (inputEventList != nullptr)
                inputEventList->addEvent(e);
            break;
        case 0x90:
            Log(kLogDebug, "CHandleMidi::PushInputMidiEvents kNoteOn - pitch:", data1);
            e.type = Event::kNoteOnEvent;
            e.noteOn.channel = static_cast<int16>(channel);
            e.noteOn.pitch = static_cast<int16>(data1);
            e.noteOn.tuning = 0.0f;
            e.noteOn.velocity = static_cast<float>(data2) * (1.0f / 127.0f);
            e.noteOn.length = 0;
            e.noteOn.noteId = -1;
            if (inputEventList != nullptr)
                inputEventList->addEvent(e);
            break;
        case 0xA0:
            Log(kLogDebug, "CHandleMidi::PushInputMidiEvents kPolyPressure");
            e.type = Event::kPolyPressureEvent;
            e.polyPressure.channel = static_cast<int16>(channel);
            e.polyPressure.pitch = static_cast<int16>(data1 & 0x7F);
            e.polyPressure.pressure = static_cast<float>(data2 & 0x7F) * (1.0f / 127.0f);
            e.polyPressure.noteId = -1;
            if (inputEventList != nullptr)
                inputEventList->addEvent(e);
            break;
        case 0xB0:
            AssignedController(channel, data1 & 0x7F, static_cast<double>(data2) * (1.0 / 127.0), offset, true,
                               inputParameterChanges);
            break;
        case 0xE0:
            Log(kLogDebug, "CHandleMidi::PushInputMidiEvents kPitchBendStatus");
            // Two 7-bit halves, data2 the upper one: the centre, data1 0 and data2 64, gives 8192
            // / 16383, about 0.50003, and 127 with 127 gives 1.0.
            AssignedController(channel, kPitchBendEntry,
                               static_cast<double>(((data2 << 7) & 0x3FFF) | (data1 & 0x7F)) * (1.0 / 16383.0), offset,
                               false, inputParameterChanges);
            break;
        case 0xD0:
            Log(kLogDebug, "CHandleMidi::PushInputMidiEvents kAfterTouchStatus");
            AssignedController(channel, kAfterTouchEntry, static_cast<double>(data1 & 0x7F) * (1.0 / 127.0), offset,
                               false, inputParameterChanges);
            break;
        case 0xC0:
            Log(kLogDebug, "CHandleMidi::PushInputMidiEvents kProgramChangeStatus");
            ProgramChange(channel, data1 & 0x7F, offset, inputParameterChanges);
            break;
        default:
            break;
        }
    }
}

// controlChange only decides what gets logged; the value takes the same way for all three kinds of
// message. Without tables or an assignment, nothing is set or queued.
void CHandleMidi::AssignedController(int channel, int entry, double value, std::int32_t offset, bool controlChange,
                                     IParameterChanges& changes)
{
    if (!mTargets.HasMidiTables())
    {
        if (controlChange)
            Log(kLogError, "CHandleMidi::PushInputMidiEvents Input Controller Event - channel empty");
        return;
    }
    const std::int32_t id = mTargets.GetMidiCCParam(channel, entry);
    if (id == -1)
    {
        if (controlChange)
            Log(kLogWarning, "CHandleMidi::PushInputMidiEvents Param not define");
        return;
    }
    int32 queueIndex = 0;
    if (IParamValueQueue* queue = changes.addParameterData(static_cast<ParamID>(id), queueIndex))
    {
        if (controlChange)
            Log(kLogDebug, "CHandleMidi::PushInputMidiEvents kController AddPoint index ", queueIndex, " - value ",
                value, " timestamp ", offset);
        int32 pointIndex = 0;
        queue->addPoint(offset, value, pointIndex);
    }
    // Queued for the edit side even when addParameterData had no queue to give.
    mQueue.Push(static_cast<std::uint32_t>(id), value);
}

void CHandleMidi::ProgramChange(int channel, int program, std::int32_t offset, IParameterChanges& changes)
{
    const std::int32_t id = mTargets.GetProgramChangeParam(channel);
    if (id == -1)
        return;
    const std::int32_t steps = mTargets.GetProgramChangeSteps(channel);
    // Rejects a zero step count before the division and programs beyond the last step, so the
    // value stays within 0 to 1. With 127 steps, program 127 gives 1.0 and program 64 about 0.504.
    if (steps <= 0 || steps < program)
        return;
    const double value = static_cast<double>(program) / static_cast<double>(steps);
    // Into this block's changes: the edit side is the transfer's only writer.
    int32 queueIndex = 0;
    if (IParamValueQueue* queue = changes.addParameterData(static_cast<ParamID>(id), queueIndex))
    {
        int32 pointIndex = 0;
        queue->addPoint(offset, value, pointIndex);
    }
    mQueue.Push(static_cast<std::uint32_t>(id), value);
}
