/*
 * Checks how OutputMidiManager turns controller XML into definitions and which input it refuses.
 * Apart from the test of the content file, the tests write their XML into a temporary folder, load
 * it and compare the controllers, their actions and the selected name with expected values.
 * LoadError turns a throwing load into its message and checks that nothing of the refused file
 * stays in the manager. Parameter names become ids through a resolver; the one of mHost gives
 * Volume 1, Cutoff 2 and Mode 3.
 */
#include "wrapperlib/src/Midi/tests/MidiTestSupport.h"

#include <gmock/gmock.h>

using namespace Veloran::WrapperLib;
using namespace Veloran::WrapperLib::Testing;
using ::testing::HasSubstr;

namespace
{
// Only the opening tag: a test that uses it has to append the closing controller tag, or the XML
// is not well-formed.
const char* kController = "<controller name=\"Pad\" midiname=\"Pad Out\">\n";

// Member order matters. mManager is built from the address of mHost and from mBackend, so both
// have to be declared before it; it is then also destroyed first, while the host still exists.
struct ControllerDefinitions : ::testing::Test
{
    FakeMidiHost mHost;
    TempFolder mFolder;
    // Built without devices, so Open would return null for any index. These tests look at the
    // parsed data, not at sent messages.
    std::shared_ptr<RecordingMidiOutputBackend> mBackend = std::make_shared<RecordingMidiOutputBackend>();
    OutputMidiManager mManager{&mHost, mBackend};

    // Passes on the loader's result. False means that there was nothing to load, such as an absent
    // file or one without a controller of its own; bad content comes out as an exception instead.
    bool Load(const std::string& body, const std::string& name = "controllers.prefmidi.xml")
    {
        return mManager.LoadMIDIControllersFromFile(mFolder.Write(name, Root(body)), mHost.Resolver());
    }

    // The message of the exception a load throws; empty when none.
    std::string LoadError(const std::string& body)
    {
        try
        {
            Load(body);
        }
        catch (const std::exception& error)
        {
            // A file can be refused after some of it was read, and none of that may remain. The
            // tests below run many bad bodies through one manager and rely on it.
            EXPECT_TRUE(mManager.GetControllers().empty());
            EXPECT_TRUE(mManager.GetCurrentControllerName().empty());
            return error.what();
        }
        return {};
    }
};
} // namespace

// Reads one body that combines single and grouped actions, flags and standalone settings. midiname
// appears twice in one tag, which standard XML forbids, so the parser has to keep repeated
// attributes and their order.
TEST_F(ControllerDefinitions, FullDefinitionIsRead)
{
    ASSERT_TRUE(Load("<defaultcontroller name=\"Pad\" standaloneopenallinputs=\"1\"/>\n"
                     "<standalone enablemidioutput=\"1\" excludedmidiinputs=\"a,,b\" excludedmidioutputs=\" c\"/>\n"
                     "<controller name=\"Pad\" midiname=\"Pad Out\" midiname=\"Pad Out 2\" midiforward=\"parts\""
                     " synth=\"1\" makerid=\"00 21 11\">\n"
                     "  <action type=\"set_value\" version=\"1\" param=\"Volume\" itemid=\"3\"/>\n"
                     "  <action type=\"rpn\" param=\"Cutoff\" itemid=\"0\" transmitfromcc=\"1\"/>\n"
                     "  <action type=\"set_led\" version=\"2\" init=\"\" itemid=\"9\" onvalue=\"0x7F\"/>\n"
                     "  <actions type=\"set_led\" version=\"2\" subcommandid=\"0x10\">\n"
                     "    <param param=\"Mode\" onlyfromcc=\"1\"><item itemid=\"1\"/><item all_items_off=\"1\"/>"
                     "<item itemid=\"3\"/><item itemid=\"4\"/></param>\n"
                     "    <init itemid=\"5\"/>\n"
                     "  </actions>\n"
                     "  <flags display_values=\"1\" send_third_line=\"1\"/><flags send_third_line=\"0\"/>\n"
                     "</controller>\n"));
    ASSERT_EQ(mManager.GetControllers().size(), 1u);
    const ControllerDefinition& pad = mManager.FindController("Pad");
    EXPECT_EQ(pad.mMidiNames, (std::vector<std::string>{"Pad Out", "Pad Out 2"}));
    // No inputname is given, so the inputs take over the output names.
    EXPECT_EQ(pad.mInputNames, pad.mMidiNames);
    EXPECT_EQ(pad.mMidiForward, MidiForwardMode::kParts);
    EXPECT_TRUE(pad.mSynth);
    EXPECT_EQ(pad.mMakerId, (SysExMakerId{0x00, 0x21, 0x11}));
    // The second flags node sets send_third_line to 0 and so takes back the bit of the first node.
    // display_values, which it does not mention, stays set.
    EXPECT_EQ(pad.mFlags, kFlagDisplayValues);
    // The keys are the resolved parameter ids: Volume 1, Cutoff 2, Mode 3. Init actions have no
    // parameter and go into a list of their own.
    ASSERT_EQ(pad.mParamActions.size(), 3u);
    EXPECT_EQ(pad.mParamActions.at(1).mItemId, 3);
    EXPECT_EQ(pad.mParamActions.at(2).mType, ControllerActionType::kRpn);
    // An rpn action may leave out the version, unlike set_value, and then gets 1.
    EXPECT_EQ(pad.mParamActions.at(2).mVersion, 1);
    EXPECT_EQ(pad.mParamActions.at(2).mTransmitMode, TransmitMode::kFromController);
    const ControllerAction& mode = pad.mParamActions.at(3);
    // An all_items_off item is stored as 0 at its own place, so the list keeps one entry for each
    // of Mode's four items.
    EXPECT_EQ(mode.mItems, (std::vector<int>{1, 0, 3, 4}));
    // "0x10" is read as hexadecimal, which gives 16. It stands on the actions node and is handed
    // down to the child's action.
    EXPECT_EQ(mode.mSubCommandId, 16);
    EXPECT_EQ(mode.mTransmitMode, TransmitMode::kOnlyFromController);
    // In file order: the single action with init first, then the init child of the actions node.
    // The first one's onvalue of 0x7F is 127, the highest value allowed.
    ASSERT_EQ(pad.mInitActions.size(), 2u);
    EXPECT_EQ(pad.mInitActions[0].mOnValue, 127);
    EXPECT_EQ(pad.mInitActions[1].mItemId, 5);
    EXPECT_TRUE(mManager.GetStandaloneOpenAllPorts());
    EXPECT_TRUE(mManager.GetStandaloneEnableMidiOutput());
    // The list "a,,b" loses its empty middle piece, but blanks are not trimmed: " c" keeps its
    // leading space.
    EXPECT_EQ(mManager.GetExcludedMidiInputs(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(mManager.GetExcludedMidiOutputs(), (std::vector<std::string>{" c"}));
    EXPECT_EQ(mManager.GetCurrentControllerName(), "Pad");
    // The test stored no preference, so defaultcontroller decides, and the choice is written back
    // to the host.
    EXPECT_EQ(mHost.mPreference, "Pad");
    mManager.RegisterAsParamListener();
    // The ids listened to are the keys of mParamActions; init actions add none.
    EXPECT_EQ(mHost.mRegistered, (std::set<ParamId>{1, 2, 3}));
    mManager.UnregisterAsParamListener();
    EXPECT_TRUE(mHost.mRegistered.empty());
}

TEST_F(ControllerDefinitions, UnregisteringTakesBackExactlyWhatWasRegistered)
{
    ASSERT_TRUE(Load("<defaultcontroller name=\"Pad\"/>\n"
                     "<controller name=\"Pad\" midiname=\"Pad Out\">\n"
                     "  <action type=\"set_value\" version=\"1\" param=\"Volume\" itemid=\"3\"/>\n"
                     "  <action type=\"set_value\" version=\"1\" param=\"Cutoff\" itemid=\"4\"/>\n"
                     "  <action type=\"set_value\" version=\"1\" param=\"Mode\" itemid=\"5\"/>\n"
                     "</controller>\n"));
    // A parameter the host does not have is not registered, so it is not
    // unregistered either; a second teardown (a host that terminates twice)
    // unregisters nothing.
    mHost.mMissing = {2};
    // The second call must not add anything. Ids 1, 2 and 3 are wanted and 2 is missing, so 1 and
    // 3 are later taken back once each, although they were asked for twice.
    mManager.RegisterAsParamListener();
    mManager.RegisterAsParamListener();
    EXPECT_EQ(mHost.mRegistered, (std::set<ParamId>{1, 3}));
    mManager.UnregisterAsParamListener();
    EXPECT_EQ(mHost.mUnregisterCalls, (std::vector<ParamId>{1, 3}));
    mManager.UnregisterAsParamListener();
    // Still the list from the first teardown, so the second one made no calls.
    EXPECT_EQ(mHost.mUnregisterCalls, (std::vector<ParamId>{1, 3}));
}

TEST_F(ControllerDefinitions, MissingFileAndNoControllerLoadNothing)
{
    EXPECT_FALSE(mManager.LoadMIDIControllersFromFile(mFolder.Path("absent.xml"), mHost.Resolver()));
    // inc.xml does hold a controller, but the file that includes it has none of its own, and the
    // load then returns false without taking the included one. It does not throw for the missing
    // defaultcontroller either: that node is only demanded when there is a controller.
    mFolder.Write("inc.xml", Root(std::string("<defaultcontroller name=\"X\"/>") + kController + "</controller>"));
    EXPECT_FALSE(Load("<include controllers=\"inc.xml\"/>"));
    EXPECT_TRUE(mManager.GetControllers().empty());
}

// A default name without a matching node adds a definition with that name and no MIDI names at the
// end of the list, so the selected name still has a definition.
TEST_F(ControllerDefinitions, DefaultControllerWithoutNodeIsAppendedEmpty)
{
    ASSERT_TRUE(Load(std::string("<defaultcontroller name=\"Other\"/>") + kController + "</controller>"));
    ASSERT_EQ(mManager.GetControllers().size(), 2u);
    EXPECT_EQ(mManager.GetControllers().back().mName, "Other");
    EXPECT_TRUE(mManager.GetControllers().back().mMidiNames.empty());
    EXPECT_EQ(mManager.GetCurrentControllerName(), "Other");
}

// The stored preference is taken before defaultcontroller, even when no definition has that name.
// The result is no controller at all, not a return to Pad, and the host's preference is emptied
// with it.
TEST_F(ControllerDefinitions, PreferenceWinsAndUnknownNameSelectsNoController)
{
    mHost.mPreference = "Ghost";
    ASSERT_TRUE(Load(std::string("<defaultcontroller name=\"Pad\"/>") + kController + "</controller>"));
    EXPECT_EQ(mManager.GetCurrentControllerName(), "");
    EXPECT_EQ(mHost.mPreference, "");
    // Compares addresses, not contents: an unknown name gives a reference to the same object as
    // the empty name does.
    EXPECT_EQ(&mManager.FindController("Ghost"), &mManager.FindController(""));
}

TEST_F(ControllerDefinitions, IncludesAreOneLevelAndStayBesideTheFile)
{
    mFolder.Write("b.xml", Root("<defaultcontroller name=\"B\"/><controller name=\"B\" midiname=\"b\"/>"
                                "<include controllers=\"c.xml\"/>"));
    mFolder.Write("c.xml", Root("<defaultcontroller name=\"C\"/><controller name=\"C\" midiname=\"c\"/>"));
    ASSERT_TRUE(Load("<defaultcontroller name=\"A\"/><controller name=\"A\" midiname=\"a\"/>"
                     "<controller name=\"A\" midiname=\"a2\"/>"
                     "<include controllers=\"b.xml\"/><include controllers=\"missing.xml\"/>"
                     "<include controllers=\"../escape.xml\"/><include controllers=\"/etc/passwd\"/>"));
    std::vector<std::string> names;
    for (const auto& definition : mManager.GetControllers())
        names.push_back(definition.mName);
    // The main file gives A twice and b.xml gives B. C is absent because the include inside b.xml
    // is not followed. The missing file, the path with ".." and the absolute path add nothing and
    // do not make the load fail.
    EXPECT_EQ(names, (std::vector<std::string>{"A", "A", "B"}));
    // Of two definitions with the same name the first one is found, so "a" and not "a2".
    EXPECT_EQ(mManager.FindController("A").mMidiNames[0], "a");
}

TEST_F(ControllerDefinitions, ControllerNamesFollowIncludesWithoutLooping)
{
    mFolder.Write("b.xml", Root("<defaultcontroller name=\"B\"/><controller name=\"B\" midiname=\"b\"/>"
                                "<controller name=\"A\" midiname=\"x\"/><include controllers=\"main.xml\"/>"
                                "<include controllers=\"c.xml\"/>"));
    mFolder.Write("c.xml", Root("<defaultcontroller name=\"C\"/><controller name=\"C\" midiname=\"c\"/>"));
    const std::string main =
        mFolder.Write("main.xml", Root("<defaultcontroller name=\"A\"/><controller name=\"A\" midiname=\"a\"/>"
                                       "<include controllers=\"b.xml\"/><include controllers=\"nothere.xml\"/>"));
    // The names come sorted and with duplicates; in file order they would be A, B, A, C. The two
    // As are the nodes in main.xml and b.xml, so naming main.xml again from b.xml adds nothing. C
    // is two includes away, which is further than a load goes.
    EXPECT_EQ(OutputMidiManager::ParseControllerNames(main), (std::vector<std::string>{"A", "A", "B", "C"}));
    EXPECT_TRUE(OutputMidiManager::ParseControllerNames(mFolder.Path("none.xml")).empty());
}

// The file has one controller and both calls give it twice, then return instead of following the
// include for ever.
TEST_F(ControllerDefinitions, SelfIncludingLoadTerminates)
{
    const std::string path =
        mFolder.Write("self.xml", Root("<defaultcontroller name=\"A\"/><controller name=\"A\" midiname=\"a\"/>"
                                       "<include controllers=\"self.xml\"/>"));
    EXPECT_EQ(OutputMidiManager::ParseControllerNames(path), (std::vector<std::string>{"A", "A"}));
    EXPECT_TRUE(mManager.LoadMIDIControllersFromFile(path, mHost.Resolver()));
    EXPECT_EQ(mManager.GetControllers().size(), 2u); // one level deep: its own node once more
}

TEST_F(ControllerDefinitions, InputNamesAndMidiForwardForms)
{
    // There is one inputname for each midiname, as the loader demands, and substr="0" does not
    // clash with inputname as substr="1" would. For midiforward, "1" and "all" mean the same.
    ASSERT_TRUE(Load("<defaultcontroller name=\"A\"/>"
                     "<controller name=\"A\" midiname=\"o1\" midiname=\"o2\" inputname=\"i1\" inputname=\"i2\""
                     " substr=\"0\" midiforward=\"1\"/>"
                     "<controller name=\"B\" midiname=\"o\" midiforward=\"0\"/>"
                     "<controller name=\"C\" midiname=\"o\" midiforward=\"all\" openoutput=\"0\"/>"));
    EXPECT_EQ(mManager.FindController("A").mInputNames, (std::vector<std::string>{"i1", "i2"}));
    EXPECT_EQ(mManager.FindController("A").mMidiForward, MidiForwardMode::kAll);
    EXPECT_EQ(mManager.FindController("B").mMidiForward, MidiForwardMode::kNone);
    EXPECT_EQ(mManager.FindController("C").mMidiForward, MidiForwardMode::kAll);
    EXPECT_FALSE(mManager.FindController("C").mOpenOutput);
}

// A body that has to be refused and a piece of the message it has to cause. mMessage is matched as
// a substring, so it may leave out text around it.
struct BadCase
{
    const char* mBody;
    const char* mMessage;
};

TEST_F(ControllerDefinitions, BadDefinitionsAreRefusedWithTheirMessage)
{
    const std::string head = "<defaultcontroller name=\"Pad\"/><controller name=\"Pad\" midiname=\"p\">";
    // Two cases show the limits of makerid: "41 00 00" does not start with 00, as a three-byte
    // MIDI maker id does, and "00 80 00" has a byte above 7F, the highest a MIDI data byte can be.
    // The "00 21 11" of the full definition passes both.
    const BadCase cases[] = {
        {"<controller name=\"Pad\" midiname=\"p\"/>", "Node (defaultcontroller) required not defined "},
        {"<defaultcontroller/><controller name=\"Pad\" midiname=\"p\"/>", "Attribute (name) required not defined"},
        {"<defaultcontroller name=\"Pad\"/><controller name=\"Pad\"/>", "Attribute (midiname) required not defined"},
        {"<defaultcontroller name=\"Pad\"/><controller name=\"Pad\" midiname=\"p\" substr=\"1\" inputname=\"i\"/>",
         " : if you're using substr attribute, you can't use inputname."},
        {"<defaultcontroller name=\"Pad\"/><controller name=\"Pad\" midiname=\"p\" midiname=\"q\" inputname=\"i\"/>",
         "Pad : there must be as much midi input names as output names.(or don't give any input name to use the "
         "same as output)."},
        {"<defaultcontroller name=\"Pad\"/><controller name=\"Pad\" midiname=\"p\" midiforward=\"2\"/>",
         ": midiforward: expected (0/1/all/parts), got '2'."},
        {"<defaultcontroller name=\"Pad\"/><controller name=\"Pad\" midiname=\"p\" makerid=\"41 00 00\"/>",
         "makerid: expected three hexadecimal bytes"},
        {"<defaultcontroller name=\"Pad\"/><controller name=\"Pad\" midiname=\"p\" makerid=\"00 80 00\"/>",
         "makerid: expected three hexadecimal bytes"},
        {"<defaultcontroller name=\"Pad\"/><controller name=\"Pad\" midiname=\"p\" openoutput=\"yes\"/>",
         "required 0 or 1"},
        {"<controller name=\"Pad\" midiname=\"p\"><defaultcontroller", "" /* not well-formed: any message */},
    };
    for (const auto& c : cases)
    {
        const std::string message = LoadError(c.mBody);
        // An empty mMessage matches every text, so for the last case this check alone proves that
        // the load threw: LoadError returns an empty string when it did not.
        EXPECT_FALSE(message.empty()) << c.mBody;
        EXPECT_THAT(message, HasSubstr(c.mMessage)) << c.mBody;
    }
    (void)head;
}

TEST_F(ControllerDefinitions, BadActionsAreRefusedWithTheirMessage)
{
    // Leaves the controller tag open. The loop adds the case's action and the closing tag, so
    // everything around the action is valid and the refusal has to come from the action.
    const std::string head = "<defaultcontroller name=\"Pad\"/><controller name=\"Pad\" midiname=\"p\">";
    // Some cases sit right beside an accepted value: onvalue 128 is refused while 127 loads, and
    // set_led_color needs version 2. An itemid of 0 is refused in an item node, because 0 in an
    // item list means all items off, but is accepted on the action itself. The Mode case lists
    // three items for a parameter with four. The last case expects only "stoi", the word standard
    // libraries put into the exception of std::stoi, since "zz" is not a number.
    const BadCase cases[] = {
        {"<action type=\"blink\" version=\"1\" param=\"Volume\" itemid=\"1\"/>",
         "Pad: Unknown midi message type 'blink'"},
        {"<action param=\"Volume\" itemid=\"1\"/>", "Attribute (type) required not defined"},
        {"<action type=\"set_value\" param=\"Volume\" itemid=\"1\"/>", "Attribute (version) required not defined"},
        {"<action type=\"set_value\" version=\"x\" param=\"Volume\" itemid=\"1\"/>",
         "Pad: Bad version for action node: 'x'"},
        {"<action type=\"set_value\" version=\"3\" param=\"Volume\" itemid=\"1\"/>",
         "Pad: Bad version for action node: '3'. Max version is 2"},
        {"<action type=\"set_led_color\" version=\"1\" param=\"Volume\" itemid=\"1\"/>",
         "Pad: Action 'set_led_color' not supported by protocol version 1"},
        {"<action type=\"lcd\" version=\"2\" init=\"\"/>", "Pad: lcd action can't be done at init."},
        {"<action type=\"set_value\" version=\"1\" param=\"Volume\" itemid=\"1\"/>"
         "<action type=\"set_led\" version=\"1\" param=\"Volume\" itemid=\"2\"/>",
         "Pad: param Volume has been assigned twice."},
        {"<action type=\"set_value\" version=\"1\" itemid=\"1\"/>",
         "  Pad: single action node requires \"init\" or \"param\" attribute.\n  Did you mean \"actions\" instead of "
         "\"action\" ?\n"},
        {"<actions type=\"set_value\" version=\"1\" init=\"\"/>",
         "  Pad: actions node can't have \"init\" or \"param\" attribute (must be child nodes).\n  Did you mean "
         "\"action\" instead of \"actions\" ?\n"},
        {"<actions type=\"set_value\" version=\"1\"><param param=\"Volume\" itemid=\"1\"/>"
         "<param param=\"Volume\" itemid=\"1\"/></actions>",
         "Pad: paramid 1 have been assigned two times."},
        {"<actions type=\"lcd\" version=\"2\"><init/></actions>",
         "Pad: lcd or display_value action can't be done at init."},
        {"<action type=\"set_value\" version=\"1\" param=\"Nope\" itemid=\"1\"/>", "Pad: bad parameter name: Nope"},
        {"<action type=\"lcd\" version=\"2\" param=\"Volume\" onvalue=\"1\"/>",
         "Pad: lcd: can't have 'onvalue' attribute."},
        {"<action type=\"set_value\" version=\"1\" param=\"Volume\" itemid=\"1\" onvalue=\"abc\"/>",
         "Pad: Bad onvalue: abc"},
        {"<action type=\"set_value\" version=\"1\" param=\"Volume\" itemid=\"1\" onvalue=\"128\"/>",
         "Pad: onvalue must be between 0 and 127."},
        {"<action type=\"set_value\" version=\"1\" param=\"Volume\" itemid=\"1\" onvalue=\"-1\"/>",
         "Pad: onvalue must be between 0 and 127."},
        {"<action type=\"set_value\" version=\"1\" param=\"Mode\" itemid=\"1\" onvalue=\"1\" senddiscreteval=\"1\"/>",
         "Pad: can't have both 'onvalue' and 'senddiscreteval'."},
        {"<action type=\"set_value\" version=\"1\" init=\"\" itemid=\"1\" senddiscreteval=\"1\"/>",
         "Pad: 'senddiscreteval' needs a param."},
        {"<action type=\"set_value\" version=\"1\" param=\"Volume\" itemid=\"1\" senddiscreteval=\"1\"/>",
         "Pad: 'senddiscreteval' needs a param with items: Volume"},
        {"<action type=\"set_value\" version=\"1\" param=\"Volume\" itemid=\"1\" transmitfromcc=\"1\""
         " onlyfromcc=\"0\"/>",
         "Pad: can't have both transmitfromcc and onlyfromcc."},
        {"<action type=\"lcd\" version=\"2\" param=\"Volume\" itemid=\"1\"/>",
         "Pad: lcd action can't have an itemid attribute or a list of items.'"},
        {"<actions type=\"set_value\" version=\"1\"><param param=\"Volume\" itemid=\"1\"><item itemid=\"2\"/></param>"
         "</actions>",
         "Pad: action on param Volume: can't have an itemid attribute and a list of items'"},
        {"<action type=\"set_value\" version=\"1\" init=\"\"/>",
         "Pad: action on init : must have either an itemid attribute or a list of items'"},
        {"<action type=\"set_value\" version=\"1\" param=\"Volume\" itemid=\"-3\"/>", "Pad: Bad itemid: -3"},
        {"<action type=\"set_value\" version=\"1\" param=\"Volume\" itemid=\"99999999999\"/>",
         "Pad: Bad itemid: 99999999999"},
        {"<action type=\"set_value\" version=\"1\" param=\"Volume\"><item/></action>",
         "Pad: must have EITHER an itemid=Item HW or all_items_off='1' (all others items are off)"},
        {"<action type=\"set_value\" version=\"1\" param=\"Volume\"><item itemid=\"0\"/></action>",
         "Pad: cannot have itemid=0. You must use all_items_off='1' (all others items are off)"},
        {"<action type=\"set_value\" version=\"1\" param=\"Volume\"><item all_items_off=\"2\"/></action>",
         "Pad: noitem=1 is the only syntax enabled with attribute all_items_off"},
        {"<action type=\"set_value\" version=\"1\" param=\"Mode\"><item itemid=\"1\"/><item all_items_off=\"1\"/>"
         "<item itemid=\"3\"/></action>",
         "Pad: nb items (3) MUST BE EQUAL to param nb items (4)"},
        {"<action type=\"set_value\" version=\"1\" param=\"Volume\" itemid=\"1\" subcommandid=\"zz\"/>", "stoi"},
    };
    for (const auto& c : cases)
    {
        const std::string message = LoadError(head + c.mBody + "</controller>");
        // No expected text is empty here, so a body that loads without an error fails this match
        // by itself.
        EXPECT_THAT(message, HasSubstr(c.mMessage)) << c.mBody;
    }
}

TEST_F(ControllerDefinitions, AcceptedActionForms)
{
    // Volume has an action in Pad and another in Other. That is allowed, because the check for a
    // double assignment looks at one controller at a time.
    ASSERT_TRUE(Load("<defaultcontroller name=\"Pad\"/><controller name=\"Pad\" midiname=\"p\">"
                     "<action type=\"set_value\" version=\"2x\" param=\"Volume\" itemid=\"0\"/>"
                     "<action type=\"set_led_color\" version=\"2\" param=\"Cutoff\" itemid=\"1\"/>"
                     "<action type=\"send_current_values\" init=\"\" param=\"Volume\"/>"
                     "<action type=\"set_value\" version=\"1\" param=\"Mode\" senddiscreteval=\"1\" itemid=\"4\"/>"
                     "<action type=\"set_value\" version=\"1\" init=\"\"><item itemid=\"1\"/>"
                     "<item all_items_off=\"1\"/><item itemid=\"3\"/></action>"
                     "</controller>"
                     "<controller name=\"Other\" midiname=\"o\">"
                     "<action type=\"set_value\" version=\"1\" param=\"Volume\" itemid=\"1\"/></controller>"));
    const ControllerDefinition& pad = mManager.FindController("Pad");
    // "2x" counts as 2, since the text after the leading number is ignored. A version without any
    // leading digit, such as "x", is refused.
    EXPECT_EQ(pad.mParamActions.at(1).mVersion, 2);
    EXPECT_EQ(pad.mParamActions.at(1).mItemId, 0);
    // senddiscreteval takes over the number of items of the parameter, and Mode has four.
    EXPECT_EQ(pad.mParamActions.at(3).mNbDiscreteValues, 4);
    ASSERT_EQ(pad.mInitActions.size(), 2u);
    // This action has both init and param, and init decides: it goes into the init list with
    // parameter id -1. Volume therefore does not count as assigned twice, and no version was
    // needed.
    EXPECT_EQ(pad.mInitActions[0].mType, ControllerActionType::kSendCurrentValues);
    EXPECT_EQ(pad.mInitActions[0].mParamId, -1);
    // An init action has no parameter to compare the item count with, so three entries pass here
    // that would be refused for Mode.
    EXPECT_EQ(pad.mInitActions[1].mItems, (std::vector<int>{1, 0, 3}));
}

TEST_F(ControllerDefinitions, DemoControllerDefinitionLoads)
{
    // Reads the real content file, so a change to that file can make this test fail.
    const std::string path = std::string(CONTENT_DIR) + "/controllers/controllers.prefmidi.xml";
    // Every parameter name resolves, as the demo instrument's parameters would.
    int next = 100;
    std::map<std::string, int> ids;
    // A new name gets the next id from 100 on, and a repeated name gets its first id again. A
    // fresh id for every call would hide a parameter that is assigned twice.
    const ParamNameResolver resolver = [&](const std::string& name) {
        auto it = ids.find(name);
        if (it == ids.end())
            it = ids.emplace(name, next++).first;
        return it->second;
    };
    // Without a host the item counts are not compared, so this test does not notice a wrong number
    // of item nodes in the content file.
    OutputMidiManager manager(nullptr, mBackend);
    ASSERT_TRUE(manager.LoadMIDIControllersFromFile(path, resolver));
    const auto names = OutputMidiManager::ParseControllerNames(path);
    ASSERT_FALSE(names.empty());
    const ControllerDefinition& definition = manager.FindController(names.front());
    EXPECT_FALSE(definition.mParamActions.empty());
    EXPECT_FALSE(definition.mInitActions.empty());
}

// The names are still resolved through mHost, but the manager has no host to ask about a
// parameter's items, and two definitions load that are refused elsewhere in this file.
TEST_F(ControllerDefinitions, WithoutComponentItemCountsAreNotChecked)
{
    OutputMidiManager manager(nullptr, mBackend);
    const std::string path = mFolder.Write(
        "solo.xml",
        Root("<defaultcontroller name=\"Pad\"/><controller name=\"Pad\" midiname=\"p\">"
             "<action type=\"set_value\" version=\"1\" param=\"Volume\" itemid=\"1\" senddiscreteval=\"1\"/>"
             "<action type=\"set_led\" version=\"1\" param=\"Mode\"><item itemid=\"1\"/></action>"
             "</controller>"));
    ASSERT_TRUE(manager.LoadMIDIControllersFromFile(path, mHost.Resolver()));
    // Volume has no items. With a host that is an error for senddiscreteval; here the action loads
    // with 0 discrete values.
    EXPECT_EQ(manager.FindController("Pad").mParamActions.at(1).mNbDiscreteValues, 0);
    // One item for Mode, where a host would make the loader demand four.
    EXPECT_EQ(manager.FindController("Pad").mParamActions.at(3).mItems.size(), 1u);
}
