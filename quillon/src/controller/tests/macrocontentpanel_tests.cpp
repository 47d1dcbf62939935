// The macro panel built from GUI XML by the plug-in's builder over the
// product's component and its default macros: containers show the shown
// macro's destinations, a click selects one as the assignment's target,
// Ctrl+A and Delete select and remove them, a right-click's "Delete" removes
// one, the add button starts and ends an assignment, and missing or wrongly
// typed parts are refused with their texts.

#include "juceveloranlib/src/buttons/Button.h"
#include "juceveloranlib/src/buttons/MenuRunner.h"
#include "juceveloranlib/src/widgets/envelopes/BasicMultiPointEnvelopEditor.h"
#include "quillon/src/controller/tests/ComponentTestSupport.h"
#include "quillon/src/controller/tests/Inside.h"
#include "wrapperlib/src/GUI/MacroContentPanel.h"
#include "wrapperlib/src/GUI/RidedViewComp.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/PresetManager.h"
#include "wrapperlib/src/UndoSystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

using Veloran::Inside;

namespace
{
namespace UI = Veloran::JuceVeloranLib::DeclarativeUI;
using Veloran::JuceVeloranLib::Button;
using Veloran::WrapperLib::MacroContentPanel;
using Veloran::WrapperLib::ParamMappingMgr;
using Veloran::WrapperLib::PluginMessageLoop;

// Entry i's amount curve editor over its four points and size; a knob of that name
// stands for a wrongly typed editor.
std::string CurveEditor(int i, bool envelope = true)
{
    // Rows are 40 units apart, so entry 3 sits at y 120. Container uses the same step, which puts
    // an entry's editor level with its button.
    const std::string n = std::to_string(i);
    const std::string place =
        "title=\"Macro Envelope " + n + " Editor\" x=\"250\" y=\"" + std::to_string(i * 40) + "\" w=\"30\" h=\"30\"";
    if (!envelope)
        return "<softknob " + place + "/>";
    // Nine parameters are bound by title: X1, Y1 to X4, Y4 and the size. The names are fixed to
    // Macro1, yet the panel is expected to show macro 2's curve in the same editor once that macro
    // is edited; TheCurveEditorShowsAndEditsTheShownMacrosCurve checks that.
    std::string params;
    for (int k = 1; k <= 4; ++k)
        for (const char* axis : {"X", "Y"})
            params += "<multiple_params param=\"Macro1_Mapped" + n + "_Curve" + axis + std::to_string(k) +
                      "\" title=\"" + axis + std::to_string(k) + "\"/>";
    params += "<multiple_params param=\"Macro1_Mapped" + n + "_CurveSize\" title=\"EnvelopLastActivePointIndex\"/>";
    return "<multisegment " + place + " max-points=\"4\" has-tension=\"0\" segment-color=\"FF40C0FF\">" + params +
           "</multisegment>";
}

// The two amount knobs are children of the button, while the macro view knob and the curve editor
// follow it as siblings, at x 210 and 250 beyond its width of 200. Container 4 ends at y 160 + 36
// = 196, just inside the panel's height of 200.
std::string Container(int i, bool withMax = true, bool envelope = true)
{
    const std::string n = std::to_string(i);
    const std::string y = std::to_string(i * 40);
    return "<button title=\"Macro Container " + n + "\" x=\"0\" y=\"" + y + "\" w=\"200\" h=\"36\">" +
           "<softknob title=\"Macro Min " + n + " Knob\" x=\"100\" y=\"0\" w=\"30\" h=\"30\"/>" +
           (withMax ? "<softknob title=\"Macro Max " + n + " Knob\" x=\"140\" y=\"0\" w=\"30\" h=\"30\"/>" : "") +
           "</button><softknob title=\"Macro Envelope " + n + " Macro View\" x=\"210\" y=\"" + y +
           "\" w=\"30\" h=\"30\"/>" + CurveEditor(i, envelope);
}

// The panel with its four containers; the parts named in the arguments are left
// out, or wrongly typed for the curve editor of container 3.
std::string Gui(bool addButton = true, bool macroPanel = true, int containers = 4, bool withMax = true,
                bool envelopes = true)
{
    // Each flag spoils one container and leaves the others whole: withMax false drops the knob
    // from container 2, envelopes false puts a knob in place of container 3's editor. A refusal
    // then comes from that single part.
    std::string inner;
    for (int i = 1; i <= containers; ++i)
        inner += Container(i, withMax || i != 2, envelopes || i != 3);
    // The add button and the macro knob belong to the enclosing smartcomponent and not to the
    // panel, so the panel has to look outside itself for them. With macroPanel false the enclosing
    // component is still there, only under another title.
    return std::string("<rootnode><components x=\"0\" y=\"0\" w=\"400\" h=\"300\">") + "<smartcomponent title=\"" +
           (macroPanel ? "macroPanel" : "other") + "\" x=\"0\" y=\"0\" w=\"400\" h=\"300\">" +
           "<macro-content-panel title=\"Panel\" x=\"0\" y=\"0\" w=\"300\" h=\"200\">" + inner +
           "</macro-content-panel>" +
           (addButton ? "<button title=\"Panel Macro Add Destination\" x=\"300\" y=\"0\" w=\"50\" h=\"20\"/>" : "") +
           "<softknob title=\"Macro 1 Knob\" x=\"300\" y=\"100\" w=\"30\" h=\"30\"/>" +
           "</smartcomponent></components></rootnode>";
}

// Holds one built tree at a time. Build creates it on the message loop, the accessors look parts
// up by title on each call, and TearDown drops it before the base class finishes. The accessors
// need a Build that returned an empty string.
class MacroPanelTest : public Veloran::Quillon::Testing::ComponentTest
{
protected:
    // Returns the builder's error text, empty on success, so a test can assert success or look for
    // a refusal. It may be called again within a test: the old tree is dropped first and the GUI
    // file is overwritten.
    std::string Build(const std::string& gui)
    {
        CopyBundleFonts();
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test's name keep test processes that run side by side from
        // writing to the same gui.xml.
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("macropanel_" + std::to_string(::getpid()) + "_" + test->name());
        std::filesystem::create_directories(folder);
        mGuiFile = folder / "gui.xml";
        std::ofstream(mGuiFile) << gui;
        std::string error;
        PluginMessageLoop::GetInstance().RunLocked([&] {
            Drop();
            mRoot = std::make_unique<Veloran::WrapperLib::RidedViewComp>();
            mRoot->setSize(400, 300);
            mBuilder = std::make_unique<Veloran::WrapperLib::RidedUIBuilder>(*mComponent, mRoot.get(), 0);
            if (!mBuilder->BuildUI(mGuiFile.string()))
                error = mBuilder->GetLastError();
        });
        // After a refusal the panel may not exist and Panel() would have nothing to refer to, so
        // the macro is switched only in a tree that was built.
        if (error.empty())
        {
            // The user picks macro 2, then macro 1 again: the panel follows the macro edited.
            PluginMessageLoop::GetInstance().RunLocked([this] {
                bool internal = false;
                const std::uint32_t edited = mBuilder->GetParamIdx("test", "Macro Edited", internal);
                const auto control = mBuilder->CreateController(edited, &Panel(), nullptr);
                // Going through 0.5 first makes the write of 0 a real change, even where the
                // parameter held 0 already.
                for (const float value : {0.5f, 0.0f})
                {
                    control->BeginEdit();
                    control->SetValue(value, true);
                    control->EndEdit();
                }
            });
        }
        return error;
    }
    // The builder was given the root as a bare pointer, so it is destroyed while the root still
    // exists. The root's children are cleared next and the root itself goes last. Must run on the
    // message loop; harmless when nothing was built.
    void Drop()
    {
        mBuilder.reset();
        if (mRoot)
            mRoot->ClearSmartChildren();
        mRoot.reset();
    }
    void TearDown() override
    {
        // The tree was built over mComponent, so it has to be gone before the base class's
        // teardown runs.
        PluginMessageLoop::GetInstance().RunLocked([this] { Drop(); });
        ComponentTest::TearDown();
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not fail the test.
        std::error_code ignored;
        std::filesystem::remove_all(mGuiFile.parent_path(), ignored);
    }
    MacroContentPanel& Panel() { return dynamic_cast<MacroContentPanel&>(*mRoot->FindChild("Panel", true)); }
    Button& Box(int i)
    {
        return dynamic_cast<Button&>(*mRoot->FindChild("Macro Container " + std::to_string(i), true));
    }
    Button& Add() { return dynamic_cast<Button&>(*mRoot->FindChild("Panel Macro Add Destination", true)); }
    // Owned by the component; the reference is good for as long as mComponent is.
    ParamMappingMgr& Manager() { return *mComponent->GetParamMappingMgr(); }
    // Entry i's destination of macro 1 (-1 none).
    std::int32_t Target(std::size_t i)
    {
        const std::int32_t macro = *Manager().FindParamId("Macro1");
        std::int32_t target = -1;
        // A failed lookup gives -1 whatever it left in target, so tests can compare one number for
        // both "no entry" and "cleared".
        return Manager().FindMappingTarget(macro, target, i) ? target : -1;
    }
    // A press and release over the component, as the pointer gives them.
    static void Click(UI::SmartComponent& component, bool right = false)
    {
        // No real pointer rests on the component during a test, so hover is forced for the press
        // and release and taken back afterwards.
        component.mForcedHover = true;
        const juce::MouseEvent event = UI::SmartComponent::MakeSyntheticMouseEvent(&component);
        const juce::ModifierKeys mods =
            right ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier;
        // The synthetic event lends its source and position; it is rebuilt to carry the chosen
        // button, a click count of 1 and no drag. Press and release get the same event, so the
        // pointer does not move between them.
        const juce::MouseEvent pressed(event.source, event.position, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &component,
                                       &component, juce::Time::getCurrentTime(), event.position,
                                       juce::Time::getCurrentTime(), 1, false);
        component.mouseDown(pressed);
        component.mouseUp(pressed);
        component.mForcedHover = false;
    }
    std::size_t Transactions() { return mComponent->GetUndoSystem()->GetNbTransactions(); }
    std::uint32_t Id(const std::string& name)
    {
        bool internal = false;
        return mBuilder->GetParamIdx("test", name, internal);
    }
    // A user's edit of the parameter, as a knob makes it.
    void Edit(const std::string& name, float value)
    {
        // The controller lives only for this call. BeginEdit and EndEdit bracket the write as one
        // gesture, and without that bracket it would not be the edit a user makes.
        const auto control = mBuilder->CreateController(Id(name), &Panel(), nullptr);
        control->BeginEdit();
        control->SetValue(value, true);
        control->EndEdit();
    }
    float Value(const std::string& name) { return mBuilder->CreateController(Id(name), &Panel(), nullptr)->GetValue(); }

    std::filesystem::path mGuiFile;
    // Declared before mBuilder, so that members destroyed in reverse order still lose the builder
    // first, as in Drop.
    std::unique_ptr<UI::ViewComp> mRoot;
    std::unique_ptr<Veloran::WrapperLib::RidedUIBuilder> mBuilder;
};
} // namespace

TEST_F(MacroPanelTest, ContainersShowTheShownMacrosDestinations)
{
    ASSERT_EQ(Build(Gui()), "");
    PluginMessageLoop::GetInstance().RunLocked([this] {
        ASSERT_TRUE(Inside(Panel()).IsInitialised());
        EXPECT_EQ(Inside(Panel()).GetDestinationWidgets().size(), 4u);
        for (int i = 1; i <= 4; ++i)
        {
            // Containers count from 1 and mapping entries from 0: container 1 shows entry 0.
            const std::int32_t target = Target(static_cast<std::size_t>(i - 1));
            const std::string name = target != -1 ? Manager().GetMappingDisplayName(target, false) : std::string();
            EXPECT_EQ(Box(i).GetText(), name) << i;
            // A container is hidden exactly when its entry has no destination; an empty name
            // stands for that here.
            EXPECT_EQ(Box(i).isVisible(), !name.empty()) << i;
            EXPECT_FALSE(Box(i).GetToggleState()) << i;
        }
        // Without one mapped entry the loop above would pass on four hidden, empty containers.
        EXPECT_NE(Target(0), -1) << "the default macro drives a destination";
    });
}

TEST_F(MacroPanelTest, TheCurveEditorShowsAndEditsTheShownMacrosCurve)
{
    ASSERT_EQ(Build(Gui()), "");
    PluginMessageLoop::GetInstance().RunLocked([this] {
        // Macro 2's first curve: four points, other levels than macro 1's.
        const float xs[] = {0.0f, 0.25f, 0.5f, 1.0f};
        const float ys[] = {0.1f, 0.8f, 0.3f, 0.6f};
        for (int k = 0; k < 4; ++k)
        {
            const std::string point = std::to_string(k + 1);
            Edit("Macro2_Mapped1_CurveX" + point, xs[k]);
            Edit("Macro2_Mapped1_CurveY" + point, ys[k]);
            // Macro 1 is made flat at 0.5, a level macro 2 does not use, so a value taken from the
            // wrong macro shows up at once.
            Edit("Macro1_Mapped1_CurveY" + point, 0.5f);
        }
        // The size parameter at its top value stands for four active points, which the count below
        // confirms.
        Edit("Macro2_Mapped1_CurveSize", 1.0f);
        Edit("Macro Edited", 0.5f);
        auto& editor = dynamic_cast<Veloran::JuceVeloranLib::BasicMultiPointEnvelopEditor&>(
            *mRoot->FindChild("Macro Envelope 1 Editor", true));
        // Stops here on a wrong count, since the loop and the drag below address points 0 to 3.
        ASSERT_EQ(editor.GetCount(), 4);
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_NEAR(editor.GetX(k), xs[k], 1e-4f) << k;
            EXPECT_NEAR(editor.GetY(k), ys[k], 1e-4f) << k;
        }
        // A drag of point 2 writes macro 2's parameters, not macro 1's.
        editor.setSize(300, 200);
        // Index 1 is point 2, at level 0.8. Pixels grow downwards, so 40 more lower the level:
        // over a full height of 200 that is 0.2, down to about 0.6 and below the 0.7 checked. The
        // exact level depends on the editor's margins, so the parameter is compared with what the
        // editor reports.
        juce::Point<int> centre(editor.XToPixel(1), editor.YToPixel(1) + 40);
        const juce::MouseEvent event = UI::SmartComponent::MakeSyntheticMouseEvent(&editor);
        editor.PointDragged(*editor.GetPoint(1), 1, centre, event);
        editor.PointReleased(*editor.GetPoint(1), 1, centre, event);
        EXPECT_LT(editor.GetY(1), 0.7f);
        EXPECT_NEAR(Value("Macro2_Mapped1_CurveY2"), editor.GetY(1), 1e-4f);
        EXPECT_NEAR(Value("Macro1_Mapped1_CurveY2"), 0.5f, 1e-6f);
        // Macro 1 again: its own curve.
        Edit("Macro Edited", 0.0f);
        // Macro 1's point 2 is still at 0.5, so neither the drag nor the switch wrote to it.
        EXPECT_NEAR(editor.GetY(1), 0.5f, 1e-4f);
    });
}

TEST_F(MacroPanelTest, AClickSelectsTheAssignmentsTargetAndOnlyOneContainerStaysOn)
{
    ASSERT_EQ(Build(Gui()), "");
    PluginMessageLoop::GetInstance().RunLocked([this] {
        Click(Box(1));
        EXPECT_TRUE(Box(1).GetToggleState());
        EXPECT_EQ(Manager().GetCurrentMapAssignTarget(), Target(0));
        Click(Box(2));
        // Selecting by click is exclusive: turning container 2 on turns container 1 off and moves
        // the assignment's target along.
        EXPECT_TRUE(Box(2).GetToggleState());
        EXPECT_FALSE(Box(1).GetToggleState());
        EXPECT_EQ(Manager().GetCurrentMapAssignTarget(), Target(1));
    });
}

TEST_F(MacroPanelTest, CtrlATwiceRestoresAndDeleteRemovesTheSelectedAsOneUndoStepEach)
{
    ASSERT_EQ(Build(Gui()), "");
    PluginMessageLoop::GetInstance().RunLocked([this] {
        const juce::KeyPress ctrlA('a', juce::ModifierKeys::ctrlModifier, 0);
        EXPECT_TRUE(Panel().keyPressed(ctrlA));
        for (int i = 1; i <= 4; ++i)
            EXPECT_TRUE(Box(i).GetToggleState()) << i;
        // The second press finds all four on and turns them off again.
        EXPECT_TRUE(Panel().keyPressed(ctrlA));
        for (int i = 1; i <= 4; ++i)
            EXPECT_FALSE(Box(i).GetToggleState()) << i;
        // A key the panel has no use for is reported as not handled, which lets JUCE offer it to
        // the parent component.
        EXPECT_FALSE(Panel().keyPressed(juce::KeyPress('x')));
        // Delete with nothing selected only refreshes.
        const std::int32_t first = Target(0);
        EXPECT_TRUE(Panel().keyPressed(juce::KeyPress(juce::KeyPress::deleteKey)));
        EXPECT_EQ(Target(0), first);
        Click(Box(1));
        // Counted after the click, so that whatever selecting records cannot be mistaken for the
        // removal's step.
        const std::size_t before = Transactions();
        EXPECT_TRUE(Panel().keyPressed(juce::KeyPress(juce::KeyPress::deleteKey)));
        EXPECT_EQ(Target(0), -1);
        EXPECT_FALSE(Box(1).isVisible());
        EXPECT_EQ(Transactions(), before + 1);
    });
}

TEST_F(MacroPanelTest, ARightClickOffersDeleteAndTheAddButtonStartsAndEndsAnAssignment)
{
    ASSERT_EQ(Build(Gui()), "");
    // The runner is one shared function, so it is saved here and put back at the end. A failed
    // ASSERT in the locked lambda leaves only that lambda, so the line that restores it is still
    // reached.
    Veloran::JuceVeloranLib::MenuRunner saved = Veloran::JuceVeloranLib::GetMenuRunner();
    std::vector<std::string> offered;
    Veloran::JuceVeloranLib::GetMenuRunner() = [&](juce::PopupMenu& menu, const juce::PopupMenu::Options&,
                                                   std::function<void(int)> done) {
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
            offered.push_back(it.getItem().text.toStdString());
        // Answers at once with item 1, the one "Delete" is expected to have; JUCE uses 0 for a
        // dismissed menu. As the answer comes before the click returns, the mapping can be checked
        // on the next line.
        done(1);
    };
    PluginMessageLoop::GetInstance().RunLocked([&] {
        ASSERT_NE(Target(1), -1);
        Click(Box(2), true);
        EXPECT_EQ(offered, std::vector<std::string>{"Delete"});
        EXPECT_EQ(Target(1), -1);
        offered.clear();
        // The right button works like the left one here: it starts the assignment and opens no
        // menu.
        Click(Add(), true);
        EXPECT_TRUE(offered.empty()) << "the add button shows no menu";
        EXPECT_TRUE(Manager().IsMappingInProgress());
        Click(Add());
        EXPECT_FALSE(Manager().IsMappingInProgress());
        Click(Add());
        ASSERT_TRUE(Manager().IsMappingInProgress());
        // Hiding the panel ends the assignment.
        Panel().setVisible(false);
        EXPECT_FALSE(Manager().IsMappingInProgress());
        EXPECT_EQ(Manager().GetCurrentMapAssignTarget(), -1);
    });
    Veloran::JuceVeloranLib::GetMenuRunner() = saved;
}

TEST_F(MacroPanelTest, MissingPartsAreRefusedWithTheirTexts)
{
    // In order: container 4 absent, container 2 without its max knob, the parent under another
    // title, no add button, and a knob as container 3's curve editor.
    const std::pair<std::string, std::string> cases[] = {
        {Gui(true, true, 3), "Error in MacroContentPanel mButton"},
        {Gui(true, true, 4, false), "Error in MacroContentPanel mMaxSlider"},
        {Gui(true, false), "Error in MacroContentPanel parent"},
        {Gui(false), "Error in MacroContentPanel mAddDestination"},
        {Gui(true, true, 4, true, false), "Error in MacroContentPanel mMacroEnv"},
    };
    for (const auto& [gui, expected] : cases)
    {
        const std::string error = Build(gui);
        // Searched for and not compared whole, because the builder may put its own words around
        // the panel's text.
        EXPECT_NE(error.find(expected), std::string::npos) << expected << " / " << error;
    }
}

TEST_F(MacroPanelTest, TheAddButtonEditsTheShownPartThroughThePresetManager)
{
    ASSERT_EQ(Build(Gui()), "");
    PluginMessageLoop::GetInstance().RunLocked([&] {
        Veloran::WrapperLib::PresetManager* presets = mComponent->GetPresetManager();
        ASSERT_NE(presets, nullptr);
        // Moves the preset manager away from the shown part, slot 0. Otherwise the check for slot
        // 0 after the click would hold before the click did anything.
        presets->SetCurrentSlot(2);
        ASSERT_EQ(Manager().GetSelectedSlot(), 0);
        Click(Add());
        EXPECT_EQ(presets->GetCurrentSlot(), 0) << "the preset manager edits the shown part";
        EXPECT_EQ(Manager().GetEditedSlot(), 0);
        EXPECT_TRUE(Manager().IsMappingInProgress());
        // A second click ends the assignment, so none is left running at teardown.
        Click(Add());
    });
}
