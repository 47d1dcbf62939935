// The modulation manager built from GUI XML over the in-memory instrument,
// driven by synthesised mouse events with its hover timers stepped by a
// clock of the test: the pair ids, the destination knobs rebound to the
// hovered or focused source, a drag on a destination editing the pair's
// amount as one gesture, the assignment display on the source controls, the
// right-click menu as one undo transaction, restrictions, group slots and
// signals, and the declaration errors.

#include "ActionsTestSupport.h"
#include "juceveloranlib/src/actions/GroupActions.h"
#include "juceveloranlib/src/actions/ModulationManager.h"
#include "juceveloranlib/src/actions/tests/Inside.h"
#include "juceveloranlib/src/buttons/ButtonControlled.h"
#include "juceveloranlib/src/buttons/ButtonFactory.h"
#include "juceveloranlib/src/widgets/sliders/ISlider.h"
#include "juceveloranlib/src/widgets/sliders/features/WithModulationDisplay.h"

#include <map>

using namespace ActionsTest;
using Lines = std::vector<std::string>;
using JVL::ModulationManager;
using Veloran::Inside;

namespace
{
// The component serves as both the target and the origin of the event. Drag distance is the
// difference between at and down, so the defaults describe a click that has not moved.
juce::MouseEvent EventOn(juce::Component& component, juce::ModifierKeys mods, juce::Point<float> at = {3.0f, 3.0f},
                         juce::Point<float> down = {3.0f, 3.0f})
{
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, mods,
                            juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component,
                            juce::Time::getCurrentTime(), down, juce::Time::getCurrentTime(), 1, false);
}

// A destination knob: its binding holds its own parameter and the amount the
// manager rebinds; a vertical drag edits the amount entry through its
// controller, one gesture per drag, as the slider's modulation display does.
class TestDest : public UI::SmartComponent, public UI::IViewControlled, public JVL::ModulationManagerDest
{
public:
    // Binding index 0 is the knob's own parameter and index 1 the amount. The manager replaces the
    // id at index 1, so code here asks for that id each time instead of keeping the constructor's
    // value.
    TestDest(const std::string& name, UI::IParameterControllerGenerator* generator, std::uint32_t own,
             std::uint32_t amount)
        : SmartComponent(name), IViewControlled(generator, std::vector<std::uint32_t>{own, amount}, this)
    {}
    // Recording the ids lets a test see that the manager applied a source again even when the
    // binding and the shown flag end up the same.
    void UpdateViewFromModel(std::uint32_t id) override { mUpdates.push_back(id); }
    std::int32_t GetAmountParamIndex() override { return 1; }
    // The -1 here and in the next method says that this knob has no binding of that kind. Index 1,
    // the amount, is the one it offers.
    std::int32_t GetActivationParamIndex() override { return -1; }
    std::int32_t GetAssignedParamIndex() override { return -1; }
    // An amount equal to this value counts as not assigned. Amounts on either side of it, such as
    // 0.1 or 0.8, count as assigned.
    float GetNeutralAmount() override { return 0.5f; }
    void SetDestinationIndex(std::int32_t index) override { mIndex = index; }
    void SetModulated(bool shown) override { mShown = shown; }

    void mouseDown(const juce::MouseEvent& event) override
    {
        SmartComponent::mouseDown(event);
        // The gesture opens on whichever pair is bound at the press. While the knob shows no
        // modulation, a press, drag or release leaves the amount alone.
        if (mShown)
            GetParameterController(GetParamIdFromIdx(1)).BeginEdit();
    }
    void mouseDrag(const juce::MouseEvent& event) override
    {
        if (!mShown)
            return;
        UI::IParameterController& amount = GetParameterController(GetParamIdFromIdx(1));
        // Moving up raises the value, 100 pixels covering the whole range. From y 20 to y 0 the
        // distance is -20, which gives 0.5 + 0.2 = 0.7. The clamp keeps longer drags within 0 to
        // 1.
        amount.SetValue(std::clamp(0.5f - static_cast<float>(event.getDistanceFromDragStartY()) / 100.0f, 0.0f, 1.0f),
                        true);
    }
    void mouseUp(const juce::MouseEvent& event) override
    {
        // The gesture is closed before the base class handles the release, the reverse of the
        // order in mouseDown.
        if (mShown)
            GetParameterController(GetParamIdFromIdx(1)).EndEdit();
        SmartComponent::mouseUp(event);
    }
    std::uint32_t Amount() { return GetParamIdFromIdx(1); }

    // Stays -1 until the manager tells the knob which destination it is.
    std::int64_t mIndex = -1;
    bool mShown = false;
    std::vector<std::uint32_t> mUpdates;
};

class ModBuilder : public ActionsBuilder
{
public:
    using ActionsBuilder::ActionsBuilder;
    // Adds the testmoddest element to the XML and leaves other names to the base builder.
    UI::SmartComponent* CreateSpecificComponent(const XmlTools::Node* node, const std::string& title,
                                                bool& buildChildren) override
    {
        if (UI::NameOf(node) != "testmoddest")
            return ActionsBuilder::CreateSpecificComponent(node, title, buildChildren);
        std::string own;
        // The own attribute is required in practice, because std::stoi throws when the text holds
        // no number.
        JVL::ActionSupport::Attribute(node, "own", own);
        // Each test knob starts with its amount bound to parameter 50, whatever its destination. A
        // binding that still reads 50 on the second destination therefore means that no source has
        // been applied to it.
        return new TestDest(title, this, static_cast<std::uint32_t>(std::stoi(own)), 50);
    }
};

// The hover timers on the test's clock: a started timer is due 50 ms later.
struct ManualTimers
{
    ManualTimers()
    {
        // Both hooks capture this object, so it has to outlive a manager that may start or stop
        // timers. Starting an id that is already waiting overwrites its due time, which is how a
        // new hover pushes back the previous one.
        ModulationManager::GetTimerHooksOverride() = {[this](int id, int ms) { mDue[id] = mNow + ms; },
                                                      [this](int id) { mDue.erase(id); }};
    }
    ~ManualTimers() { ModulationManager::GetTimerHooksOverride() = {}; }
    // Moves the clock forward by firing due timers in order of time. A timer started from a
    // callback also fires within the same call if it falls due before the end.
    void Advance(ModulationManager& manager, int ms)
    {
        const int end = mNow + ms;
        while (true)
        {
            auto next = mDue.end();
            // The strict comparison lets the lower id go first when two timers are due at the same
            // moment, since the map is walked in id order.
            for (auto it = mDue.begin(); it != mDue.end(); ++it)
                if (it->second <= end && (next == mDue.end() || it->second < next->second))
                    next = it;
            if (next == mDue.end())
                break;
            // The clock stands at the due time during the callback, so a timer restarted there
            // counts from that moment and not from the end of the advance.
            mNow = next->second;
            const int id = next->first;
            // The entry is removed before the callback runs. Removing it afterwards would wipe out
            // a restart of the same id made by the callback.
            mDue.erase(next);
            manager.timerCallback(id);
        }
        mNow = end;
    }
    int mNow = 0;
    std::map<int, int> mDue;
};

// Three sources (LFO 1, LFO 2, Wheel) and two destinations; amounts at 50 +
// d * 3 + s (neutral 0.5), activated flags at 60 + d * 3 + s.
struct ModulationTest : testing::Test
{
    ModulationTest()
    {
        // The builder is replaced before anything is built, so that testmoddest elements are
        // understood.
        editor.mBuilder = std::make_unique<ModBuilder>(&editor.mRoot, editor.mGenerator, &editor.mPresets);
        editor.mBuilder->AddWidgetFactoryRows(JVL::GetButtonFactoryRows());
        auto& params = editor.mGenerator.mParams;
        // Four items map to the values 0, 1/3, 2/3 and 1. Item 0 means no source, so item n stands
        // for source n - 1: the value 2/3 is item 2, LFO 2, source 1.
        params[1] = MakeParam("modsrc", 0.0f, 0.0f, 4);
        params[1].mItemTexts = {"None", "LFO 1", "LFO 2", "Wheel"};
        // Three items give 0 for no destination, 0.5 for destination 0 and 1 for destination 1.
        params[2] = MakeParam("moddest", 0.0f, 0.0f, 3);
        params[10] = MakeParam("pitch", 0.3f, 0.0f);
        params[11] = MakeParam("cutoff", 0.6f, 0.0f);
        // Two destinations times three sources make six pairs, and both blocks use the same pair
        // order.
        for (std::uint32_t i = 0; i < 6; ++i)
        {
            params[50 + i] = MakeParam("amount" + std::to_string(i), 0.5f, 0.5f);
            params[60 + i] = MakeParam("active" + std::to_string(i), 1.0f, 1.0f);
        }
        params[70] = MakeParam("idle", 0.0f, 0.0f);
        // Replaces the real popup with one that writes down its items and answers at once with
        // mAnswer, so a menu choice is complete when the click call returns.
        JVL::GetActionMenuShower() = [this](const juce::PopupMenu& menu, juce::Component&,
                                            std::function<void(int)> chosen) {
            mMenu.clear();
            for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
            {
                const juce::PopupMenu::Item& item = it.getItem();
                // An entry reads as its id and text, with (off) added when disabled, and a
                // separator as two dashes. Expected menus in the tests are written in this form.
                mMenu.push_back(item.isSeparator ? "--"
                                                 : std::to_string(item.itemID) + " " + item.text.toStdString() +
                                                       (item.isEnabled ? "" : " (off)"));
            }
            chosen(mAnswer);
        };
    }
    ~ModulationTest() override { JVL::GetActionMenuShower() = mDefaultShower; }

    // The three source buttons share modsrc and the two selectors share moddest. The faders start
    // on the idle parameter, so a pair id found on one later was put there by the manager.
    static std::string Components()
    {
        std::string text = R"(<testmoddest x="0" y="0" w="40" h="40" title="D0" own="10"/>
            <testmoddest x="40" y="0" w="40" h="40" title="D1" own="11"/>
            <buttoncontrolled x="0" y="50" w="20" h="10" title="Sel0" param="moddest"/>
            <buttoncontrolled x="20" y="50" w="20" h="10" title="Sel1" param="moddest"/>)";
        for (int s = 0; s < 3; ++s)
        {
            const std::string n = std::to_string(s);
            text += "<buttoncontrolled x=\"" + std::to_string(s * 20) + "\" y=\"70\" w=\"20\" h=\"10\" title=\"S" + n +
                    "\" param=\"modsrc\"/><fader x=\"" + std::to_string(s * 20) +
                    "\" y=\"80\" w=\"10\" h=\"40\" title=\"A" + n + "\" param=\"idle\"/>";
        }
        return text;
    }
    // The order of the parameters gives them their role: first amount, current source, current
    // destination, first activated flag. For a block of pairs only the first id is declared and
    // the manager counts on from it.
    void Build(const std::string& attributes = "", const std::string& children = "",
               const std::string& params = R"(<multiple_params param="amount0"/><multiple_params param="modsrc"/>
                 <multiple_params param="moddest"/><multiple_params param="active0"/>)")
    {
        std::string actions =
            R"(<recorder title="R"/><modulationmanager title="M" hover-on-src="1" )" + attributes + ">" + params;
        actions += R"(<dest title="D0" select="Sel0" group="1"/><dest title="D1" select="Sel1" group="2"/>)";
        // The third source, the wheel, may go to group 1 only. D0 is in group 1 and D1 in group 2,
        // so the restriction can be seen by comparing the two knobs.
        for (int s = 0; s < 3; ++s)
            actions += "<src title=\"S" + std::to_string(s) + "\" amount=\"A" + std::to_string(s) + "\"" +
                       (s == 2 ? std::string(" only-assign-to-groups=\"1\"") : std::string()) + "/>";
        // The raw string needs its own delimiter because the slot text contains a closing
        // parenthesis followed by a quote, which would end a plain one. HoveredDest is recorded
        // through IntInt with a fixed 0, so it can be told from the Int calls of FocusedSrc.
        actions += children + R"~(</modulationmanager>
            <connect src="M" signal="FocusedSrc" dest="R" slot="Int"/>
            <connect src="M" signal="HoveredDest" dest="R" slot="IntInt($1, 0)"/>)~";
        // A fatal assertion leaves this helper and not the calling test, and manager then stays
        // null.
        ASSERT_TRUE(editor.Build(Components(), actions)) << editor.Error();
        manager = editor.Find<ModulationManager>("M");
        ASSERT_NE(manager, nullptr);
    }
    // The cast to a reference throws when the component is not a TestDest, so a wrong title fails
    // here.
    TestDest& Dest(int d) { return dynamic_cast<TestDest&>(*editor.Component("D" + std::to_string(d))); }
    UI::SmartComponent& C(const std::string& name) { return *editor.Component(name); }
    // Returns the id the fader of source s is bound to, which shows the destination the source
    // controls are displaying.
    std::uint32_t AmountBinding(int s)
    {
        return dynamic_cast<UI::IViewControlled&>(C("A" + std::to_string(s))).GetParamIdFromIdx(0);
    }
    // Calls the manager's mouse listener directly, so no real pointer or window is involved. What
    // waits for the hover timer still needs timers.Advance.
    void Enter(const std::string& name) { manager->OnMouseEnter(&C(name), EventOn(C(name), {})); }
    void Exit(const std::string& name) { manager->OnMouseExit(&C(name), EventOn(C(name), {})); }
    // Returns the recorded calls and empties the record, so a check sees what happened since the
    // last one. Tests also call it just to discard earlier signals.
    Lines Signals()
    {
        Lines calls = editor.Rec("R").mCalls;
        editor.Rec("R").mCalls.clear();
        return calls;
    }

    // Declared before the editor, so the timer hooks are in place before a manager exists and are
    // removed after the editor has gone.
    ManualTimers timers;
    Editor editor;
    ModulationManager* manager = nullptr;
    Lines mMenu;
    int mAnswer = 0;
    // This initialiser runs before the constructor body installs the recording menu, so it keeps
    // the real one for the destructor to put back.
    JVL::ActionMenuShower mDefaultShower = JVL::GetActionMenuShower();
};
} // namespace

TEST_F(ModulationTest, PairIdsPutTheSourcesOfOneDestinationSideBySide)
{
    Build();
    struct Case
    {
        std::int64_t s;
        std::int64_t d;
        std::uint32_t id;
    };
    // The id is first + d * 3 + s, so source 2 on destination 1 is 50 + 3 + 2 = 55. Source 3 on
    // destination 0 would come out as 53, which belongs to destination 1, so the range has to be
    // checked before the sum is made.
    const Case cases[] = {{0, 0, 50}, {2, 0, 52}, {0, 1, 53}, {2, 1, 55}, {3, 0, kNone}, {0, 2, kNone}, {-1, 0, kNone}};
    for (const Case& c : cases)
        EXPECT_EQ(manager->GetPairParamId(50, c.s, c.d), c.id) << c.s << "," << c.d;
    EXPECT_EQ(manager->GetPairParamId(kNone, 0, 0), kNone);
    EXPECT_EQ(Dest(1).mIndex, 1);
}

TEST_F(ModulationTest, FocusingASourceRebindsEveryDestinationToItsPairs)
{
    Build();
    EXPECT_FALSE(Dest(0).mShown);
    editor.Rec("R").mCalls.clear();
    // Item 2 is source 1, so the bindings become 50 + 1 and 53 + 1. The signal carries the item
    // number 2 and not the source index.
    editor.HostSets(1, 2.0f / 3.0f); // LFO 2
    EXPECT_EQ(Inside(*manager).GetCurrentSrc(), 1);
    EXPECT_EQ(Dest(0).Amount(), 51u);
    EXPECT_EQ(Dest(1).Amount(), 54u);
    EXPECT_TRUE(Dest(0).mShown);
    EXPECT_EQ(Signals(), Lines({"Int(2)"}));
    EXPECT_TRUE(dynamic_cast<JVL::Button&>(C("S1")).GetToggleState()) << "a source button is on while it is current";
    EXPECT_FALSE(dynamic_cast<JVL::Button&>(C("S0")).GetToggleState());
    editor.HostSets(1, 0.0f);
    EXPECT_FALSE(Dest(0).mShown);
    EXPECT_EQ(Signals(), Lines({"Int(0)"}));
}

TEST_F(ModulationTest, HoveringASourcePreviewsItAfterTheMouseSettles)
{
    Build();
    editor.HostSets(1, 1.0f / 3.0f); // LFO 1 is current
    Signals();
    // Three hover events arrive with no time between them. Each restarts the wait, so S0 leaves no
    // trace and the 50 ms count from entering S2.
    Enter("S0");
    Exit("S0");
    Enter("S2");
    timers.Advance(*manager, 49);
    EXPECT_EQ(Dest(1).Amount(), 53u) << "nothing before the mouse rested 50 ms";
    timers.Advance(*manager, 1);
    EXPECT_EQ(Dest(0).Amount(), 52u);
    EXPECT_EQ(Dest(1).Amount(), 55u);
    EXPECT_EQ(Signals(), Lines({"Int(3)"})) << "a sweep over several buttons applies only the last one";
    // The wheel may go to destinations of group 1 only: D1 (group 2) does not show it.
    EXPECT_TRUE(Dest(0).mShown);
    EXPECT_FALSE(Dest(1).mShown);
    Exit("S2");
    timers.Advance(*manager, 50);
    EXPECT_EQ(Dest(1).Amount(), 53u) << "leaving the button returns to the current source";
    EXPECT_TRUE(Dest(1).mShown);
    // The focus is said once, then again as the current source is applied anew.
    EXPECT_EQ(Signals(), Lines({"Int(1)", "Int(1)"}));
    // Another control may say which source is hovered.
    editor.Call<void(int)>("M", "SetCurrentSrcHovered", 1);
    timers.Advance(*manager, 50);
    EXPECT_EQ(Dest(0).Amount(), 51u);
}

TEST_F(ModulationTest, ADragOnADestinationEditsTheHoveredPairAsOneGesture)
{
    Build();
    Enter("S1");
    timers.Advance(*manager, 50);
    ASSERT_EQ(Dest(1).Amount(), 54u);
    editor.mGenerator.mCalls.clear();
    TestDest& knob = Dest(1);
    const juce::Point<float> down{3.0f, 20.0f};
    knob.mouseDown(EventOn(knob, juce::ModifierKeys::leftButtonModifier, down, down));
    // The three positions give 0.55, 0.6 and 0.7 in turn. They must all fall between one begin and
    // one end, so that the host sees a single edit.
    for (float y : {15.0f, 10.0f, 0.0f})
        knob.mouseDrag(EventOn(knob, juce::ModifierKeys::leftButtonModifier, {3.0f, y}, down));
    knob.mouseUp(EventOn(knob, {}, {3.0f, 0.0f}, down));
    EXPECT_FLOAT_EQ(editor.Value(54), 0.7f);
    EXPECT_FLOAT_EQ(editor.Value(11), 0.6f) << "the knob's own parameter stays";
    const Lines& calls = editor.mGenerator.mCalls;
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), "begin 54");
    EXPECT_EQ(calls.back(), "end 54");
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("begin", 0) == 0; }),
              1);
}

TEST_F(ModulationTest, SelectingADestinationShowsItsAssignmentsOnTheSources)
{
    Build(R"(src-color-assigned="FF00FF00" src-color-default="FF202020")");
    // Pair 53 is source 0 on destination 1. The value 0.8 differs from the neutral 0.5, which is
    // what makes it an assignment.
    editor.HostSets(53, 0.8f); // LFO 1 modulates destination 1
    editor.HostSets(1, 2.0f / 3.0f);
    Signals();
    editor.HostSets(2, 1.0f); // destination 1
    EXPECT_EQ(Inside(*manager).GetCurrentDest(), 1);
    EXPECT_EQ(Inside(*manager).GetCurrentSrc(), -1) << "selecting a destination deselects the source";
    EXPECT_FLOAT_EQ(editor.Value(1), 0.0f);
    EXPECT_EQ(AmountBinding(0), 53u);
    EXPECT_EQ(AmountBinding(2), 55u);
    EXPECT_TRUE(C("A0").isEnabled());
    EXPECT_FALSE(C("A2").isEnabled()) << "the wheel may not go to a group-2 destination";
    EXPECT_EQ(C("S0").mBackgroundColour, juce::Colour(0xFF00FF00u));
    EXPECT_EQ(C("S1").mBackgroundColour, juce::Colour(0xFF202020u));
    // Selecting a destination reports hovered destination 0 and then focused source 0, the latter
    // because LFO 2 was current and has just been deselected.
    EXPECT_EQ(Signals(), Lines({"IntInt(0,0)", "Int(0)"}));
    // An amount edited elsewhere recolours its source.
    editor.HostSets(54, 0.1f);
    // The value is set first and the slot then names the changed id. Pair 54 is source 1 on
    // destination 1, and 0.1 counts as assigned although it lies below the neutral value.
    editor.Call<void(int, float)>("M", "SrcAmountChanged", 54, 0.1f);
    EXPECT_EQ(C("S1").mBackgroundColour, juce::Colour(0xFF00FF00u));
    // Hovering a destination is ignored while one is selected.
    Enter("Sel0");
    timers.Advance(*manager, 50);
    EXPECT_EQ(AmountBinding(0), 53u);
}

TEST_F(ModulationTest, HoveringADestinationOrAnAmountControl)
{
    Build();
    Enter("A1");
    timers.Advance(*manager, 50);
    EXPECT_EQ(Dest(0).Amount(), 50u) << "an amount control previews nothing while no destination is current";
    Enter("Sel1");
    timers.Advance(*manager, 50);
    // The hovered selector shows its destination on the source controls, so the fader of source 1
    // gets pair 53 + 1. The signal again counts from 1, giving 2 for destination 1.
    EXPECT_EQ(AmountBinding(1), 54u);
    EXPECT_EQ(Signals(), Lines({"IntInt(2,0)"}));
    Exit("Sel1");
    timers.Advance(*manager, 50);
    // From here destination 0 is current, which is what lets an amount control preview its source.
    // The fader of source 2 gives pair 50 + 2 on D0, while D1 keeps the 50 it was created with.
    editor.HostSets(2, 0.5f); // destination 0
    Enter("A2");
    timers.Advance(*manager, 50);
    EXPECT_EQ(Dest(0).Amount(), 52u) << "the amount's source previewed on the current destination only";
    EXPECT_EQ(Dest(1).Amount(), 50u) << "the other destination is left as it was";
}

TEST_F(ModulationTest, TheAssignmentMenuRemovesMutesAndUnmutesInOneTransaction)
{
    Build(R"(allow-rm-popup="1")");
    // Pairs 53 and 55 assign LFO 1 and the wheel to destination 1. LFO 2 stays at the neutral
    // value and is therefore missing from the menu.
    editor.HostSets(53, 0.9f);
    editor.HostSets(55, 0.2f);
    const auto rightClick = [&] {
        manager->OnClick(&C("Sel1"), EventOn(C("Sel1"), juce::ModifierKeys::rightButtonModifier));
    };
    // The assigned sources take ids 1 to n, and Mute, Unmute and Remove All follow as n + 1 to n +
    // 3. With two sources Mute All is 3, so the answer depends on how many are assigned.
    mAnswer = 3; // "Mute All"
    rightClick();
    EXPECT_EQ(mMenu, Lines({"0 Modulators", "1 Remove LFO 1", "2 Remove Wheel", "--", "3 Mute All", "4 Unmute All",
                            "5 Remove All"}));
    EXPECT_FLOAT_EQ(editor.Value(63), 0.0f);
    EXPECT_FLOAT_EQ(editor.Value(65), 0.0f);
    // The flag of LFO 2 stays on, because muting touches the assigned pairs only.
    EXPECT_FLOAT_EQ(editor.Value(64), 1.0f);
    // Both flags change within one begin and end, so a single undo step brings them back together.
    EXPECT_EQ(editor.mPresets.mUndo.mCalls, Lines({"begin M newest-first", "end 0"}));
    mAnswer = 5; // "Remove All"
    rightClick();
    EXPECT_FLOAT_EQ(editor.Value(53), 0.5f);
    EXPECT_FLOAT_EQ(editor.Value(55), 0.5f);
    // Removing puts the activated flag back to 1 as well, so a pair assigned again later does not
    // start out muted.
    EXPECT_FLOAT_EQ(editor.Value(63), 1.0f);
    // With nothing assigned the menu is one disabled line. The recorded popup still answers 1, a
    // choice the manager has to take without a matching source.
    mAnswer = 1;
    rightClick();
    EXPECT_EQ(mMenu, Lines({"1 No modulation assigned (off)"}));
    // A left click opens nothing.
    mMenu.clear();
    manager->OnClick(&C("Sel1"), EventOn(C("Sel1"), juce::ModifierKeys::leftButtonModifier));
    EXPECT_TRUE(mMenu.empty());
}

TEST_F(ModulationTest, OnlyOneSourceAndLockedSources)
{
    // This declaration has just the two parameters a manager needs, without hover, groups or
    // activated flags, so the results depend on only-one-src and the lock alone.
    std::string actions = R"(<modulationmanager title="M"><multiple_params param="amount0"/>
        <multiple_params param="modsrc"/><dest title="D0" only-one-src="1"/><dest title="D1"/>)";
    for (int s = 0; s < 3; ++s)
        actions += "<src title=\"S" + std::to_string(s) + "\"/>";
    ASSERT_TRUE(editor.Build(Components(), actions + "</modulationmanager>")) << editor.Error();
    manager = editor.Find<ModulationManager>("M");
    for (std::uint32_t id : {50u, 51u, 52u})
        editor.HostSets(id, 0.9f);
    editor.HostSets(1, 2.0f / 3.0f);
    // Clicking the knob applies the rule: the current source, LFO 2 on pair 51, keeps its amount
    // and the other two go back to neutral.
    manager->OnClick(&Dest(0), EventOn(Dest(0), juce::ModifierKeys::leftButtonModifier));
    EXPECT_FLOAT_EQ(editor.Value(50), 0.5f);
    EXPECT_FLOAT_EQ(editor.Value(51), 0.9f);
    EXPECT_FLOAT_EQ(editor.Value(52), 0.5f);
    // A locked source stays shown where it is assigned, and nowhere else.
    editor.Call<void(int, int)>("M", "LockSrc", 1, 1);
    EXPECT_TRUE(Dest(0).mShown);
    EXPECT_FALSE(Dest(1).mShown);
    // Source 7 does not exist, so this call must change nothing. The next one releases source 1,
    // and D1 offers it again although pair 54 is still neutral.
    editor.Call<void(int, int)>("M", "LockSrc", 7, 1);
    editor.Call<void(int, int)>("M", "LockSrc", 1, 0);
    EXPECT_TRUE(Dest(1).mShown);
}

TEST_F(ModulationTest, ARelockedSourceIsShownAgainOnlyWhenItsLockChanges)
{
    Build();
    editor.HostSets(1, 2.0f / 3.0f); // LFO 2 is current, assigned nowhere
    ASSERT_TRUE(Dest(0).mShown);
    struct Step
    {
        int source;
        int lock;
        bool reshown;
        bool shown;
    };
    // The rows run on one manager and each starts from the lock the previous one left, so their
    // order matters. Row two repeats a lock already set, and the last row clears one that is
    // already clear.
    const Step steps[] = {
        {1, 1, true, false},  // locked: no longer offered where it is not assigned
        {1, 1, false, false}, // the same lock again
        {0, 1, false, false}, // another source than the current one
        {1, -3, true, true},  // a lock at or below 0 clears it
        {1, 0, false, true},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE("LockSrc(" + std::to_string(step.source) + ", " + std::to_string(step.lock) + ")");
        // A growing update count shows that the source was applied again. The shown flag alone
        // could not tell that from no change.
        const std::size_t before = Dest(0).mUpdates.size();
        editor.Call<void(int, int)>("M", "LockSrc", step.source, step.lock);
        EXPECT_EQ(Dest(0).mUpdates.size() > before, step.reshown);
        EXPECT_EQ(Dest(0).mShown, step.shown);
    }
}

TEST_F(ModulationTest, TheFocusedSourceIsTheHoveredOneElseTheCurrentOne)
{
    Build();
    struct Case
    {
        float current;
        const char* hovered;
        const char* focused;
    };
    // The signal counts sources from 1, so S2 gives 3 and no source gives 0. The first two rows
    // share the current source and differ in the hover alone.
    const Case cases[] = {
        {2.0f / 3.0f, "S2", "Int(3)"},
        {2.0f / 3.0f, "", "Int(2)"},
        {0.0f, "S0", "Int(1)"},
        {0.0f, "", "Int(0)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string("hovered '") + c.hovered + "' current value " + std::to_string(c.current));
        editor.HostSets(1, c.current);
        // The hover timer is not advanced here. Entering or leaving a button changes the focused
        // source at once, and it is the rebinding of the knobs that waits 50 ms.
        if (*c.hovered != '\0')
            Enter(c.hovered);
        Signals();
        editor.Call<void()>("M", "NotifyFocusedSrc");
        EXPECT_EQ(Signals(), Lines({c.focused}));
        if (*c.hovered != '\0')
            Exit(c.hovered);
    }
}

TEST_F(ModulationTest, UnselectingTheSourceClearsTheCurrentSourceParameter)
{
    Build();
    editor.HostSets(1, 1.0f); // the wheel
    ASSERT_EQ(Inside(*manager).GetCurrentSrc(), 2);
    Signals();
    editor.mGenerator.mCalls.clear();
    editor.Call<void()>("M", "UnselectModSrc");
    EXPECT_FLOAT_EQ(editor.Value(1), 0.0f);
    // The manager writes the parameter as a complete gesture, so the host sees a begin, one value
    // and an end.
    EXPECT_EQ(editor.mGenerator.mCalls, Lines({"begin 1", "value 1 0", "end 1"}));
    EXPECT_EQ(Inside(*manager).GetCurrentSrc(), -1) << "the manager follows its own change at once";
    EXPECT_FALSE(Dest(0).mShown);
    EXPECT_EQ(Signals(), Lines({"Int(0)"}));
}

TEST_F(ModulationTest, FlagsFromTheStyleAndADeletedDestinationLeavesItsSlotEmpty)
{
    // The flags come from the named style and not from the element itself. The head has to be set
    // before the build that reads it.
    editor.mHead = R"(<predefined-styles><predefined-style title="mods" hover-on-src="1" allow-rm-popup="1"/>
        </predefined-styles>)";
    std::string actions = R"(<modulationmanager title="M" predefined-style="mods"><multiple_params param="amount0"/>
        <multiple_params param="modsrc"/><dest title="D0;D1"/>)";
    for (int s = 0; s < 3; ++s)
        actions += "<src title=\"S" + std::to_string(s) + "\"/>";
    ASSERT_TRUE(editor.Build(Components(), actions + "</modulationmanager>")) << editor.Error();
    manager = editor.Find<ModulationManager>("M");
    EXPECT_TRUE(Inside(*manager).GetDeclaration().mHoverOnSrc);
    EXPECT_TRUE(Inside(*manager).GetDeclaration().mAllowRmPopup);
    EXPECT_FALSE(Inside(*manager).GetDeclaration().mSignalAssignedToDst);
    // Both titles share destination 0, which D0 represents; once D0 goes, D1 does not take its place.
    ASSERT_EQ(manager->Representative(0)->mComponent, &Dest(0));
    UI::SmartComponent* first = &Dest(0);
    dynamic_cast<UI::SmartComponent*>(first->getParentComponent())->DeleteSmartChild(first);
    // The destination remains declared but has nobody to represent it, so callers of
    // Representative must expect null.
    EXPECT_EQ(manager->Representative(0), nullptr);
    EXPECT_EQ(Inside(*manager).GetDeclaration().mDests.size(), 1u);
}

TEST_F(ModulationTest, AssignmentSignalsFollowTheCurrentDestination)
{
    Build(R"(signal-assigned-to-dst="1")");
    ASSERT_TRUE(UI::SignalConnector(*manager, editor.Rec("R")).Connect("SrcAssignedToCurrentDst", "IntInt"));
    ASSERT_TRUE(
        UI::SignalConnector(*manager, editor.Rec("R")).Connect("AtLeastOneSrcAssignedToCurrentDst", "String('any')"));
    // Pair 54 is source 1 on destination 1. It is set before that destination is selected, so the
    // selection finds one assigned source.
    editor.HostSets(54, 0.3f);
    Signals();
    editor.HostSets(2, 1.0f);
    // The first entry is HoveredDest. After the signal that at least one source is assigned, each
    // source is reported as a flag and its index, and source 1 alone has the flag 1. There is no
    // Int entry because no source was current.
    EXPECT_EQ(Signals(), Lines({"IntInt(0,0)", "String(any)", "IntInt(0,0)", "IntInt(1,1)", "IntInt(0,2)"}));
    // Parameter 55 itself still holds 0.5, so the result follows the value handed to the slot. A
    // single amount change reports its own source and not the whole list.
    editor.Call<void(int, float)>("M", "SrcAmountChanged", 55, 0.7f);
    EXPECT_EQ(Signals(), Lines({"IntInt(1,2)"}));
    editor.Call<void(int, float)>("M", "SrcAmountChanged", 50, 0.7f);
    EXPECT_TRUE(Signals().empty()) << "another destination's amount says nothing here";
}

namespace
{
// Sidechain source items at side + d * 3 + s (4 items: none and the three
// sources), sidechain amounts at amount + d * 3 + s; one more id past each block.
struct SidechainTest : ModulationTest
{
    // Runs the whole check with sidechain blocks starting at the given ids. The two blocks must
    // lie at least seven ids apart, because each uses its first id plus 0 to 6.
    void Check(std::uint32_t side, std::uint32_t amount)
    {
        auto& params = editor.mGenerator.mParams;
        for (std::uint32_t i = 0; i < 7; ++i)
        {
            params[side + i] = MakeParam("side" + std::to_string(i), 0.0f, 0.0f, 4);
            params[amount + i] = MakeParam("scamount" + std::to_string(i), 0.0f, 0.0f);
        }
        // The position in this list decides the role, so the sidechain blocks must come sixth and
        // seventh. The idle parameter fills the fifth place.
        Build(R"(signal-assigned-to-dst="1")", "",
              R"(<multiple_params param="amount0"/><multiple_params param="modsrc"/><multiple_params param="moddest"/>
                 <multiple_params param="active0"/><multiple_params param="idle"/><multiple_params param="side0"/>
                 <multiple_params param="scamount0"/>)");
        // A failed assertion inside Build returns to this point, so the check is repeated here
        // before the manager is used.
        ASSERT_NE(manager, nullptr);
        ASSERT_TRUE(UI::SignalConnector(*manager, editor.Rec("R")).Connect("SrcAssignedToCurrentDst", "IntInt"));
        // The fixed 9 marks this signal, since the per-source signal puts a source index from 0 to
        // 2 in the same place.
        ASSERT_TRUE(UI::SignalConnector(*manager, editor.Rec("R"))
                        .Connect("AtLeastOneSrcAssignedToCurrentDst", "IntInt($1, 9)"));
        // Source 0 on destination 1 takes its sidechain from item 3 (the wheel) at a non-zero amount.
        editor.HostSets(side + 3, 1.0f);
        // Offset 3 is destination 1, source 0. Its sidechain names item 3, which is source 2, so
        // the wheel is the one reported as assigned and not source 0.
        editor.HostSets(amount + 3, 0.5f);
        // Source 1 names no source through its sidechain (item 0): nothing is marked.
        editor.HostSets(amount + 4, 0.5f);
        Signals();
        editor.HostSets(2, 1.0f);
        const Lines wheel{"IntInt(1,9)", "IntInt(0,0)", "IntInt(0,1)", "IntInt(1,2)"};
        const Lines none{"IntInt(0,9)", "IntInt(0,0)", "IntInt(0,1)", "IntInt(0,2)"};
        // Selecting the destination first emits HoveredDest as IntInt(0,0). The sidechain changes
        // further down do not, so it is added to this one expectation only.
        Lines shown{"IntInt(0,0)"};
        shown.insert(shown.end(), wheel.begin(), wheel.end());
        EXPECT_EQ(Signals(), shown);

        // The signal hands the id over as an int, as the controls emit it.
        const auto changed = [&](const char* slot, std::uint32_t id, float value) {
            // The parameter is set before the slot is called, and the signals are drained
            // afterwards, so a row sees its own effect alone.
            editor.HostSets(id, value);
            // For an id with bit 31 set the cast gives a negative int. The manager has to turn it
            // back into the same unsigned id, or internal blocks would go unnoticed.
            editor.Call<void(int, float)>("M", slot, static_cast<int>(id), value);
            return Signals();
        };
        struct Step
        {
            const char* slot;
            std::uint32_t id;
            float value;
            Lines expected;
        };
        // The rows build on each other: the first takes the wheel away, the second brings it back,
        // and the last clears it through the amount instead. The rows in between expect no signal
        // and leave the wheel assigned.
        const Step steps[] = {
            {"SrcSCChanged", side + 3, 0.0f, none},
            {"SrcSCChanged", side + 3, 1.0f, wheel},
            // Destination 0 is not the current one.
            {"SrcSCChanged", side + 0, 1.0f, {}},
            {"SrcSCAmountChanged", amount + 0, 0.5f, {}},
            // Past the block, and the other block's id.
            {"SrcSCAmountChanged", amount + 6, 0.0f, {}},
            {"SrcSCAmountChanged", side + 4, 0.0f, {}},
            {"SrcSCAmountChanged", amount + 3, 0.0f, none},
        };
        for (const Step& step : steps)
            EXPECT_EQ(changed(step.slot, step.id, step.value), step.expected) << step.slot << " " << step.id;
    }
};
} // namespace

TEST_F(SidechainTest, ASourceReachingADestinationThroughASidechainCountsAsAssigned)
{
    // The blocks take ids 80 to 86 and 90 to 96, clear of the other parameters of the fixture.
    Check(80, 90);
}

TEST_F(SidechainTest, InternalSidechainBlocksAreFollowedAsWell)
{
    // Ids with bit 31 set, as the instrument's internal parameters have.
    Check(0x80000080u, 0x80000090u);
}

TEST_F(ModulationTest, GroupSlotsAndCombinedSignals)
{
    Build("", R"(<misc title="A0" group="1"/>
        <slot title="DisableGroup1" transfer-to-group="1" slot="SetEnabled" type="int"/>
        <signal title="AnyHovered" from-group="1, 2" signal="MouseIsOverGroup" type="int" combine="Or"/>)");
    // The argument is passed on unchanged to SetEnabled, so 0 disables. It reaches D0 and the misc
    // control A0, which are in group 1, while D1 in group 2 stays enabled.
    editor.Call<void(int)>("M", "DisableGroup1", 0);
    EXPECT_FALSE(C("D0").isEnabled());
    EXPECT_FALSE(C("A0").isEnabled());
    EXPECT_TRUE(C("D1").isEnabled());
}

TEST_F(ModulationTest, DeclarationErrors)
{
    // These two parameters are the least a manager accepts. Together with the three sources below
    // they form a valid declaration, so a case fails for the one thing it adds or leaves out.
    const std::string two = R"(<multiple_params param="amount0"/><multiple_params param="modsrc"/>)";
    const std::string srcs = R"(<src title="S0"/><src title="S1"/><src title="S2"/>)";
    // Each case leaves its element open and the loop appends the closing tag. The signal case with
    // both a float type and Xor expects the message about the type, which shows that the type is
    // checked before the combine method.
    const std::pair<std::string, std::string> cases[] = {
        {R"(<modulationmanager title="M" param="amount0">)" + srcs,
         "M: ModulationManager requires at least 2 parameters: first mod amount and current mod src"},
        {R"(<modulationmanager title="M">)" + two + R"(<src title="S0"/><src title="S1"/>)",
         "M: modulationmanager has 2 sources, but the param for current mod source has 4 discrete values. It should "
         "have 3 values. (counting the value 0 for no src)"},
        {R"(<modulationmanager title="M">)" + two + srcs + R"(<dest title="D0" select="D0"/>)",
         "M: Component D0 already used in another select or in a title"},
        {R"(<modulationmanager title="M">)" + two + srcs + R"(<dest title="D0" group="1,2,3,4"/>)",
         "M: dests are currently limited to 3 groups maximum."},
        {R"(<modulationmanager title="M" src-color-assigned="00FFFFFF">)" + two + srcs,
         "Cannot use transparentwhite colour for attribute src-color-assigned on component modulationmanageras it is "
         "the default value"},
        {R"(<modulationmanager title="M">)" + two + srcs + R"(<dest title="A0"/>)",
         "M: Component A0 doesn't have a parameter for modulation amount."},
        {R"(<modulationmanager title="M">)" + two + R"(<src title="A0"/><src title="S1"/><src title="S2"/>)",
         "M: src: Component A0 not a buttoncontrolled."},
        {R"(<modulationmanager title="M">)" + two + srcs +
             R"(<slot title="X" transfer-to-group="0" slot="Y" type="float"/>)",
         "M: slot \"type\" must be \"string\", \"int\" or \"void\"."},
        {R"(<modulationmanager title="M">)" + two + srcs +
             R"(<signal title="X" from-group="0" signal="Y" type="float" combine="Xor"/>)",
         "M: signal \"type\" only supports \"int\"."},
        {R"(<modulationmanager title="M">)" + two + srcs +
             R"(<signal title="X" from-group="0" signal="Y" type="int" combine="Xor"/>)",
         "M: signal \"combine\" method must be \"Or\" or \"And\"."},
    };
    for (const auto& [actions, message] : cases)
    {
        ModulationTest* fresh = nullptr;
        (void)fresh;
        Editor other;
        other.mBuilder = std::make_unique<ModBuilder>(&other.mRoot, other.mGenerator, &other.mPresets);
        other.mBuilder->AddWidgetFactoryRows(JVL::GetButtonFactoryRows());
        // The parameters are copied from the fixture because the source count is compared with the
        // four items of modsrc.
        other.mGenerator.mParams = editor.mGenerator.mParams;
        EXPECT_FALSE(other.Build(Components(), actions + "</modulationmanager>")) << actions;
        EXPECT_NE(other.Error().find(message), std::string::npos) << other.Error();
    }
}

// The product's own knob with the modulation display as a destination: a
// hovered source rebinds its amount, and a user's drag on it (events through
// its window) edits the pair as one gesture while its own value stays.
TEST_F(ModulationTest, ARealModulationKnobEditsThePairItShows)
{
    // The amount binding of both knobs starts on the idle parameter, so a pair id found there
    // later was set by the manager.
    std::string components = R"(<softknob x="0" y="0" w="60" h="60" title="K0" type="modulation" param="pitch">
          <multiple_params param="idle" title="mod-amount"/></softknob>
        <softknob x="100" y="0" w="60" h="60" title="K1" type="modulation" param="cutoff">
          <multiple_params param="idle" title="mod-amount"/></softknob>)";
    std::string actions = R"(<modulationmanager title="M" hover-on-src="1"><multiple_params param="amount0"/>
        <multiple_params param="modsrc"/><dest title="K0"/><dest title="K1"/>)";
    for (int s = 0; s < 3; ++s)
    {
        components += "<buttoncontrolled x=\"" + std::to_string(s * 20) + "\" y=\"100\" w=\"20\" h=\"10\" title=\"S" +
                      std::to_string(s) + "\" param=\"modsrc\"/>";
        actions += "<src title=\"S" + std::to_string(s) + "\"/>";
    }
    if (!editor.Build(components, actions + "</modulationmanager>"))
    {
        // Runs once the slider catalogue composes knobs with the modulation display.
        if (editor.Error().find("not available in this build") != std::string::npos)
            GTEST_SKIP() << editor.Error();
        FAIL() << editor.Error();
    }
    manager = editor.Find<ModulationManager>("M");
    // The same component is looked at through two interfaces, one for the modulation display and
    // one for its parameter bindings.
    auto& knob = dynamic_cast<JVL::WithModulationDisplay&>(C("K1"));
    auto& view = dynamic_cast<UI::IViewControlled&>(C("K1"));
    EXPECT_FALSE(knob.mModulated);
    Enter("S1");
    timers.Advance(*manager, 50);
    // K1 is destination 1 and S1 is source 1, so the pair is 50 + 3 + 1 = 54.
    EXPECT_EQ(view.GetParamIdFromIdx(knob.GetAmountParamIndex()), 54u);
    EXPECT_TRUE(knob.mModulated);

    // A drag as the toolkit delivers it to the knob's window; the pointer is never moved.
    auto& mover = JVL::ISlider::GetPointerMover();
    // The hook is shared and mover is a reference to it, so the real function is copied before it
    // is replaced and put back after the drag.
    const JVL::ISlider::PointerMover real = mover;
    mover = [](juce::MouseInputSource&, juce::Point<float>) {};
    editor.mRoot.setBounds(10, 10, 400, 300);
    // Mouse events are delivered through the peer, which exists only once the component is on the
    // desktop.
    editor.mRoot.addToDesktop(0);
    editor.mRoot.setVisible(true);
    Pump(50);
    juce::ComponentPeer* peer = editor.mRoot.getPeer();
    ASSERT_NE(peer, nullptr);
    const auto send = [&](juce::Point<int> at, juce::ModifierKeys mods) {
        // The global modifier state is set along with the event's own, because code that reads the
        // current modifiers must see the same button.
        juce::ModifierKeys::currentModifiers = mods;
        // Positions are given relative to the knob. They go through screen coordinates to those of
        // the window, which is what the peer expects.
        const juce::Point<float> local = peer->globalToLocal(C("K1").localPointToGlobal(at).toFloat());
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, local, mods,
                               juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                               juce::Time::currentTimeMillis());
    };
    editor.mGenerator.mCalls.clear();
    const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
    // A move without a button comes first, so the pointer is over the knob before the press. The
    // release at the end is again an event without a button.
    send({30, 40}, {});
    send({30, 40}, left);
    for (int y : {35, 30, 25, 20, 10})
        send({30, y}, left);
    send({30, 10}, {});
    // Clears the global state so that no later test sees modifiers left over from this drag.
    juce::ModifierKeys::currentModifiers = {};
    Pump(10);
    mover = real;
    editor.mRoot.removeFromDesktop();
    // The distance needed for a given change is the knob's own matter, so the direction is checked
    // here and not an exact value.
    EXPECT_GT(editor.Value(54), 0.5f) << "the drag moved the pair's amount";
    EXPECT_FLOAT_EQ(editor.Value(11), 0.6f) << "the knob's own value stays";
    Lines begins;
    Lines ends;
    for (const std::string& call : editor.mGenerator.mCalls)
    {
        if (call.rfind("begin", 0) == 0)
            begins.push_back(call);
        if (call.rfind("end", 0) == 0)
            ends.push_back(call);
    }
    // Comparing whole lists also catches a second gesture on the pair and a stray one on the
    // knob's own parameter 11.
    EXPECT_EQ(begins, Lines({"begin 54"}));
    EXPECT_EQ(ends, Lines({"end 54"}));
}
