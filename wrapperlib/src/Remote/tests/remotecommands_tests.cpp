/*
 * Checks the exact text of the console's replies and what the commands ask of the component. Lines
 * go straight to Execute with a null server, so no transport takes part. A table of lines and
 * replies covers parsing, errors and completion, each row on a fresh fake host; the fixture tests
 * after it run several lines on one host and then read what the host noted. Both capture standard
 * output, because the first completion of parameter names prints a notice there. The last test
 * checks the completion filter by itself.
 */
#include "wrapperlib/src/Remote/RemoteController.h"
#include "wrapperlib/src/Remote/tests/FakeRemoteHost.h"
#include "wrapperlib/src/Remote/tests/Inside.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using Veloran::WrapperLib::RemoteController;
using Veloran::WrapperLib::Testing::FakeRemoteHost;

using Veloran::Inside;

namespace
{
struct LineCase
{
    const char* mLine;
    // A std::string, because some replies are built by NotFound or copied from the lists below.
    std::string mReply;
};

// GoogleTest prints a failing parameter through this operator, so the report shows the command
// line. It is found by argument-dependent lookup and has to stay in the namespace of LineCase.
std::ostream& operator<<(std::ostream& out, const LineCase& c)
{
    return out << '[' << c.mLine << ']';
}

// The reply to a bare "help". An entry is its usage after four spaces, then its short help after
// eight. The second usage line of note starts at the margin, so the indent belongs to the entry
// and not to each of its lines. The list ends without a newline, unlike the reply to "help next".
const std::string kHelpList =
    "Available commands: (type 'help <command>' for more info)\n"
    "    cc channel number value [number value ...] :\n        send one or more MIDI CCs on a channel.\n"
    "    get param [param ...] :\n        get a parameter's value in the main slot.\n"
    "    get1 param [param ...] :\n        get a parameter's value in Part 1.\n"
    "    get2 param [param ...] :\n        get a parameter's value in Part 2.\n"
    "    help [command] :\n        this help. Type 'help <command>' for more info on a specific commmand.\n"
    "    import path_to_file :\n        Import a preset/bank.\n"
    "    load preset [bank] [instrument] :\n        load a preset in the main slot.\n"
    "    load1 preset [bank] [instrument] :\n        load a preset in Part 1.\n"
    "    load2 preset [bank] [instrument] :\n        load a preset in Part 2.\n"
    "    midi message :\n        Send any kind of MIDI message.\n"
    "    next :\n        load the next preset in the main slot.\n"
    "    note on|off channel note velo [note velo ...] :\nnote off channel all :\n"
    "        Press or release MIDI notes on a channel.\n"
    "    prev :\n        load the previous preset in the main slot.\n"
    "    set param value [param value ...] :\n        set a parameter's value in the main slot.\n"
    "    set1 param value [param value ...] :\n        set a parameter's value in Part 1.\n"
    "    set2 param value [param value ...] :\n        set a parameter's value in Part 2.\n"
    "    show_macro param_name [depth] :\n"
    "        Display the mappings of a macro or mirrored param from the ParamMappingMgr.";

// The words of the help table in byte order. deletebank, mouse, click and signal are commands too
// but have no entry, so neither the help list nor the completion of command words offers them.
const std::string kAllWords =
    "cc\nget\nget1\nget2\nhelp\nimport\nload\nload1\nload2\nmidi\nnext\nnote\nprev\nset\nset1\nset2\nshow_macro";

// The parameter names of instrument 84 in byte order, which puts capitals before the underscore
// and so __Macro1 last. The fake adds them in a different order.
const std::string kSlot0Names = "Blob\nCutoff\nEmpty\nHidden\nMaster Volume\nMode\nNoObject\nSingle\n__Macro1";

// The reply to an unknown command. "help" gives the same text for a word without a help entry,
// even when that word is a command, as mouse is.
std::string NotFound(const std::string& word)
{
    return "Error: command '" + word + "' not found. Type 'help' for a list of commands.";
}

// Numbers follow the fake's linear ranges: "set Cutoff 250" gives 250 / 1000 = 0.25. For a stepped
// parameter the value is cut to a whole number: with 4 values, 2.9 counts as 2 and 2 / 3 gives
// 0.666667, though the reply echoes 2.9; -0.5 is cut to 0 and passes, while -1 fails. Reading
// rounds instead: Mode at 0.6 is 1.8 and prints as 2. A final n marks a normalized value, which is
// not cut to a step. Two blanks in a row enclose an empty word, so "set  Cutoff 1" has three
// arguments and fails as incomplete pairs.
const std::vector<LineCase> kCommandTable = {
    // Lines, words and the generic errors.
    {"", "Error: empty command"},
    {"   ", NotFound("")},
    {"foo", NotFound("foo")},
    {"Set Cutoff 1", NotFound("Set")},
    {"  foo  ", NotFound("foo")},
    {"help \\x", "Error: bad command line: unknown escape sequence"},
    {"help abc\\", "Error: bad command line: cannot end with escape"},
    {"help \"\"", NotFound("")},
    {"help \"mou\\\"se\"", NotFound("mou\"se")},
    {"help a\\nb", NotFound("a\nb")},
    {"help a\\\\b", NotFound("a\\b")},
    // The MIDI and editor commands without a table entry are still commands.
    {"Midi 90 3c 40", NotFound("Midi")},

    // help
    {"help", kHelpList},
    {"help mouse", NotFound("mouse")},
    {"help next", "next :\n    load the next preset in the main slot.\n"},
    {"help next ignored words", "next :\n    load the next preset in the main slot.\n"},
    {"help help", "help [command] :\n    this help. Type 'help <command>' for more info on a specific commmand.\n"},
    {"help set1", "set1 param value [param value ...] :\n    set a parameter's value in Part 1.\n"
                  "    By default, sets the mapped value.\n"
                  "    If the values ends with a 'n', set the normalized value instead.\n"
                  "    This command accepts as many pairs name/value as you want.\n"
                  "    Ex: set1 Cutoff 1234.5\n"
                  "    Ex: set1 Cutoff 0.5n\n"
                  "    Ex: set1 Cutoff 0.5n \"Master Volume\" -6\n"},
    {"help get2", "get2 param [param ...] :\n    get a parameter's value in Part 2.\n"
                  "    This command accepts as many parameter names as you want.\n"
                  "    Returns for each parameter on a separated line:\n"
                  "    name: mapped_value (normalized_value)\n"
                  "    Ex: get2 Cutoff \n"
                  "    > Cutoff: 441.00 (0.4321)\n"
                  "    Ex: get2 Cutoff \"Master Volume\"\n"
                  "    > Cutoff: 441.00 (0.4321)\n"
                  "    > Master Volume: -6 (0.0000)\n"},
    {"help load", "load preset [bank] [instrument] :\n    load a preset in the main slot.\n"
                  "    Usually you can give only the preset name,\n"
                  "    but for presets that have the same name,\n"
                  "    you will need to specify the instrument and/or bank.\n"
                  "    Ex: load \"Mystic Pluck\" // instrument and bank are deduced\n"
                  "    Ex: load Saw Factory Brenn // Saw exists also in Ostrel and TK-31\n"
                  "    Ex: load Saw \"\" Brenn // the bank is deduced\n"},
    {"help midi", "midi message :\n    Send any kind of MIDI message.\n"
                  "    message : any list of hex digits. spaces are removed.\n"
                  "    See also the 'note' and 'cc' commands for simpler midi messages.\n"
                  "    Ex: midi 90 3c 40 // note on C3 velo 64\n"
                  "    Ex: midi b0007f // CC 0 (mod wheel) to 127\n"
                  "    Ex: midi f0 ... f7 // sysex \n"},
    {"help import", "import path_to_file :\n    Import a preset/bank.\n"
                    "    path_to_file must be an absolute path to an exported file on the disk.\n"
                    "    Ex: import /root/.config/MyBank.ondx // Import ZFV preset or bank\n"},
    {"help show_macro", "show_macro param_name [depth] :\n"
                        "    Display the mappings of a macro or mirrored param from the ParamMappingMgr.\n"
                        "    depth controls the number of nested levels of mappings displayed.\n"
                        "    Ex: show_macro __Macro1 \n"
                        "     __Macro1 \n"
                        "       |-> _Slot1___Macro1\n"
                        "       |-> _Slot2___Macro1\n"
                        "    Ex: show_macro __Macro1 2\n"
                        "     __Macro1 \n"
                        "       |-> _Slot1___Macro1\n"
                        "       |     |-> _Slot1_Cutoff\n"
                        "       |-> _Slot2___Macro1\n"
                        "             |-> _Slot2_Brightness\n"},

    // set
    {"set Cutoff 250", "\"Cutoff\" -> 250.000000 (0.250000n)\n"},
    {"set Cutoff 0.5n \"Master Volume\" 0.3n", "\"Cutoff\" -> 0.500000n\"Master Volume\" -> 0.300000n"},
    {"set \"Master Volume\" -6", "\"Master Volume\" -> -6.000000 (0.900000n)\n"},
    {"set Cutoff \" 250x\"", "\"Cutoff\" -> 250.000000 (0.250000n)\n"},
    {"set Cutoff 1.5n", "Error: bad normalized value for param Cutoff: 1.5n\n"},
    {"set Cutoff -0.1n", "Error: bad normalized value for param Cutoff: -0.1n\n"},
    {"set Cutoff abc", "Error: incorrect value for param Cutoff: abc\n"},
    {"set Cutoff inf", "Error: incorrect value for param Cutoff: inf\n"},
    {"set Cutoff -inf",
     "Error: bad mapped value for param Cutoff: -inf.\nShould be between 0.000000 and 1000.000000.\n"},
    {"set Mode -inf", "Error: bad discrete value for param Mode: -inf.\nParam has 4 values.\n"},
    {"set Cutoff -infn", "Error: bad normalized value for param Cutoff: -infn\n"},
    {"set Cutoff nan", "Error: incorrect value for param Cutoff: nan\n"},
    {"set Cutoff 1e999", "Error: incorrect value for param Cutoff: 1e999\n"},
    {"set Cutoff 2000",
     "Error: bad mapped value for param Cutoff: 2000.\nShould be between 0.000000 and 1000.000000.\n"},
    {"set Mode 3", "\"Mode\" -> 3.000000 (1.000000n)\n"},
    {"set Mode 2.9", "\"Mode\" -> 2.900000 (0.666667n)\n"},
    {"set Mode -0.5", "\"Mode\" -> -0.500000 (0.000000n)\n"},
    {"set Mode 0.5n", "\"Mode\" -> 0.500000n"},
    {"set Mode 4", "Error: bad discrete value for param Mode: 4.\nParam has 4 values.\n"},
    {"set Mode -1", "Error: bad discrete value for param Mode: -1.\nParam has 4 values.\n"},
    {"set Mode 1e300", "Error: bad discrete value for param Mode: 1e300.\nParam has 4 values.\n"},
    {"set Empty 0", "Error: bad discrete value for param Empty: 0.\nParam has 0 values.\n"},
    {"set Single 0", "\"Single\" -> 0.000000 (0.000000n)\n"},
    {"set Blob 1", "Error: Blob is a data parameter."},
    {"set Nope 1", "Error: invalid parameter name: Nope\n"},
    {"set Cutoff 0.5n Nope 1", "\"Cutoff\" -> 0.500000nError: invalid parameter name: Nope\n"},
    {"set \"\" 1", "Error: empty argument.\n"},
    {"set Cutoff \"\"", "Error: empty argument.\n"},
    {"set Cutoff",
     "Error: incorrect number of arguments in command 'set'.\nusage: set param value [param value ...] :"},
    {"set", "Error: incorrect number of arguments in command 'set'.\nusage: set param value [param value ...] :"},
    {"set  Cutoff 1",
     "Error: incorrect number of arguments in command 'set'.\nusage: set param value [param value ...] :"},
    {"set2 a", "Error: incorrect number of arguments in command 'set2'.\nusage: set2 param value [param value ...] :"},
    {"set1 Brightness 0.5n", "Error: invalid parameter name: Brightness\n"},
    {"set2 Brightness 0.5n", "\"Brightness\" -> 0.500000n"},
    {"set2 Cutoff 50", "\"Cutoff\" -> 50.000000 (0.500000n)\n"},
    {"set _Slot1_Cutoff 0.25n", "\"_Slot1_Cutoff\" -> 0.250000n"},
    {"set _Slot3_Cutoff 0.25n", "Error: invalid parameter name: _Slot3_Cutoff\n"},
    {"set _SlotX_Cutoff 0.25n", "Error: invalid parameter name: _SlotX_Cutoff\n"},
    {"set Hidden 0.5", "\"Hidden\" -> 0.500000 (0.500000n)\n"},

    // get
    {"get Cutoff", "Cutoff: 500.000000(0.500000)\n"},
    {"get Cutoff \"Master Volume\"", "Cutoff: 500.000000(0.500000)\nMaster Volume: -6.000000(0.900000)\n"},
    {"get Mode", "Mode: 2.000000(0.600000)\n"},
    {"get Empty", "Empty: 0.000000(-1.000000)\n"},
    {"get NoObject", "NoObject: -1000.000000(-1.000000)\n"},
    {"get Blob", "Error: Blob is a data parameter."},
    {"get Nope Cutoff", "Error: invalid parameter name: Nope\nCutoff: 500.000000(0.500000)\n"},
    {"get \"\"", "Error: empty argument.\n"},
    {"get", "Error: incorrect number of arguments in command 'get'.\nusage: get param [param ...] :"},
    {"get1 x --", "Error: invalid parameter name: x\nError: invalid parameter name: --\n"},
    {"get2 Brightness", "Brightness: -1.000000(-1.000000)\n"},

    // next, prev
    {"next", "Loaded preset: First"},
    {"prev", "Loaded preset: Second"},
    {"next extra words", "Loaded preset: First"},

    // load
    {"load \"Mystic Pluck\"", ""},
    {"load Saw", "Error: ambiguous preset. Could be:\n/p/Factory/Saw.preset\n/p/User/Saw.preset"},
    {"load Saw Factory", ""},
    {"load Saw Nobank", "Error: unknown bank Nobank"},
    {"load Saw \"\" Ostrel", ""},
    {"load Saw \"\" OSTR", ""},
    {"load Saw \"\" Zzz", "Error: unknown instrument Zzz"},
    {"load Nothing", "Error: preset not found."},
    {"load1 \"\"", ""},
    {"load1 Ondi", "Error: can't load an Ondine preset in a part."},
    {"load Ondi", ""},
    {"load", "Error: incorrect number of arguments in command 'load'.\nusage: load preset [bank] [instrument]"},
    {"load2 a b c d",
     "Error: incorrect number of arguments in command 'load2'.\nusage: load2 preset [bank] [instrument]"},

    // import
    {"import", "Error: incorrect number of arguments in command 'import'.\nusage:\nimport path_to_file :"},
    {"import a b", "Error: incorrect number of arguments in command 'import'.\nusage:\nimport path_to_file :"},
    {"import /nowhere/good.SYX", "Error: The Sysex file could not be converted."},
    {"import /x/good.ondx", ""},
    {"import /x/bad.ondx", "Error: An error occured while importing /x/bad.ondx"},
    {"import /x/throws.ondx", "Error: An error occured while importing /x/throws.ondx"},
    {"import /x/noextension", "Error: An error occured while importing /x/noextension"},
    {"import \"/x/with space; rm -rf ~.ondx\"", "Error: An error occured while importing /x/with space; rm -rf ~.ondx"},

    // deletebank
    {"deletebank", "Error: incorrect number of arguments in command 'deletebank'.\n"},
    {"deletebank a b", "Error: incorrect number of arguments in command 'deletebank'.\n"},
    {"deletebank User1", "Deleted bank User1"},
    {"deletebank Factory", "Error: bank Factory was not deleted."},

    // show_macro
    {"show_macro __Macro1",
     "__Macro1 (0.250000n)\n  |-> _Slot1___Macro1 (-1.000000n)\n  |-> _Slot2___Macro1 (-1.000000n)\n"},
    {"show_macro __Macro1 2", "__Macro1 (0.250000n)\n"
                              "  |-> _Slot1___Macro1 (-1.000000n)\n"
                              "  |     |-> _Slot1_Cutoff (-1.000000n)\n"
                              "  |-> _Slot2___Macro1 (-1.000000n)\n"
                              "        |-> _Slot2_Brightness (-1.000000n)\n"},
    {"show_macro __Macro1 3", "__Macro1 (0.250000n)\n"
                              "  |-> _Slot1___Macro1 (-1.000000n)\n"
                              "  |     |-> _Slot1_Cutoff (-1.000000n) -> empty\n"
                              "  |-> _Slot2___Macro1 (-1.000000n)\n"
                              "        |-> _Slot2_Brightness (-1.000000n) -> empty\n"},
    {"show_macro __Macro1 0", "__Macro1 (0.250000n)\n"},
    {"show_macro __Macro1 -4", "__Macro1 (0.250000n)\n"},
    {"show_macro __Macro1 x", "Error: bad 'depth' argument in command 'show_macro'. Integer expected."},
    {"show_macro Cutoff", "Cutoff (0.500000n) -> empty\n"},
    {"show_macro _Slot1___Macro1", "_Slot1___Macro1 (-1.000000n)\n  |-> _Slot1_Cutoff (-1.000000n)\n"},
    {"show_macro _Slot2___Macro1 1", "_Slot2___Macro1 (-1.000000n)\n  |-> _Slot2_Brightness (-1.000000n)\n"},
    {"show_macro Nope", "Error: failed to find parameter 'Nope'"},
    {"show_macro", "Error: failed to find parameter ''"},

    // Completion requests.
    {"--complete 0 se", "set\nset1\nset2"},
    {"--complete 0 S", "set\nset1\nset2\nshow_macro"},
    {"--complete 0", kAllWords},
    {"se --complete 0", "set\nset1\nset2"},
    {"help --complete 1", kAllWords},
    {"help l --complete 1", "load\nload1\nload2"},
    {"help set --complete 2", ""},
    {"get --complete 1", kSlot0Names},
    {"get --complete 3", "Error: internal autocompletion error."},
    {"get Cutoff --complete 2", kSlot0Names},
    {"get Cu --complete 1", "Cutoff"},
    {"get M --complete 1", "Master Volume\nMode"},
    {"get zz --complete 1", ""},
    {"set Ma --complete 1", "Master Volume"},
    {"set Cutoff --complete 2", "Range:0.000000...1000.000000\nCurrent:500.000000"},
    {"set Mode --complete 2", "Range:0...3\nCurrent:2"},
    {"set Empty --complete 2", "Range:0...-1\nCurrent:0"},
    {"set Blob --complete 2", ""},
    {"set Nope --complete 2", ""},
    {"set Cutoff 1 Mo --complete 3", "Mode"},
    {"foo --complete 1", ""},
    {"--complete", "Error: internal autocompletion error."},
    {"get --complete", "Error: internal autocompletion error."},
    {"--complete x", "Error: internal autocompletion error."},
    {"--complete -1", "Error: internal autocompletion error."},
    {"--complete 99999999999999999999", "Error: internal autocompletion error."},
    {"next --complete 1", ""},
    {"deletebank --complete 1", ""},
    {"midi --complete 1", ""},
    {"show_macro --complete 1", "__Macro1\n_Slot1___Macro1\n_Slot2___Macro1"},
    {"show_macro _s --complete 1", "_Slot1___Macro1\n_Slot2___Macro1"},
    {"show_macro zz --complete 1", ""},
    {"show_macro x --complete 2", ""},
    {"load M --complete 1", "Mystic Pluck"},
    {"load --complete 1", "Mystic Pluck\nOndi\nSaw"},
    {"load \"\" \"\" Ostrel --complete 1", "Saw"},
    {"load Saw --complete 2", "Factory\nUser"},
    {"load Unknown --complete 2", "Factory\nHosted\nUser"},
    {"load Saw F --complete 2", "Factory"},
    {"load Saw Factory --complete 3", "Brenn"},
    {"load Saw Nobank --complete 3", "Brenn\nOstrel"},
    {"load a b c --complete 4", ""},
};

// A row is a test of its own with a new host and console, so a set in one row does not change what
// get prints in another, and the order of the rows is free.
class CommandTable : public ::testing::TestWithParam<LineCase>
{
protected:
    // Declared before the console, which keeps a pointer to it and has to be destroyed first.
    FakeRemoteHost mHost;
    RemoteController mConsole{&mHost, std::unique_ptr<Veloran::IPC::IMessageServer>()};
};

TEST_P(CommandTable, AnswersExactly)
{
    // Takes the notice about parameter names off the test output; the row compares the returned
    // text alone.
    testing::internal::CaptureStdout();
    // In completion rows the number after --complete is the index of the word to complete, counted
    // without the option itself. "get Cu --complete 1" completes Cu. "get --complete 1" completes
    // a new, empty word, because the index equals the number of words. "get --complete 3" lies
    // beyond that and is an error.
    const std::string reply = mConsole.Execute(GetParam().mLine);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(reply, GetParam().mReply);
}

// Rows are named by their index, so a row put in the middle renumbers the ones after it.
INSTANTIATE_TEST_SUITE_P(Lines, CommandTable, ::testing::ValuesIn(kCommandTable));

// For tests that run several lines on one console: the names the console has read and the notes of
// the fake last until the test ends.
class RemoteCommands : public ::testing::Test
{
protected:
    // Returns the reply and appends what the line printed to mStdout, so the notices of several
    // lines can be checked together.
    std::string Run(const std::string& line)
    {
        testing::internal::CaptureStdout();
        std::string reply = mConsole.Execute(line);
        mStdout += testing::internal::GetCapturedStdout();
        return reply;
    }
    FakeRemoteHost mHost;
    RemoteController mConsole{&mHost, std::unique_ptr<Veloran::IPC::IMessageServer>()};
    std::string mStdout;
};

TEST_F(RemoteCommands, HelpTableHasSeventeenEntriesInByteOrder)
{
    const auto& help = RemoteController::GetHelp();
    ASSERT_EQ(help.size(), 17u);
    std::string words;
    // The map iterates in key order, so the joined words check the order as well as the content.
    for (const auto& [word, entry] : help)
    {
        words += (words.empty() ? "" : "\n") + word;
        // These three have a usage and a short help but no details, which is why "help next"
        // answers with just two lines.
        if (word != "help" && word != "next" && word != "prev")
        {
            EXPECT_FALSE(entry.mDetails.empty()) << word;
            EXPECT_EQ(entry.mDetails.back(), '\n') << word;
            // rfind with position 0 looks at the start of the text only, so this tests for the
            // indent.
            EXPECT_EQ(entry.mDetails.rfind("    ", 0), 0u) << word;
        }
        else
        {
            EXPECT_TRUE(entry.mDetails.empty()) << word;
        }
    }
    EXPECT_EQ(words, kAllWords);
}

TEST_F(RemoteCommands, SetSendsTheNormalizedValueThroughTheEditPath)
{
    // Three pairs on one line give three edits. A mapped value is echoed with its normalized value
    // and a newline; a value given with n is echoed alone and without one.
    EXPECT_EQ(Run("set Cutoff 250 Mode 3 _Slot1_Cutoff 0.75n"),
              "\"Cutoff\" -> 250.000000 (0.250000n)\n\"Mode\" -> 3.000000 (1.000000n)\n\"_Slot1_Cutoff\" -> 0.750000n");
    Run("set1 Cutoff 0.75n");
    Run("set2 Brightness 0.5n");
    Run("set Hidden 0.5");
    ASSERT_EQ(mHost.mEdits.size(), 6u);
    // Change source, id and value. "_Slot1_Cutoff" and "set1 Cutoff" both reach id 1000000,
    // Brightness in slot 2 is 2000000, and Hidden keeps its flag bit. 0.25, 0.5, 0.75 and 1 are
    // exact in a float, so the tuples can be compared with ==.
    const std::vector<std::tuple<int, Veloran::WrapperLib::ParamId, float>> expected = {
        {2, 0, 0.25f},       {2, 2, 1.0f},       {2, 1000000, 0.75f},
        {2, 1000000, 0.75f}, {2, 2000000, 0.5f}, {2, 0x80000000u, 0.5f}};
    EXPECT_EQ(mHost.mEdits, expected);
}

TEST_F(RemoteCommands, RefusedValuesChangeNothing)
{
    // Covers a value out of range, one that is no number, a step too many, a data parameter, an
    // unknown name, a normalized value above 1 and a name without a value. An error reply is not
    // enough: no edit may reach the host.
    for (const char* line : {"set Cutoff 2000", "set Cutoff nan", "set Mode 4", "set Blob 1", "set Nope 1",
                             "set Cutoff 1.5n", "set Cutoff"})
        Run(line);
    EXPECT_TRUE(mHost.mEdits.empty());
}

TEST_F(RemoteCommands, ParamNamesAreReadOncePerSlotAndKept)
{
    EXPECT_EQ(Run("get --complete 1"), kSlot0Names);
    // The notice has no newline, so two of them run together in the last check.
    EXPECT_EQ(mStdout, "Creating param names set.");
    // Another instrument in slot 0 does not renew the names: the first list is kept for set as
    // well as get, and the query count stays at 1.
    mHost.mSlotInstruments[0] = 7;
    EXPECT_EQ(Run("set --complete 1"), kSlot0Names);
    EXPECT_EQ(mHost.mNameQueries, 1);
    // Slot 2 has a list of its own, read at its first use, which makes the second query and the
    // second notice.
    EXPECT_EQ(Run("get2 --complete 1"), "Brightness\nCutoff\n__Macro1");
    EXPECT_EQ(mHost.mNameQueries, 2);
    EXPECT_EQ(mStdout, "Creating param names set.Creating param names set.");
}

TEST_F(RemoteCommands, NextAndPrevWrapAround)
{
    // From the last index, 2, next wraps to 0, and prev then wraps from 0 back to 2.
    mHost.mBrowser.mCurrent = 2;
    EXPECT_EQ(Run("next"), "Loaded preset: First");
    EXPECT_EQ(Run("prev"), "Loaded preset: Third");
    // With nothing selected, prev starts from -1: one step back is -2, which wraps in a list of
    // three to 1, the second preset.
    mHost.mBrowser.mCurrent = -1;
    EXPECT_EQ(Run("prev"), "Loaded preset: Second");
    mHost.mBrowser.mResults = {"Only"};
    // In a list of one, -2 has to end at 0. Adding the count a single time would give -1, which
    // the browser refuses.
    mHost.mBrowser.mCurrent = -1;
    EXPECT_EQ(Run("prev"), "Loaded preset: Only");
    // The browser can refuse a valid index too, and that has its own reply.
    mHost.mBrowser.mRefuseSelect = true;
    EXPECT_EQ(Run("next"), "Error: failed to load preset");
    // The browser still refuses selections here, so the different reply shows that the empty list
    // is noticed before a selection is tried.
    mHost.mBrowser.mResults.clear();
    EXPECT_EQ(Run("next"), "Error: no preset in the result list.");
    EXPECT_EQ(Run("prev"), "Error: no preset in the result list.");
}

TEST_F(RemoteCommands, LoadPassesSlotPathAndSource)
{
    // The digit in the command picks the slot, and User decides between the two presets named Saw.
    EXPECT_EQ(Run("load2 Saw User"), "");
    // No preset has an empty name. For a part, an empty name is not an error but is passed on as
    // an empty path.
    EXPECT_EQ(Run("load1 \"\""), "");
    mHost.mBrowser.mRefuseLoad = true;
    EXPECT_EQ(Run("load \"Mystic Pluck\""), "Error: failed to load preset");
    // The empty path into a part answers nothing whatever the browser says.
    EXPECT_EQ(Run("load2 \"\""), "");
    // Mode, slot, path, source and flag of each load. The two refused loads are listed as well,
    // and apart from slot and path all four are alike.
    const std::vector<std::tuple<int, int, std::string, int, bool>> expected = {
        {0, 2, "/p/User/Saw.preset", 3, false},
        {0, 1, "", 3, false},
        {0, 0, "/p/Factory/Mystic Pluck.preset", 3, false},
        {0, 2, "", 3, false}};
    EXPECT_EQ(mHost.mBrowser.mLoads, expected);
}

TEST_F(RemoteCommands, LoadCompletionDropsUnknownFilters)
{
    // Neither Nobank nor Zzz is known, so both filters are dropped: an empty bank and instrument
    // id 0 mean no filter. If Nobank were kept, it would match no preset and leave nothing to
    // offer.
    Run("load \"\" Nobank Zzz --complete 1");
    EXPECT_EQ(mHost.mBrowser.mLastFilter, (std::vector<std::string>{"", "", "0"}));
    // No preset is called Unknown, so that filter goes, while Ostrel is looked up and becomes 12.
    Run("load Unknown \"\" Ostrel --complete 2");
    EXPECT_EQ(mHost.mBrowser.mLastFilter, (std::vector<std::string>{"", "", "12"}));
    // Saw and Factory exist and stay as filters. The partial word x reaches the browser unchanged.
    Run("load Saw Factory x --complete 3");
    EXPECT_EQ(mHost.mBrowser.mLastFilter, (std::vector<std::string>{"x", "Saw", "Factory"}));
}

TEST_F(RemoteCommands, WithoutThePresetBrowser)
{
    // GetPresetBrowser returns null from here on, and commands and completions that need the
    // browser share one reply.
    mHost.mHasBrowser = false;
    // Written out here and not taken from kNoBrowserText, so a change to that constant makes the
    // test fail.
    const std::string text = "The preset Browser Controller hasn't been created yet";
    for (const char* line : {"next", "prev", "load Saw", "load1 \"\"", "deletebank User", "load --complete 1",
                             "load a --complete 2", "load a b --complete 3"})
        EXPECT_EQ(Run(line), text) << line;
    // load takes three arguments at most, so nothing can be completed at index 4 and the browser
    // is not needed.
    EXPECT_EQ(Run("load a b c --complete 4"), "");
}

TEST_F(RemoteCommands, WithoutTheComponent)
{
    // Without a host, lines that need the component get one of three error texts, and lines that
    // do not need it still work.
    RemoteController console(nullptr, std::unique_ptr<Veloran::IPC::IMessageServer>());
    for (const char* line : {"set a 1",
                             "get a",
                             "next",
                             "prev",
                             "load a",
                             "import /a.syx",
                             "show_macro a",
                             "set --complete 1",
                             "get --complete 1",
                             "load --complete 1",
                             "show_macro --complete 1",
                             "next --complete 1",
                             "import --complete 1",
                             "midi 90 3c 40",
                             "note on 0 C3 100",
                             "cc 0 64 127",
                             "mouse down x y",
                             "signal a b",
                             "note --complete 1",
                             "cc --complete 1",
                             "mouse --complete 1",
                             "signal a --complete 2"})
        EXPECT_EQ(console.Execute(line), "Error: no access to controller.") << line;
    // deletebank has an error text of its own.
    EXPECT_EQ(console.Execute("deletebank a"), "Error: Controller is null");
    EXPECT_EQ(console.Execute("help next"), "next :\n    load the next preset in the main slot.\n");
    // midi completes to nothing even without a host, while note, cc, next and import in the list
    // above report the error.
    EXPECT_EQ(console.Execute("midi --complete 1"), "");
    // click depends on the editor, and its text says so for the command and for its completion
    // alike.
    EXPECT_EQ(console.Execute("click x"), "Error: BaseController or UIBuilder not ready yet");
    EXPECT_EQ(console.Execute("click playlist 12"), "Error: BaseController or UIBuilder not ready yet");
    EXPECT_EQ(console.Execute("click --complete 1"), "Error: BaseController or UIBuilder not ready yet");
    // Finding out that a command is unknown takes no host, and neither does completing a command
    // word.
    EXPECT_EQ(console.Execute("foo"), NotFound("foo"));
    EXPECT_EQ(console.Execute("--complete 0 sh"), "show_macro");
}

// A new folder under /tmp, removed with its content when the object goes out of scope.
class TempFolder
{
public:
    TempFolder()
    {
        // mkdtemp writes the unique part over the X letters, so the pattern has to be a writable
        // array and not a string literal.
        char pattern[] = "/tmp/veloran-remote-test-XXXXXX";
        mPath = ::mkdtemp(pattern);
    }
    ~TempFolder()
    {
        // With this argument remove_all reports a file system error instead of throwing, and an
        // exception leaving a destructor would end the program.
        std::error_code error;
        std::filesystem::remove_all(mPath, error);
    }
    std::string File(const std::string& name, const std::string& content = "x")
    {
        const std::string path = mPath + "/" + name;
        // The stream is a temporary that closes at the end of this statement, so the content is
        // written before the path is returned.
        std::ofstream(path) << content;
        return path;
    }
    std::string mPath;
};

TEST_F(RemoteCommands, ImportOfSysexFiles)
{
    TempFolder folder;
    // The extension in capitals has to count as Sysex as well. The blank in the name is the reason
    // for the quotes in the command.
    const std::string good = folder.File("good bank.SYX");
    const std::string bad = folder.File("bad.syx");
    EXPECT_EQ(Run("import \"" + good + "\""), "");
    EXPECT_EQ(Run("import " + bad), "Error: The Sysex file could not be converted.");
    // The fake would accept this name, since it contains "good". The error comes from the file not
    // existing, and the host is not asked.
    EXPECT_EQ(Run("import " + folder.mPath + "/missing-good.syx"), "Error: The Sysex file could not be converted.");
    // Two entries for three commands, both with the folder kind User.
    EXPECT_EQ(mHost.mSysexImports, (std::vector<std::string>{good + "|User", bad + "|User"}));
    // The conversion that failed is counted too, but not the file that does not exist.
    EXPECT_EQ(mHost.mStats, (std::vector<std::string>{"Preset/Import Sysex/1", "Preset/Import Sysex/1"}));
    EXPECT_TRUE(mHost.mBundleImports.empty());
}

TEST_F(RemoteCommands, ImportOfBundlesAddsToTheDataBase)
{
    // There is no such file on disk: the path of a bundle goes to the host all the same, unlike a
    // Sysex path.
    EXPECT_EQ(Run("import /x/good.ondx"), "");
    EXPECT_EQ(Run("import /x/bad.ondx"), "Error: An error occured while importing /x/bad.ondx");
    EXPECT_EQ(mHost.mBundleImports, (std::vector<std::string>{"/x/good.ondx", "/x/bad.ondx"}));
    // What is added is the list filled by the import, with the flag set to true. The failed import
    // adds nothing.
    EXPECT_EQ(mHost.mAddedToDataBase, (std::vector<std::string>{"/x/good.ondx/a.preset|1"}));
    // An import counts whether or not it succeeds.
    EXPECT_EQ(mHost.mStats, (std::vector<std::string>{"Preset/Import Files/1", "Preset/Import Files/1"}));
}

TEST_F(RemoteCommands, DeleteBankAsksTheBrowser)
{
    // The quotes keep the name in one word and are gone when it reaches the browser.
    Run("deletebank \"My Bank\"");
    Run("deletebank Factory");
    // Factory is in the list as well, so the refusal is the browser's answer and not a check in
    // the console.
    EXPECT_EQ(mHost.mBrowser.mDeleted, (std::vector<std::string>{"My Bank", "Factory"}));
}

TEST_F(RemoteCommands, MappingCyclesAndHugeDepthsStayBounded)
{
    // Closes a ring: 5 to 1000005 to 1000000 and back to 5.
    mHost.mMappings[1000000] = {5};
    const std::string reply = Run("show_macro __Macro1 2147483647");
    // The second __Macro1 is printed but not followed, because it is already on the path from the
    // root. It has mappings, so it does not get the "-> empty" mark that Brightness gets.
    EXPECT_EQ(reply, "__Macro1 (0.250000n)\n"
                     "  |-> _Slot1___Macro1 (-1.000000n)\n"
                     "  |     |-> _Slot1_Cutoff (-1.000000n)\n"
                     "  |           |-> __Macro1 (0.250000n)\n"
                     "  |-> _Slot2___Macro1 (-1.000000n)\n"
                     "        |-> _Slot2_Brightness (-1.000000n) -> empty\n");
    // A long chain is cut at the depth limit.
    for (Veloran::WrapperLib::ParamId id = 100; id < 200; ++id)
        mHost.mMappings[id] = {id + 1};
    // __Macro1 now starts a chain that runs from 100 to 200, far deeper than the limit.
    mHost.mMappings[5] = {100};
    // This depth does not fit in a 32-bit int. It must count as a large number and not as a bad
    // argument.
    const std::string chain = Run("show_macro __Macro1 99999999999");
    // One line for the root and one for each of the 32 levels make 33.
    EXPECT_EQ(static_cast<int>(std::count(chain.begin(), chain.end(), '\n')), RemoteController::kMaxMacroDepth + 1);
}

TEST_F(RemoteCommands, VeryLongLinesAreRefused)
{
    // 4 + 65536 = 65540 bytes, four more than allowed.
    const std::string line = "get " + std::string(RemoteController::kMaxLineLength, 'a');
    EXPECT_EQ(Run(line), "Error: command line too long (more than 65536 bytes).");
    // 4 + 65532 = 65536 bytes: a line of exactly the limit is still run, so the reply is the one
    // for an unknown parameter.
    const std::string justFits = "get " + std::string(RemoteController::kMaxLineLength - 4, 'a');
    EXPECT_EQ(Run(justFits),
              "Error: invalid parameter name: " + std::string(RemoteController::kMaxLineLength - 4, 'a') + "\n");
}

TEST_F(RemoteCommands, TokenizerKeepsQuotedSpacesAndEmptyWords)
{
    EXPECT_EQ(RemoteController::Tokenize("load \"Mystic Pluck\""), (std::vector<std::string>{"load", "Mystic Pluck"}));
    // A single blank separates words, so two in a row have an empty word between them.
    EXPECT_EQ(RemoteController::Tokenize("a  b"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(RemoteController::Tokenize("  "), (std::vector<std::string>{"", "", ""}));
    // An empty line has no words at all, while two blanks give three empty ones. This matches the
    // different replies to the two in the table.
    EXPECT_EQ(RemoteController::Tokenize(""), (std::vector<std::string>{}));
    EXPECT_EQ(RemoteController::Tokenize("a \"\" b"), (std::vector<std::string>{"a", "", "b"}));
    // The line is a\"b: the backslash makes the quote an ordinary character that opens no quoted
    // part.
    EXPECT_EQ(RemoteController::Tokenize("a\\\"b"), (std::vector<std::string>{"a\"b"}));
}

TEST_F(RemoteCommands, PreActionSignalIsCreatedOnDemand)
{
    // Constructing the console creates no signal.
    EXPECT_EQ(Inside(mConsole).GetPreActionSignal(), nullptr);
    // The key is the name and the signature joined, so the name without "void" is refused, and so
    // is another name with it.
    EXPECT_FALSE(mConsole.CreateSignal("__Internal_PreAction"));
    EXPECT_FALSE(mConsole.CreateSignal("Othervoid"));
    EXPECT_EQ(Inside(mConsole).GetPreActionSignal(), nullptr);
    ASSERT_TRUE(mConsole.CreateSignal("__Internal_PreActionvoid"));
    // The console owns the signal, so this pointer is good only until the next creation; the test
    // fetches the new one below.
    auto* first = Inside(mConsole).GetPreActionSignal();
    ASSERT_NE(first, nullptr);
    int fired = 0;
    first->connect([&] { ++fired; });
    (*first)();
    EXPECT_EQ(fired, 1);
    // A second creation replaces the signal and its connections.
    ASSERT_TRUE(mConsole.CreateSignal("__Internal_PreActionvoid"));
    (*Inside(mConsole).GetPreActionSignal())();
    EXPECT_EQ(fired, 1);
}

TEST(RemoteFilter, FilterCompletions)
{
    // Not in sorted order, so the replies show that the order of the candidates is kept.
    const std::vector<std::string> candidates = {"Alpha", "alphabet", "Beta", "al"};
    // Letter case is ignored, and a candidate as long as the partial word matches too.
    EXPECT_EQ(RemoteController::FilterCompletions("AL", candidates, false), "Alpha\nalphabet\nal");
    // "al" is shorter than the partial word and so cannot start with it.
    EXPECT_EQ(RemoteController::FilterCompletions("alp", candidates, false), "Alpha\nalphabet");
    EXPECT_EQ(RemoteController::FilterCompletions("", candidates, false), "Alpha\nalphabet\nBeta\nal");
    EXPECT_EQ(RemoteController::FilterCompletions("zz", candidates, false), "");
    // With the last argument true, a word that matches nothing gets the whole list in place of an
    // empty reply.
    EXPECT_EQ(RemoteController::FilterCompletions("zz", candidates, true), "Alpha\nalphabet\nBeta\nal");
}
} // namespace
