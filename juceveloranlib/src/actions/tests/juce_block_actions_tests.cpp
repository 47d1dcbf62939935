// The block actions built from GUI XML over the in-memory instrument: views
// rebound to the selected block, blocks reset, copied, cut and swapped as one
// undo transaction each (a partner of another kind is left and reported), the
// two-click copy selector, the group dispatcher and the group voice manager,
// driven by synthesised clicks.

#include "ActionsTestSupport.h"
#include "juceveloranlib/src/Preset/IPresetParamWrapper.h"
#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "juceveloranlib/src/actions/GroupActions.h"
#include "juceveloranlib/src/actions/ParamBlocks.h"
#include "juceveloranlib/src/actions/tests/Inside.h"
#include "juceveloranlib/src/buttons/Button.h"
#include "juceveloranlib/src/buttons/ButtonFactory.h"
#include "juceveloranlib/src/buttons/Combobox.h"

#include <algorithm>

using namespace ActionsTest;
using Lines = std::vector<std::string>;
using Veloran::Inside;

namespace
{
// A press and release of the left button on the component, as the toolkit gives them.
void Click(juce::Component& component)
{
    // The handlers are called directly, so neither bounds nor overlap matters: the copy icons all
    // lie at 0, 0 and can still be clicked one by one. Only the press carries the left button; by
    // the release it is already up.
    const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
    const auto event = [&](juce::ModifierKeys mods) {
        // Press position and current position are equal, the click count is 1 and the drag flag is
        // false, so the handlers see a plain single click and not the end of a drag.
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {2.0f, 2.0f}, mods,
                                juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component,
                                juce::Time::getCurrentTime(), {2.0f, 2.0f}, juce::Time::getCurrentTime(), 1, false);
    };
    // The pointer is over the component (the test moves no real pointer).
    auto* smart = dynamic_cast<UI::SmartComponent*>(&component);
    // The cast gives null for a component of another kind, which then gets its three events
    // without the forced hover.
    if (smart != nullptr)
        smart->mForcedHover = true;
    component.mouseEnter(event(juce::ModifierKeys()));
    component.mouseDown(event(left));
    component.mouseUp(event(juce::ModifierKeys()));
    // Taken back after the release, or the flag would stay set and the component would count as
    // hovered for the rest of the test.
    if (smart != nullptr)
        smart->mForcedHover = false;
}

// A copy icon double: records what the selector asks of it.
class TestCopyIcon : public UI::SmartComponent, public JVL::ICopyIcon
{
public:
    // The fields are public so that a test can read what the selector asked for. mStatus works the
    // other way: the test sets it and the selector reads it through GetStatus.
    TestCopyIcon(const std::string& name, int index) : SmartComponent(name), mIndex(index) {}
    std::int32_t GetIndex() const override { return mIndex; }
    void SetPasteMode(bool paste) override { mPaste = paste; }
    void SetIconText(const std::string& text) override { mText = text; }
    void Flash() override { ++mFlashes; }
    void UpdateColours() override { ++mColourUpdates; }
    std::int32_t GetStatus() const override { return mStatus; }
    int mIndex;
    bool mPaste = false;
    std::string mText;
    int mFlashes = 0;
    int mColourUpdates = 0;
    int mStatus = 0;
};

// Adds the one element name testcopyicon to what the base builder can create; every other node
// goes to the base class unchanged.
class BlocksBuilder : public ActionsBuilder
{
public:
    using ActionsBuilder::ActionsBuilder;
    UI::SmartComponent* CreateSpecificComponent(const XmlTools::Node* node, const std::string& title,
                                                bool& buildChildren) override
    {
        if (UI::NameOf(node) != "testcopyicon")
            return ActionsBuilder::CreateSpecificComponent(node, title, buildChildren);
        std::string index;
        JVL::ActionSupport::Attribute(node, "index", index);
        // std::stoi throws on text without a number, so a testcopyicon needs its index attribute.
        // CopySelectorTest numbers the icons from 1.
        return new TestCopyIcon(title, std::stoi(index));
    }
};

// The preset manager of the instrument; its preset changes show among the undo calls.
struct CopyingPresets : FakePresetManager
{
    // std::to_string takes the bool as an int, so loading part 0 is noted as "preset loading 1 0"
    // and its end as "preset loading 0 0". Sharing the list with the undo calls shows whether a
    // preset change falls between the begin and the end of a transaction.
    void SetPresetLoading(bool loading, std::int32_t part) override
    {
        mUndo.mCalls.push_back("preset loading " + std::to_string(loading) + " " + std::to_string(part));
    }
};

// The instrument's voice groups as presets see them: group g's setting is
// parameter 500 + g, named after its part as an instrument with voice parts
// names it ("Voice" + (g + 1) + "_").
class VoiceGroupWrapper : public JVL::IPresetParamWrapper
{
public:
    VoiceGroupWrapper(JVL::IPresetManager* presets, MemoryGenerator& generator)
        : IPresetParamWrapper(presets), mGenerator(generator)
    {}
    // Preset values are keyed by parameter name, not by id, so a setting passes from one group to
    // another only under a renamed key: the 0.7 read as Voice1_Cutoff reaches id 501 when it is
    // filed as Voice2_Cutoff. A parameter whose name the preset lacks goes to its default, 0.5 for
    // these settings.
    void ApplyParamValue(const JVL::PresetData& preset, std::uint32_t id, std::int32_t, std::int32_t) override
    {
        const auto found = preset.mFloatValues.find(GetParamName(id));
        mGenerator.HostSets(id,
                            found != preset.mFloatValues.end() ? found->second : mGenerator.mParams.at(id).mDefault);
    }
    void ReadParamValue(JVL::PresetData& preset, std::uint32_t id, std::int32_t) override
    {
        preset.mFloatValues[GetParamName(id)] = mGenerator.mParams.at(id).mValue;
    }
    std::string GetParamDisplayName(std::uint32_t id) override { return GetParamName(id); }
    std::string GetParamName(std::uint32_t id) override { return mGenerator.mParams.at(id).mName; }
    // The group number behind the id: 502 gives 2. This holds for the setting ids 500 to 503
    // alone.
    std::int32_t GetParamSingleId(std::uint32_t id) override { return static_cast<std::int32_t>(id) - 500; }
    // Appends to the list and keeps what the caller already has in it. The part and the filter are
    // ignored, so each query yields the same four ids.
    void ListParamIds(std::vector<std::uint32_t>& ids, std::uint32_t, std::int32_t,
                      const JVL::PresetParamFilter&) override
    {
        ids.insert(ids.end(), {500, 501, 502, 503});
    }

private:
    // A reference, since values are read from and written to the live instrument and not a copy of
    // it.
    MemoryGenerator& mGenerator;
};

// The instrument: a selector of 4 blocks, family "a" of 3 parameters per
// block from id 10, family "b" of 2 from id 100; a3_z holds data.
struct BlocksFixture
{
    BlocksFixture()
    {
        // The builder is replaced so that testcopyicon is known. The factory rows must be added
        // after that, because they go into the new builder and would be lost with the old one.
        editor.mBuilder = std::make_unique<BlocksBuilder>(&editor.mRoot, editor.mGenerator, &presets);
        editor.mBuilder->AddWidgetFactoryRows(JVL::GetButtonFactoryRows());
        auto& params = editor.mGenerator.mParams;
        // MakeParam takes the name, the value, the default and, for a stepped parameter, the
        // number of steps.
        params[1] = MakeParam("sel", 0.0f, 0.0f, 4);
        params[2] = MakeParam("sel5", 0.0f, 0.0f, 5);
        const char* names[] = {"x", "y", "z"};
        // k counts blocks from 0 while the names count from 1. The a ids are 10 + 3k + j, so k =
        // 2, j = 1 is a3_y, id 17, value 0.31, default 0.5. The b ids are 100 + 2k + j, so k = 1,
        // j = 1 is b2_y, id 103, value 0.35, default 0.25. No two values within a family are
        // equal, which lets a test tell where each one went.
        for (std::uint32_t k = 0; k < 4; ++k)
        {
            for (std::uint32_t j = 0; j < 3; ++j)
                params[10 + 3 * k + j] = MakeParam("a" + std::to_string(k + 1) + "_" + names[j],
                                                   0.1f * static_cast<float>(k + 1) + 0.01f * j, 0.5f);
            for (std::uint32_t j = 0; j < 2; ++j)
                params[100 + 2 * k + j] =
                    MakeParam("b" + std::to_string(k + 1) + "_" + names[j], 0.2f + 0.1f * k + 0.05f * j, 0.25f);
        }
        // One more block start follows each family at the next regular id: 10 + 3 * 4 = 22 and 100
        // + 2 * 4 = 108. The selector case with start-value 2 relies on them, as its four steps
        // name the blocks 2 to 5.
        params[22] = MakeParam("a5_x", 0.0f, 0.0f);
        params[108] = MakeParam("b5_x", 0.0f, 0.0f);
        // Turns a3_z into a parameter of 4 data bytes, so block 2 has one member that cannot trade
        // with the float at the same place in the other blocks.
        params[18].mDataSize = 4;
        params[18].mData = {1, 2, 3, 4};
    }
    float V(std::uint32_t id) { return editor.Value(id); }
    // Declared before the editor because the editor's builder is given a pointer to it. Members
    // are constructed in this order and destroyed in reverse, so the preset manager exists for the
    // editor's whole life.
    CopyingPresets presets;
    Editor editor;
};

// TestBody is pure virtual in the test framework. The empty one makes the fixture a concrete
// class, and each TEST_F overrides it with its own body.
struct BlocksTest : testing::Test, BlocksFixture
{
    void TestBody() override {}
};
} // namespace

// ---- Parameter block selector --------------------------------------------------------------------

namespace
{
// Initial bindings: FA to a1_y (11), FB to b1_y (101), G1 to a1_z (12), G2 to the selector
// parameter itself (1). Group and Skip are plain containers without a parameter, and G2 sits one
// level deeper so that excluding Skip can be seen to cover what is inside it.
const char* kFaders = R"(<fader x="0" y="0" w="10" h="40" title="FA" param="a1_y"/>
    <fader x="10" y="0" w="10" h="40" title="FB" param="b1_y"/>
    <smartcomponent x="20" y="0" w="40" h="40" title="Group">
      <fader x="0" y="0" w="10" h="40" title="G1" param="a1_z"/>
      <smartcomponent x="10" y="0" w="20" h="40" title="Skip"><fader x="0" y="0" w="10" h="40" title="G2" param="sel"/></smartcomponent>
    </smartcomponent>)";

std::uint32_t Bound(Editor& editor, const std::string& title)
{
    // The cast to a reference throws for a component that has no parameter binding, so a wrong
    // title or element fails the test at once. Index 0 is the first parameter the view is bound
    // to.
    return dynamic_cast<UI::IViewControlled&>(*editor.Component(title)).GetParamIdFromIdx(0);
}
} // namespace

TEST_F(BlocksTest, SelectorRebindsEveryFamilyByItsOwnSize)
{
    // A view keeps its offset within the block and moves by whole blocks of its own family. FA has
    // offset 1 in blocks of 3, so step 2 gives 10 + 3 * 2 + 1 = 17; FB has offset 1 in blocks of
    // 2, so it gives 100 + 2 * 2 + 1 = 105. With max-block 2, step 2 is past the last block and
    // both stay at 11 and 101. With param-first-item-none, step 0 selects nothing and step v means
    // block v - 1, so 0.75 (step 3) is again block 2.
    struct Case
    {
        const char* attributes;
        // Must be the id of the parameter named in the attributes: 1 for sel, 2 for sel5.
        std::uint32_t selectorId;
        float value;
        std::uint32_t a;
        std::uint32_t b;
    };
    // sel has 4 values: step v is at v / 3; sel5 has 5 (steps of 0.25).
    const Case cases[] = {
        {R"(param="sel")", 1, 2.0f / 3.0f, 17, 105},
        {R"(param="sel")", 1, 1.0f, 20, 107},
        {R"(param="sel" max-block="2")", 1, 2.0f / 3.0f, 11, 101},
        {R"(param="sel" max-block="3")", 1, 2.0f / 3.0f, 17, 105},
        {R"(param="sel5" param-first-item-none="1")", 2, 0.0f, 11, 101},
        {R"(param="sel5" param-first-item-none="1")", 2, 0.75f, 17, 105},
        {R"(param="sel5" param-first-item-none="1")", 2, 0.25f, 11, 101},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.attributes) + " value " + std::to_string(c.value));
        // Each case gets an instrument and an editor of its own, so bindings moved by one case
        // cannot make the next one pass.
        BlocksFixture fresh;
        Editor& e = fresh.editor;
        ASSERT_TRUE(e.Build(kFaders, std::string(R"(<param_block_selector title="S" )") + c.attributes +
                                         R"( block-start-param="aBLOCK_IDX_x" block-start-param="bBLOCK_IDX_x">
                <smartcomponent title="FA"/><smartcomponent title="FB"/></param_block_selector>)"))
            << e.Error();
        // The selector is driven from the host side, so the views must follow a parameter change
        // that did not start in the GUI.
        e.HostSets(c.selectorId, c.value);
        EXPECT_EQ(Bound(e, "FA"), c.a);
        EXPECT_EQ(Bound(e, "FB"), c.b);
    }
}

TEST_F(BlocksTest, SelectorSignalsAndChildrenWithExclusions)
{
    // The target is a container, so include-children makes the selector walk its subtree and skip
    // whatever lies below an excluded title. BlockUpdating alone is wired to the Int slot and
    // BlockUpdated alone to Void, which tells the two apart in the one recorder.
    ASSERT_TRUE(editor.Build(kFaders, R"(<recorder title="R"/>
        <param_block_selector title="S" param="sel" start-value="1" block-start-param="aBLOCK_IDX_x">
          <smartcomponent title="Group" include-children="1" exclude="Skip"/></param_block_selector>
        <connect src="S" signal="BlockUpdating" dest="R" slot="Int"/>
        <connect src="S" signal="BlockUpdated" dest="R" slot="Void"/>)"))
        << editor.Error();
    // Step 1 of sel: G1 goes from 12 to 12 + 3 = 15. BlockUpdating arrives twice, with 1 and then
    // 0, and BlockUpdated comes last.
    editor.HostSets(1, 1.0f / 3.0f);
    EXPECT_EQ(Bound(editor, "G1"), 15u);
    EXPECT_EQ(Bound(editor, "G2"), 1u) << "an excluded subtree is not rebound";
    EXPECT_EQ(editor.Rec("R").mCalls, Lines({"Int(1)", "Int(0)", "Void()"}));
    editor.Rec("R").mCalls.clear();
    // 0.34 * 3 = 1.02 still rounds to step 1. The parameter value did change, so the selector has
    // to compare blocks and not raw values to stay quiet.
    editor.HostSets(1, 0.34f);
    EXPECT_TRUE(editor.Rec("R").mCalls.empty()) << "the current block again emits nothing";
    // Going back gives 12 again, so the offset is still right after an earlier rebinding.
    editor.HostSets(1, 0.0f);
    EXPECT_EQ(Bound(editor, "G1"), 12u);
}

TEST_F(BlocksTest, ATargetDeletedFirstIsForgotten)
{
    ASSERT_TRUE(editor.Build(kFaders, R"(<param_block_selector title="S" param="sel" block-start-param="aBLOCK_IDX_x"
        block-start-param="bBLOCK_IDX_x"><smartcomponent title="FA"/><smartcomponent title="FB"/></param_block_selector>)"))
        << editor.Error();
    // The child has to be deleted through its parent, which is why the parent is looked up first.
    UI::SmartComponent* fa = editor.Component("FA");
    auto* parent = dynamic_cast<UI::SmartComponent*>(fa->getParentComponent());
    ASSERT_NE(parent, nullptr);
    parent->DeleteSmartChild(fa);
    // The block change comes after the deletion. A selector that still held FA would now rebind a
    // destroyed component.
    editor.HostSets(1, 1.0f);
    EXPECT_EQ(Bound(editor, "FB"), 107u);
    // The target list itself has shrunk from two to one; FA has been removed and not merely passed
    // over.
    EXPECT_EQ(Inside(*editor.Find<JVL::ParamBlockSelector>("S")).GetTargets().size(), 1u);
}

TEST_F(BlocksTest, SelectorErrors)
{
    // Each case completes this opening tag with its own attributes and children.
    const std::string start = R"(<param_block_selector title="S" param="sel" )";
    // The second string is a part of the error expected. For nBLOCK_IDX neither n1 nor n2 exists,
    // and that is reported as a matter of order. FB fails for the a family because its id 101 is
    // not in 10 to 12. The last case overlaps because the block from a1_x covers 10 to 12 while
    // the one from a1_y already begins at 11.
    const std::pair<std::string, std::string> cases[] = {
        {start + R"(block-start-param="a1_x"/>)", "S: block-start-param attribute MUST contain the BLOCK_IDX macro."},
        {start + R"(block-start-param="aBLOCK_IDX_BLOCK_IDX"/>)", "macro ONLY ONCE."},
        {start + R"(start-value="2" block-start-param="aBLOCK_IDX_x" block-start-param="bBLOCK_IDX_x"/>)", ""},
        {start + "/>", "S: param_block_selector needs at least one block-start-param attribute."},
        {start + R"(block-start-param="nBLOCK_IDX"/>)", "S: bad parameter. 'n1' is greater than 'n2'"},
        {start + R"(block-start-param="aBLOCK_IDX_x"><smartcomponent title="FB"/></param_block_selector>)",
         "ParamBlockSelector 'S': Bad parameter in target \"FB\":\n  Got param b1_y (id 101).\n  But expected a param "
         "between a1_x (id 10) and a2_x (id 13).\n  You might want to add \"FB\""},
        // The kind of the component is checked before its exclusions.
        {start +
             R"(block-start-param="aBLOCK_IDX_x"><smartcomponent title="Group" exclude="Skip"/></param_block_selector>)",
         "S: if include-children is false, smartcomponent \"Group\" must be a IViewControlled."},
        {start + R"(block-start-param="aBLOCK_IDX_x"><smartcomponent title="FA" exclude="x"/></param_block_selector>)",
         "S: exclude is accepted only if include-children is true"},
        {start + R"(block-start-param="aBLOCK_IDX_x"><smartcomponent title="Group"/></param_block_selector>)",
         "S: if include-children is false, smartcomponent \"Group\" must be a IViewControlled."},
        {start + R"(block-start-param="aBLOCK_IDX_x"><action title="Nope"/></param_block_selector>)",
         "S: action Nope not found."},
        {start +
             R"(block-start-param="aBLOCK_IDX_x" block-start-param="aBLOCK_IDX_y"><smartcomponent title="FA"/></param_block_selector>)",
         "can't overlap"},
    };
    for (const auto& [actions, message] : cases)
    {
        BlocksFixture fresh;
        const bool built = fresh.editor.Build(kFaders, actions);
        // A case without a message is one that must build.
        if (message.empty())
        {
            EXPECT_TRUE(built) << actions << fresh.editor.Error();
            continue;
        }
        EXPECT_FALSE(built) << actions;
        // Only a part is compared, so the text around the message may change without breaking the
        // case.
        EXPECT_NE(fresh.editor.Error().find(message), std::string::npos) << fresh.editor.Error();
    }
}

TEST_F(BlocksTest, TheSelectorErrorListsEveryBlockOnALineOfItsOwn)
{
    // G2 is bound to the selector parameter, which lies in no block.
    const std::string a = "between a1_x (id 10) and a2_x (id 13).\n";
    const std::string b = "between b1_x (id 100) and b2_x (id 102).\n";
    // The upper bound is the start of the next block and so lies outside the block: b1_y to b2_y
    // is 101 to 103, a size of 2. The b blocks of the third case share id 101, but G2 has id 1 and
    // lies in none of them, so the error expected is still the one about the target.
    const std::string by = "between b1_y (id 101) and b2_y (id 103).\n";
    const std::pair<std::string, std::string> cases[] = {
        {R"(block-start-param="aBLOCK_IDX_x")", a},
        {R"(block-start-param="aBLOCK_IDX_x" block-start-param="bBLOCK_IDX_x")", a + "  or " + b},
        {R"(block-start-param="aBLOCK_IDX_x" block-start-param="bBLOCK_IDX_x" block-start-param="bBLOCK_IDX_y")",
         a + "  or " + b + "  or " + by},
    };
    for (const auto& [blocks, list] : cases)
    {
        SCOPED_TRACE(blocks);
        BlocksFixture fresh;
        EXPECT_FALSE(fresh.editor.Build(kFaders, R"(<param_block_selector title="S" param="sel" )" + blocks +
                                                     R"(><smartcomponent title="G2"/></param_block_selector>)"));
        // The comparison runs from the first line of the message to the closing advice, so a line
        // lost, repeated or out of order among the blocks fails it.
        EXPECT_NE(fresh.editor.Error().find("ParamBlockSelector 'S': Bad parameter in target \"G2\":\n  Got param "
                                            "sel (id 1).\n  But expected a param " +
                                            list +
                                            "  You might want to add \"G2\" to the exclude list, or check the "
                                            "block-start-param attributes.\n"),
                  std::string::npos)
            << fresh.editor.Error();
    }
}

// ---- Parameter block modifier --------------------------------------------------------------------

namespace
{
// One run of the modifier. extra holds either attributes for the opening tag or child elements,
// told apart by a leading "<"; expected pairs parameter ids with their values after act; undo is
// the full list of undo calls.
struct ModifierCase
{
    const char* name;
    std::string extra;
    std::function<void(Editor&)> act;
    std::vector<std::pair<std::uint32_t, float>> expected;
    Lines undo;
};
} // namespace

TEST_F(BlocksTest, ModifierOperationsAreOneTransactionEach)
{
    using Ops = std::function<void(Editor&)>;
    // The returned function captures by value, as it runs long after call2 has returned. Keeping
    // only the pointer for slot works because the callers pass string literals.
    const auto call2 = [](const char* slot, int a, int b) -> Ops {
        return [=](Editor& e) { e.Call<void(int, int)>("M", slot, a, b); };
    };
    // Block numbers in the calls count from 0. Copying 0 to 2 takes 10 to 16, 11 to 17 and 101 to
    // 105, and the source keeps its values. Ignoring the y member leaves 17 at 0.31. A cut with
    // the same ignore leaves 14 at 0.21 but still resets 11 to its default 0.5: the ignore list
    // guards the destination and not the reset. Swapping 1 and 3 trades 13 (0.2) with 19 (0.4) and
    // 103 (0.35) with 107 (0.55).
    const ModifierCase cases[] = {
        {"copy",
         "",
         call2("CopyPasteBlock", 0, 2),
         {{16, 0.1f}, {17, 0.11f}, {105, 0.25f}, {10, 0.1f}},
         {"begin M: copy block 0 to 2 newest-first", "end 0"}},
        {"copy with ignore",
         R"(<copy_ignore block-start-param="aBLOCK_IDX_x"><multiple_params param="aBLOCK_IDX_y"/></copy_ignore>)",
         call2("CopyPasteBlock", 0, 2),
         {{16, 0.1f}, {17, 0.31f}},
         {"begin M: copy block 0 to 2 newest-first", "end 0"}},
        {"cut resets the source, ignored ones too",
         R"(<copy_ignore block-start-param="aBLOCK_IDX_x"><multiple_params param="aBLOCK_IDX_y"/></copy_ignore>)",
         call2("CutPasteBlock", 0, 1),
         {{13, 0.1f}, {14, 0.21f}, {10, 0.5f}, {11, 0.5f}, {12, 0.5f}, {100, 0.25f}, {102, 0.2f}},
         {"begin M: cut block 0 to 1 newest-first", "end 0"}},
        {"swap",
         "",
         call2("SwapBlock", 1, 3),
         {{13, 0.4f}, {19, 0.2f}, {15, 0.42f}, {21, 0.22f}, {103, 0.55f}, {107, 0.35f}},
         {"begin M: swap block 1 and 3 newest-first", "end 0"}},
        {"swap twice",
         "",
         [](Editor& e) {
             // The second swap brings the first values back, yet it is a transaction of its own:
             // two are recorded and none is merged or dropped.
             e.Call<void(int, int)>("M", "SwapBlock", 0, 1);
             e.Call<void(int, int)>("M", "SwapBlock", 0, 1);
         },
         {{10, 0.1f}, {13, 0.2f}, {100, 0.2f}, {102, 0.3f}},
         {"begin M: swap block 0 and 1 newest-first", "end 0", "begin M: swap block 0 and 1 newest-first", "end 0"}},
        {"reset",
         "",
         [](Editor& e) { e.Call<void(int)>("M", "ResetBlock", 3); },
         {{19, 0.5f}, {20, 0.5f}, {21, 0.5f}, {106, 0.25f}, {18, 0.32f}},
         {"begin M: reset block 3 newest-first", "end 0"}},
        {"reset and cut leave a parameter that is not resetable",
         "",
         [](Editor& e) {
             // Id 19 keeps its 0.4 through the reset of block 3. In the cut, 11 still gives its
             // 0.11 to 14 but is not reset, while its neighbours 10 and 12 go to 0.5. The flag
             // bars the reset only, not the paste.
             e.mGenerator.mParams.at(19).mResettable = false;
             e.mGenerator.mParams.at(11).mResettable = false;
             e.Call<void(int)>("M", "ResetBlock", 3);
             e.Call<void(int, int)>("M", "CutPasteBlock", 0, 1);
         },
         {{19, 0.4f}, {20, 0.5f}, {21, 0.5f}, {13, 0.1f}, {14, 0.11f}, {10, 0.5f}, {11, 0.11f}, {12, 0.5f}},
         {"begin M: reset block 3 newest-first", "end 0", "begin M: cut block 0 to 1 newest-first", "end 0"}},
        {"block-size 1",
         R"(block-size="1")",
         call2("CopyPasteBlock", 0, 1),
         {{13, 0.1f}, {14, 0.21f}, {102, 0.2f}, {103, 0.35f}},
         {"begin M: copy block 0 to 1 newest-first", "end 0"}},
        {"out of range and equal numbers change nothing",
         "",
         [](Editor& e) {
             // Valid numbers are 0 to 3, so 5, -1 and 4 are out of range, and swapping 2 with
             // itself has nothing to do. The expected undo list has no entries: the numbers are
             // checked before a transaction is begun.
             e.Call<void(int, int)>("M", "CopyPasteBlock", 0, 5);
             e.Call<void(int, int)>("M", "SwapBlock", 2, 2);
             e.Call<void(int, int)>("M", "CutPasteBlock", -1, 0);
             e.Call<void(int)>("M", "ResetBlock", 4);
         },
         {{10, 0.1f}, {13, 0.2f}},
         {}},
    };
    for (const ModifierCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        BlocksFixture fresh;
        Editor& e = fresh.editor;
        // a3_z becomes a plain value again, so that all members of family a are of one kind.
        // Otherwise copies into block 2 would leave it out, and the value 0.32 that the reset case
        // reads could not be relied on.
        e.mGenerator.mParams[18].mDataSize = 0;
        // rfind with position 0 looks at the start of the string alone, so this asks whether extra
        // begins with "<". Such text goes between the tags; anything else goes into the opening
        // tag.
        const std::string extra = c.extra.rfind("<", 0) == 0 ? "" : c.extra;
        const std::string children = c.extra.rfind("<", 0) == 0 ? c.extra : "";
        ASSERT_TRUE(e.Build("", R"(<param_block_modifier title="M" max-block="4" block-start-param="aBLOCK_IDX_x" )"
                                R"(block-start-param="bBLOCK_IDX_x" )" +
                                    extra + ">" + children + "</param_block_modifier>"))
            << e.Error();
        c.act(e);
        for (const auto& [id, value] : c.expected)
            EXPECT_FLOAT_EQ(fresh.V(id), value) << "id " << id;
        // The whole list is compared, so an extra or unclosed transaction fails the case even when
        // every value is right.
        EXPECT_EQ(fresh.presets.mUndo.mCalls, c.undo);
    }
}

TEST_F(BlocksTest, ModifierEditsAreGesturesAndSignalsWrapPastesAndSwaps)
{
    ASSERT_TRUE(editor.Build("", R"~(<recorder title="R"/>
        <param_block_modifier title="M" max-block="4" block-start-param="bBLOCK_IDX_x"/>
        <connect src="M" signal="BeforePaste" dest="R" slot="Void"/>
        <connect src="M" signal="AfterSwap" dest="R" slot="Int(7)"/>)~"))
        << editor.Error();
    // Drops whatever building the GUI may have recorded, so the list starts with the paste.
    editor.mGenerator.mCalls.clear();
    editor.Call<void(int, int)>("M", "CopyPasteBlock", 1, 0);
    // Taken before the swap, which would add its own edits to the same list. Each parameter has
    // its own begin, value and end, finished before the next one begins: 102 and 103 of block 1
    // are written to 100 and 101 as 0.3 and 0.35.
    const Lines edits(editor.mGenerator.mCalls.begin(), editor.mGenerator.mCalls.end());
    EXPECT_EQ(edits, Lines({"begin 100", "value 100 0.3", "end 100", "begin 101", "value 101 0.35", "end 101"}));
    editor.Call<void(int, int)>("M", "SwapBlock", 1, 0);
    // One call from each signal: the copy does not fire AfterSwap and the swap does not fire
    // BeforePaste. The 7 is a constant in the connection, not an argument of the signal.
    EXPECT_EQ(editor.Rec("R").mCalls, Lines({"Void()", "Int(7)"}));
}

TEST_F(BlocksTest, APartnerOfAnotherKindIsLeftAndReported)
{
    // a3_z holds bytes while a1_z and a4_z hold values: a copy or swap between
    // those blocks moves what both have and logs the rest. A stepped value and
    // a continuous one are of one kind.
    editor.mGenerator.mParams[13].mItems = 5; // a2_x
    ASSERT_TRUE(editor.Build("", R"(<param_block_modifier title="M" max-block="4" block-start-param="aBLOCK_IDX_x"/>)"))
        << editor.Error();
    auto* modifier = editor.Find<JVL::ParamBlockModifier>("M");
    // Listens from here on, so the report of the copy below is counted.
    GraphicsTest::ChannelLog log("gui");
    editor.Call<void(int, int)>("M", "CopyPasteBlock", 0, 2);
    // The two float members are copied in spite of the mismatch at the third: one bad pair does
    // not stop the rest of the block.
    EXPECT_FLOAT_EQ(V(16), 0.1f);
    EXPECT_FLOAT_EQ(V(17), 0.11f);
    EXPECT_EQ(editor.mGenerator.mParams[18].mData, (std::vector<std::uint8_t>{1, 2, 3, 4}));
    // The list names the source side: 12 is a1_z, whose partner 18 holds bytes.
    EXPECT_EQ(Inside(*modifier).GetLastSkipped(), (std::vector<std::uint32_t>{12}));
    EXPECT_EQ(log.Count("M: copy block 0 to block 2 left 1 parameters whose partner is of another kind: 12"), 1);
    editor.Call<void(int, int)>("M", "SwapBlock", 2, 3);
    // 19 receives the 0.1 that the copy above had put into 16, and 17 receives the 0.41 of a4_y.
    // For a swap the skipped id is that of the first block named, hence 18 and not 21.
    EXPECT_FLOAT_EQ(V(19), 0.1f);
    EXPECT_FLOAT_EQ(V(17), 0.41f);
    EXPECT_EQ(Inside(*modifier).GetLastSkipped(), (std::vector<std::uint32_t>{18}));
    // Between two blocks of the same kinds nothing is left, stepped or not.
    editor.Call<void(int, int)>("M", "CopyPasteBlock", 0, 1);
    // The list describes the last operation only: the 18 left by the swap is gone after a copy
    // that skips nothing.
    EXPECT_TRUE(Inside(*modifier).GetLastSkipped().empty());
    EXPECT_FLOAT_EQ(V(13), 0.1f) << "the continuous value onto the stepped one";
    // GetSignal fills the entry when it knows the name; false means that no such signal can be
    // connected.
    UI::SignalSlotEntry entry;
    EXPECT_FALSE(modifier->GetSignal("PasteIncomplete", entry)) << "no signal of its own for it";
}

TEST_F(BlocksTest, AlphabeticalBlockNames)
{
    auto& params = editor.mGenerator.mParams;
    // Ids 500 to 505 become cA0, cA1, cB0, cB1, cC0 and cC1, with 0.1, 0.2 and 0.3 as the values
    // of the three blocks.
    for (std::uint32_t k = 0; k < 3; ++k)
        for (std::uint32_t j = 0; j < 2; ++j)
            params[500 + 2 * k + j] =
                MakeParam("c" + std::string(1, static_cast<char>('A' + k)) + std::to_string(j), 0.1f * (k + 1), 0.0f);
    ASSERT_TRUE(editor.Build(
        "",
        R"(<param_block_modifier title="M" max-block="3" use-alphabetical-index="1" block-start-param="cBLOCK_IDX0"/>)"))
        << editor.Error();
    // With the alphabetical index the macro yields cA0 (500) and cB0 (502), so a block has 2
    // members and block 2 starts at 504. 502 keeps its 0.2, which shows that the letter between
    // source and destination was stepped over.
    editor.Call<void(int, int)>("M", "CopyPasteBlock", 0, 2);
    EXPECT_FLOAT_EQ(V(504), 0.1f);
    EXPECT_FLOAT_EQ(V(505), 0.1f);
    EXPECT_FLOAT_EQ(V(502), 0.2f);
}

TEST_F(BlocksTest, ModifierErrors)
{
    const std::string start = R"(<param_block_modifier title="M" )";
    // An a block holds 3 members, so block-size 4 is refused. A start-value of 5 needs a5_x and
    // a6_x to measure a block: the first exists as id 22, the second does not. In the alphabetical
    // case the names begin at A although start-value is 2. An ignore entry needs a start with the
    // macro and at least one parameter under it.
    const std::pair<std::string, std::string> cases[] = {
        {start + R"(max-block="4" block-start-param="aBLOCK_IDX_x" block-size="4"/>)",
         "M: param_block_selector block-size is greater than the size of the block"},
        {start + R"(block-start-param="aBLOCK_IDX_x"/>)", "max-block"},
        {start +
             R"(max-block="4" block-start-param="aBLOCK_IDX_x"><copy_ignore block-start-param="b"/></param_block_modifier>)",
         "b is not a valid param name"},
        {start +
             R"(max-block="4" block-start-param="aBLOCK_IDX_x"><swap_ignore block-start-param="aBLOCK_IDX_x"/></param_block_modifier>)",
         "No parameters found to add to the list of parameters to ignore"},
        {start + R"(max-block="4" block-start-param="aBLOCK_IDX_y" start-value="2" use-alphabetical-index="1"/>)",
         "M: bad parameter. 'aA_y' is greater than 'aB_y'"},
        {start + R"(max-block="4" block-start-param="aBLOCK_IDX_x" start-value="5"/>)",
         "M: unknown parameter 'a6_x' in block-start-param"},
        {start + R"(max-block="100000" block-start-param="aBLOCK_IDX_x"/>)", "M: too many block parameters"},
    };
    for (const auto& [actions, message] : cases)
    {
        BlocksFixture fresh;
        EXPECT_FALSE(fresh.editor.Build("", actions)) << actions;
        EXPECT_NE(fresh.editor.Error().find(message), std::string::npos) << fresh.editor.Error();
    }
}

// ---- Copy selector -----------------------------------------------------------------------------

namespace
{
// Parameters in the order the selector expects: the index (200) with step 0 for no icon and step i
// for icon i, then a flag per icon (201 to 204), then a second set of flags (205 to 208) that
// marks the items of a multiple selection.
struct CopySelectorTest : BlocksTest
{
    CopySelectorTest()
    {
        auto& params = editor.mGenerator.mParams;
        params[200] = MakeParam("index", 0.0f, 0.0f, 5);
        for (std::uint32_t i = 1; i <= 8; ++i)
            params[200 + i] = MakeParam("p" + std::to_string(i), 0.0f, 0.0f);
    }
    void Build(const std::string& attributes)
    {
        std::string components;
        // The order of the multiple_params elements gives each parameter its role, so the index
        // must come first and p1 to p8 must follow in sequence.
        std::string actions = R"(<recorder title="R"/><copyselector title="C" nb-components="4" )" + attributes +
                              R"( copy-text="copy" copied-text="copied" paste-text="paste">)";
        actions += R"(<multiple_params param="index"/>)";
        for (int i = 1; i <= 8; ++i)
            actions += "<multiple_params param=\"p" + std::to_string(i) + "\"/>";
        for (int i = 1; i <= 4; ++i)
        {
            components += "<testcopyicon x=\"0\" y=\"0\" w=\"10\" h=\"10\" title=\"I" + std::to_string(i) +
                          "\" index=\"" + std::to_string(i) + "\"/>";
            actions += "<component name=\"I" + std::to_string(i) + "\"/>";
        }
        // TrigCopy is noted as Int(1) and TrigPaste as Int(2). Nothing here carries out the paste,
        // so a test calls PasteDone itself.
        actions += R"~(</copyselector><connect src="C" signal="TrigCopy" dest="R" slot="Int(1)"/>
            <connect src="C" signal="TrigPaste" dest="R" slot="Int(2)"/>)~";
        // An ASSERT in a helper leaves the helper only. After a failed build the calling test goes
        // on and reports further failures.
        ASSERT_TRUE(editor.Build(components, actions)) << editor.Error();
    }
    // i counts from 1, like the titles and the index attributes.
    TestCopyIcon& Icon(int i) { return dynamic_cast<TestCopyIcon&>(*editor.Component("I" + std::to_string(i))); }
};
} // namespace

TEST_F(CopySelectorTest, TwoClicksCopyThenPasteInOneTransaction)
{
    Build(R"(transaction_name="Paste @ from @")");
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(Icon(i).mColourUpdates, 1) << "each icon takes its status colours once registered";
    // The first click picks the source: index 3 of 4 steps is 0.75 and the flag p3 is set. The
    // other icons turn into paste targets.
    Click(Icon(3));
    EXPECT_FLOAT_EQ(V(200), 0.75f);
    EXPECT_FLOAT_EQ(V(203), 1.0f);
    EXPECT_FLOAT_EQ(V(201), 0.0f);
    EXPECT_EQ(Icon(3).mText, "copied");
    EXPECT_EQ(Icon(1).mText, "paste");
    EXPECT_TRUE(Icon(1).mPaste);
    EXPECT_EQ(Icon(3).mFlashes, 1);
    // The second click picks the destination and begins the transaction, with the 4 put into its
    // name. It stays open, because the paste is done by whoever listens to TrigPaste.
    Click(Icon(4));
    EXPECT_EQ(editor.Rec("R").mCalls, Lines({"Int(1)", "Int(2)"}));
    EXPECT_EQ(presets.mUndo.mCalls, Lines({"begin Paste 4 from @ newest-first"}));
    // PasteDone ends the transaction, flashes the destination and puts every checked icon back to
    // its copy state.
    editor.Call<void()>("C", "PasteDone");
    EXPECT_EQ(presets.mUndo.mCalls, Lines({"begin Paste 4 from @ newest-first", "end 0"}));
    EXPECT_EQ(Icon(4).mFlashes, 1);
    EXPECT_FLOAT_EQ(V(200), 0.0f) << "the selection returns to index 0";
    EXPECT_EQ(Icon(4).mText, "copy");
    EXPECT_FALSE(Icon(4).mPaste);
}

TEST_F(CopySelectorTest, MultiSelectionHighlightsAndFlashesTheSelectedItems)
{
    Build(R"(reset-to-first-index="0" show-on-copy="1")");
    // Set before the first click, as a multiple selection made elsewhere: item i has the id 204 +
    // i.
    editor.HostSets(206, 1.0f); // item 2
    editor.HostSets(208, 1.0f); // item 4
    // Status 3 is checked against the default 0 of icon 3: with show-on-copy, the first stays
    // visible and the second is hidden.
    Icon(1).mStatus = 3;
    Click(Icon(1));
    Click(Icon(2));
    // The flags follow the selected items 2 and 4 and not the icon clicked as source, so 201 is
    // back at 0. Without a transaction_name the transaction takes the title C.
    EXPECT_FLOAT_EQ(V(202), 1.0f);
    EXPECT_FLOAT_EQ(V(204), 1.0f);
    EXPECT_FLOAT_EQ(V(201), 0.0f);
    EXPECT_EQ(presets.mUndo.mCalls, Lines({"begin C newest-first"}));
    editor.Call<void()>("C", "PasteDone");
    EXPECT_EQ(Icon(2).mFlashes, 1);
    EXPECT_EQ(Icon(4).mFlashes, 1);
    EXPECT_TRUE(Icon(1).isVisible()) << "status 3 stays shown";
    EXPECT_FALSE(Icon(3).isVisible());
    // With reset-to-first-index off, the index stays at icon 2, which is 2 / 4 = 0.5.
    EXPECT_FLOAT_EQ(V(200), 0.5f) << "the index keeps the destination";
}

TEST_F(CopySelectorTest, ASecondDestinationBeforeThePasteEndsKeepsOneTransaction)
{
    Build("");
    Click(Icon(1));
    Click(Icon(2));
    Click(Icon(3));
    // Each destination click fires TrigPaste, but the second finds a transaction already open and
    // begins no other. A second begin would need a second end, and PasteDone is called once.
    EXPECT_EQ(editor.Rec("R").mCalls, Lines({"Int(1)", "Int(2)", "Int(2)"}));
    editor.Call<void()>("C", "PasteDone");
    EXPECT_EQ(presets.mUndo.mCalls, Lines({"begin C newest-first", "end 0"})) << "no transaction is left open";
}

TEST_F(CopySelectorTest, TooManyParametersAreRefused)
{
    // The limit is the index plus two flags for each component: 1 + 2 * 1 = 3 here, and 9 for the
    // four icons of the other tests.
    EXPECT_FALSE(editor.Build("", R"(<copyselector title="C" nb-components="1">
        <multiple_params param="index"/><multiple_params param="p1"/><multiple_params param="p2"/>
        <multiple_params param="p3"/></copyselector>)"));
    EXPECT_NE(editor.Error().find("needs 1 to 3 parameters, got 4"), std::string::npos) << editor.Error();
}

// ---- Group dispatcher --------------------------------------------------------------------------

namespace
{
struct GroupDispatcherTest : BlocksTest
{
    GroupDispatcherTest()
    {
        // Five steps: step 0 is no group and steps 1 to 4 are the groups, so 0.25 is group 1, 0.5
        // is group 2 and 0.75 is group 3.
        for (std::uint32_t i = 0; i < 3; ++i)
            editor.mGenerator.mParams[300 + i] = MakeParam("node" + std::to_string(i), 0.0f, 0.0f, 5);
        // One step more than a node may have, for the test of the refusal.
        editor.mGenerator.mParams[310] = MakeParam("six", 0.0f, 0.0f, 6);
    }
    // extra: more connections after the dispatcher's own.
    void Build(const std::string& extra = "")
    {
        // Node n0 has two components that share one parameter. The constant 1 in the connection of
        // GroupIsNonEmpty marks its calls: "IntInt(2,1)" is group 2 not being empty, while
        // "IntInt(0,2)" is node 0 moving to group 2.
        ASSERT_TRUE(editor.Build(R"(<smartcomponent x="0" y="0" w="10" h="10" title="N0a"/>
            <smartcomponent x="0" y="0" w="10" h="10" title="N0b"/>
            <smartcomponent x="0" y="0" w="10" h="10" title="N1"/><smartcomponent x="0" y="0" w="10" h="10" title="N2"/>)",
                                 R"~(<recorder title="R"/><group_dispatcher title="G">
            <node name="n0" param="node0"><component name="N0a"/><component name="N0b"/></node>
            <node name="n1" param="node1"><component name="N1"/></node>
            <node name="n2" param="node2"><component name="N2"/></node></group_dispatcher>
            <connect src="G" signal="GroupChanged" dest="R" slot="IntInt"/>
            <connect src="G" signal="GroupIsEmpty" dest="R" slot="Int($1)"/>
            <connect src="G" signal="GroupIsNonEmpty" dest="R" slot="IntInt($1, 1)"/>
            <connect src="G" signal="SelectGroup" dest="R" slot="String('select')"/>)~" +
                                     extra))
            << editor.Error();
    }
    UI::SmartComponent& C(const std::string& name) { return *editor.Component(name); }
};
} // namespace

TEST_F(GroupDispatcherTest, ClicksInEditModeSortNodesIntoTheCurrentGroup)
{
    Build();
    // Edit mode and a current group are both set before the click, as together they decide whether
    // a click sorts a node and where to.
    editor.Call<void(int)>("G", "EditModeChanged", 1);
    editor.Call<void(int)>("G", "CurrentGroupNumberChanged", 2);
    EXPECT_TRUE(C("N0a").isEnabled());
    editor.Rec("R").mCalls.clear();
    // A click on one component of the node is enough: the shared parameter goes to 2 / 4 = 0.5 and
    // both components take the colour.
    Click(C("N0b"));
    EXPECT_FLOAT_EQ(V(300), 0.5f);
    EXPECT_EQ(C("N0a").mBorderColour, juce::Colour(0xFFEC9CF9u));
    EXPECT_EQ(C("N0b").mBorderColour, juce::Colour(0xFFEC9CF9u));
    EXPECT_FLOAT_EQ(C("N0a").mBorderDashLength, -1.0f);
    // The change of the node comes first, then the state of each group from 1 to 4 in order, the
    // empty ones included.
    EXPECT_EQ(editor.Rec("R").mCalls, Lines({"IntInt(0,2)", "Int(1)", "IntInt(2,1)", "Int(3)", "Int(4)"}));
    EXPECT_EQ(presets.mUndo.mCalls, Lines({"begin G newest-first", "end 0"}));
    // A click on a node already in the current group takes it out again. The other component is
    // used this time, so the state belongs to the node and not to the component clicked.
    Click(C("N0a"));
    EXPECT_FLOAT_EQ(V(300), 0.0f);
    EXPECT_EQ(C("N0a").mBorderColour, juce::Colour(0xFFFFFFFFu));
    EXPECT_GT(C("N0a").mBorderDashLength, 0.0f);
}

TEST_F(GroupDispatcherTest, ClearingAGroupAndEditModeOff)
{
    Build();
    // Nodes 0 and 2 are put into group 3 and node 1 into group 1, so the clearing has both members
    // to release and one to leave alone.
    editor.HostSets(300, 0.75f);
    editor.HostSets(302, 0.75f);
    editor.HostSets(301, 0.25f);
    editor.Rec("R").mCalls.clear();
    editor.Call<void(int)>("G", "ClearGroupInt", 3);
    EXPECT_FLOAT_EQ(V(300), 0.0f);
    EXPECT_FLOAT_EQ(V(302), 0.0f);
    EXPECT_FLOAT_EQ(V(301), 0.25f);
    const Lines& calls = editor.Rec("R").mCalls;
    ASSERT_GE(calls.size(), 2u);
    // Only the last two calls are compared: the group is reported empty once its nodes are out,
    // and SelectGroup closes the sequence.
    EXPECT_EQ(Lines(calls.end() - 2, calls.end()), Lines({"Int(3)", "String(select)"}));
    editor.Call<void(int)>("G", "EditModeChanged", 0);
    EXPECT_FALSE(C("N1").isEnabled());
    editor.Rec("R").mCalls.clear();
    editor.Call<void(int)>("G", "RefreshGroup", 1);
    editor.Call<void(int)>("G", "RefreshGroup", 3);
    // Group 1 still holds node 1 and is reported; group 3, cleared above, gives no call.
    EXPECT_EQ(editor.Rec("R").mCalls, Lines({"IntInt(1,1)"}));
}

TEST_F(GroupDispatcherTest, ClearingTheCurrentGroupFollowsAGroupChangedOnTheWay)
{
    // The first node cleared makes group 2 the current one.
    Build(R"~(<connect src="G" signal="GroupChanged" dest="G" slot="CurrentGroupNumberChanged(2)"/>)~");
    // Nodes 0 and 2 are in group 1, node 1 is in group 2.
    editor.HostSets(300, 0.25f);
    editor.HostSets(301, 0.5f);
    editor.HostSets(302, 0.25f);
    editor.Call<void(int)>("G", "CurrentGroupNumberChanged", 1);
    editor.Rec("R").mCalls.clear();
    // ClearGroup takes no number and works on the current group. Clearing node 0 emits
    // GroupChanged, whose connection makes group 2 current while the loop still runs, so the loop
    // has to read the current group again for each node.
    editor.Call<void()>("G", "ClearGroup");
    EXPECT_FLOAT_EQ(V(300), 0.0f);
    EXPECT_FLOAT_EQ(V(301), 0.0f) << "the second node is compared with group 2";
    EXPECT_FLOAT_EQ(V(302), 0.25f) << "group 1 is no longer the current one";
    const Lines& calls = editor.Rec("R").mCalls;
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(calls.front(), "IntInt(0,0)");
    EXPECT_NE(std::find(calls.begin(), calls.end(), "IntInt(1,0)"), calls.end());
    EXPECT_EQ(std::find(calls.begin(), calls.end(), "IntInt(2,0)"), calls.end());
    // The closing report names group 2, the current one at the end, and not group 1, with which
    // the call began.
    EXPECT_EQ(Lines(calls.end() - 2, calls.end()), Lines({"Int(2)", "String(select)"}));
    // Node 2 is still counted in group 1, so the counts agree with the parameters after the change
    // on the way.
    EXPECT_EQ(Inside(*editor.Find<JVL::GroupDispatcher>("G")).GetCounts()[1], 1);
}

TEST_F(GroupDispatcherTest, ANodeOfMoreThanFiveValuesIsRefused)
{
    EXPECT_FALSE(editor.Build("", R"(<group_dispatcher title="G"><node name="n" param="six"/></group_dispatcher>)"));
    EXPECT_NE(editor.Error().find("The node n has more than 5 groups"), std::string::npos) << editor.Error();
    // A second instrument, since the first editor has already been through a failed build.
    BlocksFixture fresh;
    EXPECT_FALSE(fresh.editor.Build("", R"(<group_dispatcher title="G"><node name="n"/></group_dispatcher>)"));
    EXPECT_NE(fresh.editor.Error().find("[Group Dispatcher] G : The node n does not have a parameter "),
              std::string::npos)
        << fresh.editor.Error();
}

// ---- Group voice manager -----------------------------------------------------------------------

namespace
{
struct VoiceManagerTest : BlocksTest
{
    VoiceManagerTest()
    {
        // All four parameters have 4 steps, so a value of v / 3 stands for group v, counted from
        // 0, while the item texts show it as v + 1.
        editor.mGenerator.mParams[400] = MakeParam("edited", 0.0f, 0.0f, 4);
        for (std::uint32_t i = 0; i < 3; ++i)
        {
            editor.mGenerator.mParams[401 + i] = MakeParam("vg" + std::to_string(i), 0.0f, 0.0f, 4);
            editor.mGenerator.mParams[401 + i].mItemTexts = {"1", "2", "3", "4"};
        }
        // Group 0 has 0.7 and the others have different values, so a copied setting can be told
        // from an own one.
        const float settings[] = {0.7f, 0.1f, 0.3f, 0.4f};
        for (std::uint32_t g = 0; g < 4; ++g)
            editor.mGenerator.mParams[500 + g] =
                MakeParam("Voice" + std::to_string(g + 1) + "_Cutoff", settings[g], 0.5f);
        presets.SetPresetParamWrapper(std::make_unique<VoiceGroupWrapper>(&presets, editor.mGenerator));
        // A preset of an instrument whose parts are voices.
        JVL::PresetData edited;
        edited.mId.mName = "Pad";
        edited.mId.mInstrumentIndex = 13;
        // Makes this the current preset of part 0 before the GUI is built.
        presets.OnPresetLoaded(edited, 0);
        // The menu is replaced by a function that notes its items and answers at once, so OnClick
        // has handled the choice by the time it returns. The lambda holds this, so it must not
        // stay installed after the fixture is gone.
        JVL::GetActionMenuShower() = [this](const juce::PopupMenu& menu, juce::Component&,
                                            std::function<void(int)> chosen) {
            mMenu.clear();
            for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
            {
                const juce::PopupMenu::Item& item = it.getItem();
                // An item is noted as its id and text, a separator as "--". The heading of the
                // menu carries the id 0.
                mMenu.push_back(item.isSeparator ? "--" : std::to_string(item.itemID) + " " + item.text.toStdString());
            }
            chosen(mAnswer);
        };
    }
    // The shower is shared by the whole program, so the one found at the start is put back for the
    // tests that follow.
    ~VoiceManagerTest() override { JVL::GetActionMenuShower() = mDefault; }
    // box0: more attributes and children of the first voice's combobox.
    void Build(int voices = 4, const std::string& connections = "", const std::string& box0 = "/>")
    {
        std::string components;
        std::string actions = R"(<recorder title="R"/><groupvoicemanager title="V" nb-voices=")" +
                              std::to_string(voices) + R"(" param="edited">)";
        for (int i = 0; i < 3; ++i)
        {
            const std::string n = std::to_string(i);
            // The first box alone gets the extra text, which must close the element itself; the
            // default is the plain "/>".
            components += "<combobox x=\"0\" y=\"0\" w=\"20\" h=\"10\" title=\"Box" + n + "\" param=\"vg" + n + "\"" +
                          (i == 0 ? box0 : "/>") + "<button x=\"0\" y=\"10\" w=\"20\" h=\"10\" title=\"Edit" + n +
                          "\"/>";
            // The order of the children elements numbers the voices: Box0 and Edit0 are voice 0.
            actions += "<children group_component=\"Box" + n + "\" edit_component=\"Edit" + n + "\"/>";
        }
        actions += R"(</groupvoicemanager><connect src="V" signal="CurrentEditedGroupChanged" dest="R" slot="Int"/>)";
        actions += connections;
        ASSERT_TRUE(editor.Build(components, actions)) << editor.Error();
    }
    JVL::Button& Edit(int i) { return dynamic_cast<JVL::Button&>(*editor.Component("Edit" + std::to_string(i))); }
    JVL::GroupVoiceManager& Manager() { return *editor.Find<JVL::GroupVoiceManager>("V"); }
    // Initialised before the constructor body runs, so it holds the earlier shower and not the
    // lambda.
    JVL::ActionMenuShower mDefault = JVL::GetActionMenuShower();
    Lines mMenu;
    // The id the menu will answer with; 0 stands for a menu dismissed without a choice.
    int mAnswer = 0;
};
} // namespace

TEST_F(VoiceManagerTest, CreatingANewGroupTakesTheLowestFreeOne)
{
    // Voice 2 starts in group 2 while voices 0 and 1 share group 0, so group 1 is the lowest one
    // free.
    editor.mGenerator.mParams[403].mValue = 2.0f / 3.0f;
    Build();
    EXPECT_EQ(Inside(Manager()).GetEditedGroup(), 0) << "the first voice's group is edited once the GUI is built";
    EXPECT_TRUE(Edit(0).GetToggleState());
    // An edit button is lit for every voice in the edited group, so those of voices 0 and 1 are
    // lit together.
    EXPECT_TRUE(Edit(1).GetToggleState());
    EXPECT_FALSE(Edit(2).GetToggleState());
    mAnswer = 5;
    // The manager gets the click directly, with the combobox as the component clicked; that tells
    // it which voice the menu is for.
    Manager().OnClick(editor.Component("Box1"), UI::SmartComponent::MakeSyntheticMouseEvent(editor.Component("Box1")));
    // Only groups in use are listed, with id group + 1, so G2 and G4 are left out. The entry for a
    // new group has the id nb-voices + 1 = 5.
    EXPECT_EQ(mMenu, Lines({"0 Assign To", "1 G1", "3 G3", "--", "5 Create New group"}));
    EXPECT_FLOAT_EQ(V(402), 1.0f / 3.0f);
    EXPECT_EQ(Inside(Manager()).GetEditedGroup(), 1);
    EXPECT_TRUE(Edit(1).GetToggleState());
    EXPECT_FALSE(Edit(0).GetToggleState());
    EXPECT_EQ(editor.Rec("R").mCalls.back(), "Int(1)");
    // Group 1 took the edited group's setting, as one preset change undone with the move.
    EXPECT_FLOAT_EQ(V(501), 0.7f);
    EXPECT_FLOAT_EQ(V(500), 0.7f);
    EXPECT_FLOAT_EQ(V(502), 0.3f);
    EXPECT_FLOAT_EQ(V(503), 0.4f);
    // Both preset calls lie between the begin and the end, so one undo takes back the move and the
    // copied setting together.
    EXPECT_EQ(presets.mUndo.mCalls,
              Lines({"begin V_Listener newest-first", "preset loading 1 0", "preset loading 0 0", "end 0"}));
}

TEST_F(VoiceManagerTest, ANewGroupOfAnInstrumentWithoutPartNamesKeepsItsSettings)
{
    JVL::PresetData edited;
    edited.mId.mName = "Lead";
    // Replaces the preset of the fixture by one whose instrument does not name its parameters
    // after parts.
    edited.mId.mInstrumentIndex = JVL::OwnInstrumentIndex;
    presets.OnPresetLoaded(edited, 0);
    editor.mGenerator.mParams[403].mValue = 2.0f / 3.0f;
    Build();
    mAnswer = 5;
    Manager().OnClick(editor.Component("Box1"), UI::SmartComponent::MakeSyntheticMouseEvent(editor.Component("Box1")));
    // Nothing to copy: the voice still moves, and group 1 keeps its own setting.
    EXPECT_FLOAT_EQ(V(402), 1.0f / 3.0f);
    EXPECT_EQ(Inside(Manager()).GetEditedGroup(), 1);
    EXPECT_FLOAT_EQ(V(501), 0.1f);
    // No preset change is noted, but the move of the voice still has its transaction.
    EXPECT_EQ(presets.mUndo.mCalls, Lines({"begin V_Listener newest-first", "end 0"}));
}

TEST_F(VoiceManagerTest, APresetManagerWithoutItsWrapperLeavesTheVoiceInItsGroup)
{
    // Taken away before the build, so the manager has nothing to copy the settings with when the
    // new group is asked for.
    presets.SetPresetParamWrapper(nullptr);
    editor.mGenerator.mParams[403].mValue = 2.0f / 3.0f;
    Build();
    editor.Rec("R").mCalls.clear();
    mAnswer = 5;
    // The error is logged in place of ending the editor from the menu's answer.
    Manager().OnClick(editor.Component("Box1"), UI::SmartComponent::MakeSyntheticMouseEvent(editor.Component("Box1")));
    // The failure comes before the voice is moved: its parameter, the edited group, the lit
    // buttons and the listeners all stay as they were.
    EXPECT_FLOAT_EQ(V(402), 0.0f);
    EXPECT_FLOAT_EQ(V(501), 0.1f);
    EXPECT_EQ(Inside(Manager()).GetEditedGroup(), 0);
    EXPECT_TRUE(Edit(1).GetToggleState());
    EXPECT_TRUE(editor.Rec("R").mCalls.empty());
}

TEST_F(VoiceManagerTest, AVoiceWithAGroupOutOfRangeIsInNoGroup)
{
    // Group 4 of 4 steps with three voices: no group that can be edited.
    editor.mGenerator.mParams[403].mValue = 1.0f;
    // With three voices the groups are 0 to 2, and the value 1.0 is step 3. The voice belongs to
    // none of them, so its button stays dark while group 0 is edited.
    Build(3);
    EXPECT_EQ(Inside(Manager()).GetEditedGroup(), 0);
    EXPECT_TRUE(Edit(0).GetToggleState());
    EXPECT_FALSE(Edit(2).GetToggleState());
}

TEST_F(VoiceManagerTest, EditButtonsAndADismissedMenu)
{
    editor.mGenerator.mParams[403].mValue = 1.0f;
    Build();
    // Voice 2 sits in group 3, so its edit button makes that group the edited one and puts out the
    // button of voice 0.
    Click(Edit(2));
    EXPECT_EQ(Inside(Manager()).GetEditedGroup(), 3);
    EXPECT_TRUE(Edit(2).GetToggleState());
    EXPECT_FALSE(Edit(0).GetToggleState());
    mAnswer = 0;
    Manager().OnClick(editor.Component("Box0"), UI::SmartComponent::MakeSyntheticMouseEvent(editor.Component("Box0")));
    EXPECT_FLOAT_EQ(V(401), 0.0f);
    EXPECT_EQ(Inside(Manager()).GetEditedGroup(), 3);
    // Neither choosing a group to edit nor dismissing the menu begins a transaction.
    EXPECT_TRUE(presets.mUndo.mCalls.empty());
}

TEST_F(VoiceManagerTest, AMenuChoiceSelectsTheGroupInTheVoicesCombobox)
{
    editor.mGenerator.mParams[403].mValue = 2.0f / 3.0f;
    // The recorder S listens to the combobox itself, apart from R, which listens to the manager.
    Build(4, R"(<recorder title="S"/><connect src="Box0" signal="SwitchIdx" dest="S" slot="Int"/>)");
    editor.Rec("S").mCalls.clear();
    // Id 3 is the entry G3, which is group 2 and the value 2 / 3. The group already exists, so the
    // voice joins it.
    mAnswer = 3;
    Manager().OnClick(editor.Component("Box0"), UI::SmartComponent::MakeSyntheticMouseEvent(editor.Component("Box0")));
    EXPECT_FLOAT_EQ(V(401), 2.0f / 3.0f);
    // The combobox shows the new group and tells its own listeners, as a pick in its own menu does.
    EXPECT_EQ(dynamic_cast<JVL::Combobox&>(*editor.Component("Box0")).mText, "3");
    EXPECT_EQ(editor.Rec("S").mCalls, Lines({"Int(2)"}));
    // The edited group follows the voice that was moved. Voice 2 was in that group before and is
    // lit as well, while voice 1 stays behind in group 0.
    EXPECT_EQ(Inside(Manager()).GetEditedGroup(), 2);
    EXPECT_TRUE(Edit(0).GetToggleState());
    EXPECT_TRUE(Edit(2).GetToggleState());
    EXPECT_FALSE(Edit(1).GetToggleState());
}

TEST_F(VoiceManagerTest, AVoicesGroupIsWhatItsComboboxShowsAndAChoiceGoesThroughIt)
{
    // Box0 shows groups 1 to 3 only; its voice sits in group 4.
    editor.mGenerator.mParams[401].mValue = 1.0f;
    // Created before the build, so that messages logged while the manager reads its voices are
    // counted too.
    GraphicsTest::ChannelLog log("parameters");
    Build(4, R"(<connect src="Box0" signal="ParameterValueChangedWithParamId" dest="R" slot="IntFloat"/>)",
          R"( display-order="0_1_2"/>)");
    // The 0 returned here does not mean that the voice is in group 0: the combobox has no
    // selection, which the log gives as -1, and the edit button stays dark.
    EXPECT_EQ(Manager().GetVoiceGroupIdx(0), 0) << "a group the combobox does not show is no group";
    EXPECT_EQ(log.Count("GroupVoiceManager : Invalid Value for GroupID recorded for combobox Box0 : -1"), 2);
    EXPECT_FALSE(Edit(0).GetToggleState()) << "nothing selected lights nothing";
    editor.Rec("R").mCalls.clear();
    mAnswer = 3;
    Manager().OnClick(editor.Component("Box0"), UI::SmartComponent::MakeSyntheticMouseEvent(editor.Component("Box0")));
    EXPECT_FLOAT_EQ(V(401), 2.0f / 3.0f);
    EXPECT_EQ(Manager().GetVoiceGroupIdx(0), 2);
    EXPECT_TRUE(Edit(0).GetToggleState());
    // The combobox reports the new parameter value first and the manager its edited group after
    // that, so a listener of the second already finds the voice in its new group.
    EXPECT_EQ(editor.Rec("R").mCalls, Lines({"IntFloat(401,0.666667)", "Int(2)"}));
}

TEST_F(VoiceManagerTest, TooManyVoices)
{
    std::string components;
    std::string actions = R"(<groupvoicemanager title="V" nb-voices="2" param="edited">)";
    for (int i = 0; i < 3; ++i)
    {
        const std::string n = std::to_string(i);
        components += "<combobox x=\"0\" y=\"0\" w=\"20\" h=\"10\" title=\"Box" + n + "\" param=\"vg" + n +
                      "\"/><button x=\"0\" y=\"10\" w=\"20\" h=\"10\" title=\"Edit" + n + "\"/>";
        actions += "<children group_component=\"Box" + n + "\" edit_component=\"Edit" + n + "\"/>";
    }
    // Three children against nb-voices 2: the number is checked while the GUI is built, so the
    // build fails and no voice is dropped in silence.
    EXPECT_FALSE(editor.Build(components, actions + "</groupvoicemanager>"));
    EXPECT_NE(editor.Error().find("Too many children [3] for component V_Listener[Max=2]"), std::string::npos)
        << editor.Error();
}
