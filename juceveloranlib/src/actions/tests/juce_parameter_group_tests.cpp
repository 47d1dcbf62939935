// The actions that keep groups of parameters together, built from GUI XML
// over the in-memory instrument: the copier and its undo transaction, the
// linked views (and one driven by a fader dragged with the mouse), the panel
// managers, the unison/poly constrainer, the exclusive combobox values and
// the function generator driven tick by tick.

#include "ActionsTestSupport.h"
#include "juceveloranlib/src/actions/ExclusiveComboboxValue.h"
#include "juceveloranlib/src/actions/FunctionGenerator.h"
#include "juceveloranlib/src/actions/PanelManagers.h"
#include "juceveloranlib/src/actions/ParamCopier.h"
#include "juceveloranlib/src/actions/UnisonPolyConstrainer.h"
#include "juceveloranlib/src/actions/ViewLinked.h"
#include "juceveloranlib/src/actions/tests/Inside.h"

#include <cmath>

using namespace ActionsTest;
using Lines = std::vector<std::string>;
using Veloran::Inside;

namespace
{
// The failing XML is built in a second Editor holding copies of base's parameters and item names,
// so the names in the XML resolve while base keeps its own state. The message is matched as a
// substring, so text around it does not matter.
void ExpectError(Editor& base, const std::string& components, const std::string& actions, const std::string& message)
{
    Editor other;
    other.mGenerator.mParams = base.mGenerator.mParams;
    other.mGenerator.mItemNames = base.mGenerator.mItemNames;
    EXPECT_FALSE(other.Build(components, actions)) << actions;
    EXPECT_NE(other.Error().find(message), std::string::npos) << other.Error();
}
} // namespace

// ---- Parameter copier -------------------------------------------------------------------------------

struct CopierTest : testing::Test
{
    CopierTest()
    {
        // Four selectors, blocks of 3 from id 100 with 5 ids between blocks, an index of 5 steps.
        for (std::uint32_t s = 0; s < 4; ++s)
            editor.mGenerator.mParams[10 + s] = MakeParam("sel" + std::to_string(s), 0.0f, 0.0f);
        // A block starts 8 ids after the one before: 3 parameters and a gap of 5, which has to
        // agree with jump="5" in Build. Field k of block b holds 0.1 (b + 1) + 0.01 k, so a value
        // tells where it came from: 0.31 is block 2, field 1. The reset value 0.5 differs from all
        // of them.
        for (std::uint32_t b = 0; b < 4; ++b)
            for (std::uint32_t k = 0; k < 3; ++k)
            {
                const std::uint32_t id = 100 + b * 8 + k;
                editor.mGenerator.mParams[id] =
                    MakeParam("p" + std::to_string(id), 0.1f * static_cast<float>(b + 1) + 0.01f * k, 0.5f);
            }
        editor.mGenerator.mParams[20] = MakeParam("index", 0.0f, 0.0f, 5);
    }
    // The order of the children carries the meaning: the selectors, the first and last parameter
    // of block 0, then the index. The other blocks follow from those two ids, the jump and the
    // number of selectors. The caller's attributes land inside the opening tag of the copier.
    void Build(const std::string& attributes)
    {
        ASSERT_TRUE(
            editor.Build("", R"(<recorder title="R"/><param_copier title="Copier" selectors_count="4" jump="5" )" +
                                 attributes + R"~(>
            <multiple_params param="sel0"/><multiple_params param="sel1"/><multiple_params param="sel2"/>
            <multiple_params param="sel3"/><multiple_params param="p100"/><multiple_params param="p102"/>
            <multiple_params param="index"/></param_copier>
            <connect src="Copier" signal="CopySignal" dest="R" slot="Int"/>
            <connect src="Copier" signal="PasteSignal" dest="R" slot="IntInt($1, 1)"/>
            <connect src="Copier" signal="PasteSignalVoid" dest="R" slot="Void"/>)~"))
            << editor.Error();
        copier = editor.Find<JVL::ParamCopier>("Copier");
        ASSERT_NE(copier, nullptr);
    }
    float Block(int b, int k)
    {
        return editor.Value(100 + static_cast<std::uint32_t>(b) * 8 + static_cast<std::uint32_t>(k));
    }
    Editor editor;
    JVL::ParamCopier* copier = nullptr;
};

TEST_F(CopierTest, BlocksFollowTheJump)
{
    Build("");
    // Block 2 starts at 100 + 2 x (3 + 5) = 116. The count below takes in all 12 block parameters,
    // although the XML names just two of them.
    EXPECT_EQ(copier->ParamOf(2, 0), 116u);
    EXPECT_EQ(copier->ParamOf(2, 2), 118u);
    EXPECT_EQ(copier->GetParamCount(), 4u + 12u + 1u);
}

TEST_F(CopierTest, CopySelectedBlocksAndPasteFromAnIndex)
{
    Build("");
    // Selector 1 is put at exactly 0.5, which does not select its block for a copy: the signals
    // name blocks 0 and 2, and 2 blocks x 3 fields make the 6 copied values.
    for (const auto& [id, v] : std::vector<std::pair<std::uint32_t, float>>{{10, 1.0f}, {11, 0.5f}, {12, 1.0f}})
        editor.HostSets(id, v);
    editor.Call<void()>("Copier", "Copy");
    EXPECT_EQ(Inside(*copier).GetCopiedCount(), 6u);
    EXPECT_EQ(editor.Rec("R").mCalls, Lines({"Int(0)", "Int(2)"}));
    editor.Rec("R").mCalls.clear();
    // Copied blocks go to consecutive targets from the given index, whatever their distance at the
    // source: block 0 lands on 1 and block 2 on 2. Block 3 gets nothing and keeps 0.4. PasteSignal
    // comes once per written block, PasteSignalVoid once at the end.
    editor.Call<void(int)>("Copier", "PasteAtIndex", 1);
    EXPECT_FLOAT_EQ(Block(1, 0), 0.1f);
    EXPECT_FLOAT_EQ(Block(1, 2), 0.12f);
    EXPECT_FLOAT_EQ(Block(2, 1), 0.31f);
    EXPECT_FLOAT_EQ(Block(3, 0), 0.4f);
    EXPECT_EQ(editor.Rec("R").mCalls, Lines({"IntInt(1,1)", "IntInt(2,1)", "Void()"}));
    // The first copied block goes to block 3, the last one; the second would need a block 4, which
    // does not exist.
    editor.Call<void(int)>("Copier", "PasteAtIndex", 3);
    EXPECT_FLOAT_EQ(Block(3, 0), 0.1f);
}

TEST_F(CopierTest, PasteIntoSelectedAndFromTheIndexParameter)
{
    Build(R"(paste-in-selected="1")");
    editor.Call<void(int)>("Copier", "CopyAtIndex", 3);
    // As a paste target a selector at 0.5 does count, unlike in the copy above: block 1 receives
    // the copied block 3 just as block 2 does, while block 0, with its selector at 0, keeps its
    // value.
    editor.HostSets(11, 0.5f);
    editor.HostSets(12, 1.0f);
    editor.Call<void()>("Copier", "Paste");
    EXPECT_FLOAT_EQ(Block(0, 0), 0.1f);
    EXPECT_FLOAT_EQ(Block(1, 0), 0.4f);
    EXPECT_FLOAT_EQ(Block(2, 2), 0.42f);
}

TEST_F(CopierTest, IndexStepsAndTheNamedUndoTransaction)
{
    Build(R"(transaction_name="Paste step @")");
    editor.Call<void(int)>("Copier", "CopyAtIndex", 0);
    // With 5 items, 0.5 is step 2 (5 x 0.5 = 2.5, truncated), and that number replaces the @ in
    // the transaction's name. The PasteFirst and PasteLast pair leaves one begin and one end in
    // the undo log.
    editor.HostSets(20, 0.5f);
    editor.Call<void()>("Copier", "PasteFirst");
    editor.Call<void()>("Copier", "PasteLast");
    EXPECT_EQ(editor.mPresets.mUndo.mCalls, Lines({"begin Paste step 2 newest-first", "end 0"}));
    // Step 2 without "not-empty" is block 1.
    EXPECT_FLOAT_EQ(Block(1, 0), 0.1f);
    EXPECT_FLOAT_EQ(Block(2, 0), 0.3f);
    // Step 0 with one copied block writes nothing; with two, the second goes into block 0.
    editor.HostSets(20, 0.0f);
    // Block 0 gets a value that differs from the copied 0.1, so a write into it would show.
    editor.HostSets(100, 0.9f);
    editor.Call<void()>("Copier", "Paste");
    EXPECT_FLOAT_EQ(Block(0, 0), 0.9f);
    // The second copied block is block 1, which holds 0.1 since the paste at step 2. At step 0 the
    // first copied block would go before block 0 and is dropped; the second lands on block 0 and
    // replaces the 0.9.
    editor.HostSets(10, 1.0f);
    editor.HostSets(11, 1.0f);
    editor.Call<void()>("Copier", "Copy");
    editor.Call<void()>("Copier", "Paste");
    EXPECT_FLOAT_EQ(Block(0, 0), 0.1f);
}

TEST_F(CopierTest, ResetValuesAndDataValues)
{
    Build(R"(reset="1")");
    // With reset="1" the copy takes the reset values: block 0 holds 0.1 but 0.5 arrives in block
    // 2.
    editor.HostSets(10, 1.0f);
    editor.Call<void()>("Copier", "Copy");
    editor.Call<void(int)>("Copier", "PasteAtIndex", 2);
    EXPECT_FLOAT_EQ(Block(2, 0), 0.5f);
    // A parameter that is not resetable keeps its current value in a copy with reset.
    EXPECT_FLOAT_EQ(Block(2, 1), 0.5f);
    // Field 1 of block 0 loses its reset, so the next copy carries its current value, 0.1 + 0.01 =
    // 0.11, next to the 0.5 of field 0.
    editor.mGenerator.mParams.at(101).mResettable = false;
    editor.Call<void()>("Copier", "Copy");
    editor.Call<void(int)>("Copier", "PasteAtIndex", 2);
    EXPECT_FLOAT_EQ(Block(2, 0), 0.5f);
    EXPECT_FLOAT_EQ(Block(2, 1), 0.11f);

    Editor data;
    data.mGenerator.mParams[1] = MakeParam("s", 1.0f, 0.0f);
    data.mGenerator.mParams[2] = MakeParam("s2", 0.0f, 0.0f);
    // The blocks hold one data parameter each: d0 is named as both first and last of block 0, and
    // without a jump block 1 is the next id, d1. Selector s starts at 1, so Copy takes block 0.
    data.mGenerator.mParams[3] = MakeParam("d0", 0.0f, 0.0f, 0, 2000);
    data.mGenerator.mParams[4] = MakeParam("d1", 0.0f, 0.0f, 0, 2000);
    data.mGenerator.mParams[5] = MakeParam("i", 0.0f, 0.0f, 2);
    data.mGenerator.mParams[3].mData.assign(1280, 7);
    ASSERT_TRUE(data.Build("", R"(<param_copier title="C" selectors_count="2" is_data="1"><multiple_params param="s"/>
        <multiple_params param="s2"/><multiple_params param="d0"/><multiple_params param="d0"/>
        <multiple_params param="i"/></param_copier>)"))
        << data.Error();
    data.Call<void()>("C", "Copy");
    EXPECT_EQ(Inside(*data.Find<JVL::ParamCopier>("C")).GetCopiedCount(), 1u);
    data.Call<void(int)>("C", "PasteAtIndex", 1);
    EXPECT_EQ(data.mGenerator.mParams[4].mData, std::vector<std::uint8_t>(1280, 7));
    // 1280 bytes were copied above; one byte more and the block is left out of the copy, so the
    // count drops to 0.
    data.mGenerator.mParams[3].mData.assign(1281, 7);
    data.Call<void()>("C", "Copy");
    EXPECT_EQ(Inside(*data.Find<JVL::ParamCopier>("C")).GetCopiedCount(), 0u);
}

TEST_F(CopierTest, Errors)
{
    // Three selectors need 3 + 2 + 1 = 6 parameters, and 5 are given.
    ExpectError(editor, "", R"(<param_copier title="C" selectors_count="3"><multiple_params param="sel0"/>
        <multiple_params param="sel1"/><multiple_params param="sel2"/><multiple_params param="p100"/>
        <multiple_params param="index"/></param_copier>)",
                "[ParamCopier] invalid number of parameters :5");
    // The count is right here, 1 + 2 + 1 = 4, so the build gets as far as checking the block,
    // whose last id lies before its first.
    ExpectError(editor, "", R"(<param_copier title="C" selectors_count="1"><multiple_params param="sel0"/>
        <multiple_params param="p102"/><multiple_params param="p100"/><multiple_params param="index"/></param_copier>)",
                "[ParamCopier] C: invalid block from parameter 102 to 100");
}

// ---- Linked views ---------------------------------------------------------------------------------

struct LinkedViewsTest : testing::Test
{
    // Values and reset values all differ among a, b and c, so a test can tell a linked value from
    // a reset one and from one left alone. The switch starts on.
    LinkedViewsTest()
    {
        editor.mGenerator.mParams[1] = MakeParam("a", 0.2f, 0.1f);
        editor.mGenerator.mParams[2] = MakeParam("b", 0.5f, 0.2f);
        editor.mGenerator.mParams[3] = MakeParam("c", 0.8f, 0.3f);
        editor.mGenerator.mParams[4] = MakeParam("four", 0.0f, 0.0f, 4);
        editor.mGenerator.mParams[5] = MakeParam("eight", 0.0f, 0.0f, 8);
        editor.mGenerator.mParams[6] = MakeParam("switch", 1.0f, 0.0f);
    }
    // The order of the names gives each parameter its index in the link, which slots such as
    // Parameter_NotifyIdx and the attribute rst-on-unlink refer to: in "a,b,c", c is index 2.
    static std::string Params(const std::string& names)
    {
        std::string text;
        for (const std::string& name : JVL::ActionSupport::Split(names, ','))
            text += "<multiple_params param=\"" + name + "\"/>";
        return text;
    }
    Editor editor;
};

TEST_F(LinkedViewsTest, NotifiedPartnersTakeTheValue)
{
    ASSERT_TRUE(editor.Build("", "<view_linked title=\"L\">" + Params("a,b,c") + "</view_linked>")) << editor.Error();
    editor.HostSets(2, 0.3f);
    EXPECT_FLOAT_EQ(editor.Value(1), 0.3f);
    EXPECT_FLOAT_EQ(editor.Value(3), 0.3f);
    // Taking index 2 (c) out of the notifications works both ways: c no longer follows a, and a
    // change of c no longer moves a.
    editor.Call<void(int, int)>("L", "Parameter_NotifyIdx", 2, 0);
    editor.HostSets(1, 0.6f);
    EXPECT_FLOAT_EQ(editor.Value(2), 0.6f);
    EXPECT_FLOAT_EQ(editor.Value(3), 0.3f);
    editor.HostSets(3, 0.9f);
    EXPECT_FLOAT_EQ(editor.Value(1), 0.6f);
}

TEST_F(LinkedViewsTest, IncreasingModes)
{
    ASSERT_TRUE(editor.Build("", "<view_linked title=\"L\" mode=\"increasing\">" + Params("a,b,c") +
                                     "</view_linked><view_linked title=\"D\" mode=\"discrete-increasing\">" +
                                     Params("four,eight") + "</view_linked>"))
        << editor.Error();
    // Raising b to 0.9 pushes c up from 0.8, while a at 0.2 is already below and stays. Lowering b
    // to 0.1 then pulls a down and leaves c.
    editor.HostSets(2, 0.9f);
    EXPECT_FLOAT_EQ(editor.Value(1), 0.2f);
    EXPECT_FLOAT_EQ(editor.Value(3), 0.9f);
    editor.HostSets(2, 0.1f);
    EXPECT_FLOAT_EQ(editor.Value(1), 0.1f);
    EXPECT_FLOAT_EQ(editor.Value(3), 0.9f);
    // The order is kept between steps, not values: 0.5 of 4 items is step 2, so the parameter of 8
    // items is raised to its own step 2, 2 / 8 = 0.25, and not to 0.5.
    editor.HostSets(4, 0.5f);
    EXPECT_FLOAT_EQ(editor.Value(5), 0.25f);
}

TEST_F(LinkedViewsTest, AffinitiesWhenTheLinkChanges)
{
    // The values are written straight into the store before the build, so no link takes part in
    // setting them.
    editor.mGenerator.mParams[1].mValue = 0.4f;
    editor.mGenerator.mParams[2].mValue = 0.1f;
    editor.mGenerator.mParams[3].mValue = 0.7f;
    ASSERT_TRUE(editor.Build("", "<view_linked title=\"Min\" start-as-unlinked=\"1\" link-affinity=\"min\">" +
                                     Params("a,b,c") + "</view_linked>"))
        << editor.Error();
    EXPECT_FALSE(Inside(*editor.Find<JVL::ViewLinked>("Min")).IsActive());
    editor.HostSets(1, 0.4f);
    EXPECT_FLOAT_EQ(editor.Value(2), 0.1f) << "unlinked";
    // Switching the link on brings the partners together at once; with the affinity "min" all take
    // the smallest of 0.4, 0.1 and 0.7.
    editor.Call<void(int)>("Min", "ToggleLinkedViewActive", 1);
    for (const std::uint32_t id : {1u, 2u, 3u})
        EXPECT_FLOAT_EQ(editor.Value(id), 0.1f) << id;

    Editor max;
    // The copied parameters all stand at 0.1 after the first half, so a and c are set apart again
    // and "max" has 0.7 to find.
    max.mGenerator.mParams = editor.mGenerator.mParams;
    max.mGenerator.mParams[1].mValue = 0.4f;
    max.mGenerator.mParams[3].mValue = 0.7f;
    ASSERT_TRUE(max.Build("", "<view_linked title=\"Max\" start-as-unlinked=\"1\" link-affinity=\"max\">" +
                                  Params("a,b,c") +
                                  "</view_linked><view_linked title=\"Reset\" link-affinity=\"reset\" "
                                  "rst-on-unlink=\"0\">" +
                                  Params("four,eight") + "</view_linked>"))
        << max.Error();
    max.Call<void(int)>("Max", "ToggleLinkedViewActive", 1);
    for (const std::uint32_t id : {1u, 2u, 3u})
        EXPECT_FLOAT_EQ(max.Value(id), 0.7f) << id;
    // The link titled Reset has no start-as-unlinked and is active from the build, so its partner
    // takes the value directly.
    max.HostSets(4, 0.5f);
    EXPECT_FLOAT_EQ(max.Value(5), 0.5f);
    // "reset" also acts when the link goes off.
    max.Call<void(int)>("Reset", "ToggleLinkedViewActive", 0);
    EXPECT_EQ(max.Value(4), 0.0f);
    EXPECT_EQ(max.Value(5), 0.0f);
}

TEST_F(LinkedViewsTest, ResetOnUnlinkAndTheCondition)
{
    ASSERT_TRUE(
        editor.Build("", "<recorder title=\"R\"/><view_linked title=\"L\" rst-on-unlink=\"0;2\" "
                         "ignore-updates-condition=\"1\" idx=\"4\">" +
                             Params("a,b,c") +
                             "</view_linked><connect src=\"L\" signal=\"IsLinkedAlready\" dest=\"R\" slot=\"Int\"/>"))
        << editor.Error();
    editor.mGenerator.mCalls.clear();
    // The list "0;2" names a and c, which go back to 0.1 and 0.3, while b keeps its 0.5. The
    // signal carries the link's own idx, 4.
    editor.Call<void(int)>("L", "ToggleLinkedViewActive", 0);
    EXPECT_FLOAT_EQ(editor.Value(1), 0.1f);
    EXPECT_FLOAT_EQ(editor.Value(2), 0.5f);
    EXPECT_FLOAT_EQ(editor.Value(3), 0.3f);
    EXPECT_EQ(editor.Rec("R").mCalls, Lines({"Int(4)"}));
    editor.Call<void(int)>("L", "ToggleLinkedViewActive", 1);
    // A report for idx 3 does not concern this link, whose idx is 4, so b still moves a.
    editor.Call<void(int, int)>("L", "CheckLink", 3, 1);
    editor.HostSets(2, 0.6f);
    EXPECT_FLOAT_EQ(editor.Value(1), 0.6f);
    // The same report for idx 4 makes the link ignore updates: a stays at 0.6 when b goes to 0.9.
    editor.Call<void(int, int)>("L", "CheckLink", 4, 1);
    editor.HostSets(2, 0.9f);
    EXPECT_FLOAT_EQ(editor.Value(1), 0.6f) << "the partner reports it is linked";
}

TEST_F(LinkedViewsTest, NoPartnerMovesWhileAPresetLoads)
{
    ASSERT_TRUE(editor.Build("", "<view_linked title=\"L\">" + Params("a,b") + "</view_linked>")) << editor.Error();
    // A preset brings a value for each parameter itself; a link acting during the load would
    // overwrite values with those of a partner.
    editor.mPresets.mLoading = true;
    editor.HostSets(1, 0.9f);
    EXPECT_FLOAT_EQ(editor.Value(2), 0.5f);
}

TEST_F(LinkedViewsTest, ControlledLinkFollowsItsSwitch)
{
    ASSERT_TRUE(editor.Build("", "<view_linked_controlled title=\"L\" param=\"switch\">" + Params("a,b") +
                                     "</view_linked_controlled>"))
        << editor.Error();
    editor.HostSets(1, 0.7f);
    EXPECT_FLOAT_EQ(editor.Value(2), 0.7f);
    // Switching off tells the undo manager as well as ending the link: a then moves alone, and b
    // keeps the 0.7 it took while linked.
    editor.HostSets(6, 0.0f);
    EXPECT_EQ(editor.mPresets.mUndo.mCalls, Lines({"newest-first 0"}));
    editor.HostSets(1, 0.2f);
    EXPECT_FLOAT_EQ(editor.Value(2), 0.7f);
    editor.HostSets(6, 1.0f);
    editor.HostSets(2, 0.4f);
    EXPECT_FLOAT_EQ(editor.Value(1), 0.4f);
    EXPECT_FLOAT_EQ(editor.Value(6), 1.0f) << "the switch is not linked";
}

TEST_F(LinkedViewsTest, GroupsCopyOrOffset)
{
    ASSERT_TRUE(editor.Build("", "<view_linked_group title=\"G\" suspend-link=\"shift\">" + Params("a,b,c") +
                                     "</view_linked_group><view_linked_group title=\"O\" mode=\"offset\">" +
                                     Params("four,eight,switch") + "</view_linked_group>"))
        << editor.Error();
    // Slots of a group are filled by (index, group). Here a and b join group 1, c joins none and
    // so does not follow, and index 5, past the last parameter, changes nothing.
    editor.Call<void(int, int)>("G", "ChangeGroupValue", 0, 1);
    editor.Call<void(int, int)>("G", "ChangeGroupValue", 1, 1);
    editor.Call<void(int, int)>("G", "ChangeGroupValue", 5, 1);
    editor.HostSets(1, 0.6f);
    EXPECT_FLOAT_EQ(editor.Value(2), 0.6f);
    EXPECT_FLOAT_EQ(editor.Value(3), 0.8f);
    // The modifier state is a global of JUCE, so it has to be cleared again after the one change
    // made with shift held, or later changes would be suspended too.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys(juce::ModifierKeys::shiftModifier);
    editor.HostSets(1, 0.1f);
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
    EXPECT_FLOAT_EQ(editor.Value(2), 0.6f);
    editor.Call<void(int)>("G", "SuspendLinks", 1);
    editor.HostSets(2, 0.3f);
    EXPECT_FLOAT_EQ(editor.Value(1), 0.1f);

    // Offsets: the partners move by the change, the stored values may leave 0..1.
    editor.HostSets(4, 0.0f);
    editor.HostSets(5, 0.9f);
    editor.HostSets(6, 0.2f);
    // The start values are set before the three join a common group, so they stand as given: 0,
    // 0.9 and 0.2.
    for (int i = 0; i < 3; ++i)
        editor.Call<void(int, int)>("O", "ChangeGroupValue", i, 2);
    // A change of +0.2 takes the second parameter to 1.1, kept in the link and written as 1.0, and
    // the third to 0.4. The following -0.1 gives 1.0 and 0.3. Had the link kept the clamped 1.0,
    // the second would drop to 0.9 and the offsets between partners would be lost.
    editor.HostSets(4, 0.2f);
    EXPECT_FLOAT_EQ(editor.Value(5), 1.0f);
    EXPECT_FLOAT_EQ(editor.Value(6), 0.4f);
    editor.HostSets(4, 0.1f);
    EXPECT_FLOAT_EQ(editor.Value(5), 1.0f) << "its stored value was 1.1";
    EXPECT_FLOAT_EQ(editor.Value(6), 0.3f);
}

TEST_F(LinkedViewsTest, Errors)
{
    ExpectError(editor, "", "<view_linked title=\"L\" mode=\"up\">" + Params("a,b") + "</view_linked>",
                "Unknown mode up for ViewLinked");
    ExpectError(editor, "", "<view_linked title=\"L\" link-affinity=\"mid\">" + Params("a,b") + "</view_linked>",
                "Unknown affinity mid for ViewLinked");
    ExpectError(editor, "",
                "<view_linked title=\"L\" mode=\"discrete-increasing\">" + Params("a,four") + "</view_linked>",
                "Trying to use the discrete inscreasing mode with non discrete parameters");
    // Indices count from 0, so with two parameters 2 is the first one out of range.
    ExpectError(editor, "", "<view_linked title=\"L\" rst-on-unlink=\"2\">" + Params("a,b") + "</view_linked>",
                "[ViewLinked] Resettable idx bigger than param list size.");
    ExpectError(editor, "",
                "<view_linked title=\"L\" ignore-updates-condition=\"1\">" + Params("a,b") + "</view_linked>",
                "[ViewLinked] L have ignore-updates-condition attribute set to 1 but no idx is set. ");
    ExpectError(editor, "", "<view_linked_controlled title=\"L\">" + Params("a,b") + "</view_linked_controlled>",
                "ViewLinkedControlled requires a paramId");
    ExpectError(editor, "", "<view_linked title=\"L\" start-as-unlinked=\"2\">" + Params("a,b") + "</view_linked>",
                "required 0 or 1 instead of : 2");
}

// A user's drag of a fader moves its partner through the linked view, each
// value of the partner in a gesture of its own.
TEST_F(LinkedViewsTest, AFaderDraggedWithTheMouseMovesItsPartner)
{
    ASSERT_TRUE(editor.Build(R"(<fader x="20" y="20" w="30" h="120" title="Fader" param="a" style="kVerticalBar"/>)",
                             "<view_linked title=\"L\">" + Params("a,b") + "</view_linked>"))
        << editor.Error();
    UI::SmartComponent* fader = editor.Component("Fader");
    ASSERT_NE(fader, nullptr);
    // Only a component on the desktop has a peer, and the mouse events below go in through the
    // peer.
    editor.mRoot.setBounds(10, 100, 400, 300);
    editor.mRoot.addToDesktop(0);
    editor.mRoot.setVisible(true);
    Pump(50);
    juce::ComponentPeer* peer = editor.mRoot.getPeer();
    ASSERT_NE(peer, nullptr);
    // Events take the way of real ones: the point goes from the fader to the screen and on to the
    // window's own coordinates. The global modifiers are set as well, for code that reads them
    // instead of the event.
    const auto send = [&](juce::Point<int> at, juce::ModifierKeys mods) {
        juce::ModifierKeys::currentModifiers = mods;
        const juce::Point<float> local = peer->globalToLocal(fader->localPointToGlobal(at).toFloat());
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, local, mods,
                               juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                               juce::Time::currentTimeMillis());
    };
    editor.mGenerator.mCalls.clear();
    const juce::ModifierKeys left = juce::ModifierKeys().withFlags(juce::ModifierKeys::leftButtonModifier);
    // A move without a button comes first, then the press at y = 100, a drag up in steps of 10
    // pixels and, with no button in the modifiers, the release at y = 40.
    send({15, 100}, {});
    send({15, 100}, left);
    for (int y = 90; y >= 40; y -= 10)
        send({15, y}, left);
    send({15, 40}, {});
    juce::ModifierKeys::currentModifiers = {};
    Pump(10);
    editor.mRoot.removeFromDesktop();
    EXPECT_GT(editor.Value(1), 0.2f);
    EXPECT_FLOAT_EQ(editor.Value(2), editor.Value(1));
    // The fader's own gesture around its values; each of the partner's values in one of its own.
    const Lines& calls = editor.mGenerator.mCalls;
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), "begin 1");
    EXPECT_EQ(calls.back(), "end 1");
    int partnerBegins = 0;
    int partnerValues = 0;
    // The partner's gestures are nested in the fader's, so the neighbours of each partner value
    // are checked directly: a begin just before it and an end just after.
    for (std::size_t i = 0; i < calls.size(); ++i)
        if (calls[i].rfind("value 2 ", 0) == 0)
        {
            ++partnerValues;
            ASSERT_GT(i, 0u);
            EXPECT_EQ(calls[i - 1], "begin 2");
            ASSERT_LT(i + 1, calls.size());
            EXPECT_EQ(calls[i + 1], "end 2");
        }
        else if (calls[i] == "begin 2")
            ++partnerBegins;
    EXPECT_GT(partnerValues, 0);
    // Equal counts rule out an empty gesture of the partner, one that begins and ends without a
    // value.
    EXPECT_EQ(partnerBegins, partnerValues);
}
