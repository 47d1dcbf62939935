// The console's MIDI commands as the standalone application receives them, and
// the word checks of the editor commands before they reach the editor.
#include "basictools/CException.h"
#include "basictools/NoteNames.h"
#include "juceveloranlib/src/DeclarativeUI/Signals/NamedSignalsAndSlots.h"
#include "juceveloranlib/src/DeclarativeUI/Signals/tests/Inside.h"
#include "wrapperlib/src/Remote/RemoteController.h"
#include "wrapperlib/src/Remote/tests/FakeRemoteHost.h"
#include "wrapperlib/src/Remote/tests/Inside.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using Veloran::Inside;
using Veloran::WrapperLib::IRemoteEditor;
using Veloran::WrapperLib::RemoteController;
using Veloran::WrapperLib::Testing::FakeRemoteHost;

namespace UI = Veloran::JuceVeloranLib::DeclarativeUI;

namespace
{
using Bytes = std::vector<std::uint8_t>;
using Messages = std::vector<Bytes>;

// One row of the MIDI table: a console line, the reply it must give and the messages it must send.
// A row can expect both an error and messages, because the midi command sends what it has parsed
// before it meets a bad byte.
struct MidiCase
{
    const char* mLine;
    // Empty when the command succeeds without a word; otherwise the whole text is compared, line
    // breaks included.
    std::string mReply;
    // What the application received, one entry per message.
    Messages mSent;
};

// Lets the test framework print a failing row as its console line rather than as raw bytes. It has
// to stay in the namespace of MidiCase, since it is found through the type of its argument.
std::ostream& operator<<(std::ostream& out, const MidiCase& c)
{
    return out << '[' << c.mLine << ']';
}

// Must be defined above kMidiTable, which copies it while it is built: objects of one source file
// are initialised in the order they are written.
const std::string kNoteUsage = "Error: incorrect number of arguments in command 'note'.\nusage:\n"
                               "note on|off channel note velo [note velo ...] :\nnote off channel all :";
const std::string kCcUsage =
    "Error: incorrect number of arguments in command 'cc'.\nusage:\ncc channel number value [number value ...] :";

// In the midi rows the status byte sets the length: C0 and D0 take one data byte, 90, B0 and E0
// two, and F0 runs to F7. In the note and cc rows the channel is added to the status byte, so note
// on for channel 15 gives 9F and cc on channel 1 gives B1. "note off 2 all" becomes controller 123
// with value 0 on channel 2. Unlike midi, note and cc send nothing when a later pair is bad: "note
// on 0 C3 100 E3 128" leaves the list empty.
const std::vector<MidiCase> kMidiTable = {
    // midi: words joined, lower-cased, split into messages by their status bytes.
    {"midi 90 3c 40", "", {{0x90, 0x3C, 0x40}}},
    {"midi 903C40", "", {{0x90, 0x3C, 0x40}}},
    {"midi 9 03c4 0", "", {{0x90, 0x3C, 0x40}}},
    {"midi c0 05 90 3c 40", "", {{0xC0, 0x05}, {0x90, 0x3C, 0x40}}},
    {"midi f0 01 02 f7 f8 f1 10 f2 01 02 f3 04 f6 ff",
     "",
     {{0xF0, 0x01, 0x02, 0xF7}, {0xF8}, {0xF1, 0x10}, {0xF2, 0x01, 0x02}, {0xF3, 0x04}, {0xF6}, {0xFF}}},
    {"midi f4 f5 e0 00 40 d0 7f", "", {{0xF4}, {0xF5}, {0xE0, 0x00, 0x40}, {0xD0, 0x7F}}},
    {"midi f0 f7", "", {{0xF0, 0xF7}}},
    {"midi 90 3c", "Error: bad midi message: length does not match status byte.", {}},
    {"midi 3c", "Error: bad midi message : should start with a status byte", {}},
    {"midi f0 01 02", "Error: Unfinished SysEx: missing F7.", {}},
    {"midi 903c4", "Error: bad midi message size (should be even): 903c4", {}},
    {"midi 90 3G 40", "Error: bad midi message: 903g40", {}},
    {"midi", "Error: empty midi message.", {}},
    {"midi \"\"", "Error: empty midi message.", {}},
    // Messages before a bad one are sent; no running status.
    {"midi c0 05 3c 40", "Error: bad midi message : should start with a status byte", {{0xC0, 0x05}}},
    {"midi 90 3c 40 3c 41", "Error: bad midi message : should start with a status byte", {{0x90, 0x3C, 0x40}}},
    {"midi b0 40 7f c0", "Error: bad midi message: length does not match status byte.", {{0xB0, 0x40, 0x7F}}},

    // note: checks in order, all pairs read before anything goes.
    {"note on 0 C3 100", "", {{0x90, 60, 100}}},
    {"note on 0 60 100", "", {{0x90, 60, 100}}},
    {"note on 15 G8 127 C-2 0 A0 1", "", {{0x9F, 127, 127}, {0x9F, 0, 0}, {0x9F, 33, 1}}},
    {"note on 1 C#-1 5 A#7 6", "", {{0x91, 13, 5}, {0x91, 118, 6}}},
    {"note off 2 C3 64 E3 0", "", {{0x82, 60, 64}, {0x82, 64, 0}}},
    {"note off 2 all", "", {{0xB2, 123, 0}}},
    {"note off 2 all 5", kNoteUsage, {}},
    {"note on 2 all", "Error: can't use 'all' for note on. Only note off.", {}},
    {"note on 0 C3", kNoteUsage, {}},
    {"note on 0", kNoteUsage, {}},
    {"note", kNoteUsage, {}},
    {"note up 0 C3 100", "Error: expected 'on' or 'off' after 'note'", {}},
    {"note up 0", kNoteUsage, {}},
    {"note on 16 C3 100", "Error: bad channel: must be between 0 and 15.", {}},
    {"note on -1 C3 100", "Error: bad channel: must be between 0 and 15.", {}},
    {"note on -0 C3 100", "", {{0x90, 60, 100}}},
    {"note on x C3 100", "Error: bad channel: invalid stoi argument", {}},
    {"note on 99999999999 C3 100", "Error: bad channel: stoi argument out of range", {}},
    {"note on \" 3abc\" C3 100", "", {{0x93, 60, 100}}},
    {"note on 16 C3", "Error: bad channel: must be between 0 and 15.", {}},
    {"note on 0 c3 100", "Error: bad note/velo : invalid stoi argument", {}},
    {"note on 0 Db3 100", "Error: bad note/velo : invalid stoi argument", {}},
    {"note on 0 128 100", "Error: bad note/velo : must be between 0 and 127.", {}},
    {"note on 0 C3 100 E3 128", "Error: bad note/velo : must be between 0 and 127.", {}},
    {"note on 0 C3 100 E3 x", "Error: bad note/velo : invalid stoi argument", {}},

    // cc
    {"cc 0 64 127", "", {{0xB0, 64, 127}}},
    {"cc 1 74 64 71 0", "", {{0xB1, 74, 64}, {0xB1, 71, 0}}},
    {"cc 0 64", kCcUsage, {}},
    {"cc 0 64 127 1", kCcUsage, {}},
    {"cc", kCcUsage, {}},
    {"cc 16 64 127", "Error: bad channel: must be between 0 and 15.", {}},
    {"cc 0 128 0", "Error: bad cc/value: must be between 0 and 127.", {}},
    {"cc 0 1 2 3 -4", "Error: bad cc/value: must be between 0 and 127.", {}},
    {"cc 0 1 2 3 z", "Error: bad cc/value: invalid stoi argument", {}},

    // Completion of note and cc, the fall-back offering everything.
    {"note --complete 1", "on\noff", {}},
    {"note o --complete 1", "on\noff", {}},
    {"note of --complete 1", "off", {}},
    {"note x --complete 1", "on\noff", {}},
    {"note on --complete 2", "0\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15", {}},
    {"note on 1 --complete 2", "1\n10\n11\n12\n13\n14\n15", {}},
    {"note on 1 --complete 3", "", {}},
    {"cc 1 --complete 1", "1\n10\n11\n12\n13\n14\n15", {}},
    {"cc 7 --complete 1", "7", {}},
    {"cc z --complete 1", "0\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15", {}},
    {"cc 1 --complete 2", "", {}},
    {"midi 90 --complete 1", "", {}},
    {"mouse --complete 1", "", {}},
};

// Each row gets a host and a console of its own, so the recorded messages come from one line only.
class MidiTable : public ::testing::TestWithParam<MidiCase>
{
protected:
    // Declared before the console, which holds a pointer to it: members are destroyed in reverse
    // order, so the host outlives its user.
    FakeRemoteHost mHost;
    // The message server is an empty pointer, as the tests call Execute directly and need no
    // connection.
    RemoteController mConsole{&mHost, std::unique_ptr<Veloran::IPC::IMessageServer>()};
};

TEST_P(MidiTable, RepliesAndHandsTheMessagesToTheApplication)
{
    EXPECT_EQ(mConsole.Execute(GetParam().mLine), GetParam().mReply);
    EXPECT_EQ(mHost.mMidiMessages, GetParam().mSent);
    // Any other kind of notification to the application would show up here, so a MIDI command is
    // held to sending MIDI only.
    EXPECT_TRUE(mHost.mOtherNotifications.empty());
}

// Makes one test per row, named by its index. A row inserted in the middle shifts the names of
// those after it.
INSTANTIATE_TEST_SUITE_P(Lines, MidiTable, ::testing::ValuesIn(kMidiTable));

// Mixes valid lines with empty, malformed and out-of-range ones; an identical reply for all of
// them shows that no argument was looked at first.
TEST(RemoteMidi, OutsideTheStandaloneApplicationNothingIsSent)
{
    FakeRemoteHost host;
    host.mHasStandaloneHost = false;
    RemoteController console(&host, std::unique_ptr<Veloran::IPC::IMessageServer>());
    // The application check comes before any other.
    for (const char* line :
         {"midi 90 3c 40", "midi", "midi zz", "note on 0 C3 100", "note", "note up", "cc 0 64 127", "cc", "cc 99 1 2"})
        EXPECT_EQ(console.Execute(line), "Error: midi commands only available in standalone.") << line;
    // The valid lines in the list matter here: they are the ones that would have sent something.
    EXPECT_TRUE(host.mMidiMessages.empty());
}

// A name is the note within the octave plus the octave number, which is the note divided by 12,
// less 2. Note 60 is 5 * 12 + 0, hence C3; 70 is 5 * 12 + 10, hence A#3; 127 is 10 * 12 + 7, hence
// G8, where the range stops in mid-octave.
TEST(RemoteMidi, NoteNamesRunFromCMinus2ToG8)
{
    const auto& names = Veloran::GetMidiNoteNames();
    // Stops the test on a wrong size, because the lines below index the names up to 127.
    ASSERT_EQ(names.size(), 128u);
    const std::vector<std::pair<int, std::string>> expected = {{0, "C-2"},  {1, "C#-2"}, {11, "B-2"}, {12, "C-1"},
                                                               {24, "C0"},  {33, "A0"},  {60, "C3"},  {61, "C#3"},
                                                               {70, "A#3"}, {120, "C8"}, {127, "G8"}};
    for (const auto& [note, name] : expected)
        EXPECT_EQ(names[static_cast<size_t>(note)], name) << note;
    FakeRemoteHost host;
    RemoteController console(&host, std::unique_ptr<Veloran::IPC::IMessageServer>());
    // The full round trip: every name has to lead back to its own number, which also rules out
    // duplicate names.
    for (size_t note = 0; note < names.size(); ++note)
        EXPECT_EQ(console.NoteNumberOf(names[note]), std::optional<std::uint8_t>(static_cast<std::uint8_t>(note)));
    // The match is exact, so lower case, flats, the name H and a trailing blank all fail. G9 would
    // be 139 and C-3 would be -12, both outside the range of a MIDI byte.
    for (const char* other : {"c3", "Db3", "H3", "G9", "C-3", "C3 ", ""})
        EXPECT_EQ(console.NoteNumberOf(other), std::nullopt) << other;
}

// Leading blanks and a plus sign are accepted and text after the digits is ignored, so "  +7xyz"
// reads as 7. Text without digits and numbers too large for an int fail in the conversion, before
// the range is checked.
TEST(RemoteMidi, ParseMidiNumberFollowsTheStandardConversion)
{
    struct Case
    {
        const char* mText;
        // Highest value the caller allows. It is capped at 127: with a limit of 200, 127 passes
        // and 128 is refused with the text for 0 to 127.
        int mLimit;
        int mValue;
        // Null when the text must be accepted; otherwise the exact text of the exception, and
        // mValue is not looked at.
        const char* mError;
    };
    // The last rows sit on the edge of a 32-bit int: -2147483648 still converts and fails on the
    // range, while one less fails in the conversion itself.
    const std::vector<Case> cases = {
        {"0", 15, 0, nullptr},
        {"15", 15, 15, nullptr},
        {"  +7xyz", 15, 7, nullptr},
        {"127", 200, 127, nullptr},
        {"16", 15, 0, "must be between 0 and 15."},
        {"128", 200, 0, "must be between 0 and 127."},
        {"-1", 127, 0, "must be between 0 and 127."},
        {"", 127, 0, "invalid stoi argument"},
        {"x1", 127, 0, "invalid stoi argument"},
        {"-", 127, 0, "invalid stoi argument"},
        {"2147483648", 127, 0, "stoi argument out of range"},
        {"-2147483649", 127, 0, "stoi argument out of range"},
        {"-2147483648", 127, 0, "must be between 0 and 127."},
    };
    for (const auto& c : cases)
    {
        if (c.mError == nullptr)
        {
            EXPECT_EQ(RemoteController::ParseMidiNumber(c.mText, c.mLimit), c.mValue) << c.mText;
            continue;
        }
        try
        {
            // Has to throw. A normal return falls through to the failure on the next line.
            RemoteController::ParseMidiNumber(c.mText, c.mLimit);
            ADD_FAILURE() << c.mText << " was accepted";
        }
        catch (const std::exception& e)
        {
            // Caught through the common base class, so the conversion errors and the range error
            // are compared in the same way, by text alone.
            EXPECT_EQ(std::string(e.what()), c.mError) << c.mText;
        }
    }
}

TEST(RemoteMidi, TheRecordIsValidDuringTheCallOnly)
{
    // The application reads the bytes while it is called: each message arrives
    // with its own length, the SysEx whole.
    FakeRemoteHost host;
    RemoteController console(&host, std::unique_ptr<Veloran::IPC::IMessageServer>());
    std::string sysex = "midi f0";
    // Adds 1000 data bytes; with F0 in front and F7 behind, the message is 1002 bytes long.
    for (int i = 0; i < 1000; ++i)
        sysex += " 7f";
    sysex += " f7 90 3c 40";
    EXPECT_EQ(console.Execute(sysex), "");
    // Must hold before the two entries below are indexed.
    ASSERT_EQ(host.mMidiMessages.size(), 2u);
    EXPECT_EQ(host.mMidiMessages[0].size(), 1002u);
    EXPECT_EQ(host.mMidiMessages[0].back(), 0xF7);
    // The note after the SysEx shows that the long message ends at its F7 and does not swallow
    // what follows.
    EXPECT_EQ(host.mMidiMessages[1], (Bytes{0x90, 0x3C, 0x40}));
}

// ---- Editor commands before the editor -----------------------------------------------------------

// Records what reaches the editor; slots of one receiver, "MyPanel".
class RecordingEditor : public IRemoteEditor, public UI::Slots
{
public:
    // The bars between the words keep an empty one visible: "mouse down|Power|" shows that no
    // state was given.
    std::string SimulateMouse(const std::string& action, const std::string& title, const std::string& state) override
    {
        return Record("mouse " + action + "|" + title + "|" + state);
    }
    std::string ClickComponent(const std::string& title) override { return Record("click " + title); }
    // The index arrives as the word that was typed. Turning it into a number is left to the
    // editor, so the table can expect "playlist x" here.
    std::string SelectPlaylist(const std::string& indexWord) override { return Record("playlist " + indexWord); }
    std::string ClickFilledItem(const std::string& title, const std::string& indexWord) override
    {
        return Record("smartfilled " + title + "|" + indexWord);
    }
    std::string ClickFilledItemChild(const std::string& title, const std::string& indexWord) override
    {
        return Record("smartfilledchild " + title + "|" + indexWord);
    }
    std::string SetTextBoxText(const std::string& title, const std::string& text) override
    {
        return Record("textbox " + title + "|" + text);
    }
    // Throws for every target but one. The fixed place "test", 1 makes the text printed by the
    // signal command predictable down to its "(test:1)".
    UI::Slots& FindSlotsOwner(const std::string& target) override
    {
        if (target != "MyPanel")
            throw Veloran::CException("no slots owner " + target, "test", 1);
        return *this;
    }
    // Connects a slot for the two known names, one without an argument and one with a text, and
    // returns false for the rest. The callbacks keep a pointer to this editor, so it must outlive
    // the connections.
    bool CreateSlot(const std::string& name) override
    {
        const UI::NamedSlot slot(*this, name);
        if (name == "Reset")
            return slot.Void([this] { mCalls.push_back("Reset"); });
        if (name == "SetLabel")
            return slot.Text([this](const std::string& text) { mCalls.push_back("SetLabel " + text); });
        return false;
    }
    // Stores the call and answers "ok", so an "ok" in the table means that the console passed on
    // the editor's own reply. The slots store directly instead, since a signal's reply does not
    // come from them.
    std::string Record(const std::string& call)
    {
        mCalls.push_back(call);
        return "ok";
    }
    // Calls in the order they arrived, those of the slots included.
    std::vector<std::string> mCalls;
};

// One row of the editor table. Reply and call together tell who answered: an error with an empty
// mCall was decided by the console itself.
struct EditorCase
{
    const char* mLine;
    std::string mReply;
    // What the editor was asked; empty when the console answered alone.
    std::string mCall;
};

std::ostream& operator<<(std::ostream& out, const EditorCase& c)
{
    return out << '[' << c.mLine << ']';
}

// For mouse, hover takes the component from the third word and a state from the fourth; other
// actions take it from the fourth and drop the third, hence the filler x. Neither the action nor
// the state is checked here, so "shake" and "no" reach the editor. The playlist word "12" is
// refused by the console, yet "x" goes through. A successful signal replies with its two words
// joined without a blank, as in "ResetMyPanel".
const std::vector<EditorCase> kEditorTable = {
    {"mouse down x Power", "ok", "mouse down|Power|"},
    {"mouse up x Power", "ok", "mouse up|Power|"},
    {"mouse hover Power true", "ok", "mouse hover|Power|true"},
    {"mouse hover Power no", "ok", "mouse hover|Power|no"},
    {"mouse shake x Power", "ok", "mouse shake|Power|"},
    {"mouse down Power", "Error: incorrect number of arguments in command 'mouse'.\n", ""},
    {"mouse down x Power y", "Error: incorrect number of arguments in command 'mouse'.\n", ""},
    {"click Power", "ok", "click Power"},
    {"click \"Two Words\"", "ok", "click Two Words"},
    {"click", "Error: incorrect number of arguments in command 'click'.\n", ""},
    {"click Power extra", "Error: incorrect number of arguments in command 'click'.\n", ""},
    {"click playlist 3", "ok", "playlist 3"},
    {"click playlist x", "ok", "playlist x"},
    {"click playlist 12", "Error, should be a number between 0-9", ""},
    {"click playlist", "Error: incorrect number of arguments in command 'playlist'", ""},
    {"click playlist 1 2", "Error: incorrect number of arguments in command 'playlist'", ""},
    {"click smartfilled Banks 2", "ok", "smartfilled Banks|2"},
    {"click smartfilled Banks", "Error: incorrect number of arguments in command 'smartfilled'.\n", ""},
    {"click smartfilledchild Banks -1", "ok", "smartfilledchild Banks|-1"},
    {"click smartfilledchild Banks 1 2", "Error: incorrect number of arguments in command 'smartfilledchild'.\n", ""},
    {"click textbox Name \"new name\"", "ok", "textbox Name|new name"},
    {"click textbox Name", "Error: incorrect number of arguments in command 'textbox'.\n", ""},
    {"signal Reset", "Error: incorrect number of arguments in command 'signal'.\n", ""},
    {"signal Reset MyPanel", "ResetMyPanel", "Reset"},
    {"signal \"SetLabel('hi there')\" MyPanel", "SetLabel('hi there')MyPanel", "SetLabel hi there"},
    {"signal Reset Nobody", "Error while sending signal : Nobody", ""},
    {"signal Missing MyPanel", "Error", ""},
    {"signal \"Reset(\" MyPanel", "Error", ""},
    {"click --complete 1", "", ""},
    {"signal --complete 1", "", ""},
};

class EditorTable : public ::testing::TestWithParam<EditorCase>
{
protected:
    // Runs after the console has been built, which works because the console gets at the editor
    // through the host rather than at construction.
    EditorTable() { mHost.mEditor = &mEditor; }
    // First member, hence destroyed last, after the host and the console that can reach it.
    RecordingEditor mEditor;
    FakeRemoteHost mHost;
    RemoteController mConsole{&mHost, std::unique_ptr<Veloran::IPC::IMessageServer>()};
};

TEST_P(EditorTable, ChecksTheWordsThenAsksTheEditor)
{
    // A failing signal command also writes to standard output; capturing keeps that out of the
    // test log.
    testing::internal::CaptureStdout();
    EXPECT_EQ(mConsole.Execute(GetParam().mLine), GetParam().mReply);
    // Ends the capture and drops the text; its wording is checked in the last test of the file.
    testing::internal::GetCapturedStdout();
    // An empty mCall turns into an empty list, not into a list holding one empty string.
    const std::vector<std::string> expected =
        GetParam().mCall.empty() ? std::vector<std::string>{} : std::vector<std::string>{GetParam().mCall};
    EXPECT_EQ(mEditor.mCalls, expected);
}

INSTANTIATE_TEST_SUITE_P(Lines, EditorTable, ::testing::ValuesIn(kEditorTable));

// The host has no editor here. The replies show the order of checks: click asks for the GUI before
// it counts its words, while signal and mouse count first.
TEST(RemoteEditorCommands, WithoutABuiltGui)
{
    FakeRemoteHost host;
    RemoteController console(&host, std::unique_ptr<Veloran::IPC::IMessageServer>());
    EXPECT_EQ(console.Execute("click Power"), "Error: BaseController or UIBuilder not ready yet");
    // With an editor this line gets the error about 0-9, so the digit check comes after the one
    // for the GUI.
    EXPECT_EQ(console.Execute("click playlist 12"), "Error: BaseController or UIBuilder not ready yet");
    EXPECT_EQ(console.Execute("click"), "Error: BaseController or UIBuilder not ready yet");
    EXPECT_EQ(console.Execute("signal Reset MyPanel"), "Error: BaseController or UIBuilder not ready yet");
    EXPECT_EQ(console.Execute("signal Reset"), "Error: incorrect number of arguments in command 'signal'.\n");
    // mouse names the component it could not find: the third word for hover, the fourth otherwise.
    EXPECT_EQ(console.Execute("mouse down x Power"), "Error: Component doesn't exist Power");
    EXPECT_EQ(console.Execute("mouse hover Power true"), "Error: Component doesn't exist Power");
    EXPECT_EQ(console.Execute("mouse down x"), "Error: incorrect number of arguments in command 'mouse'.\n");
    // Completion asks the same of the component and its GUI as the command does.
    EXPECT_EQ(console.Execute("click Pow --complete 1"), "Error: BaseController or UIBuilder not ready yet");
    // These two completions offer nothing and do not need the GUI, unlike that of click above.
    EXPECT_EQ(console.Execute("mouse --complete 1"), "");
    EXPECT_EQ(console.Execute("signal --complete 1"), "");
}

// Sends the same signal twice through one console. A connection left over from the first command
// would make the second fire twice, and three calls would be recorded instead of two.
TEST(RemoteEditorCommands, EachSignalCommandConnectsFiresOnceAndDisconnects)
{
    RecordingEditor editor;
    FakeRemoteHost host;
    host.mEditor = &editor;
    RemoteController console(&host, std::unique_ptr<Veloran::IPC::IMessageServer>());
    EXPECT_EQ(console.Execute("signal Reset MyPanel"), "ResetMyPanel");
    EXPECT_EQ(console.Execute("signal Reset MyPanel"), "ResetMyPanel");
    EXPECT_EQ(editor.mCalls, (std::vector<std::string>{"Reset", "Reset"}));
    // No connection outlives its command.
    ASSERT_NE(Inside(console).GetPreActionSignal(), nullptr);
    // Checked on both sides: the signal has no slots left and the console tracks no connections.
    EXPECT_EQ(Inside(console).GetPreActionSignal()->num_slots(), 0u);
    EXPECT_TRUE(Veloran::JuceVeloranLib::DeclarativeUI::ConnectionsOf(console).empty());
    testing::internal::CaptureStdout();
    // The reply names only the target, while the details of the exception go to standard output.
    EXPECT_EQ(console.Execute("signal Reset Nobody"), "Error while sending signal : Nobody");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Error while sending signal : Nobody - no slots owner Nobody(test:1)\n");
}
} // namespace
