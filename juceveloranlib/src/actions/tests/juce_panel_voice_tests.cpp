// Panel managers on real components, the unison/poly constrainer and the
// exclusive combobox values as tables of cases, the function generator
// driven tick by tick, and loops between actions.

#include "ActionsTestSupport.h"
#include "juceveloranlib/src/actions/DataDispatcher.h"
#include "juceveloranlib/src/actions/ExclusiveComboboxValue.h"
#include "juceveloranlib/src/actions/FunctionGenerator.h"
#include "juceveloranlib/src/actions/PanelManagers.h"
#include "juceveloranlib/src/actions/UnisonPolyConstrainer.h"
#include "juceveloranlib/src/actions/tests/Inside.h"

#include <cmath>

using namespace ActionsTest;
using Lines = std::vector<std::string>;
using Veloran::Inside;

namespace
{
// The panels differ in their titles alone, by which the actions refer to them. They are visible
// until a manager hides them.
std::string Panels(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += "<smartcomponent x=\"0\" y=\"0\" w=\"10\" h=\"10\" title=\"" + name + "\"/>";
    return text;
}

// Which of the components are visible, as "101".
std::string Shown(Editor& editor, const std::vector<std::string>& names)
{
    std::string text;
    // Each name must belong to a built component, as the result is dereferenced unchecked.
    for (const std::string& name : names)
        text += editor.Component(name)->isVisible() ? "1" : "0";
    return text;
}

// Builds in a second editor with copies of the base editor's parameters and item names, so names
// resolve as in the fixture while the base stays unbuilt. The message need just be contained in
// the error, which allows for text around it.
void ExpectError(Editor& base, const std::string& components, const std::string& actions, const std::string& message)
{
    Editor other;
    other.mGenerator.mParams = base.mGenerator.mParams;
    other.mGenerator.mItemNames = base.mGenerator.mItemNames;
    EXPECT_FALSE(other.Build(components, actions)) << actions;
    EXPECT_NE(other.Error().find(message), std::string::npos) << other.Error();
}
} // namespace

// ---- Panel managers ----------------------------------------------------------------------------------

struct PanelTest : testing::Test
{
    // Id 1 is the selector, 2 to 4 are the types of envelopes 0 to 2, and 10 and 11 serve the
    // tabbed group. The last argument is the number of steps. A host value reads as value times
    // count, rounded down and held to the last step: with 4 steps, 0.25 is step 1, 0.5 is step 2
    // and 1.0 is step 3.
    PanelTest()
    {
        editor.mGenerator.mParams[1] = MakeParam("selector", 0.0f, 0.0f, 4);
        for (std::uint32_t e = 0; e < 3; ++e)
            editor.mGenerator.mParams[2 + e] = MakeParam("type" + std::to_string(e), 0.0f, 0.0f, 4);
        editor.mGenerator.mParams[10] = MakeParam("page", 0.0f, 0.0f, 4);
        editor.mGenerator.mParams[11] = MakeParam("synced", 0.0f, 0.0f);
    }
    Editor editor;
};

// The selector's step picks an entry of the parameter list: step 0 is the selector itself, step n
// the type of envelope n - 1. The step of the picked parameter then chooses the panel, 0 for ADSR,
// 1 for Multi and 2 for Free.
TEST_F(PanelTest, EnvelopePanelOfTheSelectedEnvelopesType)
{
    const std::vector<std::string> names{"ADSR", "Multi", "Free"};
    // The list needs the selector plus nb-env types, here 1 + 3 parameters. The unknown child
    // named other is accepted without an error.
    ASSERT_TRUE(editor.Build(Panels(names), R"(<envelopepanelmanager title="E" nb-env="3">
        <multiple_params param="selector"/><multiple_params param="type0"/><multiple_params param="type1"/>
        <multiple_params param="type2"/><panel name="ADSR"/><panel name="Multi"/><panel name="Free"/>
        <other/></envelopepanelmanager>)"))
        << editor.Error();
    // After the build the selector at step 0 is itself the controlling parameter.
    EXPECT_EQ(Shown(editor, names), "100");
    editor.HostSets(3, 0.5f); // type of envelope 1: step 2
    editor.HostSets(1, 0.5f); // selector step 2: envelope 1
    EXPECT_EQ(Shown(editor, names), "001");
    // type2 goes to step 1, which would show Multi if an envelope that is not selected had any
    // effect.
    editor.HostSets(4, 0.25f); // envelope 2 is not selected
    EXPECT_EQ(Shown(editor, names), "001");
    editor.HostSets(3, 0.25f);
    EXPECT_EQ(Shown(editor, names), "010");
    editor.HostSets(3, 1.0f); // step 3: no panel
    EXPECT_EQ(Shown(editor, names), "000");
    // The step is kept as the shown panel even though no panel has index 3.
    EXPECT_EQ(Inside(*editor.Find<JVL::EnvelopePanelManager>("E")).GetShownPanel(), 3);
}

// Two panels are given instead of three. That builds without error but leaves the manager passive,
// so both stay visible.
TEST_F(PanelTest, WithoutItsThreePanelsNothingIsShownOrHidden)
{
    const std::vector<std::string> names{"ADSR", "Multi"};
    ASSERT_TRUE(editor.Build(Panels(names), R"(<envelopepanelmanager title="E" nb-env="1">
        <multiple_params param="selector"/><multiple_params param="type0"/><panel name="ADSR"/><panel name="Multi"/>
        </envelopepanelmanager>)"))
        << editor.Error();
    // With a full set these changes would select envelope 0 and show its third panel.
    editor.HostSets(1, 0.25f);
    editor.HostSets(2, 0.5f);
    EXPECT_EQ(Shown(editor, names), "11");
}

// Panels and presets are pairs indexed alike, 0 for off and 1 for on. The text 1010 is therefore
// the off panel together with the off presets.
TEST_F(PanelTest, MsegPanelsAndPresetAreasFollowTheSwitch)
{
    const std::vector<std::string> names{"Off", "On", "PresetsOff", "PresetsOn"};
    ASSERT_TRUE(editor.Build(Panels(names), R"(<msegpanelmanager title="M" nb-envs="2">
        <multiple_params param="selector"/><multiple_params param="type0"/><multiple_params param="type1"/>
        <panel name="Off"/><panel name="On"/><presets name="PresetsOff"/><presets name="PresetsOn"/></msegpanelmanager>)"))
        << editor.Error();
    editor.HostSets(1, 0.25f);
    EXPECT_EQ(Shown(editor, names), "1010");
    // 0.01 is still step 0 of 4, yet the on pair appears: what counts is that the raw value is
    // above 0.
    editor.HostSets(2, 0.01f);
    EXPECT_EQ(Shown(editor, names), "0101");
    editor.HostSets(2, 0.0f);
    EXPECT_EQ(Shown(editor, names), "1010");
}

// Pages 0 and 1 have a component of their own; page 2 shows Free or Synced, depending on the
// second parameter. The fifth envelope is accepted but left alone, so its digit stays 1.
TEST_F(PanelTest, EnvelopePagesWithTheSyncedVariant)
{
    const std::vector<std::string> names{"P0", "P1", "Free", "Synced", "Fifth"};
    ASSERT_TRUE(editor.Build(Panels(names), R"(<env_tabbed_group title="T">
        <multiple_params param="page"/><multiple_params param="synced"/>
        <envelope component="P0"/><envelope component="P1"/><envelope component="Free"/><envelope component="Synced"/>
        <envelope component="Fifth"/></env_tabbed_group>)"))
        << editor.Error();
    EXPECT_EQ(Shown(editor, names), "10001");
    editor.HostSets(10, 0.25f);
    EXPECT_EQ(Shown(editor, names), "01001");
    editor.HostSets(11, 1.0f);
    EXPECT_EQ(Shown(editor, names), "01001") << "page 1 shown: synced changes nothing";
    // Synced goes off before page 2 is opened, so that page starts with Free.
    editor.HostSets(11, 0.0f);
    editor.HostSets(10, 0.5f);
    EXPECT_EQ(Shown(editor, names), "00101");
    // 0.5 already counts as synced, and with page 2 open the panels are exchanged at once.
    editor.HostSets(11, 0.5f);
    EXPECT_EQ(Shown(editor, names), "00011");
    EXPECT_TRUE(Inside(*editor.Find<JVL::EnvelopeTabbedGroup>("T")).IsSynced());
    editor.HostSets(10, 1.0f);
    EXPECT_EQ(Shown(editor, names), "00011") << "step 3 does nothing";
}

TEST_F(PanelTest, Errors)
{
    // A to D exist, so the errors below come from wrong counts and from names, such as Z, that
    // have no component.
    const std::string components = Panels({"A", "B", "C", "D"});
    // nb-env 2 wants 1 + 2 = 3 parameters, and two are given.
    ExpectError(editor, components, R"(<envelopepanelmanager title="E" nb-env="2"><multiple_params param="selector"/>
        <multiple_params param="type0"/></envelopepanelmanager>)",
                "[Envelope Panel Manager] Wrong number of parameters, expected : 3, actual : 2");
    ExpectError(editor, components, R"(<envelopepanelmanager title="E" nb-env="1"><multiple_params param="selector"/>
        <multiple_params param="type0"/><panel name="Z"/></envelopepanelmanager>)",
                "[Env Panel Manager] Component Z does not exist.");
    // The fourth panel is one too many here; the mseg manager below already stops at the third.
    ExpectError(editor, components, R"(<envelopepanelmanager title="E" nb-env="1"><multiple_params param="selector"/>
        <multiple_params param="type0"/><panel name="A"/><panel name="B"/><panel name="C"/><panel name="D"/></envelopepanelmanager>)",
                "[Envelope Panel Manager] Trying to have more than 3 panels.");
    ExpectError(editor, components, R"(<msegpanelmanager title="E" nb-envs="1"><multiple_params param="selector"/>
        <multiple_params param="type0"/><panel name="A"/><panel name="B"/><panel name="C"/></msegpanelmanager>)",
                "[Envelope Panel Manager] Trying to have more than 2 panels.");
    ExpectError(editor, components, R"(<msegpanelmanager title="E" nb-envs="1"><multiple_params param="selector"/>
        <multiple_params param="type0"/><presets name="A"/><presets name="B"/><presets name="C"/></msegpanelmanager>)",
                "[Envelope Panel Manager] Trying to have more than 2 presets.");
    ExpectError(editor, components, R"(<msegpanelmanager title="E" nb-envs="1"><multiple_params param="selector"/>
        <multiple_params param="type0"/><panel/></msegpanelmanager>)",
                "[Mseg Panel Manager] Component  does not exist.");
    ExpectError(editor, components, R"(<env_tabbed_group title="T" param="page"/>)",
                "[Envelope tabbed group] Wrong number of parameters, expected : 2, actual : 1");
    // synced-param 0 drops the second parameter, so one is expected where the case above wanted
    // two.
    ExpectError(editor, components, R"(<env_tabbed_group title="T" synced-param="0"><multiple_params param="page"/>
        <multiple_params param="synced"/></env_tabbed_group>)",
                "[Envelope tabbed group] Wrong number of parameters, expected : 1, actual : 2");
    ExpectError(
        editor, components,
        R"(<env_tabbed_group title="T" synced-param="0" param="page"><envelope component="Z"/></env_tabbed_group>)",
        "[EnvTabbedGroup] Component Z does not exist.");
}

// ---- Unison and poly voices ------------------------------------------------------------------------

struct VoicesTest : testing::Test
{
    // polymode starts at 1, the active state unless it is inverted. Unison voices are read from
    // the item names, whose count must match the 5 steps. polyvoices has 10 steps, of which step 3
    // means 4 voices, step 7 means 8 and step 8 means 16.
    VoicesTest()
    {
        editor.mGenerator.mParams[1] = MakeParam("polymode", 1.0f, 0.0f);
        editor.mGenerator.mParams[2] = MakeParam("unisonvoices", 0.0f, 0.0f, 5);
        editor.mGenerator.mParams[3] = MakeParam("polyvoices", 0.0f, 0.0f, 10);
        editor.mGenerator.mParams[4] = MakeParam("unison", 0.0f, 0.0f);
        editor.mGenerator.mItemNames[2] = {"1", "2", "3 voices", "4", "8"};
    }
    void Build(const std::string& attributes = std::string())
    {
        // The parameters are taken by position: poly mode, unison voices, poly voices, unison
        // switch. The recorder is connected to DisableItem and notes each call as
        // IntInt(step,flag), which Disabled reads back.
        ASSERT_TRUE(editor.Build("", R"(<recorder title="R"/><unisonpolyconstrainer title="U" )" + attributes + R"~(>
            <multiple_params param="polymode"/><multiple_params param="unisonvoices"/>
            <multiple_params param="polyvoices"/><multiple_params param="unison"/></unisonpolyconstrainer>
            <connect src="U" signal="DisableItem" dest="R" slot="IntInt"/>)~"))
            << editor.Error();
        // Not reached when the build fails, as ASSERT_TRUE leaves this helper; constrainer is then
        // still null.
        constrainer = editor.Find<JVL::UnisonPolyConstrainer>("U");
    }
    // The disabled steps of the last ten "DisableItem" calls, as "0000000011".
    std::string Disabled()
    {
        // An update sends a call for each of the 10 poly steps, so the last ten calls are the
        // latest full state. With fewer calls the text is shorter.
        const Lines& calls = editor.Rec("R").mCalls;
        std::string text;
        // The flag is the character before the closing bracket: IntInt(8,1) gives 1 and
        // IntInt(7,0) gives 0.
        for (std::size_t i = calls.size() >= 10 ? calls.size() - 10 : 0; i < calls.size(); ++i)
            text += calls[i].back() == ')' && calls[i][calls[i].size() - 2] == '1' ? "1" : "0";
        return text;
    }
    // The added 0.001 keeps the host's value apart from the exact step / 9. When a test sets
    // PolyStep(8) and later reads 8 / 9, that value was written by the constrainer and is not the
    // host's.
    static float PolyStep(int step) { return static_cast<float>(step) / 9.0f + 0.001f; }
    Editor editor;
    JVL::UnisonPolyConstrainer* constrainer = nullptr;
};

TEST_F(VoicesTest, UnisonLimitsThePolyVoicesAndGivesThemBack)
{
    Build();
    editor.HostSets(1, 1.0f);
    editor.HostSets(3, PolyStep(8)); // 16 voices
    editor.HostSets(2, 0.6f);        // step 3: 4 unison voices
    // 32 / 4 = 8: steps 8 and 9 are disabled, 16 comes down to 8 and is remembered.
    EXPECT_EQ(Disabled(), "0000000011");
    // Step 7, 8 voices, is the highest step within the limit.
    EXPECT_FLOAT_EQ(editor.Value(3), 7.0f / 9.0f);
    EXPECT_EQ(Inside(*constrainer).GetCurrentPolyVoices(), 8);
    EXPECT_EQ(Inside(*constrainer).GetRememberedPolyVoices(), 16);
    // With the limit gone, the remembered 16 voices return as step 8, and the flags of steps 8 and
    // 9 are cleared.
    editor.HostSets(2, 0.0f); // 1 unison voice: unison off
    EXPECT_FLOAT_EQ(editor.Value(3), 8.0f / 9.0f);
    EXPECT_EQ(Disabled(), "0000000000");
}

TEST_F(VoicesTest, ThreeUnisonVoicesAllowEight)
{
    Build();
    editor.HostSets(3, PolyStep(9));
    // 32 / 3 is 10 in whole voices. The poly steps go from 8 voices straight to 16, so step 7 is
    // the highest that fits.
    editor.HostSets(2, 0.5f); // "3 voices" reads 3
    EXPECT_EQ(Disabled(), "0000000011");
    EXPECT_FLOAT_EQ(editor.Value(3), 7.0f / 9.0f);
}

TEST_F(VoicesTest, TheUnisonSwitchAndAPresetBeingApplied)
{
    Build();
    editor.HostSets(3, PolyStep(9));
    // 32 / 8 = 4 voices, which is step 3 and is written as 3 / 9.
    editor.HostSets(2, 0.8f); // 8 voices: limit 4
    EXPECT_FLOAT_EQ(editor.Value(3), 3.0f / 9.0f);
    // Giving the remembered voices back now would write over the value that the preset sets, so
    // the constrainer holds back while this flag is on.
    editor.mPresets.mApplying = true;
    editor.HostSets(4, 0.0f);
    EXPECT_FLOAT_EQ(editor.Value(3), 3.0f / 9.0f) << "nothing comes back while a preset is applied";
    editor.mPresets.mApplying = false;
    // With the preset done, switching unison on and off again restores step 9, so the remembered
    // count has outlived the blocked change. 0.2 reads as off.
    editor.HostSets(4, 1.0f);
    editor.HostSets(4, 0.2f);
    EXPECT_FLOAT_EQ(editor.Value(3), 1.0f);
}

TEST_F(VoicesTest, InvertedPolyModeAndTheVoiceList)
{
    // The list's largest entry takes the place of 32 in the limit: 8 / 4 unison voices = 2. The
    // entries are given out of order, so the test also shows that they get sorted.
    Build(R"(invert-poly-mode="1" poly-voices="8,2,4")");
    // Inverted, the starting value 1 means inactive; going below half switches the constraint on.
    editor.HostSets(1, 0.3f); // inverted: active
    editor.HostSets(3, 0.9f); // step 2 of 3 entries read through the list: 8
    editor.HostSets(2, 0.6f); // 4 voices: limit 2
    // The sorted list 2, 4, 8: only step 0 stays.
    const Lines& calls = editor.Rec("R").mCalls;
    // With fewer than three calls the range taken below would start before the first one, so the
    // test must stop here.
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(Lines(calls.end() - 3, calls.end()), Lines({"IntInt(0,0)", "IntInt(1,1)", "IntInt(2,1)"}));
    // The 8 voices chosen by the host have come down to the limit.
    EXPECT_EQ(Inside(*constrainer).GetCurrentPolyVoices(), 2);
}

TEST_F(VoicesTest, ItemNames)
{
    int number = 0;
    // Leading blanks and a plus sign are accepted, and text after the digits is ignored. A name
    // without digits, or with a number too large for int, makes the function return false.
    EXPECT_TRUE(JVL::UnisonPolyConstrainer::ItemNumber(" +12 voices", number));
    EXPECT_EQ(number, 12);
    EXPECT_FALSE(JVL::UnisonPolyConstrainer::ItemNumber("voices", number));
    EXPECT_FALSE(JVL::UnisonPolyConstrainer::ItemNumber("99999999999", number));
    // One name that is no number, here the second, is enough to refuse the whole list at build.
    editor.mGenerator.mItemNames[2] = {"1", "two", "3", "4", "8"};
    ExpectError(
        editor, "", R"(<unisonpolyconstrainer title="U"><multiple_params param="polymode"/>
        <multiple_params param="unisonvoices"/><multiple_params param="polyvoices"/><multiple_params param="unison"/>
        </unisonpolyconstrainer>)",
        "[UnisonPolyConstrainer] Error converting unison voices parameter list to number, ensure strings can be "
        "cast to integers.");
    // Two names stand against the 5 steps of unisonvoices.
    editor.mGenerator.mItemNames[2] = {"1", "2"};
    ExpectError(editor, "", R"(<unisonpolyconstrainer title="U"><multiple_params param="polymode"/>
        <multiple_params param="unisonvoices"/><multiple_params param="polyvoices"/><multiple_params param="unison"/>
        </unisonpolyconstrainer>)",
                "[UnisonPolyConstrainer] Unison voices list must have as many elements as unison voices parameters "
                "discrete values.");
    // polymode takes the place of the unison voices here. It was made without a step count, so it
    // is not discrete.
    ExpectError(editor, "", R"(<unisonpolyconstrainer title="U"><multiple_params param="polymode"/>
        <multiple_params param="polymode"/><multiple_params param="polyvoices"/><multiple_params param="unison"/>
        </unisonpolyconstrainer>)",
                "[UnisonPolyConstrainer] Unison voices parameter must be discrete.");
    // The param attribute supplies a single parameter.
    ExpectError(editor, "", R"(<unisonpolyconstrainer title="U" param="polymode"/>)", "needs 4 parameters");
}

// ---- Exclusive combobox values ------------------------------------------------------------------------

namespace
{
// A combobox double: a component with one disabled flag per item.
class FakeCombobox : public UI::SmartComponent, public JVL::IComboboxDisabledItems
{
public:
    // The flags start as false, so a new box has no disabled item.
    FakeCombobox(const std::string& name, int items) : SmartComponent(name), mDisabled(static_cast<std::size_t>(items))
    {}
    int GetNbItems() const override { return static_cast<int>(mDisabled.size()); }
    // operator[] does not check the index, so item must lie from 0 to GetNbItems() - 1.
    void SetItemDisabled(int item, bool disabled) override { mDisabled[static_cast<std::size_t>(item)] = disabled; }
    // One character per item, in order: of five items with item 2 disabled the text is ..x..
    std::string Flags() const
    {
        std::string text;
        for (const bool d : mDisabled)
            text += d ? "x" : ".";
        return text;
    }
    std::vector<bool> mDisabled;
};

// An editor whose builder also knows the combobox tag, so that boxes named in the XML become
// FakeCombobox objects the test can look into.
class ComboboxEditor : public Editor
{
public:
    ComboboxEditor()
    {
        // The row is added in the constructor, before a test can build. Its lambda keeps this, so
        // the editor must stay at its address while the builder is in use. mItems is read when a
        // box is created, not when the row is added.
        mBuilder->AddWidgetFactoryRows({{"combobox", [this](const XmlTools::Node*, const std::string& title,
                                                            JVL::IMidiAssignmentManager*, UI::UIBuilderContext&) {
                                             auto box = std::make_unique<FakeCombobox>(title, mItems);
                                             // The raw pointer is taken before ownership moves
                                             // into the returned component.
                                             mBoxes.push_back(box.get());
                                             return std::unique_ptr<UI::SmartComponent>(std::move(box));
                                         }}});
    }
    int mItems = 5;
    // Boxes in order of creation, not owned: a pointer dangles once its component has been
    // deleted.
    std::vector<FakeCombobox*> mBoxes;
};
} // namespace

TEST(ExclusiveCombobox, HeldItemsAreDisabledEverywhere)
{
    ComboboxEditor editor;
    // The 5 steps of each parameter match the 5 items of a fake box, so a step is also an item
    // index.
    for (std::uint32_t i = 0; i < 3; ++i)
        editor.mGenerator.mParams[1 + i] = MakeParam("src" + std::to_string(i), 0.0f, 0.0f, 5);
    ASSERT_TRUE(editor.Build(
        R"(<combobox x="0" y="0" w="10" h="10" title="Box0"/><combobox x="0" y="0" w="10" h="10" title="Box1"/>
        <smartcomponent x="0" y="0" w="10" h="10" title="Plain"/>)",
        R"(<exclusive_combobox title="X" non-excl-values="0">
        <multiple_params param="src0"/><multiple_params param="src1"/><multiple_params param="src2"/>
        <combobox title="Box0"/><combobox title="Box1"/><combobox title="Plain"/></exclusive_combobox>)"))
        << editor.Error();
    auto* action = editor.Find<JVL::ExclusiveComboboxValue>("X");
    // Plain is a component without the disabled items interface. Naming it as a target is no
    // error, but it is not attached.
    EXPECT_EQ(Inside(*action).GetAttachedCount(), 2u);
    EXPECT_EQ(editor.mBoxes[0]->Flags(), ".....") << "nothing is aligned at creation";
    // 0.5 of 5 steps is step 2, and both boxes lose item 2 although a single parameter holds it.
    editor.HostSets(1, 0.5f);
    EXPECT_EQ(editor.mBoxes[0]->Flags(), "..x..");
    EXPECT_EQ(editor.mBoxes[1]->Flags(), "..x..");
    // Moving from step 2 to step 4 frees item 2 and takes item 4.
    editor.HostSets(1, 1.0f);
    EXPECT_EQ(editor.mBoxes[1]->Flags(), "....x");
    editor.HostSets(2, 0.0f);
    EXPECT_EQ(editor.mBoxes[1]->Flags(), "....x") << "item 0 is not exclusive";
    // Two parameters on one item: the first that moves away frees it.
    editor.HostSets(2, 0.9f);
    // src1 was on item 4 together with src0 and now goes to step 1, so item 1 becomes disabled and
    // item 4 is free.
    editor.HostSets(2, 0.3f);
    EXPECT_EQ(editor.mBoxes[0]->Flags(), ".x...");
    // Deleting a box detaches it from the action, so later changes must not reach it. From here
    // mBoxes[1] dangles, and the remaining check uses mBoxes[0].
    editor.mRoot.DeleteSmartChild(editor.Component("Box1"));
    EXPECT_EQ(Inside(*action).GetAttachedCount(), 1u);
    // src2 takes item 2, which joins item 1 still held by src1.
    editor.HostSets(3, 0.5f);
    EXPECT_EQ(editor.mBoxes[0]->Flags(), ".xx..");
}

TEST(ExclusiveCombobox, Errors)
{
    ComboboxEditor editor;
    editor.mGenerator.mParams[1] = MakeParam("four", 0.0f, 0.0f, 4);
    editor.mGenerator.mParams[2] = MakeParam("five", 0.0f, 0.0f, 5);
    for (
        const auto& [actions, message] : std::vector<std::pair<std::string, std::string>>{
            {R"(<exclusive_combobox title="X"><multiple_params param="four"/><multiple_params param="five"/></exclusive_combobox>)",
             "[ExclusiveComboboxValue] Not all the parameters have the same number of items"},
            {R"(<exclusive_combobox title="X" param="four"><combobox/></exclusive_combobox>)",
             "Attribute (title) required not defined"},
            {R"(<exclusive_combobox title="X" param="four"><combobox title="Z"/></exclusive_combobox>)",
             "The ExclusiveComboboxValue target component Z has not been found."},
            {R"(<exclusive_combobox title="X" param="four"><params param="five"/></exclusive_combobox>)",
             "[ExclusiveComboboxValue] Unknown node params"},
            {R"(<exclusive_combobox title="X"/>)", "X: no parameter"}})
    {
        // No components are built, so the target Z cannot be found. The copied parameters differ
        // in step count, 4 against 5, which the first case relies on.
        ComboboxEditor other;
        other.mGenerator.mParams = editor.mGenerator.mParams;
        EXPECT_FALSE(other.Build("", actions)) << actions;
        EXPECT_NE(other.Error().find(message), std::string::npos) << other.Error();
    }
}

// ---- Function generator ---------------------------------------------------------------------------------

struct GeneratorTest : testing::Test
{
    GeneratorTest()
    {
        editor.mGenerator.mParams[1] = MakeParam("out", 0.0f, 0.0f);
        editor.mGenerator.mParams[2] = MakeParam("rate", 0.0f, 0.0f);
    }
    // Without children the parameter is "out".
    JVL::FunctionGenerator& Build(const std::string& attributes, const std::string& children = std::string())
    {
        const bool built =
            editor.Build("", children.empty() ? "<function-generator title=\"F\" param=\"out\" " + attributes + "/>"
                                              : "<function-generator title=\"F\" " + attributes + ">" + children +
                                                    "</function-generator>");
        EXPECT_TRUE(built) << editor.Error();
        auto* generator = editor.Find<JVL::FunctionGenerator>("F");
        // The caller gets a reference, so a missing generator has to end the test by exception.
        if (generator == nullptr)
            throw std::runtime_error("no generator");
        // Ticks are driven by hand, never by the clock.
        generator->stopTimer();
        return *generator;
    }
    // The parameter is read back after each tick, so the values are what the parameter holds and
    // not the raw output of the shape.
    std::vector<float> Ticks(JVL::FunctionGenerator& generator, int count)
    {
        std::vector<float> values;
        for (int i = 0; i < count; ++i)
        {
            generator.timerCallback();
            values.push_back(editor.Value(1));
        }
        return values;
    }
    Editor editor;
};

TEST_F(GeneratorTest, SinePeriodOfElevenTicks)
{
    JVL::FunctionGenerator& generator = Build(R"(increment-time="100" function-time="1000" function-type="sine")");
    // 1000 ms / 100 ms = 10 steps. Both ends of the period are produced, t = 0 and t = 1, so one
    // period takes 11 ticks.
    EXPECT_EQ(Inside(generator).GetStepsPerPeriod(), 10);
    // 23 ticks are two periods of 11 and one more, which is not compared.
    const std::vector<float> values = Ticks(generator, 23);
    for (int period = 0; period < 2; ++period)
        for (int n = 0; n <= 10; ++n)
        {
            // t is the part of the period that has passed. The sine is moved from -1..1 to 0..1,
            // so t = 0 and t = 0.5 both give 0.5.
            const float t = static_cast<float>(n) / 10.0f;
            const float expected = (std::sin(6.2831855f * t) + 1.0f) * 0.5f;
            EXPECT_NEAR(values[static_cast<std::size_t>(period * 11 + n)], expected, 1e-5f) << period << " " << n;
        }
}

TEST_F(GeneratorTest, ShapesAsTables)
{
    struct Case
    {
        const char* attributes;
        std::vector<float> expected;
    };
    // 40 ms in ticks of 10 ms make 4 steps, so linear runs 0, 0.25, 0.5, 0.75, 1 and starts over
    // at the sixth value. Cosine has 1 twice in a row there, at the end and at the new start,
    // while square changes on each tick. The exponential is 1 - exp(-5t), and reverse gives 1
    // minus the value. A range of 0.2 to 0.6 gives 0.2 + 0.4t; limits outside 0..1 are cut before
    // scaling, so -0.5 to 2 equals plain linear.
    const std::vector<Case> cases{
        {R"(function-type="linear")", {0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 0.0f, 0.25f}},
        {R"(function-type="linear" reverse="1")", {1.0f, 0.75f, 0.5f, 0.25f, 0.0f, 1.0f, 0.75f}},
        {R"(function-type="cosine")", {1.0f, 0.5f, 0.0f, 0.5f, 1.0f, 1.0f, 0.5f}},
        {R"(function-type="square")", {1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f}},
        {R"(function-type="linear" min-val="0.2" max-val="0.6")", {0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.2f, 0.3f}},
        {R"(function-type="linear" min-val="-0.5" max-val="2")", {0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 0.0f, 0.25f}},
        {R"(function-type="exponential")",
         {0.0f, 1.0f - std::exp(-1.25f), 1.0f - std::exp(-2.5f), 1.0f - std::exp(-3.75f), 1.0f - std::exp(-5.0f),
          0.0f}},
        {R"(function-type="exponential" reverse="1")",
         {1.0f, std::exp(-1.25f), std::exp(-2.5f), std::exp(-3.75f), std::exp(-5.0f), 1.0f}},
        // The pure shapes swing below 0: the parameter keeps 0..1.
        {R"(function-type="pure-sine")", {0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f}},
        {R"(function-type="pure-cosine")", {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        // A new editor for each case makes its first tick t = 0 and not a place reached by the
        // case before.
        Editor fresh;
        std::swap(editor.mGenerator.mParams, fresh.mGenerator.mParams);
        fresh.mGenerator.mParams = {{1, MakeParam("out", 0.0f, 0.0f)}};
        ASSERT_TRUE(fresh.Build("", std::string("<function-generator title=\"F\" param=\"out\" increment-time=\"10\" "
                                                "function-time=\"40\" ") +
                                        c.attributes + "/>"))
            << fresh.Error();
        auto* generator = fresh.Find<JVL::FunctionGenerator>("F");
        // This test does not go through the fixture's Build, so it stops the timer itself; a tick
        // of its own would shift the values against the table.
        generator->stopTimer();
        for (std::size_t i = 0; i < c.expected.size(); ++i)
        {
            generator->timerCallback();
            EXPECT_NEAR(fresh.Value(1), c.expected[i], 1e-5f) << c.attributes << " tick " << i;
        }
    }
}

TEST_F(GeneratorTest, RandomStaysInItsRange)
{
    JVL::FunctionGenerator& generator =
        Build(R"(increment-time="10" function-time="100" function-type="random" min-val="0.25" max-val="0.5")");
    // The lower limit is included and the upper one is not, so a value of exactly 0.5 fails. With
    // 200 draws a wrong range is very likely to show.
    for (const float value : Ticks(generator, 200))
    {
        EXPECT_GE(value, 0.25f);
        EXPECT_LT(value, 0.5f);
    }
}

TEST_F(GeneratorTest, TheSecondParameterSetsThePeriod)
{
    // The rate is set before the build and overrides function-time: 1 means 100 ms and 0 means
    // 10000 ms, so a higher rate gives a shorter period.
    editor.HostSets(2, 1.0f);
    JVL::FunctionGenerator& generator = Build(R"(increment-time="100" function-time="1000" function-type="sine")",
                                              R"(<multiple_params param="out"/><multiple_params param="rate"/>)");
    EXPECT_EQ(Inside(generator).GetFunctionTime(), 100);
    // 100 ms / 100 ms = 1 step, too few to draw a sine, so square becomes the active type and the
    // output alternates between 1 and 0. The type asked for is not lost, as the return to sine
    // below shows.
    EXPECT_EQ(Inside(generator).GetStepsPerPeriod(), 1);
    EXPECT_EQ(Inside(generator).GetActiveType(), JVL::FunctionGenerator::kSquare);
    EXPECT_EQ(Ticks(generator, 4), std::vector<float>({1.0f, 0.0f, 1.0f, 0.0f}));
    // A tick is run after the change before the checks. 10000 / 100 = 100 steps are enough to draw
    // the sine again.
    editor.HostSets(2, 0.0f);
    generator.timerCallback();
    EXPECT_EQ(Inside(generator).GetFunctionTime(), 10000);
    EXPECT_EQ(Inside(generator).GetActiveType(), JVL::FunctionGenerator::kSine);
}

TEST_F(GeneratorTest, Errors)
{
    // The increment has to be small against the period: 10 of 1000 ms is accepted, while 500 of
    // 1000, which would be two steps, is refused like 0.
    for (
        const auto& [attributes, message] : std::vector<std::pair<std::string, std::string>>{
            {R"(param="out" function-time="1000" function-type="sine")",
             "Attribute (increment-time) required not defined"},
            {R"(param="out" increment-time="10" function-type="sine")",
             "Attribute (function-time) required not defined"},
            {R"(param="out" increment-time="10" function-time="1000")",
             "Attribute (function-type) required not defined"},
            {R"(param="out" increment-time="500" function-time="1000" function-type="sine")",
             "Invalid increment time for this action"},
            {R"(param="out" increment-time="0" function-time="1000" function-type="sine")",
             "Invalid increment time for this action"},
            {R"(param="out" increment-time="10" function-time="1000" function-type="triangle")",
             "Invalid function type : triangle"},
            {R"(param="out" increment-time="10" function-time="1000" function-type="sine" min-val="0.5")",
             "Attribute (max-val) required not defined"},
            {R"(param="out" increment-time="10" function-time="1000" function-type="sine" min-val="0.6" max-val="0.5")",
             "Invalid range : min is higher than max"},
            {R"(param="out" increment-time="10" function-time="1000" function-type="sine" reverse="yes")",
             "required 0 or 1 instead of : yes"},
            {R"(increment-time="10" function-time="1000" function-type="sine"><multiple_params param="out"/>
               <multiple_params param="rate"/><multiple_params param="out"/></function-generator)",
             "Too many parameters attached to this function, only 2 parameters can be used"}})
    {
        Editor other;
        // out and rate must resolve here, so that an error comes from the attribute under test and
        // not from an unknown parameter.
        other.mGenerator.mParams = editor.mGenerator.mParams;
        // The last case closes its start tag itself and carries children up to an unfinished end
        // tag, so it needs just the closing bracket. The others are finished as empty elements.
        const bool closed = attributes.find("</function-generator") != std::string::npos;
        EXPECT_FALSE(other.Build("", "<function-generator title=\"F\" " + attributes + (closed ? ">" : "/>")))
            << attributes;
        EXPECT_NE(other.Error().find(message), std::string::npos) << other.Error();
    }
}

// ---- Loops between actions --------------------------------------------------------------------------------

// Two dispatchers that drive each other with a changing value: each stops
// at its own re-entry, so the chain ends after one round.
TEST(ActionLoops, DispatchersDrivingEachOtherEndAfterOneRound)
{
    Editor editor;
    editor.mGenerator.mParams[1] = MakeParam("a", 0.0f, 0.0f, 10);
    editor.mGenerator.mParams[2] = MakeParam("b", 0.0f, 0.0f, 10);
    // An offset of 1 forwards the source's step plus one, and step s of 10 is written as s / 9.
    ASSERT_TRUE(editor.Build("", R"(<data_dispatcher title="AB" param="a" forward_to="b" dest_offset="1"/>
        <data_dispatcher title="BA" param="b" forward_to="a" dest_offset="1"/>)"))
        << editor.Error();
    // Writes made while building are dropped, so the list holds what the host's change causes.
    editor.mGenerator.mCalls.clear();
    editor.HostSets(1, 0.1f); // step 1
    // a step 1 -> b step 2 -> a step 3; a's change does not come round to AB again.
    EXPECT_EQ(editor.Values(), Lines({"value 2 0.222222", "value 1 0.333333"}));
}

// Two linked views over the same pair agree after one change and stop.
TEST(ActionLoops, LinkedViewsOverTheSamePairSettle)
{
    Editor editor;
    editor.mGenerator.mParams[1] = MakeParam("a", 0.0f, 0.0f);
    editor.mGenerator.mParams[2] = MakeParam("b", 0.0f, 0.0f);
    // L2 names the pair in the opposite order. The write of b by L1 thus reaches L2 as well, and a
    // write back to a would close the loop.
    ASSERT_TRUE(editor.Build(
        "", R"(<view_linked title="L1"><multiple_params param="a"/><multiple_params param="b"/></view_linked>
        <view_linked title="L2"><multiple_params param="b"/><multiple_params param="a"/></view_linked>)"))
        << editor.Error();
    editor.mGenerator.mCalls.clear();
    editor.HostSets(1, 0.4f);
    EXPECT_FLOAT_EQ(editor.Value(2), 0.4f);
    // A single write is expected: a already holds 0.4, so nothing is sent back to it.
    EXPECT_EQ(editor.Values(), Lines({"value 2 0.4"}));
}
