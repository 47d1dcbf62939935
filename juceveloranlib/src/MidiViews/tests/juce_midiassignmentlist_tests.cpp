// The MIDI assignment list and its header built from GUI XML by the real
// builder over a real configuration manager: rows by channel then
// controller, learning by click and from the parameter menu, the context
// menu, deletion by key, the cell editors moving an assignment, hiding, and
// the errors of the elements.

#include "juceveloranlib/src/DeclarativeUI/Views/tests/Inside.h"
#include "juceveloranlib/src/MidiViews/MidiAssignmentResultList.h"
#include "juceveloranlib/src/MidiViews/MidiViewsFactory.h"
#include "juceveloranlib/src/MidiViews/tests/Inside.h"
#include "juceveloranlib/src/MidiWidgets/tests/RecordingMidiManager.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/PresetBrowser/ResultList/tests/Inside.h"
#include "juceveloranlib/src/PresetBrowser/ResultList/tests/ResultListTestSupport.h"
#include "juceveloranlib/src/buttons/ButtonFactory.h"
#include "juceveloranlib/src/buttons/tests/MenuRecorder.h"
#include "juceveloranlib/src/graphics/tests/GraphicsTestSupport.h"
#include "juceveloranlib/src/widgets/tools/tests/FamilyTestSupport.h"

#include <gtest/gtest.h>

#include <regex>

namespace
{
using namespace FamilyTest;
using JVL::MidiAssignmentResultList;
using JVL::MidiAssignmentResultListHeader;
using ResultListTest::StyleAttributes;
using ResultListTest::TimedMouse;
using Veloran::Inside;

// The component's side: learning selection and relative mode reach the
// listeners as the plug-in's component sends them.
constexpr std::uint32_t kAssignmentChangedParam = 40;

// The setters record their calls in mCalls. Tests that want a starting state without any override
// in between call manager.MidiConfigManager::SetMIDICCAssigned, a qualified call that skips
// virtual dispatch. The tests that do this after the list is built then call OnMIDIConfigChanged
// by hand.
class ListManager : public MidiTest::RecordingMidiManager
{
public:
    // The id must be the one the fixture registers in generator.mParams, because the list binds
    // itself to this parameter while it is built.
    std::uint32_t GetAssignmentChangedParamId() override { return kAssignmentChangedParam; }
    std::int32_t GetSelectedParamForMidiLearn() override { return mSelected; }
    void SetSelectedParamForMidiLearn(std::int32_t paramId) override
    {
        // Stored before the listeners hear of it, so a listener that asks for the selected
        // parameter during the call already gets the new one. The value -1 stands for no
        // parameter.
        mSelected = paramId;
        mCalls.push_back("learn " + std::to_string(paramId));
        // The loop runs over a vector of its own, so a listener that registers or leaves during
        // its callback cannot invalidate the iteration.
        const std::vector<IListener*> listeners = GetListeners();
        for (IListener* listener : listeners)
            listener->OnParamSelectedForMidiCCAssignment(paramId);
    }
    void SetMIDIAssignmentRelative(bool relative, std::int32_t controller, std::int32_t channel, bool) override
    {
        // Relative mode for controller 7 on the first channel is recorded as "relative 7/0", the
        // channel being counted from 0.
        mCalls.push_back(std::string(relative ? "relative " : "absolute ") + std::to_string(controller) + "/" +
                         std::to_string(channel));
        // The base stores the mode in the configuration, which the context menu test reads back as
        // mRelative. The unnamed fourth argument is not passed on.
        MidiConfigManager::SetMIDIAssignmentRelative(relative, controller, channel);
    }
    void SetMidiLearnMode(bool on) override
    {
        // The mode is kept and recorded here without a call to the base. Tests also set mLearn
        // directly when learning must be on without a "learn on" entry.
        mLearn = on;
        mCalls.push_back(on ? "learn on" : "learn off");
    }
    // The parameter of a key in the working copy, -1 when none.
    std::int32_t ParamAt(std::int32_t controller, std::int32_t channel) const
    {
        return GetCurrentMIDIConfig(false).GetAssignment(controller, channel).mParamId;
    }
    std::int32_t mSelected = -1;
};

// Names the parameters that the assign menu is built from. Every id listed here needs an entry in
// the fixture's generator.
class ParamsPresetManager : public JVL::IPresetManager
{
public:
    void ListParamIds(std::vector<std::uint32_t>& ids, std::uint32_t part) override
    {
        // Parameters exist for part 0 alone. For another part the caller's vector is left as it
        // came, not cleared.
        if (part == 0)
            ids = {5, 6, 7, 8};
    }
};

// Adds the rows of the MIDI views and of the buttons to the builder, for the list, header and
// button elements that the XML below uses.
class ListBuilder : public MemoryBuilder
{
public:
    ListBuilder(UI::SmartComponent* root, MemoryGenerator& generator, JVL::IPresetManager* presets,
                JVL::IMidiAssignmentManager* manager)
        : MemoryBuilder(root, generator, presets, kByNumber, manager)
    {
        AddWidgetFactoryRows(JVL::GetMidiViewsFactoryRows());
        AddWidgetFactoryRows(JVL::GetButtonFactoryRows());
    }
};

// Each of these seven attributes is required: ErrorsNameTheElement removes them one at a time and
// expects the build to fail. Each starts with a space because that test's regular expression
// matches the space along with the name.
const std::string kCells = R"( slider-margin="2" slider-empty-color="FF20242A" slider-fill-color="FF3A7BD5")"
                           R"( slider-border-color="FF000000" slider-border-thickness="1" slider-text-color="FFFFFFFF")"
                           R"( slider-background-transparency="0")";

// The list looks this button up by its title and refuses to build without it. It stands outside
// the list's element, so a test that leaves it out gets an error even though the list's own XML is
// complete.
const std::string kAssignButton =
    R"(<button title="Midi Assign From List" x="0" y="0" w="120" h="24" text="Assign" bg-color="FF3A3F47")"
    R"( font="Inter-Regular.ttf" fontsize="12" text-color="FFFFFFFF"/>)";

// The header has the list's x and width, and the three parts are stacked with 4 pixels between
// them: the button ends at 24, the header runs from 28 to 52, and the list starts at 56 and ends
// at 256 in a root 260 high.
const std::string kHeader = R"(<midiassignmentresultlistheader title="MidiHead" x="0" y="28" w="360" h="24")"
                            R"( bg-color="FF1E2127" text-color="FFFFFFFF")" +
                            StyleAttributes() + "/>";

// The text is edited by some tests, so its form matters: the hidden list test inserts an attribute
// before the first " x=", and the error test cuts attributes out by their exact spelling.
std::string ListXml(const std::string& cells = kCells)
{
    return R"(<midiassignmentresultlist title="MidiList" x="0" y="56" w="360" h="200" bg-color="FF14161A")"
           R"( text-color="FFE0E0E0")" +
           StyleAttributes() + cells + "/>";
}

// Members are destroyed in reverse order, so the manager, presets and generator, which the builder
// gets by pointer or reference, are declared before it and outlive it. The list pointer owns
// nothing, as the component belongs to the built tree.
struct MidiListFixture : testing::Test
{
    MidiListFixture()
    {
        generator.mParams[5] = MakeParam("Cutoff", 0.0f, 0.0f);
        generator.mParams[6] = MakeParam("Level", 0.0f, 0.0f);
        generator.mParams[7] = MakeParam("Drive", 0.0f, 0.0f);
        generator.mParams[8] = MakeParam("Hidden", 0.0f, 0.0f);
        // The preset manager still lists parameter 8, but the menus must leave it out: they are
        // expected to end with "Drive[3]".
        generator.mParams[8].mLearnable = false;
        // The component's reserved parameter that carries each assignment change.
        generator.mParams[kAssignmentChangedParam] = MakeParam("ParamIdMidiAssignmentChanged", 0.0f, 0.0f, 0, 24);
        // The list's bound parameter is later expected to have mIsAssignable false, which is the
        // state this flag describes.
        generator.mParams[kAssignmentChangedParam].mLearnable = false;
    }
    // The body runs before any member is destroyed, so the views go while the builder, generator
    // and manager still exist. Both checks are needed: the window is missing after a failed build,
    // and the root is missing if Build was not called.
    ~MidiListFixture() override
    {
        if (window != nullptr)
            window->removeAllChildren();
        if (root != nullptr)
            root->ClearSmartChildren();
    }
    // Builds a fresh root and builder from the given XML, then shows the root in a desktop window.
    // It returns false if the build fails or if no list titled "MidiList" came out of it, and the
    // builder's last error can then be read. The error test calls it several times in one fixture.
    bool Build(const std::string& components = kAssignButton + kHeader + ListXml(), const std::string& actions = "")
    {
        root = std::make_unique<Root>();
        root->setSize(360, 260);
        builder = std::make_unique<ListBuilder>(root.get(), generator, &presets, &manager);
        std::string gui = ComponentsGui(components, 360, 260);
        // The actions element goes in front of the last closing root tag, so it follows the
        // components that its connections name. It is written even when there are no actions.
        gui.insert(gui.rfind("</rootnode>"), "<actions>" + actions + "</actions>");
        if (!builder->BuildUI(WriteGui(folder.Path(), gui)))
            return false;
        list = dynamic_cast<MidiAssignmentResultList*>(builder->FindComponent("MidiList"));
        window = std::make_unique<juce::Component>();
        window->setBounds(10, 150, 360, 260);
        window->addAndMakeVisible(*root);
        window->addToDesktop(0);
        window->setVisible(true);
        // Waits for the native peer as well as for visibility. The Delete key tests send their key
        // through getPeer(), and the hidden list test relies on isShowing().
        Pump(2000, [this] { return window->isShowing() && window->getPeer() != nullptr; });
        mouse = std::make_unique<TimedMouse>(*window);
        return list != nullptr;
    }
    // Reads one column as the list itself gives it, row by row. The cast selects the two-argument
    // GetText of the ISRows interface. Column 0 is the channel, 1 the controller and 2 the
    // parameter's name.
    std::vector<std::string> Column(int column) const
    {
        std::vector<std::string> texts;
        for (std::int32_t r = 0; r < list->GetNbRows(); ++r)
            texts.push_back(static_cast<const JVL::ISRows&>(*list).GetText(r, column));
        return texts;
    }
    // A click on the row's parameter cell, well apart from the one before.
    void ClickRow(int row, int flags = 0, bool right = false)
    {
        const int h = list->GetRowHeightPixels();
        // Moving the clock on keeps two clicks in a row from counting as a double click, so a
        // second click on the same row is a plain click again.
        mouse->Advance(1000);
        // The point is 10 pixels inside the third column and at half the row's height: with rows
        // of 20 pixels, row 1 is clicked at y = 30. No scroll offset is added, so the list must
        // stand at its top.
        mouse->Click(*list, {Inside<JVL::ResultList>(*list).GetColumns()[2].mX + 10, row * h + h / 2}, flags, right);
    }
    void Click(UI::SmartComponent& part)
    {
        mouse->Advance(1000);
        mouse->Click(part, part.getLocalBounds().getCentre());
    }

    logtest::TempDir folder;
    ListManager manager;
    ParamsPresetManager presets;
    MemoryGenerator generator;
    // Stands in for the real popup: mLines holds the last menu's entries as text with their ids,
    // and Choose answers it. Choose(0) closes a menu without picking an entry.
    ButtonsTest::MenuRecorder menus;
    std::unique_ptr<Root> root;
    std::unique_ptr<ListBuilder> builder;
    std::unique_ptr<juce::Component> window;
    std::unique_ptr<TimedMouse> mouse;
    MidiAssignmentResultList* list = nullptr;
};
} // namespace

// The assignments are made in the opposite order to the one expected, so insertion order cannot
// pass the test. Nor can sorting by controller alone, which would put controller 7 before
// controller 64.
TEST_F(MidiListFixture, RowsAreListedByChannelThenController)
{
    manager.MidiConfigManager::SetMIDICCAssigned(5, 7, 2);
    manager.MidiConfigManager::SetMIDICCAssigned(6, 64, 1);
    ASSERT_TRUE(Build()) << builder->GetLastError();
    // The configuration counts channels from 0 and the column shows them from 1, so channels 1 and
    // 2 read "2" and "3".
    EXPECT_EQ(Column(0), (std::vector<std::string>{"2", "3"}));
    // A row that has a controller gives no text for this column. Its number is held by the row's
    // cell widget, which is read below.
    EXPECT_EQ(Column(1), (std::vector<std::string>{"", ""}));
    EXPECT_EQ(Column(2), (std::vector<std::string>{"Level", "Cutoff"}));
    const JVL::MidiAssignmentRow& first = Inside(*list).GetRows()[0];
    EXPECT_EQ(first.mControllerWidget->GetStoredText(), "64");
    EXPECT_EQ(first.mMinSlider->getName(), "Param_6_Min_Slider");
    EXPECT_EQ(first.mChannelWidget->getName(), "Channel_Selector_6");
    // The cells lie in their columns of the row.
    const int h = list->GetRowHeightPixels();
    // Row 1 starts at y = h. Its slider leaves 2 pixels free on both sides, hence the width less
    // 4, and one pixel free at the bottom of the row.
    EXPECT_EQ(Inside(*list).GetRows()[1].mMaxSlider->getBounds(),
              juce::Rectangle<int>(Inside<JVL::ResultList>(*list).GetColumns()[4].mX + 2, h,
                                   Inside<JVL::ResultList>(*list).GetColumns()[4].mWidth - 4, h - 1));
    // The columns run from 0 to 4, so 5 is the first index that must throw.
    EXPECT_THROW(static_cast<const JVL::ISRows&>(*list).GetText(0, 5), Veloran::CException);
    auto* header = dynamic_cast<MidiAssignmentResultListHeader*>(builder->FindComponent("MidiHead"));
    ASSERT_NE(header, nullptr);
    EXPECT_FALSE(Inside<JVL::ResultListHeader>(*header).IsTitleDisplayed());
    std::vector<std::string> titles;
    for (const JVL::ResultListColumn& column : header->GetColumns())
        titles.push_back(column.mTitle);
    EXPECT_EQ(titles, (std::vector<std::string>{"Ch", "CC", "Control", "Min", "Max"}));
}

// A list built hidden (its tab not shown) makes no row in the build: its tab
// opened with the mouse shows the rows. A change told while the tab is
// closed is shown when it opens again.
TEST_F(MidiListFixture, AListBuiltHiddenMakesItsRowsWhenItsTabOpens)
{
    manager.MidiConfigManager::SetMIDICCAssigned(5, 7, 2);
    manager.MidiConfigManager::SetMIDICCAssigned(6, 64, 1);
    // The tab button stays outside the hidden page, as it must remain clickable to open it. The
    // header and the list lie inside the page and are hidden through their parent, not by an
    // attribute of their own.
    const std::string tab = kAssignButton +
                            R"(<button title="MIDI Tab" x="240" y="0" w="120" h="24" text="MIDI" bg-color="FF3A3F47"/>)"
                            R"(<smartcomponent title="MIDI Page" x="0" y="28" w="360" h="232" hide="1">)" +
                            kHeader + ListXml() + "</smartcomponent>";
    const std::string open =
        R"(<connect src="MIDI Tab" signal="MouseDownVoid" dest="MIDI Page" slot="OpenOrCloseVoid"/>)";
    ASSERT_TRUE(Build(tab, open)) << builder->GetLastError();
    EXPECT_FALSE(list->isShowing());
    // Both assignments were stored before the build, so the empty list comes from its being
    // hidden, not from a lack of data.
    EXPECT_TRUE(Inside(*list).GetRows().empty());

    auto* tabButton = builder->FindComponent("MIDI Tab");
    ASSERT_NE(tabButton, nullptr);
    Click(*tabButton);
    ASSERT_TRUE(list->isShowing());
    EXPECT_EQ(Column(2), (std::vector<std::string>{"Level", "Cutoff"}));
    ASSERT_EQ(Inside(*list).GetRows().size(), 2u);
    EXPECT_EQ(Inside(*list).GetRows()[0].mControllerWidget->GetStoredText(), "64");

    auto* page = builder->FindComponent("MIDI Page");
    ASSERT_NE(page, nullptr);
    // The page is closed directly rather than through the tab, so the next click on the tab
    // toggles it open again.
    page->setVisible(false);
    manager.MidiConfigManager::SetMIDICCAssigned(7, 3, 0);
    list->OnMIDIConfigChanged();
    Click(*tabButton);
    ASSERT_TRUE(list->isShowing());
    // Drive is on channel 0 and therefore goes in front of the rows of channels 1 and 2, although
    // it was assigned last.
    EXPECT_EQ(Column(2), (std::vector<std::string>{"Drive", "Level", "Cutoff"}));
}

// The configuration told again unchanged (the editor's first build tells the
// list twice) keeps the rows' cells; a change builds them again.
TEST_F(MidiListFixture, AnUnchangedConfigurationKeepsTheRowsAndAChangeRebuildsThem)
{
    manager.MidiConfigManager::SetMIDICCAssigned(5, 7, 2);
    manager.MidiConfigManager::SetMIDICCAssigned(6, 64, 1);
    ASSERT_TRUE(Build()) << builder->GetLastError();
    // The address serves as the cell's identity. The pointer is compared and not followed, so it
    // does not matter that a later rebuild may destroy the cell.
    const JVL::MidiAssignmentCCCell* cell = Inside(*list).GetRows()[0].mControllerWidget.get();
    list->OnMIDIConfigChanged();
    ASSERT_EQ(Inside(*list).GetRows().size(), 2u);
    EXPECT_EQ(Inside(*list).GetRows()[0].mControllerWidget.get(), cell) << "the same cells";
    EXPECT_EQ(Column(2), (std::vector<std::string>{"Level", "Cutoff"}));

    manager.MidiConfigManager::SetMIDICCAssigned(7, 3, 0);
    list->OnMIDIConfigChanged();
    EXPECT_EQ(Column(2), (std::vector<std::string>{"Drive", "Level", "Cutoff"}));
    EXPECT_EQ(Inside(*list).GetRows()[1].mControllerWidget->GetStoredText(), "64");
}

// A first click selects the row and sends its parameter for learning. The second click must undo
// both: the manager gets -1 and the selection is emptied.
TEST_F(MidiListFixture, ASecondClickOnTheLearningRowEndsLearning)
{
    manager.MidiConfigManager::SetMIDICCAssigned(5, 7, 0);
    manager.MidiConfigManager::SetMIDICCAssigned(6, 8, 0);
    ASSERT_TRUE(Build()) << builder->GetLastError();
    ClickRow(1);
    EXPECT_EQ(manager.mSelected, 6);
    EXPECT_EQ(list->GetSelection(), std::vector<std::int32_t>{1});
    ClickRow(1);
    EXPECT_EQ(manager.mSelected, -1);
    EXPECT_TRUE(list->GetSelection().empty());
}

TEST_F(MidiListFixture, AssignFromListOffersTheLearnableParameters)
{
    manager.MidiConfigManager::SetMIDICCAssigned(5, 7, 0);
    ASSERT_TRUE(Build()) << builder->GetLastError();
    Click(*builder->FindComponent("Midi Assign From List"));
    EXPECT_EQ(menus.mLines, (std::vector<std::string>{"Cutoff[1]", "Level[2]", "Drive[3]"}));
    // Entry ids count the offered parameters from 1 and are not parameter ids: the third entry is
    // Drive, whose id is 7.
    menus.Choose(3);
    EXPECT_EQ(manager.mSelected, 7);
    // The parameter waits for learning in a row of its own.
    EXPECT_EQ(Column(2), (std::vector<std::string>{"Cutoff", "Drive"}));
    // A dash marks a row that has no controller yet, while the row with a controller gives an
    // empty text.
    EXPECT_EQ(Column(1), (std::vector<std::string>{"", "-"}));
    EXPECT_EQ(list->GetSelection(), std::vector<std::int32_t>{1});
    // Its context menu shows it absolute and offers only the deletion.
    ClickRow(1, 0, true);
    EXPECT_EQ(menus.mLines, (std::vector<std::string>{"Absolute[1 disabled ticked]", "Relative[2 disabled]",
                                                      "Delete[3]", "Change Parameter[4 disabled]"}));
    menus.Choose(0);
    // Learning another parameter replaces the waiting row.
    manager.SetSelectedParamForMidiLearn(6);
    EXPECT_EQ(Column(2), (std::vector<std::string>{"Cutoff", "Level"}));
    // Learning a controller gives the waiting row its key in place.
    manager.SetMIDICCAssigned(6, 20, 3, false, true);
    // The list takes up the new key in a deferred update, so the messages must run before the rows
    // are read. Channel 3 then shows as "4".
    Pump(2000, [this] { return !Inside(*list).HasPendingUpdate(); });
    EXPECT_EQ(Column(0), (std::vector<std::string>{"1", "4"}));
    EXPECT_EQ(Inside(*list).GetRows()[1].mControllerWidget->GetStoredText(), "20");
}

// Goes through every entry of the context menu's effect on real rows: mode, parameter and
// deletion. Ids 1 and 2 are the two modes, 3 deletes and 4 opens a second menu with the learnable
// parameters.
TEST_F(MidiListFixture, TheContextMenuSwitchesDeletesAndReassigns)
{
    manager.MidiConfigManager::SetMIDICCAssigned(5, 7, 0);
    manager.MidiConfigManager::SetMIDICCAssigned(6, 8, 0);
    ASSERT_TRUE(Build()) << builder->GetLastError();
    ClickRow(0, 0, true);
    EXPECT_EQ(menus.mLines,
              (std::vector<std::string>{"Absolute[1 ticked]", "Relative[2]", "Delete[3]", "Change Parameter[4]"}));
    EXPECT_EQ(menus.mTargets.back(), Inside(*list).GetRows()[0].mMinSlider.get());
    menus.Choose(2);
    EXPECT_TRUE(manager.GetCurrentMIDIConfig(false).GetAssignment(7, 0).mRelative);
    ClickRow(0, 0, true);
    EXPECT_EQ(menus.mLines[1], "Relative[2 ticked]");
    menus.Choose(4);
    EXPECT_EQ(menus.mLines, (std::vector<std::string>{"Cutoff[1]", "Level[2]", "Drive[3]"}));
    menus.Choose(3);
    // The key, controller 7 on channel 0, stays where it was. Its parameter alone changes from 5
    // to 7.
    EXPECT_EQ(manager.ParamAt(7, 0), 7);
    Pump(2000, [this] { return !Inside(*list).HasPendingUpdate(); });
    EXPECT_EQ(Column(2), (std::vector<std::string>{"Drive", "Level"}));
    ClickRow(1, 0, true);
    menus.Choose(3);
    EXPECT_EQ(manager.ParamAt(8, 0), -1);
    // No messages are run between the choice and this check, so the row has to be gone by the time
    // Choose returns.
    EXPECT_EQ(Column(2), (std::vector<std::string>{"Drive"}));
}

// A row without range cells (waiting for learning, or lost its assignment
// while listed) opens its context menu at the pointer; a row with cells
// opens it under its minimum cell.
TEST_F(MidiListFixture, TheContextMenuOfARowWithoutCellsOpensAtThePointer)
{
    manager.MidiConfigManager::SetMIDICCAssigned(5, 7, 0);
    manager.MidiConfigManager::SetMIDICCAssigned(6, 8, 0);
    ASSERT_TRUE(Build()) << builder->GetLastError();
    manager.SetSelectedParamForMidiLearn(7);
    // Controller -1 takes the assignment away from parameter 6. Its row stays in the list without
    // range cells, between Cutoff and the waiting Drive.
    manager.SetMIDICCAssigned(6, -1, 0, false, true);
    ASSERT_EQ(Column(2), (std::vector<std::string>{"Cutoff", "Level", "Drive"}));
    ASSERT_EQ(Inside(*list).GetRows()[1].mMinSlider, nullptr);
    ASSERT_EQ(Inside(*list).GetRows()[2].mMinSlider, nullptr);
    const int h = list->GetRowHeightPixels();
    for (const int row : {2, 1})
    {
        SCOPED_TRACE(row);
        ClickRow(row, 0, true);
        ASSERT_TRUE(menus.IsOpen());
        // The expected position is the point that ClickRow used, converted from the list's
        // coordinates to the screen's. The two calculations must be changed together.
        EXPECT_EQ(menus.mAreas.back().getPosition(),
                  list->localPointToGlobal(
                      juce::Point<int>(Inside<JVL::ResultList>(*list).GetColumns()[2].mX + 10, row * h + h / 2)));
        EXPECT_EQ(menus.mTargets.back(), list);
        menus.Choose(0);
    }
    ClickRow(0, 0, true);
    EXPECT_EQ(menus.mAreas.back(), Inside(*list).GetRows()[0].mMinSlider->getScreenBounds());
    menus.Choose(0);
}

// The list is bound to the parameter that carries the assignment changes,
// with its learn state set up as every bound view's; the listener calls
// give it the changes, so a change of the parameter itself leaves it as it is.
TEST_F(MidiListFixture, TheListIsBoundToTheAssignmentChangedParameter)
{
    manager.MidiConfigManager::SetMIDICCAssigned(5, 7, 0);
    ASSERT_TRUE(Build()) << builder->GetLastError();
    ASSERT_EQ(list->GetParamCount(), 1u);
    EXPECT_EQ(list->GetParamIdFromIdx(0), kAssignmentChangedParam);
    EXPECT_TRUE(Inside<UI::IViewControlled>(*list).HasController());
    const UI::ControlledParam& bound = *list->GetParams()[0];
    ASSERT_NE(bound.mController, nullptr);
    // The controller must point at the flag inside the list's own bound entry, not at a copy, or a
    // later change of the one would not show in the other.
    EXPECT_EQ(bound.mController->mMidiAssignable, &bound.mMidiAssignable);
    EXPECT_FALSE(bound.mMidiAssignable.mIsAssignable);

    const JVL::MidiAssignmentCCCell* cell = Inside(*list).GetRows()[0].mControllerWidget.get();
    generator.HostSets(kAssignmentChangedParam, 1.0f);
    EXPECT_EQ(Column(2), (std::vector<std::string>{"Cutoff"}));
    EXPECT_EQ(Inside(*list).GetRows()[0].mControllerWidget.get(), cell);
    // Without this check an update that was merely scheduled would go unnoticed, since the rows
    // are compared before any messages run.
    EXPECT_FALSE(Inside(*list).HasPendingUpdate());
}

TEST_F(MidiListFixture, DeleteRemovesExactlyTheSelectedAssignments)
{
    manager.MidiConfigManager::SetMIDICCAssigned(5, 1, 0);
    manager.MidiConfigManager::SetMIDICCAssigned(6, 2, 0);
    manager.MidiConfigManager::SetMIDICCAssigned(7, 3, 0);
    ASSERT_TRUE(Build()) << builder->GetLastError();
    ClickRow(0);
    // The modifier adds row 2 to the selection instead of replacing row 0, and it must leave the
    // learning parameter at 5.
    ClickRow(2, juce::ModifierKeys::ctrlModifier);
    ASSERT_EQ(list->GetSelection(), (std::vector<std::int32_t>{0, 2}));
    // Learning a row's parameter would leave that row alone selected.
    EXPECT_EQ(manager.mSelected, 5);
    list->grabKeyboardFocus();
    // The key enters through the window's peer, as a real one does, so it reaches the list only by
    // way of the keyboard focus taken just above.
    EXPECT_TRUE(window->getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::deleteKey)));
    EXPECT_EQ(manager.ParamAt(1, 0), -1);
    EXPECT_EQ(manager.ParamAt(2, 0), 6);
    EXPECT_EQ(manager.ParamAt(3, 0), -1);
    EXPECT_EQ(Column(2), (std::vector<std::string>{"Level"}));
}

TEST_F(MidiListFixture, ANewControllerNumberMovesTheAssignmentInPlace)
{
    manager.MidiConfigManager::SetMIDICCAssigned(5, 1, 0);
    manager.MidiConfigManager::SetMIDICCAssigned(6, 2, 0);
    // The range is set before the move to show that it travels with the assignment to the new
    // controller and is not reset.
    manager.MidiConfigManager::SetMIDIAssignmentRange(0.25f, 0.75f, 1, 0);
    ASSERT_TRUE(Build()) << builder->GetLastError();
    JVL::MidiAssignmentCCCell& cell = *Inside(*list).GetRows()[0].mControllerWidget;
    cell.SetActive(true);
    cell.GetEditor().setText("40", true);
    cell.GetEditor().keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    // The Return is not handled within keyPressed, so the test waits for its effect on the manager
    // instead of checking at once.
    Pump(2000, [&] { return manager.ParamAt(40, 0) == 5; });
    EXPECT_EQ(manager.ParamAt(1, 0), -1);
    EXPECT_NEAR(manager.GetCurrentMIDIConfig(false).GetAssignment(40, 0).GetMin(), 0.25f, 0.01f);
    Pump(2000, [this] { return !Inside(*list).HasPendingUpdate(); });
    ASSERT_EQ(list->GetNbRows(), 2);
    // In sorted order controller 40 would come after controller 2, which would make parameter 6
    // the first row. The edited row keeps its place instead.
    EXPECT_EQ(Inside(*list).GetRows()[0].mParamId, 5);
    EXPECT_EQ(Inside(*list).GetRows()[0].mControllerWidget->GetStoredText(), "40");
    EXPECT_NEAR(Inside(*list).GetRows()[0].mMinSlider->GetValue(), 0.25f, 0.01f);
}

TEST_F(MidiListFixture, HidingEndsLearningAndDropsRowsWithoutController)
{
    manager.MidiConfigManager::SetMIDICCAssigned(5, 1, 0);
    manager.MidiConfigManager::SetMIDICCAssigned(6, 2, 0);
    ASSERT_TRUE(Build()) << builder->GetLastError();
    manager.mLearn = true;
    manager.SetSelectedParamForMidiLearn(7);
    // This leaves two kinds of row without a controller: Level, which lost its own, and Drive,
    // which waits for one. Hiding must drop both and keep Cutoff.
    manager.SetMIDICCAssigned(6, -1, 0, false, true);
    EXPECT_EQ(Column(0), (std::vector<std::string>{"1", "-", "-"}));
    list->setVisible(false);
    EXPECT_FALSE(manager.mLearn);
    EXPECT_EQ(manager.mSelected, -1);
    EXPECT_EQ(Column(2), (std::vector<std::string>{"Cutoff"}));
}

// The build hides the list as it places it (a page not shown, or built later
// inside a panel): learning the user turned on goes on until the list hides.
TEST_F(MidiListFixture, AListBuiltHiddenEndsNoLearningUntilItWasShown)
{
    manager.mLearn = true;
    std::string xml = ListXml();
    xml.insert(xml.find(" x="), R"( hide="1")");
    ASSERT_TRUE(Build(kAssignButton + kHeader + xml)) << builder->GetLastError();
    EXPECT_TRUE(manager.mLearn);
    EXPECT_EQ(std::count(manager.mCalls.begin(), manager.mCalls.end(), "learn off"), 0);
    // Only a list that has been visible ends learning when it hides, so it is shown once before it
    // is hidden again.
    list->setVisible(true);
    list->setVisible(false);
    EXPECT_FALSE(manager.mLearn);
}

TEST_F(MidiListFixture, RangeChangesReachTheSliders)
{
    manager.MidiConfigManager::SetMIDICCAssigned(5, 1, 0);
    ASSERT_TRUE(Build()) << builder->GetLastError();
    manager.SetMIDIAssignmentRange(0.5f, 0.6f, 1, 0, false);
    EXPECT_NEAR(Inside(*list).GetRows()[0].mMinSlider->GetValue(), 0.5f, 0.01f);
    EXPECT_NEAR(Inside(*list).GetRows()[0].mMaxSlider->GetValue(), 0.6f, 0.01f);
}

// A vertical drag on a range cell: 100 pixels up cover the whole range, the
// end stops at 0 and 1, and the minimum may pass the maximum.
TEST_F(MidiListFixture, DraggingARangeCellSetsThatEndOfTheAssignment)
{
    manager.MidiConfigManager::SetMIDICCAssigned(5, 1, 0);
    ASSERT_TRUE(Build()) << builder->GetLastError();
    // Each case starts from the range 0.5 to 0.6, and a negative mDy is upwards. 15 up gives 0.6 +
    // 0.15 = 0.75. 200 down would give 0.6 - 2 = -1.4 and stops at 0. 100 up would give 0.5 + 1 =
    // 1.5 and stops at 1.
    const struct
    {
        const char* mName;
        bool mMaximum;
        int mDy;
        float mMin;
        float mMax;
    } cases[] = {
        {"maximum 15 up", true, -15, 0.5f, 0.75f},
        {"minimum 30 up, past the maximum", false, -30, 0.8f, 0.6f},
        {"maximum 200 down", true, 200, 0.5f, 0.0f},
        {"minimum 100 up", false, -100, 1.0f, 0.6f},
    };
    Mouse drags(*window);
    for (const auto& c : cases)
    {
        // Puts the range back, as the drag of the case before has changed it. The row is looked up
        // after this call, not before.
        manager.SetMIDIAssignmentRange(0.5f, 0.6f, 1, 0, false);
        const JVL::MidiAssignmentRow& row = Inside(*list).GetRows()[0];
        JVL::MidiMinMaxSlider& slider = c.mMaximum ? *row.mMaxSlider : *row.mMinSlider;
        EXPECT_EQ(slider.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::UpDownResizeCursor)) << c.mName;
        drags.Drag(slider, {10, 10}, {10, 10 + c.mDy});
        const JVL::MidiAssignment stored = manager.GetCurrentMIDIConfig(false).GetAssignment(1, 0);
        EXPECT_NEAR(stored.GetMin(), c.mMin, 0.01f) << c.mName;
        EXPECT_NEAR(stored.GetMax(), c.mMax, 0.01f) << c.mName;
        // The row keeps its own copy of the range beside the one in the configuration, so both are
        // checked, along with the slider's value.
        EXPECT_NEAR(row.mMin, c.mMin, 0.01f) << c.mName;
        EXPECT_NEAR(row.mMax, c.mMax, 0.01f) << c.mName;
        EXPECT_NEAR(slider.GetValue(), c.mMaximum ? c.mMax : c.mMin, 0.01f) << c.mName;
        EXPECT_EQ(slider.GetText(), slider.GetValueText()) << c.mName;
    }
}

TEST_F(MidiListFixture, ErrorsNameTheElement)
{
    struct Case
    {
        std::string mComponents;
        std::string mError;
    };
    // Each case breaks a single thing. 3000000000 is above the largest signed 32-bit value,
    // 2147483647, so it must be refused and not wrap. The last case has no list, for which Build
    // returns false in any event, so there it is the error text that proves the point.
    std::vector<Case> cases = {
        {kHeader + ListXml(), "Mandatory component Midi Assign From List not found"},
        {kAssignButton + std::regex_replace(ListXml(), std::regex(" row-height=\"20\""), ""),
         "MidiList: Attribute (row-height) required not defined"},
        {kAssignButton +
             std::regex_replace(ListXml(), std::regex("slider-margin=\"2\""), "slider-margin=\"3000000000\""),
         "MidiList: attribute slider-margin too big: 3000000000 (max 2147483647)"},
        {kAssignButton + std::regex_replace(kHeader, std::regex(" font=\"[^\"]*\""), ""),
         "MidiHead: Attribute (font) required not defined"},
    };
    for (const char* attribute : {"slider-margin", "slider-empty-color", "slider-fill-color", "slider-border-color",
                                  "slider-text-color", "slider-background-transparency", "slider-border-thickness"})
        cases.push_back({kAssignButton + std::regex_replace(
                                             ListXml(), std::regex(std::string(" ") + attribute + "=\"[^\"]*\""), ""),
                         std::string("MidiList: Attribute (") + attribute + ") required not defined"});
    for (const Case& c : cases)
    {
        EXPECT_FALSE(Build(c.mComponents)) << c.mComponents;
        EXPECT_NE(builder->GetLastError().find(c.mError), std::string::npos) << c.mError << "\n"
                                                                             << builder->GetLastError();
    }
}

TEST_F(MidiListFixture, TheSelectionFollowsItsRowsWhenRowsAboveGo)
{
    manager.MidiConfigManager::SetMIDICCAssigned(5, 1, 0);
    manager.MidiConfigManager::SetMIDICCAssigned(6, 2, 0);
    manager.MidiConfigManager::SetMIDICCAssigned(7, 3, 0);
    ASSERT_TRUE(Build()) << builder->GetLastError();
    ClickRow(2);
    // The right click with the modifier keeps row 2 selected and adds row 0, in the order of the
    // clicks. The menu's deletion then takes row 0 alone.
    ClickRow(0, juce::ModifierKeys::ctrlModifier, true);
    ASSERT_EQ(list->GetSelection(), (std::vector<std::int32_t>{2, 0}));
    menus.Choose(3);
    EXPECT_EQ(manager.ParamAt(1, 0), -1);
    // The Delete key then removes the row that was selected, not the one that moved into its place.
    list->grabKeyboardFocus();
    EXPECT_TRUE(window->getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::deleteKey)));
    EXPECT_EQ(manager.ParamAt(2, 0), 6);
    EXPECT_EQ(manager.ParamAt(3, 0), -1);
    EXPECT_EQ(Column(2), (std::vector<std::string>{"Level"}));
}

// Brings several states into one image: a row with a narrowed range, a controller without one, and
// a third row waiting for learning.
TEST_F(MidiListFixture, Picture)
{
    manager.MidiConfigManager::SetMIDICCAssigned(5, 7, 2);
    manager.MidiConfigManager::SetMIDICCAssigned(6, 64, 1);
    manager.MidiConfigManager::SetMIDIAssignmentRange(0.25f, 0.75f, 7, 2);
    ASSERT_TRUE(Build()) << builder->GetLastError();
    ClickRow(1);
    Click(*builder->FindComponent("Midi Assign From List"));
    menus.Choose(3);
    root->mBackgroundColour = juce::Colour(0xFF101216u);
    EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(*root), "midiassignmentlist"));
}

// The list scales with its width (a zoomed editor): the controller cells'
// numbers keep the size of the other cells' texts.
TEST_F(MidiListFixture, TheControllerCellsTextScalesWithTheList)
{
    manager.MidiConfigManager::SetMIDICCAssigned(5, 7, 0);
    ASSERT_TRUE(Build()) << builder->GetLastError();
    // The font is 12 at the width of 360, so 180 gives 6 and 540 gives 18. The last step returns
    // to the starting width, which shows that the scaling does not build up.
    for (const int width : {180, 540, 360})
    {
        list->SetWidth(width);
        // The cell is looked up again at each width, so no reference is carried across a resize.
        JVL::MidiAssignmentCCCell& cell = *Inside(*list).GetRows()[0].mControllerWidget;
        EXPECT_EQ(cell.getHeight(), list->GetRowHeightPixels()) << width;
        EXPECT_NEAR(cell.GetEditor().getFont().getHeight(), static_cast<float>(width) * 12.0f / 360.0f, 0.05f) << width;
    }
}
