// The tutorial editor as the click listener of a built instrument view: the
// author's clicks pick the current step's components (mode 1) and the
// buttons of its substep rows (mode 3), the picks are highlighted per mode,
// and the picture of the highlights.

#include "basictools/tests/LogTestSupport.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/GalleryTestSupport.h"
#include "juceveloranlib/src/TutoEditor/TutoEditorController.h"
#include "juceveloranlib/src/TutoEditor/tests/Inside.h"
#include "juceveloranlib/src/Tutorials/TutoZoneSelection.h"
#include "juceveloranlib/src/buttons/Button.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace
{
namespace fs = std::filesystem;
namespace JVL = Veloran::JuceVeloranLib;
namespace UI = Veloran::JuceVeloranLib::DeclarativeUI;
namespace TE = Veloran::JuceVeloranLib::TutoEditor;
using Mode = TE::TutoEditorMode;

// The page built, shown, and heard by an editor controller over one tutorial file.
struct PickingPage : TE::TutoCompObserver
{
    // The order matters: the lookup and the overlay are given to the controller before the file is
    // loaded, because loading turns the names in the steps into components of the page.
    explicit PickingPage(const std::string& tutorial)
    {
        // An exception is used because a fatal gtest assertion can't return from a constructor. A
        // page that wasn't built would make the searches below pointless.
        if (!mPage.Build("tutoctl") || !mPage.Show({0, 0, 480, 240}))
            throw std::runtime_error("page not built: " + mPage.mBuilder.GetLastError());
        mOverlay = &mPage.Find<JVL::TutoZoneSelection>("Tutorial Zones");
        fs::create_directories(mFolder);
        logtest::WriteFile(mPath, tutorial);
        mController = std::make_unique<TE::TutoEditorController>(TE::TutorialSource{}, mFolder + "/presets");
        mController->SetComponentLookup([this](const std::string& name) { return mPage.mBuilder.FindComponent(name); });
        mController->SetZoneSelection(mOverlay);
        mController->AddObserver(this);
        mPage.mBuilder.SetTutorialEditorListener(mController.get());
        mController->LoadTutoFromPath(mPath);
    }
    // The builder holds a plain pointer to the controller, so the listener is cleared before the
    // controller goes. A test that has done both already does no harm by this: clearing and
    // resetting twice changes nothing.
    ~PickingPage() override
    {
        mPage.mBuilder.SetTutorialEditorListener(nullptr);
        mController.reset();
    }
    void OnTutoChanged() override
    {
        // After a deletion there is no current step; an empty title is then recorded, so each
        // notification still has one entry.
        ++mChanges;
        const TE::StepController* step = mController->GetCurrentStep();
        mCurrentTitles.push_back(step != nullptr ? step->mTitle : std::string());
    }

    UI::SmartComponent& Named(const std::string& name) { return mPage.Find<UI::SmartComponent>(name); }
    // The highlight is a number and 0 means not lit. These tests don't depend on which other value
    // is used.
    bool Lit(const std::string& name) { return Named(name).mEditorHighlight != 0; }
    // A press and release in the middle of the component, as the window hears them.
    void Click(const std::string& name)
    {
        UI::SmartComponent& target = Named(name);
        const juce::Point<int> middle = target.getLocalBounds().getCentre();
        // The desktop's mouse position is moved first and waited for, so code that asks the
        // desktop for the position agrees with the events sent afterwards.
        const juce::Point<int> global = target.localPointToGlobal(middle);
        juce::Desktop::setMousePosition(global);
        ComponentsTest::Pump(2000, [global] { return juce::Desktop::getMousePosition() == global; });
        // Three events: without a button for the arrival, with the left button for the press, and
        // without it again for the release.
        ComponentsTest::SendMouse(mPage.mRoot, target, middle, juce::ModifierKeys());
        ComponentsTest::SendMouse(mPage.mRoot, target, middle, juce::ModifierKeys::leftButtonModifier);
        ComponentsTest::SendMouse(mPage.mRoot, target, middle, juce::ModifierKeys());
    }
    // The highlights are refreshed last, when both the mode and the row are set; otherwise they
    // could follow the new mode with the old row.
    void Enter(Mode mode, std::int32_t row = 0)
    {
        mController->SetMode(mode);
        mController->SetSubstepIndex(row);
        mController->UpdateHighlights();
    }
    TE::StepController& Step() { return *mController->GetCurrentStep(); }
    // Drops the slots and keeps the row numbers, so a gap left by a removed row stays visible in
    // the comparison.
    std::map<std::int32_t, std::string> Rows() const
    {
        std::map<std::int32_t, std::string> rows;
        for (const auto& [row, entry] : mController->GetSubsteps())
            rows[row] = entry.mName;
        return rows;
    }
    std::string Saved()
    {
        // A non-fatal check, since a fatal one can't be used in a function that returns a value.
        // The file is then read as bytes.
        EXPECT_TRUE(mController->SaveTuto());
        std::ifstream in(mPath, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Declared first and so destroyed last: the components outlive the controller that points at
    // them.
    GalleryTest::GalleryPage mPage;
    JVL::TutoZoneSelection* mOverlay = nullptr;
    logtest::TempDir mRoot;
    std::string mFolder = mRoot / "tutorials";
    std::string mPath = mFolder + "/Tour.xml";
    std::unique_ptr<TE::TutoEditorController> mController;
    int mChanges = 0;
    // The current step's title at every notification.
    std::vector<std::string> mCurrentTitles;
};

using Names = std::vector<std::string>;
using Veloran::Inside;

TEST(GalleryTutoEditorPicking, TheControllerListensToEveryBuiltComponent)
{
    // One button and one panel are looked for: the controller hears components of either kind,
    // though substeps accept buttons alone.
    PickingPage page(R"(<rootnode><screen cond="next" title="A"/></rootnode>)");
    EXPECT_EQ(page.mController->GetListenerName(), "Tuto Editor Listener");
    EXPECT_NE(page.mController->GetComponents().count(&page.Named("Sig E")), 0u);
    EXPECT_NE(page.mController->GetComponents().count(&page.Named("Mod Panel")), 0u);
}

TEST(GalleryTutoEditorPicking, ComponentSelectionTogglesTheStepsComponents)
{
    PickingPage page(
        R"(<rootnode><screen cond="next" title="A" components="Sig A;Gone" listeners="Sig B"/></rootnode>)");
    // Sig A and Sig B are found and Gone isn't, which gives two. The list is filled by loading,
    // before a mode has lit anything.
    EXPECT_EQ(Inside(*page.mController).GetHighlighted().size(), 2u) << "a name that finds nothing is skipped";
    EXPECT_FALSE(page.Lit("Sig A")) << "mode 0 highlights nothing";
    page.Enter(Mode::ComponentSelection);
    EXPECT_TRUE(page.Lit("Sig A"));
    EXPECT_TRUE(page.Lit("Sig B"));

    // A click on a picked component takes it out again. Gone stays in the step although no
    // component has that name, so a save doesn't lose it.
    page.Click("Sig A");
    EXPECT_FALSE(page.Lit("Sig A"));
    EXPECT_EQ(page.Step().mComponents, (Names{"Gone"}));
    // Sig B came from the listeners, so the click removes it there; it isn't added to the
    // components.
    page.Click("Sig B");
    EXPECT_EQ(page.Step().mListeners, Names{});
    // The count is taken just before the click, so the check below proves exactly one notification
    // for one pick.
    const int before = page.mChanges;
    page.Click("Mod Panel");
    EXPECT_TRUE(page.Lit("Mod Panel"));
    EXPECT_EQ(page.Step().mComponents, (Names{"Gone", "Mod Panel"}));
    EXPECT_EQ(page.mChanges, before + 1);
    page.Click("Sig E");
    // Names are saved in the order of picking, joined by semicolons, with the unfound one still in
    // front.
    EXPECT_NE(page.Saved().find(R"(components="Gone;Mod Panel;Sig E")"), std::string::npos);

    page.Click("Sig E");
    EXPECT_FALSE(page.Lit("Sig E"));
    EXPECT_EQ(page.Step().mComponents, (Names{"Gone", "Mod Panel"}));
    EXPECT_EQ(page.mController->GetSubsteps().size(), 0u) << "mode 1 assigns no rows";
}

TEST(GalleryTutoEditorPicking, SubstepSelectionAssignsButtonsToRows)
{
    PickingPage page(R"(<rootnode><screen cond="next" title="A"/></rootnode>)");
    page.Enter(Mode::SubstepSelection, 0);
    page.Click("Sig A");
    page.Enter(Mode::SubstepSelection, 1);
    page.Click("Sig B");
    EXPECT_EQ(page.Rows(), (std::map<std::int32_t, std::string>{{0, "Sig A"}, {1, "Sig B"}}));
    // A newly picked button starts with slot 1, the number that SwitchOn is read as.
    EXPECT_EQ(page.Step().mSignals, (std::map<std::string, std::int32_t>{{"Sig A", 1}, {"Sig B", 1}}));
    EXPECT_FALSE(page.Lit("Sig A")) << "only the current row is lit";
    EXPECT_TRUE(page.Lit("Sig B"));

    // Row 1 is current and Sig A belongs to row 0, so the click must change neither row.
    page.Click("Sig A");
    EXPECT_EQ(page.Rows().at(1), "Sig B") << "a button of another row is not taken twice";
    page.Click("Mod Label");
    EXPECT_EQ(page.Rows().size(), 2u) << "only buttons are substeps";

    // A free button clicked while the row is filled takes the place of the one there. The step
    // then holds three signals though just two rows show.
    page.Click("Sig C");
    EXPECT_EQ(page.Rows().at(1), "Sig C");
    EXPECT_FALSE(page.Lit("Sig B"));
    EXPECT_EQ(page.Step().mSignals.count("Sig B"), 1u) << "the replaced button's signal stays in the step";
    // The slot is set by the button's name, not by its row, and the row's entry shows the new
    // value at once.
    page.mController->SetSubstepSlot("Sig C", TE::kSlotSwitchOff);
    EXPECT_EQ(page.mController->GetSubsteps().at(1).mSlot, TE::kSlotSwitchOff);
    EXPECT_EQ(page.mController->GetSubstepComponent(1), &page.Named("Sig C"));
    // A row without a button gives a null pointer, so callers have to check for it.
    EXPECT_EQ(page.mController->GetSubstepComponent(4), nullptr);

    page.Enter(Mode::SubstepSelection, 0);
    // Clicking the button of the current row empties that row. Unlike a replacement, this removes
    // the signal from the step as well; row 1 keeps its number and doesn't move up.
    page.Click("Sig A");
    EXPECT_EQ(page.Rows(), (std::map<std::int32_t, std::string>{{1, "Sig C"}}));
    EXPECT_EQ(page.Step().mSignals, (std::map<std::string, std::int32_t>{{"Sig B", 1}, {"Sig C", 2}}));
    EXPECT_FALSE(page.Lit("Sig A"));
    const std::string saved = page.Saved();
    EXPECT_EQ(saved.find(R"(dest="Sig A")"), std::string::npos);
    // The slot is saved as a word, not as its number 2.
    EXPECT_NE(saved.find(R"(<signal dest="Sig C" slot="SwitchOff" value="1"/>)"), std::string::npos);
}

TEST(GalleryTutoEditorPicking, SevenFoundSignalsShowSixRowsAndAllAreSaved)
{
    std::string signals;
    // The signals are written in reverse to show that rows follow the names and not the file. "Sig
    // 0 Gone" sorts before "Sig A" because the digit comes first, yet it finds no component and
    // must not use up a row.
    for (const char* name : {"Sig G", "Sig F", "Sig E", "Sig D", "Sig C", "Sig B", "Sig A", "Sig 0 Gone"})
        signals += std::string(R"(<signal dest=")") + name + R"(" slot="SwitchOn" value="1"/>)";
    PickingPage page(R"(<rootnode><screen cond="next" title="A">)" + signals + "</screen></rootnode>");
    EXPECT_EQ(page.Rows(), (std::map<std::int32_t, std::string>{
                               {0, "Sig A"}, {1, "Sig B"}, {2, "Sig C"}, {3, "Sig D"}, {4, "Sig E"}, {5, "Sig F"}}));
    // Row 5 is the last one, with Sig F. Sig G is found too but has no row left, so it can't be
    // lit.
    page.Enter(Mode::SubstepSelection, 5);
    EXPECT_TRUE(page.Lit("Sig F"));
    EXPECT_FALSE(page.Lit("Sig G"));
    // Saving works from the step's signals, not from the rows, so the seventh button and the
    // unfound name are both written.
    const std::string saved = page.Saved();
    for (const char* name : {"Sig 0 Gone", "Sig A", "Sig F", "Sig G"})
        EXPECT_NE(saved.find(std::string(R"(dest=")") + name + "\""), std::string::npos) << name;
}

// What each mode lights: a picked component, the current row's button, another
// row's button, and whether the zone overlay shows.
struct ModeCase
{
    Mode mMode;
    bool mPicked;
    bool mCurrentRow;
    bool mOtherRow;
    bool mOverlay;
};

TEST(GalleryTutoEditorPicking, UpdateHighlightsFollowsTheMode)
{
    // The panel is a picked component; by name order Sig A gets row 0 and Sig B row 1. The loop
    // enters row 1, so Sig A is the button of the other row.
    PickingPage page(R"(<rootnode><screen cond="next" title="A" components="Mod Panel">)"
                     R"(<signal dest="Sig A" slot="SwitchOn"/><signal dest="Sig B" slot="SwitchOn"/></screen>)"
                     R"(</rootnode>)");
    // The modes run one after another on the same page, so a highlight or overlay left on by the
    // previous mode would fail the next case. Substep selection is entered both from the zones and
    // from no mode.
    for (const ModeCase& test :
         {ModeCase{Mode::ComponentSelection, true, false, false, false},
          ModeCase{Mode::ZonesEditor, false, false, false, true},
          ModeCase{Mode::SubstepSelection, false, true, false, false}, ModeCase{Mode::None, false, false, false, false},
          ModeCase{Mode::SubstepSelection, false, true, false, false},
          ModeCase{Mode::ComponentSelection, true, false, false, false}})
    {
        page.Enter(test.mMode, 1);
        // The mode is turned into a number so that a failure message can print it.
        const int mode = static_cast<int>(test.mMode);
        EXPECT_EQ(page.Lit("Mod Panel"), test.mPicked) << mode;
        EXPECT_EQ(page.Lit("Sig B"), test.mCurrentRow) << mode;
        EXPECT_EQ(page.Lit("Sig A"), test.mOtherRow) << mode;
        EXPECT_EQ(page.mOverlay->isVisible(), test.mOverlay) << mode;
    }
}

TEST(GalleryTutoEditorPicking, HighlightsDoNotOutliveTheirStepOrTheEditor)
{
    PickingPage page(R"(<rootnode><screen cond="next" title="A" components="Sig A;Sig B"/>)"
                     R"(<screen cond="next" title="B" components="Sig B;Sig C"/></rootnode>)");
    page.Enter(Mode::ComponentSelection);
    // Changing the step updates the lights without a call to UpdateHighlights. Sig B is in both
    // steps, so switching off the old ones must not leave it dark.
    page.mController->SelectStep(1);
    EXPECT_FALSE(page.Lit("Sig A")) << "the step left takes its highlights along";
    EXPECT_TRUE(page.Lit("Sig B"));
    EXPECT_TRUE(page.Lit("Sig C"));
    page.Enter(Mode::ZonesEditor);
    EXPECT_TRUE(page.mOverlay->isVisible());
    page.Enter(Mode::ComponentSelection);
    // The page and its buttons stay alive while the controller is destroyed. The checks below then
    // see whether the controller took its highlights and the overlay away with it.
    page.mPage.mBuilder.SetTutorialEditorListener(nullptr);
    page.mController.reset();
    EXPECT_FALSE(page.Lit("Sig B"));
    EXPECT_FALSE(page.Lit("Sig C"));
    EXPECT_FALSE(page.mOverlay->isVisible());
}

TEST(GalleryTutoEditorPicking, AMovedStepStaysCurrentWithItsPicks)
{
    PickingPage page(R"(<rootnode><screen cond="next" title="A" components="Sig A"/>)"
                     R"(<screen cond="next" title="B" components="Sig B"/></rootnode>)");
    page.Enter(Mode::ComponentSelection);
    // Loading has already sent notifications; they are dropped so that the two moves alone are
    // counted.
    page.mCurrentTitles.clear();
    page.mController->MoveCurrentStepDown();
    page.mController->MoveCurrentStepUp();
    // One notification per move, and the current step is A in both. A state in between, with B
    // current, would add or change an entry.
    EXPECT_EQ(page.mCurrentTitles, (Names{"A", "A"}));
    // Compared as a whole list, so neither a doubled Sig A nor a leftover Sig B from the
    // neighbouring step would pass.
    EXPECT_EQ(Inside(*page.mController).GetHighlighted(), std::vector<UI::SmartComponent*>{&page.Named("Sig A")});
    EXPECT_TRUE(page.Lit("Sig A"));
    EXPECT_FALSE(page.Lit("Sig B"));
}

TEST(GalleryTutoEditorPicking, ADeletedTutorialLeavesNoHighlight)
{
    PickingPage page(R"(<rootnode><screen cond="next" title="A" components="Sig A"/></rootnode>)");
    page.Enter(Mode::ComponentSelection);
    ASSERT_TRUE(page.Lit("Sig A"));
    // The removed tutorial takes its steps with it, so the highlight list has to be emptied while
    // the button itself lives on.
    page.mController->DeleteTuto();
    EXPECT_FALSE(page.Lit("Sig A"));
    EXPECT_TRUE(Inside(*page.mController).GetHighlighted().empty());
}

TEST(GalleryTutoEditorPicking, Picture)
{
    // Components and listeners are both in the picture, as the two kinds of pick are lit in this
    // mode.
    PickingPage page(R"(<rootnode><screen cond="next" title="A" components="Sig B;Mod Label" listeners="Sig E"/>)"
                     R"(</rootnode>)");
    page.Enter(Mode::ComponentSelection);
    EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(page.mPage.mRoot), "tutoeditor_picking"));
}

// Components that go while the editor holds them: real buttons, no builder.
TEST(TutoEditorPicking, AGoneComponentLeavesItsRowAndItsHighlight)
{
    logtest::TempDir root;
    const std::string path = root / "Tour.xml";
    logtest::WriteFile(path, R"(<rootnode><screen cond="next" title="A" components="Pad">)"
                             R"(<signal dest="Pad" slot="SwitchOn"/><signal dest="Switch" slot="SwitchOn"/>)"
                             R"(</screen></rootnode>)");
    // The buttons are owned by the test itself, so one of them can be destroyed while the
    // controller still refers to it. They are declared before the controller and therefore outlive
    // it where the test doesn't reset them.
    auto pad = std::make_unique<JVL::Button>("Pad", false);
    auto toggle = std::make_unique<JVL::Button>("Switch", false);
    auto overlay = std::make_unique<JVL::TutoZoneSelection>("Zones");
    std::map<std::string, UI::SmartComponent*> named{{"Pad", pad.get()}, {"Switch", toggle.get()}};
    TE::TutoEditorController controller(TE::TutorialSource{}, root / "presets");
    controller.SetComponentLookup([&named](const std::string& name) {
        const auto found = named.find(name);
        return found != named.end() ? found->second : nullptr;
    });
    controller.SetZoneSelection(overlay.get());
    controller.LoadTutoFromPath(path);
    // By name order Pad has row 0 and Switch row 1.
    ASSERT_EQ(controller.GetSubsteps().size(), 2u);
    controller.SetMode(Mode::ComponentSelection);
    controller.UpdateHighlights();

    // The name leaves the lookup before the button is destroyed, so a lookup made during the
    // destruction can't return a dying component.
    named.erase("Pad");
    pad.reset();
    // The test tells the controller nothing: it has to notice the end of the component itself and
    // drop the pointer from the highlights and the rows.
    EXPECT_TRUE(Inside(controller).GetHighlighted().empty());
    ASSERT_EQ(controller.GetSubsteps().size(), 1u);
    EXPECT_EQ(controller.GetSubsteps().begin()->second.mName, "Switch");
    EXPECT_EQ(controller.GetCurrentStep()->mSignals.count("Pad"), 1u) << "the step keeps its signal";
    // The same for the overlay. Afterwards the pointer is null, and entering the zones mode has to
    // work without one.
    overlay.reset();
    EXPECT_EQ(controller.GetZoneSelection(), nullptr);
    controller.SetMode(Mode::ZonesEditor);
    controller.UpdateHighlights();
    controller.SetMode(Mode::SubstepSelection);
    // Switch kept row 1 when row 0 went, so selecting row 1 still lights it.
    controller.SetSubstepIndex(1);
    controller.UpdateHighlights();
    EXPECT_NE(toggle->mEditorHighlight, 0);
}
} // namespace
