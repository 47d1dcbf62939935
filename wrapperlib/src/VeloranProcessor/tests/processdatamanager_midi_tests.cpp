/*
 * Checks how the process data manager carries MIDI between the host and an engine. The conversion
 * tests call its static functions directly, one event at a time. The block tests place host events
 * in mHost, let SetUpVeloranProcessData and then SetUpMidi fill mRecord, and read the result from
 * the record or from the manager's rings. Tests of the way back write engine output into the
 * record between SetUpMidi and TearDownVeloranProcessData, then look at the host's output events,
 * the keyboard reports and the hardware note queue. The manager, controller values and hold state
 * live in the fixture, so a second block of the same test starts from what the first one left.
 */
#include "ProcessDataManagerTestSupport.h"
#include "wrapperlib/src/VeloranProcessor/ProcessDataManager.h"
#include "wrapperlib/src/VeloranProcessor/tests/Inside.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using Veloran::Inside;

namespace
{
using namespace Veloran::WrapperLib;
using namespace Veloran::WrapperLib::Testing;
using Steinberg::Vst::Event;
using Veloran::Processor::EngineProcessData;
using Veloran::Processor::MidiEvent;

// The event stores a pointer to the bytes and does not copy them, so the vector must outlive the
// event; a temporary vector would leave the pointer dangling. The default type is not kMidiSysEx,
// so with it the conversion has just the bytes to judge by.
Event DataEvent(const std::vector<std::uint8_t>& bytes, std::uint32_t type = 1)
{
    Event e{};
    e.type = Event::kDataEvent;
    e.data.size = static_cast<Steinberg::uint32>(bytes.size());
    e.data.type = type;
    e.data.bytes = bytes.data();
    return e;
}

// ---------------------------------------------------------------------------
// Conversions

TEST(ProcessDataManagerMidiConversion, HostEventsToEngineEvents)
{
    // These vectors are named locals because the data events in the table below point into them
    // until the loop has finished.
    const std::vector<std::uint8_t> polyBytes = {0xA1, 60, 10};
    const std::vector<std::uint8_t> ccBytes = {0xB0, 7, 100};
    const std::vector<std::uint8_t> programBytes = {0xC0, 3};
    const std::vector<std::uint8_t> pressureBytes = {0xD2, 40};
    const std::vector<std::uint8_t> bendBytes = {0xE0, 0, 64};
    const std::vector<std::uint8_t> sysexBytes = {0xF0, 0x7E, 0x7F, 0xF7};
    const std::vector<std::uint8_t> clockBytes = {0x80, 1, 2};
    Event pressure{};
    pressure.type = Event::kPolyPressureEvent;
    pressure.polyPressure.channel = 3;
    pressure.polyPressure.pitch = 70;
    pressure.polyPressure.pressure = 0.5f;
    Event chord{};
    chord.type = Event::kChordEvent;

    // One row is a host event, the expected return value and the expected engine event. An empty
    // mExpected has status 0, which the loop takes as the sign of an event refused outright.
    struct Case
    {
        const char* mName;
        Event mEvent;
        bool mResult;
        MidiEvent mExpected;
    };
    // The status byte joins the message kind and the channel: a note on for channel 2 gives 0x90 |
    // 2 = 0x92. Velocity is scaled by 127 and cut, so 0.5 gives 63.5 and then 63, and 1.5 is
    // limited to 127. Pitch 128 lies outside 0 to 127 and is refused. The two sysex rows return
    // false and yet fill the event with status 0xF0 and the data's byte count, 4 and 3.
    const std::vector<Case> cases = {
        {"note on", NoteOn(2, 60, 1.0f, 17), true, {0x92, 60, 127, 0, 17, 3, 0}},
        {"note on, half velocity", NoteOn(0, 61, 0.5f), true, {0x90, 61, 63, 0, 0, 3, 0}},
        {"note on, velocity out of range", NoteOn(0, 61, 1.5f), true, {0x90, 61, 127, 0, 0, 3, 0}},
        {"note off", NoteOff(15, 0, 0.0f, 5), true, {0x8F, 0, 0, 0, 5, 3, 0}},
        {"note with a bad pitch", NoteOn(0, 128, 1.0f), false, {}},
        {"poly pressure", pressure, true, {0xA3, 70, 63, 0, 0, 3, 0}},
        {"data: poly aftertouch", DataEvent(polyBytes), false, {}},
        {"data: controller", DataEvent(ccBytes), false, {}},
        {"data: program change", DataEvent(programBytes), false, {}},
        {"data: channel pressure", DataEvent(pressureBytes), false, {}},
        {"data: pitch bend", DataEvent(bendBytes), false, {}},
        {"data: sysex bytes", DataEvent(sysexBytes), false, {0xF0, 0, 0, 0, 0, 4, 0}},
        {"data: sysex type",
         DataEvent(clockBytes, Steinberg::Vst::DataEvent::kMidiSysEx),
         false,
         {0xF0, 0, 0, 0, 0, 3, 0}},
        {"data: anything else", DataEvent(clockBytes), false, {}},
        {"chord", chord, false, {}},
    };
    for (const Case& test : cases)
    {
        // The output starts with junk in its fields, so a field that the conversion forgets to
        // write shows up as a wrong value instead of passing as a lucky zero.
        MidiEvent out{0x11, 1, 1, 1, 99, 9, 9};
        EXPECT_EQ(ProcessDataManager::SteinbergToVeloranMIDIPacket(test.mEvent, out), test.mResult) << test.mName;
        // A false result alone does not end the check, because the sysex rows also return false
        // but carry a filled event. Just the rows with an expected status of 0 stop here, and for
        // those a cleared status is the one thing required.
        if (!test.mResult && test.mExpected.mStatus == 0)
        {
            EXPECT_EQ(out.mStatus, 0) << test.mName;
            continue;
        }
        EXPECT_EQ(out.mStatus, test.mExpected.mStatus) << test.mName;
        EXPECT_EQ(out.mData1, test.mExpected.mData1) << test.mName;
        EXPECT_EQ(out.mData2, test.mExpected.mData2) << test.mName;
        EXPECT_EQ(out.mZero, 0) << test.mName;
        EXPECT_EQ(out.mSampleOffset, test.mExpected.mSampleOffset) << test.mName;
        EXPECT_EQ(out.mLength, test.mExpected.mLength) << test.mName;
        EXPECT_EQ(out.mReserved, 0u) << test.mName;
    }
}

// Hosts and the editor's keys send a MIDI byte as byte / 127: each comes back
// whole, as a note's velocity and as a key's.
TEST(ProcessDataManagerMidiConversion, EveryByteSentAsAFractionOf127ComesBackWhole)
{
    // Divided, or multiplied by the inverse as JUCE's float velocity is (9,
    // 13, 18, 26, 36, 52, 72 and 104 then land a hair under their byte).
    const float inverse = 1.0f / 127.0f;
    // Taken with the 0.5 row of the previous test, this pins the conversion from both sides. Plain
    // truncation would turn a product a hair under 9 into 8, while rounding to the nearest would
    // turn 63.5 into 64 where 63 is expected.
    for (int byte = 0; byte <= 127; ++byte)
        for (const float value : {static_cast<float>(byte) / 127.0f, static_cast<float>(byte) * inverse})
        {
            EXPECT_EQ(ProcessDataManager::ToMidiByte(value), byte) << value;
            MidiEvent out{};
            ASSERT_TRUE(ProcessDataManager::SteinbergToVeloranMIDIPacket(NoteOn(0, 60, value), out));
            EXPECT_EQ(out.mData2, byte) << "velocity " << byte;
        }
}

// Covers the way back, from engine events to host events, including the optional replacement of
// the channel. A refused event ends its row early, because the contents of the host event are not
// checked then.
TEST(ProcessDataManagerMidiConversion, EngineEventsToHostEvents)
{
    using Channel = ProcessDataManager::MidiChannelOption;
    struct Case
    {
        const char* mName;
        MidiEvent mEvent;
        Channel mChannel;
        bool mResult;
        std::uint16_t mType;
        std::int16_t mEventChannel;
        std::int32_t mA; // pitch or control number
        std::int32_t mB; // velocity × 127 or value
        std::int32_t mC; // value 2
    };
    // A note on with velocity 0 becomes a note off, as MIDI defines it. The pitch is cut to seven
    // bits, so 200 becomes 200 - 128 = 72. Messages without a VST event of their own leave as
    // legacy controller events, where 128 is channel pressure, 129 pitch bend and 131 poly
    // pressure. The option {9, 1} replaces channel 0 of the status byte with 9, while an empty
    // option keeps the event's channel.
    const std::vector<Case> cases = {
        {"note on", {0x93, 60, 127, 0, 12, 3, 0}, {}, true, Event::kNoteOnEvent, 3, 60, 127, 0},
        {"note on, velocity 0", {0x90, 60, 0, 0, 0, 3, 0}, {}, true, Event::kNoteOffEvent, 0, 60, 0, 0},
        {"note off", {0x81, 200, 64, 0, 0, 3, 0}, {}, true, Event::kNoteOffEvent, 1, 72, 64, 0},
        {"channel option", {0x90, 60, 10, 0, 0, 3, 0}, {9, 1}, true, Event::kNoteOnEvent, 9, 60, 10, 0},
        {"channel pressure", {0xD4, 33, 0, 0, 0, 3, 0}, {}, true, Event::kLegacyMIDICCOutEvent, 4, 128, 33, 0},
        {"poly pressure", {0xA0, 60, 20, 0, 0, 3, 0}, {}, true, Event::kLegacyMIDICCOutEvent, 0, 131, 60, 20},
        {"controller", {0xB5, 7, 99, 0, 0, 3, 0}, {}, true, Event::kLegacyMIDICCOutEvent, 5, 7, 99, 0},
        {"pitch bend", {0xE0, 1, 64, 0, 0, 3, 0}, {}, true, Event::kLegacyMIDICCOutEvent, 0, 129, 1, 64},
        {"program change", {0xC0, 1, 0, 0, 0, 2, 0}, {}, false, 0, 0, 0, 0, 0},
        {"system", {0xF0, 0, 0, 0, 0, 1, 0}, {}, false, 0, 0, 0, 0, 0},
    };
    for (const Case& test : cases)
    {
        Event out{};
        ASSERT_EQ(ProcessDataManager::EngineEventToOutputEvent(test.mEvent, out, test.mChannel), test.mResult)
            << test.mName;
        if (!test.mResult)
            continue;
        EXPECT_EQ(out.type, test.mType) << test.mName;
        EXPECT_EQ(out.sampleOffset, test.mEvent.mSampleOffset) << test.mName;
        // Event holds its payloads in a union, so the type decides which member may be read. The
        // last branch covers the legacy controller rows.
        if (out.type == Event::kNoteOnEvent)
        {
            EXPECT_EQ(out.noteOn.channel, test.mEventChannel) << test.mName;
            EXPECT_EQ(out.noteOn.pitch, test.mA) << test.mName;
            EXPECT_FLOAT_EQ(out.noteOn.velocity, static_cast<float>(test.mB) / 127.0f) << test.mName;
        }
        else if (out.type == Event::kNoteOffEvent)
        {
            EXPECT_EQ(out.noteOff.channel, test.mEventChannel) << test.mName;
            EXPECT_EQ(out.noteOff.pitch, test.mA) << test.mName;
            EXPECT_FLOAT_EQ(out.noteOff.velocity, static_cast<float>(test.mB) / 127.0f) << test.mName;
        }
        else
        {
            EXPECT_EQ(out.midiCCOut.channel, test.mEventChannel) << test.mName;
            EXPECT_EQ(out.midiCCOut.controlNumber, test.mA) << test.mName;
            EXPECT_EQ(out.midiCCOut.value, test.mB) << test.mName;
            EXPECT_EQ(out.midiCCOut.value2, test.mC) << test.mName;
        }
    }
}

// ---------------------------------------------------------------------------
// Blocks

class ProcessDataManagerMidiTest : public ::testing::Test
{
protected:
    // The controller answers the reserved MIDI channel lookup of part 0 with this id. A test
    // selects the channel filter by writing mController.mValues under the same id.
    static constexpr ParamId kChannelParam = 0x80000005u;
    static constexpr ParamId kMainKeyboard = 500;

    // The ids and the output MIDI manager are entered in the controller before the manager is set
    // up with it, so whatever the manager asks for from then on is already there.
    void SetUp() override
    {
        mManager = std::make_unique<ProcessDataManager>();
        mController.mInstruments = {84, 84, 84};
        mController.mOutputMidi = &mOutputMidi;
        mController.mInternalIds[{0, 0, kReservedInternalMIDIChannel}] = kChannelParam;
        mController.mGeneralIds[{0, 0, kGeneralKeyboardNote1}] = kMainKeyboard;
        mManager->SetUp(&mController);
    }

    // The block's input events as the engine would see them.
    std::vector<MidiEvent> SetUpBlock(std::uint32_t slot, MidiHoldState state)
    {
        // The state is copied into a member because SetUpMidi takes it by pointer and may change
        // it; tests read mHoldState afterwards to see the new state.
        mHoldState = state;
        EXPECT_TRUE(mManager->SetUpVeloranProcessData(mHost.mData, mRecord, slot, mPlugins, nullptr, true));
        mManager->SetUpMidi(slot, mHost.mData, mRecord, &mHoldState);
        // The events are copied out of the record, so a test can still compare them after it has
        // run another block on the same record.
        return std::vector<MidiEvent>(mRecord.mMidiEvents, mRecord.mMidiEvents + mRecord.mMidiEventCount);
    }

    // Popping consumes the events, so a second call on the same ring returns an empty list unless
    // something was pushed in between.
    std::vector<MidiEvent> Drain(LockFreeRing<MidiEvent, ProcessDataArena::kMidiQueueSize>& ring)
    {
        std::vector<MidiEvent> events;
        MidiEvent event;
        while (ring.Pop(event))
            events.push_back(event);
        return events;
    }

    // Empties the slot's output ring and keeps the order of the reports. Tests that run several
    // blocks call it to keep the reports of one block out of the next check.
    std::vector<OutputParamValue> DrainOutput(std::uint32_t slot)
    {
        std::vector<OutputParamValue> values;
        OutputParamValue value;
        while (Inside(*mManager).GetArena().mParamOutputQueue[slot].Pop(value))
            values.push_back(value);
        return values;
    }

    // Members are destroyed in reverse order, so the manager goes before the plug-ins, the output
    // MIDI manager and the controller that it was given pointers to.
    FakeController mController;
    OutputMidiManager mOutputMidi;
    TestPlugins mPlugins;
    std::unique_ptr<ProcessDataManager> mManager;
    HostBlock mHost;
    EngineProcessData mRecord;
    MidiHoldState mHoldState = kMidiHoldNormal;
};

// The parameter holds the choice in sixteenths: 0 lets all channels pass, and n / 16 lets channel
// n - 1 pass. So 2 / 16 keeps the note on channel 1 and drops those on 0, 2 and 15. The new value
// must go through timerCallback first, because the block works with what the last tick read.
TEST_F(ProcessDataManagerMidiTest, ChannelFilter)
{
    struct Case
    {
        float mValue;
        std::vector<std::uint8_t> mPassing; // channels
    };
    const std::vector<Case> cases = {
        {0.0f, {0, 1, 2, 15}},
        {2.0f / 16.0f, {1}},
        {1.0f / 16.0f, {0}},
        {-1.0f, {0, 1, 2, 15}}, // not a float value: every channel
    };
    for (const Case& test : cases)
    {
        // The message thread reads the parameter at every tick.
        mController.mValues[kChannelParam] = test.mValue;
        mManager->timerCallback();
        mHost.mInputEvents.mEvents = {NoteOn(0, 60, 1.0f), NoteOn(1, 61, 1.0f), NoteOn(2, 62, 1.0f),
                                      NoteOn(15, 63, 1.0f)};
        const auto events = SetUpBlock(0, kMidiHoldNormal);
        std::vector<std::uint8_t> channels;
        for (const MidiEvent& e : events)
            channels.push_back(e.mStatus & 0x0F);
        EXPECT_EQ(channels, test.mPassing) << test.mValue;
    }
}

// The sysex event comes first in the host's list and leaves no gap: the note after it is the
// block's first and sole event.
TEST_F(ProcessDataManagerMidiTest, SysExIsNotForwarded)
{
    const std::vector<std::uint8_t> sysex = {0xF0, 1, 2, 0xF7};
    mHost.mInputEvents.mEvents = {DataEvent(sysex, Steinberg::Vst::DataEvent::kMidiSysEx), NoteOn(0, 60, 1.0f)};
    const auto events = SetUpBlock(0, kMidiHoldNormal);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].mStatus, 0x90);
}

// The host fails to deliver the event at index 1. The loop goes on with the next one, and the
// events that could be read lie next to each other, so pitch 62 is found at index 1.
TEST_F(ProcessDataManagerMidiTest, UnreadableEventsAreSkipped)
{
    mHost.mInputEvents.mEvents = {NoteOn(0, 60, 1.0f), NoteOn(0, 61, 1.0f), NoteOn(0, 62, 1.0f)};
    mHost.mInputEvents.mFailingIndex = 1;
    const auto events = SetUpBlock(0, kMidiHoldNormal);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].mData1, 62);
}

// The hold starts within this block, and the note that starts it is held too. The engine gets
// nothing, the state has moved from armed to holding, and the three notes wait in the held ring in
// host order.
TEST_F(ProcessDataManagerMidiTest, ArmedHoldStateHoldsTheWholeChord)
{
    mHost.mInputEvents.mEvents = {NoteOn(0, 60, 1.0f, 0), NoteOn(0, 64, 1.0f, 1), NoteOn(0, 67, 1.0f, 2)};
    EXPECT_TRUE(SetUpBlock(0, kMidiHoldArmed).empty());
    EXPECT_EQ(mHoldState, kMidiHoldHolding);
    const auto held = Drain(Inside(*mManager).GetArena().mHeldMidiQueue[0]);
    ASSERT_EQ(held.size(), 3u);
    EXPECT_EQ(held[0].mData1, 60);
    EXPECT_EQ(held[1].mData1, 64);
    EXPECT_EQ(held[2].mData1, 67);
}

// When holding ends, the block takes the input ring first and the held ring after it. The queued
// pitch 50 therefore comes before the held 60 and 64, and the three notes are then counted as
// held.
TEST_F(ProcessDataManagerMidiTest, HeldEventsAreReplayedWhenHoldingEnds)
{
    mHost.mInputEvents.mEvents = {NoteOn(0, 60, 1.0f), NoteOn(0, 64, 1.0f)};
    Inside(*mManager).GetArena().mMidiInputQueue[0].Push(MidiEvent{0x90, 50, 90, 0, 0, 3, 0});
    // Holding: the queued ring is not drained, host events go to the held ring.
    EXPECT_TRUE(SetUpBlock(0, kMidiHoldHolding).empty());
    EXPECT_EQ(Inside(*mManager).GetArena().mHeldMidiQueue[0].GetCount(), 2u);
    EXPECT_EQ(Inside(*mManager).GetArena().mMidiInputQueue[0].GetCount(), 1u);

    mHost.mInputEvents.mEvents.clear();
    const auto events = SetUpBlock(0, kMidiHoldNormal);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].mData1, 50);
    EXPECT_EQ(events[1].mData1, 60);
    EXPECT_EQ(events[2].mData1, 64);
    EXPECT_EQ(mManager->GetHeldNoteCount(0), 3u);
}

// A block takes at most 1024 events, and queued events come before the host's. The 10 queued
// controllers leave room for 1014 of the 1100 notes, with offsets 0 to 1013, so index 1023 holds
// offset 1023 - 10 = 1013. The pitch is taken modulo 128 because higher ones would be refused.
TEST_F(ProcessDataManagerMidiTest, MoreThan1024EventsKeepTheFirstInHostOrder)
{
    for (int i = 0; i < 10; ++i)
        Inside(*mManager).GetArena().mMidiInputQueue[0].Push(MidiEvent{0xB0, 1, 2, 0, 0, 3, 0});
    for (int i = 0; i < 1100; ++i)
        mHost.mInputEvents.mEvents.push_back(NoteOn(0, static_cast<std::int16_t>(i % 128), 1.0f, i));
    const auto events = SetUpBlock(0, kMidiHoldNormal);
    ASSERT_EQ(events.size(), 1024u);
    EXPECT_EQ(events[9].mStatus, 0xB0);
    EXPECT_EQ(events[10].mSampleOffset, 0);
    EXPECT_EQ(events[1023].mSampleOffset, 1013);
}

// The 1024 queued notes fill the block exactly, so the event in the held ring finds no room. It
// must stay in its ring and arrive alone in the following block.
TEST_F(ProcessDataManagerMidiTest, QueuedEventsBeyondTheBlockWaitForTheNextBlock)
{
    auto& ring = Inside(*mManager).GetArena().mMidiInputQueue[0];
    for (int i = 0; i < 1024; ++i)
        ring.Push(MidiEvent{0x90, static_cast<std::uint8_t>(i % 128), 1, 0, i, 3, 0});
    Inside(*mManager).GetArena().mHeldMidiQueue[0].Push(MidiEvent{0x80, 5, 0, 0, 0, 3, 0});
    EXPECT_EQ(SetUpBlock(0, kMidiHoldNormal).size(), 1024u);
    EXPECT_EQ(Inside(*mManager).GetArena().mHeldMidiQueue[0].GetCount(), 1u) << "not dropped";
    EXPECT_EQ(SetUpBlock(0, kMidiHoldNormal).size(), 1u);
}

// Without an instrument the part's engine gets no events, but its key count still follows the
// host's notes. The last check gives the same host events to part 1, which has an instrument and
// receives the note.
TEST_F(ProcessDataManagerMidiTest, PartWithoutInstrumentGetsNoEvents)
{
    mController.mInstruments[2] = 0;
    mHost.mInputEvents.mEvents = {NoteOn(0, 60, 1.0f)};
    EXPECT_TRUE(SetUpBlock(2, kMidiHoldNormal).empty());
    EXPECT_EQ(mManager->GetHeldNoteCount(2), 1u) << "the note is still booked";
    EXPECT_EQ(SetUpBlock(1, kMidiHoldNormal).size(), 1u);
}

// Keys are counted, not note ons: two note ons for 60 and one for 127 make 2. In the second block
// the note on with velocity 0 releases 127, and the note off for 12, which was not held, must not
// push the count below 0.
TEST_F(ProcessDataManagerMidiTest, HeldNotesFollowNoteOnAndOff)
{
    mHost.mInputEvents.mEvents = {NoteOn(0, 60, 1.0f), NoteOn(0, 60, 1.0f), NoteOn(0, 127, 1.0f)};
    SetUpBlock(0, kMidiHoldNormal);
    EXPECT_EQ(mManager->GetHeldNoteCount(0), 2u);
    EXPECT_TRUE(Inside(*mManager).IsNoteHeld(0, 127));
    mHost.mInputEvents.mEvents = {NoteOff(0, 60, 0.0f), NoteOn(0, 127, 0.0f), NoteOff(0, 12, 0.0f)};
    SetUpBlock(0, kMidiHoldNormal);
    EXPECT_EQ(mManager->GetHeldNoteCount(0), 0u);
    EXPECT_EQ(Inside(*mManager).GetHeldNoteCounts()[0], 0u);
}

// The input note has pitch 60 and the engine's note pitch 70, so the pitch that reaches the host
// tells which source was used. With mode 2 it is the engine's output, with mode 1 the input, and
// that for part 0 alone. A slot setting other than 1 replaces the mode: 0 passes the input through
// and 2 silences the part.
TEST_F(ProcessDataManagerMidiTest, MidiOutputModes)
{
    using Output = ProcessDataManager::SlotMidiOutput;
    struct Case
    {
        const char* mName;
        std::int32_t mMode;
        Output mOwn;
        std::uint32_t mSlot;
        std::vector<std::uint8_t> mPitches; // of the host's output events
        std::int16_t mChannel;
    };
    const std::vector<Case> cases = {
        {"engine output", 2, {1, {}}, 0, {70}, 0},
        {"thru", 1, {1, {}}, 0, {60}, 0},
        {"thru only for part 0", 1, {1, {}}, 1, {}, 0},
        {"off", 0, {1, {}}, 0, {}, 0},
        {"mode 3", 3, {1, {}}, 0, {}, 0},
        {"part's own thru", 2, {0, {}}, 1, {60}, 0},
        {"part muted", 2, {2, {}}, 1, {}, 0},
        {"part's own channel", 2, {1, {6, 1}}, 1, {70}, 6},
    };
    for (const Case& test : cases)
    {
        // A fresh manager for each row keeps modes, slot settings and held notes of one row out of
        // the next.
        ProcessDataManager manager;
        manager.SetUp(&mController);
        Inside(manager).SetMidiOutMode(test.mMode);
        Inside(manager).SetSlotMidiOutput(test.mSlot, test.mOwn);
        HostBlock host;
        host.mInputEvents.mEvents = {NoteOn(0, 60, 1.0f)};
        EngineProcessData record;
        MidiHoldState state = kMidiHoldNormal;
        ASSERT_TRUE(manager.SetUpVeloranProcessData(host.mData, record, test.mSlot, mPlugins, nullptr, true));
        manager.SetUpMidi(test.mSlot, host.mData, record, &state);
        // This stands in for the engine, which would write its output events after the set-up and
        // before the tear-down of the block.
        record.mOutputMidiEvents[0] = MidiEvent{0x90, 70, 100, 0, 0, 3, 0};
        record.mOutputMidiEventCount = 1;
        ASSERT_TRUE(manager.TearDownVeloranProcessData(test.mSlot, record, host.mData, mPlugins, true));
        std::vector<std::uint8_t> pitches;
        for (const Event& e : host.mOutputEvents.mEvents)
        {
            pitches.push_back(static_cast<std::uint8_t>(e.noteOn.pitch));
            EXPECT_EQ(e.noteOn.channel, test.mChannel) << test.mName;
        }
        EXPECT_EQ(pitches, test.mPitches) << test.mName;
    }
}
} // namespace

namespace
{
class ProcessDataManagerKeyboardTest : public ProcessDataManagerMidiTest
{
protected:
    static constexpr ParamId kPart1Keyboard = 1000200;

    // The keyboard id of part 1 must be known before PrepareSlot runs, which looks it up. Part 3
    // has no such id, and its preparation has to leave it without a keyboard base.
    void SetUp() override
    {
        ProcessDataManagerMidiTest::SetUp();
        mController.mGeneralIds[{0, 1, kGeneralKeyboardNote1}] = kPart1Keyboard;
        mManager->PrepareSlot(0);
        mManager->PrepareSlot(1);
        mManager->PrepareSlot(3);
    }

    // Runs a block from set-up to tear-down, with the given events as the engine's output. A
    // failing ASSERT here leaves just this helper, and the calling test goes on. The parameter
    // flag must be the same for set-up and tear-down.
    void RunBlock(std::uint32_t slot, const std::vector<MidiEvent>& engineOutput, bool withParameters = true)
    {
        mHoldState = kMidiHoldNormal;
        ASSERT_TRUE(mManager->SetUpVeloranProcessData(mHost.mData, mRecord, slot, mPlugins, nullptr, withParameters));
        mManager->SetUpMidi(slot, mHost.mData, mRecord, &mHoldState);
        for (std::size_t i = 0; i < engineOutput.size(); ++i)
            mRecord.mOutputMidiEvents[i] = engineOutput[i];
        mRecord.mOutputMidiEventCount = static_cast<std::uint32_t>(engineOutput.size());
        ASSERT_TRUE(mManager->TearDownVeloranProcessData(slot, mRecord, mHost.mData, mPlugins, withParameters));
    }
};

// The note is reported twice, both times in the output ring of part 1: first under the part's own
// keyboard id with the event's offset 9, then under the main keyboard's id with offset 0. The id
// is the base plus the pitch, so pitch 60 is 500 + 60 on the main keyboard.
TEST_F(ProcessDataManagerKeyboardTest, ANoteOfPartOneShowsOnPartsOneAndZero)
{
    EXPECT_EQ(Inside(*mManager).GetKeyboardBase(1), std::optional<ParamId>(kPart1Keyboard));
    EXPECT_FALSE(Inside(*mManager).GetKeyboardBase(3).has_value());
    mHost.mInputEvents.mEvents = {NoteOn(0, 60, 1.0f, 9)};
    RunBlock(1, {});
    const auto values = DrainOutput(1);
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0].mParamId, kPart1Keyboard + 60);
    EXPECT_EQ(values[0].mSampleOffset, 9);
    EXPECT_FLOAT_EQ(values[0].mValue, 1.0f);
    EXPECT_EQ(values[1].mParamId, kMainKeyboard + 60);
    EXPECT_EQ(values[1].mSampleOffset, 0);
    EXPECT_FLOAT_EQ(values[1].mValue, 1.0f);
}

// The velocity decides in both directions: the keyboard report carries 0, and the host receives a
// real note off instead of a note on.
TEST_F(ProcessDataManagerKeyboardTest, EngineNoteWithVelocityZeroIsANoteOff)
{
    mHost.mInputEvents.mEvents.clear();
    RunBlock(0, {MidiEvent{0x90, 72, 0, 0, 4, 3, 0}});
    const auto values = DrainOutput(0);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].mParamId, kMainKeyboard + 72);
    EXPECT_FLOAT_EQ(values[0].mValue, 0.0f);
    ASSERT_EQ(mHost.mOutputEvents.mEvents.size(), 1u);
    EXPECT_EQ(mHost.mOutputEvents.mEvents[0].type, Event::kNoteOffEvent);
    EXPECT_EQ(mHost.mOutputEvents.mEvents[0].noteOff.pitch, 72);
}

// A note gets one report per block, holding its last state, and reports come in order of pitch.
// Pitch 64 is switched on by the engine at offset 1, then on and off by the host, so it ends at 0;
// pitch 10 comes first although its event was last.
TEST_F(ProcessDataManagerKeyboardTest, LaterEventsOfANoteWinAndNotesComeInNoteOrder)
{
    mHost.mInputEvents.mEvents = {NoteOn(0, 64, 0.5f), NoteOff(0, 64, 0.0f, 3), NoteOn(0, 10, 1.0f)};
    RunBlock(0, {MidiEvent{0x90, 64, 127, 0, 1, 3, 0}});
    const auto values = DrainOutput(0);
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0].mParamId, kMainKeyboard + 10);
    EXPECT_EQ(values[1].mParamId, kMainKeyboard + 64);
    EXPECT_FLOAT_EQ(values[1].mValue, 0.0f) << "the block's input events come after the engine's";
}

// Disabled output sends nothing in any mode. Mode 1 sends the notes of part 0 and of part 1, while
// mode 2 leaves out part 0. Pitch 61 is not released between the rows, so a note on is sent even
// for a key that is already held.
TEST_F(ProcessDataManagerKeyboardTest, HardwareNotesFollowTheNoteMode)
{
    struct Case
    {
        bool mEnabled;
        std::int32_t mMode;
        std::uint32_t mSlot;
        bool mSent;
        std::uint8_t mStatus;
    };
    const std::vector<Case> cases = {
        {false, 1, 0, false, 0},  {true, 1, 0, true, 0x90}, {true, 2, 0, false, 0},
        {true, 2, 1, true, 0x90}, {true, 1, 1, true, 0x90},
    };
    for (const Case& test : cases)
    {
        mOutputMidi.SetEnabled(test.mEnabled);
        mOutputMidi.SetNoteMode(test.mMode);
        mHost.mInputEvents.mEvents = {NoteOn(0, 61, 1.0f)};
        RunBlock(test.mSlot, {});
        OutputMidiManager::NoteMessage message;
        EXPECT_EQ(mOutputMidi.PopNote(message), test.mSent) << test.mMode << " slot " << test.mSlot;
        if (test.mSent)
        {
            EXPECT_EQ(message.mStatus & 0xF0, test.mStatus);
            EXPECT_EQ(message.mData1, 61);
            EXPECT_EQ(message.mData2, 127);
        }
        // The queue must be empty now: one note gives at most one message, and nothing stays
        // behind for the next row.
        EXPECT_FALSE(mOutputMidi.PopNote(message));
        DrainOutput(test.mSlot);
    }
}

// With the parameter path off, part 1 writes no keyboard report. Part 0 does so even then, with
// the same input event.
TEST_F(ProcessDataManagerKeyboardTest, NoReportForAPartSetUpWithoutParameters)
{
    mHost.mInputEvents.mEvents = {NoteOn(0, 61, 1.0f)};
    RunBlock(1, {}, false);
    EXPECT_TRUE(DrainOutput(1).empty());
    RunBlock(0, {}, false);
    EXPECT_EQ(DrainOutput(0).size(), 1u) << "part 0 always reports";
}
} // namespace
