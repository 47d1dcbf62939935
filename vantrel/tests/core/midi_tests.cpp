// The conversion of AAX MIDI packets for a VST 3 plug-in: events, mapped
// controllers, program changes and what the edit side is told.

#include "basictools/tests/LogTestSupport.h"
#include "vantrel/src/vst3/CHandleMidi.h"
#include "vantrel/src/vst3/HostingHelpers.h"
#include "vantrel/tests/core/Inside.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace Steinberg;
using namespace Steinberg::Vst;
using Veloran::Inside;

// A fixed assignment table, so every expected id in the tests can be worked out by hand. On
// channel 0, controller 1 leads to parameter 11, pitch bend to 12 and after-touch to 13. Channel 2
// alone has a program parameter, 20. An answer of -1 means that nothing is assigned.
class Targets final : public CHandleMidi::ITargets
{
public:
    bool HasMidiTables() const override { return tables; }
    std::int32_t GetMidiCCParam(int channel, int controller) const override
    {
        if (channel != 0)
            return -1;
        if (controller == 1)
            return 11;
        if (controller == CHandleMidi::kPitchBendEntry)
            return 12;
        if (controller == CHandleMidi::kAfterTouchEntry)
            return 13;
        // Any other controller on channel 0 is unassigned. The tests use controller 7 for this.
        return -1;
    }
    std::int32_t GetProgramChangeParam(int channel) const override { return channel == 2 ? 20 : -1; }
    // The number is the highest program accepted and also the divisor: with 10 steps, program 5
    // becomes 5 / 10 = 0.5.
    std::int32_t GetProgramChangeSteps(int channel) const override { return channel == 2 ? 10 : 0; }
    // Only HasMidiTables() reads this switch. The lookups above still answer when it is false, so
    // a test that clears it shows that the converter asks HasMidiTables() and doesn't rely on a
    // -1.
    bool tables = true;
};

class Node final : public AAX_IMIDINode
{
public:
    // The stream is rebuilt on each call because Add() may move the vector's storage. It points
    // into the packets without copying them, so a stream taken earlier must not be used after
    // another Add().
    AAX_CMidiStream* GetNodeBuffer() override
    {
        stream = {static_cast<std::uint32_t>(packets.size()), packets.empty() ? nullptr : packets.data()};
        return &stream;
    }
    AAX_Result PostMIDIPacket(AAX_CMidiPacket*) override { return AAX_SUCCESS; }
    AAX_ITransport* GetTransport() override { return nullptr; }
    // The length is independent of the bytes given: all three data bytes are stored even when the
    // length is 1 or 0. A test can thus put plausible bytes behind a short length and show that
    // the converter goes by the length.
    void Add(std::uint32_t time, unsigned char status, unsigned char d1, unsigned char d2, std::uint32_t length = 3,
             bool immediate = false)
    {
        AAX_CMidiPacket p{};
        p.mTimestamp = time;
        p.mLength = length;
        p.mData[0] = status;
        p.mData[1] = d1;
        p.mData[2] = d2;
        p.mIsImmediate = immediate;
        packets.push_back(p);
    }
    std::vector<AAX_CMidiPacket> packets;
    AAX_CMidiStream stream{};
};

// Holds all that one conversion can write to: the event list, the parameter changes and the queue
// for the edit side. They are members so that they outlive the converter, which exists only inside
// Run().
struct Converted
{
    Vantrel::EventList events{64};
    Vantrel::ParameterChanges changes{32};
    MidiParamQueue queue;

    // Without an event bus the converter gets a null list instead of an empty one. The log is null
    // unless a test wants the lines, so most tests also cover conversion without a log.
    void Run(Node& node, const Targets& targets, std::int32_t frames = 256, bool withEvents = true,
             AudioThreadLog* log = nullptr)
    {
        CHandleMidi midi(targets, queue, log);
        midi.PushInputMidiEvents(&node, withEvents ? &events : nullptr, changes, frames);
    }
    // The single point of a parameter's queue.
    bool Point(ParamID id, int32& offset, ParamValue& value)
    {
        for (int32 q = 0; q < changes.getParameterCount(); ++q)
        {
            IParamValueQueue* queue = changes.getParameterData(q);
            // A queue with two points is passed over like a missing one, so a controller converted
            // twice makes the caller's assertion fail.
            if (queue->getParameterId() == id && queue->getPointCount() == 1)
                return queue->getPoint(0, offset, value) == kResultOk;
        }
        return false;
    }
    // Popping empties the queue, so a second call returns nothing. A test that needs both the
    // count and the contents has to keep the returned vector.
    std::vector<MidiParamQueue::Entry> EditSide()
    {
        std::vector<MidiParamQueue::Entry> all;
        MidiParamQueue::Entry e{};
        while (queue.Pop(e))
            all.push_back(e);
        return all;
    }
};

TEST(MidiInput, NotesAndPolyPressureBecomeEvents)
{
    Node node;
    // The high half of the status byte is the kind of message and the low half the channel: 0x91
    // is a note-on for channel 1. This is the only packet marked immediate, and the only one
    // expected to carry kIsLive.
    node.Add(5, 0x91, 60, 100, 3, true);
    node.Add(9, 0x81, 60, 64);
    node.Add(12, 0x90, 62, 0);
    node.Add(20, 0xA3, 61, 127);
    Converted out;
    out.Run(node, Targets());
    ASSERT_EQ(out.events.getEventCount(), 4);
    const Event& on = out.events.At(0);
    EXPECT_EQ(on.type, Event::kNoteOnEvent);
    EXPECT_EQ(on.sampleOffset, 5);
    EXPECT_EQ(on.flags, Event::kIsLive);
    EXPECT_EQ(on.noteOn.channel, 1);
    EXPECT_EQ(on.noteOn.pitch, 60);
    EXPECT_FLOAT_EQ(on.noteOn.velocity, 100.0f / 127.0f);
    // MIDI notes carry no id of their own, so the event has -1, which in VST 3 means that none is
    // given.
    EXPECT_EQ(on.noteOn.noteId, -1);
    const Event& off = out.events.At(1);
    EXPECT_EQ(off.type, Event::kNoteOffEvent);
    EXPECT_EQ(off.flags, 0);
    EXPECT_FLOAT_EQ(off.noteOff.velocity, 64.0f / 127.0f);
    // Velocity 0 stays a note-on.
    EXPECT_EQ(out.events.At(2).type, Event::kNoteOnEvent);
    EXPECT_EQ(out.events.At(2).noteOn.velocity, 0.0f);
    EXPECT_EQ(out.events.At(3).type, Event::kPolyPressureEvent);
    EXPECT_FLOAT_EQ(out.events.At(3).polyPressure.pressure, 1.0f);
    EXPECT_EQ(out.events.At(3).polyPressure.channel, 3);
}

TEST(MidiInput, MappedControllersBecomeParameterPointsAndEditSideValues)
{
    struct Case
    {
        unsigned char status, d1, d2;
        std::uint32_t length;
        ParamID id;
        double value;
    };
    // Pitch bend joins two 7-bit halves, the low one first: 0x00 and 0x40 give 64 * 128 + 0 =
    // 8192, and 0x7F twice gives 16383, which is exactly 1.0. After-touch has its value in the
    // first data byte and is complete with a length of 2.
    const Case cases[] = {
        {0xB0, 1, 127, 3, 11, 1.0},
        {0xB0, 1, 64, 3, 11, 64.0 / 127.0},
        {0xE0, 0x00, 0x40, 3, 12, 8192.0 / 16383.0}, // the centre is a little above one half
        {0xE0, 0x7F, 0x7F, 3, 12, 1.0},
        {0xE0, 0x00, 0x00, 3, 12, 0.0},
        {0xD0, 127, 0, 2, 13, 1.0},
    };
    for (const Case& c : cases)
    {
        Node node;
        node.Add(17, c.status, c.d1, c.d2, c.length);
        Converted out;
        out.Run(node, Targets());
        int32 offset = -1;
        ParamValue value = -1.0;
        ASSERT_TRUE(out.Point(c.id, offset, value)) << int(c.status);
        EXPECT_EQ(offset, 17);
        EXPECT_DOUBLE_EQ(value, c.value) << int(c.status) << " " << int(c.d1) << " " << int(c.d2);
        // The same change has to arrive twice, as a point for the audio side and as a value for
        // the edit side. Exactly one entry is expected, so a doubled push fails as well.
        const auto edit = out.EditSide();
        ASSERT_EQ(edit.size(), 1u);
        EXPECT_EQ(edit[0].mId, c.id);
        EXPECT_DOUBLE_EQ(edit[0].mValue, c.value);
        EXPECT_EQ(out.events.getEventCount(), 0);
    }
}

// The finished lines of the "midi" channel, as {level name, message}.
class MidiLines : public CLog::Output
{
public:
    // The log is configured by the member before this object registers as its output. The
    // destructor takes the registration back before any member goes, so the log is not left with a
    // pointer to a dead object.
    MidiLines() : mLog("LogInRelease 1\nLogOutputColors 0\nmidi debug\n")
    {
        CSingleton<CLog>::GetInstance()->SetOutput(this);
    }
    ~MidiLines() override { CSingleton<CLog>::GetInstance()->SetOutput(nullptr); }
    // The log holds this object's address, so a copy would not be the registered output, yet its
    // destructor would remove the registration.
    MidiLines(const MidiLines&) = delete;
    MidiLines& operator=(const MidiLines&) = delete;

    void Receive(const std::string& line) override
    {
        logtest::LogLine parsed;
        // Lines that don't parse or belong to another channel are left out, so the tests can
        // compare the whole list exactly.
        if (logtest::ParseLogLine(line, parsed) && parsed.channel == "midi")
            lines.emplace_back(parsed.level, parsed.message);
    }
    std::vector<std::pair<std::string, std::string>> lines;

private:
    logtest::ConfiguredLog mLog;
};

TEST(MidiInput, TheAudioThreadsLinesReachTheLogWithTheirNumbers)
{
    struct Packet
    {
        std::uint32_t time;
        unsigned char status, d1, d2;
        std::uint32_t length;
    };
    struct Case
    {
        const char* what;
        std::vector<Packet> packets;
        bool tables;
        std::vector<std::pair<int, std::string>> lines;
    };
    const std::string p = "CHandleMidi::PushInputMidiEvents ";
    // The index in a line is the position of the parameter's queue among the changes. In the
    // second case pitch bend opens queue 0 first, so the controller's point goes to queue 1. The
    // value is printed to six digits: 64 / 127 gives 0.503937.
    const Case cases[] = {
        {"a mapped controller",
         {{17, 0xB0, 1, 64, 3}},
         true,
         {{kLogDebug, p + "kController AddPoint index 0 - value 0.503937 timestamp 17"}}},
        {"a controller whose queue follows the pitch-bend's",
         {{2, 0xE0, 0x00, 0x40, 3}, {3, 0xB0, 1, 127, 3}},
         true,
         {{kLogDebug, p + "kPitchBendStatus"}, {kLogDebug, p + "kController AddPoint index 1 - value 1 timestamp 3"}}},
        {"notes, their pitch as a number",
         {{5, 0x90, 60, 100, 3}, {9, 0x80, 7, 0, 3}},
         true,
         {{kLogDebug, p + "kNoteOn - pitch:60"}, {kLogDebug, p + "kNoteOff - pitch:7"}}},
        {"an unassigned controller", {{0, 0xB0, 7, 100, 3}}, true, {{kLogWarning, p + "Param not define"}}},
        {"no MIDI tables",
         {{0, 0xB0, 1, 100, 3}, {0, 0xE0, 0, 64, 3}},
         false,
         {{kLogError, p + "Input Controller Event - channel empty"}, {kLogDebug, p + "kPitchBendStatus"}}},
        {"pressure, after-touch and a program change",
         {{0, 0xA0, 60, 10, 3}, {0, 0xD0, 127, 0, 2}, {0, 0xC2, 5, 0, 2}},
         true,
         {{kLogDebug, p + "kPolyPressure"},
          {kLogDebug, p + "kAfterTouchStatus"},
          {kLogDebug, p + "kProgramChangeStatus"}}},
    };
    for (const Case& c : cases)
    {
        MidiLines log;
        AudioThreadLog audio;
        Node node;
        for (const Packet& packet : c.packets)
            node.Add(packet.time, packet.status, packet.d1, packet.d2, packet.length);
        Targets targets;
        targets.tables = c.tables;
        Converted out;
        out.Run(node, targets, 256, true, &audio);
        EXPECT_TRUE(log.lines.empty()) << c.what; // written by the drain, not by the audio thread
        // The conversion only stores its lines, and Drain() writes them out. That is why the list
        // must be empty just before this call and complete just after it.
        audio.Drain();
        std::vector<std::pair<std::string, std::string>> expected;
        for (const auto& [level, message] : c.lines)
            expected.emplace_back(CLog::LevelName(level), message);
        EXPECT_EQ(log.lines, expected) << c.what;
        // A full log would lose lines, so the count of dropped ones is checked too.
        EXPECT_EQ(Inside(audio).GetDropped(), 0u) << c.what;
    }
}

TEST(MidiInput, UnassignedControllersAndMissingTablesChangeNothing)
{
    Node node;
    node.Add(0, 0xB0, 7, 100); // not assigned
    node.Add(0, 0xB5, 1, 100); // assigned on channel 0 only
    Converted out;
    out.Run(node, Targets());
    EXPECT_EQ(out.changes.getParameterCount(), 0);
    EXPECT_TRUE(out.EditSide().empty());

    Node mapped;
    mapped.Add(0, 0xB0, 1, 100);
    mapped.Add(0, 0xE0, 0, 64);
    // Controller 1 and pitch bend are both assigned on channel 0, so here it is the missing tables
    // alone that stop them.
    Targets without;
    without.tables = false;
    Converted none;
    none.Run(mapped, without);
    EXPECT_EQ(none.changes.getParameterCount(), 0);
    EXPECT_TRUE(none.EditSide().empty());
}

TEST(MidiInput, ProgramChangesSetTheProgramParameterWithinItsSteps)
{
    struct Case
    {
        unsigned char status, program;
        bool set;
        double value;
    };
    // With 10 steps, program 10 is the last one taken and gives 1.0, while 11 is refused and not
    // clamped. The last case has a valid program on channel 0, which has no program parameter.
    const Case cases[] = {{0xC2, 5, true, 0.5}, {0xC2, 10, true, 1.0}, {0xC2, 11, false, 0.0}, {0xC0, 5, false, 0.0}};
    for (const Case& c : cases)
    {
        Node node;
        node.Add(40, c.status, c.program, 0, 2);
        Converted out;
        out.Run(node, Targets());
        int32 offset = -1;
        ParamValue value = -1.0;
        EXPECT_EQ(out.Point(20, offset, value), c.set) << int(c.program);
        if (c.set)
        {
            EXPECT_EQ(offset, 40);
            EXPECT_DOUBLE_EQ(value, c.value);
            EXPECT_EQ(out.EditSide().size(), 1u);
        }
    }
}

TEST(MidiInput, RunningStatusSystemAndShortPacketsAreIgnored)
{
    // Each packet fails for one reason: no status byte, a system message, or a length too short
    // for its kind. The short ones hold usable bytes beyond their length, which must not be read
    // as data.
    Node node;
    node.Add(0, 0x3C, 0x40, 0);    // data bytes of a running status
    node.Add(0, 0xF0, 0x7E, 0x7F); // system exclusive
    node.Add(0, 0xF8, 0, 0, 1);    // clock
    node.Add(0, 0x90, 60, 100, 2); // a note without its velocity
    node.Add(0, 0xB0, 1, 0, 0);    // nothing at all
    node.Add(0, 0xC2, 5, 0, 1);    // a program change without its program
    Converted out;
    out.Run(node, Targets());
    EXPECT_EQ(out.events.getEventCount(), 0);
    EXPECT_EQ(out.changes.getParameterCount(), 0);
    EXPECT_TRUE(out.EditSide().empty());
}

TEST(MidiInput, TimeStampsBeyondTheBlockLandOnItsLastSample)
{
    Node node;
    // In a block of 64 frames the offsets run from 0 to 63, so 64 is the first time stamp outside
    // it. The next one, 0xFFFFFFFF, would turn into -1 if it were made signed before the
    // comparison, and would then not land on 63.
    node.Add(64, 0x90, 60, 100);
    node.Add(0xFFFFFFFFu, 0x80, 60, 0);
    node.Add(1000, 0xB0, 1, 20);
    Converted out;
    out.Run(node, Targets(), 64);
    ASSERT_EQ(out.events.getEventCount(), 2);
    EXPECT_EQ(out.events.At(0).sampleOffset, 63);
    EXPECT_EQ(out.events.At(1).sampleOffset, 63);
    int32 offset = -1;
    ParamValue value = 0.0;
    ASSERT_TRUE(out.Point(11, offset, value));
    EXPECT_EQ(offset, 63);
}

TEST(MidiInput, WithoutAnEventBusNotesAreDroppedAndControllersStillPass)
{
    Node node;
    node.Add(0, 0x90, 60, 100);
    node.Add(0, 0xB0, 1, 127);
    Converted out;
    // The event list is passed as null. The note comes first in the buffer, so this also shows
    // that dropping it doesn't end the loop before the controller.
    out.Run(node, Targets(), 256, false);
    EXPECT_EQ(out.events.getEventCount(), 0);
    EXPECT_EQ(out.changes.getParameterCount(), 1);
}

TEST(MidiParamQueue, HoldsOneHundredTwentyEightAndDropsTheNewest)
{
    MidiParamQueue queue;
    for (std::uint32_t i = 0; i < 128; ++i)
        EXPECT_TRUE(queue.Push(i, i * 0.001));
    // With 128 entries waiting, the push is refused and counted. The loop below then finds the ids
    // 0 to 127 in order, so nothing already queued was overwritten.
    EXPECT_FALSE(queue.Push(999, 1.0));
    EXPECT_EQ(Inside(queue).GetDropped(), 1u);
    MidiParamQueue::Entry e{};
    for (std::uint32_t i = 0; i < 128; ++i)
    {
        ASSERT_TRUE(queue.Pop(e));
        EXPECT_EQ(e.mId, i);
    }
    EXPECT_FALSE(queue.Pop(e));
    EXPECT_TRUE(queue.Push(5, 0.5)); // and it wraps
    ASSERT_TRUE(queue.Pop(e));
    EXPECT_EQ(e.mId, 5u);
}
} // namespace
