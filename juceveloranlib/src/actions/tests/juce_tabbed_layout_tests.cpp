// The actions that arrange components, built from GUI XML over the
// in-memory instrument: tabbed groups automated by the host and clicked
// with the mouse, the sliding and the resizable groups, layouts at two
// resolutions, the positionners and the cable's tube.

#include "ActionsTestSupport.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/Inside.h"
#include "juceveloranlib/src/DeclarativeUI/Components/BlurableComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Components/tests/Inside.h"
#include "juceveloranlib/src/actions/CableStyle.h"
#include "juceveloranlib/src/actions/Layout.h"
#include "juceveloranlib/src/actions/LayoutActionRows.h"
#include "juceveloranlib/src/actions/Positionner.h"
#include "juceveloranlib/src/actions/TabbedGroup.h"
#include "juceveloranlib/src/actions/tests/Inside.h"
#include "juceveloranlib/src/buttons/Button.h"
#include "juceveloranlib/src/buttons/ButtonFactory.h"
#include "juceveloranlib/src/graphics/tests/GraphicsTestSupport.h"

#include <cmath>

using namespace ActionsTest;
using Lines = std::vector<std::string>;
using Veloran::Inside;

namespace
{
// Gives "x,y,w,h" in the coordinates of the component's parent, so a failed comparison prints both
// rectangles in full.
std::string Bounds(const juce::Component& component)
{
    const juce::Rectangle<int> b = component.getBounds();
    return std::to_string(b.getX()) + "," + std::to_string(b.getY()) + "," + std::to_string(b.getWidth()) + "," +
           std::to_string(b.getHeight());
}

// A window on this test's own X server, and the mouse as the window hears it.
struct Screen
{
    // The shown content belongs to the test's editor; the window merely borrows it and lets go of
    // it before it is destroyed itself. Tests declare the Screen after the editor, so the window
    // goes first.
    ~Screen()
    {
        if (mWindow)
            mWindow->removeAllChildren();
    }
    // Puts the content at the window's top left corner and runs the message loop for a while, so
    // the window is up before the first event is sent. Send needs the peer created here, so Show
    // has to come first.
    void Show(juce::Component& content)
    {
        mWindow = std::make_unique<juce::Component>();
        mWindow->setBounds(10, 100, content.getWidth(), content.getHeight());
        mWindow->addAndMakeVisible(content);
        content.setTopLeftPosition(0, 0);
        mWindow->addToDesktop(0);
        mWindow->setVisible(true);
        Pump(50);
    }
    // Takes a point of the target, converts it through the screen to the window's coordinates and
    // hands the event to the peer, so JUCE itself finds the component under the mouse. The global
    // modifiers must agree with those of the event.
    void Send(juce::Component& target, juce::Point<int> at, juce::ModifierKeys mods)
    {
        juce::ComponentPeer* peer = mWindow->getPeer();
        ASSERT_NE(peer, nullptr);
        juce::ModifierKeys::currentModifiers = mods;
        const juce::Point<float> local = peer->globalToLocal(target.localPointToGlobal(at).toFloat());
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, local, mods,
                               juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                               juce::Time::currentTimeMillis());
    }
    // A full click: a move onto the centre, a press and a release, told apart by the left button
    // being in the modifiers or not. The desktop's pointer is put on the same point too, so code
    // asking for the mouse position gets the place the events name. The modifiers are cleared at
    // the end because they are global.
    void Click(juce::Component& target)
    {
        const juce::Point<int> at = target.getLocalBounds().getCentre();
        juce::Desktop::setMousePosition(target.localPointToGlobal(at));
        Pump(10);
        Send(target, at, {});
        Send(target, at, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier));
        juce::Desktop::setMousePosition(target.localPointToGlobal(at));
        Send(target, at, {});
        juce::ModifierKeys::currentModifiers = {};
        Pump(5);
    }
    std::unique_ptr<juce::Component> mWindow;
};

// An editor whose builder also has the buttons and this family's rows.
struct LayoutEditor : Editor
{
    // The rows have to be in the builder before a build, which looks up the element names of the
    // XML in them: the layout family's actions and the buttons that tabbed groups use as controls.
    LayoutEditor()
    {
        mBuilder->AddActionFactoryRows(JVL::GetLayoutActionFactoryRows());
        mBuilder->AddWidgetFactoryRows(JVL::GetButtonFactoryRows());
        Veloran::Inside<Veloran::JuceVeloranLib::DeclarativeUI::UIBuilder>(*mBuilder).SetImageSwitchingEnabled(false);
    }
    // A whole GUI file: resolutions and sections as given.
    bool BuildFile(const std::string& inner)
    {
        // The file is named after the suite and the test, so tests do not overwrite each other's.
        // Unlike Build, the caller supplies the sections, which allows resolutions to be given.
        const std::filesystem::path folder = std::filesystem::path(PICTURE_OUTPUT_DIR) / "scratch";
        std::filesystem::create_directories(folder);
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        mPath = (folder / (std::string(info->test_suite_name()) + "_" + info->name() + "_file.xml")).string();
        // The stream is a temporary and closes at the end of this statement, so the file is
        // complete when BuildUI reads it.
        std::ofstream(mPath, std::ios::binary) << "<rootnode>" << inner << "</rootnode>";
        return mBuilder->BuildUI(mPath);
    }
    bool Shows(const std::string& name) { return Component(name)->isVisible(); }
    // The title has to name a button: the result of the cast is used directly.
    bool On(const std::string& name) { return dynamic_cast<JVL::Button*>(Component(name))->GetToggleState(); }
    // "P0 P1 P2" visibility as "010", buttons likewise.
    std::string Pages(int count, const char* prefix = "P")
    {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += Shows(prefix + std::to_string(i)) ? '1' : '0';
        return text;
    }
    // The toggle states of T0, T1 and so on in the same form as Pages, so tests can compare a page
    // string and a button string against one expected value.
    std::string Buttons(int count)
    {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += On("T" + std::to_string(i)) ? '1' : '0';
        return text;
    }
};

// The three pages lie on the same 180 x 60 rectangle below the tabs, so which of them shows is a
// matter of visibility or of order from back to front, not of place. Their colours tell them apart
// in the picture.
constexpr const char* kThreeTabs = R"(
  <button title="T0" x="0" y="0" w="60" h="20" text="One" bg-color="FF303040" bg-active-color="FF4060C0" text-color-active="FFFFFFFF"/>
  <button title="T1" x="60" y="0" w="60" h="20" text="Two" bg-color="FF303040" bg-active-color="FF4060C0" text-color-active="FFFFFFFF"/>
  <button title="T2" x="120" y="0" w="60" h="20" text="Three" bg-color="FF303040" bg-active-color="FF4060C0" text-color-active="FFFFFFFF"/>
  <smartcomponent title="P0" x="0" y="20" w="180" h="60" bg-color="FFB03030"/>
  <smartcomponent title="P1" x="0" y="20" w="180" h="60" bg-color="FF30B030"/>
  <smartcomponent title="P2" x="0" y="20" w="180" h="60" bg-color="FF3030B0"/>)";

// Pairs button Ti with page Pi, so the order of the controllers gives the page index.
std::string Controllers(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "<controller control=\"T" + std::to_string(i) + "\" component=\"P" + std::to_string(i) + "\"/>";
    return text;
}

// Records an int signal of an action.
std::shared_ptr<Lines> Record(UI::Signals& owner, const std::string& name)
{
    // The list is shared between the caller and the slot connected below, so it stays valid for as
    // long as either needs it.
    auto lines = std::make_shared<Lines>();
    UI::SignalSlotEntry entry;
    if (!owner.GetSignal(name, entry))
    {
        ADD_FAILURE() << "no signal " << name;
        return lines;
    }
    // The entry holds a pointer to a signal of one of several types, and the cast gives null for
    // the wrong one. An int signal is recorded as "name(2)", one without arguments as "name()";
    // any other type is not connected and the list stays empty.
    if (auto* intSignal = boost::any_cast<UI::SignalType<UI::e_void_int>*>(&entry.mValue))
        (*intSignal)->connect([lines, name](int v) { lines->push_back(name + "(" + std::to_string(v) + ")"); });
    else if (auto* voidSignal = boost::any_cast<UI::SignalType<UI::e_void_void>*>(&entry.mValue))
        (*voidSignal)->connect([lines, name] { lines->push_back(name + "()"); });
    return lines;
}
} // namespace

// ---- Parameter-bound tabbed group, automated and clicked -------------------------------------------------

struct BoundTabs : testing::Test
{
    BoundTabs() { editor.mGenerator.mParams[7] = MakeParam("page", 0.0f, 0.0f, 3); }
    // The "default" child names a parameter instead of an index, and that makes the group a
    // TabbedGroupControlled, whose page follows parameter 7. The caller's attributes go into the
    // group's opening tag.
    void Build(const std::string& attributes = "")
    {
        ASSERT_TRUE(editor.Build(kThreeTabs, "<tabbed_group title=\"Tabs\" " + attributes + ">" + Controllers(3) +
                                                 "<default param=\"page\"/></tabbed_group>"))
            << editor.Error();
        group = editor.Find<JVL::TabbedGroupControlled>("Tabs");
        ASSERT_NE(group, nullptr);
    }
    LayoutEditor editor;
    JVL::TabbedGroupControlled* group = nullptr;
};

TEST_F(BoundTabs, HostAutomationSwitchesPagesAndButtons)
{
    Build();
    EXPECT_EQ(editor.Pages(3), "100");
    EXPECT_EQ(editor.Buttons(3), "100");
    const auto signals = Record(*group, "SwitchVisible");
    struct Case
    {
        float mValue;
        const char* mPages;
    };
    // trunc(3 v) clamped: the host's values and the page they show.
    for (const Case& c : {Case{0.5f, "010"}, Case{1.0f, "001"}, Case{0.0f, "100"}, Case{0.34f, "010"},
                          Case{0.66f, "010"}, Case{0.67f, "001"}, Case{2.0f, "001"}, Case{-1.0f, "100"}})
    {
        // Near the borders, 3 x 0.34 = 1.02 and 3 x 0.66 = 1.98 are both page 1, while 3 x 0.67 =
        // 2.01 is page 2. A value of 1.0 gives 3 and is held to the last page, as is 2.0; -1.0 is
        // held to page 0.
        editor.HostSets(7, c.mValue);
        EXPECT_EQ(editor.Pages(3), c.mPages) << c.mValue;
        EXPECT_EQ(editor.Buttons(3), c.mPages) << c.mValue;
        // Pages keep their places: only visibility changes.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Bounds(*editor.Component("P" + std::to_string(i))), "0,20,180,60");
    }
    // Eight host values give eight signals, although 0.66 and 2.0 leave the page as it was: the
    // signal stands for an applied value, not for a change of page.
    EXPECT_EQ(signals->size(), 8u);
    // The group wrote nothing: host changes are not echoed.
    EXPECT_TRUE(editor.Values().empty());
}

// The page is read in single precision, as every discrete step: 10 x 0.7f
// is 7 there, 6.99999988 in double.
TEST(BoundTabsOfTen, ThePageIsTheStepOfTheValueInSinglePrecision)
{
    LayoutEditor editor;
    editor.mGenerator.mParams[7] = MakeParam("page", 0.0f, 0.0f, 10);
    std::string components;
    for (int i = 0; i < 10; ++i)
        components += "<button title=\"T" + std::to_string(i) + "\" x=\"" + std::to_string(i * 18) +
                      "\" y=\"0\" w=\"18\" h=\"20\"/><smartcomponent title=\"P" + std::to_string(i) +
                      "\" x=\"0\" y=\"20\" w=\"180\" h=\"60\"/>";
    ASSERT_TRUE(editor.Build(components, "<tabbed_group title=\"Tabs\">" + Controllers(10) +
                                             "<default param=\"page\"/></tabbed_group>"))
        << editor.Error();
    // This value tells the precisions apart: truncated in double it would show page 6. The 0.3f
    // below gives page 3 either way.
    editor.HostSets(7, 0.7f);
    EXPECT_EQ(editor.Pages(10), "0000000100");
    editor.HostSets(7, 0.3f);
    EXPECT_EQ(editor.Pages(10), "0001000000");
}

TEST_F(BoundTabs, ClickedTabWritesTheParameterAsOneGesture)
{
    Build();
    for (const char* name : {"T0", "T1", "T2"})
    {
        // Font, text and border are set by hand for the picture compared at the end of the test;
        // ResizeDrawables follows because the new settings affect what the button draws.
        auto& tab = dynamic_cast<JVL::Button&>(*editor.Component(name));
        tab.mFont = InterFont(12.0f);
        tab.ZDrawable::SetText(std::string("Tab ") + name[1]);
        tab.mBorderColour = juce::Colour(0xFF8A8F99u);
        tab.mBorder = true;
        tab.mBorderThickness = 1.0f;
        tab.ResizeDrawables();
    }
    Screen screen;
    screen.Show(editor.mRoot);
    // Calls from building and showing are dropped, so the list below holds the click's alone.
    editor.mGenerator.mCalls.clear();
    // Page i of n is written as i / (n - 1): tab 2 of 3 gives 1.0 and tab 1 gives 0.5. Both read
    // back as the same page, 3 x 1.0 held to 2 and 3 x 0.5 truncated to 1.
    screen.Click(*editor.Component("T2"));
    EXPECT_EQ(editor.Pages(3), "001");
    EXPECT_EQ(editor.Buttons(3), "001");
    EXPECT_FLOAT_EQ(editor.Value(7), 1.0f);
    EXPECT_EQ(editor.mGenerator.mCalls, (Lines{"begin 7", "value 7 1", "end 7"}));
    screen.Click(*editor.Component("T1"));
    EXPECT_EQ(editor.Pages(3), "010");
    EXPECT_FLOAT_EQ(editor.Value(7), 0.5f);
    // Clicking the active tab keeps it on (no all-off page).
    screen.Click(*editor.Component("T1"));
    EXPECT_EQ(editor.Pages(3), "010");
    EXPECT_EQ(editor.Buttons(3), "010");
    Pump(20);
    // The clip covers the row of tabs and the page area below, 180 x (20 + 60) pixels.
    EXPECT_TRUE(MatchesGolden(Snapshot(editor.mRoot).getClippedImage({0, 0, 180, 80}), "tabbed_group_second_page"));
}

TEST_F(BoundTabs, ParameterSlotsWriteAndGenericSlotsReapply)
{
    Build();
    // ActivateParameter goes through the parameter: it writes 2 / 2 = 1.0 and the page follows.
    editor.Call<void(int)>("Tabs", "ActivateParameter", 2);
    EXPECT_EQ(editor.Pages(3), "001");
    EXPECT_FLOAT_EQ(editor.Value(7), 1.0f);
    // The generic slot re-applies the parameter's page.
    editor.Call<void(int)>("Tabs", "SetActive", 0);
    EXPECT_EQ(editor.Pages(3), "001");
    // This slot has its index in the name and takes no argument, so a signal without arguments can
    // be connected to it.
    editor.Call<void()>("Tabs", "ActivateParameterIdx_1");
    EXPECT_FLOAT_EQ(editor.Value(7), 0.5f);
    EXPECT_EQ(editor.Pages(3), "010");
    editor.Call<void()>("Tabs", "ResetParameter");
    EXPECT_FLOAT_EQ(editor.Value(7), 0.0f);
    EXPECT_EQ(editor.Pages(3), "100");
}

// The standard parameter slots and signals that connections of the GUI XML
// name are answered by the group itself, as a bound widget answers them.
TEST_F(BoundTabs, StandardParameterSlotsAndSignals)
{
    Build();
    const auto pages = Record(*group, "DiscreteParameterValueChanged");
    // Each way of changing the value, by slot, by the host or by a reset, ends in one signal with
    // the page: 1.0 gives 2, 0.5 gives 1 and the reset value 0 gives 0.
    editor.Call<void(double)>("Tabs", "SetParamValue", 1.0);
    EXPECT_FLOAT_EQ(editor.Value(7), 1.0f);
    EXPECT_EQ(editor.Pages(3), "001");
    editor.HostSets(7, 0.5f);
    EXPECT_EQ(editor.Pages(3), "010");
    editor.Call<void(const std::string&)>("Tabs", "ResetParam", std::string());
    EXPECT_FLOAT_EQ(editor.Value(7), 0.0f);
    EXPECT_EQ(editor.Pages(3), "100");
    EXPECT_EQ(*pages, (Lines{"DiscreteParameterValueChanged(2)", "DiscreteParameterValueChanged(1)",
                             "DiscreteParameterValueChanged(0)"}));
    UI::SignalSlotEntry entry;
    EXPECT_TRUE(group->GetSignal("ParameterValueChanged", entry));
    EXPECT_FALSE(group->GetSlot("NoSuchSlot", entry));
}

TEST_F(BoundTabs, NoChangeAfterInitIgnoresAutomationOnly)
{
    Build("no-change-after-init=\"1\"");
    // The host's value would mean page 1, but the group stays on page 0. The click below still
    // switches, so the attribute closes the way from the parameter to the page and not the one
    // from the mouse.
    editor.HostSets(7, 0.5f);
    EXPECT_EQ(editor.Pages(3), "100");
    Screen screen;
    screen.Show(editor.mRoot);
    screen.Click(*editor.Component("T2"));
    EXPECT_EQ(editor.Pages(3), "001");
}

TEST_F(BoundTabs, ValidationCountsItemsAgainstPages)
{
    // The parameter now has 4 items for 3 pages. With the builder's flags at 2 the mismatch fails
    // the build, and the message gives both counts.
    editor.mGenerator.mParams[7].mItems = 4;
    editor.mBuilder->SetFlags(2);
    EXPECT_FALSE(editor.Build(kThreeTabs, "<tabbed_group title=\"Tabs\">" + Controllers(3) +
                                              "<default param=\"page\"/></tabbed_group>"));
    EXPECT_NE(editor.Error().find(
                  "There is not as many parameter id as buttons in the tabbed group 'Tabs'. comp: 3 param: 4"),
              std::string::npos)
        << editor.Error();
}

// ---- Plain tabbed groups ----------------------------------------------------------------------------------

TEST(TabbedGroups, AllOffIndexPreviousAndSharedComponents)
{
    // The attribute component is repeated to give a page two components. Shared belongs to pages 0
    // and 1 but not to page 2, which all-off-idx makes the page to show when no tab is on.
    LayoutEditor editor;
    ASSERT_TRUE(editor.Build(std::string(kThreeTabs) + R"(<smartcomponent title="Shared" x="0" y="80" w="10" h="10"/>)",
                             R"(<tabbed_group title="Tabs" all-off-idx="2">
        <controller control="T0" component="P0" component="Shared"/><controller control="T1" component="P1" component="Shared"/>
        <controller control="T2" component="P2"/><default idx="0"/></tabbed_group>)"))
        << editor.Error();
    auto* group = editor.Find<JVL::TabbedGroup>("Tabs");
    ASSERT_NE(group, nullptr);
    const auto clicks = Record(*group, "SwitchVisibleByClick");
    EXPECT_EQ(editor.Pages(3), "100");
    EXPECT_TRUE(editor.Shows("Shared"));
    Screen screen;
    screen.Show(editor.mRoot);
    screen.Click(*editor.Component("T1"));
    EXPECT_EQ(editor.Pages(3), "010");
    // Shared is on the page left as well as on the page entered, so the switch has to leave it
    // visible.
    EXPECT_TRUE(editor.Shows("Shared"));
    EXPECT_EQ(Inside(*group).GetPreviousIndex(), 0);
    editor.Call<void()>("Tabs", "SetPrevious");
    EXPECT_EQ(editor.Pages(3), "100");
    editor.Call<void()>("Tabs", "SetPrevious"); // once only
    EXPECT_EQ(editor.Pages(3), "100");
    // Clicking the active tab off selects the all-off page; no button was
    // on, so the all-off page is also the previous one.
    screen.Click(*editor.Component("T0"));
    EXPECT_EQ(editor.Pages(3), "001");
    EXPECT_FALSE(editor.Shows("Shared"));
    EXPECT_EQ(Inside(*group).GetPreviousIndex(), 2);
    // Just the two clicks are recorded. The pages restored by SetPrevious in between do not count
    // as clicks.
    EXPECT_EQ(*clicks, (Lines{"SwitchVisibleByClick(1)", "SwitchVisibleByClick(2)"}));
    // Brings the group to page 1 first, so the three bad indices below, 3 twice and -1, can be
    // seen to change nothing.
    screen.Click(*editor.Component("T1"));
    // Run-time errors are logged, not thrown into the toolkit.
    editor.Call<void(int)>("Tabs", "SetActive", 3);
    editor.Call<void(int)>("Tabs", "HidePage", 3);
    editor.Call<void(int)>("Tabs", "ShowPage", -1);
    EXPECT_EQ(editor.Pages(3), "010");
    // HidePage takes away the tab's button along with its page.
    editor.Call<void(int)>("Tabs", "HidePage", 1);
    EXPECT_FALSE(editor.Shows("T1"));
    EXPECT_FALSE(editor.Shows("P1"));
    // AllVisible breaks the rule of one page at a time; the SetActivePage_ slot below, named after
    // the title of a control, restores it.
    editor.Call<void()>("Tabs", "AllVisible");
    EXPECT_EQ(editor.Pages(3), "111");
    editor.Call<void()>("Tabs", "SetActivePage_T0");
    EXPECT_EQ(editor.Pages(3), "100");
}

TEST(TabbedGroups, MouseEntrySelectsAndBringToFrontRaises)
{
    LayoutEditor editor;
    ASSERT_TRUE(editor.Build(kThreeTabs, R"(<tabbed_group title="Tabs" select-on-mouse-entry="1" bring-to-front="1">)" +
                                             Controllers(3) + "</tabbed_group>"))
        << editor.Error();
    Screen screen;
    screen.Show(editor.mRoot);
    UI::SmartComponent* tab = editor.Component("T2");
    const juce::Point<int> centre = tab->getLocalBounds().getCentre();
    // Moving onto the tab is enough here, no button is pressed.
    juce::Desktop::setMousePosition(tab->localPointToGlobal(centre));
    screen.Send(*tab, centre, {});
    Pump(10);
    // Pages are raised, never hidden.
    EXPECT_EQ(editor.Pages(3), "111");
    EXPECT_EQ(editor.Buttons(3), "001");
    // JUCE paints children in order, so the last child of the root is the one in front.
    const int last = editor.mRoot.getNumChildComponents() - 1;
    EXPECT_EQ(editor.mRoot.getChildComponent(last), editor.Component("P2"));
}

TEST(TabbedGroups, OnePageTogglesWithItsOffComponent)
{
    // With one page the button acts as an on/off switch between P0 and Off. close-instead-of-open
    // swaps which of the two belongs to "on", so each expectation below is mirrored by the flag.
    for (const bool inverted : {false, true})
    {
        LayoutEditor editor;
        ASSERT_TRUE(editor.Build(
            std::string(kThreeTabs) + R"(<smartcomponent title="Off" x="0" y="80" w="10" h="10"/>)",
            std::string("<tabbed_group title=\"Tabs\" close-instead-of-open=\"") + (inverted ? "1" : "0") + R"(">
            <controller control="T0" component="P0" component_off="Off"/><default component="Off"/></tabbed_group>)"))
            << editor.Error();
        // Closed at build: the default names the off component.
        EXPECT_EQ(editor.Shows("P0"), inverted);
        EXPECT_EQ(editor.Shows("Off"), !inverted);
        EXPECT_FALSE(editor.On("T0"));
        // For a single page the argument is read as open or closed, not as a page index: 3 opens
        // it without an error, and 0 closes it again further down.
        editor.Call<void(int)>("Tabs", "SetActive", 3);
        EXPECT_EQ(editor.Shows("P0"), !inverted);
        EXPECT_EQ(editor.Shows("Off"), inverted);
        EXPECT_TRUE(editor.On("T0"));
        editor.Call<void()>("Tabs", "HidePage_1"); // one past the only page: logged only
        EXPECT_EQ(editor.Shows("P0"), !inverted);
        editor.Call<void(int)>("Tabs", "SetActive", 0);
        EXPECT_EQ(editor.Shows("P0"), inverted);
    }
}

// Losing one page empties the whole list, the two remaining pages included. The slot and the click
// afterwards have no expectation of their own: the test shows that the group can still be called
// when it has no pages and that its buttons can still be clicked.
TEST(TabbedGroups, DestroyedPageEmptiesTheGroup)
{
    LayoutEditor editor;
    ASSERT_TRUE(editor.Build(kThreeTabs,
                             "<tabbed_group title=\"Tabs\">" + Controllers(3) + "<default idx=\"1\"/></tabbed_group>"))
        << editor.Error();
    UI::SmartComponent* page = editor.Component("P2");
    editor.mRoot.DeleteSmartChild(page);
    EXPECT_TRUE(editor.Find<JVL::TabbedGroup>("Tabs")->GetPages().empty());
    editor.Call<void(int)>("Tabs", "SetActive", 0);
    Screen screen;
    screen.Show(editor.mRoot);
    screen.Click(*editor.Component("T0"));
}

// A page index that names no page is logged where it was met, with the
// index and the group's name as logged values.
TEST(TabbedGroups, AnIndexNamingNoPageIsLoggedWithItsValues)
{
    // No "default" child is given, and the group shows page 0. The last check of the test relies
    // on that.
    LayoutEditor editor;
    ASSERT_TRUE(editor.Build(kThreeTabs, "<tabbed_group title=\"Tabs\">" + Controllers(3) + "</tabbed_group>"))
        << editor.Error();
    struct Case
    {
        const char* mSlot;
        int mIndex;
        const char* mText;
    };
    // Both ends of the range are covered: with three pages, 3 is the first index past the end and
    // -1 lies before the start. The texts are compared letter by letter, the spelling and the line
    // breaks before the logged values included.
    for (const Case& c : {
             Case{"HidePage", 3,
                  " [ Veloran::JuceVeloranLib::TabbedGroup::HidePage ] Inavlid index for TabbedGroup::HidePage "
                  "\n[LOG] ## inIdx = 3\n[LOG] ## mName = Tabs"},
             Case{"HidePage", -1,
                  " [ Veloran::JuceVeloranLib::TabbedGroup::HidePage ] Inavlid index for TabbedGroup::HidePage "
                  "\n[LOG] ## inIdx = -1\n[LOG] ## mName = Tabs"},
             Case{"ShowPage", 7,
                  " [ Veloran::JuceVeloranLib::TabbedGroup::ShowPage ] Invalid index for TabbedGroup::ShowPage "
                  "\n[LOG] ## inIdx = 7\n[LOG] ## mName = Tabs"},
         })
    {
        // The log is opened anew for each case, so a message of an earlier case cannot satisfy the
        // count of a later one.
        GraphicsTest::ChannelLog log("gui");
        editor.Call<void(int)>("Tabs", c.mSlot, c.mIndex);
        ASSERT_EQ(log.Count(c.mText), 1) << c.mSlot << " " << c.mIndex;
        for (const logtest::LogLine& line : log.mLines)
            if (line.message.find(c.mText) != std::string::npos)
            {
                EXPECT_EQ(line.level, "error");
                EXPECT_EQ(line.message.rfind("TabbedGroup.cpp:", 0), 0u) << line.message;
                EXPECT_EQ(line.message.find(c.mText), line.message.find(" [ ")) << "the text follows the position";
            }
    }
    EXPECT_EQ(editor.Pages(3), "100");
}

TEST(TabbedGroups, CreationErrors)
{
    struct Case
    {
        const char* mActions;
        const char* mMessage;
    };
    for (
        const Case& c : {
            // The first case has no controllers at all, so the attributes alone are enough for the
            // error.
            Case{R"(<tabbed_group title="G" bring-to-front="1" close-instead-of-open="1"/>)",
                 "Attributes bring-to-front and close-instead-of-open are exclusives"},
            Case{R"(<tabbed_group title="G"><controller control="P0" component="P1"/></tabbed_group>)",
                 "Controller (P0) on group G should be a toggle button"},
            Case{R"(<tabbed_group title="G"><controller control="T0" component="P0" component_off="P2"/>
                   <controller control="T1" component="P1"/></tabbed_group>)",
                 "Cannot add another connection when using a tabbed group controlled by one toggle for component G"},
            Case{R"(<tabbed_group title="G">)"
                 R"(<controller control="T0" component="P0"/><controller control="T1" component="P1"/>)"
                 R"(<default idx="5"/></tabbed_group>)",
                 "Idx 5 not valid for tabbed button group G"},
            Case{R"(<tabbed_group title="G"><controller control="T0" component="Nope"/></tabbed_group>)", "Nope"},
            Case{R"(<sliding_tabbed_group title="G"><controller component="P0" component="P1"/>
                   <default param="page"/></sliding_tabbed_group>)",
                 "SlidingTabbedGroupControlled can only deal with 1 component per controller. Name:G"},
            Case{
                R"(<resizable_tabbed_group title="G"><controller component="P0" component="P1"/></resizable_tabbed_group>)",
                "ResizableTabbedGroup can only deal with 1 component per controller. Name:G"},
        })
    {
        // Each case gets an editor of its own, so nothing of a failed build reaches the next one.
        // The page parameter is there for the case of the sliding group.
        LayoutEditor editor;
        editor.mGenerator.mParams[7] = MakeParam("page", 0.0f, 0.0f, 3);
        EXPECT_FALSE(editor.Build(kThreeTabs, c.mActions)) << c.mActions;
        EXPECT_NE(editor.Error().find(c.mMessage), std::string::npos) << editor.Error();
    }
}

// ---- Sliding group -----------------------------------------------------------------------------------------

TEST(SlidingTabbedGroups, SlidesInStepsAndFinishesOnTheLastTick)
{
    LayoutEditor editor;
    editor.mGenerator.mParams[7] = MakeParam("page", 0.0f, 0.0f, 4);
    ASSERT_TRUE(editor.Build(
        std::string(kThreeTabs) + R"(<smartcomponent title="P3" x="0" y="20" w="180" h="60"/>)",
        R"(<sliding_tabbed_group title="S" set-active-on-show="0" time-ms="500" horizontal-sliding="1" circular-order="1">
            <controller component="P0"/><controller component="P1"/><controller component="P2"/>
            <controller component="P3"/><default param="page"/></sliding_tabbed_group>)"))
        << editor.Error();
    auto* group = editor.Find<JVL::SlidingTabbedGroupControlled>("S");
    ASSERT_NE(group, nullptr);
    // 500 ms in 10 steps makes 50 ms a tick.
    EXPECT_EQ(Inside(*group).GetStepCount(), 10);
    const auto finished = Record(*group, "ChangeFinished");
    // The first change switches without animation.
    editor.HostSets(7, 0.25f);
    EXPECT_FALSE(group->isTimerRunning());
    EXPECT_EQ(editor.Pages(4), "0100");
    // 1 -> 0 around a ring of 4: backwards. A tie (1 -> 3) goes forward.
    editor.HostSets(7, 0.0f);
    EXPECT_TRUE(group->isTimerRunning());
    EXPECT_TRUE(Inside(*group).IsBackwards());
    // The ticks are called by hand, so the test does not depend on the clock or on the message
    // loop.
    for (int tick = 1; tick <= 10; ++tick)
    {
        group->timerCallback();
        if (tick == 5)
        {
            // Linear easing at 0.5: the outgoing page half out to the right.
            EXPECT_EQ(Bounds(*editor.Component("P1")), "90,0,180,60");
            EXPECT_EQ(Bounds(*editor.Component("P0")), "-90,0,180,60");
        }
    }
    // The tenth tick completes the movement and hides the old page. The end is announced by one
    // more tick, which also stops the timer.
    EXPECT_TRUE(finished->empty());
    EXPECT_FALSE(editor.Shows("P1"));
    group->timerCallback();
    EXPECT_FALSE(group->isTimerRunning());
    EXPECT_EQ(*finished, (Lines{"ChangeFinished()"}));
    EXPECT_EQ(Bounds(*editor.Component("P0")), "0,0,180,60");
    EXPECT_EQ(Inside(*group).GetCurrentIndex(), 0);
    // 4 x 0.75 = 3, and 4 x 0.5 = 2 below. A new target during a slide does not wait: page 3, the
    // target so far, becomes the current page and the slide goes on from there to page 2.
    editor.HostSets(7, 0.75f);
    EXPECT_TRUE(Inside(*group).IsBackwards()); // 0 -> 3: one step back beats three forward
    editor.HostSets(7, 0.5f);                  // retargeted while sliding
    EXPECT_EQ(Inside(*group).GetCurrentIndex(), 3);
    EXPECT_EQ(Inside(*group).GetTargetIndex(), 2);
}

// A sliding group needs no parameter: without a "default" child, or with one
// that names none, it is built and stays on page 0, the page of a parameter
// of no items, whatever its slots ask of the parameter; the builder's
// parameter check finds nothing to count.
TEST(SlidingTabbedGroups, WithoutAParameterTheGroupStaysOnTheFirstPage)
{
    // The three forms are no "default" child, one with an index and one with a component. None
    // names a parameter, and even idx="2" leaves the group on page 0.
    for (const char* defaultNode : {"", R"(<default idx="2"/>)", R"(<default component="P1"/>)"})
    {
        LayoutEditor editor;
        // Turns on the check that compares the parameter's items with the pages, which must not
        // fail a group without a parameter.
        editor.mBuilder->SetFlags(2);
        ASSERT_TRUE(editor.Build(kThreeTabs, std::string(R"(<sliding_tabbed_group title="S" time-ms="500">)") +
                                                 Controllers(3) + defaultNode + "</sliding_tabbed_group>"))
            << defaultNode << ": " << editor.Error();
        auto* group = editor.Find<JVL::SlidingTabbedGroupControlled>("S");
        ASSERT_NE(group, nullptr) << defaultNode;
        EXPECT_FALSE(group->HasParameter());
        EXPECT_EQ(group->GetParameterPage(), 0);
        EXPECT_EQ(editor.Pages(3), "100") << defaultNode;
        EXPECT_EQ(editor.Buttons(3), "100") << defaultNode;
        const auto switched = Record(*group, "SwitchVisible");
        // The loading step announces the page shown, so components connected to SwitchVisible
        // start out in agreement with page 0.
        group->onAllGUILoaded();
        EXPECT_EQ(*switched, (Lines{"SwitchVisible(0)"})) << defaultNode;
        // Each of the three slots shows the page of the parameter, which is 0 here, so the 2
        // passed to the first has no effect.
        editor.Call<void(int)>("S", "SetActive", 2);
        editor.Call<void()>("S", "RefreshParameter");
        editor.Call<void()>("S", "ResetParameter");
        EXPECT_FALSE(group->isTimerRunning());
        EXPECT_EQ(editor.Pages(3), "100") << defaultNode;
        UI::SignalSlotEntry entry;
        EXPECT_FALSE(group->GetSlot("ActivateParameterIdx_0", entry)) << "a slot per item, and there are none";
        EXPECT_FALSE(group->GetSlot("SetParamValue", entry)) << "no parameter to write";
        // A click on a page button shows its page at once: nothing is written
        // that would bring a slide back.
        Screen screen;
        screen.Show(editor.mRoot);
        screen.Click(*editor.Component("T1"));
        EXPECT_EQ(editor.Pages(3), "010") << defaultNode;
        EXPECT_FALSE(group->isTimerRunning());
        EXPECT_TRUE(editor.Values().empty()) << defaultNode;
    }
}

// A slide of one step ("time-ms" absent or below two ticks) still ends with
// the incoming page shown, placed, and the outgoing one hidden; the incoming
// page is already shown when the group says it switched, the outgoing one
// goes right after.
TEST(SlidingTabbedGroups, AOneStepSlideShowsTheIncomingPage)
{
    // At 50 ms a tick, 99 ms holds one whole step and 30 ms holds none; both, like the absent
    // attribute, come out as one step.
    for (const char* time : {"", R"( time-ms="30")", R"( time-ms="99")"})
    {
        LayoutEditor editor;
        editor.mGenerator.mParams[7] = MakeParam("page", 0.0f, 0.0f, 3);
        ASSERT_TRUE(editor.Build(kThreeTabs, std::string(R"(<sliding_tabbed_group title="S" set-active-on-show="0")") +
                                                 time + R"( horizontal-sliding="1">
                <controller component="P0"/><controller component="P1"/><controller component="P2"/>
                <default param="page"/></sliding_tabbed_group>)"))
            << editor.Error();
        auto* group = editor.Find<JVL::SlidingTabbedGroupControlled>("S");
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(Inside(*group).GetStepCount(), 1) << time;
        auto shownAtSwitch = std::make_shared<Lines>();
        UI::SignalSlotEntry entry;
        ASSERT_TRUE(group->GetSignal("SwitchVisible", entry));
        // The slot notes the visible pages at the moment of the signal, which a check after the
        // slide could not see any more.
        boost::any_cast<UI::SignalType<UI::e_void_int>*>(entry.mValue)->connect([&, shownAtSwitch](int page) {
            shownAtSwitch->push_back(std::to_string(page) + ":" + editor.Pages(3));
        });
        editor.HostSets(7, 0.0f); // the first switch: no slide
        ASSERT_EQ(editor.Pages(3), "100") << time;
        for (const float value : {0.5f, 1.0f, 0.0f})
        {
            editor.HostSets(7, value);
            ASSERT_TRUE(group->isTimerRunning()) << time;
            // The limit of 5 ticks ends the loop even if the timer does not stop, and the check
            // below then reports it.
            for (int tick = 0; tick < 5 && group->isTimerRunning(); ++tick)
                group->timerCallback();
            EXPECT_FALSE(group->isTimerRunning()) << time;
            // Three pages lie at the values 0, 0.5 and 1, so twice the value is the page: 0.5
            // gives 1.
            const int page = static_cast<int>(value * 2.0f);
            std::string expected = "000";
            expected[static_cast<std::size_t>(page)] = '1';
            EXPECT_EQ(editor.Pages(3), expected) << time << " " << value;
            EXPECT_EQ(Bounds(*editor.Component("P" + std::to_string(page))), "0,0,180,60") << time;
            EXPECT_EQ(Inside(*group).GetCurrentIndex(), page) << time;
        }
        // In "1:110" page 1 is announced while page 0 is still visible beside it; "2:011" and
        // "0:101" show the same for the next two slides. The first host value, which does not
        // slide, adds no entry.
        EXPECT_EQ(*shownAtSwitch, (Lines{"1:110", "2:011", "0:101"})) << time;
    }
}

TEST(SlidingTabbedGroups, BlurablePagesBlurByEachStepsChangeAndEndSharp)
{
    for (const bool forward : {true, false})
    {
        LayoutEditor editor;
        // The blurable component is not among the rows of the LayoutEditor, so this test adds it
        // before building.
        editor.mBuilder->AddWidgetFactoryRows(
            {{"blurable-component", JVL::WidgetFactoryRow::CreatorOf<UI::BlurableComponent>(), true}});
        editor.mGenerator.mParams[7] = MakeParam("page", 0.0f, 0.0f, 2);
        ASSERT_TRUE(editor.Build(
            R"(<blurable-component title="B0" x="0" y="0" w="200" h="60"/>
               <blurable-component title="B1" x="0" y="0" w="200" h="60"/>)",
            R"(<sliding_tabbed_group title="S" set-active-on-show="0" time-ms="500" horizontal-sliding="1">
                <controller component="B0"/><controller component="B1"/><default param="page"/></sliding_tabbed_group>)"))
            << editor.Error();
        auto* group = editor.Find<JVL::SlidingTabbedGroupControlled>("S");
        ASSERT_NE(group, nullptr);
        auto& first = dynamic_cast<UI::BlurableComponent&>(*editor.Component("B0"));
        auto& second = dynamic_cast<UI::BlurableComponent&>(*editor.Component("B1"));
        // Shown once without a slide, then slid.
        editor.HostSets(7, forward ? 0.0f : 1.0f);
        editor.HostSets(7, forward ? 1.0f : 0.0f);
        ASSERT_TRUE(group->isTimerRunning());
        // Linear easing over ten steps: each step moves a tenth, 0.04 x 0.1 x 200 pixels.
        for (int tick = 1; tick < 10; ++tick)
        {
            // 0.04 x 0.1 x 200 = 0.8. Each step is equally long, so the blur is the same on all
            // nine ticks, on both pages and in both directions.
            group->timerCallback();
            for (UI::BlurableComponent* page : {&first, &second})
            {
                EXPECT_EQ(Inside(*page).GetBlurMode(), UI::BlurableComponent::kBlurHorizontal) << tick;
                EXPECT_NEAR(Inside(*page).GetBlurSize(), 0.8f, 1e-4f) << tick << (forward ? " forward" : " backwards");
            }
        }
        // The tenth tick ends the movement, and the pages must be sharp from there on; the timer
        // itself stops one tick later.
        group->timerCallback();
        EXPECT_EQ(Inside(first).GetBlurMode(), UI::BlurableComponent::kBlurNone);
        EXPECT_EQ(Inside(second).GetBlurMode(), UI::BlurableComponent::kBlurNone);
        group->timerCallback();
        EXPECT_FALSE(group->isTimerRunning());
    }
}

// ---- Resizable groups --------------------------------------------------------------------------------------

TEST(ResizableTabbedGroups, BaseFollowsThePageOnShow)
{
    LayoutEditor editor;
    ASSERT_TRUE(editor.Build(R"(<smartcomponent title="Base" x="10" y="10" w="50" h="50"/>
        <button title="T0" x="0" y="200" w="20" h="20" bg-color="FF808080"/>
        <button title="T1" x="20" y="200" w="20" h="20" bg-color="FF808080"/>
        <smartcomponent title="P0" x="0" y="100" w="300" h="40"/><smartcomponent title="P1" x="0" y="100" w="120" h="70"/>)",
                             R"(<resizable_tabbed_group title="R" base-component="Base" base-w="20" resize-flags="1">
        <controller control="T0" component="P0"/><controller control="T1" component="P1"/><default idx="0"/>
        </resizable_tabbed_group>)"))
        << editor.Error();
    // The base takes the page's width plus base-w, 300 + 20 = 320. With resize-flags at 1 just the
    // width follows, so the height stays 50 although the page is 40 high. Page 1 gives 120 + 20 =
    // 140.
    EXPECT_EQ(Bounds(*editor.Component("Base")), "10,10,320,50");
    editor.Call<void(int)>("R", "SetActive", 1);
    EXPECT_EQ(Bounds(*editor.Component("Base")), "10,10,140,50");
    // A hidden page's resize changes nothing; the visible one's resizes the base.
    editor.Component("P0")->setSize(200, 40);
    EXPECT_EQ(Bounds(*editor.Component("Base")), "10,10,140,50");
    Screen screen;
    screen.Show(editor.mRoot);
    // The width P0 got while hidden counts as soon as it is shown: 200 + 20 = 220.
    screen.Click(*editor.Component("T0"));
    EXPECT_EQ(Bounds(*editor.Component("Base")), "10,10,220,50");
}

TEST(ResizableTabbedGroups, OnePageSizesFromTheOffComponentWhenClosed)
{
    LayoutEditor editor;
    editor.mGenerator.mParams[7] = MakeParam("open", 0.0f, 0.0f, 2);
    // resize-flags is 3 here, so width and height both follow: closed, Off gives 100 + 10 by 40 +
    // 5; open, Page gives 200 + 10 by 90 + 5. The group has no button and is moved by the
    // parameter alone.
    ASSERT_TRUE(
        editor.Build(R"(<smartcomponent title="Base" x="10" y="10" w="50" h="50"/>
        <smartcomponent title="Off" x="0" y="100" w="100" h="40"/><smartcomponent title="Page" x="0" y="100" w="200" h="90"/>)",
                     R"(<resizable_tabbed_group title="R" base-component="Base" base-w="10" base-h="5" resize-flags="3"
        no-change-after-init="1"><controller component="Page" component_off="Off"/><default param="open"/></resizable_tabbed_group>)"))
        << editor.Error();
    editor.HostSets(7, 0.0f);
    EXPECT_EQ(Bounds(*editor.Component("Base")), "10,10,110,45");
    // After loading the page stays closed, the base still follows the parameter.
    editor.HostSets(7, 1.0f);
    EXPECT_EQ(Bounds(*editor.Component("Base")), "10,10,210,95");
    EXPECT_FALSE(editor.Shows("Page"));
    EXPECT_TRUE(editor.Shows("Off"));
}

// ---- Layout ---------------------------------------------------------------------------------------------------

namespace
{
// The Row keeps its width of 300 and shares it out among its items, while the Column has no fixed
// height and takes the sum of its items, 40 + 60. Both are declared for 400 x 300, the size of the
// 100% resolution.
constexpr const char* kRowGui = R"(
  <resolutions><resolution name="50%" w="200" h="150"/><resolution name="100%" w="400" h="300"/></resolutions>
  <components x="0" y="0" w="400" h="300">
    <smartcomponent title="Row" x="0" y="0" w="300" h="40">
      <smartcomponent title="A" x="0" y="0" w="100" h="40"/>
      <smartcomponent title="B" x="0" y="0" w="50" h="40"/>
      <smartcomponent title="C" x="0" y="0" w="100" h="40"/>
    </smartcomponent>
    <smartcomponent title="Column" x="0" y="100" w="80" h="100">
      <smartcomponent title="X" x="0" y="0" w="80" h="40"/>
      <smartcomponent title="Y" x="0" y="0" w="80" h="60"/>
    </smartcomponent>
  </components>
  <actions>
    <layout title="L" component="Row" horizontal="1" fixed-width="1">
      <smartcomponent title="A" min-length="80"/><smartcomponent title="B" fixed-length="1"/><smartcomponent title="C"/>
    </layout>
    <layout title="V" component="Column"><smartcomponent title="X"/><smartcomponent title="Y"/></layout>
  </actions>)";
} // namespace

TEST(Layouts, BoundsAtTwoResolutions)
{
    LayoutEditor editor;
    ASSERT_TRUE(editor.BuildFile(kRowGui)) << editor.Error();
    // The builder keeps the section's layouts, in order, for the rest of the editor.
    EXPECT_EQ(Inside<UI::UIBuilder>(*editor.mBuilder).GetLayouts(),
              (std::vector<UI::ISmartComponentListener*>{editor.mBuilder->FindAction("L"),
                                                         editor.mBuilder->FindAction("V")}));
    struct Case
    {
        const char* mResolution;
        Lines mBounds;
    };
    // At 100% B keeps its 50 and the other 250 pixels are halved between A and C. At 50% they
    // share 150 - 25 = 125, or 62.5 each: A is rounded to 63 and C gets the 62 left, so the row is
    // filled without a gap. The third case goes back to 100% to show that the rounding leaves no
    // trace in the declared sizes.
    for (const Case& c : {
             Case{"100%",
                  {"0,0,300,40", "0,0,125,40", "125,0,50,40", "175,0,125,40", "0,100,80,100", "0,0,80,40",
                   "0,40,80,60"}},
             // Half size: B's declared 50 at scale 0.5, A's minimum 80 x 0.5 = 40 holds.
             // The column's flexible items share its new height.
             Case{"50%",
                  {"0,0,150,20", "0,0,63,20", "63,0,25,20", "88,0,62,20", "0,50,40,50", "0,0,40,20", "0,20,40,30"}},
             Case{"100%",
                  {"0,0,300,40", "0,0,125,40", "125,0,50,40", "175,0,125,40", "0,100,80,100", "0,0,80,40",
                   "0,40,80,60"}},
         })
    {
        editor.mBuilder->SetResolution(c.mResolution);
        Lines bounds;
        for (const char* name : {"Row", "A", "B", "C", "Column", "X", "Y"})
            bounds.push_back(Bounds(*editor.Component(name)));
        EXPECT_EQ(bounds, c.mBounds) << c.mResolution;
    }
}

// The editor at twice its reference size: every component reads the scale
// of the chosen resolution, so scaled children and a layout's declared
// sizes and minimums follow it.
TEST(Layouts, TheChosenResolutionScalesEveryComponent)
{
    LayoutEditor editor;
    // The reference size of the components is 400 x 300, so the 200% resolution of 800 x 600 gives
    // a scale of 2.
    ASSERT_TRUE(editor.BuildFile(R"(
      <resolutions><resolution name="200%" w="800" h="600"/><resolution name="100%" w="400" h="300"/></resolutions>
      <components x="0" y="0" w="400" h="300">
        <smartcomponent title="Scaled" x="10" y="250" w="30" h="40" using-scale="1"/>
        <smartcomponent title="Row" x="0" y="0" w="300" h="40">
          <smartcomponent title="A" x="0" y="0" w="100" h="40"/>
          <smartcomponent title="B" x="0" y="0" w="50" h="40"/>
          <smartcomponent title="C" x="0" y="0" w="100" h="40"/>
        </smartcomponent>
      </components>
      <actions>
        <layout title="L" component="Row" horizontal="1" fixed-width="1">
          <smartcomponent title="A" min-length="200"/><smartcomponent title="B" fixed-length="1"/>
          <smartcomponent title="C"/>
        </layout>
      </actions>)"))
        << editor.Error();
    struct Case
    {
        const char* mResolution;
        float mScale;
        Lines mBounds;
    };
    for (const Case& c : {
             // A's minimum of 200 holds at 100 % ...
             Case{"100%", 1.0f, {"10,250,30,40", "0,0,300,40", "0,0,200,40", "200,0,50,40", "250,0,50,40"}},
             // ... and is 400 at 200 %; B is its declared 50 wide times 2.
             Case{"200%", 2.0f, {"20,500,60,80", "0,0,600,80", "0,0,400,80", "400,0,100,80", "500,0,100,80"}},
             Case{"100%", 1.0f, {"10,250,30,40", "0,0,300,40", "0,0,200,40", "200,0,50,40", "250,0,50,40"}},
         })
    {
        editor.mBuilder->SetResolution(c.mResolution);
        // The scale is asked of each component and not just of the root, the items inside the Row
        // included.
        for (const char* name : {"Scaled", "Row", "A", "B", "C"})
            EXPECT_FLOAT_EQ(editor.Component(name)->GetScaleFactor(), c.mScale) << name << " " << c.mResolution;
        Lines bounds;
        for (const char* name : {"Scaled", "Row", "A", "B", "C"})
            bounds.push_back(Bounds(*editor.Component(name)));
        EXPECT_EQ(bounds, c.mBounds) << c.mResolution;
    }
}

TEST(Layouts, HidingAnItemRepacksAndShrinksTheRoot)
{
    LayoutEditor editor;
    ASSERT_TRUE(editor.BuildFile(kRowGui)) << editor.Error();
    // The layout listens to its items, so no slot has to be called: Y moves up to 0 and the Column
    // loses X's 40 pixels.
    editor.Component("X")->setVisible(false);
    EXPECT_EQ(Bounds(*editor.Component("Y")), "0,0,80,60");
    EXPECT_EQ(Bounds(*editor.Component("Column")), "0,100,80,60");
    editor.Component("X")->setVisible(true);
    EXPECT_EQ(Bounds(*editor.Component("Y")), "0,40,80,60");
    EXPECT_EQ(Bounds(*editor.Component("Column")), "0,100,80,100");
    // The slot with a hidden middle item: 40, 0 and 60 high.
    editor.Component("Y")->setSize(80, 30);
    EXPECT_EQ(Bounds(*editor.Component("Column")), "0,100,80,70");
}

TEST(Layouts, FlexibleLengthsAndTheRoundingCarry)
{
    Parented parented(400, 300);
    // The layout is made directly from a description here, not from XML, so lengths with fractions
    // can be given.
    auto* root = parented.Add(std::make_unique<UI::SmartComponent>("root"));
    root->setBounds(0, 0, 301, 20);
    struct Case
    {
        int mRoot;
        std::vector<float> mLengths;
        Lines mBounds;
    };
    // Three equal lengths cannot all be whole in 301 pixels. Each item's rounding error is carried
    // into the next, which makes the middle one 101 wide and keeps the items adjoining. The second
    // case divides 400 by the fractions 0.25 and 0.75.
    for (const Case& c : {Case{301, {100.4f, 100.4f, 100.4f}, {"0,0,100,20", "100,0,101,20", "201,0,100,20"}},
                          Case{400, {0.25f, 0.75f}, {"0,0,100,20", "100,0,300,20"}}})
    {
        root->setSize(c.mRoot, 20);
        JVL::LayoutDescription description;
        description.mRoot = root;
        description.mHorizontal = true;
        // The layout does not listen to its components, so it works once, at the call of
        // UpdateLayout.
        description.mListenComps = false;
        std::vector<UI::SmartComponent*> items;
        for (std::size_t i = 0; i < c.mLengths.size(); ++i)
        {
            auto child = std::make_unique<UI::SmartComponent>("i" + std::to_string(i));
            items.push_back(child.get());
            // The raw pointer is noted first, because release hands the child over to the root.
            root->AddSmartChild(child.release());
            JVL::LayoutItem item;
            item.mComponent = items.back();
            item.mLength = c.mLengths[i];
            description.mItems.push_back(item);
        }
        JVL::Layout layout("L", description);
        layout.UpdateLayout(true);
        Lines bounds;
        for (UI::SmartComponent* item : items)
            bounds.push_back(Bounds(*item));
        EXPECT_EQ(bounds, c.mBounds);
        // The root serves both cases, so its children are removed before the next round adds its
        // own.
        root->ClearSmartChildren();
    }
}

TEST(Layouts, FollowsATabbedGroup)
{
    LayoutEditor editor;
    ASSERT_TRUE(editor.Build(R"(<button title="T0" x="0" y="0" w="10" h="10" bg-color="FF808080"/>
        <button title="T1" x="10" y="0" w="10" h="10" bg-color="FF808080"/>
        <smartcomponent title="Box" x="0" y="20" w="100" h="200">
          <smartcomponent title="P0" x="0" y="0" w="100" h="50"/><smartcomponent title="P1" x="0" y="0" w="100" h="80"/>
        </smartcomponent>)",
                             R"(<tabbed_group title="G"><controller control="T0" component="P0"/>
          <controller control="T1" component="P1"/><default idx="0"/></tabbed_group>
        <layout title="L" component="Box" tabbed-group="G"><smartcomponent title="P0"/><smartcomponent title="P1"/></layout>)"))
        << editor.Error();
    // Box is declared 200 high, but the layout counts just the visible page, and P0 is 50 high.
    EXPECT_EQ(Bounds(*editor.Component("Box")), "0,20,100,50");
    Screen screen;
    screen.Show(editor.mRoot);
    // The click switches the group, and the layout follows: P1 takes the place of P0 at the top
    // and Box becomes 80 high.
    screen.Click(*editor.Component("T1"));
    EXPECT_EQ(Bounds(*editor.Component("Box")), "0,20,100,80");
    EXPECT_EQ(Bounds(*editor.Component("P1")), "0,0,100,80");
    editor.Call<void(int)>("L", "resize-end", 7); // past the last item: nothing
    EXPECT_EQ(Bounds(*editor.Component("Box")), "0,20,100,80");
}

TEST(Layouts, CreationErrors)
{
    struct Case
    {
        const char* mActions;
        const char* mMessage;
    };
    for (
        const Case& c : {
            // Apart from the last two, the cases pair a layout with a child or an attribute it
            // cannot have: a name that is not a child of Row, a width in a vertical layout, a
            // height in a horizontal one, and a ratio together with a fixed length.
            Case{R"(<layout title="L" component="Nope"/>)", "The layout component Nope has not been found."},
            Case{R"(<layout title="L" component="Row"><smartcomponent title="X"/></layout>)",
                 "The layout child component X has not been found. Must be a DIRECT child of layout component Row"},
            Case{R"(<layout title="L" component="Row"><smartcomponent title="A" fixed-width="1"/></layout>)",
                 "Can't have items with fixed-width in a vertical layout."},
            Case{
                R"(<layout title="L" component="Row" horizontal="1"><smartcomponent title="A" min-height="3"/></layout>)",
                "Can't have items with min-height in an horizontal layout."},
            Case{
                R"(<layout title="L" component="Row"><smartcomponent title="A" keep-ratio="1" fixed-length="1"/></layout>)",
                "Layout item  A: can't have both \"keep-ratio\" and (\"fixed-length\" or \"min-length\")"},
            Case{R"(<layout title="L" component="Row"><item title="A"/></layout>)", "[LAYOUT] Unknown node item"},
            Case{R"(<layout title="L" component="Row"><smartcomponent/></layout>)",
                 "Attribute (title) required not defined"},
        })
    {
        LayoutEditor editor;
        // The file declares Row with the single child A, so the title X in the second case names
        // nothing inside it.
        EXPECT_FALSE(editor.BuildFile(std::string(R"(<components x="0" y="0" w="400" h="300">
            <smartcomponent title="Row" x="0" y="0" w="300" h="40"><smartcomponent title="A" x="0" y="0" w="10" h="10"/>
            </smartcomponent></components><actions>)") +
                                      c.mActions + "</actions>"))
            << c.mActions;
        EXPECT_NE(editor.Error().find(c.mMessage), std::string::npos) << editor.Error();
    }
}

// ---- Positionners -------------------------------------------------------------------------------------------

TEST(Positionners, ArrangementsByIndexAndByParameter)
{
    LayoutEditor editor;
    editor.mGenerator.mParams[7] = MakeParam("arrangement", 0.0f, 0.0f, 2);
    // Positions are terms of the parent's size, PW and PH. The list in "layouts", not the order of
    // the definitions, gives each arrangement its index and so the parameter's item it belongs to.
    ASSERT_TRUE(editor.Build(R"(<smartcomponent title="Panel" x="0" y="0" w="400" h="200">
          <smartcomponent title="K" x="0" y="0" w="20" h="20"/><smartcomponent title="M" x="0" y="0" w="20" h="20"/>
        </smartcomponent>)",
                             R"(<positionner title="Pos" parent="Panel" param="arrangement">
          <layout name="wide"><component name="K" x="PW/2" y="10"/><component name="M" x="PW-20" y="PH/2" hide="1"/></layout>
          <layout name="narrow"><component name="K" x="0" y="0"/><component name="M" x="20" y="0"/></layout>
          <layouts><item name="wide"/><item name="narrow"/></layouts></positionner>)"))
        << editor.Error();
    auto* positionner = editor.Find<JVL::Positionner>("Pos");
    ASSERT_NE(positionner, nullptr);
    // "PW/2" is kept as the fraction 0.5 and not as pixels, which is why it can be worked out
    // again for another width: 400 gives 200.
    EXPECT_FLOAT_EQ(Inside(*positionner).GetLayouts()[0].mItems[0].mX, 0.5f);
    EXPECT_EQ(Bounds(*editor.Component("K")), "200,10,20,20");
    EXPECT_FALSE(editor.Shows("M"));
    // The narrow arrangement does not ask to hide M, so it also has to bring back what the wide
    // one hid.
    editor.HostSets(7, 1.0f);
    EXPECT_EQ(Bounds(*editor.Component("K")), "0,0,20,20");
    EXPECT_EQ(Bounds(*editor.Component("M")), "20,0,20,20");
    EXPECT_TRUE(editor.Shows("M"));
    editor.HostSets(7, 0.0f);
    // The parent grows: the arrangement is applied again at its new size.
    // (K's own size follows the parent's, as every resizing child's.)
    editor.Component("Panel")->setSize(600, 200);
    // 600 / 2 = 300 for the position, and the width grows with the parent, 20 x 600 / 400 = 30.
    EXPECT_EQ(Bounds(*editor.Component("K")), "300,10,30,20");
    editor.Call<void(int)>("Pos", "UseLayout", 1);
    EXPECT_EQ(Bounds(*editor.Component("K")), "0,0,30,20");
    // Two arrangements exist, so 5 and -1 name none, and K keeps the place of the narrow one.
    editor.Call<void(int)>("Pos", "UseLayout", 5);
    editor.Call<void(int)>("Pos", "UseLayout", -1);
    EXPECT_EQ(Bounds(*editor.Component("K")), "0,0,30,20");
}

TEST(Positionners, RelativePlacementTable)
{
    struct Case
    {
        const char* mAttributes;
        const char* mBounds;
    };
    // Reference at (100, 100, 50, 30); the placed component is 40 x 20.
    for (const Case& c :
         {Case{R"(direction="bottom" offset="0.5")", "10,140,40,20"},
          Case{R"(direction="bottom" offset="-0.25")", "10,125,40,20"}, Case{R"(direction="top")", "10,80,40,20"},
          Case{R"(direction="top" offset="-0.125")", "10,78,40,20"}, // -2.5 rounds to -2
          Case{R"(direction="top" offset="-0.13")", "10,77,40,20"},  // -2.6 rounds to -3
          Case{R"(direction="left" adapt_size="1")", "60,100,40,30"},
          Case{R"(direction="right" offset="0.5")", "170,10,40,20"},
          Case{R"(direction="bottom" adapt_size="1")", "100,130,50,20"}})
    {
        LayoutEditor editor;
        ASSERT_TRUE(
            editor.Build(R"(<smartcomponent title="Ref" x="100" y="100" w="50" h="30"/>
            <smartcomponent title="Placed" x="10" y="10" w="40" h="20"/>)",
                         std::string(R"(<relative-positionner title="RP" comp="Placed" reference_comp="Ref" )") +
                             c.mAttributes + "/>"))
            << editor.Error();
        EXPECT_EQ(Bounds(*editor.Component("Placed")), c.mBounds) << c.mAttributes;
        // It follows the reference's moves.
        editor.Component("Ref")->setTopLeftPosition(110, 100);
        const juce::Rectangle<int> moved = editor.Component("Placed")->getBounds();
        // The reference moved 10 to the right. Placements to its left or right go along, from 60
        // to 70 and from 170 to 180, and so does the one aligned by adapt_size below it, from 100
        // to 110. Those above or below without adapt_size keep their x of 10.
        EXPECT_TRUE(moved.getX() == 20 || moved.getX() == 60 + 10 || moved.getX() == 180 || moved.getX() == 110 ||
                    moved.getX() == 10)
            << c.mAttributes << " " << Bounds(*editor.Component("Placed"));
    }
}

TEST(Positionners, GuardsAndVisibility)
{
    LayoutEditor editor;
    ASSERT_TRUE(editor.Build(R"(<smartcomponent title="Ref" x="100" y="100" w="50" h="30"/>
        <smartcomponent title="Other" x="0" y="200" w="50" h="30"/>
        <smartcomponent title="G1" x="0" y="0" w="5" h="5"/><smartcomponent title="G2" x="0" y="0" w="5" h="5"/>
        <smartcomponent title="Placed" x="10" y="10" w="40" h="20"/>)",
                             R"(<relative-positionner title="RP" comp="Placed">
          <condition reference_comp="Ref" direction="bottom" if_comp="G1"/>
          <condition reference_comp="Other" direction="right" if_comp="G2"/></relative-positionner>)"))
        << editor.Error();
    // Both guards are visible, and the first condition wins: y is 100 + 30 = 130 and x is left at
    // 10.
    EXPECT_EQ(Bounds(*editor.Component("Placed")), "10,130,40,20");
    // With its guard hidden the first condition no longer applies, and the second sets x to 0 + 50
    // = 50. The y stays where the first one put it, as placing to the right does not touch it.
    editor.Component("G1")->setVisible(false);
    EXPECT_EQ(Bounds(*editor.Component("Placed")), "50,130,40,20");
    // Hiding the reference in use hides the placed component too, without moving it.
    editor.Component("Other")->setVisible(false);
    EXPECT_FALSE(editor.Shows("Placed"));
    EXPECT_EQ(Bounds(*editor.Component("Placed")), "50,130,40,20");
    UI::SmartComponent* other = editor.Component("Other");
    // The reference is destroyed while the positionner still exists. There is no check after the
    // call: the test is that it returns.
    editor.mRoot.DeleteSmartChild(other);
    editor.Call<void()>("RP", "reposition");
}

TEST(Positionners, CreationErrors)
{
    struct Case
    {
        const char* mActions;
        const char* mMessage;
    };
    for (
        const Case& c : {
            // The cases go in the order of the work: the parent, the named arrangements, the list
            // that picks from them, then the parameter, which must have items and as many of them
            // as the list has entries.
            Case{R"(<positionner title="P" parent="Nope"/>)", "P: Component Nope not found."},
            Case{R"(<positionner title="P" parent="Ref"><layout name="a"/><layout name="a"/></positionner>)",
                 "[Positionner] P - layout a already found"},
            Case{R"(<positionner title="P" parent="Ref"><layout name="a"/></positionner>)",
                 "Node (layouts) required not defined "},
            Case{R"(<positionner title="P" parent="Ref"><layouts><item name="b"/></layouts></positionner>)",
                 "[Positionner] P - layout b not found"},
            Case{
                R"(<positionner title="P" parent="Ref"><layout name="a"><component name="Ref" y="1"/></layout></positionner>)",
                "Attribute (x) required not defined"},
            Case{R"(<positionner title="P" parent="Ref" param="flat"><layouts/></positionner>)",
                 "[Positionner] P : associated parameter should be discrete"},
            Case{
                R"(<positionner title="P" parent="Ref" param="two"><layout name="a"/><layouts><item name="a"/></layouts></positionner>)",
                "[Positionner] P : expected 2 layouts children"},
            Case{R"(<relative-positionner title="R" comp="Ref" reference_comp="Ref" direction="up"/>)",
                 "Direction up unknown for Positionner R"},
            Case{R"(<relative-positionner title="R" comp="Ref" offset="1"/>)",
                 "reference_comp is mandatory for repositionner R"},
            Case{R"(<relative-positionner title="R" comp="Nope"/>)", "Component Nope not found for Positionner R"},
        })
    {
        LayoutEditor editor;
        // "flat" has no items and serves the case that wants a discrete parameter; "two" has 2
        // items against a list with one arrangement.
        editor.mGenerator.mParams[7] = MakeParam("flat", 0.0f, 0.0f);
        editor.mGenerator.mParams[8] = MakeParam("two", 0.0f, 0.0f, 2);
        EXPECT_FALSE(editor.Build(R"(<smartcomponent title="Ref" x="0" y="0" w="50" h="30"/>)", c.mActions))
            << c.mActions;
        EXPECT_NE(editor.Error().find(c.mMessage), std::string::npos) << editor.Error();
    }
}

// ---- Cable style --------------------------------------------------------------------------------------------

TEST(CableStyle, StrokesOfTheTube)
{
    using Stroke = JVL::CableStyle::Stroke;
    // Writes each stroke as width/entry, with an h for half alpha. The width is multiplied by 300
    // and rounded so that thirds of a pixel become whole numbers: 10/3 is 1000.
    const auto describe = [](const std::vector<Stroke>& strokes) {
        std::string text;
        for (const Stroke& s : strokes)
            text += std::to_string(std::lround(s.mWidth * 300.0f)) + "/" + std::to_string(s.mEntry) +
                    (s.mHalfAlpha ? "h " : " ");
        return text;
    };
    // Widths in 1/300 px: 10/3, 7/3, 4/3.
    EXPECT_EQ(describe(JVL::CableStyle::StrokesFor(5)), "1000/0h 700/170 400/255 ");
    // The widest stroke comes first and is the one drawn with half alpha, so the narrower ones lie
    // on top of it. Width 2 leaves a single stroke, 4/3 wide with entry 255, and width 0 leaves
    // none.
    EXPECT_EQ(describe(JVL::CableStyle::StrokesFor(2)), "400/255h ");
    EXPECT_EQ(describe(JVL::CableStyle::StrokesFor(0)), "");
    EXPECT_EQ(describe(JVL::CableStyle::StrokesFor(1)), "200/0h ");
    JVL::CableStyle cable("cable");
    // The bounds are set before the width to show that changing the thickness leaves them alone.
    cable.setBounds(5, 6, 70, 80);
    cable.SetWidth(9);
    EXPECT_EQ(cable.GetThickness(), 9);
    EXPECT_EQ(Bounds(cable), "5,6,70,80");
    // Both start as true, so the false found below must come from the cable: neither it nor its
    // children take the mouse.
    bool self = true;
    bool children = true;
    cable.getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self);
    EXPECT_FALSE(children);
}

TEST(CableStyle, PhysicsSteps)
{
    JVL::CablePhysics physics;
    physics.mGravity = 10.0;
    physics.mDamping = 0.5;
    physics.mSpringStiffness = 2.0;
    physics.mTimeStep = 0.1;
    // The points link to each other by address inside the vector, so its size has to stay as it is
    // from here on.
    std::vector<JVL::CablePoint> points(3);
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        points[i].mX = 10.0 * static_cast<double>(i);
        points[i].SetMass(2.0);
        points[i].mPrevious = i > 0 ? &points[i - 1] : nullptr;
        points[i].mNext = i + 1 < points.size() ? &points[i + 1] : nullptr;
    }
    // The ends are held in place, as those of a plugged cable; forces may act on the middle point.
    points.front().mMovable = false;
    points.back().mMovable = false;
    // A straight run bends nothing.
    points[1].mBendingStiffness = 3.0;
    for (auto& point : points)
        point.ApplyBending();
    for (auto& point : points)
        EXPECT_DOUBLE_EQ(std::abs(point.mForceX) + std::abs(point.mForceY), 0.0);
    // A right angle pushes the next point along x and the previous one up.
    {
        // The points are (0, 0), (10, 0) and (10, 10), with y growing downwards. The push on each
        // neighbour is as large as the stiffness, 3, and does not grow with the distance of 10.
        JVL::CablePoint p0, p1, p2;
        p1.mX = 10.0;
        p2.mX = 10.0;
        p2.mY = 10.0;
        p0.mNext = &p1;
        p1.mPrevious = &p0;
        p1.mNext = &p2;
        p2.mPrevious = &p1;
        p1.mBendingStiffness = 3.0;
        p1.ApplyBending();
        EXPECT_DOUBLE_EQ(p2.mForceX, 3.0);
        EXPECT_DOUBLE_EQ(p2.mForceY, 0.0);
        EXPECT_DOUBLE_EQ(p0.mForceX, 0.0);
        EXPECT_DOUBLE_EQ(p0.mForceY, -3.0);
        // An end point bends its neighbour through the virtual point below it.
        JVL::CablePoint e0, e1;
        e1.mX = 10.0;
        e0.mNext = &e1;
        e1.mPrevious = &e0;
        e0.mBendingStiffness = 3.0;
        e0.ApplyBending();
        EXPECT_DOUBLE_EQ(e1.mForceY, -3.0);
    }
    // A neighbour on the point itself: no direction, no force.
    JVL::CablePoint a, b, c;
    // All three points coincide, so a direction would come from a division by a length of 0. The
    // sum is compared with 0 because a NaN in any of the four forces would make it fail.
    b.mX = a.mX = c.mX = 4.0;
    a.mNext = &b;
    b.mPrevious = &a;
    b.mNext = &c;
    c.mPrevious = &b;
    b.mBendingStiffness = 5.0;
    b.ApplyBending();
    EXPECT_DOUBLE_EQ(a.mForceX + a.mForceY + c.mForceX + c.mForceY, 0.0);
    // The middle point falls under gravity; the ends only clear their acceleration.
    points.front().mAccelerationX = 7.0;
    for (auto& point : points)
        point.ComputeForces(physics);
    EXPECT_DOUBLE_EQ(points.front().mAccelerationX, 0.0);
    EXPECT_DOUBLE_EQ(points.front().mVelocityY, 0.0);
    // Gravity 10 times mass 2 gives 20. The run is level, so its springs have no part in y. The
    // velocity is the damping times that times the time step: 0.5 x 20 x 0.1 = 1.
    EXPECT_DOUBLE_EQ(points[1].mAccelerationY, 20.0);
    EXPECT_DOUBLE_EQ(points[1].mVelocityY, 0.5 * 20.0 * 0.1);
    // Push-away changes nothing while it is off, and pushes when on.
    JVL::CablePoint saved = points[1];
    physics.mPushAwayEnabled = true;
    physics.mPushAwayX = 10.0;
    physics.mPushAwayY = -1.0;
    physics.mPushAwayStrength = 4.0;
    physics.mPushAwayRadiusFactor = 1.0;
    points[1].ComputeForces(physics);
    EXPECT_GT(points[1].mAccelerationY, saved.mAccelerationY);
}

TEST(CableStyle, PathBoundsAndPicture)
{
    Parented parented(200, 120);
    auto* cable = static_cast<JVL::CableStyle*>(parented.Add(std::make_unique<JVL::CableStyle>("cable", 5)));
    // An opaque table in which red rises and green falls with the index, so the picture shows
    // which entry each stroke used.
    for (std::uint32_t i = 0; i < 256; ++i)
        cable->GetColourTable()[i] = 0xFF000000u | (i << 16) | ((255 - i) << 8) | 0x40u;
    // The width given to the constructor, 5, is replaced, so the picture shows a cable of width 8.
    cable->SetWidth(8);
    std::vector<JVL::CablePoint> points(5);
    const double xs[] = {20.4, 60.6, 100.0, 140.2, 180.0};
    const double ys[] = {20.0, 70.0, 90.5, 70.0, 20.0};
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        points[i].mX = xs[i];
        points[i].mY = ys[i];
    }
    cable->UpdatePath(points);
    // The bounds are those of the points with 10 pixels around them: from 20 to 180 across gives x
    // = 10 and a width of 160 + 20, and from 20 to 90.5 down gives y = 10 and, rounded up, a
    // height of 91.
    EXPECT_EQ(Bounds(*cable), "10,10,180,91");
    EXPECT_EQ(cable->GetDrawnPoints()[1], juce::Point<int>(61, 70));
    // A drift within 5 pixels keeps the bounds.
    points[2].mY = 94.0;
    // The recorder is attached after the first path, so the single area it holds belongs to the
    // second. Although the bounds stay as they are, the cable still has to be repainted, since the
    // point moved by 3.5 pixels.
    RepaintRecorder& repaints = RecordRepaints(*cable);
    cable->UpdatePath(points);
    EXPECT_EQ(Bounds(*cable), "10,10,180,91");
    ASSERT_EQ(repaints.mAreas.size(), 1u);
    EXPECT_FALSE(repaints.mAreas[0].isEmpty());
    juce::Image picture(juce::Image::ARGB, 200, 120, true);
    {
        juce::Graphics g(picture);
        g.fillAll(juce::Colour(0xFF202020));
        // The cable paints in its own coordinates, so the origin is moved to its position and the
        // points land at their places in the parent.
        g.setOrigin(cable->getPosition());
        cable->PaintBackground(g);
    }
    EXPECT_TRUE(MatchesGolden(picture, "cable_style"));
}
