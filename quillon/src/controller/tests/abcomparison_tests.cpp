// The A/B comparison over the product's real component and undo history: a
// press on the A/B switch plays the other sound and a second one brings
// every value back exactly; the history holds each switch as one step that
// undoes and redoes it; the local presets of the envelopes load through the
// component as one step.

#include "juceveloranlib/src/actions/ABComparison.h"
#include "juceveloranlib/src/actions/tests/Inside.h"
#include "juceveloranlib/src/widgets/graphicswidgets/LocalPresetComboboxBrowser.h"
#include "juceveloranlib/src/widgets/graphicswidgets/LocalPresetManager.h"
#include "quillon/src/controller/tests/ComponentTestSupport.h"
#include "wrapperlib/src/UndoSystem.h"
#include "wrapperlib/src/VST3/PluginMessageLoop.h"
#include "wrapperlib/src/VST3/tests/ProductContent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace
{
namespace UI = Veloran::JuceVeloranLib::DeclarativeUI;
using Veloran::Inside;
using Veloran::JuceVeloranLib::ABComparison;
using Veloran::WrapperLib::PluginMessageLoop;

// Drives the comparison as a user would, through a button in a built GUI, and checks the outcome
// in the component. Tests change a sound with HostSets, switch with Press and read back with
// Value; each helper enters the message thread itself, so the test body stays on its own thread.
class ABComparisonComponentTest : public Veloran::Quillon::Testing::BuiltGuiTest
{
protected:
    ABComparisonComponentTest() : BuiltGuiTest("abcomparison") {}
    std::string Gui() const override
    {
        // The connect element carries the whole path under test: pressing "AB Switch" emits
        // MouseDownVoid, which calls SwitchStates on the action titled "AB". That title is also
        // what SetUp looks up, so the two have to change together.
        return R"(<rootnode><components x="0" y="0" w="100" h="100">
            <buttoncontrolled x="0" y="0" w="20" h="10" title="AB Switch" param="AB View"/>
            </components><actions>
            <abcomparison title="AB">
              <multiple_params title="LastVSTParam" param="SpareFixed23"/>
              <multiple_params title="LastInternalParam" param="AB View"/>
              <multiple_params title="ABView" param="AB View"/>
            </abcomparison>
            <connect src="AB Switch" signal="MouseDownVoid" dest="AB" slot="SwitchStates"/>
            </actions></rootnode>)";
    }
    void SetUp() override
    {
        BuiltGuiTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so without this
        // check the lookup below could run on a builder that was never made.
        if (HasFatalFailure())
            return;
        // The cast gives null if the action is of another type; tests assert on mAB before using
        // it, because Inside(*mAB) dereferences it.
        mAB = dynamic_cast<ABComparison*>(mBuilder->FindAction("AB"));
    }
    // The value the component keeps and gives the engine (internal parameters too).
    double Value(const std::string& name)
    {
        double value = 0.0;
        // RunLocked has finished the work when it returns, which is why the lambda can fill a
        // local by reference.
        PluginMessageLoop::GetInstance().RunLocked(
            [&] { value = mComponent->GetParamInterface(Id(name)).GetValue().GetFloat(); });
        return value;
    }
    // The host moves a parameter; the comparison hears it at the editor's next frame.
    void HostSets(const std::string& name, double value)
    {
        // The set and the wait are separate calls: holding the message thread across both would
        // keep the comparison from ever hearing the change.
        PluginMessageLoop::GetInstance().RunLocked([&] { mComponent->setParamNormalized(Id(name), value); });
        const std::uint32_t id = Id(name);
        // Waiting here keeps a following Press from switching with the old value still recorded. A
        // timeout is fatal only to this helper; the calling test goes on with the failure
        // recorded.
        ASSERT_TRUE(WaitFor([&] {
            bool heard = false;
            // The comparison keeps floats, so the wanted double is narrowed before comparing
            // within 1e-6. The at call throws for a parameter the states do not hold, so HostSets
            // suits preset parameters and not, for instance, "AB View".
            PluginMessageLoop::GetInstance().RunLocked(
                [&] { heard = std::abs(Inside(*mAB).GetCurrentValues().at(id) - static_cast<float>(value)) < 1e-6f; });
            return heard;
        })) << name;
    }
    void Press(const std::string& title)
    {
        PluginMessageLoop::GetInstance().RunLocked([&] {
            UI::SmartComponent& button = *mBuilder->FindComponent(title);
            // The switch happens on the press, as the GUI connects MouseDownVoid; the release that
            // follows leaves the button up for the next Press.
            button.mouseDown(UI::SmartComponent::MakeSyntheticMouseEvent(&button));
            button.mouseUp(UI::SmartComponent::MakeSyntheticMouseEvent(&button));
        });
    }

    ABComparison* mAB = nullptr;
};
} // namespace

TEST_F(ABComparisonComponentTest, TheStatesHoldThePresetParametersOfTheInstrument)
{
    ASSERT_NE(mAB, nullptr);
    // The states are maps keyed by parameter id, so a count of 1 means the switch carries that
    // parameter and 0 means it leaves it alone.
    const auto& values = Inside(*mAB).GetCurrentValues();
    EXPECT_EQ(values.count(Id("Level")), 1u);
    EXPECT_EQ(values.count(Id("AmpEnv_Attack")), 1u);
    EXPECT_EQ(values.count(Id("Spare1")), 0u) << "not in presets";
    // The view parameter says which state is showing, so it is kept out of the sound that gets
    // swapped.
    EXPECT_EQ(values.count(Id("AB View")), 0u);
    // This parameter is looked up in a second map, apart from the float values.
    EXPECT_EQ(Inside(*mAB).GetCurrentData().count(Id("Algorithm Routing")), 1u);
}

TEST_F(ABComparisonComponentTest, TwoSwitchesBringTheWholeSoundBackExactly)
{
    ASSERT_NE(mAB, nullptr);
    // The untouched sound is read first, since it is what the first switch has to bring back.
    const double level = Value("Level");
    const double cutoff = Value("Filter Cutoff");
    HostSets("Level", 0.125);
    HostSets("Filter Cutoff", 0.875);
    // The edited values are read back rather than assumed to be 0.125 and 0.875, so the later
    // checks compare with what the component really kept.
    const double editedLevel = Value("Level");
    const double editedCutoff = Value("Filter Cutoff");
    Press("AB Switch");
    // A switch passes values through float, so the expectation takes the same round trip: a double
    // 0.1 would come back as about 0.1000000015.
    EXPECT_DOUBLE_EQ(Value("Level"), static_cast<double>(static_cast<float>(level)));
    EXPECT_DOUBLE_EQ(Value("Filter Cutoff"), static_cast<double>(static_cast<float>(cutoff)));
    // The other state holds the edited values exactly.
    PluginMessageLoop::GetInstance().RunLocked([&] {
        // Exact equality is meant here: the value was narrowed to float once and stored, with no
        // arithmetic in between.
        EXPECT_EQ(Inside(*mAB).GetOtherValues().at(Id("Level")), static_cast<float>(editedLevel));
        EXPECT_EQ(Inside(*mAB).GetOtherValues().at(Id("Filter Cutoff")), static_cast<float>(editedCutoff));
    });
    Press("AB Switch");
    // No narrowing is needed for this one, because 0.125 is a power of two and survives the trip
    // through float unchanged.
    EXPECT_DOUBLE_EQ(Value("Level"), editedLevel);
    // The component's edit path of a mapped parameter may move it by one float step.
    EXPECT_FLOAT_EQ(static_cast<float>(Value("Filter Cutoff")), static_cast<float>(editedCutoff));
}

TEST_F(ABComparisonComponentTest, ASwitchIsOneStepOfTheHistoryThatUndoesAndRedoes)
{
    ASSERT_NE(mAB, nullptr);
    Veloran::WrapperLib::UndoSystem* undo = mComponent->GetUndoSystem();
    ASSERT_NE(undo, nullptr);
    const double level = Value("Level");
    HostSets("Level", 0.25);
    std::size_t before = 0;
    // The count is taken after HostSets, so whatever the edit itself may have recorded does not
    // count towards the single step expected from the switch.
    PluginMessageLoop::GetInstance().RunLocked([&] { before = undo->GetNbTransactions(); });
    Press("AB Switch");
    PluginMessageLoop::GetInstance().RunLocked([&] {
        EXPECT_EQ(undo->GetNbTransactions(), before + 1);
        // The current index points at the newest step after the press, so the name read is that of
        // the switch.
        EXPECT_EQ(undo->GetTransactionName(static_cast<unsigned>(undo->GetCurrentIndex())), "Switch A / B");
    });
    EXPECT_DOUBLE_EQ(Value("Level"), static_cast<double>(static_cast<float>(level)));
    double view = 0.0;
    double undone = 0.0;
    // The view is sampled on both sides of the undo because the test does not assume which state
    // shows first: if it is 1 after the press, 1 - view expects 0 after the undo.
    view = Value("AB View");
    PluginMessageLoop::GetInstance().RunLocked([&] { undo->Undo(); });
    undone = Value("AB View");
    // 0.25 is exact in float, so the edited level has to return without any rounding.
    EXPECT_DOUBLE_EQ(Value("Level"), 0.25);
    EXPECT_DOUBLE_EQ(undone, 1.0 - view) << "an undo flips the AB view";
    view = Value("AB View");
    PluginMessageLoop::GetInstance().RunLocked([&] { undo->Redo(); });
    // From here undone holds the view after the redo, and view the one after the undo, so the same
    // 1 - view check proves the second flip.
    undone = Value("AB View");
    EXPECT_DOUBLE_EQ(Value("Level"), static_cast<double>(static_cast<float>(level)));
    EXPECT_DOUBLE_EQ(undone, 1.0 - view);
}

namespace
{
// The demo's envelope presets over the component: the drop-down of the amp
// envelope and its manager, as the demo editor declares them.
class EnvelopePresetsTest : public ABComparisonComponentTest
{
protected:
    // The bundle keeps its content in "resources", where the presets' path
    // starts; the test's copy of the content is named otherwise.
    EnvelopePresetsTest()
    {
        namespace fs = std::filesystem;
        // The copy is made in the constructor, which runs before SetUp, so the presets are in
        // place before the component starts and the GUI is built.
        const fs::path content = Veloran::WrapperLib::Testing::ProductContent::Folder();
        const fs::path resources = Veloran::WrapperLib::Testing::ProductContent::Root() / "resources";
        std::error_code error;
        fs::create_directories(resources / "local_presets", error);
        // The folder is shared by tests of this fixture, so overwriting lets a repeated copy
        // succeed. Errors go into the code instead of throwing; a failed first copy would show up
        // as a wrong factory list in the test.
        fs::copy(content / "local_presets" / "Envelopes", resources / "local_presets" / "Envelopes",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing, error);
    }
    std::string Gui() const override
    {
        // The order of the controlled blocks matters: block 0 is the amp envelope and block 1 the
        // filter envelope, and LoadPreset picks between them by that index. This GUI declares no
        // "AB" action, so HostSets, which relies on mAB, is not for tests of this fixture.
        return R"(<rootnode><components x="0" y="0" w="400" h="300">
            <localpresetcombobrowser title="Amp Envelope Presets" x="0" y="0" w="112" h="22" show-preset-name="1"/>
            <message-popup title="MessagePopup" x="0" y="0" w="300" h="150">
              <label title="MessagePopup Title" x="0" y="0" w="300" h="30"/>
              <label title="MessagePopup Message" x="0" y="40" w="300" h="40"/>
            </message-popup>
            <text-input-popup title="TextInputPopup" x="0" y="0" w="300" h="150">
              <label title="TextInputPopup Title" x="0" y="0" w="300" h="30"/>
              <label title="TextInputPopup Message" x="0" y="30" w="300" h="10"/>
              <textbox title="TextInputPopup Text Entry" x="0" y="40" w="300" h="28"/>
            </text-input-popup>
            </components><actions>
            <localpresetmanager title="Envelope Presets" extension="env" path="local_presets/Envelopes"
                                handler="Amp Envelope Presets" history-description="Envelope">
              <controlled-block>
                <controlled param="AmpEnv_Attack"/><controlled param="AmpEnv_Decay"/>
                <controlled param="AmpEnv_Sustain"/><controlled param="AmpEnv_Release"/>
              </controlled-block>
              <controlled-block>
                <controlled param="FilterEnv_Attack"/><controlled param="FilterEnv_Decay"/>
                <controlled param="FilterEnv_Sustain"/><controlled param="FilterEnv_Release"/>
              </controlled-block>
            </localpresetmanager>
            </actions></rootnode>)";
    }
};
} // namespace

TEST_F(EnvelopePresetsTest, AFactoryPresetLoadsIntoEitherEnvelopeAsOneStep)
{
    auto* manager =
        dynamic_cast<Veloran::JuceVeloranLib::LocalPresetManager*>(mBuilder->FindAction("Envelope Presets"));
    ASSERT_NE(manager, nullptr);
    Veloran::WrapperLib::UndoSystem* undo = mComponent->GetUndoSystem();
    std::vector<std::string> factory;
    PluginMessageLoop::GetInstance().RunLocked([&] { factory = manager->GetFactoryPresets(); });
    // The order is checked as well as the names, because the load below picks by position: index 2
    // is "Swell".
    EXPECT_EQ(factory, (std::vector<std::string>{"Default", "Pluck", "Swell"}));
    for (const std::size_t target : {std::size_t{0}, std::size_t{1}})
    {
        const std::string prefix = target == 0 ? "AmpEnv_" : "FilterEnv_";
        std::size_t before = 0;
        bool loaded = false;
        PluginMessageLoop::GetInstance().RunLocked([&] {
            // The count is read again for each envelope, so the second load is measured against a
            // history that already holds the first.
            before = undo->GetNbTransactions();
            loaded = manager->LoadPreset(2, target);
        });
        // A failed load ends the test here, with the manager's own message, before values left
        // from an earlier state are compared.
        ASSERT_TRUE(loaded) << manager->GetErrorMessage();
        // 0.7 and 0.9 have no exact binary form, so both sides are compared as floats with a
        // tolerance of a few float steps.
        EXPECT_FLOAT_EQ(static_cast<float>(Value(prefix + "Attack")), 0.7f);
        EXPECT_FLOAT_EQ(static_cast<float>(Value(prefix + "Sustain")), 0.9f);
        PluginMessageLoop::GetInstance().RunLocked([&] {
            EXPECT_EQ(undo->GetNbTransactions(), before + 1);
            // The step's name joins the manager's history-description, "Envelope", with the
            // preset's name; it is the same for both targets.
            EXPECT_EQ(undo->GetTransactionName(static_cast<unsigned>(undo->GetCurrentIndex())), "Envelope Swell");
        });
    }
}
