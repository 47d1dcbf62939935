// The partial selector, the effect pedal board and the modulable button
// built from GUI XML by the real builder over the in-memory instrument, and
// driven by synthesised mouse events in a window: the selection and the
// current partial follow clicks with their modifier keys, the mute and solo
// looks, blinking; the board's cables follow the active positions; the
// button toggles its modulation
// amount in assign mode and follows its feedback. Bad attributes give the
// element's errors.

#include "juceveloranlib/src/DeclarativeUI/Builder/ViewComp.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/MemoryBuilder.h"
#include "juceveloranlib/src/DeclarativeUI/Components/tests/ComponentsTestSupport.h"
#include "juceveloranlib/src/MidiWidgets/tests/RecordingMidiManager.h"
#include "juceveloranlib/src/actions/ActionFactory.h"
#include "juceveloranlib/src/actions/ComponentFlasher.h"
#include "juceveloranlib/src/actions/ModulationManager.h"
#include "juceveloranlib/src/actions/tests/Inside.h"
#include "juceveloranlib/src/buttons/ButtonFactory.h"
#include "juceveloranlib/src/graphics/tests/GraphicsTestSupport.h"
#include "juceveloranlib/src/widgets/pedals/EffectPedals.h"
#include "juceveloranlib/src/widgets/pedals/ModulableButton.h"
#include "juceveloranlib/src/widgets/pedals/PartialSelector.h"
#include "juceveloranlib/src/widgets/pedals/PedalsFactory.h"
#include "juceveloranlib/src/widgets/pedals/tests/Inside.h"
#include "juceveloranlib/src/widgets/pedals/tests/PedalsTestImages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

using namespace ViewsTest;
using JVL::EffectPedals;
using JVL::ModulableButton;
using JVL::PartialSelector;
using Veloran::Inside;

namespace
{
// With four partials the ids run from 28001 to 28004 for selected, 28005 to 28008 for mute and
// 28009 to 28012 for solo, the same order as the places in the selector's bound list.
constexpr std::uint32_t kCurrent = 28000; // then 4 selected, 4 mute, 4 solo
constexpr std::uint32_t kRouting = 28100; // then the first pedal and four slots
constexpr std::uint32_t kOnOff = 28200;   // then the amount and the feedback

// Items count from 0 here, as in the selector: Selected(0) is 28001. The item titles in the XML
// count from 1.
std::uint32_t Selected(int item)
{
    return kCurrent + 1 + static_cast<std::uint32_t>(item);
}
// Mute(2) is 28007, which is place 7 of the bound list: n + 1 + i with n = 4 and i = 2.
std::uint32_t Mute(int item)
{
    return kCurrent + 5 + static_cast<std::uint32_t>(item);
}
// Solo(1) is 28010, which is place 10: 2 * n + 1 + i with n = 4 and i = 1.
std::uint32_t Solo(int item)
{
    return kCurrent + 9 + static_cast<std::uint32_t>(item);
}
// Slots count from 1, because the id right after the routing is the first pedal: Slot(1) is 28102
// and Slot(4) is 28105.
std::uint32_t Slot(int slot)
{
    return kRouting + 1 + static_cast<std::uint32_t>(slot);
}

const juce::ModifierKeys kShift(juce::ModifierKeys::shiftModifier);
const juce::ModifierKeys kCtrl(juce::ModifierKeys::ctrlModifier);

// Shared ground of the widget tests: parameters in memory, a scratch folder with the pictures, a
// root component and a builder that fills it from XML. A test builds first, calls Show only if it
// needs a window, then acts through HostSets or through mouse events and reads the values and the
// logged calls.
struct Pedals : testing::Test
{
    Pedals()
    {
        // Five states: none, then one for each of the four partials, so item i sits at the value
        // (i + 1) / 4.
        generator.mParams[kCurrent] = MakeParam("Current partial", 0.0f, 0.0f, 5);
        for (int i = 0; i < 4; ++i)
        {
            generator.mParams[Selected(i)] = MakeParam("Selected " + std::to_string(i), 0.0f, 0.0f, 2);
            generator.mParams[Mute(i)] = MakeParam("Mute " + std::to_string(i), 0.0f, 0.0f, 2);
            generator.mParams[Solo(i)] = MakeParam("Solo " + std::to_string(i), 0.0f, 0.0f, 2);
        }
        generator.mParams[kRouting] = MakeParam("Routing", 1.0f, 1.0f, 2);
        // Three states, so the starting value 0.5 is state 1 and the first pedal begins switched
        // on.
        generator.mParams[kRouting + 1] = MakeParam("First pedal", 0.5f, 0.0f, 3);
        // Five states for the effects 0 to 4, so effect e is written as e / 4.
        for (int k = 1; k <= 4; ++k)
            generator.mParams[Slot(k)] = MakeParam("Slot " + std::to_string(k), 0.0f, 0.0f, 5);
        generator.mParams[kOnOff] = MakeParam("Chorus on", 0.0f, 0.0f, 2);
        generator.mParams[kOnOff + 1] = MakeParam("Chorus mod amount", 0.0f, 0.0f, 2);
        generator.mParams[kOnOff + 2] = MakeParam("Chorus feedback", 0.0f, 0.0f, 4);
        // The pictures go to disk before any build, because the builder looks them up in this
        // folder, which is already the resources folder by the time the constructor's body runs.
        PedalsTest::WriteCables(mFolder);
        PedalsTest::WritePartials(mFolder + "parts/", 4);
        PedalsTest::WriteAssigned(mFolder);
    }
    ~Pedals() override
    {
        // Disconnected first: the slots hold references to local variables of the test, which are
        // gone by now, and taking the components down could still emit a signal.
        for (auto& connection : mConnections)
            connection.disconnect();
        if (mRoot.getPeer() != nullptr)
            mRoot.removeFromDesktop();
        // The children go while the builder and the parameters still exist, as the members are
        // destroyed only after this body.
        mRoot.ClearSmartChildren();
    }
    // A builder of its own for each build: a builder keeps the constants it read.
    void NewBuilder()
    {
        // The components of the last build are removed before the builder that made them, and the
        // old builder is gone before a new one is given the same root.
        mRoot.ClearSmartChildren();
        mBuilder.reset();
        mBuilder = std::make_unique<MemoryBuilder>(&mRoot, generator);
        mBuilder->AddWidgetFactoryRows(JVL::GetPedalsFactoryRows());
    }
    bool Build(const std::string& components, const std::string& actions = "", const std::string& styles = "")
    {
        // Starts from a fresh builder that knows only the pedal rows; a test that needs more rows
        // calls NewBuilder, adds them and then uses BuildWith.
        NewBuilder();
        return BuildWith(components, actions, styles);
    }
    // With the builder as it is (a test added rows of its own).
    bool BuildWith(const std::string& components, const std::string& actions = "", const std::string& styles = "")
    {
        const std::string path = mFolder + "pedals.xml";
        // The stream is a temporary that closes at the end of the statement, so the whole text is
        // on disk before BuildUI opens the file.
        std::ofstream(path, std::ios::binary)
            << "<rootnode><constants><string name=\"PARAM_IDX\" value=\"\"/></constants><predefined-styles>" << styles
            << "</predefined-styles><components x=\"0\" y=\"0\" w=\"400\" h=\"200\" bg-color=\"FF15181D\">"
            << components << "</components><actions>" << actions << "</actions></rootnode>";
        return mBuilder->BuildUI(path);
    }
    std::string BuildError(const std::string& components, const std::string& styles = "")
    {
        // The word "built" stands for success, so a test that expects an error prints something
        // readable when the build goes through.
        return Build(components, "", styles) ? "built" : mBuilder->GetLastError();
    }
    void Show()
    {
        mRoot.setBounds(10, 150, 400, 200);
        mRoot.addToDesktop(0);
        mRoot.setVisible(true);
        // The window appears asynchronously, so messages are pumped until it has a peer and is
        // showing. A failed assertion here leaves only this helper; the calling test goes on.
        ComponentsTest::Pump(5000, [&] { return mRoot.getPeer() != nullptr && mRoot.isShowing(); });
        ASSERT_TRUE(mRoot.isShowing());
    }
    void Send(juce::Component& target, juce::Point<int> at, juce::ModifierKeys mods)
    {
        // Time moves on by 200 with each event, so the stamps of a series of clicks keep rising.
        mTime += 200;
        ComponentsTest::SendMouse(mRoot, target, at, mods, mTime);
    }
    // The toolkit asks the display where the pointer is (a button's hover at
    // its release): the test's X pointer goes there first.
    void Warp(juce::Component& target, juce::Point<int> at)
    {
        const juce::Point<int> global = target.localPointToGlobal(at);
        juce::Desktop::setMousePosition(global);
        // The move takes effect only once the desktop reports it, so the test waits for the
        // position it asked for.
        ComponentsTest::Pump(2000, [&] { return juce::Desktop::getMousePosition() == global; });
    }
    // A click is three events in the middle of the target: a move with no button, a press with the
    // left button and a release. The extra modifier keys are held through all three.
    void Click(juce::Component& target, juce::ModifierKeys extra = {})
    {
        const juce::Point<int> at(target.getWidth() / 2, target.getHeight() / 2);
        Warp(target, at);
        Send(target, at, extra);
        Send(target, at, extra.withFlags(juce::ModifierKeys::leftButtonModifier));
        Send(target, at, extra);
        // The modifier state is global to the toolkit; left as it is, a held shift or ctrl would
        // carry over into the next action.
        juce::ModifierKeys::currentModifiers = {};
    }
    // Empties the log while reading it, so a bare Calls() before an action throws away whatever
    // the setup wrote.
    std::vector<std::string> Calls()
    {
        std::vector<std::string> calls;
        calls.swap(generator.mCalls);
        return calls;
    }
    template <class Kind>
    Kind* Find(const std::string& name)
    {
        // Gives null both when no component has the name and when it is of another class, so the
        // tests assert on the result before using it.
        return dynamic_cast<Kind*>(mBuilder->FindComponent(name));
    }
    // Connects a test's function to a signal looked up by its name. The template argument has to
    // match the signal's own signature exactly, because the cast throws for any other type.
    template <class Function>
    void Listen(UI::SmartComponent& component, const std::string& signal, std::function<Function> slot)
    {
        UI::SignalSlotEntry entry;
        ASSERT_TRUE(component.GetSignal(signal, entry)) << signal;
        auto* found = boost::any_cast<boost::signals2::signal<Function>*>(entry.mValue);
        // Kept so that the destructor can cut the connection before the components go.
        mConnections.push_back(found->connect(slot));
    }
    float Value(std::uint32_t id) { return generator.mParams[id].mValue; }

    // Declared first and therefore destroyed last, after the builder and the root whose components
    // are bound to its parameters. In the same way the folder has to stand before the resources
    // object that is built from it.
    MemoryGenerator generator;
    UI::ViewComp mRoot;
    std::unique_ptr<MemoryBuilder> mBuilder;
    std::string mFolder = GraphicsTest::ScratchFolder();
    GraphicsTest::ScopedResourcesFolder mResources{mFolder};
    juce::int64 mTime = juce::Time::currentTimeMillis();
    std::vector<boost::signals2::connection> mConnections;
};

// Every value written to a parameter sits inside one begin and end of it.
void ExpectOneGesturePerParameter(const std::vector<std::string>& calls)
{
    // One map holds how many gestures are open for a parameter, the other how many were begun in
    // all. "begin 28000", "value 28000" and "end 28000" leave 0 open and 1 begun, which passes.
    std::map<std::string, int> open;
    std::map<std::string, int> begun;
    for (const std::string& call : calls)
    {
        std::istringstream words(call);
        std::string verb, id;
        words >> verb >> id;
        if (verb == "begin")
        {
            ++open[id];
            ++begun[id];
        }
        else if (verb == "end")
            --open[id];
        else if (verb == "value")
        {
            // Exactly one gesture has to be open: 0 means a write without a begin, 2 means a begin
            // nested inside another.
            EXPECT_EQ(open[id], 1) << call << " outside its gesture " << testing::PrintToString(calls);
        }
    }
    // Only parameters with a begin are checked here, and an empty log passes, so the tests check
    // the resulting values as well.
    for (const auto& [id, count] : begun)
    {
        EXPECT_EQ(count, 1) << "one gesture for " << id << " " << testing::PrintToString(calls);
        EXPECT_EQ(open[id], 0) << id;
    }
}

// ---- Partial selector -----------------------------------------------------------------------------------------

// Four partials in colour mode, bound to the current partial and the three blocks.
std::string Selector(const std::string& extra = "", int lastParam = 12, const std::string& items = "")
{
    // The last parameter decides which blocks are bound: 12 gives the current partial with all
    // three blocks, 4 leaves out mute and solo. The extra text goes into the selector's own
    // element, the items text into each of its children.
    std::ostringstream xml;
    xml << R"(<partialselector title="Partials" x="10" y="10" w="200" h="30" nb-partial="4")"
        << R"( partial-default-color="FF303848" partial-hover-color="FF505A6A" partial-selected-color="FF2F6F9F")"
        << R"( partial-active-color="FFE0A030" multi-param="PARAM_IDX" param-idx-min="28000" param-idx-max=")"
        << kCurrent + lastParam << "\" " << extra << ">";
    // Items are 46 wide at steps of 50, starting at 0, 50, 100 and 150, so they leave gaps of 4.
    // Titles count from 1: "Partials_Item_4" is item 3 in the checks.
    for (int i = 1; i <= 4; ++i)
        xml << "<smartcomponent title=\"Partials_Item_" << i << "\" x=\"" << (i - 1) * 50
            << "\" y=\"0\" w=\"46\" h=\"30\" text=\"" << i << "\" text-color=\"FFFFFFFF\" " << items << "/>";
    xml << "</partialselector>";
    return xml.str();
}

// This connection carries a click from the list to SetLastActive, which writes the parameters.
// Tests that only move parameters from the host side build the selector without it.
const char* const kSelectorConnection =
    R"(<connect src="Partials" signal="SCList_LastActive" dest="Partials" slot="PartialSelect_LastActive"/>)";

// Drives the click path from end to end: list selection, connection, parameter writes and the item
// looks that come back from them.
TEST_F(Pedals, TheSelectionAndTheCurrentPartialFollowClicksAndTheirModifierKeys)
{
    ASSERT_TRUE(Build(Selector(), kSelectorConnection)) << mBuilder->GetLastError();
    Show();
    auto* selector = Find<PartialSelector>("Partials");
    ASSERT_NE(selector, nullptr);
    std::vector<std::string> lastActive;
    Listen<void(int)>(*selector, PartialSelector::kLastActiveSignal,
                      [&](int index) { lastActive.push_back(std::to_string(index)); });
    struct Case
    {
        int item;
        juce::ModifierKeys mods;
        int current; // the item index made current
        std::vector<float> selected;
    };
    // The rows build on each other: each click starts from the selection the row above left. In
    // the third row the current partial stays 3 although item 0 was clicked, and in the fourth,
    // removing item 3 passes the current place to item 2.
    const Case cases[] = {
        {1, {}, 1, {0, 1, 0, 0}},     // a click selects one partial and makes it current
        {3, kCtrl, 3, {0, 1, 0, 1}},  // ctrl adds a partial
        {0, kShift, 3, {1, 1, 1, 1}}, // shift takes the range up to the last active one
        {3, kCtrl, 2, {1, 1, 1, 0}},  // ctrl again takes it away
        {2, {}, 2, {0, 0, 1, 0}},     // a plain click starts again
    };
    for (const Case& c : cases)
    {
        // Drops the calls of the row before, so that the gesture check sees this click alone.
        Calls();
        Click(*mBuilder->FindComponent("Partials_Item_" + std::to_string(c.item + 1)), c.mods);
        const std::vector<std::string> calls = Calls();
        SCOPED_TRACE(testing::PrintToString(calls));
        // The current partial is stored one state higher than its index: item 1 gives 2 / 4 = 0.5.
        EXPECT_FLOAT_EQ(Value(kCurrent), (c.current + 1) / 4.0f) << c.item;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(Value(Selected(i)), c.selected[static_cast<std::size_t>(i)]) << c.item << " " << i;
        ExpectOneGesturePerParameter(calls);
        EXPECT_EQ(Inside(*selector).GetStatuses()[static_cast<std::size_t>(c.current)],
                  PartialSelector::kStatusCurrent);
        EXPECT_EQ(mBuilder->FindComponent("Partials_Item_" + std::to_string(c.current + 1))->mBackgroundColour,
                  juce::Colour(0xFFE0A030u));
    }
    EXPECT_EQ(lastActive.back(), "2");
    // Return on a focused item selects it as a click does.
    Calls();
    // The key goes straight to the item without a modifier, so it has to replace the selection:
    // item 0 comes on and item 2, left over from the last row, goes off.
    EXPECT_TRUE(mBuilder->FindComponent("Partials_Item_1")->keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    EXPECT_FLOAT_EQ(Value(kCurrent), 0.25f);
    EXPECT_EQ(Value(Selected(0)), 1.0f);
    EXPECT_EQ(Value(Selected(2)), 0.0f);
    ExpectOneGesturePerParameter(Calls());
    EXPECT_FALSE(selector->getWantsKeyboardFocus()) << "the selector takes no keyboard focus";
}

// Covers the way back from the parameters to the looks, so no connection is needed and nothing is
// clicked.
TEST_F(Pedals, TheItemsFollowTheHostAndTheMouse)
{
    ASSERT_TRUE(Build(Selector())) << mBuilder->GetLastError();
    Show();
    auto* selector = Find<PartialSelector>("Partials");
    ASSERT_NE(selector, nullptr);
    std::vector<std::pair<int, int>> reported;
    Listen<void(int, int)>(*selector, PartialSelector::kItemStatusSignal,
                           [&](int item, int status) { reported.emplace_back(item, status); });
    EXPECT_EQ(Inside(*selector).GetStatuses(), (std::vector<int>{0, 0, 0, 0}))
        << "a current value of 0 makes none current";
    // 0.5 of five states is state 2, hence item 1. It is made current before its selected
    // parameter is set, so the next check shows which of the two looks takes priority.
    generator.HostSets(kCurrent, 0.5f); // item 1
    generator.HostSets(Selected(1), 1.0f);
    EXPECT_EQ(Inside(*selector).GetStatuses()[1], PartialSelector::kStatusCurrent) << "current wins over selected";
    // Moving on to item 2 must also refresh item 1, whose selected parameter is still 1; it
    // therefore falls back to selected and not to normal.
    generator.HostSets(kCurrent, 0.75f); // item 2: item 1 is selected again
    EXPECT_EQ(Inside(*selector).GetStatuses(), (std::vector<int>{0, 1, 3, 0}));
    // The pair is item 1 with status 1: the signal has to announce the look the item fell back to,
    // not only the new current one.
    EXPECT_NE(std::find(reported.begin(), reported.end(), std::make_pair(1, 1)), reported.end());
    // The mouse over item 3 and away again.
    UI::SmartComponent* item = mBuilder->FindComponent("Partials_Item_4");
    // An event without a button is a plain move, so the item is entered and not clicked.
    Send(*item, {10, 10}, {});
    EXPECT_EQ(Inside(*selector).GetStatuses()[3], PartialSelector::kStatusHovered);
    EXPECT_EQ(item->mBackgroundColour, juce::Colour(0xFF505A6Au));
    // The point lies inside the root but well away from the selector, which ends at x = 210 and y
    // = 40, so the item receives its exit.
    Send(mRoot, {390, 190}, {});
    EXPECT_EQ(Inside(*selector).GetStatuses()[3], PartialSelector::kStatusNormal);
    EXPECT_EQ(item->mBackgroundColour, juce::Colour(0xFF303848u));
}

// A preset's selection of several partials survives the editor opening, and
// the host hears no edit from it.
TEST_F(Pedals, OpeningTheEditorKeepsThePresetsSelection)
{
    // Written straight into the parameters before the build, so the editor finds the values when
    // it opens instead of hearing them as changes.
    generator.mParams[kCurrent].mValue = 0.25f; // item 0
    generator.mParams[Selected(0)].mValue = 1.0f;
    generator.mParams[Selected(2)].mValue = 1.0f;
    ASSERT_TRUE(Build(Selector(), kSelectorConnection)) << mBuilder->GetLastError();
    Show();
    auto* selector = Find<PartialSelector>("Partials");
    ASSERT_NE(selector, nullptr);
    const std::vector<std::string> calls = Calls();
    // Looks only for calls that start with "value"; other entries in the log are no edit of a
    // parameter's value.
    for (const std::string& call : calls)
        EXPECT_NE(call.rfind("value", 0), 0u) << testing::PrintToString(calls);
    EXPECT_FLOAT_EQ(Value(kCurrent), 0.25f);
    EXPECT_EQ(Value(Selected(0)), 1.0f);
    EXPECT_EQ(Value(Selected(2)), 1.0f);
    const std::vector<int>& selection = selector->GetSelection();
    // Compared as sets, because the order in which the list holds its selection does not matter
    // here.
    EXPECT_EQ(std::set<int>(selection.begin(), selection.end()), (std::set<int>{0, 2}));
    // Item 2 is selected as well, but the current partial is selected last while opening and so
    // becomes the last active one.
    EXPECT_EQ(selector->GetLastActive(), 0);
    EXPECT_EQ(Inside(*selector).GetStatuses(), (std::vector<int>{3, 0, 1, 0}));
    // The next click starts from that selection: ctrl adds item 3 to it.
    Click(*mBuilder->FindComponent("Partials_Item_4"), kCtrl);
    // The click writes the whole selection back. Had the list not taken over items 0 and 2 on
    // opening, their parameters would be set to 0 here.
    EXPECT_EQ(Value(Selected(0)), 1.0f);
    EXPECT_EQ(Value(Selected(2)), 1.0f);
    EXPECT_EQ(Value(Selected(3)), 1.0f);
}

// Image mode: the image names tell the disabled look from the normal one.
TEST_F(Pedals, MuteAndSoloShowTheOtherItemsDisabled)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<std::uint32_t, float>> values;
        std::string looks; // per item: n normal, d disabled, s selected
    };
    // A mute disables only its own item, while a full solo disables the items without one. A solo
    // of 0.5 is too weak to disable the others but still protects its own item, so the muted item
    // 1 stays normal and the muted item 2 does not. In the last row selection takes priority over
    // mute.
    const Case cases[] = {
        {"nothing", {}, "nnnn"},
        {"a mute", {{Mute(2), 1.0f}}, "nndn"},
        {"a solo", {{Solo(1), 1.0f}}, "dndd"},
        {"two solos", {{Solo(1), 1.0f}, {Solo(3), 1.0f}}, "dndn"},
        {"a half solo", {{Solo(1), 0.5f}, {Mute(1), 1.0f}, {Mute(2), 1.0f}}, "nndn"},
        {"a selected mute", {{Mute(0), 1.0f}, {Selected(0), 1.0f}}, "snnn"},
    };
    ASSERT_TRUE(Build(Selector(R"(partial-img-path="parts" partial-default-img="_n" partial-selected-img="_s")"
                               R"( partial-disabled-img="_d" partial-active-img="_a")")))
        << mBuilder->GetLastError();
    auto* selector = Find<PartialSelector>("Partials");
    ASSERT_NE(selector, nullptr);
    // Before any change from the host, item 2 already shows its default picture; its file is
    // number 3 because file names count from 1.
    EXPECT_EQ(mBuilder->FindComponent("Partials_Item_3")->GetImageEntryPath("bg-image").find("parts/3_n.png") !=
                  std::string::npos,
              true)
        << mBuilder->FindComponent("Partials_Item_3")->GetImageEntryPath("bg-image");
    for (const Case& c : cases)
    {
        // Sets the three blocks back to 0 first, so that the rows do not depend on their order.
        for (int i = 0; i < 4; ++i)
            for (std::uint32_t id : {Mute(i), Solo(i), Selected(i)})
                generator.HostSets(id, 0.0f);
        for (const auto& [id, value] : c.values)
            generator.HostSets(id, value);
        std::string looks;
        for (int i = 0; i < 4; ++i)
        {
            const std::string path =
                mBuilder->FindComponent("Partials_Item_" + std::to_string(i + 1))->GetImageEntryPath("bg-image");
            // The look is the fifth character from the end: in "3_n.png" the last five are
            // "n.png".
            looks += path.substr(path.size() - 5, 1);
        }
        EXPECT_EQ(looks, c.looks) << c.what;
    }
}

// The bound list ends after the selected block. Reads of mute and solo beyond it give 0, which
// leaves the items enabled, so the disabled picture must not appear.
TEST_F(Pedals, WithoutMuteAndSoloBlocksNoItemIsDisabled)
{
    ASSERT_TRUE(Build(Selector(R"(partial-img-path="parts" partial-default-img="_n" partial-disabled-img="_d")", 4)))
        << mBuilder->GetLastError();
    auto* selector = Find<PartialSelector>("Partials");
    ASSERT_NE(selector, nullptr);
    // The current partial plus four selected parameters.
    EXPECT_EQ(selector->GetParamCount(), 5u);
    selector->UpdateViewFromModel(Mute(0)); // not bound: nothing
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(mBuilder->FindComponent("Partials_Item_" + std::to_string(i + 1))
                      ->GetImageEntryPath("bg-image")
                      .find("_n.png"),
                  std::string::npos)
            << i;
}

// A partial count far beyond the items and parameters costs nothing: the
// loops stop at what exists.
TEST_F(Pedals, AHugePartialCountStaysWithinTheItems)
{
    std::string xml = Selector("", 4);
    // The text replaced, nb-partial="4", is 14 characters long. With this count 3 * n is
    // 3000000000, more than 32 bits hold as a signed number.
    xml.replace(xml.find(R"(nb-partial="4")"), 14, R"(nb-partial="1000000000")");
    ASSERT_TRUE(Build(xml, kSelectorConnection)) << mBuilder->GetLastError();
    Show();
    auto* selector = Find<PartialSelector>("Partials");
    ASSERT_NE(selector, nullptr);
    // Item 2 still finds its selected parameter at place 3, since that place does not depend on
    // the count.
    Click(*mBuilder->FindComponent("Partials_Item_3"));
    EXPECT_EQ(Value(Selected(2)), 1.0f);
    EXPECT_EQ(Inside(*selector).GetStatuses()[2], PartialSelector::kStatusCurrent);
    UI::SignalSlotEntry entry;
    ASSERT_TRUE(selector->GetSlot("PartialSelect_SendAllStatus", entry));
    // Calls the slot that refreshes the whole row; the cast has to name the exact function type
    // the slot was registered with. The loop ends after four items, not after the billion asked
    // for.
    boost::any_cast<std::function<void()>>(entry.mValue)();
    EXPECT_EQ(Inside(*selector).GetStatuses(), (std::vector<int>{0, 0, 3, 0}));
}

// Steps the blink by hand. No messages are pumped between the steps, so the real timer does not
// add ticks of its own.
TEST_F(Pedals, ABlinkAlternatesTheLooksAndStopsItsTimer)
{
    ASSERT_TRUE(Build(Selector(R"(partial-img-path="parts" partial-default-img="_n" partial-disabled-img="_d")"
                               R"( partial-active-img="_a")")))
        << mBuilder->GetLastError();
    auto* selector = Find<PartialSelector>("Partials");
    ASSERT_NE(selector, nullptr);
    UI::SignalSlotEntry entry;
    ASSERT_TRUE(selector->GetSlot("PartialSelect_Blink", entry));
    const auto blink = boost::any_cast<std::function<void(int)>>(entry.mValue);
    blink(12); // no counter: nothing
    EXPECT_FALSE(Inside(*selector).IsBlinking());
    blink(2);
    // No partial is current, so this call arms no counter; what it could change is the period, to
    // 300, and the check below expects 200.
    selector->BlinkActive(); // within the same tick: the running period stays
    EXPECT_TRUE(Inside(*selector).IsBlinking());
    EXPECT_EQ(Inside(*selector).GetBlinkPeriod(), 200);
    UI::SmartComponent* item = mBuilder->FindComponent("Partials_Item_3");
    std::string looks;
    // The limit of ten steps turns a blink that does not end into a failed comparison instead of
    // an endless loop.
    while (Inside(*selector).IsBlinking() && looks.size() < 10)
    {
        Inside(*selector).StepBlink();
        const std::string path = item->GetImageEntryPath("bg-image");
        looks += path.substr(path.size() - 5, 1);
    }
    // The counter goes through 800, 600, 400 and 200, then a fifth step finds it at 0, puts the
    // default picture back and stops the timer.
    EXPECT_EQ(looks, "dadan") << "disabled, active, disabled, active, then its own look";
    EXPECT_FALSE(Inside(*selector).IsBlinking());
}

// In this mode the colours come from the items themselves: the foreground saved at loading for the
// current item, the saved background for a selected one.
TEST_F(Pedals, InAlphaModeTheItemsKeepTheirOwnColours)
{
    ASSERT_TRUE(Build(Selector(R"(uses-alphas="1")", 12, R"(fg-color="80FF0000" bg-color="FF00A040")")))
        << mBuilder->GetLastError();
    generator.HostSets(kCurrent, 0.5f); // item 1
    generator.HostSets(Selected(2), 1.0f);
    const auto item = [&](int i) { return mBuilder->FindComponent("Partials_Item_" + std::to_string(i + 1)); };
    EXPECT_EQ(item(1)->mForegroundColour, juce::Colour(0x80FF0000u)) << "the current item shows its own colour";
    EXPECT_TRUE(item(1)->mForegroundGradientOn);
    ASSERT_EQ(item(1)->mBackgroundGradient.mStops.size(), 1u);
    // The alpha 0x80 is 128, three quarters of it are 96, and that is 0x60; red, green and blue
    // stay as they were.
    EXPECT_EQ(item(1)->mBackgroundGradient.mStops[0].mColour, juce::Colour(0x60FF0000u)) << "three quarters alpha";
    EXPECT_EQ(item(1)->mBackgroundGradient.mStops[0].mPosition, 1.0f);
    // Item 2 belongs here too: being selected brings back its background but not its foreground.
    for (int i : {0, 2, 3})
    {
        EXPECT_EQ(item(i)->mForegroundColour, juce::Colour(0x00FFFFFFu)) << i;
        EXPECT_FALSE(item(i)->mForegroundGradientOn) << i;
    }
    EXPECT_EQ(item(2)->mBackgroundColour, juce::Colour(0xFF00A040u)) << "a selected item shows its own background";
}

// The flasher exists only with this attribute, and the items are registered with it while the
// children load, before any blink.
TEST_F(Pedals, InFlashModeABlinkFlashesTheItem)
{
    ASSERT_TRUE(Build(Selector(R"(flash-partial="1")"))) << mBuilder->GetLastError();
    auto* selector = Find<PartialSelector>("Partials");
    ASSERT_NE(selector, nullptr);
    ASSERT_NE(Inside(*selector).GetFlasher(), nullptr);
    for (int i = 1; i <= 4; ++i)
        EXPECT_TRUE(Inside(*Inside(*selector).GetFlasher())
                        .HasEntry(mBuilder->FindComponent("Partials_Item_" + std::to_string(i))));
    // Arming the blink flashes nothing yet; the flash starts in the timer step, and only for the
    // item whose counter is running.
    selector->Blink(0);
    Inside(*selector).StepBlink();
    EXPECT_TRUE(Inside(*Inside(*selector).GetFlasher()).IsActive(mBuilder->FindComponent("Partials_Item_1")));
    EXPECT_FALSE(Inside(*Inside(*selector).GetFlasher()).IsActive(mBuilder->FindComponent("Partials_Item_2")));
}

TEST_F(Pedals, BadSelectorAttributesGiveTheirErrors)
{
    // A folder without a default suffix has to stop the build, because the other suffixes fall
    // back on that one.
    EXPECT_NE(BuildError(Selector(R"(partial-img-path="parts")")).find("Partial Editor - Missing default image suffix"),
              std::string::npos);
    // Multiple selection is the element's own choice: the style cannot turn it off.
    ASSERT_TRUE(Build(Selector(R"(predefined-style="single")"), kSelectorConnection,
                      R"(<predefined-style title="single" allow-multiple-selection="0"/>)"))
        << mBuilder->GetLastError();
    EXPECT_TRUE(Find<PartialSelector>("Partials")->mAllowMultipleSelection);
}

// ---- Effect pedal board ---------------------------------------------------------------------------------------

// A board of 400 x 120 with slots of 80 pixels: a first pedal and four slots,
// five positions with a picture of each cable.
std::string Board(const std::string& pedals = "", const std::string& cables = "")
{
    // Children or cable attributes passed in replace the usual ones as a whole, so a test can
    // leave out single kinds. The width of 400 is five slots of 80, and the six bound parameters
    // are the routing, the first pedal and four slots.
    std::ostringstream xml;
    xml << R"(<effect-pedals title="Board" x="0" y="40" w="400" h="120" nb-slots="5" slot-width="80")"
        << (cables.empty()
                ? R"( cable-in-img-path="cable_in" cable-out-img-path="cable_out")"
                  R"( cable-direct-out-img-path="cable_direct" cable-link-img-path="cable_link")"
                  R"( cable-nostomp-img-path="cable_nostomp" cable-nostomp-direct-img-path="cable_nostomp_direct")"
                : cables)
        << R"( multi-param="PARAM_IDX" param-idx-min="28100" param-idx-max="28105">)";
    if (pedals.empty())
    {
        xml << R"(<smartcomponent title="Pedal Off" x="10" y="30" w="60" h="80" bg-color="FF303030"/>)"
            << R"(<smartcomponent title="Pedal Drive" x="10" y="30" w="60" h="80" bg-color="FFB04040"/>)";
        // Five effects match the five states of a slot parameter, with effect 0 as the one shown
        // for an empty slot.
        for (int e = 0; e <= 4; ++e)
            xml << "<smartcomponent title=\"Effect " << e << "\" x=\"0\" y=\"30\" w=\"60\" h=\"80\" text=\"" << e
                << "\" bg-color=\"FF3060A0\"/>";
    }
    else
        xml << pedals;
    xml << "</effect-pedals>";
    return xml.str();
}

void SetSlots(MemoryGenerator& generator, const std::vector<int>& slots)
{
    // The first entry goes to slot 1, and effect 3 is sent as 3 / 4 = 0.75. The slots change one
    // after another, so the board also passes through the states in between.
    for (std::size_t k = 0; k < slots.size(); ++k)
        generator.HostSets(Slot(static_cast<int>(k) + 1), static_cast<float>(slots[k]) / 4.0f);
}

// Position 0 is the first pedal and positions 1 to 4 are the slots. The cables shown have to run
// from the input through the active positions, in order, to the output.
TEST_F(Pedals, TheCablesJoinTheActivePositions)
{
    ASSERT_TRUE(Build(Board())) << mBuilder->GetLastError();
    auto* board = Find<EffectPedals>("Board");
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(Inside(*board).GetUnplacedCableCount(), 0u);
    struct Case
    {
        int routing;
        int first;
        std::vector<int> slots;
        std::set<std::string> shown;
    };
    // With nothing active only a bypass cable shows, and the routing picks which one. In the third
    // row positions 0, 2 and 4 are active, which gives an input at 0, links 0 to 2 and 2 to 4, and
    // an output at 4.
    const Case cases[] = {
        {1, 0, {0, 0, 0, 0}, {"No Stomp Cable"}},
        {0, 0, {0, 0, 0, 0}, {"No Stomp Direct Cable"}},
        {1, 1, {0, 2, 0, 4}, {"In Cable 0", "Link Cable 0 to 2", "Link Cable 2 to 4", "Out Cable 4"}},
        {1, 0, {1, 0, 0, 0}, {"In Cable 1", "Out Cable 1"}},
    };
    for (const Case& c : cases)
    {
        generator.HostSets(kRouting, static_cast<float>(c.routing));
        // Three states, so the first pedal's state 1 is sent as 0.5.
        generator.HostSets(kRouting + 1, static_cast<float>(c.first) / 2.0f);
        SetSlots(generator, c.slots);
        // A set of names, as the order in which the board holds its cables is of no interest.
        std::set<std::string> shown;
        for (UI::SmartComponent* cable : Inside(*board).GetShownCables())
            shown.insert(cable->GetName());
        EXPECT_EQ(shown, c.shown) << c.routing << " " << c.first;
    }
    // The routing swaps the output for the direct output of the same position.
    generator.HostSets(kRouting, 0.0f);
    const std::vector<UI::SmartComponent*> shown = Inside(*board).GetShownCables();
    const auto out = std::find_if(shown.begin(), shown.end(),
                                  [](UI::SmartComponent* cable) { return cable->GetName() == "Out Cable 1"; });
    ASSERT_NE(out, shown.end());
    // The cable's name counts positions from 0 and its picture from 1, so position 1 shows number
    // 2.
    EXPECT_NE((*out)->GetImageEntryPath("bg-image").find("cable_direct2.png"), std::string::npos);
}

// Giving an effect to a second slot has to clear the first one, which makes the board write a
// parameter itself in answer to a change from the host.
TEST_F(Pedals, AnEffectStandsInOneSlotAndEmptySlotsShowEffectZero)
{
    ASSERT_TRUE(Build(Board())) << mBuilder->GetLastError();
    auto* board = Find<EffectPedals>("Board");
    ASSERT_NE(board, nullptr);
    SetSlots(generator, {0, 3, 0, 0});
    // Forgets the setup, so that the gesture check covers only what the board writes when slot 1
    // takes effect 3.
    Calls();
    generator.HostSets(Slot(1), 0.75f);
    EXPECT_EQ(board->SlotValue(2), 0) << "slot 2 gives effect 3 up";
    ExpectOneGesturePerParameter(Calls());
    // Slots 2, 3 and 4 are empty now. The last of them starts at 4 * 80 = 320, and the 10 is the
    // margin that centres a width of 60 in a slot of 80.
    EXPECT_EQ(Inside(*board).GetEffects()[0]->getX(), 80 * 4 + 10) << "effect 0 ends at the last empty slot";
    EXPECT_TRUE(Inside(*board).GetEffects()[3]->isVisible());
    // A value beyond the children shows nothing.
    generator.mParams[kRouting + 1].mItems = 6;
    generator.HostSets(kRouting + 1, 1.0f);
    for (UI::SmartComponent* pedal : Inside(*board).GetPedals())
        EXPECT_FALSE(pedal->isVisible());
}

// The only child is effect 0, so the active slot below asks for an effect that does not exist, and
// the board must cope with that and show no cable.
TEST_F(Pedals, ABoardWithoutPedalsShowsNoCables)
{
    ASSERT_TRUE(Build(Board(R"(<smartcomponent title="Effect 0" x="0" y="30" w="60" h="80"/>)")))
        << mBuilder->GetLastError();
    auto* board = Find<EffectPedals>("Board");
    ASSERT_NE(board, nullptr);
    SetSlots(generator, {1, 0, 0, 0});
    EXPECT_TRUE(Inside(*board).GetShownCables().empty());
}

// A child that is neither pedal nor effect is hidden and kept on top like them.
TEST_F(Pedals, EveryChildOfTheBoardStartsHiddenOnTop)
{
    ASSERT_TRUE(Build(Board(R"(<smartcomponent title="Pedal Off" x="10" y="30" w="60" h="80"/>)"
                            R"(<smartcomponent title="Effect 0" x="0" y="30" w="60" h="80"/>)"
                            R"(<smartcomponent title="Caption" x="0" y="0" w="40" h="10"/>)")))
        << mBuilder->GetLastError();
    auto* caption = Find<UI::SmartComponent>("Caption");
    ASSERT_NE(caption, nullptr);
    EXPECT_FALSE(caption->isVisible());
    EXPECT_TRUE(caption->isAlwaysOnTop());
    // Setting a slot makes the board work out what is visible again; the caption must stay out of
    // it.
    SetSlots(generator, {1, 0, 0, 0});
    EXPECT_FALSE(caption->isVisible()) << "no pedal or slot shows it";
}

TEST_F(Pedals, ABoardWithMissingPicturesKeepsItsCablesAndWorks)
{
    ASSERT_TRUE(Build(Board("", R"( cable-in-img-path="missing_in" cable-out-img-path="cable_out")")))
        << mBuilder->GetLastError();
    auto* board = Find<EffectPedals>("Board");
    ASSERT_NE(board, nullptr);
    // Five inputs, one per position, and the bypass make six; the output pictures do exist and are
    // not counted.
    EXPECT_EQ(Inside(*board).GetUnplacedCableCount(), 6u) << "one input per position and the bypass, kept by the board";
    SetSlots(generator, {1, 0, 0, 0});
    // No cable shows at all, not even the output whose picture was found, while the pedals and
    // effects go on working.
    EXPECT_TRUE(Inside(*board).GetShownCables().empty());
    EXPECT_TRUE(Inside(*board).GetEffects()[1]->isVisible());
}

TEST_F(Pedals, BadBoardAttributesGiveTheirErrors)
{
    // Each row swaps one attribute in a valid board, so that attribute alone explains the error.
    // The search text starts with a space, so removing it leaves the XML well formed. 99999999999
    // does not fit an int, whereas 100000 does and fails only at the board's own limit of 256.
    struct Case
    {
        std::string from;
        std::string to;
        std::string error;
    };
    // The readers' and the standard conversion's own texts, with nothing of the board's before them.
    const Case cases[] = {
        {R"( nb-slots="5")", "", "Attribute (nb-slots) required not defined"},
        {R"( slot-width="80")", "", "Attribute (slot-width) required not defined"},
        {R"( nb-slots="5")", R"( nb-slots="four")", "invalid stoi argument"},
        {R"( nb-slots="5")", R"( nb-slots="99999999999")", "stoi argument out of range"},
        {R"( nb-slots="5")", R"( nb-slots="100000")", "Attribute (nb-slots) must lie between 0 and 256: 100000"},
    };
    for (const Case& c : cases)
    {
        std::string xml = Board();
        xml.replace(xml.find(c.from), c.from.size(), c.to);
        EXPECT_EQ(GraphicsTest::BuiltErrorMessage(BuildError(xml)), c.error) << c.to;
    }
    // A decimal count with a unit after it counts as its leading integer.
    std::string xml = Board();
    // The text replaced is 13 characters long, counting the space before it.
    xml.replace(xml.find(R"( nb-slots="5")"), 13, R"( nb-slots="5 slots")");
    EXPECT_TRUE(Build(xml)) << mBuilder->GetLastError();
}

// A path that names a GUI constant becomes the constant's text, which is not
// searched for constants again.
TEST(EffectPedalsAttributes, APathConstantIsReplacedOnce)
{
    // Reads the attributes without building a board, so no picture has to exist.
    GraphicsTest::Xml xml(R"(<effect-pedals nb-slots="2" slot-width="80" cable-in-img-path="CABLES")"
                          R"( cable-out-img-path="CABLES" cable-nostomp-img-path="CABLES"/>)");
    UI::UIBuilderContext context;
    // The first constant's text contains the name of the second. A repeated replacement would turn
    // "pics/NAME" into "pics/x", which the checks below would catch.
    context.mStringConstants = {{"CABLES", "pics/NAME"}, {"NAME", "x"}};
    const JVL::EffectPedalsAttributes read = JVL::EffectPedals::ReadAttributes(xml.Root, context);
    EXPECT_EQ(read.mInputCable, "pics/NAME1.png");
    // Two slots give two outputs numbered from 1; the input takes the number 1 and the bypass
    // cable has none.
    EXPECT_EQ(read.mOutputCables, (std::vector<std::string>{"pics/NAME1.png", "pics/NAME2.png"}));
    EXPECT_EQ(read.mNoStompCable, "pics/NAME.png");
}

// ---- Modulable button --------------------------------------------------------------------------------------------

std::string ModButton(int lastParam = 2, const std::string& extra = "")
{
    // The last parameter is an offset: 0 binds the on/off value alone, 1 adds the modulation
    // amount and 2 the feedback.
    return R"(<modbutton title="Chorus" x="250" y="10" w="60" h="24" text="Chorus" bg-color="FF303848")"
           R"( text-color="FFFFFFFF" img-assigned-on="assigned_on.png" img-assigned-off="assigned_off.png")"
           R"( multi-param="PARAM_IDX" param-idx-min="28200" param-idx-max=")" +
           std::to_string(kOnOff + lastParam) + "\" " + extra + "/>";
}

// Runs the same click outside and inside assign mode, where it must go to a different parameter.
TEST_F(Pedals, InAssignModeAClickTogglesOnlyTheModulationAmount)
{
    ASSERT_TRUE(Build(ModButton())) << mBuilder->GetLastError();
    Show();
    auto* button = Find<ModulableButton>("Chorus");
    ASSERT_NE(button, nullptr);
    std::vector<int> modulation;
    Listen<void(int)>(*button, ModulableButton::kHasModulationSignal, [&](int on) { modulation.push_back(on); });
    // Clears the log, so that the gesture check covers only the first click.
    Calls();
    Click(*button);
    EXPECT_EQ(Value(kOnOff), 1.0f) << "outside assign mode a click toggles the value";
    ExpectOneGesturePerParameter(Calls());
    button->SetModulated(true);
    // Entering the mode reports the amount, still 0, without waiting for a click.
    EXPECT_EQ(modulation, std::vector<int>{0}) << "assign mode tells the amount at once";
    struct Case
    {
        float amount;
        std::vector<int> signals;
    };
    // The signals add up over the rows: each click appends one entry to the list, beginning with
    // the 0 sent on entering the mode.
    for (const Case& c : {Case{1.0f, {0, 1}}, Case{0.0f, {0, 1, 0}}, Case{1.0f, {0, 1, 0, 1}}})
    {
        Click(*button);
        const std::vector<std::string> calls = Calls();
        EXPECT_EQ(Value(kOnOff + 1), c.amount);
        EXPECT_EQ(Value(kOnOff), 1.0f) << "the on/off value is untouched";
        // Not even an empty gesture on the on/off parameter is allowed, because the host would
        // take it for a touch of that control.
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "begin " + std::to_string(kOnOff)), 0);
        ExpectOneGesturePerParameter(calls);
        EXPECT_EQ(modulation, c.signals);
    }
    std::vector<UI::ParamTooltipInfo> infos;
    button->FillValueTooltip(infos);
    // The tooltip has one entry for the value and one for the amount.
    ASSERT_EQ(infos.size(), 2u);
    EXPECT_EQ(infos[1].mName, "Chorus mod amount");
    EXPECT_EQ(infos[1].mText, "On");
    // Return on the focused button is a click: the amount again.
    EXPECT_TRUE(button->keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    EXPECT_EQ(Value(kOnOff + 1), 0.0f);
    EXPECT_EQ(Value(kOnOff), 1.0f);
    ExpectOneGesturePerParameter(Calls());
    EXPECT_EQ(modulation, (std::vector<int>{0, 1, 0, 1, 0}));
    button->SetModulated(false);
    EXPECT_EQ(modulation.back(), 0) << "leaving assign mode tells no modulation";
}

// What the button shows follows the amount it is bound to now: the host's
// changes and the modulation manager's rebinding to another source.
TEST_F(Pedals, TheModulationDisplayFollowsTheAmountParameters)
{
    constexpr std::uint32_t kOtherAmount = kOnOff + 3;
    // Lies just past the bound range, so the button knows nothing of it until it is bound; it
    // starts switched on, which makes the change of source visible.
    generator.mParams[kOtherAmount] = MakeParam("Other source amount", 1.0f, 0.0f, 2);
    ASSERT_TRUE(Build(ModButton())) << mBuilder->GetLastError();
    auto* button = Find<ModulableButton>("Chorus");
    ASSERT_NE(button, nullptr);
    std::vector<int> modulation;
    Listen<void(int)>(*button, ModulableButton::kHasModulationSignal, [&](int on) { modulation.push_back(on); });
    const juce::Colour background(0xFF303848u);
    const juce::Colour modulated = juce::Colour::fromRGBA(232, 135, 35, 255);
    struct Case
    {
        const char* what;
        std::function<void()> act;
        juce::Colour shown;
        int signal; // the last "HasModulation", -1 for none yet
    };
    // The steps build on each other. The amount is already on when assign mode begins, so the
    // colour must appear at once, and after the host turns it off only the rebinding can bring it
    // back.
    const Case cases[] = {
        {"outside assign mode the amount does not show", [&] { generator.HostSets(kOnOff + 1, 1.0f); }, background, -1},
        {"assign mode shows it", [&] { button->SetModulated(true); }, modulated, 1},
        {"the host turns it off", [&] { generator.HostSets(kOnOff + 1, 0.0f); }, background, 0},
        {"another source's amount",
         [&] {
             button->SetParamIdForIndex(button->GetAmountParamIndex(), kOtherAmount);
             // The place is bound to the new id first and then refreshed, so that the button reads
             // the value of the new amount.
             button->RefreshFromModel();
         },
         modulated, 1},
        {"assign mode ends", [&] { button->SetModulated(false); }, background, 0},
    };
    for (const Case& c : cases)
    {
        c.act();
        // A pixel near the corner shows the plain background, away from the text in the middle.
        EXPECT_EQ(GraphicsTest::Snapshot(*button).getPixelAt(3, 3), c.shown) << c.what;
        EXPECT_EQ(modulation.empty() ? -1 : modulation.back(), c.signal) << c.what;
    }
    EXPECT_EQ(Value(kOnOff), 0.0f) << "the on/off value never moved";
}

// Hovered, as it is right after the click that turns the amount on, the
// button keeps the modulation colour; out of assign mode it shows its hover
// colour again.
TEST_F(Pedals, AHoveredButtonInAssignModeKeepsTheModulationColour)
{
    ASSERT_TRUE(Build(ModButton())) << mBuilder->GetLastError();
    Show();
    auto* button = Find<ModulableButton>("Chorus");
    ASSERT_NE(button, nullptr);
    const juce::Colour hover(0xFF00A040u);
    // Differs from both the background and the modulation colour, so one pixel tells which of the
    // three was painted.
    button->SetHoverColour(hover);
    button->SetModulated(true);
    Click(*button);
    ASSERT_EQ(Value(kOnOff + 1), 1.0f);
    // The hover state may arrive after the click, so messages are pumped until the button reports
    // it.
    ComponentsTest::Pump(2000, [&] { return button->IsHovered(); });
    ASSERT_TRUE(button->IsHovered());
    EXPECT_EQ(GraphicsTest::Snapshot(*button).getPixelAt(3, 3), juce::Colour::fromRGBA(232, 135, 35, 255));
    button->SetModulated(false);
    // The pointer has not moved, so leaving the mode alone must bring the hover colour back.
    EXPECT_EQ(GraphicsTest::Snapshot(*button).getPixelAt(3, 3), hover);
}

// The modulation manager drives the button as one of its destinations: the
// focused source's amount is the one the button shows and toggles.
TEST_F(Pedals, TheModulationManagerBindsTheButtonToTheFocusedSource)
{
    // The source parameter has three states; S0 is its 0.5 and S1 its 1.0. The amount of source s
    // for this destination has the id 28310 + s, off for source 0 and on for source 1.
    constexpr std::uint32_t kSource = 28300;
    constexpr std::uint32_t kPairs = 28310; // source s of the one destination
    generator.mParams[kSource] = MakeParam("Mod source", 0.0f, 0.0f, 3);
    generator.mParams[kSource + 1] = MakeParam("Mod destination", 0.0f, 0.0f, 2);
    generator.mParams[kPairs] = MakeParam("LFO to chorus", 0.0f, 0.0f, 2);
    generator.mParams[kPairs + 1] = MakeParam("Wheel to chorus", 1.0f, 0.0f, 2);
    const std::string sources =
        R"(<buttoncontrolled title="S0" x="10" y="100" w="40" h="20" param="28300" state-on-value="0.5"/>)"
        R"(<buttoncontrolled title="S1" x="60" y="100" w="40" h="20" param="28300" state-on-value="1"/>)";
    const std::string manager = R"(<modulationmanager title="M"><multiple_params param="28310"/>)"
                                R"(<multiple_params param="28300"/><multiple_params param="28301"/>)"
                                R"(<dest title="Chorus"/><src title="S0"/><src title="S1"/></modulationmanager>)";
    // Build would start a new builder and lose the added rows, so the steps are taken one by one.
    NewBuilder();
    mBuilder->AddWidgetFactoryRows(JVL::GetButtonFactoryRows());
    mBuilder->AddActionFactoryRows(JVL::GetActionFactoryRows());
    ASSERT_TRUE(BuildWith(ModButton() + sources, manager)) << mBuilder->GetLastError();
    Show();
    auto* button = Find<ModulableButton>("Chorus");
    auto* modulation = dynamic_cast<JVL::ModulationManager*>(mBuilder->FindAction("M"));
    ASSERT_NE(button, nullptr);
    ASSERT_NE(modulation, nullptr);
    const juce::Colour background(0xFF303848u);
    const juce::Colour modulated = juce::Colour::fromRGBA(232, 135, 35, 255);
    struct Case
    {
        std::int64_t source;
        std::uint32_t bound;
        bool assign;
        juce::Colour shown;
    };
    // Source 0 keeps assign mode on but shows the plain background, because its amount is off.
    // Focusing no source, -1, ends the mode, while the button stays bound to the last source's
    // amount.
    const Case cases[] = {
        {1, kPairs + 1, true, modulated},
        {0, kPairs, true, background},
        {1, kPairs + 1, true, modulated},
        {-1, kPairs + 1, false, background},
    };
    for (const Case& c : cases)
    {
        modulation->FocusSrcOnDests(c.source, -1);
        EXPECT_EQ(button->GetParamIdFromIdx(1), c.bound) << c.source;
        EXPECT_EQ(Inside(*button).IsAssignMode(), c.assign) << c.source;
        EXPECT_EQ(GraphicsTest::Snapshot(*button).getPixelAt(3, 3), c.shown) << c.source;
    }
    // The last row left assign mode, so source 1 is focused again before the click.
    modulation->FocusSrcOnDests(1, -1);
    Calls();
    Click(*button);
    EXPECT_EQ(Value(kPairs + 1), 0.0f) << "the click toggles the focused source's amount";
    EXPECT_EQ(Value(kPairs), 0.0f);
    EXPECT_EQ(Value(kOnOff), 0.0f);
    ExpectOneGesturePerParameter(Calls());
}

// The two middle states belong to a control taken over by another source: they replace the tooltip
// text and the image and disable the button until assign mode begins.
TEST_F(Pedals, TheFeedbackDisablesTheButtonOutsideAssignMode)
{
    ASSERT_TRUE(Build(ModButton())) << mBuilder->GetLastError();
    auto* button = Find<ModulableButton>("Chorus");
    ASSERT_NE(button, nullptr);
    struct Case
    {
        int state;
        bool enabled;
        const char* image;
        const char* text;
    };
    const Case cases[] = {
        {0, true, nullptr, nullptr},
        {1, false, ModulableButton::kImageAssignedOff, "Off (Controlled by an ASSIGN source)"},
        {2, false, ModulableButton::kImageAssignedOn, "On (Controlled by an ASSIGN source)"},
        {3, true, nullptr, nullptr},
    };
    for (const Case& c : cases)
    {
        // Four states, so state 1 is sent as 1 / 3 and state 2 as 2 / 3.
        generator.HostSets(kOnOff + 2, static_cast<float>(c.state) / 3.0f);
        EXPECT_EQ(Inside(*button).GetFeedbackState(), c.state);
        EXPECT_EQ(button->isEnabled(), c.enabled) << c.state;
        if (c.image != nullptr)
        {
            // Checked first, because two invalid images compare as equal and the next line would
            // then pass without any picture.
            EXPECT_TRUE(button->ShownImage().isValid());
            EXPECT_EQ(button->ShownImage(), button->GetDrawableImage(c.image)) << c.state;
        }
        std::vector<UI::ParamTooltipInfo> infos;
        button->FillValueTooltip(infos);
        ASSERT_FALSE(infos.empty());
        if (c.text != nullptr)
        {
            EXPECT_EQ(infos[0].mText, c.text);
        }
        // Entering the mode must enable the button in all four states; leaving it again gives the
        // next row the same start.
        button->SetModulated(true);
        EXPECT_TRUE(button->isEnabled()) << "assign mode enables it";
        button->SetModulated(false);
    }
}

// A picture opaque only in its left or right half, so that a shape shows.
// An image opaque on its left or right half only, or on neither.
enum class Opaque
{
    Left,
    Right,
    None
};
void WriteHalf(const std::string& path, Opaque half)
{
    // The image starts out cleared, so whatever is not filled stays transparent. Each half is 12
    // of the 24 columns.
    juce::Image image(juce::Image::ARGB, 24, 24, true);
    if (half != Opaque::None)
    {
        juce::Graphics g(image);
        g.setColour(juce::Colour(0xFF404040u));
        g.fillRect(half == Opaque::Left ? 0 : 12, 0, 12, 24);
    }
    juce::File file{juce::String(path)};
    // An output stream appends to a file that exists, so an old picture would stay in front of the
    // new one.
    file.deleteFile();
    juce::FileOutputStream stream(file);
    juce::PNGImageFormat().writeImageToStream(image, stream);
}

// In MIDI learn the tint covers only the opaque part of the image shown,
// which in assign mode is the feedback's image when one is assigned.
TEST_F(Pedals, TheLearnOverlayTakesTheShapeOfTheImageShown)
{
    WriteHalf(mFolder + "left.png", Opaque::Left);
    WriteHalf(mFolder + "right.png", Opaque::Right);
    WriteHalf(mFolder + "clear.png", Opaque::None);
    ASSERT_TRUE(Build(R"(<modbutton title="Chorus" x="250" y="10" w="60" h="24" img-on="left.png")"
                      R"( img-off="left.png" img-assigned-on="right.png" img-assigned-off="clear.png")"
                      R"( multi-param="PARAM_IDX" param-idx-min="28200" param-idx-max="28202"/>)"))
        << mBuilder->GetLastError();
    auto* button = Find<ModulableButton>("Chorus");
    ASSERT_NE(button, nullptr);
    MidiTest::RecordingMidiManager manager;
    // The list gives read access only, and the test has to attach its manager and switch learning
    // on by hand.
    auto& assignable = const_cast<JVL::MidiAssignable&>(button->GetParams().front()->mMidiAssignable);
    assignable.mMidiAssignmentManager = &manager;
    // One point on either side of the middle of the 60 wide button, which is at x = 30.
    const juce::Point<int> left(8, 12);
    const juce::Point<int> right(52, 12);
    struct Case
    {
        const char* what;
        int feedback;
        bool assign;
        std::vector<juce::Point<int>> tinted;
        std::vector<juce::Point<int>> untouched;
    };
    // A fully transparent image has no shape to follow: the whole button is tinted.
    const Case cases[] = {
        {"the state image", 0, false, {left}, {right}},
        {"the state image in assign mode", 3, true, {left}, {right}},
        {"the not-assigned-on image", 2, true, {right}, {left}},
        {"the fully transparent not-assigned-off image", 1, true, {left, right}, {}},
    };
    for (const Case& c : cases)
    {
        generator.HostSets(kOnOff + 2, static_cast<float>(c.feedback) / 3.0f);
        button->SetModulated(c.assign);
        // States 1 and 2 enable the button only because assign mode is on, so this also confirms
        // that the row was set up as meant.
        ASSERT_TRUE(button->isEnabled()) << c.what;
        // Two pictures that differ only in the learn flag, so any pixel that changes between them
        // belongs to the tint.
        assignable.mMidiLearnOn = false;
        const juce::Image plain = GraphicsTest::Snapshot(*button);
        assignable.mMidiLearnOn = true;
        const juce::Image learning = GraphicsTest::Snapshot(*button);
        for (const juce::Point<int>& at : c.tinted)
            EXPECT_NE(learning.getPixelAt(at.x, at.y), plain.getPixelAt(at.x, at.y))
                << c.what << ": the tint covers the image at " << at.x;
        for (const juce::Point<int>& at : c.untouched)
            EXPECT_EQ(learning.getPixelAt(at.x, at.y), plain.getPixelAt(at.x, at.y))
                << c.what << ": the tint leaves the transparent part alone at " << at.x;
    }
    assignable.mMidiLearnOn = false;
    // The manager is a local object and the button outlives it, so the pointer has to be cleared
    // before the test returns.
    assignable.mMidiAssignmentManager = nullptr;
    button->SetModulated(false);
}

// The rows go through the checks one at a time: too few parameters, an amount with three states
// instead of two, and a feedback with three instead of four.
TEST_F(Pedals, BadModulableButtonParametersGiveTheirErrors)
{
    struct Case
    {
        int lastParam;
        std::int32_t amountItems;
        std::int32_t feedbackItems;
        const char* error;
    };
    const Case cases[] = {
        {0, 2, 4, "ModulableButton need a param for the on/off value and a param for the modulation."},
        {1, 3, 4, "ModulableButton: Mod Amount must be a On/Off parameter."},
        {2, 2, 3,
         "ModulableButton: Feedback param must have 4 discrete values: Off, Not Assigned Off, Note Assigned On, and "
         "On."},
    };
    for (const Case& c : cases)
    {
        // Both counts are set for each row, so a wrong count from the row before does not linger
        // and cause the error instead.
        generator.mParams[kOnOff + 1].mItems = c.amountItems;
        generator.mParams[kOnOff + 2].mItems = c.feedbackItems;
        EXPECT_EQ(GraphicsTest::BuiltErrorMessage(BuildError(ModButton(c.lastParam))), c.error);
    }
}
} // namespace
