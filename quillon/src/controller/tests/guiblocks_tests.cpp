// The block actions and the modulation manager over the product's real
// component and undo history: a block copy or swap declared in GUI XML
// reaches the host as gestures and undoes and redoes as one change; hovering
// a modulation source rebinds a destination knob to the engine's pair
// amounts, and a drag on it edits the pair as one gesture the host hears.

#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/actions/ModulationManager.h"
#include "juceveloranlib/src/actions/ParamBlocks.h"
#include "juceveloranlib/src/buttons/ButtonControlled.h"
#include "quillon/src/controller/tests/ComponentTestSupport.h"
#include "wrapperlib/src/GUI/RidedUIBuilder.h"
#include "wrapperlib/src/UndoSystem.h"
#include "wrapperlib/src/VST3/PluginMessageLoop.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
namespace UI = Veloran::JuceVeloranLib::DeclarativeUI;
using Veloran::WrapperLib::PluginMessageLoop;

// A destination knob double (the slider's modulation display stands in):
// entry 1 of its binding is the amount the manager rebinds.
class TestDest : public UI::SmartComponent,
                 public UI::IViewControlled,
                 public Veloran::JuceVeloranLib::ModulationManagerDest
{
public:
    // Both entries start on the same parameter: with own="Cutoff" the binding is {Cutoff, Cutoff}.
    // Entry 0 keeps the knob's own parameter, and entry 1 only gets an id of its own once it is
    // rebound.
    TestDest(const std::string& name, UI::IParameterControllerGenerator* generator, std::uint32_t own)
        : SmartComponent(name), IViewControlled(generator, std::vector<std::uint32_t>{own, own}, this)
    {}
    // Refreshes are ignored because the tests read the binding and the component's values, not
    // what the knob draws.
    void UpdateViewFromModel(std::uint32_t) override {}
    std::int32_t GetAmountParamIndex() override { return 1; }
    std::int32_t GetActivationParamIndex() override { return -1; }
    std::int32_t GetAssignedParamIndex() override { return -1; }
    float GetNeutralAmount() override { return 0.5f; }
    void SetDestinationIndex(std::int32_t) override {}
    // Keeps only the latest flag, which the hover test reads once the manager has run.
    void SetModulated(bool shown) override { mShown = shown; }
    // A drag on the amount: one gesture of several values.
    void DragAmount(const std::vector<float>& values)
    {
        // The id is looked up at the time of the drag, so the edit lands on whatever parameter
        // entry 1 is bound to by then. Before a rebind that is the knob's own parameter.
        UI::IParameterController& amount = GetParameterController(GetParamIdFromIdx(1));
        amount.BeginEdit();
        // All values fall between one BeginEdit and one EndEdit, so {0.6, 0.7, 0.8} gives one
        // begin, three performs and one end.
        for (float value : values)
            amount.SetValue(value, true);
        amount.EndEdit();
    }
    bool mShown = false;
};

class TestBuilder : public Veloran::WrapperLib::RidedUIBuilder
{
public:
    using RidedUIBuilder::RidedUIBuilder;
    // Adds the testmoddest tag to those the base builder knows; a node of another name goes to the
    // base unchanged.
    UI::SmartComponent* CreateSpecificComponent(const XmlTools::Node* node, const std::string& title,
                                                bool& buildChildren) override
    {
        if (UI::NameOf(node) != "testmoddest")
            return RidedUIBuilder::CreateSpecificComponent(node, title, buildChildren);
        std::string own;
        Veloran::JuceVeloranLib::ActionSupport::Attribute(node, "own", own);
        // GetParamIdx needs this argument, but its result plays no part here.
        bool internal = false;
        return new TestDest(title, this, GetParamIdx(title, own, internal));
    }
};

class GuiBlocksTest : public Veloran::Quillon::Testing::BuiltGuiTest
{
protected:
    GuiBlocksTest() : BuiltGuiTest("guiblocks") {}
    std::string Gui() const override
    {
        // All three knobs name Cutoff and all three buttons ModSource1, so a pair's amount can't
        // be told from their own parameters. It follows from the places in the dest and src lists:
        // CutoffKnob and Lfo2 are each second, hence index 1. Reordering either list changes the
        // id the hover test must expect.
        return R"(<rootnode><components x="0" y="0" w="100" h="100">
            <testmoddest x="0" y="0" w="20" h="20" title="Pitch" own="Cutoff"/>
            <testmoddest x="20" y="0" w="20" h="20" title="CutoffKnob" own="Cutoff"/>
            <testmoddest x="40" y="0" w="20" h="20" title="LevelKnob" own="Cutoff"/>
            <buttoncontrolled x="0" y="40" w="20" h="10" title="Lfo1" param="ModSource1"/>
            <buttoncontrolled x="20" y="40" w="20" h="10" title="Lfo2" param="ModSource1"/>
            <buttoncontrolled x="40" y="40" w="20" h="10" title="Wheel" param="ModSource1"/>
            </components><actions>
            <param_block_modifier title="Voices" max-block="4" block-start-param="VoiceBLOCK_IDX_Level"/>
            <modulationmanager title="Mod" hover-on-src="1">
              <multiple_params param="ModEngineAmount1"/><multiple_params param="ModSource1"/>
              <dest title="Pitch"/><dest title="CutoffKnob"/><dest title="LevelKnob"/>
              <src title="Lfo1"/><src title="Lfo2"/><src title="Wheel"/></modulationmanager>
            </actions></rootnode>)";
    }
    std::unique_ptr<Veloran::WrapperLib::RidedUIBuilder> MakeBuilder() override
    {
        // TestBuilder rather than the plain builder, since the XML above uses testmoddest.
        return std::make_unique<TestBuilder>(*mComponent, mRoot.get(), 0);
    }
    double Value(const std::string& name) { return mComponent->getParamNormalized(Id(name)); }
    void Set(const std::string& name, double value) { mComponent->setParamNormalized(Id(name), value); }
    Veloran::JuceVeloranLib::ParamBlockModifier& Modifier()
    {
        // The cast is to a reference, so an action of another type under this title throws
        // std::bad_cast instead of yielding null.
        return dynamic_cast<Veloran::JuceVeloranLib::ParamBlockModifier&>(*mBuilder->FindAction("Voices"));
    }
};
} // namespace

TEST_F(GuiBlocksTest, ABlockCopyIsOneUndoableChangeTheHostHearsAsGestures)
{
    // Read before anything is edited, so the undo check compares with the real starting values and
    // not with assumed defaults.
    const double level3 = Value("Voice3_Level");
    const double pan3 = Value("Voice3_Pan");
    Veloran::WrapperLib::UndoSystem* undo = mComponent->GetUndoSystem();
    ASSERT_NE(undo, nullptr);
    PluginMessageLoop::GetInstance().RunLocked([&] {
        // Level and pan get different values, so a copy that crossed the two would show.
        Set("Voice1_Level", 0.25);
        Set("Voice1_Pan", 0.75);
        // Cleared after the two sets, so that the calls compared below come from the copy alone.
        mHandler.mCalls.clear();
        // Also counted after the sets: the copy itself must add exactly one transaction, however
        // many parameters it writes.
        const std::size_t before = undo->GetNbTransactions();
        // Block indices count from 0 while the names count from 1: block 0 is Voice1 and block 2
        // is Voice3.
        Modifier().CopyPasteBlock(0, 2);
        EXPECT_EQ(undo->GetNbTransactions(), before + 1);
    });
    EXPECT_NEAR(Value("Voice3_Level"), 0.25, 1e-6);
    EXPECT_NEAR(Value("Voice3_Pan"), 0.75, 1e-6);
    const std::string level = std::to_string(Id("Voice3_Level"));
    const std::string pan = std::to_string(Id("Voice3_Pan"));
    std::vector<std::string> calls;
    // rfind with position 0 matches only at the start of the text, so this drops the restart
    // requests and keeps the gesture calls in their order.
    for (const std::string& call : mHandler.mCalls)
        if (call.rfind("restart", 0) != 0)
            calls.push_back(call);
    // The order is checked too: the level's gesture is closed before the pan's begins.
    EXPECT_EQ(calls, (std::vector<std::string>{"begin " + level, "perform " + level, "end " + level, "begin " + pan,
                                               "perform " + pan, "end " + pan}));
    PluginMessageLoop::GetInstance().RunLocked([&] {
        // A failed ASSERT in a lambda leaves only the lambda, so the undo is skipped but the
        // checks after it still run.
        ASSERT_TRUE(undo->CanUndo());
        undo->Undo();
    });
    EXPECT_NEAR(Value("Voice3_Level"), level3, 1e-6) << "one undo takes the whole copy back";
    EXPECT_NEAR(Value("Voice3_Pan"), pan3, 1e-6);
    EXPECT_NEAR(Value("Voice1_Level"), 0.25, 1e-6) << "the source stays";
    PluginMessageLoop::GetInstance().RunLocked([&] { undo->Redo(); });
    EXPECT_NEAR(Value("Voice3_Level"), 0.25, 1e-6);
    EXPECT_NEAR(Value("Voice3_Pan"), 0.75, 1e-6);
}

TEST_F(GuiBlocksTest, ASwapUndoesAsOneChange)
{
    Veloran::WrapperLib::UndoSystem* undo = mComponent->GetUndoSystem();
    PluginMessageLoop::GetInstance().RunLocked([&] {
        // Four different values, so each one can be traced to the voice it came from.
        Set("Voice2_Level", 0.1);
        Set("Voice2_Pan", 0.2);
        Set("Voice4_Level", 0.9);
        Set("Voice4_Pan", 0.8);
        // Indices 1 and 3 are Voice2 and Voice4.
        Modifier().SwapBlock(1, 3);
    });
    // One value is checked in each direction: Voice4's level of 0.9 arrives in Voice2, and
    // Voice2's pan of 0.2 in Voice4.
    EXPECT_NEAR(Value("Voice2_Level"), 0.9, 1e-6);
    EXPECT_NEAR(Value("Voice4_Pan"), 0.2, 1e-6);
    // A single undo has to restore all four values; a swap recorded as two copies would leave one
    // voice changed.
    PluginMessageLoop::GetInstance().RunLocked([&] { undo->Undo(); });
    EXPECT_NEAR(Value("Voice2_Level"), 0.1, 1e-6);
    EXPECT_NEAR(Value("Voice2_Pan"), 0.2, 1e-6);
    EXPECT_NEAR(Value("Voice4_Level"), 0.9, 1e-6);
    EXPECT_NEAR(Value("Voice4_Pan"), 0.8, 1e-6);
}

TEST_F(GuiBlocksTest, HoveringASourceRebindsTheKnobsAndADragEditsThePairAmount)
{
    auto& manager = dynamic_cast<Veloran::JuceVeloranLib::ModulationManager&>(*mBuilder->FindAction("Mod"));
    auto& cutoff = dynamic_cast<TestDest&>(*mBuilder->FindComponent("CutoffKnob"));
    UI::SmartComponent& lfo2 = *mBuilder->FindComponent("Lfo2");
    const std::uint32_t first = Id("ModEngineAmount1");
    // Destination 1 (Cutoff) of source 1 (LFO 2): first + 1 * 3 + 1.
    const std::uint32_t pair = first + 4;
    PluginMessageLoop::GetInstance().RunLocked([&] {
        manager.OnMouseEnter(&lfo2, UI::SmartComponent::MakeSyntheticMouseEvent(&lfo2));
        // The hover timer, stepped here rather than waited for.
        manager.timerCallback(Veloran::JuceVeloranLib::ModulationManager::kSrcHoverTimer);
    });
    // The hover alone moves entry 1 from Cutoff to the pair's amount, before any value is edited.
    EXPECT_EQ(cutoff.GetParamIdFromIdx(1), pair);
    EXPECT_TRUE(cutoff.mShown);
    const std::string id = std::to_string(pair);
    PluginMessageLoop::GetInstance().RunLocked([&] {
        // Drops whatever the hover caused, leaving only the drag's calls to compare.
        mHandler.mCalls.clear();
        cutoff.DragAmount({0.6f, 0.7f, 0.8f});
    });
    // The drag's last value is the one that stays.
    EXPECT_NEAR(mComponent->getParamNormalized(pair), 0.8, 1e-6);
    std::vector<std::string> calls;
    for (const std::string& call : mHandler.mCalls)
        if (call.rfind("restart", 0) != 0)
            calls.push_back(call);
    // Each of the three values is performed under the pair's id, with no call for Cutoff, the
    // knob's own parameter.
    EXPECT_EQ(calls, (std::vector<std::string>{"begin " + id, "perform " + id, "perform " + id, "perform " + id,
                                               "end " + id}));
}
