// Connections of the actions section: signals reach the named slots, with
// argument lists, to every matching destination and between lists of
// sources and destinations; wrong connections end the build with their text.

#include "BuilderTestSupport.h"

using namespace BuilderTest;

namespace
{
// Wraps a fragment of action nodes in a complete GUI document, so a test spells out just its
// connections. The fixed part supplies what they refer to: six labels, with "Copy 1" and "Copy 2"
// sharing a base name for the subname cases, and three constants, so that dest="TARGET" means
// label B. No label is called Z or Tutorial, and tests rely on those names being absent.
std::string Gui(const std::string& actions)
{
    return R"x(<rootnode>
  <constants><string name="TARGET" value="B"/><string name="%ONE%" value="1"/><string name="%TUTO%" value="Tutorial"/>
  </constants>
  <components x="0" y="0" w="200" h="100">
    <label title="A" x="0" y="0" w="10" h="10"/>
    <label title="B" x="0" y="0" w="10" h="10"/>
    <label title="Copy 1" x="0" y="0" w="10" h="10"/>
    <label title="Copy 2" x="0" y="0" w="10" h="10"/>
    <label title="D" x="0" y="0" w="10" h="10"/>
    <label title="E" x="0" y="0" w="10" h="10"/>
  </components>
  <actions>)x" +
           actions + "</actions></rootnode>";
}

// Builds one GUI in its constructor and keeps the outcome, so a test can check mResult first and
// then fire signals or read the error.
struct Connected
{
    // The name picks the scratch directory, so fixtures alive in the same test use different
    // names. The slot goes to the builder: 0 is the default, and the optional sources test passes
    // 1 to get a slot view.
    explicit Connected(const std::string& name, const std::string& actions, unsigned slot = 0)
        : mBuilder(&mRoot, slot), mPath(WriteFile(ScratchDir(name) + "gui.xml", Gui(actions)))
    {
        mResult = mBuilder.BuildUI(mPath);
    }
    // The body runs before any member is destroyed, so the root drops its children while the
    // builder still exists.
    ~Connected() { mRoot.ClearSmartChildren(); }
    // The found component is dereferenced unchecked, so the name must be a label of a GUI that was
    // built.
    std::string Text(const std::string& name) { return mBuilder.FindComponent(name)->GetText(); }
    // Cuts off the leading part that holds the scratch path, so expected messages don't depend on
    // where the file was written. An error without that prefix comes back whole and shows up in
    // the failed comparison.
    std::string Error() const
    {
        const std::string prefix = "[XML] Error on parse file " + mPath + " : ";
        const std::string& error = mBuilder.GetLastError();
        return error.rfind(prefix, 0) == 0 ? error.substr(prefix.size()) : error;
    }
    // Declared before mBuilder, which takes its address: members are constructed in this order and
    // destroyed in reverse, so the root outlives the builder.
    UI::ViewComp mRoot;
    TestBuilder mBuilder;
    std::string mPath;
    bool mResult = false;
};
} // namespace

TEST(Connections, SignalsReachTheirSlots)
{
    // The raw strings need the x delimiter because a slot such as SetText('copied') followed by a
    // quote contains the sequence that would end a plain raw string.
    Connected gui("signals", R"x(
    <connect src="A" signal="TextChanged" dest="TARGET" slot="SetText"/>
    <connect src="A" signal="TextChangedVoid" dest="Copy" subname="1" slot="SetText('copied')"/>
    <multi_connect signal="TextChanged" slot="SetText" self_connection="0">
      <src name="B"/><dest name="B"/><dest name="D"/><dest name="E"/>
    </multi_connect>)x");
    ASSERT_TRUE(gui.mResult) << gui.mBuilder.GetLastError();
    // One change runs through all three connections. A passes "hello" to B, and B's own change
    // passes it on to D and E; B is also in the destination list, but self_connection="0" leaves
    // out the pair B to B. TextChangedVoid brings no text, so both copies get the literal from the
    // slot's argument list.
    gui.mBuilder.FindComponent("A")->SetText("hello");
    EXPECT_EQ(gui.Text("B"), "hello");
    EXPECT_EQ(gui.Text("Copy 1"), "copied");
    EXPECT_EQ(gui.Text("Copy 2"), "copied");
    EXPECT_EQ(gui.Text("D"), "hello");
    EXPECT_EQ(gui.Text("E"), "hello");
    EXPECT_EQ(gui.Text("A"), "hello");
}

TEST(Connections, ActionsOfTheSubclassAreRegistered)
{
    Connected gui("subclass_action", R"x(<test_action title="Counter"/>)x");
    ASSERT_TRUE(gui.mResult) << gui.mBuilder.GetLastError();
    // The cast gives null for a missing action as well as for one of another type, so the next
    // check covers both.
    auto* action = dynamic_cast<TestAction*>(gui.mBuilder.FindAction("Counter"));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->mLoaded, 1);
}

TEST(Connections, WildcardReachesEveryComponent)
{
    Connected gui("wildcard", R"x(<connect src="A" signal="TextChangedVoid" dest="*" slot="SetText('all')"/>)x");
    ASSERT_TRUE(gui.mResult) << gui.mBuilder.GetLastError();
    gui.mBuilder.FindComponent("A")->SetText("x");
    for (const char* name : {"B", "Copy 1", "D", "E"})
        EXPECT_EQ(gui.Text(name), "all") << name;

    // An action that would make the slot on demand but has not: the wildcard
    // leaves it alone (and makes none). One that has it already is reached.
    Connected actions("wildcard_actions", R"x(<test_action title="Counter"/><test_action title="Ready"/>
    <connect src="A" signal="TextChangedVoid" dest="*" slot="SetText('all')"/>)x");
    ASSERT_TRUE(actions.mResult) << actions.mBuilder.GetLastError();
    auto* unmade = dynamic_cast<TestAction*>(actions.mBuilder.FindAction("Counter"));
    auto* ready = dynamic_cast<TestAction*>(actions.mBuilder.FindAction("Ready"));
    ASSERT_TRUE(unmade != nullptr && ready != nullptr);
    // Checked before the signal fires, so it shows that connecting the wildcard did not create the
    // slot.
    EXPECT_FALSE(unmade->HasSlot("SetText"));
    // "x" raises the signal once and sets A to "all", which raises it a second time. Setting "all"
    // again changes nothing, so the chain stops there, with two calls recorded.
    actions.mBuilder.FindComponent("A")->SetText("x");
    EXPECT_TRUE(unmade->mTexts.empty());
    // A reaches itself too: its new text calls every slot once more.
    EXPECT_EQ(ready->mTexts, (std::vector<std::string>{"all", "all"}));
}

TEST(Connections, OptionalSourcesAreSkippedInSlotViews)
{
    // No component is called Tutorial, yet slot 1 accepts the connection; the same text in slot 0
    // fails below.
    Connected gui("optional", R"x(<connect src="Tutorial" signal="TextChanged" dest="B" slot="SetText"/>)x", 1);
    EXPECT_TRUE(gui.mResult) << gui.mBuilder.GetLastError();
    Connected main("optional_main", R"x(<connect src="Tutorial" signal="TextChanged" dest="B" slot="SetText"/>)x");
    EXPECT_FALSE(main.mResult);
    // The source is matched as written: a constant that names one is no optional source.
    Connected constant("optional_constant", R"x(<connect src="%TUTO%" signal="TextChanged" dest="B" slot="SetText"/>)x",
                       1);
    EXPECT_FALSE(constant.mResult);
    // The message names the constant's value, so the lookup did replace %TUTO%, while the optional
    // check had seen the name as written.
    EXPECT_EQ(constant.Error().rfind("'Tutorial' not found in components and actions.", 0), 0u) << constant.Error();
    EXPECT_TRUE(UI::IsOptionalConnectionSource("ProjectSavePopup"));
    // The match is case sensitive.
    EXPECT_FALSE(UI::IsOptionalConnectionSource("tutorial"));
}

// The name serves as both scratch directory and test name suffix, so it must be unique and hold
// only characters GoogleTest accepts there. The message is the start of the expected error,
// without the path prefix.
struct ConnectionErrorCase
{
    const char* name;
    const char* actions;
    const char* message;
};

class ConnectionErrors : public testing::TestWithParam<ConnectionErrorCase>
{};

TEST_P(ConnectionErrors, Message)
{
    const ConnectionErrorCase& c = GetParam();
    Connected gui(c.name, c.actions);
    EXPECT_FALSE(gui.mResult);
    const std::string error = gui.Error();
    // Only the beginning is compared, so a case may stop early, as "mismatch" does after the
    // slot's name. An error shorter than the message fails the comparison.
    EXPECT_EQ(error.substr(0, std::string(c.message).size()), c.message) << error;
}

// Some cases also pin down which check speaks first: "multiunknown" has no destination either, yet
// the nameless src is reported rather than the missing list. "lonesrc" and "nosignal" both lack a
// signal but get different texts, depending on whether src is given. "actionname" and
// "actiontwice" show that an action can't reuse a component's title, nor that of another action in
// a nested actions node. The double space before "(A)" is part of the expected text.
INSTANTIATE_TEST_SUITE_P(
    Builder, ConnectionErrors,
    testing::Values(
        ConnectionErrorCase{"unknowndest", R"x(<connect src="A" signal="TextChanged" dest="Z" slot="SetText"/>)x",
                            "Component dest (Z) not found on component or listener"},
        // "subname" is read as written: a constant standing for 1 is no number.
        ConnectionErrorCase{"subnameconstant",
                            R"x(<connect src="A" signal="TextChangedVoid" dest="Copy" subname="%ONE%"
                                 slot="SetText('copied')"/>)x",
                            "Component dest (Copy) not found on component or listener"},
        ConnectionErrorCase{"unknownsource", R"x(<connect src="Z" signal="TextChanged" dest="B" slot="SetText"/>)x",
                            "'Z' not found in components and actions."},
        ConnectionErrorCase{"unknownslot", R"x(<connect src="A" signal="TextChanged" dest="B" slot="NoSuchSlot"/>)x",
                            "Cannot connect signal TextChanged from component  (A) to slot NoSuchSlot for "
                            "component (B)"},
        ConnectionErrorCase{"mismatch", R"x(<connect src="A" signal="TextChangedVoid" dest="B" slot="SetText"/>)x",
                            "Cannot connect signal TextChangedVoid from component  (A) to slot SetText"},
        ConnectionErrorCase{"lonesrc", R"x(<connect src="A" dest="B" slot="SetText"/>)x",
                            "connect: can't have attribute src without attribute signal."},
        ConnectionErrorCase{"nosignal", R"x(<connect dest="B" slot="SetText"/>)x",
                            "attribute signal is required for <connect> node"},
        ConnectionErrorCase{"noslot", R"x(<connect src="A" signal="TextChanged" dest="B"/>)x",
                            "Attribute (slot) required not defined"},
        ConnectionErrorCase{"nodest", R"x(<connect src="A" signal="TextChanged" slot="SetText"/>)x",
                            "Attribute (dest) required not defined"},
        ConnectionErrorCase{"multiempty", R"x(<multi_connect signal="TextChanged" slot="SetText"><src name="A"/>
                            </multi_connect>)x",
                            "[multi_connect] Missing sources or destinations"},
        ConnectionErrorCase{"multiunknown", R"x(<multi_connect signal="TextChanged" slot="SetText"><src/>
                            </multi_connect>)x",
                            "[multi_connect] Unknown node src, or missing name attribute"},
        ConnectionErrorCase{"multisource", R"x(<multi_connect signal="TextChanged" slot="SetText"><src name="Z"/>
                            <dest name="B"/></multi_connect>)x",
                            "[multi_connect] Connector src (Z) not found on component or listener"},
        ConnectionErrorCase{"multiself", R"x(<multi_connect signal="TextChanged" slot="SetText" self_connection="true">
                            <src name="A"/><dest name="B"/></multi_connect>)x",
                            "Invalid argument for attribute self_connection in node multi_connect: required 0 or 1"},
        ConnectionErrorCase{"multislot", R"x(<multi_connect signal="TextChanged" slot="Nope"><src name="A"/>
                            <dest name="B"/></multi_connect>)x",
                            "[multi_connect] Cannot connect signal TextChanged from component  (A) to slot Nope for "
                            "component (B)"},
        ConnectionErrorCase{"actionname", R"x(<test_action title="A"/>)x", "Name already used for component A."},
        ConnectionErrorCase{"actiontwice", R"x(<test_action title="T"/><actions><test_action title="T"/></actions>)x",
                            "ComponentListener T already found."}),
    [](const testing::TestParamInfo<ConnectionErrorCase>& info) { return std::string(info.param.name); });

TEST(Connections, RootViewAnnouncesARebuild)
{
    // "View Component" is no label of the document; as a source it stands for the root view, whose
    // signal is raised directly below.
    Connected gui("rebuild",
                  R"x(<connect src="View Component" signal="GuiWillRebuild" dest="B" slot="SetText('rebuilding')"/>)x");
    ASSERT_TRUE(gui.mResult) << gui.mBuilder.GetLastError();
    gui.mRoot.NotifyGuiWillRebuild();
    EXPECT_EQ(gui.Text("B"), "rebuilding");
}
