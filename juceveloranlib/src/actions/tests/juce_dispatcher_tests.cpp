// The routing actions built from GUI XML through a builder given the
// actions' rows: the signal dispatcher's families delivering to the right
// targets in order, the multi-component listener on real components, and
// the creation errors that end a build.

#include "ActionsTestSupport.h"
#include "basictools/tests/LogTestSupport.h"
#include "juceveloranlib/src/actions/MultiComponentListener.h"
#include "juceveloranlib/src/actions/SignalDispatcher.h"
#include "juceveloranlib/src/actions/tests/Inside.h"

using namespace ActionsTest;
using JVL::SignalDispatcher;

namespace
{
// Actions are built from XML rows, so a test puts this string before its own rows to have three
// recorders ready as targets. They come first because a target title is looked up while the
// dispatcher is being created, among the components and the actions built earlier.
const char* const kRecorders = R"(<recorder title="A"/><recorder title="B"/><recorder title="C"/>)";

// Returns a copy of the calls a recorder has logged so far, as text such as "Int(7)". A comparison
// therefore checks the values, the number of calls and their order within that recorder, but says
// nothing about the order between two recorders.
std::vector<std::string> Calls(Editor& editor, const std::string& title)
{
    return editor.Rec(title).mCalls;
}
using Lines = std::vector<std::string>;
using Veloran::Inside;
} // namespace

// The first argument is the value and the second the position of the target that receives it. The
// empty target holds position 1, so B sits at position 2: 7 goes to A, 8 is dropped on the
// placeholder and 9 reaches B. Positions 3 and -1 lie outside the list and deliver nothing.
TEST(SignalDispatcherFamilies, TransfertGoesToThePositionPlaceholdersIncluded)
{
    Editor editor;
    ASSERT_TRUE(editor.Build("", std::string(kRecorders) +
                                     R"(<signal_dispatcher title="D" slot_transfered="TransfertIntToChildren">
        <target title="A" slot="Int"/><target/><target title="B" slot="Int"/></signal_dispatcher>)"))
        << editor.Error();
    auto* dispatcher = editor.Find<SignalDispatcher>("D");
    // A fatal check, since the pointer is dereferenced further down.
    ASSERT_NE(dispatcher, nullptr);
    editor.Call<void(int, int)>("D", "TransfertIntToChildren", 7, 0);
    editor.Call<void(int, int)>("D", "TransfertIntToChildren", 8, 1);
    editor.Call<void(int, int)>("D", "TransfertIntToChildren", 9, 2);
    editor.Call<void(int, int)>("D", "TransfertIntToChildren", 10, 3);
    editor.Call<void(int, int)>("D", "TransfertIntToChildren", 11, -1);
    EXPECT_EQ(Calls(editor, "A"), Lines({"Int(7)"}));
    EXPECT_EQ(Calls(editor, "B"), Lines({"Int(9)"}));
    // The titled targets' signals are numbered from 1, placeholders skipped.
    UI::SignalSlotEntry entry;
    EXPECT_TRUE(dispatcher->GetSignal("__1", entry));
    // The same entry is filled again here, so the signature checked next is that of "__2", the
    // signal connected to B. B is the third target in the list but the second with a title, which
    // is why its number is 2.
    EXPECT_TRUE(dispatcher->GetSignal("__2", entry));
    EXPECT_EQ(entry.mSignature, UI::e_void_int);
}

// With "TransfertIntToChildren($1, 1)" the source's own argument takes the place of $1 and the
// literal 1 becomes the position. Emitting 42 from C thus acts as a call with (42, 1): B, at
// position 1, gets 42 and A gets nothing.
TEST(SignalDispatcherFamilies, SourceConnectionKeepsTheAdapterArguments)
{
    Editor editor;
    // The raw string uses the ~ delimiter because the XML itself contains a closing parenthesis
    // followed by a quote, which would end a plain R"( literal too early.
    ASSERT_TRUE(editor.Build("", std::string(kRecorders) + R"~(<signal_dispatcher title="D"
        slot_transfered="TransfertIntToChildren($1, 1)" src="C" signal="sInt">
        <target title="A" slot="Int"/><target title="B" slot="Int"/></signal_dispatcher>)~"))
        << editor.Error();
    // The family is the bare slot name: the adapter arguments belong to the source connection and
    // must be cut off before the family is recognised.
    EXPECT_EQ(Inside(*editor.Find<SignalDispatcher>("D")).GetFamily(), "TransfertIntToChildren");
    UI::EmitSignal(&editor.Rec("C").mInt, 42);
    EXPECT_TRUE(Calls(editor, "A").empty());
    EXPECT_EQ(Calls(editor, "B"), Lines({"Int(42)"}));
}

// Reemit repeats the last value received, and a disabled dispatcher still remembers what it is
// given. The 4 sent while disabled reaches nobody at first, then goes to both targets once the
// dispatcher is enabled and Reemit is called. A's adapter adds the constant 5, giving IntInt(4,5).
TEST(SignalDispatcherFamilies, BroadcastInListOrderEnableAndReemit)
{
    Editor editor;
    ASSERT_TRUE(
        editor.Build("", std::string(kRecorders) + R"~(<signal_dispatcher title="D" slot_transfered="SignalAllInt">
        <target title="B" slot="Int"/><target title="A" slot="IntInt($1, 5)"/></signal_dispatcher>
        <recorder title="Order"/>)~"))
        << editor.Error();
    // No value has been received yet, so there is nothing to repeat and A stays empty.
    editor.Call<void()>("D", "Reemit");
    EXPECT_TRUE(Calls(editor, "A").empty());
    editor.Call<void(int)>("D", "Enable", 0);
    editor.Call<void(int)>("D", "SignalAllInt", 4);
    EXPECT_TRUE(Calls(editor, "A").empty());
    editor.Call<void(int)>("D", "Enable", 1);
    editor.Call<void()>("D", "Reemit");
    EXPECT_EQ(Calls(editor, "B"), Lines({"Int(4)"}));
    EXPECT_EQ(Calls(editor, "A"), Lines({"IntInt(4,5)"}));
}

// Separate recorders cannot show which of them was called first, so the test gives them an extra
// slot that writes to one shared list.
TEST(SignalDispatcherFamilies, BroadcastReachesTargetsInDocumentOrder)
{
    Editor editor;
    std::vector<std::string> order;
    ASSERT_TRUE(
        editor.Build("", std::string(kRecorders) + R"(<signal_dispatcher title="D" slot_transfered="SignalAllString">
        <target title="C" slot="String"/><target title="A" slot="String"/><target title="B" slot="String"/>
        </signal_dispatcher>)"))
        << editor.Error();
    // The slots are registered in the order A, B, C while the document lists C, A, B, so the
    // expected result cannot come from the registration order. The lambda takes the name by value
    // because the loop variable changes, and the list by reference because the recorders must
    // share it.
    for (const char* name : {"A", "B", "C"})
        editor.Rec(name).RegisterSlot("Order", std::function<void(const std::string&)>(
                                                   [&order, name](const std::string&) { order.push_back(name); }));
    auto* dispatcher = editor.Find<SignalDispatcher>("D");
    UI::SignalSlotEntry entry;
    for (const char* name : {"__1", "__2", "__3"})
        ASSERT_TRUE(dispatcher->GetSignal(name, entry));
    // Signal numbers follow the document, so "__1" belongs to C, "__2" to A and "__3" to B. These
    // connections come on top of the String ones made during the build.
    const std::vector<std::pair<std::string, std::string>> targets{{"__1", "C"}, {"__2", "A"}, {"__3", "B"}};
    for (const auto& [signal, title] : targets)
        ASSERT_TRUE(UI::SignalConnector(*dispatcher, editor.Rec(title)).Connect(signal, "Order"));
    editor.Call<void(const std::string&)>("D", "SignalAllString", std::string("x"));
    EXPECT_EQ(order, Lines({"C", "A", "B"}));
}

// A generated slot carries its index in its name and appends that index to the arguments it passes
// on: Void_AddIdx_2 calls Int(2), and String_AddIdx_1 with "s" calls StringInt(s,1). The target
// slot therefore needs one more int than the generated slot.
TEST(SignalDispatcherFamilies, GeneratedIndexSlots)
{
    Editor editor;
    // The count may be an expression: "1 + 2" gives three slots, numbered 0 to 2, which is why
    // Void_AddIdx_3 must not exist.
    ASSERT_TRUE(editor.Build("", std::string(kRecorders) + R"(<signal_dispatcher title="V" slot_transfered="Void_AddIdx"
        nb-generated-slots="1 + 2"><target title="A" slot="Int"/></signal_dispatcher>
        <signal_dispatcher title="S" slot_transfered="String_AddIdx" nb-generated-slots="2">
        <target title="B" slot="StringInt"/></signal_dispatcher>
        <signal_dispatcher title="X" slot_transfered="Double_AddIdx" nb-generated-slots="2">
        <target title="C" slot="DoubleInt"/></signal_dispatcher>)"))
        << editor.Error();
    UI::SignalSlotEntry entry;
    EXPECT_FALSE(editor.Find<SignalDispatcher>("V")->GetSlot("Void_AddIdx_3", entry));
    editor.Call<void()>("V", "Void_AddIdx_2");
    editor.Call<void()>("V", "Void_AddIdx_0");
    editor.Call<void(const std::string&)>("S", "String_AddIdx_1", std::string("s"));
    editor.Call<void(double)>("X", "Double_AddIdx_1", 0.5);
    EXPECT_EQ(Calls(editor, "A"), Lines({"Int(2)", "Int(0)"}));
    EXPECT_EQ(Calls(editor, "B"), Lines({"StringInt(s,1)"}));
    EXPECT_EQ(Calls(editor, "C"), Lines({"DoubleInt(0.5,1)"}));
}

// The logic families keep the state of their inputs and send the result when it differs from the
// last one sent. The first input to arrive sends a result even when that result is 0, as there is
// no earlier one to compare with.
TEST(SignalDispatcherFamilies, AndOrEmitOnChangesOnly)
{
    Editor editor;
    ASSERT_TRUE(editor.Build("", std::string(kRecorders) + R"(
        <signal_dispatcher title="And" slot_transfered="And" nb-generated-slots="2"><target title="A" slot="Int"/></signal_dispatcher>
        <signal_dispatcher title="Or" slot_transfered="Or" nb-generated-slots="2"><target title="B" slot="Int"/></signal_dispatcher>
        <signal_dispatcher title="AndVoid" slot_transfered="AndVoid" nb-generated-slots="1"><target title="C" slot="Void"/></signal_dispatcher>)"))
        << editor.Error();
    // Input 1 has not been set and counts as false, so the first result is 0. Setting it gives 1.
    // AndNot_1 writes the same input inverted: 0 means true and changes nothing, then 1 means
    // false and brings the result back to 0.
    editor.Call<void(int)>("And", "And_0", 1);
    editor.Call<void(int)>("And", "And_1", 1);
    editor.Call<void(int)>("And", "AndNot_1", 0);
    editor.Call<void(int)>("And", "AndNot_1", 1);
    EXPECT_EQ(Calls(editor, "A"), Lines({"Int(0)", "Int(1)", "Int(0)"}));

    editor.Call<void(int)>("Or", "Or_0", 0);
    // The result is 0 or 1 whatever the input value: 5 counts as true and is sent as 1. The next
    // two calls leave one input true and send nothing. The final -3 does not count as true, so the
    // result stays 0 and no fourth call appears.
    editor.Call<void(int)>("Or", "Or_1", 5);
    editor.Call<void(int)>("Or", "Or_0", 1);
    editor.Call<void(int)>("Or", "Or_1", 0);
    editor.Call<void(int)>("Or", "Or_0", 0);
    editor.Call<void(int)>("Or", "Or_0", -3);
    EXPECT_EQ(Calls(editor, "B"), Lines({"Int(0)", "Int(1)", "Int(0)"}));

    // The void variant has no value to pass on, so it signals when the result becomes true. The
    // repeated 1 is no change, the 0 sends nothing, and the last 1 signals a second time.
    editor.Call<void(int)>("AndVoid", "And_0", 1);
    editor.Call<void(int)>("AndVoid", "And_0", 1);
    editor.Call<void(int)>("AndVoid", "And_0", 0);
    editor.Call<void(int)>("AndVoid", "And_0", 1);
    EXPECT_EQ(Calls(editor, "C"), Lines({"Void()", "Void()"}));
}

// The "arguments" list is a table that replaces an index with the entry at that position. With
// "2,_,0", index 0 becomes 2, index 1 meets "_" and is swallowed, and index 2 becomes 0. Indexes 3
// and -1 are outside the table and send nothing.
TEST(SignalDispatcherFamilies, ReindexTable)
{
    Editor editor;
    ASSERT_TRUE(editor.Build("", std::string(kRecorders) + R"(
        <signal_dispatcher title="R" slot_transfered="ReindexVoid" arguments="2,_,0"><target title="A" slot="Int"/></signal_dispatcher>
        <signal_dispatcher title="R1" slot_transfered="ReindexInt1" arguments=",7"><target title="B" slot="IntInt"/></signal_dispatcher>
        <signal_dispatcher title="R2" slot_transfered="ReindexInt2" arguments="3,4"><target title="B" slot="IntInt"/></signal_dispatcher>
        <signal_dispatcher title="RS" slot_transfered="ReindexString" arguments="9"><target title="C" slot="StringInt"/></signal_dispatcher>)"))
        << editor.Error();
    for (const int index : {0, 1, 2, 3, -1})
        editor.Call<void(int)>("R", "ReindexVoid", index);
    EXPECT_EQ(Calls(editor, "A"), Lines({"Int(2)", "Int(0)"}));
    // The digit in the family name tells which argument is looked up. ReindexInt1 replaces the
    // first and keeps the 5 in second place. ReindexInt2 replaces the second: (5, 1) reads entry 1
    // of "3,4" and gives (5,4). Of the two R1 calls exactly one gets through.
    editor.Call<void(int, int)>("R1", "ReindexInt1", 0, 5);
    editor.Call<void(int, int)>("R1", "ReindexInt1", 1, 5);
    editor.Call<void(int, int)>("R2", "ReindexInt2", 5, 1);
    EXPECT_EQ(Calls(editor, "B"), Lines({"IntInt(7,5)", "IntInt(5,4)"}));
    // The text passes unchanged and the index 0 is replaced by the table's first entry, 9.
    editor.Call<void(const std::string&, int)>("RS", "ReindexString", std::string("t"), 0);
    EXPECT_EQ(Calls(editor, "C"), Lines({"StringInt(t,9)"}));
}

// A drop family calls a Void slot whatever arguments it receives. The four of them share target A,
// so the count of 4 shows that they all got through. The remaining dispatchers share B and C,
// whose logs therefore also fix the order of the calls made below.
TEST(SignalDispatcherFamilies, DropFamiliesForgetTheArguments)
{
    Editor editor;
    ASSERT_TRUE(editor.Build("", std::string(kRecorders) + R"(
        <signal_dispatcher title="D1" slot_transfered="DropInt"><target title="A" slot="Void"/></signal_dispatcher>
        <signal_dispatcher title="D2" slot_transfered="DropIntInt"><target title="A" slot="Void"/></signal_dispatcher>
        <signal_dispatcher title="D3" slot_transfered="DropString"><target title="A" slot="Void"/></signal_dispatcher>
        <signal_dispatcher title="D4" slot_transfered="DropStringInt"><target title="A" slot="Void"/></signal_dispatcher>
        <signal_dispatcher title="All" slot_transfered="SignalAllVoid"><target title="B" slot="Void"/><target title="C" slot="Void"/></signal_dispatcher>
        <signal_dispatcher title="DD" slot_transfered="SignalAllDoubleDouble"><target title="B" slot="DoubleDouble"/></signal_dispatcher>
        <signal_dispatcher title="Dbl" slot_transfered="SignalAllDouble"><target title="C" slot="Double"/></signal_dispatcher>
        <signal_dispatcher title="TV" slot_transfered="TransfertVoidToChildren"><target title="C" slot="Void"/></signal_dispatcher>
        <signal_dispatcher title="TS" slot_transfered="TransfertStringToChildren"><target title="B" slot="String"/></signal_dispatcher>)"))
        << editor.Error();
    editor.Call<void(int)>("D1", "DropInt", 1);
    editor.Call<void(int, int)>("D2", "DropIntInt", 1, 2);
    editor.Call<void(const std::string&)>("D3", "DropString", std::string("a"));
    editor.Call<void(const std::string&, int)>("D4", "DropStringInt", std::string("a"), 1);
    EXPECT_EQ(Calls(editor, "A").size(), 4u);
    editor.Call<void()>("All", "SignalAllVoid");
    editor.Call<void(double, double)>("DD", "SignalAllDoubleDouble", 0.25, 0.5);
    // Reemit repeats both doubles, which is why B logs the same DoubleDouble call twice in a row.
    editor.Call<void()>("DD", "Reemit");
    editor.Call<void(double)>("Dbl", "SignalAllDouble", 2.5);
    // The position is the last argument of a transfer slot. For the void family it is the sole
    // argument and is not passed on, so C gets Void().
    editor.Call<void(int)>("TV", "TransfertVoidToChildren", 0);
    editor.Call<void(const std::string&, int)>("TS", "TransfertStringToChildren", std::string("txt"), 0);
    EXPECT_EQ(Calls(editor, "B"), Lines({"Void()", "DoubleDouble(0.25,0.5)", "DoubleDouble(0.25,0.5)", "String(txt)"}));
    EXPECT_EQ(Calls(editor, "C"), Lines({"Void()", "Double(2.5)", "Void()"}));
}

// A target can be another dispatcher or a component of the layout. Inner stands before Outer in
// the XML because Outer looks it up during its own creation. One call to Outer then reaches A
// through Inner and also opens or closes the panel, where 0 hides it and 1 shows it.
TEST(SignalDispatcherFamilies, TargetsMayBeComponentsAndEarlierActions)
{
    Editor editor;
    ASSERT_TRUE(
        editor.Build(R"(<smartcomponent x="0" y="0" w="10" h="10" title="Panel"/>)", std::string(kRecorders) + R"(
        <signal_dispatcher title="Inner" slot_transfered="SignalAllInt"><target title="A" slot="Int"/></signal_dispatcher>
        <signal_dispatcher title="Outer" slot_transfered="SignalAllInt">
          <target title="Inner" slot="SignalAllInt"/><target title="Panel" slot="OpenOrClose"/></signal_dispatcher>)"))
        << editor.Error();
    editor.Call<void(int)>("Outer", "SignalAllInt", 0);
    EXPECT_EQ(Calls(editor, "A"), Lines({"Int(0)"}));
    EXPECT_FALSE(editor.Component("Panel")->isVisible());
    editor.Call<void(int)>("Outer", "SignalAllInt", 1);
    EXPECT_TRUE(editor.Component("Panel")->isVisible());
}

// One row of the error table below. The members are plain pointers, which is enough because the
// rows are filled from string literals that live as long as the program.
struct ErrorCase
{
    // Becomes the end of the test's name, so it must be unique in the table and hold only letters,
    // digits or underscores, as GoogleTest requires.
    const char* name;
    const char* actions;
    // Compared as a substring, so a row may give just the part of the message that matters to it.
    const char* message;
};

class SignalDispatcherErrors : public testing::TestWithParam<ErrorCase>
{};

// The panel and the recorders are present in each case, so a row can name them as valid targets
// and fail for its own reason alone. MissingSlotOfTarget needs the panel: the title is found but
// the slot is not.
TEST_P(SignalDispatcherErrors, EndTheBuild)
{
    Editor editor;
    EXPECT_FALSE(editor.Build(R"(<smartcomponent x="0" y="0" w="10" h="10" title="Panel"/>)",
                              std::string(kRecorders) + GetParam().actions));
    EXPECT_NE(editor.Error().find(GetParam().message), std::string::npos) << editor.Error();
}

// Some rows pin down how strictly the attributes are read. Family names are case-sensitive.
// Reindex entries are not trimmed, so "1, 2" fails on " 2" with its leading blank. A negative
// entry is refused although it is an integer, with "_" as the way to swallow an index. The
// generated slot count must lie between 0 and 4096, which stops a huge number before slots are
// made for it. The lambda at the end names the tests after the rows instead of numbering them.
INSTANTIATE_TEST_SUITE_P(
    Table, SignalDispatcherErrors,
    testing::Values(
        ErrorCase{"NoFamily", R"(<signal_dispatcher title="D"/>)", "Attribute (slot_transfered) required not defined"},
        ErrorCase{"OtherCase", R"(<signal_dispatcher title="D" slot_transfered="signalallint"/>)",
                  "The SignalDispatcher D cannot handle slot signalallint"},
        ErrorCase{"UnknownChild",
                  R"(<signal_dispatcher title="D" slot_transfered="SignalAllInt"><child/></signal_dispatcher>)",
                  "[SIGNAL DISPATCHER] Unknown node child"},
        ErrorCase{
            "PlaceholderWithAttributes",
            R"(<signal_dispatcher title="D" slot_transfered="SignalAllInt"><target slot="Int"/></signal_dispatcher>)",
            "SignalDispatcher : a child with no title can't have any attributes"},
        ErrorCase{
            "UnknownTarget",
            R"(<signal_dispatcher title="D" slot_transfered="SignalAllInt"><target title="Z" slot="Int"/></signal_dispatcher>)",
            "The SignalDispatcher target component Z has not been found."},
        ErrorCase{
            "TargetWithoutSlot",
            R"(<signal_dispatcher title="D" slot_transfered="SignalAllInt"><target title="A"/></signal_dispatcher>)",
            "Attribute (slot) required not defined"},
        ErrorCase{
            "MissingSlotOfTarget",
            R"(<signal_dispatcher title="D" slot_transfered="SignalAllInt"><target title="Panel" slot="NoSuchSlot"/></signal_dispatcher>)",
            "SignalDispatcher D: failed to connect to children slots."},
        ErrorCase{
            "WrongSignature",
            R"(<signal_dispatcher title="D" slot_transfered="SignalAllInt"><target title="A" slot="String"/></signal_dispatcher>)",
            "SignalDispatcher D: failed to connect to children slots."},
        ErrorCase{"UselessArguments", R"(<signal_dispatcher title="D" slot_transfered="SignalAllInt" arguments="1"/>)",
                  "SignalDispatcher D: \"arguments\" are useless for slot SignalAllInt"},
        ErrorCase{
            "TwoTargetsAddIdx",
            R"(<signal_dispatcher title="D" slot_transfered="Void_AddIdx"><target title="A" slot="Int"/><target title="B" slot="Int"/></signal_dispatcher>)",
            "The SignalDispatcher D cannot have more than one child for slot Void_AddIdx"},
        ErrorCase{"DropWithoutTarget", R"(<signal_dispatcher title="D" slot_transfered="DropInt"/>)",
                  "The SignalDispatcher D must have exactly one child for slot DropInt"},
        ErrorCase{
            "DropWithCount",
            R"(<signal_dispatcher title="D" slot_transfered="DropInt" nb-generated-slots="1"><target title="A" slot="Void"/></signal_dispatcher>)",
            "SignalDispatcher D: slot DropInt doesn't use 'nb-generated-slots' attribute."},
        ErrorCase{
            "LogicWithoutCount",
            R"(<signal_dispatcher title="D" slot_transfered="And"><target title="A" slot="Int"/></signal_dispatcher>)",
            "SignalDispatcher D: slot And requires a 'nb-generated-slots' attribute"},
        ErrorCase{"LogicWithoutTarget", R"(<signal_dispatcher title="D" slot_transfered="Or" nb-generated-slots="2"/>)",
                  "The SignalDispatcher D must have at least one child for slot Or"},
        ErrorCase{"ReindexWithoutTable", R"(<signal_dispatcher title="D" slot_transfered="ReindexVoid"/>)",
                  "SignalDispatcher D: must have an \"arguments\" attribute for slot ReindexVoid"},
        ErrorCase{"ReindexBlank", R"(<signal_dispatcher title="D" slot_transfered="ReindexVoid" arguments="1, 2"/>)",
                  "SignalDispatcher D: bad argument \" 2\"  for ReindexVoid. Expected integer or \"_\"."},
        ErrorCase{"ReindexNegative", R"(<signal_dispatcher title="D" slot_transfered="ReindexVoid" arguments="-1"/>)",
                  "bad argument \"-1\""},
        ErrorCase{"ReindexEmpty", R"(<signal_dispatcher title="D" slot_transfered="ReindexVoid" arguments=""/>)",
                  "bad argument \"\""},
        ErrorCase{"NegativeCount",
                  R"(<signal_dispatcher title="D" slot_transfered="Void_AddIdx" nb-generated-slots="-1"/>)",
                  "'nb-generated-slots' must be between 0 and 4096"},
        ErrorCase{"HugeCount",
                  R"(<signal_dispatcher title="D" slot_transfered="Void_AddIdx" nb-generated-slots="1000000000"/>)",
                  "'nb-generated-slots' must be between 0 and 4096"},
        ErrorCase{"SourceWithoutSignal", R"(<signal_dispatcher title="D" slot_transfered="SignalAllInt" src="A"/>)",
                  "signal_dispatcher: can't have attribute src without attribute signal."}),
    [](const testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

// Signal sString cannot feed a slot that takes an int, yet the build succeeds. This differs from a
// target connection, where the same kind of mismatch ends the build, as the WrongSignature row
// shows.
TEST(SignalDispatcherFamilies, AFailedSourceConnectionDoesNotStopTheCreation)
{
    Editor editor;
    EXPECT_TRUE(
        editor.Build("", std::string(kRecorders) + R"(<signal_dispatcher title="D" slot_transfered="SignalAllInt"
        src="A" signal="sString"><target title="B" slot="Int"/></signal_dispatcher>)"))
        << editor.Error();
}

// ---- The first visible of several panels -----------------------------------------------------

TEST(MultiComponentListenerTest, SendsThePositionOfTheFirstVisiblePanel)
{
    // Positions count from 0 in the order the panels are listed inside the listener, here P0, P1,
    // P2.
    Editor editor;
    ASSERT_TRUE(editor.Build(R"(<smartcomponent x="0" y="0" w="10" h="10" title="P0"/>
        <smartcomponent x="0" y="0" w="10" h="10" title="P1"/><smartcomponent x="0" y="0" w="10" h="10" title="P2"/>)",
                             R"(<recorder title="R"/><multicomponentlistener title="M">
          <smartcomponent title="P0"/><smartcomponent title="P1"/><smartcomponent title="P2"/></multicomponentlistener>
          <connect src="M" signal="sendfirstvisible" dest="R" slot="Int"/>)"))
        << editor.Error();
    // With P0 hidden the first visible panel is P1, so R gets 1. It is the sole entry in the log,
    // which shows that nothing was sent while the editor was being built.
    editor.Component("P0")->setVisible(false);
    EXPECT_EQ(Calls(editor, "R"), Lines({"Int(1)"}));
    // The log is emptied so that the next comparison covers the following steps alone.
    editor.Rec("R").mCalls.clear();
    // Hiding and showing P2 does not change the answer, as P1 still comes first, but each change
    // of visibility sends the position again. Unlike the And and Or dispatchers, the listener does
    // not filter out repeated values.
    editor.Component("P2")->setVisible(false);
    editor.Component("P2")->setVisible(true);
    EXPECT_EQ(Calls(editor, "R"), Lines({"Int(1)", "Int(1)"}));
    editor.Rec("R").mCalls.clear();
    // P1 goes first, leaving P2 as the first visible panel, so 2 is sent. Hiding P2 then leaves no
    // position to send.
    editor.Component("P1")->setVisible(false);
    editor.Component("P2")->setVisible(false);
    // Nothing visible: nothing sent, the last position is not repeated.
    EXPECT_EQ(Calls(editor, "R"), Lines({"Int(2)"}));
}

// Removing one watched panel makes the listener give up its whole list, not just that panel. P1
// still exists and changes visibility afterwards, yet R receives nothing.
TEST(MultiComponentListenerTest, FallsSilentWhenAWatchedPanelGoes)
{
    Editor editor;
    ASSERT_TRUE(editor.Build(R"(<smartcomponent x="0" y="0" w="10" h="10" title="P0"/>
        <smartcomponent x="0" y="0" w="10" h="10" title="P1"/>)",
                             R"(<recorder title="R"/><multicomponentlistener title="M">
          <smartcomponent title="P0"/><smartcomponent title="P1"/></multicomponentlistener>
          <connect src="M" signal="sendfirstvisible" dest="R" slot="Int"/>)"))
        << editor.Error();
    UI::SmartComponent* p0 = editor.Component("P0");
    // The pointer is fetched beforehand and used just for this removal. P1 is looked up again by
    // title for the steps that follow.
    editor.mRoot.DeleteSmartChild(p0);
    EXPECT_TRUE(Inside(*editor.Find<JVL::MultiComponentListener>("M")).GetWatched().empty());
    editor.Component("P1")->setVisible(false);
    editor.Component("P1")->setVisible(true);
    EXPECT_TRUE(Calls(editor, "R").empty());
}

// In the last row R does exist, but as an action and not as a component, so the listener's lookup
// does not find it.
TEST(MultiComponentListenerTest, Errors)
{
    for (
        const auto& [actions, message] : std::vector<std::pair<std::string, std::string>>{
            {R"(<multicomponentlistener title="M"><panel/></multicomponentlistener>)",
             "[MultiComponentListener] Unknown node panel"},
            {R"(<multicomponentlistener title="M"><smartcomponent/></multicomponentlistener>)",
             "Attribute (title) required not defined"},
            {R"(<recorder title="R"/><multicomponentlistener title="M"><smartcomponent title="R"/></multicomponentlistener>)",
             "The component R has not been found."}})
    {
        // A new editor for each row keeps the error text and the titles of one build out of the
        // next.
        Editor editor;
        EXPECT_FALSE(editor.Build("", actions));
        EXPECT_NE(editor.Error().find(message), std::string::npos) << editor.Error();
    }
    // A listener with no panels is valid: the build succeeds and there is simply nothing to watch.
    Editor empty;
    EXPECT_TRUE(empty.Build("", R"(<multicomponentlistener title="M"/>)")) << empty.Error();
}

// Run-time problems are logged and ignored.
TEST(SignalDispatcherFamilies, BadPositionsAreLogged)
{
    // Declared before the editor, so logging is configured before the build starts and, as locals
    // are destroyed in reverse order, stays so until the editor is gone.
    logtest::ConfiguredLog log("LogInRelease 1\nLogOutputColors 0\nGUI error\n");
    Editor editor;
    ASSERT_TRUE(editor.Build("", std::string(kRecorders) + R"(
        <signal_dispatcher title="D" slot_transfered="TransfertVoidToChildren"><target title="A" slot="Void"/><target/>
          <target title="B" slot="Void"/></signal_dispatcher>
        <signal_dispatcher title="R" slot_transfered="ReindexVoid" arguments="1"><target title="A" slot="Int"/></signal_dispatcher>
        <signal_dispatcher title="R1" slot_transfered="ReindexInt1" arguments="1"><target title="A" slot="IntInt"/></signal_dispatcher>)"))
        << editor.Error();
    editor.Call<void(int)>("D", "TransfertVoidToChildren", 1);
    // This check has to come before the calls with bad positions, because they write the very
    // phrase that must be absent here.
    EXPECT_EQ(log.Text().find("doesnt have"), std::string::npos) << "a placeholder receives nothing, silently";
    // The placeholder counts as a position, so D has positions 0 to 2 and 3 is the first one past
    // the end.
    editor.Call<void(int)>("D", "TransfertVoidToChildren", 3);
    editor.Call<void(int)>("D", "TransfertVoidToChildren", -1);
    editor.Call<void(int)>("R", "ReindexVoid", -1);
    editor.Call<void(int, int)>("R1", "ReindexInt1", 2, 0);
    const std::string text = log.Text();
    // D reports its position as a signed number, but the reindex family reports an unsigned 64-bit
    // one, so -1 appears as 18446744073709551615, which is 2^64 - 1. R1's table has a single
    // entry, so its index 2 is out of range as well.
    for (const char* line :
         {"The SignalDispatcher D doesnt have children index 3", "The SignalDispatcher D doesnt have children index -1",
          "Index 18446744073709551615 out of range for SignalDispatcher R in Reindex mode.",
          "Index 2 out of range for SignalDispatcher R1 in Reindex_IdxFirst mode."})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    // A is a target of all three dispatchers, so an empty log shows that none of the bad positions
    // fell back to the first target or the first table entry.
    EXPECT_TRUE(Calls(editor, "A").empty());
}
